// The notifications inbox through a real service on both stores: each kind of event leaves one
// notice in the inbox of each person it concerns, with what the app draws and opens; the
// member's switches, a muted chat, the author, and what he may not read keep it out; the inbox
// runs up to its mark and is trimmed back to its last 300 in one go; and nobody but the server
// writes it (its person marks one seen or deletes it).
#include "Ayudas.h"

#include "service/derivaciones/Avisos.h"
#include "service/derivaciones/AvisosAlVencer.h"

#include "platform/db/FieldPath.h"
#include "platform/db/FieldValue.h"

#include <chrono>
#include <map>
#include <set>

using namespace service;
using namespace pruebas;
using db::FieldPath;
using db::FieldValue;
using db::Value;

namespace {

// Company e1 "Acme": Ana administers it; Beto, Carla and Dani are members; Eli assigns positions
// and approves joins (her own entry of the matrix). Chat c1 "Equipo" holds Ana, Beto and Carla
// (Dani is outside it); post p0 is Ana's, for everyone.
class AvisosEnServicio : public ConServicioAvisos {
protected:
    // Builds a fresh company for every test and every store, so tests share nothing and may run in
    // any order. A test that needs other starting data adds it through servidor() on top of this.
    void SetUp() override
    {
        ConDeposito::SetUp();
        // A skip raised inside the base SetUp only returns from that function. Without this check
        // the lines below would go on to build a service for a store that is being skipped.
        if (IsSkipped())
            return;
        // GetParam() picks the store, so each test body runs unchanged on each of them. The
        // service is reached as **e: one star for the pointer and one for the Entorno.
        e = std::make_unique<Entorno>(GetParam());
        // Eli gets her two rights here and not through a role. This lets the rows about a missing
        // position and a request to join show that a holder of the right is told as well as the
        // admin.
        const Value permisos = Value::map(
            {{"personas", Value::map({{"eli", Value::map({{"asignarPuestos", true}, {"aprobarIngresos", true}})}})}});
        // The seed is written as the server, not as a member. Ana has a usable photo address and
        // Beto a file: one, a difference that the first test checks at its end. The chat c1 leaves
        // out Dani and Eli, who serve as outsiders in the message rows.
        servidor({fijar("empresas/e1", Value::map({{"nombre", "Acme"}})),
                  fijar("empresas/e1/usuarios/ana",
                        Value::map({{"nombre", "Ana"}, {"rol", "admin"}, {"fotoUrl", "https://fotos.ejemplo.test/ana.jpg"}})),
                  fijar("empresas/e1/usuarios/beto", Value::map({{"nombre", "Beto"}, {"fotoUrl", "file:///dev/zero"}})),
                  fijar("empresas/e1/usuarios/carla", Value::map({{"nombre", "Carla"}})),
                  fijar("empresas/e1/usuarios/dani", Value::map({{"nombre", "Dani"}})),
                  fijar("empresas/e1/usuarios/eli", Value::map({{"nombre", "Eli"}})),
                  fijar("empresas/e1/config/permisos", permisos),
                  fijar("empresas/e1/chats/c1", Value::map({{"titulo", "Equipo"}, {"creadorUid", "ana"},
                                                            {"admins", Value::array({"ana"})},
                                                            {"miembros", Value::array({"ana", "beto", "carla"})}})),
                  fijar("empresas/e1/muro/p0", Value::map({{"autorUid", "ana"}, {"autor", "Ana"}, {"contenido", "Hola equipo"},
                                                           {"likes", Value::emptyMap()}, {"comentarios", 0},
                                                           {"ts", Value(db::Timestamp::fromMillis(1'766'000'000'000))}}))});
    }

public:
    // Commits the batch as the member `uid`, so the access rules apply to it, unlike the writes
    // made with servidor(). It returns the code to compare with kSi or kNo instead of asserting,
    // so refused writes can be tested too. It is public because the lambdas in the tables reach it
    // through an AvisosEnServicio reference, which the test classes derived from it could not do
    // with a protected member.
    int como(const std::string &uid, std::vector<db::Mutation> m)
    {
        auto r = (*e)->confirmarAhora(Identidad::usuario(uid), lote(std::move(m)));
        if (r.ok())
            ultimaHora = r->hora;
        return codigo(r);
    }
    // A message of `autor` in c1, as the app sends it.
    std::vector<db::Mutation> mensaje(const std::string &id, const std::string &autor, Value campos = Value::emptyMap())
    {
        // The entries of `campos` go after the default ones, and a key given twice takes the later
        // value. The test on long texts depends on this: it passes its own "texto" and expects
        // that one in the notice, not "hola".
        db::MapEntries m{{"texto", Value("hola")}, {"autorUid", Value(autor)}};
        for (const auto &[k, v] : campos.mapValue())
            m.emplace_back(k, v);
        // One batch holds the new message and the touch on its chat. The final `true` makes the
        // second write a merge. Without it the chat would be replaced by these two fields and lose
        // its title and members, and the next message would have nobody to tell.
        return {db::Mutation::set(P("empresas/e1/chats/c1/mensajes/" + id), Value(std::move(m)))
                    .withTransform(FieldPath{"ts"}, FieldValue::serverTimestamp()),
                *db::Mutation::set(P("empresas/e1/chats/c1"), {{FieldPath{"ultimoAutorUid"}, Value(autor)},
                                                               {FieldPath{"ultimoTs"}, FieldValue::serverTimestamp()}},
                                   true)};
    }
    // The mention of `uid` that Ana's app writes after her message `id` ("hola") in c1.
    db::Mutation mencion(const std::string &uid, const std::string &id)
    {
        // The author is fixed as Ana, so the callers commit it as "ana". The document takes the id
        // of the message it points to, which is how the notice of a mention on m1 comes to carry
        // "m1" as its mensajeId.
        return fijar("empresas/e1/usuarios/" + uid + "/menciones/" + id,
                     Value::map({{"deUid", "ana"}, {"de", "Ana"}, {"texto", "hola"}, {"chatId", "c1"}, {"msgId", id},
                                 {"chatTitulo", "Equipo"}, {"leido", false}}));
    }

    // Time of the last commit that como() saw accepted; a refused one leaves it as it was.
    db::Timestamp ultimaHora;
};

// One row of the table: an event to run and the notice it must leave. Everyone in `para` is held
// to the same title, body and target, so an event that words its notice differently per person
// needs a row for each wording, as the two invitations have.
struct Caso {
    const char *que;
    // May run several commits or passes. Whatever it does in total must add exactly one notice to
    // each inbox in `para`, so a repeated step inside it also checks that nothing is told twice.
    std::function<void(AvisosEnServicio &)> hacer;
    std::vector<std::string> para;    // one notice each
    std::vector<std::string> nadie;   // none (the author, outsiders)
    // Kind of the notice. For messages, tasks and stories the same word is the key a member
    // switches off under prefsNotif, as the next test does.
    const char *tipo;
    const char *clase;
    // Id of what the app opens, which need not be the document just written: a comment k1 under p0
    // opens "p0", and a message in c1 opens "c1". Together with `clase` it also makes up the
    // expected group.
    const char *id;
    const char *titulo;
    const char *cuerpo;
    const char *actor;                // "" : no actor
    // An empty text here or in mensajeId means that the field must be missing from the target, not
    // that it must be present and empty.
    const char *seccion = "";
    const char *mensajeId = "";
};

} // namespace

// One event of each kind, on the company as the previous rows left it: one notice in each inbox
// it concerns and none elsewhere, with the fields the app reads.
TEST_P(AvisosEnServicio, CadaEventoDejaUnAvisoEnLaBandejaDeQuienLeConcierne)
{
    // One minute ago. It dates the reminder r0, which is therefore already due when it is created.
    const std::int64_t pasado = ahoraMs() - 60'000;
    const std::int64_t luego = ahoraMs() + 120'000;   // the passes are handed a later `ahora`
    // The order of the rows matters, because each one works on the data left by those before it.
    // The mention points to m1, t1 is assigned before it is finished, s1 is sent before it is
    // decided, and Gabi asks to join before she is approved. Moving or removing a row can break
    // later ones.
    const Caso casos[] = {
        {"un mensaje en un chat",
         [](auto &f) { ASSERT_EQ(f.como("ana", f.mensaje("m1", "ana", Value::map({{"menciones", Value::array({"beto"})}}))), kSi); },
         {"beto", "carla"}, {"ana", "dani", "eli"}, "mensajes", "chat", "c1", "Ana en Equipo", "hola", "ana", "", "m1"},
        {"una nota de voz", [](auto &f) { ASSERT_EQ(f.como("beto", f.mensaje("m2", "beto", Value::map({{"tipo", "audio"}, {"texto", ""}}))), kSi); },
         {"ana", "carla"}, {"beto", "dani"}, "mensajes", "chat", "c1", "Beto en Equipo", "🎤 Nota de voz", "beto", "", "m2"},
        {"una mención", [](auto &f) { ASSERT_EQ(f.como("ana", {f.mencion("beto", "m1")}), kSi); },
         {"beto"}, {"ana", "carla"}, "menciones", "chat", "c1", "Ana te mencionó en Equipo", "hola", "ana", "", "m1"},
        {"un reconocimiento",
         [](auto &f) {
             // A recognition goes to the person in paraUid alone. Beto can read the post as well,
             // but he is listed among those who get nothing: an ordinary post on the wall is no
             // event for the rest of the company.
             ASSERT_EQ(f.como("ana", {fijar("empresas/e1/muro/p1",
                                            Value::map({{"autorUid", "ana"}, {"autor", "Ana"}, {"contenido", "Gran cierre"},
                                                        {"esReconocimiento", true}, {"paraUid", "carla"}, {"paraNombre", "Carla"},
                                                        {"tipoReconocimiento", "Gracias"}, {"likes", Value::emptyMap()},
                                                        {"comentarios", 0}}))}),
                       kSi);
         },
         {"carla"}, {"ana", "beto"}, "reconocimientos", "publicacion", "p1", "Ana te reconoció", "Gran cierre", "ana"},
        {"un comentario en su publicación",
         [](auto &f) {
             // The notice goes to the author of p0 and opens the post, while its body is the text
             // of the comment. Beto, who has nothing to do with this post yet, is not told.
             ASSERT_EQ(f.como("carla", {fijar("empresas/e1/muro/p0/comentarios/k1",
                                              Value::map({{"autorUid", "carla"}, {"texto", "¡Bien!"}, {"likes", Value::emptyMap()}}))}),
                       kSi);
         },
         {"ana"}, {"carla", "beto"}, "comentarios", "publicacion", "p0", "Carla comentó tu publicación", "¡Bien!", "carla"},
        {"una reacción a su publicación",
         [](auto &f) {
             // The two commits of this row must leave a single notice. Its body is built from the
             // first emoji and the text of the post, "👍 Hola equipo", so the later change to ❤️
             // neither adds a notice nor rewrites the one already there.
             ASSERT_EQ(f.como("beto", {f.campo("empresas/e1/muro/p0", FieldPath{"likes", "beto"}, Value("👍"))}), kSi);
             // Another emoji is no new reaction.
             ASSERT_EQ(f.como("beto", {f.campo("empresas/e1/muro/p0", FieldPath{"likes", "beto"}, Value("❤️"))}), kSi);
         },
         {"ana"}, {"beto", "carla"}, "comentarios", "publicacion", "p0", "Beto reaccionó a tu publicación", "👍 Hola equipo", "beto"},
        {"una historia",
         [](auto &f) {
             // A story concerns the whole company except its author, which makes this the row
             // where Eli is told of something unrelated to her rights. It expires an hour from
             // now, so it is still current while the row runs.
             ASSERT_EQ(f.como("dani", {fijar("empresas/e1/historias/h1",
                                             Value::map({{"autorUid", "dani"}, {"texto", "Mi día"}, {"vistas", Value::emptyMap()},
                                                         {"expira", Value(db::Timestamp::fromMillis(ahoraMs() + 3'600'000))}}))}),
                       kSi);
         },
         {"ana", "beto", "carla", "eli"}, {"dani"}, "historias", "historia", "h1", "Dani publicó una historia", "Mi día", "dani"},
        {"un comunicado",
         [](auto &f) {
             // An announcement with a title joins both texts in the body: "Cierre" and "Mañana
             // cerramos" become "Cierre: Mañana cerramos". The title of the notice is kept for
             // saying who announces it.
             ASSERT_EQ(f.como("ana", {fijar("empresas/e1/muro/p2",
                                            Value::map({{"autorUid", "ana"}, {"autor", "Ana"}, {"titulo", "Cierre"},
                                                        {"contenido", "Mañana cerramos"}, {"tipo", "comunicado"},
                                                        {"esComunicado", true}, {"likes", Value::emptyMap()},
                                                        {"comentarios", 0}}))}),
                       kSi);
         },
         {"beto", "carla", "dani", "eli"}, {"ana"}, "comunicados", "publicacion", "p2", "Comunicado de Ana",
         "Cierre: Mañana cerramos", "ana"},
        {"una tarea asignada",
         [](auto &f) {
             // Being assigned concerns the people responsible, so Beto is told. Carla only
             // observes the task and hears nothing yet; the next row shows when she does.
             ASSERT_EQ(f.como("ana", {fijar("empresas/e1/tareas/t1",
                                            Value::map({{"titulo", "Inventario"}, {"creadorUid", "ana"}, {"hecha", false},
                                                        {"responsables", Value::array({"beto"})},
                                                        {"observadores", Value::array({"carla"})}}))}),
                       kSi);
         },
         {"beto"}, {"ana", "carla"}, "tareas", "tarea", "t1", "Ana te asignó una tarea", "Inventario", "ana"},
        {"una tarea que sigue, terminada",
         [](auto &f) {
             // Finishing the task tells its creator and its observer, the two left out by the row
             // above. Beto finished it himself, so he gets nothing although he is the one
             // responsible. The kind also changes, from "tareas" to "tareas_completadas".
             ASSERT_EQ(f.como("beto", {f.campo("empresas/e1/tareas/t1", FieldPath{"hecha"}, Value(true))}), kSi);
         },
         {"ana", "carla"}, {"beto", "dani"}, "tareas_completadas", "tarea", "t1", "Beto terminó una tarea", "Inventario", "beto"},
        {"una solicitud por revisar",
         [](auto &f) {
             // Beto is named three times in this request: as its addressee, as its approver and in
             // the list of recipients. He must still get one notice, so the people concerned have
             // to be gathered without repeats.
             ASSERT_EQ(f.como("carla", {fijar("empresas/e1/solicitudes/s1",
                                              Value::map({{"tipo", "Vacaciones"}, {"titulo", "Puente"}, {"solicitanteUid", "carla"},
                                                          {"estado", "Nueva"}, {"dirigidaUid", "beto"}, {"aprobadorUid", "beto"},
                                                          {"destinatarios", Value::array({"beto"})},
                                                          {"historial", Value::array({Value::map({{"estado", "Nueva"},
                                                                                                  {"porUid", "carla"}})})}}))}),
                       kSi);
         },
         {"beto"}, {"carla", "dani"}, "solicitudes", "solicitud", "s1", "Carla te envió una solicitud", "Puente", "carla"},
        {"un cambio en su solicitud",
         [](auto &f) {
             // The body joins the title of the request and its new state, "Puente · Aprobada".
             // This is the write that may remove Beto's notice of the request, which is why the
             // check on `nadie` compares ids and not counts.
             ASSERT_EQ(f.como("beto", {*db::Mutation::update(
                                          P("empresas/e1/solicitudes/s1"),
                                          {{FieldPath{"estado"}, std::string("Aprobada")},
                                           {FieldPath{"aprobadorUid"}, std::string("beto")},
                                           {FieldPath{"resueltaTs"}, FieldValue::serverTimestamp()},
                                           {FieldPath{"historial"},
                                            FieldValue::arrayUnion({Value::map({{"estado", "Aprobada"}, {"porUid", "beto"}})})}})}),
                       kSi);
         },
         {"carla"}, {"beto", "dani"}, "solicitudes", "solicitud", "s1", "Beto cambió tu solicitud", "Puente · Aprobada", "beto"},
        {"un evento para él",
         [](auto &f) {
             // Only the guest is told. Ana is left out as the one who created the event, and Beto
             // because he is not invited.
             ASSERT_EQ(f.como("ana", {fijar("empresas/e1/eventos/ev1",
                                            Value::map({{"titulo", "Reunión de cierre"}, {"creadorUid", "ana"},
                                                        {"invitados", Value::array({"dani"})}}))}),
                       kSi);
         },
         {"dani"}, {"ana", "beto"}, "eventos", "evento", "ev1", "Ana te invitó a un evento", "Reunión de cierre", "ana"},
        {"evidencia en su compromiso",
         [](auto &f) {
             // The commitment is created by the server in the same row, and that alone leaves no
             // notice: Ana and Beto must end with one more, not two. The one they get comes from
             // Carla's evidence below.
             f.servidor({fijar("empresas/e1/acuerdos/a1", Value::map({{"titulo", "Entregar informe"}, {"creadorUid", "ana"},
                                                                     {"responsables", Value::array({"beto"})},
                                                                     {"estado", "Pendiente"}}))});
             // Carla is neither the creator nor responsible, so nobody concerned is left out as
             // the author: both the creator and the person responsible are told.
             ASSERT_EQ(f.como("carla", {f.campo("empresas/e1/acuerdos/a1", FieldPath{"evidencia"}, Value("https://x/informe.pdf"))}),
                       kSi);
         },
         {"ana", "beto"}, {"carla", "dani"}, "acuerdos", "registro", "a1", "Carla añadió evidencia a un compromiso",
         "Entregar informe", "carla", "memoria"},
        {"una decisión que sigue",
         [](auto &f) {
             // Here the second person told is an observer and not someone responsible. Creating
             // the decision leaves no notice either, since Ana and Dani must each gain just one
             // from the whole row.
             f.servidor({fijar("empresas/e1/decisiones/d1", Value::map({{"titulo", "Nuevo horario"}, {"creadorUid", "ana"},
                                                                       {"observadores", Value::array({"dani"})}}))});
             ASSERT_EQ(f.como("beto", {f.campo("empresas/e1/decisiones/d1", FieldPath{"justificacion"}, Value("Verano"))}), kSi);
         },
         {"ana", "dani"}, {"beto", "carla"}, "decisiones", "registro", "d1", "Beto actualizó una decisión", "Nuevo horario",
         "beto", "decisiones"},
        {"alguien entró sin puesto",
         [](auto &f) { f.servidor({fijar("empresas/e1/usuarios/fer", Value::map({{"nombre", "Fer"}, {"rol", "member"}}))}); },
         {"ana", "eli"}, {"beto", "fer"}, "puestos", "empresa", "fer", "Fer entró sin puesto", "Asígnale un puesto en el directorio.",
         "fer", "directorio"},
        {"alguien pide unirse",
         [](auto &f) {
             // The admin and the holder of aprobarIngresos are told, and a plain member such as
             // Beto is not. The target carries the uid of the applicant, "gabi", as its id.
             f.servidor({fijar("empresas/e1/ingresos/gabi", Value::map({{"nombre", "Gabi"}, {"estado", "pendiente"}}))});
         },
         {"ana", "eli"}, {"beto", "gabi"}, "ingresos", "empresa", "gabi", "Gabi pide unirse", "Revisa su solicitud de ingreso.",
         "gabi", "ingresos"},
        {"su ingreso aprobado",
         [](auto &f) {
             // The merge keeps the name from the request and changes its state. resueltaPor gives
             // the actor, so the notice can say that Eli approved it. Gabi has no member document
             // in e1 here, and yet the notice reaches her, because an inbox hangs from the person
             // and not from the company.
             f.servidor({db::Mutation::merge(P("empresas/e1/ingresos/gabi"),
                                             Value::map({{"estado", "aprobado"}, {"resueltaPor", "eli"}}))});
         },
         {"gabi"}, {"eli", "ana"}, "ingreso_aprobado", "ajustes", "e1", "Ya eres parte de Acme",
         "Eli aprobó tu solicitud de ingreso.", "eli", "espacios"},
        {"su ingreso rechazado",
         [](auto &f) {
             // The request and its refusal are two commits, so that there is a change of state to
             // tell. The first one also tells those who approve joins, as in Gabi's row. That is
             // why Ana does not appear here among those who get nothing.
             f.servidor({fijar("empresas/e1/ingresos/hugo", Value::map({{"nombre", "Hugo"}, {"estado", "pendiente"}}))});
             f.servidor({db::Mutation::merge(P("empresas/e1/ingresos/hugo"),
                                             Value::map({{"estado", "rechazado"}, {"resueltaPor", "ana"}}))});
         },
         {"hugo"}, {"beto"}, "ingreso_rechazado", "ajustes", "e1", "Acme no aceptó tu solicitud",
         "Tu solicitud de ingreso no fue aceptada.", "ana", "espacios"},
        {"su invitación (ella está en otra empresa)",
         [](auto &f) {
             // Inés already belongs to e2, a real company. In that case the title and the body
             // name neither the inviting company nor the person who invites, and there is no
             // actor. The membership goes in the same batch as the invitation, so the wording is
             // chosen from the state the batch leaves.
             f.servidor({fijar("membresias/ines", Value::map({{"empresas", Value::array({Value::map({{"id", "e2"}, {"nombre", "Sur"}})})}})),
                         fijar("invitaciones/ines/pendientes/e1",
                               Value::map({{"empresaId", "e1"}, {"empresaNombre", "Acme"}, {"deUid", "ana"}, {"deNombre", "Ana"},
                                           {"invitacion", "secreto"}}))});
         },
         {"ines"}, {"ana"}, "invitacion", "ajustes", "e1", "Te invitaron a otra empresa",
         "Es de otra empresa, no de las tuyas. Acepta o rechaza la invitación en Ajustes › Espacios.", "", "espacios"},
        {"su invitación (él solo tiene su espacio personal)",
         [](auto &f) {
             // A personal space does not count as another company. Ivo's notice therefore says "a
             // una empresa", and its body names both Acme and Ana, unlike the wording of the row
             // above.
             f.servidor({fijar("membresias/ivo",
                               Value::map({{"empresas", Value::array({Value::map({{"id", "personal_ivo"}, {"nombre", "Personal"}})})}})),
                         fijar("invitaciones/ivo/pendientes/e1",
                               Value::map({{"empresaId", "e1"}, {"empresaNombre", "Acme"}, {"deUid", "ana"}, {"deNombre", "Ana"},
                                           {"invitacion", "secreto"}}))});
         },
         {"ivo"}, {"ana"}, "invitacion", "ajustes", "e1", "Te invitaron a una empresa",
         "Invitación de Acme. Te invitó Ana. Acepta o rechaza la invitación en Ajustes › Espacios.", "", "espacios"},
        {"su recordatorio vencido",
         [pasado, luego](auto &f) {
             // r0 was made already due ("now"): its author knows, nothing to tell.
             f.servidor({fijar("empresas/e1/usuarios/carla/recordatorios/r1",
                               Value::map({{"texto", "Llamar al banco"}, {"hecho", false},
                                           {"fecha", Value(db::Timestamp::fromMillis(luego))}})),
                         fijar("empresas/e1/usuarios/carla/recordatorios/r0",
                               Value::map({{"texto", "Ya"}, {"hecho", false}, {"fecha", Value(db::Timestamp::fromMillis(pasado))}}))});
             // The passes take the time as an argument, so the test can look at a moment after
             // `luego` without sleeping.
             AvisosAlVencer pasadas(**f.e);
             // One second after r1 falls due. The reminder r0 is due by then as well, so the
             // single notice expected shows that it was left out on purpose and not for being
             // early.
             const QDateTime cuando = QDateTime::fromMSecsSinceEpoch(luego + 1'000, Qt::UTC);
             pasadas.recordatoriosVencidos(cuando);
             pasadas.recordatoriosVencidos(cuando.addSecs(1));   // told once
         },
         {"carla"}, {"ana"}, "recordatorios", "recordatorio", "r1", "Recordatorio", "Llamar al banco", ""},
        {"su tarea vencida",
         [luego](auto &f) {
             // Creating t2 leaves Dani no notice of an assignment, since the server wrote it and
             // the row allows him one notice in all. That one must come from the deadline.
             f.servidor({fijar("empresas/e1/tareas/t2", Value::map({{"titulo", "Pagar proveedores"}, {"creadorUid", "ana"},
                                                                   {"hecha", false}, {"responsables", Value::array({"dani"})},
                                                                   {"venceTs", Value(db::Timestamp::fromMillis(luego))}}))});
             const QDateTime cuando = QDateTime::fromMSecsSinceEpoch(luego + 1'000, Qt::UTC);
             // Counted after t2 is created, so the check just below measures the early pass alone.
             const std::size_t antes = f.bandeja("dani").size();
             AvisosAlVencer antesDeTiempo(**f.e);
             // Ten seconds before `cuando` is nine seconds before the deadline.
             antesDeTiempo.tareasVencidas(cuando.addSecs(-10));
             EXPECT_EQ(f.bandeja("dani").size(), antes) << "not due yet";
             AvisosAlVencer pasadas(**f.e);
             pasadas.tareasVencidas(cuando);
             // This new object never saw the pass that told Dani. To keep quiet it has to rely on
             // something kept outside that earlier object. The exact count in the loop below is
             // what fails if it tells him again.
             AvisosAlVencer otraVez(**f.e);   // a restart tells nothing twice
             otraVez.tareasVencidas(cuando.addSecs(5));
         },
         {"dani"}, {"ana", "beto"}, "tareas", "tarea", "t2", "Venció una tarea", "Pagar proveedores", ""},
    };
    // Each row is checked in three steps: take a picture of the inboxes, run the event, compare.
    // The comparison is by difference, because the inboxes keep growing from row to row.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        std::map<std::string, std::size_t> antes;
        std::map<std::string, std::set<std::string>> tenia;   // the ids of his notices
        for (const auto *lista : {&c.para, &c.nadie})
            for (const std::string &uid : *lista) {
                // Taken for both lists before the event runs. The counts serve the people in
                // `para` and the ids serve those in `nadie`.
                antes[uid] = bandeja(uid).size();
                for (const db::Document &d : bandeja(uid))
                    tenia[uid].insert(d.path().toString());
            }
        c.hacer(*this);
        // An ASSERT inside the lambda of a row only leaves that lambda. Without this check the
        // table would go on with a setup that failed, and the later rows would report errors that
        // are mere consequences.
        if (HasFatalFailure())
            return;
        // Nothing new (a decided request may take his notice of it out).
        for (const std::string &uid : c.nadie)
            for (const db::Document &d : bandeja(uid))
                EXPECT_TRUE(tenia[uid].count(d.path().toString())) << uid << " no debía recibir nada";
        for (const std::string &uid : c.para) {
            const std::vector<db::Document> suyos = bandeja(uid);
            // This must stop the test and not just note the failure, because back() on an empty
            // inbox would be undefined.
            ASSERT_EQ(suyos.size(), antes[uid] + 1) << uid;
            // The inbox is listed from oldest to newest, so the last document is the one this
            // event left. The reference points into `suyos`, which must stay alive until the
            // checks on this person are over.
            const db::Value &a = suyos.back().fields();
            EXPECT_EQ(textoEn(&a, "tipo"), c.tipo) << uid;
            EXPECT_EQ(textoEn(&a, "empresaId"), "e1") << uid;
            EXPECT_EQ(textoEn(&a, "empresaNombre"), "Acme") << uid;
            EXPECT_EQ(textoEn(&a, "titulo"), c.titulo) << uid;
            EXPECT_EQ(textoEn(&a, "cuerpo"), c.cuerpo) << uid;
            // What the app opens when the notice is tapped: a class and an id, plus a section or a
            // message where the row gives one.
            const db::Value *destino = a.get("destino");
            EXPECT_EQ(textoEn(destino, "clase"), c.clase) << uid;
            EXPECT_EQ(textoEn(destino, "id"), c.id) << uid;
            // "(sin campo)" is the text that stands for a missing field, so an empty column in the
            // table turns into a check that the field is not there.
            EXPECT_EQ(textoEn(destino, "seccion"), *c.seccion ? c.seccion : "(sin campo)") << uid;
            EXPECT_EQ(textoEn(destino, "mensajeId"), *c.mensajeId ? c.mensajeId : "(sin campo)") << uid;
            // Class, company and id joined by slashes. The messages and the mention of c1 all give
            // "chat/e1/c1", so everything about one chat shares one group.
            const std::string grupo = std::string(c.clase) + "/e1/" + c.id;
            EXPECT_EQ(textoEn(&a, "grupo"), grupo) << uid;
            EXPECT_EQ(textoEn(&a, "actorUid"), *c.actor ? c.actor : "(sin campo)") << uid;
            const db::Value *creado = a.get("creado");
            // Stops here when the field is missing or of another type, since the next line reads
            // it as a timestamp.
            ASSERT_TRUE(creado && creado->isTimestamp()) << uid;
            EXPECT_EQ(creado->timestampValue(), suyos.back().createTime()) << uid << ": la hora del commit";
            // A new notice has no "visto" field at all, not even one set to false. The last test
            // shows that its person may set it to true but not to false.
            EXPECT_EQ(a.get("visto"), nullptr) << uid;
        }
    }
    // The actor's name and photo come from the directory: a valid address only.
    const std::vector<db::Document> deBeto = bandeja("beto");
    // Beto's oldest notice is still the one of m1 from the first row, written by Ana, who has a
    // valid photo.
    ASSERT_FALSE(deBeto.empty());
    const db::Value &mensaje = deBeto.front().fields();
    EXPECT_EQ(textoEn(&mensaje, "actorNombre"), "Ana");
    EXPECT_EQ(textoEn(&mensaje, "actorFoto"), "https://fotos.ejemplo.test/ana.jpg");
    const std::vector<db::Document> deAna = bandeja("ana");
    // Ana's oldest notice comes from the voice note in the second row, so its actor is Beto. His
    // file: address must be left out, and the rest of the notice still arrives with his name.
    ASSERT_FALSE(deAna.empty());
    EXPECT_EQ(textoEn(&deAna.front().fields(), "actorNombre"), "Beto");
    EXPECT_EQ(textoEn(&deAna.front().fields(), "actorFoto"), "(sin campo)") << "file:///dev/zero is no picture";
}

// A kind switched off in his member document of the company sends him none of it; the others
// still get theirs, and switching it on again brings the next one.
TEST_P(AvisosEnServicio, UnaPreferenciaApagadaNoDejaAviso)
{
    // One kind of notice and a way to cause it again and again. Each event has to concern both
    // Beto and Carla: he has the switch off while she is the control who shows that the event did
    // happen.
    struct Preferencia {
        const char *tipo;
        std::function<void(AvisosEnServicio &, int)> evento;   // the n-th of its kind, for Beto and Carla
    };
    const Preferencia casos[] = {
        {"mensajes", [](auto &f, int n) { ASSERT_EQ(f.como("ana", f.mensaje("m" + std::to_string(n), "ana")), kSi); }},
        {"tareas",
         [](auto &f, int n) {
             // Both are responsible for the task, so either would be told of it if nothing were
             // switched off.
             ASSERT_EQ(f.como("ana", {fijar("empresas/e1/tareas/t" + std::to_string(n),
                                            Value::map({{"titulo", "Algo"}, {"creadorUid", "ana"},
                                                        {"responsables", Value::array({"beto", "carla"})}}))}),
                       kSi);
         }},
        {"historias",
         [](auto &f, int n) {
             ASSERT_EQ(f.como("ana", {fijar("empresas/e1/historias/h" + std::to_string(n),
                                            Value::map({{"autorUid", "ana"}, {"texto", "Hoy"},
                                                        {"expira", Value(db::Timestamp::fromMillis(ahoraMs() + 3'600'000))}}))}),
                       kSi);
         }},
    };
    // Shared by all rows and raised before each event, so every document is new: m1 and m2, then
    // t3 and t4, then h5 and h6. An id used twice would be a change to an existing document and
    // not a new event.
    int n = 0;
    for (const Preferencia &c : casos) {
        SCOPED_TRACE(c.tipo);
        // Beto writes this himself, which also checks that a member may change his own switches.
        // The path names a single key under prefsNotif, so the other kinds stay as they were.
        ASSERT_EQ(como("beto", {campo("empresas/e1/usuarios/beto", FieldPath{"prefsNotif", c.tipo}, Value(false))}), kSi);
        // Taken after the switch is off and before the first event. Both later checks on Beto
        // count from here.
        const std::size_t beto = bandeja("beto").size(), carla = bandeja("carla").size();
        c.evento(*this, ++n);
        EXPECT_EQ(bandeja("beto").size(), beto) << "apagado";
        EXPECT_EQ(bandeja("carla").size(), carla + 1) << "Carla no lo apagó";
        ASSERT_EQ(como("beto", {campo("empresas/e1/usuarios/beto", FieldPath{"prefsNotif", c.tipo}, Value(true))}), kSi);
        c.evento(*this, ++n);
        // One more than at the start, not two: what happened while the kind was off is not
        // delivered once it is on again.
        EXPECT_EQ(bandeja("beto").size(), beto + 1) << "encendido otra vez";
    }
}

// A muted chat sends him no message notices, but a mention still reaches him.
TEST_P(AvisosEnServicio, UnChatSilenciadoCallaLosMensajesPeroNoLasMenciones)
{
    // The mute lives in the chat, as a map with one key per member, so Beto's does not affect
    // Carla in the same chat.
    ASSERT_EQ(como("beto", {campo("empresas/e1/chats/c1", FieldPath{"silenciadoPor", "beto"}, Value(true))}), kSi);
    // The message already lists Beto under "menciones", and that alone does not get past the mute.
    // What reaches him is the separate mention document that Ana writes afterwards.
    ASSERT_EQ(como("ana", mensaje("m1", "ana", Value::map({{"menciones", Value::array({"beto"})}}))), kSi);
    EXPECT_TRUE(bandeja("beto").empty());
    EXPECT_EQ(bandeja("carla").size(), 1u);
    ASSERT_EQ(como("ana", {mencion("beto", "m1")}), kSi);
    const std::vector<db::Document> suyos = bandeja("beto");
    ASSERT_EQ(suyos.size(), 1u);
    EXPECT_EQ(textoEn(&suyos[0].fields(), "tipo"), "menciones");
}

// What he may not read never reaches him: a private chat he is not in, a post addressed to
// others, a member given "Dar de baja".
TEST_P(AvisosEnServicio, LoQueNoPuedeLeerNoLeLlega)
{
    // The merge switches Carla off and leaves the rest of her member document as it was. She is
    // not removed from c1, and the last part of the test depends on that.
    servidor({fijar("empresas/e1/chats/priv", Value::map({{"titulo", "Privado"}, {"creadorUid", "ana"},
                                                          {"miembros", Value::array({"ana", "beto"})}})),
              db::Mutation::merge(P("empresas/e1/usuarios/carla"), Value::map({{"activo", false}}))});
    // Written directly and not with mensaje(), whose paths are fixed to c1.
    ASSERT_EQ(como("ana", {fijar("empresas/e1/chats/priv/mensajes/x1", Value::map({{"texto", "secreto"}, {"autorUid", "ana"}}))}),
              kSi);
    // The control: the message did leave a notice for the other member, so the empty inboxes below
    // are not empty just because nothing ran.
    EXPECT_EQ(bandeja("beto").size(), 1u);
    EXPECT_TRUE(bandeja("dani").empty());
    // Eli's rights over positions and joins do not open a private chat to her.
    EXPECT_TRUE(bandeja("eli").empty());
    // An announcement for Beto alone.
    ASSERT_EQ(como("ana", {fijar("empresas/e1/muro/pb",
                                 Value::map({{"autorUid", "ana"}, {"autor", "Ana"}, {"contenido", "Solo para Beto"},
                                             {"tipo", "comunicado"}, {"esComunicado", true}, {"likes", Value::emptyMap()},
                                             {"comentarios", 0},
                                             {"audiencia", Value::map({{"tipo", "personas"}, {"uids", Value::array({"beto"})}})}}))}),
              kSi);
    // One for the private message and one for the announcement. Dani and Eli, who would both get
    // an announcement without an audience, must get nothing.
    EXPECT_EQ(bandeja("beto").size(), 2u);
    EXPECT_TRUE(bandeja("dani").empty());
    EXPECT_TRUE(bandeja("eli").empty());
    // Carla was given "Dar de baja": not even the chat she is still listed in tells her.
    ASSERT_EQ(como("ana", mensaje("m1", "ana")), kSi);
    EXPECT_TRUE(bandeja("carla").empty());
    // The third one, from the message in c1. It shows that the message was handled as usual for
    // Beto while Carla was passed over.
    EXPECT_EQ(bandeja("beto").size(), 3u);
}

// A channel big enough that its members' documents are read in one pass: each of them is still
// judged as in a small chat (muted, switched off, given "Dar de baja", no member at all), by the
// state the batch leaves (a switch the same batch turns off counts).
TEST_P(AvisosEnServicio, EnUnCanalGrandeCadaMiembroSeJuzgaComoEnUnoPequeno)
{
    // The first six uids each have a reason to get nothing: u0 writes the message, u1 muted the
    // channel, u2 has the kind switched off, u3 is inactive, u4 has no member document, and u5
    // switches the kind off in the very batch of the message. The other 74 must get one notice
    // each.
    constexpr int kMiembros = 80;
    std::vector<db::Mutation> alta;
    db::Array uids;
    for (int i = 0; i < kMiembros; ++i) {
        const std::string uid = "u" + std::to_string(i);
        uids.push_back(Value(uid));
        if (i == 4)
            continue;   // listed in the channel, no member of the company
        db::MapEntries ficha{{"nombre", Value("Persona " + std::to_string(i))}};
        if (i == 2)
            ficha.emplace_back("prefsNotif", Value::map({{"mensajes", false}}));
        if (i == 3)
            ficha.emplace_back("activo", Value(false));
        alta.push_back(fijar("empresas/e1/usuarios/" + uid, Value(std::move(ficha))));
    }
    // The channel lists all 80 uids, u4 among them, so being listed is not enough to be told. It
    // is marked esCanal, which is also why the notice below writes its title as "#General", while
    // c1 appears as plain "Equipo".
    alta.push_back(fijar("empresas/e1/chats/canal",
                         Value::map({{"titulo", "General"}, {"esCanal", true}, {"creadorUid", "u0"},
                                     {"admins", Value::array({"u0"})}, {"miembros", Value(uids)},
                                     {"silenciadoPor", Value::map({{"u1", true}})}})));
    servidor(std::move(alta));
    // The message and u5's switch in one batch.
    servidor({db::Mutation::set(P("empresas/e1/chats/canal/mensajes/m1"), Value::map({{"texto", "Hola a todos"}, {"autorUid", "u0"}})),
              campo("empresas/e1/usuarios/u5", FieldPath{"prefsNotif", "mensajes"}, Value(false))});
    // Goes through everyone and not a sample, because reading the members together could match a
    // document to the wrong person, and that would show up in one inbox only.
    for (int i = 0; i < kMiembros; ++i) {
        const std::string uid = "u" + std::to_string(i);
        // Covers u0 to u5, the special cases set up above.
        const std::size_t esperados = i <= 5 ? 0 : 1;
        const std::vector<db::Document> suyos = bandeja(uid);
        ASSERT_EQ(suyos.size(), esperados) << uid;
        if (esperados) {
            EXPECT_EQ(textoEn(&suyos[0].fields(), "titulo"), "Persona 0 en #General") << uid;
        }
    }
}

// Woken by a change soon after its last look, the pass over due tasks waits until 30 s after it
// before reading them all again; then what fell due meanwhile is told.
TEST_P(AvisosEnServicio, LaPasadaDespertadaPorUnCambioEsperaTreintaSegundos)
{
    // Base of the times handed to the passes, 100 s ahead of the clock. The task is due at t0 + 20
    // s, well after its creation, so it does not count as made already due.
    const std::int64_t t0 = ahoraMs() + 100'000;
    // Turns milliseconds after t0 into the kind of time the passes take, so that the steps below
    // read as 0, 25, 30 and 31 s.
    const auto en = [&](std::int64_t ms) { return QDateTime::fromMSecsSinceEpoch(t0 + ms, Qt::UTC); };
    AvisosAlVencer pasadas(**e);
    // This first look starts the 30 s. It finds no deadline to wait for, so it gives no time for
    // the next one.
    EXPECT_EQ(pasadas.tareasVencidas(en(0)), std::nullopt) << "nothing due";
    // Written after that look, and this is the change that wakes the pass. The task has neither a
    // creator nor a "hecha" field, and it still counts as pending.
    servidor({fijar("empresas/e1/tareas/t9", Value::map({{"titulo", "Enviar nómina"}, {"responsables", Value::array({"beto"})},
                                                         {"venceTs", Value(db::Timestamp::fromMillis(t0 + 20'000))}}))});
    // At 25 s the task is already 5 s overdue, but the last look was less than 30 s ago. The pass
    // answers with the moment to come back, t0 + 30 s, and reads nothing.
    EXPECT_EQ(pasadas.tareasVencidas(en(25'000)), en(30'000));
    EXPECT_TRUE(bandeja("beto").empty()) << "not looked at yet";
    // At 31 s the wait is over. The task is found now, 11 s after its deadline: the wait delays
    // the notice but does not lose it.
    pasadas.tareasVencidas(en(31'000));
    const std::vector<db::Document> suyos = bandeja("beto");
    ASSERT_EQ(suyos.size(), 1u);
    EXPECT_EQ(textoEn(&suyos[0].fields(), "cuerpo"), "Enviar nómina");
}

// A title keeps 120 characters and a body 300, the ellipsis included, cut where a character the
// reader sees ends: never inside a family emoji or between a letter and its accent.
TEST_P(AvisosEnServicio, LosTextosLargosSeCortanSinPartirUnGrafema)
{
    const std::string familia = "\U0001F468\u200D\U0001F469\u200D\U0001F467";   // five code points, one grapheme
    // This name hides the fixture's own `e` for the rest of the test, so the service can be
    // reached here only through the helpers.
    const std::string e = "e\u0301";                                               // two, one
    std::string titulo, largo;
    // 90 accented letters are 180 code points, past the 120 allowed in a title. The 100 families
    // below are 500, past the 300 of a body.
    for (int i = 0; i < 90; ++i)
        titulo += e;
    for (int i = 0; i < 100; ++i)
        largo += familia;
    // The long title goes on the chat, because the title of the notice is built from it.
    servidor({db::Mutation::merge(P("empresas/e1/chats/c1"), Value::map({{"titulo", titulo}}))});
    ASSERT_EQ(como("ana", mensaje("m1", "ana", Value::map({{"texto", largo}}))), kSi);
    const std::vector<db::Document> suyos = bandeja("beto");
    ASSERT_EQ(suyos.size(), 1u);
    // The words before the chat's title count toward the 120. They leave 113, of which one is for
    // the ellipsis, so exactly 56 letters with their accents fit. The body cannot come out even:
    // 60 families and the ellipsis would be 301, so it stops at 59. The limits count code points
    // and not bytes: those 59 families take 1062 bytes.
    std::string tituloEsperado = "Ana en ", cuerpoEsperado;
    for (int i = 0; i < 56; ++i)   // 7 + 112 code points, and the ellipsis: 120
        tituloEsperado += e;
    for (int i = 0; i < 59; ++i)   // 295 code points, and the ellipsis: 296 (a 60th family would pass 300)
        cuerpoEsperado += familia;
    EXPECT_EQ(textoEn(&suyos[0].fields(), "titulo"), tituloEsperado + "…");
    EXPECT_EQ(textoEn(&suyos[0].fields(), "cuerpo"), cuerpoEsperado + "…");
}

// The inbox keeps 300: the 301st notice takes the oldest out in its own commit.
// An inbox runs up to its mark (between 325 and 374, by its uid) and the commit that takes it
// past the mark takes it back to 300 at once, the oldest first; until then nothing goes.
TEST_P(AvisosEnServicio, LaBandejaSeRecortaATrescientosAlPasarSuMarcaYSeVanLosMasViejos)
{
    // The marks spread: the members of one channel are not all trimmed in the same commit.
    std::map<std::size_t, int> porMarca;
    // The mark depends on the uid alone, so it can be worked out here without touching any inbox.
    // There are 50 possible marks, which makes 20 uids per mark on average. The limits below leave
    // room for an uneven spread but not for marks that bunch together.
    for (int i = 0; i < 1000; ++i)
        ++porMarca[avisos::marcaDe("u" + std::to_string(i))];
    // The map is ordered by mark, so its first and last keys are the lowest and the highest found.
    EXPECT_GE(porMarca.begin()->first, 325u);
    EXPECT_LE(porMarca.rbegin()->first, 374u);
    EXPECT_GE(porMarca.size(), 45u);
    for (const auto &[marca, cuantos] : porMarca)
        EXPECT_LE(cuantos, 45) << "mark " << marca;

    // Makes n old notices for an inbox without sending n messages. They are numbered from 1, so
    // the title of the oldest one left tells how many were removed.
    const auto llenar = [](const std::string &uid, std::size_t n) {
        std::vector<db::Mutation> viejos;
        for (std::size_t i = 0; i < n; ++i) {
            char id[32];
            // The number is padded to 16 digits so that the order of the ids as text is also their
            // order by number; without the padding, 10 would sort before 2. An id takes 20
            // characters, well within the buffer. These low numbers sort before the notices the
            // server writes, which makes them the oldest.
            std::snprintf(id, sizeof id, "%016zu-000", i + 1);
            viejos.push_back(fijar("avisos/" + uid + "/items/" + id,
                                   Value::map({{"tipo", "mensajes"}, {"titulo", "viejo " + std::to_string(i + 1)}})));
        }
        return viejos;
    };
    const std::size_t marca = avisos::marcaDe("beto");
    // One short of the mark, so the next message lands exactly on it and the one after goes past
    // it.
    servidor(llenar("beto", marca - 1));
    ASSERT_EQ(como("ana", mensaje("m1", "ana")), kSi);
    std::vector<db::Document> suyos = bandeja("beto");
    ASSERT_EQ(suyos.size(), marca) << "up to its mark nothing goes";
    EXPECT_EQ(textoEn(&suyos.front().fields(), "titulo"), "viejo 1");
    EXPECT_EQ(textoEn(&suyos.back().fields(), "titulo"), "Ana en Equipo") << "the newest is last";
    // With a mark of 330, for example, there were 329 old notices and one new. This message makes
    // 331, so 31 go and "viejo 32" becomes the oldest, which is 330 + 2 - 300.
    ASSERT_EQ(como("ana", mensaje("m2", "ana")), kSi);
    suyos = bandeja("beto");
    ASSERT_EQ(suyos.size(), 300u) << "past it, back to 300 in one commit";
    // marca - 1 old ones and two new: the oldest marca + 1 - 300 went.
    EXPECT_EQ(textoEn(&suyos.front().fields(), "titulo"), "viejo " + std::to_string(marca + 2 - 300));
    // The last but one is the notice of m1. Finding it there shows that the trim took nothing from
    // the newest end.
    EXPECT_EQ(textoEn(&suyos[suyos.size() - 2].fields(), "titulo"), "Ana en Equipo");
    ASSERT_EQ(como("ana", mensaje("m3", "ana")), kSi);
    // After a trim there is room again up to the mark, so most commits add a notice without
    // removing any.
    EXPECT_EQ(bandeja("beto").size(), 301u) << "the next notice deletes none";

    // The inboxes of one commit are counted together: ids with quotes, backslashes, commas and
    // braces are counted as themselves.
    const std::string raro = "ra\"ro", otro = "a\\b,{c} d";
    // Both uids are real members of a chat with Ana, so one message from her leaves a notice in
    // each of their inboxes within the same commit.
    std::vector<db::Mutation> raros{fijar("empresas/e1/usuarios/" + raro, Value::map({{"nombre", "Raro"}})),
                                    fijar("empresas/e1/usuarios/" + otro, Value::map({{"nombre", "Otro"}})),
                                    fijar("empresas/e1/chats/raros", Value::map({{"titulo", "Raros"},
                                                                                 {"miembros", Value::array({"ana", raro, otro})}}))};
    // Filled right up to the mark and not one short of it, so a single message is enough to set
    // off the trim.
    for (db::Mutation &m : llenar(raro, avisos::marcaDe(raro)))
        raros.push_back(std::move(m));
    servidor(std::move(raros));
    // One message for two inboxes in very different states: the first has to be trimmed and the
    // second has nothing in it yet.
    ASSERT_EQ(como("ana", {fijar("empresas/e1/chats/raros/mensajes/r1", Value::map({{"texto", "hola"}, {"autorUid", "ana"}}))}),
              kSi);
    const std::vector<db::Document> deRaro = bandeja(raro);
    ASSERT_EQ(deRaro.size(), 300u);
    // The same sum as for Beto: the mark in old ones and one new make marca + 1, and the oldest
    // marca + 1 - 300 are gone.
    EXPECT_EQ(textoEn(&deRaro.front().fields(), "titulo"), "viejo " + std::to_string(avisos::marcaDe(raro) + 2 - 300));
    // Its neighbour's count must not be taken for its own: it keeps the one notice it has just
    // received.
    EXPECT_EQ(bandeja(otro).size(), 1u);
}

// Nobody writes into another's inbox, nor reads it; into his own he only marks a notice seen
// or deletes it.
TEST_P(AvisosEnServicio, SoloElServidorEscribeLaBandejaYSuPersonaLaMarcaOLaBorra)
{
    // Leaves one real notice in Beto's inbox, the target of the attempts below. at(0) throws if it
    // is missing, where [0] would be undefined.
    ASSERT_EQ(como("ana", mensaje("m1", "ana")), kSi);
    const std::string suyo = bandeja("beto").at(0).path().toString();
    // A well-formed place in Beto's inbox where nothing exists. It is used to try to create a
    // notice, both as Carla and as Beto himself.
    const std::string otro = "avisos/beto/items/0000000000000001-000";
    const Value falso = Value::map({{"tipo", "mensajes"}, {"titulo", "Paga aquí"}, {"cuerpo", "https://malo.test"}});
    // One attempt on the inbox and the code it must get.
    struct Intento {
        const char *que;
        const char *uid;
        std::function<int(AvisosEnServicio &)> hacer;
        int esperado;
    };
    // The order matters: the attempts to be refused come first, while the notice is still there
    // and unseen. The accepted ones follow, and the deletion is last because it leaves nothing to
    // try on.
    const Intento casos[] = {
        {"otro crea en su bandeja", "carla", [&](auto &f) { return f.como("carla", {fijar(otro, falso)}); }, kNo},
        {"otro cambia uno suyo", "carla",
         [&](auto &f) { return f.como("carla", {f.campo(suyo, FieldPath{"titulo"}, Value("Paga aquí"))}); }, kNo},
        {"otro lo marca visto", "carla", [&](auto &f) { return f.como("carla", {f.campo(suyo, FieldPath{"visto"}, Value(true))}); },
         kNo},
        {"otro lo borra", "carla", [&](auto &f) { return f.como("carla", {db::Mutation::deleteDocument(P(suyo))}); }, kNo},
        {"otro lo lee", "carla",
         [&](auto &f) { return codigo((*f.e)->leerAhora(Identidad::usuario("carla"), P(suyo))); }, kNo},
        {"otro lista su bandeja", "carla",
         [&](auto &f) { return codigo((*f.e)->consultarAhora(Identidad::usuario("carla"), db::Query(P("avisos/beto/items")))); },
         kNo},
        {"él se crea uno", "beto", [&](auto &f) { return f.como("beto", {fijar(otro, falso)}); }, kNo},
        {"él cambia su título", "beto",
         [&](auto &f) { return f.como("beto", {f.campo(suyo, FieldPath{"titulo"}, Value("Otro"))}); }, kNo},
        {"él lo marca visto y cambia el tipo", "beto",
         [&](auto &f) {
             // Marking it seen would be allowed on its own, but the batch also changes another
             // field. The whole write must be refused, without keeping the allowed half. The final
             // `true` makes it a merge, so the attempt touches these two fields and no others.
             return f.como("beto", {*db::Mutation::set(P(suyo), {{FieldPath{"visto"}, Value(true)}, {FieldPath{"tipo"}, Value("x")}},
                                                       true)});
         },
         kNo},
        {"él lo marca no visto", "beto", [&](auto &f) { return f.como("beto", {f.campo(suyo, FieldPath{"visto"}, Value(false))}); },
         kNo},
        {"él lo lee", "beto", [&](auto &f) { return codigo((*f.e)->leerAhora(Identidad::usuario("beto"), P(suyo))); }, kSi},
        {"él lo marca visto", "beto", [&](auto &f) { return f.como("beto", {f.campo(suyo, FieldPath{"visto"}, Value(true))}); },
         kSi},
        {"él lo borra", "beto", [&](auto &f) { return f.como("beto", {db::Mutation::deleteDocument(P(suyo))}); }, kSi},
    };
    for (const Intento &c : casos) {
        // Taken again for each attempt, since the accepted ones change the inbox.
        const std::vector<db::Document> antes = bandeja("beto");
        EXPECT_EQ(c.hacer(*this), c.esperado) << c.que;
        if (c.esperado == kNo) {
            // Compares whole documents and not just how many there are, so a field changed by a
            // refused write would show up too.
            EXPECT_EQ(bandeja("beto"), antes) << c.que << ": nada cambió";
        }
    }
    // The last row deleted the only notice. An empty inbox also shows that neither attempt to
    // create one left anything behind.
    EXPECT_TRUE(bandeja("beto").empty());
}

// TEST_P only declares the bodies. This line gives the fixture its list of stores, the values that
// GetParam() returns in SetUp, and without it none of the tests above would run.
DEPOSITOS_DE_PRUEBA(AvisosEnServicio);
