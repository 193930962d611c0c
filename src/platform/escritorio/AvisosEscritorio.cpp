/*
 * Talks to the desktop's notification server over D-Bus without blocking. conectar() has to run
 * first: its GetCapabilities reply fills m_disponible and m_capacidades, which decide whether
 * mostrar() and cerrar() send anything and what a notice may contain. A watcher on the service
 * name repeats that query when a new owner appears and clears the state when the owner leaves.
 * Both events advance m_vuelta, so a late reply to an earlier query can't overwrite newer state.
 */
#include "platform/escritorio/AvisosEscritorio.h"

#include "platform/base/Registro.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QPointer>
#include <QVariantMap>

Q_DECLARE_METATYPE(ImagenAvisoEscritorio)

// The hint's signature: (iiibiiay) width, height, row stride, alpha, bits per sample, channels, bytes.
QDBusArgument &operator<<(QDBusArgument &a, const ImagenAvisoEscritorio &i)
{
    a.beginStructure();
    // The stride is derived, not stored: an image 16 pixels wide sends 64 bytes per row. This
    // holds only for packed rows, which vacia() checks through the buffer's size.
    a << i.ancho << i.alto << i.ancho * 4 << true << 8 << 4 << i.rgba;
    a.endStructure();
    return a;
}

const QDBusArgument &operator>>(const QDBusArgument &a, ImagenAvisoEscritorio &i)
{
    // These four are read only to step through the structure in order; their values are dropped,
    // so an image with padded rows would not be described correctly by the result.
    int paso = 0, bits = 0, canales = 0;
    bool alfa = false;
    a.beginStructure();
    a >> i.ancho >> i.alto >> paso >> alfa >> bits >> canales >> i.rgba;
    a.endStructure();
    return a;
}

namespace {
const QString kInterfaz = QStringLiteral("org.freedesktop.Notifications");
constexpr int kEsperaMs = 5000;
} // namespace

AvisosEscritorio::AvisosEscritorio(QDBusConnection bus, QString entradaEscritorio, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_entrada(std::move(entradaEscritorio))
{
    // The static runs the registration once per process, however many objects are built. It has to
    // happen before mostrar() puts an image into a QVariant for the bus.
    static const QMetaType registrado = qDBusRegisterMetaType<ImagenAvisoEscritorio>();
    (void)registrado;
}

void AvisosEscritorio::conectar()
{
    // Each query remembers its own number; the reply handler compares it with m_vuelta to tell
    // whether it is still the latest.
    const quint64 vuelta = ++m_vuelta;
    if (!m_bus.isConnected()) {
        m_disponible = false;
        m_capacidades.clear();
        // Queued so that `listo` arrives after conectar() has returned, as it does when a server
        // answers.
        QMetaObject::invokeMethod(this, [this] { emit listo(false); }, Qt::QueuedConnection);
        return;
    }
    // conectar() runs again for each new owner, so the flag keeps it from adding another watcher
    // each time.
    if (!m_vigilando) {
        m_vigilando = true;
        auto *vigia = new QDBusServiceWatcher(kServicio, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(vigia, &QDBusServiceWatcher::serviceOwnerChanged, this,
                [this](const QString &, const QString &, const QString &nuevo) {
                    // An empty new owner means the name has left the bus. Advancing m_vuelta here
                    // also discards a capabilities reply still on its way from the server that
                    // left.
                    if (nuevo.isEmpty()) {
                        ++m_vuelta;
                        m_disponible = false;
                        m_capacidades.clear();
                        emit listo(false);
                    } else {
                        conectar();
                    }
                });
    }
    if (!m_senales) {
        m_senales = m_bus.connect(kServicio, kRuta, kInterfaz, QStringLiteral("ActionInvoked"), this,
                                  SLOT(alAccion(uint, QString)));
        // The flag stands last in the && so that this connect() runs even if the first one failed;
        // m_senales ends up true only when both succeeded.
        m_senales = m_bus.connect(kServicio, kRuta, kInterfaz, QStringLiteral("NotificationClosed"), this,
                                  SLOT(alCerrar(uint, uint))) && m_senales;
    }
    const QDBusMessage pedido =
        QDBusMessage::createMethodCall(kServicio, kRuta, kInterfaz, QStringLiteral("GetCapabilities"));
    auto *vigia = new QDBusPendingCallWatcher(m_bus.asyncCall(pedido, kEsperaMs), this);
    connect(vigia, &QDBusPendingCallWatcher::finished, this, [this, vuelta](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        // Suppose query 1 is pending when the server restarts and query 2 starts: m_vuelta is 2,
        // so reply 1 stops here without touching the state or emitting `listo`.
        if (vuelta != m_vuelta)
            return;
        const QDBusPendingReply<QStringList> r = *w;
        m_disponible = !r.isError();
        m_capacidades = m_disponible ? r.value() : QStringList();
        if (!m_disponible)
            qCDebug(lcPlatform) << "sin servidor de avisos:" << r.error().message();
        emit listo(m_disponible);
    });
}

bool AvisosEscritorio::admiteImagen() const
{
    // One of the three is enough: a server that lists only "icon-static" still gets the picture.
    for (const char *c : {"body-images", "icon-static", "icon-multi"})
        if (m_capacidades.contains(QLatin1String(c)))
            return true;
    return false;
}

bool AvisosEscritorio::admiteMarcado() const
{
    return m_capacidades.contains(QStringLiteral("body-markup"));
}

QString AvisosEscritorio::escaparMarcado(const QString &texto)
{
    return texto.toHtmlEscaped();
}

void AvisosEscritorio::mostrar(const NotificacionEscritorio &n, std::function<void(quint32 id)> hecho)
{
    if (!m_disponible) {
        if (hecho)
            QMetaObject::invokeMethod(this, [hecho] { hecho(0); }, Qt::QueuedConnection);
        return;
    }
    QVariantMap pistas;
    pistas.insert(QStringLiteral("desktop-entry"), m_entrada);
    if (!n.categoria.isEmpty())
        pistas.insert(QStringLiteral("category"), n.categoria);
    if (n.sonido)
        pistas.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    // vacia() also rejects a buffer of the wrong length: a 2 × 2 image needs exactly 16 bytes,
    // otherwise the hint is left out and the notice goes without a picture.
    if (!n.imagen.vacia() && admiteImagen())
        pistas.insert(QStringLiteral("image-data"), QVariant::fromValue(n.imagen));
    QDBusMessage pedido = QDBusMessage::createMethodCall(kServicio, kRuta, kInterfaz, QStringLiteral("Notify"));
    // Notify takes its arguments by position and type: program name, id to replace, icon, summary,
    // body, actions, hints, expiry. The actions are a flat list of key and label pairs, and -1
    // leaves the expiry to the server.
    pedido.setArguments({QStringLiteral("Tandelo"), QVariant::fromValue(quint32(n.reemplaza)), m_entrada, n.resumen,
                         admiteMarcado() ? escaparMarcado(n.cuerpo) : n.cuerpo,
                         QStringList{kAccionAbrir, QStringLiteral("Abrir")}, pistas, -1});
    auto *vigia = new QDBusPendingCallWatcher(m_bus.asyncCall(pedido, kEsperaMs), this);
    connect(vigia, &QDBusPendingCallWatcher::finished, this, [hecho](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<quint32> r = *w;
        if (r.isError())
            qCDebug(lcPlatform) << "el aviso no se mostró:" << r.error().message();
        // An error, including no reply within kEsperaMs, reaches the caller as id 0, the same
        // value as when no server is available.
        if (hecho)
            hecho(r.isError() ? 0 : r.value());
    });
}

void AvisosEscritorio::cerrar(quint32 id)
{
    // 0 is what mostrar() reports for a notice that wasn't shown, so a caller may pass that result
    // on unchecked.
    if (!m_disponible || id == 0)
        return;
    QDBusMessage pedido =
        QDBusMessage::createMethodCall(kServicio, kRuta, kInterfaz, QStringLiteral("CloseNotification"));
    pedido.setArguments({QVariant::fromValue(id)});
    auto *vigia = new QDBusPendingCallWatcher(m_bus.asyncCall(pedido, kEsperaMs), this);
    connect(vigia, &QDBusPendingCallWatcher::finished, vigia, &QObject::deleteLater);
}

// The bus finds this slot and alCerrar() by the text given to SLOT() in conectar(), so a change of
// name or parameter types must be made there too.
void AvisosEscritorio::alAccion(uint id, const QString &clave)
{
    emit accion(id, clave);
}

void AvisosEscritorio::alCerrar(uint id, uint motivo)
{
    emit cerrada(id, motivo);
}
