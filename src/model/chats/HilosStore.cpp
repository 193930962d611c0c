/*
 * Gathers a user's message threads in one company from two sources: an index document that is
 * listened to, and a sweep that queries the messages of each chat. Unseen counts come from the
 * index while it is usable and from the swept list otherwise. arrancar opens the watch and waits a
 * limited time for the index before deciding to sweep, while cargar sweeps regardless.
 * m_generacion changes whenever a watch ends, so late deliveries and resumed waiters can tell that
 * theirs is over. Changes to the index, the list, the known chats or the loading flag are
 * announced through cambio.
 */
#include "model/chats/HilosStore.h"

#include "model/LectorCampos.h"
#include "model/RutasModelo.h"
#include "model/TaMedicion.h"
#include "platform/base/Registro.h"
#include "platform/cliente/Database.h"

#include <QPointer>

#include <algorithm>
#include <utility>

HilosStore::HilosStore(db::Database &db, TaLlamadaNube nube, Reloj &reloj, QObject *parent)
    : QObject(parent), m_db(db), m_nube(std::move(nube)), m_reloj(reloj)
{
    // The seen marks are shared outside this store and enter into conteoIndice, so a change there
    // alters the counts without any change here.
    connect(&TaHilosVistosAhora::compartida(), &TaHilosVistosAhora::cambio, this, &HilosStore::cambio);
}

HilosStore::~HilosStore()
{
    // Waiting callers resume here and see the flag: they return without touching the store.
    m_muriendo = true;
    // A QPointer to the store stays non-null until ~QObject runs, so coroutines resumed below
    // cannot rely on it; the flag set above is what stops them.
    ++m_generacion;
    m_escucha.remove();
    soltarEsperas();
}

// Time of the last build request for each user and company. It is static, so all the stores of the
// process share it and do not repeat one another's requests.
QHash<QString, QDateTime> &HilosStore::construccionPedida()
{
    static QHash<QString, QDateTime> m;
    return m;
}

void HilosStore::ponerIndice(std::optional<TaIndiceHilos> i)
{
    if (i == m_indice)
        return;
    m_indice = std::move(i);
    emit cambio();
}

void HilosStore::ponerCargando(bool v)
{
    if (v == m_cargando)
        return;
    m_cargando = v;
    emit cambio();
}

// The arguments are taken by value because the coroutine outlives the caller's expression;
// references could dangle after the first suspension.
QCoro::Task<void> HilosStore::arrancar(QString empresaId, QString uid, QList<ChatCompartido> chats)
{
    if (empresaId.isEmpty() || uid.isEmpty())
        co_return;
    TaMedicionIntervalo intervalo = TaMedicion::intervalo("hilos");
    QPointer<HilosStore> yo(this);
    conocerChats(chats, empresaId);
    vigilar(empresaId, uid);
    // Read after vigilar, which may advance it. If another watch replaces this one during the
    // wait, the numbers differ and this call leaves the sweep alone.
    const quint64 gen = m_generacion;
    co_await esperarDecision();
    if (yo && !yo->m_muriendo && yo->m_generacion == gen && !yo->indiceEnUso())
        co_await yo->barrer(empresaId, uid, chats);
    intervalo.fin();
}

QCoro::Task<void> HilosStore::cargar(QString empresaId, QString uid, QList<ChatCompartido> chats)
{
    if (!empresaId.isEmpty() && !uid.isEmpty()) {
        conocerChats(chats, empresaId);
        vigilar(empresaId, uid);
    }
    TaMedicionIntervalo intervalo = TaMedicion::intervalo("hilos");
    co_await barrer(empresaId, uid, chats);
    intervalo.fin();
}

// A sweep still running counts as recent, so barrerSiHaceFalta does not start a second one beside
// it.
bool HilosStore::barridoReciente() const
{
    return m_cargando || (m_barrido && m_finBarrido.isValid() && m_finBarrido.msecsTo(m_reloj.ahora()) < kBarridoFrescoMs);
}

void HilosStore::barrerSiHaceFalta(const QString &empresaId, const QString &uid, const QList<ChatCompartido> &chats)
{
    if (barridoReciente() || chats.isEmpty())
        return;
    // The task is not awaited: it starts at once and carries on by itself after this method
    // returns.
    cargar(empresaId, uid, chats);
}

void HilosStore::conocerChats(const QList<ChatCompartido> &chats, const QString &empresaId)
{
    if (empresaId.isEmpty())
        return;
    QSet<QString> ids;
    for (const Chat &c : chats)
        ids.insert(c.id);
    // Compared as a set, before the fields are overwritten: a new order or title emits nothing,
    // yet m_ultimosChats is still refreshed for later sweeps.
    const bool cambia = ids != m_chatsConocidos || empresaId != m_empresaDeLosChats;
    m_empresaDeLosChats = empresaId;
    m_ultimosChats = chats;
    if (cambia) {
        m_chatsConocidos = std::move(ids);
        emit cambio();
    }
}

void HilosStore::vigilar(const QString &empresaId, const QString &uid)
{
    // Repeated calls for the same user and company keep the live listener. After a failure recibir
    // clears both names, so the next call opens a new one.
    if (m_empresaVigilada == empresaId && m_uidVigilado == uid && m_escucha.active())
        return;
    dejarDeVigilar();
    const std::optional<std::string> ruta =
        rutaModelo({QStringLiteral("empresas"), empresaId, QStringLiteral("usuarios"), uid, QStringLiteral("indices"),
                    QStringLiteral("hilos")});
    if (!ruta)
        return;
    m_empresaVigilada = empresaId;
    m_uidVigilado = uid;
    // Taken after dejarDeVigilar has advanced it, so that it names the new watch.
    const quint64 gen = m_generacion;
    QPointer<HilosStore> yo(this);
    m_escucha = m_db.document(*ruta).addSnapshotListener(
        [yo, gen](const db::Result<db::DocumentSnapshot> &r) {
            TaEmisionIndiceHilos x;
            if (r.ok()) {
                if (r->exists())
                    x.indice = TaIndiceHilos::leer(r->data());
                x.desdeCache = r->metadata().isFromCache;
            } else {
                x.fallo = true;
                qCInfo(lcModel, "Tandelo: sin índice de hilos (%d %s); se barre como siempre", r.error().codeNumber(),
                       r.error().message().c_str());
            }
            // Queued, so recibir runs from the store's event loop and not inside the listener's
            // callback. The watch may end in between, which is why gen travels with the value.
            QMetaObject::invokeMethod(
                yo,
                [yo, gen, x = std::move(x)] {
                    if (yo)
                        yo->recibir(x, gen);
                },
                Qt::QueuedConnection);
        },
        db::ListenOptions{true});
}

void HilosStore::dejarDeVigilar()
{
    // Advanced before anything else, so waiters released at the end find another generation and do
    // not sweep for a watch that is over.
    ++m_generacion;
    m_escucha.remove();
    m_empresaVigilada.clear();
    m_uidVigilado.clear();
    ponerIndice(std::nullopt);
    m_decidido = false;
    soltarEsperas();
}

namespace {

// Newest reply first; a thread without any date last.
void ordenarPorUltimaRespuesta(QList<HiloGlobal> &lista)
{
    auto cuando = [](const HiloGlobal &h) {
        if (h.mensaje.hiloUltimoTs)
            return std::optional<QDateTime>(*h.mensaje.hiloUltimoTs);
        return h.mensaje.ts;
    };
    std::stable_sort(lista.begin(), lista.end(), [&](const HiloGlobal &a, const HiloGlobal &b) {
        const std::optional<QDateTime> ta = cuando(a), tb = cuando(b);
        // A dated thread goes before an undated one, and two undated ones compare as equal, which
        // keeps the ordering strict and leaves them in their previous order.
        if (!ta || !tb)
            return ta.has_value() && !tb.has_value();
        return *ta > *tb;
    });
}

// Suspends the caller under its number in the store's waiters; whoever takes it out resumes it.
struct Espera {
    QHash<quint64, std::coroutine_handle<>> &esperas;
    quint64 numero;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { esperas.insert(numero, h); }
    void await_resume() const noexcept {}
};

} // namespace

QCoro::Task<void> HilosStore::esperarDecision()
{
    // Without an active listener no decision would come, so the caller goes on at once.
    if (m_decidido || !m_escucha.active())
        co_return;
    const quint64 n = ++m_proximaEspera;
    QPointer<HilosStore> yo(this);
    // Released by the decision or the end of the watch (soltarEsperas), or by its own timer,
    // whichever takes it out of m_esperas first; each resumes it once, at once.
    m_reloj.programar(kEsperaDecisionMs, this, [yo, n] {
        if (!yo)
            return;
        if (const std::coroutine_handle<> h = yo->m_esperas.take(n))
            h.resume();
    });
    // Nothing may touch the store after this line: the resumption can come from its destructor.
    // Callers check that it is alive themselves.
    co_await Espera{m_esperas, n};
}

void HilosStore::soltarEsperas()
{
    // The map is emptied before anyone resumes: a resumed coroutine may run on and register a new
    // wait, which would disturb the loop, and the pending timers must find nothing left to take.
    const QHash<quint64, std::coroutine_handle<>> esperas = std::exchange(m_esperas, {});
    for (const std::coroutine_handle<> h : esperas)
        h.resume();
}

std::optional<TaIndiceHilos> HilosStore::indiceEnUso() const
{
    if (m_indice && m_indice->usable() && !m_empresaVigilada.isEmpty())
        return m_indice;
    return std::nullopt;
}

void HilosStore::recibir(const TaEmisionIndiceHilos &x, quint64 generacion)
{
    // A delivery queued by an earlier watch is dropped here.
    if (generacion != m_generacion)
        return;
    // Copied now because a failure clears the members below, while the later steps still need both
    // values.
    const QString e = m_empresaVigilada;
    const QString u = m_uidVigilado;
    // Must be read before ponerIndice replaces the index; the last step compares the state before
    // and after.
    const bool habiaEnUso = indiceEnUso().has_value();
    std::optional<TaIndiceHilos> nuevo = x.fallo ? std::nullopt : x.indice;
    ponerIndice(nuevo);
    const bool usable = nuevo && nuevo->usable();
    if (x.fallo) {
        m_escucha.remove();
        m_empresaVigilada.clear();
        m_uidVigilado.clear();
    } else if (x.desdeCache && !usable) {
        return; // the service's answer (or the waiters' timer) decides
    }
    const QDateTime ahora = m_reloj.ahora();
    if (usable)
        TaHilosVistosAhora::compartida().podar(e, u, *nuevo, ahora);
    // Only an answer from the service can request a build, when the index is absent, unusable,
    // undated or older than kVigenciaIndiceMs. An old but usable index stays in use meanwhile.
    if (!x.fallo && !x.desdeCache &&
        (!usable || !nuevo->construido || nuevo->construido->msecsTo(ahora) > kVigenciaIndiceMs))
        pedirConstruccion(e, u);
    // On the first decision the waiting arrancar resumes and sweeps if it must, so returning here
    // avoids a second sweep.
    if (!m_decidido) {
        m_decidido = true;
        soltarEsperas();
        return;
    }
    // An index that was in use has been lost after the decision: the counts now depend on the
    // swept list, so it is refreshed with the last known chats.
    if (habiaEnUso && !indiceEnUso() && !m_ultimosChats.isEmpty()) {
        QPointer<HilosStore> yo(this);
        QMetaObject::invokeMethod(
            this,
            [yo, e, u, chats = m_ultimosChats] {
                if (yo)
                    yo->barrer(e, u, chats);
            },
            Qt::QueuedConnection);
    }
}

void HilosStore::pedirConstruccion(const QString &empresaId, const QString &uid)
{
    if (empresaId.isEmpty() || uid.isEmpty())
        return;
    const QString clave = uid + '|' + empresaId;
    const QDateTime ahora = m_reloj.ahora();
    QHash<QString, QDateTime> &pedidas = construccionPedida();
    if (const auto it = pedidas.constFind(clave); it != pedidas.constEnd() && it->msecsTo(ahora) <= kVigenciaIndiceMs)
        return;
    // Noted before the call and whatever its outcome, so a failed request also holds back the next
    // one until kVigenciaIndiceMs has passed.
    pedidas.insert(clave, ahora);
    if (!m_nube)
        return;
    QJsonObject datos;
    datos.insert(QStringLiteral("empresaId"), empresaId);
    // The reply is not used: the listener brings the new index.
    [](TaLlamadaNube nube, QJsonObject datos) -> QCoro::Task<void> {
        // nube and datos are parameters so that they live in the coroutine's frame; captures would
        // belong to the temporary lambda, gone after the first suspension.
        const TaRespuestaNube r = co_await nube(QStringLiteral("construirIndiceHilos"), datos);
        if (!r.ok())
            qCInfo(lcModel, "Tandelo: construirIndiceHilos no contestó: %s", qUtf8Printable(r.error));
    }(m_nube, std::move(datos));
}

QCoro::Task<void> HilosStore::barrer(QString empresaId, QString uid, QList<ChatCompartido> chats)
{
    QPointer<HilosStore> yo(this);
    ponerCargando(true);
    // Every query leaves at once; the answers are gathered in list order.
    QList<std::optional<db::Async<db::Result<db::QuerySnapshot>>>> consultas;
    consultas.reserve(chats.size());
    for (const Chat &c : chats) {
        const std::optional<std::string> ruta = rutaModelo(
            {QStringLiteral("empresas"), empresaId, QStringLiteral("chats"), c.id, QStringLiteral("mensajes")});
        if (!ruta) {
            // An empty place keeps consultas[i] in step with chats[i], which the gathering loop
            // relies on.
            consultas.append(std::nullopt);
            continue;
        }
        consultas.append(m_db.collection(*ruta)
                             .where(db::FieldPath::field("hilo"), db::Operator::Greater, db::Value(0))
                             .limit(kPadresPorChat)
                             .get());
    }
    QList<HiloGlobal> lista;
    for (qsizetype i = 0; i < consultas.size(); ++i) {
        if (!consultas[i])
            continue;
        const db::Result<db::QuerySnapshot> r = co_await *consultas[i];
        // The store may have gone during the wait, so this check comes before any member is used.
        if (!yo || yo->m_muriendo)
            co_return;
        // A failed query leaves out its own chat only; the others still enter the list.
        if (!r.ok())
            continue;
        const Chat &chat = chats[i];
        for (const db::DocumentSnapshot &d : r->documents()) {
            const QString id = LectorCampos::qtexto(std::string(d.id()));
            Mensaje m = Mensaje::mapear(id, d.data(), uid);
            if (m.eliminado)
                continue;
            // The chat id is part of the key because messages are stored per chat; actualizarPadre
            // builds the same key to find the thread.
            lista.append(HiloGlobal{chat.id + '/' + id, chat.id, chat.titulo, std::move(m)});
        }
    }
    ordenarPorUltimaRespuesta(lista);
    // Set before cambio is emitted, so whoever reacts to the new list already sees the sweep as
    // done.
    m_barrido = true;
    m_finBarrido = m_reloj.ahora();
    if (lista != m_hilos) {
        m_hilos = std::move(lista);
        emit cambio();
    }
    ponerCargando(false);
}

std::optional<TaConteoHilos> HilosStore::conteoIndice() const
{
    const std::optional<TaIndiceHilos> i = indiceEnUso();
    if (!i)
        return std::nullopt;
    std::optional<QSet<QString>> chats;
    // The chat filter applies only if the known chats belong to the watched company; otherwise
    // contar receives no filter.
    if (m_empresaDeLosChats == m_empresaVigilada)
        chats = m_chatsConocidos;
    return TaConteoHilos::contar(i->entradas, chats,
                                 TaHilosVistosAhora::compartida().apuntes(m_empresaVigilada, m_uidVigilado),
                                 m_reloj.ahora());
}

namespace {

// With 5 replies and 3 seen by miUid, 2 remain and the thread is unseen; a user with no entry
// counts as having seen 0.
bool sinVer(const Mensaje &m)
{
    if (m.hilo < 1)
        return false;
    return m.hilo - m.hiloVistoN.value(m.miUid, 0) > 0;
}

} // namespace

// Without the index this counts threads, not replies: one with 4 unseen replies adds 1.
int HilosStore::totalNoVistos() const
{
    if (const std::optional<TaConteoHilos> c = conteoIndice())
        return c->total;
    return int(std::count_if(m_hilos.cbegin(), m_hilos.cend(), [](const HiloGlobal &h) { return sinVer(h.mensaje); }));
}

// In the swept count, a chat with nothing unseen has no key at all.
QMap<QString, int> HilosStore::porChat() const
{
    if (const std::optional<TaConteoHilos> c = conteoIndice())
        return c->porChat;
    QMap<QString, int> r;
    for (const HiloGlobal &h : m_hilos) {
        if (sinVer(h.mensaje))
            ++r[h.chatId];
    }
    return r;
}

// Replaces the parent message of a thread already in the swept list; one that is not there is
// ignored, not added.
void HilosStore::actualizarPadre(const QString &chatId, const Mensaje &padre)
{
    const QString id = chatId + '/' + padre.id;
    for (HiloGlobal &h : m_hilos) {
        if (h.id != id)
            continue;
        if (h.mensaje == padre)
            return;
        h.mensaje = padre;
        // The new parent may carry a later reply time, so its place can change. Sorting moves the
        // elements under the loop, hence the return straight after.
        ordenarPorUltimaRespuesta(m_hilos);
        emit cambio();
        return;
    }
}
