/*
 * Counts a user's due tasks per day and lays out the days themselves, as a month grid and as a
 * strip around today. Counts and grid are worked out anew on each call, while the strip is kept in
 * file-level variables that both `dias` overloads share and `olvidar` clears. Those variables have
 * no lock, so the strip belongs to one thread. Grid and strip both go from a plain date through
 * its noon to the first instant of the day, and find today by comparison with the start of
 * `ahora`'s day.
 */
#include "work/ProductividadTrabajo.h"

#include "work/FechasTrabajo.h"

QDateTime enZona(const QDateTime &t, const TaCalendarioTrabajo::Cal &cal)
{
    return TaCalendarioTrabajo::enZona(t, cal);
}

QDateTime mediodia(const QDate &d, const TaCalendarioTrabajo::Cal &cal)
{
    return cal.zona.isValid() ? QDateTime(d, QTime(12, 0), cal.zona) : QDateTime(d, QTime(12, 0));
}

QHash<QString, ConteoDiaProductividad> conteosPorDiaProductividad(const QList<TareaPtr> &tareas, const QString &miUid,
                                                                   VistaTareas vista)
{
    QHash<QString, ConteoDiaProductividad> r;
    if (miUid.isEmpty())
        return r;
    // Due dates fall on a few days: each day's key is converted once.
    ClavesDia dias(TaCalendarioTrabajo::compartido().copia());
    for (const TareaPtr &p : tareas) {
        const Tarea &t = *p;
        if (!t.venceTs || asignadaPendienteAMi(t, miUid))
            continue;
        // `rolDeTarea` may give no role; an empty optional differs from every view, so such a task
        // drops out here too.
        if (rolDeTarea(t, miUid) != vista)
            continue;
        const bool hecha = t.terminada();
        // A cancelled task that also counts as done passes and is added to `hechas`.
        if (t.estado == QLatin1String("Cancelada") && !hecha)
            continue;
        // The entry is created here, after all the filters, so no day is stored with two zeros.
        // Two open tasks and a done one on the same day give {2, 1}.
        ConteoDiaProductividad &c = r[dias.clave(*t.venceTs)];
        ++(hecha ? c.hechas : c.pendientes);
    }
    return r;
}

QList<CeldaMesProductividad> rejillaMesProductividad(const QDateTime &mes, const QDateTime &ahora,
                                                     const TaCalendarioTrabajo::Cal &cal)
{
    QList<CeldaMesProductividad> r;
    const QDate fechaMes = enZona(mes, cal).date();
    // An invalid `mes` makes this date invalid as well, and the grid comes back empty.
    const QDate primero(fechaMes.year(), fechaMes.month(), 1);
    if (!primero.isValid())
        return r;
    const int diasMes = primero.daysInMonth();
    const QDateTime hoy = TaCalendarioTrabajo::inicioDelDia(ahora, cal);
    // C++ keeps the sign of the dividend in `%`, hence the second +7 and `%`. With a first weekday
    // of 7 and a month that starts on a Thursday (4), -3 becomes 4 blanks.
    const int blancos = ((primero.dayOfWeek() - int(cal.primerDia)) % 7 + 7) % 7;
    for (int i = 0; i < blancos; ++i)
        r.append({QStringLiteral("hueco-%1").arg(i), std::nullopt, QString(), false});
    for (int d = 1; d <= diasMes; ++d) {
        const QDateTime inicio = TaCalendarioTrabajo::inicioDelDia(mediodia(primero.addDays(d - 1), cal), cal);
        r.append({claveDia(inicio, cal), inicio, QString::number(d), inicio == hoy});
    }
    return r;
}

QList<CeldaMesProductividad> rejillaMesProductividad(const QDateTime &mes)
{
    return rejillaMesProductividad(mes, QDateTime::currentDateTime(), TaCalendarioTrabajo::compartido().copia());
}

namespace VentanaTira {
namespace {
// The start of the day `g_cache` was built for; no value until the first build and after
// `olvidar`.
std::optional<QDateTime> g_ancla;
QList<DiaTira> g_cache;
// `olvidar` leaves this count alone, so a rebuild after it shows as one more.
int g_construcciones = 0;
} // namespace

// The reference is to the shared list itself: a later rebuild or `olvidar` changes what it shows,
// so a caller that needs the days for longer takes a copy.
const QList<DiaTira> &dias(qint64 rango, const QDateTime &ahora, const TaCalendarioTrabajo::Cal &cal)
{
    const QDateTime hoy = TaCalendarioTrabajo::inicioDelDia(ahora, cal);
    if (g_ancla == hoy && !g_cache.isEmpty())
        return g_cache;
    // A negative range counts as 0 and gives today alone.
    rango = std::max<qint64>(rango, 0);
    const QDate base = enZona(hoy, cal).date();
    if (!base.isValid())
        return g_cache;
    const QLocale locale = localeTrabajo();
    QList<DiaTira> l;
    l.reserve(int(2 * rango + 1));
    for (qint64 i = -rango; i <= rango; ++i) {
        const QDate f = base.addDays(i);
        if (!f.isValid())
            continue;
        // Noon of the day, then its start: a day whose midnight a clock change skips still has one.
        const QDateTime inicio = TaCalendarioTrabajo::inicioDelDia(mediodia(f, cal), cal);
        DiaTira d;
        d.fecha = inicio;
        d.clave = QString::asprintf("%04d-%02d-%02d", f.year(), f.month(), f.day());
        d.esHoy = i == 0;
        d.nombreCorto = locale.toString(f, QStringLiteral("ddd"));
        d.numero = QString::number(f.day());
        // The full stop some locales put after a short month name is removed before upper-casing:
        // "mar." becomes "MAR".
        if (f.day() == 1)
            d.mes = locale.toUpper(locale.monthName(f.month(), QLocale::ShortFormat).remove(QLatin1Char('.')));
        l.append(std::move(d));
    }
    ++g_construcciones;
    g_cache = std::move(l);
    g_ancla = hoy;
    return g_cache;
}

const QList<DiaTira> &dias(qint64 rango)
{
    return dias(rango, QDateTime::currentDateTime(), TaCalendarioTrabajo::compartido().copia());
}

int construcciones()
{
    return g_construcciones;
}

void olvidar()
{
    g_ancla.reset();
    g_cache.clear();
}
} // namespace VentanaTira
