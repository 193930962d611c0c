/*
 * Creates three dialogs for a member from the company model, joining each to the data it shows and
 * the store it writes to. The position and profile sheets get callbacks that write through the
 * directory store, while the task sheet gets the database and does its own writing.
 */
#include "company/vistas/directorio/HojasMiembroEmp.h"

#include "company/CatalogoEmpresaStore.h"
#include "company/ModeloMiEmpresa.h"
#include "company/vistas/directorio/HojaAsignarPuesto.h"
#include "company/vistas/directorio/HojaAsignarTareaEmp.h"
#include "company/vistas/directorio/HojaEditarPerfilAjeno.h"
#include "model/TaIdentidad.h"
#include "permissions/TaAutorizacion.h"

QDialog *HojasMiembroEmp::asignarPuesto(ModeloMiEmpresa &modelo, const MiembroDirectorioEmp &m, QWidget *padre)
{
    // The callbacks keep this pointer, so the model must outlive the sheet. The company id is
    // copied now, so a save goes to the company that was open when the sheet was created.
    ModeloMiEmpresa *area = &modelo;
    const QString empresa = modelo.empresaId();
    return new HojaAsignarPuesto(
        m, modelo.catalogo().puestos(), modelo.directorio().activos(), modelo.catalogo().catalogos(),
        [area](const QString &id) { return area->catalogo().turnoDePuesto(id); },
        [area, empresa, uid = m.id](std::optional<PuestoEmpresa> puesto, QString jefe, std::optional<QString> turno) {
            area->directorio().asignarPuesto(empresa, uid, puesto, jefe, std::nullopt, turno);
        },
        padre);
}

QDialog *HojasMiembroEmp::asignarTarea(ModeloMiEmpresa &modelo, const MiembroDirectorioEmp &m, QWidget *padre)
{
    // The caller must be ready for null: an inactive member gets no sheet, nor does one for whom
    // the permission check reports a block.
    if (!m.activo || TaAutorizacion::compartida().bloqueoDeEncargar(m.id))
        return nullptr;
    const DirectorioEmpresaStore &dir = modelo.directorio();
    return new HojaAsignarTareaEmp(modelo.db(), modelo.empresaId(), modelo.miUid(),
                                   TaIdentidad::miNombreParaGuardar(dir.nombreDe(modelo.miUid())), m, dir.activos(), padre);
}

QDialog *HojasMiembroEmp::editarPerfilDe(ModeloMiEmpresa &modelo, const MiembroDirectorioEmp &m, QWidget *padre)
{
    ModeloMiEmpresa *area = &modelo;
    const QString empresa = modelo.empresaId();
    return new HojaEditarPerfilAjeno(
        m, m.id == modelo.miUid(),
        [area, empresa, uid = m.id](const DatosPerfilAjeno &d) { area->directorio().guardarPerfilAjeno(empresa, uid, d); }, padre);
}
