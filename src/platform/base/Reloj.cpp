#include "platform/base/Reloj.h"

#include <QElapsedTimer>
#include <QTimer>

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
