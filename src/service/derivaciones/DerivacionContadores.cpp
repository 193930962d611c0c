#include "service/derivaciones/DerivacionContadores.h"

#include "service/derivaciones/Bloqueos.h"
#include "service/reglas/Reglas.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace service {

namespace {

using db::FieldPath;
using db::FieldValue;
using db::Value;

// The derived field writes, one merged mutation per document.
class Escrituras {
public:
    void poner(const std::string &documento, FieldPath campo, db::FieldInput valor)
    {
        std::string clave = campo.toString();
        m_campos[documento].insert_or_assign(std::move(clave), std::make_pair(std::move(campo), std::move(valor)));
    }
    db::Status volcar(db::Batch &salida)
    {
        for (auto &[documento, campos] : m_campos) {
            db::FieldInputs entradas;
            for (auto &[clave, par] : campos)
                entradas.push_back(std::move(par));
            db::Result<db::Path> ruta = db::Path::parse(documento);
            if (!ruta.ok())
                return ruta.error();
            db::Result<db::Mutation> m = db::Mutation::set(*ruta, entradas, true);
            if (!m.ok())
                return m.error();
            salida.mutations.push_back(std::move(*m));
        }
        for (const std::string &documento : m_borrados) {
            db::Result<db::Path> ruta = db::Path::parse(documento);
            if (!ruta.ok())
                return ruta.error();
            salida.mutations.push_back(db::Mutation::deleteDocument(*ruta));
        }
        return {};
    }
    void borrar(const std::string &documento) { m_borrados.insert(documento); }

private:
    std::map<std::string, std::map<std::string, std::pair<FieldPath, db::FieldInput>>> m_campos;
    std::set<std::string> m_borrados;
};

std::string contadoresDe(std::string_view uid)
{
    return "contadores/" + std::string(uid);
}

const Value *campo(const Value *datos, std::string_view clave)
{
    return datos && datos->isMap() ? datos->get(clave) : nullptr;
}

const Value *campo(const Value *datos, std::string_view clave, std::string_view sub)
{
    return campo(campo(datos, clave), sub);
}

std::string textoDe(const Value *v)
{
    return v && v->isString() ? v->stringValue() : std::string();
}

std::optional<db::Timestamp> horaDe(const Value *v)
{
    if (v && v->isTimestamp())
        return v->timestampValue();
    return std::nullopt;
}

const Value *camposDe(const std::optional<db::Document> &doc)
{
    return doc ? &doc->fields() : nullptr;
}

// The chats of the commit's messages as the batch leaves them, each read once: a batch emptying a
// chat removes a page of its messages at a time.
class Chats {
public:
    explicit Chats(const ContextoDerivacion &c) : m_c(c) {}
    const std::optional<db::Document> &de(const db::Path &ruta)
    {
        auto it = m_chats.find(ruta.toString());
        if (it == m_chats.end())
            it = m_chats.emplace(ruta.toString(), m_c.despues(ruta)).first;
        return it->second;
    }

private:
    const ContextoDerivacion &m_c;
    std::map<std::string, std::optional<db::Document>> m_chats;
};

bool esChatDeEmpresa(const db::Path &p)
{
    return p.segmentCount() == 4 && p.segment(0) == "empresas" && p.segment(2) == "chats";
}

// Whom a message's creation counted as unread, kept by the service where no member reads or
// writes it (`contadosPorMensaje/ruta/{the message's path}`: `ruta`, `para`), so that deleting it
// takes off only what it added, whoever joined, left or blocked since.
std::string registroDe(std::string_view mensaje)
{
    return std::string(kRaizContados) + std::string(mensaje);
}

Value itemPendiente(std::string_view empresaId, db::Timestamp ts)
{
    return Value::map({{"e", Value(std::string(empresaId))}, {"cx", Value("")}, {"ts", Value(ts)}});
}

Value itemOtro(std::string_view s, std::string_view empresaId, db::Timestamp ts, const std::string &c)
{
    return Value::map({{"s", Value(std::string(s))},
                       {"e", Value(std::string(empresaId))},
                       {"cx", Value("")},
                       {"ts", Value(ts)},
                       {"c", Value(c)}});
}

// Adds or takes away one item of a user's counters. Adding also sets "c1": the other items
// count on the dock and in the sections.
void ponerItem(Escrituras &w, std::string_view uid, const char *lista, const std::string &ruta, std::optional<Value> item)
{
    const std::string doc = contadoresDe(uid);
    if (item) {
        w.poner(doc, FieldPath{lista, ruta}, std::move(*item));
        if (std::string_view(lista) == "otros")
            w.poner(doc, FieldPath{"c1"}, Value(true));
    } else {
        w.poner(doc, FieldPath{lista, ruta}, FieldValue::deleteField());
    }
}

// The chat's members who are active members of company `e` (their member document there, not
// given "Dar de baja"), as the rules and the notices read them: one given it counts nothing. A big
// chat's are read in one pass over the company's member documents.
std::set<std::string> activosDe(const ContextoDerivacion &c, const std::string &e, const Value &miembros)
{
    std::set<std::string> r;
    const db::Result<db::Path> usuarios = db::Path::fromSegments({"empresas", e, "usuarios"});
    if (!usuarios.ok())
        return r;
    if (miembros.arrayValue().size() >= 64 && c.leerColeccion) {
        std::set<std::string> enLote;
        for (const db::DocumentUpdate &u : c.cambios)
            if (u.path.parent() == *usuarios)
                enLote.insert(std::string(u.path.lastSegment()));
        for (const db::Document &d : c.leerColeccion(*usuarios))
            if (!enLote.count(std::string(d.path().lastSegment())) && !dadoDeBaja(&d.fields()))
                r.insert(std::string(d.path().lastSegment()));
        for (const std::string &uid : enLote) {
            const std::optional<db::Document> ficha = c.despues(*usuarios->child(uid));
            if (ficha && !dadoDeBaja(&ficha->fields()))
                r.insert(uid);
        }
        return r;
    }
    for (const Value &m : miembros.arrayValue()) {
        const std::string uid = textoDe(&m);
        if (!db::Path::isValidId(uid))
            continue;
        if (const std::optional<db::Document> ficha = c.despues(*usuarios->child(uid)); ficha && !dadoDeBaja(&ficha->fields()))
            r.insert(uid);
    }
    return r;
}

// A new message of the batch and whom it counts for: every other active member of its chat.
struct MensajeNuevo {
    std::string chat;       // the chat's document path
    std::string empresaId;
    std::string autor;
    std::vector<std::string> destinatarios;
    std::string ruta;       // the message's path
    bool registrado = false;   // deleted or removed: `destinatarios` are whom its creation counted for
};

// Who wrote a message: its `autorUid`, else its `de`.
std::string autorDe(const Value &mensaje)
{
    std::string autor = textoDe(campo(&mensaje, "autorUid"));
    return autor.empty() ? textoDe(campo(&mensaje, "de")) : autor;
}

// The chat's active members (`miembros`) but the message's author.
std::vector<std::string> destinatariosDe(const ContextoDerivacion &c, const MensajeNuevo &m, const Value &miembros)
{
    std::vector<std::string> r;
    const std::set<std::string> activos = activosDe(c, m.empresaId, miembros);
    for (const Value &v : miembros.arrayValue()) {
        std::string uid = textoDe(&v);
        if (!uid.empty() && uid != m.autor && db::Path::isValidId(uid) && activos.count(uid))
            r.push_back(std::move(uid));
    }
    return r;
}

// The chat's `miembros` after the batch; nullptr when the chat is gone or lists nobody.
const Value *miembrosDe(const std::optional<db::Document> &chat)
{
    const Value *miembros = campo(camposDe(chat), "miembros");
    return miembros && miembros->isArray() ? miembros : nullptr;
}

std::optional<MensajeNuevo> mensajeNuevo(const ContextoDerivacion &c, const db::DocumentUpdate &u, Chats &chats)
{
    const db::Path chat = u.path.parent().parent();
    const Value *miembros = miembrosDe(chats.de(chat));
    if (!miembros)
        return std::nullopt;
    MensajeNuevo m{chat.toString(), std::string(chat.segment(1)), autorDe(u.document->fields()), {}, u.path.toString()};
    if (m.autor.empty())
        m.autor = c.quien.uid;
    m.destinatarios = destinatariosDe(c, m, *miembros);
    return m;
}

// Of `autoresDe` (a person -> the authors of what the commit would count for her), the pairs
// where she blocked the author: the block lists of them all counted in one look (conBloqueos), and
// only those that hold somebody read, one block per author.
std::set<std::pair<std::string, std::string>> bloqueosDe(const ContextoDerivacion &c,
                                                         const std::map<std::string, std::set<std::string>> &autoresDe)
{
    std::set<std::pair<std::string, std::string>> r;
    std::vector<std::string> uids;
    uids.reserve(autoresDe.size());
    for (const auto &[uid, autores] : autoresDe)
        uids.push_back(uid);
    const std::vector<bool> conLista = conBloqueos(c, uids);
    for (std::size_t k = 0; k < uids.size(); ++k) {
        if (!conLista[k])
            continue;
        for (const std::string &autor : autoresDe.at(uids[k])) {
            const db::Result<db::Path> bloqueo = db::Path::fromSegments({"bloqueos", uids[k], "personas", autor});
            if (bloqueo.ok() && c.despues(*bloqueo))
                r.emplace(uids[k], autor);
        }
    }
    return r;
}

// A new message: the chat is pending for each of its recipients but those who blocked its author.
// `sumados` holds what the commit added so far to each chat·person: one write per field, so two
// messages of one commit add two. Whom it counted for, maybe nobody, is recorded (registroDe) for
// its deletion.
void contarMensaje(const MensajeNuevo &m, const std::set<std::pair<std::string, std::string>> &bloqueos,
                   db::Timestamp hora, std::map<std::string, std::int64_t> &sumados, Escrituras &w)
{
    db::Array para;
    for (const std::string &uid : m.destinatarios) {
        if (bloqueos.count({uid, m.autor}))
            continue;
        ponerItem(w, uid, "pendientes", m.chat, itemPendiente(m.empresaId, hora));
        const std::int64_t n = ++sumados[m.chat + "|" + uid];
        w.poner(m.chat, FieldPath{"noLeidos", uid}, FieldValue::increment(n));
        para.push_back(Value(uid));
    }
    const std::string registro = registroDe(m.ruta);
    w.poner(registro, FieldPath{"ruta"}, Value(m.ruta));
    w.poner(registro, FieldPath{"para"}, Value(std::move(para)));
}

// The count a chat document holds for `uid` after the batch (0: none, or not a number).
std::int64_t cuentaDe(const Value *chat, const std::string &uid)
{
    const Value *n = campo(chat, "noLeidos", uid);
    return n && n->isInteger() ? n->integerValue() : 0;
}

// A message the batch deleted for everybody (`eliminado` made true) or removed whole (its document
// deleted: an administrator's takedown, its author's removal, "Vaciar chat"), unless it was deleted
// for everybody before, which took it off then; and whom it still counted for: whom its creation
// counted for (its record, registroDe), else, for a message stored before records were kept, the
// active members but its author as the chat stands; of those, only who had not read it (her read
// mark missing or older than the message).
std::optional<MensajeNuevo> mensajeBorrado(const ContextoDerivacion &c, const db::DocumentUpdate &u, Chats &chats)
{
    const Value *antes = c.previo(u.path);
    const Value *despues = camposDe(u.document);
    if (!antes || verdadero(antes, "eliminado") || (despues && !verdadero(despues, "eliminado")))
        return std::nullopt;
    const std::optional<db::Timestamp> ts = horaDe(campo(antes, "ts"));
    if (!ts)
        return std::nullopt;   // never confirmed: when it counted is unknown
    const db::Path rutaChat = u.path.parent().parent();
    const std::optional<db::Document> &chat = chats.de(rutaChat);
    const Value *miembros = miembrosDe(chat);
    if (!miembros)
        return std::nullopt;
    MensajeNuevo m{rutaChat.toString(), std::string(rutaChat.segment(1)), autorDe(*antes), {}, u.path.toString()};
    const std::optional<db::Document> registro = c.despues(*db::Path::parse(registroDe(m.ruta)));
    if (registro) {
        m.registrado = true;
        const Value *para = campo(camposDe(registro), "para");
        if (para && para->isArray())
            for (const Value &v : para->arrayValue())
                if (std::string uid = textoDe(&v); db::Path::isValidId(uid) && uid != m.autor)
                    m.destinatarios.push_back(std::move(uid));
    } else {
        m.destinatarios = destinatariosDe(c, m, *miembros);
    }
    std::erase_if(m.destinatarios, [&](const std::string &uid) {
        const std::optional<db::Timestamp> marca = horaDe(campo(camposDe(chat), "leido", uid));
        return marca && *ts <= *marca;
    });
    return m;
}

// A message deleted for everybody or removed: one less for each who had it unread, while her count
// holds it (a count zeroed by a reading, or never kept, loses nothing). `descontados` gathers, chat by
// chat, whose counts it changed, written once for the commit (escribirDescuentos).
void descontarMensaje(const MensajeNuevo &m, const std::set<std::pair<std::string, std::string>> &bloqueos,
                      Chats &chats, std::map<std::string, std::int64_t> &sumados,
                      std::map<std::string, std::set<std::string>> &descontados, Escrituras &w)
{
    const std::optional<db::Document> &chat = chats.de(*db::Path::parse(m.chat));
    if (m.registrado)
        w.borrar(registroDe(m.ruta));   // taken off once: a deleted message stays so, a removed one is gone
    std::set<std::string> &suyos = descontados[m.chat];
    std::string clave = m.chat + "|";
    const std::size_t prefijo = clave.size();
    for (const std::string &uid : m.destinatarios) {
        if (!m.registrado && bloqueos.count({uid, m.autor}))
            continue;
        const std::int64_t base = cuentaDe(camposDe(chat), uid);
        clave.resize(prefijo);
        clave += uid;
        std::int64_t &n = sumados[clave];
        if (base + n < 1)
            continue;
        --n;
        suyos.insert(uid);
    }
}

// What the commit's deletions took off each chat·person, on top of what its new messages added.
// One whose count it leaves at zero has nothing of the chat unread: it leaves her pending chats.
void escribirDescuentos(const std::map<std::string, std::set<std::string>> &descontados, Chats &chats,
                        std::map<std::string, std::int64_t> &sumados, Escrituras &w)
{
    for (const auto &[chat, uids] : descontados) {
        const Value *campos = camposDe(chats.de(*db::Path::parse(chat)));
        for (const std::string &uid : uids) {
            const std::int64_t n = sumados[chat + "|" + uid];
            w.poner(chat, FieldPath{"noLeidos", uid}, FieldValue::increment(n));
            if (cuentaDe(campos, uid) + n == 0)
                ponerItem(w, uid, "pendientes", chat, std::nullopt);
        }
    }
}

// Read marks that changed on a chat document.
void marcasDeLectura(const ContextoDerivacion &c, const db::DocumentUpdate &u, Escrituras &w)
{
    const Value *antes = c.previo(u.path);
    const Value *despues = camposDe(u.document);
    if (!despues)
        return;
    const Value *leidoAntes = campo(antes, "leido");
    const Value *leidoDespues = campo(despues, "leido");
    std::map<std::string, std::pair<std::optional<db::Timestamp>, std::optional<db::Timestamp>>> marcas;
    if (leidoAntes && leidoAntes->isMap())
        for (const auto &[uid, v] : leidoAntes->mapValue())
            marcas[uid].first = horaDe(&v);
    if (leidoDespues && leidoDespues->isMap())
        for (const auto &[uid, v] : leidoDespues->mapValue())
            marcas[uid].second = horaDe(&v);

    const std::string ruta = u.path.toString();
    for (const auto &[uid, par] : marcas) {
        const auto &[previa, nueva] = par;
        if (previa == nueva || !db::Path::isValidId(uid))
            continue;
        const std::optional<db::Document> contadores = c.despues(*db::Path::parse(contadoresDe(uid)));
        const Value *suyos = camposDe(contadores);
        if (nueva && previa && *nueva <= *previa)
            continue;   // a mark moved back is no reading
        if (nueva) {
            // The mark passes the chat: it and the mentions made in it up to the mark go.
            const Value *pendiente = campo(suyos, "pendientes", ruta);
            const std::optional<db::Timestamp> ts = horaDe(campo(pendiente, "ts"));
            const bool pasa = !pendiente || !ts || *ts <= *nueva;
            if (pendiente && pasa)
                ponerItem(w, uid, "pendientes", ruta, std::nullopt);
            if (const Value *otros = campo(suyos, "otros"); otros && otros->isMap()) {
                for (const auto &[clave, item] : otros->mapValue()) {
                    const std::optional<db::Timestamp> tsItem = horaDe(campo(&item, "ts"));
                    if (textoDe(campo(&item, "s")) == "mencion" && textoDe(campo(&item, "c")) == ruta &&
                        (!tsItem || *tsItem <= *nueva))
                        ponerItem(w, uid, "otros", clave, std::nullopt);
                }
            }
            const Value *n = campo(despues, "noLeidos", uid);
            if (pasa && n && !(n->isInteger() && n->integerValue() == 0))
                w.poner(ruta, FieldPath{"noLeidos", uid}, Value(std::int64_t{0}));
        } else {
            // Marked unread: pending again when the last message is someone else's.
            const std::optional<db::Timestamp> ultimo = horaDe(campo(despues, "ultimoTs"));
            const std::string autor = textoDe(campo(despues, "ultimoAutorUid"));
            if (ultimo && autor != uid && !campo(suyos, "pendientes", ruta))
                ponerItem(w, uid, "pendientes", ruta, itemPendiente(u.path.segment(1), *ultimo));
        }
    }
}

// A mention counts while its document exists and is not read.
bool mencionCuenta(const Value *datos)
{
    const Value *leido = campo(datos, "leido");
    return datos && !(leido && leido->isBoolean() && leido->boolValue());
}

bool esMencion(const db::Path &p)
{
    return p.segmentCount() == 6 && p.segment(0) == "empresas" && p.segment(2) == "usuarios" && p.segment(4) == "menciones";
}

// One whose author (`deUid`, the rules' own check) she blocked counts nothing.
void mencion(const ContextoDerivacion &c, const db::DocumentUpdate &u,
             const std::set<std::pair<std::string, std::string>> &bloqueos, Escrituras &w)
{
    const std::string_view uid = u.path.segment(3);
    const std::string_view empresaId = u.path.segment(1);
    const bool antes = mencionCuenta(c.previo(u.path));
    const Value *despues = camposDe(u.document);
    const bool ahora = mencionCuenta(despues);
    if (antes == ahora)
        return;
    const std::string ruta = u.path.toString();
    if (!ahora) {
        ponerItem(w, uid, "otros", ruta, std::nullopt);
        return;
    }
    if (bloqueos.count({std::string(uid), textoDe(campo(despues, "deUid"))}))
        return;
    const std::string chatId = textoDe(campo(despues, "chatId"));
    std::string rutaChat;
    if (db::Path::isValidId(chatId))
        rutaChat = "empresas/" + std::string(empresaId) + "/chats/" + chatId;
    ponerItem(w, uid, "otros", ruta, itemOtro("mencion", empresaId, horaDe(campo(despues, "ts")).value_or(c.hora), rutaChat));
}

// An invitation counts while it exists.
void invitacion(const ContextoDerivacion &c, const db::DocumentUpdate &u, Escrituras &w)
{
    const bool antes = c.previo(u.path) != nullptr;
    const Value *despues = camposDe(u.document);
    if (antes == (despues != nullptr))
        return;
    const std::string_view uid = u.path.segment(1);
    const std::string ruta = u.path.toString();
    if (!despues) {
        ponerItem(w, uid, "otros", ruta, std::nullopt);
        return;
    }
    ponerItem(w, uid, "otros", ruta,
              itemOtro("invitacion", u.path.segment(3), horaDe(campo(despues, "ts")).value_or(c.hora), std::string()));
}

db::Status derivar(const ContextoDerivacion &c, db::Batch &salida)
{
    Escrituras w;
    const auto esMensaje = [](const db::Path &p) {
        return p.segmentCount() == 6 && p.segment(0) == "empresas" && p.segment(2) == "chats" && p.segment(4) == "mensajes";
    };
    // The commit's new messages and mentions first, so that the blocks of whom they count for are
    // looked up together.
    Chats chats(c);
    std::map<std::size_t, MensajeNuevo> nuevos, borrados;
    std::map<std::string, std::set<std::string>> autoresDe;
    for (std::size_t i = 0; i < c.cambios.size(); ++i) {
        const db::DocumentUpdate &u = c.cambios[i];
        if (esMensaje(u.path) && (u.document || c.previo(u.path))) {
            const bool nuevo = !c.previo(u.path);
            std::optional<MensajeNuevo> m = nuevo ? mensajeNuevo(c, u, chats) : mensajeBorrado(c, u, chats);
            // A new one is recorded even when it counts for nobody: who joins later is no recipient.
            if (!m || (m->destinatarios.empty() && !nuevo && !m->registrado))
                continue;
            if (!m->registrado)
                for (const std::string &uid : m->destinatarios)
                    autoresDe[uid].insert(m->autor);
            (nuevo ? nuevos : borrados).emplace(i, std::move(*m));
        } else if (esMencion(u.path) && mencionCuenta(camposDe(u.document)) && !mencionCuenta(c.previo(u.path))) {
            const std::string de = textoDe(campo(camposDe(u.document), "deUid"));
            if (db::Path::isValidId(de))
                autoresDe[std::string(u.path.segment(3))].insert(de);
        }
    }
    const std::set<std::pair<std::string, std::string>> bloqueos = bloqueosDe(c, autoresDe);
    std::map<std::string, std::int64_t> sumados;
    std::map<std::string, std::set<std::string>> descontados;
    for (std::size_t i = 0; i < c.cambios.size(); ++i) {
        const db::DocumentUpdate &u = c.cambios[i];
        const db::Path &p = u.path;
        const std::size_t n = p.segmentCount();
        if (esMensaje(p)) {
            if (const auto it = nuevos.find(i); it != nuevos.end())
                contarMensaje(it->second, bloqueos, c.hora, sumados, w);
            else if (const auto b = borrados.find(i); b != borrados.end())
                descontarMensaje(b->second, bloqueos, chats, sumados, descontados, w);
            else if (!u.document && c.previo(p))
                if (const db::Result<db::Path> r = db::Path::parse(registroDe(p.toString())); r.ok() && c.despues(*r))
                    w.borrar(r->toString());   // the message is gone: its record with it
        } else if (esChatDeEmpresa(p)) {
            marcasDeLectura(c, u, w);
        } else if (esMencion(p)) {
            mencion(c, u, bloqueos, w);
        } else if (n == 4 && p.segment(0) == "invitaciones" && p.segment(2) == "pendientes") {
            invitacion(c, u, w);
        }
    }
    escribirDescuentos(descontados, chats, sumados, w);
    return w.volcar(salida);
}

} // namespace

Derivador derivacionContadores()
{
    return {"contadores", derivar};
}

} // namespace service
