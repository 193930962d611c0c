/*
 * Decides whether the theme's animations run and supplies their easing curves. Three optional
 * answers are kept apart, from the user, the portal and the configuration files, and reducido()
 * takes the first that is set, in that order. Every later change notes the old result, stores the
 * new answer and calls aplicar(), which acts if the result flipped. The files are read at once, so
 * there is an answer before the portal's reply arrives.
 */
#include "theme/controles/TaMovimiento.h"

#include "platform/base/Registro.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDir>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <cmath>
#include <numbers>

namespace {

const QString kPortalServicio = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalRuta = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalInterfaz = QStringLiteral("org.freedesktop.portal.Settings");
const QString kEspacioGnome = QStringLiteral("org.gnome.desktop.interface");
const QString kClaveGnome = QStringLiteral("enable-animations");

// Natural angular frequency of the spring: 2π / 0.34 is about 18.48 rad/s.
double omega() { return 2 * std::numbers::pi / TaMovimiento::kResorteRespuesta; }

// Frequency of the damped oscillation, about 11.56 rad/s. The damping ratio must stay below 1: at
// 1 this is zero and the formulas below divide by it.
double amortiguada()
{
    const double z = TaMovimiento::kResorteAmortiguacion;
    return omega() * std::sqrt(1 - z * z);
}

double segundosResorte()
{
    // Settled when the envelope of the oscillation is under 0.1 %.
    const double zw = TaMovimiento::kResorteAmortiguacion * omega();
    // Solves amplitude · e^(-zw·t) = 0.001 for t. With zw about 14.41 and an amplitude about 1.598
    // this gives some 0.512 s, hence 512 ms in duracionResorteMs().
    const double amplitud = std::sqrt(1 + std::pow(zw / amortiguada(), 2));
    return std::log(amplitud / 0.001) / zw;
}

// Step response of the spring, with progress 0 to 1 stretched over the settling time. It
// overshoots: at progress 0.53 it returns about 1.02, so whatever it drives must accept values
// above 1.
qreal resorte(qreal progreso)
{
    // The formula only comes within 0.1 % of the target, so the end is pinned to exactly 1.
    if (progreso >= 1)
        return 1;
    if (progreso <= 0)
        return 0;
    const double t = progreso * segundosResorte();
    const double zw = TaMovimiento::kResorteAmortiguacion * omega();
    const double wd = amortiguada();
    return 1 - std::exp(-zw * t) * (std::cos(wd * t) + zw / wd * std::sin(wd * t));
}

// "true"/"false"/"1"/"0"/"yes"/"no" as GTK's key files write them.
std::optional<bool> booleano(const QVariant &v)
{
    // A missing value becomes an empty string and so gives nullopt, which callers treat as "says
    // nothing" and not as false.
    const QString s = v.toString().trimmed().toLower();
    if (s == QLatin1String("true") || s == QLatin1String("1") || s == QLatin1String("yes"))
        return true;
    if (s == QLatin1String("false") || s == QLatin1String("0") || s == QLatin1String("no"))
        return false;
    return std::nullopt;
}

// The portal wraps the value in one or two variants depending on its version.
QVariant desenvolver(QVariant v)
{
    while (v.canConvert<QDBusVariant>() && v.metaType() == QMetaType::fromType<QDBusVariant>())
        v = qvariant_cast<QDBusVariant>(v).variant();
    return v;
}

} // namespace

TaMovimiento &TaMovimiento::compartido()
{
    // The application owns the instance and deletes it. QPointer then turns null, where a plain
    // static pointer would dangle.
    static QPointer<TaMovimiento> instancia;
    if (!instancia)
        instancia = new TaMovimiento(QCoreApplication::instance());
    return *instancia;
}

TaMovimiento::TaMovimiento(QObject *parent)
    : QObject(parent)
{
    QSettings ajustes;
    const QVariant guardado = ajustes.value(QLatin1String(kClave));
    if (guardado.isValid())
        m_eleccion = booleano(guardado);
    m_archivos = escritorioSinAnimaciones(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    leerPortal();
    // aplicar() reacts to flips alone, so a start with motion already reduced has to switch Qt's
    // effects off here.
    if (reducido())
        QApplication::setEffectEnabled(Qt::UI_General, false);
}

bool TaMovimiento::escritorioReduce() const
{
    // Once the portal has answered it outranks the files, even with false: files asking for less
    // motion then no longer count.
    if (m_portal)
        return *m_portal;
    return m_archivos.value_or(false);
}

bool TaMovimiento::reducido() const
{
    return m_eleccion.value_or(escritorioReduce());
}

void TaMovimiento::setEleccion(std::optional<bool> reducir)
{
    // Storage is updated before the early return below, so clearing the choice also removes a
    // stored value that couldn't be read and had left m_eleccion empty.
    QSettings ajustes;
    if (reducir)
        ajustes.setValue(QLatin1String(kClave), *reducir);
    else
        ajustes.remove(QLatin1String(kClave));
    if (reducir == m_eleccion)
        return;
    // Must be read before the assignment. Choosing reduced motion when the desktop already asks
    // for it gives true both times, so no signal goes out.
    const bool antes = reducido();
    m_eleccion = reducir;
    aplicar(antes);
}

void TaMovimiento::fijarEscritorio(std::optional<bool> sinAnimaciones, bool delPortal)
{
    const bool antes = reducido();
    (delPortal ? m_portal : m_archivos) = sinAnimaciones;
    aplicar(antes);
}

void TaMovimiento::aplicar(bool antes)
{
    const bool ahora = reducido();
    if (ahora == antes)
        return;
    // Qt's own widgets (menus, combo boxes, tooltips) follow too.
    QApplication::setEffectEnabled(Qt::UI_General, !ahora);
    qCDebug(lcTheme) << "movimiento reducido" << ahora;
    emit cambio(ahora);
}

void TaMovimiento::leerPortal()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Subscribed before the first read is sent, so a change made in between isn't missed.
    bus.connect(kPortalServicio, kPortalRuta, kPortalInterfaz, QStringLiteral("SettingChanged"), this,
                SLOT(portalCambio(QString, QString, QDBusVariant)));
    QDBusMessage pedido = QDBusMessage::createMethodCall(kPortalServicio, kPortalRuta, kPortalInterfaz,
                                                         QStringLiteral("Read"));
    pedido << kEspacioGnome << kClaveGnome;
    // Asynchronous: a missing portal must not hold up start-up.
    auto *vigia = new QDBusPendingCallWatcher(bus.asyncCall(pedido, 2000), this);
    connect(vigia, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<QVariant> respuesta = *w;
        if (respuesta.isError())
            return; // no portal, or not a GNOME setting: the files decide
        // The setting says that animations are on, the field that they are off, hence the
        // negation. An unreadable value leaves the earlier answer alone.
        if (const auto activas = booleano(desenvolver(respuesta.value())))
            fijarEscritorio(!*activas, true);
    });
}

void TaMovimiento::portalCambio(const QString &espacio, const QString &clave, const QDBusVariant &valor)
{
    // The portal reports changes of other settings through the same signal.
    if (espacio != kEspacioGnome || clave != kClaveGnome)
        return;
    if (const auto activas = booleano(desenvolver(valor.variant())))
        fijarEscritorio(!*activas, true);
}

QEasingCurve TaMovimiento::curvaSalida()
{
    QEasingCurve curva(QEasingCurve::BezierSpline);
    curva.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curva;
}

QEasingCurve TaMovimiento::curvaResorte()
{
    QEasingCurve curva;
    curva.setCustomType(&resorte);
    return curva;
}

int TaMovimiento::duracionResorteMs()
{
    return int(std::lround(segundosResorte() * 1000));
}

std::optional<bool> TaMovimiento::escritorioSinAnimaciones(const QString &carpetaConfig)
{
    if (carpetaConfig.isEmpty())
        return std::nullopt;
    const QDir dir(carpetaConfig);

    // KDE: a duration factor of 0 is "instant" (animations off).
    const QString kde = dir.filePath(QStringLiteral("kdeglobals"));
    if (QFile::exists(kde)) {
        QSettings kdeglobals(kde, QSettings::IniFormat);
        bool ok = false;
        // A missing or non-numeric factor leaves `ok` false and falls through to GTK. Any number
        // decides here: 0.5 means animations are on, and the GTK files aren't consulted.
        const double factor = kdeglobals.value(QStringLiteral("KDE/AnimationDurationFactor")).toDouble(&ok);
        if (ok)
            return factor <= 0;
    }
    // GTK 4, then GTK 3.
    for (const char *ruta : {"gtk-4.0/settings.ini", "gtk-3.0/settings.ini"}) {
        const QString archivo = dir.filePath(QLatin1String(ruta));
        if (!QFile::exists(archivo))
            continue;
        QSettings gtk(archivo, QSettings::IniFormat);
        // A file without a readable value doesn't end the search; the next one is tried.
        if (const auto activas = booleano(gtk.value(QStringLiteral("Settings/gtk-enable-animations"))))
            return !*activas;
    }
    return std::nullopt;
}
