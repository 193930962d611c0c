/*
 * Keeps the client's two layers of document state and merges them on reading. m_remotos holds the
 * service's copies parsed, filled on demand from m_almacen; m_lotes holds the pending writes,
 * which local() replays over a copy of the service's document, and m_tocados tells which paths
 * need that replay. Documents that arrive go through guardarRemotos, which changes the parsed copy
 * and its stored entry together. Queries on the cache start from candidate paths, pass each
 * through local() and let Query::run choose. The rest hands out references and listener handles,
 * switches users and releases parsed documents nobody needs.
 */
#include "platform/cliente/Database.h"

#include "platform/base/Registro.h"
#include "platform/cliente/DatabaseEstado.h"
#include "platform/db/Binary.h"

#include <QTimer>

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace db {

// ---------------------------------------------------------------- registration

ListenerRegistration::ListenerRegistration(Database *db, int id) : m_db(db), m_id(id) {}

ListenerRegistration::ListenerRegistration(ListenerRegistration &&o) noexcept
    : m_db(std::move(o.m_db)), m_id(std::exchange(o.m_id, 0))
{
    // The id is already 0 here, so the emptied handle's remove() does nothing and the listener has
    // one owner.
    o.m_db = nullptr;
}

ListenerRegistration &ListenerRegistration::operator=(ListenerRegistration &&o) noexcept
{
    if (this != &o) {
        // The listener held so far is detached before its id is overwritten, or no handle would be
        // left to remove it. Without the self check above, assigning a handle to itself would drop
        // its own listener.
        remove();
        m_db = o.m_db;
        m_id = std::exchange(o.m_id, 0);
        o.m_db = nullptr;
    }
    return *this;
}

// Id 0 stands for no listener, as m_siguienteId starts at 1. Both fields are cleared, so a second
// call is harmless and active() turns false.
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
    // The pending batches are loaded before iniciar() hands this object to the transport as its
    // receiver, so whatever the transport reports finds the store and the queue in place.
    cargarLotes();
    m_vigiaConexion.setInterval(50);
    connect(&m_vigiaConexion, &QTimer::timeout, this, &Database::revisarEspera);
    m_transporte->iniciar(this);
}

Database::~Database()
{
    // Done by hand because members are destroyed in reverse order of declaration: m_transporte,
    // declared ahead of the maps and the queue, would otherwise outlive them while still holding
    // this object as its receiver.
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
    // A path that parses but names something else becomes an error too. The reference carries the
    // error, so the caller gets a DocumentReference in either case.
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
    // Checked before the call below moves the name away.
    if (!Path::isValidId(collectionId))
        error = Error(Code::InvalidArgument, "El nombre de la colección no es válido.");
    return QueryReference(this, Query::collectionGroup(std::move(collectionId)), error);
}

void Database::fijarPrimerPlano(bool primerPlano)
{
    m_transporte->fijarPrimerPlano(primerPlano);
}

void Database::setUser(const std::string &uid, const std::string &idToken)
{
    m_token = idToken;
    m_transporte->fijarToken(idToken);
    // Same user with a fresh token: the transport has it by now, and listeners, counts and views
    // stay as they are.
    if (uid == m_uid)
        return;
    // Gathers the paths the old user's pending writes touched and, after the recount, those of the
    // new user. Both need a new delivery: the first lose their overlay, the second gain one. A
    // path in both sets is listed twice.
    std::vector<Path> tocadosAntes;
    for (const auto &[p, n] : m_tocados)
        tocadosAntes.push_back(p);
    m_uid = uid;
    // What the last user's listens saw is not kept for anyone else.
    for (ObjetivoRecordado &r : m_recordados)
        r.vista.reset();
    // The listeners' targets are the new user's now: what the cache holds of them is unknown.
    for (auto &[id, e] : m_escuchas)
        e->reanudacionGuardada.reset();
    // The counts cover the current user's batches, so they are rebuilt from the whole queue once
    // m_uid has changed. The batches of other users stay in m_lotes.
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

Database::Remoto Database::remotoDe(const Path &path, std::optional<std::string_view> bytes, TextosRepetidos *textos)
{
    Remoto r;
    if (bytes) {
        r.conocido = true;
        // Three cases come out of an entry: no entry leaves the document unknown, an empty one
        // means it is known not to exist (conocido with no doc), and any other is decoded.
        if (!bytes->empty()) {
            auto d = textos ? decodeBinaryDocument(*bytes, path, *textos) : decodeBinaryDocument(*bytes, path);
            if (d.ok())
                r.doc = std::move(d.value());
            else
                r.conocido = false;   // unreadable entry: as if never cached
        }
    }
    return r;
}

// The result, even "unknown", is kept in m_remotos, so a second call does not go to the store. The
// reference survives later insertions, since unordered_map does not move its elements, but not the
// erasing of that path.
const Database::Remoto &Database::remoto(const Path &path)
{
    auto it = m_remotos.find(path);
    if (it != m_remotos.end())
        return it->second;
    const std::optional<std::string> bytes = m_almacen->leer(claveDoc(path));
    return m_remotos.emplace(path, remotoDe(path, bytes ? std::optional<std::string_view>(*bytes) : std::nullopt)).first->second;
}

void Database::leerRemotos(const std::vector<Path> &paths)
{
    std::vector<std::pair<std::string, const Path *>> faltan;
    for (const Path &p : paths)
        if (!m_remotos.count(p))
            faltan.emplace_back(claveDoc(p), &p);
    if (faltan.size() < 2)
        return;   // remoto() reads it as cheaply
    // leerEnOrden wants its keys in byte order. Sorting brings equal keys together, so a path
    // given twice is read once.
    std::sort(faltan.begin(), faltan.end());
    faltan.erase(std::unique(faltan.begin(), faltan.end(), [](const auto &a, const auto &b) { return a.first == b.first; }),
                 faltan.end());
    std::vector<std::string> claves;
    claves.reserve(faltan.size());
    // Only the key text is moved out. The path pointers stay in `faltan` at the same positions,
    // which lets the index given to the visitor find its path.
    for (auto &f : faltan)
        claves.push_back(std::move(f.first));
    // A listen's members name the same people, states and kinds over and over.
    TextosRepetidos textos;
    m_almacen->leerEnOrden(claves, [&](std::size_t i, std::optional<std::string_view> bytes) {
        m_remotos.emplace(*faltan[i].second, remotoDe(*faltan[i].second, bytes, &textos));
    });
}

void Database::guardarRemotos(const std::vector<DocumentUpdate> &docs, bool conocidosAunqueFalten)
{
    std::vector<cliente::Almacen::Cambio> cambios;
    for (const DocumentUpdate &u : docs) {
        // A missing document is recorded as known not to exist when the caller says its absence is
        // certain; otherwise the update tells nothing and what is held stays.
        if (!u.document && !conocidosAunqueFalten)
            continue;
        Remoto &r = m_remotos[u.path];
        if (u.document && r.conocido && r.doc) {
            // An older copy (a late listen message) never replaces a newer one.
            const Timestamp &viejo = r.doc->updateTime();
            const Timestamp &nuevo = u.document->updateTime();
            // Held at second 20, a copy from second 15 is skipped, while one with the same time
            // but other content is taken. When either time has 0 seconds the order is not judged.
            if (nuevo.seconds != 0 && viejo.seconds != 0 && nuevo < viejo)
                continue;
            // The copy we hold, sent again (a listen resumed or restarted, or another query's
            // answer): the cache has it, and the listeners' views keep the one they share with us.
            if (*u.document == *r.doc)
                continue;
        }
        r.conocido = true;
        r.doc = u.document;
        // The empty string is what remotoDe reads back as "known not to exist".
        cambios.push_back({claveDoc(u.path), u.document ? encodeBinary(*u.document) : std::string()});
    }
    if (!cambios.empty())
        m_almacen->escribir(cambios);
}

void Database::compartirVersion(DocumentUpdate &u) const
{
    if (!u.document)
        return;
    const auto it = m_remotos.find(u.path);
    if (it != m_remotos.end() && it->second.doc && *it->second.doc == *u.document) {
        u.document = it->second.doc;
        u.path = it->first;
    }
}

Path Database::rutaTenida(const Path &p) const
{
    const auto it = m_remotos.find(p);
    return it != m_remotos.end() ? it->first : p;
}

std::size_t Database::miembrosConRutaPropia() const
{
    std::size_t n = 0;
    for (const auto &[id, e] : m_escuchas)
        for (const Path &p : e->esConsulta ? e->miembros : std::set<Path>{}) {
            const auto it = m_remotos.find(p);
            // Compares the addresses of the two texts, not their contents: equal paths stored
            // twice count here.
            n += it != m_remotos.end() && &it->first.toString() != &p.toString();
        }
    return n;
}

// The documents of a one-off read that no listener holds stay in the cache only (read again from
// it when needed): kept parsed here too, every page of a chat's history read would stay in memory
// for the whole session.
void Database::soltarRemotos(const std::vector<Path> &paths)
{
    for (const Path &p : paths) {
        // A path with a pending write stays, listened to or not, since local() lays the write over
        // this copy.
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

std::size_t Database::listenerCount(const Path &collection) const
{
    return std::size_t(std::count_if(m_escuchas.begin(), m_escuchas.end(), [&](const auto &e) {
        return e.second->esConsulta && !e.second->consulta.isCollectionGroup() && e.second->consulta.collection() == collection;
    }));
}

std::size_t Database::soltarDocumentosSinEscucha(Conservar conservar)
{
    std::unordered_set<Path> escuchados;
    for (const auto &[id, e] : m_escuchas) {
        if (e->esConsulta)
            escuchados.insert(e->miembros.begin(), e->miembros.end());
        else
            escuchados.insert(e->documento);
    }
    // The targets let go of last keep theirs, newest first, within the bounds.
    std::unordered_set<Path> conservados;
    std::size_t documentos = 0, bytes = 0;
    auto guardado = m_recordados.rbegin();
    for (; guardado != m_recordados.rend() && conservar.documentos; ++guardado) {
        std::size_t d = 0, b = 0;
        for (const Path &p : guardado->miembros) {
            // Documents that stay anyway, or that a newer target already brought in, are not
            // charged again to the bounds.
            if (escuchados.count(p) || conservados.count(p))
                continue;
            const auto r = m_remotos.find(p);
            if (r == m_remotos.end() || !r->second.doc)
                continue;
            ++d;
            b += r->second.doc->fields().memoria();
        }
        // The walk stops at the first target that does not fit, even if an older one would. With a
        // bound of 100 documents, a newest target of 60 is kept; the next brings 50, making 110,
        // so it and everything older go.
        if (documentos + d > conservar.documentos || bytes + b > conservar.bytes)
            break;
        documentos += d;
        bytes += b;
        conservados.insert(guardado->miembros.begin(), guardado->miembros.end());
    }
    const std::size_t antes = m_remotos.size();
    for (auto it = m_remotos.begin(); it != m_remotos.end();)
        it = escuchados.count(it->first) || conservados.count(it->first) || pendiente(it->first) ? std::next(it)
                                                                                                 : m_remotos.erase(it);
    const std::size_t soltados = antes - m_remotos.size();
    // base() points just after the target where the walk stopped, so that target and the older
    // ones are erased. Of three targets A, B, C (newest last), stopping at B leaves C. With no
    // documents to keep, the walk does not start and all are erased; if it reached the end, none
    // is.
    m_recordados.erase(m_recordados.begin(), guardado.base());
    if (m_recordados.empty())
        m_recordados.shrink_to_fit();
    if (soltados)
        m_remotos.rehash(0);   // the buckets of what went too
    return soltados;
}

bool Database::retieneDocumento(const Document &d) const
{
    const auto r = m_remotos.find(d.path());
    return r != m_remotos.end() && r->second.doc && &r->second.doc->fields() == &d.fields();
}

bool Database::pendiente(const Path &path) const
{
    return m_tocados.count(path) != 0;
}

std::optional<Document> Database::local(const Path &path)
{
    std::optional<Document> d = remoto(path).doc;
    // m_tocados counts the current user's batches, so a path absent from it needs no replay.
    if (!pendiente(path))
        return d;
    for (const Lote &l : m_lotes) {
        if (l.uid != m_uid)
            continue;
        for (const Mutation &m : l.batch.mutations) {
            if (m.path() != path)
                continue;
            // Batches run in queue order and each mutation starts from the result of the one
            // before, so a later write wins over an earlier one. A mutation that cannot be applied
            // leaves the document as it was.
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
    // The closing slash keeps a collection whose name merely starts the same out of the walk:
    // "salas/" does not match "salas2/x".
    if (!query.isCollectionGroup())
        prefijo += query.collection().toString() + "/";
    // The prefix also matches documents of nested collections, so depth decides. For "salas" (1
    // segment) the wanted depth is 2: "salas/a" passes, "salas/a/mensajes/b" with 4 does not. A
    // group query walks every document and compares collection ids instead.
    const std::size_t segmentos = query.isCollectionGroup() ? 0 : query.collection().segmentCount() + 1;
    m_almacen->recorrer(prefijo, [&](std::string_view clave, std::string_view valor) {
        // An empty entry marks a missing document. Returning true goes on to the next key; false
        // would end the walk.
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
    // Every path with a pending write joins the candidates, since a local write can create a
    // document or make one match that `base` does not list. The set removes duplicates, local()
    // drops the deleted, and run() discards what does not match.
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

} // namespace db
