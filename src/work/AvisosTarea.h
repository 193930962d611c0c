#pragma once
// Notices about a task: remind it, ask how it goes, ask for more explanation, report progress.
// A notice is an entry of the task's activity log; these rules say who may send which one, to
// whom it is meant, and its note. Pure functions of the task.
#include "work/Tarea.h"

#include <optional>

enum class AccionAvisoTarea { recordar, estatus, explicacion, avance };

QString textoAccionAviso(AccionAvisoTarea a);       // "recordar", "estatus"...
QString tipoActividadAviso(AccionAvisoTarea a);     // "nudge", "explicacionSolicitada", "avanceReportado"

// The note of a nudge I may send from the work lists; none when I may not.
std::optional<QString> nudgeMensajePara(const Tarea &t, const QString &miUid);
// Whom a notice is meant for.
QStringList destinatariosAvisoTarea(const Tarea &t, const QString &miUid, AccionAvisoTarea a);
bool puedoAvisarDeTarea(const Tarea &t, const QString &miUid, AccionAvisoTarea a);
// The note of a notice ("Te recordó esta tarea", "Reportó avance: 40 %"...).
QString notaAvisoTarea(const Tarea &t, AccionAvisoTarea a);
