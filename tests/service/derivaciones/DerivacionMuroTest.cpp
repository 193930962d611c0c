// The day's mood result on the shared PostgreSQL store: two instances committing answers of one
// day at the same time, overwriting them as they go, leave a result that matches the answers.
#include "Ayudas.h"
#include "service/depositos/DepositoPostgres.h"
#include "service/derivaciones/DerivacionMuro.h"
#include "service/motor/Motor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

using namespace service;
using namespace pruebas;
using db::Value;

// Two engines, each with its own connection to one PostgreSQL database, take answers from a thread
// each and derive the day's result under `pulsoDia` from them. Every read and commit goes through
// an engine's queue, and the calling thread waits for the answer. Once both threads have joined,
// the result is read through each engine and must count people, not writes.
TEST(DerivacionMuro, ElPulsoDelDiaQuedaExactoConDosInstanciasALaVez)
{
    std::string motivo;
    if (!BasePostgres::disponible(motivo))
        GTEST_SKIP() << motivo;
    auto base = BasePostgres::crear(motivo);
    ASSERT_TRUE(base) << motivo;
    const Identidad servidor = Identidad::delServidor();
    std::vector<std::shared_ptr<Motor>> motores;
    for (int i = 0; i < 2; ++i) {
        std::string error;
        auto d = DepositoPostgres::abrir(base->conexion(), {}, error, {});
        ASSERT_TRUE(d) << error;
        motores.push_back(std::make_shared<Motor>(std::move(d)));
        motores.back()->fijarDerivadores({derivacionMuro()});
        motores.back()->arrancar();
    }
    // fut.get() waits for the queued task; without it the task would use p and f, captured by
    // reference, after they are gone.
    auto enHilo = [](Motor &m, auto f) {
        std::promise<decltype(f())> p;
        auto fut = p.get_future();
        m.encolar([&] { p.set_value(f()); });
        return fut.get();
    };
    // Each instance: ten people, each answer overwritten four times; the last one of person k
    // is k + 1.
    std::atomic<int> fallos{0};
    std::vector<std::thread> hilos;
    for (int i = 0; i < 2; ++i) {
        hilos.emplace_back([&, i] {
            for (int n = 0; n < 40; ++n) {
                // n % 10 picks both the person and the answer: for i = 0, n = 3, 13, 23 and 33 all
                // write 4 to u03's document.
                const std::string id = "u" + std::to_string(i) + std::to_string(n % 10) + "_2026-12-18";
                const db::Batch b{{fijar("empresas/e1/pulso/" + id,
                                         Value::map({{"uid", Value(id.substr(0, 3))}, {"valor", Value(n % 10 + 1)},
                                                     {"escala", Value(10)}, {"fecha", Value("2026-12-18")}}))}};
                if (!enHilo(*motores[size_t(i)], [&] { return motores[size_t(i)]->confirmar(servidor, {{}, b}, false); }).ok())
                    ++fallos;
            }
        });
    }
    for (auto &h : hilos)
        h.join();
    EXPECT_EQ(fallos.load(), 0);
    for (auto &m : motores) {
        auto doc = enHilo(*m, [&] { return m->leer(servidor, P("empresas/e1/pulsoDia/2026-12-18")); });
        ASSERT_TRUE(doc.ok() && *doc);
        // Two instances of ten people give 20 answers out of 80 writes. Their sum is 2 x 55 = 110,
        // so the mean is 110 / 20 = 5.5, and each value from 1 to 10 appears twice.
        EXPECT_EQ((**doc).get("n")->integerValue(), 20);
        EXPECT_EQ((**doc).get("promedio")->numberValue(), 5.5);
        const db::Array &dist = (**doc).get("distribucion")->arrayValue();
        ASSERT_EQ(dist.size(), 10u);
        for (const Value &v : dist)
            EXPECT_EQ(v.integerValue(), 2);
    }
    for (auto &m : motores)
        m->detener();
}
