/*
 * Lays out, paints and hit tests bars in two orientations through two parallel lists: `franjas`
 * gives each point its column or row, and `barras` places the bar inside it. Both keep the order
 * and count of the points, so one index serves for point, slot and bar. The pointer is tested
 * against the slots, which makes short or empty bars as easy to select as tall ones, while
 * `zonaDe` reports the bar itself. Vertical bars take their plot from `ejes`; horizontal ones have
 * no drawn axis, but scale their lengths with the same kind of rounded maximum.
 */
#include "theme/color/TaGraficoBarras.h"

#include "theme/texto/TaEstilo.h"
#include "theme/color/TaPintura.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kAltoFila = 24;       // a horizontal bar's row
constexpr double kGruesoFila = 10;     // a horizontal bar's thickness

// A bar with its far end rounded: the top of a vertical bar, the right end of a horizontal one.
QPainterPath barraRedondeada(const QRectF &r, bool vertical)
{
    QPainterPath camino;
    // The radius never passes half of either side, so the corners cannot cross: a bar 3 high gets
    // 1.5 instead of 4.
    const double radio = std::min({4.0, r.width() / 2, r.height() / 2});
    // A value of 0 gives a bar without area, and the empty path paints nothing.
    if (r.isEmpty())
        return camino;
    if (vertical) {
        camino.moveTo(r.bottomLeft());
        camino.lineTo(r.left(), r.top() + radio);
        camino.quadTo(r.topLeft(), QPointF(r.left() + radio, r.top()));
        camino.lineTo(r.right() - radio, r.top());
        camino.quadTo(r.topRight(), QPointF(r.right(), r.top() + radio));
        camino.lineTo(r.bottomRight());
    } else {
        camino.moveTo(r.topLeft());
        camino.lineTo(r.right() - radio, r.top());
        camino.quadTo(r.topRight(), QPointF(r.right(), r.top() + radio));
        camino.lineTo(r.right(), r.bottom() - radio);
        camino.quadTo(r.bottomRight(), QPointF(r.right() - radio, r.bottom()));
        camino.lineTo(r.bottomLeft());
    }
    camino.closeSubpath();
    return camino;
}

} // namespace

TaGraficoBarras::TaGraficoBarras(Orientacion orientacion, QWidget *parent)
    : TaGrafico(parent), m_orientacion(orientacion)
{
}

void TaGraficoBarras::setProporcionBarra(double proporcion, double maximo)
{
    // The share stays between 5% and the whole column, and the limit at 1 or more, so a bar is
    // neither lost nor wider than its slot by proportion.
    m_proporcion = std::clamp(proporcion, 0.05, 1.0);
    m_maximo = std::max(1.0, maximo);
    update();
}

QSize TaGraficoBarras::sizeHint() const
{
    // Must match the rows of `franjas`: 2 above, 24 per row and 2 below, so three points ask for
    // 76. An empty chart keeps the height of one row.
    if (m_orientacion == Orientacion::horizontal)
        return {320, int(std::max<qsizetype>(1, puntos().size()) * kAltoFila + 4)};
    return {320, 160};
}

double TaGraficoBarras::anchoEtiquetas() const
{
    const QFontMetricsF fm(taFuente(TaEstilo::leyenda1));
    double ancho = 0;
    for (const auto &p : puntos())
        ancho = std::max(ancho, fm.horizontalAdvance(p.etiqueta));
    // Long labels take at most 40% of the width, 120 of 300, so the bars keep room; `pintar`
    // elides what does not fit.
    return std::min(ancho + 2, width() * 0.4);
}

QList<QRectF> TaGraficoBarras::franjas() const
{
    QList<QRectF> salida;
    const int n = int(puntos().size());
    if (n == 0)
        return salida;
    if (m_orientacion == Orientacion::horizontal) {
        // Rows have a fixed height and span the full width, so hovering the label or the value
        // selects as well as the bar does.
        for (int i = 0; i < n; ++i)
            salida.append(QRectF(0, 2 + i * kAltoFila, width(), kAltoFila));
        return salida;
    }
    const Ejes e = ejes(QRectF(rect()), true);
    const double hueco = e.trazado.width() / n;
    for (int i = 0; i < n; ++i)
        salida.append(QRectF(e.trazado.left() + i * hueco, e.trazado.top(), hueco, e.trazado.height()));
    return salida;
}

QList<QRectF> TaGraficoBarras::barras() const
{
    QList<QRectF> salida;
    const QList<QRectF> fr = franjas();
    if (fr.isEmpty())
        return salida;
    if (m_orientacion == Orientacion::horizontal) {
        const double izquierda = anchoEtiquetas() + 8;
        const QFontMetricsF fm(taFuente(TaEstilo::leyenda2));
        double anchoValor = 0;
        for (int i = 0; i < puntos().size(); ++i)
            anchoValor = std::max(anchoValor, fm.horizontalAdvance(textoDe(i)));
        // All rows share one bar length, reserved after the widest label and the widest value, so
        // lengths compare across rows. The last 8 cover the 6 wide gap that `pintar` leaves before
        // the value. With 320 of width, `izquierda` 100 and `anchoValor` 32, it is 180: a full bar
        // ends at 280 and its value runs from 286 to 318.
        const double largo = std::max(10.0, width() - izquierda - anchoValor - 8);
        const double tope = taEscalaGrafico(maximo(), 4, enteros()).tope;
        for (int i = 0; i < fr.size(); ++i) {
            // The finite test has to come first, since `std::clamp` would let a NaN through into
            // the geometry. Negative values become 0 and draw no bar. With `largo` 180 and `tope`
            // 200, a value of 50 is 45 long.
            const double v = std::isfinite(puntos()[i].valor) ? std::clamp(puntos()[i].valor, 0.0, tope) : 0.0;
            const double w = largo * v / tope;
            salida.append(QRectF(izquierda, fr[i].center().y() - kGruesoFila / 2, w, kGruesoFila));
        }
        return salida;
    }
    const Ejes e = ejes(QRectF(rect()), true);
    for (int i = 0; i < fr.size(); ++i) {
        // With the defaults a column of 30 gets a bar of 18.6, and one of 60 would get 37.2 but
        // stops at 28.
        const double w = std::min(m_maximo, std::max(1.0, fr[i].width() * m_proporcion));
        const double arriba = e.y(puntos()[i].valor);
        salida.append(QRectF(fr[i].center().x() - w / 2, arriba, w, e.trazado.bottom() - arriba));
    }
    return salida;
}

int TaGraficoBarras::indiceEn(const QPointF &pos) const
{
    const QList<QRectF> fr = franjas();
    for (int i = 0; i < fr.size(); ++i)
        if (fr[i].contains(pos))
            return i;
    return -1;
}

QRectF TaGraficoBarras::zonaDe(int i) const
{
    const QList<QRectF> b = barras();
    return i >= 0 && i < b.size() ? b[i] : QRectF();
}

void TaGraficoBarras::setDegradado(const std::optional<TaColor> &abajo)
{
    if (m_degradado == abajo)
        return;
    m_degradado = abajo;
    update();
}

void TaGraficoBarras::pintar(QPainter &p)
{
    const QList<QRectF> b = barras();
    const int sel = indiceSeleccionado();
    // A selected key that is not among these points gives `sel` -1, and then nothing is faded;
    // this matters when several charts share a selection.
    const auto opacidad = [&](int i) { return sel < 0 || sel == i ? 1.0 : atenuado(); };

    if (m_orientacion == Orientacion::horizontal) {
        const QList<QRectF> fr = franjas();
        const double anchoEt = anchoEtiquetas();
        const QFont fe = taFuente(TaEstilo::leyenda1);
        const QFont fv = taFuente(TaEstilo::leyenda2);
        const QFontMetricsF me(fe);
        for (int i = 0; i < b.size(); ++i) {
            if (i == sel) {
                p.setPen(Qt::NoPen);
                // The highlight is painted first so the label, bar and value of the row stay on
                // top of it.
                p.setBrush(TaPintura::conOpacidad(TaColor::etiqueta().actual(), 0.06));
                p.drawPath(TaPintura::redondeado(fr[i], 5));
            }
            p.setFont(fe);
            p.setPen((i == sel ? TaColor::etiqueta() : TaColor::etiqueta2()).actual());
            p.drawText(QRectF(4, fr[i].top(), anchoEt, fr[i].height()), Qt::AlignLeft | Qt::AlignVCenter,
                       me.elidedText(puntos()[i].etiqueta, Qt::ElideRight, anchoEt));
            p.setPen(Qt::NoPen);
            p.setBrush(TaPintura::conOpacidad(colorDe(i).actual(), opacidad(i)));
            p.drawPath(barraRedondeada(b[i], false));
            p.setFont(fv);
            p.setPen(TaColor::etiqueta2().actual());
            p.drawText(QRectF(b[i].right() + 6, fr[i].top(), width(), fr[i].height()), Qt::AlignLeft | Qt::AlignVCenter,
                       textoDe(i));
        }
        // Horizontal charts end here: the grid, rules, annotations, gradient and bubble below
        // belong to vertical bars, and each row already shows its value.
        return;
    }

    const Ejes e = ejes(QRectF(rect()), true);
    pintarRejilla(p, e);
    QList<double> centros;
    for (const QRectF &r : b)
        centros.append(r.center().x());
    // Has to run before `fm` is built, because the annotations are measured with the painter's
    // current font.
    taEstilo(p, TaEstilo::leyenda2, TaColor::etiqueta2());
    const QFontMetricsF fm(p.font());
    for (int i = 0; i < b.size(); ++i) {
        p.setPen(Qt::NoPen);
        if (m_degradado && !puntos()[i].color.isValid()) {
            // The gradient spans each bar's own height, so a short bar also runs through both
            // colours. Both stops take the same fading, or an unselected bar would dim unevenly.
            QLinearGradient relleno(b[i].topLeft(), b[i].bottomLeft());
            relleno.setColorAt(0, TaPintura::conOpacidad(colorDe(i).actual(), opacidad(i)));
            relleno.setColorAt(1, TaPintura::conOpacidad(m_degradado->actual(), opacidad(i)));
            p.setBrush(relleno);
        } else {
            p.setBrush(TaPintura::conOpacidad(colorDe(i).actual(), opacidad(i)));
        }
        p.drawPath(barraRedondeada(b[i], true));
        const QString &nota = puntos()[i].anotacion;
        // The selected bar leaves out its annotation because the bubble is anchored at that same
        // spot.
        if (!nota.isEmpty() && i != sel) {
            p.setPen(TaPintura::conOpacidad(TaColor::etiqueta2().actual(), opacidad(i)));
            const double w = fm.horizontalAdvance(nota) + 2;
            p.drawText(QRectF(b[i].center().x() - w / 2, b[i].top() - fm.height() - 1, w, fm.height()), Qt::AlignCenter,
                       nota);
        }
    }
    pintarReglas(p, e);
    pintarEtiquetas(p, e, centros);
    // The anchor is held at the top of the plot at the highest, even if the bar starts above it.
    if (sel >= 0)
        pintarBurbuja(p, sel, QPointF(b[sel].center().x(), std::max(e.trazado.top(), b[sel].top())));
}
