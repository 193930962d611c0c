#pragma once
// The member sheets as the directory and the org chart both open them: the position sheet, whose
// "Asignar" writes the position, boss and shift through the directory store (extra bosses left
// alone); the task sheet with its own task store; the other member's profile sheet, whose save
// goes through the directory store. Each returns the sheet, not yet shown (the caller checks that
// the user administers the company); the task sheet none for a member the user may not give
// work to. GUI thread only.
#include "company/DirectorioEmpresaStore.h"

class QDialog;
class QWidget;
class ModeloMiEmpresa;

namespace HojasMiembroEmp {
QDialog *asignarPuesto(ModeloMiEmpresa &modelo, const MiembroDirectorioEmp &m, QWidget *padre);
QDialog *asignarTarea(ModeloMiEmpresa &modelo, const MiembroDirectorioEmp &m, QWidget *padre);
QDialog *editarPerfilDe(ModeloMiEmpresa &modelo, const MiembroDirectorioEmp &m, QWidget *padre);
} // namespace HojasMiembroEmp
