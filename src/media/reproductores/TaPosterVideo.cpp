#include "media/reproductores/TaPosterVideo.h"

#include "media/TaCarpetaPrivada.h"
#include "media/imagenes/TaDecodificacion.h"
#include "media/reproductores/TaEntradaAV.h"
#include "media/subidas/TaImagenLocal.h"
#include "platform/base/HilosFondo.h"

#include <QFile>
#include <QTransform>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

// Packets read before giving up on finding a picture.
constexpr int kPaquetesMaximos = 600;

// The scaler, freed with the function that made it.
struct Escalador {
    SwsContext *contexto = nullptr;
    ~Escalador() { sws_freeContext(contexto); }
};

// The frame fit within `caja` (never enlarged), as stored (not yet turned).
QImage aImagen(Escalador &e, const AVFrame *cuadro, QSize caja)
{
    const int w = cuadro->width;
    const int h = cuadro->height;
    if (w <= 0 || h <= 0 || qint64(w) * h > TaDecodificacion::kPixelesMaximos)
        return {};
    const QSize propio(w, h);
    const QSize destino = (propio.width() <= caja.width() && propio.height() <= caja.height()
                               ? propio
                               : propio.scaled(caja, Qt::KeepAspectRatio)).expandedTo(QSize(1, 1));
    e.contexto = sws_getCachedContext(e.contexto, w, h, AVPixelFormat(cuadro->format), destino.width(),
                                       destino.height(), AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!e.contexto)
        return {};
    QImage imagen(destino, QImage::Format_ARGB32);
    if (imagen.isNull())
        return {};
    uint8_t *planos[4] = {imagen.bits(), nullptr, nullptr, nullptr};
    int pasos[4] = {int(imagen.bytesPerLine()), 0, 0, 0};
    sws_scale(e.contexto, cuadro->data, cuadro->linesize, 0, h, planos, pasos);
    return imagen.convertToFormat(QImage::Format_RGB32);
}

// Quarter turns (0…3, clockwise) of a stream's pictures; other angles count as the nearest.
int cuartos(const AVStream *flujo)
{
    const double giro = TaEntradaAV::giro(flujo);
    return int(((std::lround(giro / 90.0) % 4) + 4) % 4);
}

// The presentation time of a decoded frame in seconds from the stream's start; none when unknown.
std::optional<double> tiempoDe(const AVStream *flujo, const AVFrame *cuadro)
{
    const int64_t pts = cuadro->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE)
        return std::nullopt;
    const int64_t inicio = flujo->start_time != AV_NOPTS_VALUE ? flujo->start_time : 0;
    return double(pts - inicio) * av_q2d(flujo->time_base);
}

} // namespace

namespace TaPosterVideo {

std::optional<QImage> cuadroEn(const QString &ruta, double segundos, QSize caja)
{
    if (!TaCarpetaPrivada::esArchivoNormal(ruta) || caja.width() < 1 || caja.height() < 1 || !std::isfinite(segundos))
        return std::nullopt;
    const auto entrada = TaEntradaAV::abrir(ruta, AVMEDIA_TYPE_VIDEO, [](const AVCodecContext &c) {
        return qint64(c.width) * c.height <= TaDecodificacion::kPixelesMaximos;
    });
    if (!entrada)
        return std::nullopt;
    TaEntradaAV &e = *entrada;
    const int indice = e.indice;
    const AVStream *flujo = e.flujo();
    const int giro = cuartos(flujo);
    // The box the stored picture must fit so that, once turned, it fits `caja`.
    const QSize cajaGuardada = giro % 2 ? caja.transposed() : caja;
    if (segundos > 0 && flujo->time_base.num > 0) {
        // From the key frame at or before that time; when the file cannot seek, from the start.
        const int64_t inicio = flujo->start_time != AV_NOPTS_VALUE ? flujo->start_time : 0;
        const int64_t destino = inicio + int64_t(segundos / av_q2d(flujo->time_base));
        if (av_seek_frame(e.formato, indice, destino, AVSEEK_FLAG_BACKWARD) >= 0)
            avcodec_flush_buffers(e.codec);
    }

    // The latest frame decoded, kept until a later one is at the time asked for.
    std::unique_ptr<AVFrame, void (*)(AVFrame *)> ultimo(av_frame_alloc(), [](AVFrame *f) { av_frame_free(&f); });
    if (!ultimo)
        return std::nullopt;
    bool hayUltimo = false;
    bool elegido = false;
    while (!elegido && e.siguienteCuadro(kPaquetesMaximos)) {
        const std::optional<double> t = tiempoDe(flujo, e.cuadro);
        elegido = segundos <= 0 || !t || *t >= segundos - 1e-6;
        av_frame_unref(ultimo.get());
        av_frame_move_ref(ultimo.get(), e.cuadro);
        hayUltimo = true;
    }
    if (!hayUltimo)
        return std::nullopt;
    Escalador escalador;
    QImage imagen = aImagen(escalador, ultimo.get(), cajaGuardada);
    if (imagen.isNull())
        return std::nullopt;
    if (giro)
        imagen = imagen.transformed(QTransform().rotate(90.0 * giro));
    return imagen;
}

std::optional<QImage> extraer(const QString &ruta, int ladoMaximo)
{
    if (ladoMaximo < 1)
        return std::nullopt;
    return cuadroEn(ruta, 0, QSize(ladoMaximo, ladoMaximo));
}

QFuture<std::optional<QImage>> posterAsincrono(const QString &ruta, int ladoMaximo)
{
    return QtConcurrent::run(hilosFondo(), [ruta, ladoMaximo] { return extraer(ruta, ladoMaximo); });
}

std::optional<QString> vistaPrevia(const QString &ruta)
{
    const std::optional<QImage> cuadro = cuadroEn(ruta, kSegundoVistaPrevia, kCajaVistaPrevia);
    return cuadro ? TaImagenLocal::previewDeImagen(*cuadro) : std::nullopt;
}

} // namespace TaPosterVideo
