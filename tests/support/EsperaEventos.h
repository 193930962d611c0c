#pragma once
// Waiting on the event loop in tests: until something holds, or for a while to show that something
// does NOT happen. Qt Core only; header-only.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <functional>

// Runs the event loop until `cond` holds; false when `ms` pass first. The default is generous: a
// wait ends as soon as the condition holds, and on a machine running the whole suite at once a
// write reaching a listener through the service has been seen to take over five seconds.
inline bool esperarQue(const std::function<bool()> &cond, int ms = 15000)
{
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Lets queued work run for a while (to show that something does NOT happen).
inline void girar(int ms = 50)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}
