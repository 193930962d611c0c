/*
 * Converts between degrees, world pixels and tile numbers, and picks the zoom and tiles that fill
 * a box. The rest builds on the projection in pixelMundo; no state is kept.
 */
#include "platform/mapas/TaTeselas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace TaTeselas {

// Input is (latitude, longitude), output (east, south): (0, 0) at zoom 0 gives (128, 128). The
// clamp keeps the logarithm away from the poles, where it has no finite value.
QPointF pixelMundo(QPointF latLon, int zoom)
{
    const double mundo = kLado * std::ldexp(1.0, zoom);
    const double lat = std::clamp(latLon.x(), -kLatitudMaxima, kLatitudMaxima) * std::numbers::pi / 180;
    const double x = (latLon.y() + 180) / 360 * mundo;
    const double y = (1 - std::log(std::tan(lat) + 1 / std::cos(lat)) / std::numbers::pi) / 2 * mundo;
    return {x, y};
}

int zoomPara(double grados, int alto, double latitud)
{
    if (grados <= 0 || alto <= 0)
        return kZoomMaximo;
    // Goes from the closest zoom outwards; each step halves the span in pixels, so the first fit
    // is the most detailed one.
    for (int z = kZoomMaximo; z > 0; --z) {
        const double arriba = pixelMundo({std::min(latitud + grados / 2, kLatitudMaxima), 0}, z).y();
        const double abajo = pixelMundo({std::max(latitud - grados / 2, -kLatitudMaxima), 0}, z).y();
        if (abajo - arriba <= alto)
            return z;
    }
    return 0;
}

QList<Tesela> cubrir(QPointF centro, int zoom, QSize caja)
{
    QList<Tesela> teselas;
    if (caja.isEmpty())
        return teselas;
    const QPointF c = pixelMundo(centro, zoom);
    const double izquierda = c.x() - caja.width() / 2.0;
    const double arriba = c.y() - caja.height() / 2.0;
    const int n = 1 << zoom;
    const int x0 = int(std::floor(izquierda / kLado));
    // The -1 takes the last pixel inside the box, so a box ending exactly on a tile edge does not
    // pull in the next tile.
    const int x1 = int(std::floor((izquierda + caja.width() - 1) / kLado));
    // Rows stop at the poles, whereas columns may run past either side and wrap.
    const int y0 = std::max(0, int(std::floor(arriba / kLado)));
    const int y1 = std::min(n - 1, int(std::floor((arriba + caja.height() - 1) / kLado)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Uses the unwrapped x, so a repeated world lands beside the first one.
            const QPoint origen(int(std::lround(x * double(kLado) - izquierda)), int(std::lround(y * double(kLado) - arriba)));
            // % keeps the sign in C++: with n = 4, x = -1 becomes (-1 + 4) % 4 = 3.
            teselas << Tesela{zoom, ((x % n) + n) % n, y, origen};
        }
    return teselas;
}

QUrl url(const QString &plantilla, const Tesela &t)
{
    QString s = plantilla;
    s.replace(QLatin1String("{z}"), QString::number(t.z));
    s.replace(QLatin1String("{x}"), QString::number(t.x));
    s.replace(QLatin1String("{y}"), QString::number(t.y));
    const QUrl u(s);
    const QString esquema = u.scheme().toLower();
    if (!u.isValid() || u.host().isEmpty() || (esquema != u"https" && esquema != u"http"))
        return {};
    return u;
}

} // namespace TaTeselas
