#pragma once
// What the service writes itself into the work area's documents and into every activity log,
// whatever a client sent. Documented in docs/reglas.md ("What the service stamps").
#include "service/Identidad.h"
#include "service/reglas/Reglas.h"

#include "platform/db/Document.h"
#include "platform/db/Timestamp.h"

#include <vector>

namespace service::trabajo {

// Stamps a client's batch (`cambios`, applied over the committed state `antes`) before the rules
// judge it, so the rules, the derivations, the store and every listen see the stamped fields:
// - a new task (empresas/{e}/tareas/{t}): `creadorUid` is the caller;
// - a task whose assignment changes (`asignadoUid` or `asignadorUid`, or a new one naming
//   either): when it names an assignee or an assigner, the assigner `asignadorUid` is the caller
//   and `asignadorNombre` his `nombre` in the company (none without one); with neither, no
//   `asignadorNombre`. Otherwise `asignadorNombre` stays as stored, whatever the write says;
// - a new entry of an activity log (…/{tareas|eventos|acuerdos|decisiones|solicitudes}/{d}/
//   actividad/{a}): `ts` is the commit time `hora`, `nombre` the caller's name in the company
//   (none without one).
// The server's own batches are left as they are.
void sellar(const Identidad &quien, std::vector<db::DocumentUpdate> &cambios, const Reglas::Lector &antes,
            db::Timestamp hora);

} // namespace service::trabajo
