/*
 * Turns a list of counts per mood into a curve with dots, a one-line readout and a spoken name.
 * The free functions read the raw list through feedCuentasAnimo, so short, long or negative input
 * means the same to the scale, the texts and the drawing. FeedTrazoAnimo keeps the list, hands ten
 * points to TaGrafico and paints them; FeedGraficaAnimo puts the readout above it and refreshes on
 * a change of selection or appearance. New counts must reach the plot first, because the height
 * and the readout are then worked out from the list it holds.
 */
#include "feed/muro/cultura/GraficaAnimo.h"

#include "feed/FeedPulsoStore.h"

#include "model/chats/FuncionesComunes.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaFormaGuardada.h"
#include "theme/color/TaPintura.h"
#include "theme/color/TaPinturaCopiada.h"

#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The readout's grey while nothing is selected, and the selection's rule.
TaColor grisLectura() { return taDinamico(0xFF78787C, 0xFF86868A); }
// The count labels over the dots.
TaColor grisConteo() { return taDinamico(0xFF9C9CA2, 0xFF6C6C70); }

// Adds without overflow: the room left is compared before each addition, so with the sum 1 below
// the maximum and n = 5 the result stays at the maximum. It relies on counts of 0 or more, which
// feedCuentasAnimo provides.
qint64 suma(const std::array<qint64, 10> &c)
{
    qint64 s = 0;
    for (qint64 n : c)
        s = n > std::numeric_limits<qint64>::max() - s ? std::numeric_limits<qint64>::max() : s + n;
    return s;
}

QString respuestas(qint64 n) { return taConteo(n, QStringLiteral("respuesta"), QStringLiteral("respuestas")); }

// Room under the plot for the moods' emojis, and the plot's inset at both ends of its height.
constexpr double kInset = 4;

// The drawing, the room kept under the plot and the height of an empty day all measure this font;
// a size changed in one place alone would push the faces out of their row.
QFont fuenteEmoji(bool conConteo)
{
    QFont f = taFuente(TaEstilo::nota);
    f.setPointSizeF(conConteo ? 13 : 11);
    return f;
}

} // namespace

std::array<qint64, 10> feedCuentasAnimo(const QList<qint64> &distribucion)
{
    std::array<qint64, 10> c{};
    // Bounded by both lengths, so neither at() can go out of range: {3, -1} gives 3 and then nine
    // zeros.
    for (qsizetype i = 0; i < qsizetype(c.size()) && i < distribucion.size(); ++i)
        c.at(size_t(i)) = std::max<qint64>(0, distribucion.at(i));
    return c;
}

// With 5 as the highest count the top is 5, or 6.5 with labels. It is never below 1, which lets
// posicion divide by it on a day without answers.
double feedTopeGraficaAnimo(const QList<qint64> &distribucion, bool conConteo)
{
    const std::array<qint64, 10> c = feedCuentasAnimo(distribucion);
    const qint64 m = *std::max_element(c.begin(), c.end());
    const double tope = m >= 2 ? double(m) : 1.0;
    return conConteo ? tope * 1.3 : tope;
}

// The value counts from 1 while the chart's index counts from 0: refrescar passes index + 1, so
// "no selection" (-1) arrives as 0 and falls through to the general texts.
QString feedLecturaGraficaAnimo(const QList<qint64> &distribucion, int valorSeleccionado, bool conConteo)
{
    const std::array<qint64, 10> c = feedCuentasAnimo(distribucion);
    if (valorSeleccionado >= 1 && valorSeleccionado <= 10) {
        const FeedMood &m = kFeedMoods.at(size_t(valorSeleccionado - 1));
        return QString::fromUtf8(m.emoji) + QLatin1Char(' ') + QString::fromUtf8(m.etiqueta) + QStringLiteral(" · ")
             + respuestas(c.at(size_t(valorSeleccionado - 1)));
    }
    if (!conConteo)
        return {};
    return suma(c) == 0 ? QStringLiteral("Sin respuestas todavía")
                        : QStringLiteral("Pasa el cursor por la gráfica para ver el detalle");
}

QString feedVozGraficaAnimo(const QList<qint64> &distribucion, bool dictaVacio)
{
    // Summed after clamping, so a list of zeros or negative counts is a day without answers just
    // like an empty list.
    if (dictaVacio && suma(feedCuentasAnimo(distribucion)) == 0)
        return QStringLiteral("Distribución del ánimo del equipo hoy, todavía sin respuestas");
    return QStringLiteral("Distribución del ánimo del equipo hoy");
}

// ---------------------------------------------------------------------------------------------

FeedTrazoAnimo::FeedTrazoAnimo(bool conConteo, QWidget *parent) : TaGrafico(parent), m_conConteo(conConteo)
{
    setObjectName(QStringLiteral("trazoAnimo"));
    setEjeValores(false);
    setBurbuja(false);     // the readout above says it
    setAtenuado(1);
    setEnteros(true);
    // Ten points at zero from the start, so the moods are there before the first counts arrive.
    setDistribucion({});
}

void FeedTrazoAnimo::setDistribucion(const QList<qint64> &distribucion)
{
    m_distribucion = distribucion;
    const std::array<qint64, 10> c = feedCuentasAnimo(distribucion);
    QList<TaPuntoGrafico> puntos;
    // The points are built from kFeedMoods but the counts have exactly ten entries: a longer table
    // of moods would make c.at(i) throw.
    for (size_t i = 0; i < kFeedMoods.size(); ++i) {
        TaPuntoGrafico p;
        p.clave = QString::fromUtf8(kFeedMoods.at(i).emoji);
        p.etiqueta = QString::fromUtf8(kFeedMoods.at(i).etiqueta);
        p.valor = double(c.at(i));
        p.textoValor = respuestas(c.at(i));
        puntos.append(p);
    }
    setPuntos(puntos);
}

// A mood without answers gets no label. The number follows the default locale's digits and
// grouping, which is why paintEvent puts the locale's name in its key.
QString FeedTrazoAnimo::etiquetaConteo(int i) const
{
    if (!m_conConteo || i < 0 || i >= 10)
        return {};
    const qint64 n = feedCuentasAnimo(m_distribucion).at(size_t(i));
    return n >= 1 ? QLocale().toString(n) : QString();
}

// With an emoji font 16 high: 8 + 4.74 + 16 + 2 = 30.74, rounded up to 31. trazado then leaves 31
// - 4 - 22 = 5 for the plot, just enough for the 4.74 of half a selected dot.
int FeedTrazoAnimo::altoSinRespuestas() const
{
    // The insets, the faces' row below, and room above the baseline for half a selected dot.
    return int(std::ceil(2 * kInset + std::sqrt(90.0) / 2 + QFontMetricsF(fuenteEmoji(m_conConteo)).height() + 2));
}

QRectF FeedTrazoAnimo::trazado() const
{
    const double abajo = QFontMetricsF(fuenteEmoji(m_conConteo)).height() + 2;
    QRectF r = QRectF(rect()).adjusted(0, kInset, 0, -abajo - kInset);
    // A widget lower than its insets would give a negative height and turn the value scale upside
    // down.
    if (r.height() < 1)
        r.setHeight(1);
    return r;
}

// Each mood sits in the middle of a tenth of the width: at 200 wide, index 0 is at x = 10 and
// index 9 at 190. A count of 2 under a top of 4 lies halfway up. The index must be 0 to 9.
QPointF FeedTrazoAnimo::posicion(int i) const
{
    const QRectF t = trazado();
    const double paso = t.width() / 10;
    const double tope = feedTopeGraficaAnimo(m_distribucion, m_conConteo);
    const double n = double(feedCuentasAnimo(m_distribucion).at(size_t(i)));
    return {t.left() + paso * (i + 0.5), t.bottom() - std::min(n, tope) / tope * t.height()};
}

int FeedTrazoAnimo::indiceEn(const QPointF &pos) const
{
    if (!QRectF(rect()).contains(pos) || width() <= 0)
        return -1;
    // QRectF::contains accepts the right edge, where the division gives 10; the clamp brings it
    // back to the last mood. At 200 wide, x = 45 gives 2 and x = 200 gives 9.
    return std::clamp(int(pos.x() / (double(width()) / 10)), 0, 9);
}

// The areas 28 and 90 make sides of about 5.3 and 9.5. pintar places the count labels from this
// same box, so a label moves up when its dot grows.
QRectF FeedTrazoAnimo::zonaDe(int i) const
{
    if (i < 0 || i >= 10)
        return {};
    const double lado = std::sqrt(i == indiceSeleccionado() ? 90.0 : 28.0);
    return QRectF(posicion(i) - QPointF(lado / 2, lado / 2), QSizeF(lado, lado));
}

void FeedTrazoAnimo::paintEvent(QPaintEvent *e)
{
    // Painted again over the same pixels (the feed shown again), the kept picture is copied: the
    // curve, its area and dots stroked and filled again were most of the chart's paint.
    TaFormaGuardada::Clave clave;
    for (const qint64 n : feedCuentasAnimo(m_distribucion))
        clave << n;
    // Whatever pintar reads has to be part of this key. A new colour, font or state that is left
    // out would keep the key equal when it changes, and the kept picture would be copied with the
    // old look.
    clave << indiceSeleccionado() << m_conConteo << size() << TaColor::marca().actual()
          << TaColor::tinte(TaColor::marca()).actual() << grisLectura().actual() << grisConteo().actual()
          << TaColor::etiqueta().actual() << logicalDpiY() << qHash(QLocale().name());
    for (const QFont &f : {taFuente(TaEstilo::nota), fuenteEmoji(m_conConteo)})
        clave << qHash(f) << f.letterSpacing() << int(f.letterSpacingType()) << f.wordSpacing() << int(f.capitalization());
    TaPinturaCopiada::pintar(*this, e, clave.bytes(), [this, e] { TaGrafico::paintEvent(const_cast<QPaintEvent *>(e)); },
                             TaPinturaCopiada::Sitio::mismo);
}

// Painted from back to front: area, curve, the selection's rule, dots, counts and faces, so the
// dots cover both the curve and the rule.
void FeedTrazoAnimo::pintar(QPainter &p)
{
    const QRectF t = trazado();
    const int sel = indiceSeleccionado();
    std::array<QPointF, 10> ps;
    for (int i = 0; i < 10; ++i)
        ps.at(size_t(i)) = posicion(i);
    // A smooth curve that never passes beyond its neighbours (each bend's handles level with its ends).
    QPainterPath linea(ps.front());
    for (size_t i = 1; i < ps.size(); ++i) {
        // From (10, 50) to (30, 20) the handles are (20, 50) and (20, 20): the curve leaves and
        // arrives level and its height stays between 20 and 50.
        const double mx = (ps.at(i - 1).x() + ps.at(i).x()) / 2;
        linea.cubicTo(QPointF(mx, ps.at(i - 1).y()), QPointF(mx, ps.at(i).y()), ps.at(i));
    }
    const QColor marca = TaColor::marca().actual();
    QPainterPath area = linea;
    area.lineTo(ps.back().x(), t.bottom());
    area.lineTo(ps.front().x(), t.bottom());
    area.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(TaColor::tinte(TaColor::marca()).actual());
    p.drawPath(area);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(marca, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(linea);
    if (sel >= 0) {
        QPen regla(grisLectura().actual(), 1);
        regla.setDashPattern({3, 3});
        p.setPen(regla);
        const double x = std::round(ps.at(size_t(sel)).x()) + 0.5;
        p.drawLine(QPointF(x, t.top() - kInset), QPointF(x, t.bottom() + kInset));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(marca);
    for (int i = 0; i < 10; ++i)
        p.drawEllipse(zonaDe(i));
    if (m_conConteo) {
        const QFont f = taFuente(TaEstilo::nota);   // Inter's digits are of one width
        p.setFont(f);
        p.setPen(grisConteo().actual());
        const QFontMetricsF fm(f);
        for (int i = 0; i < 10; ++i) {
            const QString texto = etiquetaConteo(i);
            if (texto.isEmpty())
                continue;
            // The box is 80 wide so that a long number may exceed its column, and ends 4 above the
            // dot. The scale's 1.3 keeps the highest dot at about 77 % of the plot, which leaves
            // room for it.
            const QRectF punto = zonaDe(i);
            p.drawText(QRectF(punto.center().x() - 40, punto.top() - 4 - fm.height(), 80, fm.height()),
                       Qt::AlignHCenter | Qt::AlignBottom, texto);
        }
    }
    const QFont fe = fuenteEmoji(m_conConteo);
    p.setFont(fe);
    p.setPen(TaColor::etiqueta().actual());
    const double paso = t.width() / 10;
    for (int i = 0; i < 10; ++i)
        TaPintura::textoCorto(p, QRectF(t.left() + paso * i, t.bottom() + kInset + 2, paso, QFontMetricsF(fe).height()),
                              Qt::AlignHCenter | Qt::AlignTop, QString::fromUtf8(kFeedMoods.at(size_t(i)).emoji), fe,
                              m_emojis[size_t(i)]);
}

// ---------------------------------------------------------------------------------------------

FeedGraficaAnimo::FeedGraficaAnimo(double alto, bool conConteo, bool dictaVacio, QWidget *parent)
    : QWidget(parent), m_alto(int(std::lround(alto))), m_conConteo(conConteo), m_dictaVacio(dictaVacio)
{
    setObjectName(QStringLiteral("graficaAnimo"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    m_lectura = new QLabel(this);
    m_lectura->setObjectName(QStringLiteral("lecturaAnimo"));
    m_lectura->setTextFormat(Qt::PlainText);
    m_lectura->setFixedHeight(13);
    m_lectura->setMinimumWidth(0);
    // The text is cut to the label's width, so its own length must not ask the layout for width in
    // return.
    m_lectura->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    v->addWidget(m_lectura);
    m_trazo = new FeedTrazoAnimo(conConteo, this);
    ajustarAlto();
    v->addWidget(m_trazo);
    setToolTip(QStringLiteral("Distribución de los ánimos de hoy · pasa el cursor por la gráfica para ver cuántas "
                              "respuestas tiene cada ánimo"));
    connect(m_trazo->seleccion(), &TaSeleccionGrafico::cambio, this, &FeedGraficaAnimo::refrescar);
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, &FeedGraficaAnimo::refrescar);
    refrescar();
}

void FeedGraficaAnimo::setDistribucion(const QList<qint64> &distribucion)
{
    if (distribucion == m_trazo->distribucion())
        return;
    m_trazo->setDistribucion(distribucion);
    ajustarAlto();
    refrescar();
}

// Takes the lower of the two heights on an empty day, so a chart created lower than
// altoSinRespuestas does not grow. For 120 asked and 31 needed it is 31 when empty and 120 after
// the first answer.
void FeedGraficaAnimo::ajustarAlto()
{
    const std::array<qint64, 10> c = feedCuentasAnimo(m_trazo->distribucion());
    const bool vacia = std::all_of(c.begin(), c.end(), [](qint64 n) { return n == 0; });
    const int alto = vacia ? std::min(m_alto, m_trazo->altoSinRespuestas()) : m_alto;
    if (m_trazo->height() != alto || m_trazo->minimumHeight() != alto)
        m_trazo->setFixedHeight(alto);
}

void FeedGraficaAnimo::setDictaVacio(bool dictaVacio)
{
    m_dictaVacio = dictaVacio;
    refrescar();
}

// The one place that brings readout, font, colour and spoken name up to date; a change to the
// counts, the selection, the appearance or m_dictaVacio ends here.
void FeedGraficaAnimo::refrescar()
{
    const int sel = m_trazo->indiceSeleccionado();
    const QString texto = feedLecturaGraficaAnimo(m_trazo->distribucion(), sel + 1, m_conConteo);
    m_textoLectura = texto;
    if (sel >= 0) {
        QFont f = taFuente(TaEstilo::nota);
        f.setWeight(QFont::DemiBold);
        taEstilo(m_lectura, TaEstilo::nota, TaColor::etiqueta());
        m_lectura->setFont(f);
    } else {
        taEstilo(m_lectura, TaEstilo::nota, grisLectura());
    }
    // After the fonts, since the cut is measured with the label's current one and the semibold
    // text is wider.
    cortarLectura();
    const QString voz = feedVozGraficaAnimo(m_trazo->distribucion(), m_dictaVacio);
    setAccessibleName(voz);
    m_trazo->setAccessibleName(voz);
}

void FeedGraficaAnimo::cortarLectura()
{
    // Cut from the whole text kept in m_textoLectura, not from what the label shows, so the words
    // come back when the row widens.
    m_lectura->setText(QFontMetricsF(m_lectura->font()).elidedText(m_textoLectura, Qt::ElideRight, m_lectura->width()));
}

void FeedGraficaAnimo::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    cortarLectura();
}
