/*
 * Turns decoded audio frames of changing formats into one encoded stream of an output container.
 * Samples go from tomar through a converter into a FIFO, from which vaciar cuts frames of the
 * encoder's size, and escribirPaquetes hands the resulting packets to the muxer. The converter,
 * the FIFO and the sample counter persist between calls, so inputs given one after another form a
 * continuous track. abrir adds the stream and so comes before the container's header is written;
 * tomar follows the header, and terminar comes before the trailer.
 */
#include "platform/av/SalidaAudio.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <memory>

namespace av {

namespace {

struct LiberaFrame { void operator()(AVFrame *f) const { av_frame_free(&f); } };
struct LiberaPaquete { void operator()(AVPacket *p) const { av_packet_free(&p); } };
using Frame = std::unique_ptr<AVFrame, LiberaFrame>;

// `pedida` when the codec takes it (or lists no rates); else the lowest listed rate above it,
// else the highest listed.
int frecuenciaAdmitida(const AVCodec *codec, int pedida)
{
    if (!codec->supported_samplerates)
        return pedida;
    int arriba = 0, maxima = 0;
    // The codec's list ends with a 0.
    for (const int *r = codec->supported_samplerates; *r; ++r) {
        if (*r == pedida)
            return pedida;
        if (*r > pedida && (arriba == 0 || *r < arriba))
            arriba = *r;
        maxima = std::max(maxima, *r);
    }
    // With 48000, 24000 and 16000 listed, a request for 22050 gives 24000, losing no bandwidth,
    // while 96000 has nothing above it and gives 48000.
    return arriba > 0 ? arriba : maxima;
}

// Prefers a float format, planar or packed, whichever the codec lists first; without one it takes
// the first listed, and without a list it assumes planar float.
AVSampleFormat formatoPara(const AVCodec *codec)
{
    if (!codec->sample_fmts)
        return AV_SAMPLE_FMT_FLTP;
    for (const AVSampleFormat *f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f) {
        if (*f == AV_SAMPLE_FMT_FLTP || *f == AV_SAMPLE_FMT_FLT)
            return *f;
    }
    return codec->sample_fmts[0];
}

// A frame of the encoder's format with room for `n` samples.
Frame frameDe(const AVCodecContext *c, int n)
{
    Frame f(av_frame_alloc());
    if (!f)
        return nullptr;
    f->nb_samples = n;
    f->format = c->sample_fmt;
    f->sample_rate = c->sample_rate;
    if (av_channel_layout_copy(&f->ch_layout, &c->ch_layout) < 0 || av_frame_get_buffer(f.get(), 0) < 0)
        return nullptr;
    return f;
}

} // namespace

// Sends one frame and writes out every packet the encoder has ready. A null f starts the encoder's
// final flush, after which it takes no more frames. EAGAIN means it wants more input and EOF that
// the flush is complete, so both are success.
bool escribirPaquetes(AVFormatContext *fmt, AVCodecContext *c, AVStream *st, const AVFrame *f)
{
    if (avcodec_send_frame(c, f) < 0)
        return false;
    std::unique_ptr<AVPacket, LiberaPaquete> p(av_packet_alloc());
    if (!p)
        return false;
    for (;;) {
        const int r = avcodec_receive_packet(c, p.get());
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return true;
        if (r < 0)
            return false;
        // The muxer may have changed the stream's time base when it wrote the header, so the
        // current one is read for each packet.
        av_packet_rescale_ts(p.get(), c->time_base, st->time_base);
        p->stream_index = st->index;
        // The muxer takes over the packet's data and leaves p blank, ready for the next round.
        if (av_interleaved_write_frame(fmt, p.get()) < 0)
            return false;
    }
}

SalidaAudio::SalidaAudio() = default;

SalidaAudio::~SalidaAudio()
{
    avcodec_free_context(&m_codec);
    swr_free(&m_swr);
    if (m_fifo)
        av_audio_fifo_free(m_fifo);
    av_channel_layout_uninit(&m_entradaCanales);
}

bool SalidaAudio::abrir(AVFormatContext *fmt, const AVCodec *codec, int frecuencia, int canales, std::int64_t bitrate,
                        bool experimental)
{
    // An object opens once: after m_codec is allocated, a second call is refused even if the first
    // one failed later.
    if (m_codec || !fmt || !codec || frecuencia <= 0 || canales <= 0)
        return false;
    m_fmt = fmt;
    m_codec = avcodec_alloc_context3(codec);
    if (!m_codec)
        return false;
    m_codec->sample_fmt = formatoPara(codec);
    m_codec->sample_rate = frecuenciaAdmitida(codec, frecuencia);
    av_channel_layout_default(&m_codec->ch_layout, canales);
    if (bitrate > 0)
        m_codec->bit_rate = bitrate;
    // One tick per sample, so a frame's pts is simply a count of samples.
    m_codec->time_base = {1, m_codec->sample_rate};
    if (experimental)
        m_codec->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    // Has to be set before avcodec_open2, since the encoder decides there whether its headers go
    // into extradata.
    if (fmt->oformat->flags & AVFMT_GLOBALHEADER)
        m_codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    m_flujo = avformat_new_stream(fmt, nullptr);
    if (!m_flujo || avcodec_open2(m_codec, codec, nullptr) < 0
        || avcodec_parameters_from_context(m_flujo->codecpar, m_codec) < 0)
        return false;
    m_flujo->time_base = m_codec->time_base;
    // 4096 is only the initial room; the FIFO grows when a write needs more.
    m_fifo = av_audio_fifo_alloc(m_codec->sample_fmt, m_codec->ch_layout.nb_channels, 4096);
    return m_fifo != nullptr;
}

bool SalidaAudio::encolar(const std::uint8_t *const *datos, int n)
{
    return n <= 0 || av_audio_fifo_write(m_fifo, (void **)datos, n) == n;
}

bool SalidaAudio::vaciarConversor()
{
    // What a rate conversion still holds at the end of an input.
    for (int vueltas = 0; m_swr && vueltas < 64; ++vueltas) {
        // An upper bound on what is still buffered, used to size the frame; swr_convert with no
        // input then returns the real count.
        const int maximo = swr_get_out_samples(m_swr, 0);
        if (maximo <= 0)
            return true;
        Frame conv = frameDe(m_codec, maximo);
        if (!conv)
            return false;
        const int n = swr_convert(m_swr, conv->data, maximo, nullptr, 0);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!encolar(conv->data, n))
            return false;
    }
    return true;
}

bool SalidaAudio::tomar(const AVFrame *f)
{
    if (!m_codec || !m_fifo || !f)
        return false;
    if (f->nb_samples <= 0)
        return true;
    AVChannelLayout canales{};
    if (f->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || f->ch_layout.nb_channels <= 0)
        av_channel_layout_default(&canales, std::max(1, f->ch_layout.nb_channels));
    else if (av_channel_layout_copy(&canales, &f->ch_layout) < 0)
        return false;
    const bool igual = m_swr && f->sample_rate == m_entradaFrecuencia && f->format == m_entradaFormato
                       && av_channel_layout_compare(&canales, &m_entradaCanales) == 0;
    // The FIFO already holds samples in the encoder's format, so only the converter has to be
    // replaced and the encoder carries on undisturbed.
    if (!igual) {
        // Another input format (the next file of a join, say): the old converter's rest first.
        if (m_swr && !vaciarConversor()) {
            av_channel_layout_uninit(&canales);
            return false;
        }
        swr_free(&m_swr);
        av_channel_layout_uninit(&m_entradaCanales);
        m_entradaCanales = canales;
        // The layout may own a channel map, which the plain assignment has just handed to
        // m_entradaCanales. Clearing canales keeps the uninit below from freeing it.
        canales = {};
        m_entradaFrecuencia = f->sample_rate;
        m_entradaFormato = f->format;
        if (swr_alloc_set_opts2(&m_swr, &m_codec->ch_layout, m_codec->sample_fmt, m_codec->sample_rate,
                                &m_entradaCanales, AVSampleFormat(f->format), f->sample_rate, 0, nullptr) < 0
            || swr_init(m_swr) < 0) {
            // A null m_swr makes igual false, so the next frame tries to build the converter
            // again.
            swr_free(&m_swr);
            return false;
        }
    }
    av_channel_layout_uninit(&canales);
    const int maximo = swr_get_out_samples(m_swr, f->nb_samples);
    if (maximo > 0) {
        Frame conv = frameDe(m_codec, maximo);
        if (!conv)
            return false;
        const int n = swr_convert(m_swr, conv->data, maximo, (const std::uint8_t **)f->extended_data, f->nb_samples);
        if (n < 0 || !encolar(conv->data, n))
            return false;
    }
    return vaciar(false);
}

bool SalidaAudio::vaciar(bool todo)
{
    const bool variable = m_codec->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE;
    const int n = m_codec->frame_size > 0 ? m_codec->frame_size : 1024;
    const bool ultimoCorto = variable || (m_codec->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME);
    while (av_audio_fifo_size(m_fifo) >= n || (todo && av_audio_fifo_size(m_fifo) > 0)) {
        const int k = std::min(n, av_audio_fifo_size(m_fifo));
        // An encoder that only takes whole frames gets the last one filled up with silence.
        Frame f = frameDe(m_codec, k < n && !ultimoCorto ? n : k);
        if (!f || av_audio_fifo_read(m_fifo, (void **)f->data, k) < k)
            return false;
        if (f->nb_samples > k)
            av_samples_set_silence(f->data, k, f->nb_samples - k, m_codec->ch_layout.nb_channels, m_codec->sample_fmt);
        f->pts = m_muestras;
        // Counts real samples only, not the silence added to fill a frame.
        m_muestras += k;
        if (!escribirPaquetes(m_fmt, m_codec, m_flujo, f.get()))
            return false;
    }
    return true;
}

bool SalidaAudio::terminar()
{
    if (!m_codec || !m_fifo)
        return false;
    // The order follows the samples: the converter's rest enters the FIFO, the FIFO empties into
    // the encoder, and only then is the encoder flushed.
    return vaciarConversor() && vaciar(true) && escribirPaquetes(m_fmt, m_codec, m_flujo, nullptr);
}

} // namespace av
