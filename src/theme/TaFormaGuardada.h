#pragma once
// Shapes drawn once and kept as pictures.
//
// The rows of a long list draw the same antialiased card, ring and capsule over and over, and
// filling and stroking curves is most of what a row's first paint costs. `taPintarGuardada`
// draws a shape once into a transparent picture at the painter's pixel ratio, keyed by what the
// drawing depends on, and afterwards copies the picture. The picture keeps the shape's offset
// within its device pixel (to an eighth), so a copy lands where a direct drawing would. A
// painter that rotates or scales unevenly draws directly. The memo is emptied whole past
// kBytesMaximos. GUI thread only.
#include <QRectF>

#include <functional>

class QPainter;

namespace TaFormaGuardada {
inline constexpr qsizetype kBytesMaximos = 16 * 1024 * 1024;
// Pictures drawn so far (each miss of the memo), and forgetting them all.
int dibujadas();
void olvidar();
} // namespace TaFormaGuardada

// Paints what `dibujar` draws in `r` (given the rectangle to draw in, in the picture's own
// coordinates), from the picture kept for (`clave`, the size of `r`, the pixel ratio and offset).
// `clave` must tell apart every drawing that differs in anything but its place: colours, pens,
// radii, texts.
void taPintarGuardada(QPainter &p, const QRectF &r, quint64 clave,
                      const std::function<void(QPainter &, const QRectF &)> &dibujar);
