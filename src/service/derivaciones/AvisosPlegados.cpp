// What one sender can make of a person's inbox (docs/avisos.md, The bound): his notices for her in
// a minute are counted, and past that count his next ones fold into his notice of the same kind
// and place, else into his newest; and the trim takes first the notices of whoever holds most of
// the inbox.
#include "service/derivaciones/Avisos.h"
#include "service/derivaciones/AvisosRetirados.h"

#include "service/depositos/CamposDocumento.h"

#include "platform/db/FieldPath.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>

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
        // Past his count it folds: into his notice of the same kind and place, else into his
        // newest for her (still in her inbox, seen or not).
        const auto esta = [&](const std::string &id) {
            return !id.empty() && (pendientes.count(id) || cambiados.count(id) || guardadoEn(id));
        };
        std::string en;
        bool aOtroLugar = false;
        if (agotado) {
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
            const Value *cuenta = campo(anterior, "cuenta");
            const std::int64_t veces = std::max<std::int64_t>(1, cuenta ? cuenta->integerOr(1) : 1) + 1;
            v.set(db::FieldPath{"grupo"}, Value(std::string(texto(anterior, "grupo"))));
            v.set(db::FieldPath{"cuenta"}, Value(static_cast<long long>(veces)));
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
        s.ultimo = en;
    }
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
