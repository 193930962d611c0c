#pragma once
// Where a button's menu opens so it lies inside the button's window: under the button,
// left-aligned, or right-aligned to it when left-aligned it would pass the window's trailing edge
// (a button near that edge put its menu past the window, pushed flush against the screen's edge).
// GUI thread only.
#include <QPoint>
#include <QSize>

class QMenu;
class QWidget;

// The global point at which a menu of `tamano` opens under `boton`.
QPoint posicionMenuEnVentana(const QWidget *boton, QSize tamano);
// The same for the menu a tool button opens itself (QToolButton::setMenu): moved as it shows.
void menuEnSuVentana(QMenu *menu, QWidget *boton);
