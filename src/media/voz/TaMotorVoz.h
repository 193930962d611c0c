#pragma once
// What turns speech into text on the device: given a model (TaModeloVoz), it takes 16 kHz mono
// 16-bit samples piece by piece and gives the text heard at the end with how sure the engine is
// of it (TaOidoVoz::confianza: the mean of its words' posterior probabilities). The real one is
// PocketSphinx's (Debian's libpocketsphinx); tests may give their own. One engine serves one
// transcription at a time; two transcriptions use two engines. Worker threads only (loading a
// model reads tens of megabytes and decoding is the slow part).
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

struct TaModeloVoz;

// What the engine heard in one utterance.
struct TaOidoVoz {
    QString texto;        // the words heard (trimmed; empty when none)
    double confianza = 0; // 0…1: the mean posterior probability of its words; 0 when none
    QList<double> posteriores; // each word's, in order
    friend bool operator==(const TaOidoVoz &, const TaOidoVoz &) = default;
};

class TaMotorVoz {
public:
    static constexpr int kFrecuencia = 16000;

    virtual ~TaMotorVoz() = default;
    // Loads the model and gets ready for one utterance. False when the model cannot be used.
    virtual bool empezar(const TaModeloVoz &modelo) = 0;
    // Takes the next `n` samples. False when the analysis failed.
    virtual bool tomar(const std::int16_t *muestras, std::size_t n) = 0;
    // Ends the utterance: the words heard and their confidence, none when it failed.
    virtual std::optional<TaOidoVoz> terminar() = 0;

    // PocketSphinx.
    static std::unique_ptr<TaMotorVoz> pocketSphinx();
};
