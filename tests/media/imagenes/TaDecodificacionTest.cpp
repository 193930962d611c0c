/*
 * Checks how pictures are decoded to the size a box needs, and how downloaded files are kept in
 * private folders and in a disk cache. The decoding tests build plain pictures with lleno, turn
 * them into file bytes with codificar and describe the box with pedido, so each expected size
 * follows from simple arithmetic. The disk tests work in a temporary directory of their own and
 * read permissions back with modo. No state passes between tests, but inside the disk tests each
 * step relies on the files and dates the earlier ones left.
 */
#include "media/imagenes/TaCacheDisco.h"
#include "media/TaCarpetaPrivada.h"
#include "media/imagenes/TaDecodificacion.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include <cmath>
#include <sys/stat.h>

namespace {

// The giro is handed to the writer as a transformation to record; the pixels of imagen are not
// turned here.
QByteArray codificar(const QImage &imagen, const char *formato, QImageIOHandler::Transformations giro = {})
{
    QByteArray datos;
    QBuffer b(&datos);
    b.open(QIODevice::WriteOnly);
    QImageWriter escritor(&b, formato);
    escritor.setTransformation(giro);
    // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which a function
    // returning QByteArray does not allow.
    EXPECT_TRUE(escritor.write(imagen)) << escritor.errorString().toStdString();
    return datos;
}

QImage lleno(QSize tamano, QColor color)
{
    QImage i(tamano, QImage::Format_RGB32);
    i.fill(color);
    return i;
}

// Uses lstat so that a link reports its own mode and not its target's. The mask drops the file
// type bits: 0100600 becomes 0600. If lstat fails, the zeroed struct gives 0, which matches none
// of the modes expected below.
int modo(const QString &ruta)
{
    struct stat st {};
    ::lstat(QFile::encodeName(ruta).constData(), &st);
    return int(st.st_mode & 07777);
}

// The URL is the same for every request, so two keys can differ only through the box, the scale,
// the fit or what a test changes afterwards.
TaPedidoImagen pedido(QSizeF caja, double escala, TaAjuste ajuste)
{
    TaPedidoImagen p;
    p.url = QUrl(QStringLiteral("https://a.test/x.jpg"));
    p.caja = caja;
    p.escala = escala;
    p.ajuste = ajuste;
    return p;
}

// The result is the width to decode, rounded up. A 100 × 100 box at scale 2 is 200 × 200 pixels:
// filling it brings 3000 down to 200, a factor of 15, and 4000 / 15 = 266.7 gives 267; fitting
// inside it only needs 200 across. A box with an empty side gives no size to aim for, so the full
// width is expected.
TEST(Decodificacion, PixelesQueNecesitaLaCaja)
{
    const struct {
        QSize imagen;
        QSizeF caja;
        double escala;
        TaAjuste ajuste;
        int pixeles;
    } casos[] = {
        {{4000, 3000}, {100, 100}, 2, TaAjuste::Llenar, 267},
        {{4000, 3000}, {100, 100}, 2, TaAjuste::Caber, 200},
        {{4000, 3000}, {100, 100}, 2, TaAjuste::Entera, 4000},
        {{4000, 3000}, {0, 100}, 2, TaAjuste::Llenar, 4000},
        {{300, 200}, {400, 400}, 2, TaAjuste::Llenar, 300}, // never more than the file holds
        {{4000, 1}, {1, 1}, 1, TaAjuste::Caber, 1},        // never fewer than one
        {{0, 0}, {100, 100}, 1, TaAjuste::Llenar, 1},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TaDecodificacion::pixelesNecesarios(c.imagen, pedido(c.caja, c.escala, c.ajuste)), c.pixeles)
            << c.imagen.width() << "x" << c.imagen.height() << " caja " << c.caja.width();
}

// Box sides round up to the next multiple of 8, so 97 × 50 becomes 104 × 56 and nearly equal boxes
// share one key. The fit, the ephemeral flag and the scale must each change the key on their own,
// which is why b is set back to a before each change.
TEST(Decodificacion, ClaveConCajaEnMultiplosDeOcho)
{
    auto a = pedido({97, 50}, 2, TaAjuste::Llenar);
    auto b = pedido({104, 56}, 2, TaAjuste::Llenar);
    EXPECT_EQ(a.normalizado().caja, QSizeF(104, 56));
    EXPECT_EQ(a.clave(), b.clave());
    b.ajuste = TaAjuste::Caber;
    EXPECT_NE(a.clave(), b.clave());
    b = a;
    b.efimera = true;
    EXPECT_NE(a.clave(), b.clave());
    b = a;
    b.escala = 1;
    EXPECT_NE(a.clave(), b.clave());
}

// A file whose longer side equals the thumbnail's side may come from a larger picture, so even
// decoded whole it is not complete, and tope records the 400 it stops at. With 800 against 1080
// the file was not cut down, so it is complete. When the box needs less than the file holds, as 67
// of 400, the result is neither complete nor capped.
TEST(Decodificacion, CompletaYTopeSegunLaMiniatura)
{
    const struct {
        QSize archivo;
        std::optional<int> lado;
        QSizeF caja;
        bool completa;
        std::optional<int> tope;
        int ladoMayor;
    } casos[] = {
        {{400, 300}, 400, {1000, 1000}, false, 400, 400},    // a rung decoded whole
        {{800, 600}, 1080, {1000, 1000}, true, std::nullopt, 800}, // the upload was smaller than the rung
        {{800, 600}, std::nullopt, {100, 100}, false, std::nullopt, 134},
        {{800, 600}, std::nullopt, {1000, 1000}, true, std::nullopt, 800},
        {{400, 300}, 400, {50, 50}, false, std::nullopt, 67},
    };
    for (const auto &c : casos) {
        QByteArray datos = codificar(lleno(c.archivo, Qt::green), "PNG");
        QBuffer b(&datos);
        const auto lista = TaDecodificacion::decodificar(b, pedido(c.caja, 1, TaAjuste::Llenar), c.lado);
        // ASSERT, because lista is dereferenced from here on.
        ASSERT_TRUE(lista);
        EXPECT_EQ(lista->completa, c.completa) << c.archivo.width();
        EXPECT_EQ(lista->tope, c.tope) << c.archivo.width();
        EXPECT_EQ(std::max(lista->imagen.width(), lista->imagen.height()), c.ladoMayor) << c.archivo.width();
    }
}

TEST(Decodificacion, AplicaLaOrientacionDelArchivo)
{
    // Stored 80 × 40 and marked "turn a quarter": it shows 40 × 80.
    QImage imagen = lleno({80, 40}, Qt::red);
    QByteArray datos = codificar(imagen, "JPEG", QImageIOHandler::TransformationRotate90);
    QBuffer b(&datos);
    b.open(QIODevice::ReadOnly);
    EXPECT_EQ(TaDecodificacion::dimensiones(b), QSize(40, 80));
    // Reading the dimensions moves the position in the buffer, so it goes back to the start before
    // decoding.
    b.seek(0);
    const auto lista = TaDecodificacion::decodificar(b, pedido({20, 40}, 1, TaAjuste::Caber));
    ASSERT_TRUE(lista);
    // Fitting the turned 40 × 80 picture in 20 × 40 fills the box exactly. Were the orientation
    // ignored, 80 × 40 would come out as 20 × 10.
    EXPECT_EQ(lista->imagen.size(), QSize(20, 40));
}

TEST(Decodificacion, RechazaBombasYLoQueNoEsImagen)
{
    // 9000 × 9000 one-bit pixels: a small file, far too many pixels once decoded.
    QImage bomba(9000, 9000, QImage::Format_Mono);
    bomba.fill(0);
    QByteArray datos = codificar(bomba, "PNG");
    // Confirms the premise: the encoded file stays under 2 MiB although it holds 81 million
    // pixels.
    EXPECT_LT(datos.size(), 2 << 20);
    QBuffer b(&datos);
    EXPECT_FALSE(TaDecodificacion::decodificar(b, pedido({100, 100}, 1, TaAjuste::Llenar)));

    QByteArray html = "<!DOCTYPE html><html><body>404</body></html>";
    QBuffer h(&html);
    EXPECT_FALSE(TaDecodificacion::decodificar(h, pedido({100, 100}, 1, TaAjuste::Llenar)));
}

// The refused texts are wrong in different ways: empty, not base64, base64 of something that is no
// picture, a picture 300 wide, and a text over the length limit whose beginning is a valid
// preview.
TEST(Decodificacion, PreviaInlineConTope)
{
    const QString buena = QString::fromLatin1(codificar(lleno({8, 6}, Qt::blue), "PNG").toBase64());
    const QString grande = QString::fromLatin1(codificar(lleno({300, 20}, Qt::blue), "PNG").toBase64());
    const struct {
        QString texto;
        bool valida;
    } casos[] = {
        {buena, true},
        {QString(), false},
        {QStringLiteral("esto no es base64 ¡!"), false},
        {QString::fromLatin1(QByteArray("no es imagen").toBase64()), false},
        {grande, false},                                              // larger than a preview may be
        {buena + QString(TaDecodificacion::kBase64PreviaMaximo, u'A'), false}, // too long to even decode
    };
    for (const auto &c : casos)
        EXPECT_EQ(TaDecodificacion::previaInline(c.texto).has_value(), c.valida) << c.texto.left(40).toStdString();
    const QImage borrosa = TaDecodificacion::borrosa(*TaDecodificacion::previaInline(buena), {120, 90});
    EXPECT_EQ(borrosa.size(), QSize(120, 90));
    // The middle of the enlarged picture: blurring a single colour must leave it unchanged.
    EXPECT_EQ(borrosa.pixelColor(60, 45), QColor(Qt::blue));
}

// The ratio is width over height. Ratio 0.5 in 300 would be 600 high; the height stops at 360 and
// the width follows, 180. Ratio 0.1 counts as 0.42, hence 0.42 × 360 = 151.2. Ratio 3 in 200 would
// be 67 high and is raised to 112. With only 100 available the width is still 120, wider than the
// space. NaN falls back to 1.4: 280 × 200.
TEST(Decodificacion, MedidaDeLaCaja)
{
    const struct {
        double ar, disponible, ancho, alto;
    } casos[] = {
        {1, 300, 300, 300}, {0.5, 300, 180, 360}, {3, 200, 200, 112},
        {0.1, 300, 151.2, 360}, {10, 100, 120, 112}, {NAN, 280, 280, 200},
    };
    for (const auto &c : casos) {
        const QSizeF m = TaDecodificacion::medidaCaja(c.ar, c.disponible);
        EXPECT_NEAR(m.width(), c.ancho, 1e-9) << c.ar;
        EXPECT_NEAR(m.height(), c.alto, 1e-9) << c.ar;
    }
}

TEST(CarpetaPrivada, ModosYSinEnlaces)
{
    QTemporaryDir dir;
    const QString carpeta = dir.filePath(QStringLiteral("privada/dentro"));
    // Neither level of the folder exists yet, so escribir has to create both.
    ASSERT_TRUE(TaCarpetaPrivada::escribir(carpeta, QStringLiteral("a.txt"), "hola"));
    EXPECT_EQ(modo(carpeta), 0700);
    EXPECT_EQ(modo(carpeta + QStringLiteral("/a.txt")), 0600);
    EXPECT_EQ(TaCarpetaPrivada::leer(carpeta + QStringLiteral("/a.txt"), 100), QByteArray("hola"));
    // Four bytes against a limit of 3: the read is refused, not cut short.
    EXPECT_FALSE(TaCarpetaPrivada::leer(carpeta + QStringLiteral("/a.txt"), 3)); // over the limit
    // Replaced atomically, no temporary file left behind.
    ASSERT_TRUE(TaCarpetaPrivada::escribir(carpeta, QStringLiteral("a.txt"), "adios"));
    // Hidden is included so that a leftover temporary whose name starts with a dot would show up
    // too.
    EXPECT_EQ(QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("a.txt")});

    // Names that are not plain names are refused.
    for (const char *nombre : {"", ".", "..", "../fuera", "a\nb"})
        EXPECT_FALSE(TaCarpetaPrivada::escribir(carpeta, QString::fromLatin1(nombre), "x")) << nombre;

    // A link where the folder should be is not followed.
    const QString destino = dir.filePath(QStringLiteral("destino"));
    // The target really exists, so the refusals below come from the link and not from a missing
    // folder.
    QDir().mkpath(destino);
    const QString enlace = dir.filePath(QStringLiteral("enlace"));
    ASSERT_TRUE(QFile::link(destino, enlace));
    EXPECT_FALSE(TaCarpetaPrivada::asegurar(enlace));
    EXPECT_FALSE(TaCarpetaPrivada::escribir(enlace, QStringLiteral("b.txt"), "x"));
    EXPECT_FALSE(QFile::exists(destino + QStringLiteral("/b.txt")));
    // Nor a link to a file, when reading.
    const QString enlaceArchivo = dir.filePath(QStringLiteral("enlace.txt"));
    ASSERT_TRUE(QFile::link(carpeta + QStringLiteral("/a.txt"), enlaceArchivo));
    EXPECT_FALSE(TaCarpetaPrivada::leer(enlaceArchivo, 100));
    EXPECT_FALSE(TaCarpetaPrivada::esArchivoNormal(enlaceArchivo));
}

TEST(CacheDisco, HuellaYUrlGuardada)
{
    // The exact text matters because huella names the folder of each URL: if it changed, folders
    // already on disk would no longer be found.
    EXPECT_EQ(TaCacheDisco::huella(QString()), QStringLiteral("cbf29ce484222325"));
    EXPECT_EQ(TaCacheDisco::huella(QStringLiteral("a")), QStringLiteral("af63dc4c8601ec8c"));

    QTemporaryDir dir;
    const QString raiz = dir.filePath(QStringLiteral("fotos"));
    const QUrl a(QStringLiteral("https://a.test/o/uno.jpg"));
    const QUrl b(QStringLiteral("https://a.test/o/dos.jpg"));
    const QString temporal = TaCarpetaPrivada::crearTemporal(raiz);
    ASSERT_FALSE(temporal.isEmpty());
    EXPECT_EQ(modo(temporal), 0600);
    {
        // The block closes f, so the bytes are on file before guardar takes it over.
        QFile f(temporal);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("bytes de a");
    }
    ASSERT_TRUE(TaCacheDisco::guardar(raiz, a, temporal));
    const auto ruta = TaCacheDisco::buscar(raiz, a);
    ASSERT_TRUE(ruta);
    EXPECT_EQ(modo(*ruta), 0600);
    EXPECT_EQ(modo(raiz), 0700);
    EXPECT_FALSE(TaCacheDisco::buscar(raiz, b));

    // Another URL whose folder name collides with a's (forced here by renaming) is a miss.
    ASSERT_TRUE(QDir(raiz).rename(TaCacheDisco::huella(a.toString()), TaCacheDisco::huella(b.toString())));
    // The folder now in b's place still holds a's photo. Going by the folder name alone would show
    // the wrong picture, so the stored URL has to match as well.
    EXPECT_FALSE(TaCacheDisco::buscar(raiz, b));
}

TEST(CacheDisco, TocarYPodar)
{
    QTemporaryDir dir;
    const QString raiz = dir.path();
    // One fixed moment is used for the file dates and passed to tocar and podar, so the ages do
    // not depend on how long the test runs.
    const QDateTime ahora = QDateTime::currentDateTimeUtc();
    auto carpeta = [&](const char *nombre, qint64 bytes, qint64 segundosAtras) {
        const QString c = raiz + u'/' + QLatin1String(nombre);
        QDir().mkpath(c);
        QFile f(c + QStringLiteral("/datos"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(bytes, 'x'));
        // Flushed before the date is set; a write reaching the disk later would replace the date
        // with the current one.
        f.flush();
        f.setFileTime(ahora.addSecs(-segundosAtras), QFileDevice::FileModificationTime);
        return c;
    };
    // Touching: 23 hours is left alone, 25 hours gets the current date.
    const QString reciente = carpeta("reciente", 10, 23 * 3600);
    const QString ayer = carpeta("ayer", 10, 25 * 3600);
    TaCacheDisco::tocar(reciente + QStringLiteral("/datos"), ahora);
    TaCacheDisco::tocar(ayer + QStringLiteral("/datos"), ahora);
    EXPECT_LT(QFileInfo(reciente + QStringLiteral("/datos")).lastModified().secsTo(ahora), 23 * 3600 + 60);
    // Had tocar renewed this file, its age would be near zero and this bound would fail.
    EXPECT_GT(QFileInfo(reciente + QStringLiteral("/datos")).lastModified().secsTo(ahora), 22 * 3600);
    EXPECT_LT(QFileInfo(ayer + QStringLiteral("/datos")).lastModified().secsTo(ahora), 60);

    // Pruning: the 91-day-old folder goes even though the total is small; then the oldest go
    // until the total is within the cap.
    carpeta("vieja", 10, 91 * 86400);
    carpeta("a", 400, 5 * 86400);
    carpeta("b", 400, 4 * 86400);
    carpeta("c", 400, 3 * 86400);
    // Six folders hold 1230 bytes. Age removes vieja, leaving 1220; the cap of 840 then removes a,
    // the oldest, leaving 820, and pruning stops there.
    TaCacheDisco::podar(raiz, 840, 90, ahora);
    QStringList quedan = QDir(raiz).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(quedan, (QStringList{QStringLiteral("ayer"), QStringLiteral("b"), QStringLiteral("c"),
                                   QStringLiteral("reciente")}));
    // A download in progress is left alone; one left over from a day ago goes.
    for (const auto &[nombre, atras] : {std::pair{".descarga-1.tmp", 60}, std::pair{".descarga-2.tmp", 2 * 86400}}) {
        QFile f(raiz + u'/' + QLatin1String(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.flush();
        f.setFileTime(ahora.addSecs(-atras), QFileDevice::FileModificationTime);
    }
    TaCacheDisco::podar(raiz, 840, 90, ahora);
    EXPECT_TRUE(QFile::exists(raiz + QStringLiteral("/.descarga-1.tmp")));
    EXPECT_FALSE(QFile::exists(raiz + QStringLiteral("/.descarga-2.tmp")));
    // Exactly at the cap: nothing more goes.
    TaCacheDisco::podar(raiz, 820, 90, ahora);
    // The four folders add up to 10 + 10 + 400 + 400 = 820. The one-byte .descarga-1.tmp is still
    // there, so this also shows that it does not count towards the cap: at 821, b would have gone.
    EXPECT_EQ(QDir(raiz).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name), quedan);
}

} // namespace
