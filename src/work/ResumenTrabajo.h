#pragma once
// The period of the work summary: its kind (day, week, month, year), moving its anchor, the
// period that holds a day, its title and the colours of the report's sections.
#include "work/SeccionesTareas.h"

#include <QDateTime>

enum class RangoResumen { dia, semana, mes, anio };
enum class SeccionResumen { cumplimiento, tendencia, stats, porDia, porLista };

QString textoRango(RangoResumen r);          // "Día", "Semana", "Mes", "Año"
QString textoSeccion(SeccionResumen s);      // "Cumplimiento", "Tendencia", "Cifras"...
// The section's colour; `cumplimiento` takes the company's accent when it has one.
ColorSeccion colorSeccion(SeccionResumen s);

// The anchor moved by n periods, at the start of its day.
QDateTime moverPeriodoResumen(RangoResumen r, const QDateTime &ancla, int n);
// First and last day of the period that holds the anchor (a week runs Monday to Sunday).
std::pair<QDateTime, QDateTime> periodoResumen(RangoResumen r, const QDateTime &ancla);
// "5 de marzo", "2 mar – 8 mar", "Marzo de 2026", "2026".
QString tituloPeriodoResumen(RangoResumen r, const QDateTime &ancla);
// Whether one step back still starts inside the task window loaded at `ahora`.
bool puedeRetrocederResumen(RangoResumen r, const QDateTime &ancla, const QDateTime &ahora);

struct ClaveResumen {
    qint64 rev = 0;
    RangoResumen rango = RangoResumen::semana;
    QDateTime ancla;
    // Today's day key: what is overdue and pending turns over at midnight.
    QString hoy;
    friend bool operator==(const ClaveResumen &, const ClaveResumen &) = default;
};

// One row of the per-list breakdown.
struct FilaPorOrigen {
    QString nombre;
    qint64 n = 0;
    qint64 minutos = 0;
    friend bool operator==(const FilaPorOrigen &, const FilaPorOrigen &) = default;
};
// Rows from a count and a focus-seconds total per list name, the largest count first.
QList<FilaPorOrigen> filasPorOrigen(const QHash<QString, qint64> &cuentas, const QHash<QString, qint64> &segundos);
