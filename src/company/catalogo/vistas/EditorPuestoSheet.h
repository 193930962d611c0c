#pragma once
// The sheet in which a position is created or edited: its name and level, its colour and icon, its
// area, department and branch (and the branch's shift when it has several), its responsibilities
// and activities one per line. It edits a working copy only: "Guardar" hands a DatosPuesto to the
// module, which writes and closes the sheet; "Cancelar" only calls back. GUI thread only.
#include "company/catalogo/EditorPuestoEmp.h"
#include "company/catalogo/vistas/HojaAparienciaCatalogo.h"

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

class EditorPuestoSheet : public HojaAparienciaCatalogo {
    Q_OBJECT
public:
    EditorPuestoSheet(std::optional<PuestoEmpresa> original, const QStringList &areas, const QStringList &departamentos,
                      const QStringList &sucursales, CatalogosEmpresa catalogos, QString turnoActual,
                      std::function<void(const DatosPuesto &)> onGuardar, std::function<void()> onCancelar,
                      QWidget *parent = nullptr);

    DatosPuesto datos() const;
    QString turnoMarcado() const;
    const std::optional<QString> &turnoTocado() const { return m_turnoTocado; }

    QLineEdit *nombre() const { return m_nombre; }
    QSpinBox *nivel() const { return m_nivel; }
    QComboBox *area() const { return m_area; }
    QComboBox *departamento() const { return m_departamento; }
    QComboBox *sucursal() const { return m_sucursal; }
    // Shown only while the branch has several shifts.
    QComboBox *turno() const { return m_turno; }
    QPlainTextEdit *responsabilidades() const { return m_responsabilidades; }
    QPlainTextEdit *actividades() const { return m_actividades; }

    void guardar();

private:
    void guardarHoja() override { guardar(); }
    QString valorDe(const QComboBox *c) const;
    void refrescarTurnos();
    void refrescarMuestra() override;

    std::optional<PuestoEmpresa> m_original;
    CatalogosEmpresa m_catalogos;
    QString m_turnoActual;
    std::function<void(const DatosPuesto &)> m_onGuardar;
    std::optional<QString> m_turnoTocado;
    bool m_llenando = false;

    QHBoxLayout *m_filaNombre;
    QLineEdit *m_nombre;
    QSpinBox *m_nivel;
    QComboBox *m_area;
    QComboBox *m_departamento;
    QComboBox *m_sucursal;
    QLabel *m_etiquetaTurno;
    QComboBox *m_turno;
    QPlainTextEdit *m_responsabilidades;
    QPlainTextEdit *m_actividades;
};
