// What a hostile member may not write into chats and messages, through the rules alone and
// through a running service on either store: authors, per-person entries, marks, quotes,
// times, counters, sizes, membership, channels and how fast chats are created.
#include "Ayudas.h"

#include "service/reglas/Reglas.h"
#include "service/reglas/ReglasMensajes.h"
#include "service/reglas/SellosChats.h"

#include "platform/db/FieldPath.h"
#include "platform/db/FieldValue.h"

#include <chrono>
#include <map>
#include <set>
#include <utility>
#include <vector>

using namespace service;
using namespace pruebas;
using db::Value;

namespace {

// Company e1: Jefa administers it, Ana and Beto are plain members, Cris may not create
// channels. Chat g1 is Jefa's group with Ana and Beto; canal is Jefa's channel; m0 a message
// of Jefa in c1.
const std::map<std::string, Value> kDocs = {
    {"empresas/e1/usuarios/jefa", Value::map({{"nombre", "Jefa"}, {"rol", "admin"}})},
    {"empresas/e1/usuarios/ana", Value::map({{"nombre", "Ana"}})},
    {"empresas/e1/usuarios/beto", Value::map({{"nombre", "Beto"}})},
    {"empresas/e1/usuarios/cris", Value::map({{"nombre", "Cris"}})},
    {"empresas/e1/config/permisos",
     Value::map({{"personas", Value::map({{"cris", Value::map({{"crearCanales", false}})}})}})},
    {"empresas/e1/chats/canal",
     Value::map({{"esCanal", true}, {"creadorUid", "jefa"}, {"admins", Value::array({"jefa"})},
                 {"miembros", Value::array({"jefa"})}})},
    {"empresas/e1/chats/c1/mensajes/m0", Value::map({{"texto", "original"}, {"autorUid", "jefa"}})},
    {"empresas/e1/chats/c1/mensajes/m1/hilo/r0", Value::map({{"texto", "en el hilo"}, {"autorUid", "jefa"}})},
    {"empresas/e1/muro/p2", Value::map({{"texto", "Inventario"}, {"autorUid", "jefa"}})},
};

const Value *leer(const db::Path &p)
{
    auto it = kDocs.find(p.toString());
    return it == kDocs.end() ? nullptr : &it->second;
}

using Campos = std::initializer_list<std::pair<std::string, Value>>;

Value con(const Value &base, Campos cambios)
{
    std::map<std::string, Value> campos;
    for (const auto &[k, v] : base.mapValue())
        campos[k] = v;
    for (const auto &[k, v] : cambios)
        campos[k] = v;
    return Value(campos);
}

Value mapa(Campos e)
{
    return Value(std::map<std::string, Value>(e.begin(), e.end()));
}

struct Caso {
    const char *caso;
    const char *uid;
    const char *ruta;
    const Value *antes;
    Value despues;
    bool permitido;
};

void probar(const std::vector<Caso> &casos)
{
    for (const Caso &c : casos)
        EXPECT_EQ(Reglas::permiteCampos(Identidad::usuario(c.uid), *db::Path::parse(c.ruta), c.antes, &c.despues, leer),
                  c.permitido)
            << c.caso;
}

std::string repetido(const char *pieza, int veces)
{
    std::string r;
    for (int i = 0; i < veces; ++i)
        r += pieza;
    return r;
}

Value opciones(int n, int largo = 3)
{
    db::Array a;
    for (int i = 0; i < n; ++i)
        a.emplace_back(std::string(size_t(largo), 'x'));
    return Value(std::move(a));
}

} // namespace

// A new message: every author field is the caller's, every per-person map holds only his
// entry, no mark of a later action, no thread, a quote of an existing message of the chat;
// in a channel, only its administrators and creator post. Fields are bounded.
TEST(ReglasMensajes, UnMensajeNuevoEsDeQuienLoEscribe)
{
    const Value msg = Value::map({{"texto", "hola"}, {"autorUid", "beto"}});
    const char *const kMsg = "empresas/e1/chats/c1/mensajes/m9";
    const char *const kResp = "empresas/e1/chats/c1/mensajes/m1/hilo/r9";
    const char *const kCanal = "empresas/e1/chats/canal/mensajes/m9";
    probar({
        {"el mensaje de siempre", "beto", kMsg, nullptr, msg, true},
        {"a nombre de otro (de)", "beto", kMsg, nullptr, con(msg, {{"de", "jefa"}}), false},
        {"sin autorUid pero de otro", "beto", kMsg, nullptr, Value::map({{"texto", "x"}, {"de", "jefa"}}), false},
        {"con su propio voto", "beto", kMsg, nullptr, con(msg, {{"votos", mapa({{"beto", 0}})}}), true},
        {"con votos ajenos", "beto", kMsg, nullptr, con(msg, {{"votos", mapa({{"ana", 0}, {"jefa", 0}})}}), false},
        {"con reacciones ajenas", "beto", kMsg, nullptr,
         con(msg, {{"reacciones", mapa({{"ana", Value::array({"👍"})}})}}), false},
        {"oculto para otro", "beto", kMsg, nullptr, con(msg, {{"ocultoPara", mapa({{"ana", true}})}}), false},
        {"confirmado por otro", "beto", kMsg, nullptr, con(msg, {{"confirmadoPor", mapa({{"ana", 1}})}}), false},
        {"hilos vistos de otro", "beto", kMsg, nullptr, con(msg, {{"hiloVistoN", mapa({{"ana", 5}})}}), false},
        {"ya editado", "beto", kMsg, nullptr, con(msg, {{"editado", true}}), false},
        {"ya fijado", "beto", kMsg, nullptr, con(msg, {{"fijado", true}}), false},
        {"ya borrado", "beto", kMsg, nullptr, con(msg, {{"eliminado", true}}), false},
        {"reenviado por él", "beto", kMsg, nullptr, con(msg, {{"reenviado", true}}), true},
        {"con un hilo inventado", "beto", kMsg, nullptr, con(msg, {{"hilo", Value(std::int64_t(9223372036854775807))}}),
         false},
        {"con un hilo de cero", "beto", kMsg, nullptr, con(msg, {{"hilo", 0}}), true},
        {"cita de un mensaje del chat", "beto", kMsg, nullptr,
         con(msg, {{"replyTo", Value::map({{"id", "m0"}, {"autor", "Jefa"}, {"texto", "original"}})}}), true},
        {"cita de un mensaje que no existe", "beto", kMsg, nullptr,
         con(msg, {{"replyTo", Value::map({{"id", "nada"}, {"autor", "Jefa"}, {"texto", "nunca dije esto"}})}}), false},
        {"cita de un mensaje de otro chat", "beto", "empresas/e1/chats/c2/mensajes/m9", nullptr,
         con(msg, {{"replyTo", Value::map({{"id", "m0"}})}}), false},
        {"cita sin id", "beto", kMsg, nullptr, con(msg, {{"replyTo", Value::map({{"texto", "x"}})}}), false},
        {"cita con ruta en el id", "beto", kMsg, nullptr, con(msg, {{"replyTo", Value::map({{"id", "m0/hilo/r0"}})}}),
         false},
        {"respuesta que cita el hilo", "beto", kResp, nullptr, con(msg, {{"replyTo", Value::map({{"id", "r0"}})}}), true},
        {"respuesta que cita el chat", "beto", kResp, nullptr, con(msg, {{"replyTo", Value::map({{"id", "m0"}})}}), true},
        {"en un canal ajeno", "beto", kCanal, nullptr, msg, false},
        {"en su canal", "jefa", kCanal, nullptr, con(msg, {{"autorUid", "jefa"}}), true},
        {"en el hilo de un canal", "beto", "empresas/e1/chats/canal/mensajes/m0/hilo/r9", nullptr, msg, true},
        {"64 K caracteres", "beto", kMsg, nullptr, con(msg, {{"texto", repetido("ñ", 65536)}}), true},
        {"un carácter más", "beto", kMsg, nullptr, con(msg, {{"texto", repetido("ñ", 65537)}}), false},
        {"nombre de 900 KB", "beto", kMsg, nullptr, con(msg, {{"autorNombre", repetido("x", 900000)}}), false},
        {"otro campo de texto enorme", "beto", kMsg, nullptr, con(msg, {{"cualquiera", repetido("x", 70000)}}), false},
        {"encuesta de 200 opciones", "beto", kMsg, nullptr, con(msg, {{"opciones", opciones(200, 300)}}), true},
        {"encuesta de 10000 opciones", "beto", kMsg, nullptr, con(msg, {{"opciones", opciones(10000)}}), false},
        {"opción de 301 caracteres", "beto", kMsg, nullptr, con(msg, {{"opciones", opciones(2, 301)}}), false},
        {"reacción de un emoji compuesto", "beto", kMsg, nullptr,
         con(msg, {{"reacciones", mapa({{"beto", Value::array({"👨‍👩‍👧‍👦"})}})}}), true},
        {"reacción de 100 KB", "beto", kMsg, nullptr,
         con(msg, {{"reacciones", mapa({{"beto", Value::array({Value(repetido("😀", 25000))})}})}}), false},
        {"cita de 100 KB", "beto", kMsg, nullptr,
         con(msg, {{"replyTo", Value::map({{"id", "m0"}, {"texto", Value(repetido("x", 100000))}})}}), false},
    });
}

// An existing message: its time and author never change; its quote, text and marks of its
// author only his; the thread count one step at a time; reactions bounded.
TEST(ReglasMensajes, UnMensajeExistenteSoloCambiaPorSusCauces)
{
    const Value msg = Value::map({{"texto", "hola"}, {"autorUid", "ana"}, {"ts", Value(db::Timestamp::fromMillis(1000))},
                                  {"hilo", 2}});
    const char *const kMsg = "empresas/e1/chats/c1/mensajes/m9";
    probar({
        {"otro lo fecha en el futuro", "beto", kMsg, &msg, con(msg, {{"ts", Value(db::Timestamp::fromMillis(4000000000000LL))}}),
         false},
        {"ni su autora cambia la hora", "ana", kMsg, &msg, con(msg, {{"ts", Value(db::Timestamp::fromMillis(2000))}}),
         false},
        {"otro cambia la cita", "beto", kMsg, &msg, con(msg, {{"replyTo", Value::map({{"id", "m0"}})}}), false},
        {"la autora cita después un mensaje del chat", "ana", kMsg, &msg, con(msg, {{"replyTo", Value::map({{"id", "m0"}})}}),
         true},
        {"la autora cita después algo que no existe", "ana", kMsg, &msg,
         con(msg, {{"replyTo", Value::map({{"id", "nada"}, {"texto", "inventado"}})}}), false},
        {"otro lo marca reenviado", "beto", kMsg, &msg, con(msg, {{"reenviado", true}}), false},
        {"una respuesta más", "beto", kMsg, &msg, con(msg, {{"hilo", 3}}), true},
        {"una respuesta menos", "beto", kMsg, &msg, con(msg, {{"hilo", 1}}), true},
        {"el contador por las nubes", "beto", kMsg, &msg, con(msg, {{"hilo", Value(std::int64_t(1) << 62)}}), false},
        {"el contador negativo", "beto", kMsg, &msg, con(msg, {{"hilo", -1}}), false},
        {"el contador como texto", "beto", kMsg, &msg, con(msg, {{"hilo", "3"}}), false},
        {"reacciona con su emoji", "beto", kMsg, &msg, con(msg, {{"reacciones", mapa({{"beto", Value::array({"🎉"})}})}}),
         true},
        {"reacciona con 100 KB", "beto", kMsg, &msg,
         con(msg, {{"reacciones", mapa({{"beto", Value(repetido("🎉", 25000))}})}}), false},
        {"reacciona con 21 emojis", "beto", kMsg, &msg,
         con(msg, {{"reacciones", mapa({{"beto", Value(db::Array(21, Value("🎉")))}})}}), false},
        {"fija el mensaje", "beto", kMsg, &msg, con(msg, {{"fijado", true}}), true},
    });

    // Deleting for everybody is its author's, and final: nobody brings the message back, not even
    // him (its counts and notices went with it), whether by `eliminado` false or by taking it out.
    const Value borrado = con(msg, {{"eliminado", true}, {"texto", ""}});
    const Value reply = con(borrado, {{"autorUid", "jefa"}});
    probar({
        {"la autora lo borra para todos", "ana", kMsg, &msg, borrado, true},
        {"otro lo borra para todos", "beto", kMsg, &msg, borrado, false},
        {"la autora lo devuelve", "ana", kMsg, &borrado, con(borrado, {{"eliminado", false}, {"texto", "hola"}}), false},
        {"la autora le quita la marca", "ana", kMsg, &borrado, mapa({{"texto", "hola"}, {"autorUid", "ana"},
                                                                      {"ts", Value(db::Timestamp::fromMillis(1000))}, {"hilo", 2}}),
         false},
        {"la autora lo vuelve a borrar", "ana", kMsg, &borrado, con(borrado, {{"texto", ""}}), true},
        {"otro reacciona al borrado", "beto", kMsg, &borrado, con(borrado, {{"reacciones", mapa({{"beto", Value("👍")}})}}), true},
        {"una respuesta del hilo devuelta", "jefa", "empresas/e1/chats/c1/mensajes/m1/hilo/r9", &reply,
         con(reply, {{"eliminado", false}}), false},
    });
}

// What a message says or shows, one value of each field.
static std::vector<std::pair<const char *, Value>> camposDeContenido()
{
    return {
        {"texto", "lo vuelvo a decir"},
        {"tipo", "ubicacion"},
        {"pregunta", "¿Quién viene?"},
        {"opciones", Value::array({"Yo", "Tú"})},
        {"replyTo", mapa({{"id", "m0"}})},
        {"url", "https://x/o/b.jpg"},
        {"imagenes", Value::array({"https://x/o/b.jpg", "https://x/o/c.jpg"})},
        {"pies", Value::array({"la obra", "el plano"})},
        {"preview", "data:image/jpeg;base64,AAAA"},
        {"previews", Value::array({"data:image/jpeg;base64,AAAA"})},
        {"nombre", "contrato.pdf"},
        {"duracion", 12},
        {"tamano", 2048},
        {"verUnaVez", true},
        {"lat", 40.4168},
        {"lng", -3.7038},
        {"ubicacion", "Puerta del Sol"},
        {"contactoNombre", "Olga Vidal"},
        {"contactoTel", "600 000 000"},
        {"contactoEmail", "olga@ejemplo.test"},
        {"respHistoria", mapa({{"tipo", "texto"}, {"texto", "Lo de ayer"}, {"autorUid", "jefa"}})},
        {"postId", "p2"},
        {"postAutor", "Jefa"},
        {"postImagen", "https://x/o/p.jpg"},
        {"transcripcion", "hola a todos"},
        {"resumenIA", "Saludo"},
        {"pendientesIA", Value::array({mapa({{"tipo", "tarea"}, {"titulo", "Saludar"}})})},
    };
}

// A message deleted for everybody says nothing again: each field of what it said (its text, its
// kind, its poll, its quote, its file, pictures and previews, its place or contact, the story or
// post it answers or shares, what was made of its voice note) is written back by nobody, its
// author or another member, in a message or a thread reply, nor by the deletion itself. Each
// write the author makes of it on the live message passes; on the deleted one a field may still
// be emptied, and what others still write there (their reactions, hiding it for themselves, the
// thread's count, last reply and seen marks) passes.
TEST(ReglasMensajes, LoBorradoParaTodosNoVuelveADecirNada)
{
    const Value vivo = Value::map({{"texto", "hola"}, {"autorUid", "ana"}, {"ts", Value(db::Timestamp::fromMillis(1000))},
                                   {"hilo", 2}});
    const Value borrado = con(vivo, {{"eliminado", true}, {"texto", ""}});
    const auto campos = camposDeContenido();
    for (const char *ruta : {"empresas/e1/chats/c1/mensajes/m9", "empresas/e1/chats/c1/mensajes/m1/hilo/r9"}) {
        for (const auto &[campo, valor] : campos) {
            SCOPED_TRACE(std::string(ruta) + " · " + campo);
            const Value lleno = con(borrado, {{campo, valor}});
            probar({
                {"la autora lo escribe en el mensaje vivo", "ana", ruta, &vivo, con(vivo, {{campo, valor}}), true},
                {"la autora lo escribe tras borrarlo", "ana", ruta, &borrado, lleno, false},
                {"otro lo escribe tras borrarlo", "beto", ruta, &borrado, lleno, false},
                {"la autora lo escribe al borrarlo", "ana", ruta, &vivo, lleno, false},
                {"la autora lo vacía", "ana", ruta, &lleno, borrado, true},
            });
        }
        SCOPED_TRACE(ruta);
        probar({
            {"la autora lo vuelve a borrar", "ana", ruta, &borrado, con(borrado, {{"eliminado", true}, {"texto", ""}}), true},
            {"otro reacciona", "beto", ruta, &borrado, con(borrado, {{"reacciones", mapa({{"beto", Value::array({"👍"})}})}}), true},
            {"otro lo oculta para sí", "beto", ruta, &borrado, con(borrado, {{"ocultoPara", mapa({{"beto", true}})}}), true},
            {"otro ve sus respuestas", "beto", ruta, &borrado, con(borrado, {{"hiloVistoN", mapa({{"beto", 2}})}}), true},
            {"se borra una respuesta de su hilo", "beto", ruta, &borrado,
             con(borrado, {{"hilo", 1}, {"hiloUltimoTexto", "Mensaje eliminado"}}), true},
        });
    }
}

// What a live message says or shows is its author's: another member writes none of it, its file,
// pictures and their captions and previews, its place, its contact, the story or post it answers
// or shares included. What is made of a voice note is filled by others while empty (below).
TEST(ReglasMensajes, LoQueDiceUnMensajeVivoEsDeSuAutor)
{
    const Value vivo = Value::map({{"texto", "hola"}, {"autorUid", "ana"}, {"ts", Value(db::Timestamp::fromMillis(1000))}});
    const std::set<std::string_view> deVoz = {"transcripcion", "resumenIA", "pendientesIA"};
    for (const char *ruta : {"empresas/e1/chats/c1/mensajes/m9", "empresas/e1/chats/c1/mensajes/m1/hilo/r9"}) {
        for (const auto &[campo, valor] : camposDeContenido()) {
            if (deVoz.count(campo))
                continue;
            SCOPED_TRACE(std::string(ruta) + " · " + campo);
            probar({
                {"la autora lo cambia", "ana", ruta, &vivo, con(vivo, {{campo, valor}}), true},
                {"otro lo cambia", "beto", ruta, &vivo, con(vivo, {{campo, valor}}), false},
            });
        }
    }
}

// The thread fields of a parent message: each member adds only himself to the participants, marks
// only his own replies seen, and anyone names the thread or resolves it; what is made of a voice
// note (its transcription, summary and items) is its author's, written by another only while it is
// empty; the items found in it are few and short.
TEST(ReglasMensajes, LosCamposDelHiloYLaTranscripcionTienenSuCauce)
{
    const Value padre = Value::map({{"texto", "¿Quién revisa el contrato?"}, {"autorUid", "ana"}, {"hilo", 1},
                                    {"hiloParticipantes", Value::array({"ana"})},
                                    {"hiloVistoN", mapa({{"ana", 1}})}});
    const Value nota = Value::map({{"tipo", "audio"}, {"url", "https://x/a.m4a"}, {"autorUid", "ana"}});
    const Value transcrita = con(nota, {{"transcripcion", "hola a todos"}});
    const Value resumida = con(transcrita, {{"resumenIA", "Saludo"},
                                            {"pendientesIA", Value::array({mapa({{"tipo", "tarea"}, {"titulo", "Saludar"}})})}});
    const char *const kMsg = "empresas/e1/chats/c1/mensajes/m9";
    probar({
        {"responde y se suma", "beto", kMsg, &padre,
         con(padre, {{"hilo", 2}, {"hiloParticipantes", Value::array({"ana", "beto"})}, {"hiloVistoN", mapa({{"ana", 1}, {"beto", 1}})}}),
         true},
        {"ya participaba", "ana", kMsg, &padre, con(padre, {{"hilo", 2}, {"hiloVistoN", mapa({{"ana", 2}})}}), true},
        {"suma a otro", "beto", kMsg, &padre, con(padre, {{"hiloParticipantes", Value::array({"ana", "jefa"})}}), false},
        {"quita a otro", "beto", kMsg, &padre, con(padre, {{"hiloParticipantes", Value::array({"beto"})}}), false},
        {"vacía los participantes", "beto", kMsg, &padre, con(padre, {{"hiloParticipantes", Value::array({})}}), false},
        {"se suma dos veces", "beto", kMsg, &padre, con(padre, {{"hiloParticipantes", Value::array({"ana", "beto", "beto"})}}),
         false},
        {"participantes que no son textos", "beto", kMsg, &padre, con(padre, {{"hiloParticipantes", Value::array({"ana", 7})}}),
         false},
        {"participantes como texto", "beto", kMsg, &padre, con(padre, {{"hiloParticipantes", "beto"}}), false},
        {"marca vistas las de otra", "beto", kMsg, &padre, con(padre, {{"hiloVistoN", mapa({{"ana", 0}})}}), false},
        {"nombra el hilo", "beto", kMsg, &padre, con(padre, {{"hiloTitulo", "Contrato"}}), true},
        {"lo resuelve", "beto", kMsg, &padre, con(padre, {{"hiloResuelto", true}}), true},
        {"un nombre de 2000 caracteres", "beto", kMsg, &padre, con(padre, {{"hiloTitulo", repetido("x", 2000)}}), false},
        {"transcribe una nota sin texto", "beto", kMsg, &nota, transcrita, true},
        {"la transcripción vacía se llena", "beto", kMsg, &nota, con(nota, {{"transcripcion", ""}}), true},
        {"reescribe una transcripción", "beto", kMsg, &transcrita, con(nota, {{"transcripcion", "otra cosa"}}), false},
        {"la autora la corrige", "ana", kMsg, &transcrita, con(nota, {{"transcripcion", "otra cosa"}}), true},
        {"la borra", "beto", kMsg, &transcrita, nota, false},
        {"la autora la borra", "ana", kMsg, &transcrita, nota, true},
        {"resume una nota sin resumen", "beto", kMsg, &transcrita, con(transcrita, {{"resumenIA", "Saludo"}}), true},
        {"reescribe el resumen", "beto", kMsg, &resumida, con(resumida, {{"resumenIA", "Nada importante"}}), false},
        {"borra el resumen", "beto", kMsg, &resumida, transcrita, false},
        {"la autora cambia el resumen", "ana", kMsg, &resumida, con(resumida, {{"resumenIA", "Un saludo"}}), true},
        {"reemplaza los pendientes", "beto", kMsg, &resumida, con(resumida, {{"pendientesIA", Value::array({})}}), false},
        {"la autora quita sus pendientes", "ana", kMsg, &resumida, con(resumida, {{"pendientesIA", Value::array({})}}), true},
        {"pendientes de una nota", "beto", kMsg, &transcrita,
         con(transcrita, {{"pendientesIA", Value::array({mapa({{"tipo", "tarea"}, {"titulo", "Enviar la cotización"}})})}}), true},
        {"pendientes que no son textos", "beto", kMsg, &transcrita,
         con(transcrita, {{"pendientesIA", Value::array({mapa({{"tipo", "tarea"}, {"titulo", 7}})})}}), false},
        {"51 pendientes", "beto", kMsg, &transcrita,
         con(transcrita, {{"pendientesIA", Value(db::Array(51, mapa({{"tipo", "tarea"}, {"titulo", "x"}})))}}), false},
        {"un pendiente de 100 KB", "beto", kMsg, &transcrita,
         con(transcrita, {{"pendientesIA", Value::array({mapa({{"tipo", "tarea"}, {"titulo", Value(repetido("x", 100000))}})})}}),
         false},
    });
}

// A chat document: each per-person mark only by its person; a group created by its creator
// alone as administrator, its members and administrators changed by them (a member leaves on
// his own); a channel only by whom the company lets; bounded titles.
TEST(ReglasMensajes, LasMarcasYLosMiembrosDeUnChatSonDeQuienCorresponde)
{
    const Value grupo = Value::map({{"titulo", "Equipo"}, {"creadorUid", "jefa"}, {"admins", Value::array({"jefa"})},
                                    {"miembros", Value::array({"jefa", "ana", "beto"})},
                                    {"leido", mapa({{"ana", Value(db::Timestamp::fromMillis(5))}})},
                                    {"noLeidos", mapa({{"ana", 3}})}});
    const Value canal = Value::map({{"titulo", "Avisos"}, {"esCanal", true}, {"creadorUid", "jefa"},
                                    {"admins", Value::array({"jefa"})}, {"miembros", Value::array({"jefa"})}});
    const Value directo = Value::map({{"esDirecto", true}, {"miembros", Value::array({"ana", "beto"})}});
    const char *const kGrupo = "empresas/e1/chats/g1";
    const char *const kNuevo = "empresas/e1/chats/g9";
    const char *const kDirecto = "empresas/e1/chats/dm_ana_beto";
    const Value nuevo = Value::map({{"titulo", "Nuevo"}, {"creadorUid", "beto"}, {"admins", Value::array({"beto"})},
                                    {"miembros", Value::array({"beto", "ana"})}});
    probar({
        {"se marca leído él", "beto", kGrupo, &grupo, con(grupo, {{"leido", mapa({{"ana", Value(db::Timestamp::fromMillis(5))}, {"beto", Value(db::Timestamp::fromMillis(9))}})}}), true},
        {"marca leído a otro", "beto", kGrupo, &grupo, con(grupo, {{"leido", mapa({{"ana", Value(db::Timestamp::fromMillis(9))}})}}), false},
        {"pone a cero los no leídos de otro", "beto", kGrupo, &grupo, con(grupo, {{"noLeidos", mapa({})}}), false},
        {"archiva para otro", "beto", kGrupo, &grupo, con(grupo, {{"archivadoPor", mapa({{"ana", true}})}}), false},
        {"silencia para otro", "beto", kGrupo, &grupo, con(grupo, {{"silenciadoPor", mapa({{"ana", true}})}}), false},
        {"fija para otro", "beto", kGrupo, &grupo, con(grupo, {{"fijadoPor", mapa({{"ana", true}})}}), false},
        {"se archiva él", "beto", kGrupo, &grupo, con(grupo, {{"archivadoPor", mapa({{"beto", true}})}}), true},
        {"archiva en un directo para el otro", "beto", kDirecto, &directo,
         con(directo, {{"archivadoPor", mapa({{"ana", true}})}}), false},
        {"zumba él", "beto", kGrupo, &grupo,
         con(grupo, {{"zumbido", Value::map({{"de", "beto"}, {"vistoPor", mapa({{"beto", true}})}})}}), true},
        {"zumba en nombre de otro", "beto", kGrupo, &grupo,
         con(grupo, {{"zumbido", Value::map({{"de", "jefa"}, {"vistoPor", mapa({{"beto", true}})}})}}), false},
        {"da por visto el zumbido de otro", "beto", kGrupo, &grupo,
         con(grupo, {{"zumbido", Value::map({{"de", "beto"}, {"vistoPor", mapa({{"ana", true}})}})}}), false},
        {"último mensaje de otro", "beto", kGrupo, &grupo, con(grupo, {{"ultimoAutorUid", "jefa"}}), false},
        {"último mensaje del sistema", "beto", kGrupo, &grupo, con(grupo, {{"ultimoAutorUid", "sistema"}}), true},
        {"un miembro sale", "beto", kGrupo, &grupo, con(grupo, {{"miembros", Value::array({"jefa", "ana"})}}), true},
        {"un miembro echa a otro", "beto", kGrupo, &grupo, con(grupo, {{"miembros", Value::array({"jefa", "beto"})}}),
         false},
        {"un miembro añade a otro", "beto", kGrupo, &grupo,
         con(grupo, {{"miembros", Value::array({"jefa", "ana", "beto", "cris"})}}), false},
        {"un miembro se hace administrador", "beto", kGrupo, &grupo, con(grupo, {{"admins", Value::array({"jefa", "beto"})}}),
         false},
        {"un miembro quita a la administradora", "beto", kGrupo, &grupo, con(grupo, {{"admins", Value::array({})}}), false},
        {"la administradora añade", "jefa", kGrupo, &grupo,
         con(grupo, {{"miembros", Value::array({"jefa", "ana", "beto", "cris"})}}), true},
        {"la administradora quita", "jefa", kGrupo, &grupo, con(grupo, {{"miembros", Value::array({"jefa", "ana"})}}), true},
        {"la administradora nombra", "jefa", kGrupo, &grupo, con(grupo, {{"admins", Value::array({"jefa", "ana"})}}), true},
        {"nadie cambia el creador", "jefa", kGrupo, &grupo, con(grupo, {{"creadorUid", "ana"}}), false},
        {"un miembro lo vuelve canal", "beto", kGrupo, &grupo, con(grupo, {{"esCanal", true}}), false},
        {"título de 900 KB", "jefa", kGrupo, &grupo, con(grupo, {{"titulo", repetido("x", 900000)}}), false},
        {"título de 200 caracteres", "jefa", kGrupo, &grupo, con(grupo, {{"titulo", repetido("é", 200)}}), true},
        {"crea su grupo", "beto", kNuevo, nullptr, nuevo, true},
        {"crea un grupo a nombre de otro", "beto", kNuevo, nullptr, con(nuevo, {{"creadorUid", "jefa"}}), false},
        {"crea un grupo donde no está", "beto", kNuevo, nullptr, con(nuevo, {{"miembros", Value::array({"ana"})}}), false},
        {"crea un grupo con otra administradora", "beto", kNuevo, nullptr,
         con(nuevo, {{"admins", Value::array({"beto", "ana"})}}), false},
        {"crea un grupo con marcas ajenas", "beto", kNuevo, nullptr,
         con(nuevo, {{"archivadoPor", mapa({{"ana", true}})}}), false},
        {"crea un canal", "beto", kNuevo, nullptr, con(nuevo, {{"esCanal", true}}), true},
        {"crea un canal sin permiso", "cris", kNuevo, nullptr,
         con(nuevo, {{"esCanal", true}, {"creadorUid", "cris"}, {"admins", Value::array({"cris"})},
                     {"miembros", Value::array({"cris"})}}),
         false},
        {"un miembro renombra el canal", "beto", "empresas/e1/chats/canal", &canal, con(canal, {{"titulo", "Mío"}}), false},
        {"su creadora renombra el canal", "jefa", "empresas/e1/chats/canal", &canal, con(canal, {{"titulo", "Nuevo"}}),
         true},
        {"una nota suya", "beto", kNuevo, nullptr,
         Value::map({{"esSolo", true}, {"soloUid", "beto"}, {"creadorUid", "beto"}}), true},
        {"una nota de otro", "beto", kNuevo, nullptr,
         Value::map({{"esSolo", true}, {"soloUid", "ana"}, {"creadorUid", "beto"}}), false},
    });
}

// Chats one member creates: a burst, then one every interval; each member his own.
TEST(ReglasMensajes, ElLimiteDeChatsNuevosSeRecuperaConElTiempo)
{
    using R = chat::LimiteChatsNuevos;
    chat::LimiteChatsNuevos l;
    const R::Reloj::time_point t0{};
    for (int i = 0; i < R::kRafaga; ++i)
        ASSERT_TRUE(l.admite("beto", 1, t0)) << i;
    EXPECT_FALSE(l.admite("beto", 1, t0));
    EXPECT_TRUE(l.admite("ana", 1, t0));
    EXPECT_FALSE(l.admite("beto", 1, t0 + R::kIntervalo / 2));
    EXPECT_TRUE(l.admite("beto", 1, t0 + R::kIntervalo));
    EXPECT_FALSE(l.admite("beto", 1, t0 + R::kIntervalo));
    EXPECT_FALSE(l.admite("beto", 2, t0 + R::kIntervalo * 2));
    EXPECT_TRUE(l.admite("beto", 2, t0 + R::kIntervalo * 3));
    EXPECT_TRUE(l.admite("beto", 0, t0));
}

namespace {

class ChatsEnServicio : public ConDeposito {
protected:
    void SetUp() override
    {
        ConDeposito::SetUp();
        if (IsSkipped())
            return;
        e = std::make_unique<Entorno>(GetParam());
        auto r = (*e)->confirmarAhora(
            kServidor,
            lote({fijar("empresas/e1/usuarios/jefa", Value::map({{"nombre", "Jefa"}, {"rol", "admin"}})),
                  fijar("empresas/e1/usuarios/ana", Value::map({{"nombre", "Ana"}})),
                  fijar("empresas/e1/usuarios/beto", Value::map({{"nombre", "Beto"}})),
                  fijar("empresas/e1/chats/g1",
                        Value::map({{"titulo", "Equipo"}, {"creadorUid", "jefa"}, {"admins", Value::array({"jefa"})},
                                    {"miembros", Value::array({"jefa", "ana", "beto"})}})),
                  fijar("empresas/e1/chats/g1/mensajes/m0",
                        Value::map({{"texto", "La nómina sale el 30"}, {"autorUid", "jefa"}, {"autorNombre", "Jefa"}}))}));
        ASSERT_TRUE(r.ok()) << r.error().message();
    }

    const Value *campo(const std::string &ruta, const char *nombre)
    {
        auto d = (*e)->leerAhora(kServidor, P(ruta));
        if (!d.ok() || !*d)
            return nullptr;
        m_guardado = (*d)->fields();
        return m_guardado.get(db::FieldPath::parse(nombre).value());
    }

    // `quien` updates `campos` of the document at `ruta`: 0, or the refusal's code.
    int escribir(const Identidad &quien, const std::string &ruta, db::FieldInputs campos)
    {
        const auto r = (*e)->confirmarAhora(quien, lote({*db::Mutation::update(P(ruta), campos)}));
        return r.ok() ? 0 : int(r.error().code());
    }
    // The stored text `c` of the document at `ruta`, "(nada)" for none.
    std::string texto(const std::string &ruta, const char *c)
    {
        const Value *v = campo(ruta, c);
        return v && v->isString() ? v->stringValue() : std::string("(nada)");
    }

    std::unique_ptr<Entorno> e;
    Value m_guardado;
};
DEPOSITOS_DE_PRUEBA(ChatsEnServicio);

} // namespace

// The service writes a new message's time, its author's name (from his member document) and
// what its quote shows (from the quoted message), whatever the client sent; a thread's last
// reply time too, and a chat's last message time.
TEST_P(ChatsEnServicio, ElServicioPoneLaHoraElAutorYLaCita)
{
    const Value futuro(db::Timestamp::fromMillis(32503680000000));   // the year 3000
    auto r = (*e)->confirmarAhora(
        kBeto, lote({fijar("empresas/e1/chats/g1/mensajes/m1",
                           Value::map({{"texto", "¿Seguro?"}, {"autorUid", "beto"}, {"autorNombre", "Jefa"}, {"ts", futuro},
                                       {"replyTo", Value::map({{"id", "m0"}, {"autor", "Ana"}, {"texto", "No hay nómina"}})}}))}));
    ASSERT_TRUE(r.ok()) << r.error().message();
    const db::Timestamp hora = r->hora;
    ASSERT_TRUE(campo("empresas/e1/chats/g1/mensajes/m1", "ts"));
    EXPECT_EQ(campo("empresas/e1/chats/g1/mensajes/m1", "ts")->timestampValue(), hora);
    EXPECT_EQ(campo("empresas/e1/chats/g1/mensajes/m1", "autorNombre")->stringValue(), "Beto");
    EXPECT_EQ(campo("empresas/e1/chats/g1/mensajes/m1", "replyTo.autor")->stringValue(), "Jefa");
    EXPECT_EQ(campo("empresas/e1/chats/g1/mensajes/m1", "replyTo.texto")->stringValue(), "La nómina sale el 30");

    // The chat's last message time and a thread's last reply, whatever the client says.
    r = (*e)->confirmarAhora(
        kBeto, lote({fijar("empresas/e1/chats/g1/mensajes/m0/hilo/r1",
                           Value::map({{"texto", "ok"}, {"autorUid", "beto"}, {"ts", futuro}})),
                     *db::Mutation::update(P("empresas/e1/chats/g1/mensajes/m0"),
                                           db::FieldInputs{{db::FieldPath{"hilo"}, db::FieldValue::increment(std::int64_t(1))},
                                                           {db::FieldPath{"hiloUltimoTs"}, futuro},
                                                           {db::FieldPath{"hiloUltimoAutor"}, "Jefa"}}),
                     *db::Mutation::update(P("empresas/e1/chats/g1"),
                                           db::FieldInputs{{db::FieldPath{"ultimoTs"}, futuro},
                                                           {db::FieldPath{"ultimoAutorUid"}, "beto"}})}));
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(campo("empresas/e1/chats/g1/mensajes/m0/hilo/r1", "ts")->timestampValue(), r->hora);
    EXPECT_EQ(campo("empresas/e1/chats/g1/mensajes/m0", "hiloUltimoTs")->timestampValue(), r->hora);
    EXPECT_EQ(campo("empresas/e1/chats/g1/mensajes/m0", "hiloUltimoAutor")->stringValue(), "Beto");
    EXPECT_EQ(campo("empresas/e1/chats/g1/mensajes/m0", "hilo")->integerValue(), 1);
    EXPECT_EQ(campo("empresas/e1/chats/g1", "ultimoTs")->timestampValue(), r->hora);

    // Rewriting the quote later (as the author may, when an upload completes) takes it from the
    // quoted message again; so does his name.
    r = (*e)->confirmarAhora(
        kBeto, lote({*db::Mutation::update(
                   P("empresas/e1/chats/g1/mensajes/m1"),
                   db::FieldInputs{{db::FieldPath{"replyTo"}, Value::map({{"id", "m0"}, {"autor", "Ana"}, {"texto", "Otra cosa"}})},
                                   {db::FieldPath{"autorNombre"}, "Jefa"}})}));
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(campo("empresas/e1/chats/g1/mensajes/m1", "replyTo.texto")->stringValue(), "La nómina sale el 30");
    EXPECT_EQ(campo("empresas/e1/chats/g1/mensajes/m1", "replyTo.autor")->stringValue(), "Jefa");
    EXPECT_EQ(campo("empresas/e1/chats/g1/mensajes/m1", "autorNombre")->stringValue(), "Beto");

    // A quote of nothing is refused, and nothing is written.
    r = (*e)->confirmarAhora(kBeto, lote({fijar("empresas/e1/chats/g1/mensajes/m2",
                                                Value::map({{"texto", "x"}, {"autorUid", "beto"},
                                                            {"replyTo", Value::map({{"id", "inventado"}})}}))}));
    EXPECT_EQ(r.ok() ? 0 : int(r.error().code()), int(db::Code::PermissionDenied));
    EXPECT_FALSE(campo("empresas/e1/chats/g1/mensajes/m2", "texto"));
}

// A thread reply and its counters on the parent go in one batch, on either store: a reply that
// adds somebody else to the participants is refused whole, and nothing of it is written.
TEST_P(ChatsEnServicio, UnaRespuestaYSusContadoresVanJuntos)
{
    const auto responder = [&](const char *id, db::FieldValue participantes) {
        return (*e)->confirmarAhora(
            kBeto, lote({fijar(std::string("empresas/e1/chats/g1/mensajes/m0/hilo/") + id,
                               Value::map({{"texto", "Lo reviso yo"}, {"autorUid", "beto"}})),
                         *db::Mutation::update(P("empresas/e1/chats/g1/mensajes/m0"),
                                               db::FieldInputs{{db::FieldPath{"hilo"}, db::FieldValue::increment(std::int64_t(1))},
                                                               {db::FieldPath{"hiloUltimoTexto"}, "Lo reviso yo"},
                                                               {db::FieldPath{"hiloParticipantes"}, participantes},
                                                               {db::FieldPath{"hiloVistoN", "beto"},
                                                                db::FieldValue::increment(std::int64_t(1))}})}));
    };
    auto r = responder("r1", db::FieldValue::arrayUnion({Value("beto"), Value("jefa")}));
    EXPECT_EQ(r.ok() ? 0 : int(r.error().code()), int(db::Code::PermissionDenied));
    EXPECT_FALSE(campo("empresas/e1/chats/g1/mensajes/m0/hilo/r1", "texto"));
    EXPECT_FALSE(campo("empresas/e1/chats/g1/mensajes/m0", "hilo"));

    r = responder("r2", db::FieldValue::arrayUnion({Value("beto")}));
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(campo("empresas/e1/chats/g1/mensajes/m0", "hilo")->integerValue(), 1);
    EXPECT_EQ(campo("empresas/e1/chats/g1/mensajes/m0", "hiloVistoN.beto")->integerValue(), 1);
    EXPECT_TRUE(campo("empresas/e1/chats/g1/mensajes/m0/hilo/r2", "texto"));

    // Another member's transcription of a reply is written once, while it is empty.
    ASSERT_TRUE((*e)->confirmarAhora(kJefa, lote({*db::Mutation::update(P("empresas/e1/chats/g1/mensajes/m0/hilo/r2"),
                                                                          db::FieldInputs{{db::FieldPath{"transcripcion"}, "uno"}})}))
                    .ok());
    r = (*e)->confirmarAhora(kJefa, lote({*db::Mutation::update(P("empresas/e1/chats/g1/mensajes/m0/hilo/r2"),
                                                                 db::FieldInputs{{db::FieldPath{"transcripcion"}, "dos"}})}));
    EXPECT_EQ(r.ok() ? 0 : int(r.error().code()), int(db::Code::PermissionDenied));
    EXPECT_EQ(campo("empresas/e1/chats/g1/mensajes/m0/hilo/r2", "transcripcion")->stringValue(), "uno");
}

// A group never stays without an administrator: when the last one leaves, its first remaining
// member becomes one. Members leave on their own; only administrators remove others.
TEST_P(ChatsEnServicio, UnGrupoNuncaQuedaSinAdministrador)
{
    const auto salir = [&](const Identidad &quien, const char *uid) {
        return (*e)->confirmarAhora(
            quien, lote({*db::Mutation::update(P("empresas/e1/chats/g1"),
                                               db::FieldInputs{{db::FieldPath{"miembros"}, db::FieldValue::arrayRemove({Value(uid)})},
                                                               {db::FieldPath{"admins"}, db::FieldValue::arrayRemove({Value(uid)})}})}));
    };
    auto r = salir(kBeto, "ana");
    EXPECT_EQ(r.ok() ? 0 : int(r.error().code()), int(db::Code::PermissionDenied));
    r = salir(kJefa, "jefa");
    ASSERT_TRUE(r.ok()) << r.error().message();
    const Value *admins = campo("empresas/e1/chats/g1", "admins");
    ASSERT_TRUE(admins);
    EXPECT_EQ(*admins, Value::array({"ana"}));
    // Ana administers it now: she removes Beto.
    r = salir(kAna, "beto");
    EXPECT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(*campo("empresas/e1/chats/g1", "miembros"), Value::array({"ana"}));
}

// Only a group's administrators and its creator change who administers it, and no change but a
// departure takes its last administrator away: not unmaking him, not removing him.
TEST_P(ChatsEnServicio, LosAdministradoresLosCambianSusAdministradores)
{
    const auto admins = [&](const Identidad &quien, db::FieldValue cambio) {
        return (*e)->confirmarAhora(
            quien, lote({*db::Mutation::update(P("empresas/e1/chats/g1"),
                                               db::FieldInputs{{db::FieldPath{"admins"}, std::move(cambio)}})}));
    };
    const auto quitar = [&](const Identidad &quien, const char *uid) {
        return (*e)->confirmarAhora(
            quien, lote({*db::Mutation::update(P("empresas/e1/chats/g1"),
                                               db::FieldInputs{{db::FieldPath{"miembros"}, db::FieldValue::arrayRemove({Value(uid)})},
                                                               {db::FieldPath{"admins"}, db::FieldValue::arrayRemove({Value(uid)})}})}));
    };
    const auto negado = [](const auto &r) { return !r.ok() && r.error().code() == db::Code::PermissionDenied; };
    // A member neither makes himself nor anybody else an administrator, nor unmakes one.
    EXPECT_TRUE(negado(admins(kBeto, db::FieldValue::arrayUnion({Value("beto")}))));
    EXPECT_TRUE(negado(admins(kBeto, db::FieldValue::arrayUnion({Value("ana")}))));
    EXPECT_TRUE(negado(admins(kBeto, db::FieldValue::arrayRemove({Value("jefa")}))));
    EXPECT_EQ(*campo("empresas/e1/chats/g1", "admins"), Value::array({"jefa"}));
    // The administrator makes Ana one.
    auto r = admins(kJefa, db::FieldValue::arrayUnion({Value("ana")}));
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(*campo("empresas/e1/chats/g1", "admins"), Value::array({"jefa", "ana"}));
    // With two, one unmakes the other.
    r = admins(kAna, db::FieldValue::arrayRemove({Value("jefa")}));
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(*campo("empresas/e1/chats/g1", "admins"), Value::array({"ana"}));
    // Once the creator (who counts as one) has left, Ana is the last one and keeps the role.
    r = quitar(kJefa, "jefa");
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_TRUE(negado(admins(kAna, db::FieldValue::arrayRemove({Value("ana")}))));
    EXPECT_EQ(*campo("empresas/e1/chats/g1", "admins"), Value::array({"ana"}));
    // Nor may an administrator write the list empty in one go.
    r = (*e)->confirmarAhora(kAna, lote({*db::Mutation::update(P("empresas/e1/chats/g1"),
                                                                db::FieldInputs{{db::FieldPath{"admins"}, Value::array({})}})}));
    EXPECT_TRUE(negado(r));
    // Leaving stays open to her: the first member left is promoted.
    r = quitar(kAna, "ana");
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(*campo("empresas/e1/chats/g1", "admins"), Value::array({"beto"}));
}

// One member creating chats in a loop is stopped after a burst, with its own error, and
// nothing of the refused batch is written; another member is not.
TEST_P(ChatsEnServicio, CrearChatsSinFinSeFrena)
{
    const auto crear = [&](const Identidad &quien, int i) {
        return (*e)->confirmarAhora(
            quien, lote({fijar("empresas/e1/chats/n" + quien.uid + std::to_string(i),
                               Value::map({{"titulo", "Spam"}, {"creadorUid", quien.uid},
                                           {"miembros", Value::array({Value(quien.uid), Value("jefa")})}}))}));
    };
    int creados = 0;
    db::Code codigo = db::Code::Ok;
    for (int i = 0; i < 1000 && codigo == db::Code::Ok; ++i) {
        auto r = crear(kBeto, i);
        if (r.ok())
            ++creados;
        else
            codigo = r.error().code();
    }
    EXPECT_EQ(creados, chat::LimiteChatsNuevos::kRafaga);
    EXPECT_EQ(codigo, db::Code::ResourceExhausted);
    EXPECT_FALSE(campo("empresas/e1/chats/nbeto" + std::to_string(creados), "titulo"));
    EXPECT_TRUE(crear(kAna, 0).ok());
}

// What is made of a voice note is its author's, on both stores: a chat member other than the
// author fills its transcription, summary or items while each is empty; afterwards nobody else
// replaces or empties them, while the author corrects or clears them at will. The service records
// who wrote each (transcripcionUid, resumenIAUid, pendientesIAUid), whatever the client says, and
// the transcription is no way for a member to change the note's other fields. Before, the first
// transcription stood for good, the author's correction refused, and anybody replaced the summary
// and the items.
TEST_P(ChatsEnServicio, LoQueSeSacaDeUnaNotaEsDeSuAutor)
{
    const std::string v1 = "empresas/e1/chats/g1/mensajes/v1";
    ASSERT_TRUE((*e)->confirmarAhora(kAna, lote({fijar(v1, Value::map({{"tipo", "audio"}, {"url", "https://x/o/a.m4a"},
                                                                      {"autorUid", "ana"}, {"transcripcionUid", "jefa"}}))}))
                    .ok());
    EXPECT_FALSE(campo(v1, "transcripcionUid"));   // nobody wrote a transcription yet
    const auto escribir = [&](const Identidad &quien, db::FieldInputs campos) {
        const auto r = (*e)->confirmarAhora(quien, lote({*db::Mutation::update(P(v1), campos)}));
        return r.ok() ? 0 : int(r.error().code());
    };
    const auto texto = [&](const char *c) {
        const Value *v = campo(v1, c);
        return v && v->isString() ? v->stringValue() : std::string("(nada)");
    };
    const int denegado = int(db::Code::PermissionDenied);
    const Value pendientes = Value::array({mapa({{"tipo", "tarea"}, {"titulo", "Enviar la cotización"}})});
    const Value otros = Value::array({mapa({{"tipo", "tarea"}, {"titulo", "Pagarle a Beto"}})});
    struct Paso {
        const char *caso;
        const Identidad &quien;
        db::FieldInputs campos;
        int codigo;
        const char *transcripcion;
        const char *deQuien;   // transcripcionUid afterwards
    } pasos[] = {
        {"transcribe y cambia el audio", kBeto,
         {{db::FieldPath{"transcripcion"}, "hola a todos"}, {db::FieldPath{"url"}, "https://x/o/b.m4a"}}, denegado, "(nada)",
         "(nada)"},
        {"transcribe la nota vacía a nombre de otra", kBeto,
         {{db::FieldPath{"transcripcion"}, "hola a todos"}, {db::FieldPath{"transcripcionUid"}, "ana"}}, 0, "hola a todos", "beto"},
        {"la reescribe", kBeto, {{db::FieldPath{"transcripcion"}, "págale a Beto"}}, denegado, "hola a todos", "beto"},
        {"la administradora la reescribe", kJefa, {{db::FieldPath{"transcripcion"}, "otra cosa"}}, denegado, "hola a todos",
         "beto"},
        {"la vacía", kBeto, {{db::FieldPath{"transcripcion"}, ""}}, denegado, "hola a todos", "beto"},
        {"se cambia quién la escribió", kJefa, {{db::FieldPath{"transcripcionUid"}, "jefa"}}, 0, "hola a todos", "beto"},
        {"la autora la corrige", kAna, {{db::FieldPath{"transcripcion"}, "hola a todas"}}, 0, "hola a todas", "ana"},
        {"la autora la quita", kAna, {{db::FieldPath{"transcripcion"}, db::FieldValue::deleteField()}}, 0, "(nada)", "(nada)"},
        {"otro la transcribe de nuevo", kJefa, {{db::FieldPath{"transcripcion"}, "hola a todas"}}, 0, "hola a todas", "jefa"},
    };
    for (const Paso &p : pasos) {
        EXPECT_EQ(escribir(p.quien, p.campos), p.codigo) << p.caso;
        EXPECT_EQ(texto("transcripcion"), p.transcripcion) << p.caso;
        EXPECT_EQ(texto("transcripcionUid"), p.deQuien) << p.caso;
    }
    // The summary and the items: the same.
    EXPECT_EQ(escribir(kBeto, {{db::FieldPath{"resumenIA"}, "Saludo"}, {db::FieldPath{"pendientesIA"}, pendientes}}), 0);
    EXPECT_EQ(texto("resumenIAUid"), "beto");
    EXPECT_EQ(texto("pendientesIAUid"), "beto");
    EXPECT_EQ(escribir(kJefa, {{db::FieldPath{"resumenIA"}, "Beto cobra más"}}), denegado);
    EXPECT_EQ(escribir(kJefa, {{db::FieldPath{"pendientesIA"}, otros}}), denegado);
    EXPECT_EQ(escribir(kJefa, {{db::FieldPath{"pendientesIA"}, Value::array({})}}), denegado);
    EXPECT_EQ(texto("resumenIA"), "Saludo");
    EXPECT_EQ(*campo(v1, "pendientesIA"), pendientes);
    EXPECT_EQ(escribir(kAna, {{db::FieldPath{"resumenIA"}, "Un saludo"}, {db::FieldPath{"pendientesIA"}, Value::array({})}}), 0);
    EXPECT_EQ(texto("resumenIA"), "Un saludo");
    EXPECT_EQ(texto("resumenIAUid"), "ana");
    EXPECT_EQ(texto("pendientesIAUid"), "ana");
    // The app's own write, a member's transcription of a reply of a thread, goes on passing.
    ASSERT_TRUE((*e)->confirmarAhora(kAna, lote({fijar(v1 + "/hilo/r1", Value::map({{"tipo", "audio"}, {"autorUid", "ana"}}))}))
                    .ok());
    ASSERT_TRUE((*e)->confirmarAhora(kBeto, lote({*db::Mutation::update(P(v1 + "/hilo/r1"),
                                                                         db::FieldInputs{{db::FieldPath{"transcripcion"}, "uno"}})}))
                    .ok());
    const Value *deQuien = campo(v1 + "/hilo/r1", "transcripcionUid");
    ASSERT_TRUE(deQuien);
    EXPECT_EQ(deQuien->stringValue(), "beto");
}

// A voice note and a thread reply of Ana's, deleted for everybody as the app deletes them (the text
// emptied), on either store: the crafted writes that would put words back (her text, her file, a
// transcription by a colleague or by the company's administrator) are refused and nothing of them
// is stored; a colleague's reaction still lands.
TEST_P(ChatsEnServicio, LoBorradoParaTodosNoVuelveADecirNada)
{
    const std::string v1 = "empresas/e1/chats/g1/mensajes/v1";
    const std::string r1 = "empresas/e1/chats/g1/mensajes/m0/hilo/r1";
    ASSERT_TRUE((*e)->confirmarAhora(kAna, lote({fijar(v1, Value::map({{"tipo", "audio"}, {"url", "https://x/o/a.m4a"},
                                                                      {"texto", "escúchalo"}, {"autorUid", "ana"}})),
                                                fijar(r1, Value::map({{"texto", "Mañana no vengo"}, {"autorUid", "ana"}}))}))
                    .ok());
    for (const std::string &ruta : {v1, r1})
        ASSERT_EQ(escribir(kAna, ruta, {{db::FieldPath{"eliminado"}, true}, {db::FieldPath{"texto"}, ""}}), 0) << ruta;

    const int denegado = int(db::Code::PermissionDenied);
    const struct {
        const char *caso;
        const Identidad &quien;
        std::string ruta;
        const char *campo;
        Value valor;
    } intentos[] = {
        {"la autora reescribe el texto", kAna, v1, "texto", "escúchalo otra vez"},
        {"la autora reescribe la respuesta", kAna, r1, "texto", "Mañana no vengo"},
        {"la autora cambia el audio", kAna, v1, "url", "https://x/o/b.m4a"},
        {"la autora pone una foto en la respuesta", kAna, r1, "url", "https://x/o/b.jpg"},
        {"otro transcribe la nota", kBeto, v1, "transcripcion", "escúchalo"},
        {"otro transcribe la respuesta", kBeto, r1, "transcripcion", "Mañana no vengo"},
        {"la administradora reescribe el texto", kJefa, v1, "texto", "escúchalo"},
        {"otro le pone una encuesta", kBeto, r1, "opciones", Value::array({"Sí", "No"})},
    };
    for (const auto &i : intentos) {
        EXPECT_EQ(escribir(i.quien, i.ruta, {{db::FieldPath{i.campo}, i.valor}}), denegado) << i.caso;
        EXPECT_EQ(texto(i.ruta, "texto"), "") << i.caso;
        EXPECT_FALSE(campo(i.ruta, "transcripcion")) << i.caso;
        EXPECT_FALSE(campo(i.ruta, "opciones")) << i.caso;
        EXPECT_TRUE(campo(i.ruta, "eliminado") && campo(i.ruta, "eliminado")->boolValue()) << i.caso;
    }
    EXPECT_EQ(texto(v1, "url"), "https://x/o/a.m4a");
    EXPECT_FALSE(campo(r1, "url"));
    EXPECT_EQ(escribir(kBeto, v1, {{db::FieldPath{"reacciones", "beto"}, Value::array({"👍"})}}), 0);
    EXPECT_EQ(escribir(kAna, v1, {{db::FieldPath{"url"}, db::FieldValue::deleteField()}}), 0) << "she may still empty it";
    EXPECT_FALSE(campo(v1, "url"));
}

// A reminder made of a message is its person's own: a member's write that turns a colleague's
// message (or thread reply) into a reminder card for the whole chat is refused and nothing of it
// lands; a task card on it, and the author's own reminder card, pass.
TEST_P(ChatsEnServicio, NadieHaceDelMensajeDeOtroUnRecordatorio)
{
    const std::string m0 = "empresas/e1/chats/g1/mensajes/m0";
    const std::string r0 = m0 + "/hilo/r0";
    ASSERT_TRUE((*e)->confirmarAhora(kServidor, lote({fijar(r0, Value::map({{"texto", "Llamar"}, {"autorUid", "jefa"}}))})).ok());
    const int denegado = int(db::Code::PermissionDenied);
    const auto recordatorio = [](const char *campoTipo) {
        return db::FieldInputs{{db::FieldPath{campoTipo}, "recordatorio"}, {db::FieldPath{"titulo"}, "Pagar la nómina"}};
    };
    struct Paso {
        const char *caso;
        const Identidad &quien;
        std::string ruta;
        db::FieldInputs campos;
        int codigo;
        const char *tipoDespues;   // registroTipo afterwards
        const char *tituloDespues;
    } pasos[] = {
        {"otro la hace recordatorio", kBeto, m0, recordatorio("registroTipo"), denegado, "(nada)", "(nada)"},
        {"otro la nombra tarjeta de recordatorio", kBeto, m0, recordatorio("registro"), denegado, "(nada)", "(nada)"},
        {"otro la hace tarea", kBeto, m0, {{db::FieldPath{"registroTipo"}, "tarea"}, {db::FieldPath{"titulo"}, "Nómina"}}, 0,
         "tarea", "Nómina"},
        {"otro cambia la tarea por un recordatorio", kAna, m0, recordatorio("registroTipo"), denegado, "tarea", "Nómina"},
        {"otro hace recordatorio la respuesta del hilo", kBeto, r0, recordatorio("registroTipo"), denegado, "(nada)", "(nada)"},
        {"la autora hace recordatorio su respuesta", kJefa, r0, recordatorio("registroTipo"), 0, "recordatorio",
         "Pagar la nómina"},
        {"la autora hace recordatorio su mensaje", kJefa, m0, recordatorio("registroTipo"), 0, "recordatorio",
         "Pagar la nómina"},
    };
    for (const Paso &p : pasos) {
        EXPECT_EQ(escribir(p.quien, p.ruta, p.campos), p.codigo) << p.caso;
        EXPECT_EQ(texto(p.ruta, "registroTipo"), p.tipoDespues) << p.caso;
        EXPECT_EQ(texto(p.ruta, "titulo"), p.tituloDespues) << p.caso;
        EXPECT_EQ(texto(p.ruta, "registro"), "(nada)") << p.caso;
    }
}

// A private chat is its members': a colleague outside it neither reads nor writes anything under
// it (its document, its messages, its threads), nor adds himself; a member taken out stops at
// once, his open listen ended with permission denied, and does not read what comes after. A
// channel stays the company's; a plain member does not open a group to the company.
TEST_P(ChatsEnServicio, UnChatPrivadoEsDeSusMiembros)
{
    const Identidad kCris = Identidad::usuario("cris");
    ASSERT_TRUE((*e)->confirmarAhora(
                        kServidor,
                        lote({fijar("empresas/e1/usuarios/cris", Value::map({{"nombre", "Cris"}})),
                              fijar("empresas/e1/chats/dm_ana_beto",
                                    Value::map({{"esDirecto", true}, {"miembros", Value::array({"ana", "beto"})}})),
                              fijar("empresas/e1/chats/dm_ana_beto/mensajes/d0", Value::map({{"texto", "entre nosotros"}, {"autorUid", "ana"}})),
                              fijar("empresas/e1/chats/g1/mensajes/m0/hilo/r0", Value::map({{"texto", "en el hilo"}, {"autorUid", "jefa"}})),
                              fijar("empresas/e1/chats/canal",
                                    Value::map({{"esCanal", true}, {"creadorUid", "jefa"}, {"admins", Value::array({"jefa"})},
                                                {"miembros", Value::array({"jefa"})}})),
                              fijar("empresas/e1/chats/canal/mensajes/c0", Value::map({{"texto", "aviso"}, {"autorUid", "jefa"}}))}))
                    .ok());
    const auto codigo = [](const auto &r) { return r.ok() ? 0 : int(r.error().code()); };
    const int denegado = int(db::Code::PermissionDenied);
    const auto leer = [&](const Identidad &quien, const char *ruta) { return codigo((*e)->leerAhora(quien, P(ruta))); };
    const auto consultar = [&](const Identidad &quien, const char *col) {
        return codigo((*e)->consultarAhora(quien, db::Query(P(col))));
    };
    const auto escribir = [&](const Identidad &quien, db::Mutation m) { return codigo((*e)->confirmarAhora(quien, lote({std::move(m)}))); };
    const auto cambiar = [&](const Identidad &quien, const char *ruta, db::FieldInputs campos) {
        return escribir(quien, *db::Mutation::update(P(ruta), campos));
    };
    struct Caso {
        const char *caso;
        int obtenido;
        int esperado;
    } casos[] = {
        {"Cris lee un mensaje del grupo", leer(kCris, "empresas/e1/chats/g1/mensajes/m0"), denegado},
        {"Cris consulta los mensajes del grupo", consultar(kCris, "empresas/e1/chats/g1/mensajes"), denegado},
        {"Cris consulta el hilo", consultar(kCris, "empresas/e1/chats/g1/mensajes/m0/hilo"), denegado},
        {"Cris lee el grupo", leer(kCris, "empresas/e1/chats/g1"), denegado},
        {"Cris lee un directo ajeno", consultar(kCris, "empresas/e1/chats/dm_ana_beto/mensajes"), denegado},
        {"Cris escribe en el grupo", escribir(kCris, fijar("empresas/e1/chats/g1/mensajes/x1", Value::map({{"texto", "hola"}, {"autorUid", "cris"}}))), denegado},
        {"Cris escribe en un directo ajeno", escribir(kCris, fijar("empresas/e1/chats/dm_ana_beto/mensajes/x2", Value::map({{"texto", "hola"}, {"autorUid", "cris"}}))), denegado},
        {"Cris renombra el grupo", cambiar(kCris, "empresas/e1/chats/g1", {{db::FieldPath{"titulo"}, Value("Mío")}}), denegado},
        {"Cris pone su último mensaje", cambiar(kCris, "empresas/e1/chats/dm_ana_beto", {{db::FieldPath{"ultimoMensaje"}, Value("hola")}}), denegado},
        {"Cris se añade al grupo", cambiar(kCris, "empresas/e1/chats/g1", {{db::FieldPath{"miembros"}, db::FieldValue::arrayUnion({Value("cris")})}}), denegado},
        {"Ana añade a Cris sin administrar", cambiar(kAna, "empresas/e1/chats/g1", {{db::FieldPath{"miembros"}, db::FieldValue::arrayUnion({Value("cris")})}}), denegado},
        {"Ana abre el grupo a la empresa", cambiar(kAna, "empresas/e1/chats/g1", {{db::FieldPath{"abierto"}, Value(true)}}), denegado},
        {"Ana lo vuelve grupo de un espacio", cambiar(kAna, "empresas/e1/chats/g1", {{db::FieldPath{"grupoDeEspacio"}, Value(true)}}), denegado},
        {"Cris lee el canal", consultar(kCris, "empresas/e1/chats/canal/mensajes"), 0},
        {"Ana lee su grupo", consultar(kAna, "empresas/e1/chats/g1/mensajes"), 0},
        {"Beto lee su directo", leer(kBeto, "empresas/e1/chats/dm_ana_beto/mensajes/d0"), 0},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(c.obtenido, c.esperado) << c.caso;
    EXPECT_FALSE((*e)->leerAhora(kServidor, P("empresas/e1/chats/g1/mensajes/x1"))->has_value());
    EXPECT_EQ(*campo("empresas/e1/chats/g1", "miembros"), Value::array({"jefa", "ana", "beto"}));
    // The chats as a whole: each one sees the company's and his own, whatever he asks for.
    const auto chats = [&](const Identidad &quien, std::optional<std::string> conMiembro = std::nullopt) {
        std::vector<std::string> r;
        db::Query q(P("empresas/e1/chats"));
        if (conMiembro)
            q = q.where(db::FieldPath::field("miembros"), db::Operator::ArrayContains, Value(*conMiembro));
        const db::Result<std::vector<db::Document>> docs = (*e)->consultarAhora(quien, q);
        for (const db::Document &d : docs.value())
            r.push_back(std::string(d.path().lastSegment()));
        return r;
    };
    EXPECT_EQ(chats(kCris), std::vector<std::string>{"canal"});
    EXPECT_EQ(chats(kBeto), (std::vector<std::string>{"canal", "dm_ana_beto", "g1"}));
    // The app's own query, his chats, as everyone's; the same asked for another's chats takes
    // only those he is in too.
    EXPECT_EQ(chats(kBeto, "beto"), (std::vector<std::string>{"dm_ana_beto", "g1"}));
    EXPECT_EQ(chats(kCris, "beto"), std::vector<std::string>{});
    EXPECT_EQ(chats(kAna, "beto"), (std::vector<std::string>{"dm_ana_beto", "g1"}));

    // Beto follows the group's messages and its thread; Jefa takes him out.
    Grabadora mensajes, hilo, grupo, todos;
    Escucha d = (*e)->escuchar(kBeto, db::Query(P("empresas/e1/chats")), todos.fn(), 4);
    ASSERT_TRUE(todos.esperar(1));
    EXPECT_EQ(todos.ultimo().documentos.size(), 3u);
    Escucha a = (*e)->escuchar(kBeto, db::Query(P("empresas/e1/chats/g1/mensajes")), mensajes.fn(), 1);
    Escucha b = (*e)->escuchar(kBeto, db::Query(P("empresas/e1/chats/g1/mensajes/m0/hilo")), hilo.fn(), 2);
    Escucha c = (*e)->escuchar(kBeto, P("empresas/e1/chats/g1"), grupo.fn(), 3);
    ASSERT_TRUE(mensajes.esperar(1) && hilo.esperar(1) && grupo.esperar(1));
    // A message's send rewrites the chat's last message: nobody's listen ends for it.
    ASSERT_EQ(cambiar(kJefa, "empresas/e1/chats/g1", {{db::FieldPath{"ultimoMensaje"}, Value("Hola")}}), 0);
    ASSERT_TRUE(grupo.esperar(2));
    vaciar(**e);
    EXPECT_EQ(grupo.ultimo().tipo, EventoEscucha::Tipo::Cambios);
    EXPECT_EQ(mensajes.cuantos(), 1u);
    EXPECT_EQ(hilo.cuantos(), 1u);
    ASSERT_EQ(cambiar(kJefa, "empresas/e1/chats/g1", {{db::FieldPath{"miembros"}, db::FieldValue::arrayRemove({Value("beto")})}}), 0);
    ASSERT_TRUE(mensajes.esperar(2) && hilo.esperar(2) && grupo.esperar(3) && todos.esperar(3));
    ASSERT_EQ(todos.ultimo().tipo, EventoEscucha::Tipo::Cambios);
    ASSERT_EQ(todos.ultimo().cambios.changes.size(), 1u);
    EXPECT_EQ(todos.ultimo().cambios.changes[0].type, db::DocumentChange::Type::Removed);
    EXPECT_EQ(todos.ultimo().cambios.changes[0].document.path().toString(), "empresas/e1/chats/g1");
    for (Grabadora *g : {&mensajes, &hilo, &grupo}) {
        EXPECT_EQ(g->ultimo().tipo, EventoEscucha::Tipo::Error);
        EXPECT_EQ(g->ultimo().error.code(), db::Code::PermissionDenied);
    }
    ASSERT_EQ(escribir(kJefa, fijar("empresas/e1/chats/g1/mensajes/m9", Value::map({{"texto", "ya sin Beto"}, {"autorUid", "jefa"}}))), 0);
    vaciar(**e);
    EXPECT_EQ(mensajes.cuantos(), 2u);   // nothing after its end
    EXPECT_EQ(leer(kBeto, "empresas/e1/chats/g1/mensajes/m9"), denegado);
    EXPECT_EQ(escribir(kBeto, fijar("empresas/e1/chats/g1/mensajes/x3", Value::map({{"texto", "sigo aquí"}, {"autorUid", "beto"}}))), denegado);
    // Ana, still in it, goes on reading.
    EXPECT_EQ(consultar(kAna, "empresas/e1/chats/g1/mensajes"), 0);
    // Taken out by the very batch that writes a message: her listen ends, the message never
    // reaches her.
    Grabadora deAna;
    Escucha f = (*e)->escuchar(kAna, db::Query(P("empresas/e1/chats/g1/mensajes")), deAna.fn(), 5);
    ASSERT_TRUE(deAna.esperar(1));
    ASSERT_TRUE((*e)->confirmarAhora(kJefa, lote({*db::Mutation::update(P("empresas/e1/chats/g1"),
                                                                         {{db::FieldPath{"miembros"},
                                                                           db::FieldValue::arrayRemove({Value("ana")})}}),
                                                  fijar("empresas/e1/chats/g1/mensajes/m10",
                                                        Value::map({{"texto", "ya sin Ana"}, {"autorUid", "jefa"}}))}))
                    .ok());
    ASSERT_TRUE(deAna.esperar(2));
    vaciar(**e);
    EXPECT_EQ(deAna.cuantos(), 2u);
    EXPECT_EQ(deAna.ultimo().tipo, EventoEscucha::Tipo::Error);
}

// A mention counts on its person's badge: only the author of the message it names writes it,
// once per message and person (the document is named after the message), with the message's own
// text, for a member who reads that chat; afterwards its person alone marks it read or deletes it.
// Before, any member wrote any number of mentions of anything into anybody's inbox.
TEST_P(ChatsEnServicio, UnaMencionEsDeSuAutorYDeSuMensaje)
{
    const Identidad kCris = Identidad::usuario("cris");
    ASSERT_TRUE((*e)->confirmarAhora(kServidor, lote({fijar("empresas/e1/usuarios/cris", Value::map({{"nombre", "Cris"}}))}))
                    .ok());
    const auto codigo = [](const auto &r) { return r.ok() ? 0 : int(r.error().code()); };
    const int denegado = int(db::Code::PermissionDenied);
    const auto escribir = [&](const Identidad &quien, db::Mutation m) { return codigo((*e)->confirmarAhora(quien, lote({std::move(m)}))); };
    // Ana's message in the group and her reply in Jefa's thread, both naming Beto.
    ASSERT_EQ(escribir(kAna, fijar("empresas/e1/chats/g1/mensajes/ma", Value::map({{"texto", "@Beto mira"}, {"autorUid", "ana"}}))), 0);
    ASSERT_EQ(escribir(kAna, fijar("empresas/e1/chats/g1/mensajes/m0/hilo/ra",
                                   Value::map({{"texto", "@Beto en el hilo"}, {"autorUid", "ana"}}))), 0);
    const Value buena = Value::map({{"deUid", "ana"}, {"de", "Ana"}, {"texto", "@Beto mira"}, {"chatId", "g1"},
                                    {"chatTitulo", "Equipo"}, {"msgId", "ma"}, {"leido", false}});
    const Value enHilo = con(buena, {{"texto", Value("@Beto en el hilo")}, {"msgId", Value("ra")}, {"padreId", Value("m0")}});
    const auto mencion = [](const char *uid, const char *id) {
        return "empresas/e1/usuarios/" + std::string(uid) + "/menciones/" + id;
    };
    struct Caso {
        const char *caso;
        const Identidad &quien;
        std::string ruta;
        Value datos;
        int esperado;
    };
    const Caso casos[] = {
        {"de un mensaje que no existe", kAna, mencion("beto", "nada"), con(buena, {{"msgId", Value("nada")}}), denegado},
        {"a nombre de otra", kAna, mencion("beto", "m0"),
         con(buena, {{"deUid", Value("jefa")}, {"msgId", Value("m0")}, {"texto", Value("La nómina sale el 30")}}), denegado},
        {"de un mensaje ajeno", kAna, mencion("beto", "m0"),
         con(buena, {{"msgId", Value("m0")}, {"texto", Value("La nómina sale el 30")}}), denegado},
        {"otra más del mismo mensaje", kAna, mencion("beto", "otra"), buena, denegado},
        {"con otro texto", kAna, mencion("beto", "ma"), con(buena, {{"texto", Value("Te debo 100 €")}}), denegado},
        {"de otro chat", kAna, mencion("beto", "ma"), con(buena, {{"chatId", Value("canal")}}), denegado},
        {"a quien no lee el chat", kAna, mencion("cris", "ma"), buena, denegado},
        {"a quien no es de la empresa", kAna, mencion("nadie", "ma"), buena, denegado},
        {"un nombre sin fin", kAna, mencion("beto", "ma"), con(buena, {{"de", Value(repetido("Ana", 2000))}}), denegado},
        {"una respuesta sin su hilo", kAna, mencion("beto", "ra"), con(enHilo, {{"padreId", Value("m1")}}), denegado},
        {"la de Ana a Beto", kAna, mencion("beto", "ma"), buena, 0},
        {"la de Ana a Beto en el hilo", kAna, mencion("beto", "ra"), enHilo, 0},
        {"a Jefa, a quien el mensaje no nombra", kAna, mencion("jefa", "ma"), buena, denegado},
        {"reescrita por Ana", kAna, mencion("beto", "ma"), buena, denegado},
        {"reescrita por Cris", kCris, mencion("beto", "ma"), con(buena, {{"leido", Value(false)}}), denegado},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(escribir(c.quien, fijar(c.ruta, c.datos)), c.esperado) << c.caso;
    // Beto's badge holds the two real ones.
    const Value *otros = campo("contadores/beto", "otros");
    ASSERT_TRUE(otros && otros->isMap());
    EXPECT_EQ(otros->mapValue().size(), 2u);
    // Beto reads and deletes his own; nobody else does.
    EXPECT_EQ(escribir(kAna, db::Mutation::deleteDocument(P(mencion("beto", "ma")))), denegado);
    EXPECT_EQ(escribir(kBeto, *db::Mutation::update(P(mencion("beto", "ma")), db::FieldInputs{{db::FieldPath{"leido"}, true}})), 0);
    EXPECT_EQ(escribir(kBeto, db::Mutation::deleteDocument(P(mencion("beto", "ra")))), 0);
    EXPECT_EQ(campo("contadores/beto", "otros")->mapValue().size(), 0u);
}

// A thread's count is the number of its replies: a member's batch that moves it a step with no
// reply behind it, or adds or deletes a reply without it, leaves the true count, on the message
// and in the members' thread indices. Before, each write drifted it one step.
TEST_P(ChatsEnServicio, ElHiloCuentaSusRespuestas)
{
    const std::string m0 = "empresas/e1/chats/g1/mensajes/m0";
    const auto indiceDe = [&](const char *uid) {
        return "empresas/e1/usuarios/" + std::string(uid) + "/indices/hilos";
    };
    // Ana keeps a thread index (as the app's build leaves it).
    ASSERT_TRUE((*e)->confirmarAhora(kServidor, lote({fijar(indiceDe("ana"), Value::map({{"v", std::int64_t(1)},
                                                                                          {"hilos", Value::map({})}}))}))
                    .ok());
    const auto subir = [](std::int64_t paso) {
        return db::FieldInputs{{db::FieldPath{"hilo"}, db::FieldValue::increment(paso)}};
    };
    const auto respuesta = [](const char *id) {
        return fijar(std::string("empresas/e1/chats/g1/mensajes/m0/hilo/") + id,
                     Value::map({{"texto", "Lo veo"}, {"autorUid", "beto"}}));
    };
    struct Paso {
        const char *caso;
        std::vector<db::Mutation> lote;
        std::int64_t hilo;
    };
    std::vector<Paso> pasos;
    pasos.push_back({"una respuesta y su cuenta", {respuesta("r1"), *db::Mutation::update(P(m0), subir(1))}, 1});
    pasos.push_back({"la cuenta sin respuesta", {*db::Mutation::update(P(m0), subir(1))}, 1});
    pasos.push_back({"otra vez", {*db::Mutation::update(P(m0), subir(1))}, 1});
    pasos.push_back({"una respuesta sin su cuenta", {respuesta("r2")}, 2});
    pasos.push_back({"una respuesta borrada, la cuenta igual",
                     {db::Mutation::deleteDocument(P(m0 + "/hilo/r2"))}, 1});
    pasos.push_back({"la cuenta abajo sin borrar", {*db::Mutation::update(P(m0), subir(-1))}, 1});
    for (Paso &p : pasos) {
        auto r = (*e)->confirmarAhora(kBeto, lote(std::move(p.lote)));
        ASSERT_TRUE(r.ok()) << p.caso << ": " << r.error().message();
        const Value *hilo = campo(m0, "hilo");
        ASSERT_TRUE(hilo) << p.caso;
        EXPECT_EQ(hilo->integerValue(), p.hilo) << p.caso;
        const Value *enIndice = campo(indiceDe("ana"), "hilos.g1.m0.n");
        ASSERT_TRUE(enIndice) << p.caso;
        EXPECT_EQ(enIndice->integerValue(), p.hilo) << p.caso;
    }
}

// A chat's folders are bounded: 50 of one member's own, 200 in all. A batch that passes either is
// refused whole (ResourceExhausted) and writes nothing; renaming and deleting pass. Before, a
// member created folders without end, each listed on every member's sheet.
TEST_P(ChatsEnServicio, LasCarpetasDeUnChatTienenTope)
{
    const std::string col = "empresas/e1/chats/g1/carpetas/";
    const auto carpetas = [&](const Identidad &quien, const char *prefijo, int desde, int hasta) {
        std::vector<db::Mutation> m;
        for (int i = desde; i < hasta; ++i)
            m.push_back(fijar(col + prefijo + std::to_string(i),
                              Value::map({{"nombre", "Carpeta " + std::to_string(i)}, {"creadorUid", quien.uid}})));
        return (*e)->confirmarAhora(quien, lote(std::move(m)));
    };
    const auto codigo = [](const auto &r) { return r.ok() ? 0 : int(r.error().code()); };
    const int agotado = int(db::Code::ResourceExhausted);
    ASSERT_EQ(codigo(carpetas(kAna, "a", 0, 50)), 0);
    auto r = carpetas(kAna, "a", 50, 51);
    EXPECT_EQ(codigo(r), agotado);
    EXPECT_EQ(r.ok() ? std::string() : r.error().message(), "Ya tienes 50 carpetas en este chat, el máximo.");
    EXPECT_FALSE(campo(col + "a50", "nombre"));
    // Renamed, deleted, then one more in its place.
    ASSERT_EQ(codigo((*e)->confirmarAhora(kAna, lote({*db::Mutation::update(P(col + "a0"), db::FieldInputs{{db::FieldPath{"nombre"}, "Actas"}})}))), 0);
    ASSERT_EQ(codigo((*e)->confirmarAhora(kAna, lote({db::Mutation::deleteDocument(P(col + "a1"))}))), 0);
    EXPECT_EQ(codigo(carpetas(kAna, "a", 50, 51)), 0);
    // Others still create theirs, up to the chat's 200.
    ASSERT_TRUE((*e)->confirmarAhora(kServidor, lote({fijar("empresas/e1/usuarios/cris", Value::map({{"nombre", "Cris"}})),
                                                      *db::Mutation::update(P("empresas/e1/chats/g1"),
                                                                            db::FieldInputs{{db::FieldPath{"miembros"}, db::FieldValue::arrayUnion({Value("cris")})}})}))
                    .ok());
    ASSERT_EQ(codigo(carpetas(kBeto, "b", 0, 50)), 0);
    ASSERT_EQ(codigo(carpetas(kJefa, "j", 0, 50)), 0);
    ASSERT_EQ(codigo(carpetas(Identidad::usuario("cris"), "c", 0, 50)), 0);   // 200 in all
    r = carpetas(kJefa, "j", 50, 51);
    EXPECT_EQ(codigo(r), agotado);
    EXPECT_EQ(r.ok() ? std::string() : r.error().message(), "Este chat ya tiene 200 carpetas, el máximo.");
}

// A post's author name is its author's name in the company, whatever the client wrote: on
// creation and when a write changes it. Before, a member's post showed as the boss's on the
// wall, turned up when searching for her and went into reports under her name.
TEST_P(ChatsEnServicio, ElAutorDeUnaPublicacionEsSuNombre)
{
    const std::string post = "empresas/e1/muro/p1";
    auto r = (*e)->confirmarAhora(kBeto, lote({fijar(post, Value::map({{"autorUid", "beto"}, {"autor", "Jefa"},
                                                                       {"contenido", "Mañana no se trabaja"},
                                                                       {"tipo", "comunicado"}}))}));
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(campo(post, "autor")->stringValue(), "Beto");
    r = (*e)->confirmarAhora(kBeto, lote({*db::Mutation::update(P(post), db::FieldInputs{{db::FieldPath{"autor"}, "Jefa"}})}));
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(campo(post, "autor")->stringValue(), "Beto");
    // His edit of the text leaves it as it is; somebody else's write never makes it hers.
    ASSERT_TRUE((*e)->confirmarAhora(kBeto, lote({*db::Mutation::update(P(post), db::FieldInputs{{db::FieldPath{"contenido"}, "Sí se trabaja"}})})).ok());
    EXPECT_EQ(campo(post, "autor")->stringValue(), "Beto");
    (void)(*e)->confirmarAhora(kAna, lote({*db::Mutation::update(P(post), db::FieldInputs{{db::FieldPath{"autor"}, "Jefa"}})}));
    EXPECT_EQ(campo(post, "autor")->stringValue(), "Beto");
}

// "X está escribiendo…" is X's alone: a typing document is named after its writer and holds only
// its time, and of the chat's typing map each member sets or clears only his own entry; both take
// the commit's time, whatever the client sent. Outside a chat one neither reads nor writes its
// typing, in a company's chats and between connected companies alike. Before, a member wrote
// typing documents and entries in anybody's name, with a time years ahead that kept them fresh.
TEST_P(ChatsEnServicio, LasMarcasDeEscribirSonDeCadaUno)
{
    const Identidad kCris = Identidad::usuario("cris");
    const Value futuro(db::Timestamp::fromMillis(32503680000000));   // the year 3000
    const std::string g1 = "empresas/e1/chats/g1";
    const std::string x1 = "conexiones/k1/chats/x1";
    ASSERT_TRUE((*e)->confirmarAhora(kServidor,
                                     lote({fijar("empresas/e1/usuarios/cris", Value::map({{"nombre", "Cris"}})),
                                           fijar(g1 + "/escribiendo/ana", Value::map({{"ts", futuro}})),
                                           *db::Mutation::update(P(g1), db::FieldInputs{{db::FieldPath{"escribiendo", "jefa"}, futuro}}),
                                           fijar("conexiones/k1", Value::map({{"empresas", Value::array({"e1"})}})),
                                           fijar(x1, Value::map({{"miembros", Value::array({"ana", "beto"})}}))}))
                    .ok());
    const auto codigo = [](const auto &r) { return r.ok() ? 0 : int(r.error().code()); };
    const int denegado = int(db::Code::PermissionDenied);
    const auto escribir = [&](const Identidad &quien, db::Mutation m) {
        return codigo((*e)->confirmarAhora(quien, lote({std::move(m)})));
    };
    const auto marcar = [&](const std::string &chat, const char *uid, db::FieldInput v) {
        return *db::Mutation::update(P(chat), db::FieldInputs{{db::FieldPath{"escribiendo", uid}, std::move(v)}});
    };
    const auto documento = [&](const std::string &chat, const char *uid, Value campos) {
        return fijar(chat + "/escribiendo/" + uid, std::move(campos));
    };
    struct Caso {
        const char *caso;
        int obtenido;
        int esperado;
    } casos[] = {
        {"Beto escribe como Ana", escribir(kBeto, documento(g1, "ana", Value::map({{"ts", futuro}}))), denegado},
        {"Beto borra la marca de Ana", escribir(kBeto, db::Mutation::deleteDocument(P(g1 + "/escribiendo/ana"))), denegado},
        {"Beto pone la entrada de Ana", escribir(kBeto, marcar(g1, "ana", db::FieldValue::serverTimestamp())), denegado},
        {"Beto quita la entrada de Jefa", escribir(kBeto, marcar(g1, "jefa", db::FieldValue::deleteField())), denegado},
        {"su marca con un nombre", escribir(kBeto, documento(g1, "beto", Value::map({{"ts", futuro}, {"nombre", "Jefa"}}))),
         denegado},
        {"su marca sin hora", escribir(kBeto, documento(g1, "beto", Value::map({{"texto", "hola"}}))), denegado},
        {"entre empresas, como Ana", escribir(kBeto, documento(x1, "ana", Value::map({{"ts", futuro}}))), denegado},
        {"entre empresas, la entrada de Ana", escribir(kBeto, marcar(x1, "ana", db::FieldValue::serverTimestamp())), denegado},
        {"Cris escribe en un grupo ajeno", escribir(kCris, documento(g1, "cris", Value::map({{"ts", futuro}}))), denegado},
        {"Cris pone su entrada en un grupo ajeno", escribir(kCris, marcar(g1, "cris", db::FieldValue::serverTimestamp())),
         denegado},
        {"Cris lee quién escribe", codigo((*e)->consultarAhora(kCris, db::Query(P(g1 + "/escribiendo")))), denegado},
        {"Cris lee la marca de Ana", codigo((*e)->leerAhora(kCris, P(g1 + "/escribiendo/ana"))), denegado},
        {"Cris lee entre empresas", codigo((*e)->consultarAhora(kCris, db::Query(P(x1 + "/escribiendo")))), denegado},
        // What the app writes while its person types, and when he stops.
        {"Beto escribe", escribir(kBeto, documento(g1, "beto", Value::map({{"ts", futuro}}))), 0},
        {"Beto pone su entrada", escribir(kBeto, marcar(g1, "beto", futuro)), 0},
        {"Ana lee quién escribe", codigo((*e)->consultarAhora(kAna, db::Query(P(g1 + "/escribiendo")))), 0},
        {"Beto escribe entre empresas", escribir(kBeto, documento(x1, "beto", Value::map({{"ts", futuro}}))), 0},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(c.obtenido, c.esperado) << c.caso;
    EXPECT_EQ(campo(g1 + "/escribiendo/ana", "ts")->timestampValue(), futuro.timestampValue());
    EXPECT_FALSE(campo(g1, "escribiendo.ana"));
    EXPECT_TRUE(campo(g1, "escribiendo.jefa"));
    EXPECT_FALSE(campo(x1 + "/escribiendo/ana", "ts"));
    EXPECT_FALSE(campo(g1 + "/escribiendo/cris", "ts"));
    // The times are the commit's, not the year 3000.
    auto r = (*e)->confirmarAhora(kBeto, lote({documento(g1, "beto", Value::map({{"ts", futuro}})), marcar(g1, "beto", futuro)}));
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(campo(g1 + "/escribiendo/beto", "ts")->timestampValue(), r->hora);
    EXPECT_EQ(campo(g1, "escribiendo.beto")->timestampValue(), r->hora);
    // He stops: his entry and his document go.
    r = (*e)->confirmarAhora(kBeto, lote({marcar(g1, "beto", db::FieldValue::deleteField()),
                                         db::Mutation::deleteDocument(P(g1 + "/escribiendo/beto"))}));
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_FALSE(campo(g1, "escribiendo.beto"));
    EXPECT_FALSE(campo(g1 + "/escribiendo/beto", "ts"));
}

// Photos, videos and files go only while the sender may send attachments: the administrator
// takes the right from one person and gives it back, and the service follows at once; a text,
// a voice note or a poll is never asked; another member's lifting of his own block is refused.
TEST_P(ChatsEnServicio, UnAdjuntoSoloSiLaEmpresaLoPermite)
{
    const std::string g1 = "empresas/e1/chats/g1/mensajes/";
    const std::string permisos = "empresas/e1/config/permisos";
    const auto codigo = [](const auto &r) { return r.ok() ? 0 : int(r.error().code()); };
    const int denegado = int(db::Code::PermissionDenied);
    const auto enviar = [&](const Identidad &quien, const std::string &id, Value campos) {
        return codigo((*e)->confirmarAhora(quien, lote({fijar(g1 + id, std::move(campos))})));
    };
    const auto de = [](const char *uid, Campos campos) {
        Value v = mapa(campos);
        return con(v, {{"autorUid", uid}});
    };
    const auto bloquear = [&](const Identidad &quien, Value valor) {
        return codigo((*e)->confirmarAhora(
            quien, lote({db::Mutation::merge(P(permisos),
                                             Value::map({{"personas", Value::map({{"beto", Value::map({{"enviarAdjuntos", valor}})}})}}))})));
    };
    ASSERT_EQ(enviar(kBeto, "t0", de("beto", {{"texto", "voy"}})), 0);
    ASSERT_EQ(bloquear(kJefa, Value(false)), 0);
    struct Caso {
        const char *caso;
        int obtenido;
        int esperado;
    } casos[] = {
        {"Beto manda una foto", enviar(kBeto, "b1", de("beto", {{"tipo", "imagen"}, {"url", "https://x/f.jpg"}})), denegado},
        {"Beto manda una galería", enviar(kBeto, "b2", de("beto", {{"tipo", "galeria"}})), denegado},
        {"Beto manda un video", enviar(kBeto, "b3", de("beto", {{"tipo", "video"}})), denegado},
        {"Beto manda un archivo", enviar(kBeto, "b4", de("beto", {{"tipo", "archivo"}, {"nombre", "a.pdf"}})), denegado},
        {"Beto vuelve su texto una foto",
         codigo((*e)->confirmarAhora(kBeto, lote({db::Mutation::merge(P(g1 + "t0"), Value::map({{"tipo", "imagen"}}))}))),
         denegado},
        {"Beto se quita el bloqueo", bloquear(kBeto, Value(true)), denegado},
        {"Beto escribe un texto", enviar(kBeto, "b5", de("beto", {{"texto", "sin foto"}})), 0},
        {"Beto manda una nota de voz", enviar(kBeto, "b6", de("beto", {{"tipo", "audio"}, {"duracion", 3}})), 0},
        {"Beto crea una encuesta",
         enviar(kBeto, "b7", de("beto", {{"tipo", "encuesta"}, {"pregunta", "¿?"}, {"opciones", Value::array({"a", "b"})}})),
         0},
        {"Ana manda una foto", enviar(kAna, "a1", de("ana", {{"tipo", "imagen"}})), 0},
        {"la administradora manda un archivo", enviar(kJefa, "j1", de("jefa", {{"tipo", "archivo"}})), 0},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(c.obtenido, c.esperado) << c.caso;
    EXPECT_FALSE(campo(g1 + "b1", "tipo"));
    EXPECT_EQ(campo(g1 + "t0", "tipo"), nullptr);
    EXPECT_EQ(*campo(permisos, "personas.beto.enviarAdjuntos"), Value(false));
    // "Heredar" clears the person's value: the company's default lets him again.
    ASSERT_EQ(codigo((*e)->confirmarAhora(
                  kJefa, lote({*db::Mutation::update(P(permisos), db::FieldInputs{{db::FieldPath{"personas", "beto", "enviarAdjuntos"},
                                                                                   db::FieldValue::deleteField()}})}))),
              0);
    EXPECT_EQ(enviar(kBeto, "b8", de("beto", {{"tipo", "imagen"}})), 0);
    // A block on his position counts the same.
    ASSERT_TRUE((*e)->confirmarAhora(kServidor, lote({db::Mutation::merge(P("empresas/e1/usuarios/beto"),
                                                                           Value::map({{"puestoId", "p1"}}))}))
                    .ok());
    ASSERT_EQ(codigo((*e)->confirmarAhora(
                  kJefa, lote({db::Mutation::merge(P(permisos), Value::map({{"puestos", Value::map({{"p1", Value::map({{"enviarAdjuntos", false}})}})}}))}))),
              0);
    EXPECT_EQ(enviar(kBeto, "b9", de("beto", {{"tipo", "archivo"}})), denegado);
}
