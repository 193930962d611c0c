#pragma once
// The twelve sections of the company area ("Mi Empresa"): title, subtitle, symbol, tint, the
// sidebar group each belongs to and who is offered it.
#include "theme/color/TaColor.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

enum class SeccionEmpresa {
    resumen,
    directorio,
    organigrama,
    wiki,
    memoria,      // the commitments
    decisiones,
    solicitudes,
    ingresos,
    reportes,
    catalogos,
    permisos,
    ficha,
};

namespace SeccionesEmpresa {

// Every section in declaration order.
const QList<SeccionEmpresa> &todas();
// The case name ("resumen"...).
QString id(SeccionEmpresa s);
// The section of a case name, exactly; none for any other text.
std::optional<SeccionEmpresa> desdeId(const QString &id);
QString titulo(SeccionEmpresa s);
QString subtitulo(SeccionEmpresa s);
QString icono(SeccionEmpresa s);
// The tint; "resumen" and "ficha" take the company's accent (TaColor::marca).
TaColor color(SeccionEmpresa s);
bool soloAdmin(SeccionEmpresa s);
QString grupo(SeccionEmpresa s);
// The sidebar's groups in order: "Mi Empresa", "Conocimiento y memoria", "Equipo", "Operación".
const QStringList &grupos();
// Whether the section is offered to the user: the administrators' ones to them alone, "ingresos"
// (the join requests, which the service lets nobody else read) to them and to holders of
// `aprobarIngresos`, the rest to everybody.
bool ofrecida(SeccionEmpresa s, bool soyAdmin, bool apruebaIngresos);
// The sections of a group offered to the user, in case order.
QList<SeccionEmpresa> de(const QString &grupo, bool soyAdmin, bool apruebaIngresos);
// The module cards of the summary: every section offered to the user but "resumen" and
// "reportes".
QList<SeccionEmpresa> visibles(bool soyAdmin, bool apruebaIngresos);

} // namespace SeccionesEmpresa
