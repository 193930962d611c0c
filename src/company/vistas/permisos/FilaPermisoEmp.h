#pragma once
// One right of the permission matrix: the section's icon square, the right's label, its sentence and
// where its value comes from, and the three-way control ("Fábrica"/"Hereda", "Sí", "No"). The row
// writes nothing: a segment other than the current one calls `onFijar` once (none inherits, true
// allows, false blocks); the matrix rebuilds the row from the store. GUI thread only.
#include "company/PermisosMatrizEmp.h"

#include <QWidget>

#include <functional>
#include <optional>

class QButtonGroup;
class QLabel;
class QPushButton;

class FilaPermisoEmp : public QWidget {
    Q_OBJECT
public:
    FilaPermisoEmp(PermisoEmp permiso, ValorPermisoEmp valor, bool heredado, bool editable, bool esBase,
                   std::function<void(std::optional<bool>)> onFijar, QWidget *parent = nullptr);

    const PermisoEmp &permiso() const { return m_permiso; }
    ValorPermisoEmp valor() const { return m_valor; }
    QString lineaEstado() const;
    QLabel *estado() const { return m_estado; }
    // The segment of a value.
    QPushButton *segmento(ValorPermisoEmp v) const;
    // What a choice of a segment does.
    void elegir(ValorPermisoEmp v);

private:
    PermisoEmp m_permiso;
    ValorPermisoEmp m_valor;
    bool m_heredado;
    bool m_esBase;
    std::function<void(std::optional<bool>)> m_onFijar;
    QLabel *m_estado;
    QButtonGroup *m_grupo;
    QList<QPushButton *> m_segmentos;
};
