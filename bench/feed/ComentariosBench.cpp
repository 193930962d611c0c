// The post detail's comments: a post of 1,000 loaded comments opened, from its comments handed to
// a list just made to the first painted frame of the detail's column (aim: under 16 ms), then on
// until the idle turns after that frame measured every row (a few milliseconds of rows each), and that column scrolled a step at a time with every frame painted (aim: 60 frames a
// second).
#include "feed/muro/detalle/ComentariosPost.h"

#include "theme/color/TaColor.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// Built on the first call and shared from then on, so every benchmark here shows the same
// comments. The texts, authors and reactions repeat in fixed cycles, which keeps the mix of row
// heights equal between runs.
const QList<FeedComentarioPtr> &milComentarios()
{
    static const QList<FeedComentarioPtr> lista = [] {
        QList<FeedComentarioPtr> r;
        const QStringList textos = {QStringLiteral("¡Enhorabuena al equipo!"),
                                    QStringLiteral("Gracias @Ana, mañana lo vemos en la reunión de las nueve y cerramos el pedido."),
                                    QStringLiteral("👍"),
                                    QStringLiteral("Yo llevo las sillas. ¿Alguien puede traer el proyector? Lo necesitamos para la "
                                                   "presentación del viernes con el cliente nuevo.")};
        for (int i = 0; i < 1000; ++i) {
            FeedComentario c;
            c.id = QStringLiteral("c%1").arg(i, 4, 10, QLatin1Char('0'));
            // Every third comment, 334 in all, is by `ana`, the uid `Columna` gives as the
            // reader's own, so the rows mix own comments with other people's.
            c.autorUid = i % 3 ? QStringLiteral("beto") : QStringLiteral("ana");
            c.autorReal = i % 3 ? QStringLiteral("Beto Gil") : QStringLiteral("Ana Ruiz");
            c.iniciales = i % 3 ? QStringLiteral("BG") : QStringLiteral("AR");
            c.color = 0x1F7AE0;
            // Four texts of different lengths take turns; the number at the end keeps any two
            // comments from having the same text.
            c.texto = textos.at(i % textos.size()) + QStringLiteral(" (%1)").arg(i);
            // One minute apart and oldest first: c0000 is 1,000 minutes old, c0999 one minute.
            c.ts = QDateTime::currentDateTimeUtc().addSecs(-60 * (1000 - i));
            // There are four texts too, so the 250 comments with reactions are the ones with the
            // first text.
            if (i % 4 == 0)
                c.likes = {{QStringLiteral("ana"), QString::fromUtf8("❤️")}, {QStringLiteral("cris"), QString::fromUtf8("👍")}};
            r.append(std::make_shared<const FeedComentario>(c));
        }
        return r;
    }();
    return lista;
}

// The detail's column as far as its comments go: a scroll area 900 points high over the list.
struct Columna {
    QScrollArea area;
    QWidget *cuerpo;
    ModeloComentariosPost filas;
    VistaComentariosPost *vista;
    DelegadoComentariosPost *delegado;

    Columna()
    {
        area.setWidgetResizable(true);
        area.resize(460, 900);
        cuerpo = new QWidget;
        auto *v = new QVBoxLayout(cuerpo);
        vista = new VistaComentariosPost(cuerpo);
        vista->setModel(&filas);
        delegado = new DelegadoComentariosPost(filas, vista, [] {
            ContextoFilaComentario x;
            x.miUid = QStringLiteral("ana");
            x.puedeComentar = true;
            x.marca = TaColor::marca().actual();
            return x;
        });
        vista->setItemDelegate(delegado);
        v->addWidget(vista);
        // Takes the height left over when the list is shorter than the viewport, so the rows stay
        // at the top.
        v->addStretch(1);
        area.setWidget(cuerpo);
        area.show();
        // Deals with the show and the first layout while the list is still empty, which keeps them
        // out of what the benchmarks time.
        QCoreApplication::processEvents();
    }
};

// Each turn needs a new column, since rows already measured would make the next opening cheaper.
// Building and destroying it happen with the clock paused.
void BM_MilComentariosHastaElPrimerCuadro(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto c = std::make_unique<Columna>();
        state.ResumeTiming();
        c->filas.fijar(milComentarios());
        c->vista->medir();
        // Applies the height just measured at once instead of waiting for a posted layout request;
        // the repaint after it is synchronous too, so the frame is complete without a turn of the
        // event loop.
        c->cuerpo->layout()->activate();
        c->area.viewport()->repaint();
        state.PauseTiming();
        state.counters["disposiciones"] = c->delegado->disposicionesCalculadas();
        // Destroyed here, with the clock paused; left to the end of the body, it would be timed.
        // The counter above has to be read first, as the delegate goes with the column.
        c.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MilComentariosHastaElPrimerCuadro)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_MilComentariosMedidosDelTodo(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto c = std::make_unique<Columna>();
        state.ResumeTiming();
        c->filas.fijar(milComentarios());
        c->vista->medir();
        c->cuerpo->layout()->activate();
        c->area.viewport()->repaint();
        // Each turn lets the idle work measure more rows; the count of rows still estimated must
        // reach zero for the loop to end.
        while (c->delegado->filasEstimadas() > 0)
            QCoreApplication::processEvents();
        // One more turn, so that what the last measured rows left queued is still part of the
        // time.
        QCoreApplication::processEvents();
        state.PauseTiming();
        state.counters["disposiciones"] = c->delegado->disposicionesCalculadas();
        c.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MilComentariosMedidosDelTodo)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_DesplazarMilComentarios(benchmark::State &state)
{
    Columna c;
    c.filas.fijar(milComentarios());
    c.vista->medir();
    c.cuerpo->layout()->activate();
    QCoreApplication::processEvents();
    // Scrolled once every row is measured (the idle turns after the first frame).
    while (c.delegado->filasEstimadas() > 0)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Settles the column at its final height, so the scroll bar's maximum covers every measured
    // row before the first step.
    c.cuerpo->layout()->activate();
    QScrollBar *barra = c.area.verticalScrollBar();
    std::vector<qint64> tiempos;
    // As many as the fixed iterations below, so storing a time never reallocates in the middle of
    // the run.
    tiempos.reserve(600);
    qint64 ns = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // Goes back to the top when a whole step no longer fits: with a maximum of 1,000, 840 goes
        // to 960, and 960 goes to 0 because 1,080 is past the end.
        barra->setValue(barra->value() + 120 > barra->maximum() ? 0 : barra->value() + 120);
        c.area.viewport()->repaint();
        const qint64 e = t.nsecsElapsed();
        ns += e;
        tiempos.push_back(e);
    }
    std::sort(tiempos.begin(), tiempos.end());
    state.counters["cuadrosPorSegundo"] = ns > 0 ? double(tiempos.size()) * 1e9 / double(ns) : 0;
    if (!tiempos.empty()) {
        state.counters["peorCuadroMs"] = double(tiempos.back()) / 1e6;
        // Needs the sorted times. With 600 frames the index is 594, which leaves five slower ones
        // above it; with a single frame it is 0.
        state.counters["p99CuadroMs"] = double(tiempos[std::min(tiempos.size() - 1, tiempos.size() * 99 / 100)]) / 1e6;
    }
    state.counters["altoLista"] = c.vista->height();
}
BENCHMARK(BM_DesplazarMilComentarios)->Unit(benchmark::kMicrosecond)->Iterations(600);

} // namespace

int main(int argc, char **argv) { return ejecutarBenchmarks<QApplication>(argc, argv); }
