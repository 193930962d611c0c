// The members' photos on the org chart: each box shows the initials until the photo arrives
// through the image cache, then the photo cut into its disc (the square's middle, transparent
// outside the circle); a member without one keeps the initials; the exported picture carries the
// photos loaded so far.
#include "company/directorio/DisposicionOrg.h"
#include "company/directorio/vistas/LienzoOrg.h"
#include "company/directorio/vistas/PinturaOrg.h"
#include "media/imagenes/TaCacheImagenes.h"
#include "media/imagenes/TaTuberiaImagen.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "support/ImagenesDePrueba.h"

#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

bool rojo(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }

QImage mitades(int ancho, int alto)
{
    QImage i(ancho, alto, QImage::Format_RGB32);
    i.fill(Qt::red);
    QPainter(&i).fillRect(QRect(0, 0, ancho / 4, alto), Qt::blue);
    return i;
}

} // namespace

TEST(FotosOrg, ElDiscoEsElCentroRecortadoEnCirculo)
{
    EXPECT_TRUE(PinturaOrg::discoFoto(QImage()).isNull());
    // 400 × 200 with the left quarter blue: the middle square (100 to 300) is all red.
    const QImage d = PinturaOrg::discoFoto(mitades(400, 200));
    ASSERT_EQ(d.size(), QSize(PinturaOrg::kLadoFoto, PinturaOrg::kLadoFoto));
    EXPECT_TRUE(rojo(d.pixel(64, 64)));
    EXPECT_TRUE(rojo(d.pixel(4, 64))) << "the left edge of the middle square, not the blue quarter";
    EXPECT_EQ(qAlpha(d.pixel(2, 2)), 0) << "outside the circle";
    EXPECT_EQ(qAlpha(d.pixel(125, 125)), 0);
    EXPECT_EQ(qAlpha(d.pixel(64, 2)), 255);
    // A tall one (the blue quarter now on top) keeps its middle too.
    const QImage alta = PinturaOrg::discoFoto(mitades(400, 200).transformed(QTransform().rotate(90)));
    EXPECT_TRUE(rojo(alta.pixel(64, 4)));
}

TEST(FotosOrg, LaCajaPintaLaFotoCuandoLlegaYLaImagenLaLleva)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("ana.png"));
    ASSERT_TRUE(mitades(400, 300).save(ruta));
    const QString url = QUrl::fromLocalFile(ruta).toString();
    MiembroDirectorioEmp ana, beto;
    ana.id = QStringLiteral("ana");
    ana.nombre = QStringLiteral("Ana Ruiz");
    ana.fotoUrl = url;
    ana.activo = true;
    beto.id = QStringLiteral("beto");
    beto.nombre = QStringLiteral("Beto Gil");
    beto.reportaA = QStringLiteral("ana");
    beto.activo = true;
    auto d = std::make_shared<const DisposicionOrg>(calcularDisposicionOrg({ana, beto}, false, nullptr));
    ASSERT_EQ(PinturaOrg::fotosEn(*d, QRectF(0, 0, d->ancho, d->alto)), QStringList{url});

    // A file of a folder the pipeline reads stands for a stored photo.
    TaTuberiaImagen tuberia(dir.filePath(QStringLiteral("cache")));
    tuberia.permitirCarpeta(dir.path());
    TaCacheImagenes cache(96ll << 20, Reloj::sistema(), nullptr, &tuberia);
    LienzoOrg l;
    l.fijarCacheImagenes(&cache);
    l.resize(700, 520);
    l.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l));
    l.fijarDisposicion(d, nullptr);
    l.fijarZoom(1.0);
    l.horizontalScrollBar()->setValue(0);
    l.verticalScrollBar()->setValue(0);
    const auto centro = [&](const QString &id) { return l.puntoDeVista(d->centros.value(id)); };
    const auto pintado = [&] {
        QImage img(l.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        l.viewport()->render(&img);
        return img;
    };
    // The first frame: initials, and the photo asked for.
    EXPECT_FALSE(l.tieneFoto(url));
    EXPECT_FALSE(rojo(pintado().pixel(centro(QStringLiteral("ana")))));
    ASSERT_TRUE(esperarQue([&] { return l.tieneFoto(url); }));
    const QImage ya = pintado();
    EXPECT_TRUE(rojo(ya.pixel(centro(QStringLiteral("ana"))))) << "Ana's photo in her disc";
    EXPECT_FALSE(rojo(ya.pixel(centro(QStringLiteral("beto"))))) << "Beto has none";
    capturarPng(&l, QStringLiteral("organigrama-fotos"));

    // The exported picture, painted off the GUI thread, carries it.
    const QImage exportada = PinturaOrg::imagen(*d, l.estilo());
    const double s = PinturaOrg::escalaImagen(d->ancho, d->alto);
    EXPECT_TRUE(rojo(exportada.pixel((d->centros.value(QStringLiteral("ana")) * s).toPoint())));
    EXPECT_FALSE(rojo(exportada.pixel((d->centros.value(QStringLiteral("beto")) * s).toPoint())));

    // A new layout of the same people keeps the disc: nothing is asked again.
    l.fijarDisposicion(std::make_shared<const DisposicionOrg>(calcularDisposicionOrg({ana, beto}, true, nullptr)), nullptr);
    EXPECT_TRUE(l.tieneFoto(url));
}
