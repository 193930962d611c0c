#include "chat/PreviasVisibles.h"

#include "model/mensajes/Mensaje.h"
#include "model/personas/BloqueosStore.h"
#include "platform/cliente/Database.h"

#include <QTimer>

namespace {
std::string s(const QString &t) { return t.toStdString(); }
QString q(std::string_view t) { return QString::fromUtf8(t.data(), qsizetype(t.size())); }
} // namespace

PreviasVisibles::PreviasVisibles(db::Database &db, QObject *parent) : QObject(parent), m_db(db) {}

void PreviasVisibles::fijarBloqueos(BloqueosStore *bloqueos)
{
    if (m_bloqueos)
        disconnect(m_bloqueos, nullptr, this, nullptr);
    m_bloqueos = bloqueos;
    if (bloqueos)
        connect(bloqueos, &BloqueosStore::cambio, this, [this] {
            // What each look found depends on whom she blocks: every chat is looked at again.
            ++m_generacion;
            for (Estado &e : m_chats) {
                e.buscadaPara.reset();
                e.respondida = false;
                e.respuesta.reset();
            }
            emit todasCambiaron();
        });
}

PreviasVisibles::Previa PreviasVisibles::previaDe(const Chat &c) { return {c.ultimoMensaje, c.ultimoAutorUid, c.ultimoTs}; }

bool PreviasVisibles::oculta(const QString &autorUid, const QString &miUid) const
{
    return m_bloqueos && !autorUid.isEmpty() && autorUid != miUid && m_bloqueos->bloqueados().contains(autorUid);
}

ChatCompartido PreviasVisibles::con(const ChatCompartido &chat, const std::optional<Previa> &p)
{
    Chat c = *chat;
    c.ultimoMensaje = p ? p->texto : QString();
    c.ultimoAutorUid = p ? p->autorUid : QString();
    c.ultimoTs = p ? p->ts : std::nullopt;
    c.pendiente = false;   // the last message shown is not the one the record waits for
    return c;
}

ChatCompartido PreviasVisibles::vista(const ChatCompartido &chat, const QString &empresaId)
{
    if (empresaId != m_empresa) {
        m_empresa = empresaId;
        m_chats.clear();
        ++m_generacion;
    }
    // Nobody blocked: nothing to look at (the usual case, a thousand rows).
    if (!m_bloqueos || m_bloqueos->bloqueados().isEmpty())
        return chat;
    const Chat &c = *chat;
    const Previa actual = previaDe(c);
    if (!oculta(actual.autorUid, c.miUid)) {
        if (actual.ts || !actual.texto.isEmpty())
            m_chats[c.id].ultimaVisible = actual;
        return chat;
    }
    Estado &e = m_chats[c.id];
    if (e.buscadaPara == actual) {
        if (e.respondida)
            return con(chat, e.respuesta);
    } else {
        e.buscadaPara = actual;
        e.respondida = false;
        e.respuesta.reset();
        buscar(empresaId, c.id, c.miUid, actual);
    }
    // Until the look answers: the last visible preview known, else nothing said at its time.
    const std::optional<Previa> provisional =
        e.ultimaVisible && !oculta(e.ultimaVisible->autorUid, c.miUid) ? e.ultimaVisible : Previa{{}, {}, actual.ts};
    return con(chat, provisional);
}

void PreviasVisibles::buscar(const QString &empresaId, const QString &chatId, const QString &miUid, const Previa &clave)
{
    if (!db::Path::isValidId(s(empresaId)) || !db::Path::isValidId(s(chatId)))
        return;
    ++m_busquedas;
    const quint64 gen = m_generacion;
    QPointer<PreviasVisibles> yo(this);
    m_db.collection("empresas/" + s(empresaId) + "/chats/" + s(chatId) + "/mensajes")
        .orderBy(db::FieldPath{"ts"})
        .limitToLast(kBuscadas)
        .get()
        .then([yo, gen, chatId, miUid, clave](const db::Result<db::QuerySnapshot> &r) {
            if (!yo || gen != yo->m_generacion)
                return;
            const auto it = yo->m_chats.find(chatId);
            if (it == yo->m_chats.end() || it->buscadaPara != clave)
                return;   // the chat has another last message by now: its own look answers
            if (!r.ok()) {
                // Asked again the next time the row is looked at; the provisional preview stays.
                it->buscadaPara.reset();
                return;
            }
            it->respondida = true;
            it->respuesta.reset();
            const auto &docs = r->documents();
            for (auto d = docs.rbegin(); d != docs.rend(); ++d) {
                const Mensaje m = Mensaje::mapear(q(d->id()), d->data(), miUid);
                if (m.ocultoParaMi || yo->oculta(m.autorUid, miUid))
                    continue;
                it->respuesta =
                    Previa{m.eliminado ? QStringLiteral("Mensaje eliminado") : m.resumen(), m.autorUid, m.ts};
                it->ultimaVisible = it->respuesta;
                break;
            }
            yo->avisar(chatId);
        });
}

void PreviasVisibles::avisar(const QString &chatId)
{
    // Told after the summary that may have asked for it is over.
    m_porAvisar.insert(chatId);
    if (std::exchange(m_avisoPendiente, true))
        return;
    QTimer::singleShot(0, this, [this] {
        m_avisoPendiente = false;
        emit cambio(std::exchange(m_porAvisar, {}));
    });
}
