#include "Fixtures.h"

#include "platform/db/QueryView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

using namespace db;
using namespace dbtest;

namespace {

Document msg(const std::string &id, std::int64_t t, const char *autor = "u1")
{
    return doc("m/" + id, Value::map({{"ts", ts(t)}, {"autor", autor}}));
}

DocumentUpdate cambia(const Document &d) { return {d.path(), d}; }
DocumentUpdate borra(const std::string &id) { return {ruta("m/" + id), std::nullopt}; }

std::string describe(const ChangeSet &cs)
{
    std::string out;
    for (const auto &c : cs.changes) {
        if (!out.empty())
            out += ' ';
        out += c.type == DocumentChange::Type::Added ? "+" : c.type == DocumentChange::Type::Removed ? "-" : "~";
        out += std::string(c.document.id()) + "@" + std::to_string(c.oldIndex) + ">" + std::to_string(c.newIndex);
    }
    return out;
}

// The documents "m/d0" to "m/d<n - 1>", each `nuevo(id)`, by path.
template <class Nuevo>
std::map<Path, Document> coleccionAlAzar(int n, Nuevo &nuevo)
{
    std::map<Path, Document> coleccion;
    for (int i = 0; i < n; ++i) {
        Document d = nuevo(i);
        coleccion.insert_or_assign(d.path(), d);
    }
    return coleccion;
}

std::vector<Document> documentos(const std::map<Path, Document> &coleccion)
{
    std::vector<Document> out;
    for (const auto &[p, d] : coleccion)
        out.push_back(d);
    return out;
}

// `n` writes at random to `coleccion`, each to one of the documents "m/d0" to "m/d<ids - 1>": one in
// `borraUnoDe` deletes it, the others set it to `nuevo(id)`.
template <class Elegir, class Nuevo>
std::vector<DocumentUpdate> loteAlAzar(std::map<Path, Document> &coleccion, int n, int ids, int borraUnoDe,
                                       Elegir &elegir, Nuevo &nuevo)
{
    std::vector<DocumentUpdate> lote;
    for (int j = 0; j < n; ++j) {
        const int id = elegir(ids);
        const Path p = ruta("m/d" + std::to_string(id));
        if (elegir(borraUnoDe) == 0) {
            coleccion.erase(p);
            lote.push_back({p, std::nullopt});
        } else {
            Document d = nuevo(id);
            coleccion.insert_or_assign(p, d);
            lote.push_back({p, d});
        }
    }
    return lote;
}

} // namespace

TEST(VistaConsulta, CambiosConIndicesParaUnModelo)
{
    const Query q = Query(ruta("m")).where(FieldPath{"autor"}, Operator::Equal, "u1").orderBy(FieldPath{"ts"}).limit(3);
    QueryView v(q);
    const std::vector<Document> iniciales = {msg("a", 10), msg("b", 20), msg("c", 30), msg("d", 40)};
    EXPECT_EQ(describe(v.reset(iniciales)), "+a@-1>0 +b@-1>1 +c@-1>2");
    EXPECT_EQ(v.matchingCount(), 4u);

    const struct {
        const char *nombre;
        std::vector<DocumentUpdate> cambios;
        const char *esperado;   // the change set
        const char *ventana;    // the window afterwards
    } pasos[] = {
        {"sin cambio real", {cambia(msg("b", 20))}, "", "a b c"},
        {"fuera de la ventana", {cambia(msg("d", 45))}, "", "a b c"},
        {"no casa con el filtro", {cambia(msg("z", 1, "u2"))}, "", "a b c"},
        {"modificado en su sitio", {cambia(doc("m/b", Value::map({{"ts", ts(20)}, {"autor", "u1"}, {"x", 1}})))}, "~b@1>1", "a b c"},
        {"se mueve dentro", {cambia(msg("a", 25))}, "~a@0>1", "b a c"},
        {"entra arriba y empuja", {cambia(msg("n", 5))}, "+n@-1>0 -c@3>-1", "n b a"},
        {"sale por el filtro y rellena", {cambia(msg("n", 5, "u2"))}, "-n@0>-1 +c@-1>2", "b a c"},
        {"borrado y relleno", {borra("b")}, "-b@0>-1 +d@-1>2", "a c d"},
        {"sale al fondo y vuelve como relleno", {cambia(msg("a", 50))}, "~a@0>2", "c d a"},
        {"borrado de algo que no está", {borra("zz")}, "", "c d a"},
        {"varios a la vez", {borra("c"), cambia(msg("p", 1)), cambia(msg("d", 60))}, "-c@0>-1 +p@-1>0 ~d@1>2", "p a d"},
    };
    std::vector<Document> filas = v.documents();
    for (const auto &p : pasos) {
        const ChangeSet cs = v.apply(p.cambios);
        EXPECT_EQ(describe(cs), p.esperado) << p.nombre;
        EXPECT_EQ(ids(v.documents()), p.ventana) << p.nombre;
        filas = cs.applyTo(filas);
        EXPECT_EQ(filas, v.documents()) << p.nombre;
        for (std::size_t i = 0; i < filas.size(); ++i)
            EXPECT_EQ(v.indexOf(filas[i].path()), static_cast<int>(i)) << p.nombre;
    }
}

TEST(VistaConsulta, LimitToLastPresentaEnOrdenDeConsulta)
{
    const Query q = Query(ruta("m")).orderBy(FieldPath{"ts"}).limitToLast(3);
    QueryView v(q);
    EXPECT_EQ(describe(v.reset(std::vector<Document>{msg("a", 10), msg("b", 20), msg("c", 30), msg("d", 40)})), "+b@-1>0 +c@-1>1 +d@-1>2");
    EXPECT_EQ(ids(v.documents()), "b c d");
    EXPECT_EQ(describe(v.apply(cambia(msg("e", 50)))), "+e@-1>3 -b@0>-1");
    EXPECT_EQ(ids(v.documents()), "c d e");
    EXPECT_EQ(describe(v.apply(borra("e"))), "-e@2>-1 +b@-1>0");
    EXPECT_EQ(describe(v.apply(cambia(msg("c", 45)))), "~c@1>2");
    EXPECT_EQ(ids(v.documents()), "b d c");
}

TEST(VistaConsulta, ConsultaInvalidaQuedaVacia)
{
    QueryView v(Query(ruta("m")).limit(0));
    EXPECT_TRUE(v.reset(std::vector<Document>{msg("a", 1)}).empty());
    EXPECT_TRUE(v.apply(cambia(msg("b", 2))).empty());
    EXPECT_TRUE(v.documents().empty());
}

// The incremental result must always equal a from-scratch run, and its change sets
// must turn the old rows into the new ones, over random queries and random edits.
TEST(VistaConsulta, AleatoriaContraRecalculo)
{
    std::mt19937 rng(20261217);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const Value grupos[] = {Value("a"), Value("b"), Value(1), Value()};

    auto randomDoc = [&](int id) {
        MapEntries m;
        if (pick(8) != 0)   // sometimes lacking the order field
            m.emplace_back("ts", pick(5) == 0 ? Value(pick(10) * 1.0) : Value(ts(pick(12))));
        m.emplace_back("g", grupos[pick(4)]);
        m.emplace_back("k", pick(3));
        return doc("m/d" + std::to_string(id), Value(std::move(m)));
    };
    auto randomQuery = [&] {
        Query q(ruta("m"));
        if (pick(2))
            q = q.where(FieldPath{"g"}, Operator::Equal, grupos[pick(4)]);
        if (pick(3) == 0)
            q = q.where(FieldPath{"k"}, Operator::GreaterOrEqual, 1);
        const int ordenes = pick(3);
        if (ordenes >= 1)
            q = q.orderBy(FieldPath{"ts"}, pick(2) ? Direction::Ascending : Direction::Descending);
        if (ordenes >= 2)
            q = q.orderBy(FieldPath{"k"}, pick(2) ? Direction::Ascending : Direction::Descending);
        const int limite = pick(4);
        if (limite == 1)
            q = q.limit(1 + pick(6));
        else if (limite == 2)
            q = q.limitToLast(1 + pick(6));
        if (pick(5) == 0 && ordenes >= 1)
            q = q.startAt({Value(ts(3))});
        if (pick(5) == 0 && ordenes >= 1)
            q = q.endBefore({Value(ts(9))});
        return q;
    };

    int cambiosVistos = 0;
    for (int ronda = 0; ronda < 300; ++ronda) {
        const Query q = randomQuery();
        ASSERT_TRUE(q.validate().ok()) << q.canonicalId();
        std::map<Path, Document> coleccion = coleccionAlAzar(12, randomDoc);
        const auto todos = [&] { return documentos(coleccion); };
        QueryView v(q);
        std::vector<Document> filas = v.reset(todos()).applyTo({});
        ASSERT_EQ(filas, q.run(todos())) << q.canonicalId();
        for (int paso = 0; paso < 25; ++paso) {
            const std::vector<DocumentUpdate> lote = loteAlAzar(coleccion, 1 + pick(3), 16, 4, pick, randomDoc);
            const ChangeSet cs = v.apply(lote);
            cambiosVistos += static_cast<int>(cs.changes.size());
            const std::vector<Document> esperado = q.run(todos());
            ASSERT_EQ(ids(v.documents()), ids(esperado)) << q.canonicalId() << " ronda " << ronda << " paso " << paso;
            ASSERT_EQ(v.documents(), esperado) << q.canonicalId();
            ASSERT_EQ(v.matchingCount(), static_cast<std::size_t>(Query(q).limit(1000).count(todos())) ) << q.canonicalId();
            // The window's document at a path, found without its index: the one at its index.
            for (int id = 0; id < 16; ++id) {
                const Path p = ruta("m/d" + std::to_string(id));
                const int i = v.indexOf(p);
                const Document *d = v.windowDocument(p);
                ASSERT_EQ(d != nullptr, i >= 0) << q.canonicalId() << " d" << id;
                if (d) {
                    ASSERT_EQ(*d, v.documents()[std::size_t(i)]) << q.canonicalId() << " d" << id;
                }
            }
            filas = cs.applyTo(filas);
            ASSERT_EQ(ids(filas), ids(esperado)) << q.canonicalId() << " cambios " << describe(cs);
            ASSERT_EQ(filas, esperado);
            for (const auto &c : cs.changes) {
                ASSERT_TRUE(c.type != DocumentChange::Type::Added || c.oldIndex == -1);
                ASSERT_TRUE(c.type != DocumentChange::Type::Removed || c.newIndex == -1);
            }
        }
        // reset() reports the difference too.
        Document extra = randomDoc(99);
        coleccion.insert_or_assign(extra.path(), extra);
        coleccion.erase(coleccion.begin());
        const ChangeSet cs = v.reset(todos());
        ASSERT_EQ(cs.applyTo(filas), q.run(todos())) << q.canonicalId();
    }
    EXPECT_GT(cambiosVistos, 1000);
}

// reset() between two unrelated states: many rows move, some go, some arrive.
TEST(VistaConsulta, ResetEntreEstadosAlAzar)
{
    std::mt19937 rng(5);
    for (const Query &q : {Query(ruta("m")).orderBy(FieldPath{"ts"}), Query(ruta("m")).orderBy(FieldPath{"ts"}).limit(20),
                           Query(ruta("m")).orderBy(FieldPath{"ts"}, Direction::Descending).limitToLast(15)}) {
        QueryView v(q);
        std::vector<Document> filas;
        for (int ronda = 0; ronda < 60; ++ronda) {
            std::vector<Document> docs;
            for (int i = 0; i < 40; ++i)
                if (rng() % 4 != 0)
                    docs.push_back(msg("d" + std::to_string(i), static_cast<std::int64_t>(rng() % 30), rng() % 3 ? "u1" : "u2"));
            const ChangeSet cs = v.reset(docs);
            filas = cs.applyTo(filas);
            ASSERT_EQ(filas, q.run(docs)) << q.canonicalId() << " ronda " << ronda << ": " << describe(cs);
            ASSERT_EQ(v.documents(), filas);
        }
    }
}

// reset() with the documents in the query's order, in its reverse, and in runs of either (a
// collection read by path for a query newest first): the view holds what the query gives.
TEST(VistaConsulta, ResetEnOrdenAlReves)
{
    std::mt19937 rng(9);
    std::vector<Document> base;
    for (int i = 0; i < 60; ++i)
        base.push_back(msg("d" + std::to_string(100 + i), 1000 + i / 3));
    const Query nuevos = Query(ruta("m")).orderBy(FieldPath{"ts"}, Direction::Descending);
    const Query viejos = Query(ruta("m")).orderBy(FieldPath{"ts"});
    std::vector<Document> alReves(base.rbegin(), base.rend());
    std::vector<Document> tramos;
    for (int i = 0; i < 60; i += 10) {
        if ((i / 10) % 2)
            tramos.insert(tramos.end(), base.begin() + i, base.begin() + i + 10);
        else
            tramos.insert(tramos.end(), base.rbegin() + (50 - i), base.rbegin() + (60 - i));
    }
    std::vector<Document> mezclados = base;
    std::shuffle(mezclados.begin(), mezclados.end(), rng);
    for (const Query &q : {nuevos, nuevos.limit(25), viejos, viejos.limitToLast(25), nuevos.startAfter(base[30]).limit(25)})
        for (const std::vector<Document> *docs : {&base, &alReves, &tramos, &mezclados}) {
            QueryView v(q);
            const ChangeSet cs = v.reset(*docs);
            EXPECT_EQ(v.documents(), q.run(*docs)) << q.canonicalId();
            EXPECT_EQ(cs.applyTo({}), q.run(*docs)) << q.canonicalId();
            // Every match is kept, in the window or not, once.
            std::size_t n = 0;
            v.forEachMatching([&](const Document &) { ++n; });
            EXPECT_EQ(n, std::size_t(std::count_if(docs->begin(), docs->end(), [&](const Document &d) { return q.matches(d); })))
                << q.canonicalId();
        }
}

// Whether a view holds exactly the matches of a list of documents, against a view reset with
// them: the same whenever it says so (its changes from nothing then give the same list), and it
// says so for the documents it was built from, in any order, with non-matching ones among them.
TEST(VistaConsulta, SostieneExactamenteLoQueUnResetDaria)
{
    const Query q = Query(ruta("m")).where(FieldPath{"autor"}, Operator::Equal, "u1").orderBy(FieldPath{"ts"}).limitToLast(3);
    std::vector<Document> base;
    for (int i = 0; i < 6; ++i)
        base.push_back(msg("d" + std::to_string(i), 100 + i));
    base.push_back(msg("otro", 50, "u2"));   // matches nothing
    QueryView v(q);
    v.reset(base);
    const auto sin = [&](const std::string &id) {
        std::vector<Document> r;
        for (const Document &d : base)
            if (d.id() != id)
                r.push_back(d);
        return r;
    };
    const auto con = [&](const Document &d) {
        std::vector<Document> r = sin(std::string(d.id()));
        r.push_back(d);
        return r;
    };
    const struct {
        const char *nombre;
        std::vector<Document> docs;
        bool mismo;
    } casos[] = {
        {"los mismos", base, true},
        {"al revés", std::vector<Document>(base.rbegin(), base.rend()), true},
        {"sin el que no encaja", sin("otro"), true},
        {"uno de fuera de la ventana menos", sin("d0"), false},
        {"uno de la ventana menos", sin("d5"), false},
        {"uno más", con(msg("d9", 90)), false},
        {"uno más que no encaja", con(msg("d9", 90, "u2")), true},
        {"uno cambiado", con(msg("d4", 104, "u1").withFields(Value::map({{"ts", ts(104)}, {"autor", "u1"}, {"x", 1}}))), false},
        {"uno igual copiado aparte", con(msg("d4", 104)), true},
        {"uno que ya no encaja", con(msg("d4", 104, "u2")), false},
        {"ninguno", {}, false},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(v.holdsExactly(c.docs), c.mismo) << c.nombre;
        QueryView otra(q);
        otra.reset(c.docs);
        if (c.mismo) {
            EXPECT_EQ(v.documents(), otra.documents()) << c.nombre;
            EXPECT_EQ(v.asAdded().applyTo({}), q.run(c.docs)) << c.nombre;
            EXPECT_EQ(v.matchingCount(), otra.matchingCount()) << c.nombre;
        }
    }
    // An empty view holds exactly what matches nothing.
    QueryView vacia(q);
    EXPECT_TRUE(vacia.holdsExactly({}));
    EXPECT_TRUE(vacia.holdsExactly(std::vector<Document>{msg("otro", 50, "u2")}));
    EXPECT_FALSE(vacia.holdsExactly(base));
    EXPECT_TRUE(vacia.asAdded().empty());
}

// A view that holds its head alone (keepHead; its first documents or, for limitToLast, its last
// ones), what lies past it read from a source at the collection's state, against one that holds
// every match: over random single writes the same
// window and the very same changes, holding no more than its window, and asking the source for
// what the window lacks; over batches of several writes the same window. The source answers
// with what may come from a store too: documents that do not match, or lie past its horizon.
TEST(VistaConsulta, SoloLaCabezaComoLaVistaEntera)
{
    std::mt19937 rng(20270101);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto randomDoc = [&](int id) {
        MapEntries m;
        if (pick(10) != 0)
            m.emplace_back("ts", Value(ts(pick(14))));
        m.emplace_back("autor", pick(4) ? "u1" : "u2");
        return doc("m/d" + std::to_string(id), Value(std::move(m)));
    };
    int lecturas = 0;
    int cambiosVistos = 0;
    for (int ronda = 0; ronda < 200; ++ronda) {
        Query base = Query(ruta("m")).orderBy(FieldPath{"ts"}, pick(2) ? Direction::Ascending : Direction::Descending);
        if (pick(3) == 0)
            base = base.where(FieldPath{"autor"}, Operator::Equal, "u1");
        if (pick(2))
            base = base.startAfter({Value(ts(base.orderByNormalized().front().direction == Direction::Ascending ? 2 : 11))});
        const std::size_t limite = std::size_t(1 + pick(5));
        // Its first documents, or its last ones (whose "past" is before them, read going back).
        const bool ultimos = pick(2) == 0;
        const Query q = ultimos ? base.limitToLast(std::int64_t(limite)) : base.limit(std::int64_t(limite));
        // The view's own order: the query's, reversed for limitToLast.
        const auto antes = [&](const Document &a, const Document &b) { return ultimos ? q.compare(b, a) < 0 : q.compare(a, b) < 0; };
        std::map<Path, Document> coleccion = coleccionAlAzar(24, randomDoc);
        const auto todos = [&] { return documentos(coleccion); };
        // The documents with "ts" within the cursor (filtered or not), in the query's order, as a
        // kept order gives them: past `tras`, `n` that match and what lies between.
        const Query orden = Query(base).limit(1000);
        Query filasQ = Query(ruta("m")).orderBy(FieldPath{"ts"}, base.orderByNormalized().front().direction);
        if (base.startBound())
            filasQ = filasQ.startAfter(base.startBound()->position);
        const QueryView::More fuente = [&](const Document &tras, std::size_t n) -> std::optional<QueryView::Head> {
            ++lecturas;
            EXPECT_GE(n, 1u);   // what the window lacks, no more
            EXPECT_LE(n, limite);
            std::vector<Document> filas;
            for (const Document &d : todos())
                if (filasQ.matches(d) && antes(tras, d))
                    filas.push_back(d);
            std::sort(filas.begin(), filas.end(), antes);
            QueryView::Head h;
            std::size_t tomados = 0, k = 0;
            for (; k < filas.size() && tomados < n; ++k) {
                h.docs.push_back(filas[k]);
                tomados += orden.matches(filas[k]) ? 1 : 0;
            }
            if (k < filas.size()) {
                h.horizon = filas[k - 1];
                if (pick(3) == 0)
                    h.docs.push_back(filas[k]);   // one past the horizon: not to be taken
            }
            return h;
        };
        QueryView entera(q), cabeza(q);
        entera.reset(todos());
        cabeza.reset(todos());
        cabeza.keepHead();
        ASSERT_TRUE(cabeza.headOnly());
        ASSERT_EQ(cabeza.documents(), entera.documents());
        for (int paso = 0; paso < 30; ++paso) {
            const int n = pick(4) == 0 ? 2 + pick(2) : 1;
            const std::vector<DocumentUpdate> lote = loteAlAzar(coleccion, n, 28, 3, pick, randomDoc);
            const ChangeSet esperado = entera.apply(lote);
            const ChangeSet visto = cabeza.apply(lote, fuente);
            ASSERT_FALSE(cabeza.lacking());
            ASSERT_EQ(ids(cabeza.documents()), ids(entera.documents())) << q.canonicalId() << " ronda " << ronda << " paso " << paso;
            ASSERT_EQ(cabeza.documents(), entera.documents()) << q.canonicalId();
            if (n == 1) {
                ASSERT_EQ(describe(visto), describe(esperado)) << q.canonicalId() << " ronda " << ronda << " paso " << paso;
            }
            ASSERT_LE(cabeza.matchingCount(), limite) << q.canonicalId();
            if (cabeza.documents().size() < limite) {   // short only when nothing more matches
                ASSERT_EQ(cabeza.documents().size(), entera.matchingCount()) << q.canonicalId();
            }
            cambiosVistos += int(visto.changes.size());
        }
    }
    EXPECT_GT(cambiosVistos, 1000);
    EXPECT_GT(lecturas, 200);   // the source was asked, often
}

// A head-only view whose source fails says so, and keeps what it had read.
TEST(VistaConsulta, SoloLaCabezaSinFuente)
{
    const Query q = Query(ruta("m")).orderBy(FieldPath{"ts"}).limit(2);
    std::vector<Document> docs = {msg("a", 1), msg("b", 2), msg("c", 3)};
    QueryView v(q);
    v.reset(docs);
    v.keepHead();
    EXPECT_EQ(v.matchingCount(), 2u);
    // A change inside the window needs nothing from the source.
    const QueryView::More falla = [](const Document &, std::size_t) { return std::optional<QueryView::Head>(); };
    EXPECT_EQ(describe(v.apply(std::vector<DocumentUpdate>{cambia(msg("c", 0))}, falla)), "+c@-1>0 -b@2>-1");
    EXPECT_FALSE(v.lacking());
    EXPECT_EQ(ids(v.documents()), ids(std::vector<Document>{msg("c", 0), msg("a", 1)}));
    EXPECT_EQ(v.matchingCount(), 2u);
    // A deletion leaves it room the source cannot fill.
    v.apply(std::vector<DocumentUpdate>{borra("a")}, falla);
    EXPECT_TRUE(v.lacking());
    // A view without a limit keeps every match.
    for (const Query &todo : {Query(ruta("m")).orderBy(FieldPath{"ts"})}) {
        QueryView w(todo);
        w.reset(docs);
        w.keepHead();
        EXPECT_FALSE(w.headOnly());
        EXPECT_EQ(w.matchingCount(), 3u);
    }
}
