// Pictures prepared before they go up: bounded JPEG, upright, aspect ratio, tiny preview.
#include "media/subidas/TaImagenLocal.h"
#include "support/ClienteDePrueba.h"
#include "support/ImagenesDePrueba.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

namespace {

// The left half is red and the right half blue, so a later check can tell which way up the picture
// ended. `formato` picks the real encoding whatever the extension in `nombre` says, so "e.GIF"
// below holds PNG data.
QString guardar(const QTemporaryDir &dir, const QString &nombre, int ancho, int alto, const char *formato,
                int orientacion = 1, int calidad = 90)
{
    QImage im(ancho, alto, QImage::Format_RGB32);
    im.fill(Qt::blue);
    for (int y = 0; y < alto; ++y)
        for (int x = 0; x < ancho / 2; ++x)
            im.setPixel(x, y, qRgb(220, 20, 20));
    // Encoded in memory first, because conOrientacion works on the finished bytes before they go
    // to disk.
    QByteArray datos;
    QBuffer b(&datos);
    b.open(QIODevice::WriteOnly);
    QImageWriter w(&b, formato);
    w.setQuality(calidad);
    EXPECT_TRUE(w.write(im));
    // Orientation 1 is EXIF's upright value, so those bytes stay as encoded.
    if (orientacion != 1)
        datos = conOrientacion(datos, orientacion);
    QFile f(dir.filePath(nombre));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // The QFile flushes and closes when it leaves scope, so the caller finds the whole file under
    // the returned path.
    f.write(datos);
    return f.fileName();
}

QSize tamanoDe(const QByteArray &datos)
{
    QImage im;
    im.loadFromData(datos);
    return im.size();
}

} // namespace

TEST(TaImagenLocal, Preparar)
{
    QTemporaryDir dir;
    // An empty `jpeg` means no new JPEG is expected. The sizes follow from fitting 1600×2400:
    // 4032×3024 becomes 1600 × (3024 · 1600 / 4032) = 1600×1200, while 1170×6000 is held by its
    // height and becomes 468×2400. Previews are 32 wide at most, and smaller pictures are not
    // enlarged.
    const struct {
        const char *caso; QString archivo; std::optional<QSize> jpeg; double ar; QSize preview;
    } casos[] = {
        {"foto 4032×3024", guardar(dir, "a.jpg", 4032, 3024, "jpeg"), QSize(1600, 1200), 4032.0 / 3024, {32, 24}},
        {"la misma de pie por EXIF", guardar(dir, "b.jpg", 4032, 3024, "jpeg", 6), QSize(1600, 2133), 0.75, {32, 43}},
        {"panorama", guardar(dir, "c.jpg", 12000, 3000, "jpeg"), QSize(1600, 400), 4.0, {32, 8}},
        {"captura alta y estrecha", guardar(dir, "d.png", 1170, 6000, "png"), QSize(468, 2400), 1170.0 / 6000, {32, 164}},
        {"nombrada GIF: sube tal cual", guardar(dir, "e.GIF", 300, 200, "png"), std::nullopt, 1.5, {32, 21}},
        {"icono: vista previa a su tamaño", guardar(dir, "f.png", 20, 10, "png"), QSize(20, 10), 2.0, {20, 10}},
    };
    for (const auto &c : casos) {
        const auto r = esperarTarea(TaImagenLocal::preparar(c.archivo));
        ASSERT_TRUE(r) << c.caso;
        EXPECT_NEAR(r->ar, c.ar, 0.001) << c.caso;
        ASSERT_EQ(r->jpeg.has_value(), c.jpeg.has_value()) << c.caso;
        if (c.jpeg) {
            const QSize t = tamanoDe(*r->jpeg);
            // One pixel of slack covers rounding: the turned photo would be 2133.33 high.
            EXPECT_LE(std::abs(t.width() - c.jpeg->width()), 1) << c.caso << " " << t.width();
            EXPECT_LE(std::abs(t.height() - c.jpeg->height()), 1) << c.caso << " " << t.height();
            EXPECT_TRUE(r->jpeg->startsWith("\xFF\xD8")) << c.caso;
        }
        ASSERT_TRUE(r->preview) << c.caso;
        // The limit counts Base64 characters, so 6000 of them carry about 4500 bytes of PNG.
        EXPECT_LE(r->preview->size(), 6000) << c.caso;
        const QByteArray png = QByteArray::fromBase64(r->preview->toLatin1());
        EXPECT_TRUE(png.startsWith("\x89PNG")) << c.caso;
        const QSize p = tamanoDe(png);
        EXPECT_LE(std::abs(p.width() - c.preview.width()), 1) << c.caso << " " << p.width();
        EXPECT_LE(std::abs(p.height() - c.preview.height()), 1) << c.caso << " " << p.height();
    }
}

TEST(TaImagenLocal, LaFotoDePieQuedaDerecha)
{
    QTemporaryDir dir;
    // Orientation 6 turns 3200×1600 into 1600×3200, and the 2400 height limit then halves it to
    // 1200×2400.
    const auto r = esperarTarea(TaImagenLocal::preparar(guardar(dir, "g.jpg", 3200, 1600, "jpeg", 6)));
    ASSERT_TRUE(r && r->jpeg);
    QImage im;
    ASSERT_TRUE(im.loadFromData(*r->jpeg));
    ASSERT_EQ(im.size(), QSize(1200, 2400));
    // The red left half of the stored picture is on top once turned.
    EXPECT_GT(qRed(im.pixel(600, 600)), 180);
    // The two points are the centres of the upper and lower halves. The threshold of 180 leaves
    // room for JPEG colour loss from 220 red and 255 blue.
    EXPECT_GT(qBlue(im.pixel(600, 1800)), 180);
}

TEST(TaImagenLocal, UnJpegYaPequenoSubeTalCualYLoQueNoEsFotoNoSePrepara)
{
    QTemporaryDir dir;
    // Already compressed hard: a new JPEG at 0.82 is not smaller.
    const auto r = esperarTarea(TaImagenLocal::preparar(guardar(dir, "h.jpg", 1200, 900, "jpeg", 1, 20)));
    // A result without a JPEG differs from no result: the first means the file goes up unchanged,
    // the second that it could not be read as a picture.
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->jpeg);
    QFile f(dir.filePath("texto.jpg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no soy una foto");
    // Closed by hand because `f` is still in scope when preparar opens the same path, and
    // unflushed bytes would be missing.
    f.close();
    EXPECT_FALSE(esperarTarea(TaImagenLocal::preparar(f.fileName())));
}
