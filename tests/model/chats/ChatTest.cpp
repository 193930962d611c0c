/*
 * Checks how Chat::mapear turns a document, a chat id and a user's uid into a Chat, and what that
 * Chat then answers about its type, visible names, members and unread state. Nearly every test is
 * a table: a row holds a document, the loop maps it and compares the result, and the row's name is
 * printed on failure. The uid passed to mapear matters as much as the document, since pins, read
 * marks, the other person and unread state are all worked out for that user. The tests share no
 * state, so each builds its own documents and directory.
 */
#include "model/chats/Chat.h"
#include "model/personas/TaDirectorio.h"

#include "Documentos.h"

#include <gtest/gtest.h>

#include <functional>

using namespace doc;

namespace {

// What an empty document maps to for the user "yo".
Chat porDefecto(const QString &id = "c1")
{
    // Whatever is not set here keeps Chat's own default, so a row only has to state its
    // differences. "Chat" is the title used when the document gives no usable titulo or nombre,
    // and "C" is the initial taken from it.
    Chat c;
    c.id = id;
    c.miUid = "yo";
    c.titulo = "Chat";
    c.iniciales = "C";
    return c;
}

// One row of the mapping table. cambios edits a finished Chat and nothing is recomputed after it,
// so a row that changes the title must also set the initials that follow from it.
struct Caso {
    const char *nombre;
    const char *id;
    Value documento;
    std::function<void(Chat &)> cambios;   // applied to porDefecto(id)
};

} // namespace

TEST(ChatMapeo, CamposPorDefectoYRespaldos)
{
    // A field of the wrong type counts as absent, so its default stays. Colours drop their
    // fraction: 4278255360.7 becomes 4278255360, which is 0xFF00FF00, while NaN, infinity and
    // 1e300 leave no colour. Unread counts do the same (1.5 gives 1) and drop text and NaN. The
    // long last message keeps 1018 x's: one isolate, "hola", the other isolate and 1018 make 1024
    // units, so the expected text is what remains of a 1024-unit cut once both isolates are
    // removed. In nombres, inner spaces collapse, and an email address, a number and "usuario" are
    // left out.
    const Caso casos[] = {
        {"documento vacio", "c1", vacio(), [](Chat &) {}},
        {"tipos equivocados dan el defecto", "c1",
         mapa({{"esDirecto", "si"}, {"miembros", "ana"}, {"titulo", 3}, {"detalle", false}, {"color", "#FF0000"},
               {"esCanal", 1}, {"admins", lista({"a", 1})}, {"ultimoTs", "ayer"}, {"fotoUrl", 5}}),
         [](Chat &) {}},
        {"titulo desde nombre", "c1", mapa({{"nombre", "ventas"}}),
         [](Chat &c) { c.titulo = "ventas"; c.iniciales = "V"; }},
        {"titulo gana a nombre", "c1", mapa({{"titulo", "Equipo"}, {"nombre", "otro"}}),
         [](Chat &c) { c.titulo = "Equipo"; c.iniciales = "E"; }},
        {"iniciales guardadas vacias siguen vacias", "c1", mapa({{"titulo", "Equipo"}, {"iniciales", ""}}),
         [](Chat &c) { c.titulo = "Equipo"; c.iniciales = ""; }},
        {"iniciales de un emoji enteras", "c1", mapa({{"titulo", "\U0001F1F2\U0001F1FD México"}}),
         [](Chat &c) { c.titulo = "\U0001F1F2\U0001F1FD México"; c.iniciales = "\U0001F1F2\U0001F1FD"; }},
        {"fotoUrl vacia es ausente", "c1", mapa({{"fotoUrl", ""}}), [](Chat &) {}},
        // What a member writes shows in every member's list: bounded, in the order it was typed.
        {"titulo enorme se corta", "c1", mapa({{"titulo", std::string(900000, 'T')}}),
         [](Chat &c) { c.titulo = QString(300, u'T'); c.iniciales = "T"; }},
        {"titulo sin overrides", "c1", mapa({{"titulo", "Equipo \u202Eovarb\u202C"}}),
         [](Chat &c) { c.titulo = "Equipo ovarb"; c.iniciales = "E"; }},
        {"ultimo mensaje acotado y sin aislantes", "c1",
         mapa({{"ultimoMensaje", "\u2067hola\u2069" + std::string(5000, 'x')}}),
         [](Chat &c) { c.ultimoMensaje = "hola" + QString(1018, u'x'); }},
        {"fotoUrl", "c1", mapa({{"fotoUrl", "https://f/x.png"}}), [](Chat &c) { c.fotoUrl = "https://f/x.png"; }},
        {"color numerico", "c1", mapa({{"color", 4278255360LL}}), [](Chat &c) { c.colorArgb = 0xFF00FF00; }},
        {"color doble", "c1", mapa({{"color", 4278255360.7}}), [](Chat &c) { c.colorArgb = 0xFF00FF00; }},
        {"color NaN", "c1", mapa({{"color", nan()}}), [](Chat &) {}},
        {"color infinito", "c1", mapa({{"color", inf()}}), [](Chat &) {}},
        {"color fuera de rango", "c1", mapa({{"color", 1e300}}), [](Chat &) {}},
        {"ultimoMensaje desde preview", "c1", mapa({{"preview", "hola"}}), [](Chat &c) { c.ultimoMensaje = "hola"; }},
        {"noLeidos sin los que no son numero", "c1",
         mapa({{"noLeidos", mapa({{"ana", 2}, {"beto", "3"}, {"caro", 1.5}, {"dani", nan()}})}}),
         [](Chat &c) { c.noLeidos = {{"ana", 2}, {"caro", 1}}; }},
        {"leido del usuario", "c1", mapa({{"leido", mapa({{"yo", ts(kT0)}, {"ana", ts(kT0 + 5)}})}}),
         [](Chat &c) {
             // The user's own mark is expected twice, as leidoMio and as an entry of leidos; ana's
             // appears only in leidos.
             c.leidoMio = fecha(kT0);
             c.leidos = {{"yo", fecha(kT0)}, {"ana", fecha(kT0 + 5)}};
         }},
        {"leido que no es marca de tiempo", "c1", mapa({{"leido", mapa({{"yo", 5}})}}), [](Chat &) {}},
        {"fijado por presencia de la clave", "c1",
         mapa({{"fijadoPor", mapa({{"yo", false}})}, {"silenciadoPor", mapa({{"ana", true}})},
               {"archivadoPor", mapa({{"yo", Value()}})}}),
         [](Chat &c) { c.fijado = true; c.archivado = true; }},
        {"banderas y textos opcionales", "c1",
         mapa({{"esGrupo", true}, {"esSolo", true}, {"soloUid", "yo"}, {"notaTipo", "idea"}, {"espacioId", "e9"},
               {"grupoDeEspacio", true}, {"abierto", true}, {"admins", lista({"ana"})}, {"creadorUid", "ana"},
               {"solicitudDe", "beto"}, {"solicitudEstado", "pendiente"}, {"solicitudMotivo", "nivel"},
               {"ultimoAutorUid", "ana"}, {"ultimoTs", ts(kT0)}, {"detalle", "d"}}),
         [](Chat &c) {
             // The document has no titulo, so the title and initials of porDefecto must survive
             // all these flags.
             c.esGrupoFlag = c.esSolo = c.grupoDeEspacio = c.abierto = true;
             c.soloUid = "yo";
             c.notaTipo = "idea";
             c.espacioId = "e9";
             c.admins = {"ana"};
             c.creadorUid = "ana";
             c.solicitudDe = "beto";
             c.solicitudEstado = "pendiente";
             c.solicitudMotivo = "nivel";
             c.ultimoAutorUid = "ana";
             c.ultimoTs = fecha(kT0);
             c.detalle = "d";
         }},
        {"nombres en forma publica", "c1",
         mapa({{"nombres", mapa({{"ana", "  Ana   López "}, {"beto", "beto@x.com"}, {"caro", 7}, {"dani", "usuario"}})}}),
         [](Chat &c) { c.nombres = {{"ana", "Ana López"}}; }},
    };
    // The whole Chat is compared, not just the field a row is about, so a document that disturbs
    // another compared field fails too. The uid here has to stay equal to the miUid that
    // porDefecto sets.
    for (const Caso &c : casos) {
        Chat esperado = porDefecto(c.id);
        c.cambios(esperado);
        EXPECT_EQ(Chat::mapear(c.id, c.documento, "yo"), esperado) << c.nombre;
    }
}

// A direct chat takes its title from the other member's entry in nombres and never from the stored
// titulo. It is direct by its flag or by an id starting with "dm_", and the prefix wins over a
// false flag.
TEST(ChatMapeo, ChatsDirectos)
{
    // Both people have a name here, so picking the user's own would show as "Yo Mismo" instead of
    // "Ana".
    const Value nombres = mapa({{"ana", "Ana"}, {"yo", "Yo Mismo"}});
    const struct {
        const char *nombre;
        const char *id;
        Value documento;
        std::optional<QString> otro;
        const char *titulo;
        const char *iniciales;
    } casos[] = {
        {"por bandera", "c1", mapa({{"esDirecto", true}, {"miembros", lista({"yo", "ana"})}, {"nombres", nombres}}),
         QString("ana"), "Ana", "A"},
        {"por id dm_ aunque la bandera diga que no", "dm_ana_yo",
         mapa({{"esDirecto", false}, {"miembros", lista({"ana", "yo"})}, {"nombres", nombres}}), QString("ana"), "Ana", "A"},
        {"el titulo guardado se ignora", "dm_x",
         mapa({{"titulo", "Guardado"}, {"miembros", lista({"yo", "ana"})}, {"nombres", mapa({})}}), QString("ana"), "", ""},
        {"solo el propio usuario", "dm_x", mapa({{"titulo", "T"}, {"miembros", lista({"yo"})}}), std::nullopt, "", ""},
        {"un grupo no tiene otro", "g1", mapa({{"miembros", lista({"yo", "ana"})}}), std::nullopt, "Chat", "C"},
    };
    // With id "dm_x" the other person can only come from miembros. If the user is the sole member
    // there is no other, and the title stays empty rather than falling back to "Chat" as a group's
    // does.
    for (const auto &c : casos) {
        const Chat chat = Chat::mapear(c.id, c.documento, "yo");
        EXPECT_EQ(chat.otroUid, c.otro) << c.nombre;
        EXPECT_EQ(chat.titulo, QString::fromUtf8(c.titulo)) << c.nombre;
        EXPECT_EQ(chat.iniciales, QString::fromUtf8(c.iniciales)) << c.nombre;
    }
}

TEST(ChatMapeo, Zumbido)
{
    // A buzz is pending only if its sender is text, is not the user, and vistoPor has no key for
    // the user. The key alone counts as seen, even with the value false; a vistoPor that is not a
    // map counts as seen by nobody.
    const struct { const char *nombre; Value zumbido; bool pendiente; } casos[] = {
        {"propio", mapa({{"de", "yo"}}), false},
        {"de otro sin vistoPor", mapa({{"de", "ana"}}), true},
        {"de otro visto por mi", mapa({{"de", "ana"}, {"vistoPor", mapa({{"yo", false}})}}), false},
        {"de otro visto por otro", mapa({{"de", "ana"}, {"vistoPor", mapa({{"beto", true}})}}), true},
        {"vistoPor que no es mapa", mapa({{"de", "ana"}, {"vistoPor", "yo"}}), true},
        {"de que no es texto", mapa({{"de", 3}}), false},
        {"no es mapa", Value("ana"), false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(Chat::mapear("c1", mapa({{"zumbido", c.zumbido}}), "yo").zumbidoPendiente, c.pendiente) << c.nombre;
}

TEST(ChatMapeo, UidConPuntoNoSeParte)
{
    // A uid may contain a dot, so it has to be looked up as one whole key. Treated as a path,
    // "ana.perez" would miss the entries below and find the nested one instead.
    const QString uid = "ana.perez";
    const Value d = mapa({{"fijadoPor", mapa({{"ana.perez", true}})},
                          {"leido", mapa({{"ana.perez", ts(kT0)}})},
                          {"noLeidos", mapa({{"ana.perez", 0}, {"beto", 0}})},
                          // A nested "ana" -> "perez" is another user's entry, not this one.
                          {"silenciadoPor", mapa({{"ana", mapa({{"perez", true}})}})}});
    const Chat c = Chat::mapear("c1", d, uid);
    EXPECT_TRUE(c.fijado);
    // Only the nested ana and perez entry exists in silenciadoPor, so true here would mean the uid
    // had been split.
    EXPECT_FALSE(c.silenciado);
    EXPECT_EQ(c.leidoMio, fecha(kT0));
    // Beto's zero is what makes this true; the user's own count does not take part.
    EXPECT_TRUE(c.todosLeyeron());
}

TEST(Chat, Tipo)
{
    // The rows fix the precedence: esSolo first, then espacioId (a grupo if grupoDeEspacio is set,
    // otherwise an espacio even with esCanal), then esCanal, then direct. Whatever is left is a
    // grupo, even when esGrupo is false.
    const struct { const char *nombre; Value documento; const char *id; TipoChat tipo; } casos[] = {
        {"nota aunque tenga espacio", mapa({{"esSolo", true}, {"espacioId", "e"}}), "c", TipoChat::nota},
        {"grupo de espacio", mapa({{"espacioId", "e"}, {"grupoDeEspacio", true}}), "c", TipoChat::grupo},
        {"espacio", mapa({{"espacioId", "e"}, {"esCanal", true}}), "c", TipoChat::espacio},
        {"canal gana a directo", mapa({{"esCanal", true}, {"esDirecto", true}}), "c", TipoChat::canal},
        {"directo", mapa({}), "dm_a", TipoChat::directo},
        {"esGrupo no decide", mapa({{"esGrupo", false}}), "c", TipoChat::grupo},
    };
    for (const auto &c : casos)
        EXPECT_EQ(Chat::mapear(c.id, c.documento, "yo").tipo(), c.tipo) << c.nombre;
    // A type added to or dropped from the list fails here, a reminder to extend the rows above.
    EXPECT_EQ(todosTiposChat().size(), 5);
    EXPECT_EQ(textoDeTipoChat(TipoChat::espacio), "espacio");
}

TEST(Chat, NombresVisiblesConYSinDirectorio)
{
    // Three levels of knowledge about a person: ana has a name, luis only a handle, and nadie has
    // neither.
    TaDirectorio dir;
    dir.personas.insert("ana", Persona{"ana", "Ana Dir", {}, {}, {}, {}, "ana_h"});
    dir.personas.insert("luis", Persona{"luis", "", {}, {}, {}, {}, "luis_h"});
    dir.personas.insert("nadie", Persona{"nadie", "", {}, {}, {}, {}, ""});

    // copia is the name stored inside the chat itself, as opposed to the one in the directory; an
    // empty copia stands for a chat without one.
    auto directo = [](const char *otro, const char *copia) {
        return Chat::mapear("dm_x", mapa({{"miembros", lista({"yo", otro})}, {"nombres", mapa({{otro, copia}})}}), "yo");
    };
    // A direct chat's title tries the directory's name, then the stored copy, then "@" with the
    // handle, and last "Sin nombre", the one case where sinNombre is true. The initials follow the
    // copy even when the directory supplies the title: "Ana Dir" goes with "C" from "Copia".
    // Without a copy they come from the handle, "L" for luis_h. A group with an empty title shows
    // "Chat", keeps its empty initials and is not nameless.
    const struct {
        const char *nombre;
        Chat chat;
        const TaDirectorio *dir;
        const char *titulo;
        bool sinNombre;
        const char *iniciales;
    } casos[] = {
        {"directo con directorio (iniciales de la copia)", directo("ana", "Copia"), &dir, "Ana Dir", false, "C"},
        {"directo sin nombre en directorio usa la copia", directo("luis", "Copia Luis"), &dir, "Copia Luis", false, "C"},
        {"directo solo con handle", directo("luis", ""), &dir, "@luis_h", false, "L"},
        {"directo sin nada", directo("nadie", ""), &dir, "Sin nombre", true, ""},
        {"directo sin directorio ni copia", directo("ana", ""), nullptr, "Sin nombre", true, ""},
        {"directo sin directorio con copia", directo("ana", "Copia"), nullptr, "Copia", false, "C"},
        {"grupo", Chat::mapear("g", mapa({{"titulo", "Equipo"}}), "yo"), &dir, "Equipo", false, "E"},
        {"grupo con titulo vacio", Chat::mapear("g", mapa({{"titulo", ""}}), "yo"), &dir, "Chat", false, ""},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(c.chat.tituloVisible(c.dir), QString::fromUtf8(c.titulo)) << c.nombre;
        EXPECT_EQ(c.chat.sinNombre(c.dir), c.sinNombre) << c.nombre;
        EXPECT_EQ(c.chat.inicialesVisibles(c.dir), QString::fromUtf8(c.iniciales)) << c.nombre;
    }
}

// Who a chat's members line and panel count and list: a group's list less those given "Dar de
// baja" (still listed, marked), a company channel the directory's active members (its own listed
// first, then by name), a channel of a space or without a directory its list.
TEST(Chat, Integrantes)
{
    // Dada's last value, false, makes her the inactive one. "ido", used in the rows, is
    // deliberately not in the directory.
    TaDirectorio dir;
    dir.personas.insert("ana", Persona{"ana", "Ana", {}, {}, {}, {}, "ana"});
    dir.personas.insert("zoe", Persona{"zoe", "Zoe", {}, {}, {}, {}, "zoe"});
    dir.personas.insert("beto", Persona{"beto", "beto", {}, {}, {}, {}, "beto"});
    dir.personas.insert("dada", Persona{"dada", "Dada", {}, {}, {}, {}, "dada", false});
    // An empty directory is a different case from a null one: a channel then shows its own list
    // instead of nobody. Inside this test the name hides the vacio() function used elsewhere.
    const TaDirectorio vacio;
    const auto chat = [](const Value &datos) { return Chat::mapear("c", datos, "ana"); };
    // cuenta is the listed entries less the inactive ones: zoe, dada, ana and ido give 3, since
    // someone unknown to the directory still counts. Repeats stay in a group's list, and both of
    // dada's are subtracted, leaving 1. A company channel drops the repeated zoe, the inactive
    // dada and the unknown ido, then adds ana and beto by name.
    const struct {
        const char *nombre;
        Chat chat;
        const TaDirectorio *dir;
        QStringList uids;
        QStringList deBaja;
        qsizetype cuenta;
    } casos[] = {
        {"grupo", chat(mapa({{"miembros", lista({"zoe", "dada", "ana", "ido"})}})), &dir, {"zoe", "dada", "ana", "ido"}, {"dada"}, 3},
        {"grupo repetido", chat(mapa({{"miembros", lista({"ana", "dada", "dada"})}})), &dir, {"ana", "dada", "dada"}, {"dada"}, 1},
        {"grupo sin directorio", chat(mapa({{"miembros", lista({"ana", "dada"})}})), nullptr, {"ana", "dada"}, {}, 2},
        {"canal", chat(mapa({{"esCanal", true}, {"miembros", lista({"zoe", "dada", "ido", "zoe"})}})), &dir, {"zoe", "ana", "beto"}, {}, 3},
        {"canal sin directorio aún", chat(mapa({{"esCanal", true}, {"miembros", lista({"zoe", "dada"})}})), &vacio, {"zoe", "dada"}, {}, 2},
        {"canal de un espacio", chat(mapa({{"esCanal", true}, {"espacioId", "s1"}, {"miembros", lista({"zoe", "dada"})}})), &dir,
         {"zoe", "dada"}, {"dada"}, 1},
    };
    for (const auto &c : casos) {
        const IntegrantesChat r = c.chat.integrantes(c.dir);
        EXPECT_EQ(r.uids, c.uids) << c.nombre;
        EXPECT_EQ(r.deBaja, QSet<QString>(c.deBaja.begin(), c.deBaja.end())) << c.nombre;
        EXPECT_EQ(r.cuenta, c.cuenta) << c.nombre;
        // cuentaIntegrantes must agree with the count integrantes gives, so a change to one rule
        // has to reach both.
        EXPECT_EQ(c.chat.cuentaIntegrantes(c.dir), c.cuenta) << c.nombre;
    }
}

TEST(Chat, NoLeidoYTodosLeyeron)
{
    const Value ultimo = ts(kT0);
    const struct { const char *nombre; Value documento; const char *uid; bool noLeido; bool todos; } casos[] = {
        {"sin ultimoTs", mapa({{"ultimoAutorUid", "ana"}}), "yo", false, false},
        {"mensaje propio", mapa({{"ultimoTs", ultimo}, {"ultimoAutorUid", "yo"}}), "yo", false, false},
        {"sin usuario", mapa({{"ultimoTs", ultimo}, {"ultimoAutorUid", "ana"}}), "", false, false},
        {"nunca leido", mapa({{"ultimoTs", ultimo}, {"ultimoAutorUid", "ana"}}), "yo", true, false},
        {"leido antes", mapa({{"ultimoTs", ultimo}, {"leido", mapa({{"yo", ts(kT0 - 1)}})}}), "yo", true, false},
        {"leido a la vez", mapa({{"ultimoTs", ultimo}, {"leido", mapa({{"yo", ultimo}})}}), "yo", false, false},
        // After her reading, what the service still counts of it: what came after was deleted
        // for everybody (or was of whom she blocked), or one of it is left.
        {"leido antes, nada contado", mapa({{"ultimoTs", ultimo}, {"leido", mapa({{"yo", ts(kT0 - 1)}})}, {"noLeidos", mapa({{"yo", 0}})}}),
         "yo", false, false},
        {"leido antes, uno contado", mapa({{"ultimoTs", ultimo}, {"leido", mapa({{"yo", ts(kT0 - 1)}})}, {"noLeidos", mapa({{"yo", 1}})}}),
         "yo", true, false},
        // "Marcar no leído" takes her mark away: unread with nothing counted.
        {"marcado no leido", mapa({{"ultimoTs", ultimo}, {"ultimoAutorUid", "ana"}, {"noLeidos", mapa({{"yo", 0}})}}), "yo", true,
         false},
        {"solo mi entrada", mapa({{"noLeidos", mapa({{"yo", 0}})}}), "yo", false, false},
        {"todos en cero", mapa({{"noLeidos", mapa({{"yo", 4}, {"ana", 0}, {"beto", 0}})}}), "yo", false, true},
        {"uno pendiente", mapa({{"noLeidos", mapa({{"ana", 0}, {"beto", 2}})}}), "yo", false, false},
    };
    for (const auto &c : casos) {
        const Chat chat = Chat::mapear("c", c.documento, c.uid);
        EXPECT_EQ(chat.noLeido(), c.noLeido) << c.nombre;
        EXPECT_EQ(chat.todosLeyeron(), c.todos) << c.nombre;
    }
}

TEST(Chat, SoporteYNotas)
{
    EXPECT_TRUE(Chat::mapear("soporte_yo", vacio(), "yo").esSoporte());
    // With an empty uid the id equals the prefix plus the uid, yet it must not count as a support
    // chat.
    EXPECT_FALSE(Chat::mapear("soporte_", vacio(), "").esSoporte());
    EXPECT_FALSE(Chat::mapear("soporte_ana", vacio(), "yo").esSoporte());

    // The fallback for a note without a type and for a type that is not in the list.
    const NotaTipo general{"general", "Nota", "doc.text.fill"};
    EXPECT_EQ(notaTipoInfo(std::nullopt), general);
    EXPECT_EQ(notaTipoInfo(QString("inventado")), general);
    EXPECT_EQ(notaTipoInfo(QString("trabajo")), (NotaTipo{"trabajo", "Trabajo", "briefcase.fill"}));
    EXPECT_EQ(kNotaTipos().size(), 5);
}
