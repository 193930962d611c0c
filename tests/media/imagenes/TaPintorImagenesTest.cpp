#include "media/imagenes/TaCacheImagenes.h"
#include "media/imagenes/TaPintorImagenes.h"
#include "media/imagenes/TaTuberiaImagen.h"
#include "support/CapturaPng.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include "support/ImagenesDePrueba.h"
#include "support/RelojFalso.h"

#include <QTest>
#include <QWidget>

#include <functional>

namespace {

QByteArray png(QSize tamano, QColor color)
{
    return pngDeColor(tamano, color);
}

struct Servidor {
    QHttpServer http;
    quint16 puerto = 0;
    int peticiones = 0;
    QHash<QString, int> porNombre;
    QSet<QString> faltan; // answered 404 (not made yet)
    QString otroOrigen;
    Servidor()
    {
        http.route("/o/<arg>", [this](const QString &nombre, const QHttpServerRequest &) {
            ++peticiones;
            ++porNombre[nombre];
            if (faltan.contains(nombre))
                return QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound);
            if (nombre == u"fuera.png") {
                QHttpServerResponse r(QHttpServerResponder::StatusCode::Found);
                r.setHeader("Location", otroOrigen.toUtf8());
                return r;
            }
            if (nombre == u"bomba.png") {
                QImage bomba(9000, 9000, QImage::Format_Mono);
                bomba.fill(0);
                QByteArray datos;
                QBuffer b(&datos);
                b.open(QIODevice::WriteOnly);
                bomba.save(&b, "PNG");
                return QHttpServerResponse("image/png", datos);
            }
            const QColor color(nombre.section(u'.', 0, 0));
            return QHttpServerResponse("image/png", png({400, 300}, color.isValid() ? color : QColor(Qt::gray)));
        });
        puerto = http.listen(QHostAddress::LocalHost);
    }
    QUrl url(const QString &nombre) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/o/%2").arg(puerto).arg(nombre));
    }
};

// Rows 48 px high showing a 64 × 40 picture from the row's URL, grey while it loads.
class Delegado : public QStyledItemDelegate {
public:
    explicit Delegado(TaPintorImagenes &pintorImagenes) : m_imagenes(pintorImagenes) {}
    void paint(QPainter *p, const QStyleOptionViewItem &op, const QModelIndex &i) const override
    {
        const QRectF caja(op.rect.left() + 4, op.rect.top() + 4, 64, 40);
        if (!m_imagenes.pintar(*p, caja, QUrl(i.data().toString()), i))
            p->fillRect(caja, QColor(0xDD, 0xDD, 0xDD));
        p->drawText(op.rect.adjusted(76, 0, 0, 0), Qt::AlignVCenter, QUrl(i.data().toString()).fileName());
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {240, 48}; }

private:
    TaPintorImagenes &m_imagenes;
};

// The list on screen with its delegate and rows, at the size the tests look at.
void mostrar(QListView &vista, QStyledItemDelegate &delegado, QStandardItemModel &modelo)
{
    vista.setItemDelegate(&delegado);
    vista.setModel(&modelo);
    vista.resize(260, 170);
    vista.show();
}

TEST(PintorImagenes, FalloPideYLaFilaSeRepintaAciertoPintaYa)
{
    Servidor s;
    QTemporaryDir dir;
    TaTuberiaImagen tuberia(dir.filePath(QStringLiteral("fotos")));
    TaCacheImagenes cache;
    QStandardItemModel modelo;
    for (const char *color : {"red", "lime", "blue"})
        modelo.appendRow(new QStandardItem(s.url(QString::fromLatin1(color) + QStringLiteral(".png")).toString()));

    QListView vista;
    TaPintorImagenes pintor(&vista, &tuberia, &cache);
    Delegado delegado(pintor);
    mostrar(vista, delegado, modelo);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&vista));
    QSignalSpy llegadas(&pintor, &TaPintorImagenes::llego);
    ASSERT_TRUE(QTest::qWaitFor([&] { return llegadas.count() == 3; }, 10000));
    EXPECT_EQ(pintor.pendientes(), 0);
    // The rows repainted by themselves: the pictures are on screen.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QImage cuadro = vista.viewport()->grab().toImage();
        return cuadro.pixelColor(30, 24) == QColor(Qt::red) && cuadro.pixelColor(30, 72) == QColor(Qt::green)
            && cuadro.pixelColor(30, 120) == QColor(Qt::blue);
    }, 5000));
    capturarPng(&vista, QStringLiteral("media_filas_imagenes"));
    EXPECT_EQ(s.peticiones, 3);

    // Another view on the same cache paints them in its first frame, asking nothing.
    QListView otra;
    TaPintorImagenes otroPintor(&otra, &tuberia, &cache);
    Delegado otroDelegado(otroPintor);
    otra.setItemDelegate(&otroDelegado);
    otra.setModel(&modelo);
    otra.resize(260, 170);
    otra.doItemsLayout();
    const QImage primero = otra.viewport()->grab().toImage();
    EXPECT_EQ(primero.pixelColor(30, 24), QColor(Qt::red));
    EXPECT_EQ(otroPintor.pendientes(), 0);
    EXPECT_EQ(s.peticiones, 3);
}

// A picture that is not there yet (404) is not asked again while its wait lasts, however often
// its row paints; when the wait ends the row repaints by itself and asks again, the next wait
// is twice as long, and once the picture exists it shows without anything else repainting.
// A row that left the model is not asked for.
TEST(PintorImagenes, FalloEsperaYLaFilaSeRepintaSola)
{
    Servidor s;
    s.faltan = {QStringLiteral("orange.png"), QStringLiteral("purple.png")};
    QTemporaryDir dir;
    RelojFalso reloj;
    TaTuberiaImagen tuberia(dir.filePath(QStringLiteral("fotos")), reloj);
    TaCacheImagenes cache;
    QStandardItemModel modelo;
    for (const char *nombre : {"purple.png", "orange.png"})
        modelo.appendRow(new QStandardItem(s.url(QString::fromLatin1(nombre)).toString()));

    QListView vista;
    TaPintorImagenes pintor(&vista, &tuberia, &cache);
    Delegado delegado(pintor);
    mostrar(vista, delegado, modelo);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&vista));
    QSignalSpy llegadas(&pintor, &TaPintorImagenes::llego);
    const auto veces = [&](const char *nombre) { return s.porNombre.value(QString::fromLatin1(nombre)); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return pintor.enEspera() == 2; }, 10000));
    EXPECT_EQ(veces("orange.png"), 1);
    EXPECT_EQ(veces("purple.png"), 1);

    // The first row leaves. Each wait: painting again and again before it ends asks nothing
    // (a request would be pending at once); when it ends the row asks again by itself, and
    // while the picture is missing the next wait is twice as long. Made meanwhile, the picture
    // arrives when the 12 s wait ends.
    modelo.removeRow(0);
    int pedidas = 1;
    for (const qint64 espera : {3000, 6000, 12'000}) {
        reloj.avanzar(espera - 1);
        for (int i = 0; i < 3; ++i)
            vista.viewport()->repaint();
        EXPECT_EQ(pintor.pendientes(), 0) << espera;
        EXPECT_EQ(veces("orange.png"), pedidas) << espera;
        if (espera == 12'000)
            s.faltan.clear();
        reloj.avanzar(1);
        ++pedidas;
        ASSERT_TRUE(QTest::qWaitFor([&] { return veces("orange.png") == pedidas && pintor.pendientes() == 0; }, 10000))
            << espera << " pedida " << veces("orange.png");
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return llegadas.count() == 1; }, 10000));
    EXPECT_EQ(llegadas.front().front().toUrl(), s.url(QStringLiteral("orange.png")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return vista.viewport()->grab().toImage().pixelColor(30, 24) == QColor(0xFF, 0xA5, 0x00); },
                                5000));
    EXPECT_EQ(veces("orange.png"), 4);
    EXPECT_EQ(veces("purple.png"), 1); // its row left
    EXPECT_EQ(pintor.enEspera(), 0);
}

// A painter that comes later (another chat opened) waits as long as the pipeline still refuses
// the URL, not just its own first wait: its rows do not ask in between.
TEST(PintorImagenes, EsperaLoQueLaTuberiaSigueNegando)
{
    Servidor s;
    s.faltan = {QStringLiteral("orange.png")};
    QTemporaryDir dir;
    RelojFalso reloj;
    TaTuberiaImagen tuberia(dir.filePath(QStringLiteral("fotos")), reloj);
    TaCacheImagenes cache;
    const QUrl url = s.url(QStringLiteral("orange.png"));
    // Two refusals in the pipeline: it now refuses the URL for 6 s.
    int fallos = 0;
    QObject::connect(&tuberia, &TaTuberiaImagen::fallida, &tuberia, [&] { ++fallos; });
    for (const double lado : {300.0, 400.0}) {
        const int antes = fallos;
        tuberia.pedir(TaPedidoImagen{url, {lado, lado}});
        ASSERT_TRUE(QTest::qWaitFor([&] { return fallos > antes; }, 10000));
        reloj.avanzar(lado == 300 ? TaTuberiaImagen::kMsPrimeraNegacion : 0);
    }
    ASSERT_EQ(s.peticiones, 2);

    QStandardItemModel modelo;
    modelo.appendRow(new QStandardItem(url.toString()));
    QListView vista;
    TaPintorImagenes pintor(&vista, &tuberia, &cache);
    Delegado delegado(pintor);
    mostrar(vista, delegado, modelo);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&vista));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pintor.enEspera() == 1; }, 10000));
    // Past the painter's own first wait the pipeline still refuses: the row does not ask.
    reloj.avanzar(3000);
    vista.viewport()->repaint();
    EXPECT_EQ(pintor.pendientes(), 0);
    EXPECT_EQ(pintor.enEspera(), 1);
    // When the pipeline's wait ends, the row asks and the picture, made meanwhile, shows.
    s.faltan.clear();
    QSignalSpy llegadas(&pintor, &TaPintorImagenes::llego);
    reloj.avanzar(3000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return llegadas.count() == 1; }, 10000));
    EXPECT_EQ(s.peticiones, 3);
}

// A picture scaled to its box is made once per picture, box and corners and copied at whole
// pixels afterwards: a new row (another canvas, another fractional origin) reuses it. What it
// shows matches scaling, cropping and clipping directly; a rotated painter draws directly.
TEST(PintorImagenes, EscaladaUnaVezPorFotoYCaja)
{
    QTemporaryDir dir;
    TaTuberiaImagen tuberia(dir.filePath(QStringLiteral("fotos")));
    TaCacheImagenes cache;
    const QUrl url(QStringLiteral("https://a.test/o/franjas.png"));
    // Left half red, right half blue, 400 × 300: a box of 240 × 120 crops the middle.
    QImage foto(400, 300, QImage::Format_RGB32);
    foto.fill(Qt::red);
    QPainter(&foto).fillRect(200, 0, 200, 300, Qt::blue);
    TaPedidoImagen pedido;
    pedido.url = url;
    pedido.caja = QSizeF(240, 120);
    cache.ofrecer(pedido, TaImagenLista{foto, true, {}});
    TaPintorImagenes pintor(nullptr, &tuberia, &cache);

    const auto pintar = [&](QPointF origen, QSizeF caja, double radio, QTransform giro = {}) {
        QImage lienzo(300, 200, QImage::Format_ARGB32_Premultiplied);
        lienzo.fill(Qt::white);
        QPainter p(&lienzo);
        p.setTransform(giro);
        EXPECT_TRUE(pintor.pintar(p, QRectF(origen, caja), url, QModelIndex(), TaAjuste::Llenar, 1.0, radio));
        return lienzo;
    };
    // The same picture the old way: clipped to the rounded box and scaled while drawing.
    const auto directo = [&](QPointF origen, QSizeF caja, double radio) {
        QImage lienzo(300, 200, QImage::Format_ARGB32_Premultiplied);
        lienzo.fill(Qt::white);
        QPainter p(&lienzo);
        QPainterPath camino;
        camino.addRoundedRect(QRectF(origen, caja), radio, radio);
        p.setClipPath(camino);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF visible(400, 400 * caja.height() / caja.width());
        p.drawImage(QRectF(origen, caja), foto, QRectF(QPointF(0, (300 - visible.height()) / 2), visible));
        return lienzo;
    };

    const QImage primera = pintar(QPointF(20.3, 30.6), QSizeF(240, 120), 12);
    EXPECT_EQ(pintor.escaladasHechas(), 1);
    const QImage segunda = pintar(QPointF(20.3, 30.6), QSizeF(240, 120), 12);
    const QImage otraFila = pintar(QPointF(10.0, 50.2), QSizeF(240, 120), 12);
    EXPECT_EQ(pintor.escaladasHechas(), 1);
    EXPECT_EQ(segunda, primera);
    const QImage antes = directo(QPointF(20.3, 30.6), QSizeF(240, 120), 12);
    const struct {
        QPoint punto;
        QColor color;
    } puntos[] = {{{60, 90}, Qt::red}, {{220, 90}, Qt::blue}, {{21, 31}, Qt::white}, {{259, 150}, Qt::white}};
    for (const auto &c : puntos) {
        EXPECT_EQ(primera.pixelColor(c.punto), c.color) << c.punto.x() << "," << c.punto.y();
        EXPECT_EQ(antes.pixelColor(c.punto), c.color) << c.punto.x() << "," << c.punto.y();
    }
    // Away from the rounded corners and the colours' seam, each pixel is the old one.
    int distintos = 0;
    for (int y = 44; y < 137; ++y)
        for (int x = 34; x < 247; ++x)
            if (std::abs(x - 140) > 2 && primera.pixel(x, y) != antes.pixel(x, y))
                ++distintos;
    EXPECT_EQ(distintos, 0);
    EXPECT_EQ(otraFila.pixelColor(60, 110), QColor(Qt::red));

    // Another box or other corners are another image; a rotated painter draws directly.
    pintar(QPointF(0, 0), QSizeF(120, 60), 12);
    pintar(QPointF(0, 0), QSizeF(240, 120), 0);
    EXPECT_EQ(pintor.escaladasHechas(), 3);
    QTransform giro;
    giro.rotate(10);
    pintar(QPointF(40, 0), QSizeF(240, 120), 12, giro);
    EXPECT_EQ(pintor.escaladasHechas(), 3);
}

// Painted by a widget that sits inside a window (as a list's viewport does), the picture lands in
// the widget's box, as it does in a picture of its own: the window's offset is not added twice.
// Both ways of drawing it: made to the box's size with its corners, and copied as it is.
TEST(PintorImagenes, DentroDeUnaVentanaComoEnUnaImagen)
{
    struct Lienzo : QWidget {
        std::function<void(QPainter &)> pintar;
        void paintEvent(QPaintEvent *) override
        {
            QPainter p(this);
            pintar(p);
        }
    };
    QTemporaryDir dir;
    TaTuberiaImagen tuberia(dir.filePath(QStringLiteral("fotos")));
    TaCacheImagenes cache;
    const QUrl grande(QStringLiteral("https://a.test/o/grande.png")), justa(QStringLiteral("https://a.test/o/justa.png"));
    QImage foto(400, 300, QImage::Format_RGB32);
    foto.fill(Qt::red);
    QPainter(&foto).fillRect(200, 0, 200, 300, Qt::blue);
    QImage ajustada(120, 64, QImage::Format_RGB32);
    ajustada.fill(Qt::darkGreen);
    QPainter(&ajustada).fillRect(0, 0, 60, 64, Qt::yellow);
    cache.ofrecer(TaPedidoImagen{grande, QSizeF(240, 120)}, TaImagenLista{foto, true, {}});
    cache.ofrecer(TaPedidoImagen{justa, QSizeF(120, 64)}, TaImagenLista{ajustada, true, {}});
    TaPintorImagenes pintor(nullptr, &tuberia, &cache);
    const auto pintarAmbas = [&](QPainter &p) {
        p.fillRect(QRect(0, 0, 300, 220), Qt::white);
        EXPECT_TRUE(pintor.pintar(p, QRectF(20.3, 10.6, 240, 120), grande, QModelIndex(), TaAjuste::Llenar, 1.0, 12));
        EXPECT_TRUE(pintor.pintar(p, QRectF(30, 140, 120, 64), justa, QModelIndex(), TaAjuste::Llenar, 1.0, 0));
    };
    QImage directo(300, 220, QImage::Format_RGB32);
    {
        QPainter p(&directo);
        pintarAmbas(p);
    }
    QWidget ventana;
    ventana.resize(400, 300);
    Lienzo vista;
    vista.setParent(&ventana);
    vista.setGeometry(41, 27, 300, 220);
    vista.pintar = pintarAmbas;
    const QImage enVentana = ventana.grab().toImage().copy(vista.geometry()).convertToFormat(directo.format());
    EXPECT_EQ(diferenciaMaxima(enVentana, directo), 0);
    EXPECT_EQ(enVentana.pixelColor(60, 60), QColor(Qt::red));
    EXPECT_EQ(enVentana.pixelColor(100, 170), QColor(Qt::darkGreen));
}

TEST(CacheImagenes, SuficienteParaLaCajaYNuncaMasPequena)
{
    TaCacheImagenes cache;
    const QUrl url(QStringLiteral("https://a.test/o/x.png"));
    auto pedido = [&](double lado, TaAjuste ajuste = TaAjuste::Llenar) {
        TaPedidoImagen p;
        p.url = url;
        p.caja = QSizeF(lado, lado);
        p.ajuste = ajuste;
        return p;
    };
    QImage doscientos(200, 100, QImage::Format_RGB32);
    doscientos.fill(Qt::red);
    QImage cien(100, 50, QImage::Format_RGB32);
    cien.fill(Qt::blue);

    cache.ofrecer(pedido(200), TaImagenLista{doscientos, false, {}});
    const struct {
        double lado;
        TaAjuste ajuste;
        bool basta;
    } casos[] = {
        {40, TaAjuste::Llenar, true},   // needs 80 px wide of 200
        {96, TaAjuste::Llenar, true},   // needs 192 × 96 (boxes go by 8 points)
        {104, TaAjuste::Llenar, false}, // needs more than it holds
        {200, TaAjuste::Caber, true},
        {208, TaAjuste::Caber, false},
        {10, TaAjuste::Entera, false},  // the whole file, and this one is not
    };
    for (const auto &c : casos)
        EXPECT_EQ(!cache.imagenPara(pedido(c.lado, c.ajuste)).isNull(), c.basta) << c.lado;

    // A smaller picture never replaces it; a complete one answers any box.
    cache.ofrecer(pedido(50), TaImagenLista{cien, false, {}});
    EXPECT_EQ(cache.imagen(url).size(), doscientos.size());
    cache.ofrecer(pedido(200), TaImagenLista{doscientos, true, {}});
    EXPECT_FALSE(cache.imagenPara(pedido(1000)).isNull());
    EXPECT_FALSE(cache.imagenPara(pedido(10, TaAjuste::Entera)).isNull());
    // Ephemeral pictures are not kept.
    auto efimera = pedido(10);
    efimera.url = QUrl(QStringLiteral("https://a.test/o/una-vez.png"));
    efimera.efimera = true;
    cache.ofrecer(efimera, TaImagenLista{cien, true, {}});
    EXPECT_FALSE(cache.contiene(efimera.url));
}

TEST(CacheImagenes, RedireccionAOtroOrigenYBombasFallan)
{
    Servidor s;
    Servidor otro;
    s.otroOrigen = otro.url(QStringLiteral("red.png")).toString();
    TaCacheImagenes cache;
    QSignalSpy fallidas(&cache, &TaCacheImagenes::fallida);
    QSignalSpy cargadas(&cache, &TaCacheImagenes::cargada);
    cache.cargar(s.url(QStringLiteral("fuera.png")));
    cache.cargar(s.url(QStringLiteral("bomba.png")));
    cache.cargar(s.url(QStringLiteral("green.png")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fallidas.count() + cargadas.count() == 3; }, 15000));
    EXPECT_EQ(fallidas.count(), 2);
    ASSERT_EQ(cargadas.count(), 1);
    EXPECT_EQ(cargadas.front().front().toUrl(), s.url(QStringLiteral("green.png")));
    EXPECT_EQ(otro.peticiones, 0);
}

} // namespace

#include "media/imagenes/TaImagenRemota.h"

namespace {

TEST(ImagenRemotaPorCaja, CreceConLaVistaYNuncaEncoge)
{
    Servidor s;
    QTemporaryDir dir;
    TaTuberiaImagen tuberia(dir.filePath(QStringLiteral("fotos")));
    TaCacheImagenes cache;
    TaImagenRemota::Opciones op;
    op.porCaja = true;
    const QUrl url = s.url(QStringLiteral("teal.png")); // 400 × 300 as served
    QSize recibido;
    op.alCargar = [&](QSize t) { recibido = t; };
    TaImagenRemota vista(url, op, nullptr, nullptr, &cache, &tuberia);
    vista.resize(100, 75);
    vista.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return vista.tieneImagen(); }, 10000));
    EXPECT_EQ(recibido, QSize(107, 80)); // a 104 × 80 box filled from 400 × 300
    EXPECT_EQ(s.peticiones, 1);

    vista.resize(300, 225);
    // A 304 × 232 box filled from 400 × 300 needs 310 pixels across.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recibido.width() == 310; }, 10000));
    EXPECT_EQ(s.peticiones, 1); // decoded again from the disk cache, not downloaded

    // Smaller again: the larger picture stays, nothing is asked.
    vista.resize(100, 75);
    QTest::qWait(100);
    EXPECT_EQ(recibido.width(), 310);
    EXPECT_FALSE(tuberia.enVuelo(TaPedidoImagen{url, {104, 80}}.clave()));

    // Another view of the same picture shows the held one in its first frame.
    TaImagenRemota otra(url, op, nullptr, nullptr, &cache, &tuberia);
    otra.resize(100, 75);
    otra.show();
    EXPECT_TRUE(otra.tieneImagen());
    EXPECT_EQ(s.peticiones, 1);
    EXPECT_EQ(otra.grab().toImage().pixelColor(50, 37), QColor(0x00, 0x80, 0x80)); // "teal"
}

} // namespace
