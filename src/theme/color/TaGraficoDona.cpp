/*
 * Shows each point's share of the total as an arc of a ring, with an optional legend to its right
 * and a text in the middle. `fraccion` turns values into shares and `arco` adds them up into
 * angles, clockwise from twelve o'clock, which both `pintar` and `indiceEn` use. `anillo` and
 * `filaLeyenda` derive the geometry from the current widget size, so nothing needs updating on a
 * resize. With a selection, its value and label replace the caller's centre texts.
 */
#include "theme/color/TaGraficoDona.h"

#include "theme/texto/TaEstilo.h"
#include "theme/color/TaPintura.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kGrosor = 0.2;      // ring thickness, as a share of the diameter
constexpr double kHueco = 1.6;       // degrees left between arcs
constexpr double kAltoLeyenda = 20;

double positivo(double v)
{
    // Negative, infinite and NaN values count as 0; a single NaN in the sum would otherwise spoil
    // the share of every point.
    return std::isfinite(v) && v > 0 ? v : 0;
}

} // namespace

TaGraficoDona::TaGraficoDona(QWidget *parent) : TaGrafico(parent) {}

void TaGraficoDona::setCentro(const QString &titulo, const QString &subtitulo)
{
    m_titulo = titulo;
    m_subtitulo = subtitulo;
    update();
}

void TaGraficoDona::setLeyenda(bool leyenda)
{
    m_leyenda = leyenda;
    // The size hint depends on the legend, so the layout has to be told to ask for it again.
    updateGeometry();
    update();
}

QSize TaGraficoDona::sizeHint() const
{
    return m_leyenda ? QSize(320, 150) : QSize(150, 150);
}

double TaGraficoDona::fraccion(int i) const
{
    double total = 0;
    for (const auto &p : puntos())
        total += positivo(p.valor);
    if (total <= 0 || i < 0 || i >= puntos().size())
        return 0;
    return positivo(puntos()[i].valor) / total;
}

QRectF TaGraficoDona::anillo() const
{
    // The ring takes the smaller of the height and the width it may use, less 4 of margin per
    // side. At 320 by 150 with the legend that is min(150, 144) - 8 = 136. The margin also holds
    // the extra thickness of a selected arc.
    const double lado = std::max(10.0, std::min<double>(height(), m_leyenda ? width() * 0.45 : width()) - 8);
    const double x = m_leyenda ? 4 : (width() - lado) / 2;
    return QRectF(x, (height() - lado) / 2, lado, lado);
}

QRectF TaGraficoDona::filaLeyenda(int i) const
{
    if (!m_leyenda || i < 0 || i >= puntos().size())
        return {};
    const QRectF a = anillo();
    const double alto = puntos().size() * kAltoLeyenda;
    // The rows are centred on the height, four of them starting at 35 in 150. When they do not fit
    // they start at 0 and the last ones fall below the widget's edge.
    const double y0 = std::max(0.0, (height() - alto) / 2);
    const double x = a.right() + 16;
    return QRectF(x, y0 + i * kAltoLeyenda, std::max(0.0, width() - x - 2), kAltoLeyenda);
}

QPair<double, double> TaGraficoDona::arco(int i) const
{
    double inicio = 0;
    // Values 1, 1 and 2 give 0 to 90, 90 to 180 and 180 to 360. A point without a positive value
    // gets an arc with equal ends, which callers skip.
    for (int j = 0; j < i; ++j)
        inicio += fraccion(j) * 360;
    return {inicio, inicio + fraccion(i) * 360};
}

int TaGraficoDona::indiceEn(const QPointF &pos) const
{
    // With the legend off every row is an empty rectangle, which contains no position, so the
    // search goes on to the ring.
    for (int i = 0; i < puntos().size(); ++i)
        if (filaLeyenda(i).contains(pos))
            return i;
    const QRectF a = anillo();
    const QPointF d = pos - a.center();
    const double r = std::hypot(d.x(), d.y());
    const double exterior = a.width() / 2;
    // The thickness is a share of the diameter, hence the 2: a ring 136 wide has radii 68 and
    // 40.8. The next test allows 3 more on each side.
    const double interior = exterior * (1 - 2 * kGrosor);
    if (r > exterior + 3 || r < interior - 3)
        return -1;
    // Degrees clockwise from twelve o'clock (y grows downwards).
    double angulo = qRadiansToDegrees(std::atan2(d.x(), -d.y()));
    if (angulo < 0)
        angulo += 360;
    for (int i = 0; i < puntos().size(); ++i) {
        const auto [a0, a1] = arco(i);
        // The arcs are tested without the painted gaps, so crossing from one to the next does not
        // clear the selection.
        if (a1 > a0 && angulo >= a0 && angulo < a1)
            return i;
    }
    return -1;
}

QRectF TaGraficoDona::zonaDe(int i) const
{
    if (i < 0 || i >= puntos().size())
        return {};
    // Without a legend every point reports the whole ring's square, not its own arc.
    return m_leyenda ? filaLeyenda(i) : anillo();
}

void TaGraficoDona::pintar(QPainter &p)
{
    const QRectF a = anillo();
    const int sel = indiceSeleccionado();
    const double grosor = a.width() * kGrosor;
    // The pen is centred on its path, so the path is inset by half the thickness to make the outer
    // edge meet `anillo`.
    const QRectF trazo = a.adjusted(grosor / 2, grosor / 2, -grosor / 2, -grosor / 2);
    int conValor = 0;
    for (int i = 0; i < puntos().size(); ++i)
        conValor += fraccion(i) > 0;

    // The empty track, so a total of 0 still shows a ring.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(TaColor::relleno().actual(), grosor, Qt::SolidLine, Qt::FlatCap));
    p.drawEllipse(trazo);
    for (int i = 0; i < puntos().size(); ++i) {
        auto [a0, a1] = arco(i);
        if (a1 <= a0)
            continue;
        // A lone arc gets no gap and closes the ring. Small arcs give up at most a third: one of 3
        // degrees loses 1 and keeps 2. Flat caps are needed for the gap to show.
        const double hueco = conValor > 1 ? std::min(kHueco, (a1 - a0) / 3) : 0;
        a0 += hueco / 2;
        a1 -= hueco / 2;
        const double g = i == sel ? grosor + 4 : grosor;
        p.setPen(QPen(TaPintura::conOpacidad(colorDe(i).actual(), sel < 0 || sel == i ? 1.0 : atenuado()), g,
                      Qt::SolidLine, Qt::FlatCap));
        // Qt's angles: sixteenths of a degree, counter-clockwise from three o'clock.
        p.drawArc(trazo, int(std::lround((90 - a0) * 16)), -int(std::lround((a1 - a0) * 16)));
    }

    // The centre.
    const QString titulo = sel >= 0 ? textoDe(sel) : m_titulo;
    const QString subtitulo = sel >= 0 ? puntos()[sel].etiqueta : m_subtitulo;
    const QRectF centro = a.adjusted(grosor + 4, grosor + 4, -grosor - 4, -grosor - 4);
    QFont ft = taFuente(TaEstilo::titulo3);
    const QFont fs = taFuente(TaEstilo::leyenda2);
    const QFontMetricsF mt(ft), ms(fs);
    // An empty subtitle takes no height, so the title alone is centred.
    const double alto = mt.height() + (subtitulo.isEmpty() ? 0 : ms.height());
    double y = centro.center().y() - alto / 2;
    p.setFont(ft);
    p.setPen(TaColor::etiqueta().actual());
    p.drawText(QRectF(centro.left(), y, centro.width(), mt.height()), Qt::AlignCenter,
               mt.elidedText(titulo, Qt::ElideRight, centro.width()));
    y += mt.height();
    if (!subtitulo.isEmpty()) {
        p.setFont(fs);
        p.setPen(TaColor::etiqueta2().actual());
        p.drawText(QRectF(centro.left(), y, centro.width(), ms.height()), Qt::AlignCenter,
                   ms.elidedText(subtitulo, Qt::ElideRight, centro.width()));
    }

    if (!m_leyenda)
        return;
    const QFont fe = taFuente(TaEstilo::leyenda1);
    const QFontMetricsF me(fe);
    for (int i = 0; i < puntos().size(); ++i) {
        const QRectF f = filaLeyenda(i);
        // All rows have the same width, so if one is too narrow the rest are too.
        if (f.width() < 20)
            break;
        if (i == sel) {
            p.setPen(Qt::NoPen);
            p.setBrush(TaPintura::conOpacidad(TaColor::etiqueta().actual(), 0.06));
            p.drawPath(TaPintura::redondeado(f, 5));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(colorDe(i).actual());
        p.drawEllipse(QRectF(f.left() + 4, f.center().y() - 4, 8, 8));
        p.setFont(fe);
        const QString valor = textoDe(i);
        const double anchoValor = me.horizontalAdvance(valor) + 4;
        p.setPen(TaColor::etiqueta2().actual());
        p.drawText(QRectF(f.right() - anchoValor - 4, f.top(), anchoValor, f.height()), Qt::AlignRight | Qt::AlignVCenter,
                   valor);
        p.setPen((i == sel ? TaColor::etiqueta() : TaColor::etiqueta2()).actual());
        // The value is measured first and kept whole; the label is elided into what remains. In a
        // row of 162 with `anchoValor` 40 it gets 92.
        const double anchoTexto = std::max(0.0, f.width() - 22 - anchoValor - 8);
        p.drawText(QRectF(f.left() + 18, f.top(), anchoTexto, f.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   me.elidedText(puntos()[i].etiqueta, Qt::ElideRight, anchoTexto));
    }
}
