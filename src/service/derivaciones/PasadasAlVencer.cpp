/*
 * Runs one worker thread that alternates between the pass it was given and a timed wait. The
 * listen's callback and detener reach it through two flags guarded by m_mutex, and the time the
 * pass returns sets how long it sleeps.
 */
#include "service/derivaciones/PasadasAlVencer.h"

#include "service/Servicio.h"

#include <algorithm>

namespace service {

namespace {
constexpr auto kEsperaMaxima = std::chrono::seconds(60);
} // namespace

PasadasAlVencer::PasadasAlVencer(Servicio &servicio, std::string grupo, Pasada pasada)
    : m_servicio(servicio), m_grupo(std::move(grupo)), m_pasada(std::move(pasada))
{
}

PasadasAlVencer::~PasadasAlVencer()
{
    detener();
}

void PasadasAlVencer::arrancar()
{
    if (m_hilo.joinable())
        return;
    m_parar = false;
    m_hilo = std::thread([this] { bucle(); });
    // The callback runs on the store thread and only signals.
    m_escucha = std::make_unique<Escucha>(m_servicio.escuchar(
        Identidad::delServidor(), db::Query::collectionGroup(m_grupo), [this](const EventoEscucha &) {
            std::lock_guard l(m_mutex);
            m_despertar = true;
            m_cv.notify_one();
        }));
}

void PasadasAlVencer::detener()
{
    m_escucha.reset();
    {
        std::lock_guard l(m_mutex);
        m_parar = true;
        m_cv.notify_one();
    }
    if (m_hilo.joinable())
        m_hilo.join();
}

void PasadasAlVencer::bucle()
{
    std::unique_lock l(m_mutex);
    while (!m_parar) {
        // Cleared before the pass, not after: a change that arrives while the pass runs leaves it
        // true, and the wait below returns at once.
        m_despertar = false;
        // Unlocked so that the callback, on the store thread, does not wait for a whole pass.
        l.unlock();
        const std::optional<QDateTime> proxima = m_pasada(QDateTime::currentDateTimeUtc());
        l.lock();
        if (m_parar)
            break;
        auto hasta = std::chrono::steady_clock::now() + kEsperaMaxima;
        if (proxima) {
            // A due time already past gives 0; the extra 5 ms keep the thread from waking just
            // before it.
            const qint64 ms = std::max<qint64>(0, QDateTime::currentDateTimeUtc().msecsTo(*proxima));
            hasta = std::min(hasta, std::chrono::steady_clock::now() + std::chrono::milliseconds(ms + 5));
        }
        m_cv.wait_until(l, hasta, [this] { return m_parar || m_despertar; });
    }
}

} // namespace service
