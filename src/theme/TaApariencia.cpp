/*
 * Decides whether the application is light or dark, and installs the palette that goes with the
 * chosen mode. setModo() and the desktop's palette changes, caught by an event filter on the
 * application, both end in reevaluar(), which compares the result with the stored one and signals
 * a flip. The system palette is kept aside so that returning to Modo::Sistema can restore it.
 */
#include "theme/TaApariencia.h"

#include "platform/base/Registro.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QStyle>

TaApariencia &TaApariencia::compartida()
{
    // The application owns the object; QPointer turns null when it is deleted, so a later call
    // never returns a dangling instance.
    static QPointer<TaApariencia> instancia;
    if (!instancia)
        instancia = new TaApariencia(qApp);
    return *instancia;
}

TaApariencia::TaApariencia(QObject *parent)
    : QObject(parent)
{
    // Taken before setModo() can install a palette of its own.
    m_paletaSistema = QApplication::palette();
    m_oscuro = esOscura(m_paletaSistema);
    if (qApp)
        qApp->installEventFilter(this);
}

bool TaApariencia::esOscura(const QPalette &paleta)
{
    // Lightness runs from 0 to 255: the window of paletaOscura(), 0x1e, gives 30 and is dark,
    // while exactly 128 is light.
    return paleta.color(QPalette::Window).lightness() < 128;
}

void TaApariencia::setModo(Modo modo)
{
    if (modo == m_modo)
        return;
    m_modo = modo;
    // setPalette() itself raises ApplicationPaletteChange; the flag keeps eventFilter() from
    // taking that for a change by the desktop.
    m_aplicando = true;
    switch (modo) {
    case Modo::Sistema:
        QApplication::setPalette(m_paletaSistema);
        break;
    case Modo::Claro:
        QApplication::setPalette(QApplication::style()->standardPalette());
        break;
    case Modo::Oscuro:
        QApplication::setPalette(paletaOscura());
        break;
    }
    m_aplicando = false;
    // Runs once the palette is in place, so slots of cambio() already find the new one.
    reevaluar();
}

bool TaApariencia::eventFilter(QObject *objeto, QEvent *evento)
{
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
    case Modo::Sistema: oscuro = esOscura(QApplication::palette()); break;
    case Modo::Claro: oscuro = false; break;
    case Modo::Oscuro: oscuro = true; break;
    }
    // Going from Claro to Sistema on a light desktop, for example, emits nothing.
    if (oscuro == m_oscuro)
        return;
    // Stored before the signal so that a slot calling oscuro() reads the new value.
    m_oscuro = oscuro;
    qCDebug(lcTheme) << "apariencia" << (oscuro ? "oscura" : "clara");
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
    // Must follow the calls above: setColor() without a group writes all groups, Disabled
    // included, and would undo these greys.
    for (auto rol : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, rol, QColor(0x6e, 0x6e, 0x73));
    return p;
}
