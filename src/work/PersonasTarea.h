#pragma once
// Who does what in a task, computed from the record alone: its executors, each one's answer
// to the assignment, the role of a user (the view a task belongs to for him), whether a task
// is overdue for him and who is concerned by it. Pure functions; an empty or unknown id gives
// an empty list, false or the empty text.
#include "work/Tarea.h"

#include "model/personas/Persona.h"

#include <optional>

// The three views of the task list, in order.
enum class VistaTareas { paraTi, asignadas, observando };

// `responsables` then `corresponsables` (no empties, no repeats); when that is empty, the
// single `responsableUid`, else `asignadoUid`.
QStringList ejecutoresDe(const Tarea &t);
// In `responsables` or `corresponsables`, or the assignee.
bool esEjecutorDe(const Tarea &t, const QString &uid);
// The answer of one executor: his `aceptacion` entry; "aceptada" when he is not the assignee
// or the task's assignment state is empty; otherwise that state. Empty for a non-executor.
QString estadoAceptacionDe(const Tarea &t, const QString &uid);
// The assigner: `asignadorUid`, or the creator when there is none.
QString asignadorDe(const Tarea &t);
// Handed to `uid` by somebody else and still waiting for his answer.
bool asignadaPendienteAMi(const Tarea &t, const QString &uid);
bool rechazadaPorMi(const Tarea &t, const QString &uid);
// `uid` assigned it to somebody else.
bool reparteMi(const Tarea &t, const QString &uid);
std::optional<VistaTareas> rolDeTarea(const Tarea &t, const QString &uid);
// Overdue for `uid`: open, his to carry out, flagged `retrasada` or due on a day before `hoy`
// (the start of today in the work calendar).
bool esTareaVencida(const Tarea &t, const QString &uid, const QDateTime &hoy);
// The assignment state of the task as a whole.
QString estadoAsignacionDe(const Tarea &t);
// Executors, observers, creator, assigner, then `extra`; no empties, no repeats.
QStringList participantesDe(const Tarea &t, const QStringList &extra = {});
// The executors without `miUid`.
QStringList aQuienAvisarDeTarea(const Tarea &t, const QString &miUid);
// A person's label in the people rows of a task: the name, and " — " and the position when he
// has one.
QString etiquetaPersona(const Persona &p);
