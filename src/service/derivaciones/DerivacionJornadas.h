#pragma once
// The workday in force of each member (empresas/{e}/usuarios/{uid} "jornada"), worked out by the
// service whenever what it comes from changes (DerivacionJornadas.cpp): the member's own shift at
// his branch, else his position's shift, else his branch's own hours, else the company's hours;
// nothing without any. A client never writes it (ReglasEmpresa.cpp).
#include "service/derivaciones/Derivaciones.h"

namespace service {

Derivador derivacionJornadas();

// The "jornada" map of one member, from the member's, his position's, the catalogue's and the
// company's documents as they stand (any may be missing); none when no schedule applies.
std::optional<db::Value> jornadaDe(const db::Value *miembro, const db::Value *puesto, const db::Value *catalogos,
                                   const db::Value *empresa);

} // namespace service
