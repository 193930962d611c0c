#pragma once
// A row of the app's own menus (the long-press popover): full width, text
// (and icon) at the leading edge, a solid accent highlight with white text
// under the pointer, red text for destructive items. Built from a QAction,
// which it triggers on click; `alElegir` runs whenever a press on the row
// ends, whatever ended it, so the container can close. GUI thread only.
#include <QAbstractButton>

#include <functional>

class QAction;

class TaMenuFila : public QAbstractButton {
    Q_OBJECT
public:
    TaMenuFila(QAction *accion, std::function<void()> alElegir, QWidget *parent = nullptr);

    // Marks an action as destructive (drawn red in these menus).
    static void marcarDestructiva(QAction *accion, bool destructiva = true);
    static bool esDestructiva(const QAction *accion);

    QAction *accion() const { return m_accion; }
    bool dentro() const { return m_dentro; }
    QColor tinta() const;
    QColor fondo() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;
    void enterEvent(QEnterEvent *evento) override;
    void leaveEvent(QEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    QAction *m_accion;
    std::function<void()> m_alElegir;
    bool m_dentro = false;
};
