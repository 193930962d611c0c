/*
 * Cuts an area into horizontal strips in device rows and maps each edge back to the painter's
 * coordinates, so neighbouring strips meet exactly on a row.
 */
#include "theme/color/TaFranjas.h"

#include <QPaintEngine>
#include <QTransform>

#include <cmath>

namespace {

bool entero(qreal v)
{
    return std::abs(v - std::round(v)) < 1e-9;
}

} // namespace

QList<QRectF> taFranjas(const QPainter &p, const QRectF &area)
{
    const QPaintEngine *motor = p.paintEngine();
    const QTransform t = p.deviceTransform();
    const qreal escala = t.m22();
    // Only a plain translation at a whole scale maps each band's edges to whole device rows.
    if (!motor || motor->type() != QPaintEngine::Raster || area.isEmpty() || t.type() > QTransform::TxScale
        || t.m11() != escala || escala < 1 || !entero(escala) || !entero(t.dx()) || !entero(t.dy()))
        return {area};
    const qreal dy = t.dy();
    // Rounded outwards, so a row the area only partly covers still belongs to a band.
    const double arriba = std::floor(area.top() * escala + dy);
    const double abajo = std::ceil(area.bottom() * escala + dy);
    if (abajo - arriba <= kFilasFranja)
        return {area};
    QList<QRectF> franjas;
    franjas.reserve(int((abajo - arriba) / kFilasFranja) + 1);
    // At scale 2 and dy 10, an area from y 0 to 100 covers rows 10 to 210: bands of 64, 64, 64 and
    // 8 rows, the first 32 units tall.
    for (double y = arriba; y < abajo; y += kFilasFranja) {
        const double fin = std::min(y + kFilasFranja, abajo);
        franjas.append(QRectF(area.left(), (y - dy) / escala, area.width(), (fin - y) / escala));
    }
    return franjas;
}

