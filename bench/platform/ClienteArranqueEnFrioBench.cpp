// Cold start from the disk cache: open the cache folder, listen to a 300-message query and get
// the first snapshot, offline (aim: under 20 ms).
#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace db;

namespace {
// Fills a cache folder once through an online client, then times fresh offline clients that open
// the same folder and wait for their first snapshot. Both phases use this same query and the same
// user, so the timed listener asks for what the first run stored. The first client is closed by
// its scope before the timed loop reopens the folder.
QueryReference consulta(Database &db)
{
    return db.collection("empresas/e/chats/c/mensajes").orderBy(FieldPath{"ts"}, Direction::Descending).limit(300);
}
} // namespace

static void BM_ArranqueEnFrioDesdeLaCache(benchmark::State &state)
{
    QTemporaryDir dir;
    const std::string carpeta = dir.filePath("firestore/app/proyecto/main").toStdString();
    ServidorMemoria servidor;
    for (int i = 0; i < 300; ++i)
        servidor.documentos().put(Document(
            Path::parse("empresas/e/chats/c/mensajes/m" + std::to_string(i)).value(),
            Value::map({{"texto", "Un mensaje de longitud normal para una conversación de trabajo."},
                        {"autorUid", "u1"}, {"autorNombre", "Ana López"}, {"ts", Timestamp{1700000000 + i, 0}},
                        {"leido", Value::map({{"u1", true}, {"u2", true}})}})));
    {
        // A first run online fills the cache.
        Database db(std::make_unique<TransporteMemoria>(servidor), DatabaseSettings{carpeta});
        db.setUser("ana", "ana");
        bool listo = false;
        auto reg = consulta(db).addSnapshotListener([&](const Result<QuerySnapshot> &r) {
            // A snapshot served from the cache, or one with fewer than 300 messages, does not
            // count: the fill ends only once the server's full result has arrived.
            listo = r.ok() && !r->metadata().isFromCache && r->size() == 300;
        });
        while (!listo)
            QCoreApplication::processEvents();
    }
    for (auto _ : state) {
        // Opening the client is part of the measured time, and so is closing it at the end of the
        // iteration's body.
        Database db(std::make_unique<TransporteMemoria>(servidor, false), DatabaseSettings{carpeta});
        db.setUser("ana", "ana");
        std::size_t docs = 0;
        // An error is stored as 1, so the wait below ends and the size check reports it; an empty
        // snapshot leaves 0 and the wait goes on.
        auto reg = consulta(db).addSnapshotListener([&](const Result<QuerySnapshot> &r) { docs = r.ok() ? r->size() : 1; });
        while (docs == 0)
            QCoreApplication::processEvents();
        if (docs != 300)
            state.SkipWithError("the cache did not give the 300 messages");
    }
}
BENCHMARK(BM_ArranqueEnFrioDesdeLaCache)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char **argv)
{
    return ejecutarBenchmarks<QCoreApplication>(argc, argv);
}
