#pragma once
// The store thread of the service: owns the Deposito, runs reads, queries and commits one
// at a time, keeps the active listens and routes each commit's changes only to the
// listens whose collection, group or document it touched. Listens that follow the same
// result share it (see Vista): a commit is applied once per result, not once per listen.
// Internal to the service; `Servicio` is the public face.
#include "service/depositos/Deposito.h"
#include "service/derivaciones/Derivaciones.h"
#include "service/reglas/Reglas.h"
#include "service/reglas/LimitesEscritura.h"
#include "service/Servicio.h"
#include "service/reglas/SellosChats.h"

#include "platform/db/QueryView.h"
#include "platform/db/SortedOrder.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace service {

class Motor : public std::enable_shared_from_this<Motor> {
public:
    // Writes one client's batch or transaction may hold (InvalidArgument beyond).
    static constexpr size_t kMaximoEscriturasLote = 500;
    // `limiteEscuchasUsuario`: open listens one person may hold (0: no cap).
    explicit Motor(std::unique_ptr<Deposito> deposito, int limiteEscuchasUsuario = 0);
    // Bytes of documents the distinct results of one person's listens may hold (0: no cap);
    // before arrancar().
    void fijarLimiteBytesUsuario(qint64 limite) { m_limiteBytesUsuario = limite; }
    // The memory those results may take as values (db::Value::memoria; 0: no cap); before
    // arrancar().
    void fijarLimiteMemoriaUsuario(qint64 limite) { m_limiteMemoriaUsuario = limite; }
    // Whether members' batches go through the write-rate buckets (OpcionesServicio::ritmoEscritura);
    // before arrancar().
    void fijarRitmoEscritura(bool activo) { m_limites.activar(activo); }
    ~Motor();

    // The derivations every commit runs (derivacionesDelServicio() unless replaced here,
    // before arrancar()).
    void fijarDerivadores(std::vector<Derivador> derivadores) { m_derivadores = std::move(derivadores); }
    void arrancar();
    // Runs what is queued, then stops the thread. Later tasks fail with Unavailable.
    void detener();
    bool enHiloPropio() const { return std::this_thread::get_id() == m_hilo.get_id(); }

    // Queues `tarea` for the store thread; false when stopped (the task is dropped).
    bool encolar(std::function<void()> tarea);

    // Store thread only.
    db::Result<std::optional<db::Document>> leer(const Identidad &quien, const db::Path &ruta);
    db::Result<std::vector<db::Document>> consultar(const Identidad &quien, const db::Query &q);
    // `idEscritura` (may be empty): the client's id of this batch; a commit that arrives again
    // with an id already applied for `quien` gets the first answer and changes nothing.
    db::Result<Confirmacion> confirmar(const Identidad &quien, const db::Transaction &t, bool transaccion,
                                       const std::string &idEscritura = {});
    void alta(std::uint64_t id, Identidad quien, Objetivo objetivo, AlEvento alEvento, std::int64_t objetivoId,
              std::optional<Version> reanudarDesde, std::optional<std::vector<db::Path>> tenidas = std::nullopt);

    // Any thread. After it returns (off the store thread) no callback of `id` runs or starts.
    // Reserves an id for a listen about to be queued with alta().
    std::uint64_t reservar();
    void baja(std::uint64_t id);
    // The documents read from the store for queries and listens' first results so far (any
    // thread), to see what one costs.
    std::uint64_t documentosLeidos() const { return m_leidos.load(std::memory_order_relaxed); }

private:
    struct Control {
        std::mutex m;                 // held while a callback runs
        std::atomic<bool> activo{true};
    };
    struct Oyente {
        std::uint64_t id = 0;
        Identidad quien;
        std::int64_t objetivoId = 0;
        bool esDocumento = false;
        db::Path documento;
        // While alta() builds the first event: the listen's own result, then handed to its Vista.
        std::optional<db::QueryView> vista;
        std::optional<db::Document> actual;   // document target
        std::uint64_t compartida = 0;         // the Vista it follows, once started
        AlEvento alEvento;
        std::shared_ptr<Control> control;
    };
    // One result followed by one or more listens: the same document, or the same query with
    // the same rule outcome. A collection query's rule is decided once for the whole
    // collection, so its listens share whoever asks. A query whose documents are filtered by
    // the reader's rules (Reglas::filtraDocumentos: the wall, a company's chats) is shared by
    // readers who may read the same of it: a new listen joins a result that holds exactly
    // what his own would, and a commit whose documents its readers judge apart splits the
    // result (MotorLectores.cpp). A collection group spans companies: only the same identity
    // shares one. Each commit is applied here once and the one event it yields goes to every
    // listen (only the target id differs).
    struct Vista {
        std::uint64_t id = 0;
        std::string clave;
        bool esDocumento = false;
        db::Path documento;
        std::optional<db::Document> actual;     // document target
        std::optional<db::QueryView> consulta;  // query target
        // Filtered by each reader's rules: every document it takes that not every admitted
        // reader may read (Reglas::legiblePorTodos) is judged for each of its readers.
        bool filtrada = false;
        std::vector<std::uint64_t> oyentes;     // in the order they joined
        // Its readers (filtered results): each identity once, with his listens of it. Made
        // again after a listen joins or leaves (lectoresAlDia false).
        struct Lector {
            Identidad quien;
            std::vector<std::uint64_t> oyentes;
        };
        std::vector<Lector> lectores;
        bool lectoresAlDia = false;
        // Who is charged for what it holds: each person once, with his listens of it, in the
        // order they joined. Kept across commits (every commit that changes the result goes
        // through it) and made again after a listen joins or leaves (cargosAlDia false).
        struct Cargo {
            std::string uid;
            bool servidor = false;
            std::vector<std::uint64_t> oyentes;
        };
        std::vector<Cargo> cargos;
        bool cargosAlDia = false;
        // What it holds: every document it keeps (a limited query keeps all it matches, not
        // only its window), encoded and in memory, as the commits change them.
        qint64 bytes = 0;
        qint64 memoria = 0;
    };
    // A document's encoded size and what it takes in memory as values.
    struct Medida {
        qint64 bytes = 0;
        qint64 memoria = 0;
        Medida &operator+=(const Medida &o)
        {
            bytes += o.bytes;
            memoria += o.memoria;
            return *this;
        }
    };
    static Medida medir(const db::Document &d);
    // One commit's measures: a document that several results hold is measured once.
    class Medidas {
    public:
        Medida de(const db::Document &d);

    private:
        std::unordered_map<const void *, std::pair<db::Document, Medida>> m_hechas;
    };
    // What result `v` holds changed by `antes` -> `despues` (a commit): the people charged for it
    // take the difference; the listens of `v` of those it takes past an allowance are returned,
    // to end with `exceso`.
    std::vector<std::uint64_t> retenerCambio(Vista &v, const Medida &antes, const Medida &despues,
                                             db::Error &exceso);
    // The sentence past an allowance (`bytes`: the encoded one, else the memory one).
    db::Error excesoRetenido(bool bytes) const;

    // What one commit's routing works out once for all the results it changes: one reader of
    // the committed state, whether each filtered document is for every admitted reader, who alone
    // may read it when it names them (Reglas::soloPara), each document's measure.
    struct Ruta {
        std::optional<Reglas::Lector> leer;
        std::unordered_map<std::string, bool> deTodos;
        std::unordered_map<std::string, std::optional<std::vector<std::string>>> soloPara;
        Medidas medidas;
    };
    // Applies a commit's updates of its documents to `v` (already judged for its readers) and
    // hands the change to its listens.
    void cambiarVista(Vista &v, const std::vector<db::DocumentUpdate> &ups, Version version, Ruta &r);
    // The same for a filtered result: the documents its readers may read; readers who judge a
    // document apart get a result of their own (apartar) before it is applied.
    void cambiarFiltrada(Vista &v, std::vector<db::DocumentUpdate> ups, Version version, Ruta &r);
    const std::vector<Vista::Lector> &lectoresDe(Vista &v);
    // Moves listens `oyentes` of filtered result `v` to a copy of it, which they alone follow
    // from then on; returns its id.
    std::uint64_t apartar(Vista &v, const std::vector<std::uint64_t> &oyentes);
    // The result a new listen with key `clave` and first result `o.vista` joins (0: none).
    std::uint64_t vistaPara(const Oyente &o, const std::string &clave) const;
    // The readers of filtered results whose rules changed (revisarPermisos): each one's result
    // made again from the store, apart from the others' when it no longer is theirs.
    void rejuzgar(Vista &v, const std::vector<std::uint64_t> &oyentes);

    static db::Error denegado();
    void bucle();
    // Routes the commits other instances of a shared store made since the last look.
    void ponerseAlDia();
    // Hands `e` to `o` as he may read it (Reglas::recorte); `comun`, when given, keeps the cut
    // shared by the readers of one result who are none of its documents' owners.
    bool entregar(Oyente &o, const EventoEscucha &e, std::optional<EventoEscucha> *comun = nullptr);
    void terminar(Oyente &o, db::Error error);
    void quitarOyente(std::uint64_t id);
    // `junto`: vistaPara's answer for it.
    void compartir(Oyente &o, const std::string &clave, std::uint64_t junto, qint64 bytes, qint64 memoria);
    void quitarDeIndices(const Vista &v);
    void entregarATodos(const Vista &v, EventoEscucha &e, const std::vector<std::uint64_t> &salvo = {});
    // A stored commit handed to the listens: those it takes a reader's right from end first, so
    // that nothing of the very commit that removed him reaches him; then the commit is routed;
    // then the readers of filtered results whose rules changed are judged again.
    void publicar(const std::vector<db::DocumentUpdate> &cambios, Version version, const Reglas::Lector *antes);
    void enrutar(const std::vector<db::DocumentUpdate> &cambios, Version version);
    // Ends the listens whose reader lost the right to their target; returns, per filtered
    // result, its listens whose reader must be judged again once the commit is applied.
    // `antes` (when known: this instance's own commits) reads the state before the commit, so
    // that only a chat whose members or openness changed re-checks the listens under it;
    // without it (other instances' commits) every chat the commit wrote does.
    std::map<std::uint64_t, std::vector<std::uint64_t>> revisarPermisos(const std::vector<db::DocumentUpdate> &cambios,
                                                                        const Reglas::Lector *antes);
    bool permiteObjetivo(const Oyente &o);
    // The rules on reading: a query's collection (or group) as a whole, and what may be read
    // or listened to, with the error to answer (a malformed path or query, or PermissionDenied).
    bool permiteConsulta(const Identidad &quien, const db::Query &q);
    db::Status accesoDocumento(const Identidad &quien, const db::Path &ruta);
    db::Status accesoConsulta(const Identidad &quien, const db::Query &q);

    db::Result<std::optional<db::Document>> cargar(const db::Path &ruta, Version *version = nullptr);
    // The documents of the query's collection (or group) the caller may read. `alDia`: the store
    // is read at the state the commits were routed to (a listen's first result, a query inside
    // one read), so an order kept of the collection (m_ordenes) may tell which documents to
    // read: those between the query's cursors; `hastaElLimite` as well, only the first of them
    // that match, as many as its limit (a one-shot query's answer).
    db::Result<std::vector<db::Document>> candidatos(const Identidad &quien, const db::Query &q,
                                                     std::unordered_map<std::string, Version> *versiones,
                                                     bool alDia = false, bool hastaElLimite = false);
    // Whether the kept orders may answer `q`: a collection ordered on one field (ties by path)
    // with a cursor, or with a limit when `hastaElLimite`.
    static bool porOrden(const db::Query &q, bool hastaElLimite);
    // Whether a listen of `q` holds its window alone (db::QueryView::keepHead), what follows it
    // read from the kept order when a change leaves it room: a page after a cursor limited to
    // its first documents (the wall's last page), or one limited to its last ones, with a cursor
    // or not (a conversation's newest messages).
    static bool porCabeza(const db::Query &q);
    // The documents of `q` in its order from `orden`, past `tras` when given, read by path as
    // many at a time as are still needed until `cuantos` match and `quien` may read them, or the
    // rows run out (the horizon then none).
    db::Result<db::QueryView::Head> tramo(const Identidad &quien, const db::Query &q, const db::SortedOrder &orden,
                                          const db::Document *tras, std::size_t cuantos,
                                          std::unordered_map<std::string, Version> *versiones = nullptr);
    // What a head-only result of `quien` lacks past `tras` (db::QueryView::More), at the routed
    // state: from the kept order, or the whole collection once the order was let go.
    std::optional<db::QueryView::Head> siguientes(const Identidad &quien, const db::Query &q, const db::Document &tras,
                                                  std::size_t cuantos);
    // Whether `quien` may not read `d` of `q`'s collection (`filtra`: Reglas::filtraDocumentos);
    // `lector` made on first need.
    bool ajeno(const Identidad &quien, const db::Query &q, bool filtra, const db::Document &d,
               std::optional<Reglas::Lector> &lector);
    // Stored rows as documents (counted in m_leidos); `danado` the path of one that cannot be read.
    bool decodificar(FilaDocumento &&fila, std::vector<db::Document> &docs,
                     std::unordered_map<std::string, Version> *versiones, std::string &danado);
    std::optional<db::Error> leerRutas(const std::vector<std::string> &rutas, std::vector<db::Document> &docs,
                                       std::unordered_map<std::string, Version> *versiones);
    std::optional<db::Error> falloDeLectura(const std::string &danado) const;
    // A cached reader of the committed state, for the rules (see Reglas::Lector).
    Reglas::Lector lectorFn();
    db::Timestamp horaDeCommit();

    // Adds what the derivations make of `cambios` to it, on top of the batch.
    db::Status derivar(const Identidad &quien, std::vector<db::DocumentUpdate> &cambios, const Reglas::Lector &antes,
                       const db::DocumentLookup &buscar, const db::WriteContext &ctx);

    std::unique_ptr<Deposito> m_deposito;
    std::vector<Derivador> m_derivadores;
    std::thread m_hilo;
    std::mutex m_colaMutex;
    std::condition_variable m_colaCv;
    std::deque<std::function<void()>> m_cola;
    bool m_parar = false;
    bool m_parado = false;

    std::atomic<std::uint64_t> m_siguienteId{1};
    std::atomic<bool> m_avisoPendiente{false};
    std::mutex m_controlesMutex;
    std::unordered_map<std::uint64_t, std::shared_ptr<Control>> m_controles;

    // Store thread only.
    std::unordered_map<std::uint64_t, Oyente> m_oyentes;
    std::unordered_map<std::uint64_t, Vista> m_vistas;
    // The results of each key: one for a document or an unfiltered query; for a filtered one,
    // one per outcome of its readers' rules (at most one result per listen).
    std::unordered_map<std::string, std::vector<std::uint64_t>> m_vistaPorClave;
    std::uint64_t m_siguienteVista = 1;
    // Vista ids by what a change must touch to concern them.
    std::unordered_map<std::string, std::unordered_set<std::uint64_t>> m_porColeccion;   // collection path
    std::unordered_map<std::string, std::unordered_set<std::uint64_t>> m_porGrupo;       // collection id
    std::unordered_map<std::string, std::unordered_set<std::uint64_t>> m_porDocumento;   // document path
    std::unordered_map<std::string, int> m_escuchasPorUsuario;                           // uid -> open listens
    int m_limiteEscuchasUsuario = 0;
    // What one person's listens hold: the distinct results they follow (with how many of their
    // listens follow each) and the bytes and memory those results hold.
    struct Retenido {
        std::unordered_map<std::uint64_t, int> vistas;
        qint64 bytes = 0;
        qint64 memoria = 0;
    };
    std::unordered_map<std::string, Retenido> m_retenidoPorUsuario;
    qint64 m_limiteBytesUsuario = 0;
    qint64 m_limiteMemoriaUsuario = 0;
    db::Timestamp m_ultimaHora;
    LimitesEscritura m_limites;
    // Collections ordered on a field, by path and that field's value only, kept as the commits are
    // routed (publicar), so a page after a cursor reads its own documents by path and not the
    // whole collection. Made from a whole read of a query that can use it; bounded
    // (db::SortedOrders).
    db::SortedOrders m_ordenes{db::SortedOrder::Rows::Key};
    std::atomic<std::uint64_t> m_leidos{0};
};

} // namespace service
