// A company's directory as the app listens to it: every member follows the whole of
// empresas/e1/usuarios (one shared result), and each card holds its member's settings
// (prefsNotif, fondoChat, fondoChatFoto), which every reader but the card's owner gets without
// (Reglas::recorte). A member's presence rewrites his card: the time of that commit, which routes
// the change to every listen on the store thread, each one asking for the change's text as the
// channel does. Against the same directory with no settings on any card (nothing to cut).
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

void BM_PresenciaConElDirectorioAbierto(benchmark::State &state)
{
    const int personas = int(state.range(0));
    const bool conAjustes = state.range(1) != 0;
    ServicioBench servicio;
    Servicio &s = servicio.s;
    db::Batch alta;
    for (int i = 0; i < personas; ++i) {
        db::MapEntries m{{"nombre", db::Value("Persona " + std::to_string(i))},
                         {"email", db::Value(uid(i) + "@acme.example")},
                         {"puesto", db::Value("Ventas")},
                         {"online", db::Value(false)}};
        if (conAjustes) {
            m.emplace_back("prefsNotif", db::Value::map({{"menciones", db::Value(false)}, {"tareas", db::Value(true)}}));
            m.emplace_back("fondoChat", db::Value("menta"));
            m.emplace_back("fondoChatFoto", db::Value("https://fotos.acme.example/" + uid(i) + ".jpg"));
        }
        alta.mutations.push_back(db::Mutation::set(P("empresas/e1/usuarios/" + uid(i)), db::Value(std::move(m))));
    }
    (void)s.confirmarAhora(kServidor, std::move(alta));
    const db::Query directorio(P("empresas/e1/usuarios"));
    std::vector<Escucha> escuchas;
    for (int i = 0; i < personas; ++i)
        escuchas.push_back(s.escuchar(Identidad::usuario(uid(i)), directorio, [](const EventoEscucha &e) {
            if (e.tipo == EventoEscucha::Tipo::Cambios)
                benchmark::DoNotOptimize(e.textoCambios());
        }));
    (void)s.leerAhora(kServidor, P("empresas/e1"));   // the listens are registered
    int n = 0;
    for (auto _ : state) {
        auto m = db::Mutation::update(P("empresas/e1/usuarios/" + uid(1)),
                                      db::FieldInputs{{db::FieldPath::field("online"), db::Value(n++ % 2 == 0)}});
        auto r = s.confirmarAhora(Identidad::usuario(uid(1)), db::Batch{{*m}});
        benchmark::DoNotOptimize(r);
    }
    state.SetLabel(std::to_string(personas) + " personas con el directorio abierto" +
                   (conAjustes ? ", fichas con ajustes" : ", fichas sin ajustes"));
}
BENCHMARK(BM_PresenciaConElDirectorioAbierto)
    ->Args({200, 0})
    ->Args({200, 1})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv) { return ejecutarBenchmarks<QCoreApplication>(argc, argv); }
