// Ordered pages of a collection through a running service, on either store: one-shot queries
// and listens with cursors and limits answer as the whole collection read does (the same
// documents in the same order, ties by path, filters, a reader's rules), and so do the changes a
// listen gets when a post is added, edited or deleted inside or outside its page. A page after a
// cursor reads about its own documents from the store, not the whole collection.
#include "Ayudas.h"

#include "platform/db/FieldPath.h"
#include "platform/db/QueryView.h"
#include "platform/db/SortedOrder.h"

#include <map>

using namespace service;
using namespace pruebas;
using db::Value;

namespace {

const std::string kMuro = "empresas/e1/muro";

Value tsDe(int s)
{
    return Value(db::Timestamp{1'766'000'000 + s, 0});
}

// Post `i`: two to a second (ties on "ts"), ids not in the order of "ts", one in seven for Ana
// alone, one in eleven without "ts".
db::Mutation post(int i, int segundo)
{
    char id[8];
    std::snprintf(id, sizeof id, "p%02d", (i * 37) % 60);
    db::MapEntries campos = {{"autorUid", "jefa"}, {"autor", "Jefa"}, {"contenido", "Hola " + std::to_string(i)},
                             {"tipo", i % 3 == 0 ? "foto" : "texto"}, {"likes", Value::emptyMap()}, {"comentarios", 0}};
    if (i % 11 != 5)
        campos.emplace_back("ts", tsDe(segundo));
    if (i % 7 == 3)
        campos.emplace_back("audiencia", Value::map({{"tipo", "personas"}, {"uids", Value::array({"ana"})}}));
    return fijar(kMuro + "/" + id, Value(std::move(campos)));
}

struct Caso {
    const char *nombre;
    db::Query q;
};

std::vector<Caso> casos()
{
    const db::Path muro = P(kMuro);
    const db::FieldPath ts = db::FieldPath::field("ts");
    const db::Query desc = db::Query(muro).orderBy(ts, db::Direction::Descending);
    const db::Query asc = db::Query(muro).orderBy(ts);
    return {
        {"la primera página", desc.limit(25)},
        {"la última, tras un post de un empate", desc.startAfter({tsDe(20), "p41"}).limit(25)},
        {"la última, tras solo la hora", desc.startAfter({tsDe(20)}).limit(7)},
        {"una página cerrada", desc.startAfter({tsDe(25), "p02"}).endAt({tsDe(12), "p24"}).limit(100)},
        {"cerrada a una hora entera", desc.startAt({tsDe(24)}).endAt({tsDe(16)}).limit(100)},
        {"ascendente, final excluido", asc.startAfter({tsDe(5), "p11"}).endBefore({tsDe(14)}).limit(4)},
        {"con un filtro", desc.where(db::FieldPath::field("tipo"), db::Operator::Equal, "foto").startAfter({tsDe(22)}).limit(5)},
        {"los últimos", asc.endBefore({tsDe(26)}).limitToLast(6)},
        {"cursor pasado el final", desc.startAfter({tsDe(-5)}).limit(5)},
        {"por ruta, tras un id", db::Query(muro).orderBy(db::FieldPath::documentId()).startAfter({"p20"}).limit(9)},
        {"sin límite, tras un post", desc.startAfter({tsDe(10), "p50"})},
        // Small windows whose posts go: the next ones come in past posts for Ana alone.
        {"la última, corta, ante posts para Ana", desc.startAfter({tsDe(7)}).limit(3)},
        {"la última de a dos, con un post que se va", desc.startAfter({tsDe(27)}).limit(2)},
        {"la última de uno, con un filtro", desc.where(db::FieldPath::field("tipo"), db::Operator::Equal, "texto").startAfter({tsDe(6), "p24"}).limit(1)},
    };
}

// The documents of the wall `quien` reads, by path: a whole read (no order, no limit, no cursor).
std::map<std::string, db::Document> todos(Servicio &s, const Identidad &quien)
{
    std::map<std::string, db::Document> r;
    auto docs = s.consultarAhora(quien, db::Query(P(kMuro)));
    EXPECT_TRUE(docs.ok());
    if (docs.ok())
        for (const db::Document &d : *docs)
            r.emplace(d.path().toString(), d);
    return r;
}

std::vector<db::Document> lista(const std::map<std::string, db::Document> &m)
{
    std::vector<db::Document> r;
    for (const auto &[_, d] : m)
        r.push_back(d);
    return r;
}

// What changed between two whole reads, as the updates a commit hands a listen.
std::vector<db::DocumentUpdate> cambiosEntre(const std::map<std::string, db::Document> &antes,
                                             const std::map<std::string, db::Document> &despues)
{
    std::vector<db::DocumentUpdate> r;
    for (const auto &[ruta, d] : despues)
        if (auto a = antes.find(ruta); a == antes.end() || !(a->second == d))
            r.push_back({d.path(), d});
    for (const auto &[ruta, d] : antes)
        if (!despues.count(ruta))
            r.push_back({d.path(), std::nullopt});
    return r;
}

class PaginasOrdenadas : public ConDeposito {
protected:
    void SetUp() override
    {
        ConDeposito::SetUp();
        if (IsSkipped())
            return;
        e = std::make_unique<Entorno>(GetParam());
        std::vector<db::Mutation> m = {fijar("empresas/e1/usuarios/jefa", Value::map({{"nombre", "Jefa"}, {"rol", "admin"}})),
                                       fijar("empresas/e1/usuarios/ana", Value::map({{"nombre", "Ana"}})),
                                       fijar("empresas/e1/usuarios/beto", Value::map({{"nombre", "Beto"}}))};
        for (int i = 0; i < 60; ++i)
            m.push_back(post(i, i / 2));
        auto r = (*e)->confirmarAhora(kServidor, lote(std::move(m)));
        ASSERT_TRUE(r.ok()) << r.error().message();
    }
    void escribir(db::Mutation m)
    {
        auto r = (*e)->confirmarAhora(kServidor, lote({std::move(m)}));
        ASSERT_TRUE(r.ok()) << r.error().message();
    }
    // `n` more posts by Jefa for everyone, q0 to q{n-1}, a second apart from 1000 s.
    void sembrarPosts(int n)
    {
        for (int desde = 0; desde < n; desde += 400) {
            std::vector<db::Mutation> m;
            for (int i = desde; i < std::min(n, desde + 400); ++i)
                m.push_back(fijar(kMuro + "/q" + std::to_string(i),
                                  Value::map({{"autorUid", "jefa"}, {"contenido", "Hola"}, {"ts", tsDe(1000 + i)}})));
            auto r = (*e)->confirmarAhora(kServidor, lote(std::move(m)));
            ASSERT_TRUE(r.ok()) << r.error().message();
        }
    }
    std::unique_ptr<Entorno> e;
};

// Every case, for the server and for a member who may not read the posts for Ana alone: the
// first answer of a query and of a listen is the whole read's; then writes inside and outside
// each page (a post moved into it, one edited in it, one deleted from it, a new one at the top,
// one past its end, one that loses "ts") give each listen the very changes a view over the
// whole read gives, and nothing when it gives nothing.
TEST_P(PaginasOrdenadas, ComoLaLecturaEntera)
{
    for (const Identidad &quien : {kServidor, kBeto}) {
        SCOPED_TRACE(quien.servidor ? "servidor" : "beto");
        std::map<std::string, db::Document> ahora = todos(**e, quien);
        ASSERT_FALSE(ahora.empty());
        struct Seguida {
            explicit Seguida(const Caso &c) : caso(c), esperada(c.q) {}
            const Caso caso;
            db::QueryView esperada;
            Grabadora g;
            Escucha escucha;
        };
        std::vector<std::unique_ptr<Seguida>> seguidas;
        for (const Caso &c : casos()) {
            SCOPED_TRACE(c.nombre);
            const std::vector<db::Document> esperado = c.q.run(lista(ahora));
            auto visto = (*e)->consultarAhora(quien, c.q);
            ASSERT_TRUE(visto.ok()) << visto.error().message();
            EXPECT_EQ(rutas(*visto), rutas(esperado));
            EXPECT_EQ(*visto, esperado);

            auto s = std::make_unique<Seguida>(c);
            s->esperada.reset(lista(ahora));
            s->escucha = (*e)->escuchar(quien, c.q, s->g.fn());
            ASSERT_TRUE(s->g.esperar(1));
            EXPECT_EQ(s->g.ultimo().tipo, EventoEscucha::Tipo::Inicial);
            EXPECT_EQ(rutas(s->g.ultimo().documentos), rutas(esperado));
            EXPECT_EQ(s->g.ultimo().documentos, esperado);
            seguidas.push_back(std::move(s));
        }

        const std::vector<std::pair<const char *, db::Mutation>> escrituras = {
            {"un post llevado a la hora 20", post(9, 20)},
            {"uno editado", fijar(kMuro + "/p41", Value::map({{"autorUid", "jefa"}, {"contenido", "Editado"},
                                                                {"tipo", "foto"}, {"ts", tsDe(20)}}))},
            {"uno borrado de en medio", db::Mutation::deleteDocument(P(kMuro + "/p24"))},
            {"uno nuevo arriba", post(61, 40)},
            {"uno nuevo pasado el final", post(62, -10)},
            {"uno nuevo para Ana", post(66, 21)},
            {"uno que pierde la hora", fijar(kMuro + "/p02", Value::map({{"autorUid", "jefa"}, {"tipo", "texto"}}))},
            {"uno borrado del final", db::Mutation::deleteDocument(P(kMuro + "/p00"))},
            {"uno borrado de una ventana corta", db::Mutation::deleteDocument(P(kMuro + "/p47"))},
            {"uno de vuelta, más atrás", post(11, 4)},
            {"uno llevado atrás", post(13, 2)},
        };
        for (const auto &[nombre, m] : escrituras) {
            SCOPED_TRACE(nombre);
            std::vector<std::size_t> antes;
            for (const auto &s : seguidas)
                antes.push_back(s->g.cuantos());
            ASSERT_NO_FATAL_FAILURE(escribir(m));
            vaciar(**e);
            const std::map<std::string, db::Document> despues = todos(**e, quien);
            const std::vector<db::DocumentUpdate> ups = cambiosEntre(ahora, despues);
            ahora = despues;
            for (std::size_t i = 0; i < seguidas.size(); ++i) {
                Seguida &s = *seguidas[i];
                SCOPED_TRACE(s.caso.nombre);
                const db::ChangeSet esperado = s.esperada.apply(ups);
                if (esperado.changes.empty()) {
                    EXPECT_EQ(s.g.cuantos(), antes[i]);
                    continue;
                }
                ASSERT_TRUE(s.g.esperar(antes[i] + 1));
                EXPECT_EQ(s.g.cuantos(), antes[i] + 1);
                const EventoEscucha ev = s.g.ultimo();
                EXPECT_EQ(ev.tipo, EventoEscucha::Tipo::Cambios);
                EXPECT_EQ(ev.cambios, esperado);
                // And a fresh query of the page answers as the whole read.
                auto visto = (*e)->consultarAhora(quien, s.caso.q);
                ASSERT_TRUE(visto.ok());
                EXPECT_EQ(*visto, s.esperada.documents());
            }
        }
    }
}

// Two members on the same short last page, which shows them the same posts: as its posts go, each
// gets the next one he may read (Ana a post for her alone, Beto the one after it), as a view over
// his own whole read gives it.
TEST_P(PaginasOrdenadas, DosMiembrosEnLaMismaUltimaPagina)
{
    const Identidad ana = Identidad::usuario("ana");
    const db::Query q = db::Query(P(kMuro)).orderBy(db::FieldPath::field("ts"), db::Direction::Descending).startAfter({tsDe(7)}).limit(2);
    struct Suya {
        Identidad quien;
        std::map<std::string, db::Document> ahora;
        std::unique_ptr<db::QueryView> esperada;
        Grabadora g;
        Escucha escucha;
    };
    std::vector<std::unique_ptr<Suya>> suyas;
    for (const Identidad &quien : {kBeto, ana}) {
        auto s = std::make_unique<Suya>();
        s->quien = quien;
        s->ahora = todos(**e, quien);
        s->esperada = std::make_unique<db::QueryView>(q);
        s->esperada->reset(lista(s->ahora));
        s->escucha = (*e)->escuchar(quien, q, s->g.fn());
        ASSERT_TRUE(s->g.esperar(1));
        EXPECT_EQ(s->g.ultimo().documentos, s->esperada->documents());
        suyas.push_back(std::move(s));
    }
    ASSERT_EQ(suyas[0]->g.ultimo().documentos, suyas[1]->g.ultimo().documentos);
    for (const char *id : {"p24", "p01", "p47"}) {
        SCOPED_TRACE(id);
        std::vector<std::size_t> antes;
        for (const auto &s : suyas)
            antes.push_back(s->g.cuantos());
        ASSERT_NO_FATAL_FAILURE(escribir(db::Mutation::deleteDocument(P(kMuro + "/" + id))));
        vaciar(**e);
        for (std::size_t i = 0; i < suyas.size(); ++i) {
            Suya *s = suyas[i].get();
            SCOPED_TRACE(s->quien.uid);
            const std::map<std::string, db::Document> despues = todos(**e, s->quien);
            const db::ChangeSet esperado = s->esperada->apply(cambiosEntre(s->ahora, despues));
            s->ahora = despues;
            ASSERT_FALSE(esperado.changes.empty());
            ASSERT_TRUE(s->g.esperar(antes[i] + 1));
            EXPECT_EQ(s->g.cuantos(), antes[i] + 1);
            EXPECT_EQ(s->g.ultimo().cambios, esperado);
        }
    }
    // By then what they read differs.
    EXPECT_NE(suyas[0]->esperada->documents(), suyas[1]->esperada->documents());
}

// The order of the wall let go (other orders kept after it, past their number): a post deleted
// from a short last page brings in the next one all the same, the wall read whole for it.
TEST_P(PaginasOrdenadas, SinElOrdenDelMuro)
{
    const db::Query q = db::Query(P(kMuro)).orderBy(db::FieldPath::field("ts"), db::Direction::Descending).startAfter({tsDe(7)}).limit(3);
    std::map<std::string, db::Document> ahora = todos(**e, kBeto);
    db::QueryView esperada(q);
    esperada.reset(lista(ahora));
    Grabadora g;
    Escucha escucha = (*e)->escuchar(kBeto, q, g.fn());
    ASSERT_TRUE(g.esperar(1));
    EXPECT_EQ(g.ultimo().documentos, esperada.documents());
    for (std::size_t i = 0; i < db::SortedOrders::kMaxOrders; ++i) {
        auto r = (*e)->consultarAhora(kServidor, db::Query(P(kMuro)).orderBy(db::FieldPath::field("campo" + std::to_string(i))).limit(1));
        ASSERT_TRUE(r.ok()) << r.error().message();
    }
    const std::uint64_t l0 = (*e)->documentosLeidos();
    ASSERT_NO_FATAL_FAILURE(escribir(db::Mutation::deleteDocument(P(kMuro + "/p24"))));
    vaciar(**e);
    ASSERT_TRUE(g.esperar(2));
    EXPECT_GT((*e)->documentosLeidos() - l0, 25u);   // the wall, whole
    const std::map<std::string, db::Document> despues = todos(**e, kBeto);
    const db::ChangeSet esperado = esperada.apply(cambiosEntre(ahora, despues));
    ASSERT_EQ(esperado.changes.size(), 2u);   // one out, the next in
    EXPECT_EQ(g.cuantos(), 2u);
    EXPECT_EQ(g.ultimo().tipo, EventoEscucha::Tipo::Cambios);
    EXPECT_EQ(g.ultimo().cambios, esperado);
}

// A page after a cursor reads from the store about its own documents: a closed page its 25, the
// last page and a one-shot page their limit, not the 1,060 of the wall nor every post after the
// cursor; a post deleted from the last page brings in the next one, reading it alone.
TEST_P(PaginasOrdenadas, UnaPaginaHondaLeeSoloLoSuyo)
{
    constexpr int kPosts = 1000;
    ASSERT_NO_FATAL_FAILURE(sembrarPosts(kPosts));
    const db::Query desc = db::Query(P(kMuro)).orderBy(db::FieldPath::field("ts"), db::Direction::Descending);
    Grabadora primera;
    Escucha arriba = (*e)->escuchar(kBeto, desc.limit(25), primera.fn());
    ASSERT_TRUE(primera.esperar(1));

    for (int antes : {25, 600, 950}) {
        SCOPED_TRACE(antes);
        const int ultimo = kPosts - antes;   // q{ultimo} is the last post of the page before
        const db::Query tras = desc.startAfter({tsDe(1000 + ultimo), kMuro + "/q" + std::to_string(ultimo)});

        const std::uint64_t l0 = (*e)->documentosLeidos();
        auto pagina = (*e)->consultarAhora(kBeto, tras.limit(25));
        ASSERT_TRUE(pagina.ok());
        ASSERT_EQ(pagina->size(), 25u);
        EXPECT_EQ(pagina->front().id(), "q" + std::to_string(ultimo - 1));
        EXPECT_LE((*e)->documentosLeidos() - l0, 25u);

        const std::uint64_t l1 = (*e)->documentosLeidos();
        Grabadora cerrada;
        Escucha c = (*e)->escuchar(kBeto, tras.endAt({tsDe(1000 + ultimo - 25)}).limit(100), cerrada.fn());
        ASSERT_TRUE(cerrada.esperar(1));
        EXPECT_EQ(cerrada.ultimo().documentos.size(), 25u);
        EXPECT_LE((*e)->documentosLeidos() - l1, 25u);

        const std::uint64_t l2 = (*e)->documentosLeidos();
        Grabadora abierta;
        Escucha a = (*e)->escuchar(kBeto, tras.limit(25), abierta.fn());
        ASSERT_TRUE(abierta.esperar(1));
        EXPECT_EQ(abierta.ultimo().documentos.size(), 25u);
        // What it shows and nothing more, read by path: not every post after its cursor (the
        // wall's first 60 among them), nor the whole wall when they are more than half of it.
        EXPECT_EQ((*e)->documentosLeidos() - l2, 25u);

        // A post of its window deleted: the next one comes in, the one post read.
        const std::string borrado = "q" + std::to_string(ultimo - 3), siguiente = "q" + std::to_string(ultimo - 26);
        const std::uint64_t l3 = (*e)->documentosLeidos();
        auto r = (*e)->confirmarAhora(kServidor, lote({db::Mutation::deleteDocument(P(kMuro + "/" + borrado))}));
        ASSERT_TRUE(r.ok()) << r.error().message();
        ASSERT_TRUE(abierta.esperar(2));
        const db::ChangeSet &cs = abierta.ultimo().cambios;
        ASSERT_EQ(cs.changes.size(), 2u);
        EXPECT_EQ(cs.changes[0].type, db::DocumentChange::Type::Removed);
        EXPECT_EQ(cs.changes[0].document.id(), borrado);
        EXPECT_EQ(cs.changes[1].type, db::DocumentChange::Type::Added);
        EXPECT_EQ(cs.changes[1].document.id(), siguiente);
        EXPECT_EQ(cs.changes[1].newIndex, 24);
        EXPECT_EQ((*e)->documentosLeidos() - l3, 1u);
    }
}

// A listen of the newest page in ascending order (limitToLast, as a conversation's live window)
// reads its page alone once the order is kept, not the 1,000 before it, and holds only it: a
// document of its window deleted brings in the one before it, read alone, and a newer one puts the
// oldest out, as a view holding every match tells it.
TEST_P(PaginasOrdenadas, LaPaginaMasNuevaLeeSoloLaSuya)
{
    constexpr int kPosts = 1000;
    ASSERT_NO_FATAL_FAILURE(sembrarPosts(kPosts));
    const db::Query nuevos = db::Query(P(kMuro)).orderBy(db::FieldPath::field("ts")).limitToLast(30);
    Grabadora primera;
    Escucha antes = (*e)->escuchar(kBeto, nuevos, primera.fn());   // reads the wall whole, keeps its order
    ASSERT_TRUE(primera.esperar(1));

    const std::uint64_t l0 = (*e)->documentosLeidos();
    Grabadora g;
    Escucha escucha = (*e)->escuchar(kBeto, nuevos, g.fn());
    ASSERT_TRUE(g.esperar(1));
    ASSERT_EQ(g.ultimo().documentos.size(), 30u);
    EXPECT_EQ(g.ultimo().documentos.front().id(), "q970");
    EXPECT_EQ(g.ultimo().documentos.back().id(), "q999");
    EXPECT_LE((*e)->documentosLeidos() - l0, 30u);

    const std::uint64_t l1 = (*e)->documentosLeidos();
    auto r = (*e)->confirmarAhora(kServidor, lote({db::Mutation::deleteDocument(P(kMuro + "/q980"))}));
    ASSERT_TRUE(r.ok()) << r.error().message();
    ASSERT_TRUE(g.esperar(2));
    {
        const db::ChangeSet &cs = g.ultimo().cambios;
        ASSERT_EQ(cs.changes.size(), 2u);
        EXPECT_EQ(cs.changes[0].type, db::DocumentChange::Type::Removed);
        EXPECT_EQ(cs.changes[0].document.id(), "q980");
        EXPECT_EQ(cs.changes[1].type, db::DocumentChange::Type::Added);
        EXPECT_EQ(cs.changes[1].document.id(), "q969");
        EXPECT_EQ(cs.changes[1].newIndex, 0);
    }
    EXPECT_LE((*e)->documentosLeidos() - l1, 1u);

    ASSERT_TRUE((*e)->confirmarAhora(kServidor, lote({fijar(kMuro + "/q1000", Value::map({{"autorUid", "jefa"},
                                                                                          {"contenido", "Otro"},
                                                                                          {"ts", tsDe(5000)}}))}))
                    .ok());
    ASSERT_TRUE(g.esperar(3));
    const db::ChangeSet &cs = g.ultimo().cambios;
    ASSERT_EQ(cs.changes.size(), 2u);
    EXPECT_EQ(cs.changes[0].type, db::DocumentChange::Type::Added);
    EXPECT_EQ(cs.changes[0].document.id(), "q1000");
    EXPECT_EQ(cs.changes[0].newIndex, 30);
    EXPECT_EQ(cs.changes[1].type, db::DocumentChange::Type::Removed);
    EXPECT_EQ(cs.changes[1].document.id(), "q969");
    EXPECT_EQ(cs.changes[1].oldIndex, 0);
    auto pagina = (*e)->consultarAhora(kBeto, nuevos);
    ASSERT_TRUE(pagina.ok());
    ASSERT_EQ(pagina->size(), 30u);
    EXPECT_EQ(pagina->front().id(), "q970");
    EXPECT_EQ(pagina->back().id(), "q1000");
}

} // namespace

DEPOSITOS_DE_PRUEBA(PaginasOrdenadas);
