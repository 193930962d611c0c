#pragma once
// Memory guards for tests that give the app hostile files (a device, a huge sparse file): the
// process's resident and virtual sizes, and a scope that caps its address space a little above
// what it uses, so an unbounded read fails its allocation (and the test) instead of growing to
// the machine's memory. Linux only; header only.
#include <QByteArray>
#include <QFile>

#include <sys/resource.h>

// A kilobyte count of /proc/self/status ("VmRSS", "VmSize"); 0 when unknown.
inline qint64 kibDelProceso(const char *campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    const QByteArray clave = QByteArray(campo) + ':';
    for (const QByteArray &linea : f.readAll().split('\n'))
        if (linea.startsWith(clave))
            return linea.mid(clave.size()).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// While it lives, the address space may grow by at most `margenMiB` over what it is now.
struct TopeMemoria {
    rlimit antes{};
    explicit TopeMemoria(qint64 margenMiB = 1536)
    {
        ::getrlimit(RLIMIT_AS, &antes);
        rlimit tope = antes;
        tope.rlim_cur = rlim_t(kibDelProceso("VmSize") + (margenMiB << 10)) << 10;
        if (antes.rlim_max != RLIM_INFINITY && tope.rlim_cur > antes.rlim_max)
            tope.rlim_cur = antes.rlim_max;
        ::setrlimit(RLIMIT_AS, &tope);
    }
    ~TopeMemoria() { ::setrlimit(RLIMIT_AS, &antes); }
    TopeMemoria(const TopeMemoria &) = delete;
    TopeMemoria &operator=(const TopeMemoria &) = delete;
};
