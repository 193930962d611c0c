// A company's wall as the app listens to it: every member follows the newest posts (ts descending,
// the app's first page of 25), each listen kept to the posts he may read (a post addressed to
// chosen people is theirs and its author's: muro::filtraMuro); members who may read the same of
// it share a result. A reaction rewrites a post: the time of that commit, which routes the
// change to every member's listen on the store thread.
#include "service/Servicio.h"
#include "ServicioBench.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <string>
#include <vector>

using namespace service;

namespace {

const Identidad kServidor = Identidad::delServidor();

std::string uid(int i)
{
    return "u" + std::to_string(i);
}

// `post` reacted to by `quien`, with state.range(0) members on the wall.
void reaccionar(benchmark::State &state, const std::string &post, const std::string &quien)
{
    const int personas = int(state.range(0));
    // One member reacts as fast as the loop turns, past a member's write rate.
    ServicioBench servicio(ServicioBench::Ritmo::sinRitmo);
    Servicio &s = servicio.s;
    db::Batch alta;
    for (int i = 0; i < personas; ++i)
        alta.mutations.push_back(db::Mutation::set(P("empresas/e1/usuarios/" + uid(i)),
                                                   db::Value::map({{"nombre", db::Value(uid(i))}})));
    // 100 posts, one in ten addressed to two people.
    for (int p = 0; p < 100; ++p) {
        db::MapEntries m{{"autorUid", db::Value(uid(p % personas))},
                         {"contenido", db::Value("Publicación " + std::to_string(p))},
                         {"ts", db::Value(db::Timestamp::fromMillis(1'766'000'000'000 + 1000 * p))},
                         {"likes", db::Value::emptyMap()}};
        if (p % 10 == 0)
            m.emplace_back("audiencia", db::Value::map({{"tipo", db::Value("personas")},
                                                        {"uids", db::Value(db::Array{db::Value(uid(1)), db::Value(uid(2))})}}));
        alta.mutations.push_back(db::Mutation::set(P("empresas/e1/muro/p" + std::to_string(p)), db::Value(std::move(m))));
    }
    (void)s.confirmarAhora(kServidor, std::move(alta));
    const db::Query muro = db::Query(P("empresas/e1/muro")).orderBy(db::FieldPath::field("ts"), db::Direction::Descending).limit(25);
    std::vector<Escucha> escuchas;
    for (int i = 0; i < personas; ++i)
        escuchas.push_back(s.escuchar(Identidad::usuario(uid(i)), muro, [](const EventoEscucha &) {}));
    (void)s.leerAhora(kServidor, P("empresas/e1"));   // the listens are registered
    int n = 0;
    for (auto _ : state) {
        const db::FieldInput reaccion = n++ % 2 ? db::FieldInput(db::FieldValue::deleteField()) : db::FieldInput(db::Value("👍"));
        auto m = db::Mutation::update(P("empresas/e1/muro/" + post), db::FieldInputs{{db::FieldPath{"likes", quien}, reaccion}});
        auto r = s.confirmarAhora(Identidad::usuario(quien), db::Batch{{*m}});
        if (!r.ok()) {
            state.SkipWithError(r.error().message().c_str());
            break;
        }
        benchmark::DoNotOptimize(r);
    }
    state.SetLabel(std::to_string(personas) + " personas con el muro abierto");
}
void BM_ReaccionConElMuroAbierto(benchmark::State &state)
{
    reaccionar(state, "p99", uid(0));
}
BENCHMARK(BM_ReaccionConElMuroAbierto)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A reaction to a post addressed to two people, in the wall's first page: only its author and
// those it names are judged for it; every other reader of the wall may not read it, by its rule
// alone, and gets nothing.
void BM_ReaccionAUnaDirigidaConElMuroAbierto(benchmark::State &state)
{
    reaccionar(state, "p90", uid(1));
}
BENCHMARK(BM_ReaccionAUnaDirigidaConElMuroAbierto)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) { return ejecutarBenchmarks<QCoreApplication>(argc, argv); }
