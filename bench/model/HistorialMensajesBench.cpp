// The live window's merge after one new message: a 300-message window with
// ten older pages of 100 loaded, one message arrives (the window slides by
// one, the oldest live message moves into the history), and the list to draw
// is rebuilt with the outbox on top, as the conversation store publishes it.
#include "model/mensajes/TaBuzonSalida.h"
#include "model/mensajes/TaHistorialMensajes.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <memory>

namespace {

Mensaje mensajeDe(int i)
{
    Mensaje m;
    m.id = QStringLiteral("m%1").arg(i, 6, 10, QLatin1Char('0'));
    m.texto = QStringLiteral("Mensaje número %1 de la conversación, con algo de texto").arg(i);
    m.autorUid = QStringLiteral("u%1").arg(i % 7);
    m.autorNombre = QStringLiteral("Persona %1").arg(i % 7);
    m.ts = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + qint64(i) * 60'000, Qt::UTC);
    m.reacciones.insert(QStringLiteral("u1"), {QStringLiteral("👍")});
    m.miUid = QStringLiteral("u1");
    return m;
}

struct Escena {
    static constexpr int kViejos = 1000, kVivos = 300;
    TaHistorialMensajes base;
    QList<MensajeCompartido> nueva;
    TaBuzonSalida<Mensaje> buzon;

    Escena()
    {
        QList<MensajeCompartido> todos;
        for (int i = 0; i < kViejos + kVivos + 1; ++i)
            todos.append(mensajeDe(i));
        base.recibirVivos(todos.mid(kViejos, kVivos), true, true);
        for (int p = kViejos / 100 - 1; p >= 0; --p)   // ten pages, newest first, as the user scrolls
            base.recibirPagina(todos.mid(p * 100, 100), true, true, true);
        // A snapshot maps its messages anew: records of their own.
        for (const MensajeCompartido &m : todos.mid(kViejos + 1, kVivos))
            nueva.append(MensajeCompartido(*m));
        buzon.anotar(QStringLiteral("pendiente"), mensajeDe(999'999));
    }
};

// Only the measured part is timed: preparing a private copy of the history
// (the store owns its history alone) and freeing it are left out.
template <bool conLista>
void ventanaViva(benchmark::State &state)
{
    const Escena escena;
    for (auto _ : state) {
        auto h = std::make_unique<TaHistorialMensajes>(escena.base);
        h->vivos.detach();
        h->viejos.detach();
        QList<MensajeCompartido> snapshot;
        for (const MensajeCompartido &m : escena.nueva)
            snapshot.append(MensajeCompartido(*m));
        QList<MensajeCompartido> lista;
        const auto t0 = std::chrono::steady_clock::now();
        h->recibirVivos(std::move(snapshot), true, true);
        if constexpr (conLista) {
            lista = escena.buzon.fusionar(h->enConversacion(escena.buzon.envios.size()),
                                          [](const MensajeCompartido &m) -> const QString & { return m->id; },
                                          [](Mensaje m, TaEstadoEnvio e) {
                                              m.envio = e;
                                              return MensajeCompartido(std::move(m));
                                          });
            benchmark::DoNotOptimize(lista);
        }
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        if (h->viejos.size() != Escena::kViejos + 1 || (conLista && lista.size() != Escena::kViejos + Escena::kVivos + 2))
            state.SkipWithError("la historia no tiene lo que debe");
    }
}

// The merge: the snapshot taken into the history (one message slides out).
void BM_FusionVentanaViva(benchmark::State &state) { ventanaViva<false>(state); }
// The merge and the list the view draws: 1,301 messages and the outbox.
void BM_FusionYListaParaPintar(benchmark::State &state) { ventanaViva<true>(state); }
BENCHMARK(BM_FusionVentanaViva)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FusionYListaParaPintar)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return ejecutarBenchmarks<QCoreApplication>(argc, argv);
}
