#include "app/arranque/TaDespertar.h"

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

namespace {

// Whether a warm-up sent at `enviada` still holds another back at `ahora`. A date in the future
// (the clock went back) does not.
bool reciente(const QDateTime &enviada, const QDateTime &ahora)
{
    const qint64 ms = enviada.msecsTo(ahora);
    return ms >= 0 && ms < 60000;
}

} // namespace

bool TaDespertar::funcion(const QString &nombre)
{
    if (!m_callable)
        return false;
    const std::optional<QUrl> url = m_callable->url(nombre);
    if (!url)
        return false;
    const QDateTime ahora = m_reloj->ahora();
    const auto it = m_ultimas.constFind(*url);
    if (it != m_ultimas.constEnd() && reciente(*it, ahora))
        return false;
    // What holds nothing back any more goes, so the record stays as small as a minute's warm-ups.
    m_ultimas.removeIf([&](const auto &e) { return !reciente(e.value(), ahora); });
    // Recorded before sending: the window starts when the request leaves, whatever its fate.
    m_ultimas.insert(*url, ahora);
    return m_callable->preflight(nombre);
}
