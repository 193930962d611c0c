#include "service/derivaciones/AvisosRetirados.h"

#include "service/derivaciones/Avisos.h"
#include "service/depositos/CamposDocumento.h"

#include "platform/db/FieldPath.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>

namespace service::avisos {

using db::Value;

namespace {

constexpr std::string_view kRaizIndice = "avisosPorFuente/ruta/";

// A chat's message or thread reply, of a company's chat or of a connection's.
bool esMensaje(const db::Path &p)
{
    const std::size_t n = p.segmentCount();
    return (n == 6 || (n == 8 && p.segment(6) == "hilo")) && (p.segment(0) == "empresas" || p.segment(0) == "conexiones") &&
           p.segment(2) == "chats" && p.segment(4) == "mensajes";
}

bool esRespuesta(const db::Path &p)
{
    return p.segmentCount() == 8 && esMensaje(p);
}

bool esChat(const db::Path &p)
{
    return p.segmentCount() == 4 && (p.segment(0) == "empresas" || p.segment(0) == "conexiones") && p.segment(2) == "chats";
}

// The request `u` decides: its requester, whose notices of it stay (the answer is his); none when
// it decides nothing. A join request leaves "pendiente" for "aprobado" or "rechazado"; an internal
// request reaches an end ("Aprobada", "Rechazada", "Realizada").
std::optional<std::string> solicitanteDeDecidida(const db::DocumentUpdate &u, const Value *antes)
{
    const db::Path &p = u.path;
    if (!u.document || !antes || p.segmentCount() != 4 || p.segment(0) != "empresas")
        return std::nullopt;
    const Value *d = &u.document->fields();
    if (p.segment(2) == "ingresos") {
        const std::string_view estado = texto(d, "estado");
        if (texto(antes, "estado") == "pendiente" && (estado == "aprobado" || estado == "rechazado"))
            return std::string(p.segment(3));
    } else if (p.segment(2) == "solicitudes") {
        const auto final = [](std::string_view e) { return e == "Aprobada" || e == "Rechazada" || e == "Realizada"; };
        if (final(texto(d, "estado")) && !final(texto(antes, "estado")))
            return std::string(texto(d, "solicitanteUid"));
    }
    return std::nullopt;
}

// About what `v` takes stored: its texts and keys.
std::size_t tamanoDe(const Value &v)
{
    std::size_t n = 8;
    if (v.isString())
        n += v.stringValue().size();
    else if (v.isMap())
        for (const auto &[k, x] : v.mapValue())
            n += k.size() + tamanoDe(x);
    else if (v.isArray())
        for (const Value &x : v.arrayValue())
            n += tamanoDe(x);
    return n;
}

Value conCampo(Value v, std::string_view nombre, std::optional<Value> valor)
{
    const db::FieldPath f{std::string(nombre)};
    if (!valor)
        return v.without(f);
    v.set(f, std::move(*valor));
    return v;
}

db::Array listaDe(const Value &v, std::string_view nombre)
{
    const Value *l = campo(&v, nombre);
    return l && l->isArray() ? l->arrayValue() : db::Array{};
}

std::int64_t vecesDe(const Value &contado)
{
    const Value *n = campo(&contado, "veces");
    return std::max<std::int64_t>(1, n ? n->integerOr(1) : 1);
}

// Whether what notice `v` shows is one of the events it stands for: a company's kind always tells
// of a document (its `fuente`), unless a withdrawal left it only the kind's own line.
bool muestraUno(const Value &v)
{
    return !texto(&v, "fuente").empty() || esPersonal(texto(&v, "tipo"));
}

// The chat to open, `destino` with its message gone, for what a notice still counts (`contados`,
// oldest first): the chat of the newest message among them, which may not be the deleted one's
// (his messages of a direct chat folded into the notice of one in a group). None among them is a
// message of the notice's company (`empresaId`) or of a connection: `destino` as it was.
Value chatDeLoQueQueda(Value destino, const db::Array &contados, std::string_view empresaId)
{
    for (auto it = contados.rbegin(); it != contados.rend(); ++it) {
        const db::Result<db::Path> p = db::Path::parse(texto(&*it, "fuente"));
        if (!p.ok() || !esMensaje(*p) || (p->segment(0) == "empresas" && p->segment(1) != empresaId))
            continue;
        destino = conCampo(std::move(destino), "id", Value(std::string(p->segment(3))));
        const bool deConexion = p->segment(0) == "conexiones";
        return conCampo(std::move(destino), "conexionId",
                        deConexion ? std::optional<Value>(Value(std::string(p->segment(1)))) : std::nullopt);
    }
    return destino;
}

} // namespace

std::string indiceDe(std::string_view fuente)
{
    return std::string(kRaizIndice) + std::string(fuente);
}

std::string indiceAntiguoDe(std::string_view fuente)
{
    std::uint64_t h = 14695981039346656037ull;
    for (const char ch : fuente)
        h = (h ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
    char clave[24];
    std::snprintf(clave, sizeof clave, "%016llx", static_cast<unsigned long long>(h));
    return std::string("avisosPorFuente/") + clave;
}

void IndiceAvisos::anotar(std::string_view fuente, std::string_view uid, std::string_view id)
{
    auto it = m_porFuente.find(fuente);
    if (it == m_porFuente.end())
        it = m_porFuente.emplace(std::string(fuente), std::map<std::string, std::map<std::string, bool>>{}).first;
    it->second[std::string(uid)][std::string(id)] = true;
}

db::Status IndiceAvisos::volcar(db::Batch &salida)
{
    std::set<std::string> conHilo;   // the messages whose thread replies this commit indexes
    for (auto &[fuente, porPersona] : m_porFuente) {
        db::MapEntries avisos;
        for (auto &[uid, ids] : porPersona) {
            db::MapEntries suyos;
            for (auto &[id, _] : ids)
                suyos.emplace_back(id, Value(true));
            avisos.emplace_back(uid, Value(std::move(suyos)));
        }
        const db::Result<db::Path> ruta = db::Path::parse(indiceDe(fuente));
        if (!ruta.ok())
            return ruta.error();
        // Merged: the notices of a message and, commits later, of its mentions.
        salida.mutations.push_back(
            db::Mutation::merge(*ruta, Value::map({{"ruta", Value(fuente)}, {"avisos", Value(std::move(avisos))}})));
        if (const db::Result<db::Path> f = db::Path::parse(fuente); f.ok() && esRespuesta(*f))
            conHilo.insert(f->parent().parent().toString());
    }
    // A reply's index lies under its message's: marked there, so deleting the chat finds it.
    for (const std::string &mensaje : conHilo) {
        const db::Result<db::Path> ruta = db::Path::parse(indiceDe(mensaje));
        if (!ruta.ok())
            return ruta.error();
        salida.mutations.push_back(db::Mutation::merge(*ruta, Value::map({{"ruta", Value(mensaje)}, {"conHilo", Value(true)}})));
    }
    m_porFuente.clear();
    return {};
}

void recordarAnterior(db::Value &nuevo, const db::Value &anterior, std::size_t guardados, std::size_t maximo,
                      std::size_t maximoContados)
{
    db::Array lista = listaDe(anterior, "anteriores");
    if (muestraUno(anterior)) {   // the kind's own line alone is no event: its count is in `cuenta`
        db::MapEntries suyo;
        for (std::string_view k : {"tipo", "titulo", "cuerpo", "destino", "fuente"})
            if (const Value *v = campo(&anterior, k))
                suyo.emplace_back(std::string(k), *v);
        lista.emplace_back(std::move(suyo));
    }
    // The newest that fit both bounds: ids a member chose may be long, and the notice is rewritten
    // whole at each fold.
    std::size_t desde = lista.size() > guardados ? lista.size() - guardados : 0;
    std::size_t bytes = 0;
    for (std::size_t i = lista.size(); i > desde; --i) {
        bytes += tamanoDe(lista[i - 1]);
        if (bytes > maximo) {
            desde = i;
            break;
        }
    }
    // What it drops is counted by the document each told of, the oldest first; one that told of
    // none (a personal kind's) only in `cuenta`.
    db::Array contados = listaDe(anterior, "contados");
    for (std::size_t i = 0; i < desde; ++i) {
        const std::string_view fuente = texto(&lista[i], "fuente");
        if (fuente.empty())
            continue;
        const auto suyo = std::find_if(contados.begin(), contados.end(),
                                       [fuente](const Value &c) { return texto(&c, "fuente") == fuente; });
        if (suyo != contados.end())
            suyo->set(db::FieldPath{"veces"}, Value(static_cast<long long>(vecesDe(*suyo) + 1)));
        else
            contados.push_back(Value::map({{"fuente", Value(std::string(fuente))}, {"veces", Value(1LL)}}));
    }
    lista.erase(lista.begin(), lista.begin() + std::ptrdiff_t(desde));
    // Within their bytes: past them a document told of once goes first, the oldest of those first,
    // and is counted in `cuenta` alone; its index still lists the notice, so deleting it takes that
    // one event out all the same (sinFuente). One told of many times goes last.
    bytes = 0;
    for (const Value &c : contados)
        bytes += tamanoDe(c);
    while (bytes > maximoContados && !contados.empty()) {
        const auto menos = std::min_element(contados.begin(), contados.end(),
                                            [](const Value &a, const Value &b) { return vecesDe(a) < vecesDe(b); });
        bytes -= tamanoDe(*menos);
        contados.erase(menos);
    }
    nuevo = conCampo(std::move(nuevo), "anteriores", lista.empty() ? std::nullopt : std::optional<Value>(Value(std::move(lista))));
    nuevo = conCampo(std::move(nuevo), "contados",
                     contados.empty() ? std::nullopt : std::optional<Value>(Value(std::move(contados))));
}

Retocado sinFuente(const db::Value &aviso, std::string_view fuente, bool listado)
{
    // What it keeps of `fuente` and of the rest: shown, its earlier events, those it counts.
    db::Array resto, contados;
    std::int64_t quitados = 0, contadosQuedan = 0;
    for (const Value &e : listaDe(aviso, "anteriores")) {
        if (!e.isMap())
            continue;
        if (texto(&e, "fuente") == fuente)
            ++quitados;
        else
            resto.push_back(e);
    }
    for (const Value &e : listaDe(aviso, "contados")) {
        if (!e.isMap())
            continue;
        if (texto(&e, "fuente") == fuente) {
            quitados += vecesDe(e);
        } else {
            contadosQuedan += vecesDe(e);
            contados.push_back(e);
        }
    }
    const bool muestra = texto(&aviso, "fuente") == fuente;
    const bool uno = muestraUno(aviso);
    const Value *c = campo(&aviso, "cuenta");
    const std::int64_t cuenta = std::max<std::int64_t>(1, c ? c->integerOr(1) : 1);
    if (muestra)
        ++quitados;
    if (quitados == 0) {
        // Not among what it knows of: its index says it told of it, so that was one of the events
        // it counts without knowing of what.
        const std::int64_t sabidos = (uno ? 1 : 0) + std::int64_t(resto.size()) + contadosQuedan;
        if (!listado || cuenta <= sabidos)
            return {};
        quitados = 1;
    }
    Value r = aviso;
    bool muestraOtro = uno && !muestra;
    if (muestra && !resto.empty()) {
        // It showed that one: the newest of the rest it keeps takes its place.
        const Value e = std::move(resto.back());
        resto.pop_back();
        for (std::string_view k : {"tipo", "titulo", "cuerpo", "destino", "fuente"}) {
            const Value *v = campo(&e, k);
            r = conCampo(std::move(r), k, v ? std::optional<Value>(*v) : std::nullopt);
        }
        muestraOtro = true;
    }
    const std::int64_t queda = std::max<std::int64_t>(cuenta - quitados,
                                                      (muestraOtro ? 1 : 0) + std::int64_t(resto.size()) + contadosQuedan);
    if (queda <= 0)
        return {true, std::nullopt};
    if (muestra && !muestraOtro) {
        // None kept with its text: words that name none of what went, under the actor's name, and
        // the chat (not a message) or the kind's own place to open.
        const std::string_view linea = lineaDelTipo(texto(&aviso, "tipo"));
        if (linea.empty())
            return {true, std::nullopt};
        r = conCampo(std::move(r), "cuerpo", Value(std::string(linea)));
        if (const std::string_view nombre = texto(&aviso, "actorNombre"); !texto(&aviso, "actorUid").empty() && !nombre.empty())
            r = conCampo(std::move(r), "titulo", Value(std::string(nombre)));
        r = conCampo(std::move(r), "fuente", std::nullopt);
        if (const Value *d = campo(&aviso, "destino"); d && d->isMap() && texto(d, "clase") == "chat")
            r = conCampo(std::move(r), "destino",
                         chatDeLoQueQueda(conCampo(conCampo(*d, "mensajeId", std::nullopt), "seccion", std::nullopt),
                                          contados, texto(&aviso, "empresaId")));
    }
    r = conCampo(std::move(r), "cuenta", queda >= 2 ? std::optional<Value>(Value(static_cast<long long>(queda))) : std::nullopt);
    r = conCampo(std::move(r), "anteriores", resto.empty() ? std::nullopt : std::optional<Value>(Value(std::move(resto))));
    r = conCampo(std::move(r), "contados", contados.empty() ? std::nullopt : std::optional<Value>(Value(std::move(contados))));
    return {true, std::move(r)};
}

Retocado conCuerpo(const db::Value &aviso, std::string_view fuente, std::string_view cuerpo)
{
    const std::string nuevo = recortar(cuerpo, kCaracteresCuerpo);
    bool tocado = false;
    Value r = aviso;
    if (texto(&aviso, "fuente") == fuente && texto(&aviso, "cuerpo") != nuevo) {
        r.set(db::FieldPath{"cuerpo"}, Value(nuevo));
        tocado = true;
    }
    if (const Value *a = campo(&aviso, "anteriores"); a && a->isArray()) {
        db::Array lista = a->arrayValue();
        bool alguno = false;
        for (Value &e : lista)
            if (e.isMap() && texto(&e, "fuente") == fuente && texto(&e, "cuerpo") != nuevo) {
                e.set(db::FieldPath{"cuerpo"}, Value(nuevo));
                alguno = true;
            }
        if (alguno) {
            r.set(db::FieldPath{"anteriores"}, Value(std::move(lista)));
            tocado = true;
        }
    }
    if (!tocado)
        return {};
    return {true, std::move(r)};
}

std::vector<std::pair<std::string, std::string>> RetirosAvisos::listados(const std::string &fuente, bool &antiguo,
                                                                        std::optional<db::Document> *indice,
                                                                        std::set<std::pair<std::string, std::string>> *suyos) const
{
    std::set<std::pair<std::string, std::string>> r;
    const auto leer = [&r](const Value *indice) {
        if (const Value *avisos = campo(indice, "avisos"); avisos && avisos->isMap())
            for (const auto &[uid, ids] : avisos->mapValue())
                if (ids.isMap())
                    for (const auto &[id, _] : ids.mapValue())
                        r.emplace(uid, id);
    };
    std::optional<db::Document> nuevo;
    if (const db::Result<db::Path> ruta = db::Path::parse(indiceDe(fuente)); ruta.ok())
        nuevo = m_c.despues(*ruta);
    if (nuevo)
        leer(&nuevo->fields());
    if (suyos)
        *suyos = r;
    if (indice)
        *indice = std::move(nuevo);   // the caller's own look at it, not a second read
    // What older commits indexed, under a key another path may share: only its own `ruta`, and
    // each notice checked against what it tells of before anything is done to it.
    antiguo = false;
    if (const db::Result<db::Path> ruta = db::Path::parse(indiceAntiguoDe(fuente)); ruta.ok())
        if (const std::optional<db::Document> d = m_c.despues(*ruta); d && texto(&d->fields(), "ruta") == fuente) {
            antiguo = true;
            leer(&d->fields());
        }
    return {r.begin(), r.end()};
}

void RetirosAvisos::precargar(const std::vector<std::pair<std::string, std::string>> &listados, std::string_view excepto)
{
    if (!m_c.leerVarios || listados.size() < 2)
        return;
    std::set<std::string, std::less<>> delLote;
    for (const db::DocumentUpdate &u : m_c.cambios)
        delLote.insert(u.path.toString());
    std::vector<db::Path> faltan;
    for (const auto &[uid, id] : listados) {
        const db::Result<db::Path> ruta = db::Path::fromSegments({"avisos", uid, "items", id});
        if (!ruta.ok() || (!excepto.empty() && uid == excepto))
            continue;
        const std::string clave = ruta->toString();
        if (!delLote.count(clave) && !m_cambiados.count(clave) && m_leidos.try_emplace(clave).second)
            faltan.push_back(*ruta);   // missing until read
    }
    if (faltan.empty())
        return;
    for (db::Document &d : m_c.leerVarios(faltan)) {
        std::string clave = d.path().toString();
        m_leidos[std::move(clave)] = std::move(d);
    }
}

const db::Value *RetirosAvisos::aviso(const db::Path &ruta)
{
    const std::string clave = ruta.toString();
    if (const auto c = m_cambiados.find(clave); c != m_cambiados.end())
        return c->second ? &*c->second : nullptr;
    auto [it, nuevo] = m_leidos.try_emplace(clave);
    if (nuevo)
        it->second = m_c.despues(ruta);
    return it->second ? &it->second->fields() : nullptr;
}

db::Status RetirosAvisos::retirar(const std::string &fuente, std::string_view excepto)
{
    bool antiguo = false;
    db::MapEntries quedan;
    std::map<std::string, db::MapEntries> suyos;
    std::optional<db::Document> previo;
    std::set<std::pair<std::string, std::string>> propios;   // listed by its own index
    const std::vector<std::pair<std::string, std::string>> lista = listados(fuente, antiguo, &previo, &propios);
    precargar(lista, excepto);
    for (const auto &[uid, id] : lista) {
        if (!excepto.empty() && uid == excepto) {
            suyos[uid].emplace_back(id, Value(true));
            continue;
        }
        const db::Result<db::Path> ruta = db::Path::fromSegments({"avisos", uid, "items", id});
        // Only what is still there (the person may have deleted it, the bound trimmed it), and
        // only what it told of this document.
        const Value *a = ruta.ok() ? aviso(*ruta) : nullptr;
        if (!a)
            continue;
        if (Retocado r = sinFuente(*a, fuente, propios.count({uid, id}) > 0); r.tocado)
            m_cambiados[ruta->toString()] = std::move(r.queda);
    }
    for (auto &[uid, ids] : suyos)
        quedan.emplace_back(uid, Value(std::move(ids)));
    const std::string indice = indiceDe(fuente);
    const db::Result<db::Path> ruta = db::Path::parse(indice);
    if (!ruta.ok())
        return ruta.error();
    // A message's index keeps its mark of a thread (its replies' indexes lie under it).
    const bool conHilo = previo && verdadero(&previo->fields(), "conHilo");
    if (!quedan.empty() || conHilo) {
        db::MapEntries campos{{"ruta", Value(fuente)}};
        if (!quedan.empty())
            campos.emplace_back("avisos", Value(std::move(quedan)));
        if (conHilo)
            campos.emplace_back("conHilo", Value(true));
        m_indices[indice] = Value(std::move(campos));
    } else if (previo) {
        m_indices[indice] = std::nullopt;
    }
    if (antiguo)
        m_indices[indiceAntiguoDe(fuente)] = std::nullopt;
    return {};
}

db::Status RetirosAvisos::reescribir(const std::string &fuente, const std::string &cuerpo)
{
    bool antiguo = false;
    const std::vector<std::pair<std::string, std::string>> lista = listados(fuente, antiguo);
    precargar(lista);
    for (const auto &[uid, id] : lista) {
        const db::Result<db::Path> ruta = db::Path::fromSegments({"avisos", uid, "items", id});
        const Value *a = ruta.ok() ? aviso(*ruta) : nullptr;
        if (!a)
            continue;
        if (Retocado r = conCuerpo(*a, fuente, cuerpo); r.tocado)
            m_cambiados[ruta->toString()] = std::move(r.queda);
    }
    return {};
}

db::Status RetirosAvisos::retirarChat(const db::Path &chat)
{
    // Its messages' indexes, one collection; each marked with a thread, its replies' under it.
    const auto indicesEn = [this](const std::string &coleccion) {
        std::vector<db::Document> r;
        const db::Result<db::Path> p = db::Path::parse(coleccion);
        if (!p.ok())
            return r;
        if (m_c.leerColeccion)
            return m_c.leerColeccion(*p);
        if (m_c.documentosDe)
            for (const db::Path &d : m_c.documentosDe(*p))
                if (std::optional<db::Document> doc = m_c.despues(d))
                    r.push_back(std::move(*doc));
        return r;
    };
    const auto fuenteDe = [](const db::Document &indice) {
        return indice.path().toString().substr(kRaizIndice.size());
    };
    for (const db::Document &m : indicesEn(indiceDe(chat.toString()) + "/mensajes")) {
        if (verdadero(&m.fields(), "conHilo"))
            for (const db::Document &r : indicesEn(m.path().toString() + "/hilo")) {
                if (db::Status s = retirar(fuenteDe(r)); !s.ok())
                    return s;
                m_indices[r.path().toString()] = std::nullopt;
            }
        if (db::Status s = retirar(fuenteDe(m)); !s.ok())
            return s;
        m_indices[m.path().toString()] = std::nullopt;   // the chat is gone: its thread's mark too
    }
    return {};
}

db::Status RetirosAvisos::considerar(const db::DocumentUpdate &u)
{
    const Value *antes = m_c.previo(u.path);
    if (!antes)
        return {};
    const std::string fuente = u.path.toString();
    if (!u.document) {
        if (db::Status s = retirar(fuente); !s.ok())
            return s;
        return esChat(u.path) ? retirarChat(u.path) : db::Status{};
    }
    const Value *d = &u.document->fields();
    if (esMensaje(u.path)) {
        // Deleted for everybody (its text emptied, `eliminado` set), or edited: its notices say it anew.
        if (verdadero(d, "eliminado"))
            return verdadero(antes, "eliminado") ? db::Status{} : retirar(fuente);
        if (std::string cuerpo = cuerpoDeMensaje(d); cuerpo != cuerpoDeMensaje(antes))
            return reescribir(fuente, cuerpo);
        return {};
    }
    if (const std::optional<std::string> solicitante = solicitanteDeDecidida(u, antes))
        return retirar(fuente, *solicitante);
    return {};
}

void RetirosAvisos::volcar(db::Batch &salida)
{
    const auto escribir = [&salida](std::map<std::string, std::optional<db::Value>> &m) {
        for (auto &[ruta, queda] : m) {
            const db::Result<db::Path> p = db::Path::parse(ruta);
            if (!p.ok())
                continue;
            salida.mutations.push_back(queda ? db::Mutation::set(*p, std::move(*queda)) : db::Mutation::deleteDocument(*p));
        }
    };
    escribir(m_cambiados);
    escribir(m_indices);
    m_cambiados.clear();
    m_indices.clear();
    m_leidos.clear();
}

} // namespace service::avisos
