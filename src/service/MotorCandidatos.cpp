// What the store thread reads of the store for a query or a listen's first result: every
// document of its collection (or group) the caller may read, or, for a page after a cursor in
// the order of one field, only the documents between its cursors, read by path from the order
// of the collection kept as commits are routed (Motor::m_ordenes; docs/service.md, "Pages after
// a cursor").
#include "service/Motor.h"

#include "platform/db/Binary.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace service {

bool Motor::porOrden(const db::Query &q, bool hastaElLimite)
{
    return db::sortedWalkField(q) && (q.startBound() || q.endBound() || (hastaElLimite && q.limitValue()));
}

db::Result<std::vector<db::Document>> Motor::candidatos(const Identidad &quien, const db::Query &q,
                                                        std::unordered_map<std::string, Version> *versiones,
                                                        bool alDia, bool hastaElLimite)
{
    std::vector<db::Document> docs;
    std::string danado;
    auto decodificar = [&](FilaDocumento &&fila) {
        db::Result<db::Path> ruta = db::Path::parse(fila.ruta);
        db::Result<db::Value> campos = db::decodeBinaryValue(fila.datos);
        if (!ruta.ok() || !campos.ok()) {
            danado = fila.ruta;
            return false;
        }
        m_leidos.fetch_add(1, std::memory_order_relaxed);
        if (versiones)
            (*versiones)[fila.ruta] = fila.version;
        docs.emplace_back(std::move(*ruta), std::move(*campos), fila.creado, fila.actualizado);
        return true;
    };
    // A collection group spans companies, a company's chats hold private ones: only the
    // documents the caller may read take part.
    const bool filtra = Reglas::filtraDocumentos(q, quien);
    std::optional<Reglas::Lector> lector;
    auto ajeno = [&](const db::Document &d) {
        if (!filtra || (!q.isCollectionGroup() && Reglas::legiblePorTodos(d.path(), d.fields())))
            return false;
        if (!lector)
            lector = lectorFn();
        return !Reglas::permiteDocumento(quien, d.path(), Operacion::Leer, *lector);
    };
    auto fallo = [&]() -> std::optional<db::Error> {
        if (!danado.empty())
            return db::Error(db::Code::DataLoss, "El documento " + danado + " está dañado.");
        if (!m_deposito->error().empty())
            return db::Error(db::Code::Unavailable, "No se pudo leer la colección: " + m_deposito->error());
        return std::nullopt;
    };
    m_deposito->limpiarError();

    const db::SortedOrder *orden = alDia && porOrden(q, hastaElLimite) ? m_ordenes.find(q.collection(), *db::sortedWalkField(q)) : nullptr;
    // Documents read one by one by path cost more each than a walk of the whole collection: a
    // listen's stretch of more than half of it reads it whole (a one-shot answer stops at its
    // limit).
    if (orden && !hastaElLimite && 2 * orden->within(q) > orden->size())
        orden = nullptr;
    if (orden) {
        // Only the documents between the cursors, read by path (at one look where the store can).
        std::vector<std::string> rutas;
        rutas.reserve(orden->within(q));
        orden->walk(q, [&](const db::Document &fila) {
            rutas.push_back(fila.path().toString());
            return true;
        });
        if (!hastaElLimite) {
            m_deposito->leerVarios(rutas, decodificar);
            if (std::optional<db::Error> e = fallo())
                return *e;
            std::erase_if(docs, ajeno);
            return docs;
        }
        // A one-shot answer: in the query's order, as many at a time as its limit still needs,
        // until it is filled with documents that match and the caller may read.
        const std::size_t limite = q.limitValue() ? static_cast<std::size_t>(std::max<std::int64_t>(*q.limitValue(), 0))
                                                  : rutas.size();
        std::vector<db::Document> tomados;
        std::unordered_map<std::string, std::size_t> leido;
        for (std::size_t i = 0; i < rutas.size() && tomados.size() < limite;) {
            const std::size_t n = std::min(rutas.size() - i, std::max<std::size_t>(limite - tomados.size(), 8));
            const std::vector<std::string> tanda(rutas.begin() + std::ptrdiff_t(i), rutas.begin() + std::ptrdiff_t(i + n));
            i += n;
            docs.clear();
            m_deposito->leerVarios(tanda, decodificar);
            if (std::optional<db::Error> e = fallo())
                return *e;
            leido.clear();
            for (std::size_t k = 0; k < docs.size(); ++k)
                leido.emplace(docs[k].path().toString(), k);
            for (const std::string &r : tanda) {
                const auto it = leido.find(r);
                if (it == leido.end())
                    continue;
                const db::Document &d = docs[it->second];
                if (q.matches(d) && !ajeno(d) && tomados.size() < limite)
                    tomados.push_back(d);
            }
        }
        return tomados;
    }

    if (q.isCollectionGroup())
        m_deposito->recorrerGrupo(q.collectionId(), decodificar);
    else
        m_deposito->recorrerColeccion(q.collection().toString(), decodificar);
    if (std::optional<db::Error> e = fallo())
        return *e;
    // The whole collection read at the routed state for an ordered page (the first one too): its
    // order on the query's field is kept for the pages after it.
    if (alDia && porOrden(q, true))
        m_ordenes.keep(q.collection(), *db::sortedWalkField(q), docs);
    std::erase_if(docs, ajeno);
    return docs;
}

} // namespace service
