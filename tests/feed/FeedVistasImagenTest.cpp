// The feed's image helpers and views: pictures through the image pipeline into the memory cache,
// and the row of overlapping avatars drawn from the member directory.
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedPost.h"
#include "feed/FeedVistasImagen.h"

#include "EntornoMuro.h"
#include "media/imagenes/TaCacheImagenes.h"
#include "media/imagenes/TaTuberiaImagen.h"
#include "support/CapturaPng.h"
#include "theme/EntornoTema.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

// Loads pictures written to a temporary folder through a pipeline and a memory cache, first with
// bare callbacks and then through widgets, and ends by checking pixels of the overlapping avatars.
// The image tests build their own pipeline and cache and pass them in, so they share no state with
// each other. Loads may finish later, so a result is awaited with esperarQue before it is read.
TEST(FeedImagenCache, CargaPorLaTuberiaYQuedaEnMemoria)
{
    QTemporaryDir dir;
    TaTuberiaImagen tuberia(dir.filePath(QStringLiteral("cache")));
    TaCacheImagenes cache;
    // The picture lies in the temporary folder, outside the pipeline's own cache directory, so its
    // folder is admitted before the first load.
    tuberia.permitirCarpeta(dir.path());
    QImage im(300, 200, QImage::Format_RGB32);
    im.fill(Qt::magenta);
    const QString ruta = dir.filePath(QStringLiteral("foto.png"));
    ASSERT_TRUE(im.save(ruta));
    const QString url = QUrl::fromLocalFile(ruta).toString();
    EXPECT_TRUE(FeedImagenCache::enMemoria(url, &cache).isNull());

    QObject contexto;
    // The optional tells a callback that has not run yet from one that ran with a null image.
    std::optional<QImage> r;
    FeedImagenCache::cargar(url, &contexto, [&](const QImage &i) { r = i; }, &tuberia, &cache);
    ASSERT_TRUE(esperarQue([&] { return r.has_value(); }));
    ASSERT_FALSE(r->isNull());
    EXPECT_EQ(r->size(), QSize(300, 200));
    EXPECT_EQ(FeedImagenCache::enMemoria(url, &cache).size(), QSize(300, 200));
    // Held now: answered at once.
    std::optional<QImage> otra;
    FeedImagenCache::cargar(url, &contexto, [&](const QImage &i) { otra = i; }, &tuberia, &cache);
    // There is no wait before this check, so the callback has to run inside cargar itself when the
    // picture is in memory.
    ASSERT_TRUE(otra.has_value());
    EXPECT_FALSE(otra->isNull());

    // No picture there, or no address: a null image.
    std::optional<QImage> nada;
    FeedImagenCache::cargar(QUrl::fromLocalFile(dir.filePath(QStringLiteral("no.png"))).toString(), &contexto,
                            [&](const QImage &i) { nada = i; }, &tuberia, &cache);
    // A missing file is only found out by trying to read it, so this answer is awaited, while the
    // empty address below must answer within the call.
    ASSERT_TRUE(esperarQue([&] { return nada.has_value(); }));
    EXPECT_TRUE(nada->isNull());
    std::optional<QImage> vacia;
    FeedImagenCache::cargar(QString(), &contexto, [&](const QImage &i) { vacia = i; }, &tuberia, &cache);
    ASSERT_TRUE(vacia && vacia->isNull());
}

TEST(FeedImagenRemota, RespaldoSinDireccionYFotoCuandoLlega)
{
    QTemporaryDir dir;
    TaTuberiaImagen tuberia(dir.filePath(QStringLiteral("cache")));
    tuberia.permitirCarpeta(dir.path());
    // Declared after the pipeline it points to, so it is destroyed first and never outlives it.
    TaCacheImagenes cache(96ll << 20, Reloj::sistema(), nullptr, &tuberia); // its file reads the pipeline admits
    QImage im(120, 80, QImage::Format_RGB32);
    im.fill(Qt::cyan);
    const QString ruta = dir.filePath(QStringLiteral("historia.png"));
    ASSERT_TRUE(im.save(ruta));

    std::unique_ptr<TaImagenRemota> vacia(
        feedImagenRemota(QString(), TaImagenRemota::Modo::Llenar, false, new QWidget, nullptr, &cache, &tuberia));
    vacia->resize(80, 80);
    vacia->show();
    // Nothing is expected to arrive here, so there is no condition to wait for, just a short fixed
    // turn before looking.
    girar(50);
    EXPECT_FALSE(vacia->tieneImagen());
    ASSERT_TRUE(vacia->respaldo());
    EXPECT_TRUE(vacia->respaldo()->isVisible());

    const QString url = QUrl::fromLocalFile(ruta).toString();
    std::unique_ptr<TaImagenRemota> foto(feedFotoHistoria(url, new QWidget, nullptr, &cache, &tuberia));
    foto->resize(200, 200);
    foto->show();
    ASSERT_TRUE(esperarQue([&] { return foto->tieneImagen(); }));
    // The fallback gives way once the picture is there, the reverse of the view without an
    // address.
    EXPECT_FALSE(foto->respaldo()->isVisible());
    std::unique_ptr<TaImagenRemota> tarjeta(
        feedImagenRemota(url, TaImagenRemota::Modo::Llenar, false, new QWidget, nullptr, &cache, &tuberia));
    tarjeta->resize(64, 64);
    tarjeta->show();
    ASSERT_TRUE(esperarQue([&] { return tarjeta->tieneImagen(); }));
}

TEST_F(EntornoMuro, AvataresApilados)
{
    FeedMiembrosStore dir(*dbAna);
    dir.start(QStringLiteral("e1"));
    // The avatars take their colours from member names, so both members must be in the directory
    // before the view is filled.
    ASSERT_TRUE(esperarQue([&] { return dir.miembros().size() == 2; }));
    TaCacheImagenes cache;
    FeedAvataresApilados v(dir, nullptr, &cache);
    // Three ids with a maximum of two: "nadie" comes last and gets no disc.
    v.fijar({ana, beto, QStringLiteral("nadie")}, 2, 40, TaColor(QColor(Qt::white)));
    EXPECT_EQ(v.dibujados(), 2);
    // The sum is 66.4, rounded up so that the last disc is not cut.
    EXPECT_EQ(v.sizeHint(), QSize(67, 40));   // 40 + 40 × 0.66
    v.resize(v.sizeHint());
    // Taken before the captures below, so the dark one cannot affect the pixels checked.
    const QImage img = v.grab().toImage();
    capturarPng(&v, QStringLiteral("feed-avatares-apilados"));
    capturarOscuro(&v, QStringLiteral("feed-avatares-apilados"));
    // Each disc in its name's colour; the second drawn over the first; a white ring at the edge.
    const QColor colorAna = QColor::fromRgba(feedColorInt(QStringLiteral("Ana Ruiz")) | 0xFF000000u);
    const QColor colorBeto = QColor::fromRgba(feedColorInt(QStringLiteral("Beto Gil")) | 0xFF000000u);
    const auto cerca = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
    };
    const double escala = img.devicePixelRatio();
    // The grabbed image is in device pixels, so widget coordinates are scaled first: at a ratio of
    // 2, x = 62 reads column 124.
    const auto en = [&](double x, double y) { return img.pixelColor(int(x * escala), int(y * escala)); };
    // The second disc starts at 26.4 (40 × 0.66), so x = 6 lies on the first alone and x = 62 on
    // the second, both at mid height.
    EXPECT_TRUE(cerca(en(6, 20), colorAna)) << en(6, 20).name().toStdString();
    EXPECT_TRUE(cerca(en(62, 20), colorBeto)) << en(62, 20).name().toStdString();
    // Just inside the second disc's left edge. Two nearby points are tried because the ring is
    // thin and smoothing can tint either one.
    EXPECT_TRUE(cerca(en(27.2, 20), QColor(Qt::white)) || cerca(en(27.6, 20), QColor(Qt::white)))
        << "the second avatar's ring over the first";

    v.fijar({ana}, 5, 40, TaColor());
    EXPECT_EQ(v.dibujados(), 1);
    // A single avatar adds no overlap step, and the maximum of five reserves no room.
    EXPECT_EQ(v.sizeHint(), QSize(40, 40));
}
