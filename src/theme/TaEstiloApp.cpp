#include "theme/TaEstiloApp.h"

#include "theme/color/TaApariencia.h"
#include "theme/color/TaFormaGuardada.h"
#include "theme/color/TaPinturaCopiada.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>

namespace {
bool g_diferirIconosExtension = false;

// Qt's names for them (QMenuBar's and QToolBar's own buttons); false for any other button.
bool esDeExtension(const QToolButton *boton)
{
    const QString nombre = boton->objectName();
    return nombre == QLatin1String("qt_menubar_ext_button") || nombre == QLatin1String("qt_toolbar_ext_button");
}

// The icon Qt sets on each.
void ponerIcono(QToolButton *boton)
{
    if (!boton->icon().isNull())
        return;
    if (boton->objectName() == QLatin1String("qt_menubar_ext_button")) {
        boton->setIcon(boton->style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr,
                                                    boton->parentWidget()));
    } else {
        const auto *barra = qobject_cast<const QToolBar *>(boton->parentWidget());
        const bool vertical = barra && barra->orientation() == Qt::Vertical;
        boton->setIcon(boton->style()->standardIcon(
            vertical ? QStyle::SP_ToolBarVerticalExtensionButton : QStyle::SP_ToolBarHorizontalExtensionButton, nullptr,
            boton->parentWidget()));
    }
}

// Gives a hidden extension button its icon when it is shown, then goes. A child of the button.
class IconoAlMostrar : public QObject {
public:
    static constexpr const char *kNombre = "taIconoAlMostrar";

    explicit IconoAlMostrar(QToolButton *boton) : QObject(boton)
    {
        setObjectName(QLatin1String(kNombre));
        boton->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::Show && objeto == parent()) {
            objeto->removeEventFilter(this);
            ponerIcono(static_cast<QToolButton *>(objeto));
            deleteLater();
        }
        return false;
    }
};
} // namespace

TaEstiloApp::TaEstiloApp() : QProxyStyle() {}

QIcon TaEstiloApp::standardIcon(StandardPixmap icono, const QStyleOption *opcion, const QWidget *widget) const
{
    if (g_diferirIconosExtension
        && (icono == SP_ToolBarHorizontalExtensionButton || icono == SP_ToolBarVerticalExtensionButton))
        return QIcon();
    return QProxyStyle::standardIcon(icono, opcion, widget);
}

void TaEstiloApp::diferirIconosDeExtension(bool diferir)
{
    g_diferirIconosExtension = diferir;
}

void TaEstiloApp::darIconosDeExtension(QWidget *raiz)
{
    for (QToolButton *boton : raiz->findChildren<QToolButton *>()) {
        if (!esDeExtension(boton) || !boton->icon().isNull())
            continue;
        if (boton->isVisible())
            ponerIcono(boton);
        else if (!boton->findChild<QObject *>(QLatin1String(IconoAlMostrar::kNombre), Qt::FindDirectChildrenOnly))
            new IconoAlMostrar(boton);
    }
}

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

void TaEstiloApp::drawControl(ControlElement elemento, const QStyleOption *opcion, QPainter *pintor,
                              const QWidget *widget) const
{
    const auto *combo = elemento == CE_ComboBoxLabel ? qstyleoption_cast<const QStyleOptionComboBox *>(opcion) : nullptr;
    if (!combo || combo->editable || combo->currentText.isEmpty()) {
        QProxyStyle::drawControl(elemento, opcion, pintor, widget);
        return;
    }
    // The room the styles give the text: the edit field less their 1-point inset on each side
    // and the icon with its 4-point gap (QCommonStyle's CE_ComboBoxLabel).
    int ancho = subControlRect(CC_ComboBox, combo, SC_ComboBoxEditField, widget).width() - 2;
    if (!combo->currentIcon.isNull())
        ancho -= combo->iconSize.width() + 4;
    const QFontMetrics medidas = pintor ? pintor->fontMetrics() : combo->fontMetrics;
    if (medidas.horizontalAdvance(combo->currentText) <= ancho) {
        QProxyStyle::drawControl(elemento, opcion, pintor, widget);
        return;
    }
    QStyleOptionComboBox o(*combo);
    o.currentText = medidas.elidedText(combo->currentText, Qt::ElideRight, std::max(ancho, 0));
    QProxyStyle::drawControl(elemento, &o, pintor, widget);
}

void TaEstiloApp::drawComplexControl(ComplexControl control, const QStyleOptionComplex *opcion, QPainter *pintor,
                                     const QWidget *widget) const
{
    const auto *barra = control == CC_ScrollBar ? qstyleoption_cast<const QStyleOptionSlider *>(opcion) : nullptr;
    // A transient bar fades in and out on timers of its own: painted as it comes. Only a bar at
    // either end is kept, where a list is shown again (a conversation at its end, a list at its top):
    // a list scrolled paints its bar in a new state at every step, which would only be kept to go.
    const bool enUnExtremo =
        barra && (barra->sliderPosition == barra->minimum || barra->sliderPosition == barra->maximum);
    if (!enUnExtremo || !pintor || styleHint(SH_ScrollBar_Transient, opcion, widget)) {
        QProxyStyle::drawComplexControl(control, opcion, pintor, widget);
        return;
    }
    // Everything of the option the style reads, and the style that paints it.
    TaFormaGuardada::Clave clave;
    clave << baseStyle() << barra->rect << int(barra->state) << int(barra->direction) << barra->palette.cacheKey()
          << int(barra->palette.currentColorGroup()) << int(barra->subControls) << int(barra->activeSubControls)
          << int(barra->orientation) << barra->minimum << barra->maximum << barra->sliderPosition << barra->sliderValue
          << barra->singleStep << barra->pageStep << barra->upsideDown;
    TaPinturaCopiada::pintar(
        *pintor, barra->rect, "CC_ScrollBar", clave.bytes(),
        [&] { QProxyStyle::drawComplexControl(control, opcion, pintor, widget); }, TaPinturaCopiada::Sitio::mismo);
}
