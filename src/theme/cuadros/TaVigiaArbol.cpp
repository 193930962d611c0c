/*
 * Installs one event filter over a widget tree and hands the widgets' events to m_filtro, whose
 * answer decides whether each is swallowed.
 */
#include "theme/cuadros/TaVigiaArbol.h"

#include <QChildEvent>

TaVigiaArbol::TaVigiaArbol(QWidget *raiz, Filtro filtro)
    : QObject(raiz)
    , m_raiz(raiz)
    , m_filtro(std::move(filtro))
{
    vigilar(raiz);
}

void TaVigiaArbol::excluir(QWidget *widget)
{
    m_excluidos.append(widget);
    // With the filter gone from the whole subtree, widgets added inside it later are not noticed
    // either.
    widget->removeEventFilter(this);
    for (QWidget *w : widget->findChildren<QWidget *>())
        w->removeEventFilter(this);
}

void TaVigiaArbol::vigilar(QObject *objeto)
{
    if (!objeto->isWidgetType())
        return;
    for (const auto &e : m_excluidos)
        if (e == objeto)
            return;
    objeto->installEventFilter(this);
    for (QObject *hijo : objeto->children())
        vigilar(hijo);
}

bool TaVigiaArbol::eventFilter(QObject *objeto, QEvent *evento)
{
    // The child may bring descendants of its own, so vigilar walks down from it.
    if (evento->type() == QEvent::ChildAdded) {
        QObject *hijo = static_cast<QChildEvent *>(evento)->child();
        if (hijo && hijo->isWidgetType())
            vigilar(hijo);
    }
    if (!objeto->isWidgetType())
        return false;
    return m_filtro(static_cast<QWidget *>(objeto), evento);
}
