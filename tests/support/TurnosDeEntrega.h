#pragma once
// Counts the queued calls the GUI thread's event loop hands out (the turns in which stores take
// what a listener delivered), so a test can tell whether several views changed in the same one:
// the same number seen from each view's change signal. Header-only.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>

struct TurnosDeEntrega : QObject {
    quint64 turno = 0;
    TurnosDeEntrega() { QCoreApplication::instance()->installEventFilter(this); }
    ~TurnosDeEntrega() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::MetaCall)
            ++turno;
        return false;
    }
};
