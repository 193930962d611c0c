// The chat list's merge: five legs holding 2,000 chats, one chat changes
// (a new message moves it to the top) and the list is rebuilt.
#include "model/chats/ChatStore.h"
#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

Chat chatDe(int i, qint64 ms)
{
    Chat c;
    c.id = QStringLiteral("chat%1").arg(i, 5, 10, QLatin1Char('0'));
    c.titulo = QStringLiteral("Chat número %1").arg(i);
    c.detalle = QStringLiteral("Grupo");
    c.iniciales = QStringLiteral("CN");
    c.miembros = {QStringLiteral("u1"), QStringLiteral("u%1").arg(i)};
    c.nombres.insert(QStringLiteral("u1"), QStringLiteral("Ana"));
    c.ultimoMensaje = QStringLiteral("Último mensaje del chat %1").arg(i);
    c.ultimoAutorUid = QStringLiteral("u%1").arg(i);
    c.ultimoTs = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    c.noLeidos.insert(QStringLiteral("u1"), i % 3);
    c.miUid = QStringLiteral("u1");
    return c;
}

void BM_JuntarCincoPatas(benchmark::State &state)
{
    db::ServidorMemoria servidor;
    db::Database base(std::make_unique<db::TransporteMemoria>(servidor));
    ChatStore store(base);
    store.start("e1", "u1");
    const quint64 gen = store.generacion();

    // Legs of 1,600 / 200 / 100 / 50 / 50 chats; the open chats of leg 4 are also in leg 0.
    const int tamanos[] = {1600, 200, 100, 50, 50};
    std::array<QHash<QString, Chat>, ChatStore::kPatas> patas;
    int n = 0;
    for (int p = 0; p < ChatStore::kPatas; ++p) {
        for (int i = 0; i < tamanos[p]; ++i) {
            const int id = p == 4 ? i * 7 : n++;
            const Chat c = chatDe(id, 1'700'000'000'000 + qint64(id) * 60'000);
            patas[std::size_t(p)].insert(c.id, c);
        }
    }
    for (int p = 0; p < ChatStore::kPatas; ++p)
        store.aplicar(p, gen, patas[std::size_t(p)]);

    // Two versions of leg 0 that differ in one chat's last message.
    QHash<QString, Chat> a = patas[0];
    QHash<QString, Chat> b = patas[0];
    Chat &cambiado = b[QStringLiteral("chat00500")];
    cambiado.ultimoMensaje = QStringLiteral("¡Nuevo!");
    cambiado.ultimoTs = QDateTime::fromMSecsSinceEpoch(1'800'000'000'000, Qt::UTC);

    bool par = false;
    for (auto _ : state) {
        store.aplicar(0, gen, par ? a : b);
        par = !par;
        benchmark::DoNotOptimize(store.chats().data());
    }
    state.counters["chats"] = double(store.chats().size());
}
BENCHMARK(BM_JuntarCincoPatas)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return ejecutarBenchmarks<QCoreApplication>(argc, argv);
}
