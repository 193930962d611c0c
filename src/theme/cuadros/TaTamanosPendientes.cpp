/*
 * Sends pending resizes and activates layouts from a widget down through its children, parent
 * first.
 */
#include "theme/cuadros/TaTamanosPendientes.h"

#include <QCoreApplication>
#include <QLayout>
#include <QResizeEvent>
#include <QWidget>

void taEnviarTamanos(QWidget *w)
{
    w->ensurePolished();
    if (w->testAttribute(Qt::WA_PendingResizeEvent)) {
        w->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent e(w->size(), QSize());
        QCoreApplication::sendEvent(w, &e);
    }
    // Must run before the children are visited: it may give them the sizes they are then sent.
    if (w->layout())
        w->layout()->activate();
    for (QObject *o : w->children()) {
        auto *c = qobject_cast<QWidget *>(o);
        if (c && !c->isWindow() && !(c->testAttribute(Qt::WA_WState_ExplicitShowHide) && c->isHidden()))
            taEnviarTamanos(c);
    }
}
