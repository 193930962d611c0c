// Voice notes: transcribing about 10 s of English speech on the device (PocketSphinx with
// Debian's US English model, the note spoken by espeak-ng into a WAV file; model loading, FFmpeg's
// decoding to 16 kHz and recognition, all on the one benchmark thread) against the aim of staying
// under real time on one core; and the recorder's level path of one 60 ms tick (the samples of a
// 48 kHz microphone turned into a level, kept in the 64-value history) against 0.1 ms.
#include "media/voz/TaGrabacionVoz.h"
#include "media/voz/TaModeloVoz.h"
#include "media/voz/TaMotorVoz.h"
#include "media/voz/TaTranscriptorLocal.h"
#include "media/voz/TaUnionVoz.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

namespace {

const QString kTexto = QStringLiteral(
    "hello everybody, this is a short voice note about the project meeting. please call me tomorrow morning "
    "and bring the report about the new office.");

} // namespace

static void BM_Transcribir10sDeHabla(benchmark::State &estado)
{
    const auto modelo = TaModeloVoz::leer(TaModeloVoz::carpetaSistemaIngles(), QStringLiteral("en-us"));
    if (!modelo) {
        estado.SkipWithError("sin el modelo pocketsphinx-en-us (scripts/install-deps)");
        return;
    }
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("nota.wav"));
    QProcess habla;
    habla.start(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), QStringLiteral("en-us+m1"), QStringLiteral("-s"),
                                               QStringLiteral("130"), QStringLiteral("-w"), wav, kTexto});
    if (!habla.waitForFinished(30000) || habla.exitCode() != 0) {
        estado.SkipWithError("espeak-ng no habló (scripts/install-deps)");
        return;
    }
    const double segundos = TaUnionVoz::duracion(wav).value_or(0);
    double pared = 0;
    QString texto;
    for (auto _ : estado) {
        QElapsedTimer t;
        t.start();
        const auto motor = TaMotorVoz::pocketSphinx();
        const TaResultadoTranscripcion r =
            TaTranscriptorLocal::analizar(wav, dir.filePath(QStringLiteral("transcripcion")), *modelo, *motor);
        pared += double(t.nsecsElapsed()) / 1e9;
        // A result below the confidence threshold is not kept, but it was heard all the same.
        if (r.fin != TaResultadoTranscripcion::Fin::texto && r.error.mensaje != TaTranscriptorLocal::kSinClaridad)
            estado.SkipWithError(r.error.mensaje.toUtf8().constData());
        texto = r.texto;
    }
    estado.counters["audio_s"] = segundos;
    // Seconds of work per second of speech: under 1 is faster than real time.
    estado.counters["tiempo_real"] = pared / double(estado.iterations()) / std::max(segundos, 1e-9);
    estado.SetLabel(QString::number(texto.split(u' ', Qt::SkipEmptyParts).size()).toStdString() + " palabras");
}
BENCHMARK(BM_Transcribir10sDeHabla)->Unit(benchmark::kMillisecond)->Iterations(3);

// The model alone: what every transcription pays before the first sample.
static void BM_CargarModeloIngles(benchmark::State &estado)
{
    const auto modelo = TaModeloVoz::leer(TaModeloVoz::carpetaSistemaIngles(), QStringLiteral("en-us"));
    if (!modelo) {
        estado.SkipWithError("sin el modelo pocketsphinx-en-us (scripts/install-deps)");
        return;
    }
    for (auto _ : estado) {
        const auto motor = TaMotorVoz::pocketSphinx();
        benchmark::DoNotOptimize(motor->empezar(*modelo));
    }
}
BENCHMARK(BM_CargarModeloIngles)->Unit(benchmark::kMillisecond)->Iterations(3);

// One tick of the recorder's meter: 60 ms of 48 kHz mono 16-bit speech-like samples to a level,
// appended to the history and the history kept at 64.
static void BM_NivelDeUnTic(benchmark::State &estado)
{
    constexpr int kMuestras = 48000 * 60 / 1000;
    QByteArray bloque(kMuestras * 2, Qt::Uninitialized);
    auto *m = reinterpret_cast<qint16 *>(bloque.data());
    for (int i = 0; i < kMuestras; ++i)
        m[i] = qint16(9000 * std::sin(i * 0.07) * std::sin(i * 0.0013));
    QList<double> niveles(TaGrabadorVoz::kNiveles, 0.05);
    for (auto _ : estado) {
        niveles << TaGrabadorVoz::nivelDe(bloque);
        while (niveles.size() > TaGrabadorVoz::kNiveles)
            niveles.removeFirst();
        benchmark::DoNotOptimize(niveles.constLast());
    }
}
BENCHMARK(BM_NivelDeUnTic)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return ejecutarBenchmarks<QCoreApplication>(argc, argv);
}
