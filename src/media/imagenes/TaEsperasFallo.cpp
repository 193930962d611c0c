/*
 * Keeps one wait per key in a hash and works from the times the caller passes in, so nothing here
 * reads a clock or arms a timer.
 */
#include "media/imagenes/TaEsperasFallo.h"

#include <algorithm>

TaEsperasFallo::TaEsperasFallo(qint64 primeraMs, qint64 topeMs)
    : m_primeraMs(std::max<qint64>(1, primeraMs))
    , m_topeMs(std::max(m_primeraMs, topeMs))
{
}

qint64 TaEsperasFallo::apuntar(const QString &clave, qint64 ahoraMs)
{
    const auto callada = [this, ahoraMs](const Entrada &e) { return ahoraMs - e.finMs >= m_topeMs; };
    if (m_entradas.size() >= kPodarDesde)
        m_entradas.removeIf([&callada](const auto &e) { return callada(e.value()); });
    const auto it = m_entradas.constFind(clave);
    const bool seguida = it != m_entradas.cend() && !callada(*it);
    // With primeraMs 3000 and topeMs 600000 the waits run 3000, 6000, 12000 and on to 384000, then
    // stay at 600000.
    const qint64 espera = seguida ? std::min(m_topeMs, it->esperaMs * 2) : m_primeraMs;
    // Comes last because the insert may move the entry that `it` points to.
    m_entradas.insert(clave, Entrada{espera, ahoraMs + espera});
    return espera;
}

qint64 TaEsperasFallo::restanteMs(const QString &clave, qint64 ahoraMs) const
{
    const auto it = m_entradas.constFind(clave);
    return it == m_entradas.cend() ? 0 : std::max<qint64>(0, it->finMs - ahoraMs);
}

qint64 TaEsperasFallo::finMs(const QString &clave) const
{
    const auto it = m_entradas.constFind(clave);
    return it == m_entradas.cend() ? -1 : it->finMs;
}
