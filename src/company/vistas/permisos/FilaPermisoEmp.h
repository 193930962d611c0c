#pragma once
// One right of the permission matrix: the section's icon square, the right's label, its sentence and
// where its value comes from, and the three-way control ("Fábrica"/"Hereda", "Sí", "No"). The row
// writes nothing: a segment other than the current one, an entry of its context menu ("Permitir",
// "Bloquear", "Heredar" or "Volver a fábrica") or a key on the focused row (P allows, B blocks, H,
// Supr or Retroceso inherits) calls `onFijar` once (none inherits, true allows, false blocks); the
// menu's "Copiar la descripción" (also Ctrl+C) puts "label: sentence" on the clipboard. The matrix
// gives the row its new value in place (`actualizar`). GUI thread only.
#include "company/PermisosMatrizEmp.h"

#include <QMenu>
#include <QPointer>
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
    bool heredado() const { return m_heredado; }
    QString lineaEstado() const;
    QLabel *estado() const { return m_estado; }
    // The segment of a value.
    QPushButton *segmento(ValorPermisoEmp v) const;
    // What a choice of a segment does.
    void elegir(ValorPermisoEmp v);
    // The value and the inherited one after a change of the store: the segment, the line and its colour.
    void actualizar(ValorPermisoEmp valor, bool heredado);

    // The row's context menu, built afresh (owned by `padre`); `menuAbierto` is the one on screen.
    QMenu *construirMenu(QWidget *padre) const;
    QMenu *menuAbierto() const { return m_menu; }
    void copiarDescripcion() const;

protected:
    void contextMenuEvent(QContextMenuEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    void paintEvent(QPaintEvent *evento) override;
    void focusInEvent(QFocusEvent *evento) override;
    void focusOutEvent(QFocusEvent *evento) override;

private:
    PermisoEmp m_permiso;
    ValorPermisoEmp m_valor;
    bool m_heredado;
    bool m_editable;
    bool m_esBase;
    std::function<void(std::optional<bool>)> m_onFijar;
    QLabel *m_estado;
    QButtonGroup *m_grupo;
    QList<QPushButton *> m_segmentos;
    QPointer<QMenu> m_menu;
    std::optional<bool> m_explicitoPintado;
};
