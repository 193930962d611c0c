#pragma once
// Wakes a cloud function that is about to be called: one OPTIONS preflight to its address, at
// most once per 60 s per address (the service's and the name), fire and forget (nobody waits for
// it, its reply is ignored).
// The screens call it when they come up (the sign-in providers, the e-mail code sheet, the
// account pane). GUI thread only.
//
//     TaDespertar::compartido().funcion(QStringLiteral("enviarCodigoCorreo"));
//
// Until the start-up gives it the functions client (fijarCallable) it sends nothing and
// records nothing.
#include "platform/base/Reloj.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QUrl>

namespace functions {
class Callable;
}

class TaDespertar {
public:
    explicit TaDespertar(Reloj &reloj = Reloj::sistema()) : m_reloj(&reloj) {}
    static TaDespertar &compartido();

    void fijarCallable(functions::Callable *callable);
    void fijarReloj(Reloj &reloj) { m_reloj = &reloj; }

    // Sends the warm-up of `nombre` unless one went to the same address less than 60 s ago; true
    // when it sent one. Another service (a start again after a failure, another copy's) is
    // warmed at once. A name with anything but ASCII letters and digits sends nothing and records
    // nothing.
    bool funcion(const QString &nombre);
    // The addresses warmed less than 60 s ago (the older ones are let go at the next warm-up).
    qsizetype recordadas() const { return m_ultimas.size(); }

private:
    Reloj *m_reloj;
    QPointer<functions::Callable> m_callable;
    QHash<QUrl, QDateTime> m_ultimas;
};
