#include "Ayudas.h"

#include "platform/db/FieldValue.h"
#include "service/derivaciones/DerivacionContadores.h"

#include <gtest/gtest.h>

#include <set>

using namespace pruebas;
using db::FieldPath;
using db::FieldValue;
using db::Value;
using service::Identidad;

namespace {

const std::string kChat = "empresas/e1/chats/c1";

// Company e1 with ana, beto and carla, and chat c1 of the three (dani is in the company,
// not in the chat).
struct Empresa : Entorno {
    explicit Empresa(TipoDeposito tipo = TipoDeposito::Sqlite) : Entorno(tipo)
    {
        for (const char *uid : {"ana", "beto", "carla", "dani"})
            hacerMiembro("e1", uid);
        comoServidor(fijar(kChat, Value::map({{"titulo", Value("Equipo")},
                                               {"miembros", Value(db::Array{Value("ana"), Value("beto"), Value("carla")})}})));
    }
    void comoServidor(db::Mutation m)
    {
        auto r = servicio->confirmarAhora(Identidad::delServidor(), lote({std::move(m)}));
        ASSERT_TRUE(r.ok()) << r.error().message();
    }
    db::Result<service::Confirmacion> como(const std::string &uid, std::vector<db::Mutation> m, std::string id = {})
    {
        return servicio->confirmarAhora(Identidad::usuario(uid), lote(std::move(m)), std::move(id));
    }
    // A message of `autor` in c1, with the chat summary the sender writes.
    std::vector<db::Mutation> mensaje(const std::string &id, const std::string &autor)
    {
        return {db::Mutation::set(P(kChat + "/mensajes/" + id), Value::map({{"texto", Value("hola")}, {"autorUid", Value(autor)}}))
                    .withTransform(FieldPath{"ts"}, FieldValue::serverTimestamp()),
                *db::Mutation::set(P(kChat), {{FieldPath{"ultimoAutorUid"}, Value(autor)},
                                              {FieldPath{"ultimoTs"}, FieldValue::serverTimestamp()}}, true)};
    }
    db::Mutation marca(const std::string &uid, bool leido)
    {
        return *db::Mutation::set(P(kChat), {{FieldPath{"leido", uid}, leido ? db::FieldInput(FieldValue::serverTimestamp())
                                                                              : db::FieldInput(FieldValue::deleteField())}},
                                  true);
    }
    std::optional<db::Document> doc(const std::string &ruta)
    {
        auto r = servicio->leerAhora(Identidad::delServidor(), P(ruta));
        return r.ok() ? *r : std::nullopt;
    }
    // The item under `lista`.`ruta` of uid's counters, or nullptr.
    std::optional<Value> item(const std::string &uid, const char *lista, const std::string &ruta)
    {
        auto d = doc("contadores/" + uid);
        const Value *v = d ? d->get(FieldPath{lista, ruta}) : nullptr;
        return v ? std::optional<Value>(*v) : std::nullopt;
    }
    std::int64_t noLeidos(const std::string &uid)
    {
        auto d = doc(kChat);
        const Value *v = d ? d->get(FieldPath{"noLeidos", uid}) : nullptr;
        return v && v->isInteger() ? v->integerValue() : -1;
    }
};

std::string texto(const std::optional<Value> &item, const char *campo)
{
    const Value *v = item ? item->get(std::string_view(campo)) : nullptr;
    return v && v->isString() ? v->stringValue() : std::string("<nada>");
}

} // namespace

TEST(DerivacionContadores, UnMensajeNuevoQuedaPendienteParaLosDemasMiembros)
{
    Empresa e;
    auto r = e.como("ana", e.mensaje("m1", "ana"), "escritura-m1");
    ASSERT_TRUE(r.ok()) << r.error().message();

    struct Caso {
        const char *uid;
        bool pendiente;
        std::int64_t noLeidos;
    };
    const Caso tras1[] = {{"ana", false, -1}, {"beto", true, 1}, {"carla", true, 1}, {"dani", false, -1}};
    for (const Caso &c : tras1) {
        const auto it = e.item(c.uid, "pendientes", kChat);
        EXPECT_EQ(it.has_value(), c.pendiente) << c.uid;
        EXPECT_EQ(e.noLeidos(c.uid), c.noLeidos) << c.uid;
        if (it) {
            EXPECT_EQ(texto(it, "e"), "e1") << c.uid;
            EXPECT_EQ(texto(it, "cx"), "") << c.uid;
            ASSERT_NE(it->get(std::string_view("ts")), nullptr);
            EXPECT_EQ(it->get(std::string_view("ts"))->timestampValue(), r->hora) << c.uid;
        }
    }

    // A resend under the same write id is answered from the table: nothing counts twice.
    ASSERT_TRUE(e.como("ana", e.mensaje("m1", "ana"), "escritura-m1").ok());
    EXPECT_EQ(e.noLeidos("beto"), 1);
    // Editing a message that exists is not a new one.
    ASSERT_TRUE(e.como("ana", {*db::Mutation::set(P(kChat + "/mensajes/m1"), {{FieldPath{"texto"}, Value("editado")}}, true)}).ok());
    EXPECT_EQ(e.noLeidos("beto"), 1);
    // A reply of beto's: ana's turn, beto's count unchanged.
    ASSERT_TRUE(e.como("beto", e.mensaje("m2", "beto")).ok());
    EXPECT_EQ(e.noLeidos("beto"), 1);
    EXPECT_EQ(e.noLeidos("ana"), 1);
    EXPECT_EQ(e.noLeidos("carla"), 2);
    EXPECT_TRUE(e.item("ana", "pendientes", kChat).has_value());
}

TEST(DerivacionContadores, LaMarcaDeLecturaQuitaElChatYSusMencionesYPoneACeroSusNoLeidos)
{
    Empresa e;
    ASSERT_TRUE(e.como("ana", e.mensaje("m1", "ana")).ok());
    // (Who may write a mention is the rules' matter: ReglasMensajesTest.)
    ASSERT_TRUE(e.servicio
                    ->confirmarAhora(Identidad::delServidor(),
                                     lote({fijar("empresas/e1/usuarios/beto/menciones/n1",
                                                 Value::map({{"deUid", Value("ana")}, {"chatId", Value("c1")}, {"leido", Value(false)}}))}))
                    .ok());
    ASSERT_TRUE(e.item("beto", "otros", "empresas/e1/usuarios/beto/menciones/n1").has_value());

    ASSERT_TRUE(e.como("beto", {e.marca("beto", true)}).ok());
    EXPECT_FALSE(e.item("beto", "pendientes", kChat).has_value());
    EXPECT_FALSE(e.item("beto", "otros", "empresas/e1/usuarios/beto/menciones/n1").has_value());
    EXPECT_EQ(e.noLeidos("beto"), 0);
    // Carla has not read it.
    EXPECT_TRUE(e.item("carla", "pendientes", kChat).has_value());
    EXPECT_EQ(e.noLeidos("carla"), 1);

    // Marked unread: the chat is pending again, at its last message's time.
    ASSERT_TRUE(e.como("beto", {e.marca("beto", false)}).ok());
    const auto otra = e.item("beto", "pendientes", kChat);
    ASSERT_TRUE(otra.has_value());
    EXPECT_EQ(otra->get(std::string_view("ts"))->timestampValue(),
              e.doc(kChat)->get(std::string_view("ultimoTs"))->timestampValue());
    // Ana's own unread mark after her own last message leaves nothing pending.
    ASSERT_TRUE(e.como("ana", {e.marca("ana", true)}).ok());
    ASSERT_TRUE(e.como("ana", {e.marca("ana", false)}).ok());
    EXPECT_FALSE(e.item("ana", "pendientes", kChat).has_value());
}

TEST(DerivacionContadores, UnaMarcaAnteriorAlMensajeNoLoQuita)
{
    Empresa e;
    ASSERT_TRUE(e.como("ana", e.mensaje("m1", "ana")).ok());
    // A read mark dated before the message (a late clock) does not pass it.
    ASSERT_TRUE(e.como("beto", {*db::Mutation::set(P(kChat), {{FieldPath{"leido", "beto"}, Value(db::Timestamp{1000, 0})}}, true)}).ok());
    EXPECT_TRUE(e.item("beto", "pendientes", kChat).has_value());
    EXPECT_EQ(e.noLeidos("beto"), 1);

    // Read, then the mark moved back with a count set (a restore): no reading, the count stays.
    ASSERT_TRUE(e.como("beto", {e.marca("beto", true)}).ok());
    EXPECT_EQ(e.noLeidos("beto"), 0);
    e.comoServidor(*db::Mutation::set(P(kChat), {{FieldPath{"leido", "beto"}, Value(db::Timestamp{5, 0})},
                                                 {FieldPath{"noLeidos", "beto"}, Value(3)}}, true));
    EXPECT_EQ(e.noLeidos("beto"), 3);
}

TEST(DerivacionContadores, MencionesEInvitacionesSonOtrosMientrasCuentan)
{
    Empresa e;
    const std::string mencion = "empresas/e1/usuarios/beto/menciones/n1";
    const std::string invitacion = "invitaciones/dani/pendientes/e2";
    struct Paso {
        const char *nombre;
        std::function<db::Result<service::Confirmacion>()> escribir;
        const char *uid;
        std::string ruta;
        bool presente;
        const char *s;
        const char *eEsperada;
        const char *c;
    };
    const Paso pasos[] = {
        {"mención nueva", [&] { return e.servicio->confirmarAhora(Identidad::delServidor(), lote({fijar(mencion, Value::map({{"chatId", Value("c1")}, {"leido", Value(false)}}))})); },
         "beto", mencion, true, "mencion", "e1", "empresas/e1/chats/c1"},
        {"mención leída", [&] { return e.como("beto", {*db::Mutation::set(P(mencion), {{FieldPath{"leido"}, Value(true)}}, true)}); },
         "beto", mencion, false, "", "", ""},
        {"invitación nueva", [&] { return e.servicio->confirmarAhora(Identidad::delServidor(), lote({fijar(invitacion, Value::map({{"empresaNombre", Value("Otra")}}))})); },
         "dani", invitacion, true, "invitacion", "e2", ""},
        {"invitación respondida", [&] { return e.como("dani", {db::Mutation::deleteDocument(P(invitacion))}); },
         "dani", invitacion, false, "", "", ""},
    };
    for (const Paso &p : pasos) {
        auto r = p.escribir();
        ASSERT_TRUE(r.ok()) << p.nombre << ": " << r.error().message();
        const auto it = e.item(p.uid, "otros", p.ruta);
        ASSERT_EQ(it.has_value(), p.presente) << p.nombre;
        if (!it)
            continue;
        EXPECT_EQ(texto(it, "s"), p.s) << p.nombre;
        EXPECT_EQ(texto(it, "e"), p.eEsperada) << p.nombre;
        EXPECT_EQ(texto(it, "c"), p.c) << p.nombre;
        EXPECT_EQ(texto(it, "cx"), "") << p.nombre;
        const Value *c1 = e.doc("contadores/" + std::string(p.uid))->get(std::string_view("c1"));
        EXPECT_TRUE(c1 && c1->isBoolean() && c1->boolValue()) << p.nombre;
    }
}

TEST(DerivacionContadores, SoloElServicioEscribeLosContadores)
{
    Empresa e;
    ASSERT_TRUE(e.como("ana", e.mensaje("m1", "ana")).ok());
    struct Caso {
        const char *uid;
        bool leer;
    };
    for (const Caso &c : {Caso{"beto", true}, Caso{"ana", false}, Caso{"carla", false}}) {
        auto r = e.servicio->leerAhora(Identidad::usuario(c.uid), P("contadores/beto"));
        EXPECT_EQ(r.ok(), c.leer) << c.uid;
    }
    auto w = e.como("beto", {fijar("contadores/beto", Value::map({{"pendientes", Value::emptyMap()}}))});
    ASSERT_FALSE(w.ok());
    EXPECT_EQ(w.error().code(), db::Code::PermissionDenied);
    EXPECT_TRUE(e.item("beto", "pendientes", kChat).has_value());
}

// On either store: the counts skip, for each person, the messages of whom she blocked.
class ContadoresConBloqueos : public ConDeposito {};
DEPOSITOS_DE_PRUEBA(ContadoresConBloqueos);

// Ana blocked Beto: his message counts nothing for her (neither the chat's number nor her
// counters), Carla's still does; Carla, who blocked nobody, counts both; her reading zeroes hers.
TEST_P(ContadoresConBloqueos, ElMensajeDeQuienBloqueoNoLeCuenta)
{
    Empresa e(GetParam());
    ASSERT_TRUE(e.como("ana", {fijar("bloqueos/ana/personas/beto", Value::map({{"uid", Value("beto")}}))}).ok());
    // Someone else's block of a stranger changes nothing of Ana's.
    ASSERT_TRUE(e.como("carla", {fijar("bloqueos/carla/personas/dani", Value::map({{"uid", Value("dani")}}))}).ok());

    struct Paso {
        const char *nombre;
        const char *autor;
        const char *id;
        std::int64_t ana, beto, carla;   // noLeidos after it (-1: none kept)
        bool anaPendiente;
    };
    const Paso pasos[] = {
        {"de Beto", "beto", "m1", -1, -1, 1, false},
        {"otro de Beto", "beto", "m2", -1, -1, 2, false},
        {"de Carla", "carla", "m3", 1, 1, 2, true},
        {"de Beto tras el de Carla", "beto", "m4", 1, 1, 3, true},
    };
    for (const Paso &p : pasos) {
        ASSERT_TRUE(e.como(p.autor, e.mensaje(p.id, p.autor)).ok()) << p.nombre;
        EXPECT_EQ(e.noLeidos("ana"), p.ana) << p.nombre;
        EXPECT_EQ(e.noLeidos("beto"), p.beto) << p.nombre;
        EXPECT_EQ(e.noLeidos("carla"), p.carla) << p.nombre;
        EXPECT_EQ(e.item("ana", "pendientes", kChat).has_value(), p.anaPendiente) << p.nombre;
        EXPECT_TRUE(e.item("carla", "pendientes", kChat).has_value()) << p.nombre;
    }

    // Reading zeroes as before, for both.
    ASSERT_TRUE(e.como("ana", {e.marca("ana", true)}).ok());
    ASSERT_TRUE(e.como("carla", {e.marca("carla", true)}).ok());
    EXPECT_EQ(e.noLeidos("ana"), 0);
    EXPECT_EQ(e.noLeidos("carla"), 0);
    EXPECT_FALSE(e.item("ana", "pendientes", kChat).has_value());
    EXPECT_FALSE(e.item("carla", "pendientes", kChat).has_value());

    // Nor does a mention of his (the rules let only its author write it, as `deUid`); Carla's does.
    for (const char *de : {"beto", "carla"})
        e.comoServidor(fijar(std::string("empresas/e1/usuarios/ana/menciones/de-") + de,
                             Value::map({{"deUid", Value(de)}, {"chatId", Value("c1")}, {"leido", Value(false)}})));
    EXPECT_FALSE(e.item("ana", "otros", "empresas/e1/usuarios/ana/menciones/de-beto").has_value());
    EXPECT_TRUE(e.item("ana", "otros", "empresas/e1/usuarios/ana/menciones/de-carla").has_value());

    // Let go of the block: his next message counts for her again.
    ASSERT_TRUE(e.como("ana", {db::Mutation::deleteDocument(P("bloqueos/ana/personas/beto"))}).ok());
    ASSERT_TRUE(e.como("beto", e.mensaje("m5", "beto")).ok());
    EXPECT_EQ(e.noLeidos("ana"), 1);
    EXPECT_TRUE(e.item("ana", "pendientes", kChat).has_value());
}

// One commit of messages from two authors to a chat of a hundred, most of whom blocked one of
// them: each counts only the author he did not block.
TEST_P(ContadoresConBloqueos, EnUnGrupoGrandeCadaUnoCuentaLoQueVe)
{
    Empresa e(GetParam());
    const std::string chat = "empresas/e1/chats/grande";
    db::Array miembros;
    std::vector<db::Mutation> fichas;
    for (int i = 0; i < 100; ++i) {
        const std::string uid = "p" + std::to_string(i);
        miembros.push_back(Value(uid));
        fichas.push_back(fijar("empresas/e1/usuarios/" + uid, Value::map({{"nombre", Value(uid)}})));
    }
    miembros.push_back(Value("ana"));
    miembros.push_back(Value("beto"));
    fichas.push_back(fijar(chat, Value::map({{"titulo", Value("Todos")}, {"miembros", Value(std::move(miembros))}})));
    ASSERT_TRUE(e.servicio->confirmarAhora(Identidad::delServidor(), lote(std::move(fichas))).ok());
    // The even ones blocked Beto; p1 blocked Ana.
    for (int i = 0; i < 100; i += 2)
        ASSERT_TRUE(e.como("p" + std::to_string(i), {fijar("bloqueos/p" + std::to_string(i) + "/personas/beto",
                                                            Value::map({{"uid", Value("beto")}}))}).ok());
    ASSERT_TRUE(e.como("p1", {fijar("bloqueos/p1/personas/ana", Value::map({{"uid", Value("ana")}}))}).ok());

    const auto nuevo = [&](const std::string &id, const std::string &autor) {
        return db::Mutation::set(P(chat + "/mensajes/" + id), Value::map({{"texto", Value("hola")}, {"autorUid", Value(autor)}}))
            .withTransform(FieldPath{"ts"}, FieldValue::serverTimestamp());
    };
    // The server relays both in one batch (a service's import), so one commit sees both authors.
    ASSERT_TRUE(e.servicio->confirmarAhora(Identidad::delServidor(), lote({nuevo("b1", "beto"), nuevo("a1", "ana")})).ok());
    const std::optional<db::Document> doc = e.doc(chat);
    ASSERT_TRUE(doc);
    const auto cuenta = [&](const std::string &uid) {
        const Value *v = doc->get(FieldPath{"noLeidos", uid});
        return v && v->isInteger() ? v->integerValue() : -1;
    };
    for (int i = 0; i < 100; ++i) {
        const std::string uid = "p" + std::to_string(i);
        const std::int64_t esperado = i == 1 ? 1 : i % 2 == 0 ? 1 : 2;
        EXPECT_EQ(cuenta(uid), esperado) << uid;
        EXPECT_TRUE(e.item(uid, "pendientes", chat).has_value()) << uid;
    }
    EXPECT_EQ(cuenta("ana"), 1);    // Beto's
    EXPECT_EQ(cuenta("beto"), 1);   // Ana's
}

// On either store: a message deleted for everybody stops counting for whom had it unread.
class ContadoresAlBorrar : public ConDeposito {};
DEPOSITOS_DE_PRUEBA(ContadoresAlBorrar);

// Ana, Beto and Carla in one chat. Each deletion takes one only from who had that message unread
// and counted: never the author, never one who read it, never twice, never below zero; a count
// left at zero takes the chat out of her pending ones.
TEST_P(ContadoresAlBorrar, UnMensajeBorradoParaTodosDejaDeContarComoNoLeido)
{
    Empresa e(GetParam());
    const auto borrar = [&](const std::string &id) {
        return e.como("ana", {*db::Mutation::set(P(kChat + "/mensajes/" + id),
                                                 {{FieldPath{"eliminado"}, Value(true)}, {FieldPath{"texto"}, Value("")}}, true)});
    };
    struct Paso {
        const char *nombre;
        std::function<db::Result<service::Confirmacion>()> escribir;
        std::int64_t ana, beto, carla;   // noLeidos after it (-1: none kept); pending while above 0
    };
    const Paso pasos[] = {
        {"dos de Ana", [&] { auto r = e.como("ana", e.mensaje("m1", "ana")); return r.ok() ? e.como("ana", e.mensaje("m2", "ana")) : r; },
         -1, 2, 2},
        {"uno de Beto", [&] { return e.como("beto", e.mensaje("b1", "beto")); }, 1, 2, 3},
        // Ana's own count holds Beto's message, not hers: it keeps it.
        {"Ana borra m2", [&] { return borrar("m2"); }, 1, 1, 2},
        {"Ana borra m2 otra vez", [&] { return borrar("m2"); }, 1, 1, 2},
        {"Carla lee", [&] { return e.como("carla", {e.marca("carla", true)}); }, 1, 1, 0},
        {"otro de Ana", [&] { return e.como("ana", e.mensaje("m3", "ana")); }, 1, 2, 1},
        // Carla had read m1: her count is m3's alone.
        {"Ana borra m1, que Carla leyó", [&] { return borrar("m1"); }, 1, 1, 1},
        {"Ana borra m3", [&] { return borrar("m3"); }, 1, 0, 0},
    };
    for (const Paso &p : pasos) {
        auto r = p.escribir();
        ASSERT_TRUE(r.ok()) << p.nombre << ": " << r.error().message();
        EXPECT_EQ(e.noLeidos("ana"), p.ana) << p.nombre;
        EXPECT_EQ(e.noLeidos("beto"), p.beto) << p.nombre;
        EXPECT_EQ(e.noLeidos("carla"), p.carla) << p.nombre;
        EXPECT_EQ(e.item("ana", "pendientes", kChat).has_value(), p.ana > 0) << p.nombre;
        EXPECT_EQ(e.item("beto", "pendientes", kChat).has_value(), p.beto > 0) << p.nombre;
        EXPECT_EQ(e.item("carla", "pendientes", kChat).has_value(), p.carla > 0) << p.nombre;
    }
}

// A count zeroed by a reading and the chat marked unread again holds nothing to take: deleting an
// older message leaves it at zero and the chat pending, as she marked it.
TEST_P(ContadoresAlBorrar, UnaCuentaACeroNoBajaMas)
{
    Empresa e(GetParam());
    ASSERT_TRUE(e.como("ana", e.mensaje("m1", "ana")).ok());
    ASSERT_TRUE(e.como("beto", {e.marca("beto", true)}).ok());
    ASSERT_TRUE(e.como("beto", {e.marca("beto", false)}).ok());
    ASSERT_EQ(e.noLeidos("beto"), 0);
    ASSERT_TRUE(e.item("beto", "pendientes", kChat).has_value());
    ASSERT_TRUE(e.como("ana", {*db::Mutation::set(P(kChat + "/mensajes/m1"), {{FieldPath{"eliminado"}, Value(true)}}, true)}).ok());
    EXPECT_EQ(e.noLeidos("beto"), 0);
    EXPECT_TRUE(e.item("beto", "pendientes", kChat).has_value());
    EXPECT_EQ(e.noLeidos("carla"), 0);
}

// Carla blocked Ana: Ana's messages never counted for her, so their deletion takes nothing of
// hers. A new message and a deletion in one commit add up for Beto.
TEST_P(ContadoresAlBorrar, ElBorradoDeQuienBloqueoNoLeDescuentaYUnLoteSumaAmbos)
{
    Empresa e(GetParam());
    ASSERT_TRUE(e.como("carla", {fijar("bloqueos/carla/personas/ana", Value::map({{"uid", Value("ana")}}))}).ok());
    ASSERT_TRUE(e.como("beto", e.mensaje("b1", "beto")).ok());
    ASSERT_TRUE(e.como("ana", e.mensaje("m1", "ana")).ok());
    ASSERT_EQ(e.noLeidos("beto"), 1);
    ASSERT_EQ(e.noLeidos("carla"), 1);   // Beto's

    std::vector<db::Mutation> lote = e.mensaje("m2", "ana");
    lote.push_back(*db::Mutation::set(P(kChat + "/mensajes/m1"), {{FieldPath{"eliminado"}, Value(true)}}, true));
    ASSERT_TRUE(e.como("ana", std::move(lote)).ok());
    EXPECT_EQ(e.noLeidos("beto"), 1);
    EXPECT_TRUE(e.item("beto", "pendientes", kChat).has_value());
    EXPECT_EQ(e.noLeidos("carla"), 1);
    EXPECT_TRUE(e.item("carla", "pendientes", kChat).has_value());
}

// Beto deletes for everybody one of his two messages Carla has not read. Whatever happened to the
// chat or to Carla between his message and its deletion, she keeps the one still there: the
// deletion takes off only what its creation added. And a message stored before the service
// recorded whom it counted for (its record missing) is reckoned as the chat stands, never for
// one who read it.
TEST_P(ContadoresAlBorrar, UnBorradoQuitaSoloLoQueSumoSuCreacion)
{
    const std::string m1 = kChat + "/mensajes/m1";
    const std::string registro = std::string(service::kRaizContados) + m1;
    const auto borrar = [&](Empresa &e) {
        return e.como("beto", {*db::Mutation::set(P(m1), {{FieldPath{"eliminado"}, Value(true)}, {FieldPath{"texto"}, Value("")}}, true)});
    };
    const auto bloqueo = [](Empresa &e, bool puesto) {
        const db::Path ruta = P("bloqueos/carla/personas/beto");
        return e.como("carla", {puesto ? fijar(ruta.toString(), Value::map({{"uid", Value("beto")}})) : db::Mutation::deleteDocument(ruta)});
    };
    struct Caso {
        const char *nombre;
        std::function<void(Empresa &)> antes;   // before m1
        std::function<void(Empresa &)> entre;   // between m1 and m2
        std::function<void(Empresa &)> tras;    // after m1's deletion, before counting
        std::int64_t carla;                     // her count at the end (m2 unread)
    };
    const Caso casos[] = {
        {"borrado, devuelto y borrado otra vez", nullptr, nullptr,
         [&](Empresa &e) {
             // The author's crafted restore is refused (ReglasMensajesTest), and a second deletion
             // of what is deleted takes nothing.
             auto r = e.como("beto", {*db::Mutation::set(P(m1), {{FieldPath{"eliminado"}, Value(false)}, {FieldPath{"texto"}, Value("hola")}}, true)});
             EXPECT_FALSE(r.ok());
             ASSERT_TRUE(borrar(e).ok());
         },
         1},
        {"escrito antes de que ella entrara al chat",
         [&](Empresa &e) {
             e.comoServidor(*db::Mutation::set(P(kChat), {{FieldPath{"miembros"}, Value(db::Array{Value("ana"), Value("beto")})}}, true));
         },
         [&](Empresa &e) {
             e.comoServidor(*db::Mutation::set(P(kChat), {{FieldPath{"miembros"}, Value(db::Array{Value("ana"), Value("beto"), Value("carla")})}}, true));
         },
         nullptr, 1},
        {"escrito cuando solo él estaba en el chat",
         [&](Empresa &e) { e.comoServidor(*db::Mutation::set(P(kChat), {{FieldPath{"miembros"}, Value(db::Array{Value("beto")})}}, true)); },
         [&](Empresa &e) {
             e.comoServidor(*db::Mutation::set(P(kChat), {{FieldPath{"miembros"}, Value(db::Array{Value("ana"), Value("beto"), Value("carla")})}}, true));
         },
         nullptr, 1},
        {"escrito mientras ella lo tenía bloqueado", [&](Empresa &e) { ASSERT_TRUE(bloqueo(e, true).ok()); },
         [&](Empresa &e) { ASSERT_TRUE(bloqueo(e, false).ok()); }, nullptr, 1},
        {"guardado antes del registro, no leído",
         nullptr, [&](Empresa &e) { e.comoServidor(db::Mutation::deleteDocument(P(registro))); }, nullptr, 1},
        {"guardado antes del registro, leído",
         nullptr,
         [&](Empresa &e) {
             e.comoServidor(db::Mutation::deleteDocument(P(registro)));
             ASSERT_TRUE(e.como("carla", {e.marca("carla", true)}).ok());
         },
         nullptr, 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Empresa e(GetParam());
        if (c.antes)
            c.antes(e);
        ASSERT_TRUE(e.como("beto", e.mensaje("m1", "beto")).ok());
        if (c.entre)
            c.entre(e);
        ASSERT_TRUE(e.como("beto", e.mensaje("m2", "beto")).ok());
        auto r = borrar(e);
        ASSERT_TRUE(r.ok()) << r.error().message();
        if (c.tras)
            c.tras(e);
        EXPECT_EQ(e.noLeidos("carla"), c.carla);
        EXPECT_EQ(e.item("carla", "pendientes", kChat).has_value(), c.carla > 0);
        // Ana had both unread and counted: m2 is left.
        EXPECT_EQ(e.noLeidos("ana"), 1);
        // Taken off once: the record goes with the deletion.
        EXPECT_FALSE(e.doc(registro).has_value());
    }
}

// The record of whom a message counted for is the service's alone: no member reads or writes it,
// and it goes with its message's document.
TEST_P(ContadoresAlBorrar, ElRegistroDeAQuienContoEsDelServicio)
{
    Empresa e(GetParam());
    ASSERT_TRUE(e.como("beto", e.mensaje("m1", "beto")).ok());
    const std::string m1 = kChat + "/mensajes/m1";
    const std::string registro = std::string(service::kRaizContados) + m1;
    const std::optional<db::Document> d = e.doc(registro);
    ASSERT_TRUE(d.has_value());
    const Value *para = d->get(std::string_view("para"));
    ASSERT_TRUE(para && para->isArray());
    EXPECT_EQ(*para, Value(db::Array{Value("ana"), Value("carla")}));

    for (const char *uid : {"beto", "carla"}) {
        EXPECT_FALSE(e.servicio->leerAhora(Identidad::usuario(uid), P(registro)).ok()) << uid;
        // Taking herself out of it, so that a deletion takes nothing of hers.
        auto w = e.como(uid, {fijar(registro, Value::map({{"ruta", Value(m1)}, {"para", Value(db::Array{Value("ana")})}}))});
        ASSERT_FALSE(w.ok()) << uid;
        EXPECT_EQ(w.error().code(), db::Code::PermissionDenied) << uid;
    }
    ASSERT_TRUE(e.como("beto", {db::Mutation::deleteDocument(P(m1))}).ok());
    EXPECT_FALSE(e.doc(registro).has_value());
}

// A message removed whole takes off what its creation added, less whoever read it, as a deletion
// for everybody does: an administrator's takedown of reported content (who is not in the chat),
// the author's removal of his document, and "Vaciar chat" (the messages deleted in batches of a
// page, then the chat's summary emptied). Beto's m1, read by Carla, then his m2, Ana's a1 and his
// m3: Ana holds 3, Beto 1, Carla 3. A message stored before the service kept its record is
// reckoned as the chat stands, never for who read it; one already deleted for everybody took
// itself off then. Each count at zero takes the chat out of her pending ones, and each removed
// message's record goes with it. A plain member's crafted removal of a colleague's message is
// refused and takes nothing.
TEST_P(ContadoresAlBorrar, UnMensajeQuitadoQuitaLoQueSumoSuCreacion)
{
    const auto ruta = [](const std::string &id) { return kChat + "/mensajes/" + id; };
    const auto registro = [&](const std::string &id) { return std::string(service::kRaizContados) + ruta(id); };
    const auto quitar = [&](Empresa &e, const std::string &uid, std::initializer_list<const char *> ids) {
        std::vector<db::Mutation> m;
        for (const char *id : ids)
            m.push_back(db::Mutation::deleteDocument(P(ruta(id))));
        auto r = e.como(uid, std::move(m));
        EXPECT_TRUE(r.ok()) << uid << ": " << r.error().message();
    };
    const auto vaciado = [&](Empresa &e) {
        auto r = e.como("ana", {*db::Mutation::set(P(kChat), {{FieldPath{"ultimoMensaje"}, Value("")},
                                                               {FieldPath{"ultimoAutorUid"}, Value("sistema")},
                                                               {FieldPath{"ultimoTs"}, FieldValue::serverTimestamp()}},
                                                   true)});
        EXPECT_TRUE(r.ok()) << r.error().message();
    };
    struct Caso {
        const char *nombre;
        std::function<void(Empresa &)> quitar;
        std::int64_t ana, beto, carla;   // noLeidos after it; pending while above 0
        std::set<std::string> quedan;   // the records left
    };
    const Caso casos[] = {
        {"la administradora retira lo reportado", [&](Empresa &e) { quitar(e, "dani", {"m3"}); }, 2, 1, 2, {"m1", "m2", "a1"}},
        {"el autor borra su documento", [&](Empresa &e) { quitar(e, "beto", {"m3"}); }, 2, 1, 2, {"m1", "m2", "a1"}},
        {"la autora borra el suyo", [&](Empresa &e) { quitar(e, "ana", {"a1"}); }, 3, 0, 2, {"m1", "m2", "m3"}},
        {"Vaciar chat", [&](Empresa &e) { quitar(e, "ana", {"m1", "m2", "a1", "m3"}); vaciado(e); }, 0, 0, 0, {}},
        {"Vaciar chat en dos páginas",
         [&](Empresa &e) {
             quitar(e, "ana", {"m1", "m2"});
             EXPECT_EQ(e.noLeidos("ana"), 1);
             EXPECT_EQ(e.noLeidos("carla"), 2);
             quitar(e, "ana", {"a1", "m3"});
             vaciado(e);
         },
         0, 0, 0, {}},
        {"borrado para todos y después retirado",
         [&](Empresa &e) {
             ASSERT_TRUE(e.como("beto", {*db::Mutation::set(P(ruta("m3")), {{FieldPath{"eliminado"}, Value(true)},
                                                                             {FieldPath{"texto"}, Value("")}}, true)})
                             .ok());
             quitar(e, "dani", {"m3"});
         },
         2, 1, 2, {"m1", "m2", "a1"}},
        {"otra miembro no puede quitarlo",
         [&](Empresa &e) {
             auto r = e.como("carla", {db::Mutation::deleteDocument(P(ruta("m3")))});
             ASSERT_FALSE(r.ok());
             EXPECT_EQ(r.error().code(), db::Code::PermissionDenied);
             EXPECT_TRUE(e.doc(ruta("m3")).has_value());
         },
         3, 1, 3, {"m1", "m2", "a1", "m3"}},
        {"guardados antes del registro",
         [&](Empresa &e) {
             e.comoServidor(db::Mutation::deleteDocument(P(registro("m1"))));
             e.comoServidor(db::Mutation::deleteDocument(P(registro("m3"))));
             quitar(e, "dani", {"m1", "m3"});
         },
         1, 1, 2, {"m2", "a1"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Empresa e(GetParam());
        e.comoServidor(fijar("empresas/e1/usuarios/dani", Value::map({{"nombre", Value("dani")}, {"rol", Value("admin")}})));
        e.comoServidor(*db::Mutation::set(P(kChat), {{FieldPath{"creadorUid"}, Value("ana")},
                                                     {FieldPath{"admins"}, Value(db::Array{Value("ana")})}}, true));
        ASSERT_TRUE(e.como("beto", e.mensaje("m1", "beto")).ok());
        ASSERT_TRUE(e.como("carla", {e.marca("carla", true)}).ok());
        ASSERT_TRUE(e.como("beto", e.mensaje("m2", "beto")).ok());
        ASSERT_TRUE(e.como("ana", e.mensaje("a1", "ana")).ok());
        ASSERT_TRUE(e.como("beto", e.mensaje("m3", "beto")).ok());
        ASSERT_EQ(e.noLeidos("ana"), 3);
        ASSERT_EQ(e.noLeidos("beto"), 1);
        ASSERT_EQ(e.noLeidos("carla"), 3);

        c.quitar(e);
        EXPECT_EQ(e.noLeidos("ana"), c.ana);
        EXPECT_EQ(e.noLeidos("beto"), c.beto);
        EXPECT_EQ(e.noLeidos("carla"), c.carla);
        for (const char *uid : {"ana", "beto", "carla"})
            EXPECT_EQ(e.item(uid, "pendientes", kChat).has_value(), e.noLeidos(uid) > 0) << uid;
        for (const char *id : {"m1", "m2", "a1", "m3"})
            EXPECT_EQ(e.doc(registro(id)).has_value(), c.quedan.count(id) > 0) << id;
    }
}
