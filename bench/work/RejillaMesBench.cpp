// The month grid of the tasks tab: from its construction to its first painted frame (a month
// whose every day has tasks, the selected day in it), and one repaint of the shown grid.
#include "EjecutarBench.h"

#include "work/FechasTrabajo.h"
#include "work/agenda/RejillaMesTrabajo.h"

#include "model/TaCalendarioTrabajo.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

QHash<QString, ConteoDiaProductividad> conteosDelMes(const QDateTime &dia)
{
    QHash<QString, ConteoDiaProductividad> c;
    const QDateTime primero = RejillaMesTrabajo::primeroDelMes(dia);
    for (int i = 0; i < 31; ++i) {
        ConteoDiaProductividad d;
        d.pendientes = i % 4;
        d.hechas = i % 3;
        c.insert(claveDia(primero.addDays(i)), d);
    }
    return c;
}

void BM_RejillaMesPrimerCuadro(benchmark::State &state)
{
    const QDateTime dia = TaCalendarioTrabajo::inicioDelDia(QDateTime::currentDateTime());
    const QHash<QString, ConteoDiaProductividad> conteos = conteosDelMes(dia);
    QImage lienzo(QSize(420, 360), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        RejillaMesTrabajo rejilla;
        rejilla.fijar(dia, conteos);
        rejilla.resize(420, rejilla.sizeHint().height());
        rejilla.show();
        QApplication::processEvents();   // the layout and polish the first show asks for
        QPainter p(&lienzo);
        rejilla.render(&p);
        p.end();
        state.PauseTiming();
        rejilla.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RejillaMesPrimerCuadro)->Unit(benchmark::kMillisecond);

void BM_RejillaMesRepintar(benchmark::State &state)
{
    const QDateTime dia = TaCalendarioTrabajo::inicioDelDia(QDateTime::currentDateTime());
    RejillaMesTrabajo rejilla;
    rejilla.fijar(dia, conteosDelMes(dia));
    rejilla.resize(420, rejilla.sizeHint().height());
    rejilla.show();
    QApplication::processEvents();
    QImage lienzo(QSize(420, 360), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&lienzo);
        rejilla.render(&p);
    }
}
BENCHMARK(BM_RejillaMesRepintar)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return ejecutarBenchmarks<QApplication>(argc, argv); }
