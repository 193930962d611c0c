/*
 * A plain text label that measures and paints with layouts from TaMemoTextos in place of QLabel's
 * own. heightForWidth and paintEvent both go through dispuesto with the width inside the margins,
 * so the text wraps when drawn exactly as it did when measured. Selected text is the exception and
 * is left to QLabel.
 */
#include "company/vistas/EtiquetaDispuestaEmp.h"

#include "theme/TaMemoTextos.h"
#include "theme/TaTextoDispuesto.h"

#include <QPainter>
#include <QStyle>

#include <cmath>

EtiquetaDispuestaEmp::EtiquetaDispuestaEmp(const QString &texto, QWidget *parent) : QLabel(texto, parent)
{
    // Without this QLabel would guess the format, and text that looks like HTML could be read as
    // markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

std::shared_ptr<const TaTextoDispuesto> EtiquetaDispuestaEmp::dispuesto(int ancho) const
{
    // During layout the margins can use up the whole width; at least 1 is asked for, never zero or
    // less.
    return TaMemoTextos::disponer(text(), font(), std::max(1, ancho)).layout;
}

int EtiquetaDispuestaEmp::heightForWidth(int ancho) const
{
    const QMargins m = contentsMargins();
    const int dentro = ancho - m.left() - m.right();
    // With margins of 10 on each side, a width of 200 wraps the text at 180; a text 33.4 high
    // gives 34 plus the top and bottom margins.
    return int(std::ceil(dispuesto(dentro)->tamano().height())) + m.top() + m.bottom();
}

QSize EtiquetaDispuestaEmp::sizeHint() const
{
    // As wide as its text on one line (the column it is in narrows it), as high as that line.
    const QMargins m = contentsMargins();
    const QSizeF una = TaMemoTextos::disponer(text(), font(), 1e6, 1).tamano;
    return {int(std::ceil(una.width())) + m.left() + m.right(), int(std::ceil(una.height())) + m.top() + m.bottom()};
}

QSize EtiquetaDispuestaEmp::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    return {m.left() + m.right(), int(std::ceil(QFontMetricsF(font()).height())) + m.top() + m.bottom()};
}

void EtiquetaDispuestaEmp::paintEvent(QPaintEvent *evento)
{
    // The shared layout carries no selection, so QLabel draws the text while there is one.
    if (hasSelectedText()) {
        QLabel::paintEvent(evento);
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    const QRect r = contentsRect();
    dispuesto(r.width())->pintar(p, r.topLeft());
}
