#pragma once
// What the two profile sheets are besides their own parts ("Editar mi perfil" and an
// administrator's "Editar perfil de …"): the fields (CamposPerfilEmp), the name's rule with the
// last save's message, the foot (a note, "Cancelar", "Guardar") with "Guardar" held back while the
// name is refused or a save runs, and how the own name is saved. GUI thread only.
#include "company/directorio/vistas/CamposPerfilEmp.h"

#include <QCoroTask>
#include <QDialog>

#include <functional>

class HojaPerfilEmp : public QDialog {
    Q_OBJECT
public:
    // Sends a changed own name to the identity service; none when it went through, else the text
    // to show. By default the app's identity model.
    using GuardarNombre = std::function<QCoro::Task<std::optional<QString>>(QString nombre)>;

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

protected:
    HojaPerfilEmp(GuardarNombre guardarNombre, QWidget *parent);
    // The foot at the end of `col`: the note `nota` (where what the sheet does not edit is changed),
    // then "Cancelar" and "Guardar", which saves; from then on the name is checked as it is typed.
    QLabel *colocarPie(QVBoxLayout *col, const QString &nota);
    // What "Guardar" does.
    virtual QCoro::Task<void> guardar() = 0;
    // The name checked again (after a keystroke, a save's start or its answer).
    void revisarNombre();

    GuardarNombre m_guardarNombre;
    NombrePerfilEmp m_regla;
    std::optional<QString> m_errorGuardado;
    CamposPerfilEmp *m_campos = nullptr;
    QPushButton *m_guardar = nullptr;
    bool m_guardando = false;

private:
    // The name's field re-checks the name as it is typed, forgetting the last save's message.
    void seguirNombre();
};
