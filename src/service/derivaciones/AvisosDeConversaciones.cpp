// The notices of a chat's talk beyond a company chat's top-level messages: a reply in a thread
// (to the author of the message it answers and to whoever replied in that thread before) and a
// message of a chat shared with a connected company (conexiones/{k}/chats/{c}), each person told
// in the company through which he takes part. A muted chat keeps them away, as any message; a
// mention in a reply comes as a mention (DerivacionAvisos.cpp).
#include "service/derivaciones/Avisos.h"

#include "service/depositos/CamposDocumento.h"

namespace service::avisos {

namespace {

using db::Value;

// The companies of a connection that count (the first eight, as the rules read them).
constexpr std::size_t kEmpresasPorConexion = 8;

bool esMensaje(const db::Path &p, std::size_t desde)
{
    return p.segment(desde) == "chats" && p.segment(desde + 2) == "mensajes";
}

// empresas/{e}/chats/{c}/mensajes/{m}/hilo/{r}, or the same under conexiones/{k}.
bool esRespuesta(const db::Path &p)
{
    return p.segmentCount() == 8 && (p.segment(0) == "empresas" || p.segment(0) == "conexiones") && esMensaje(p, 2) &&
           p.segment(6) == "hilo";
}

bool esMensajeDeConexion(const db::Path &p)
{
    return p.segmentCount() == 6 && p.segment(0) == "conexiones" && esMensaje(p, 2);
}

// Where the talk happens: a company's chat, or a connection's and the companies it joins.
struct Conversacion {
    std::string raiz;      // "empresas/{e}" or "conexiones/{k}"
    std::string empresaId; // the company's; empty for a connection
    std::string conexionId;
    std::vector<std::string> empresas; // a connection's companies
    std::string chatId;
    const Value *chat = nullptr;

    // The company through which `uid` takes part: the chat's, or the first of the connection's of
    // which he is an active member (none: he is not told).
    std::string empresaDe(std::string_view uid, const BandejaAvisos &b) const
    {
        if (conexionId.empty())
            return empresaId;
        if (!db::Path::isValidId(uid))
            return {};
        const Identidad persona = Identidad::usuario(std::string(uid));
        for (const std::string &e : empresas)
            if (fichaDe(persona, e, b.lector()))
                return e;
        return {};
    }
};

std::optional<Conversacion> conversacionDe(const db::Path &p, const BandejaAvisos &b)
{
    Conversacion c;
    c.raiz = std::string(p.segment(0)) + "/" + std::string(p.segment(1));
    c.chatId = std::string(p.segment(3));
    if (p.segment(0) == "empresas") {
        c.empresaId = std::string(p.segment(1));
    } else {
        c.conexionId = std::string(p.segment(1));
        const Value *conexion = b.leer(c.raiz);
        const Value *empresas = campo(conexion, "empresas");
        if (!empresas || !empresas->isArray())
            return std::nullopt;
        for (const Value &e : empresas->arrayValue()) {
            if (c.empresas.size() == kEmpresasPorConexion)
                break;
            if (e.isString() && db::Path::isValidId(e.stringValue()))
                c.empresas.push_back(e.stringValue());
        }
    }
    c.chat = b.leer(c.raiz + "/chats/" + c.chatId);
    if (!c.chat)
        return std::nullopt;
    return c;
}

std::string autorDe(const ContextoDerivacion &c, const Value *m)
{
    std::string autor = textoDe(m, "autorUid");
    if (autor.empty())
        autor = textoDe(m, "de");
    return autor.empty() ? c.quien.uid : autor;
}

// `a` to each of `uids` who did not mute the chat, in the company through which he takes part.
void avisarEnConversacion(const Conversacion &conv, Aviso a, const std::vector<std::string> &uids, BandejaAvisos &b)
{
    const Value *silenciados = campo(conv.chat, "silenciadoPor");
    for (const std::string &uid : uids) {
        if (verdadero(silenciados, uid))
            continue;
        a.empresaId = conv.empresaDe(uid, b);
        if (!a.empresaId.empty())
            b.avisar(uid, a);
    }
}

// The notice of message or reply `m` by `autor` at `u.path`, opening `mensajeId` in the chat.
Aviso avisoDe(const Conversacion &conv, const db::DocumentUpdate &u, const Value *m, const std::string &autor,
              const std::string &accion, std::string mensajeId, const BandejaAvisos &b)
{
    Aviso a;
    a.tipo = "mensajes";
    a.actorUid = autor;
    a.actorNombre = textoDe(m, "autorNombre");
    // His name in his own company: in a connection's chat, the one he takes part through.
    const std::string nombre = b.nombreDe(conv.empresaDe(autor, b), autor, a.actorNombre);
    const std::string donde = lugarDelChat(conv.chat, conv.chatId);
    a.titulo = nombre + accion + (donde.empty() ? "" : (accion.empty() ? " en " : " de ") + donde);
    a.cuerpo = cuerpoDeMensaje(m);
    a.destino = {"chat", conv.chatId, std::move(mensajeId), {}, conv.conexionId};
    a.fuente = u.path;
    return a;
}

// A reply: the author of the message it answers and whoever replied in its thread (the parent's
// `hiloParticipantes`, which each reply's batch grows by its author).
void respuestaNueva(const ContextoDerivacion &c, const db::DocumentUpdate &u, BandejaAvisos &b)
{
    const std::optional<Conversacion> conv = conversacionDe(u.path, b);
    if (!conv)
        return;
    const std::string padreId(u.path.segment(5));
    const Value *padre = b.leer(conv->raiz + "/chats/" + conv->chatId + "/mensajes/" + padreId);
    const Value *r = &u.document->fields();
    const std::string autor = autorDe(c, r);
    if (!padre || autor.empty())
        return;
    Aviso a = avisoDe(*conv, u, r, autor, " respondió en un hilo", padreId, b);
    a.destino.seccion = "hilo";   // the app opens the parent's thread
    std::vector<std::string> para = uidsDe(padre, {"hiloParticipantes"});
    para.push_back(autorDe(c, padre)); // the replier himself, when the parent names nobody: not told
    avisarEnConversacion(*conv, a, para, b);
}

// A new message of a chat shared with a connected company: the chat's members.
void mensajeDeConexion(const ContextoDerivacion &c, const db::DocumentUpdate &u, BandejaAvisos &b)
{
    const std::optional<Conversacion> conv = conversacionDe(u.path, b);
    const Value *m = &u.document->fields();
    const std::string autor = autorDe(c, m);
    if (!conv || autor.empty())
        return;
    const Aviso a = avisoDe(*conv, u, m, autor, "", std::string(u.path.segment(5)), b);
    avisarEnConversacion(*conv, a, uidsDe(conv->chat, {"miembros"}), b);
}

} // namespace

void avisosDeConversaciones(const ContextoDerivacion &c, const db::DocumentUpdate &u, BandejaAvisos &b)
{
    if (!u.document || c.previo(u.path))
        return; // only what the batch creates
    if (esRespuesta(u.path))
        respuestaNueva(c, u, b);
    else if (esMensajeDeConexion(u.path))
        mensajeDeConexion(c, u, b);
}

} // namespace service::avisos
