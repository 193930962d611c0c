#pragma once
// Small painting helpers shared by the theme's controls: fonts at the
// design's point sizes, capsules and rounded rectangles, a colour's standard
// gradient and symbols drawn from the icon font. GUI thread only.
//
// Sizes are the design's points, which are device-independent pixels (as in
// the type scale, TaEstilo).
#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPixmap>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class QWidget;

class QPainter;

namespace TaPintura {

// The interface family (Inter, with colour emoji as fallback) at `puntos`.
QFont fuente(double puntos, QFont::Weight peso = QFont::Normal);
// The same with `espaciado` points of letter spacing (the captions' 0.12, a title's -0.23).
QFont fuente(double puntos, QFont::Weight peso, double espaciado);

// A capsule filling `r` (radius half its shorter side).
QPainterPath capsula(const QRectF &r);
// A rounded rectangle; a radius of 0 gives a plain rectangle.
QPainterPath redondeado(const QRectF &r, double radio);

// The standard gradient of a colour over `r`: a little lighter at the top,
// the colour itself at the bottom, same hue.
QLinearGradient gradiente(const QColor &color, const QRectF &r);

// The side, in pixels, of a symbol set "in the system font at `puntos`".
double ladoSimbolo(double puntos);
// Draws the symbol `simbolo` centred in `r` at the size of `puntos`, in `color`.
void simbolo(QPainter &p, const QRectF &r, const QString &simbolo, double puntos, const QColor &color);

// Draws a short one-line `texto` (a label, an emoji) in `fuente` and the pen's colour, placed in
// `r` by `alineacion`, from a picture made once per text, font, colour and pixel ratio (the last
// 512 kept). Shaping a text costs more than drawing a picture, and measuring or drawing a colour
// emoji makes the font engine decode its PNG each time: views repainted on every change (the mood
// card, the climate bar, their charts) draw their fixed words and emoji this way.
void textoCorto(QPainter &p, const QRectF &r, Qt::Alignment alineacion, const QString &texto, const QFont &fuente);
// The same picture, for a label that shows it (a pixmap at the pixel ratio `dpr`).
QPixmap imagenTextoCorto(const QString &texto, const QFont &fuente, const QColor &color, double dpr);

// A short text's picture held by the view that draws it at every paint, with what it was made
// for: it outlives the shared memo, which is bounded and emptied whenever an area lets go of its
// columns (a colour emoji made again was its PNG decoded again: the mood card's twenty, 30 ms of
// the feed shown again after another area let go).
struct TextoCortoGuardado {
    QString texto;
    QFont fuente;
    QRgb color = 0;
    double dpr = 0;
    QPixmap imagen;
};
// textoCorto, from `guardado` when it was made for this text, font, colour and ratio (else made,
// or taken from the shared memo, and held there).
void textoCorto(QPainter &p, const QRectF &r, Qt::Alignment alineacion, const QString &texto, const QFont &fuente,
                TextoCortoGuardado &guardado);

// `color` with its alpha multiplied by `opacidad`.
QColor conOpacidad(QColor color, double opacidad);

// The painting memos shared by every view let go: the short texts' pictures, the icons, the kept
// shapes (TaFormaGuardada) and the laid-out words (TaTextoDispuesto's pieces). Called when screens
// go or an area lets go of its data; what is on screen draws its own again as it shows.
void olvidarMemos();
int textosCortosGuardados();   // tests

// `w` painted once into a picture of its size at its pixel ratio, then thrown away, as its first
// frame would paint it: what that paint makes and keeps (fonts with their glyphs, the painting
// memos) is ready for the frame. The widgets' kept paints are not kept from it (they are copied
// only over the pixels they were painted on, and the window's are not this picture's). Nothing for
// a widget of no size.
void pintarAparte(QWidget &w);

} // namespace TaPintura
