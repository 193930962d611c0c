#include "media/TaEntradaAV.h"

#include "media/TaCarpetaPrivada.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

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

std::unique_ptr<TaEntradaAV> TaEntradaAV::abrir(const QString &ruta, AVMediaType tipo,
                                                const std::function<bool(const AVCodecContext &)> &admite)
{
    if (!TaCarpetaPrivada::esArchivoNormal(ruta))
        return nullptr;
    auto e = std::make_unique<TaEntradaAV>();
    e->paquete = av_packet_alloc();
    e->cuadro = av_frame_alloc();
    if (!e->paquete || !e->cuadro)
        return nullptr;
    const QByteArray nombre = QFile::encodeName(ruta);
    if (avformat_open_input(&e->formato, nombre.constData(), nullptr, nullptr) < 0)
        return nullptr;
    if (avformat_find_stream_info(e->formato, nullptr) < 0)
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
