#pragma once
// Watches the events of a widget and of every widget inside it, including
// children added later: gesture modifiers (long press, swipe) need the
// presses that land on a card's buttons and labels, not only those on the
// card itself. The watcher filters; it returns true to swallow an event.
// GUI thread only.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class TaVigiaArbol : public QObject {
    Q_OBJECT
public:
    using Filtro = std::function<bool(QWidget *objetivo, QEvent *evento)>;

    // Lives as a child of `raiz`; `filtro` sees the events of the whole subtree.
    TaVigiaArbol(QWidget *raiz, Filtro filtro);

    // Leaves out the subtree of `widget` (the modifier's own overlays).
    void excluir(QWidget *widget);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void vigilar(QObject *objeto);

    QPointer<QWidget> m_raiz;
    Filtro m_filtro;
    QList<QPointer<QWidget>> m_excluidos;
};
