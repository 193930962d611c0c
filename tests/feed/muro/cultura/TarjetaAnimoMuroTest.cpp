// The wall's daily mood card on a real service: the question with the ten moods, the card folding
// to my summary once I answered and unfolding to change it, its row on the wall as tall as the
// card, every mood in view, the way to the team's mood and the notice of who may see who
// answered, as Beto (a member) and Ana (an administrator) see them.
#include "feed/FeedPulsoStore.h"
#include "feed/muro/cultura/GraficaAnimo.h"
#include "feed/muro/cultura/TarjetaAnimoMuro.h"
#include "permissions/TaAutorizacion.h"
#include "theme/listas/TaCargandoFila.h"

#include "PantallaMuro.h"
#include "support/CapturaPng.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

int altoFila(PantallaMuro::Lado &l)
{
    const int fila = l.pantalla->filas()->filaDe(QStringLiteral("#animo"));
    return l.pantalla->lista()->visualRect(l.pantalla->filas()->index(fila)).height();
}

} // namespace

TEST_F(PantallaMuro, LaTarjetaDelAnimoPreguntaSePliegaYSeDespliega)
{
    TaAutorizacion puertaBeto, puertaAna;
    puertaBeto.iniciar(*dbBeto, QStringLiteral("e1"), beto);
    puertaAna.iniciar(*dbAna, QStringLiteral("e1"), ana);
    ASSERT_TRUE(esperarQue([&] { return puertaAna.esAdmin() && puertaBeto.siguiendo(); }));
    FeedTarjetaAnimoMuro *tb = b.pantalla->tarjetaAnimo();
    FeedTarjetaAnimoMuro *ta = a.pantalla->tarjetaAnimo();
    ASSERT_TRUE(ta && tb);
    tb->fijarPuerta(&puertaBeto);
    ta->fijarPuerta(&puertaAna);
    ASSERT_TRUE(esperarQue([&] { return !b.modelo->pulso().cargando() && !a.modelo->pulso().cargando(); }));
    girar(30);

    // Unanswered: the question, the dot, the ten moods from "Fatal" to "Increíble", the empty day.
    EXPECT_EQ(tb->estado(), FeedTarjetaAnimoMuro::Estado::pendiente);
    EXPECT_TRUE(tb->titulo()->isVisible());
    EXPECT_EQ(tb->titulo()->text(), "¿Cómo te sientes hoy?");
    EXPECT_FALSE(tb->spinner()->isVisible());
    EXPECT_EQ(tb->fila(), tb->filaPendiente());
    // In reading order: along a line, then the next line.
    for (int v = 1; v < 10; ++v) {
        const QRect a = tb->fila()->celda(v)->geometry(), d = tb->fila()->celda(v + 1)->geometry();
        EXPECT_TRUE(a.y() < d.y() || (a.y() == d.y() && a.x() < d.x())) << v;
    }
    EXPECT_EQ(tb->fila()->celda(1)->toolTip(), "Registrar «Fatal» como tu ánimo de hoy");
    EXPECT_GE(tb->fila()->celda(1)->width(), FeedCeldaAnimo::anchoMinimo());
    EXPECT_EQ(tb->linea()->accessibleName(), "Todavía nadie ha respondido hoy.");
    EXPECT_EQ(tb->grafica()->accessibleName(), "Distribución del ánimo del equipo hoy, todavía sin respuestas");
    EXPECT_EQ(tb->verEquipo(), tb->verEquipoCompacto());
    EXPECT_EQ(tb->verEquipo()->accessibleName(), "Ver el equipo");
    EXPECT_EQ(tb->verEquipo()->toolTip(), "Abre Cultura ▸ Ánimo: la tendencia de los últimos días");
    EXPECT_EQ(ta->verEquipo()->toolTip(), "Abre Cultura ▸ Ánimo: la tendencia de los últimos días y quién respondió");
    EXPECT_FALSE(tb->renglon()->isEnabled());   // the team's line is no button
    const int altoPendiente = altoFila(b);
    EXPECT_EQ(altoPendiente, tb->height());

    // Beto answers "Bien": the card folds to his summary, the moods go and the chart takes its
    // height with the day's first answer; its row follows it.
    QTest::mouseClick(tb->fila()->celda(6), Qt::LeftButton);
    EXPECT_FALSE(tb->fila()->celda(6)->actual());   // marked only once the store brings it back
    ASSERT_TRUE(esperarQue([&] { return tb->estado() == FeedTarjetaAnimoMuro::Estado::respondido; }));
    ASSERT_TRUE(esperarQue([&] { return b.modelo->pulso().promedio().has_value(); }));
    girar(30);
    EXPECT_FALSE(tb->desplegado());
    EXPECT_FALSE(tb->titulo()->isVisible());
    EXPECT_FALSE(tb->fila()->isVisible());
    EXPECT_TRUE(tb->renglon()->isEnabled());
    EXPECT_EQ(tb->accesorioRenglon()->text(), "Cambiar");
    EXPECT_EQ(tb->renglon()->toolTip(), "Ver y cambiar tu ánimo de hoy");
    EXPECT_EQ(tb->renglon()->accessibleDescription(), "Contraído");
    EXPECT_TRUE(tb->renglon()->accessibleName().startsWith("Tu ánimo de hoy: Bien."));
    EXPECT_FALSE(tb->nota()->isVisible());   // the day has its average
    const int altoPlegado = altoFila(b);
    EXPECT_NE(altoPlegado, altoPendiente);
    EXPECT_EQ(altoPlegado, tb->height());
    // The rows after it are placed again for that height: the empty wall's row starts where the
    // card's ends, not under it (the chart's height moved after the card said its own).
    {
        const auto filaRect = [&](const char *id) {
            return b.pantalla->lista()->visualRect(b.pantalla->filas()->index(b.pantalla->filas()->filaDe(QLatin1String(id))));
        };
        ASSERT_GE(b.pantalla->filas()->filaDe(QStringLiteral("#vacio")), 0);
        // (The list lays its rows out again a turn after it is told; under load that can be later.)
        EXPECT_TRUE(esperarQue([&] { return filaRect("#vacio").top() == filaRect("#animo").bottom() + 1; }))
            << filaRect("#vacio").top() << " " << filaRect("#animo").bottom();
        const QWidget *vacio = b.pantalla->findChild<QWidget *>(QStringLiteral("vacioMuro"));
        ASSERT_TRUE(vacio);
        // The row widgets follow their rows a turn later (the wall's placing timer), the card's
        // too: each on its row, the rows laid out for the card's last height (under load the
        // card's row and its widget can be a placing apart from the empty wall's).
        EXPECT_TRUE(esperarQue([&] {
            return vacio->geometry() == filaRect("#vacio") && tb->geometry() == filaRect("#animo")
                && filaRect("#vacio").top() == filaRect("#animo").bottom() + 1;
        })) << vacio->y() << " " << tb->geometry().bottom() << " " << filaRect("#animo").bottom();
        EXPECT_GE(vacio->y(), tb->geometry().bottom() + 1);
    }

    // "Cambiar": the moods again with his marked, the full way to the team, and the notice.
    QTest::mouseClick(tb->renglon(), Qt::LeftButton);
    girar(30);
    EXPECT_TRUE(tb->desplegado());
    EXPECT_EQ(tb->claveAbierta(), beto + QChar(0x00B7) + "e1" + QChar(0x00B7) + tb->claveAbierta().section(QChar(0x00B7), 2));
    EXPECT_EQ(tb->accesorioRenglon()->text(), "Contraer");
    EXPECT_EQ(tb->renglon()->accessibleDescription(), "Desplegado");
    EXPECT_EQ(tb->fila(), tb->filaCambio());
    EXPECT_TRUE(tb->fila()->isVisible());
    EXPECT_TRUE(tb->fila()->celda(6)->actual());
    EXPECT_EQ(tb->fila()->celda(6)->toolTip(), "Tu ánimo de hoy: Bien");
    EXPECT_TRUE(tb->pista()->isVisible());
    EXPECT_EQ(tb->verEquipo(), tb->verEquipoCompleto());
    EXPECT_TRUE(tb->verEquipo()->isVisible());
    EXPECT_EQ(tb->verEquipo()->accessibleName(), "Ver el ánimo del equipo");
    EXPECT_TRUE(tb->candado()->isVisible());
    EXPECT_FALSE(tb->motivoCandado()->text().isEmpty());
    EXPECT_GT(altoFila(b), altoPlegado);
    EXPECT_EQ(altoFila(b), tb->height());
    capturarPng(b.ventana.get(), "feed_tarjeta_animo_desplegada_claro");

    // A choice in the unfolded row: the card stays unfolded, the new mood marked; every cell is
    // inside the row, none hidden past its edge.
    QTest::mouseClick(tb->fila()->celda(10), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return tb->fila()->celda(10)->actual(); }));
    EXPECT_TRUE(tb->desplegado());
    for (int v = 1; v <= 10; ++v)
        EXPECT_TRUE(tb->fila()->rect().contains(tb->fila()->celda(v)->geometry())) << v;

    // Ana, an administrator, answers and unfolds: no notice for her.
    QTest::mouseClick(ta->fila()->celda(8), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return ta->estado() == FeedTarjetaAnimoMuro::Estado::respondido; }));
    QTest::mouseClick(ta->renglon(), Qt::LeftButton);
    girar(30);
    EXPECT_TRUE(ta->desplegado());
    EXPECT_FALSE(ta->candado()->isVisible());
    // Folded again by its summary row.
    QTest::mouseClick(ta->renglon(), Qt::LeftButton);
    EXPECT_FALSE(ta->desplegado());
    EXPECT_FALSE(ta->fila()->isVisible());

    // The unfolded card's team button leads to Cultura ▸ Ánimo.
    QTest::mouseClick(tb->verEquipo(), Qt::LeftButton);
    EXPECT_EQ(b.modelo->seccion(), FeedSeccion::cultura);
    EXPECT_EQ(b.modelo->selCultura(), FeedCulturaSeccion::animo);
    b.modelo->ponerSeccion(FeedSeccion::muro);
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(50);
    capturarPng(b.ventana.get(), "feed_tarjeta_animo_desplegada_oscuro");
    tb->fijarPuerta(&TaAutorizacion::compartida());
    ta->fijarPuerta(&TaAutorizacion::compartida());
}
