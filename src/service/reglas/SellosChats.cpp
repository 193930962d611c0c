#include "service/reglas/SellosChats.h"
#include "service/depositos/CamposDocumento.h"
#include "service/reglas/ReglasMensajes.h"
#include "service/reglas/ReglasMuro.h"
#include "service/derivaciones/VistaPreviaChat.h"

#include "platform/db/Mutation.h"

#include <algorithm>
#include <map>
#include <set>

namespace service::chat {

namespace {

enum class Clase { otra, chat, mensaje, respuesta, escribiendo };

// What `p` is, with the variables the rules' rows give it (views into `p`).
Clase claseDe(const db::Path &p, VariablesRegla &vars)
{
    const size_t n = p.segmentCount();
    if (n < 4 || p.segment(2) != "chats" || (p.segment(0) != "empresas" && p.segment(0) != "conexiones"))
        return Clase::otra;
    vars[p.segment(0) == "empresas" ? "e" : "k"] = p.segment(1);
    vars["chat"] = p.segment(3);
    if (n == 4)
        return Clase::chat;
    if (n == 6 && p.segment(4) == "escribiendo")
        return Clase::escribiendo;
    if (p.segment(4) != "mensajes" || (n != 6 && n != 8))
        return Clase::otra;
    vars["msg"] = p.segment(5);
    if (n == 6)
        return Clase::mensaje;
    if (p.segment(6) != "hilo")
        return Clase::otra;
    vars["resp"] = p.segment(7);
    return Clase::respuesta;
}

// The first `maximo` characters of a UTF-8 text.
std::string recorte(const std::string &s, std::size_t maximo)
{
    std::size_t vistos = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && vistos++ == maximo)
            return s.substr(0, i);
    }
    return s;
}

db::Value conNombre(db::Value campos, std::string_view clave, std::string_view nombre)
{
    const db::FieldPath c = db::FieldPath::field(std::string(clave));
    return nombre.empty() ? campos.without(c) : campos.with(c, db::Value(nombre));
}

// The quoted author as the app stores it: the quoted message's name, or nothing for none and
// for the placeholder names an account may carry ("Sin nombre", "Cuenta").
std::string autorCitado(const db::Value *nombre)
{
    if (!nombre || !nombre->isString())
        return {};
    std::string bajo = nombre->stringValue();
    std::transform(bajo.begin(), bajo.end(), bajo.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return bajo == "sin nombre" || bajo == "cuenta" ? std::string() : nombre->stringValue();
}

// The quoted message: a message of the same chat, or a reply of the same thread.
const db::Value *citado(const db::Path &ruta, Clase clase, std::string_view id, const Reglas::Lector &antes)
{
    if (!db::Path::isValidId(std::string(id)))
        return nullptr;
    const db::Path chat = *db::Path::fromSegments(
        {std::string(ruta.segment(0)), std::string(ruta.segment(1)), "chats", std::string(ruta.segment(3))});
    if (auto p = db::Path::parse(chat.toString() + "/mensajes/" + std::string(id)); p.ok())
        if (const db::Value *v = antes(*p))
            return v;
    if (clase != Clase::respuesta)
        return nullptr;
    auto p = db::Path::parse(chat.toString() + "/mensajes/" + std::string(ruta.segment(5)) + "/hilo/" + std::string(id));
    return p.ok() ? antes(*p) : nullptr;
}

// A message that shares a post shows the post's excerpt, author and picture, taken from the post
// its postId names, on creation and whenever one of them changes (a post that is not there
// leaves it to the rules, which refuse it: muro::compartePost).
db::Value sellarCompartido(const VariablesRegla &vars, const db::Value *previo, db::Value campos, const Reglas::Lector &antes)
{
    if (texto(&campos, "tipo") != "post" && !campo(&campos, "postId"))
        return campos;
    if (previo && !cambia(previo, campos, "postId") && !cambia(previo, campos, "tipo") && !cambia(previo, campos, "texto") &&
        !cambia(previo, campos, "postAutor") && !cambia(previo, campos, "postImagen"))
        return campos;
    const std::string_view empresa = variable(vars, "e");
    const std::string id(texto(&campos, "postId"));
    if (empresa.empty() || id.empty() || !db::Path::isValidId(id))
        return campos;
    const db::Value *post = leerRuta("empresas/" + std::string(empresa) + "/muro/" + id, antes);
    if (!post)
        return campos;
    const db::Value *contenido = campo(post, "contenido");
    const db::Value *imagen = campo(post, "imagenUrl");
    campos = campos.with(db::FieldPath::field("texto"),
                         db::Value(muro::extractoCompartido(contenido && contenido->isString() ? contenido->stringValue()
                                                                                               : std::string())));
    campos = campos.with(db::FieldPath::field("postAutor"), db::Value(autorCitado(campo(post, "autor"))));
    return campos.with(db::FieldPath::field("postImagen"),
                       db::Value(imagen && imagen->isString() ? imagen->stringValue() : std::string()));
}

db::Value sellarMensaje(const Identidad &quien, const db::Path &ruta, Clase clase, const VariablesRegla &vars,
                        const db::Value *previo, db::Value campos, const Reglas::Lector &antes, db::Timestamp hora)
{
    const std::string_view nombre = nombreDe(quien, vars, antes);
    // The quote shows the quoted message's author and text, on creation and whenever it changes.
    if (!previo || cambia(previo, campos, "replyTo")) {
        if (const db::Value *cita = campo(&campos, "replyTo"); cita && cita->isMap()) {
            const db::Value *id = cita->get("id");
            const db::Value *original =
                id && id->isString() ? citado(ruta, clase, id->stringValue(), antes) : nullptr;
            if (original) {
                db::Value nueva = *cita;
                nueva = nueva.with(db::FieldPath::field("autor"), db::Value(autorCitado(campo(original, "autorNombre"))));
                const db::Value *texto = campo(original, "texto");
                if (texto && texto->isString() && !texto->stringValue().empty())
                    nueva = nueva.with(db::FieldPath::field("texto"),
                                       db::Value(recorte(texto->stringValue(), limites::kCorto)));
                campos = campos.with(db::FieldPath::field("replyTo"), std::move(nueva));
            }
        }
    }
    // Who wrote what is made of a voice note: the caller, whenever it changes (nobody else's
    // write names anybody there).
    for (std::string_view c : kCamposDeVoz) {
        const std::string deQuien = std::string(c) + "Uid";
        const db::FieldPath ruta = db::FieldPath::field(deQuien);
        if (cambia(previo, campos, c))
            campos = campo(&campos, c) ? campos.with(ruta, db::Value(quien.uid)) : campos.without(ruta);
        else if (cambia(previo, campos, deQuien))
            campos = campo(previo, deQuien) ? campos.with(ruta, *campo(previo, deQuien)) : campos.without(ruta);
    }
    campos = sellarCompartido(vars, previo, std::move(campos), antes);
    if (!previo) {
        campos = campos.with(db::FieldPath::field("ts"), db::Value(hora));
        return conNombre(std::move(campos), "autorNombre", nombre);
    }
    if (cambia(previo, campos, "autorNombre"))
        campos = conNombre(std::move(campos), "autorNombre", nombre);
    if (cambia(previo, campos, "hiloUltimoTs"))
        campos = campos.with(db::FieldPath::field("hiloUltimoTs"), db::Value(hora));
    if (cambia(previo, campos, "hiloUltimoAutor"))
        campos = conNombre(std::move(campos), "hiloUltimoAutor", nombre);
    return campos;
}

// The first member of a chat (a non-empty text of `miembros`); nullptr for none.
const db::Value *primerMiembro(const db::Value *chat)
{
    const db::Value *miembros = campo(chat, "miembros");
    if (!miembros || !miembros->isArray())
        return nullptr;
    for (const db::Value &m : miembros->arrayValue())
        if (m.isString() && !m.stringValue().empty())
            return &m;
    return nullptr;
}

// The name beside the caller's reaction on a post or a comment (`likesNombres.{uid}`): his name
// in the company whenever he sets or changes his reaction (one who leaves the company keeps the
// name he reacted with, as a message keeps its author's), gone with the reaction; his entry
// changed alone goes back to what it was. Other people's entries are left to the rules, which
// refuse them.
db::Value sellarNombreReaccion(const Identidad &quien, const VariablesRegla &vars, const db::Value *previo, db::Value campos,
                               const Reglas::Lector &antes)
{
    const db::FieldPath suyo{"likesNombres", quien.uid};
    const db::Value *reaccion = campo(campo(&campos, "likes"), quien.uid);
    const db::Value *reaccionAntes = campo(campo(previo, "likes"), quien.uid);
    const db::Value *nombre = campo(campo(&campos, "likesNombres"), quien.uid);
    const db::Value *nombreAntes = campo(campo(previo, "likesNombres"), quien.uid);
    if (!reaccion)
        return nombre ? campos.without(suyo) : campos;
    if (!reaccionAntes || !(*reaccionAntes == *reaccion)) {
        const std::string_view suNombre = nombreDe(quien, vars, antes);
        return suNombre.empty() ? (nombre ? campos.without(suyo) : campos) : campos.with(suyo, db::Value(suNombre));
    }
    if (nombre && nombreAntes && *nombre == *nombreAntes)
        return campos;
    if (!nombre && !nombreAntes)
        return campos;
    return nombreAntes ? campos.with(suyo, *nombreAntes) : campos.without(suyo);
}

// What the service writes itself on the wall, whatever a member sent:
// - a post (empresas/{e}/muro/{post}): `autor` the caller's name in the company, on creation and
//   whenever a write changes it (the wall, its search, the reports and the block entries read
//   it); `ts` the commit time on creation, and never changed after (a post dated in the future
//   stayed on top for good);
// - a comment (.../muro/{post}/comentarios/{c}): `ts` the same;
// - on both, the name beside the caller's reaction (sellarNombreReaccion);
// - a congratulation (empresas/{e}/felicitaciones/{k}): the caller's own entry of `porUid`, his
//   name in the company (another member's name was listed among who congratulated).
void sellarMuro(const Identidad &quien, db::DocumentUpdate &u, const Reglas::Lector &antes, db::Timestamp hora)
{
    const db::Path &p = u.path;
    const std::size_t n = p.segmentCount();
    if (n < 4 || p.segment(0) != "empresas")
        return;
    const bool post = n == 4 && p.segment(2) == "muro";
    const bool comentario = n == 6 && p.segment(2) == "muro" && p.segment(4) == "comentarios";
    const bool felicitacion = n == 4 && p.segment(2) == "felicitaciones";
    if (!post && !comentario && !felicitacion)
        return;
    VariablesRegla vars;
    vars["e"] = p.segment(1);
    const db::Value *previo = antes(p);
    db::Value campos = u.document->fields();
    if (post && (!previo || cambia(previo, campos, "autor")))
        campos = conNombre(std::move(campos), "autor", nombreDe(quien, vars, antes));
    if (post || comentario) {
        const db::FieldPath ts = db::FieldPath::field("ts");
        if (!previo)
            campos = campos.with(ts, db::Value(hora));
        else if (cambia(previo, campos, "ts"))
            campos = campo(previo, "ts") ? campos.with(ts, *campo(previo, "ts")) : campos.without(ts);
    }
    if ((post || comentario) && !quien.uid.empty())
        campos = sellarNombreReaccion(quien, vars, previo, std::move(campos), antes);
    if (felicitacion && !quien.uid.empty()) {
        const db::Value *mia = campo(campo(&campos, "porUid"), quien.uid);
        const db::Value *previa = campo(campo(previo, "porUid"), quien.uid);
        // What the rules refuse (no text, or one past the names' bound) stays for them to refuse.
        if (mia && mia->isString() && caracteres(mia->stringValue()) <= limites::kCorto && !(previa && *previa == *mia))
            campos = campos.with(db::FieldPath{"porUid", quien.uid}, db::Value(std::string(nombreDe(quien, vars, antes))));
    }
    if (!(campos == u.document->fields()))
        u.document = u.document->withFields(std::move(campos));
}

} // namespace

void sellar(const Identidad &quien, std::vector<db::DocumentUpdate> &cambios, const Reglas::Lector &antes,
            db::Timestamp hora)
{
    if (quien.servidor)
        return;
    for (db::DocumentUpdate &u : cambios) {
        if (!u.document)
            continue;
        VariablesRegla vars;
        const Clase clase = claseDe(u.path, vars);
        if (clase == Clase::otra) {
            sellarMuro(quien, u, antes, hora);
            continue;
        }
        const db::Value *previo = antes(u.path);
        db::Value campos = u.document->fields();
        if (clase == Clase::chat) {
            if (cambia(previo, campos, "ultimoTs"))
                campos = campos.with(db::FieldPath::field("ultimoTs"), db::Value(hora));
            sellarVistaPrevia(quien, u.path, previo, campos, cambios, antes);
            // The caller's typing entry: the commit time, so no mark stays fresh for ever.
            const db::Value *escribiendo = campo(&campos, "escribiendo");
            const db::Value *suya = escribiendo && escribiendo->isMap() && !quien.uid.empty()
                                        ? escribiendo->get(std::string_view(quien.uid))
                                        : nullptr;
            const db::Value *antes = campo(campo(previo, "escribiendo"), quien.uid);
            if (suya && !(antes && *antes == *suya))
                campos = campos.with(db::FieldPath({"escribiendo", quien.uid}), db::Value(hora));
        } else if (clase == Clase::escribiendo) {
            if (campo(&campos, "ts"))
                campos = campos.with(db::FieldPath::field("ts"), db::Value(hora));
        } else {
            campos = sellarMensaje(quien, u.path, clase, vars, previo, std::move(campos), antes, hora);
        }
        if (!(campos == u.document->fields()))
            u.document = u.document->withFields(std::move(campos));
    }
}

Derivador derivacionCarpetas()
{
    return {"carpetas", [](const ContextoDerivacion &c, db::Batch &) -> db::Status {
                if (c.quien.servidor || !c.documentosDe)
                    return {};
                std::map<std::string, db::Path> colecciones;
                for (const db::DocumentUpdate &u : c.cambios) {
                    const db::Path &p = u.path;
                    if (u.document && !c.previo(p) && p.segmentCount() == 6 && p.segment(0) == "empresas" &&
                        p.segment(2) == "chats" && p.segment(4) == "carpetas")
                        colecciones.emplace(p.parent().toString(), p.parent());
                }
                for (const auto &[clave, col] : colecciones) {
                    std::set<std::string> carpetas;
                    for (const db::Path &p : c.documentosDe(col))
                        carpetas.insert(p.toString());
                    for (const db::DocumentUpdate &u : c.cambios) {
                        if (u.path.segmentCount() != col.segmentCount() + 1 || u.path.parent().toString() != clave)
                            continue;
                        if (u.document)
                            carpetas.insert(u.path.toString());
                        else
                            carpetas.erase(u.path.toString());
                    }
                    if (carpetas.size() > kCarpetasPorChat)
                        return db::Error(db::Code::ResourceExhausted,
                                         "Este chat ya tiene " + std::to_string(kCarpetasPorChat) + " carpetas, el máximo.");
                    std::size_t suyas = 0;
                    for (const std::string &ruta : carpetas) {
                        const db::Result<db::Path> p = db::Path::parse(ruta);
                        const std::optional<db::Document> d = p.ok() ? c.despues(*p) : std::nullopt;
                        if (d && texto(&d->fields(), "creadorUid") == c.quien.uid)
                            ++suyas;
                    }
                    if (suyas > kCarpetasPorPersona)
                        return db::Error(db::Code::ResourceExhausted, "Ya tienes " + std::to_string(kCarpetasPorPersona) +
                                                                          " carpetas en este chat, el máximo.");
                }
                return {};
            }};
}

Derivador derivacionAdministradores()
{
    return {"administradores", [](const ContextoDerivacion &c, db::Batch &salida) -> db::Status {
                for (const db::DocumentUpdate &u : c.cambios) {
                    VariablesRegla vars;
                    if (!u.document || claseDe(u.path, vars) != Clase::chat)
                        continue;
                    const db::Value &d = u.document->fields();
                    if (verdadero(&d, "esDirecto") || u.path.lastSegment().substr(0, 3) == "dm_" ||
                        verdadero(&d, "esSolo"))
                        continue;
                    const db::Value *previo = c.previo(u.path);
                    if (!cambia(previo, d, "miembros") && !cambia(previo, d, "admins"))
                        continue;
                    // Only a batch that takes the last administrator away: a group that never had
                    // one (written so by the server) is left as it is.
                    const db::Value *primero = primerMiembro(&d);
                    if (!primero || tieneAdministrador(&d) || !tieneAdministrador(previo))
                        continue;
                    db::Array nuevos;
                    const db::Value *lista = campo(&d, "admins");
                    if (lista && lista->isArray())
                        nuevos = lista->arrayValue();
                    nuevos.push_back(*primero);
                    salida.mutations.push_back(
                        db::Mutation::merge(u.path, db::Value::map({{"admins", db::Value(std::move(nuevos))}})));
                }
                return {};
            }};
}

int chatsNuevos(const std::vector<db::DocumentUpdate> &cambios, const Reglas::Lector &antes)
{
    int n = 0;
    for (const db::DocumentUpdate &u : cambios) {
        VariablesRegla vars;
        if (u.document && claseDe(u.path, vars) == Clase::chat && !antes(u.path))
            ++n;
    }
    return n;
}

} // namespace service::chat
