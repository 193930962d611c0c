// A listening query's result after one document of 10,000 changes, and a listen's first answer
// of 1,000 documents taken by an empty view.
#include "DbMensajes.h"

#include "platform/db/QueryView.h"

#include <benchmark/benchmark.h>

namespace {

void vista(benchmark::State &state, const db::Query &q)
{
    auto docs = dbbench::mensajes(10000);
    db::QueryView v(q);
    v.reset(docs);
    std::mt19937 rng(3);
    std::int64_t cambios = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A random message gets a new time (moves) or a new text (stays).
        auto &d = docs[rng() % docs.size()];
        const bool mueve = rng() % 2;
        d = d.withFields(mueve ? d.fields().with(db::FieldPath{"ts"}, db::Timestamp{1'700'000'000 + static_cast<std::int64_t>(rng() % 1'000'000), 0})
                               : d.fields().with(db::FieldPath{"texto"}, "editado " + std::to_string(rng())));
        const db::DocumentUpdate u{d.path(), d};
        state.ResumeTiming();
        auto cs = v.apply(u);
        cambios += static_cast<std::int64_t>(cs.changes.size());
        benchmark::DoNotOptimize(cs);
    }
    state.counters["cambios/actualización"] = benchmark::Counter(static_cast<double>(cambios) / static_cast<double>(state.iterations()));
}

const db::Path kMensajes = db::Path::parse("empresas/e1/chats/c1/mensajes").value();

} // namespace

static void BM_VistaUnCambioLimite300(benchmark::State &state)
{
    vista(state, db::Query(kMensajes).where(db::FieldPath{"eliminado"}, db::Operator::Equal, false)
                     .orderBy(db::FieldPath{"ts"}, db::Direction::Descending).limit(300));
}
BENCHMARK(BM_VistaUnCambioLimite300)->Unit(benchmark::kMicrosecond);

static void BM_VistaUnCambioLimitToLast300(benchmark::State &state)
{
    vista(state, db::Query(kMensajes).orderBy(db::FieldPath{"ts"}).limitToLast(300));
}
BENCHMARK(BM_VistaUnCambioLimitToLast300)->Unit(benchmark::kMicrosecond);

static void BM_VistaUnCambioSinLimite(benchmark::State &state)
{
    vista(state, db::Query(kMensajes).orderBy(db::FieldPath{"ts"}, db::Direction::Descending));
}
BENCHMARK(BM_VistaUnCambioSinLimite)->Unit(benchmark::kMicrosecond);

// The service's first answer to a listen, 1,000 documents in the query's order (the client hands
// them to the view in one apply), into an empty view without a limit.
static void BM_VistaPrimeraRespuesta1000(benchmark::State &state)
{
    const db::Query q = db::Query(kMensajes).orderBy(db::FieldPath{"ts"});
    auto docs = dbbench::mensajes(1000);
    db::QueryView orden(q);
    orden.reset(docs);
    std::vector<db::DocumentUpdate> us;
    for (const db::Document &d : orden.documents())
        us.push_back({d.path(), d});
    for (auto _ : state) {
        db::QueryView v(q);
        auto cs = v.apply(us);
        benchmark::DoNotOptimize(cs);
    }
}
BENCHMARK(BM_VistaPrimeraRespuesta1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
