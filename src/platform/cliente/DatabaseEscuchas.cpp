// The database client's listeners: what each listen follows, its first answer from the cache, the
// changes the transport brings and their delivery to the listeners, and the transport's events.
#include "platform/cliente/Database.h"

#include "platform/base/Registro.h"
#include "platform/cliente/DatabaseEstado.h"
#include "platform/db/Binary.h"

#include <QTimer>

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace db {

// ---------------------------------------------------------------- listeners

std::string Database::claveObjetivo(const Escucha &e) const
{
    return m_uid + "/" + e.idConsulta;
}

ListenerRegistration Database::listen(const Query &query, ListenOptions options, QueryListener listener)
{
    const int id = m_siguienteId++;
    auto e = std::make_unique<Escucha>();
    e->id = id;
    e->esConsulta = true;
    e->consulta = query;
    e->idConsulta = query.canonicalId();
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
    std::unique_ptr<QueryView> vistaRecordada;
    const auto recordado = std::find_if(m_recordados.begin(), m_recordados.end(),
                                        [&](const ObjetivoRecordado &r) { return r.clave == clave; });
    if (recordado != m_recordados.end()) {
        e.reanudacion = recordado->reanudacion;
        e.reanudacionGuardada = recordado->reanudacion;
        e.listo = true;
        base.assign(std::make_move_iterator(recordado->miembros.begin()),
                    std::make_move_iterator(recordado->miembros.end()));
        vistaRecordada = std::move(recordado->vista);
        m_recordados.erase(recordado);
    } else if (auto token = m_almacen->leer(std::string(kObjetivo) + clave)) {
        e.reanudacion = *token;
        e.reanudacionGuardada = *token;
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
    // The members' paths are distinct as remembered; pending writes would add theirs again.
    const bool distintos = m_tocados.empty();
    const std::size_t miembros = base.size();
    for (const auto &[p, n] : m_tocados)
        base.push_back(p);
    leerRemotos(base);
    for (std::size_t i = 0; i < miembros; ++i)
        e.miembros.insert(e.miembros.end(), rutaTenida(base[i]));
    const auto docs = locales(base);
    // The view let go of holds these very documents (none changed, came or went since): it is
    // what a reset with them would build.
    if (vistaRecordada && distintos && vistaRecordada->holdsExactly(docs)) {
        e.vista = std::move(vistaRecordada);
        e.cambios = e.vista->asAdded().changes;
        ++m_vistasRetomadas;
        return;
    }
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
    if (vivo && it->second->esConsulta)
        recordarObjetivo(*it->second);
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
    // Each path once: a restart names the documents it keeps both as old members and as new.
    std::vector<std::pair<Path, std::optional<Document>>> locales;
    locales.reserve(paths.size());
    {
        std::unordered_set<Path> vistos;
        vistos.reserve(paths.size());
        for (const Path &p : paths)
            if (vistos.insert(p).second)
                locales.emplace_back(p, local(p));
    }
    const std::optional<Document> nada;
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
            if (!e->consulta.looksAt(p))
                continue;   // nothing there can be in its result
            const bool relevante = e->miembros.count(p) || pendiente(p);
            const std::optional<Document> &nuevo = relevante ? d : nada;
            if (const Document *visto = e->vista->windowDocument(p)) {
                enVentana = true;
                if (nuevo && *nuevo == *visto)
                    continue;   // the view has it as it is
                antes.emplace(p, visto->fields());
            }
            updates.push_back(DocumentUpdate{p, nuevo});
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

void Database::persistirObjetivo(Escucha &e, const std::vector<DocumentUpdate> &cambios, bool reinicio,
                                 const std::set<Path> *guardados)
{
    const std::string clave = claveObjetivo(e);
    const std::string prefijo = std::string(kMiembro) + clave + '\x01';
    std::vector<cliente::Almacen::Cambio> c;
    if (reinicio && guardados) {
        // The members the cache lists are known: the difference without walking its keys.
        auto a = guardados->begin();
        auto b = e.miembros.begin();
        while (a != guardados->end() || b != e.miembros.end()) {
            if (b == e.miembros.end() || (a != guardados->end() && *a < *b)) {
                c.push_back({prefijo + (a++)->toString(), std::nullopt});
            } else if (a == guardados->end() || *b < *a) {
                c.push_back({prefijo + (b++)->toString(), std::string()});
            } else {
                ++a;
                ++b;
            }
        }
    } else if (reinicio) {
        // Only the difference: a restart mostly lists the members the cache lists already.
        std::unordered_set<std::string> guardados;
        m_almacen->recorrer(prefijo, [&](std::string_view k, std::string_view) {
            guardados.emplace(k);
            return true;
        });
        for (const Path &p : e.miembros) {
            std::string k = prefijo + p.toString();
            if (!guardados.erase(k))
                c.push_back({std::move(k), std::string()});
        }
        for (const std::string &k : guardados)
            c.push_back({k, std::nullopt});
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

    // The members stored are the listener's now, after a restart or changes applied to both alike;
    // the token stored is the one written, or the one before.
    if (e.actual && (reinicio || e.reanudacionGuardada))
        e.reanudacionGuardada = e.reanudacion;
    // Another listener of the same target, or a remembered one, no longer knows what is stored.
    for (auto &[id, otra] : m_escuchas)
        if (otra.get() != &e && otra->esConsulta && otra->idConsulta == e.idConsulta)
            otra->reanudacionGuardada.reset();
    std::erase_if(m_recordados, [&](const ObjetivoRecordado &r) { return r.clave == clave; });
}

void Database::recordarObjetivo(Escucha &e)
{
    if (!e.reanudacionGuardada)
        return;
    std::string clave = claveObjetivo(e);
    for (const auto &[id, otra] : m_escuchas)
        if (otra.get() != &e && otra->esConsulta && otra->idConsulta == e.idConsulta)
            return;   // still listened to: that listener's changes go on reaching the cache
    std::erase_if(m_recordados, [&](const ObjetivoRecordado &r) { return r.clave == clave; });
    m_recordados.push_back(
        {std::move(clave), std::move(*e.reanudacionGuardada), std::move(e.miembros), std::move(e.vista)});
    if (m_recordados.size() > kObjetivosRecordados)
        m_recordados.pop_front();
    // Only the newest keep their views, within the bounds.
    std::size_t vistas = 0, documentos = 0;
    for (auto it = m_recordados.rbegin(); it != m_recordados.rend(); ++it) {
        if (!it->vista)
            continue;
        documentos += it->vista->matchingCount();
        if (++vistas > kVistasRecordadas || documentos > kDocumentosEnVistas)
            it->vista.reset();
    }
}

void Database::olvidarObjetivo(Escucha &e)
{
    const std::string clave = claveObjetivo(e);
    std::vector<cliente::Almacen::Cambio> c;
    m_almacen->recorrer(std::string(kMiembro) + clave + '\x01', [&](std::string_view k, std::string_view) {
        c.push_back({std::string(k), std::nullopt});
        return true;
    });
    c.push_back({std::string(kObjetivo) + clave, std::nullopt});
    m_almacen->escribir(c);
    e.reanudacion.clear();
    e.reanudacionGuardada.reset();
    std::erase_if(m_recordados, [&](const ObjetivoRecordado &r) { return r.clave == clave; });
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
                e->reanudacionGuardada.reset();   // members the cache does not list for it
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
    for (DocumentUpdate &u : cambios.documentos)
        compartirVersion(u);
    std::vector<Path> afectados;
    if (!e.esConsulta) {
        for (const DocumentUpdate &u : cambios.documentos)
            if (u.path == e.documento) {
                guardarRemotos({u}, true);
                afectados.push_back(u.path);
            }
    } else {
        bool reinicio = cambios.reinicio || (e.esperandoReinicio && !cambios.rutas);
        // The members before the answer: what the cache lists too while it holds their token.
        std::set<Path> antes;
        if (cambios.rutas) {
            // Resumed: keep what is still listed, drop the rest; changed documents follow.
            std::set<Path> siguen;
            for (const Path &p : *cambios.rutas)
                siguen.insert(siguen.end(), rutaTenida(p));
            for (const Path &p : e.miembros)
                if (!siguen.count(p))
                    afectados.push_back(p);
            antes = std::exchange(e.miembros, std::move(siguen));
            reinicio = true;
        } else if (reinicio) {
            afectados.assign(e.miembros.begin(), e.miembros.end());
            antes = std::exchange(e.miembros, {});
        }
        const bool guardadosSabidos = reinicio && e.reanudacionGuardada.has_value();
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
        persistirObjetivo(e, cambios.documentos, reinicio, guardadosSabidos ? &antes : nullptr);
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
    // Refused: what the cache lists for this target is no longer what this user may read, and a
    // listen of it again (a store asking after a while) would answer with it at once, before the
    // service refuses it again.
    if (it->second->esConsulta && error.code() == Code::PermissionDenied)
        olvidarObjetivo(*it->second);
    it->second->error = std::move(error);
    it->second->sucio = true;
    programarEntrega();
}

} // namespace db
