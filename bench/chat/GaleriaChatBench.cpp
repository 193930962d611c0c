// The chat gallery of 1,000 pictures: one scroll step of the grid (a row of tiles, then the
// viewport repainted), with the thumbnails already in the memory cache (what scrolling looks
// like once they were decoded, off the GUI thread) and with none there yet (placeholders while
// they are asked for). Aim: a frame well under 16.7 ms (60 frames a second).
#include "chat/info/HojaGaleriaChat.h"
#include "media/TaCacheImagenes.h"
#include "model/TaMiniatura.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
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

void BM_GaleriaDesplazarEnCache(benchmark::State &state) { desplazar(state, true); }
BENCHMARK(BM_GaleriaDesplazarEnCache)->Unit(benchmark::kMillisecond);

void BM_GaleriaDesplazarSinCargar(benchmark::State &state) { desplazar(state, false); }
BENCHMARK(BM_GaleriaDesplazarSinCargar)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return ejecutarBenchmarks<QApplication>(argc, argv); }
