#include "platform/base/HilosFondo.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace {
void esperarAlSalir();

struct Pool : QThreadPool {
    Pool()
    {
        setObjectName(QStringLiteral("HilosFondo"));
        setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
        // As Qt's global pool: the application waits for what is running before it goes, so
        // no piece of work outlives the objects it reports to.
        qAddPostRoutine(esperarAlSalir);
    }
};
Q_GLOBAL_STATIC(Pool, g_pool)

void esperarAlSalir()
{
    if (g_pool.exists())
        g_pool->waitForDone();
}
} // namespace

QThreadPool *hilosFondo() { return g_pool(); }
