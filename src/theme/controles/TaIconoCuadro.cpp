/*
 * Draws a symbol on a rounded square through one static painting routine. The widget's paintEvent
 * calls it with its own fields, so painting code that passes the same values gets the same
 * picture. The side is set at construction and fixes the widget's size, while a new colour needs
 * no more than a repaint.
 */
#include "theme/controles/TaIconoCuadro.h"

#include "theme/controles/TaAccesible.h"
#include "theme/color/TaMemoriaColor.h"
#include "theme/color/TaPintura.h"

#include <QPainter>

TaIconoCuadro::TaIconoCuadro(const QString &sistema, const TaColor &color, double lado, TaIconoCuadroTono tono,
                             QWidget *parent)
    : QWidget(parent)
    , m_sistema(sistema)
    , m_color(color)
    , m_lado(lado)
    , m_tono(tono)
{
    setFixedSize(sizeHint());
    TaAccesible::fijarRol(this, QAccessible::Graphic);
    TaAccesible::ocultar(this);
    taSeguirTema(this);
}

QSize TaIconoCuadro::sizeHint() const
{
    // Rounded up so that a fractional side isn't cut off: 28.5 gives a 29 px widget.
    const int l = int(std::ceil(m_lado));
    return {l, l};
}

void TaIconoCuadro::pintar(QPainter &p, const QRectF &r, const QString &sistema, const TaColor &color,
                           TaIconoCuadroTono tono)
{
    // The shorter side decides: a 40 × 24 rectangle gives a 24 px square with radius 5.4 and
    // symbol size 12.
    const double lado = qMin(r.width(), r.height());
    const QRectF cuadro(r.topLeft(), QSizeF(lado, lado));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QPainterPath forma = TaPintura::redondeado(cuadro, lado * 0.225);
    if (tono == TaIconoCuadroTono::solido)
        p.fillPath(forma, TaPintura::gradiente(taProfundizaParaBlanco(color, 4.5).actual(), cuadro));
    else
        p.fillPath(forma, TaColor::tinte(color).actual());
    const QColor ink = tono == TaIconoCuadroTono::solido ? QColor(Qt::white) : TaColor::textoBadge(color).actual();
    TaPintura::simbolo(p, cuadro, sistema, lado * 0.5, ink);
    p.restore();
}

void TaIconoCuadro::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    pintar(p, QRectF(0, 0, m_lado, m_lado), m_sistema, m_color, m_tono);
}

void TaIconoCuadro::setColor(const TaColor &color)
{
    m_color = color;
    update();
}
