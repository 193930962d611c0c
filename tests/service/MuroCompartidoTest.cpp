// Members who read the wall alike share one live result, through a real service on both stores,
// and each still gets exactly what the rules let him read: a post addressed to chosen people
// reaches them alone (and its author), before and after the shared result is split by it, a
// member who joins later joins the result that holds what he may read, a post whose audience
// changes enters or leaves each reader's result as his rules say, each one's saved mark stays
// his, and a member given "Dar de baja" or taken out of the company stops receiving at once.
// Before, every member's listen of the wall was a result of its own: a commit was applied to
// a thousand copies of it when a thousand members had the wall open.
#include "Ayudas.h"

#include "service/reglas/Reglas.h"

#include "platform/db/FieldPath.h"
#include "platform/db/FieldValue.h"

#include <algorithm>
#include <map>

using namespace service;
using namespace pruebas;
using db::Value;

namespace {

const std::vector<std::string> kMiembros = {"jefa", "ana", "beto", "cris", "dani", "eva"};

Value post(const std::string &autor, int segundo, std::vector<std::string> para = {})
{
    db::MapEntries m{{"autorUid", Value(autor)},
                     {"contenido", Value("Publicación de " + autor)},
                     {"ts", Value(db::Timestamp::fromMillis(1'766'000'000'000 + 1000 * segundo))},
                     {"likes", Value::emptyMap()},
                     {"guardados", Value::emptyMap()}};
    if (!para.empty()) {
        db::Array uids;
        for (const std::string &u : para)
            uids.push_back(Value(u));
        m.emplace_back("audiencia", Value::map({{"tipo", Value("personas")}, {"uids", Value(std::move(uids))}}));
    }
    return Value(std::move(m));
}

// Company e1, Jefa its administrator: post pub for everyone, dir for Ana alone.
class MuroCompartido : public ConDeposito {
protected:
    void SetUp() override
    {
        ConDeposito::SetUp();
        if (IsSkipped())
            return;
        e = std::make_unique<Entorno>(GetParam());
        std::vector<db::Mutation> alta;
        for (const std::string &uid : kMiembros)
            alta.push_back(fijar("empresas/e1/usuarios/" + uid,
                                 Value::map({{"nombre", Value(uid)}, {"rol", Value(uid == "jefa" ? "admin" : "member")}})));
        alta.push_back(fijar("empresas/e1/muro/pub", post("jefa", 1)));
        alta.push_back(fijar("empresas/e1/muro/dir", post("jefa", 2, {"ana"})));
        ASSERT_TRUE((*e)->confirmarAhora(kServidor, lote(std::move(alta))).ok());
    }

    struct Lector {
        Identidad quien;
        Grabadora g;
        Escucha escucha;
        bool vivo = true;   // its listen should still run
    };

    // The wall as the app listens to it: its newest posts.
    static db::Query muro()
    {
        return db::Query(P("empresas/e1/muro")).orderBy(db::FieldPath::field("ts"), db::Direction::Descending).limit(25);
    }

    Lector &abrir(const std::string &uid)
    {
        auto l = std::make_unique<Lector>();
        l->quien = Identidad::usuario(uid);
        l->escucha = (*e)->escuchar(l->quien, muro(), l->g.fn(), std::int64_t(lectores.size()));
        EXPECT_TRUE(l->g.esperar(1)) << uid;
        lectores.push_back(std::move(l));
        return *lectores.back();
    }

    void confirmar(const Identidad &quien, db::Mutation m)
    {
        auto r = (*e)->confirmarAhora(quien, lote({std::move(m)}));
        ASSERT_TRUE(r.ok()) << r.error().message();
        vaciar(**e);
    }
    void reaccionar(const std::string &uid, const std::string &id)
    {
        confirmar(Identidad::usuario(uid),
                  *db::Mutation::update(P("empresas/e1/muro/" + id), {{db::FieldPath{"likes", uid}, Value("👍")}}));
    }

    // What each listen's events leave, applied in turn as the app applies them, is what that
    // member reads of the wall now: nothing he may not read, nothing missing. A listen that
    // should have ended ended with PermissionDenied and got nothing after.
    void comprobar(const std::string &paso)
    {
        for (const auto &l : lectores) {
            std::vector<db::Document> tiene;
            bool terminada = false;
            for (const EventoEscucha &ev : l->g.eventos()) {
                EXPECT_FALSE(terminada) << paso << ": " << l->quien.uid << " recibió algo tras terminar";
                if (ev.tipo == EventoEscucha::Tipo::Inicial)
                    tiene = ev.documentos;
                else if (ev.tipo == EventoEscucha::Tipo::Cambios)
                    tiene = ev.cambios.applyTo(std::move(tiene));
                else {
                    terminada = true;
                    EXPECT_EQ(ev.error.code(), db::Code::PermissionDenied) << paso << ": " << l->quien.uid;
                }
            }
            EXPECT_EQ(terminada, !l->vivo) << paso << ": " << l->quien.uid;
            if (!l->vivo)
                continue;
            const db::Result<std::vector<db::Document>> ahora = (*e)->consultarAhora(l->quien, muro());
            ASSERT_TRUE(ahora.ok()) << paso << ": " << l->quien.uid;
            EXPECT_EQ(rutas(tiene), rutas(*ahora)) << paso << ": " << l->quien.uid;
            EXPECT_EQ(tiene, *ahora) << paso << ": " << l->quien.uid;
        }
    }

    // Whether the listens of `a` and `b` got the last commit as one event of one result.
    static bool juntos(Lector &a, Lector &b)
    {
        const EventoEscucha x = a.g.ultimo();
        const EventoEscucha y = b.g.ultimo();
        return x.tipo == EventoEscucha::Tipo::Cambios && y.tipo == EventoEscucha::Tipo::Cambios && x.version == y.version &&
               x.textoCompartido && x.textoCompartido == y.textoCompartido;
    }

    std::unique_ptr<Entorno> e;
    std::vector<std::unique_ptr<Lector>> lectores;
};
DEPOSITOS_DE_PRUEBA(MuroCompartido);

} // namespace

TEST_P(MuroCompartido, QuienesLeenLoMismoCompartenYCadaUnoRecibeLoSuyo)
{
    Lector &ana = abrir("ana");
    Lector &beto = abrir("beto");
    Lector &cris = abrir("cris");
    Lector &dani = abrir("dani");
    EXPECT_EQ(rutas(ana.g.ultimo().documentos), (std::vector<std::string>{"empresas/e1/muro/dir", "empresas/e1/muro/pub"}));
    for (Lector *l : {&beto, &cris, &dani})
        EXPECT_EQ(rutas(l->g.ultimo().documentos), std::vector<std::string>{"empresas/e1/muro/pub"}) << l->quien.uid;
    comprobar("al abrir");

    // A reaction to the post for everyone: Beto, Cris and Dani read the wall alike and share one
    // result; Ana reads one more post, so hers is another.
    reaccionar("beto", "pub");
    ASSERT_TRUE(ana.g.esperar(2) && beto.g.esperar(2) && cris.g.esperar(2) && dani.g.esperar(2));
    EXPECT_TRUE(juntos(beto, cris));
    EXPECT_TRUE(juntos(beto, dani));
    EXPECT_FALSE(juntos(ana, beto));
    comprobar("una reacción");

    // A post for Beto alone reaches him and nobody else of the shared result (nor Ana); from then
    // on Beto reads the wall apart from Cris and Dani, who still share theirs.
    confirmar(kServidor, fijar("empresas/e1/muro/beto1", post("jefa", 3, {"beto"})));
    ASSERT_TRUE(beto.g.esperar(3));
    EXPECT_EQ(ana.g.cuantos(), 2u);
    EXPECT_EQ(cris.g.cuantos(), 2u);
    EXPECT_EQ(dani.g.cuantos(), 2u);
    comprobar("una publicación para Beto");
    reaccionar("cris", "pub");
    ASSERT_TRUE(beto.g.esperar(4) && cris.g.esperar(3) && dani.g.esperar(3));
    EXPECT_TRUE(juntos(cris, dani));
    EXPECT_FALSE(juntos(beto, cris));
    comprobar("tras apartarse Beto");

    // Eva opens the wall now: she joins the result that holds what she may read.
    Lector &eva = abrir("eva");
    EXPECT_EQ(rutas(eva.g.ultimo().documentos), std::vector<std::string>{"empresas/e1/muro/pub"});
    reaccionar("dani", "pub");
    ASSERT_TRUE(eva.g.esperar(2) && dani.g.esperar(4));
    EXPECT_TRUE(juntos(eva, cris));
    EXPECT_TRUE(juntos(eva, dani));
    comprobar("Eva se une");

    // Audiences change: Ana's post is opened to everyone; Beto's is given to Cris instead.
    confirmar(kServidor, fijar("empresas/e1/muro/dir", post("jefa", 2)));
    confirmar(kServidor, fijar("empresas/e1/muro/beto1", post("jefa", 3, {"cris"})));
    comprobar("cambian las audiencias");

    // Each one's saved mark is his own, in a shared result too.
    confirmar(Identidad::usuario("dani"),
              *db::Mutation::update(P("empresas/e1/muro/pub"), {{db::FieldPath{"guardados", "dani"}, Value(true)}}));
    comprobar("Dani guarda una publicación");
}

// A member of a shared result given "Dar de baja", and one taken out of the company, stop
// receiving at the commit that does it: their listens end with PermissionDenied, and the posts
// that follow reach only those still in it.
TEST_P(MuroCompartido, QuienDejaDeSerMiembroDejaDeRecibirAlMomento)
{
    struct Caso {
        const char *que;
        std::string uid;
        Identidad quien;
        db::Mutation baja;
    } casos[] = {
        {"dado de baja", "dani", Identidad::usuario("jefa"),
         *db::Mutation::update(P("empresas/e1/usuarios/dani"), {{db::FieldPath{"activo"}, Value(false)}})},
        {"fuera de la empresa", "eva", kServidor, db::Mutation::deleteDocument(P("empresas/e1/usuarios/eva"))},
    };
    for (const char *uid : {"beto", "cris", "dani", "eva"})
        abrir(uid);
    reaccionar("beto", "pub");
    comprobar("antes de las bajas");
    int segundo = 10;
    for (Caso &c : casos) {
        Lector &l = **std::find_if(lectores.begin(), lectores.end(), [&](const auto &x) { return x->quien.uid == c.uid; });
        const std::size_t antes = l.g.cuantos();
        confirmar(c.quien, c.baja);
        ASSERT_TRUE(l.g.esperar(antes + 1)) << c.que;
        EXPECT_EQ(l.g.ultimo().tipo, EventoEscucha::Tipo::Error) << c.que;
        l.vivo = false;
        // A post for everyone and a reaction after it: the others get them, he does not.
        confirmar(kServidor, fijar("empresas/e1/muro/p" + std::to_string(segundo), post("jefa", segundo)));
        reaccionar("beto", "p" + std::to_string(segundo));
        ++segundo;
        EXPECT_EQ(l.g.cuantos(), antes + 1) << c.que;
        comprobar(c.que);
    }
    Lector &beto = *lectores[0];
    Lector &cris = *lectores[1];
    EXPECT_TRUE(juntos(beto, cris));
}

// A batch that takes a member out and writes a post for everyone: his listens end before the
// batch is routed, so nothing of it reaches him (neither his wall's result, shared with the
// others, nor his listen of one post that the batch also changes); the others get it all.
TEST_P(MuroCompartido, NadaDelLoteQueLoSacaLlegaAlMiembroSacado)
{
    struct Caso {
        const char *que;
        std::string uid;
        db::Mutation baja;
    } casos[] = {
        {"dado de baja", "dani", *db::Mutation::update(P("empresas/e1/usuarios/dani"), {{db::FieldPath{"activo"}, Value(false)}})},
        {"fuera de la empresa", "eva", db::Mutation::deleteDocument(P("empresas/e1/usuarios/eva"))},
    };
    for (const char *uid : {"beto", "cris", "dani", "eva"})
        abrir(uid);
    reaccionar("beto", "pub");
    int segundo = 30;
    for (Caso &c : casos) {
        Lector &l = **std::find_if(lectores.begin(), lectores.end(), [&](const auto &x) { return x->quien.uid == c.uid; });
        Grabadora delPost;
        Escucha post1 = (*e)->escuchar(l.quien, P("empresas/e1/muro/pub"), delPost.fn(), 99);
        ASSERT_TRUE(delPost.esperar(1)) << c.que;
        const std::size_t antes = l.g.cuantos();
        const std::string nuevo = "empresas/e1/muro/p" + std::to_string(segundo);
        auto r = (*e)->confirmarAhora(
            kServidor, lote({c.baja, fijar(nuevo, post("jefa", segundo)),
                             *db::Mutation::update(P("empresas/e1/muro/pub"), {{db::FieldPath{"likes", "jefa"}, Value("🎉")}})}));
        ASSERT_TRUE(r.ok()) << r.error().message();
        vaciar(**e);
        ++segundo;
        l.vivo = false;
        for (Grabadora *g : {&l.g, &delPost}) {
            ASSERT_TRUE(g->esperar(g == &l.g ? antes + 1 : 2)) << c.que;
            EXPECT_EQ(g->ultimo().tipo, EventoEscucha::Tipo::Error) << c.que;
            EXPECT_EQ(g->ultimo().error.code(), db::Code::PermissionDenied) << c.que;
        }
        EXPECT_EQ(l.g.cuantos(), antes + 1) << c.que << ": recibió el lote antes de terminar";
        EXPECT_EQ(delPost.cuantos(), 2u) << c.que << ": recibió el cambio del post antes de terminar";
        comprobar(c.que);
        const auto &ultimoDeBeto = lectores[0]->g.ultimo();
        ASSERT_EQ(ultimoDeBeto.tipo, EventoEscucha::Tipo::Cambios) << c.que;
        EXPECT_EQ(ultimoDeBeto.cambios.changes.size(), 2u) << c.que;
    }
}

// A reader of a shared result taken out of another company is judged again (his uid lost a
// membership) and keeps this company's wall, in the same result as the others, getting what
// they get and nothing of the company he left.
TEST_P(MuroCompartido, QuienSaleDeOtraEmpresaSigueEnElMuroCompartido)
{
    ASSERT_TRUE((*e)->confirmarAhora(kServidor, lote({fijar("empresas/e2/usuarios/cris", Value::map({{"nombre", "Cris"}})),
                                                       fijar("empresas/e2/muro/otra", post("cris", 5))}))
                    .ok());
    Lector &beto = abrir("beto");
    Lector &cris = abrir("cris");
    reaccionar("beto", "pub");
    ASSERT_TRUE(juntos(beto, cris));
    confirmar(kServidor, db::Mutation::deleteDocument(P("empresas/e2/usuarios/cris")));
    confirmar(kServidor, fijar("empresas/e1/muro/p20", post("jefa", 20)));
    ASSERT_TRUE(beto.g.esperar(3) && cris.g.esperar(3));
    EXPECT_TRUE(juntos(beto, cris));
    comprobar("Cris sale de e2");
}

// A post addressed to a few people, written where most of the wall shares one result: each
// reader ends with exactly the posts he may read, as a fresh query of his gives them. Its author
// and those it names get it; a member it does not name, an administrator too, gets nothing of
// it (nor of the reactions to it) and keeps sharing the others' result; one it names who was
// given "Dar de baja" before, or is taken out of the company by the very batch that writes it,
// gets nothing of it either. Then its audience changes and it moves from one reader to another.
TEST_P(MuroCompartido, UnaDirigidaLlegaSoloASuAutorYASusNombrados)
{
    using Rutas = std::vector<std::string>;
    const std::string pub = "empresas/e1/muro/pub";
    const std::string dir = "empresas/e1/muro/dir";   // Jefa's, for Ana (SetUp)
    const std::string para = "empresas/e1/muro/para";
    struct Caso {
        const char *que;
        std::string uid;
        bool vivo;           // his listen still runs after the batch
        Rutas trasLote;      // what he reads once the batch wrote `para` for Ana, Dani and Eva
        Rutas trasCambio;    // and once it is given to Cris instead
    } casos[] = {
        {"su autor", "beto", true, {para, pub}, {para, pub}},
        {"nombrado", "ana", true, {para, dir, pub}, {dir, pub}},
        {"no nombrado", "cris", true, {pub}, {para, pub}},
        {"otro no nombrado", "fede", true, {pub}, {pub}},
        {"administradora no nombrada", "jefa", true, {dir, pub}, {dir, pub}},
        {"nombrado y dado de baja antes", "dani", false, {}, {}},
        {"nombrada y sacada en el mismo lote", "eva", false, {}, {}},
    };
    confirmar(kServidor, fijar("empresas/e1/usuarios/fede", Value::map({{"nombre", "fede"}, {"rol", "member"}})));
    std::map<std::string, Lector *> por;
    for (const Caso &c : casos)
        por[c.uid] = &abrir(c.uid);
    reaccionar("beto", "pub");
    ASSERT_TRUE(juntos(*por["beto"], *por["cris"]));
    ASSERT_TRUE(juntos(*por["cris"], *por["fede"]));
    comprobar("al abrir");

    // What each listen's events leave now, as the app applies them.
    const auto tiene = [](Lector &l) {
        std::vector<db::Document> docs;
        for (const EventoEscucha &ev : l.g.eventos()) {
            if (ev.tipo == EventoEscucha::Tipo::Inicial)
                docs = ev.documentos;
            else if (ev.tipo == EventoEscucha::Tipo::Cambios)
                docs = ev.cambios.applyTo(std::move(docs));
        }
        Rutas r = rutas(docs);
        std::sort(r.begin(), r.end());
        return r;
    };
    const auto mirar = [&](const char *paso, Rutas Caso::*esperado) {
        comprobar(paso);
        for (Caso &c : casos) {
            Lector &l = *por[c.uid];
            EXPECT_EQ(l.g.ultimo().tipo == EventoEscucha::Tipo::Error, !c.vivo) << paso << ": " << c.que;
            if (!c.vivo) {
                for (const EventoEscucha &ev : l.g.eventos())
                    for (const db::DocumentChange &ch : ev.cambios.changes)
                        EXPECT_NE(ch.document.path().toString(), para) << paso << ": " << c.que;
                continue;
            }
            Rutas quiere = c.*esperado;
            std::sort(quiere.begin(), quiere.end());
            EXPECT_EQ(tiene(l), quiere) << paso << ": " << c.que;
        }
    };

    confirmar(Identidad::usuario("jefa"),
              *db::Mutation::update(P("empresas/e1/usuarios/dani"), {{db::FieldPath{"activo"}, Value(false)}}));
    por["dani"]->vivo = false;
    auto r = (*e)->confirmarAhora(kServidor, lote({db::Mutation::deleteDocument(P("empresas/e1/usuarios/eva")),
                                                    fijar(para, post("beto", 40, {"ana", "dani", "eva"}))}));
    ASSERT_TRUE(r.ok()) << r.error().message();
    vaciar(**e);
    por["eva"]->vivo = false;
    mirar("el lote", &Caso::trasLote);

    // Ana reacts to it: her result and Beto's change; the others get nothing, and those who
    // shared a result before still share it.
    std::map<std::string, std::size_t> antes;
    for (const Caso &c : casos)
        antes[c.uid] = por[c.uid]->g.cuantos();
    reaccionar("ana", "para");
    ASSERT_TRUE(por["ana"]->g.esperar(antes["ana"] + 1) && por["beto"]->g.esperar(antes["beto"] + 1));
    for (const char *uid : {"cris", "fede", "jefa", "dani", "eva"})
        EXPECT_EQ(por[uid]->g.cuantos(), antes[uid]) << uid;
    reaccionar("fede", "pub");
    ASSERT_TRUE(por["cris"]->g.esperar(antes["cris"] + 1) && por["fede"]->g.esperar(antes["fede"] + 1));
    EXPECT_TRUE(juntos(*por["cris"], *por["fede"]));
    mirar("una reacción", &Caso::trasLote);

    confirmar(kServidor, fijar(para, post("beto", 40, {"cris"})));
    mirar("otra audiencia", &Caso::trasCambio);
}

// Routing judges only the readers a post names as its readers (Reglas::soloPara): so the rule
// must refuse it to everyone else, whatever the post's shape (hostile ones too) and whoever the
// reader is. Each post is tried with every reader: one the rule lets read it is always named,
// and the post for everyone names no bound at all.
TEST(MuroLectoresDelPost, QuienNoEstaNombradoNoLoLee)
{
    const std::map<std::string, Value> fichas = {
        {"empresas/e1/usuarios/ana", Value::map({{"rol", "member"}})},
        {"empresas/e1/usuarios/beto", Value::map({{"rol", "member"}})},
        {"empresas/e1/usuarios/cris", Value::map({{"rol", "member"}})},
        {"empresas/e1/usuarios/jefa", Value::map({{"rol", "admin"}})},
        {"empresas/e1/usuarios/baja", Value::map({{"rol", "admin"}, {"activo", false}})},
    };
    const auto audiencia = [](Value tipo, Value uids) {
        return Value::map({{"tipo", std::move(tipo)}, {"uids", std::move(uids)}});
    };
    const auto conAudiencia = [](Value autor, Value aud) {
        return Value::map({{"autorUid", std::move(autor)}, {"contenido", "Hola"}, {"audiencia", std::move(aud)}});
    };
    struct Caso {
        const char *que;
        Value post;
        bool acotado;                      // whether it names a bound of readers
        std::vector<std::string> nombra;   // who must be in it (those the rule lets read it)
    } casos[] = {
        {"para todos", Value::map({{"autorUid", "beto"}, {"contenido", "Hola"}}), false, {}},
        {"para la empresa", conAudiencia(Value("beto"), Value::map({{"tipo", "empresa"}})), false, {}},
        {"tipo con mayúscula", conAudiencia(Value("beto"), audiencia(Value("Personas"), Value::array({"ana"}))), false, {}},
        {"para Ana", conAudiencia(Value("beto"), audiencia(Value("personas"), Value::array({"ana"}))), true, {"beto", "ana"}},
        {"para Ana y una baja", conAudiencia(Value("beto"), audiencia(Value("personas"), Value::array({"ana", "baja"}))),
         true, {"beto", "ana"}},
        {"sin lista", conAudiencia(Value("beto"), Value::map({{"tipo", "personas"}})), true, {"beto"}},
        {"lista que es un texto", conAudiencia(Value("beto"), audiencia(Value("personas"), Value("ana cris"))), true,
         {"beto"}},
        {"lista con números", conAudiencia(Value("beto"), audiencia(Value("personas"), Value::array({Value(7), "cris"}))),
         true, {"beto", "cris"}},
        {"autor que es un número", conAudiencia(Value(5), audiencia(Value("personas"), Value::array({"ana"}))), true,
         {"ana"}},
        {"sin autor", Value::map({{"audiencia", audiencia(Value("personas"), Value::array({"cris"}))}}), true, {"cris"}},
    };
    const db::Path ruta = P("empresas/e1/muro/p1");
    for (const Caso &c : casos) {
        const auto leer = [&](const db::Path &p) -> const Value * {
            if (p == ruta)
                return &c.post;
            auto it = fichas.find(p.toString());
            return it == fichas.end() ? nullptr : &it->second;
        };
        const std::optional<std::vector<std::string>> solo = Reglas::soloPara(ruta, c.post);
        ASSERT_EQ(solo.has_value(), c.acotado) << c.que;
        if (!solo)
            continue;
        for (const char *uid : {"ana", "beto", "cris", "jefa", "baja", "nadie", ""}) {
            const bool nombrado = std::find(solo->begin(), solo->end(), uid) != solo->end();
            const bool lee = Reglas::permiteDocumento(Identidad::usuario(uid), ruta, Operacion::Leer, leer);
            const bool debe = std::find(c.nombra.begin(), c.nombra.end(), uid) != c.nombra.end();
            EXPECT_EQ(lee, debe) << c.que << ": " << uid;
            EXPECT_TRUE(nombrado || !lee) << c.que << ": " << uid << " lo lee sin estar nombrado";
            // Only those the post names: the others are left unjudged.
            if (std::string_view(uid) == "cris" || std::string_view(uid) == "jefa" || std::string_view(uid) == "nadie") {
                EXPECT_EQ(nombrado, debe) << c.que << ": " << uid;
            }
        }
    }
}
