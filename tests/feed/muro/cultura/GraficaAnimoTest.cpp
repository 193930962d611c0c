// The chart of today's answers per mood: what it shows from the counts alone (the ten counts, the
// top of its scale, the readout, its spoken name) as tables; the painted plot hovered as the user
// does, with its count labels; and, on a real embedded service, the wall's mood card and the
// culture view's chart following two members' answers live.
#include "feed/FeedPulsoStore.h"
#include "feed/muro/cultura/CulturaMuro.h"
#include "feed/muro/cultura/TarjetaAnimoMuro.h"
#include "feed/muro/cultura/GraficaAnimo.h"

#include "PantallaMuro.h"
#include "support/CapturaPng.h"
#include "support/IdiomaDePrueba.h"

#include "theme/color/TaApariencia.h"
#include "theme/color/TaPintura.h"
#include "theme/color/TaPinturaCopiada.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

QList<qint64> cuentas(std::initializer_list<qint64> l) { return QList<qint64>(l); }

// The mood `valor`'s column centre on the painted plot.
QPoint centroDe(const FeedTrazoAnimo *t, int valor)
{
    return t->zonaDe(valor - 1).center().toPoint();
}

// The pointer moved over `w` at `p`, delivered to it (the wall's list lies over the card's window).
void pasar(QWidget *w, QPoint p)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST(GraficaAnimo, CuentasYTopeDeLaEscala)
{
    struct Caso {
        const char *nombre;
        QList<qint64> dist;
        std::array<qint64, 10> esperadas;
        double tope, topeConConteo;
    };
    const std::vector<Caso> casos = {
        {"vacía", {}, {}, 1, 1.3},
        {"diez ceros", cuentas({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), {}, 1, 1.3},
        {"máximo 1", cuentas({0, 1, 0, 0, 0, 0, 0, 1, 0, 0}), {0, 1, 0, 0, 0, 0, 0, 1, 0, 0}, 1, 1.3},
        {"máximo 2", cuentas({2, 0, 0, 0, 0, 0, 0, 0, 0, 0}), {2}, 2, 2.6},
        {"máximo 5", cuentas({1, 0, 0, 5, 0, 0, 3, 0, 0, 2}), {1, 0, 0, 5, 0, 0, 3, 0, 0, 2}, 5, 6.5},
        {"menos de diez", cuentas({0, 0, 4}), {0, 0, 4}, 4, 5.2},
        {"más de diez: el resto no cuenta", cuentas({0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 50}), {0, 0, 0, 0, 0, 0, 0, 0, 0, 3},
         3, 3.9},
        {"negativas cuentan 0", cuentas({-7, 3, 0, 0, 0, 0, 0, 0, 0, 0}), {0, 3}, 3, 3.9},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(feedCuentasAnimo(c.dist), c.esperadas);
        EXPECT_DOUBLE_EQ(feedTopeGraficaAnimo(c.dist, false), c.tope);
        EXPECT_DOUBLE_EQ(feedTopeGraficaAnimo(c.dist, true), c.topeConConteo);
    }
}

TEST(GraficaAnimo, LecturaYVoz)
{
    const QList<qint64> dia = cuentas({0, 0, 0, 0, 0, 0, 1, 3, 0, 2});
    struct Caso {
        const char *nombre;
        QList<qint64> dist;
        int sel;
        bool conConteo;
        QString lectura;
    };
    const std::vector<Caso> casos = {
        {"Contento con 3", dia, 8, false, QStringLiteral("😄 Contento · 3 respuestas")},
        {"una: en singular", dia, 7, true, QStringLiteral("😌 Tranquilo · 1 respuesta")},
        {"sin respuestas", dia, 1, true, QStringLiteral("😭 Fatal · 0 respuestas")},
        {"elegida en un día vacío", {}, 10, false, QStringLiteral("🤩 Increíble · 0 respuestas")},
        {"nada elegido sin conteo", dia, 0, false, QString()},
        {"nada elegido, día vacío", {}, 0, true, QStringLiteral("Sin respuestas todavía")},
        {"nada elegido, diez ceros", cuentas({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 0, true,
         QStringLiteral("Sin respuestas todavía")},
        {"nada elegido, con respuestas", dia, 0, true, QStringLiteral("Pasa el cursor por la gráfica para ver el detalle")},
        {"un valor fuera de la tabla es nada", dia, 11, true,
         QStringLiteral("Pasa el cursor por la gráfica para ver el detalle")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(feedLecturaGraficaAnimo(c.dist, c.sel, c.conConteo), c.lectura);
    }
    const QString base = QStringLiteral("Distribución del ánimo del equipo hoy");
    const QString vacia = QStringLiteral("Distribución del ánimo del equipo hoy, todavía sin respuestas");
    EXPECT_EQ(feedVozGraficaAnimo({}, true), vacia);
    EXPECT_EQ(feedVozGraficaAnimo(cuentas({0, 0, 0}), true), vacia);
    EXPECT_EQ(feedVozGraficaAnimo({}, false), base);
    EXPECT_EQ(feedVozGraficaAnimo(dia, true), base);
    EXPECT_EQ(feedVozGraficaAnimo(dia, false), base);
}

// Hovering the painted plot names the mood under the pointer; leaving it clears the readout. The
// counts are labelled only above moods that have answers, in the locale's digits.
TEST(GraficaAnimo, ElCursorEligeElAnimoYLasCuentasSeRotulan)
{
    ConIdioma es(QLocale(QLocale::Spanish, QLocale::Spain));
    FeedGraficaAnimo g(110, true, true);
    g.resize(400, 130);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    EXPECT_EQ(g.textoLectura(), QStringLiteral("Sin respuestas todavía"));
    EXPECT_EQ(g.accessibleName(), QStringLiteral("Distribución del ánimo del equipo hoy, todavía sin respuestas"));
    g.setDistribucion(cuentas({0, 0, 0, 0, 0, 0, 1, 12345, 0, 2}));
    EXPECT_EQ(g.textoLectura(), QStringLiteral("Pasa el cursor por la gráfica para ver el detalle"));
    EXPECT_EQ(g.accessibleName(), QStringLiteral("Distribución del ánimo del equipo hoy"));
    FeedTrazoAnimo *t = g.trazo();
    EXPECT_EQ(t->puntos().size(), 10);
    EXPECT_EQ(t->etiquetaConteo(7), QStringLiteral("12.345"));
    EXPECT_EQ(t->etiquetaConteo(6), QStringLiteral("1"));
    EXPECT_EQ(t->etiquetaConteo(0), QString());
    // The highest count's dot at the top of its scale's room, the empty ones on the floor.
    EXPECT_LT(t->zonaDe(7).center().y(), t->zonaDe(9).center().y());
    EXPECT_LT(t->zonaDe(9).center().y(), t->zonaDe(0).center().y());
    EXPECT_DOUBLE_EQ(t->zonaDe(0).center().y(), t->zonaDe(4).center().y());

    const QRectF pequeno = t->zonaDe(7);
    QTest::mouseMove(t, centroDe(t, 8) + QPoint(0, 20));
    EXPECT_EQ(t->seleccion()->valor(), QStringLiteral("😄"));
    EXPECT_EQ(g.textoLectura(), QStringLiteral("😄 Contento · 12345 respuestas"));
    EXPECT_EQ(g.lectura()->font().weight(), QFont::DemiBold);
    EXPECT_GT(t->zonaDe(7).width(), pequeno.width());   // the hovered dot grows
    // A mood without answers is named with its zero.
    QTest::mouseMove(t, centroDe(t, 2));
    EXPECT_EQ(g.textoLectura(), QStringLiteral("😫 Estresado · 0 respuestas"));
    capturarPng(&g, "feed_grafica_animo_claro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    capturarPng(&g, "feed_grafica_animo_oscuro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    QEvent sale(QEvent::Leave);
    QApplication::sendEvent(t, &sale);
    EXPECT_EQ(t->seleccion()->valor(), QString());
    EXPECT_EQ(g.textoLectura(), QStringLiteral("Pasa el cursor por la gráfica para ver el detalle"));
    EXPECT_NE(g.lectura()->font().weight(), QFont::DemiBold);

    // Without the count labels: none drawn, and nothing read while nothing is hovered.
    FeedGraficaAnimo tarjeta(134, false, false);
    tarjeta.setDistribucion(cuentas({0, 0, 0, 0, 0, 0, 1, 3, 0, 2}));
    EXPECT_EQ(tarjeta.trazo()->etiquetaConteo(7), QString());
    EXPECT_EQ(tarjeta.textoLectura(), QString());
    EXPECT_EQ(tarjeta.trazo()->height(), 134);
}

// Two members answer on the real service: each one's wall card and culture chart follow the day's
// counts as the service keeps them, and a hover on the card names the other's answer.
// The mood's faces, under the chart and in the card's cells, are held by what draws them: once the
// shared painting memos are let go (another area letting go of its columns while the feed is
// hidden), painting them again makes none of them again (each a colour emoji's PNG decoded), and
// paints the same pixels. What is made again is the cells' words alone.
TEST(GraficaAnimo, SusCarasNoSeHacenOtraVezTrasSoltarLosMemos)
{
    const struct {
        const char *caso;
        std::function<QWidget *()> hacer;
        int hechosOtraVez;
    } casos[] = {
        {"la gráfica", [] {
             auto *g = new FeedGraficaAnimo(90, false, false);
             g->setDistribucion(cuentas({0, 1, 2, 0, 0, 3, 0, 0, 1, 0}));
             return static_cast<QWidget *>(g);
         }, 0},
        // Its label too: the cell copies what it painted over the same pixels.
        {"una celda", [] { return static_cast<QWidget *>(new FeedCeldaAnimo(6)); }, 0},
    };
    for (const auto &c : casos) {
        std::unique_ptr<QWidget> w(c.hacer());
        w->resize(w->sizeHint().expandedTo(QSize(320, 60)));
        w->show();
        QApplication::processEvents();
        const QImage antes = w->grab().toImage();
        TaPintura::olvidarMemos();
        const QImage despues = w->grab().toImage();
        EXPECT_EQ(TaPintura::textosCortosGuardados(), c.hechosOtraVez) << c.caso;
        EXPECT_EQ(despues, antes) << c.caso;
    }
}

// A cell keeps what it painted and copies it when painted again in the same state over the same
// pixels: what changes after a kept paint (marked as my answer, its width, the other appearance) paints what a new cell in that state paints.
TEST(GraficaAnimo, LaCeldaGuardadaPintaLoQueCambiaComoUnaNueva)
{
    const QSize lado(64, 62);
    const struct {
        const char *caso;
        std::function<void(FeedCeldaAnimo &)> cambiar;
    } casos[] = {
        {"marcada", [](FeedCeldaAnimo &c) { c.fijarActual(true); }},
        {"más ancha", [](FeedCeldaAnimo &c) { c.resize(80, 62); }},
        {"en oscuro", [](FeedCeldaAnimo &) {
             TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
             QApplication::processEvents();
         }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
        FeedCeldaAnimo celda(6);
        celda.setFocusPolicy(Qt::NoFocus);   // a window shown takes the focus: its ring apart
        celda.resize(lado);
        celda.show();
        QApplication::processEvents();
        const QImage antes = celda.grab().toImage();
        ASSERT_EQ(celda.grab().toImage(), antes);   // painted again as it was: the kept picture
        c.cambiar(celda);
        QApplication::processEvents();
        const QImage despues = celda.grab().toImage();
        EXPECT_NE(despues, antes);

        FeedCeldaAnimo nueva(6);
        nueva.setFocusPolicy(Qt::NoFocus);
        nueva.resize(celda.size());
        nueva.fijarActual(celda.actual());
        nueva.show();
        QApplication::processEvents();
        TaPinturaCopiada::olvidar();   // the new cell paints, it copies nothing
        EXPECT_EQ(despues, nueva.grab().toImage());
    }
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
}

// The chart keeps what it painted and copies it when painted again in the same state over the same
// pixels: what changes after a kept paint (the day's answers, a mood pointed at, its width, the
// other appearance) paints what a new chart in that state paints.
TEST(GraficaAnimo, LaGraficaGuardadaPintaLoQueCambiaComoUnaNueva)
{
    const QList<qint64> dia = cuentas({0, 1, 2, 0, 0, 3, 0, 0, 1, 0});
    const QString contento = QString::fromUtf8(kFeedMoods.at(7).emoji);
    const struct {
        const char *caso;
        std::function<void(FeedTrazoAnimo &)> cambiar;
    } casos[] = {
        {"otras respuestas", [](FeedTrazoAnimo &t) { t.setDistribucion(cuentas({0, 1, 2, 0, 0, 3, 0, 2, 1, 0})); }},
        {"un ánimo señalado", [&](FeedTrazoAnimo &t) { t.seleccion()->setValor(contento); }},
        {"más ancha", [](FeedTrazoAnimo &t) { t.resize(t.width() + 37, t.height()); }},
        {"en oscuro", [](FeedTrazoAnimo &) {
             TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
             QApplication::processEvents();
         }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
        FeedTrazoAnimo trazo(true);
        trazo.setDistribucion(dia);
        trazo.resize(300, 90);
        trazo.show();
        QApplication::processEvents();
        const QImage antes = trazo.grab().toImage();
        const qint64 copiadas = TaPinturaCopiada::copiadas();
        ASSERT_EQ(trazo.grab().toImage(), antes);
        EXPECT_EQ(TaPinturaCopiada::copiadas() - copiadas, 1);   // painted again as it was: the kept picture
        c.cambiar(trazo);
        QApplication::processEvents();
        const QImage despues = trazo.grab().toImage();
        EXPECT_NE(despues, antes);

        FeedTrazoAnimo nueva(true);
        nueva.setDistribucion(trazo.distribucion());
        nueva.seleccion()->setValor(trazo.seleccion()->valor());
        nueva.resize(trazo.size());
        nueva.show();
        QApplication::processEvents();
        TaPinturaCopiada::olvidar();   // the new chart paints, it copies nothing
        EXPECT_EQ(despues, nueva.grab().toImage());
    }
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
}

TEST_F(PantallaMuro, LaGraficaDelAnimoSigueLasRespuestasDelDia)
{
    FeedTarjetaAnimoMuro *tarjetaA = a.pantalla->tarjetaAnimo();
    FeedTarjetaAnimoMuro *tarjetaB = b.pantalla->tarjetaAnimo();
    ASSERT_TRUE(tarjetaA && tarjetaB);
    girar(30);
    ASSERT_TRUE(tarjetaB->grafica());
    EXPECT_EQ(tarjetaB->grafica()->trazo()->distribucion(), QList<qint64>());
    ASSERT_TRUE(esperarQue([&] { return !b.modelo->pulso().cargando(); }));
    EXPECT_EQ(tarjetaB->grafica()->accessibleName(), QStringLiteral("Distribución del ánimo del equipo hoy, todavía sin respuestas"));

    QTest::mouseClick(tarjetaA->fila()->celda(8), Qt::LeftButton);
    QTest::mouseClick(tarjetaB->fila()->celda(3), Qt::LeftButton);
    const QList<qint64> esperada = cuentas({0, 0, 1, 0, 0, 0, 0, 1, 0, 0});
    ASSERT_TRUE(esperarQue([&] {
        return tarjetaA->grafica()->trazo()->distribucion() == esperada
            && tarjetaB->grafica()->trazo()->distribucion() == esperada;
    }));
    EXPECT_EQ(tarjetaB->grafica()->accessibleName(), QStringLiteral("Distribución del ánimo del equipo hoy"));
    FeedTrazoAnimo *t = tarjetaB->grafica()->trazo();
    pasar(t, centroDe(t, 8));
    EXPECT_EQ(tarjetaB->grafica()->textoLectura(), QStringLiteral("😄 Contento · 1 respuesta"));
    // Ana changes her mind (her card unfolded): her earlier answer leaves the chart of both.
    ASSERT_TRUE(esperarQue([&] { return tarjetaA->estado() == FeedTarjetaAnimoMuro::Estado::respondido; }));
    QTest::mouseClick(tarjetaA->renglon(), Qt::LeftButton);
    ASSERT_TRUE(tarjetaA->desplegado());
    QTest::mouseClick(tarjetaA->fila()->celda(3), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] {
        return tarjetaB->grafica()->trazo()->distribucion() == cuentas({0, 0, 2, 0, 0, 0, 0, 0, 0, 0});
    }));
    EXPECT_EQ(tarjetaB->grafica()->textoLectura(), QStringLiteral("😄 Contento · 0 respuestas"));
    capturarPng(b.ventana.get(), "feed_grafica_animo_tarjeta");

    // The culture view's mood section carries the same counts, with their labels.
    QTest::mouseClick(tarjetaB->renglon(), Qt::LeftButton);
    ASSERT_TRUE(tarjetaB->verEquipo()->isVisibleTo(tarjetaB));
    QTest::mouseClick(tarjetaB->verEquipo(), Qt::LeftButton);
    FeedGraficaAnimo *cultura = nullptr;
    ASSERT_TRUE(esperarQue([&] {
        for (FeedGraficaAnimo *g : b.detalle->findChildren<FeedGraficaAnimo *>())
            if (g->isVisible())
                cultura = g;
        return cultura && cultura->trazo()->distribucion() == cuentas({0, 0, 2, 0, 0, 0, 0, 0, 0, 0});
    }));
    EXPECT_EQ(cultura->trazo()->etiquetaConteo(2), QStringLiteral("2"));
    EXPECT_EQ(cultura->textoLectura(), QStringLiteral("Pasa el cursor por la gráfica para ver el detalle"));
}
