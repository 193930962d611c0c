// What the store thread reads of the store for a query or a listen's first result: every
// document of its collection (or group) the caller may read, or, for a page after a cursor in
// the order of one field, only the documents between its cursors (a limited one, only as many
// as its limit takes), read by path from the order of the collection kept as commits are routed
// (Motor::m_ordenes; docs/service.md, "Pages after a cursor"); and what a page that holds its
// first documents alone reads when a change leaves it room (siguientes).
#include "service/motor/Motor.h"

#include "platform/base/Registro.h"
#include "platform/db/Binary.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace service {

bool Motor::porOrden(const db::Query &q, bool hastaElLimite)
{
    return db::sortedWalkField(q) && (q.startBound() || q.endBound() || (hastaElLimite && q.limitValue()));
}

bool Motor::porCabeza(const db::Query &q)
{
    if (q.isCollectionGroup() || !q.limitValue() || *q.limitValue() <= 0)
        return false;
    // A page after a cursor limited to its first documents; or the last ones, after a cursor or
    // not (a conversation's newest messages, a post's newest comments): the walk goes back from
    // the end for those (tramo), and the view reads what lies before its window the same way.
    if (q.limitType() == db::LimitType::Last)
        return db::sortedWalkField(q).has_value();
    return porOrden(q, false);
}

bool Motor::ajeno(const Identidad &quien, const db::Query &q, bool filtra, const db::Document &d,
                  std::optional<Reglas::Lector> &lector)
{
    if (!filtra || (!q.isCollectionGroup() && Reglas::legiblePorTodos(d.path(), d.fields())))
        return false;
    if (!lector)
        lector = lectorFn();
    return !Reglas::permiteDocumento(quien, d.path(), Operacion::Leer, *lector);
}

std::optional<db::Error> Motor::leerRutas(const std::vector<std::string> &rutas, std::vector<db::Document> &docs,
                                          std::unordered_map<std::string, Version> *versiones)
{
    std::string danado;
    m_deposito->leerVarios(rutas, [&](FilaDocumento &&fila) { return decodificar(std::move(fila), docs, versiones, danado); });
    return falloDeLectura(danado);
}

bool Motor::decodificar(FilaDocumento &&fila, std::vector<db::Document> &docs,
                        std::unordered_map<std::string, Version> *versiones, std::string &danado)
{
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
}

std::optional<db::Error> Motor::falloDeLectura(const std::string &danado) const
{
    if (!danado.empty())
        return db::Error(db::Code::DataLoss, "El documento " + danado + " está dañado.");
    if (!m_deposito->error().empty())
        return db::Error(db::Code::Unavailable, "No se pudo leer la colección: " + m_deposito->error());
    return std::nullopt;
}

db::Result<db::QueryView::Head> Motor::tramo(const Identidad &quien, const db::Query &q, const db::SortedOrder &orden,
                                             const db::Document *tras, std::size_t cuantos,
                                             std::unordered_map<std::string, Version> *versiones)
{
    m_deposito->limpiarError();
    const bool filtra = Reglas::filtraDocumentos(q, quien);
    std::optional<Reglas::Lector> lector;
    db::QueryView::Head h;
    std::optional<db::Document> ultima;
    if (tras)
        ultima = *tras;
    std::size_t tomados = 0;
    // What is still needed first; past documents that do not match or that the caller may
    // not read, at least eight at a time.
    std::size_t tanda = std::max<std::size_t>(cuantos, 1);
    bool alFinal = false;
    std::vector<std::string> rutas;
    std::vector<db::Document> leidos;
    std::unordered_map<std::string, std::size_t> donde;
    while (tomados < cuantos && !alFinal) {
        rutas.clear();
        // Past the last row looked at: limitToLast walks from the end back.
        const bool atras = q.limitType() == db::LimitType::Last && q.limitValue();
        orden.walk(!ultima ? q : atras ? q.endBefore(*ultima) : q.startAfter(*ultima), [&](const db::Document &fila) {
            rutas.push_back(fila.path().toString());
            ultima = fila;
            return rutas.size() < tanda;
        });
        alFinal = rutas.size() < tanda;
        leidos.clear();
        if (std::optional<db::Error> e = leerRutas(rutas, leidos, versiones))
            return *e;
        donde.clear();
        for (std::size_t k = 0; k < leidos.size(); ++k)
            donde.emplace(leidos[k].path().toString(), k);
        for (const std::string &r : rutas) {
            const auto it = donde.find(r);
            if (it == donde.end())
                continue;   // gone from the store since (a commit of another instance, not routed yet)
            db::Document &d = leidos[it->second];
            if (q.matches(d) && !ajeno(quien, q, filtra, d, lector)) {
                h.docs.push_back(std::move(d));
                ++tomados;
            }
        }
        tanda = std::max<std::size_t>(cuantos > tomados ? cuantos - tomados : 0, 8);
    }
    if (!alFinal)
        h.horizon = std::move(ultima);
    return h;
}

std::optional<db::QueryView::Head> Motor::siguientes(const Identidad &quien, const db::Query &q, const db::Document &tras,
                                                     std::size_t cuantos)
{
    if (const db::SortedOrder *orden = m_ordenes.find(q.collection(), *db::sortedWalkField(q))) {
        db::Result<db::QueryView::Head> h = tramo(quien, q, *orden, &tras, cuantos);
        if (h.ok())
            return std::move(*h);
        qCWarning(lcService) << "No se pudo leer lo que sigue de una página:" << h.error().message().c_str();
        return std::nullopt;
    }
    // The order was let go (its budget): the whole collection, everything past `tras` given.
    db::Result<std::vector<db::Document>> docs = candidatos(quien, q, nullptr);
    if (!docs.ok()) {
        qCWarning(lcService) << "No se pudo leer lo que sigue de una página:" << docs.error().message().c_str();
        return std::nullopt;
    }
    return db::QueryView::Head{std::move(*docs), std::nullopt};
}

db::Result<std::vector<db::Document>> Motor::candidatos(const Identidad &quien, const db::Query &q,
                                                        std::unordered_map<std::string, Version> *versiones,
                                                        bool alDia, bool hastaElLimite)
{
    std::vector<db::Document> docs;
    std::string danado;
    // A collection group spans companies, a company's chats hold private ones: only the
    // documents the caller may read take part.
    const bool filtra = Reglas::filtraDocumentos(q, quien);
    std::optional<Reglas::Lector> lector;
    m_deposito->limpiarError();

    const db::SortedOrder *orden = alDia && (porOrden(q, hastaElLimite) || (!hastaElLimite && porCabeza(q)))
                                       ? m_ordenes.find(q.collection(), *db::sortedWalkField(q))
                                       : nullptr;
    // A listen's page limited to its first documents reads them alone (and what it skips), as a
    // one-shot answer does: the rest is read when its window has room (siguientes).
    const bool cabeza = orden && !hastaElLimite && porCabeza(q);
    // Documents read one by one by path cost more each than a walk of the whole collection: a
    // listen's stretch of more than half of it reads it whole.
    const std::size_t tramoLeido = cabeza ? std::min<std::size_t>(orden->within(q), std::size_t(*q.limitValue()))
                                          : orden ? orden->within(q) : 0;
    if (orden && !hastaElLimite && 2 * tramoLeido > orden->size())
        orden = nullptr;
    if (orden && (cabeza || hastaElLimite)) {
        // In the query's order, as many at a time as its limit still needs, until it is filled
        // with documents that match and that the caller may read.
        const std::size_t limite = q.limitValue() ? static_cast<std::size_t>(std::max<std::int64_t>(*q.limitValue(), 0))
                                                  : std::numeric_limits<std::size_t>::max();
        db::Result<db::QueryView::Head> h = tramo(quien, q, *orden, nullptr, limite, versiones);
        if (!h.ok())
            return h.error();
        return std::move(h->docs);
    }
    if (orden) {
        // Only the documents between the cursors, read by path (at one look where the store can).
        std::vector<std::string> rutas;
        rutas.reserve(orden->within(q));
        orden->walk(q, [&](const db::Document &fila) {
            rutas.push_back(fila.path().toString());
            return true;
        });
        if (std::optional<db::Error> e = leerRutas(rutas, docs, versiones))
            return *e;
        std::erase_if(docs, [&](const db::Document &d) { return ajeno(quien, q, filtra, d, lector); });
        return docs;
    }

    const auto leer = [&](FilaDocumento &&fila) { return decodificar(std::move(fila), docs, versiones, danado); };
    if (q.isCollectionGroup())
        m_deposito->recorrerGrupo(q.collectionId(), leer);
    else
        m_deposito->recorrerColeccion(q.collection().toString(), leer);
    if (std::optional<db::Error> e = falloDeLectura(danado))
        return *e;
    // The whole collection read at the routed state for an ordered page (the first one too): its
    // order on the query's field is kept for the pages after it.
    if (alDia && porOrden(q, true))
        m_ordenes.keep(q.collection(), *db::sortedWalkField(q), docs);
    std::erase_if(docs, [&](const db::Document &d) { return ajeno(quien, q, filtra, d, lector); });
    return docs;
}

} // namespace service
