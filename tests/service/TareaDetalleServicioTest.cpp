// The writes the task detail makes, committed as members on both stores (SQLite and
// PostgreSQL): each person's answer, subtasks, comments, reminders and attachments added by
// array union, the focus time as an increment, a due date cleared to null, activity entries
// under the task with their participants; an answer takes the task's pending item out of the
// person's counters; responsables are changed or deleted only by the creator or an
// administrator (7 for anybody else).
#include "Ayudas.h"

#include "service/Servicio.h"

#include <gtest/gtest.h>

using namespace service;
using namespace pruebas;
using db::FieldPath;
using db::FieldValue;
using db::Value;

namespace {

// Each test gets its own Entorno for the store named by the test parameter, seeded with the same
// company, people and task, so a test may change the task freely. The seed values matter to the
// expectations: tiempoSegundos starts at 10, subtareas is empty, and both answers are "pendiente".
class TareaDetalleServicio : public ConDeposito {
protected:
    // The base SetUp must run first because it may skip the test. A skip raised there only returns
    // from that function, so IsSkipped() is checked before anything is built; on a skip entorno
    // stays null.
    void SetUp() override
    {
        ConDeposito::SetUp();
        if (IsSkipped())
            return;
        entorno = std::make_unique<Entorno>(GetParam());
        Entorno &s = *entorno;
        s.hacerMiembro("e1", "ana");
        s.hacerMiembro("e1", "bea");
        s.hacerMiembro("e1", "ces");
        // The administrator is written with the server's identity because she needs an explicit
        // rol of "admin", which the last case of the responsables test depends on.
        auto jefa = s->confirmarAhora(Identidad::delServidor(),
                                      lote({fijar("empresas/e1/usuarios/jefa", Value::map({{"nombre", "Jefa"}, {"rol", "admin"}}))}));
        ASSERT_TRUE(jefa.ok());
        // ana creates a task for bea and ces (written as ana: the service derives the counters).
        auto r = comoUsuario("ana", {fijar(kTarea, Value::map({{"titulo", "Informe"},
                                                                {"hecha", false},
                                                                {"estado", "Pendiente"},
                                                                {"creadorUid", "ana"},
                                                                {"responsables", Value::array({"bea"})},
                                                                {"corresponsables", Value::array({"ces"})},
                                                                {"aceptacion", Value::map({{"bea", "pendiente"}, {"ces", "pendiente"}})},
                                                                {"asignadoUid", "bea"},
                                                                {"estadoAsignacion", "pendiente"},
                                                                {"tiempoSegundos", 10},
                                                                {"venceTs", Value(db::Timestamp::fromMillis(1'700'000'000'000))},
                                                                {"subtareas", Value::array({})}}))});
        // A fatal failure in SetUp keeps the test body from running, so no test works on a
        // half-seeded company.
        ASSERT_TRUE(r.ok()) << r.error().message();
    }

    // Commits the mutations as one batch under the person's identity. The result is returned
    // unasserted so that tests can also expect a refusal.
    db::Result<Confirmacion> comoUsuario(const std::string &uid, std::vector<db::Mutation> m)
    {
        return (*entorno)->confirmarAhora(Identidad::usuario(uid), lote(std::move(m)));
    }
    // Builds a field-level update, so whatever campos doesn't name stays as it was. A two-part
    // path such as {"aceptacion", "bea"} reaches one key inside the map and leaves the other
    // people's answers alone.
    db::Result<Confirmacion> actualizar(const std::string &uid, const std::string &ruta, const db::FieldInputs &campos)
    {
        db::Result<db::Mutation> m = db::Mutation::update(P(ruta), campos);
        EXPECT_TRUE(m.ok());
        return comoUsuario(uid, {std::move(*m)});
    }
    // Reads with the server's identity, so what a test sees doesn't depend on any person's read
    // permission. A failed read and a missing document both come back as nullopt.
    std::optional<db::Document> leer(const std::string &ruta)
    {
        auto d = (*entorno)->leerAhora(Identidad::delServidor(), P(ruta));
        return d.ok() ? *d : std::nullopt;
    }
    // Looks in the person's counters for an entry under "otros" whose key is the whole task path,
    // slashes included. A missing document, a missing field or a non-map also gives false, which
    // is why a test should first see true before it takes false to mean the entry was removed.
    bool pendienteEnContadores(const std::string &uid)
    {
        const std::optional<db::Document> c = leer("contadores/" + uid);
        const Value *otros = c ? c->get("otros") : nullptr;
        return otros && otros->isMap() && otros->get(kTarea) != nullptr;
    }

    static constexpr const char *kTarea = "empresas/e1/tareas/t1";
    std::unique_ptr<Entorno> entorno;
};

TEST_P(TareaDetalleServicio, LasEscriturasDelDetalleQuedanComoSeMandaron)
{
    // The same values are sent and later compared, so the checks cover every key of each item and
    // not just its presence.
    const Value sub = Value::map({{"id", "s1"}, {"texto", "Borrador"}, {"hecha", false}});
    const Value comentario = Value::map({{"uid", "bea"}, {"nombre", "Bea"}, {"texto", "Voy"}});
    const Value recordatorio = Value::map({{"tipo", "antes"}, {"minutos", 15}});
    const Value adjunto = Value::map({{"url", "https://x/a.pdf"}, {"tipo", "archivo"}, {"nombre", "a.pdf"}});
    // bea (an executor, not the creator) answers, adds to the lists and focuses twice; the
    // creator clears the date.
    ASSERT_TRUE(actualizar("bea", kTarea, {{FieldPath{"aceptacion", "bea"}, Value("aceptada")},
                                           {FieldPath{"estadoAsignacion"}, Value("aceptada")}})
                    .ok());
    // Four unions travel in one update. subtareas starts as an empty array, while the other three
    // fields don't exist in the seed, so this also covers a union that has to create its array.
    ASSERT_TRUE(actualizar("bea", kTarea, {{FieldPath{"subtareas"}, FieldValue::arrayUnion({sub})},
                                           {FieldPath{"comentarios"}, FieldValue::arrayUnion({comentario})},
                                           {FieldPath{"recordatorios"}, FieldValue::arrayUnion({recordatorio})},
                                           {FieldPath{"adjuntos"}, FieldValue::arrayUnion({adjunto})}})
                    .ok());
    // The same reminder again adds nothing.
    ASSERT_TRUE(actualizar("ces", kTarea, {{FieldPath{"recordatorios"}, FieldValue::arrayUnion({recordatorio})}}).ok());
    // Two people add to the same total without reading it first: 10 from the seed, plus 65, plus
    // 5, gives the 80 expected below. Sending a plain value would replace the other person's time.
    ASSERT_TRUE(actualizar("bea", kTarea, {{FieldPath{"tiempoSegundos"}, FieldValue::increment(std::int64_t{65})}}).ok());
    ASSERT_TRUE(actualizar("ces", kTarea, {{FieldPath{"tiempoSegundos"}, FieldValue::increment(std::int64_t{5})}}).ok());
    // Value() stores a null and keeps the key, whereas deleteField() removes the key. vence was
    // never in the seed, so the update must also succeed when the field to delete is absent.
    ASSERT_TRUE(actualizar("ana", kTarea, {{FieldPath{"venceTs"}, Value()},
                                           {FieldPath{"vence"}, FieldValue::deleteField()},
                                           {FieldPath{"conHora"}, Value(false)},
                                           {FieldPath{"retrasada"}, Value(false)}})
                    .ok());
    const std::optional<db::Document> d = leer(kTarea);
    ASSERT_TRUE(d);
    // Comparing the whole map shows that bea's answer changed and that ces's key survived the
    // nested write.
    EXPECT_EQ(*d->get("aceptacion"), Value::map({{"bea", "aceptada"}, {"ces", "pendiente"}}));
    EXPECT_EQ(*d->get("estadoAsignacion"), Value("aceptada"));
    EXPECT_EQ(*d->get("subtareas"), Value::array({sub}));
    EXPECT_EQ(*d->get("comentarios"), Value::array({comentario}));
    EXPECT_EQ(*d->get("recordatorios"), Value::array({recordatorio}));
    EXPECT_EQ(*d->get("adjuntos"), Value::array({adjunto}));
    EXPECT_EQ(d->get("tiempoSegundos")->integerValue(), 80);
    // The key must exist before its value is examined; a removed venceTs would fail here instead
    // of passing for null.
    ASSERT_TRUE(d->get("venceTs"));
    EXPECT_TRUE(d->get("venceTs")->isNull());
    EXPECT_EQ(*d->get("responsables"), Value::array({"bea"}));   // untouched by all of it
}

TEST_P(TareaDetalleServicio, UnaRespuestaQuitaElPendienteDeSusContadores)
{
    ASSERT_TRUE(pendienteEnContadores("bea"));
    ASSERT_TRUE(pendienteEnContadores("ces"));
    EXPECT_FALSE(pendienteEnContadores("ana"));   // not for whoever assigns it
    // Only the aceptacion entry is written, with estadoAsignacion left at "pendiente", so the
    // counter change has to follow from the person's own answer.
    ASSERT_TRUE(actualizar("bea", kTarea, {{FieldPath{"aceptacion", "bea"}, Value("aceptada")}}).ok());
    EXPECT_FALSE(pendienteEnContadores("bea"));
    EXPECT_TRUE(pendienteEnContadores("ces"));   // another person's answer leaves his own
    // A rejection settles the pending item just as an acceptance does.
    ASSERT_TRUE(actualizar("ces", kTarea, {{FieldPath{"aceptacion", "ces"}, Value("rechazada")}}).ok());
    EXPECT_FALSE(pendienteEnContadores("ces"));
    // A later edit that keeps the answers as they are derives nothing for them.
    ASSERT_TRUE(actualizar("ana", kTarea, {{FieldPath{"prioridad"}, Value("Alta")}}).ok());
    EXPECT_FALSE(pendienteEnContadores("bea"));
}

TEST_P(TareaDetalleServicio, ResponsablesSoloLosCambiaQuienLaCreoOUnAdministrador)
{
    // The cases share one task with no reset, so their order counts. The first three are refused
    // and leave responsables as ["bea"], the fifth makes it ["bea", "ces"], and the sixth removes
    // it. The fourth shows that ces can still update other fields, so her refusals come from the
    // fields she touched.
    const struct {
        const char *nombre;
        const char *uid;
        db::FieldInputs campos;
        bool permitido;
    } casos[] = {
        {"una responsable se quita", "bea", {{FieldPath{"responsables"}, Value::array({})}}, false},
        {"una corresponsable borra el campo", "ces", {{FieldPath{"responsables"}, FieldValue::deleteField()}}, false},
        {"una corresponsable cambia al asignado", "ces", {{FieldPath{"asignadoUid"}, Value("ces")}}, false},
        {"una corresponsable añade observadores", "ces", {{FieldPath{"observadores"}, FieldValue::arrayUnion({Value("ana")})}}, true},
        {"la creadora cambia los responsables", "ana", {{FieldPath{"responsables"}, Value::array({"bea", "ces"})}}, true},
        {"una administradora borra el campo", "jefa", {{FieldPath{"responsables"}, FieldValue::deleteField()}}, true},
    };
    for (const auto &c : casos) {
        const db::Result<Confirmacion> r = actualizar(c.uid, kTarea, c.campos);
        EXPECT_EQ(r.ok(), c.permitido) << c.nombre;
        // A refusal must be about permission; an update rejected for some other reason would
        // otherwise pass as a correct denial.
        if (!r.ok()) {
            EXPECT_EQ(r.error().code(), db::Code::PermissionDenied) << c.nombre;
        }
    }
}

TEST_P(TareaDetalleServicio, LaBitacoraGuardaSusParticipantesYSuEntidad)
{
    const std::string entrada = std::string(kTarea) + "/actividad/a1";
    // uid names bea, the same person who commits the entry; the attempt by ces below reuses this
    // data unchanged, so there the author and the writer differ.
    const Value datos = Value::map({{"uid", "bea"},
                                    {"nombre", "Bea"},
                                    {"tipo", "aceptado"},
                                    {"ts", Value(db::Timestamp::fromMillis(1'700'000'000'000))},
                                    {"entidad", "tarea"},
                                    {"docId", "t1"},
                                    {"empresaId", "e1"},
                                    {"participantes", Value::array({"bea", "ces", "ana"})},
                                    {"nota", "Aceptó la tarea asignada"}});
    ASSERT_TRUE(comoUsuario("bea", {fijar(entrada, datos)}).ok());
    const std::optional<db::Document> d = leer(entrada);
    ASSERT_TRUE(d);
    EXPECT_EQ(*d->get("participantes"), Value::array({"bea", "ces", "ana"}));
    EXPECT_EQ(*d->get("entidad"), Value("tarea"));
    EXPECT_EQ(*d->get("docId"), Value("t1"));
    // Nobody writes an entry in another's name, nor changes one.
    EXPECT_EQ(comoUsuario("ces", {fijar(std::string(kTarea) + "/actividad/a2", datos)}).error().code(),
              db::Code::PermissionDenied);
    // Even the author can't write her entry again, although the path and contents are identical to
    // the first write.
    EXPECT_FALSE(comoUsuario("bea", {fijar(entrada, datos)}).ok());
}

// TEST_P only defines the bodies; they run once the suite is instantiated with parameter values,
// here the stores.
DEPOSITOS_DE_PRUEBA(TareaDetalleServicio);

} // namespace
