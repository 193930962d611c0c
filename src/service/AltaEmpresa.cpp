/*
 * Checks a new company's name, handle and administrator e-mail, then writes its documents in one
 * transaction under a random id and join code. Validation comes first and touches no store, so a
 * refused input returns before the first read. The result travels in one AltaEmpresa, filled in as
 * steps succeed: callers test `error` first, since after a failed attempt `id` and `codigo` can
 * still hold values that were never stored. Failures thrown as FalloFuncion while reading also end
 * up in `error`.
 */
#include "service/AltaEmpresa.h"

#include "service/cuentas/Cuentas.h"
#include "service/funciones/Funciones.h"
#include "service/funciones/FuncionesDocumentos.h"
#include "service/funciones/FuncionesReglas.h"
#include "service/funciones/FuncionesValores.h"
#include "service/cuentas/Tokens.h"

#include <QString>
#include <QUrl>

namespace service {

namespace {

// Whether some company already uses `codigo` (a fresh code repeating one is unlikely, not impossible).
bool codigoEnUso(DocumentosFunciones &docs, const std::string &codigo)
{
    auto r = docs.consultar(db::Query(*db::Path::parse("empresas"))
                                .where(db::FieldPath{"codigoInvitacion"}, db::Operator::Equal, db::Value(codigo))
                                .limit(1));
    // A failed read must not pass for a free code, so it is thrown; crearEmpresa catches it and
    // returns the message as its error.
    if (!r)
        throw FalloFuncion{ErrorFuncion::de(QStringLiteral("UNAVAILABLE"),
                                            QStringLiteral("No se pudo leer el almacén: %1")
                                                .arg(QString::fromStdString(r.error().message())))};
    return !r->empty();
}

} // namespace

AltaEmpresa crearEmpresa(DocumentosFunciones &docs, const std::string &nombre, const std::string &handle)
{
    return crearEmpresa(docs, nombre, OpcionesAltaEmpresa{handle, {}, false});
}

AltaEmpresa crearEmpresa(DocumentosFunciones &docs, const std::string &nombre, const OpcionesAltaEmpresa &op)
{
    const std::string &handle = op.handle;
    AltaEmpresa a;
    a.nombre = reglas::nombreLimpio(nombre);
    // The person-name rules that fit a company's name too (a short name, "Acme.io" or a
    // word like "Equipo" may well be a company's).
    const auto motivo = reglas::motivoDeNombre(a.nombre);
    if (motivo == "vacio") {
        a.error = "Falta el nombre de la empresa.";
        return a;
    }
    if (motivo == "control") {
        a.error = "El nombre de la empresa tiene caracteres que no se pueden usar.";
        return a;
    }
    // Counts code points of the cleaned name, not UTF-8 bytes or UTF-16 units: 60 emoji of one
    // code point each pass, although they take 120 UTF-16 units.
    if (QString::fromStdString(a.nombre).toUcs4().size() > 60) {
        a.error = "El nombre de la empresa es muy largo: máximo 60 caracteres.";
        return a;
    }
    if (!handle.empty()) {
        std::string motivo;
        auto h = reglas::handleTomable(handle, &motivo);
        // Goes before the `!h` test, whose message dereferences normalizarHandle's result: a
        // malformed handle has already returned by then.
        if (motivo == "formato") {
            a.error = "El @ \"" + handle + "\" no vale: de 3 a 30 caracteres: letras, números, punto o guion bajo.";
            return a;
        }
        if (!h) {
            a.error = "El @" + *reglas::normalizarHandle(handle) + " está reservado; elige otro.";
            return a;
        }
        a.handle = *h;
    }
    if (!op.correoAdministrador.empty()) {
        a.correoAdministrador = Cuentas::normalizarCorreo(op.correoAdministrador);
        if (!Cuentas::correoValido(a.correoAdministrador)) {
            a.error = "El correo del administrador \"" + op.correoAdministrador + "\" no es válido.";
            return a;
        }
    }
    try {
        // Up to six attempts. A repeated code, a repeated id and an aborted commit each use one up
        // and start again with a fresh id and code; a taken handle returns at once, because new
        // random values would not free it.
        for (int intento = 0; intento < 6; ++intento) {
            a.id = Tokens::idAleatorio(20);
            a.codigo = Tokens::codigoLegible();
            if (codigoEnUso(docs, a.codigo))
                continue;
            // Made anew in each attempt: confirmar moves `tx` out, and the reads of an aborted
            // attempt are out of date.
            TransaccionFunciones t{docs, {}};
            if (t.leer("empresas/" + a.id))
                continue;
            if (!a.handle.empty() && t.leer("handles/" + a.handle)) {
                a.error = "El @" + a.handle + " ya está en uso; elige otro.";
                return a;
            }
            db::MapEntries campos{{"nombre", a.nombre}, {"codigoInvitacion", a.codigo},
                                  {"requiereAprobacion", op.requiereAprobacion}};
            if (!a.correoAdministrador.empty())
                t.fusionar("administradoresPendientes/" + a.id, db::Value::map({{"correo", a.correoAdministrador}}),
                           {db::FieldPath{"ts"}});
            if (!a.handle.empty()) {
                campos.emplace_back("handle", a.handle);
                t.fusionar("handles/" + a.handle, db::Value::map({{"tipo", "empresa"}, {"empresaId", a.id}}),
                           {db::FieldPath{"ts"}});
            }
            t.fusionar("empresas/" + a.id, db::Value(std::move(campos)), {db::FieldPath{"creado"}});
            auto r = docs.confirmar(std::move(t.tx));
            if (r)
                return a;
            // Only Aborted, a clash with another writer, is worth repeating; other failures are
            // reported as they come.
            if (r.error().code() != db::Code::Aborted) {
                a.error = "No se pudo guardar la empresa: " + r.error().message();
                return a;
            }
        }
        a.error = "Hubo cambios al mismo tiempo y no se pudo crear la empresa. Inténtalo de nuevo.";
    } catch (const FalloFuncion &f) {
        a.error = f.error.mensaje.toStdString();
    }
    return a;
}

std::string enlaceUnirse(const std::string &codigo)
{
    // The code is percent-encoded so that a character such as & or # cannot end the query value
    // early.
    return "tandelo://unirse?codigo="
           + QUrl::toPercentEncoding(QString::fromStdString(codigo)).toStdString();
}

} // namespace service
