/*
 * Measures and paints the label's text from a laid-out text instead of QLabel's own layout.
 * heightForWidth and paintEvent both go through dispuesto, which keeps one layout per label, so
 * painting at the width just measured reuses that layout. The two size hints leave the kept layout
 * alone: one asks for a single line, the other reads only the font's height. While text is
 * selected, QLabel does the painting.
 */
#include "company/comun/vistas/EtiquetaDispuestaEmp.h"

#include "theme/texto/TaMemoTextos.h"
#include "theme/texto/TaTextoDispuesto.h"

#include <QPainter>
#include <QStyle>

#include <cmath>

EtiquetaDispuestaEmp::EtiquetaDispuestaEmp(const QString &texto, QWidget *parent) : QLabel(texto, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

std::shared_ptr<const TaTextoDispuesto> EtiquetaDispuestaEmp::dispuesto(int ancho) const
{
    // Margins can exceed the label's width: 8 and 8 in a width of 10 give -6, which is laid out as
    // 1.
    ancho = std::max(1, ancho);
    Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignTrailing)
        horizontal = Qt::AlignRight;   // the app's texts run left to right
    // No setter of QLabel tells this class of a change, so a new text, font or alignment is
    // noticed only by this comparison. Anything else that comes to affect the layout must join it
    // and the assignments below.
    if (m_dispuesto && ancho == m_ancho && horizontal == m_alineacion && text() == m_texto && font() == m_fuente)
        return m_dispuesto;
    m_ancho = ancho;
    m_alineacion = horizontal;
    m_texto = text();
    m_fuente = font();
    if (horizontal & (Qt::AlignRight | Qt::AlignHCenter)) {
        TaTextoDispuesto::Forma forma;
        forma.alineacion = horizontal;
        m_dispuesto = TaTextoDispuesto::disponer(m_texto, m_fuente, ancho, 0, {}, forma);
    } else {
        m_dispuesto = TaMemoTextos::disponer(m_texto, m_fuente, ancho).layout;
    }
    return m_dispuesto;
}

int EtiquetaDispuestaEmp::heightForWidth(int ancho) const
{
    const QMargins m = contentsMargins();
    const int dentro = ancho - m.left() - m.right();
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
    if (hasSelectedText()) {
        QLabel::paintEvent(evento);
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    const QRect r = contentsRect();
    const std::shared_ptr<const TaTextoDispuesto> t = dispuesto(r.width());
    const qreal alto = t->tamano().height();
    qreal y = r.top();
    // In a rectangle 60 high, a text 38 high starts 11 below the top when centred and 22 below
    // when at the bottom.
    if (alignment() & Qt::AlignVCenter)
        y += (r.height() - alto) / 2;
    else if (alignment() & Qt::AlignBottom)
        y += r.height() - alto;
    t->pintar(p, QPointF(r.left(), y));
}
