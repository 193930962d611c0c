#include "platform/cliente/Database.h"

#include "platform/base/Registro.h"
#include "platform/db/AutoId.h"
#include "platform/db/Binary.h"
#include "platform/db/Json.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTimer>

#include <QCoroTimer>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace db {

namespace {
constexpr std::string_view kDoc = "d/";        // d/<path> -> binary document, "" when known missing
constexpr std::string_view kObjetivo = "t/";   // t/<uid>/<query id> -> resume token (the result is current)
constexpr std::string_view kMiembro = "q/";    // q/<uid>/<query id>\x01<path> -> ""
constexpr std::string_view kLote = "m/";       // m/<seq, 20 digits> -> pending batch (JSON)

std::string claveDoc(const Path &p)
{
    std::string k(kDoc);
    k += p.toString();
    return k;
}

std::string claveLote(std::uint64_t seq)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%020llu", static_cast<unsigned long long>(seq));
    return std::string(kLote) + buf;
}

Timestamp ahora()
{
    return Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch());
}
} // namespace

struct Database::Escucha {
    int id = 0;
    int objetivo = 0;                    // the transport's target id of the current listen (0: none)
    bool esConsulta = true;
    Query consulta;
    Path documento;
    ListenOptions opciones;
    QueryListener alConsulta;
    DocumentListener alDocumento;

    std::unique_ptr<QueryView> vista;
    std::set<Path> miembros;             // the service's result (or the cache's, offline)
    bool actual = false;                 // the service's answer is current
    bool listo = false;                  // there is something to deliver (cache or service)
    bool entregada = false;
    bool sucio = false;
    bool esperandoReinicio = false;
    std::string reanudacion;
    std::vector<DocumentChange> cambios; // since the last delivery
    SnapshotMetadata meta;
    std::set<Path> conPendientes;        // delivered documents that had pending writes
    std::optional<Document> ultimoDoc;   // document listeners: the last delivered state
    std::optional<Error> error;
};


// ---------------------------------------------------------------- registration

ListenerRegistration::ListenerRegistration(Database *db, int id) : m_db(db), m_id(id) {}

ListenerRegistration::ListenerRegistration(ListenerRegistration &&o) noexcept
    : m_db(std::move(o.m_db)), m_id(std::exchange(o.m_id, 0))
{
    o.m_db = nullptr;
}

ListenerRegistration &ListenerRegistration::operator=(ListenerRegistration &&o) noexcept
{
    if (this != &o) {
        remove();
        m_db = o.m_db;
        m_id = std::exchange(o.m_id, 0);
        o.m_db = nullptr;
    }
    return *this;
}

void ListenerRegistration::remove()
{
    if (m_db && m_id)
        m_db->quitar(m_id);
    m_db = nullptr;
    m_id = 0;
}

bool ListenerRegistration::active() const
{
    return m_db && m_id && m_db->existe(m_id);
}

// ---------------------------------------------------------------- set-up

Database::Database(std::unique_ptr<Transporte> transporte, DatabaseSettings settings, QObject *parent)
    : QObject(parent), m_transporte(std::move(transporte))
{
    if (!settings.cacheFolder.empty()) {
        std::string error;
        m_almacen = cliente::Almacen::abrirDisco(settings.cacheFolder, &error);
        if (!m_almacen)
            qCWarning(lcPlatform) << "caché de datos en memoria: no se pudo abrir" << settings.cacheFolder.c_str() << "-"
                                  << error.c_str();
    }
    if (!m_almacen)
        m_almacen = cliente::Almacen::memoria();
    cargarLotes();
    m_vigiaConexion.setInterval(50);
    connect(&m_vigiaConexion, &QTimer::timeout, this, &Database::revisarEspera);
    m_transporte->iniciar(this);
}

Database::~Database()
{
    m_escuchas.clear();
    m_transporte.reset();   // no callback can reach this object any more
}

std::string Database::carpetaCache(const std::string &soporte, const std::string &app, const std::string &proyecto)
{
    return soporte + "/firestore/" + app + "/" + proyecto + "/main";
}

DocumentReference Database::document(std::string_view path)
{
    auto p = Path::parse(path);
    if (p.ok() && !p->isDocument())
        p = Error(Code::InvalidArgument, "La ruta no es la de un documento.");
    return DocumentReference(this, std::move(p));
}

CollectionReference Database::collection(std::string_view path)
{
    return CollectionReference(this, Path::parse(path));
}

QueryReference Database::collectionGroup(std::string collectionId)
{
    std::optional<Error> error;
    if (!Path::isValidId(collectionId))
        error = Error(Code::InvalidArgument, "El nombre de la colección no es válido.");
    return QueryReference(this, Query::collectionGroup(std::move(collectionId)), error);
}

void Database::setUser(const std::string &uid, const std::string &idToken)
{
    m_token = idToken;
    m_transporte->fijarToken(idToken);
    if (uid == m_uid)
        return;
    std::vector<Path> tocadosAntes;
    for (const auto &[p, n] : m_tocados)
        tocadosAntes.push_back(p);
    m_uid = uid;
    m_tocados.clear();
    for (const Lote &l : m_lotes)
        contarTocados(l, +1);
    for (const auto &[p, n] : m_tocados)
        tocadosAntes.push_back(p);
    // The rules answer per identity: listen again as the new user.
    if (m_conectado) {
        for (auto &[id, e] : m_escuchas) {
            e->actual = false;
            enviarEscucha(*e);
        }
    }
    tocar(tocadosAntes);
    if (m_conectado)
        enviarLotes();
}

// ---------------------------------------------------------------- cache of the service's documents

const Database::Remoto &Database::remoto(const Path &path)
{
    auto it = m_remotos.find(path);
    if (it != m_remotos.end())
        return it->second;
    Remoto r;
    if (auto bytes = m_almacen->leer(claveDoc(path))) {
        r.conocido = true;
        if (!bytes->empty()) {
            auto d = decodeBinaryDocument(*bytes);
            if (d.ok())
                r.doc = std::move(d.value());
            else
                r.conocido = false;   // unreadable entry: as if never cached
        }
    }
    return m_remotos.emplace(path, std::move(r)).first->second;
}

void Database::guardarRemotos(const std::vector<DocumentUpdate> &docs, bool conocidosAunqueFalten)
{
    std::vector<cliente::Almacen::Cambio> cambios;
    for (const DocumentUpdate &u : docs) {
        if (!u.document && !conocidosAunqueFalten)
            continue;
        Remoto &r = m_remotos[u.path];
        if (u.document && r.conocido && r.doc) {
            // An older copy (a late listen message) never replaces a newer one.
            const Timestamp &viejo = r.doc->updateTime();
            const Timestamp &nuevo = u.document->updateTime();
            if (nuevo.seconds != 0 && viejo.seconds != 0 && nuevo < viejo)
                continue;
        }
        r.conocido = true;
        r.doc = u.document;
        cambios.push_back({claveDoc(u.path), u.document ? encodeBinary(*u.document) : std::string()});
    }
    if (!cambios.empty())
        m_almacen->escribir(cambios);
}

// The documents of a one-off read that no listener holds stay in the cache only (read again from
// it when needed): kept parsed here too, every page of a chat's history read would stay in memory
// for the whole session.
void Database::soltarRemotos(const std::vector<Path> &paths)
{
    for (const Path &p : paths) {
        if (pendiente(p))
            continue;
        const bool escuchado = std::any_of(m_escuchas.cbegin(), m_escuchas.cend(), [&](const auto &par) {
            const Escucha &e = *par.second;
            return e.esConsulta ? e.miembros.count(p) != 0 : e.documento == p;
        });
        if (!escuchado)
            m_remotos.erase(p);
    }
}

bool Database::pendiente(const Path &path) const
{
    return m_tocados.count(path) != 0;
}

std::optional<Document> Database::local(const Path &path)
{
    std::optional<Document> d = remoto(path).doc;
    if (!pendiente(path))
        return d;
    for (const Lote &l : m_lotes) {
        if (l.uid != m_uid)
            continue;
        for (const Mutation &m : l.batch.mutations) {
            if (m.path() != path)
                continue;
            auto r = m.apply(d, WriteContext{l.hora, true});
            if (r.ok())
                d = std::move(r.value());
        }
    }
    return d;
}

std::vector<Document> Database::locales(const std::vector<Path> &paths)
{
    std::vector<Document> r;
    r.reserve(paths.size());
    for (const Path &p : paths)
        if (auto d = local(p))
            r.push_back(std::move(*d));
    return r;
}

std::vector<Path> Database::cacheDeColeccion(const Query &query)
{
    std::vector<Path> r;
    std::string prefijo(kDoc);
    if (!query.isCollectionGroup())
        prefijo += query.collection().toString() + "/";
    const std::size_t segmentos = query.isCollectionGroup() ? 0 : query.collection().segmentCount() + 1;
    m_almacen->recorrer(prefijo, [&](std::string_view clave, std::string_view valor) {
        if (valor.empty())
            return true;
        auto p = Path::parse(clave.substr(kDoc.size()));
        if (!p.ok() || !p->isDocument())
            return true;
        if (query.isCollectionGroup() ? p->collectionId() == query.collectionId() : p->segmentCount() == segmentos)
            r.push_back(std::move(p.value()));
        return true;
    });
    return r;
}

std::vector<Document> Database::consultaLocal(const Query &query, std::vector<Path> base)
{
    std::set<Path> todos(base.begin(), base.end());
    for (const auto &[p, n] : m_tocados)
        todos.insert(p);
    std::vector<Document> docs;
    docs.reserve(todos.size());
    for (const Path &p : todos)
        if (auto d = local(p))
            docs.push_back(std::move(*d));
    return query.run(docs);
}

// ---------------------------------------------------------------- listeners

std::string Database::claveObjetivo(const Escucha &e) const
{
    return m_uid + "/" + e.consulta.canonicalId();
}

ListenerRegistration Database::listen(const Query &query, ListenOptions options, QueryListener listener)
{
    const int id = m_siguienteId++;
    auto e = std::make_unique<Escucha>();
    e->id = id;
    e->esConsulta = true;
    e->consulta = query;
    e->opciones = options;
    e->alConsulta = std::move(listener);
    e->vista = std::make_unique<QueryView>(query);
    const Status valida = query.validate();
    return registrar(std::move(e), valida ? std::nullopt : std::optional<Error>(valida.error()));
}

ListenerRegistration Database::listen(const Path &document, ListenOptions options, DocumentListener listener)
{
    const int id = m_siguienteId++;
    auto e = std::make_unique<Escucha>();
    e->id = id;
    e->esConsulta = false;
    e->documento = document;
    e->opciones = options;
    e->alDocumento = std::move(listener);
    std::optional<Error> invalida;
    if (!document.isDocument())
        invalida = Error(Code::InvalidArgument, "La ruta no es la de un documento.");
    return registrar(std::move(e), std::move(invalida));
}

// A listener with a bad target still gets its registration: the error reaches it through the
// callback, from the event loop, like every other answer.
ListenerRegistration Database::registrar(std::unique_ptr<Escucha> e, std::optional<Error> invalida)
{
    const int id = e->id;
    Escucha &ref = *e;
    m_escuchas.emplace(id, std::move(e));
    if (invalida) {
        ref.error = std::move(*invalida);
        ref.sucio = true;
        programarEntrega();
        return ListenerRegistration(this, id);
    }
    cargarDesdeCache(ref);
    if (m_conectado)
        enviarEscucha(ref);
    if (ref.listo) {
        ref.sucio = true;
        programarEntrega();
    }
    return ListenerRegistration(this, id);
}

void Database::cargarDesdeCache(Escucha &e)
{
    if (!e.esConsulta) {
        e.listo = !m_conectado || remoto(e.documento).conocido || pendiente(e.documento);
        return;
    }
    const std::string clave = claveObjetivo(e);
    std::vector<Path> base;
    if (auto token = m_almacen->leer(std::string(kObjetivo) + clave)) {
        e.reanudacion = *token;
        e.listo = true;
        const std::string prefijo = std::string(kMiembro) + clave + '\x01';
        m_almacen->recorrer(prefijo, [&](std::string_view k, std::string_view) {
            if (auto p = Path::parse(k.substr(prefijo.size())); p.ok())
                base.push_back(std::move(p.value()));
            return true;
        });
    } else if (!m_conectado) {
        // Never listened to while online: the best answer offline is what the cache holds.
        base = cacheDeColeccion(e.consulta);
        e.listo = true;
    }
    e.miembros.insert(base.begin(), base.end());
    for (const auto &[p, n] : m_tocados)
        base.push_back(p);
    const auto docs = locales(base);
    ChangeSet cs = e.vista->reset(docs);
    e.cambios = std::move(cs.changes);
}

void Database::enviarEscucha(Escucha &e)
{
    if (e.error)
        return;
    // A fresh target id each time, so that late events of an earlier listen are ignored.
    if (e.objetivo) {
        m_objetivos.erase(e.objetivo);
        if (m_conectado)
            m_transporte->dejarDeEscuchar(e.objetivo);
    }
    e.objetivo = m_siguienteObjetivo++;
    m_objetivos[e.objetivo] = e.id;
    e.esperandoReinicio = e.reanudacion.empty() || !e.esConsulta;
    Objetivo o;
    if (e.esConsulta)
        o.consulta = e.consulta;
    else
        o.documento = e.documento;
    Reanudacion r;
    r.desde = e.reanudacion;
    if (!r.desde.empty()) {
        // Only the copies really here: one dropped since (found stale) must come again in full.
        if (!e.esConsulta) {
            if (remoto(e.documento).doc)
                r.tenidas.push_back(e.documento);
        } else {
            for (const Path &p : e.miembros)
                if (remoto(p).doc)
                    r.tenidas.push_back(p);
        }
    }
    m_transporte->escuchar(e.objetivo, o, r);
}

void Database::quitar(int id)
{
    auto it = m_escuchas.find(id);
    if (it == m_escuchas.end())
        return;
    const bool vivo = !it->second->error;
    const int objetivo = it->second->objetivo;
    m_escuchas.erase(it);
    if (objetivo) {
        m_objetivos.erase(objetivo);
        if (m_conectado && vivo)
            m_transporte->dejarDeEscuchar(objetivo);
    }
}

void Database::tocar(const std::vector<Path> &paths)
{
    if (paths.empty() || m_escuchas.empty())
        return;
    std::vector<std::pair<Path, std::optional<Document>>> locales;
    locales.reserve(paths.size());
    for (const Path &p : paths)
        locales.emplace_back(p, local(p));
    std::vector<DocumentUpdate> updates;
    std::unordered_map<Path, Value> antes;
    for (auto &[id, e] : m_escuchas) {
        if (e->error)
            continue;
        if (!e->esConsulta) {
            for (const auto &l : locales)
                if (l.first == e->documento)
                    e->sucio = true;
            continue;
        }
        updates.clear();
        antes.clear();
        bool enVentana = false;
        for (const auto &[p, d] : locales) {
            const bool relevante = e->miembros.count(p) || pendiente(p);
            updates.push_back(DocumentUpdate{p, relevante ? d : std::nullopt});
            if (const int i = e->vista->indexOf(p); i >= 0) {
                enVentana = true;
                antes.emplace(p, e->vista->documents()[std::size_t(i)].fields());
            }
        }
        ChangeSet cs = e->vista->apply(updates);
        for (DocumentChange &c : cs.changes) {
            // Same fields in the same place (only the service's times changed): metadata, not data.
            if (c.type == DocumentChange::Type::Modified && c.oldIndex == c.newIndex) {
                auto a = antes.find(c.document.path());
                if (a != antes.end() && a->second == c.document.fields())
                    continue;
            }
            e->cambios.push_back(std::move(c));
            e->sucio = true;
        }
        if (enVentana)
            e->sucio = true;
    }
    programarEntrega();
}

void Database::programarEntrega()
{
    if (m_entregaProgramada)
        return;
    bool alguno = false;
    for (const auto &[id, e] : m_escuchas)
        alguno = alguno || e->sucio;
    if (!alguno)
        return;
    m_entregaProgramada = true;
    QMetaObject::invokeMethod(this, [this] { entregar(); }, Qt::QueuedConnection);
}

void Database::entregarPendientes()
{
    if (m_entregaProgramada && !m_entregando)
        entregar();   // the queued call finds nothing left, or what came since
}

void Database::entregar()
{
    m_entregaProgramada = false;
    QPointer<Database> vivo0(this);
    const bool antes = std::exchange(m_entregando, true);
    const auto fin = qScopeGuard([&] {
        if (vivo0)
            m_entregando = antes;
    });
    std::vector<int> ids;
    for (const auto &[id, e] : m_escuchas)
        if (e->sucio)
            ids.push_back(id);
    QPointer<Database> vivo(this);
    for (int id : ids) {
        if (!vivo)
            return;
        auto it = m_escuchas.find(id);
        if (it == m_escuchas.end() || !it->second->sucio)
            continue;
        Escucha &e = *it->second;
        e.sucio = false;
        if (e.error) {
            Error err = *e.error;
            if (e.esConsulta) {
                QueryListener f = e.alConsulta;
                quitar(id);
                f(Result<QuerySnapshot>(std::move(err)));
            } else {
                DocumentListener f = e.alDocumento;
                quitar(id);
                f(Result<DocumentSnapshot>(std::move(err)));
            }
            continue;
        }
        if (e.esConsulta)
            entregarConsulta(e);
        else
            entregarDocumento(e);
    }
}

void Database::entregarConsulta(Escucha &e)
{
    if (!e.listo)
        return;
    const auto &docs = e.vista->documents();
    std::set<Path> conPendientes;
    for (const Document &d : docs)
        if (pendiente(d.path()))
            conPendientes.insert(d.path());
    const SnapshotMetadata md{!(m_conectado && e.actual), !conPendientes.empty()};
    // Documents that changed, and the move between cache and service, go to every listener;
    // pending-write flags alone only to those that asked.
    const bool datos = !e.cambios.empty() || !e.entregada || md.isFromCache != e.meta.isFromCache;
    const bool meta = md != e.meta || conPendientes != e.conPendientes;
    if (!datos && !(meta && e.opciones.includeMetadataChanges)) {
        e.meta = md;
        e.conPendientes = std::move(conPendientes);
        return;
    }
    std::vector<DocumentChange> cambios = std::move(e.cambios);
    e.cambios.clear();
    std::vector<DocumentSnapshot> snaps;
    snaps.reserve(docs.size());
    for (int i = 0; i < int(docs.size()); ++i) {
        const Document &d = docs[std::size_t(i)];
        const bool p = conPendientes.count(d.path()) != 0;
        snaps.emplace_back(d.path(), d, SnapshotMetadata{md.isFromCache, p});
        if (e.opciones.includeMetadataChanges && e.entregada && p != (e.conPendientes.count(d.path()) != 0)) {
            const bool yaEsta = std::any_of(cambios.begin(), cambios.end(),
                                            [&](const DocumentChange &c) { return c.document.path() == d.path(); });
            if (!yaEsta)
                cambios.push_back(DocumentChange{DocumentChange::Type::Modified, d, i, i});
        }
    }
    e.meta = md;
    e.conPendientes = std::move(conPendientes);
    e.entregada = true;
    QueryListener f = e.alConsulta;
    f(Result<QuerySnapshot>(QuerySnapshot(std::move(snaps), std::move(cambios), md)));
}

void Database::entregarDocumento(Escucha &e)
{
    if (!e.listo)
        return;
    std::optional<Document> d = local(e.documento);
    const SnapshotMetadata md{!(m_conectado && e.actual), pendiente(e.documento)};
    const bool mismos = d.has_value() == e.ultimoDoc.has_value() && (!d || d->fields() == e.ultimoDoc->fields());
    const bool datos = !e.entregada || !mismos || md.isFromCache != e.meta.isFromCache;
    if (!datos && !(md != e.meta && e.opciones.includeMetadataChanges)) {
        e.meta = md;
        return;
    }
    e.meta = md;
    e.ultimoDoc = d;
    e.entregada = true;
    DocumentListener f = e.alDocumento;
    f(Result<DocumentSnapshot>(DocumentSnapshot(e.documento, std::move(d), md)));
}

void Database::persistirObjetivo(Escucha &e, const std::vector<DocumentUpdate> &cambios, bool reinicio)
{
    const std::string clave = claveObjetivo(e);
    const std::string prefijo = std::string(kMiembro) + clave + '\x01';
    std::vector<cliente::Almacen::Cambio> c;
    if (reinicio) {
        m_almacen->recorrer(prefijo, [&](std::string_view k, std::string_view) {
            c.push_back({std::string(k), std::nullopt});
            return true;
        });
        for (const Path &p : e.miembros)
            c.push_back({prefijo + p.toString(), std::string()});
    } else {
        for (const DocumentUpdate &u : cambios) {
            if (u.document)
                c.push_back({prefijo + u.path.toString(), std::string()});
            else
                c.push_back({prefijo + u.path.toString(), std::nullopt});
        }
    }
    if (e.actual)
        c.push_back({std::string(kObjetivo) + clave, e.reanudacion});
    m_almacen->escribir(c);
}

// ---------------------------------------------------------------- transport events

void Database::alConectar()
{
    m_conectado = true;
    m_esperandoToken = false;
    m_objetivos.clear();
    for (auto &[id, e] : m_escuchas)
        e->objetivo = 0;
    for (auto &[id, e] : m_escuchas)
        enviarEscucha(*e);
    enviarLotes();
    emit onlineChanged(true);
    revisarEspera();
}

void Database::alDesconectar()
{
    m_conectado = false;
    for (auto &[id, e] : m_escuchas) {
        if (e->error)
            continue;
        e->actual = false;
        if (!e->listo) {
            if (e->esConsulta) {
                // Waiting for the service's first answer: show what the cache has instead.
                const auto base = cacheDeColeccion(e->consulta);
                e->miembros.insert(base.begin(), base.end());
                std::vector<Path> todos(e->miembros.begin(), e->miembros.end());
                for (const auto &[p, n] : m_tocados)
                    todos.push_back(p);
                ChangeSet cs = e->vista->reset(locales(todos));
                e->cambios = std::move(cs.changes);
            }
            e->listo = true;
        }
        e->sucio = true;
    }
    programarEntrega();
    emit onlineChanged(false);
    revisarEspera();
}

void Database::alRechazarToken()
{
    qCInfo(lcPlatform) << "el servicio no acepta el token de la sesión; las escrituras esperan a uno nuevo";
    m_esperandoToken = true;
    emit necesitaToken();
    revisarEspera();
}

void Database::alCambiar(int objetivo, CambiosObjetivo cambios)
{
    auto o = m_objetivos.find(objetivo);
    if (o == m_objetivos.end())
        return;
    auto it = m_escuchas.find(o->second);
    if (it == m_escuchas.end() || it->second->error)
        return;
    Escucha &e = *it->second;
    std::vector<Path> afectados;
    if (!e.esConsulta) {
        for (const DocumentUpdate &u : cambios.documentos)
            if (u.path == e.documento) {
                guardarRemotos({u}, true);
                afectados.push_back(u.path);
            }
    } else {
        bool reinicio = cambios.reinicio || (e.esperandoReinicio && !cambios.rutas);
        if (cambios.rutas) {
            // Resumed: keep what is still listed, drop the rest; changed documents follow.
            std::set<Path> siguen(cambios.rutas->begin(), cambios.rutas->end());
            for (const Path &p : e.miembros)
                if (!siguen.count(p))
                    afectados.push_back(p);
            e.miembros = std::move(siguen);
            reinicio = true;
        } else if (reinicio) {
            afectados.assign(e.miembros.begin(), e.miembros.end());
            e.miembros.clear();
        }
        std::vector<DocumentUpdate> conDoc;
        std::vector<cliente::Almacen::Cambio> viejos;
        for (const DocumentUpdate &u : cambios.documentos) {
            afectados.push_back(u.path);
            if (u.document) {
                e.miembros.insert(u.path);
                conDoc.push_back(u);
            } else {
                e.miembros.erase(u.path);
                // Left the result although our copy still matches: our copy is stale. Not so
                // under a limit, where a current document leaves when others push it out.
                const Remoto &r = remoto(u.path);
                if (r.doc && !e.consulta.limitValue() && e.consulta.matches(*r.doc)) {
                    m_remotos[u.path] = Remoto{};
                    viejos.push_back({claveDoc(u.path), std::nullopt});
                }
            }
        }
        if (!viejos.empty())
            m_almacen->escribir(viejos);
        guardarRemotos(conDoc, false);
        if (!cambios.reanudacion.empty())
            e.reanudacion = cambios.reanudacion;
        if (cambios.actual)
            e.actual = true;
        persistirObjetivo(e, cambios.documentos, reinicio);
    }
    e.esperandoReinicio = false;
    if (cambios.actual)
        e.actual = true;
    e.listo = e.listo || e.actual;
    e.sucio = true;
    tocar(afectados);
    programarEntrega();
}

void Database::alFallarObjetivo(int objetivo, Error error)
{
    auto o = m_objetivos.find(objetivo);
    if (o == m_objetivos.end())
        return;
    auto it = m_escuchas.find(o->second);
    m_objetivos.erase(o);
    if (it == m_escuchas.end())
        return;
    it->second->objetivo = 0;
    it->second->error = std::move(error);
    it->second->sucio = true;
    programarEntrega();
}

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
    return source != Source::Cache && !m_conectado && !m_sinEsperarConexion && m_transporte->conectando();
}

void Database::trasConexion(std::function<void()> lectura)
{
    if (m_trasConexion.empty())
        m_esperaDesde.start();
    m_trasConexion.push_back(std::move(lectura));
    if (!m_vigiaConexion.isActive())
        m_vigiaConexion.start();
}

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
    std::vector<std::function<void()>> lecturas = std::move(m_trasConexion);
    m_trasConexion.clear();
    const bool antes = std::exchange(m_sinEsperarConexion, true);
    for (auto &leer : lecturas)
        leer();
    m_sinEsperarConexion = antes;
}

template <class R>
std::optional<Async<R>> Database::sinServidor(Source source, const std::function<R()> &desdeCache,
                                             std::function<Async<R>()> otraVez)
{
    if (esperaConexion(source)) {
        auto [a, res] = Async<R>::make();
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
        const bool p = pendiente(path);
        if (!remoto(path).conocido && !p)
            return Error(Code::Unavailable, "El documento no está en la caché local y no hay conexión.");
        return DocumentSnapshot(path, local(path), SnapshotMetadata{true, p});
    };
    if (std::optional<Async<R>> sin = sinServidor<R>(source, desdeCache, [this, path, source] { return getDocument(path, source); }))
        return std::move(*sin);
    auto [a, res] = Async<R>::make();
    QPointer<Database> vivo(this);
    m_transporte->leer(path, [this, vivo, path, source, res = res, desdeCache](Result<std::optional<Document>> r) {
        if (!vivo)
            return;
        if (r.ok()) {
            guardarRemotos({DocumentUpdate{path, r.value()}}, true);
            tocar({path});
            res.resolve(DocumentSnapshot(path, local(path), SnapshotMetadata{false, pendiente(path)}));
        } else if (source == Source::Default && r.error().code() == Code::Unavailable) {
            res.resolve(desdeCache());
        } else {
            res.resolve(r.error());
        }
    });
    return a;
}

namespace {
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
    auto desdeCache = [this, query]() -> R {
        return std::int64_t(consultaLocal(query, cacheDeColeccion(query)).size());
    };
    if (std::optional<Async<R>> sin = sinServidor<R>(source, desdeCache, [this, query, source] { return count(query, source); }))
        return std::move(*sin);
    auto [a, res] = Async<R>::make();
    QPointer<Database> vivo(this);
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

// ---------------------------------------------------------------- transactions

void Database::leerParaTransaccion(const Path &path, std::function<void(Result<std::optional<Document>>)> fin)
{
    if (!m_conectado) {
        QTimer::singleShot(0, this, [fin] { fin(Error(Code::Unavailable)); });
        return;
    }
    QPointer<Database> vivo(this);
    m_transporte->leer(path, [this, vivo, path, fin](Result<std::optional<Document>> r) {
        if (vivo && r.ok()) {
            guardarRemotos({DocumentUpdate{path, r.value()}}, true);
            tocar({path});
        }
        fin(std::move(r));
    });
}

Async<Status> Database::runTransaction(TransactionFunction function)
{
    auto [a, res] = Async<Status>::make();
    correrTransaccion(std::move(function), res);
    return a;
}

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
        TransactionContext tx(this);
        const Status st = co_await function(tx);
        if (!vivo)
            co_return;
        if (!st.ok() || tx.m_error) {
            res.resolve(!st.ok() ? st : Status(*tx.m_error));
            co_return;
        }
        if (tx.m_tx.writes.mutations.empty()) {
            res.resolve(Status());
            co_return;
        }
        auto par = Async<Result<std::vector<DocumentUpdate>>>::make();
        Async<Result<std::vector<DocumentUpdate>>> hecho = par.first;
        auto fin = par.second;
        m_transporte->confirmar(tx.m_tx, [fin](Result<std::vector<DocumentUpdate>> r) { fin.resolve(std::move(r)); });
        Result<std::vector<DocumentUpdate>> r = co_await hecho;
        if (!vivo)
            co_return;
        if (r.ok()) {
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
        if (r.error().code() != Code::Aborted) {
            res.resolve(Status(r.error()));
            co_return;
        }
        // Contended: wait a little (randomised, growing) so that the writers do not collide again.
        const int base = 20 << intento;
        co_await QCoro::sleepFor(std::chrono::milliseconds(base + int(QRandomGenerator::global()->bounded(base))));
    }
    res.resolve(Status(Error(Code::Aborted)));
}

// ---------------------------------------------------------------- writes

std::vector<Path> Database::caminosDe(const Batch &b) const
{
    std::vector<Path> r;
    for (const Mutation &m : b.mutations)
        if (std::find(r.begin(), r.end(), m.path()) == r.end())
            r.push_back(m.path());
    return r;
}

void Database::contarTocados(const Lote &l, int delta)
{
    if (l.uid != m_uid)
        return;
    for (const Path &p : caminosDe(l.batch)) {
        int &n = m_tocados[p];
        n += delta;
        if (n <= 0)
            m_tocados.erase(p);
    }
}

void Database::cargarLotes()
{
    std::vector<cliente::Almacen::Cambio> sinId;
    m_almacen->recorrer(kLote, [&](std::string_view clave, std::string_view valor) {
        Lote l;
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
        m_siguienteLote = std::max(m_siguienteLote, l.seq + 1);
        m_lotes.push_back(std::move(l));
        return true;
    });
    if (!sinId.empty())
        m_almacen->escribir(sinId);
}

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
    m_almacen->escribir({{claveLote(l.seq), dumpJson(j)}});
    contarTocados(l, +1);
    const auto paths = caminosDe(l.batch);
    m_lotes.push_back(std::move(l));
    tocar(paths);
    if (m_conectado)
        enviarLotes();
    return a;
}

void Database::enviarLotes()
{
    QPointer<Database> vivo(this);
    for (Lote &l : m_lotes) {
        if (l.enviado || l.uid != m_uid)
            continue;
        l.enviado = true;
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
                if (m_conectado)
                    enviarLotes();
            });
        return;
    }
    Lote l = std::move(*it);
    m_lotes.erase(it);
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
    tocar(paths);
    const Status st = r.ok() ? Status() : Status(r.error());
    for (const auto &aviso : l.avisos)
        aviso.resolve(st);
}

} // namespace db
