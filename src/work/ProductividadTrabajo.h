#pragma once
// The day-oriented figures of the work area, pure functions over the task list: how many of the
// user's own tasks fall due on each day (pending and done, for the day strip and the month
// grid), the cells of a month grid, and the window of days the strip shows (built once per day
// and shared). All day arithmetic is in the work calendar (TaCalendarioTrabajo). GUI thread.
#include "work/PersonasTarea.h"
#include "work/Tarea.h"

#include "model/TaCalendarioTrabajo.h"

#include <QDateTime>
#include <QHash>
#include <QList>

// A moment in the calendar's zone (the process's local time without one), and noon of a date there.
QDateTime enZona(const QDateTime &t, const TaCalendarioTrabajo::Cal &cal);
QDateTime mediodia(const QDate &d, const TaCalendarioTrabajo::Cal &cal);

struct ConteoDiaProductividad {
    qint64 pendientes = 0;
    qint64 hechas = 0;
    friend bool operator==(const ConteoDiaProductividad &, const ConteoDiaProductividad &) = default;
};

struct ClaveConteosProductividad {
    qint64 rev = 0;
    QString miUid;
    friend bool operator==(const ClaveConteosProductividad &, const ClaveConteosProductividad &) = default;
};

// Day key -> counts of the tasks due that day whose role for `miUid` is `vista`; a task waiting
// for the user's acceptance, a cancelled task that is not done and an undated task are left
// out. A day without counted tasks has no entry. Empty for an empty uid.
QHash<QString, ConteoDiaProductividad> conteosPorDiaProductividad(const QList<TareaPtr> &tareas, const QString &miUid,
                                                                   VistaTareas vista);

struct CeldaMesProductividad {
    QString id;                       // "hueco-N" for a leading blank, else the day key
    std::optional<QDateTime> fecha;   // the start of the day; none for blanks
    QString numero;                   // "" for blanks
    bool esHoy = false;
    friend bool operator==(const CeldaMesProductividad &, const CeldaMesProductividad &) = default;
};

// The month of `mes`: leading blanks up to its first day's weekday column (from the calendar's
// first weekday), then one cell per day; no trailing blanks.
QList<CeldaMesProductividad> rejillaMesProductividad(const QDateTime &mes, const QDateTime &ahora,
                                                     const TaCalendarioTrabajo::Cal &cal);
QList<CeldaMesProductividad> rejillaMesProductividad(const QDateTime &mes);

// One day of the day strip.
struct DiaTira {
    QDateTime fecha;   // the start of the day
    QString clave;     // "%04d-%02d-%02d"
    bool esHoy = false;
    QString nombreCorto;          // "lun"
    QString numero;               // "7"
    std::optional<QString> mes;   // "MAR" on the first day of a month only
    friend bool operator==(const DiaTira &, const DiaTira &) = default;
};

// The days from `rango` days before today to `rango` after (2 × rango + 1), oldest first, kept
// for the rest of the day: a later call on the same day (whatever its `rango`) returns the same
// list; the first call after the day changes builds it again.
namespace VentanaTira {
const QList<DiaTira> &dias(qint64 rango);
const QList<DiaTira> &dias(qint64 rango, const QDateTime &ahora, const TaCalendarioTrabajo::Cal &cal);
// How many times a window was built (for tests and benchmarks).
int construcciones();
// Forgets the kept window (tests).
void olvidar();
}
