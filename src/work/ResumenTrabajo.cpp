/*
 * Does the date arithmetic behind the work summary and supplies its labels and colours.
 * `moverPeriodoResumen` steps an anchor and `periodoResumen` turns an anchor into the first and
 * last day of its period; the title and the test for stepping back are built on them. The
 * arithmetic is done on plain dates in the work calendar's zone and converted to day starts at the
 * end, so month lengths and clock changes need no special case. Nothing is kept between calls.
 */
#include "work/ResumenTrabajo.h"

#include "work/TareasStore.h"

#include "model/TaCalendarioTrabajo.h"

QString textoRango(RangoResumen r)
{
    switch (r) {
    case RangoResumen::dia:
        return QStringLiteral("Día");
    case RangoResumen::semana:
        return QStringLiteral("Semana");
    case RangoResumen::mes:
        return QStringLiteral("Mes");
    case RangoResumen::anio:
        return QStringLiteral("Año");
    }
    return {};
}

QString textoSeccion(SeccionResumen s)
{
    switch (s) {
    case SeccionResumen::cumplimiento:
        return QStringLiteral("Cumplimiento");
    case SeccionResumen::tendencia:
        return QStringLiteral("Tendencia");
    case SeccionResumen::stats:
        return QStringLiteral("Cifras");
    case SeccionResumen::porDia:
        return QStringLiteral("Completadas por día");
    case SeccionResumen::porLista:
        return QStringLiteral("Por lista / meta");
    }
    return {};
}

ColorSeccion colorSeccion(SeccionResumen s)
{
    switch (s) {
    case SeccionResumen::cumplimiento:
        return {true, 0xFF4E9BF0, 0xFF1F7AE0};   // the company's accent; these without one
    case SeccionResumen::tendencia:
        return {false, 0xFF30D158, 0xFF34C759};
    case SeccionResumen::stats:
        return {false, 0xFFFF9230, 0xFFFF8D28};
    case SeccionResumen::porDia:
        return {false, 0xFF2DD4BF, 0xFF14B8A6};
    case SeccionResumen::porLista:
        return {false, 0xFFDB34F2, 0xFFCB30E0};
    }
    return {};
}

namespace {

QDate diaEn(const QDateTime &d, const TaCalendarioTrabajo::Cal &cal)
{
    return TaCalendarioTrabajo::enZona(d, cal).date();
}

QDateTime inicio(const QDate &d, const TaCalendarioTrabajo::Cal &cal)
{
    return cal.zona.isValid() ? d.startOfDay(cal.zona) : d.startOfDay(Qt::LocalTime);
}

} // namespace

// A negative `n` goes back. Months and years clamp to the last valid day: 31 January plus one
// month is 28 or 29 February, and stepping back from there gives 28 or 29 January, another day but
// the same month.
QDateTime moverPeriodoResumen(RangoResumen r, const QDateTime &ancla, int n)
{
    const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
    const QDate d = diaEn(ancla, cal);
    QDate m;
    switch (r) {
    case RangoResumen::dia:
        m = d.addDays(n);
        break;
    case RangoResumen::semana:
        // The product is taken in 64 bits, so a large `n` cannot overflow an int.
        m = d.addDays(7LL * n);
        break;
    case RangoResumen::mes:
        m = d.addMonths(n);
        break;
    case RangoResumen::anio:
        m = d.addYears(n);
        break;
    }
    // A step that leaves the range of valid dates stays on the anchor's day.
    return inicio(m.isValid() ? m : d, cal);
}

std::pair<QDateTime, QDateTime> periodoResumen(RangoResumen r, const QDateTime &ancla)
{
    const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
    const QDate d = diaEn(ancla, cal);
    QDate a = d, b = d;
    switch (r) {
    case RangoResumen::dia:
        break;
    case RangoResumen::semana:
        // `dayOfWeek` runs from 1 (Monday) to 7, whatever first weekday the calendar has. Thursday
        // 5 March 2026 goes back 3 days to the 2nd, and the week ends on the 8th.
        a = d.addDays(-(d.dayOfWeek() - 1));   // Monday
        b = a.addDays(6);
        break;
    case RangoResumen::mes:
        a = QDate(d.year(), d.month(), 1);
        // The day before the next month's first, which gives the right length for every month,
        // leap years included.
        b = a.addMonths(1).addDays(-1);
        break;
    case RangoResumen::anio:
        a = QDate(d.year(), 1, 1);
        b = QDate(d.year(), 12, 31);
        break;
    }
    return {inicio(a, cal), inicio(b, cal)};
}

QString tituloPeriodoResumen(RangoResumen r, const QDateTime &ancla)
{
    const auto [a, b] = periodoResumen(r, ancla);
    switch (r) {
    case RangoResumen::dia:
        return subtituloDia(a);
    case RangoResumen::semana:
        return fechaCortaUI(a) + QStringLiteral(" – ") + fechaCortaUI(std::max(a, b));
    case RangoResumen::mes:
        return mesAnioUI(a);
    case RangoResumen::anio:
        return QString::number(a.toLocalTime().date().year());
    }
    return {};
}

bool puedeRetrocederResumen(RangoResumen r, const QDateTime &ancla, const QDateTime &ahora)
{
    const QDateTime previo = moverPeriodoResumen(r, ancla, -1);
    // The earlier period's first day is what counts: one that lies only partly inside the loaded
    // window is refused, as its figures would lack tasks.
    return periodoResumen(r, previo).first >= TareasStore::inicioVentanaTareas(ahora);
}

QList<FilaPorOrigen> filasPorOrigen(const QHash<QString, qint64> &cuentas, const QHash<QString, qint64> &segundos)
{
    QList<FilaPorOrigen> filas;
    // A name missing from `segundos` counts as 0 seconds. Whole minutes only: 59 seconds give 0
    // and 150 give 2.
    for (auto it = cuentas.constBegin(); it != cuentas.constEnd(); ++it)
        filas.append({it.key(), it.value(), segundos.value(it.key()) / 60});
    std::stable_sort(filas.begin(), filas.end(), [](const FilaPorOrigen &a, const FilaPorOrigen &b) { return a.n > b.n; });
    return filas;
}
