/*
 * Joins a module's core to its directory and signals changes of its search and selection. The
 * selection goes through the virtual alCambiarSeleccion, so a derived core can replace the plain
 * `cambio`.
 */
#include "company/comun/NucleoModuloEmp.h"

#include "company/comun/DirectorioEmpresaStore.h"

NucleoModuloEmp::NucleoModuloEmp(Entradas entradas, DirectorioEmpresaStore &directorio, QObject *parent)
    : QObject(parent), m_e(std::move(entradas)), m_directorio(directorio)
{
    // A directory snapshot moves the names the rows show.
    connect(&m_directorio, &DirectorioEmpresaStore::cambio, this, &NucleoModuloEmp::cambio);
}

void NucleoModuloEmp::setBusqueda(const QString &b) { cambiarYAvisar(m_busqueda, b); }

void NucleoModuloEmp::setSeleccion(const QSet<QString> &s)
{
    if (cambiarEmp(m_seleccion, s))
        alCambiarSeleccion();
}
