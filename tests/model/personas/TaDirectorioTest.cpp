/*
 * Checks what the directory answers when asked about a person by uid: names, handle, photo, job
 * and chat background. The tests share one set of four people, built anew for each, and compare
 * the lookups with the fallbacks a caller passes in. Unknown uids and empty fields must give a
 * usable answer.
 */
#include "model/personas/TaDirectorio.h"
#include "model/personas/TaIdentidad.h"

#include "Impresion.h"

#include <gtest/gtest.h>

namespace {

// The records are inserted directly, without Persona::mapear(), so uncleaned text reaches the
// lookups.
TaDirectorio directorio()
{
    TaDirectorio d;
    d.personas.insert("ana", Persona{"ana", "Ana López", QString("https://f/ana.jpg"), QString("  Ventas\t"),
                                     QString(" playa "), std::nullopt, "ana"});
    // Only the handle can name him. His job is an empty text, not an absent one.
    d.personas.insert("luis", Persona{"luis", "", std::nullopt, QString(""), std::nullopt, QString("https://f/fondo"),
                                      "luis_m"});
    d.personas.insert("nadie", Persona{"nadie", "", std::nullopt, std::nullopt, std::nullopt, std::nullopt, ""});
    // A stored name that slipped past the rules is still cleaned on the way out.
    d.personas.insert("raro", Persona{"raro", "  Usuario ", std::nullopt, std::nullopt, std::nullopt, std::nullopt, ""});
    return d;
}

} // namespace

TEST(TaDirectorio, Nombre)
{
    // nombre() never turns to the handle: luis has one and still gets the fallback. "  Usuario "
    // cleans to a filler word, which counts as no name, so raro gets "fb".
    const TaDirectorio d = directorio();
    const struct { const char *uid; const char *fallback; const char *esperado; } casos[] = {
        {"ana", "otro", "Ana López"},
        {"luis", "  Copia  ", "  Copia  "},      // fallback unchanged, not cleaned
        {"desconocido", " x@y ", " x@y "},
        {"raro", "fb", "fb"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(d.nombre(c.uid, QString::fromUtf8(c.fallback)), QString::fromUtf8(c.esperado)) << c.uid;
}

TEST(TaDirectorio, NombreVisible)
{
    // The order is the stored name, the cleaned copy, the handle, then "Sin nombre". luis shows
    // "Luis Mora" rather than "@luis_m" when a copy is given, and a copy that looks like an email
    // cleans to nothing.
    const TaDirectorio d = directorio();
    const struct { const char *uid; std::optional<QString> copia; const char *esperado; } casos[] = {
        {"ana", QString("Copia"), "Ana López"},
        {"luis", std::nullopt, "@luis_m"},
        {"luis", QString("  Luis   Mora "), "Luis Mora"},   // the copy is cleaned before use
        {"nadie", std::nullopt, "Sin nombre"},
        {"nadie", QString("correo@x.com"), "Sin nombre"},
        {"desconocido", QString("Pepa"), "Pepa"},
        {"desconocido", std::nullopt, "Sin nombre"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(d.nombreVisible(c.uid, c.copia), QString::fromUtf8(c.esperado)) << c.uid;
    EXPECT_EQ(d.personas["nadie"].nombreVisible(), "Sin nombre");
    EXPECT_EQ(d.personas["luis"].nombreVisible(), "@luis_m");
}

TEST(TaDirectorio, OtrasBusquedas)
{
    const TaDirectorio d = directorio();
    EXPECT_EQ(d.handle("luis"), "luis_m");
    EXPECT_EQ(d.handle("desconocido"), "");
    EXPECT_EQ(d.foto("ana"), std::optional<QString>("https://f/ana.jpg"));
    EXPECT_EQ(d.foto("luis"), std::nullopt);
    EXPECT_EQ(d.foto("desconocido"), std::nullopt);
    EXPECT_EQ(d.puesto("ana"), "Ventas");
    EXPECT_EQ(d.personas["ana"].puesto, std::optional<QString>("  Ventas\t")); // the record keeps it as stored
    EXPECT_EQ(d.puesto("luis"), "");
    EXPECT_EQ(d.puesto("desconocido"), "");
    EXPECT_EQ(d.fondoChat("ana"), "playa");
    EXPECT_EQ(d.fondoChatFoto("luis"), std::optional<QString>("https://f/fondo"));
    // Trimming stops at the first character that is neither space nor tab, so the last line break
    // stays.
    EXPECT_EQ(TaIdentidad::sinBlancosDeBorde(" \ta\nb\n \t"), "a\nb\n");
}
