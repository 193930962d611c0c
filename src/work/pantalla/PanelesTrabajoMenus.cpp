// What a list panel's row offers besides its selection: its context menu, its swipe actions
// (a sideways scroll over the row), its primary action, and the question before a goal is
// deleted.
#include "work/pantalla/PanelesTrabajo.h"

#include "work/pantalla/AccionesPanelesTrabajo.h"
#include "work/pantalla/PanelTareasTrabajo.h"

#include "work/TrabajoModelo.h"

#include "theme/controles/TaHoja.h"

#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QWheelEvent>

namespace {

// Turns a row's id and the panel's type into what can be done with that row. Menu, swipe and
// primary action each look the id up again in the model and work on a copy of the record, so an id
// that has gone since the row was drawn leads to nothing. In the goals panel an id is tried first
// as a goal's and then as the name of an automatic list. Sideways wheel events are summed in
// eventFilter until they pass a threshold, and then ask deslizar for the actions of that side.
template <class T> std::optional<T> conId(const QList<T> &l, const QString &id)
{
    for (const T &x : l)
        if (x.id == id)
            return x;
    return std::nullopt;
}

} // namespace

// Personal habits are searched first, so an id present in both lists yields the personal one.
std::optional<Habito> PanelListaTrabajo::habitoDe(const QString &id) const
{
    if (std::optional<Habito> h = conId(m_modelo.habitos().personales(), id))
        return h;
    return conId(m_modelo.habitos().empresa(), id);
}

// Automatic lists are known by name: their rows carry it as the id, which is why callers pass an
// id here.
bool PanelListaTrabajo::esListaAutomatica(const QString &nombre) const
{
    for (const TrabajoModelo::MetaAuto &a : m_modelo.metasAutomaticas())
        if (a.nombre == nombre)
            return true;
    return false;
}

void PanelListaTrabajo::confirmarEliminarMeta(const Meta &meta)
{
    // Deleting a goal cannot be undone: it asks first.
    if (m_confirmacion)
        m_confirmacion->close();
    // An earlier question is closed first, so one at a time is open.
    auto *caja = new QMessageBox(QMessageBox::Warning, QStringLiteral("¿Eliminar «%1»?").arg(meta.nombre),
                                 QStringLiteral("La meta se borrará para todo el equipo. Sus tareas se quedan."), QMessageBox::NoButton, this);
    caja->setObjectName(QStringLiteral("confirmarEliminarMeta"));
    taHojaDeVentana(caja);
    QPushButton *si = caja->addButton(QStringLiteral("Eliminar"), QMessageBox::DestructiveRole);
    caja->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    // The box does not block, so the answer arrives through finished. The goal is captured by
    // value, because the caller's reference may be gone by then.
    connect(caja, &QMessageBox::finished, this, [this, caja, si, meta] {
        // finished also comes on cancel, Escape or a plain close; only the delete button may go
        // on.
        if (caja->clickedButton() == static_cast<QAbstractButton *>(si))
            eliminarMetaTrabajo(m_modelo, meta);
    });
    m_confirmacion = caja;
    caja->open();
}

// Gives the leading actions when inicio is true, the trailing ones otherwise; an empty list means
// the row has nothing on that side.
QList<TaAccionDeslizar> PanelListaTrabajo::deslizar(const QString &id, bool inicio)
{
    TrabajoModelo &m = m_modelo;
    // Handed to the goal's trailing actions so that a delete from there goes through the question
    // too.
    const auto eliminar = [this](const Meta &meta) { confirmarEliminarMeta(meta); };
    switch (m_tipo) {
    case Tipo::espacios:
        if (const std::optional<Espacio> e = conId(m.espacios().espacios(), id))
            return inicio ? deslizarInicioEspacio(m, *e) : deslizarFinalEspacio(m, *e);
        return {};
    case Tipo::metas:
        if (const std::optional<Meta> meta = conId(m.metas().metas(), id))
            return inicio ? deslizarInicioMeta(m, *meta) : deslizarFinalMeta(m, *meta, eliminar);
        // An automatic list has leading actions only.
        if (esListaAutomatica(id))
            return inicio ? deslizarInicioMetaAuto(m, id) : QList<TaAccionDeslizar>{};
        return {};
    case Tipo::habitos:
        if (const std::optional<Habito> h = habitoDe(id))
            return inicio ? deslizarInicioHabito(m, *h) : deslizarFinalHabito(m, *h);
        return {};
    }
    return {};
}

void PanelListaTrabajo::llenarMenu(QMenu *menu, const QString &id)
{
    TrabajoModelo &m = m_modelo;
    switch (m_tipo) {
    case Tipo::espacios:
        if (const std::optional<Espacio> e = conId(m.espacios().espacios(), id))
            llenarMenuEspacio(menu, m, *e);
        return;
    case Tipo::metas:
        // The menu gets the same confirmation step as the swipe. An id found nowhere adds no
        // entries.
        if (const std::optional<Meta> meta = conId(m.metas().metas(), id))
            llenarMenuMeta(menu, m, *meta, [this](const Meta &x) { confirmarEliminarMeta(x); });
        else if (esListaAutomatica(id))
            llenarMenuMetaAuto(menu, m, id);
        return;
    case Tipo::habitos:
        if (const std::optional<Habito> h = habitoDe(id))
            llenarMenuHabito(menu, m, *h);
        return;
    }
}

void PanelListaTrabajo::primaria(const QString &id)
{
    TrabajoModelo &m = m_modelo;
    switch (m_tipo) {
    case Tipo::espacios:
        // The editing sheet opens only for someone who manages the space; for others the primary
        // action does nothing.
        if (const std::optional<Espacio> e = conId(m.espacios().espacios(), id); e && esGestorEspacio(m, *e))
            m.setHoja(HojaTrabajo{HojaTrabajo::Tipo::editarEspacio, id});
        return;
    case Tipo::metas:
        if (conId(m.metas().metas(), id))
            m.setHoja(HojaTrabajo{HojaTrabajo::Tipo::editarMeta, id});
        else if (esListaAutomatica(id))
            convertirEnMetaTrabajo(m, id);   // at once, without a sheet
        return;
    case Tipo::habitos:
        // Only the user's own habit opens for editing, though habitoDe finds company habits as
        // well.
        if (const std::optional<Habito> h = habitoDe(id); h && esHabitoPropio(m, *h))
            m.setHoja(HojaTrabajo{HojaTrabajo::Tipo::editarHabito, id});
        return;
    }
}

void PanelListaTrabajo::abrirAccionesFinales(const QRect &fila, const QList<TaAccionDeslizar> &acciones)
{
    // Closing comes before the empty check, so a swipe on a row without trailing actions still
    // dismisses the menu of another row.
    if (m_accionesFinales)
        m_accionesFinales->close();
    if (acciones.isEmpty())
        return;
    m_accionesFinales = taMenuAccionesDeslizar(acciones, QStringLiteral("accionesFinalesPanel"), m_lista->viewport(), fila, this);
}

bool PanelListaTrabajo::eventFilter(QObject *objeto, QEvent *evento)
{
    // A sideways scroll over a row is its swipe, as in the task list: far enough to the right it
    // runs the leading action, to the left it opens the trailing ones beside the row.
    if (objeto == m_lista->viewport() && evento->type() == QEvent::Wheel) {
        auto *w = static_cast<QWheelEvent *>(evento);
        // Touchpads give pixels; a wheel gives angles, which are halved: one notch of 120 counts
        // as 60.
        const QPoint d = w->pixelDelta().isNull() ? w->angleDelta() / 2 : w->pixelDelta();
        // Sideways must clearly win: an even diagonal such as (10, 10) is left to the list's
        // normal scrolling.
        if (std::abs(d.x()) > std::abs(d.y()) && d.x() != 0) {
            const QModelIndex i = m_lista->indexAt(w->position().toPoint());
            // Headers, buttons and empty space give an empty id, which collects distance but never
            // triggers anything.
            const QString id = i.isValid() && (m_filas->flags(i) & Qt::ItemIsSelectable) ? i.data(ModeloPanelTrabajo::rolId).toString() : QString();
            // Moving onto another row starts the sum again, so distance gathered on one row cannot
            // trigger the next.
            if (id != m_deslizando) {
                m_deslizando = id;
                m_deslizado = 0;
            }
            // The sum is signed: 50 to the right and then 30 back leaves 20.
            m_deslizado += d.x();
            if (!id.isEmpty() && std::abs(m_deslizado) >= PanelTareasTrabajo::kUmbralDeslizar) {
                if (m_deslizado > 0) {
                    const QList<TaAccionDeslizar> a = deslizar(id, true);
                    if (!a.isEmpty())
                        a.first().accion();
                } else {
                    abrirAccionesFinales(m_lista->visualRect(i), deslizar(id, false));
                }
                m_deslizado = 0;
                // A mark meant to match no row's id, so the next event starts from zero and a
                // further swipe has to cover the full threshold again.
                m_deslizando = QStringLiteral("-");
            }
            // Sideways events are consumed even below the threshold, otherwise the list would
            // scroll along with the swipe.
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}
