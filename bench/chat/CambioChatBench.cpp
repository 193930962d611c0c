// Switching chats as the window does it: a click on a chat's row in the list of 1,000 chats, up to
// the conversation of its 300 messages (already in the client's store) painted at its end, the
// chat list beside it. First visits (a chat not opened before in this window) and revisits (two
// chats opened in turn), and a switch after scrolling a long chat back (its list stood still long
// enough to let its row images go and give their pages back, so a switch cannot pay for that
// unnoticed). Aim: under 16 ms from the click to the painted end, on each.
//
// Each switch is watched for 250 ms of the event loop; the time reported is from the click to
// the end of the frame (the window's paint and flush) whose paint of the message list shows the
// whole conversation at its end and after which the list stays at its end with the same rows (rows
// above the screen measured later change the range, not what shows). Counters: `primer_ms`
// (the end of the first frame with messages), `pintados` (paints of the message list in the
// window), `pintado_fuera_del_final` (paints with messages not at the end), `cpu_ms` (main thread
// CPU over the whole window, work left for later included), `clic_ms` (the click's own handling,
// the opening included), `filas_lista` (chat-list rows repainted, from the painted area),
// `fallos_pagina` (the main thread's minor page faults over the window: pages the heap takes
// from the system again, which a loaded machine does not blur), `disenos` (rows the bubble painter
// laid out over the window, to paint or only to measure: a revisit whose rows are all known lays
// out none), `medidas_en_reposo` (rows whose guessed heights the idle passes after the frame
// replaced by their sizes, found kept or laid out).
// Under callgrind (--instr-atstart=no) only the switches are counted, for instruction counts that
// a loaded machine does not blur.
#include "VentanaChats.h"

#include "chat/conversacion/ColocacionLista.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QPaintEvent>
#include <QTimer>

#include <chrono>
#include <vector>

#include <sys/resource.h>
#include <valgrind/callgrind.h>

using namespace ventana_chats;
using RelojPared = std::chrono::steady_clock;

namespace {

struct Pintado {
    RelojPared::time_point fin;
    int filas = 0;
    int valor = 0;
    int maximo = 0;
    QString chat;
};

// Records the paints of the message list (when each ends, and what it showed) and the area of
// the chat list repainted. A paint ends with the window's update request that brought it: the
// frame is painted and flushed when that request returns (stamped there, so work queued before
// the stamp does not count as the frame's); a paint outside one is stamped right after its event.
class Observador : public QObject {
public:
    Observador(Ventana &v) : m_v(v)
    {
        v.listaMensajes()->viewport()->installEventFilter(this);
        v.listaChats()->viewport()->installEventFilter(this);
        v.ventana->installEventFilter(this);
    }
    std::vector<Pintado> pintados;
    double areaLista = 0;

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == m_v.ventana.get()) {
            if (e->type() != QEvent::UpdateRequest || m_enPeticion)
                return false;
            m_enPeticion = true;
            const std::size_t antes = pintados.size();
            QCoreApplication::sendEvent(o, e);   // this filter lets it through while m_enPeticion
            m_enPeticion = false;
            const RelojPared::time_point fin = RelojPared::now();
            for (std::size_t i = antes; i < pintados.size(); ++i)
                pintados[i].fin = fin;
            return true;
        }
        if (e->type() != QEvent::Paint)
            return false;
        if (o == m_v.listaChats()->viewport()) {
            for (const QRect &r : static_cast<QPaintEvent *>(e)->region())
                areaLista += double(r.width()) * r.height();
            return false;
        }
        const QScrollBar *b = m_v.listaMensajes()->verticalScrollBar();
        Pintado p{{}, m_v.conversacion->modelo()->rowCount(), b->value(), b->maximum(), m_v.conversacion->idCargado()};
        const std::size_t i = pintados.size();
        pintados.push_back(p);
        if (!m_enPeticion)
            QTimer::singleShot(0, this, [this, i] { pintados[i].fin = RelojPared::now(); });
        return false;
    }

private:
    Ventana &m_v;
    bool m_enPeticion = false;
};

Ventana &ventana()
{
    static Ventana *v = new Ventana;   // one window for every benchmark of the run, never torn down
    return *v;
}

// The same window over a client whose cache is a folder, as the app's is.
Ventana &ventanaCacheEnDisco()
{
    static Ventana *v = new Ventana(true);
    return *v;
}

void girar(int ms)
{
    QEventLoop bucle;
    QTimer::singleShot(ms, &bucle, &QEventLoop::quit);
    bucle.exec();
}

// Minor page faults of the calling thread so far.
double fallosPagina()
{
    rusage r{};
    getrusage(RUSAGE_THREAD, &r);
    return double(r.ru_minflt);
}

// The sums over a benchmark's switches.
struct Totales {
    int n = 0;
    double cpu = 0, primer = 0, pintados = 0, fuera = 0, filas = 0, clic = 0, fallos = 0, disenos = 0, puestas = 0,
           enReposo = 0;
};

// One switch to chat `i`, measured into `t`; false when its conversation never showed at its end.
bool cambiar(benchmark::State &estado, Ventana &v, int i, Totales &t)
{
    v.verFila(i);
    girar(20);
    Observador obs(v);
    const int altoFila = std::max(1, v.listaChats()->sizeHintForRow(0));
    const double anchoLista = v.listaChats()->viewport()->width();
    const double cpu0 = cpuHiloMs(), fallos0 = fallosPagina();
    const quint64 disenos0 = v.pintor->disenador().construidos();
    const quint64 puestas0 = TaFilasGuardadas::puestas();
    const int enReposo0 = v.conversacion->colocacion()->medidasEnReposo();
    const RelojPared::time_point t0 = RelojPared::now();
    CALLGRIND_START_INSTRUMENTATION;
    v.clic(i);
    const double clic = std::chrono::duration<double, std::milli>(RelojPared::now() - t0).count();
    girar(RUNNING_ON_VALGRIND ? 6000 : 250);   // under valgrind everything runs some 50 times slower
    CALLGRIND_STOP_INSTRUMENTATION;
    const double cpu = cpuHiloMs() - cpu0, fallos = fallosPagina() - fallos0;
    const double disenos = double(v.pintor->disenador().construidos() - disenos0);
    const double puestas = double(TaFilasGuardadas::puestas() - puestas0);
    const double enReposo = double(v.conversacion->colocacion()->medidasEnReposo() - enReposo0);
    const QString id = idChat(i);
    // The settled paint: at the end with every message, and the list at its end with the same rows
    // in every paint after it (what the screen shows stays; the range may still grow as rows above
    // it, off screen, are measured).
    int fin = -1;
    for (int k = int(obs.pintados.size()) - 1; k >= 0; --k) {
        const Pintado &p = obs.pintados[std::size_t(k)];
        const bool alFinal = p.chat == id && p.filas >= kMensajes && p.maximo > 0 && p.valor == p.maximo;
        if (!alFinal)
            break;
        if (fin >= 0) {
            const Pintado &q = obs.pintados[std::size_t(fin)];
            if (q.filas != p.filas)
                break;
        }
        fin = k;
    }
    if (fin < 0)
        return false;
    int primero = -1, fuera = 0;
    for (std::size_t k = 0; k < obs.pintados.size(); ++k) {
        const Pintado &p = obs.pintados[k];
        if (p.chat != id || p.filas == 0)
            continue;
        if (primero < 0)
            primero = int(k);
        if (p.valor != p.maximo)
            ++fuera;
    }
    const auto ms = [&](RelojPared::time_point t) { return std::chrono::duration<double, std::milli>(t - t0).count(); };
    estado.SetIterationTime(ms(obs.pintados[std::size_t(fin)].fin) / 1000.0);
    ++t.n;
    t.cpu += cpu;
    t.clic += clic;
    t.fallos += fallos;
    t.disenos += disenos;
    t.puestas += puestas;
    t.enReposo += enReposo;
    t.primer += ms(obs.pintados[std::size_t(primero)].fin);
    t.pintados += double(obs.pintados.size());
    t.fuera += fuera;
    t.filas += obs.areaLista / (anchoLista * altoFila);
    return true;
}

void informar(benchmark::State &estado, const Totales &t)
{
    if (!t.n)
        return;
    estado.counters["clic_ms"] = t.clic / t.n;
    estado.counters["cpu_ms"] = t.cpu / t.n;
    estado.counters["primer_ms"] = t.primer / t.n;
    estado.counters["pintados"] = t.pintados / t.n;
    estado.counters["pintado_fuera_del_final"] = t.fuera / t.n;
    estado.counters["filas_lista"] = t.filas / t.n;
    estado.counters["fallos_pagina"] = t.fallos / t.n;
    estado.counters["disenos"] = t.disenos / t.n;
    estado.counters["filas_puestas"] = t.puestas / t.n;   // rows written back as they were left
    estado.counters["medidas_en_reposo"] = t.enReposo / t.n;   // rows the idle passes measured
}

} // namespace

// Each iteration opens a chat this window has not opened before (chats 1 to 11).
static void BM_CambioChatPrimeraVez(benchmark::State &estado)
{
    Ventana &v = ventana();
    static int siguiente = 1;
    Totales t;
    for (auto _ : estado) {
        if (siguiente >= kConMensajes) {
            estado.SkipWithError("no quedan chats sin abrir");
            break;
        }
        if (!cambiar(estado, v, siguiente++, t)) {
            estado.SkipWithError("la conversación no quedó al final");
            break;
        }
    }
    informar(estado, t);
}
BENCHMARK(BM_CambioChatPrimeraVez)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kConMensajes - 2);

// Chats 1 and 2, opened before, in turn.
static void vueltas(benchmark::State &estado, Ventana &v)
{
    Totales t;
    int k = 0;
    for (auto _ : estado) {
        if (!cambiar(estado, v, 1 + (k++ % 2), t)) {
            estado.SkipWithError("la conversación no quedó al final");
            break;
        }
    }
    informar(estado, t);
}

static void BM_CambioChatVuelta(benchmark::State &estado) { vueltas(estado, ventana()); }
BENCHMARK(BM_CambioChatVuelta)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The same over the cache in a folder: listening again to a chat's messages reads what the cache
// holds of them from the disk store, unless the client still remembers it.
static void BM_CambioChatVueltaCacheEnDisco(benchmark::State &estado) { vueltas(estado, ventanaCacheEnDisco()); }
BENCHMARK(BM_CambioChatVueltaCacheEnDisco)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Chat 0 (2,000 messages) opened, scrolled back 100 screens one at a time (older pages come in at
// the top), left still for the list to let its row images go, then a switch to chat 1 or 2 in turn
// (both opened before, so every switch is a revisit). Only the switch is timed.
static void BM_CambioChatTrasScroll(benchmark::State &estado)
{
    Ventana &v = ventana();
    for (int i : {1, 2}) {   // as revisits even when this benchmark runs alone
        v.verFila(i);
        v.clic(i);
        girar(300);
    }
    Totales t;
    int k = 0;
    for (auto _ : estado) {
        estado.PauseTiming();   // the manual time is the switch's; this keeps the scroll out of CPU
        v.verFila(0);
        v.clic(0);
        QListView *lista = v.listaMensajes();
        if (!esperar([&] { return v.conversacion->idCargado() == idChat(0) &&
                                  v.conversacion->modelo()->rowCount() >= kMensajes; })) {
            estado.SkipWithError("no llegaron los mensajes");
            break;
        }
        girar(300);
        QScrollBar *b = lista->verticalScrollBar();
        for (int p = 0; p < 100 && b->value() > b->minimum(); ++p) {
            b->setValue(b->value() - lista->viewport()->height());
            lista->viewport()->repaint();
            girar(b->value() == b->minimum() ? 60 : 5);
        }
        girar(ChatDetailView::kQuietaMs + 500);
        estado.ResumeTiming();
        if (!cambiar(estado, v, 1 + (k++ % 2), t)) {
            estado.SkipWithError("la conversación no quedó al final");
            break;
        }
    }
    informar(estado, t);
}
BENCHMARK(BM_CambioChatTrasScroll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

int main(int argc, char **argv) { return ejecutarBenchmarks<QApplication>(argc, argv); }
