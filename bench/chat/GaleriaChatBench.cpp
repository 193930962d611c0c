// The chat gallery of 1,000 pictures: one scroll step of the grid (a row of tiles, then the
// viewport repainted), with the thumbnails already in the memory cache (what scrolling looks
// like once they were decoded, off the GUI thread) and with none there yet (placeholders while
// they are asked for). Aim: a frame well under 16.7 ms (60 frames a second). A third one scrolls
// over 1,000 JPEG files on disk with the event loop turning, so the thumbnails are read and decoded
// by the image pipeline's threads while the grid moves: the GUI thread's time per frame (a step,
// the repaint and whatever arrived from those threads), its slowest frame, and how many tiles
// showed their picture by the end.
#include "chat/info/HojaGaleriaChat.h"
#include "media/imagenes/TaCacheImagenes.h"
#include "media/imagenes/TaPintorImagenes.h"
#include "media/imagenes/TaTuberiaImagen.h"
#include "model/TaMiniatura.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QListView>
#include <QPainter>
#include <QScrollBar>

namespace {

const QString kAlmacen = QStringLiteral("http://127.0.0.1:9/almacen/o/");

QList<Mensaje> milFotos(const QString &lote)
{
    QList<Mensaje> r;
    for (int i = 0; i < 1000; ++i) {
        Mensaje m;
        m.id = QStringLiteral("f%1").arg(i);
        m.tipo = QStringLiteral("imagen");
        m.url = kAlmacen + lote + QStringLiteral("foto%1.jpg").arg(i);
        r << m;
    }
    return r;
}

void desplazar(benchmark::State &state, bool enCache)
{
    const QString antes = TaMiniatura::prefijoDescarga();
    TaMiniatura::fijarPrefijoDescarga(kAlmacen);
    const QString lote = enCache ? QStringLiteral("c/") : QStringLiteral("n/");
    const QList<Mensaje> fotos = milFotos(lote);
    if (enCache) {
        // Decoded at the size they are shown (the pipeline decodes for the box), as the cache holds them.
        QImage img(96, 96, QImage::Format_ARGB32_Premultiplied);
        for (int i = 0; i < fotos.size(); ++i) {
            img.fill(QColor::fromHsv((i * 7) % 360, 160, 220));
            TaCacheImagenes::compartida().guardar(urlMiniatura(QUrl(fotos[i].url), 256), img);
        }
    }
    HojaGaleriaChat h(QStringLiteral("Fotos y videos"), {});
    h.resize(640, 600);
    h.show();
    h.fijarMensajes(fotos);
    QApplication::processEvents();
    QScrollBar *barra = h.lista()->verticalScrollBar();
    // What the first tile shows: the cached thumbnail's colour, or the placeholder's.
    const QImage vista = h.lista()->viewport()->grab().toImage();
    const QRect primera = h.lista()->visualRect(h.lista()->model()->index(0, 0));
    const QColor centro = vista.pixelColor(primera.center() * vista.devicePixelRatio());
    int paso = 0;
    for (auto _ : state) {
        const int y = (paso++ * (HojaGaleriaChat::kLado + HojaGaleriaChat::kEspacio)) % std::max(1, barra->maximum());
        barra->setValue(y);
        h.lista()->viewport()->repaint();
    }
    state.SetLabel(QStringLiteral("%1; primera tesela %2")
                       .arg(enCache ? QStringLiteral("un paso de desplazamiento, 1.000 fotos en caché")
                                    : QStringLiteral("un paso de desplazamiento, 1.000 fotos sin cargar (marcadores)"),
                            centro.name())
                       .toStdString());
    TaMiniatura::fijarPrefijoDescarga(antes);
}

// 1,000 different JPEG files (photos of 640 x 480 with some detail, so decoding costs what a
// photo's does), made once per run.
const QList<Mensaje> &milArchivos()
{
    static QTemporaryDir carpeta;
    static QList<Mensaje> r;
    if (!r.isEmpty())
        return r;
    // A folder of the app's own, as its disk copies are (a member's file: link never loads).
    TaTuberiaImagen::compartida().permitirCarpeta(carpeta.path());
    QImage img(640, 480, QImage::Format_RGB32);
    for (int i = 0; i < 1000; ++i) {
        for (int y = 0; y < img.height(); ++y) {
            auto *fila = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                fila[x] = qRgb((x * 3 + i * 17) & 255, (y * 5 + x / 7) & 255, ((x ^ y) + i) & 255);
        }
        const QString ruta = carpeta.filePath(QStringLiteral("foto%1.jpg").arg(i));
        img.save(ruta, "JPEG", 80);
        Mensaje m;
        m.id = QStringLiteral("d%1").arg(i);
        m.tipo = QStringLiteral("imagen");
        m.url = QUrl::fromLocalFile(ruta).toString();
        r << m;
    }
    return r;
}

void BM_GaleriaDesplazarDecodificando(benchmark::State &state)
{
    const QList<Mensaje> &fotos = milArchivos();
    TaCacheImagenes::compartida().vaciar();
    HojaGaleriaChat h(QStringLiteral("Fotos y videos"), {});
    h.resize(640, 600);
    h.show();
    int llegadas = 0;
    if (auto *imagenes = h.findChild<TaPintorImagenes *>())
        QObject::connect(imagenes, &TaPintorImagenes::llego, &h, [&] { ++llegadas; });
    h.fijarMensajes(fotos);
    QApplication::processEvents();
    QScrollBar *barra = h.lista()->verticalScrollBar();
    const int paso = (HojaGaleriaChat::kLado + HojaGaleriaChat::kEspacio) / 3;   // a third of a row a frame
    int y = 0;
    double peor = 0;
    QElapsedTimer reloj;
    for (auto _ : state) {
        reloj.start();
        y = y + paso > barra->maximum() ? 0 : y + paso;
        barra->setValue(y);
        h.lista()->viewport()->repaint();
        QApplication::processEvents();   // the decoded thumbnails that came back, and their repaints
        peor = std::max(peor, reloj.nsecsElapsed() / 1e6);
    }
    state.counters["peor_ms"] = peor;
    state.counters["miniaturas_llegadas"] = llegadas;
    state.SetLabel("un paso de desplazamiento con el bucle de eventos, 1.000 JPEG leídos y decodificados fuera del hilo de la interfaz");
}
BENCHMARK(BM_GaleriaDesplazarDecodificando)->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_GaleriaDesplazarEnCache(benchmark::State &state) { desplazar(state, true); }
BENCHMARK(BM_GaleriaDesplazarEnCache)->Unit(benchmark::kMillisecond);

void BM_GaleriaDesplazarSinCargar(benchmark::State &state) { desplazar(state, false); }
BENCHMARK(BM_GaleriaDesplazarSinCargar)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return ejecutarBenchmarks<QApplication>(argc, argv); }
