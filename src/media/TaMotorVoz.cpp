/*
 * Turns recorded speech into text with a PocketSphinx decoder. One utterance goes through
 * empezar(), which builds the decoder from a model's three paths, then any number of tomar() calls
 * with samples, then terminar(), which closes it and reads the text. The decoder pointer is the
 * only state, and while it is null tomar() and terminar() report failure.
 */
#include "media/TaMotorVoz.h"

#include "media/TaModeloVoz.h"

#include <QFile>

#include <mutex>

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
        // A decoder from an earlier call goes first, and the pointer is cleared so that a failure
        // below leaves no dangling one.
        if (m_ps) {
            ps_free(m_ps);
            m_ps = nullptr;
        }
        // Named arrays keep the encoded paths alive while cmd_ln_init reads their raw pointers.
        const QByteArray hmm = QFile::encodeName(modelo.acustico);
        const QByteArray lm = QFile::encodeName(modelo.lenguaje);
        const QByteArray dict = QFile::encodeName(modelo.diccionario);
        cmd_ln_t *config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm", lm.constData(), "-dict",
                                       dict.constData(), "-samprate", "16000", "-logfn", "/dev/null", nullptr);
        if (!config)
            return false;
        m_ps = ps_init(config);
        cmd_ln_free_r(config);   // the decoder keeps its own reference
        return m_ps && ps_start_utt(m_ps) >= 0;
    }

    bool tomar(const std::int16_t *muestras, std::size_t n) override
    {
        // The two FALSE flags mean that the search runs as samples arrive and that this block is
        // not the whole utterance. Samples must be 16 kHz, as configured in empezar().
        return m_ps && ps_process_raw(m_ps, muestras, n, FALSE, FALSE) >= 0;
    }

    std::optional<QString> terminar() override
    {
        if (!m_ps || ps_end_utt(m_ps) < 0)
            return std::nullopt;
        // No hypothesis gives an empty string, which callers can tell from the nullopt of a
        // failure.
        int32 puntos = 0;
        const char *hipotesis = ps_get_hyp(m_ps, &puntos);
        return QString::fromUtf8(hipotesis ? hipotesis : "").simplified();
    }

private:
    ps_decoder_t *m_ps = nullptr;
};

} // namespace

std::unique_ptr<TaMotorVoz> TaMotorVoz::pocketSphinx()
{
    return std::make_unique<MotorPocketSphinx>();
}
