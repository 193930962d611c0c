#pragma once
// The feed's seven rights and who holds them: a person's own setting beats his position's, which
// beats the company's; with none, moderating the wall and naming the employee of the month are
// refused and the rest allowed; administrators may everything. The service checks the same rule
// (service/reglas/ReglasMuro.cpp).
#include "permissions/TaConfigPermisos.h"

#include <QString>

enum class FeedPermiso {
    publicarMuro,
    publicarComunicados,
    comentarMuro,
    moderarMuro,
    publicarHistorias,
    reconocer,
    nombrarEmpleadoMes,
};
// The key in the document's maps ("publicarMuro"…).
QString feedClavePermiso(FeedPermiso p);

struct FeedPermisos {
    QString miUid;
    QString miPuestoId;
    bool esAdmin = false;
    TaConfigPermisos config;
    friend bool operator==(const FeedPermisos &, const FeedPermisos &) = default;
    bool puedo(FeedPermiso p) const;
};

