// The mood card's texts: the summary row of my answer and the line of the day's figures as styled
// runs and as spoken sentences (a table over the answers' count, the average, out-of-range values
// and the percentage), and the card on a real embedded service moving from the empty day to my
// answer and the team's figures.
#include "feed/FeedPulsoStore.h"
#include "feed/muro/cultura/CulturaMuro.h"
#include "feed/muro/cultura/TarjetaAnimoMuro.h"
#include "feed/muro/cultura/TextosAnimo.h"

#include "PantallaMuro.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

TEST(TextosAnimo, RenglonLineaYVoz)
{
    struct Caso {
        const char *nombre;
        int valor;
        FeedCifrasAnimo cifras;
        QString renglon, vozRenglon, linea, vozLinea;   // the line only with an average
    };
    const std::vector<Caso> casos = {
        {"el ejemplo", 6, {8, 72, 5}, QStringLiteral("🙂 Tu ánimo: Bien · Equipo 72% 😄 · 5 respondieron"),
         QStringLiteral("Tu ánimo de hoy: Bien. El equipo va al 72 por ciento, contento. 5 personas respondieron hoy"),
         QStringLiteral("Equipo 72% 😄 Contento · 5 respondieron"),
         QStringLiteral("El equipo va al 72 por ciento, contento. 5 personas respondieron hoy")},
        {"una respuesta", 3, {3, 30, 1}, QStringLiteral("😞 Tu ánimo: Bajón · Equipo 30% 😞 · 1 respondió"),
         QStringLiteral("Tu ánimo de hoy: Bajón. El equipo va al 30 por ciento, bajón. 1 persona respondió hoy"),
         QStringLiteral("Equipo 30% 😞 Bajón · 1 respondió"),
         QStringLiteral("El equipo va al 30 por ciento, bajón. 1 persona respondió hoy")},
        {"cero respuestas", 10, {10, 100, 0}, QStringLiteral("🤩 Tu ánimo: Increíble · Equipo 100% 🤩 · 0 respondieron"),
         QStringLiteral("Tu ánimo de hoy: Increíble. El equipo va al 100 por ciento, increíble. 0 personas respondieron hoy"),
         QStringLiteral("Equipo 100% 🤩 Increíble · 0 respondieron"),
         QStringLiteral("El equipo va al 100 por ciento, increíble. 0 personas respondieron hoy")},
        {"miles sin separador", 9, {11, 95, 12345}, QStringLiteral("💪 Tu ánimo: Motivado · Equipo 95% 🤩 · 12345 respondieron"),
         QStringLiteral("Tu ánimo de hoy: Motivado. El equipo va al 95 por ciento, increíble. 12345 personas respondieron hoy"),
         QStringLiteral("Equipo 95% 🤩 Increíble · 12345 respondieron"),
         QStringLiteral("El equipo va al 95 por ciento, increíble. 12345 personas respondieron hoy")},
        {"sin promedio", 6, {std::nullopt, 0, 0}, QStringLiteral("🙂 Tu ánimo: Bien"), QStringLiteral("Tu ánimo de hoy: Bien"),
         {}, {}},
        {"cero es Fatal", 0, {std::nullopt, 0, 0}, QStringLiteral("😭 Tu ánimo: Fatal"), QStringLiteral("Tu ánimo de hoy: Fatal"),
         {}, {}},
        {"once es Increíble", 11, {std::nullopt, 0, 0}, QStringLiteral("🤩 Tu ánimo: Increíble"),
         QStringLiteral("Tu ánimo de hoy: Increíble"), {}, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(feedTextoTramos(feedRenglonAnimo(c.valor, c.cifras)), c.renglon);
        EXPECT_EQ(feedVozRenglonAnimo(c.valor, c.cifras), c.vozRenglon);
        if (c.cifras.promedio) {
            EXPECT_EQ(feedTextoTramos(feedLineaEquipoAnimo(*c.cifras.promedio, c.cifras)), c.linea);
            EXPECT_EQ(feedVozEquipoAnimo(*c.cifras.promedio, c.cifras), c.vozLinea);
        }
    }
    // The runs' styles: my mood's label bold in the colour of the value itself (unclamped), the
    // team's part smaller and grey; the line's first run semibold in the average's colour.
    const QList<FeedTramoAnimo> r = feedRenglonAnimo(11, {8, 72, 5});
    ASSERT_EQ(r.size(), 5);
    EXPECT_EQ(r.at(2).texto, QStringLiteral("Increíble"));
    EXPECT_EQ(r.at(2).peso, QFont::Bold);
    EXPECT_EQ(r.at(2).color.actual(), TaColor::animo(11).actual());
    EXPECT_EQ(r.at(0).puntos, 11);
    EXPECT_EQ(r.at(3).puntos, 10);
    EXPECT_EQ(r.at(3).color, r.at(4).color);
    const QList<FeedTramoAnimo> l = feedLineaEquipoAnimo(0, {0, 5, 2});
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l.at(0).texto, QStringLiteral("Equipo 5% 😭 Fatal"));
    EXPECT_EQ(l.at(0).peso, QFont::DemiBold);
    EXPECT_EQ(l.at(0).color.actual(), TaColor::animo(0).actual());
    // What is shown is the text escaped, never read as markup.
    EXPECT_FALSE(feedHtmlTramos({{QStringLiteral("<b>x</b>"), 10, QFont::Normal, TaColor::etiqueta()}}).contains(QStringLiteral("<b>")));
}

// On the wall: the empty day says so; my answer turns the line into my summary row, and the
// other member, who has not answered, reads the team's figures.
// The painted line: each run's words and emoji apart, in order; at a narrower width the words
// that do not fit end in "…", and an emoji that does not fit is given up whole for "…".
TEST(TextosAnimo, LaLineaPintadaCortaConPuntos)
{
    const QList<FeedTramoAnimo> tramos = feedRenglonAnimo(6, FeedCifrasAnimo{8, 80, 5});
    FeedLineaTramos l;
    l.fijarTramos(tramos);
    EXPECT_EQ(l.text(), feedHtmlTramos(tramos));
    auto textos = [&] {
        QStringList r;
        for (const FeedLineaTramos::Pieza &p : l.piezas())
            r << p.texto;
        return r;
    };
    l.resize(2000, 16);
    const QStringList enteras = textos();
    EXPECT_EQ(enteras.join(QString()), feedTextoTramos(tramos));
    EXPECT_EQ(enteras.first(), QStringLiteral("🙂"));
    EXPECT_TRUE(enteras.contains(QStringLiteral("😄")));
    // Left to right, never overlapping.
    const QList<FeedLineaTramos::Pieza> piezas = l.piezas();
    for (qsizetype i = 1; i < piezas.size(); ++i)
        EXPECT_GT(piezas[i].x, piezas[i - 1].x);
    // Narrower than the whole line: what is shown is a beginning of it, ending in "…".
    for (int ancho : {60, 120, 160, 200}) {
        SCOPED_TRACE(ancho);
        l.resize(ancho, 16);
        const QStringList cortas = textos();
        ASSERT_FALSE(cortas.isEmpty());
        EXPECT_TRUE(cortas.last().endsWith(QStringLiteral("…")));
        QString sinPuntos = cortas.join(QString());
        sinPuntos.chop(1);
        EXPECT_TRUE(feedTextoTramos(tramos).startsWith(sinPuntos)) << sinPuntos.toStdString();
        const FeedLineaTramos::Pieza ultima = l.piezas().last();
        EXPECT_LE(ultima.x + QFontMetricsF(ultima.fuente).horizontalAdvance(ultima.texto), ancho + 0.5);
    }
}

TEST_F(PantallaMuro, LaLineaDelAnimoDiceMiRespuestaYLaDelEquipo)
{
    FeedTarjetaAnimoMuro *tarjetaA = a.pantalla->tarjetaAnimo();
    FeedTarjetaAnimoMuro *tarjetaB = b.pantalla->tarjetaAnimo();
    ASSERT_TRUE(tarjetaA && tarjetaB);
    ASSERT_TRUE(esperarQue([&] { return !b.modelo->pulso().cargando(); }));
    EXPECT_EQ(tarjetaB->linea()->accessibleName(), QStringLiteral("Todavía nadie ha respondido hoy."));
    QTest::mouseClick(tarjetaA->fila()->celda(8), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] {
        return tarjetaA->linea()->accessibleName()
            == QStringLiteral("Tu ánimo de hoy: Contento. El equipo va al 80 por ciento, contento. 1 persona respondió hoy");
    }));
    ASSERT_TRUE(esperarQue([&] {
        return tarjetaB->linea()->accessibleName()
            == QStringLiteral("El equipo va al 80 por ciento, contento. 1 persona respondió hoy");
    }));
    EXPECT_TRUE(tarjetaB->linea()->text().contains(QStringLiteral("Equipo 80% 😄 Contento")));
    EXPECT_TRUE(tarjetaB->linea()->isVisible());
}
