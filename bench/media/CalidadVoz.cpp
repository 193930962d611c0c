// Voice notes: how well the device's transcription hears (PocketSphinx with Debian's US English
// model through the app's own path: FFmpeg to 16 kHz, the engine a quarter of a second at a
// time). The eight English sentences of tests/support/FrasesHabladas.h spoken by four espeak-ng
// voices, and its four Spanish ones by three Spanish voices (what the English model makes of
// another language). Counters: the word error rate of every result as it comes ("wer_todo", what
// was written before results were weighed), of the results kept at the confidence threshold
// (TaTranscriptorLocal::kConfianzaMinima, "wer_guardado"), how many of each set are kept, and the
// same at a few other thresholds on stderr with every utterance's confidence and text.
//
//     build/release/bench/media/bench_CalidadVoz
#include "media/voz/TaAudio16k.h"
#include "media/voz/TaModeloVoz.h"
#include "media/voz/TaMotorVoz.h"
#include "media/voz/TaTranscriptorLocal.h"

#include "EjecutarBench.h"
#include "support/FrasesHabladas.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

struct Oido {
    QString voz;
    bool ingles = true;
    int dichas = 0;  // words said
    int errores = 0; // against what was heard
    double confianza = 0;
    QString texto;
    QList<double> posteriores;
};

std::optional<TaOidoVoz> oir(const QString &wav, const TaModeloVoz &modelo)
{
    const auto motor = TaMotorVoz::pocketSphinx();
    if (!motor->empezar(modelo))
        return std::nullopt;
    bool bien = true;
    const TaAudio16k::Fin fin = TaAudio16k::leer(wav, [&](const std::int16_t *m, std::size_t n) {
        bien = motor->tomar(m, n);
        return bien;
    });
    if (fin != TaAudio16k::Fin::bien || !bien)
        return std::nullopt;
    return motor->terminar();
}

double tasa(const QList<Oido> &oidos, double umbral, bool ingles, int *guardados)
{
    int dichas = 0, errores = 0, n = 0;
    for (const Oido &o : oidos) {
        if (o.ingles != ingles || o.confianza < umbral)
            continue;
        dichas += o.dichas;
        errores += o.errores;
        ++n;
    }
    if (guardados)
        *guardados = n;
    return dichas > 0 ? double(errores) / dichas : 0;
}

} // namespace

static void BM_ErrorDePalabras(benchmark::State &estado)
{
    const auto modelo = TaModeloVoz::leer(TaModeloVoz::carpetaSistemaIngles(), QStringLiteral("en-us"));
    if (!modelo) {
        estado.SkipWithError("sin el modelo pocketsphinx-en-us (scripts/install-deps)");
        return;
    }
    QTemporaryDir dir;
    QList<Oido> oidos;
    for (auto _ : estado) {
        oidos.clear();
        const auto juego = [&](const QStringList &voces, const QStringList &textos, bool ingles) {
            for (const QString &voz : voces)
                for (const QString &texto : textos) {
                    const QString wav = dir.filePath(QStringLiteral("frase.wav"));
                    if (!frases::hablar(voz, texto, wav)) {
                        estado.SkipWithError("espeak-ng no habló (scripts/install-deps)");
                        return false;
                    }
                    const std::optional<TaOidoVoz> r = oir(wav, *modelo);
                    if (!r) {
                        estado.SkipWithError("el motor no oyó la frase");
                        return false;
                    }
                    const QStringList dichas = frases::palabras(texto);
                    oidos << Oido{voz, ingles, int(dichas.size()), frases::errores(dichas, frases::palabras(r->texto)),
                                  r->confianza, r->texto, r->posteriores};
                }
            return true;
        };
        if (!juego(frases::vocesInglesas(), frases::ingles(), true) || !juego(frases::vocesEspanolas(), frases::espanol(), false))
            return;
    }
    for (const Oido &o : std::as_const(oidos)) {
        QStringList ps;
        for (double p : o.posteriores)
            ps << QString::number(p, 'f', 2);
        std::fprintf(stderr, "%-9s %.3f  %4.2f  %s | %s\n", qPrintable(o.voz), o.confianza,
                     double(o.errores) / std::max(o.dichas, 1), qPrintable(o.texto), qPrintable(ps.join(u' ')));
    }
    for (const double u : {0.0, 0.40, 0.45, 0.50, 0.55, 0.60, 0.65}) {
        int en = 0, es = 0;
        const double wer = tasa(oidos, u, true, &en);
        tasa(oidos, u, false, &es);
        std::fprintf(stderr, "umbral %.2f: %2d de 32 inglesas guardadas, WER %.2f; %2d de 12 españolas guardadas\n", u, en, wer,
                     es);
    }
    int guardadas = 0, espanolas = 0;
    estado.counters["wer_todo"] = tasa(oidos, 0, true, nullptr);
    estado.counters["wer_guardado"] = tasa(oidos, TaTranscriptorLocal::kConfianzaMinima, true, &guardadas);
    tasa(oidos, TaTranscriptorLocal::kConfianzaMinima, false, &espanolas);
    estado.counters["guardadas"] = guardadas;
    estado.counters["espanolas_guardadas"] = espanolas;
}
BENCHMARK(BM_ErrorDePalabras)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char **argv)
{
    return ejecutarBenchmarks<QCoreApplication>(argc, argv);
}
