/*
 * Rewrites the tasks and activity-log entries of a client's batch in place. `sellar` recognises
 * them by the shape of their path, looks up the caller's name against the committed state and
 * hands the fields to `sellarTarea` or `sellarEntrada`. Those return a stamped copy, which
 * replaces the update's document only when it differs from what was sent.
 */
#include "service/reglas/SellosTrabajo.h"
#include "service/depositos/CamposDocumento.h"
#include "service/reglas/ReglasMensajes.h"

#include <string_view>

namespace service::trabajo {

namespace {

// The registers whose documents keep an activity log.
constexpr std::string_view kConBitacora[] = {"tareas", "eventos", "acuerdos", "decisiones", "solicitudes"};

bool conBitacora(std::string_view coleccion)
{
    for (std::string_view c : kConBitacora)
        if (c == coleccion)
            return true;
    return false;
}

// An empty `valor` removes the field rather than storing "", so a name the client sent does not
// survive when the caller has none.
db::Value conTexto(db::Value campos, std::string_view clave, std::string_view valor)
{
    const db::FieldPath c = db::FieldPath::field(std::string(clave));
    return valor.empty() ? campos.without(c) : campos.with(c, db::Value(valor));
}

db::Value sellarTarea(const Identidad &quien, std::string_view nombre, const db::Value *previo, db::Value campos)
{
    if (!previo)
        campos = campos.with(db::FieldPath::field("creadorUid"), db::Value(quien.uid));
    // Either field counts: a write that only edits `asignadorUid` is an assignment too, and ends
    // with the caller's own uid there.
    const bool asignacion = cambia(previo, campos, "asignadoUid") || cambia(previo, campos, "asignadorUid");
    if (!asignacion) {
        // The assigner's name is the service's: as it was.
        if (!cambia(previo, campos, "asignadorNombre"))
            return campos;
        const db::Value *antes = campo(previo, "asignadorNombre");
        const db::FieldPath c = db::FieldPath::field("asignadorNombre");
        return antes ? campos.with(c, *antes) : campos.without(c);
    }
    if (texto(&campos, "asignadoUid").empty() && texto(&campos, "asignadorUid").empty())
        return conTexto(std::move(campos), "asignadorNombre", {});
    campos = campos.with(db::FieldPath::field("asignadorUid"), db::Value(quien.uid));
    return conTexto(std::move(campos), "asignadorNombre", nombre);
}

db::Value sellarEntrada(std::string_view nombre, db::Timestamp hora, db::Value campos)
{
    campos = campos.with(db::FieldPath::field("ts"), db::Value(hora));
    return conTexto(std::move(campos), "nombre", nombre);
}

} // namespace

void sellar(const Identidad &quien, std::vector<db::DocumentUpdate> &cambios, const Reglas::Lector &antes,
            db::Timestamp hora)
{
    // Without a uid there is nobody to record as creator or assigner.
    if (quien.servidor || quien.uid.empty())
        return;
    for (db::DocumentUpdate &u : cambios) {
        const db::Path &p = u.path;
        if (!u.document || p.segmentCount() < 4 || p.segment(0) != "empresas")
            continue;
        const bool tarea = p.segmentCount() == 4 && p.segment(2) == "tareas";
        // Matches empresas/e1/tareas/t1/actividad/a1: segment 2 is the register, segment 4 the
        // log. The count is tested first because a task's path has no segment 4.
        const bool entrada = p.segmentCount() == 6 && p.segment(4) == "actividad" && conBitacora(p.segment(2));
        if (!tarea && !entrada)
            continue;
        const db::Value *previo = antes(p);
        if (entrada && previo)
            continue;   // an entry is never changed: the rules refuse it as sent
        VariablesRegla vars;
        vars["e"] = p.segment(1);
        const std::string_view nombre = chat::nombreDe(quien, vars, antes);
        db::Value campos = tarea ? sellarTarea(quien, nombre, previo, u.document->fields())
                                 : sellarEntrada(nombre, hora, u.document->fields());
        if (!(campos == u.document->fields()))
            u.document = u.document->withFields(std::move(campos));
    }
}

} // namespace service::trabajo
