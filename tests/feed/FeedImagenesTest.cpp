// Feed pictures and scratch files: names, the private folder and what alone is deleted from it,
// measures and previews, pasted pixels, and report excerpts.
#include "feed/FeedImagenes.h"
#include "feed/FeedReportes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include "support/ClienteDePrueba.h"

namespace {

// The folder for scratch files is a setting shared by the feed's picture functions, so each test
// points it at its own temporary directory and clears it afterwards.
struct Temporales : ::testing::Test {
    QTemporaryDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in order of
    // declaration.
    QString carpeta = dir.filePath(QStringLiteral("tandelo-medios-feed"));
    void SetUp() override { feedFijarCarpetaTemporal(carpeta); }
    void TearDown() override { feedFijarCarpetaTemporal({}); }
    // Writes beside the private folder, not in it, so source pictures never mix with the copies
    // that the tests look for there.
    QString escribir(const QString &nombre, const QImage &im, const char *formato)
    {
        const QString r = dir.filePath(nombre);
        EXPECT_TRUE(im.save(r, formato));
        return r;
    }
};

QImage lleno(int w, int h)
{
    QImage im(w, h, QImage::Format_RGB32);
    im.fill(Qt::blue);
    return im;
}

} // namespace

TEST_F(Temporales, NombresYCarpetaPrivada)
{
    // Three cases of extension: one kept in lower case, none at all, and one with a space in it,
    // which is dropped whole.
    const QString a = feedRutaTemporal(QStringLiteral("Foto.JPEG"));
    const QString b = feedRutaTemporal(QStringLiteral("sin-extension"));
    const QString c = feedRutaTemporal(QStringLiteral("raro.ex t"));
    // The name given is replaced by 36 upper-case hexadecimal digits and hyphens, the length of a
    // UUID without braces; only the extension survives.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/[0-9A-F-]{36}\\.jpeg$")).match(a).hasMatch()) << a.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/[0-9A-F-]{36}$")).match(b).hasMatch()) << b.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/[0-9A-F-]{36}$")).match(c).hasMatch()) << c.toStdString();
    const auto permisos = QFile::permissions(carpeta);
    const auto ajenos = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                        QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(permisos & ajenos, QFileDevice::Permissions()) << "0700";
    EXPECT_TRUE(permisos.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

    // Only files directly inside the folder are deleted.
    const QString fuera = dir.filePath(QStringLiteral("mio.png"));
    // The unnamed QFile is closed and destroyed at the end of the statement, which leaves an empty
    // file on disk.
    QFile(fuera).open(QIODevice::WriteOnly);
    QDir().mkpath(carpeta + QStringLiteral("/sub"));
    const QString hondo = carpeta + QStringLiteral("/sub/x.png");
    QFile(hondo).open(QIODevice::WriteOnly);
    const QString enlace = carpeta + QStringLiteral("/enlace.png");
    ASSERT_TRUE(QFile::link(fuera, enlace));
    // The last path begins with the folder's own path and yet leaves it through "..", so comparing
    // prefixes would not be enough to protect mio.png.
    for (const QString &f : {fuera, hondo, enlace, carpeta + QStringLiteral("/../mio.png")}) {
        feedBorrarTemporal(f);
        // exists() follows a link to its target, so isSymLink() is asked as well to see the link
        // itself.
        EXPECT_TRUE(QFileInfo::exists(f) || QFileInfo(f).isSymLink()) << f.toStdString();
    }
    // Deleting through the link would have removed its target, so the outside file is checked once
    // more.
    EXPECT_TRUE(QFile::exists(fuera));
    QFile(a).open(QIODevice::WriteOnly);
    feedBorrarTemporal(a);
    EXPECT_FALSE(QFile::exists(a));

    // The sweep takes old files of the folder only.
    QFile viejo(feedRutaTemporal(QStringLiteral("v.png")));
    ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
    // The date is set while the file is open, as setFileTime requires; eight days is just past the
    // seven given to the sweep.
    viejo.setFileTime(QDateTime::currentDateTimeUtc().addDays(-8), QFileDevice::FileModificationTime);
    viejo.close();
    QFile nuevo(feedRutaTemporal(QStringLiteral("n.png")));
    ASSERT_TRUE(nuevo.open(QIODevice::WriteOnly));
    nuevo.close();
    QFile fueraViejo(fuera);
    ASSERT_TRUE(fueraViejo.open(QIODevice::ReadWrite));
    fueraViejo.setFileTime(QDateTime::currentDateTimeUtc().addDays(-30), QFileDevice::FileModificationTime);
    fueraViejo.close();
    // Exactly one: v.png. n.png is recent, x.png lies in a subfolder, and mio.png, 30 days old, is
    // outside even though enlace.png inside the folder points to it.
    EXPECT_EQ(feedBarrerTemporales(7), 1);
    EXPECT_FALSE(QFile::exists(viejo.fileName()));
    EXPECT_TRUE(QFile::exists(nuevo.fileName()));
    EXPECT_TRUE(QFile::exists(fuera));
    EXPECT_TRUE(QFile::exists(hondo));
}

TEST_F(Temporales, ImagenesElegidas)
{
    // previewAncho shows that the preview is limited by width and never enlarged: 3000 x 2000
    // comes down to 32 wide, while 20 x 60 stays at 20. A limit of 32 on the longer side would
    // have left the second about 11 wide.
    struct Caso {
        const char *nombre;
        QImage imagen;
        const char *formato;
        int ancho, alto, previewAncho;
    } casos[] = {
        {"Grande.PNG", lleno(3000, 2000), "PNG", 3000, 2000, 32},
        {"estrecha.jpg", lleno(20, 60), "JPEG", 20, 60, 20},
    };
    for (const Caso &c : casos) {
        const QString origen = escribir(QString::fromLatin1(c.nombre), c.imagen, c.formato);
        const auto e = esperarTarea(feedImagenDeArchivo(origen));
        ASSERT_TRUE(e) << c.nombre;
        EXPECT_EQ(e->nombre, QString::fromLatin1(c.nombre));
        // The result refers to a copy in the private folder, with the original name kept apart in
        // nombre.
        EXPECT_EQ(QFileInfo(e->archivo).absolutePath(), QFileInfo(carpeta).absoluteFilePath());
        EXPECT_TRUE(e->archivo.endsWith(QString::fromLatin1(c.nombre).section(u'.', -1).toLower()));
        EXPECT_EQ(e->ancho, c.ancho) << c.nombre;
        EXPECT_EQ(e->alto, c.alto) << c.nombre;
        // Unlike the preview, the view is limited by its longer side, whichever that is.
        EXPECT_LE(std::max(e->vista.width(), e->vista.height()), kFeedLadoVista);
        EXPECT_EQ(e->bytes, QFileInfo(e->archivo).size());
        QImage mini;
        // The preview is text: a PNG in base64, also when the picture chosen was a JPEG.
        ASSERT_TRUE(mini.loadFromData(QByteArray::fromBase64(e->preview.toLatin1()), "PNG")) << c.nombre;
        EXPECT_EQ(mini.width(), c.previewAncho) << c.nombre;
    }
    // No picture, a damaged one: none, and no copy left behind.
    const QString texto = dir.filePath(QStringLiteral("nota.txt"));
    QFile t(texto);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("hola");
    t.close();
    const QString rota = dir.filePath(QStringLiteral("rota.png"));
    QFile r(rota);
    ASSERT_TRUE(r.open(QIODevice::WriteOnly));
    // It opens with the PNG signature and goes on with junk, so looking at the first bytes is not
    // enough: the picture has to fail when decoded.
    r.write("\x89PNG\r\n\x1a\n basura");
    r.close();
    // The pictures chosen above have left their copies, so the folder is compared with its present
    // count and not with zero.
    const qsizetype antes = QDir(carpeta).entryList(QDir::Files).size();
    EXPECT_FALSE(feedImagenDeArchivoAhora(texto));
    EXPECT_FALSE(feedImagenDeArchivoAhora(rota));
    EXPECT_FALSE(feedImagenDeArchivoAhora(dir.filePath(QStringLiteral("no-existe.png"))));
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files).size(), antes);
}

TEST_F(Temporales, PegarDelPortapapeles)
{
    const QString foto = escribir(QStringLiteral("foto.png"), lleno(50, 50), "PNG");
    const QString texto = dir.filePath(QStringLiteral("nota.txt"));
    QFile(texto).open(QIODevice::WriteOnly);

    // A file that is no picture does not end the search: the pixels beside it are used, under a
    // fixed name and saved as PNG.
    QMimeData conArchivoNoImagen;
    conArchivoNoImagen.setUrls({QUrl::fromLocalFile(texto)});
    conArchivoNoImagen.setImageData(lleno(40, 30));
    auto e = esperarTarea(feedImagenDelPortapapeles(&conArchivoNoImagen));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->nombre, QStringLiteral("Imagen pegada"));
    EXPECT_EQ(e->ancho, 40);
    EXPECT_TRUE(e->archivo.endsWith(QLatin1String(".png")));

    QMimeData conFoto;
    // The text file comes first and is skipped; the picture after it is taken and keeps its own
    // file name.
    conFoto.setUrls({QUrl::fromLocalFile(texto), QUrl::fromLocalFile(foto)});
    e = esperarTarea(feedImagenDelPortapapeles(&conFoto));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->nombre, QStringLiteral("foto.png"));

    QMimeData vacio;
    vacio.setText(QStringLiteral("hola"));
    EXPECT_FALSE(esperarTarea(feedImagenDelPortapapeles(&vacio)));
}

TEST(FeedReportes, Recortes)
{
    // 280 is the longest excerpt, ellipsis included: 281 characters become 279 and the ellipsis.
    // Length goes by graphemes: the emoji is five UTF-16 units but counts as one, so the last row
    // keeps it with 278 letters and the ellipsis, again 280.
    const QString de280 = QString(280, u'a');
    struct Caso {
        const char *nombre;
        QString texto, esperado;
    } casos[] = {
        {"blancos", QStringLiteral("  uno\n\tdos   tres \u2003cuatro "), QStringLiteral("uno dos tres cuatro")},
        {"280 justos", de280, de280},
        {"281", de280 + u'b', QString(279, u'a') + QChar(0x2026)},
        {"grafemas", QString(300, u'x').replace(0, 2, QStringLiteral("\U0001F469\u200D\U0001F4BB")),
         QStringLiteral("\U0001F469\u200D\U0001F4BB") + QString(278, u'x') + QChar(0x2026)},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(feedRecorteReporte(c.texto), c.esperado) << c.nombre;
    EXPECT_EQ(feedFuenteReportePost(QString(), QStringLiteral("texto")), QStringLiteral("texto"));
    EXPECT_EQ(feedFuenteReportePost(QStringLiteral("Título"), QStringLiteral("texto")), QStringLiteral("Título \u2014 texto"));
    // A title of blanks alone counts as no title, and the text comes back as it was, without
    // trimming.
    EXPECT_EQ(feedFuenteReportePost(QStringLiteral(" \t"), QStringLiteral("\n")), QStringLiteral("\n"));
}
