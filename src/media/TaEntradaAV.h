#pragma once
// One media file opened with FFmpeg to decode its best stream of one kind: the container, the
// stream's decoder, a packet and a frame, all freed together. Worker threads only (opening reads
// the file).
#include <QString>

#include <functional>
#include <memory>

extern "C" {
#include <libavutil/avutil.h>
}

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

struct TaEntradaAV {
    AVFormatContext *formato = nullptr;
    AVCodecContext *codec = nullptr;
    AVPacket *paquete = nullptr;
    AVFrame *cuadro = nullptr;
    int indice = -1;   // the decoded stream

    TaEntradaAV() = default;
    TaEntradaAV(const TaEntradaAV &) = delete;
    TaEntradaAV &operator=(const TaEntradaAV &) = delete;
    ~TaEntradaAV();

    AVStream *flujo() const;

    // Opens the regular file `ruta` and the decoder of its best stream of `tipo` (one thread).
    // `admite` sees the decoder's parameters before it opens and may refuse them (a picture too
    // large, a rate out of range). Null when any step fails.
    static std::unique_ptr<TaEntradaAV> abrir(const QString &ruta, AVMediaType tipo,
                                              const std::function<bool(const AVCodecContext &)> &admite = {});
};
