/*
 * Fills the context menus and builds the swipe actions for the rows of spaces, goals, goals known
 * only by name, and habits. Who may do what is decided when the menu or list is built, by leaving
 * actions out; the callbacks do not check it again. They run later, so they capture a pointer to
 * the model, which must outlive them, and copies of the item or its id, never the references
 * passed in. Opening an editor means setting the model's sheet with the item's id.
 */
#include "work/pantalla/AccionesPanelesTrabajo.h"

#include "work/pantalla/FilasPanelTrabajo.h"

#include "theme/color/TaColor.h"
#include "theme/color/TaIconos.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QMenu>

namespace {

QIcon icono(const QString &s)
{
    return TaIconos::icono(s, TaColor::etiqueta().actual());
}

QIcon iconoRojo(const QString &s)
{
    return TaIconos::icono(s, TaColor::rojo().actual());
}

void copiar(const QString &texto)
{
    QClipboard *c = QApplication::clipboard();
    c->clear();
    c->setText(texto);
}

} // namespace

bool esGestorEspacio(const TrabajoModelo &m, const Espacio &e)
{
    // The user id is tested first: with no user yet, an empty id would otherwise equal the
    // creadorUid of a space that has none.
    return !m.miUid().isEmpty() && (e.admins.contains(m.miUid()) || e.creadorUid == m.miUid());
}

bool esHabitoPropio(const TrabajoModelo &m, const Habito &h)
{
    // A habit that is not the company's passes even without a user id; a company habit passes only
    // for its creator.
    return !h.esEmpresa || (!m.miUid().isEmpty() && h.creadorUid == m.miUid());
}

void llenarMenuEspacio(QMenu *menu, TrabajoModelo &m, const Espacio &e)
{
    // The lambdas copy this pointer; capturing m by reference would tie them to a parameter of a
    // function that has already returned.
    TrabajoModelo *p = &m;
    const QString id = e.id;
    // The menu is the context object of the callbacks, so they are disconnected when it is
    // destroyed. The day is read when the action is chosen, not when the menu is filled.
    menu->addAction(icono(QStringLiteral("plus")), QStringLiteral("Nueva tarea aquí"), menu,
                    [p, id] { p->nuevaTareaSiSePuede(id, p->dia()); });
    if (e.tipo == QLatin1String("proyecto")) {
        QMenu *estado = menu->addMenu(QStringLiteral("Estado"));
        // A QActionGroup is exclusive by default, so one state is ticked at a time. It belongs to
        // the submenu and is deleted with it.
        auto *grupo = new QActionGroup(estado);
        for (const QString &s : estadosProyecto()) {
            QAction *a = estado->addAction(s, menu, [p, e, s] {
                // Choosing the state that is already ticked still triggers the action, and this
                // test keeps it from writing. The comparison is with the copy of the space taken
                // when the menu was filled.
                if (e.estado != s)
                    p->espacios().cambiarEstado(e, s);
            });
            a->setCheckable(true);
            a->setChecked(s == e.estado);
            grupo->addAction(a);
        }
    }
    menu->addAction(icono(QStringLiteral("doc.on.doc")), QStringLiteral("Copiar nombre"), menu, [n = e.nombre] { copiar(n); });
    // From here on the actions are for managers only; creating a task, changing a project's state
    // and copying the name stay open to others.
    if (!esGestorEspacio(m, e))
        return;
    menu->addSeparator();
    menu->addAction(icono(QStringLiteral("pencil")), QStringLiteral("Editar"), menu,
                    [p, id] { p->setHoja(HojaTrabajo{HojaTrabajo::Tipo::editarEspacio, id}); });
    menu->addAction(icono(QStringLiteral("person.2")), QStringLiteral("Integrantes"), menu,
                    [p, id] { p->setHoja(HojaTrabajo{HojaTrabajo::Tipo::miembrosEspacio, id}); });
    // Deletes nothing by itself: it leaves the space in the model as the one to be deleted.
    menu->addAction(iconoRojo(QStringLiteral("trash")), QStringLiteral("Eliminar"), menu, [p, e] { p->setEspacioAEliminar(e); });
}

QList<TaAccionDeslizar> deslizarInicioEspacio(TrabajoModelo &m, const Espacio &e)
{
    TrabajoModelo *p = &m;
    return {{QStringLiteral("Nueva tarea"), QStringLiteral("plus"), marcaSolidaEmpresa(), false,
             [p, id = e.id] { p->nuevaTareaSiSePuede(id, p->dia()); }}};
}

QList<TaAccionDeslizar> deslizarFinalEspacio(TrabajoModelo &m, const Espacio &e)
{
    // The same condition as in the menu, so a swipe never offers what the menu withholds. Change
    // both together.
    if (!esGestorEspacio(m, e))
        return {};
    TrabajoModelo *p = &m;
    return {{QStringLiteral("Eliminar"), QStringLiteral("trash"), TaColor::rojo(), true, [p, e] { p->setEspacioAEliminar(e); }},
            {QStringLiteral("Editar"), QStringLiteral("pencil"), TaColor::gris(), false,
             [p, id = e.id] { p->setHoja(HojaTrabajo{HojaTrabajo::Tipo::editarEspacio, id}); }}};
}

void eliminarMetaTrabajo(TrabajoModelo &m, const Meta &meta)
{
    // The selection is dropped before the goal is deleted, so that it does not point at a goal
    // that is gone. Another selected goal is left alone.
    if (m.metaSel() == meta.id)
        m.setMetaSel(std::nullopt);
    m.metas().eliminar(meta.id);
}

void llenarMenuMeta(QMenu *menu, TrabajoModelo &m, const Meta &meta, std::function<void(const Meta &)> eliminar)
{
    TrabajoModelo *p = &m;
    menu->addAction(icono(QStringLiteral("pencil")), QStringLiteral("Editar"), menu,
                    [p, id = meta.id] { p->setHoja(HojaTrabajo{HojaTrabajo::Tipo::editarMeta, id}); });
    // fijarValor takes the resulting value and not a step: from a goal copied at 4, adding asks
    // for 5 and subtracting for 3. Goals of another type have no such actions.
    if (meta.tipo == QLatin1String("numero")) {
        menu->addAction(icono(QStringLiteral("plus")), QStringLiteral("Sumar 1"), menu,
                        [p, meta] { p->metas().fijarValor(meta, meta.valorActual + 1); });
        menu->addAction(icono(QStringLiteral("minus")), QStringLiteral("Restar 1"), menu,
                        [p, meta] { p->metas().fijarValor(meta, meta.valorActual - 1); });
    }
    menu->addAction(icono(QStringLiteral("doc.on.doc")), QStringLiteral("Copiar nombre"), menu, [n = meta.nombre] { copiar(n); });
    menu->addSeparator();
    menu->addAction(icono(QStringLiteral("archivebox")), QStringLiteral("Archivar"), menu, [p, meta] { p->metas().archivar(meta); });
    // Only the creator may delete, while editing and archiving are offered to whoever opens the
    // menu. Deleting goes through the caller's function, which must not be empty: calling an empty
    // std::function throws.
    if (!m.miUid().isEmpty() && meta.creadorUid == m.miUid())
        menu->addAction(iconoRojo(QStringLiteral("trash")), QStringLiteral("Eliminar"), menu, [eliminar, meta] { eliminar(meta); });
}

QList<TaAccionDeslizar> deslizarInicioMeta(TrabajoModelo &m, const Meta &meta)
{
    TrabajoModelo *p = &m;
    // A counter grows by one with the swipe; for other goals the same swipe starts a task that is
    // given no space id.
    if (meta.tipo == QLatin1String("numero"))
        return {{QStringLiteral("Sumar 1"), QStringLiteral("plus"), TaColor::verde(), false,
                 [p, meta] { p->metas().fijarValor(meta, meta.valorActual + 1); }}};
    return {{QStringLiteral("Nueva tarea"), QStringLiteral("plus"), marcaSolidaEmpresa(), false,
             [p] { p->nuevaTareaSiSePuede(QString(), p->dia()); }}};
}

QList<TaAccionDeslizar> deslizarFinalMeta(TrabajoModelo &m, const Meta &meta, std::function<void(const Meta &)> eliminar)
{
    TrabajoModelo *p = &m;
    QList<TaAccionDeslizar> r;
    // Archiving is added in any case, so the list has one action for others and two for the
    // creator, with deletion first.
    if (!m.miUid().isEmpty() && meta.creadorUid == m.miUid())
        r.append({QStringLiteral("Eliminar"), QStringLiteral("trash"), TaColor::rojo(), true, [eliminar, meta] { eliminar(meta); }});
    r.append({QStringLiteral("Archivar"), QStringLiteral("archivebox"), TaColor::gris(), false, [p, meta] { p->metas().archivar(meta); }});
    return r;
}

void convertirEnMetaTrabajo(TrabajoModelo &m, const QString &nombre)
{
    m.metas().crearDeLista(nombre, m.miUid());
}

void llenarMenuMetaAuto(QMenu *menu, TrabajoModelo &m, const QString &nombre)
{
    TrabajoModelo *p = &m;
    // These rows have no Meta behind them, only a name, so the callbacks carry the name and offer
    // neither editing nor archiving.
    menu->addAction(icono(QStringLiteral("target")), QStringLiteral("Convertir en meta"), menu,
                    [p, nombre] { convertirEnMetaTrabajo(*p, nombre); });
    menu->addAction(icono(QStringLiteral("doc.on.doc")), QStringLiteral("Copiar nombre"), menu, [nombre] { copiar(nombre); });
}

QList<TaAccionDeslizar> deslizarInicioMetaAuto(TrabajoModelo &m, const QString &nombre)
{
    TrabajoModelo *p = &m;
    return {{QStringLiteral("Convertir en meta"), QStringLiteral("target"), marcaSolidaEmpresa(), false,
             [p, nombre] { convertirEnMetaTrabajo(*p, nombre); }}};
}

void archivarHabitoTrabajo(TrabajoModelo &m, const Habito &h)
{
    // Same order as for a deleted goal: the selection goes first, and only if it is this habit.
    if (m.habitoSel() == h.id)
        m.setHabitoSel(std::nullopt);
    m.habitos().archivar(h);
}

void llenarMenuHabito(QMenu *menu, TrabajoModelo &m, const Habito &h)
{
    TrabajoModelo *p = &m;
    menu->addAction(icono(QStringLiteral("chart.bar")), QStringLiteral("Ver detalle"), menu, [p, id = h.id] {
        // The menu can be used while another tab is showing, so the habits tab is opened before
        // the habit is selected; setPestana is skipped when it is already the current one.
        if (p->pestana() != PestanaTrabajo::habitos)
            p->setPestana(PestanaTrabajo::habitos);
        p->setHabitoSel(id);
    });
    if (!esHabitoPropio(m, h))
        return;
    menu->addAction(icono(QStringLiteral("pencil")), QStringLiteral("Editar hábito"), menu,
                    [p, id = h.id] { p->setHoja(HojaTrabajo{HojaTrabajo::Tipo::editarHabito, id}); });
    menu->addAction(iconoRojo(QStringLiteral("archivebox")), QStringLiteral("Archivar hábito"), menu, [p, h] { archivarHabitoTrabajo(*p, h); });
}

QList<TaAccionDeslizar> deslizarInicioHabito(TrabajoModelo &m, const Habito &h)
{
    TrabajoModelo *p = &m;
    // With a cantidad of 3, a count of 2 today offers to mark and a count of 3 offers to restart.
    // Both actions make the same call to marcar, so restarting relies on what marcar does with a
    // completed habit; only title, symbol and colour are chosen here.
    const bool cumplido = m.habitos().n(h, m.dia()) >= h.cantidad;
    if (cumplido)
        return {{QStringLiteral("Reiniciar"), QStringLiteral("arrow.uturn.backward"), TaColor::naranja(), false,
                 [p, h] { p->habitos().marcar(h, p->dia()); }}};
    return {{QStringLiteral("Marcar"), QStringLiteral("checkmark"), TaColor::verde(), false, [p, h] { p->habitos().marcar(h, p->dia()); }}};
}

QList<TaAccionDeslizar> deslizarFinalHabito(TrabajoModelo &m, const Habito &h)
{
    if (!esHabitoPropio(m, h))
        return {};
    TrabajoModelo *p = &m;
    // Goes through archivarHabitoTrabajo and not straight to the store, so the selection is
    // dropped as it is from the menu.
    return {{QStringLiteral("Archivar"), QStringLiteral("archivebox"), TaColor::rojo(), true, [p, h] { archivarHabitoTrabajo(*p, h); }},
            {QStringLiteral("Editar"), QStringLiteral("pencil"), TaColor::gris(), false,
             [p, id = h.id] { p->setHoja(HojaTrabajo{HojaTrabajo::Tipo::editarHabito, id}); }}};
}
