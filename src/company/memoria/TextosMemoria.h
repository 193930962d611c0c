#pragma once
// The registers' texts and colours that their views show, pure: the commitment state colour,
// the state shown ("Vencido" in place of an overdue commitment's), the row's symbol, subtitle and
// due chip, the empty states, the people summaries of the editor, the detail's lines. GUI thread
// (the dates read the default locale).
#include "company/comun/OrdenesEmpresa.h"
#include "company/comun/RegistrosEmpresa.h"
#include "theme/color/TaColor.h"

#include <QDateTime>
#include <QSet>

class DirectorioEmpresaStore;
struct MiembroDirectorioEmp;

namespace TextosMemoria {

// "Cumplido" green, "Cancelado" grey, "Vencido" red, any other text orange.
TaColor colorEstadoCompromiso(const QString &estado);
// The kind's colour: a commitment orange, a decision purple.
TaColor colorTipo(RegistroMemoria::Tipo tipo);
// "Vencido" for an overdue commitment, else its stored state.
QString estadoMostrado(const RegistroMemoria &r, const QDate &hoy);
// The row's tile: the symbol and its colour.
QString iconoFila(const RegistroMemoria &r);
TaColor colorFila(const RegistroMemoria &r, const QDate &hoy);
// The responsible name, the age and the role, joined by " · ".
QString subtituloFila(const RegistroMemoria &r, const QString &nombreResponsable, const QString &rol, const QDateTime &ahora);
QString textoVence(const QDateTime &vence, const QDateTime &ahora);

struct Vacio {
    QString titulo, simbolo, descripcion, boton;
};
Vacio vacio(RegistroMemoria::Tipo tipo, OrdenesEmp::FiltroRolMemoria rol, bool filtrado);

// "Sin asignar" / "Añadir" for none, the one member's name, "1 persona", "2 personas".
QString etiquetaPersonas(const QSet<QString> &uids, const QList<MiembroDirectorioEmp> &equipo, const QString &vacio);
// The editor's people as they are handed over: sorted by plain code units.
QStringList ordenados(const QSet<QString> &uids);
// Spaces and tabs only are no title (line breaks are text here).
bool tituloValido(const QString &titulo);

// The detail's notice for one who may not close it.
QString soloResponsable(const QString &nombreResponsable);
// Day, full month and year; and with the time.
QString fechaDia(const QDateTime &fecha);
QString fechaHora(const QDateTime &fecha);

} // namespace TextosMemoria
