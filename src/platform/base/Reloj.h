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

// How far the service's clock runs ahead of this machine's (negative when it runs behind), as the
// last answer carrying the service's time measured it; 0 until one did. What the service stamps
// (a presence's `ultVez`, a typing mark, a token's expiry) is brought to this machine's clock with
// it before it is compared with `Reloj::ahora`: on a machine whose clock is a few minutes off,
// every colleague would read offline (or one who left, online) and the token would be renewed in
// a loop. Measured against the system clock, whatever `Reloj` a caller is given. Thread-safe.
namespace DesfaseServicio {
// A longer round trip says too little of when the service answered, and is not taken.
inline constexpr qint64 kIdaYVueltaMaxMs = 10'000;

qint64 ms();
// The service's time `servicioMs`, in the answer to a request that left at `idaMs` and was answered
// at `vueltaMs` (this machine's wall clock, ms since the epoch): the service answered about
// halfway, and a time within the round trip reads as no offset. Returns whether it was taken
// (a round trip backwards or over kIdaYVueltaMaxMs is not).
bool medir(qint64 servicioMs, qint64 idaMs, qint64 vueltaMs);
// A time the service stamped, on this machine's clock.
QDateTime aLocal(const QDateTime &delServicio);
// Tests.
void fijar(qint64 ms);
} // namespace DesfaseServicio
