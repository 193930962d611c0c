#include "media/TaPosterVideo.h"

#include "media/TaCarpetaPrivada.h"
#include "media/TaDecodificacion.h"

#include <QFile>
#include <QTransform>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

// Packets read before giving up on finding a picture.
constexpr int kPaquetesMaximos = 600;

struct Entrada {
    AVFormatContext *formato = nullptr;
    AVCodecContext *codec = nullptr;
    AVPacket *paquete = av_packet_alloc();
    AVFrame *cuadro = av_frame_alloc();
    SwsContext *escalador = nullptr;
    ~Entrada()
    {
        sws_freeContext(escalador);
        av_frame_free(&cuadro);
        av_packet_free(&paquete);
        avcodec_free_context(&codec);
        avformat_close_input(&formato);
    }
};

// Degrees the picture must turn to show upright, from the stream's display matrix.
double giroDe(const AVStream *flujo)
{
    size_t tamano = 0;
    const uint8_t *matriz = av_stream_get_side_data(flujo, AV_PKT_DATA_DISPLAYMATRIX, &tamano);
    if (!matriz || tamano < 9 * sizeof(int32_t))
        return 0;
    const double grados = -av_display_rotation_get(reinterpret_cast<const int32_t *>(matriz));
    return std::isfinite(grados) ? grados : 0;
}

QImage aImagen(Entrada &e, const AVFrame *cuadro, int ladoMaximo)
{
    const int w = cuadro->width;
    const int h = cuadro->height;
    if (w <= 0 || h <= 0 || qint64(w) * h > TaDecodificacion::kPixelesMaximos)
        return {};
    const QSize destino = QSize(w, h).scaled(std::min(ladoMaximo, std::max(w, h)), std::min(ladoMaximo, std::max(w, h)),
                                            Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    e.escalador = sws_getCachedContext(e.escalador, w, h, AVPixelFormat(cuadro->format), destino.width(),
                                       destino.height(), AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!e.escalador)
        return {};
    QImage imagen(destino, QImage::Format_ARGB32);
    if (imagen.isNull())
        return {};
    uint8_t *planos[4] = {imagen.bits(), nullptr, nullptr, nullptr};
    int pasos[4] = {int(imagen.bytesPerLine()), 0, 0, 0};
    sws_scale(e.escalador, cuadro->data, cuadro->linesize, 0, h, planos, pasos);
    return imagen.convertToFormat(QImage::Format_RGB32);
}

} // namespace

namespace TaPosterVideo {

std::optional<QImage> extraer(const QString &ruta, int ladoMaximo)
{
    if (!TaCarpetaPrivada::esArchivoNormal(ruta) || ladoMaximo < 1)
        return std::nullopt;
    Entrada e;
    if (!e.paquete || !e.cuadro)
        return std::nullopt;
    const QByteArray nombre = QFile::encodeName(ruta);
    if (avformat_open_input(&e.formato, nombre.constData(), nullptr, nullptr) < 0)
        return std::nullopt;
    if (avformat_find_stream_info(e.formato, nullptr) < 0)
        return std::nullopt;
    const AVCodec *decodificador = nullptr;
    const int indice = av_find_best_stream(e.formato, AVMEDIA_TYPE_VIDEO, -1, -1, &decodificador, 0);
    if (indice < 0 || !decodificador)
        return std::nullopt;
    AVStream *flujo = e.formato->streams[indice];
    e.codec = avcodec_alloc_context3(decodificador);
    if (!e.codec || avcodec_parameters_to_context(e.codec, flujo->codecpar) < 0)
        return std::nullopt;
    if (qint64(e.codec->width) * e.codec->height > TaDecodificacion::kPixelesMaximos)
        return std::nullopt;
    e.codec->thread_count = 1;
    if (avcodec_open2(e.codec, decodificador, nullptr) < 0)
        return std::nullopt;

    QImage imagen;
    bool fin = false;
    for (int leidos = 0; imagen.isNull() && leidos < kPaquetesMaximos && !fin; ++leidos) {
        const int r = av_read_frame(e.formato, e.paquete);
        if (r < 0) {
            fin = true;
            avcodec_send_packet(e.codec, nullptr); // drain what the decoder holds
        } else if (e.paquete->stream_index != indice) {
            av_packet_unref(e.paquete);
            continue;
        } else {
            avcodec_send_packet(e.codec, e.paquete);
            av_packet_unref(e.paquete);
        }
        while (imagen.isNull() && avcodec_receive_frame(e.codec, e.cuadro) == 0) {
            imagen = aImagen(e, e.cuadro, ladoMaximo);
            av_frame_unref(e.cuadro);
        }
    }
    if (imagen.isNull())
        return std::nullopt;
    const double giro = giroDe(flujo);
    if (std::fmod(std::abs(giro), 360.0) > 0.5)
        imagen = imagen.transformed(QTransform().rotate(std::round(giro / 90.0) * 90.0));
    return imagen;
}

QFuture<std::optional<QImage>> posterAsincrono(const QString &ruta, int ladoMaximo)
{
    return QtConcurrent::run([ruta, ladoMaximo] { return extraer(ruta, ladoMaximo); });
}

} // namespace TaPosterVideo
