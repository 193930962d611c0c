/*
 * Measures and paints through TaDisenoEtiqueta with the same symbol, title and font, so the size
 * asked for matches what is drawn; setters and font changes ask for a new layout only where the
 * size may change.
 */
#include "theme/controles/TaEtiqueta.h"

#include "theme/controles/TaAccesible.h"
#include "theme/texto/TaDisenoEtiqueta.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

TaEtiqueta::TaEtiqueta(const QString &simbolo, const QString &titulo, QWidget *parent)
    : QWidget(parent)
    , m_simbolo(simbolo)
    , m_titulo(titulo)
{
    // The role first: naming the widget may already create its accessible interface.
    TaAccesible::fijarRol(this, QAccessible::StaticText);
    setAccessibleName(titulo);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    taSeguirTema(this);
}

void TaEtiqueta::setSimbolo(const QString &simbolo)
{
    if (simbolo == m_simbolo)
        return;
    m_simbolo = simbolo;
    updateGeometry();
    update();
}

void TaEtiqueta::setTitulo(const QString &titulo)
{
    if (titulo == m_titulo)
        return;
    m_titulo = titulo;
    setAccessibleName(titulo);
    updateGeometry();
    update();
}

void TaEtiqueta::setColor(const TaColor &color)
{
    // A colour does not affect the size, so a repaint is enough.
    m_color = color;
    update();
}

QSize TaEtiqueta::sizeHint() const
{
    const QSizeF s = TaDisenoEtiqueta::medir(m_simbolo, m_titulo, font());
    // Rounded up: a width of 40.2 asks for 41, so the end of the title is not cut.
    return {int(std::ceil(s.width())), int(std::ceil(s.height()))};
}

void TaEtiqueta::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    TaDisenoEtiqueta::pintar(p, QRectF(rect()), m_simbolo, m_titulo, font(), m_color.actual());
}

void TaEtiqueta::changeEvent(QEvent *evento)
{
    // sizeHint depends on the font, so the layout must ask again.
    if (evento->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(evento);
}
