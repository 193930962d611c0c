#pragma once
// The member sheets as the directory and the org chart both open them: the position sheet, whose
// "Asignar" writes the position, boss and shift through the directory store (extra bosses left
// alone); the task sheet with its own task store; the other member's profile sheet, whose save
// goes through the directory store. Each returns the sheet, not yet shown (the caller checks that
// the user administers the company); the task sheet none for a member the user may not give
// work to. Also what both screens do with them: open one in the place of the last, ask before a
// member leaves or comes back, and build the member's card. GUI thread only.
#include "company/comun/DirectorioEmpresaStore.h"

#include <QPointer>

#include <functional>

class DetalleMiembroView;
class QDialog;
class QMessageBox;
class QWidget;
class ModeloMiEmpresa;
struct AccionesMiembro;

namespace HojasMiembroEmp {
QDialog *asignarPuesto(ModeloMiEmpresa &modelo, const MiembroDirectorioEmp &m, QWidget *padre);
QDialog *asignarTarea(ModeloMiEmpresa &modelo, const MiembroDirectorioEmp &m, QWidget *padre);
QDialog *editarPerfilDe(ModeloMiEmpresa &modelo, const MiembroDirectorioEmp &m, QWidget *padre);
// Opens `hoja` (deleted when closed) as the one `abierta` holds, deleting the one it held; nothing for null.
void abrir(QPointer<QDialog> &abierta, QDialog *hoja);
// The question before `m` is given leave ("Dar de baja", destructive, `baja` after the name) or
// comes back ("Reactivar", a plain yes, `reactivar`), as the one `campo` holds (closing the one it
// held), named `nombre`, its yes `<nombre>.si`; the yes runs `hacer`. It goes once answered.
// What the directory's question says of one coming back (after the name), also asked by the
// invitation sheet's search.
inline const QString kVuelveSinPuesto = QStringLiteral(" vuelve al equipo SIN puesto: un administrador tendrá que reasignárselo.");
void confirmarBaja(QMessageBox *&campo, const MiembroDirectorioEmp &m, const QString &nombre, const QString &baja,
                   const QString &reactivar, std::function<void()> hacer, QWidget *padre);
// The card of `m` as the model stands (the company's name, the boss, who reports to `m`, the
// position), its buttons running `acciones`.
DetalleMiembroView *ficha(ModeloMiEmpresa &modelo, const MiembroDirectorioEmp &m, bool esYo, bool soyAdmin,
                          AccionesMiembro acciones, QWidget *padre);
} // namespace HojasMiembroEmp
