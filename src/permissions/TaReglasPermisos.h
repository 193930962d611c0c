#pragma once
// The answers of the permission gate for one user in one company, as a plain
// value: what the configuration says (`resuelto`), whether the user may act
// (`bloqueo`, administrators always may) and the gestures on tasks and
// assistants. TaAutorizacion keeps one and asks it; tests build it directly.
#include "permissions/TaBloqueo.h"
#include "permissions/TaConfigPermisos.h"
#include "permissions/TaGestoCatalogo.h"

#include <QStringList>

#include <optional>

struct TaReglasPermisos {
    TaConfigPermisos config;
    bool esAdmin = false;
    QString miPuestoId;
    QString miUid;

    friend bool operator==(const TaReglasPermisos &, const TaReglasPermisos &) = default;

    // The person's own value, else the position's (with a position), else the
    // company's, else the permission's default. A false ends the lookup as
    // surely as a true. The administrator rule is not applied.
    bool resuelto(TaPermiso p) const;
    // None when the user may act: an administrator, or `resuelto`.
    std::optional<TaBloqueo> bloqueo(TaPermiso p) const;

    // As `bloqueo` for the gesture's permission; none for a gesture that needs none.
    std::optional<TaBloqueo> bloqueoDeGesto(TaGestoCatalogo g) const;
    // None unless `despues` adds someone (a non-empty id not in `antes`);
    // otherwise the gesture's gate.
    std::optional<TaBloqueo> bloqueoAlAnadir(TaGestoCatalogo g, const QStringList &antes,
                                             const QStringList &despues) const;
    // A change of one of a task's people lists.
    std::optional<TaBloqueo> bloqueoDeLista(TaListaGenteTarea lista, const QStringList &antes,
                                            const QStringList &despues) const;
    // Creating a task for `uid`: the creation gate, then assigning it to
    // someone other than oneself (an empty uid is nobody).
    std::optional<TaBloqueo> bloqueoDeEncargar(const QString &uid) const;

private:
    // Giving a task to oneself alone is free; giving it to anyone else, or
    // leaving two or more responsables after someone was added, needs
    // `asignarTareas`.
    std::optional<TaBloqueo> bloqueoDeResponsables(const QStringList &antes, const QStringList &despues) const;
};
