#include "media/imagenes/TaCacheImagenes.h"
#include "media/imagenes/TaImagenRemota.h"
#include "media/imagenes/TaTuberiaImagen.h"
#include "support/CapturaPng.h"
#include "support/ImagenesDePrueba.h"
#include "support/RelojFalso.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray png(const QColor &color, QSize tamano = {16, 16})
{
    return pngDeColor(tamano, color, QImage::Format_ARGB32);
}

// A loopback server with a red picture, a broken one, a missing one and one made late;
// counts the requests per path.
struct Servidor {
    QHttpServer http;
    quint16 puerto = 0;
    QHash<QString, int> peticiones;
    bool tardeHecha = false; // /tarde.png answers 404 until it is made

    Servidor()
    {
        http.route("/rojo.png", [this](const QHttpServerRequest &) {
            ++peticiones[QStringLiteral("/rojo.png")];
            return QHttpServerResponse("image/png", png(Qt::red));
        });
        http.route("/roto.png", [this](const QHttpServerRequest &) {
            ++peticiones[QStringLiteral("/roto.png")];
            return QHttpServerResponse("image/png", QByteArray("esto no es un png"));
        });
        http.route("/falta.png", [this](const QHttpServerRequest &) {
            ++peticiones[QStringLiteral("/falta.png")];
            return QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound);
        });
        http.route("/tarde.png", [this](const QHttpServerRequest &) {
            ++peticiones[QStringLiteral("/tarde.png")];
            return tardeHecha ? QHttpServerResponse("image/png", png(Qt::blue))
                              : QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound);
        });
        puerto = http.listen(QHostAddress::LocalHost);
    }
    QUrl url(const char *ruta) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(puerto).arg(QLatin1String(ruta)));
    }
};

QLabel *respaldo()
{
    auto *l = new QLabel(QStringLiteral("AB"));
    l->setAlignment(Qt::AlignCenter);
    return l;
}

} // namespace

TEST(TaCacheImagenes, DescargaUnaVezParaVariasVistasYLaGuarda)
{
    Servidor s;
    ASSERT_NE(s.puerto, 0);
    TaCacheImagenes cache;
    QSignalSpy cargadas(&cache, &TaCacheImagenes::cargada);

    TaImagenRemota a(s.url("/rojo.png"), {}, respaldo(), nullptr, &cache);
    TaImagenRemota b(s.url("/rojo.png"), {}, respaldo(), nullptr, &cache);
    EXPECT_FALSE(a.tieneImagen());
    EXPECT_TRUE(cache.cargando(s.url("/rojo.png")));

    ASSERT_TRUE(QTest::qWaitFor([&] { return a.tieneImagen() && b.tieneImagen(); }, 5000));
    EXPECT_EQ(s.peticiones.value(QStringLiteral("/rojo.png")), 1);
    EXPECT_EQ(cargadas.count(), 1);
    EXPECT_TRUE(cache.contiene(s.url("/rojo.png")));
    EXPECT_TRUE(a.respaldo()->isHidden());

    // A view created afterwards shows the held picture at once, without a request.
    TaImagenRemota c(s.url("/rojo.png"), {}, respaldo(), nullptr, &cache);
    EXPECT_TRUE(c.tieneImagen());
    EXPECT_EQ(s.peticiones.value(QStringLiteral("/rojo.png")), 1);
}

TEST(TaCacheImagenes, FallosDejanElRespaldo)
{
    Servidor s;
    RelojFalso reloj; // still: the wait after a failure never ends here
    TaCacheImagenes cache(96ll << 20, reloj);
    QSignalSpy fallidas(&cache, &TaCacheImagenes::fallida);
    const QUrl urls[] = {s.url("/roto.png"), s.url("/falta.png"), QUrl(QStringLiteral("ftp://127.0.0.1/x.png")),
                         QUrl::fromLocalFile(QStringLiteral("/no/existe/nunca.png"))};
    std::vector<std::unique_ptr<TaImagenRemota>> vistas;
    for (const QUrl &u : urls)
        vistas.push_back(std::make_unique<TaImagenRemota>(u, TaImagenRemota::Opciones{}, respaldo(), nullptr, &cache));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fallidas.count() == int(std::size(urls)); }, 5000));
    for (size_t i = 0; i < vistas.size(); ++i) {
        EXPECT_FALSE(vistas[i]->tieneImagen()) << urls[i].toString().toStdString();
        EXPECT_FALSE(vistas[i]->respaldo()->isHidden()) << urls[i].toString().toStdString();
        EXPECT_FALSE(cache.cargando(urls[i]));
    }

    // Asked again at once: the failure is reported without another request.
    cache.cargar(s.url("/falta.png"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fallidas.count() == int(std::size(urls)) + 1; }, 2000));
    EXPECT_EQ(s.peticiones.value(QStringLiteral("/falta.png")), 1);
}

// A failed address waits before it is asked again: 3 s, then twice the last wait, at most a
// minute; asked meanwhile, it fails without a request. Once the picture exists it loads after
// the wait, and that success forgets the failures.
TEST(TaCacheImagenes, FalloEsperaCadaVezMasHastaUnMinuto)
{
    Servidor s;
    RelojFalso reloj;
    TaCacheImagenes cache(96ll << 20, reloj);
    QSignalSpy fallidas(&cache, &TaCacheImagenes::fallida);
    QSignalSpy cargadas(&cache, &TaCacheImagenes::cargada);
    const QUrl url = s.url("/tarde.png");
    // Asks once (the picture not kept), waits for the outcome; whether it loaded.
    const auto cargar = [&] {
        const qsizetype f = fallidas.count(), c = cargadas.count();
        cache.cargar(url, false);
        EXPECT_TRUE(QTest::qWaitFor([&] { return fallidas.count() + cargadas.count() > f + c; }, 5000));
        return cargadas.count() > c;
    };
    const auto peticiones = [&] { return s.peticiones.value(QStringLiteral("/tarde.png")); };

    EXPECT_FALSE(cargar());
    ASSERT_EQ(peticiones(), 1);
    const qint64 esperas[] = {3000, 6000, 12'000, 24'000, 48'000, 60'000, 60'000};
    for (const qint64 espera : esperas) {
        const int antes = peticiones();
        reloj.avanzar(espera - 1);
        EXPECT_FALSE(cargar()) << espera;
        EXPECT_EQ(peticiones(), antes) << "pedida antes de esperar " << espera;
        reloj.avanzar(1);
        EXPECT_FALSE(cargar()) << espera;
        EXPECT_EQ(peticiones(), antes + 1) << "no pedida tras esperar " << espera;
    }

    s.tardeHecha = true;
    reloj.avanzar(60'000);
    EXPECT_TRUE(cargar());
    const int pedidas = 1 + int(std::size(esperas)) + 1;
    EXPECT_EQ(peticiones(), pedidas);
    EXPECT_FALSE(cache.contiene(url)); // asked not to keep it

    // Gone again: the first wait again, not the longest.
    s.tardeHecha = false;
    EXPECT_FALSE(cargar());
    reloj.avanzar(2999);
    EXPECT_FALSE(cargar());
    EXPECT_EQ(peticiones(), pedidas + 1);
    reloj.avanzar(1);
    EXPECT_FALSE(cargar());
    EXPECT_EQ(peticiones(), pedidas + 2);
}

TEST(TaCacheImagenes, ArchivoLocalYRecorteCircular)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("azul.png"));
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(png(Qt::blue, {64, 32}));
    }
    // A file of one of the app's own folders (a prepared upload): the pipeline admits it.
    TaTuberiaImagen tuberia(dir.filePath(QStringLiteral("cache")));
    tuberia.permitirCarpeta(dir.path());
    TaCacheImagenes cache(96ll << 20, Reloj::sistema(), nullptr, &tuberia);
    QSize recibido;
    TaImagenRemota::Opciones op;
    op.tamano = QSize(40, 40);
    op.circular = true;
    op.alCargar = [&](QSize t) { recibido = t; };
    TaImagenRemota v(QUrl::fromLocalFile(ruta), op, respaldo(), nullptr, &cache);
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.tieneImagen(); }, 5000));
    EXPECT_EQ(recibido, QSize(64, 32));
    EXPECT_EQ(v.size(), QSize(40, 40));

    const QImage cuadro = v.grab().toImage();
    EXPECT_EQ(cuadro.pixelColor(20, 20), QColor(Qt::blue));   // filled, cropped to the centre
    EXPECT_EQ(cuadro.pixelColor(1, 1).alpha(), 0);             // outside the circle
    capturarPng(&v, QStringLiteral("media_imagen_circular"));
}

TEST(TaCacheImagenes, SinDireccionSoloRespaldo)
{
    TaCacheImagenes cache;
    QSignalSpy fallidas(&cache, &TaCacheImagenes::fallida);
    TaImagenRemota v(QUrl(), {}, respaldo(), nullptr, &cache);
    QTest::qWait(20);
    EXPECT_FALSE(v.tieneImagen());
    EXPECT_FALSE(v.respaldo()->isHidden());
    EXPECT_EQ(fallidas.count(), 0);
}

TEST(TaCacheImagenes, PresupuestoDesalojaLoMasViejo)
{
    // 1 MiB budget; each 400x400 ARGB picture is 625 KiB.
    TaCacheImagenes cache(1 << 20);
    QImage grande(400, 400, QImage::Format_ARGB32_Premultiplied);
    grande.fill(Qt::green);
    const QUrl a(QStringLiteral("https://x.test/a.png")), b(QStringLiteral("https://x.test/b.png"));
    cache.guardar(a, grande);
    EXPECT_TRUE(cache.contiene(a));
    cache.guardar(b, grande);
    EXPECT_TRUE(cache.contiene(b));
    EXPECT_FALSE(cache.contiene(a));
    cache.vaciar();
    EXPECT_FALSE(cache.contiene(b));
}

TEST(TaCacheImagenes, EfimeraSeMuestraSinGuardarse)
{
    Servidor s;
    TaCacheImagenes cache;
    TaImagenRemota::Opciones op;
    op.efimera = true;
    TaImagenRemota v(s.url("/rojo.png"), op, respaldo(), nullptr, &cache);
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.tieneImagen(); }, 5000));
    EXPECT_FALSE(cache.contiene(s.url("/rojo.png")));

    // Asked for by an ephemeral view and a normal one at once: kept.
    TaImagenRemota a(s.url("/rojo.png"), op, respaldo(), nullptr, &cache);
    TaImagenRemota b(s.url("/rojo.png"), {}, respaldo(), nullptr, &cache);
    ASSERT_TRUE(QTest::qWaitFor([&] { return a.tieneImagen() && b.tieneImagen(); }, 5000));
    EXPECT_TRUE(cache.contiene(s.url("/rojo.png")));
    EXPECT_EQ(s.peticiones.value(QStringLiteral("/rojo.png")), 2);
}
