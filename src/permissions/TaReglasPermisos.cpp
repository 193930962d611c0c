/*
 * Decides whether one user may do something by looking a permission up in layers, from the most
 * personal to the default, and turns a refusal into a TaBloqueo. The gesture checks map a gesture
 * to its permission and end in the same bloqueo. Those for people lists first work out who was
 * added, so removing or reordering people passes freely.
 */
#include "permissions/TaReglasPermisos.h"

#include <QSet>

namespace {

// The non-empty ids of `despues` not in `antes`, each once.
QSet<QString> anadidos(const QStringList &antes, const QStringList &despues)
{
    QSet<QString> r;
    for (const QString &id : despues)
        if (!id.isEmpty() && !antes.contains(id))
            r.insert(id);
    return r;
}

} // namespace

bool TaReglasPermisos::resuelto(TaPermiso p) const
{
    const QString &k = TaPermisos::clave(p);
    const auto persona = config.personas.constFind(miUid);
    if (persona != config.personas.cend()) {
        const auto v = persona->constFind(k);
        if (v != persona->cend())
            return *v;
    }
    // Without a position this layer is skipped, so an entry stored under an empty id is not
    // consulted.
    if (!miPuestoId.isEmpty()) {
        const auto puesto = config.puestos.constFind(miPuestoId);
        if (puesto != config.puestos.cend()) {
            const auto v = puesto->constFind(k);
            if (v != puesto->cend())
                return *v;
        }
    }
    const auto v = config.base.constFind(k);
    if (v != config.base.cend())
        return *v;
    return TaPermisos::porDefecto(p);
}

std::optional<TaBloqueo> TaReglasPermisos::bloqueo(TaPermiso p) const
{
    if (esAdmin || resuelto(p))
        return std::nullopt;
    return TaBloqueo::puesto(p);
}

std::optional<TaBloqueo> TaReglasPermisos::bloqueoDeGesto(TaGestoCatalogo g) const
{
    const auto permiso = TaGestos::porDefecto(g);
    if (!permiso)
        return std::nullopt;
    return bloqueo(*permiso);
}

std::optional<TaBloqueo> TaReglasPermisos::bloqueoAlAnadir(TaGestoCatalogo g, const QStringList &antes,
                                                           const QStringList &despues) const
{
    if (anadidos(antes, despues).isEmpty())
        return std::nullopt;
    return bloqueoDeGesto(g);
}

std::optional<TaBloqueo> TaReglasPermisos::bloqueoDeLista(TaListaGenteTarea lista, const QStringList &antes,
                                                          const QStringList &despues) const
{
    switch (lista) {
    case TaListaGenteTarea::responsables:
        return bloqueoDeResponsables(antes, despues);
    case TaListaGenteTarea::corresponsables:
        return bloqueoAlAnadir(TaGestoCatalogo::tareaCorresponsables, antes, despues);
    case TaListaGenteTarea::observadores:
        return bloqueoAlAnadir(TaGestoCatalogo::tareaObservadores, antes, despues);
    }
    return std::nullopt;
}

std::optional<TaBloqueo> TaReglasPermisos::bloqueoDeEncargar(const QString &uid) const
{
    if (auto b = bloqueoDeGesto(TaGestoCatalogo::tareaCrear))
        return b;
    // The list before is empty and the one after has at most one person, so the rule for several
    // responsables cannot apply here.
    return bloqueoDeResponsables({}, {uid});
}

std::optional<TaBloqueo> TaReglasPermisos::bloqueoDeResponsables(const QStringList &antes,
                                                                 const QStringList &despues) const
{
    const QSet<QString> nuevos = anadidos(antes, despues);
    if (nuevos.isEmpty())
        return std::nullopt;
    // One added person other than the user is enough to ask, and the answer is the same for the
    // rest, hence the break.
    for (const QString &id : nuevos) {
        if (id != miUid) {
            if (auto b = bloqueoDeGesto(TaGestoCatalogo::tareaUnResponsable))
                return b;
            break;
        }
    }
    // Counts everyone left on the list, not just the added: going from {a} to {a, miUid} passes
    // the loop above, since only the user was added, but gives two people here and asks for
    // tareaVariosResponsables. The set makes a repeated id count once.
    QSet<QString> todos;
    for (const QString &id : despues)
        if (!id.isEmpty())
            todos.insert(id);
    if (todos.size() >= 2)
        return bloqueoDeGesto(TaGestoCatalogo::tareaVariosResponsables);
    return std::nullopt;
}
