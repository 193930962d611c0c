#include "platform/base/ZonaLocal.h"

#include <QCoreApplication>
#include <QFileSystemWatcher>
#include <QMutex>
#include <QThread>

#include <atomic>

namespace {

constexpr const char *kArchivoZona = "/etc/localtime";

struct Guardada {
    QMutex cerrojo;
    QTimeZone zona;
    bool leida = false;
    std::atomic<int> lecturas{0};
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
}

int ZonaLocal::lecturas() { return guardada().lecturas.load(); }

QDateTime taLocal(const QDateTime &t)
{
    if (!t.isValid())
        return t;
    const QTimeZone z = ZonaLocal::zona();
    // Without a zone Qt can read, the C library's answer.
    return z.isValid() ? t.toTimeZone(z) : t.toLocalTime();
}
