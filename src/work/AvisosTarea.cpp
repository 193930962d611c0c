/*
 * Decides which notices a user may send about a task, to whom they go and what they say, from the
 * task's people and state alone. puedoAvisarDeTarea is the gate and relies on
 * destinatariosAvisoTarea, so a notice nobody would receive is refused. nudgeMensajePara stands
 * apart: it settles permission and wording in one answer.
 */
#include "work/AvisosTarea.h"

#include "work/PersonasTarea.h"

QString textoAccionAviso(AccionAvisoTarea a)
{
    // The switch has no default, so a compiler can point out an action added without a text; the
    // empty return covers a value outside the enum.
    switch (a) {
    case AccionAvisoTarea::recordar:
        return QStringLiteral("recordar");
    case AccionAvisoTarea::estatus:
        return QStringLiteral("estatus");
    case AccionAvisoTarea::explicacion:
        return QStringLiteral("explicacion");
    case AccionAvisoTarea::avance:
        return QStringLiteral("avance");
    }
    return {};
}

QString tipoActividadAviso(AccionAvisoTarea a)
{
    switch (a) {
    case AccionAvisoTarea::explicacion:
        return QStringLiteral("explicacionSolicitada");
    case AccionAvisoTarea::avance:
        return QStringLiteral("avanceReportado");
    // recordar and estatus share the kind "nudge"; only the accion kept with the entry can tell
    // them apart, which is what tipoEfectivoActividad reads.
    default:
        return QStringLiteral("nudge");
    }
}

std::optional<QString> nudgeMensajePara(const Tarea &t, const QString &miUid)
{
    // People who carry out the task do not nudge themselves, even when they also assigned or
    // observe it.
    if (miUid.isEmpty() || t.responsables.contains(miUid) || t.corresponsables.contains(miUid) || t.asignadoUid == miUid)
        return std::nullopt;
    if (t.terminada())
        return std::nullopt;
    const QString estado = estadoAsignacionDe(t);
    if (estado == QLatin1String("rechazada"))
        return std::nullopt;
    // While acceptance is pending only the assigner gets a note; an observer gets none until the
    // task is accepted.
    if (estado == QLatin1String("pendiente"))
        return t.asignadorUid == miUid ? std::optional<QString>(QStringLiteral("Te recordó aceptar esta tarea")) : std::nullopt;
    if (t.asignadorUid == miUid || t.observadores.contains(miUid))
        return QStringLiteral("Preguntó cómo va esta tarea");
    return std::nullopt;
}

QStringList destinatariosAvisoTarea(const Tarea &t, const QString &miUid, AccionAvisoTarea a)
{
    if (a != AccionAvisoTarea::avance)
        return aQuienAvisarDeTarea(t, miUid);
    QStringList r;
    // Keeps the first appearance and skips empty ids and the sender. With assigner "a", observers
    // "b" and "a", creator "b" and sender "c", the result is "a", "b".
    const auto anadir = [&](const QString &u) {
        if (!u.isEmpty() && u != miUid && !r.contains(u))
            r.append(u);
    };
    anadir(asignadorDe(t));
    for (const QString &o : t.observadores)
        anadir(o);
    anadir(t.creadorUid);
    return r;
}

bool puedoAvisarDeTarea(const Tarea &t, const QString &miUid, AccionAvisoTarea a)
{
    if (miUid.isEmpty() || t.terminada() || estadoAsignacionDe(t) == QLatin1String("rechazada"))
        return false;
    // Covers the task whose only people are the sender: there is nobody to tell.
    if (destinatariosAvisoTarea(t, miUid, a).isEmpty())
        return false;
    const bool asigno = asignadorDe(t) == miUid;
    const bool ejecuta = esEjecutorDe(t, miUid);
    // Someone who both assigned the task and carries it out gets false for all four actions: each
    // case demands that one of the two roles be absent.
    switch (a) {
    case AccionAvisoTarea::explicacion:
    case AccionAvisoTarea::avance:
        return ejecuta && !asigno;
    case AccionAvisoTarea::recordar:
        return asigno && !ejecuta;
    case AccionAvisoTarea::estatus:
        return !ejecuta && (asigno || t.observadores.contains(miUid));
    }
    return false;
}

QString notaAvisoTarea(const Tarea &t, AccionAvisoTarea a)
{
    switch (a) {
    case AccionAvisoTarea::recordar:
        return estadoAsignacionDe(t) == QLatin1String("pendiente") ? QStringLiteral("Te recordó aceptar esta tarea")
                                                                   : QStringLiteral("Te recordó esta tarea");
    case AccionAvisoTarea::estatus:
        return QStringLiteral("Preguntó cómo va esta tarea");
    case AccionAvisoTarea::explicacion:
        return QStringLiteral("Pidió más explicación sobre esta tarea");
    case AccionAvisoTarea::avance:
        // A stored progress of 0 is still a value and gives "Reportó avance: 0 %"; only an absent
        // one gives the text without a number.
        return t.avance ? QStringLiteral("Reportó avance: ") + QString::number(*t.avance) + QStringLiteral(" %")
                        : QStringLiteral("Reportó avance de esta tarea");
    }
    return {};
}
