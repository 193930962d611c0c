#pragma once
// What the service does when a space (empresas/{e}/espacios/{s}) is deleted
// (DerivacionEspacios.cpp): a client's deletion is refused while the space has a task that is
// not done or an agenda event; then, in the same commit, the chats that name the space (its own
// chat and its group chats) are deleted and its wiki articles lose their link to it.
#include "service/derivaciones/Derivaciones.h"

namespace service {

Derivador derivacionEspacios();

// The texts of a refused deletion (the app shows the same ones from its own checks).
extern const char *const kEspacioConTareas;
extern const char *const kEspacioConEventos;

} // namespace service
