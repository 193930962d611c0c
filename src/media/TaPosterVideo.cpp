/*
 * Decodes a video until one frame converts into a picture, then turns it upright. extraer() opens
 * the input, feeds the chosen stream's packets to the decoder and passes each frame to aImagen(),
 * which checks its size and scales it. giroDe() supplies the angle that is applied at the end,
 * after scaling. posterAsincrono() runs the same work on Qt's global thread pool.
 */
#include "media/TaPosterVideo.h"

#include "media/TaCarpetaPrivada.h"
#include "media/TaDecodificacion.h"
#include "media/TaEntradaAV.h"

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

// The scaler, freed with the function that made it.
struct Escalador {
    SwsContext *contexto = nullptr;
    ~Escalador() { sws_freeContext(contexto); }
};

// Degrees the picture must turn to show upright, from the stream's display matrix.
double giroDe(const AVStream *flujo)
{
    size_t tamano = 0;
    const uint8_t *matriz = av_stream_get_side_data(flujo, AV_PKT_DATA_DISPLAYMATRIX, &tamano);
    // The matrix is nine 32-bit integers, so shorter data is ignored.
    if (!matriz || tamano < 9 * sizeof(int32_t))
        return 0;
    // FFmpeg gives the angle counterclockwise and QTransform turns clockwise on screen, hence the
    // sign. A matrix that cannot be inverted gives NaN, which counts as no turn.
    const double grados = -av_display_rotation_get(reinterpret_cast<const int32_t *>(matriz));
    return std::isfinite(grados) ? grados : 0;
}

QImage aImagen(Escalador &e, const AVFrame *cuadro, int ladoMaximo)
{
    const int w = cuadro->width;
    const int h = cuadro->height;
    // The product is taken in 64 bits so that large sides cannot overflow it.
    if (w <= 0 || h <= 0 || qint64(w) * h > TaDecodificacion::kPixelesMaximos)
        return {};
    // Pictures are never enlarged. With a limit of 1080, 1920×1080 becomes 1080×607 and 640×480
    // stays as it is; 4000×1 would round to height 0, so each side is kept at 1 or more.
    const QSize destino = QSize(w, h).scaled(std::min(ladoMaximo, std::max(w, h)), std::min(ladoMaximo, std::max(w, h)),
                                            Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    e.contexto = sws_getCachedContext(e.contexto, w, h, AVPixelFormat(cuadro->format), destino.width(),
                                       destino.height(), AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!e.contexto)
        return {};
    QImage imagen(destino, QImage::Format_ARGB32);
    if (imagen.isNull())
        return {};
    uint8_t *planos[4] = {imagen.bits(), nullptr, nullptr, nullptr};
    // The scaler must step by the QImage's own bytes per line, which may include padding.
    int pasos[4] = {int(imagen.bytesPerLine()), 0, 0, 0};
    sws_scale(e.contexto, cuadro->data, cuadro->linesize, 0, h, planos, pasos);
    return imagen.convertToFormat(QImage::Format_RGB32);
}

} // namespace

namespace TaPosterVideo {

std::optional<QImage> extraer(const QString &ruta, int ladoMaximo)
{
    if (!TaCarpetaPrivada::esArchivoNormal(ruta) || ladoMaximo < 1)
        return std::nullopt;
    // This tests the size the stream declares; aImagen() tests every frame again because the size
    // can change along the stream.
    const auto entrada = TaEntradaAV::abrir(ruta, AVMEDIA_TYPE_VIDEO, [](const AVCodecContext &c) {
        return qint64(c.width) * c.height <= TaDecodificacion::kPixelesMaximos;
    });
    if (!entrada)
        return std::nullopt;
    TaEntradaAV &e = *entrada;
    const int indice = e.indice;
    const AVStream *flujo = e.flujo();
    Escalador escalador;

    QImage imagen;
    bool fin = false;
    // Packets of other streams count towards the limit as well, so a long run of audio also ends
    // the search.
    for (int leidos = 0; imagen.isNull() && leidos < kPaquetesMaximos && !fin; ++leidos) {
        const int r = av_read_frame(e.formato, e.paquete);
        if (r < 0) {
            fin = true;
            // Decoders can hold frames back, so a very short video may yield its first picture
            // only after this null packet. The inner loop still runs once after it.
            avcodec_send_packet(e.codec, nullptr); // drain what the decoder holds
        } else if (e.paquete->stream_index != indice) {
            av_packet_unref(e.paquete);
            continue;
        } else {
            avcodec_send_packet(e.codec, e.paquete);
            av_packet_unref(e.paquete);
        }
        // A frame that aImagen() rejects leaves the image null, and the next one is tried.
        while (imagen.isNull() && avcodec_receive_frame(e.codec, e.cuadro) == 0) {
            imagen = aImagen(escalador, e.cuadro, ladoMaximo);
            av_frame_unref(e.cuadro);
        }
    }
    if (imagen.isNull())
        return std::nullopt;
    const double giro = giroDe(flujo);
    // The angle is rounded to a quarter turn: 88 becomes 90, and a 1080×607 picture comes out
    // 607×1080.
    if (std::fmod(std::abs(giro), 360.0) > 0.5)
        imagen = imagen.transformed(QTransform().rotate(std::round(giro / 90.0) * 90.0));
    return imagen;
}

QFuture<std::optional<QImage>> posterAsincrono(const QString &ruta, int ladoMaximo)
{
    // The arguments are captured by value because the task may outlive the caller's.
    return QtConcurrent::run([ruta, ladoMaximo] { return extraer(ruta, ladoMaximo); });
}

} // namespace TaPosterVideo
