#pragma once
// "Editar mi perfil": the signed-in member's own company profile (name, phone, bio, birthday,
// skills, certifications, achievements). A changed name goes through the identity function
// ("guardarIdentidad"); the rest into his member document. The name rule's refusal follows the
// field as he types and, for a name he touched, holds "Guardar" back; a save's refusal shows under
// the name too and the sheet stays open with everything as typed; a save that goes through closes
// it. What an administrator assigns (position and the rest) and the photo are not edited here,
// and the sheet says where they are. GUI thread only.
#include "company/DirectorioEmpresaStore.h"
#include "company/vistas/CamposPerfilEmp.h"

#include <QCoroTask>
#include <QDialog>

#include <functional>

class ModeloMiEmpresa;

class HojaEditarMiPerfil : public QDialog {
    Q_OBJECT
public:
    // `guardarNombre`: sends a changed name to the identity service; none when it went through,
    // else the text to show. By default the app's identity model.
    using GuardarNombre = std::function<QCoro::Task<std::optional<QString>>(QString nombre)>;
    HojaEditarMiPerfil(ModeloMiEmpresa &modelo, QWidget *parent = nullptr, GuardarNombre guardarNombre = {});

    // What the form holds now, as the save takes it (the lists split at commas).
    DatosMiPerfil datos() const;
    bool guardando() const { return m_guardando; }

    CamposPerfilEmp *campos() const { return m_campos; }
    QLineEdit *campoNombre() const { return m_campos->nombre(); }
    QLineEdit *campoTelefono() const { return m_campos->telefono(); }
    QPlainTextEdit *campoBio() const { return m_campos->bio(); }
    QPlainTextEdit *campoHabilidades() const { return m_campos->habilidades(); }
    QPlainTextEdit *campoCertificaciones() const { return m_campos->certificaciones(); }
    QPlainTextEdit *campoLogros() const { return m_campos->logros(); }
    QCheckBox *conCumple() const { return m_campos->conCumple(); }
    QDateEdit *campoCumple() const { return m_campos->cumple(); }
    QPushButton *botonGuardar() const { return m_guardar; }
    // Under the name field: the name rule's refusal, else the last save's message.
    QLabel *error() const { return m_campos->error(); }

    // The list as typed (listaPerfilEmp).
    static QStringList lista(const QString &texto) { return listaPerfilEmp(texto); }

private:
    QCoro::Task<void> guardar();
    void revisarNombre();

    ModeloMiEmpresa &m_modelo;
    GuardarNombre m_guardarNombre;
    NombrePerfilEmp m_regla;
    std::optional<QString> m_errorGuardado;
    CamposPerfilEmp *m_campos = nullptr;
    QPushButton *m_guardar = nullptr;
    bool m_guardando = false;
    bool m_teniaCumple = false;     // the member had a birthday when the sheet opened
    bool m_cumpleConAnio = true;    // its year is known (or he had none: the picker gives one)
};
