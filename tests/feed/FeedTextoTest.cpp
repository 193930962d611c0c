// Structure stripping, clean titles and the memo of styled post texts.
#include "feed/FeedTexto.h"

#include <gtest/gtest.h>

// Runs post texts through structure stripping, title cleaning and the styled text memo. The first
// two are checked with tables of input and expected output, where a failing row prints its input.
// The memo is reached through static calls, so its build counter is compared with a value read at
// the start, and its test depends on the exact order of requests.
TEST(FeedTexto, SinEstructura)
{
    // Leading spaces survive in the first row, which has nothing to strip, but go from both lines
    // of the second. A rule needs three equal marks, so "--" and "-*-" stay. Headings and bullets
    // need a space after the mark, and seven # are too many.
    struct Caso {
        const char *entrada, *salida;
    } casos[] = {
        {"  sin nada especial", "  sin nada especial"},
        {"  hola\n\tmundo -", "hola\nmundo -"},
        {"a\n---\nb", "a\nb"},
        {"a\n* * *\nb", "a\nb"},
        {"a\n--\nb", "a\n--\nb"},
        {"a\n-*-\nb", "a\n-*-\nb"},
        {"## Título  \ntexto", "Título\ntexto"},
        {"####### siete", "####### siete"},
        {"#hashtag", "#hashtag"},
        {"- uno\n* dos\n+ tres\n-cuatro", "• uno\n• dos\n• tres\n-cuatro"},
        {"a\r\n\r\nb", "a\n\nb"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(taSinEstructuraMarkdown(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.salida)) << c.entrada;
}

TEST(FeedTexto, TituloLimpio)
{
    // A tag becomes a space so that the words around it don't join, and a text that is only a rule
    // gives an empty title.
    struct Caso {
        const char *entrada, *salida;
    } casos[] = {
        {"*Hola* _mundo_", "Hola mundo"},
        {"Ver [la guía](https://ejemplo.com) ya", "Ver la guía ya"},
        {"uno<b>dos</b>tres", "uno dos tres"},
        {"  muchos   espacios\n\ny líneas ", "muchos espacios y líneas"},
        {"---", ""},
        {"# Encabezado", "Encabezado"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(taTituloLimpio(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.salida)) << c.entrada;
}

TEST(FeedTexto, MemoDeQuinientosPrimeroEnEntrarPrimeroEnSalir)
{
    const auto pedido = [](int i) {
        FeedTextoPedido p;
        p.texto = QStringLiteral("texto memo %1 *negrita*").arg(i);
        p.estilo = QStringLiteral("prueba-memo");
        return p;
    };
    const int antes = FeedTextoCache::construidos();
    FeedTextoPedido conAutor = pedido(0);
    conAutor.autor = QStringLiteral("Ana");
    const TaMotorFormato::TaTextoRico r = FeedTextoCache::texto(conAutor);
    EXPECT_TRUE(r.texto.startsWith(QStringLiteral("Ana texto memo 0 ")));
    ASSERT_FALSE(r.runs.isEmpty());
    // Three letters of "Ana" plus the space after them.
    EXPECT_EQ(r.runs.first().largo, 4);
    EXPECT_TRUE(r.runs.first().fuente && r.runs.first().fuente->bold());

    for (int i = 0; i < 500; ++i)
        FeedTextoCache::texto(pedido(i));
    EXPECT_EQ(FeedTextoCache::tamano(), 500);
    const int tras500 = FeedTextoCache::construidos();
    // One build with the author plus 500 without: pedido(0) has the same text as conAutor, yet the
    // author makes it a separate entry.
    EXPECT_EQ(tras500 - antes, 501);
    // A request differing only in mentions, font or colour is the same entry.
    FeedTextoPedido otro = pedido(499);
    otro.menciones = {QStringLiteral("ana")};
    otro.base = QFont(QStringLiteral("Serif"), 20);
    FeedTextoCache::texto(otro);
    EXPECT_EQ(FeedTextoCache::construidos(), tras500);
    // The 501st distinct request evicted the first (the one with the author), then pedido(1)...
    FeedTextoCache::texto(conAutor);
    EXPECT_EQ(FeedTextoCache::construidos(), tras500 + 1);
    FeedTextoCache::texto(pedido(2));   // still there
    EXPECT_EQ(FeedTextoCache::construidos(), tras500 + 1);
    FeedTextoCache::texto(pedido(0));   // evicted by the author's return
    EXPECT_EQ(FeedTextoCache::construidos(), tras500 + 2);
    // Rebuilding pedido(0) pushed out pedido(1), so the size stays at the cap.
    EXPECT_EQ(FeedTextoCache::tamano(), 500);
}
