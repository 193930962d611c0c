#pragma once
// Tall fills painted in bands. Qt's raster engine hands a fill of 96 spans or more (a rectangle's
// rows, a tiled picture's, a translucent colour's, a gradient's across) to its own GUI thread pool
// in pieces of 64 rows and waits for every piece. On an idle machine that is a little quicker; on
// a busy one the painting thread waits for each woken thread to get a core. The chat background
// (700 rows of a tiled picture over a colour, at every frame of the conversation) took 0.42–0.52 ms
// a paint (median; up to 7.6 ms) at load 20, and 0.12–0.17 ms (up to 1.5–4.2 ms) painted here:
// the painter is clipped to one band of kFilasFranja device rows at a time, so no such fill reaches
// the pool, and the pixels are those of painting once, since every band's edges fall on whole
// device rows. A shape with antialiased edges gives up to three spans a row, and can still reach
// the pool in a band. GUI thread only.
#include <QList>
#include <QPainter>
#include <QRectF>

#include <utility>

inline constexpr int kFilasFranja = 64;

// The bands of `area` (the painter's coordinates), top to bottom: one band, `area` itself, when
// painting once is as good (the area is under kFilasFranja device rows tall, or the painter is no
// raster engine, or its transform is not a plain translation by whole device pixels at a whole
// scale).
QList<QRectF> taFranjas(const QPainter &p, const QRectF &area);

// Calls `pintar` once for each band of `area`, with the painter clipped to it (its state
// restored after each), or once, unclipped, when there is one band. `area` holds whatever
// `pintar` draws: rows above or below it may be left out.
template <class F>
void taPintarEnFranjas(QPainter &p, const QRectF &area, F &&pintar)
{
    const QList<QRectF> franjas = taFranjas(p, area);
    if (franjas.size() == 1) {
        std::forward<F>(pintar)();
        return;
    }
    for (const QRectF &franja : franjas) {
        p.save();
        p.setClipRect(franja, Qt::IntersectClip);
        pintar();
        p.restore();
    }
}
