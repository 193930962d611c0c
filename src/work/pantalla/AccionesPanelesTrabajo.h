#pragma once
// What the rows of the spaces, goals and habits tabs offer: their menus (a row's context menu, a
// long press, the selection) and their swipe actions (the leading side's first runs on a full
// swipe; the trailing side's open beside the row). A space's editing, members and deletion are
// for its managers (in its admins, or its creator); a goal's deletion for its creator; a habit's
// editing and archiving for its own (a personal habit, or a team habit the user created).
// Every action writes through the work model and its stores; nothing waits. GUI thread only.
#include "work/TrabajoModelo.h"

#include "theme/listas/TaDeslizarAcciones.h"

#include <functional>

class QMenu;

bool esGestorEspacio(const TrabajoModelo &m, const Espacio &e);
bool esHabitoPropio(const TrabajoModelo &m, const Habito &h);

void llenarMenuEspacio(QMenu *menu, TrabajoModelo &m, const Espacio &e);
QList<TaAccionDeslizar> deslizarInicioEspacio(TrabajoModelo &m, const Espacio &e);
QList<TaAccionDeslizar> deslizarFinalEspacio(TrabajoModelo &m, const Espacio &e);

// `eliminar` asks before the goal's document goes (the caller's confirmation).
void llenarMenuMeta(QMenu *menu, TrabajoModelo &m, const Meta &meta, std::function<void(const Meta &)> eliminar);
QList<TaAccionDeslizar> deslizarInicioMeta(TrabajoModelo &m, const Meta &meta);
QList<TaAccionDeslizar> deslizarFinalMeta(TrabajoModelo &m, const Meta &meta, std::function<void(const Meta &)> eliminar);
// Deletes a goal: the selection cleared first when it names it.
void eliminarMetaTrabajo(TrabajoModelo &m, const Meta &meta);

// An automatic list (by its name): made a goal of its tasks.
void llenarMenuMetaAuto(QMenu *menu, TrabajoModelo &m, const QString &nombre);
QList<TaAccionDeslizar> deslizarInicioMetaAuto(TrabajoModelo &m, const QString &nombre);
void convertirEnMetaTrabajo(TrabajoModelo &m, const QString &nombre);

void llenarMenuHabito(QMenu *menu, TrabajoModelo &m, const Habito &h);
QList<TaAccionDeslizar> deslizarInicioHabito(TrabajoModelo &m, const Habito &h);
QList<TaAccionDeslizar> deslizarFinalHabito(TrabajoModelo &m, const Habito &h);
// Archives a habit: the selection cleared first when it names it.
void archivarHabitoTrabajo(TrabajoModelo &m, const Habito &h);
