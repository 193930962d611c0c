#pragma once
// The window canvas behind full-window screens: `TaColor::lienzo`, kept in
// step with the appearance. GUI thread only.
class QWidget;

// How the canvas gets under the widget's own paint.
enum class TaLienzoFondo {
    // Qt fills the Window role (autoFillBackground).
    automatico,
    // The same colour filled over each paint's region just before the widget paints, the widget
    // opaque as with the automatic fill but for its first paint after it is shown
    // (taOpacoTrasMostrarse): a column's screen shown again paints once in that frame.
    pintado,
};

// Paints the canvas behind `widget` (its Window role, filled as `fondo` says).
void taLienzo(QWidget *widget, TaLienzoFondo fondo = TaLienzoFondo::automatico);

// For a widget that paints every pixel it covers (Qt::WA_OpaquePaintEvent, set here): not opaque
// from its hide to the end of its first paint after it is shown again. Qt paints an opaque widget
// dirtied by its show on its own, ahead of the rest of the frame; when the columns around it move
// in the same switch (an area shown), their repaint covers it and paints it, and all it holds, a
// second time in the same frame. Not opaque, it is painted once, with them. Opaque again after,
// scrolls still move its pixels instead of painting them again.
void taOpacoTrasMostrarse(QWidget *widget);
