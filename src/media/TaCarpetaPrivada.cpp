#include "media/TaCarpetaPrivada.h"

#include "media/visor/TaFiltroURL.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <new>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray ruta8(const QString &ruta)
{
    return QFile::encodeName(ruta);
}

bool carpetaPropia(const QByteArray &ruta)
{
    struct stat st {};
    if (::lstat(ruta.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

} // namespace

namespace TaCarpetaPrivada {

bool asegurar(const QString &ruta)
{
    if (ruta.isEmpty())
        return false;
    const QString limpia = QDir::cleanPath(QFileInfo(ruta).absoluteFilePath());
    const QByteArray r = ruta8(limpia);
    struct stat st {};
    if (::lstat(r.constData(), &st) != 0) {
        if (errno != ENOENT)
            return false;
        const QString padre = QFileInfo(limpia).path();
        // Parents may be shared folders (/tmp, ~/.cache): they only need to exist.
        if (padre != limpia && !QFileInfo::exists(padre) && !QDir().mkpath(padre))
            return false;
        if (::mkdir(r.constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    if (!carpetaPropia(r))
        return false;
    return ::chmod(r.constData(), 0700) == 0;
}

QString crearTemporal(const QString &carpeta, const QString &prefijo)
{
    if (!asegurar(carpeta))
        return {};
    for (int intento = 0; intento < 16; ++intento) {
        const QString ruta = carpeta + u'/' + u'.' + prefijo + u'-'
            + QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral(".tmp");
        const int fd = ::open(ruta8(ruta).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return ruta;
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}

bool mover(const QString &origen, const QString &carpeta, const QString &nombre)
{
    if (!TaFiltroURL::nombreEnDiscoValido(nombre) || !asegurar(carpeta) || !esArchivoNormal(origen))
        return false;
    const QByteArray o = ruta8(origen);
    if (::chmod(o.constData(), 0600) != 0)
        return false;
    // rename() replaces a link at the destination by the file; it never writes through it.
    return ::rename(o.constData(), ruta8(carpeta + u'/' + nombre).constData()) == 0;
}

bool escribir(const QString &carpeta, const QString &nombre, const QByteArray &datos)
{
    if (!TaFiltroURL::nombreEnDiscoValido(nombre))
        return false;
    const QString temporal = crearTemporal(carpeta);
    if (temporal.isEmpty())
        return false;
    const int fd = ::open(ruta8(temporal).constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    bool bien = fd >= 0;
    qsizetype escritos = 0;
    while (bien && escritos < datos.size()) {
        const ssize_t n = ::write(fd, datos.constData() + escritos, size_t(datos.size() - escritos));
        if (n < 0 && errno == EINTR)
            continue;
        bien = n > 0;
        escritos += n > 0 ? n : 0;
    }
    if (fd >= 0) {
        bien = bien && ::fsync(fd) == 0;
        ::close(fd);
    }
    if (bien && mover(temporal, carpeta, nombre))
        return true;
    ::unlink(ruta8(temporal).constData());
    return false;
}

int abrirNormal(const QString &ruta, qint64 maximo)
{
    // O_NONBLOCK: opening a FIFO for reading would wait for a writer. A device, FIFO or socket
    // is refused by fstat before a single byte is read.
    const int fd = ::open(ruta8(ruta).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (maximo >= 0 && st.st_size > maximo)) {
        ::close(fd);
        return -1;
    }
    // Regular files read the same either way; the flag goes so that a read never fails with
    // EAGAIN.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::optional<QByteArray> leer(const QString &ruta, qint64 maximo)
{
    const int fd = abrirNormal(ruta, maximo);
    if (fd < 0)
        return std::nullopt;
    // Bounded by the bytes actually read, never by the size the file claims (a file of /proc
    // says 0, a file that grows says less than it gives): in chunks, refused past `maximo`.
    std::optional<QByteArray> resultado;
    try {
        QByteArray datos;
        constexpr qsizetype kTrozo = 64 * 1024;
        bool bien = true;
        for (;;) {
            const qsizetype hueco = qsizetype(std::min<qint64>(kTrozo, maximo + 1 - datos.size()));
            if (hueco <= 0) {
                bien = false; // more than `maximo`
                break;
            }
            const qsizetype antes = datos.size();
            datos.resize(antes + hueco);
            const ssize_t n = ::read(fd, datos.data() + antes, size_t(hueco));
            datos.resize(antes + (n > 0 ? n : 0));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                bien = n == 0;
                break;
            }
        }
        if (bien)
            resultado = std::move(datos);
    } catch (const std::bad_alloc &) {
        resultado.reset();
    }
    ::close(fd);
    return resultado;
}

bool esArchivoNormal(const QString &ruta)
{
    struct stat st {};
    return ::lstat(ruta8(ruta).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace TaCarpetaPrivada
