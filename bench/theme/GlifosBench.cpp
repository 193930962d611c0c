// Glyphs written straight into a picture (TaGlifos): a paragraph of a bubble's text drawn again and
// again once the tables are learnt, on a plain surface (the entries put together for that colour)
// and on a gradient (each covered pixel read from the channels' entries), and drawn the first time
// (every coverage taken from Qt and every entry learnt from it). The counters give the glyphs per
// draw written here and by Qt, and the bytes the coverages and the tables keep.
#include "theme/texto/TaGlifos.h"
#include "theme/color/TaPintura.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGlyphRun>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTextLayout>
#include <QTextLine>

#include <cstring>

namespace {

const QString kTexto = QStringLiteral(
    "Buenos días, equipo: hoy abrimos a las siete y el horno nuevo ya funciona. ¿Quién trae las llaves "
    "del almacén? Pedido número 4512, año 2026; confirmar ventas antes del viernes.");

QList<QGlyphRun> runs(const QFont &f, double ancho)
{
    QTextLayout l(kTexto, f);
    l.beginLayout();
    double y = 0;
    for (QTextLine linea = l.createLine(); linea.isValid(); linea = l.createLine()) {
        linea.setLineWidth(ancho);
        linea.setPosition(QPointF(0, y));
        y += linea.height();
    }
    l.endLayout();
    return l.glyphRuns();
}

// 0: a plain surface, learnt; 1: a gradient, learnt; 2: a plain surface, nothing learnt yet.
void BM_GlifosDibujados(benchmark::State &estado)
{
    const int caso = int(estado.range(0));
    const QFont f = TaPintura::fuente(14);
    const QList<QGlyphRun> rs = runs(f, 300);
    // The surface painted once; each draw starts from a copy of its pixels.
    QImage base(320, 120, QImage::Format_RGB32);
    {
        QPainter p(&base);
        QLinearGradient g(0, 0, 320, 0);
        g.setColorAt(0, QColor(0xFF, 0x6B, 0x6B));
        g.setColorAt(1, QColor(0xFF, 0xC8, 0x6B));
        if (caso == 1)
            p.fillRect(base.rect(), g);
        else
            p.fillRect(base.rect(), QColor(0x1F, 0x7A, 0xE0));
    }
    QImage lienzo(base.size(), base.format());
    const auto dibujar = [&] {
        std::memcpy(lienzo.bits(), base.constBits(), std::size_t(base.sizeInBytes()));
        QPainter p(&lienzo);
        p.setPen(Qt::white);
        for (const QGlyphRun &r : rs)
            TaGlifos::dibujar(p, QPointF(8.25, 6), r);
    };
    TaGlifos::olvidar();
    for (int i = 0; i < 3 && caso != 2; ++i)
        dibujar();   // learnt (a glyph over another's pixels teaches a few more entries each time)
    const TaGlifos::Cuentas antes = TaGlifos::cuentas();
    for (auto _ : estado) {
        if (caso == 2) {
            estado.PauseTiming();
            TaGlifos::olvidar();
            estado.ResumeTiming();
        }
        dibujar();
        benchmark::DoNotOptimize(lienzo.constBits());
    }
    const TaGlifos::Cuentas despues = TaGlifos::cuentas();
    const double n = double(std::max<qint64>(1, estado.iterations()));
    const char *const nombres[] = {"liso", "degradado", "primera vez"};
    estado.SetLabel(nombres[caso]);
    estado.counters["propios"] = double(despues.propios - (caso == 2 ? 0 : antes.propios)) / (caso == 2 ? 1 : n);
    estado.counters["deQt"] = double(despues.deQt - (caso == 2 ? 0 : antes.deQt)) / (caso == 2 ? 1 : n);
    estado.counters["coberturas"] = double(TaGlifos::memoria().coberturas);
    estado.counters["tablas"] = double(TaGlifos::memoria().tablas);
}
// Fixed counts, so instruction counts (callgrind) divide by them.
BENCHMARK(BM_GlifosDibujados)->Arg(0)->Arg(1)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlifosDibujados)->Arg(2)->Iterations(300)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) { return ejecutarBenchmarks<QApplication>(argc, argv); }
