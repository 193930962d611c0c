/*
 * Checks the Spanish label of a date as counted from a fake clock, so results don't hang on the
 * day of the run. Labels go from today and yesterday to weekday names, then to day and month, with
 * the year added when it differs from the clock's. A flag asks for the time of day, which labels
 * with a year leave out.
 */
#include "theme/TaFechaRelativa.h"

#include "support/RelojFalso.h"

#include <gtest/gtest.h>

namespace {
QDateTime local(int a, int m, int d, int h = 12, int min = 0)
{
    return QDateTime(QDate(a, m, d), QTime(h, min), Qt::LocalTime);
}
} // namespace

TEST(TaFechaRelativa, Etiquetas)
{
    RelojFalso reloj(local(2026, 3, 5, 10, 0)); // a Thursday
    // Calendar days count, not hours: 4 March 23:59 is 10 h 1 min before the clock and 4 March
    // 0:05 is 33 h 55 min before it, yet both are yesterday. An invalid date reads as today,
    // without the time even when asked for.
    const struct { QDateTime fecha; bool conHora; const char *esperado; } casos[] = {
        {local(2026, 3, 5, 0, 0), true, "Hoy a las 12:00 a.m."},
        {local(2026, 3, 5, 0, 0), false, "Hoy"},
        {local(2026, 3, 5, 12, 30), true, "Hoy a las 12:30 p.m."},
        {local(2026, 3, 5, 23, 59), false, "Hoy"}, // later today is still today
        {local(2026, 3, 4, 23, 59), false, "Ayer"},
        {local(2026, 3, 4, 23, 59), true, "Ayer a las 11:59 p.m."},
        {local(2026, 3, 4, 0, 5), true, "Ayer a las 12:05 a.m."},
        {local(2026, 3, 3, 15, 7), false, "Martes"},
        {local(2026, 3, 3, 15, 7), true, "Martes a las 3:07 p.m."},
        {local(2026, 2, 28, 9, 0), false, "Sábado"},
        {local(2026, 2, 27, 9, 0), false, "Viernes"}, // six days back
        {local(2026, 2, 26, 15, 7), false, "26 feb"}, // seven days back
        {local(2026, 2, 26, 15, 7), true, "26 feb · 3:07 p.m."},
        {local(2026, 3, 6, 8, 0), false, "6 mar"},    // tomorrow
        {local(2026, 3, 6, 8, 0), true, "6 mar · 8:00 a.m."},
        {local(2026, 1, 5, 8, 0), false, "5 ene"},
        {local(2024, 12, 28, 15, 7), true, "28 dic 2024"}, // another year: never a time
        {local(2027, 1, 5, 8, 0), false, "5 ene 2027"},
        {QDateTime(), true, "Hoy"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(taFechaRelativa(c.fecha, c.conHora, reloj), QString::fromUtf8(c.esperado))
            << c.fecha.toString(Qt::ISODate).toStdString() << (c.conHora ? " con hora" : "");
}

TEST(TaFechaRelativa, CruceDeAnio)
{
    // Within the week the weekday shows even across New Year.
    RelojFalso reloj(local(2027, 1, 2, 9, 0));
    EXPECT_EQ(taFechaRelativa(local(2026, 12, 30, 18, 0), false, reloj), QStringLiteral("Miércoles"));
    EXPECT_EQ(taFechaRelativa(local(2026, 12, 31, 18, 0), false, reloj), QStringLiteral("Jueves"));
    EXPECT_EQ(taFechaRelativa(local(2027, 1, 1, 18, 0), false, reloj), QStringLiteral("Ayer"));
    // Thirteen days back is past the weekday range, and the other year drops the requested time.
    EXPECT_EQ(taFechaRelativa(local(2026, 12, 20, 18, 0), true, reloj), QStringLiteral("20 dic 2026"));
}

TEST(TaFechaRelativa, CuentaDiasEnHoraLocal)
{
    // A UTC instant is placed in the local day before counting.
    RelojFalso reloj(local(2026, 3, 5, 10, 0));
    // At UTC-6 this is 04:00 on 5 March in UTC, the clock's own day, so counting on UTC dates
    // would say today.
    const QDateTime ayerLocal = local(2026, 3, 4, 22, 0);
    EXPECT_EQ(taFechaRelativa(ayerLocal.toUTC(), true, reloj), QStringLiteral("Ayer a las 10:00 p.m."));
}
