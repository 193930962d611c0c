// Several instances on one PostgreSQL database next to one SQLite instance, in the same run:
// writers split over the instances commit into one collection while listens split over them
// follow it. Commits per second, and the time from a commit to each listen that sees it (p50,
// p99), separately for listens on the instance that committed and on the other one.
//
// Needs a cluster: TANDELO_PRUEBAS_POSTGRES (`make bench` starts a throwaway one through
// scripts/con-postgres); without it the PostgreSQL cases report an error and SQLite still runs.
#include "service/Servicio.h"

#include "../../tests/service/BasePostgres.h"
#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace service;
using Reloj = std::chrono::steady_clock;

namespace {

const Identidad kServidor = Identidad::delServidor();
constexpr int kOyentes = 200;
constexpr auto kDuracion = std::chrono::seconds(3);

int64_t ahoraNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Reloj::now().time_since_epoch()).count();
}

// Commit-to-listen times, in microseconds, of listens on the committing instance and on another.
struct Latencias {
    std::mutex m;
    std::vector<int64_t> propias, cruzadas;
    std::atomic<int64_t> entregas{0};

    void anotar(int instanciaOyente, const EventoEscucha &e)
    {
        if (e.tipo != EventoEscucha::Tipo::Cambios)
            return;
        const int64_t ahora = ahoraNs();
        std::lock_guard l(m);
        for (const db::DocumentChange &c : e.cambios.changes) {
            const db::Value *t = c.document.get("t");
            const db::Value *i = c.document.get("i");
            if (!t || !i)
                continue;
            (i->integerValue() == instanciaOyente ? propias : cruzadas).push_back((ahora - t->integerValue()) / 1000);
            ++entregas;
        }
    }
};

double percentil(std::vector<int64_t> &v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return double(v[std::min(v.size() - 1, size_t(p * double(v.size())))]) / 1000.0;
}

// state.range(0): writers; state.range(1): 0 one SQLite instance, 1 one PostgreSQL instance,
// 2 two PostgreSQL instances.
void BM_Servicio_Instancias(benchmark::State &state)
{
    const int escritores = int(state.range(0));
    const int modo = int(state.range(1));
    const int nInstancias = modo == 2 ? 2 : 1;
    for (auto _ : state) {
        std::unique_ptr<pruebas::BasePostgres> base;
        if (modo > 0) {
            std::string motivo;
            base = pruebas::BasePostgres::crear(motivo);
            if (!base) {
                state.SkipWithError(motivo.c_str());
                return;
            }
        }
        std::vector<std::unique_ptr<QTemporaryDir>> carpetas;
        std::vector<std::unique_ptr<Servicio>> instancias;
        for (int i = 0; i < nInstancias; ++i) {
            carpetas.push_back(std::make_unique<QTemporaryDir>());
            OpcionesServicio o;
            o.carpetaDatos = carpetas.back()->path();
            o.escucharRed = false;
            if (base)
                o.almacen = QString::fromStdString(base->conexion());
            instancias.push_back(std::make_unique<Servicio>(o));
            QString error;
            if (!instancias.back()->iniciar(&error)) {
                state.SkipWithError(error.toUtf8().constData());
                return;
            }
        }
        const db::Query q(*db::Path::parse("empresas/e1/chats/c1/mensajes"));
        Latencias lat;
        std::vector<Escucha> escuchas;
        std::atomic<int> iniciales{0};
        for (int o = 0; o < kOyentes; ++o) {
            const int i = o % nInstancias;
            escuchas.push_back(instancias[size_t(i)]->escuchar(kServidor, q, [&lat, &iniciales, i](const EventoEscucha &e) {
                if (e.tipo == EventoEscucha::Tipo::Inicial)
                    ++iniciales;
                lat.anotar(i, e);
            }));
        }
        while (iniciales.load() < kOyentes)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));

        std::atomic<int64_t> confirmados{0}, fallidos{0};
        const Reloj::time_point inicio = Reloj::now();
        const Reloj::time_point fin = inicio + kDuracion;
        std::vector<std::thread> hilos;
        for (int w = 0; w < escritores; ++w) {
            hilos.emplace_back([&, w] {
                const int i = w % nInstancias;
                const db::Path ruta = *db::Path::parse("empresas/e1/chats/c1/mensajes/w" + std::to_string(w));
                for (int64_t n = 0; Reloj::now() < fin; ++n) {
                    db::Batch b;
                    b.mutations.push_back(db::Mutation::set(
                        ruta, db::Value::map({{"t", db::Value(ahoraNs())}, {"i", db::Value(int64_t(i))},
                                              {"n", db::Value(n)}, {"texto", db::Value("Un mensaje de prueba.")}})));
                    (instancias[size_t(i)]->confirmarAhora(kServidor, std::move(b)).ok() ? confirmados : fallidos)++;
                }
            });
        }
        for (auto &h : hilos)
            h.join();
        const double segundos = std::chrono::duration<double>(Reloj::now() - inicio).count();
        // Every listen sees every commit (each one changes a document of the collection).
        const int64_t esperadas = confirmados.load() * kOyentes;
        const Reloj::time_point limite = Reloj::now() + std::chrono::seconds(30);
        while (lat.entregas.load() < esperadas && Reloj::now() < limite)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));

        state.SetIterationTime(segundos);
        std::lock_guard l(lat.m);
        state.counters["commits_s"] = double(confirmados.load()) / segundos;
        state.counters["fallidos"] = double(fallidos.load());
        state.counters["sin_entregar"] = double(esperadas - lat.entregas.load());
        state.counters["p50_ms"] = percentil(lat.propias, 0.50);
        state.counters["p99_ms"] = percentil(lat.propias, 0.99);
        if (nInstancias > 1) {
            state.counters["p50_cruzado_ms"] = percentil(lat.cruzadas, 0.50);
            state.counters["p99_cruzado_ms"] = percentil(lat.cruzadas, 0.99);
        }
        escuchas.clear();
        for (auto &s : instancias)
            s->detener();
    }
}

} // namespace

BENCHMARK(BM_Servicio_Instancias)
    ->ArgNames({"escritores", "modo"})
    ->ArgsProduct({{1, 10, 25, 50}, {0, 1, 2}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    return ejecutarBenchmarks<QCoreApplication>(argc, argv);
}
