/*
 * Keeps a chat's preview in step with its newest message. The derivation records that message's id
 * in the chat under kCampoMasNuevo and, when a member edits the message, rewrites the preview that
 * repeated it. sellarVistaPrevia relies on the recorded id: it corrects the fields of a chat write
 * in place, so that a member cannot replace the preview of somebody else's newest message without
 * sending or deleting one.
 */
#include "service/derivaciones/VistaPreviaChat.h"

#include "service/depositos/CamposDocumento.h"
#include "service/derivaciones/RastroDeBorrados.h"
#include "service/reglas/ReglasMensajes.h"

#include "platform/db/Mutation.h"

#include <map>
#include <optional>
#include <string>

namespace service::chat {

namespace {

constexpr std::string_view kCamposVista[] = {"ultimoMensaje", "ultimoAutorUid", "ultimoAutorNombre", "ultimoTs"};

bool esChat(const db::Path &p)
{
    return p.segmentCount() == 4 && (p.segment(0) == "empresas" || p.segment(0) == "conexiones") && p.segment(2) == "chats";
}

// A message of a chat (not a thread's reply: those are their parent's).
bool esMensaje(const db::Path &p)
{
    return p.segmentCount() == 6 && esChat(p.parent().parent()) && p.segment(4) == "mensajes";
}

std::optional<db::Path> mensajeDe(const db::Path &chat, std::string_view id)
{
    if (id.empty())
        return std::nullopt;
    db::Result<db::Path> p = chat.child("mensajes", id);
    return p.ok() ? std::optional(*p) : std::nullopt;
}

std::string_view autorDe(const db::Value *m)
{
    const db::Value *a = campo(m, "autorUid");
    return a && a->isString() ? std::string_view(a->stringValue()) : texto(m, "de");
}

// Where a message sorts among its chat's: its server time (the commit's when it has none), then
// its id.
struct Orden {
    db::Timestamp ts;
    std::string id;
    // Strict, so a message is not after itself. With equal times the greater id wins: at the same
    // ts, "b" comes after "a".
    bool despuesDe(const Orden &o) const { return ts != o.ts ? o.ts < ts : o.id < id; }
};

Orden ordenDe(const db::Value &m, std::string_view id, db::Timestamp hora)
{
    const db::Value *ts = campo(&m, "ts");
    return {ts && ts->isTimestamp() ? ts->timestampValue() : hora, std::string(id)};
}

// The newest message each chat gets from the batch.
std::map<db::Path, Orden> nuevosPorChat(const ContextoDerivacion &c)
{
    std::map<db::Path, Orden> r;
    for (const db::DocumentUpdate &u : c.cambios) {
        // Creations only: an edit or a deletion brings no newer message.
        if (!u.document || !esMensaje(u.path) || c.previo(u.path))
            continue;
        Orden o = ordenDe(u.document->fields(), u.path.lastSegment(), c.hora);
        const db::Path chat = u.path.parent().parent();
        if (auto it = r.find(chat); it == r.end())
            r.emplace(chat, std::move(o));
        else if (o.despuesDe(it->second))
            it->second = std::move(o);
    }
    return r;
}

// The preview an edit of the newest message leaves, or nothing when the preview does not repeat
// it (a picture's "📷 Foto", a note's line, another message) or the batch writes its own.
std::optional<std::string> vistaTrasEditar(const ContextoDerivacion &c, const db::DocumentUpdate &u, const db::Value &antes)
{
    const db::Value &ahora = u.document->fields();
    const bool borrado = verdadero(&ahora, "eliminado") && !verdadero(&antes, "eliminado");
    if (!borrado && !cambia(&antes, ahora, "texto"))
        return std::nullopt;
    const db::Path chat = u.path.parent().parent();
    const db::Value *previo = c.previo(chat);
    const std::optional<db::Document> despues = c.despues(chat);
    // Only the message the chat records as its newest may change the preview.
    if (!previo || !despues || texto(previo, kCampoMasNuevo) != u.path.lastSegment())
        return std::nullopt;
    // repiteElMensaje gets the text alone below, so its poll and record forms do not apply to
    // edits.
    const std::string_view vista = texto(previo, "ultimoMensaje");
    if (texto(&despues->fields(), "ultimoMensaje") != vista || autorDe(&antes) != texto(previo, "ultimoAutorUid") ||
        !repiteElMensaje(vista, db::Value::map({{"texto", db::Value(std::string(texto(&antes, "texto")))}})))
        return std::nullopt;
    const std::string_view nuevo = texto(&ahora, "texto");
    if (borrado || nuevo.empty())
        return std::string(kTextoMensajeEliminado);
    // The preview's bound (ReglasMensajes): the first 1,024 characters.
    std::size_t corte = nuevo.size(), vistos = 0;
    // Counts characters, not bytes: a UTF-8 continuation byte (10xxxxxx) is skipped, so the cut
    // falls where a character starts and splits none. With a limit of 2, "añb" is 4 bytes; "b", at
    // byte 3, is the third character, so corte is 3 and "añ" stays.
    for (std::size_t i = 0; i < nuevo.size(); ++i)
        if ((static_cast<unsigned char>(nuevo[i]) & 0xC0) != 0x80 && vistos++ == limites::kCorto) {
            corte = i;
            break;
        }
    return std::string(nuevo.substr(0, corte));
}

} // namespace

// Edits `campos`, the chat's fields about to be written, against `previo`, the stored ones. If the
// newest message is A's and B changes ultimoMensaje without sending anything, the four preview
// fields return to their stored values together, and one that was not stored is removed. A new
// chat, a preview signed "sistema" and the newest message's own author keep what they wrote.
void sellarVistaPrevia(const Identidad &quien, const db::Path &ruta, const db::Value *previo, db::Value &campos,
                       const std::vector<db::DocumentUpdate> &cambios, const Reglas::Lector &antes)
{
    const db::FieldPath marca = db::FieldPath::field(std::string(kCampoMasNuevo));
    // The recorded id is not the writer's to choose: a changed one gives way to the stored value,
    // or goes when there was none.
    if (cambia(previo, campos, kCampoMasNuevo))
        campos = campo(previo, kCampoMasNuevo) ? campos.with(marca, *campo(previo, kCampoMasNuevo)) : campos.without(marca);
    if (!previo || texto(&campos, "ultimoAutorUid") == "sistema")
        return;
    bool cambiaVista = false;
    for (std::string_view f : kCamposVista)
        cambiaVista = cambiaVista || cambia(previo, campos, f);
    const std::optional<db::Path> masNuevo = mensajeDe(ruta, texto(previo, kCampoMasNuevo));
    if (!cambiaVista || !masNuevo)
        return;
    for (const db::DocumentUpdate &u : cambios) {
        if (u.document && esMensaje(u.path) && u.path.parent().parent() == ruta && !antes(u.path))
            return;   // the batch's own message is the newest
        // With the newest message deleted in the same batch, the stored preview would show what is
        // gone, so the batch's own stands.
        if (!u.document && u.path == *masNuevo)
            return;
    }
    const db::Value *m = antes(*masNuevo);
    if (!m || autorDe(m) == quien.uid)
        return;
    for (std::string_view f : kCamposVista) {
        const db::FieldPath c = db::FieldPath::field(std::string(f));
        campos = campo(previo, f) ? campos.with(c, *campo(previo, f)) : campos.without(c);
    }
}

// The newest id is recorded before the server check, so messages the service writes itself, such
// as scheduled ones, count too. Rewriting the preview after an edit is for members' batches only.
Derivador derivacionVistaPrevia()
{
    return {"vistaPrevia", [](const ContextoDerivacion &c, db::Batch &salida) -> db::Status {
                for (auto &[chat, nuevo] : nuevosPorChat(c)) {
                    const std::optional<db::Document> d = c.despues(chat);
                    // A chat the batch deletes gets no merge, which could bring it back as a
                    // document with this one field.
                    if (!d)
                        continue;
                    const std::string_view actual = texto(&d->fields(), kCampoMasNuevo);
                    if (actual == nuevo.id)
                        continue;
                    // The recorded message holds its place unless the new one sorts after it: with
                    // "b" recorded at second 10, a new "a" at second 9 changes nothing. If the
                    // recorded message no longer exists, the new one takes over whatever its time.
                    if (const std::optional<db::Path> p = mensajeDe(chat, actual)) {
                        const std::optional<db::Document> m = c.despues(*p);
                        if (m && !nuevo.despuesDe(ordenDe(m->fields(), actual, c.hora)))
                            continue;
                    }
                    salida.mutations.push_back(
                        db::Mutation::merge(chat, db::Value::map({{std::string(kCampoMasNuevo), db::Value(nuevo.id)}})));
                }
                if (c.quien.servidor)
                    return {};
                for (const db::DocumentUpdate &u : c.cambios) {
                    const db::Value *antes = u.document && esMensaje(u.path) ? c.previo(u.path) : nullptr;
                    if (!antes)
                        continue;
                    if (std::optional<std::string> vista = vistaTrasEditar(c, u, *antes))
                        salida.mutations.push_back(db::Mutation::merge(
                            u.path.parent().parent(), db::Value::map({{"ultimoMensaje", db::Value(std::move(*vista))}})));
                }
                return {};
            }};
}

} // namespace service::chat
