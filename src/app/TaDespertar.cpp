#include "app/TaDespertar.h"

#include "platform/functions/Callable.h"

TaDespertar &TaDespertar::compartido()
{
    static TaDespertar instancia;
    return instancia;
}

void TaDespertar::fijarCallable(functions::Callable *callable)
{
    m_callable = callable;
}

bool TaDespertar::funcion(const QString &nombre)
{
    const QDateTime ahora = m_reloj->ahora();
    const auto it = m_ultimas.constFind(nombre);
    if (it != m_ultimas.constEnd()) {
        const qint64 ms = it->msecsTo(ahora);
        // A date in the future (the clock went back) does not hold the call back.
        if (ms >= 0 && ms < 60000)
            return false;
    }
    if (!m_callable || !m_callable->url(nombre))
        return false;
    // Recorded before sending: the window starts when the request leaves, whatever its fate.
    m_ultimas.insert(nombre, ahora);
    return m_callable->preflight(nombre);
}
