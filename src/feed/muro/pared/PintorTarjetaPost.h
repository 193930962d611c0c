#pragma once
// Paints a laid-out post card (DisenoTarjetaPost): the row's card shape (surface with a hairline,
// or the selection's solid brand fill), then its strokes in order. Nothing is laid out, formatted
// or decoded here: photos come from `foto` (the memory cache, or a null image: the blurred preview
// or the grouped placeholder shows), avatars from the shared image cache. GUI thread only.
//
// Painting into an image (the wall's kept card pictures) copies what recurs from small kept
// pictures (the theme's TaFormaGuardada) instead of drawing it again: the card's frame as its top and bottom bands and plain
// fills between them, avatars, rings and symbols, rounded fills' corners, gradients, a photo
// scaled to its place, and texts seen on an earlier card (drawn once onto the same solid colour
// they land on, so the copy has the same pixels). Qt's raster engine hands every antialiased fill
// taller than a few dozen pixel rows to its thread pool and waits for it; none of these does.
// Anything that does not fit (a translucent background under a text, a rotated painter, a widget)
// is drawn directly, with the same result.
#include "feed/muro/pared/DisenoTarjetaPost.h"

#include <functional>

class QPainter;

namespace PintorPost {
using FotoDe = std::function<QImage(const QString &url)>;
// The card's surface and frame, with the selection's fill when `seleccionado`.
void pintarFondo(QPainter &p, const DisenoTarjetaPost &d, bool seleccionado, bool encima, const QColor &seleccion);
void pintar(QPainter &p, const DisenoTarjetaPost &d, const FotoDe &foto);
// The wall's kept picture of a card: the card's rectangle (d.tarjeta) at `escala` device pixels a
// point, opaque, its rounded corners over `lienzo`.
QImage imagenTarjeta(const DisenoTarjetaPost &d, qreal escala, bool seleccionado, const QColor &seleccion,
                     const QColor &lienzo, const FotoDe &foto);
// The same drawn without any kept piece (tests compare the two).
QImage imagenTarjetaDirecta(const DisenoTarjetaPost &d, qreal escala, bool seleccionado, const QColor &seleccion,
                            const QColor &lienzo, const FotoDe &foto);
// How many pieces were copied from kept pictures so far (tests check they are used), and
// forgetting every kept picture (appearance changed; benchmarks).
std::size_t piezasCopiadas();
void olvidarPiezas();
} // namespace PintorPost
