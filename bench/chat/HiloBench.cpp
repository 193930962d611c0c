// Opening a thread whose 300 replies are already in the client's store, up to the first painted
// frame of its reply list (aim: under 50 ms, as for a conversation).
#include "chat/burbuja/TaPintorBurbuja.h"
#include "chat/conversacion/MensajesModelo.h"
#include "chat/hilos/HiloSheet.h"
#include "model/chats/ChatStore.h"
#include "model/personas/DirectorioStore.h"
#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <chrono>

namespace {
bool esperar(const std::function<bool()> &cond, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    // The condition is tested before the first turn, so one that already holds costs no event
    // processing. The 5 ms cap on a turn brings control back to the deadline even while events
    // keep coming.
    while (!cond() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return cond();
}
} // namespace

static void BM_AbrirHilo300(benchmark::State &estado)
{
    db::ServidorMemoria servidor;
    db::Database base(std::make_unique<db::TransporteMemoria>(servidor));
    const QDateTime t0(QDate(2026, 3, 1), QTime(9, 0));
    {
        // The parent's count of 300 agrees with the replies written below it, and its id p1 is
        // part of their path.
        const db::Async<db::Status> padre = base.document("empresas/e1/chats/c1/mensajes/p1")
                                                .set(db::Value::map({{"texto", "¿Quién revisa el contrato?"},
                                                                     {"autorUid", "bea"},
                                                                     {"hilo", 300}}));
        esperar([&] { return padre.isReady(); });
        for (int i = 0; i < 300; ++i) {
            // Whole division groups the replies in threes: 0 to 2 give 0 (bea), 3 to 5 give 1
            // (ana), 6 to 8 give 2, which is bea again.
            const bool ana = (i / 3) % 2;
            const QString texto = i % 5 ? QStringLiteral("Respuesta número %1, corta").arg(i)
                                        : QStringLiteral("Una respuesta bastante más larga, número %1, que ocupa varias "
                                                         "líneas dentro de la burbuja del hilo, como pasa a menudo.")
                                              .arg(i);
            const db::Async<db::Status> a =
                base.document(QStringLiteral("empresas/e1/chats/c1/mensajes/p1/hilo/r%1").arg(i, 4, 10, QLatin1Char('0')).toStdString())
                    .set(db::Value::map({{"texto", texto.toStdString()},
                                         {"autorUid", ana ? "ana" : "bea"},
                                         {"autorNombre", ana ? "Ana" : "Bea"},
                                         {"ts", db::Value(db::Timestamp::fromMillis(t0.addSecs(qint64(i) * 97).toMSecsSinceEpoch()))}}));
            // Each write is waited for before the next starts, so the seeding is over before the
            // first timed opening.
            esperar([&] { return a.isReady(); });
        }
    }
    ChatStore store(base);
    DirectorioStore dir(base);
    // The sheet is handed its parent message directly, so this one repeats the id, text, author
    // and count of the stored document. The id must stay p1, or the sheet would point at a thread
    // without the replies.
    Mensaje padre;
    padre.id = QStringLiteral("p1");
    padre.texto = QStringLiteral("¿Quién revisa el contrato?");
    padre.autorUid = QStringLiteral("bea");
    padre.hilo = 300;
    for (auto _ : estado) {
        HiloSheet::Partes p;
        p.db = &base;
        p.empresaId = QStringLiteral("e1");
        p.miUid = QStringLiteral("ana");
        p.miNombre = QStringLiteral("Ana");
        p.chats = &store;
        p.dir = &dir;
        QImage lienzo(640, 600, QImage::Format_ARGB32_Premultiplied);
        // The clock starts before the sheet is built, so its construction is part of the opening
        // time.
        const auto inicio = std::chrono::steady_clock::now();
        // The parts are moved from and rebuilt each round, while the parent is passed as an lvalue
        // and stays whole for the next one.
        HiloSheet v(std::move(p), HiloRef{padre, QStringLiteral("c1"), QStringLiteral("General")}, false);
        // Sized before it is shown, to the same 640 by 600 as the image that render() fills.
        v.resize(640, 600);
        const auto hecho = std::chrono::steady_clock::now();
        v.show();
        const auto mostrado = std::chrono::steady_clock::now();
        // Added up over the run in twentieths, which gives the mean for the 20 iterations
        // registered below; change both numbers together.
        estado.counters["crear_ms"] += std::chrono::duration<double, std::milli>(hecho - inicio).count() / 20;
        estado.counters["mostrar_ms"] += std::chrono::duration<double, std::milli>(mostrado - hecho).count() / 20;   // the start: the store on the thread, the read mark, the draft
        if (!esperar([&] { return v.modelo()->rowCount() >= 300; }))
            estado.SkipWithError("no llegaron las respuestas");
        const auto llegaron = std::chrono::steady_clock::now();
        v.render(&lienzo);   // the first frame: the rows in view laid out and painted
        const auto fin = std::chrono::steady_clock::now();
        // Counted from the very start, so it contains the two spans above. With 4 ms to create, 6
        // to show and 25 here, the wait for the replies took 15; what the iteration's time has
        // beyond this figure is the first frame.
        estado.counters["llegada_ms"] += std::chrono::duration<double, std::milli>(llegaron - inicio).count() / 20;
        // Manual timing expects seconds, unlike the counters in milliseconds. The sheet is
        // destroyed at the end of the body, after the span has been taken.
        estado.SetIterationTime(std::chrono::duration<double>(fin - inicio).count());
    }
}
BENCHMARK(BM_AbrirHilo300)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char **argv) { return ejecutarBenchmarks<QApplication>(argc, argv); }
