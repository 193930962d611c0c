/*
 * Maps each remote URL to a folder under one root and works out the names of the files in it.
 * carpeta derives the folder from the URL alone, so enDisco finds an earlier download without any
 * index, and podar clears old entries by their date. The only shared state is the root override,
 * guarded by a mutex; the rest is computed afresh from the arguments and the disk.
 */
#include "media/visor/TaCacheVisor.h"

#include "media/TaCarpetaPrivada.h"
#include "media/visor/TaFiltroURL.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMutex>
#include <QRegularExpression>

#include <unistd.h>

namespace {

// Guards g_raiz, which is empty while the default root applies. The mutex is not recursive, so
// code holding it must not call raiz().
QMutex g_cerrojo;
QString g_raiz;

} // namespace

namespace TaCacheVisor {

QString raiz()
{
    QMutexLocker l(&g_cerrojo);
    if (!g_raiz.isEmpty())
        return g_raiz;
    return QDir::tempPath() + QStringLiteral("/TandeloVisor-") + QString::number(::getuid());
}

void fijarRaiz(const QString &nueva)
{
    QMutexLocker l(&g_cerrojo);
    g_raiz = nueva;
}

QString carpeta(const QUrl &remota)
{
    const QByteArray resumen =
        QCryptographicHash::hash(remota.toString(QUrl::FullyEncoded).toUtf8(), QCryptographicHash::Sha256).toHex();
    return raiz() + u'/' + QString::fromLatin1(resumen.left(32));
}

std::optional<QString> enDisco(const QUrl &remota)
{
    const QDir dir(carpeta(remota));
    if (!dir.exists())
        return std::nullopt;
    for (const QFileInfo &e : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        // An empty file or a link does not count as a copy, so the caller downloads again.
        if (!e.isSymLink() && e.size() > 0 && TaCarpetaPrivada::esArchivoNormal(e.absoluteFilePath()))
            return e.absoluteFilePath();
    }
    return std::nullopt;
}

std::optional<QString> nombreDeURL(const QUrl &url)
{
    // Decoding turns "%2F" into a slash, hence the second cut: "chats%2F1734480000000-Informe.pdf"
    // leaves "1734480000000-Informe.pdf".
    QString nombre = url.fileName(QUrl::FullyDecoded).section(u'/', -1);
    // Ten digits or more are required, so a name such as "2024-Informe.pdf" keeps its year.
    static const QRegularExpression prefijoSubida(QStringLiteral("^[0-9]{10,}[-_]"));
    nombre.remove(prefijoSubida);
    if (nombre.isEmpty() || nombre == u"/")
        return std::nullopt;
    return nombre;
}

QString nombreVisible(const QString &nombre, const QUrl &remota)
{
    const QString limpio = nombre.trimmed();
    if (!limpio.isEmpty())
        return limpio;
    return nombreDeURL(remota).value_or(QStringLiteral("Archivo"));
}

QString nombreEnDisco(const QString &nombre, const QString &mime, const QUrl &remota)
{
    QString n = nombre;
    n.replace(u'/', u'-').replace(u':', u'-');
    n = n.trimmed();
    if (n.isEmpty() || n == u"." || n == u"..")
        n = QStringLiteral("archivo");
    QString extension = QFileInfo(n).suffix();
    // The MIME type is tried before the URL: "informe" with "application/pdf" becomes
    // "informe.pdf".
    if (extension.isEmpty()) {
        static const QMimeDatabase bd;
        if (!mime.isEmpty())
            extension = bd.mimeTypeForName(mime).preferredSuffix();
        if (extension.isEmpty())
            extension = QFileInfo(nombreDeURL(remota).value_or(QString())).suffix();
        if (!extension.isEmpty())
            n += u'.' + extension;
    }
    // The limit is in UTF-8 bytes but the cut is in characters. When there is an extension, n ends
    // in a point and that extension by now, so both are taken off the stem and put back: 250
    // letters and ".pdf" become 120 letters and ".pdf".
    if (n.toUtf8().size() > 200) {
        const QString tallo = extension.isEmpty() ? n : n.left(n.size() - extension.size() - 1);
        n = tallo.left(120) + (extension.isEmpty() ? QString() : u'.' + extension);
    }
    // Control characters and overlong extensions: the general disk-name rule finishes the job.
    return TaFiltroURL::nombreEnDisco(n);
}

void podar(const QString &excepto)
{
    const QDir dir(raiz());
    if (!dir.exists())
        return;
    const QDateTime limite = QDateTime::currentDateTimeUtc().addSecs(-172800);
    // Only the last component is compared, so a full path and a bare folder name work alike.
    const QString nombreExcepto = QFileInfo(excepto).fileName();
    for (const QFileInfo &e : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!nombreExcepto.isEmpty() && e.fileName() == nombreExcepto)
            continue;
        // The age is the entry's own modification time, which opening a cached copy does not
        // renew.
        if (e.lastModified().toUTC() >= limite)
            continue;
        // A link is removed as a file, so that the folder it points to keeps its contents.
        if (e.isDir() && !e.isSymLink())
            QDir(e.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(e.absoluteFilePath());
    }
}

} // namespace TaCacheVisor
