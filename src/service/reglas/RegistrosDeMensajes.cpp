/*
 * Checks the messages and thread replies of a company's chats whose `registroId` a client's batch
 * sets or changes, and returns an error at the first that does not fit. It builds the record's
 * path from the message's company, the collection for `registroTipo` and the id, then compares the
 * origin noted in the record with the message. It adds no writes to the batch.
 */
#include "service/reglas/RegistrosDeMensajes.h"

#include <optional>
#include <string>
#include <string_view>

namespace service {

namespace {

// The view points into `v` and must not outlive it; an absent or non-text value gives an empty
// one.
std::string_view textoDe(const db::Value *v)
{
    return v && v->isString() ? std::string_view(v->stringValue()) : std::string_view();
}

const char *coleccionDe(std::string_view tipo)
{
    if (tipo == "tarea")
        return "tareas";
    if (tipo == "compromiso")
        return "acuerdos";
    if (tipo == "decision")
        return "decisiones";
    if (tipo == "solicitud")
        return "solicitudes";
    return nullptr;
}

// "empresas/e/chats/c/mensajes/m" or ".../mensajes/m/hilo/r".
bool esMensajeDeEmpresa(const db::Path &p)
{
    const std::size_t n = p.segmentCount();
    return (n == 6 || (n == 8 && p.segment(6) == "hilo")) && p.segment(0) == "empresas" && p.segment(2) == "chats" &&
           p.segment(4) == "mensajes";
}

// Needs `u.document` set. For "empresas/e/chats/c/mensajes/m", type "tarea" and id "t1" lead to
// "empresas/e/tareas/t1", which must hold `mensajeOrigenId` "m" and `chatId` "c". For a thread
// reply the origin must be the reply's own id, not its parent's.
bool nombraSuRegistro(const ContextoDerivacion &c, const db::DocumentUpdate &u, const db::Value &id)
{
    const char *col = coleccionDe(textoDe(u.document->fields().get("registroTipo")));
    if (!col || !id.isString() || !db::Path::isValidId(id.stringValue()))
        return false;
    const db::Path &p = u.path;
    const db::Result<db::Path> ruta =
        db::Path::fromSegments({"empresas", std::string(p.segment(1)), col, id.stringValue()});
    if (!ruta.ok())
        return false;
    const std::optional<db::Document> registro = c.despues(*ruta);
    return registro && textoDe(registro->get("mensajeOrigenId")) == p.lastSegment() &&
           textoDe(registro->get("chatId")) == p.segment(3);
}

} // namespace

Derivador derivacionRegistrosDeMensajes()
{
    return {"registrosDeMensajes", [](const ContextoDerivacion &c, db::Batch &) -> db::Status {
                if (c.quien.servidor)
                    return {};
                for (const db::DocumentUpdate &u : c.cambios) {
                    if (!u.document || !esMensajeDeEmpresa(u.path))
                        continue;
                    const db::Value *nuevo = u.document->fields().get("registroId");
                    const db::Value *previo = c.previo(u.path);
                    const db::Value *viejo = previo ? previo->get("registroId") : nullptr;
                    // A write that leaves the id as it was passes here, so a message is not judged
                    // again when something else in it changes.
                    if (!nuevo || (viejo && *viejo == *nuevo))
                        continue;
                    if (!nombraSuRegistro(c, u, *nuevo))
                        return db::Error(db::Code::PermissionDenied, "Ese registro no se hizo de este mensaje.");
                }
                return {};
            }};
}

} // namespace service
