#pragma once
// Hostile media for the derived copies' tests, made on the spot (small and fast): an H.264 MP4
// and its damaged forms, a JPEG of any size written by hand (uniform grey, a few bytes per
// 8×8 block), one such frame in a Matroska file whose header may state another size, and
// random damage of any file.
#include "support/CodificacionDePrueba.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <QByteArray>
#include <QFile>

#include <random>
#include <string>

namespace medios_hostiles {

inline bool guardar(const std::string &archivo, const QByteArray &datos)
{
    QFile f(QString::fromStdString(archivo));
    return f.open(QIODevice::WriteOnly) && f.write(datos) == datos.size();
}

inline QByteArray leer(const std::string &archivo)
{
    QFile f(QString::fromStdString(archivo));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// `fotogramas` frames of a `ancho`×`alto` H.264 video (libx264) in an MP4 file, its parameter
// sets in the header ("avcC").
inline bool escribirH264(const std::string &archivo, int ancho, int alto, int fotogramas)
{
    AVFormatContext *fmt = nullptr;
    if (avformat_alloc_output_context2(&fmt, nullptr, "mp4", archivo.c_str()) < 0)
        return false;
    const AVCodec *cv = avcodec_find_encoder_by_name("libx264");
    AVCodecContext *v = cv ? avcodec_alloc_context3(cv) : nullptr;
    bool ok = v != nullptr;
    AVStream *sv = avformat_new_stream(fmt, nullptr);
    if (ok) {
        v->width = ancho;
        v->height = alto;
        v->pix_fmt = AV_PIX_FMT_YUV420P;
        v->time_base = {1, 25};
        v->framerate = {25, 1};
        v->thread_count = 1;
        v->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        av_opt_set(v->priv_data, "preset", "ultrafast", 0);
        ok = avcodec_open2(v, cv, nullptr) >= 0 && avcodec_parameters_from_context(sv->codecpar, v) >= 0;
        sv->time_base = v->time_base;
    }
    ok = ok && avio_open(&fmt->pb, archivo.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(fmt, nullptr) >= 0;
    AVPacket *p = av_packet_alloc();
    AVFrame *f = av_frame_alloc();
    f->format = AV_PIX_FMT_YUV420P;
    f->width = ancho;
    f->height = alto;
    ok = ok && av_frame_get_buffer(f, 0) >= 0;
    for (int i = 0; ok && i < fotogramas; ++i) {
        av_frame_make_writable(f);
        for (int c = 0; c < 3; ++c)
            for (int y = 0; y < (c ? alto / 2 : alto); ++y)
                for (int x = 0; x < (c ? ancho / 2 : ancho); ++x)
                    f->data[c][y * f->linesize[c] + x] = uint8_t(c ? 128 : (x + y + 4 * i) & 0xFF);
        f->pts = i;
        ok = codificarYEscribir(fmt, v, sv, p, f);
    }
    ok = ok && codificarYEscribir(fmt, v, sv, p, nullptr) && av_write_trailer(fmt) >= 0;
    av_frame_free(&f);
    av_packet_free(&p);
    avcodec_free_context(&v);
    if (fmt->pb)
        avio_closep(&fmt->pb);
    avformat_free_context(fmt);
    return ok;
}

// The MP4 `datos` with its sequence parameter set zeroed after its first four bytes: the
// header still says H.264 of its size, the decoder finds no usable picture format.
inline bool anularParametrosH264(QByteArray &datos)
{
    const qsizetype avcc = datos.indexOf("avcC");
    if (avcc < 0 || avcc + 12 > datos.size())
        return false;
    // version, profile, compatibility, level, length size, SPS count, then the SPS's length.
    const qsizetype largo = (uchar(datos[avcc + 10]) << 8) | uchar(datos[avcc + 11]);
    const qsizetype sps = avcc + 12;
    if (largo <= 4 || sps + largo > datos.size())
        return false;
    for (qsizetype i = sps + 4; i < sps + largo; ++i)
        datos[i] = 0;
    return true;
}

// A baseline JPEG of one grey component, `ancho`×`alto` (up to 65535 each), every block the
// same grey: one-code Huffman tables make each 8×8 block two zero bits, so a 16000×16000
// picture takes 1 MB.
inline QByteArray jpegGris(int ancho, int alto)
{
    QByteArray j;
    auto u16 = [&](int v) {
        j.append(char(v >> 8));
        j.append(char(v & 0xFF));
    };
    j.append("\xFF\xD8", 2); // SOI
    j.append("\xFF\xDB", 2); // DQT: table 0, all ones
    u16(67);
    j.append(char(0));
    j.append(QByteArray(64, 1));
    j.append("\xFF\xC0", 2); // SOF0: 8 bits, one component, 1×1 sampling, table 0
    u16(11);
    j.append(char(8));
    u16(alto);
    u16(ancho);
    j.append(char(1));
    j.append(char(1));
    j.append(char(0x11));
    j.append(char(0));
    for (int clase : {0x00, 0x10}) { // DHT: DC 0 and AC 0, one code of length 1 for symbol 0
        j.append("\xFF\xC4", 2);
        u16(2 + 1 + 16 + 1);
        j.append(char(clase));
        j.append(char(1));
        j.append(QByteArray(15, 0));
        j.append(char(0));
    }
    j.append("\xFF\xDA", 2); // SOS
    u16(8);
    j.append(char(1));
    j.append(char(1));
    j.append(char(0x00));
    j.append(char(0));
    j.append(char(63));
    j.append(char(0));
    const qint64 bloques = qint64((ancho + 7) / 8) * ((alto + 7) / 8);
    j.append(QByteArray(qsizetype((bloques * 2 + 7) / 8), 0)); // DC difference 0, end of block
    j.append("\xFF\xD9", 2); // EOI
    return j;
}

// One frame of Motion JPEG in a Matroska file whose header states `ancho`×`alto` (the frame
// itself says what `jpeg` says).
inline bool escribirMjpegEnMkv(const std::string &archivo, const QByteArray &jpeg, int ancho, int alto)
{
    AVFormatContext *fmt = nullptr;
    if (avformat_alloc_output_context2(&fmt, nullptr, "matroska", archivo.c_str()) < 0)
        return false;
    AVStream *st = avformat_new_stream(fmt, nullptr);
    st->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    st->codecpar->codec_id = AV_CODEC_ID_MJPEG;
    st->codecpar->width = ancho;
    st->codecpar->height = alto;
    st->codecpar->format = AV_PIX_FMT_GRAY8;
    st->time_base = {1, 1000};
    bool ok = avio_open(&fmt->pb, archivo.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(fmt, nullptr) >= 0;
    AVPacket *p = av_packet_alloc();
    ok = ok && av_new_packet(p, int(jpeg.size())) >= 0;
    if (ok) {
        std::memcpy(p->data, jpeg.constData(), size_t(jpeg.size()));
        p->pts = p->dts = 0;
        p->duration = 40;
        p->flags |= AV_PKT_FLAG_KEY;
        p->stream_index = st->index;
        ok = av_interleaved_write_frame(fmt, p) >= 0 && av_write_trailer(fmt) >= 0;
    }
    av_packet_free(&p);
    if (fmt->pb)
        avio_closep(&fmt->pb);
    avformat_free_context(fmt);
    return ok;
}

// `datos` damaged one of five ways (chosen by `azar`): bytes flipped, cut short, a stretch
// zeroed, a stretch repeated, junk put in.
inline QByteArray danar(QByteArray datos, std::mt19937 &azar)
{
    if (datos.isEmpty())
        return datos;
    auto posicion = [&] { return qsizetype(std::uniform_int_distribution<qint64>(0, datos.size() - 1)(azar)); };
    auto largo = [&](int maximo) { return qsizetype(std::uniform_int_distribution<int>(1, maximo)(azar)); };
    switch (std::uniform_int_distribution<int>(0, 4)(azar)) {
    case 0:
        for (int i = 0, n = int(largo(24)); i < n; ++i)
            datos[posicion()] = char(std::uniform_int_distribution<int>(0, 255)(azar));
        break;
    case 1:
        datos.truncate(posicion());
        break;
    case 2: {
        const qsizetype a = posicion();
        for (qsizetype i = a; i < std::min(datos.size(), a + largo(512)); ++i)
            datos[i] = 0;
        break;
    }
    case 3: {
        const qsizetype a = posicion();
        datos.insert(posicion(), datos.mid(a, largo(2048)));
        break;
    }
    default: {
        QByteArray basura(largo(256), 0);
        for (char &c : basura)
            c = char(std::uniform_int_distribution<int>(0, 255)(azar));
        datos.insert(posicion(), basura);
    }
    }
    return datos;
}

} // namespace medios_hostiles
