#include "service/reglas/SellosEmpresa.h"
#include "service/depositos/CamposDocumento.h"
#include "service/reglas/ContenidoReportado.h"
#include "service/reglas/ReglasEmpresa.h"
#include "service/reglas/ReglasMensajes.h"

#include <algorithm>
#include <cctype>

namespace service::empresa {

namespace {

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
    if (!despues || despues->size() != n + 1 || !despues->back().isMap())
        return campos;
    db::Array nueva = *despues;
    nueva.back() = conNombre(std::move(nueva.back()), "porNombre", nombre).with(db::FieldPath::field("ts"), db::Value(hora));
    return campos.with(db::FieldPath::field(std::string(nombreLista)), db::Value(std::move(nueva)));
}

db::Value sellarSolicitud(const Identidad &quien, const VariablesRegla &vars, const db::Value *previo, db::Value campos,
                          const Reglas::Lector &leer, db::Timestamp hora)
{
    const std::string_view nombre = chat::nombreDe(quien, vars, leer);
    if (!previo) {
        campos = conNombre(std::move(campos), "solicitante", nombre);
        if (campo(&campos, "aprobador") || campo(&campos, "aprobadorUid"))
            campos = conNombre(std::move(campos), "aprobador", nombreDe(texto(&campos, "aprobadorUid"), vars, leer));
    } else if (cambia(previo, campos, "estado") && estadoDeDecision(texto(&campos, "estado"))) {
        campos = campos.with(db::FieldPath::field("aprobadorUid"), db::Value(quien.uid));
        campos = conNombre(std::move(campos), "aprobador", nombre);
    }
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
    if (antes)
        versiones.assign(antes->end() - std::ptrdiff_t(std::min(antes->size(), kVersionesWiki - 1)), antes->end());
    db::Value nueva = conNombre(despues->back(), "porNombre", nombre);
    for (std::string_view c : {"titulo", "contenido", "tipo"})
        if (const db::Value *v = campo(previo, c))
            nueva = nueva.with(db::FieldPath::field(std::string(c)), *v);
    if (const db::Value *cuando = campo(previo, "actualizado"); cuando && cuando->isTimestamp())
        nueva = nueva.with(db::FieldPath::field("ts"), *cuando);
    versiones.push_back(std::move(nueva));
    return campos.with(db::FieldPath::field("versiones"), db::Value(std::move(versiones)));
}

// The names an account carries for none ("Sin nombre", "Cuenta"), in any case: a report stores
// none then, as the app's sheets do.
bool marcador(std::string_view nombre)
{
    std::string bajo(nombre);
    std::transform(bajo.begin(), bajo.end(), bajo.begin(), [](unsigned char x) { return char(std::tolower(x)); });
    return bajo == "sin nombre" || bajo == "cuenta";
}

// A report quotes what it names, as stored: who wrote it, his name in the company and its text
// (a report with invented ones put the administrator's "Borrar" and "Dar de baja" on the wrong
// person), filed at the commit time (one dated ahead stayed on top of the inbox). Its verdict
// is the caller's, at the commit time.
db::Value sellarReporte(const Identidad &quien, const VariablesRegla &vars, const db::Value *previo, db::Value campos,
                        const Reglas::Lector &leer, db::Timestamp hora)
{
    const auto poner = [&](std::string_view c, db::Value v) {
        campos = campos.with(db::FieldPath::field(std::string(c)), std::move(v));
    };
    if (previo) {
        if (cambia(previo, campos, "estado") || cambia(previo, campos, "resueltoPor") ||
            cambia(previo, campos, "resueltoTs")) {
            poner("resueltoPor", db::Value(quien.uid));
            poner("resueltoTs", db::Value(hora));
        }
        return campos;
    }
    poner("ts", db::Value(hora));
    campos = conNombre(std::move(campos), "reportanteNombre", chat::nombreDe(quien, vars, leer));
    const std::optional<ContenidoReportado> c = contenidoReportado(texto(&campos, "contenidoPath"), variable(vars, "e"));
    const db::Value *doc = c ? leer(c->ruta) : nullptr;
    if (!doc)
        return campos;   // the rules refuse it
    const std::string autor(autorReportado(*c, doc));
    std::string nombre(nombreDe(autor, vars, leer));
    if (marcador(nombre))
        nombre.clear();
    poner("tipo", db::Value(c->tipo));
    poner("contenidoId", db::Value(c->contenidoId));
    poner("reportadoUid", db::Value(autor));
    poner("reportadoNombre", db::Value(std::move(nombre)));
    poner("textoContenido", db::Value(textoReportado(*c, doc)));
    const db::FieldPath chatId = db::FieldPath::field("chatId");
    campos = c->chatId.empty() ? campos.without(chatId) : campos.with(chatId, db::Value(c->chatId));
    return campos.without(db::FieldPath::field("conexionId"));
}

} // namespace

void sellar(const Identidad &quien, std::vector<db::DocumentUpdate> &cambios, const Reglas::Lector &antes,
            db::Timestamp hora)
{
    if (quien.servidor)
        return;
    for (db::DocumentUpdate &u : cambios) {
        const db::Path &p = u.path;
        if (!u.document || p.segmentCount() != 4 || p.segment(0) != "empresas")
            continue;
        const std::string_view coleccion = p.segment(2);
        const bool registro = coleccion == "acuerdos" || coleccion == "decisiones";
        if (coleccion != "solicitudes" && coleccion != "wiki" && coleccion != "reportes" && !registro)
            continue;
        VariablesRegla vars;
        vars["e"] = p.segment(1);
        const db::Value *previo = antes(p);
        db::Value campos = u.document->fields();
        if (coleccion == "solicitudes")
            campos = sellarSolicitud(quien, vars, previo, std::move(campos), antes, hora);
        else if (coleccion == "wiki")
            campos = sellarArticulo(quien, vars, previo, std::move(campos), antes);
        else if (coleccion == "reportes")
            campos = sellarReporte(quien, vars, previo, std::move(campos), antes, hora);
        else if (!previo)
            // A commitment's or a decision's date is its commit's (one dated in the year 9999
            // stayed on top of the register); the rules keep it afterwards.
            campos = campos.with(db::FieldPath::field("ts"), db::Value(hora));
        if (!(campos == u.document->fields()))
            u.document = u.document->withFields(std::move(campos));
    }
}

} // namespace service::empresa
