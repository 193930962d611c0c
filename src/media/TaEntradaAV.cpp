/*
 * Opens a media file with FFmpeg and decodes its best stream of one kind, frame by frame. abrir()
 * fills a TaEntradaAV step by step, starting with abrirContenedor(), and the destructor releases
 * whatever was reached when a step fails. siguienteCuadro() then moves packets from the container
 * to the decoder until a frame comes out. giro() stands apart and works only from a stream's
 * metadata.
 */
#include "media/TaEntradaAV.h"

#include "media/TaCarpetaPrivada.h"

#include <QFile>

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

void CierreFormatoAV::operator()(AVFormatContext *formato) const
{
    avformat_close_input(&formato);
}

// Runs on half-built objects too: these FFmpeg calls accept a pointer that is still null.
TaEntradaAV::~TaEntradaAV()
{
    av_frame_free(&cuadro);
    av_packet_free(&paquete);
    avcodec_free_context(&codec);
    avformat_close_input(&formato);
}

AVStream *TaEntradaAV::flujo() const
{
    return formato && indice >= 0 ? formato->streams[indice] : nullptr;
}

// leidos is not reset here, so maxPaquetes caps the running total, not one call; packets of other
// streams count as well.
bool TaEntradaAV::siguienteCuadro(int maxPaquetes)
{
    av_frame_unref(cuadro);
    for (;;) {
        // The decoder is asked first because one packet may yield several frames; a new packet is
        // read only on EAGAIN.
        const int r = avcodec_receive_frame(codec, cuadro);
        if (r == 0)
            return true;
        if (r != AVERROR(EAGAIN) || vaciando || leidos >= maxPaquetes)
            return false;
        ++leidos;
        if (av_read_frame(formato, paquete) < 0) {
            vaciando = true;
            avcodec_send_packet(codec, nullptr);   // drain what the decoder holds
            continue;
        }
        if (paquete->stream_index == indice)
            avcodec_send_packet(codec, paquete);
        // av_read_frame() hands over a reference each time, so packets of other streams must be
        // released as well.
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
    e->codec->thread_count = 1;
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
    AVFormatContext *crudo = nullptr;
    if (avformat_open_input(&crudo, QFile::encodeName(ruta).constData(), nullptr, nullptr) < 0)
        return nullptr;   // FFmpeg frees what it had on failure
    // Owned from here on, so a failure to read the stream information closes the file.
    FormatoAV formato(crudo);
    if (avformat_find_stream_info(formato.get(), nullptr) < 0)
        return nullptr;
    return formato;
}

double TaEntradaAV::giro(const AVStream *flujo)
{
    if (!flujo)
        return 0;
    size_t tamano = 0;
    const uint8_t *matriz = av_stream_get_side_data(flujo, AV_PKT_DATA_DISPLAYMATRIX, &tamano);
    if (matriz && tamano >= 9 * sizeof(int32_t)) {
        // FFmpeg gives the angle counterclockwise; the sign change makes it clockwise, so -90
        // becomes 90. A singular matrix gives NaN, which counts as no rotation.
        const double grados = -av_display_rotation_get(reinterpret_cast<const int32_t *>(matriz));
        return std::isfinite(grados) ? grados : 0;
    }
    if (const AVDictionaryEntry *etiqueta = av_dict_get(flujo->metadata, "rotate", nullptr, 0)) {
        bool ok = false;
        const double grados = QString::fromUtf8(etiqueta->value).trimmed().toDouble(&ok);
        return ok && std::isfinite(grados) ? grados : 0;
    }
    return 0;
}
