/*
 * Recounts the subcollection documents of the parents a batch affects and appends a merge to
 * `salida` where the stored count differs. A first pass over the changes gathers the parents, once
 * each; a second counts their children as they stand after the batch.
 */
#include "service/ConteoHijos.h"

#include <set>

namespace service {

std::map<std::string, std::int64_t> contarHijos(const ContextoDerivacion &c, const ConteoHijos &conteo,
                                                db::Batch &salida)
{
    std::map<std::string, std::int64_t> reales;
    if (c.quien.servidor || !c.documentosDe)
        return reales;
    std::map<std::string, db::Path> padres;
    for (const db::DocumentUpdate &u : c.cambios) {
        const db::Path &p = u.path;
        if (p.segmentCount() >= 3 && p.parent().lastSegment() == conteo.subcoleccion) {
            // A document of the subcollection created or deleted.
            const db::Path padre = p.parent().parent();
            // The two negations compare existence after and before: creating or deleting a child
            // differs, editing one doesn't and can't alter the count.
            if (conteo.esPadre(padre) && !u.document != !c.previo(p))
                padres.emplace(padre.toString(), padre);
        } else if (conteo.esPadre(p) && u.document) {
            const db::Value *antes = c.previo(p);
            const db::Value *ahora = u.document->get(conteo.campo);
            const db::Value *previa = antes && antes->isMap() ? antes->get(conteo.campo) : nullptr;
            // A write to the parent that adds, alters or drops the count field also forces a
            // recount, so the written value doesn't stand unless it is right.
            if (ahora ? !(previa && *previa == *ahora) : previa != nullptr)
                padres.emplace(p.toString(), p);
        }
    }
    for (const auto &[clave, padre] : padres) {
        const std::optional<db::Document> doc = c.despues(padre);
        if (!doc)
            continue;   // deleted in this batch: its subcollection goes with it
        const db::Result<db::Path> col = padre.child(std::string(conteo.subcoleccion));
        if (!col.ok())
            continue;
        std::set<std::string> hijos;
        for (const db::Path &p : c.documentosDe(*col))
            hijos.insert(p.toString());
        const std::string rutaCol = col->toString();
        // Lays the batch over the listing: with a, b and c listed, deleting a and creating d gives
        // 3. Being a set, it comes out the same if the listing already reflects a change.
        for (const db::DocumentUpdate &u : c.cambios) {
            if (u.path.segmentCount() != col->segmentCount() + 1 || u.path.parent().toString() != rutaCol)
                continue;
            if (u.document)
                hijos.insert(u.path.toString());
            else
                hijos.erase(u.path.toString());
        }
        const db::Value n(std::int64_t(hijos.size()));
        reales.emplace(clave, std::int64_t(hijos.size()));
        const db::Value *escrito = doc->get(conteo.campo);
        if (!escrito || !(*escrito == n))
            salida.mutations.push_back(db::Mutation::merge(padre, db::Value::map({{std::string(conteo.campo), n}})));
    }
    return reales;
}

} // namespace service
