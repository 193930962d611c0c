#include "theme/texto/TaFechaRelativa.h"

#include "support/RelojFalso.h"

#include <gtest/gtest.h>

namespace {
QDateTime local(int a, int m, int d, int h = 12, int min = 0)
{
    return QDateTime(QDate(a, m, d), QTime(h, min), Qt::LocalTime);
}
} // namespace

// The clock time is the locale's short form, the one the chats use for a message's time
// (fmtHoraMensaje): "15:07" in Spanish. Before, the feed wrote "3:07 p.m." whatever the locale.
TEST(TaFechaRelativa, Etiquetas)
{
    RelojFalso reloj(local(2026, 3, 5, 10, 0)); // a Thursday
    const struct { QDateTime fecha; bool conHora; const char *esperado; } casos[] = {
        {local(2026, 3, 5, 0, 0), true, "Hoy a las 0:00"},
        {local(2026, 3, 5, 0, 0), false, "Hoy"},
        {local(2026, 3, 5, 12, 30), true, "Hoy a las 12:30"},
        {local(2026, 3, 5, 23, 59), false, "Hoy"}, // later today is still today
        {local(2026, 3, 4, 23, 59), false, "Ayer"},
        {local(2026, 3, 4, 23, 59), true, "Ayer a las 23:59"},
        {local(2026, 3, 4, 0, 5), true, "Ayer a las 0:05"},
        {local(2026, 3, 3, 15, 7), false, "Martes"},
        {local(2026, 3, 3, 15, 7), true, "Martes a las 15:07"},
        {local(2026, 2, 28, 9, 0), false, "Sábado"},
        {local(2026, 2, 27, 9, 0), false, "Viernes"}, // six days back
        {local(2026, 2, 26, 15, 7), false, "26 feb"}, // seven days back
        {local(2026, 2, 26, 15, 7), true, "26 feb · 15:07"},
        {local(2026, 3, 6, 8, 0), false, "6 mar"},    // tomorrow
        {local(2026, 3, 6, 8, 0), true, "6 mar · 8:00"},
        {local(2026, 1, 5, 8, 0), false, "5 ene"},
        {local(2024, 12, 28, 15, 7), true, "28 dic 2024"}, // another year: never a time
        {local(2027, 1, 5, 8, 0), false, "5 ene 2027"},
        {QDateTime(), true, "Hoy"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(taFechaRelativa(c.fecha, c.conHora, reloj), QString::fromUtf8(c.esperado))
            << c.fecha.toString(Qt::ISODate).toStdString() << (c.conHora ? " con hora" : "");
}

// Another locale's short time comes through as that locale writes it (its narrow or plain space
// before "AM" read as a space).
TEST(TaFechaRelativa, LaHoraEsLaDelLocale)
{
    RelojFalso reloj(local(2026, 3, 5, 10, 0));
    const QLocale es(QLocale::Spanish, QLocale::Spain), us(QLocale::English, QLocale::UnitedStates);
    const struct { QDateTime fecha; const QLocale &locale; const char *esperado; } casos[] = {
        {local(2026, 3, 5, 5, 37), es, "Hoy a las 5:37"},
        {local(2026, 3, 5, 5, 37), us, "Hoy a las 5:37 AM"},
        {local(2026, 3, 4, 17, 4), us, "Ayer a las 5:04 PM"},
        {local(2026, 2, 26, 0, 7), us, "26 feb · 12:07 AM"},
    };
    for (const auto &c : casos) {
        QString texto = taFechaRelativa(c.fecha, true, reloj, c.locale);
        texto.replace(QChar(0x202F), QLatin1Char(' ')).replace(QChar(0x00A0), QLatin1Char(' '));
        EXPECT_EQ(texto, QString::fromUtf8(c.esperado));
    }
}

TEST(TaFechaRelativa, CruceDeAnio)
{
    // Within the week the weekday shows even across New Year.
    RelojFalso reloj(local(2027, 1, 2, 9, 0));
    EXPECT_EQ(taFechaRelativa(local(2026, 12, 30, 18, 0), false, reloj), QStringLiteral("Miércoles"));
    EXPECT_EQ(taFechaRelativa(local(2026, 12, 31, 18, 0), false, reloj), QStringLiteral("Jueves"));
    EXPECT_EQ(taFechaRelativa(local(2027, 1, 1, 18, 0), false, reloj), QStringLiteral("Ayer"));
    EXPECT_EQ(taFechaRelativa(local(2026, 12, 20, 18, 0), true, reloj), QStringLiteral("20 dic 2026"));
}

TEST(TaFechaRelativa, CuentaDiasEnHoraLocal)
{
    // A UTC instant is placed in the local day before counting.
    RelojFalso reloj(local(2026, 3, 5, 10, 0));
    const QDateTime ayerLocal = local(2026, 3, 4, 22, 0);
    EXPECT_EQ(taFechaRelativa(ayerLocal.toUTC(), true, reloj), QStringLiteral("Ayer a las 22:00"));
}
