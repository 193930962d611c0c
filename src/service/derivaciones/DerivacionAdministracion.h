#pragma once
// A company never stays without an administrator while it has other members
// (DerivacionAdministracion.cpp): a client's batch that leaves no active administrator in a
// company (the last one's `rol` changed away from "admin", or her `activo` set to false) while
// another active member remains is refused whole with FailedPrecondition. Alone, she may. The
// server's own commits are the functions', which check the same before leaving or deleting an
// account (salirDeEmpresa, eliminarCuenta).
#include "service/derivaciones/Derivaciones.h"

namespace service {

Derivador derivacionAdministracion();

// Whether a member document is of an active administrator: `rol` "admin" and not given "Dar de
// baja".
bool administraActiva(const db::Value *ficha);

// The texts of a refusal: the caller's own step down, or another's he would leave the company without.
extern const char *const kUnicaAdministradora;
extern const char *const kUltimaAdministradora;
// What salirDeEmpresa answers her.
extern const char *const kSalirUnicaAdministradora;

} // namespace service
