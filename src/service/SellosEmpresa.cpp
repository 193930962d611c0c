/*
 * Rewrites the parts of company requests and wiki articles that say who did something and when, so
 * that the names, uids and times it stamps come from the caller's identity, the stored document
 * and the commit time rather than from the client's text. `sellar` walks the updates of a batch,
 * fetches the stored version of each document concerned and hands both to the stamping function of
 * its collection. That function returns a stamped copy of the fields, which `sellar` puts back
 * into the update. Nothing is kept between calls.
 */
#include "service/SellosEmpresa.h"
#include "service/CamposDocumento.h"
#include "service/ReglasEmpresa.h"
#include "service/ReglasMensajes.h"

#include <algorithm>

namespace service::empresa {

namespace {

// An empty name removes the field instead of storing an empty text, so a name the client wrote
// does not stay when none was found for the person.
db::Value conNombre(db::Value campos, std::string_view clave, std::string_view nombre)
{
    const db::FieldPath c = db::FieldPath::field(std::string(clave));
    return nombre.empty() ? campos.without(c) : campos.with(c, db::Value(nombre));
}

// `uid`'s name in the company of `vars` (empty for none, and for a text that is no id: it would
// name a document under another).
std::string_view nombreDe(std::string_view uid, const VariablesRegla &vars, const Reglas::Lector &leer)
{
    if (uid.empty() || uid.find('/') != std::string_view::npos)
        return {};
    return chat::nombreDe(Identidad::usuario(std::string(uid)), vars, leer);
}

// Null both for a missing field and for one that is not a list, so callers treat the two alike.
const db::Array *lista(const db::Value *doc, std::string_view nombre)
{
    const db::Value *v = campo(doc, nombre);
    return v && v->isArray() ? &v->arrayValue() : nullptr;
}

// The entry a write adds at the end of the list `nombre` (one more than stored) takes the caller's
// name and the commit time.
db::Value sellarEntrada(const db::Value *previo, db::Value campos, std::string_view nombreLista,
                        std::string_view nombre, db::Timestamp hora)
{
    const db::Array *antes = lista(previo, nombreLista);
    const db::Array *despues = lista(&campos, nombreLista);
    const std::size_t n = antes ? antes->size() : 0;
    // With 2 entries stored, only a list of 3 whose last one is a map is stamped; a list of 2 or 4
    // comes back as the client wrote it.
    if (!despues || despues->size() != n + 1 || !despues->back().isMap())
        return campos;
    db::Array nueva = *despues;
    nueva.back() = conNombre(std::move(nueva.back()), "porNombre", nombre).with(db::FieldPath::field("ts"), db::Value(hora));
    return campos.with(db::FieldPath::field(std::string(nombreLista)), db::Value(std::move(nueva)));
}

// On a later write the decision is stamped only when `estado` itself changes to one, so an edit of
// other fields does not put the caller down as approver.
db::Value sellarSolicitud(const Identidad &quien, const VariablesRegla &vars, const db::Value *previo, db::Value campos,
                          const Reglas::Lector &leer, db::Timestamp hora)
{
    const std::string_view nombre = chat::nombreDe(quien, vars, leer);
    if (!previo) {
        campos = conNombre(std::move(campos), "solicitante", nombre);
        if (campo(&campos, "aprobador") || campo(&campos, "aprobadorUid"))
            campos = conNombre(std::move(campos), "aprobador", nombreDe(texto(&campos, "aprobadorUid"), vars, leer));
    } else if (cambia(previo, campos, "estado") && estadoDeDecision(texto(&campos, "estado"))) {
        // Whoever takes the decision is the approver, even if the request was created with
        // somebody else in `aprobadorUid`. Uid and name are replaced together so that they name
        // the same person.
        campos = campos.with(db::FieldPath::field("aprobadorUid"), db::Value(quien.uid));
        campos = conNombre(std::move(campos), "aprobador", nombre);
    }
    // A changed signature becomes the caller's own uid, whatever value was sent; an unchanged one
    // keeps the earlier signer.
    if (cambia(previo, campos, "resueltaPorUid"))
        campos = campos.with(db::FieldPath::field("resueltaPorUid"), db::Value(quien.uid));
    if (cambia(previo, campos, "resueltaPorNombre"))
        campos = conNombre(std::move(campos), "resueltaPorNombre", nombre);
    if (cambia(previo, campos, "historial"))
        campos = sellarEntrada(previo, std::move(campos), "historial", nombre, hora);
    return campos;
}

db::Value sellarArticulo(const Identidad &quien, const VariablesRegla &vars, const db::Value *previo, db::Value campos,
                         const Reglas::Lector &leer)
{
    const std::string_view nombre = chat::nombreDe(quien, vars, leer);
    if (!previo)
        return conNombre(std::move(campos), "autor", nombre);
    if (cambia(previo, campos, "autor")) {
        // The stored `autorUid` decides, because the incoming one could have been altered together
        // with the name. The author may refresh his own name; for anybody else the stored name is
        // put back, or the field dropped if there was none.
        const std::string_view autor = texto(previo, "autorUid");
        if (!autor.empty() && autor == quien.uid)
            campos = conNombre(std::move(campos), "autor", nombre);
        else if (const db::Value *era = campo(previo, "autor"))
            campos = campos.with(db::FieldPath::field("autor"), *era);
        else
            campos = campos.without(db::FieldPath::field("autor"));
    }
    if (!cambia(previo, campos, "versiones"))
        return campos;
    // One version more, whatever list the client wrote (the app writes it whole, from the copy
    // it holds, which another save may have passed): the stored ones as they are, then the
    // article before this write.
    const db::Array *antes = lista(previo, "versiones");
    const db::Array *despues = lista(&campos, "versiones");
    if (!despues || despues->empty() || !despues->back().isMap())
        return campos;   // the rules refuse it
    db::Array versiones;
    // Leaves room for the entry added below, dropping the oldest. Were `kVersionesWiki` 3, the
    // stored [a, b, c] would give [b, c] here and three entries with the new one.
    if (antes)
        versiones.assign(antes->end() - std::ptrdiff_t(std::min(antes->size(), kVersionesWiki - 1)), antes->end());
    db::Value nueva = conNombre(despues->back(), "porNombre", nombre);
    for (std::string_view c : {"titulo", "contenido", "tipo"})
        if (const db::Value *v = campo(previo, c))
            nueva = nueva.with(db::FieldPath::field(std::string(c)), *v);
    // The entry holds the old text, so it is dated by that text's last update and not by this
    // commit.
    if (const db::Value *cuando = campo(previo, "actualizado"); cuando && cuando->isTimestamp())
        nueva = nueva.with(db::FieldPath::field("ts"), *cuando);
    versiones.push_back(std::move(nueva));
    return campos.with(db::FieldPath::field("versiones"), db::Value(std::move(versiones)));
}

} // namespace

// `antes` has to give the documents as they stood before the batch: read after it, no field would
// count as changed and the edits would go unstamped. The server's own writes are left as they are.
void sellar(const Identidad &quien, std::vector<db::DocumentUpdate> &cambios, const Reglas::Lector &antes,
            db::Timestamp hora)
{
    if (quien.servidor)
        return;
    for (db::DocumentUpdate &u : cambios) {
        const db::Path &p = u.path;
        // Only documents directly inside the two collections are stamped: empresas/{e}/wiki/{id}
        // has four segments, while a document in a subcollection under it has six and is skipped.
        if (!u.document || p.segmentCount() != 4 || p.segment(0) != "empresas")
            continue;
        const bool solicitud = p.segment(2) == "solicitudes";
        if (!solicitud && p.segment(2) != "wiki")
            continue;
        VariablesRegla vars;
        vars["e"] = p.segment(1);
        const db::Value *previo = antes(p);
        db::Value campos = solicitud ? sellarSolicitud(quien, vars, previo, u.document->fields(), antes, hora)
                                     : sellarArticulo(quien, vars, previo, u.document->fields(), antes);
        if (!(campos == u.document->fields()))
            u.document = u.document->withFields(std::move(campos));
    }
}

} // namespace service::empresa
