#pragma once
// What "Dar de baja" does to the person's own list of companies (DerivacionBajas.cpp): a commit
// that sets the `activo` of a member document empresas/{e}/usuarios/{uid} to false takes company
// `e` out of `membresias/{uid}` (its `ultima` moves to the first one left), so his app opens
// another company as when he leaves; setting it back (anything but false) lists the company again,
// under its name, after the others.
#include "service/derivaciones/Derivaciones.h"

namespace service {

Derivador derivacionBajas();

} // namespace service
