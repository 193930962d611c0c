#include "media/subidas/TaMiniaturaChat.h"

#include "media/subidas/TaImagenLocal.h"
#include "media/reproductores/TaPosterVideo.h"
#include "platform/base/HilosFondo.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace TaMiniaturaChat {

std::optional<QByteArray> codificar(const QImage &imagen)
{
    if (imagen.isNull())
        return std::nullopt;
    return TaImagenLocal::codificar(imagen, true, 0.7);
}

std::optional<QByteArray> deImagen(const QString &archivo, int lado)
{
    // Decoded at the thumbnail's size where the codec allows it, turned upright.
    const std::optional<QImage> imagen = TaImagenLocal::escalar(archivo, lado);
    return imagen ? codificar(*imagen) : std::nullopt;
}

std::optional<QByteArray> deVideo(const QString &archivo, int lado)
{
    const std::optional<QImage> cuadro = TaPosterVideo::extraer(archivo, lado);
    return cuadro ? codificar(*cuadro) : std::nullopt;
}

std::optional<QByteArray> leer(const QString &archivo, TipoMedio tipo, int lado)
{
    switch (tipo) {
    case TipoMedio::imagen: return deImagen(archivo, lado);
    case TipoMedio::video: return deVideo(archivo, lado);
    case TipoMedio::audio:
    case TipoMedio::archivo: break;
    }
    return std::nullopt;
}

QCoro::Task<std::optional<QByteArray>> datos(QString archivo, TipoMedio tipo, int lado)
{
    // leer would also give none for these kinds; answering here saves a trip to the worker pool.
    if (tipo != TipoMedio::imagen && tipo != TipoMedio::video)
        co_return std::nullopt;
    QFuture<std::optional<QByteArray>> trabajo =
        QtConcurrent::run(hilosFondo(), [archivo, tipo, lado] { return leer(archivo, tipo, lado); });
    co_return co_await trabajo;
}

std::optional<QString> previewDeVideo(const QString &archivo)
{
    std::optional<QImage> cuadro = TaPosterVideo::extraer(archivo, 512);
    if (!cuadro || cuadro->isNull() || cuadro->width() < 1)
        return std::nullopt;
    // 32 pixels wide (never enlarged), at most 4,096 high.
    const int ancho = std::min(32, cuadro->width());
    // The product is taken as double, so nothing is cut before rounding: a 512 by 288 frame
    // becomes 288 × 32 / 512 = 18 high. The lower bound of 1 keeps a very flat frame from ending
    // with no height.
    const int alto = std::clamp(int(std::lround(double(cuadro->height()) * ancho / cuadro->width())), 1, 4096);
    return TaImagenLocal::previewDeImagen(cuadro->scaled(ancho, alto, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

QCoro::Task<std::optional<QString>> previewDeVideoAsincrono(QString archivo)
{
    QFuture<std::optional<QString>> trabajo = QtConcurrent::run(hilosFondo(), [archivo] { return previewDeVideo(archivo); });
    co_return co_await trabajo;
}

} // namespace TaMiniaturaChat

namespace TaFotoAlEncolar {

TaFotoInicial leer(const QString &archivo)
{
    const std::optional<QSizeF> tamano = TaImagenLocal::dimensiones(archivo);
    if (!tamano)
        return {};
    TaFotoInicial r;
    // Set from the size alone, before any pixels are decoded, so legible can be true while preview
    // stays empty.
    r.legible = true;
    r.ar = tamano->width() / tamano->height();
    r.preview = TaImagenLocal::previewDe(archivo, *tamano);
    return r;
}

QCoro::Task<TaFotoInicial> datos(QString archivo)
{
    QFuture<TaFotoInicial> trabajo = QtConcurrent::run(hilosFondo(), [archivo] { return leer(archivo); });
    co_return co_await trabajo;
}

} // namespace TaFotoAlEncolar
