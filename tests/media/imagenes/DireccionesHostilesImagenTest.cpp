// Picture addresses come from documents other members wrote. A file: address there (a device,
// a FIFO, a huge sparse file, garbage, a file of the user's home) is never read, or read only
// up to the cap when it is a regular file of the app's own folders; the view keeps its
// fallback and nothing throws on the GUI thread. Each load runs under an address-space limit
// so that a read without a bound fails the test instead of eating the machine's memory.
#include "media/imagenes/TaCacheImagenes.h"
#include "media/TaCarpetaPrivada.h"
#include "media/imagenes/TaDecodificacion.h"
#include "media/imagenes/TaImagenRemota.h"
#include "media/imagenes/TaTuberiaImagen.h"
#include "platform/base/HilosFondo.h"
#include "platform/base/ResultadoFuturo.h"
#include "support/ImagenesDePrueba.h"
#include "support/TopeMemoria.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder of the app's own files the pipeline admits, with the hostile files in it, and a
// picture outside it (a file of the user's home named by a document).
struct Carpetas {
    QTemporaryDir propia;
    QTemporaryDir ajena;
    QString fifo, enorme, basura, buena, deCasa;

    Carpetas()
    {
        const auto escribir = [](const QString &ruta, const QByteArray &datos) {
            QFile f(ruta);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(datos);
        };
        fifo = propia.filePath(QStringLiteral("tuberia.png"));
        EXPECT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // 64 GiB that take no disk: a sparse file of zeros.
        enorme = propia.filePath(QStringLiteral("enorme.png"));
        {
            QFile f(enorme);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            EXPECT_TRUE(f.resize(64ll << 30));
        }
        basura = propia.filePath(QStringLiteral("basura.png"));
        escribir(basura, QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(4096, '\x7f'));
        buena = propia.filePath(QStringLiteral("buena.png"));
        escribir(buena, pngDeColor({24, 24}, Qt::blue));
        deCasa = ajena.filePath(QStringLiteral("foto.png"));
        escribir(deCasa, pngDeColor({24, 24}, Qt::red));
    }
};

struct Caso {
    const char *nombre;
    QUrl url;
};

// Every hostile address of the table, as a document could name it.
QList<Caso> hostiles(const Carpetas &c)
{
    const QByteArray enLinea = pngDeColor({8, 8}, Qt::green).toBase64();
    return {
        {"dispositivo", QUrl(QStringLiteral("file:///dev/zero"))},
        {"dispositivo con host", QUrl(QStringLiteral("file://localhost/dev/zero"))},
        {"aleatorio", QUrl(QStringLiteral("file:///dev/urandom"))},
        {"fifo propia", QUrl::fromLocalFile(c.fifo)},
        {"dispersa enorme propia", QUrl::fromLocalFile(c.enorme)},
        {"basura propia", QUrl::fromLocalFile(c.basura)},
        {"archivo de casa", QUrl::fromLocalFile(c.deCasa)},
        {"proc", QUrl(QStringLiteral("file:///proc/self/mem"))},
        {"data", QUrl(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(enLinea))},
        {"ftp", QUrl(QStringLiteral("ftp://127.0.0.1/a.png"))},
        {"http sin host", QUrl(QStringLiteral("http:///dev/zero"))},
        {"con usuario", QUrl(QStringLiteral("https://ana:clave@127.0.0.1:9/a.png"))},
        {"javascript", QUrl(QStringLiteral("javascript:alert(1)"))},
    };
}

} // namespace

// The memory cache (avatars, TaImagenRemota without porCaja): each hostile address fails
// quickly without a read past the cap; the fallback stays; a picture of the app's own folder
// still loads.
TEST(DireccionesHostilesImagen, LaCacheNoLeeLoQueUnDocumentoNombra)
{
    Carpetas c;
    TaTuberiaImagen tuberia(c.propia.filePath(QStringLiteral("cache")));
    tuberia.permitirCarpeta(c.propia.path());
    TaCacheImagenes cache(96ll << 20, Reloj::sistema(), nullptr, &tuberia);
    const qint64 rssAntes = kibDelProceso("VmRSS");
    QElapsedTimer reloj;
    reloj.start();
    {
        TopeMemoria tope;
        for (const Caso &caso : hostiles(c)) {
            QSignalSpy fallidas(&cache, &TaCacheImagenes::fallida);
            auto *respaldo = new QLabel(QStringLiteral("AL"));
            TaImagenRemota vista(caso.url, {}, respaldo, nullptr, &cache);
            EXPECT_TRUE(QTest::qWaitFor([&] { return fallidas.count() > 0 || vista.tieneImagen(); }, 5000)) << caso.nombre;
            EXPECT_FALSE(vista.tieneImagen()) << caso.nombre;
            EXPECT_FALSE(respaldo->isHidden()) << caso.nombre;
            EXPECT_FALSE(cache.contiene(caso.url)) << caso.nombre;
            EXPECT_FALSE(cache.cargando(caso.url)) << caso.nombre;
        }
    }
    EXPECT_LT(reloj.elapsed(), 10'000);
    // At most one capped read (the sparse file's 25 MiB) may have touched memory.
    EXPECT_LT(kibDelProceso("VmRSS") - rssAntes, 128ll << 10);

    QSignalSpy cargadas(&cache, &TaCacheImagenes::cargada);
    TaImagenRemota buena(QUrl::fromLocalFile(c.buena), {}, new QLabel, nullptr, &cache);
    ASSERT_TRUE(QTest::qWaitFor([&] { return buena.tieneImagen(); }, 5000));
}

// The image pipeline (porCaja views, painting delegates): the same addresses fail, each once,
// and the view keeps its fallback.
TEST(DireccionesHostilesImagen, LaTuberiaNoLeeLoQueUnDocumentoNombra)
{
    Carpetas c;
    TaTuberiaImagen tuberia(c.propia.filePath(QStringLiteral("cache")));
    tuberia.permitirCarpeta(c.propia.path());
    TaCacheImagenes cache(96ll << 20, Reloj::sistema(), nullptr, &tuberia);
    const qint64 rssAntes = kibDelProceso("VmRSS");
    {
        TopeMemoria tope;
        for (const Caso &caso : hostiles(c)) {
            QSignalSpy fallidas(&tuberia, &TaTuberiaImagen::fallida);
            TaImagenRemota::Opciones op;
            op.porCaja = true;
            op.tamano = QSize(40, 40);
            auto *respaldo = new QLabel(QStringLiteral("AL"));
            TaImagenRemota vista(caso.url, op, respaldo, nullptr, &cache, &tuberia);
            QSignalSpy vistaFallida(&vista, &TaImagenRemota::fallida);
            EXPECT_TRUE(QTest::qWaitFor([&] { return vistaFallida.count() > 0 || vista.tieneImagen(); }, 5000))
                << caso.nombre;
            EXPECT_FALSE(vista.tieneImagen()) << caso.nombre;
            EXPECT_FALSE(respaldo->isHidden()) << caso.nombre;
        }
    }
    EXPECT_LT(kibDelProceso("VmRSS") - rssAntes, 128ll << 10);
    EXPECT_FALSE(tuberia.admite(QUrl(QStringLiteral("file:///dev/zero"))));
    EXPECT_TRUE(tuberia.admite(QUrl::fromLocalFile(c.buena)));
    EXPECT_TRUE(tuberia.admite(QUrl(QStringLiteral("https://127.0.0.1:9/almacen/o/empresas%2Fe1%2Ffoto.jpg?token=x"))));
}

// Reading a file: regular files only, bounded by the bytes actually read. A FIFO is refused
// without waiting for a writer, a file that claims size 0 (/proc) is read for what it gives.
TEST(DireccionesHostilesImagen, LecturaAcotadaPorLoLeido)
{
    Carpetas c;
    TopeMemoria tope;
    QFuture<std::optional<QByteArray>> fifo = QtConcurrent::run(hilosFondo(), [&c] { return TaCarpetaPrivada::leer(c.fifo, 1 << 20); });
    const bool acabo = QTest::qWaitFor([&] { return fifo.isFinished(); }, 3000);
    if (!acabo) {
        // Let the blocked open go so the test ends.
        const int fd = ::open(QFile::encodeName(c.fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
        fifo.waitForFinished();
    }
    EXPECT_TRUE(acabo) << "una FIFO se abrió esperando a quien escriba";
    EXPECT_FALSE(resultadoOVacio(fifo).has_value());

    EXPECT_FALSE(TaCarpetaPrivada::leer(QStringLiteral("/dev/zero"), 1 << 20));
    EXPECT_FALSE(TaCarpetaPrivada::leer(c.enorme, 25ll << 20));
    EXPECT_EQ(TaCarpetaPrivada::abrirNormal(QStringLiteral("/dev/zero")), -1);
    EXPECT_EQ(TaCarpetaPrivada::abrirNormal(c.fifo), -1);
    const auto estado = TaCarpetaPrivada::leer(QStringLiteral("/proc/self/status"), 1 << 20);
    ASSERT_TRUE(estado);
    EXPECT_TRUE(estado->contains("VmRSS")); // it says it is empty
    EXPECT_FALSE(TaCarpetaPrivada::leer(QStringLiteral("/proc/self/status"), 16)); // gives more than 16

    TaPedidoImagen pedido;
    pedido.caja = QSizeF(40, 40);
    for (const QString &ruta : {c.fifo, c.enorme, c.basura, QStringLiteral("/dev/zero")})
        EXPECT_FALSE(TaDecodificacion::decodificarArchivo(ruta, pedido)) << ruta.toStdString();
}

// What a worker throws comes back as the empty result, not as an exception on the GUI thread.
TEST(DireccionesHostilesImagen, ElFalloDeUnHiloNoCruzaAlDeLaInterfaz)
{
    QFuture<QImage> f = QtConcurrent::run(hilosFondo(), []() -> QImage { throw std::bad_alloc(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.isFinished(); }, 3000)); // waitForFinished() would rethrow
    QImage imagen(1, 1, QImage::Format_ARGB32);
    EXPECT_NO_THROW(imagen = resultadoOVacio(f));
    EXPECT_TRUE(imagen.isNull());
}
