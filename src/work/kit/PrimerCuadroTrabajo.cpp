#include "work/kit/PrimerCuadroTrabajo.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

void asentarAntesDelCuadro()
{
    // Each call sends only what was posted before it: a few passes settle the layouts that
    // the first pass set off.
    for (int pasada = 0; pasada < 3; ++pasada)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
}

void retirarWidget(QWidget *w)
{
    if (!w)
        return;
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
}
