#pragma once
// The arithmetic of square map tiles (256 px, Web Mercator, x east and y south from the top-left
// corner of the world, as OpenStreetMap and every slippy-map server number them). Pure functions;
// any thread.
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QUrl>

namespace TaTeselas {

inline constexpr int kLado = 256;
inline constexpr int kZoomMaximo = 19;
// Mercator stops here: the world is square.
inline constexpr double kLatitudMaxima = 85.05112878;

struct Tesela {
    int z = 0, x = 0, y = 0; // x already wrapped into 0…2^z−1
    QPoint origen;           // its top-left corner in the box, pixels
    friend bool operator==(const Tesela &, const Tesela &) = default;
};

// (latitude, longitude) as pixels of the whole world at `zoom`.
QPointF pixelMundo(QPointF latLon, int zoom);
// The zoom at which `alto` pixels show at least `grados` degrees of latitude around `latitud`.
int zoomPara(double grados, int alto, double latitud);
// The tiles that cover a box of `caja` pixels centred on `centro`; none for an empty box.
QList<Tesela> cubrir(QPointF centro, int zoom, QSize caja);
// `plantilla` with {z}, {x} and {y} replaced; an invalid URL when the result is not a web address.
QUrl url(const QString &plantilla, const Tesela &t);

} // namespace TaTeselas
