// What one sender can make of a person's inbox (docs/avisos.md, The bound): his notices of one
// kind and place fold into one while she has not seen it, his notices for her in a minute are
// counted, and past that count his next ones fold into his newest; and the trim takes first the
// notices of whoever holds most of the inbox.
#include "service/Avisos.h"

#include "service/CamposDocumento.h"

#include "platform/db/FieldPath.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>

namespace service::avisos {

namespace {

using db::Value;

// A notice's kind and place: what folds into one.
std::string claveDe(const Value &a)
{
    return std::string(texto(&a, "tipo")) + '\n' + std::string(texto(&a, "grupo"));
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

Plegado plegar(std::string_view uid, std::vector<db::Value> lista, std::string_view prefijo, db::Timestamp hora,
               const Reglas::Lector &leer)
{
    Plegado r;
    const std::string items = "avisos/" + std::string(uid) + "/items/";
    const db::Result<db::Path> ruta = db::Path::fromSegments({"avisos", std::string(uid), "ritmo", "remitentes"});
    const Value *guardado = ruta.ok() ? leer(*ruta) : nullptr;
    std::map<std::string, Remitente> remitentes = leerRemitentes(guardado, hora);
    std::map<std::string, std::size_t, std::less<>> pendientes;   // this commit's ids -> their place in r.nuevos
    const auto idNuevo = [&](std::size_t k) {
        char id[64];
        std::snprintf(id, sizeof id, "%.*s-%03zu", int(prefijo.size()), prefijo.data(), k);
        return std::string(id);
    };
    const auto guardadoEn = [&](const std::string &id) -> const Value * {
        const db::Result<db::Path> p = db::Path::parse(items + id);
        return p.ok() ? leer(*p) : nullptr;
    };
    for (Value &v : lista) {
        const std::string actor(texto(&v, "actorUid"));
        if (actor.empty()) {   // what fell due: the service's own, one each
            pendientes.emplace(idNuevo(r.nuevos.size()), r.nuevos.size());
            r.nuevos.push_back(std::move(v));
            continue;
        }
        auto [it, nuevo] = remitentes.try_emplace(actor);
        Remitente &s = it->second;
        if (nuevo)
            s.desde = hora;
        const bool agotado = s.cuenta >= std::int64_t(kAvisosPorRemitente);
        const std::string clave = claveDe(v);
        // Where it folds: into his notice of the same kind and place while she has not seen it
        // (past his count, seen or not); past his count, else into his newest for her.
        std::string en;
        const auto vale = [&](const std::string &id, bool aunVisto) {
            if (id.empty())
                return false;
            if (pendientes.count(id))
                return true;
            const Value *a = guardadoEn(id);
            return a && (aunVisto || !verdadero(a, "visto"));
        };
        if (const auto l = s.lugares.find(clave); l != s.lugares.end() && vale(l->second, agotado))
            en = l->second;
        else if (agotado && vale(s.ultimo, true))
            en = s.ultimo;
        std::string id;
        if (en.empty()) {
            id = idNuevo(r.nuevos.size());
            pendientes.emplace(id, r.nuevos.size());
            r.nuevos.push_back(std::move(v));
            ++s.cuenta;
        } else {
            // The new one takes its place, under its group (the desktop replaces that one's
            // notice), counting what it stands for.
            const auto p = pendientes.find(en);
            const Value *anterior = p != pendientes.end() ? &r.nuevos[p->second] : guardadoEn(en);
            const Value *cuenta = campo(anterior, "cuenta");
            const std::int64_t veces = std::max<std::int64_t>(1, cuenta ? cuenta->integerOr(1) : 1) + 1;
            const std::string grupo(texto(anterior, "grupo"));
            v.set(db::FieldPath{"grupo"}, Value(grupo));
            v.set(db::FieldPath{"cuenta"}, Value(static_cast<long long>(veces)));
            if (p != pendientes.end()) {
                id = en;
                r.nuevos[p->second] = std::move(v);
            } else {
                if (db::Result<db::Path> viejo = db::Path::parse(items + en); viejo.ok())
                    r.reemplazados.push_back(std::move(*viejo));
                id = idNuevo(r.nuevos.size());
                pendientes.emplace(id, r.nuevos.size());
                r.nuevos.push_back(std::move(v));
            }
            for (auto &[k, donde] : s.lugares)
                if (donde == en)
                    donde = id;
        }
        s.lugares[clave] = id;
        s.ultimo = id;
    }
    if (ruta.ok() && (guardado || !remitentes.empty()))
        r.remitentes = remitentes.empty() ? db::Mutation::deleteDocument(*ruta) : db::Mutation::set(*ruta, valorDe(remitentes));
    return r;
}

std::vector<db::Path> masViejosDeQuienMasTiene(const std::vector<db::Document> &guardados,
                                              const std::vector<db::Value> &nuevos, std::size_t sobran)
{
    // Each sender's stored notices, oldest first (path order is age order), and how many of the
    // inbox are his with the new ones.
    std::map<std::string, std::deque<const db::Path *>, std::less<>> suyos;
    std::map<std::string, std::size_t, std::less<>> total;
    for (const db::Document &d : guardados) {
        const std::string actor(texto(&d.fields(), "actorUid"));
        suyos[actor].push_back(&d.path());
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
                     a > b || (a == b && it->second.front()->toString() < elegido->second.front()->toString()))
                elegido = it;
        }
        if (elegido == suyos.end())
            break;
        r.push_back(*elegido->second.front());
        elegido->second.pop_front();
        --total[elegido->first];
    }
    return r;
}

} // namespace service::avisos
