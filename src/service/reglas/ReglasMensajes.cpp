#include "service/reglas/ReglasMensajes.h"
#include "service/depositos/CamposDocumento.h"
#include "service/reglas/DireccionImagen.h"
#include "service/reglas/ReglasMuro.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <string>

namespace service::chat {

namespace {

// The chat document a message path hangs from ("empresas/e/chats/c" or "conexiones/k/chats/c").
std::string rutaChat(const VariablesRegla &vars)
{
    const std::string_view e = variable(vars, "e");
    const std::string base = !e.empty() ? "empresas/" + std::string(e) : "conexiones/" + std::string(variable(vars, "k"));
    return base + "/chats/" + std::string(variable(vars, "chat"));
}

// --- Sizes ----------------------------------------------------------------------------

bool textoHasta(const db::Value *v, std::size_t maximo)
{
    return !v || !v->isString() || (v->stringValue().size() <= maximo || caracteres(v->stringValue()) <= maximo);
}

// Text fields of a message held to kCorto; any other top-level text (its text, a transcription,
// a summary) takes kTexto.
constexpr std::string_view kCamposCortos[] = {
    "autorNombre", "pregunta", "titulo", "nombre", "hiloTitulo", "hiloUltimoTexto", "hiloUltimoAutor",
    "ubicacion", "registro", "registroTipo", "registroResponsable", "contactoNombre", "contactoTel",
    "contactoEmail", "postAutor"};

bool reaccionValida(const db::Value &v)
{
    return v.isString() && !v.stringValue().empty() && v.stringValue().size() <= limites::kReaccionBytes;
}

// The bounds of a message's fields that this write changes.
bool mensajeAcotado(const db::Value *antes, const db::Value &despues)
{
    if (!despues.isMap())
        return true;
    for (const auto &[clave, valor] : despues.mapValue()) {
        if (!cambia(antes, despues, clave))
            continue;
        const std::string_view c = clave;
        const bool corto = std::find(std::begin(kCamposCortos), std::end(kCamposCortos), c) != std::end(kCamposCortos);
        if (!textoHasta(&valor, corto ? limites::kCorto : limites::kTexto))
            return false;
        if (c == "opciones" && valor.isArray()) {
            if (valor.arrayValue().size() > limites::kOpciones)
                return false;
            for (const db::Value &o : valor.arrayValue())
                if (!textoHasta(&o, limites::kOpcion))
                    return false;
        }
        // The items found in a voice note: a list of at most 50 maps of short texts.
        if (c == "pendientesIA") {
            if (!valor.isArray() || valor.arrayValue().size() > 50)
                return false;
            for (const db::Value &item : valor.arrayValue()) {
                if (!item.isMap() || item.mapValue().size() > 8)
                    return false;
                for (const auto &[k, v] : item.mapValue()) {
                    if (k.size() > 64 || !v.isString() || !textoHasta(&v, limites::kCorto))
                        return false;
                }
            }
        }
        if (c == "replyTo" && valor.isMap()) {
            for (const auto &[k, v] : valor.mapValue()) {
                (void)k;
                if (!textoHasta(&v, limites::kCorto))
                    return false;
            }
        }
    }
    // Each person's reactions: one emoji, or a short list of them.
    if (const db::Value *r = campo(&despues, "reacciones"); r && r->isMap() && cambia(antes, despues, "reacciones")) {
        const db::Value *previas = campo(antes, "reacciones");
        for (const auto &[uid, valor] : r->mapValue()) {
            const db::Value *previa = previas && previas->isMap() ? previas->get(std::string_view(uid)) : nullptr;
            if (previa && *previa == valor)
                continue;
            if (valor.isArray()) {
                if (valor.arrayValue().size() > limites::kReaccionesPorPersona ||
                    !std::all_of(valor.arrayValue().begin(), valor.arrayValue().end(), reaccionValida))
                    return false;
            } else if (!reaccionValida(valor)) {
                return false;
            }
        }
    }
    return true;
}

// --- Per-person entries -----------------------------------------------------------------

// Fields of a message only its author changes: its text and kind, what its media are (the file of
// a voice note stays the one its transcription was made from) with their captions and previews,
// and the place, contact, story or post it carries.
constexpr std::string_view kCamposDelAutor[] = {"texto", "editado", "eliminado", "autorNombre", "tipo", "pregunta",
                                                "opciones", "replyTo", "reenviado", "de", "url", "imagenes",
                                                "pies", "preview", "previews", "duracion", "tamano", "nombre",
                                                "verUnaVez", "lat", "lng", "ubicacion", "contactoNombre",
                                                "contactoTel", "contactoEmail", "respHistoria", "postId",
                                                "postAutor", "postImagen"};
// What a message says or shows: its text and kind, its poll, its quote, its file, pictures and
// their previews, its place, contact, story or shared post, and what was made of its voice note.
// Once it is deleted for everybody none of it is written again (DerivacionContadores and the
// notices took it off for good); a field may only be emptied.
constexpr std::string_view kContenido[] = {"texto", "tipo", "pregunta", "opciones", "replyTo", "url", "imagenes",
                                           "pies", "preview", "previews", "nombre", "duracion", "tamano", "verUnaVez",
                                           "lat", "lng", "ubicacion", "contactoNombre", "contactoTel", "contactoEmail",
                                           "respHistoria", "postId", "postAutor", "postImagen", "transcripcion",
                                           "resumenIA", "pendientesIA"};
// The fields that name the record card a message shows (claveCard).
constexpr std::string_view kCamposDeTarjeta[] = {"registroTipo", "registro"};
// Fields nobody changes once the message exists (the service stamps the time).
constexpr std::string_view kCamposFijos[] = {"autorUid", "ts"};
// Maps of a message with one entry per person: each writes only his own.
constexpr std::string_view kMapasPorPersona[] = {"votos", "reacciones", "ocultoPara", "confirmadoPor", "hiloVistoN"};
// Marks a new message cannot carry: they come from later actions on it.
constexpr std::string_view kMarcasPosteriores[] = {"editado", "eliminado", "fijado", "hiloResuelto"};
// Thread fields a new message cannot carry: its replies bring them.
constexpr std::string_view kCamposDeHilo[] = {"hilo", "hiloUltimoTexto", "hiloUltimoAutor", "hiloUltimoTs",
                                              "hiloParticipantes"};

// Kinds of message that carry a sent file: the company's "enviarAdjuntos" right decides them.
constexpr std::string_view kTiposConArchivo[] = {"imagen", "galeria", "video", "archivo"};

bool llevaArchivo(const db::Value *mensaje)
{
    const std::string_view tipo = texto(mensaje, "tipo");
    return std::find(std::begin(kTiposConArchivo), std::end(kTiposConArchivo), tipo) != std::end(kTiposConArchivo);
}

// Whether a field holds nothing: missing, null, or an empty text, list or map.
bool vacio(const db::Value *v)
{
    if (!v || v->isNull())
        return true;
    if (v->isString())
        return v->stringValue().empty();
    if (v->isArray())
        return v->arrayValue().empty();
    return v->isMap() && v->mapValue().empty();
}

std::optional<std::int64_t> entero(const db::Value *v)
{
    if (!v)
        return std::int64_t(0);
    if (v->isInteger())
        return v->integerValue();
    return std::nullopt;
}

// The quote of a new message names a message of the same chat (or of the same thread) that
// exists; its author and text are the service's to fill in (SellosChats.cpp).
bool citaValida(const VariablesRegla &vars, const db::Value &despues, const Reglas::Lector &leer)
{
    const db::Value *cita = campo(&despues, "replyTo");
    if (!cita)
        return true;
    const std::string_view id = texto(cita, "id");
    if (!cita->isMap() || !db::Path::isValidId(std::string(id)))
        return false;
    const std::string mensajes = rutaChat(vars) + "/mensajes/";
    if (leerRuta(mensajes + std::string(id), leer))
        return true;
    const std::string_view msg = variable(vars, "msg");
    return !variable(vars, "resp").empty() && leerRuta(mensajes + std::string(msg) + "/hilo/" + std::string(id), leer);
}

// Array field `nombre` of texts after the write is the one before with at most `uid` added
// (each text once; the order is not looked at).
bool soloSeSuma(const db::Value *antes, const db::Value &despues, std::string_view nombre, const std::string &uid)
{
    const db::Value *a = campo(antes, nombre);
    const db::Value *d = campo(&despues, nombre);
    if (!d || !d->isArray() || (a && !a->isArray()))
        return false;
    std::set<std::string> previos;
    if (a) {
        for (const db::Value &v : a->arrayValue()) {
            if (!v.isString())
                return false;
            previos.insert(v.stringValue());
        }
    }
    std::set<std::string> nuevos;
    for (const db::Value &v : d->arrayValue()) {
        if (!v.isString())
            return false;
        nuevos.insert(v.stringValue());
    }
    if (nuevos.size() != d->arrayValue().size())
        return false;   // a text twice
    for (const std::string &p : previos)
        if (!nuevos.count(p))
            return false;
    for (const std::string &n : nuevos)
        if (!previos.count(n) && n != uid)
            return false;
    return true;
}

} // namespace

std::size_t caracteres(std::string_view utf8)
{
    return std::size_t(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool participa(const Identidad &quien, const VariablesRegla &vars, const Reglas::Lector &leer)
{
    const db::Value *chat = leerRuta(rutaChat(vars), leer);
    if (!chat || verdadero(chat, "esCanal") || verdadero(chat, "grupoDeEspacio") || verdadero(chat, "abierto"))
        return true;
    if (verdadero(chat, "esSolo") && campo(chat, "soloUid"))
        return !quien.uid.empty() && texto(chat, "soloUid") == quien.uid;
    const db::Value *miembros = campo(chat, "miembros");
    if (!miembros || !miembros->isArray())
        return true;
    return !quien.uid.empty() && conjunto(chat, "miembros").count(quien.uid) > 0;
}

std::string_view nombreDe(const Identidad &quien, const VariablesRegla &vars, const Reglas::Lector &leer)
{
    if (quien.uid.empty())
        return {};
    const std::string_view e = variable(vars, "e");
    if (!e.empty())
        return texto(leerRuta("empresas/" + std::string(e) + "/usuarios/" + quien.uid, leer), "nombre");
    const db::Value *conexion = leerRuta("conexiones/" + std::string(variable(vars, "k")), leer);
    const db::Value *empresas = campo(conexion, "empresas");
    if (!empresas || !empresas->isArray())
        return {};
    constexpr std::size_t kEmpresasPorConexion = 8;
    const auto &lista = empresas->arrayValue();
    for (std::size_t i = 0; i < lista.size() && i < kEmpresasPorConexion; ++i) {
        const db::Value &id = lista[i];
        if (!id.isString() || id.stringValue().find('/') != std::string::npos)
            continue;
        if (const db::Value *ficha = leerRuta("empresas/" + id.stringValue() + "/usuarios/" + quien.uid, leer))
            return texto(ficha, "nombre");
    }
    return {};
}

bool escribeMensaje(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                    const Reglas::Lector &leer)
{
    if (!mensajeAcotado(antes, despues))
        return false;
    if (!std::all_of(std::begin(kMapasPorPersona), std::end(kMapasPorPersona),
                     [&](std::string_view c) { return soloEntradaPropia(antes, despues, c, quien.uid); }))
        return false;
    // A photo, video or file is sent only while the company lets its sender send attachments
    // (an administrator may take the right away from a position or a person).
    const std::string_view empresa = variable(vars, "e");
    if (!empresa.empty() && llevaArchivo(&despues) && (!antes || cambia(antes, despues, "tipo")) &&
        !muro::puede(quien, empresa, "enviarAdjuntos", leer))
        return false;
    if (!antes) {
        // Every field naming the sender is the caller.
        for (std::string_view c : {std::string_view("autorUid"), std::string_view("de")}) {
            const db::Value *autor = campo(&despues, c);
            if (autor && !(autor->isString() && autor->stringValue() == quien.uid))
                return false;
        }
        if (std::any_of(std::begin(kMarcasPosteriores), std::end(kMarcasPosteriores),
                        [&](std::string_view c) { return verdadero(&despues, c); }))
            return false;
        if (std::any_of(std::begin(kCamposDeHilo), std::end(kCamposDeHilo), [&](std::string_view c) {
                const db::Value *v = campo(&despues, c);
                return v && !(v->isInteger() && v->integerValue() == 0);
            }))
            return false;
        if (!citaValida(vars, despues, leer))
            return false;
        // A channel's messages are its administrators' and its creator's; its threads stay open.
        if (variable(vars, "resp").empty()) {
            const db::Value *chat = leerRuta(rutaChat(vars), leer);
            if (verdadero(chat, "esCanal") && texto(chat, "creadorUid") != quien.uid &&
                !conjunto(chat, "admins").count(quien.uid))
                return false;
        }
        return true;
    }
    if (std::any_of(std::begin(kCamposFijos), std::end(kCamposFijos),
                    [&](std::string_view c) { return cambia(antes, despues, c); }))
        return false;
    const std::string_view autor = texto(antes, "autorUid");
    const bool esAutor = !autor.empty() && autor == quien.uid;
    if (!esAutor && std::any_of(std::begin(kCamposDelAutor), std::end(kCamposDelAutor),
                                [&](std::string_view c) { return cambia(antes, despues, c); }))
        return false;
    // Deleting for everybody is final: its counts and notices went with it.
    if (verdadero(antes, "eliminado") && !verdadero(&despues, "eliminado"))
        return false;
    // A deleted message says nothing again, whoever writes, in the deletion itself or after it.
    if (verdadero(&despues, "eliminado") && std::any_of(std::begin(kContenido), std::end(kContenido), [&](std::string_view c) {
            return cambia(antes, despues, c) && !vacio(campo(&despues, c));
        }))
        return false;
    if (cambia(antes, despues, "replyTo") && !citaValida(vars, despues, leer))
        return false;
    // A reminder is its person's own: nobody turns another's message into a reminder card, which
    // every member of the chat would see (a task, commitment or decision card is the chat's).
    if (!esAutor && std::any_of(std::begin(kCamposDeTarjeta), std::end(kCamposDeTarjeta), [&](std::string_view c) {
            return cambia(antes, despues, c) && texto(&despues, c) == "recordatorio";
        }))
        return false;
    // A thread's participants grow by the caller alone: nobody adds or removes anybody else.
    if (cambia(antes, despues, "hiloParticipantes") && !soloSeSuma(antes, despues, "hiloParticipantes", quien.uid))
        return false;
    // What was made of a voice note is its author's: another member's app fills each of these
    // only while it is empty; the author replaces or clears them at will.
    if (!esAutor && std::any_of(std::begin(kCamposDeVoz), std::end(kCamposDeVoz), [&](std::string_view c) {
            return cambia(antes, despues, c) && !vacio(campo(antes, c));
        }))
        return false;
    // The thread count follows the replies one at a time, never below nothing.
    if (cambia(antes, despues, "hilo")) {
        const std::optional<std::int64_t> a = entero(campo(antes, "hilo"));
        const std::optional<std::int64_t> d = entero(campo(&despues, "hilo"));
        if (!d || *d < 0 || (a && *d != *a + 1 && *d != *a - 1))
            return false;
    }
    return true;
}

namespace {

// Per-person marks of a chat document (`escribiendo`: who types now, "X está escribiendo…").
constexpr std::string_view kMarcasChat[] = {"leido", "noLeidos", "fijadoPor", "silenciadoPor", "archivadoPor",
                                            "escribiendo"};
// What only a chat's administrators and creator change: among them what opens a chat to the whole
// company (a channel, an open chat, a space's group).
constexpr std::string_view kCamposDeAdmin[] = {"esCanal", "esGrupo", "abierto", "grupoDeEspacio"};
// What nobody changes once the chat exists.
constexpr std::string_view kCamposFijosChat[] = {"creadorUid", "esSolo", "soloUid"};
// A channel's profile: its administrators'.
constexpr std::string_view kPerfilCanal[] = {"titulo", "detalle", "iniciales", "fotoUrl", "color"};

bool chatAcotado(const db::Value *antes, const db::Value &despues)
{
    for (std::string_view c : {std::string_view("titulo"), std::string_view("nombre")})
        if (cambia(antes, despues, c) && !textoHasta(campo(&despues, c), limites::kTituloChat))
            return false;
    for (std::string_view c : {std::string_view("detalle"), std::string_view("ultimoMensaje"),
                               std::string_view("ultimoAutorNombre"), std::string_view("solicitudMotivo")})
        if (cambia(antes, despues, c) && !textoHasta(campo(&despues, c), limites::kCorto))
            return false;
    for (std::string_view c : {std::string_view("miembros"), std::string_view("admins")}) {
        const db::Value *v = campo(&despues, c);
        if (cambia(antes, despues, c) && v && v->isArray() && v->arrayValue().size() > limites::kListaChat)
            return false;
    }
    // A group's or channel's picture is fetched by every member's app: web addresses only.
    return imagenesValidas(antes, despues, {"fotoUrl"});
}

// The buzz: its sender is the caller; of its seen marks, one adds or changes only his own.
bool zumbidoPropio(const Identidad &quien, const db::Value *antes, const db::Value &despues)
{
    if (!cambia(antes, despues, "zumbido"))
        return true;
    const db::Value *za = campo(antes, "zumbido");
    const db::Value *zd = campo(&despues, "zumbido");
    if (!zd)
        return false;
    if (cambia(za, *zd, "de") && texto(zd, "de") != quien.uid)
        return false;
    const db::Value *va = campo(za, "vistoPor");
    const db::Value *vd = campo(zd, "vistoPor");
    if (vd && !vd->isMap())
        return false;
    if (vd) {
        for (const auto &[uid, valor] : vd->mapValue()) {
            const db::Value *previo = va && va->isMap() ? va->get(std::string_view(uid)) : nullptr;
            if ((!previo || !(*previo == valor)) && uid != quien.uid)
                return false;
        }
    }
    return true;
}

} // namespace

bool tieneAdministrador(const db::Value *chat)
{
    const db::Value *miembros = campo(chat, "miembros");
    if (!miembros || !miembros->isArray())
        return false;
    const std::set<std::string_view> admins = conjunto(chat, "admins");
    const db::Value *creador = campo(chat, "creadorUid");
    return std::any_of(miembros->arrayValue().begin(), miembros->arrayValue().end(), [&](const db::Value &m) {
        return m.isString() && !m.stringValue().empty() && (admins.count(m.stringValue()) || (creador && *creador == m));
    });
}

bool escribeChat(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                 const Reglas::Lector &leer)
{
    if (!chatAcotado(antes, despues))
        return false;
    if (!std::all_of(std::begin(kMarcasChat), std::end(kMarcasChat),
                     [&](std::string_view c) { return soloEntradaPropia(antes, despues, c, quien.uid); }))
        return false;
    if (!zumbidoPropio(quien, antes, despues))
        return false;
    if (cambia(antes, despues, "ultimoAutorUid")) {
        const std::string_view ultimo = texto(&despues, "ultimoAutorUid");
        if (ultimo != quien.uid && ultimo != "sistema")
            return false;
    }
    const std::string_view empresa = variable(vars, "e");
    const bool canalDespues = verdadero(&despues, "esCanal");
    const auto puedeCrearCanal = [&] { return empresa.empty() || muro::puede(quien, empresa, "crearCanales", leer); };
    const auto puedeCrearGrupo = [&] { return empresa.empty() || muro::puede(quien, empresa, "crearGrupos", leer); };
    // Direct chats: the members and the request are chatDirecto's (ReglasChatDirecto.cpp).
    const bool directo = verdadero(&despues, "esDirecto") || variable(vars, "chat").substr(0, 3) == "dm_";
    if (!antes) {
        if (directo && !canalDespues)
            return true;
        if (campo(&despues, "creadorUid") && texto(&despues, "creadorUid") != quien.uid)
            return false;
        if (verdadero(&despues, "esSolo"))
            return texto(&despues, "soloUid") == quien.uid && conjunto(&despues, "miembros").size() <= 1 &&
                   !canalDespues;
        // Nobody puts others in a chat that he is not in, nor makes others its administrators.
        const std::set<std::string_view> admins = conjunto(&despues, "admins");
        if ((campo(&despues, "miembros") && !conjunto(&despues, "miembros").count(quien.uid)) || admins.size() > 1 ||
            (admins.size() == 1 && !admins.count(quien.uid)))
            return false;
        if (canalDespues)
            return puedeCrearCanal();
        // Any other chat a member opens is a group (the list's "Nuevo › Grupo", a space's group),
        // but a space's own chat, which comes with its space (crearEspacios, ReglasTrabajo.cpp).
        return variable(vars, "chat").starts_with("espacio-") || puedeCrearGrupo();
    }
    if (std::any_of(std::begin(kCamposFijosChat), std::end(kCamposFijosChat),
                    [&](std::string_view c) { return cambia(antes, despues, c); }))
        return false;
    if (directo && !verdadero(antes, "esCanal") && !canalDespues)
        return true;
    // The last administrator is not unmade nor removed by anybody: only leaving takes him away
    // (and the server then promotes the first member that stays).
    if (!verdadero(antes, "esSolo") && (cambia(antes, despues, "miembros") || cambia(antes, despues, "admins")) &&
        tieneAdministrador(antes) && !tieneAdministrador(&despues) &&
        !(conjunto(antes, "miembros").count(quien.uid) && !conjunto(&despues, "miembros").count(quien.uid)))
        return false;
    const bool admin = (!quien.uid.empty() && texto(antes, "creadorUid") == quien.uid) ||
                       conjunto(antes, "admins").count(quien.uid) ||
                       (verdadero(antes, "esSolo") && texto(antes, "soloUid") == quien.uid);
    if (!admin) {
        if (std::any_of(std::begin(kCamposDeAdmin), std::end(kCamposDeAdmin),
                        [&](std::string_view c) { return cambia(antes, despues, c); }))
            return false;
        if (verdadero(antes, "esCanal") && std::any_of(std::begin(kPerfilCanal), std::end(kPerfilCanal), [&](std::string_view c) {
                return cambia(antes, despues, c);
            }))
            return false;
        // Leaving is the one change of the lists a member makes: his own uid out of both.
        for (std::string_view lista : {std::string_view("miembros"), std::string_view("admins")}) {
            if (!cambia(antes, despues, lista))
                continue;
            std::set<std::string_view> quedan = conjunto(antes, lista);
            quedan.erase(quien.uid);
            const db::Value *v = campo(&despues, lista);
            if (!v || !v->isArray() || conjunto(&despues, lista) != quedan ||
                std::any_of(v->arrayValue().begin(), v->arrayValue().end(),
                            [](const db::Value &x) { return !x.isString(); }))
                return false;
        }
        return true;
    }
    return !canalDespues || verdadero(antes, "esCanal") || puedeCrearCanal();
}

bool escribeEscribiendo(const Identidad &quien, const VariablesRegla &vars, const db::Value *, const db::Value &despues,
                        const Reglas::Lector &)
{
    if (quien.uid.empty() || variable(vars, "uid") != quien.uid || !despues.isMap())
        return false;
    const db::Value *ts = campo(&despues, "ts");
    return despues.mapValue().size() == 1 && ts && ts->isTimestamp();
}

bool borraEscribiendo(const Identidad &quien, const VariablesRegla &vars, const db::Value *, const Reglas::Lector &)
{
    return !quien.uid.empty() && variable(vars, "uid") == quien.uid;
}

} // namespace service::chat
