// Today's date kept for the rows: read once and kept (many questions, one reading of the clock),
// a new day at midnight told once by `cambio` on the clock's own timer, and a clock set to another
// day seen within a second of monotonic time.
#include "work/HoyTrabajo.h"

#include "support/RelojFalso.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(HoyTrabajo, LeeElRelojUnaVezYCambiaALaMedianoche)
{
    RelojFalso reloj(QDateTime(QDate(2026, 3, 5), QTime(23, 59, 58), Qt::LocalTime));
    HoyTrabajo hoy(reloj);
    QSignalSpy cambios(&hoy, &HoyTrabajo::cambio);
    const int antes = hoy.lecturas();
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(hoy.fecha(), QDate(2026, 3, 5));
    EXPECT_EQ(hoy.lecturas(), antes);   // a thousand rows, no reading of the clock
    // One second to midnight: still the 5th, nothing told.
    reloj.avanzar(1000);
    EXPECT_EQ(hoy.fecha(), QDate(2026, 3, 5));
    EXPECT_EQ(cambios.count(), 0);
    // Past midnight: the 6th, told once, by the timer alone (nobody asked).
    reloj.avanzar(1500);
    ASSERT_EQ(cambios.count(), 1);
    EXPECT_EQ(cambios.at(0).at(0).toDate(), QDate(2026, 3, 6));
    EXPECT_EQ(hoy.fecha(), QDate(2026, 3, 6));
    // A whole day later another single change; the timer runs on (one pending).
    reloj.avanzar(24 * 3600 * 1000);
    ASSERT_EQ(cambios.count(), 2);
    EXPECT_EQ(cambios.at(1).at(0).toDate(), QDate(2026, 3, 7));
    EXPECT_EQ(reloj.pendientes(), 1);
}

TEST(HoyTrabajo, UnRelojPuestoEnOtroDiaSeVeEnUnSegundo)
{
    RelojFalso reloj(QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::LocalTime));
    HoyTrabajo hoy(reloj);
    QSignalSpy cambios(&hoy, &HoyTrabajo::cambio);
    ASSERT_EQ(hoy.fecha(), QDate(2026, 3, 5));
    // The wall clock set three days on (or the machine woken then): the monotonic clock did not
    // move, the value kept is still shown for under a second of use, then the new day.
    reloj.fijarAhora(QDateTime(QDate(2026, 3, 8), QTime(10, 0), Qt::LocalTime));
    EXPECT_EQ(hoy.fecha(), QDate(2026, 3, 5));
    reloj.avanzar(HoyTrabajo::kFrescoMs);
    EXPECT_EQ(hoy.fecha(), QDate(2026, 3, 8));
    // The views hear of it at the next check, ten minutes at most.
    reloj.avanzar(HoyTrabajo::kRevisionMaximaMs);
    ASSERT_EQ(cambios.count(), 1);
    EXPECT_EQ(cambios.at(0).at(0).toDate(), QDate(2026, 3, 8));
}
