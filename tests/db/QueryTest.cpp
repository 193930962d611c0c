/*
 * Builds queries, runs them over small in-memory lists of documents and compares the ids that come
 * back, in order, with a space-separated string. Filters, orders, limits and cursors are chained
 * onto a base query; a chained call returns a new query and leaves the base as it was, which lets
 * the rows of a table share one. Validation, matching by location and canonical ids are also
 * checked directly on the query.
 */
#include "Fixtures.h"

#include "platform/db/Query.h"
#include "platform/db/ServerTimestamp.h"

#include <gtest/gtest.h>

#include <limits>

using namespace db;
using namespace dbtest;

namespace {

// Unequal to itself in C++, so the row that finds NaN with Equal relies on the database's own
// equality of values, not on the == of double.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// A small chat collection with mixed and missing fields.
std::vector<Document> chats()
{
    // The rows below depend on these details: c/d holds n as text, and c/c has a null titulo where
    // c/e and c/f have none. The last two documents have n = 1 but lie in another collection and
    // in a subcollection, so they would show up if location were ignored.
    return {
        doc("c/a", Value::map({{"n", 1}, {"miembros", Value::array({"u1", "u2"})}, {"ts", ts(10)}, {"titulo", "Alfa"},
                               {"guardados", Value::map({{"u1", true}, {"u.2", true}})}})),
        doc("c/b", Value::map({{"n", 2.5}, {"miembros", Value::array({"u2"})}, {"ts", ts(30)}, {"titulo", "beta"},
                               {"guardados", Value::map({{"u1", false}})}})),
        doc("c/c", Value::map({{"n", 2}, {"miembros", Value::array({"u1"})}, {"ts", ts(20)}, {"titulo", Value()}})),
        doc("c/d", Value::map({{"n", "2"}, {"ts", ts(20)}, {"titulo", "Alfa"}})),
        doc("c/e", Value::map({{"n", kNaN}, {"miembros", Value::array({Value::array({"u1"})})}})),
        doc("c/f", Value::emptyMap()),
        doc("otra/x", Value::map({{"n", 1}, {"ts", ts(5)}})),
        doc("c/a/sub/y", Value::map({{"n", 1}})),
    };
}

} // namespace

// Ranges compare within one type: n >= 2 gives c (2) and b (2.5) but not d, whose "2" is text.
// NotIn also needs the field to exist: [1, "2"] drops a and d by value and f for lack of n,
// leaving e (NaN), c and b in the order of n.
TEST(ConsultaFiltro, CadaOperador)
{
    const Query base(ruta("c"));
    const struct {
        const char *nombre;
        Query q;
        const char *esperado;
    } casos[] = {
        {"sin filtro", base, "a b c d e f"},
        {"== entero casa con double igual", base.where(FieldPath{"n"}, Operator::Equal, 2.0), "c"},
        {"== texto", base.where(FieldPath{"titulo"}, Operator::Equal, "Alfa"), "a d"},
        {"== null explícito", base.where(FieldPath{"titulo"}, Operator::Equal, Value()), "c"},
        {"== NaN", base.where(FieldPath{"n"}, Operator::Equal, kNaN), "e"},
        {"!= pide el campo y ordena por él", base.where(FieldPath{"titulo"}, Operator::NotEqual, "Alfa"), "c b"},
        {">= solo números", base.where(FieldPath{"n"}, Operator::GreaterOrEqual, 2), "c b"},
        {"> solo números", base.where(FieldPath{"n"}, Operator::Greater, 2), "b"},
        {"< deja fuera NaN", base.where(FieldPath{"n"}, Operator::Less, 2), "a"},
        {"<=", base.where(FieldPath{"n"}, Operator::LessOrEqual, 2), "a c"},
        {"> texto", base.where(FieldPath{"n"}, Operator::Greater, ""), "d"},
        {">= timestamp", base.where(FieldPath{"ts"}, Operator::GreaterOrEqual, ts(20)), "c d b"},
        {"array-contains", base.where(FieldPath{"miembros"}, Operator::ArrayContains, "u1"), "a c"},
        {"array-contains de una lista", base.where(FieldPath{"miembros"}, Operator::ArrayContains, Value::array({"u1"})), "e"},
        {"array-contains-any", base.where(FieldPath{"miembros"}, Operator::ArrayContainsAny, Value::array({"u2", "zz"})), "a b"},
        {"in", base.where(FieldPath{"n"}, Operator::In, Value::array({1, "2"})), "a d"},
        {"not-in", base.where(FieldPath{"n"}, Operator::NotIn, Value::array({1, "2"})), "e c b"},
        {"not-in con null no casa nada", base.where(FieldPath{"n"}, Operator::NotIn, Value::array({Value()})), ""},
        {"entrada de mapa", base.where(FieldPath{"guardados", "u1"}, Operator::Equal, true), "a"},
        {"entrada con punto", base.where(FieldPath{"guardados", "u.2"}, Operator::Equal, true), "a"},
        {"id ==", base.whereDocumentId(Operator::Equal, "c"), "c"},
        {"id >= ruta completa", base.whereDocumentId(Operator::GreaterOrEqual, "c/d"), "d e f"},
        {"id in", base.whereDocumentId(Operator::In, Value::array({"a", "f", "zz"})), "a f"},
        {"dos filtros", base.where(FieldPath{"miembros"}, Operator::ArrayContains, "u1").whereDocumentId(Operator::Equal, "c"), "c"},
    };
    const auto docs = chats();
    for (const auto &c : casos) {
        // Tells a valid query that matches nothing, such as not-in with null, from one that is
        // refused.
        EXPECT_TRUE(c.q.validate().ok()) << c.nombre;
        EXPECT_EQ(ids(c.q.run(docs)), c.esperado) << c.nombre;
        EXPECT_EQ(c.q.count(docs), static_cast<std::int64_t>(c.q.run(docs).size())) << c.nombre;
    }
}

// A document without an ordered field is left out: e and f have no ts. Ties fall to the id, in the
// direction given for ts: c and d share ts 20, so ascending gives "a c d b" and descending "b d c
// a". Adding titulo settles that tie first, null before "Alfa".
TEST(ConsultaOrden, CamposDireccionesYDesempate)
{
    const Query base(ruta("c"));
    const struct {
        const char *nombre;
        Query q;
        const char *esperado;
    } casos[] = {
        {"por ts asc excluye sin ts", base.orderBy(FieldPath{"ts"}), "a c d b"},
        {"por ts desc, desempate por id desc", base.orderBy(FieldPath{"ts"}, Direction::Descending), "b d c a"},
        {"ts desc y titulo asc", base.orderBy(FieldPath{"ts"}, Direction::Descending).orderBy(FieldPath{"titulo"}), "b c d a"},
        {"n asc mezcla tipos", base.orderBy(FieldPath{"n"}), "e a c b d"},
        {"desigualdad ordena por su campo", base.where(FieldPath{"n"}, Operator::GreaterOrEqual, 1), "a c b"},
        {"por id desc", base.orderBy(FieldPath::documentId(), Direction::Descending), "f e d c b a"},
        {"limit", base.orderBy(FieldPath{"ts"}).limit(2), "a c"},
        {"limitToLast en orden de consulta", base.orderBy(FieldPath{"ts"}).limitToLast(2), "d b"},
        {"limit mayor que el total", base.orderBy(FieldPath{"ts"}).limit(50), "a c d b"},
    };
    const auto docs = chats();
    for (const auto &c : casos)
        EXPECT_EQ(ids(c.q.run(docs)), c.esperado) << c.nombre;
}

// A document used as a cursor counts by its id as well as its ts, or rows tied with it would be
// lost between pages: m6 and m7 share ts 103, so ending before m7 must still give m6.
TEST(ConsultaCursor, LimitToLastConEndBefore)
{
    // Paging back through a conversation: the 3 messages before the oldest one shown.
    std::vector<Document> mensajes;
    for (int i = 0; i < 10; ++i)
        mensajes.push_back(doc("m/m" + std::to_string(i), Value::map({{"ts", ts(100 + i / 2)}})));   // pairs share a ts
    const Query q = Query(ruta("m")).orderBy(FieldPath{"ts"});
    const auto ultimos = q.limitToLast(3).run(mensajes);
    EXPECT_EQ(ids(ultimos), "m7 m8 m9");
    const auto antes = q.limitToLast(3).endBefore(ultimos.front()).run(mensajes);
    EXPECT_EQ(ids(antes), "m4 m5 m6");
    const auto masAntes = q.limitToLast(3).endBefore(antes.front()).run(mensajes);
    EXPECT_EQ(ids(masAntes), "m1 m2 m3");
    // Just m0 lies before m1, so the last page comes back short.
    EXPECT_EQ(ids(q.limitToLast(3).endBefore(masAntes.front()).run(mensajes)), "m0");

    // A bound with a value for ts alone covers the whole tie: startAt 103 keeps m6 and m7,
    // startAfter 103 skips both. A second value stands for the id, so ending before (101, "m3")
    // keeps m2, which has the same ts.
    const struct {
        const char *nombre;
        Query q;
        const char *esperado;
    } casos[] = {
        {"startAt valores", q.startAt({ts(103)}), "m6 m7 m8 m9"},
        {"startAfter valores", q.startAfter({ts(103)}), "m8 m9"},
        {"endAt valores", q.endAt({ts(101)}), "m0 m1 m2 m3"},
        {"endBefore con id", q.endBefore({ts(101), "m3"}), "m0 m1 m2"},
        {"startAfter documento", q.startAfter(mensajes[6]), "m7 m8 m9"},
        {"startAt documento desc", Query(ruta("m")).orderBy(FieldPath{"ts"}, Direction::Descending).startAt(mensajes[3]), "m3 m2 m1 m0"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ids(c.q.run(mensajes)), c.esperado) << c.nombre;
}

// A group gathers collections by their last segment at different depths, the root included, so m4
// counts. The fifth document is called "mensajes" but lives in "notas", so it does not.
TEST(ConsultaGrupo, TodasLasColeccionesConEseId)
{
    const std::vector<Document> docs = {
        doc("empresas/e1/chats/c1/mensajes/m1", Value::map({{"autorUid", "u1"}})),
        doc("empresas/e2/chats/c9/mensajes/m2", Value::map({{"autorUid", "u1"}})),
        doc("empresas/e2/chats/c9/mensajes/m3", Value::map({{"autorUid", "u2"}})),
        doc("mensajes/m4", Value::map({{"autorUid", "u1"}})),
        doc("empresas/e1/notas/mensajes", Value::map({{"autorUid", "u1"}})),
    };
    const Query q = Query::collectionGroup("mensajes").where(FieldPath{"autorUid"}, Operator::Equal, "u1");
    EXPECT_TRUE(q.validate().ok());
    // Without an orderBy, rows follow the full path: e1 before e2, and both before the root
    // collection "mensajes".
    EXPECT_EQ(ids(q.run(docs)), "m1 m2 m4");
    EXPECT_EQ(q.count(docs), 3);
    EXPECT_EQ(Query(ruta("empresas/e2/chats/c9/mensajes")).count(docs), 2);
}

TEST(ConsultaLugar, MiraSoloSuColeccion)
{
    const Query tareas(ruta("empresas/e1/tareas"));
    const Query grupo = Query::collectionGroup("tareas");
    // Similar text is not enough: "tareas-viejas" is another collection, and a subcollection's
    // documents do not belong to the collection above it.
    const struct {
        const char *ruta;
        bool coleccion;   // looked at by empresas/e1/tareas
        bool deGrupo;     // by the group "tareas"
    } casos[] = {
        {"empresas/e1/tareas/t1", true, true},
        {"empresas/e2/tareas/t1", false, true},
        {"empresas/e1/tareas/t1/actividad/a1", false, false},
        {"empresas/e1/tareas-viejas/t1", false, false},
        {"empresas/e1/espacios/s1/tareas/t1", false, true},
        {"tareas/t1", false, true},
        {"empresas/e1/tareas", false, false},   // a collection, not a document
        {"empresas/e1", false, false},
    };
    for (const auto &c : casos) {
        const Path p = ruta(c.ruta);
        // looksAt() judges by path alone and also takes paths that are not documents, for which
        // both answers are false.
        EXPECT_EQ(tareas.looksAt(p), c.coleccion) << c.ruta;
        EXPECT_EQ(grupo.looksAt(p), c.deGrupo) << c.ruta;
        if (p.isDocument()) {
            // Nothing elsewhere matches, whatever its fields.
            const Document d(p, Value::map({}));
            // The query has no filter and the document no fields, so location alone decides and
            // matches() must agree with looksAt().
            EXPECT_EQ(tareas.matches(d), c.coleccion) << c.ruta;
            EXPECT_EQ(grupo.matches(d), c.deGrupo) << c.ruta;
        }
    }
}

TEST(ConsultaValidar, RechazosConMotivo)
{
    // Valid by itself, so in the rows built from it the added call is what gets refused. The long
    // cursor has three values for two positions, n and the id that follows it implicitly.
    const Query base(ruta("c"));
    const struct {
        const char *nombre;
        Query q;
    } malas[] = {
        {"sin colección", Query()},
        {"ruta de documento", Query(ruta("c/d"))},
        {"grupo con barra", Query::collectionGroup("a/b")},
        {"límite cero", base.limit(0)},
        {"límite negativo", base.limitToLast(-3)},
        {"in sin lista", base.where(FieldPath{"n"}, Operator::In, 1)},
        {"in vacío", base.where(FieldPath{"n"}, Operator::In, Value(Array{}))},
        {"in de 31", base.where(FieldPath{"n"}, Operator::In, Value(Array(31, Value(1))))},
        {"rango con null", base.where(FieldPath{"n"}, Operator::Greater, Value())},
        {"rango con NaN", base.where(FieldPath{"n"}, Operator::Less, kNaN)},
        {"id no texto", base.whereDocumentId(Operator::Equal, 3)},
        {"id con ruta de colección", base.whereDocumentId(Operator::Equal, "c/d/e")},
        {"id array-contains", base.whereDocumentId(Operator::ArrayContains, "a")},
        {"campo vacío", base.where(FieldPath{}, Operator::Equal, 1)},
        {"cursor largo", base.orderBy(FieldPath{"n"}).startAt({1, "a", 3})},
    };
    for (const auto &c : malas) {
        const Status s = c.q.validate();
        ASSERT_FALSE(s.ok()) << c.nombre;
        EXPECT_EQ(s.error().code(), Code::InvalidArgument) << c.nombre;
        EXPECT_FALSE(s.error().message().empty()) << c.nombre;
    }
    // The boundary: 30 values pass where 31 are refused above. They are copies of one value, so
    // duplicates count towards the limit.
    EXPECT_TRUE(base.where(FieldPath{"n"}, Operator::In, Value(Array(30, Value(1)))).validate().ok());
}

// A pending server timestamp sorts and filters as its local time, here 150: it falls between 100
// and 200 and passes > 120, so the document has its place before the server's time is known.
TEST(ConsultaMarcaPendiente, OrdenaPorLaHoraLocal)
{
    const std::vector<Document> docs = {
        doc("m/viejo", Value::map({{"ts", ts(100)}})),
        doc("m/pendiente", Value::map({{"ts", pendingServerTimestamp(ts(150), nullptr)}})),
        doc("m/nuevo", Value::map({{"ts", ts(200)}})),
    };
    const Query q = Query(ruta("m")).orderBy(FieldPath{"ts"});
    EXPECT_EQ(ids(q.run(docs)), "viejo pendiente nuevo");
    EXPECT_EQ(ids(q.where(FieldPath{"ts"}, Operator::Greater, ts(120)).run(docs)), "pendiente nuevo");
}

TEST(ConsultaId, CanonicoIgualSoloParaConsultasIguales)
{
    const Query a = Query(ruta("c")).where(FieldPath{"n"}, Operator::Equal, 1).orderBy(FieldPath{"ts"}).limit(3);
    const Query b = Query(ruta("c")).where(FieldPath{"n"}, Operator::Equal, 1).orderBy(FieldPath{"ts"}).limit(3);
    EXPECT_EQ(a.canonicalId(), b.canonicalId());
    EXPECT_EQ(a, b);
    // Each entry differs from a in one respect. The first has 1.0 for 1, which Equal takes as the
    // same number when filtering, yet the canonical ids must differ; the last filters on a field
    // whose single name contains a dot.
    const Query distintas[] = {
        Query(ruta("c")).where(FieldPath{"n"}, Operator::Equal, 1.0).orderBy(FieldPath{"ts"}).limit(3),
        Query(ruta("c")).where(FieldPath{"n"}, Operator::Equal, 1).orderBy(FieldPath{"ts"}).limitToLast(3),
        Query(ruta("c")).where(FieldPath{"n"}, Operator::Equal, 1).orderBy(FieldPath{"ts"}, Direction::Descending).limit(3),
        Query(ruta("d")).where(FieldPath{"n"}, Operator::Equal, 1).orderBy(FieldPath{"ts"}).limit(3),
        Query::collectionGroup("c").where(FieldPath{"n"}, Operator::Equal, 1).orderBy(FieldPath{"ts"}).limit(3),
        Query(ruta("c")).where(FieldPath{"n.x"}, Operator::Equal, 1).orderBy(FieldPath{"ts"}).limit(3),
    };
    for (const auto &d : distintas)
        EXPECT_NE(a.canonicalId(), d.canonicalId()) << d.canonicalId();
}
