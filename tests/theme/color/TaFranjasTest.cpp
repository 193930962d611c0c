// Tall fills painted in bands: the same pixels as painting once, and no piece of them handed to
// the raster engine's thread pool.
#include "theme/color/TaFranjas.h"

#include "support/PiscinaDeHilos.h"
#include "support/ProcesoPropio.h"

#include <gtest/gtest.h>

#include <QLinearGradient>
#include <QPainterPath>
#include <QPicture>
#include <QPixmap>
#include <QRadialGradient>

#include <functional>
#include <vector>

namespace {

QPixmap tesela(qreal dpr)
{
    QPixmap t(QSize(37, 29) * dpr);
    t.setDevicePixelRatio(dpr);
    t.fill(Qt::transparent);
    QPainter p(&t);
    p.fillRect(QRectF(4.5, 3.5, 20, 15), QColor(40, 90, 200, 120));
    p.fillRect(QRectF(9, 6, 3, 19), QColor(200, 40, 90, 200));
    return t;
}

struct Pintura {
    const char *nombre;
    std::function<void(QPainter &, const QRectF &)> pintar;
    bool rectangular = true;   // one span a row: a band of kFilasFranja rows never reaches the pool
};

const std::vector<Pintura> &pinturas()
{
    static const std::vector<Pintura> lista = {
        {"translucido", [](QPainter &p, const QRectF &r) { p.fillRect(r, QColor(0, 0, 0, 40)); }},
        {"degradadoHorizontal",
         [](QPainter &p, const QRectF &r) {
             QLinearGradient g(r.topLeft(), r.topRight());
             g.setColorAt(0, QColor(230, 80, 60));
             g.setColorAt(1, QColor(40, 120, 220, 180));
             p.fillRect(r, g);
         }},
        {"degradadoDiagonal",
         [](QPainter &p, const QRectF &r) {
             QLinearGradient g(r.topLeft(), r.bottomRight());
             g.setColorAt(0, QColor(20, 160, 90));
             g.setColorAt(1, QColor(250, 200, 40));
             p.fillRect(r, g);
         }},
        {"radial",
         [](QPainter &p, const QRectF &r) {
             QRadialGradient g(r.center() + QPointF(30, -90), 1.35 * r.height());
             g.setColorAt(0, QColor(90, 140, 255, 110));
             g.setColorAt(1, QColor(90, 140, 255, 0));
             p.fillRect(r, g);
         }},
        {"tesela",
         [](QPainter &p, const QRectF &r) {
             p.fillRect(r, QColor(245, 247, 250));
             p.drawTiledPixmap(r, tesela(p.device()->devicePixelRatioF()));
         }},
        {"redondeadoSuavizado",
         [](QPainter &p, const QRectF &r) {
             p.setRenderHint(QPainter::Antialiasing);
             QPainterPath camino;
             camino.addRoundedRect(r.adjusted(3.3, 2.6, -4.1, -5.7), 17, 17);
             p.fillPath(camino, QColor(30, 110, 230, 200));
         },
         false},
    };
    return lista;
}

// Paints `pintar` over `area` of a picture at `dpr`, the painter moved as a widget inside its
// window is, banded or once.
QImage pintado(qreal dpr, const QRectF &area, const std::function<void(QPainter &, const QRectF &)> &pintar,
               bool enFranjas)
{
    QImage img(QSize(260, 760) * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(QColor(250, 250, 250));
    QPainter p(&img);
    p.translate(3, 7);
    if (enFranjas)
        taPintarEnFranjas(p, area, [&] { pintar(p, area); });
    else
        pintar(p, area);
    p.end();
    return img;
}

} // namespace

// The bands cover the area's device rows exactly, at most kFilasFranja each; a short area, a
// painter that is no raster engine or a transform that does not keep whole device rows give one
// band, the area itself.
TEST(TaFranjas, LasFranjasCubrenElAreaEnFilasEnterasDelDispositivo)
{
    for (const qreal dpr : {1.0, 2.0}) {
        QImage img(QSize(200, 900) * dpr, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(dpr);
        QPainter p(&img);
        p.translate(0, 5);
        const QRectF area(10, 20.5, 150, 700);
        const QList<QRectF> franjas = taFranjas(p, area);
        ASSERT_GT(franjas.size(), 1) << dpr;
        const QTransform t = p.deviceTransform();
        qreal y = t.map(franjas.first().topLeft()).y();
        EXPECT_LE(y, t.map(area.topLeft()).y());
        for (const QRectF &f : franjas) {
            const QRectF d = t.mapRect(f);
            EXPECT_DOUBLE_EQ(d.top(), y) << "sin huecos ni solapes";
            EXPECT_DOUBLE_EQ(d.top(), std::round(d.top()));
            EXPECT_LE(d.height(), kFilasFranja);
            EXPECT_EQ(f.left(), area.left());
            EXPECT_EQ(f.width(), area.width());
            y = d.bottom();
        }
        EXPECT_GE(y, t.map(area.bottomLeft()).y());

        EXPECT_EQ(taFranjas(p, QRectF(0, 0, 100, kFilasFranja / dpr)), QList<QRectF>{QRectF(0, 0, 100, kFilasFranja / dpr)});
        p.save();
        p.translate(0, 0.25);
        EXPECT_EQ(taFranjas(p, area).size(), 1) << "media fila";
        p.restore();
        p.save();
        p.rotate(10);
        EXPECT_EQ(taFranjas(p, area).size(), 1) << "girado";
        p.restore();
        p.save();
        p.scale(1.25, 1.25);
        EXPECT_EQ(taFranjas(p, area).size(), 1) << "escala fraccionaria";
        p.restore();
    }
    QPicture dibujo;
    QPainter grabado(&dibujo);
    EXPECT_EQ(taFranjas(grabado, QRectF(0, 0, 100, 800)).size(), 1) << "no es raster";
}

// Every kind of fill painted in bands gives the very pixels of painting it once, at one and two
// pixels a point, from a top inside a pixel.
TEST(TaFranjas, PintarEnFranjasEsPintarUnaVez)
{
    for (const qreal dpr : {1.0, 2.0})
        for (const QRectF &area : {QRectF(0, 0, 240, 740), QRectF(12.5, 3.25, 201, 517.5)})
            for (const Pintura &pintura : pinturas())
                EXPECT_EQ(pintado(dpr, area, pintura.pintar, true), pintado(dpr, area, pintura.pintar, false))
                    << pintura.nombre << " dpr " << dpr << " area " << area.top();
}

// Painted in bands, no rectangle's fill goes to the thread pool; painted once, the same fills do
// (so the count would catch a band too tall).
TEST(TaFranjas, NingunRellenoVaALaPiscinaDeHilos)
{
    if (corridaEnOtroProceso())
        return;
    for (const qreal dpr : {1.0, 2.0})
        for (const Pintura &pintura : pinturas())
            if (pintura.rectangular)
                pintado(dpr, QRectF(0, 0, 240, 740), pintura.pintar, true);
    EXPECT_EQ(hilosDeLaPiscina(), 0);
    for (const Pintura &pintura : pinturas())
        pintado(1, QRectF(0, 0, 240, 740), pintura.pintar, false);
    EXPECT_GT(hilosDeLaPiscina(), 0);
}
