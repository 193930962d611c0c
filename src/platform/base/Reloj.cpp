#include "platform/base/Reloj.h"

#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <cstdlib>

namespace {

class RelojSistema final : public Reloj {
public:
    RelojSistema() { m_inicio.start(); }
    QDateTime ahora() const override { return QDateTime::currentDateTime(); }
    qint64 monotonoMs() const override { return m_inicio.elapsed(); }
    void programar(qint64 ms, QObject *contexto, std::function<void()> tarea) override
    {
        QTimer::singleShot(std::chrono::milliseconds(std::max<qint64>(0, ms)), contexto, std::move(tarea));
    }

private:
    QElapsedTimer m_inicio;
};

} // namespace

Reloj &Reloj::sistema()
{
    static RelojSistema reloj;
    return reloj;
}

namespace DesfaseServicio {

namespace {
std::atomic<qint64> g_desfase{0};
} // namespace

qint64 ms() { return g_desfase.load(std::memory_order_relaxed); }

bool medir(qint64 servicioMs, qint64 idaMs, qint64 vueltaMs)
{
    if (servicioMs <= 0 || idaMs <= 0 || vueltaMs < idaMs || vueltaMs - idaMs > kIdaYVueltaMaxMs)
        return false;
    // The service answered somewhere within the round trip: an offset no larger than half of it
    // cannot be told from none (a service on this machine measures within it, and reads as 0).
    const qint64 mitad = (vueltaMs - idaMs) / 2;
    const qint64 d = servicioMs - (idaMs + mitad);
    g_desfase.store(std::abs(d) <= mitad ? 0 : d, std::memory_order_relaxed);
    return true;
}

QDateTime aLocal(const QDateTime &delServicio)
{
    const qint64 d = ms();
    return d == 0 || !delServicio.isValid() ? delServicio : delServicio.addMSecs(-d);
}

void fijar(qint64 valor) { g_desfase.store(valor, std::memory_order_relaxed); }

} // namespace DesfaseServicio
