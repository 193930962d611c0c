/*
 * Runs the Qt event loop by hand so that a test can wait for asynchronous answers, and records
 * what listeners deliver. A condition is polled between short rounds of event processing, and
 * waiting for an Async value rests on that same poll. The recorders sort each delivery into
 * snapshots or errors by whether its result is ok.
 */
#pragma once
// Helpers for the client tests: waiting on the event loop, and listeners that record what they get.
#include "platform/cliente/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <functional>
#include <vector>

inline bool esperarQue(const std::function<bool()> &cond, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    // The condition is tested before the clock, so one that already holds returns true without
    // running any event.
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

template <class T>
T resultado(const db::Async<T> &a, int ms = 5000)
{
    esperarQue([&] { return a.isReady(); }, ms);
    if (!a.isReady())
        return T(db::Error(db::Code::DeadlineExceeded, "la prueba se cansó de esperar"));
    return a.result();
}

struct Grabadora {
    std::vector<db::QuerySnapshot> snaps;
    std::vector<db::Error> errores;
    db::QueryListener listener()
    {
        // The lambda keeps this, so the recorder must stay in place and outlive the registration.
        return [this](const db::Result<db::QuerySnapshot> &r) {
            if (r.ok())
                snaps.push_back(r.value());
            else
                errores.push_back(r.error());
        };
    }
    // Needs at least one snapshot: back() on an empty vector is undefined.
    const db::QuerySnapshot &ultima() const { return snaps.back(); }
    std::size_t total() const { return snaps.size() + errores.size(); }
};

struct GrabadoraDoc {
    std::vector<db::DocumentSnapshot> snaps;
    std::vector<db::Error> errores;
    db::DocumentListener listener()
    {
        return [this](const db::Result<db::DocumentSnapshot> &r) {
            if (r.ok())
                snaps.push_back(r.value());
            else
                errores.push_back(r.error());
        };
    }
};
