#pragma once
// Glyphs written straight into a picture, pixel for pixel as Qt's raster engine draws them.
//
// Qt blends a glyph onto opaque pixels in linear light when its font engine asks for it (Inter's
// CFF outlines do): some 80 instructions for every partly covered pixel, a third of painting a new
// post card. What it writes into a channel of an opaque pixel depends only on that channel, the
// pen's same channel and the glyph's coverage there. So each glyph's coverage is taken once from Qt
// (the glyph drawn in white on a transparent picture, where Qt blends plainly and writes the
// coverage itself) and kept per glyph and place within a pixel, and a font keeps, per value of a
// pen's channel, what Qt wrote into that channel for each value it found there and each coverage,
// learnt from the glyphs Qt drew: a glyph whose every entry is learnt is written from them, any
// other one is drawn by Qt and teaches its entries. Glyphs are taken in order, so where two overlap
// the later one finds the earlier one's pixels, as in Qt. An entry Qt contradicts leaves the font to
// Qt for good. A translucent pen works alike (Qt lays it over the pixel plainly, then blends by the
// coverage), with entries of its own. Qt places a glyph at its device position cut to 64ths of a
// pixel and draws it at the few places within a pixel its font engine keeps apart, so coverages
// are kept per class of 64ths that draw alike (found once per font) and scale. A widget painted through its window's backing
// store is written in the store's picture, within the region the paint covers (a glyph reaching
// past it is Qt's). Every case this does not cover (another device, a clip, a scale other than 1, 2
// or 4, a translation by a fraction, a colour glyph) is drawn by Qt.
//
// What it keeps is the GUI thread's: on another thread everything is drawn by Qt.
#include <QList>
#include <QPointF>
#include <QtGlobal>

#include <cstddef>

class QGlyphRun;
class QPainter;
class QTextLayout;

namespace TaGlifos {

// What QPainter::drawGlyphRun(origen, run) draws, the same pixels. With `tapadaArriba` > 0 the
// caller draws the same run next, `tapadaArriba` points higher, with an opaque pen (a text over its
// shadow): the pixels where that glyph will cover whole are left as they are, since Qt writes the
// pen over whatever is there. A shift that is no whole number of device pixels leaves nothing.
void dibujar(QPainter &p, QPointF origen, const QGlyphRun &run, double tapadaArriba = 0);
// What capa.draw(&p, origen) draws; a layout of several fonts, or whose formats choose more than the
// font, is drawn by it.
void dibujar(QPainter &p, QPointF origen, const QTextLayout &capa);
// The same with the layout's glyph runs (`capa.glyphRuns()`) already at hand.
void dibujar(QPainter &p, QPointF origen, const QTextLayout &capa, const QList<QGlyphRun> &runs);

// Glyphs written here, glyphs Qt drew, coverages taken from Qt (since the start or `olvidar`).
struct Cuentas {
    qint64 propios = 0;
    qint64 deQt = 0;
    qint64 coberturas = 0;
};
Cuentas cuentas();
// What is kept now: the bytes of the coverages with their fonts (the hash tables' room counted by
// their capacity) and of the channels' tables, and how many different coverages those places share.
struct Memoria {
    std::size_t coberturas = 0;
    std::size_t tablas = 0;
    std::size_t distintas = 0;
};
Memoria memoria();
// Forgets every kept coverage and table.
void olvidar();

} // namespace TaGlifos
