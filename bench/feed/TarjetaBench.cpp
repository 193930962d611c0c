// The wall's post cards: the first paint of a card by kind (laid out and painted, never seen
// before: text, backdrop, photo, announcement, recognition; aim: under 150 µs each; a photo card
// whose photo is already in memory; and a text card whose caption is a text as members write them,
// its words drawn from a vocabulary by Zipf's law, see TextosBench.h), a kept card painted again by the wall's delegate (aim:
// under 10 µs), and the wall list of 1,000 posts
// scrolled a step at a time with every frame painted (aim: 60 frames a second or more), the first
// frame of a card made ahead in idle turns and the wall's first screen; a page of
// 25 older posts from its delivery to the first painted frame (aim: under 16 ms).
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"
#include "feed/FeedStore.h"
#include "feed/muro/pared/DisenoTarjetaPost.h"
#include "feed/muro/pared/ListaMuro.h"
#include "feed/muro/pared/PintorTarjetaPost.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"

#include "theme/color/TaFormaGuardada.h"
#include "theme/texto/TaGlifos.h"
#include "theme/texto/TaTextoDispuesto.h"

#include "EjecutarBench.h"
#include "TextosBench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <time.h>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

// This thread's CPU time (what the scheduler's preemptions on a loaded machine do not add to).
qint64 cpuDelHilo()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

FeedPost postDe(int kind, int n)
{
    FeedPost p;
    p.id = QStringLiteral("p%1-%2").arg(kind).arg(n);
    p.autor = p.autorReal = QStringLiteral("Ana Ruiz");
    p.autorUid = QStringLiteral("ana");
    p.puesto = QStringLiteral("Equipo Norte");
    // As the store gives it: the stored time, the same each time the post is mapped again.
    static const QDateTime ahora = QDateTime::currentDateTimeUtc();
    p.ts = ahora.addSecs(-60 * (n % 100000));
    p.contenido = QStringLiteral("Buenos días, equipo: hoy abrimos a las siete y el horno nuevo ya funciona. Pedido número %1.").arg(n);
    p.likes = {{QStringLiteral("beto"), QString::fromUtf8("👍")}};
    p.comentarios = 3;
    switch (kind) {
    case 1:
        p.fondo = 3;
        p.contenido = QStringLiteral("¡Abrimos el lunes %1!").arg(n);
        break;
    case 2:
    case 5:
        p.imagenUrl = QStringLiteral("http://127.0.0.1:1/foto%1.jpg").arg(n);
        p.ar = 1.5;
        break;
    case 3:
        p.esComunicado = true;
        p.tipo = QStringLiteral("comunicado");
        p.lecturas = {QStringLiteral("beto")};
        break;
    case 4:
        p.esReconocimiento = true;
        p.tipoReconocimiento = QStringLiteral("Equipo");
        p.paraUid = QStringLiteral("beto");
        p.paraNombre = QStringLiteral("Beto Gil");
        break;
    default:
        break;
    }
    return p;
}

const char *const kNombres[] = {"texto", "fondo", "foto", "comunicado", "reconocimiento", "foto en memoria",
                                "texto variado"};
constexpr int kVueltasPrimera = 3000;   // posts made per kind and run: each is painted once

void BM_TarjetaPrimeraPintura(benchmark::State &state)
{
    const int kind = int(state.range(0));
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    FeedMiembrosStore dir(base);
    ContextoTarjeta c;
    c.miUid = QStringLiteral("yo");
    c.permisos.miUid = c.miUid;
    c.directorio = &dir;
    c.marca = QColor(0x1F7AE0);
    c.marcaSolida = c.marca;
    const QColor lienzo(0xF2, 0xF2, 0xF7);
    // Every iteration a post never laid out or painted (its caption's number is new), made before
    // the timing: the wall gets its posts from the store.
    // A new series of numbers on every run (repetitions included), so no run meets a text an
    // earlier one laid out.
    static int serie = 0;
    const int desde = kVueltasPrimera * serie++;
    std::vector<FeedPost> posts;
    posts.reserve(kVueltasPrimera);
    // Kind 6: a text card whose caption is one of a run's own texts (a seed per run), from the
    // vocabulary every run shares: words of earlier cards recur as often as Zipf's law has them.
    std::optional<Textos> textos;
    if (kind == 6)
        textos.emplace(quint32(serie));
    for (int i = 0; i < kVueltasPrimera; ++i) {
        posts.push_back(postDe(kind == 6 ? 0 : kind, desde + i));
        if (textos)
            posts.back().contenido = textos->mensaje() + QStringLiteral(" ") + textos->mensaje();
    }
    // Kind 5: a photo card whose photo is already in memory (scrolled back to, or decoded before
    // it showed); each card's photo is a picture of its own (copied outside the timing), so its
    // scaled place is never a kept one.
    const bool fotoEnMemoria = kind == 5;
    QImage muestra;
    if (fotoEnMemoria) {
        muestra = QImage(1080, 720, QImage::Format_RGB32);
        for (int y = 0; y < muestra.height(); ++y)
            for (int x = 0; x < muestra.width(); ++x)
                muestra.setPixel(x, y, qRgb(x % 256, (x * y) % 256, y % 256));
    }
    QImage suFoto;
    const PintorPost::FotoDe fotoDe = [&suFoto](const QString &) { return suFoto; };
    std::size_t n = 0;
    const int dibujadasAntes = TaFormaGuardada::dibujadas();
    const TaGlifos::Cuentas glifosAntes = TaGlifos::cuentas();
    const int formadasAntes = TaTextoDispuesto::piezasFormadas();
    // What the wall's delegate does for a card it has not painted yet: lay it out, then make its
    // kept picture (texts other cards showed, symbols, avatars and the frame come from kept pieces).
    for (auto _ : state) {
        if (fotoEnMemoria) {
            state.PauseTiming();
            suFoto = muestra.copy();
            state.ResumeTiming();
        }
        const FeedPost &p = posts[n++ % posts.size()];
        const DisenoTarjetaPost d = DisenoPost::disenar(p, c, 720);
        const QImage img = PintorPost::imagenTarjeta(d, 1.0, false, c.marca, lienzo, fotoDe);
        benchmark::DoNotOptimize(img.constBits());
    }
    state.SetLabel(kNombres[kind]);
    // Pieces drawn anew per card (the card's own texts; near 0 means every other piece was kept).
    state.counters["piezasNuevas"] = double(TaFormaGuardada::dibujadas() - dibujadasAntes) / double(std::max<std::size_t>(1, n));
    // Words and spaces shaped per card (pieces of texts no card had shown).
    state.counters["formadas"] = double(TaTextoDispuesto::piezasFormadas() - formadasAntes) / double(std::max<std::size_t>(1, n));
    // Glyphs per card written straight into the picture, and drawn by Qt.
    const TaGlifos::Cuentas glifos = TaGlifos::cuentas();
    state.counters["glifosPropios"] = double(glifos.propios - glifosAntes.propios) / double(std::max<std::size_t>(1, n));
    state.counters["glifosDeQt"] = double(glifos.deQt - glifosAntes.deQt) / double(std::max<std::size_t>(1, n));
}
BENCHMARK(BM_TarjetaPrimeraPintura)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond)->Iterations(kVueltasPrimera);

struct Muro {
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    FeedModelo modelo{base};
    ListaMuroModelo *filas = nullptr;
    VistaMuro vista;
    DelegadoMuro *delegado = nullptr;

    // `cuantos` posts of the five kinds in turn (photos as text), or all of kind `tipo`, numbered
    // from `desde`.
    explicit Muro(int cuantos, int tipo = -1, int desde = 0)
    {
        modelo.iniciar(QStringLiteral("e1"), QStringLiteral("yo"), QStringLiteral("Yo"));
        FeedStore::Entrega carga;
        carga.conDatos = true;
        carga.lista.primera = true;
        for (int i = 0; i < cuantos; ++i) {
            auto p = std::make_shared<const FeedPost>(postDe(tipo >= 0 ? tipo : i % 5 == 2 ? 0 : i % 5, desde + i));
            carga.lista.cambios.push_back({p->id, p, -1, i});
        }
        modelo.store().aplicarMuro(carga, cuantos + 25);
        filas = new ListaMuroModelo(modelo, &vista);
        filas->refrescar();
        vista.setModel(filas);
        delegado = new DelegadoMuro(*filas, &vista, nullptr);
        vista.setItemDelegate(delegado);
        vista.setUniformItemSizes(false);
        vista.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        vista.resize(720, 900);
        vista.show();
        QApplication::processEvents();
    }
};

void BM_TarjetaRepintada(benchmark::State &state)
{
    Muro m(40);
    const QModelIndex i = m.filas->index(5);
    QStyleOptionViewItem o;
    o.rect = m.vista.visualRect(i);
    QImage lienzo(720, std::max(1, o.rect.bottom() + 1), QImage::Format_ARGB32_Premultiplied);
    QPainter pintor(&lienzo);
    m.delegado->paint(&pintor, o, i);   // laid out and painted once
    const int antes = m.delegado->tarjetasPintadas();
    for (auto _ : state)
        m.delegado->paint(&pintor, o, i);
    state.counters["pintadasDeNuevo"] = double(m.delegado->tarjetasPintadas() - antes);
}
BENCHMARK(BM_TarjetaRepintada)->Unit(benchmark::kMicrosecond);

// The regions the list's viewport is asked to paint (what the wall really repaints).
struct RegionesPintadas : QObject {
    QRegion ultima;
    qint64 filas = 0;   // device rows painted, summed
    int veces = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            ultima = static_cast<QPaintEvent *>(e)->region();
            filas += ultima.boundingRect().height();
            ++veces;
        }
        return false;
    }
};

// A kept card painted again as the wall does it, through the list: argument 0, the whole card (the
// window uncovered, the wall's rows laid out again); 1, the pointer going from the card's heart to
// its comment button (the region the wall asks to be painted for that, the boxes of both buttons).
// Each repaint is the list's paint of that region (the canvas around the card, the card's kept
// picture cut to the region, the wash under the pointer) and its flush to the window's backing store.
void BM_TarjetaRepintadaEnLaVista(benchmark::State &state)
{
    const bool encima = state.range(0) != 0;
    Muro m(40);
    const int fila = 5;
    m.vista.scrollTo(m.filas->index(fila), QAbstractItemView::PositionAtCenter);
    m.vista.viewport()->repaint();
    const QRect r = m.vista.visualRect(m.filas->index(fila));
    const DisenoTarjetaPost &d = m.delegado->diseno(m.filas->filas().at(fila), r.width(), false);
    RegionesPintadas regiones;
    m.vista.viewport()->installEventFilter(&regiones);
    QRegion region = r;
    if (encima) {
        auto mover = [&](ZonaPost z) {
            const QPointF en = d.zona(z)->rect.center() + r.topLeft();
            QMouseEvent e(QEvent::MouseMove, en, m.vista.viewport()->mapToGlobal(en), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
            QCoreApplication::sendEvent(m.vista.viewport(), &e);
            for (int k = 0; k < 5; ++k)
                QCoreApplication::processEvents();
        };
        mover(ZonaPost::reaccionar);
        regiones.ultima = {};
        mover(ZonaPost::comentar);
        region = regiones.ultima;
    }
    const int antes = m.delegado->tarjetasPintadas();
    for (auto _ : state)
        m.vista.viewport()->repaint(region);
    state.counters["pintadasDeNuevo"] = double(m.delegado->tarjetasPintadas() - antes);
    state.counters["pixeles"] = double(region.boundingRect().width() * region.boundingRect().height());
    state.SetLabel(encima ? "del corazón al comentario" : "la tarjeta entera");
}
BENCHMARK(BM_TarjetaRepintadaEnLaVista)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The first frame of a card made ahead, by kind (text, backdrop, photo, announcement,
// recognition): the wall shows, the card lies just below the visible ones, the event loop turns
// until the delegate made its picture in its idle turns; then its first paint by the delegate is
// timed. Every run on new numbers. Also reported: what making a card ahead costs (the idle turns'
// time per card made) and the longest idle turn.
constexpr int kVueltasAdelante = 300;
void BM_TarjetaAdelantadaPrimeraPintura(benchmark::State &state)
{
    const int kind = int(state.range(0));
    static int serie = 0;
    const int desde = 1'000'000 + 10'000 * serie++;
    Muro m(kVueltasAdelante + 8, kind, desde);
    QImage lienzo(720, 1400, QImage::Format_ARGB32_Premultiplied);
    QPainter pintor(&lienzo);
    QScrollBar *barra = m.vista.verticalScrollBar();
    const int alto = m.vista.viewport()->height();
    int n = 0, sinPreparar = 0, pintadasAlMostrar = 0;
    std::vector<qint64> tiempos;   // each first paint (the median is what a preempted run does not move)
    tiempos.reserve(kVueltasAdelante);
    qint64 cpuAdelante = 0;        // CPU time of the idle turns (this thread's)
    const int adelantadasAntes = m.delegado->tarjetasAdelantadas();
    const qint64 nsAntes = m.delegado->nsAdelante();
    for (auto _ : state) {
        state.PauseTiming();
        const QString id = QStringLiteral("p%1-%2").arg(kind).arg(desde + n++);
        const int fila = m.filas->filaDe(id);
        // The card just below the visible ones; the frame is painted, then the idle turns run.
        barra->setValue(barra->value() + m.vista.visualRect(m.filas->index(fila)).top() - alto);
        m.vista.viewport()->repaint();
        const qint64 cpu0 = cpuDelHilo();
        for (int k = 0; k < 200 && !m.delegado->preparada(id); ++k)
            QCoreApplication::processEvents();
        cpuAdelante += cpuDelHilo() - cpu0;
        if (!m.delegado->preparada(id))
            ++sinPreparar;
        QStyleOptionViewItem o;
        o.rect = QRect(QPoint(0, 0), m.vista.visualRect(m.filas->index(fila)).size());
        const QModelIndex i = m.filas->index(fila);
        const int antes = m.delegado->tarjetasPintadas();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        m.delegado->paint(&pintor, o, i);
        const qint64 e = t.nsecsElapsed();
        state.PauseTiming();
        tiempos.push_back(e);
        pintadasAlMostrar += m.delegado->tarjetasPintadas() - antes;
        state.ResumeTiming();
    }
    state.SetLabel(kNombres[kind]);
    const int hechas = m.delegado->tarjetasAdelantadas() - adelantadasAntes;
    state.counters["sinPreparar"] = double(sinPreparar);
    state.counters["pintadasAlMostrar"] = double(pintadasAlMostrar);
    state.counters["usAdelantePorTarjeta"] = hechas > 0 ? double(m.delegado->nsAdelante() - nsAntes) / 1e3 / hechas : 0;
    state.counters["usCpuAdelantePorTarjeta"] = hechas > 0 ? double(cpuAdelante) / 1e3 / hechas : 0;
    state.counters["peorTurnoMs"] = double(m.delegado->peorTurnoNs()) / 1e6;
    std::sort(tiempos.begin(), tiempos.end());
    if (!tiempos.empty())
        state.counters["medianaUs"] = double(tiempos[tiempos.size() / 2]) / 1e3;
}
BENCHMARK(BM_TarjetaAdelantadaPrimeraPintura)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond)->Iterations(kVueltasAdelante);

// Argument 1: the event loop turns once between frames (the idle turns that make cards ahead run
// there, outside the frame's time; their time per frame is reported apart). Argument 2: as the
// window paints a scroll (the backing store's pixels moved, the strip uncovered painted and
// flushed, the update the scroll posted sent at once), with the event loop turning between frames;
// arguments 0 and 1 paint the whole viewport every frame.
void BM_Desplazar1000(benchmark::State &state)
{
    const bool entreCuadros = state.range(0) != 0;
    const bool comoLaVentana = state.range(0) == 2;
    Muro m(1000);
    QScrollBar *barra = m.vista.verticalScrollBar();
    qint64 cuadros = 0, ns = 0, nsEntre = 0;
    std::vector<qint64> tiempos;
    tiempos.reserve(600);
    RegionesPintadas regiones;
    m.vista.viewport()->installEventFilter(&regiones);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        barra->setValue(barra->value() + 120 > barra->maximum() ? 0 : barra->value() + 120);
        if (comoLaVentana)
            QCoreApplication::sendPostedEvents(&m.vista, QEvent::UpdateRequest);
        else
            m.vista.viewport()->repaint();
        const qint64 e = t.nsecsElapsed();
        ns += e;
        tiempos.push_back(e);
        ++cuadros;
        if (entreCuadros) {
            state.PauseTiming();
            QElapsedTimer u;
            u.start();
            QCoreApplication::processEvents();
            nsEntre += u.nsecsElapsed();
            state.ResumeTiming();
        }
    }
    state.counters["msEntreCuadros"] = cuadros ? double(nsEntre) / 1e6 / double(cuadros) : 0;
    state.counters["cuadrosPorSegundo"] = ns > 0 ? double(cuadros) * 1e9 / double(ns) : 0;
    // 60 frames a second is every frame within 16.7 ms: the slowest and the 99th percentile.
    std::sort(tiempos.begin(), tiempos.end());
    if (!tiempos.empty()) {
        state.counters["peorCuadroMs"] = double(tiempos.back()) / 1e6;
        state.counters["p99CuadroMs"] = double(tiempos[std::min(tiempos.size() - 1, tiempos.size() * 99 / 100)]) / 1e6;
        state.counters["sobre16ms"] = double(std::count_if(tiempos.begin(), tiempos.end(), [](qint64 v) { return v > 16'666'667; }));
    }
    state.counters["filas"] = double(m.filas->rowCount());
    // Rows of pixels painted a frame (the viewport is 900 high).
    state.counters["filasPintadas"] = cuadros ? double(regiones.filas) / double(cuadros) : 0;
}
BENCHMARK(BM_Desplazar1000)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->Iterations(600);

// The wall's first screen: a first page of 25 posts (new ones every run) delivered to a wall just
// made, to its first painted frame; the idle turns after it (cards made ahead) reported apart.
void BM_PrimeraPantalla(benchmark::State &state)
{
    static int serie = 0;
    qint64 nsDespues = 0, vueltas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto m = std::make_unique<Muro>(0);
        FeedStore::Entrega e;
        e.conDatos = true;
        e.lista.primera = true;
        for (int i = 0; i < 25; ++i) {
            auto p = std::make_shared<const FeedPost>(postDe(i % 5 == 2 ? 0 : i % 5, 2'000'000 + 100 * serie + i));
            e.lista.cambios.push_back({p->id, p, -1, i});
        }
        ++serie;
        state.ResumeTiming();
        m->modelo.store().aplicarMuro(std::move(e), 50);
        m->filas->refrescar();
        m->vista.doItemsLayout();
        m->vista.viewport()->repaint();
        state.PauseTiming();
        QElapsedTimer t;
        t.start();
        for (int k = 0; k < 20; ++k)
            QCoreApplication::processEvents();
        nsDespues += t.nsecsElapsed();
        ++vueltas;
        m.reset();
        state.ResumeTiming();
    }
    state.counters["msDespuesDelPrimerCuadro"] = vueltas ? double(nsDespues) / 1e6 / double(vueltas) : 0;
}
BENCHMARK(BM_PrimeraPantalla)->Unit(benchmark::kMillisecond)->Iterations(30);

// The wall paging, the list's side: the window arrives with 25 older posts as one answer of the
// whole window (every post mapped anew, as a grown wall started again answers; a page asked for is
// a listener of its own now, timed from the ask in bench_MemoriaMuroBench's BM_PaginaHondaMuro),
// the list applies it, lays the new rows out and paints the first frame where the paging row was
// (aim: under 16 ms from delivery to frame).
void BM_PaginaDe25HastaElPrimerCuadro(benchmark::State &state)
{
    const int paginas = int(state.range(0));
    Muro m(25 * paginas);
    qint64 ns = 0, vueltas = 0;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Back to the loaded pages, scrolled to their end (where the paging row shows).
        {
            FeedStore::Entrega e;
            e.conDatos = true;
            e.lista.primera = true;
            for (int i = 0; i < 25 * paginas; ++i) {
                auto p = std::make_shared<const FeedPost>(postDe(i % 5 == 2 ? 0 : i % 5, i));
                e.lista.cambios.push_back({p->id, p, -1, i});
            }
            m.modelo.store().aplicarMuro(std::move(e), 25 * paginas + 25);
            m.filas->refrescar();
            m.vista.doItemsLayout();
            m.vista.scrollToBottom();
            m.vista.viewport()->repaint();
        }
        // The next page as the wider listener delivers it: every post of the window, 25 new at the end.
        FeedStore::Entrega e;
        e.conDatos = true;
        e.lista.primera = true;
        for (int i = 0; i < 25 * (paginas + 1); ++i) {
            auto p = std::make_shared<const FeedPost>(postDe(i % 5 == 2 ? 0 : i % 5, i < 25 * paginas ? i : 100000 + n + i));
            e.lista.cambios.push_back({p->id, p, -1, i});
        }
        ++n;
        const int fila = m.filas->rowCount() - 1;
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        m.modelo.store().aplicarMuro(std::move(e), 25 * (paginas + 1) + 25);
        m.filas->refrescar();
        m.vista.doItemsLayout();
        // The first new post where the paging row was, painted.
        m.vista.scrollTo(m.filas->index(std::min(fila, m.filas->rowCount() - 1)), QAbstractItemView::PositionAtCenter);
        m.vista.viewport()->repaint();
        ns += t.nsecsElapsed();
        ++vueltas;
    }
    state.counters["filas"] = double(m.filas->rowCount());
    state.counters["msPorPagina"] = vueltas ? double(ns) / 1e6 / double(vueltas) : 0;
}
BENCHMARK(BM_PaginaDe25HastaElPrimerCuadro)->Arg(1)->Arg(3)->Arg(28)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv) { return ejecutarBenchmarks<QApplication>(argc, argv); }
