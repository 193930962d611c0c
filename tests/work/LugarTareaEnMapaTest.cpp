// A task's place in its detail shows the map card the company's address shows: with a tile source
// (a loopback server, never a real one) the tiles under a red pin at the place's point; without
// one the drawn card and the line that says why.
#include "PantallaTrabajo.h"

#include "work/detalle/DetalleTareaView.h"
#include "work/kit/LugarTrabajo.h"

#include "kit/TaTarjetaMapa.h"
#include "media/imagenes/TaTuberiaImagen.h"
#include "model/Documentos.h"
#include "platform/mapas/TaAjustesMapas.h"
#include "support/ImagenesDePrueba.h"
#include "support/CapturaPng.h"
#include "support/ServidorWebDePrueba.h"
#include "theme/color/TaColor.h"

#include <QBuffer>
#include <QLabel>
#include <QScrollArea>
#include <QTemporaryDir>

namespace {

// The only colour the loopback server's tiles have, so a pixel of the card that matches it must
// come from a downloaded tile.
const QColor kVerde(0x33, 0x99, 0x66);

// One solid 256x256 PNG stands for every tile: whichever z/x/y the card asks for, the sampled
// corner has the same colour.
QByteArray teselaVerde()
{
    return pngDeColor(QSize(256, 256), kVerde);
}

// Keeps the process-wide tile source as it was before the test body replaces it, since `antes` is
// initialised when the fixture is built, and puts it back in `TearDown`.
struct LugarEnMapa : Pantalla {
    TaTarjetaMapa::Fuente antes = TaTarjetaMapa::fuentePorOmision();
    void TearDown() override
    {
        // The base class tears down first, then the shared state is restored. `resueltos()` is
        // static too, so a place resolved by one test would otherwise still be there for the next.
        Pantalla::TearDown();
        TaTarjetaMapa::fuentePorOmision() = antes;
        MapaLugarTrabajo::resueltos().clear();
    }
    // The place's map in the detail of task `id`, opened from its row.
    MapaLugarTrabajo *abrir(const std::string &id, const QString &lugar)
    {
        if (!crear(id, doc::mapa({{"titulo", "Entregar el pedido"},
                                  {"estado", "Pendiente"},
                                  {"hecha", db::Value(false)},
                                  {"creadorUid", db::Value(ana.toStdString())},
                                  {"responsables", db::Value(db::Array{db::Value(ana.toStdString())})},
                                  {"ubicacion", db::Value(lugar.toStdString())}})))
            return nullptr;
        const QString qid = QString::fromStdString(id);
        if (!esperarQue([&] { return pantalla->filas()->filaDe(qid) >= 0; }))
            return nullptr;
        QTest::mouseClick(pantalla->lista()->viewport(), Qt::LeftButton, {}, filaRect(qid).center());
        // Looked up afresh on each poll, because the detail may still show another body or another
        // task. The wait's result is not read: a map that was found but never became visible is
        // still returned, and the tests' own visibility checks judge it.
        MapaLugarTrabajo *mapa = nullptr;
        esperarQue([&] {
            auto *d = qobject_cast<DetalleTareaView *>(detalle->cuerpo());
            mapa = d && d->tarea().id == qid ? d->findChild<MapaLugarTrabajo *>() : nullptr;
            return mapa && mapa->isVisible();
        });
        return mapa;
    }
    // The detail scrolled to the place's map, as the user sees it.
    void capturar(MapaLugarTrabajo *mapa, const QString &nombre)
    {
        girar(30);
        // Climbs to the nearest enclosing scroll area and stops there, leaving outer ones alone.
        // The 40 is a vertical margin around the map; without a scroll area the detail is captured
        // as it stands.
        for (QWidget *w = mapa->parentWidget(); w; w = w->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(w)) {
                area->ensureWidgetVisible(mapa, 0, 40);
                break;
            }
        girar(30);
        capturarPng(detalle, nombre);
    }
};

} // namespace

TEST_F(LugarEnMapa, ConTeselasSeVenLasTeselasYElMarcadorEnSuPunto)
{
    ServidorWebDePrueba servidor;
    const QByteArray png = teselaVerde();
    servidor.responder = [&](const ServidorWebDePrueba::Peticion &) { return ServidorWebDePrueba::Respuesta{200, "image/png", png}; };
    // A fresh directory for each run, so no tile can come from an earlier one and the check on
    // `servidor.peticiones` below means a real request.
    QTemporaryDir cache;
    TaTuberiaImagen tuberia(cache.filePath("teselas"));
    tuberia.fijarDescargas(TaAjustesMapas::agente(), TaTarjetaMapa::kBytesTesela, TaTarjetaMapa::kEsperaTeselaMs);
    TaTarjetaMapa::Fuente f;
    f.plantilla = servidor.base() + QStringLiteral("/{z}/{x}/{y}.png");
    f.atribucion = TaAjustesMapas::atribucionPorOmision();
    f.tuberia = &tuberia;
    // The source is set before `abrir` creates the detail with its card.
    TaTarjetaMapa::fuentePorOmision() = f;
    ventana->resize(1180, 860);

    MapaLugarTrabajo *mapa = abrir("t1", QStringLiteral("Almacén norte (20.6736, -103.3440)"));
    ASSERT_TRUE(mapa);
    ASSERT_TRUE(mapa->punto());
    auto *tarjeta = mapa->findChild<TaTarjetaMapa *>();
    ASSERT_TRUE(tarjeta);
    EXPECT_TRUE(tarjeta->isVisible());
    EXPECT_EQ(tarjeta->height(), 130);
    EXPECT_EQ(tarjeta->etiqueta(), QStringLiteral("Almacén norte (20.6736, -103.3440)"));
    // Tiles arrive asynchronously, so the pixels may only be read after this wait. On failure the
    // state is printed as its enum number.
    ASSERT_TRUE(esperarQue([&] { return tarjeta->teselas() == TaTarjetaMapa::Teselas::listas; })) << int(tarjeta->teselas());
    EXPECT_GE(tarjeta->teselasPintadas(), 1);
    // The line exists in both cases; with tiles it is merely hidden, so the test looks for the
    // label first and then for its visibility.
    auto *linea = mapa->findChild<QLabel *>(QStringLiteral("mapaSinTeselas"));
    ASSERT_TRUE(linea);
    EXPECT_FALSE(linea->isVisible());
    EXPECT_FALSE(servidor.peticiones.isEmpty());

    // The tile under the corner, the red pin over the place's point.
    const QImage img = tarjeta->grab().toImage();
    // The grabbed image is in device pixels while the points are in widget coordinates: at a ratio
    // of 2, (30, 30) is read at (60, 60).
    const qreal escala = img.devicePixelRatio();
    const auto pixel = [&](QPointF p) { return img.pixelColor(int(p.x() * escala), int(p.y() * escala)); };
    EXPECT_TRUE(coloresParecidos(pixel({30, 30}), kVerde)) << pixel({30, 30}).name().toStdString();
    // `puntaMarcador` is the pin's tip and y grows downwards, so the head is sampled 26 above it:
    // a tip at y 65 is read at y 39.
    const QPointF cabeza = tarjeta->puntaMarcador() + QPointF(0, -26);
    EXPECT_TRUE(coloresParecidos(pixel(cabeza), TaColor::rojo().actual())) << pixel(cabeza).name().toStdString();
    capturar(mapa, QStringLiteral("trabajo-lugar-teselas"));
}

TEST_F(LugarEnMapa, SinTeselasLaLineaDiceElPorQue)
{
    // An empty source has neither template nor pipeline. The fixture restores the previous one
    // afterwards.
    TaTarjetaMapa::fuentePorOmision() = {};
    ventana->resize(1180, 860);
    MapaLugarTrabajo *mapa = abrir("t2", QStringLiteral("20.6736, -103.3440"));
    ASSERT_TRUE(mapa);
    ASSERT_TRUE(mapa->punto());
    auto *tarjeta = mapa->findChild<TaTarjetaMapa *>();
    auto *linea = mapa->findChild<QLabel *>(QStringLiteral("mapaSinTeselas"));
    ASSERT_TRUE(tarjeta);
    ASSERT_TRUE(linea);
    EXPECT_TRUE(tarjeta->isVisible());
    EXPECT_EQ(tarjeta->teselas(), TaTarjetaMapa::Teselas::sinFuente);
    ASSERT_TRUE(linea->isVisible());
    // Compared with the card's own text, so a change of wording needs no change here.
    EXPECT_EQ(linea->text(), TaTarjetaMapa::textoSinFuente());
    // The line sits under the card, whole.
    EXPECT_GE(linea->geometry().top(), tarjeta->geometry().bottom());
    // `geometry()` is relative to the parent, so this and the check above hold only while the card
    // and the line are both placed directly in `mapa`.
    EXPECT_LE(linea->geometry().bottom(), mapa->height());
    capturar(mapa, QStringLiteral("trabajo-lugar-sin-teselas"));
}
