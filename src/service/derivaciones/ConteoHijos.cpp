/*
 * Works in two passes over a member's batch: the first gathers the parents whose count may have
 * been disturbed, the second works out each one's total and adds a merge only where the field, as
 * the batch leaves it, differs. Server writes, and a context without documentosDe, yield an empty
 * result.
 */
#include "service/derivaciones/ConteoHijos.h"

#include <algorithm>
#include <set>

namespace service {

std::map<std::string, std::int64_t> contarHijos(const ContextoDerivacion &c, const ConteoHijos &conteo,
                                                db::Batch &salida)
{
    std::map<std::string, std::int64_t> reales;
    if (c.quien.servidor || !c.documentosDe)
        return reales;
    // Keyed by path, so a parent reached through several children, or through a child and its own
    // field, is counted once.
    std::map<std::string, db::Path> padres;
    for (const db::DocumentUpdate &u : c.cambios) {
        const db::Path &p = u.path;
        if (p.segmentCount() >= 3 && p.parent().lastSegment() == conteo.subcoleccion) {
            // A document of the subcollection created or deleted.
            const db::Path padre = p.parent().parent();
            // Existence before and after is compared: creating or deleting makes the two sides
            // differ, while editing a child leaves them equal and needs no recount.
            if (conteo.esPadre(padre) && !u.document != !c.previo(p))
                padres.emplace(padre.toString(), padre);
        } else if (conteo.esPadre(p) && u.document) {
            const db::Value *antes = c.previo(p);
            const db::Value *ahora = u.document->get(conteo.campo);
            const db::Value *previa = antes && antes->isMap() ? antes->get(conteo.campo) : nullptr;
            // A count written now matters unless it equals the earlier one; a count missing now
            // matters only if there was one, so removing the field also brings it back.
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
        // The committed count, counted by the store, and this batch's own: a document it creates
        // or deletes (each path once in the batch's final state).
        const std::string rutaCol = col->toString();
        std::int64_t total = 0;
        if (c.cuantosEn) {
            total = std::int64_t(c.cuantosEn(*col));
            for (const db::DocumentUpdate &u : c.cambios) {
                if (u.path.segmentCount() != col->segmentCount() + 1 || u.path.parent().toString() != rutaCol)
                    continue;
                const bool antes = c.previo(u.path) != nullptr;
                // With 5 committed, two created and one deleted, the total is 5 + 2 - 1 = 6; an
                // edited child adds 0.
                total += (u.document && !antes) ? 1 : (!u.document && antes) ? -1 : 0;
            }
        } else {
            // Without a store count the children are listed, and a set of paths keeps an edited
            // child, already listed, from counting twice.
            std::set<std::string> hijos;
            for (const db::Path &p : c.documentosDe(*col))
                hijos.insert(p.toString());
            for (const db::DocumentUpdate &u : c.cambios) {
                if (u.path.segmentCount() != col->segmentCount() + 1 || u.path.parent().toString() != rutaCol)
                    continue;
                if (u.document)
                    hijos.insert(u.path.toString());
                else
                    hijos.erase(u.path.toString());
            }
            total = std::int64_t(hijos.size());
        }
        total = std::max<std::int64_t>(0, total);
        const db::Value n(total);
        // Reported even when the field is already right and no merge follows.
        reales.emplace(clave, total);
        const db::Value *escrito = doc->get(conteo.campo);
        if (!escrito || !(*escrito == n))
            salida.mutations.push_back(db::Mutation::merge(padre, db::Value::map({{std::string(conteo.campo), n}})));
    }
    return reales;
}

} // namespace service
