/*
 * Measures and places a main item with an optional footer under it. The layout turns its items
 * into a size function and a footer size, and TaBurbujaMedida does the arithmetic on them for the
 * size hint, the height for a width and the final geometry, so those three follow the same rules.
 */
#include "chat/TaBurbujaLayout.h"

#include <cmath>

QSizeF TaBurbujaMedida::tamano(std::optional<double> ancho,
                               const std::function<QSizeF(std::optional<double>)> &principal,
                               const std::optional<QSizeF> &pie, double espacio)
{
    if (!principal)
        return {0, 0};
    const QSizeF s1 = principal(ancho);
    if (!pie)
        return s1;
    // The wider part sets the width and the heights add up: a 120 by 40 main part with a 50 by 12
    // footer and a spacing of 4 gives 120 by 56.
    return {std::max(s1.width(), pie->width()), s1.height() + espacio + pie->height()};
}

std::pair<QRectF, QRectF> TaBurbujaMedida::colocar(const QRectF &caja,
                                                   const std::function<QSizeF(std::optional<double>)> &principal,
                                                   const std::optional<QSizeF> &pie)
{
    if (!principal)
        return {};
    // The main part gets the whole width, at the height it asks for that width.
    const double h1 = principal(caja.width()).height();
    const QRectF primero(caja.topLeft(), QSizeF(caja.width(), h1));
    if (!pie)
        return {primero, QRectF()};
    // Placed from the box's bottom right corner, not from the main part: in a 200 by 100 box at
    // the origin, a 50 by 12 footer starts at (150, 88). Any spare height therefore becomes gap
    // between the two.
    const QRectF segundo(caja.right() - pie->width(), caja.bottom() - pie->height(), pie->width(), pie->height());
    return {primero, segundo};
}

TaBurbujaLayout::TaBurbujaLayout(double espacio, QWidget *parent) : QLayout(parent), m_espacio(espacio)
{
    setContentsMargins(0, 0, 0, 0);
}

TaBurbujaLayout::~TaBurbujaLayout()
{
    // The layout owns its items; takeAt returns null once the list is empty, which ends the loop.
    while (QLayoutItem *i = takeAt(0))
        delete i;
}

void TaBurbujaLayout::addItem(QLayoutItem *item) { m_items.append(item); }

QLayoutItem *TaBurbujaLayout::itemAt(int i) const { return i >= 0 && i < m_items.size() ? m_items.at(i) : nullptr; }

QLayoutItem *TaBurbujaLayout::takeAt(int i) { return i >= 0 && i < m_items.size() ? m_items.takeAt(i) : nullptr; }

std::function<QSizeF(std::optional<double>)> TaBurbujaLayout::principal() const
{
    if (m_items.isEmpty())
        return {};
    QLayoutItem *item = m_items.first();
    // Captures the raw item pointer, so the function must be used before that item is taken out or
    // deleted.
    return [item](std::optional<double> ancho) -> QSizeF {
        const QSize ideal = item->sizeHint();
        if (!ancho)
            return ideal;
        // Rounded down so the item is never measured wider than offered: 100.7 asks for the height
        // at 100. The width reported is capped at the ideal one.
        const int w = int(std::floor(*ancho));
        return QSizeF(std::min(w, ideal.width()), item->hasHeightForWidth() ? item->heightForWidth(w) : ideal.height());
    };
}

std::optional<QSizeF> TaBurbujaLayout::pie() const
{
    if (m_items.size() < 2)
        return std::nullopt;
    return QSizeF(m_items.at(1)->sizeHint());
}

QSize TaBurbujaLayout::sizeHint() const
{
    return TaBurbujaMedida::tamano(std::nullopt, principal(), pie(), m_espacio).toSize();
}

QSize TaBurbujaLayout::minimumSize() const
{
    // Only the footer and the spacing set the minimum; the main part adds nothing to it.
    const std::optional<QSizeF> p = pie();
    return p ? QSize(int(std::ceil(p->width())), int(std::ceil(p->height() + m_espacio))) : QSize(0, 0);
}

int TaBurbujaLayout::heightForWidth(int ancho) const
{
    // Rounded up so a fraction is not cut off: 40 + 2.5 + 12 = 54.5 gives 55.
    return int(std::ceil(TaBurbujaMedida::tamano(double(ancho), principal(), pie(), m_espacio).height()));
}

void TaBurbujaLayout::setGeometry(const QRect &r)
{
    QLayout::setGeometry(r);
    // In QRectF the right edge is x plus width, which colocar relies on; an integer QRect reports
    // one less.
    const auto [primero, segundo] = TaBurbujaMedida::colocar(QRectF(r), principal(), pie());
    if (!m_items.isEmpty())
        m_items.at(0)->setGeometry(primero.toRect());
    if (m_items.size() >= 2)
        m_items.at(1)->setGeometry(segundo.toRect());
}
