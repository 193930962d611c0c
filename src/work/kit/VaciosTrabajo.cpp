/*
 * Both widgets draw from the texts, symbol and colour they keep: a setter stores the new values
 * and calls update(), and the next paintEvent reads them. Colours are resolved with actual() while
 * painting, so no resolved colour is kept between paints. The tile's drawing is a static function,
 * so other painters can draw the same tile without a widget.
 */
#include "work/kit/VaciosTrabajo.h"

#include "theme/texto/TaEstilo.h"
#include "theme/color/TaMemoriaColor.h"
#include "theme/color/TaPintura.h"

#include <QPainter>

NoDisponibleTrabajo::NoDisponibleTrabajo(const QString &titulo, const QString &simbolo, const QString &descripcion,
                                         QWidget *parent)
    : QWidget(parent), m_titulo(titulo), m_simbolo(simbolo), m_descripcion(descripcion)
{
    setAccessibleName(titulo);
    setAccessibleDescription(descripcion);
    setMinimumSize(160, 120);
}

void NoDisponibleTrabajo::fijar(const QString &titulo, const QString &simbolo, const QString &descripcion)
{
    if (titulo == m_titulo && simbolo == m_simbolo && descripcion == m_descripcion)
        return;
    m_titulo = titulo;
    m_simbolo = simbolo;
    m_descripcion = descripcion;
    setAccessibleName(titulo);
    setAccessibleDescription(descripcion);
    update();
}

void NoDisponibleTrabajo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), TaColor::lienzo().actual());
    const QColor gris = TaColor::etiqueta2().actual();
    // Symbol, title and description are placed from the middle of the height. At 200 high the
    // middle is 100: symbol 30 to 78, title 86 to 112, description 116 to 176.
    const double centroY = height() / 2.0;
    TaPintura::simbolo(p, QRectF(0, centroY - 70, width(), 48), m_simbolo, 40, gris);
    // Set before the title is elided, because p.fontMetrics() measures with the painter's current
    // font.
    taEstilo(p, TaEstilo::titulo2);
    const QRectF caja(16, centroY - 14, width() - 32, 26);
    p.drawText(caja, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(m_titulo, Qt::ElideRight, int(caja.width())));
    if (!m_descripcion.isEmpty()) {
        taEstilo(p, TaEstilo::cuerpo, TaColor::etiqueta2());
        p.drawText(QRectF(24, centroY + 16, width() - 48, 60), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                   m_descripcion);
    }
}

IconoTrabajo::IconoTrabajo(const QString &sistema, const TaColor &color, double lado, QWidget *parent)
    : QWidget(parent), m_sistema(sistema), m_color(color), m_lado(lado)
{
    // Reads m_lado, already set by the initialiser list; no setter changes it later, so the size
    // is fixed once.
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TranslucentBackground);
}

QSize IconoTrabajo::sizeHint() const
{
    // Rounded up so that a fractional side is not cut: 28.5 gives 29.
    return QSize(int(std::ceil(m_lado)), int(std::ceil(m_lado)));
}

void IconoTrabajo::pintar(QPainter &p, const QPointF &origen, const QString &sistema, const TaColor &color, double lado)
{
    const QRectF r(origen, QSizeF(lado, lado));
    // The caller's painter gets its state back afterwards. A side of 40 gives a corner radius of 9
    // and a symbol of 22.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(TaPintura::redondeado(r, lado * 0.225), taProfundizaParaBlanco(color, 3).actual());
    TaPintura::simbolo(p, r, sistema, lado * 0.55, Qt::white);
    p.restore();
}

void IconoTrabajo::setColor(const TaColor &color)
{
    m_color = color;
    update();
}

void IconoTrabajo::setSimbolo(const QString &sistema, const TaColor &color)
{
    if (sistema == m_sistema && color == m_color)
        return;
    m_sistema = sistema;
    m_color = color;
    update();
}

void IconoTrabajo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    pintar(p, QPointF(0, 0), m_sistema, m_color, m_lado);
}
