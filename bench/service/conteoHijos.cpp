// A post's comment count and a thread's reply count are set to the truth on every member's write
// that adds or deletes one (service/derivaciones/ConteoHijos.h), which lists the subcollection: the time of a
// comment's commit (the comment and the app's increment, as the app writes them) on a post with
// 100, 1,000 and 10,000 comments, and of a thread reply with as many replies.
#include "service/Servicio.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <string>

using namespace service;

namespace {

const Identidad kServidor = Identidad::delServidor();

db::Path P(const std::string &s)
{
    return *db::Path::parse(s);
}

void BM_UnoMasConMuchos(benchmark::State &state)
{
    const int previos = int(state.range(0));
    const bool hilo = state.range(1) != 0;
    QTemporaryDir dir;
    OpcionesServicio o;
    o.carpetaDatos = dir.path();
    o.escucharRed = false;
    // One member writes thousands of comments in a row here, far past the burst a member may.
    o.ritmoEscritura = false;
    Servicio s(o);
    s.iniciar();
    const std::string padre = hilo ? "empresas/e1/chats/g1/mensajes/m0" : "empresas/e1/muro/p0";
    const std::string col = padre + (hilo ? "/hilo/" : "/comentarios/");
    const char *campo = hilo ? "hilo" : "comentarios";
    db::Batch alta;
    alta.mutations.push_back(db::Mutation::set(P("empresas/e1/usuarios/ana"), db::Value::map({{"nombre", db::Value("Ana")}})));
    if (hilo)
        alta.mutations.push_back(db::Mutation::set(
            P("empresas/e1/chats/g1"),
            db::Value::map({{"titulo", db::Value("Equipo")}, {"creadorUid", db::Value("ana")},
                            {"admins", db::Value(db::Array{db::Value("ana")})}, {"miembros", db::Value(db::Array{db::Value("ana")})}})));
    alta.mutations.push_back(db::Mutation::set(
        P(padre), db::Value::map({{"texto", db::Value("Hola")}, {"contenido", db::Value("Hola")}, {"autorUid", db::Value("ana")},
                                  {campo, db::Value(std::int64_t(previos))}})));
    for (int i = 0; i < previos; ++i)
        alta.mutations.push_back(db::Mutation::set(
            P(col + "c" + std::to_string(i)),
            db::Value::map({{"texto", db::Value("Visto")}, {"autorUid", db::Value("ana")}, {"uid", db::Value("ana")}})));
    (void)s.confirmarAhora(kServidor, std::move(alta));
    int n = 0;
    for (auto _ : state) {
        const std::string id = "n" + std::to_string(n++);
        auto sube = db::Mutation::update(P(padre), db::FieldInputs{{db::FieldPath::field(campo), db::FieldValue::increment(std::int64_t(1))}});
        auto r = s.confirmarAhora(
            Identidad::usuario("ana"),
            db::Batch{{db::Mutation::set(P(col + id), db::Value::map({{"texto", db::Value("Uno más")}, {"autorUid", db::Value("ana")},
                                                                     {"uid", db::Value("ana")}})),
                       *sube}});
        if (!r.ok())
            state.SkipWithError(r.error().message().c_str());
        benchmark::DoNotOptimize(r);
    }
    state.SetLabel(std::to_string(previos) + (hilo ? " respuestas" : " comentarios"));
}
BENCHMARK(BM_UnoMasConMuchos)
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv) { return ejecutarBenchmarks<QCoreApplication>(argc, argv); }
