#pragma once
// The clock that stores and models take, so that timing rules can be tested
// without sleeping. GUI thread only for `programar`; the readings are thread-safe
// for the system clock.
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <functional>

class Reloj {
public:
    virtual ~Reloj() = default;

    // Wall time, for what is stored or shown.
    virtual QDateTime ahora() const = 0;
    // Monotonic milliseconds, for intervals and time limits; never goes back.
    virtual qint64 monotonoMs() const = 0;
    // Runs `tarea` once after `ms` milliseconds, on the thread of `contexto`,
    // unless `contexto` is destroyed first.
    virtual void programar(qint64 ms, QObject *contexto, std::function<void()> tarea) = 0;

    // The process-wide system clock.
    static Reloj &sistema();
};
