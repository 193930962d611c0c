// A 500-mutation batch with transforms, committed over 10,000 documents.
#include "DbMensajes.h"

#include "platform/db/DocumentMap.h"

#include <benchmark/benchmark.h>

static void BM_Lote500ConTransformaciones(benchmark::State &state)
{
    db::DocumentMap base;
    for (auto &d : dbbench::mensajes(10000))
        base.put(std::move(d));
    std::vector<db::Path> rutas;
    // The paths are read from the filled map, so the updates below target documents that exist in
    // it.
    for (const auto &[p, d] : base.all())
        rutas.push_back(p);
    std::mt19937 rng(5);
    db::Batch lote;
    for (int i = 0; i < 500; ++i) {
        const db::Path &p = rutas[rng() % rutas.size()];
        // Gives 125 mutations of each kind. The path is drawn even for the last kind, which uses
        // only its parent, and the same path can be drawn more than once.
        switch (i % 4) {
        case 0:
            lote.mutations.push_back(db::Mutation::update(p, {{db::FieldPath{"hilo"}, db::FieldValue::increment(std::int64_t{1})},
                                                              {db::FieldPath{"hiloUltimoTs"}, db::FieldValue::serverTimestamp()}})
                                         .value());
            break;
        case 1:
            // Two path segments: the dot belongs to the key u.9 and does not split it.
            lote.mutations.push_back(
                db::Mutation::update(p, {{db::FieldPath{"leidoPor", "u.9"}, db::FieldValue::serverTimestamp()}}).value());
            break;
        case 2:
            lote.mutations.push_back(db::Mutation::set(p, {{db::FieldPath{"reacciones", "u5"}, db::FieldValue::arrayUnion({"❤️"})},
                                                           {db::FieldPath{"fijado"}, true}},
                                                       true)
                                         .value());
            break;
        default:
            // Here i is 3, 7 and so on up to 499, so these ids differ from each other and from the
            // base ones, which start with m.
            lote.mutations.push_back(db::Mutation::set(p.parent().child("n" + std::to_string(i)).value(),
                                                       {{db::FieldPath{"texto"}, "nuevo"}, {db::FieldPath{"ts"}, db::FieldValue::serverTimestamp()}})
                                         .value());
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        // The commit changes the map, so each pass starts from its own copy of base; otherwise the
        // second pass would find the n documents already there.
        db::DocumentMap m = base;
        state.ResumeTiming();
        auto r = m.commit(lote, db::WriteContext{db::Timestamp{1'800'000'000, 0}, false});
        benchmark::DoNotOptimize(r);
        state.PauseTiming();
        // Emptying the map while the clock is stopped keeps the release of its documents out of
        // the measured time.
        m = db::DocumentMap();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Lote500ConTransformaciones)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
