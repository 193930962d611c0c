#pragma once
// Paints a laid-out post card (DisenoTarjetaPost): the row's card shape (surface with a hairline,
// or the selection's solid brand fill), then its strokes in order. Nothing is laid out, formatted
// or decoded here: photos come from `foto` (the memory cache, or a null image: the blurred preview
// or the grouped placeholder shows), avatars from the shared image cache. GUI thread only.
#include "feed/muro/DisenoTarjetaPost.h"

#include <functional>

class QPainter;

namespace PintorPost {
using FotoDe = std::function<QImage(const QString &url)>;
// The card's surface and frame, with the selection's fill when `seleccionado`.
void pintarFondo(QPainter &p, const DisenoTarjetaPost &d, bool seleccionado, bool encima, const QColor &seleccion);
void pintar(QPainter &p, const DisenoTarjetaPost &d, const FotoDe &foto);
} // namespace PintorPost
