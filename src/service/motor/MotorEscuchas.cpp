// The listens of the store thread: starting and ending them, sharing one result between the
// listens that follow it, and routing each commit's changes to them. Reads, queries and
// commits are in Motor.cpp.
#include "service/motor/Motor.h"

#include "service/red/JsonEventos.h"
#include "service/reglas/Reglas.h"

#include "platform/db/Binary.h"
#include "platform/db/Json.h"

#include <algorithm>
#include <map>
#include <unordered_set>

namespace service {

std::uint64_t Motor::reservar()
{
    const std::uint64_t id = m_siguienteId.fetch_add(1);
    std::lock_guard l(m_controlesMutex);
    m_controles.emplace(id, std::make_shared<Control>());
    return id;
}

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
    if (enHiloPropio()) {
        // Possibly inside this listen's own callback, which holds its mutex.
        c->activo = false;
    } else {
        std::lock_guard l(c->m);   // waits for a running callback to finish
        c->activo = false;
    }
    encolar([this, id] { quitarOyente(id); });
}

namespace {

// How much of the event Reglas::recorte takes out for listen `quien` (Reglas::Corte): nothing; the
// cut shared by every reader who owns none of its members' cards; or one of his own (a post's
// marks, or another's card cut beside a document that others get cut and he whole: his own card,
// a post holding only his marks).
Reglas::Corte corteDe(const Identidad &quien, const EventoEscucha &e)
{
    if (quien.servidor)
        return Reglas::Corte::ninguno;
    bool comun = false;
    bool suya = false;
    bool propio = false;
    const auto ver = [&](const db::Document &d) {
        if (propio)
            return;
        switch (Reglas::corteDe(quien, d)) {
        case Reglas::Corte::propio: propio = true; break;
        case Reglas::Corte::comun: comun = true; break;
        case Reglas::Corte::ninguno: suya = suya || Reglas::cambiaConElLector(d); break;
        }
    };
    for (const db::Document &d : e.documentos)
        ver(d);
    for (const db::DocumentChange &cambio : e.cambios.changes)
        ver(cambio.document);
    if (propio || (comun && suya))
        return Reglas::Corte::propio;
    return comun ? Reglas::Corte::comun : Reglas::Corte::ninguno;
}

// The event as listen `quien` may read it (Reglas::recorte): a copy of its own, whose text is made
// for it alone.
EventoEscucha recortado(const Identidad &quien, const EventoEscucha &e, const Reglas::Lector &leer)
{
    EventoEscucha r = e;
    r.textoCompartido.reset();
    for (db::Document &d : r.documentos)
        if (std::optional<db::Document> parte = Reglas::recorte(quien, d, leer))
            d = std::move(*parte);
    for (db::DocumentChange &cambio : r.cambios.changes)
        if (std::optional<db::Document> parte = Reglas::recorte(quien, cambio.document, leer))
            cambio.document = std::move(*parte);
    return r;
}

} // namespace

bool Motor::entregar(Oyente &o, const EventoEscucha &e, std::optional<EventoEscucha> *comun)
{
    std::lock_guard l(o.control->m);
    if (!o.control->activo)
        return false;
    switch (corteDe(o.quien, e)) {
    case Reglas::Corte::ninguno:
        o.alEvento(e);
        break;
    case Reglas::Corte::comun:
        // Every reader of a shared result but a document's owner gets the same cut (another's
        // member card without his settings): made once, with one text for them all.
        if (comun) {
            if (!*comun) {
                *comun = recortado(o.quien, e, lectorFn());
                (*comun)->textoCompartido = std::make_shared<TextoCompartido>();
            }
            (*comun)->objetivo = e.objetivo;
            o.alEvento(**comun);
            break;
        }
        [[fallthrough]];
    case Reglas::Corte::propio:
        o.alEvento(recortado(o.quien, e, lectorFn()));
        break;
    }
    return true;
}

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
    auto it = m_oyentes.find(id);
    if (it == m_oyentes.end())
        return;
    const Oyente &o = it->second;
    if (auto u = m_escuchasPorUsuario.find(o.quien.uid); u != m_escuchasPorUsuario.end() && --u->second <= 0)
        m_escuchasPorUsuario.erase(u);
    if (auto r = m_retenidoPorUsuario.find(o.quien.uid); r != m_retenidoPorUsuario.end()) {
        if (auto n = r->second.vistas.find(o.compartida); n != r->second.vistas.end() && --n->second <= 0) {
            r->second.vistas.erase(n);
            if (auto v = m_vistas.find(o.compartida); v != m_vistas.end()) {
                r->second.bytes -= v->second.bytes;
                r->second.memoria -= v->second.memoria;
            }
        }
        if (r->second.vistas.empty())
            m_retenidoPorUsuario.erase(r);
    }
    if (auto v = m_vistas.find(o.compartida); v != m_vistas.end()) {
        std::erase(v->second.oyentes, id);
        v->second.cargosAlDia = false;
        v->second.lectoresAlDia = false;
        if (v->second.oyentes.empty()) {
            quitarDeIndices(v->second);
            if (auto c = m_vistaPorClave.find(v->second.clave); c != m_vistaPorClave.end()) {
                std::erase(c->second, v->first);
                if (c->second.empty())
                    m_vistaPorClave.erase(c);
            }
            m_vistas.erase(v);
        }
    }
    m_oyentes.erase(it);
}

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

bool Motor::permiteObjetivo(const Oyente &o)
{
    if (o.esDocumento)
        return Reglas::permiteDocumento(o.quien, o.documento, Operacion::Leer, lectorFn());
    return permiteConsulta(o.quien, m_vistas.at(o.compartida).consulta->query());
}

namespace {

// What makes two listens' results the same (see Motor::Vista). A filtered collection query's
// key holds no reader: which of its results a listen joins is what his rules leave of it
// (Motor::vistaPara).
std::string claveDeVista(const Identidad &quien, const Objetivo &objetivo)
{
    if (const db::Path *ruta = std::get_if<db::Path>(&objetivo))
        return "d\n" + ruta->toString();
    const db::Query &q = std::get<db::Query>(objetivo);
    std::string clave = db::dumpJson(db::toJson(q));
    if (!Reglas::filtraDocumentos(q, quien))
        return "c\n" + clave;
    if (!q.isCollectionGroup())
        return "f\n" + clave;
    return "g\n" + std::string(quien.servidor ? "*" : quien.uid) + "\n" + quien.correo + "\n" + clave;
}

} // namespace

void Motor::compartir(Oyente &o, const std::string &clave, std::uint64_t junto, qint64 bytes, qint64 memoria)
{
    if (junto) {
        Vista &v = m_vistas.at(junto);
        v.oyentes.push_back(o.id);
        v.cargosAlDia = false;
        v.lectoresAlDia = false;
        o.compartida = v.id;
        o.vista.reset();
        o.actual.reset();
        return;
    }
    Vista v;
    v.id = m_siguienteVista++;
    v.clave = clave;
    v.esDocumento = o.esDocumento;
    v.documento = o.documento;
    v.actual = std::move(o.actual);
    v.oyentes.push_back(o.id);
    v.bytes = bytes;
    v.memoria = memoria;
    if (!o.esDocumento) {
        const db::Query &q = o.vista->query();
        v.filtrada = Reglas::filtraDocumentos(q, o.quien);
        if (q.isCollectionGroup())
            m_porGrupo[q.collectionId()].insert(v.id);
        else
            m_porColeccion[q.collection().toString()].insert(v.id);
        v.consulta = std::move(o.vista);
    } else {
        m_porDocumento[o.documento.toString()].insert(v.id);
    }
    o.vista.reset();
    o.actual.reset();
    o.compartida = v.id;
    m_vistaPorClave[clave].push_back(v.id);
    m_vistas.emplace(v.id, std::move(v));
}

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

    // The first result and the commits routed before it come from one state of the store.
    struct Lectura {
        Deposito &d;
        ~Lectura() { d.terminarLectura(); }
    };
    const bool unaLectura = m_deposito->empezarLectura();
    Lectura lectura{*m_deposito};
    ponerseAlDia();

    EventoEscucha e;
    e.tipo = EventoEscucha::Tipo::Inicial;
    e.objetivo = objetivoId;
    const Version ahora = m_deposito->version();
    e.version = ahora;
    // Older than the shared store's horizon, a resume gets the whole result again.
    const bool reanudar = reanudarDesde && *reanudarDesde <= ahora && *reanudarDesde >= m_deposito->horizonte();
    e.reanudada = reanudar;
    // A resumed listen leaves out a document only when it was not written since the resume
    // version and the caller has it: named in `tenidas` or, without that list, sure to have
    // been in the earlier result (`porEscritura`, decided per target below).
    std::unordered_set<std::string> tiene;
    if (reanudar && tenidas)
        for (const db::Path &p : *tenidas)
            tiene.insert(p.toString());
    auto omitible = [&](const db::Path &p, Version v, bool porEscritura) {
        return reanudar && v <= *reanudarDesde && (tenidas ? tiene.count(p.toString()) != 0 : porEscritura);
    };

    auto fallar = [&](db::Error error) {
        e.tipo = EventoEscucha::Tipo::Error;
        e.error = std::move(error);
        entregar(o, e);
        std::lock_guard l(m_controlesMutex);
        m_controles.erase(id);
    };
    if (m_limiteEscuchasUsuario > 0 && !o.quien.servidor && !o.quien.uid.empty()) {
        auto n = m_escuchasPorUsuario.find(o.quien.uid);
        if (n != m_escuchasPorUsuario.end() && n->second >= m_limiteEscuchasUsuario)
            return fallar(db::Error(db::Code::ResourceExhausted,
                                    "Esta cuenta ya tiene abiertas " + std::to_string(m_limiteEscuchasUsuario) +
                                        " escuchas, el máximo. Cierra alguna antes de abrir otra."));
    }

    if (const db::Path *ruta = std::get_if<db::Path>(&objetivo)) {
        o.esDocumento = true;
        o.documento = *ruta;
        if (db::Status s = accesoDocumento(o.quien, *ruta); !s.ok())
            return fallar(s.error());
        Version v = 0;
        db::Result<std::optional<db::Document>> doc = cargar(*ruta, &v);
        if (!doc.ok())
            return fallar(doc.error());
        o.actual = *doc;
        if (o.actual) {
            e.rutas.push_back(*ruta);
            if (!omitible(*ruta, v, true))
                e.documentos.push_back(*o.actual);
        }
    } else {
        const db::Query &q = std::get<db::Query>(objetivo);
        if (db::Status s = accesoConsulta(o.quien, q); !s.ok())
            return fallar(s.error());
        std::unordered_map<std::string, Version> versiones;
        db::Result<std::vector<db::Document>> docs = candidatos(o.quien, q, reanudar ? &versiones : nullptr, unaLectura);
        if (!docs.ok())
            return fallar(docs.error());
        o.vista.emplace(q);
        o.vista->reset(*docs);
        // A page after a cursor with a limit holds its window alone; what follows it is read
        // when a change leaves it room.
        if (porCabeza(q))
            o.vista->keepHead();
        const std::vector<db::Document> &ventana = o.vista->documents();
        if (reanudar) {
            // A document not written since the resume version joins the result only through a
            // limit (another one left the window) or per-document access (a new membership);
            // without both, it was surely in the earlier result.
            const bool porEscritura = !q.limitValue() && !Reglas::filtraDocumentos(q, o.quien);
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
    // What the person's listens hold in all is bounded: a result they do not follow yet takes
    // what it holds, encoded and in memory, from their allowances (one they follow already takes
    // nothing more). A limited query holds every document it matches, not only its window; what
    // the first event sends is the window.
    const bool cuenta = (m_limiteBytesUsuario > 0 || m_limiteMemoriaUsuario > 0) && !o.quien.servidor &&
                        !o.quien.uid.empty();
    Medida retiene;
    qint64 bytes = 0;
    if (o.actual) {
        retiene = medir(*o.actual);
        bytes = retiene.bytes;
    } else if (o.vista) {
        o.vista->forEachMatching([&](const db::Document &d) { retiene += medir(d); });
        if (o.vista->matchingCount() == o.vista->documents().size())
            bytes = retiene.bytes;
        else
            for (const db::Document &d : o.vista->documents())
                bytes += qint64(db::encodeBinary(d).size());
    }
    const qint64 memoria = retiene.memoria;
    const std::string clave = claveDeVista(o.quien, o.esDocumento ? Objetivo(o.documento) : Objetivo(o.vista->query()));
    const std::uint64_t junto = vistaPara(o, clave);
    if (cuenta) {
        const Retenido &r = m_retenidoPorUsuario[o.quien.uid];
        const bool sigue = junto && r.vistas.count(junto);
        const bool pasaBytes = m_limiteBytesUsuario > 0 && r.bytes + retiene.bytes > m_limiteBytesUsuario;
        const bool pasaMemoria = m_limiteMemoriaUsuario > 0 && r.memoria + memoria > m_limiteMemoriaUsuario;
        if (!sigue && (pasaBytes || pasaMemoria)) {
            if (r.vistas.empty())
                m_retenidoPorUsuario.erase(o.quien.uid);
            return fallar(excesoRetenido(pasaBytes));
        }
    }
    e.bytes = bytes;
    auto [it, _] = m_oyentes.emplace(id, std::move(o));
    ++m_escuchasPorUsuario[it->second.quien.uid];
    compartir(it->second, clave, junto, retiene.bytes, memoria);
    if (cuenta) {
        Retenido &r = m_retenidoPorUsuario[it->second.quien.uid];
        if (r.vistas[it->second.compartida]++ == 0) {
            r.bytes += m_vistas.at(it->second.compartida).bytes;
            r.memoria += m_vistas.at(it->second.compartida).memoria;
        }
    }
    entregar(it->second, e);
}

void Motor::entregarATodos(const Vista &v, EventoEscucha &e, const std::vector<std::uint64_t> &salvo)
{
    // One event for all: the change list (and its JSON text, see EventoEscucha::textoCambios)
    // is made once. Callbacks only queue, so the list of listens stays as it is meanwhile.
    e.textoCompartido = std::make_shared<TextoCompartido>();
    std::optional<EventoEscucha> comun;   // the cut all its readers but an owner get (entregar)
    for (std::uint64_t id : v.oyentes) {
        if (!salvo.empty() && std::find(salvo.begin(), salvo.end(), id) != salvo.end())
            continue;
        auto it = m_oyentes.find(id);
        if (it == m_oyentes.end())
            continue;
        e.objetivo = it->second.objetivoId;
        entregar(it->second, e, &comun);
    }
}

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

    Ruta r;
    for (auto &[id, ups] : porVista) {
        auto it = m_vistas.find(id);
        if (it == m_vistas.end())
            continue;
        if (it->second.filtrada)
            cambiarFiltrada(it->second, std::move(ups), version, r);
        else
            cambiarVista(it->second, ups, version, r);
    }
}

void Motor::cambiarVista(Vista &v, const std::vector<db::DocumentUpdate> &ups, Version version, Ruta &r)
{
    // What the result holds before and after the commit, its documents measured once.
    const auto retenidos = [&] {
        Medida m;
        if (v.esDocumento) {
            if (v.actual)
                m = r.medidas.de(*v.actual);
            return m;
        }
        // A path updated more than once in this commit holds one document: measured once.
        std::unordered_set<db::Path> vistos;
        for (std::size_t i = 0; i < ups.size(); ++i) {
            if (!vistos.insert(ups[i].path).second)
                continue;
            if (const db::Document *d = v.consulta->matchingDocument(ups[i].path))
                m += r.medidas.de(*d);
        }
        return m;
    };
    EventoEscucha e;
    e.tipo = EventoEscucha::Tipo::Cambios;
    e.version = version;
    const Medida antes = retenidos();
    if (v.esDocumento) {
        const std::optional<db::Document> &nuevo = ups.back().document;
        db::DocumentChange c;
        if (!v.actual && !nuevo)
            return;
        if (!v.actual)
            c = {db::DocumentChange::Type::Added, *nuevo, -1, 0};
        else if (!nuevo)
            c = {db::DocumentChange::Type::Removed, *v.actual, 0, -1};
        else
            c = {db::DocumentChange::Type::Modified, *nuevo, 0, 0};
        v.actual = nuevo;
        e.cambios.changes.push_back(std::move(c));
    } else if (!v.consulta->headOnly()) {
        e.cambios = v.consulta->apply(ups);
    } else {
        // What its window lacks is read for the one reader of it (vistaPara), or anyone where
        // the collection's rule decides for all.
        const Identidad quien = m_oyentes.at(v.oyentes.front()).quien;
        const db::Query &q = v.consulta->query();
        const db::QueryView::More mas = [&](const db::Document &tras, std::size_t n) {
            return siguientes(quien, q, tras, n);
        };
        e.cambios = v.consulta->apply(ups, mas);
        if (v.consulta->lacking()) {
            // Unread, it cannot be kept exact: its listens end, and their clients listen again.
            const std::vector<std::uint64_t> oyentes = v.oyentes;
            for (std::uint64_t o : oyentes)
                if (auto f = m_oyentes.find(o); f != m_oyentes.end())
                    terminar(f->second, db::Error(db::Code::Unavailable, "No se pudo leer lo que sigue de la página; vuelve a escuchar."));
            return;
        }
    }
    Medida despues = retenidos();
    Medida sale;
    if (!v.esDocumento && v.consulta->headOnly()) {
        // It holds its window alone, before and after: what came in or went out of it that no
        // update names was read past it or let go past it.
        std::unordered_set<db::Path> nombrados;
        for (const db::DocumentUpdate &u : ups)
            nombrados.insert(u.path);
        for (const db::DocumentChange &c : e.cambios.changes)
            if (!nombrados.count(c.document.path())) {
                if (c.type == db::DocumentChange::Type::Added)
                    despues += r.medidas.de(c.document);
                else if (c.type == db::DocumentChange::Type::Removed)
                    sale += r.medidas.de(c.document);
            }
    }
    // A result that grew past a person's allowance ends that person's listens of it, without
    // this change; the others get it.
    db::Error exceso;
    Medida antesConSale = antes;
    antesConSale += sale;
    const std::vector<std::uint64_t> fuera = retenerCambio(v, antesConSale, despues, exceso);
    if (!e.cambios.empty())
        entregarATodos(v, e, fuera);
    for (std::uint64_t o : fuera)
        if (auto f = m_oyentes.find(o); f != m_oyentes.end())
            terminar(f->second, exceso);
}

namespace {

// What decides who takes part in a chat (chat::participa).
constexpr std::string_view kCamposDeParticipacion[] = {"miembros", "esCanal", "grupoDeEspacio", "abierto", "esSolo",
                                                       "soloUid"};

} // namespace

void Motor::publicar(const std::vector<db::DocumentUpdate> &cambios, Version version, const Reglas::Lector *antes)
{
    for (const db::DocumentUpdate &u : cambios)
        m_ordenes.apply(u);
    const std::map<std::uint64_t, std::vector<std::uint64_t>> filtradas = revisarPermisos(cambios, antes);
    enrutar(cambios, version);
    // What such a reader may no longer read (or may now: a group spans companies) leaves (or
    // joins) his result, judged once for all his listens of it (MotorLectores.cpp). Routing may
    // have ended some of them (a result grown past an allowance).
    for (const auto &[vid, oyentes] : filtradas) {
        auto v = m_vistas.find(vid);
        if (v == m_vistas.end())
            continue;
        std::vector<std::uint64_t> vivos;
        for (std::uint64_t id : oyentes)
            if (auto o = m_oyentes.find(id); o != m_oyentes.end() && o->second.compartida == vid)
                vivos.push_back(id);
        if (!vivos.empty())
            rejuzgar(v->second, vivos);
    }
}

std::map<std::uint64_t, std::vector<std::uint64_t>> Motor::revisarPermisos(const std::vector<db::DocumentUpdate> &cambios,
                                                                           const Reglas::Lector *antes)
{
    // Losing a membership ends the listens that depended on it (the member document deleted, or
    // given "Dar de baja": `activo` set to false); so does a connection's
    // document changing (the companies it joins) for the listens under that connection.
    // A chat's document changing (its members, or whether it is open to the company) does the
    // same for the listens under that chat: whoever is taken out of it stops reading it.
    std::unordered_set<std::string> uids;
    std::unordered_set<std::string> conexiones;
    std::vector<const db::Path *> chats;
    // A post whose audience changes does the same for the listens of it and of its comments, and
    // so does any change of an internal request for the listens of it and of its activity (who
    // reads one is named in it, or holds a right: judged again at its next change).
    std::vector<const db::Path *> posts;
    for (const db::DocumentUpdate &u : cambios) {
        const db::Path &p = u.path;
        if (p.segmentCount() == 4 && p.segment(0) == "empresas" && p.segment(2) == "usuarios") {
            // Another instance's commit comes without the state before it: judged whenever the
            // document is left deactivated.
            if (!u.document || (dadoDeBaja(&u.document->fields()) && (!antes || !dadoDeBaja((*antes)(p)))))
                uids.emplace(p.segment(3));
        } else if (p.segmentCount() == 2 && p.segment(0) == "conexiones")
            conexiones.emplace(p.segment(1));
        else if (p.segmentCount() == 4 && p.segment(2) == "chats" &&
                 (p.segment(0) == "empresas" || p.segment(0) == "conexiones")) {
            // A message's send rewrites its chat's last message: no listen to check then.
            const db::Value *previo = antes ? (*antes)(p) : nullptr;
            const bool participacion =
                !antes || !previo || !u.document ||
                std::any_of(std::begin(kCamposDeParticipacion), std::end(kCamposDeParticipacion),
                            [&](std::string_view c) { return cambia(previo, u.document->fields(), c); });
            if (participacion)
                chats.push_back(&p);
        } else if (p.segmentCount() == 4 && p.segment(0) == "empresas" && p.segment(2) == "muro" && u.document) {
            const db::Value *previo = antes ? (*antes)(p) : nullptr;
            if (!antes || (previo && cambia(previo, u.document->fields(), "audiencia")))
                posts.push_back(&p);
        } else if (p.segmentCount() == 4 && p.segment(0) == "empresas" && p.segment(2) == "solicitudes") {
            posts.push_back(&p);
        }
    }
    if (uids.empty() && conexiones.empty() && chats.empty() && posts.empty())
        return {};
    // Whether a listen's target is a changed chat or lies under one.
    const auto bajoChat = [&](const Oyente &o) {
        if (chats.empty())
            return false;
        const Vista &v = m_vistas.at(o.compartida);
        if (!v.esDocumento && v.consulta->query().isCollectionGroup())
            return false;
        const db::Path &p = v.esDocumento ? v.documento : v.consulta->query().collection();
        return p.segmentCount() >= 4 && std::any_of(chats.begin(), chats.end(), [&](const db::Path *c) {
                   return p.segment(3) == c->segment(3) && p.segment(1) == c->segment(1) &&
                          p.segment(2) == c->segment(2) && p.segment(0) == c->segment(0);
               });
    };
    // Whether a listen's target is a post whose audience changed, or lies under one (its comments);
    // a request that changed, or its activity.
    const auto dePost = [&](const Oyente &o) {
        if (posts.empty())
            return false;
        const Vista &v = m_vistas.at(o.compartida);
        if (!v.esDocumento && v.consulta->query().isCollectionGroup())
            return false;
        const db::Path &p = v.esDocumento ? v.documento : v.consulta->query().collection();
        return p.segmentCount() >= 4 && std::any_of(posts.begin(), posts.end(), [&](const db::Path *c) {
                   return p.segment(3) == c->segment(3) && p.segment(2) == c->segment(2) &&
                          p.segment(1) == c->segment(1) && p.segment(0) == c->segment(0);
               });
    };
    // Whether a listen's target lies under one of the changed connections.
    const auto bajoConexion = [&](const Oyente &o) {
        if (conexiones.empty())
            return false;
        const Vista &v = m_vistas.at(o.compartida);
        if (!v.esDocumento && v.consulta->query().isCollectionGroup())
            return true;
        const db::Path &p = v.esDocumento ? v.documento : v.consulta->query().collection();
        return p.segmentCount() >= 2 && p.segment(0) == "conexiones" && conexiones.count(std::string(p.segment(1)));
    };
    std::vector<std::uint64_t> perdidos;
    std::map<std::uint64_t, std::vector<std::uint64_t>> filtradas;   // result -> its listens to judge again
    for (auto &[id, o] : m_oyentes) {
        if (o.quien.servidor || (!uids.count(o.quien.uid) && !bajoConexion(o) && !bajoChat(o) && !dePost(o)))
            continue;
        const Vista &v = m_vistas.at(o.compartida);
        if (!permiteObjetivo(o))
            perdidos.push_back(id);
        else if (v.filtrada)
            filtradas[v.id].push_back(id);
    }
    for (std::uint64_t id : perdidos)
        terminar(m_oyentes.at(id), denegado());
    return filtradas;
}

} // namespace service
