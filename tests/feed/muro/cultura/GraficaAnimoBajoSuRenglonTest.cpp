// The mood charts sit right under the line above them, as the other cards' do, on a real service:
// on a day nobody answered, the wall's card drew a flat line a whole plot's height below its line
// (an empty band across the card), and the culture view's kept its loading row's height. The gap is
// measured in the card's pixels, from the bottom of the line to the first row that shows the curve
// or its dots, for each state of the wall's card, at 900 px and at the wall's usual width, light
// and dark.
#include "feed/FeedPulsoStore.h"
#include "feed/muro/cultura/AnimoCultura.h"
#include "feed/muro/cultura/CulturaMuro.h"
#include "feed/muro/cultura/GraficaAnimo.h"
#include "feed/muro/cultura/TarjetaAnimoMuro.h"

#include "PantallaMuro.h"
#include "support/CapturaPng.h"
#include "theme/color/TaColor.h"

#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// The most a chart sits below its line: the readout row over the plot (it names the mood under
// the pointer), the plot's inset and half a dot.
constexpr int kHuecoMaximo = 32;

bool esMarca(const QColor &c, const QColor &marca)
{
    return std::abs(c.red() - marca.red()) + std::abs(c.green() - marca.green()) + std::abs(c.blue() - marca.blue()) < 60;
}

// Pixels from the bottom of `encima`, the line above the chart, to the first row of `grafica`
// that shows the curve or its dots (the brand's colour), in `t`'s picture; -1 when it shows none.
int huecoSobreLaGrafica(QWidget *t, QWidget *encima, QWidget *grafica)
{
    QImage img = t->grab().toImage();
    img.setDevicePixelRatio(1);
    const QColor marca = TaColor::marca().actual();
    const QRect g(grafica->mapTo(t, QPoint(0, 0)), grafica->size());
    const int linea = encima->mapTo(t, QPoint(0, encima->height())).y();
    for (int y = g.top(); y <= g.bottom() && y < img.height(); ++y)
        for (int x = g.left(); x <= g.right() && x < img.width(); ++x)
            if (esMarca(img.pixelColor(x, y), marca))
                return y - linea;
    return -1;
}

} // namespace

TEST_F(PantallaMuro, LaGraficaDelAnimoVaBajoSuRenglon)
{
    FeedTarjetaAnimoMuro *ta = a.pantalla->tarjetaAnimo();
    FeedTarjetaAnimoMuro *tb = b.pantalla->tarjetaAnimo();
    ASSERT_TRUE(ta && tb);
    ASSERT_TRUE(esperarQue([&] { return !b.modelo->pulso().cargando() && !a.modelo->pulso().cargando(); }));
    girar(30);
    const struct {
        const char *caso;
        std::function<void()> antes;   // what happens first
        FeedTarjetaAnimoMuro *tarjeta;
        FeedTarjetaAnimoMuro::Estado estado;
        const char *captura;           // the window grabbed, or none
    } casos[] = {
        {"nadie respondió todavía", [] {}, tb, FeedTarjetaAnimoMuro::Estado::pendiente, "feed_animo_sin_respuestas"},
        {"Beto responde: su tarjeta plegada",
         [&] {
             QTest::mouseClick(tb->fila()->celda(6), Qt::LeftButton);
             ASSERT_TRUE(esperarQue([&] { return b.modelo->pulso().promedio().has_value(); }));
             ASSERT_TRUE(esperarQue([&] { return a.modelo->pulso().promedio().has_value(); }));
         },
         tb, FeedTarjetaAnimoMuro::Estado::respondido, nullptr},
        {"Ana ve el ánimo del equipo sin haber respondido", [] {}, ta, FeedTarjetaAnimoMuro::Estado::pendiente,
         "feed_animo_con_respuestas"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        c.antes();
        girar(30);
        ASSERT_EQ(c.tarjeta->estado(), c.estado);
        QWidget *ventana = (c.tarjeta == ta ? a : b).ventana.get();
        for (const int ancho : {900, 980}) {
            ventana->resize(ancho, 900);
            for (const auto modo : {TaApariencia::Modo::Claro, TaApariencia::Modo::Oscuro}) {
                TaApariencia::compartida().setModo(modo);
                girar(40);
                SCOPED_TRACE(ancho);
                SCOPED_TRACE(modo == TaApariencia::Modo::Claro ? "claro" : "oscuro");
                const int hueco = huecoSobreLaGrafica(c.tarjeta, c.tarjeta->renglon(), c.tarjeta->grafica());
                EXPECT_GE(hueco, 0) << "the chart shows its curve";
                EXPECT_LE(hueco, kHuecoMaximo);
                if (c.captura)
                    capturarPng(ventana, QStringLiteral("%1_%2_%3").arg(QString::fromLatin1(c.captura)).arg(ancho)
                                             .arg(modo == TaApariencia::Modo::Claro ? "claro" : "oscuro"));
            }
        }
        TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    }
}

// The culture view's card of today's mood, on a day nobody answered: the chart's baseline right
// under the day's legend and the readout ("Sin respuestas todavía"), and the card ends under it.
TEST_F(PantallaMuro, LaGraficaDelAnimoDeCulturaVaBajoSuLeyenda)
{
    b.modelo->ponerSeccion(FeedSeccion::cultura);
    FeedSeccionAnimo *s = b.detalle->cultura()->animo();
    ASSERT_TRUE(esperarQue([&] { return !b.modelo->pulso().cargando(); }));
    girar(50);
    ASSERT_FALSE(s->cargandoDistribucion());
    ASSERT_EQ(s->leyenda()->text(), QStringLiteral("DISTRIBUCIÓN DE HOY · 0 RESPUESTAS"));
    QWidget *tarjeta = s->leyenda()->parentWidget();
    for (const auto modo : {TaApariencia::Modo::Claro, TaApariencia::Modo::Oscuro}) {
        TaApariencia::compartida().setModo(modo);
        girar(40);
        SCOPED_TRACE(modo == TaApariencia::Modo::Claro ? "claro" : "oscuro");
        const int hueco = huecoSobreLaGrafica(tarjeta, s->leyenda(), s->grafica());
        EXPECT_GE(hueco, 0);
        // The card's spacing and the readout row over the plot's inset.
        EXPECT_LE(hueco, 40);
        // Nothing of the card stands empty under the faces: the chart fills its place.
        EXPECT_EQ(s->grafica()->height(), s->grafica()->sizeHint().height());
        capturarPng(b.ventana.get(), QStringLiteral("feed_cultura_animo_sin_respuestas_%1")
                                         .arg(modo == TaApariencia::Modo::Claro ? "claro" : "oscuro"));
    }
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
}
