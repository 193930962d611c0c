// A page deep in a company's wall of 1,000 posts, as the app asks for it when its member scrolls
// past `range(0)` posts: the new last page (the 25 after the post it ends at) and the page before
// it closed at that post, both listens of the member, until their first results are in. Under
// `valgrind --tool=callgrind --instr-atstart=no` only the page is counted. `leidos`: the
// documents the service read from its store for the two.
#include "service/Servicio.h"
#include "ServicioBench.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <QCoreApplication>

#include <condition_variable>
#include <mutex>
#include <string>

using namespace service;

namespace {

const Identidad kServidor = Identidad::delServidor();
constexpr int kPosts = 1000;

db::Value tsDe(int i)
{
    return db::Value(db::Timestamp::fromMillis(1'766'000'000'000 + 1000 * std::int64_t(i)));
}

std::string post(int i)
{
    return "empresas/e1/muro/p" + std::to_string(i);
}

void BM_PaginaHondaServicio(benchmark::State &state)
{
    ServicioBench servicio;
    Servicio &s = servicio.s;
    db::Batch alta;
    alta.mutations.push_back(db::Mutation::set(P("empresas/e1/usuarios/ana"), db::Value::map({{"nombre", db::Value("Ana")}})));
    for (int p = 0; p < kPosts; ++p) {
        alta.mutations.push_back(db::Mutation::set(
            P(post(p)), db::Value::map({{"autorUid", db::Value("ana")},
                                        {"contenido", db::Value("Publicación " + std::to_string(p))},
                                        {"ts", tsDe(p)},
                                        {"likes", db::Value::emptyMap()}})));
        if (alta.mutations.size() == 400) {
            (void)s.confirmarAhora(kServidor, std::move(alta));
            alta = {};
        }
    }
    (void)s.confirmarAhora(kServidor, std::move(alta));
    const Identidad ana = Identidad::usuario("ana");
    const db::Query muro = db::Query(P("empresas/e1/muro")).orderBy(db::FieldPath::field("ts"), db::Direction::Descending);
    // The first results, waited for asleep (a thread spinning would be counted too).
    std::mutex m;
    std::condition_variable cv;
    int llegadas = 0;
    auto contar = [&](const EventoEscucha &) {
        std::lock_guard l(m);
        ++llegadas;
        cv.notify_all();
    };
    auto esperar = [&](int n) {
        std::unique_lock l(m);
        cv.wait(l, [&] { return llegadas >= n; });
        llegadas = 0;
    };
    // The wall's top page, as the app has it open.
    Escucha arriba = s.escuchar(ana, muro.limit(25), contar);
    esperar(1);

    const int antes = int(state.range(0));
    const int fin = kPosts - antes;   // the post the window ends at
    const db::Query cerrada = muro.startAfter({tsDe(fin + 25), "p" + std::to_string(fin + 25)}).endAt({tsDe(fin), "p" + std::to_string(fin)}).limit(100);
    const db::Query ultima = muro.startAfter({tsDe(fin), "p" + std::to_string(fin)}).limit(25);
    std::uint64_t leidos = 0;
    for (auto _ : state) {
        const std::uint64_t l0 = s.documentosLeidos();
        CALLGRIND_START_INSTRUMENTATION;
        Escucha a = s.escuchar(ana, cerrada, contar);
        Escucha b = s.escuchar(ana, ultima, contar);
        esperar(2);
        CALLGRIND_STOP_INSTRUMENTATION;
        leidos += s.documentosLeidos() - l0;
    }
    state.counters["leidos"] = double(leidos) / double(state.iterations());
}
// 50 pages each, so that callgrind's count is of as many as the time's.
BENCHMARK(BM_PaginaHondaServicio)->Arg(25)->Arg(600)->Arg(950)->Iterations(50)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) { return ejecutarBenchmarks<QCoreApplication>(argc, argv); }
