// A 24-megapixel camera JPEG (6000 × 4000) made ready for the profile photo's crop view: the
// upright preview of at most 1,400 pixels (decoding, scaling and the PNG the view shows) timed on
// its own; the same work started from the GUI thread the way the photo sheet starts it, with the
// longest the GUI thread's event loop went without running (a 1 ms timer stamps it); and what the
// GUI thread then does with the preview (the crop view built and painted once).
#include "EjecutarBench.h"

#include "settings/perfil/AjustesFotoLocal.h"
#include "settings/perfil/AjustesRecorteAvatar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoroTask>

#include <algorithm>
#include <random>

namespace {

// A photograph-like picture: smooth gradients under fine noise, so the JPEG is as heavy to decode
// as a camera's (about 4 to 6 MB), not a flat field that decodes in no time.
const QString &jpeg24Mpx()
{
    static QTemporaryDir dir;
    static const QString ruta = [] {
        QImage img(6000, 4000, QImage::Format_RGB32);
        QPainter p(&img);
        QLinearGradient g(0, 0, 6000, 4000);
        g.setColorAt(0, QColor(30, 90, 160));
        g.setColorAt(0.5, QColor(220, 180, 120));
        g.setColorAt(1, QColor(40, 120, 60));
        p.fillRect(img.rect(), g);
        p.end();
        std::mt19937 azar(7);
        for (int y = 0; y < img.height(); ++y) {
            auto *fila = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                const int d = int(azar() % 41) - 20;
                const QRgb c = fila[x];
                fila[x] = qRgb(std::clamp(qRed(c) + d, 0, 255), std::clamp(qGreen(c) + d, 0, 255),
                               std::clamp(qBlue(c) + d, 0, 255));
            }
        }
        const QString r = dir.filePath(QStringLiteral("camara.jpg"));
        img.save(r, "JPG", 92);
        return r;
    }();
    return ruta;
}

void BM_PreviaDe24Mpx(benchmark::State &state)
{
    const QString archivo = jpeg24Mpx();
    for (auto _ : state) {
        const auto p = AjustesFotoLocal::trabajarPrevia(archivo);
        if (!p || std::max(p->ancho, p->alto) != AjustesFotoLocal::kLadoPrevia)
            state.SkipWithError("no preview");
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_PreviaDe24Mpx)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PreviaDe24MpxDesdeElHiloDeLaInterfaz(benchmark::State &state)
{
    const QString archivo = jpeg24Mpx();
    qint64 ausenciaMaxima = 0;
    for (auto _ : state) {
        QEventLoop bucle;
        QElapsedTimer reloj;
        reloj.start();
        qint64 ultimo = 0;
        QTimer latido;
        latido.setInterval(1);
        QObject::connect(&latido, &QTimer::timeout, [&] {
            const qint64 ahora = reloj.nsecsElapsed();
            ausenciaMaxima = std::max(ausenciaMaxima, ahora - ultimo);
            ultimo = ahora;
        });
        latido.start();
        bool lista = false;
        [](QString archivo, bool &lista, QEventLoop &bucle) -> QCoro::Task<> {
            const auto p = co_await AjustesFotoLocal::previa(archivo);
            lista = p.has_value();
            bucle.quit();
        }(archivo, lista, bucle);
        ultimo = reloj.nsecsElapsed();   // the start itself counts as time away
        bucle.exec();
        if (!lista)
            state.SkipWithError("no preview");
    }
    state.counters["hilo_gui_ausente_max_ms"] = double(ausenciaMaxima) / 1e6;
}
BENCHMARK(BM_PreviaDe24MpxDesdeElHiloDeLaInterfaz)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the GUI thread does with the prepared preview: the crop view built on it and its first
// frame painted.
void BM_VisorDeRecorteSobreLaPrevia(benchmark::State &state)
{
    const auto p = AjustesFotoLocal::trabajarPrevia(jpeg24Mpx());
    if (!p) {
        state.SkipWithError("no preview");
        return;
    }
    for (auto _ : state) {
        AjustesRecorteAvatar visor(*p, p->imagen, 224, 6);
        visor.resize(visor.sizeHint());
        QImage destino(visor.size() * 2, QImage::Format_ARGB32_Premultiplied);
        destino.setDevicePixelRatio(2);
        visor.render(&destino);
        benchmark::DoNotOptimize(destino.bits());
    }
}
BENCHMARK(BM_VisorDeRecorteSobreLaPrevia)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) { return ejecutarBenchmarks<QApplication>(argc, argv); }
