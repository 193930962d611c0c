/*
 * Looks in a commit for member documents that stop being those of an active administrator, groups
 * them by company, and then walks each such company's members as the commit leaves them. The walk
 * ends at the first active administrator found; without one, a single other active member is
 * enough to refuse the commit. Nothing is written to the batch handed in, so the only outcome is
 * the returned status.
 */
#include "service/derivaciones/DerivacionAdministracion.h"

#include "service/depositos/CamposDocumento.h"

#include <map>
#include <set>
#include <string>

namespace service {

const char *const kUnicaAdministradora = "Eres la única persona administradora. Nombra a otra antes de dejar de serlo.";
const char *const kUltimaAdministradora =
    "Es la única persona administradora de la empresa. Nombra a otra antes de quitarle el cargo o darla de baja.";

const char *const kSalirUnicaAdministradora = "Eres la única persona administradora. Nombra a otra antes de salir.";

bool administraActiva(const db::Value *ficha)
{
    return ficha && texto(ficha, "rol") == "admin" && !dadoDeBaja(ficha);
}

namespace {

db::Status derivar(const ContextoDerivacion &c, db::Batch &)
{
    if (c.quien.servidor)
        return db::Status();
    // The companies in which this batch takes an active administrator away, with who lost it.
    std::map<std::string, std::set<std::string>> perdidas;
    for (const db::DocumentUpdate &u : c.cambios) {
        const db::Path &p = u.path;
        if (p.segmentCount() != 4 || p.segment(0) != "empresas" || p.segment(2) != "usuarios")
            continue;
        // A deletion has no document and passes null, which administraActiva answers with false,
        // so deleting an administrator's document counts as a loss just like a change of role.
        if (administraActiva(c.previo(p)) && !administraActiva(u.document ? &u.document->fields() : nullptr))
            perdidas[std::string(p.segment(1))].emplace(p.segment(3));
    }
    if (perdidas.empty() || !c.documentosDe)
        return db::Status();
    for (const auto &[empresa, quienes] : perdidas) {
        const db::Result<db::Path> coleccion = db::Path::parse("empresas/" + empresa + "/usuarios");
        if (!coleccion.ok())
            continue;
        bool otroMiembro = false;
        bool administrador = false;
        for (const db::Path &p : c.documentosDe(*coleccion)) {
            // Read as the batch leaves it, so handing the role over in one commit passes: with ana
            // set to "member" and luis to "admin" together, luis is found here.
            const std::optional<db::Document> d = c.despues(p);
            if (!d || dadoDeBaja(&d->fields()))
                continue;
            if (administraActiva(&d->fields())) {
                administrador = true;
                break;
            }
            // Whoever lost the role in this batch does not count as another member, even if still
            // active.
            if (!quienes.count(std::string(p.lastSegment())))
                otroMiembro = true;
        }
        if (!administrador && otroMiembro)
            return db::Status(db::Error(db::Code::FailedPrecondition,
                                        quienes.count(c.quien.uid) ? kUnicaAdministradora : kUltimaAdministradora));
    }
    return db::Status();
}

} // namespace

Derivador derivacionAdministracion()
{
    return {"administración", &derivar};
}

} // namespace service
