#pragma once
// The label layout of the theme: a symbol and a title on one baseline,
// 4 points apart, read as one element (the symbol is not read). Painting code
// measures and draws it; TaEtiqueta (TaEtiqueta.h) is the widget form. GUI
// thread only.
#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QWidget>

class QPainter;

namespace TaDisenoEtiqueta {

constexpr double kEspacio = 4;

// The size of the symbol and title set in `fuente`.
QSizeF medir(const QString &simbolo, const QString &titulo, const QFont &fuente);
// Draws them centred in `r`, both in `color`.
void pintar(QPainter &p, const QRectF &r, const QString &simbolo, const QString &titulo, const QFont &fuente,
            const QColor &color);

} // namespace TaDisenoEtiqueta
