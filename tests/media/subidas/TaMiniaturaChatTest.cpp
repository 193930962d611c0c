// What stands for a queued file before it is published: its row's thumbnail and a photo's first
// facts for its placeholder message.
#include "media/subidas/TaMiniaturaChat.h"
#include "support/ClienteDePrueba.h"
#include "support/ImagenesDePrueba.h"
#include "support/VideoDePrueba.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

namespace {

// A picture with a red left half and a blue right half, stored as `formato`.
QString guardar(const QTemporaryDir &dir, const QString &nombre, int ancho, int alto, const char *formato,
                int orientacion = 1)
{
    QImage im(ancho, alto, QImage::Format_RGB32);
    im.fill(Qt::blue);
    for (int y = 0; y < alto; ++y)
        for (int x = 0; x < ancho / 2; ++x)
            im.setPixel(x, y, qRgb(220, 20, 20));
    QByteArray datos;
    QBuffer b(&datos);
    b.open(QIODevice::WriteOnly);
    QImageWriter w(&b, formato);
    EXPECT_TRUE(w.write(im));
    // The tag is added after encoding, so the stored pixels stay sideways and the code under test
    // has to turn them.
    if (orientacion != 1)
        datos = conOrientacion(datos, orientacion);
    QFile f(dir.filePath(nombre));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(datos);
    return f.fileName();
}

// Puts arbitrary bytes under any name, which gives files whose extension promises something their
// content is not.
QString escribir(const QTemporaryDir &dir, const QString &nombre, const QByteArray &datos)
{
    QFile f(dir.filePath(nombre));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(datos);
    return f.fileName();
}

// A missing preview gives the invalid size -1×-1 and one that does not decode gives 0×0, so
// neither can pass for a real preview size.
QSize tamanoPreview(const std::optional<QString> &preview)
{
    if (!preview)
        return {};
    return QImage::fromData(QByteArray::fromBase64(preview->toLatin1()), "PNG").size();
}

} // namespace

TEST(TaFotoAlEncolar, PrimerosDatos)
{
    QTemporaryDir dir;
    // The expected values are for the upright picture. The 400×200 file with orientation 6 counts
    // as 200×400, so its ratio is 0.5 and its preview is 32 wide and 64 high. The 20×10 picture
    // keeps its size.
    const struct {
        const char *nombre;
        QString archivo;
        bool legible;
        double ar;
        QSize preview;
    } casos[] = {
        {"foto grande", guardar(dir, "g.jpg", 4000, 3000, "jpeg"), true, 4000.0 / 3000, {32, 24}},
        {"foto estrecha a su tamaño", guardar(dir, "p.png", 20, 10, "png"), true, 2.0, {20, 10}},
        {"de lado, derecha", guardar(dir, "l.jpg", 400, 200, "jpeg", 6), true, 0.5, {32, 64}},
        {"no es una foto", escribir(dir, "falsa.jpg", "esto no es un jpeg"), false, 0, {}},
    };
    for (const auto &c : casos) {
        const TaFotoInicial f = esperarTarea(TaFotoAlEncolar::datos(c.archivo));
        EXPECT_EQ(f.legible, c.legible) << c.nombre;
        // An unreadable file must leave both optionals empty, not filled with zeros. The
        // `continue` keeps the checks below from reading them.
        if (!c.legible) {
            EXPECT_FALSE(f.ar) << c.nombre;
            EXPECT_FALSE(f.preview) << c.nombre;
            continue;
        }
        ASSERT_TRUE(f.ar) << c.nombre;
        // The tolerance is far tighter than one pixel of a 32-wide preview, so a ratio worked out
        // from rounded preview sides could fail here.
        EXPECT_NEAR(*f.ar, c.ar, 1e-9) << c.nombre;
        EXPECT_EQ(tamanoPreview(f.preview), c.preview) << c.nombre;
        EXPECT_LE(f.preview->size(), 6000) << c.nombre;
    }
}

TEST(TaMiniaturaChat, FotosYVideosSiSonidosYArchivosNo)
{
    QTemporaryDir dir;
    const QString video = dir.filePath("v.mkv");
    ASSERT_TRUE(escribirVideo(video.toStdString(), 640, 360, 1, false));
    // The 320 passed below bounds the longer side. 1600×1200 becomes 320×240, and 640×320 turned
    // upright is 320×640, which becomes 160×320. The 100×50 picture already fits and stays as it
    // is.
    const struct {
        const char *nombre;
        QString archivo;
        TipoMedio tipo;
        QSize tamano;   // invalid: no thumbnail
    } casos[] = {
        {"foto reducida", guardar(dir, "a.jpg", 1600, 1200, "jpeg"), TipoMedio::imagen, {320, 240}},
        {"foto pequeña sin agrandar", guardar(dir, "b.png", 100, 50, "png"), TipoMedio::imagen, {100, 50}},
        {"foto de lado, derecha", guardar(dir, "c.jpg", 640, 320, "jpeg", 6), TipoMedio::imagen, {160, 320}},
        {"video: su primer cuadro", video, TipoMedio::video, {320, 180}},
        {"foto que no se lee", escribir(dir, "d.jpg", "nada"), TipoMedio::imagen, {}},
        {"sonido", escribir(dir, "e.ogg", "OggS"), TipoMedio::audio, {}},
        {"archivo", escribir(dir, "f.pdf", "%PDF-1.4"), TipoMedio::archivo, {}},
    };
    for (const auto &c : casos) {
        const std::optional<QByteArray> jpeg = esperarTarea(TaMiniaturaChat::datos(c.archivo, c.tipo, 320));
        // A default QSize is -1×-1 and so not valid, which is how the `{}` rows say that no
        // thumbnail may come back.
        if (!c.tamano.isValid()) {
            EXPECT_FALSE(jpeg) << c.nombre;
            continue;
        }
        ASSERT_TRUE(jpeg) << c.nombre;
        const QImage im = QImage::fromData(*jpeg, "JPEG");
        EXPECT_EQ(im.size(), c.tamano) << c.nombre;
        // The case is found by the start of its name, so renaming that row would skip the colour
        // checks without failing.
        if (QByteArray(c.nombre).startsWith("foto de lado")) {
            // Upright: the red half, on the left as stored, ends up on top.
            const QColor arriba = im.pixelColor(80, 20), abajo = im.pixelColor(80, 300);
            // In a 160×320 thumbnail the colours meet at y = 160. Rows 20 and 300 lie well away
            // from that blurred border, and comparing channels tolerates JPEG colour shifts.
            EXPECT_GT(arriba.red(), arriba.blue()) << c.nombre;
            EXPECT_GT(abajo.blue(), abajo.red()) << c.nombre;
        }
    }
}

TEST(TaMiniaturaChat, PreviewDeVideo)
{
    QTemporaryDir dir;
    const QString video = dir.filePath("v.mkv");
    ASSERT_TRUE(escribirVideo(video.toStdString(), 640, 360, 1, false));
    const std::optional<QString> p = esperarTarea(TaMiniaturaChat::previewDeVideoAsincrono(video));
    // 640×360 reduced to 32 wide gives 360 · 32 / 640 = 18 rows.
    EXPECT_EQ(tamanoPreview(p), QSize(32, 18));
    // This form returns its result directly, with no task to wait for. Bytes that are no video
    // give an empty result despite the .mp4 name.
    EXPECT_FALSE(TaMiniaturaChat::previewDeVideo(escribir(dir, "x.mp4", "no es video")));
}
