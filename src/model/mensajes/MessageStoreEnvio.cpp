// The message store's sending: bodies, the write and its settling, the
// chat's summary or the thread's counters, retry, discard and mentions.
#include "model/chats/Chat.h"
#include "model/mensajes/MessageStore.h"

#include "model/chats/FuncionesComunes.h"
#include "model/LectorCampos.h"
#include "model/personas/TaIdentidad.h"
#include "platform/base/PalabrasArroba.h"
#include "platform/base/Registro.h"
#include "platform/cliente/Database.h"

using db::FieldInputs;
using db::FieldPath;
using db::FieldValue;
using LectorCampos::campoDeUsuario;

namespace {

std::string s(const QString &t) { return t.toStdString(); }
// The length is passed explicitly because a string_view need not end in a null character.
QString q(std::string_view t) { return QString::fromUtf8(t.data(), qsizetype(t.size())); }

// The write's outcome as the log and the outbox keep it.
std::optional<QString> textoDeFallo(const db::Status &st)
{
    // An empty result means success. termino and mencionarTrasEscribir decide by the presence of
    // this text, so a failure must always produce one.
    if (st.ok())
        return std::nullopt;
    return QStringLiteral("%1 %2: %3")
        .arg(q(db::Error::kDomain))
        .arg(st.error().codeNumber())
        .arg(QString::fromStdString(st.error().message()));
}

} // namespace

// The order of steps matters: attach, draw the id, keep the body, enter the outbox, publish, note
// the mentions, write. The write finds its body by key and id, and its completion finds the
// mentions the same way, so both must be registered before it begins.
std::optional<QString> MessageStore::enviarTexto(const QString &texto, const QString &miNombre,
                                                 const std::optional<MsgCita> &cita, const QString &chatTitulo,
                                                 const QStringList &miembros, const QHash<QString, Persona> &personas)
{
    const QString limpio = texto.trimmed();
    if (limpio.isEmpty())
        return std::nullopt;
    // Done before anything is registered, since start can change m_clave, under which the
    // registries are keyed. If attaching fails the send goes on: the message is shown, then marked
    // as failed by the write step, where it can be retried.
    if (!m_ref.has_value())
        reenganchar();
    const QString autorNombre = TaIdentidad::miNombreParaGuardar(miNombre);
    // The id is drawn before writing, so a retry writes the same document.
    const QString id = q(m_ref.has_value() ? m_ref->document().id() : m_db.collection("mensajes").document().id());
    // The body holds everything the document needs, including the local time of this moment, so a
    // retry minutes later still carries the time at which the user sent it.
    TaCuerpoEnvio cuerpo{limpio, m_uid, autorNombre, cita, false, std::nullopt, m_reloj.ahora()};
    cuerpos()[m_clave].insert(id, cuerpo);
    salidas()[m_clave].anotar(id, cuerpo.mensaje(id));
    // Published before the write is issued, so the message appears at once and does not wait for
    // the service.
    publicar();
    if (m_padreRef.valid()) {
        // A thread reply and its counters on the parent are one batch; the people it mentions
        // hear of it only once the reply is in (a refused reply counts nothing and tells nobody).
        anotarMenciones(id, limpio, autorNombre, chatTitulo, miembros, personas);
        escribirRespuesta(id);
        return id;
    }
    // Noted before the write because its completion takes the mentions from the registry, possibly
    // after this store is gone.
    anotarMenciones(id, limpio, autorNombre, chatTitulo, miembros, personas);
    escribir(id);
    // Unlike a thread's counters, the chat's summary is a separate update that does not wait for
    // the message. If it is refused, the message is unaffected and avisarSiFalla raises a notice.
    actualizarUltimo(limpio, autorNombre);
    return id;
}

QHash<QString, QHash<QString, MessageStore::MencionesPendientes>> &MessageStore::mencionesPendientes()
{
    // One registry for the whole process, keyed by conversation and then by message id, so waiting
    // mentions outlive the store that noted them.
    static QHash<QString, QHash<QString, MencionesPendientes>> r;
    return r;
}

void MessageStore::anotarMenciones(const QString &id, const QString &texto, const QString &autorNombre,
                                   const QString &chatTitulo, const QStringList &miembros,
                                   const QHash<QString, Persona> &personas)
{
    // The ids become parts of the mention documents' paths and fields, so a store lacking one of
    // them notes nothing.
    if (m_empresaId.isEmpty() || m_chatId.isEmpty() || m_uid.isEmpty())
        return;
    // The sender is passed as the exception, so writing one's own name or addressing everybody
    // does not notify oneself.
    QStringList uids = uidsMencionados(texto, miembros, personas, m_uid);
    if (uids.isEmpty())
        return;
    // Copies the ids, names and text as they are now. By the time the write completes the store
    // may show another conversation, and its members would then describe the wrong one.
    mencionesPendientes()[m_clave].insert(
        id, MencionesPendientes{std::move(uids), m_empresaId, m_chatId, m_padreId.value_or(QString()), m_uid,
                                autorNombre, texto, chatTitulo});
}

void MessageStore::escribirRespuesta(const QString &id)
{
    // No body means the message was already settled or discarded, so there is nothing left to
    // write. Looking up with constFind avoids creating an empty entry for the key.
    const auto c = cuerpos().constFind(m_clave);
    if (c == cuerpos().constEnd() || !c->contains(id))
        return;
    // Without a collection or a parent the reply is marked as failed instead of being left as
    // sending forever. Its body and mentions stay registered for reintentar.
    if (!m_ref.has_value() || !m_padreRef.valid()) {
        qCWarning(lcModel, "Tandelo: envío %s sin colección (conversación suelta)", qPrintable(id));
        salidas()[m_clave].fallar(id);
        publicar();
        return;
    }
    const TaCuerpoEnvio cuerpo = c->value(id);
    db::WriteBatch lote = m_db.batch();
    lote.set(m_ref->document(s(id)), cuerpo.datos());
    // hilo and the author's hiloVistoN rise together, so one's own reply never counts as unseen:
    // with 7 replies and 5 seen, they become 8 and 6, still two unseen. The increments are applied
    // by the service, so replies sent at the same time are all counted, and arrayUnion keeps each
    // participant once.
    lote.update(m_padreRef,
                FieldInputs{{FieldPath{"hilo"}, FieldValue::increment(std::int64_t(1))},
                            {FieldPath{"hiloUltimoTs"}, FieldValue::serverTimestamp()},
                            {FieldPath{"hiloUltimoTexto"}, s(cuerpo.texto)},
                            {FieldPath{"hiloUltimoAutor"}, s(cuerpo.autorNombre)},
                            {FieldPath{"hiloParticipantes"}, FieldValue::arrayUnion({db::Value(s(m_uid))})},
                            {campoDeUsuario("hiloVistoN", m_uid), FieldValue::increment(std::int64_t(1))}});
    // The callback captures the key, the id and the database, not the store, which may be
    // destroyed first. The database must therefore outlive its pending writes.
    const QString clave = m_clave;
    db::Database *base = &m_db;
    lote.commit().then([clave, id, base](const db::Status &st) {
        const std::optional<QString> fallo = textoDeFallo(st);
        termino(clave, id, fallo);
        mencionarTrasEscribir(*base, clave, id, fallo);
    });
}

void MessageStore::mencionarTrasEscribir(db::Database &db, const QString &clave, const QString &id,
                                         const std::optional<QString> &fallo)
{
    // Mentions wait for their message; a refused one keeps them for its retry, a discarded one
    // drops them.
    if (fallo)
        return;
    // Most messages mention nobody and have no entry here; find leaves the registry as it was in
    // that case.
    auto it = mencionesPendientes().find(clave);
    if (it == mencionesPendientes().end() || !it->contains(id))
        return;
    // Taken out of the registry before being sent, so the same mentions cannot go out twice. The
    // value is a copy, which keeps it usable after the erase below invalidates the iterator.
    const MencionesPendientes m = it->take(id);
    if (it->isEmpty())
        mencionesPendientes().erase(it);
    repartirMencionesA(db, m, id);
}

void MessageStore::repartirMencionesA(db::Database &db, const MencionesPendientes &m, const QString &msgId)
{
    // The fields are the same for each person mentioned, so they are built once; what differs is
    // the path. leido starts as false.
    FieldInputs campos{{FieldPath{"deUid"}, s(m.deUid)},
                       {FieldPath{"de"}, s(m.autorNombre)},
                       {FieldPath{"texto"}, s(m.texto)},
                       {FieldPath{"chatId"}, s(m.chatId)},
                       {FieldPath{"chatTitulo"}, s(m.chatTitulo)},
                       {FieldPath{"msgId"}, s(msgId)},
                       {FieldPath{"leido"}, false},
                       {FieldPath{"ts"}, FieldValue::serverTimestamp()}};
    // Present for thread replies alone, so a mention without padreId belongs to a message of the
    // chat itself.
    if (!m.padreId.isEmpty())
        campos.emplace_back(FieldPath{"padreId"}, s(m.padreId));
    if (!db::Path::isValidId(s(m.empresaId)) || !db::Path::isValidId(s(msgId)))
        return;
    db::WriteBatch lote = db.batch();
    // A malformed user id is passed over without holding back the mentions of the others. Each
    // document is named after the message, so writing it again for the same person replaces it
    // instead of adding a second one.
    for (const QString &uid : m.uids) {
        if (!db::Path::isValidId(s(uid)))
            continue;
        lote.set(db.collection("empresas/" + s(m.empresaId) + "/usuarios/" + s(uid) + "/menciones").document(s(msgId)),
                 campos);
    }
    if (lote.size() > 0)
        lote.commit();
}

bool MessageStore::reenganchar()
{
    // Does nothing for an attached store, so callers can use it without restarting the listener.
    if (m_ref.has_value())
        return true;
    // Without a chat or a user there is no conversation to return to; the send then fails in
    // escribir and stays available for a retry.
    if (m_chatId.isEmpty() || m_uid.isEmpty())
        return false;
    qCInfo(lcModel) << "Tandelo: la conversación estaba suelta al enviar; se vuelve a enganchar";
    start(m_empresaId, m_chatId, m_uid, m_padreId, m_esNota);
    // start does not guarantee a collection, for example when the store has no company, so the
    // result is read from m_ref.
    return m_ref.has_value();
}

void MessageStore::escribir(const QString &id)
{
    const auto c = cuerpos().constFind(m_clave);
    if (c == cuerpos().constEnd() || !c->contains(id))
        return;
    if (!m_ref.has_value()) {
        qCWarning(lcModel, "Tandelo: envío %s sin colección (conversación suelta)", qPrintable(id));
        salidas()[m_clave].fallar(id);
        publicar();
        return;
    }
    const QString clave = m_clave;
    db::Database *base = &m_db;
    // set writes to the id drawn by enviarTexto, so a retry after an uncertain failure lands on
    // the same document and cannot produce a duplicate message.
    m_ref->document(s(id)).set(c->value(id).datos()).then([clave, id, base](const db::Status &st) {
        const std::optional<QString> fallo = textoDeFallo(st);
        termino(clave, id, fallo);
        mencionarTrasEscribir(*base, clave, id, fallo);
    });
}

// Static and driven by the key alone, so a write that ends after its view was closed still updates
// the registries.
void MessageStore::termino(const QString &clave, const QString &id, const std::optional<QString> &fallo)
{
    auto &sal = salidas();
    auto &cue = cuerpos();
    // On success both the outbox entry and the body go, and a conversation left with none loses
    // its key, so the registries do not grow with each chat visited. The iterators are not used
    // after their erase.
    if (!fallo) {
        if (auto it = sal.find(clave); it != sal.end()) {
            it->terminar(id);
            if (it->vacio())
                sal.erase(it);
        }
        if (auto it = cue.find(clave); it != cue.end()) {
            it->remove(id);
            if (it->isEmpty())
                cue.erase(it);
        }
    } else {
        // On failure the body is deliberately kept: the message is marked as failed, and
        // reintentar needs the body to write it again.
        qCWarning(lcModel, "Tandelo: envío %s rechazado (%s)", qPrintable(id), qPrintable(*fallo));
        if (auto it = sal.find(clave); it != sal.end())
            it->fallar(id);
    }
    // Gives null when no store was started for the key or when that store has been destroyed,
    // since the registry holds QPointers. Publishing comes after the registries change, so the
    // lists are rebuilt from the settled state.
    if (MessageStore *viva = vivas().value(clave))
        viva->publicar();
}

std::function<void(const db::Status &)> MessageStore::avisarSiFalla(const QString &que)
{
    // The failure is logged even if the store is gone by then; the notice needs a living one. que
    // is inserted into the Spanish sentence, so it must include its article, as in "la lista de
    // chats".
    QPointer<MessageStore> yo(this);
    return [yo, que](const db::Status &st) {
        if (st.ok())
            return;
        qCWarning(lcModel, "Tandelo: no se pudo actualizar %s (%s %d): %s", qPrintable(que),
                  db::Error::kDomain.data(), st.error().codeNumber(), st.error().message().c_str());
        if (yo)
            yo->ponerAviso(QStringLiteral("El mensaje salió, pero no se pudo actualizar %1. Reintenta.").arg(que));
    };
}

void MessageStore::actualizarUltimo(const QString &resumen, const QString &autorNombre)
{
    // Text replies do not pass through here, because escribirRespuesta makes the same changes in
    // its batch; calling both would count a reply twice. A poll in a thread does use this branch.
    // The two sets of fields have to stay in step.
    if (m_padreRef.valid()) {
        m_padreRef
            .update(FieldInputs{{FieldPath{"hilo"}, FieldValue::increment(std::int64_t(1))},
                                {FieldPath{"hiloUltimoTs"}, FieldValue::serverTimestamp()},
                                {FieldPath{"hiloUltimoTexto"}, s(resumen)},
                                {FieldPath{"hiloUltimoAutor"}, s(autorNombre)},
                                {FieldPath{"hiloParticipantes"}, FieldValue::arrayUnion({db::Value(s(m_uid))})},
                                {campoDeUsuario("hiloVistoN", m_uid), FieldValue::increment(std::int64_t(1))}})
            .then(avisarSiFalla(QStringLiteral("el contador del hilo")));
        return;
    }
    if (!m_chatRef.valid() || m_uid.isEmpty())
        return;
    // A note chat shows a fixed summary in place of the text. The same update marks the chat as
    // read by the sender and removes their typing mark, so one's own message neither counts as
    // unread nor leaves the sender shown as writing.
    m_chatRef
        .update(FieldInputs{{FieldPath{"ultimoMensaje"}, s(m_esNota ? kResumenNota : resumen)},
                            {FieldPath{"ultimoAutorUid"}, s(m_uid)},
                            {FieldPath{"ultimoTs"}, FieldValue::serverTimestamp()},
                            {campoDeUsuario("leido", m_uid), FieldValue::serverTimestamp()},
                            {campoDeUsuario("escribiendo", m_uid), FieldValue::deleteField()}})
        .then(avisarSiFalla(QStringLiteral("la lista de chats")));
    // A write of its own, so a refusal of the author's name leaves the summary above in place.
    if (!m_esNota)
        m_chatRef.update(FieldInputs{{FieldPath{"ultimoAutorNombre"}, s(autorNombre)}});
}

void MessageStore::reintentar(const QString &id)
{
    // The outbox decides whether the message can go back to sending. If it refuses, nothing is
    // written, which prevents a second write of a message that is not waiting for a retry.
    auto it = salidas().find(m_clave);
    if (it == salidas().end() || !it->reintentar(id))
        return;
    // Attaching can move pending sends to another key, so the iterator found above is not used
    // from here on and m_clave is read afresh.
    if (!m_ref.has_value())
        reenganchar();
    publicar();
    if (m_padreRef.valid()) {
        escribirRespuesta(id);   // the reply and its counters again, as one batch
        return;
    }
    escribir(id);
    // The summary is written again from the kept body, since the composer's text is no longer at
    // hand. With no body there is nothing to summarise.
    const auto c = cuerpos().constFind(m_clave);
    if (c != cuerpos().constEnd() && c->contains(id)) {
        const TaCuerpoEnvio cuerpo = c->value(id);
        actualizarUltimo(cuerpo.texto, cuerpo.autorNombre);
    }
}

void MessageStore::descartarEnvio(const QString &id)
{
    auto &sal = salidas();
    if (auto it = sal.find(m_clave); it != sal.end()) {
        // The outbox may keep the entry, so the body and the mentions are removed only once it is
        // really gone; an entry that remains still needs its body. Dropping the mentions ensures
        // that nobody hears of a discarded message.
        it->descartar(id);
        if (!it->envios.contains(id)) {
            if (auto c = cuerpos().find(m_clave); c != cuerpos().end())
                c->remove(id);
            if (auto c = mencionesPendientes().find(m_clave); c != mencionesPendientes().end())
                c->remove(id);
        }
    }
    publicar();
}

// --- Mentions ---

QSet<QString> MessageStore::tokensArroba(const QString &texto)
{
    QSet<QString> r;
    // Names are folded with the same function in uidsMencionados, so both sides compare in one
    // form. Being a set, a name written twice counts once.
    for (const QString &w : taPalabrasArroba(texto))
        r.insert(taPlegar(w));
    return r;
}

QStringList MessageStore::uidsMencionados(const QString &texto, const QStringList &miembros,
                                          const QHash<QString, Persona> &personas, const QString &excepto)
{
    const QSet<QString> tokens = tokensArroba(texto);
    // Most texts mention nobody, and this spares them the walk through all the members.
    if (tokens.isEmpty())
        return {};
    QStringList r;
    QSet<QString> vistos;
    const auto agregar = [&](const QString &uid) {
        if (uid != excepto && !vistos.contains(uid)) {
            vistos.insert(uid);
            r.append(uid);
        }
    };
    if (tokens.contains(QStringLiteral("todos")))
        for (const QString &uid : miembros)
            agregar(uid);
    const QStringList candidatos = miembros.isEmpty() ? QStringList(personas.keys()) : miembros;
    for (const QString &uid : candidatos) {
        const auto p = personas.constFind(uid);
        const QString nombre = TaIdentidad::nombrePublico(p == personas.constEnd() ? QString() : p->nombre);
        if (nombre.isEmpty())
            continue;
        // A person answers to the first word of the public name or to the whole name without
        // spaces. "Ana Pérez López" matches @Ana and @AnaPérezLópez but not @Pérez. Two members
        // called Ana are both mentioned by @Ana; the joined form tells them apart.
        const QString primera = nombre.section(u' ', 0, 0);
        QString junta = nombre;
        junta.remove(u' ');
        if (tokens.contains(taPlegar(primera)) || tokens.contains(taPlegar(junta)))
            agregar(uid);
    }
    return r;
}
