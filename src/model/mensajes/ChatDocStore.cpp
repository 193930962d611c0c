/*
 * Follows one conversation through two listeners and merges what they bring into the chat and the
 * set of people typing. Each listener callback converts its snapshot and queues the result to the
 * store, where aplicarChat and aplicarSub keep the two sources of marks apart and
 * juntarEscribiendo joins them. A generation number, raised by stop() and captured by start(),
 * ties each queued result to the start that asked for it. No timer runs here: a mark that ages
 * drops out of the typing line only when textoEscribiendo is called again.
 */
#include "model/mensajes/ChatDocStore.h"

#include "model/personas/DirectorioStore.h"
#include "model/LectorCampos.h"
#include "model/RutasModelo.h"
#include "model/personas/TaDirectorio.h"
#include "model/mensajes/TaEscribiendo.h"
#include "model/personas/TaIdentidad.h"
#include "platform/base/Registro.h"
#include "platform/cliente/Database.h"

#include <QPointer>

namespace {

// Age at which a mark leaves the typing line: 5,999 ms still shows, 6,000 ms does not.
constexpr qint64 kFrescoMs = 6000;

// Entries whose value does not read as a date are dropped; a null pointer or a value that is not a
// map gives an empty result.
QMap<QString, QDateTime> marcasDe(const db::Value *mapa)
{
    QMap<QString, QDateTime> r;
    if (!mapa || !mapa->isMap())
        return r;
    for (const auto &[uid, v] : mapa->mapValue()) {
        if (std::optional<QDateTime> f = LectorCampos::fecha(&v))
            r.insert(LectorCampos::qtexto(uid), *f);
    }
    return r;
}

} // namespace

ChatDocStore::ChatDocStore(db::Database &db, const Reloj &reloj, QObject *parent)
    : QObject(parent), m_db(db), m_reloj(reloj)
{
}

void ChatDocStore::stop()
{
    // Removing a listener does not recall results already in the event queue; the new number makes
    // aplicarChat and aplicarSub discard them.
    ++m_generacion;
    m_listener.remove();
    m_listenerEscribiendo.remove();
    m_escCampo.clear();
    m_escSub.clear();
    // Noted before clearing and signalled after it, so slots find the store already empty, and
    // stopping an empty store is silent.
    const bool habia = m_chat.has_value() || !m_escribiendo.isEmpty();
    m_chat.reset();
    m_escribiendo.clear();
    if (habia)
        emit cambio();
}

void ChatDocStore::start(const QString &empresaId, const QString &chatId, const QString &uid)
{
    // Must come before the ids are set and the generation is read: slots of its signal still see
    // the former ids, and the listeners below capture the number that stays current.
    stop();
    m_empresaId = empresaId;
    m_chatId = chatId;
    m_uid = uid;
    const std::optional<std::string> ruta =
        rutaModelo({QStringLiteral("empresas"), empresaId, QStringLiteral("chats"), chatId});
    // Without a valid path the store stays stopped, though it already carries the new ids.
    if (!ruta)
        return;
    const quint64 gen = m_generacion;
    QPointer<ChatDocStore> yo(this);
    const db::DocumentReference doc = m_db.document(*ruta);
    m_listener = doc.addSnapshotListener([yo, gen, chatId, uid](const db::Result<db::DocumentSnapshot> &r) {
        // A failure is only logged; the last chat and marks stay as they were.
        if (!r.ok()) {
            qCDebug(lcModel) << "chat:" << QString::fromStdString(r.error().message());
            return;
        }
        if (!r->exists())
            return; // a missing document changes nothing
        const db::Value datos = r->data();
        Chat chat = Chat::mapear(chatId, datos, uid);
        QMap<QString, QDateTime> campo = marcasDe(LectorCampos::campo(datos, "escribiendo"));
        // The mapping is done in the callback, but members are touched only from the store's event
        // loop. Queued even when both share a thread, so the state never changes inside the
        // callback itself.
        QMetaObject::invokeMethod(
            yo,
            [yo, gen, chat = std::move(chat), campo = std::move(campo)]() mutable {
                if (yo)
                    yo->aplicarChat(gen, std::move(chat), std::move(campo));
            },
            Qt::QueuedConnection);
    });
    // This bound is fixed when listening starts and does not move along with the clock, so the
    // query can go on returning marks long past a minute old. Freshness is therefore checked again
    // when the line is built.
    const QDateTime desde = m_reloj.ahora().addMSecs(-kVentanaConsultaMs);
    m_listenerEscribiendo = doc.collection("escribiendo")
                                .where(db::FieldPath::field("ts"), db::Operator::Greater,
                                       db::Value(db::Timestamp::fromMillis(desde.toMSecsSinceEpoch())))
                                .addSnapshotListener([yo, gen](const db::Result<db::QuerySnapshot> &r) {
                                    if (!r.ok()) {
                                        qCDebug(lcModel)
                                            << "escribiendo:" << QString::fromStdString(r.error().message());
                                        return;
                                    }
                                    // Starts empty for each snapshot and replaces the former set
                                    // whole, so a person whose document is gone loses the mark.
                                    QMap<QString, QDateTime> sub;
                                    for (const db::DocumentSnapshot &d : r->documents()) {
                                        const db::Value ts = d.get("ts");
                                        if (std::optional<QDateTime> f = LectorCampos::fecha(&ts))
                                            sub.insert(LectorCampos::qtexto(std::string(d.id())), *f);
                                    }
                                    QMetaObject::invokeMethod(
                                        yo,
                                        [yo, gen, sub = std::move(sub)]() mutable {
                                            if (yo)
                                                yo->aplicarSub(gen, std::move(sub));
                                        },
                                        Qt::QueuedConnection);
                                });
}

void ChatDocStore::aplicarChat(quint64 generacion, std::optional<Chat> chat, QMap<QString, QDateTime> campo)
{
    if (generacion != m_generacion || !chat)
        return;
    // Stored even when the chat itself is equal, because the typing field may have changed alone.
    // If both changed, `cambio` can fire twice: first with the new chat and the old merged marks,
    // then after the merge.
    m_escCampo = std::move(campo);
    if (m_chat != chat) {
        m_chat = std::move(chat);
        emit cambio();
    }
    juntarEscribiendo();
}

void ChatDocStore::aplicarSub(quint64 generacion, QMap<QString, QDateTime> sub)
{
    if (generacion != m_generacion)
        return;
    m_escSub = std::move(sub);
    juntarEscribiendo();
}

void ChatDocStore::juntarEscribiendo()
{
    // Both sources are kept as received and merged anew each time, so an update from one listener
    // never wipes out the marks of the other.
    QMap<QString, QDateTime> r = taJuntarEscribiendo(m_escCampo, m_escSub, m_uid, m_reloj.ahora());
    if (r == m_escribiendo)
        return;
    m_escribiendo = std::move(r);
    emit cambio();
}

std::optional<QString> ChatDocStore::textoEscribiendo(const DirectorioStore &dir,
                                                      const QMap<QString, QString> &nombres) const
{
    return textoEscribiendo(dir.directorio(), nombres);
}

std::optional<QString> ChatDocStore::textoEscribiendo(const TaDirectorio &dir,
                                                      const QMap<QString, QString> &nombres) const
{
    const QDateTime ahora = m_reloj.ahora();
    QStringList quienes;
    for (auto it = m_escribiendo.cbegin(); it != m_escribiendo.cend(); ++it) {
        // A mark dated ahead of this clock has a negative age and counts as fresh.
        if (it.key() == m_uid || it.value().msecsTo(ahora) >= kFrescoMs)
            continue;
        QString nombre = TaIdentidad::sinBlancosDeBorde(dir.nombre(it.key(), QString()));
        if (nombre.isEmpty())
            nombre = TaIdentidad::sinBlancosDeBorde(nombres.value(it.key()));
        if (nombre.isEmpty())
            nombre = QStringLiteral("Alguien");
        // Edge blanks had to go first: with a leading space, section() would return an empty first
        // word. "Ana María" gives "Ana".
        quienes << nombre.section(QLatin1Char(' '), 0, 0);
    }
    // The names follow the map's uid order, so they do not swap places between calls. With five
    // people typing, two are named and the rest read "y 3 más".
    switch (quienes.size()) {
    case 0:
        return std::nullopt;
    case 1:
        return quienes[0] + QStringLiteral(" está escribiendo…");
    case 2:
        return quienes[0] + QStringLiteral(" y ") + quienes[1] + QStringLiteral(" están escribiendo…");
    default:
        return quienes[0] + QStringLiteral(", ") + quienes[1] + QStringLiteral(" y ") +
               QString::number(quienes.size() - 2) + QStringLiteral(" más están escribiendo…");
    }
}
