/*
 * Exercises the document service through its in-process calls: commits, reads, queries, counts and
 * listens, with the rules applied to the identity passed in. The TEST_P cases run once per kind of
 * store and must behave the same on each; the two plain TEST cases use one fixed setup. A typical
 * case opens an Entorno, listens with a Grabadora, waits for the initial event, commits, and calls
 * vaciar before it counts events. That order matters: without the first wait the counts would not
 * start from 1, and without vaciar an event could still be on its way.
 */
#include "Ayudas.h"

#include "service/depositos/Deposito.h"

#include "platform/db/Binary.h"
#include "platform/db/FieldPath.h"

#include <future>

using namespace service;
using namespace pruebas;
using db::Value;

namespace {

db::Query chats(const std::string &e)
{
    return db::Query(P("empresas/" + e + "/chats"));
}

// An update of a single field that leaves the others alone. Unlike fijar, it needs the document to
// exist: on a missing one the commit fails with NotFound, which the failing-batch test uses.
db::Mutation actualizar(const std::string &ruta, const std::string &campo, Value v)
{
    auto m = db::Mutation::update(P(ruta), db::FieldInputs{{db::FieldPath::field(campo), v}});
    EXPECT_TRUE(m.ok());
    return *m;
}

// The behaviour every store must give the same.
class ServicioEnDeposito : public ConDeposito {};
DEPOSITOS_DE_PRUEBA(ServicioEnDeposito);

} // namespace

TEST_P(ServicioEnDeposito, EscribeYLeeConLaHoraDelCommit)
{
    Entorno s(GetParam());
    s.hacerMiembro("e1", "ana");
    // The transform leaves ts to be filled in by the service at commit time. The checks below
    // expect one single instant for ts, for the document's creation and update times, and for the
    // hora in the acknowledgement.
    const auto m = fijar("empresas/e1/chats/c1", Value::map({{"titulo", Value("Hola")}, {"n", Value(1)}}))
                       .withTransform(db::FieldPath::field("ts"), db::FieldValue::serverTimestamp());
    auto c1 = s->confirmarAhora(kAna, lote({m}));
    ASSERT_TRUE(c1.ok()) << c1.error().message();
    EXPECT_GT(c1->version, 0u);
    ASSERT_EQ(c1->documentos.size(), 1u);

    auto leido = s->leerAhora(kAna, P("empresas/e1/chats/c1"));
    ASSERT_TRUE(leido.ok());
    ASSERT_TRUE(*leido);
    // Two layers are unwrapped here: the result, which may be an error, and the document inside
    // it, which may be absent. A missing document is a successful read with an empty inner value,
    // so both have to be checked first.
    const db::Document &d = **leido;
    EXPECT_EQ(d.get("ts")->timestampValue(), c1->hora);
    EXPECT_EQ(d.updateTime(), c1->hora);
    EXPECT_EQ(d.createTime(), c1->hora);
    // The number must come back from the store as an integer, not as a floating-point value that
    // happens to equal 1.
    EXPECT_TRUE(d.get("n")->isInteger());

    // A later write keeps the creation time, moves the update time forward.
    auto c2 = s->confirmarAhora(kAna, lote({actualizar("empresas/e1/chats/c1", "n", Value(2))}));
    ASSERT_TRUE(c2.ok());
    // Versions number the commits one by one, while hora only has to move forward. Clients resume
    // their listens from a version, so a gap or a repeat here would affect them too.
    EXPECT_EQ(c2->version, c1->version + 1);
    EXPECT_GT(c2->hora, c1->hora);
    auto otra = s->leerAhora(kAna, P("empresas/e1/chats/c1"));
    EXPECT_EQ((*otra)->createTime(), c1->hora);
    EXPECT_EQ((*otra)->updateTime(), c2->hora);
    EXPECT_EQ((*otra)->get("titulo")->stringValue(), "Hola");

    // Missing documents read as nothing.
    auto nada = s->leerAhora(kAna, P("empresas/e1/chats/nunca"));
    ASSERT_TRUE(nada.ok());
    EXPECT_FALSE(*nada);
}

TEST_P(ServicioEnDeposito, UnLoteQueFallaNoEscribeNada)
{
    Entorno s(GetParam());
    // The first write would succeed alone and the second updates a document that does not exist.
    // The batch must fail as a whole, so a/1 has to be absent afterwards even though it comes
    // first.
    auto r = s->confirmarAhora(kServidor, lote({fijar("a/1", Value::map({{"v", Value(1)}})),
                                                actualizar("a/falta", "v", Value(2))}));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code(), db::Code::NotFound);
    auto leido = s->leerAhora(kServidor, P("a/1"));
    ASSERT_TRUE(leido.ok());
    EXPECT_FALSE(*leido);
}

TEST_P(ServicioEnDeposito, UnaTransaccionCuyaLecturaCambioSeAborta)
{
    Entorno s(GetParam());
    auto c = s->confirmarAhora(kServidor, lote({fijar("a/1", Value::map({{"v", Value(1)}}))}));
    ASSERT_TRUE(c.ok());
    // What a transaction claims to have read: the path and the update time it saw. The hora of the
    // commit that wrote a/1 is that document's update time, so no separate read is needed.
    const db::ReadVersion leida{P("a/1"), c->hora};

    // Passes because a/1 still has the time in leida. This commit then gives a/1 a new one, so the
    // second transaction with the same claim is aborted and the value stays at 2 instead of 3.
    auto bien = s->confirmarAhora(kServidor, db::Transaction{{leida}, lote({fijar("a/1", Value::map({{"v", Value(2)}}))})});
    ASSERT_TRUE(bien.ok()) << bien.error().message();
    // The same read is stale now.
    auto mal = s->confirmarAhora(kServidor, db::Transaction{{leida}, lote({fijar("a/1", Value::map({{"v", Value(3)}}))})});
    ASSERT_FALSE(mal.ok());
    EXPECT_EQ(mal.error().code(), db::Code::Aborted);
    EXPECT_EQ((*s->leerAhora(kServidor, P("a/1")))->get("v")->integerValue(), 2);
}

TEST_P(ServicioEnDeposito, LasReglasRechazanConCodigo7)
{
    Entorno s(GetParam());
    s.hacerMiembro("e1", "ana");
    s.hacerMiembro("e2", "beto");
    // Written by the server so that there is a real document in e2 to refuse. Otherwise ana's read
    // could be confused with one of a missing document.
    ASSERT_TRUE(s->confirmarAhora(kServidor, lote({fijar("empresas/e2/chats/c1", Value::map({}))})).ok());

    const struct {
        const char *nombre;
        // Reads, queries, counts and commits return different result types. Each row reduces its
        // own to the error, which lets a single loop compare the codes.
        std::function<db::Error()> intento;
    } casos[] = {
        {"leer otra empresa", [&] { return s->leerAhora(kAna, P("empresas/e2/chats/c1")).error(); }},
        {"leer sin sesión", [&] { return s->leerAhora(Identidad::anonima(), P("empresas/e1/chats/c1")).error(); }},
        {"consultar otra empresa", [&] { return s->consultarAhora(kAna, chats("e2")).error(); }},
        {"contar otra empresa", [&] { return s->contarAhora(kAna, chats("e2")).error(); }},
        {"escribir en otra empresa",
         [&] { return s->confirmarAhora(kAna, lote({fijar("empresas/e2/chats/c2", Value::map({}))})).error(); }},
        {"hacerse miembro",
         [&] { return s->confirmarAhora(kAna, lote({fijar("empresas/e2/usuarios/ana", Value::map({}))})).error(); }},
        {"dar de alta a otro miembro",
         [&] { return s->confirmarAhora(kAna, lote({fijar("empresas/e1/usuarios/amigo", Value::map({}))})).error(); }},
        {"darse de baja a mano",
         [&] { return s->confirmarAhora(kAna, lote({db::Mutation::deleteDocument(P("empresas/e1/usuarios/ana"))})).error(); }},
        {"apuntarse una empresa en su membresía",
         [&] {
             const Value empresas = Value::array({Value::map({{"id", "e1"}})});
             return s->confirmarAhora(kAna, lote({fijar("membresias/ana", Value::map({{"empresas", empresas}}))})).error();
         }},
        {"un lote con una sola escritura prohibida",
         [&] {
             // The first write is one that ana may make on her own; the one on contadores/ana is
             // not. A single refused write has to take the whole batch with it.
             return s->confirmarAhora(kAna, lote({fijar("empresas/e1/chats/ok", Value::map({})),
                                                  fijar("contadores/ana", Value::map({}))}))
                 .error();
         }},
    };
    for (const auto &c : casos)
        EXPECT_EQ(c.intento().code(), db::Code::PermissionDenied) << c.nombre;
    // Nothing of the refused batch was written.
    EXPECT_FALSE(*s->leerAhora(kAna, P("empresas/e1/chats/ok")));

    Grabadora g;
    // A refused listen is reported as an event and not by the call itself. The 9 passed here comes
    // back as objetivo, so a receiver with several listens can tell which one was refused.
    Escucha e = s->escuchar(kAna, chats("e2"), g.fn(), 9);
    ASSERT_TRUE(g.esperar(1));
    EXPECT_EQ(g.ultimo().tipo, EventoEscucha::Tipo::Error);
    EXPECT_EQ(g.ultimo().error.code(), db::Code::PermissionDenied);
    EXPECT_EQ(g.ultimo().objetivo, 9);
}

TEST_P(ServicioEnDeposito, LasEscuchasSoloRecibenLoQueTocaSuColeccion)
{
    Entorno s(GetParam());
    s.hacerMiembro("e1", "ana");
    Grabadora deChats, deTareas, deOtraEmpresa;
    // With descending order and a limit of 2 the result is a window: a write can enter at the top,
    // push another document out, or fall below it and cause no event.
    const db::Query porFecha = chats("e1").orderBy(db::FieldPath::field("ts"), db::Direction::Descending).limit(2);
    Escucha a = s->escuchar(kAna, porFecha, deChats.fn(), 1);
    Escucha b = s->escuchar(kAna, db::Query(P("empresas/e1/tareas")), deTareas.fn(), 2);
    Escucha c = s->escuchar(kServidor, chats("e9"), deOtraEmpresa.fn(), 3);
    // Waits for the three initial events, which come even for empty results. From here on each
    // recorder stands at 1, and the later counts rely on that.
    ASSERT_TRUE(deChats.esperar(1) && deTareas.esperar(1) && deOtraEmpresa.esperar(1));
    EXPECT_TRUE(deChats.ultimo().documentos.empty());

    // The fatal assertion inside the lambda only leaves the lambda; the test goes on, and a failed
    // write then also shows up in the event counts.
    auto escribir = [&](const char *id, int ts) {
        ASSERT_TRUE(s->confirmarAhora(kAna, lote({fijar(std::string("empresas/e1/chats/") + id,
                                                        Value::map({{"ts", Value(ts)}}))}))
                        .ok());
    };
    escribir("c1", 10);
    escribir("c2", 20);
    escribir("c3", 5);    // outside the limit of 2: no event
    vaciar(*s);
    // The initial event plus one each for c1 and c2. The third write has ts 5, below the 10 and 20
    // already in the window, so it adds nothing.
    ASSERT_EQ(deChats.cuantos(), 3u);
    EXPECT_EQ(deTareas.cuantos(), 1u);
    EXPECT_EQ(deOtraEmpresa.cuantos(), 1u);

    auto ev = deChats.ultimo();
    EXPECT_EQ(ev.tipo, EventoEscucha::Tipo::Cambios);
    ASSERT_EQ(ev.cambios.changes.size(), 1u);
    EXPECT_EQ(ev.cambios.changes[0].type, db::DocumentChange::Type::Added);
    // The last event is that of c2: its ts of 20 beats the 10 of c1, so it enters at index 0.
    EXPECT_EQ(ev.cambios.changes[0].newIndex, 0);

    // c1 jumps to the top: one modification with a move.
    escribir("c1", 30);
    vaciar(*s);
    ASSERT_EQ(deChats.cuantos(), 4u);
    ev = deChats.ultimo();
    ASSERT_EQ(ev.cambios.changes.size(), 1u);
    EXPECT_EQ(ev.cambios.changes[0].type, db::DocumentChange::Type::Modified);
    EXPECT_EQ(ev.cambios.changes[0].oldIndex, 1);
    EXPECT_EQ(ev.cambios.changes[0].newIndex, 0);

    // Rebuilding the result from the events gives what a fresh query gives.
    std::vector<db::Document> vista = deChats.eventos()[0].documentos;
    // Starts at 1 because event 0 carries the full initial result, while the following ones carry
    // only changes. Each change is expressed against the result before it, so they must be applied
    // in order and without gaps.
    for (size_t i = 1; i < deChats.cuantos(); ++i)
        vista = deChats.eventos()[i].cambios.applyTo(vista);
    auto fresca = s->consultarAhora(kAna, porFecha);
    ASSERT_TRUE(fresca.ok());
    EXPECT_EQ(rutas(vista), rutas(*fresca));
    EXPECT_EQ(rutas(vista), (std::vector<std::string>{"empresas/e1/chats/c1", "empresas/e1/chats/c2"}));

    // Callbacks arrive on the service's thread, never the caller's.
    for (auto h : deChats.hilos())
        EXPECT_NE(h, std::this_thread::get_id());
}

TEST_P(ServicioEnDeposito, EscucharUnDocumento)
{
    Entorno s(GetParam());
    Grabadora g;
    Escucha e = s->escuchar(kServidor, P("a/1"), g.fn());
    ASSERT_TRUE(g.esperar(1));
    EXPECT_TRUE(g.ultimo().documentos.empty());
    ASSERT_TRUE(s->confirmarAhora(kServidor, lote({fijar("a/1", Value::map({{"v", Value(1)}}))})).ok());
    // A write to a neighbouring document, which must not reach the listener. Four commits
    // therefore give three events after the initial one.
    ASSERT_TRUE(s->confirmarAhora(kServidor, lote({fijar("a/2", Value::map({{"v", Value(1)}}))})).ok());
    ASSERT_TRUE(s->confirmarAhora(kServidor, lote({fijar("a/1", Value::map({{"v", Value(2)}}))})).ok());
    ASSERT_TRUE(s->confirmarAhora(kServidor, lote({db::Mutation::deleteDocument(P("a/1"))})).ok());
    vaciar(*s);
    const auto ev = g.eventos();
    ASSERT_EQ(ev.size(), 4u);
    const db::DocumentChange::Type esperados[] = {db::DocumentChange::Type::Added, db::DocumentChange::Type::Modified,
                                                  db::DocumentChange::Type::Removed};
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(ev[i + 1].cambios.changes.size(), 1u);
        EXPECT_EQ(ev[i + 1].cambios.changes[0].type, esperados[i]) << i;
    }
    // Event 2 is the modification, and it must bring the document as it is after the write, not as
    // it was before.
    EXPECT_EQ(ev[2].cambios.changes[0].document.get("v")->integerValue(), 2);
}

TEST_P(ServicioEnDeposito, ReanudarNoReenviaLoQueNoCambio)
{
    Entorno s(GetParam());
    for (const char *id : {"a", "b", "c", "d"})
        ASSERT_TRUE(s->confirmarAhora(kServidor, lote({fijar(std::string("col/") + id, Value::map({{"v", Value(1)}}))})).ok());
    const db::Query q(P("col"));
    Version version = 0;
    {
        // The inner block ends the listen: when the Escucha goes out of scope it is cancelled,
        // which stands for a client that goes away. Only the version of its last event is kept, to
        // resume from.
        Grabadora g;
        Escucha e = s->escuchar(kServidor, q, g.fn());
        ASSERT_TRUE(g.esperar(1));
        EXPECT_EQ(g.ultimo().documentos.size(), 4u);
        version = g.ultimo().version;
    }
    // While away: b changes, c goes, e arrives.
    ASSERT_TRUE(s->confirmarAhora(kServidor, lote({fijar("col/b", Value::map({{"v", Value(2)}})),
                                                   db::Mutation::deleteDocument(P("col/c")),
                                                   fijar("col/e", Value::map({{"v", Value(1)}}))}))
                    .ok());
    Grabadora g;
    Escucha e = s->escuchar(kServidor, q, g.fn(), 0, version);
    ASSERT_TRUE(g.esperar(1));
    const auto ev = g.ultimo();
    EXPECT_TRUE(ev.reanudada);
    EXPECT_GT(ev.version, version);
    // Only what changed since the saved version is sent again: b, which was modified, and e, which
    // is new. The unchanged a and d are left out of the documents but still named in the list of
    // paths, and that list is how the client learns that c is gone, as it no longer appears there.
    EXPECT_EQ(rutas(ev.documentos), (std::vector<std::string>{"col/b", "col/e"}));
    std::vector<std::string> todas;
    for (const auto &p : ev.rutas)
        todas.push_back(p.toString());
    EXPECT_EQ(todas, (std::vector<std::string>{"col/a", "col/b", "col/d", "col/e"}));

    // A token from the future (another file) is not trusted: everything comes.
    Grabadora g2;
    // A version beyond the store's latest cannot be placed in its history, so the service falls
    // back to the complete result: a, b, d and e.
    Escucha e2 = s->escuchar(kServidor, q, g2.fn(), 0, ev.version + 100);
    ASSERT_TRUE(g2.esperar(1));
    EXPECT_FALSE(g2.ultimo().reanudada);
    EXPECT_EQ(g2.ultimo().documentos.size(), 4u);
}

TEST_P(ServicioEnDeposito, PerderLaMembresiaCierraLasEscuchas)
{
    Entorno s(GetParam());
    s.hacerMiembro("e1", "ana");
    s.hacerMiembro("e1", "beto");
    Grabadora deAna, deBeto;
    Escucha a = s->escuchar(kAna, chats("e1"), deAna.fn(), 1);
    Escucha b = s->escuchar(kBeto, chats("e1"), deBeto.fn(), 2);
    ASSERT_TRUE(deAna.esperar(1) && deBeto.esperar(1));
    // Nothing in the chats changes with this commit. The listen has to end because the membership
    // that allowed it is gone, so the rules must be applied again to listens already open.
    ASSERT_TRUE(s->confirmarAhora(kServidor, lote({db::Mutation::deleteDocument(P("empresas/e1/usuarios/ana"))})).ok());
    ASSERT_TRUE(deAna.esperar(2));
    EXPECT_EQ(deAna.ultimo().tipo, EventoEscucha::Tipo::Error);
    EXPECT_EQ(deAna.ultimo().error.code(), db::Code::PermissionDenied);
    // Later commits reach Beto only.
    ASSERT_TRUE(s->confirmarAhora(kBeto, lote({fijar("empresas/e1/chats/c1", Value::map({}))})).ok());
    vaciar(*s);
    EXPECT_EQ(deAna.cuantos(), 2u);
    // The initial event and the one for c1. The removal of ana's membership must not have produced
    // an event for beto.
    EXPECT_EQ(deBeto.cuantos(), 2u);
}

// A connection's chats are its companies' members': a stranger is refused, and a company
// taken off the connection loses its listens there.
TEST_P(ServicioEnDeposito, UnaConexionEsSoloDeLasEmpresasQueUne)
{
    Entorno s(GetParam());
    s.hacerMiembro("e1", "ana");
    s.hacerMiembro("e2", "beto");
    const Identidad kExtrano = Identidad::usuario("extrano");
    // The stranger is a real member, but of e3, a company outside the connection. The refusals
    // below thus show that belonging to some company is not enough.
    s.hacerMiembro("e3", "extrano");
    ASSERT_TRUE(s->confirmarAhora(kServidor, lote({fijar("conexiones/k1", Value::map({{"empresas", Value::array({
                                                                                       Value("e1"), Value("e2")})}})),
                                                   fijar("conexiones/k1/chats/c1", Value::map({{"nombre", "Obra"}}))}))
                    .ok());
    const db::Query q(P("conexiones/k1/chats"));
    EXPECT_TRUE(s->consultarAhora(kAna, q).ok());
    EXPECT_TRUE(s->confirmarAhora(kBeto, lote({fijar("conexiones/k1/chats/c1/mensajes/m1",
                                                     Value::map({{"autorUid", "beto"}, {"texto", "hola"}}))}))
                    .ok());
    EXPECT_EQ(s->consultarAhora(kExtrano, q).error().code(), db::Code::PermissionDenied);
    EXPECT_EQ(s->consultarAhora(kExtrano, db::Query(P("conexiones"))).error().code(), db::Code::PermissionDenied);
    EXPECT_EQ(s->confirmarAhora(kExtrano, lote({db::Mutation::deleteDocument(P("conexiones/k1/chats/c1"))})).error().code(),
              db::Code::PermissionDenied);
    // Being in a connected company gives access to the chats and not to the connection itself: ana
    // may not replace e2 with e3 in its list.
    EXPECT_EQ(s->confirmarAhora(kAna, lote({fijar("conexiones/k1", Value::map({{"empresas", Value::array({
                                                                                  Value("e1"), Value("e3")})}}))}))
                  .error()
                  .code(),
              db::Code::PermissionDenied);

    Grabadora deAna, deBeto;
    Escucha a = s->escuchar(kAna, q, deAna.fn(), 1);
    // The two listens are of different kinds, a query for ana and a single message for beto,
    // several levels below the connection document. Taking e2 off the list must reach down to
    // beto's listen and leave ana's open.
    Escucha b = s->escuchar(kBeto, P("conexiones/k1/chats/c1/mensajes/m1"), deBeto.fn(), 2);
    ASSERT_TRUE(deAna.esperar(1) && deBeto.esperar(1));
    ASSERT_TRUE(s->confirmarAhora(kServidor, lote({fijar("conexiones/k1", Value::map({{"empresas", Value::array({
                                                                                       Value("e1")})}}))}))
                    .ok());
    ASSERT_TRUE(deBeto.esperar(2));
    EXPECT_EQ(deBeto.ultimo().tipo, EventoEscucha::Tipo::Error);
    EXPECT_EQ(deBeto.ultimo().error.code(), db::Code::PermissionDenied);
    ASSERT_TRUE(s->confirmarAhora(kAna, lote({fijar("conexiones/k1/chats/c2", Value::map({}))})).ok());
    ASSERT_TRUE(deAna.esperar(2));
    // Her second event is the change from c2. Had the rewrite of the connection closed her listen,
    // an Error would stand here instead.
    EXPECT_EQ(deAna.ultimo().tipo, EventoEscucha::Tipo::Cambios);
}

TEST_P(ServicioEnDeposito, UnGrupoDeColeccionesSoloMuestraLoLegible)
{
    Entorno s(GetParam());
    s.hacerMiembro("e1", "ana");
    // Puts ana among the participants of each entry it builds, so the query's filter matches them
    // all and only the rules can remove those of e2.
    const auto act = [](const std::string &ruta) {
        return fijar(ruta, Value::map({{"participantes", Value::array({Value("ana")})}, {"ts", Value(1)}}));
    };
    ASSERT_TRUE(s->confirmarAhora(kServidor, lote({act("empresas/e1/tareas/t1/actividad/x1"),
                                                   act("empresas/e2/tareas/t1/actividad/x2"),
                                                   act("empresas/e1/espacios/s1/actividad/x3")}))
                    .ok());
    // A collection group gathers the collections named "actividad" wherever they hang, across
    // companies. Entries the user may not read are left out of the result instead of making the
    // query fail, so x2 is missing and x1 and x3 remain.
    const db::Query q = db::Query::collectionGroup("actividad")
                            .where(db::FieldPath::field("participantes"), db::Operator::ArrayContains, Value("ana"));
    auto r = s->consultarAhora(kAna, q);
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(rutas(*r), (std::vector<std::string>{"empresas/e1/espacios/s1/actividad/x3",
                                                   "empresas/e1/tareas/t1/actividad/x1"}));

    Grabadora g;
    Escucha e = s->escuchar(kAna, q, g.fn());
    ASSERT_TRUE(g.esperar(1));
    EXPECT_EQ(g.ultimo().documentos.size(), 2u);
    ASSERT_TRUE(s->confirmarAhora(kServidor, lote({act("empresas/e2/otra/o/actividad/x4")})).ok());
    ASSERT_TRUE(s->confirmarAhora(kServidor, lote({act("empresas/e1/otra/o/actividad/x5")})).ok());
    vaciar(*s);
    // The initial event plus the one for x5. The commit of x4 in e2 matches the query but is not
    // readable by ana, so it must cause no event, not even an empty one.
    ASSERT_EQ(g.cuantos(), 2u);
    EXPECT_EQ(g.ultimo().cambios.changes[0].document.path().toString(), "empresas/e1/otra/o/actividad/x5");

    // Without a session the group query is refused outright, where a member gets a filtered
    // result.
    EXPECT_EQ(s->consultarAhora(Identidad::anonima(), q).error().code(), db::Code::PermissionDenied);

    // Leaving e1 takes its documents out of the live result.
    ASSERT_TRUE(s->confirmarAhora(kServidor, lote({db::Mutation::deleteDocument(P("empresas/e1/usuarios/ana"))})).ok());
    // This differs from a listen on one company's own collection, which ends with an error when
    // the membership is lost. A group listen may span several companies, so it stays open and
    // sends the removals as changes; the rebuilt result must end up empty.
    vaciar(*s);
    std::vector<db::Document> vista = g.eventos()[0].documentos;
    for (size_t i = 1; i < g.cuantos(); ++i)
        vista = g.eventos()[i].cambios.applyTo(vista);
    EXPECT_TRUE(vista.empty()) << vista.size();
}

TEST_P(ServicioEnDeposito, CancelarUnaEscuchaCortaSusLlamadas)
{
    Entorno s(GetParam());
    Grabadora g;
    Escucha e = s->escuchar(kServidor, db::Query(P("col")), g.fn());
    ASSERT_TRUE(g.esperar(1));
    e.cancelar();
    EXPECT_FALSE(e.activa());
    ASSERT_TRUE(s->confirmarAhora(kServidor, lote({fijar("col/a", Value::map({}))})).ok());
    vaciar(*s);
    EXPECT_EQ(g.cuantos(), 1u);

    // Cancelled before the store thread started it (held busy meanwhile): no event at all.
    std::promise<void> soltar;
    // Keeps the store thread busy: the callback of the read below runs there and waits for this
    // future. It is shared so that the callback can hold its own copy. The test must call
    // set_value later, or that thread would never go on.
    std::shared_future<void> suelta = soltar.get_future().share();
    s->leer(kServidor, P("col/a"), [suelta](auto) { suelta.wait(); });
    Grabadora g2;
    { Escucha pronto = s->escuchar(kServidor, db::Query(P("col")), g2.fn()); }
    // Released only after pronto has gone out of scope above. Freed earlier, the store thread
    // could start the listen and send its initial event before the cancellation.
    soltar.set_value();
    vaciar(*s);
    EXPECT_EQ(g2.cuantos(), 0u);
}

TEST_P(ServicioEnDeposito, DetenerAvisaALasEscuchasYLuegoRespondeNoDisponible)
{
    Entorno s(GetParam());
    Grabadora g;
    Escucha e = s->escuchar(kServidor, db::Query(P("col")), g.fn());
    ASSERT_TRUE(g.esperar(1));
    s->detener();
    // There is no wait before this count: the farewell event must have been delivered by the time
    // detener returns. Calls made afterwards get an Unavailable answer instead of hanging.
    ASSERT_EQ(g.cuantos(), 2u);
    EXPECT_EQ(g.ultimo().error.code(), db::Code::Unavailable);
    EXPECT_EQ(s->leerAhora(kServidor, P("col/a")).error().code(), db::Code::Unavailable);
    EXPECT_EQ(s->confirmarAhora(kServidor, lote({fijar("col/a", Value::map({}))})).error().code(), db::Code::Unavailable);
}

TEST(Servicio, LaCarpetaNoSeCompartePorDosServicios)
{
    Entorno uno;
    // Uses the folder of uno, which is still running. The second service must fail in iniciar with
    // a message that says why, before it works on files that belong to the first.
    Servicio dos(OpcionesServicio{uno.dir.path(), QHostAddress::LocalHost, false, 0, false});
    QString error;
    EXPECT_FALSE(dos.iniciar(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("ya la usa otro servicio"))) << error.toStdString();
}

TEST_P(ServicioEnDeposito, LosDatosSobrevivenAlReinicio)
{
    QTemporaryDir dir;
    // Declared outside the block, like the folder, so that both environments open the same data.
    // If it were created again for the second one, there would be nothing to survive the restart.
    const std::unique_ptr<BasePostgres> base = baseSiHaceFalta(GetParam());
    Version v = 0;
    {
        // The first environment has to be destroyed at the end of this block before the second
        // opens, because two services cannot share a folder.
        auto e = entornoEn(base.get(), dir.path());
        Entorno &s = *e;
        auto c = s->confirmarAhora(kServidor, lote({fijar("a/1", Value::map({{"v", Value(7)}}))}));
        ASSERT_TRUE(c.ok());
        v = c->version;
    }
    auto e = entornoEn(base.get(), dir.path());
    Entorno &s = *e;
    auto d = s->leerAhora(kServidor, P("a/1"));
    ASSERT_TRUE(d.ok() && *d);
    EXPECT_EQ((*d)->get("v")->integerValue(), 7);
    auto c = s->confirmarAhora(kServidor, lote({fijar("a/2", Value::map({}))}));
    // The version count comes from the store and continues after the restart: the first new commit
    // is v + 1, not 1 again.
    EXPECT_EQ(c->version, v + 1);
}

TEST_P(ServicioEnDeposito, NingunaLlamadaEsperaAlHiloDelAlmacen)
{
    Entorno s(GetParam());
    std::promise<void> soltar;
    std::shared_future<void> suelta = soltar.get_future().share();
    s->leer(kServidor, P("col/a"), [suelta](auto) { suelta.wait(); });   // the store thread is busy

    // While it is busy every asynchronous call returns at once.
    std::atomic<int> respuestas{0};
    const auto inicio = std::chrono::steady_clock::now();
    s->confirmar(kServidor, lote({fijar("col/a", Value::map({}))}), [&](auto) { ++respuestas; });
    s->leer(kServidor, P("col/a"), [&](auto) { ++respuestas; });
    s->consultar(kServidor, db::Query(P("col")), [&](auto) { ++respuestas; });
    s->contar(kServidor, db::Query(P("col")), [&](auto) { ++respuestas; });
    Escucha e = s->escuchar(kServidor, db::Query(P("col")), [&](const EventoEscucha &) { ++respuestas; });
    const auto tardo = std::chrono::steady_clock::now() - inicio;
    EXPECT_LT(tardo, std::chrono::milliseconds(50));
    // No answer can have arrived, since the store thread is still held by the first read. A call
    // that did its work on the caller's thread would already have been counted.
    EXPECT_EQ(respuestas.load(), 0);

    soltar.set_value();
    vaciar(*s);
    // One answer each for the commit, the read, the query and the count, plus the initial event of
    // the listen.
    EXPECT_EQ(respuestas.load(), 5);
}

TEST_P(ServicioEnDeposito, EscrituraYEscuchasDesdeVariosHilosCuadranConUnaConsultaNueva)
{
    Entorno s(GetParam());
    // The threads below write up to 60 different ids, so a limit of 20 keeps documents waiting
    // outside the window. A deletion inside it must then bring in the next one, which is the
    // harder case for a live result.
    const db::Query q = db::Query(P("col")).orderBy(db::FieldPath::field("v"), db::Direction::Descending).limit(20);
    Grabadora fija;
    Escucha e = s->escuchar(kServidor, q, fija.fn());
    ASSERT_TRUE(fija.esperar(1));

    std::vector<std::thread> hilos;
    for (int h = 0; h < 4; ++h) {
        // h is captured by value because the loop changes it while the thread runs; the rest is
        // shared by reference and outlives the threads, which are joined below.
        hilos.emplace_back([&, h] {
            for (int i = 0; i < 100; ++i) {
                // Spreads the threads over the same 60 ids so that their writes collide: h = 1 and
                // i = 4 give (37 + 44) % 60 = 21, so d21. The value written is h * 1000 + i, here
                // 1004, which no other write uses, so the order by v has no ties.
                const std::string id = "d" + std::to_string((h * 37 + i * 11) % 60);
                // Deletes when i is 3, 10, 17 and so on, 14 times in 100 rounds per thread. Some
                // of these hit ids that do not exist at that moment.
                if (i % 7 == 3)
                    s->confirmar(kServidor, lote({db::Mutation::deleteDocument(P("col/" + id))}), [](auto) {});
                else
                    s->confirmar(kServidor, lote({fijar("col/" + id, Value::map({{"v", Value(h * 1000 + i)}}))}),
                                 [](auto) {});
            }
        });
        // Listens that come and go meanwhile must not disturb anything.
        hilos.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                Grabadora g;
                Escucha pasajera = s->escuchar(kServidor, q, g.fn());
                // Odd rounds wait for the initial event and even ones cancel at once, so listens
                // are dropped both after they have started and possibly before.
                if (i % 2)
                    g.esperar(1);
            }
        });
    }
    for (auto &t : hilos)
        t.join();
    // The joins only guarantee that the commits have been requested. They are asynchronous, so the
    // service must finish them and send their events before the two results can be compared.
    vaciar(*s);

    std::vector<db::Document> vista = fija.eventos()[0].documentos;
    for (size_t i = 1; i < fija.cuantos(); ++i)
        vista = fija.eventos()[i].cambios.applyTo(vista);
    auto fresca = s->consultarAhora(kServidor, q);
    ASSERT_TRUE(fresca.ok());
    EXPECT_EQ(vista, *fresca);
    // Each event must carry a later version than the one before. A repeated or older one would
    // make a resumed listen start from the wrong point.
    for (size_t i = 1; i < fija.cuantos(); ++i)
        EXPECT_GT(fija.eventos()[i].version, fija.eventos()[i - 1].version) << i;
}

TEST_P(ServicioEnDeposito, UnLoteRepetidoConSuIdSeAplicaUnaVezTambienTrasReiniciar)
{
    QTemporaryDir dir;
    const std::unique_ptr<BasePostgres> base = baseSiHaceFalta(GetParam());
    const std::string ruta = "empresas/e1/chats/c1";
    // An increment shows a double application that a plain write would hide: applied twice, n
    // would be 2, whereas setting n to 1 twice looks the same as once.
    auto incremento = [&] {
        auto m = db::Mutation::update(P(ruta), db::FieldInputs{{db::FieldPath::field("n"),
                                                                 db::FieldValue::increment(std::int64_t(1))}});
        EXPECT_TRUE(m.ok());
        return lote({*m});
    };
    auto contador = [&](Entorno &s) {
        auto d = s->leerAhora(kServidor, P(ruta));
        EXPECT_TRUE(d.ok() && *d);
        return d.ok() && *d ? (*d)->get("n")->integerValue() : -1;
    };
    // A resend must get the first acknowledgement back in full, with the same version, time and
    // documents, and not a fresh one with equal content.
    auto igualesA = [](const Confirmacion &a, const Confirmacion &b, const char *que) {
        EXPECT_EQ(a.version, b.version) << que;
        EXPECT_EQ(a.hora, b.hora) << que;
        EXPECT_EQ(a.documentos, b.documentos) << que;
    };

    Confirmacion primera;
    {
        auto e = entornoEn(base.get(), dir.path());
        Entorno &s = *e;
        s.hacerMiembro("e1", "ana");
        s.hacerMiembro("e1", "beto");
        ASSERT_TRUE(s->confirmarAhora(kAna, lote({fijar(ruta, Value::map({{"n", Value(0)}}))})).ok());

        auto a = s->confirmarAhora(kAna, incremento(), "cliente1-7");
        ASSERT_TRUE(a.ok()) << a.error().message();
        auto b = s->confirmarAhora(kAna, incremento(), "cliente1-7");
        ASSERT_TRUE(b.ok()) << b.error().message();
        igualesA(*a, *b, "reenvío");
        ASSERT_EQ(a->documentos.size(), 1u);
        EXPECT_EQ(a->documentos[0].document->get("n")->integerValue(), 1);
        EXPECT_EQ(contador(s), 1);
        primera = *a;

        // The id belongs to its user; other ids, and batches without one, apply each time.
        const struct {
            const char *nombre;
            Identidad quien;
            std::string id;
        } casos[] = {{"otro usuario, mismo id", kBeto, "cliente1-7"},
                     {"otro id", kAna, "cliente1-8"},
                     {"sin id", kAna, ""},
                     {"sin id otra vez", kAna, ""}};
        // One increment has been applied so far, as the resend did not count. Each of the four
        // cases must add one, which brings the counter to 5. An empty id is no id: two batches
        // without one are both applied.
        std::int64_t esperado = 1;
        for (const auto &c : casos) {
            auto r = s->confirmarAhora(c.quien, incremento(), c.id);
            ASSERT_TRUE(r.ok()) << c.nombre << ": " << r.error().message();
            EXPECT_GT(r->version, primera.version) << c.nombre;
            EXPECT_EQ(contador(s), ++esperado) << c.nombre;
        }
    }

    // The record is in the store: a restarted service still answers the resend with the first
    // acknowledgement and does not apply it.
    auto e = entornoEn(base.get(), dir.path());
    Entorno &s = *e;
    auto c = s->confirmarAhora(kAna, incremento(), "cliente1-7");
    ASSERT_TRUE(c.ok()) << c.error().message();
    igualesA(*c, primera, "tras reiniciar");
    EXPECT_EQ(contador(s), 5);

    // A transaction with an id behaves the same.
    auto d = s->leerAhora(kAna, P(ruta));
    // The transaction claims the current update time of the document, and its own first commit
    // makes that claim stale. The resend would be aborted if the reads were checked before the id,
    // so its success shows that the id is looked up first.
    const db::Transaction t{{{P(ruta), (*d)->updateTime()}}, incremento()};
    auto t1 = s->confirmarAhora(kAna, t, "cliente1-9");
    auto t2 = s->confirmarAhora(kAna, t, "cliente1-9");
    ASSERT_TRUE(t1.ok() && t2.ok());
    igualesA(*t1, *t2, "transacción");
    EXPECT_EQ(contador(s), 6);
}

TEST(Servicio, UnDocumentoDeMasDe1MiBSeRechazaConCodigo3YNoSeGuardaNadaDelLote)
{
    // A document whose fields encode to exactly `bytes` bytes: one text field padded to fit.
    auto deTamano = [](size_t bytes) {
        std::string relleno(bytes, 'x');
        Value v = Value::map({{"t", Value(relleno)}});
        // The text's length prefix shrinks with it: a few rounds settle.
        for (int vuelta = 0; vuelta < 4 && db::encodeBinary(v).size() != bytes; ++vuelta) {
            // Corrects the text by the difference between the wanted and the actual size: if the
            // encoding is 8 bytes over, the text loses 8. The sum is done before the subtraction
            // so that the unsigned value does not wrap.
            relleno.resize(relleno.size() + bytes - db::encodeBinary(v).size());
            v = Value::map({{"t", Value(relleno)}});
        }
        EXPECT_EQ(db::encodeBinary(v).size(), bytes);
        return v;
    };
    const size_t limite = Deposito::kMaximoDocumento;
    QTemporaryDir dir;
    {
        // A document stored larger before the limit existed.
        std::string error;
        // Opens the store directly, below the service, because the service would refuse a document
        // of this size. The block closes it again before the environment opens the same folder.
        auto d = Deposito::abrir(QFile::encodeName(dir.filePath("documentos.sqlite3")).toStdString(), error);
        ASSERT_TRUE(d) << error;
        ASSERT_TRUE(d->empezar());
        ASSERT_TRUE(d->escribir({"a/viejo", db::encodeBinary(deTamano(2 * limite)), {1, 0}, {1, 0}, 1}));
        ASSERT_TRUE(d->confirmar(1));
    }
    Entorno s(false, dir.path());
    // Leaves 10 bytes of room, so it is accepted now, while the 20 characters that two of the
    // cases add take the result over the limit.
    ASSERT_TRUE(s->confirmarAhora(kServidor, lote({fijar("a/casi", deTamano(limite - 10))})).ok());

    const struct {
        const char *nombre;
        // Each case reaches the limit in another way. The size that counts is that of the
        // resulting document, not of what is sent: the merge and the array union send about 20
        // bytes, and a/viejo is refused for a tiny field because it is still too large after the
        // change.
        std::vector<db::Mutation> escrituras;
    } casos[] = {
        {"uno de más", {fijar("a/pequeno", Value::map({})), fijar("a/grande", deTamano(limite + 1))}},
        {"crece al fusionar", {fijar("a/pequeno", Value::map({})),
                               actualizar("a/casi", "mas", Value(std::string(20, 'y')))}},
        {"crece con una transformación",
         {fijar("a/pequeno", Value::map({})),
          *db::Mutation::update(P("a/casi"), db::FieldInputs{{db::FieldPath::field("lista"),
                                                              db::FieldValue::arrayUnion({Value(std::string(20, 'z'))})}})}},
        {"uno ya grande se modifica", {actualizar("a/viejo", "n", Value(1))}},
    };
    const Version antes = (*s->confirmarAhora(kServidor, lote({fijar("a/marca", Value::map({}))}))).version;
    for (const auto &c : casos) {
        auto r = s->confirmarAhora(kServidor, lote(c.escrituras));
        ASSERT_FALSE(r.ok()) << c.nombre;
        EXPECT_EQ(r.error().code(), db::Code::InvalidArgument) << c.nombre;
        EXPECT_NE(r.error().message().find("1 MiB"), std::string::npos) << c.nombre << ": " << r.error().message();
        // Three of the batches begin with a valid write of this small document. It must be absent
        // after each of them, since the refusal covers the writes that come before the oversized
        // one.
        EXPECT_FALSE(*s->leerAhora(kServidor, P("a/pequeno"))) << c.nombre;
    }
    EXPECT_FALSE((*s->leerAhora(kServidor, P("a/casi")))->get("mas")) << "nothing of the refused batches stays";
    // The commit numbering went on as if they had not been tried.
    EXPECT_EQ((*s->confirmarAhora(kServidor, lote({fijar("a/otra", Value::map({}))}))).version, antes + 1);
    // What was stored before the limit still reads whole and can go.
    auto viejo = s->leerAhora(kServidor, P("a/viejo"));
    ASSERT_TRUE(viejo.ok() && *viejo);
    EXPECT_EQ(db::encodeBinary((*viejo)->fields()).size(), 2 * limite);
    EXPECT_TRUE(s->confirmarAhora(kServidor, lote({db::Mutation::deleteDocument(P("a/viejo"))})).ok());
}
