// The message store's lifecycle, live window, publishing and paging.
#include "model/mensajes/MessageStore.h"

#include "platform/base/Registro.h"
#include "platform/cliente/Database.h"

#include <QUuid>

#include <algorithm>

namespace {

std::string s(const QString &t) { return t.toStdString(); }
QString q(std::string_view t) { return QString::fromUtf8(t.data(), qsizetype(t.size())); }

// Ids are joined into slash-separated paths, so the functions below that build a reference check
// each one here first.
bool idValido(const QString &id)
{
    return !id.isEmpty() && db::Path::isValidId(s(id));
}

// A message document as the store shows it: still unstamped by the server
// while this client's write is pending, it shows as being sent.
Mensaje mapearDoc(const db::DocumentSnapshot &d, const QString &uid)
{
    Mensaje m = Mensaje::mapear(q(d.id()), d.data(), uid);
    // A pending write alone is not enough: an edit waiting on a message that already has its
    // timestamp keeps the confirmado state set by mapear.
    if (d.metadata().hasPendingWrites) {
        const db::Value ts = d.get("ts");
        if (!ts.isTimestamp())
            m.envio = TaEstadoEnvio::enviando;
    }
    return m;
}

// The records the last answer of a chat's listen was mapped to, for the last two chats listened
// to (the one open and the one before it): a chat opened again maps only the documents that
// changed meanwhile, and hands its rows the records they were laid out from (a message is a
// large value, and mapping 300 of them was a tenth of a switch). A document counts as the same
// when it is the client's same shared version or equal to it, times included.
struct Mapeado {
    db::Document doc;
    // Compared as well as the document, because mapearDoc derives the sending state from it: a
    // record reused across a change of this flag would show the old state.
    bool pendiente = false;
    MensajeCompartido mensaje;
};
struct MapeosChat {
    // The user the records were mapped for; ocultoParaMi depends on it, so they can't serve anyone
    // else.
    QString uid;
    QHash<QString, Mapeado> porId;
    // The counter's value at the last use; the chat with the lowest one is dropped first.
    quint64 uso = 0;
};
constexpr int kChatsMapeados = 2;

// Finds or creates a chat's table and marks it as the latest used. The reference points into a
// static hash that a later call may change, so use it before calling again.
MapeosChat &mapeosDe(const QString &clave, const QString &uid)
{
    static QHash<QString, MapeosChat> chats;
    static quint64 reloj = 0;
    auto it = chats.find(clave);
    if (it == chats.end()) {
        // Room is made before the insert, so the hash never holds more than two chats: with uses 5
        // and 7 stored, a third chat drops the one at 5.
        while (chats.size() >= kChatsMapeados) {
            auto viejo = chats.begin();
            for (auto c = chats.begin(); c != chats.end(); ++c)
                if (c->uso < viejo->uso)
                    viejo = c;
            chats.erase(viejo);
        }
        it = chats.insert(clave, MapeosChat{uid, {}, 0});
    }
    if (it->uid != uid)
        *it = MapeosChat{uid, {}, 0};
    it->uso = ++reloj;
    return *it;
}

// The cheap tests come first: the same shared fields settle it at once, and the fields are
// compared one with another only when both times agree.
bool mismoDocumento(const db::Document &a, const db::Document &b)
{
    return &a.fields() == &b.fields() ||
           (a.updateTime() == b.updateTime() && a.createTime() == b.createTime() && a.fields() == b.fields());
}

} // namespace

// Outboxes by conversation key. They are static and stop() leaves them alone, so messages still
// being sent outlive the store and are found again when a store starts on the same key.
QHash<QString, TaBuzonSalida<Mensaje>> &MessageStore::salidas()
{
    static QHash<QString, TaBuzonSalida<Mensaje>> r;
    return r;
}

// Bodies by conversation key and then by message id; like the outboxes, they outlive any one
// store.
QHash<QString, QHash<QString, TaCuerpoEnvio>> &MessageStore::cuerpos()
{
    static QHash<QString, QHash<QString, TaCuerpoEnvio>> r;
    return r;
}

// The store last started on each key. The pointers are guarded, so they turn null if a store is
// destroyed; stop() takes out the store's own entry.
QHash<QString, QPointer<MessageStore>> &MessageStore::vivas()
{
    static QHash<QString, QPointer<MessageStore>> r;
    return r;
}

// Until start() gives it a chat, the store has a unique key of its own, so two stores without a
// chat never share an outbox.
MessageStore::MessageStore(db::Database &db, Reloj &reloj, QObject *parent)
    : QObject(parent), m_db(db), m_reloj(reloj),
      m_clave(QStringLiteral("sin-chat/") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      m_escribiendo(reloj)
{
}

MessageStore::~MessageStore()
{
    stop();
}

// An invalid id gives a default reference instead of a path, so callers test valid() before going
// on.
db::DocumentReference MessageStore::refChat(db::Database &db, const QString &empresaId, const QString &chatId)
{
    if (!idValido(empresaId) || !idValido(chatId))
        return db::DocumentReference();
    return db.document("empresas/" + s(empresaId) + "/chats/" + s(chatId));
}

db::DocumentReference MessageStore::refMensaje(db::Database &db, const QString &empresaId, const QString &chatId,
                                               const QString &msgId)
{
    const db::DocumentReference chat = refChat(db, empresaId, chatId);
    if (!chat.valid() || !idValido(msgId))
        return db::DocumentReference();
    return chat.collection("mensajes").document(s(msgId));
}

// The main conversation ends in an empty part: company e1 and chat c1 give "e1/c1/", and the
// thread of message p9 gives "e1/c1/p9". Each thus has its own outbox and mapped records.
QString MessageStore::claveDe(const QString &empresaId, const QString &chatId, const std::optional<QString> &padreId)
{
    return empresaId + u'/' + chatId + u'/' + padreId.value_or(QString());
}

// Seconds to wait, doubling with each failure: 1, 2, 4, 8, 16, then 30, since the sixth would be
// 32. The clamp keeps the shift in range for zero or very many attempts.
int MessageStore::demoraReintento(int intentos)
{
    const int exponente = std::clamp(intentos - 1, 0, 5);
    return std::min(30, 1 << exponente);
}

std::optional<QString> MessageStore::anclaId() const
{
    if (!m_ancla)
        return std::nullopt;
    return q(m_ancla->id());
}

// Like the setters after it, this emits only when the value really changes, so start() can call
// them all without needless signals.
void MessageStore::ponerCargando(bool v)
{
    if (m_cargando == v)
        return;
    m_cargando = v;
    emit cambio();
}

void MessageStore::ponerError(std::optional<QString> e)
{
    if (m_error == e)
        return;
    m_error = std::move(e);
    emit cambio();
}

void MessageStore::ponerHayMas(bool v)
{
    if (m_hayMas == v)
        return;
    m_hayMas = v;
    emit cambio();
}

void MessageStore::ponerCargandoMas(bool v)
{
    if (m_cargandoMas == v)
        return;
    m_cargandoMas = v;
    emit cambio();
}

void MessageStore::ponerAviso(std::optional<QString> v)
{
    if (m_avisoEnvio == v)
        return;
    m_avisoEnvio = std::move(v);
    emit cambio();
}

// Moves what was written before the chat was known into the real conversation's outbox and bodies.
// It needs m_uid already set, as it fills in missing authors.
void MessageStore::moverPendientes(const QString &desde, const QString &hasta)
{
    auto &sal = salidas();
    if (auto it = sal.find(desde); it != sal.end()) {
        // Taken out and erased before sal[hasta] is reached, since that may insert and rehash. The
        // pointers gathered below lead into this local copy, which must stay unchanged until the
        // loop ends.
        TaBuzonSalida<Mensaje> viejo = std::move(*it);
        sal.erase(it);
        QList<const TaBuzonSalida<Mensaje>::Envio *> orden;
        for (const auto &e : std::as_const(viejo.envios))
            orden.append(&e);
        // A hash has no order of its own; without the sort the messages would be noted in the new
        // outbox in an arbitrary sequence.
        std::sort(orden.begin(), orden.end(), [](auto *a, auto *b) { return a->orden < b->orden; });
        TaBuzonSalida<Mensaje> &nuevo = sal[hasta];
        for (const auto *e : std::as_const(orden)) {
            const QString id = e->mensaje.id;
            // An id the destination already has keeps the destination's entry.
            if (nuevo.envios.contains(id))
                continue;
            Mensaje m = e->mensaje;
            if (m.autorUid.isEmpty())
                m.autorUid = m_uid;
            nuevo.anotar(id, m);
            // The failed state is carried over by hand, since anotar receives only the id and the
            // message.
            if (e->estado == TaEstadoEnvio::fallido)
                nuevo.fallar(id);
        }
    }
    auto &cue = cuerpos();
    if (auto it = cue.find(desde); it != cue.end()) {
        QHash<QString, TaCuerpoEnvio> viejos = std::move(*it);
        cue.erase(it);
        QHash<QString, TaCuerpoEnvio> &nuevos = cue[hasta];
        for (auto c = viejos.begin(); c != viejos.end(); ++c) {
            if (nuevos.contains(c.key()))
                continue;
            // Written before anyone was known: it is the user of this run's.
            if (c->autorUid.isEmpty())
                c->autorUid = m_uid;
            nuevos.insert(c.key(), c.value());
        }
    }
}

// Can be called again to switch chats. The user and the key are set before suscribir(), which
// captures both for its callback.
void MessageStore::start(const QString &empresaId, const QString &chatId, const QString &uid,
                         const std::optional<QString> &hiloDe, bool esNota)
{
    // Must run while m_clave is still the old key, because stop() uses it to find this store's
    // entry in vivas().
    stop();
    m_uid = uid;
    m_esNota = esNota;
    m_empresaId = empresaId;
    m_chatId = chatId;
    m_padreId = hiloDe;
    const QString nueva = claveDe(empresaId, chatId, hiloDe);
    // Only the key from before any chat is moved. Going from one real chat to another leaves the
    // first one's pending messages under its own key.
    if (m_clave.startsWith(QLatin1String("sin-chat/")))
        moverPendientes(m_clave, nueva);
    m_clave = nueva;
    vivas().insert(m_clave, this);
    ponerHayMas(false);
    ponerCargandoMas(false);
    ponerCargando(true);
    ponerError(std::nullopt);
    ponerAviso(std::nullopt);

    m_chatRef = refChat(m_db, empresaId, chatId);
    if (hiloDe) {
        // A thread listens to the "hilo" collection under its parent message; otherwise the chat's
        // own "mensajes" is used.
        m_padreRef = refMensaje(m_db, empresaId, chatId, *hiloDe);
        m_ref = m_padreRef.valid() ? std::optional(m_padreRef.collection("hilo")) : std::nullopt;
    } else {
        m_padreRef = db::DocumentReference();
        m_ref = m_chatRef.valid() ? std::optional(m_chatRef.collection("mensajes")) : std::nullopt;
    }
    if (!m_ref.has_value())
        qCWarning(lcModel) << "Tandelo: conversación sin ruta válida (empresa o chat vacío); no se escucha nada";
    m_escribiendo.fijar(uid, m_chatRef.valid() ? std::optional(m_chatRef) : std::nullopt, hiloDe.has_value());
    suscribir();
}

// Ends listening and empties the store, but keeps m_clave and m_uid, and leaves the shared
// outboxes and bodies as they are.
void MessageStore::stop()
{
    // Answers and retries in flight carry the number they were asked under: one asked under 4 that
    // arrives when this is 5 is ignored.
    ++m_generacion;
    m_reintento = 0;
    m_intentos = 0;
    m_listener.remove();
    m_ref.reset();
    m_chatRef = db::DocumentReference();
    m_padreRef = db::DocumentReference();
    // Worked out before the fields are cleared; afterwards there would be no telling whether a
    // view has something to take down.
    const bool habia = !m_mensajes.isEmpty() || !m_todoElChat.isEmpty() || m_hayMas || m_cargandoMas;
    m_mensajes = {};   // capacity too: a stopped store holds no room for a chat's messages
    m_todoElChat = {};
    m_historial = TaHistorialMensajes();
    m_ancla.reset();
    // Reset here because tomarPagina returns on an old generation before clearing it; left true,
    // it would block paging in the next chat.
    m_pidiendoPagina = false;
    m_hayMas = false;
    m_cargandoMas = false;
    auto &v = vivas();
    // Another store may have started on the same key since, and its entry must stay.
    if (auto it = v.find(m_clave); it != v.end() && it->data() == this)
        v.erase(it);
    if (habia)
        emit cambio();
}

// Listens to the last kEnVivo messages by ts, oldest first. It serves both start() and the
// retries, so it drops the earlier listener and any retry awaited.
void MessageStore::suscribir()
{
    if (!m_ref.has_value())
        return;
    m_listener.remove();
    m_reintento = 0;
    // Copied for the callback, which may run after the store has moved to another chat or user.
    const quint64 gen = m_generacion;
    const QString uid = m_uid;
    const QString clave = m_clave;
    QPointer<MessageStore> yo(this);
    m_listener = m_ref->orderBy(db::FieldPath{"ts"})
                     .limitToLast(kEnVivo)
                     .addSnapshotListener([yo, gen, uid, clave](const db::Result<db::QuerySnapshot> &r) {
                         if (!yo)
                             return;
                         if (!r.ok()) {
                             const QString mensaje = QString::fromStdString(r.error().message());
                             // After the callback returns: the failure removes this very listener.
                             QMetaObject::invokeMethod(
                                 yo, [yo, gen, mensaje] { if (yo) yo->fallo(gen, mensaje); }, Qt::QueuedConnection);
                             return;
                         }
                         QList<MensajeCompartido> lista;
                         lista.reserve(qsizetype(r->size()));
                         QSet<QString> autores;
                         MapeosChat &mapeos = mapeosDe(clave, uid);
                         // Built anew for each answer, so documents that left the window are let
                         // go. It replaces the old table only after the loop, while nothing still
                         // reads from that one.
                         QHash<QString, Mapeado> ahora;
                         ahora.reserve(qsizetype(r->size()));
                         for (const db::DocumentSnapshot &d : r->documents()) {
                             const QString id = q(d.id());
                             const bool pendiente = d.metadata().hasPendingWrites;
                             const auto antes = mapeos.porId.constFind(id);
                             MensajeCompartido m;
                             if (d.document() && antes != mapeos.porId.constEnd() && antes->pendiente == pendiente &&
                                 mismoDocumento(antes->doc, *d.document())) {
                                 m = antes->mensaje;
                             } else {
                                 Mensaje nuevo = mapearDoc(d, uid);
                                 taCompartirAutores(nuevo, autores);
                                 m = MensajeCompartido(std::move(nuevo));
                             }
                             // Reused records are entered too; otherwise the next answer would
                             // have to map them again.
                             if (d.document())
                                 ahora.insert(id, Mapeado{*d.document(), pendiente, m});
                             lista.append(std::move(m));
                         }
                         mapeos.porId = std::move(ahora);
                         // Fewer documents than asked for means the query found nothing older, but
                         // an answer from the cache may just lack them, hence the flag that goes
                         // with it.
                         const bool lleno = r->size() >= std::size_t(kEnVivo);
                         const bool delServidor = !r->metadata().isFromCache;
                         std::optional<db::DocumentSnapshot> primero;
                         // The order is ascending, so the first document is the oldest and may
                         // become the paging anchor.
                         if (!r->empty())
                             primero = r->documents().front();
                         // Runs later from the event loop; the store may be gone or stopped by
                         // then, so both the pointer and the generation are checked at that point.
                         QMetaObject::invokeMethod(
                             yo,
                             [yo, gen, lista = std::move(lista), lleno, delServidor, primero]() mutable {
                                 if (yo)
                                     yo->aplicarVivos(gen, std::move(lista), lleno, delServidor, std::move(primero));
                             },
                             Qt::QueuedConnection);
                     });
}

// The history takes the list before the anchor is noted, because anotarAncla compares with the
// oldest message held.
void MessageStore::aplicarVivos(quint64 generacion, QList<MensajeCompartido> lista, bool lleno, bool delServidor,
                                std::optional<db::DocumentSnapshot> primero)
{
    if (generacion != m_generacion)
        return;
    // A good answer starts the waits over, so the next failure retries after 1 second.
    m_intentos = 0;
    m_historial.recibirVivos(std::move(lista), lleno, delServidor);
    anotarAncla(primero);
    // The state and the messages in one change: told "loaded" before the messages came, a view
    // would show its empty conversation and take it down again within the same turn.
    const bool estado = m_cargando || m_error.has_value();
    m_cargando = false;
    m_error.reset();
    publicar(estado);
}

// Shows the error and schedules a new subscription; messages already published stay in place.
void MessageStore::fallo(quint64 generacion, const QString &mensaje)
{
    if (generacion != m_generacion || !m_ref.has_value())
        return;
    m_listener.remove();
    ++m_intentos;
    ponerError(mensaje);
    ponerCargando(false);
    ponerCargandoMas(false);
    // A fresh number per failure: a timer whose number no longer matches m_reintento, after a stop
    // or a new subscription, does nothing.
    const quint64 id = m_siguienteReintento++;
    m_reintento = id;
    QPointer<MessageStore> yo(this);
    m_reloj.programar(qint64(demoraReintento(m_intentos)) * 1000, this, [yo, id, generacion] {
        if (!yo || yo->m_reintento != id || yo->m_generacion != generacion)
            return;
        yo->m_reintento = 0;
        yo->suscribir();
    });
}

// Takes the document only if it is the oldest message held. Once older pages are loaded, the first
// of the live window no longer is, so it can't pull the anchor forward and make pages repeat.
void MessageStore::anotarAncla(const std::optional<db::DocumentSnapshot> &doc)
{
    if (!doc)
        return;
    if (m_historial.masViejoId() == q(doc->id()))
        m_ancla = doc;
}

// Rebuilds both lists from the history, merges the outbox into the conversation and emits cambio
// at most once. Messages hidden for this user are left out of both.
void MessageStore::publicar(bool estadoCambiado)
{
    const auto visible = [](const Mensaje &m) { return !m.ocultoParaMi; };
    QList<MensajeCompartido> todo;
    todo.reserve(m_historial.viejos.size() + m_historial.vivos.size());
    // Older pages go before the live window, which keeps the list oldest first.
    for (const QList<MensajeCompartido> *l : {&m_historial.viejos, &m_historial.vivos})
        for (const MensajeCompartido &m : *l)
            if (visible(*m))
                todo.append(m);
    QList<MensajeCompartido> lista;
    if (m_historial.ocultos.isEmpty()) {
        lista = todo;
    } else {
        for (const MensajeCompartido &m : m_historial.enConversacion())
            if (visible(*m))
                lista.append(m);
    }
    auto &sal = salidas();
    if (auto it = sal.find(m_clave); it != sal.end() && !it->vacio()) {
        QSet<QString> confirmados;
        // A message the server has not stamped yet is enviando, so its outbox entry stays.
        for (const MensajeCompartido &m : std::as_const(lista))
            if (m->envio == TaEstadoEnvio::confirmado && it->envios.contains(m->id))
                confirmados.insert(m->id);
        it->soltarConfirmados(confirmados);
        // The state is set on a copy wrapped as a new record, so records shared with the history
        // or the mapped tables don't change.
        lista = it->fusionar(std::move(lista), [](const MensajeCompartido &m) -> const QString & { return m->id; },
                             [](Mensaje m, TaEstadoEnvio e) {
                                 m.envio = e;
                                 return MensajeCompartido(std::move(m));
                             });
    }
    bool cambiado = false;
    // The two lists are compared apart: an outbox message alters only the conversation, and a
    // held-back one only the whole chat.
    if (todo != m_todoElChat) {
        m_todoElChat = std::move(todo);
        cambiado = true;
    }
    if (lista != m_mensajes) {
        m_mensajes = std::move(lista);
        cambiado = true;
    }
    // Whether older messages remain goes out with the messages, in the same change.
    if (const bool hayMas = m_historial.hayMas(); hayMas != m_hayMas) {
        m_hayMas = hayMas;
        estadoCambiado = true;
    }
    if (cambiado || estadoCambiado)
        emit cambio();
}

// Reads the whole loaded chat, so it includes messages held back from the conversation but not
// those found only in the outbox.
QList<Mensaje> MessageStore::importantes() const
{
    QList<Mensaje> r;
    for (const Mensaje &m : m_todoElChat)
        if (m.importante && !m.eliminado)
            r.append(m);
    return r;
}

QList<Mensaje> MessageStore::conHilo() const
{
    QList<Mensaje> r;
    for (const Mensaje &m : m_todoElChat)
        if (m.hilo >= 1 && !m.eliminado)
            r.append(m);
    return r;
}

// --- Paging ---

void MessageStore::cargarMas()
{
    if (m_cargandoMas || !m_hayMas || !m_ref.has_value())
        return;
    // Messages already held are revealed first, with no query; publicar() then works out again
    // whether more remain.
    if (!m_historial.ocultos.isEmpty()) {
        m_historial.revelar(kPagina);
        publicar();
        return;
    }
    ponerCargandoMas(true);
    pedirPagina();
}

// Asks for the kPagina messages just before the anchor, one request at a time. The generation and
// epoch go along so that tomarPagina can tell a late answer.
void MessageStore::pedirPagina()
{
    if (m_pidiendoPagina)
        return;
    if (!m_ref.has_value() || !m_ancla) {
        // Without this the flag would stay on, and cargarMas returns at once while it is set.
        ponerCargandoMas(false);
        return;
    }
    m_pidiendoPagina = true;
    const quint64 gen = m_generacion;
    const qint64 epoca = m_historial.epoca;
    QPointer<MessageStore> yo(this);
    m_ref->orderBy(db::FieldPath{"ts"})
        .endBefore(*m_ancla)
        .limitToLast(kPagina)
        .get()
        .then([yo, gen, epoca](const db::Result<db::QuerySnapshot> &r) {
            if (yo)
                yo->tomarPagina(gen, epoca, r);
        });
}

void MessageStore::tomarPagina(quint64 generacion, qint64 epoca, const db::Result<db::QuerySnapshot> &r)
{
    // m_pidiendoPagina is left untouched here: by now it may belong to a request of the new chat.
    if (generacion != m_generacion)
        return;
    // Cleared before the epoch check, as pedirPagina would otherwise refuse to ask again.
    m_pidiendoPagina = false;
    if (epoca != m_historial.epoca) {
        // The history was thrown away meanwhile: ask again from the new anchor.
        if (m_cargandoMas)
            pedirPagina();
        return;
    }
    // A failure keeps the history and anchor as they were, so the same page can be asked for
    // again.
    if (!r.ok()) {
        qCWarning(lcModel, "Tandelo: no se pudo traer historial (%s %d)", db::Error::kDomain.data(),
                  r.error().codeNumber());
    } else {
        QList<MensajeCompartido> pagina;
        pagina.reserve(qsizetype(r->size()));
        QSet<QString> autores;
        for (const db::DocumentSnapshot &d : r->documents()) {
            Mensaje m = Mensaje::mapear(q(d.id()), d.data(), m_uid);
            taCompartirAutores(m, autores);
            pagina.append(std::move(m));
        }
        m_historial.recibirPagina(pagina, r->size() >= std::size_t(kPagina), !r->metadata().isFromCache,
                                  m_cargandoMas);
        // The page's first document is its oldest, and the next page ends before it.
        if (!r->empty())
            anotarAncla(r->documents().front());
    }
    ponerCargandoMas(false);
    publicar();
}

// The listener covers only the live window, so older messages are read again one by one, from the
// cache first and from the server if that fails.
void MessageStore::refrescarViejos(const QStringList &ids)
{
    if (!m_ref.has_value())
        return;
    const quint64 gen = m_generacion;
    for (const QString &id : ids) {
        if (!m_historial.esViejo(id))
            continue;
        QPointer<MessageStore> yo(this);
        m_ref->document(s(id)).get(db::Source::Cache).then([yo, gen, id](const db::Result<db::DocumentSnapshot> &r) {
            if (!yo || yo->m_generacion != gen)
                return;
            if (r.ok() && r->exists())
                yo->reemplazarViejo(*r);
            else
                yo->releerViejoDelServidor(id, gen);
        });
    }
}

// If the read fails or the document doesn't exist, the record already held is kept.
void MessageStore::releerViejoDelServidor(const QString &id, quint64 generacion)
{
    if (!m_ref.has_value() || generacion != m_generacion)
        return;
    QPointer<MessageStore> yo(this);
    m_ref->document(s(id)).get().then([yo, generacion](const db::Result<db::DocumentSnapshot> &r) {
        if (yo && yo->m_generacion == generacion && r.ok() && r->exists())
            yo->reemplazarViejo(*r);
    });
}

// Publishes only when the history reports that it replaced something.
void MessageStore::reemplazarViejo(const db::DocumentSnapshot &doc)
{
    if (m_historial.reemplazar(Mensaje::mapear(q(doc.id()), doc.data(), m_uid)))
        publicar();
}
