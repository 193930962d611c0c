/*
 * Runs queued tasks one at a time on a single thread and keeps the documents, their access checks
 * and the open listens in step. A commit goes through confirmar, which judges and writes a batch
 * in one store transaction, then hands the changes to enrutar and revisarPermisos. Listens with
 * the same result share one Vista, found through indices by document, collection or group, and
 * each change is worked out once per Vista. The listens, views, indices and last commit time have
 * no lock here, so the code that touches them must not run concurrently; mutexes cover the queue
 * and the listen controls. A listen starts with reservar, then alta, and ends with baja or
 * terminar.
 */
#include "service/Motor.h"

#include "service/JsonEventos.h"
#include "service/Reglas.h"
#include "platform/base/Registro.h"

#include "platform/db/Binary.h"
#include "platform/db/Json.h"

#include <chrono>
#include <map>
#include <set>

#include <pthread.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace service {

namespace {

db::Error denegado()
{
    return db::Error(db::Code::PermissionDenied);
}

// Measured on the final document (after transforms), as it is stored.
db::Error documentoDemasiadoGrande(const db::Path &ruta, size_t bytes)
{
    return db::Error(db::Code::InvalidArgument,
                     "El documento " + ruta.toString() + " ocupa " + std::to_string(bytes) +
                         " bytes; un documento no puede pasar de 1 MiB (" + std::to_string(Deposito::kMaximoDocumento) +
                         " bytes). No se ha guardado nada.");
}

} // namespace

Motor::Motor(std::unique_ptr<Deposito> deposito, int limiteEscuchasUsuario)
    : m_deposito(std::move(deposito)), m_limiteEscuchasUsuario(limiteEscuchasUsuario)
{
    // Starting from the stored mark keeps commit times moving forward across restarts, even if the
    // clock was set back while the service was down.
    m_ultimaHora = m_deposito->ultimaMarca();
}

Motor::~Motor()
{
    detener();
}

void Motor::arrancar()
{
    m_hilo = std::thread([this] {
        pthread_setname_np(pthread_self(), "tandelo-almacen");   // for profilers and top -H
        bucle();
    });
}

void Motor::detener()
{
    // After a first stop the thread is no longer joinable, so a second call, such as the
    // destructor's, ends here.
    if (!m_hilo.joinable())
        return;
    // The listens still open learn that the service went away.
    encolar([this] {
        // The ids are copied first because terminar erases from m_oyentes, which would break a
        // loop running over it.
        std::vector<std::uint64_t> ids;
        for (auto &[id, o] : m_oyentes)
            ids.push_back(id);
        for (std::uint64_t id : ids)
            terminar(m_oyentes.at(id), db::Error(db::Code::Unavailable));
    });
    {
        // Set after the farewell task is queued. The loop empties its queue before it ends, so
        // that task and the ones ahead of it still run.
        std::lock_guard l(m_colaMutex);
        m_parar = true;
    }
    m_colaCv.notify_all();
    // A thread cannot join itself; when a task of the loop asks for the stop, the thread is let go
    // and ends on its own after that task and those left in the queue.
    if (enHiloPropio())
        m_hilo.detach();
    else
        m_hilo.join();
}

// Returns false once the loop has ended, not when a stop is merely requested: a task queued
// between the two is still run.
bool Motor::encolar(std::function<void()> tarea)
{
    {
        std::lock_guard l(m_colaMutex);
        if (m_parado)
            return false;
        m_cola.push_back(std::move(tarea));
    }
    m_colaCv.notify_one();
    return true;
}

void Motor::bucle()
{
    // After a burst (many tasks, then a second with nothing to do) the memory the burst's
    // events and buffers took on every thread goes back to the system: glibc keeps freed
    // memory in its arenas otherwise, and a service that once fanned out a burst would hold
    // its peak for good.
    constexpr int kTareasRafaga = 2000;
    int desdeDevolver = 0;
    for (;;) {
        std::function<void()> tarea;
        {
            std::unique_lock l(m_colaMutex);
            auto hayAlgo = [this] { return m_parar || !m_cola.empty(); };
            // The timed wait is used only after 2000 tasks since the last trim. If a task arrives
            // within the second, the predicate is true and the plain wait below returns at once;
            // if none does, memory is given back.
            if (desdeDevolver >= kTareasRafaga && !m_colaCv.wait_for(l, std::chrono::seconds(1), hayAlgo)) {
                // Unlocked first, so that callers of encolar do not wait while the allocator walks
                // its arenas.
                l.unlock();
                // With the counter at zero the next round waits without a timeout, so an idle
                // service does not trim again every second.
                desdeDevolver = 0;
#ifdef __GLIBC__
                malloc_trim(0);
#endif
                continue;
            }
            m_colaCv.wait(l, hayAlgo);
            // The wait ends with an empty queue only when a stop was asked for. m_parado is set
            // under the same lock encolar checks it with, so no task can slip into a queue that
            // nobody will empty.
            if (m_cola.empty()) {
                m_parado = true;
                return;
            }
            tarea = std::move(m_cola.front());
            m_cola.pop_front();
        }
        // Runs without the queue lock, so a task may itself call encolar.
        tarea();
        ++desdeDevolver;
    }
}

// Gives the rules a function that returns a document's fields, or null when there is none. The
// pointers stay valid while the function or a copy of it lives: copies share the cache, and an
// unordered_map does not move its elements when it grows. What it has read it does not read again,
// so a check that must see later writes needs a new reader.
Reglas::Lector Motor::lectorFn()
{
    // One read and one decoding per document for as long as the reader lives: a check may
    // ask for the same member document many times (each document of a group query).
    auto cache = std::make_shared<std::unordered_map<std::string, std::optional<db::Value>>>();
    return [this, cache](const db::Path &p) -> const db::Value * {
        // The new entry starts without a value, so a missing document is remembered as missing and
        // is not looked up again either.
        auto [it, nuevo] = cache->try_emplace(p.toString());
        if (nuevo) {
            if (std::optional<FilaDocumento> fila = m_deposito->leer(it->first)) {
                db::Result<db::Value> campos = db::decodeBinaryValue(fila->datos);
                // A damaged document still exists, with no field (so no role) to trust.
                it->second = campos.ok() ? std::move(*campos) : db::Value::emptyMap();
            }
        }
        return it->second ? &*it->second : nullptr;
    };
}

// Each result is later than the last committed time: with that at 1000 µs and the clock at 990, it
// gives 1001. It does not store the result; confirmar does so after the commit, so a failed batch
// leaves m_ultimaHora as it was.
db::Timestamp Motor::horaDeCommit()
{
    using namespace std::chrono;
    const auto us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    db::Timestamp t = db::Timestamp::fromMicros(us);
    // Commit times only move forward, even when the wall clock steps back, so update
    // times order the commits.
    if (t <= m_ultimaHora)
        t = db::Timestamp::fromMicros(m_ultimaHora.toMicros() + 1);
    return t;
}

// Keeps three outcomes apart: a missing document is a success with an empty optional, a failed
// read is Unavailable and undecodable bytes are DataLoss. `version` is left untouched unless a
// document is returned.
db::Result<std::optional<db::Document>> Motor::cargar(const db::Path &ruta, Version *version)
{
    // The store reports a failure only through its error text, so an old one must be cleared or a
    // plain missing document would be taken for a failed read.
    m_deposito->limpiarError();
    std::optional<FilaDocumento> fila = m_deposito->leer(ruta.toString());
    if (!fila) {
        if (!m_deposito->error().empty())
            return db::Error(db::Code::Unavailable, "No se pudo leer el documento: " + m_deposito->error());
        return std::optional<db::Document>();
    }
    db::Result<db::Value> campos = db::decodeBinaryValue(fila->datos);
    if (!campos.ok())
        return db::Error(db::Code::DataLoss, "El documento " + ruta.toString() + " está dañado.");
    if (version)
        *version = fila->version;
    return std::optional<db::Document>(db::Document(ruta, std::move(*campos), fila->creado, fila->actualizado));
}

// Loads every document of the collection or group; the query's own filters, order and limit are
// applied later by the caller. One damaged row makes the whole call fail, so that a result is not
// silently incomplete.
db::Result<std::vector<db::Document>> Motor::candidatos(const Identidad &quien, const db::Query &q,
                                                        std::unordered_map<std::string, Version> *versiones)
{
    std::vector<db::Document> docs;
    std::string danado;
    auto alLeer = [&](FilaDocumento &&fila) {
        db::Result<db::Path> ruta = db::Path::parse(fila.ruta);
        db::Result<db::Value> campos = db::decodeBinaryValue(fila.datos);
        if (!ruta.ok() || !campos.ok()) {
            danado = fila.ruta;
            return false;
        }
        if (versiones)
            (*versiones)[fila.ruta] = fila.version;
        docs.emplace_back(std::move(*ruta), std::move(*campos), fila.creado, fila.actualizado);
        return true;
    };
    m_deposito->limpiarError();
    if (q.isCollectionGroup())
        m_deposito->recorrerGrupo(q.collectionId(), alLeer);
    else
        m_deposito->recorrerColeccion(q.collection().toString(), alLeer);
    if (!danado.empty())
        return db::Error(db::Code::DataLoss, "El documento " + danado + " está dañado.");
    if (!m_deposito->error().empty())
        return db::Error(db::Code::Unavailable, "No se pudo leer la colección: " + m_deposito->error());

    // A collection group spans companies: only the documents the caller may read take part.
    if (q.isCollectionGroup() && !quien.servidor) {
        // One reader serves the whole filter, so a member document that decides many of the rows
        // is read and decoded once.
        auto lector = lectorFn();
        std::erase_if(docs, [&](const db::Document &d) {
            return !Reglas::permiteDocumento(quien, d.path(), Operacion::Leer, lector);
        });
    }
    return docs;
}

db::Result<std::optional<db::Document>> Motor::leer(const Identidad &quien, const db::Path &ruta)
{
    if (!ruta.isDocument())
        return db::Error(db::Code::InvalidArgument, "La ruta " + ruta.toString() + " no es de un documento.");
    if (!Reglas::permiteDocumento(quien, ruta, Operacion::Leer, lectorFn()))
        return denegado();
    return cargar(ruta);
}

db::Result<std::vector<db::Document>> Motor::consultar(const Identidad &quien, const db::Query &q)
{
    if (db::Status s = q.validate(); !s.ok())
        return s.error();
    // A plain collection is allowed or refused as a whole. A group asks here only for a signed-in
    // caller, because candidatos then drops the documents that this caller may not read.
    if (q.isCollectionGroup() ? !quien.autenticada() : !Reglas::permiteColeccion(quien, q.collection(), lectorFn()))
        return denegado();
    db::Result<std::vector<db::Document>> docs = candidatos(quien, q, nullptr);
    if (!docs.ok())
        return docs.error();
    return q.run(*docs);
}

namespace {

// Whose write ids these are: the server's own functions keep theirs apart from any user's.
std::string duenoEscrituras(const Identidad &quien)
{
    return quien.servidor ? std::string("*servidor") : quien.uid;
}

// A deleted document is kept as a null `doc`, which decodificarRespuesta turns back into an update
// without a document.
std::string codificarRespuesta(const std::vector<db::DocumentUpdate> &docs)
{
    nlohmann::json j = nlohmann::json::array();
    for (const db::DocumentUpdate &u : docs)
        j.push_back({{"path", u.path.toString()}, {"doc", u.document ? db::toJson(*u.document) : nlohmann::json(nullptr)}});
    return db::dumpJson(j);
}

db::Result<std::vector<db::DocumentUpdate>> decodificarRespuesta(std::string_view texto)
{
    db::Result<nlohmann::json> j = db::parseJson(texto);
    if (!j.ok() || !j->is_array())
        return db::Error(db::Code::Internal, "Respuesta guardada ilegible.");
    std::vector<db::DocumentUpdate> docs;
    for (const nlohmann::json &u : *j) {
        if (!u.is_object())
            return db::Error(db::Code::Internal, "Respuesta guardada ilegible.");
        db::Result<db::Path> p = db::Path::parse(u.value("path", std::string()));
        if (!p.ok())
            return p.error();
        db::DocumentUpdate du{*p, std::nullopt};
        if (u.contains("doc") && !u["doc"].is_null()) {
            db::Result<db::Document> d = db::documentFromJson(u["doc"]);
            if (!d.ok())
                return d.error();
            du.document = std::move(*d);
        }
        docs.push_back(std::move(du));
    }
    return docs;
}

} // namespace

// Applies the whole batch or nothing. The order matters: a resend is answered first, then the
// rules judge the state before the batch, then the changes are computed, the reserved fields are
// checked and the rows written. Listens hear of it only after the store has confirmed.
db::Result<Confirmacion> Motor::confirmar(const Identidad &quien, const db::Transaction &t, bool transaccion,
                                          const std::string &idEscritura)
{
    for (const db::Mutation &m : t.writes.mutations) {
        if (db::Status s = m.validate(); !s.ok())
            return s.error();
    }
    // With nothing to write or verify, the current version is returned and none is used up. A
    // transaction that has only reads goes on, because its reads must still be checked.
    if (t.writes.mutations.empty() && t.reads.empty())
        return Confirmacion{m_deposito->version(), m_ultimaHora, {}};

    // Everything from the rule checks to the last row is one SQLite transaction: the reads see
    // the state the writes replace, and take no lock of their own.
    if (!m_deposito->empezar())
        return db::Error(db::Code::Unavailable, "No se pudo guardar: " + m_deposito->error());
    auto abortar = [&](db::Error e) {
        m_deposito->deshacer();
        return e;
    };
    // A resend of a batch already applied (its acknowledgement was lost on the way): the
    // first answer again, and nothing written.
    const std::string dueno = duenoEscrituras(quien);
    if (!idEscritura.empty()) {
        m_deposito->limpiarError();
        std::optional<EscrituraAplicada> previa = m_deposito->buscarEscritura(dueno, idEscritura);
        if (!previa && !m_deposito->error().empty()) {
            // The text is copied before the error is cleared. A failed lookup must not pass for
            // "not applied yet", or a resend could write the batch twice.
            const std::string detalle = m_deposito->error();
            m_deposito->limpiarError();
            return abortar(db::Error(db::Code::Unavailable, "No se pudo guardar: " + detalle));
        }
        // The lookup is keyed by owner as well as id, so a caller gets back an answer given to the
        // same uid. The rules are not judged again, since the batch was admitted the first time.
        if (previa) {
            m_deposito->deshacer();
            db::Result<std::vector<db::DocumentUpdate>> docs = decodificarRespuesta(previa->respuesta);
            if (!docs.ok())
                return docs.error();
            return Confirmacion{previa->version, previa->hora, std::move(*docs)};
        }
    }
    // Paths known to be missing need no second look when the batch applies. The reader sees
    // the committed state until the last row is written: the rules judge a batch by the
    // roles it started from, never by what it writes.
    std::unordered_set<std::string> ausentes;
    auto lector = lectorFn();
    for (const db::Mutation &m : t.writes.mutations) {
        // Whether the document exists decides which permission is asked for: a write to a missing
        // one is Crear, to an existing one Modificar, and a deletion is Borrar either way. Two
        // writes to the same new path in one batch both count as Crear, because the reader does
        // not see the first.
        const bool esta = lector(m.path()) != nullptr;
        if (!esta)
            ausentes.insert(m.path().toString());
        const Operacion op = m.kind() == db::Mutation::Kind::Delete ? Operacion::Borrar
                             : esta                                  ? Operacion::Modificar
                                                                     : Operacion::Crear;
        if (!Reglas::permiteDocumento(quien, m.path(), op, lector))
            return abortar(denegado());
    }
    // Reads need permission as well: the success or failure of a transaction would otherwise tell
    // the caller about documents that the rules keep from them.
    for (const db::ReadVersion &r : t.reads) {
        if (!Reglas::permiteDocumento(quien, r.path, Operacion::Leer, lector))
            return abortar(denegado());
    }

    const db::Timestamp hora = horaDeCommit();
    // The lookup can answer only with a document or with nothing, so a failed or damaged read is
    // kept here and checked before `cambios`. Without it, such a document would look missing and
    // the batch could write over it.
    std::optional<db::Error> falloLectura;
    db::DocumentLookup buscar = [&](const db::Path &p) -> std::optional<db::Document> {
        if (ausentes.count(p.toString()))
            return std::nullopt;
        db::Result<std::optional<db::Document>> r = cargar(p);
        if (!r.ok()) {
            if (!falloLectura)
                falloLectura = r.error();
            return std::nullopt;
        }
        return *r;
    };
    const db::WriteContext ctx{hora, false};
    db::Result<std::vector<db::DocumentUpdate>> cambios =
        transaccion ? db::applyTransaction(t, buscar, ctx) : db::applyBatch(t.writes, buscar, ctx);
    if (falloLectura)
        return abortar(*falloLectura);
    if (!cambios.ok())
        return abortar(cambios.error());
    // Fields some documents reserve for administrators: judged on each document's state
    // before and after the whole batch.
    for (const db::DocumentUpdate &u : *cambios) {
        // No row has been written yet, so `lector` still gives the fields from before the batch,
        // while `u` carries the final ones, or null for a deletion.
        if (!Reglas::permiteCampos(quien, u.path, lector(u.path), u.document ? &u.document->fields() : nullptr, lector))
            return abortar(denegado());
    }

    // Every row of the batch gets the same number, one above the store's current version. Resumed
    // listens compare against it to tell what changed since.
    const Version version = m_deposito->version() + 1;
    // The mark is changed before the rows are written, so both failing exits below put
    // m_ultimaHora back; a new failing exit must do the same.
    m_deposito->recordarMarca(hora);
    bool bien = true;
    // `bien` in the condition stops the loop at the first row that fails, so the error reported
    // below is that row's.
    for (size_t i = 0; bien && i < cambios->size(); ++i) {
        const db::DocumentUpdate &u = (*cambios)[i];
        if (u.document) {
            std::string datos = db::encodeBinary(u.document->fields());
            if (datos.size() > Deposito::kMaximoDocumento) {
                m_deposito->recordarMarca(m_ultimaHora);
                return abortar(documentoDemasiadoGrande(u.path, datos.size()));
            }
            bien = m_deposito->escribir(FilaDocumento{u.path.toString(), std::move(datos), u.document->createTime(),
                                                      u.document->updateTime(), version});
        } else {
            bien = m_deposito->borrar(u.path.toString());
        }
    }
    // The answer is stored in the same store transaction as the rows: either both are kept or
    // neither, so a resend finds its id exactly when the batch was applied.
    if (bien && !idEscritura.empty())
        bien = m_deposito->anotarEscritura(dueno, idEscritura, EscrituraAplicada{version, hora, codificarRespuesta(*cambios)});
    if (bien)
        bien = m_deposito->confirmar(version);
    if (!bien) {
        // Copied before abortar rolls back, so the message still tells why the write failed.
        const std::string detalle = m_deposito->error();
        m_deposito->recordarMarca(m_ultimaHora);
        qCWarning(lcService) << "No se pudo guardar un lote:" << detalle.c_str();
        return abortar(db::Error(db::Code::Unavailable, "No se pudo guardar: " + detalle));
    }
    m_ultimaHora = hora;

    // Both calls use `cambios`, so it is moved into the result only after them.
    enrutar(*cambios, version);
    revisarPermisos(*cambios);
    return Confirmacion{version, hora, std::move(*cambios)};
}

// The control exists before alta runs, so baja can cancel a listen that is still waiting in the
// queue: alta then finds no control and returns.
std::uint64_t Motor::reservar()
{
    const std::uint64_t id = m_siguienteId.fetch_add(1);
    std::lock_guard l(m_controlesMutex);
    m_controles.emplace(id, std::make_shared<Control>());
    return id;
}

// Ends a listen from any thread. When called from outside the loop's thread, no callback is
// running or will start once it returns. The control leaves the map first, so a second call for
// the same id does nothing.
void Motor::baja(std::uint64_t id)
{
    std::shared_ptr<Control> c;
    {
        std::lock_guard l(m_controlesMutex);
        auto it = m_controles.find(id);
        if (it == m_controles.end())
            return;
        c = std::move(it->second);
        m_controles.erase(it);
    }
    // Locking here would block the thread on a mutex it may already hold, since entregar keeps it
    // during the callback. Nothing else delivers on this thread at that moment, so the flag alone
    // is enough.
    if (enHiloPropio()) {
        // Possibly inside this listen's own callback, which holds its mutex.
        c->activo = false;
    } else {
        std::lock_guard l(c->m);   // waits for a running callback to finish
        c->activo = false;
    }
    // The listen itself is removed by a queued task, because m_oyentes may be in use further up
    // the stack when baja is called from a callback.
    encolar([this, id] { quitarOyente(id); });
}

bool Motor::entregar(Oyente &o, const EventoEscucha &e)
{
    // Held during the whole callback, which is what lets baja wait for it to finish. The callback
    // must therefore not end up waiting for another thread that is in baja for the same listen.
    std::lock_guard l(o.control->m);
    if (!o.control->activo)
        return false;
    o.alEvento(e);
    return true;
}

// Sends the error as the listen's last event and removes it. `o` lives inside m_oyentes and is
// destroyed by quitarOyente, so the id is copied and the reference must not be used after this
// call.
void Motor::terminar(Oyente &o, db::Error error)
{
    EventoEscucha e;
    e.tipo = EventoEscucha::Tipo::Error;
    e.objetivo = o.objetivoId;
    e.version = m_deposito->version();
    e.error = std::move(error);
    entregar(o, e);
    const std::uint64_t id = o.id;
    {
        std::lock_guard l(m_controlesMutex);
        m_controles.erase(id);
    }
    quitarOyente(id);
}

void Motor::quitarOyente(std::uint64_t id)
{
    // A listen may already be gone: baja can queue its removal just before terminar removes the
    // same one.
    auto it = m_oyentes.find(id);
    if (it == m_oyentes.end())
        return;
    const Oyente &o = it->second;
    if (auto u = m_escuchasPorUsuario.find(o.quien.uid); u != m_escuchasPorUsuario.end() && --u->second <= 0)
        m_escuchasPorUsuario.erase(u);
    if (auto v = m_vistas.find(o.compartida); v != m_vistas.end()) {
        std::erase(v->second.oyentes, id);
        // The last listen takes the view with it. The indices are cleaned while the view still
        // exists, because its query or path gives the index key; the shared key is erased only if
        // it still points to this view and not to a newer one.
        if (v->second.oyentes.empty()) {
            quitarDeIndices(v->second);
            if (auto c = m_vistaPorClave.find(v->second.clave); c != m_vistaPorClave.end() && c->second == v->first)
                m_vistaPorClave.erase(c);
            m_vistas.erase(v);
        }
    }
    // Erased last, since `o` refers to this entry and is used above.
    m_oyentes.erase(it);
}

// Removes the view from the one index it was entered in by compartir. A set left empty goes too,
// so the indices do not grow with each path once listened to.
void Motor::quitarDeIndices(const Vista &v)
{
    auto quitar = [&](std::unordered_map<std::string, std::unordered_set<std::uint64_t>> &indice, const std::string &k) {
        auto it = indice.find(k);
        if (it == indice.end())
            return;
        it->second.erase(v.id);
        if (it->second.empty())
            indice.erase(it);
    };
    if (v.esDocumento)
        quitar(m_porDocumento, v.documento.toString());
    else if (v.consulta->query().isCollectionGroup())
        quitar(m_porGrupo, v.consulta->query().collectionId());
    else
        quitar(m_porColeccion, v.consulta->query().collection().toString());
}

// Repeats the access test of alta with the roles as they are now. For a query the listen must
// already belong to a view, as that is where its query is kept.
bool Motor::permiteObjetivo(const Oyente &o)
{
    if (o.esDocumento)
        return Reglas::permiteDocumento(o.quien, o.documento, Operacion::Leer, lectorFn());
    const db::Query &q = m_vistas.at(o.compartida).consulta->query();
    return q.isCollectionGroup() ? o.quien.autenticada() : Reglas::permiteColeccion(o.quien, q.collection(), lectorFn());
}

namespace {

// What makes two listens' results the same (see Motor::Vista).
std::string claveDeVista(const Identidad &quien, const Objetivo &objetivo)
{
    if (const db::Path *ruta = std::get_if<db::Path>(&objetivo))
        return "d\n" + ruta->toString();
    const db::Query &q = std::get<db::Query>(objetivo);
    std::string clave = db::dumpJson(db::toJson(q));
    if (!q.isCollectionGroup())
        return "c\n" + clave;
    return "g\n" + std::string(quien.servidor ? "*" : quien.uid) + "\n" + quien.correo + "\n" + clave;
}

} // namespace

// Joins the listen to a view with the same key, or turns its own result into a new one. Either way
// the listen gives up `vista` and `actual`, and from then on reaches its result through
// `compartida`.
void Motor::compartir(Oyente &o)
{
    const Objetivo objetivo = o.esDocumento ? Objetivo(o.documento) : Objetivo(o.vista->query());
    const std::string clave = claveDeVista(o.quien, objetivo);
    if (auto it = m_vistaPorClave.find(clave); it != m_vistaPorClave.end()) {
        Vista &v = m_vistas.at(it->second);
        // A collection group is filtered by the reader's rules as they were when each document
        // last changed; if they changed since (a new membership), the fresh result is the right
        // one and takes the key; the older one keeps its listens but takes no new ones.
        const bool igual = !v.consulta || !v.lector ||
                           (v.consulta->matchingCount() == o.vista->matchingCount() &&
                            v.consulta->documents() == o.vista->documents());
        if (igual) {
            v.oyentes.push_back(o.id);
            o.compartida = v.id;
            o.vista.reset();
            o.actual.reset();
            return;
        }
        // Clearing the old view's key keeps its later removal from erasing the entry that the new
        // view takes below.
        v.clave.clear();
        m_vistaPorClave.erase(it);
    }
    Vista v;
    v.id = m_siguienteVista++;
    v.clave = clave;
    v.esDocumento = o.esDocumento;
    v.documento = o.documento;
    v.actual = std::move(o.actual);
    v.oyentes.push_back(o.id);
    if (!o.esDocumento) {
        const db::Query &q = o.vista->query();
        if (q.isCollectionGroup()) {
            if (!o.quien.servidor)
                v.lector = o.quien;
            m_porGrupo[q.collectionId()].insert(v.id);
        } else {
            m_porColeccion[q.collection().toString()].insert(v.id);
        }
        // Moved only after the indices are filled, because `q` refers into o.vista.
        v.consulta = std::move(o.vista);
    } else {
        m_porDocumento[o.documento.toString()].insert(v.id);
    }
    o.vista.reset();
    o.actual.reset();
    o.compartida = v.id;
    m_vistaPorClave[clave] = v.id;
    m_vistas.emplace(v.id, std::move(v));
}

// Builds the first result, registers the listen and sends the Inicial event. Run on the same
// thread as the commits, it leaves no gap between that result and the first change routed to the
// listen.
void Motor::alta(std::uint64_t id, Identidad quien, Objetivo objetivo, AlEvento alEvento, std::int64_t objetivoId,
                 std::optional<Version> reanudarDesde, std::optional<std::vector<db::Path>> tenidas)
{
    std::shared_ptr<Control> control;
    {
        std::lock_guard l(m_controlesMutex);
        auto it = m_controles.find(id);
        if (it == m_controles.end())
            return;   // cancelled before it started
        control = it->second;
    }
    Oyente o;
    o.id = id;
    o.quien = std::move(quien);
    o.objetivoId = objetivoId;
    o.alEvento = std::move(alEvento);
    o.control = std::move(control);

    EventoEscucha e;
    e.tipo = EventoEscucha::Tipo::Inicial;
    e.objetivo = objetivoId;
    const Version ahora = m_deposito->version();
    e.version = ahora;
    // A resume version above the store's own cannot be trusted to describe this data: asked to
    // resume from 50 with the store at 40, the listen gets the full result as if new.
    const bool reanudar = reanudarDesde && *reanudarDesde <= ahora;
    e.reanudada = reanudar;
    // A resumed listen leaves out a document only when it was not written since the resume
    // version and the caller has it: named in `tenidas` or, without that list, sure to have
    // been in the earlier result (`porEscritura`, decided per target below).
    std::unordered_set<std::string> tiene;
    if (reanudar && tenidas)
        for (const db::Path &p : *tenidas)
            tiene.insert(p.toString());
    // Resuming from version 12, a document last written at 10 may be left out, while one written
    // at 13 is sent again even if the caller holds an older copy.
    auto omitible = [&](const db::Path &p, Version v, bool porEscritura) {
        return reanudar && v <= *reanudarDesde && (tenidas ? tiene.count(p.toString()) != 0 : porEscritura);
    };

    // For failures before the listen enters m_oyentes, where terminar could not be used. The lock
    // is taken after the delivery, because a callback that calls baja takes the same mutex.
    auto fallar = [&](db::Error error) {
        e.tipo = EventoEscucha::Tipo::Error;
        e.error = std::move(error);
        entregar(o, e);
        std::lock_guard l(m_controlesMutex);
        m_controles.erase(id);
    };
    if (m_limiteEscuchasUsuario > 0 && !o.quien.servidor && !o.quien.uid.empty()) {
        auto n = m_escuchasPorUsuario.find(o.quien.uid);
        // With a limit of 100, the hundredth listen opens and the next is refused. A limit of zero
        // or less means none, and the server and anonymous callers are not counted against it.
        if (n != m_escuchasPorUsuario.end() && n->second >= m_limiteEscuchasUsuario)
            return fallar(db::Error(db::Code::ResourceExhausted,
                                    "Esta cuenta ya tiene abiertas " + std::to_string(m_limiteEscuchasUsuario) +
                                        " escuchas, el máximo. Cierra alguna antes de abrir otra."));
    }

    if (const db::Path *ruta = std::get_if<db::Path>(&objetivo)) {
        o.esDocumento = true;
        o.documento = *ruta;
        if (!ruta->isDocument())
            return fallar(db::Error(db::Code::InvalidArgument, "La ruta " + ruta->toString() + " no es de un documento."));
        if (!Reglas::permiteDocumento(o.quien, *ruta, Operacion::Leer, lectorFn()))
            return fallar(denegado());
        Version v = 0;
        db::Result<std::optional<db::Document>> doc = cargar(*ruta, &v);
        if (!doc.ok())
            return fallar(doc.error());
        o.actual = *doc;
        if (o.actual) {
            // `rutas` names the document even when its content is left out, so the caller can tell
            // one that is unchanged from one that is gone.
            e.rutas.push_back(*ruta);
            if (!omitible(*ruta, v, true))
                e.documentos.push_back(*o.actual);
        }
    } else {
        const db::Query &q = std::get<db::Query>(objetivo);
        if (db::Status s = q.validate(); !s.ok())
            return fallar(s.error());
        if (q.isCollectionGroup() ? !o.quien.autenticada() : !Reglas::permiteColeccion(o.quien, q.collection(), lectorFn()))
            return fallar(denegado());
        std::unordered_map<std::string, Version> versiones;
        db::Result<std::vector<db::Document>> docs = candidatos(o.quien, q, reanudar ? &versiones : nullptr);
        if (!docs.ok())
            return fallar(docs.error());
        o.vista.emplace(q);
        o.vista->reset(*docs);
        const std::vector<db::Document> &ventana = o.vista->documents();
        if (reanudar) {
            // A document not written since the resume version joins the result only through a
            // limit (another one left the window) or per-document access (a new membership);
            // without both, it was surely in the earlier result.
            const bool porEscritura = !q.limitValue() && !(q.isCollectionGroup() && !o.quien.servidor);
            e.rutas.reserve(ventana.size());
            for (const db::Document &d : ventana) {
                e.rutas.push_back(d.path());
                if (!omitible(d.path(), versiones[d.path().toString()], porEscritura))
                    e.documentos.push_back(d);
            }
        } else {
            e.documentos = ventana;
        }
    }
    // `o` is moved from here on, so the rest works on the stored listen. It joins its view before
    // the event goes out; `e` has its own copies of the documents, so giving up the result does
    // not affect it. A baja from the callback only queues the removal, so `it` stays valid.
    auto [it, _] = m_oyentes.emplace(id, std::move(o));
    ++m_escuchasPorUsuario[it->second.quien.uid];
    compartir(it->second);
    entregar(it->second, e);
}

void Motor::entregarATodos(const Vista &v, EventoEscucha &e)
{
    // One event for all: the change list (and its JSON text, see EventoEscucha::textoCambios)
    // is made once. Callbacks only queue, so the list of listens stays as it is meanwhile.
    e.textoCompartido = std::make_shared<TextoCompartido>();
    for (std::uint64_t id : v.oyentes) {
        auto it = m_oyentes.find(id);
        if (it == m_oyentes.end())
            continue;
        e.objetivo = it->second.objetivoId;
        entregar(it->second, e);
    }
}

// Looks up each change in three indices. A write to empresas/a/usuarios/b reaches the views on the
// collection empresas/a/usuarios, on the group usuarios and on that exact document. The updates
// are gathered per view first, so each one gets a single event per commit.
void Motor::enrutar(const std::vector<db::DocumentUpdate> &cambios, Version version)
{
    if (m_vistas.empty())
        return;
    // In order of creation, so events of one commit go out in a stable order.
    std::map<std::uint64_t, std::vector<db::DocumentUpdate>> porVista;
    auto anotar = [&](const std::unordered_map<std::string, std::unordered_set<std::uint64_t>> &indice,
                      const std::string &clave, const db::DocumentUpdate &u) {
        auto it = indice.find(clave);
        if (it == indice.end())
            return;
        for (std::uint64_t id : it->second)
            porVista[id].push_back(u);
    };
    std::string clave;
    for (const db::DocumentUpdate &u : cambios) {
        const std::string &ruta = u.path.toString();
        const auto [padre, coleccion] = Deposito::padreYColeccion(ruta);
        clave.assign(padre);
        anotar(m_porColeccion, clave, u);
        clave.assign(coleccion);
        anotar(m_porGrupo, clave, u);
        anotar(m_porDocumento, ruta, u);
    }

    for (auto &[id, ups] : porVista) {
        auto it = m_vistas.find(id);
        if (it == m_vistas.end())
            continue;
        Vista &v = it->second;
        EventoEscucha e;
        e.tipo = EventoEscucha::Tipo::Cambios;
        e.version = version;
        if (v.esDocumento) {
            // The last update holds the document's final state in this commit. If it was missing
            // before and is missing after, there is nothing to tell.
            const std::optional<db::Document> &nuevo = ups.back().document;
            db::DocumentChange c;
            if (!v.actual && !nuevo)
                continue;
            if (!v.actual)
                c = {db::DocumentChange::Type::Added, *nuevo, -1, 0};
            else if (!nuevo)
                c = {db::DocumentChange::Type::Removed, *v.actual, 0, -1};
            else
                c = {db::DocumentChange::Type::Modified, *nuevo, 0, 0};
            // Replaced only after the comparison above, which needs the earlier state and sends it
            // with a removal.
            v.actual = nuevo;
            e.cambios.changes.push_back(std::move(c));
        } else {
            if (v.lector) {
                // A new reader per view, made after the commit, so the roles are those the batch
                // left in force.
                auto leer = lectorFn();
                for (db::DocumentUpdate &u : ups) {
                    // A document that the reader may not see is passed on as if deleted: it leaves
                    // the result if it was there and is ignored if it was not.
                    if (u.document && !Reglas::permiteDocumento(*v.lector, u.path, Operacion::Leer, leer))
                        u.document.reset();
                }
            }
            // An empty answer means the commit touched the collection but not this query's result,
            // so no event is sent.
            e.cambios = v.consulta->apply(ups);
            if (e.cambios.empty())
                continue;
        }
        entregarATodos(v, e);
    }
}

void Motor::revisarPermisos(const std::vector<db::DocumentUpdate> &cambios)
{
    // Losing a membership ends the listens that depended on it.
    std::unordered_set<std::string> uids;
    for (const db::DocumentUpdate &u : cambios) {
        const db::Path &p = u.path;
        // The path must be exactly empresas/{id}/usuarios/{uid} and the document deleted; segment
        // 3 is then the person whose listens are checked.
        if (!u.document && p.segmentCount() == 4 && p.segment(0) == "empresas" && p.segment(2) == "usuarios")
            uids.emplace(p.segment(3));
    }
    if (uids.empty())
        return;
    std::vector<std::uint64_t> perdidos;
    std::set<std::uint64_t> grupos;
    // The loop only collects, because terminar erases from m_oyentes and m_vistas. `grupos` is a
    // set, so a view shared by several listens is worked out once.
    for (auto &[id, o] : m_oyentes) {
        if (o.quien.servidor || !uids.count(o.quien.uid))
            continue;
        const Vista &v = m_vistas.at(o.compartida);
        if (!permiteObjetivo(o))
            perdidos.push_back(id);
        else if (v.lector)
            grupos.insert(v.id);
    }
    // A group spans companies: what the person may no longer read leaves the result, once for
    // all the listens that share it (they are all that person's).
    for (std::uint64_t vid : grupos) {
        Vista &v = m_vistas.at(vid);
        db::Result<std::vector<db::Document>> docs = candidatos(*v.lector, v.consulta->query(), nullptr);
        if (!docs.ok())
            continue;
        EventoEscucha e;
        e.tipo = EventoEscucha::Tipo::Cambios;
        e.version = m_deposito->version();
        // reset replaces the view's result with what is readable now and returns the difference,
        // which goes out as an ordinary Cambios event.
        e.cambios = v.consulta->reset(*docs);
        if (!e.cambios.empty())
            entregarATodos(v, e);
    }
    for (std::uint64_t id : perdidos)
        terminar(m_oyentes.at(id), denegado());
}

} // namespace service
