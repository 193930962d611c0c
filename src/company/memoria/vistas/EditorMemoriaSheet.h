#pragma once
// The sheet in which a commitment or a decision is recorded or edited: what was committed or
// decided (and, for a decision, why), the evidence, the people (responsible, or who decided, and
// the observers, chosen in the kit's people picker; fixed, with the reason, for one who may not
// change them), a commitment's state, due date and reminders. "Crear" / "Guardar" hands one
// DatosMemoria over and writes nothing itself; while the screen waits for the service it reads
// "Guardando…" and is off, and a refusal is shown in the sheet's error line above the buttons.
// GUI thread only.
#include "company/memoria/MemoriaModuloEmp.h"
#include "company/comun/DirectorioEmpresaStore.h"

#include "company/comun/vistas/BotonPersonasEmp.h"
#include "company/comun/vistas/HojaModuloEmp.h"

#include <functional>

class EditorRecordatoriosEmp;
class QAbstractButton;
class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class EditorMemoriaSheet : public HojaModuloEmp {
    Q_OBJECT
public:
    EditorMemoriaSheet(RegistroMemoria::Tipo tipo, std::optional<RegistroMemoria> original,
                       QList<MiembroDirectorioEmp> equipo, bool responsablesEditables,
                       std::function<void(const DatosMemoria &)> onGuardar, std::function<void()> onCancelar,
                       QWidget *parent = nullptr);

    QString tituloHoja() const;
    DatosMemoria datos() const;
    QPlainTextEdit *campoTitulo() const { return m_titulo; }
    QPlainTextEdit *campoJustificacion() const { return m_justificacion; }   // decisions only
    QPlainTextEdit *campoEvidencia() const { return m_evidencia; }
    BotonPersonasEmp *botonResponsables() const { return m_botonResp; }   // null when not editable
    QLabel *responsablesFijos() const { return m_fijos; }                 // null when editable
    BotonPersonasEmp *botonObservadores() const { return m_botonObs; }
    QComboBox *selectorEstado() const { return m_estado; }            // commitments only
    QAbstractButton *conVence() const { return m_conVence; }
    QDateEdit *vence() const { return m_vence; }
    EditorRecordatoriosEmp *recordatorios() const { return m_recordatorios; }

private:
    void refrescar() override;
    RegistroMemoria::Tipo m_tipo;
    std::optional<RegistroMemoria> m_original;
    QList<MiembroDirectorioEmp> m_equipo;
    bool m_editables;
    std::function<void(const DatosMemoria &)> m_onGuardar;
    QPlainTextEdit *m_titulo = nullptr;
    QPlainTextEdit *m_justificacion = nullptr;
    QPlainTextEdit *m_evidencia = nullptr;
    BotonPersonasEmp *m_botonResp = nullptr;
    QLabel *m_fijos = nullptr;
    BotonPersonasEmp *m_botonObs = nullptr;
    QComboBox *m_estado = nullptr;
    QAbstractButton *m_conVence = nullptr;
    QDateEdit *m_vence = nullptr;
    class QFormLayout *m_seguimiento = nullptr;
    QDateTime m_venceInicial;
    EditorRecordatoriosEmp *m_recordatorios = nullptr;
};
