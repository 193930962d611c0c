/*
 * Turns a task into the things that can be done with it: the entries of its menus and the swipe
 * actions at both sides of its row. One group of functions works through TrabajoModelo, and the
 * task card's group needs only TareasStore and a set of optional callbacks. The actions hold a
 * copy of the task, so they act on the values it had when they were built. The model or store is
 * held by plain pointer and must outlive the menus and swipe actions made from it.
 */
#include "work/pantalla/MenuTareaTrabajo.h"

#include "work/PersonasTarea.h"
#include "work/pantalla/FilasPanelTrabajo.h"

#include "model/TaCalendarioTrabajo.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaIconos.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QMenu>

namespace {

TaColor verdeAccion() { return TaColor::verde(); }
TaColor naranjaAccion() { return TaColor::naranja(); }
TaColor amarilloAccion() { return TaColor::amarillo(); }

QIcon icono(const QString &s)
{
    // The colour is resolved when the icon is made, so a menu already filled keeps its icons if
    // the theme changes.
    return TaIconos::icono(s, TaColor::etiqueta().actual());
}

void copiarTitulo(const QString &titulo)
{
    QClipboard *c = QApplication::clipboard();
    c->clear();
    c->setText(titulo);
}

// A picker shown as a submenu: one checkable entry per value, the current one checked (none when
// the value is not among them); choosing one calls `elegir` with it.
void selector(QMenu *menu, const QString &titulo, const QStringList &valores, const QString &actual,
              std::function<void(const QString &)> elegir)
{
    QMenu *sub = menu->addMenu(titulo);
    // The group is exclusive by default, so checking one entry unchecks the rest. It belongs to
    // the submenu and is freed with it.
    auto *grupo = new QActionGroup(sub);
    for (const QString &valor : valores) {
        // Choosing the value already checked also calls `elegir`, so the callers compare before
        // they write.
        QAction *a = sub->addAction(valor, menu, [elegir, valor] { elegir(valor); });
        a->setCheckable(true);
        a->setChecked(actual == valor);
        grupo->addAction(a);
    }
}

} // namespace

// Gives the start of the day `n` days from today, where "today" is taken in the work calendar's
// time zone if it has a valid one. At 03:00 UTC on a Tuesday a zone five hours behind is still on
// Monday, so `n` = 1 gives Tuesday and not Wednesday.
QDateTime diaDentroDe(int n)
{
    // One copy serves both steps, so the zone that picks the day is also the one that finds its
    // start.
    const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
    const QDateTime ahora = QDateTime::currentDateTime();
    const QDate f = (cal.zona.isValid() ? ahora.toTimeZone(cal.zona) : ahora).date().addDays(n);
    // Noon is used as a moment well inside the day, since some zones skip midnight when the clocks
    // change. If adding `n` leaves the range of valid dates, the current moment stands in.
    const QDateTime d = f.isValid() ? (cal.zona.isValid() ? QDateTime(f, QTime(12, 0), cal.zona) : QDateTime(f, QTime(12, 0))) : ahora;
    return TaCalendarioTrabajo::inicioDelDia(d, cal);
}

const QStringList &prioridadesTarea()
{
    // Built once, so the returned reference stays valid for the whole program.
    static const QStringList v = {QStringLiteral("Baja"), QStringLiteral("Media"), QStringLiteral("Alta")};
    return v;
}

// Fills the full menu of a task. The menu is also the context of the connections, so they end when
// it is destroyed. What is offered is decided now, from `t` and the model, while the work is done
// when an entry is chosen.
void llenarMenuTarea(QMenu *menu, TrabajoModelo &modelo, const Tarea &t)
{
    TrabajoModelo *m = &modelo;
    const bool hecha = t.terminada();
    // An unset `pideEntrega` counts as true and gives the label with the ellipsis. That only
    // changes the label: both forms call cerrarTarea.
    if (hecha)
        menu->addAction(icono(QStringLiteral("arrow.uturn.backward")), QStringLiteral("Reabrir"), menu,
                        [m, t] { m->tareas().reabrir(t, m->miUid(), m->nombreParaGuardar()); });
    else
        menu->addAction(icono(QStringLiteral("checkmark.circle")),
                        t.pideEntrega.value_or(true) ? QStringLiteral("Marcar hecha…") : QStringLiteral("Marcar hecha"), menu,
                        [m, t] { m->cerrarTarea(t); });
    menu->addAction(icono(t.favorito ? QStringLiteral("star.slash") : QStringLiteral("star")),
                    t.favorito ? QStringLiteral("Quitar de favoritas") : QStringLiteral("Marcar favorita"), menu,
                    [m, t] { m->tareas().alternarFavorito(t); });
    menu->addAction(icono(QStringLiteral("pencil")), QStringLiteral("Editar"), menu,
                    [m, t] { m->setHoja(HojaTrabajo{HojaTrabajo::Tipo::editarTarea, t.id, std::nullopt, false, t}); });
    // The gate is asked for the symbol now and again when chosen (a refusal is the notice).
    const bool duplicarBloqueado = modelo.bloqueoDeDuplicar(t).has_value();
    // A blocked duplicate isn't disabled, it just shows a lock, so choosing it still reaches
    // duplicarTarea and the user gets an answer.
    QAction *duplicar = menu->addAction(icono(duplicarBloqueado ? QStringLiteral("lock") : QStringLiteral("plus.square.on.square")),
                                        QStringLiteral("Duplicar"), menu, [m, t] { m->duplicarTarea(t); });
    duplicar->setObjectName(QStringLiteral("duplicarTarea"));
    // A QIcon can't tell which symbol it was made from, so the name is kept beside it and must
    // follow the same condition.
    duplicar->setProperty("simbolo", duplicarBloqueado ? QStringLiteral("lock") : QStringLiteral("plus.square.on.square"));
    menu->addSeparator();
    // Choosing the current priority again does nothing, which avoids a needless write.
    selector(menu, QStringLiteral("Prioridad"), prioridadesTarea(), t.prioridad, [m, t](const QString &v) {
        if (t.prioridad != v)
            m->tareas().cambiarPrioridad(t, v, QString(), QString());
    });
    // The state is set through the model, unlike the priority, which goes straight to the store.
    selector(menu, QStringLiteral("Estado"), estadosTarea(), t.estado, [m, t](const QString &v) {
        if (t.estado != v)
            m->fijarEstadoTarea(t, v);
    });
    QMenu *vence = menu->addMenu(QStringLiteral("Vencimiento"));
    vence->addAction(QStringLiteral("Hoy"), menu, [m, t] { m->tareas().reprogramar(t, diaDentroDe(0), QString(), QString()); });
    // Tomorrow has its own call in the model, while the other days are passed to the store as
    // dates.
    vence->addAction(QStringLiteral("Mañana"), menu, [m, t] { m->posponerAManana(t); });
    vence->addAction(QStringLiteral("Próxima semana"), menu,
                     [m, t] { m->tareas().reprogramar(t, diaDentroDe(7), QString(), QString()); });
    // The selected day is read when the entry is chosen, not when the menu is filled.
    vence->addAction(QStringLiteral("Al día seleccionado"), menu, [m, t] { m->tareas().reprogramar(t, m->dia(), QString(), QString()); });
    vence->addSeparator();
    vence->addAction(QStringLiteral("Quitar fecha"), menu, [m, t] { m->tareas().quitarFecha(t, QString(), QString()); });
    menu->addSeparator();
    // The two answers appear only while the assignment is pending for this user. Accepting is sent
    // at once; rejecting only hands the task to the model, as the ellipsis announces.
    if (asignadaPendienteAMi(t, modelo.miUid())) {
        menu->addAction(icono(QStringLiteral("checkmark")), QStringLiteral("Aceptar asignación"), menu, [m, t] {
            m->tareas().responderAsignacion(t, QStringLiteral("aceptada"), m->miUid(), m->nombreParaGuardar());
        });
        menu->addAction(TaIconos::icono(QStringLiteral("xmark"), TaColor::rojo().actual()), QStringLiteral("Rechazar asignación…"), menu,
                        [m, t] { m->setTareaARechazar(t); });
        menu->addSeparator();
    }
    menu->addAction(icono(QStringLiteral("doc.on.doc")), QStringLiteral("Copiar título"), menu, [titulo = t.titulo] { copiarTitulo(titulo); });
    // The permission is checked as the menu is filled, and choosing the entry only hands the task
    // to the model as the one to delete.
    if (modelo.puedoEliminar(t))
        menu->addAction(TaIconos::icono(QStringLiteral("trash"), TaColor::rojo().actual()), QStringLiteral("Eliminar"), menu,
                        [m, t] { m->setTareaAEliminar(t); });
}

// Records a reminder in the task's activity under the user's name. The notice's wording depends on
// the assignment: one still pending is reminded, any other is asked for its status.
void recordarTarea(TrabajoModelo &modelo, const Tarea &t, const QString &nota)
{
    const bool pendiente = estadoAsignacionDe(t) == QLatin1String("pendiente");
    modelo.tareas().registrarActividad(t.id, QStringLiteral("nudge"), nota, modelo.miUid(), modelo.nombreParaGuardar(), {}, t.titulo,
                                       participantesDe(t, {modelo.miUid()}),
                                       textoAccionAviso(pendiente ? AccionAvisoTarea::recordar : AccionAvisoTarea::estatus));
}

// Gives the single action for swiping from the start of a row, which depends on the kind of row.
// Ordinary tasks leave the switch with a break and are settled below by whether they are finished.
QList<TaAccionDeslizar> deslizarInicioTarea(TrabajoModelo &modelo, const Tarea &t, TipoFilaTarea tipo)
{
    TrabajoModelo *m = &modelo;
    switch (tipo) {
    case TipoFilaTarea::porAceptar:
        return {{QStringLiteral("Aceptar"), QStringLiteral("checkmark"), verdeAccion(), false, [m, t] {
                     m->tareas().responderAsignacion(t, QStringLiteral("aceptada"), m->miUid(), m->nombreParaGuardar());
                 }}};
    case TipoFilaTarea::seguimiento:
        return {{QStringLiteral("Abrir"), QStringLiteral("arrow.forward"), marcaSolidaEmpresa(), false, [m, t] { m->abrirTarea(t); }}};
    case TipoFilaTarea::tarea:
        break;
    }
    if (t.terminada())
        return {{QStringLiteral("Reabrir"), QStringLiteral("arrow.uturn.backward"), naranjaAccion(), false, [m, t] { m->cerrarTarea(t); }}};
    return {{QStringLiteral("Hecha"), QStringLiteral("checkmark"), verdeAccion(), false, [m, t] { m->cerrarTarea(t); }}};
}

QList<TaAccionDeslizar> deslizarFinalTarea(TrabajoModelo &modelo, const Tarea &t, TipoFilaTarea tipo)
{
    TrabajoModelo *m = &modelo;
    switch (tipo) {
    case TipoFilaTarea::porAceptar:
        return {{QStringLiteral("Rechazar"), QStringLiteral("xmark"), TaColor::rojo(), true, [m, t] { m->setTareaARechazar(t); }}};
    case TipoFilaTarea::seguimiento:
        // A reminder is offered only when there is a message for this user; otherwise the
        // follow-up row has no action at this side. The text is captured now, so the one sent is
        // the one that made the action available.
        if (const std::optional<QString> nota = nudgeMensajePara(t, modelo.miUid()))
            return {{QStringLiteral("Recordar"), QStringLiteral("hand.wave"), naranjaAccion(), false,
                     [m, t, n = *nota] { recordarTarea(*m, t, n); }}};
        return {};
    case TipoFilaTarea::tarea:
        break;
    }
    QList<TaAccionDeslizar> r;
    // Deleting comes first in the list when it is allowed; without permission the list starts with
    // "Mañana".
    if (modelo.puedoEliminar(t))
        r.append({QStringLiteral("Eliminar"), QStringLiteral("trash"), TaColor::rojo(), true, [m, t] { m->setTareaAEliminar(t); }});
    r.append({QStringLiteral("Mañana"), QStringLiteral("arrow.uturn.right"), naranjaAccion(), false, [m, t] { m->posponerAManana(t); }});
    r.append({t.favorito ? QStringLiteral("Quitar") : QStringLiteral("Favorita"), t.favorito ? QStringLiteral("star.slash") : QStringLiteral("star"),
              amarilloAccion(), false, [m, t] { m->tareas().alternarFavorito(t); }});
    return r;
}

// Marks the card's task as done or reopens it. A `cerrar` callback takes over completely, in both
// directions, and the store isn't touched; without one the direction depends on the state in `t`.
void alternarTarjetaTarea(TareasStore &store, const Tarea &t, const QString &miUid, const QString &miNombre,
                          const AccionesTarjetaTarea &acciones)
{
    if (acciones.cerrar) {
        acciones.cerrar(t);
        return;
    }
    if (!t.terminada())
        store.completar(t, miUid, miNombre);
    else
        store.reabrir(t, miUid, miNombre);
}

// Opens the card's menu at a screen position and returns without waiting for a choice, as popup()
// doesn't block. The menu deletes itself on closing, so the returned pointer is good only while it
// is open.
QMenu *abrirMenuTarjetaTarea(QWidget *padre, TrabajoModelo &modelo, const Tarea &t, const AccionesTarjetaTarea &acciones,
                             const QPoint &global)
{
    auto *menu = new QMenu(padre);
    menu->setObjectName(QStringLiteral("menuTarjetaTarea"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    llenarMenuTarjetaTarea(menu, modelo.tareas(), t, modelo.miUid(), modelo.nombreParaGuardar(), acciones);
    menu->popup(global);
    return menu;
}

// The card's shorter menu, which works with the store alone. The user's id and name are copied
// into the entry that closes or reopens, so they are the ones in force when the menu was filled.
void llenarMenuTarjetaTarea(QMenu *menu, TareasStore &store, const Tarea &t, const QString &miUid, const QString &miNombre,
                            const AccionesTarjetaTarea &acciones)
{
    TareasStore *s = &store;
    // Without an `abrir` callback there is no entry for opening the task.
    if (acciones.abrir)
        menu->addAction(icono(QStringLiteral("arrow.up.forward.square")), QStringLiteral("Abrir tarea"), menu,
                        [abrir = acciones.abrir, t] { abrir(t); });
    const bool hecha = t.terminada();
    // The ellipsis needs both a `cerrar` callback and a task that asks for a delivery; without the
    // callback the store completes the task directly.
    const QString cerrar = hecha ? QStringLiteral("Reabrir")
        : acciones.cerrar && t.pideEntrega.value_or(true) ? QStringLiteral("Marcar hecha…")
                                                          : QStringLiteral("Marcar hecha");
    menu->addAction(icono(hecha ? QStringLiteral("arrow.uturn.backward") : QStringLiteral("checkmark.circle")), cerrar, menu,
                    [s, t, miUid, miNombre, acciones] { alternarTarjetaTarea(*s, t, miUid, miNombre, acciones); });
    menu->addAction(icono(t.favorito ? QStringLiteral("star.slash") : QStringLiteral("star")),
                    t.favorito ? QStringLiteral("Quitar de favoritas") : QStringLiteral("Marcar favorita"), menu,
                    [s, t] { s->alternarFavorito(t); });
    menu->addSeparator();
    selector(menu, QStringLiteral("Prioridad"), prioridadesTarea(), t.prioridad, [s, t](const QString &v) {
        if (t.prioridad != v)
            s->cambiarPrioridad(t, v, QString(), QString());
    });
    QMenu *vence = menu->addMenu(QStringLiteral("Vencimiento"));
    // `n = n` makes an ordinary copy, because before C++20 a lambda can't capture a structured
    // binding by name. The labels are plain UTF-8 literals, hence fromUtf8 for the "ñ".
    for (auto [texto, n] : {std::pair{"Hoy", 0}, std::pair{"Mañana", 1}, std::pair{"Próxima semana", 7}})
        vence->addAction(QString::fromUtf8(texto), menu, [s, t, n = n] { s->reprogramar(t, diaDentroDe(n), QString(), QString()); });
    vence->addSeparator();
    vence->addAction(QStringLiteral("Quitar fecha"), menu, [s, t] { s->quitarFecha(t, QString(), QString()); });
    menu->addSeparator();
    menu->addAction(icono(QStringLiteral("doc.on.doc")), QStringLiteral("Copiar título"), menu, [titulo = t.titulo] { copiarTitulo(titulo); });
}

QList<TaAccionDeslizar> deslizarInicioTarjeta(TareasStore &store, const Tarea &t, const QString &miUid, const QString &miNombre,
                                              const AccionesTarjetaTarea &acciones)
{
    TareasStore *s = &store;
    // The same toggle as the menu's entry, so swiping and choosing from the menu have the same
    // effect, callback included.
    auto alternar = [s, t, miUid, miNombre, acciones] { alternarTarjetaTarea(*s, t, miUid, miNombre, acciones); };
    if (t.terminada())
        return {{QStringLiteral("Reabrir"), QStringLiteral("arrow.uturn.backward"), naranjaAccion(), false, alternar}};
    return {{QStringLiteral("Hecha"), QStringLiteral("checkmark"), verdeAccion(), false, alternar}};
}

// The card's actions at the other side are always these two, postponing to tomorrow and switching
// the favourite. Here tomorrow is the start of the next day in the work calendar, set directly in
// the store.
QList<TaAccionDeslizar> deslizarFinalTarjeta(TareasStore &store, const Tarea &t)
{
    TareasStore *s = &store;
    return {{QStringLiteral("Mañana"), QStringLiteral("arrow.uturn.right"), naranjaAccion(), false,
             [s, t] { s->reprogramar(t, diaDentroDe(1), QString(), QString()); }},
            {t.favorito ? QStringLiteral("Quitar") : QStringLiteral("Favorita"), t.favorito ? QStringLiteral("star.slash") : QStringLiteral("star"),
             amarilloAccion(), false, [s, t] { s->alternarFavorito(t); }}};
}
