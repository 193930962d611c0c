// The e-mail field's typing rules.
#include "company/directorio/TroceoCorreos.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace TroceoCorreos;

TEST(TroceoCorreos, AlTeclear)
{
    const struct {
        const char *texto;
        // Expected lowercased, without display name, angle brackets or quotes.
        QStringList completos;
        const char *resto;
    } casos[] = {
        {"ana@x.com, Beto@Y.com, be", {"ana@x.com", "beto@y.com"}, "be"},
        {"Ana Ruiz <ana@x.co", {}, "Ana Ruiz <ana@x.co"},
        {"Ana Ruiz <ana@x.com> b", {"ana@x.com"}, "b"},
        {"ana@x.com", {}, "ana@x.com"},
        {"ana@x.com ", {"ana@x.com"}, ""},
        {"   ", {}, ""},
        {",ana@x", {}, "ana@x"},
        {"\"ana@x.com\";'bea@y.com'\nc", {"ana@x.com", "bea@y.com"}, "c"},
        {"", {}, ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(alTeclear(QString::fromUtf8(c.texto)), (Troceo{c.completos, QString::fromUtf8(c.resto)})) << c.texto;
}

TEST(TroceoCorreos, InsertadoYPegado)
{
    EXPECT_EQ(insertado("abc", "abXc"), "X");
    // Both ends match throughout, so the shared prefix and suffix must not overlap, or the extra
    // "a" would be lost.
    EXPECT_EQ(insertado("aa", "aaa"), "a");
    EXPECT_EQ(insertado("abc", "ac"), "");
    EXPECT_EQ(insertado("ab", "a, c@d.com b"), ", c@d.com ");
    EXPECT_EQ(insertado("x", "x👩‍👩‍👧"), "👩‍👩‍👧") << "a cluster is one character";
    // One character is never a paste here, even "@"; longer text needs an "@", a comma or a line
    // break.
    EXPECT_FALSE(esPegado("@"));
    EXPECT_FALSE(esPegado("ab"));
    EXPECT_TRUE(esPegado("a@"));
    EXPECT_TRUE(esPegado("a,"));
    EXPECT_TRUE(esPegado("a\nb"));
}

TEST(TroceoCorreos, RojoYRespuesta)
{
    // In order: no "@", nothing before it, no dot in the domain, a dot starting it, a dot ending
    // it, two "@".
    for (const char *malo : {"ana", "@x.com", "ana@x", "ana@.com", "ana@x.", "a@b@c.com"})
        EXPECT_TRUE(adelantaRojo(malo)) << malo;
    EXPECT_FALSE(adelantaRojo("ana@x.com"));
    // Strings and the "correo" of objects are kept in order; the number and the empty string are
    // skipped.
    const QJsonArray r{QStringLiteral("ana@x.com"),
                       QJsonObject{{QStringLiteral("correo"), QStringLiteral("bea@y.com")}, {QStringLiteral("motivo"), QStringLiteral("rebote")}},
                       3, QString()};
    EXPECT_EQ(textos(r), QStringList({"ana@x.com", "bea@y.com"}));
    EXPECT_TRUE(textos(QJsonValue(QStringLiteral("ana@x.com"))).isEmpty());
    EXPECT_TRUE(textos(QJsonValue()).isEmpty());
}
