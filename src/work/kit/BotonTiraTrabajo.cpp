/*
 * Reduces the button's look to a byte key and gives it to TaPinturaCopiada together with the real
 * QToolButton painting as a callback.
 */
#include "work/kit/BotonTiraTrabajo.h"

#include "theme/color/TaFormaGuardada.h"
#include "theme/color/TaPinturaCopiada.h"

#include <QStyleOptionToolButton>

void BotonTiraTrabajo::paintEvent(QPaintEvent *e)
{
    QStyleOptionToolButton o;
    initStyleOption(&o);
    TaFormaGuardada::Clave clave;
    // Whatever can alter the painted result has to go into the key: an input left out would let
    // two different looks share one key. Pointer, press and focus changes arrive through o.state.
    clave << styleSheet() << o.text << o.icon.cacheKey() << int(o.state) << int(o.features) << int(o.toolButtonStyle)
          << int(o.arrowType) << int(o.subControls) << int(o.activeSubControls) << o.iconSize << size() << font().key()
          << int(layoutDirection()) << logicalDpiY();
    for (const QPalette::ColorRole rol : {QPalette::ButtonText, QPalette::Button, QPalette::WindowText, QPalette::Window,
                                          QPalette::Text, QPalette::Base, QPalette::Highlight, QPalette::HighlightedText})
        clave << o.palette.color(rol);
    // At the device pixel it was painted at: the style's antialiased corners are kept as drawn there.
    TaPinturaCopiada::pintar(*this, e, clave.bytes(), [this, e] { QToolButton::paintEvent(e); }, TaPinturaCopiada::Sitio::mismo);
}
