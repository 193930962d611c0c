/*
 * Decodes the audio of a file and hands it to a callback as 16-bit mono samples at kFrecuencia, in
 * pieces of kPieza. Each decoded frame goes through a converter into a pending buffer, from which
 * whole pieces are delivered; the last, shorter piece goes out at the end. The converter is
 * rebuilt whenever the input format changes.
 */
#include "media/voz/TaAudio16k.h"

#include "media/reproductores/TaEntradaAV.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <vector>

namespace {

struct LiberaSwr {
    // swr_free wants the address of the pointer and sets it to null; here that is only the
    // parameter's own copy.
    void operator()(SwrContext *s) const { swr_free(&s); }
};

// Without a flag nothing is ever stopped. Relaxed order is enough, as the flag guards no other
// data.
bool parado(const std::atomic<bool> *parar) { return parar && parar->load(std::memory_order_relaxed); }

} // namespace

namespace TaAudio16k {

Fin leer(const QString &ruta, const std::function<bool(const std::int16_t *, std::size_t)> &tomar,
         const std::atomic<bool> *parar)
{
    const auto e = TaEntradaAV::abrir(ruta, AVMEDIA_TYPE_AUDIO);
    if (!e)
        return Fin::ilegible;
    std::unique_ptr<SwrContext, LiberaSwr> swr;
    int frecuencia = 0;
    int formato = -1;
    AVChannelLayout canales{};
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    std::vector<std::int16_t> pieza;
    pieza.reserve(kPieza * 2);
    std::vector<std::int16_t> salida;
    const std::size_t tope = std::size_t(kSegundosMaximos * kFrecuencia);
    std::size_t entregadas = 0;
    bool alguna = false;

    // Hands over whole pieces (all that is left when `todo`).
    const auto entregar = [&](bool todo) {
        std::size_t desde = 0;
        while (pieza.size() - desde >= std::size_t(kPieza) || (todo && pieza.size() > desde)) {
            if (parado(parar))
                return false;
            const std::size_t n = std::min<std::size_t>(kPieza, pieza.size() - desde);
            if (!tomar(pieza.data() + desde, n))
                return false;
            desde += n;
            entregadas += n;
        }
        // Erased once after the loop, so the rest is shifted only once. A stop returns earlier and
        // leaves the buffer as it was, which is fine because the reading ends there.
        pieza.erase(pieza.begin(), pieza.begin() + std::ptrdiff_t(desde));
        return true;
    };
    const auto convertir = [&](const std::uint8_t **datos, int n) {
        // An upper bound that includes what the converter still holds; the real count is what
        // swr_convert returns.
        const int maximo = swr_get_out_samples(swr.get(), n);
        if (maximo <= 0)
            return true;
        salida.resize(std::size_t(maximo));
        auto *destino = reinterpret_cast<std::uint8_t *>(salida.data());
        // Null data with n = 0 drains the converter's delayed samples.
        const int hechas = swr_convert(swr.get(), &destino, maximo, datos, n);
        if (hechas < 0)
            return false;
        pieza.insert(pieza.end(), salida.begin(), salida.begin() + hechas);
        alguna = alguna || hechas > 0;
        return true;
    };

    Fin fin = Fin::bien;
    while (e->siguienteCuadro(1 << 20)) {
        if (parado(parar)) {
            fin = Fin::parado;
            break;
        }
        const AVFrame *c = e->cuadro;
        if (c->nb_samples <= 0 || c->sample_rate <= 0)
            continue;
        AVChannelLayout estos{};
        // A frame may give only a channel count, or none: the usual layout for that count is
        // taken, with at least one channel.
        if (c->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || c->ch_layout.nb_channels <= 0)
            av_channel_layout_default(&estos, std::max(1, c->ch_layout.nb_channels));
        else
            av_channel_layout_copy(&estos, &c->ch_layout);
        if (!swr || c->sample_rate != frecuencia || c->format != formato || av_channel_layout_compare(&estos, &canales) != 0) {
            // The first frame, or a change of format midway: what the old converter holds goes first.
            if (swr && !convertir(nullptr, 0)) {
                av_channel_layout_uninit(&estos);
                fin = Fin::ilegible;
                break;
            }
            SwrContext *s = nullptr;
            if (swr_alloc_set_opts2(&s, &mono, AV_SAMPLE_FMT_S16, kFrecuencia, &estos, AVSampleFormat(c->format),
                                    c->sample_rate, 0, nullptr) < 0
                || swr_init(s) < 0) {
                swr_free(&s);
                av_channel_layout_uninit(&estos);
                fin = Fin::ilegible;
                break;
            }
            swr.reset(s);
            frecuencia = c->sample_rate;
            formato = c->format;
            av_channel_layout_uninit(&canales);
            // A plain copy hands over any memory the layout owns; clearing `estos` keeps the
            // release below from freeing it under `canales`.
            canales = estos;
            estos = {};
        }
        av_channel_layout_uninit(&estos);
        if (!convertir(const_cast<const std::uint8_t **>(c->extended_data), c->nb_samples)) {
            fin = Fin::ilegible;
            break;
        }
        if (!entregar(false)) {
            fin = Fin::parado;
            break;
        }
        // Pending samples count as well, so decoding ends as soon as there is enough, with `fin`
        // still at bien.
        if (entregadas + pieza.size() >= tope)
            break;
    }
    av_channel_layout_uninit(&canales);
    if (fin != Fin::bien)
        return fin;
    // The resampler holds back its last samples until drained; without this the end of the note
    // would be missing.
    if (swr && !convertir(nullptr, 0))
        return Fin::ilegible;
    if (!alguna)
        return Fin::ilegible;
    // Cuts the tail to the limit: with tope 1000, 900 delivered and 150 pending, 100 remain. The
    // comparison keeps the unsigned subtraction from wrapping when more than tope has already gone
    // out.
    if (pieza.size() + entregadas > tope)
        pieza.resize(tope > entregadas ? tope - entregadas : 0);
    return entregar(true) ? Fin::bien : Fin::parado;
}

} // namespace TaAudio16k
