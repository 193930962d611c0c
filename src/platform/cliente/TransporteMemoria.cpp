/*
 * Runs a document service inside the process and connects clients to it through transports that
 * answer from the event loop. A request is posted by `luego`, checked against the access rule and
 * run on the shared document map. A successful commit is then passed to each joined transport,
 * which updates its own listens and queues what changed for its receiver. The connection number
 * ties posted work to the connection it was posted under, so work left over from an earlier one
 * takes its failure path.
 */
#include "platform/cliente/TransporteMemoria.h"

#include <QDateTime>
#include <QTimer>

namespace db {

// With no rule set, access is granted; an empty result means allowed.
std::optional<Error> ServidorMemoria::comprobar(const std::string &uid, const Path &path, bool escritura) const
{
    return m_regla ? m_regla(uid, path, escritura) : std::nullopt;
}

Result<std::vector<DocumentUpdate>> ServidorMemoria::confirmar(const std::string &uid, const Transaction &tx,
                                                              const std::string &idEscritura)
{
    const auto clave = std::make_pair(uid, idEscritura);
    // Only successful commits are remembered, per user and write id, so a refused or failed one is
    // tried afresh when it is sent again. An empty id skips this lookup, and the same batch sent
    // twice is then applied twice.
    if (!idEscritura.empty()) {
        if (auto it = m_aplicadas.find(clave); it != m_aplicadas.end())
            return it->second;
    }
    // Each path is checked before anything is committed, so one refused write leaves the whole
    // transaction unapplied.
    for (const Mutation &m : tx.writes.mutations)
        if (auto e = comprobar(uid, m.path(), true))
            return *e;
    auto r = m_docs.commit(tx, WriteContext{Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch()), false});
    if (r.ok()) {
        // Counted before the broadcast, because `difundir` sends this number as the resume point
        // of the changes.
        ++m_commits;
        if (!idEscritura.empty())
            m_aplicadas.emplace(clave, r.value());
        for (TransporteMemoria *t : m_transportes)
            t->difundir(r.value());
    }
    return r;
}

TransporteMemoria::TransporteMemoria(ServidorMemoria &servidor, bool conectadoAlIniciar)
    : m_servidor(servidor), m_conectarAlIniciar(conectadoAlIniciar)
{
    // The service keeps a plain pointer to the transport until the destructor takes it out, and
    // must itself outlive the transport.
    m_servidor.unir(this);
}

TransporteMemoria::~TransporteMemoria()
{
    m_servidor.separar(this);
}

void TransporteMemoria::iniciar(Receptor *receptor)
{
    m_receptor = receptor;
    if (m_conectarAlIniciar)
        conectar();
}

void TransporteMemoria::desconectar()
{
    if (!m_conectado)
        return;
    m_conectado = false;
    // Work posted earlier fails even if `conectar()` follows in the same turn: posted under
    // connection 1, it finds 3 when it runs.
    ++m_conexion;
    m_escuchas.clear();
    // Queued, and skipped if the transport is connected again by then; the receiver then hears
    // only the new `alConectar`.
    QTimer::singleShot(0, this, [this] {
        if (m_receptor && !m_conectado)
            m_receptor->alDesconectar();
    });
}

void TransporteMemoria::conectar()
{
    if (m_conectado)
        return;
    m_conectado = true;
    ++m_conexion;
    QTimer::singleShot(0, this, [this, c = m_conexion] {
        if (m_receptor && m_conectado && c == m_conexion)
            m_receptor->alConectar();
    });
}

// Exactly one of the two functions runs, unless the transport is destroyed first: the timer is
// bound to it, and then neither does.
void TransporteMemoria::luego(std::function<void()> trabajo, std::function<void()> caida)
{
    const std::uint64_t c = m_conexion;
    const bool estaba = m_conectado;
    QTimer::singleShot(0, this, [this, c, estaba, trabajo = std::move(trabajo), caida = std::move(caida)] {
        if (estaba && m_conectado && c == m_conexion)
            trabajo();
        else
            caida();
    });
}

void TransporteMemoria::leer(const Path &documento, std::function<void(Result<std::optional<Document>>)> fin)
{
    luego([this, documento, fin] {
        ++m_peticiones;
        if (auto e = m_servidor.comprobar(m_uid, documento, false))
            fin(*e);
        else
            fin(m_servidor.documentos().get(documento));
    }, [fin] { fin(Error(Code::Unavailable)); });
}

void TransporteMemoria::consultar(const Query &consulta, std::function<void(Result<std::vector<Document>>)> fin)
{
    luego([this, consulta, fin] {
        ++m_peticiones;
        // A collection group has no single collection to name, so the rule is asked about an empty
        // path.
        const Path lugar = consulta.isCollectionGroup() ? Path() : consulta.collection();
        if (auto e = m_servidor.comprobar(m_uid, lugar, false))
            fin(*e);
        else
            fin(m_servidor.documentos().run(consulta));
    }, [fin] { fin(Error(Code::Unavailable)); });
}

void TransporteMemoria::contar(const Query &consulta, std::function<void(Result<std::int64_t>)> fin)
{
    luego([this, consulta, fin] {
        ++m_peticiones;
        const Path lugar = consulta.isCollectionGroup() ? Path() : consulta.collection();
        if (auto e = m_servidor.comprobar(m_uid, lugar, false))
            fin(*e);
        else
            fin(m_servidor.documentos().count(consulta));
    }, [fin] { fin(Error(Code::Unavailable)); });
}

void TransporteMemoria::confirmar(const Transaction &tx, std::function<void(Result<std::vector<DocumentUpdate>>)> fin,
                                  const std::string &idEscritura)
{
    luego([this, tx, fin, idEscritura] {
        ++m_peticiones;
        // The broadcast only queues its changes, so the caller has its answer before its own
        // listens report the write.
        Result<std::vector<DocumentUpdate>> r = m_servidor.confirmar(m_uid, tx, idEscritura);
        if (m_perderAcuse) {
            // Applied, but the answer is lost with the connection.
            m_perderAcuse = false;
            // This also drops the changes the commit has just queued for this transport. Sending
            // the same non-empty write id again after reconnecting returns the stored answer of a
            // commit that succeeded.
            desconectar();
            return fin(Error(Code::Unavailable));
        }
        fin(std::move(r));
    }, [fin] { fin(Error(Code::Unavailable)); });
}

void TransporteMemoria::escuchar(int objetivo, const Objetivo &que, const Reanudacion &reanudacion)
{
    if (!m_conectado)
        return;
    std::optional<std::set<Path>> tenidas;
    if (m_reanudar && que.consulta && !reanudacion.desde.empty())
        tenidas.emplace(reanudacion.tenidas.begin(), reanudacion.tenidas.end());
    luego([this, objetivo, que, desde = reanudacion.desde, tenidas = std::move(tenidas)] {
        ++m_peticiones;
        const Path lugar = que.documento ? *que.documento
                                         : (que.consulta->isCollectionGroup() ? Path() : que.consulta->collection());
        if (auto e = m_servidor.comprobar(m_uid, lugar, false)) {
            if (m_receptor)
                m_receptor->alFallarObjetivo(objetivo, *e);
            return;
        }
        // Registered in the same turn as the result is read: earlier commits are in that result,
        // and later ones come through `difundir`.
        Escucha &e = m_escuchas[objetivo];
        e.que = que;
        CambiosObjetivo c;
        const std::string ahora = std::to_string(m_servidor.commits());
        // Resumed only from the last commit: after another one the client's copies may be older.
        const bool reanuda = tenidas && desde == ahora;
        // With 4 commits made, a resume point of "4" resumes and "3" restarts. A listen on a
        // single document has no `tenidas`, so it restarts too.
        c.reinicio = !reanuda;
        c.actual = true;
        c.reanudacion = ahora;
        if (que.consulta) {
            e.vista = std::make_unique<QueryView>(*que.consulta);
            e.vista->reset(m_servidor.documentos().candidates(*que.consulta));
            if (reanuda)
                c.rutas.emplace();
            for (const Document &d : e.vista->documents()) {
                if (reanuda)
                    c.rutas->push_back(d.path());
                // If the result is A, B, C and the client holds A and C, `rutas` names all three
                // and only B is sent in full.
                if (!reanuda || !tenidas->count(d.path()))
                    c.documentos.push_back(DocumentUpdate{d.path(), d});
            }
        } else {
            c.documentos.push_back(DocumentUpdate{*que.documento, m_servidor.documentos().get(*que.documento)});
        }
        if (m_receptor)
            m_receptor->alCambiar(objetivo, std::move(c));
    }, [] {});
}

void TransporteMemoria::dejarDeEscuchar(int objetivo)
{
    m_escuchas.erase(objetivo);
}

void TransporteMemoria::difundir(const std::vector<DocumentUpdate> &cambios)
{
    if (!m_conectado)
        return;
    for (auto &[id, e] : m_escuchas) {
        CambiosObjetivo c;
        c.actual = true;
        c.reanudacion = std::to_string(m_servidor.commits());
        if (e.vista) {
            // Applied during the commit, not in the queued work, so the view takes in each commit
            // in order.
            const ChangeSet cs = e.vista->apply(cambios);
            for (const DocumentChange &ch : cs.changes) {
                if (ch.type == DocumentChange::Type::Removed)
                    c.documentos.push_back(DocumentUpdate{ch.document.path(), std::nullopt});
                else
                    c.documentos.push_back(DocumentUpdate{ch.document.path(), ch.document});
            }
        } else {
            for (const DocumentUpdate &u : cambios)
                if (u.path == *e.que.documento)
                    c.documentos.push_back(u);
        }
        // A listen the commit did not touch gets no message, and so no newer resume point either.
        if (c.documentos.empty())
            continue;
        const int objetivo = id;
        luego([this, objetivo, c = std::move(c)]() mutable {
            // The listen may have been dropped between the commit and this turn.
            if (m_receptor && m_escuchas.count(objetivo))
                m_receptor->alCambiar(objetivo, std::move(c));
        }, [] {});
    }
}

} // namespace db
