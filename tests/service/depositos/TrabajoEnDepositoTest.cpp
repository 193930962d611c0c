// The work area's batch rules on both stores (SQLite and PostgreSQL): a space goes with its chat,
// a client batch holds at most 500 writes, habit marks are each member's own, a goal counter is an
// integer from 0, task types are the administrators', a space's name and milestones are its
// administrators'.
#include "Ayudas.h"

#include "service/derivaciones/DerivacionEspacios.h"
#include "service/motor/Motor.h"

using namespace service;
using namespace pruebas;
using db::Value;

namespace {

// An empty subclass of ConDeposito, so that these tests form a suite under a name of their own.
// Each test builds its own Entorno from GetParam() and writes the people and documents it needs,
// so none relies on what another left.
class TrabajoEnDeposito : public ConDeposito {};
// TEST_P bodies run only once their suite is instantiated with parameters; GetParam() in each test
// gives the store of that run.
DEPOSITOS_DE_PRUEBA(TrabajoEnDeposito);

// Turns a commit's result into one code, Ok included, so accepted and refused writes are compared
// by the same EXPECT_EQ and a failure shows the code that came instead. error() is read only when
// the result is not ok.
db::Code codigo(const db::Result<service::Confirmacion> &r)
{
    return r.ok() ? db::Code::Ok : r.error().code();
}

} // namespace

TEST_P(TrabajoEnDeposito, EspaciosLotesMarcasYTipos)
{
    Entorno s(GetParam());
    // Seeded by the server: two members without a role, a habit whose cantidad is 2 and a goal at
    // 3. The refusals further down are measured against these numbers.
    ASSERT_TRUE(s->confirmarAhora(kServidor, lote({fijar("empresas/e1/usuarios/ana", Value::map({{"nombre", "Ana"}})),
                                                   fijar("empresas/e1/usuarios/bea", Value::map({{"nombre", "Bea"}})),
                                                   fijar("empresas/e1/habitos/h1", Value::map({{"cantidad", Value(2)}})),
                                                   fijar("empresas/e1/metas/m1", Value::map({{"valorActual", Value(3)}}))}))
                    .ok());
    // The space s1 and the chat espacio-s1 point at each other: the chat's id is the space's id
    // after "espacio-", and its espacioId repeats it. The three commits below send these same
    // values and differ only in which go together.
    const Value espacio = Value::map({{"nombre", "Obra"}, {"creadorUid", "ana"}, {"admins", Value::array({"ana"})}});
    const Value chat = Value::map({{"titulo", "Obra"}, {"espacioId", "s1"}, {"creadorUid", "ana"}, {"abierto", true}});
    // The two halves are tried alone first, while neither document exists. After the joint commit
    // the same writes would be changes to existing documents and would no longer test creation.
    EXPECT_EQ(codigo(s->confirmarAhora(kAna, lote({fijar("empresas/e1/espacios/s1", espacio)}))), db::Code::PermissionDenied);
    EXPECT_EQ(codigo(s->confirmarAhora(kAna, lote({fijar("empresas/e1/chats/espacio-s1", chat)}))), db::Code::PermissionDenied);
    EXPECT_EQ(codigo(s->confirmarAhora(kAna, lote({fijar("empresas/e1/espacios/s1", espacio),
                                                    fijar("empresas/e1/chats/espacio-s1", chat)}))),
              db::Code::Ok);
    // Read back as the server, so the check is about what was stored and not about what Ana may
    // read. The second half of the condition is the document itself: a read can succeed and find
    // nothing.
    auto leido = s->leerAhora(kServidor, P("empresas/e1/chats/espacio-s1"));
    ASSERT_TRUE(leido.ok() && *leido);

    std::vector<db::Mutation> muchas;
    // The condition is <= on purpose, to go one over the limit: with a limit of 500, i runs from 0
    // to 500 and makes 501 writes, t0 to t500.
    for (std::size_t i = 0; i <= Motor::kMaximoEscriturasLote; ++i)
        muchas.push_back(fijar("empresas/e1/tareas/t" + std::to_string(i), Value::map({{"titulo", "x"}})));
    EXPECT_EQ(codigo(s->confirmarAhora(kAna, lote(muchas))), db::Code::InvalidArgument);
    // Dropping the last write leaves exactly the limit, t0 to t499. The rest of the list is the
    // same, so its size alone turns InvalidArgument into Ok.
    muchas.pop_back();
    EXPECT_EQ(codigo(s->confirmarAhora(kAna, lote(muchas))), db::Code::Ok);

    // The uid in a mark's body is the same as the one its document id begins with in each call
    // below, so no refusal can come from the two disagreeing.
    const auto marca = [](const char *uid, std::int64_t n) { return Value::map({{"uid", uid}, {"n", Value(n)}}); };
    // Bea's own mark with n equal to the habit's cantidad, 2: the top value is still accepted.
    EXPECT_EQ(codigo(s->confirmarAhora(kBea, lote({fijar("empresas/e1/habitos/h1/checks/bea_2026-03-05", marca("bea", 2))}))),
              db::Code::Ok);
    // Path and body both say ana and the amount 1 is within the habit's 2, so the writer, Bea, is
    // the only thing left to refuse.
    EXPECT_EQ(codigo(s->confirmarAhora(kBea, lote({fijar("empresas/e1/habitos/h1/checks/ana_2026-03-05", marca("ana", 1))}))),
              db::Code::PermissionDenied);
    // Bea's own mark again, but 3 where the habit's cantidad is 2. It takes the next day's id so
    // that it is a new document, as the accepted one was.
    EXPECT_EQ(codigo(s->confirmarAhora(kBea, lote({fijar("empresas/e1/habitos/h1/checks/bea_2026-03-06", marca("bea", 3))}))),
              db::Code::PermissionDenied);
    // The goal stands at 3 and any member's write of -1 would put it below zero; the refusal is
    // for the value.
    EXPECT_EQ(codigo(s->confirmarAhora(kBea, lote({fijar("empresas/e1/metas/m1", Value::map({{"valorActual", Value(-1)}}))}))),
              db::Code::PermissionDenied);
    // Bea was seeded with a name and no role, so she writes here as an ordinary member.
    EXPECT_EQ(codigo(s->confirmarAhora(kBea, lote({fijar("empresas/e1/tiposTarea/obra", Value::map({{"nombre", "Obra"}}))}))),
              db::Code::PermissionDenied);
}

// A task handed to Bea: her pending item in contadores (not Ana's, who assigned it); Bea delivers
// it with a comment and evidence (an object under empresas/e1/tareas/), and the service writes the
// completion's line in the task's log, its participants the assigner among them.
TEST_P(TrabajoEnDeposito, TareaAsignadaYEntregada)
{
    Entorno s(GetParam());
    ASSERT_TRUE(s->confirmarAhora(kServidor, lote({fijar("empresas/e1/usuarios/ana", Value::map({{"nombre", "Ana"}})),
                                                   fijar("empresas/e1/usuarios/bea", Value::map({{"nombre", "Bea"}}))}))
                    .ok());
    // Ana is creator, assigner and observer at once, and Bea the one responsible. That makes the
    // later check on Ana's counter a strict one: three ties to the task and still no pending item.
    const Value tarea = Value::map({{"titulo", "Informe"},
                                    {"creadorUid", "ana"},
                                    {"responsables", Value::array({"bea"})},
                                    {"observadores", Value::array({"ana"})},
                                    {"asignadoUid", "bea"},
                                    {"asignadorUid", "ana"},
                                    {"estado", "Pendiente"},
                                    {"hecha", false}});
    // The creation's log line is of tipo "creado". It stays in the same log as the completion, so
    // the search at the end has to tell the two apart.
    const Value creado = Value::map({{"uid", "ana"}, {"nombre", "Ana"}, {"tipo", "creado"}, {"entidad", "tarea"},
                                     {"docId", "t1"}, {"nota", "Creó la tarea"}, {"participantes", Value::array({"bea", "ana"})}});
    // ASSERT and not EXPECT, because the counters, the delivery and the log below all need this
    // task to exist.
    ASSERT_EQ(codigo(s->confirmarAhora(kAna, lote({fijar("empresas/e1/tareas/t1", tarea)}))), db::Code::Ok);
    ASSERT_EQ(codigo(s->confirmarAhora(kAna, lote({fijar("empresas/e1/tareas/t1/actividad/a1", creado)}))), db::Code::Ok);
    // The test never writes contadores/bea itself: if the document is there, the service made it
    // from the task's commit.
    auto beaCuenta = s->leerAhora(kServidor, P("contadores/bea"));
    ASSERT_TRUE(beaCuenta.ok() && *beaCuenta);
    // The pending items are a map under "otros" whose keys are whole document paths, slashes
    // included, so the task is looked up by its path as one key.
    const Value *item = (*beaCuenta)->fields().get("otros");
    // Both pointers must hold before the next line follows them; a missing field or key comes back
    // as null.
    ASSERT_TRUE(item && item->get("empresas/e1/tareas/t1"));
    EXPECT_EQ(item->get("empresas/e1/tareas/t1")->get("s")->stringValue(), "tarea");
    // Ana may have no counter document at all, which is as good as one without the task. Only the
    // read has to succeed; the chain of conditions below stops at the first thing missing.
    auto anaCuenta = s->leerAhora(kServidor, P("contadores/ana"));
    ASSERT_TRUE(anaCuenta.ok());
    EXPECT_FALSE(*anaCuenta && (*anaCuenta)->fields().get("otros") && (*anaCuenta)->fields().get("otros")->get("empresas/e1/tareas/t1"));

    // Bea delivers: completed with her comment and the evidence, the log line left to the service.
    db::MapEntries entregada = tarea.mapValue();
    // The delivery starts from a copy of the task's entries, so whatever is not named here stays
    // as Ana wrote it. Fields already present are changed in place: appending estado or hecha
    // would leave two entries with the same key.
    for (auto &[k, v] : entregada)
        if (k == "estado")
            v = Value("Completada");
        else if (k == "hecha")
            v = Value(true);
    // With this mark Bea sends no "completado" line of her own, so the one found in the log
    // further down can only be the service's.
    entregada.emplace_back("bitacoraPorServidor", Value(true));
    entregada.emplace_back("ultimaActividadUid", Value("bea"));
    entregada.emplace_back("comentarios", Value::array({Value::map({{"uid", "bea"}, {"texto", "Listo"}})}));
    entregada.emplace_back("adjuntos", Value::array({Value::map(
                                           {{"tipo", "archivo"}, {"url", "https://x/empresas/e1/tareas/1-informe.pdf"}, {"nombre", "informe.pdf"}})}));
    // The entries are moved into the write, so entregada must not be used after this.
    ASSERT_EQ(codigo(s->confirmarAhora(kBea, lote({fijar("empresas/e1/tareas/t1", Value(std::move(entregada)))}))), db::Code::Ok);
    auto leida = s->leerAhora(kServidor, P("empresas/e1/tareas/t1"));
    ASSERT_TRUE(leida.ok() && *leida);
    // The task had neither comentarios nor adjuntos before, so one entry in each is exactly what
    // Bea sent.
    EXPECT_EQ((*leida)->fields().get("comentarios")->arrayValue().size(), 1u);
    EXPECT_EQ((*leida)->fields().get("adjuntos")->arrayValue().size(), 1u);
    // Reads the whole subcollection: at least Ana's a1 and the line the service is to add.
    auto log = s->consultarAhora(kServidor, db::Query(P("empresas/e1/tareas/t1/actividad")));
    ASSERT_TRUE(log.ok());
    // Without this flag a log with no completion line would pass, since the expectations inside
    // the loop would never run.
    bool completado = false;
    for (const db::Document &d : *log) {
        const Value *tipo = d.fields().get("tipo");
        // Passes over lines of another kind, such as a1, and lines without a tipo, whose null
        // pointer is tested before it is followed.
        if (!tipo || tipo->stringValue() != "completado")
            continue;
        completado = true;
        EXPECT_EQ(d.fields().get("uid")->stringValue(), "bea");
        bool asignador = false;
        // Only Ana's presence matters here; the order of the participants and who else is among
        // them are left open.
        for (const Value &p : d.fields().get("participantes")->arrayValue())
            asignador = asignador || p.stringValue() == "ana";
        EXPECT_TRUE(asignador);
    }
    EXPECT_TRUE(completado);
}

// Sends the whole space in each commit and relies on the service comparing it with the stored one
// to find what changed. The rows run in turn on the same document, so each is judged against what
// the last accepted row left.
TEST_P(TrabajoEnDeposito, SoloSusAdministradoresRenombranUnEspacioYCambianSusHitos)
{
    Entorno s(GetParam());
    ASSERT_TRUE(s->confirmarAhora(kServidor, lote({fijar("empresas/e1/usuarios/ana", Value::map({{"nombre", "Ana"}})),
                                                   fijar("empresas/e1/usuarios/bea", Value::map({{"nombre", "Bea"}}))}))
                    .ok());
    // Creator, administrators and risks are fixed, so a row can vary only in name, milestones and
    // members. The two lists are taken by value and moved into the map.
    const auto espacio = [](const char *nombre, Value hitos, Value miembros) {
        return Value::map({{"nombre", nombre}, {"creadorUid", "ana"}, {"admins", Value::array({"ana"})},
                           {"miembros", std::move(miembros)}, {"hitos", std::move(hitos)}, {"riesgos", Value::array({})}});
    };
    const Value hito = Value::array({Value::map({{"titulo", "Planos"}, {"hecho", false}})});
    // The same milestone with only hecho turned to true, so sending it counts as ticking it and
    // not as adding or removing one.
    const Value hitoHecho = Value::array({Value::map({{"titulo", "Planos"}, {"hecho", true}})});
    const Value chat = Value::map({{"titulo", "Obra"}, {"espacioId", "s1"}, {"creadorUid", "ana"}, {"abierto", true}});
    ASSERT_EQ(codigo(s->confirmarAhora(kAna, lote({fijar("empresas/e1/espacios/s1", espacio("Obra", hito, Value::array({"ana"}))),
                                                    fijar("empresas/e1/chats/espacio-s1", chat)}))),
              db::Code::Ok);
    // Each row differs from the stored space in one field. Row one leaves the members as ana and
    // bea; rows two to four repeat that list and alter only the name or the milestones. Row five
    // stores "Obra nueva", which row six repeats while it ticks the milestone. Changing the order
    // would mix two changes in one row.
    const struct {
        const char *caso;
        const Identidad &quien;
        Value despues;
        db::Code codigo;
    } casos[] = {
        {"un miembro se une", kBea, espacio("Obra", hito, Value::array({"ana", "bea"})), db::Code::Ok},
        {"un miembro lo renombra", kBea, espacio("Obra nueva", hito, Value::array({"ana", "bea"})), db::Code::PermissionDenied},
        {"un miembro marca un hito", kBea, espacio("Obra", hitoHecho, Value::array({"ana", "bea"})), db::Code::PermissionDenied},
        {"un miembro quita los hitos", kBea, espacio("Obra", Value::array({}), Value::array({"ana", "bea"})),
         db::Code::PermissionDenied},
        {"la creadora lo renombra", kAna, espacio("Obra nueva", hito, Value::array({"ana", "bea"})), db::Code::Ok},
        {"la creadora marca un hito", kAna, espacio("Obra nueva", hitoHecho, Value::array({"ana", "bea"})), db::Code::Ok},
    };
    // EXPECT lets the remaining rows run after a wrong one, and c.caso names it. Since rows build
    // on each other, the first failure is the one to read.
    for (const auto &c : casos)
        EXPECT_EQ(codigo(s->confirmarAhora(c.quien, lote({fijar("empresas/e1/espacios/s1", c.despues)}))), c.codigo) << c.caso;
    // The final document holds both accepted changes of the creator: the name from the fifth row
    // and the ticked milestone from the sixth.
    auto leido = s->leerAhora(kServidor, P("empresas/e1/espacios/s1"));
    ASSERT_TRUE(leido.ok() && *leido);
    EXPECT_EQ((*leido)->fields().get("nombre")->stringValue(), "Obra nueva");
    EXPECT_TRUE((*leido)->fields().get("hitos")->arrayValue()[0].get("hecho")->boolValue());
}

// Deleting a space: refused to a client while one of its tasks is open or it has an event, then
// its own chat and its group chats go in the same commit and its wiki articles lose the link;
// a space's group chat is deleted by the space's administrators only.
TEST_P(TrabajoEnDeposito, BorrarUnEspacioSoloVacioYConLoSuyo)
{
    Entorno s(GetParam());
    const auto borrar = [](const std::string &ruta) { return db::Mutation::deleteDocument(P(ruta)); };
    // False when the document is missing and also when the read fails, so a true answer means it
    // was really read.
    const auto existe = [&](const std::string &ruta) {
        auto r = s->leerAhora(kServidor, P(ruta));
        return r.ok() && r->has_value();
    };
    // Both spaces are made from this value, so Ana administers s1 and s2 alike and the two differ
    // only in what hangs from them.
    const Value espacio = Value::map({{"nombre", "Obra"}, {"creadorUid", "ana"}, {"admins", Value::array({"ana"})}});
    const auto grupo = [](const char *espacioId) {
        return Value::map({{"titulo", "Grupo"}, {"espacioId", espacioId}, {"creadorUid", "ana"}});
    };
    // s1 gets one thing of each kind that matters: an open task, two finished ones, an event, its
    // own chat, a group chat and a wiki article. Task "porEstado" is finished by its estado
    // although hecha is false, so it must not hold the space back. s2 and its task are there to be
    // left alone.
    ASSERT_TRUE(s->confirmarAhora(kServidor,
                                  lote({fijar("empresas/e1/usuarios/ana", Value::map({{"nombre", "Ana"}})),
                                        fijar("empresas/e1/usuarios/bea", Value::map({{"nombre", "Bea"}})),
                                        fijar("empresas/e1/espacios/s1", espacio), fijar("empresas/e1/espacios/s2", espacio),
                                        fijar("empresas/e1/chats/espacio-s1", grupo("s1")),
                                        fijar("empresas/e1/chats/g1", grupo("s1")), fijar("empresas/e1/chats/g2", grupo("s2")),
                                        fijar("empresas/e1/chats/suelto", Value::map({{"titulo", "Suelto"}})),
                                        fijar("empresas/e1/wiki/w1", Value::map({{"titulo", "Guía"}, {"espacioId", "s1"}})),
                                        fijar("empresas/e1/tareas/abierta", Value::map({{"espacioId", "s1"}, {"hecha", false}})),
                                        fijar("empresas/e1/tareas/hecha", Value::map({{"espacioId", "s1"}, {"hecha", true}})),
                                        fijar("empresas/e1/tareas/porEstado",
                                              Value::map({{"espacioId", "s1"}, {"hecha", false}, {"estado", "Completada"}})),
                                        fijar("empresas/e1/tareas/otra", Value::map({{"espacioId", "s2"}, {"hecha", false}})),
                                        fijar("empresas/e1/eventos/ev1", Value::map({{"espacioId", "s1"}, {"titulo", "Demo"}, {"creadorUid", "ana"}}))}))
                    .ok());
    // A group chat of a space: not a plain member's to delete; its administrator's.
    EXPECT_EQ(codigo(s->confirmarAhora(kBea, lote({borrar("empresas/e1/chats/g2")}))), db::Code::PermissionDenied);
    // Bea's refused attempt comes before this one, because the chat has to exist for her refusal
    // to be about it.
    EXPECT_EQ(codigo(s->confirmarAhora(kAna, lote({borrar("empresas/e1/chats/g2")}))), db::Code::Ok);
    // This chat has no espacioId, so the rule for a space's group chats does not reach it and a
    // plain member deletes it.
    EXPECT_EQ(codigo(s->confirmarAhora(kBea, lote({borrar("empresas/e1/chats/suelto")}))), db::Code::Ok);

    // Refused while it has an open task, then while it has an event; the same batch may close them.
    auto r = s->confirmarAhora(kAna, lote({borrar("empresas/e1/espacios/s1")}));
    // Asserted before the message is read, because error() belongs to a failed result. Tasks and
    // events give the same code, so the message is what tells which one held the space. With both
    // present, the tasks are named first.
    ASSERT_EQ(codigo(r), db::Code::FailedPrecondition);
    EXPECT_EQ(r.error().message(), kEspacioConTareas);
    // Closes the one open task and leaves the event, so the next attempt gets past the tasks and
    // has to stop at the second reason.
    ASSERT_TRUE(s->confirmarAhora(kServidor, lote({fijar("empresas/e1/tareas/abierta",
                                                         Value::map({{"espacioId", "s1"}, {"hecha", true}}))}))
                    .ok());
    r = s->confirmarAhora(kAna, lote({borrar("empresas/e1/espacios/s1")}));
    ASSERT_EQ(codigo(r), db::Code::FailedPrecondition);
    EXPECT_EQ(r.error().message(), kEspacioConEventos);
    // After two refusals the space and its group chat are still there: a refused delete takes
    // nothing with it.
    EXPECT_TRUE(existe("empresas/e1/espacios/s1"));
    EXPECT_TRUE(existe("empresas/e1/chats/g1"));
    // The event is still stored when this batch arrives, so the check must count the batch's own
    // deletes as done.
    ASSERT_EQ(codigo(s->confirmarAhora(kAna, lote({borrar("empresas/e1/eventos/ev1"), borrar("empresas/e1/espacios/s1")}))),
              db::Code::Ok);
    EXPECT_FALSE(existe("empresas/e1/espacios/s1"));
    // Neither chat was named in the batch; they are gone because the service added their deletion
    // to it.
    EXPECT_FALSE(existe("empresas/e1/chats/espacio-s1"));
    EXPECT_FALSE(existe("empresas/e1/chats/g1"));
    // The article itself survives. Its espacioId must be absent, not null or empty, and its title
    // unchanged.
    auto w = s->leerAhora(kServidor, P("empresas/e1/wiki/w1"));
    ASSERT_TRUE(w.ok() && *w);
    EXPECT_EQ((*w)->fields().get("espacioId"), nullptr);
    EXPECT_EQ((*w)->fields().get("titulo")->stringValue(), "Guía");
    // The other space and its task are untouched; deleting a chat already gone is no error.
    EXPECT_TRUE(existe("empresas/e1/espacios/s2"));
    EXPECT_EQ(codigo(s->confirmarAhora(kAna, lote({borrar("empresas/e1/chats/g1")}))), db::Code::Ok);
}

namespace {

// Builds an update of the named fields. Mutation::update can fail, so the result is checked here;
// on failure the test is marked failed and an empty mutation returned, instead of following a
// result with no value.
db::Mutation actualizar(const std::string &ruta, db::FieldInputs campos)
{
    auto m = db::Mutation::update(P(ruta), campos);
    EXPECT_TRUE(m.ok());
    return m.ok() ? *m : db::Mutation();
}

// Event dates and the window's lower bound both go through here, so they are values of the same
// type and compare as dates.
db::Value momento(std::int64_t ms)
{
    return db::Value(db::Timestamp::fromMillis(ms));
}

} // namespace

// The agenda, a space's people and lists and its group chats on both stores: each person answers
// an event only for himself, the agenda's window query gives 300 events by date from its start, a
// space's members and administrators are changed by its administrators (anybody leaves it
// himself), two people adding a milestone each keep both, and only somebody of the space opens a
// group chat of it.
TEST_P(TrabajoEnDeposito, AgendaPersonasYGruposDeUnEspacio)
{
    Entorno s(GetParam());
    // Cai will be made an administrator of the space halfway through; Dan belongs to the company
    // but never to the space.
    const Identidad kCai = Identidad::usuario("cai");
    const Identidad kDan = Identidad::usuario("dan");
    std::vector<db::Mutation> alta;
    for (const char *u : {"ana", "bea", "cai", "dan"})
        alta.push_back(fijar(std::string("empresas/e1/usuarios/") + u, Value::map({{"nombre", u}})));
    ASSERT_TRUE(s->confirmarAhora(kServidor, lote(alta)).ok());

    // Answers: one's own entry only, a short text, nothing else of the event.
    const std::int64_t base = 1'900'000'000'000;
    // Ana creates the event and is not among its invitados, which matters when she answers for
    // herself below.
    ASSERT_TRUE(s->confirmarAhora(kServidor, lote({fijar("empresas/e1/eventos/ev", Value::map({{"titulo", "Junta"},
                                                                                            {"creadorUid", "ana"},
                                                                                            {"invitados", Value::array({"bea", "cai"})},
                                                                                            {"fecha", momento(base)}}))}))
                    .ok());
    // The path has two parts, confirmaciones and the uid, so an answer touches one key of the map
    // and leaves the others' answers in place.
    const auto responde = [&](const Identidad &quien, const std::string &uid, const std::string &valor) {
        return codigo(s->confirmarAhora(
            quien, lote({actualizar("empresas/e1/eventos/ev", {{db::FieldPath{"confirmaciones", uid}, Value(valor)}})})));
    };
    EXPECT_EQ(responde(kBea, "bea", "si"), db::Code::Ok);
    EXPECT_EQ(responde(kBea, "cai", "no"), db::Code::PermissionDenied);
    // It is Bea's own entry, so the 17-character text is all there is to refuse.
    EXPECT_EQ(responde(kBea, "bea", std::string(17, 'x')), db::Code::PermissionDenied);
    EXPECT_EQ(responde(kCai, "cai", "no"), db::Code::Ok);
    // Nor does its creator answer for an invitee, in a change or in a new event; his own answer
    // is his.
    EXPECT_EQ(responde(kAna, "bea", "no"), db::Code::PermissionDenied);
    // Accepted although she is not listed as invited: the creator too may answer, under her own
    // uid.
    EXPECT_EQ(responde(kAna, "ana", "si"), db::Code::Ok);
    EXPECT_EQ(codigo(s->confirmarAhora(kAna, lote({fijar("empresas/e1/eventos/ev2",
                                                          Value::map({{"titulo", "Otra"}, {"creadorUid", "ana"},
                                                                      {"confirmaciones", Value::map({{"dan", "si"}})}}))}))),
              db::Code::PermissionDenied);
    // Bea is invited and may answer, but that gives her no right to the title.
    EXPECT_EQ(codigo(s->confirmarAhora(kBea, lote({actualizar("empresas/e1/eventos/ev", {{db::FieldPath::field("titulo"), Value("Otra")}})}))),
              db::Code::PermissionDenied);
    auto ev = s->leerAhora(kServidor, P("empresas/e1/eventos/ev"));
    ASSERT_TRUE(ev.ok() && *ev);
    const Value *conf = (*ev)->get("confirmaciones");
    ASSERT_TRUE(conf && conf->isMap());
    // Equality of the whole map: the three accepted answers are there, and Bea's is still "si"
    // after her long text and Ana's "no" were refused.
    EXPECT_EQ(*conf, Value::map({{"ana", "si"}, {"bea", "si"}, {"cai", "no"}}));

    // The agenda's window: from its start, by date, 300 at most.
    std::vector<db::Mutation> eventos;
    // The events are a minute apart and start five minutes early: n0 to n4 fall before base and n5
    // exactly on it. That leaves 305 of them in the window, 306 with "ev", so the limit of 300 has
    // something to cut.
    for (int i = 0; i < 310; ++i)
        eventos.push_back(fijar("empresas/e1/eventos/n" + std::to_string(i), Value::map({{"fecha", momento(base + (i - 5) * 60'000)}})));
    ASSERT_TRUE(s->confirmarAhora(kServidor, lote(eventos)).ok());
    // Filter and order are on the same field, and the bound is inclusive, so an event at base
    // itself belongs to the window.
    const db::Query ventana = db::Query(P("empresas/e1/eventos"))
                                  .where(db::FieldPath::field("fecha"), db::Operator::GreaterOrEqual, momento(base))
                                  .orderBy(db::FieldPath::field("fecha"))
                                  .limit(300);
    auto agenda = s->consultarAhora(kBea, ventana);
    ASSERT_TRUE(agenda.ok()) << agenda.error().message();
    ASSERT_EQ(agenda->size(), 300u);
    // Two events have this date, "ev" and n5, so the first is checked by its date and not by its
    // id.
    EXPECT_EQ(agenda->front().get("fecha")->timestampValue().toMillis(), base);
    // Compares neighbours with <= because equal dates are allowed, as with those two.
    for (std::size_t i = 1; i < agenda->size(); ++i)
        EXPECT_LE((*agenda)[i - 1].get("fecha")->timestampValue().toMillis(), (*agenda)[i].get("fecha")->timestampValue().toMillis());

    // A space of Ana's with Bea in it.
    const Value espacio = Value::map({{"nombre", "Obra"}, {"creadorUid", "ana"}, {"admins", Value::array({"ana"})},
                                      {"miembros", Value::array({"ana", "bea"})}});
    const Value chat = Value::map({{"titulo", "Obra"}, {"espacioId", "s1"}, {"creadorUid", "ana"}});
    ASSERT_EQ(codigo(s->confirmarAhora(kAna, lote({fijar("empresas/e1/espacios/s1", espacio), fijar("empresas/e1/chats/espacio-s1", chat)}))),
              db::Code::Ok);
    // Sends one operation on one field instead of the whole space, so it is applied to the list as
    // stored and not to a copy the caller read earlier.
    const auto cambiaEspacio = [&](const Identidad &quien, const char *campo, db::FieldValue op) {
        return codigo(s->confirmarAhora(quien, lote({actualizar("empresas/e1/espacios/s1", {{db::FieldPath::field(campo), op}})})));
    };
    // Bea is a member and no administrator: she can add neither another person nor, on the next
    // line, herself as administrator.
    EXPECT_EQ(cambiaEspacio(kBea, "miembros", db::FieldValue::arrayUnion({Value("cai")})), db::Code::PermissionDenied);
    EXPECT_EQ(cambiaEspacio(kBea, "admins", db::FieldValue::arrayUnion({Value("bea")})), db::Code::PermissionDenied);
    // Cai enters as a member first and as an administrator in a commit after it, since each call
    // changes a single field.
    EXPECT_EQ(cambiaEspacio(kAna, "miembros", db::FieldValue::arrayUnion({Value("cai")})), db::Code::Ok);
    EXPECT_EQ(cambiaEspacio(kAna, "admins", db::FieldValue::arrayUnion({Value("cai")})), db::Code::Ok);
    // An administrator made by the creator changes the people too.
    EXPECT_EQ(cambiaEspacio(kCai, "admins", db::FieldValue::arrayRemove({Value("ana")})), db::Code::Ok);
    // Ana is put back, so both are administrators when they add milestones below.
    EXPECT_EQ(cambiaEspacio(kCai, "admins", db::FieldValue::arrayUnion({Value("ana")})), db::Code::Ok);

    // Milestones added by two people from the same copy: both kept.
    const auto hito = [](const char *t) { return Value::map({{"titulo", t}, {"hecho", false}}); };
    // The space has no hitos yet, so this union starts the list. Had Cai then sent a whole list
    // made from the earlier copy, "Cimientos" would be lost.
    EXPECT_EQ(cambiaEspacio(kAna, "hitos", db::FieldValue::arrayUnion({hito("Cimientos")})), db::Code::Ok);
    EXPECT_EQ(cambiaEspacio(kCai, "hitos", db::FieldValue::arrayUnion({hito("Techo")})), db::Code::Ok);
    // The same milestone again: a union adds no value equal to one already there, so "Techo" stays
    // once.
    EXPECT_EQ(cambiaEspacio(kCai, "hitos", db::FieldValue::arrayUnion({hito("Techo")})), db::Code::Ok);
    auto leido = s->leerAhora(kServidor, P("empresas/e1/espacios/s1"));
    ASSERT_TRUE(leido.ok() && *leido);
    // Compares the order as well: each union appends at the end.
    EXPECT_EQ(*(*leido)->get("hitos"), Value::array({hito("Cimientos"), hito("Techo")}));

    // A group chat of the space: opened by somebody of it, its creator its only administrator.
    const auto grupo = [](const char *creador, Value admins, const char *espacioId) {
        // Creator, administrators and space are the only parts that vary, so each refusal below
        // comes from one of them.
        return Value::map({{"titulo", "Diseño"}, {"espacioId", espacioId}, {"grupoDeEspacio", true}, {"esGrupo", true},
                           {"creadorUid", creador}, {"admins", std::move(admins)}, {"ultimoMensaje", "👥 Grupo creado"},
                           {"ultimoAutorUid", "sistema"}});
    };
    // Bea is in the space's miembros but not in its admins: membership is enough to open a group.
    EXPECT_EQ(codigo(s->confirmarAhora(kBea, lote({fijar("empresas/e1/chats/g1", grupo("bea", Value::array({"bea"}), "s1"))}))),
              db::Code::Ok);
    // Refused because admins names Ana while the creator is Bea.
    EXPECT_EQ(codigo(s->confirmarAhora(kBea, lote({fijar("empresas/e1/chats/g2", grupo("bea", Value::array({"ana"}), "s1"))}))),
              db::Code::PermissionDenied);
    // Dan is a member of the company, so what he lacks is the space.
    EXPECT_EQ(codigo(s->confirmarAhora(kDan, lote({fijar("empresas/e1/chats/g3", grupo("dan", Value::array({"dan"}), "s1"))}))),
              db::Code::PermissionDenied);
    // No space "nada" exists, so there are no members for Bea to be one of.
    EXPECT_EQ(codigo(s->confirmarAhora(kBea, lote({fijar("empresas/e1/chats/g4", grupo("bea", Value::array({"bea"}), "nada"))}))),
              db::Code::PermissionDenied);
    // Nor is a chat of one's own pointed at a space one is not in.
    ASSERT_EQ(codigo(s->confirmarAhora(kDan, lote({fijar("empresas/e1/chats/g5", Value::map({{"titulo", "x"}, {"creadorUid", "dan"}}))}))),
              db::Code::Ok);
    // The chat was created without a space, and this update would tie it to s1 afterwards. The
    // rule therefore has to hold on changes as well as on creation.
    EXPECT_EQ(codigo(s->confirmarAhora(kDan, lote({actualizar("empresas/e1/chats/g5", {{db::FieldPath::field("grupoDeEspacio"), Value(true)},
                                                                                         {db::FieldPath::field("espacioId"), Value("s1")}})}))),
              db::Code::PermissionDenied);
    // Anybody leaves a space himself.
    EXPECT_EQ(cambiaEspacio(kBea, "miembros", db::FieldValue::arrayRemove({Value("bea")})), db::Code::Ok);
}
