/*
 * Parses, builds and compares paths, generated ids and field paths, mostly from tables with the
 * result expected for each row. A path goes from text to segments and back and must come out
 * equal, however it was built; its order is checked against a plain comparison of the segment
 * lists. Field paths go from text to segments to canonical text, which must parse to the same
 * value. The tests share no state.
 */
#include "platform/db/AutoId.h"
#include "platform/db/FieldPath.h"
#include "platform/db/Path.h"

#include <gtest/gtest.h>

#include <set>

using namespace db;

// A slash must stand between two non-empty segments, so a leading, trailing or doubled one is
// refused, as are the segments "." and "..". The empty text is valid and gives zero segments.
TEST(Ruta, TextosValidosEInvalidos)
{
    const struct {
        const char *texto;
        bool valida;
        std::size_t segmentos;
    } casos[] = {
        {"empresas", true, 1},
        {"empresas/e1", true, 2},
        {"empresas/e1/chats/c1", true, 4},
        {"", true, 0},
        {"/empresas", false, 0},
        {"empresas/", false, 0},
        {"empresas//e1", false, 0},
        {"empresas/./x", false, 0},
        {"empresas/..", false, 0},
        {"a/.../b", true, 3},
        {"a/ b /c", true, 3},
        {"a/\xc3\xb1", true, 2},
    };
    for (const auto &c : casos) {
        const auto r = Path::parse(c.texto);
        // A mismatch is reported without ending the loop, so the next condition needs both flags:
        // a text wrongly accepted has no meaningful count in its row.
        EXPECT_EQ(r.ok(), c.valida) << c.texto;
        if (r.ok() && c.valida) {
            EXPECT_EQ(r->segmentCount(), c.segmentos) << c.texto;
            EXPECT_EQ(r->toString(), c.texto) << c.texto;
            // The same path as the one built from its segments, hash and ends included.
            const auto otra = Path::fromSegments(r->segments());
            ASSERT_TRUE(otra.ok()) << c.texto;
            EXPECT_EQ(*otra, *r) << c.texto;
            EXPECT_EQ(otra->hash(), r->hash()) << c.texto;
            EXPECT_EQ(otra->toString(), r->toString()) << c.texto;
        }
        if (!r.ok()) {
            EXPECT_EQ(r.error().code(), Code::InvalidArgument) << c.texto;
        }
    }
}

TEST(Ruta, DoscientosSegmentosComoMucho)
{
    // "s" followed by "/s1" to "/s199" makes exactly 200 segments, so index 199 holds "s199". One
    // segment more is refused as a whole, not cut.
    std::string texto = "s";
    for (int i = 1; i < 200; ++i)
        texto += "/s" + std::to_string(i);
    const auto justa = Path::parse(texto);
    ASSERT_TRUE(justa.ok());
    EXPECT_EQ(justa->segmentCount(), 200u);
    EXPECT_EQ(justa->segment(199), "s199");
    EXPECT_EQ(justa->parent().segmentCount(), 199u);
    const auto larga = Path::parse(texto + "/x");
    ASSERT_FALSE(larga.ok());
    EXPECT_EQ(larga.error().code(), Code::InvalidArgument);
}

TEST(Ruta, UnHijoInvalidoEsUnErrorNuncaUnaRutaRota)
{
    const Path empresas = *Path::parse("empresas");
    const std::string largo(1501, 'x');
    const char *malos[] = {"", "a/b", ".", "..", "/"};
    for (const char *id : malos) {
        const auto r = empresas.child(id);
        ASSERT_FALSE(r.ok()) << id;
        EXPECT_EQ(r.error().code(), Code::InvalidArgument) << id;
        EXPECT_FALSE(r.error().message().empty()) << id;
    }
    EXPECT_FALSE(empresas.child(largo).ok());
    // The explicit length keeps the zero byte; built from the bare literal, the string would stop
    // at "a", a valid id.
    EXPECT_FALSE(empresas.child(std::string("a\0b", 3)).ok());
    EXPECT_FALSE(empresas.child("e1", "").ok());
    // Two ids are appended at once, a document and a collection under it: one segment becomes
    // three, and an odd count names a collection.
    const auto chats = empresas.child("e1", "chats");
    ASSERT_TRUE(chats.ok());
    EXPECT_EQ(chats->toString(), "empresas/e1/chats");
    EXPECT_TRUE(chats->isCollection());
    const auto doc = chats->child("dm_a.b_c");
    ASSERT_TRUE(doc.ok());
    EXPECT_TRUE(doc->isDocument());
    EXPECT_EQ(doc->lastSegment(), "dm_a.b_c");
    EXPECT_EQ(doc->collectionId(), "chats");
    EXPECT_EQ(doc->parent(), *chats);
    EXPECT_TRUE(chats->isPrefixOf(*doc));
    // "empresas/e" is a prefix of the text but not of the path, since the segment "e" is not "e1".
    EXPECT_FALSE(Path::parse("empresas/e").value().isPrefixOf(*doc));
    EXPECT_EQ(Path().parent(), Path());
}

TEST(Ruta, OrdenPorSegmentos)
{
    // "a-b" < "a/..." as text but segment order compares "a" with "a-b" first.
    const char *ordenadas[] = {"c/a", "c/a/s/x", "c/a-b", "c/b", "c/\xc3\xa1"};
    // Five paths give four neighbouring pairs. The last one puts byte 0xC3 after 'b', which holds
    // only if bytes compare unsigned.
    for (std::size_t i = 0; i + 1 < std::size(ordenadas); ++i) {
        const Path a = *Path::parse(ordenadas[i]), b = *Path::parse(ordenadas[i + 1]);
        EXPECT_TRUE(a < b) << ordenadas[i] << " < " << ordenadas[i + 1];
        EXPECT_FALSE(b < a) << ordenadas[i];
    }
    EXPECT_EQ(*Path::parse("a/b"), *Path::parse("a").value().child("b"));
    EXPECT_EQ(Path::parse("a/b")->hash(), Path::parse("a").value().child("b")->hash());
}

TEST(Ruta, OrdenComoElDeSusSegmentos)
{
    // Bytes around '/' (0x2F) on both sides, prefixes of a segment and of a path, bytes
    // past 0x7F (compared unsigned), the same text under a different number of segments.
    const char *rutas[] = {
        "a",          "a/b",        "a/b/c",      "a/b/c/d",    "a-b",         "a-b/c",    "a.b",
        "a0",         "a0/b",       "ab",         "ab/c",       "a/b-c",       "a/b.c",    "a/b0",
        "a/bc",       "a/b/c-d",    "a/b/cd",     "a/\xc3\xa1", "a/\xc3\xa1/x", "\xc3\xa1", "\x7f",
        "!",          "!/a",        "a/!",        "a/b/!",      "empresas/e1/tareas/t0001", "empresas/e1/tareas/t0010",
        "empresas/e1/tareas/t0010/actividad/a1", "empresas/e1/tareas-viejas/t0001", "empresas/e10/tareas/t0001",
        // Differences at, before and after an eight-byte boundary.
        "abcdefgh", "abcdefgh/x", "abcdefgh-x", "abcdefg/x", "abcdefghijklmnop/q", "abcdefghijklmnop\xc3\xa1",
        "abcdefghijklmno/q",
    };
    // The reference order: segment lists compared element by element, where a list that is a
    // prefix of the other comes first.
    const auto porSegmentos = [](const Path &x, const Path &y) { return x.segments() <=> y.segments(); };
    for (const char *a : rutas)
        for (const char *b : rutas) {
            const Path x = *Path::parse(a), y = *Path::parse(b);
            // Separate parses: no shared storage to short-cut the comparison.
            EXPECT_EQ(x <=> y, porSegmentos(x, y)) << a << " <=> " << b;
            // The view makes this a comparison of characters; a == b on the bare pointers would
            // compare addresses.
            EXPECT_EQ(x == y, std::string_view(a) == b) << a << " == " << b;
        }
}

TEST(IdAutomatico, VeinteAlfanumericosSinRepetir)
{
    std::set<std::string> vistos;
    std::set<char> caracteres;
    for (int i = 0; i < 2000; ++i) {
        const std::string id = generateId();
        ASSERT_EQ(id.size(), 20u);
        for (char c : id) {
            // ASCII ranges spelled out, as isalnum would depend on the locale.
            ASSERT_TRUE((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) << id;
            caracteres.insert(c);
        }
        EXPECT_TRUE(vistos.insert(id).second) << id;
        EXPECT_TRUE(Path::isValidId(id));
    }
    EXPECT_EQ(caracteres.size(), 62u);   // 40,000 draws cover the whole alphabet
}

TEST(RutaDeCampo, TextoConPuntosYComillas)
{
    const struct {
        const char *texto;
        std::vector<std::string> segmentos;   // empty: refused
        // What toString() must give, which can differ from texto: u-1 is read bare but written
        // back in backquotes.
        const char *canonico;
    } casos[] = {
        {"ts", {"ts"}, "ts"},
        {"leido.u1", {"leido", "u1"}, "leido.u1"},
        {"leido.`ana.perez`", {"leido", "ana.perez"}, "leido.`ana.perez`"},
        {"`a\\`b`.c", {"a`b", "c"}, "`a\\`b`.c"},
        {"`a\\\\b`", {"a\\b"}, "`a\\\\b`"},
        {"hiloVistoN.u-1", {"hiloVistoN", "u-1"}, "hiloVistoN.`u-1`"},
        {"`9`", {"9"}, "`9`"},
        {"a.b.c", {"a", "b", "c"}, "a.b.c"},
        {"", {}, ""},
        {".a", {}, ""},
        {"a.", {}, ""},
        {"a..b", {}, ""},
        {"``", {}, ""},
        {"`a", {}, ""},
        {"a`b`", {}, ""},
        {"`a`b", {}, ""},
        {"`a\\", {}, ""},
    };
    for (const auto &c : casos) {
        const auto r = FieldPath::parse(c.texto);
        // An empty list can stand for a refusal because a field path of no segments is itself
        // refused, so no valid row needs it.
        if (c.segmentos.empty()) {
            EXPECT_FALSE(r.ok()) << c.texto;
            continue;
        }
        ASSERT_TRUE(r.ok()) << c.texto << ": " << r.error().message();
        EXPECT_EQ(r->segments(), c.segmentos) << c.texto;
        EXPECT_EQ(r->toString(), c.canonico) << c.texto;
        EXPECT_EQ(FieldPath::parse(r->toString()).value(), *r) << c.texto;
    }
}

TEST(RutaDeCampo, DesdeSegmentos)
{
    // The dots belong to the second segment: two segments, not four. The round trip through text
    // below holds because toString() quotes it.
    const FieldPath p{"leido", "uid.con.puntos"};
    EXPECT_EQ(p.size(), 2u);
    EXPECT_TRUE(p.valid());
    EXPECT_EQ(FieldPath::parse(p.toString()).value(), p);
    EXPECT_FALSE(FieldPath::fromSegments({"a", ""}).ok());
    EXPECT_FALSE(FieldPath::fromSegments({}).ok());
    // The list constructor accepts an empty segment and leaves it to valid(), where fromSegments()
    // returns an error. The extra parentheses keep the macro from splitting its argument at the
    // comma.
    EXPECT_FALSE((FieldPath{"a", ""}).valid());
    EXPECT_TRUE(FieldPath::documentId().isDocumentId());
    EXPECT_TRUE((FieldPath{"a"}).isPrefixOf(FieldPath{"a", "b"}));
    EXPECT_FALSE((FieldPath{"a", "b"}).isPrefixOf(FieldPath{"a"}));
    EXPECT_LT((FieldPath{"a"}), (FieldPath{"a", "b"}));
    // The first segment that differs decides, whatever the lengths: "a" < "b".
    EXPECT_LT((FieldPath{"a", "z"}), (FieldPath{"b"}));
}
