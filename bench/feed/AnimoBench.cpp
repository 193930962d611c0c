// The daily mood card and the climate bar repainted after one new answer among 1,000: the day's
// figures handed over as the listener does, both views refreshed and painted whole, as one frame
// of the wall does (aim: under 2 ms).
#include "feed/FechasFeed.h"
#include "feed/FeedModelo.h"
#include "feed/FeedPulsoStore.h"
#include "feed/muro/cultura/ClimaMuro.h"
#include "feed/muro/cultura/TarjetaAnimoMuro.h"

#include "permissions/TaAutorizacion.h"
#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"
#include "platform/db/Value.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <array>

namespace {

// Turns the event loop until `cond` holds or 20 s pass; false means it never held. `cond` is
// tested before each turn, so one that is already true costs no turn. Blocking instead would
// starve the commits and listeners waited for here, which need the loop to finish.
bool esperar(const std::function<bool()> &cond)
{
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > 20000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Folds the counts per score into the day's figures in one pass: slot i counts the answers that
// scored i + 1. With 100 in every slot, n is 1,000, the sum 5,500 and the mean 5.5. With no
// answers the mean is 0.0, not a division by zero.
db::Value agregado(const std::array<qint64, 10> &dist)
{
    qint64 n = 0, suma = 0;
    db::Array v;
    for (std::size_t i = 0; i < dist.size(); ++i) {
        n += dist[i];
        suma += dist[i] * qint64(i + 1);
        v.push_back(db::Value(dist[i]));
    }
    return db::Value::map({{"n", db::Value(n)},
                           {"promedio", db::Value(n ? double(suma) / double(n) : 0.0)},
                           {"distribucion", db::Value(std::move(v))}});
}

void BM_AnimoUnaRespuestaMasSobre1000(benchmark::State &state)
{
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    base.setUser("yo", "yo");
    // Taken once, so the ids and the `fecha` fields agree even if midnight passes while the
    // answers are written.
    const std::string dia = feedClaveDia(QDateTime::currentDateTime()).toStdString();
    // The company, me as its administrator (who sees who answered) and 1,000 answers of today.
    {
        db::WriteBatch b = base.batch();
        b.set(base.document("empresas/e1"), db::Value::map({{"nombre", db::Value("Norte")}}));
        b.set(base.document("empresas/e1/usuarios/yo"), db::Value::map({{"nombre", db::Value("Ana Ruiz")}, {"rol", db::Value("admin")}}));
        bool hecho = false;
        // The batch and the flag go in as parameters because a coroutine keeps those in its own
        // frame; captures would die with this temporary lambda at the end of the statement. The
        // flag says the commit ended, not that it succeeded.
        [](db::WriteBatch b, bool &hecho) -> QCoro::Task<void> {
            (void)co_await b.commit();
            hecho = true;
        }(std::move(b), hecho);
        esperar([&] { return hecho; });
    }
    // Tallied while the answers are written, so the figures built in the timed loop start from the
    // same 1,000.
    std::array<qint64, 10> dist{};
    for (int lote = 0; lote < 4; ++lote) {
        db::WriteBatch b = base.batch();
        for (int i = lote * 250; i < (lote + 1) * 250; ++i) {
            // 7 and 10 share no factor, so ten answers in a row take each score once (i = 0, 1, 2
            // give 1, 8, 5) and the 1,000 leave 100 in every slot.
            const int v = 1 + (i * 7) % 10;
            ++dist[std::size_t(v - 1)];
            const std::string uid = "u" + std::to_string(i);
            b.set(base.document("empresas/e1/pulso/" + uid + "_" + dia),
                  db::Value::map({{"uid", db::Value(uid)}, {"nombre", db::Value("Persona " + std::to_string(i))},
                                  {"fecha", db::Value(dia)}, {"v10", db::Value(qint64(v))}}));
        }
        bool hecho = false;
        [](db::WriteBatch b, bool &hecho) -> QCoro::Task<void> {
            (void)co_await b.commit();
            hecho = true;
        }(std::move(b), hecho);
        esperar([&] { return hecho; });
    }
    FeedModelo m(base);
    m.iniciar(QStringLiteral("e1"), QStringLiteral("yo"), QStringLiteral("Ana Ruiz"));
    TaAutorizacion puerta;
    puerta.iniciar(base, QStringLiteral("e1"), QStringLiteral("yo"));
    esperar([&] { return puerta.esAdmin() && !m.pulso().cargando(); });
    m.pulso().verDetalle(true);
    // The check that the set-up worked: a failed commit or an earlier wait that ran out shows here
    // as a missing answer, and the run is skipped before its loop starts.
    if (!esperar([&] { return m.pulso().animos().size() == 1000; })) {
        state.SkipWithError("the 1,000 answers did not arrive");
        return;
    }
    FeedTarjetaAnimoMuro tarjeta(m);
    tarjeta.fijarPuerta(&puerta);
    tarjeta.resize(640, tarjeta.sizeHint().height());
    FeedClimaBarra barra(m, true);
    barra.fijarPuerta(&puerta);
    barra.resize(640, barra.sizeHint().height());
    tarjeta.show();
    barra.show();
    // Made once at the views' final sizes, so the loop times the painting and not the allocation
    // of two frames.
    QImage marcoTarjeta(tarjeta.size(), QImage::Format_ARGB32_Premultiplied);
    QImage marcoBarra(barra.size(), QImage::Format_ARGB32_Premultiplied);
    qint64 i = 0;
    for (auto _ : state) {
        // One more answer: the day's figures move by one.
        ++dist[std::size_t(i++ % 10)];
        const db::Value d = agregado(dist);
        m.pulso().aplicarAgregado(&d);
        tarjeta.refrescar();
        barra.refrescar();
        QPainter pt(&marcoTarjeta);
        tarjeta.render(&pt);
        pt.end();
        QPainter pb(&marcoBarra);
        barra.render(&pb);
        pb.end();
        // `constBits` reads the pixels without detaching the image, so no copy enters the timing.
        benchmark::DoNotOptimize(marcoTarjeta.constBits());
        benchmark::DoNotOptimize(marcoBarra.constBits());
    }
    state.counters["respuestas"] = double(m.pulso().respuestas());
}

} // namespace

BENCHMARK(BM_AnimoUnaRespuestaMasSobre1000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) { return ejecutarBenchmarks<QApplication>(argc, argv); }
