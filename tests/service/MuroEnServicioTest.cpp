// What a member may not do on the feed through a running service, on either store: publish,
// comment, react, recognise or tell stories without the right; date a post or a comment; read
// posts addressed to others, the mood answers of others or who confirmed another's announcement;
// answer the mood for another day; share a post that says something it does not; congratulate in
// another's name. Refused writes are permission denied (7) and leave
// nothing written; stamped fields take the truth whatever was sent.
#include "Ayudas.h"

#include "service/reglas/ReglasMuro.h"

#include "platform/base/EmojisReaccion.h"
#include "platform/db/FieldPath.h"
#include "platform/db/FieldValue.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

using namespace service;
using namespace pruebas;
using db::Value;

namespace {

// Company e1: Jefa administers it; Ana, Beto and Cris are members (Cris sees the team's mood).
// Post pub is Jefa's for everyone, dir Jefa's for Ana alone; chat g1 holds Jefa, Ana and Beto.
class MuroEnServicio : public ConDeposito {
protected:
    void SetUp() override
    {
        ConDeposito::SetUp();
        if (IsSkipped())
            return;
        e = std::make_unique<Entorno>(GetParam());
        const Value ahora(db::Timestamp::fromMillis(1'766'000'000'000));
        auto r = (*e)->confirmarAhora(
            kServidor,
            lote({fijar("empresas/e1/usuarios/jefa", Value::map({{"nombre", "Jefa"}, {"rol", "admin"}})),
                  fijar("empresas/e1/usuarios/ana", Value::map({{"nombre", "Ana"}})),
                  fijar("empresas/e1/usuarios/beto", Value::map({{"nombre", "Beto"}})),
                  fijar("empresas/e1/usuarios/cris", Value::map({{"nombre", "Cris"}})),
                  fijar("empresas/e1/config/permisos",
                        Value::map({{"personas", Value::map({{"cris", Value::map({{"verClimaEquipo", true}})}})}})),
                  fijar("empresas/e1/muro/pub",
                        Value::map({{"autorUid", "jefa"}, {"autor", "Jefa"}, {"contenido", "Mañana hay reunión"},
                                    {"imagenUrl", "https://fotos.ejemplo.test/reunion.jpg"}, {"ts", ahora},
                                    {"likes", Value::emptyMap()}, {"comentarios", 0}})),
                  fijar("empresas/e1/muro/dir",
                        Value::map({{"autorUid", "jefa"}, {"autor", "Jefa"}, {"contenido", "Tu ascenso, Ana"}, {"ts", ahora},
                                    {"likes", Value::emptyMap()}, {"comentarios", 0},
                                    {"audiencia", Value::map({{"tipo", "personas"}, {"uids", Value::array({"ana"})}})}})),
                  fijar("empresas/e1/chats/g1", Value::map({{"titulo", "Equipo"}, {"creadorUid", "jefa"},
                                                            {"admins", Value::array({"jefa"})},
                                                            {"miembros", Value::array({"jefa", "ana", "beto"})}}))}));
        ASSERT_TRUE(r.ok()) << r.error().message();
    }

    std::optional<Value> doc(const std::string &ruta)
    {
        auto d = (*e)->leerAhora(kServidor, P(ruta));
        if (!d.ok() || !*d)
            return std::nullopt;
        return (*d)->fields();
    }
    Value campo(const std::string &ruta, const char *nombre)
    {
        const std::optional<Value> d = doc(ruta);
        const Value *v = d ? d->get(db::FieldPath::parse(nombre).value()) : nullptr;
        return v ? *v : Value();
    }
    db::Result<Confirmacion> escribir(const Identidad &quien, db::Mutation m)
    {
        return (*e)->confirmarAhora(quien, lote({std::move(m)}));
    }
    db::Result<Confirmacion> cambiar(const Identidad &quien, const std::string &ruta, db::FieldInputs campos)
    {
        return escribir(quien, *db::Mutation::update(P(ruta), campos));
    }
    void permisosDeBeto(Value permisos)
    {
        ASSERT_TRUE(escribir(kServidor, fijar("empresas/e1/config/permisos",
                                              Value::map({{"personas", Value::map({{"beto", std::move(permisos)},
                                                                                   {"cris", Value::map({{"verClimaEquipo", true}})}})}})))
                        .ok());
    }
    // The ids of collection `col` that `quien` gets by query `q` (the whole collection when none).
    std::vector<std::string> ids(const Identidad &quien, const db::Query &q)
    {
        std::vector<std::string> r;
        const db::Result<std::vector<db::Document>> docs = (*e)->consultarAhora(quien, q);
        EXPECT_TRUE(docs.ok()) << (docs.ok() ? "" : docs.error().message());
        if (docs.ok())
            for (const db::Document &d : *docs)
                r.push_back(std::string(d.path().lastSegment()));
        return r;
    }

    std::unique_ptr<Entorno> e;
};
DEPOSITOS_DE_PRUEBA(MuroEnServicio);

Value postDeBeto(std::initializer_list<std::pair<std::string, Value>> extra = {})
{
    std::map<std::string, Value> m = {{"autorUid", Value("beto")}, {"autor", Value("Beto")}, {"contenido", Value("Hola")},
                                      {"likes", Value::emptyMap()}, {"lecturas", Value::emptyMap()},
                                      {"guardados", Value::emptyMap()}, {"comentarios", Value(0)},
                                      {"tipo", Value("normal")}, {"esComunicado", Value(false)},
                                      {"ts", Value(db::Timestamp::fromMillis(1'766'000'000'000))}};
    for (const auto &[k, v] : extra)
        m[k] = v;
    return Value(m);
}

} // namespace

// Each feed right is the service's to check, not only the app's: a member whose position or
// person is refused one gets its write refused; with it (the default) the app's own write passes.
TEST_P(MuroEnServicio, LosDerechosDelMuroLosMiraElServicio)
{
    const auto expira = Value(db::Timestamp::fromMillis(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count() +
        3'600'000));
    struct Caso {
        const char *derecho;
        const char *que;
        std::string ruta;
        std::function<db::Mutation()> escritura;
    } casos[] = {
        {"publicarMuro", "publicar", "empresas/e1/muro/b1", [] { return fijar("empresas/e1/muro/b1", postDeBeto()); }},
        {"publicarComunicados", "un comunicado", "empresas/e1/muro/b2",
         [] { return fijar("empresas/e1/muro/b2", postDeBeto({{"tipo", Value("comunicado")}, {"esComunicado", Value(true)}})); }},
        {"publicarComunicados", "un comunicado solo por su tipo", "empresas/e1/muro/b3",
         [] { return fijar("empresas/e1/muro/b3", postDeBeto({{"tipo", Value("comunicado")}})); }},
        {"reconocer", "un reconocimiento", "empresas/e1/muro/b4",
         [] {
             return fijar("empresas/e1/muro/b4", postDeBeto({{"esReconocimiento", Value(true)}, {"paraUid", Value("ana")},
                                                            {"paraNombre", Value("Ana")}, {"tipoReconocimiento", Value("Gracias")}}));
         }},
        {"comentarMuro", "comentar", "empresas/e1/muro/pub/comentarios/c1",
         [] {
             return fijar("empresas/e1/muro/pub/comentarios/c1",
                          Value::map({{"autorUid", "beto"}, {"texto", "Bien"}, {"likes", Value::emptyMap()}}));
         }},
        {"comentarMuro", "reaccionar", "empresas/e1/muro/pub",
         [] {
             return *db::Mutation::update(P("empresas/e1/muro/pub"),
                                          db::FieldInputs{{db::FieldPath{"likes", "beto"}, Value("❤️")}});
         }},
        {"publicarHistorias", "una historia", "empresas/e1/historias/h1",
         [&] {
             return fijar("empresas/e1/historias/h1",
                          Value::map({{"autorUid", "beto"}, {"texto", "Hoy"}, {"expira", expira}, {"vistas", Value::emptyMap()}}));
         }},
    };
    for (const Caso &c : casos) {
        permisosDeBeto(Value::map({{c.derecho, false}}));
        const std::optional<Value> antes = doc(c.ruta);
        EXPECT_EQ(codigo(escribir(kBeto, c.escritura())), kNo) << c.que << " sin " << c.derecho;
        EXPECT_EQ(doc(c.ruta), antes) << c.que << ": nada escrito";
        permisosDeBeto(Value::map({{c.derecho, true}}));
        EXPECT_EQ(codigo(escribir(kBeto, c.escritura())), 0) << c.que << " con " << c.derecho;
    }
    // A recognition is not a post: publishing does not open it, nor recognising plain posts.
    permisosDeBeto(Value::map({{"reconocer", false}, {"publicarMuro", true}}));
    EXPECT_EQ(codigo(escribir(kBeto, fijar("empresas/e1/muro/b5", postDeBeto({{"esReconocimiento", Value(true)},
                                                                              {"paraUid", Value("ana")}})))),
              kNo);
    permisosDeBeto(Value::map({{"publicarMuro", false}, {"reconocer", true}}));
    EXPECT_EQ(codigo(escribir(kBeto, fijar("empresas/e1/muro/b6", postDeBeto()))), kNo);
    // His own post made an announcement afterwards takes the right as well.
    permisosDeBeto(Value::map({{"publicarComunicados", false}}));
    EXPECT_EQ(codigo(cambiar(kBeto, "empresas/e1/muro/b1", {{db::FieldPath{"tipo"}, Value("comunicado")}})), kNo);
    EXPECT_EQ(codigo(cambiar(kBeto, "empresas/e1/muro/b1", {{db::FieldPath{"contenido"}, Value("Editado")}})), 0);
    // Without the right to react he reacts to no comment either, but takes his reaction back.
    permisosDeBeto(Value::map({{"comentarMuro", false}}));
    EXPECT_EQ(codigo(cambiar(kBeto, "empresas/e1/muro/pub/comentarios/c1", {{db::FieldPath{"likes", "beto"}, Value("👍")}})),
              kNo);
    EXPECT_EQ(codigo(cambiar(kBeto, "empresas/e1/muro/pub", {{db::FieldPath{"likes", "beto"}, db::FieldValue::deleteField()}})), 0);
    // An administrator holds every right whatever the configuration says of her.
    EXPECT_EQ(codigo(escribir(kJefa, fijar("empresas/e1/muro/j1", Value::map({{"autorUid", "jefa"}, {"contenido", "x"},
                                                                              {"tipo", "comunicado"}})))),
              0);
}

// A post's and a comment's time is the commit's, set on creation and never changed after: a post
// dated in the year 3000 stayed on top of everybody's wall for good.
TEST_P(MuroEnServicio, LaHoraDeUnaPublicacionEsLaDelServicio)
{
    const Value futuro(db::Timestamp::fromMillis(32503680000000));   // the year 3000
    auto r = escribir(kBeto, fijar("empresas/e1/muro/b1", postDeBeto({{"ts", futuro}})));
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(campo("empresas/e1/muro/b1", "ts"), Value(r->hora));
    const Value creada = campo("empresas/e1/muro/b1", "ts");
    r = escribir(kBeto, fijar("empresas/e1/muro/pub/comentarios/c1",
                              Value::map({{"autorUid", "beto"}, {"texto", "Bien"}, {"ts", futuro}})));
    ASSERT_TRUE(r.ok()) << r.error().message();
    const Value comentado(r->hora);
    EXPECT_EQ(campo("empresas/e1/muro/pub/comentarios/c1", "ts"), comentado);
    // Later writes of the author, whatever time they carry, leave it.
    struct Caso {
        const char *que;
        std::string ruta;
        const char *texto;   // the field of its text
        db::FieldInput ts;
        Value esperado;
    } casos[] = {
        {"la publicación al futuro", "empresas/e1/muro/b1", "contenido", futuro, creada},
        {"la publicación con la hora del servicio", "empresas/e1/muro/b1", "contenido", db::FieldValue::serverTimestamp(), creada},
        {"la publicación sin hora", "empresas/e1/muro/b1", "contenido", db::FieldValue::deleteField(), creada},
        {"el comentario al futuro", "empresas/e1/muro/pub/comentarios/c1", "texto", futuro, comentado},
    };
    for (const Caso &c : casos) {
        ASSERT_TRUE(cambiar(kBeto, c.ruta, {{db::FieldPath{"ts"}, c.ts}, {db::FieldPath{c.texto}, Value(c.que)}}).ok())
            << c.que;
        EXPECT_EQ(campo(c.ruta, "ts"), c.esperado) << c.que;
    }
}

// A post addressed to chosen people is theirs and its author's: nobody else reads it, finds it in
// a query or a listen of the wall (which go on with everything else), nor reads or writes its
// comments or marks. Before, every member got it.
TEST_P(MuroEnServicio, UnaPublicacionDirigidaLaVenSoloSuPublico)
{
    ASSERT_TRUE(escribir(kJefa, fijar("empresas/e1/muro/dir/comentarios/c0",
                                      Value::map({{"autorUid", "jefa"}, {"texto", "Enhorabuena"}})))
                    .ok());
    const db::Query muro(P("empresas/e1/muro"));
    EXPECT_EQ(ids(kBeto, muro), std::vector<std::string>{"pub"});
    EXPECT_EQ(ids(kAna, muro), (std::vector<std::string>{"dir", "pub"}));
    EXPECT_EQ(ids(kJefa, muro), (std::vector<std::string>{"dir", "pub"}));
    EXPECT_EQ(ids(kBeto, muro.orderBy(db::FieldPath{"ts"}, db::Direction::Descending).limit(1)),
              std::vector<std::string>{"pub"});
    struct Caso {
        const char *que;
        int obtenido;
        int esperado;
    } casos[] = {
        {"Beto la lee", codigo((*e)->leerAhora(kBeto, P("empresas/e1/muro/dir"))), kNo},
        {"Beto lee sus comentarios", codigo((*e)->consultarAhora(kBeto, db::Query(P("empresas/e1/muro/dir/comentarios")))),
         kNo},
        {"Beto lee un comentario", codigo((*e)->leerAhora(kBeto, P("empresas/e1/muro/dir/comentarios/c0"))), kNo},
        {"Beto comenta", codigo(escribir(kBeto, fijar("empresas/e1/muro/dir/comentarios/b", Value::map({{"autorUid", "beto"}, {"texto", "?"}})))),
         kNo},
        {"Beto reacciona", codigo(cambiar(kBeto, "empresas/e1/muro/dir", {{db::FieldPath{"likes", "beto"}, Value("👍")}})), kNo},
        {"Beto la guarda", codigo(cambiar(kBeto, "empresas/e1/muro/dir", {{db::FieldPath{"guardados", "beto"}, Value(true)}})), kNo},
        {"Ana la lee", codigo((*e)->leerAhora(kAna, P("empresas/e1/muro/dir"))), 0},
        {"Ana lee sus comentarios", codigo((*e)->consultarAhora(kAna, db::Query(P("empresas/e1/muro/dir/comentarios")))), 0},
        {"Ana reacciona", codigo(cambiar(kAna, "empresas/e1/muro/dir", {{db::FieldPath{"likes", "ana"}, Value("👍")}})), 0},
        {"Beto lee la de todos", codigo((*e)->leerAhora(kBeto, P("empresas/e1/muro/pub"))), 0},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(c.obtenido, c.esperado) << c.que;
    EXPECT_FALSE(doc("empresas/e1/muro/dir/comentarios/b"));

    // Listening to the wall: Beto's listen goes on, without what is not his.
    Grabadora beto, ana;
    Escucha lb = (*e)->escuchar(kBeto, muro, beto.fn(), 1);
    Escucha la = (*e)->escuchar(kAna, muro, ana.fn(), 2);
    ASSERT_TRUE(beto.esperar(1) && ana.esperar(1));
    EXPECT_EQ(rutas(beto.ultimo().documentos), std::vector<std::string>{"empresas/e1/muro/pub"});
    EXPECT_EQ(ana.ultimo().documentos.size(), 2u);
    ASSERT_TRUE(escribir(kJefa, fijar("empresas/e1/muro/dir2",
                                      Value::map({{"autorUid", "jefa"}, {"contenido", "Solo Ana"},
                                                  {"audiencia", Value::map({{"tipo", "personas"}, {"uids", Value::array({"ana"})}})}})))
                    .ok());
    ASSERT_TRUE(escribir(kJefa, fijar("empresas/e1/muro/pub2", Value::map({{"autorUid", "jefa"}, {"contenido", "Todos"}}))).ok());
    ASSERT_TRUE(ana.esperar(3) && beto.esperar(2));
    vaciar(**e);
    for (const EventoEscucha &ev : beto.eventos()) {
        EXPECT_NE(ev.tipo, EventoEscucha::Tipo::Error);
        for (const db::DocumentChange &c : ev.cambios.changes)
            EXPECT_EQ(c.document.path().toString(), "empresas/e1/muro/pub2");
    }
    EXPECT_EQ(ids(kBeto, muro), (std::vector<std::string>{"pub", "pub2"}));
    // Beto has it open, with its comments; a change of anything but its audience keeps them.
    Grabadora abierta, comentarios;
    Escucha lp = (*e)->escuchar(kBeto, P("empresas/e1/muro/pub2"), abierta.fn(), 3);
    Escucha lc = (*e)->escuchar(kBeto, db::Query(P("empresas/e1/muro/pub2/comentarios")), comentarios.fn(), 4);
    ASSERT_TRUE(abierta.esperar(1) && comentarios.esperar(1));
    ASSERT_TRUE(cambiar(kJefa, "empresas/e1/muro/pub2", {{db::FieldPath{"contenido"}, Value("Todos, editado")}}).ok());
    ASSERT_TRUE(abierta.esperar(2) && beto.esperar(3));
    EXPECT_EQ(abierta.ultimo().tipo, EventoEscucha::Tipo::Cambios);
    // The author narrows a post for everyone to Ana: it leaves Beto's listen of the wall, and
    // his listens of the post and its comments end.
    ASSERT_TRUE(cambiar(kJefa, "empresas/e1/muro/pub2",
                        {{db::FieldPath{"audiencia"}, Value::map({{"tipo", "personas"}, {"uids", Value::array({"ana"})}})}})
                    .ok());
    ASSERT_TRUE(beto.esperar(4) && abierta.esperar(3) && comentarios.esperar(2));
    ASSERT_EQ(beto.ultimo().cambios.changes.size(), 1u);
    EXPECT_EQ(beto.ultimo().cambios.changes[0].type, db::DocumentChange::Type::Removed);
    for (Grabadora *g : {&abierta, &comentarios}) {
        EXPECT_EQ(g->ultimo().tipo, EventoEscucha::Tipo::Error);
        EXPECT_EQ(g->ultimo().error.code(), db::Code::PermissionDenied);
    }
    // A member of another company listening to every wall gets none of this one's posts, for
    // everyone or not.
    const Identidad kDana = Identidad::usuario("dana");
    ASSERT_TRUE(escribir(kServidor, fijar("empresas/e2/usuarios/dana", Value::map({{"nombre", "Dana"}}))).ok());
    Grabadora fuera;
    Escucha lf = (*e)->escuchar(kDana, db::Query::collectionGroup("muro"), fuera.fn(), 5);
    ASSERT_TRUE(fuera.esperar(1));
    EXPECT_TRUE(fuera.ultimo().documentos.empty());
    ASSERT_TRUE(escribir(kJefa, fijar("empresas/e1/muro/pub3", Value::map({{"autorUid", "jefa"}, {"contenido", "Otra"}}))).ok());
    ASSERT_TRUE(cambiar(kJefa, "empresas/e1/muro/pub", {{db::FieldPath{"contenido"}, Value("Cambiada")}}).ok());
    vaciar(**e);
    EXPECT_EQ(fuera.cuantos(), 1u);
}

// A mood answer is read by its person and by whoever may see the team's mood (verClimaEquipo);
// anybody else's query of the day's answers gets only his own. The day's public result holds
// counts alone. Before, every member read every answer, and the result keyed each by its uid.
TEST_P(MuroEnServicio, ElAnimoDeCadaUnoLoLeenSuPersonaYQuienVeElClima)
{
    const std::string dia = claveDia();
    const auto responder = [&](const Identidad &quien, std::int64_t valor) {
        return escribir(quien, fijar("empresas/e1/pulso/" + quien.uid + "_" + dia,
                                     Value::map({{"uid", Value(quien.uid)}, {"valor", Value(valor)}, {"escala", Value(10)},
                                                 {"fecha", Value(dia)}, {"nombre", Value(quien.uid)}})));
    };
    ASSERT_TRUE(responder(kAna, 3).ok());
    ASSERT_TRUE(responder(kBeto, 8).ok());
    const db::Query hoy = db::Query(P("empresas/e1/pulso")).where(db::FieldPath{"fecha"}, db::Operator::Equal, Value(dia));
    EXPECT_EQ(ids(kBeto, hoy), std::vector<std::string>{"beto_" + dia});
    EXPECT_EQ(ids(kBeto, db::Query(P("empresas/e1/pulso"))), std::vector<std::string>{"beto_" + dia});
    EXPECT_EQ(ids(kBeto, hoy.where(db::FieldPath{"uid"}, db::Operator::Equal, Value("beto")).limit(1)),
              std::vector<std::string>{"beto_" + dia});
    EXPECT_EQ(ids(kBeto, hoy.where(db::FieldPath{"uid"}, db::Operator::Equal, Value("ana"))), std::vector<std::string>{});
    EXPECT_EQ(ids(kCris, hoy), (std::vector<std::string>{"ana_" + dia, "beto_" + dia}));
    EXPECT_EQ(ids(kJefa, hoy), (std::vector<std::string>{"ana_" + dia, "beto_" + dia}));
    EXPECT_EQ(codigo((*e)->leerAhora(kBeto, P("empresas/e1/pulso/ana_" + dia))), kNo);
    EXPECT_EQ(codigo((*e)->leerAhora(kAna, P("empresas/e1/pulso/ana_" + dia))), 0);
    EXPECT_EQ(codigo((*e)->leerAhora(kCris, P("empresas/e1/pulso/ana_" + dia))), 0);
    // Beto's listen of the day's answers (as the team detail opens it) gets his own alone, and
    // nothing of Ana's changes.
    Grabadora g;
    Escucha l = (*e)->escuchar(kBeto, hoy, g.fn(), 1);
    ASSERT_TRUE(g.esperar(1));
    EXPECT_EQ(rutas(g.ultimo().documentos), std::vector<std::string>{"empresas/e1/pulso/beto_" + dia});
    ASSERT_TRUE(responder(kAna, 5).ok());
    vaciar(**e);
    EXPECT_EQ(g.cuantos(), 1u);

    const std::optional<Value> resultado = doc("empresas/e1/pulsoDia/" + dia);
    ASSERT_TRUE(resultado);
    std::vector<std::string> claves;
    for (const auto &[k, v] : resultado->mapValue())
        claves.push_back(k);
    EXPECT_EQ(claves, (std::vector<std::string>{"distribucion", "fecha", "n", "promedio"}));
    EXPECT_EQ(*resultado->get("n"), Value(2));
    EXPECT_EQ(*resultado->get("promedio"), Value(6.5));
    EXPECT_EQ(*resultado->get("distribucion"), Value::array({0, 0, 0, 0, 1, 0, 0, 1, 0, 0}));
}

// A day's result stored when it still kept each answer by its uid is counted from those answers
// at its next answer, and loses them; one no answer touches loses them when the service starts.
TEST_P(MuroEnServicio, LosResultadosGuardadosConSusRespuestasLasPierden)
{
    // The day answered is today (no answer is taken for a day long gone); the other, older.
    const std::string hoy = claveDia();
    const std::string antes = claveDia(-3);
    const auto antiguo = [](const std::string &fecha, std::initializer_list<std::pair<std::string, Value>> respuestas) {
        return fijar("empresas/e1/pulsoDia/" + fecha,
                     Value::map({{"fecha", fecha}, {"n", Value(std::int64_t(respuestas.size()))}, {"promedio", 0.0},
                                 {"distribucion", Value::array({})},
                                 {"respuestas", Value(std::map<std::string, Value>(respuestas.begin(), respuestas.end()))}}));
    };
    ASSERT_TRUE((*e)->confirmarAhora(kServidor, lote({antiguo(hoy, {{"ana_" + hoy, Value(2)}, {"beto_" + hoy, Value(9)}}),
                                                      antiguo(antes, {{"ana_" + antes, Value(4)}})}))
                    .ok());
    ASSERT_TRUE(escribir(kCris, fijar("empresas/e1/pulso/cris_" + hoy,
                                      Value::map({{"uid", "cris"}, {"valor", 10}, {"escala", 10}, {"fecha", hoy}})))
                    .ok());
    EXPECT_FALSE(campo("empresas/e1/pulsoDia/" + hoy, "respuestas").isMap());
    EXPECT_EQ(campo("empresas/e1/pulsoDia/" + hoy, "n"), Value(3));
    EXPECT_EQ(campo("empresas/e1/pulsoDia/" + hoy, "promedio"), Value(7.0));
    EXPECT_EQ(campo("empresas/e1/pulsoDia/" + hoy, "distribucion"), Value::array({0, 1, 0, 0, 0, 0, 0, 0, 1, 1}));
    EXPECT_TRUE(campo("empresas/e1/pulsoDia/" + antes, "respuestas").isMap());
    (*e)->detener();
    QString error;
    ASSERT_TRUE((*e)->iniciar(&error)) << error.toStdString();
    EXPECT_FALSE(campo("empresas/e1/pulsoDia/" + antes, "respuestas").isMap());
    EXPECT_EQ(campo("empresas/e1/pulsoDia/" + antes, "n"), Value(1));
    EXPECT_EQ(campo("empresas/e1/pulsoDia/" + antes, "promedio"), Value(4.0));
    EXPECT_EQ(campo("empresas/e1/pulsoDia/" + antes, "distribucion"), Value::array({0, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
}

// A message that shares a post shows the post as it is: its excerpt, author and picture come from
// the post postId names, whatever the sender wrote; a post that is not there, or not his to read,
// cannot be shared. Before, the card in the chat showed any text under any author.
TEST_P(MuroEnServicio, UnaPublicacionCompartidaMuestraLaPublicacion)
{
    const std::string largo = std::string(150, 'a') + " fin";
    ASSERT_TRUE(escribir(kServidor, fijar("empresas/e1/muro/largo", Value::map({{"autorUid", "ana"}, {"autor", "Ana"},
                                                                                {"contenido", Value(largo)}})))
                    .ok());
    const auto compartir = [&](const char *id, const char *postId, const char *texto) {
        return escribir(kBeto, fijar(std::string("empresas/e1/chats/g1/mensajes/") + id,
                                     Value::map({{"tipo", "post"}, {"postId", postId}, {"texto", texto},
                                                 {"postAutor", "Jefa"}, {"postImagen", "https://malo.ejemplo.test/x.jpg"},
                                                 {"autorUid", "beto"}, {"reenviado", true}})));
    };
    ASSERT_TRUE(compartir("m1", "pub", "La reunión se cancela").ok());
    const std::string m1 = "empresas/e1/chats/g1/mensajes/m1";
    EXPECT_EQ(campo(m1, "texto"), Value("Mañana hay reunión"));
    EXPECT_EQ(campo(m1, "postAutor"), Value("Jefa"));
    EXPECT_EQ(campo(m1, "postImagen"), Value("https://fotos.ejemplo.test/reunion.jpg"));
    ASSERT_TRUE(compartir("m2", "largo", "x").ok());
    EXPECT_EQ(campo("empresas/e1/chats/g1/mensajes/m2", "texto"), Value(std::string(140, 'a') + "…"));
    EXPECT_EQ(campo("empresas/e1/chats/g1/mensajes/m2", "postAutor"), Value("Ana"));
    EXPECT_EQ(campo("empresas/e1/chats/g1/mensajes/m2", "postImagen"), Value(""));
    // Edited afterwards, it shows the post again.
    ASSERT_TRUE(cambiar(kBeto, m1, {{db::FieldPath{"texto"}, Value("Cancelada")}, {db::FieldPath{"postAutor"}, Value("RR. HH.")}}).ok());
    EXPECT_EQ(campo(m1, "texto"), Value("Mañana hay reunión"));
    EXPECT_EQ(campo(m1, "postAutor"), Value("Jefa"));
    struct Caso {
        const char *que;
        const char *id;
        const char *postId;
    } casos[] = {
        {"una publicación que no existe", "m3", "inventada"},
        {"una dirigida a otra persona", "m4", "dir"},
        {"sin publicación", "m5", ""},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(codigo(compartir(c.id, c.postId, "Falso")), kNo) << c.que;
        EXPECT_FALSE(doc(std::string("empresas/e1/chats/g1/mensajes/") + c.id)) << c.que;
    }
    // Ana, who reads the post addressed to her, shares it.
    EXPECT_EQ(codigo(escribir(kAna, fijar("empresas/e1/chats/g1/mensajes/m6",
                                          Value::map({{"tipo", "post"}, {"postId", "dir"}, {"texto", "x"}, {"autorUid", "ana"}})))),
              0);
    EXPECT_EQ(campo("empresas/e1/chats/g1/mensajes/m6", "texto"), Value("Tu ascenso, Ana"));
}

// A congratulation's entry is its author's name in the company, whatever he wrote: the list of
// who congratulated showed whoever he liked.
TEST_P(MuroEnServicio, UnaFelicitacionLlevaElNombreDeQuienFelicita)
{
    const std::string ruta = "empresas/e1/felicitaciones/recon-pub";
    ASSERT_TRUE(escribir(kBeto, fijar(ruta, Value::map({{"tipo", "reconocimiento"}, {"targetUid", "ana"},
                                                        {"porUid", Value::map({{"beto", "Jefa"}})}})))
                    .ok());
    EXPECT_EQ(campo(ruta, "porUid"), Value::map({{"beto", "Beto"}}));
    ASSERT_TRUE(cambiar(kAna, ruta, {{db::FieldPath{"porUid", "ana"}, Value("Jefa")}}).ok());
    EXPECT_EQ(campo(ruta, "porUid"), Value::map({{"ana", "Ana"}, {"beto", "Beto"}}));
    // Another's entry stays his own.
    EXPECT_EQ(codigo(cambiar(kAna, ruta, {{db::FieldPath{"porUid", "beto"}, Value("Ana")}})), kNo);
    EXPECT_EQ(campo(ruta, "porUid"), Value::map({{"ana", "Ana"}, {"beto", "Beto"}}));
}

// Each one's saved posts are his alone: a post reaches each reader (a read, a query, a listen,
// the answer to his own write) with only his own saved mark, and nobody asks the wall by another's.
// Before, every member read who saved what, and queried another's saved posts by his mark.
TEST_P(MuroEnServicio, LosGuardadosSonDeCadaUno)
{
    const std::string pub = "empresas/e1/muro/pub";
    const auto guardar = [&](const Identidad &quien, db::FieldInput valor) {
        return cambiar(quien, pub, {{db::FieldPath{"guardados", quien.uid}, std::move(valor)}});
    };
    ASSERT_TRUE(guardar(kAna, Value(true)).ok());
    const db::Result<Confirmacion> suya = guardar(kBeto, Value(true));
    ASSERT_TRUE(suya.ok());
    EXPECT_EQ(campo(pub, "guardados"), Value::map({{"ana", true}, {"beto", true}}));   // stored whole
    const Value deBeto = Value::map({{"beto", true}});
    ASSERT_EQ(suya->documentos.size(), 1u);
    EXPECT_EQ(*suya->documentos[0].document->get("guardados"), deBeto);
    const auto leido = (*e)->leerAhora(kBeto, P(pub));
    ASSERT_TRUE(leido.ok() && *leido);
    EXPECT_EQ(*(*leido)->get("guardados"), deBeto);
    const db::Query muro(P("empresas/e1/muro"));
    const auto consultado = (*e)->consultarAhora(kBeto, muro);
    ASSERT_TRUE(consultado.ok());
    for (const db::Document &d : *consultado) {
        if (d.path().toString() == pub) {
            EXPECT_EQ(*d.get("guardados"), deBeto);
        }
    }
    // The app's own query of his saved posts; another's, by any field under guardados, refused.
    EXPECT_EQ(ids(kBeto, muro.where(db::FieldPath{"guardados", "beto"}, db::Operator::Equal, Value(true))),
              std::vector<std::string>{"pub"});
    struct Caso {
        const char *que;
        db::Query q;
    } casos[] = {
        {"los guardados de Ana", muro.where(db::FieldPath{"guardados", "ana"}, db::Operator::Equal, Value(true))},
        {"el mapa entero", muro.where(db::FieldPath{"guardados"}, db::Operator::NotEqual, Value::emptyMap())},
        {"ordenado por los de Ana", muro.orderBy(db::FieldPath{"guardados", "ana"})},
        {"en todas las empresas", db::Query::collectionGroup("muro").where(db::FieldPath{"guardados", "ana"},
                                                                           db::Operator::Equal, Value(true))},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(codigo((*e)->consultarAhora(kBeto, c.q)), kNo) << c.que;
        EXPECT_EQ(codigo((*e)->contarAhora(kBeto, c.q)), kNo) << c.que;
    }
    // Both follow the post: each gets his own mark, at first and when Ana takes hers back.
    Grabadora b, a;
    Escucha lb = (*e)->escuchar(kBeto, P(pub), b.fn(), 1);
    Escucha la = (*e)->escuchar(kAna, P(pub), a.fn(), 2);
    Escucha lm = (*e)->escuchar(kBeto, muro, b.fn(), 3);
    ASSERT_TRUE(b.esperar(2) && a.esperar(1));
    EXPECT_EQ(*a.ultimo().documentos.at(0).get("guardados"), Value::map({{"ana", true}}));
    for (const EventoEscucha &ev : b.eventos())
        for (const db::Document &d : ev.documentos) {
            if (d.path().toString() == pub) {
                EXPECT_EQ(*d.get("guardados"), deBeto);
            }
        }
    ASSERT_TRUE(guardar(kAna, db::FieldValue::deleteField()).ok());
    ASSERT_TRUE(a.esperar(2) && b.esperar(4));
    EXPECT_EQ(*a.ultimo().cambios.changes.at(0).document.get("guardados"), Value::emptyMap());
    for (const EventoEscucha &ev : b.eventos())
        for (const db::DocumentChange &c : ev.cambios.changes)
            EXPECT_EQ(*c.document.get("guardados"), deBeto);
}

// A read confirmation is its member's own, on an announcement he may read: confirming a plain
// post, in another's name or on an announcement addressed to others is refused; the app's own
// confirmation (FeedStore::confirmarLectura, the server's time under his uid) passes, and so
// does taking his back.
TEST_P(MuroEnServicio, UnaLecturaSeConfirmaSoloEnUnComunicadoQueSeLee)
{
    ASSERT_TRUE(escribir(kJefa, fijar("empresas/e1/muro/com", Value::map({{"autorUid", "jefa"}, {"contenido", "Cierre el 31"},
                                                                          {"tipo", "comunicado"}, {"esComunicado", true},
                                                                          {"lecturas", Value::emptyMap()}})))
                    .ok());
    ASSERT_TRUE(escribir(kJefa, fijar("empresas/e1/muro/comDir",
                                      Value::map({{"autorUid", "jefa"}, {"contenido", "Solo Ana"}, {"esComunicado", true},
                                                  {"audiencia", Value::map({{"tipo", "personas"}, {"uids", Value::array({"ana"})}})}})))
                    .ok());
    const auto lectura = [&](const Identidad &quien, const char *post, const char *uid) {
        return codigo(cambiar(quien, std::string("empresas/e1/muro/") + post,
                              {{db::FieldPath{"lecturas", uid}, db::FieldValue::serverTimestamp()}}));
    };
    struct Caso {
        const char *que;
        int obtenido;
        int esperado;
    } casos[] = {
        {"Beto confirma una publicación normal", lectura(kBeto, "pub", "beto"), kNo},
        {"Jefa confirma la suya normal", lectura(kJefa, "pub", "jefa"), kNo},
        {"Beto confirma por Ana", lectura(kBeto, "com", "ana"), kNo},
        {"Beto confirma un comunicado de otros", lectura(kBeto, "comDir", "beto"), kNo},
        {"Beto confirma el comunicado", lectura(kBeto, "com", "beto"), 0},
        {"Ana confirma el suyo dirigido", lectura(kAna, "comDir", "ana"), 0},
        {"Beto retira la suya", codigo(cambiar(kBeto, "empresas/e1/muro/com", {{db::FieldPath{"lecturas", "beto"}, db::FieldValue::deleteField()}})), 0},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(c.obtenido, c.esperado) << c.que;
    EXPECT_EQ(campo("empresas/e1/muro/pub", "lecturas"), Value());
    EXPECT_EQ(campo("empresas/e1/muro/com", "lecturas"), Value::emptyMap());
    EXPECT_TRUE(campo("empresas/e1/muro/comDir", "lecturas.ana").isTimestamp());
}

// A mood answer is the day's: its key a real date, the service's today or a day either side (an
// app a time zone away near midnight). Answers for 2099, a month back or no day at all were folded
// into those days' results and drew invented days on every colleague's trend.
TEST_P(MuroEnServicio, UnAnimoSoloSeRespondeParaSuDia)
{
    const auto responder = [&](const std::string &fecha, const std::string &id) {
        return codigo(escribir(kAna, fijar("empresas/e1/pulso/" + id, Value::map({{"uid", "ana"}, {"valor", 7}, {"escala", 10},
                                                                                 {"fecha", Value(fecha)}}))));
    };
    const struct {
        const char *que;
        std::string fecha;
        int esperado;
    } casos[] = {
        {"hoy", claveDia(), 0},
        {"ayer (otro huso)", claveDia(-1), 0},
        {"mañana (otro huso)", claveDia(1), 0},
        {"anteayer", claveDia(-2), kNo},
        {"hace un mes", claveDia(-30), kNo},
        {"en 2099", "2099-01-01", kNo},
        {"ningún día", "zz-no-es-un-dia", kNo},
        {"un día que no existe", "2026-02-30", kNo},
        {"con puntos", QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")).toStdString(), kNo},
        {"con la hora", claveDia() + "T10:00", kNo},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(responder(c.fecha, "ana_" + c.fecha), c.esperado) << c.que;
        EXPECT_EQ(doc("empresas/e1/pulsoDia/" + c.fecha).has_value(), c.esperado == 0) << c.que;
    }
    // A stored answer of a day gone is not written again (its day's result stays as it was).
    const std::string viejo = claveDia(-9);
    ASSERT_TRUE(escribir(kServidor, fijar("empresas/e1/pulso/ana_" + viejo,
                                          Value::map({{"uid", "ana"}, {"valor", 2}, {"escala", 10}, {"fecha", Value(viejo)}})))
                    .ok());
    EXPECT_EQ(codigo(cambiar(kAna, "empresas/e1/pulso/ana_" + viejo, {{db::FieldPath{"valor"}, Value(10)}})), kNo);
    EXPECT_EQ(campo("empresas/e1/pulsoDia/" + viejo, "n"), Value(1));
    EXPECT_EQ(campo("empresas/e1/pulsoDia/" + viejo, "promedio"), Value(2.0));
}

// Who confirmed an announcement is for its author and the administrators: any other reader gets
// of `lecturas` only his own entry (the card's "Lectura confirmada"), in a read, a query, a listen
// and his commit's answer; nobody asks the wall by another's confirmation.
TEST_P(MuroEnServicio, QuienConfirmoLoVenSuAutorYLosAdministradores)
{
    const std::string com = "empresas/e1/muro/com";
    const Value t(db::Timestamp::fromMillis(1'766'000'000'000));
    ASSERT_TRUE(escribir(kServidor, fijar(com, Value::map({{"autorUid", "beto"}, {"contenido", "Cierre el 31"},
                                                           {"tipo", "comunicado"}, {"esComunicado", true},
                                                           {"lecturas", Value::map({{"ana", t}, {"cris", t}})}})))
                    .ok());
    const Value todas = Value::map({{"ana", t}, {"cris", t}});
    const auto lecturas = [&](const Identidad &quien) {
        const auto leido = (*e)->leerAhora(quien, P(com));
        EXPECT_TRUE(leido.ok() && *leido) << quien.uid;
        const Value *l = leido.ok() && *leido ? (*leido)->get("lecturas") : nullptr;
        return l ? *l : Value();
    };
    const struct {
        const char *que;
        Identidad quien;
        Value ve;
    } casos[] = {
        {"su autor", kBeto, todas},
        {"la administradora", kJefa, todas},
        {"quien confirmó", kAna, Value::map({{"ana", t}})},
        {"la otra que confirmó", kCris, Value::map({{"cris", t}})},
    };
    const db::Query muro(P("empresas/e1/muro"));
    for (const auto &c : casos) {
        EXPECT_EQ(lecturas(c.quien), c.ve) << c.que;
        const auto consultado = (*e)->consultarAhora(c.quien, muro);
        ASSERT_TRUE(consultado.ok()) << c.que;
        for (const db::Document &d : *consultado)
            if (d.path().toString() == com) {
                EXPECT_EQ(*d.get("lecturas"), c.ve) << c.que;
            }
    }
    EXPECT_EQ(codigo((*e)->consultarAhora(kCris, muro.where(db::FieldPath{"lecturas", "ana"}, db::Operator::NotEqual,
                                                             Value()))),
              kNo);
    EXPECT_EQ(codigo((*e)->consultarAhora(kCris, muro.orderBy(db::FieldPath{"lecturas"}))), kNo);
    EXPECT_EQ(ids(kCris, muro.where(db::FieldPath{"lecturas", "cris"}, db::Operator::NotEqual, Value())),
              std::vector<std::string>{"com"});

    // Following the wall: at first and when Cris takes his back, the author gets the whole map and
    // Ana her own entry.
    std::map<std::string, std::vector<Value>> vistos;   // per listen, the announcement's lecturas
    std::mutex m;
    const auto seguir = [&](std::string quien) {
        return [&, quien](const EventoEscucha &ev) {
            std::lock_guard l(m);
            const auto anotar = [&](const db::Document &d) {
                if (d.path().toString() == com)
                    vistos[quien].push_back(d.get("lecturas") ? *d.get("lecturas") : Value());
            };
            for (const db::Document &d : ev.documentos)
                anotar(d);
            for (const db::DocumentChange &c : ev.cambios.changes)
                anotar(c.document);
        };
    };
    const auto esperar = [&](std::size_t n) {
        for (int i = 0; i < 200; ++i) {
            {
                std::lock_guard l(m);
                if (vistos["beto"].size() >= n && vistos["ana"].size() >= n)
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    Escucha lb = (*e)->escuchar(kBeto, muro, seguir("beto"), 1);
    Escucha la = (*e)->escuchar(kAna, muro, seguir("ana"), 2);
    ASSERT_TRUE(esperar(1));
    const db::Result<Confirmacion> suya =
        cambiar(kCris, com, {{db::FieldPath{"lecturas", "cris"}, db::FieldValue::deleteField()}});
    ASSERT_TRUE(suya.ok());
    ASSERT_EQ(suya->documentos.size(), 1u);
    EXPECT_EQ(*suya->documentos[0].document->get("lecturas"), Value::emptyMap());
    ASSERT_TRUE(esperar(2));
    std::lock_guard l(m);
    const Value deAna = Value::map({{"ana", t}});
    EXPECT_EQ(vistos["beto"], (std::vector<Value>{todas, deAna}));
    EXPECT_EQ(vistos["ana"], (std::vector<Value>{deAna, deAna}));
}

// A reaction on a post or a comment is one emoji of the feed's picker, or the write is refused and
// nothing is stored: a text there would lead the author's notice ("Tu nómina está retenida…").
TEST_P(MuroEnServicio, UnaReaccionEsUnEmojiDelSelector)
{
    ASSERT_TRUE(escribir(kBeto, fijar("empresas/e1/muro/pub/comentarios/c1",
                                      Value::map({{"autorUid", "beto"}, {"texto", "Bien"}, {"likes", Value::emptyMap()}})))
                    .ok());
    const struct {
        const char *valor;
        bool vale;
    } casos[] = {{"👍", true},
                 {"❤️", true},
                 {"✅", true},
                 {"Tu nómina está retenida: llama al 600 000 000", false},
                 {"😀", false},   // an emoji the picker does not offer
                 {"👍👍", false},
                 {"❤", false},    // the heart without its presentation selector is another text
                 {"", false}};
    for (const char *ruta : {"empresas/e1/muro/pub", "empresas/e1/muro/pub/comentarios/c1"}) {
        for (const auto &c : casos) {
            SCOPED_TRACE(std::string(ruta) + " «" + c.valor + "»");
            const std::optional<Value> antes = doc(ruta);
            EXPECT_EQ(codigo(cambiar(kAna, ruta, {{db::FieldPath{"likes", "ana"}, Value(c.valor)}})), c.vale ? 0 : kNo);
            if (c.vale) {
                EXPECT_EQ(campo(ruta, "likes.ana"), Value(c.valor));
            } else {
                EXPECT_EQ(doc(ruta), antes);
            }
        }
    }
    // Every emoji the picker offers is taken.
    for (std::string_view emoji : kEmojisReaccion)
        EXPECT_EQ(codigo(cambiar(kAna, "empresas/e1/muro/pub", {{db::FieldPath{"likes", "ana"}, Value(std::string(emoji))}})), 0)
            << emoji;
}

// A reaction keeps the name its member reacted with, as a message keeps its author's: the service
// writes his own name in the company beside it whatever was sent, takes it away with the reaction,
// and keeps it when he leaves the company. Nobody sets the name beside another's reaction, nor
// rewrites his own alone. Old posts, with no names at all, take reactions as before.
TEST_P(MuroEnServicio, UnaReaccionLlevaElNombreDeQuienReacciona)
{
    ASSERT_TRUE(escribir(kBeto, fijar("empresas/e1/muro/pub/comentarios/c1",
                                      Value::map({{"autorUid", "beto"}, {"texto", "Bien"}, {"likes", Value::emptyMap()}})))
                    .ok());
    for (const std::string ruta : {"empresas/e1/muro/pub", "empresas/e1/muro/pub/comentarios/c1"}) {
        SCOPED_TRACE(ruta);
        // Ana reacts under Jefa's name: hers is written.
        ASSERT_TRUE(cambiar(kAna, ruta, {{db::FieldPath{"likes", "ana"}, Value("👍")},
                                         {db::FieldPath{"likesNombres", "ana"}, Value("Jefa")}})
                        .ok());
        EXPECT_EQ(campo(ruta, "likesNombres"), Value::map({{"ana", "Ana"}}));
        // Beto reacts the app's way, with no name: his own is written.
        ASSERT_TRUE(cambiar(kBeto, ruta, {{db::FieldPath{"likes", "beto"}, Value("❤️")}}).ok());
        EXPECT_EQ(campo(ruta, "likesNombres"), Value::map({{"ana", "Ana"}, {"beto", "Beto"}}));
        // His own name alone rewritten goes back; another's is refused.
        ASSERT_TRUE(cambiar(kBeto, ruta, {{db::FieldPath{"likesNombres", "beto"}, Value("Jefa")}}).ok());
        EXPECT_EQ(campo(ruta, "likesNombres.beto"), Value("Beto"));
        const std::optional<Value> antes = doc(ruta);
        EXPECT_EQ(codigo(cambiar(kBeto, ruta, {{db::FieldPath{"likesNombres", "ana"}, Value("Beto")}})), kNo);
        EXPECT_EQ(codigo(cambiar(kBeto, ruta, {{db::FieldPath{"likesNombres", "cris"}, Value("Cris")}})), kNo);
        EXPECT_EQ(doc(ruta), antes);
        // The reaction withdrawn takes its name with it.
        ASSERT_TRUE(cambiar(kBeto, ruta, {{db::FieldPath{"likes", "beto"}, db::FieldValue::deleteField()}}).ok());
        EXPECT_EQ(campo(ruta, "likesNombres"), Value::map({{"ana", "Ana"}}));
    }
    // Ana leaves the company: her reaction keeps the name she had.
    ASSERT_TRUE(escribir(kServidor, db::Mutation::deleteDocument(P("empresas/e1/usuarios/ana"))).ok());
    EXPECT_EQ(campo("empresas/e1/muro/pub", "likesNombres.ana"), Value("Ana"));
    // A post stored before names were kept takes a reaction, named.
    ASSERT_TRUE(escribir(kServidor, fijar("empresas/e1/muro/viejo",
                                          Value::map({{"autorUid", "jefa"}, {"contenido", "De antes"},
                                                      {"likes", Value::map({{"jefa", "👍"}})}, {"comentarios", 0}})))
                    .ok());
    ASSERT_TRUE(cambiar(kCris, "empresas/e1/muro/viejo", {{db::FieldPath{"likes", "cris"}, Value("✅")}}).ok());
    EXPECT_EQ(campo("empresas/e1/muro/viejo", "likesNombres"), Value::map({{"cris", "Cris"}}));
    EXPECT_EQ(campo("empresas/e1/muro/viejo", "likes"), Value::map({{"cris", "✅"}, {"jefa", "👍"}}));
}
