// The chart of the climate over recent days: what it shows from its points alone (the colour of a
// percentage, the day nearest to the pointer, the bubble's and the spoken texts, the days the time
// axis marks) as tables; the painted chart hovered as the user does, its bubble kept inside it;
// and, on a real embedded service, the culture view's trend following the day's answers.
#include "feed/FechasFeed.h"
#include "feed/FeedPulsoStore.h"
#include "feed/muro/cultura/CulturaMuro.h"
#include "feed/muro/cultura/GraficaTendencia.h"

#include "support/CapturaPng.h"
#include "support/IdiomaDePrueba.h"

#include "theme/color/TaApariencia.h"

#include <QApplication>
#include <QLocale>
#include <QMouseEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

FeedPuntoTendencia punto(const char *fecha, int pct, qint64 n) { return {QString::fromLatin1(fecha), pct, n}; }
FeedPuntoTendencia punto(const QString &fecha, int pct, qint64 n) { return {fecha, pct, n}; }

QDateTime dia(const char *fecha) { return *feedFechaISO(QString::fromLatin1(fecha)); }

// Spanish dates for the texts, restored after.
struct EnEspanol : ConIdioma {
    EnEspanol() : ConIdioma(QLocale(QLocale::Spanish, QLocale::Spain)) {}
};

void pasar(QWidget *w, QPointF p)
{
    QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST(GraficaTendencia, ColorDelPorcentaje)
{
    const TaColor verde = taDinamico(0xFF30D158, 0xFF34C759);
    const TaColor naranja = taDinamico(0xFFFF9230, 0xFFFF8D28);
    const TaColor rojo = taDinamico(0xFFFF4245, 0xFFFF383C);
    const struct {
        int pct;
        TaColor color;
    } casos[] = {{100, verde}, {70, verde}, {69, naranja}, {45, naranja}, {44, rojo}, {0, rojo}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.pct);
        EXPECT_EQ(feedColorPctTendencia(c.pct), c.color);
    }
}

TEST(GraficaTendencia, ElDiaMasCercanoAlCursor)
{
    const QList<FeedPuntoTendencia> tres = {punto("2026-03-01", 50, 2), punto("2026-03-03", 80, 4),
                                            punto("2026-03-07", 30, 1)};
    struct Caso {
        const char *nombre;
        QList<FeedPuntoTendencia> puntos;
        std::optional<QDateTime> dia;
        int indice;
    };
    const std::vector<Caso> casos = {
        {"sin cursor", tres, std::nullopt, -1},
        {"sin puntos", {}, dia("2026-03-03"), -1},
        {"justo en un día", tres, dia("2026-03-03"), 1},
        {"a medio camino: el primero de los dos", tres, dia("2026-03-02"), 0},
        {"a medio camino de los dos últimos", tres, dia("2026-03-05"), 1},
        {"un poco más allá de la mitad", tres, dia("2026-03-05").addSecs(60), 2},
        {"antes del primero", tres, dia("2026-02-10"), 0},
        {"después del último", tres, dia("2026-04-30"), 2},
        {"uno solo: cualquier día", {punto("2026-03-03", 80, 4)}, dia("2026-01-01"), 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(feedIndiceTendencia(c.puntos, c.dia), c.indice);
    }
}

TEST(GraficaTendencia, TextosDeLaBurbujaLaVozYElPromedio)
{
    EnEspanol es;
    struct Caso {
        FeedPuntoTendencia p;
        FeedBurbujaTendencia burbuja;
        QString voz;
    };
    const Caso casos[] = {
        {punto("2026-03-03", 72, 15), {"3 mar", "72%", "· 15 respuestas"}, "72 por ciento, 15 respuestas"},
        {punto("2026-12-29", 100, 1), {"29 dic", "100%", "· 1 respuesta"}, "100 por ciento, 1 respuestas"},
        {punto("2026-01-05", 0, 0), {"5 ene", "0%", "· 0 respuestas"}, "0 por ciento, 0 respuestas"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.p.fecha.toStdString());
        EXPECT_EQ(feedBurbujaTendencia(c.p), c.burbuja);
        EXPECT_EQ(feedVozPuntoTendencia(c.p), c.voz);
    }
    EXPECT_EQ(feedTextoPromedioTendencia(64), "Promedio 64%");
    EXPECT_EQ(feedDiaTendencia(punto("2026-13-40", 1, 1)), std::nullopt);
}

TEST(GraficaTendencia, MarcasDelEjeDeDias)
{
    const QDate d0(2026, 3, 1);
    struct Caso {
        const char *nombre;
        QDate hasta;
        QList<int> desplazamientos;   // days after d0
    };
    const std::vector<Caso> casos = {
        {"un día", d0, {0}},
        {"tres días", d0.addDays(2), {0, 1, 2}},
        {"cinco días", d0.addDays(4), {0, 1, 2, 3, 4}},
        {"seis días: cada dos", d0.addDays(5), {0, 2, 4}},
        {"veintiún días: cada cinco", d0.addDays(20), {0, 5, 10, 15, 20}},
        {"cuarenta y cinco días: cada catorce", d0.addDays(44), {0, 14, 28, 42}},
        {"al revés: ninguna", d0.addDays(-1), {}},
        // A span of years (results stored for 2099) still gets five marks, not hundreds.
        {"setenta y tres años: cinco", d0.addDays(26'600), {0, 6'650, 13'300, 19'950, 26'600}},
        {"medio año: cinco como mucho", d0.addDays(180), {0, 45, 90, 135, 180}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        QList<QDate> esperadas;
        for (int d : c.desplazamientos)
            esperadas.append(d0.addDays(d));
        EXPECT_EQ(feedMarcasTendencia(d0, c.hasta), esperadas);
    }
}

// Hovering the painted chart selects the nearest day and shows its bubble inside the chart; leaving
// it clears both. Without points nothing is selected; with one, anywhere selects it.
TEST(GraficaTendencia, ElCursorEligeElDiaYLaBurbujaCabe)
{
    EnEspanol es;
    FeedGraficaTendencia g;
    g.resize(420, 180);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    EXPECT_EQ(g.height(), 180);
    EXPECT_EQ(g.accessibleName(), "Tendencia del clima laboral");
    EXPECT_TRUE(g.toolTip().startsWith("Tendencia del clima · pasa el cursor"));
    const QRectF t = g.trazado();
    pasar(&g, t.center());
    EXPECT_EQ(g.seleccion()->valor(), QString());   // nothing to select

    const QList<FeedPuntoTendencia> puntos = {punto("2026-03-01", 40, 3), punto("2026-03-02", 55, 5),
                                              punto("2026-03-04", 72, 15), punto("2026-03-08", 90, 2),
                                              punto("2026-03-09", 68, 7)};
    g.setDatos(puntos, 65);
    ASSERT_EQ(g.datos().size(), 5);
    // Days lie on a time axis: 3 and 4 March are two days apart, 8 and 9 one.
    const double x1 = g.xDe(dia("2026-03-01")), x2 = g.xDe(dia("2026-03-02")), x4 = g.xDe(dia("2026-03-04"));
    EXPECT_NEAR(x4 - x2, 2 * (x2 - x1), 1e-6);
    EXPECT_NEAR(x1, t.left(), 1e-6);
    EXPECT_NEAR(g.xDe(dia("2026-03-09")), t.right(), 1e-6);
    // Higher climate, higher dot; 90 % above 72 % above 40 %.
    EXPECT_LT(g.zonaDe(3).center().y(), g.zonaDe(2).center().y());
    EXPECT_LT(g.zonaDe(2).center().y(), g.zonaDe(0).center().y());

    pasar(&g, QPointF(x4 + 3, t.bottom() - 5));
    EXPECT_EQ(g.seleccion()->valor(), "2026-03-04");
    EXPECT_GT(g.zonaDe(2).width(), g.zonaDe(1).width());   // the chosen day's dot grows
    QRectF caja = g.cajaBurbuja();
    EXPECT_NEAR(caja.center().x(), g.zonaDe(2).center().x(), 1);
    EXPECT_LE(caja.bottom(), t.top() - 5.5);   // over the plot, off the rule
    EXPECT_GE(caja.top(), 0);
    capturarPng(&g, "feed_grafica_tendencia_claro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    capturarPng(&g, "feed_grafica_tendencia_oscuro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);

    // The first and the last day keep their bubble inside the chart.
    pasar(&g, QPointF(t.left(), t.center().y()));
    EXPECT_EQ(g.seleccion()->valor(), "2026-03-01");
    caja = g.cajaBurbuja();
    EXPECT_DOUBLE_EQ(caja.left(), 0);
    pasar(&g, QPointF(t.right(), t.center().y()));
    EXPECT_EQ(g.seleccion()->valor(), "2026-03-09");
    caja = g.cajaBurbuja();
    EXPECT_DOUBLE_EQ(caja.right(), g.width());
    QEvent sale(QEvent::Leave);
    QApplication::sendEvent(&g, &sale);
    EXPECT_EQ(g.seleccion()->valor(), QString());
    EXPECT_TRUE(g.cajaBurbuja().isNull());

    // One day only: anywhere over the plot chooses it.
    g.setDatos({punto("2026-03-04", 72, 15)}, 72);
    pasar(&g, QPointF(t.left() + 2, t.top() + 2));
    EXPECT_EQ(g.seleccion()->valor(), "2026-03-04");
    // A point whose key names no day is left out.
    g.setDatos({punto("mañana", 50, 1), punto("2026-03-05", 50, 1)}, std::nullopt);
    EXPECT_EQ(g.datos().size(), 1);
    EXPECT_EQ(g.promedio(), std::nullopt);
    // Nor is a day yet to come drawn: the axis ends today.
    const QString hoy = QDate::currentDate().toString(Qt::ISODate);
    g.setDatos({punto(hoy, 50, 1), punto(QDate::currentDate().addDays(1).toString(Qt::ISODate), 50, 1),
                punto("2099-01-01", 90, 1)},
               std::nullopt);
    ASSERT_EQ(g.datos().size(), 1);
    EXPECT_EQ(g.datos().first().fecha, hoy);
}
