#include "service/motor/Motor.h"
#include "service/reglas/SellosChats.h"
#include "service/reglas/SellosEmpresa.h"
#include "service/reglas/SellosMuro.h"

#include "service/reglas/Reglas.h"
#include "service/reglas/ReglasTrabajo.h"
#include "service/reglas/SellosTrabajo.h"
#include "platform/base/Registro.h"

#include "platform/db/Binary.h"
#include "platform/db/Json.h"

#include <chrono>

#include <pthread.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace service {

db::Error Motor::denegado()
{
    return db::Error(db::Code::PermissionDenied);
}

namespace {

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
    : m_deposito(std::move(deposito)), m_derivadores(derivacionesDelServicio()),
      m_limiteEscuchasUsuario(limiteEscuchasUsuario)
{
    m_ultimaHora = m_deposito->ultimaMarca();
}

Motor::~Motor()
{
    detener();
    m_deposito->alAviso({});
}

void Motor::arrancar()
{
    // Commits made through other instances of a shared store: routed on this thread, at most
    // one catch-up queued at a time however many wake-ups arrive.
    m_deposito->alAviso([this] {
        if (!m_avisoPendiente.exchange(true))
            encolar([this] { ponerseAlDia(); });
    });
    m_hilo = std::thread([this] {
        pthread_setname_np(pthread_self(), "tandelo-almacen");   // for profilers and top -H
        bucle();
    });
}

void Motor::detener()
{
    if (!m_hilo.joinable())
        return;
    // The listens still open learn that the service went away.
    encolar([this] {
        std::vector<std::uint64_t> ids;
        for (auto &[id, o] : m_oyentes)
            ids.push_back(id);
        for (std::uint64_t id : ids)
            terminar(m_oyentes.at(id), db::Error(db::Code::Unavailable));
    });
    {
        std::lock_guard l(m_colaMutex);
        m_parar = true;
    }
    m_colaCv.notify_all();
    if (enHiloPropio())
        m_hilo.detach();
    else
        m_hilo.join();
}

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
            if (desdeDevolver >= kTareasRafaga && !m_colaCv.wait_for(l, std::chrono::seconds(1), hayAlgo)) {
                l.unlock();
                desdeDevolver = 0;
#ifdef __GLIBC__
                malloc_trim(0);
#endif
                continue;
            }
            m_colaCv.wait(l, hayAlgo);
            if (m_cola.empty()) {
                m_parado = true;
                return;
            }
            tarea = std::move(m_cola.front());
            m_cola.pop_front();
        }
        tarea();
        ++desdeDevolver;
    }
}

Reglas::Lector Motor::lectorFn()
{
    // One read and one decoding per document for as long as the reader lives: a check may
    // ask for the same member document many times (each document of a group query).
    auto cache = std::make_shared<std::unordered_map<std::string, std::optional<db::Value>>>();
    return [this, cache](const db::Path &p) -> const db::Value * {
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

void Motor::ponerseAlDia()
{
    m_avisoPendiente = false;
    m_deposito->limpiarError();
    std::vector<CommitAjeno> commits = m_deposito->pendientes();
    if (!m_deposito->error().empty())
        qCWarning(lcService) << "No se pudieron leer los cambios de otras instancias:" << m_deposito->error().c_str();
    for (CommitAjeno &c : commits) {
        if (m_ultimaHora < m_deposito->ultimaMarca())
            m_ultimaHora = m_deposito->ultimaMarca();
        publicar(c.cambios, c.version, nullptr);
    }
    if (m_deposito->desfasado()) {
        // Commits this instance never saw were pruned from the shared log: its listens can no
        // longer be kept exact. They end; their clients resume, which reads the documents anew.
        qCWarning(lcService) << "Esta instancia se quedó atrás del registro de cambios; se cierran sus escuchas.";
        std::vector<std::uint64_t> ids;
        for (auto &[id, o] : m_oyentes)
            ids.push_back(id);
        for (std::uint64_t id : ids)
            terminar(m_oyentes.at(id), db::Error(db::Code::Unavailable, "El servicio perdió el hilo de los cambios; vuelve a escuchar."));
        m_ordenes.clear();   // nor the orders kept of the collections
        m_deposito->ponerAlDia();
    }
}

db::Result<std::optional<db::Document>> Motor::cargar(const db::Path &ruta, Version *version)
{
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

bool Motor::permiteConsulta(const Identidad &quien, const db::Query &q)
{
    // A collection's row decides for the whole collection; a collection group's documents are
    // filtered one by one (candidatos), so it only needs a signed-in caller.
    return q.isCollectionGroup() ? quien.autenticada() : Reglas::permiteColeccion(quien, q.collection(), lectorFn());
}

db::Status Motor::accesoDocumento(const Identidad &quien, const db::Path &ruta)
{
    if (!ruta.isDocument())
        return db::Error(db::Code::InvalidArgument, "La ruta " + ruta.toString() + " no es de un documento.");
    if (!Reglas::permiteDocumento(quien, ruta, Operacion::Leer, lectorFn()))
        return denegado();
    return {};
}

db::Status Motor::accesoConsulta(const Identidad &quien, const db::Query &q)
{
    if (db::Status s = q.validate(); !s.ok())
        return s;
    if (!permiteConsulta(quien, q) || !Reglas::permiteCamposDeConsulta(q, quien))
        return denegado();
    return {};
}

db::Result<std::optional<db::Document>> Motor::leer(const Identidad &quien, const db::Path &ruta)
{
    if (db::Status s = accesoDocumento(quien, ruta); !s.ok())
        return s.error();
    db::Result<std::optional<db::Document>> doc = cargar(ruta);
    if (doc.ok() && *doc)
        if (std::optional<db::Document> parte = Reglas::recorte(quien, **doc, lectorFn()))
            return std::optional<db::Document>(std::move(*parte));
    return doc;
}

db::Result<std::vector<db::Document>> Motor::consultar(const Identidad &quien, const db::Query &q)
{
    if (db::Status s = accesoConsulta(quien, q); !s.ok())
        return s.error();
    // A page of an order kept is read at the state the commits were routed to (a shared store:
    // one state, with what other instances committed before it routed first).
    struct Lectura {
        Deposito *d = nullptr;
        ~Lectura()
        {
            if (d)
                d->terminarLectura();
        }
    } lectura;
    const bool alDia = porOrden(q, true) && m_deposito->empezarLectura();
    if (alDia) {
        lectura.d = m_deposito.get();
        ponerseAlDia();
    }
    db::Result<std::vector<db::Document>> docs = candidatos(quien, q, nullptr, alDia, true);
    if (!docs.ok())
        return docs.error();
    std::vector<db::Document> r = q.run(*docs);
    std::optional<Reglas::Lector> leer;
    for (db::Document &d : r)
        if (Reglas::corteDe(quien, d) != Reglas::Corte::ninguno) {
            if (!leer)
                leer = lectorFn();
            if (std::optional<db::Document> parte = Reglas::recorte(quien, d, *leer))
                d = std::move(*parte);
        }
    return r;
}

namespace {

// Whose write ids these are: the server's own functions keep theirs apart from any user's.
std::string duenoEscrituras(const Identidad &quien)
{
    return quien.servidor ? std::string("*servidor") : quien.uid;
}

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

namespace {

// A commit's answer as its writer may read it (Reglas::recorte).
Confirmacion recortada(const Identidad &quien, Confirmacion c, const Reglas::Lector &leer)
{
    for (db::DocumentUpdate &u : c.documentos)
        if (u.document)
            if (std::optional<db::Document> parte = Reglas::recorte(quien, *u.document, leer))
                u.document = std::move(*parte);
    return c;
}

} // namespace

db::Result<Confirmacion> Motor::confirmar(const Identidad &quien, const db::Transaction &t, bool transaccion,
                                          const std::string &idEscritura)
{
    for (const db::Mutation &m : t.writes.mutations) {
        if (db::Status s = m.validate(); !s.ok())
            return s.error();
    }
    // A client's batch is bounded: the stores carry large changes over in several (the rename of
    // a goal's tasks, 400 at a time).
    if (!quien.servidor && t.writes.mutations.size() > kMaximoEscriturasLote)
        return db::Error(db::Code::InvalidArgument, "Un lote admite a lo sumo " +
                                                        std::to_string(kMaximoEscriturasLote) + " escrituras.");
    if (t.writes.mutations.empty() && t.reads.empty())
        return Confirmacion{m_deposito->version(), m_ultimaHora, {}};

    // Everything from the rule checks to the last row is one store transaction: the reads see
    // the state the writes replace, and take no lock of their own.
    m_deposito->limpiarError();
    if (!m_deposito->empezar())
        return db::Error(db::Code::Unavailable, "No se pudo guardar: " + m_deposito->error());
    auto abortar = [&](db::Error e) {
        m_deposito->deshacer();
        return e;
    };
    // A shared store: what other instances committed before this batch reaches the listens
    // first, and this batch's time follows theirs.
    ponerseAlDia();
    if (m_ultimaHora < m_deposito->ultimaMarca())
        m_ultimaHora = m_deposito->ultimaMarca();
    // A resend of a batch already applied (its acknowledgement was lost on the way): the
    // first answer again, and nothing written.
    const std::string dueno = duenoEscrituras(quien);
    if (!idEscritura.empty()) {
        m_deposito->limpiarError();
        std::optional<EscrituraAplicada> previa = m_deposito->buscarEscritura(dueno, idEscritura);
        if (!previa && !m_deposito->error().empty()) {
            const std::string detalle = m_deposito->error();
            m_deposito->limpiarError();
            return abortar(db::Error(db::Code::Unavailable, "No se pudo guardar: " + detalle));
        }
        if (previa) {
            m_deposito->deshacer();
            db::Result<std::vector<db::DocumentUpdate>> docs = decodificarRespuesta(previa->respuesta);
            if (!docs.ok())
                return docs.error();
            return recortada(quien, Confirmacion{previa->version, previa->hora, std::move(*docs)}, lectorFn());
        }
    }
    // Paths known to be missing need no second look when the batch applies. The reader sees
    // the committed state until the last row is written: the rules judge a batch by the
    // roles it started from, never by what it writes.
    std::unordered_set<std::string> ausentes;
    auto lector = lectorFn();
    for (const db::Mutation &m : t.writes.mutations) {
        const bool esta = lector(m.path()) != nullptr;
        if (!esta)
            ausentes.insert(m.path().toString());
        const Operacion op = m.kind() == db::Mutation::Kind::Delete ? Operacion::Borrar
                             : esta                                  ? Operacion::Modificar
                                                                     : Operacion::Crear;
        if (!Reglas::permiteDocumento(quien, m.path(), op, lector))
            return abortar(denegado());
    }
    for (const db::ReadVersion &r : t.reads) {
        if (!Reglas::permiteDocumento(quien, r.path, Operacion::Leer, lector))
            return abortar(denegado());
    }

    const db::Timestamp hora = horaDeCommit();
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
    // What the service writes itself into chats and messages (their times, authors' names,
    // quotes), requests and wiki articles (who decided, names, versions), stamped before the
    // rules judge the batch.
    chat::sellar(quien, *cambios, lector, hora);
    empresa::sellar(quien, *cambios, lector, hora);
    // And into tasks and activity entries: who made and who assigned, the entries' time and name.
    trabajo::sellar(quien, *cambios, lector, hora);
    // And a story's day: it expires a day after its commit, whatever the app's clock says.
    muro::sellar(quien, *cambios, lector, hora);
    // Fields some documents reserve for administrators: judged on each document's state
    // before and after the whole batch.
    for (const db::DocumentUpdate &u : *cambios) {
        if (!Reglas::permiteCampos(quien, u.path, lector(u.path), u.document ? &u.document->fields() : nullptr, lector))
            return abortar(denegado());
    }
    // A space and its chat go together (ReglasTrabajo.h).
    if (!trabajo::espaciosConSuChat(quien, *cambios, lector))
        return abortar(denegado());
    // How fast one member creates chats, posts, comments and tasks for others (LimitesEscritura.h).
    if (std::optional<db::Error> frenado = m_limites.admite(quien, *cambios, lector))
        return abortar(*frenado);
    if (db::Status s = derivar(quien, *cambios, lector, buscar, ctx); !s.ok())
        return abortar(s.error());
    if (falloLectura)
        return abortar(*falloLectura);

    const Version version = m_deposito->version() + 1;
    m_deposito->recordarMarca(hora);
    bool bien = true;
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
    if (bien && !idEscritura.empty())
        bien = m_deposito->anotarEscritura(dueno, idEscritura, EscrituraAplicada{version, hora, codificarRespuesta(*cambios)});
    if (bien)
        bien = m_deposito->anotarCambios(version, *cambios);
    if (bien)
        bien = m_deposito->confirmar(version);
    if (!bien) {
        const std::string detalle = m_deposito->error();
        m_deposito->recordarMarca(m_ultimaHora);
        if (m_deposito->conflicto())
            return abortar(db::Error(db::Code::Aborted, "Otro lote cambió a la vez lo que este leía; no se ha guardado "
                                                        "nada. Vuelve a intentarlo."));
        qCWarning(lcService) << "No se pudo guardar un lote:" << detalle.c_str();
        return abortar(db::Error(db::Code::Unavailable, "No se pudo guardar: " + detalle));
    }
    m_ultimaHora = hora;

    publicar(*cambios, version, &lector);
    return recortada(quien, Confirmacion{version, hora, std::move(*cambios)}, lectorFn());
}

db::Status Motor::derivar(const Identidad &quien, std::vector<db::DocumentUpdate> &cambios, const Reglas::Lector &antes,
                          const db::DocumentLookup &buscar, const db::WriteContext &ctx)
{
    if (m_derivadores.empty() || cambios.empty())
        return {};
    std::unordered_map<std::string, size_t> posicion;
    for (size_t i = 0; i < cambios.size(); ++i)
        posicion[cambios[i].path.toString()] = i;
    db::DocumentLookup despues = [&](const db::Path &p) -> std::optional<db::Document> {
        if (auto it = posicion.find(p.toString()); it != posicion.end())
            return cambios[it->second].document;
        return buscar(p);
    };
    const auto documentosDe = [this](const db::Path &coleccion) {
        std::vector<db::Path> r;
        m_deposito->recorrerColeccion(coleccion.toString(), [&](FilaDocumento &&f) {
            if (db::Result<db::Path> p = db::Path::parse(f.ruta); p.ok())
                r.push_back(std::move(*p));
            return true;
        });
        return r;
    };
    const auto cuantosEn = [this](const db::Path &coleccion) { return m_deposito->contarColeccion(coleccion.toString()); };
    const auto primerosDe = [this](const db::Path &coleccion, std::size_t n) {
        std::vector<db::Path> r;
        if (n == 0)
            return r;
        m_deposito->recorrerColeccion(coleccion.toString(), [&](FilaDocumento &&f) {
            if (db::Result<db::Path> p = db::Path::parse(f.ruta); p.ok())
                r.push_back(std::move(*p));
            return r.size() < n;
        });
        return r;
    };
    const auto leerColeccion = [this](const db::Path &coleccion) {
        std::vector<db::Document> r;
        m_deposito->recorrerColeccion(coleccion.toString(), [&](FilaDocumento &&f) {
            db::Result<db::Path> p = db::Path::parse(f.ruta);
            db::Result<db::Value> campos = db::decodeBinaryValue(f.datos);
            if (p.ok() && campos.ok())
                r.emplace_back(std::move(*p), std::move(*campos), f.creado, f.actualizado);
            return true;
        });
        return r;
    };
    const auto cuantosEnCada = [this](const std::vector<db::Path> &colecciones) {
        std::vector<std::string> padres;
        padres.reserve(colecciones.size());
        for (const db::Path &c : colecciones)
            padres.push_back(c.toString());
        return m_deposito->contarColecciones(padres);
    };
    // What it read so, found or missing, applying its writes does not look at again.
    std::unordered_map<std::string, std::optional<db::Document>> leidos;
    const auto leerVarios = [this, &leidos](const std::vector<db::Path> &rutas) {
        std::vector<std::string> textos;
        textos.reserve(rutas.size());
        for (const db::Path &p : rutas)
            textos.push_back(p.toString());
        std::vector<db::Document> r;
        m_deposito->limpiarError();
        m_deposito->leerVarios(textos, [&](FilaDocumento &&f) {
            db::Result<db::Path> p = db::Path::parse(f.ruta);
            db::Result<db::Value> campos = db::decodeBinaryValue(f.datos);
            if (p.ok() && campos.ok())
                r.emplace_back(std::move(*p), std::move(*campos), f.creado, f.actualizado);
            return true;
        });
        if (!m_deposito->error().empty())
            return r;   // what was not read stays to be looked at
        for (std::string &t : textos)
            leidos.try_emplace(std::move(t));
        for (const db::Document &d : r)
            leidos[d.path().toString()] = d;
        return r;
    };
    std::unordered_set<std::string> nuevos;
    const auto nuevoSinLeer = [&nuevos](const db::Path &ruta) { nuevos.insert(ruta.toString()); };
    const ContextoDerivacion contexto{quien,         cambios,    antes,         despues,       ctx.commitTime,
                                      documentosDe,  cuantosEn,  cuantosEnCada, primerosDe,    leerColeccion,
                                      nuevoSinLeer,  leerVarios};
    db::Batch extra;
    for (const Derivador &d : m_derivadores) {
        if (db::Status s = d.derivar(contexto, extra); !s.ok()) {
            qCWarning(lcService) << "Derivación" << d.nombre.c_str() << "falló:" << s.error().message().c_str();
            return s;
        }
    }
    if (extra.mutations.empty())
        return {};
    const db::DocumentLookup alAplicar = [&](const db::Path &p) -> std::optional<db::Document> {
        const std::string clave = p.toString();
        if (!nuevos.empty() && nuevos.count(clave))
            return std::nullopt;
        if (const auto it = leidos.find(clave); it != leidos.end() && !posicion.count(clave))
            return it->second;
        return despues(p);
    };
    db::Result<std::vector<db::DocumentUpdate>> derivados = db::applyBatch(extra, alAplicar, ctx);
    if (!derivados.ok())
        return derivados.error();
    for (db::DocumentUpdate &u : *derivados) {
        const std::string clave = u.path.toString();
        if (auto it = posicion.find(clave); it != posicion.end()) {
            cambios[it->second] = std::move(u);
        } else {
            posicion.emplace(clave, cambios.size());
            cambios.push_back(std::move(u));
        }
    }
    return {};
}

} // namespace service

