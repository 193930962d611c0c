/*
 * Turns a flat list of members into a forest and prints it as indented text. construirArbolOrg()
 * drops inactive members, splits the others into root candidates and reports grouped by boss, and
 * lets Construccion build each root downwards. A second pass then picks up whoever no root
 * reached. The set of placed ids is shared by both passes, so an id appears once in the forest.
 */
#include "company/directorio/ArbolOrg.h"

#include "company/comun/OrdenesEmpresa.h"

#include <QHash>
#include <QSet>

namespace {

struct Construccion {
    QHash<QString, QList<MiembroDirectorioEmp>> reportes;
    QSet<QString> puestos;

    std::optional<NodoOrg> nodo(const MiembroDirectorioEmp &m)
    {
        // The id is marked before its reports are visited. That ends the recursion in a loop: with
        // A under B and B under A, starting at A places B below it, and B's report A yields
        // nothing.
        if (puestos.contains(m.id))
            return std::nullopt;
        puestos.insert(m.id);
        NodoOrg n{m.id, m, {}};
        for (const MiembroDirectorioEmp &r : OrdenesEmp::ordenarOrg(reportes.value(m.id)))
            if (std::optional<NodoOrg> h = nodo(r))
                n.hijos.append(std::move(*h));
        return n;
    }
};

void lineas(const NodoOrg &n, int nivel, QStringList &out)
{
    QString l = QString(nivel * 2, QLatin1Char(' ')) + n.miembro.nombreVisible();
    if (!n.miembro.puesto.isEmpty())
        l += QStringLiteral(" — ") + n.miembro.puesto;
    out << l;
    for (const NodoOrg &h : n.hijos)
        lineas(h, nivel + 1, out);
}

} // namespace

ArbolOrg construirArbolOrg(const QList<MiembroDirectorioEmp> &miembros)
{
    QList<MiembroDirectorioEmp> activos;
    for (const MiembroDirectorioEmp &m : miembros)
        if (m.activo)
            activos.append(m);
    ArbolOrg r;
    if (activos.isEmpty())
        return r;
    QSet<QString> ids;
    for (const MiembroDirectorioEmp &m : activos)
        ids.insert(m.id);
    const bool alguienConJefe = std::any_of(activos.cbegin(), activos.cend(), [&](const MiembroDirectorioEmp &m) {
        return !m.reportaA.isEmpty() && ids.contains(m.reportaA);
    });
    if (!alguienConJefe) {
        for (const MiembroDirectorioEmp &m : OrdenesEmp::ordenarOrg(activos))
            r.raices.append({m.id, m, {}});
        r.aviso = QStringLiteral("Nadie tiene jefe asignado todavía: asigna «Reporta a» desde Asignar puesto para ver la estructura.");
        return r;
    }
    Construccion c;
    QList<MiembroDirectorioEmp> candidatas;
    for (const MiembroDirectorioEmp &m : activos) {
        // A boss who is inactive or not in the list counts as no boss, so his reports rise to the
        // roots and are not lost.
        if (m.reportaA.isEmpty() || m.reportaA == m.id || !ids.contains(m.reportaA))
            candidatas.append(m);
        else
            c.reportes[m.reportaA].append(m);
    }
    for (const MiembroDirectorioEmp &m : OrdenesEmp::ordenarOrg(candidatas))
        if (std::optional<NodoOrg> n = c.nodo(m))
            r.raices.append(std::move(*n));
    // The members of a loop, and those under them, were reached from no root.
    QList<MiembroDirectorioEmp> sueltos;
    for (const MiembroDirectorioEmp &m : activos)
        if (!c.puestos.contains(m.id))
            sueltos.append(m);
    // Placing the first member of a loop also places those below, so later entries of this list
    // usually return nothing.
    for (const MiembroDirectorioEmp &m : OrdenesEmp::ordenarOrg(sueltos))
        if (std::optional<NodoOrg> n = c.nodo(m))
            r.raices.append(std::move(*n));
    return r;
}

QString textoArbolOrg(const ArbolOrg &arbol)
{
    QStringList out;
    for (const NodoOrg &n : arbol.raices)
        lineas(n, 0, out);
    return out.join(QLatin1Char('\n'));
}
