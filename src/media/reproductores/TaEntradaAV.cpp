/*
 * Opens a media file in stages (path check, container, best stream, decoder) and then pulls
 * decoded frames out one at a time. A stage that fails returns null, and the destructor releases
 * whatever the earlier ones had set up. Frames are read only from an object that abrir returned,
 * since siguienteCuadro does not check its pointers.
 */
#include "media/reproductores/TaEntradaAV.h"

#include "media/TaCarpetaPrivada.h"
#include "platform/av/EntradaArchivo.h"

#include <QFile>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

namespace {

constexpr auto kPlazoSondeo = std::chrono::seconds(5);
constexpr std::int64_t kMaxPixeles = 100'000'000;

} // namespace

void CierreFormatoAV::operator()(AVFormatContext *formato) const
{
    av::EntradaArchivo::cerrar(formato);
}

TaEntradaAV::~TaEntradaAV()
{
    av_frame_free(&cuadro);
    av_packet_free(&paquete);
    avcodec_free_context(&codec);
    // Called directly, so the closer also runs with null when no container was opened; a FormatoAV
    // would skip it.
    CierreFormatoAV{}(std::exchange(formato, nullptr));
}

AVStream *TaEntradaAV::flujo() const
{
    // A failed stream search leaves its negative error code in the index, which this also rejects.
    return formato && indice >= 0 ? formato->streams[indice] : nullptr;
}

bool TaEntradaAV::siguienteCuadro(int maxPaquetes)
{
    av_frame_unref(cuadro);
    for (;;) {
        // The decoder is asked before more is read, because one packet can yield several frames.
        const int r = avcodec_receive_frame(codec, cuadro);
        if (r == 0)
            return true;
        // Only EAGAIN means that more input is needed. The count runs over the object's whole life
        // and includes other streams' packets: with a limit of 600, all calls together share 600
        // reads.
        if (r != AVERROR(EAGAIN) || vaciando || leidos >= maxPaquetes)
            return false;
        ++leidos;
        // A read error is treated like the end of the file: frames already held still come out.
        if (av_read_frame(formato, paquete) < 0) {
            vaciando = true;
            avcodec_send_packet(codec, nullptr);   // drain what the decoder holds
            continue;
        }
        if (paquete->stream_index == indice)
            avcodec_send_packet(codec, paquete);
        av_packet_unref(paquete);
    }
}

std::unique_ptr<TaEntradaAV> TaEntradaAV::abrir(const QString &ruta, AVMediaType tipo,
                                                const std::function<bool(const AVCodecContext &)> &admite)
{
    auto e = std::make_unique<TaEntradaAV>();
    e->paquete = av_packet_alloc();
    e->cuadro = av_frame_alloc();
    if (!e->paquete || !e->cuadro)
        return nullptr;
    // Ownership passes to the raw pointer here; from now on the destructor closes the container.
    e->formato = abrirContenedor(ruta).release();
    if (!e->formato)
        return nullptr;
    const AVCodec *decodificador = nullptr;
    e->indice = av_find_best_stream(e->formato, tipo, -1, -1, &decodificador, 0);
    if (e->indice < 0 || !decodificador)
        return nullptr;
    e->codec = avcodec_alloc_context3(decodificador);
    if (!e->codec || avcodec_parameters_to_context(e->codec, e->flujo()->codecpar) < 0)
        return nullptr;
    if (admite && !admite(*e->codec))
        return nullptr;
    // These settings must be in place before avcodec_open2, which reads them.
    e->codec->thread_count = 1;
    e->codec->max_pixels = kMaxPixeles;   // a larger frame is refused before its buffers are allocated
    // Lets the decoder place the samples it drops at the start and end (encoder delay, padding).
    e->codec->pkt_timebase = e->flujo()->time_base;
    if (avcodec_open2(e->codec, decodificador, nullptr) < 0)
        return nullptr;
    return e;
}

FormatoAV TaEntradaAV::abrirContenedor(const QString &ruta)
{
    if (!TaCarpetaPrivada::esArchivoNormal(ruta))
        return nullptr;
    // Another member's bytes, as the service reads them: this file only, plain containers only,
    // within a deadline. Probing decodes a few frames, none larger than a picture may be.
    auto entrada = std::make_unique<av::EntradaArchivo>();
    // An empty result means success, and probing runs only after a successful open.
    if (!entrada->abrir(QFile::encodeName(ruta).toStdString(), av::kContenedoresApp, kPlazoSondeo).empty()
        || !entrada->sondear(kMaxPixeles).empty())
        return nullptr;
    return FormatoAV(av::EntradaArchivo::soltar(entrada.release()));
}

double TaEntradaAV::giro(const AVStream *flujo)
{
    if (!flujo)
        return 0;
    size_t tamano = 0;
    const uint8_t *matriz = av_stream_get_side_data(flujo, AV_PKT_DATA_DISPLAYMATRIX, &tamano);
    if (matriz && tamano >= 9 * sizeof(int32_t)) {
        // FFmpeg gives the angle counterclockwise, hence the sign: -90 becomes 90. A matrix with
        // no usable angle gives 0 without trying the tag.
        const double grados = -av_display_rotation_get(reinterpret_cast<const int32_t *>(matriz));
        return std::isfinite(grados) ? grados : 0;
    }
    if (const AVDictionaryEntry *etiqueta = av_dict_get(flujo->metadata, "rotate", nullptr, 0)) {
        bool ok = false;
        // The angle is not wrapped: a tag may say 270 where a matrix gives -90 for the same turn.
        const double grados = QString::fromUtf8(etiqueta->value).trimmed().toDouble(&ok);
        return ok && std::isfinite(grados) ? grados : 0;
    }
    return 0;
}
