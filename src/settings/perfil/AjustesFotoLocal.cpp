/*
 * Prepares a local picture in three separate stages: a reduced preview, a square JPEG, and a
 * temporary file holding those bytes. The two coroutines hand the `trabajar*` functions to the
 * pool from hilosFondo and await the future. No state is kept between calls: the cut decodes the
 * file again and does not use the preview, so the saved detail does not depend on the preview's
 * reduced size.
 */
#include "settings/perfil/AjustesFotoLocal.h"

#include "media/subidas/TaImagenLocal.h"
#include "platform/base/HilosFondo.h"

#include <QCoroFuture>
#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace AjustesFotoLocal {

namespace {

// A file the image readers know, holding at least one picture.
bool esImagen(const QString &archivo)
{
    QImageReader r(archivo);
    return r.canRead() && r.imageCount() != 0;
}

} // namespace

std::optional<Previa> trabajarPrevia(const QString &archivo)
{
    if (!esImagen(archivo))
        return std::nullopt;
    const std::optional<QSizeF> dim = TaImagenLocal::dimensiones(archivo);
    if (!dim)
        return std::nullopt;
    // The limit is the picture's own longer side when that is under kLadoPrevia: 4000 by 3000 asks
    // for 1400, 800 by 600 asks for 800. The floor of 1 covers a side that rounds to 0.
    const int limite = std::max(1, int(std::lround(std::min<double>(std::max(dim->width(), dim->height()), kLadoPrevia))));
    std::optional<QImage> imagen = TaImagenLocal::escalar(archivo, limite);
    if (!imagen || imagen->isNull())
        return std::nullopt;
    const QImage::Format formato = imagen->hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (imagen->format() != formato)
        imagen = imagen->convertToFormat(formato);
    return Previa{*imagen, double(imagen->width()), double(imagen->height())};
}

std::optional<QImage> cuadrar(const QImage &imagen, int lado)
{
    if (lado < 1 || imagen.isNull())
        return std::nullopt;
    QImage cuadro(lado, lado, QImage::Format_RGB32);
    if (cuadro.isNull())
        return std::nullopt;
    cuadro.fill(Qt::white);
    QPainter p(&cuadro);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(0, 0, lado, lado), imagen);
    p.end();
    return cuadro;
}

std::optional<QByteArray> trabajarRecorte(const QString &archivo, const QRectF &cuadro, int lado, double calidad)
{
    if (lado < 1 || !esImagen(archivo))
        return std::nullopt;
    // About `lado` pixels across the cut-out when the file has them; at most 4,096 (or `lado`).
    const double m = std::min(cuadro.width(), cuadro.height());
    // The smaller crop fraction sets the decoding size: with `lado` 600, a crop of 0.375 by 0.5 in
    // a 4000 by 3000 file asks for 600 / 0.375 = 1600, where the cut is 600 by 600. The floor of
    // 0.02 keeps an empty crop from dividing by zero; 600 / 0.02 = 30,000 then falls to 4096.
    const double divisor = m < 1 ? std::max(m, 0.02) : 1.0;
    const double pedido = std::min<double>(std::round(lado / divisor), kLadoDecodificacionMax);
    const int tamano = int(std::max<double>(pedido, lado));
    const std::optional<QImage> imagen = TaImagenLocal::escalar(archivo, tamano);
    if (!imagen)
        return std::nullopt;
    const double W = imagen->width(), H = imagen->height();
    const QRect pedazo(int(std::lround(cuadro.x() * W)), int(std::lround(cuadro.y() * H)),
                       std::max(1, int(std::lround(cuadro.width() * W))), std::max(1, int(std::lround(cuadro.height() * H))));
    // Rounding can push the cut a pixel past the edge, so it is clipped to the picture; a
    // rectangle wholly outside leaves nothing and gives no result.
    const QRect dentro = pedazo.intersected(imagen->rect());
    if (dentro.width() < 1 || dentro.height() < 1)
        return std::nullopt;
    const QImage recortada = imagen->copy(dentro);
    if (recortada.isNull())
        return std::nullopt;
    // Clipping and rounding can leave 600 by 599; the side is then 599 and cuadrar squeezes the
    // extra pixel.
    const int salida = std::max(1, std::min(lado, std::min(dentro.width(), dentro.height())));
    const std::optional<QImage> cuadrada = cuadrar(recortada, salida);
    if (!cuadrada)
        return std::nullopt;
    return TaImagenLocal::codificar(*cuadrada, true, calidad);
}

QCoro::Task<std::optional<Previa>> previa(QString archivo)
{
    QFuture<std::optional<Previa>> trabajo = QtConcurrent::run(hilosFondo(), [archivo] { return trabajarPrevia(archivo); });
    co_return co_await trabajo;
}

QCoro::Task<std::optional<QByteArray>> recorte(QString archivo, QRectF cuadro, int lado, double calidad)
{
    QFuture<std::optional<QByteArray>> trabajo =
        QtConcurrent::run(hilosFondo(), [=] { return trabajarRecorte(archivo, cuadro, lado, calidad); });
    co_return co_await trabajo;
}

std::optional<QString> archivoTemporal(const QByteArray &datos, const QString &raiz)
{
    const QString carpeta = QDir(raiz.isEmpty() ? QDir::tempPath() : raiz).filePath(QStringLiteral("TandeloAvatar"));
    if (!QDir().mkpath(carpeta))
        return std::nullopt;
    const QString nombre = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".jpg");
    const QString ruta = QDir(carpeta).filePath(nombre);
    QSaveFile f(ruta);
    // QSaveFile writes aside and renames at commit, so a short write or a full disk leaves nothing
    // at `ruta`.
    if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size() || !f.commit())
        return std::nullopt;
    return ruta;
}

} // namespace AjustesFotoLocal
