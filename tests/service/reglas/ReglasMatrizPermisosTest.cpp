// Every right of the permission matrix that guards a write is the service's to check, not only
// the app's: for each one, a member whose own entry of config/permisos denies it attempts the
// write (or the call) it guards and is refused with code 7, and with it granted the same attempt
// passes, on both stores. The table walks the matrix's catalogue (TA_PERMISOS), so a right added
// there without a row here, or without a place among the rights that guard no write of this
// service, fails.
#include "Ayudas.h"
#include "FuncionesPrueba.h"
#include "permissions/TaPermiso.h"
#include "platform/db/Timestamp.h"
#include "service/reglas/ReglasEmpresa.h"

#include <chrono>
#include <functional>

using namespace service;
using namespace pruebas;
using db::Value;

namespace {

// Ana is the member whose entry each row sets.

struct Derecho {
    // The enumerator's name as text. This same spelling is the key in config/permisos, in the two
    // sets below and in kFilas, so renaming a right in the catalogue means changing it in those
    // places as well.
    std::string clave;
    // What the catalogue gives when nobody has said otherwise. Only the first test uses it, to
    // compare it with the service's own default; the others write an explicit entry for the right
    // they try.
    bool porDefecto;
};

// The matrix as the app's catalogue lists it.
const std::vector<Derecho> &catalogo()
{
    // TA_PERMISOS applies the macro it is given to each right, so the list follows the catalogue
    // with no copy to maintain. TA_DERECHO keeps the name, turned into text by #caso, and the
    // default, and drops the other two arguments; an entry for crearGrupos becomes {"crearGrupos",
    // its default}. It is built on the first call and then shared by reference.
    static const std::vector<Derecho> lista = {
#define TA_DERECHO(caso, accion, porDefecto, direccion) {#caso, porDefecto},
        TA_PERMISOS(TA_DERECHO)
#undef TA_DERECHO
    };
    return lista;
}

// Rights that only decide what a member sees: they guard no write.
const std::set<std::string> kSoloLectura = {"verClimaEquipo", "usarWiki",       "usarMemoria",    "verDashboard",
                                            "verDirectorio",  "verOrganigrama", "verBajas",       "busquedaEmpresa"};

// Rights the service does not judge yet: what they guard never reaches it (the assistant's
// calls, automations; a summary by area has no function yet), is made by the server alone
// (connections), or has no gesture of its own in the app nor in what is stored (a mention of
// everyone, a folder shared); emptying a chat is the chat's administrators' (docs/reglas.md).
// Each one taken into the service moves to the table.
const std::set<std::string> kNoLosJuzgaElServicio = {"mencionarTodos", "compartirCarpetas", "vaciarChats",
                                                     "usarIA",         "resumirIA",         "generarResumen",
                                                     "automatizaciones", "usarConexiones",  "gestionarConexiones"};

// Shortens the uid and option lists of the documents: lista({"ana", "bea"}) gives an array Value
// of two strings in that order, and an empty list gives an empty array.
Value lista(std::initializer_list<const char *> l)
{
    std::vector<Value> v;
    for (const char *x : l)
        v.emplace_back(x);
    return Value(std::move(v));
}

// Merging matters for the rows that act on seeded documents: the fields they do not name, such as
// the members of g0 or the author of m0, stay as they were.
db::Mutation fusionar(const std::string &ruta, Value v) { return db::Mutation::merge(P(ruta), std::move(v)); }
// Used by the rows where the gesture itself is a removal: moderating a wall post, deleting a wiki
// page and settling an entry request.
db::Mutation borrar(const std::string &ruta) { return db::Mutation::deleteDocument(P(ruta)); }

// Holds one company at a time and rebuilds it on demand, so a test can try many rights in a single
// run. The rows of kFilas are free functions that receive this fixture by reference, which is why
// preparar(), escribir() and llamar() are public while the objects behind them stay private.
class MatrizEnServicio : public ConDeposito {
public:
    // A fresh company where Ana's own entry says `valor` for `derecho`.
    void preparar(const std::string &derecho, bool valor)
    {
        // The old objects go in the reverse of the order they were built: p refers to *documentos,
        // which was obtained from the service inside e. Dropping e first would leave both pointing
        // into a destroyed service. On the first call all three are null and the resets do
        // nothing.
        p.reset();
        documentos.reset();
        // A new store for each call, because the rows reuse ids: several write mensajes/m1,
        // tareas/t1 or muro/p1, and others delete seeded documents. Without it, a row could find
        // what an earlier one left and be judged as an edit instead of a creation.
        e = std::make_unique<Entorno>(GetParam());
        // Taken from the same service that confirms the batches, so that a function called through
        // p sees the company seeded below.
        documentos = service::documentosDe(*e->servicio);
        // Receives a reference to what documentos points to, so documentos must not be reset or
        // replaced while p is alive.
        p = std::make_unique<FuncionesPrueba>(GetParam(), *documentos);
        // Ana's entry holds just the right under test, for example {personas: {ana: {crearGrupos:
        // false}}}. There is no company-wide base here, so nothing else in this document speaks
        // for or against her.
        const Value permisos =
            Value::map({{"personas", Value::map({{"ana", Value(db::MapEntries{{derecho, Value(valor)}})}})}});
        // The authorship in the seed keeps other reasons out of each row. Bea created g0 and is
        // its only administrator, and she wrote m0, m3, the wall post and the wiki page, so Ana
        // acts on them as an ordinary member. m2 is Ana's, for deleting her own message. Request
        // s0 is addressed to Jefa, so Ana can approve it only through her right. Zoe has both a
        // handle to be invited by and an entry request to be removed.
        auto r = (*e)->confirmarAhora(
            kServidor,
            lote({fijar("empresas/e1", Value::map({{"nombre", "Acme"}, {"codigoInvitacion", "ABC123"}})),
                  fijar("empresas/e1/usuarios/jefa", Value::map({{"nombre", "Jefa"}, {"rol", "admin"}})),
                  fijar("empresas/e1/usuarios/ana", Value::map({{"nombre", "Ana"}, {"rol", "member"}})),
                  fijar("empresas/e1/usuarios/bea", Value::map({{"nombre", "Bea"}, {"rol", "member"}})),
                  fijar("empresas/e1/config/permisos", permisos),
                  fijar("empresas/e1/config/catalogos", Value::map({{"areas", lista({"Ventas"})}})),
                  fijar("empresas/e1/puestos/p1", Value::map({{"nombre", "Gerente"}})),
                  fijar("empresas/e1/ingresos/zoe", Value::map({{"nombre", "Zoe"}, {"estado", "rechazado"}})),
                  fijar("empresas/e1/chats/g0", Value::map({{"titulo", "Equipo"}, {"esGrupo", true},
                                                             {"creadorUid", "bea"}, {"admins", lista({"bea"})},
                                                             {"miembros", lista({"ana", "bea"})}})),
                  fijar("empresas/e1/chats/g0/mensajes/m0",
                        Value::map({{"autorUid", "bea"}, {"de", "bea"}, {"texto", "¿Comemos?"}})),
                  fijar("empresas/e1/chats/g0/mensajes/m2",
                        Value::map({{"autorUid", "ana"}, {"de", "ana"}, {"texto", "Me equivoqué"}})),
                  fijar("empresas/e1/chats/g0/mensajes/m3",
                        Value::map({{"autorUid", "bea"}, {"de", "bea"}, {"tipo", "audio"},
                                    {"url", "https://x/nota.m4a"}, {"duracion", 4}})),
                  fijar("empresas/e1/chats/d1", Value::map({{"esDirecto", true}, {"esGrupo", false}, {"creadorUid", "ana"},
                                                             {"miembros", lista({"ana", "bea"})}})),
                  fijar("empresas/e1/espacios/s0", Value::map({{"nombre", "Obra"}, {"creadorUid", "bea"},
                                                               {"admins", lista({"bea"})},
                                                               {"miembros", lista({"ana", "bea"})}})),
                  fijar("empresas/e1/muro/p0", Value::map({{"autorUid", "bea"}, {"contenido", "Hola"}})),
                  fijar("empresas/e1/wiki/w0", Value::map({{"titulo", "Guía"}, {"autorUid", "bea"}})),
                  fijar("empresas/e1/solicitudes/s0",
                        Value::map({{"titulo", "Vacaciones"}, {"solicitanteUid", "bea"}, {"estado", "Nueva"},
                                    {"destinatarios", lista({"jefa"})}})),
                  fijar("handles/zoe", Value::map({{"tipo", "usuario"}, {"uid", "zoe"}}))}));
        // An ASSERT in a helper returns from the helper alone, so callers have to look at
        // HasFatalFailure() before they use the company.
        ASSERT_TRUE(r.ok()) << r.error().message();
    }

    // Ana's batch: 0, or the code of its refusal.
    int escribir(std::vector<db::Mutation> m)
    {
        auto r = (*e)->confirmarAhora(kAna, lote(std::move(m)));
        // Returning a number instead of asserting lets the caller decide what is right for the
        // row, and one comparison serves for both the denied and the granted run.
        return r.ok() ? kSi : int(r.error().code());
    }
    // A call's refusal read as the store's code; any other failure as -1, with its words.
    int llamar(const char *nombre, nlohmann::json datos)
    {
        // The function is called under Ana's uid, the same person as in escribir(), so her entry
        // in config/permisos decides here as well.
        auto r = p->llamar(nombre, std::move(datos), kAna.uid);
        // get_if gives null when the result holds anything but an ErrorFuncion, which is how a
        // successful call is recognised.
        const auto *f = std::get_if<service::ErrorFuncion>(&r);
        if (!f)
            return kSi;
        // Functions refuse with a status name and batches with a number; turning the name into kNo
        // lets the rows of both kinds share one expected value.
        if (f->estado == QStringLiteral("PERMISSION_DENIED"))
            return kNo;
        // Any other error, such as a missing argument, is no answer about rights. It is recorded
        // with its text, and the -1 returned next matches neither kSi nor kNo, so the row cannot
        // pass as a proper refusal.
        ADD_FAILURE() << nombre << ": " << f->estado.toStdString() << " " << f->mensaje.toStdString();
        return -1;
    }

private:
    // The order of these three members is needed: they are destroyed from last to first, p, then
    // documentos, then e, as preparar() does by hand.
    std::unique_ptr<Entorno> e;
    std::unique_ptr<service::DocumentosFunciones> documentos;
    std::unique_ptr<FuncionesPrueba> p;
};
DEPOSITOS_DE_PRUEBA(MatrizEnServicio);

// For the rows whose document carries a moment still to come, the sending time of a scheduled
// message and the expiry of a story.
Value enUnaHora()
{
    // The clock is read when a row runs, because the call sits inside its lambda and not in the
    // building of the table. A long run therefore never hands in a time fixed at program start.
    const auto ahora = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    // Adds 3'600'000 milliseconds, one hour: at 1'700'000'000'000 the result is 1'700'003'600'000.
    return Value(db::Timestamp::fromMillis(ahora + 3'600'000));
}

// What each right guards, as Ana's app would write it.
using Fila = std::function<int(MatrizEnServicio &)>;

// The lambdas capture nothing and take the fixture as an argument, so the table can be built
// before any test object exists. A row must return the result of its attempt and assert nothing,
// as it runs once denied and once granted. Being a std::map, it is walked by name and not in the
// order written, and a second row under the same key would be ignored.
const std::map<std::string, Fila> kFilas = {
    // Chats.
    {"crearGrupos",
     [](MatrizEnServicio &t) {
         // Ana is creator, administrator and member of the new chat, so the document is consistent
         // and what is left to decide it is whether she may open groups.
         return t.escribir({fijar("empresas/e1/chats/g1",
                                  Value::map({{"titulo", "Ventas"}, {"detalle", "Grupo"}, {"esGrupo", true},
                                              {"esCanal", false}, {"creadorUid", "ana"}, {"admins", lista({"ana"})},
                                              {"miembros", lista({"ana", "bea"})}}))});
     }},
    {"crearCanales",
     [](MatrizEnServicio &t) {
         // Differs from the row above in its marks, esCanal true and esGrupo false, which place
         // the chat under this right and not under crearGrupos.
         return t.escribir({fijar("empresas/e1/chats/c1",
                                  Value::map({{"titulo", "Avisos"}, {"esCanal", true}, {"esGrupo", false},
                                              {"creadorUid", "ana"}, {"admins", lista({"ana"})},
                                              {"miembros", lista({"ana"})}}))});
     }},
    {"enviarAdjuntos",
     [](MatrizEnServicio &t) {
         // The message goes into g0, where Ana is already a member. The kind and the url make it
         // an attachment; its text is empty.
         return t.escribir({fijar("empresas/e1/chats/g0/mensajes/m1",
                                  Value::map({{"autorUid", "ana"}, {"de", "ana"}, {"tipo", "imagen"},
                                              {"url", "https://x/foto.jpg"}, {"texto", ""}}))});
     }},
    {"notasVoz",
     [](MatrizEnServicio &t) {
         // Same document as the attachment row except for tipo "audio" and the duration, which
         // bring it under the right for voice notes.
         return t.escribir({fijar("empresas/e1/chats/g0/mensajes/m1",
                                  Value::map({{"autorUid", "ana"}, {"de", "ana"}, {"tipo", "audio"},
                                              {"url", "https://x/voz.m4a"}, {"duracion", 3}}))});
     }},
    {"crearEncuestas",
     [](MatrizEnServicio &t) {
         return t.escribir({fijar("empresas/e1/chats/g0/mensajes/m1",
                                  Value::map({{"autorUid", "ana"}, {"de", "ana"}, {"tipo", "encuesta"},
                                              {"pregunta", "¿Dónde comemos?"}, {"opciones", lista({"Aquí", "Allá"})}}))});
     }},
    {"zumbidos",
     [](MatrizEnServicio &t) {
         // A buzz is kept on the chat itself and not as a message, so the row merges into g0. It
         // names Ana as the sender and as the last author, the person who is really writing.
         return t.escribir({fusionar("empresas/e1/chats/g0",
                                     Value::map({{"zumbido", Value::map({{"de", "ana"},
                                                                         {"vistoPor", Value::map({{"ana", true}})}})},
                                                 {"ultimoAutorUid", "ana"}}))});
     }},
    {"pedirConfirmacion",
     [](MatrizEnServicio &t) {
         // An ordinary text message apart from requiereConfirmacion, the field that calls for the
         // right.
         return t.escribir({fijar("empresas/e1/chats/g0/mensajes/m1",
                                  Value::map({{"autorUid", "ana"}, {"de", "ana"}, {"texto", "Lean esto"},
                                              {"requiereConfirmacion", true}}))});
     }},
    {"sacarContenido",
     [](MatrizEnServicio &t) {
         // Carries the text of Bea's m0 with reenviado set, as a forwarded copy signed by Ana.
         return t.escribir({fijar("empresas/e1/chats/g0/mensajes/m1",
                                  Value::map({{"autorUid", "ana"}, {"de", "ana"}, {"texto", "¿Comemos?"},
                                              {"reenviado", true}}))});
     }},
    {"hilos",
     [](MatrizEnServicio &t) {
         // A reply lives in a subcollection under the message it answers, so this path is judged
         // apart from the chat's own messages.
         return t.escribir({fijar("empresas/e1/chats/g0/mensajes/m0/hilo/r1",
                                  Value::map({{"autorUid", "ana"}, {"de", "ana"}, {"texto", "Sí"}}))});
     }},
    {"fijarMensajes",
     [](MatrizEnServicio &t) {
         // The message pinned is Bea's, so this is a change to somebody else's document that only
         // this right opens.
         return t.escribir({fusionar("empresas/e1/chats/g0/mensajes/m0", Value::map({{"fijado", true}}))});
     }},
    {"borrarParaTodos",
     [](MatrizEnServicio &t) {
         // Deleting for everyone is a merge that marks the message and empties its text; the
         // document stays. It acts on m2, Ana's own message, so authorship does not stand in the
         // way.
         return t.escribir(
             {fusionar("empresas/e1/chats/g0/mensajes/m2", Value::map({{"eliminado", true}, {"texto", ""}}))});
     }},
    {"transcribirAudios",
     [](MatrizEnServicio &t) {
         // Adds the transcript to m3, a voice note that Bea sent, so the row also needs Ana to be
         // let into another author's message for this one field.
         return t.escribir({fusionar("empresas/e1/chats/g0/mensajes/m3", Value::map({{"transcripcion", "Hola a todos"}}))});
     }},
    {"gestionarCarpetas",
     [](MatrizEnServicio &t) {
         return t.escribir(
             {fijar("empresas/e1/chats/g0/carpetas/k1", Value::map({{"nombre", "Planos"}, {"creadorUid", "ana"}}))});
     }},
    {"programarMensajes",
     [](MatrizEnServicio &t) {
         // Stored under Ana's own card and not in the chat, which it names in chatId. The sending
         // time has to lie ahead, hence enUnaHora().
         return t.escribir({fijar("empresas/e1/usuarios/ana/programados/q1",
                                  Value::map({{"chatId", "g0"}, {"texto", "Buenos días"}, {"autorUid", "ana"},
                                              {"enviarEn", enUnaHora()}, {"frecuencia", "una"}}))});
     }},
    // The wall.
    {"publicarMuro",
     [](MatrizEnServicio &t) {
         return t.escribir({fijar("empresas/e1/muro/p1", Value::map({{"autorUid", "ana"}, {"contenido", "Hola"}}))});
     }},
    {"publicarComunicados",
     [](MatrizEnServicio &t) {
         // The same post as in publicarMuro plus tipo "comunicado". In the denied run Ana's entry
         // forbids announcements alone, so the kind of post has to be what is refused.
         return t.escribir({fijar("empresas/e1/muro/p1", Value::map({{"autorUid", "ana"}, {"contenido", "Aviso"},
                                                                     {"tipo", "comunicado"}}))});
     }},
    {"comentarMuro",
     [](MatrizEnServicio &t) {
         return t.escribir(
             {fijar("empresas/e1/muro/p0/comentarios/c1", Value::map({{"autorUid", "ana"}, {"texto", "Bien"}}))});
     }},
    {"moderarMuro", [](MatrizEnServicio &t) { return t.escribir({borrar("empresas/e1/muro/p0")}); }},
    {"publicarHistorias",
     [](MatrizEnServicio &t) {
         // The story expires an hour after the row runs, so it is still current when the service
         // judges it.
         return t.escribir(
             {fijar("empresas/e1/historias/h1", Value::map({{"autorUid", "ana"}, {"expira", enUnaHora()}}))});
     }},
    {"reconocer",
     [](MatrizEnServicio &t) {
         return t.escribir({fijar("empresas/e1/muro/p2", Value::map({{"autorUid", "ana"}, {"contenido", "Gracias"},
                                                                     {"esReconocimiento", true}, {"paraUid", "bea"}}))});
     }},
    {"nombrarEmpleadoMes",
     [](MatrizEnServicio &t) {
         // The two fields go on Bea's card, which a plain member may not touch otherwise; the
         // granted run shows that this right opens these fields there.
         return t.escribir({fusionar("empresas/e1/usuarios/bea",
                                     Value::map({{"empleadoDelMes", "2026-12"}, {"razonEmpleado", "Por todo"}}))});
     }},
    // Work.
    {"crearTareas",
     [](MatrizEnServicio &t) {
         // Ana is the only person responsible, so creating the task does not also involve
         // assigning it to somebody else, which has its own row.
         return t.escribir({fijar("empresas/e1/tareas/t1", Value::map({{"titulo", "Mía"}, {"creadorUid", "ana"},
                                                                      {"responsables", lista({"ana"})}}))});
     }},
    {"tareasAvanzadas",
     [](MatrizEnServicio &t) {
         // Names nobody as responsible, so of the fields here it is recurrencia that asks for more
         // than creating a task.
         return t.escribir({fijar("empresas/e1/tareas/t1", Value::map({{"titulo", "Cada lunes"}, {"creadorUid", "ana"},
                                                                      {"recurrencia", "semanal"}}))});
     }},
    {"asignarTareas",
     [](MatrizEnServicio &t) {
         // Differs from crearTareas in responsables, which names Bea instead of the creator.
         return t.escribir({fijar("empresas/e1/tareas/t1", Value::map({{"titulo", "Para Bea"}, {"creadorUid", "ana"},
                                                                      {"responsables", lista({"bea"})}}))});
     }},
    {"crearEspacios",
     [](MatrizEnServicio &t) {
         // The space and its chat go in one batch, as the chat comes with it. The chat says
         // esGrupo true, yet it must pass with crearEspacios granted, being tied to the new space
         // by espacioId "s1".
         return t.escribir(
             {fijar("empresas/e1/espacios/s1", Value::map({{"nombre", "Obra"}, {"creadorUid", "ana"},
                                                          {"admins", lista({"ana"})}, {"miembros", lista({"ana"})}})),
              fijar("empresas/e1/chats/espacio-s1", Value::map({{"titulo", "Obra"}, {"esGrupo", true},
                                                               {"esCanal", false}, {"espacioId", "s1"},
                                                               {"abierto", true}, {"creadorUid", "ana"}}))});
     }},
    {"crearEventos",
     [](MatrizEnServicio &t) {
         return t.escribir({fijar("empresas/e1/eventos/v1", Value::map({{"titulo", "Junta"}, {"creadorUid", "ana"}}))});
     }},
    {"crearMetas",
     [](MatrizEnServicio &t) {
         return t.escribir({fijar("empresas/e1/metas/m1", Value::map({{"nombre", "Vender"}, {"creadorUid", "ana"}}))});
     }},
    {"crearHabitosEquipo",
     [](MatrizEnServicio &t) {
         return t.escribir({fijar("empresas/e1/habitos/h1", Value::map({{"nombre", "Leer"}, {"creadorUid", "ana"}}))});
     }},
    // The wiki, the registers and the requests.
    {"crearWiki",
     [](MatrizEnServicio &t) {
         return t.escribir({fijar("empresas/e1/wiki/w1", Value::map({{"titulo", "Alta"}, {"autorUid", "ana"}}))});
     }},
    {"borrarWiki", [](MatrizEnServicio &t) { return t.escribir({borrar("empresas/e1/wiki/w0")}); }},
    {"crearMemoria",
     [](MatrizEnServicio &t) {
         return t.escribir({fijar("empresas/e1/acuerdos/a1", Value::map({{"titulo", "Entregar"}, {"creadorUid", "ana"}}))});
     }},
    {"crearSolicitudes",
     [](MatrizEnServicio &t) {
         // Ana asks in her own name and addresses Jefa, so the row tests making a request and not
         // deciding one.
         return t.escribir({fijar("empresas/e1/solicitudes/s1",
                                  Value::map({{"titulo", "Permiso"}, {"solicitanteUid", "ana"},
                                              {"destinatarios", lista({"jefa"})}}))});
     }},
    {"aprobarSolicitudes",
     [](MatrizEnServicio &t) {
         // Ana neither made this request nor is among its recipients, which leaves the right as
         // her only ground for changing its state.
         return t.escribir({fusionar("empresas/e1/solicitudes/s0", Value::map({{"estado", "Aprobada"}}))});
     }},
    // The company's administration.
    {"invitarPersonas",
     [](MatrizEnServicio &t) { return t.llamar("invitarUsuario", {{"empresaId", "e1"}, {"handle", "zoe"}}); }},
    {"aprobarIngresos", [](MatrizEnServicio &t) { return t.escribir({borrar("empresas/e1/ingresos/zoe")}); }},
    {"asignarPuestos",
     [](MatrizEnServicio &t) { return t.escribir({fusionar("empresas/e1/usuarios/bea", Value::map({{"puestoId", "p1"}}))}); }},
    {"gestionarPuestos",
     [](MatrizEnServicio &t) { return t.escribir({fijar("empresas/e1/puestos/p9", Value::map({{"nombre", "Cajero"}}))}); }},
    {"gestionarCatalogos",
     [](MatrizEnServicio &t) {
         // The document already lists Ventas, so the row is an edit of the existing catalogue that
         // sends the whole new list.
         return t.escribir({fusionar("empresas/e1/config/catalogos", Value::map({{"areas", lista({"Ventas", "Compras"})}}))});
     }},
    {"darDeBaja",
     [](MatrizEnServicio &t) { return t.escribir({fusionar("empresas/e1/usuarios/bea", Value::map({{"activo", false}}))}); }},
    {"editarPerfilesAjenos",
     [](MatrizEnServicio &t) { return t.escribir({fusionar("empresas/e1/usuarios/bea", Value::map({{"telefono", "555"}}))}); }},
    {"editarInfoEmpresa",
     [](MatrizEnServicio &t) { return t.escribir({fusionar("empresas/e1", Value::map({{"mision", "Servir"}}))}); }},
};

} // namespace

// Each right of the catalogue has its row, or is named among those that guard no write of the
// service; and the service's default for it is the catalogue's.
TEST(MatrizDePermisos, CadaDerechoTieneSuFila)
{
    // Compares the list made by the macro with the catalogue's own count before anything is looked
    // up, so the loop below is known to walk all of the rights.
    ASSERT_EQ(int(catalogo().size()), TaPermisos::kCantidad);
    for (const Derecho &d : catalogo()) {
        // Each count is 0 or 1, as the keys are unique in each container, so the sum says what is
        // wrong: 0 is a right nobody has placed, 2 or 3 one placed more than once. crearGrupos
        // gives 1 + 0 + 0 and usarWiki 0 + 1 + 0.
        const int lugares = int(kFilas.count(d.clave)) + int(kSoloLectura.count(d.clave)) +
                            int(kNoLosJuzgaElServicio.count(d.clave));
        EXPECT_EQ(lugares, 1) << d.clave << ": one row in the table, or one place among the rights left out";
        // The default is kept in two places, the app's catalogue and the service. If they
        // differed, the app could offer a gesture the service refuses, or hide one it accepts.
        EXPECT_EQ(service::empresa::porDefecto(d.clave), d.porDefecto) << d.clave;
    }
    // The opposite direction: the loop above starts from the catalogue and would not notice a row
    // left behind for a right that has since been removed.
    for (const auto &[clave, fila] : kFilas)
        EXPECT_TRUE(std::any_of(catalogo().begin(), catalogo().end(), [&](const Derecho &d) { return d.clave == clave; }))
            << clave << " is no right of the matrix";
}

// Denied, each attempt is refused; granted, the same attempt passes.
TEST_P(MatrizEnServicio, CadaDerechoQueGuardaUnaEscrituraLoJuzgaElServicio)
{
    // Both runs are needed for each right. Refused twice would mean that something other than the
    // right stands in the way; accepted twice, that the service does not look at it.
    for (const auto &[clave, fila] : kFilas) {
        for (const bool concedido : {false, true}) {
            // Called for each of the two runs, since the attempt itself writes: the granted run
            // has to start from the seed and not from what the previous row did.
            preparar(clave, concedido);
            // A fatal failure inside preparar() ends only that function. Without this check the
            // row would run against a company that was never seeded, and each later one would add
            // its own misleading failure.
            if (HasFatalFailure())
                return;
            // The row's result is compared with one of two values only, so the -1 of a call that
            // failed for another reason fails in both runs. The failure is not fatal and the
            // remaining rights are still tried.
            EXPECT_EQ(fila(*this), concedido ? kSi : kNo)
                << clave << (concedido ? " concedido" : " negado");
        }
    }
}

// Without crearGrupos every group is refused, the list's and a space's, while the chats that are no
// group still open: a direct chat, a personal note, a channel (crearCanales) and a space's own
// chat, which comes with the space (crearEspacios).
TEST_P(MatrizEnServicio, SinCrearGruposSoloCaenLosGrupos)
{
    // One company serves all the cases, unlike in the test above, so each case that opens a chat
    // uses an id of its own.
    preparar("crearGrupos", false);
    ASSERT_FALSE(HasFatalFailure());
    // Unlike the tables of a single outcome, each case carries its expected code, so that groups
    // and their near neighbours stand side by side. The first has neither esGrupo nor any other
    // mark and must still count as a group: leaving the mark out is no way round the right.
    const struct {
        const char *nombre;
        std::vector<db::Mutation> lote;
        int codigo;
    } casos[] = {
        {"un grupo sin marcas",
         {fijar("empresas/e1/chats/g2", Value::map({{"titulo", "X"}, {"miembros", lista({"ana", "bea"})}}))}, kNo},
        {"un grupo del espacio",
         {fijar("empresas/e1/chats/g3", Value::map({{"titulo", "Diseño"}, {"esGrupo", true}, {"esCanal", false},
                                                    {"espacioId", "s0"}, {"grupoDeEspacio", true},
                                                    {"creadorUid", "ana"}, {"admins", lista({"ana"})}}))},
         kNo},
        {"un chat directo",
         {fijar("empresas/e1/chats/dm_ana_bea",
                Value::map({{"esDirecto", true}, {"esGrupo", false}, {"miembros", lista({"ana", "bea"})}}))},
         kSi},
        {"una nota personal",
         {fijar("empresas/e1/chats/n1", Value::map({{"titulo", "Ideas"}, {"esSolo", true}, {"soloUid", "ana"},
                                                   {"esGrupo", false}, {"creadorUid", "ana"}}))},
         kSi},
        {"un canal",
         {fijar("empresas/e1/chats/c2", Value::map({{"titulo", "Avisos"}, {"esCanal", true}, {"esGrupo", false},
                                                   {"creadorUid", "ana"}, {"admins", lista({"ana"})},
                                                   {"miembros", lista({"ana"})}}))},
         kSi},
        {"un espacio con su chat",
         {fijar("empresas/e1/espacios/s2", Value::map({{"nombre", "Patio"}, {"creadorUid", "ana"},
                                                      {"admins", lista({"ana"})}, {"miembros", lista({"ana"})}})),
          fijar("empresas/e1/chats/espacio-s2", Value::map({{"titulo", "Patio"}, {"esGrupo", true}, {"esCanal", false},
                                                           {"espacioId", "s2"}, {"abierto", true},
                                                           {"creadorUid", "ana"}}))},
         kSi},
    };
    // The cases run in order on the same data, and a mismatch is reported with its name without
    // stopping the others.
    for (auto &c : casos)
        EXPECT_EQ(escribir(std::move(c.lote)), c.codigo) << c.nombre;
    // A direct chat turned into a group is a group opened; writing in it as it is, is not.
    EXPECT_EQ(escribir({fusionar("empresas/e1/chats/d1", Value::map({{"esDirecto", false}, {"esGrupo", true}}))}), kNo);
    // Follows the refused change on this same chat, so d1 is still a direct one here. The two
    // merges touch the same document, and what separates them is which fields they change: the
    // marks of the chat or its last message.
    EXPECT_EQ(escribir({fusionar("empresas/e1/chats/d1", Value::map({{"ultimoMensaje", "Hola"}, {"ultimoAutorUid", "ana"}}))}),
              kSi);
    // Writing in a group somebody else opened is no creation.
    EXPECT_EQ(escribir({fusionar("empresas/e1/chats/g0", Value::map({{"ultimoMensaje", "Hola"}, {"ultimoAutorUid", "ana"}}))}),
              kSi);
}
