// The local day of a date through the kept zone (taDiaLocal), as the lists call it for each row:
// a year of dates (one every 7 h 13 min) held in UTC (what the mappers read), in local time
// (what the work calendar's starts of day and the clock give) and in an explicit zone, the UTC
// dates of two years in no order (a list sorted by something else than its dates: with a zone
// that changes its offset, they fall in turn in five stretches between changes), and the date
// Qt's own toLocalTime() gives, for comparison. Run it with TZ unset (Debian's default: the
// C library reads /etc/localtime again on each conversion) and with TZ set, e.g.
//     env -u TZ bench_ZonaLocalBench; TZ=UTC bench_ZonaLocalBench; TZ=Europe/Madrid bench_ZonaLocalBench
// (aim: under 0.1 µs a call for every kind of date, whatever TZ says).
#include "platform/base/ZonaLocal.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

constexpr qint64 kInicio = 1767225600000LL;   // 2026-01-01T00:00:00Z

enum Tipo { enUtc = 0, enLocal = 1, enZona = 2, desordenadas = 3 };

QList<QDateTime> fechasDeUnAnio(int tipo)
{
    const QTimeZone madrid("Europe/Madrid");
    QList<QDateTime> l;
    if (tipo == desordenadas) {
        // Two years, each date 37 weeks and 5 h after the one before (modulo the two years).
        constexpr qint64 kDosAnios = 2 * 365LL * 86'400'000;
        constexpr qint64 kPaso = (37 * 7 * 24 + 5) * 3'600'000LL;
        for (qint64 i = 0, ms = 0; i < 2000; ++i, ms = (ms + kPaso) % kDosAnios)
            l.append(QDateTime::fromMSecsSinceEpoch(kInicio + ms, Qt::UTC));
        return l;
    }
    for (qint64 ms = kInicio; ms < kInicio + 366LL * 86'400'000; ms += (7 * 60 + 13) * 60'000LL)
        l.append(tipo == enUtc     ? QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)
                 : tipo == enLocal ? QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime)
                                   : QDateTime::fromMSecsSinceEpoch(ms, madrid));
    return l;
}

void BM_DiaLocal(benchmark::State &state)
{
    const QList<QDateTime> fechas = fechasDeUnAnio(int(state.range(0)));
    qsizetype i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(taDiaLocal(fechas[i]));
        if (++i == fechas.size())
            i = 0;
    }
    state.counters["lecturasZona"] = ZonaLocal::lecturas();
}
BENCHMARK(BM_DiaLocal)->ArgName("utc0_local1_zona2_desorden3")->Arg(enUtc)->Arg(enLocal)->Arg(enZona)->Arg(desordenadas);

void BM_DiaPorToLocalTime(benchmark::State &state)
{
    const QList<QDateTime> fechas = fechasDeUnAnio(int(state.range(0)));
    qsizetype i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fechas[i].toLocalTime().date());
        if (++i == fechas.size())
            i = 0;
    }
}
BENCHMARK(BM_DiaPorToLocalTime)
    ->ArgName("utc0_local1_zona2_desorden3")
    ->Arg(enUtc)
    ->Arg(enLocal)
    ->Arg(enZona)
    ->Arg(desordenadas);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);   // the watcher of the system's zone file lives on it
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
