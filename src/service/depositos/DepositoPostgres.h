#pragma once
// The document store on a PostgreSQL database shared by several `tandelo-servicio` instances.
//
// Commits. A batch is one PostgreSQL transaction that first takes the commit lock (an EXCLUSIVE
// lock on the `estado` table, before any snapshot), so batches of all instances apply one after
// another, each reading the state the previous one left, as with one SQLite file; the counter row
// of `estado` gives each commit the next global version and the time of the last commit. A batch
// PostgreSQL still refuses as a serialisation failure or deadlock reports conflicto().
//
// The change log. Each commit writes the final state of every path it touched to `cambios`, in
// the same transaction, and notifies the channel `tandelo_cambios`. Every instance reads the log
// in version order past its own position (pendientes()); the notification only wakes it (a
// second thread listens, and looks anyway once a second, as notifications may be lost). Each
// instance records its position in `instancias`; the log is pruned behind the lowest position of
// the instances seen lately, keeping the last `conservar` commits, and that point is the
// horizon: a listen resuming from before it gets a full first result.
//
// Credentials come from libpq's usual places (PGPASSWORD, PGPASSFILE, ~/.pgpass) or from a
// key file; a password inside the connection string is refused, so it never sits on a command
// line or in a log.
#include "service/depositos/Deposito.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <span>
#include <thread>

struct pg_conn;
struct pg_result;

namespace service {

struct Parametros;

struct OpcionesPostgres {
    // How often an instance records its position and prunes the log, and how long an instance
    // that stopped recording still holds the log back.
    std::chrono::milliseconds latido{5000};
    std::chrono::milliseconds ausencia{std::chrono::minutes(10)};
    // Commits the log keeps behind the newest one even when every instance has read them, so
    // that a listen resumed after a short absence is answered with what changed only.
    int64_t conservar = 10000;
    // The longest wait without a notification before looking at the log anyway.
    std::chrono::milliseconds sondeo{1000};
};

class DepositoPostgres final : public Deposito {
public:
    // The schema version this code writes; a database with a higher one is refused.
    static constexpr int kVersionEsquema = 1;

    ~DepositoPostgres() override;

    // `conexion`: a libpq connection string or URI ("postgresql://usuario@equipo/base").
    // `archivoClave` (may be empty): a file whose first line is the password. On failure
    // returns nothing and sets `error` to a sentence for the person running the service (with
    // no password in it).
    static std::unique_ptr<DepositoPostgres> abrir(const std::string &conexion, const std::string &archivoClave,
                                                   std::string &error, OpcionesPostgres opciones = {});
    // Whether `almacen` names a PostgreSQL database rather than a file.
    static bool esConexion(std::string_view almacen);

    std::optional<FilaDocumento> leer(std::string_view ruta) override;
    void leerVarios(const std::vector<std::string> &rutas, const std::function<bool(FilaDocumento &&)> &fn) override;
    void recorrerColeccion(std::string_view padre, const std::function<bool(FilaDocumento &&)> &fn) override;
    void recorrerGrupo(std::string_view coleccion, const std::function<bool(FilaDocumento &&)> &fn) override;
    std::size_t contarColeccion(std::string_view padre) override;
    std::vector<std::size_t> contarColecciones(const std::vector<std::string> &padres) override;
    bool empezar() override;
    bool escribir(const FilaDocumento &fila) override;
    bool borrar(std::string_view ruta) override;
    std::optional<EscrituraAplicada> buscarEscritura(std::string_view usuario, std::string_view id) override;
    bool anotarEscritura(std::string_view usuario, std::string_view id, const EscrituraAplicada &e) override;
    bool anotarCambios(uint64_t version, const std::vector<db::DocumentUpdate> &cambios) override;
    bool confirmar(uint64_t version) override;
    void deshacer() override;

    bool empezarLectura() override;
    void terminarLectura() override;
    std::vector<CommitAjeno> pendientes() override;
    void alAviso(std::function<void()> aviso) override;
    uint64_t horizonte() const override { return m_horizonte; }
    bool desfasado() const override { return m_desfasado; }
    void ponerAlDia() override;

    // Records this instance's position and prunes the log behind the lowest position of the
    // instances seen within `ausencia` (the second thread does it every `latido`). Returns
    // the horizon, or nothing on failure.
    std::optional<uint64_t> podar();
    const std::string &instancia() const { return m_instancia; }

private:
    DepositoPostgres() = default;
    bool conectar(std::string &error);
    bool migrar(std::string &error);
    bool asegurarConexion();
    // After a statement failed outside a batch because the connection is gone: a new one.
    bool reconectarTrasFallo();
    pg_result *ejecutar(const char *nombre, const Parametros &p);
    bool orden(const char *sql);
    // A batch's writes wait here and go out together before the next read of the batch or its
    // commit (one round trip for all of them).
    bool encolar(const char *nombre, Parametros p);
    bool enviarEscrituras();
    bool enviarTanda(std::span<const std::pair<const char *, Parametros>> lote);
    bool fallo(const char *que, pg_result *r);
    void recorrer(const char *nombre, std::string_view clave, const std::function<bool(FilaDocumento &&)> &fn);
    void vigilar();
    std::optional<uint64_t> podarEn(pg_conn *c);

    pg_conn *m_conn = nullptr;
    std::string m_conexion;
    std::string m_clave;                 // from the key file; never logged
    OpcionesPostgres m_opciones;
    std::string m_instancia;
    bool m_enTransaccion = false;
    bool m_escribiendo = false;          // inside empezar … confirmar, holding the commit lock
    std::vector<std::pair<const char *, Parametros>> m_porEnviar;
    uint64_t m_versionGlobal = 0;        // the counter row, read under the commit lock
    std::atomic<uint64_t> m_horizonte{0};
    std::atomic<uint64_t> m_posicion{0}; // version(), for the second thread
    bool m_desfasado = false;
    std::atomic<int> m_pidPropio{0};     // the server process of m_conn: its notifications are ours

    std::mutex m_avisoMutex;
    std::condition_variable m_avisoCv;
    std::function<void()> m_aviso;
    bool m_parar = false;
    std::thread m_vigilante;
};

} // namespace service
