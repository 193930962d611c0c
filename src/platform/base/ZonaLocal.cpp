#include "platform/base/ZonaLocal.h"

#include <QCoreApplication>
#include <QFileSystemWatcher>
#include <QMutex>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <limits>
#include <utility>

namespace {

constexpr const char *kArchivoZona = "/etc/localtime";
constexpr int kTramos = 6;

// A stretch of time over which the kept zone's offset from UTC does not change.
struct Tramo {
    qint64 desde = 0, hasta = 0;   // milliseconds since the epoch, [desde, hasta)
    int desfase = 0;               // seconds ahead of UTC
    bool valido = false;
};

struct Guardada {
    QMutex cerrojo;
    QTimeZone zona;
    bool leida = false;
    // The stretches last looked up, the latest first: a list's dates over a couple of years (both
    // changes of each year and the stretches between) are converted without asking the zone again,
    // in whatever order they come.
    Tramo tramos[kTramos];
    std::atomic<int> lecturas{0};
    std::atomic<int> busquedas{0};
    QFileSystemWatcher *vigia = nullptr;
};

Guardada &guardada()
{
    static Guardada g;
    return g;
}

QTimeZone leer()
{
    ++guardada().lecturas;
    return QTimeZone::systemTimeZone();
}

// Watches the system's zone file from the application's thread; a change (the link replaced,
// which drops the watch) reads the zone again and watches the new file.
void vigilar()
{
    Guardada &g = guardada();
    QCoreApplication *app = QCoreApplication::instance();
    if (g.vigia || !app || QThread::currentThread() != app->thread())
        return;
    g.vigia = new QFileSystemWatcher(app);
    g.vigia->addPath(QString::fromLatin1(kArchivoZona));
    QObject::connect(g.vigia, &QFileSystemWatcher::fileChanged, app, [] {
        ZonaLocal::refrescar();
        Guardada &g = guardada();
        if (g.vigia && !g.vigia->files().contains(QString::fromLatin1(kArchivoZona)))
            g.vigia->addPath(QString::fromLatin1(kArchivoZona));
    });
}

} // namespace

QTimeZone ZonaLocal::zona()
{
    Guardada &g = guardada();
    {
        QMutexLocker l(&g.cerrojo);
        if (g.leida)
            return g.zona;
    }
    const QTimeZone z = leer();
    {
        QMutexLocker l(&g.cerrojo);
        if (!g.leida) {
            g.zona = z;
            g.leida = true;
        }
    }
    vigilar();
    return z;
}

void ZonaLocal::refrescar()
{
    const QTimeZone z = leer();
    Guardada &g = guardada();
    QMutexLocker l(&g.cerrojo);
    g.zona = z;
    g.leida = true;
    for (Tramo &t : g.tramos)
        t = Tramo{};
}

std::optional<int> ZonaLocal::desfaseEn(qint64 ms)
{
    Guardada &g = guardada();
    {
        QMutexLocker l(&g.cerrojo);
        for (int i = 0; i < kTramos; ++i) {
            const Tramo &t = g.tramos[i];
            if (t.valido && ms >= t.desde && ms < t.hasta) {
                // Moved to the front, so the stretch asked for most stays while others come and go.
                if (i > 0)
                    std::rotate(g.tramos, g.tramos + i, g.tramos + i + 1);
                return g.tramos[0].desfase;
            }
        }
    }
    const QTimeZone z = zona();
    if (!z.isValid())
        return std::nullopt;
    ++g.busquedas;
    // The stretch between the zone's transitions around `ms` (without any, all of time).
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    Tramo nuevo;
    nuevo.desfase = z.offsetFromUtc(t);
    nuevo.desde = std::numeric_limits<qint64>::min();
    nuevo.hasta = std::numeric_limits<qint64>::max();
    if (z.hasTransitions()) {
        const QTimeZone::OffsetData antes = z.previousTransition(t);
        const QTimeZone::OffsetData despues = z.nextTransition(t);
        if (antes.atUtc.isValid())
            nuevo.desde = antes.offsetFromUtc == nuevo.desfase ? antes.atUtc.toMSecsSinceEpoch() : ms;
        if (despues.atUtc.isValid())
            nuevo.hasta = despues.atUtc.toMSecsSinceEpoch();
        if (nuevo.hasta <= ms)
            nuevo.hasta = ms + 1;
    }
    nuevo.valido = true;
    QMutexLocker l(&g.cerrojo);
    if (g.zona == z) {
        std::rotate(g.tramos, g.tramos + kTramos - 1, g.tramos + kTramos);
        g.tramos[0] = nuevo;
    }
    return nuevo.desfase;
}

QDate taDiaLocal(const QDateTime &t)
{
    if (!t.isValid())
        return {};
    // A local time already holds its wall clock: asking it for its instant would go through the
    // C library (mktime), which with TZ unset reads /etc/localtime again, 2.3 µs a call.
    if (t.timeSpec() == Qt::LocalTime)
        return t.date();
    const qint64 ms = t.toMSecsSinceEpoch();
    const std::optional<int> desfase = ZonaLocal::desfaseEn(ms);
    if (!desfase)
        return taLocal(t).date();
    constexpr qint64 kDia = 86'400'000;
    constexpr qint64 kDiaJuliano1970 = 2440588;   // 1970-01-01
    const qint64 local = ms + qint64(*desfase) * 1000;
    const qint64 dias = local >= 0 ? local / kDia : -((-local + kDia - 1) / kDia);
    return QDate::fromJulianDay(kDiaJuliano1970 + dias);
}

int ZonaLocal::lecturas() { return guardada().lecturas.load(); }

int ZonaLocal::busquedas() { return guardada().busquedas.load(); }

QDateTime taLocal(const QDateTime &t)
{
    if (!t.isValid() || t.timeSpec() == Qt::LocalTime)
        return t;
    const QTimeZone z = ZonaLocal::zona();
    // Without a zone Qt can read, the C library's answer.
    return z.isValid() ? t.toTimeZone(z) : t.toLocalTime();
}
