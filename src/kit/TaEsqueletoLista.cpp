/*
 * Paints fixed placeholder rows from the top down, with no animation or state beyond the row
 * count. A negative count becomes 0 and paints nothing.
 */
#include "kit/TaEsqueletoLista.h"

#include "theme/color/TaColor.h"
#include "theme/color/TaPintura.h"

#include <QPainter>

TaEsqueletoLista::TaEsqueletoLista(int filas, QWidget *parent) : QWidget(parent), m_filas(std::max(0, filas))
{
    setObjectName(QStringLiteral("esqueletoLista"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("Cargando chats"));
    setMinimumHeight(0);
}

void TaEsqueletoLista::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(0.55);
    const QColor color = TaColor::relleno().actual();
    const auto barra = [&](double x, double y, double ancho, double alto) {
        // A radius of half the height rounds the ends fully: a bar 10 high gets radius 5.
        p.fillPath(TaPintura::redondeado(QRectF(x, y, ancho, alto), alto / 2), color);
    };
    const double izquierda = 9.12, derecha = width() - 9.12;
    for (int i = 0; i < m_filas; ++i) {
        // Row 1 starts at 1 * 50 + 8 = 58, and its circle ends at 92, leaving 8 below it.
        const double y = i * kAltoFila + 8;
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QRectF(izquierda, y, 34, 34));
        const double x = izquierda + 34 + 10;
        barra(x, y, anchoPrimera(i), 10);
        barra(x, y + 15, anchoSegunda(i), 9);
        barra(derecha - 30, y, 30, 8);
    }
}
