// Latency compensation: from a local write to the writer's own listener callback, with a
// 300-message query listening (aim: under 1 ms).
#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

using namespace db;

// Times a local write until the writer's own listener is called again. A seeded in-memory server
// and one client are set up first, and the listener's first snapshot is awaited before the loop
// starts. The callback only counts its calls; each iteration writes a new document and runs the
// event loop until that count moves.
static void BM_EscrituraHastaElListenerPropio(benchmark::State &state)
{
    ServidorMemoria servidor;
    for (int i = 0; i < 300; ++i)
        servidor.documentos().put(Document(Path::parse("salas/s/mensajes/m" + std::to_string(i)).value(),
                                           Value::map({{"texto", "mensaje de prueba"}, {"ts", Timestamp{1700000000 + i, 0}}})));
    Database db(std::make_unique<TransporteMemoria>(servidor), DatabaseSettings{});
    db.setUser("ana", "ana");
    int llamadas = 0;
    auto reg = db.collection("salas/s/mensajes")
                   .orderBy(FieldPath{"ts"}, Direction::Descending)
                   .limit(300)
                   .addSnapshotListener([&](const Result<QuerySnapshot> &) { ++llamadas; });
    while (llamadas == 0)
        QCoreApplication::processEvents();
    std::int64_t n = 0;
    for (auto _ : state) {
        const int antes = llamadas;
        db.document("salas/s/mensajes/nuevo" + std::to_string(n++))
            .set({{FieldPath{"texto"}, "hola"}, {FieldPath{"ts"}, FieldValue::serverTimestamp()}});
        // Any callback ends this wait, whatever caused it, so one left over from the previous
        // write would cut the measurement short; the untimed rounds below are there to use those
        // up.
        while (llamadas == antes)
            QCoreApplication::processEvents();
        state.PauseTiming();
        // Let the acknowledgement and the service's echo settle outside the measurement.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
// Each iteration adds a document, so the collection grows from 300 to 600 while the limit keeps
// the listened result at 300.
BENCHMARK(BM_EscrituraHastaElListenerPropio)->Unit(benchmark::kMicrosecond)->Iterations(300);

int main(int argc, char **argv)
{
    return ejecutarBenchmarks<QCoreApplication>(argc, argv);
}
