/*
 * Starts the embedded service on a data folder or, when another copy holds that folder, obtains
 * that copy's address and key. arrancar leads: a successful start publishes both through escribir,
 * while a failed one alternates cerrojoOcupado and leer until a valid file appears, the lock is
 * free or the wait runs out. Copies share nothing but the file and the lock on disk; no state is
 * kept in memory between calls.
 */
#include "app/arranque/TaServicioCompartido.h"

#include "service/OpcionesServicio.h"
#include "service/Servicio.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TaServicioCompartido {

namespace {

QByteArray ruta(const QString &carpetaDatos, const char *nombre)
{
    return QFile::encodeName(QDir(carpetaDatos).filePath(QString::fromLatin1(nombre)));
}

bool escribirTodo(int fd, const QByteArray &datos)
{
    // write may take only part of the data: of 100 bytes, a first call that takes 60 leaves the
    // next to send 40 from offset 60. An interrupted call is repeated.
    qsizetype hecho = 0;
    while (hecho < datos.size()) {
        const ssize_t n = ::write(fd, datos.constData() + hecho, size_t(datos.size() - hecho));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        hecho += n;
    }
    return true;
}

} // namespace

bool escribir(const QString &carpetaDatos, const EnMarcha &e)
{
    const QByteArray destino = ruta(carpetaDatos, kArchivo);
    // Written beside the destination so that rename replaces it in one step: a reader finds the
    // old file or the whole new one. A leftover temporary has to go first, because O_EXCL refuses
    // an existing name.
    const QByteArray temporal = destino + ".tmp";
    ::unlink(temporal.constData());
    // Created owner-only from the start: the key is never readable by others, not even briefly.
    const int fd = ::open(temporal.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    const QByteArray datos = QJsonDocument(QJsonObject{{"url", e.url.toString()},
                                                       {"clave", QString::fromLatin1(e.clave)}})
                                 .toJson(QJsonDocument::Compact);
    // The umask may have cleared owner bits at creation; fchmod sets exactly 0600.
    const bool ok = escribirTodo(fd, datos) && ::fchmod(fd, 0600) == 0;
    ::close(fd);
    if (!ok || ::rename(temporal.constData(), destino.constData()) != 0) {
        ::unlink(temporal.constData());
        return false;
    }
    return true;
}

std::optional<EnMarcha> leer(const QString &carpetaDatos)
{
    const int fd = ::open(ruta(carpetaDatos, kArchivo).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    // Checked on the open descriptor, not the path, so the file examined is the one read. Mode
    // 0640 gives 040 under the mask and is refused; 0600 gives 0.
    struct stat st {};
    // Only a file of ours that nobody else could have written or read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0
        || st.st_size > 4096) {
        ::close(fd);
        return std::nullopt;
    }
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return std::nullopt;
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    EnMarcha e;
    e.url = QUrl(o.value(QLatin1String("url")).toString(), QUrl::StrictMode);
    e.clave = o.value(QLatin1String("clave")).toString().toLatin1();
    const QString host = e.url.host();
    // port() is -1 when the address names none, so it must be explicit. Malformed JSON yields an
    // empty object and so ends here too.
    if (!e.url.isValid() || e.url.scheme() != QLatin1String("http") || e.url.port() <= 0
        || (host != QLatin1String("127.0.0.1") && host != QLatin1String("::1")) || e.clave.isEmpty())
        return std::nullopt;
    return e;
}

void quitar(const QString &carpetaDatos)
{
    ::unlink(ruta(carpetaDatos, kArchivo).constData());
}

bool cerrojoOcupado(const QString &carpetaDatos)
{
    // Without O_CREAT, a missing lock file counts as not held.
    const int fd = ::open(ruta(carpetaDatos, "servicio.lock").constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    // flock locks belong to the open file: taking and dropping ours never touches the holder's.
    const bool ocupado = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return ocupado;
}

Arranque arrancar(service::OpcionesServicio opciones, std::chrono::milliseconds espera)
{
    Arranque a;
    if (opciones.carpetaDatos.isEmpty())
        opciones.carpetaDatos = service::carpetaDatosPorDefecto();
    const QString carpeta = opciones.carpetaDatos;
    std::unique_ptr<service::ServicioIntegrado> s = service::ServicioIntegrado::iniciar(opciones, &a.error);
    if (s) {
        escribir(carpeta, EnMarcha{s->servicio().url(), opciones.clave});
        a.servicio = std::move(s);
        return a;
    }
    // Held by another copy: its file may still be on its way (it writes it once it listens).
    const auto hasta = std::chrono::steady_clock::now() + espera;
    // The lock is tested before each read, so a file left by a copy that has ended is not taken.
    // If the start failed for another reason and the lock is free, the loop is skipped and the
    // start's error is returned.
    while (cerrojoOcupado(carpeta)) {
        if (auto e = leer(carpeta)) {
            a.otraCopia = std::move(e);
            a.error.clear();
            return a;
        }
        // Tested after the read, so even a zero wait tries the file once.
        if (std::chrono::steady_clock::now() >= hasta)
            break;
        QThread::msleep(50);
    }
    return a;
}

} // namespace TaServicioCompartido
