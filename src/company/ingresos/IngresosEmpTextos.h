#pragma once
// The texts of the join-requests section: the row's date line, the counts of its header and its
// status symbol, and the titles of its two confirmations. Pure.
#include "company/comun/RegistrosEmpresa.h"

#include <QDateTime>
#include <QString>

namespace TextosIngresoEmp {
// Pending: "Pidió entrar " and its time; rejected: "Rechazada " and the rejection's time, else the
// request's; empty when that time is missing.
QString lineaFecha(const IngresoEmpresa &i, bool pendiente, const QDateTime &ahora);
// "3 por aprobar".
QString porAprobar(qsizetype n);
// The status symbol's spoken label and tooltip: "3 solicitudes por aprobar" / "3 solicitud(es) por
// aprobar"; "Sin solicitudes pendientes" for none.
QString etiquetaEstado(qsizetype n);
QString ayudaEstado(qsizetype n);
QString ayudaReabrir(bool soyAdmin);
// The caption under "Pedir aprobación para entrar", for the switch as it is: on, everybody but
// the personal invitation link waits to be approved; off, the code enters at once too (the public
// @ alone always waits: unirseAEmpresa).
QString leyendaAprobacion(bool requiere);
// The invitation sheet's captions under its link and its code: what the service does with whoever
// uses them while the company asks for approval (`requiere`) or not; a link without a code only
// finds the company by its @, which always waits.
QString pieEnlace(bool requiere, bool conCodigo);
QString pieCodigo(bool requiere);
QString tituloRechazo(const QString &nombre);
QString tituloReabrir(const QString &nombre);
// "mailto:" and the address, percent-encoded (the at sign kept).
QString enlaceCorreo(const QString &email);
} // namespace TextosIngresoEmp
