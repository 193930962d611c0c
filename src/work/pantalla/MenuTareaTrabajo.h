#pragma once
// The quick actions on one task where the work lists show it.
//
// The task list's menu (its rows' context menu, a long press, its selection): close or reopen (the
// delivery sheet of a task that asks for one), favourite, edit, duplicate (behind the gate's
// "lock"), priority, state, due day (today, tomorrow, next week, the shown day, none), accept or
// reject an assignment waiting for the user, copy the title, delete when the user may.
//
// The swipe actions of each row kind, as `TaAccionDeslizar` values: the leading side's first runs
// on a full swipe; the trailing side is never run by a swipe alone (the list offers its buttons).
// Ordinary rows: "Hecha"/"Reabrir" | "Eliminar", "Mañana", "Favorita"/"Quitar". Cards waiting for
// an answer: "Aceptar" | "Rechazar" (which only asks). Follow-up rows: "Abrir" | "Recordar" (only
// with a note to send).
//
// The task card's menu (TarjetaTareaTrabajo, lists outside the task list): open, close or
// reopen, favourite, priority, due day, copy the title.
//
// Every action writes through the work model or the task store; the lists follow through the
// store's listener. GUI thread only.
#include "work/TrabajoModelo.h"

#include "theme/listas/TaDeslizarAcciones.h"

#include <functional>

class QMenu;
class QPoint;
class QWidget;

// The start of the day `n` days after now in the work calendar.
QDateTime diaDentroDe(int n);

// The values of the priority picker, in order ("Baja", "Media", "Alta"); the state picker's are
// estadosTarea() (Tarea.h).
const QStringList &prioridadesTarea();

void llenarMenuTarea(QMenu *menu, TrabajoModelo &modelo, const Tarea &t);

enum class TipoFilaTarea { tarea, porAceptar, seguimiento };
QList<TaAccionDeslizar> deslizarInicioTarea(TrabajoModelo &modelo, const Tarea &t, TipoFilaTarea tipo);
QList<TaAccionDeslizar> deslizarFinalTarea(TrabajoModelo &modelo, const Tarea &t, TipoFilaTarea tipo);
// The "nudge" entry of a follow-up row (its button or its "Recordar"), with the note it shows.
void recordarTarea(TrabajoModelo &modelo, const Tarea &t, const QString &nota);

// What the task card's actions call. `abrir` absent: the card does not open. `cerrar` present:
// it replaces the card's own complete / reopen (the caller decides both).
struct AccionesTarjetaTarea {
    std::function<void(const Tarea &)> abrir;
    std::function<void(const Tarea &)> cerrar;
};
// The card's complete-or-reopen: `cerrar` when given, else complete an open task or reopen a
// done one in the user's name.
void alternarTarjetaTarea(TareasStore &store, const Tarea &t, const QString &miUid, const QString &miNombre,
                          const AccionesTarjetaTarea &acciones);
void llenarMenuTarjetaTarea(QMenu *menu, TareasStore &store, const Tarea &t, const QString &miUid, const QString &miNombre,
                            const AccionesTarjetaTarea &acciones);
// That menu for `t` in `modelo`'s user's name ("menuTarjetaTarea", deleted once closed), popped
// up at `global`.
QMenu *abrirMenuTarjetaTarea(QWidget *padre, TrabajoModelo &modelo, const Tarea &t, const AccionesTarjetaTarea &acciones,
                             const QPoint &global);
// The card's swipes: "Hecha"/"Reabrir" | "Mañana", "Favorita"/"Quitar".
QList<TaAccionDeslizar> deslizarInicioTarjeta(TareasStore &store, const Tarea &t, const QString &miUid, const QString &miNombre,
                                              const AccionesTarjetaTarea &acciones);
QList<TaAccionDeslizar> deslizarFinalTarjeta(TareasStore &store, const Tarea &t);
