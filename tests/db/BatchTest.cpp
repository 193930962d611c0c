/*
 * Runs batches and transactions against a DocumentMap and checks three things: the returned
 * result, the documents stored afterwards and the error code. The commit tests start from the same
 * three documents made by base(), and commit under one server time, so a written value can be told
 * from a seeded one. Failures are checked from two sides, a bad mutation inside a batch and a
 * stale read in front of a valid one. The last test writes nothing through commit and queries the
 * map directly.
 */
#include "Fixtures.h"

#include "platform/db/DocumentMap.h"

#include <gtest/gtest.h>

using namespace db;
using namespace dbtest;

namespace {

// Far above the seeded times 1 to 4, so a ts(1000) found later must come from the commit.
const WriteContext kServidor{ts(1000), false};

// The last two arguments are create and update time. Update times differ per document (2, 3, 4)
// and the cases below depend on them: ts(2) is current for c1 but stale for c2.
DocumentMap base()
{
    DocumentMap m;
    m.put(Document(ruta("empresas/e1/chats/c1"), Value::map({{"hilo", 1}, {"miembros", Value::array({"u1"})}}), ts(1), ts(2)));
    m.put(Document(ruta("empresas/e1/chats/c2"), Value::map({{"hilo", 0}}), ts(1), ts(3)));
    m.put(Document(ruta("empresas/e1/chats/c1/mensajes/m1"), Value::map({{"texto", "hola"}}), ts(1), ts(4)));
    return m;
}

} // namespace

TEST(Lote, SeAplicaEnOrdenComoUnaUnidad)
{
    DocumentMap m = base();
    const Path c1 = ruta("empresas/e1/chats/c1");
    const Path m2 = ruta("empresas/e1/chats/c1/mensajes/m2");
    Batch b;
    // Both increments hit c1, so the second must see the first one's result: hilo goes 1, 2, 3.
    // Four mutations touch three paths.
    b.mutations = {
        Mutation::set(m2, {{FieldPath{"texto"}, "nuevo"}, {FieldPath{"ts"}, FieldValue::serverTimestamp()}}).value(),
        Mutation::update(c1, {{FieldPath{"hilo"}, FieldValue::increment(std::int64_t{1})}, {FieldPath{"ultimo"}, "nuevo"}}).value(),
        Mutation::update(c1, {{FieldPath{"hilo"}, FieldValue::increment(std::int64_t{1})}}).value(),
        Mutation::deleteDocument(ruta("empresas/e1/chats/c2")),
    };
    const auto r = m.commit(b, kServidor);
    ASSERT_TRUE(r.ok()) << r.error().message();
    ASSERT_EQ(r->size(), 3u);   // one final state per path, in order of first touch
    EXPECT_EQ((*r)[0].path, m2);
    EXPECT_EQ((*r)[1].path, c1);
    // A deleted path still has its entry in the result, with no document in it.
    EXPECT_FALSE((*r)[2].document.has_value());
    EXPECT_EQ(*m.get(c1)->get("hilo"), Value(3));
    EXPECT_EQ(m.get(c1)->updateTime(), ts(1000));
    EXPECT_EQ(m.get(c1)->createTime(), ts(1));
    EXPECT_EQ(*m.get(m2)->get("ts"), Value(ts(1000)));
    EXPECT_FALSE(m.contains(ruta("empresas/e1/chats/c2")));
}

TEST(Lote, UnFalloNoEscribeNada)
{
    DocumentMap m = base();
    // The map is shared by the cases, so equality with this copy also gives the next case an
    // unchanged start.
    const auto antes = m.all();
    const struct {
        const char *nombre;
        Mutation mala;
        Code codigo;
    } casos[] = {
        {"update de documento ausente", Mutation::update(ruta("empresas/e1/chats/zz"), {{FieldPath{"a"}, 1}}).value(), Code::NotFound},
        {"ruta de colección", Mutation::set(ruta("empresas"), Value::emptyMap()), Code::InvalidArgument},
        {"ya existe", Mutation::set(ruta("empresas/e1/chats/c2"), Value::emptyMap()).withPrecondition({Precondition::Kind::Missing, {}}),
         Code::AlreadyExists},
        {"cambió", Mutation::set(ruta("empresas/e1/chats/c2"), Value::emptyMap()).withPrecondition({Precondition::Kind::UpdateTime, ts(2)}),
         Code::FailedPrecondition},
    };
    for (const auto &c : casos) {
        Batch b;
        // The bad mutation sits between two valid ones: a commit that wrote as it went would leave
        // x on c1, and one that skipped the failure would also lose c2.
        b.mutations = {Mutation::merge(ruta("empresas/e1/chats/c1"), Value::map({{"x", 1}})), c.mala,
                       Mutation::deleteDocument(ruta("empresas/e1/chats/c2"))};
        const auto r = m.commit(b, kServidor);
        ASSERT_FALSE(r.ok()) << c.nombre;
        EXPECT_EQ(r.error().code(), c.codigo) << c.nombre;
        EXPECT_EQ(m.all(), antes) << c.nombre;
    }
}

TEST(Transaccion, RechazadaSiLoLeidoCambio)
{
    const Path c1 = ruta("empresas/e1/chats/c1");
    const Path nuevo = ruta("empresas/e1/chats/c9");
    const struct {
        const char *nombre;
        // A time means the document was read at that version, nullopt that it was read as absent.
        std::vector<ReadVersion> lecturas;
        bool aceptada;
    } casos[] = {
        {"sin cambios", {{c1, ts(2)}, {nuevo, std::nullopt}}, true},
        {"c1 cambió", {{c1, ts(1)}}, false},
        {"el ausente apareció", {{ruta("empresas/e1/chats/c2"), std::nullopt}}, false},
        {"el leído desapareció", {{nuevo, ts(2)}}, false},
    };
    for (const auto &c : casos) {
        // Made anew per case, because the accepted one raises hilo to 2.
        DocumentMap m = base();
        // The update is valid in each case, so a rejection can come from the reads alone, even of
        // a path the batch doesn't write, such as c2.
        Transaction tx{c.lecturas, Batch{{Mutation::update(c1, {{FieldPath{"hilo"}, FieldValue::increment(std::int64_t{1})}}).value()}}};
        const auto r = m.commit(tx, kServidor);
        EXPECT_EQ(r.ok(), c.aceptada) << c.nombre;
        if (!r.ok()) {
            EXPECT_EQ(r.error().code(), Code::Aborted) << c.nombre;
            EXPECT_EQ(*m.get(c1)->get("hilo"), Value(1)) << c.nombre;
        } else {
            EXPECT_EQ(*m.get(c1)->get("hilo"), Value(2)) << c.nombre;
        }
    }
}

TEST(MapaDocumentos, ColeccionesYGrupos)
{
    DocumentMap m = base();
    // Shares the text prefix "chats" with the collection beside it, so matching by prefix instead
    // of whole segment would let c3 in.
    m.put(Document(ruta("empresas/e1/chats-x/c3"), Value::emptyMap()));
    m.put(Document(ruta("empresas/e2/chats/c4"), Value::emptyMap()));
    EXPECT_EQ(ids(m.collection(ruta("empresas/e1/chats"))), "c1 c2");
    EXPECT_EQ(ids(m.run(Query::collectionGroup("chats"))), "c1 c2 c4");
    EXPECT_EQ(m.count(Query::collectionGroup("mensajes")), 1);
    EXPECT_EQ(ids(m.run(Query(ruta("empresas/e1/chats")).where(FieldPath{"miembros"}, Operator::ArrayContains, "u1"))), "c1");
}
