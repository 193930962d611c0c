/*
 * Checks the receipt shown for a message, worked out from the other members, their presence, a
 * flag that all have read, and each member's read mark. Messages by someone else have no receipt,
 * and unconfirmed ones have the empty receipt even if the flag is set. After that, read wins over
 * received, and sent is what remains. The last test obtains presence from the directory mapping
 * instead of writing it by hand, so expiry takes part in the result.
 */
#include "model/mensajes/Mensaje.h"
#include "model/personas/TaDirectorio.h"
#include "model/mensajes/TaRecibo.h"

#include "Documentos.h"

#include <gtest/gtest.h>

using namespace doc;

namespace {

// Author and reader share a uid, which makes the message one's own. Passing an empty time is
// different from omitting it, which gives kT0.
Mensaje mio(std::optional<QDateTime> ts = fecha(kT0), TaEstadoEnvio envio = TaEstadoEnvio::confirmado)
{
    Mensaje m;
    m.id = "m";
    m.autorUid = "yo";
    m.miUid = "yo";
    m.ts = ts;
    m.envio = envio;
    return m;
}

} // namespace

TEST(TaRecibo, DeUnMensaje)
{
    // Both count as having received a message sent at kT0: "ana" is online and "beto" was last
    // seen at that same instant. "zoe" is missing on purpose, to act as the member without
    // presence.
    const QHash<QString, TaPresencia> presentes = {{"ana", {true, std::nullopt}}, {"beto", {false, fecha(kT0)}}};
    Mensaje ajeno = mio();
    ajeno.autorUid = "ana";
    Mensaje sinUsuario = mio();
    // Both uids end up empty and therefore equal, so comparing author with reader alone would take
    // this message for one's own.
    sinUsuario.miUid = "";
    sinUsuario.autorUid = "";

    const struct {
        const char *nombre;
        Mensaje m;
        TaRecibosConv conv;
        std::optional<TaRecibo> esperado;
    } casos[] = {
        {"de otro autor", ajeno, {{"ana"}, presentes, true}, std::nullopt},
        {"sin usuario", sinUsuario, {{"ana"}, presentes, true}, std::nullopt},
        {"enviando", mio(fecha(kT0), TaEstadoEnvio::enviando), {{"ana"}, presentes, true}, TaRecibo::ninguno},
        {"fallido", mio(fecha(kT0), TaEstadoEnvio::fallido), {{"ana"}, presentes, true}, TaRecibo::ninguno},
        {"todos leyeron aunque nadie este", mio(), {{"zoe"}, {}, true}, TaRecibo::leido},
        {"recibido por todos", mio(), {{"ana", "beto"}, presentes, false}, TaRecibo::recibido},
        {"un miembro sin presencia", mio(), {{"ana", "zoe"}, presentes, false}, TaRecibo::enviado},
        {"sin hora", mio(std::nullopt), {{"ana"}, presentes, false}, TaRecibo::enviado},
        {"sin otros miembros", mio(), {{}, presentes, false}, TaRecibo::enviado},
        // A newer message moves the chat on, yet this one stays read by marks at or after it.
        {"leido por las marcas de todos", mio(), {{"ana", "zoe"}, {}, false, {{"ana", fecha(kT0)}, {"zoe", fecha(kT0 + 5)}}},
         TaRecibo::leido},
        {"una marca anterior", mio(), {{"ana", "zoe"}, presentes, false, {{"ana", fecha(kT0)}, {"zoe", fecha(kT0 - 1)}}},
         TaRecibo::enviado},
        {"falta una marca", mio(), {{"ana", "beto"}, presentes, false, {{"ana", fecha(kT0)}}}, TaRecibo::recibido},
    };
    // A mark equal to the message's time counts as read; one unit earlier does not. When marks
    // fall short, presence decides: without a mark from "beto" the result is still received, but
    // with an early mark from "zoe", who has no presence, it is only sent.
    for (const auto &c : casos)
        EXPECT_EQ(c.conv.de(c.m), c.esperado) << c.nombre;
}

TEST(TaRecibo, RecibidoPorTodos)
{
    // Being online is enough without any time. Offline, the last sighting must be at or after the
    // message, and having none counts as not received.
    const struct { const char *nombre; TaPresencia presencia; bool esperado; } casos[] = {
        {"en linea", {true, std::nullopt}, true},
        {"visto a la misma hora", {false, fecha(kT0)}, true},
        {"visto despues", {false, fecha(kT0 + 1)}, true},
        {"visto antes", {false, fecha(kT0 - 1)}, false},
        {"nunca visto", {false, std::nullopt}, false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TaRecibosConv::recibidoPorTodos(fecha(kT0), {"ana"}, {{"ana", c.presencia}}), c.esperado) << c.nombre;
}

// Receipts read presence as the directory maps it: a member whose `online` went stale (his app
// died without a goodbye) has not received what was sent after his last renewal.
TEST(TaRecibo, UnaPresenciaCaducadaNoCuentaComoRecibido)
{
    // The stored presence says online in every row; only the current time decides whether that is
    // still believed.
    const Value ana = mapa({{"online", true}, {"ultVez", ts(kT0)}});
    const struct {
        const char *nombre;
        qint64 mensaje;
        qint64 ahora;
        bool esperado;
    } casos[] = {
        {"enviado tras su renovación, aún vigente", kT0 + 10'000, kT0 + 60'000, true},
        {"enviado tras su renovación, ya caducada", kT0 + 10'000, kT0 + TaPresencia::kVigenciaMs, false},
        {"enviado antes de su última renovación", kT0 - 5'000, kT0 + TaPresencia::kVigenciaMs, true},
    };
    for (const auto &c : casos) {
        // At exactly kVigenciaMs the online flag has lapsed, and the last renewal, kT0, decides: a
        // message from kT0 + 10000 came after it and is not received, while one from kT0 - 5000
        // is.
        const TaDirectorio d = TaDirectorio::mapear({{"ana", ana}}, fecha(c.ahora));
        EXPECT_EQ(TaRecibosConv::recibidoPorTodos(fecha(c.mensaje), {"ana"}, d.presencia), c.esperado) << c.nombre;
        // Neither the read flag nor any marks are given, so the receipt can only be received or
        // sent, and must agree with the direct check above.
        TaRecibosConv conv{{"ana"}, d.presencia};
        EXPECT_EQ(conv.de(mio(fecha(c.mensaje))), c.esperado ? TaRecibo::recibido : TaRecibo::enviado) << c.nombre;
    }
}
