/*
 * Picks encoder and container from the file name, opens both, feeds the tone frame by frame
 * through codificarYEscribir, then flushes and writes the trailer. Once the contexts exist, `ok`
 * carries the first failure forward: later encoding steps are skipped, but the cleanup at the end
 * still runs.
 */
#pragma once
// A generated sound file for tests (FFmpeg's libraries; the caller links them): `segundos` of a
// 440 Hz tone at `frecuencia` Hz with `canales` channels, as Ogg Opus (".ogg") or AAC in an MP4
// file (".m4a"), the files a voice recording writes.
#include "CodificacionDePrueba.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <cmath>
#include <string>

inline bool escribirAudio(const std::string &archivo, double segundos, int frecuencia = 48000, int canales = 1)
{
    const bool ogg = archivo.size() > 4 && archivo.substr(archivo.size() - 4) == ".ogg";
    const AVCodec *codec = ogg ? avcodec_find_encoder_by_name("libopus") : avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec)
        return false;
    AVFormatContext *fmt = nullptr;
    if (avformat_alloc_output_context2(&fmt, nullptr, nullptr, archivo.c_str()) < 0)
        return false;
    AVCodecContext *c = avcodec_alloc_context3(codec);
    c->sample_fmt = ogg ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_FLTP;
    c->sample_rate = frecuencia;
    av_channel_layout_default(&c->ch_layout, canales);
    c->bit_rate = 32'000 * canales;
    c->time_base = {1, frecuencia};
    // Containers such as MP4 keep the codec headers in the file header, not in the packets; the
    // encoder must know before avcodec_open2.
    if (fmt->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVStream *st = avformat_new_stream(fmt, nullptr);
    bool ok = avcodec_open2(c, codec, nullptr) >= 0 && avcodec_parameters_from_context(st->codecpar, c) >= 0;
    st->time_base = c->time_base;
    ok = ok && avio_open(&fmt->pb, archivo.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(fmt, nullptr) >= 0;
    AVPacket *p = av_packet_alloc();
    auto enviar = [&](AVFrame *f) { return codificarYEscribir(fmt, c, st, p, f); };
    const std::int64_t total = std::llround(segundos * frecuencia);
    for (std::int64_t hechas = 0; ok && hechas < total;) {
        AVFrame *f = av_frame_alloc();
        // The last frame may be shorter: 48000 samples with a frame_size of 1024 make 46 full
        // frames and one of 896.
        f->nb_samples = int(std::min<std::int64_t>(c->frame_size, total - hechas));
        f->format = c->sample_fmt;
        f->sample_rate = frecuencia;
        av_channel_layout_copy(&f->ch_layout, &c->ch_layout);
        ok = av_frame_get_buffer(f, 0) >= 0;
        for (int k = 0; ok && k < f->nb_samples; ++k) {
            const float v = float(0.4 * std::sin(2 * M_PI * 440 * double(hechas + k) / frecuencia));
            for (int ch = 0; ch < canales; ++ch) {
                // Opus takes interleaved samples in one plane, so with 2 channels sample 3 of
                // channel 1 lands at index 7; AAC takes one plane per channel.
                if (ogg)
                    reinterpret_cast<float *>(f->data[0])[k * canales + ch] = v;
                else
                    reinterpret_cast<float *>(f->data[ch])[k] = v;
            }
        }
        // Counted in samples, since the encoder's time base is 1/frecuencia.
        f->pts = hechas;
        hechas += f->nb_samples;
        ok = ok && enviar(f);
        av_frame_free(&f);
    }
    // The null frame drains packets the encoder still holds, which must be written before the
    // trailer.
    ok = ok && enviar(nullptr) && av_write_trailer(fmt) >= 0;
    av_packet_free(&p);
    avcodec_free_context(&c);
    avio_closep(&fmt->pb);
    avformat_free_context(fmt);
    return ok;
}
