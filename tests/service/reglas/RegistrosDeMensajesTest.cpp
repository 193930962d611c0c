// The record a chat message names (registroId) is one made from that message in that chat: every
// member's card follows it and may offer to close it, so a member cannot point a message at
// another record. On both stores.
#include "Ayudas.h"

#include "platform/db/FieldPath.h"
#include "platform/db/FieldValue.h"

using namespace service;
using namespace pruebas;
using db::Value;

namespace {

// m0 lies directly in chat g1, while r0 lies in the thread under m1, so the rule is tried at both
// depths of message path.
const std::string kM0 = "empresas/e1/chats/g1/mensajes/m0";
const std::string kR0 = "empresas/e1/chats/g1/mensajes/m1/hilo/r0";

// The two link fields are chatId and mensajeOrigenId. The second holds the bare message id, even
// for a thread reply: r0 is named "r0", without m1.
Value registro(const char *chat, const char *origen)
{
    return Value::map({{"titulo", "Enviar el acta"}, {"chatId", chat}, {"mensajeOrigenId", origen}});
}

class RegistrosDeMensajes : public ConDeposito {
protected:
    void SetUp() override
    {
        ConDeposito::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be checked
        // here before the store is built.
        if (IsSkipped())
            return;
        e = std::make_unique<Entorno>(GetParam());
        // The decoys each break one link to m0: deOtro names message m7, otroChat names chat g2
        // and sinChat has no chatId. The record "compromiso" matches both ids but lives under
        // acuerdos, so it fits only once the message's registroTipo says so.
        auto r = (*e)->confirmarAhora(
            kServidor,
            lote({fijar("empresas/e1/usuarios/jefa", Value::map({{"nombre", "Jefa"}})),
                  fijar("empresas/e1/usuarios/beto", Value::map({{"nombre", "Beto"}})),
                  fijar("empresas/e1/chats/g1", Value::map({{"miembros", Value::array({"jefa", "beto"})}})),
                  fijar(kM0, Value::map({{"texto", "Enviar el acta"}, {"autorUid", "jefa"}, {"registroTipo", "tarea"},
                                         {"titulo", "Enviar el acta"}})),
                  fijar("empresas/e1/chats/g1/mensajes/m1", Value::map({{"texto", "hilo"}, {"autorUid", "jefa"}})),
                  fijar(kR0, Value::map({{"texto", "en el hilo"}, {"autorUid", "jefa"}, {"registroTipo", "decision"}})),
                  fijar("empresas/e1/tareas/suya", registro("g1", "m0")),
                  fijar("empresas/e1/tareas/deOtro", registro("g1", "m7")),
                  fijar("empresas/e1/tareas/otroChat", registro("g2", "m0")),
                  fijar("empresas/e1/tareas/sinChat", Value::map({{"titulo", "x"}, {"mensajeOrigenId", "m0"}})),
                  fijar("empresas/e1/acuerdos/compromiso", registro("g1", "m0")),
                  fijar("empresas/e1/decisiones/delHilo", registro("g1", "r0"))}));
        ASSERT_TRUE(r.ok()) << r.error().message();
    }
    std::unique_ptr<Entorno> e;
};
DEPOSITOS_DE_PRUEBA(RegistrosDeMensajes);

db::Mutation poner(const std::string &ruta, db::FieldInputs campos)
{
    return *db::Mutation::update(P(ruta), std::move(campos));
}

// Without tipo, the id is judged against the registroTipo already stored in the message. With
// tipo, both fields change in one write and are judged as a pair.
db::FieldInputs registroId(const char *id, const char *tipo = nullptr)
{
    db::FieldInputs c{{db::FieldPath::field("registroId"), Value(id)}};
    if (tipo)
        c.push_back({db::FieldPath::field("registroTipo"), Value(tipo)});
    return c;
}

} // namespace

TEST_P(RegistrosDeMensajes, UnMensajeSoloNombraElRegistroQueSeHizoDeEl)
{
    const int denegado = int(db::Code::PermissionDenied);
    // The rows share one store, so their order matters. The refusals come first and leave m0
    // without a registroId; the accepted rows then build on one another, from "suya" to
    // "compromiso" (which also changes the type), to no record, to "nueva" with the type set back
    // to "tarea".
    const struct {
        const char *caso;
        std::vector<db::Mutation> escritura;
        int codigo;
        const char *mensaje = "Ese registro no se hizo de este mensaje.";
    } casos[] = {
        {"otra tarea del chat", {poner(kM0, registroId("deOtro"))}, denegado},
        {"una tarea de otro chat", {poner(kM0, registroId("otroChat"))}, denegado},
        {"una tarea de ningún chat", {poner(kM0, registroId("sinChat"))}, denegado},
        {"una que no existe", {poner(kM0, registroId("nada"))}, denegado},
        {"un compromiso con el tipo de tarea", {poner(kM0, registroId("compromiso"))}, denegado},
        // A colleague's message is nobody else's reminder card: the message rules refuse it first.
        {"un recordatorio", {poner(kM0, registroId("suya", "recordatorio"))}, denegado, "No tienes permiso para hacer esto."},
        {"un id que no es id", {poner(kM0, registroId("a/b"))}, denegado},
        {"su tarea, como la app", {poner(kM0, registroId("suya"))}, 0},
        {"cambiar otro campo lo deja", {poner(kM0, {{db::FieldPath::field("importante"), Value(true)}})}, 0},
        {"su compromiso, con su tipo", {poner(kM0, registroId("compromiso", "compromiso"))}, 0},
        {"quitarlo", {poner(kM0, {{db::FieldPath::field("registroId"), db::FieldValue::deleteField()}})}, 0},
        {"la decisión de una respuesta del hilo", {poner(kR0, registroId("delHilo"))}, 0},
        {"la tarea y su nombre en un lote",
         {fijar("empresas/e1/tareas/nueva", registro("g1", "m0")), poner(kM0, registroId("nueva", "tarea"))}, 0},
    };
    for (const auto &c : casos) {
        // Beto writes although jefa is the author of both messages, so the accepted rows also show
        // that another member of the chat may name the record.
        const auto r = (*e)->confirmarAhora(kBeto, lote(c.escritura));
        EXPECT_EQ(r.ok() ? 0 : int(r.error().code()), c.codigo) << c.caso;
        if (!r.ok()) {
            // The text is compared only on a refusal, so the default mensaje means nothing in rows
            // that expect 0.
            EXPECT_EQ(r.error().message(), c.mensaje) << c.caso;
        }
    }
    auto d = (*e)->leerAhora(kServidor, P(kM0));
    ASSERT_TRUE(d.ok() && d->has_value());
    // "nueva" was created in the same batch that named it, so the rule must take account of the
    // batch's own writes.
    EXPECT_EQ((*d)->get("registroId")->stringValue(), "nueva");
    // A refused batch wrote nothing: the task of the first refusal never named.
    d = (*e)->leerAhora(kServidor, P(kR0));
    EXPECT_EQ((*d)->get("registroId")->stringValue(), "delHilo");
}
