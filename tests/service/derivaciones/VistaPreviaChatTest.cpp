// A chat's preview is its newest message, through a real service on both stores: each member
// writes the preview after his message, in a write of its own, so two members sending at once
// (or a write that came late) left the older message there, an edit left the old words, and a
// late "Mensaje eliminado" covered somebody else's newer message. The newest is by the server's
// time, then by id.
#include "Ayudas.h"

#include "platform/db/FieldPath.h"
#include "platform/db/FieldValue.h"

using namespace service;
using namespace pruebas;
using db::FieldPath;
using db::FieldValue;
using db::Value;

namespace {

// One commit: its mutations go in together, under one identity. An Escritura builds it from a chat
// path, because the table of cases is written before the chat of each case exists.
struct Paso {
    Identidad quien;
    std::vector<db::Mutation> escrituras;
};
using Escritura = std::function<Paso(const std::string &chat)>;

// Takes plain values and transforms, such as a server timestamp or an increment, in the same list.
// The check is an EXPECT because ASSERT macros need a function that returns void.
db::Mutation actualizar(const std::string &ruta, const db::FieldInputs &campos)
{
    auto m = db::Mutation::update(P(ruta), campos);
    EXPECT_TRUE(m.ok()) << ruta;
    return *m;
}

// The app's writes, as the message store sends them.
Escritura mensaje(const Identidad &quien, std::string id, std::string texto)
{
    // Captures by copy: the lambda is stored in the table and runs long after this call's
    // parameters are gone. No ts is sent, unlike in delServidor, so these messages carry no time
    // chosen by the writer.
    return [=](const std::string &chat) {
        return Paso{quien, {fijar(chat + "/mensajes/" + id, Value::map({{"texto", texto}, {"autorUid", quien.uid}}))}};
    };
}

// Says what its author believes is the newest message, without naming the message's id, so it may
// already be outdated when it is committed. The two-part path leido, uid touches this member's own
// entry and not the other members' marks.
Escritura resumen(const Identidad &quien, std::string texto)
{
    return [=](const std::string &chat) {
        return Paso{quien, {actualizar(chat, {{FieldPath::field("ultimoMensaje"), Value(texto)},
                                              {FieldPath::field("ultimoAutorUid"), Value(quien.uid)},
                                              {FieldPath::field("ultimoTs"), FieldValue::serverTimestamp()},
                                              {FieldPath{"leido", quien.uid}, FieldValue::serverTimestamp()}})}};
    };
}

// Changes only the message. In the cases no resumen follows an edit, so when "A las 5" turns into
// "A las 6" in the preview, the service has to have done it.
Escritura editar(const Identidad &quien, std::string id, std::string texto)
{
    return [=](const std::string &chat) {
        return Paso{quien, {actualizar(chat + "/mensajes/" + id,
                                       {{FieldPath::field("texto"), Value(texto)}, {FieldPath::field("editado"), Value(true)}})}};
    };
}

// "Eliminar para todos" and, in a write of its own, the preview's trail.
Escritura borrarParaTodos(const Identidad &quien, std::string id)
{
    // The message document stays, marked as eliminado and with empty text; it is not deleted as in
    // vaciar. An empty text must therefore not become the preview: the case that deletes the last
    // message expects "Mensaje eliminado".
    return [=](const std::string &chat) {
        return Paso{quien, {actualizar(chat + "/mensajes/" + id,
                                       {{FieldPath::field("eliminado"), Value(true)}, {FieldPath::field("texto"), Value("")}})}};
    };
}

// Sets the words alone, with no author, time or message id. When Ana's trail lands after Beto's
// "Vale", the chat must still show "Vale" by beto, although the write itself is accepted.
Escritura rastro(const Identidad &quien)
{
    return [=](const std::string &chat) {
        return Paso{quien, {actualizar(chat, {{FieldPath::field("ultimoMensaje"), Value("Mensaje eliminado")}})}};
    };
}

// A thread reply with its parent's counters, one batch.
Escritura respuesta(const Identidad &quien, std::string padre, std::string id, std::string texto)
{
    // The reply lives in the parent's hilo subcollection, while the same commit updates the parent
    // message. The parent is thus written again without a change to its own text, and the chat's
    // preview must stay "¿Quién va?" rather than take the reply's "Yo".
    return [=](const std::string &chat) {
        const std::string ruta = chat + "/mensajes/" + padre;
        return Paso{quien,
                    {fijar(ruta + "/hilo/" + id, Value::map({{"texto", texto}, {"autorUid", quien.uid}})),
                     actualizar(ruta, {{FieldPath::field("hilo"), FieldValue::increment(std::int64_t(1))},
                                       {FieldPath::field("hiloUltimoTs"), FieldValue::serverTimestamp()},
                                       {FieldPath::field("hiloUltimoTexto"), Value(texto)},
                                       {FieldPath::field("hiloParticipantes"), FieldValue::arrayUnion({Value(quien.uid)})}})}};
    };
}

// "Vaciar chat": the messages go and the preview is the chat's own.
Escritura vaciar(const Identidad &quien, std::vector<std::string> ids)
{
    // The deletions and the new preview share one commit, so the chat is never stored with its
    // messages gone and an old preview. With no message left to derive from, the empty text and
    // "sistema" written here must survive.
    return [=](const std::string &chat) {
        Paso p{quien, {}};
        for (const std::string &id : ids)
            p.escrituras.push_back(db::Mutation::deleteDocument(P(chat + "/mensajes/" + id)));
        p.escrituras.push_back(actualizar(chat, {{FieldPath::field("ultimoMensaje"), Value("")},
                                                 {FieldPath::field("ultimoAutorUid"), Value("sistema")},
                                                 {FieldPath::field("ultimoTs"), FieldValue::serverTimestamp()}}));
        return p;
    };
}

// A message the server writes with its own time (scheduled messages are delivered so).
Escritura delServidor(const Identidad &autor, std::string id, std::string texto, db::Timestamp ts)
{
    // The commit runs as kServidor, but autorUid names the member, who is the one expected as the
    // preview's author. Passing ts explicitly lets two messages have exactly the same time, which
    // separate commits could not guarantee.
    return [=](const std::string &chat) {
        return Paso{kServidor, {fijar(chat + "/mensajes/" + id,
                                      Value::map({{"texto", texto}, {"autorUid", autor.uid}, {"ts", Value(ts)}}))}};
    };
}

// A member who names an older message of his as the newest, with its preview.
Escritura marcarComoNuevo(const Identidad &quien, std::string id, std::string texto)
{
    // Sent under the member's own identity. The commit is expected to succeed and yet have no
    // effect on the preview: after Ana points it back to "Viejo", the chat still shows "Nuevo" by
    // beto.
    return [=](const std::string &chat) {
        return Paso{quien, {actualizar(chat, {{FieldPath::field("ultimoMensajeId"), Value(id)},
                                              {FieldPath::field("ultimoMensaje"), Value(texto)},
                                              {FieldPath::field("ultimoAutorUid"), Value(quien.uid)},
                                              {FieldPath::field("ultimoTs"), FieldValue::serverTimestamp()}})}};
    };
}

class VistaPreviaEnServicio : public ConDeposito {
protected:
    void SetUp() override
    {
        ConDeposito::SetUp();
        // Must come before the environment is built: a skip raised in the base SetUp does not
        // leave this function by itself.
        if (IsSkipped())
            return;
        e = std::make_unique<Entorno>(GetParam());
        auto r = (*e)->confirmarAhora(kServidor, lote({fijar("empresas/e1/usuarios/ana", Value::map({{"nombre", "Ana"}})),
                                                      fijar("empresas/e1/usuarios/beto", Value::map({{"nombre", "Beto"}}))}));
        ASSERT_TRUE(r.ok()) << r.error().message();
    }

    // Makes a group for one case, with Ana and Beto as members and a starting preview that belongs
    // to no message, so a preview that never changed would be noticed. It returns a value, hence
    // EXPECT and not ASSERT.
    std::string chatNuevo(int n)
    {
        const std::string ruta = "empresas/e1/chats/g" + std::to_string(n);
        auto r = (*e)->confirmarAhora(
            kServidor, lote({fijar(ruta, Value::map({{"titulo", "Equipo"}, {"esGrupo", true}, {"creadorUid", "ana"},
                                                     {"admins", Value::array({"ana"})},
                                                     {"miembros", Value::array({"ana", "beto"})},
                                                     {"ultimoMensaje", "👋 Grupo creado"}, {"ultimoAutorUid", "ana"}}))}));
        EXPECT_TRUE(r.ok()) << r.error().message();
        return ruta;
    }

    // Gives "(nada)" for a failed read, a missing document, a missing field or a value that is not
    // a string. That keeps them apart from a stored empty string, which is the right preview after
    // "vaciar el chat".
    std::string texto(const std::string &ruta, const char *campo)
    {
        auto d = (*e)->leerAhora(kServidor, P(ruta));
        const Value *v = d.ok() && *d ? (*d)->get(std::string_view(campo)) : nullptr;
        return v && v->isString() ? v->stringValue() : std::string("(nada)");
    }

    // Stays null when the test is skipped; otherwise it serves every case of the test, which is
    // why each case gets a chat of its own.
    std::unique_ptr<Entorno> e;
};
DEPOSITOS_DE_PRUEBA(VistaPreviaEnServicio);

} // namespace

// Each case replays commits in a fixed order, so sending "at once" is shown by its outcome: both
// messages stored first, then the two previews in either order. Both orders must end in the same
// preview.
TEST_P(VistaPreviaEnServicio, LaVistaPreviaEsElMensajeMasNuevo)
{
    // One time for both messages, so only the id can decide: "b1" sorts after "a9", and Beto's
    // message wins although Ana's was stored later and her preview was written last.
    const db::Timestamp misma = db::Timestamp::fromMillis(1'790'000'000'000);
    const struct {
        const char *caso;
        std::vector<Escritura> pasos;   // each one commit, in this order
        const char *ultimoMensaje;      // the chat's preview after them
        const char *ultimoAutorUid;
    } casos[] = {
        {"dos a la vez: el resumen de la primera llega último",
         {mensaje(kAna, "a1", "Voy yo"), mensaje(kBeto, "b1", "Mejor voy yo"), resumen(kBeto, "Mejor voy yo"),
          resumen(kAna, "Voy yo")},
         "Mejor voy yo", "beto"},
        {"dos a la vez: los resúmenes en orden",
         {mensaje(kAna, "a1", "Voy yo"), mensaje(kBeto, "b1", "Mejor voy yo"), resumen(kAna, "Voy yo"),
          resumen(kBeto, "Mejor voy yo")},
         "Mejor voy yo", "beto"},
        {"uno tras otro",
         {mensaje(kAna, "a1", "Voy yo"), resumen(kAna, "Voy yo"), mensaje(kBeto, "b1", "Vale"), resumen(kBeto, "Vale")},
         "Vale", "beto"},
        {"la misma persona, dos seguidos",
         {mensaje(kAna, "a1", "uno"), mensaje(kAna, "a2", "dos"), resumen(kAna, "uno"), resumen(kAna, "dos")}, "dos", "ana"},
        {"edita el último",
         {mensaje(kAna, "a1", "A las 5"), resumen(kAna, "A las 5"), editar(kAna, "a1", "A las 6")}, "A las 6", "ana"},
        {"edita uno anterior",
         {mensaje(kAna, "a1", "A las 5"), resumen(kAna, "A las 5"), mensaje(kBeto, "b1", "Vale"), resumen(kBeto, "Vale"),
          editar(kAna, "a1", "A las 6")},
         "Vale", "beto"},
        {"borra para todos el último",
         {mensaje(kAna, "a1", "Ups"), resumen(kAna, "Ups"), borrarParaTodos(kAna, "a1"), rastro(kAna)}, "Mensaje eliminado",
         "ana"},
        {"borra el suyo cuando otro ya escribió",
         {mensaje(kAna, "a1", "Ups"), resumen(kAna, "Ups"), mensaje(kBeto, "b1", "Vale"), resumen(kBeto, "Vale"),
          borrarParaTodos(kAna, "a1"), rastro(kAna)},
         "Vale", "beto"},
        {"una respuesta en un hilo",
         {mensaje(kAna, "a1", "¿Quién va?"), resumen(kAna, "¿Quién va?"), respuesta(kBeto, "a1", "r1", "Yo")}, "¿Quién va?",
         "ana"},
        {"vaciar el chat",
         {mensaje(kAna, "a1", "uno"), resumen(kAna, "uno"), mensaje(kBeto, "b1", "dos"), resumen(kBeto, "dos"),
          vaciar(kAna, {"a1", "b1"})},
         "", "sistema"},
        {"a la misma hora decide el id",
         {delServidor(kBeto, "b1", "De Beto", misma), delServidor(kAna, "a9", "De Ana", misma), resumen(kBeto, "De Beto"),
          resumen(kAna, "De Ana")},
         "De Beto", "beto"},
        {"la marca del más nuevo es del servicio",
         {mensaje(kAna, "a1", "Viejo"), resumen(kAna, "Viejo"), mensaje(kBeto, "b1", "Nuevo"), resumen(kBeto, "Nuevo"),
          marcarComoNuevo(kAna, "a1", "Viejo")},
         "Nuevo", "beto"},
    };
    int n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // The counter goes up before use, so the first case gets g1. A new chat per case lets them
        // all reuse ids such as a1 and b1 without meeting messages from the case before.
        const std::string chat = chatNuevo(++n);
        for (const Escritura &escribir : c.pasos) {
            // Built only now that the chat is known, and not const, so that its mutations can be
            // moved into the commit.
            Paso p = escribir(chat);
            auto r = (*e)->confirmarAhora(p.quien, lote(std::move(p.escrituras)));
            // Outdated previews are to be accepted, not refused, so every step must succeed. A
            // failure ends the whole test here, since the remaining steps would build on a state
            // that was never reached.
            ASSERT_TRUE(r.ok()) << r.error().message();
        }
        // The left side is a std::string, so the comparison with the table's char pointer is by
        // content. Text and author are both checked, because a preview could otherwise pair one
        // member's words with the other's name.
        EXPECT_EQ(texto(chat, "ultimoMensaje"), c.ultimoMensaje);
        EXPECT_EQ(texto(chat, "ultimoAutorUid"), c.ultimoAutorUid);
    }
}
