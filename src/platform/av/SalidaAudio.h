#pragma once
// The audio half of an encode with FFmpeg's libraries: decoded frames of any rate, channel layout
// and sample format are converted to the encoder's (a converter made again whenever the input's
// format changes), queued, and handed to the encoder in whole encoder frames with continuous
// timestamps, so inputs given one after another join with no gap and no overlap; the packets go
// into one stream of an output container. The light copy of videos (CopiasVideo.cpp) and the
// joining of voice-note segments (media/TaUnionVoz) use it. One thread at a time.
#include <cstdint>

extern "C" {
#include <libavutil/channel_layout.h>
}

struct AVAudioFifo;
struct AVCodec;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVStream;
struct SwrContext;

namespace av {

// Encodes `f` with `c` (null: drains the encoder) and writes the packets into `st` of `fmt`.
bool escribirPaquetes(AVFormatContext *fmt, AVCodecContext *c, AVStream *st, const AVFrame *f);

class SalidaAudio {
public:
    SalidaAudio();
    ~SalidaAudio();
    SalidaAudio(const SalidaAudio &) = delete;
    SalidaAudio &operator=(const SalidaAudio &) = delete;

    // Opens `codec` on a new stream of `fmt` (before its header is written) at `frecuencia` (the
    // codec's nearest supported rate when it has a list), with `canales` channels in their default
    // layout and `bitrate` bits per second (0: the codec's own). A float sample format is used
    // when the codec takes one. `experimental` allows an encoder FFmpeg marks as such.
    bool abrir(AVFormatContext *fmt, const AVCodec *codec, int frecuencia, int canales, std::int64_t bitrate,
               bool experimental = false);
    // Converts and queues one decoded frame; whole encoder frames go out. False on a failure.
    bool tomar(const AVFrame *f);
    // The converter's and the queue's rest, then the encoder's: only the trailer is left to write.
    bool terminar();

    AVCodecContext *codec() const { return m_codec; }
    AVStream *flujo() const { return m_flujo; }
    // Samples handed to the encoder so far, at its rate.
    std::int64_t muestras() const { return m_muestras; }

private:
    bool vaciarConversor();
    bool vaciar(bool todo);
    bool encolar(const std::uint8_t *const *datos, int n);

    AVFormatContext *m_fmt = nullptr;
    AVCodecContext *m_codec = nullptr;
    AVStream *m_flujo = nullptr;
    SwrContext *m_swr = nullptr;
    AVAudioFifo *m_fifo = nullptr;
    // The input format the converter was made for.
    int m_entradaFrecuencia = 0;
    int m_entradaFormato = -1;
    AVChannelLayout m_entradaCanales{};
    std::int64_t m_muestras = 0;
};

} // namespace av
