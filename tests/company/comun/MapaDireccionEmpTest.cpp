// The "Dónde estamos" map of an address, offscreen: typed coordinates placed at once and drawn on
// tiles from a loopback tile server (never a real one), the drawn card and its Spanish line when
// no tile comes, and the not-found lines when nothing places the address.
#include "company/comun/vistas/MapaDireccionEmp.h"
#include "kit/TaTarjetaMapa.h"
#include "media/imagenes/TaTuberiaImagen.h"
#include "platform/mapas/TaAjustesMapas.h"
#include "platform/mapas/TaCadenaGeo.h"
#include "support/ImagenesDePrueba.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "support/ServidorWebDePrueba.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaLienzo.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

// Each test builds a MapaDireccionEmp inside a Ventana, waits for its card to leave the loading
// state or for its search to end, and then checks the place found, what is visible and the texts.
// The tile source is a default shared by the cards and returned by reference from
// TaTarjetaMapa::fuentePorOmision, so it has to be set before the Ventana is built. teselasDe sets
// it to a local server and pipeline; an empty Fuente turns tiles off. The green below links the
// two ends: teselaPng paints it and the pixel checks look for it on the card.
const QColor kVerde(0x33, 0x99, 0x66);

// A tile as a server gives it: flat green with a darker edge, so the captures show how the tiles
// lie side by side.
QByteArray teselaPng()
{
    QImage img(256, 256, QImage::Format_RGB32);
    img.fill(kVerde);
    QPainter p(&img);
    p.setPen(QPen(QColor(0x22, 0x55, 0x44), 4));
    p.setBrush(Qt::NoBrush);
    // The outline runs from 2 to 254 and the 4-pixel pen spreads 2 to each side, so the border
    // covers 0 to 4 and 252 to 256: it reaches the tile's edge without being cut.
    p.drawRect(QRect(2, 2, 252, 252));
    // Ends the drawing before save reads the pixels.
    p.end();
    QByteArray datos;
    QBuffer b(&datos);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return datos;
}

// A window as wide as the page's column, holding the map of `direccion`.
struct Ventana {
    QWidget w;
    // Not owned through this pointer: addWidget hands the map to `w`, which deletes it with the
    // window.
    MapaDireccionEmp *mapa = nullptr;
    // `ancho` is the window's width; the map gets it less the layout's margins. The constructor
    // shows the window but runs no event loop, so a test can still check the state the map had on
    // being built. An empty `geo` leaves the map with its default geocoder.
    Ventana(const QString &direccion, const QString &titulo, int ancho, MapaDireccionEmp::Geocodificador geo = {})
    {
        taLienzo(&w);
        w.resize(ancho, 340);
        auto *v = new QVBoxLayout(&w);
        mapa = new MapaDireccionEmp(direccion, titulo, nullptr, std::move(geo));
        v->addWidget(mapa);
        v->addStretch();
        w.show();
    }
};

struct MapaDireccion : ::testing::Test {
    // The source found before the test, put back in TearDown because the default outlives each
    // test.
    TaTarjetaMapa::Fuente antes;
    // A new folder for each test, deleted with the fixture, so tiles kept by one test cannot serve
    // another.
    QTemporaryDir cache;
    void SetUp() override { antes = TaTarjetaMapa::fuentePorOmision(); }
    void TearDown() override
    {
        // Runs also after a failed ASSERT has ended the test early, so neither the source nor a
        // dark look passes on to the next one.
        TaTarjetaMapa::fuentePorOmision() = antes;
        TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    }
    // Tiles from `servidor` through a pipeline of the test's own.
    void teselasDe(const QString &base, TaTuberiaImagen &tuberia)
    {
        // Gives the pipeline the card's own limits on bytes and time. A test that wants tighter
        // ones calls fijarDescargas again after teselasDe.
        tuberia.fijarDescargas(TaAjustesMapas::agente(), TaTarjetaMapa::kBytesTesela, TaTarjetaMapa::kEsperaTeselaMs);
        TaTarjetaMapa::Fuente f;
        // The braces stay as they are here and are filled in for each tile: at zoom 14 the path
        // asked for begins with /14/.
        f.plantilla = base + QStringLiteral("/{z}/{x}/{y}.png");
        f.atribucion = TaAjustesMapas::atribucionPorOmision();
        // A plain pointer to a local of the test, so the pipeline is declared before the windows
        // and outlives their cards.
        f.tuberia = &tuberia;
        TaTarjetaMapa::fuentePorOmision() = f;
    }
};

} // namespace

TEST_F(MapaDireccion, CoordenadasEscritasSeVenAlMomentoSobreElMapaConSuMarcador)
{
    ServidorWebDePrueba servidor;
    const QByteArray png = teselaPng();
    // The same tile answers any path, so the test does not depend on which columns and rows the
    // card asks for.
    servidor.responder = [&](const ServidorWebDePrueba::Peticion &) { return ServidorWebDePrueba::Respuesta{200, "image/png", png}; };
    TaTuberiaImagen tuberia(cache.filePath("teselas"));
    teselasDe(servidor.base(), tuberia);

    for (const int ancho : {900, 420}) {
        Ventana v(QString::fromUtf8("Av. Paseo de la Reforma 1, CDMX (19.4326, -99.1332)"), QString::fromUtf8("Panadería Norte"), ancho);
        MapaDireccionEmp *m = v.mapa;
        // Placed offline, before any event runs: no "Ubicando…" line.
        EXPECT_FALSE(m->buscando());
        // An ASSERT, since the next lines dereference the optional.
        ASSERT_TRUE(m->lugar());
        // The point keeps the typed order, latitude in x and longitude in y, not the
        // longitude-first order usual on a plane.
        EXPECT_DOUBLE_EQ(m->lugar()->x(), 19.4326);
        EXPECT_DOUBLE_EQ(m->lugar()->y(), -99.1332);
        EXPECT_TRUE(m->tarjeta()->isVisibleTo(&v.w));
        EXPECT_TRUE(m->botonMapas()->isVisibleTo(&v.w));
        EXPECT_EQ(m->tarjeta()->etiqueta(), QString::fromUtf8("Panadería Norte"));
        ASSERT_TRUE(esperarQue([&] { return m->tarjeta()->teselas() == TaTarjetaMapa::Teselas::listas; }))
            << int(m->tarjeta()->teselas());
        EXPECT_GE(m->tarjeta()->teselasPintadas(), 2) << "the card's width takes more than one tile";
        EXPECT_EQ(m->tarjeta()->zoom(), 14);
        EXPECT_FALSE(m->sinTeselas()->isVisibleTo(&v.w));
        EXPECT_FALSE(m->aviso()->isVisibleTo(&v.w));
        EXPECT_FALSE(m->pista()->isVisibleTo(&v.w));
        // The card fills the column: the window's width less the margin on both sides, with the
        // left one counted twice.
        EXPECT_EQ(m->tarjeta()->width(), ancho - 2 * v.w.layout()->contentsMargins().left());

        // What the card shows: the tile under the corner, the pin in the accent over the place.
        const QImage img = m->tarjeta()->grab().toImage();
        // The grabbed image is in device pixels while the points are logical ones: at a ratio of
        // 2, the point (30, 30) is pixel (60, 60).
        const qreal escala = img.devicePixelRatio();
        const auto pixel = [&](QPointF p) { return img.pixelColor(int(p.x() * escala), int(p.y() * escala)); };
        EXPECT_TRUE(coloresParecidos(pixel({30, 30}), kVerde)) << pixel({30, 30}).name().toStdString();
        const QPointF punta = m->tarjeta()->puntaMarcador();
        // Taken through QRectF because QRect::center works on whole pixels: for a width of 100 it
        // gives 49, where the true middle is 50.
        EXPECT_EQ(punta, QRectF(m->tarjeta()->rect()).center());
        EXPECT_TRUE(coloresParecidos(pixel(punta + QPointF(0, -26)), TaColor::marca().actual()))
            << pixel(punta + QPointF(0, -26)).name().toStdString();
        capturarPng(&v.w, QStringLiteral("empresa-mapa-teselas-%1").arg(ancho));
        if (ancho == 900) {
            TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
            capturarPng(&v.w, QStringLiteral("empresa-mapa-teselas-oscuro"));
            // Back to light inside the loop, so the 420 pass is drawn and captured in the light
            // look too.
            TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
        }
    }
    // Without this, the loop below would pass with no request made at all.
    ASSERT_FALSE(servidor.peticiones.isEmpty());
    for (const ServidorWebDePrueba::Peticion &p : servidor.peticiones) {
        EXPECT_TRUE(p.camino.startsWith("/14/")) << p.camino.toStdString();
        // Shows that the agent handed to fijarDescargas reaches the request itself.
        EXPECT_TRUE(p.cabeceras.value("user-agent").startsWith("Tandelo/"));
    }
    // A second card over the same place takes its tiles from the disk cache.
    const qsizetype pedidas = servidor.peticiones.size();
    // The same place and width as the last pass, so it needs the same tiles. The empty title makes
    // the pin fall back to «Aquí».
    Ventana otra(QStringLiteral("19.4326, -99.1332"), QString(), 420);
    ASSERT_TRUE(esperarQue([&] { return otra.mapa->tarjeta()->teselas() == TaTarjetaMapa::Teselas::listas; }));
    EXPECT_EQ(servidor.peticiones.size(), pedidas);
    EXPECT_EQ(otra.mapa->etiquetaPin(), QString::fromUtf8("Aquí"));
}

// The two halves end in different states with different lines. `fallidas` comes only after
// requests have failed, so it is waited for; `sinFuente` is already there when the map is built
// and is checked at once.
TEST_F(MapaDireccion, SinTeselasSeVeLaTarjetaDibujadaConLasCoordenadasYPorQue)
{
    // A tile server that is not there (a port nobody listens on), and none at all.
    quint16 cerrado = 0;
    {
        // With no port given the system picks a free one. The server closes at the end of the
        // block, which leaves a port number that refuses connections.
        QTcpServer s;
        ASSERT_TRUE(s.listen(QHostAddress::LocalHost));
        cerrado = s.serverPort();
    }
    TaTuberiaImagen tuberia(cache.filePath("teselas"));
    teselasDe(QStringLiteral("http://127.0.0.1:%1").arg(cerrado), tuberia);
    Ventana sinRed(QStringLiteral("Calle 1 (40.4168 N, 3.7038 O)"), QStringLiteral("Norte"), 900);
    MapaDireccionEmp *m = sinRed.mapa;
    ASSERT_TRUE(m->lugar());
    ASSERT_TRUE(esperarQue([&] { return m->tarjeta()->teselas() == TaTarjetaMapa::Teselas::fallidas; }));
    EXPECT_EQ(m->tarjeta()->teselasPintadas(), 0);
    EXPECT_TRUE(m->tarjeta()->isVisibleTo(&sinRed.w)) << "never a blank: the drawn card with the pin";
    EXPECT_TRUE(m->sinTeselas()->isVisibleTo(&sinRed.w));
    EXPECT_EQ(m->sinTeselas()->text(),
              QString::fromUtf8("Sin conexión con el servidor de mapas: se muestran solo las coordenadas."));
    const QImage img = m->tarjeta()->grab().toImage();
    const qreal escala = img.devicePixelRatio();
    const QColor esquina = img.pixelColor(int(4 * escala), int(80 * escala));
    EXPECT_FALSE(coloresParecidos(esquina, kVerde)) << esquina.name().toStdString();
    const QPointF punta = m->tarjeta()->puntaMarcador();
    EXPECT_TRUE(coloresParecidos(img.pixelColor(int(punta.x() * escala), int((punta.y() - 26) * escala)), TaColor::marca().actual()));
    capturarPng(&sinRed.w, "empresa-mapa-sin-conexion");

    // Set before `apagado` is built, so that its card finds no source. It also drops the pointer
    // to the pipeline above.
    TaTarjetaMapa::fuentePorOmision() = {};
    Ventana apagado(QStringLiteral("40.4168, -3.7038"), QString(), 420);
    EXPECT_EQ(apagado.mapa->tarjeta()->teselas(), TaTarjetaMapa::Teselas::sinFuente);
    EXPECT_TRUE(apagado.mapa->sinTeselas()->isVisibleTo(&apagado.w));
    EXPECT_EQ(apagado.mapa->sinTeselas()->text(), QString::fromUtf8("Mapa en línea desactivado: se muestran solo las coordenadas."));
    capturarPng(&apagado.w, "empresa-mapa-sin-teselas");
}

// Tiles are held to the pipeline's caps: one too large or too slow is not drawn.
TEST_F(MapaDireccion, LasTeselasDeMasOLentasNoSePintan)
{
    // Noise hardly compresses, so this tile has the same 256 × 256 size as the flat one but far
    // more bytes: only the byte cap can tell them apart.
    QImage ruido(256, 256, QImage::Format_RGB32);
    // A fixed seed gives the same picture on each run.
    quint32 x = 12345;
    // The unsigned product wraps on overflow, which is well defined. The OR that makes the pixel
    // opaque stays outside the assignment, so it does not alter the sequence kept in `x`.
    for (int j = 0; j < 256; ++j)
        for (int i = 0; i < 256; ++i)
            ruido.setPixel(i, j, (x = x * 1664525u + 1013904223u) | 0xFF000000u);
    QByteArray grande;
    QBuffer b(&grande);
    b.open(QIODevice::WriteOnly);
    ruido.save(&b, "PNG");
    const QByteArray pequena = teselaPng();
    // The cases rest on these two sizes lying on either side of the 8192-byte cap.
    ASSERT_GT(grande.size(), 8192);
    ASSERT_LT(pequena.size(), 8192);

    // The first case is the control: it shows that the tight limits let an ordinary tile through.
    // In the case without a length there is no announced size to refuse, so the cap has to hold on
    // the bytes as they come.
    const struct {
        const char *nombre;
        ServidorWebDePrueba::Respuesta respuesta;
        TaTarjetaMapa::Teselas teselas;
    } casos[] = {
        {"dentro de los topes", {200, "image/png", pequena}, TaTarjetaMapa::Teselas::listas},
        {"demasiado grande", {200, "image/png", grande}, TaTarjetaMapa::Teselas::fallidas},
        {"demasiado grande sin longitud", {200, "image/png", grande, 0, true}, TaTarjetaMapa::Teselas::fallidas},
        {"lenta", {200, "image/png", pequena, 2500}, TaTarjetaMapa::Teselas::fallidas},
        {"no es una imagen", {200, "image/png", "<html></html>"}, TaTarjetaMapa::Teselas::fallidas},
        {"negada", {404, "text/plain", "no"}, TaTarjetaMapa::Teselas::fallidas},
    };
    // Numbers a cache folder for each case. They all ask for the same place, and a tile kept by
    // the first could otherwise hide a later failure.
    int n = 0;
    for (const auto &c : casos) {
        ServidorWebDePrueba servidor;
        servidor.responder = [&](const ServidorWebDePrueba::Peticion &) { return c.respuesta; };
        TaTuberiaImagen tuberia(cache.filePath(QString::number(n++)));
        teselasDe(servidor.base(), tuberia);
        // Has to follow teselasDe, which sets the card's own limits and would overwrite these.
        tuberia.fijarDescargas(TaAjustesMapas::agente(), 8192, 500);
        QElapsedTimer t;
        t.start();
        Ventana v(QStringLiteral("19.4326, -99.1332"), QString(), 420);
        // Waits for any end state rather than the expected one, so a wrong result shows in the
        // comparison below and not as a timeout.
        ASSERT_TRUE(esperarQue([&] { return v.mapa->tarjeta()->teselas() != TaTarjetaMapa::Teselas::cargando; })) << c.nombre;
        EXPECT_EQ(v.mapa->tarjeta()->teselas(), c.teselas) << c.nombre;
        // 2000 lies between the 500 ms cap and the slow server's 2500: waiting for the whole
        // answer would fail here.
        EXPECT_LT(t.elapsed(), 2000) << c.nombre << ": the time cap holds";
        EXPECT_EQ(v.mapa->sinTeselas()->isVisibleTo(&v.w), c.teselas == TaTarjetaMapa::Teselas::fallidas) << c.nombre;
    }
}

// The cases share one `cadena`, which remembers what it was told, so their order matters: the last
// repeats the address of the second.
TEST_F(MapaDireccion, SinResultadoSeDiceEnEspanolYComoUbicarlaSinConexion)
{
    // With tiles off, the requests counted at the end are the geocoder's alone.
    TaTarjetaMapa::fuentePorOmision() = {};
    ServidorWebDePrueba geo;
    QByteArray respuesta = "[]";
    geo.responder = [&](const ServidorWebDePrueba::Peticion &) {
        ServidorWebDePrueba::Respuesta r;
        r.cuerpo = respuesta;
        return r;
    };
    // Starts with everything off and turns on just the geocoder, pointed at the loopback server.
    TaAjustesMapas ajustes = TaAjustesMapas::apagados();
    ajustes.geocodificador = QUrl(geo.base() + QStringLiteral("/search"));
    const std::shared_ptr<TaCadenaGeo> cadena = TaCadenaGeo::desde(ajustes);
    // The function holds a share of the chain, so the chain lives as long as any copy given to a
    // map.
    const MapaDireccionEmp::Geocodificador web = [cadena](QString d) { return cadena->buscar(std::move(d)); };

    const struct {
        const char *nombre;
        const char *direccion;               // each its own: the geocoder remembers answers
        MapaDireccionEmp::Geocodificador geo; // empty: the default one (typed coordinates only)
        QByteArray respuesta;
        // `noUbicada` is the opposite of `lugar` throughout. `pista` is narrower: it is for a
        // search that is absent or answers badly, not for one that answers with an empty list.
        bool lugar, noUbicada, pista;
    } casos[] = {
        {"sin buscador en línea", "Av. Reforma 1, CDMX", {}, "[]", false, true, true},
        {"el buscador no la conoce", "Av. Reforma 2, CDMX", web, "[]", false, true, false},
        {"el buscador no responde bien", "Av. Reforma 3, CDMX", web, "nada", false, true, true},
        {"el buscador la encuentra", "Av. Reforma 4, CDMX", web, R"([{"lat":"19.43","lon":"-99.13"}])", true, false, false},
        {"lo que ya dijo que no conoce", "Av. Reforma 2, CDMX", web, R"([{"lat":"19.43","lon":"-99.13"}])", false, true, false},
    };
    for (const auto &c : casos) {
        // The server reads this when a request arrives, so it is changed before the window that
        // causes the request.
        respuesta = c.respuesta;
        Ventana v(QString::fromUtf8(c.direccion), QStringLiteral("Norte"), 420, c.geo);
        MapaDireccionEmp *m = v.mapa;
        ASSERT_TRUE(esperarQue([&] { return !m->buscando(); })) << c.nombre;
        EXPECT_EQ(m->lugar().has_value(), c.lugar) << c.nombre;
        EXPECT_EQ(m->tarjeta()->isVisibleTo(&v.w), c.lugar) << c.nombre;
        EXPECT_EQ(m->botonMapas()->isVisibleTo(&v.w), c.lugar) << c.nombre;
        EXPECT_EQ(m->aviso()->isVisibleTo(&v.w), c.noUbicada) << c.nombre;
        EXPECT_EQ(m->aviso()->text(), QString::fromUtf8("No se pudo ubicar esta dirección en el mapa."));
        EXPECT_EQ(m->pista()->isVisibleTo(&v.w), c.pista) << c.nombre;
        EXPECT_EQ(m->pista()->text(), QString::fromUtf8("Sin el buscador de direcciones en línea solo se ubican las "
                                                        "direcciones que llevan sus coordenadas, como «19.4326, -99.1332»."));
        if (!c.geo)
            capturarPng(&v.w, "empresa-mapa-no-ubicada");
    }
    // The first case has no online search, the next three ask once each, and the fifth is answered
    // from memory. Asked again, it would have received coordinates and been placed.
    EXPECT_EQ(geo.peticiones.size(), 3) << "the address it did not know was not asked again";
}
