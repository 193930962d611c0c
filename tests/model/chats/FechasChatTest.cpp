/*
 * Pins the date texts shown in chats, a short one for the chat list and a longer one for the day
 * separator, plus the helper that capitalises a first letter. The date tests set "now" with a
 * RelojFalso and pass the locale in, so results depend neither on today nor on the machine's
 * language. Both labels are mostly checked side by side for the same date, because they must agree
 * on which calendar day it belongs to.
 */
#include "model/chats/FechasChat.h"

#include "support/RelojFalso.h"

#include "Impresion.h"

#include <gtest/gtest.h>

namespace {

const QLocale es(QLocale::Spanish, QLocale::Spain);

// Thursday 5 March 2026, 10:00 local time.
QDateTime local(int y, int m, int d, int h = 12, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime);
}

} // namespace

TEST(FechasChat, HoraListaYSeparadorPorDiasAtras)
{
    // Friday 27 February is six days before this clock and still gets a weekday name; Thursday the
    // 26th would read like today's weekday, so it gets a date.
    RelojFalso reloj(local(2026, 3, 5, 10, 0));
    const struct { QDateTime fecha; const char *lista; const char *separador; } casos[] = {
        {local(2026, 3, 5, 9, 7), "9:07", "Hoy"},
        {local(2026, 3, 4, 23, 59), "Ayer", "Ayer"},
        {local(2026, 3, 3, 8, 0), "mar", "Martes"},
        {local(2026, 2, 27, 8, 0), "vie", "Viernes"},
        // Exactly seven days back: the dated forms.
        {local(2026, 2, 26, 8, 0), "26/2/26", "Jue, 26 de febrero"},
        // Later than today (a scheduled or skewed message): never "Hoy".
        {local(2026, 3, 6, 8, 0), "6/3/26", "Vie, 6 de marzo"},
        // An earlier year: the separator shows no year.
        {local(2025, 12, 24, 8, 0), "24/12/25", "Mié, 24 de diciembre"},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(fmtHoraLista(c.fecha, reloj, es), QString::fromUtf8(c.lista)) << c.lista;
        EXPECT_EQ(fmtDiaSeparador(c.fecha, reloj, es), QString::fromUtf8(c.separador)) << c.separador;
    }
}

TEST(FechasChat, SinFechaNoHayEtiqueta)
{
    RelojFalso reloj;
    // A missing date and an invalid QDateTime both give an empty label. QString() equals any empty
    // string, so this checks emptiness, not nullness.
    EXPECT_EQ(fmtHoraLista(std::nullopt, reloj, es), QString());
    EXPECT_EQ(fmtDiaSeparador(std::nullopt, reloj, es), QString());
    EXPECT_EQ(fmtHoraLista(QDateTime(), reloj, es), QString());
}

TEST(FechasChat, PocoDespuesDeMedianocheEsAyer)
{
    RelojFalso reloj(local(2026, 3, 5, 0, 4));
    const QDateTime antes = local(2026, 3, 4, 23, 58);
    EXPECT_EQ(fmtHoraLista(antes, reloj, es), QStringLiteral("Ayer"));
    EXPECT_EQ(fmtDiaSeparador(antes, reloj, es), QStringLiteral("Ayer"));
    // Days are calendar days, not 24-hour spans: 23:58 two days back is
    // "two days" even though only 24 hours and 6 minutes have passed.
    EXPECT_EQ(fmtHoraLista(local(2026, 3, 3, 23, 58), reloj, es), QStringLiteral("mar"));
}

TEST(FechasChat, UnaFechaEnUtcSeMideEnHoraLocal)
{
    RelojFalso reloj(local(2026, 3, 5, 10, 0));
    // The same instant in UTC can fall on another calendar day: in a zone ten hours ahead, 9:30
    // local is 23:30 UTC of the day before.
    const QDateTime hoyUtc = local(2026, 3, 5, 9, 30).toUTC();
    EXPECT_EQ(fmtDiaSeparador(hoyUtc, reloj, es), QStringLiteral("Hoy"));
}

TEST(FechasChat, PrimeraMayusTocaUnSoloCaracter)
{
    // The last row starts with a letter outside the 16-bit range, held as two QChars. It has no
    // capital form and must come back with both halves intact.
    const struct { const char *entrada; const char *esperado; } casos[] = {
        {"", ""},
        {"jueves, 5 de marzo", "Jueves, 5 de marzo"},
        {"élan", "Élan"},
        {"ABC", "ABC"},
        {"\U0001D4B6x", "\U0001D4B6x"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(primeraMayus(QString::fromUtf8(c.entrada), es), QString::fromUtf8(c.esperado)) << c.entrada;
}

TEST(FechasChat, OtroIdiomaUsaSuPropioOrden)
{
    RelojFalso reloj(local(2026, 3, 5, 10, 0));
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(fmtHoraLista(local(2026, 2, 1, 8, 0), reloj, en), QStringLiteral("2/1/26"));
    EXPECT_EQ(fmtDiaSeparador(local(2026, 2, 1, 8, 0), reloj, en), QStringLiteral("Sun, February 1"));
    // A 12-hour locale shows its day-period marker.
    EXPECT_TRUE(fmtHoraLista(local(2026, 3, 5, 21, 7), reloj, en).contains(QStringLiteral("PM")));
}
