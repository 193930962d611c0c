// The photo viewer's zoom step on a 6,000 × 4,000 picture: the canvas laid out at the new zoom and
// its visible part painted, as one frame of the window does (aim: one frame, 16 ms).
#include "feed/muro/pared/VisorFotoMuro.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QScrollArea>

namespace {

QApplication &app()
{
    static int argc = 1;
    static char nombre[] = "bench";
    static char *argv[] = {nombre, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication *a = new QApplication(argc, argv);
    return *a;
}

void BM_PasoDeZoomFotoGrande(benchmark::State &state)
{
    app();
    QImage foto(6000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < foto.height(); ++y) {
        auto *fila = reinterpret_cast<QRgb *>(foto.scanLine(y));
        for (int x = 0; x < foto.width(); ++x)
            fila[x] = qRgb(x % 256, y % 256, (x + y) % 256);
    }
    FeedVentanaFoto v({QStringLiteral("https://cdn.ejemplo.test/o/grande.jpg"), QStringLiteral("Ana"), QString(), 1.5});
    v.resize(820, 600);
    v.show();
    v.lienzo()->mostrarImagen(foto);
    QImage marco(v.desplazable()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    double z = 1;
    int sentido = 1;
    for (auto _ : state) {
        // 1 → 6 and back, a step at a time.
        if (z >= 6)
            sentido = -1;
        else if (z <= 0.25)
            sentido = 1;
        z = sentido > 0 ? FeedVisorFoto::acercar(z) : FeedVisorFoto::alejar(z);
        v.fijarZoom(z);
        QPainter p(&marco);
        v.desplazable()->viewport()->render(&p, {}, {}, QWidget::DrawChildren);
        benchmark::DoNotOptimize(marco.constBits());
    }
}
BENCHMARK(BM_PasoDeZoomFotoGrande)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
