#include "theme/controles/TaBotonGlass.h"
#include "theme/controles/TaBotonRelleno.h"
#include "theme/color/TaLogo.h"
#include "theme/color/TaPintura.h"
#include "support/CapturaPng.h"
#include "support/ProcesoPropio.h"
#include "EntornoTema.h"

#include <gtest/gtest.h>

#include <functional>

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

QImage imagen(QSize tamano, QColor color)
{
    QImage i(tamano, QImage::Format_ARGB32);
    i.fill(color);
    return i;
}

} // namespace

TEST(TaGlassForma, Igualdad)
{
    EXPECT_EQ(TaGlassForma::redondeada(8), TaGlassForma::redondeada(8));
    EXPECT_NE(TaGlassForma::redondeada(8), TaGlassForma::redondeada(10));
    EXPECT_NE(TaGlassForma::capsula(), TaGlassForma::circulo());
    EXPECT_EQ(TaGlassForma::capsula(), TaGlassForma::capsula());
    EXPECT_EQ(TaGlassForma::redondeada(8).relleno(), QMargins(12, 8, 12, 8));
    EXPECT_EQ(TaGlassForma::capsula().relleno(), QMargins(16, 6, 16, 6));
    EXPECT_EQ(TaGlassForma::circulo().relleno(), QMargins());
}

TEST(TaBotonGlass, TamanoMinimoYTinta)
{
    ConApariencia claro(false);
    ConColorMarca sin(std::nullopt);
    TaBotonGlass circulo(TaGlassForma::circulo());
    circulo.setSimbolo(u("arrow.down"));
    EXPECT_GE(circulo.sizeHint().width(), 28);
    EXPECT_EQ(circulo.sizeHint().width(), circulo.sizeHint().height());
    EXPECT_LT(circulo.sizeHint().width(), 30); // no padding of its own

    // Without an ink: the company accent, following the company colour.
    EXPECT_EQ(circulo.tinta().rgba(), 0xFF1F7AE0u);
    TaMarcaEmpresa::compartida().setColorMarca(0xFF1F7AE0);
    EXPECT_EQ(circulo.tinta(), TaColor::marca().actual());
    TaMarcaEmpresa::compartida().setColorMarca(0xFFE0533D);
    EXPECT_EQ(circulo.tinta(), TaColor::marca().actual());
    EXPECT_NE(circulo.tinta().rgba(), 0xFF1F7AE0u);
    TaBotonGlass conTinta(TaGlassForma::capsula(), TaColor::rojo());
    EXPECT_EQ(conTinta.tinta(), TaColor::rojo().actual());
}

// A fill colour covers the glass so white ink reads on it; disabled, it fades. It used to be a
// 22 % tint over white glass: a save bar's white "Guardar cambios" was next to unreadable.
TEST(TaBotonGlass, ElRellenoCubreElVidrio)
{
    ConApariencia claro(false);
    QWidget fondo;
    fondo.setAutoFillBackground(true);
    QPalette pal = fondo.palette();
    pal.setColor(QPalette::Window, Qt::white);
    fondo.setPalette(pal);
    auto *b = new TaBotonGlass(TaGlassForma::capsula(), TaColor::deArgb(0xFFFFFFFF), TaColor::azul(), &fondo);
    b->setText(u("Guardar cambios"));
    b->resize(b->sizeHint());
    fondo.resize(b->size());
    fondo.show();
    const auto distancia = [](QColor a, QColor c) {
        return std::abs(a.red() - c.red()) + std::abs(a.green() - c.green()) + std::abs(a.blue() - c.blue());
    };
    // A pixel of the fill beside the text, away from the rim.
    const auto relleno = [&] { return fondo.grab().toImage().pixelColor(6, b->height() / 2); };
    const QColor azul = TaColor::azul().actual();
    EXPECT_LT(distancia(relleno(), azul), 90) << relleno().name().toStdString() << " " << azul.name().toStdString();
    // White ink on it has contrast: the fill is far darker than white.
    EXPECT_LT(relleno().lightnessF(), 0.75);
    b->setEnabled(false);
    EXPECT_GT(relleno().lightnessF(), 0.75);
    EXPECT_GT(distancia(relleno(), azul), 90);
}

TEST(TaBotonGlass, LavadoAlPulsar)
{
    {
        ConMovimiento reducido(true);
        TaBotonGlass b(TaGlassForma::redondeada(8));
        b.setText(u("Guardar"));
        b.resize(b.sizeHint());
        b.show();
        QTest::mousePress(&b, Qt::LeftButton);
        EXPECT_DOUBLE_EQ(b.lavado(), 0.12); // at once
        QTest::mouseRelease(&b, Qt::LeftButton);
        EXPECT_DOUBLE_EQ(b.lavado(), 0);
    }
    ConMovimiento movimiento(false);
    TaBotonGlass b(TaGlassForma::capsula());
    b.setText(u("Nueva tarea"));
    b.resize(b.sizeHint());
    b.show();
    QTest::mousePress(&b, Qt::LeftButton);
    EXPECT_LT(b.lavado(), 0.12);
    EXPECT_TRUE(QTest::qWaitFor([&] { return b.lavado() == 0.12; }, 1000));
    QTest::mouseRelease(&b, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return b.lavado() == 0; }, 1000));
}

TEST(TaBotonRelleno, LavadoYZonaDeClic)
{
    ConMovimiento reducido(true);
    int clics = 0;
    TaBotonRelleno b([](const QRectF &r) {
        QPainterPath p;
        p.addEllipse(r);
        return p;
    }, 0.12);
    auto *etiqueta = new QLabel(u("👍 3"));
    etiqueta->setAlignment(Qt::AlignCenter);
    b.setContenido(etiqueta);
    QObject::connect(&b, &QAbstractButton::clicked, [&] { ++clics; });
    b.resize(40, 40);
    b.show();
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_DOUBLE_EQ(b.lavado(), 0.12);
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_DOUBLE_EQ(b.lavado(), 0);
    EXPECT_EQ(clics, 1);
    // Through the label, which takes no input of its own.
    QTest::mouseClick(etiqueta, Qt::LeftButton);
    EXPECT_EQ(clics, 2);
    // Outside the circle, inside the square: no click.
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(clics, 2);
}

TEST(TaLogo, CargarPrueba)
{
    QTemporaryDir dir;
    imagen({10, 10}, Qt::red).save(dir.filePath(u("tandelo_logo.png")));
    imagen({10, 10}, Qt::blue).save(dir.filePath(u("otro_bird.png")));
    imagen({10, 10}, Qt::green).save(dir.filePath(u("tandelo_bird.png")));
    const QStringList carpetas{dir.path()};
    EXPECT_EQ(TaLogo::cargar({u("otro_bird_fondo_azul"), u("otro_bird"), u("tandelo_logo")}, carpetas)
                  .pixelColor(0, 0),
              QColor(Qt::blue));
    EXPECT_EQ(TaLogo::cargar({u("no_esta"), u("tandelo_logo")}, carpetas).pixelColor(0, 0), QColor(Qt::red));
    // A name the app carries as artwork is taken from its own images before any folder.
    const QImage propia = TaLogo::cargar({u("tandelo_bird"), u("tandelo_logo")}, carpetas);
    EXPECT_GT(propia.width(), 10);
    EXPECT_NE(propia.pixelColor(propia.width() / 2, propia.height() / 2), QColor(Qt::green));
    EXPECT_TRUE(TaLogo::cargar({u("no_esta")}, carpetas).isNull());
    // A file that is not an image is skipped.
    QFile roto(dir.filePath(u("roto.png")));
    ASSERT_TRUE(roto.open(QIODevice::WriteOnly));
    roto.write("no");
    roto.close();
    EXPECT_EQ(TaLogo::cargar({u("roto"), u("tandelo_logo")}, carpetas).pixelColor(0, 0), QColor(Qt::red));
}

TEST(TaLogo, ArteIncluido)
{
    // The app's own artwork: the mark for light backgrounds and the mark on
    // the brand blue for dark ones, found without any folder on disk.
    const QImage claro = TaLogo::cargar({u("tandelo_bird"), u("tandelo_logo")}, {});
    const QImage oscuro = TaLogo::cargar({u("tandelo_bird_fondo_azul"), u("tandelo_bird"), u("tandelo_logo")}, {});
    ASSERT_FALSE(claro.isNull());
    ASSERT_FALSE(oscuro.isNull());
    EXPECT_EQ(claro.size(), oscuro.size());
    EXPECT_GE(claro.width(), 256); // sharp at the sizes the sign-in screens use
    // Light: transparent corners; dark: the blue square reaches its sides.
    EXPECT_EQ(claro.pixelColor(4, claro.height() / 2).alpha(), 0);
    EXPECT_EQ(oscuro.pixelColor(4, oscuro.height() / 2).rgb(), QColor(0x1F, 0x7A, 0xE0).rgb());

    ConImagenesDeLogo imagenes(claro, oscuro);
    QWidget fila;
    fondoVentana(&fila);
    auto *h = new QHBoxLayout(&fila);
    h->addWidget(new TaLogo(64));
    h->addWidget(new TaLogo(32));
    {
        ConApariencia a(false);
        EXPECT_FALSE(capturarPng(&fila, u("logo_claro")).isEmpty());
    }
    {
        ConApariencia a(true);
        EXPECT_FALSE(capturarPng(&fila, u("logo_oscuro")).isEmpty());
    }
}

namespace {
// Whether the SVG image reader's plugin is mapped in this process.
bool lectorSvgAbierto()
{
    QFile mapas(QStringLiteral("/proc/self/maps"));
    return mapas.open(QIODevice::ReadOnly) && mapas.readAll().contains("libqsvg");
}
} // namespace

// The logo drawn at build time is the artwork as the logo painted it from its SVG: at each side
// the app shows it at, 1 and 2 pixels per point, both appearances' artwork, on light and dark
// window backgrounds and on the two kinds of window surface, the same pixels. Other sides have
// none (the artwork is read and drawn as before).
TEST(TaLogo, DibujadoComoElArte)
{
    const QImage claro = TaLogo::cargar({u("tandelo_bird")}, {});
    const QImage oscuro = TaLogo::cargar({u("tandelo_bird_fondo_azul")}, {});
    ASSERT_FALSE(claro.isNull());
    ASSERT_FALSE(oscuro.isNull());
    for (const bool enOscuro : {false, true})
        for (const double lado : {64.0, 72.0, 88.0})
            for (const qreal escala : {1.0, 2.0}) {
                const QImage hecho = TaLogo::dibujado(enOscuro, lado, escala);
                ASSERT_FALSE(hecho.isNull()) << lado << " × " << escala;
                EXPECT_EQ(hecho.size(), QSize(int(lado * escala), int(lado * escala)));
                EXPECT_EQ(hecho.devicePixelRatio(), escala);
                for (const QImage::Format formato : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied})
                    for (const QColor fondo : {QColor(0xF2, 0xF2, 0xF7), QColor(0x1C, 0x1C, 0x1E)}) {
                        const auto pintar = [&](const std::function<void(QPainter &)> &dibujo) {
                            QImage r(int(lado * escala), int(lado * escala), formato);
                            r.setDevicePixelRatio(escala);
                            r.fill(fondo);
                            QPainter p(&r);
                            p.setRenderHint(QPainter::Antialiasing);
                            p.setRenderHint(QPainter::SmoothPixmapTransform);
                            dibujo(p);
                            return r;
                        };
                        const QImage desdeElArte =
                            pintar([&](QPainter &p) { p.drawImage(QRectF(0, 0, lado, lado), enOscuro ? oscuro : claro); });
                        const QImage dibujado = pintar([&](QPainter &p) { p.drawImage(QPointF(0, 0), hecho); });
                        EXPECT_EQ(dibujado, desdeElArte) << (enOscuro ? "oscuro " : "claro ") << lado << " × " << escala
                                                         << " sobre " << fondo.name().toStdString();
                    }
            }
    EXPECT_TRUE(TaLogo::dibujado(false, 40, 1).isNull());
    EXPECT_TRUE(TaLogo::dibujado(false, 72, 1.5).isNull());
}

// The sign-in's and the start's logo paint without the SVG reader (the window's first frame
// opened its plugin and drew half a million pixels to shrink them); a side drawn at no build
// time reads the artwork.
TEST(TaLogo, PintarloNoAbreElLectorDeSvg)
{
    if (corridaEnOtroProceso())
        return;
    ConApariencia a(false);
    TaLogo logo(72);
    const QImage g = logo.grab().toImage();
    EXPECT_FALSE(lectorSvgAbierto());
    int azules = 0;
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x)
            azules += g.pixel(x, y) == QColor(0x1F, 0x7A, 0xE0).rgb();
    EXPECT_GT(azules, 72 * 72 / 8) << "el pájaro, en su azul";
    EXPECT_FALSE(logo.dibujadoActual().isNull());
    TaLogo otro(40);
    (void)otro.grab();
    EXPECT_TRUE(lectorSvgAbierto());
}

TEST(TaLogo, ImagenPorAparienciaYRespaldo)
{
    const QImage claro = imagen({40, 20}, Qt::blue);
    const QImage oscuro = imagen({20, 20}, Qt::yellow);
    ConImagenesDeLogo imagenes(claro, oscuro);
    TaLogo logo(64);
    EXPECT_EQ(logo.size(), QSize(64, 64));
    {
        ConApariencia a(false);
        EXPECT_EQ(logo.imagenActual(), claro);
        const QImage g = logo.grab().toImage();
        EXPECT_EQ(g.pixelColor(32, 32), QColor(Qt::blue));
        EXPECT_NE(g.pixelColor(32, 4), QColor(Qt::blue)); // fitted: 64 x 32, centred
    }
    {
        ConApariencia a(true);
        EXPECT_EQ(logo.imagenActual(), oscuro);
    }
    // Only the logo: both appearances show it.
    TaLogo::fijarImagenes(claro, claro);
    {
        ConApariencia a(true);
        EXPECT_EQ(logo.imagenActual(), claro);
    }
    // No image: the two-bubble symbol in the accent.
    TaLogo::fijarImagenes(QImage(), QImage());
    ConApariencia a(false);
    ConColorMarca sin(std::nullopt);
    EXPECT_TRUE(logo.imagenActual().isNull());
    EXPECT_EQ(logo.accessibleName(), u("Tandelo"));
    QWidget fila;
    fondoVentana(&fila);
    auto *h = new QHBoxLayout(&fila);
    h->addWidget(new TaLogo(64));
    auto *glass = new TaBotonGlass(TaGlassForma::circulo());
    glass->setSimbolo(u("arrow.down"));
    h->addWidget(glass);
    auto *nueva = new TaBotonGlass(TaGlassForma::capsula());
    nueva->setSimbolo(u("plus"));
    nueva->setText(u("Nueva tarea"));
    h->addWidget(nueva);
    auto *guardar = new TaBotonGlass(TaGlassForma::redondeada(8), TaColor::deArgb(0xFFFFFFFF), TaColor::verde());
    guardar->setText(u("Guardar"));
    h->addWidget(guardar);
    EXPECT_FALSE(capturarPng(&fila, u("logo_y_botones")).isEmpty());
    const QImage g = fila.findChild<TaLogo *>()->grab().toImage();
    // The symbol is drawn in the default accent somewhere in the square.
    bool hayAcento = false;
    for (int y = 0; y < g.height() && !hayAcento; ++y)
        for (int x = 0; x < g.width() && !hayAcento; ++x)
            hayAcento = g.pixelColor(x, y).rgb() == QColor(0x1F, 0x7A, 0xE0).rgb();
    EXPECT_TRUE(hayAcento);
}
