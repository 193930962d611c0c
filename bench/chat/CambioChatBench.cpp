// Switching chats as the window does it: a click on a chat's row in the list of 1,000 chats, up to
// the conversation of its 300 messages (already in the client's store) painted at its end, the
// chat list beside it. First visits (a chat not opened before in this window) and revisits (two
// chats opened in turn). Aim: under 16 ms from the click to the painted end, on both.
//
// Each switch is watched for 250 ms of the event loop; the time reported is from the click to
// the end of the frame (the window's paint and flush) whose paint of the message list shows the
// whole conversation at its end and after which the list stays at its end with the same rows (rows
// above the screen measured later change the range, not what shows). Counters: `primer_ms`
// (the end of the first frame with messages), `pintados` (paints of the message list in the
// window), `pintado_fuera_del_final` (paints with messages not at the end), `cpu_ms` (main thread
// CPU over the whole window, work left for later included), `clic_ms` (the click's own handling,
// the opening included), `filas_lista` (chat-list rows repainted, from the painted area).
// Under callgrind (--instr-atstart=no) only the switches are counted, for instruction counts that
// a loaded machine does not blur.
#include "VentanaChats.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QPaintEvent>
#include <QTimer>

#include <chrono>
#include <vector>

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

void girar(int ms)
{
    QEventLoop bucle;
    QTimer::singleShot(ms, &bucle, &QEventLoop::quit);
    bucle.exec();
}

// One switch to chat `i`, measured; false when its conversation never showed at its end.
bool cambiar(benchmark::State &estado, Ventana &v, int i, double &cpuTotal, double &primerTotal, double &pintadosTotal,
             double &fueraTotal, double &filasTotal, double &clicTotal)
{
    v.verFila(i);
    girar(20);
    Observador obs(v);
    const int altoFila = std::max(1, v.listaChats()->sizeHintForRow(0));
    const double anchoLista = v.listaChats()->viewport()->width();
    const double cpu0 = cpuHiloMs();
    const RelojPared::time_point t0 = RelojPared::now();
    CALLGRIND_START_INSTRUMENTATION;
    v.clic(i);
    const double clic = std::chrono::duration<double, std::milli>(RelojPared::now() - t0).count();
    girar(RUNNING_ON_VALGRIND ? 6000 : 250);   // under valgrind everything runs some 50 times slower
    CALLGRIND_STOP_INSTRUMENTATION;
    const double cpu = cpuHiloMs() - cpu0;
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
    cpuTotal += cpu;
    clicTotal += clic;
    primerTotal += ms(obs.pintados[std::size_t(primero)].fin);
    pintadosTotal += double(obs.pintados.size());
    fueraTotal += fuera;
    filasTotal += obs.areaLista / (anchoLista * altoFila);
    return true;
}

void informar(benchmark::State &estado, int n, double cpu, double primer, double pintados, double fuera, double filas,
              double clic)
{
    estado.counters["clic_ms"] = clic / n;
    estado.counters["cpu_ms"] = cpu / n;
    estado.counters["primer_ms"] = primer / n;
    estado.counters["pintados"] = pintados / n;
    estado.counters["pintado_fuera_del_final"] = fuera / n;
    estado.counters["filas_lista"] = filas / n;
}

} // namespace

// Each iteration opens a chat this window has not opened before (chats 1 to 11).
static void BM_CambioChatPrimeraVez(benchmark::State &estado)
{
    Ventana &v = ventana();
    static int siguiente = 1;
    double cpu = 0, primer = 0, pintados = 0, fuera = 0, filas = 0, clic = 0;
    int n = 0;
    for (auto _ : estado) {
        if (siguiente >= kConMensajes) {
            estado.SkipWithError("no quedan chats sin abrir");
            break;
        }
        if (!cambiar(estado, v, siguiente++, cpu, primer, pintados, fuera, filas, clic)) {
            estado.SkipWithError("la conversación no quedó al final");
            break;
        }
        ++n;
    }
    if (n)
        informar(estado, n, cpu, primer, pintados, fuera, filas, clic);
}
BENCHMARK(BM_CambioChatPrimeraVez)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kConMensajes - 2);

// Chats 1 and 2, opened before, in turn.
static void BM_CambioChatVuelta(benchmark::State &estado)
{
    Ventana &v = ventana();
    double cpu = 0, primer = 0, pintados = 0, fuera = 0, filas = 0, clic = 0;
    int n = 0, k = 0;
    for (auto _ : estado) {
        if (!cambiar(estado, v, 1 + (k++ % 2), cpu, primer, pintados, fuera, filas, clic)) {
            estado.SkipWithError("la conversación no quedó al final");
            break;
        }
        ++n;
    }
    if (n)
        informar(estado, n, cpu, primer, pintados, fuera, filas, clic);
}
BENCHMARK(BM_CambioChatVuelta)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char **argv) { return ejecutarBenchmarks<QApplication>(argc, argv); }
