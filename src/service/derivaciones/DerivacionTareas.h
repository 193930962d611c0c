#pragma once
// The derivations of the work area's documents (DerivacionTareas.cpp): the next occurrence of a
// recurring task and the log line of a completion; the pending items of the people a task or an
// event is assigned to in their counters document.
#include "service/derivaciones/Derivaciones.h"

namespace service {

Derivador derivacionTareas();
Derivador derivacionContadoresTrabajo();

} // namespace service
