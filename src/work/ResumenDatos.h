#pragma once
// One period's work summary: from the task list, the chosen period kind and its anchor, every
// figure of the summary tab (completed in the period and in the one before, the scheduled tasks
// done, pending and overdue, important and favourite completions, compliance, the average per
// day, the per-day series and the completed tasks per list with their focus time) computed in one
// pass at construction, and the shareable plain-text report. Pure values; the days are taken in
// the work calendar, "today" from the clock given. The summary view keeps one in a memo cell
// under ClaveResumen (the work model's resumenDatos()).
#include "work/ResumenTrabajo.h"
#include "work/Tarea.h"

#include "model/personas/Persona.h"

#include "platform/base/Reloj.h"

#include <QDateTime>
#include <QList>

struct PuntoSerieResumen {
    QDateTime fecha;   // the start of the day
    qint64 n = 0;      // tasks completed that day
    friend bool operator==(const PuntoSerieResumen &, const PuntoSerieResumen &) = default;
};

struct ResumenDatos {
    ResumenDatos() = default;
    ResumenDatos(const QList<TareaPtr> &tareas, RangoResumen rango, const QDateTime &ancla,
                 const Reloj &reloj = Reloj::sistema());

    QList<TareaPtr> tareas;   // as received
    RangoResumen rango = RangoResumen::semana;
    QDateTime ancla;
    QString tituloPeriodo;
    QList<TareaPtr> completas;      // closed within the period
    qint64 previas = 0;             // closed within the period before, of the same kind
    QList<TareaPtr> programadas;    // due within the period
    QList<TareaPtr> progHechas;     // of those, done
    QList<TareaPtr> pendientesL;    // of those, open and due today or later
    QList<TareaPtr> vencidasL;      // of those, open and due before today
    QList<TareaPtr> importantesL;   // of the completed, priority "Alta"
    QList<TareaPtr> favoritasL;     // of the completed, favourites
    double cumplimiento = 0;        // progHechas / programadas, 0 with nothing scheduled
    qint64 diasPeriodo = 1;
    double promedio = 0;            // completed per day
    // Completed per day from the period's first day, 62 days at most.
    QList<PuntoSerieResumen> serie;
    // Completed per list name ("General" without one) with its focus minutes, the largest first.
    QList<FilaPorOrigen> porOrigen;

    static constexpr int kMaxSerie = 62;

    // The report: title, compliance, completed, average per day, pending and overdue, and the
    // per-list lines when something was completed. Numbers in the system's locale.
    QString texto() const;
};

// The plain text of one task, for sharing and copying: "✓" (done) or "•" and the title; its state
// and priority; its due date; its responsible people by name, each once in the order stored
// ("Sin nombre" for one the directory does not hold); its subtasks with how many are done; its
// description, after an empty line.
QString resumenTextoTarea(const Tarea &t, const QHash<QString, Persona> &dir);
