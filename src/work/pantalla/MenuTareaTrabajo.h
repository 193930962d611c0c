#pragma once
// The options of one task where the work lists show it (its row's context menu, and what a full
// sideways swipe runs): open it, close or reopen it (the delivery sheet of a task that asks for
// one), favourite, priority, due day (today, tomorrow, next week, none), copy its title, and
// delete it when the user may. Every action writes through the work model and the task store;
// the list follows through the store's listener. GUI thread only.
#include "work/TrabajoModelo.h"

class QMenu;

// The start of the day `n` days after now in the work calendar.
QDateTime diaDentroDe(int n);
void llenarMenuTarea(QMenu *menu, TrabajoModelo &modelo, const Tarea &t);
// The swipe actions: to the right closes or reopens, to the left moves to tomorrow.
void deslizarTareaDerecha(TrabajoModelo &modelo, const Tarea &t);
void deslizarTareaIzquierda(TrabajoModelo &modelo, const Tarea &t);
