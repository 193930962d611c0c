/*
 * Writes and removes the typing marks of one user in one chat. The set
 * `TaEscribiendoPuesto::rutas()` links the two halves: marking adds the chat's path, and stopping
 * writes to the database only while that path is there.
 */
#include "model/mensajes/TaEscribiendoEscritor.h"

#include "model/LectorCampos.h"
#include "model/mensajes/TaEscribiendo.h"
#include "platform/cliente/Database.h"

void taEscribiendoSoltar(const db::DocumentReference &chat, const QString &uid)
{
    if (!chat.valid() || !chat.database())
        return;
    db::Database *base = chat.database();
    // The callback runs before this call returns or not at all, so it is never used after `chat`
    // goes away.
    taEscribiendoSoltar(QString::fromStdString(chat.path().toString()), uid, [base](const QString &ruta) {
        base->document(ruta.toStdString()).deleteDocument();
    });
}

void TaEscribiendoEscritor::fijar(QString uid, std::optional<db::DocumentReference> chatRef, bool esHilo)
{
    m_uid = std::move(uid);
    m_chatRef = std::move(chatRef);
    m_esHilo = esHilo;
}

bool TaEscribiendoEscritor::puede() const
{
    return !m_esHilo && !m_uid.isEmpty() && m_chatRef && m_chatRef->valid();
}

void TaEscribiendoEscritor::ponerUltTyping(std::optional<QDateTime> t)
{
    if (m_ultTyping == t)
        return;
    m_ultTyping = std::move(t);
    emit ultTypingCambio();
}

void TaEscribiendoEscritor::marcarEscribiendo()
{
    if (!puede())
        return;
    const QDateTime ahora = m_reloj.ahora();
    // With the last mark at 10000 ms, a call at 11400 returns here and one at 11500 writes.
    if (m_ultTyping && m_ultTyping->msecsTo(ahora) < kIntervaloMs)
        return;
    ponerUltTyping(ahora);
    m_chatRef->update({{LectorCampos::campoDeUsuario("escribiendo", m_uid), db::FieldValue::serverTimestamp()}});
    m_chatRef->collection("escribiendo")
        .document(m_uid.toStdString())
        .set(db::FieldInputs{{db::FieldPath::field("ts"), db::FieldValue::serverTimestamp()}});
    TaEscribiendoPuesto::rutas().insert(QString::fromStdString(m_chatRef->path().toString()));
}

void TaEscribiendoEscritor::detenerEscribiendo()
{
    if (!puede())
        return;
    // Clearing the time lets the next keystroke mark at once instead of waiting out the interval.
    ponerUltTyping(std::nullopt);
    if (!TaEscribiendoPuesto::rutas().contains(QString::fromStdString(m_chatRef->path().toString())))
        return;
    m_chatRef->update({{LectorCampos::campoDeUsuario("escribiendo", m_uid), db::FieldValue::deleteField()}});
    // Comes last, because it takes out of the set the path that the check above looks for.
    taEscribiendoSoltar(*m_chatRef, m_uid);
}
