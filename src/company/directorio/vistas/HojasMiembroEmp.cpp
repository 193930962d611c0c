/*
 * Builds the sheets, the question and the card about one member from the company model. A sheet is
 * filled from the model as it is built, but the position and profile sheets write back later
 * through the directory store, so the model has to outlive them: their callbacks hold a plain
 * pointer to it. The builders show nothing themselves; abrir puts a sheet on screen, and
 * confirmarBaja asks its question at once.
 */
#include "company/directorio/vistas/HojasMiembroEmp.h"

#include "company/catalogo/CatalogoEmpresaStore.h"
#include "company/ModeloMiEmpresa.h"
#include "company/resumen/InfoEmpresaStore.h"
#include "company/comun/vistas/HojasModuloEmp.h"
#include "company/directorio/vistas/DetalleMiembroView.h"
#include "company/directorio/vistas/HojaAsignarPuesto.h"
#include "company/directorio/vistas/HojaAsignarTareaEmp.h"
#include "company/directorio/vistas/HojaEditarPerfilAjeno.h"
#include "model/personas/TaIdentidad.h"
#include "permissions/TaAutorizacion.h"

#include <QMessageBox>

QDialog *HojasMiembroEmp::asignarPuesto(ModeloMiEmpresa &modelo, const MiembroDirectorioEmp &m, QWidget *padre)
{
    ModeloMiEmpresa *area = &modelo;
    // The company id and the member's id are copied into the callback now, so a save made later
    // still names the company and the person the sheet was opened for.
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
    // An inactive member, or one the authorisation blocks, gives null, which abrir takes as
    // nothing to open.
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

void HojasMiembroEmp::abrir(QPointer<QDialog> &abierta, QDialog *hoja)
{
    // Tested before the delete, so a sheet that was refused leaves the one already open in place.
    if (!hoja)
        return;
    // The QPointer turns null once its dialog closes and WA_DeleteOnClose deletes it, so a sheet
    // already gone is not deleted twice; deleting null does nothing.
    delete abierta;
    abierta = hoja;
    hoja->setAttribute(Qt::WA_DeleteOnClose);
    hoja->open();
}

void HojasMiembroEmp::confirmarBaja(QMessageBox *&campo, const MiembroDirectorioEmp &m, const QString &nombre, const QString &baja,
                                    const QString &reactivar, std::function<void()> hacer, QWidget *padre)
{
    delete campo;
    // `baja` and `reactivar` are joined to the member's name with no separator, so they have to
    // bring their own leading space, as kVuelveSinPuesto does.
    confirmarEmp(padre, campo,
                 {.titulo = m.activo ? QStringLiteral("¿Dar de baja?") : QStringLiteral("¿Reactivar persona?"),
                  .informativo = m.nombre + (m.activo ? baja : reactivar),
                  .id = nombre,
                  .si = m.activo ? QStringLiteral("Dar de baja") : QStringLiteral("Reactivar"),
                  .idSi = QStringLiteral("si"),
                  .olvidarAlResponder = true,
                  .comoPregunta = !m.activo,
                  .destructivo = m.activo},
                 [hacer = std::move(hacer)](bool si) {
                     if (si)
                         hacer();
                 });
}

DetalleMiembroView *HojasMiembroEmp::ficha(ModeloMiEmpresa &modelo, const MiembroDirectorioEmp &m, bool esYo, bool soyAdmin,
                                           AccionesMiembro acciones, QWidget *padre)
{
    const DirectorioEmpresaStore &dir = modelo.directorio();
    // An empty boss id means no boss and is not looked up.
    return new DetalleMiembroView(m, esYo, soyAdmin, modelo.empresa().info().nombre,
                                  m.reportaA.isEmpty() ? std::nullopt : dir.por(m.reportaA), dir.reportesDe(m.id),
                                  modelo.catalogo().por(m.puestoId), std::move(acciones), padre);
}
