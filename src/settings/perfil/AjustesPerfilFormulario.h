#pragma once
// The profile pane's form, over the settings store's draft: "Personal" (name with its refusal under
// it, "Acerca de mí", the phone with "Completa el teléfono o déjalo vacío." while its digits make no
// number, "Registrar cumpleaños" and the day, the @ with "Cambiar…"), "Profesional" (skills,
// certifications and achievements, comma-separated), "En la empresa" (nine read-only values, "Sin
// asignar" for a blank one, and who assigns them) and "Mi estado" (the status editor). Typing goes
// into the draft at once and nothing is written: the save bar saves or discards it. A change of the
// store shows the draft's values again without touching a field that already holds them. GUI
// thread only.
#include "settings/piezas/AjustesFormulario.h"
#include "settings/tiendas/AjustesRegistros.h"

#include <QPlainTextEdit>

#include <functional>
#include <optional>

class AjustesFilaValor;
class AjustesStore;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TaCampoTelefono;
class TaInterruptor;

// A text field that grows with its lines, from `minimo` to `maximo`, then scrolls; `conSaltos` false:
// Return inserts no line break (a list written on one logical line).
class AjustesCampoCreciente : public QPlainTextEdit {
    Q_OBJECT
public:
    AjustesCampoCreciente(int minimo, int maximo, bool conSaltos, QWidget *parent = nullptr);
    QString texto() const { return toPlainText(); }
    // Sets the text only when it differs, so the cursor of a field being typed in stays.
    void ponerTexto(const QString &texto);
    int lineasVisibles() const;

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    void ajustarAlto();
    int m_minimo, m_maximo;
    bool m_conSaltos;
};

class AjustesPerfilFormulario : public AjustesFormulario {
    Q_OBJECT
public:
    // `region` is the phone field's region, which the pane keeps; `alCambiarRegion` hears the
    // user's choice of another. `abrirHandle` opens the handle sheet.
    AjustesPerfilFormulario(AjustesStore &store, const QString &region, std::function<void(QString)> alCambiarRegion,
                            std::function<void()> abrirHandle, QWidget *parent = nullptr);

    QLineEdit *nombre() const { return m_nombre; }
    QLabel *avisoNombre() const { return m_avisoNombre; }
    AjustesCampoCreciente *bio() const { return m_bio; }
    TaCampoTelefono *telefono() const { return m_telefono; }
    QLabel *avisoTelefono() const { return m_avisoTelefono; }
    TaInterruptor *tieneCumple() const { return m_tieneCumple; }
    QWidget *filaCumple() const { return m_filaCumple; }
    QDateEdit *cumple() const { return m_cumple; }
    QLabel *handle() const { return m_handle; }
    QPushButton *cambiarHandle() const { return m_cambiarHandle; }
    AjustesCampoCreciente *habilidades() const { return m_habilidades; }
    AjustesCampoCreciente *certificaciones() const { return m_certificaciones; }
    AjustesCampoCreciente *logros() const { return m_logros; }
    // The company row of a title ("Puesto", "Nivel", "Estatus"…).
    AjustesFilaValor *filaEmpresa(const QString &titulo) const;
    QLabel *pieEmpresa() const { return m_pieEmpresa; }

    // The phone's digits make no number (the save stays disabled).
    bool telefonoIncompleto() const { return m_telefonoIncompleto; }

    // The texts of the company rows.
    static QString valorEmpresa(const QString &texto);
    static QString fechaIngreso(const std::optional<QDateTime> &ingreso);

signals:
    void telefonoIncompletoCambiado(bool incompleto);

private:
    void sincronizar();
    void editar(const std::function<void(AjustesBorrador &)> &cambio);
    void ponerTelefonoIncompleto(bool incompleto);

    AjustesStore &m_store;
    QLineEdit *m_nombre;
    QLabel *m_avisoNombre;
    AjustesCampoCreciente *m_bio;
    TaCampoTelefono *m_telefono;
    QLabel *m_avisoTelefono;
    TaInterruptor *m_tieneCumple;
    QWidget *m_filaCumple;
    QDateEdit *m_cumple;
    QLabel *m_handle;
    QPushButton *m_cambiarHandle;
    AjustesCampoCreciente *m_habilidades;
    AjustesCampoCreciente *m_certificaciones;
    AjustesCampoCreciente *m_logros;
    QList<AjustesFilaValor *> m_filasEmpresa;
    QLabel *m_pieEmpresa = nullptr;
    QWidget *m_seccionPersonal = nullptr;
    bool m_telefonoIncompleto = false;
    bool m_sincronizando = false;
};
