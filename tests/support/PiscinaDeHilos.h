#pragma once
// The threads Qt's pools have started in this process (a test that counts them runs in a process
// of its own, support/ProcesoPropio.h):
// none after a paint shows that none of its fills went to the raster engine's thread pool.
// Linux only; header-only.
#include <QDir>
#include <QFile>
#include <QString>

inline int hilosDeLaPiscina()
{
    int n = 0;
    const QString tareas = QStringLiteral("/proc/self/task");
    for (const QString &t : QDir(tareas).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tareas + QLatin1Char('/') + t + QStringLiteral("/comm"));
        if (f.open(QIODevice::ReadOnly) && f.readAll().startsWith("Thread (pooled)"))
            ++n;
    }
    return n;
}
