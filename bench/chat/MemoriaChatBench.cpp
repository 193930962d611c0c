// What one open chat costs in memory, in the window of 1,000 chats (VentanaChats.h): the process's
// own heap (RssAnon) and the bytes malloc hands out, before opening a chat of 2,000 messages (its
// 300 newest in the client's store), once it is painted at its end, after scrolling back 100
// screens (older pages come in as the top is reached; KB_por_mensaje_100 300 ms after the last
// step, while the scroll's row images are held, and KB_por_mensaje_100_quieta once the list has
// stood still and let them go), and after leaving it for the list's other
// side of the window. Aims: under 8 KB of heap per message while the chat is open; back within
// 10 % of "before" once it is left. One iteration: the figures are counters, in MiB.
// To see where the heap goes, MEMORIA_PARAR=antes|abierto|100|salido ends the process at that
// point (exit: the window and its chat stay alive), so two runs under heaptrack compare with
// heaptrack_print --diff.
#include "VentanaChats.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QTimer>

#include <malloc.h>

#include <cstdlib>

using namespace ventana_chats;

namespace {

void girar(int ms)
{
    QEventLoop bucle;
    QTimer::singleShot(ms, &bucle, &QEventLoop::quit);
    bucle.exec();
}

double rssAnonMiB() { return double(estadoProcesoKiB("RssAnon")) / 1024.0; }
double enUsoMiB()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// Ends the process here when MEMORIA_PARAR names this point.
void pararSi(const char *punto)
{
    if (qEnvironmentVariable("MEMORIA_PARAR") == QLatin1String(punto))
        std::exit(0);
}

} // namespace

static void BM_MemoriaChat(benchmark::State &estado)
{
    Ventana v;
    girar(300);
    if (qEnvironmentVariableIsSet("MEMORIA_CALENTAR")) {
        v.verFila(1);
        v.clic(1);
        girar(500);
        v.conversacion->cerrar();
        girar(1000);
    }
    for (auto _ : estado) {
        const double rss0 = rssAnonMiB(), uso0 = enUsoMiB();
        pararSi("antes");

        v.verFila(0);
        v.clic(0);
        QListView *lista = v.listaMensajes();
        if (!esperar([&] { return v.conversacion->modelo()->rowCount() >= kMensajes; }))
            estado.SkipWithError("no llegaron los mensajes");
        girar(300);
        const int mensajes1 = v.conversacion->visibles().size();
        const double rss1 = rssAnonMiB(), uso1 = enUsoMiB();
        pararSi("abierto");

        // 100 screens back, one at a time, each painted; older pages come in at the top.
        QScrollBar *b = lista->verticalScrollBar();
        for (int k = 0; k < 100; ++k) {
            b->setValue(b->value() - lista->viewport()->height());
            lista->viewport()->repaint();
            girar(b->value() == b->minimum() ? 60 : 5);
        }
        girar(300);
        const int mensajes2 = v.conversacion->visibles().size();
        const double rss2 = rssAnonMiB(), uso2 = enUsoMiB();
        pararSi("100");
        // The same chat once the list has stood still long enough to let its row images go.
        girar(ChatDetailView::kQuietaMs + 500);
        const double rss2q = rssAnonMiB();

        // Leaving: the window shows something else in the detail column.
        v.conversacion->cerrar();
        girar(1000);
        const double rss3 = rssAnonMiB(), uso3 = enUsoMiB();
        pararSi("salido");

        estado.counters["rss_antes"] = rss0;
        estado.counters["rss_abierto"] = rss1;
        estado.counters["rss_100_pantallas"] = rss2;
        estado.counters["rss_salido"] = rss3;
        estado.counters["uso_antes"] = uso0;
        estado.counters["uso_abierto"] = uso1;
        estado.counters["uso_100_pantallas"] = uso2;
        estado.counters["uso_salido"] = uso3;
        estado.counters["mensajes_abierto"] = mensajes1;
        estado.counters["mensajes_100_pantallas"] = mensajes2;
        estado.counters["KB_por_mensaje_abierto"] = (rss1 - rss0) * 1024.0 / std::max(1, mensajes1);
        estado.counters["KB_por_mensaje_100"] = (rss2 - rss0) * 1024.0 / std::max(1, mensajes2);
        estado.counters["KB_por_mensaje_100_quieta"] = (rss2q - rss0) * 1024.0 / std::max(1, mensajes2);
        estado.counters["salido_sobre_antes_pct"] = (rss3 - rss0) * 100.0 / rss0;
    }
}
BENCHMARK(BM_MemoriaChat)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv) { return ejecutarBenchmarks<QApplication>(argc, argv); }
