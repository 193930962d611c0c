// What the other instances sharing the PostgreSQL store commit: the change log read past this
// instance's position, its position recorded and the log pruned behind the lowest one, and the
// thread that listens for their notifications.
#include "service/depositos/DepositoPostgres.h"

#include "service/depositos/AccesoPostgres.h"
#include "service/depositos/DepositoPostgresSql.h"
#include "platform/db/Binary.h"

#include <libpq-fe.h>

#include <algorithm>

#include <poll.h>

namespace service {

using acceso_postgres::sinSaltoFinal;
using namespace deposito_postgres;

// Returns the commits after m_version, oldest first, and moves m_version past them. With m_version
// at 7 and log rows for versions 8, 8 and 9 it returns two commits, the first with two changes. An
// empty result can also mean a failed query or a pruned log; the latter sets m_desfasado.
std::vector<CommitAjeno> DepositoPostgres::pendientes()
{
    std::vector<CommitAjeno> commits;
    // Inside a batch the counter was read under the lock: nothing new, nothing to look at.
    if (m_escribiendo && m_versionGlobal <= m_version)
        return commits;
    if (!m_enTransaccion) {
        // Most looks find nothing new: one statement says so, without a snapshot of its own.
        if (!asegurarConexion())
            return commits;
        Resultado r{ejecutar("estado", {})};
        if (PQresultStatus(r.r) != PGRES_TUPLES_OK || PQntuples(r.r) != 1 || uint64_t(entero(r.r, 0, 0)) <= m_version)
            return commits;
    }
    // One snapshot for the counter, the horizon and the log.
    const bool propia = !m_enTransaccion;
    // Inside a batch the reads join its transaction; otherwise a read transaction is opened here
    // and must be closed here.
    if (propia && !empezarLectura())
        return commits;
    // Closes the read transaction on every return below, but only if this call opened it, so a
    // batch in progress is not ended.
    struct Fin {
        DepositoPostgres *d;
        bool propia;
        ~Fin()
        {
            if (propia)
                d->terminarLectura();
        }
    } fin{this, propia};

    uint64_t ultima = 0;
    {
        Resultado r{ejecutar("estado", {})};
        if (PQresultStatus(r.r) != PGRES_TUPLES_OK || PQntuples(r.r) != 1)
            return commits;
        ultima = uint64_t(entero(r.r, 0, 0));
        const db::Timestamp marca{entero(r.r, 0, 1), int32_t(entero(r.r, 0, 2))};
        // The mark only moves forward, even when the row holds an earlier one.
        if (m_ultimaMarca < marca)
            m_ultimaMarca = marca;
        m_horizonte = uint64_t(entero(r.r, 0, 3));
    }
    if (ultima <= m_version)
        return commits;
    // Rows up to the horizon are deleted. With m_version at 5 and the horizon at 8, versions 6 to
    // 8 can't be read any more, so the log would give an incomplete answer; with the horizon at 5,
    // reading from 6 still works. m_version stays put until ponerAlDia() jumps ahead.
    if (m_horizonte > m_version) {
        m_desfasado = true;
        return commits;
    }
    Resultado r{ejecutar("cambios", Parametros().entero(int64_t(m_version)).entero(int64_t(ultima)))};
    if (PQresultStatus(r.r) != PGRES_TUPLES_OK)
        return commits;
    const int n = PQntuples(r.r);
    for (int i = 0; i < n; ++i) {
        const uint64_t v = uint64_t(entero(r.r, i, 0));
        // Rows come ordered by version and then orden, so comparing with the last commit is enough
        // to group them.
        if (commits.empty() || commits.back().version != v)
            commits.push_back(CommitAjeno{v, {}});
        db::Result<db::Path> ruta = db::Path::parse(bytes(r.r, i, 1));
        if (!ruta.ok())
            continue;
        db::DocumentUpdate u{*ruta, std::nullopt};
        // A null body leaves u.document empty, which tells a removed document from one with an
        // empty map.
        if (!PQgetisnull(r.r, i, 2)) {
            db::Result<db::Value> campos = db::decodeBinaryValue(bytes(r.r, i, 2));
            u.document = db::Document(*ruta, campos.ok() ? std::move(*campos) : db::Value::emptyMap(),
                                      {entero(r.r, i, 3), int32_t(entero(r.r, i, 4))},
                                      {entero(r.r, i, 5), int32_t(entero(r.r, i, 6))});
        }
        commits.back().cambios.push_back(std::move(u));
    }
    // Moved only once the rows have been read, so a failed query is retried over the same range.
    // podarEn() publishes m_posicion, and advancing it early would allow unread rows to be pruned.
    m_version = ultima;
    m_posicion = ultima;
    return commits;
}

// Jumps to the current counter without reading the log, so the skipped changes are not reported to
// anyone. If the query fails, m_desfasado stays as it was.
void DepositoPostgres::ponerAlDia()
{
    Resultado r{ejecutar("estado", {})};
    if (PQresultStatus(r.r) == PGRES_TUPLES_OK && PQntuples(r.r) == 1) {
        m_version = uint64_t(entero(r.r, 0, 0));
        m_posicion = m_version;
        m_desfasado = false;
    }
}

std::optional<uint64_t> DepositoPostgres::podar()
{
    // On a connection of its own: the store thread's may be inside a batch.
    PGconn *c = acceso_postgres::conectar(m_conexion, m_clave);
    // libpq hands back a connection object even when connecting fails, and it still has to be
    // finished; hence the guard before the status check.
    struct Cierre {
        PGconn *c;
        ~Cierre() { PQfinish(c); }
    } cierre{c};
    if (PQstatus(c) != CONNECTION_OK)
        return std::nullopt;
    return podarEn(c);
}

// Records this instance's position, then raises the horizon to the lowest live position, or to the
// counter less conservar if that is lower. Positions 40 and 55, counter 60 and conservar 10 give
// least(40, 50) = 40. An instance unseen for ausencia stops holding the log back, and after twice
// that its row is deleted. The horizon never goes down.
std::optional<uint64_t> DepositoPostgres::podarEn(pg_conn *c)
{
    const std::string posicion = std::to_string(m_posicion.load());
    const std::string ausencia = std::to_string(m_opciones.ausencia.count());
    const std::string conservar = std::to_string(m_opciones.conservar);
    auto paso = [&](const char *sql, std::initializer_list<const char *> valores) {
        Resultado r{PQexecParams(c, sql, int(valores.size()), nullptr, valores.begin(), nullptr, nullptr, 0)};
        const ExecStatusType st = PQresultStatus(r.r);
        return st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
    };
    const char *yo = m_instancia.c_str();
    // The lock first: the statements after it see every instance registered before it.
    Resultado b{PQexec(c, "BEGIN")};
    if (!paso("SELECT hasta FROM poda FOR UPDATE", {}) ||
        !paso("INSERT INTO instancias VALUES ($1, $2, now()) ON CONFLICT(id) DO UPDATE SET posicion = excluded.posicion, "
              "visto = now()",
              {yo, posicion.c_str()}) ||
        !paso("DELETE FROM instancias WHERE visto < now() - make_interval(secs => $2::bigint / 1000.0) * 2 AND id <> $1",
              {yo, ausencia.c_str()}) ||
        !paso("UPDATE poda SET hasta = m.p FROM (SELECT least(min(posicion), (SELECT version FROM estado) - $3::bigint) "
              "AS p FROM instancias WHERE visto >= now() - make_interval(secs => $2::bigint / 1000.0) OR id = $1) m "
              "WHERE m.p > poda.hasta",
              {yo, ausencia.c_str(), conservar.c_str()}) ||
        !paso("DELETE FROM cambios WHERE version <= (SELECT hasta FROM poda)", {})) {
        Resultado f{PQexec(c, "ROLLBACK")};
        return std::nullopt;
    }
    // Read before COMMIT, while the row is still locked, so it is the value this transaction
    // leaves.
    Resultado h{PQexec(c, "SELECT hasta FROM poda")};
    Resultado f{PQexec(c, "COMMIT")};
    if (PQresultStatus(h.r) != PGRES_TUPLES_OK || PQntuples(h.r) != 1 || PQresultStatus(f.r) != PGRES_COMMAND_OK)
        return std::nullopt;
    const uint64_t hasta = std::strtoull(PQgetvalue(h.r, 0, 0), nullptr, 10);
    m_horizonte = hasta;
    return hasta;
}

// Stops the running listener before replacing the callback; an empty function just stops it. The
// mutex is released before join() because vigilar() takes it to see m_parar. It must not be called
// from the callback, which runs on the thread being joined.
void DepositoPostgres::alAviso(std::function<void()> aviso)
{
    {
        std::lock_guard l(m_avisoMutex);
        m_parar = true;
    }
    m_avisoCv.notify_all();
    if (m_vigilante.joinable())
        m_vigilante.join();
    if (!aviso)
        return;
    {
        std::lock_guard l(m_avisoMutex);
        m_aviso = std::move(aviso);
        // Cleared before the new thread starts, which would otherwise leave at its first check.
        m_parar = false;
    }
    m_vigilante = std::thread([this] { vigilar(); });
}

void DepositoPostgres::vigilar()
{
    using Reloj = std::chrono::steady_clock;
    PGconn *c = nullptr;
    auto cerrar = [&] {
        if (c)
            PQfinish(c);
        c = nullptr;
    };
    // Already due, so the first successful connection records this instance at once.
    Reloj::time_point proximoLatido = Reloj::now();
    for (;;) {
        {
            std::lock_guard l(m_avisoMutex);
            if (m_parar)
                break;
        }
        if (!c) {
            c = acceso_postgres::conectar(m_conexion, m_clave);
            const std::string escuchar = std::string("LISTEN ") + kCanal;
            // A null result counts as a failed one in libpq, so a failed connection and a failed
            // LISTEN both end in cerrar(), and the next round connects again.
            Resultado r{PQstatus(c) == CONNECTION_OK ? PQexec(c, escuchar.c_str()) : nullptr};
            if (PQresultStatus(r.r) != PGRES_COMMAND_OK)
                cerrar();
        }
        if (c && Reloj::now() >= proximoLatido) {
            podarEn(c);
            proximoLatido = Reloj::now() + m_opciones.latido;
        }
        // Wait for a notification, a stop, or the polling period, in short steps so that a
        // stop is seen soon.
        bool aviso = false;
        const Reloj::time_point hasta = Reloj::now() + m_opciones.sondeo;
        while (!aviso && Reloj::now() < hasta) {
            {
                std::lock_guard l(m_avisoMutex);
                if (m_parar)
                    break;
            }
            // With no connection to poll, the wait is on the condition variable, which a stop
            // wakes at once. Reconnecting waits for the end of the sondeo period.
            if (!c) {
                std::unique_lock l(m_avisoMutex);
                m_avisoCv.wait_for(l, std::chrono::milliseconds(100), [this] { return m_parar; });
                continue;
            }
            pollfd p{PQsocket(c), POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) {
                // A lost connection may have taken notifications with it, so the callback runs now
                // and not after the full period.
                if (!PQconsumeInput(c)) {
                    cerrar();
                    aviso = true;
                    break;
                }
                // This instance's own commits need no look.
                while (PGnotify *n = PQnotifies(c)) {
                    // The queue is emptied and each entry freed even after one from another
                    // backend has been found.
                    aviso = aviso || n->be_pid != m_pidPropio.load();
                    PQfreemem(n);
                }
            }
        }
        std::function<void()> fn;
        {
            std::lock_guard l(m_avisoMutex);
            if (m_parar)
                break;
            // Copied so that the callback runs without the mutex held.
            fn = m_aviso;
        }
        // Woken or not: a notification may have been lost.
        if (fn)
            fn();
    }
    cerrar();
}

} // namespace service
