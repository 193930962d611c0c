#include "Ayudas.h"

#include "platform/db/FieldValue.h"

#include <gtest/gtest.h>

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
    Empresa()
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
