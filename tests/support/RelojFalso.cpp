/*
 * Keeps simulated time with a queue of tasks, and each advance runs the earliest due one until
 * none is left within the target.
 */
#include "support/RelojFalso.h"

#include <algorithm>

RelojFalso::RelojFalso(QDateTime inicio)
    : m_ahora(std::move(inicio))
{
}

void RelojFalso::programar(qint64 ms, QObject *contexto, std::function<void()> tarea)
{
    // A negative delay counts as 0. The flag remembers that a context was given, since its
    // QPointer becomes null once the object dies.
    m_cola.append({m_monotono + std::max<qint64>(0, ms), m_orden++, contexto, contexto != nullptr, std::move(tarea)});
}

void RelojFalso::avanzar(qint64 ms)
{
    const qint64 fin = m_monotono + std::max<qint64>(0, ms);
    for (;;) {
        // Work scheduled while running earlier work joins the same pass.
        auto it = std::min_element(m_cola.begin(), m_cola.end(), [](const Programada &a, const Programada &b) {
            return a.momento != b.momento ? a.momento < b.momento : a.orden < b.orden;
        });
        if (it == m_cola.end() || it->momento > fin)
            break;
        // Leaves the queue before it runs, because the task may schedule more and invalidate the
        // iterator.
        Programada p = std::move(*it);
        m_cola.erase(it);
        m_ahora = m_ahora.addMSecs(p.momento - m_monotono);
        m_monotono = p.momento;
        if (p.conContexto && !p.contexto)
            continue;
        p.tarea();
    }
    m_ahora = m_ahora.addMSecs(fin - m_monotono);
    m_monotono = fin;
}
