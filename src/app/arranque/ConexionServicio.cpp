#include "app/arranque/ConexionServicio.h"

#include "app/arranque/TaArranqueSesion.h"
#include "app/acceso/TaCuentasGuardadas.h"
#include "app/acceso/TaLlavero.h"
#include "app/integrado/EnlaceIntegrado.h"
#include "gate/TaEnlaces.h"
#include "model/TaMedicion.h"
#include "model/TaMiniatura.h"
#include "platform/Plataforma.h"
#include "platform/auth/Auth.h"
#include "platform/base/Registro.h"
#include "service/Servicio.h"

#include <QHostAddress>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QStandardPaths>
#include <QtConcurrent>
#include <QCoroTimer>
#include <QCoreApplication>
#include <QGuiApplication>

// Anything but letters, digits, dots and dashes in host-port turns into "_" (IPv6 colons, brackets).
QString ConexionServicio::nombreDeServicio(const QString &direccion)
{
    const auto url = ConexionServicio::urlDeDireccion(direccion);
    if (direccion.isEmpty() || !url)
        return QStringLiteral("integrado");
    QString nombre = url->host() + QLatin1Char('-') + QString::number(url->port(url->scheme() == QLatin1String("https") ? 443 : 80));
    for (QChar &c : nombre)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    return nombre;
}

namespace {

// Where a valid service address is, as a person reads it: "este equipo", "este equipo, puerto N"
// or the host (an IPv6 one in brackets) with its port when it is not the scheme's own.
QString lugarDelServicio(const QUrl &url)
{
    const int propio = url.scheme() == QLatin1String("https") ? 443 : 80;
    const int puerto = url.port(propio);
    const QString equipo = url.host();
    const QHostAddress ip(equipo);
    if (equipo == QLatin1String("localhost") || ip.isLoopback())
        return puerto == propio ? QStringLiteral("este equipo") : QStringLiteral("este equipo, puerto ") + QString::number(puerto);
    const QString nombre = ip.protocol() == QAbstractSocket::IPv6Protocol ? u'[' + equipo + u']' : equipo;
    return nombre + (puerto == propio ? QString() : u':' + QString::number(puerto));
}

} // namespace

QString ConexionServicio::descripcionServicio(const QString &direccion)
{
    if (direccion.trimmed().isEmpty())
        return QStringLiteral("Servicio integrado en este equipo");
    const auto url = ConexionServicio::urlDeDireccion(direccion);
    if (!url)
        return QStringLiteral("Servicio en «") + direccion.trimmed() + QStringLiteral("» (dirección no válida)");
    return QStringLiteral("Servicio en ") + lugarDelServicio(*url);
}

QString ConexionServicio::dondeSeConservanDatos(const QString &direccion)
{
    if (direccion.trimmed().isEmpty())
        return QStringLiteral("en el servicio integrado en este equipo");
    const auto url = ConexionServicio::urlDeDireccion(direccion);
    if (!url)
        return QStringLiteral("en el servicio que configuraste");
    return QStringLiteral("en el servicio de ") + lugarDelServicio(*url);
}

QString ConexionServicio::itemSesion(const QString &direccion)
{
    return QStringLiteral("tandelo.sesion.v1.") + nombreDeServicio(direccion);
}

ConexionServicio::Opciones ConexionServicio::desdeAjustes(const QSettings &ajustes)
{
    Opciones o;
    o.direccion = ajustes.value(QLatin1String(kClaveDireccion)).toString().trimmed();
    o.integrado.correoEnCarpetaSinSmtp = true;   // without SMTP, codes are read from <datos>/correo
    // The embedded service accepts the outside sign-ins the app offers (the same client ids).
    const auto cliente = [&](const char *clave) { return ajustes.value(QLatin1String(clave)).toString().toStdString(); };
    o.integrado.proveedoresExternos = service::ProveedorExterno::configurados(
        cliente("acceso/googleClientId"), cliente("acceso/microsoftClientId"), cliente("acceso/microsoftTenant"));
    o.conSesion = true;
    o.recordarDireccion = true;
    o.build = QCoreApplication::applicationVersion();
    return o;
}

void ConexionServicio::recordarDireccion(QSettings &ajustes, const QString &direccion)
{
    const QString limpia = direccion.trimmed();
    if (limpia.isEmpty() || ajustes.value(QLatin1String(kClaveDireccion)).toString().trimmed() == limpia)
        return;
    ajustes.setValue(QLatin1String(kClaveDireccion), limpia);
    ajustes.sync();
    qCInfo(lcApp).noquote() << QStringLiteral("Tandelo: el próximo arranque abre el servicio en %1 (%2 en %3)")
                                   .arg(limpia, QLatin1String(kClaveDireccion), ajustes.fileName());
}

void ConexionServicio::recordarSiHayUsuario()
{
    // The embedded service, and the one another copy runs, need no address.
    if (!m_opciones.recordarDireccion || esIntegrado() || m_otraCopia || !m_sesion || !m_sesion->authModel().user())
        return;
    QSettings ajustes;
    recordarDireccion(ajustes, m_opciones.direccion);
}

ConexionServicio::Opciones ConexionServicio::desdeAjustes()
{
    return desdeAjustes(QSettings());
}

QString ConexionServicio::carpetaCachePorDefecto(const QString &direccion)
{
    const QString datos = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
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
    if (m_detenida)
        return;
    m_detenida = true;
    ++m_generacion;
    if (m_sondeo)
        m_sondeo->abort();
    // The session and the clients first, then the embedded service they hold: the last
    // reference stops its endpoint and joins its threads. The file that lets a second copy in
    // goes while this copy still holds the data folder.
    m_supervision.reset();
    m_sesion.reset();
    const bool integrado = m_plataforma && m_plataforma->integrado();
    if (!m_carpetaEnMarcha.isEmpty())
        TaServicioCompartido::quitar(std::exchange(m_carpetaEnMarcha, QString()));
    m_plataforma.reset();
    if (integrado)
        qCInfo(lcApp) << "servicio integrado detenido";
    esperarArranquePendiente();
}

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
    const auto *enlace = m_plataforma ? dynamic_cast<const EnlaceIntegrado *>(m_plataforma->enProceso()) : nullptr;
    return enlace ? enlace->integrado() : nullptr;
}

AuthModel *ConexionServicio::authModel() const
{
    return m_sesion ? &m_sesion->authModel() : nullptr;
}

void ConexionServicio::esperarArranquePendiente()
{
    if (!m_vigilante)
        return;
    m_vigilante->disconnect(this);
    if (m_vigilante->isRunning())
        qCInfo(lcApp) << "cerrando: se espera a que el servicio integrado termine de abrir sus datos";
    m_vigilante->waitForFinished();
    QFuture<TaServicioCompartido::Arranque> futuro = m_vigilante->future();
    delete m_vigilante.data();
    // Its result holds a running service: stop it here, not later on a pool thread.
    if (futuro.isValid() && futuro.resultCount() > 0) {
        TaServicioCompartido::Arranque a = futuro.takeResult();
        if (a.servicio) {
            TaServicioCompartido::quitar(a.servicio->servicio().carpetaDatos());
            a.servicio.reset();
            qCInfo(lcApp) << "servicio integrado detenido antes de usarlo";
        }
    }
}

void ConexionServicio::iniciar()
{
    if (m_enMarcha || m_estado == Estado::listo || m_detenida)
        return;
    ++m_generacion;
    m_enMarcha = true;
    cambiar(Estado::conectando);
    if (esIntegrado())
        iniciarIntegrado();
    else
        sondearRemoto();
}

void ConexionServicio::iniciarIntegrado()
{
    const QString carpeta = m_opciones.integrado.carpetaDatos.isEmpty() ? service::carpetaDatosPorDefecto()
                                                                        : m_opciones.integrado.carpetaDatos;
    qCInfo(lcApp) << "iniciando el servicio integrado; datos en" << carpeta;
    auto *vigilante = new QFutureWatcher<TaServicioCompartido::Arranque>(this);
    m_vigilante = vigilante;
    connect(vigilante, &QFutureWatcherBase::finished, this, [this, vigilante, g = m_generacion] {
        if (g != m_generacion || m_vigilante != vigilante)
            return;
        // Taken, not copied: the future keeps no reference to the service. The watcher goes
        // once this signal is over (a retry asked from a state slot below makes a new one).
        TaServicioCompartido::Arranque a = vigilante->future().takeResult();
        m_vigilante = nullptr;
        vigilante->deleteLater();
        if (a.otraCopia) {
            // Another copy of the app runs the service on this profile: this one joins it over
            // its WebSocket channel, with the key it left for us (never logged).
            m_url = a.otraCopia->url;
            m_otraCopia = true;
            qCInfo(lcApp) << "Tandelo: otra copia de la aplicación ya tiene el servicio en" << m_url.toString()
                          << "; esta se conecta a él";
            crearClientes(nullptr, std::move(a.otraCopia));
            return;
        }
        if (!a.servicio) {
            m_enMarcha = false;
            qCWarning(lcApp) << "el servicio integrado no arrancó:" << a.error;
            cambiar(Estado::fallo, a.error.isEmpty()
                                       ? QStringLiteral("No se pudo iniciar el servicio de Tandelo en este equipo.")
                                       : a.error);
            return;
        }
        m_url = a.servicio->servicio().url();
        m_carpetaEnMarcha = a.servicio->servicio().carpetaDatos();
        qCInfo(lcApp) << "servicio integrado en marcha en" << m_url.toString();
        crearClientes(std::move(a.servicio));
    });
    // A new key each start: only this process knows it, so other users of the computer cannot
    // use the service's loopback port. The clients take it from the service's options. Made on
    // the worker too: its first call opens the cryptography library, which the window's first
    // frame need not wait for.
    vigilante->setFuture(QtConcurrent::run([opciones = m_opciones.integrado]() mutable {
        if (opciones.clave.isEmpty())
            opciones.clave = service::claveNueva();
        return TaServicioCompartido::arrancar(opciones);
    }));
}

void ConexionServicio::sondearRemoto()
{
    const auto url = urlDeDireccion(m_opciones.direccion);
    if (!url) {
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
    peticion.setTransferTimeout(int(m_opciones.esperaSondeo.count()));
    QNetworkReply *r = m_red->get(peticion);
    m_sondeo = r;
    connect(r, &QNetworkReply::finished, this, [this, r, g = m_generacion] {
        r->deleteLater();
        if (g != m_generacion)
            return;
        alSondear(r);
    });
}

void ConexionServicio::alSondear(QNetworkReply *respuesta)
{
    const int estado = respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (estado == 0) {
        qCWarning(lcApp) << "el servicio en" << m_url.toString() << "no responde:" << respuesta->errorString();
        const QString hostPuerto = m_url.authority();
        sinRespuesta(QStringLiteral("No se pudo conectar con el servicio de Tandelo en %1. Comprueba que "
                                    "tandelo-servicio está en marcha en ese equipo y que la dirección es correcta.")
                         .arg(hostPuerto));
        return;
    }
    qCInfo(lcApp) << "el servicio en" << m_url.toString() << "responde";
    crearClientes(nullptr);
}

QCoro::Task<> ConexionServicio::sinRespuesta(QString error)
{
    if (m_opciones.conSesion) {
        const quint64 g = m_generacion;
        QPointer<ConexionServicio> yo(this);
        TaLlavero &llavero = m_opciones.llavero ? *m_opciones.llavero : TaLlavero::sistema();
        const QString item = itemSesion(m_opciones.direccion);
        const TaLlavero::Lectura l = co_await llavero.leer(item);
        if (!yo || g != m_generacion)
            co_return;
        if (l.estado == TaLlavero::Estado::ok && auth::Auth::guardadaConCuenta(l.datos.toStdString())) {
            qCInfo(lcApp) << "el servicio no responde; se entra con la sesión guardada, desde la caché";
            crearClientes(nullptr);
            co_return;
        }
    }
    m_enMarcha = false;
    cambiar(Estado::fallo, std::move(error));
}

QString ConexionServicio::elegirCache()
{
    if (m_opciones.carpetaCache) {
        // Given by the caller (tests, tools): no choice, no supervision.
        const QString cache = *m_opciones.carpetaCache;
        if (!cache.isEmpty() && !QDir().mkpath(cache)) {
            qCWarning(lcApp) << "no se pudo crear la carpeta de la caché" << cache << "; se usa una en memoria";
            return {};
        }
        return cache;
    }
    using namespace TaCacheDisco;
    const QString soporte = soporteDelSistema();
    const QString proyecto = nombreDeServicio(m_opciones.direccion);
    // An older build asked for the clearing in the settings: the state file carries it now.
    QSettings ajustes;
    if (ajustes.contains(QStringLiteral("vaciarCacheAlArrancar"))) {
        if (ajustes.value(QStringLiteral("vaciarCacheAlArrancar")).toBool() && !soporte.isEmpty()) {
            TaCacheDisco::Estado e = leerEstado(soporte, Binario::publicado);
            e.vaciarAlArrancar = true;
            guardarEstado(e, soporte, Binario::publicado);
        }
        ajustes.remove(QStringLiteral("vaciarCacheAlArrancar"));
    }
    const Decision d = preparar(soporte, QStringLiteral("tandelo"), proyecto, m_opciones.build);
    m_decisionCache = d;
    if (d == Decision::disco) {
        TaMedicion::marca("cache_disco");
        return carpeta(soporte, QStringLiteral("tandelo"), proyecto);
    }
    TaMedicion::marca("cache_memoria");
    qCInfo(lcApp).noquote() << QStringLiteral("Tandelo: caché del cliente en memoria este arranque (%1)").arg(palabra(d));
    return {};
}

QCoro::Task<> ConexionServicio::crearClientes(std::shared_ptr<service::ServicioIntegrado> integrado,
                                              std::optional<TaServicioCompartido::EnMarcha> otraCopia)
{
    if (!m_red)
        m_red = std::make_unique<QNetworkAccessManager>();

    const QString cache = elegirCache();
    const std::string carpetaCache = cache.toStdString();
    // The key the service's download URLs carry (kept in memory only, never logged).
    QByteArray clave;
    if (integrado) {
        clave = integrado->servicio().opciones().clave;
        m_plataforma = Plataforma::conIntegrado(EnlaceIntegrado::de(std::move(integrado)), carpetaCache, *m_red);
    } else if (otraCopia) {
        clave = otraCopia->clave;
        m_plataforma = Plataforma::conDireccion(otraCopia->url, carpetaCache, *m_red, otraCopia->clave);
    } else {
        m_plataforma = Plataforma::conDireccion(m_url, carpetaCache, *m_red);
    }
    // The join links this copy gives open this service: a standalone one's address goes in them.
    ajustesFijarServicioDeEnlaces(m_plataforma->integrado() || otraCopia ? QString() : m_url.toString());
    // Stored pictures and videos are recognised by their URL, for their derived copies.
    TaMiniatura::fijarPrefijoDescarga(TaMiniatura::prefijoDescargaDe(m_plataforma->url(), clave));
    // A shown window retries a dropped channel every second or so; a hidden one backs off.
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        db::Database *base = &m_plataforma->database();
        const auto seguir = [base](Qt::ApplicationState e) {
            base->fijarPrimerPlano(e != Qt::ApplicationHidden && e != Qt::ApplicationSuspended);
        };
        seguir(gui->applicationState());
        connect(gui, &QGuiApplication::applicationStateChanged, base, seguir);
    }
    qCInfo(lcApp) << "clientes listos; caché"
                  << (m_plataforma->database().cacheEnDisco() ? cache : QStringLiteral("en memoria"));
    if (m_decisionCache == TaCacheDisco::Decision::disco) {
        m_supervision = std::make_unique<TaCacheDisco::Supervision>();
        m_supervision->empezar(m_plataforma->database(), TaCacheDisco::soporteDelSistema(), QStringLiteral("tandelo"),
                               nombreDeServicio(m_opciones.direccion), m_opciones.build,
                               TaCacheDisco::Binario::publicado, m_opciones.vigilanciaCache);
    }

    if (m_opciones.conSesion) {
        const quint64 g = m_generacion;
        QPointer<ConexionServicio> yo(this);
        TaLlavero &llavero = m_opciones.llavero ? *m_opciones.llavero : TaLlavero::sistema();
        if (&TaCuentasGuardadas::compartida().llavero() != &llavero)
            TaCuentasGuardadas::compartida().fijarLlavero(llavero);
        m_sesion = std::make_unique<TaArranqueSesion>(m_plataforma->auth(), m_plataforma->callable(), &llavero,
                                                      itemSesion(m_opciones.direccion));
        connect(&m_sesion->authModel(), &AuthModel::userCambio, this, &ConexionServicio::recordarSiHayUsuario);
        TaCuentasGuardadas::compartida().cargar();
        co_await m_sesion->restaurar();
        // The session model hears of the restored user on the next turn of the loop: the
        // screens then find it signed in at once.
        if (yo && g == m_generacion)
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (!yo || g != m_generacion)
            co_return;
    }
    m_enMarcha = false;
    cambiar(Estado::listo);
}

void ConexionServicio::cambiar(Estado estado, QString error)
{
    if (estado == m_estado && error == m_error)
        return;
    m_estado = estado;
    m_error = std::move(error);
    emit estadoCambiado(m_estado);
}
