/*
 * Draws the percentage of each day on a time scale, with the period's average as a dashed rule and
 * a bubble for the selected day. setDatos filters the points into m_datos and m_dias, two lists
 * that share their indices, and hands keys and values to TaGrafico. trazado and dominio define the
 * two scales, and xDe, posicion and the inverse diaEn are derived from them on each call, so a
 * resize leaves nothing stale. The pointer's x becomes a moment, then the nearest point's index;
 * pintar and cajaBurbuja read the selected index back.
 */
#include "feed/muro/cultura/GraficaTendencia.h"

#include "feed/FechasFeed.h"

#include "model/chats/FuncionesComunes.h"
#include "theme/color/TaApariencia.h"
#include "theme/texto/TaEstilo.h"
#include "theme/texto/TaFechaIcu.h"
#include "theme/color/TaPintura.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The average's label and rule, the bubble's date and answers.
TaColor grisTexto() { return taDinamico(0xFF9C9CA2, 0xFF6C6C70); }
// The rule of the day under the pointer.
TaColor grisSeleccion() { return taDinamico(0xFF78787C, 0xFF86868A); }
TaColor fondoBurbuja() { return taDinamico(0xFF2C2C2E, 0xFFFFFFFF); }

constexpr double kAlto = 180;
// Room over the plot for the bubble (its row, its insets and its 6 points off the rule).
constexpr double kSobre = 30;
// Half of the selected dot's side, √90 / 2 ≈ 4.74, rounded up.
constexpr double kMargenX = 5;

QFont fuente() { return taFuente(TaEstilo::nota); }
QFont fuenteNegrita()
{
    QFont f = fuente();
    f.setWeight(QFont::Bold);
    return f;
}

QString respuestas(qint64 n) { return taConteo(n, QStringLiteral("respuesta"), QStringLiteral("respuestas")); }

// A Catmull-Rom curve through every point (its handles a sixth of the neighbours' chord), the
// one curve of the line and the area.
QPainterPath curva(const QList<QPointF> &ps)
{
    // Expects the points by rising x: std::clamp below needs a lower bound that is not above the
    // upper one.
    QPainterPath c;
    if (ps.isEmpty())
        return c;
    c.moveTo(ps.front());
    for (qsizetype i = 1; i < ps.size(); ++i) {
        // The indices are held inside the list, so an end point stands in for its missing
        // neighbour: for i = 1, p0 and p1 are both the first point and the first handle is a sixth
        // of the way to p2.
        const QPointF p0 = ps.at(std::max<qsizetype>(0, i - 2));
        const QPointF p1 = ps.at(i - 1);
        const QPointF p2 = ps.at(i);
        const QPointF p3 = ps.at(std::min(ps.size() - 1, i + 1));
        QPointF c1 = p1 + (p2 - p0) / 6.0;
        QPointF c2 = p2 - (p3 - p1) / 6.0;
        // Never back in time: the handles stay within the segment's own days.
        c1.setX(std::clamp(c1.x(), p1.x(), p2.x()));
        c2.setX(std::clamp(c2.x(), p1.x(), p2.x()));
        c.cubicTo(c1, c2, p2);
    }
    return c;
}

} // namespace

// An empty result means a day that cannot be placed in time: setDatos drops such a point,
// feedIndiceTendencia passes over it and the bubble shows the date's raw text.
std::optional<QDateTime> feedDiaTendencia(const FeedPuntoTendencia &p) { return feedFechaISO(p.fecha); }

// The limits belong to the upper band: 70 takes the first colour, 69 and 45 the second, 44 the
// third.
TaColor feedColorPctTendencia(int pct)
{
    if (pct >= 70)
        return taDinamico(0xFF30D158, 0xFF34C759);
    if (pct >= 45)
        return taDinamico(0xFFFF9230, 0xFFFF8D28);
    return taDinamico(0xFFFF4245, 0xFFFF383C);
}

// The index of the point closest in time, whatever the order of the list, or -1 without a valid
// day or a point with a readable date.
int feedIndiceTendencia(const QList<FeedPuntoTendencia> &puntos, const std::optional<QDateTime> &dia)
{
    if (!dia || !dia->isValid())
        return -1;
    int mejor = -1;
    qint64 distancia = 0;
    for (int i = 0; i < puntos.size(); ++i) {
        const std::optional<QDateTime> d = feedDiaTendencia(puntos.at(i));
        if (!d)
            continue;
        const qint64 esta = std::abs(d->msecsTo(*dia));
        // Strictly closer, so a tie keeps the earlier index: for points on the 1st and the 3rd,
        // asking for the 2nd gives the one listed first.
        if (mejor < 0 || esta < distancia) {
            mejor = i;
            distancia = esta;
        }
    }
    return mejor;
}

QString feedFechaTendencia(const QDateTime &dia) { return taFechaConEsqueleto(dia, QStringLiteral("dMMM")); }

FeedBurbujaTendencia feedBurbujaTendencia(const FeedPuntoTendencia &p)
{
    const std::optional<QDateTime> d = feedDiaTendencia(p);
    return {d ? feedFechaTendencia(*d) : p.fecha, QString::number(p.pct) + QLatin1Char('%'),
            QStringLiteral("· ") + respuestas(p.n)};
}

QString feedVozPuntoTendencia(const FeedPuntoTendencia &p)
{
    return QString::number(p.pct) + QStringLiteral(" por ciento, ") + QString::number(p.n) + QStringLiteral(" respuestas");
}

QString feedTextoPromedioTendencia(int promedio) { return QStringLiteral("Promedio %1%").arg(promedio); }

// One mark at `desde` and one per step after it; `hasta` gets a mark only if a step lands on it.
// An invalid or reversed range gives none, a single day gives one.
QList<QDate> feedMarcasTendencia(const QDate &desde, const QDate &hasta)
{
    QList<QDate> marcas;
    if (!desde.isValid() || !hasta.isValid() || hasta < desde)
        return marcas;
    const qint64 dias = desde.daysTo(hasta);
    static constexpr std::array<qint64, 9> kPasos = {1, 2, 3, 4, 5, 7, 14, 21, 28};
    // Past four weeks a step, a step that still gives five marks at most: a span of years drew
    // hundreds of lines and dates over each other.
    qint64 paso = std::max<qint64>(kPasos.back(), (dias + 3) / 4);
    // The smallest step with five marks or fewer wins. For 10 days, 1 gives 11 marks and 2 gives
    // 6, so 3 is taken: days 0, 3, 6 and 9. For 365 days even 28 gives 14, so the step stays at
    // (365 + 3) / 4 = 92 and four marks are drawn.
    for (qint64 p : kPasos)
        if (dias / p + 1 <= 5) {
            paso = p;
            break;
        }
    for (QDate d = desde; d <= hasta; d = d.addDays(paso))
        marcas.append(d);
    return marcas;
}

// ---------------------------------------------------------------------------------------------

FeedGraficaTendencia::FeedGraficaTendencia(QWidget *parent) : TaGrafico(parent)
{
    setObjectName(QStringLiteral("graficaTendencia"));
    setFixedHeight(int(kAlto));
    setBurbuja(false);   // its own bubble, over the plot
    setAtenuado(1);
    setToolTip(QStringLiteral("Tendencia del clima · pasa el cursor por la línea para ver el día, el porcentaje y "
                              "cuántas respuestas hubo"));
    setAccessibleName(QStringLiteral("Tendencia del clima laboral"));
    // The colours are resolved while painting, so a repaint is all a change of appearance needs.
    // qOverload picks the update() without arguments.
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, qOverload<>(&QWidget::update));
}

// m_datos and m_dias must be filled together and in the same order: posicion and the labels pair
// them by index.
void FeedGraficaTendencia::setDatos(const QList<FeedPuntoTendencia> &puntos, std::optional<int> promedio)
{
    QList<FeedPuntoTendencia> datos;
    QList<QDateTime> dias;
    // Days yet to come are not drawn (the store asks for none; a cached result may hold one).
    const QDate hoy = QDate::currentDate();
    for (const FeedPuntoTendencia &p : puntos)
        if (const std::optional<QDateTime> d = feedDiaTendencia(p); d && d->date() <= hoy) {
            datos.append(p);
            dias.append(*d);
        }
    // Compared after the filter, so the same input counts as new once a day that was still to come
    // has arrived. m_dias needs no test of its own, as it follows from the dates in m_datos.
    if (datos == m_datos && promedio == m_promedio)
        return;
    m_datos = datos;
    m_dias = dias;
    m_promedio = promedio;
    QList<TaPuntoGrafico> claves;
    for (int i = 0; i < m_datos.size(); ++i) {
        TaPuntoGrafico g;
        g.clave = m_datos.at(i).fecha;
        g.etiqueta = feedFechaTendencia(m_dias.at(i));
        // Only the plotted value is held to 0..100; the spoken text below keeps the percentage as
        // it came.
        g.valor = std::clamp(m_datos.at(i).pct, 0, 100);
        g.color = feedColorPctTendencia(m_datos.at(i).pct);
        g.textoValor = feedVozPuntoTendencia(m_datos.at(i));
        claves.append(g);
    }
    setPuntos(claves);
    // The average is not among the points given to setPuntos, so a change in it alone has to ask
    // for the repaint here.
    update();
}

QRectF FeedGraficaTendencia::trazado() const
{
    const QFontMetricsF fm(fuente());
    // Room for the widest axis number, which starts 4 to the right of the plot. In a chart 300
    // wide with "100" measuring 20, the plot runs from x = 5 to 300 - 26 - 5 = 269.
    const double derecha = fm.horizontalAdvance(QStringLiteral("100")) + 6;
    const double abajo = fm.height() + 4;
    // A dot's half on either side, so the first and last days are drawn whole.
    QRectF r = QRectF(rect()).adjusted(kMargenX, kSobre, -derecha - kMargenX, -abajo);
    if (r.width() < 1)
        r.setWidth(1);
    if (r.height() < 1)
        r.setHeight(1);
    return r;
}

// The first and last moment on the time axis, always apart, because xDe divides by the span
// between them. A single day is widened by one on either side, which puts its dot in the middle;
// without points the axis runs from yesterday to tomorrow.
std::pair<QDateTime, QDateTime> FeedGraficaTendencia::dominio() const
{
    if (m_dias.isEmpty()) {
        const QDateTime hoy = QDate::currentDate().startOfDay();
        return {hoy.addDays(-1), hoy.addDays(1)};
    }
    const auto [menor, mayor] = std::minmax_element(m_dias.begin(), m_dias.end());
    if (*menor == *mayor)
        return {menor->addDays(-1), mayor->addDays(1)};
    return {*menor, *mayor};
}

// Proportional to the time passed, not to the index, so days without a point leave a gap. Over the
// 1st to the 5th in a plot from 5 to 205, the 2nd is at 55. A moment outside the domain falls
// outside the plot.
double FeedGraficaTendencia::xDe(const QDateTime &dia) const
{
    const QRectF t = trazado();
    const auto [desde, hasta] = dominio();
    const double total = double(desde.msecsTo(hasta));
    return t.left() + double(desde.msecsTo(dia)) / total * t.width();
}

// The inverse of xDe: in that same plot x = 105 gives the 3rd. It must change along with xDe, or
// the pointer would select another day than the one drawn beneath it. trazado keeps the width at 1
// or more for the division.
QDateTime FeedGraficaTendencia::diaEn(double x) const
{
    const QRectF t = trazado();
    const auto [desde, hasta] = dominio();
    const double total = double(desde.msecsTo(hasta));
    return desde.addMSecs(qint64(std::llround((x - t.left()) / t.width() * total)));
}

// A percentage outside 0..100 is drawn at the edge of the plot: 130 lands on the top line.
QPointF FeedGraficaTendencia::posicion(int i) const
{
    const QRectF t = trazado();
    const double pct = std::clamp(m_datos.at(i).pct, 0, 100);
    return {xDe(m_dias.at(i)), t.bottom() - pct / 100.0 * t.height()};
}

int FeedGraficaTendencia::indiceEn(const QPointF &pos) const
{
    const QRectF t = trazado();
    // Sideways the pointer has to be over the plot, but any height of the widget counts, so the
    // bubble's strip and the dates below select a day too.
    if (m_datos.isEmpty() || pos.x() < t.left() || pos.x() > t.right() || pos.y() < 0 || pos.y() > height())
        return -1;
    return feedIndiceTendencia(m_datos, diaEn(pos.x()));
}

// The larger side applies to the selected day. pintar draws that dot from this box, while the
// small ones beneath it have their own fixed size.
QRectF FeedGraficaTendencia::zonaDe(int i) const
{
    if (i < 0 || i >= m_datos.size())
        return {};
    const double lado = std::sqrt(i == indiceSeleccionado() ? 90.0 : 28.0);
    return QRectF(posicion(i) - QPointF(lado / 2, lado / 2), QSizeF(lado, lado));
}

QRectF FeedGraficaTendencia::cajaBurbuja() const
{
    const int sel = indiceSeleccionado();
    if (sel < 0 || sel >= m_datos.size())
        return {};
    const FeedBurbujaTendencia b = feedBurbujaTendencia(m_datos.at(sel));
    const QFontMetricsF fm(fuente()), fn(fuenteNegrita());
    // The three texts with 5 between them and 8 at either end (the 16). pintar walks the same
    // distances, so a change here has to be made there as well.
    const double ancho = fm.horizontalAdvance(b.fecha) + 5 + fn.horizontalAdvance(b.pct) + 5
                       + fm.horizontalAdvance(b.respuestas) + 16;
    const double alto = std::max(fm.height(), fn.height()) + 8;
    const QRectF t = trazado();
    // The box ends 6 above the plot. Of the 30 kept by kSobre that leaves 24, which fits a font up
    // to 16 high with its 8 of padding.
    QRectF caja(posicion(sel).x() - ancho / 2, t.top() - 6 - alto, ancho, alto);
    // Sideways only, to stay inside the chart.
    if (caja.right() > width())
        caja.moveRight(width());
    // Tested after the right edge, so a box wider than the chart keeps its start visible and loses
    // its end.
    if (caja.left() < 0)
        caja.moveLeft(0);
    return caja;
}

void FeedGraficaTendencia::paintEvent(QPaintEvent *)
{
    // Drawn also without points: the value axis and the average stay.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    pintar(p);
}

// Works from back to front: grid, area, curve, dots, average, and the selection last so that its
// bubble covers the rest. It is complete without points too; then only the value axis and a given
// average are drawn.
void FeedGraficaTendencia::pintar(QPainter &p)
{
    const QRectF t = trazado();
    const QFont f = fuente();
    const QFontMetricsF fm(f);
    const QColor separador = TaColor::separador().actual();
    const QColor gris = grisTexto().actual();
    p.setFont(f);

    // The value axis: 0, 50 and 100 with their grid lines, the numbers at the right.
    for (int v : {0, 50, 100}) {
        const double y = std::round(t.bottom() - v / 100.0 * t.height()) + 0.5;
        p.setPen(QPen(separador, 0.5));
        p.drawLine(QPointF(t.left(), y), QPointF(t.right(), y));
        p.setPen(gris);
        p.drawText(QRectF(t.right() + 4, y - fm.height() / 2, width() - t.right() - 4, fm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, QString::number(v));
    }
    // The time axis: about five days, each with its line and "3 mar".
    if (!m_dias.isEmpty()) {
        const auto [desde, hasta] = dominio();
        for (const QDate &d : feedMarcasTendencia(desde.date(), hasta.date())) {
            const double x = std::round(xDe(d.startOfDay())) + 0.5;
            // The marks stand at the start of their day, which lies before the domain if the first
            // point carries a later time; those are skipped. The 1 of tolerance covers the
            // rounding just above.
            if (x < t.left() - 1 || x > t.right() + 1)
                continue;
            p.setPen(QPen(separador, 0.5));
            p.drawLine(QPointF(x, t.top()), QPointF(x, t.bottom()));
            p.setPen(gris);
            const QString texto = feedFechaTendencia(d.startOfDay());
            const double ancho = fm.horizontalAdvance(texto) + 2;
            // Slides the first and last dates inward to stay within the chart. The inner max keeps
            // the upper bound at 0 or more when a date is wider than the widget, as std::clamp
            // requires.
            const double izq = std::clamp(x - ancho / 2, 0.0, std::max(0.0, double(width()) - ancho));
            p.drawText(QRectF(izq, t.bottom() + 3, ancho, fm.height()), Qt::AlignCenter, texto);
        }
    }

    // The line and the area beneath it, one curve.
    QList<QPointF> ps;
    for (int i = 0; i < m_datos.size(); ++i)
        ps.append(posicion(i));
    const QColor marca = TaColor::marca().actual();
    // A single day has no curve or area, just its dot.
    if (ps.size() >= 2) {
        const QPainterPath linea = curva(ps);
        QPainterPath area = linea;
        area.lineTo(ps.back().x(), t.bottom());
        area.lineTo(ps.front().x(), t.bottom());
        area.closeSubpath();
        // The gradient spans the plot's height, not the curve's, so the same percentage has the
        // same depth of tint whatever the other days are.
        QLinearGradient relleno(QPointF(0, t.top()), QPointF(0, t.bottom()));
        relleno.setColorAt(0, TaPintura::conOpacidad(marca, 0.28));
        relleno.setColorAt(1, TaPintura::conOpacidad(marca, 0.02));
        p.setPen(Qt::NoPen);
        p.setBrush(relleno);
        p.drawPath(area);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(marca, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(linea);
    }
    // Every day's dot in its climate's colour.
    p.setPen(Qt::NoPen);
    const int sel = indiceSeleccionado();
    for (int i = 0; i < m_datos.size(); ++i) {
        // The selected day gets the small dot here as well; its larger one is painted over it
        // further down, after its rule.
        const double lado = std::sqrt(28.0);   // symbol areas of 28 and 90
        p.setBrush(feedColorPctTendencia(m_datos.at(i).pct).actual());
        p.drawEllipse(QRectF(ps.at(i) - QPointF(lado / 2, lado / 2), QSizeF(lado, lado)));
    }

    // The period's average.
    if (m_promedio) {
        // The rule is held inside the plot while its text shows the average as given. In a plot
        // 100 high, 62 is drawn 62 above the bottom.
        const double y = t.bottom() - std::clamp(*m_promedio, 0, 100) / 100.0 * t.height();
        QPen regla(gris, 1);
        regla.setDashPattern({4, 3});
        p.setPen(regla);
        p.drawLine(QPointF(t.left(), y), QPointF(t.right(), y));
        p.setPen(gris);
        const QString texto = feedTextoPromedioTendencia(*m_promedio);
        p.drawText(QRectF(t.left(), y - 2 - fm.height(), t.width(), fm.height()), Qt::AlignRight | Qt::AlignBottom, texto);
    }

    // The day under the pointer: its rule, its larger dot and its bubble.
    if (sel >= 0 && sel < m_datos.size()) {
        // ps holds one position per entry of m_datos, in the same order, so the selected index
        // fits both.
        const QPointF q = ps.at(sel);
        QPen regla(grisSeleccion().actual(), 1);
        regla.setDashPattern({3, 3});
        p.setPen(regla);
        const double x = std::round(q.x()) + 0.5;
        p.drawLine(QPointF(x, t.top()), QPointF(x, t.bottom()));
        p.setPen(Qt::NoPen);
        p.setBrush(feedColorPctTendencia(m_datos.at(sel).pct).actual());
        p.drawEllipse(zonaDe(sel));

        const QRectF caja = cajaBurbuja();
        const FeedBurbujaTendencia b = feedBurbujaTendencia(m_datos.at(sel));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 31));   // black at 0.12, 1 down
        // One wider on each side than the bubble, hence a radius of 11 around its 10.
        p.drawPath(TaPintura::redondeado(caja.translated(0, 1).adjusted(-1, -1, 1, 1), 11));
        p.setBrush(fondoBurbuja().actual());
        p.drawPath(TaPintura::redondeado(caja, 10));
        p.setPen(QPen(separador, 0.5));
        p.setBrush(Qt::NoBrush);
        // Moved in by half the pen's 0.5, so the outline stays within the filled shape.
        p.drawPath(TaPintura::redondeado(caja.adjusted(0.25, 0.25, -0.25, -0.25), 10));
        const QFont fn = fuenteNegrita();
        const QFontMetricsF fmn(fn);
        // Starts after the left 8 of padding and moves on by each text's width plus 5, as
        // cajaBurbuja counted. Each text is measured with the font it is drawn in, so the bold
        // percentage uses fmn; its box gets 1 more as slack for rounding.
        double xt = caja.left() + 8;
        p.setFont(f);
        p.setPen(gris);
        p.drawText(QRectF(xt, caja.top(), fm.horizontalAdvance(b.fecha) + 1, caja.height()), Qt::AlignVCenter, b.fecha);
        xt += fm.horizontalAdvance(b.fecha) + 5;
        p.setFont(fn);
        p.setPen(TaColor::etiqueta().actual());
        p.drawText(QRectF(xt, caja.top(), fmn.horizontalAdvance(b.pct) + 1, caja.height()), Qt::AlignVCenter, b.pct);
        xt += fmn.horizontalAdvance(b.pct) + 5;
        p.setFont(f);
        p.setPen(gris);
        p.drawText(QRectF(xt, caja.top(), fm.horizontalAdvance(b.respuestas) + 1, caja.height()), Qt::AlignVCenter,
                   b.respuestas);
    }
}
