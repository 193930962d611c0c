/*
 * Turns a clock callback into an awaitable signal; the emitter lives in the coroutine's frame and
 * so lasts through the wait.
 */
#include "model/PausaReloj.h"

#include <QCoroSignal>

#include <memory>

namespace {

class Despertador : public QObject {
    Q_OBJECT
signals:
    void listo();
};

} // namespace

QCoro::Task<> pausaEn(Reloj &reloj, qint64 ms)
{
    auto d = std::make_shared<Despertador>();
    Despertador *p = d.get();
    reloj.programar(ms, p, [p] { emit p->listo(); });
    co_await qCoro(p, &Despertador::listo);
}

#include "PausaReloj.moc"
