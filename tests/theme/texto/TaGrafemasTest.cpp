/*
 * Checks how text is cut into perceived characters, by hand-picked cases with known counts and by
 * random strings. Both compare the boundary list with one taken from ICU's character break
 * iterator over the whole text, so a shortcut that disagrees with ICU shows up even where the
 * count happens to match. A further test walks one mixed string to pin the conversions between
 * character positions and UTF-16 offsets.
 */
#include "theme/texto/TaGrafemas.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QString>

#include <unicode/ubrk.h>

#include <vector>

namespace {

// Boundaries straight from the break iterator over the whole text: the
// reference the table-driven shortcut must agree with.
std::vector<int> limitesDeReferencia(const QString &s)
{
    // ubrk_next reports the boundaries after the start, so 0 is put in by hand. Empty text
    // therefore gives {0}: no characters but one boundary.
    std::vector<int> r{0};
    UErrorCode e = U_ZERO_ERROR;
    UBreakIterator *it = ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar *>(s.utf16()),
                                   int32_t(s.size()), &e);
    EXPECT_TRUE(U_SUCCESS(e));
    for (int32_t b = ubrk_next(it); b != UBRK_DONE; b = ubrk_next(it))
        r.push_back(b);
    ubrk_close(it);
    return r;
}

} // namespace

TEST(TaGrafemas, CuentaCaracteresPercibidos)
{
    const struct {
        const char16_t *texto;
        int caracteres;
        const char *nombre;
    } casos[] = {
        {u"", 0, "vacío"},
        {u"hola", 4, "ASCII"},
        {u"canción", 7, "acento precompuesto"},
        {u"cancio\u0301n", 7, "acento combinado"},
        {u"a\u0301\u0327b", 2, "dos marcas combinadas"},
        {u"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", 1, "familia con ZWJ"},
        {u"\U0001F1EA\U0001F1F8\U0001F1EB\U0001F1F7", 2, "dos banderas"},
        {u"\U0001F1EA\U0001F1F8\U0001F1EB", 2, "bandera y indicador suelto"},
        {u"\U0001F44D\U0001F3FD", 1, "tono de piel"},
        {u"\U0001F469\U0001F3FD\u200D\U0001F4BB", 1, "tono de piel con ZWJ"},
        {u"1\uFE0F\u20E3", 1, "tecla con número"},
        {u"\u2764\uFE0F", 1, "corazón con selector"},
        {u"a\r\nb", 3, "CR LF es un carácter"},
        {u"x\u0600b", 2, "signo antepuesto se une al siguiente"},
        {u"\u1100\u1161\u11A8", 1, "sílaba hangul en jamos"},
        {u"*\u0301*", 2, "asterisco con marca"},
    };
    for (const auto &c : casos) {
        const QString s = QString::fromUtf16(c.texto);
        const TaGrafemas g(s);
        EXPECT_EQ(g.cantidad(), c.caracteres) << c.nombre;
        EXPECT_EQ(g.limites(), limitesDeReferencia(s)) << c.nombre;
    }
}

TEST(TaGrafemas, ConvierteEntrePosicionesYUtf16)
{
    // "a", family (11 units), "é" decomposed (2 units), flag (4 units), "b"
    const QString s = QString::fromUtf16(
        u"a\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466e\u0301\U0001F1EA\U0001F1F8b");
    const TaGrafemas g(s);
    ASSERT_EQ(g.cantidad(), 5);
    // Five starts plus the end of the text, hence the loop up to 5 inclusive: the family covers 1
    // to 12, the accented letter 12 to 14, the flag 14 to 18.
    const int inicios[] = {0, 1, 12, 14, 18, 19};
    for (int p = 0; p <= 5; ++p) {
        EXPECT_EQ(g.aUtf16(p), inicios[p]) << p;
        EXPECT_EQ(g.deUtf16(inicios[p]), p) << p;
    }
    // Positions out of range clamp to the ends, whereas deUtf16 below answers with no value for -1
    // and 20.
    EXPECT_EQ(g.aUtf16(-3), 0);
    EXPECT_EQ(g.aUtf16(99), 19);
    // Offsets inside a character are no position, but round down into it.
    for (int dentro : {2, 5, 11, 13, 15, 17}) {
        EXPECT_FALSE(g.deUtf16(dentro).has_value()) << dentro;
        // Going back to the start of the character must land on the same one: 13 gives 2, 2 starts
        // at 12, and 12 gives 2 again.
        EXPECT_EQ(g.caracterEn(dentro), g.caracterEn(g.aUtf16(g.caracterEn(dentro)))) << dentro;
    }
    EXPECT_EQ(g.caracterEn(13), 2);
    EXPECT_FALSE(g.deUtf16(-1).has_value());
    EXPECT_FALSE(g.deUtf16(20).has_value());
}

TEST(TaGrafemas, CoincideConElIteradorEnMezclasAlAzar)
{
    // Pieces that join, split or look back in clustering, mixed with plain text.
    const char16_t *piezas[] = {u"a", u"é", u" ", u"*", u"\n", u"\r", u"\u0301", u"\u200D", u"\uFE0F",
                                u"\U0001F468", u"\U0001F3FD", u"\U0001F1EA", u"\U0001F1F8", u"\u0600",
                                u"\u1100", u"\u1161", u"\u11A8", u"\u0915", u"\u094D", u"\u0903",
                                u"\u00A9", u"\u2764", u"\u00AD", u"\t", u"\U00010000", u"\u0E33"};
    // A fixed seed repeats the same strings on each run, so a failure can be reproduced.
    QRandomGenerator azar(20261217);
    for (int vuelta = 0; vuelta < 3000; ++vuelta) {
        QString s;
        // The upper bound is exclusive: 1 to 13 pieces.
        const int largo = int(azar.bounded(1, 14));
        for (int k = 0; k < largo; ++k)
            s += QString::fromUtf16(piezas[azar.bounded(int(std::size(piezas)))]);
        // Printed as UTF-8 hex because joiners and combining marks would be invisible or merge in
        // the log.
        ASSERT_EQ(TaGrafemas(s).limites(), limitesDeReferencia(s)) << qPrintable(QString::fromLatin1(s.toUtf8().toHex()));
    }
}
