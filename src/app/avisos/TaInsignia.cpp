/*
 * Turns an optional count into one displayed number and publishes it in the launcher's D-Bus
 * signal and the window title. ponerDe drops calls from other windows and repeated numbers, then
 * hands over to poner, which records the number, signals if a launcher was found at construction,
 * and rebuilds the title from its remembered base.
 */
#include "app/avisos/TaInsignia.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace {

int aMostrar(std::optional<int> numero)
{
    // 3 stays 3; none, 0 and -2 all become 0, which means cleared.
    return numero.value_or(0) >= 1 ? *numero : 0;
}

} // namespace

TaInsignia::TaInsignia(QWidget *ventana)
    : m_ventana(ventana), m_lanzador(hayLanzador())
{
}

TaInsignia &TaInsignia::compartida()
{
    static TaInsignia instancia;
    return instancia;
}

bool TaInsignia::hayLanzador()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    for (const char *nombre : {"com.canonical.Unity", "org.kde.plasmashell", "org.gnome.Shell", "net.launchpad.plank"}) {
        if (bus.interface()->isServiceRegistered(QString::fromLatin1(nombre)))
            return true;
    }
    return false;
}

QString TaInsignia::tituloCon(const QString &base, std::optional<int> numero)
{
    const int n = aMostrar(numero);
    return n >= 1 ? QStringLiteral("%1 (%2)").arg(base).arg(n) : base;
}

QVariantMap TaInsignia::propiedades(std::optional<int> numero)
{
    const int n = aMostrar(numero);
    // qint64 because the launcher interface takes count as a 64-bit integer.
    return {{QStringLiteral("count"), qint64(n)}, {QStringLiteral("count-visible"), n >= 1}};
}

void TaInsignia::ponerDe(const QWidget *ventana, std::optional<int> numero)
{
    // An empty m_puesto differs from every number, so a first 0 still goes through; after that,
    // none or 0 again is dropped.
    if (!ventana || ventana != m_ventana || m_puesto == aMostrar(numero))
        return;
    poner(numero);
}

void TaInsignia::poner(std::optional<int> numero)
{
    m_puesto = aMostrar(numero);
    if (m_lanzador) {
        QDBusMessage m = QDBusMessage::createSignal(QStringLiteral("/com/tandelo/insignia"),
                                                    QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                    QStringLiteral("Update"));
        m_enviado = propiedades(numero);
        m << QString::fromLatin1(kAplicacion) << m_enviado;
        QDBusConnection::sessionBus().send(m);
    }
    // The title carries it too: a desktop may run without showing launcher badges (GNOME
    // without a dock extension), and a window list shows the title anyway.
    if (!m_ventana)
        return;
    // Taken once, before a number is added; reading it each time would turn "Tandelo (3)" into
    // "Tandelo (3) (4)".
    if (m_tituloBase.isEmpty())
        m_tituloBase = m_ventana->windowTitle();
    m_ventana->setWindowTitle(tituloCon(m_tituloBase, numero));
}
