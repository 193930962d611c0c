// Framing the profile photo: the crop rectangle the square viewer gives for each state (a table of
// previews, zooms and offsets), and the viewer itself driven with the mouse, the wheel and its
// controls offscreen; the avatar disc's colour, photo address, ring and dot as painted.
#include "settings/piezas/AjustesAvatar.h"
#include "settings/piezas/AjustesAyudas.h"
#include "settings/piezas/AjustesImagenRemota.h"
#include "settings/perfil/AjustesRecorteAvatar.h"

#include "media/imagenes/TaCacheImagenes.h"
#include "media/imagenes/TaTuberiaImagen.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "support/ImagenesDePrueba.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaAvatarCirculo.h"

#include <QAbstractButton>
#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

constexpr double kTol = 1e-9;

void esperarCuadro(const QRectF &real, const QRectF &esperado, double tol = kTol)
{
    EXPECT_NEAR(real.x(), esperado.x(), tol);
    EXPECT_NEAR(real.y(), esperado.y(), tol);
    EXPECT_NEAR(real.width(), esperado.width(), tol);
    EXPECT_NEAR(real.height(), esperado.height(), tol);
}

AjustesEncuadre encuadre(double ancho, double alto)
{
    AjustesEncuadre e;
    e.ancho = ancho;
    e.alto = alto;
    e.lado = 224;
    e.zoomMax = 6;
    return e;
}

AjustesFotoLocal::Previa previa(double ancho, double alto)
{
    return {QImage(), ancho, alto};
}

// Left half green, right half blue, as the sheet hands it over.
QImage mitades(int ancho, int alto)
{
    QImage i(ancho, alto, QImage::Format_RGB32);
    i.fill(Qt::blue);
    QPainter(&i).fillRect(QRect(0, 0, ancho / 2, alto), Qt::green);
    return i;
}

} // namespace

TEST(EncuadreAvatar, ElCuadroDeCadaEstado)
{
    struct Caso {
        const char *nombre;
        double ancho, alto;
        std::function<void(AjustesEncuadre &)> hacer;
        QRectF cuadro;
    };
    const Caso casos[] = {
        {"cuadrada al empezar", 800, 800, [](AjustesEncuadre &) {}, QRectF(0, 0, 1, 1)},
        {"cuadrada arrastrada: no se mueve", 800, 800, [](AjustesEncuadre &e) { e.terminarArrastre({80, -50}); },
         QRectF(0, 0, 1, 1)},
        {"apaisada al empezar: el mayor cuadro centrado", 1400, 1050, [](AjustesEncuadre &) {}, QRectF(0.125, 0, 0.75, 1)},
        {"apaisada, arriba y abajo no se mueve", 1400, 1050, [](AjustesEncuadre &e) { e.terminarArrastre({0, 90}); },
         QRectF(0.125, 0, 0.75, 1)},
        {"apaisada muy a la derecha: el borde izquierdo", 1400, 1050,
         [](AjustesEncuadre &e) { e.terminarArrastre({5000, 0}); }, QRectF(0, 0, 0.75, 1)},
        {"apaisada muy a la izquierda", 1400, 1050, [](AjustesEncuadre &e) { e.terminarArrastre({-5000, 0}); },
         QRectF(0.25, 0, 0.75, 1)},
        {"del todo cerca: 175 de 1400", 1400, 1050, [](AjustesEncuadre &e) { e.fijarZoom(6); },
         QRectF((700 - 87.5) / 1400, (525 - 87.5) / 1050, 175.0 / 1400, 175.0 / 1050)},
        {"cerca y hacia arriba: ya se mueve", 1400, 1050,
         [](AjustesEncuadre &e) {
             e.fijarZoom(2);
             e.terminarArrastre({0, 5000});
         },
         QRectF(0.3125, 0, 0.375, 0.5)},
        {"alejar tras ir a una esquina la devuelve", 1400, 1050,
         [](AjustesEncuadre &e) {
             e.fijarZoom(4);
             e.terminarArrastre({5000, 5000});
             e.fijarZoom(2);
         },
         QRectF(0, 0, 0.375, 0.5)},
        {"un pellizco de más se queda en 6", 1400, 1050, [](AjustesEncuadre &e) { e.terminarPellizco(50); },
         QRectF((700 - 87.5) / 1400, (525 - 87.5) / 1050, 175.0 / 1400, 175.0 / 1050)},
        {"un pellizco de menos se queda en 1", 1400, 1050,
         [](AjustesEncuadre &e) {
             e.fijarZoom(3);
             e.terminarPellizco(0.01);
         },
         QRectF(0.125, 0, 0.75, 1)},
        {"vertical arrastrada hacia abajo", 1050, 1400, [](AjustesEncuadre &e) { e.terminarArrastre({0, 5000}); },
         QRectF(0, 0, 1, 0.75)},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        AjustesEncuadre e = encuadre(c.ancho, c.alto);
        c.hacer(e);
        esperarCuadro(e.normalizado(), c.cuadro);
        // Always a square of preview pixels inside the picture.
        const QRectF r = e.normalizado();
        EXPECT_NEAR(r.width() * c.ancho, r.height() * c.alto, 1e-6);
        EXPECT_GE(r.left(), -kTol);
        EXPECT_GE(r.top(), -kTol);
        EXPECT_LE(r.right(), 1 + kTol);
        EXPECT_LE(r.bottom(), 1 + kTol);
    }
}

TEST(EncuadreAvatar, DuranteElGestoSeMuestraAcotadoYNoSeConfirma)
{
    AjustesEncuadre e = encuadre(1400, 1050);
    e.desplazGesto = {5000, 0};
    // Shown at the edge while the pointer is far; the committed offset is still zero.
    EXPECT_NEAR(e.desplazMostrado().x(), (1400 * 224.0 / 1050 - 224) / 2, kTol);
    EXPECT_TRUE(e.desplaz.isNull());
    e.zoomGesto = 40;
    EXPECT_DOUBLE_EQ(e.zoomEfectivo(), 6);
    e.zoomGesto = 0.1;
    EXPECT_DOUBLE_EQ(e.zoomEfectivo(), 1);
}

TEST(RecorteAvatar, ArrastrarRuedaDeslizadorYCentrar)
{
    AjustesRecorteAvatar v(previa(1400, 1050), mitades(1400, 1050));
    v.show();
    QSignalSpy cambios(&v, &AjustesRecorteAvatar::cuadroCambiado);
    QWidget *visor = v.visor();
    EXPECT_EQ(visor->size(), QSize(224, 224));
    esperarCuadro(v.cuadro(), QRectF(0.125, 0, 0.75, 1));
    EXPECT_FALSE(v.botonCentrar()->isEnabled());

    // Less than 10 points: no drag.
    QTest::mousePress(visor, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(visor, QPoint(106, 104));
    QTest::mouseRelease(visor, Qt::LeftButton, {}, QPoint(106, 104));
    EXPECT_EQ(cambios.count(), 0);
    EXPECT_FALSE(v.botonCentrar()->isEnabled());

    // Far to the right: while held the framing stays; let go, it rests on the left edge.
    QTest::mousePress(visor, Qt::LeftButton, {}, QPoint(20, 100));
    QTest::mouseMove(visor, QPoint(120, 100));
    QTest::mouseMove(visor, QPoint(220, 100));
    EXPECT_EQ(cambios.count(), 0);
    esperarCuadro(v.cuadro(), QRectF(0.125, 0, 0.75, 1));
    QTest::mouseRelease(visor, Qt::LeftButton, {}, QPoint(220, 100));
    ASSERT_EQ(cambios.count(), 1);
    esperarCuadro(v.cuadro(), QRectF(0, 0, 0.75, 1));
    esperarCuadro(cambios.last().at(0).toRectF(), v.cuadro());
    EXPECT_TRUE(v.botonCentrar()->isEnabled());
    // The picture's left edge on the viewer's: the left green, the right (the blue half starts at
    // 0.5 of the picture, 0.5 / 0.75 of the viewer) blue.
    const QImage dibujo = visor->grab().toImage();
    EXPECT_LT(distanciaDePixeles(dibujo.pixel(112, 60), QColor(Qt::green).rgb()), 40);
    EXPECT_LT(distanciaDePixeles(dibujo.pixel(160, 112), QColor(Qt::blue).rgb()), 40);
    // The corners are veiled, the circle is not.
    EXPECT_LT(qGreen(dibujo.pixel(3, 3)), 200);

    // Ctrl+wheel zooms in; a wheel without Ctrl does nothing.
    const QPointF centro(112, 112);
    QWheelEvent sinCtrl(centro, visor->mapToGlobal(centro), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(visor, &sinCtrl);
    EXPECT_EQ(cambios.count(), 1);
    QWheelEvent conCtrl(centro, visor->mapToGlobal(centro), {}, QPoint(0, 240), Qt::NoButton, Qt::ControlModifier,
                        Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(visor, &conCtrl);
    ASSERT_EQ(cambios.count(), 2);
    EXPECT_NEAR(v.encuadre().zoom, 1.21, 1e-9);
    EXPECT_NEAR(v.cuadro().width(), 0.75 / 1.21, 1e-9);
    EXPECT_GT(v.deslizador()->value(), 0);

    // The slider all the way: 175 preview pixels across, each step committed.
    v.deslizador()->setValue(AjustesRecorteAvatar::kPasosDeslizador);
    ASSERT_EQ(cambios.count(), 3);
    EXPECT_NEAR(v.cuadro().width() * 1400, 175, 1e-6);
    capturarPng(&v, QStringLiteral("ajustes-recorte-avatar"));

    // "Centrar": the starting framing, and disabled again.
    QTest::mouseClick(v.botonCentrar(), Qt::LeftButton);
    ASSERT_EQ(cambios.count(), 4);
    esperarCuadro(v.cuadro(), QRectF(0.125, 0, 0.75, 1));
    EXPECT_EQ(v.deslizador()->value(), 0);
    EXPECT_FALSE(v.botonCentrar()->isEnabled());
}

TEST(AvatarAjustes, ColorFotoAnilloYPunto)
{
    // The colour: given, else that of the name, "?" for none; the initials of the name.
    const TaColor rojo(QColor(Qt::red));
    struct Caso {
        const char *nombre;
        AjustesDatosAvatar datos;
        TaColor color;
        QString iniciales;
    };
    const Caso casos[] = {
        {"dos palabras", {QString(), QStringLiteral("Ana Ruiz"), 40, std::nullopt, false, std::nullopt},
         ajustesColorUid(QStringLiteral("Ana Ruiz")), QStringLiteral("AR")},
        {"sin nombre", {QString(), QString(), 40, std::nullopt, false, std::nullopt}, ajustesColorUid(QStringLiteral("?")),
         QStringLiteral("?")},
        {"color dado", {QString(), QStringLiteral("Ana Ruiz"), 40, rojo, false, std::nullopt}, rojo, QStringLiteral("AR")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(AjustesAvatar::base(c.datos), c.color);
        AjustesAvatar a(c.datos);
        EXPECT_EQ(a.size(), QSize(40, 40));
        EXPECT_EQ(TaAvatarCirculo::base(a.disco()->datos()), c.color);
        EXPECT_EQ(TaAvatarCirculo::iniciales(a.disco()->datos()), c.iniciales);
        EXPECT_EQ(a.foto(), nullptr);
    }

    // The address: trimmed, nothing for blanks or what is no address.
    struct CasoUrl {
        QString texto;
        std::optional<QUrl> url;
    };
    const CasoUrl urls[] = {
        {QString(), std::nullopt},
        {QStringLiteral("  \n "), std::nullopt},
        {QStringLiteral(" https://fotos.example/a.jpg\n"), QUrl(QStringLiteral("https://fotos.example/a.jpg"))},
        {QStringLiteral("http://[::1"), std::nullopt},
    };
    for (const CasoUrl &c : urls) {
        SCOPED_TRACE(qPrintable(c.texto));
        AjustesDatosAvatar d;
        d.fotoUrl = c.texto;
        EXPECT_EQ(AjustesAvatar::url(d), c.url);
    }

    // The dot: 0.3 of the side at the lower right, in the status's colour.
    AjustesDatosAvatar d;
    d.nombre = QStringLiteral("Ana Ruiz");
    EXPECT_TRUE(AjustesAvatar::rectanguloPunto(d).isEmpty());
    d.estado = ajustesEstadoInfo(QStringLiteral("disponible"));
    ASSERT_EQ(d.estado->color, QStringLiteral("verde"));
    EXPECT_EQ(AjustesAvatar::rectanguloPunto(d), QRectF(28, 28, 12, 12));
    const auto par = ajustesColorEstado(QStringLiteral("verde"));
    ASSERT_TRUE(par);
    EXPECT_EQ(AjustesAvatar::colorPunto(*d.estado).resolver(false), taQColor(par->claro));

    // As painted: the ring white at the edge, the dot's fill inside it.
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    d.anillo = true;
    AjustesAvatar conTodo(d);
    conTodo.show();
    const QImage i = conTodo.grab().toImage();
    EXPECT_LT(distanciaDePixeles(i.pixel(20, 1), qRgb(255, 255, 255)), 40);
    EXPECT_LT(distanciaDePixeles(i.pixel(34, 34), taQColor(par->claro).rgb()), 40);
    capturarPng(&conTodo, QStringLiteral("ajustes-avatar-anillo-punto"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    capturarPng(&conTodo, QStringLiteral("ajustes-avatar-anillo-punto-oscuro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    AjustesDatosAvatar sin = d;
    sin.anillo = false;
    sin.estado.reset();
    AjustesAvatar simple(sin);
    simple.show();
    const QImage j = simple.grab().toImage();
    EXPECT_GT(distanciaDePixeles(j.pixel(20, 1), qRgb(255, 255, 255)), 40);
}

TEST(AvatarAjustes, LaFotoCubreLasInicialesCuandoLlega)
{
    QTemporaryDir dir;
    TaTuberiaImagen tuberia(dir.filePath(QStringLiteral("cache")));
    TaCacheImagenes cache;
    tuberia.permitirCarpeta(dir.path());
    QFile f(dir.filePath(QStringLiteral("foto.png")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pngDeColor(QSize(80, 80), Qt::magenta));
    f.close();
    AjustesDatosAvatar d;
    d.nombre = QStringLiteral("Ana Ruiz");
    d.fotoUrl = QStringLiteral(" ") + QUrl::fromLocalFile(f.fileName()).toString() + QStringLiteral("\n");
    AjustesAvatar a(d, nullptr, &cache, &tuberia);
    a.show();
    ASSERT_NE(a.foto(), nullptr);
    EXPECT_EQ(a.foto()->url(), QUrl::fromLocalFile(f.fileName()));
    EXPECT_TRUE(a.foto()->circular());
    ASSERT_TRUE(esperarQue([&] { return a.foto()->tieneImagen(); }, 3000));
    girar(50);
    const QImage i = a.grab().toImage();
    EXPECT_LT(distanciaDePixeles(i.pixel(20, 20), QColor(Qt::magenta).rgb()), 40);
    // Clipped to the circle: the corner is not the photo.
    EXPECT_GT(distanciaDePixeles(i.pixel(1, 1), QColor(Qt::magenta).rgb()), 40);
}
