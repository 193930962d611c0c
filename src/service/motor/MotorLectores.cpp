// The readers of the store thread's filtered results (Motor::Vista::filtrada): a query whose
// documents each reader's rules filter (the wall, where a post addressed to chosen people is
// theirs; a company's chats) is shared by the readers who may read the same of it. A new listen
// joins the result that holds exactly what his own would; a commit bringing a document that not
// every admitted reader may read judges it for each reader of the result, and readers who judge
// it apart get a copy of the result, as it was before the commit, that they alone follow from
// then on. So a member never gets what the rules deny him, and a thousand members who read the
// wall alike cost one result per commit, not a thousand. The rest of the listens is in
// MotorEscuchas.cpp.
#include "service/motor/Motor.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace service {

namespace {

// The results of one key a new listen is compared with before it makes one of its own: a
// comparison walks both results, and a key whose readers all read it differently would have
// one result per listen.
constexpr std::size_t kResultadosComparados = 32;

// Whether two results of one query hold the same documents (not only the same window): what a
// reader's commits will bring depends on all of them.
bool mismasCoincidencias(const db::QueryView &a, const db::QueryView &b)
{
    if (a.matchingCount() != b.matchingCount())
        return false;
    std::vector<const db::Document *> de;
    de.reserve(a.matchingCount());
    a.forEachMatching([&](const db::Document &d) { de.push_back(&d); });
    std::size_t i = 0;
    bool igual = true;
    b.forEachMatching([&](const db::Document &d) {
        if (igual && (i >= de.size() || !(*de[i] == d)))
            igual = false;
        ++i;
    });
    return igual && i == de.size();
}

// The same reader to the rules: the same identity, and the same proof of its address.
bool mismoLector(const Identidad &a, const Identidad &b)
{
    return a == b && a.correoVerificado == b.correoVerificado;
}

} // namespace

const std::vector<Motor::Vista::Lector> &Motor::lectoresDe(Vista &v)
{
    if (v.lectoresAlDia)
        return v.lectores;
    v.lectores.clear();
    std::unordered_map<std::string_view, std::vector<std::size_t>> porUid;
    for (std::uint64_t id : v.oyentes) {
        auto o = m_oyentes.find(id);
        if (o == m_oyentes.end())
            continue;
        std::vector<std::size_t> &suyos = porUid[o->second.quien.uid];
        auto k = std::find_if(suyos.begin(), suyos.end(),
                              [&](std::size_t i) { return mismoLector(v.lectores[i].quien, o->second.quien); });
        if (k == suyos.end()) {
            suyos.push_back(v.lectores.size());
            v.lectores.push_back({o->second.quien, {}});
            k = suyos.end() - 1;
        }
        v.lectores[*k].oyentes.push_back(id);
    }
    v.lectoresAlDia = true;
    return v.lectores;
}

std::uint64_t Motor::vistaPara(const Oyente &o, const std::string &clave) const
{
    auto it = m_vistaPorClave.find(clave);
    if (it == m_vistaPorClave.end() || it->second.empty())
        return 0;
    const Vista &primera = m_vistas.at(it->second.front());
    if (!primera.filtrada || !o.vista)
        return primera.id;
    std::size_t comparados = 0;
    for (std::uint64_t id : it->second) {
        if (++comparados > kResultadosComparados)
            break;
        const Vista &v = m_vistas.at(id);
        // One that holds its window alone reads what follows it for one reader: only his own
        // listens join it.
        if (v.consulta->headOnly() != o.vista->headOnly() ||
            (v.consulta->headOnly() && !mismoLector(m_oyentes.at(v.oyentes.front()).quien, o.quien)))
            continue;
        if (mismasCoincidencias(*v.consulta, *o.vista))
            return id;
    }
    return 0;
}

std::uint64_t Motor::apartar(Vista &v, const std::vector<std::uint64_t> &oyentes)
{
    Vista n;
    n.id = m_siguienteVista++;
    n.clave = v.clave;
    n.filtrada = true;
    n.consulta.emplace(v.consulta->query());
    std::vector<db::Document> docs;
    docs.reserve(v.consulta->matchingCount());
    v.consulta->forEachMatching([&](const db::Document &d) { docs.push_back(d); });
    n.consulta->reset(docs);
    if (v.consulta->headOnly())
        n.consulta->keepHead();
    n.bytes = v.bytes;
    n.memoria = v.memoria;
    const db::Query &q = n.consulta->query();
    if (q.isCollectionGroup())
        m_porGrupo[q.collectionId()].insert(n.id);
    else
        m_porColeccion[q.collection().toString()].insert(n.id);
    m_vistaPorClave[n.clave].push_back(n.id);
    const std::uint64_t id = n.id;
    Vista &a = m_vistas.emplace(id, std::move(n)).first->second;
    const std::unordered_set<std::uint64_t> movidos(oyentes.begin(), oyentes.end());
    std::unordered_map<std::string, int> porPersona;
    std::erase_if(v.oyentes, [&](std::uint64_t o) {
        if (!movidos.count(o))
            return false;
        a.oyentes.push_back(o);
        if (auto it = m_oyentes.find(o); it != m_oyentes.end()) {
            it->second.compartida = a.id;
            if (!it->second.quien.servidor)
                ++porPersona[it->second.quien.uid];
        }
        return true;
    });
    v.cargosAlDia = v.lectoresAlDia = false;
    // Each person is charged once for each result he follows (MotorRetenido.cpp): the copy holds
    // what the result held, so one who left it for the copy is charged the same.
    for (const auto &[uid, k] : porPersona) {
        auto r = m_retenidoPorUsuario.find(uid);
        if (r == m_retenidoPorUsuario.end())
            continue;
        auto en = r->second.vistas.find(v.id);
        if (en == r->second.vistas.end())
            continue;
        const int llevados = std::min(k, en->second);
        if (en->second - llevados <= 0) {
            r->second.vistas.erase(en);
            r->second.bytes -= v.bytes;
            r->second.memoria -= v.memoria;
        } else {
            en->second -= llevados;
        }
        r->second.bytes += a.bytes;
        r->second.memoria += a.memoria;
        r->second.vistas[a.id] = llevados;
    }
    return id;
}

void Motor::cambiarFiltrada(Vista &v, std::vector<db::DocumentUpdate> ups, Version version, Ruta &r)
{
    if (!r.leer)
        r.leer = lectorFn();
    // A document the query does not take leaves the result either way: only those it takes are
    // judged (a message's send rewrites its chat, under every person's listens of the company's
    // chats). A document every reader admitted to the collection may read (a post for everyone)
    // is judged once for all the results of this commit, not per reader; a group spans
    // companies, so there each one is judged.
    const db::Query &q = v.consulta->query();
    const bool grupo = q.isCollectionGroup();
    std::vector<std::size_t> juzgar;
    for (std::size_t i = 0; i < ups.size(); ++i) {
        const db::DocumentUpdate &u = ups[i];
        if (!u.document || !q.matches(*u.document))
            continue;
        if (!grupo) {
            auto [it, nuevo] = r.deTodos.try_emplace(u.path.toString(), false);
            if (nuevo)
                it->second = Reglas::legiblePorTodos(u.path, u.document->fields());
            if (it->second)
                continue;
        }
        juzgar.push_back(i);
    }
    if (juzgar.empty())
        return cambiarVista(v, ups, version, r);

    // A document that names everyone who may read it (a post addressed to chosen people: its
    // author and those it names) is refused to every other reader by its rule alone, whatever
    // his role or membership: only those it names are judged, so a post for two costs the
    // thousand others of a wall no reading of their member documents.
    std::vector<const std::vector<std::string> *> solo(juzgar.size(), nullptr);
    for (std::size_t j = 0; j < juzgar.size(); ++j) {
        const db::DocumentUpdate &u = ups[juzgar[j]];
        auto [it, nuevo] = r.soloPara.try_emplace(u.path.toString());
        if (nuevo)
            it->second = Reglas::soloPara(u.path, u.document->fields());
        if (it->second)
            solo[j] = &*it->second;
    }
    const auto puedeLeer = [&](const Identidad &quien, std::size_t j) {
        if (solo[j] && !quien.servidor && std::find(solo[j]->begin(), solo[j]->end(), quien.uid) == solo[j]->end())
            return false;
        return Reglas::permiteDocumento(quien, ups[juzgar[j]].path, Operacion::Leer, *r.leer);
    };

    // Each reader's outcome (which of those documents he may read); readers with the same one
    // keep following one result.
    struct Desenlace {
        std::vector<bool> lee;
        std::vector<std::uint64_t> oyentes;
        std::size_t lectores = 0;
    };
    std::vector<Desenlace> desenlaces;
    std::vector<bool> lee(juzgar.size());
    for (const Vista::Lector &l : lectoresDe(v)) {
        for (std::size_t j = 0; j < juzgar.size(); ++j)
            lee[j] = puedeLeer(l.quien, j);
        auto d = std::find_if(desenlaces.begin(), desenlaces.end(), [&](const Desenlace &x) { return x.lee == lee; });
        if (d == desenlaces.end()) {
            desenlaces.push_back({lee, {}, 0});
            d = desenlaces.end() - 1;
        }
        d->oyentes.insert(d->oyentes.end(), l.oyentes.begin(), l.oyentes.end());
        ++d->lectores;
    }
    // The most readers keep this result; the others each get a copy of it as it was before this
    // commit, and the commit is applied to each as its readers may read it.
    const auto mayor = std::max_element(desenlaces.begin(), desenlaces.end(), [](const Desenlace &a, const Desenlace &b) {
        return a.lectores < b.lectores;
    });
    std::vector<std::pair<std::uint64_t, const std::vector<bool> *>> destinos;
    destinos.emplace_back(v.id, mayor == desenlaces.end() ? nullptr : &mayor->lee);
    for (auto d = desenlaces.begin(); d != desenlaces.end(); ++d)
        if (d != mayor)
            destinos.emplace_back(apartar(v, d->oyentes), &d->lee);
    for (const auto &[id, lee] : destinos) {
        auto it = m_vistas.find(id);
        if (it == m_vistas.end())
            continue;
        std::vector<db::DocumentUpdate> suyos = ups;
        for (std::size_t j = 0; j < juzgar.size(); ++j)
            if (!lee || !(*lee)[j])
                suyos[juzgar[j]].document.reset();
        cambiarVista(it->second, suyos, version, r);
    }
}

void Motor::rejuzgar(Vista &v, const std::vector<std::uint64_t> &oyentes)
{
    const std::unordered_set<std::uint64_t> marcados(oyentes.begin(), oyentes.end());
    const std::vector<Vista::Lector> lectores = lectoresDe(v);   // a copy: apartar changes them
    const db::Query q = v.consulta->query();
    const Version version = m_deposito->version();
    // One reader: his result is made again in place.
    if (lectores.size() == 1) {
        db::Result<std::vector<db::Document>> docs = candidatos(lectores.front().quien, q, nullptr);
        if (!docs.ok())
            return;
        EventoEscucha e;
        e.tipo = EventoEscucha::Tipo::Cambios;
        e.version = version;
        const bool cabeza = v.consulta->headOnly();
        e.cambios = v.consulta->reset(*docs);
        if (cabeza)
            v.consulta->keepHead();
        if (!e.cambios.empty())
            entregarATodos(v, e);
        return;
    }
    // Several: a reader whose result is no longer the shared one takes his listens to a result of
    // his own, made again from the store.
    for (const Vista::Lector &l : lectores) {
        if (std::none_of(l.oyentes.begin(), l.oyentes.end(), [&](std::uint64_t id) { return marcados.count(id) != 0; }))
            continue;
        db::Result<std::vector<db::Document>> docs = candidatos(l.quien, q, nullptr);
        if (!docs.ok())
            continue;
        db::QueryView suya(q);
        suya.reset(*docs);
        const bool cabeza = v.consulta->headOnly();
        if (cabeza)
            suya.keepHead();
        if (mismasCoincidencias(*v.consulta, suya))
            continue;
        Vista &n = m_vistas.at(apartar(v, l.oyentes));
        EventoEscucha e;
        e.tipo = EventoEscucha::Tipo::Cambios;
        e.version = version;
        e.cambios = n.consulta->reset(*docs);
        if (cabeza)
            n.consulta->keepHead();
        if (!e.cambios.empty())
            entregarATodos(n, e);
    }
}

} // namespace service
