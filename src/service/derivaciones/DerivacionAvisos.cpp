/*
 * Turns the changes of one commit into notices about chats, mentions, wall posts, reactions,
 * comments and stories. derivacionAvisos passes each change through the per-area functions; those
 * here recognise it by the shape of its path and by whether the document existed before, then fill
 * an Aviso with its author, title, body, destination and source. They share one BandejaAvisos,
 * used both to read documents and to gather notices, while RetirosAvisos looks at the same changes
 * for withdrawals. Nothing reaches the output batch until the whole commit has been considered.
 */
#include "service/derivaciones/DerivacionAvisos.h"

#include "service/derivaciones/Avisos.h"
#include "service/derivaciones/AvisosRetirados.h"
#include "service/depositos/CamposDocumento.h"

namespace service {

namespace avisos {

namespace {

using db::Value;

// Members from which a chat's member documents are read in one pass rather than one by one.
constexpr std::size_t kMiembrosParaPrecargar = 64;

// The segment count is compared first because fixed positions are asked for afterwards: each index
// in segmentos must be below n. The first segment is checked here, so callers name only the
// others.
bool esDe(const db::Path &p, std::size_t n, std::initializer_list<std::pair<std::size_t, std::string_view>> segmentos)
{
    if (p.segmentCount() != n || p.segment(0) != "empresas")
        return false;
    for (const auto &[i, s] : segmentos)
        if (p.segment(i) != s)
            return false;
    return true;
}

} // namespace

// Strips only spaces, tabs, newlines and carriage returns. " hola\n" gives i = 1 and j = 5, hence
// "hola"; text made only of blanks ends with i == j and gives an empty string, which several
// callers test to choose a fallback.
std::string recortado(std::string s)
{
    const auto blanco = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; };
    std::size_t i = 0, j = s.size();
    while (i < j && blanco(s[i]))
        ++i;
    while (j > i && blanco(s[j - 1]))
        --j;
    return s.substr(i, j - i);
}

// A tipo not listed here is handled as plain text by the last line, and each branch has its own
// fallback, so the body is never empty: blank text becomes "Mensaje nuevo".
std::string cuerpoDeMensaje(const Value *m)
{
    const std::string tipo = textoDe(m, "tipo");
    const std::string texto = recortado(textoDe(m, "texto"));
    if (tipo == "audio")
        return "🎤 Nota de voz";
    if (tipo == "imagen" || tipo == "galeria" || tipo == "video" || tipo == "archivo")
        return texto.empty() ? std::string("📎 Archivo") : texto;
    if (tipo == "encuesta") {
        const std::string pregunta = recortado(textoDe(m, "pregunta"));
        return "📊 " + (pregunta.empty() ? std::string("Encuesta") : pregunta);
    }
    if (tipo == "ubicacion")
        return "📍 Ubicación";
    return texto.empty() ? std::string("Mensaje nuevo") : texto;
}

// An empty result means that the title should name no place; mensajeNuevo then uses the author's
// name alone. Searching with rfind at position 0 only tests whether the id starts with "dm_", so
// such a chat is taken as direct even without esDirecto.
std::string lugarDelChat(const Value *chat, std::string_view chatId)
{
    const std::string titulo = recortado(textoDe(chat, "titulo"));
    if (verdadero(chat, "esDirecto") || chatId.rfind("dm_", 0) == 0 || titulo.empty())
        return {};
    return verdadero(chat, "esCanal") ? "#" + titulo : titulo;
}

namespace {

// A new top-level message: every member of the chat who did not mute it.
void mensajeNuevo(const ContextoDerivacion &c, const db::DocumentUpdate &u, BandejaAvisos &b)
{
    const db::Value *m = &u.document->fields();
    const std::string e(u.path.segment(1)), chatId(u.path.segment(3));
    const db::Value *chat = b.leer("empresas/" + e + "/chats/" + chatId);
    if (!chat)
        return;
    // The author is taken from autorUid, then de, then the user making the commit; a message with
    // none of the three produces no notice.
    std::string autor = textoDe(m, "autorUid");
    if (autor.empty())
        autor = textoDe(m, "de");
    if (autor.empty())
        autor = c.quien.uid;
    if (autor.empty())
        return;
    const std::string nombre = b.nombreDe(e, autor, textoDe(m, "autorNombre"));
    const std::string donde = lugarDelChat(chat, chatId);
    Aviso a;
    a.tipo = "mensajes";
    a.empresaId = e;
    a.titulo = donde.empty() ? nombre : nombre + " en " + donde;
    a.cuerpo = cuerpoDeMensaje(m);
    a.actorUid = autor;
    a.destino = {"chat", chatId, std::string(u.path.segment(5)), {}};
    a.fuente = u.path;
    const db::Value *silenciados = campo(chat, "silenciadoPor");
    // A channel is every member's chat, whoever its list names (its creator alone, as the app
    // makes one): each member who may read it is told, as of a story.
    if (verdadero(chat, "esCanal")) {
        b.avisarATodos(a, [silenciados](std::string_view uid) { return !verdadero(silenciados, uid); });
        return;
    }
    const db::Value *miembros = campo(chat, "miembros");
    // A space's own chat (`abierto`) and its groups list nobody (the whole company reads them):
    // they are the chats of the space's members, who are told as a group's are.
    if (verdadero(chat, "abierto") || verdadero(chat, "grupoDeEspacio")) {
        const std::string espacio = textoDe(chat, "espacioId");
        // The id comes from stored data, so it is validated before it becomes part of a path. An
        // invalid id or a missing space leaves miembros null, and the check below ends without
        // notices.
        const db::Value *doc = db::Path::isValidId(espacio) ? b.leer("empresas/" + e + "/espacios/" + espacio) : nullptr;
        miembros = doc ? campo(doc, "miembros") : nullptr;
    }
    if (!miembros || !miembros->isArray())
        return;
    // A big chat that holds a good part of the company: its member documents in one read.
    if (const std::size_t n = miembros->arrayValue().size(); n >= kMiembrosParaPrecargar && c.cuantosEn) {
        const db::Result<db::Path> usuarios = db::Path::fromSegments({"empresas", e, "usuarios"});
        // The collection is preloaded only if it holds at most four documents per listed member: a
        // chat of 100 triggers it in a company of up to 400, and in a larger one nothing is
        // preloaded.
        if (usuarios.ok() && c.cuantosEn(*usuarios) <= 4 * n)
            b.precargar(*usuarios);
    }
    for (const db::Value &v : miembros->arrayValue()) {
        if (!v.isString())
            continue;
        const std::string &uid = v.stringValue();
        if (verdadero(silenciados, uid))
            continue;
        b.avisar(uid, a);
    }
}

// A mention document, as the author's app writes it for each person he names.
void mencion(const ContextoDerivacion &c, const db::DocumentUpdate &u, BandejaAvisos &b)
{
    const db::Value *d = &u.document->fields();
    const std::string e(u.path.segment(1));
    const std::string chatId = textoDe(d, "chatId"), msgId = textoDe(d, "msgId"), padreId = textoDe(d, "padreId");
    // padreId may be empty, which means a top-level message, but when present it must be a valid
    // id like the other two, since all three are joined into paths.
    if (!db::Path::isValidId(chatId) || !db::Path::isValidId(msgId) || (!padreId.empty() && !db::Path::isValidId(padreId)))
        return;
    std::string autor = textoDe(d, "deUid");
    if (autor.empty())
        autor = c.quien.uid;
    const std::string mensajes = "empresas/" + e + "/chats/" + chatId + "/mensajes/";
    // For message m1 the source ends in mensajes/m1; for reply r2 under parent m1 it ends in
    // mensajes/m1/hilo/r2.
    const db::Result<db::Path> fuente =
        db::Path::parse(padreId.empty() ? mensajes + msgId : mensajes + padreId + "/hilo/" + msgId);
    // The place is the chat's own title as stored, not the `chatTitulo` the author's app wrote.
    const db::Value *chat = b.leer("empresas/" + e + "/chats/" + chatId);
    if (!fuente.ok() || autor.empty() || !chat)
        return;
    const std::string tituloChat = recortado(textoDe(chat, "titulo"));
    // Follows the same rule as lugarDelChat; a change to one has to be made in the other for
    // message and mention titles to agree.
    const std::string donde = verdadero(chat, "esDirecto") || chatId.rfind("dm_", 0) == 0 || tituloChat.empty() ? std::string()
                              : verdadero(chat, "esCanal")                                           ? "#" + tituloChat
                                                                                                     : tituloChat;
    Aviso a;
    a.tipo = "menciones";
    a.empresaId = e;
    a.titulo = b.nombreDe(e, autor, textoDe(d, "de")) + " te mencionó" + (donde.empty() ? "" : " en " + donde);
    a.cuerpo = recortado(textoDe(d, "texto"));
    a.actorUid = autor;
    // A reply is reached through its parent, with "hilo" marking the thread, while fuente still
    // points at the reply itself.
    a.destino = {"chat", chatId, padreId.empty() ? msgId : padreId, padreId.empty() ? "" : "hilo"};
    a.fuente = *fuente;
    // The person told is the owner of the menciones collection, taken from the path and not from a
    // field of the document.
    b.avisar(u.path.segment(3), a);
}

std::string textoDePost(const db::Value *post)
{
    const std::string titulo = recortado(textoDe(post, "titulo"));
    const std::string contenido = recortado(textoDe(post, "contenido"));
    if (!titulo.empty() && !contenido.empty())
        return titulo + ": " + contenido;
    return titulo.empty() ? contenido : titulo;
}

// A new post: a recognition tells whom it names, an announcement the company.
void postNuevo(const ContextoDerivacion &c, const db::DocumentUpdate &u, BandejaAvisos &b)
{
    const db::Value *p = &u.document->fields();
    const std::string e(u.path.segment(1));
    std::string autor = textoDe(p, "autorUid");
    if (autor.empty())
        autor = c.quien.uid;
    if (autor.empty())
        return;
    const std::string nombre = b.nombreDe(e, autor, textoDe(p, "autor"));
    Aviso a;
    a.empresaId = e;
    a.actorUid = autor;
    a.destino = {"publicacion", std::string(u.path.segment(3)), {}, {}};
    a.fuente = u.path;
    // Recognition is tested first, so a post marked as both goes only to paraUid. A post that is
    // neither produces no notice here.
    if (verdadero(p, "esReconocimiento")) {
        a.tipo = "reconocimientos";
        a.titulo = nombre + " te reconoció";
        a.cuerpo = textoDePost(p);
        if (a.cuerpo.empty())
            a.cuerpo = recortado(textoDe(p, "tipoReconocimiento"));
        b.avisar(textoDe(p, "paraUid"), a);
    } else if (textoDe(p, "tipo") == "comunicado" || verdadero(p, "esComunicado")) {
        a.tipo = "comunicados";
        a.titulo = "Comunicado de " + nombre;
        a.cuerpo = textoDePost(p);
        b.avisarATodos(a);
    }
}

// A reaction added to a post: its author is told.
void reacciones(const ContextoDerivacion &c, const db::DocumentUpdate &u, BandejaAvisos &b)
{
    const db::Value *antes = c.previo(u.path);
    const db::Value *p = &u.document->fields();
    const db::Value *likes = campo(p, "likes");
    // Edits of an existing post arrive here whatever they changed, not only reactions. The
    // caller's uid is the key compared in likes, so without one there is nothing to compare.
    if (!antes || !likes || !likes->isMap() || c.quien.uid.empty())
        return;
    // A member changes only his own entry (ReglasMuro.cpp). Only a reaction where he had none is
    // news: changing its emoji tells nothing again.
    const db::Value *suya = likes->get(std::string_view(c.quien.uid));
    // An entry of any type counts as an earlier reaction. Taking a reaction away and adding one in
    // a later commit finds no entry and passes this check again.
    const db::Value *previa = campo(campo(antes, "likes"), c.quien.uid);
    if (!suya || !suya->isString() || suya->stringValue().empty() || previa)
        return;
    const std::string e(u.path.segment(1));
    Aviso a;
    a.tipo = "comentarios";
    a.empresaId = e;
    a.titulo = b.nombreDe(e, c.quien.uid) + " reaccionó a tu publicación";
    a.cuerpo = suya->stringValue() + " " + textoDePost(p);
    a.actorUid = c.quien.uid;
    a.destino = {"publicacion", std::string(u.path.segment(3)), {}, {}};
    a.fuente = u.path;
    b.avisar(textoDe(p, "autorUid"), a);
}

// A new comment: the post's author, and whom it mentions.
void comentarioNuevo(const ContextoDerivacion &c, const db::DocumentUpdate &u, BandejaAvisos &b)
{
    const db::Value *d = &u.document->fields();
    const std::string e(u.path.segment(1)), postId(u.path.segment(3));
    const db::Value *post = b.leer("empresas/" + e + "/muro/" + postId);
    std::string autor = textoDe(d, "autorUid");
    if (autor.empty())
        autor = c.quien.uid;
    // The post is needed for the uid of its author, so a comment whose post cannot be read tells
    // nobody, not even those it mentions.
    if (!post || autor.empty())
        return;
    const std::string nombre = b.nombreDe(e, autor, textoDe(d, "autor"));
    Aviso a;
    a.tipo = "comentarios";
    a.empresaId = e;
    a.titulo = nombre + (textoDe(d, "tipo") == "reaccion" ? " reaccionó a tu publicación" : " comentó tu publicación");
    a.cuerpo = recortado(textoDe(d, "texto"));
    a.actorUid = autor;
    a.destino = {"publicacion", postId, {}, {}};
    a.fuente = u.path;
    b.avisar(textoDe(post, "autorUid"), a);
    // The same Aviso is reused with its body, destination and source. tipo and titulo change only
    // after the notice for the post's author has been handed over, so the order of the two steps
    // matters. An author who is also mentioned is passed to avisar twice.
    a.tipo = "menciones";
    a.titulo = nombre + " te mencionó en un comentario";
    for (const std::string &uid : uidsDe(d, {"menciones"}))
        b.avisar(uid, a);
}

void historiaNueva(const ContextoDerivacion &c, const db::DocumentUpdate &u, BandejaAvisos &b)
{
    const db::Value *h = &u.document->fields();
    const std::string e(u.path.segment(1));
    std::string autor = textoDe(h, "autorUid");
    if (autor.empty())
        autor = c.quien.uid;
    if (autor.empty())
        return;
    Aviso a;
    a.tipo = "historias";
    a.empresaId = e;
    a.titulo = b.nombreDe(e, autor, textoDe(h, "autorNombre")) + " publicó una historia";
    a.cuerpo = recortado(textoDe(h, "texto"));
    if (a.cuerpo.empty())
        a.cuerpo = "Toca para verla.";
    a.actorUid = autor;
    a.destino = {"historia", std::string(u.path.segment(3)), {}, {}};
    a.fuente = u.path;
    b.avisarATodos(a);
}

} // namespace

void avisosDeChats(const ContextoDerivacion &c, const db::DocumentUpdate &u, BandejaAvisos &b)
{
    // A deletion has no document, and both handlers dereference it without checking, so it has to
    // stop here.
    if (!u.document || c.previo(u.path))
        return;   // only what the batch creates
    if (esDe(u.path, 6, {{2, "chats"}, {4, "mensajes"}}))
        mensajeNuevo(c, u, b);
    else if (esDe(u.path, 6, {{2, "usuarios"}, {4, "menciones"}}))
        mencion(c, u, b);
}

void avisosDelMuro(const ContextoDerivacion &c, const db::DocumentUpdate &u, BandejaAvisos &b)
{
    if (!u.document)
        return;
    // A change to an existing post can only be news as a reaction, whereas comments and stories
    // matter only on creation: an edited comment matches no branch below.
    const bool nuevo = !c.previo(u.path);
    if (esDe(u.path, 4, {{2, "muro"}}))
        nuevo ? postNuevo(c, u, b) : reacciones(c, u, b);
    else if (nuevo && esDe(u.path, 6, {{2, "muro"}, {4, "comentarios"}}))
        comentarioNuevo(c, u, b);
    else if (nuevo && esDe(u.path, 4, {{2, "historias"}}))
        historiaNueva(c, u, b);
}

} // namespace avisos

Derivador derivacionAvisos()
{
    return {"avisos", [](const ContextoDerivacion &c, db::Batch &salida) -> db::Status {
                avisos::BandejaAvisos b(c);
                avisos::RetirosAvisos retiros(c);
                for (const db::DocumentUpdate &u : c.cambios) {
                    avisos::avisosDeChats(c, u, b);
                    avisos::avisosDelMuro(c, u, b);
                    avisos::avisosDeTrabajo(c, u, b);
                    avisos::avisosDeEmpresa(c, u, b);
                    avisos::avisosDeConversaciones(c, u, b);
                    // A failure returns before either volcar call, so neither notices nor
                    // withdrawals have been added to salida.
                    if (db::Status s = retiros.considerar(u); !s.ok())
                        return s;
                }
                // Before the new notices: their index entries merge into what the withdrawals leave.
                retiros.volcar(salida);
                return b.volcar(salida);
            }};
}

} // namespace service
