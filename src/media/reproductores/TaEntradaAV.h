#pragma once
// One media file opened with FFmpeg to decode its best stream of one kind: the container, the
// stream's decoder, a packet and a frame, all freed together; and what any of its streams says
// about itself (how far its pictures turn to show upright). Worker threads only (opening reads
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

// A container opened for reading, closed with it.
struct CierreFormatoAV {
    void operator()(AVFormatContext *formato) const;
};
using FormatoAV = std::unique_ptr<AVFormatContext, CierreFormatoAV>;

struct TaEntradaAV {
    AVFormatContext *formato = nullptr;
    AVCodecContext *codec = nullptr;
    AVPacket *paquete = nullptr;
    AVFrame *cuadro = nullptr;
    int indice = -1;   // the decoded stream
    int leidos = 0;    // packets read by siguienteCuadro
    bool vaciando = false;

    TaEntradaAV() = default;
    TaEntradaAV(const TaEntradaAV &) = delete;
    TaEntradaAV &operator=(const TaEntradaAV &) = delete;
    ~TaEntradaAV();

    AVStream *flujo() const;

    // The next frame of the decoded stream in `cuadro` (the one before is released): reads
    // packets, skipping other streams', and drains the decoder at the end of the file. False at
    // the end, on a decoding error, or once `maxPaquetes` packets were read.
    bool siguienteCuadro(int maxPaquetes);

    // Opens the regular file `ruta` and the decoder of its best stream of `tipo` (one thread).
    // `admite` sees the decoder's parameters before it opens and may refuse them (a picture too
    // large, a rate out of range). Null when any step fails.
    static std::unique_ptr<TaEntradaAV> abrir(const QString &ruta, AVMediaType tipo,
                                              const std::function<bool(const AVCodecContext &)> &admite = {});
    // The container of the regular file `ruta` (no links) with its streams probed, no decoder
    // opened: read as av::EntradaArchivo reads a member's bytes (plain containers only, probed
    // within a deadline). Null when FFmpeg reads no media in it.
    static FormatoAV abrirContenedor(const QString &ruta);
    // Degrees (clockwise) a stream's pictures turn to show upright: its display matrix, else its
    // "rotate" tag; 0 when it says nothing.
    static double giro(const AVStream *flujo);
};
