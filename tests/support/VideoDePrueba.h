#pragma once
// A generated video for tests and benchmarks (FFmpeg's libraries; the caller links them).
#include "CodificacionDePrueba.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
}

#include <cmath>
#include <string>

// Writes `segundos` of a `ancho`×`alto` video (left half red, right half blue; MPEG-4 part 2)
// with a tone (MP2 at 44.1 kHz) into a Matroska file (an MP4 one when the name ends in ".mp4"):
// codecs and a rate other than the light copy's, so that both the picture and the sound are
// converted. `giro` (clockwise degrees) marks it to be shown turned: a display matrix in an MP4
// file, a "rotate" tag in a Matroska one.
inline bool escribirVideo(const std::string &archivo, int ancho, int alto, int segundos, bool conSonido = true,
                          int giro = 0)
{
    const bool mp4 = archivo.size() > 4 && archivo.substr(archivo.size() - 4) == ".mp4";
    AVFormatContext *fmt = nullptr;
    if (avformat_alloc_output_context2(&fmt, nullptr, mp4 ? "mp4" : "matroska", archivo.c_str()) < 0)
        return false;
    const AVCodec *cv = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    const AVCodec *ca = avcodec_find_encoder(AV_CODEC_ID_MP2);
    AVCodecContext *v = avcodec_alloc_context3(cv);
    v->width = ancho;
    v->height = alto;
    v->pix_fmt = AV_PIX_FMT_YUV420P;
    v->time_base = {1, 25};
    v->framerate = {25, 1};
    v->bit_rate = 4'000'000;
    v->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVStream *sv = avformat_new_stream(fmt, nullptr);
    bool ok = avcodec_open2(v, cv, nullptr) >= 0 && avcodec_parameters_from_context(sv->codecpar, v) >= 0;
    sv->time_base = v->time_base;
    if (ok && giro && mp4) {
        auto *matriz = reinterpret_cast<int32_t *>(av_stream_new_side_data(sv, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
        ok = matriz != nullptr;
        if (matriz)
            av_display_rotation_set(matriz, giro);   // FFmpeg's matrix turns clockwise by the angle given
    } else if (ok && giro) {
        ok = av_dict_set(&sv->metadata, "rotate", std::to_string(giro).c_str(), 0) >= 0;
    }
    AVCodecContext *a = nullptr;
    AVStream *sa = nullptr;
    if (conSonido) {
        a = avcodec_alloc_context3(ca);
        a->sample_fmt = AV_SAMPLE_FMT_S16;
        a->sample_rate = 44100;
        av_channel_layout_default(&a->ch_layout, 2);
        a->bit_rate = 192'000;
        a->time_base = {1, 44100};
        sa = avformat_new_stream(fmt, nullptr);
        ok = ok && avcodec_open2(a, ca, nullptr) >= 0 && avcodec_parameters_from_context(sa->codecpar, a) >= 0;
        sa->time_base = a->time_base;
    }
    ok = ok && avio_open(&fmt->pb, archivo.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(fmt, nullptr) >= 0;
    AVPacket *p = av_packet_alloc();
    auto enviar = [&](AVCodecContext *c, AVStream *st, AVFrame *f) { return codificarYEscribir(fmt, c, st, p, f); };
    AVFrame *f = av_frame_alloc();
    f->format = v->pix_fmt;
    f->width = ancho;
    f->height = alto;
    ok = ok && av_frame_get_buffer(f, 0) >= 0;
    int64_t muestras = 0;
    for (int i = 0; ok && i < 25 * segundos; ++i) {
        av_frame_make_writable(f);
        // Red is Y 81, U 90, V 240; blue Y 41, U 240, V 110.
        for (int y = 0; y < alto; ++y)
            for (int x = 0; x < ancho; ++x)
                f->data[0][y * f->linesize[0] + x] = x < ancho / 2 ? 81 : 41;
        for (int y = 0; y < alto / 2; ++y)
            for (int x = 0; x < ancho / 2; ++x) {
                f->data[1][y * f->linesize[1] + x] = x < ancho / 4 ? 90 : 240;
                f->data[2][y * f->linesize[2] + x] = x < ancho / 4 ? 240 : 110;
            }
        f->pts = i;
        ok = enviar(v, sv, f);
        // The tone up to the end of this frame.
        while (ok && a && muestras * 25 < int64_t(i + 1) * 44100) {
            AVFrame *s = av_frame_alloc();
            s->nb_samples = a->frame_size;
            s->format = a->sample_fmt;
            s->sample_rate = a->sample_rate;
            av_channel_layout_copy(&s->ch_layout, &a->ch_layout);
            ok = av_frame_get_buffer(s, 0) >= 0;
            auto *m = reinterpret_cast<int16_t *>(s->data[0]);
            for (int k = 0; ok && k < s->nb_samples; ++k)
                m[2 * k] = m[2 * k + 1] = int16_t(8000 * std::sin(2 * M_PI * 440 * double(muestras + k) / 44100));
            s->pts = muestras;
            muestras += s->nb_samples;
            ok = ok && enviar(a, sa, s);
            av_frame_free(&s);
        }
    }
    ok = ok && enviar(v, sv, nullptr) && (!a || enviar(a, sa, nullptr)) && av_write_trailer(fmt) >= 0;
    av_frame_free(&f);
    av_packet_free(&p);
    avcodec_free_context(&v);
    avcodec_free_context(&a);
    avio_closep(&fmt->pb);
    avformat_free_context(fmt);
    return ok;
}

