#pragma once
// What assistive tools see of the theme's painted controls: a role, a name
// kept by the widget itself (accessibleName), whether the widget is hidden
// from them, and named actions (the long-press menu, swipe actions). GUI thread only.
#include <QAccessible>
#include <QString>

#include <functional>

class QWidget;

namespace TaAccesible {

// Call in the widget's constructor, before anything asks for its interface.
void fijarRol(QWidget *widget, QAccessible::Role rol);
// Hidden from assistive tools (decoration).
void ocultar(QWidget *widget, bool oculto = true);
// A named action; `hacer` runs when a tool triggers it. Names are replaced
// when added again.
void agregarAccion(QWidget *widget, const QString &nombre, std::function<void()> hacer);
void quitarAcciones(QWidget *widget);

// What a tool would read (for tests).
QAccessible::Role rol(QWidget *widget);
bool oculto(QWidget *widget);
QStringList acciones(QWidget *widget);
bool ejecutar(QWidget *widget, const QString &nombre);

} // namespace TaAccesible
