// What a user does to messages that already exist: edit, delete, hide,
// react, pin, flag, convert, file, vote, confirm, mark a thread read; and the
// two that create messages without the outbox: polls and forwarding.
#include "model/mensajes/MessageStore.h"
#include "model/chats/TaIndiceHilos.h"

#include "model/LectorCampos.h"
#include "model/personas/TaIdentidad.h"
#include "platform/cliente/Database.h"

#include <QPointer>

using db::FieldInputs;
using db::FieldPath;
using db::FieldValue;
using db::Value;
using LectorCampos::campoDeUsuario;

namespace {

std::string s(const QString &t) { return t.toStdString(); }

db::Timestamp marca(const QDateTime &t) { return db::Timestamp::fromMillis(t.toMSecsSinceEpoch()); }

} // namespace

// Most single-message actions end here. The id is checked before a path is built from it, and a
// store without a collection drops the action without a word. The re-read is asked for right after
// the update is issued, without waiting for its result: messages in the older pages lie outside
// the live listener, so nothing else would show their change.
void MessageStore::actualizarMensaje(const QString &msgId, const FieldInputs &campos)
{
    if (!m_ref.has_value() || !db::Path::isValidId(s(msgId)))
        return;
    m_ref->document(s(msgId)).update(campos);
    refrescarViejos({msgId});
}

void MessageStore::editar(const QString &msgId, const QString &nuevoTexto)
{
    // White space at the ends does not count as text: an edit to "  " becomes empty and is
    // dropped, so a message cannot be blanked this way. Blanking belongs to borrarParaTodos, which
    // also sets the deleted flag.
    const QString t = nuevoTexto.trimmed();
    if (t.isEmpty())
        return;
    if (!m_ref.has_value() || !db::Path::isValidId(s(msgId)))
        return;
    // The service lets only the author edit (docs/reglas.md); a refused edit is said, not lost
    // silently: the list shows the stored text again and the notice tells why.
    QPointer<MessageStore> yo(this);
    // The update is issued here rather than through actualizarMensaje because its outcome is
    // needed for the notice. The callback holds a QPointer, so a store destroyed before the answer
    // arrives is skipped.
    m_ref->document(s(msgId))
        .update({{FieldPath{"texto"}, s(t)}, {FieldPath{"editado"}, true}})
        .then([yo](const db::Status &st) {
            if (st.ok() || !yo)
                return;
            yo->ponerAviso(st.error().code() == db::Code::PermissionDenied
                               ? QStringLiteral("No se pudo editar el mensaje: solo quien lo escribió puede editarlo.")
                               : QStringLiteral("No se pudo editar el mensaje. Inténtalo de nuevo."));
        });
    refrescarViejos({msgId});
}

void MessageStore::borrarParaTodos(const QString &msgId)
{
    // The flag and the emptied text travel in one update, so the document is never stored as
    // deleted with its old text still in place.
    actualizarMensaje(msgId, {{FieldPath{"eliminado"}, true}, {FieldPath{"texto"}, std::string()}});
    borrarRastroSiEsUltimo({msgId});
}

// Compares against the last entry of m_todoElChat, the newest message this store knows. With
// messages a, b, c, deleting b leaves the preview alone, while deleting c, or b and c together,
// replaces it.
void MessageStore::borrarRastroSiEsUltimo(const QStringList &borrados)
{
    // A message deleted for everybody must not live on as the chat's preview in every member's
    // list: when it was the newest one, the trail says it was deleted (the time stays, so the chat
    // keeps its place). Written apart from the delete, so a failed trail never undoes it.
    if (m_todoElChat.isEmpty() || !borrados.contains(m_todoElChat.last()->id))
        return;
    const QString texto = QStringLiteral("Mensaje eliminado");
    // A valid parent reference means this store shows a thread, whose preview lives on the parent
    // message instead of the chat. A note chat is left out because actualizarUltimo gives it a
    // fixed summary, which holds no message text to remove.
    if (m_padreRef.valid()) {
        m_padreRef.update(FieldInputs{{FieldPath{"hiloUltimoTexto"}, s(texto)}})
            .then(avisarSiFalla(QStringLiteral("el resumen del hilo")));
    } else if (m_chatRef.valid() && !m_esNota) {
        m_chatRef.update(FieldInputs{{FieldPath{"ultimoMensaje"}, s(texto)}})
            .then(avisarSiFalla(QStringLiteral("la lista de chats")));
    }
}

void MessageStore::borrarParaMi(const QString &msgId)
{
    if (m_uid.isEmpty())
        return;
    // The update addresses this user's own entry under ocultoPara, so the marks of other people
    // stay and the message remains visible to them.
    actualizarMensaje(msgId, {{campoDeUsuario("ocultoPara", m_uid), true}});
}

void MessageStore::toggleReaccion(const Mensaje &m, const QString &emoji)
{
    if (m_uid.isEmpty())
        return;
    // Works on a copy of this user's list from the record passed in, then writes the whole list
    // back. With five reactions, picking one of them again leaves four, and picking a new one
    // returns without a write. The removal test comes first so that a full list can still be
    // reduced.
    QStringList mias = m.reacciones.value(m_uid);
    if (const qsizetype i = mias.indexOf(emoji); i >= 0)
        mias.removeAt(i);
    else if (mias.size() >= kMaxReacciones)
        return;   // a sixth is ignored, not swapped in
    else
        mias.append(emoji);
    // Taking away the last reaction deletes the user's entry instead of storing an empty list, so
    // the map keeps no keys for people without reactions.
    actualizarMensaje(m.id, {{campoDeUsuario("reacciones", m_uid),
                              mias.isEmpty() ? db::FieldInput(FieldValue::deleteField())
                                             : db::FieldInput(LectorCampos::valorListaTextos(mias))}});
}

void MessageStore::togglePin(const Mensaje &m)
{
    // The new state is the opposite of the record passed in; the stored document is not read
    // first. fijadoTs is set and removed together with the flag, so an unpinned message keeps no
    // pin time.
    const bool fijar = !m.fijado;
    actualizarMensaje(m.id, {{FieldPath{"fijado"}, fijar},
                             {FieldPath{"fijadoTs"}, fijar ? FieldValue::serverTimestamp() : FieldValue::deleteField()}});
}

void MessageStore::toggleImportante(const Mensaje &m)
{
    actualizarMensaje(m.id, {{FieldPath{"importante"}, !m.importante}});
}

void MessageStore::convertirRegistro(const Mensaje &m, const QString &tipo, const QString &titulo,
                                     const std::optional<QDateTime> &cuando)
{
    // A conversion needs a title: when nothing is left after trimming, the message keeps whatever
    // conversion it had.
    const QString t = titulo.trimmed();
    if (t.isEmpty())
        return;
    // The record is not written yet: the id of an earlier one must not stand for it.
    FieldInputs c{{FieldPath{"registroTipo"}, s(tipo)}, {FieldPath{"titulo"}, s(t)},
                  {FieldPath{"registroId"}, FieldValue::deleteField()}};
    if (cuando)
        c.push_back({FieldPath{"cuando"}, marca(*cuando)});
    actualizarMensaje(m.id, c);
}

void MessageStore::quitarConversion(const Mensaje &m)
{
    // Removes the three fields convertirRegistro can write plus the record id it clears. A field
    // added to the conversion there has to be deleted here too, or it would outlive the
    // conversion.
    actualizarMensaje(m.id, {{FieldPath{"registroTipo"}, FieldValue::deleteField()},
                             {FieldPath{"titulo"}, FieldValue::deleteField()},
                             {FieldPath{"cuando"}, FieldValue::deleteField()},
                             {FieldPath{"registroId"}, FieldValue::deleteField()}});
}

void MessageStore::setCarpeta(const Mensaje &m, const std::optional<QString> &carpetaId)
{
    // No folder is stored as a missing field, not as an empty string, so taking a message out of
    // its folder deletes carpetaId.
    actualizarMensaje(m.id, {{FieldPath{"carpetaId"},
                              carpetaId ? db::FieldInput(Value(s(*carpetaId))) : db::FieldInput(FieldValue::deleteField())}});
}

void MessageStore::nombrarHilo(const Mensaje &padre, const QString &nombre)
{
    const QString t = nombre.trimmed();
    actualizarMensaje(padre.id, {{FieldPath{"hiloTitulo"},
                                  t.isEmpty() ? db::FieldInput(FieldValue::deleteField()) : db::FieldInput(Value(s(t)))}});
}

void MessageStore::votar(const Mensaje &m, int opcion)
{
    // The option is an index into m.opciones: with three options, 0 to 2 are accepted. A message
    // without options has size 0, so every vote on it stops here.
    if (m_uid.isEmpty() || opcion < 0 || opcion >= m.opciones.size())
        return;
    // Voting for the option already chosen withdraws it. If the stored vote is 1, choosing 1
    // deletes the entry and choosing 2 overwrites it, so a person holds at most one vote per poll.
    const auto mio = m.votos.constFind(m.miUid);
    const bool retirar = mio != m.votos.constEnd() && *mio == opcion;
    actualizarMensaje(m.id, {{campoDeUsuario("votos", m_uid),
                              retirar ? db::FieldInput(FieldValue::deleteField())
                                      : db::FieldInput(Value(std::int64_t(opcion)))}});
}

void MessageStore::confirmarLectura(const Mensaje &m)
{
    // A second confirmation is ignored, which keeps the time of the first one: writing again would
    // replace it with a later server time.
    if (m_uid.isEmpty() || m.confirmadoPor.contains(m.miUid))
        return;
    actualizarMensaje(m.id, {{campoDeUsuario("confirmadoPor", m_uid), FieldValue::serverTimestamp()}});
}

void MessageStore::borrarVarios(const QList<Mensaje> &seleccion)
{
    // Own messages are deleted for everybody and the others are hidden for this user, all in one
    // batch. The user id is required because the hidden mark is stored under it.
    if (!m_ref.has_value() || m_uid.isEmpty() || seleccion.isEmpty())
        return;
    db::WriteBatch lote = m_db.batch();
    QStringList ids;
    for (const Mensaje &m : seleccion) {
        if (!db::Path::isValidId(s(m.id)))
            continue;
        // The test for an empty miUid matters: without it, a message with no author and a record
        // with no user would compare equal and count as own.
        const bool propio = !m.miUid.isEmpty() && m.autorUid == m.miUid;
        if (propio)
            lote.update(m_ref->document(s(m.id)), {{FieldPath{"eliminado"}, true}, {FieldPath{"texto"}, std::string()}});
        else
            lote.update(m_ref->document(s(m.id)), {{campoDeUsuario("ocultoPara", m_uid), true}});
        ids.append(m.id);
    }
    // When each selected id was invalid there is nothing to commit, and neither the preview nor
    // the older pages need attention.
    if (lote.size() == 0)
        return;
    lote.commit();
    // Only own messages may change the preview. A hidden one still exists for the other members,
    // so its text must stay in their chat list.
    QStringList propios;
    for (const Mensaje &m : seleccion)
        if (!m.miUid.isEmpty() && m.autorUid == m.miUid)
            propios.append(m.id);
    borrarRastroSiEsUltimo(propios);
    refrescarViejos(ids);
}

void MessageStore::enviarEncuesta(const QString &pregunta, const QStringList &opciones, const QString &autorNombre)
{
    const QString p = pregunta.trimmed();
    QStringList ops;
    // Blank options are dropped before the poll is stored, because votes refer to options by
    // position. "Sí", " ", "No" becomes two options with indexes 0 and 1.
    for (const QString &o : opciones)
        if (const QString t = TaIdentidad::sinBlancosDeBorde(o); !t.isEmpty())
            ops.append(t);
    // The minimum of two is checked on the cleaned list, so "Sí" and " " do not make a poll.
    if (p.isEmpty() || ops.size() < 2 || !m_ref.has_value())
        return;
    const QString nombre = TaIdentidad::miNombreParaGuardar(autorNombre);
    // The poll gets a fresh id and bypasses the outbox, so reintentar and descartarEnvio have no
    // entry for it. It starts with an empty vote map, to which votar adds one entry per person.
    m_ref->document().set(FieldInputs{{FieldPath{"tipo"}, "encuesta"},
                                     {FieldPath{"pregunta"}, s(p)},
                                     {FieldPath{"opciones"}, LectorCampos::valorListaTextos(ops)},
                                     {FieldPath{"votos"}, Value(db::MapEntries{})},
                                     {FieldPath{"texto"}, std::string()},
                                     {FieldPath{"autorUid"}, s(m_uid)},
                                     {FieldPath{"autorNombre"}, s(nombre)},
                                     {FieldPath{"ts"}, FieldValue::serverTimestamp()},
                                     {FieldPath{"tsLocal"}, marca(m_reloj.ahora())}});
    // Also serves a thread: there actualizarUltimo raises the reply counters on the parent instead
    // of touching the chat's summary.
    actualizarUltimo(QStringLiteral("📊 ") + p, nombre);
}

void MessageStore::marcarHiloVisto(const Mensaje &padre)
{
    if (m_uid.isEmpty() || !m_ref.has_value())
        return;
    // Stores the reply count of the record passed in as the number seen. If padre.hilo is 8, the
    // mark becomes 8, and a later reply that raises hilo to 9 shows as one unseen.
    actualizarMensaje(padre.id, {{campoDeUsuario("hiloVistoN", m_uid), std::int64_t(padre.hilo)}});
    // A chat's store tells the local seen marks of the thread index, so the
    // unseen-thread badges drop before the index catches up.
    if (!m_padreRef.valid()) {
        TaHilosVistosAhora::compartida().apuntar(m_empresaId, m_uid, m_chatId, padre.id, padre.hilo);
        emit hiloVisto(m_empresaId, m_uid, m_chatId, padre.id, padre.hilo);
    }
}

void MessageStore::reenviar(db::Database &db, const Mensaje &m, const QString &empresaId, const QString &aChatId,
                            const QString &autorUid, const QString &autorNombre, const Reloj &reloj)
{
    // A view-once message can be forwarded by its author alone; a record that does not know its
    // user is refused as well.
    if (m.verUnaVez && (m.miUid.isEmpty() || m.autorUid != m.miUid))
        return;
    // refChat gives an invalid reference for an empty or malformed id, so nothing is written to a
    // path with a missing part.
    const db::DocumentReference chat = refChat(db, empresaId, aChatId);
    if (!chat.valid())
        return;
    // The author is the person forwarding, not the one who wrote the original. The optional fields
    // below are added when they hold something, so the copy carries no empty url, name or size.
    FieldInputs c{{FieldPath{"texto"}, s(m.texto)},
                  {FieldPath{"autorUid"}, s(autorUid)},
                  {FieldPath{"autorNombre"}, s(TaIdentidad::miNombreParaGuardar(autorNombre))},
                  {FieldPath{"ts"}, FieldValue::serverTimestamp()},
                  {FieldPath{"tsLocal"}, marca(reloj.ahora())},
                  {FieldPath{"reenviado"}, true}};
    // A shared post names its post, from which the service draws the card (its excerpt, author
    // and picture); one that names none goes on as its text.
    const bool post = m.tipo == QLatin1String("post");
    if (m.tipo != QLatin1String("texto") && !(post && m.postId.isEmpty()))
        c.push_back({FieldPath{"tipo"}, s(m.tipo)});
    if (post && !m.postId.isEmpty())
        c.push_back({FieldPath{"postId"}, s(m.postId)});
    if (!m.url.isEmpty())
        c.push_back({FieldPath{"url"}, s(m.url)});
    if (!m.imagenes.isEmpty())
        c.push_back({FieldPath{"imagenes"}, LectorCampos::valorListaTextos(m.imagenes)});
    if (!m.nombreArchivo.isEmpty())
        c.push_back({FieldPath{"nombre"}, s(m.nombreArchivo)});
    if (m.duracion >= 1)
        c.push_back({FieldPath{"duracion"}, std::int64_t(m.duracion)});
    if (m.tamano >= 1)
        c.push_back({FieldPath{"tamano"}, std::int64_t(m.tamano)});
    // A position needs both coordinates; one alone is left out.
    if (m.lat && m.lng) {
        c.push_back({FieldPath{"lat"}, *m.lat});
        c.push_back({FieldPath{"lng"}, *m.lng});
    }
    // The copy is a new document with its own id in the target chat. The chat's summary follows as
    // a separate write, with m.resumen() standing for messages that may have no text.
    chat.collection("mensajes").document().set(c);
    chat.update(FieldInputs{{FieldPath{"ultimoMensaje"}, s(m.resumen())},
                            {FieldPath{"ultimoAutorUid"}, s(autorUid)},
                            {FieldPath{"ultimoTs"}, FieldValue::serverTimestamp()}});
}
