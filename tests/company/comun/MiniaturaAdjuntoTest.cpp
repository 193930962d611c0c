// A picture attachment's thumbnail in the wiki article's detail: which attachments get one, the
// picture asked of the image pipeline at the box's size and clipped to rounded corners, the icon
// tile while it loads and when it cannot be had, and its place in the detail's rows.
#include "company/comun/vistas/FilaAdjuntoEmp.h"
#include "company/comun/vistas/MiniaturaAdjuntoEmp.h"
#include "company/wiki/vistas/DetalleArticuloView.h"
#include "media/imagenes/TaCacheImagenes.h"
#include "media/imagenes/TaImagenRemota.h"
#include "media/imagenes/TaTuberiaImagen.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "support/ImagenesDePrueba.h"
#include "theme/color/TaApariencia.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Attachments here come from two sources: made-up https links where only the type and address
// matter, and PNG files in a temporary folder where a picture has to arrive or fail. The fixture
// gives each test its own folder, pipeline and memory cache, and the thumbnails are handed plain
// pointers to the last two. Whether a file can be read turns on permitirCarpeta, called on the
// pipeline before the thumbnail is built. Tests then wait on the picture widget and check it
// against the icon tile, since one takes the other's place.
AdjuntoEmp adjunto(const char *tipo, const QString &url, const char *nombre = "foto.png")
{
    AdjuntoEmp a;
    a.tipo = QString::fromLatin1(tipo);
    a.url = url;
    a.nombre = QString::fromUtf8(nombre);
    return a;
}

// The folder is declared first and so destroyed last, after the pipeline that keeps its cache
// inside it. Thumbnails are locals of the test body and are gone before any of the three.
struct MiniaturaAdjunto : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<TaTuberiaImagen> tuberia;
    std::unique_ptr<TaCacheImagenes> cache;
    void SetUp() override
    {
        tuberia = std::make_unique<TaTuberiaImagen>(dir.filePath(QStringLiteral("cache")));
        cache = std::make_unique<TaCacheImagenes>();
    }
    QUrl foto(const QString &nombre, QSize tamano, QColor color)
    {
        QFile f(dir.filePath(nombre));
        // EXPECT and not ASSERT: an ASSERT returns without a value, which a function returning
        // QUrl does not allow.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pngDeColor(tamano, color));
        // Closed before the address is given out, so that a reader finds the whole file on disk.
        f.close();
        return QUrl::fromLocalFile(f.fileName());
    }
};

} // namespace

// Two conditions have to hold together: the type is `imagen` or `foto`, and the address parses
// once the spaces around it are dropped. The type decides, not the extension: an `enlace` to a
// .png gets no thumbnail.
TEST(MiniaturaAdjuntoEmp, SoloUnaFotoConUnEnlaceQueSeLee)
{
    struct Caso {
        const char *tipo;
        QString url;
        bool con;
    };
    const QList<Caso> casos{
        {"imagen", "https://almacen.ejemplo/o/foto.png", true},
        {"foto", "https://almacen.ejemplo/o/foto.jpg", true},
        {"imagen", "  https://almacen.ejemplo/o/foto.png  ", true},
        {"imagen", "no es un enlace", false},
        {"imagen", "", false},
        {"imagen", "   ", false},
        {"archivo", "https://almacen.ejemplo/o/foto.png", false},
        {"video", "https://almacen.ejemplo/o/clip.mp4", false},
        {"enlace", "https://ejemplo.test/foto.png", false},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(MiniaturaAdjuntoEmp::conMiniatura(adjunto(c.tipo, c.url)), c.con) << c.tipo << " " << c.url.toStdString();
}

TEST_F(MiniaturaAdjunto, LaFotoLlegaDelTamanoDeSuCajaConEsquinasRedondeadas)
{
    // Without this the pipeline refuses the folder, which is what the next test relies on.
    tuberia->permitirCarpeta(dir.path());
    const QUrl url = foto(QStringLiteral("grande.png"), QSize(2400, 1600), Qt::red);
    MiniaturaAdjuntoEmp m(adjunto("imagen", url.toString()), nullptr, cache.get(), tuberia.get());
    EXPECT_EQ(m.size(), QSize(30, 30));
    EXPECT_FALSE(m.imagen()->tieneImagen()) << "nothing decoded on the GUI thread while building";
    EXPECT_FALSE(m.respaldo()->isHidden()) << "the icon tile while it loads";
    m.show();
    ASSERT_TRUE(esperarQue([&] { return m.imagen()->tieneImagen(); }, 5000));
    // The limits are in device pixels: at a ratio of 1.5 the picture may be at most 48 high and 72
    // wide, and has to be at least 45 high.
    const double escala = m.devicePixelRatioF();
    // Filling the 30-point box (sides rounded up to 8): 32 high, 48 wide, never the file's 2400 × 1600.
    EXPECT_LE(m.tamanoRecibido().height(), int(std::ceil(32 * escala)));
    EXPECT_LE(m.tamanoRecibido().width(), int(std::ceil(48 * escala)));
    EXPECT_GE(m.tamanoRecibido().height(), int(30 * escala)) << "and not smaller than the box";
    EXPECT_TRUE(m.respaldo()->isHidden());
    const QImage g = m.grab().toImage();
    EXPECT_EQ(QColor(g.pixel(g.width() / 2, g.height() / 2)).red(), 255) << "the picture itself";
    // The picture widget is grabbed by itself, so nothing behind it fills the corner. Below 40 of
    // 255, rather than 0, leaves room for a soft edge.
    EXPECT_LT(qAlpha(m.imagen()->grab().toImage().pixel(0, 0)), 40) << "the corner is cut";

    // In its row: the thumbnail takes the symbol's place, the row keeps its name and buttons.
    AdjuntoEmp a = adjunto("imagen", url.toString(), "grande.png");
    a.tam = 48'000;
    FilaAdjuntoEmp fila(a);
    // The row gets the fixture's pipeline because the folder was allowed on that one. It comes
    // before resize, so the hint already counts the thumbnail.
    fila.mostrarMiniatura(cache.get(), tuberia.get());
    ASSERT_TRUE(fila.miniatura());
    fila.resize(320, fila.sizeHint().height());
    fila.show();
    ASSERT_TRUE(esperarQue([&] { return fila.miniatura()->imagen()->tieneImagen(); }, 5000));
    EXPECT_EQ(fila.nombreMostrado(), "grande.png");
    EXPECT_GE(fila.height(), 34);
    capturarPng(&fila, "wiki_miniatura_fila");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    // Lets pending events run, so the row has taken the dark look when it is captured.
    girar(30);
    capturarPng(&fila, "wiki_miniatura_fila_oscuro");
    // This fixture has no TearDown, so the look is put back here. The test's ASSERTs all come
    // before the change, and none can return with dark still on.
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
}

TEST_F(MiniaturaAdjunto, UnaFotoQueNoSePuedeTenerDejaSuCuadro)
{
    // The pipeline may not read this folder: the picture fails, the tile stays.
    const QUrl url = foto(QStringLiteral("vedada.png"), QSize(64, 64), Qt::blue);
    MiniaturaAdjuntoEmp m(adjunto("foto", url.toString()), nullptr, cache.get(), tuberia.get());
    // Waiting for the signal is what proves the failure: tieneImagen is false from the start, so
    // by itself it would say nothing.
    bool fallo = false;
    QObject::connect(m.imagen(), &TaImagenRemota::fallida, [&fallo] { fallo = true; });
    m.show();
    ASSERT_TRUE(esperarQue([&] { return fallo; }, 5000));
    EXPECT_FALSE(m.imagen()->tieneImagen());
    EXPECT_FALSE(m.respaldo()->isHidden());
}

// No cache or pipeline is passed and no picture is waited for: the test looks only at which rows
// have a thumbnail and at the address it was given.
TEST(MiniaturaAdjuntoEmp, ElDetalleDelArticuloMuestraLaFotoYLosDemasSuSimbolo)
{
    ArticuloWiki a;
    a.id = QStringLiteral("a1");
    a.titulo = QStringLiteral("Uniformes");
    a.contenido = QStringLiteral("Así se ve el nuevo.");
    a.adjuntos = {adjunto("imagen", QStringLiteral("https://almacen.ejemplo/o/uniforme.png"), "uniforme.png"),
                  adjunto("archivo", QStringLiteral("https://almacen.ejemplo/o/tallas.pdf"), "tallas.pdf"),
                  adjunto("imagen", QStringLiteral("no es un enlace"), "rota.png")};
    DetalleArticuloView d(a, nullptr);
    // An ASSERT, since the rows are then read by position, in the article's own order.
    ASSERT_EQ(d.adjuntos().size(), 3);
    MiniaturaAdjuntoEmp *m = d.adjuntos().at(0)->miniatura();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->imagen()->url(), QUrl(QStringLiteral("https://almacen.ejemplo/o/uniforme.png")));
    EXPECT_FALSE(d.adjuntos().at(1)->miniatura()) << "a file keeps its symbol";
    EXPECT_FALSE(d.adjuntos().at(2)->miniatura()) << "an address that does not parse keeps the symbol";
}
