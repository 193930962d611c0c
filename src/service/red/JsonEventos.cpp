/*
 * Turns a commit's document changes into the JSON text of a "changes" message, encoding as little
 * as possible more than once. An event's change list becomes text in textoCambios; cabezaCambios
 * splices such texts into a message head and colaCambios adds the target and version.
 * UltimoMensajeCambios keeps the last head and message, so consecutive calls with the same lists
 * build only the short tail, or nothing.
 */
#include "service/red/JsonEventos.h"

#include "platform/db/Json.h"

#include <algorithm>

namespace service {

namespace {

const char *nombreCambio(db::DocumentChange::Type t)
{
    switch (t) {
    case db::DocumentChange::Type::Added: return "added";
    case db::DocumentChange::Type::Modified: return "modified";
    case db::DocumentChange::Type::Removed: return "removed";
    }
    return "";
}

} // namespace

nlohmann::json jsonCambios(const db::ChangeSet &cambios)
{
    nlohmann::json r = nlohmann::json::array();
    for (const db::DocumentChange &c : cambios.changes) {
        nlohmann::json j = {{"type", nombreCambio(c.type)}, {"oldIndex", c.oldIndex}, {"newIndex", c.newIndex}};
        if (c.type == db::DocumentChange::Type::Removed)
            j["path"] = c.document.path().toString();
        else
            j["doc"] = db::toJson(c.document);
        r.push_back(std::move(j));
    }
    return r;
}

std::string cabezaCambios(std::span<const std::shared_ptr<const std::string>> cambios)
{
    // Keys in the order nlohmann writes an object's.
    std::string m = "{\"changes\":";
    // A lone list is already a complete array, brackets included, so it goes in unchanged even
    // when it is "[]".
    if (cambios.size() == 1) {
        m += *cambios.front();
    } else {
        m += '[';
        for (const std::shared_ptr<const std::string> &l : cambios) {
            if (l->size() <= 2)
                continue;   // an empty list
            // Each element is an object and ends in '}', so a trailing '[' means nothing has been
            // written yet: "[{a}]", "[]", "[{b}]" give "[{a},{b}]".
            if (m.back() != '[')
                m += ',';
            m.append(*l, 1, l->size() - 2);
        }
        m += ']';
    }
    m += ",\"op\":\"changes\",\"target\":";
    return m;
}

std::string colaCambios(std::int64_t objetivo, Version version)
{
    std::string m = std::to_string(objetivo);
    m += ",\"version\":";
    m += std::to_string(version);
    m += '}';
    return m;
}

std::string mensajeCambios(std::int64_t objetivo, Version version,
                           const std::vector<std::shared_ptr<const std::string>> &cambios)
{
    return cabezaCambios(cambios) + colaCambios(objetivo, version);
}

QByteArray UltimoMensajeCambios::texto(std::int64_t objetivo, Version version,
                                      std::span<const std::shared_ptr<const std::string>> listas)
{
    // Compares the shared pointers, not the texts: equal text in another string counts as a
    // different list and rebuilds the head.
    if (!std::equal(m_listas.begin(), m_listas.end(), listas.begin(), listas.end())) {
        m_listas.assign(listas.begin(), listas.end());
        m_cabeza = QByteArray::fromStdString(cabezaCambios(listas));
        m_mensaje.clear();
    } else if (!m_mensaje.isEmpty() && m_objetivo == objetivo && m_version == version) {
        return m_mensaje;
    }
    const std::string cola = colaCambios(objetivo, version);
    QByteArray m;
    m.reserve(m_cabeza.size() + qsizetype(cola.size()));
    m.append(m_cabeza);
    m.append(cola.data(), qsizetype(cola.size()));
    m_objetivo = objetivo;
    m_version = version;
    m_mensaje = m;
    return m;
}

std::shared_ptr<const std::string> EventoEscucha::textoCambios() const
{
    if (!textoCompartido)
        return std::make_shared<const std::string>(db::dumpJson(jsonCambios(cambios)));
    // Held while encoding, so a second thread arriving meanwhile waits and takes the finished text
    // instead of encoding it again.
    std::lock_guard l(textoCompartido->m);
    if (!textoCompartido->texto)
        textoCompartido->texto = std::make_shared<const std::string>(db::dumpJson(jsonCambios(cambios)));
    return textoCompartido->texto;
}

} // namespace service
