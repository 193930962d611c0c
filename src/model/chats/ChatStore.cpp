// The chat list's legs: listening, merging, failures and retries.
#include "model/chats/ChatStore.h"

#include "platform/base/Registro.h"
#include "platform/cliente/Database.h"

#include <QSet>

#include <algorithm>
#include <memory>
#include <limits>
#include <utility>
#include <vector>

ChatStore::ChatStore(db::Database &db, Reloj &reloj, QObject *parent)
    : QObject(parent), m_db(db), m_reloj(reloj)
{
}

ChatStore::~ChatStore()
{
    stop();
}

bool ChatStore::colValida() const
{
    return !m_empresaId.isEmpty() && db::Path::isValidId(m_empresaId.toStdString());
}

db::CollectionReference ChatStore::col() const
{
    if (!colValida())
        return db::CollectionReference();
    return m_db.collection("empresas/" + m_empresaId.toStdString() + "/chats");
}

int ChatStore::intentos(int pata) const
{
    return pata >= 0 && pata < kPatas ? m_patas[std::size_t(pata)].intentos : 0;
}

bool ChatStore::escuchando(int pata) const
{
    return pata >= 0 && pata < kPatas && m_patas[std::size_t(pata)].escucha.active();
}

bool ChatStore::reintentoPendiente(int pata) const
{
    return pata >= 0 && pata < kPatas && m_patas[std::size_t(pata)].reintento != 0;
}

void ChatStore::ponerCargando(bool v)
{
    if (m_cargando == v)
        return;
    m_cargando = v;
    emit cambio();
}

void ChatStore::ponerError(std::optional<QString> e)
{
    if (m_error == e)
        return;
    m_error = std::move(e);
    emit cambio();
}

std::optional<QString> ChatStore::algunError() const
{
    for (const Pata &p : m_patas)
        if (p.error)
            return p.error;
    return std::nullopt;
}

void ChatStore::start(const QString &empresaId, const QString &uid)
{
    stop();
    m_empresaId = empresaId;
    m_uid = uid;
    ponerCargando(true);
    ponerError(std::nullopt);
    const db::CollectionReference chats = col();
    if (!colValida() || uid.isEmpty()) {
        // Nothing to listen to: no company or nobody signed in.
        ponerCargando(false);
        return;
    }
    const std::string yo = uid.toStdString();
    m_patas[0].consulta = chats.where(db::FieldPath{"miembros"}, db::Operator::ArrayContains, yo);
    m_patas[1].consulta = chats.where(db::FieldPath{"esCanal"}, db::Operator::Equal, true);
    m_patas[2].consulta = chats.where(db::FieldPath{"soloUid"}, db::Operator::Equal, yo);
    m_patas[3].consulta = chats.where(db::FieldPath{"grupoDeEspacio"}, db::Operator::Equal, true);
    m_patas[4].consulta = chats.where(db::FieldPath{"abierto"}, db::Operator::Equal, true);
    m_activa = true;
    for (int i = 0; i < kPatas; ++i)
        suscribir(i);
}

void ChatStore::stop()
{
    ++m_generacion;
    // The list stays as it was until the next run answers, and what changes then is not known.
    m_porPublicar.reset();
    m_deLasPatas = false;
    for (Pata &p : m_patas) {
        p.escucha.remove();
        p.reintento = 0;   // a retry that still fires finds neither its id nor its generation
        p.intentos = 0;
        p.error.reset();
        p.resultado.reset();
        p.consulta = db::QueryReference();
    }
    m_activa = false;
}

void ChatStore::suscribir(int pata)
{
    if (!m_activa || pata < 0 || pata >= kPatas)
        return;
    const quint64 gen = m_generacion;
    const QString uid = m_uid;
    Pata &p = m_patas[std::size_t(pata)];
    p.escucha.remove();
    QPointer<ChatStore> yo(this);
    // This listener's last mapping: a snapshot maps only the documents its change
    // set names and takes the others from here (same listener, same user).
    auto ultimo = std::make_shared<QHash<QString, ChatCompartido>>();
    p.escucha = p.consulta.addSnapshotListener([yo, pata, gen, uid, ultimo](const db::Result<db::QuerySnapshot> &r) {
        if (!yo)
            return;
        if (!r.ok()) {
            const QString mensaje = QString::fromStdString(r.error().message());
            const bool denegado = r.error().code() == db::Code::PermissionDenied;
            // Handled after the callback returns: it removes this very listener.
            QMetaObject::invokeMethod(
                yo, [yo, pata, gen, mensaje, denegado] {
                    if (yo)
                        yo->fallo(pata, gen, mensaje, denegado);
                },
                Qt::QueuedConnection);
            return;
        }
        QSet<QString> cambiados;
        for (const db::DocumentChange &c : r->documentChanges())
            cambiados.insert(QString::fromUtf8(c.document.id().data(), qsizetype(c.document.id().size())));
        QHash<QString, ChatCompartido> mapa;
        mapa.reserve(qsizetype(r->size()));
        for (const db::DocumentSnapshot &d : r->documents()) {
            const QString id = QString::fromUtf8(d.id().data(), qsizetype(d.id().size()));
            const auto previo = ultimo->constFind(id);
            if (previo != ultimo->constEnd() && !cambiados.contains(id))
                mapa.insert(previo.key(), previo.value());   // its key too: no new string per chat
            else {
                Chat c = Chat::mapear(id, d.data(db::ServerTimestampBehavior::Estimate), uid);
                // Its last message waits when the service has not stamped its time yet (a read
                // mark or a setting pending alone leaves the last message as it was).
                c.pendiente = d.metadata().hasPendingWrites && d.get("ultimoTs").isNull() && c.ultimoTs.has_value();
                // A chat another leg brings (or this one, unchanged) keeps the record held.
                if (const ChatCompartido *tenido = yo->registro(id); tenido && **tenido == c)
                    mapa.insert(id, *tenido);
                else
                    mapa.insert(id, ChatCompartido(std::move(c)));
            }
        }
        *ultimo = mapa;
        // Also handed over after the callback returns: what the answer sets
        // off (a stop, a new start) may remove this very listener.
        QMetaObject::invokeMethod(
            yo, [yo, pata, gen, mapa = std::move(mapa), cambiados = std::move(cambiados)]() mutable {
                if (yo)
                    yo->aplicarRegistros(pata, gen, std::move(mapa), std::move(cambiados));
            },
            Qt::QueuedConnection);
    }, db::ListenOptions{true});   // also when only the pending flag turns: the acknowledgement
}

const ChatCompartido *ChatStore::registro(const QString &id) const
{
    for (const Pata &p : m_patas) {
        if (!p.resultado)
            continue;
        if (const auto it = p.resultado->constFind(id); it != p.resultado->cend())
            return &it.value();
    }
    return nullptr;
}

void ChatStore::aplicar(int pata, quint64 generacion, const QHash<QString, Chat> &mapa)
{
    QHash<QString, ChatCompartido> registros;
    registros.reserve(mapa.size());
    for (auto it = mapa.cbegin(); it != mapa.cend(); ++it)
        registros.insert(it.key(), ChatCompartido(it.value()));
    aplicarRegistros(pata, generacion, std::move(registros), std::nullopt);
}

void ChatStore::aplicarRegistros(int pata, quint64 generacion, QHash<QString, ChatCompartido> mapa,
                                 std::optional<QSet<QString>> cambiados)
{
    if (generacion != m_generacion || pata < 0 || pata >= kPatas)
        return;
    Pata &p = m_patas[std::size_t(pata)];
    // A change set names what changed since the same listener's answer before, which is what the
    // leg holds; a leg with nothing yet (a new listener) held the chats of no answer of it.
    anotarCambios(p.resultado ? cambiados : std::nullopt);
    p.intentos = 0;
    p.error.reset();
    p.resultado = std::move(mapa);
    recomponer();
    ponerCargando(false);
    ponerError(algunError());
}

void ChatStore::cancelarReintento(Pata &p)
{
    p.reintento = 0;
}

void ChatStore::fallo(int pata, quint64 generacion, const QString &mensaje, bool denegado)
{
    if (generacion != m_generacion || pata < 0 || pata >= kPatas)
        return;
    Pata &p = m_patas[std::size_t(pata)];
    p.escucha.remove();
    const int n = ++p.intentos;
    if (p.resultado) {
        p.resultado.reset();   // the leg's chats leave until it answers again
        anotarCambios(std::nullopt);
        recomponer();
    }
    // A refusal lasts only when it follows an earlier failure of the same leg.
    if (denegado && n >= 2)
        p.error = mensaje;
    ponerError(m_chats.isEmpty() ? std::optional<QString>(mensaje) : algunError());
    ponerCargando(false);

    const qint64 segundos = std::min<qint64>(30, qint64(1) << std::min(n - 1, 5));
    cancelarReintento(p);
    const quint64 id = m_siguienteReintento++;
    p.reintento = id;
    qCDebug(lcModel) << "pata" << pata << "falló" << n << "veces; reintento en" << segundos << "s:" << mensaje;
    m_reloj.programar(segundos * 1000, this, [this, pata, generacion, id] {
        if (generacion != m_generacion)
            return;
        Pata &q = m_patas[std::size_t(pata)];
        if (q.reintento != id)
            return;
        q.reintento = 0;
        suscribir(pata);
    });
}

void ChatStore::recomponer()
{
    struct Entrada {
        qint64 ms;
        const ChatCompartido *chat;
    };
    // Union by id: a chat that several legs bring is listed once (any copy:
    // they all come from the same document). The largest leg goes in whole;
    // only the smaller legs' ids are looked up (in its own table) and kept
    // apart by views of their ids, so nothing is copied.
    int mayor = -1;
    qsizetype resto = 0;
    for (int i = 0; i < kPatas; ++i) {
        const auto &r = m_patas[std::size_t(i)].resultado;
        if (!r)
            continue;
        if (mayor < 0 || r->size() > m_patas[std::size_t(mayor)].resultado->size())
            mayor = i;
    }
    for (int i = 0; i < kPatas; ++i)
        if (i != mayor && m_patas[std::size_t(i)].resultado)
            resto += m_patas[std::size_t(i)].resultado->size();
    // Another leg merged whole may give other copies (versions) of the chats it shares.
    if (mayor != m_mayor) {
        m_mayor = mayor;
        anotarCambios(std::nullopt);
    }
    m_deLasPatas = true;
    static const QHash<QString, ChatCompartido> kVacia;
    const QHash<QString, ChatCompartido> &grande = mayor >= 0 ? *m_patas[std::size_t(mayor)].resultado : kVacia;
    const auto clave = [](const ChatCompartido *c) {
        const Chat &chat = **c;
        return chat.ultimoTs ? chat.ultimoTs->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    };
    std::vector<Entrada> orden;
    orden.reserve(std::size_t(resto + grande.size()));
    for (auto it = grande.cbegin(); it != grande.cend(); ++it)
        orden.push_back({clave(&it.value()), &it.value()});
    // The smaller legs' chats that the largest does not hold, once each.
    QSet<QStringView> vistos;
    vistos.reserve(resto);
    for (int i = 0; i < kPatas; ++i) {
        const auto &r = m_patas[std::size_t(i)].resultado;
        if (i == mayor || !r)
            continue;
        for (auto it = r->cbegin(); it != r->cend(); ++it) {
            if (grande.contains(it.key()))
                continue;
            const qsizetype antes = vistos.size();
            vistos.insert(QStringView(it.key()));
            if (vistos.size() != antes)
                orden.push_back({clave(&it.value()), &it.value()});
        }
    }
    std::sort(orden.begin(), orden.end(), [](const Entrada &a, const Entrada &b) {
        if (a.ms != b.ms)
            return a.ms > b.ms;
        return (*a.chat)->id < (*b.chat)->id;
    });

    // In place: a new message moves one chat up and shifts the ones above it;
    // the rest of the list keeps its records. A place whose chat did not change
    // still takes the legs' record, so no second one stays alive.
    const qsizetype n = qsizetype(orden.size());
    bool cambiado = false;
    if (m_chats.size() > n) {
        m_chats.resize(n);
        cambiado = true;
    }
    m_chats.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const ChatCompartido &c = *orden[std::size_t(i)].chat;
        if (i < m_chats.size()) {
            if (!m_chats[i].mismo(c)) {
                cambiado = cambiado || !(*m_chats[i] == *c);
                m_chats[i] = c;
            }
        } else {
            m_chats.append(c);
            cambiado = true;
        }
    }
    // What the answers changed goes with the revision they made; none, and nothing changed.
    std::optional<QSet<QString>> ids = std::exchange(m_porPublicar, QSet<QString>());
    if (!cambiado)
        return;
    ++m_revision;
    m_cambios.push_back({m_revision, std::move(ids)});
    if (m_cambios.size() > std::size_t(kRevisionesContadas))
        m_cambios.pop_front();
    emit cambio();
}

void ChatStore::anotarCambios(const std::optional<QSet<QString>> &ids)
{
    if (!m_porPublicar)
        return;
    if (!ids || m_porPublicar->size() + ids->size() > kCambiosContados) {
        m_porPublicar.reset();
        return;
    }
    m_porPublicar->unite(*ids);
}

std::optional<QSet<QString>> ChatStore::cambiadosDesde(quint64 desde) const
{
    if (desde == m_revision)
        return QSet<QString>();
    if (desde > m_revision || m_cambios.empty() || m_cambios.front().revision > desde + 1)
        return std::nullopt;
    QSet<QString> r;
    for (const Cambios &c : m_cambios) {
        if (c.revision <= desde)
            continue;
        if (!c.ids)
            return std::nullopt;
        r.unite(*c.ids);
    }
    return r;
}

const ChatCompartido *ChatStore::enLista(const QString &id) const
{
    if (!m_deLasPatas) {
        for (const ChatCompartido &c : m_chats)
            if (c->id == id)
                return &c;
        return nullptr;
    }
    // As recomponer merges: the largest leg's copy, else the first other leg's that holds it.
    if (m_mayor >= 0) {
        const auto &r = m_patas[std::size_t(m_mayor)].resultado;
        if (r) {
            if (const auto it = r->constFind(id); it != r->cend())
                return &it.value();
        }
    }
    for (int i = 0; i < kPatas; ++i) {
        const auto &r = m_patas[std::size_t(i)].resultado;
        if (i == m_mayor || !r)
            continue;
        if (const auto it = r->constFind(id); it != r->cend())
            return &it.value();
    }
    return nullptr;
}
