// One filter, ordered by a timestamp, limit 300, over 10,000 documents.
#include "DbMensajes.h"

#include "platform/db/Query.h"

#include <benchmark/benchmark.h>

static void BM_ConsultaFiltroOrdenLimite(benchmark::State &state)
{
    const auto docs = dbbench::mensajes(10000);
    const db::Query q = db::Query(db::Path::parse("empresas/e1/chats/c1/mensajes").value())
                            .where(db::FieldPath{"eliminado"}, db::Operator::Equal, false)
                            .orderBy(db::FieldPath{"ts"}, db::Direction::Descending)
                            .limit(300);
    for (auto _ : state) {
        auto r = q.run(docs);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ConsultaFiltroOrdenLimite)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
