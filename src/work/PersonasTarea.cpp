/*
 * Answers who carries out a task, what each of them replied and which view it falls in for a user,
 * from the task's fields alone. ejecutoresDe() sets who counts, and the acceptance state is read
 * per user on top of it. That state feeds the pending and rejected tests, which then decide the
 * role and whether a task is overdue for that user.
 */
#include "work/PersonasTarea.h"

#include "model/personas/TaIdentidad.h"

QStringList ejecutoresDe(const Tarea &t)
{
    // The single-person fields count only when both lists are empty: with no lists,
    // `responsableUid` "a" and `asignadoUid` "b", the answer is just "a".
    QStringList r = unicosOrdenados(t.responsables + t.corresponsables);
    if (!r.isEmpty())
        return r;
    if (!t.responsableUid.isEmpty())
        return {t.responsableUid};
    if (!t.asignadoUid.isEmpty())
        return {t.asignadoUid};
    return {};
}

bool esEjecutorDe(const Tarea &t, const QString &uid)
{
    if (uid.isEmpty())
        return false;
    return t.responsables.contains(uid) || t.corresponsables.contains(uid) || t.asignadoUid == uid;
}

namespace {

// In ejecutoresDe(t), without building the list.
bool entreEjecutores(const Tarea &t, const QString &uid)
{
    if (!t.responsables.isEmpty() || !t.corresponsables.isEmpty())
        return t.responsables.contains(uid) || t.corresponsables.contains(uid);
    // An empty `uid` would match an empty `asignadoUid` here, so the caller rejects it first.
    return !t.responsableUid.isEmpty() ? t.responsableUid == uid : t.asignadoUid == uid;
}

} // namespace

QString estadoAceptacionDe(const Tarea &t, const QString &uid)
{
    if (uid.isEmpty() || !entreEjecutores(t, uid))
        return {};
    if (const QString a = t.aceptacion.value(uid); !a.isEmpty())
        return a;
    // `estadoAsignacion` speaks only for `asignadoUid`; another executor with no entry in
    // `aceptacion` counts as having accepted.
    if (uid != t.asignadoUid || t.estadoAsignacion.isEmpty())
        return QStringLiteral("aceptada");
    return t.estadoAsignacion;
}

QString asignadorDe(const Tarea &t)
{
    return t.asignadorUid.isEmpty() ? t.creadorUid : t.asignadorUid;
}

bool asignadaPendienteAMi(const Tarea &t, const QString &uid)
{
    // Whoever assigned the task has nothing to answer, even when also an executor.
    if (uid.isEmpty() || asignadorDe(t) == uid)
        return false;
    return estadoAceptacionDe(t, uid) == QLatin1String("pendiente");
}

bool rechazadaPorMi(const Tarea &t, const QString &uid)
{
    if (uid.isEmpty() || asignadorDe(t) == uid)
        return false;
    return estadoAceptacionDe(t, uid) == QLatin1String("rechazada");
}

bool reparteMi(const Tarea &t, const QString &uid)
{
    return !uid.isEmpty() && t.asignadorUid == uid && !t.asignadoUid.isEmpty() && t.asignadoUid != uid;
}

std::optional<VistaTareas> rolDeTarea(const Tarea &t, const QString &uid)
{
    if (uid.isEmpty())
        return std::nullopt;
    // A rejection closes both ways into paraTi, as executor and as creator, but the user may still
    // see the task as its assigner or observer.
    const bool rechazada = rechazadaPorMi(t, uid);
    if (esEjecutorDe(t, uid) && !rechazada)
        return VistaTareas::paraTi;
    if (reparteMi(t, uid))
        return VistaTareas::asignadas;
    if (t.creadorUid == uid && !rechazada)
        return VistaTareas::paraTi;
    if (t.observadores.contains(uid))
        return VistaTareas::observando;
    return std::nullopt;
}

bool esTareaVencida(const Tarea &t, const QString &uid, const QDateTime &hoy)
{
    if (t.hecha || t.estado == QLatin1String("Completada") || t.estado == QLatin1String("Cancelada"))
        return false;
    // A task still awaiting this user's answer is not overdue for them yet.
    if (asignadaPendienteAMi(t, uid) || rolDeTarea(t, uid) != VistaTareas::paraTi)
        return false;
    // Open and mine: the late flag, else the overdue test of the rows.
    return t.retrasada || t.vencidaDesde(hoy);
}

QString estadoAsignacionDe(const Tarea &t)
{
    const QString asignador = asignadorDe(t);
    QStringList respuestas;
    int otros = 0;
    for (const QString &u : ejecutoresDe(t)) {
        if (u == asignador)
            continue;
        // Counts executors besides the assigner, answered or not, to tell a unanimous rejection
        // from a partial one.
        ++otros;
        if (const QString a = t.aceptacion.value(u); !a.isEmpty())
            respuestas.append(a);
    }
    if (respuestas.isEmpty()) {
        if (t.asignadoUid.isEmpty())
            return {};
        return t.estadoAsignacion.isEmpty() ? QStringLiteral("aceptada") : t.estadoAsignacion;
    }
    if (respuestas.contains(QStringLiteral("pendiente")))
        return QStringLiteral("pendiente");
    // With executors b and c where only b answered "rechazada", there is one answer for two
    // people, so the result is "aceptada".
    if (respuestas.size() == otros && std::all_of(respuestas.begin(), respuestas.end(),
                                                  [](const QString &a) { return a == QLatin1String("rechazada"); }))
        return QStringLiteral("rechazada");
    return QStringLiteral("aceptada");
}

QStringList participantesDe(const Tarea &t, const QStringList &extra)
{
    return unicosOrdenados(ejecutoresDe(t) + t.observadores + QStringList{t.creadorUid, t.asignadorUid} + extra);
}

QStringList aQuienAvisarDeTarea(const Tarea &t, const QString &miUid)
{
    QStringList r = ejecutoresDe(t);
    // The user who acts is left out, so the list is empty when they are the sole executor.
    r.removeAll(miUid);
    return r;
}

QString etiquetaPersona(const Persona &p)
{
    // Spaces and tabs trimmed, not line breaks.
    const QString puesto = TaIdentidad::sinBlancosDeBorde(p.puesto.value_or(QString()));
    return puesto.isEmpty() ? p.nombre : p.nombre + QStringLiteral(" — ") + puesto;
}
