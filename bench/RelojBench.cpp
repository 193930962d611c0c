// Baseline: what reading the clock costs on a hot path.
#include "platform/base/Reloj.h"

#include <benchmark/benchmark.h>

static void BM_RelojMonotono(benchmark::State &state)
{
    Reloj &reloj = Reloj::sistema();
    for (auto _ : state)
        benchmark::DoNotOptimize(reloj.monotonoMs());
}
BENCHMARK(BM_RelojMonotono);

BENCHMARK_MAIN();
