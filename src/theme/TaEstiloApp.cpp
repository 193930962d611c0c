#include "theme/TaEstiloApp.h"

#include "theme/TaApariencia.h"

#include <QStyleOption>

TaEstiloApp::TaEstiloApp() : QProxyStyle() {}

QColor TaEstiloApp::ventanaDeAnillos()
{
    // Darkened as Fusion does, a grey of about #7c7c80 for a radio button: three times the
    // contrast of the dark fields it stands on.
    return QColor(0xba, 0xba, 0xc0);
}

void TaEstiloApp::drawPrimitive(PrimitiveElement elemento, const QStyleOption *opcion, QPainter *pintor,
                                const QWidget *widget) const
{
    const bool anillo = elemento == PE_IndicatorRadioButton || elemento == PE_IndicatorCheckBox;
    if (!anillo || !opcion || !TaApariencia::compartida().oscuro()) {
        QProxyStyle::drawPrimitive(elemento, opcion, pintor, widget);
        return;
    }
    // Only the ring reads the window colour; the fill, the mark and the text keep theirs.
    const auto conAnillo = [](QStyleOption &o) {
        for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            o.palette.setColor(g, QPalette::Window, ventanaDeAnillos());
    };
    if (const auto *b = qstyleoption_cast<const QStyleOptionButton *>(opcion)) {
        QStyleOptionButton o(*b);
        conAnillo(o);
        QProxyStyle::drawPrimitive(elemento, &o, pintor, widget);
    } else if (const auto *v = qstyleoption_cast<const QStyleOptionViewItem *>(opcion)) {
        QStyleOptionViewItem o(*v);
        conAnillo(o);
        QProxyStyle::drawPrimitive(elemento, &o, pintor, widget);
    } else {
        QStyleOption o(*opcion);
        conAnillo(o);
        QProxyStyle::drawPrimitive(elemento, &o, pintor, widget);
    }
}
