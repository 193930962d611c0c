/*
 * Races the answer to a write against a timer and gives the sheet whichever comes first. Both
 * paths share one flag, so the sheet is answered once and a later status goes to the late handler.
 */
#include "company/comun/AcuseHojaEmp.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

void esperarAcuseEmp(bool enLinea, db::Async<db::Status> escritura, QObject *contexto,
                     std::function<void(const std::optional<db::Status> &)> enHoja,
                     std::function<void(const db::Status &)> tarde, int esperaMs)
{
    // Whether the sheet has had its answer (the status, or none for a queued write).
    auto dado = std::make_shared<bool>(false);
    // The timer dies with its context object, but the write's continuation has no such tie and
    // needs this guard.
    QPointer<QObject> vivo(contexto);
    if (!enLinea) {
        *dado = true;
        enHoja(std::nullopt);
    } else {
        QTimer::singleShot(esperaMs, contexto, [dado, enHoja] {
            if (*dado)
                return;
            *dado = true;
            enHoja(std::nullopt);
        });
    }
    escritura.then([dado, vivo, enHoja, tarde](const db::Status &st) {
        if (!vivo)
            return;
        if (!*dado) {
            *dado = true;
            enHoja(st);
        } else if (tarde) {
            tarde(st);
        }
    });
}
