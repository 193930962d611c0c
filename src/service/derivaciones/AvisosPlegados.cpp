// What one sender can make of a person's inbox (docs/avisos.md, The bound): his notices for her in
// a minute are counted, and past that count his next ones fold into his notice of the same kind
// and place, else into his newest; what names no actor folds by place whatever the count; a
// commit that tells many counts each sender once for all of them; and the trim takes first the
// notices of whoever holds most of the inbox.
#include "service/derivaciones/Avisos.h"
#include "service/derivaciones/AvisosRetirados.h"

#include "service/depositos/CamposDocumento.h"

#include "platform/db/FieldPath.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace service::avisos {

namespace {

using db::Value;

// A notice's kind and place, what folds into one, as a key of fixed size (FNV-1a of both): a
// sender's entry of the ledger stays small however long the ids he names.
std::string claveDe(const Value &a)
{
    std::uint64_t h = 14695981039346656037ull;
    const auto mezclar = [&h](std::string_view t) {
        for (const char ch : t)
            h = (h ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
    };
    mezclar(texto(&a, "tipo"));
    mezclar("\n");
    mezclar(texto(&a, "grupo"));
    char r[20];
    std::snprintf(r, sizeof r, "%016llx", static_cast<unsigned long long>(h));
    return r;
}

// What the ledger remembers of one sender for one person, within his window.
struct Remitente {
    db::Timestamp desde;
    std::int64_t cuenta = 0;                      // notices he made for her since `desde`
    std::string ultimo;                           // the id of his newest for her
    std::map<std::string, std::string> lugares;   // kind and place -> the id of his notice of it
};

std::map<std::string, Remitente> leerRemitentes(const Value *doc, db::Timestamp hora)
{
    std::map<std::string, Remitente> r;
    if (!doc || !doc->isMap())
        return r;
    const std::int64_t ahora = hora.toMicros();
    const std::int64_t ventana = std::chrono::duration_cast<std::chrono::microseconds>(kVentanaRemitente).count();
    for (const auto &[actor, v] : doc->mapValue()) {
        const Value *desde = campo(&v, "desde");
        if (!desde || !desde->isTimestamp() || ahora - desde->timestampValue().toMicros() >= ventana ||
            ahora < desde->timestampValue().toMicros())
            continue;   // his window is over: he starts afresh
        Remitente s;
        s.desde = desde->timestampValue();
        if (const Value *c = campo(&v, "cuenta"))
            s.cuenta = c->integerOr(0);
        s.ultimo = std::string(texto(&v, "ultimo"));
        if (const Value *l = campo(&v, "lugares"); l && l->isMap())
            for (const auto &[clave, id] : l->mapValue())
                if (id.isString())
                    s.lugares.emplace(clave, id.stringValue());
        r.emplace(actor, std::move(s));
    }
    return r;
}

// What avisos/{uid}/ritmo/lugares remembers: kind and place -> the id of her notice of it that
// names no actor.
std::map<std::string, std::string> leerLugares(const Value *doc)
{
    std::map<std::string, std::string> r;
    if (doc && doc->isMap())
        for (const auto &[clave, id] : doc->mapValue())
            if (id.isString())
                r.emplace(clave, id.stringValue());
    return r;
}

db::Result<db::Path> rutaDeLugares(std::string_view uid)
{
    return db::Path::fromSegments({"avisos", std::string(uid), "ritmo", "lugares"});
}

// Her places of notices with no actor, the newest kLugaresPropios (ids are time-ordered), as the
// write of avisos/{uid}/ritmo/lugares when they changed.
std::optional<db::Mutation> lugaresCambiados(std::map<std::string, std::string> propios, const db::Path &ruta,
                                             const Value *guardados)
{
    while (propios.size() > kLugaresPropios)
        propios.erase(std::min_element(propios.begin(), propios.end(),
                                       [](const auto &a, const auto &b) { return a.second < b.second; }));
    db::MapEntries campos;
    for (const auto &[clave, id] : propios)
        campos.emplace_back(clave, Value(id));
    if (Value nuevo(std::move(campos)); !guardados || !(*guardados == nuevo))
        return db::Mutation::set(ruta, std::move(nuevo));
    return std::nullopt;
}

bool sinActor(const Value &v)
{
    return texto(&v, "actorUid").empty();
}

// `v` in the place of `anterior`: its group, and one event more than it stood for.
void enSuLugar(Value &v, const Value *anterior)
{
    const Value *cuenta = campo(anterior, "cuenta");
    v.set(db::FieldPath{"grupo"}, Value(std::string(texto(anterior, "grupo"))));
    v.set(db::FieldPath{"cuenta"},
          Value(static_cast<long long>(std::max<std::int64_t>(1, cuenta ? cuenta->integerOr(1) : 1) + 1)));
}

// Who caused it is for the bound and the blocks only: the notice is written without it.
void sinRemitente(Value &v)
{
    if (v.get("remitente"))
        v = v.without(db::FieldPath{"remitente"});
}

Value valorDe(const std::map<std::string, Remitente> &remitentes)
{
    db::MapEntries r;
    for (const auto &[actor, s] : remitentes) {
        db::MapEntries lugares;
        for (const auto &[clave, id] : s.lugares)
            lugares.emplace_back(clave, Value(id));
        r.emplace_back(actor, Value::map({{"desde", Value(s.desde)},
                                          {"cuenta", Value(static_cast<long long>(s.cuenta))},
                                          {"ultimo", Value(s.ultimo)},
                                          {"lugares", Value(std::move(lugares))}}));
    }
    return Value(std::move(r));
}

} // namespace

std::string_view remitenteDe(const db::Value &aviso)
{
    if (const std::string_view actor = texto(&aviso, "actorUid"); !actor.empty())
        return actor;
    if (const std::string_view quien = texto(&aviso, "remitente"); db::Path::isValidId(quien))
        return quien;
    return kRemitenteServicio;
}

std::vector<db::Path> lugaresDe(std::string_view uid, const std::vector<db::Value> &lista)
{
    std::vector<db::Path> r;
    if (std::any_of(lista.begin(), lista.end(), sinActor))
        if (db::Result<db::Path> p = rutaDeLugares(uid); p.ok())
            r.push_back(std::move(*p));
    return r;
}

std::vector<db::Path> nombradosEnLugares(std::string_view uid, const std::vector<db::Value> &lista,
                                         const Reglas::Lector &leer)
{
    std::vector<db::Path> r;
    const db::Result<db::Path> ruta = rutaDeLugares(uid);
    if (!ruta.ok() || !std::any_of(lista.begin(), lista.end(), sinActor))
        return r;
    const std::map<std::string, std::string> lugares = leerLugares(leer(*ruta));
    const std::string items = "avisos/" + std::string(uid) + "/items/";
    for (const Value &v : lista)
        if (sinActor(v))
            if (const auto l = lugares.find(claveDe(v)); l != lugares.end())
                if (db::Result<db::Path> p = db::Path::parse(items + l->second); p.ok())
                    r.push_back(std::move(*p));
    return r;
}

Plegado plegar(std::string_view uid, std::vector<db::Value> lista, std::string_view prefijo, db::Timestamp hora,
               const Reglas::Lector &leer)
{
    Plegado r;
    const std::string items = "avisos/" + std::string(uid) + "/items/";
    const db::Result<db::Path> ruta = db::Path::fromSegments({"avisos", std::string(uid), "ritmo", "remitentes"});
    const Value *guardado = ruta.ok() ? leer(*ruta) : nullptr;
    std::map<std::string, Remitente> remitentes = leerRemitentes(guardado, hora);
    const db::Result<db::Path> rutaLugares = rutaDeLugares(uid);
    const bool conPropios = std::any_of(lista.begin(), lista.end(), sinActor);
    const Value *lugaresGuardados = conPropios && rutaLugares.ok() ? leer(*rutaLugares) : nullptr;
    std::map<std::string, std::string> propios = leerLugares(lugaresGuardados);   // what names no actor, by place
    std::map<std::string, std::size_t, std::less<>> pendientes;   // this commit's ids -> their place in r.nuevos
    const auto idNuevo = [&](std::size_t k) {
        char id[64];
        std::snprintf(id, sizeof id, "%.*s-%03zu", int(prefijo.size()), prefijo.data(), k);
        return std::string(id);
    };
    std::map<std::string, std::size_t, std::less<>> cambiados;   // stored ids rewritten -> their place in r.cambiados
    const auto guardadoEn = [&](const std::string &id) -> const Value * {
        const db::Result<db::Path> p = db::Path::parse(items + id);
        return p.ok() ? leer(*p) : nullptr;
    };
    // The notice `id` as this commit leaves it so far.
    const auto actual = [&](const std::string &id) -> const Value * {
        if (const auto p = pendientes.find(id); p != pendientes.end())
            return &r.nuevos[p->second];
        if (const auto c = cambiados.find(id); c != cambiados.end())
            return &r.cambiados[c->second].second;
        return guardadoEn(id);
    };
    for (Value &v : lista) {
        // What names no actor counts under whoever caused it, else the service's (what fell due).
        const std::string actor(remitenteDe(v));
        const bool propio = sinActor(v);
        auto [it, nuevo] = remitentes.try_emplace(actor);
        Remitente &s = it->second;
        if (nuevo)
            s.desde = hora;
        const bool agotado = s.cuenta >= std::int64_t(kAvisosPorRemitente);
        const std::string clave = claveDe(v);
        // Past his count it folds: into his notice of the same kind and place, else into his
        // newest for her (still in her inbox, seen or not).
        const auto esta = [&](const std::string &id) {
            return !id.empty() && (pendientes.count(id) || cambiados.count(id) || guardadoEn(id));
        };
        std::string en;
        bool aOtroLugar = false;
        // What names no actor folds into her notice of its kind and place whatever the count: a
        // newer invitation of the same company, a task falling due again at a moved time.
        if (const auto l = propio ? propios.find(clave) : propios.end(); l != propios.end() && esta(l->second))
            en = l->second;
        if (en.empty() && agotado) {
            if (const auto l = s.lugares.find(clave); l != s.lugares.end() && esta(l->second)) {
                en = l->second;
            } else if (esta(s.ultimo)) {
                en = s.ultimo;
                aOtroLugar = true;
            }
        }
        if (en.empty()) {
            en = idNuevo(r.nuevos.size());
            pendientes.emplace(en, r.nuevos.size());
            r.nuevos.push_back(std::move(v));
            ++s.cuenta;
        } else {
            // The new one takes its place and id, under its group (the desktop replaces that
            // one's notice), unseen, counting what it stands for.
            const Value *anterior = actual(en);
            enSuLugar(v, anterior);
            recordarAnterior(v, *anterior);   // what a withdrawal gives back (AvisosRetirados.h)
            if (const auto p = pendientes.find(en); p != pendientes.end()) {
                r.nuevos[p->second] = std::move(v);
            } else if (const auto c = cambiados.find(en); c != cambiados.end()) {
                r.cambiados[c->second].second = std::move(v);
            } else if (db::Result<db::Path> viejo = db::Path::parse(items + en); viejo.ok()) {
                cambiados.emplace(en, r.cambiados.size());
                r.cambiados.emplace_back(std::move(*viejo), std::move(v));
            }
        }
        if (!aOtroLugar)   // his places are those of his own notices: at most his allowance
            s.lugares[clave] = en;
        if (propio && !aOtroLugar)
            propios[clave] = en;
        s.ultimo = en;
    }
    if (conPropios && rutaLugares.ok())
        r.lugares = lugaresCambiados(std::move(propios), *rutaLugares, lugaresGuardados);
    for (Value &v : r.nuevos)
        sinRemitente(v);
    for (auto &[ruta, v] : r.cambiados)
        sinRemitente(v);
    // The senders of the longest-open windows go past kRemitentesPorPersona: the ledger stays far
    // below a document's bound however many tell her at once.
    while (remitentes.size() > kRemitentesPorPersona) {
        auto viejo = remitentes.begin();
        for (auto it = remitentes.begin(); it != remitentes.end(); ++it)
            if (it->second.desde.toMicros() < viejo->second.desde.toMicros())
                viejo = it;
        remitentes.erase(viejo);
    }
    // The ledger written only when it changed: a chat's messages folding into one notice leave it
    // as it was.
    if (ruta.ok()) {
        if (remitentes.empty()) {
            if (guardado)
                r.remitentes = db::Mutation::deleteDocument(*ruta);
        } else if (Value nuevo = valorDe(remitentes); !guardado || !(*guardado == nuevo)) {
            r.remitentes = db::Mutation::set(*ruta, std::move(nuevo));
        }
    }
    return r;
}

namespace {

// One notice of a commit that tells many, as it is for everybody told (what BandejaAvisos::avisar
// tells each person once of).
std::string identidadDe(const Value &v)
{
    const Value *destino = campo(&v, "destino");
    std::string r(texto(&v, "tipo"));
    for (std::string_view c : {"clase", "id", "mensajeId"}) {
        r += '\n';
        r += texto(destino, c);
    }
    return r;
}

db::Result<db::Path> rutaDeDifusion(std::string_view actor)
{
    return db::Path::fromSegments({"avisos", std::string(actor), "ritmo", "difusion"});
}

// What avisos/{actor}/ritmo/difusion remembers of his notices to many, within his window.
struct Difundido {
    struct Lugar {
        std::string id;           // his notice of it, the same in every inbox
        std::int64_t veces = 1;   // how many events it stands for
        std::string grupo;
    };
    db::Timestamp desde;
    std::int64_t cuenta = 0;   // notices of their own he made since `desde`
    std::string ultimo;        // the kind and place of his newest
    std::map<std::string, Lugar> lugares;   // kind and place -> his notice of it
};

Difundido leerDifundido(const Value *doc, db::Timestamp hora)
{
    Difundido d;
    d.desde = hora;
    const Value *desde = campo(doc, "desde");
    const std::int64_t ahora = hora.toMicros();
    const std::int64_t ventana = std::chrono::duration_cast<std::chrono::microseconds>(kVentanaRemitente).count();
    if (!desde || !desde->isTimestamp() || ahora - desde->timestampValue().toMicros() >= ventana ||
        ahora < desde->timestampValue().toMicros())
        return d;   // his window is over: he starts afresh
    d.desde = desde->timestampValue();
    if (const Value *c = campo(doc, "cuenta"))
        d.cuenta = c->integerOr(0);
    d.ultimo = std::string(texto(doc, "ultimo"));
    if (const Value *l = campo(doc, "lugares"); l && l->isMap())
        for (const auto &[clave, v] : l->mapValue())
            if (const std::string_view id = texto(&v, "id"); !id.empty()) {
                const Value *veces = campo(&v, "veces");
                d.lugares[clave] = {std::string(id), std::max<std::int64_t>(1, veces ? veces->integerOr(1) : 1),
                                    std::string(texto(&v, "grupo"))};
            }
    return d;
}

Value valorDe(const Difundido &d)
{
    db::MapEntries lugares;
    for (const auto &[clave, lugar] : d.lugares)
        lugares.emplace_back(clave, Value::map({{"id", Value(lugar.id)},
                                                {"veces", Value(static_cast<long long>(lugar.veces))},
                                                {"grupo", Value(lugar.grupo)}}));
    return Value::map({{"desde", Value(d.desde)},
                       {"cuenta", Value(static_cast<long long>(d.cuenta))},
                       {"ultimo", Value(d.ultimo)},
                       {"lugares", Value(std::move(lugares))}});
}

} // namespace

std::vector<db::Path> remitentesDeDifusion(const std::map<std::string, std::vector<db::Value>, std::less<>> &porPersona)
{
    std::set<std::string_view> actores;
    for (const auto &[uid, lista] : porPersona)
        for (const Value &v : lista)
            if (const std::string_view actor = texto(&v, "actorUid"); db::Path::isValidId(actor))
                actores.insert(actor);
    std::vector<db::Path> r;
    for (std::string_view actor : actores)
        if (db::Result<db::Path> p = rutaDeDifusion(actor); p.ok())
            r.push_back(std::move(*p));
    return r;
}

PlegadoDifusion plegarDifusion(std::map<std::string, std::vector<db::Value>, std::less<>> &porPersona,
                               std::string_view prefijo, db::Timestamp hora, const Reglas::Lector &leer,
                               const std::function<void(const std::vector<db::Path> &)> &precargar)
{
    PlegadoDifusion r;
    // The commit's notices, each once in the order first met: its id, the same in every inbox, so
    // a later fold rewrites it everywhere without reading a single inbox.
    struct Lugar {
        std::string id;
        std::string clave;
        std::string grupo;
        std::int64_t veces = 0;   // 0: a notice of its own; else folded into `id`, standing for so many
    };
    std::map<std::string, std::size_t, std::less<>> orden;
    std::vector<Lugar> lugares;
    std::map<std::string, std::vector<std::size_t>, std::less<>> porActor;   // each sender's, in order
    std::vector<std::vector<std::size_t>> deCadaUno;                       // each person's, by place
    for (auto &[uid, lista] : porPersona) {
        if (lista.size() > kMaximoPorPersona)
            lista.erase(lista.begin(), lista.end() - kMaximoPorPersona);
        std::vector<std::size_t> &suyos = deCadaUno.emplace_back();
        for (const Value &v : lista) {
            const auto [it, nueva] = orden.try_emplace(identidadDe(v), lugares.size());
            suyos.push_back(it->second);
            if (!nueva)
                continue;
            char id[64];
            std::snprintf(id, sizeof id, "%.*s-%03zu", int(prefijo.size()), prefijo.data(), it->second);
            lugares.push_back({id, claveDe(v), std::string(texto(&v, "grupo")), 0});
            if (const std::string_view actor = texto(&v, "actorUid"); db::Path::isValidId(actor))
                porActor[std::string(actor)].push_back(it->second);
        }
    }
    // Each sender's count, one ledger for everybody told: past his allowance a notice folds into
    // his of the same kind and place, else into his newest (under its group).
    for (const auto &[actor, suyos] : porActor) {
        const db::Result<db::Path> ruta = rutaDeDifusion(actor);
        if (!ruta.ok())
            continue;
        Difundido d = leerDifundido(leer(*ruta), hora);
        for (const std::size_t i : suyos) {
            Lugar &l = lugares[i];
            if (d.cuenta >= std::int64_t(kAvisosPorRemitente)) {
                auto suyo = d.lugares.find(l.clave);
                if (suyo == d.lugares.end())
                    suyo = d.lugares.find(d.ultimo);
                if (suyo != d.lugares.end()) {
                    l.id = suyo->second.id;
                    l.grupo = suyo->second.grupo;
                    l.veces = ++suyo->second.veces;
                    d.ultimo = suyo->first;
                    continue;
                }
            }
            ++d.cuenta;
            d.lugares[l.clave] = {l.id, 1, l.grupo};
            d.ultimo = l.clave;
        }
        // The places of his oldest notices go first (ids are time-ordered), never his newest.
        while (d.lugares.size() > kRemitentesPorPersona) {
            auto viejo = d.lugares.end();
            for (auto it = d.lugares.begin(); it != d.lugares.end(); ++it)
                if (it->first != d.ultimo && (viejo == d.lugares.end() || it->second.id < viejo->second.id))
                    viejo = it;
            d.lugares.erase(viejo);
        }
        r.remitentes.push_back(db::Mutation::set(*ruta, valorDe(d)));
    }
    // What names no actor folds by place in each inbox, as plegar does: her places' ledger read, in
    // one look for everybody, only when the commit tells her of such a notice.
    std::vector<db::Path> plegados;
    for (const auto &[uid, lista] : porPersona)
        for (db::Path &p : lugaresDe(uid, lista))
            plegados.push_back(std::move(p));
    if (precargar && !plegados.empty())
        precargar(plegados);
    plegados.clear();
    // The stored notices the folds rewrite, every inbox's in one look: what each one stood for is
    // her own (who muted the chat, deleted the notice or was not told of a post to the company has
    // another), so it is kept from her notice, not from the sender's.
    std::size_t n = 0;
    for (const auto &[uid, lista] : porPersona) {
        const std::string items = "avisos/" + uid + "/items/";
        std::set<std::string_view> vistos;   // hers of this commit, or read already
        for (const std::size_t i : deCadaUno[n++])
            if (const Lugar &l = lugares[i]; vistos.insert(l.id).second && l.veces > 0)
                if (db::Result<db::Path> ruta = db::Path::parse(items + l.id); ruta.ok())
                    plegados.push_back(std::move(*ruta));
        for (db::Path &p : nombradosEnLugares(uid, lista, leer))
            plegados.push_back(std::move(p));
    }
    if (precargar && !plegados.empty())
        precargar(plegados);
    n = 0;
    for (auto &[uid, lista] : porPersona) {
        const std::vector<std::size_t> &suyos = deCadaUno[n++];
        Plegado &p = r.porPersona[uid];
        const std::string items = "avisos/" + uid + "/items/";
        std::map<std::string, std::size_t, std::less<>> nuevos, cambiados;   // ids -> their place in p
        const db::Result<db::Path> rutaLugares = rutaDeLugares(uid);
        const bool conPropios = std::any_of(lista.begin(), lista.end(), sinActor);
        const Value *lugaresGuardados = conPropios && rutaLugares.ok() ? leer(*rutaLugares) : nullptr;
        std::map<std::string, std::string> propios = leerLugares(lugaresGuardados);
        // The notice `id` of hers as this commit leaves it so far.
        const auto actual = [&](const std::string &id) -> const Value * {
            if (const auto a = nuevos.find(id); a != nuevos.end())
                return &p.nuevos[a->second];
            if (const auto c = cambiados.find(id); c != cambiados.end())
                return &p.cambiados[c->second].second;
            const db::Result<db::Path> ruta = db::Path::parse(items + id);
            return ruta.ok() ? leer(*ruta) : nullptr;
        };
        // The newer one in its place, under its group (the desktop replaces that one's notice),
        // unseen, counting what it stands for, keeping what hers stood for (a withdrawal gives it
        // back); recreated without it in an inbox that deleted it.
        const auto enLugarDe = [&](const std::string &id, Value v, const Value *anterior) {
            if (anterior)
                recordarAnterior(v, *anterior, kAnterioresDifusion, kBytesAnterioresDifusion, kBytesContadosDifusion);
            if (const auto a = nuevos.find(id); a != nuevos.end()) {
                p.nuevos[a->second] = std::move(v);
            } else if (const auto c = cambiados.find(id); c != cambiados.end()) {
                p.cambiados[c->second].second = std::move(v);
            } else if (db::Result<db::Path> ruta = db::Path::parse(items + id); ruta.ok()) {
                cambiados.emplace(id, p.cambiados.size());
                p.cambiados.emplace_back(std::move(*ruta), std::move(v));
            }
        };
        for (std::size_t k = 0; k < lista.size(); ++k) {
            Value &v = lista[k];
            const Lugar &l = lugares[suyos[k]];
            sinRemitente(v);
            if (l.veces == 0 && sinActor(v)) {
                // Into her notice of its kind and place while she keeps it: a task falling due again.
                if (const auto suyo = propios.find(l.clave); suyo != propios.end())
                    if (const Value *anterior = actual(suyo->second)) {
                        enSuLugar(v, anterior);
                        enLugarDe(suyo->second, std::move(v), anterior);
                        continue;
                    }
                propios[l.clave] = l.id;
            }
            if (l.veces == 0) {
                nuevos.emplace(l.id, p.nuevos.size());
                p.ids.push_back(l.id);
                p.nuevos.push_back(std::move(v));
                continue;
            }
            v.set(db::FieldPath{"grupo"}, Value(l.grupo));
            v.set(db::FieldPath{"cuenta"}, Value(static_cast<long long>(l.veces)));
            enLugarDe(l.id, std::move(v), actual(l.id));
        }
        lista.clear();
        if (conPropios && rutaLugares.ok())
            p.lugares = lugaresCambiados(std::move(propios), *rutaLugares, lugaresGuardados);
    }
    return r;
}

std::vector<db::Path> masViejosDeQuienMasTiene(const std::vector<db::Document> &guardados,
                                              const std::vector<db::Value> &nuevos, std::size_t sobran)
{
    // Each sender's stored notices, oldest first (by `creado`: a folded notice keeps the id of its
    // first making), and how many of the inbox are his with the new ones.
    std::vector<const db::Document *> porEdad;
    for (const db::Document &d : guardados)
        porEdad.push_back(&d);
    const auto creado = [](const db::Document *d) {
        const db::Value *c = campo(&d->fields(), "creado");
        return c && c->isTimestamp() ? c->timestampValue().toMicros() : std::int64_t(0);
    };
    std::stable_sort(porEdad.begin(), porEdad.end(),
                     [&](const db::Document *a, const db::Document *b) { return creado(a) < creado(b); });
    std::map<std::string, std::deque<const db::Document *>, std::less<>> suyos;
    std::map<std::string, std::size_t, std::less<>> total;
    for (const db::Document *d : porEdad) {
        const std::string actor(texto(&d->fields(), "actorUid"));
        suyos[actor].push_back(d);
        ++total[actor];
    }
    for (const db::Value &v : nuevos)
        ++total[std::string(texto(&v, "actorUid"))];
    std::vector<db::Path> r;
    while (r.size() < sobran) {
        // The sender holding most; between equals, whoever has the oldest.
        auto elegido = suyos.end();
        for (auto it = suyos.begin(); it != suyos.end(); ++it) {
            if (it->second.empty())
                continue;
            if (elegido == suyos.end())
                elegido = it;
            else if (const std::size_t a = total[it->first], b = total[elegido->first];
                     a > b || (a == b && creado(it->second.front()) < creado(elegido->second.front())))
                elegido = it;
        }
        if (elegido == suyos.end())
            break;
        r.push_back(elegido->second.front()->path());
        elegido->second.pop_front();
        --total[elegido->first];
    }
    return r;
}

} // namespace service::avisos
