#pragma once
// The window canvas behind full-window screens: `TaColor::lienzo`, kept in
// step with the appearance. GUI thread only.
class QWidget;

// Paints the canvas behind `widget` (its Window role, filled automatically).
void taLienzo(QWidget *widget);
