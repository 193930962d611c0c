// The chat background behind a conversation, painted whole as a chat switch paints it (a window's
// worth of rows inside the window's offset). Its fills stay on the painting thread (theme/color/TaFranjas.h):
// on a busy machine Qt's pool made the time depend on how soon each woken thread got a core, which
// the spread between the median and the worst run shows (--benchmark_repetitions).
#include "kit/FondosChat.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

static void BM_FondoChatAlto(benchmark::State &estado)
{
    const TaFondoPreset preset = estado.range(0) == 0 ? taFondoPor(std::nullopt)
                                                      : TaFondoPreset{QStringLiteral("foto"), QStringLiteral("Foto"), {}, {}, {}, false};
    QImage ventana(1180, 780, QImage::Format_ARGB32_Premultiplied);
    ventana.fill(Qt::white);
    for (auto _ : estado) {
        QPainter p(&ventana);
        p.translate(540, 70);
        taPintarFondoChat(p, QRectF(0, 0, 620, 690), preset, false);
    }
}
// 0: the default patterned preset; 1: "foto" without a photo (a glow and the doodles).
BENCHMARK(BM_FondoChatAlto)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return ejecutarBenchmarks<QApplication>(argc, argv);
}
