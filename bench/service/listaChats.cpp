// A company's chat lists as the app listens to them: every member follows the company's chats
// with the app's five queries (those holding him in `miembros`, channels, his note, spaces'
// groups, open chats), each kept to the chats he takes part in (Reglas::filtraDocumentos). A
// message's send rewrites its chat's last message: the time of that commit, which routes the
// change to every member's listens on the store thread, in a group of five and in a channel.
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

db::Mutation fijar(const std::string &ruta, db::Value v)
{
    return db::Mutation::set(P(ruta), std::move(v));
}

std::string uid(int i)
{
    return "u" + std::to_string(i);
}

void BM_EnvioConListasDeChats(benchmark::State &state)
{
    const int personas = int(state.range(0));
    const bool canal = state.range(1) != 0;
    ServicioBench servicio;
    Servicio &s = servicio.s;
    db::Batch alta;
    for (int i = 0; i < personas; ++i)
        alta.mutations.push_back(fijar("empresas/e1/usuarios/" + uid(i), db::Value::map({{"nombre", db::Value(uid(i))}})));
    // Groups of five and a few channels.
    for (int g = 0; g < personas / 5; ++g) {
        db::Array miembros;
        for (int k = 0; k < 5; ++k)
            miembros.emplace_back(uid(g * 5 + k));
        alta.mutations.push_back(fijar("empresas/e1/chats/g" + std::to_string(g),
                                       db::Value::map({{"titulo", db::Value("Grupo")}, {"esGrupo", db::Value(true)},
                                                       {"creadorUid", db::Value(uid(g * 5))},
                                                       {"admins", db::Value(db::Array{db::Value(uid(g * 5))})},
                                                       {"miembros", db::Value(std::move(miembros))}})));
    }
    for (int c = 0; c < 5; ++c)
        alta.mutations.push_back(fijar("empresas/e1/chats/canal" + std::to_string(c),
                                       db::Value::map({{"titulo", db::Value("Avisos")}, {"esCanal", db::Value(true)},
                                                       {"creadorUid", db::Value(uid(0))},
                                                       {"admins", db::Value(db::Array{db::Value(uid(0))})},
                                                       {"miembros", db::Value(db::Array{db::Value(uid(0))})}})));
    (void)s.confirmarAhora(kServidor, std::move(alta));
    const db::Path chats = P("empresas/e1/chats");
    std::vector<Escucha> escuchas;
    for (int i = 0; i < personas; ++i) {
        const Identidad yo = Identidad::usuario(uid(i));
        const db::Value v(uid(i));
        const db::Query qs[] = {db::Query(chats).where(db::FieldPath::field("miembros"), db::Operator::ArrayContains, v),
                                db::Query(chats).where(db::FieldPath::field("esCanal"), db::Operator::Equal, db::Value(true)),
                                db::Query(chats).where(db::FieldPath::field("soloUid"), db::Operator::Equal, v),
                                db::Query(chats).where(db::FieldPath::field("grupoDeEspacio"), db::Operator::Equal, db::Value(true)),
                                db::Query(chats).where(db::FieldPath::field("abierto"), db::Operator::Equal, db::Value(true))};
        for (const db::Query &q : qs)
            escuchas.push_back(s.escuchar(yo, q, [](const EventoEscucha &) {}));
    }
    (void)s.leerAhora(kServidor, P("empresas/e1"));   // the listens are registered
    const std::string chat = canal ? "empresas/e1/chats/canal0" : "empresas/e1/chats/g0";
    int n = 0;
    for (auto _ : state) {
        auto m = db::Mutation::update(P(chat), db::FieldInputs{{db::FieldPath::field("ultimoMensaje"),
                                                                db::Value("Mensaje " + std::to_string(n++))}});
        auto r = s.confirmarAhora(Identidad::usuario(uid(0)), db::Batch{{*m}});
        benchmark::DoNotOptimize(r);
    }
    state.SetLabel(std::to_string(personas) + (canal ? " personas, un canal" : " personas, un grupo"));
}
BENCHMARK(BM_EnvioConListasDeChats)
    ->Args({200, 0})
    ->Args({200, 1})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv) { return ejecutarBenchmarks<QCoreApplication>(argc, argv); }
