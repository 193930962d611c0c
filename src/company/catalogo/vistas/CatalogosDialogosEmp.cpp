// The catalogue screen's dialogs and sheets: each is open while its module field holds a value,
// closes when the field is set back, and carries out what it confirms.
#include "company/catalogo/vistas/CatalogosVistaEmp.h"

#include "company/catalogo/CatalogoEmpresaStore.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/catalogo/CatalogosModuloEmp.h"
#include "company/comun/vistas/HojaTextoEmp.h"
#include "company/comun/vistas/HojasModuloEmp.h"
#include "company/catalogo/vistas/EditorItemCatalogoSheet.h"
#include "company/catalogo/vistas/EditorPuestoSheet.h"
#include "theme/texto/TaEstilo.h"

#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {

// Appends b after a as they come, without sorting or dropping repeats: {"Norte", "Sur"} with
// {"Sur", "Este"} gives Norte, Sur, Sur, Este. The inputs are left untouched, as r is a copy.
QStringList unidas(const QStringList &a, const QStringList &b)
{
    QStringList r = a;
    r.append(b);
    return r;
}

} // namespace

// Finds the field by object name inside the open rename dialog, so it gives null while no dialog
// is open. The name must keep matching the id and idCampo that refrescarDialogos hands to the
// sheet.
QLineEdit *CatalogosVistaEmp::campoRenombre() const
{
    return m_renombre ? m_renombre->findChild<QLineEdit *>(QStringLiteral("emp.cat.renombrar.campo")) : nullptr;
}

// Brings the windows in line with the module's fields, and can run any number of times. Each block
// compares a field with its window pointer: an empty field closes the window, a set field without
// a window opens one, and when both are there the window is left alone. That last case matters
// because refrescar calls this on every module change, also while the user is typing.
void CatalogosVistaEmp::refrescarDialogos()
{
    CatalogosModuloEmp *m = m_modulo;
    const PestanaCatalogo tab = m->pestana();

    // The rename dialog.
    if (!m->renombrando)
        cerrarHojaEmp(m_renombre);
    else if (!m_renombre) {
        // The text is read from nuevoValor only here, at opening; from then on each edit flows the
        // other way, into nuevoValor, which is what renombrarArmado has to work with.
        QDialog *d = hojaTextoEmp({.id = QStringLiteral("emp.cat.renombrar"),
                                   .titulo = QStringLiteral("Renombrar ") + PestanasCatalogo::sustantivo(tab),
                                   .leyenda = QStringLiteral("Se actualiza el catálogo Y el perfil de quien lo tenga asignado."),
                                   .texto = m->nuevoValor,
                                   .marcador = QStringLiteral("Nuevo nombre"),
                                   .idCampo = QStringLiteral("campo"),
                                   .si = QStringLiteral("Renombrar"),
                                   .idSi = QStringLiteral("si")},
                                  [m](const QString &t) { m->nuevoValor = t; }, [m] { m->cerrarRenombre(); },
                                  [m] { m->renombrarArmado(); }, this);
        // The test on renombrando keeps cerrarRenombre from running a second time when the module
        // has already ended the rename itself.
        presentarHojaEmp<QDialog>(this, m_renombre, d, [m] {
            if (m->renombrando)
                m->cerrarRenombre();
        });
    }

    // The rename's notice.
    if (!m->avisoRenombre())
        cerrarHojaEmp(m_aviso);
    else
        avisoEmp(this, m_aviso, QStringLiteral("No se renombró"), *m->avisoRenombre(), QStringLiteral("emp.cat.aviso"),
                 [m] { m->cerrarAvisoRenombre(); });

    // The confirmations: removing a value, deleting a position.
    const bool quiere = m->confirmarBorrarValor || m->confirmarBorrarPuesto;
    // Both confirmations share m_confirmacion, so it closes only when neither field is set.
    if (!quiere) {
        cerrarHojaEmp(m_confirmacion);
        return;
    }
    // An open question is not rebuilt: its title and its count of people stay as they were when it
    // was asked.
    if (m_confirmacion)
        return;
    // If both fields are set, the value is asked about first. The result is captured by the
    // answer's callback, so the answer acts on the kind of item the question named, whatever the
    // fields hold by then.
    const bool puesto = m->confirmarBorrarPuesto.has_value() && !m->confirmarBorrarValor;
    QString titulo, mensaje;
    if (puesto) {
        const PuestoEmpresa &p = *m->confirmarBorrarPuesto;
        titulo = QStringLiteral("¿Eliminar el puesto “") + p.nombre + QStringLiteral("”?");
        mensaje = QStringLiteral("Quien ya lo tenga asignado conserva sus datos; solo desaparece del catálogo (")
                  + QString::number(m->cuantosPuesto(p)) + QStringLiteral(" persona(s)).");
    } else {
        const QString &v = *m->confirmarBorrarValor;
        titulo = QStringLiteral("¿Quitar “") + v + QStringLiteral("” del catálogo?");
        mensaje = QStringLiteral("Quien ya lo tenga conserva el dato en su perfil (") + QString::number(m->cuantos(v))
                  + QStringLiteral(" persona(s)); solo deja de ofrecerse al crear puestos.");
    }
    confirmarEmp(this, m_confirmacion,
                 {.titulo = titulo,
                  .informativo = mensaje,
                  .id = QStringLiteral("emp.cat.confirmar"),
                  .si = puesto ? QStringLiteral("Eliminar") : QStringLiteral("Quitar del catálogo"),
                  .idSi = QStringLiteral("si"),
                  .olvidarAlResponder = true},
                 [m, puesto](bool si) {
                     // On a yes the field is still set when the module's method runs, which is how
                     // that method can know what to remove; this callback neither resets the field
                     // nor notifies.
                     if (si) {
                         if (puesto)
                             m->borrarPuestoConfirmado();
                         else
                             m->quitarConfirmado();
                         return;
                     }
                     // On a no, only the field that was asked about is reset. The notification
                     // then leads to another refresh, which sees the field empty.
                     if (puesto)
                         m->confirmarBorrarPuesto.reset();
                     else
                         m->confirmarBorrarValor.reset();
                     m->avisar();
                 });
}

// Follows the same scheme as refrescarDialogos for the two editors. The sheets receive copies and
// callbacks, so saving and closing go through the module and a field change is what finally closes
// the window.
void CatalogosVistaEmp::refrescarHojas()
{
    CatalogosModuloEmp *m = m_modulo;

    // The position editor, for a new position or the one being edited.
    if (!m->nuevoPuesto && !m->editandoPuesto)
        cerrarHojaEmp(m_editorPuesto);
    else if (!m_editorPuesto) {
        // A new position wins over one being edited: the original is then empty, the shift passed
        // is an empty text, and guardarPuesto receives no original. Being a copy, it survives the
        // module clearing editandoPuesto while the callbacks still hold it.
        const std::optional<PuestoEmpresa> original = m->nuevoPuesto ? std::nullopt : m->editandoPuesto;
        const CatalogosEmpresa &c = m->catalogo().catalogos();
        const QMap<QString, QStringList> perfiles = m->directorio().valoresPorCampo();
        // Areas, departments and branches join the catalogue's values with those found in people's
        // profiles, so a value in use can be offered even if the catalogue lacks it.
        auto *hoja = new EditorPuestoSheet(
            original, unidas(c.areas, perfiles.value(QStringLiteral("area"))),
            unidas(c.departamentos, perfiles.value(QStringLiteral("departamento"))),
            unidas(c.sucursales, perfiles.value(QStringLiteral("sucursal"))), c,
            original ? m->catalogo().turnoDePuesto(original->id) : QString(),
            [m, original](const DatosPuesto &d) { m->guardarPuesto(original, d); }, [m] { m->cerrarEditorPuesto(); }, this);
        hoja->setObjectName(QStringLiteral("emp.cat.editorPuesto"));
        // Escape and the window's close button end in rejected without passing through the module,
        // so the fields are cleared here; otherwise the next refresh would find them set and could
        // open the editor again. The test skips this when the module cleared them first.
        connect(hoja, &QDialog::rejected, m, [m] {
            if (m->nuevoPuesto || m->editandoPuesto)
                m->cerrarEditorPuesto();
        });
        m_editorPuesto = hoja;
        // Window modality with open() blocks only the parent window and returns at once, so the
        // refresh that opened the sheet runs on to its end.
        hoja->setWindowModality(Qt::WindowModal);
        hoja->open();
    }

    // The item editor of an area, a department or a branch.
    if (!m->editandoValor)
        cerrarHojaEmp(m_editorValor);
    else if (!m_editorValor) {
        // A copy taken at opening. On saving, guardarValor gets it beside the edited item, so the
        // module can tell which stored value the edit began from even after a change of name.
        const ItemCatalogoEmp guardado = *m->editandoValor;
        const PestanaCatalogo tab = m->pestana();
        // No value means the tab has no shifts at all (areas and departments); an empty list would
        // mean a branch with none stored. The editor depends on that difference.
        const std::optional<QList<TurnoEmp>> turnos =
            tab == PestanaCatalogo::sucursales ? std::optional(m->catalogo().catalogos().turnos(guardado.nombre)) : std::nullopt;
        CatalogoEmpresaStore *cat = &m->catalogo();
        // People in a shift are counted under the branch's name as it was at opening, not the one
        // being typed; positions are counted by the shift alone.
        auto *hoja = new EditorItemCatalogoSheet(
            guardado, PestanasCatalogo::campo(tab), PestanasCatalogo::sustantivo(tab), turnos,
            [m, nombre = guardado.nombre](const QString &turno) { return m->personasEnTurno(nombre, turno); },
            [cat](const QString &turno) { return cat->puestosConTurno(turno); },
            [m, guardado](ItemCatalogoEmp item, std::optional<QList<TurnoEmp>> t) { return m->guardarValor(guardado, item, t); },
            [m] { m->cerrarEditorValor(); }, this);
        hoja->setObjectName(QStringLiteral("emp.cat.editorValor"));
        connect(hoja, &QDialog::rejected, m, [m] {
            if (m->editandoValor)
                m->cerrarEditorValor();
        });
        m_editorValor = hoja;
        hoja->setWindowModality(Qt::WindowModal);
        hoja->open();
    }
}
