/*
 * Lays out a month as rows of seven cells, paints it and turns clicks, menus and drops on a day
 * into callbacks. The shown month `m_mes` determines `m_celdas` through rehacer, which has to run
 * after each change of month; the selected day and the counts come in through fijar. Painting,
 * tooltips, hit tests and accessibility share the geometry of rectCelda, so a change there moves
 * them together. paintEvent gathers the state of a day into a DatosCeldaMes and hands it to
 * pintarCeldaMes. Four animated values trigger repaints and are read back while painting.
 */
#include "work/agenda/RejillaMesTrabajo.h"

#include "work/FechasTrabajo.h"
#include "work/pantalla/FilasPanelTrabajo.h"
#include "work/pantalla/TiraDias.h"

#include "model/TaCalendarioTrabajo.h"
#include "theme/controles/TaAccesible.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/controles/TaMovimiento.h"
#include "theme/color/TaPintura.h"
#include "theme/controles/TaValorAnimado.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QToolTip>

namespace {

constexpr double kLado = 8;          // left and right padding
constexpr double kAltoNavegador = 36;
constexpr double kAltoSemana = 18;
constexpr double kAltoCelda = 42;
constexpr double kHueco = 3.04;
// Top of the first row of cells: 36 + 18 + 3.04 = 57.04.
constexpr double kArriba = kAltoNavegador + kAltoSemana + kHueco;
constexpr double kAbajo = 6.08;
constexpr double kRadio = 10;

const QColor kBlanco(Qt::white);

QColor blanco(double alfa)
{
    QColor c = kBlanco;
    c.setAlphaF(alfa);
    return c;
}

// Linear blend in which t = 0 gives `a` and t = 1 gives `b`; alpha is blended as well, so a
// translucent border colour turns opaque gradually.
QColor mezcla(const QColor &a, const QColor &b, double t)
{
    const auto m = [t](float x, float y) { return x + (y - x) * float(t); };
    return QColor::fromRgbF(m(a.redF(), b.redF()), m(a.greenF(), b.greenF()), m(a.blueF(), b.blueF()), m(a.alphaF(), b.alphaF()));
}

QString fraccion(const std::optional<ConteoDiaProductividad> &c)
{
    // With 3 pending and 2 done this gives "2/5". No counts, or a total of zero, gives an empty
    // string, which fijar takes as nothing to roll in.
    const qint64 total = c ? c->pendientes + c->hechas : 0;
    return total >= 1 ? QString::number(c->hechas) + QLatin1Char('/') + QString::number(total) : QString();
}

// The slide of a month coming in, in points, and of a fraction rolling up (its line height).
constexpr double kDeslizarMes = 18;

} // namespace

void pintarCeldaMes(QPainter &p, const QRectF &r, const DatosCeldaMes &d, const QDateTime &hoy)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const bool sel = d.seleccionado;
    const qint64 total = d.conteo ? d.conteo->pendientes + d.conteo->hechas : 0;
    QPainterPath forma = TaPintura::redondeado(r, kRadio);
    p.setPen(Qt::NoPen);
    p.setBrush(sel ? marcaSolidaEmpresa().actual() : TaColor::superficie().actual());
    p.drawPath(forma);

    // The number and, with tasks, the done fraction, centred as one column.
    QFont fNum = taFuente(TaEstilo::cuerpo);
    fNum.setBold(sel || d.esHoy);
    QFont fFrac = taFuente(TaEstilo::nota);
    fFrac.setWeight(QFont::DemiBold);
    const QFontMetricsF mNum(fNum), mFrac(fFrac);
    const double alto = mNum.height() + (total >= 1 ? 1 + mFrac.height() : 0);
    // The column is centred, then raised one point when there is a fraction. In a 42-point cell
    // starting at 0, line heights of 17 and 13 make a column of 31, so y = 21 - 15.5 - 1 = 4.5.
    double y = r.center().y() - alto / 2 - (total >= 1 ? 1 : 0);
    p.setFont(fNum);
    p.setPen(sel ? kBlanco : d.esHoy ? TaColor::marca().actual() : TaColor::etiqueta().actual());
    p.drawText(QRectF(r.left(), y, r.width(), mNum.height()), Qt::AlignCenter, d.numero);
    y += mNum.height() + 1;
    if (total >= 1) {
        p.setFont(fFrac);
        const QColor tinta = sel ? blanco(0.75) : TaColor::etiqueta2().actual();
        const QRectF caja(r.left(), y, r.width(), mFrac.height());
        // Without an earlier fraction the figure is drawn at rest, whatever the progress value
        // says.
        const double t = d.fraccionAntes ? std::clamp(d.avanceFraccion, 0.0, 1.0) : 1.0;
        if (t >= 1) {
            p.setPen(tinta);
            p.drawText(caja, Qt::AlignCenter, fraccion(d.conteo));
        } else {
            // Counting up: the old figure leaves upwards as the new one comes in from below.
            p.save();
            // The clip hides both moving figures outside their own line, so the old one doesn't
            // run over the day number. At t = 0.25 the old figure has risen a quarter of the line
            // and the new one is still three quarters below its place.
            p.setClipRect(caja.adjusted(0, -1, 0, 1));
            p.setPen(tinta);
            p.setOpacity(1 - t);
            p.drawText(caja.translated(0, -caja.height() * t), Qt::AlignCenter, *d.fraccionAntes);
            p.setOpacity(t);
            p.drawText(caja.translated(0, caja.height() * (1 - t)), Qt::AlignCenter, fraccion(d.conteo));
            p.restore();
        }
    }

    // The bar along the bottom edge, clipped to the rounded cell.
    if (total > 0) {
        DatosCeldaDia dia;
        dia.dia.fecha = d.fecha;
        dia.conteo = d.conteo;
        // Lateness is measured against the start of the day of `hoy`, not against the current
        // moment.
        const bool atrasado = atrasadoDia(dia, TaCalendarioTrabajo::inicioDelDia(hoy));
        p.save();
        p.setClipPath(forma);
        const QRectF pista(r.left(), r.bottom() - 4, r.width(), 4);
        p.fillRect(pista, sel ? blanco(0.28) : TaColor::tinte(atrasado ? TaColor::naranja() : TaColor::marca()).actual());
        // A total above zero implies that `conteo` holds a value and that the division is defined.
        // With 2 done of 5 the bar fills 0.4 of the width.
        const double frac = std::clamp(double(d.conteo->hechas) / double(total), 0.0, 1.0);
        p.fillRect(QRectF(pista.left(), pista.top(), pista.width() * frac, 4), sel ? kBlanco : TaColor::verde().actual());
        p.restore();
    }

    // The border: green while a task is dragged over it (eased in and out), the accent on today,
    // else a hairline.
    const double realce = d.recibiendo ? 1.0 : std::clamp(d.realce, 0.0, 1.0);
    const QPen base = d.esHoy && !sel ? QPen(TaColor::marca().actual(), 1.5) : QPen(TaColor::separador().actual(), 0.5);
    if (realce <= 0)
        p.setPen(base);
    else
        p.setPen(QPen(mezcla(base.color(), TaColor::verde().actual(), realce), base.widthF() + (2 - base.widthF()) * realce));
    p.setBrush(Qt::NoBrush);
    // The stroke is centred on its path, so insetting by half its width keeps it inside the cell.
    // The radius shrinks by the same amount to follow the fill's corner: a 2-point border is inset
    // by 1 with radius 9.
    const double mitad = p.pen().widthF() / 2;
    p.drawRoundedRect(r.adjusted(mitad, mitad, -mitad, -mitad), kRadio - mitad, kRadio - mitad);
    p.restore();
}

RejillaMesTrabajo::RejillaMesTrabajo(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("rejillaMes"));
    setAcceptDrops(true);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    // Each day is a button for assistive tools: its day and month, its counts as the value,
    // selected while it is the selected day; pressing it chooses the day as a click does.
    TaAccesible::fijarElementos(this, [this] {
        QList<TaElementoAccesible> r;
        for (int i = 0; i < m_celdas.size(); ++i) {
            const CeldaMesProductividad &c = m_celdas[i];
            // Blank cells are left out of the list, but `i` stays the grid position that rectCelda
            // needs.
            if (!c.fecha)
                continue;
            const QDateTime fecha = *c.fecha;
            const auto conteo = m_conteos.constFind(c.id);
            TaElementoAccesible e;
            e.nombre = subtituloDia(fecha);
            e.valor = ayudaConteoDia(conteo != m_conteos.constEnd() ? std::optional(*conteo) : std::nullopt);
            e.zona = rectCelda(i).toAlignedRect();
            e.seleccionable = true;
            e.seleccionado = m_dia.isValid() && claveDia(m_dia) == claveDia(fecha);
            // The date is captured by value because rehacer may replace `m_celdas` before the
            // element is pressed.
            e.pulsar = [this, fecha] {
                if (onElegir)
                    onElegir(TaCalendarioTrabajo::inicioDelDia(fecha));
            };
            r.append(std::move(e));
        }
        return r;
    });
    m_anterior = new QToolButton(this);
    m_siguiente = new QToolButton(this);
    for (auto [b, simbolo, ayuda, paso] : {std::tuple{m_anterior, "chevron.left", "Mes anterior", -1},
                                           std::tuple{m_siguiente, "chevron.right", "Mes siguiente", 1}}) {
        b->setObjectName(paso < 0 ? QStringLiteral("rejillaMes.anterior") : QStringLiteral("rejillaMes.siguiente"));
        b->setAutoRaise(true);
        b->setFont(TaIconos::fuente(12, true));
        b->setText(TaIconos::glifo(QString::fromLatin1(simbolo)));
        b->setToolTip(QString::fromUtf8(ayuda));
        b->setAccessibleName(QString::fromUtf8(ayuda));
        b->setCursor(Qt::PointingHandCursor);
        b->setFixedSize(28, 28);
        b->setStyleSheet(QStringLiteral("QToolButton { border: none; }"));
        // `paso` is a structured binding, so it is copied into the lambda under its own name.
        connect(b, &QToolButton::clicked, this, [this, paso = paso] { mover(paso); });
    }
    // The starting values are the resting ones: month fully in, no border highlighted, no fraction
    // rolling.
    m_entrada = new TaValorAnimado(1, this);
    m_realce = new TaValorAnimado(0, this);
    m_dejar = new TaValorAnimado(0, this);
    m_conteo = new TaValorAnimado(1, this);
    for (TaValorAnimado *a : {m_entrada, m_realce, m_dejar, m_conteo})
        connect(a, &TaValorAnimado::cambio, this, qOverload<>(&QWidget::update));
    // Once the roll is complete the old fractions are dropped, and paintEvent goes back to drawing
    // plain figures.
    connect(m_conteo, &TaValorAnimado::cambio, this, [this](double v) {
        if (v >= 1)
            m_fraccionesAntes.clear();
    });
    taSeguirTema(this);
    // rehacer reads `m_mes`, so a month must be set first. `m_dia` stays invalid until fijar runs,
    // which is how fijar recognises its first call.
    m_mes = primeroDelMes(QDateTime::currentDateTime());
    rehacer();
}

bool RejillaMesTrabajo::animando() const
{
    return m_entrada->animando() || m_realce->animando() || m_dejar->animando() || m_conteo->animando();
}

void RejillaMesTrabajo::entrarMes(int direccion)
{
    // Zero counts as forward.
    m_direccion = direccion < 0 ? -1 : 1;
    // A roll still under way is ended here, so the incoming month is painted with its current
    // figures.
    m_fraccionesAntes.clear();
    m_conteo->fijar(1);
    // Going back to 0 first makes quick paging restart the slide instead of continuing the
    // previous one.
    m_entrada->fijar(0);
    m_entrada->ir(1, TaMovimiento::kResaltadoMs);
}

QDateTime RejillaMesTrabajo::primeroDelMes(const QDateTime &fecha)
{
    const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
    // The zone is applied before the month is read, since one instant can fall in two months:
    // 23:30 UTC on 31 March is already 1 April at UTC+2.
    const QDateTime local = enZona(fecha, cal);
    const QDate primero(local.date().year(), local.date().month(), 1);
    if (!primero.isValid())
        return fecha;
    return TaCalendarioTrabajo::inicioDelDia(mediodia(primero, cal), cal);
}

void RejillaMesTrabajo::fijar(const QDateTime &dia, const QHash<QString, ConteoDiaProductividad> &conteos)
{
    // Only a change of the selected day moves the month (to that day's month, when it differs).
    const bool primera = !m_dia.isValid();
    const bool otroDia = primera || claveDia(dia) != claveDia(m_dia);
    m_dia = dia;
    bool otroMes = false;
    if (otroDia) {
        const QDateTime suyo = primeroDelMes(dia);
        if (claveDia(suyo) != claveDia(m_mes)) {
            const int direccion = suyo < m_mes ? -1 : 1;
            m_mes = suyo;
            otroMes = true;
            // The first call goes straight to the month, without a transition.
            if (!primera)
                entrarMes(direccion);
        }
    }
    // A day of the shown month whose fraction changed rolls up to the new one.
    if (!primera && !otroMes && conteos != m_conteos) {
        bool alguna = false;
        for (const CeldaMesProductividad &c : std::as_const(m_celdas)) {
            if (!c.fecha)
                continue;
            const auto viejo = m_conteos.constFind(c.id);
            const QString antes = fraccion(viejo != m_conteos.constEnd() ? std::optional(*viejo) : std::nullopt);
            const auto it = conteos.constFind(c.id);
            const QString ahora = fraccion(it != conteos.constEnd() ? std::optional(*it) : std::nullopt);
            // A fraction that disappears is not recorded and vanishes at once. One that appears,
            // say from nothing to "0/1", is recorded with an empty old figure and rolls in alone.
            if (antes != ahora && !ahora.isEmpty()) {
                m_fraccionesAntes.insert(c.id, antes);
                alguna = true;
            }
        }
        if (alguna) {
            // One progress value serves all the recorded days, so a change that arrives during a
            // roll starts it again from 0.
            m_conteo->fijar(0);
            m_conteo->ir(1, TaMovimiento::kResaltadoMs);
        }
    }
    m_conteos = conteos;
    rehacer();
}

void RejillaMesTrabajo::mover(int meses)
{
    const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
    // `m_mes` is the first of its month, so addMonths has no day to shorten: 1 January moved by -1
    // is 1 December of the year before.
    const QDate d = enZona(m_mes, cal).date().addMonths(meses);
    if (!d.isValid())
        return;
    m_mes = primeroDelMes(mediodia(d, cal));
    entrarMes(meses);
    rehacer();
}

void RejillaMesTrabajo::rehacer()
{
    // The row count is taken before the cells are replaced. sizeHint depends on it, so the layout
    // must be told when it changes: going from 5 to 6 rows adds 45.04 points.
    const int antes = filas();
    m_celdas = rejillaMesProductividad(m_mes);
    m_anterior->setAccessibleDescription(tituloMes());
    setAccessibleName(QStringLiteral("Mes visible, ") + tituloMes());
    if (filas() != antes)
        updateGeometry();
    update();
}

int RejillaMesTrabajo::filas() const
{
    // Division rounded up: 35 cells make 5 rows, 36 make 6, and an empty grid makes 0.
    return int((m_celdas.size() + 6) / 7);
}

QString RejillaMesTrabajo::tituloMes() const
{
    return mesAnioUI(m_mes);
}

QStringList RejillaMesTrabajo::cabecera() const
{
    QStringList l = cabeceraSemanaTrabajo(TaCalendarioTrabajo::compartido().copia().primerDia);
    for (QString &s : l)
        s = s.toUpper();
    return l;
}

QSize RejillaMesTrabajo::sizeHint() const
{
    // At least one row is counted, so an empty grid doesn't subtract a gap. Five rows need 57.04 +
    // 210 + 12.16 + 6.08 = 285.28, rounded up to 286.
    const int n = std::max(1, filas());
    return {320, int(std::ceil(kArriba + n * kAltoCelda + (n - 1) * kHueco + kAbajo))};
}

QRectF RejillaMesTrabajo::rectCelda(int i) const
{
    // Seven columns share what the padding and six gaps leave: at a width of 320, (320 - 16 -
    // 18.24) / 7 is about 40.82. Cell 9 is then in column 2 of row 1, with its left edge near
    // 95.73 and its top at 102.08.
    const double ancho = (width() - 2 * kLado - 6 * kHueco) / 7.0;
    return QRectF(kLado + (i % 7) * (ancho + kHueco), kArriba + (i / 7) * (kAltoCelda + kHueco), ancho, kAltoCelda);
}

int RejillaMesTrabajo::celdaEn(const QPointF &punto) const
{
    // A point in a gap between cells also gives -1. Any other result is a cell that has a date,
    // and the callers rely on this when they dereference `fecha` without checking.
    for (int i = 0; i < m_celdas.size(); ++i)
        if (m_celdas[i].fecha && rectCelda(i).contains(punto))
            return i;
    return -1;
}

void RejillaMesTrabajo::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    m_anterior->move(int(kLado), int((kAltoNavegador - 28) / 2));
    m_siguiente->move(width() - int(kLado) - 28, int((kAltoNavegador - 28) / 2));
}

void RejillaMesTrabajo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), TaColor::lienzo().actual());
    p.setRenderHint(QPainter::Antialiasing);
    // The chevrons take the accent; their style is set again only when it changed (a new style
    // polishes the buttons again).
    if (const QString color = TaColor::marca().actual().name(); color != m_colorFlechas) {
        m_colorFlechas = color;
        const QString estilo = QStringLiteral("QToolButton { border: none; color: %1; }").arg(color);
        m_anterior->setStyleSheet(estilo);
        m_siguiente->setStyleSheet(estilo);
    }
    // A month coming in: its title and days slide in from the side it comes from, fading in.
    const double entrada = m_entrada->valor();
    // The offset shrinks to 0 as the month arrives: a next month at 0.25 is still 18 * 0.75 = 13.5
    // points to the right.
    const double desliz = m_direccion * kDeslizarMes * (1 - entrada);
    p.save();
    p.setOpacity(entrada);
    p.translate(desliz, 0);
    taEstilo(p, TaEstilo::subencabezado, TaColor::etiqueta());
    p.drawText(QRectF(kLado + 28, 0, width() - 2 * (kLado + 28), kAltoNavegador), Qt::AlignCenter, tituloMes());
    // Restoring here keeps the weekday row still and fully opaque while the title and the days
    // move around it.
    p.restore();
    taEstilo(p, TaEstilo::seccion, TaColor::etiqueta3());
    const QStringList cab = cabecera();
    for (int i = 0; i < cab.size(); ++i) {
        // Only the column of the first-row cell is used, which lines the names up with the days
        // below.
        const QRectF c = rectCelda(i);
        p.drawText(QRectF(c.left(), kAltoNavegador, c.width(), kAltoSemana), Qt::AlignCenter, cab[i]);
    }
    const QString sel = claveDia(m_dia);
    const QDateTime ahora = QDateTime::currentDateTime();
    // These hold for the rest of the painting; pintarCeldaMes saves and restores the painter, so
    // they carry over from one cell to the next.
    p.setOpacity(entrada);
    p.translate(desliz, 0);
    for (int i = 0; i < m_celdas.size(); ++i) {
        const CeldaMesProductividad &c = m_celdas[i];
        if (!c.fecha)
            continue;
        DatosCeldaMes d;
        d.fecha = *c.fecha;
        d.numero = c.numero;
        d.esHoy = c.esHoy;
        d.seleccionado = c.id == sel;
        if (const auto it = m_conteos.constFind(c.id); it != m_conteos.constEnd())
            d.conteo = *it;
        // The cell under the drag is tested first, so when a drag returns to the cell it just
        // left, the value easing in wins over the one easing out.
        d.realce = c.id == m_recibiendo ? m_realce->valor() : c.id == m_dejado ? m_dejar->valor() : 0.0;
        if (const auto it = m_fraccionesAntes.constFind(c.id); it != m_fraccionesAntes.constEnd()) {
            d.fraccionAntes = *it;
            d.avanceFraccion = m_conteo->valor();
        }
        pintarCeldaMes(p, rectCelda(i), d, ahora);
    }
}

bool RejillaMesTrabajo::event(QEvent *evento)
{
    if (evento->type() == QEvent::ToolTip) {
        auto *h = static_cast<QHelpEvent *>(evento);
        const int i = celdaEn(h->pos());
        if (i < 0) {
            // Where there is no day, the tip of the previous cell is taken down, and returning
            // true keeps QWidget from handling the event as well.
            QToolTip::hideText();
            evento->ignore();
            return true;
        }
        DatosCeldaDia d;
        d.dia.fecha = *m_celdas[i].fecha;
        if (const auto it = m_conteos.constFind(m_celdas[i].id); it != m_conteos.constEnd())
            d.conteo = *it;
        d.conSoltar = bool(onSoltarTarea);
        // Passing the cell's rectangle makes Qt hide the tip once the pointer leaves that day.
        QToolTip::showText(h->globalPos(), ayudaCeldaDia(d), this, rectCelda(i).toAlignedRect());
        return true;
    }
    return QWidget::event(evento);
}

void RejillaMesTrabajo::mouseMoveEvent(QMouseEvent *evento)
{
    setCursor(celdaEn(evento->position()) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(evento);
}

void RejillaMesTrabajo::mouseReleaseEvent(QMouseEvent *evento)
{
    // The day chosen is the one under the pointer when the left button is released; other buttons
    // and points without a day go to QWidget.
    const int i = evento->button() == Qt::LeftButton ? celdaEn(evento->position()) : -1;
    if (i < 0)
        return QWidget::mouseReleaseEvent(evento);
    if (onElegir)
        onElegir(TaCalendarioTrabajo::inicioDelDia(*m_celdas[i].fecha));
}

void RejillaMesTrabajo::llenarMenu(QMenu *menu, int celda)
{
    if (celda < 0 || celda >= m_celdas.size() || !m_celdas[celda].fecha || !onVerCompletadas)
        return;
    const QDateTime fecha = *m_celdas[celda].fecha;
    menu->addAction(TaIconos::icono(QStringLiteral("checkmark.circle"), TaColor::etiqueta().actual()),
                    QStringLiteral("Ver las completadas de este día"), this, [this, fecha] {
                        // The callback is tested again because it may have been cleared while the
                        // menu was open; `fecha` is a copy for the same reason, as the cells may
                        // have been rebuilt.
                        if (onVerCompletadas)
                            onVerCompletadas(fecha);
                    });
}

void RejillaMesTrabajo::contextMenuEvent(QContextMenuEvent *evento)
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    llenarMenu(menu, celdaEn(evento->pos()));
    // An empty menu isn't shown and so wouldn't close and delete itself, which is why it is
    // deleted by hand. popup returns at once, leaving a shown menu to WA_DeleteOnClose.
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->popup(evento->globalPos());
}

void RejillaMesTrabajo::ponerRecibiendo(const QString &clave)
{
    // Drag moves repeat within one cell; without this return each of them would restart the
    // easing.
    if (clave == m_recibiendo)
        return;
    // The cell left eases back from where its border was; the new one eases in.
    if (!m_recibiendo.isEmpty()) {
        m_dejado = m_recibiendo;
        // Must read `m_realce` before it is reset below: a cell left at 0.6 fades from 0.6 to 0
        // without a jump. Just one departing cell is remembered, so an earlier one still fading
        // loses its border at once.
        m_dejar->fijar(m_realce->valor());
        m_dejar->ir(0, TaMovimiento::kPulsadoMs);
    }
    m_recibiendo = clave;
    m_realce->fijar(0);
    if (!clave.isEmpty())
        m_realce->ir(1, TaMovimiento::kPulsadoMs);
    update();
}

void RejillaMesTrabajo::dragEnterEvent(QDragEnterEvent *evento)
{
    dragMoveEvent(evento);
}

void RejillaMesTrabajo::dragMoveEvent(QDragMoveEvent *evento)
{
    const int i = celdaEn(evento->position());
    // All three conditions are needed for a target: somebody to receive the drop, a day under the
    // pointer and a task in the data. Otherwise the highlight is removed as well, for instance
    // over a gap.
    if (!onSoltarTarea || i < 0 || !primeraTareaArrastrada(evento->mimeData())) {
        ponerRecibiendo(QString());
        evento->ignore();
        return;
    }
    ponerRecibiendo(m_celdas[i].id);
    evento->setDropAction(Qt::MoveAction);
    // Giving the rectangle lets Qt leave out further move events while the drag stays inside this
    // cell.
    evento->accept(rectCelda(i).toAlignedRect());
}

void RejillaMesTrabajo::dragLeaveEvent(QDragLeaveEvent *evento)
{
    ponerRecibiendo(QString());
    QWidget::dragLeaveEvent(evento);
}

void RejillaMesTrabajo::dropEvent(QDropEvent *evento)
{
    const int i = celdaEn(evento->position());
    // A drop isn't followed by a leave event, so the highlight is cleared here, before the checks,
    // and goes away even when the drop is refused.
    ponerRecibiendo(QString());
    const std::optional<QString> id = primeraTareaArrastrada(evento->mimeData());
    if (!onSoltarTarea || i < 0 || !id) {
        evento->ignore();
        return;
    }
    evento->setDropAction(Qt::MoveAction);
    evento->accept();
    onSoltarTarea(*id, *m_celdas[i].fecha);
}
