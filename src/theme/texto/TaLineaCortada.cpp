/*
 * Measures and elides the text against the current contents width at each call, so no cut text is
 * stored that could go stale.
 */
#include "theme/texto/TaLineaCortada.h"

#include <QPainter>

#include <algorithm>

QSize TaLineaCortada::minimumSizeHint() const
{
    const QSize ideal = QLabel::sizeHint();
    // A text narrower than "Mm…" keeps its own smaller width as the minimum.
    return {std::min(ideal.width(), fontMetrics().horizontalAdvance(QStringLiteral("Mm…"))), ideal.height()};
}

bool TaLineaCortada::cortada() const
{
    // A text exactly as wide as the room counts as whole.
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

QString TaLineaCortada::textoPintado() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void TaLineaCortada::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(foregroundRole()));
    p.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, textoPintado());
}
