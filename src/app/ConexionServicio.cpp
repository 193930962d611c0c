/*
 * Brings up the connection to the Tandelo service and hands out its clients. iniciar either starts
 * a service inside this process or probes a configured address over HTTP; both paths end in
 * crearClientes, which fills m_plataforma and announces Estado::listo, or in Estado::fallo with a
 * sentence for the user, from which iniciar may be called again. Both waits are asynchronous, so
 * each start and the stop raise m_generacion, and a callback carrying an older number drops its
 * result. detener is final: after it iniciar does nothing.
 */
#include "app/ConexionServicio.h"

#include "platform/Plataforma.h"
#include "platform/base/Registro.h"
#include "service/Servicio.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QStandardPaths>

namespace {

// The part of the cache folder that names the service: "integrado", or host-port of a standalone
// one with anything but letters, digits, dots and dashes turned into "_" (IPv6 colons, brackets).
QString nombreDeServicio(const QString &direccion)
{
    const auto url = ConexionServicio::urlDeDireccion(direccion);
    // An address that fails urlDeDireccion shares the embedded service's name, so a mistyped
    // setting creates no folder name of its own.
    if (direccion.isEmpty() || !url)
        return QStringLiteral("integrado");
    QString nombre = url->host() + QLatin1Char('-') + QString::number(url->port(url->scheme() == QLatin1String("https") ? 443 : 80));
    for (QChar &c : nombre)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    return nombre;
}

} // namespace

ConexionServicio::Opciones ConexionServicio::desdeAjustes(const QSettings &ajustes)
{
    Opciones o;
    // A missing key reads as an empty string, the same as an address left blank.
    o.direccion = ajustes.value(QLatin1String(kClaveDireccion)).toString().trimmed();
    o.integrado.correoEnCarpetaSinSmtp = true;   // without SMTP, codes are read from <datos>/correo
    return o;
}

ConexionServicio::Opciones ConexionServicio::desdeAjustes()
{
    return desdeAjustes(QSettings());
}

QString ConexionServicio::carpetaCachePorDefecto(const QString &direccion)
{
    const QString datos = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Without a data location the result is empty, which crearClientes takes as a cache kept in
    // memory.
    if (datos.isEmpty())
        return {};
    return QString::fromStdString(
        db::Database::carpetaCache(datos.toStdString(), "tandelo", nombreDeServicio(direccion).toStdString()));
}

std::optional<QUrl> ConexionServicio::urlDeDireccion(const QString &direccion)
{
    const QUrl url(direccion.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return std::nullopt;
    if (url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    if (!url.path().isEmpty() && url.path() != QLatin1String("/"))
        return std::nullopt;
    // Rebuilt from its parts so that the address with and without the final "/" gives the same
    // URL.
    QUrl limpia;
    limpia.setScheme(url.scheme());
    limpia.setHost(url.host());
    if (url.port() != -1)
        limpia.setPort(url.port());
    return limpia;
}

ConexionServicio::ConexionServicio(Opciones opciones, QObject *parent)
    : QObject(parent)
    , m_opciones(std::move(opciones))
{
    m_opciones.direccion = m_opciones.direccion.trimmed();
}

ConexionServicio::~ConexionServicio()
{
    detener();
}

void ConexionServicio::detener()
{
    // The destructor calls this again after an explicit stop; the second call must find nothing to
    // do.
    if (m_detenida)
        return;
    m_detenida = true;
    // Raised before the abort because abort() emits finished at once: the probe's callback then
    // runs inside this call, sees an old generation and only disposes of its reply.
    ++m_generacion;
    if (m_sondeo)
        m_sondeo->abort();
    // The clients first, then the embedded service they hold: the last reference stops its
    // endpoint and joins its threads.
    const bool integrado = m_plataforma && m_plataforma->integrado();
    m_plataforma.reset();
    if (integrado)
        qCInfo(lcApp) << "servicio integrado detenido";
    esperarArranquePendiente();
}

// Null until crearClientes has run and again after detener, like the accessors below. The object
// belongs to m_plataforma, so a pointer kept across detener dangles.
db::Database *ConexionServicio::database() const
{
    return m_plataforma ? &m_plataforma->database() : nullptr;
}

auth::Auth *ConexionServicio::auth() const
{
    return m_plataforma ? &m_plataforma->auth() : nullptr;
}

storage::Storage *ConexionServicio::storage() const
{
    return m_plataforma ? &m_plataforma->storage() : nullptr;
}

functions::Callable *ConexionServicio::callable() const
{
    return m_plataforma ? &m_plataforma->callable() : nullptr;
}

service::ServicioIntegrado *ConexionServicio::servicioIntegrado() const
{
    return m_plataforma ? m_plataforma->servicioIntegrado() : nullptr;
}

// Blocks the calling thread until an embedded start still under way has finished, since that work
// cannot be left running behind the stop. Does nothing when no start is pending.
void ConexionServicio::esperarArranquePendiente()
{
    if (!m_vigilante)
        return;
    // Cut off first, so the finished callback cannot run later and compete for the result that is
    // taken below.
    m_vigilante->disconnect(this);
    if (m_vigilante->isRunning())
        qCInfo(lcApp) << "cerrando: se espera a que el servicio integrado termine de abrir sus datos";
    m_vigilante->waitForFinished();
    // The future shares its state with the watcher, so this copy keeps the result reachable after
    // the watcher is deleted.
    QFuture<service::ServicioIntegrado::Arranque> futuro = m_vigilante->future();
    delete m_vigilante.data();
    // Its result holds a running service: stop it here, not later on a pool thread.
    if (futuro.isValid() && futuro.resultCount() > 0) {
        service::ServicioIntegrado::Arranque a = futuro.takeResult();
        if (a.servicio) {
            a.servicio.reset();
            qCInfo(lcApp) << "servicio integrado detenido antes de usarlo";
        }
    }
}

void ConexionServicio::iniciar()
{
    // A second call while connecting or once ready is ignored, so only a first start or a retry
    // after a failure gets through.
    if (m_enMarcha || m_estado == Estado::listo || m_detenida)
        return;
    ++m_generacion;
    // Set before the state is announced: a slot of estadoCambiado that calls iniciar again is then
    // turned away.
    m_enMarcha = true;
    cambiar(Estado::conectando);
    if (esIntegrado())
        iniciarIntegrado();
    else
        sondearRemoto();
}

void ConexionServicio::iniciarIntegrado()
{
    // Worked out for the log line only; the service gets carpetaDatos as configured, even when
    // empty.
    const QString carpeta = m_opciones.integrado.carpetaDatos.isEmpty() ? service::carpetaDatosPorDefecto()
                                                                        : m_opciones.integrado.carpetaDatos;
    qCInfo(lcApp) << "iniciando el servicio integrado; datos en" << carpeta;
    auto *vigilante = new QFutureWatcher<service::ServicioIntegrado::Arranque>(this);
    m_vigilante = vigilante;
    // Connected before setFuture below, so a start that finishes very quickly is not missed.
    connect(vigilante, &QFutureWatcherBase::finished, this, [this, vigilante, g = m_generacion] {
        if (g != m_generacion || m_vigilante != vigilante)
            return;
        // Taken, not copied: the future keeps no reference to the service. The watcher goes
        // once this signal is over (a retry asked from a state slot below makes a new one).
        service::ServicioIntegrado::Arranque a = vigilante->future().takeResult();
        // The watcher and the running flag are cleared before any state is announced, because a
        // slot reacting to the failure may call iniciar straight away and needs both free.
        m_vigilante = nullptr;
        vigilante->deleteLater();
        m_enMarcha = false;
        if (!a.servicio) {
            qCWarning(lcApp) << "el servicio integrado no arrancó:" << a.error;
            cambiar(Estado::fallo, a.error.isEmpty()
                                       ? QStringLiteral("No se pudo iniciar el servicio de Tandelo en este equipo.")
                                       : a.error);
            return;
        }
        // The address comes from the running service, not from the settings.
        m_url = a.servicio->servicio().url();
        qCInfo(lcApp) << "servicio integrado en marcha en" << m_url.toString();
        crearClientes(std::move(a.servicio));
    });
    // A new key each start: only this process knows it, so other users of the computer cannot
    // use the service's loopback port. The clients take it from the service's options.
    service::OpcionesServicio opciones = m_opciones.integrado;
    // A key already given in the options is kept; only an empty one is replaced.
    if (opciones.clave.isEmpty())
        opciones.clave = service::claveNueva();
    vigilante->setFuture(service::ServicioIntegrado::iniciarAparte(std::move(opciones)));
}

void ConexionServicio::sondearRemoto()
{
    const auto url = urlDeDireccion(m_opciones.direccion);
    if (!url) {
        // Lowered before the failure is announced, or a retry from a slot would be ignored.
        m_enMarcha = false;
        qCWarning(lcApp) << "dirección del servicio no válida:" << m_opciones.direccion;
        cambiar(Estado::fallo,
                QStringLiteral("La dirección del servicio «%1» no es válida. Escribe una como "
                               "http://192.168.1.5:8787.")
                    .arg(m_opciones.direccion));
        return;
    }
    m_url = *url;
    qCInfo(lcApp) << "conectando con el servicio en" << m_url.toString();
    if (!m_red)
        m_red = std::make_unique<QNetworkAccessManager>();
    // Any HTTP answer (even 404) shows that a service listens there; only a network failure counts.
    QNetworkRequest peticion(m_url);
    // Bounds the wait: a host that never answers ends in finished with no HTTP status, which
    // alSondear reports as a failure.
    peticion.setTransferTimeout(int(m_opciones.esperaSondeo.count()));
    QNetworkReply *r = m_red->get(peticion);
    m_sondeo = r;
    connect(r, &QNetworkReply::finished, this, [this, r, g = m_generacion] {
        // Disposed of before the generation check, so a reply that arrives too late is freed as
        // well. Deletion waits for the event loop, which leaves it readable in alSondear.
        r->deleteLater();
        if (g != m_generacion)
            return;
        alSondear(r);
    });
}

void ConexionServicio::alSondear(QNetworkReply *respuesta)
{
    m_enMarcha = false;
    // The attribute is absent when no HTTP response came, and toInt then gives 0. A refused
    // connection gives 0 and fails; a 404 gives 404 and goes on to crearClientes.
    const int estado = respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (estado == 0) {
        qCWarning(lcApp) << "el servicio en" << m_url.toString() << "no responde:" << respuesta->errorString();
        const QString hostPuerto = m_url.authority();
        cambiar(Estado::fallo,
                QStringLiteral("No se pudo conectar con el servicio de Tandelo en %1. Comprueba que "
                               "tandelo-servicio está en marcha en ese equipo y que la dirección es correcta.")
                    .arg(hostPuerto));
        return;
    }
    qCInfo(lcApp) << "el servicio en" << m_url.toString() << "responde";
    crearClientes(nullptr);
}

// Last step of both paths. A non-null integrado passes its ownership to the platform; null means
// the remote service at m_url.
void ConexionServicio::crearClientes(std::shared_ptr<service::ServicioIntegrado> integrado)
{
    // The probe has already made the manager on the remote path; the embedded path arrives without
    // one.
    if (!m_red)
        m_red = std::make_unique<QNetworkAccessManager>();

    std::string carpetaCache;
    // An option set to an empty string is respected and asks for a cache in memory; only an unset
    // one falls back to the default folder.
    const QString cache = m_opciones.carpetaCache.value_or(carpetaCachePorDefecto(m_opciones.direccion));
    if (!cache.isEmpty() && QDir().mkpath(cache))
        carpetaCache = cache.toStdString();
    else if (!cache.isEmpty())
        qCWarning(lcApp) << "no se pudo crear la carpeta de la caché" << cache << "; se usa una en memoria";

    m_plataforma = integrado ? Plataforma::conIntegrado(std::move(integrado), carpetaCache, *m_red)
                             : Plataforma::conDireccion(m_url, carpetaCache, *m_red);
    qCInfo(lcApp) << "clientes listos; caché"
                  << (m_plataforma->database().cacheEnDisco() ? cache : QStringLiteral("en memoria"));
    // Announced last, so that slots find the client accessors already non-null.
    cambiar(Estado::listo);
}

// Stores state and sentence before emitting, so a slot reads the new values. Repeating the same
// pair emits nothing, but the same state with another sentence does.
void ConexionServicio::cambiar(Estado estado, QString error)
{
    if (estado == m_estado && error == m_error)
        return;
    m_estado = estado;
    m_error = std::move(error);
    emit estadoCambiado(m_estado);
}
