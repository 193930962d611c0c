// What the wall costs in memory and what it gives back once left: the wall screen as the window
// holds it (one page of a stack of areas, its model started when the feed shows and stopped when
// another area does) on an in-memory service with 1,000 posts as the seeding script writes them.
// The process's own heap (RssAnon) and the bytes malloc hands out before the feed is shown, once
// the wall was scrolled through 875 posts (the load-more row asking for each page as it shows),
// 1 s after leaving it for another area, and `kEsperaSalidoMs` after (past the time the feed lets
// go of what nobody sees). Aim: back within 10 % of "before" by then. Then the feed is shown
// again: how many posts the wall shows in the frame it comes back in (none would be an empty
// flash) and the posts and documents the stores and the client hold there.
// Argument 0: the feed never lets go once left (as it was before FeedModelo::soltar), 1: as now,
// 2: as now, the feed shown and left without scrolling (what showing it costs at all).
// MEMORIA_PARAR=antes|lleno|salido|esperado ends the process at that point (exit: everything
// stays alive), so two runs under heaptrack compare with heaptrack_print --diff.
#include "feed/FeedModelo.h"
#include "feed/FeedStore.h"
#include "feed/muro/pared/FeedContenido.h"
#include "feed/muro/pared/ListaMuro.h"
#include "theme/color/TaPintura.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/References.h"
#include "platform/cliente/TransporteMemoria.h"

#include "EjecutarBench.h"
#include "TextosBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

#include <ctime>
#include <malloc.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace {

constexpr int kPosts = 1000;
constexpr int kRecorridos = 875;
// Past FeedModelo::kSoltarTrasMs, as the real window was measured (40 s after leaving).
constexpr int kEsperaSalidoMs = 40'000;

void girar(int ms)
{
    QEventLoop bucle;
    QTimer::singleShot(ms, &bucle, &QEventLoop::quit);
    bucle.exec();
}

bool esperar(const std::function<bool()> &cond, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

long estadoProcesoKiB(const std::string &campo)
{
    std::ifstream f("/proc/self/status");
    std::string linea;
    while (std::getline(f, linea))
        if (linea.rfind(campo + ":", 0) == 0)
            return std::stol(linea.substr(campo.size() + 1));
    return -1;
}

double rssAnonMiB() { return double(estadoProcesoKiB("RssAnon")) / 1024.0; }
double enUsoMiB()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

void pararSi(const char *punto)
{
    if (qEnvironmentVariable("MEMORIA_PARAR") == QLatin1String(punto))
        std::exit(0);
}

struct Ventana {
    db::ServidorMemoria servidor;
    // The client's cache on disk, as the app keeps it (LevelDB).
    QTemporaryDir carpeta;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor),
                      db::DatabaseSettings{carpeta.filePath(QStringLiteral("cache")).toStdString()}};
    FeedModelo modelo{base};
    QWidget ventana;
    QStackedWidget *areas = nullptr;
    FeedContenido *muro = nullptr;
    QLabel *otraArea = nullptr;

    Ventana()
    {
        llenar();
        auto *h = new QHBoxLayout(&ventana);
        h->setContentsMargins(0, 0, 0, 0);
        areas = new QStackedWidget(&ventana);
        otraArea = new QLabel(QStringLiteral("Chats"), areas);
        muro = new FeedContenido(modelo, PiezasMuro{}, areas);
        areas->addWidget(otraArea);
        areas->addWidget(muro);
        h->addWidget(areas);
        ventana.resize(760, 900);
        ventana.show();
        girar(200);
    }

    void escribir(db::WriteBatch &lote)
    {
        const db::Async<db::Status> a = lote.commit();
        if (!esperar([&] { return a.isReady(); }) || !a.result().ok())
            qFatal("no se pudo escribir");
    }

    // Five people, 1,000 posts oldest first: one to five sentences each, a title on every third,
    // an announcement every tenth (as scripts/sembrar-chats writes them).
    void llenar()
    {
        const char *const nombres[] = {"Ana Sembrada", "Beto Gil", "Carla Sanz", "Dani Mora", "Eva Rey"};
        {
            db::WriteBatch lote = base.batch();
            lote.set(base.document("empresas/e1"), db::Value::map({{"nombre", db::Value("Sembrada")}}));
            for (int i = 0; i < 5; ++i)
                lote.set(base.document("empresas/e1/usuarios/u" + std::to_string(i)),
                         db::Value::map({{"nombre", db::Value(nombres[i])}, {"rol", db::Value(i ? "miembro" : "admin")}}));
            escribir(lote);
        }
        Textos textos;
        QRandomGenerator azar(7);
        const int frases[] = {1, 1, 2, 3, 5};
        for (int desde = 0; desde < kPosts; desde += 100) {
            db::WriteBatch lote = base.batch();
            for (int k = desde; k < desde + 100; ++k) {
                QString texto;
                for (int s = frases[azar.bounded(5)]; s > 0; --s)
                    texto += (texto.isEmpty() ? QString() : QStringLiteral(" ")) + textos.mensaje();
                const int autor = k % 5;
                db::MapEntries d{
                    {"autor", db::Value(nombres[autor])},
                    {"autorUid", db::Value("u" + std::to_string(autor))},
                    {"iniciales", db::Value(QString::fromUtf8(nombres[autor]).left(1).toStdString())},
                    {"contenido", db::Value(texto.toStdString())},
                    {"titulo", db::Value(k % 3 == 0 ? textos.palabra().toStdString() : std::string())},
                    {"tipo", db::Value("general")},
                    {"esComunicado", db::Value(k % 10 == 0)},
                    {"comentarios", db::Value(0)},
                    {"ts", db::Value(db::Timestamp{1'700'000'000 + k * 60, 0})},
                };
                char id[32];
                std::snprintf(id, sizeof id, "sembrado-%04d", k);
                lote.set(base.document(std::string("empresas/e1/muro/") + id), db::Value(std::move(d)));
            }
            escribir(lote);
        }
    }

    void mostrarFeed()
    {
        modelo.iniciar(QStringLiteral("e1"), QStringLiteral("u0"), QStringLiteral("Ana Sembrada"));
        areas->setCurrentWidget(muro);
    }
    void irAOtraArea()
    {
        modelo.detener();
        areas->setCurrentWidget(otraArea);
    }
    int postsEnFilas() const
    {
        int n = 0;
        for (const FilaMuro &f : muro->filas()->filas())
            n += f.tipo == FilaMuro::Tipo::post;
        return n;
    }
    // Screen by screen down the wall, each painted, until `n` posts are loaded.
    bool recorrer(int n)
    {
        QListView *lista = muro->lista();
        QScrollBar *b = lista->verticalScrollBar();
        return esperar(
            [&] {
                if (modelo.store().posts().size() >= n && !modelo.store().cargandoMas())
                    return true;
                b->setValue(b->value() + lista->viewport()->height());
                lista->viewport()->repaint();
                girar(5);
                return false;
            },
            120000);
    }
};

} // namespace

static void BM_MemoriaMuro(benchmark::State &estado)
{
    Ventana v;
    if (estado.range(0) == 0)
        v.modelo.fijarEsperaSoltar(std::numeric_limits<int>::max());
    for (auto _ : estado) {
        const double rss0 = rssAnonMiB(), uso0 = enUsoMiB();
        pararSi("antes");

        v.mostrarFeed();
        if (!esperar([&] { return !v.modelo.store().cargando() && v.postsEnFilas() > 0; }))
            estado.SkipWithError("el muro no llegó");
        if (estado.range(0) != 2 && !v.recorrer(kRecorridos))
            estado.SkipWithError("no se cargaron las páginas");
        girar(300);
        const double rss1 = rssAnonMiB(), uso1 = enUsoMiB();
        const int recorridos = v.postsEnFilas();
        const double docs1 = double(v.base.documentsInMemory());
        pararSi("lleno");

        v.irAOtraArea();
        girar(1000);
        const double rss2 = rssAnonMiB(), uso2 = enUsoMiB();
        pararSi("salido");
        girar(kEsperaSalidoMs - 1000);
        const double rss3 = rssAnonMiB(), uso3 = enUsoMiB();
        const double posts3 = double(v.modelo.store().posts().size());
        const double docs3 = double(v.base.documentsInMemory());
        pararSi("esperado");

        // Back: the frame it comes back in shows the wall's posts.
        QElapsedTimer t;
        t.start();
        v.mostrarFeed();
        v.ventana.repaint();
        const double msVuelta = double(t.nsecsElapsed()) / 1e6;
        const int alVolver = v.postsEnFilas();
        const bool conLista = v.muro->pila()->currentWidget() == v.muro->lista();

        estado.counters["rss_antes"] = rss0;
        estado.counters["rss_lleno"] = rss1;
        estado.counters["rss_salido"] = rss2;
        estado.counters["rss_esperado"] = rss3;
        estado.counters["uso_antes"] = uso0;
        estado.counters["uso_lleno"] = uso1;
        estado.counters["uso_salido"] = uso2;
        estado.counters["uso_esperado"] = uso3;
        estado.counters["posts_recorridos"] = recorridos;
        estado.counters["docs_lleno"] = docs1;
        estado.counters["posts_esperado"] = posts3;
        estado.counters["docs_esperado"] = docs3;
        estado.counters["posts_al_volver"] = conLista ? alVolver : 0;
        estado.counters["ms_vuelta"] = msVuelta;
        estado.counters["esperado_sobre_antes_pct"] = (rss3 - rss0) * 100.0 / rss0;
        estado.counters["crecimiento_lleno"] = rss1 - rss0;
    }
}
BENCHMARK(BM_MemoriaMuro)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

// One page of 25 older posts deep in the wall: the wall scrolled until `range(0)` posts are
// loaded, then the load-more asked for once; the time from the ask to the page's first painted
// frame (its 25 rows among the list's), once per process (the scroll there is most of the run).
// Aim: within one frame (16 ms) at any depth. `peor_turno_ms`: the longest turn of the event loop
// from the ask to that frame (the in-memory service answers on this thread), what stops the wheel.
// `cpu_gui_ms`: this thread's CPU time over the same stretch; far under `ms_pagina`, the thread
// waited (for the scheduler on a loaded machine, or for another thread).
static void BM_PaginaHondaMuro(benchmark::State &estado)
{
    Ventana v;
    const int antes = int(estado.range(0));
    v.mostrarFeed();
    if (!esperar([&] { return !v.modelo.store().cargando() && v.postsEnFilas() > 0; }) || !v.recorrer(antes))
        estado.SkipWithError("no se cargaron las páginas");
    // MURO_ASENTAR_MS: how long the wall settles first (300 ms; under callgrind 15000, so the
    // cards made ahead in idle turns are done and the page alone is counted).
    girar(qEnvironmentVariableIsSet("MURO_ASENTAR_MS") ? qEnvironmentVariableIntValue("MURO_ASENTAR_MS") : 300);
    for (auto _ : estado) {
        const int hasta = int(v.modelo.store().posts().size()) + FeedStore::kPagina;
        QElapsedTimer t;
        timespec c0{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c0);
        t.start();
        // Under `valgrind --tool=callgrind --instr-atstart=no`, the page alone is counted.
        CALLGRIND_START_INSTRUMENTATION;
        v.modelo.store().cargarMas();
        // The longest turn of the event loop meanwhile: what would stop the wheel.
        qint64 peorTurno = 0;
        QElapsedTimer turno;
        while (v.postsEnFilas() < hasta || v.modelo.store().cargandoMas()) {
            if (t.elapsed() > 30000) {
                estado.SkipWithError("la página no llegó");
                break;
            }
            turno.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            peorTurno = std::max(peorTurno, turno.nsecsElapsed());
        }
        turno.start();
        v.muro->lista()->viewport()->repaint();
        peorTurno = std::max(peorTurno, turno.nsecsElapsed());
        CALLGRIND_STOP_INSTRUMENTATION;
        estado.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        estado.counters["ms_pagina"] = double(t.nsecsElapsed()) / 1e6;
        estado.counters["peor_turno_ms"] = double(peorTurno) / 1e6;
        timespec c1{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c1);
        estado.counters["cpu_gui_ms"] = (double(c1.tv_sec - c0.tv_sec) * 1e9 + double(c1.tv_nsec - c0.tv_nsec)) / 1e6;
        estado.counters["posts"] = v.postsEnFilas();
    }
}
BENCHMARK(BM_PaginaHondaMuro)->Arg(25)->Arg(600)->Arg(950)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// What the wheel meets going down the wall at a steady pace: a notch (72 points) every
// `kPasoRuedaMs`, as a hand turns it, each followed by its frame, from the top until `range(0)`
// pages more than the first are in the rows. `cuadros_con_fila`: the frames (of `cuadros`) that
// showed the load-more row ("Cargando más publicaciones…", the wheel at the wall's end waiting);
// `veces_fila`, the times it came on screen, `ms_con_fila` how long it stayed in all and
// `ms_fila_mas_larga` the longest stay; `peor_turno_ms`, the longest turn of the event loop over
// the run (what holds a notch back). Aim: the row never on screen, no turn past a frame.
static void BM_RuedaPorPaginasMuro(benchmark::State &estado)
{
    constexpr int kPasoRuedaMs = 40;
    Ventana v;
    v.mostrarFeed();
    if (!esperar([&] { return !v.modelo.store().cargando() && v.postsEnFilas() > 0; }))
        estado.SkipWithError("el muro no llegó");
    girar(300);
    QListView *lista = v.muro->lista();
    QWidget *vp = lista->viewport();
    ListaMuroModelo *filas = v.muro->filas();
    const auto filaEnPantalla = [&] {
        const int fila = filas->filaDe(QStringLiteral("#mas"));
        return fila >= 0 && vp->rect().intersects(lista->visualRect(filas->index(fila)));
    };
    for (auto _ : estado) {
        const int hasta = v.postsEnFilas() + int(estado.range(0)) * FeedStore::kPagina;
        int cuadros = 0, conFila = 0, veces = 0;
        qint64 peorTurno = 0, enFila = 0, filaMasLarga = 0, desdeFila = -1;
        QElapsedTimer t, turno;
        t.start();
        for (qint64 muesca = 0; v.postsEnFilas() < hasta; ++muesca) {
            if (t.elapsed() > 120000) {
                estado.SkipWithError("las páginas no llegaron");
                break;
            }
            // The notch when it is due, then its frame.
            while (t.nsecsElapsed() < muesca * kPasoRuedaMs * 1'000'000) {
                turno.start();
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
                peorTurno = std::max(peorTurno, turno.nsecsElapsed());
            }
            turno.start();
            const QPointF centro = QPointF(vp->rect().center());
            QWheelEvent rueda(centro, vp->mapToGlobal(centro), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(vp, &rueda);
            vp->repaint();
            peorTurno = std::max(peorTurno, turno.nsecsElapsed());
            ++cuadros;
            const qint64 ahora = t.nsecsElapsed();
            if (filaEnPantalla()) {
                ++conFila;
                if (desdeFila < 0) {
                    desdeFila = ahora;
                    ++veces;
                }
            } else if (desdeFila >= 0) {
                enFila += ahora - desdeFila;
                filaMasLarga = std::max(filaMasLarga, ahora - desdeFila);
                desdeFila = -1;
            }
        }
        estado.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        estado.counters["cuadros"] = cuadros;
        estado.counters["cuadros_con_fila"] = conFila;
        estado.counters["veces_fila"] = veces;
        estado.counters["ms_con_fila"] = double(enFila) / 1e6;
        estado.counters["ms_fila_mas_larga"] = double(filaMasLarga) / 1e6;
        estado.counters["peor_turno_ms"] = double(peorTurno) / 1e6;
        estado.counters["posts"] = v.postsEnFilas();
    }
}
BENCHMARK(BM_RuedaPorPaginasMuro)->Arg(6)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The feed's first show on a client whose cache holds its wall (another run's, as the app's next
// launch finds it): a new model and wall screen on the same client, shown, and a frame painted
// after every turn of the event loop until the wall shows its posts, their counts and its scroll
// bar. `frames`: the frames painted until then (1: complete in the first); `ms`: to that frame.
// Aim: one frame, within 50 ms. Argument 1: shown a second time (left and back within 30 s;
// aim: one frame, within 16 ms). Argument 2: shown again as argument 1, after another area let
// go of the shared painting memos while the wall was hidden (`TaPintura::olvidarMemos`, as the
// areas made ahead do 30 s after they are made). Under `valgrind --tool=callgrind
// --instr-atstart=no` the show alone is counted, from the model's start to the frame that
// completes it.
static void BM_PrimeraVistaMuroDesdeCache(benchmark::State &estado)
{
    Ventana v;
    v.mostrarFeed();
    if (!esperar([&] { return !v.modelo.store().cargando() && v.postsEnFilas() > 0; }))
        estado.SkipWithError("el muro no llegó");
    girar(300);
    v.irAOtraArea();
    girar(300);
    if (estado.range(0) == 2)
        TaPintura::olvidarMemos();
    std::unique_ptr<FeedModelo> modelo;
    FeedContenido *muro = v.muro;
    FeedModelo *m = &v.modelo;
    if (estado.range(0) == 0) {
        // A new model and screen: nothing of the first run's but the client's cache.
        modelo = std::make_unique<FeedModelo>(v.base);
        muro = new FeedContenido(*modelo, PiezasMuro{}, v.areas);
        v.areas->addWidget(muro);
        m = modelo.get();
        girar(100);
    }
    for (auto _ : estado) {
        QElapsedTimer t;
        CALLGRIND_START_INSTRUMENTATION;
        t.start();
        m->iniciar(QStringLiteral("e1"), QStringLiteral("u0"), QStringLiteral("Ana Sembrada"));
        v.areas->setCurrentWidget(muro);
        const auto completo = [&] {
            if (muro->pila()->currentWidget() != muro->lista())
                return false;
            int posts = 0;
            for (const FilaMuro &f : muro->filas()->filas())
                posts += f.tipo == FilaMuro::Tipo::post;
            return posts > 0 && muro->lista()->verticalScrollBar()->maximum() > 0;
        };
        int cuadros = 0;
        for (;;) {
            v.ventana.repaint();
            ++cuadros;
            if (completo() || t.elapsed() > 5000)
                break;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        CALLGRIND_STOP_INSTRUMENTATION;
        estado.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        estado.counters["ms"] = double(t.nsecsElapsed()) / 1e6;
        estado.counters["cuadros"] = cuadros;
    }
    if (modelo) {
        modelo->detener();
        delete muro;
    }
}
BENCHMARK(BM_PrimeraVistaMuroDesdeCache)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv) { return ejecutarBenchmarks<QApplication>(argc, argv); }
