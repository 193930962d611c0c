#pragma once
// One line of a painted company row (a title, a name, a preview) as other members wrote it: at
// most kTopeTextoFilaEmp UTF-16 units of it are laid out, on one line (or a few) elided with "…", through the
// shared memo of laid-out texts (each word, each emoji shaped once for every row: Qt's own
// elision shapes the whole text, and decodes a colour emoji's picture again for each of its
// glyphs, at every paint). A row never holds more than that many units on one line. GUI thread
// only. Header-only.
#include "model/personas/TaIdentidad.h"
#include "theme/texto/TaMemoTextos.h"
#include "theme/texto/TaTextoDispuesto.h"

#include <QPainter>
#include <QRectF>

#include <memory>

inline constexpr qsizetype kTopeTextoFilaEmp = 400;

// `texto` cut to the bound and laid out on at most `lineas` lines `ancho` wide.
inline std::shared_ptr<const TaTextoDispuesto> textoFilaEmp(const QString &texto, const QFont &fuente, qreal ancho, int lineas = 1)
{
    return TaMemoTextos::disponer(TaIdentidad::acotado(texto, kTopeTextoFilaEmp), fuente, std::max<qreal>(1, ancho), lineas).layout;
}

// The width the laid-out lines take, the widest's (0 for none).
inline qreal anchoTextoFilaEmp(const std::shared_ptr<const TaTextoDispuesto> &t)
{
    qreal ancho = 0;
    if (t)
        for (const TaTextoDispuesto::Linea &l : t->lineas())
            ancho = std::max<qreal>(ancho, l.ancho);
    return ancho;
}

// How far the last line's top stands below the first's (0 for one line or none).
inline qreal bajadaTextoFilaEmp(const std::shared_ptr<const TaTextoDispuesto> &t)
{
    return t && t->lineas().size() > 1 ? t->lineas().back().y - t->lineas().front().y : 0;
}

// The shown text of the line ("…" included when it was cut).
inline QString mostradoFilaEmp(const std::shared_ptr<const TaTextoDispuesto> &t)
{
    return t ? t->texto() : QString();
}

// Paints the line at the left of `r`, centred in its height, in the painter's pen; lines of a
// text laid out on more than one go down from the top of `r`.
inline void pintarTextoFilaEmp(QPainter &p, const std::shared_ptr<const TaTextoDispuesto> &t, const QRectF &r)
{
    if (!t || t->lineas().isEmpty())
        return;
    const TaTextoDispuesto::Linea &l = t->lineas().front();
    if (t->lineas().size() > 1)
        t->pintar(p, QPointF(r.left(), r.top() - l.y));
    else
        t->pintar(p, QPointF(r.left(), r.center().y() - l.alto / 2 - l.y));
}
