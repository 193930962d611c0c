#include "theme/TaEstiloApp.h"

#include "theme/TaApariencia.h"

#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>

namespace {
bool g_diferirIconosExtension = false;
}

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
    // Qt's names for them (QMenuBar's and QToolBar's own buttons), and the icon each sets.
    for (QToolButton *boton : raiz->findChildren<QToolButton *>()) {
        if (!boton->icon().isNull())
            continue;
        const QString nombre = boton->objectName();
        if (nombre == QLatin1String("qt_menubar_ext_button")) {
            boton->setIcon(boton->style()->standardIcon(SP_ToolBarHorizontalExtensionButton, nullptr, boton->parentWidget()));
        } else if (nombre == QLatin1String("qt_toolbar_ext_button")) {
            const auto *barra = qobject_cast<const QToolBar *>(boton->parentWidget());
            const bool vertical = barra && barra->orientation() == Qt::Vertical;
            boton->setIcon(boton->style()->standardIcon(
                vertical ? SP_ToolBarVerticalExtensionButton : SP_ToolBarHorizontalExtensionButton, nullptr, boton->parentWidget()));
        }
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
