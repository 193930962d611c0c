#pragma once
// The small sheet a company module asks for one line of text in (a new name, a reason): its
// heading, a caption under it, the field (starting with `texto`, selected), and the foot
// "Cancelar" and the yes (the default, Return's too). Each edit of the field goes to `alEditar`;
// the buttons run `alCancelar` and `alAceptar`. Not yet shown: the module presents and closes it
// as its state says (presentarHojaEmp, cerrarHojaEmp). GUI thread only.
#include <QString>

#include <functional>

class QDialog;
class QWidget;

struct FormaTextoEmp {
    QString id;        // the sheet's name; its parts "<id>.<idCampo>", "<id>.cancelar", "<id>.<idSi>"
    QString titulo;    // the heading, also the window's title
    QString leyenda;   // the caption under the heading
    QString texto;     // what the field starts with
    QString marcador;  // the field's placeholder
    QString idCampo;
    QString si;
    QString idSi;
};

QDialog *hojaTextoEmp(const FormaTextoEmp &forma, std::function<void(const QString &)> alEditar, std::function<void()> alCancelar,
                      std::function<void()> alAceptar, QWidget *padre);
