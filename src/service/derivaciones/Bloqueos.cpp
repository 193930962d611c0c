/*
 * Builds a block-list path for each valid id, counts the lists together when there are several,
 * and writes each answer back to its id's position through `cuales`.
 */
#include "service/derivaciones/Bloqueos.h"

namespace service {

std::vector<bool> conBloqueos(const ContextoDerivacion &c, const std::vector<std::string> &uids)
{
    std::vector<bool> r(uids.size(), false);
    std::vector<std::size_t> cuales;
    std::vector<db::Path> listas;
    for (std::size_t i = 0; i < uids.size(); ++i) {
        db::Result<db::Path> suya = db::Path::fromSegments({"bloqueos", uids[i], "personas"});
        if (suya.ok()) {
            cuales.push_back(i);
            listas.push_back(std::move(*suya));
        }
    }
    std::vector<std::size_t> cuantos;
    // A single list skips the joint count; it, like any position `cuantos` does not reach, falls
    // to the per-list choice below.
    if (c.cuantosEnCada && listas.size() > 1)
        cuantos = c.cuantosEnCada(listas);
    for (std::size_t k = 0; k < listas.size(); ++k)
        r[cuales[k]] = (k < cuantos.size() ? cuantos[k] : c.cuantosEn ? c.cuantosEn(listas[k]) : 1) > 0;
    return r;
}

} // namespace service
