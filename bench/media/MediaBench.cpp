// What the image pipeline costs where it matters: a memory-cache hit asked at every paint,
// decoding a phone photo to a thumbnail on a worker thread, and painting rows of cached
// pictures while a conversation scrolls (with the process's peak memory afterwards).
#include "media/imagenes/TaBloquesMedia.h"
#include "media/imagenes/TaCacheImagenes.h"
#include "media/imagenes/TaDecodificacion.h"
#include "media/imagenes/TaPintorImagenes.h"
#include "media/imagenes/TaTuberiaImagen.h"
#include "model/mensajes/Mensaje.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <sys/resource.h>

namespace {

QUrl urlDe(int i)
{
    return QUrl(QStringLiteral("https://almacen.test/almacen/o/foto-%1.jpg").arg(i));
}

TaPedidoImagen pedido(const QUrl &url, QSizeF caja)
{
    TaPedidoImagen p;
    p.url = url;
    p.caja = caja;
    return p;
}

double picoMiB()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss / 1024.0;
}

} // namespace

static void BM_CacheMemoriaAcierto(benchmark::State &estado)
{
    TaCacheImagenes cache;
    QImage imagen(480, 320, QImage::Format_RGB32);
    imagen.fill(Qt::red);
    const TaPedidoImagen p = pedido(urlDe(1), {240, 160});
    cache.ofrecer(p, TaImagenLista{imagen, false, {}});
    for (auto _ : estado)
        benchmark::DoNotOptimize(cache.imagenPara(p));
}
BENCHMARK(BM_CacheMemoriaAcierto);

static void BM_Decodificar4032x3024AMiniatura400(benchmark::State &estado)
{
    // A photo-like picture (gradients and noise, so the JPEG is not trivially small).
    QImage foto(4032, 3024, QImage::Format_RGB32);
    for (int y = 0; y < foto.height(); ++y) {
        auto *fila = reinterpret_cast<QRgb *>(foto.scanLine(y));
        for (int x = 0; x < foto.width(); ++x)
            fila[x] = qRgb((x * 255) / foto.width(), (y * 255) / foto.height(), ((x ^ y) * 37) & 0xFF);
    }
    QByteArray jpeg;
    QBuffer b(&jpeg);
    b.open(QIODevice::WriteOnly);
    foto.save(&b, "JPEG", 85);
    foto = QImage();
    const TaPedidoImagen p = pedido(urlDe(2), {400, 400});
    for (auto _ : estado) {
        // Off the GUI thread, as the pipeline does it.
        const auto lista = QtConcurrent::run([&jpeg, &p] {
                               QByteArray copia = jpeg;
                               QBuffer entrada(&copia);
                               return TaDecodificacion::decodificar(entrada, [&] {
                                   auto q = p;
                                   q.ajuste = TaAjuste::Caber;
                                   return q;
                               }());
                           }).result();
        if (!lista || std::max(lista->imagen.width(), lista->imagen.height()) != 400)
            estado.SkipWithError("la miniatura no salió de 400 px");
        benchmark::DoNotOptimize(lista);
    }
    estado.counters["bytes_jpeg"] = double(jpeg.size());
}
BENCHMARK(BM_Decodificar4032x3024AMiniatura400)->Unit(benchmark::kMillisecond);

static void BM_PintarFilasConImagenEnCache(benchmark::State &estado)
{
    constexpr int kFotos = 500;
    const QSizeF caja(240, 180);
    QTemporaryDir dir;
    TaTuberiaImagen tuberia(dir.path());
    TaCacheImagenes cache;
    for (int i = 0; i < kFotos; ++i) {
        QImage imagen(240, 180, QImage::Format_RGB32);
        imagen.fill(QColor::fromHsv(i % 360, 160, 220));
        cache.ofrecer(pedido(urlDe(i), caja), TaImagenLista{imagen, true, {}});
    }
    TaPintorImagenes pintor(nullptr, &tuberia, &cache);
    QImage lienzo(320, 200, QImage::Format_ARGB32_Premultiplied);
    int i = 0;
    for (auto _ : estado) {
        QPainter p(&lienzo);
        if (!pintor.pintar(p, QRectF(QPointF(40, 10), caja), urlDe(i), QModelIndex(), TaAjuste::Llenar, 1.0))
            estado.SkipWithError("una foto en caché no se pintó");
        i = (i + 1) % kFotos;
    }
    estado.counters["fotos_en_cache"] = kFotos;
    estado.counters["pico_MiB"] = picoMiB();
}
BENCHMARK(BM_PintarFilasConImagenEnCache)->Unit(benchmark::kMicrosecond);

// The picture block of a message painted into a new row image, as the bubble painter does the
// first time it shows a row: a 400-px thumbnail in the memory cache, cropped, scaled and
// rounded into its box at a fractional origin.
static void BM_PintarBloqueFotoNuevo(benchmark::State &estado)
{
    QTemporaryDir dir;
    TaTuberiaImagen tuberia(dir.path());
    TaCacheImagenes cache;
    Mensaje m;
    m.tipo = QStringLiteral("imagen");
    m.url = urlDe(0).toString();
    m.ar = 4.0 / 3.0;
    TaOpcionesBloque op;
    const QSizeF caja = TaBloquesMedia::medir(m, op);
    QImage foto(400, 300, QImage::Format_RGB32);
    foto.fill(QColor(0x2B, 0xAE, 0x66));
    cache.ofrecer(pedido(urlDe(0), caja), TaImagenLista{foto, true, {}});
    TaPintorImagenes pintor(nullptr, &tuberia, &cache);
    for (auto _ : estado) {
        QImage fila(int(caja.width()) + 40, int(caja.height()) + 20, QImage::Format_ARGB32_Premultiplied);
        fila.fill(Qt::transparent);
        QPainter p(&fila);
        if (!TaBloquesMedia::pintar(p, QRectF(QPointF(12.4, 6.6), caja), m, op, &pintor))
            estado.SkipWithError("la foto en caché no se pintó");
    }
    estado.counters["caja_alto"] = caja.height();
}
BENCHMARK(BM_PintarBloqueFotoNuevo)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return ejecutarBenchmarks<QApplication>(argc, argv);
}
