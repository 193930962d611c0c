#pragma once
// One right of the permission matrix: the section's icon square, the right's label, its sentence and
// where its value comes from, and the three-way control ("Fábrica"/"Hereda", "Sí", "No"). The row
// writes nothing: a segment other than the current one, an entry of its context menu ("Permitir",
// "Bloquear", "Heredar" or "Volver a fábrica") or a key on the focused row (P allows, B blocks, H,
// Supr or Retroceso inherits) calls `onFijar` once (none inherits, true allows, false blocks); the
// menu's "Copiar la descripción" (also Ctrl+C) puts "label: sentence" on the clipboard. The matrix
// gives the row its new value in place (`actualizar`). The row paints its square, texts and the
// control's track itself (the description laid out once and wrapped again only when the width
// changes): the matrix builds 58 of them at once. GUI thread only.
#include "company/permisos/PermisosMatrizEmp.h"
#include "theme/color/TaColor.h"
#include "theme/listas/TaDeslizarAcciones.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QButtonGroup;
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
    // The colour the status line is painted in: the section's while the value is written, else grey.
    TaColor colorEstado() const;
    // The description's lines as the row paints them at its width, and the width they must fit in.
    QStringList lineasDescripcion() const;
    int anchoColumnaTextos() const { return anchoTextos(width()); }
    // The segment of a value.
    QPushButton *segmento(ValorPermisoEmp v) const;
    // What a choice of a segment does.
    void elegir(ValorPermisoEmp v);
    // The value and the inherited one after a change of the store: the segment, the line and its colour.
    void actualizar(ValorPermisoEmp valor, bool heredado);

    // The row's context menu, built afresh (owned by `padre`); `menuAbierto` is the one on screen.
    QMenu *construirMenu(QWidget *padre) const;
    QMenu *menuAbierto() const { return m_menu; }
    // The swipe's actions of an editable row, each a value other than the current one: to the
    // right "Permitir" (a sideways two-finger scroll that far runs it), to the left "Bloquear" and
    // "Heredar" (the company's "Fábrica"), opened as a menu beside the row. None for a read-only row.
    QList<TaAccionDeslizar> accionesDeslizar(bool inicio);
    QMenu *menuDeslizar() const { return m_menuDeslizar; }
    void copiarDescripcion() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;

protected:
    void contextMenuEvent(QContextMenuEvent *evento) override;
    void wheelEvent(QWheelEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    void paintEvent(QPaintEvent *evento) override;
    void focusInEvent(QFocusEvent *evento) override;
    void focusOutEvent(QFocusEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    // The width of the text column in a row `ancho` wide, and the description's lines there
    // (start and length of each), broken at spaces.
    int anchoTextos(int ancho) const;
    const QList<std::pair<int, int>> &cortesDescripcion(int anchoTexto) const;
    PermisoEmp m_permiso;
    ValorPermisoEmp m_valor;
    bool m_heredado;
    bool m_editable;
    bool m_esBase;
    std::function<void(std::optional<bool>)> m_onFijar;
    QString m_linea;
    QWidget *m_control;
    QButtonGroup *m_grupo;
    QList<QPushButton *> m_segmentos;
    QPointer<QMenu> m_menu;
    // The sideways scroll of the gesture under way, and whether it already acted.
    QPointer<QMenu> m_menuDeslizar;
    double m_deslizado = 0;
    bool m_deslizarHecho = false;
    QElapsedTimer m_ultimoDeslizar;
    // The description shaped once, as the x where each of its words starts and ends; its lines are
    // broken again from those, by arithmetic, when the text column's width changes.
    struct Palabra {
        int inicio;
        int fin;
        double x0;
        double x1;
    };
    mutable std::optional<QList<Palabra>> m_palabras;
    mutable int m_anchoLineas = -1;
    mutable QList<std::pair<int, int>> m_lineas;
};
