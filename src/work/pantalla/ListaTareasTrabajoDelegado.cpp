// The task list delegate's frame: what it keeps (the rows' layouts and heights), the rows'
// heights, and what answers the pointer: the hit areas of a row's buttons and links, their
// clicks, the pointing hand and the tooltips. The painting is in ListaTareasTrabajoPintura.cpp.
#include "work/pantalla/ListaTareasTrabajo.h"

#include "work/HoyTrabajo.h"

#include "media/imagenes/TaCacheImagenes.h"
#include "theme/texto/TaEstilo.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

// Ties the kept layouts, pictures and heights to the events that make them stale: a new day, a
// model reset and a photo that has loaded. For an ordinary task row, clicks, the pointing hand and
// tooltips all go through disposicion(), which keeps one entry per task id in m_cache; sizeHint()
// keeps its heights apart in m_altos. Accept cards, follow-up rows, links and empty days have
// their geometry worked out again on each event by the same functions, so a click and the pointing
// hand agree on where a button is. Clicks leave as signals; the delegate itself only remembers
// which tasks were nudged.
DelegadoTareaTrabajo::DelegadoTareaTrabajo(ListaTareasTrabajo &filas, QObject *parent)
    : QStyledItemDelegate(parent), m_filas(filas)
{
    // A new day: the rows' dates ("Hoy", "Ayer") are laid out again, and their heights asked.
    connect(&HoyTrabajo::compartido(), &HoyTrabajo::cambio, this, [this] {
        // The relayout needs the delegate's parent to be the view; with any other parent nothing
        // is asked for here. The caches are not cleared: each entry carries its day, so
        // yesterday's layouts and heights fail the comparison the next time they are looked up.
        if (auto *vista = qobject_cast<QAbstractItemView *>(this->parent())) {
            vista->doItemsLayout();
            vista->viewport()->update();
        }
    });
    // Rows that left the list leave no layout behind.
    connect(&filas, &QAbstractItemModel::modelReset, this, [this] {
        // All four are keyed by task id, not by row, so they must go together. Emptying
        // m_recordados also means that a follow-up row can send its nudge again after a reset.
        m_cache.clear();
        m_altos.clear();
        m_recordados.clear();
        m_conPrevia.clear();
    });
    // A photo that arrives redraws the rows that show it (their kept images go).
    connect(&TaCacheImagenes::compartida(), &TaCacheImagenes::cargada, this, [this](const QUrl &url) {
        const QString foto = url.toString();
        // The picture kept from before a selection can show the same face, so it is checked too;
        // otherwise deselecting the row would bring back the picture without the photo. Only the
        // picture is dropped: the layout stays valid, and no row is measured again.
        for (Guardada &g : m_cache)
            for (Guardada *e : {&g, g.previa.get()})
                if (e)
                    for (const AvatarFilaTarea &a : e->d.avatares)
                        if (a.foto == foto)
                            e->imagen = QPixmap();
        // Cards and follow-up rows are painted afresh each time: any photo may be theirs.
        if (auto *vista = qobject_cast<QAbstractItemView *>(this->parent()))
            vista->viewport()->update();
    });
}

// Centred on the row, as wide as the text plus 16 but never wider than the row, and 2 short of its
// top and bottom. For a row 300 wide and 30 high starting at 0,0 and a text 80 wide, the area is
// 96 by 26 with its left edge at 102.
QRectF DelegadoTareaTrabajo::zonaEnlace(const QString &texto, const QRectF &rect)
{
    const QFontMetricsF m(taFuente(TaEstilo::subencabezado));
    const double ancho = std::min(rect.width(), m.horizontalAdvance(texto) + 16);
    return {rect.center().x() - ancho / 2, rect.top() + 2, ancho, rect.height() - 4};
}

// Answers from the kept entry, from the one set aside before a selection, or by laying the row out
// anew, in that order. The reference points into m_cache: a later call that inserts another row
// can move the entries, and a model reset removes them, so use it at once and do not store it.
const DisposicionFilaTarea &DelegadoTareaTrabajo::disposicion(int fila, const QRectF &rect, bool seleccionada) const
{
    DatosFilaTarea datos = m_filas.datosFila(fila, seleccionada);
    const QString id = datos.tarea ? datos.tarea->id : QString();
    const QDate hoy = HoyTrabajo::compartido().fecha();
    auto it = m_cache.find(id);
    // The rectangle is part of the match, so a row that moved or changed width is laid out again
    // even when its task is the same.
    if (it != m_cache.end() && it->rect == rect && it->dia == hoy && mismaFilaTarea(it->datos, datos)) {
        it->datos = std::move(datos);   // compared with the newest version from now on
        return it->d;
    }
    // A row deselected as it was before its selection is drawn from what it kept then; a
    // selection only changes colours, but the layout holds the strip's, so both are kept.
    if (it != m_cache.end() && it->previa && !datos.seleccionada && it->previa->rect == rect && it->previa->dia == hoy
        && mismaFilaTarea(it->previa->datos, datos)) {
        // Taken out of the entry first, because the next line overwrites the entry that owned it.
        // The restored entry has no earlier one of its own. The id can stay in m_conPrevia;
        // dropping an already empty pointer later does nothing.
        const std::shared_ptr<Guardada> previa = std::move(it->previa);
        *it = std::move(*previa);
        it->datos = std::move(datos);
        return it->d;
    }
    // Reached only when neither kept version fits, so the counter leaves out the reuses above.
    ++m_calculadas;
    Guardada g;
    // Sets the old entry aside only at the step from unselected to selected, and only if it was
    // painted: without a picture there is little to gain. Whether it still fits is not checked
    // here but when the row is deselected.
    if (it != m_cache.end() && datos.seleccionada && !it->datos.seleccionada && it->datos.tarea && !it->imagen.isNull()) {
        // The row selected before may be painted after this one (it is further down): two keep
        // theirs, this one and the last.
        m_conPrevia.removeAll(id);
        // The oldest goes first. With a and b in the list and c being selected, a loses its kept
        // version and the list ends as b, c. A row that is selected again was removed just before,
        // so it counts once and moves to the end.
        while (m_conPrevia.size() >= 2)
            if (const auto otra = m_cache.find(m_conPrevia.takeFirst()); otra != m_cache.end())
                otra->previa.reset();
        // Empties the entry behind the iterator, which is replaced at the end of the method.
        // Clearing the inner pointer keeps the chain one step deep, so repeated selections cannot
        // pile up pictures.
        g.previa = std::make_shared<Guardada>(std::move(*it));
        g.previa->previa.reset();
        m_conPrevia.append(id);
    }
    // A row without a task keeps a default layout.
    if (datos.tarea)
        g.d = disponerFilaTarea(datos, rect, QDateTime::currentDateTime());
    g.datos = std::move(datos);
    g.rect = rect;
    g.dia = hoy;
    // The insertion comes last because it can rehash the table and invalidate the iterator used
    // above. It replaces the whole entry, so a picture or an earlier version not moved into the
    // new one is released.
    return (m_cache[id] = std::move(g)).d;
}

// Each piece hangs from the one above, so changing one height shifts all that follow. For a row
// 176 high starting at 0 the card runs from 3 to 173, the disc from 21 to 65, the title from 72 to
// 94, the hint from 101 to 117 and the button from 128 to 156, which leaves 17 below it. A taller
// title or hint needs kAltoVacioDia raised with it.
DelegadoTareaTrabajo::DisposicionVacioDia DelegadoTareaTrabajo::disponerVacioDia(const QRectF &rect)
{
    // Inset like the task rows; from the top: the disc, the title, the hint, the button.
    DisposicionVacioDia d;
    d.tarjeta = rect.adjusted(8, 3, -8, -3);
    const double cx = d.tarjeta.center().x();
    d.disco = QRectF(cx - 22, d.tarjeta.top() + 18, 44, 44);
    d.titulo = QRectF(d.tarjeta.left() + 16, d.disco.bottom() + 7, d.tarjeta.width() - 32, 22);
    d.pista = QRectF(d.titulo.left(), d.titulo.bottom() + 7, d.titulo.width(), 16);
    const double ancho = QFontMetricsF(taFuente(TaEstilo::subencabezado)).horizontalAdvance(QStringLiteral("Crear tarea")) + 46;
    d.boton = QRectF(cx - ancho / 2, d.pista.bottom() + 11, ancho, 28);
    return d;
}

// Special rows have fixed heights; only an ordinary task row is measured, because its title can
// wrap and its strip can be absent.
QSize DelegadoTareaTrabajo::sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const
{
    if (indice.data(ListaTareasTrabajo::rolEsCabecera).toBool())
        return {200, kAltoCabecera};
    if (indice.data(ListaTareasTrabajo::rolEnlace).toBool())
        return {200, kAltoEnlace};
    if (indice.data(ListaTareasTrabajo::rolRevision).toBool())
        return {200, kAltoRevision};
    if (indice.data(ListaTareasTrabajo::rolVacioDia).toBool())
        return {200, kAltoVacioDia};
    if (indice.data(ListaTareasTrabajo::rolPorAceptar).toBool())
        return {200, kAltoPorAceptar};
    if (indice.data(ListaTareasTrabajo::rolSeguimiento).toBool())
        return {200, kAltoSeguimiento};
    // The row's own height at the list's width: a second title line, or no strip line.
    const auto *vista = qobject_cast<const QAbstractItemView *>(opcion.widget);
    // The viewport's width decides where the title wraps. The option's rectangle is the second
    // choice, and 360 the last when that has no width either.
    const double ancho = vista ? vista->viewport()->width() : (opcion.rect.width() > 0 ? opcion.rect.width() : 360);
    // Measured as unselected whatever the row's state, so selecting a row does not change the
    // height asked for it.
    DatosFilaTarea datos = m_filas.datosFila(indice.row(), false);
    if (!datos.tarea)
        return {200, kAltoFila};
    const QDate hoy = HoyTrabajo::compartido().fecha();
    // A new entry starts with a width of -1, which no real width equals, so the first request for
    // a task is measured.
    Alto &a = m_altos[datos.tarea->id];
    if (a.ancho != ancho || a.dia != hoy || !mismaFilaTarea(a.datos, datos)) {
        // Rounded up so that no part of the last line is cut: 71.2 becomes 72. The height passed
        // in is only a starting value; the result is read from altoFila.
        a.alto = int(std::ceil(disponerFilaTarea(datos, QRectF(0, 0, ancho, kAltoFila), QDateTime::currentDateTime()).altoFila));
        a.ancho = ancho;
        a.dia = hoy;
    }
    a.datos = std::move(datos);
    return {200, a.alto};
}

// Inside a hit area press, double click and release are all consumed by returning true, but only
// the release emits. Each kind of row has its own branch, and the role checks come before the
// ordinary row's, which is the fallback.
bool DelegadoTareaTrabajo::editorEvent(QEvent *evento, QAbstractItemModel *modelo, const QStyleOptionViewItem &opcion,
                                       const QModelIndex &indice)
{
    const bool suelta = evento->type() == QEvent::MouseButtonRelease;
    if ((suelta || evento->type() == QEvent::MouseButtonPress || evento->type() == QEvent::MouseButtonDblClick)
        && !indice.data(ListaTareasTrabajo::rolEsCabecera).toBool()) {
        auto *raton = static_cast<QMouseEvent *>(evento);
        if (indice.data(ListaTareasTrabajo::rolRevision).toBool()) {
            // The whole card is the button.
            if (raton->button() == Qt::LeftButton && opcion.rect.adjusted(8, 3, -8, -3).contains(raton->position().toPoint())) {
                if (suelta)
                    emit revisarAtrasadas();
                return true;
            }
        } else if (indice.data(ListaTareasTrabajo::rolVacioDia).toBool()) {
            if (raton->button() == Qt::LeftButton && disponerVacioDia(opcion.rect).boton.contains(raton->position())) {
                if (suelta)
                    emit crearEnDia();
                return true;
            }
        } else if (indice.data(ListaTareasTrabajo::rolEnlace).toBool()) {
            if (raton->button() == Qt::LeftButton && zonaEnlace(indice.data().toString(), opcion.rect).contains(raton->position())) {
                if (suelta)
                    emit alternarSeccion(m_filas.filas().value(indice.row()).seccion);
                return true;
            }
        } else if (raton->button() == Qt::LeftButton && indice.data(ListaTareasTrabajo::rolSeguimiento).toBool()) {
            // value() returns a default row when the index is past the list, so its null task
            // skips the branch instead of reading out of range.
            const TareaPtr t = m_filas.filas().value(indice.row()).tarea;
            if (t) {
                const DisposicionSeguimiento d = disponerSeguimiento(*t, m_filas.modelo().dir().personas(), m_filas.modelo().miUid(),
                                                                     opcion.rect, QDateTime::currentDateTime(), recordado(t->id));
                // A null rectangle means that the row has no nudge button.
                if (!d.nudge.isNull() && d.nudge.contains(raton->position())) {
                    // Once per row: the button then reads "Recordado" and takes no more clicks.
                    if (suelta && d.nota && !m_recordados.contains(t->id)) {
                        // Noted before the signal goes out, so a slot that asks recordado()
                        // already gets true.
                        m_recordados.insert(t->id);
                        emit nudge(t->id, *d.nota);
                    }
                    // Consumed even when nothing is sent, so a click on the button of a task
                    // already nudged does not reach the base class.
                    return true;
                }
            }
        } else if (raton->button() == Qt::LeftButton && indice.data(ListaTareasTrabajo::rolPorAceptar).toBool()) {
            const TareaPtr t = m_filas.filas().value(indice.row()).tarea;
            if (t) {
                const DisposicionPorAceptar d =
                    disponerPorAceptar(*t, m_filas.modelo().dir().personas(), opcion.rect, QDateTime::currentDateTime());
                const bool enAceptar = d.aceptar.contains(raton->position()), enRechazar = d.rechazar.contains(raton->position());
                if (enAceptar || enRechazar) {
                    if (suelta)
                        emit (enAceptar ? aceptar(t->id) : rechazar(t->id));
                    return true;
                }
            }
        } else if (raton->button() == Qt::LeftButton) {
            // The selected flag is part of the value that disposicion() compares, so it is taken
            // from the option the view passed for this row.
            const DisposicionFilaTarea &d = disposicion(indice.row(), opcion.rect, opcion.state & QStyle::State_Selected);
            const QPointF punto = raton->position();
            // Both hits are copied out before any signal: the layout lives in m_cache, and a slot
            // that resets the model would empty it.
            const bool enCheck = d.check.contains(punto), enEstrella = d.estrella.contains(punto);
            if (enCheck || enEstrella) {
                // The buttons take the whole click: pressing them does not select the row.
                if (suelta) {
                    const QString id = indice.data(ListaTareasTrabajo::rolId).toString();
                    if (enCheck)
                        emit alternar(id);
                    else
                        emit favorito(id);
                }
                return true;
            }
        }
    }
    // Headers, other mouse buttons and points outside the hit areas end here, with the standard
    // handling.
    return QStyledItemDelegate::editorEvent(evento, modelo, opcion, indice);
}

// Follows the branches of editorEvent() without emitting anything. A new clickable part has to be
// added in both, or the hand and the click will disagree.
bool DelegadoTareaTrabajo::esPulsable(const QModelIndex &indice, const QRectF &rect, const QPointF &punto) const
{
    if (!indice.isValid() || indice.data(ListaTareasTrabajo::rolEsCabecera).toBool())
        return false;
    if (indice.data(ListaTareasTrabajo::rolRevision).toBool())
        return rect.adjusted(8, 3, -8, -3).contains(punto);
    if (indice.data(ListaTareasTrabajo::rolVacioDia).toBool())
        return disponerVacioDia(rect).boton.contains(punto);
    if (indice.data(ListaTareasTrabajo::rolEnlace).toBool())
        return zonaEnlace(indice.data().toString(), rect).contains(punto);
    const TareaPtr t = m_filas.filas().value(indice.row()).tarea;
    if (!t)
        return false;
    const QDateTime ahora = QDateTime::currentDateTime();
    if (indice.data(ListaTareasTrabajo::rolPorAceptar).toBool()) {
        const DisposicionPorAceptar d = disponerPorAceptar(*t, m_filas.modelo().dir().personas(), rect, ahora);
        return d.aceptar.contains(punto) || d.rechazar.contains(punto);
    }
    if (indice.data(ListaTareasTrabajo::rolSeguimiento).toBool()) {
        const DisposicionSeguimiento d =
            disponerSeguimiento(*t, m_filas.modelo().dir().personas(), m_filas.modelo().miUid(), rect, ahora, recordado(t->id));
        // Stricter than the click test: once the task was nudged the hand goes away, although
        // editorEvent() still consumes clicks on the button.
        return !d.nudge.isNull() && d.nota && !recordado(t->id) && d.nudge.contains(punto);
    }
    // There is no style option here, so the selection comes from the model's selected task. If it
    // differed from the state the view passes elsewhere, the two callers would keep replacing each
    // other's entry, as there is one per task.
    const DisposicionFilaTarea &d = disposicion(indice.row(), rect, m_filas.modelo().tareaSel() == t->id);
    return d.check.contains(punto) || d.estrella.contains(punto);
}

bool DelegadoTareaTrabajo::helpEvent(QHelpEvent *evento, QAbstractItemView *vista, const QStyleOptionViewItem &opcion,
                                     const QModelIndex &indice)
{
    if (evento->type() == QEvent::ToolTip && indice.data(ListaTareasTrabajo::rolRevision).toBool()) {
        // The rectangle passed along makes Qt hide the tip when the pointer leaves the row.
        QToolTip::showText(evento->globalPos(), QStringLiteral("Revisar las tareas que se pasaron de fecha y traer a hoy las que elijas"),
                           vista->viewport(), opcion.rect);
        return true;
    }
    if (evento->type() != QEvent::ToolTip || indice.data(ListaTareasTrabajo::rolEsCabecera).toBool()
        || indice.data(ListaTareasTrabajo::rolPorAceptar).toBool() || indice.data(ListaTareasTrabajo::rolEnlace).toBool())
        return QStyledItemDelegate::helpEvent(evento, vista, opcion, indice);
    if (indice.data(ListaTareasTrabajo::rolSeguimiento).toBool()) {
        const TareaPtr t = m_filas.filas().value(indice.row()).tarea;
        if (!t)
            return false;
        const DisposicionSeguimiento d = disponerSeguimiento(*t, m_filas.modelo().dir().personas(), m_filas.modelo().miUid(),
                                                             opcion.rect, QDateTime::currentDateTime(), recordado(t->id));
        // Starts as the row's general help and is replaced when the pointer is on something
        // narrower: first the novelty dot, then the first 90 of the metadata line, which name the
        // person in d.ejecutor. With that line starting at 40, this covers x up to, but not
        // including, 130.
        QString texto = ayudaAbrirTarea(t->titulo);
        if (d.novedad && d.punto.adjusted(-4, -4, 4, 4).contains(evento->pos()))
            texto = QStringLiteral("Hay novedades desde tu última visita");
        else if (d.meta.contains(evento->pos()) && evento->pos().x() < d.meta.left() + 90)
            texto = d.ejecutor;
        QToolTip::showText(evento->globalPos(), texto, vista->viewport(), opcion.rect);
        return true;
    }
    const DisposicionFilaTarea &d = disposicion(indice.row(), opcion.rect, opcion.state & QStyle::State_Selected);
    QToolTip::showText(evento->globalPos(), ayudaFilaTareaEn(d, evento->pos()), vista->viewport(), opcion.rect);
    return true;
}

// The first match wins, so the order settles overlaps: the check and the star come before the dot.
QString ayudaFilaTareaEn(const DisposicionFilaTarea &d, const QPointF &punto)
{
    if (d.check.contains(punto))
        return d.ayudaCheck;
    if (d.estrella.contains(punto))
        return d.ayudaEstrella;
    // The dot answers 4 beyond each side, so one 8 wide reacts over 16 and is easier to point at.
    if (d.novedad && d.punto.adjusted(-4, -4, 4, 4).contains(punto))
        return QStringLiteral("Hay novedades desde tu última visita");
    for (const AvatarFilaTarea &a : d.avatares)
        if (a.rect.contains(punto))
            return a.nombre;
    // A piece without help of its own is passed over, and the pointer on it gets the row's general
    // help.
    for (const PiezaMetaFila &pieza : d.piezas)
        if (!pieza.ayuda.isEmpty() && pieza.rect.contains(punto))
            return pieza.ayuda;
    return ayudaAbrirTarea(d.ayuda);
}

QString ayudaAbrirTarea(const QString &ayuda)
{
    // A click on the row opens the task: its help says so after what the row itself tells.
    const QString abrir = QStringLiteral("Abrir la tarea");
    return ayuda.isEmpty() ? abrir : ayuda + QStringLiteral("\n\n") + abrir;
}
