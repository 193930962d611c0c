/*
 * Turns the pulse store's figures into the texts, painted grid, charts and day list of the mood
 * and climate sections. Free functions do the wording and the column arithmetic; the widgets place
 * or paint what they return. Data is pulled: a section's `refrescar` reads `m_modelo.pulso()` and
 * hands the values to its children, so new figures appear at the next call. A click in the grid
 * goes the other way, to `registrar`, and leaves the mark alone until a later refresh reads the
 * value back. Colours are resolved while painting or refreshing, so a change of appearance needs
 * one of the two to run again.
 */
#include "feed/muro/cultura/AnimoCultura.h"

#include "feed/FechasFeed.h"
#include "feed/FeedModelo.h"
#include "feed/muro/cultura/CulturaMuro.h"
#include "feed/muro/cultura/GraficaAnimo.h"
#include "feed/muro/cultura/GraficaTendencia.h"
#include "feed/muro/cultura/SeccionesCultura.h"

#include "theme/color/TaApariencia.h"
#include "theme/listas/TaCargandoFila.h"
#include "theme/color/TaColor.h"
#include "theme/listas/TaErrorFila.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaMarcaEmpresa.h"
#include "theme/color/TaPintura.h"
#include "theme/controles/TaTarjeta.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QStackedWidget>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// In logical points. Column count, cell rectangles, height and size hint all use these two, so
// that layout, painting and hit testing agree.
constexpr double kMinCelda = 72, kHueco = 8;

// The mood table holds UTF-8 bytes, so both parts must go through `fromUtf8` to keep the emoji and
// the accents.
QString emojiYEtiqueta(const FeedMood &m) { return QString::fromUtf8(m.emoji) + QLatin1Char(' ') + QString::fromUtf8(m.etiqueta); }

QLabel *texto12(const QString &t, QWidget *padre)
{
    QLabel *l = taEtiqueta(t, TaEstilo::llamada, TaColor::etiqueta2(), padre);
    l->setWordWrap(true);
    return l;
}

} // namespace

// The clamp comes before the cast to `size_t`: a zero or negative value would otherwise wrap to a
// huge index. 0 gives index 0, 7 gives index 6, 14 gives index 9.
const FeedMood &feedMoodDeValor(int v) { return kFeedMoods.at(size_t(std::clamp(v, 1, 10) - 1)); }

// Integer division drops the units: 79 gives step 7, not 8, and 5 gives 0, which the clamp lifts
// to step 1.
const FeedMood &feedMoodDePct(int pct) { return feedMoodDeValor(pct / 10); }

// The average here is a step from 1 to 10, not a percentage like the one `feedDetalleTendencia`
// takes.
QString feedDetallePromedioAnimo(std::optional<int> promedio)
{
    return promedio ? QStringLiteral("Promedio ") + emojiYEtiqueta(feedMoodDeValor(*promedio)) : QString();
}

QString feedLineaMiAnimo(std::optional<int> mio)
{
    return mio ? QStringLiteral("Tu ánimo de hoy: ") + emojiYEtiqueta(feedMoodDeValor(*mio))
               : QStringLiteral("Aún no registras tu ánimo de hoy.");
}

QString feedLeyendaDistribucion(qint64 respuestas)
{
    // Only exactly 1 takes the singular, so 0 reads "0 RESPUESTAS".
    return QStringLiteral("DISTRIBUCIÓN DE HOY · ") + QString::number(respuestas)
         + (respuestas == 1 ? QStringLiteral(" RESPUESTA") : QStringLiteral(" RESPUESTAS"));
}

int feedColumnasRejillaAnimo(double ancho)
{
    // n cells need n × 72 + (n − 1) × 8 points, which gives n ≤ (ancho + 8) / 80. At 400 points,
    // 408 / 80 = 5.1 gives 5 columns; ten need 792. The lower limit of 1 also keeps callers from
    // dividing by zero in a very narrow widget.
    return std::clamp(int(std::floor((ancho + kHueco) / (kMinCelda + kHueco))), 1, 10);
}

QString feedDetalleTendencia(qsizetype dias, std::optional<int> promedio)
{
    // The count is what the caller passes; the section passes the store's full size, so it also
    // includes days that `feedPuntosTendencia` drops for an unreadable date.
    const QString cuenta = QString::number(dias) + QStringLiteral(" día(s)");
    if (!promedio)
        return cuenta;
    return QStringLiteral("Promedio del periodo ") + QString::number(*promedio) + QStringLiteral("% ")
         + QString::fromUtf8(feedMoodDePct(*promedio).emoji) + QStringLiteral(" · ") + cuenta;
}

QList<FeedDiaTendencia> feedPuntosTendencia(const QList<FeedPuntoTendencia> &tendencia)
{
    QList<FeedDiaTendencia> l;
    l.reserve(tendencia.size());
    // A point whose date cannot be parsed is skipped, so the result may be shorter than the input.
    // The order is kept, because `FeedListaDiasTendencia::fijar` reverses it to get the newest
    // first.
    for (const FeedPuntoTendencia &p : tendencia)
        if (const std::optional<QDateTime> d = feedFechaISO(p.fecha))
            l.append(FeedDiaTendencia{p.fecha, *d, p.pct, p.n});
    return l;
}

FeedTextosDiaTendencia feedTextosDiaTendencia(const FeedDiaTendencia &d)
{
    return {feedFechaTendencia(d.dia), QString::number(d.pct) + QLatin1Char('%'),
            QString::number(d.n) + (d.n == 1 ? QStringLiteral(" respuesta") : QStringLiteral(" respuestas"))};
}

// ---------------------------------------------------------------------------------------------

void feedPintarEmoji(QPainter &p, const QRectF &r, const QString &emoji, double puntos)
{
    // A painter without a device falls back to a ratio of 1.
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // The key carries everything that changes the pixels: emoji, point size and pixel ratio. The
    // pen is always black, so one picture serves every appearance.
    const QString clave = QStringLiteral("feedEmoji|%1|%2|%3").arg(emoji).arg(puntos).arg(dpr);
    QPixmap pm;
    if (!QPixmapCache::find(clave, &pm)) {
        const QFont f = TaPintura::fuente(puntos);
        const QFontMetricsF fm(f);
        // Rounded up with 2 spare points in each direction, so that a glyph reaching its metrics'
        // edge is not cut.
        const QSizeF lado(std::ceil(fm.horizontalAdvance(emoji)) + 2, std::ceil(fm.height()) + 2);
        // The size is logical and the pixmap physical: 26 × 30 points at a ratio of 2 make 52 × 60
        // pixels. Setting the ratio before painting lets the painter below work in logical points.
        pm = QPixmap((lado * dpr).toSize());
        pm.setDevicePixelRatio(dpr);
        // A new pixmap's contents are undefined, so it must be cleared before the glyph is drawn.
        pm.fill(Qt::transparent);
        QPainter q(&pm);
        q.setFont(f);
        q.setPen(Qt::black);
        q.drawText(QRectF(QPointF(0, 0), lado), Qt::AlignCenter, emoji);
        // Painting has to end before the pixmap is shared with the cache. If the cache declines
        // it, the local copy is still drawn below.
        q.end();
        QPixmapCache::insert(clave, pm);
    }
    // Centring uses the logical size; the physical one would shift the face on a high-density
    // screen. A picture larger than `r` spills evenly past its sides, since nothing clips it.
    const QSizeF s = pm.deviceIndependentSize();
    p.drawPixmap(QPointF(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2), pm);
}

// ---------------------------------------------------------------------------------------------

FeedRejillaAnimo::FeedRejillaAnimo(FeedModelo &m, QWidget *parent) : QWidget(parent), m_modelo(m)
{
    setObjectName(QStringLiteral("rejillaAnimo"));
    // Without tracking, move events arrive only with a button held, and the hover wash and the
    // hand cursor would not follow the pointer.
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("Registrar mi ánimo de hoy"));
    QSizePolicy sp(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The number of rows depends on the width, so the layout has to ask `heightForWidth` instead
    // of trusting a fixed height.
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    // Colours are read in `paintEvent`, so a repaint is enough here and for the brand colour
    // below.
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, qOverload<>(&QWidget::update));
    connect(&TaMarcaEmpresa::compartida(), &TaMarcaEmpresa::colorMarcaCambio, this, qOverload<>(&QWidget::update));
    refrescar();
}

void FeedRejillaAnimo::refrescar()
{
    // The selection follows the exact stored value: one that no step has marks nothing.
    std::optional<int> mio = m_modelo.pulso().mio();
    if (mio && (*mio < 1 || *mio > 10))
        mio.reset();
    // Repaints only when the mark changes, so the section may call this at every refresh at little
    // cost.
    if (mio != m_marcado) {
        m_marcado = mio;
        update();
    }
}

int FeedRejillaAnimo::columnas() const { return feedColumnasRejillaAnimo(width()); }

double FeedRejillaAnimo::altoCelda() const
{
    // 7 points of padding above and below, the emoji line, a gap of 2 and the label line. The
    // label is measured in bold even when unselected, so choosing a mood does not change the
    // grid's height.
    return 7 + QFontMetricsF(TaPintura::fuente(20)).height() + 2 + QFontMetricsF(TaPintura::fuente(10, QFont::Bold, 0.12)).height() + 7;
}

QRectF FeedRejillaAnimo::celda(int valor) const
{
    // Cells fill row by row. At 400 points there are 5 columns, each (400 − 32) / 5 = 73.6 wide;
    // mood 7 has index 6, hence row 1, column 1, at x = 81.6. `valor` must be 1 or more.
    const int cols = columnas();
    const int i = valor - 1;
    const double ancho = (width() - kHueco * (cols - 1)) / cols;
    const int fila = i / cols, col = i % cols;
    return QRectF(col * (ancho + kHueco), fila * (altoCelda() + kHueco), ancho, altoCelda());
}

int FeedRejillaAnimo::heightForWidth(int ancho) const
{
    // Uses the width asked about, not the present one, since a layout tries widths before applying
    // them. The division below rounds up: 4 columns give 13 / 4 = 3 rows, and 10 columns give 1.
    const int cols = feedColumnasRejillaAnimo(ancho);
    const int filas = (10 + cols - 1) / cols;
    return int(std::ceil(filas * altoCelda() + (filas - 1) * kHueco));
}

// Prefers all ten moods on one row: 10 × 72 + 9 × 8 = 792 points.
QSize FeedRejillaAnimo::sizeHint() const { return QSize(int(10 * kMinCelda + 9 * kHueco), heightForWidth(int(10 * kMinCelda + 9 * kHueco))); }

// One cell is the least it accepts; the real height at a given width comes from `heightForWidth`.
QSize FeedRejillaAnimo::minimumSizeHint() const { return QSize(int(kMinCelda), int(std::ceil(altoCelda()))); }

int FeedRejillaAnimo::valorEn(const QPointF &p) const
{
    for (int v = 1; v <= 10; ++v)
        if (celda(v).contains(p))
            return v;
    // 0 stands for "no cell", for instance in a gap between two; it cannot be mistaken for a mood
    // because those start at 1.
    return 0;
}

void FeedRejillaAnimo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const TaColor marca = TaColor::marca();
    const QColor solida = TaColor::marcaSolida(TaMarcaEmpresa::compartida().colorMarca()).actual();
    const QFont emoji = TaPintura::fuente(20);
    for (int v = 1; v <= 10; ++v) {
        const FeedMood &mood = kFeedMoods.at(size_t(v - 1));
        // An empty optional never equals a number, so without an answer no cell is selected.
        const bool sel = m_marcado == v;
        const QRectF r = celda(v);
        const QPainterPath forma = TaPintura::redondeado(r, 10);
        p.fillPath(forma, sel ? TaColor::tinte(marca).actual() : TaColor::superficie2().actual());
        if (sel) {
            // Stroked inside the edge.
            p.setPen(QPen(marca.actual(), 1.5));
            p.setBrush(Qt::NoBrush);
            // The inset is half the 1.5-point pen, which keeps the whole stroke within the cell.
            // The radius loses the same 0.75 (10 − 0.75 = 9.25), so the ring stays parallel to the
            // filled corner.
            p.drawPath(TaPintura::redondeado(r.adjusted(0.75, 0.75, -0.75, -0.75), 9.25));
        }
        const QFontMetricsF me(emoji);
        const QFont fe = TaPintura::fuente(10, sel ? QFont::Bold : QFont::Normal, 0.12);
        const QFontMetricsF mt(fe);
        const double alto = me.height() + 2 + mt.height();
        // Emoji and label are centred as one block, using the metrics of the weight actually
        // drawn.
        const double y = r.center().y() - alto / 2;
        feedPintarEmoji(p, QRectF(r.left(), y, r.width(), me.height()), QString::fromUtf8(mood.emoji), 20);
        p.setFont(fe);
        p.setPen(sel ? solida : TaColor::etiqueta2().actual());
        p.drawText(QRectF(r.left() + 4, y + me.height() + 2, r.width() - 8, mt.height()), Qt::AlignCenter,
                   mt.elidedText(QString::fromUtf8(mood.etiqueta), Qt::ElideRight, r.width() - 8));
        // Drawn last, as a faint wash over the face and label too. The selected cell gets none, so
        // its tint stays as it is.
        if (m_encima == v && !sel) {
            p.fillPath(forma, TaPintura::conOpacidad(TaColor::etiqueta().actual(), 0.05));
        }
    }
}

void FeedRejillaAnimo::mouseMoveEvent(QMouseEvent *evento)
{
    const int v = valorEn(evento->position());
    // Repaints when the pointer enters another cell or a gap, not at every pixel of movement.
    if (v != m_encima) {
        m_encima = v;
        setCursor(v ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void FeedRejillaAnimo::leaveEvent(QEvent *)
{
    // No move event follows once the pointer is outside, so the last hovered cell has to be
    // cleared here.
    m_encima = 0;
    unsetCursor();
    update();
}

void FeedRejillaAnimo::mouseReleaseEvent(QMouseEvent *evento)
{
    if (evento->button() != Qt::LeftButton)
        return;
    // A second click on my mood writes it again; the selection follows the store.
    if (const int v = valorEn(evento->position()))
        m_modelo.pulso().registrar(v, m_modelo.miNombre());
}

bool FeedRejillaAnimo::event(QEvent *evento)
{
    if (evento->type() == QEvent::ToolTip) {
        auto *h = static_cast<QHelpEvent *>(evento);
        // Shows the full name, which the cell may have elided. Passing the cell's rectangle makes
        // the tip go away when the pointer leaves that cell. The local position finds the cell;
        // the global one places the tip.
        if (const int v = valorEn(h->pos()))
            QToolTip::showText(h->globalPos(), QString::fromUtf8(kFeedMoods.at(size_t(v - 1)).etiqueta), this, celda(v).toRect());
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(evento);
}

// ---------------------------------------------------------------------------------------------

FeedSeccionAnimo::FeedSeccionAnimo(FeedModelo &m, QWidget *parent) : QWidget(parent), m_modelo(m)
{
    setObjectName(QStringLiteral("seccionAnimo"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    m_cabecera = new FeedCabeceraSeccion(QStringLiteral("¿Cómo se siente el equipo hoy?"), QStringLiteral("heart.fill"),
                                         feedColorCultura(FeedCulturaSeccion::animo), this);
    m_cabecera->setObjectName(QStringLiteral("cabeceraCultura"));
    v->addWidget(m_cabecera);
    TaTarjeta *t = feedTarjetaCultura(this);
    auto *tv = new QVBoxLayout(t);
    tv->setContentsMargins(0, 0, 0, 0);
    tv->setSpacing(12);
    // Created empty, like the caption further down; the `refrescar` that ends the constructor
    // fills both.
    m_mio = texto12(QString(), t);
    m_mio->setObjectName(QStringLiteral("miAnimo"));
    tv->addWidget(m_mio);
    m_rejilla = new FeedRejillaAnimo(m, t);
    tv->addWidget(m_rejilla);
    m_leyenda = taEtiqueta(QString(), TaEstilo::seccion, TaColor::etiqueta3(), t);
    m_leyenda->setObjectName(QStringLiteral("leyendaDistribucion"));
    m_leyenda->setContentsMargins(0, 4, 0, 0);
    tv->addWidget(m_leyenda);
    m_distribucion = new QStackedWidget(t);
    auto *cargando = new QWidget(m_distribucion);
    auto *ch = new QHBoxLayout(cargando);
    ch->setContentsMargins(0, 0, 0, 0);
    auto *fila = new TaCargandoFila(QStringLiteral("Cargando la distribución…"), cargando);
    ch->addWidget(fila, 1, Qt::AlignLeft | Qt::AlignVCenter);
    // Must be added before the chart: `cargandoDistribucion` and `refrescar` rely on page 0 being
    // the loading row and page 1 the chart.
    m_distribucion->addWidget(cargando);
    m_grafica = new FeedGraficaAnimo(110, true, true, m_distribucion);
    m_distribucion->addWidget(m_grafica);
    // Loading holds the place of a day without answers (the chart's height before any count):
    // a taller row kept the chart that shrinks to its baseline in a band of empty space.
    cargando->setFixedHeight(m_grafica->sizeHint().height());
    tv->addWidget(m_distribucion);
    v->addWidget(t);
    // Last on purpose, since it uses every child created above.
    refrescar();
}

bool FeedSeccionAnimo::cargandoDistribucion() const { return m_distribucion->currentIndex() == 0; }

void FeedSeccionAnimo::refrescar()
{
    const FeedPulsoStore &p = m_modelo.pulso();
    m_cabecera->fijarDetalle(feedDetallePromedioAnimo(p.promedio()));
    const QString mio = feedLineaMiAnimo(p.mio());
    if (m_mio->text() != mio)
        m_mio->setText(mio);
    m_rejilla->refrescar();
    const QString leyenda = feedLeyendaDistribucion(p.respuestas());
    if (m_leyenda->text() != leyenda)
        m_leyenda->setText(leyenda);
    m_distribucion->setCurrentIndex(p.cargando() ? 0 : 1);
    const std::array<qint64, 10> &dist = p.distribucion();
    // The chart receives the counts even while the loading page covers it, so it is up to date
    // when the page turns.
    m_grafica->setDistribucion(QList<qint64>(dist.begin(), dist.end()));
}

// ---------------------------------------------------------------------------------------------

FeedListaDiasTendencia::FeedListaDiasTendencia(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("diasTendencia"));
    // The vertical size is fixed to `sizeHint`, which grows with the number of days.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, qOverload<>(&QWidget::update));
}

void FeedListaDiasTendencia::fijar(const QList<FeedDiaTendencia> &puntos)
{
    // Reversed copy: days given as 1, 2, 3 are kept and painted as 3, 2, 1.
    QList<FeedDiaTendencia> filas(puntos.rbegin(), puntos.rend());
    if (filas == m_filas)
        return;
    m_filas = std::move(filas);
    // The row count drives `sizeHint`, so the layout must be told; a repaint alone would keep the
    // old height.
    updateGeometry();
    update();
}

// The semibold face of the percentage sets the height for the whole row. `sizeHint` and
// `paintEvent` share it so that the rows fit exactly.
double FeedListaDiasTendencia::altoFila() const { return QFontMetricsF(TaPintura::fuente(10, QFont::DemiBold, 0.12)).height(); }

QSize FeedListaDiasTendencia::sizeHint() const
{
    // Three rows of 12 points take 4 + 36 + 8 = 48. `paintEvent` must keep the same spacing, or
    // the last row would be cut.
    const qsizetype n = m_filas.size();
    // 4 points above the rows, 4 between them.
    return QSize(200, n == 0 ? 0 : int(std::ceil(4 + n * altoFila() + (n - 1) * 4)));
}

void FeedListaDiasTendencia::paintEvent(QPaintEvent *evento)
{
    QPainter p(this);
    const QFont normal = TaPintura::fuente(10, QFont::Normal, 0.12);
    const QFont cifra = TaPintura::fuente(10, QFont::DemiBold, 0.12);
    const double alto = altoFila();
    const QColor gris = TaColor::etiqueta2().actual(), tinta = TaColor::etiqueta().actual();
    for (qsizetype i = 0; i < m_filas.size(); ++i) {
        const double y = 4 + i * (alto + 4);
        // Rows outside the exposed area are skipped before their texts are built, which keeps
        // partial repaints of a long list cheap.
        if (y > evento->rect().bottom() || y + alto < evento->rect().top())
            continue;
        const FeedTextosDiaTendencia t = feedTextosDiaTendencia(m_filas.at(i));
        p.setFont(normal);
        p.setPen(gris);
        p.drawText(QRectF(0, y, 64, alto), Qt::AlignLeft | Qt::AlignVCenter, t.dia);
        p.setFont(cifra);
        p.setPen(tinta);
        p.drawText(QRectF(64 + 8, y, 44, alto), Qt::AlignRight | Qt::AlignVCenter, t.pct);
        p.setFont(normal);
        p.setPen(gris);
        // Columns start at 0 (64 wide), 72 (44 wide) and 124, with gaps of 8. The answers take
        // what is left, hence `width() - 124`.
        p.drawText(QRectF(64 + 8 + 44 + 8, y, width() - 124, alto), Qt::AlignLeft | Qt::AlignVCenter, t.respuestas);
    }
}

// ---------------------------------------------------------------------------------------------

FeedSeccionTendencia::FeedSeccionTendencia(FeedModelo &m, QWidget *parent) : QWidget(parent), m_modelo(m)
{
    setObjectName(QStringLiteral("seccionTendencia"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    m_cabecera = new FeedCabeceraSeccion(QStringLiteral("Tendencia del clima"), QStringLiteral("chart.bar.fill"),
                                         feedColorCultura(FeedCulturaSeccion::tendencia), this);
    m_cabecera->setObjectName(QStringLiteral("cabeceraCultura"));
    v->addWidget(m_cabecera);
    // This card and the next three share the layout as alternatives: `refrescar` leaves one
    // visible, and the hidden ones take no space.
    m_cargando = feedTarjetaCargandoCultura(QStringLiteral("Cargando la tendencia…"), this);
    v->addWidget(m_cargando);
    // The callback holds the model by reference, so the model must outlive this section. The card
    // changes only when `refrescar` next runs.
    m_error = feedTarjetaErrorCultura(QStringLiteral("No se pudo cargar el histórico del pulso."), [&m] { m.reintentar(); }, this);
    v->addWidget(m_error);
    m_vacio = feedTarjetaCultura(this);
    m_vacio->setObjectName(QStringLiteral("vacioTendencia"));
    auto *vv = new QVBoxLayout(m_vacio);
    vv->setContentsMargins(0, 0, 0, 0);
    vv->addWidget(texto12(QStringLiteral("Cuando el equipo responda el pulso, verás la tendencia aquí."), m_vacio));
    v->addWidget(m_vacio);
    m_tarjeta = feedTarjetaCultura(this);
    m_tarjeta->setObjectName(QStringLiteral("tarjetaTendencia"));
    auto *tv = new QVBoxLayout(m_tarjeta);
    tv->setContentsMargins(0, 0, 0, 0);
    tv->setSpacing(12);
    m_grafica = new FeedGraficaTendencia(m_tarjeta);
    tv->addWidget(m_grafica);
    auto *grupo = new QVBoxLayout;
    // No spacing here: the list brings its own 4 points above the first row, and while hidden it
    // leaves no gap.
    grupo->setSpacing(0);
    m_disclosure = new QToolButton(m_tarjeta);
    m_disclosure->setObjectName(QStringLiteral("detallePorDia"));
    m_disclosure->setText(QStringLiteral("Detalle por día"));
    m_disclosure->setCheckable(true);
    m_disclosure->setAutoRaise(true);
    m_disclosure->setCursor(Qt::PointingHandCursor);
    m_disclosure->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_disclosure->setFont(TaPintura::fuente(10, QFont::Normal, 0.12));
    m_disclosure->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    grupo->addWidget(m_disclosure, 0, Qt::AlignLeft);
    m_dias = new FeedListaDiasTendencia(m_tarjeta);
    // Matches `m_verDetalle`, which starts as false.
    m_dias->hide();
    grupo->addWidget(m_dias);
    tv->addLayout(grupo);
    connect(m_disclosure, &QToolButton::toggled, this, [this](bool abierto) {
        // The flag is stored first because `refrescar` derives both the chevron and the list's
        // visibility from it.
        m_verDetalle = abierto;
        refrescar();
    });
    // The icon and palette below hold colours already resolved, so a plain repaint would keep the
    // old grey; the refresh builds them again.
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, &FeedSeccionTendencia::refrescar);
    v->addWidget(m_tarjeta);
    refrescar();
}

// Looks the row up by type inside the card, and gives null if the card holds none.
TaErrorFila *FeedSeccionTendencia::error() const { return m_error->findChild<TaErrorFila *>(); }

void FeedSeccionTendencia::refrescar()
{
    const FeedPulsoStore &p = m_modelo.pulso();
    const QList<FeedPuntoTendencia> &t = p.tendencia();
    // The heading is updated in every state, before the state is chosen; an empty store without an
    // average reads "0 día(s)".
    m_cabecera->fijarDetalle(feedDetalleTendencia(t.size(), p.promedioPeriodo()));
    // Loading wins over a failure, a failure over what the store still holds.
    m_estado = p.cargandoHistorico() ? Estado::cargando : p.error() ? Estado::error : t.isEmpty() ? Estado::vacio : Estado::grafica;
    m_cargando->setVisible(m_estado == Estado::cargando);
    m_error->setVisible(m_estado == Estado::error);
    m_vacio->setVisible(m_estado == Estado::vacio);
    m_tarjeta->setVisible(m_estado == Estado::grafica);
    // In the other states the chart and the list keep their previous data, hidden, until there is
    // a trend to show again.
    if (m_estado != Estado::grafica)
        return;
    m_grafica->setDatos(t, p.promedioPeriodo());
    const QColor gris = TaColor::etiqueta2().actual();
    m_disclosure->setIcon(TaIconos::icono(m_verDetalle ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"), gris, 10));
    QPalette pal = m_disclosure->palette();
    pal.setColor(QPalette::ButtonText, gris);
    m_disclosure->setPalette(pal);
    // Filled even while collapsed, so opening the detail shows current rows at once; `fijar`
    // ignores an unchanged list.
    m_dias->fijar(feedPuntosTendencia(t));
    m_dias->setVisible(m_verDetalle);
}
