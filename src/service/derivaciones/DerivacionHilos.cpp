#include "service/derivaciones/DerivacionHilos.h"
#include "service/derivaciones/ConteoHijos.h"

#include "platform/base/Registro.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace service::hilos {

namespace {

std::optional<std::int64_t> entero(const db::Value *v)
{
    if (!v)
        return std::nullopt;
    if (v->isInteger())
        return v->integerValue();
    if (v->isDouble() && std::isfinite(v->doubleValue()) && std::fabs(v->doubleValue()) < 9.0e18)
        return static_cast<std::int64_t>(v->doubleValue());
    return std::nullopt;
}

} // namespace

std::optional<Entrada> entradaDe(const db::Value *mensaje, const std::string &uid)
{
    if (!mensaje || !mensaje->isMap())
        return std::nullopt;
    if (const db::Value *e = mensaje->get("eliminado"); e && e->boolValue())
        return std::nullopt;
    const std::int64_t n = entero(mensaje->get("hilo")).value_or(0);
    if (n <= 0)
        return std::nullopt;
    std::int64_t visto = 0;
    if (const db::Value *vistos = mensaje->get("hiloVistoN"); vistos && vistos->isMap())
        visto = std::max<std::int64_t>(0, entero(vistos->get(uid)).value_or(0));
    return Entrada{n, visto};
}

std::vector<std::string> miembrosDe(const db::Value *chat)
{
    std::vector<std::string> r;
    const db::Value *m = chat && chat->isMap() ? chat->get("miembros") : nullptr;
    if (!m || !m->isArray())
        return r;
    for (const db::Value &v : m->arrayValue()) {
        if (v.isString() && db::Path::isValidId(v.stringValue()))
            r.push_back(v.stringValue());
    }
    std::sort(r.begin(), r.end());
    r.erase(std::unique(r.begin(), r.end()), r.end());
    return r;
}

db::Result<db::Path> rutaIndice(const std::string &empresaId, const std::string &uid)
{
    return db::Path::fromSegments({"empresas", empresaId, "usuarios", uid, "indices", "hilos"});
}

db::Value valorEntrada(const Entrada &e)
{
    return db::Value::map({{"n", db::Value(e.n)}, {"visto", db::Value(e.visto)}});
}

} // namespace service::hilos

namespace service {

namespace {

using namespace hilos;

bool esMensajePadre(const db::Path &p)
{
    return p.segmentCount() == 6 && p.segment(0) == "empresas" && p.segment(2) == "chats" && p.segment(4) == "mensajes";
}

// A message of a company's chat or of a connection's, whose "hilo" counts its thread's replies.
bool esMensajeConHilo(const db::Path &p)
{
    return p.segmentCount() == 6 && (p.segment(0) == "empresas" || p.segment(0) == "conexiones") &&
           p.segment(2) == "chats" && p.segment(4) == "mensajes";
}

constexpr ConteoHijos kRespuestas{&esMensajeConHilo, "hilo", "hilo"};

bool esChat(const db::Path &p)
{
    return p.segmentCount() == 4 && p.segment(0) == "empresas" && p.segment(2) == "chats";
}

std::size_t entradasDe(const db::Value &indice)
{
    std::size_t n = 0;
    const db::Value *h = indice.get("hilos");
    if (!h || !h->isMap())
        return 0;
    for (const auto &[chat, porMensaje] : h->mapValue())
        n += porMensaje.isMap() ? porMensaje.mapValue().size() : 0;
    return n;
}

bool tieneEntrada(const db::Value &indice, const std::string &chatId, const std::string &msgId)
{
    const db::Value *h = indice.get("hilos");
    const db::Value *c = h && h->isMap() ? h->get(chatId) : nullptr;
    return c && c->isMap() && c->get(msgId);
}

// What one commit changes in the indices, gathered per index document so each gets one write.
class Cambios {
public:
    explicit Cambios(const ContextoDerivacion &c) : m_c(c) {}

    // The member's index as it stands after the batch, when it is one we keep (version 1, not
    // overflowed); none otherwise: a missing index is built by the function when the app asks.
    const db::Value *indice(const std::string &empresa, const std::string &uid, db::Path &ruta)
    {
        auto r = rutaIndice(empresa, uid);
        if (!r.ok())
            return nullptr;
        ruta = *r;
        auto it = m_indices.find(ruta.toString());
        if (it == m_indices.end()) {
            std::optional<db::Document> d = m_c.despues(ruta);
            std::optional<db::Value> campos;
            if (d) {
                const db::Value *v = d->get("v");
                const db::Value *des = d->get("desbordado");
                if (v && v->isInteger() && v->integerValue() == kVersion && !(des && des->boolValue()))
                    campos = d->fields();
            }
            it = m_indices.emplace(ruta.toString(), std::move(campos)).first;
        }
        return it->second ? &*it->second : nullptr;
    }

    // A field under one already removed is dropped; removing a field drops what was set under it.
    void poner(const db::Path &ruta, db::FieldPath campo, db::FieldInput valor)
    {
        auto &p = m_pendientes[ruta.toString()];
        p.ruta = ruta;
        const std::vector<std::string> nuevo = campo.segments();
        for (auto it = p.campos.begin(); it != p.campos.end();) {
            const std::vector<std::string> hay = it->first.segments();
            const bool hayDebajo = hay.size() > nuevo.size() && std::equal(nuevo.begin(), nuevo.end(), hay.begin());
            const bool nuevoDebajo = nuevo.size() >= hay.size() && std::equal(hay.begin(), hay.end(), nuevo.begin());
            if (nuevoDebajo && hay.size() < nuevo.size())
                return; // a parent is already replaced or removed
            if (hayDebajo || hay == nuevo)
                it = p.campos.erase(it);
            else
                ++it;
        }
        p.campos.emplace_back(std::move(campo), std::move(valor));
    }

    void volcar(db::Batch &salida)
    {
        for (auto &[clave, p] : m_pendientes) {
            db::Result<db::Mutation> m = db::Mutation::update(p.ruta, p.campos);
            if (!m.ok()) {
                // The user's write goes on; the index is rebuilt when the app next asks.
                qCWarning(lcService) << "índice de hilos sin actualizar:" << clave.c_str()
                                     << m.error().message().c_str();
                continue;
            }
            salida.mutations.push_back(std::move(*m));
        }
    }

private:
    struct Pendiente {
        db::Path ruta;
        db::FieldInputs campos;
    };
    const ContextoDerivacion &m_c;
    std::map<std::string, std::optional<db::Value>> m_indices;
    std::map<std::string, Pendiente> m_pendientes;
};

db::Status derivar(const ContextoDerivacion &c, db::Batch &salida)
{
    // A thread's count is the number of its replies, whatever the batch wrote into it: the indices
    // take the true one.
    const std::map<std::string, std::int64_t> reales = contarHijos(c, kRespuestas, salida);
    Cambios cambios(c);
    std::map<std::string, std::vector<std::string>> miembrosPorChat;
    const auto mensaje = [&](const db::Path &p, const db::Value *antes, const db::Value *despues) {
            const std::string empresa(p.segment(1)), chat(p.segment(3)), msg(p.segment(5));
            db::Value corregido;
            if (const auto real = reales.find(p.toString()); real != reales.end() && despues && despues->isMap()) {
                db::MapEntries campos = despues->mapValue();
                const auto hilo = std::find_if(campos.begin(), campos.end(), [](const auto &c) { return c.first == "hilo"; });
                if (hilo != campos.end())
                    hilo->second = db::Value(real->second);
                else
                    campos.emplace_back("hilo", db::Value(real->second));
                corregido = db::Value(std::move(campos));
                despues = &corregido;
            }
            auto rutaChat = db::Path::fromSegments({"empresas", empresa, "chats", chat});
            if (!rutaChat.ok())
                return;
            // One read of each chat per commit, however many of its messages the batch touches.
            auto miembros = miembrosPorChat.find(rutaChat->toString());
            if (miembros == miembrosPorChat.end()) {
                const std::optional<db::Document> docChat = c.despues(*rutaChat);
                miembros =
                    miembrosPorChat.emplace(rutaChat->toString(), miembrosDe(docChat ? &docChat->fields() : nullptr))
                        .first;
            }
            for (const std::string &uid : miembros->second) {
                const std::optional<Entrada> a = entradaDe(antes, uid);
                const std::optional<Entrada> d = entradaDe(despues, uid);
                if (a == d)
                    continue;
                db::Path ruta;
                const db::Value *indice = cambios.indice(empresa, uid, ruta);
                if (!indice)
                    continue;
                db::FieldPath campo({"hilos", chat, msg});
                if (d) {
                    if (!tieneEntrada(*indice, chat, msg) && entradasDe(*indice) >= kMaxEntradas)
                        cambios.poner(ruta, db::FieldPath::field("desbordado"), db::Value(true));
                    cambios.poner(ruta, std::move(campo), valorEntrada(*d));
                } else {
                    cambios.poner(ruta, std::move(campo), db::FieldValue::deleteField());
                }
            }
    };
    std::set<std::string> vistos;
    for (const db::DocumentUpdate &u : c.cambios) {
        const db::Path &p = u.path;
        if (esMensajePadre(p)) {
            vistos.insert(p.toString());
            mensaje(p, c.previo(p), u.document ? &u.document->fields() : nullptr);
        } else if (esChat(p)) {
            const std::string empresa(p.segment(1)), chat(p.segment(3));
            const std::vector<std::string> antes = miembrosDe(c.previo(p));
            const std::vector<std::string> despues = miembrosDe(u.document ? &u.document->fields() : nullptr);
            std::vector<std::string> salen, entran;
            std::set_difference(antes.begin(), antes.end(), despues.begin(), despues.end(), std::back_inserter(salen));
            std::set_difference(despues.begin(), despues.end(), antes.begin(), antes.end(), std::back_inserter(entran));
            for (const std::string &uid : salen) {
                db::Path ruta;
                if (const db::Value *indice = cambios.indice(empresa, uid, ruta); indice) {
                    const db::Value *h = indice->get("hilos");
                    if (h && h->isMap() && h->get(chat))
                        cambios.poner(ruta, db::FieldPath({"hilos", chat}), db::FieldValue::deleteField());
                }
            }
            // A new member's index does not list the threads the chat already has: it no longer
            // lists all of that member's threads, so it says so until the next build.
            for (const std::string &uid : entran) {
                db::Path ruta;
                if (cambios.indice(empresa, uid, ruta))
                    cambios.poner(ruta, db::FieldPath::field("desbordado"), db::Value(true));
            }
        }
    }
    // A reply created or deleted with its parent left as it was.
    for (const auto &[ruta, n] : reales) {
        (void)n;
        const db::Result<db::Path> p = db::Path::parse(ruta);
        if (!p.ok() || !esMensajePadre(*p) || vistos.count(ruta))
            continue;
        const std::optional<db::Document> d = c.despues(*p);
        if (d)
            mensaje(*p, c.previo(*p), &d->fields());
    }
    cambios.volcar(salida);
    return {};
}

} // namespace

Derivador derivacionHilos()
{
    return {"hilos", &derivar};
}

} // namespace service
