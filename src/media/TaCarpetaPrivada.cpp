#include "media/TaCarpetaPrivada.h"

#include "media/TaFiltroURL.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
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

std::optional<QByteArray> leer(const QString &ruta, qint64 maximo)
{
    const int fd = ::open(ruta8(ruta).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    std::optional<QByteArray> resultado;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= maximo) {
        QByteArray datos(qsizetype(st.st_size), Qt::Uninitialized);
        qsizetype leidos = 0;
        bool bien = true;
        while (bien && leidos < datos.size()) {
            const ssize_t n = ::read(fd, datos.data() + leidos, size_t(datos.size() - leidos));
            if (n < 0 && errno == EINTR)
                continue;
            bien = n > 0;
            leidos += n > 0 ? n : 0;
        }
        if (bien)
            resultado = std::move(datos);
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
