/*
 * Starts and stops the parts of the service in a fixed order and passes calls on to them. Reads,
 * queries, commits and listens become tasks queued on `Motor`, whose thread runs them and calls
 * back; the *Ahora forms launch the same asynchronous calls and block on a future. Plugged-in
 * functions, routes and verifiers go to `Enchufes`, which the endpoint also receives. `iniciar`
 * takes the folder, then the store, then the engine, then the network, and `detener` undoes them
 * from the network back to the folder.
 */
#include "service/Servicio.h"

#include "service/CarpetaDatos.h"
#include "service/derivaciones/DerivacionMuro.h"
#include "service/depositos/DepositoPostgres.h"
#include "service/red/Endpoint.h"
#include "service/red/Enchufes.h"
#include "service/motor/Motor.h"
#include "service/red/PresenciaCanales.h"
#include "service/cuentas/Tokens.h"
#include "service/red/SalidaCanales.h"
#include "platform/base/Registro.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QThreadPool>
#include <QUrl>

#include <future>

namespace service {

// The generic location does not include the application's name, so programs with different names
// run by the same user arrive at the same folder.
QString carpetaDatosPorDefecto()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tandelo/servicio");
}

// Accepts only a bare http or https origin and returns it in one normal form. With port 8080 and a
// final slash it comes back without the slash; with a path such as /app, a query, a fragment or
// user data it gives nullopt, as does an empty text.
std::optional<QString> direccionPublicaDe(const QString &texto)
{
    // Blanks around the text are forgiven, but a space, quote, backslash or control character
    // inside it is refused before the URL parser sees it.
    const QString t = texto.trimmed();
    for (QChar c : t)
        if (c.isSpace() || c == u'\'' || c == u'"' || c == u'\\' || c.category() == QChar::Other_Control)
            return std::nullopt;
    const QUrl u(t, QUrl::StrictMode);
    if (!u.isValid() || (u.scheme() != QLatin1String("http") && u.scheme() != QLatin1String("https")) || u.host().isEmpty()
        || !u.userInfo().isEmpty() || (!u.path().isEmpty() && u.path() != QLatin1String("/")) || u.hasQuery() || u.hasFragment())
        return std::nullopt;
    QUrl limpia;
    limpia.setScheme(u.scheme());
    limpia.setHost(u.host());
    // Without an explicit port `port()` is -1, which `setPort` takes as no port, so none appears
    // in the result.
    limpia.setPort(u.port());
    return limpia.toString(QUrl::FullyEncoded);
}

QByteArray claveNueva()
{
    return QByteArray::fromStdString(Tokens::aleatorio(32));
}

// The network side of a running service. `contexto` lives on `hilo` and has no parent, so
// `detener` must delete it, and with it the endpoint, before this struct goes.
struct Servicio::Red {
    QThread hilo;
    QObject *contexto = nullptr;
    Endpoint *endpoint = nullptr;   // a child of contexto
    QThreadPool pool;
    // The port really obtained, and the host to show in URLs, which can differ from the address
    // listened on.
    quint16 puerto = 0;
    QString host;
};

namespace {

// One lock file per data folder, held while the service runs: a second service on the same
// folder would not see the first one's commits in its listens.
std::mutex g_cerrojosMutex;
// Keyed by service, since one process may hold several. The entry is made in `iniciar` and erased
// at the end of `detener`.
std::unordered_map<const Servicio *, std::unique_ptr<CarpetaDatos>> g_cerrojos;

db::Error parado()
{
    return db::Error(db::Code::Unavailable, "El servicio no está en marcha.");
}

} // namespace

// The source is left with id 0, so its destructor does not remove the listen that now belongs to
// this object.
Escucha::Escucha(Escucha &&o) noexcept : m_motor(std::move(o.m_motor)), m_id(std::exchange(o.m_id, 0)) {}

Escucha &Escucha::operator=(Escucha &&o) noexcept
{
    // The listen held until now is cancelled first; otherwise it would go on calling back with no
    // handle left to stop it. Moving onto itself must skip this, or it would cancel the very
    // listen being kept.
    if (this != &o) {
        cancelar();
        m_motor = std::move(o.m_motor);
        m_id = std::exchange(o.m_id, 0);
    }
    return *this;
}

void Escucha::cancelar()
{
    if (m_id == 0)
        return;
    // The handle does not keep the engine alive: if the service has already stopped and the engine
    // is gone, there is nothing to remove.
    if (std::shared_ptr<Motor> m = m_motor.lock())
        m->baja(m_id);
    // Makes a second call, or the destructor after an explicit cancel, do nothing.
    m_id = 0;
    m_motor.reset();
}

// Opens no file and starts no thread. `m_enchufes` exists from here until destruction, so
// functions, routes and verifiers can be registered before `iniciar` and are still there after a
// stop and a new start.
Servicio::Servicio(OpcionesServicio opciones)
    : m_opciones(std::move(opciones)), m_enchufes(std::make_unique<Enchufes>()),
      m_salidaCanales(std::make_unique<SalidaCanales>(m_opciones.limiteSalidaTotal)),
      m_presenciaCanales(std::make_unique<PresenciaCanales>())
{
}

Servicio::~Servicio()
{
    detener();
}

QString Servicio::carpetaDatos() const
{
    return m_opciones.carpetaDatos.isEmpty() ? carpetaDatosPorDefecto() : m_opciones.carpetaDatos;
}

bool Servicio::enMarcha() const
{
    // Already true partway through `iniciar`, once the engine exists and before the endpoint
    // listens.
    return m_motor != nullptr;
}

quint16 Servicio::puerto() const
{
    return m_red ? m_red->puerto : 0;
}

QString Servicio::rutaConClave(const QString &ruta) const
{
    if (m_opciones.clave.isEmpty())
        return ruta;
    return QStringLiteral("/k/") + QString::fromLatin1(m_opciones.clave) + ruta;
}

bool Servicio::ponerCarpetaTemporal(const QString &carpeta)
{
    // `mkpath` also succeeds when the folder exists, so a restart reuses it, and the owner-only
    // permissions are applied again each time.
    if (carpeta.isEmpty() || !QDir().mkpath(carpeta))
        return false;
    QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_enchufes->ponerCarpetaTemporal(carpeta);
    return true;
}

QString Servicio::carpetaTemporal() const
{
    return m_enchufes->carpetaTemporal();
}

QUrl Servicio::url() const
{
    if (!m_red)
        return {};
    QUrl u;
    u.setScheme(QStringLiteral("http"));
    u.setHost(m_red->host);
    u.setPort(m_red->puerto);
    return u;
}

// Does nothing and succeeds if already running. Each failure goes through `fallar`, so a failed
// start leaves no thread, store or folder lock of this object behind and can be tried again.
bool Servicio::iniciar(QString *error)
{
    if (enMarcha())
        return true;
    auto fallar = [&](const QString &texto) {
        qCWarning(lcService).noquote() << texto;
        if (error)
            *error = texto;
        // `detener` checks each part before touching it, so it can undo a start that stopped at
        // any step.
        detener();
        return false;
    };

    // Checked before the folder or the store is touched. The wildcard address is not loopback, so
    // it needs the permission too; with listening switched off the address does not matter.
    const QHostAddress dir = m_opciones.direccion;
    const bool local = dir.isLoopback();
    if (m_opciones.escucharRed && !local && !m_opciones.permitirRemoto)
        return fallar(QStringLiteral("Escuchar en %1 expone los datos fuera de este equipo; hace falta permitirlo "
                                     "expresamente (--permitir-red).")
                          .arg(dir.toString()));

    const QString carpeta = carpetaDatos();
    std::string detalle;
    std::unique_ptr<CarpetaDatos> datos = CarpetaDatos::abrir(QFile::encodeName(carpeta).toStdString(), detalle);
    if (!datos)
        return fallar(QString::fromStdString(detalle));
    {
        // The folder is held before the store inside it is opened, so two services never have the
        // same file open through here.
        std::lock_guard l(g_cerrojosMutex);
        g_cerrojos[this] = std::move(datos);
    }

    std::unique_ptr<Deposito> deposito;
    if (m_opciones.almacen.isEmpty()) {
        const QString archivo = carpeta + QStringLiteral("/documentos.sqlite3");
        deposito = Deposito::abrir(QFile::encodeName(archivo).toStdString(), detalle);
    } else if (DepositoPostgres::esConexion(m_opciones.almacen.toStdString())) {
        deposito = DepositoPostgres::abrir(m_opciones.almacen.toStdString(),
                                           QFile::encodeName(m_opciones.almacenClaveArchivo).toStdString(), detalle);
    } else {
        // `deposito` stays null, so this message leaves through the same failure exit as a store
        // that would not open.
        detalle = "El almacén debe ser una dirección postgresql://… (o nada, para el archivo de la carpeta de datos).";
    }
    if (!deposito)
        return fallar(QString::fromStdString(detalle));

    // Shared because calls in progress hold a copy while they queue their task, and each `Escucha`
    // keeps a weak reference. The limits are set before the thread starts, so no task runs without
    // them.
    m_motor = std::make_shared<Motor>(std::move(deposito), m_opciones.limiteEscuchasUsuario);
    m_motor->fijarLimiteBytesUsuario(m_opciones.limiteBytesEscuchasUsuario);
    m_motor->fijarLimiteMemoriaUsuario(m_opciones.limiteMemoriaEscuchasUsuario);
    m_motor->fijarRitmoEscritura(m_opciones.ritmoEscritura);
    m_motor->arrancar();
    m_presenciaCanales->fijarMotor(m_motor);
    // Day results of the mood pulse stored when they still said who answered what lose it.
    if (db::Result<std::vector<db::Document>> dias =
            consultarAhora(Identidad::delServidor(), db::Query::collectionGroup("pulsoDia"));
        dias.ok()) {
        // Runs while no network client can connect yet. When there is nothing to redo the batch is
        // empty and no commit is made; a failed commit is only logged and the start goes on.
        if (db::Batch b = resultadosSinRespuestas(*dias); !b.mutations.empty())
            if (db::Result<Confirmacion> r = confirmarAhora(Identidad::delServidor(), std::move(b)); !r.ok())
                qCWarning(lcService) << "No se pudieron rehacer los resultados del ánimo:" << r.error().message().c_str();
    }

    // The option or the default is applied at this point, so a folder set earlier with
    // `ponerCarpetaTemporal` is replaced when the endpoint starts.
    if (m_opciones.escucharRed) {
        // Upload bodies land here before their handler moves them; what a crash left is garbage.
        const QString temporal = m_opciones.carpetaTemporal.isEmpty() ? carpeta + QStringLiteral("/temporal")
                                                                      : m_opciones.carpetaTemporal;
        if (!ponerCarpetaTemporal(temporal))
            return fallar(QStringLiteral("No se pudo crear la carpeta temporal %1.").arg(temporal));
        // By the name's start, not a name filter: QDir's wildcards compile a regular expression,
        // which brought PCRE2's JIT and 0.4 MB of its pages into every start.
        const QDir dirTemporal(temporal);
        for (const QString &resto : dirTemporal.entryList(QDir::Files | QDir::Hidden))
            if (resto.startsWith(QLatin1String("subida-")))
                QFile::remove(dirTemporal.filePath(resto));

        m_red = std::make_unique<Red>();
        m_red->hilo.setObjectName(QStringLiteral("tandelo-servicio-red"));
        // Created without a parent because Qt does not move an object that has one to another
        // thread, and moved from here because only the thread it belongs to may push it away.
        m_red->contexto = new QObject;
        m_red->contexto->moveToThread(&m_red->hilo);
        m_red->hilo.start();
        quint16 puerto = 0;
        // The endpoint must be created on the network thread, where its sockets will live. The
        // blocking call waits for the lambda to finish, which is what makes capturing `dir` and
        // `puerto` by reference valid.
        QMetaObject::invokeMethod(
            m_red->contexto,
            [&] {
                auto *ep = new Endpoint(*this, *m_enchufes, m_red->pool, m_red->contexto);
                m_red->endpoint = ep;
                puerto = ep->escuchar(dir, m_opciones.puerto);
            },
            Qt::BlockingQueuedConnection);
        if (puerto == 0)
            return fallar(QStringLiteral("No se pudo escuchar en %1, puerto %2 (¿está ocupado?).")
                              .arg(dir.toString())
                              .arg(m_opciones.puerto));
        m_red->puerto = puerto;
        // A wildcard address is good for listening but not for connecting, so `url()` names the
        // local machine instead.
        m_red->host = dir == QHostAddress::Any || dir == QHostAddress::AnyIPv4 ? QStringLiteral("127.0.0.1")
                                                                               : dir.toString();
        if (!local)
            qCWarning(lcService).noquote()
                << QStringLiteral("Atención: el servicio escucha en %1:%2, fuera de este equipo y sin cifrar.")
                       .arg(dir.toString())
                       .arg(puerto);
        qCInfo(lcService).noquote() << QStringLiteral("Servicio en http://%1:%2 con datos en %3")
                                           .arg(m_red->host)
                                           .arg(puerto)
                                           .arg(carpeta);
    }
    return true;
}

// Also called by the destructor and by a failed start, so each part may be missing, and a second
// call finds nothing to do. The engine stops after the network because a worker blocked in an
// *Ahora call needs the store thread to answer it; stopping it earlier could leave `waitForDone`
// waiting.
void Servicio::detener()
{
    if (m_red) {
        // No new request reaches the pool; those running finish (they may still use the store,
        // and answer through the endpoint), then the endpoint and its channels go on their own
        // thread.
        if (m_red->hilo.isRunning() && m_red->endpoint) {
            Endpoint *ep = m_red->endpoint;
            QMetaObject::invokeMethod(m_red->contexto, [ep] { ep->cerrar(); }, Qt::BlockingQueuedConnection);
        }
        m_red->pool.waitForDone();
        if (m_red->hilo.isRunning()) {
            QObject *ctx = m_red->contexto;
            QMetaObject::invokeMethod(
                ctx,
                [ctx] {
                    // The answers of the requests that finished were handed to their sockets just
                    // before this (same thread, in order): let them out, briefly, before the
                    // sockets close with the endpoint.
                    QDeadlineTimer plazo(500);
                    // The half second is shared by all the sockets, not given to each: if the
                    // first takes 400 ms, the rest have 100 ms between them. A closed connection
                    // or a failed wait moves on to the next.
                    for (QTcpSocket *s : ctx->findChildren<QTcpSocket *>()) {
                        while (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() > 0 &&
                               !plazo.hasExpired() && s->waitForBytesWritten(int(plazo.remainingTime()))) {
                        }
                    }
                    // Deleted on its own thread, as Qt requires of objects with live sockets and
                    // timers; the endpoint goes with it as its child.
                    delete ctx;
                },
                Qt::BlockingQueuedConnection);
            m_red->hilo.quit();
            m_red->hilo.wait();
        } else {
            // With the thread not running, nothing else uses the object and a queued call would
            // never be answered, so it is deleted directly.
            delete m_red->contexto;
        }
        // The thread has ended by now; Qt aborts the program when a running QThread is destroyed.
        m_red.reset();
    }
    // The channels closed with the endpoint queued their users' goodbyes: the store thread runs
    // them before it stops.
    if (m_motor) {
        m_motor->detener();
        m_motor.reset();
    }
    m_presenciaCanales->fijarMotor({});
    // The folder is released last, once the store thread has stopped, so that another service can
    // only take it after that.
    std::lock_guard l(g_cerrojosMutex);
    g_cerrojos.erase(this);
}

void Servicio::registrarFuncion(const QString &nombre, ManejadorFuncion manejador)
{
    m_enchufes->registrarFuncion(nombre, std::move(manejador));
}

void Servicio::registrarRuta(const QByteArray &metodo, const QString &prefijo, ManejadorRuta manejador,
                             OpcionesRuta opciones)
{
    m_enchufes->registrarRuta(metodo, prefijo, std::move(manejador), opciones);
}

void Servicio::ponerVerificador(VerificadorIdentidad verificador)
{
    m_enchufes->ponerVerificador(std::move(verificador));
}

void Servicio::ponerControlSesiones(ControlSesiones control)
{
    m_enchufes->ponerControlSesiones(std::move(control));
}

Identidad Servicio::verificar(const QByteArray &token, bool *rechazado) const
{
    // The verifier always gets a variable to write to, since the caller may pass none.
    bool r = false;
    Identidad id = m_enchufes->identidad(token, r);
    if (rechazado)
        *rechazado = r;
    return id;
}

void Servicio::leer(const Identidad &quien, const db::Path &documento,
                    std::function<void(db::Result<std::optional<db::Document>>)> alTerminar)
{
    // The copy keeps the engine alive during this call, while the task holds a plain pointer: a
    // shared one inside the engine's own queue would make it own itself. If the engine is missing
    // or takes no more tasks, the callback gets Unavailable on the calling thread, before this
    // returns.
    std::shared_ptr<Motor> m = m_motor;
    if (!m || !m->encolar([m = m.get(), quien, documento, alTerminar] { alTerminar(m->leer(quien, documento)); }))
        alTerminar(parado());
}

void Servicio::consultar(const Identidad &quien, const db::Query &consulta,
                         std::function<void(db::Result<std::vector<db::Document>>)> alTerminar)
{
    std::shared_ptr<Motor> m = m_motor;
    if (!m || !m->encolar([m = m.get(), quien, consulta, alTerminar] { alTerminar(m->consultar(quien, consulta)); }))
        alTerminar(parado());
}

// Runs the whole query and returns how many documents came back, so counting 5,000 documents reads
// as much as fetching them.
void Servicio::contar(const Identidad &quien, const db::Query &consulta,
                      std::function<void(db::Result<std::int64_t>)> alTerminar)
{
    std::shared_ptr<Motor> m = m_motor;
    auto tarea = [m = m.get(), quien, consulta, alTerminar] {
        db::Result<std::vector<db::Document>> r = m->consultar(quien, consulta);
        if (r.ok())
            alTerminar(std::int64_t(r->size()));
        else
            alTerminar(r.error());
    };
    if (!m || !m->encolar(tarea))
        alTerminar(parado());
}

void Servicio::confirmar(const Identidad &quien, db::Batch lote, std::function<void(db::Result<Confirmacion>)> alTerminar,
                         std::string idEscritura)
{
    // A plain batch travels as a transaction without reads, so both overloads share one path.
    confirmar(
        quien, db::Transaction{{}, std::move(lote)},
        [alTerminar](db::Result<Confirmacion> r) { alTerminar(std::move(r)); }, std::move(idEscritura));
}

void Servicio::confirmar(const Identidad &quien, db::Transaction transaccion,
                         std::function<void(db::Result<Confirmacion>)> alTerminar, std::string idEscritura)
{
    std::shared_ptr<Motor> m = m_motor;
    // Worked out before `transaccion` is moved into the task, which leaves it empty. With no reads
    // there is nothing to check for changes, and the engine is told it is a plain batch.
    const bool esTransaccion = !transaccion.reads.empty();
    auto tarea = [m = m.get(), quien, t = std::move(transaccion), esTransaccion, alTerminar,
                  id = std::move(idEscritura)] { alTerminar(m->confirmar(quien, t, esTransaccion, id)); };
    if (!m || !m->encolar(std::move(tarea)))
        alTerminar(parado());
}

Escucha Servicio::escuchar(const Identidad &quien, Objetivo objetivo, AlEvento alEvento, std::int64_t objetivoId,
                           std::optional<Version> reanudarDesde, std::optional<std::vector<db::Path>> tenidas)
{
    std::shared_ptr<Motor> m = m_motor;
    // When stopped, the caller gets a single Error event on his own thread before this returns,
    // and a handle that is not active.
    if (!m) {
        EventoEscucha e;
        e.tipo = EventoEscucha::Tipo::Error;
        e.objetivo = objetivoId;
        e.error = parado();
        alEvento(e);
        return {};
    }
    // The id is reserved at once so that the handle can be returned, and cancelled, without
    // waiting for the store thread to register the listen.
    const std::uint64_t id = m->reservar();
    Escucha escucha(m, id);
    m->encolar([m = m.get(), id, quien, objetivo = std::move(objetivo), alEvento = std::move(alEvento), objetivoId,
                reanudarDesde, tenidas = std::move(tenidas)]() mutable {
        m->alta(id, std::move(quien), std::move(objetivo), std::move(alEvento), objetivoId, reanudarDesde,
                std::move(tenidas));
    });
    return escucha;
}

namespace {

// Turns an asynchronous call into a blocking one: `lanzar` starts it with a callback that fulfils
// the promise. On a stopped service that callback runs straight away with the error, so the wait
// ends immediately.
template <class T, class Lanzar>
db::Result<T> esperar(const std::shared_ptr<Motor> &m, Lanzar &&lanzar)
{
    // The store thread runs one task at a time, so waiting on it for a task queued behind the
    // current one would never end; an error is returned instead.
    if (m && m->enHiloPropio())
        return db::Error(db::Code::Internal, "Llamada síncrona desde el hilo del almacén.");
    // Held by shared pointer because the callback is stored in a std::function, which must be
    // copyable, and a promise is not.
    auto promesa = std::make_shared<std::promise<db::Result<T>>>();
    std::future<db::Result<T>> futuro = promesa->get_future();
    lanzar([promesa](db::Result<T> r) { promesa->set_value(std::move(r)); });
    return futuro.get();
}

} // namespace

db::Result<std::optional<db::Document>> Servicio::leerAhora(const Identidad &quien, const db::Path &documento)
{
    return esperar<std::optional<db::Document>>(m_motor, [&](auto cb) { leer(quien, documento, cb); });
}

db::Result<std::vector<db::Document>> Servicio::consultarAhora(const Identidad &quien, const db::Query &consulta)
{
    return esperar<std::vector<db::Document>>(m_motor, [&](auto cb) { consultar(quien, consulta, cb); });
}

std::uint64_t Servicio::documentosLeidos() const
{
    return m_motor ? m_motor->documentosLeidos() : 0;
}

db::Result<std::int64_t> Servicio::contarAhora(const Identidad &quien, const db::Query &consulta)
{
    return esperar<std::int64_t>(m_motor, [&](auto cb) { contar(quien, consulta, cb); });
}

db::Result<Confirmacion> Servicio::confirmarAhora(const Identidad &quien, db::Batch lote, std::string idEscritura)
{
    // Moving out of the captured arguments is fine because `esperar` calls this lambda once,
    // before it returns.
    return esperar<Confirmacion>(m_motor, [&](auto cb) { confirmar(quien, std::move(lote), cb, std::move(idEscritura)); });
}

db::Result<Confirmacion> Servicio::confirmarAhora(const Identidad &quien, db::Transaction transaccion,
                                                  std::string idEscritura)
{
    return esperar<Confirmacion>(m_motor,
                                 [&](auto cb) { confirmar(quien, std::move(transaccion), cb, std::move(idEscritura)); });
}

} // namespace service
