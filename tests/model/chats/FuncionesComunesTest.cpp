/*
 * Pins three small text helpers: a stable numeric hash, the initials taken from a name, and a
 * count joined to its noun. They share no state, so each test is a table of inputs and expected
 * results.
 */
#include "model/chats/FuncionesComunes.h"

#include "Impresion.h"

#include <gtest/gtest.h>

namespace {
QString u(const char *s) { return QString::fromUtf8(s); }
} // namespace

TEST(FuncionesComunes, TaHashEstable)
{
    // The expected values follow h = h * 31 + scalar from zero: "abc" goes 97, 97 * 31 + 98 =
    // 3105, 3105 * 31 + 99 = 96354.
    const struct { QString entrada; int esperado; } casos[] = {
        {u(""), 0},
        {u("a"), 97},
        {u("abc"), 96354},
        // Scalars, not bytes: "é" is 233 (its UTF-8 form is two bytes).
        {u("\u00e9"), 233},
        {u("\U0001F600"), 0x1F600},
        {u("a\U0001F600"), (97 * 31 + 0x1F600) & 0xFFFFFF},
    };
    for (const auto &c : casos)
        EXPECT_EQ(taHashEstable(c.entrada), c.esperado) << c.entrada.toStdString();
}

TEST(FuncionesComunes, TaHashEstableNuncaPasaDe24Bits)
{
    // Five thousand characters push the running value far past 24 bits, so the result stays in
    // range only if it is reduced. The modulo keeps the characters below the surrogate range.
    QString largo;
    for (int i = 0; i < 5000; ++i)
        largo += QChar(0x4E00 + (i * 7919) % 20000);
    const int h = taHashEstable(largo);
    EXPECT_GE(h, 0);
    EXPECT_LE(h, 0xFFFFFF);
    EXPECT_EQ(h, taHashEstable(largo)); // the same on every call
}

TEST(FuncionesComunes, InicialesDe)
{
    // Two initials at most, from the first two words, so a third word is ignored. The em space
    // separates words like a plain space, and a letter followed by a combining accent counts as
    // one character.
    const struct { const char *entrada; const char *esperado; } casos[] = {
        {"", "?"},
        {"  \t\n ", "?"},
        {"ana", "A"},
        {"ana l\u00f3pez", "AL"},
        {"ana maría lópez", "AM"},
        {"  \u00e1lvaro\u2003\u00f1u\u00f1ez  ", "\u00c1\u00d1"},
        {"\U0001F600 Feliz", "\U0001F600F"},
        // A flag is two scalars and one character: it stays whole.
        {"\U0001F1F2\U0001F1FD M\u00e9xico", "\U0001F1F2\U0001F1FDM"},
        {"e\u0301rica", "E\u0301"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(inicialesDe(u(c.entrada)), u(c.esperado)) << c.entrada;
}

TEST(FuncionesComunes, UnConteoConcuerdaConSuPalabra)
{
    // Exactly 1 takes the singular; 0, 21 and -1 all take the plural.
    const struct { qint64 n; const char *singular, *plural, *conteo, *palabra; } casos[] = {
        {0, "tarea", "tareas", "0 tareas", "tareas"},
        {1, "tarea", "tareas", "1 tarea", "tarea"},
        {2, "tarea", "tareas", "2 tareas", "tareas"},
        {0, "abierta", "abiertas", "0 abiertas", "abiertas"},
        {1, "abierta", "abiertas", "1 abierta", "abierta"},
        {2, "abierta", "abiertas", "2 abiertas", "abiertas"},
        {1, "integrante", "integrantes", "1 integrante", "integrante"},
        {21, "comentario", "comentarios", "21 comentarios", "comentarios"},
        {-1, "día", "días", "-1 días", "días"},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(taConteo(c.n, u(c.singular), u(c.plural)), u(c.conteo)) << c.n << " " << c.singular;
        EXPECT_EQ(taPlural(c.n, u(c.singular), u(c.plural)), u(c.palabra)) << c.n << " " << c.singular;
    }
}
