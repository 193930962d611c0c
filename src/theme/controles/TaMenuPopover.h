#pragma once
// The popover of the long-press menu: the menu's actions as menu rows
// (TaMenuFila) in a small floating panel below its anchor; choosing a row
// runs the action and closes it, as do a click outside and Escape.
// GUI thread only.
#include <QList>
#include <QPointer>
#include <QWidget>

class QAction;
class TaMenuFila;

class TaMenuPopover : public QWidget {
    Q_OBJECT
public:
    TaMenuPopover(const QList<QAction *> &acciones, QWidget *ancla);

    // Shows the panel centred below the anchor (kept on its screen).
    void abrir();
    QList<TaMenuFila *> filas() const { return m_filas; }

signals:
    void cerrado();

protected:
    void paintEvent(QPaintEvent *evento) override;
    void hideEvent(QHideEvent *evento) override;

private:
    QPointer<QWidget> m_ancla;
    QList<TaMenuFila *> m_filas;
};
