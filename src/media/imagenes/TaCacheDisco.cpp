/*
 * Keeps downloaded pictures on disk, each in a folder whose name is computed from its URL. Storing
 * secures the root, records the full URL in the folder and then moves the picture in; lookup
 * compares that record before handing out a path. Pruning goes by file modification times, which
 * tocar renews, so pictures touched lately outlast neglected ones. The functions share no state
 * beyond the files themselves.
 */
#include "media/imagenes/TaCacheDisco.h"

#include "media/TaCarpetaPrivada.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <unistd.h>

namespace {

const QString kUrl = QStringLiteral("url");

} // namespace

namespace TaCacheDisco {

QString carpetaRaiz()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // The temporary folder may be common to several users, so the user id in the name keeps their
    // roots apart.
    if (base.isEmpty())
        return QDir::tempPath() + QStringLiteral("/tandelo-fotos-") + QString::number(::getuid());
    return base + QStringLiteral("/tandelo-fotos");
}

QString huella(const QString &texto)
{
    quint64 h = 0xcbf29ce484222325ull;
    for (const char c : texto.toUtf8()) {
        // The cast matters where char is signed: a byte from 0x80 up would widen with its sign and
        // flip the upper bits of h. Folders on disk already carry these names, so changing the
        // steps or their order would lose them.
        h ^= quint8(c);
        h *= 0x100000001b3ull;
    }
    return QString::number(h, 16);
}

QString carpetaDe(const QString &raiz, const QUrl &url)
{
    return raiz + u'/' + huella(url.toString(QUrl::FullyEncoded));
}

std::optional<QString> buscar(const QString &raiz, const QUrl &url, const QString &nombre)
{
    const QString carpeta = carpetaDe(raiz, url);
    const auto guardada = TaCarpetaPrivada::leer(carpeta + u'/' + kUrl, 8192);
    if (!guardada || QString::fromUtf8(*guardada) != url.toString(QUrl::FullyEncoded))
        return std::nullopt;
    const QString datos = carpeta + u'/' + nombre;
    if (!TaCarpetaPrivada::esArchivoNormal(datos))
        return std::nullopt;
    return datos;
}

bool esDeOtra(const QString &raiz, const QUrl &url)
{
    const QString registro = carpetaDe(raiz, url) + u'/' + kUrl;
    // exists() follows links and is false for a dangling one; the link test sends that case on to
    // the read instead of reporting a free folder.
    if (!QFileInfo::exists(registro) && !QFileInfo(registro).isSymLink())
        return false;
    const auto guardada = TaCarpetaPrivada::leer(registro, 8192);
    return !guardada || QString::fromUtf8(*guardada) != url.toString(QUrl::FullyEncoded);
}

bool guardar(const QString &raiz, const QUrl &url, const QString &temporal, const QString &nombre)
{
    const QString carpeta = carpetaDe(raiz, url);
    // Evaluation stops at the first failure, so the picture moves only once its URL is recorded.
    const bool bien = TaCarpetaPrivada::asegurar(raiz)
        && TaCarpetaPrivada::escribir(carpeta, kUrl, url.toString(QUrl::FullyEncoded).toUtf8())
        && TaCarpetaPrivada::mover(temporal, carpeta, nombre);
    if (!bien)
        QFile::remove(temporal);
    return bien;
}

void quitar(const QString &raiz, const QUrl &url)
{
    QDir(carpetaDe(raiz, url)).removeRecursively();
}

void tocar(const QString &ruta, const QDateTime &ahora)
{
    QFile archivo(ruta);
    const QDateTime fecha = QFileInfo(ruta).lastModified();
    // A missing file has no valid date and leaves here, before the ReadWrite open below could
    // create it empty.
    if (!fecha.isValid() || fecha.secsTo(ahora) <= 86400)
        return;
    if (archivo.open(QIODevice::ReadWrite))
        archivo.setFileTime(ahora, QFileDevice::FileModificationTime);
}

void podar(const QString &raiz, qint64 tope, double dias, const QDateTime &ahora)
{
    QDir dir(raiz);
    if (!dir.exists())
        return;
    struct Carpeta {
        QString ruta;
        QDateTime fecha;
        qint64 bytes = 0;
    };
    QList<Carpeta> carpetas;
    qint64 total = 0;
    const auto entradas = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                            QDir::Name);
    for (const QFileInfo &e : entradas) {
        // Downloads in progress are hidden temporary files: only a day-old one (left by a run
        // that ended mid-download) is removed.
        if (e.fileName().startsWith(u'.') && e.isFile() && !e.isSymLink()) {
            if (e.lastModified().secsTo(ahora) > 86400)
                QFile::remove(e.absoluteFilePath());
            continue;
        }
        // A link, a stray plain file or an empty folder keeps this epoch date and 0 bytes, so it
        // sorts first.
        Carpeta c{e.absoluteFilePath(), QDateTime::fromSecsSinceEpoch(0, Qt::UTC), 0};
        if (e.isDir() && !e.isSymLink()) {
            const auto dentro =
                QDir(c.ruta).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QFileInfo &f : dentro) {
                c.fecha = std::max(c.fecha, f.lastModified().toUTC());
                c.bytes += f.size();
            }
        }
        total += c.bytes;
        carpetas << c;
    }
    std::stable_sort(carpetas.begin(), carpetas.end(),
                     [](const Carpeta &a, const Carpeta &b) { return a.fecha < b.fecha; });
    const QDateTime limite = ahora.addSecs(-qint64(dias * 86400));
    for (const Carpeta &c : carpetas) {
        // With a limit of 300 and recent folders of 200, 150 and 100, oldest first, the total of
        // 450 drops to 250 after one removal and the other two stay. A failed removal leaves the
        // total as it was, so the next folder is tried.
        if (c.fecha >= limite && total <= tope)
            continue;
        const QFileInfo info(c.ruta);
        const bool quitada = info.isDir() && !info.isSymLink() ? QDir(c.ruta).removeRecursively() : QFile::remove(c.ruta);
        if (quitada)
            total -= c.bytes;
    }
}

} // namespace TaCacheDisco
