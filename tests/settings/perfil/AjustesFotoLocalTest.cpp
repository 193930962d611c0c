// The profile photo's image work on real files: the upright preview and its cap, the framed square
// cut out of the file (clipped, never enlarged, transparent parts white), nothing from what is no
// picture or a frame outside it, and the temporary file the upload reads.
#include "settings/perfil/AjustesFotoLocal.h"

#include "support/ImagenesDePrueba.h"

#include <QBuffer>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace AjustesFotoLocal;

QByteArray codificado(const QImage &i, const char *formato)
{
    QByteArray datos;
    QBuffer b(&datos);
    b.open(QIODevice::WriteOnly);
    i.save(&b, formato, 95);
    return datos;
}

// As stored: red on the left half, blue on the right. Turned by orientation 6 (a quarter turn
// clockwise) the red half is the top of the upright picture.
QImage rojaIzquierda(QSize tamano)
{
    QImage i(tamano, QImage::Format_RGB32);
    i.fill(Qt::blue);
    QPainter p(&i);
    p.fillRect(QRect(0, 0, tamano.width() / 2, tamano.height()), Qt::red);
    return i;
}

bool parecido(QRgb p, QColor c)
{
    return distanciaDePixeles(p, c.rgb()) < 40;
}

struct FotoLocal : ::testing::Test {
    QTemporaryDir dir;
    QString escribir(const QString &nombre, const QByteArray &datos)
    {
        QFile f(dir.filePath(nombre));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
        return f.fileName();
    }
    QString girada()   // 1600 × 1200 stored, orientation 6: 1200 × 1600 upright
    {
        return escribir(QStringLiteral("girada.jpg"), conOrientacion(codificado(rojaIzquierda(QSize(1600, 1200)), "JPEG"), 6));
    }
};

} // namespace

TEST_F(FotoLocal, LaPreviaDerechaYSuTope)
{
    QImage transparente(300, 300, QImage::Format_ARGB32);
    transparente.fill(Qt::transparent);
    struct Caso {
        const char *nombre;
        QString archivo;
        std::optional<QSizeF> tamano;
    };
    const Caso casos[] = {
        {"girada: derecha y a 1400", girada(), QSizeF(1050, 1400)},
        {"pequeña: sin agrandar", escribir(QStringLiteral("p.png"), pngDeColor(QSize(600, 400), Qt::green)), QSizeF(600, 400)},
        {"ancha", escribir(QStringLiteral("a.png"), pngDeColor(QSize(2800, 700), Qt::green)), QSizeF(1400, 350)},
        {"un texto", escribir(QStringLiteral("t.jpg"), QByteArray("no soy una foto")), std::nullopt},
        {"rota", escribir(QStringLiteral("r.png"), pngDeColor(QSize(600, 400), Qt::green).left(60)), std::nullopt},
        {"no existe", dir.filePath(QStringLiteral("nada.png")), std::nullopt},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const std::optional<Previa> p = trabajarPrevia(c.archivo);
        ASSERT_EQ(p.has_value(), c.tamano.has_value());
        if (!p)
            continue;
        EXPECT_EQ(QSizeF(p->ancho, p->alto), *c.tamano);
        ASSERT_FALSE(p->imagen.isNull());
        EXPECT_EQ(QSizeF(p->imagen.size()), *c.tamano);
    }
    // Upright: the stored left half is the top of the preview.
    const QImage derecha = trabajarPrevia(girada())->imagen;
    EXPECT_TRUE(parecido(derecha.pixel(525, 100), Qt::red));
    EXPECT_TRUE(parecido(derecha.pixel(525, 1300), Qt::blue));
}

TEST_F(FotoLocal, ElCuadroRecortadoDelArchivo)
{
    // 1200 × 600: left half green, right half blue; a transparent square PNG; a picture of 1600.
    QImage dos(1200, 600, QImage::Format_RGB32);
    dos.fill(Qt::blue);
    QPainter(&dos).fillRect(QRect(0, 0, 600, 600), Qt::green);
    const QString mitades = escribir(QStringLiteral("m.png"), codificado(dos, "PNG"));
    QImage hueco(400, 400, QImage::Format_ARGB32);
    hueco.fill(Qt::transparent);
    const QString transparente = escribir(QStringLiteral("h.png"), codificado(hueco, "PNG"));

    struct Caso {
        const char *nombre;
        QString archivo;
        QRectF cuadro;
        int lado;
        std::optional<int> salida;       // the side of the square, none: no result
        QColor centro;
    };
    const Caso casos[] = {
        {"la parte de arriba de la girada", girada(), QRectF(0, 0, 1, 0.75), 600, 600, Qt::red},
        {"la de abajo", girada(), QRectF(0, 0.25, 1, 0.75), 600, 600, Qt::blue},
        {"la mitad izquierda", mitades, QRectF(0, 0, 0.5, 1), 600, 600, Qt::green},
        {"un trozo de 300 no se agranda", mitades, QRectF(0.75, 0.25, 0.25, 0.5), 600, 300, Qt::blue},
        // Decoded at 200 across (the frame is as wide as the picture): the 100 left inside are the output.
        {"pasado el borde: recortado a la foto", mitades, QRectF(-0.5, 0, 1, 1), 200, 100, Qt::green},
        {"transparente: blanco", transparente, QRectF(0, 0, 1, 1), 100, 100, Qt::white},
        {"fuera de la foto", mitades, QRectF(1.2, 1.2, 0.5, 0.5), 600, std::nullopt, {}},
        {"no es una foto", escribir(QStringLiteral("x.png"), QByteArray("hola")), QRectF(0, 0, 1, 1), 600, std::nullopt, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const std::optional<QByteArray> jpeg = trabajarRecorte(c.archivo, c.cuadro, c.lado, 0.95);
        ASSERT_EQ(jpeg.has_value(), c.salida.has_value());
        if (!jpeg)
            continue;
        EXPECT_TRUE(jpeg->startsWith("\xFF\xD8"));
        const QImage i = QImage::fromData(*jpeg, "JPEG");
        EXPECT_EQ(i.size(), QSize(*c.salida, *c.salida));
        EXPECT_TRUE(parecido(i.pixel(i.width() / 2, i.height() / 2), c.centro)) << qPrintable(QColor(i.pixel(i.width() / 2, i.height() / 2)).name());
    }
    // Past the edge, what is left (the green half and a little blue) is stretched over the square.
    // Decoded 300 × 150, the frame keeps 225 × 150 of it: 150 of green then 75 of blue, squeezed.
    const QImage estirada = QImage::fromData(*trabajarRecorte(mitades, QRectF(-0.25, 0, 1, 1), 300, 0.95), "JPEG");
    ASSERT_EQ(estirada.size(), QSize(150, 150));
    EXPECT_TRUE(parecido(estirada.pixel(90, 75), Qt::green));
    EXPECT_TRUE(parecido(estirada.pixel(110, 75), Qt::blue));
}

TEST_F(FotoLocal, EnSegundoPlanoComoEnElHilo)
{
    const QString archivo = girada();
    const std::optional<Previa> p = QCoro::waitFor(previa(archivo));
    ASSERT_TRUE(p);
    EXPECT_EQ(QSizeF(p->ancho, p->alto), QSizeF(1050, 1400));
    const std::optional<QByteArray> r = QCoro::waitFor(recorte(archivo, QRectF(0, 0, 1, 0.75), 600, 0.95));
    ASSERT_TRUE(r);
    EXPECT_EQ(QImage::fromData(*r, "JPEG").size(), QSize(600, 600));
    EXPECT_FALSE(QCoro::waitFor(previa(dir.filePath(QStringLiteral("nada.jpg")))));
}

TEST_F(FotoLocal, CadaArchivoTemporalEsNuevo)
{
    const QByteArray datos("\xFF\xD8 unos bytes");
    const std::optional<QString> a = archivoTemporal(datos, dir.path());
    const std::optional<QString> b = archivoTemporal(datos, dir.path());
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    static const QRegularExpression nombre(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.jpg$"));
    for (const QString &ruta : {*a, *b}) {
        const QFileInfo info(ruta);
        EXPECT_EQ(info.dir().dirName(), QStringLiteral("TandeloAvatar"));
        EXPECT_TRUE(nombre.match(info.fileName()).hasMatch()) << qPrintable(info.fileName());
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), datos);
    }
    // A folder that cannot be made: nothing.
    escribir(QStringLiteral("ocupado"), "un archivo");
    EXPECT_FALSE(archivoTemporal(datos, dir.filePath(QStringLiteral("ocupado"))));
}
