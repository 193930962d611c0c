#include "media/voz/TaMotorVoz.h"

#include "media/voz/TaModeloVoz.h"

#include <QFile>

#include <algorithm>
#include <mutex>
#include <vector>

extern "C" {
#include <pocketsphinx.h>
#include <sphinxbase/err.h>
}

namespace {

// PocketSphinx writes its progress to stderr unless told otherwise; its log settings are
// process-wide.
void silenciar()
{
    static std::once_flag una;
    std::call_once(una, [] { err_set_logfp(nullptr); });
}

class MotorPocketSphinx final : public TaMotorVoz {
public:
    ~MotorPocketSphinx() override
    {
        if (m_ps)
            ps_free(m_ps);
    }

    bool empezar(const TaModeloVoz &modelo) override
    {
        silenciar();
        if (m_ps) {
            ps_free(m_ps);
            m_ps = nullptr;
        }
        const QByteArray hmm = QFile::encodeName(modelo.acustico);
        const QByteArray lm = QFile::encodeName(modelo.lenguaje);
        const QByteArray dict = QFile::encodeName(modelo.diccionario);
        cmd_ln_t *config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm", lm.constData(), "-dict",
                                       dict.constData(), "-samprate", "16000", "-logfn", "/dev/null", nullptr);
        if (!config)
            return false;
        m_cebado = false;
        m_espera.clear();
        m_ps = ps_init(config);
        cmd_ln_free_r(config);   // the decoder keeps its own reference
        return m_ps && ps_start_utt(m_ps) >= 0;
    }

    bool tomar(const std::int16_t *muestras, std::size_t n) override
    {
        if (!m_ps)
            return false;
        if (m_cebado)
            return ps_process_raw(m_ps, muestras, n, FALSE, FALSE) >= 0;
        m_espera.insert(m_espera.end(), muestras, muestras + n);
        return m_espera.size() < kCebar || cebar();
    }

    std::optional<TaOidoVoz> terminar() override
    {
        if (!m_ps || (!m_cebado && !cebar()) || ps_end_utt(m_ps) < 0)
            return std::nullopt;
        int32 puntos = 0;
        const char *hipotesis = ps_get_hyp(m_ps, &puntos);
        TaOidoVoz r;
        r.texto = QString::fromUtf8(hipotesis ? hipotesis : "").simplified();
        // Each word's posterior probability in the utterance's lattice (log domain, the
        // decoder's log base); silences, fillers and sentence marks are not words.
        logmath_t *lmath = ps_get_logmath(m_ps);
        double suma = 0;
        int palabras = 0;
        for (ps_seg_t *seg = ps_seg_iter(m_ps); seg; seg = ps_seg_next(seg)) {
            const char *w = ps_seg_word(seg);
            if (!w || w[0] == '<' || w[0] == '[' || w[0] == '+')
                continue;
            int32 acustica = 0, lenguaje = 0, retroceso = 0;
            const int32 posterior = ps_seg_prob(seg, &acustica, &lenguaje, &retroceso);
            const double p = std::clamp(logmath_exp(lmath, posterior), 0.0, 1.0);
            r.posteriores << p;
            suma += p;
            ++palabras;
        }
        r.confianza = palabras > 0 ? suma / palabras : 0;
        return r;
    }

private:
    // The decoder normalises the sound by a running mean of its cepstrum that starts from the
    // model's guess and moves only every 5 s: a fresh decoder heard a short note with the guess,
    // and most words came out wrong (docs/voz.md). So the first 5 s (or the whole of a shorter
    // note) are decoded once and the words thrown away, which sets the mean from this voice, and
    // then again for real; the rest follows piece by piece as before.
    static constexpr std::size_t kCebar = 5 * kFrecuencia;

    bool cebar()
    {
        m_cebado = true;
        std::vector<std::int16_t> espera;
        espera.swap(m_espera);
        if (espera.empty())
            return true;
        return ps_process_raw(m_ps, espera.data(), espera.size(), TRUE, FALSE) >= 0 && ps_end_utt(m_ps) >= 0
               && ps_start_utt(m_ps) >= 0 && ps_process_raw(m_ps, espera.data(), espera.size(), FALSE, FALSE) >= 0;
    }

    ps_decoder_t *m_ps = nullptr;
    bool m_cebado = false;
    std::vector<std::int16_t> m_espera; // the first samples, until kCebar of them
};

} // namespace

std::unique_ptr<TaMotorVoz> TaMotorVoz::pocketSphinx()
{
    return std::make_unique<MotorPocketSphinx>();
}
