#pragma once
// A sheet that waits for the service before it closes: the answer to its write, once. Online, the
// service's status when it comes within `esperaMs`; offline now, or no answer by then, none at
// once: the write stays queued and goes when the connection returns (the client's usual promise),
// so the sheet closes as it always did. An answer that comes after that goes to `tarde` (the
// screen's notice for a late refusal). Nothing runs once `contexto` is gone. GUI thread only.
#ifndef Q_MOC_RUN
#include "platform/cliente/Async.h"
#include "platform/db/Error.h"
#endif

#include <functional>
#include <optional>

class QObject;

// As long as a read waits for a channel that is coming back (docs/cliente.md).
inline constexpr int kEsperaAcuseEmpMs = 4000;

void esperarAcuseEmp(bool enLinea, db::Async<db::Status> escritura, QObject *contexto,
                     std::function<void(const std::optional<db::Status> &)> enHoja,
                     std::function<void(const db::Status &)> tarde, int esperaMs = kEsperaAcuseEmpMs);
