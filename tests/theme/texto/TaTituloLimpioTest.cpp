/*
 * Table-driven checks of three text functions: recognising a Markdown horizontal rule, stripping
 * structure marks from the lines of a text, and reducing a text to a one-line title. Inputs are
 * UTF-8 literals turned into QString by one helper, and the input is streamed into the failure
 * message so that the row can be found.
 */
#include "theme/texto/TaTituloLimpio.h"

#include <gtest/gtest.h>

namespace {
QString s(const char *utf8) { return QString::fromUtf8(utf8); }
} // namespace

TEST(TaTituloLimpio, ReglaHorizontal)
{
    // Spaces, tabs and a no-break space may stand between the marks, but the marks must be the
    // same. In the last row a combining accent (U+0301) joins the first dash, so the line is no
    // rule.
    const struct {
        const char *linea;
        bool regla;
    } casos[] = {
        {"---", true},     {"***", true},  {"___", true},  {"- - -", true}, {" *\t* *\u00A0", true},
        {"--", false},     {"-*-", false}, {"===", false}, {"", false},     {"----a", false},
        {"-\xCC\x81--", false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(taEsReglaMarkdown(s(c.linea)), c.regla) << c.linea;
}

TEST(TaTituloLimpio, SinEstructura)
{
    // A rule line goes together with its line break, so "uno\n---\ndos" leaves no empty line. Six
    // # make a heading and seven do not. In "## - item" both marks are handled, giving a bullet.
    const struct {
        const char *texto;
        const char *resultado;
    } casos[] = {
        // no structure character: unchanged, leading spaces included
        {"  hola mundo  ", "  hola mundo  "},
        {"  hola\n  ya", "hola\nya"},
        {"a\r\nb\rc", "a\nb\rc"},
        {"uno\n---\ndos", "uno\ndos"},
        {"* * *\n_ _ _", ""},
        {"--\n-*", "--\n-*"},
        {"# Título", "Título"},
        {"###### \t seis ", "seis"},
        {"####### siete", "####### siete"},
        {"#hashtag", "#hashtag"},
        {"- uno\n* dos\n+ tres", "\u2022 uno\n\u2022 dos\n\u2022 tres"},
        {"-uno\n*dos*", "-uno\n*dos*"},
        {"a\n\n- b", "a\n\n\u2022 b"},
        {"## - item", "\u2022 item"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(taSinEstructuraMarkdown(s(c.texto)), s(c.resultado)) << c.texto;
    // Unchanged means the very same string, without a copy.
    const QString sinNada = s("  sin estructura");
    EXPECT_TRUE(taSinEstructuraMarkdown(sinNada).isSharedWith(sinNada));
    EXPECT_EQ(taCaracteresDeEstructura().size(), 7);
}

TEST(TaTituloLimpio, TituloDeUnaLinea)
{
    // Underscores inside a URL survive while those around a word go. A tag turns into a space,
    // hence "mundo !".
    const struct {
        const char *texto;
        const char *titulo;
    } casos[] = {
        {"Reunión del lunes", "Reunión del lunes"},
        {"  *Reunión* del _lunes_  ", "Reunión del lunes"},
        {"# Plan\n- [documento](docs.com/x) y `código`", "Plan • documento y código"},
        {"mira https://a.com/_x_", "mira https://a.com/_x_"},
        {"hola <b>mundo</b>!", "hola mundo !"},
        {"a  b\t\tc\n\nd\u2028e", "a b c d e"},
        {"---", ""},
        {"   ", ""},
        {"", ""},
        {"@ana __ya__ 👍🏽", "@ana ya 👍🏽"},
        {"~tachado~\u00A0", "tachado"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(taTituloLimpio(s(c.texto)), s(c.titulo)) << c.texto;
}
