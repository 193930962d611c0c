#pragma once
// The member's availability status drawn small: the pill (the current status and its end, or an
// invitation to set one; a click runs its action) and the status cell of the status grid (a round
// emoji bubble and the label under it; a click selects, its context menu applies the status at
// once for an hour or until the end of the day). Neither writes anything: they call back. Shared by
// the settings and the company directory. GUI thread only.
#include "gate/TaEstado.h"
#include "platform/base/Reloj.h"
#include "theme/color/TaColor.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>

class QMenu;

// The colour of a status: its key's pair, the company's accent for a key outside the table.
TaColor ajustesTonoEstado(const TaEstado &estado);

class TaPastillaEstado : public QWidget {
    Q_OBJECT
public:
    TaPastillaEstado(std::optional<TaEstado> estado, std::optional<QDateTime> hasta,
                          std::function<void()> accion, QWidget *parent = nullptr);

    // New inputs: the pill is laid out and painted again.
    void fijar(std::optional<TaEstado> estado, std::optional<QDateTime> hasta);
    const std::optional<TaEstado> &estado() const { return m_estado; }

    // The label, or "Definir estado" without a status.
    QString titulo() const;
    // "· hasta 10:00" for a status with an end; empty otherwise (an end without a status is ignored).
    QString detalle() const;
    bool hover() const { return m_hover; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Runs the action, as a click does.
    Q_INVOKABLE void click();

protected:
    void paintEvent(QPaintEvent *evento) override;
    void enterEvent(QEnterEvent *evento) override;
    void leaveEvent(QEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    void focusInEvent(QFocusEvent *evento) override;
    void focusOutEvent(QFocusEvent *evento) override;

private:
    void aplicarTextos();

    std::optional<TaEstado> m_estado;
    std::optional<QDateTime> m_hasta;
    std::function<void()> m_accion;
    bool m_hover = false;
};

class TaCeldaEstado : public QWidget {
    Q_OBJECT
public:
    // `onAplicar` absent: the cell's menu offers no quick apply (the editor gives none for
    // "disponible"). `reloj` gives "now" for the hour's item.
    TaCeldaEstado(TaEstado estado, bool seleccionado, std::function<void()> onTap,
                       std::function<void(std::optional<QDateTime>)> onAplicar, QWidget *parent = nullptr,
                       const Reloj &reloj = Reloj::sistema());

    const TaEstado &estado() const { return m_estado; }
    bool seleccionado() const { return m_seleccionado; }
    void setSeleccionado(bool seleccionado);
    bool hover() const { return m_hover; }

    // The context menu's entries, in order, added to `menu`: "Aplicar … por 1 hora", "Aplicar … hasta
    // el final del día" and a divider with a quick apply, then "Elegir duración…".
    void llenarMenu(QMenu &menu) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

    // Runs onTap, as a click does.
    Q_INVOKABLE void click();

protected:
    void paintEvent(QPaintEvent *evento) override;
    void enterEvent(QEnterEvent *evento) override;
    void leaveEvent(QEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    void contextMenuEvent(QContextMenuEvent *evento) override;
    void focusInEvent(QFocusEvent *evento) override;
    void focusOutEvent(QFocusEvent *evento) override;

private:
    TaEstado m_estado;
    bool m_seleccionado;
    std::function<void()> m_onTap;
    std::function<void(std::optional<QDateTime>)> m_onAplicar;
    const Reloj &m_reloj;
    bool m_hover = false;
};
