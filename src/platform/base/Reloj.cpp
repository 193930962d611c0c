#include "platform/base/Reloj.h"

#include <QElapsedTimer>
#include <QTimer>

#include <atomic>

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
    // A time within the round trip cannot be told from none: the service answered somewhere in
    // it (one on this machine always does, and reads as 0). Else it answered about halfway.
    const qint64 d = servicioMs >= idaMs && servicioMs <= vueltaMs ? 0 : servicioMs - (idaMs + (vueltaMs - idaMs) / 2);
    g_desfase.store(d, std::memory_order_relaxed);
    return true;
}

QDateTime aLocal(const QDateTime &delServicio)
{
    const qint64 d = ms();
    return d == 0 || !delServicio.isValid() ? delServicio : delServicio.addMSecs(-d);
}

void fijar(qint64 valor) { g_desfase.store(valor, std::memory_order_relaxed); }

} // namespace DesfaseServicio
