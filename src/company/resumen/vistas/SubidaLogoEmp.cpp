/*
 * Ties a page's logo file to the area's upload: subir remembers the path and sends it, reintentar
 * sends that path again, and pideAtencion reads the upload's state.
 */
#include "company/resumen/vistas/SubidaLogoEmp.h"

#include "company/ModeloMiEmpresa.h"
#include "company/resumen/vistas/LogoEditableEmp.h"
#include "media/subidas/TaSubidaMedios.h"

SubidaLogoEmp::SubidaLogoEmp(ModeloMiEmpresa &modelo) : m_modelo(modelo), m_subida(modelo.nuevaSubida()) {}

void SubidaLogoEmp::subir(const QString &archivo)
{
    if (!m_subida || archivo.isEmpty())
        return;
    // Kept before sending, so a failed attempt can still be repeated; an empty file returns
    // earlier and leaves the previous path in place.
    m_intentado = archivo;
    empSubirLogo(archivo, m_modelo.empresaId(), m_modelo.miUid(), m_modelo.empresa(), *m_subida);
}

void SubidaLogoEmp::reintentar()
{
    if (!m_subida || m_intentado.isEmpty())
        return;
    empSubirLogo(m_intentado, m_modelo.empresaId(), m_modelo.miUid(), m_modelo.empresa(), *m_subida);
}

bool SubidaLogoEmp::pideAtencion() const
{
    return m_subida && (m_subida->estado() == TaSubidaMedios::Estado::subiendo || m_subida->ultimoError().has_value());
}
