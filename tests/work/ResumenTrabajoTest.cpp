// The period of the work summary: moving it, the period of a day, its title, the backward limit
// and the per-list rows.
#include "work/ResumenTrabajo.h"

#include <gtest/gtest.h>

namespace {

// Local time at a whole hour; without the hour it is midnight, the form the functions under test
// return.
QDateTime d(int y, int m, int dia, int h = 0)
{
    return QDateTime(QDate(y, m, dia), QTime(h, 0));
}

} // namespace

// The result is always midnight of a day, even for a move of 0, which turns 18:00 into 00:00. When
// the target month is shorter, the day is cut to its last one: 31 January plus a month gives 28
// February, and 29 February 2028 plus a year gives 28 February 2029.
TEST(ResumenTrabajo, MoverElPeriodo)
{
    struct Caso {
        RangoResumen rango;
        QDateTime ancla;
        int n;
        QDateTime esperado;
    } casos[] = {
        {RangoResumen::mes, d(2026, 1, 31, 15), 1, d(2026, 2, 28)},
        {RangoResumen::semana, d(2026, 1, 31), -1, d(2026, 1, 24)},
        {RangoResumen::anio, d(2028, 2, 29), 1, d(2029, 2, 28)},
        {RangoResumen::dia, d(2026, 3, 5, 18), 0, d(2026, 3, 5)},
        {RangoResumen::dia, d(2026, 3, 1), -1, d(2026, 2, 28)},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(moverPeriodoResumen(c.rango, c.ancla, c.n), c.esperado) << c.ancla.toString(Qt::ISODate).toStdString();
}

// The second value of the pair is midnight at the start of the last day, not the end of that day;
// code that compares moments with it must still take in the whole last day.
TEST(ResumenTrabajo, PeriodoYTitulo)
{
    // Sunday 8 March 2026: its week runs from Monday 2 March.
    EXPECT_EQ(periodoResumen(RangoResumen::semana, d(2026, 3, 8)), std::make_pair(d(2026, 3, 2), d(2026, 3, 8)));
    EXPECT_EQ(periodoResumen(RangoResumen::mes, d(2026, 2, 10)), std::make_pair(d(2026, 2, 1), d(2026, 2, 28)));
    EXPECT_EQ(periodoResumen(RangoResumen::anio, d(2026, 7, 4)), std::make_pair(d(2026, 1, 1), d(2026, 12, 31)));
    EXPECT_EQ(tituloPeriodoResumen(RangoResumen::dia, d(2026, 3, 5)), QStringLiteral("5 de marzo"));
    EXPECT_EQ(tituloPeriodoResumen(RangoResumen::semana, d(2026, 3, 8)), QStringLiteral("2 mar – 8 mar"));
    EXPECT_EQ(tituloPeriodoResumen(RangoResumen::mes, d(2026, 3, 8)), QStringLiteral("Marzo de 2026"));
    EXPECT_EQ(tituloPeriodoResumen(RangoResumen::anio, d(2026, 3, 8)), QStringLiteral("2026"));
}

// Going back is allowed when the previous period starts on or after the limit, so the test looks
// at its first day and not its last.
TEST(ResumenTrabajo, RetrocederHastaLaVentana)
{
    const QDateTime ahora = d(2026, 3, 5, 12);
    const QDateTime limite = d(2024, 3, 5);   // 730 days before
    // From 6 March the previous day is the limit itself, which is still allowed.
    EXPECT_TRUE(puedeRetrocederResumen(RangoResumen::dia, limite.addDays(1), ahora));
    EXPECT_FALSE(puedeRetrocederResumen(RangoResumen::dia, limite, ahora));
    // The month before starts on 1 February 2024, before the window, though it ends inside it.
    EXPECT_FALSE(puedeRetrocederResumen(RangoResumen::mes, d(2024, 3, 20), ahora));
    EXPECT_FALSE(puedeRetrocederResumen(RangoResumen::mes, d(2024, 4, 20), ahora));   // March starts on the 1st
    // April starts on the 1st, after 5 March, so it fits whole.
    EXPECT_TRUE(puedeRetrocederResumen(RangoResumen::mes, d(2024, 5, 20), ahora));
}

TEST(ResumenTrabajo, FilasPorLista)
{
    // Counts and seconds arrive in separate maps joined by list name. Rows go from most to fewest
    // tasks, and seconds are cut to whole minutes: 125 gives 2, 59 gives 0.
    const QList<FilaPorOrigen> f = filasPorOrigen({{"Ventas", 3}, {"Compras", 7}}, {{"Ventas", 59}, {"Compras", 125}});
    EXPECT_EQ(f, (QList<FilaPorOrigen>{{"Compras", 7, 2}, {"Ventas", 3, 0}}));
    EXPECT_EQ(textoSeccion(SeccionResumen::stats), QStringLiteral("Cifras"));
    EXPECT_TRUE(colorSeccion(SeccionResumen::cumplimiento).marca);
    EXPECT_EQ(colorSeccion(SeccionResumen::cumplimiento).claro, 0xFF1F7AE0u);
}
