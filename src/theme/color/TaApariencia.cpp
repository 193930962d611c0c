/*
 * Decides whether the application looks dark or light, and keeps its palette and style sheets in
 * step with that. The inputs are the chosen mode, the desktop portal's colour scheme read over
 * D-Bus, and the palette the desktop supplies. A mode change or a new portal answer sets a palette
 * first and then goes through reevaluar(), which refreshes style sheets and emits cambio() when
 * the result flips. m_aplicando is raised around the palette changes made here, so that the event
 * filter does not take them for the desktop's own.
 */
#include "theme/color/TaApariencia.h"

#include "platform/base/Registro.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEvent>
#include <QPointer>
#include <QStyle>
#include <QWidget>

namespace {

const QString kPortalServicio = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalRuta = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalInterfaz = QStringLiteral("org.freedesktop.portal.Settings");
const QString kEspacio = QStringLiteral("org.freedesktop.appearance");
const QString kClave = QStringLiteral("color-scheme");

// The portal wraps the value in one or two variants depending on its version.
QVariant desenvolver(QVariant v)
{
    // Peels until something other than a QDBusVariant is left, so a value with no wrapper passes
    // through unchanged.
    while (v.metaType() == QMetaType::fromType<QDBusVariant>())
        v = qvariant_cast<QDBusVariant>(v).variant();
    return v;
}

void renovarHojasDeEstilo()
{
    // A widget with a style sheet keeps the palette its sheet worked out from the application's
    // when it was polished, and Qt does not work it out again when the application's changes: a
    // list with "background: transparent" kept a light scroll bar, and black text for what it
    // holds, on the dark canvas. Setting the same sheet again works it out from the new palette.
    const QWidgetList todos = QApplication::allWidgets();
    for (QWidget *w : todos) {
        // The copy has to be taken before the sheet is cleared, or there would be nothing to put
        // back.
        const QString hoja = w->styleSheet();
        if (hoja.isEmpty())
            continue;
        w->setStyleSheet(QString());
        w->setStyleSheet(hoja);
    }
}

} // namespace

TaApariencia &TaApariencia::compartida()
{
    // The application owns the object through its parent, and QPointer turns null when it is
    // deleted, so a later call builds a new one instead of returning a dangling reference.
    static QPointer<TaApariencia> instancia;
    if (!instancia)
        instancia = new TaApariencia(qApp);
    return *instancia;
}

TaApariencia::TaApariencia(QObject *parent)
    : QObject(parent)
{
    // Taken before any palette is set here, so that Modo::Sistema has the desktop's own to return
    // to.
    m_paletaSistema = QApplication::palette();
    m_oscuro = esOscura(m_paletaSistema);
    if (qApp)
        qApp->installEventFilter(this);
    leerPortal();
}

// Just the number 1 means dark: 0, 2 or a value that does not convert to a number all give false.
bool TaApariencia::esquemaOscuro(const QVariant &valor)
{
    const QVariant v = desenvolver(valor);
    bool ok = false;
    const uint n = v.toUInt(&ok);
    return ok && n == 1;
}

void TaApariencia::leerPortal()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus m_portalOscuro stays empty and the palette's lightness decides.
    if (!bus.isConnected())
        return;
    // Subscribing before reading leaves no gap in which a change could go unnoticed.
    bus.connect(kPortalServicio, kPortalRuta, kPortalInterfaz, QStringLiteral("SettingChanged"), this,
                SLOT(portalCambio(QString, QString, QDBusVariant)));
    QDBusMessage pedido = QDBusMessage::createMethodCall(kPortalServicio, kPortalRuta, kPortalInterfaz, QStringLiteral("Read"));
    pedido << kEspacio << kClave;
    // Asynchronous: a missing portal must not hold up start-up.
    auto *vigia = new QDBusPendingCallWatcher(bus.asyncCall(pedido, 2000), this);
    // An error or a timeout after 2000 ms leaves m_portalOscuro as it was.
    connect(vigia, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<QVariant> respuesta = *w;
        if (!respuesta.isError())
            fijarPortal(esquemaOscuro(respuesta.value()));
    });
}

void TaApariencia::portalCambio(const QString &espacio, const QString &clave, const QDBusVariant &valor)
{
    // The signal reports changes to other settings too.
    if (espacio == kEspacio && clave == kClave)
        fijarPortal(esquemaOscuro(valor.variant()));
}

void TaApariencia::fijarPortal(std::optional<bool> oscuro)
{
    // Empty differs from false, so a first answer of "not dark" still gets applied. In a fixed
    // mode the answer is just stored, ready for the return to Modo::Sistema.
    if (m_portalOscuro == oscuro)
        return;
    m_portalOscuro = oscuro;
    if (m_modo == Modo::Sistema)
        aplicarSistema();
}

void TaApariencia::aplicarSistema()
{
    m_aplicando = true;
    // A light answer over a dark system palette falls back to the style's standard palette, as the
    // remembered one would contradict the portal.
    if (m_portalOscuro && *m_portalOscuro)
        QApplication::setPalette(paletaOscura());
    else if (m_portalOscuro)
        QApplication::setPalette(esOscura(m_paletaSistema) ? QApplication::style()->standardPalette() : m_paletaSistema);
    else
        QApplication::setPalette(m_paletaSistema);
    m_aplicando = false;
    reevaluar();
}

bool TaApariencia::esOscura(const QPalette &paleta)
{
    // Lightness runs from 0 to 255; the window colour of paletaOscura(), 0x1e in each channel,
    // gives 30 and counts as dark.
    return paleta.color(QPalette::Window).lightness() < 128;
}

void TaApariencia::setModo(Modo modo)
{
    if (modo == m_modo)
        return;
    m_modo = modo;
    m_aplicando = true;
    switch (modo) {
    case Modo::Sistema:
        // aplicarSistema() raises and lowers the flag itself and ends in reevaluar(), hence the
        // early return.
        m_aplicando = false;
        aplicarSistema();
        return;
    case Modo::Claro:
        QApplication::setPalette(QApplication::style()->standardPalette());
        break;
    case Modo::Oscuro:
        QApplication::setPalette(paletaOscura());
        break;
    }
    m_aplicando = false;
    reevaluar();
}

bool TaApariencia::eventFilter(QObject *objeto, QEvent *evento)
{
    // A filter on the application object sees events for other objects as well, hence the
    // comparison with qApp.
    if (objeto == qApp && evento->type() == QEvent::ApplicationPaletteChange && !m_aplicando) {
        // The desktop changed the palette: remember it as the system's and follow it.
        if (m_modo == Modo::Sistema) {
            m_paletaSistema = QApplication::palette();
            reevaluar();
        }
    }
    return QObject::eventFilter(objeto, evento);
}

void TaApariencia::reevaluar()
{
    bool oscuro = false;
    switch (m_modo) {
    // The portal's answer outranks the palette once there is one.
    case Modo::Sistema: oscuro = m_portalOscuro ? *m_portalOscuro : esOscura(QApplication::palette()); break;
    case Modo::Claro: oscuro = false; break;
    case Modo::Oscuro: oscuro = true; break;
    }
    if (oscuro == m_oscuro)
        return;
    // Stored before the signal, so a slot that leads back here finds the new state and does not
    // emit again.
    m_oscuro = oscuro;
    qCDebug(lcTheme) << "apariencia" << (oscuro ? "oscura" : "clara");
    renovarHojasDeEstilo();
    emit cambio(oscuro);
}

QPalette TaApariencia::paletaOscura()
{
    QPalette p;
    const QColor ventana(0x1e, 0x1e, 0x1e), base(0x26, 0x26, 0x26), texto(0xf2, 0xf2, 0xf2);
    p.setColor(QPalette::Window, ventana);
    p.setColor(QPalette::WindowText, texto);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(0x2c, 0x2c, 0x2e));
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, texto);
    p.setColor(QPalette::PlaceholderText, QColor(0x8e, 0x8e, 0x93));
    p.setColor(QPalette::Text, texto);
    p.setColor(QPalette::Button, QColor(0x33, 0x33, 0x36));
    p.setColor(QPalette::ButtonText, texto);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Light, QColor(0x48, 0x48, 0x4a));
    p.setColor(QPalette::Midlight, QColor(0x3a, 0x3a, 0x3c));
    p.setColor(QPalette::Mid, QColor(0x2c, 0x2c, 0x2e));
    p.setColor(QPalette::Dark, QColor(0x12, 0x12, 0x12));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, QColor(0x0a, 0x84, 0xff));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x40, 0x9c, 0xff));
    p.setColor(QPalette::LinkVisited, QColor(0xbf, 0x5a, 0xf2));
    // Must follow the calls above: setColor() without a group writes all groups, and would
    // overwrite these disabled greys.
    for (auto rol : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, rol, QColor(0x6e, 0x6e, 0x73));
    return p;
}
