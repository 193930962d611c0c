#pragma once
// "Editar mi perfil": the signed-in member's own company profile (name, phone, bio, skills,
// certifications, achievements, birthday). A changed name goes through the identity function
// ("guardarIdentidad"); the rest into his member document. A refusal is shown inside the sheet,
// which then stays open; a save that goes through closes it. GUI thread only.
#include "company/DirectorioEmpresaStore.h"

#include <QCoroTask>
#include <QDialog>

#include <functional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ZiRoridirModelo;

class HojaEditarMiPerfil : public QDialog {
    Q_OBJECT
public:
    // `guardarNombre`: sends a changed name to the identity service; none when it went through,
    // else the text to show. By default the app's identity model.
    using GuardarNombre = std::function<QCoro::Task<std::optional<QString>>(QString nombre)>;
    HojaEditarMiPerfil(ZiRoridirModelo &modelo, QWidget *parent = nullptr, GuardarNombre guardarNombre = {});

    // What the form holds now, as the save takes it (the lists split at commas, trimmed).
    DatosMiPerfil datos() const;
    bool guardando() const { return m_guardando; }

    QLineEdit *campoNombre() const { return m_nombre; }
    QLineEdit *campoTelefono() const { return m_telefono; }
    QPlainTextEdit *campoBio() const { return m_bio; }
    QLineEdit *campoHabilidades() const { return m_habilidades; }
    QCheckBox *conCumple() const { return m_conCumple; }
    QDateEdit *campoCumple() const { return m_cumple; }
    QPushButton *botonGuardar() const { return m_guardar; }
    QLabel *error() const { return m_error; }

    // The list as typed: split at every ",", each piece trimmed, empty pieces dropped.
    static QStringList lista(const QString &texto);

private:
    QCoro::Task<void> guardar();

    ZiRoridirModelo &m_modelo;
    GuardarNombre m_guardarNombre;
    QString m_nombreOriginal;
    QLineEdit *m_nombre = nullptr;
    QLineEdit *m_telefono = nullptr;
    QPlainTextEdit *m_bio = nullptr;
    QLineEdit *m_habilidades = nullptr;
    QLineEdit *m_certificaciones = nullptr;
    QLineEdit *m_logros = nullptr;
    QCheckBox *m_conCumple = nullptr;
    QDateEdit *m_cumple = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_guardar = nullptr;
    bool m_guardando = false;
    bool m_teniaCumple = false;     // the member had a birthday when the sheet opened
    bool m_cumpleConAnio = true;    // its year is known (or he had none: the picker gives one)
};
