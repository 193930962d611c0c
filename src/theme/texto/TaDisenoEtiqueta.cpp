/*
 * Measures and paints a symbol and a title as one centred group. pintar takes the group's width
 * from medir and then advances by the same glyph width and gap, so a change to one needs the same
 * change in the other.
 */
#include "theme/texto/TaDisenoEtiqueta.h"

#include "theme/color/TaIconos.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

// The symbol is as tall as the title's capitals and a little more.
QFont fuenteSimbolo(const QFont &fuente)
{
    const QFontMetricsF fm(fuente);
    return TaIconos::fuente(fm.capHeight() * 1.45, true);
}

} // namespace

namespace TaDisenoEtiqueta {

QSizeF medir(const QString &simbolo, const QString &titulo, const QFont &fuente)
{
    const QFontMetricsF ft(fuente);
    const QFontMetricsF fs(fuenteSimbolo(fuente));
    const double ancho = fs.horizontalAdvance(TaIconos::glifo(simbolo)) + kEspacio + ft.horizontalAdvance(titulo);
    return {ancho, qMax(ft.height(), fs.height())};
}

void pintar(QPainter &p, const QRectF &r, const QString &simbolo, const QString &titulo, const QFont &fuente,
            const QColor &color)
{
    const QSizeF t = medir(simbolo, titulo, fuente);
    const QFontMetricsF ft(fuente);
    const QFont fSimbolo = fuenteSimbolo(fuente);
    const QFontMetricsF fs(fSimbolo);
    const QString glifo = TaIconos::glifo(simbolo);
    // In a rectangle from 0 to 100, a group 60 wide starts at x = 20.
    double x = r.center().x() - t.width() / 2;
    // One baseline: the title's, with the symbol's glyph sitting on it.
    const double base = r.center().y() + (ft.ascent() - ft.descent()) / 2;
    p.save();
    p.setPen(color);
    p.setFont(fSimbolo);
    const QRectF caja = fs.tightBoundingRect(glifo);
    // A glyph that reaches below its baseline is raised by that overhang, so its bottom rests on
    // the title's baseline; one that ends above it is not moved.
    p.drawText(QPointF(x, base - (caja.bottom() > 0 ? caja.bottom() : 0)), glifo);
    x += fs.horizontalAdvance(glifo) + kEspacio;
    p.setFont(fuente);
    p.drawText(QPointF(x, base), titulo);
    p.restore();
}

} // namespace TaDisenoEtiqueta
