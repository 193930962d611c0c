/*
 * Turns activity entries into row values and lays out, paints and hit-tests them in one widget,
 * with no child widget per row. filasDe builds the rows and fijar installs them, dropping the
 * cached measure. medir works out each row's position for a width, and painting, tooltips and
 * mouse handling all read that measure, so what is drawn and what is pointed at agree. The
 * evidence chip under the mouse is kept as a row and item pair, where -1 means none.
 */
#include "work/detalle/LineaTiempoActividad.h"

#include "work/FechasTrabajo.h"
#include "work/kit/VaciosTrabajo.h"

#include "model/personas/TaIdentidad.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace {

// The themed colour is kept once, and its concrete value is asked for with actual() at each paint.
const TaColor &tenue()
{
    static const TaColor c = TaColor::etiqueta3();
    return c;
}

QString conMayuscula(const QString &s)
{
    return s.isEmpty() ? s : s.left(1).toUpper() + s.mid(1);
}

} // namespace

// Looks the type up in a table of colour groups: "rechazado" is in group 5 and gives red. A type
// that is not listed gets -1 and falls to grey. A new group number needs its own case below, or
// its types turn grey too.
TaColor colorActividad(const QString &tipo)
{
    static const QHash<QString, int> kGrupos = {
        {QStringLiteral("creado"), 0},        {QStringLiteral("comentado"), 0},
        {QStringLiteral("subtarea"), 0},      {QStringLiteral("fecha"), 0},
        {QStringLiteral("asignado"), 1},      {QStringLiteral("tipo"), 1},
        {QStringLiteral("comenzado"), 2},     {QStringLiteral("evidencia"), 2},
        {QStringLiteral("adjunto"), 2},       {QStringLiteral("avanceReportado"), 2},
        {QStringLiteral("rsvp"), 2},          {QStringLiteral("completado"), 3},
        {QStringLiteral("aceptado"), 3},      {QStringLiteral("progreso"), 3},
        {QStringLiteral("reabierto"), 4},     {QStringLiteral("nudge"), 4},
        {QStringLiteral("estatusSolicitado"), 4}, {QStringLiteral("explicacionSolicitada"), 4},
        {QStringLiteral("prioridad"), 4},     {QStringLiteral("rechazado"), 5},
    };
    switch (kGrupos.value(tipo, -1)) {
    case 0:
        return TaColor::marca();
    case 1:
        return TaColor::morado();
    case 2:
        return TaColor::cian();
    case 3:
        return TaColor::verde();
    case 4:
        return TaColor::naranja();
    case 5:
        return TaColor::rojo();
    default:
        return TaColor::gris();
    }
}

// Makes one row per entry in the order given, so row i belongs to entry i.
QList<LineaTiempoActividad::Fila> LineaTiempoActividad::filasDe(const QList<EntradaActividad> &entradas,
                                                                 const QHash<QString, Persona> &dir)
{
    QList<Fila> filas;
    filas.reserve(entradas.size());
    for (const EntradaActividad &e : entradas) {
        // Icon, colour and verb are all taken from this effective type, so they cannot disagree
        // within a row.
        const QString ef = tipoEfectivoActividad(e.tipo, e.accion);
        Fila f;
        f.id = e.id;
        f.icono = iconoActividad(ef);
        f.color = colorActividad(ef);
        // A note may hold many lines: laid out as one bounded paragraph.
        f.primera = e.nota.isEmpty() ? conMayuscula(verboActividad(ef)) : TaIdentidad::acotado(e.nota.simplified(), kMaxNota);
        // The person by the uid, from the directory: the stored name only for one it lacks.
        const QString autor = TaIdentidad::acotado(
            nombreDeUid(e.uid, dir, e.nombre.isEmpty() ? std::nullopt : std::optional<QString>(e.nombre),
                        QStringLiteral("Sin nombre")),
            kMaxNombre);
        const QString hora = e.ts ? fechaUI(*e.ts, true) : QString();
        // The separator appears only between two texts that are both present. With neither, the
        // line is empty and medir reserves no height for it.
        f.segunda = autor.isEmpty() ? hora : hora.isEmpty() ? autor : autor + QStringLiteral(" · ") + hora;
        const QStringList urls = e.urlsEvidencia();
        if (!urls.isEmpty())
            f.evidencias = EvidenciasTrabajo(urls);
        filas.append(std::move(f));
    }
    return filas;
}

LineaTiempoActividad::LineaTiempoActividad(QWidget *parent) : QWidget(parent), m_imagenes(nullptr)
{
    setObjectName(QStringLiteral("lineaTiempoActividad"));
    // Without tracking, move events would arrive only while a button is held, and chips would not
    // light up under the mouse.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // An image that arrives later needs only a repaint, as the row heights come from the size the
    // evidence already reports.
    connect(&m_imagenes, &TaPintorImagenes::llego, this, [this] { update(); });
    taSeguirTema(this);
}

void LineaTiempoActividad::fijar(QList<Fila> filas)
{
    // Setting equal rows again keeps the measure and the highlighted chip, and causes no repaint.
    if (filas == m_filas)
        return;
    m_filas = std::move(filas);
    // medir compares only the width, so the old measure must be dropped here. Otherwise the new
    // rows would be read against the old positions, possibly past their end.
    m_medida = Medida();
    m_encimaFila = m_encimaItem = -1;
    updateGeometry();
    update();
}

// The sizes are the design's points, which are the screen's pixels: Qt's points are three
// quarters of them (as taFuente does). Given as Qt points they came out a third larger than the
// body text around them.
QFont LineaTiempoActividad::fuentePrimera() const
{
    // The 11 design points become 8.25 here, and the 10 of the second line become 7.5.
    QFont f = font();
    f.setPointSizeF(11 * 0.75);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.06);
    return f;
}

QFont LineaTiempoActividad::fuenteSegunda() const
{
    QFont f = font();
    f.setPointSizeF(10 * 0.75);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.12);
    return f;
}

// Keeps the measure of a single width, and the reference returned is to that cache, so a call with
// another width changes what it refers to. `tops` holds one entry more than there are rows: entry
// i is where row i starts and the last is the total height. With no rows it holds just 0.
const LineaTiempoActividad::Medida &LineaTiempoActividad::medir(int ancho) const
{
    if (m_medida.ancho == ancho)
        return m_medida;
    Medida m;
    m.ancho = ancho;
    // The text never gets less than 40 pixels, however narrow the widget. paintEvent repeats this
    // formula and has to match it, or the text would wrap differently from its measure.
    const int tw = std::max(40, ancho - int(std::ceil(kIcono + kEspacio)));
    const QFontMetrics fm1(fuentePrimera()), fm2(fuenteSegunda());
    int y = 0;
    for (int i = 0; i < m_filas.size(); ++i) {
        const Fila &f = m_filas[i];
        m.tops.append(y);
        // The box is tall enough to be no limit in practice, so the wrapped text alone decides the
        // height.
        const int h1 = fm1.boundingRect(QRect(0, 0, tw, 1 << 20), Qt::TextWordWrap, f.primera).height();
        m.altosPrimera.append(h1);
        int h = h1;
        if (!f.segunda.isEmpty())
            h += 1 + fm2.height();
        if (!f.evidencias.vacia()) {
            m.yEvidencias.append(h + 1);
            h += 1 + int(std::ceil(f.evidencias.tamano().height()));
        } else {
            m.yEvidencias.append(-1);
        }
        // A short row still makes room for its icon. The gap to the next row is added after that,
        // and the last row has none.
        h = std::max(h, int(kIcono));
        if (i + 1 < m_filas.size())
            h += int(std::round(kPie));
        y += h;
    }
    m.tops.append(y);
    m_medida = std::move(m);
    return m_medida;
}

int LineaTiempoActividad::heightForWidth(int ancho) const
{
    // Measuring another width must not drop the one in use.
    if (ancho == width() || m_medida.ancho == ancho)
        return medir(ancho).tops.last();
    const Medida guardada = m_medida;
    // The total is copied out before the cache is put back, since medir's reference would then
    // show the other width's measure.
    const int alto = medir(ancho).tops.last();
    m_medida = guardada;
    return alto;
}

QSize LineaTiempoActividad::sizeHint() const
{
    // Without a width of its own yet, the widget reports the height its rows would need at 360
    // pixels.
    const int ancho = width() > 0 ? width() : 360;
    return {ancho, heightForWidth(ancho)};
}

QRect LineaTiempoActividad::rectFila(int fila) const
{
    if (fila < 0 || fila >= m_filas.size())
        return {};
    const Medida &m = medir(width());
    // The extra last entry of `tops` makes fila + 1 valid for the last row too. The gap below a
    // row counts as part of it.
    return QRect(0, m.tops[fila], width(), m.tops[fila + 1] - m.tops[fila]);
}

int LineaTiempoActividad::filaEn(const QPoint &punto) const
{
    if (m_filas.isEmpty() || punto.x() < 0 || punto.x() >= width())
        return -1;
    const Medida &m = medir(width());
    // Finds the first top beyond the point and steps back one. With tops 0, 40 and 90, y = 40
    // gives row 1, y = -1 gives -1, and y = 95 gives 2, which is past the two rows and becomes -1.
    const auto it = std::upper_bound(m.tops.cbegin(), m.tops.cend(), punto.y());
    const int fila = int(it - m.tops.cbegin()) - 1;
    return fila >= 0 && fila < m_filas.size() ? fila : -1;
}

QRect LineaTiempoActividad::rectEvidencia(int fila, int item) const
{
    if (fila < 0 || fila >= m_filas.size() || item < 0 || item >= m_filas[fila].evidencias.items().size())
        return {};
    const Medida &m = medir(width());
    const QPointF origen(kIcono + kEspacio, m.tops[fila] + m.yEvidencias[fila]);
    // Rounded outwards to whole pixels, so the rectangle covers the chip's fractional edges.
    return m_filas[fila].evidencias.items()[item].caja.translated(origen).toAlignedRect();
}

int LineaTiempoActividad::evidenciaEn(int fila, const QPoint &punto) const
{
    // A row of -1 is accepted, so callers can pass on filaEn's result untested.
    if (fila < 0 || fila >= m_filas.size() || m_filas[fila].evidencias.vacia())
        return -1;
    const Medida &m = medir(width());
    // The point is moved to the evidence's own coordinates, using the same origin as paintEvent.
    return m_filas[fila].evidencias.itemEn(QPointF(punto) - QPointF(kIcono + kEspacio, m.tops[fila] + m.yEvidencias[fila]));
}

void LineaTiempoActividad::paintEvent(QPaintEvent *evento)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Medida &m = medir(width());
    const QRect zona = evento->rect();
    const double x = kIcono + kEspacio;
    const int tw = std::max(40, width() - int(std::ceil(x)));
    const QFont f1 = fuentePrimera(), f2 = fuenteSegunda();
    const QFontMetrics fm2(f2);
    const QColor etiqueta = TaColor::etiqueta().actual(), gris = tenue().actual(),
                 separador = TaColor::separador().actual();
    // The first row that reaches the exposed area, then down to its end.
    int i = std::max(0, int(std::upper_bound(m.tops.cbegin(), m.tops.cend(), zona.top()) - m.tops.cbegin()) - 1);
    m_pintadas = 0;
    // Rows outside the exposed area are skipped. With tops 0, 40 and 90 and an exposed band from
    // 50 to 60, only row 1 is painted.
    for (; i < m_filas.size() && m.tops[i] <= zona.bottom(); ++i) {
        const Fila &f = m_filas[i];
        const int top = m.tops[i];
        ++m_pintadas;
        // The line runs from under the icon to the next row's top, across the gap, so it meets the
        // next icon.
        if (conConector(i))
            p.fillRect(QRectF(kIcono / 2 - 0.5, top + kIcono, 1, m.tops[i + 1] - top - kIcono), separador);
        IconoTrabajo::pintar(p, QPointF(0, top), f.icono, f.color, kIcono);
        p.setFont(f1);
        p.setPen(etiqueta);
        p.drawText(QRectF(x, top, tw, m.altosPrimera[i]), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, f.primera);
        // These steps repeat those of medir, including the one pixel between the lines. A change
        // to the spacing has to be made in both.
        double y = top + m.altosPrimera[i];
        if (!f.segunda.isEmpty()) {
            y += 1;
            p.setFont(f2);
            p.setPen(gris);
            // Cut with an ellipsis instead of wrapped, because medir reserved the height of one
            // line.
            p.drawText(QRectF(x, y, tw, fm2.height()), Qt::AlignLeft | Qt::AlignTop,
                       fm2.elidedText(f.segunda, Qt::ElideRight, tw));
        }
        if (!f.evidencias.vacia())
            f.evidencias.pintar(p, QPointF(x, top + m.yEvidencias[i]), &m_imagenes, {}, i == m_encimaFila ? m_encimaItem : -1);
    }
}

bool LineaTiempoActividad::event(QEvent *evento)
{
    if (evento->type() == QEvent::ToolTip) {
        auto *he = static_cast<QHelpEvent *>(evento);
        const int fila = filaEn(he->pos());
        const int item = evidenciaEn(fila, he->pos());
        const QString ayuda = item >= 0 ? m_filas[fila].evidencias.items()[item].ayuda : QString();
        // A tip left over from another chip is hidden when there is nothing to show here. The
        // event counts as handled either way.
        if (ayuda.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(he->globalPos(), ayuda, this, rectEvidencia(fila, item));
        return true;
    }
    return QWidget::event(evento);
}

void LineaTiempoActividad::mousePressEvent(QMouseEvent *evento)
{
    // Taken only on a chip, so its release comes here; anywhere else the press goes on up.
    const QPoint pos = evento->position().toPoint();
    const int fila = filaEn(pos);
    if (evento->button() == Qt::LeftButton && fila >= 0 && m_filas[fila].evidencias.activable(evidenciaEn(fila, pos))) {
        evento->accept();
        return;
    }
    QWidget::mousePressEvent(evento);
}

void LineaTiempoActividad::mouseMoveEvent(QMouseEvent *evento)
{
    const QPoint pos = evento->position().toPoint();
    const int fila = filaEn(pos);
    int item = evidenciaEn(fila, pos);
    if (fila < 0 || !m_filas[fila].evidencias.activable(item))
        item = -1;
    const int nuevaFila = item >= 0 ? fila : -1;
    // Nothing is repainted while the mouse stays on the same chip. On a change, the old row is
    // updated before its index is overwritten and the new one after.
    if (nuevaFila != m_encimaFila || item != m_encimaItem) {
        if (m_encimaFila >= 0)
            update(rectFila(m_encimaFila));
        m_encimaFila = nuevaFila;
        m_encimaItem = item;
        if (m_encimaFila >= 0)
            update(rectFila(m_encimaFila));
        setCursor(item >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    QWidget::mouseMoveEvent(evento);
}

void LineaTiempoActividad::mouseReleaseEvent(QMouseEvent *evento)
{
    const QPoint pos = evento->position().toPoint();
    const int fila = filaEn(pos);
    const int item = evidenciaEn(fila, pos);
    // The chip is looked up again at the release, so letting go away from the chips opens nothing.
    // activable must refuse -1, because the item is used as an index right after.
    if (evento->button() == Qt::LeftButton && fila >= 0 && m_filas[fila].evidencias.activable(item)) {
        // Taken as a copy, so it stays valid even if the rows are replaced while it is being
        // opened.
        const EvidenciasTrabajo::Item it = m_filas[fila].evidencias.items()[item];
        EvidenciasTrabajo::activar(it, this);
        evento->accept();
        return;
    }
    QWidget::mouseReleaseEvent(evento);
}

void LineaTiempoActividad::leaveEvent(QEvent *evento)
{
    // No move event follows once the mouse has left, so the highlight is removed here. The row is
    // updated first, as its rectangle could not be found from -1.
    if (m_encimaFila >= 0) {
        update(rectFila(m_encimaFila));
        m_encimaFila = m_encimaItem = -1;
        setCursor(Qt::ArrowCursor);
    }
    QWidget::leaveEvent(evento);
}
