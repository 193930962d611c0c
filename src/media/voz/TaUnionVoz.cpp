/*
 * Writes audio files with FFmpeg in two ways: `sinRelleno` carries the packets of one file into a
 * new container untouched, while `unir` decodes several files and feeds their samples to one
 * encoder. Both write straight to the destination and carry success in `bien`; the first failure
 * stops the remaining writes, and the destination is then removed. The output context belongs to a
 * unique_ptr whose deleter also closes the file, but both functions close it themselves first so
 * that a failed close counts as a failure. `duracion` gives `sinRelleno` the lengths it compares.
 */
#include "media/voz/TaUnionVoz.h"

#include "media/reproductores/TaEntradaAV.h"
#include "platform/av/SalidaAudio.h"

#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Bits per second and channel when the segments do not tell theirs: speech stays clear through
// the one re-encoding.
constexpr std::int64_t kOpusPorCanal = 48'000;
constexpr std::int64_t kAacPorCanal = 64'000;

// avformat_free_context does not close the file behind `pb`, so that happens first. avio_closep
// also sets `pb` to null, so a context already closed by hand is only freed here.
struct LiberaSalida {
    void operator()(AVFormatContext *f) const
    {
        if (f->pb)
            avio_closep(&f->pb);
        avformat_free_context(f);
    }
};

// A null `parar` means the work cannot be cancelled.
bool parado(const std::atomic<bool> *parar) { return parar && parar->load(); }

} // namespace

namespace TaUnionVoz {

std::optional<double> duracion(const QString &ruta)
{
    const auto e = TaEntradaAV::abrir(ruta, AVMEDIA_TYPE_AUDIO);
    // An unknown duration is AV_NOPTS_VALUE, a negative number, so this test covers it along with
    // zero.
    if (!e || e->formato->duration <= 0)
        return std::nullopt;
    // The container counts in microseconds: 2,500,000 gives 2.5 s.
    return double(e->formato->duration) / AV_TIME_BASE;
}

QString sinRelleno(const QString &origen, const QString &destino)
{
    // This must come before anything is opened: the failure path at the end removes `destino`,
    // which would delete a file that was already there.
    if (destino.isEmpty() || QFileInfo(destino).absoluteFilePath() == QFileInfo(origen).absoluteFilePath()
        || QFileInfo::exists(destino))
        return origen;
    bool bien = false;
    {
        // The inner block releases both contexts before the files are measured and one of them is
        // deleted.
        const FormatoAV entrada = TaEntradaAV::abrirContenedor(origen);
        const int indice = entrada ? av_find_best_stream(entrada.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) : -1;
        const QByteArray nombre = QFile::encodeName(destino);
        AVFormatContext *crudo = nullptr;
        if (indice >= 0 && avformat_alloc_output_context2(&crudo, nullptr, nullptr, nombre.constData()) >= 0 && crudo) {
            std::unique_ptr<AVFormatContext, LiberaSalida> fmt(crudo);
            const AVStream *de = entrada->streams[indice];
            AVStream *a = avformat_new_stream(fmt.get(), nullptr);
            bien = a && avcodec_parameters_copy(a->codecpar, de->codecpar) >= 0;
            if (bien) {
                // The tag belongs to the source container and may be invalid in the new one; zero
                // lets the muxer choose its own.
                a->codecpar->codec_tag = 0;
                // Only a proposal: writing the header may change it, so the packets below are
                // rescaled to the value it holds by then.
                a->time_base = de->time_base;
                AVDictionary *opciones = nullptr;
                if (std::string_view(fmt->oformat->name) != "ogg")
                    av_dict_set(&opciones, "movflags", "+faststart", 0);
                bien = avio_open(&fmt->pb, nombre.constData(), AVIO_FLAG_WRITE) >= 0
                       && avformat_write_header(fmt.get(), &opciones) >= 0;
                // The muxer takes out the options it knows and leaves the rest in the dictionary,
                // so it is freed on success and failure alike.
                av_dict_free(&opciones);
            }
            AVPacket *p = bien ? av_packet_alloc() : nullptr;
            while (p && bien && av_read_frame(entrada.get(), p) >= 0) {
                if (p->stream_index == indice) {
                    // For example, 960 ticks of 1/48000 become 20 ticks of 1/1000. The output has
                    // a single stream, hence index 0, and the old byte position means nothing in
                    // the new file.
                    av_packet_rescale_ts(p, de->time_base, a->time_base);
                    p->stream_index = 0;
                    p->pos = -1;
                    bien = av_interleaved_write_frame(fmt.get(), p) >= 0;
                }
                // Writing has already emptied the packet it took; this releases the packets of
                // other streams.
                av_packet_unref(p);
            }
            av_packet_free(&p);
            bien = bien && av_write_trailer(fmt.get()) >= 0;
            // Closing flushes the last buffered bytes, so its result counts. It stands left of `&&
            // bien` so that it runs even after a failure.
            if (fmt->pb)
                bien = avio_closep(&fmt->pb) >= 0 && bien;
        }
    }
    // Kept only when it is the same sound in fewer bytes.
    const std::optional<double> antes = duracion(origen);
    const std::optional<double> despues = bien ? duracion(destino) : std::nullopt;
    const qint64 bytesAntes = QFileInfo(origen).size();
    const qint64 bytesDespues = QFileInfo(destino).size();
    // With `origen` at 10.00 s, a rewrite of 10.08 s passes and one of 10.20 s does not. A length
    // that cannot be read on either side keeps `origen`.
    if (bien && antes && despues && *antes > 0 && std::abs(*antes - *despues) <= 0.1 && bytesDespues > 1024
        && bytesDespues < bytesAntes) {
        QFile::remove(origen);
        return destino;
    }
    QFile::remove(destino);
    return origen;
}

bool unir(const QStringList &tramos, const QString &destino, const std::atomic<bool> *parar)
{
    av_log_set_level(AV_LOG_ERROR); // the encoders' statistics are no news for the app's log
    // What the first segment with audio holds decides the codec, the rate and the channels.
    std::unique_ptr<TaEntradaAV> primera;
    QString rutaPrimera;
    qsizetype conAudio = 0;
    // Every segment is opened, even once the first is found, because the count decides between
    // copying and encoding again.
    for (const QString &t : tramos) {
        if (auto e = TaEntradaAV::abrir(t, AVMEDIA_TYPE_AUDIO)) {
            ++conAudio;
            if (!primera) {
                primera = std::move(e);
                rutaPrimera = t;
            }
        }
    }
    if (!primera || parado(parar))
        return false;
    if (conAudio == 1) {
        // Nothing to join: the one readable segment as it is.
        primera.reset();
        // QFile::copy refuses to overwrite, so an earlier file has to go first.
        QFile::remove(destino);
        if (QFile::copy(rutaPrimera, destino) && !parado(parar))
            return true;
        QFile::remove(destino);
        return false;
    }
    // These values are copied out because the decoder that holds them is closed by the reset
    // below.
    const AVCodecID id = primera->codec->codec_id;
    const int frecuencia = primera->codec->sample_rate;
    const int canales = std::clamp(primera->codec->ch_layout.nb_channels, 1, 2);
    std::int64_t bitrate = primera->codec->bit_rate;
    primera.reset();
    // libopus is asked for by name because a search by id may give FFmpeg's own Opus encoder,
    // which is experimental.
    const AVCodec *codificador = id == AV_CODEC_ID_OPUS ? avcodec_find_encoder_by_name("libopus") : nullptr;
    if (!codificador)
        codificador = avcodec_find_encoder(id);
    if (!codificador || frecuencia <= 0)
        return false;
    // Stereo Opus that tells no rate gets 48,000 × 2 = 96,000 bits per second.
    if (bitrate <= 0)
        bitrate = (id == AV_CODEC_ID_OPUS ? kOpusPorCanal : kAacPorCanal) * canales;

    const QByteArray nombre = QFile::encodeName(destino);
    AVFormatContext *crudo = nullptr;
    if (avformat_alloc_output_context2(&crudo, nullptr, nullptr, nombre.constData()) < 0 || !crudo)
        return false;
    std::unique_ptr<AVFormatContext, LiberaSalida> fmt(crudo);
    bool bien;
    {
        // `salida` lives in this block so that it is destroyed while `fmt` still exists.
        av::SalidaAudio salida;
        bien = salida.abrir(fmt.get(), codificador, frecuencia, canales, bitrate,
                            codificador->capabilities & AV_CODEC_CAP_EXPERIMENTAL);
        if (bien) {
            // An MP4 family file gets its index first, so a player starts before it has all of it.
            AVDictionary *opciones = nullptr;
            if (std::string_view(fmt->oformat->name) != "ogg")
                av_dict_set(&opciones, "movflags", "+faststart", 0);
            bien = avio_open(&fmt->pb, nombre.constData(), AVIO_FLAG_WRITE) >= 0
                   && avformat_write_header(fmt.get(), &opciones) >= 0;
            av_dict_free(&opciones);
        }
        // Counted at the encoder's rate, which may differ from the first segment's: at 48,000 Hz
        // the limit is 900 × 48,000 = 43,200,000 samples.
        const std::int64_t tope = std::int64_t(kSegundosMaximos * (salida.codec() ? salida.codec()->sample_rate : 0));
        for (const QString &t : tramos) {
            if (!bien)
                break;
            const auto e = TaEntradaAV::abrir(t, AVMEDIA_TYPE_AUDIO);
            if (!e)
                continue;
            // Where the segment's packets say its sound ends: a decoder that gives whole frames
            // past it (AAC's last one) is cut there, so no padding sounds at a joint.
            const AVRational base = e->flujo()->time_base;
            // The furthest packet end seen so far in this segment, in `base` units; without one,
            // frames pass uncut.
            std::int64_t fin = AV_NOPTS_VALUE;
            auto tomar = [&] {
                while (avcodec_receive_frame(e->codec, e->cuadro) >= 0) {
                    AVFrame *c = e->cuadro;
                    const std::int64_t t = c->best_effort_timestamp;
                    if (fin != AV_NOPTS_VALUE && t != AV_NOPTS_VALUE && c->sample_rate > 0) {
                        // With `fin` at 48,000 in a 1/48000 base, a 1,024-sample frame starting at
                        // 47,616 keeps 384 samples. One starting past `fin` gives a negative rest,
                        // clamped to 0.
                        const std::int64_t quedan = av_rescale_q(fin - t, base, AVRational{1, c->sample_rate});
                        c->nb_samples = int(std::clamp<std::int64_t>(quedan, 0, c->nb_samples));
                    }
                    bien = bien && salida.tomar(c);
                    av_frame_unref(c);
                }
            };
            while (bien && av_read_frame(e->formato, e->paquete) >= 0) {
                const AVPacket *p = e->paquete;
                // Running past the limit fails the whole join instead of cutting the note short.
                if (parado(parar) || salida.muestras() > tope) {
                    bien = false;
                } else if (p->stream_index == e->indice) {
                    if (p->pts != AV_NOPTS_VALUE && p->duration > 0)
                        fin = std::max(fin == AV_NOPTS_VALUE ? p->pts + p->duration : fin, p->pts + p->duration);
                    if (avcodec_send_packet(e->codec, p) >= 0)
                        tomar();   // a packet the decoder refuses is skipped
                }
                av_packet_unref(e->paquete);
            }
            // A null packet drains the frames the decoder still holds; without it the end of each
            // segment could be lost. They are trimmed by `fin` too.
            if (bien && avcodec_send_packet(e->codec, nullptr) >= 0)
                tomar();
        }
        // `terminar` comes before the count and the trailer, so samples it still delivers are
        // included in both. A count of zero means that no segment gave any sound.
        bien = bien && !parado(parar) && salida.terminar() && salida.muestras() > 0 && salida.muestras() <= tope
               && av_write_trailer(fmt.get()) >= 0;
    }
    if (fmt->pb)
        bien = avio_closep(&fmt->pb) >= 0 && bien;
    fmt.reset();
    if (!bien)
        QFile::remove(destino);
    return bien;
}

} // namespace TaUnionVoz
