/*
 * Holds the model by reference for page and logo upload alike, and answers who may edit.
 */
#include "company/vistas/PaginaEmpresaEmp.h"

#include "company/ModeloMiEmpresa.h"
#include "permissions/TaAutorizacion.h"

PaginaEmpresaEmp::PaginaEmpresaEmp(ModeloMiEmpresa &modelo, QWidget *parent)
    : QWidget(parent), m_modelo(modelo), m_logoSubida(modelo)
{
}

bool PaginaEmpresaEmp::puedeEditar() const
{
    // An empty uid is refused before role or gate counts.
    if (m_modelo.miUid().isEmpty())
        return false;
    return m_modelo.soyAdmin() || !TaAutorizacion::compartida().bloqueo(TaPermiso::editarInfoEmpresa);
}
