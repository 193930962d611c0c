#pragma once
// The orders the company modules give their lists just before showing them, and the small
// selector values with which a module picks an order, a filter or a tab. Every order is stable:
// what it does not separate keeps the order the list came in. Three kinds of text comparison:
// natural (the locale's collation, case only as the last tie-break, digit runs by their value:
// "Puesto 2" before "Puesto 10"), case-insensitive (the locale's, digits one by one) and plain
// (the text's own code units: "Zona" before "Área", "Ventas 10" before "Ventas 2"). A missing
// level counts as 99 and a missing date as later than every date. Each order sorts a copy; no
// store is touched. GUI thread (the collators read the default locale).
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/comun/RegistrosEmpresa.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace OrdenesEmp {

// ---- Comparisons -------------------------------------------------------------
// Negative, zero or positive, as QString::compare.
int natural(const QString &a, const QString &b);
int sinMayusculas(const QString &a, const QString &b);
int plano(const QString &a, const QString &b);

// ---- Selector values: constructed only from their exact raw value ------------------
enum class FiltroRapidoDir { todos, sinPuesto, sinJefe, admins, enLinea, miArea };
enum class OrdenWiki { recientes, alfabetico, tipo, autor };
enum class OrdenMemoria { recientes, vence, alfabetico };
enum class FiltroRolMemoria { todos, mios, observando };
enum class FiltroReportes { pendientes, resueltos, todos };
enum class PestanaCatalogo { puestos, areas, departamentos, sucursales };

template <typename E> std::optional<E> desdeTexto(const QString &raw);
template <typename E> QString texto(E valor);

// ---- Orders ------------------------------------------------------------------
// 1. Wiki articles: "recientes" as they came; by title; by type name then title; by author then title.
QList<ArticuloWiki> articulos(QList<ArticuloWiki> lista, OrdenWiki orden);
// 2. The editors' value lists: joined, repeats (exact text) removed, natural order.
QStringList valoresUnicos(const QList<QStringList> &listas);
// 3. Commitments and decisions: "recientes" as they came; by due date (none last); by title.
QList<RegistroMemoria> registros(QList<RegistroMemoria> lista, OrdenMemoria orden);
// 4. Requests: pending, in process, done, then rejected and cancelled; in each the newest first by
// the first present of actualizadaTs, resueltaTs, completadaTs, ts (none leads its group).
QList<SolicitudEmpresa> solicitudes(QList<SolicitudEmpresa> lista);
// 5. Catalogue values: by name.
QList<ItemCatalogoEmp> items(QList<ItemCatalogoEmp> lista);
// 6. The directory by area: sections by the area as stored ("Sin área" for a blank one), plain
// order; members by level (missing 99), equal levels as they came.
QList<std::pair<QString, QList<MiembroDirectorioEmp>>> porArea(const QList<MiembroDirectorioEmp> &miembros);
// 7. One org chart level: level, then name.
bool ordenOrgMenor(const MiembroDirectorioEmp *a, const MiembroDirectorioEmp *b);
QList<MiembroDirectorioEmp> ordenarOrg(QList<MiembroDirectorioEmp> miembros);
// 9. Celebrations: soonest first, a birthday before an anniversary the same day, then the name.
struct ClaveFestejo {
    int dias = 0;
    bool aniversario = false;
    QString nombre;
};
bool festejoAntes(const ClaveFestejo &a, const ClaveFestejo &b);
// 10. Active people per area (trimmed; "Sin área" for none): most people first, then the area in
// plain order; only the first six when there are seven or more.
QList<std::pair<QString, int>> personasPorArea(const QList<MiembroDirectorioEmp> &activos);
// 11. People offered as assignees: by name, case-insensitive.
QList<MiembroDirectorioEmp> personasAsignables(QList<MiembroDirectorioEmp> miembros);

} // namespace OrdenesEmp
