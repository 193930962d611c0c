#pragma once
// A sideways two-finger scroll over a row of an item view, as a touchpad sends it: when
// `comenzar`, the gesture's start; `pasos` movements summing `dx` points (+ to the right); when
// `terminar`, its end (without both, a part of a gesture that goes on).
// Delivered to the view's viewport at the row's centre, then the posted events run.
#include <QAbstractItemView>
#include <QApplication>
#include <QWheelEvent>

inline void deslizarFila(QAbstractItemView &vista, int fila, double dx, int pasos = 3, bool comenzar = true,
                         bool terminar = true)
{
    const QPointF centro = QRectF(vista.visualRect(vista.model()->index(fila, 0))).center();
    const QPointF global = vista.viewport()->mapToGlobal(centro);
    const auto enviar = [&](QPoint delta, Qt::ScrollPhase fase) {
        QWheelEvent e(centro, global, delta, delta * 2, Qt::NoButton, Qt::NoModifier, fase, false);
        QApplication::sendEvent(vista.viewport(), &e);
    };
    if (comenzar)
        enviar({}, Qt::ScrollBegin);
    for (int i = 0; i < pasos; ++i)
        enviar(QPoint(int(dx / pasos), 0), Qt::ScrollUpdate);
    if (terminar)
        enviar({}, Qt::ScrollEnd);
    QApplication::processEvents();
}
