/*
 * Turns the points into plot coordinates and uses them for both painting and hit testing.
 * `posiciones` is the one source of those coordinates, recomputed from the current size and values
 * on each call, so the pointer, `zonaDe` and the drawing agree without cached geometry. `pintar`
 * works from back to front: grid, fill, line, reference rules, selection rule, dots, labels and
 * bubble.
 */
#include "theme/color/TaGraficoArea.h"

#include "theme/texto/TaEstilo.h"
#include "theme/color/TaPintura.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

TaGraficoArea::TaGraficoArea(QWidget *parent) : TaGrafico(parent) {}

void TaGraficoArea::setPuntosVisibles(bool visibles)
{
    m_puntosVisibles = visibles;
    update();
}

QList<QPointF> TaGraficoArea::posiciones() const
{
    QList<QPointF> salida;
    const int n = int(puntos().size());
    if (n == 0)
        return salida;
    // The step is the plot width over n, not n - 1: six points on a 300 wide plot sit 25, 75, ...
    // 275 from its left edge. A single point lands in the middle.
    const Ejes e = ejes(QRectF(rect()), true);
    // Half a step of margin at both ends, so the first and last labels fit.
    const double paso = e.trazado.width() / n;
    for (int i = 0; i < n; ++i)
        salida.append(QPointF(e.trazado.left() + paso * (i + 0.5), e.y(puntos()[i].valor)));
    return salida;
}

int TaGraficoArea::indiceEn(const QPointF &pos) const
{
    const Ejes e = ejes(QRectF(rect()), true);
    // Moves the top edge up to y = 0, so the strip above the plot also selects, while the axis
    // labels at the left and below do not.
    if (!e.trazado.adjusted(0, -e.trazado.top(), 0, 0).contains(pos))
        return -1;
    const QList<QPointF> ps = posiciones();
    int mejor = -1;
    double distancia = 0;
    for (int i = 0; i < ps.size(); ++i) {
        const double d = std::abs(ps[i].x() - pos.x());
        // Only the horizontal distance counts, and the strict comparison gives a tie to the
        // earlier point.
        if (mejor < 0 || d < distancia) {
            mejor = i;
            distancia = d;
        }
    }
    return mejor;
}

QRectF TaGraficoArea::zonaDe(int i) const
{
    const QList<QPointF> ps = posiciones();
    if (i < 0 || i >= ps.size())
        return {};
    return QRectF(ps[i] - QPointF(4, 4), QSizeF(8, 8));
}

void TaGraficoArea::pintar(QPainter &p)
{
    const Ejes e = ejes(QRectF(rect()), true);
    const QList<QPointF> ps = posiciones();
    const int sel = indiceSeleccionado();
    const QColor color = colorDe(-1).actual();
    pintarRejilla(p, e);

    QPainterPath linea;
    // Needs at least one point, as `first` and `last` do not accept an empty list.
    linea.moveTo(ps.first());
    for (int i = 1; i < ps.size(); ++i)
        linea.lineTo(ps[i]);
    // The fill closes a copy along the bottom of the plot, so the stroke of `linea` does not
    // outline the sides and base.
    QPainterPath area = linea;
    area.lineTo(ps.last().x(), e.trazado.bottom());
    area.lineTo(ps.first().x(), e.trazado.bottom());
    area.closeSubpath();
    QLinearGradient relleno(QPointF(0, e.trazado.top()), QPointF(0, e.trazado.bottom()));
    relleno.setColorAt(0, TaPintura::conOpacidad(color, 0.32));
    relleno.setColorAt(1, TaPintura::conOpacidad(color, 0.02));
    p.setPen(Qt::NoPen);
    p.setBrush(relleno);
    p.drawPath(area);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(linea);

    pintarReglas(p, e);
    if (sel >= 0) {
        QPen regla(TaColor::etiqueta3().actual(), 1);
        regla.setDashPattern({3, 3});
        p.setPen(regla);
        // A one unit pen is centred on its coordinate, so the half keeps the rule on one pixel
        // column: 120.3 becomes 120.5 and covers 120 to 121.
        const double x = std::round(ps[sel].x()) + 0.5;
        p.drawLine(QPointF(x, e.trazado.top()), QPointF(x, e.trazado.bottom()));
    }
    const QColor superficie = TaColor::superficie().actual();
    for (int i = 0; i < ps.size(); ++i) {
        const bool seleccionado = i == sel;
        if (!m_puntosVisibles && !seleccionado)
            continue;
        const double r = seleccionado ? 5 : 3;
        p.setPen(QPen(superficie, seleccionado ? 2 : 1.5));
        p.setBrush(colorDe(i).actual());
        p.drawEllipse(ps[i], r, r);
    }
    QList<double> centros;
    for (const QPointF &q : ps)
        centros.append(q.x());
    pintarEtiquetas(p, e, centros);
    if (sel >= 0)
        pintarBurbuja(p, sel, ps[sel] - QPointF(0, 4));
}
