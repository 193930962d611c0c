#pragma once
// The frame that first shows widgets just built and shown, painted complete: what they posted
// for later (their layouts, and the repaint each widget asks for as it is shown) would run after
// that frame, move what it painted and paint it again in the next one (the task detail's header
// band, its column and its scroll bar were painted four times over 170 ms). GUI thread only.

// Runs now the layouts that wait for the event loop (and those that running them posts: a
// height-for-width that changes asks for another pass) and the repaints queued by showing
// widgets, so they join the next frame.
void asentarAntesDelCuadro();

#include <functional>

class QObject;
class QWidget;
// Runs `tarea` right after the frame the event loop is about to paint (what is posted for the
// windows' repaints goes first), or on the next turn when none is due; never once `contexto` is
// gone. For work the first frame does not show, whose answer would otherwise be handled before it.
void trasElCuadro(QObject *contexto, std::function<void()> tarea);

// Takes a widget out of a shown window for good: hidden and out of the widget tree at once,
// deleted on the next turn. Deleting a hidden child still marks its old place to be painted:
// the view a selection replaced, deleted a turn later, had the new one painted again, whole, a
// frame after its first.
void retirarWidget(QWidget *w);

class QStackedWidget;
// Adds `w` to `pila` behind the page shown. A stack lowers a page added behind, and lowering marks
// the page's place to be painted again, hidden as it is: a widget just made stands at 0, 0, 100 × 30,
// so the shown page's top left was painted again with the same pixels (the profile's avatar for
// each settings pane made ahead, the area's columns made ahead). Given no size first, it marks none.
void apilarDetras(QStackedWidget *pila, QWidget *w);

class QLayout;
// Puts `nuevo` in the place `viejo` has in `disposicion` (or one of its inner layouts), with its
// alignment, shown at once when the window is (a layout shows an added child a turn later, after
// the frame), and retires `viejo` as above: a section kept for another record takes one part new.
void reemplazarWidget(QLayout *disposicion, QWidget *viejo, QWidget *nuevo);

// After widgets kept in a shown window were moved or given other contents (a view reused for
// another record) under a pointer that did not move: the ones no longer under it leave their
// hover look, and the ones now under it take it, as they would at the pointer's next move.
void seguirAlPunteroQuieto(QWidget *raiz);
