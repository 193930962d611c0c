// Colour questions that views ask while painting: memo hits must stay a
// lookup, and the searches behind a miss must stay cheap enough for a picker.
#include "theme/color/TaMarcaEmpresa.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaGradiente.h"
#include "theme/color/TaMemoriaColor.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>

static void BM_MarcaAcierto(benchmark::State &estado)
{
    TaMarcaEmpresa::compartida().setColorMarca(0xFF1F7AE0u);
    for (auto _ : estado)
        benchmark::DoNotOptimize(TaColor::marca().actual());
}
BENCHMARK(BM_MarcaAcierto);

static void BM_AcentoFallo(benchmark::State &estado)
{
    quint32 c = 0xFF000000u;
    for (auto _ : estado) {
        c = 0xFF000000u | ((c * 2654435761u + 12345u) & 0xFFFFFFu); // a different colour each time
        benchmark::DoNotOptimize(TaColor::acentoDeEmpresa(c));
    }
}
BENCHMARK(BM_AcentoFallo);

static void BM_ProfundizaParaBlancoAcierto(benchmark::State &estado)
{
    const TaColor verde = TaColor::verde();
    for (auto _ : estado)
        benchmark::DoNotOptimize(taProfundizaParaBlanco(verde, 4.5).actual());
}
BENCHMARK(BM_ProfundizaParaBlancoAcierto);

static void BM_TextoBadge(benchmark::State &estado)
{
    const TaColor rojo = TaColor::rojo();
    for (auto _ : estado)
        benchmark::DoNotOptimize(TaColor::textoBadge(rojo));
}
BENCHMARK(BM_TextoBadge);

static void BM_ParadasMarcaAcierto(benchmark::State &estado)
{
    TaMarcaEmpresa::compartida().setColorMarca(0xFF1F7AE0u);
    for (auto _ : estado)
        benchmark::DoNotOptimize(TaGradiente::paradasMarca());
}
BENCHMARK(BM_ParadasMarcaAcierto);

int main(int argc, char **argv)
{
    return ejecutarBenchmarks<QApplication>(argc, argv);
}
