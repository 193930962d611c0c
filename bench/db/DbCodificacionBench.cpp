// Encoding and decoding 10,000 message-sized documents, binary and JSON.
#include "DbMensajes.h"

#include "platform/db/Binary.h"
#include "platform/db/Json.h"

#include <benchmark/benchmark.h>

static void BM_BinarioCodificarYDecodificar10000(benchmark::State &state)
{
    const auto docs = dbbench::mensajes(10000);
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Starts again on each pass, so the counter after the loop covers one pass over the
        // documents and not the sum of all passes.
        bytes = 0;
        for (const auto &d : docs) {
            const std::string b = db::encodeBinary(d);
            bytes += b.size();
            auto r = db::decodeBinaryDocument(b);
            benchmark::DoNotOptimize(r);
        }
    }
    state.counters["bytes/doc"] = static_cast<double>(bytes) / 10000.0;
}
BENCHMARK(BM_BinarioCodificarYDecodificar10000)->Unit(benchmark::kMillisecond);

static void BM_JsonCodificarYDecodificar10000(benchmark::State &state)
{
    // Same count and default seed as the binary benchmark, so both encode identical documents and
    // their bytes/doc figures can be compared. The count must stay equal to the divisor of the
    // counter below.
    const auto docs = dbbench::mensajes(10000);
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const auto &d : docs) {
            const std::string t = db::dumpJson(db::toJson(d));
            bytes += t.size();
            auto j = db::parseJson(t);
            auto r = db::documentFromJson(*j);
            benchmark::DoNotOptimize(r);
        }
    }
    state.counters["bytes/doc"] = static_cast<double>(bytes) / 10000.0;
}
BENCHMARK(BM_JsonCodificarYDecodificar10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
