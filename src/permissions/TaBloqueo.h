#pragma once
// Why the signed-in user may not do something: for now always because the
// user's position, or a value set for the user personally, does not allow that
// permission. Views show `mensaje()` on a lock badge or in a notice.
#include "permissions/TaPermiso.h"

struct TaBloqueo {
    TaPermiso permiso;

    static TaBloqueo puesto(TaPermiso p) { return TaBloqueo{p}; }
    QString mensaje() const { return TaPermisos::motivoPuesto(permiso); }
    friend bool operator==(const TaBloqueo &, const TaBloqueo &) = default;
};
