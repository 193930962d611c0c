// Wiki articles through a real service on both stores: their versions only grow by one entry of
// whoever saves, holding the article as it was; their author's name is the service's.
#include "Ayudas.h"

#include "platform/db/FieldPath.h"

using namespace service;
using namespace pruebas;
using db::Value;

namespace {

// Jefa administers; Ana wrote w1; Beto may write the wiki.

const std::string kW1 = "empresas/e1/wiki/w1";
// Absent whenever reponer has run, since it deletes this article in the same batch that restores
// w1. A test can therefore create it and find nothing left there by an earlier case.
const std::string kW2 = "empresas/e1/wiki/w2";
// Shared by the article's actualizado and the ts of every version built here, so a version taken
// from the stored article must carry this same instant.
const Value kAntes(db::Timestamp::fromMillis(1'790'000'000'000));

// The tipo is "guia" and the default porNombre is "Alguien", while the stored article's tipo is
// "aviso" and the directory says "Beto". The difference shows whether a stored version was copied
// from the caller's entry or built from the article.
Value version(const std::string &contenido, const char *porUid, const char *porNombre = "Alguien")
{
    return Value::map({{"titulo", "Horarios"},
                       {"contenido", contenido},
                       {"tipo", "guia"},
                       {"porNombre", porNombre},
                       {"porUid", porUid},
                       {"ts", kAntes}});
}

// `n` stored versions, "v0" the oldest.
db::Array versiones(int n)
{
    db::Array r;
    for (int i = 0; i < n; ++i)
        r.push_back(version("v" + std::to_string(i), "ana", "Ana"));
    return r;
}

// A save as the app writes it: the new body and the stored versions followed by one of the caller.
db::Mutation guardar(db::Array previas, const char *porUid, std::size_t maximo = 20)
{
    // This entry repeats the body reponer stores, "Abrimos a las 7", and the merge below changes
    // the body to "Abrimos a las 8". It goes last because the newest version is at the end.
    previas.push_back(version("Abrimos a las 7", porUid));
    // Drops from the front, the oldest first. With 20 previous versions there are 21 entries, so
    // one goes and v1 to v19 plus the new one remain; with a maximum of 3, 18 go and v18, v19 and
    // the new one remain. The size check comes first because the subtraction is unsigned and would
    // wrap for a shorter array.
    if (previas.size() > maximo)
        previas.erase(previas.begin(), previas.begin() + std::ptrdiff_t(previas.size() - maximo));
    return db::Mutation::merge(P(kW1), Value::map({{"contenido", "Abrimos a las 8"}, {"versiones", Value(std::move(previas))}}));
}

class WikiEnServicio : public ConDeposito {
protected:
    void SetUp() override
    {
        // The base may skip the test, but a skip there only ends the base's SetUp. Without the
        // check that follows, this one would go on to build the environment anyway.
        ConDeposito::SetUp();
        if (IsSkipped())
            return;
        e = std::make_unique<Entorno>(GetParam());
        // The directory the tests rely on: names are looked up here by uid, and only jefa has the
        // admin role. It is written as the server, before any member acts.
        auto r = (*e)->confirmarAhora(
            kServidor, lote({fijar("empresas/e1/usuarios/jefa", Value::map({{"nombre", "Jefa"}, {"rol", "admin"}})),
                             fijar("empresas/e1/usuarios/ana", Value::map({{"nombre", "Ana"}})),
                             fijar("empresas/e1/usuarios/beto", Value::map({{"nombre", "Beto"}}))}));
        ASSERT_TRUE(r.ok()) << r.error().message();
    }

    // Ana's article with `n` versions, as the server leaves it.
    void reponer(int n)
    {
        // Puts w1 back to a known state with n versions; n = 0 stores an empty array. It must run
        // before each case, as an accepted write changes the article. It returns void because
        // ASSERT_TRUE needs that.
        auto r = (*e)->confirmarAhora(
            kServidor, lote({fijar(kW1, Value::map({{"titulo", "Horarios"},
                                                    {"contenido", "Abrimos a las 7"},
                                                    {"tipo", "aviso"},
                                                    {"autor", "Ana"},
                                                    {"autorUid", "ana"},
                                                    {"actualizado", kAntes},
                                                    {"versiones", Value(versiones(n))}})),
                             db::Mutation::deleteDocument(P(kW2))}));
        ASSERT_TRUE(r.ok()) << r.error().message();
    }

    // Folds the outcome into one number, 0 for an accepted write and the error's code otherwise,
    // so a table row can state it as kSi or kNo.
    int escribir(const Identidad &quien, db::Mutation m)
    {
        auto r = (*e)->confirmarAhora(quien, lote({std::move(m)}));
        return r.ok() ? 0 : int(r.error().code());
    }

    // Reads as the server, so what a test sees does not depend on a member's permission. A failed
    // read and an absent document both give nullopt.
    std::optional<Value> leer(const std::string &ruta)
    {
        auto d = (*e)->leerAhora(kServidor, P(ruta));
        return d.ok() && *d ? std::optional<Value>((*d)->fields()) : std::nullopt;
    }

    std::unique_ptr<Entorno> e;
};
DEPOSITOS_DE_PRUEBA(WikiEnServicio);

// The contents of a stored article's versions with whom each names, oldest first ("(no existe)"
// for no article).
std::string contenidos(const std::optional<Value> &a)
{
    if (!a)
        return "(no existe)";
    const Value *v = a->get(std::string_view("versiones"));
    // A missing field, or one that isn't an array, gives "(ninguna)", while an empty array gives
    // an empty string, so the two states stay distinguishable in a failure message.
    if (!v || !v->isArray())
        return "(ninguna)";
    std::string r;
    for (const Value &x : v->arrayValue()) {
        const Value *c = x.get(std::string_view("contenido"));
        const Value *por = x.get(std::string_view("porUid"));
        // Two versions of Ana's come out as "v0(ana) v1(ana)". A content or uid that is missing or
        // isn't a string prints as "?" instead of being dereferenced.
        r += (r.empty() ? "" : " ") + (c && c->isString() ? c->stringValue() : std::string("?")) + "(" +
             (por && por->isString() ? por->stringValue() : std::string("?")) + ")";
    }
    return r;
}

} // namespace

TEST_P(WikiEnServicio, LasVersionesSoloCrecenConUnaDeQuienGuarda)
{
    // What separates the rows that write versions: the refused ones end in no entry, or in one
    // that doesn't name the caller; the accepted ones end in an entry with the caller's uid.
    // Acceptance doesn't mean the sent array is stored: the expected contents come from the stored
    // versions and the article before the write.
    const struct {
        const char *nombre;
        int guardadas;   // versions of w1 before the write
        Identidad quien;
        // A function, not a mutation, because the rows are const and escribir moves its mutation
        // away; each call builds a fresh one.
        std::function<db::Mutation()> escritura;
        int codigo;
        const char *quedan;   // the contents of the article's versions afterwards
        // Last and with a default, so only the row that writes w2 has to name it. The reference
        // binds to a constant of this file, which outlives the table.
        const std::string &ruta = kW1;
    } casos[] = {
        {"vaciarlas", 2, kBeto, [] { return db::Mutation::merge(P(kW1), Value::map({{"versiones", Value::array({})}})); },
         kNo, "v0(ana) v1(ana)"},
        {"quitarlas", 2, kBeto,
         [] { return *db::Mutation::update(P(kW1), db::FieldInputs{{db::FieldPath::field("versiones"), db::FieldValue::deleteField()}}); },
         kNo, "v0(ana) v1(ana)"},
        {"reemplazarlas por otras ajenas", 2, kBeto,
         [] { return db::Mutation::merge(P(kW1), Value::map({{"versiones", Value::array({version("x", "ana"), version("y", "ana")})}})); },
         kNo, "v0(ana) v1(ana)"},
        {"una a nombre de otra", 2, kBeto, [] { return guardar(versiones(2), "ana"); }, kNo, "v0(ana) v1(ana)"},
        {"una sin nombre", 2, kBeto,
         [] {
             // The two old versions are intact; the added third has no porUid, so it names nobody
             // and the write is refused.
             db::Array v = versiones(2);
             v.push_back(Value::map({{"contenido", "x"}}));
             return db::Mutation::merge(P(kW1), Value::map({{"versiones", Value(std::move(v))}}));
         },
         kNo, "v0(ana) v1(ana)"},
        {"crear un artículo con versiones", 0, kBeto,
         [] {
             // The article is by its writer, but it arrives with a version by Ana. The refusal
             // must leave no document at all, hence "(no existe)".
             return fijar(kW2, Value::map({{"titulo", "T"}, {"autorUid", "beto"}, {"versiones", Value::array({version("x", "ana")})}}));
         },
         kNo, "(no existe)", kW2},
        // The app's own saves: the replaced article kept, its old versions as they were.
        {"la app guarda", 2, kBeto, [] { return guardar(versiones(2), "beto"); }, kSi, "v0(ana) v1(ana) Abrimos a las 7(beto)"},
        {"su autora guarda la primera", 0, kAna, [] { return guardar({}, "ana"); }, kSi, "Abrimos a las 7(ana)"},
        {"la app guarda la vigésima primera", 20, kBeto, [] { return guardar(versiones(20), "beto"); }, kSi,
         "v1(ana) v2(ana) v3(ana) v4(ana) v5(ana) v6(ana) v7(ana) v8(ana) v9(ana) v10(ana) v11(ana) v12(ana) v13(ana) v14(ana) v15(ana) v16(ana) v17(ana) v18(ana) v19(ana) Abrimos a las 7(beto)"},
        {"sin cambiar el texto no hay versión", 2, kBeto,
         [] { return db::Mutation::merge(P(kW1), Value::map({{"visibilidadModo", "todos"}})); }, kSi, "v0(ana) v1(ana)"},
        // Whatever it writes of the old ones, and of the new one, the truth is kept: the stored
        // versions, then the article as it was, by whoever saves.
        {"reescribir las viejas al guardar", 2, kBeto,
         [] {
             // Both old entries are forged, yet guardar appends one by beto and the write is
             // accepted. The stored v0 and v1 survive with Ana as their author.
             db::Array v{version("falsa", "beto"), version("otra", "beto")};
             return guardar(std::move(v), "beto");
         },
         kSi, "v0(ana) v1(ana) Abrimos a las 7(beto)"},
        {"reemplazarlas", 2, kBeto,
         [] { return db::Mutation::merge(P(kW1), Value::map({{"versiones", Value::array({version("x", "beto"), version("y", "beto")})}})); },
         kSi, "v0(ana) v1(ana) Abrimos a las 7(beto)"},
        {"ponerse en la última que no es suya", 2, kBeto,
         [] {
             // Sends as many entries as are stored, with the same contents, but the last now names
             // beto. The stored v1 remains Ana's, and a version by beto is added after it although
             // the body doesn't change.
             db::Array v = versiones(1);
             v.push_back(version("v1", "beto"));
             return db::Mutation::merge(P(kW1), Value::map({{"versiones", Value(std::move(v))}}));
         },
         kSi, "v0(ana) v1(ana) Abrimos a las 7(beto)"},
        {"dos de una vez", 2, kBeto,
         [] {
             // Four entries are sent for two stored, and three remain: one save adds one version,
             // however many the caller appends.
             db::Array v = versiones(2);
             v.push_back(version("x", "beto"));
             v.push_back(version("y", "beto"));
             return db::Mutation::merge(P(kW1), Value::map({{"versiones", Value(std::move(v))}}));
         },
         kSi, "v0(ana) v1(ana) Abrimos a las 7(beto)"},
        {"tirar más de la más vieja", 20, kBeto, [] { return guardar(versiones(20), "beto", 3); }, kSi,
         "v1(ana) v2(ana) v3(ana) v4(ana) v5(ana) v6(ana) v7(ana) v8(ana) v9(ana) v10(ana) v11(ana) v12(ana) v13(ana) v14(ana) v15(ana) v16(ana) v17(ana) v18(ana) v19(ana) Abrimos a las 7(beto)"},
        {"guardar desde una copia pasada", 3, kBeto, [] { return guardar(versiones(2), "beto"); }, kSi,
         "v0(ana) v1(ana) v2(ana) Abrimos a las 7(beto)"},
        {"una versión que no era", 2, kBeto,
         [] {
             // The last entry names the caller but its text was never the article's. The version
             // kept holds "Abrimos a las 7", the body stored before this write.
             db::Array v = versiones(2);
             v.push_back(version("Aquí decía que no se trabaja", "beto"));
             return db::Mutation::merge(P(kW1), Value::map({{"contenido", "Abrimos a las 8"}, {"versiones", Value(std::move(v))}}));
         },
         kSi, "v0(ana) v1(ana) Abrimos a las 7(beto)"},
    };
    // EXPECT rather than ASSERT, so one failing row doesn't hide the rest, and the row's name is
    // printed with the failure.
    for (const auto &c : casos) {
        reponer(c.guardadas);
        EXPECT_EQ(escribir(c.quien, c.escritura()), c.codigo) << c.nombre;
        // Checked after refusals too: a refused write must leave the stored versions untouched,
        // not merely return an error.
        EXPECT_EQ(contenidos(leer(c.ruta)), c.quedan) << c.nombre;
    }

    // The new version names who saved and holds the article before the save, with its date.
    reponer(1);
    ASSERT_EQ(escribir(kBeto, guardar(versiones(1), "beto")), kSi);
    // Kept in a named variable because nueva below refers into it; the check that it holds a value
    // must come before the dereference.
    const std::optional<Value> a = leer(kW1);
    ASSERT_TRUE(a);
    const Value &nueva = a->get(std::string_view("versiones"))->arrayValue().back();
    // guardar sent "Alguien" here, so "Beto" can only come from the directory. Likewise "aviso"
    // below is the stored article's tipo, not the "guia" that was sent.
    EXPECT_EQ(nueva.get(std::string_view("porNombre"))->stringValue(), "Beto");
    EXPECT_EQ(nueva.get(std::string_view("porUid"))->stringValue(), "beto");
    EXPECT_EQ(nueva.get(std::string_view("tipo"))->stringValue(), "aviso");
    EXPECT_EQ(*nueva.get(std::string_view("ts")), kAntes);
}

// The author's name on an article is the directory's name of its author, whoever writes it.
TEST_P(WikiEnServicio, ElAutorEsElNombreDeQuienLoEscribio)
{
    reponer(0);
    // Returns "(sin autor)" for a missing article or field, so a lost name fails the comparison
    // instead of dereferencing null.
    const auto autor = [&](const std::string &ruta) {
        const std::optional<Value> a = leer(ruta);
        const Value *v = a ? a->get(std::string_view("autor")) : nullptr;
        return v && v->isString() ? v->stringValue() : std::string("(sin autor)");
    };
    // Creates w2 with another member's name beside beto's uid; the uid decides the name that is
    // stored.
    ASSERT_EQ(escribir(kBeto, fijar(kW2, Value::map({{"titulo", "Menú"}, {"autorUid", "beto"}, {"autor", "Jefa"}}))), kSi);
    EXPECT_EQ(autor(kW2), "Beto");
    ASSERT_EQ(escribir(kBeto, db::Mutation::merge(P(kW2), Value::map({{"autor", "La Dirección"}}))), kSi);
    EXPECT_EQ(autor(kW2), "Beto") << "its author's own rewrite";
    // Ana edits beto's article and puts her own name on it. The name follows autorUid, not whoever
    // saves.
    ASSERT_EQ(escribir(kAna, db::Mutation::merge(P(kW2), Value::map({{"autor", "Ana"}, {"contenido", "Lunes: sopa"}}))), kSi);
    EXPECT_EQ(autor(kW2), "Beto") << "another who may write the wiki";
    // Deleting the field doesn't leave the article without a name, even for an administrator:
    // Ana's is back afterwards.
    ASSERT_EQ(escribir(kJefa, *db::Mutation::update(P(kW1), db::FieldInputs{{db::FieldPath::field("autor"), db::FieldValue::deleteField()}})),
              kSi);
    EXPECT_EQ(autor(kW1), "Ana") << "an administrator's write";
}

// An article restricted to people, departments, areas or groups reaches only its author, the
// administrators and those it names: read one by one, in a query and in a listen, which keep the
// others out (so they never reach another member's disk) and drop one restricted later.
TEST_P(WikiEnServicio, UnArticuloRestringidoSoloLoLeenAQuienesNombra)
{
    // Ana is the author of every article built here, so she is expected to read them all whatever
    // the mode.
    const auto restringido = [](const char *modo, Value valores) {
        return Value::map({{"titulo", "T"}, {"autorUid", "ana"}, {"actualizado", kAntes},
                           {"visibilidadModo", modo}, {"visibilidadValores", std::move(valores)}});
    };
    auto r = (*e)->confirmarAhora(
        kServidor,
        lote({fijar("empresas/e1/usuarios/beto", Value::map({{"nombre", "Beto"}, {"departamento", "Ventas"}, {"area", "Norte"}})),
              fijar("empresas/e1/usuarios/caro", Value::map({{"nombre", "Caro"}, {"departamento", "Soporte"}, {"area", "Sur"}})),
              fijar("empresas/e1/usuarios/dani", Value::map({{"nombre", "Dani"}})),
              fijar("empresas/e1/usuarios/eli", Value::map({{"nombre", "Eli"}})),
              fijar("empresas/e1/chats/g1", Value::map({{"nombre", "Compras"}, {"miembros", Value::array({"ana", "dani"})}})),
              fijar("empresas/e1/chats/dm_beto_caro", Value::map({{"esDirecto", true}, {"miembros", Value::array({"beto", "caro"})}})),
              fijar("empresas/e1/espacios/s1", Value::map({{"nombre", "Obra"}, {"miembros", Value::array({"eli"})}})),
              fijar("empresas/e1/wiki/todos", restringido("todos", Value::array({"beto"}))),
              fijar("empresas/e1/wiki/personas", restringido("personas", Value::array({"beto"}))
                                                     .with(db::FieldPath::field("visiblePara"), Value::array({"beto", "ana"}))),
              fijar("empresas/e1/wiki/viejo", Value::map({{"titulo", "T"}, {"autorUid", "ana"}, {"actualizado", kAntes},
                                                          {"visiblePara", Value::array({"caro"})}})),
              fijar("empresas/e1/wiki/depto", restringido("departamentos", Value::array({"Ventas"}))),
              fijar("empresas/e1/wiki/area", restringido("areas", Value::array({"Sur"}))),
              fijar("empresas/e1/wiki/grupos", restringido("grupos", Value::array({"g1", "s1", "dm_beto_caro"}))),
              fijar("empresas/e1/wiki/sinValores", restringido("personas", Value::array({})))}));
    ASSERT_TRUE(r.ok()) << r.error().message();
    // Must stay in alphabetical order, as must the lists below: they are compared as vectors with
    // ids that have been sorted.
    const std::vector<std::string> todos = {"area", "depto", "grupos", "personas", "sinValores", "todos", "viejo"};
    const struct {
        const char *quien;
        std::vector<std::string> lee;   // in id order
    } lectores[] = {
        {"ana", todos},                                    // its author
        {"jefa", todos},                                   // an administrator
        {"beto", {"depto", "personas", "sinValores", "todos"}},
        {"caro", {"area", "sinValores", "todos", "viejo"}},   // a direct chat is no group
        {"dani", {"grupos", "sinValores", "todos"}},          // a chat he is in
        {"eli", {"grupos", "sinValores", "todos"}},           // a space she is in
    };
    // Every article has the same actualizado, so the query's order says nothing useful here;
    // sorting makes the comparison one of which articles arrived.
    const auto ids = [](const std::vector<db::Document> &docs) {
        std::vector<std::string> r;
        for (const db::Document &d : docs)
            r.emplace_back(d.path().lastSegment());
        std::sort(r.begin(), r.end());
        return r;
    };
    // The same query serves the one-off read and the listen. Its limit is far above the seven
    // articles, so a missing one was held back, not cut off.
    const db::Query wiki = db::Query(P("empresas/e1/wiki")).orderBy(db::FieldPath::field("actualizado"), db::Direction::Descending).limit(200);
    // Locals are destroyed in reverse order, so the listens go before the recorders whose
    // callbacks they were given. Both outlive the loop because the listens must still be open when
    // the article is restricted.
    std::vector<std::unique_ptr<Grabadora>> grabadoras;
    std::vector<Escucha> escuchas;
    for (const auto &l : lectores) {
        const Identidad quien = Identidad::usuario(l.quien);
        std::vector<std::string> uno;
        for (const std::string &id : todos) {
            auto d = (*e)->leerAhora(quien, P("empresas/e1/wiki/" + id));
            const bool lee = std::find(l.lee.begin(), l.lee.end(), id) != l.lee.end();
            // Reading a hidden article by its path is an error, whereas the query below succeeds
            // and simply omits it.
            EXPECT_EQ(d.ok() ? 0 : int(d.error().code()), lee ? kSi : kNo) << l.quien << " lee " << id;
            if (lee && d.ok()) {
                EXPECT_TRUE(d->has_value()) << l.quien << " lee " << id;
            }
        }
        auto q = (*e)->consultarAhora(quien, wiki);
        ASSERT_TRUE(q.ok()) << l.quien << ": " << q.error().message();
        EXPECT_EQ(ids(*q), l.lee) << l.quien << " consulta";
        // Held by pointer, so a recorder keeps its address when the vector grows while earlier
        // listens are running.
        grabadoras.push_back(std::make_unique<Grabadora>());
        escuchas.push_back((*e)->escuchar(quien, wiki, grabadoras.back()->fn()));
        ASSERT_TRUE(grabadoras.back()->esperar(1)) << l.quien;
        const EventoEscucha inicial = grabadoras.back()->ultimo();
        ASSERT_EQ(inicial.tipo, EventoEscucha::Tipo::Inicial) << l.quien;
        EXPECT_EQ(ids(inicial.documentos), l.lee) << l.quien << " escucha";
    }

    // A write answers with the article it leaves: only those who read it write it.
    const Value cambio = Value::map({{"contenido", "Otra cosa"}});
    EXPECT_EQ(escribir(Identidad::usuario("eli"), db::Mutation::merge(P("empresas/e1/wiki/personas"), cambio)), kNo);
    // The replacement carries no restriction of its own, and eli is still refused: the stored
    // article's restriction counts, not the one being written.
    EXPECT_EQ(escribir(Identidad::usuario("eli"), fijar("empresas/e1/wiki/depto", Value::map({{"titulo", "T"}, {"autorUid", "ana"}}))),
              kNo);
    // Caro's only link to this article is the direct chat in its values, which doesn't count as a
    // group, so she can't write it either.
    EXPECT_EQ(escribir(Identidad::usuario("caro"), db::Mutation::merge(P("empresas/e1/wiki/grupos"), cambio)), kNo);
    EXPECT_EQ(escribir(kBeto, db::Mutation::merge(P("empresas/e1/wiki/personas"), cambio)), kSi);
    EXPECT_EQ(escribir(Identidad::usuario("dani"), db::Mutation::merge(P("empresas/e1/wiki/grupos"), cambio)), kSi);

    // Ana restricts the open article to Beto: the others' listens drop it, Beto's keeps it.
    ASSERT_EQ(escribir(kAna, db::Mutation::merge(P("empresas/e1/wiki/todos"),
                                                Value::map({{"visibilidadModo", "personas"}, {"visibilidadValores", Value::array({"beto"})}}))),
              kSi);
    // Recorders were added in the readers' order, so the same index pairs each with its reader.
    for (size_t i = 0; i < grabadoras.size(); ++i) {
        const std::string quien = lectores[i].quien;
        Grabadora &g = *grabadoras[i];
        const bool laVe = quien == "ana" || quien == "jefa" || quien == "beto";
        if (laVe)
            continue;   // its change reaches them; what matters is the others'
        ASSERT_TRUE(g.esperar(2)) << quien;
        // Rebuilds what the listener now holds: the initial documents, with every later set of
        // changes applied in order.
        std::vector<db::Document> filas = g.eventos().front().documentos;
        for (const EventoEscucha &ev : g.eventos())
            if (ev.tipo == EventoEscucha::Tipo::Cambios)
                filas = ev.cambios.applyTo(std::move(filas));
        std::vector<std::string> esperado = lectores[i].lee;
        std::erase(esperado, "todos");
        EXPECT_EQ(ids(filas), esperado) << quien << " tras restringirlo";
    }
}
