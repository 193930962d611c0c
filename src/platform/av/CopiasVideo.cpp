// The poster frame and the light copy of a stored video, with FFmpeg's libraries: the first
// video stream decoded once, its first frame kept as a JPEG, every frame scaled to fit
// 1280×720 (either way round, never enlarged) and encoded as H.264, the first audio stream
// as AAC, into an MP4 whose index comes first (fast start).
//
// The bytes are someone else's: they are read as EntradaArchivo reads them (this one file's bytes,
// plain containers only, within a deadline to probe). Frames above `maxPixeles` are never allocated (the decoders' own cap),
// and each frame is scaled from its own format and size, never the header's.
#include "platform/av/CopiasVideo.h"

#include "platform/av/EntradaArchivo.h"
#include "platform/av/SalidaAudio.h"
#include "platform/db/AutoId.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace av {

namespace {

namespace fs = std::filesystem;

constexpr int kLadoLargo = 1280;
constexpr int kLadoCorto = 720;
constexpr auto kTiempoMaximo = std::chrono::minutes(20);
// Opening and probing read a few megabytes at most: a header that keeps them longer is damaged.
constexpr auto kPlazoSondeo = std::chrono::seconds(20);

struct LiberaCodec { void operator()(AVCodecContext *c) const { avcodec_free_context(&c); } };
struct LiberaFrame { void operator()(AVFrame *f) const { av_frame_free(&f); } };
struct LiberaPaquete { void operator()(AVPacket *p) const { av_packet_free(&p); } };
struct LiberaSws { void operator()(SwsContext *s) const { sws_freeContext(s); } };

using Codec = std::unique_ptr<AVCodecContext, LiberaCodec>;
using Frame = std::unique_ptr<AVFrame, LiberaFrame>;
using Paquete = std::unique_ptr<AVPacket, LiberaPaquete>;

Codec abrirDecodificador(AVStream *st, int hilos, qint64 maxPixeles)
{
    const AVCodec *c = avcodec_find_decoder(st->codecpar->codec_id);
    if (!c)
        return nullptr;
    Codec ctx(avcodec_alloc_context3(c));
    if (!ctx || avcodec_parameters_to_context(ctx.get(), st->codecpar) < 0)
        return nullptr;
    ctx->pkt_timebase = st->time_base;
    ctx->thread_count = hilos;
    ctx->max_pixels = maxPixeles; // a larger frame is refused before its buffers are allocated
    if (avcodec_open2(ctx.get(), c, nullptr) < 0)
        return nullptr;
    return ctx;
}

// A format the scaler reads.
bool formatoLegible(int formato)
{
    return formato >= 0 && av_pix_fmt_desc_get(AVPixelFormat(formato)) && sws_isSupportedInput(AVPixelFormat(formato)) > 0;
}

// The video stream to copy: the best one whose picture is known (format and size) and within
// `maxPixeles`; a cover picture is no video. -1 when there is none; `grande` tells whether one
// was left out only for its size.
int elegirVideo(AVFormatContext *fmt, qint64 maxPixeles, bool *grande)
{
    auto valida = [&](int i) {
        const AVStream *st = fmt->streams[i];
        const AVCodecParameters *p = st->codecpar;
        if (p->codec_type != AVMEDIA_TYPE_VIDEO || (st->disposition & AV_DISPOSITION_ATTACHED_PIC) || p->width <= 0
            || p->height <= 0 || !formatoLegible(p->format))
            return false;
        if (qint64(p->width) * p->height > maxPixeles) {
            *grande = true;
            return false;
        }
        return true;
    };
    const int mejor = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (mejor >= 0 && valida(mejor))
        return mejor;
    for (unsigned i = 0; i < fmt->nb_streams; ++i)
        if (int(i) != mejor && valida(int(i)))
            return int(i);
    return -1;
}

// The size that fits the light copy's box, kept even (H.264 with 4:2:0 needs it).
std::pair<int, int> tamanoLigero(int ancho, int alto, int ladoMax = 0)
{
    if (ladoMax > 0) {
        // Longest side at most `ladoMax`, halves rounded away from zero to even sizes.
        const double f = std::min(1.0, double(ladoMax) / std::max(ancho, alto));
        return {std::max(2, 2 * int(std::lround(ancho * f / 2))), std::max(2, 2 * int(std::lround(alto * f / 2)))};
    }
    const bool apaisado = ancho >= alto;
    const double maxAncho = apaisado ? kLadoLargo : kLadoCorto, maxAlto = apaisado ? kLadoCorto : kLadoLargo;
    const double f = std::min({1.0, maxAncho / ancho, maxAlto / alto});
    int a = std::max(2, int(ancho * f) & ~1), h = std::max(2, int(alto * f) & ~1);
    return {a, h};
}

// The first frame at the light copy's size, scaled straight from the decoded frame (never a
// full-size picture in between).
QByteArray posterDe(const AVFrame *f)
{
    if (!formatoLegible(f->format) || f->width <= 0 || f->height <= 0)
        return {};
    const auto [a, h] = tamanoLigero(f->width, f->height);
    std::unique_ptr<SwsContext, LiberaSws> sws(sws_getContext(f->width, f->height, AVPixelFormat(f->format), a, h,
                                                              AV_PIX_FMT_RGB32, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!sws)
        return {};
    // Into a frame of FFmpeg's own padded buffers (the scaler may write past a row's end),
    // then row by row into the picture.
    Frame rgb(av_frame_alloc());
    rgb->format = AV_PIX_FMT_RGB32;
    rgb->width = a;
    rgb->height = h;
    if (av_frame_get_buffer(rgb.get(), 0) < 0)
        return {};
    sws_scale(sws.get(), f->data, f->linesize, 0, f->height, rgb->data, rgb->linesize);
    QImage imagen(a, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        std::memcpy(imagen.scanLine(y), rgb->data[0] + qsizetype(y) * rgb->linesize[0], size_t(a) * 4);
    QByteArray datos;
    QBuffer b(&datos);
    b.open(QIODevice::WriteOnly);
    QImageWriter w(&b, "jpeg");
    w.setQuality(82);
    return w.write(imagen) ? datos : QByteArray();
}

// The encoding half: one output file with a video and, when the source has one, an audio stream.
struct Salida {
    AVFormatContext *fmt = nullptr;
    Codec video;
    AVStream *sv = nullptr;
    std::unique_ptr<SwsContext, LiberaSws> sws;
    SalidaAudio audio;
    bool conAudio = false;
    bool cabecera = false;

    ~Salida()
    {
        if (fmt) {
            if (fmt->pb)
                avio_closep(&fmt->pb);
            avformat_free_context(fmt);
        }
    }
};

} // namespace

std::vector<Copia> deVideo(const fs::path &archivo, const fs::path &carpetaTemporal, std::string *error,
                           const std::atomic<bool> *parar, const OpcionesVideo &opciones)
{
    std::string descarte;
    std::string &porque = error ? *error : descarte;
    const auto inicio = std::chrono::steady_clock::now();
    av_log_set_level(AV_LOG_ERROR); // the encoders' statistics are no news for the service log

    EntradaArchivo entrada;
    std::string e = entrada.abrir(archivo, kContenedoresServicio, kPlazoSondeo);
    if (e.empty())
        e = entrada.sondear(opciones.maxPixeles);   // probing decodes a few frames: with the same cap
    if (!e.empty()) {
        porque = e;
        return {};
    }
    bool grande = false;
    const int iv = elegirVideo(entrada.get(), opciones.maxPixeles, &grande);
    if (iv < 0) {
        porque = grande ? "el vídeo es demasiado grande" : "no tiene vídeo";
        return {};
    }
    const int ia = av_find_best_stream(entrada.get(), AVMEDIA_TYPE_AUDIO, -1, iv, nullptr, 0);
    AVStream *ev = entrada->streams[iv];
    AVStream *ea = ia >= 0 ? entrada->streams[ia] : nullptr;
    Codec decV = abrirDecodificador(ev, opciones.hilos, opciones.maxPixeles);
    if (!decV) {
        porque = "no se puede decodificar el vídeo";
        return {};
    }
    Codec decA = ea ? abrirDecodificador(ea, opciones.hilos, opciones.maxPixeles) : nullptr;
    // A source longer than the bound gets its poster only (a copy of part of it would play as
    // the whole); the header may lie, so the frames' times are checked too.
    const double duracion = entrada->duration > 0 ? double(entrada->duration) / AV_TIME_BASE : 0;
    const bool larga = opciones.duracionMax > 0 && duracion > opciones.duracionMax;
    if (larga)
        porque = "dura demasiado";

    // The output. Without an H.264 encoder there is no light copy, but still a poster.
    Salida s;
    const fs::path destino = carpetaTemporal / ("video-" + db::generateId() + ".mp4");
    const AVCodec *h264 = avcodec_find_encoder_by_name("libx264");
    if (!h264)
        h264 = avcodec_find_encoder(AV_CODEC_ID_H264);
    // Named, not a structured binding: the frame lambda below captures them (clang 14 cannot).
    const std::pair<int, int> tamano = tamanoLigero(decV->width, decV->height, opciones.ladoMax);
    const int ancho = tamano.first;
    const int alto = tamano.second;
    bool ligero = h264 && !larga && decV->width > 0 && decV->height > 0
                  && avformat_alloc_output_context2(&s.fmt, nullptr, "mp4", destino.c_str()) >= 0;
    if (ligero) {
        s.video.reset(avcodec_alloc_context3(h264));
        AVCodecContext *c = s.video.get();
        c->width = ancho;
        c->height = alto;
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        c->thread_count = opciones.hilos;
        c->time_base = ev->time_base.num > 0 ? ev->time_base : AVRational{1, 90000};
        c->framerate = av_guess_frame_rate(entrada.get(), ev, nullptr);
        c->sample_aspect_ratio = decV->sample_aspect_ratio;
        c->gop_size = 60;
        if (s.fmt->oformat->flags & AVFMT_GLOBALHEADER)
            c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        av_opt_set(c->priv_data, "preset", "veryfast", 0);
        if (opciones.bitrate > 0) {
            // An average rate with a ceiling, key frames every two seconds of output.
            c->bit_rate = opciones.bitrate;
            c->rc_max_rate = opciones.bitrate * 3 / 2;
            c->rc_buffer_size = int(std::min<std::int64_t>(opciones.bitrate * 2, INT32_MAX));
            if (opciones.fpsMax > 0)
                c->gop_size = std::max(2, int(std::lround(2 * opciones.fpsMax)));
        } else {
            c->bit_rate = 2'000'000;
            av_opt_set(c->priv_data, "crf", "24", 0);
        }
        s.sv = avformat_new_stream(s.fmt, nullptr);
        ligero = s.sv && avcodec_open2(c, h264, nullptr) >= 0
                 && avcodec_parameters_from_context(s.sv->codecpar, c) >= 0;
        if (ligero)
            s.sv->time_base = c->time_base;
    }
    const AVCodec *aac = decA ? avcodec_find_encoder(AV_CODEC_ID_AAC) : nullptr;
    if (ligero && aac) {
        const int canales = std::min(2, std::max(1, decA->ch_layout.nb_channels));
        const std::int64_t bitrate = canales == 1 ? std::min<std::int64_t>(opciones.audioBitrate, 64'000)
                                                  : opciones.audioBitrate;
        ligero = s.audio.abrir(s.fmt, aac, decA->sample_rate == 44100 ? 44100 : 48000, canales, bitrate);
        s.conAudio = ligero;
    }
    if (ligero) {
        AVDictionary *opciones = nullptr;
        av_dict_set(&opciones, "movflags", "+faststart", 0);
        ligero = avio_open(&s.fmt->pb, destino.c_str(), AVIO_FLAG_WRITE) >= 0
                 && avformat_write_header(s.fmt, &opciones) >= 0;
        av_dict_free(&opciones);
        s.cabecera = ligero;
    }

    QByteArray poster;
    Paquete p(av_packet_alloc());
    Frame f(av_frame_alloc());
    Frame escalado(av_frame_alloc());
    escalado->format = AV_PIX_FMT_YUV420P;
    escalado->width = ancho;
    escalado->height = alto;
    if (ligero && av_frame_get_buffer(escalado.get(), 0) < 0)
        ligero = false;
    int64_t ultimoPts = AV_NOPTS_VALUE;
    double ultimoGuardado = -1e9;   // seconds of the last frame kept (frame-rate cap)
    double informado = 0;
    bool ilegible = false, cortado = false;
    const double intervaloMin = opciones.fpsMax > 0 ? 0.95 / opciones.fpsMax : 0;

    // Decoded frames of one decoder into the encoder (or, without a light copy, only the poster).
    auto tomarVideo = [&](bool final) {
        if (final)
            avcodec_send_packet(decV.get(), nullptr);
        while (avcodec_receive_frame(decV.get(), f.get()) >= 0) {
            // The frame as it is, whatever the header said: a format the scaler cannot read or a
            // size above the cap ends the work.
            if (!formatoLegible(f->format) || f->width <= 0 || f->height <= 0
                || qint64(f->width) * f->height > opciones.maxPixeles) {
                av_frame_unref(f.get());
                if (porque.empty())
                    porque = "un fotograma no se puede leer";
                ligero = false;
                ilegible = true;
                break;
            }
            if (poster.isEmpty() && opciones.poster)
                poster = posterDe(f.get());
            const double t = f->best_effort_timestamp == AV_NOPTS_VALUE
                                 ? -1
                                 : double(f->best_effort_timestamp) * av_q2d(ev->time_base);
            if (t >= 0 && intervaloMin > 0 && t - ultimoGuardado < intervaloMin) {
                av_frame_unref(f.get());
                continue;   // above the frame-rate cap
            }
            if (t >= 0)
                ultimoGuardado = t;
            if (ligero && opciones.duracionMax > 0 && t > opciones.duracionMax) {
                porque = "dura demasiado";
                ligero = false;
            }
            if (opciones.progreso && duracion > 0 && t >= 0) {
                const double fraccion = std::clamp(t / duracion, 0.0, 1.0);
                if (fraccion >= 1 || fraccion - informado >= 0.01) {
                    informado = fraccion;
                    opciones.progreso(fraccion);
                }
            }
            if (ligero) {
                int64_t pts = f->best_effort_timestamp;
                if (pts == AV_NOPTS_VALUE || (ultimoPts != AV_NOPTS_VALUE && pts <= ultimoPts))
                    pts = ultimoPts == AV_NOPTS_VALUE ? 0 : ultimoPts + 1;
                ultimoPts = pts;
                // The scaler from this frame's own format and size (made again when they change).
                s.sws.reset(sws_getCachedContext(s.sws.release(), f->width, f->height, AVPixelFormat(f->format), ancho,
                                                 alto, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr));
                if (!s.sws || av_frame_make_writable(escalado.get()) < 0) {
                    ligero = false;
                    av_frame_unref(f.get());
                    continue;
                }
                sws_scale(s.sws.get(), f->data, f->linesize, 0, f->height, escalado->data, escalado->linesize);
                escalado->pts = av_rescale_q(pts, ev->time_base, s.video->time_base);
                ligero = escribirPaquetes(s.fmt, s.video.get(), s.sv, escalado.get());
            }
            av_frame_unref(f.get());
        }
    };
    auto tomarAudio = [&](bool final) {
        if (final)
            avcodec_send_packet(decA.get(), nullptr);
        while (avcodec_receive_frame(decA.get(), f.get()) >= 0) {
            ligero = ligero && s.audio.tomar(f.get());
            av_frame_unref(f.get());
        }
    };

    while (av_read_frame(entrada.get(), p.get()) >= 0) {
        if (parar && parar->load()) {
            porque = "el servicio se detiene";
            ligero = false;
            poster.clear();
            cortado = true;
            av_packet_unref(p.get());
            break;
        }
        if (std::chrono::steady_clock::now() - inicio > kTiempoMaximo) {
            porque = "tardaba demasiado";
            ligero = false;
            cortado = true;
            av_packet_unref(p.get());
            break;
        }
        if (p->stream_index == iv) {
            if (avcodec_send_packet(decV.get(), p.get()) >= 0)
                tomarVideo(false);
        } else if (ligero && s.conAudio && p->stream_index == ia) {
            if (avcodec_send_packet(decA.get(), p.get()) >= 0)
                tomarAudio(false);
        }
        av_packet_unref(p.get());
        if (ilegible || (!ligero && (!poster.isEmpty() || !opciones.poster)))
            break; // nothing more to make
    }
    if (!cortado && !ilegible && (ligero || (poster.isEmpty() && opciones.poster))) {
        tomarVideo(true);
        if (ligero && decA && s.conAudio)
            tomarAudio(true);
    }
    if (ligero) {
        ligero = escribirPaquetes(s.fmt, s.video.get(), s.sv, nullptr);
        if (ligero && s.conAudio)
            ligero = s.audio.terminar();
        ligero = ligero && av_write_trailer(s.fmt) >= 0;
    }
    if (s.fmt && s.fmt->pb)
        avio_closep(&s.fmt->pb);

    std::vector<Copia> copias;
    if (!poster.isEmpty())
        copias.push_back({kPoster, "image/jpeg", poster, {}});
    std::error_code ec;
    if (ligero && ultimoPts != AV_NOPTS_VALUE)
        copias.push_back({kVideoLigero, "video/mp4", {}, destino});
    else
        fs::remove(destino, ec);
    if (poster.isEmpty() && opciones.poster && porque.empty())
        porque = "no se pudo decodificar ningún fotograma";
    else if (!ligero && porque.empty())
        porque = h264 ? "no se pudo codificar la copia ligera" : "no hay codificador H.264";
    return copias;
}

} // namespace av
