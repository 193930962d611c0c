/*
 * Checks how stored documents become the model's values: people, presence, the directory that
 * joins both, a user's companies and the industry ids. Each mapping is a plain function of a
 * document, so no service runs; presence also takes the current time as an argument, which lets
 * the cases sit exactly on its bound. The one input that is not an argument is the offset between
 * the service's clock and this machine's, which a test fixes before mapping. A field that is
 * missing or of the wrong type must give the default, not an error.
 */
#include "model/sesion/Empresa.h"
#include "model/sesion/Industrias.h"
#include "model/personas/Persona.h"
#include "model/personas/TaDirectorio.h"

#include "Documentos.h"
#include "support/RelojFalso.h"

#include <gtest/gtest.h>

using namespace doc;

// The mapping cleans some fields and keeps others as stored. Name and handle are cleaned here; the
// job keeps its blanks, and TaDirectorio::puesto() trims them when read.
TEST(PersonaMapeo, CamposPorDefectoYRespaldos)
{
    // An empty photo or background counts as absent, but an empty job stays an empty text. The
    // handle loses spaces and tabs at the ends and then its leading @ signs, so " \t@@ana \t"
    // gives "ana" while a line break stays. A filler name such as "Alguien" becomes empty. Only a
    // boolean false in activo marks someone as gone; the text "no" leaves them active.
    const struct { const char *nombre; Value documento; Persona esperado; } casos[] = {
        {"vacio", vacio(), Persona{"u1", "", {}, {}, {}, {}, ""}},
        {"tipos equivocados", mapa({{"nombre", 1}, {"fotoUrl", true}, {"puesto", 2}, {"handle", lista({"a"})}}),
         Persona{"u1", "", {}, {}, {}, {}, ""}},
        {"vacios", mapa({{"fotoUrl", ""}, {"puesto", ""}, {"fondoChat", ""}, {"fondoChatFoto", ""}, {"handle", ""}}),
         Persona{"u1", "", {}, QString(""), {}, {}, ""}},
        {"completo", mapa({{"nombre", " Ana  López "}, {"fotoUrl", "f"}, {"puesto", "  Ventas "}, {"fondoChat", "playa"},
                           {"fondoChatFoto", "ff"}, {"handle", " \t@@ana \t"}}),
         Persona{"u1", "Ana López", QString("f"), QString("  Ventas "), QString("playa"), QString("ff"), "ana"}},
        {"handle conserva saltos de linea", mapa({{"handle", "@ana\n"}}), Persona{"u1", "", {}, {}, {}, {}, "ana\n"}},
        {"nombre de relleno", mapa({{"nombre", "Alguien"}}), Persona{"u1", "", {}, {}, {}, {}, ""}},
        {"dado de baja", mapa({{"activo", false}}), Persona{"u1", "", {}, {}, {}, {}, "", false}},
        {"activo que no es booleano", mapa({{"activo", "no"}}), Persona{"u1", "", {}, {}, {}, {}, "", true}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(Persona::mapear("u1", c.documento), c.esperado) << c.nombre;
}

// A stored `online` stands only while its `ultVez` is younger than two renewals and a margin:
// a session that crashed, lost the network or lost its service writes no goodbye.
TEST(PersonaMapeo, Presencia)
{
    const qint64 vigencia = TaPresencia::kVigenciaMs;
    const Value enLinea = mapa({{"online", true}, {"ultVez", ts(kT0)}});
    // The bound is exclusive: one millisecond before kT0 + vigencia the member is online, at that
    // very instant offline. ultVez is kept even when online falls, so the last visit can still be
    // told. A time 30 seconds ahead of this clock counts as recent, and a plain number in ultVez
    // is not a time.
    const struct { const char *nombre; Value documento; qint64 ahora; TaPresencia esperado; } casos[] = {
        {"vacio", vacio(), kT0, {false, std::nullopt}},
        {"online texto es falso", mapa({{"online", "true"}}), kT0, {false, std::nullopt}},
        {"online sin hora no se sostiene", mapa({{"online", true}}), kT0, {false, std::nullopt}},
        {"ultVez no marca de tiempo", mapa({{"online", true}, {"ultVez", kT0}}), kT0, {false, std::nullopt}},
        {"ultVez", mapa({{"ultVez", ts(kT0)}}), kT0, {false, fecha(kT0)}},
        {"renovado hace un minuto", enLinea, kT0 + 60'000, {true, fecha(kT0)}},
        {"al filo del plazo", enLinea, kT0 + vigencia - 1, {true, fecha(kT0)}},
        {"pasado el plazo", enLinea, kT0 + vigencia, {false, fecha(kT0)}},
        {"una hora sin renovar", enLinea, kT0 + 3'600'000, {false, fecha(kT0)}},
        {"reloj propio atrasado", enLinea, kT0 - 30'000, {true, fecha(kT0)}},
        {"fuera de línea aunque sea reciente", mapa({{"online", false}, {"ultVez", ts(kT0)}}), kT0, {false, fecha(kT0)}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TaPresencia::mapear(c.documento, fecha(c.ahora)), c.esperado) << c.nombre;
    // caduca() names the first instant at which mapear() would read offline, the same kT0 +
    // vigencia as above. Someone offline or without a time has nothing to run out, so there is no
    // instant to wait for.
    EXPECT_EQ(TaPresencia::caduca(true, fecha(kT0)), fecha(kT0 + vigencia));
    EXPECT_EQ(TaPresencia::caduca(false, fecha(kT0)), std::nullopt);
    EXPECT_EQ(TaPresencia::caduca(true, std::nullopt), std::nullopt);
}

// `ultVez` is the service's time. On a machine whose clock is minutes off, a member renewed a
// minute ago reads online, and one who stopped renewing four minutes ago reads offline, both
// at once and when the presence runs out.
TEST(PersonaMapeo, PresenciaConElRelojDeEsteEquipoDesviado)
{
    const qint64 vigencia = TaPresencia::kVigenciaMs;
    const struct {
        const char *nombre;
        qint64 desfase;     // the service's clock ahead of this one
        qint64 haceMs;      // the renewal's age by the service's clock
        bool enLinea;
    } casos[] = {
        {"este equipo 3 min adelantado, renovado hace 1 min", -180'000, 60'000, true},
        {"este equipo 3 min adelantado, renovado hace 2,6 min", -180'000, 156'000, false},
        {"este equipo 3 min atrasado, renovado hace 1 min", 180'000, 60'000, true},
        {"este equipo 3 min atrasado, sin renovar hace 4 min", 180'000, 240'000, false},
        {"este equipo una hora atrasado, sin renovar hace 4 min", 3'600'000, 240'000, false},
    };
    for (const auto &c : casos) {
        // Must be in place before mapear() and caduca() run, since neither receives the offset.
        DesfaseServicioFijado desfase(c.desfase);
        // First row: kT0 - 180'000 - 60'000 is four minutes old by this clock, yet the renewal is
        // one minute old and must read online. Fourth row: kT0 + 180'000 - 240'000 looks one
        // minute old but is really four, so it must read offline.
        const qint64 ultVez = kT0 + c.desfase - c.haceMs;   // what the service stamped
        const Value doc = mapa({{"online", true}, {"ultVez", ts(ultVez)}});
        EXPECT_EQ(TaPresencia::mapear(doc, fecha(kT0)).online, c.enLinea) << c.nombre;
        // The result is in this machine's time, so the offset cancels out: ultVez - desfase +
        // vigencia is kT0 - haceMs + vigencia. Left in the service's time, a wake-up set from it
        // would come early or late by the whole offset.
        EXPECT_EQ(TaPresencia::caduca(true, fecha(ultVez)), fecha(kT0 - c.haceMs + vigencia)) << c.nombre;
    }
}

TEST(PersonaMapeo, DirectorioDesdeDocumentos)
{
    // All three are judged at the same instant, one second after Ana's renewal. Cris has no name
    // and a stale online, and still gets an entry among the people.
    const TaDirectorio d = TaDirectorio::mapear({{"ana", mapa({{"nombre", "Ana"}, {"online", true}, {"ultVez", ts(kT0)}})},
                                                 {"beto", mapa({{"handle", "@@beto"}})},
                                                 {"cris", mapa({{"online", true}, {"ultVez", ts(kT0 - 3'600'000)}})}},
                                                fecha(kT0 + 1000));
    EXPECT_EQ(d.personas.size(), 3);
    EXPECT_EQ(d.nombreVisible("ana"), "Ana");
    EXPECT_EQ(d.nombreVisible("beto"), "@beto");
    EXPECT_TRUE(d.presencia["ana"].online);
    EXPECT_FALSE(d.presencia["beto"].online);
    EXPECT_FALSE(d.presencia["cris"].online) << "an hour without renewing";
}

TEST(MembresiaMapeo, EmpresasUltimaYConexion)
{
    // Of the seven entries three survive, in stored order: those without an id, with an empty or
    // numeric one, or that are not maps are dropped. A missing or non-text name falls back to the
    // id, as in A and C. ultima and ultimaConexion are trimmed, line breaks included.
    const struct { const char *nombre; Value documento; Membresia esperado; } casos[] = {
        {"documento ausente", vacio(), {}},
        {"orden guardado y respaldos",
         mapa({{"empresas", lista({mapa({{"id", "B"}, {"nombre", "Beta"}}), mapa({{"id", "A"}}), mapa({{"nombre", "sin id"}}),
                                   mapa({{"id", ""}}), mapa({{"id", 5}}), "x", mapa({{"id", "C"}, {"nombre", 3}})})},
               {"ultima", " A\n"}, {"ultimaConexion", "\t c1 "}}),
         {{{"B", "Beta"}, {"A", "A"}, {"C", "C"}}, "A", "c1"}},
        {"empresas que no es lista", mapa({{"empresas", mapa({{"id", "A"}})}, {"ultima", 4}}), {}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(Membresia::mapear(c.documento), c.esperado) << c.nombre;
}

TEST(Industrias, LeerIds)
{
    // Ids are trimmed before duplicates are dropped, and the first one keeps its place. Numbers in
    // a list become text by their type, so the integer 3 is "3" but the double 2.0 is "2.0". A
    // lone text counts as a list of one; a lone number does not.
    const struct { const char *nombre; std::optional<Value> valor; QStringList esperado; } casos[] = {
        {"nada", std::nullopt, {}},
        {"repetido con espacios", lista({" tec ", "tec", "\nsalud"}), {"tec", "salud"}},
        {"numeros", lista({3, 12, 3}), {"3", "12"}},
        {"doble entero", lista({2.0}), {"2.0"}},
        {"fraccion, en su forma mas corta", lista({0.1, 2.5}), {"0.1", "2.5"}},
        {"un texto", Value(" tec "), {"tec"}},
        {"vacios fuera", lista({"", "  "}), {}},
        {"diccionario", mapa({{"a", "b"}}), {}},
        {"numero suelto", Value(4), {}},
    };
    // A null pointer stands for a document without the field.
    for (const auto &c : casos)
        EXPECT_EQ(Industrias::leerIds(c.valor ? &*c.valor : nullptr), c.esperado) << c.nombre;
}
