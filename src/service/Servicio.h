#pragma once
// The embedded service: the authoritative document store, the access rules, the listen
// streams and the HTTP/WebSocket endpoint, in one object. The app creates one at launch
// when no service address is configured; `tandelo-servicio` runs the same object alone.
//
// Threads. The service runs on threads of its own and never on the caller's:
//  - the store thread owns the store (the SQLite file, or a PostgreSQL database shared with
//    other instances); reads, queries, commits and listen routing run there one at a time, in
//    the order they were asked for;
//  - the network thread runs the HTTP server and the WebSocket channels;
//  - a worker pool runs callable functions and plugged-in routes.
// Every method is thread-safe and returns at once (except the *Ahora forms, iniciar() and
// detener(), which must not race with other calls). Callbacks run on the store thread: keep
// them short, copy what you need and hop to your own thread (QMetaObject::invokeMethod with a
// queued connection). A callback may call the service again (that only queues) but must never
// wait for another thread: never call an *Ahora method from a callback, nor block on a
// thread that may be cancelling a listen.
//
// Errors come back as db::Error: PermissionDenied (7) when the access rules refuse,
// NotFound (5) for an update of a missing document, Aborted (10) when a transaction's
// reads changed, InvalidArgument (3) for a bad query or mutation, Unavailable (14) when the
// service is stopped or its file failed.
#include "service/Identidad.h"
#include "service/OpcionesServicio.h"
#include "service/red/Rutas.h"

#include "platform/db/Batch.h"
#include "platform/db/ChangeSet.h"
#include "platform/db/Document.h"
#include "platform/db/Error.h"
#include "platform/db/Path.h"
#include "platform/db/Query.h"

#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace service {

class Motor;
class PresenciaCanales;
class SalidaCanales;

// The commit sequence number: every commit takes the next one. A listen event carries the
// one it reflects, which is the resume token of that listen.
using Version = std::uint64_t;

// What a successful commit returns: its sequence number, its time (the value every server
// timestamp of the batch took, and the update time of every document it wrote) and the
// final state of each path it touched, in order of first touch.
struct Confirmacion {
    Version version = 0;
    db::Timestamp hora;
    std::vector<db::DocumentUpdate> documentos;
};

// What a listen follows: a query (collection or collection group) or one document.
using Objetivo = std::variant<db::Query, db::Path>;

struct TextoCompartido;

struct EventoEscucha {
    enum class Tipo {
        Inicial,   // the first event: the whole current result
        Cambios,   // later events: what a commit changed in the result
        Error,     // the listen has ended (e.g. access lost: PermissionDenied)
    };
    Tipo tipo = Tipo::Inicial;
    std::int64_t objetivo = 0;             // the id the caller gave to escuchar()
    Version version = 0;                   // the state this event reflects (resume token)

    // Inicial, not resumed: `documentos` is the whole result in query order.
    // Inicial, resumed: `documentos` holds what changed after the resume version and every
    // document of the result the caller may not have (see Servicio::escuchar); `rutas` is the
    // whole result in query order, so documents the caller already has and that did not
    // change are named, not resent; the caller drops anything else.
    // For a document target the result has at most one document.
    bool reanudada = false;
    std::vector<db::Document> documentos;
    std::vector<db::Path> rutas;
    // Inicial: the encoded size of the whole result, what sending it will take about; a channel
    // counts it against its output cap before it builds the message.
    qint64 bytes = 0;

    db::ChangeSet cambios;                 // Cambios: to apply to the previous result
    db::Error error;                       // Error

    // Cambios: `cambios` as the JSON text of the channel's "changes" array (docs/protocolo.md).
    // Listens that follow the same result are handed the very same event (only `objetivo`
    // differs), so the text is made the first time one of them asks and shared by all. Call
    // it inside the callback; the text may be kept and read on any thread afterwards.
    std::shared_ptr<const std::string> textoCambios() const;
    // Where textoCambios() keeps the text; the store thread gives each shared event one.
    // Null: made on every call.
    std::shared_ptr<TextoCompartido> textoCompartido;
};

using AlEvento = std::function<void(const EventoEscucha &)>;

// A listen registration. Destroying it (or cancelar()) removes the listen; after that
// returns, no callback of it starts any more (one already running may finish).
class Escucha {
public:
    Escucha() = default;
    Escucha(Escucha &&o) noexcept;
    Escucha &operator=(Escucha &&o) noexcept;
    ~Escucha() { cancelar(); }
    void cancelar();
    bool activa() const { return m_id != 0; }

private:
    friend class Servicio;
    Escucha(std::weak_ptr<Motor> motor, std::uint64_t id) : m_motor(std::move(motor)), m_id(id) {}
    std::weak_ptr<Motor> m_motor;
    std::uint64_t m_id = 0;
};

class Servicio {
public:
    explicit Servicio(OpcionesServicio opciones = {});
    ~Servicio();   // stops the endpoint and the threads, closes the file
    Servicio(const Servicio &) = delete;
    Servicio &operator=(const Servicio &) = delete;

    // Opens the data folder (creating it, owner-only) and the database, starts the threads
    // and the endpoint. False with `error` set to a sentence for the person running it: a
    // corrupt file, a file of a newer version, a folder held by another running service, a
    // folder open to other users or unusable (with the system's reason, see CarpetaDatos.h),
    // an address that is not loopback without permitirRemoto, a port in use.
    bool iniciar(QString *error = nullptr);
    void detener();
    bool enMarcha() const;

    const OpcionesServicio &opciones() const { return m_opciones; }
    QString carpetaDatos() const;
    quint16 puerto() const;                // the port the endpoint listens on (0: none)
    QUrl url() const;                      // http://127.0.0.1:<port>; the channel is ws://…/canal
    // `ruta` ("/almacen/o/") behind the key's path prefix (/k/<clave>/almacen/o/), for URLs
    // that must work without headers (downloads); `ruta` as is without a key.
    QString rutaConClave(const QString &ruta) const;

    // --- What other parts plug into the endpoint (see Rutas.h). ---
    void registrarFuncion(const QString &nombre, ManejadorFuncion manejador);
    void registrarRuta(const QByteArray &metodo, const QString &prefijo, ManejadorRuta manejador,
                       OpcionesRuta opciones = {});
    void ponerVerificador(VerificadorIdentidad verificador);
    // How the WebSocket channels learn that an identity they hold has ended (see Identidad.h).
    void ponerControlSesiones(ControlSesiones control);
    // Where upload bodies are streamed (routes with OpcionesRuta::cuerpoEnArchivo); created
    // owner-only. Best on the filesystem of the place they are moved to, so a rename keeps them.
    // Default: OpcionesServicio::carpetaTemporal, or <carpetaDatos>/temporal.
    bool ponerCarpetaTemporal(const QString &carpeta);
    QString carpetaTemporal() const;
    // The identity of a bearer token through the installed verifier; anonymous (and
    // `rechazado`) when it is refused. In-process clients call this with their ID token.
    Identidad verificar(const QByteArray &token, bool *rechazado = nullptr) const;

    // --- Documents (asynchronous; callbacks on the store thread). ---
    void leer(const Identidad &quien, const db::Path &documento,
              std::function<void(db::Result<std::optional<db::Document>>)> alTerminar);
    void consultar(const Identidad &quien, const db::Query &consulta,
                   std::function<void(db::Result<std::vector<db::Document>>)> alTerminar);
    void contar(const Identidad &quien, const db::Query &consulta,
                std::function<void(db::Result<std::int64_t>)> alTerminar);
    // One SQLite transaction: all of the batch is stored, or none. `idEscritura` (optional,
    // chosen by the client and kept across its retries): when a commit of `quien` with that id
    // was already applied, the answer is that commit's (same version, time and documents) and
    // nothing is applied again. Ids are remembered for a bounded time (see Deposito).
    void confirmar(const Identidad &quien, db::Batch lote, std::function<void(db::Result<Confirmacion>)> alTerminar,
                   std::string idEscritura = {});
    void confirmar(const Identidad &quien, db::Transaction transaccion,
                   std::function<void(db::Result<Confirmacion>)> alTerminar, std::string idEscritura = {});

    // Follows `objetivo` for `quien`. `reanudarDesde`: the version of the last event the
    // caller holds (see EventoEscucha::reanudada); `tenidas`: the paths of that result the
    // caller keeps a copy of (every other document of the result is sent in full; without the
    // list the service assumes the caller has the whole earlier result). `objetivoId` is copied
    // into each event. The first event comes after this returns, on the store thread.
    Escucha escuchar(const Identidad &quien, Objetivo objetivo, AlEvento alEvento, std::int64_t objetivoId = 0,
                     std::optional<Version> reanudarDesde = std::nullopt,
                     std::optional<std::vector<db::Path>> tenidas = std::nullopt);

    // --- Synchronous forms for worker threads (functions, tests, tools). Block until the
    // store thread answers; never call them on the store thread. ---
    db::Result<std::optional<db::Document>> leerAhora(const Identidad &quien, const db::Path &documento);
    db::Result<std::vector<db::Document>> consultarAhora(const Identidad &quien, const db::Query &consulta);
    db::Result<std::int64_t> contarAhora(const Identidad &quien, const db::Query &consulta);
    db::Result<Confirmacion> confirmarAhora(const Identidad &quien, db::Batch lote, std::string idEscritura = {});
    db::Result<Confirmacion> confirmarAhora(const Identidad &quien, db::Transaction transaccion,
                                            std::string idEscritura = {});

    // The documents read from the store so far for queries and listens' first results (any
    // thread): what a query or a listen costs the store.
    std::uint64_t documentosLeidos() const;

    // What the WebSocket channels have waiting to be sent, counted against
    // OpcionesServicio::limiteSalidaTotal (network thread only; see SalidaCanales.h).
    SalidaCanales &salidaCanales() { return *m_salidaCanales; }
    // Which users have channels open, and the presence their channels stamped: the last channel
    // of a user that goes writes it offline (see PresenciaCanales.h).
    PresenciaCanales &presenciaCanales() { return *m_presenciaCanales; }

private:
    struct Red;
    OpcionesServicio m_opciones;
    std::shared_ptr<Motor> m_motor;
    std::unique_ptr<Red> m_red;
    std::unique_ptr<class Enchufes> m_enchufes;
    std::unique_ptr<SalidaCanales> m_salidaCanales;
    std::unique_ptr<PresenciaCanales> m_presenciaCanales;
};

} // namespace service
