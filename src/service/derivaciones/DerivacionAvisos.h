#pragma once
// The notifications: every commit leaves, in the inbox of each person an event concerns
// (avisos/{uid}/items/{id}), a notice of it, in the same commit (Avisos.h says who is told and
// what a notice holds; docs/avisos.md lists the kinds). Reminders and tasks that fall due are
// told by the timed pass of AvisosAlVencer.h, through a mark this derivation turns into the
// notice.
#include "service/derivaciones/Derivaciones.h"

namespace service {

Derivador derivacionAvisos();

} // namespace service
