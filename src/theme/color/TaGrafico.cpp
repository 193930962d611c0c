/*
 * Groups dated amounts into bins, chooses axis scales and gives charts their common widget
 * behaviour and drawing pieces. `paintEvent` passes control to `pintar` once there are points;
 * `ejes` measures the plot, and the grid, rules and labels are placed from that same result. Mouse
 * and keys go through `seleccionar` to a selection object, whose `cambio` signal repaints the
 * charts connected to it. The selection holds a point's key, not its index, so charts with
 * different points can share it.
 */
#include "theme/color/TaGrafico.h"

#include "theme/texto/TaEstilo.h"
#include "theme/color/TaPintura.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

void TaSeleccionGrafico::setValor(const QString &valor)
{
    // Stopping here on an equal value means moving the mouse within one point neither signals nor
    // repaints.
    if (valor == m_valor)
        return;
    m_valor = valor;
    emit cambio(m_valor);
}

// The raw step is rounded up to 1, 2, 2.5, 5 or 10 times a power of ten, and the top up to a whole
// number of steps. A maximum of 83 with 4 marks gives a raw step of 20.75, so step 25 and top 100.
TaEscalaGrafico taEscalaGrafico(double maximo, int marcas, bool enteros)
{
    // The logarithm below needs a finite value above zero. An empty or all-zero chart gets the
    // default scale, by whose `tope` `Ejes::y` divides.
    if (!std::isfinite(maximo) || maximo <= 0)
        return {};
    if (enteros) {
        const TaEscalaGrafico e = taEscalaGrafico(maximo, marcas, false);
        // A step under 1 is replaced by 1: a maximum of 2 with 4 marks would step by 0.5, so it
        // becomes top 2, step 1.
        if (e.paso >= 1)
            return e;
        return {std::max(1.0, std::ceil(maximo - 1e-9)), 1};
    }
    marcas = std::max(1, marcas);
    const double bruto = maximo / marcas;
    const double potencia = std::pow(10.0, std::floor(std::log10(bruto)));
    // Stays in use if rounding in the logarithm leaves every factor below just short of the raw
    // step.
    double paso = potencia * 10;
    for (const double f : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        // The relative tolerance keeps a raw step that is already round, but a hair too large
        // through rounding, from jumping to the next factor.
        if (f * potencia >= bruto - 1e-9 * bruto) {
            paso = f * potencia;
            break;
        }
    }
    // Without the small subtraction, a quotient a hair above 4 would add a fifth, empty step on
    // top.
    const double tope = std::ceil(maximo / paso - 1e-9) * paso;
    return {tope, paso};
}

QString taTextoMarcaGrafico(double valor)
{
    // A step of 0.25 is marked "0,25", not rounded to a wrong "0,3".
    int decimales = 0;
    // Takes the fewest decimals that show the value, up to three. For 0.25, the trials 0.25 and
    // 2.5 fail and 25 passes, so two decimals.
    for (double escala = 1; decimales < 3; ++decimales, escala *= 10) {
        const double x = valor * escala;
        if (std::abs(x - std::round(x)) < 1e-6 * std::max(1.0, std::abs(x)))
            break;
    }
    return QLocale().toString(valor, 'f', decimales);
}

QDate taInicioBin(const QDate &fecha, TaUnidadFecha unidad)
{
    if (!fecha.isValid())
        return {};
    switch (unidad) {
    case TaUnidadFecha::dia:
        return fecha;
    case TaUnidadFecha::semana:
        // `dayOfWeek` counts from Monday as 1, so a Wednesday (3) goes back two days and weeks
        // start on Monday.
        return fecha.addDays(1 - fecha.dayOfWeek());
    case TaUnidadFecha::mes:
        return QDate(fecha.year(), fecha.month(), 1);
    }
    return fecha;
}

namespace {

// `inicio` must be the start of a bin: adding months to the first day of a month never has to
// shorten the date.
QDate siguienteBin(const QDate &inicio, TaUnidadFecha unidad)
{
    switch (unidad) {
    case TaUnidadFecha::dia:
        return inicio.addDays(1);
    case TaUnidadFecha::semana:
        return inicio.addDays(7);
    case TaUnidadFecha::mes:
        return inicio.addMonths(1);
    }
    return inicio.addDays(1);
}

QString etiquetaBin(const QDate &inicio, TaUnidadFecha unidad, const QLocale &locale)
{
    switch (unidad) {
    case TaUnidadFecha::dia:
        return QString::number(inicio.day());
    case TaUnidadFecha::semana:
        // Some locales end a short month name with a full stop, which is removed to save room.
        return QString::number(inicio.day()) + QLatin1Char(' ')
               + locale.monthName(inicio.month(), QLocale::ShortFormat).remove(QLatin1Char('.'));
    case TaUnidadFecha::mes:
        return locale.monthName(inicio.month(), QLocale::ShortFormat).remove(QLatin1Char('.'));
    }
    return {};
}

// Bounds the work for a very long range; amounts whose bin would fall past this limit are skipped.
constexpr int kMaxBins = 1000;

} // namespace

// All bins are laid out first, so periods without amounts still appear, and each amount then finds
// its bin by arithmetic instead of a search.
QList<TaPuntoGrafico> taAgruparPorFecha(const QList<QPair<QDate, double>> &valores, const QDate &desde,
                                        const QDate &hasta, TaUnidadFecha unidad, const QLocale &locale)
{
    QList<TaPuntoGrafico> bins;
    if (!desde.isValid() || !hasta.isValid() || hasta < desde)
        return bins;
    const QDate primero = taInicioBin(desde, unidad);
    const QDate ultimo = taInicioBin(hasta, unidad);
    for (QDate d = primero; d <= ultimo && bins.size() < kMaxBins; d = siguienteBin(d, unidad)) {
        TaPuntoGrafico p;
        // The ISO date of the bin's start identifies it, so a selection still matches after the
        // data is grouped again in the same unit.
        p.clave = d.toString(Qt::ISODate);
        p.etiqueta = etiquetaBin(d, unidad, locale);
        bins.append(p);
    }
    for (const auto &[fecha, cantidad] : valores) {
        // Compared with the range asked for, not the bins. If `desde` is a Wednesday, its weekly
        // bin starts on Monday, yet amounts of that Monday and Tuesday stay out.
        if (!fecha.isValid() || fecha < desde || fecha > hasta || !std::isfinite(cantidad))
            continue;
        const QDate inicio = taInicioBin(fecha, unidad);
        qint64 i = 0;
        switch (unidad) {
        case TaUnidadFecha::dia:
            i = primero.daysTo(inicio);
            break;
        case TaUnidadFecha::semana:
            // Both dates are Mondays, so the division leaves no remainder.
            i = primero.daysTo(inicio) / 7;
            break;
        case TaUnidadFecha::mes:
            // From a first bin in November to a February of the next year: 12 + 2 - 11 = 3.
            i = (qint64(inicio.year()) - primero.year()) * 12 + inicio.month() - primero.month();
            break;
        }
        if (i >= 0 && i < bins.size())
            bins[i].valor += cantidad;
    }
    return bins;
}

// --- TaGrafico ------------------------------------------------------------------

TaGrafico::TaGrafico(QWidget *parent)
    : QWidget(parent), m_color(TaColor::marca()), m_textoVacio(QStringLiteral("Sin datos")), m_seleccion(&m_propia)
{
    // Without tracking, move events come only while a button is held, and hovering would select
    // nothing.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    taSeguirTema(this);
    // Made once for the chart's whole life; `setSeleccion` therefore never connects or disconnects
    // `m_propia`.
    connect(&m_propia, &TaSeleccionGrafico::cambio, this, qOverload<>(&QWidget::update));
}

void TaGrafico::setPuntos(const QList<TaPuntoGrafico> &puntos)
{
    if (puntos == m_puntos)
        return;
    m_puntos = puntos;
    update();
}

void TaGrafico::setReglas(const QList<TaReglaGrafico> &reglas)
{
    m_reglas = reglas;
    update();
}

void TaGrafico::setColor(const TaColor &color)
{
    m_color = color;
    update();
}

void TaGrafico::setTextoVacio(const QString &texto)
{
    m_textoVacio = texto;
    update();
}

void TaGrafico::setEjeValores(bool visible)
{
    m_ejeValores = visible;
    update();
}

void TaGrafico::setEnteros(bool enteros)
{
    m_enteros = enteros;
    update();
}

QList<double> TaGrafico::marcasEje() const
{
    const TaEscalaGrafico e = taEscalaGrafico(maximo(), 4, m_enteros);
    QList<double> r;
    // The half step of slack keeps the top mark when repeated addition overshoots it slightly. Top
    // 40 with step 10 gives 0, 10, 20, 30 and 40. `ejes` and `pintarRejilla` walk the marks the
    // same way and must stay in step with this.
    for (double v = 0; v <= e.tope + e.paso / 2; v += e.paso)
        r.append(v);
    return r;
}

void TaGrafico::setBurbuja(bool visible)
{
    m_burbuja = visible;
    update();
}

void TaGrafico::setAtenuado(double opacidad)
{
    m_atenuado = std::clamp(opacidad, 0.0, 1.0);
    update();
}

// Null returns to the chart's own selection. The old shared object is disconnected first, so
// setting the same one twice leaves a single connection. The chart neither parents nor deletes the
// object given.
void TaGrafico::setSeleccion(TaSeleccionGrafico *seleccion)
{
    if (m_seleccion && m_seleccion != &m_propia)
        disconnect(m_seleccion, nullptr, this, nullptr);
    m_seleccion = seleccion ? seleccion : &m_propia;
    if (m_seleccion != &m_propia)
        connect(m_seleccion, &TaSeleccionGrafico::cambio, this, qOverload<>(&QWidget::update));
    update();
}

int TaGrafico::indiceSeleccionado() const
{
    const QString clave = m_seleccion ? m_seleccion->valor() : QString();
    // An empty key means no selection, so a point with an empty `clave` can't be found here. With
    // repeated keys the first point wins, and a key that belongs only to another chart gives -1.
    if (clave.isEmpty())
        return -1;
    for (int i = 0; i < m_puntos.size(); ++i)
        if (m_puntos[i].clave == clave)
            return i;
    return -1;
}

void TaGrafico::seleccionar(int i)
{
    if (!m_seleccion)
        m_seleccion = &m_propia;
    // Any index outside the list, such as -1, clears the selection.
    m_seleccion->setValor(i >= 0 && i < m_puntos.size() ? m_puntos[i].clave : QString());
}

void TaGrafico::mouseMoveEvent(QMouseEvent *e)
{
    const int i = indiceEn(e->position());
    // A position over no point gives -1 and clears the selection, also for other charts sharing
    // it.
    seleccionar(i);
    setCursor(i >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(e);
}

void TaGrafico::mousePressEvent(QMouseEvent *e)
{
    const int i = indiceEn(e->position());
    if (e->button() == Qt::LeftButton && i >= 0) {
        // Selected before the signal, so what is connected to `pulsado` already sees the new
        // selection.
        seleccionar(i);
        emit pulsado(m_puntos[i].clave);
        e->accept();
        return;
    }
    QWidget::mousePressEvent(e);
}

void TaGrafico::leaveEvent(QEvent *e)
{
    seleccionar(-1);
    unsetCursor();
    QWidget::leaveEvent(e);
}

void TaGrafico::keyPressEvent(QKeyEvent *e)
{
    if (m_puntos.isEmpty() || (e->key() != Qt::Key_Left && e->key() != Qt::Key_Right)) {
        QWidget::keyPressEvent(e);
        return;
    }
    const int actual = indiceSeleccionado();
    const int paso = e->key() == Qt::Key_Right ? 1 : -1;
    const int n = int(m_puntos.size());
    // With nothing selected, Right starts at the first point and Left at the last; at either end
    // the selection stays put instead of wrapping round.
    const int siguiente = actual < 0 ? (paso > 0 ? 0 : n - 1) : std::clamp(actual + paso, 0, n - 1);
    seleccionar(siguiente);
}

void TaGrafico::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_puntos.isEmpty()) {
        taEstilo(p, TaEstilo::nota, TaColor::etiqueta3());
        p.drawText(rect(), Qt::AlignCenter, m_textoVacio);
        return;
    }
    pintar(p);
}

TaColor TaGrafico::colorDe(int i) const
{
    if (i >= 0 && i < m_puntos.size() && m_puntos[i].color.isValid())
        return m_puntos[i].color;
    return m_color;
}

QString TaGrafico::textoDe(int i) const
{
    if (i < 0 || i >= m_puntos.size())
        return {};
    // A text given with the point wins over the formatted number, which has no decimals when whole
    // and one otherwise: 12 stays 12, while 12.34 is shown to one decimal.
    if (!m_puntos[i].textoValor.isEmpty())
        return m_puntos[i].textoValor;
    const double v = m_puntos[i].valor;
    return QLocale().toString(v, 'f', std::abs(v - std::round(v)) < 1e-9 ? 0 : 1);
}

double TaGrafico::maximo() const
{
    // Starting at 0 means negative values never lower the scale. Rules count too, so a rule above
    // all the data still falls inside the plot.
    double m = 0;
    for (const auto &p : m_puntos)
        if (std::isfinite(p.valor))
            m = std::max(m, p.valor);
    for (const auto &r : m_reglas)
        if (std::isfinite(r.valor))
            m = std::max(m, r.valor);
    return m;
}

double TaGrafico::Ejes::y(double valor) const
{
    // Values outside the scale are drawn at its edge and non-finite ones on the baseline. With top
    // 40 and a plot 200 high, a value of 10 lies 50 above the bottom.
    const double v = std::isfinite(valor) ? std::clamp(valor, 0.0, escala.tope) : 0.0;
    return trazado.bottom() - trazado.height() * (v / escala.tope);
}

namespace {


QPen plumaDiscontinua(const QColor &color)
{
    QPen pluma(color, 1);
    // The pattern is in pen widths: 4 on, 3 off at width 1. Flat caps add nothing to the dashes,
    // so the gaps keep their length.
    pluma.setDashPattern({4, 3});
    pluma.setCapStyle(Qt::FlatCap);
    return pluma;
}

} // namespace

// Reserves room around the plot for what the other functions draw: value marks on the left,
// annotations above and point labels below. It measures with `leyenda2`, the style they draw in,
// so a change of font has to be made in both places.
TaGrafico::Ejes TaGrafico::ejes(const QRectF &r, bool conEtiquetas) const
{
    Ejes e;
    e.escala = taEscalaGrafico(maximo(), 4, m_enteros);
    const QFontMetricsF fm(taFuente(TaEstilo::leyenda2));
    double ancho = 0;
    // Without a value axis the condition fails at once and no width is measured.
    for (double v = 0; m_ejeValores && v <= e.escala.tope + e.escala.paso / 2; v += e.escala.paso)
        ancho = std::max(ancho, fm.horizontalAdvance(taTextoMarcaGrafico(v)));
    // Room for annotations and the bubble's tail; none for a bare strip.
    const double arriba = m_ejeValores || m_burbuja ? fm.height() + 6 : 1;
    const double abajo = conEtiquetas ? fm.height() + 6 : 2;
    e.trazado = r.adjusted(m_ejeValores ? ancho + 6 : 1, arriba, m_ejeValores ? -2 : -1, -abajo);
    // In a very low widget the margins could leave no height, or a negative one. The minimum keeps
    // the plot upright, though it may then reach below `r`.
    if (e.trazado.height() < 10)
        e.trazado.setHeight(10);
    return e;
}

void TaGrafico::pintarRejilla(QPainter &p, const Ejes &e) const
{
    if (!m_ejeValores)
        return;
    p.save();
    taEstilo(p, TaEstilo::leyenda2, TaColor::etiqueta3());
    const QFontMetricsF fm(p.font());
    const QColor linea = TaColor::separador().actual();
    for (double v = 0; v <= e.escala.tope + e.escala.paso / 2; v += e.escala.paso) {
        // Half a unit places a line one unit thick over a single pixel row at scale 1; on a whole
        // coordinate, antialiasing would smear it over two.
        const double y = std::round(e.y(v)) + 0.5;
        p.setPen(QPen(linea, v == 0 ? 1 : 0.5));
        p.drawLine(QPointF(e.trazado.left(), y), QPointF(e.trazado.right(), y));
        p.setPen(TaColor::etiqueta3().actual());
        const QString t = taTextoMarcaGrafico(v);
        // The box starts at the widget's left edge and ends 6 short of the plot, the gap that
        // `ejes` added to the widest mark.
        p.drawText(QRectF(0, y - fm.height() / 2, e.trazado.left() - 6, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   t);
    }
    p.restore();
}

void TaGrafico::pintarReglas(QPainter &p, const Ejes &e) const
{
    p.save();
    taEstilo(p, TaEstilo::leyenda2);
    const QFontMetricsF fm(p.font());
    for (const auto &r : m_reglas) {
        if (!std::isfinite(r.valor))
            continue;
        const QColor c = (r.color.isValid() ? r.color : TaColor::etiqueta2()).actual();
        const double y = std::round(e.y(r.valor)) + 0.5;
        p.setPen(plumaDiscontinua(c));
        p.drawLine(QPointF(e.trazado.left(), y), QPointF(e.trazado.right(), y));
        if (!r.etiqueta.isEmpty()) {
            // On a plate of the card's surface, so bars and lines under it stay apart.
            const QString t = fm.elidedText(r.etiqueta, Qt::ElideRight, e.trazado.width() - 8);
            // The 8 is the plate's side padding, 4 each way, and was taken off before eliding so
            // that a long label's plate fits the plot.
            const double w = fm.horizontalAdvance(t) + 8;
            // Right-aligned above the rule: the plate's bottom lies 1 above the line, which stays
            // visible.
            const QRectF placa(e.trazado.right() - w, y - fm.height() - 2, w, fm.height() + 1);
            p.setPen(Qt::NoPen);
            p.setBrush(TaPintura::conOpacidad(TaColor::superficie().actual(), 0.9));
            p.drawPath(TaPintura::redondeado(placa, 4));
            p.setPen(c);
            p.drawText(placa, Qt::AlignCenter, t);
        }
    }
    p.restore();
}

// Thins the labels out when they would collide. `centros` holds the x of each point's centre, in
// the order of the points; extra entries in either list are ignored.
void TaGrafico::pintarEtiquetas(QPainter &p, const Ejes &e, const QList<double> &centros) const
{
    p.save();
    taEstilo(p, TaEstilo::leyenda2, TaColor::etiqueta2());
    const QFontMetricsF fm(p.font());
    double ancho = 0;
    QList<int> conTexto;   // the points with a label: only they take room
    const int n = int(std::min(centros.size(), m_puntos.size()));
    for (int i = 0; i < n; ++i)
        if (!m_puntos[i].etiqueta.isEmpty()) {
            ancho = std::max(ancho, fm.horizontalAdvance(m_puntos[i].etiqueta));
            conTexto.append(i);
        }
    const int k = int(conTexto.size());
    // The average distance between labelled points, not between all points, so a chart that labels
    // only some of them isn't thinned needlessly.
    const double hueco = k > 1 ? (centros[conTexto[k - 1]] - centros[conTexto[0]]) / (k - 1) : e.trazado.width();
    // Labels up to 30 wide on centres 12 apart need 36 / 12 = 3, so every third one is drawn. A
    // distance of zero or less skips the division.
    const int cada = hueco > 0 ? std::max(1, int(std::ceil((ancho + 6) / hueco))) : 1;
    const int sel = indiceSeleccionado();
    // Stays -1 when nothing is selected or the selected point has no label; then no neighbours
    // give way.
    const int posSel = int(conTexto.indexOf(sel));
    const double y = e.trazado.bottom() + 4;
    for (int j = 0; j < k; ++j) {
        const int i = conTexto[j];
        const bool seleccionada = i == sel;
        // The selected label is always drawn, and those too near it give way. With `cada` 3 and
        // the fifth label selected (j 4), 3 and 6 are dropped while 0 and 9 remain.
        if (!seleccionada && (j % cada != 0 || (posSel >= 0 && std::abs(j - posSel) < cada)))
            continue;
        const double w = fm.horizontalAdvance(m_puntos[i].etiqueta) + 2;
        p.setPen((seleccionada ? TaColor::etiqueta() : TaColor::etiqueta2()).actual());
        // Centred under its point, but never past the chart's edges (the first and last bars' labels).
        const double x = std::clamp(centros[i] - w / 2, 0.0, std::max(0.0, width() - w));
        p.drawText(QRectF(x, y, w, fm.height()), Qt::AlignCenter, m_puntos[i].etiqueta);
    }
    p.restore();
}

void TaGrafico::pintarBurbuja(QPainter &p, int i, const QPointF &ancla) const
{
    if (!m_burbuja || i < 0 || i >= m_puntos.size())
        return;
    p.save();
    const QFont fuente = taFuente(TaEstilo::leyenda2);
    QFont negrita = fuente;
    negrita.setWeight(QFont::DemiBold);
    const QString etiqueta = m_puntos[i].etiqueta;
    const QString valor = textoDe(i);
    const QFontMetricsF fe(fuente), fv(negrita);
    // 14 is the padding, 7 on each side, and 5 the gap between label and value, which is left out
    // when there is no label. The text positions below use the same figures.
    const double ancho = fe.horizontalAdvance(etiqueta) + (etiqueta.isEmpty() ? 0 : 5) + fv.horizontalAdvance(valor) + 14;
    const double alto = std::max(fe.height(), fv.height()) + 6;
    // Centred over the anchor with its bottom 5 above it, then moved inside the widget.
    QRectF caja(ancla.x() - ancho / 2, ancla.y() - alto - 5, ancho, alto);
    const QRectF limite = QRectF(rect());
    if (caja.left() < limite.left())
        caja.moveLeft(limite.left());
    // Checked after the left side, so a bubble wider than the widget keeps its right end, where
    // the value is, in view.
    if (caja.right() > limite.right())
        caja.moveRight(limite.right());
    // Near the top edge the bubble moves down and may cover its anchor.
    if (caja.top() < limite.top())
        caja.moveTop(limite.top());
    p.setPen(QPen(TaColor::separador().actual(), 0.5));
    p.setBrush(TaColor::superficieFlotante().actual());
    p.drawPath(TaPintura::redondeado(caja, 6));
    double x = caja.left() + 7;
    if (!etiqueta.isEmpty()) {
        p.setFont(fuente);
        p.setPen(TaColor::etiqueta2().actual());
        p.drawText(QRectF(x, caja.top(), fe.horizontalAdvance(etiqueta) + 1, alto), Qt::AlignVCenter, etiqueta);
        x += fe.horizontalAdvance(etiqueta) + 5;
    }
    p.setFont(negrita);
    p.setPen(TaColor::etiqueta().actual());
    p.drawText(QRectF(x, caja.top(), fv.horizontalAdvance(valor) + 1, alto), Qt::AlignVCenter, valor);
    p.restore();
}
