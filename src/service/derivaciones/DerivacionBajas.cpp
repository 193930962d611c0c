/*
 * Watches for member documents whose active state flips and rewrites that person's list of
 * companies in membresias to match. The list is copied entry by entry, leaving the company out or
 * adding it at the end, and goes to the output batch. Member documents being created or deleted,
 * and edits that leave the state as it was, produce nothing.
 */
#include "service/derivaciones/DerivacionBajas.h"

#include "service/depositos/CamposDocumento.h"

#include <string>

namespace service {

namespace {

db::Status derivar(const ContextoDerivacion &c, db::Batch &salida)
{
    for (const db::DocumentUpdate &u : c.cambios) {
        const db::Path &p = u.path;
        if (!u.document || p.segmentCount() != 4 || p.segment(0) != "empresas" || p.segment(2) != "usuarios")
            continue;
        const db::Value *antes = c.previo(p);
        if (!antes)
            continue;   // joining is the functions' (agregarMiembro), which list the company themselves
        const bool baja = dadoDeBaja(&u.document->fields());
        if (baja == dadoDeBaja(antes))
            continue;
        const std::string empresa(p.segment(1));
        const db::Result<db::Path> ruta = db::Path::parse("membresias/" + std::string(p.segment(3)));
        if (!ruta.ok())
            continue;
        const std::optional<db::Document> membresia = c.despues(*ruta);
        const db::Value *lista = membresia ? membresia->get(std::string_view("empresas")) : nullptr;
        db::Array empresas;
        bool estaba = false;
        if (lista && lista->isArray())
            for (const db::Value &e : lista->arrayValue()) {
                if (texto(&e, "id") == empresa) {
                    estaba = true;
                    if (baja)
                        continue;
                }
                empresas.push_back(e);
            }
        if (baja == !estaba)
            continue;   // already out of the list, or already in it
        db::MapEntries campos;
        if (!baja) {
            const db::Result<db::Path> rutaEmpresa = db::Path::parse("empresas/" + empresa);
            const std::optional<db::Document> doc = rutaEmpresa.ok() ? c.despues(*rutaEmpresa) : std::nullopt;
            // A company whose document is missing or has no nombre is listed under its id, so that
            // the entry still has something to show.
            const std::string_view nombre = doc ? texto(&doc->fields(), "nombre") : std::string_view();
            empresas.push_back(db::Value::map({{"id", empresa}, {"nombre", std::string(nombre.empty() ? empresa : nombre)}}));
        } else if (texto(membresia ? &membresia->fields() : nullptr, "ultima") == empresa) {
            // With the list [a, b, c] and ultima a, leaving a keeps [b, c] and moves ultima to b;
            // with no company left it becomes an empty string. The first entry has to be read
            // before the list is moved into campos below.
            const std::string_view primera = empresas.empty() ? std::string_view() : texto(&empresas.front(), "id");
            campos.emplace_back("ultima", std::string(primera));
        }
        campos.emplace_back("empresas", db::Value(std::move(empresas)));
        salida.mutations.push_back(db::Mutation::merge(*ruta, db::Value(std::move(campos))));
    }
    return db::Status();
}

} // namespace

Derivador derivacionBajas()
{
    return {"bajas", &derivar};
}

} // namespace service
