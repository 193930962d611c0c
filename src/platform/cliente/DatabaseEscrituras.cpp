// The database client's writes: the pending batches kept in the cache until the service confirms
// them, their sending and answers, and transactions.
#include "platform/cliente/Database.h"

#include "platform/base/Registro.h"
#include "platform/cliente/DatabaseEstado.h"
#include "platform/db/AutoId.h"
#include "platform/db/Json.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QTimer>

#include <QCoroTimer>

#include <algorithm>
#include <utility>

namespace db {

namespace {
Timestamp ahora()
{
    return Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch());
}
} // namespace

// ---------------------------------------------------------------- transactions

void Database::leerParaTransaccion(const Path &path, std::function<void(Result<std::optional<Document>>)> fin)
{
    // The refusal goes out through a zero timer, so the caller gets its answer from the event loop
    // when offline too, not from inside its own call.
    if (!m_conectado) {
        QTimer::singleShot(0, this, [fin] { fin(Error(Code::Unavailable)); });
        return;
    }
    QPointer<Database> vivo(this);
    // What a transaction reads also refreshes the cache and the listeners, as long as the database
    // still exists. The caller's callback runs either way, after that check.
    m_transporte->leer(path, [this, vivo, path, fin](Result<std::optional<Document>> r) {
        if (vivo && r.ok()) {
            guardarRemotos({DocumentUpdate{path, r.value()}}, true);
            tocar({path});
        }
        fin(std::move(r));
    });
}

// Returns at once with a result still pending; the coroutine works on by itself and resolves it
// through its copy of the resolver.
Async<Status> Database::runTransaction(TransactionFunction function)
{
    auto [a, res] = Async<Status>::make();
    correrTransaccion(std::move(function), res);
    return a;
}

// Makes up to five attempts, each running the function from the start, so the function must bear
// being called again. Success, an error from the function and a refusal other than Aborted each
// end the loop early.
QCoro::Task<> Database::correrTransaccion(TransactionFunction function, Async<Status>::Resolver res)
{
    QPointer<Database> vivo(this);
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));   // never inside the caller's call
    for (int intento = 0; intento < 5; ++intento) {
        if (!vivo)
            co_return;
        if (!m_conectado) {
            res.resolve(Status(Error(Code::Unavailable)));
            co_return;
        }
        // A new context for each attempt, so reads and writes gathered by an aborted one don't
        // leak into the next.
        TransactionContext tx(this);
        const Status st = co_await function(tx);
        if (!vivo)
            co_return;
        // Nothing has been sent yet, so failing here leaves no trace on the service. The
        // function's own error takes precedence over the one noted in the context.
        if (!st.ok() || tx.m_error) {
            res.resolve(!st.ok() ? st : Status(*tx.m_error));
            co_return;
        }
        // A transaction that wrote nothing succeeds here without a commit.
        if (tx.m_tx.writes.mutations.empty()) {
            res.resolve(Status());
            co_return;
        }
        auto par = Async<Result<std::vector<DocumentUpdate>>>::make();
        Async<Result<std::vector<DocumentUpdate>>> hecho = par.first;
        auto fin = par.second;
        // Turns the transport's callback into something the coroutine can await.
        m_transporte->confirmar(tx.m_tx, [fin](Result<std::vector<DocumentUpdate>> r) { fin.resolve(std::move(r)); });
        Result<std::vector<DocumentUpdate>> r = co_await hecho;
        if (!vivo)
            co_return;
        if (r.ok()) {
            // Order matters: the copies are stored and the matching queries get their new members
            // before tocar runs, because tocar treats a path that is neither a member nor pending
            // as absent from the result.
            guardarRemotos(r.value(), true);
            std::vector<Path> paths;
            for (const DocumentUpdate &u : r.value()) {
                paths.push_back(u.path);
                for (auto &[id, e] : m_escuchas)
                    if (e->esConsulta && !e->error && u.document && e->consulta.matches(*u.document))
                        e->miembros.insert(u.path);
            }
            tocar(paths);
            res.resolve(Status());
            co_return;
        }
        // Only contention is worth another try; other errors go to the caller as they are.
        if (r.error().code() != Code::Aborted) {
            res.resolve(Status(r.error()));
            co_return;
        }
        // Contended: wait a little (randomised, growing) so that the writers do not collide again.
        const int base = 20 << intento;
        // The wait lies between base and 2 * base - 1 ms: 20 to 39 after the first attempt, 40 to
        // 79 after the second, 320 to 639 after the fifth.
        co_await QCoro::sleepFor(std::chrono::milliseconds(base + int(QRandomGenerator::global()->bounded(base))));
    }
    res.resolve(Status(Error(Code::Aborted)));
}

// ---------------------------------------------------------------- writes

std::vector<Path> Database::caminosDe(const Batch &b) const
{
    // Each path once, in order of first write: a batch that sets and then updates the same
    // document counts it once in contarTocados.
    std::vector<Path> r;
    for (const Mutation &m : b.mutations)
        if (std::find(r.begin(), r.end(), m.path()) == r.end())
            r.push_back(m.path());
    return r;
}

// Keeps, per path, how many of the current user's pending batches write it. Two batches on one
// document give 2; the first answer leaves 1, the second removes the entry.
void Database::contarTocados(const Lote &l, int delta)
{
    if (l.uid != m_uid)
        return;
    for (const Path &p : caminosDe(l.batch)) {
        int &n = m_tocados[p];
        n += delta;
        // Entries at zero must go: other code walks the keys as the paths with pending writes and
        // tests the map for being empty.
        if (n <= 0)
            m_tocados.erase(p);
    }
}

void Database::cargarLotes()
{
    std::vector<cliente::Almacen::Cambio> sinId;
    m_almacen->recorrer(kLote, [&](std::string_view clave, std::string_view valor) {
        Lote l;
        // The sequence number is the rest of the key after the prefix; the copy gives strtoull the
        // terminating null that a string_view lacks.
        l.seq = std::strtoull(std::string(clave.substr(kLote.size())).c_str(), nullptr, 10);
        auto j = parseJson(valor);
        if (!j.ok() || !j->is_object()) {
            qCWarning(lcPlatform) << "escritura pendiente ilegible en la caché; se descarta";
            return true;
        }
        auto b = batchFromJson(j.value().value("b", nlohmann::json()));
        auto t = timestampFromJson(j.value().value("t", nlohmann::json()));
        if (!b.ok() || !t.ok()) {
            qCWarning(lcPlatform) << "escritura pendiente ilegible en la caché; se descarta";
            return true;
        }
        const auto uid = j.value().find("uid");
        l.uid = uid != j.value().end() && uid->is_string() ? uid->get<std::string>() : std::string();
        const auto w = j.value().find("w");
        if (w != j.value().end() && w->is_string() && !w->get_ref<const std::string &>().empty()) {
            l.idEscritura = w->get<std::string>();
        } else {
            // Written before write ids existed: give it one now and keep it, so that every
            // attempt from here on (this run or the next) carries the same one.
            l.idEscritura = generateId() + "-" + std::to_string(l.seq);
            j.value()["w"] = l.idEscritura;
            sinId.push_back({std::string(clave), dumpJson(j.value())});
        }
        l.hora = t.value();
        l.batch = std::move(b.value());
        // Keeps new numbers above the loaded ones: after batches 3 and 7 the next is 8, so its
        // cache key can't overwrite theirs.
        m_siguienteLote = std::max(m_siguienteLote, l.seq + 1);
        m_lotes.push_back(std::move(l));
        return true;
    });
    // Written once the walk is over, not while the cache is being traversed.
    if (!sinId.empty())
        m_almacen->escribir(sinId);
}

// Listeners are told of the write straight away, but the returned status resolves only when the
// service accepts or refuses it. One invalid mutation rejects the whole batch before anything is
// stored.
Async<Status> Database::commit(Batch batch)
{
    for (const Mutation &m : batch.mutations)
        if (Status v = m.validate(); !v)
            return later<Status>(this, v.error());
    if (batch.mutations.empty())
        return later<Status>(this, Status());
    auto [a, res] = Async<Status>::make();
    Lote l;
    l.seq = m_siguienteLote++;
    l.idEscritura = generateId() + "-" + std::to_string(l.seq);
    l.uid = m_uid;
    l.hora = ahora();
    l.batch = std::move(batch);
    l.avisos.push_back(res);
    nlohmann::json j = {{"uid", l.uid}, {"w", l.idEscritura}, {"t", toJson(l.hora)}, {"b", toJson(l.batch)}};
    // Stored before it is sent, so that a batch still unanswered when the program ends can be
    // loaded again by cargarLotes.
    m_almacen->escribir({{claveLote(l.seq), dumpJson(j)}});
    contarTocados(l, +1);
    // Taken before the batch is moved into the list, and used after it.
    const auto paths = caminosDe(l.batch);
    m_lotes.push_back(std::move(l));
    tocar(paths);
    // Offline, the batch simply waits: alConectar calls enviarLotes.
    if (m_conectado)
        enviarLotes();
    return a;
}

void Database::enviarLotes()
{
    QPointer<Database> vivo(this);
    for (Lote &l : m_lotes) {
        // Skipping what is already on its way makes this method fit to call at any time; batches
        // of another user stay queued.
        if (l.enviado || l.uid != m_uid)
            continue;
        l.enviado = true;
        // The answer finds its batch by number, since the list may have changed by then and a
        // reference could dangle.
        const std::uint64_t seq = l.seq;
        m_transporte->confirmar(
            Transaction{{}, l.batch},
            [this, vivo, seq](Result<std::vector<DocumentUpdate>> r) {
                if (vivo)
                    alConfirmar(seq, std::move(r));
            },
            l.idEscritura);
    }
}

void Database::alConfirmar(std::uint64_t seq, Result<std::vector<DocumentUpdate>> r)
{
    auto it = std::find_if(m_lotes.begin(), m_lotes.end(), [seq](const Lote &l) { return l.seq == seq; });
    if (it == m_lotes.end())
        return;
    if (!r.ok() && r.error().code() == Code::Unavailable) {
        // Not refused, just not delivered: it goes again when the connection is back.
        it->enviado = false;
        if (m_conectado)
            QTimer::singleShot(1000, this, [this] {
                // The connection may have gone during that second; then alConectar does the
                // sending.
                if (m_conectado)
                    enviarLotes();
            });
        return;
    }
    Lote l = std::move(*it);
    m_lotes.erase(it);
    // The batch stops counting as pending before tocar compares the listeners' views with the
    // local documents.
    contarTocados(l, -1);
    m_almacen->escribir({{claveLote(l.seq), std::nullopt}});
    std::vector<Path> paths = caminosDe(l.batch);
    if (r.ok()) {
        guardarRemotos(r.value(), true);
        // The acknowledged documents stay in the results they match until the listen stream,
        // which may lag the acknowledgement, says otherwise.
        for (auto &[id, e] : m_escuchas) {
            if (!e->esConsulta || e->error)
                continue;
            for (const DocumentUpdate &u : r.value()) {
                if (u.document && e->consulta.matches(*u.document))
                    e->miembros.insert(u.path);
                else if (!u.document)
                    e->miembros.erase(u.path);
            }
        }
        for (const DocumentUpdate &u : r.value())
            if (std::find(paths.begin(), paths.end(), u.path) == paths.end())
                paths.push_back(u.path);
    } else {
        qCInfo(lcPlatform) << "escritura rechazada por el servicio:" << r.error().codeNumber() << r.error().message().c_str();
    }
    // Also needed after a refusal: the listeners have been showing the write and must now drop it.
    tocar(paths);
    const Status st = r.ok() ? Status() : Status(r.error());
    // Last, once cache and listeners' views are up to date. Batches loaded from the cache have no
    // one to notify, as cargarLotes adds no resolvers.
    for (const auto &aviso : l.avisos)
        aviso.resolve(st);
}

} // namespace db
