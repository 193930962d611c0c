#pragma once
// What the permission matrix decides, apart from its widgets: a row's explicit value and the one it
// inherits in a scope (person over position over company over the factory default), its state line,
// which rights a search and the "only customised" filter leave by section, and the subtitle that
// counts what the scope customises. Pure.
#include "company/permisos/CatalogoPermisosEmp.h"
#include "company/permisos/PermisosEmpStore.h"

#include <QMap>

#include <functional>
#include <optional>

enum class ValorPermisoEmp { hereda, si, no };

namespace MatrizPermisosEmp {
ValorPermisoEmp valor(const TaConfigPermisos &c, const AmbitoPermisoEmp &a, const QString &clave);
// What the scope gets with nothing written in it. `puestoDe` gives a member's position id (empty
// when unknown).
bool heredado(const TaConfigPermisos &c, const AmbitoPermisoEmp &a, const PermisoEmp &p,
              const std::function<QString(const QString &uid)> &puestoDe);
// "Permitido explícitamente", "Bloqueado explícitamente", "De fábrica: todo el equipo", "De fábrica:
// solo administradores", "Hereda: permitido", "Hereda: bloqueado".
QString lineaEstado(ValorPermisoEmp v, bool esBase, bool heredado);
// The rights that pass, by section: a search (as typed, ignoring case, accents counting) matching the
// section's name, the label or the description; with `soloPersonalizados`, only those written in
// the scope. Sections with none are left out.
QMap<QString, QList<PermisoEmp>> filtrar(const TaConfigPermisos &c, const AmbitoPermisoEmp &a, const QString &busqueda,
                                          bool soloPersonalizados);
// The sections of `porSeccion`, in the catalogue's order.
QStringList seccionesVisibles(const QMap<QString, QList<PermisoEmp>> &porSeccion);
// "Elige a quién configurar" for an incomplete scope; "<scope> · sin cambios"; "<scope> · 1
// personalizado"; "<scope> · 3 personalizados".
QString subtitulo(bool incompleto, const QString &nombreAmbito, int escritas);
// The three segments: "Fábrica" (or "Hereda" away from the company scope), "Sí", "No".
QStringList segmentos(bool esBase);
} // namespace MatrizPermisosEmp
