/*
 * Computes a period's summary in the constructor and writes it, or a single task, as plain text.
 * The constructor first turns the period, the one before it and the charted days into millisecond
 * bounds, then files the tasks in one pass of integer comparisons, and at the end derives the
 * ratios, the series and the per-list rows from what that pass collected. Closing time and due
 * date are judged apart, so a task can count under both, one or neither. `texto` reads the
 * finished fields and calculates no dates.
 */
#include "work/ResumenDatos.h"

#include "work/FechasTrabajo.h"

#include "model/TaCalendarioTrabajo.h"

#include <QHash>

#include <algorithm>
#include <QLocale>

namespace {

QDate diaEn(const QDateTime &d, const TaCalendarioTrabajo::Cal &cal)
{
    return TaCalendarioTrabajo::enZona(d, cal).date();
}

QDateTime aLaHora(const QDate &d, const QTime &hora, const TaCalendarioTrabajo::Cal &cal)
{
    // A time a clock change skips moves forward to the next one that exists (Qt's default).
    return cal.zona.isValid() ? QDateTime(d, hora, cal.zona) : QDateTime(d, hora, Qt::LocalTime);
}

// 23:59:59 of the day of `d`; `d` itself when it cannot be formed.
QDateTime finDelDia(const QDateTime &d, const TaCalendarioTrabajo::Cal &cal)
{
    const QDateTime f = aLaHora(diaEn(d, cal), QTime(23, 59, 59), cal);
    return f.isValid() ? f : d;
}

// `startOfDay` gives the first instant that exists on the date, also where a clock change skips
// midnight.
QDateTime inicioDe(const QDate &d, const TaCalendarioTrabajo::Cal &cal)
{
    return cal.zona.isValid() ? d.startOfDay(cal.zona) : d.startOfDay(Qt::LocalTime);
}

} // namespace

ResumenDatos::ResumenDatos(const QList<TareaPtr> &lista, RangoResumen r, const QDateTime &a, const Reloj &reloj)
    : tareas(lista), rango(r), ancla(a), tituloPeriodo(tituloPeriodoResumen(r, a))
{
    const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
    // `fin` is the start of the period's last day, not its end; without `finDelDia` that whole day
    // would fall outside the bounds.
    const auto [ini, fin] = periodoResumen(r, a);
    const QDateTime finDia = finDelDia(fin, cal);
    // The earlier period is found by moving the anchor and asking again, not by subtracting a
    // length, since the two can differ: from 31 March the anchor moves to the end of February, and
    // the period is all of February.
    const auto [iniPrev, finPrev] = periodoResumen(r, moverPeriodoResumen(r, a, -1));
    const QDateTime finPrevDia = finDelDia(finPrev, cal);
    const QDateTime hoy = TaCalendarioTrabajo::inicioDelDia(reloj.ahora(), cal);

    // Bounds in milliseconds, both included: one conversion each, none per task. The overdue test
    // is the rows' (Tarea::vencidaDesde), against today's first instant taken once.
    const qint64 desde = ini.toMSecsSinceEpoch(), hasta = finDia.toMSecsSinceEpoch();
    const qint64 desdePrev = iniPrev.toMSecsSinceEpoch(), hastaPrev = finPrevDia.toMSecsSinceEpoch();
    const QDate d0 = diaEn(ini, cal);
    // Both end days count: Monday to Sunday are 6 days apart and give 7. The floor of 1 keeps the
    // division for `promedio` defined.
    diasPeriodo = std::max<qint64>(1, d0.daysTo(diaEn(fin, cal)) + 1);
    // The first instants of the charted days and of the day after them: a closing time's day is
    // found among them by a binary search.
    QList<QDateTime> dias;
    QList<qint64> cortes;
    // One cut more than there are charted days. In a year the series stops at 62 points, and
    // closings from the 63rd day on gather in that extra slot instead of swelling the 62nd point.
    for (qint64 i = 0; i <= std::min<qint64>(diasPeriodo, kMaxSerie); ++i) {
        const QDate d = d0.addDays(i);
        const QDateTime f = d.isValid() ? inicioDe(d, cal) : QDateTime();
        // Cuts must rise strictly for the binary search. `dias` and `cortes` grow together, so one
        // index serves both and `porDia`.
        if (f.isValid() && (cortes.isEmpty() || f.toMSecsSinceEpoch() > cortes.last())) {
            dias.append(f);
            cortes.append(f.toMSecsSinceEpoch());
        }
    }
    QList<qint64> porDia(cortes.size(), 0);
    QHash<QString, qint64> cuentas, segundos;
    for (const TareaPtr &tp : lista) {
        if (!tp)
            continue;
        const Tarea &t = *tp;
        const bool hecha = t.hecha || t.estado == QLatin1String("Completada");
        // An open task has no closing time. A done one without `completadaTs` is taken as closed
        // when it was due, and with neither date it is left out of the completed ones.
        const std::optional<QDateTime> &cierre = !hecha ? std::nullopt : t.completadaTs ? t.completadaTs : t.venceTs;
        const qint64 msCierre = cierre ? cierre->toMSecsSinceEpoch() : 0;
        if (cierre && desde <= msCierre && msCierre <= hasta) {
            completas.append(tp);
            // The search finds the first cut after the closing time; the slot before it is the
            // day. With cuts for Monday, Tuesday and Wednesday, Tuesday at 10:00 finds index 2 and
            // adds to slot 1. A closing exactly at a cut belongs to the day that begins there.
            const auto it = std::upper_bound(cortes.cbegin(), cortes.cend(), msCierre);
            if (it != cortes.cbegin())
                ++porDia[qsizetype(it - cortes.cbegin()) - 1];
            if (t.prioridad == QLatin1String("Alta"))
                importantesL.append(tp);
            if (t.favorito)
                favoritasL.append(tp);
            // A task whose list name is blank shares the row of a list really called "General".
            QString nombreLista = recortarBlancos(t.origen);
            if (nombreLista.isEmpty())
                nombreLista = QStringLiteral("General");
            ++cuentas[nombreLista];
            segundos[nombreLista] += t.tiempoSegundos;
        }
        if (cierre && desdePrev <= msCierre && msCierre <= hastaPrev)
            ++previas;
        // What matters here is the due date, whenever the task was closed: one due on Friday and
        // done the next Monday is in this week's `progHechas` and in next week's `completas`.
        if (t.venceTs) {
            const qint64 msVence = t.venceTs->toMSecsSinceEpoch();
            if (desde <= msVence && msVence <= hasta) {
                programadas.append(tp);
                // Done is tested before overdue, so a task finished late is not listed as overdue.
                // Each scheduled task enters exactly one of the three lists, and their sizes add
                // up to that of `programadas`.
                if (hecha)
                    progHechas.append(tp);
                else if (t.vencidaDesde(hoy))
                    vencidasL.append(tp);
                else
                    pendientesL.append(tp);
            }
        }
    }
    cumplimiento = programadas.isEmpty() ? 0.0 : double(progHechas.size()) / double(programadas.size());
    promedio = double(completas.size()) / double(diasPeriodo);
    // The last cut is the day after the charted ones, not a point of its own.
    for (qsizetype i = 0; i < dias.size() && i < std::min<qint64>(diasPeriodo, kMaxSerie); ++i)
        serie.append({dias[i], porDia[i]});
    porOrigen = filasPorOrigen(cuentas, segundos);
}

QString ResumenDatos::texto() const
{
    // The figures of the report follow the system's locale, not the work locale.
    const QLocale l;
    const auto n = [](qint64 v) { return QString::number(v); };   // counts: plain decimals
    QStringList lineas;
    lineas << QStringLiteral("Resumen de Trabajo · ") + tituloPeriodo;
    lineas << QString();
    // The ratio is shown without decimals: 3 done of 4 scheduled reads 75 % (3 de 4 programadas).
    lineas << QStringLiteral("Cumplimiento: ") + l.toString(cumplimiento * 100, 'f', 0) + QStringLiteral(" % (")
                  + n(progHechas.size()) + QStringLiteral(" de ") + n(programadas.size()) + QStringLiteral(" programadas)");
    lineas << QStringLiteral("Completadas: ") + n(completas.size()) + QStringLiteral(" · periodo anterior: ") + n(previas);
    lineas << QStringLiteral("Promedio por día: ") + l.toString(promedio, 'f', 1);
    lineas << QStringLiteral("Pendientes: ") + n(pendientesL.size()) + QStringLiteral(" · Vencidas: ") + n(vencidasL.size());
    if (!porOrigen.isEmpty()) {
        lineas << QString() << QStringLiteral("Por lista / meta:");
        for (const FilaPorOrigen &f : porOrigen) {
            QString linea = QStringLiteral("  · ") + f.nombre + QStringLiteral(": ") + n(f.n);
            // Under a whole minute the time is left out. The minutes were already cut down from
            // seconds, so 150 seconds of focus arrive as 2 and are passed on as 120.
            if (f.minutos >= 1)
                linea += QStringLiteral(" (") + tiempoAcumuladoUI(f.minutos * 60) + QLatin1Char(')');
            lineas << linea;
        }
    }
    return lineas.join(QLatin1Char('\n'));
}

QString resumenTextoTarea(const Tarea &t, const QHash<QString, Persona> &dir)
{
    QStringList l;
    l << (t.terminada() ? QStringLiteral("✓ ") : QStringLiteral("• ")) + t.titulo;
    l << QStringLiteral("Estado: ") + t.estado + QStringLiteral(" · Prioridad: ") + t.prioridad;
    if (t.venceTs)
        l << QStringLiteral("Vence: ") + fechaUI(*t.venceTs, t.conHora);
    // The line depends on `responsables` alone; `corresponsables` are not named in this text.
    if (const QStringList ids = unicosOrdenados(t.responsables); !ids.isEmpty()) {
        QStringList nombres;
        for (const QString &id : ids)
            nombres << nombreDeUid(id, dir, std::nullopt, QStringLiteral("Sin nombre"));
        l << QStringLiteral("Responsables: ") + nombres.join(QStringLiteral(", "));
    }
    if (!t.subtareas.isEmpty()) {
        // With one of three subtasks done the heading reads "Subtareas (1/3):", and the subtasks
        // follow in stored order.
        l << QStringLiteral("Subtareas (%1/%2):").arg(t.subHechas()).arg(t.subtareas.size());
        for (const Subtarea &s : t.subtareas)
            l << QStringLiteral("   ") + (s.hecha ? QStringLiteral("✓ ") : QStringLiteral("- ")) + s.texto;
    }
    if (!t.descripcion.isEmpty())
        l << QString() << t.descripcion;
    return l.join(QLatin1Char('\n'));
}
