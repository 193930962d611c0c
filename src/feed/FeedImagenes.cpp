/*
 * Turns picked files and clipboard pixels into measured copies in a scratch folder. Both ways in
 * end in describir, which fills in the size, view and preview or deletes the copy. The functions
 * ending in Ahora do the work on the calling thread, and the coroutines run them on the background
 * pool, so the folder setting they share is kept under a mutex. Deletion checks that the file lies
 * in the scratch folder, which keeps the user's originals out of its reach.
 */
#include "feed/FeedImagenes.h"

#include "media/subidas/TaImagenLocal.h"
#include "platform/base/HilosFondo.h"
#include "theme/controles/TaSoltarArchivos.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QMimeDatabase>
#include <QMutex>
#include <QStandardPaths>
#include <QUrl>
#include <QCoroFuture>
#include <QRegularExpression>
#include <QtConcurrent>

#include <cmath>

namespace {

QMutex g_mutex;
QString g_carpetaFija;

// Returns a copy made under the lock and creates nothing. It is empty when the system names no
// cache folder, and callers then give up.
QString carpetaBase()
{
    QMutexLocker l(&g_mutex);
    if (!g_carpetaFija.isEmpty())
        return g_carpetaFija;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/Tandelo/tandelo-medios-feed");
}

// Whether `archivo` is a regular file directly inside the scratch folder (not a link to elsewhere).
bool enCarpeta(const QString &archivo)
{
    const QString base = carpetaBase();
    if (base.isEmpty() || archivo.isEmpty())
        return false;
    const QFileInfo f(archivo);
    if (f.isSymLink() || !f.isFile())
        return false;
    // Canonical paths make a folder reached through a link or ".." compare equal. A path that does
    // not exist gives an empty one, so the empty case is refused before two of them could match.
    const QString padre = QFileInfo(f.absolutePath()).canonicalFilePath();
    return !padre.isEmpty() && padre == QFileInfo(base).canonicalFilePath();
}

// Measures a copy already in the scratch folder; removes it when it is no usable picture.
std::optional<FeedImagenElegida> describir(const QString &destino, const QString &nombre)
{
    const auto fallar = [&]() -> std::optional<FeedImagenElegida> {
        feedBorrarTemporal(destino);
        return std::nullopt;
    };
    QImageReader r(destino);
    const QSize s = r.size();
    // The size is checked before the picture is decoded for its view, so a huge one is refused
    // early. The product needs 64 bits: 50,000 by 50,000 is 2,500,000,000, beyond a 32-bit int.
    if (!r.canRead() || !s.isValid() || s.width() < 1 || s.height() < 1 ||
        qint64(s.width()) * qint64(s.height()) > kFeedMaxPixelesImagen)
        return fallar();
    const std::optional<QSizeF> derecho = TaImagenLocal::dimensiones(destino);
    if (!derecho)
        return fallar();
    const std::optional<QImage> vista = TaImagenLocal::escalar(destino, kFeedLadoVista);
    if (!vista)
        return fallar();
    FeedImagenElegida e;
    e.id = QUuid::createUuid();
    e.archivo = destino;
    e.ancho = int(derecho->width());
    e.alto = int(derecho->height());
    e.vista = *vista;
    // The one optional part: without a preview the picture is still accepted, with an empty
    // string.
    e.preview = TaImagenLocal::previewDe(destino, *derecho).value_or(QString());
    e.nombre = nombre;
    e.bytes = QFileInfo(destino).size();
    return e;
}

} // namespace

// An empty path goes back to the cache folder. Files in the previous folder then no longer count
// as scratch files and are not deleted.
void feedFijarCarpetaTemporal(const QString &carpeta)
{
    QMutexLocker l(&g_mutex);
    g_carpetaFija = carpeta;
}

QString feedCarpetaTemporal()
{
    const QString base = carpetaBase();
    if (base.isEmpty() || !QDir().mkpath(base))
        return {};
    // Only its owner reads the user's pictures in it.
    const auto propio = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const auto ajenos = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Permissions are changed only when group or others have some: 0755 becomes 0700. If that
    // fails the answer is empty, so no picture is copied into a folder others can open.
    if ((QFile::permissions(base) & ajenos) && !QFile::setPermissions(base, propio))
        return {};
    return base;
}

// Only makes up a path; the caller creates the file. Of the given name just the extension
// survives, and the random part keeps two pictures of the same name apart.
QString feedRutaTemporal(const QString &nombre)
{
    const QString carpeta = feedCarpetaTemporal();
    if (carpeta.isEmpty())
        return {};
    const QString ultimo = QFileInfo(nombre).fileName();
    // "Foto.Final.JPG" gives "jpg". A name whose only dot comes first, such as ".png", has no
    // extension.
    const qsizetype punto = ultimo.lastIndexOf(u'.');
    QString ext = punto > 0 ? ultimo.mid(punto + 1).toLower() : QString();
    // An extension is a short run of letters and digits; anything else names no type.
    static const QRegularExpression kExt(QStringLiteral("^[a-z0-9]{1,10}$"));
    if (!kExt.match(ext).hasMatch())
        ext.clear();
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return carpeta + u'/' + uuid + (ext.isEmpty() ? QString() : u'.' + ext);
}

void feedBorrarTemporal(const QString &archivo)
{
    // A path outside the folder, a link or a missing file is passed over silently, so callers need
    // not check first.
    if (enCarpeta(archivo))
        QFile::remove(archivo);
}

int feedBarrerTemporales(int dias)
{
    const QString base = carpetaBase();
    if (base.isEmpty() || !QFileInfo(base).isDir())
        return 0;
    // With 7 days, files last modified before this moment a week ago go; with 0, whatever was
    // modified before now.
    const QDateTime limite = QDateTime::currentDateTimeUtc().addDays(-dias);
    int n = 0;
    // The list is taken before anything is deleted. Hidden files are included, links are not.
    const QFileInfoList lista = QDir(base).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::System);
    for (const QFileInfo &f : lista)
        if (f.lastModified().toUTC() < limite && enCarpeta(f.absoluteFilePath()) && QFile::remove(f.absoluteFilePath()))
            ++n;
    return n;
}

bool feedEsImagen(const QString &archivo)
{
    static const QMimeDatabase kTipos;
    const QFileInfo f(archivo);
    if (!f.isFile())
        return false;
    // The content decides first, so a text file renamed to .png is refused. The name counts only
    // when the content matches no known type.
    const QMimeType porContenido = kTipos.mimeTypeForFile(archivo, QMimeDatabase::MatchContent);
    if (porContenido.isValid() && !porContenido.isDefault())
        return porContenido.name().startsWith(QLatin1String("image/"));
    const QMimeType porNombre = kTipos.mimeTypeForFile(archivo, QMimeDatabase::MatchExtension);
    return porNombre.isValid() && porNombre.name().startsWith(QLatin1String("image/"));
}

std::optional<FeedImagenElegida> feedImagenDeArchivoAhora(const QString &archivo)
{
    const QFileInfo f(archivo);
    // The cheap checks come before the copy, so a file that is too large or no picture never
    // reaches the scratch folder.
    if (!f.isFile() || f.size() > kFeedMaxBytesImagen || !feedEsImagen(archivo))
        return std::nullopt;
    // From here on only the copy is read, so moving or editing the original later changes nothing.
    const QString destino = feedRutaTemporal(f.fileName());
    if (destino.isEmpty() || !QFile::copy(archivo, destino))
        return std::nullopt;
    return describir(destino, f.fileName());
}

std::optional<FeedImagenElegida> feedImagenDePixelesAhora(const QImage &imagen)
{
    if (imagen.isNull() || qint64(imagen.width()) * imagen.height() > kFeedMaxPixelesImagen)
        return std::nullopt;
    const std::optional<QByteArray> png = TaImagenLocal::codificar(imagen, false, 0);
    if (!png || png->size() > kFeedMaxBytesImagen)
        return std::nullopt;
    // The name serves only for its extension.
    const QString destino = feedRutaTemporal(QStringLiteral("pegada.png"));
    if (destino.isEmpty())
        return std::nullopt;
    QFile f(destino);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write(*png) != png->size()) {
        // Closed before deletion because some systems refuse to remove an open file. This also
        // clears away a half-written one.
        f.close();
        feedBorrarTemporal(destino);
        return std::nullopt;
    }
    f.close();
    return describir(destino, QStringLiteral("Imagen pegada"));
}

QCoro::Task<std::optional<FeedImagenElegida>> feedImagenDeArchivo(QString archivo)
{
    // The path is copied into the task, which runs on another thread.
    QFuture<std::optional<FeedImagenElegida>> trabajo =
        QtConcurrent::run(hilosFondo(), [archivo]() -> std::optional<FeedImagenElegida> { return feedImagenDeArchivoAhora(archivo); });
    co_return co_await trabajo;
}

QCoro::Task<std::optional<FeedImagenElegida>> feedImagenDelPortapapeles(const QMimeData *datos)
{
    if (!datos)
        co_return std::nullopt;
    // What the clipboard holds is read here, on the GUI thread; files and pixels on the pool.
    const QStringList locales = datos->hasUrls() ? TaSoltarArchivos::rutasLocales(datos->urls()) : QStringList();
    // Stays null when the clipboard has no picture, and feedImagenDePixelesAhora then answers
    // nothing. `datos` is not used after the first wait, so it need not outlive the call.
    QImage pixeles;
    if (datos->hasImage())
        pixeles = qvariant_cast<QImage>(datos->imageData());
    QFuture<std::optional<FeedImagenElegida>> trabajo = QtConcurrent::run(hilosFondo(), [locales, pixeles]() -> std::optional<FeedImagenElegida> {
        // With notes.txt, a.png and b.png, the text file is skipped and a.png is tried. If a.png
        // fails, b.png is not tried and the pixels are used.
        for (const QString &l : locales) {
            if (!feedEsImagen(l))
                continue;
            if (auto e = feedImagenDeArchivoAhora(l))
                return e;
            break;   // the first picture file that fails: the pixels, if any
        }
        return feedImagenDePixelesAhora(pixeles);
    });
    co_return co_await trabajo;
}
