#pragma once
// What assistive tools see of the theme's painted controls: a role, a name
// kept by the widget itself (accessibleName), whether the widget is hidden
// from them, named actions (the long-press menu, swipe actions), and the
// painted items inside it as its children. GUI thread only.
#include <QAccessible>
#include <QList>
#include <QPair>
#include <QRect>
#include <QString>

#include <functional>

class QWidget;

// One painted item of a widget as assistive tools see it: its name (label), its value, where it
// is (widget coordinates), its role, whether it is selected, what pressing it does (none:
// it offers no press) and its other named actions.
struct TaElementoAccesible {
    QString nombre;
    QString valor;
    QRect zona;
    QAccessible::Role rol = QAccessible::Button;
    bool seleccionable = false;
    bool seleccionado = false;
    std::function<void()> pulsar;
    // Named actions besides the press (a painted row's menu), in order.
    QList<QPair<QString, std::function<void()>>> acciones;
};

namespace TaAccesible {

// Call in the widget's constructor, before anything asks for its interface.
void fijarRol(QWidget *widget, QAccessible::Role rol);
// Hidden from assistive tools (decoration).
void ocultar(QWidget *widget, bool oculto = true);
// A named action; `hacer` runs when a tool triggers it. Names are replaced
// when added again.
void agregarAccion(QWidget *widget, const QString &nombre, std::function<void()> hacer);
void quitarAcciones(QWidget *widget);

// The painted items of the widget as its accessible children, read afresh each time a tool asks.
void fijarElementos(QWidget *widget, std::function<QList<TaElementoAccesible>()> elementos);

// What a tool would read (for tests).
QAccessible::Role rol(QWidget *widget);
bool oculto(QWidget *widget);
QStringList acciones(QWidget *widget);
bool ejecutar(QWidget *widget, const QString &nombre);

} // namespace TaAccesible
