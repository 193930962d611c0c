// The notices of what a person meets in his day, through a real service on both stores: a
// message in a channel of his company, a request to the administrators, a reply in a thread he
// is in, a message in a chat with a connected company, a commitment he is made responsible for and
// a decision he is made an observer of, a task finished with its comment, a reminder a few seconds
// ahead; and nothing at all of a person he blocked.
#include "Ayudas.h"

#include "service/derivaciones/AvisosAlVencer.h"

#include "platform/db/FieldPath.h"
#include "platform/db/FieldValue.h"

#include <chrono>
#include <map>

using namespace service;
using namespace pruebas;
using db::FieldPath;
using db::FieldValue;
using db::Value;

namespace {

// Company e1 "Acme": Ana administers it, Eli may approve requests (her entry of the matrix),
// Beto, Carla and Dani are members. Channel "General" lists only its creator Ana, as the app
// makes one; chat c1 "Equipo" holds Ana, Beto, Carla and Dani; space s1 "Obra Norte" (Beto and
// Carla) has its open chat and a group "Compras", neither listing anybody. Company e2 "Beta" (Zoe) is
// connected to e1 by k1, whose chat x1 "Proveedores" holds Ana and Zoe.
class AvisosEnServicioComoLlegan : public ConServicioAvisos {
protected:
    // Prepares the company before each test. The tests start with empty inboxes and count on it,
    // so this seeding must not leave notices behind.
    void SetUp() override
    {
        ConDeposito::SetUp();
        // A skip inside ConDeposito::SetUp returns only from that function, so it has to be looked
        // at here before a service is built.
        if (IsSkipped())
            return;
        e = std::make_unique<Entorno>(GetParam());
        // Eli has no role that sets her apart; this entry under her uid is all that makes her a
        // receiver of requests.
        const Value permisos =
            Value::map({{"personas", Value::map({{"eli", Value::map({{"aprobarSolicitudes", true}})}})}});
        // Written in one batch as the server. Some absences are deliberate: Eli is not in c1, Dani
        // is not in s1, and the space's two chats have no miembros, so the table can name people
        // who must get nothing.
        servidor(
            {fijar("empresas/e1", Value::map({{"nombre", "Acme"}})),
             fijar("empresas/e1/usuarios/ana", Value::map({{"nombre", "Ana"}, {"rol", "admin"}})),
             fijar("empresas/e1/usuarios/beto", Value::map({{"nombre", "Beto"}})),
             fijar("empresas/e1/usuarios/carla", Value::map({{"nombre", "Carla"}})),
             fijar("empresas/e1/usuarios/dani", Value::map({{"nombre", "Dani"}})),
             fijar("empresas/e1/usuarios/eli", Value::map({{"nombre", "Eli"}})),
             fijar("empresas/e1/config/permisos", permisos),
             fijar("empresas/e1/chats/general", Value::map({{"titulo", "General"},
                                                            {"esCanal", true},
                                                            {"esGrupo", false},
                                                            {"creadorUid", "ana"},
                                                            {"admins", Value::array({"ana"})},
                                                            {"miembros", Value::array({"ana"})}})),
             fijar("empresas/e1/chats/c1", Value::map({{"titulo", "Equipo"},
                                                       {"creadorUid", "ana"},
                                                       {"admins", Value::array({"ana"})},
                                                       {"miembros", Value::array({"ana", "beto", "carla", "dani"})}})),
             fijar("empresas/e1/espacios/s1", Value::map({{"nombre", "Obra Norte"},
                                                          {"creadorUid", "beto"},
                                                          {"miembros", Value::array({"beto", "carla"})}})),
             fijar("empresas/e1/chats/espacio-s1", Value::map({{"titulo", "Obra Norte"},
                                                               {"espacioId", "s1"},
                                                               {"abierto", true},
                                                               {"esGrupo", true},
                                                               {"creadorUid", "beto"}})),
             fijar("empresas/e1/chats/g-s1", Value::map({{"titulo", "Compras"},
                                                         {"espacioId", "s1"},
                                                         {"grupoDeEspacio", true},
                                                         {"esGrupo", true},
                                                         {"creadorUid", "beto"},
                                                         {"admins", Value::array({"beto"})}})),
             fijar("empresas/e2", Value::map({{"nombre", "Beta"}})),
             fijar("empresas/e2/usuarios/zoe", Value::map({{"nombre", "Zoe"}})),
             fijar("conexiones/k1", Value::map({{"empresas", Value::array({"e1", "e2"})}})),
             fijar("conexiones/k1/chats/x1", Value::map({{"titulo", "Proveedores"},
                                                         {"creadorUid", "ana"},
                                                         {"miembros", Value::array({"ana", "zoe"})}}))});
    }

public:
    // A message of `autor` in chat `chat` (a path), as the app sends it.
    std::vector<db::Mutation> mensaje(const std::string &chat, const std::string &id, const std::string &autor,
                                      const std::string &texto = "hola")
    {
        // The text and author are set directly, while ts is a transform, so the service's clock
        // dates the message and not the test's.
        return {db::Mutation::set(P(chat + "/mensajes/" + id), Value::map({{"texto", texto}, {"autorUid", autor}}))
                    .withTransform(FieldPath{"ts"}, FieldValue::serverTimestamp())};
    }
    // A reply of `autor` in the thread of message `padre` of chat `chat`, with the parent's counters
    // as the app writes them in the same batch.
    std::vector<db::Mutation> respuesta(const std::string &chat, const std::string &padre, const std::string &id,
                                        const std::string &autor, const std::string &texto)
    {
        // The parent's path serves both writes: the reply goes under its hilo and the counters go
        // on the parent itself.
        const std::string ruta = chat + "/mensajes/" + padre;
        // The parent is changed by increments and a union, so replies add up without reading it
        // first. After r1 by Beto and r2 by Carla, hilo is 2 and hiloParticipantes holds both. The
        // two-part path under hiloVistoN moves the author's own entry only.
        return {
            db::Mutation::set(P(ruta + "/hilo/" + id), Value::map({{"texto", texto}, {"autorUid", autor}}))
                .withTransform(FieldPath{"ts"}, FieldValue::serverTimestamp()),
            *db::Mutation::update(P(ruta), {{FieldPath{"hilo"}, FieldValue::increment(std::int64_t(1))},
                                            {FieldPath{"hiloUltimoTs"}, FieldValue::serverTimestamp()},
                                            {FieldPath{"hiloUltimoTexto"}, texto},
                                            {FieldPath{"hiloParticipantes"}, FieldValue::arrayUnion({Value(autor)})},
                                            {FieldPath{"hiloVistoN", autor}, FieldValue::increment(std::int64_t(1))}})};
    }

};

// One notice as the app reads it.
struct Esperado {
    // The members without a default must be given in each row; the rest follow in the order of how
    // often a row needs them, because rows are filled by position.
    const char *tipo;
    const char *titulo;
    const char *cuerpo;
    const char *clase;
    const char *id;
    // Left empty, this and seccion and conexion mean that the destination must not have the field,
    // not that it holds an empty text.
    const char *mensajeId = "";
    const char *seccion = "";
    // The company of the person who receives the notice, not of the author: Zoe's message reaches
    // Ana with e1, and Ana's reply reaches Zoe with e2.
    const char *empresa = "e1";
    const char *conexion = "";
};

// One row of the table. A uid in neither list is simply not checked by the loop, which some rows
// use for a person whose notice differs from the one described.
struct Caso {
    const char *que;
    // Takes the fixture as an argument instead of capturing it, so the helpers a row calls on it
    // have to be public.
    std::function<void(AvisosEnServicioComoLlegan &)> hacer;
    std::vector<std::string> para;  // one notice each, as `aviso` says
    std::vector<std::string> nadie; // none
    // Shared by everybody in para: the same title, text and destination are expected in each of
    // their inboxes.
    Esperado aviso;
};

} // namespace

// Each event on the company as the rows before it left it: one notice in each inbox it concerns
// and none elsewhere, with what the app shows and the destination it opens.
TEST_P(AvisosEnServicioComoLlegan, CadaUnoSabeDeLoQueLeToca)
{
    // Names no approver, only paraAdministradores, so the receivers have to come from the company:
    // Ana by her role and Eli by her permission.
    const Value nuevaSolicitud =
        Value::map({{"tipo", "Vacaciones"},
                    {"titulo", "Puente de mayo"},
                    {"solicitanteUid", "carla"},
                    {"estado", "Nueva"},
                    {"paraAdministradores", true},
                    {"historial", Value::array({Value::map({{"estado", "Nueva"}, {"porUid", "carla"}})})}});
    // The rows run in order on one company and build on each other. Message m1 of "un mensaje en
    // Equipo" is the parent of the three replies after it, a1 is created in one row and extended
    // in the next, and a mute lasts to the end. A row moved elsewhere would need other receivers.
    const Caso casos[] = {
        {"un mensaje en un canal de la empresa",
         [](auto &f) {
             // The channel's miembros holds only Ana, so the receivers come from the company's
             // people: all the others of e1, and not Zoe of e2. The ASSERT leaves only this lambda
             // when it fails; the loop below stops the test.
             ASSERT_EQ(f.como("ana", f.mensaje("empresas/e1/chats/general", "g1", "ana", "Cerramos a las 3")), kSi);
         },
         {"beto", "carla", "dani", "eli"},
         {"ana", "zoe"},
         {"mensajes", "Ana en #General", "Cerramos a las 3", "chat", "general", "g1"}},
        {"otro mensaje del canal, que Dani silenció",
         [](auto &f) {
             // Dani writes his own key under silenciadoPor. The channel's next message then skips
             // him and still reaches the other three.
             ASSERT_EQ(f.como("dani",
                              {f.campo("empresas/e1/chats/general", FieldPath{"silenciadoPor", "dani"}, Value(true))}),
                       kSi);
             ASSERT_EQ(f.como("ana", f.mensaje("empresas/e1/chats/general", "g2", "ana", "Mañana también")), kSi);
         },
         {"beto", "carla", "eli"},
         {"ana", "dani"},
         {"mensajes", "Ana en #General", "Mañana también", "chat", "general", "g2"}},
        {"un mensaje en el chat de un espacio, que no lista a nadie",
         [](auto &f) {
             // The chat has no list, so the space's miembros decide: Beto and Carla, less the
             // author, leaves Carla.
             ASSERT_EQ(f.como("beto", f.mensaje("empresas/e1/chats/espacio-s1", "s1m", "beto", "Llega el cemento")), kSi);
         },
         {"carla"},
         {"beto", "ana", "dani", "eli"},
         {"mensajes", "Beto en Obra Norte", "Llega el cemento", "chat", "espacio-s1", "s1m"}},
        {"un mensaje en un grupo de ese espacio",
         [](auto &f) {
             // The group names Beto as administrator but has no miembros, so the space decides
             // again. Ana gets nothing although she administers the company.
             ASSERT_EQ(f.como("carla", f.mensaje("empresas/e1/chats/g-s1", "gm", "carla", "Pido presupuesto")), kSi);
         },
         {"beto"},
         {"carla", "ana", "dani"},
         {"mensajes", "Carla en Compras", "Pido presupuesto", "chat", "g-s1", "gm"}},
        {"una solicitud a los administradores",
         [nuevaSolicitud](auto &f) {
             // The request has no mensajeId or seccion to give, so its destination must carry
             // neither.
             ASSERT_EQ(f.como("carla", {fijar("empresas/e1/solicitudes/s1", nuevaSolicitud)}), kSi);
         },
         {"ana", "eli"},
         {"carla", "beto", "dani"},
         {"solicitudes", "Carla envió una solicitud a los administradores", "Puente de mayo", "solicitud", "s1"}},
        {"un mensaje en Equipo",
         [](auto &f) {
             // Here the chat does list its people, and the list rules: Eli is of the company but
             // not in it.
             ASSERT_EQ(f.como("ana", f.mensaje("empresas/e1/chats/c1", "m1", "ana", "¿Quién abre mañana?")), kSi);
         },
         {"beto", "carla", "dani"},
         {"ana", "eli"},
         {"mensajes", "Ana en Equipo", "¿Quién abre mañana?", "chat", "c1", "m1"}},
        {"la primera respuesta en su hilo",
         [](auto &f) {
             // Only Ana is in the thread so far, as the author of m1. Carla and Dani are in the
             // chat and still get nothing. The destination gives the parent m1, not the reply r1.
             ASSERT_EQ(f.como("beto", f.respuesta("empresas/e1/chats/c1", "m1", "r1", "beto", "Yo abro")), kSi);
         },
         {"ana"},
         {"beto", "carla", "dani"},
         {"mensajes", "Beto respondió en un hilo de Equipo", "Yo abro", "chat", "c1", "m1", "hilo"}},
        {"otra respuesta en el mismo hilo",
         [](auto &f) {
             // Beto joined the thread with r1, so he is now told along with Ana, and Carla as the
             // author is not.
             ASSERT_EQ(f.como("carla", f.respuesta("empresas/e1/chats/c1", "m1", "r2", "carla", "Yo cierro")), kSi);
         },
         {"ana", "beto"},
         {"carla", "dani"},
         {"mensajes", "Carla respondió en un hilo de Equipo", "Yo cierro", "chat", "c1", "m1", "hilo"}},
        {"una respuesta en el hilo de un chat que Beto silenció, que lo menciona",
         [](auto &f) {
             // Beto took part in this thread, so without the mute he would receive the reply.
             ASSERT_EQ(
                 f.como("beto", {f.campo("empresas/e1/chats/c1", FieldPath{"silenciadoPor", "beto"}, Value(true))}),
                 kSi);
             // A count of its own inside the row: the loop compares only before and after the
             // whole row, and here two steps have to be told apart.
             const std::size_t antes = f.bandeja("beto").size();
             // The "@Beto" in the text does nothing by itself; the reply alone must leave his
             // inbox as it was.
             ASSERT_EQ(f.como("dani", f.respuesta("empresas/e1/chats/c1", "m1", "r3", "dani", "@Beto trae llaves")),
                       kSi);
             EXPECT_EQ(f.bandeja("beto").size(), antes) << "muted";
             // The mention is a document that Dani writes under Beto. It carries both the reply's
             // id, msgId r3, and the parent's, padreId m1, which is what lets the notice open the
             // thread.
             ASSERT_EQ(f.como("dani", {fijar("empresas/e1/usuarios/beto/menciones/r3",
                                             Value::map({{"deUid", "dani"},
                                                         {"de", "Dani"},
                                                         {"texto", "@Beto trae llaves"},
                                                         {"chatId", "c1"},
                                                         {"msgId", "r3"},
                                                         {"padreId", "m1"},
                                                         {"chatTitulo", "Equipo"},
                                                         {"leido", false}}))}),
                       kSi);
             // The newest notice is at the end of the inbox. Beto is in neither list of this row
             // because his is a mention and would not match the reply's notice described there, so
             // it is checked here.
             const std::vector<db::Document> suyos = f.bandeja("beto");
             ASSERT_EQ(suyos.size(), antes + 1) << "a mention as a mention";
             EXPECT_EQ(textoEn(&suyos.back().fields(), "tipo"), "menciones");
             EXPECT_EQ(textoEn(suyos.back().fields().get("destino"), "mensajeId"), "m1") << "the thread's parent";
             EXPECT_EQ(textoEn(suyos.back().fields().get("destino"), "seccion"), "hilo") << "opened in its thread";
         },
         {"ana", "carla"},
         {"dani"},
         {"mensajes", "Dani respondió en un hilo de Equipo", "@Beto trae llaves", "chat", "c1", "m1", "hilo"}},
        {"un mensaje en el chat con una empresa conectada",
         [](auto &f) {
             // The receivers come from x1's miembros: Beto and Carla belong to a connected company
             // and still get nothing. The destination names the connection as well as the chat.
             ASSERT_EQ(f.como("zoe", f.mensaje("conexiones/k1/chats/x1", "z1", "zoe", "Llegó el pedido")), kSi);
         },
         {"ana"},
         {"zoe", "beto", "carla"},
         {"mensajes", "Zoe en Proveedores", "Llegó el pedido", "chat", "x1", "z1", "", "e1", "k1"}},
        {"la respuesta de la otra empresa, en su hilo",
         [](auto &f) {
             // The same thread rule across companies: Zoe wrote z1, so the reply is hers to know
             // of.
             ASSERT_EQ(f.como("ana", f.respuesta("conexiones/k1/chats/x1", "z1", "zr1", "ana", "Gracias")), kSi);
         },
         {"zoe"},
         {"ana", "beto"},
         {"mensajes", "Ana respondió en un hilo de Proveedores", "Gracias", "chat", "x1", "z1", "hilo", "e2", "k1"}},
        {"un compromiso del que lo hacen responsable",
         [](auto &f) {
             // Ana creates the commitment and gets nothing for it; being named in responsables is
             // what counts.
             ASSERT_EQ(
                 f.como("ana", {fijar("empresas/e1/acuerdos/a1", Value::map({{"titulo", "Entregar informe"},
                                                                             {"creadorUid", "ana"},
                                                                             {"responsables", Value::array({"beto"})},
                                                                             {"estado", "Pendiente"}}))}),
                 kSi);
         },
         {"beto"},
         {"ana", "carla"},
         {"acuerdos", "Ana te asignó un compromiso", "Entregar informe", "registro", "a1", "", "memoria"}},
        {"otro responsable del mismo compromiso",
         [](auto &f) {
             // The list goes from beto to beto and carla, and only the person added is told. Beto,
             // already responsible, must not get a second notice.
             ASSERT_EQ(f.como("ana", {f.campo("empresas/e1/acuerdos/a1", FieldPath{"responsables"},
                                              Value::array({"beto", "carla"}))}),
                       kSi);
         },
         {"carla"},
         {"ana", "beto"},
         {"acuerdos", "Ana te asignó un compromiso", "Entregar informe", "registro", "a1", "", "memoria"}},
        {"una decisión que le toca observar",
         [](auto &f) {
             // The decision has an observer and nobody responsible, so the title speaks of being
             // added as an observer.
             ASSERT_EQ(f.como("beto", {fijar("empresas/e1/decisiones/d1",
                                             Value::map({{"titulo", "Nuevo horario"},
                                                         {"creadorUid", "beto"},
                                                         {"observadores", Value::array({"dani"})}}))}),
                       kSi);
         },
         {"dani"},
         {"beto", "carla"},
         {"decisiones", "Beto te agregó como observador de una decisión", "Nuevo horario", "registro", "d1", "",
          "decisiones"}},
        {"una tarea terminada con su comentario",
         [](auto &f) {
             // This runs after the row's counts are taken, and Beto, who is responsible for the
             // task, is in nadie: the server's write must not leave him a notice either.
             f.servidor({fijar("empresas/e1/tareas/t1", Value::map({{"titulo", "Inventario"},
                                                                    {"creadorUid", "ana"},
                                                                    {"hecha", false},
                                                                    {"asignadorUid", "eli"},
                                                                    {"responsables", Value::array({"beto"})},
                                                                    {"observadores", Value::array({"carla"})}}))});
             // Estado, hecha and the comment go in one update, which is how the text can join the
             // title in the same notice: "Inventario: Quedó en la bodega". It goes to the creator,
             // the assigner and the observer, not to Beto, who finished it.
             ASSERT_EQ(f.como("beto",
                              {*db::Mutation::update(
                                  P("empresas/e1/tareas/t1"),
                                  {{FieldPath{"estado"}, std::string("Completada")},
                                   {FieldPath{"hecha"}, true},
                                   {FieldPath{"comentarios"},
                                    FieldValue::arrayUnion({Value::map(
                                        {{"uid", "beto"}, {"nombre", "Beto"}, {"texto", "Quedó en la bodega"}})})}})}),
                       kSi);
         },
         {"ana", "carla", "eli"},
         {"beto", "dani"},
         {"tareas_completadas", "Beto terminó una tarea", "Inventario: Quedó en la bodega", "tarea", "t1"}},
        {"su recordatorio de dentro de treinta segundos",
         [](auto &f) {
             // The reminder is half a minute ahead, but nothing waits for it: the passes below are
             // told what time it is.
             const std::int64_t pronto = ahoraMs() + 30'000;
             f.servidor({fijar("empresas/e1/usuarios/carla/recordatorios/r1",
                               Value::map({{"texto", "Llamar al banco"},
                                           {"hecho", false},
                                           {"fecha", Value(db::Timestamp::fromMillis(pronto))}}))});
             // Taken after the reminder is stored, so the first pass is measured by itself.
             const std::size_t antes = f.bandeja("carla").size();
             // One pass a second before the time and one a second after it. Each has an object of
             // its own, so the second cannot depend on what the first kept in its members.
             AvisosAlVencer pasadas(**f.e);
             pasadas.recordatoriosVencidos(QDateTime::fromMSecsSinceEpoch(pronto - 1'000, Qt::UTC));
             EXPECT_EQ(f.bandeja("carla").size(), antes) << "not before its time";
             AvisosAlVencer aSuHora(**f.e);
             aSuHora.recordatoriosVencidos(QDateTime::fromMSecsSinceEpoch(pronto + 1'000, Qt::UTC));
         },
         {"carla"},
         {"ana"},
         {"recordatorios", "Recordatorio", "Llamar al banco", "recordatorio", "r1"}},
    };
    // Each row goes in four steps: count the inboxes, act, check those who must get nothing, check
    // the notice of those who must get one.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        // Inboxes are never emptied between rows, so only the difference counts: by the third row
        // Beto already has two notices from the channel.
        std::map<std::string, std::size_t> antes;
        for (const auto *lista : {&c.para, &c.nadie})
            for (const std::string &uid : *lista)
                antes[uid] = bandeja(uid).size();
        c.hacer(*this);
        // A fatal failure inside hacer returns from the lambda alone. The test ends here, because
        // later rows need the documents this one failed to write.
        if (HasFatalFailure())
            return;
        for (const std::string &uid : c.nadie)
            EXPECT_EQ(bandeja(uid).size(), antes[uid]) << uid << " no debía recibir nada";
        const Esperado &x = c.aviso;
        for (const std::string &uid : c.para) {
            // Kept in a variable because the reference taken from it below must not outlive the
            // list.
            const std::vector<db::Document> suyos = bandeja(uid);
            // Must come before the index is worked out: on an empty inbox size() - 1 would wrap
            // round to a huge number. With 3 notices before and 4 now the index is 3, the new one;
            // with none new it falls back to the last old one, and the loop at the end reports
            // that.
            ASSERT_GE(suyos.size(), 1u) << uid;
            // A case may leave more than one (the mention after its reply): the first new one.
            const db::Value &a = suyos.at(std::min(antes[uid], suyos.size() - 1)).fields();
            EXPECT_EQ(textoEn(&a, "tipo"), x.tipo) << uid;
            EXPECT_EQ(textoEn(&a, "titulo"), x.titulo) << uid;
            EXPECT_EQ(textoEn(&a, "cuerpo"), x.cuerpo) << uid;
            EXPECT_EQ(textoEn(&a, "empresaId"), x.empresa) << uid;
            const db::Value *destino = a.get("destino");
            EXPECT_EQ(textoEn(destino, "clase"), x.clase) << uid;
            EXPECT_EQ(textoEn(destino, "id"), x.id) << uid;
            // An empty expectation is turned into "(sin campo)", the text compared for a field
            // that is not there. The next two lines do the same.
            EXPECT_EQ(textoEn(destino, "mensajeId"), *x.mensajeId ? x.mensajeId : "(sin campo)") << uid;
            EXPECT_EQ(textoEn(destino, "seccion"), *x.seccion ? x.seccion : "(sin campo)") << uid;
            EXPECT_EQ(textoEn(destino, "conexionId"), *x.conexion ? x.conexion : "(sin campo)") << uid;
        }
        // The comparison above may have looked at an old notice with the same words, so growth of
        // the inbox is checked separately.
        for (const std::string &uid : c.para)
            EXPECT_GT(bandeja(uid).size(), antes[uid]) << uid << " no recibió nada";
    }
}

// Of a person he blocked, nothing reaches him: her story, her message in a group, her mention,
// her task given to him; the others' still do, and hers again once he lets her be.
TEST_P(AvisosEnServicioComoLlegan, DeQuienBloqueoNoLeLlegaNada)
{
    // A block lies under the uid of the person who blocks, and Beto writes his own. It has to be
    // stored before anything of Ana's is sent.
    ASSERT_EQ(como("beto", {fijar("bloqueos/beto/personas/ana", Value::map({{"uid", "ana"}, {"nombre", "Ana"}}))}),
              kSi);
    // Someone else's block says nothing of his.
    ASSERT_EQ(como("carla", {fijar("bloqueos/carla/personas/dani", Value::map({{"uid", "dani"}, {"nombre", "Dani"}}))}),
              kSi);
    // Each call makes a story that expires an hour after it, so it is still current for the whole
    // test. Only the id tells h1 from h2.
    const auto historia = [](const std::string &id) {
        return fijar("empresas/e1/historias/" + id,
                     Value::map({{"autorUid", "ana"},
                                 {"texto", "Mi día"},
                                 {"vistas", Value::emptyMap()},
                                 {"expira", Value(db::Timestamp::fromMillis(ahoraMs() + 3'600'000))}}));
    };
    // Ana now reaches for Beto in four ways: as a colleague, in a shared chat, by name and with a
    // task. Each is a commit of its own, and each must be accepted: the block withholds the
    // notice, not the write.
    ASSERT_EQ(como("ana", {historia("h1")}), kSi);
    ASSERT_EQ(como("ana", mensaje("empresas/e1/chats/c1", "m1", "ana", "hola @beto")), kSi);
    ASSERT_EQ(como("ana", {fijar("empresas/e1/usuarios/beto/menciones/m1", Value::map({{"deUid", "ana"},
                                                                                       {"de", "Ana"},
                                                                                       {"texto", "hola @beto"},
                                                                                       {"chatId", "c1"},
                                                                                       {"msgId", "m1"},
                                                                                       {"chatTitulo", "Equipo"},
                                                                                       {"leido", false}}))}),
              kSi);
    // The task names Beto and Carla together, so one commit has to leave a notice for her and none
    // for him.
    ASSERT_EQ(
        como("ana", {fijar("empresas/e1/tareas/t1", Value::map({{"titulo", "Inventario"},
                                                                {"creadorUid", "ana"},
                                                                {"responsables", Value::array({"beto", "carla"})}}))}),
        kSi);
    // Empty outright, with no count taken earlier, because nothing has reached him since SetUp.
    EXPECT_TRUE(bandeja("beto").empty());
    // Three and not four: the mention was addressed to Beto only. It also shows that Ana's commits
    // do produce notices.
    EXPECT_EQ(bandeja("carla").size(), 3u) << "the story, the message, the task";
    // Dani's message reaches him, not Carla who blocked her.
    ASSERT_EQ(como("dani", mensaje("empresas/e1/chats/c1", "m2", "dani")), kSi);
    // Proves that Beto's inbox still works and that his block concerns Ana alone.
    ASSERT_EQ(bandeja("beto").size(), 1u);
    EXPECT_EQ(textoEn(&bandeja("beto")[0].fields(), "actorUid"), "dani");
    EXPECT_EQ(bandeja("carla").size(), 3u);
    // Unblocked: hers reach him again.
    ASSERT_EQ(como("beto", {db::Mutation::deleteDocument(P("bloqueos/beto/personas/ana"))}), kSi);
    // A new story, since lifting the block affects what comes afterwards.
    ASSERT_EQ(como("ana", {historia("h2")}), kSi);
    // Two and not six: Dani's message and h2. The four things withheld during the block are not
    // delivered late.
    ASSERT_EQ(bandeja("beto").size(), 2u);
    EXPECT_EQ(textoEn(&bandeja("beto")[1].fields(), "tipo"), "historias");
}

// A channel's message does not reach one given "Dar de baja"; and nobody writes another's blocks.
TEST_P(AvisosEnServicioComoLlegan, LoQueNoEsSuyoNoLeLlega)
{
    // A merge, so Carla keeps her name and only activo changes. She stays a document among the
    // company's people, which is where a channel finds its receivers.
    servidor({db::Mutation::merge(P("empresas/e1/usuarios/carla"), Value::map({{"activo", false}}))});
    ASSERT_EQ(como("ana", mensaje("empresas/e1/chats/general", "g1", "ana")), kSi);
    EXPECT_TRUE(bandeja("carla").empty());
    // The control for the line above: the message did go out, and Carla was left out of it.
    EXPECT_EQ(bandeja("beto").size(), 1u);
    // Dani cannot make Beto block Ana.
    EXPECT_EQ(como("dani", {fijar("bloqueos/beto/personas/ana", Value::map({{"uid", "ana"}}))}), kNo);
    // Sent after the refused block. Had it been stored, Beto would stay at one notice.
    ASSERT_EQ(como("ana", mensaje("empresas/e1/chats/c1", "m1", "ana")), kSi);
    EXPECT_EQ(bandeja("beto").size(), 2u) << "his blocks are his own to write";
}

// Runs each TEST_P above once for each store; without an instantiation their bodies would be
// compiled and not run.
DEPOSITOS_DE_PRUEBA(AvisosEnServicioComoLlegan);
