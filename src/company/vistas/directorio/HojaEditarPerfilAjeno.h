#pragma once
// "Editar perfil de …": an administrator's editor of a member's profile: name, phone, bio,
// birthday, the three lists and the entry date; position, area, department, branch, level and
// e-mail are shown, not edited (the position sheet and the account own them), and the photo and
// the availability status are not offered at all: they are the member's own (his upload, his
// status), which the service refuses to anybody else. "Guardar" hands
// what to store to the caller; on his own entry a changed name goes through the identity service
// first (and nothing is handed over when it fails), and the map never carries his name.
// GUI thread only.
#include "company/DirectorioEmpresaStore.h"
#include "company/vistas/CamposPerfilEmp.h"

#include <QCoroTask>
#include <QDialog>

#include <functional>


class HojaEditarPerfilAjeno : public QDialog {
    Q_OBJECT
public:
    using Guardar = std::function<void(const DatosPerfilAjeno &)>;
    // Saves the administrator's own changed name; none when it went through, else the text to show.
    using GuardarNombre = std::function<QCoro::Task<std::optional<QString>>(QString nombre)>;
    HojaEditarPerfilAjeno(const MiembroDirectorioEmp &miembro, bool esYo, Guardar onGuardar, QWidget *parent = nullptr,
                          GuardarNombre guardarNombre = {});

    // What "Guardar" hands over for the form as it stands.
    DatosPerfilAjeno datos() const;
    bool guardando() const { return m_guardando; }
    CamposPerfilEmp *campos() const { return m_campos; }
    QLineEdit *campoNombre() const { return m_campos->nombre(); }
    QLineEdit *campoTelefono() const { return m_campos->telefono(); }
    QPlainTextEdit *campoBio() const { return m_campos->bio(); }
    QPlainTextEdit *campoHabilidades() const { return m_campos->habilidades(); }
    QPlainTextEdit *campoLogros() const { return m_campos->logros(); }
    QCheckBox *conCumple() const { return m_campos->conCumple(); }
    QDateEdit *campoCumple() const { return m_campos->cumple(); }
    QCheckBox *conIngreso() const { return m_conIngreso; }
    QDateEdit *campoIngreso() const { return m_ingreso; }
    QLabel *error() const { return m_campos->error(); }
    QPushButton *botonGuardar() const { return m_guardar; }

private:
    QString nombreLimpio() const;
    void revisarNombre();
    QCoro::Task<void> guardar();

    MiembroDirectorioEmp m_miembro;
    bool m_esYo = false;
    Guardar m_onGuardar;
    GuardarNombre m_guardarNombre;
    bool m_guardando = false;
    NombrePerfilEmp m_regla;
    std::optional<QString> m_errorGuardado;
    CamposPerfilEmp *m_campos = nullptr;
    QCheckBox *m_conIngreso = nullptr;
    QDateEdit *m_ingreso = nullptr;
    QPushButton *m_guardar = nullptr;
};
