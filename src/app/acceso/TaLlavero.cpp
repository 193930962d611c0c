/*
 * Turns QtKeychain's jobs into awaitable reads, writes and deletions, and offers the same
 * operations over a map in memory. Each system operation holds its job in its own coroutine, hands
 * it to correr, and translates the job's error once it has finished. Failures come back as a state
 * or false, so callers must check the result.
 */
#include "app/acceso/TaLlavero.h"

#include "platform/base/Registro.h"

#include <qt6keychain/keychain.h>

#include <QCoroSignal>

namespace {

// Runs `job` on the entry `cuenta` of the app's service: owned by the caller, never in a
// clear-text fallback.
QCoro::Task<> correr(QKeychain::Job &job, const QString &cuenta)
{
    // The job is a local of the calling coroutine; QtKeychain's default of deleting a finished job
    // itself would free an object it does not own.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(cuenta);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
}

class LlaveroSistema : public TaLlavero {
public:
    QCoro::Task<Lectura> leer(QString cuenta) override
    {
        QKeychain::ReadPasswordJob job(QString::fromLatin1(kServicio));
        co_await correr(job, cuenta);
        if (job.error() == QKeychain::NoError)
            co_return Lectura{Estado::ok, job.binaryData()};
        // A missing entry is told apart from a failed read, so a caller can treat the first as an
        // empty keychain without mistaking an unreachable one for it.
        if (job.error() == QKeychain::EntryNotFound)
            co_return Lectura{Estado::noEncontrado, {}};
        co_return Lectura{Estado::error, {}};
    }

    QCoro::Task<bool> escribir(QString cuenta, QByteArray datos) override
    {
        QKeychain::WritePasswordJob job(QString::fromLatin1(kServicio));
        job.setBinaryData(datos);
        co_await correr(job, cuenta);
        if (job.error() != QKeychain::NoError) {
            qCWarning(lcApp).noquote()
                << QStringLiteral("Tandelo llavero: no se pudo escribir %1 (%2)").arg(cuenta).arg(int(job.error()));
            co_return false;
        }
        co_return true;
    }

    QCoro::Task<bool> borrar(QString cuenta) override
    {
        QKeychain::DeletePasswordJob job(QString::fromLatin1(kServicio));
        co_await correr(job, cuenta);
        // Deleting an entry that is not there succeeds: what counts is that it is gone.
        co_return job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound;
    }
};

} // namespace

TaLlavero &TaLlavero::sistema()
{
    static LlaveroSistema *llavero = new LlaveroSistema();   // lives as long as the process
    return *llavero;
}

QCoro::Task<TaLlavero::Lectura> TaLlaveroMemoria::leer(QString cuenta)
{
    if (!alcanzable)
        co_return Lectura{Estado::error, {}};
    auto it = items.constFind(cuenta);
    if (it == items.constEnd())
        co_return Lectura{Estado::noEncontrado, {}};
    co_return Lectura{Estado::ok, *it};
}

QCoro::Task<bool> TaLlaveroMemoria::escribir(QString cuenta, QByteArray datos)
{
    // Counts attempts, so refused writes are included.
    ++escrituras;
    if (!alcanzable || rechazarEscrituras)
        co_return false;
    items.insert(cuenta, datos);
    co_return true;
}

QCoro::Task<bool> TaLlaveroMemoria::borrar(QString cuenta)
{
    ++borrados;
    if (!alcanzable)
        co_return false;
    // As with the system keychain, removing an absent item returns true.
    items.remove(cuenta);
    co_return true;
}
