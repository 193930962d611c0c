// The display rows of a thread's messages: runs per author, days and the unread divider, as a
// table of lists and the flags each message gets.
#include "chat/conversacion/FilasConversacion.h"

#include <gtest/gtest.h>

namespace {

// An empty `ts` gives a message without a time. The signed-in user is not set here: the test
// passes "yo" to taFilasChat, so a message is the user's own when its author is "yo".
Mensaje msg(const char *id, const char *autor, std::optional<QDateTime> ts, bool eliminado = false)
{
    Mensaje m;
    m.id = QString::fromUtf8(id);
    m.autorUid = QString::fromUtf8(autor);
    m.ts = std::move(ts);
    m.eliminado = eliminado;
    return m;
}

// Built without a time zone, so Qt takes it as local time and the two dates in the midnight case
// are local days.
QDateTime local(int dia, int hora, int minuto = 0) { return QDateTime(QDate(2026, 3, dia), QTime(hora, minuto)); }

// "abre racha, cierra racha, abre día, divisor" as "RCD|" letters ("-" when off).
QStringList banderas(const QList<TaFilaChat> &filas)
{
    QStringList r;
    for (const TaFilaChat &f : filas)
        r << f.m->id + QLatin1Char(':') + (f.abreRacha ? 'R' : '-') + (f.cierraRacha ? 'C' : '-') + (f.abreDia ? 'D' : '-') +
                 (f.divisorNoLeidos ? '|' : '-');
    return r;
}

} // namespace

TEST(FilasChat, RachasDiasYDivisor)
{
    // In the divider case the read time is 10:00. "d" is at 10:00 exactly and does not count as
    // later; "e", at 12:00, does, and "f" gets no second divider. The divider leaves the run of
    // "bea" whole: "d" opens it, "e" neither opens nor closes it, "f" closes it. "c" has no time,
    // so it stands apart from both neighbours, and "d" opens a day again although "b" has the same
    // date.
    const struct {
        const char *caso;
        QList<Mensaje> mensajes;
        std::optional<QDateTime> leido;
        QStringList esperado;
    } casos[] = {
        {"vacía", {}, std::nullopt, {}},
        {"uno solo", {msg("a", "ana", local(5, 10))}, std::nullopt, {"a:RCD-"}},
        {"dos de una autora el mismo día", {msg("a", "ana", local(5, 10)), msg("b", "ana", local(5, 18))}, std::nullopt,
         {"a:R-D-", "b:-C--"}},
        {"medianoche parte la racha",
         {msg("a", "ana", local(5, 23, 59)), msg("b", "ana", local(6, 0, 1))}, std::nullopt, {"a:RCD-", "b:RCD-"}},
        {"otro autor abre otra racha", {msg("a", "ana", local(5, 10)), msg("b", "bea", local(5, 10))}, std::nullopt,
         {"a:RCD-", "b:RC--"}},
        {"dos sin hora son el mismo día", {msg("a", "ana", std::nullopt), msg("b", "ana", std::nullopt)}, std::nullopt,
         {"a:R-D-", "b:-C--"}},
        {"sin hora junto a una con hora",
         {msg("a", "ana", std::nullopt), msg("b", "ana", local(5, 10))}, std::nullopt, {"a:RCD-", "b:RCD-"}},
        {"los borrados son filas como las demás",
         {msg("a", "ana", local(5, 10)), msg("b", "ana", local(5, 11), true), msg("c", "ana", local(5, 12))}, std::nullopt,
         {"a:R-D-", "b:----", "c:-C--"}},
        {"el divisor: ni mío, ni borrado, ni sin hora, ni a la misma hora; solo el primero",
         {msg("a", "yo", local(5, 11)), msg("b", "bea", local(5, 11), true), msg("c", "bea", std::nullopt),
          msg("d", "bea", local(5, 10)), msg("e", "bea", local(5, 12)), msg("f", "bea", local(5, 13))},
         local(5, 10),
         {"a:RCD-", "b:RC--", "c:RCD-", "d:R-D-", "e:---|", "f:-C--"}},
        {"sin fecha de lectura no hay divisor", {msg("a", "bea", local(5, 12))}, std::nullopt, {"a:RCD-"}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(banderas(taFilasChat(taCompartidos(c.mensajes), "yo", c.leido)), c.esperado) << c.caso;
}
