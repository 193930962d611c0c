/*
 * Turns a picture file into upload material by opening it afresh for each step: dimensiones reads
 * the size, then escalar decodes once for the preview and once for the JPEG. A file without a
 * readable size makes trabajar report failure, while a preview or JPEG that cannot be made just
 * leaves its field empty. No state is shared between calls.
 */
#include "media/subidas/TaImagenLocal.h"
#include "platform/base/HilosFondo.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeDatabase>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace TaImagenLocal {

namespace {

bool gira(QImageIOHandler::Transformations t)
{
    // Every quarter-turn orientation, mirrored or not, contains the Rotate90 bit (270 degrees is
    // 180 plus 90), so one test covers them all.
    return t.testFlag(QImageIOHandler::TransformationRotate90);
}

} // namespace

std::optional<QSizeF> dimensiones(const QString &archivo)
{
    QImageReader r(archivo);
    const QSize s = r.size();
    if (!r.canRead() || !s.isValid() || s.width() <= 0 || s.height() <= 0)
        return std::nullopt;
    return gira(r.transformation()) ? QSizeF(s.height(), s.width()) : QSizeF(s.width(), s.height());
}

std::optional<QImage> escalar(const QString &archivo, int maxPixeles)
{
    QImageReader r(archivo);
    r.setAutoTransform(true);
    const QSize s = r.size();
    if (!s.isValid() || s.isEmpty() || maxPixeles < 1)
        return std::nullopt;
    // The 1.0 forbids enlarging. With maxPixeles 320, a 4000 by 3000 picture gets f = 0.08 and is
    // read at 320 by 240.
    const double f = std::min(1.0, double(maxPixeles) / std::max(s.width(), s.height()));
    if (f < 1.0) // decoded at that size (stored orientation; turned upright afterwards)
        r.setScaledSize(QSize(std::max(1, int(std::lround(s.width() * f))), std::max(1, int(std::lround(s.height() * f)))));
    QImage im = r.read();
    if (im.isNull())
        return std::nullopt;
    return im;
}

std::optional<QByteArray> codificar(const QImage &imagen, bool comoJPEG, double calidad)
{
    QByteArray datos;
    QBuffer b(&datos);
    b.open(QIODevice::WriteOnly);
    QImageWriter w(&b, comoJPEG ? "jpeg" : "png");
    if (comoJPEG)
        w.setQuality(std::clamp(int(std::lround(calidad * 100)), 0, 100));
    // JPEG has no alpha channel, so a picture with one is converted first.
    const QImage fuente = comoJPEG && imagen.hasAlphaChannel() ? imagen.convertToFormat(QImage::Format_RGB32) : imagen;
    if (!w.write(fuente))
        return std::nullopt;
    return datos;
}

std::optional<QString> previewDe(const QString &archivo, QSizeF tamano)
{
    // tamano is upright and escalar limits the longest side, so the width of 32 is converted to a
    // longest side: 3000 by 4000 gives 4000 × 32 / 3000 = 43, and the preview is 32 by 43.
    const double w = tamano.width(), L = std::max(w, tamano.height());
    if (w <= 0 || L <= 0)
        return std::nullopt;
    // 32 pixels wide, or the picture's own size when narrower.
    const int lado = std::max(1, int(std::lround(L * std::min(32.0 / w, 1.0))));
    const std::optional<QImage> mini = escalar(archivo, lado);
    return mini ? previewDeImagen(*mini) : std::nullopt;
}

std::optional<QString> previewDeImagen(const QImage &mini)
{
    const std::optional<QByteArray> png = mini.isNull() ? std::nullopt : codificar(mini, false, 1.0);
    if (!png)
        return std::nullopt;
    QString b64 = QString::fromLatin1(png->toBase64());
    if (b64.size() > 6000)
        return std::nullopt;
    return b64;
}

Listo trabajar(const QString &archivo, double anchoMax, double ladoMax, double calidad, bool *ok)
{
    *ok = false;
    const auto dim = dimensiones(archivo);
    if (!dim)
        return {};
    const double w = dim->width(), h = dim->height(), L = std::max(w, h);
    Listo r;
    r.ar = w / h;
    r.preview = previewDe(archivo, *dim);
    static const QMimeDatabase db;
    const bool gif = QFileInfo(archivo).suffix().toLower() == QLatin1String("gif")
                     || db.mimeTypeForFile(archivo).name() == QLatin1String("image/gif");
    // A GIF goes as it is, since a JPEG would hold a single frame of it.
    if (!gif) {
        // Width is limited first, then the longest side. With the default limits, 3000 by 4000
        // gives 4000 × 1600 / 3000 = 2133, while 1000 by 6000 is held to 2400.
        const double t = w > anchoMax ? std::min(L * anchoMax / w, ladoMax) : std::min(L, ladoMax);
        const int T = int(std::lround(t));
        if (T >= 1) {
            if (auto im = escalar(archivo, T))
                if (auto jpeg = codificar(*im, true, calidad)) {
                    // A reduced picture is taken whatever its byte count; one kept at full size
                    // only when the JPEG is smaller than the file, whose size must be known.
                    const bool reducida = T < std::lround(L);
                    const qint64 tamano = QFileInfo(archivo).exists() ? QFileInfo(archivo).size() : -1;
                    if (reducida || (tamano >= 0 && jpeg->size() < tamano))
                        r.jpeg = *jpeg;
                }
        }
    }
    *ok = true;
    return r;
}

QCoro::Task<std::optional<Listo>> preparar(QString archivo, double anchoMax, double ladoMax, double calidad)
{
    QFuture<std::optional<Listo>> trabajo = QtConcurrent::run(hilosFondo(), [archivo, anchoMax, ladoMax, calidad]() -> std::optional<Listo> {
        bool ok = false;
        Listo l = trabajar(archivo, anchoMax, ladoMax, calidad, &ok);
        return ok ? std::optional<Listo>(l) : std::nullopt;
    });
    co_return co_await trabajo;
}

} // namespace TaImagenLocal
