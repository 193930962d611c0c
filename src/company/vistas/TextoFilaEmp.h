#pragma once
// One line of a painted company row (a title, a name, a preview) as other members wrote it: at
// most kTopeTextoFilaEmp UTF-16 units of it are laid out, on one line elided with "…", through the
// shared memo of laid-out texts (each word, each emoji shaped once for every row: Qt's own
// elision shapes the whole text, and decodes a colour emoji's picture again for each of its
// glyphs, at every paint). A row never holds more than that many units on one line. GUI thread
// only. Header-only.
#include "model/TaIdentidad.h"
#include "theme/TaMemoTextos.h"
#include "theme/TaTextoDispuesto.h"

#include <QPainter>
#include <QRectF>

#include <memory>

inline constexpr qsizetype kTopeTextoFilaEmp = 400;

// `texto` cut to the bound and laid out on one line `ancho` wide.
inline std::shared_ptr<const TaTextoDispuesto> textoFilaEmp(const QString &texto, const QFont &fuente, qreal ancho)
{
    return TaMemoTextos::disponer(TaIdentidad::acotado(texto, kTopeTextoFilaEmp), fuente, std::max<qreal>(1, ancho), 1).layout;
}

// The width the laid-out line takes (0 for none).
inline qreal anchoTextoFilaEmp(const std::shared_ptr<const TaTextoDispuesto> &t)
{
    return t && !t->lineas().isEmpty() ? t->lineas().front().ancho : 0;
}

// The shown text of the line ("…" included when it was cut).
inline QString mostradoFilaEmp(const std::shared_ptr<const TaTextoDispuesto> &t)
{
    return t ? t->texto() : QString();
}

// Paints the line at the left of `r`, centred in its height, in the painter's pen.
inline void pintarTextoFilaEmp(QPainter &p, const std::shared_ptr<const TaTextoDispuesto> &t, const QRectF &r)
{
    if (!t || t->lineas().isEmpty())
        return;
    const TaTextoDispuesto::Linea &l = t->lineas().front();
    t->pintar(p, QPointF(r.left(), r.center().y() - l.alto / 2 - l.y));
}
