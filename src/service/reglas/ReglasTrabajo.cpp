/*
 * Judges writes and deletions of a company's work records: tasks, spaces, goals, team habits and
 * their checks, events, and the chats tied to spaces. A write check gets the stored fields (null
 * on creation) and the proposed ones, bounds their sizes with acotado, then asks who the caller is
 * and which fields differ. Other documents a decision needs, such as the space of a goal or the
 * habit of a check, are read through the reader passed in. espaciosConSuChat works on a whole
 * batch instead, because a space and its chat have to be created together.
 */
#include "service/reglas/ReglasTrabajo.h"

#include "service/depositos/CamposDocumento.h"
#include "service/reglas/ReglasEmpresa.h"
#include "service/reglas/ReglasMensajes.h"
#include "service/reglas/ReglasMuro.h"

#include <string>

namespace service::trabajo {

namespace {

// Joined with a space's id it gives its chat's id: space "ventas" has chat "espacio-ventas".
constexpr std::string_view kPrefijoChatEspacio = "espacio-";
constexpr std::int64_t kTopeCheck = 1000;

// Created in one's own name by whoever holds `derecho`; the creator never changes afterwards.
bool autoria(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
             std::string_view derecho, const Reglas::Lector &leer)
{
    // The right is asked for only on creation. Later writes pass here as long as creadorUid stays
    // the same, so callers that restrict who may edit add their own test.
    if (!antes)
        return texto(&despues, "creadorUid") == quien.uid && muro::puede(quien, variable(vars, "e"), derecho, leer);
    return !cambia(antes, despues, "creadorUid");
}

// Three ways to administer a space: having created it, being in its admins, or administering the
// company. The empty uid is refused first so that it can't match an empty creadorUid.
bool administraEspacio(const Identidad &quien, std::string_view empresa, const db::Value *espacio,
                       const Reglas::Lector &leer)
{
    return !quien.uid.empty() &&
           (texto(espacio, "creadorUid") == quien.uid || conjunto(espacio, "admins").count(quien.uid) ||
            esAdmin(quien, empresa, leer));
}

// What changed in a text array besides the caller's own entry.
bool soloElMismo(const db::Value *antes, const db::Value &despues, std::string_view c, std::string_view uid)
{
    // True when the two arrays differ at most in the caller's uid. Being sets, they ignore order
    // and repeats: for "eva", going from [ana, luis] to [luis, ana, eva] passes, while dropping
    // luis as well does not.
    std::set<std::string_view> a = conjunto(antes, c);
    std::set<std::string_view> d = conjunto(&despues, c);
    a.erase(uid);
    d.erase(uid);
    return a == d;
}

// The work area's named fields, in characters (texts) or entries (lists); every other field
// has the general bounds of a company record (empresa::dentro).
struct Tope {
    std::string_view campo;
    std::size_t maximo;
};
// Matched by name against the top-level fields that a write changes. Nested texts are bounded in
// filasDentro.
constexpr Tope kTextos[] = {
    {"titulo", chat::limites::kCorto},    {"nombre", chat::limites::kCorto},     {"responsable", chat::limites::kCorto},
    {"asignadoNombre", chat::limites::kCorto}, {"asignadorNombre", chat::limites::kCorto},
    {"origen", chat::limites::kCorto},    {"ubicacion", chat::limites::kCorto},  {"tipoTarea", chat::limites::kCorto},
    {"tipo", 64},                         {"estado", 64},                        {"prioridad", 64},
    {"recurrencia", 64},                  {"estadoAsignacion", 64},              {"color", 64},
    {"icono", 64},                        {"espacioId", 128},                    {"chatId", 256},
    {"creadorUid", 128},                  {"responsableUid", 128},               {"asignadoUid", 128},
    {"asignadorUid", 128},                {"uid", 128},                          {"cliente", chat::limites::kCorto},
};
// These count entries, not their size, and apply only when the value is an array.
constexpr Tope kListas[] = {
    {"subtareas", 500},      {"responsables", 100},  {"corresponsables", 100}, {"observadores", 500},
    {"recordatorios", 50},   {"adjuntos", 100},      {"hitos", 500},           {"riesgos", 500},
    {"admins", 500},         {"invitados", 2048},    {"miembros", 2048},       {"participantes", 2048},
    {"evidencias", 100},
};
// A subtask's, milestone's or risk's own text.
constexpr std::size_t kTextoDeFila = 4096;

bool textoDentro(const db::Value *v, std::size_t n)
{
    // A missing value or one that isn't a text passes. The byte length is tried first because a
    // text never has more characters than bytes; only a longer one is counted. With a limit of 64,
    // forty "ñ" take 80 bytes but count as 40, so they fit.
    return !v || !v->isString() || v->stringValue().size() <= n || chat::caracteres(v->stringValue()) <= n;
}

// The rows of a list of maps (subtasks, milestones, risks): their short texts.
bool filasDentro(const db::Value &lista)
{
    if (!lista.isArray())
        return true;
    for (const db::Value &fila : lista.arrayValue()) {
        // Entries that aren't maps, such as the plain uids of a members list, have no rows to
        // check.
        if (!fila.isMap())
            continue;
        for (std::string_view c : {"texto", "titulo", "nombre"})
            if (!textoDentro(campo(&fila, c), kTextoDeFila))
                return false;
        for (std::string_view c : {"id", "responsableUid", "uid", "estado"})
            if (!textoDentro(campo(&fila, c), 128))
                return false;
    }
    return true;
}

struct RutaEmpresa {
    std::string empresa;
    std::string coleccion;
    std::string id;
};

// empresas/{e}/{coleccion}/{id}, else nothing.
std::optional<RutaEmpresa> deEmpresa(const db::Path &p)
{
    const std::string s = p.toString();
    if (s.rfind("empresas/", 0) != 0)
        return std::nullopt;
    std::vector<std::string> partes;
    std::size_t i = 0;
    // Splits at each slash and keeps empty parts; the bound is <= so that a path ending in a slash
    // still yields its empty last part.
    while (i <= s.size()) {
        const std::size_t j = s.find('/', i);
        partes.push_back(s.substr(i, j == std::string::npos ? std::string::npos : j - i));
        if (j == std::string::npos)
            break;
        i = j + 1;
    }
    // Exactly four parts: "empresas/a/chats/x" is taken, while a message below that chat has six
    // and gives nothing.
    if (partes.size() != 4)
        return std::nullopt;
    return RutaEmpresa{partes[1], partes[2], partes[3]};
}

} // namespace

// Everybody who carries the task out, whether named in a list or in a single field; somebody named
// in both counts once. The views point into the task's own texts, so the set must not outlive it.
std::set<std::string_view> ejecutoresDe(const db::Value *tarea)
{
    std::set<std::string_view> r = conjunto(tarea, "responsables");
    r.merge(conjunto(tarea, "corresponsables"));
    for (std::string_view c : {"responsableUid", "asignadoUid"})
        if (!texto(tarea, c).empty())
            r.insert(texto(tarea, c));
    return r;
}

// Only people who weren't performers before count, and the caller himself doesn't. If ana changes
// {ana} to {ana, luis}, luis makes it true; taking somebody off, or moving a person from one field
// to another, leaves it false.
bool daAOtros(std::string_view uid, const db::Value *antes, const db::Value &despues)
{
    const std::set<std::string_view> previos = ejecutoresDe(antes);
    for (std::string_view u : ejecutoresDe(&despues))
        if (u != uid && !previos.count(u))
            return true;
    return false;
}

bool acotado(const db::Value *antes, const db::Value &despues)
{
    if (!despues.isMap() || despues.mapValue().size() > 512)
        return false;
    // Only changed fields are measured, so a record already holding an oversized value can still
    // be edited elsewhere. The cap of 512 fields above covers the whole resulting document.
    for (std::string_view c : cambiados(antes, despues)) {
        const db::Value *v = campo(&despues, c);
        if (!v)
            continue;   // removing a field is always within bounds
        if (!empresa::dentro(*v))
            return false;
        for (const Tope &t : kTextos)
            if (t.campo == c && !textoDentro(v, t.maximo))
                return false;
        for (const Tope &t : kListas)
            if (t.campo == c && v->isArray() && v->arrayValue().size() > t.maximo)
                return false;
        // Applied to any changed array, whatever its name.
        if (!filasDentro(*v))
            return false;
    }
    return true;
}

// The keys that name who carries a task out, and who gave it.
constexpr std::string_view kCamposReparto[] = {"responsables",  "corresponsables", "responsableUid",
                                               "asignadoUid",   "asignadorUid",    "asignadorNombre"};

// Passes through several gates in turn: bounds, authorship, who may redistribute, advanced
// features, and giving work to others. A write touching more than one needs every right involved:
// creating a task with subtasks for a colleague takes crearTareas, tareasAvanzadas and
// asignarTareas.
bool escribeTarea(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                  const Reglas::Lector &leer)
{
    const std::string_view e = variable(vars, "e");
    if (quien.uid.empty() || !acotado(antes, despues))
        return false;
    if (!antes) {
        // Every new task, one's own too, is the right of creating tasks.
        if (texto(&despues, "creadorUid") != quien.uid || !empresa::puede(quien, e, "crearTareas", leer))
            return false;
    } else {
        if (cambia(antes, despues, "creadorUid"))
            return false;
        // A caller who is neither the creator nor an administrator can still write, for example to
        // change estado, provided none of these six keys differs.
        const bool reparte = std::any_of(std::begin(kCamposReparto), std::end(kCamposReparto),
                                         [&](std::string_view c) { return cambia(antes, despues, c); });
        const std::string_view creador = texto(antes, "creadorUid");
        // The creator is read from the stored task. One without a creator can be redistributed
        // only by an administrator.
        if (reparte && !(!creador.empty() && creador == quien.uid) && !esAdmin(quien, e, leer))
            return false;
    }
    // Subtasks and repetition are the right of advanced tasks: a subtask more than before, or a
    // repetition set (anything but "unica").
    const auto cuantas = [](const db::Value *t) {
        const db::Value *s = campo(t, "subtareas");
        return s && s->isArray() ? s->arrayValue().size() : std::size_t(0);
    };
    const std::string_view repite = texto(&despues, "recurrencia");
    // Going from 3 subtasks to 4 needs the right; rewording those 3 or removing one doesn't.
    // Clearing recurrencia or setting it to "unica" doesn't either, nor does saving a task whose
    // repetition is left as it was.
    const bool avanzada = cuantas(&despues) > cuantas(antes) ||
                          (cambia(antes, despues, "recurrencia") && !repite.empty() && repite != "unica");
    if (avanzada && !empresa::puede(quien, e, "tareasAvanzadas", leer))
        return false;
    // Giving it to somebody else is the right of assigning tasks.
    return !daAOtros(quien.uid, antes, despues) || empresa::puede(quien, e, "asignarTareas", leer);
}

bool escribeEspacio(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                    const Reglas::Lector &leer)
{
    if (!acotado(antes, despues) || !autoria(quien, vars, antes, despues, "crearEspacios", leer))
        return false;
    if (!antes) {
        // A new space starts with no administrators listed or with its creator alone; others are
        // added in a later write.
        const std::set<std::string_view> admins = conjunto(&despues, "admins");
        return admins.empty() || (admins.size() == 1 && admins.count(quien.uid));
    }
    // Judged on the stored space, so adding oneself to admins in this same write gives no say over
    // it.
    if (administraEspacio(quien, variable(vars, "e"), antes, leer))
        return true;
    // Its name, milestones, risks and responsible person are its administrators' too.
    for (std::string_view c : {"admins", "nombre", "hitos", "riesgos", "responsableUid"})
        if (cambia(antes, despues, c))
            return false;
    // Anybody else may join or leave, but can't add or remove another member.
    return soloElMismo(antes, despues, "miembros", quien.uid);
}

namespace {

// Who may change the responsible person of a goal or a team habit: its creator, an
// administrator of the company or, for one of a space, that space's administrators.
bool cambiaSuResponsable(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                         const db::Value &despues, const Reglas::Lector &leer)
{
    // Creating the record, or leaving its responsible person alone, needs nothing more here.
    if (!antes || !cambia(antes, despues, "responsableUid"))
        return true;
    const std::string empresa(variable(vars, "e"));
    if (texto(antes, "creadorUid") == quien.uid || esAdmin(quien, empresa, leer))
        return true;
    // The space comes from the stored record, so moving the goal to another space in the same
    // write doesn't change whose administrators are asked. A slash in the id would make the path
    // below name a different document.
    const std::string_view espacio = texto(antes, "espacioId");
    if (espacio.empty() || espacio.find('/') != std::string_view::npos)
        return false;
    const db::Value *e = leerRuta("empresas/" + empresa + "/espacios/" + std::string(espacio), leer);
    return e && administraEspacio(quien, empresa, e, leer);
}

} // namespace

bool escribeMeta(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                 const Reglas::Lector &leer)
{
    if (!acotado(antes, despues) || !autoria(quien, vars, antes, despues, "crearMetas", leer) ||
        !cambiaSuResponsable(quien, vars, antes, despues, leer))
        return false;
    // Checked on every write, changed or not: when present it must be a whole number, zero or
    // more.
    const db::Value *v = campo(&despues, "valorActual");
    return !v || (v->isInteger() && v->integerValue() >= 0);
}

bool escribeHabitoEquipo(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                         const db::Value &despues, const Reglas::Lector &leer)
{
    return acotado(antes, despues) && autoria(quien, vars, antes, despues, "crearHabitosEquipo", leer) &&
           cambiaSuResponsable(quien, vars, antes, despues, leer);
}

bool escribeCheckEquipo(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                        const db::Value &despues, const Reglas::Lector &leer)
{
    // The id has to be the caller's uid, an underscore and something further on. For "ana",
    // "ana_lunes" passes and "anabel_lunes" fails, since its fourth character is "b". The length
    // test comes first because the underscore is looked up at position uid.size().
    const std::string_view id = variable(vars, "c");
    if (!acotado(antes, despues) || quien.uid.empty() || id.size() <= quien.uid.size() || id.substr(0, quien.uid.size()) != quien.uid ||
        id[quien.uid.size()] != '_' || texto(&despues, "uid") != quien.uid)
        return false;
    const db::Value *n = campo(&despues, "n");
    if (!n)
        return true;
    if (!n->isInteger() || n->integerValue() < 0)
        return false;
    const db::Value *habito =
        leerRuta("empresas/" + std::string(variable(vars, "e")) + "/habitos/" + std::string(variable(vars, "h")), leer);
    const db::Value *cantidad = campo(habito, "cantidad");
    // The habit's cantidad is the most a check may count, held between 1 and kTopeCheck: 8 allows
    // up to 8, 0 is taken as 1, 5000 as 1000, and a missing or non-integer one as 1.
    const std::int64_t tope =
        cantidad && cantidad->isInteger() ? std::clamp<std::int64_t>(cantidad->integerValue(), 1, kTopeCheck) : 1;
    return n->integerValue() <= tope;
}

bool borraCheckEquipo(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer)
{
    (void)leer;
    const std::string_view id = variable(vars, "c");
    // Ownership is read from the id alone, by the same pattern as in escribeCheckEquipo. With no
    // document there is nothing to refuse.
    return !doc || (!quien.uid.empty() && id.size() > quien.uid.size() && id.substr(0, quien.uid.size()) == quien.uid &&
                    id[quien.uid.size()] == '_');
}

bool escribeAnimo(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                  const Reglas::Lector &leer)
{
    // Adds the size bounds of work records to the mood rule of the feed, which decides on owner
    // and day.
    return acotado(antes, despues) && muro::escribeAnimo(quien, vars, antes, despues, leer);
}

bool escribeEvento(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                   const Reglas::Lector &leer)
{
    if (!acotado(antes, despues) || !autoria(quien, vars, antes, despues, "crearEventos", leer))
        return false;
    // The answers are each invitee's own, whoever writes the event (its creator and an
    // administrator too): nobody gives another person's answer.
    if (!soloEntradaPropia(antes, despues, "confirmaciones", quien.uid))
        return false;
    if (cambia(antes, despues, "confirmaciones")) {
        // Withdrawing one's answer leaves no entry, which is fine; a given one must be a text of
        // at most 16 bytes.
        const db::Value *mia = campo(campo(&despues, "confirmaciones"), quien.uid);
        if (mia && (!mia->isString() || mia->stringValue().size() > 16))
            return false;
    }
    // Creator and responsables are taken from the stored event, so naming oneself in this write
    // doesn't open the rest of it.
    if (!antes || texto(antes, "creadorUid") == quien.uid || conjunto(antes, "responsables").count(quien.uid) ||
        esAdmin(quien, variable(vars, "e"), leer))
        return true;
    for (std::string_view c : cambiados(antes, despues)) {
        if (c == "confirmaciones") {
            continue;   // checked above
        } else if (c == "ultimaActividadUid") {
            // Whoever stamps the last activity can only sign it with his own uid.
            if (texto(&despues, c) != quien.uid)
                return false;
        } else if (c != "ultimaActividadTs") {
            return false;
        }
    }
    return true;
}

bool borraChat(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer)
{
    const std::string_view espacio = texto(doc, "espacioId");
    if (espacio.empty())
        return true;
    const std::string empresa(variable(vars, "e"));
    const db::Value *e = leerRuta("empresas/" + empresa + "/espacios/" + std::string(espacio), leer);
    // A chat whose space no longer exists can be deleted; otherwise it takes an administrator of
    // the space or its responsible person.
    return !e || administraEspacio(quien, empresa, e, leer) ||
           (!quien.uid.empty() && texto(e, "responsableUid") == quien.uid);
}

bool borraEspacio(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer)
{
    // Like borraChat, but the space is the very document being deleted, so nothing else has to be
    // read.
    return !doc || administraEspacio(quien, variable(vars, "e"), doc, leer) ||
           (!quien.uid.empty() && texto(doc, "responsableUid") == quien.uid);
}

bool espaciosConSuChat(const Identidad &quien, const std::vector<db::DocumentUpdate> &cambios,
                       const Reglas::Lector &leer)
{
    if (quien.servidor)
        return true;
    // True when the batch writes this path and the reader doesn't find it yet. It relies on leer
    // showing the state before the batch; otherwise nothing would count as created.
    const auto creaEnElLote = [&](const std::string &ruta) {
        for (const db::DocumentUpdate &u : cambios)
            if (u.document && u.path.toString() == ruta && !leerRuta(ruta, leer))
                return true;
        return false;
    };
    for (const db::DocumentUpdate &u : cambios) {
        if (!u.document)
            continue;
        const std::optional<RutaEmpresa> r = deEmpresa(u.path);
        if (!r)
            continue;
        const std::string base = "empresas/" + r->empresa + "/";
        if (r->coleccion == "chats" && r->id.rfind(kPrefijoChatEspacio, 0) == 0) {
            const std::string espacioId = r->id.substr(kPrefijoChatEspacio.size());
            const db::Value &despues = u.document->fields();
            // Asked on every write of such a chat, not just its creation, so its espacioId can't
            // drift from the space in its id.
            if (texto(&despues, "espacioId") != espacioId)
                return false;
            if (leer(u.path))
                continue;   // an existing chat: the chat rules judge its changes
            const std::string rutaEspacio = base + "espacios/" + espacioId;
            // A space born in this batch isn't stored yet, so there are no administrators to look
            // up. If it already exists, only they may add its chat afterwards.
            if (creaEnElLote(rutaEspacio))
                continue;
            const db::Value *espacio = leerRuta(rutaEspacio, leer);
            if (!espacio || !administraEspacio(quien, r->empresa, espacio, leer))
                return false;
        } else if (r->coleccion == "chats") {
            // A space's group chat opens to the space's people: only somebody in that space (or an
            // administrator of the company) opens one, or points a chat at a space.
            const db::Value &despues = u.document->fields();
            if (!verdadero(&despues, "grupoDeEspacio"))
                continue;
            const db::Value *antes = leer(u.path);
            // A chat that was already the group of this same space isn't judged again, so ordinary
            // edits don't depend on membership. Turning a chat into a group, or changing its
            // espacioId, goes on to the checks below.
            if (antes && verdadero(antes, "grupoDeEspacio") && !cambia(antes, despues, "espacioId"))
                continue;
            const std::string espacioId(texto(&despues, "espacioId"));
            if (espacioId.empty() || espacioId.find('/') != std::string::npos)
                return false;
            const db::Value *espacio = leerRuta(base + "espacios/" + espacioId, leer);
            // Plain members are enough here, unlike for the "espacio-" chat above, which takes an
            // administrator of the space.
            if (!espacio || !(administraEspacio(quien, r->empresa, espacio, leer) || conjunto(espacio, "miembros").count(quien.uid)))
                return false;
        } else if (r->coleccion == "espacios" && !leer(u.path)) {
            // The other half of the pairing: creating espacios/ventas is refused unless the same
            // batch also creates chats/espacio-ventas. A chat stored earlier under that id doesn't
            // count.
            if (!creaEnElLote(base + "chats/" + std::string(kPrefijoChatEspacio) + r->id))
                return false;
        }
    }
    return true;
}

} // namespace service::trabajo
