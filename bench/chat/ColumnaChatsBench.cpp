// The chat list column over a live store of 1,000 chats when one chat changes: a chat deep in the
// list gets a new message (it moves to the top, unread), or the user opens the top chat (its read
// mark and count, as a chat switch writes them). Timed: only the column's answer to each revision
// the change makes (the pending write, its acknowledgement), from the store's change signal to the
// end of the column's slot, summed over one change.
#include "chat/ChatsColumna.h"
#include "chat/ListaChatsModelo.h"
#include "model/chats/ChatStore.h"
#include "model/personas/DirectorioStore.h"
#include "platform/cliente/Database.h"
#include "platform/cliente/References.h"
#include "platform/cliente/TransporteMemoria.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <functional>
#include <memory>

namespace {

constexpr int kChats = 1000;
const QString kYo = QStringLiteral("ana");
constexpr qint64 kBase = 1'780'000'000'000;   // 2026

bool esperar(const std::function<bool()> &cond, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return cond();
}

std::string idChat(int i) { return QStringLiteral("c%1").arg(i, 4, 10, QLatin1Char('0')).toStdString(); }

struct Columna {
    db::ServidorMemoria servidor;
    std::unique_ptr<db::Database> base = std::make_unique<db::Database>(std::make_unique<db::TransporteMemoria>(servidor));
    std::unique_ptr<ChatStore> store;
    std::unique_ptr<DirectorioStore> dir;
    std::unique_ptr<ChatsColumna> columna;
    QElapsedTimer reloj;
    qint64 ns = 0;   // the column's time since the last take()
    int revisiones = 0;

    Columna()
    {
        db::WriteBatch lote = base->batch();
        for (int i = 0; i < kChats; ++i)
            lote.set(base->document("empresas/e1/chats/" + idChat(i)),
                     db::Value::map({{"titulo", QStringLiteral("Chat número %1").arg(i).toStdString()},
                                     {"esGrupo", true},
                                     {"miembros", db::Value(db::Array{db::Value("ana"), db::Value("bea")})},
                                     {"ultimoMensaje", "hola"},
                                     {"ultimoAutorUid", "bea"},
                                     {"noLeidos", db::Value::map({{"ana", i % 3}})},
                                     {"ultimoTs", db::Value(db::Timestamp::fromMillis(kBase - qint64(i) * 60'000))}}));
        escribir(lote);
        store = std::make_unique<ChatStore>(*base);
        dir = std::make_unique<DirectorioStore>(*base);
        // Around the column's own slot: connected before it is made and after.
        QObject::connect(store.get(), &ChatStore::cambio, [this] { reloj.start(); });
        columna = std::make_unique<ChatsColumna>(*store, *dir);
        QObject::connect(store.get(), &ChatStore::cambio, [this] {
            ns += reloj.nsecsElapsed();
            ++revisiones;
        });
        store->start(QStringLiteral("e1"), kYo);
        columna->resize(340, 760);
        if (!esperar([&] { return columna->modelo()->rowCount() >= kChats; }))
            qFatal("la lista de chats no llegó");
    }

    void escribir(db::WriteBatch &lote)
    {
        const db::Async<db::Status> a = lote.commit();
        if (!esperar([&] { return a.isReady(); }) || !a.result().ok())
            qFatal("no se pudo escribir");
    }

    // Runs `cambio` and waits until the store has settled (its revision still for 20 ms).
    double medir(const std::function<void()> &cambio)
    {
        ns = 0;
        const quint64 antes = store->revision();
        cambio();
        esperar([&] { return store->revision() > antes; });
        quint64 visto = store->revision();
        while (true) {
            esperar([] { return false; }, 20);
            if (store->revision() == visto)
                break;
            visto = store->revision();
        }
        return double(ns) / 1e9;
    }
};

Columna &columna()
{
    // Left for the process's end: its widgets must not outlive the application.
    static Columna *c = new Columna;
    return *c;
}

void BM_ColumnaMensajeNuevo(benchmark::State &estado)
{
    Columna &c = columna();
    int n = 0;
    for (auto _ : estado) {
        const int k = 300 + (n * 37) % 600;
        ++n;
        estado.SetIterationTime(c.medir([&] {
            db::WriteBatch lote = c.base->batch();
            lote.update(c.base->document("empresas/e1/chats/" + idChat(k)),
                        db::FieldInputs{{db::FieldPath{"ultimoMensaje"}, QStringLiteral("nuevo %1").arg(n).toStdString()},
                                        {db::FieldPath{"ultimoTs"}, db::Value(db::Timestamp::fromMillis(kBase + qint64(n) * 1000))},
                                        {db::FieldPath{"noLeidos", "ana"}, n % 5 + 1}});
            c.escribir(lote);
        }));
    }
    estado.counters["revisiones"] = benchmark::Counter(double(c.revisiones), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ColumnaMensajeNuevo)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(40);

void BM_ColumnaAbrirChat(benchmark::State &estado)
{
    Columna &c = columna();
    c.revisiones = 0;
    int n = 0;
    for (auto _ : estado) {
        // The top chat, read, then unread again by someone else's message.
        const QString id = c.store->chats().first()->id;
        ++n;
        estado.SetIterationTime(c.medir([&] { c.store->abrirChat(id); }));
        estado.PauseTiming();
        const int contadas = c.revisiones;
        c.medir([&] {
            db::WriteBatch lote = c.base->batch();
            lote.update(c.base->document("empresas/e1/chats/" + id.toStdString()),
                        db::FieldInputs{{db::FieldPath{"ultimoTs"}, db::Value(db::Timestamp::fromMillis(kBase + 1'000'000 + qint64(n) * 1000))},
                                        {db::FieldPath{"noLeidos", "ana"}, 1}});
            c.escribir(lote);
        });
        c.revisiones = contadas;
        estado.ResumeTiming();
    }
    estado.counters["revisiones"] = benchmark::Counter(double(c.revisiones), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ColumnaAbrirChat)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(40);

} // namespace

int main(int argc, char **argv) { return ejecutarBenchmarks<QApplication>(argc, argv); }
