#include "service/derivaciones/AvisosRetirados.h"

#include "service/depositos/CamposDocumento.h"

#include <cstdint>
#include <cstdio>

namespace service::avisos {

using db::Value;

std::string indiceDe(std::string_view fuente)
{
    // FNV-1a of 64 bits: the same key on every instance; the index keeps the path (`ruta`) to tell
    // two documents of one key apart.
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
    }
    m_porFuente.clear();
    return {};
}

namespace {

bool esMensaje(const db::Path &p)
{
    const std::size_t n = p.segmentCount();
    return (n == 6 || n == 8) && p.segment(0) == "empresas" && p.segment(2) == "chats" && p.segment(4) == "mensajes" &&
           (n == 6 || (n == 8 && p.segment(6) == "hilo"));
}

} // namespace

db::Status retirarAvisos(const ContextoDerivacion &c, const db::DocumentUpdate &u, db::Batch &salida)
{
    const db::Value *antes = c.previo(u.path);
    if (!antes)
        return {};
    // Deleted, or a message deleted for everybody (its text emptied, `eliminado` set).
    const bool borrado = !u.document;
    const bool eliminado = u.document && esMensaje(u.path) && verdadero(&u.document->fields(), "eliminado") &&
                           !verdadero(antes, "eliminado");
    if (!borrado && !eliminado)
        return {};
    const std::string fuente = u.path.toString();
    const db::Result<db::Path> ruta = db::Path::parse(indiceDe(fuente));
    if (!ruta.ok())
        return ruta.error();
    const std::optional<db::Document> indice = c.despues(*ruta);
    if (!indice || texto(&indice->fields(), "ruta") != fuente)
        return {};
    if (const Value *avisos = campo(&indice->fields(), "avisos"); avisos && avisos->isMap()) {
        for (const auto &[uid, ids] : avisos->mapValue()) {
            if (!ids.isMap())
                continue;
            for (const auto &[id, _] : ids.mapValue()) {
                const db::Result<db::Path> aviso = db::Path::fromSegments({"avisos", uid, "items", id});
                // Only what is still there: the person may have deleted it, the bound trimmed it.
                if (aviso.ok() && c.despues(*aviso))
                    salida.mutations.push_back(db::Mutation::deleteDocument(*aviso));
            }
        }
    }
    salida.mutations.push_back(db::Mutation::deleteDocument(*ruta));
    return {};
}

} // namespace service::avisos
