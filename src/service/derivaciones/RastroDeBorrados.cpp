/*
 * Rewrites the text that a chat or a parent message repeats once the message it came from is
 * deleted. For each deletion in a member's batch the derivation finds the document that may repeat
 * it, compares that document before and after the batch, and matches its text and author against
 * the deleted message's former fields. If they agree, it adds a merge to the same commit.
 */
#include "service/derivaciones/RastroDeBorrados.h"

#include "service/depositos/CamposDocumento.h"
#include "service/reglas/ReglasMensajes.h"

#include <optional>
#include <string>

namespace service {

namespace {

bool esMensaje(const db::Path &p)
{
    const std::size_t n = p.segmentCount();
    return (n == 6 || (n == 8 && p.segment(6) == "hilo")) && (p.segment(0) == "empresas" || p.segment(0) == "conexiones") &&
           p.segment(2) == "chats" && p.segment(4) == "mensajes";
}

// The document whose text repeats the message: the chat for a message, the parent for a reply.
db::Path dondeSeRepite(const db::Path &mensaje)
{
    // Keeps the first 4 or 6 segments: empresas/e/chats/c/mensajes/m gives empresas/e/chats/c, and
    // the same path with /hilo/r added gives the message m.
    const std::size_t n = mensaje.segmentCount() == 6 ? 4 : 6;
    std::vector<std::string> segs;
    for (std::size_t i = 0; i < n; ++i)
        segs.emplace_back(mensaje.segment(i));
    return *db::Path::fromSegments(segs);
}

// Empty texts match nothing, or a message without text would claim an empty preview. The length
// floor keeps a short preview from matching whatever starts alike: "Sí" does not match "Sí,
// mañana".
bool repite(std::string_view vista, std::string_view texto)
{
    if (vista.empty() || texto.empty())
        return false;
    if (vista == texto)
        return true;
    // A long text the app cut for the list (the preview keeps 1,024 characters at most).
    return texto.starts_with(vista) && chat::caracteres(vista) >= 1000;
}

} // namespace

bool repiteElMensaje(std::string_view vista, const db::Value &m)
{
    const std::string_view tipo = texto(&m, "tipo");
    if (repite(vista, texto(&m, "texto")))
        return true;
    // The prefix is stripped before comparing, so "📊 ¿Vamos?" matches a poll whose pregunta is
    // "¿Vamos?", and the rule for cut texts applies to the rest.
    if (tipo == "encuesta" && vista.starts_with("📊 "))
        return repite(vista.substr(std::string_view("📊 ").size()), texto(&m, "pregunta"));
    if (tipo == "registro" && vista.starts_with("📌 "))
        return repite(vista.substr(std::string_view("📌 ").size()), texto(&m, "titulo"));
    return false;
}

Derivador derivacionRastroDeBorrados()
{
    return {"rastroDeBorrados", [](const ContextoDerivacion &c, db::Batch &salida) -> db::Status {
                if (c.quien.servidor)
                    return {};
                for (const db::DocumentUpdate &u : c.cambios) {
                    // No document means that the batch deletes this path; creations and edits are
                    // skipped.
                    if (u.document || !esMensaje(u.path))
                        continue;
                    const db::Value *mensaje = c.previo(u.path);
                    if (!mensaje)
                        continue;
                    const bool respuesta = u.path.segmentCount() == 8;
                    const char *campo = respuesta ? "hiloUltimoTexto" : "ultimoMensaje";
                    const db::Path donde = dondeSeRepite(u.path);
                    const std::optional<db::Document> despues = c.despues(donde);
                    const db::Value *antes = c.previo(donde);
                    if (!despues || !antes || texto(&despues->fields(), campo) != texto(antes, campo))
                        continue;   // gone, or the batch writes its own
                    const std::string_view vista = texto(antes, campo);
                    if (!repiteElMensaje(vista, *mensaje))
                        continue;
                    // The same words sent later by somebody else are his.
                    if (!respuesta) {
                        const db::Value *autor = mensaje->get("autorUid");
                        const std::string_view suyo =
                            autor && autor->isString() ? std::string_view(autor->stringValue()) : texto(mensaje, "de");
                        // A message that names no author leaves the preview alone.
                        if (suyo.empty() || texto(antes, "ultimoAutorUid") != suyo)
                            continue;
                    } else if (const std::string_view quien = texto(antes, "hiloUltimoAutor"), suyo = texto(mensaje, "autorNombre");
                               !quien.empty() && !suyo.empty() && quien != suyo) {
                        // Replies are compared by name, and only when both names are there: a name
                        // missing on either side does not stop the match.
                        continue;
                    }
                    salida.mutations.push_back(
                        db::Mutation::merge(donde, db::Value::map({{std::string(campo), std::string(kTextoMensajeEliminado)}})));
                }
                return {};
            }};
}

} // namespace service
