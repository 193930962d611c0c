#pragma once
// A sheet that waits for the service before it closes: the answer to its write, once. Online, the
// service's status when it comes within `esperaMs`; offline now, or no answer by then, none at
// once: the write stays queued and goes when the connection returns (the client's usual promise),
// so the sheet closes as it always did. An answer that comes after that goes to `tarde` (the
// screen's notice for a late refusal). Nothing runs once `contexto` is gone.
// EsperaHojaEmp and esperarHojaEmp are the whole of a creating sheet's wait as the registers' and
// the requests' new-item sheets keep it: what it waits for, its refusal line, and its close when
// the write goes through. GUI thread only.
#ifndef Q_MOC_RUN
#include "platform/cliente/Async.h"
#include "platform/db/Error.h"
#endif

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QObject;

// As long as a read waits for a channel that is coming back (docs/cliente.md).
inline constexpr int kEsperaAcuseEmpMs = 4000;

void esperarAcuseEmp(bool enLinea, db::Async<db::Status> escritura, QObject *contexto,
                     std::function<void(const std::optional<db::Status> &)> enHoja,
                     std::function<void(const db::Status &)> tarde, int esperaMs = kEsperaAcuseEmpMs);

// What a creating sheet that waits for the service keeps.
struct EsperaHojaEmp {
    bool esperando = false;   // a write is out and the sheet waits for its answer
    QString error;            // the refusal shown on the sheet's line
    quint64 turno = 0;        // the write the open sheet waits for
    // The sheet opens or closes: nothing awaited, nothing refused.
    void soltar()
    {
        esperando = false;
        error.clear();
    }
};

// Waits on `escritura` for the sheet whose wait is `dueno->*espera`: `cambio` tells the screen
// when the wait starts and when a refusal lands on the sheet (the service's sentence, or
// `siNada` when it gave none); a write that goes through runs `aceptada` (which closes the
// sheet). A refusal after the sheet was closed or cancelled goes to `avisar`.
template <class Dueno>
void esperarHojaEmp(Dueno *dueno, EsperaHojaEmp Dueno::*espera, bool enLinea, db::Async<db::Status> escritura, QString siNada,
                    std::function<void(const db::Status &)> avisar, std::function<void(Dueno &)> aceptada,
                    std::function<void(Dueno &)> cambio)
{
    EsperaHojaEmp &e = dueno->*espera;
    const quint64 turno = ++e.turno;
    e.esperando = true;
    e.error.clear();
    cambio(*dueno);
    QPointer<Dueno> yo(dueno);
    esperarAcuseEmp(
        enLinea, std::move(escritura), dueno,
        [yo, espera, turno, siNada, avisar, aceptada, cambio](const std::optional<db::Status> &st) {
            if (!yo)
                return;
            EsperaHojaEmp &e = (*yo).*espera;
            // The sheet was cancelled meanwhile: a refusal is the screen's notice, as after a close.
            if (turno != e.turno || !e.esperando) {
                if (st)
                    avisar(*st);
                return;
            }
            e.esperando = false;
            if (st && !st->ok()) {
                const QString porque = QString::fromStdString(st->error().message());
                e.error = porque.isEmpty() ? siNada : porque;
                cambio(*yo);
            } else {
                aceptada(*yo);
            }
        },
        avisar);
}
