#include "service/derivaciones/DerivacionEspacios.h"

#include "service/depositos/CamposDocumento.h"

#include "platform/db/FieldValue.h"

namespace service {

const char *const kEspacioConTareas = "Este espacio tiene tareas activas. Ciérralas o muévelas antes de eliminarlo.";
const char *const kEspacioConEventos = "Este espacio tiene eventos en su agenda. Quítalos antes de eliminarlo.";

namespace {

// The documents of `coleccion` (after the batch) whose "espacioId" is `espacio`.
std::vector<std::pair<db::Path, db::Document>> delEspacio(const ContextoDerivacion &c, const std::string &coleccion,
                                                          std::string_view espacio)
{
    std::vector<std::pair<db::Path, db::Document>> r;
    const db::Result<db::Path> col = db::Path::parse(coleccion);
    if (!col.ok() || !c.documentosDe)
        return r;
    for (const db::Path &p : c.documentosDe(*col)) {
        std::optional<db::Document> d = c.despues(p);
        if (d && texto(&d->fields(), "espacioId") == espacio)
            r.emplace_back(p, std::move(*d));
    }
    return r;
}

bool terminada(const db::Value &tarea)
{
    return verdadero(&tarea, "hecha") || texto(&tarea, "estado") == "Completada";
}

db::Status derivar(const ContextoDerivacion &c, db::Batch &salida)
{
    for (const db::DocumentUpdate &u : c.cambios) {
        const db::Path &p = u.path;
        if (u.document || p.segmentCount() != 4 || p.segment(0) != "empresas" || p.segment(2) != "espacios" ||
            !c.previo(p))
            continue;
        const std::string base = "empresas/" + std::string(p.segment(1)) + "/";
        const std::string espacio(p.segment(3));
        if (!c.quien.servidor) {
            for (const auto &[ruta, tarea] : delEspacio(c, base + "tareas", espacio))
                if (!terminada(tarea.fields()))
                    return db::Status(db::Error(db::Code::FailedPrecondition, kEspacioConTareas));
            if (!delEspacio(c, base + "eventos", espacio).empty())
                return db::Status(db::Error(db::Code::FailedPrecondition, kEspacioConEventos));
        }
        for (const auto &[ruta, chat] : delEspacio(c, base + "chats", espacio))
            salida.mutations.push_back(db::Mutation::deleteDocument(ruta));
        for (const auto &[ruta, articulo] : delEspacio(c, base + "wiki", espacio)) {
            db::Result<db::Mutation> m =
                db::Mutation::update(ruta, {{db::FieldPath::field("espacioId"), db::FieldValue::deleteField()}});
            if (m.ok())
                salida.mutations.push_back(std::move(*m));
        }
    }
    return db::Status();
}

} // namespace

Derivador derivacionEspacios()
{
    return {"espacios", &derivar};
}

} // namespace service
