#pragma once
// The org chart's reporting lines: every active member under the active member his `reportaA`
// names, the members without an active boss (or their own boss) as roots, each level in chart
// order (level, then name: OrdenesEmp::ordenarOrg). A reporting loop breaks where it would close:
// its first member in chart order becomes an extra root with the rest below. When nobody has a
// boss the result is the members side by side with a notice that says how to build the
// structure. Pure; any thread.
#include "company/comun/DirectorioEmpresaStore.h"

#include <QList>
#include <QString>

#include <optional>

struct NodoOrg {
    QString id;
    MiembroDirectorioEmp miembro;
    QList<NodoOrg> hijos;   // in chart order; empty for a member without reports
    friend bool operator==(const NodoOrg &, const NodoOrg &) = default;
};

struct ArbolOrg {
    QList<NodoOrg> raices;
    std::optional<QString> aviso;
};

ArbolOrg construirArbolOrg(const QList<MiembroDirectorioEmp> &miembros);
// The tree as indented text: one line per member (name and position), two spaces per level.
QString textoArbolOrg(const ArbolOrg &arbol);
