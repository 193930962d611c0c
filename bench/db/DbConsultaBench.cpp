// One filter, ordered by a timestamp, limit 300, over 10,000 documents. And a page of 25 of a
// wall of 1,000 posts in memory, newest first, after the 25 / 600 / 950 posts already read
// (`examinados`: the documents the map looked at for it).
#include "DbMensajes.h"

#include "platform/db/DocumentMap.h"
#include "platform/db/Query.h"

#include <benchmark/benchmark.h>

#include <string>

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

static void BM_PaginaHondaEnMemoria(benchmark::State &state)
{
    constexpr int kPosts = 1000;
    db::DocumentMap m;
    for (int i = 0; i < kPosts; ++i)
        m.put(db::Document(db::Path::parse("empresas/e1/posts/p" + std::to_string(i)).value(),
                           db::Value::map({{"ts", db::Timestamp{1'700'000'000 + i, 0}}, {"texto", "Hola a todos"}})));
    const db::Query muro = db::Query(db::Path::parse("empresas/e1/posts").value())
                               .orderBy(db::FieldPath{"ts"}, db::Direction::Descending);
    m.run(muro.limit(25));   // the first page
    const int ultimo = kPosts - int(state.range(0));
    const db::Query pagina = muro.startAfter({db::Timestamp{1'700'000'000 + ultimo, 0}, "p" + std::to_string(ultimo)}).limit(25);
    const std::uint64_t antes = m.examined();
    for (auto _ : state) {
        auto r = m.run(pagina);
        benchmark::DoNotOptimize(r);
    }
    state.counters["examinados"] = double(m.examined() - antes) / double(state.iterations());
}
BENCHMARK(BM_PaginaHondaEnMemoria)->Arg(25)->Arg(600)->Arg(950)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
