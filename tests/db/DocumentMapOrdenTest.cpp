#include "Fixtures.h"

#include "platform/db/DocumentMap.h"
#include "platform/db/QueryView.h"
#include "platform/db/ServerTimestamp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace db;
using namespace dbtest;

namespace {

const Path kPosts = ruta("e/x/posts");

// 60 posts, three to a second (ties on "ts"), two kinds, some without "ts"; neighbours in a
// subcollection and in another collection that no query of the posts may see.
DocumentMap muro()
{
    DocumentMap m;
    for (int i = 0; i < 60; ++i) {
        char id[8];
        std::snprintf(id, sizeof id, "p%02d", (i * 37) % 60);   // ids not in the order of "ts"
        Value campos = i % 11 == 5 ? Value::map({{"tipo", "texto"}})
                                   : Value::map({{"ts", ts(1000 + i / 3)}, {"tipo", i % 4 == 0 ? "foto" : "texto"}});
        m.put(doc("e/x/posts/" + std::string(id), std::move(campos)));
    }
    m.put(doc("e/x/posts/p01/comentarios/k1", Value::map({{"ts", ts(1005)}, {"tipo", "foto"}})));
    m.put(doc("e/y/posts/q1", Value::map({{"ts", ts(1005)}, {"tipo", "foto"}})));
    return m;
}

std::vector<Document> directos(const DocumentMap &m)
{
    return m.collection(kPosts);
}

struct Caso {
    const char *nombre;
    Query q;
};

std::vector<Caso> casos()
{
    const FieldPath tsCampo = FieldPath::field("ts");
    const Query desc = Query(kPosts).orderBy(tsCampo, Direction::Descending);
    const Query asc = Query(kPosts).orderBy(tsCampo);
    const Query porId = Query(kPosts).orderBy(FieldPath::documentId());
    return {
        {"descendente, primera página", desc.limit(5)},
        {"descendente tras un post de un empate", desc.startAfter({ts(1010), "p41"}).limit(7)},
        {"descendente tras solo la hora (el empate entero fuera)", desc.startAfter({ts(1010)}).limit(7)},
        {"descendente desde una hora, incluida", desc.startAt({ts(1010)}).limit(4)},
        {"ascendente tras un post", asc.startAfter({ts(1003), "p11"}).limit(6)},
        {"ascendente con final incluido", asc.startAt({ts(1002)}).endAt({ts(1004)}).limit(100)},
        {"ascendente con final excluido y tope", asc.endBefore({ts(1012)}).limit(3)},
        {"ascendente entre dos horas, la última fuera", asc.startAfter({ts(1009)}).endBefore({ts(1012)}).limit(20)},
        {"descendente hasta un post de un empate", desc.startAt({ts(1012)}).endAt({ts(1010), "p41"}).limit(20)},
        {"un filtro de igualdad", desc.where(FieldPath::field("tipo"), Operator::Equal, "foto").startAfter({ts(1015), "p00"}).limit(4)},
        {"un filtro de rango en otro campo", desc.where(FieldPath::field("tipo"), Operator::Greater, "foto").limit(5)},
        {"cursor al final", desc.startAfter({ts(1000), ""}).limit(5)},
        {"cursor pasado el final", asc.startAfter({ts(5000)}).limit(5)},
        {"límite mayor que lo que queda", desc.startAfter({ts(1002), "p99"}).limit(50)},
        {"los últimos, con un final", asc.endBefore({ts(1015)}).limitToLast(4)},
        {"los últimos, descendente", desc.startAfter({ts(1018)}).limitToLast(5)},
        {"por ruta tras un id", porId.startAfter({"p20"}).limit(7)},
        {"por ruta descendente", Query(kPosts).orderBy(FieldPath::documentId(), Direction::Descending).limit(6)},
        {"por ruta, los últimos", porId.limitToLast(3)},
        // Listens of the wall's pages: a closed page, the last one, without a limit.
        {"página cerrada", desc.startAfter({ts(1016), "p02"}).endAt({ts(1008), "p24"}).limit(100)},
        {"página abierta sin límite", desc.startAfter({ts(1006), "p57"})},
        {"ascendente desde, sin límite", asc.startAt({ts(1017)})},
    };
}

// The paths a walk of `o` visits for `q`, in order.
std::vector<Path> recorrido(const SortedOrder &o, const Query &q)
{
    std::vector<Path> r;
    o.walk(q, [&](const Document &d) {
        r.push_back(d.path());
        return true;
    });
    return r;
}

// Each case answers as the whole collection does: a one-shot query its result; a listen the
// same first result and the same matches held from the candidates (what later writes bring
// depends on all of them); an order of key rows (path and field only, as the service keeps)
// visits the very paths of the whole documents' order.
void comprobarComoAntes(const DocumentMap &m, const char *momento)
{
    const std::vector<Document> todos = directos(m);
    SortedOrders claves(SortedOrder::Rows::Key);
    for (const Caso &c : casos()) {
        SCOPED_TRACE(std::string(momento) + ": " + c.nombre);
        const std::vector<Document> esperado = c.q.run(todos);
        const std::vector<Document> visto = m.run(c.q);
        EXPECT_EQ(ids(visto), ids(esperado));
        EXPECT_EQ(visto, esperado);

        QueryView entera(c.q), vista(c.q);
        entera.reset(todos);
        vista.reset(m.candidates(c.q));
        EXPECT_EQ(vista.documents(), entera.documents());
        EXPECT_TRUE(vista.holdsExactly(todos));

        const std::optional<FieldPath> campo = sortedWalkField(c.q);
        if (!campo)
            continue;
        SortedOrders enteras(SortedOrder::Rows::Whole);
        const SortedOrder *e = enteras.keep(kPosts, *campo, todos);
        const SortedOrder *k = claves.find(kPosts, *campo);
        if (!k)
            k = claves.keep(kPosts, *campo, todos);
        ASSERT_TRUE(e && k);
        const std::vector<Path> caminos = recorrido(*e, c.q);
        EXPECT_EQ(recorrido(*k, c.q), caminos);
        // Every match lies on the walk (and none off the collection).
        std::vector<Path> coinciden;
        for (const Document &d : todos)
            if (c.q.matches(d))
                coinciden.push_back(d.path());
        for (const Path &p : coinciden)
            EXPECT_NE(std::find(caminos.begin(), caminos.end(), p), caminos.end()) << p.toString();
    }
}

} // namespace

// The map's answer to ordered queries with a limit is the whole collection's, ordered and
// limited, whatever was written since the map first answered them.
TEST(DocumentMapOrden, ResponderComoElRecorridoEntero)
{
    DocumentMap m = muro();
    comprobarComoAntes(m, "recién llenado");

    // Writes after the first answers: a post moved up, one that loses its "ts", one that gains
    // it, ties made anew, a post removed, a new one, a pending time, and the neighbours.
    m.put(doc("e/x/posts/p07", Value::map({{"ts", ts(1030)}, {"tipo", "foto"}})));
    m.put(doc("e/x/posts/p37", Value::map({{"tipo", "foto"}})));
    m.put(doc("e/x/posts/p05", Value::map({{"ts", ts(1010)}, {"tipo", "texto"}})));
    m.put(doc("e/x/posts/p44", Value::map({{"ts", ts(1010)}, {"tipo", "foto"}})));
    m.erase(ruta("e/x/posts/p41"));
    m.erase(ruta("e/x/posts/no-esta"));
    m.put(doc("e/x/posts/p99", Value::map({{"ts", ts(1002)}, {"tipo", "foto"}})));
    m.put(doc("e/x/posts/p50", Value::map({{"ts", pendingServerTimestamp(ts(1011), nullptr)}, {"tipo", "foto"}})));
    m.put(doc("e/y/posts/q2", Value::map({{"ts", ts(1010)}, {"tipo", "foto"}})));
    m.apply({DocumentUpdate{ruta("e/x/posts/p00"), std::nullopt},
             DocumentUpdate{ruta("e/x/posts/p01/comentarios/k2"), doc("e/x/posts/p01/comentarios/k2", Value::map({{"ts", ts(1001)}}))}});
    comprobarComoAntes(m, "tras escribir");
}

// An order of key rows kept as the writes come answers as one made afresh.
TEST(DocumentMapOrden, ClavesAlDiaConLasEscrituras)
{
    DocumentMap m = muro();
    SortedOrders claves(SortedOrder::Rows::Key);
    const FieldPath tsCampo = FieldPath::field("ts");
    ASSERT_TRUE(claves.keep(kPosts, tsCampo, directos(m)));
    const std::vector<DocumentUpdate> escrituras = {
        {ruta("e/x/posts/p07"), doc("e/x/posts/p07", Value::map({{"ts", ts(1030)}}))},
        {ruta("e/x/posts/p37"), doc("e/x/posts/p37", Value::map({{"tipo", "foto"}}))},
        {ruta("e/x/posts/p05"), doc("e/x/posts/p05", Value::map({{"ts", ts(1010)}}))},
        {ruta("e/x/posts/p41"), std::nullopt},
        {ruta("e/x/posts/p99"), doc("e/x/posts/p99", Value::map({{"ts", ts(1002)}}))},
        {ruta("e/x/posts/p01/comentarios/k3"), doc("e/x/posts/p01/comentarios/k3", Value::map({{"ts", ts(1003)}}))},
        {ruta("e/y/posts/q3"), doc("e/y/posts/q3", Value::map({{"ts", ts(1003)}}))},
    };
    for (const DocumentUpdate &u : escrituras) {
        claves.apply(u);
        m.apply({u});
    }
    SortedOrders nuevas(SortedOrder::Rows::Key);
    const SortedOrder *fresca = nuevas.keep(kPosts, tsCampo, directos(m));
    const SortedOrder *llevada = claves.find(kPosts, tsCampo);
    ASSERT_TRUE(fresca && llevada);
    ASSERT_EQ(llevada->size(), fresca->size());
    EXPECT_EQ(llevada->bytes(), fresca->bytes());
    const Query todo = Query(kPosts).orderBy(tsCampo);
    EXPECT_EQ(recorrido(*llevada, todo), recorrido(*fresca, todo));
}

// At most kMaxOrders orders are kept, the one used longest ago going first, and one that alone
// passes the rows' budget is not kept.
TEST(DocumentMapOrden, OrdenesAcotadas)
{
    SortedOrders o(SortedOrder::Rows::Key);
    const std::vector<Document> uno = {doc("c/a", Value::map({{"ts", ts(1)}}))};
    for (std::size_t i = 0; i < SortedOrders::kMaxOrders; ++i)
        ASSERT_TRUE(o.keep(ruta("c"), FieldPath::field("f" + std::to_string(i)), {}));
    ASSERT_TRUE(o.find(ruta("c"), FieldPath::field("f0")));   // used now: not the oldest
    ASSERT_TRUE(o.keep(ruta("c"), FieldPath::field("ts"), uno));
    EXPECT_EQ(o.size(), SortedOrders::kMaxOrders);
    EXPECT_TRUE(o.find(ruta("c"), FieldPath::field("f0")));
    EXPECT_FALSE(o.find(ruta("c"), FieldPath::field("f1")));
    EXPECT_TRUE(o.find(ruta("c"), FieldPath::field("ts")));

    std::vector<Document> muchos;
    for (std::size_t i = 0; i <= SortedOrders::kMaxRows; ++i)
        muchos.push_back(doc("d/x" + std::to_string(i), Value::map({{"ts", ts(std::int64_t(i))}})));
    EXPECT_FALSE(o.keep(ruta("d"), FieldPath::field("ts"), muchos));
    EXPECT_FALSE(o.find(ruta("d"), FieldPath::field("ts")));
}

// A company's many small collections (a hundred chats' messages, each post's comments) each keep
// their order without putting out the large one read last before them; the budget's rows still
// put it out, and a write into it grows it within the budget (its counts follow the writes).
TEST(DocumentMapOrden, LasColeccionesPequenasNoEchanALaGrande)
{
    SortedOrders o(SortedOrder::Rows::Key);
    std::vector<Document> grande;
    for (int i = 0; i < 10'000; ++i)
        grande.push_back(doc("chats/g/mensajes/m" + std::to_string(i), Value::map({{"ts", ts(i)}})));
    ASSERT_TRUE(o.keep(ruta("chats/g/mensajes"), FieldPath::field("ts"), grande));
    for (int c = 0; c < 150; ++c) {
        const std::string col = "chats/c" + std::to_string(c) + "/mensajes";
        ASSERT_TRUE(o.keep(ruta(col), FieldPath::field("ts"), std::vector<Document>{doc(col + "/m0", Value::map({{"ts", ts(c)}}))}));
    }
    EXPECT_EQ(o.size(), 151u);
    const SortedOrder *g = o.find(ruta("chats/g/mensajes"), FieldPath::field("ts"));
    ASSERT_TRUE(g) << "put out by the small ones";
    EXPECT_EQ(g->size(), 10'000u);

    o.apply(DocumentUpdate{ruta("chats/g/mensajes/nuevo"), doc("chats/g/mensajes/nuevo", Value::map({{"ts", ts(20'000)}}))});
    EXPECT_EQ(o.find(ruta("chats/g/mensajes"), FieldPath::field("ts"))->size(), 10'001u);
    o.apply(DocumentUpdate{ruta("chats/c3/mensajes/m0"), std::nullopt});
    EXPECT_EQ(o.find(ruta("chats/c3/mensajes"), FieldPath::field("ts"))->size(), 0u);

    // Rows past the budget: those used longest ago go, the small ones first (149 rows), then the
    // large one (10,001), and c3, used last, stays (its write left it empty).
    std::vector<Document> otra;
    for (std::size_t i = 0; i + 10'000 < SortedOrders::kMaxRows; ++i)
        otra.push_back(doc("d/x" + std::to_string(i), Value::map({{"ts", ts(std::int64_t(i))}})));
    ASSERT_TRUE(o.keep(ruta("d"), FieldPath::field("ts"), otra));
    EXPECT_FALSE(o.find(ruta("chats/c0/mensajes"), FieldPath::field("ts")));
    EXPECT_FALSE(o.find(ruta("chats/g/mensajes"), FieldPath::field("ts")));
    EXPECT_TRUE(o.find(ruta("chats/c3/mensajes"), FieldPath::field("ts")));
    EXPECT_TRUE(o.find(ruta("d"), FieldPath::field("ts")));
    EXPECT_EQ(o.size(), 2u);
    o.clear();
    EXPECT_EQ(o.size(), 0u);
    EXPECT_TRUE(o.keep(ruta("d"), FieldPath::field("ts"), otra)) << "the counts emptied with it";
}

// A page deep in a collection looks at about as many documents as it gives back, not at
// every document after its cursor; a listen's candidates are only those after its cursor.
TEST(DocumentMapOrden, UnaPaginaHondaMiraSoloSuTope)
{
    DocumentMap m;
    constexpr int kPosts = 1000;
    for (int i = 0; i < kPosts; ++i)
        m.put(doc("e/x/posts/p" + std::to_string(i), Value::map({{"ts", ts(10'000 + i)}})));
    const Query desc = Query(ruta("e/x/posts")).orderBy(FieldPath::field("ts"), Direction::Descending);
    m.run(desc.limit(25));   // the first page

    const struct {
        int antes;
    } paginas[] = {{25}, {600}, {950}};
    const std::uint64_t tope = 25 + 2 * std::uint64_t(std::ceil(std::log2(double(kPosts)))) + 2;
    for (const auto &p : paginas) {
        SCOPED_TRACE(p.antes);
        const int ultimo = kPosts - p.antes;   // the last post of the page before, by "ts"
        const std::uint64_t antes = m.examined();
        const std::vector<Document> pagina =
            m.run(desc.startAfter({ts(10'000 + ultimo), "p" + std::to_string(ultimo)}).limit(25));
        ASSERT_EQ(pagina.size(), std::size_t(std::min(25, ultimo)));
        EXPECT_EQ(pagina.front().id(), "p" + std::to_string(ultimo - 1));
        EXPECT_LE(m.examined() - antes, tope);

        const Query cerrada = desc.startAfter({ts(10'000 + ultimo), "p" + std::to_string(ultimo)})
                                  .endAt({ts(10'000 + ultimo - 25)}).limit(100);
        const std::uint64_t antesCerrada = m.examined();
        EXPECT_EQ(m.candidates(cerrada).size(), std::size_t(std::min(25, ultimo)));
        EXPECT_LE(m.examined() - antesCerrada, tope + 1);
    }
}
