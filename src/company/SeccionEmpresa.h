#pragma once
// The twelve sections of the company area ("Mi Empresa"): title, subtitle, symbol, tint, the
// sidebar group each belongs to and whether only administrators see it.
#include "theme/TaColor.h"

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
// The sections of a group, in case order, without the administrators' ones for anybody else.
QList<SeccionEmpresa> de(const QString &grupo, bool soyAdmin);
// The module cards of the summary: every section but "resumen" and "reportes", and "permisos"
// only for an administrator.
QList<SeccionEmpresa> visibles(bool soyAdmin);

} // namespace SeccionesEmpresa
