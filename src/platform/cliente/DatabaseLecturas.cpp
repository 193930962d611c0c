// The database client's one-off reads: a document, a query, a count, from the service or the
// cache as the caller asks, waiting briefly for a channel that is opening.
#include "platform/cliente/Database.h"

#include "platform/cliente/DatabaseEstado.h"

#include <QTimer>

#include <utility>

namespace db {

// ---------------------------------------------------------------- reads

namespace {
// How long a read waits for a channel that is opening before it answers without it.
constexpr qint64 kEsperaConexionMs = 4000;
} // namespace

// The channel closes when nobody signs in for a while, and opens again when a token comes: the
// first reads after signing in are asked for in between. They wait for it rather than answer
// from a cache that does not have them yet ("no hay conexión" on a working connection). A read
// only waits while the transport says an answer is coming, and never longer than
// kEsperaConexionMs; offline reads answer at once as before.
bool Database::esperaConexion(Source source) const
{
    // m_sinEsperarConexion is true while revisarEspera reruns parked reads: a read that has
    // already waited must answer now instead of parking itself again.
    return source != Source::Cache && !m_conectado && !m_sinEsperarConexion && m_transporte->conectando();
}

void Database::trasConexion(std::function<void()> lectura)
{
    // The clock starts with the first parked read and later ones share its deadline: one that
    // arrives 3000 ms after it has about 1000 ms left, not a fresh 4000.
    if (m_trasConexion.empty())
        m_esperaDesde.start();
    m_trasConexion.push_back(std::move(lectura));
    if (!m_vigiaConexion.isActive())
        m_vigiaConexion.start();
}

// Releases the parked reads together once the channel is connected, the transport stops connecting
// or the shared deadline passes. Until one of these holds it returns with the timer still running,
// so that it can look again.
void Database::revisarEspera()
{
    if (m_trasConexion.empty()) {
        m_vigiaConexion.stop();
        return;
    }
    const bool vencida = m_esperaDesde.elapsed() >= kEsperaConexionMs;
    if (!m_conectado && m_transporte->conectando() && !vencida)
        return;
    m_vigiaConexion.stop();
    // The queue is emptied before any read runs, so the loop walks a list that no read can change.
    // The clear() gives the moved-from vector a definite empty state, which trasConexion tests to
    // restart the clock.
    std::vector<std::function<void()>> lecturas = std::move(m_trasConexion);
    m_trasConexion.clear();
    // The old value is put back afterwards rather than false, so a nested call does not switch the
    // flag off for the outer one.
    const bool antes = std::exchange(m_sinEsperarConexion, true);
    for (auto &leer : lecturas)
        leer();
    m_sinEsperarConexion = antes;
}

// Settles a read that cannot go to the service now: parked, answered from the cache or failed. An
// empty optional tells the caller to go on to the transport. With the channel down and not
// opening, Default gets the cache and a source other than Cache or Default gets Unavailable.
template <class R>
std::optional<Async<R>> Database::sinServidor(Source source, const std::function<R()> &desdeCache,
                                             std::function<Async<R>()> otraVez)
{
    if (esperaConexion(source)) {
        auto [a, res] = Async<R>::make();
        // The caller already holds the Async, so the rerun makes a second one and forwards its
        // result to the first. Rerunning the whole read lets it choose again between service and
        // cache with the connection as it is by then.
        trasConexion([otraVez = std::move(otraVez), res = res] { otraVez().then([res](const R &r) { res.resolve(r); }); });
        return std::optional<Async<R>>(std::move(a));
    }
    if (source == Source::Cache || (source == Source::Default && !m_conectado))
        return later<R>(this, desdeCache());
    if (!m_conectado)
        return later<R>(this, Error(Code::Unavailable));
    return std::nullopt;
}

Async<Result<DocumentSnapshot>> Database::getDocument(const Path &path, Source source)
{
    using R = Result<DocumentSnapshot>;
    if (!path.isDocument())
        return later<R>(this, Error(Code::InvalidArgument, "La ruta no es la de un documento."));
    auto desdeCache = [this, path]() -> R {
        // A pending write is enough to answer from, even when nothing is known of the service's
        // state. With neither, the read fails rather than report the document as missing.
        const bool p = pendiente(path);
        if (!remoto(path).conocido && !p)
            return Error(Code::Unavailable, "El documento no está en la caché local y no hay conexión.");
        return DocumentSnapshot(path, local(path), SnapshotMetadata{true, p});
    };
    if (std::optional<Async<R>> sin = sinServidor<R>(source, desdeCache, [this, path, source] { return getDocument(path, source); }))
        return std::move(*sin);
    auto [a, res] = Async<R>::make();
    // The transport may answer after the Database is gone, so the callback tests this pointer
    // before it touches any member.
    QPointer<Database> vivo(this);
    m_transporte->leer(path, [this, vivo, path, source, res = res, desdeCache](Result<std::optional<Document>> r) {
        if (!vivo)
            return;
        if (r.ok()) {
            // The answer is stored first and the snapshot then read back through local(path), so
            // it shows the client's own view of the document and not the raw answer.
            guardarRemotos({DocumentUpdate{path, r.value()}}, true);
            tocar({path});
            res.resolve(DocumentSnapshot(path, local(path), SnapshotMetadata{false, pendiente(path)}));
        } else if (source == Source::Default && r.error().code() == Code::Unavailable) {
            // Only Default falls back to the cache, and only for Unavailable. Any other error
            // reaches the caller, since cached data would hide it.
            res.resolve(desdeCache());
        } else {
            res.resolve(r.error());
        }
    });
    return a;
}

namespace {
// A one-off read has no earlier delivery to compare with, so each document counts as Added, from
// index -1 to its own position: the third gets -1 and 2. The snapshot as a whole has pending
// writes as soon as one document has them.
QuerySnapshot instantanea(const std::vector<Document> &docs, bool deCache, const std::function<bool(const Path &)> &pend)
{
    std::vector<DocumentSnapshot> snaps;
    std::vector<DocumentChange> cambios;
    bool alguno = false;
    for (int i = 0; i < int(docs.size()); ++i) {
        const bool p = pend(docs[std::size_t(i)].path());
        alguno = alguno || p;
        snaps.emplace_back(docs[std::size_t(i)].path(), docs[std::size_t(i)], SnapshotMetadata{deCache, p});
        cambios.push_back(DocumentChange{DocumentChange::Type::Added, docs[std::size_t(i)], -1, i});
    }
    return QuerySnapshot(std::move(snaps), std::move(cambios), SnapshotMetadata{deCache, alguno});
}
} // namespace

Async<Result<QuerySnapshot>> Database::getQuery(const Query &query, Source source)
{
    using R = Result<QuerySnapshot>;
    // Checked before any waiting, so an invalid query fails without being parked.
    if (Status v = query.validate(); !v)
        return later<R>(this, v.error());
    auto pend = [this](const Path &p) { return pendiente(p); };
    auto desdeCache = [this, query, pend]() -> R {
        return instantanea(consultaLocal(query, cacheDeColeccion(query)), true, pend);
    };
    if (std::optional<Async<R>> sin = sinServidor<R>(source, desdeCache, [this, query, source] { return getQuery(query, source); }))
        return std::move(*sin);
    auto [a, res] = Async<R>::make();
    QPointer<Database> vivo(this);
    m_transporte->consultar(query, [this, vivo, query, source, res = res, desdeCache, pend](Result<std::vector<Document>> r) {
        if (!vivo)
            return;
        if (r.ok()) {
            std::vector<DocumentUpdate> us;
            std::vector<Path> paths;
            for (const Document &d : r.value()) {
                us.push_back(DocumentUpdate{d.path(), d});
                paths.push_back(d.path());
            }
            guardarRemotos(us, false);
            tocar(paths);
            // The query runs again over the returned paths alone, after they are stored, so order
            // and content come from the local view. The paths go to soltarRemotos only once the
            // snapshot has been built from them.
            res.resolve(instantanea(consultaLocal(query, paths), false, pend));
            soltarRemotos(paths);
        } else if (source == Source::Default && r.error().code() == Code::Unavailable) {
            res.resolve(desdeCache());
        } else {
            res.resolve(r.error());
        }
    });
    return a;
}

Async<Result<std::int64_t>> Database::count(const Query &query, Source source)
{
    using R = Result<std::int64_t>;
    if (Status v = query.validate(); !v)
        return later<R>(this, v.error());
    // Counts the matches among cached documents, so the number covers no more than the cache
    // holds.
    auto desdeCache = [this, query]() -> R {
        return std::int64_t(consultaLocal(query, cacheDeColeccion(query)).size());
    };
    if (std::optional<Async<R>> sin = sinServidor<R>(source, desdeCache, [this, query, source] { return count(query, source); }))
        return std::move(*sin);
    auto [a, res] = Async<R>::make();
    QPointer<Database> vivo(this);
    // The service's number is passed on without storing anything. The pointer test is still
    // needed, because desdeCache uses the Database.
    m_transporte->contar(query, [vivo, source, res = res, desdeCache](Result<std::int64_t> r) {
        if (!vivo)
            return;
        if (!r.ok() && source == Source::Default && r.error().code() == Code::Unavailable)
            res.resolve(desdeCache());
        else
            res.resolve(std::move(r));
    });
    return a;
}

} // namespace db
