#include "theme/controles/TaTarjeta.h"

#include "support/CapturaPng.h"
#include "theme/color/TaApariencia.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaLienzo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QPainter>
#include <QScreen>
#include <QLabel>
#include <QVBoxLayout>

TEST(TaTarjeta, MargenesDeRellenoYSombra)
{
    const struct { const char *caso; TaOpcionesTarjeta op; QMargins esperado; } casos[] = {
        {"plana sin relleno", {16, std::nullopt, std::nullopt, true, false}, {0, 0, 0, 0}},
        {"plana con relleno", {12, 9.12, std::nullopt, false, false}, {9, 9, 9, 9}},
        {"elevada", {12, 12, std::nullopt, false, true}, {16, 14, 16, 18}}, // blur 4, 2 down
    };
    for (const auto &c : casos) {
        TaTarjeta t(c.op);
        EXPECT_EQ(t.contentsMargins(), c.esperado) << c.caso;
    }
}

TEST(TaTarjeta, PintaFondoBordeYSombra)
{
    const auto modo = TaApariencia::compartida().modo();
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    QWidget lienzo;
    taLienzo(&lienzo);
    lienzo.resize(420, 150);
    auto *capa = new QHBoxLayout(&lienzo);
    auto *plana = new TaTarjeta({12, 12, std::nullopt, false, false});
    auto *elevada = new TaTarjeta({12, 12, std::nullopt, false, true});
    auto *borde = new TaTarjeta({16, 12, TaColor::tinte(TaColor::azul()), true, false});
    for (auto *t : {plana, elevada, borde}) {
        auto *l = new QVBoxLayout(t);
        auto *texto = new QLabel(QStringLiteral("Tarjeta"));
        taEstilo(texto, TaEstilo::encabezado);
        l->addWidget(texto);
        capa->addWidget(t);
    }
    lienzo.show();
    capturarPng(&lienzo, QStringLiteral("tarjetas"));

    const QImage img = plana->grab().toImage();
    const QPoint centro(img.width() / 2, img.height() - 4);
    EXPECT_EQ(taArgb(img.pixelColor(centro)), 0xFFFFFFFFu); // superficie
    // Rounded corners: the very corner is not filled.
    EXPECT_NE(taArgb(img.pixelColor(0, 0)), 0xFFFFFFFFu);

    // The elevated card leaves room below it and darkens that room a little.
    const QImage e = elevada->grab().toImage();
    const QRectF r = elevada->rectTarjeta();
    EXPECT_EQ(r.bottom(), elevada->height() - 6);
    const QColor bajo = e.pixelColor(e.width() / 2, int(r.bottom()) + 1);
    EXPECT_LT(taLuminancia(taArgb(bajo)), taLuminancia(0xFFF2F2F7u)); // shadow over the canvas
    const QImage p = plana->grab().toImage();
    EXPECT_EQ(taArgb(p.pixelColor(p.width() / 2, p.height() - 1)), 0xFFFFFFFFu); // no room kept without it
    TaApariencia::compartida().setModo(modo);
}

namespace {

// The widget rendered on an image at `dpr` device pixels per point.
QImage renderizar(QWidget *w, qreal dpr)
{
    QImage img(w->size() * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    w->render(&img);
    return img;
}

} // namespace

// A child that fills the whole card (an opaque one) is cut to the rounded shape, with a
// smooth edge at any pixel density, on screen and when rendered; the shadow stays.
TEST(TaTarjeta, RecortaSusHijosALaFormaRedondeada)
{
    const auto modo = TaApariencia::compartida().modo();
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    QWidget lienzo;
    taLienzo(&lienzo);
    lienzo.resize(260, 140);
    auto *capa = new QHBoxLayout(&lienzo);
    auto *tarjeta = new TaTarjeta({24, std::nullopt, std::nullopt, false, true});
    auto *l = new QVBoxLayout(tarjeta);
    l->setContentsMargins(0, 0, 0, 0);
    auto *relleno = new QWidget;
    relleno->setAutoFillBackground(true);
    QPalette rojo = relleno->palette();
    rojo.setColor(QPalette::Window, QColor(0xFF, 0, 0));
    relleno->setPalette(rojo);
    l->addWidget(relleno);
    capa->addWidget(tarjeta);
    lienzo.show();
    QApplication::processEvents();
    capturarPng(&lienzo, QStringLiteral("tarjeta-recorta-hijos"));
    ASSERT_EQ(QRectF(relleno->geometry()), tarjeta->rectTarjeta());

    const quint32 fondo = taArgb(lienzo.palette().color(QPalette::Window));
    const QRectF r = tarjeta->rectTarjeta().translated(tarjeta->pos());
    const auto revisar = [&](const QImage &img, qreal dpr, const char *como) {
        const auto en = [&](QPointF punto) { return img.pixelColor((punto * dpr).toPoint()); };
        EXPECT_EQ(en(r.center()), QColor(0xFF, 0, 0)) << como << dpr;
        // The very corners of the card show the canvas below it, not the child.
        for (const QPointF esquina : {r.topLeft() + QPointF(1, 1), r.topRight() + QPointF(-2, 1),
                                      r.bottomLeft() + QPointF(1, -2), r.bottomRight() + QPointF(-2, -2)})
            EXPECT_EQ(taArgb(en(esquina)), fondo) << como << dpr << " " << esquina.x() << "," << esquina.y();
        // Along the diagonal of a corner the edge is antialiased: some device pixel is neither.
        int mezclas = 0;
        for (int i = 0; i < int(24 * dpr); ++i) {
            const QColor c = img.pixelColor(int(r.left() * dpr) + i, int(r.top() * dpr) + i);
            mezclas += taArgb(c) != fondo && c != QColor(0xFF, 0, 0);
        }
        EXPECT_GT(mezclas, 0) << como << dpr;
        // The shadow below the card is kept.
        EXPECT_LT(taLuminancia(taArgb(en(QPointF(r.center().x(), r.bottom() + 1)))), taLuminancia(fondo)) << como << dpr;
    };
    for (const qreal dpr : {1.0, 2.0}) {
        const QImage img = renderizar(&lienzo, dpr);
        revisar(img, dpr, "dibujada ");
        if (dpr == 2.0)
            img.save(carpetaCapturas() + QStringLiteral("/tarjeta-recorta-hijos-2x.png"));
    }
    // What the window shows (the backing store), once painted.
    const QImage pantalla = lienzo.screen()->grabWindow(lienzo.winId()).toImage();
    revisar(pantalla, pantalla.devicePixelRatio(), "en pantalla ");

    // The border line goes over the content.
    tarjeta->setOpciones({24, std::nullopt, std::nullopt, true, true});
    QApplication::processEvents();
    const QImage conBorde = renderizar(&lienzo, 1);
    const QColor lado = conBorde.pixelColor(int(r.center().x()), int(r.top()));
    EXPECT_NE(lado, QColor(0xFF, 0, 0));
    EXPECT_LT(taLuminancia(taArgb(lado)), taLuminancia(0xFFFF0000u));
    TaApariencia::compartida().setModo(modo);
}

namespace {

// A plain colour of its own, painted whole at each paint.
class FondoLiso : public QWidget {
public:
    QColor color{0xF2, 0xF2, 0xF7};

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), color);
    }
};

// What the window shows: its backing store's picture.
QImage enPantalla(QWidget &ventana)
{
    return static_cast<QImage *>(ventana.backingStore()->paintDevice())->convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage dibujada(QWidget &ventana)
{
    QImage img(ventana.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    ventana.render(&img);
    return img;
}

int pixelesDistintos(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

} // namespace

// The corners put back over the children in the window are the pixels the card painted under
// them there, in the same paint; they match the corners a render draws from the widgets under
// the card, for every kind of card (a radius larger than half the card is cut to it each way).
TEST(TaTarjeta, LasEsquinasEnPantallaSonLasDeUnaTarjetaDibujada)
{
    const auto modo = TaApariencia::compartida().modo();
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    const struct {
        const char *caso;
        TaOpcionesTarjeta op;
        QSize tamano;
    } casos[] = {
        {"plana", {12, 12, std::nullopt, false, false}, {220, 90}},
        {"elevada", {24, 12, std::nullopt, false, true}, {220, 120}},
        {"con borde y fondo", {16, 12, TaColor::tinte(TaColor::azul()), true, false}, {200, 80}},
        {"más baja que su radio", {24, 4, std::nullopt, true, true}, {180, 38}},
        {"radio de medio punto", {9.5, 8, std::nullopt, false, false}, {160, 60}},
    };
    for (const auto &c : casos) {
        FondoLiso ventana;
        ventana.resize(c.tamano + QSize(40, 40));
        auto *tarjeta = new TaTarjeta(c.op, &ventana);
        tarjeta->setGeometry(QRect(QPoint(20, 20), c.tamano));
        auto *l = new QVBoxLayout(tarjeta);
        auto *texto = new QLabel(QStringLiteral("Tarjeta"));
        taEstilo(texto, TaEstilo::encabezado);
        l->addWidget(texto);
        ventana.show();
        QApplication::processEvents();
        const qint64 leidas = TaTarjeta::esquinasLeidas(), renderizadas = TaTarjeta::esquinasRenderizadas();
        ventana.repaint();
        // Read from what the card painted there, not rendered again.
        EXPECT_EQ(TaTarjeta::esquinasLeidas() - leidas, 1) << c.caso;
        EXPECT_EQ(TaTarjeta::esquinasRenderizadas() - renderizadas, 0) << c.caso;
        EXPECT_EQ(pixelesDistintos(enPantalla(ventana), dibujada(ventana)), 0) << c.caso;

        // Some of the corners painted again over a new colour behind the card: inside that strip
        // the window shows what a render shows now, the rest stays as it was.
        const QImage antes = enPantalla(ventana);
        ventana.color = QColor(0x20, 0x60, 0xC0);
        const QRect r = tarjeta->geometry();
        const QRect parte(r.topLeft(), QSize(r.width() / 2, 8));
        ventana.update(parte);
        QApplication::processEvents();
        const QImage despues = enPantalla(ventana), ahora = dibujada(ventana);
        int fuera = 0, dentro = 0;
        for (int y = 0; y < despues.height(); ++y)
            for (int x = 0; x < despues.width(); ++x) {
                const bool en = parte.contains(x, y);
                (en ? dentro : fuera) += despues.pixel(x, y) != (en ? ahora : antes).pixel(x, y);
            }
        EXPECT_EQ(dentro, 0) << c.caso;
        EXPECT_EQ(fuera, 0) << c.caso;
        ventana.repaint();
        EXPECT_EQ(pixelesDistintos(enPantalla(ventana), dibujada(ventana)), 0) << c.caso;
    }
    TaApariencia::compartida().setModo(modo);
}

namespace {

// What a render into a picture of another byte order gives: nothing is copied straight into it, so
// the border is stroked there, twice, as the card ever drew it (the same pixels once read back, for
// fills, strokes and pictures, what the cards here draw).
QImage trazada(QWidget &ventana)
{
    QImage img(ventana.size(), QImage::Format_RGBA8888_Premultiplied);
    img.fill(Qt::transparent);
    ventana.render(&img);
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

// The border in the window, painted again over the same pixels, is what its stroke left there, over
// the children and under them: the same pixels as stroking it, for every kind of card, after a
// resize, over another fill or child and in the other appearance (stroked anew each time).
TEST(TaTarjeta, LaLineaCopiadaEsLaDelTrazo)
{
    const auto modo = TaApariencia::compartida().modo();
    const struct {
        const char *caso;
        TaOpcionesTarjeta op;
        QSize tamano;
    } casos[] = {
        {"con borde", {12, 12, std::nullopt, true, false}, {220, 90}},
        {"elevada con borde", {16, 12, std::nullopt, true, true}, {201, 117}},
        {"con borde y fondo", {16, 12, TaColor::tinte(TaColor::azul()), true, false}, {200, 80}},
        {"más baja que su radio", {24, 4, std::nullopt, true, true}, {180, 38}},
        {"radio de medio punto", {9.5, 8, std::nullopt, true, false}, {161, 61}},
        {"sin radio", {0, 8, std::nullopt, true, false}, {120, 50}},
    };
    for (const auto &c : casos) {
        TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
        FondoLiso ventana;
        ventana.resize(c.tamano + QSize(60, 40));
        auto *tarjeta = new TaTarjeta(c.op, &ventana);
        tarjeta->setGeometry(QRect(QPoint(20, 20), c.tamano));
        auto *l = new QVBoxLayout(tarjeta);
        l->setContentsMargins(0, 0, 0, 0);
        // A child under the layer, whose line goes over it where they meet.
        auto *relleno = new QWidget;
        relleno->setAutoFillBackground(true);
        QPalette p = relleno->palette();
        p.setColor(QPalette::Window, QColor(0xE0, 0x40, 0x40));
        relleno->setPalette(p);
        l->addWidget(relleno);
        ventana.show();
        QApplication::processEvents();
        const auto revisar = [&](const char *cuando) {
            ventana.repaint();   // the whole window, as it shows again
            const qint64 copiadas = TaTarjeta::lineasCopiadas();
            ventana.repaint();
            // The card's and the layer's, each from the kept stroke.
            EXPECT_EQ(TaTarjeta::lineasCopiadas() - copiadas, 2) << c.caso << ", " << cuando;
            const QImage pantalla = enPantalla(ventana), referencia = trazada(ventana);
            EXPECT_EQ(pixelesDistintos(pantalla, referencia), 0) << c.caso << ", " << cuando;
            // The border is there: the edge's middle is neither the card's fill nor the child's.
            const QPoint lado = tarjeta->geometry().topLeft() + QPoint(int(tarjeta->rectTarjeta().center().x()), int(tarjeta->rectTarjeta().top()));
            EXPECT_NE(pantalla.pixel(lado), referencia.pixel(lado + QPoint(0, 3))) << c.caso << ", " << cuando;
        };
        revisar("al mostrarse");
        tarjeta->resize(c.tamano + QSize(17, 9));
        QApplication::processEvents();
        revisar("más grande");
        // What lies under the line changes, the line does not: under the children and over them.
        TaOpcionesTarjeta otroFondo = c.op;
        otroFondo.fondo = taDinamico(0xFF1C2B1E, 0xFFE8F5E9);
        tarjeta->setOpciones(otroFondo);
        QApplication::processEvents();
        revisar("con otro fondo");
        p.setColor(QPalette::Window, QColor(0x30, 0x90, 0x50));
        relleno->setPalette(p);
        QApplication::processEvents();
        revisar("con el hijo de otro color");
        tarjeta->setOpciones(c.op);
        TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
        QApplication::processEvents();
        revisar("en oscuro");
    }
    TaApariencia::compartida().setModo(modo);
}
