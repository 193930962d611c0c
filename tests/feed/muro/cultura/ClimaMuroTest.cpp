// The wall's climate bar: whose avatars it shows, its texts, and on a real service the day's
// average, count and avatars following two members' answers, recorded from the bar's own menu.
#include "feed/FeedPulsoStore.h"
#include "feed/FeedVistasImagen.h"
#include "feed/muro/cultura/ClimaMuro.h"
#include "permissions/TaAutorizacion.h"
#include "theme/controles/TaBotonGlass.h"

#include "PantallaMuro.h"
#include "support/CapturaPng.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

FeedAnimo animo(const QString &uid, int v)
{
    FeedAnimo a;
    a.id = uid + QStringLiteral("_2026-12-29");
    a.uid = uid;
    a.nombre = uid;
    a.v10 = v;
    return a;
}

QAction *entradaMenu(QMenu *m, const QString &etiqueta)
{
    for (QAction *a : m->actions())
        if (a->text().endsWith(etiqueta))
            return a;
    return nullptr;
}

} // namespace

TEST(ClimaMuro, QuienesYTextos)
{
    const QList<FeedAnimo> siete = {animo("u7", 3), animo("u2", 8), animo("", 5), animo("u5", 9), animo("u1", 2),
                                    animo("u2", 6), animo("U9", 10), animo("u3", 1)};
    struct Caso {
        const char *nombre;
        QList<FeedAnimo> animos;
        bool bloqueado;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"por code point, sin vacíos, con duplicados", siete, false, {"U9", "u1", "u2", "u2", "u3", "u5", "u7"}},
        {"sin el permiso, nadie", siete, true, {}},
        {"nadie respondió", {}, false, {}},
        {"solo uno vacío", {animo("", 4)}, false, {}},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(feedQuienesClima(c.animos, c.bloqueado), c.esperado) << c.nombre;

    EXPECT_EQ(feedTextoClimaEquipo(8), "Ánimo del equipo · Contento");
    EXPECT_EQ(feedTextoClimaEquipo(0), "Ánimo del equipo · Fatal");
    EXPECT_EQ(feedTextoClimaEquipo(12), "Ánimo del equipo · Increíble");
    EXPECT_EQ(feedTextoRespuestasHoy(0), "0 respuestas hoy");
    EXPECT_EQ(feedTextoRespuestasHoy(1), "1 respuesta hoy");
    EXPECT_EQ(feedTextoRespuestasHoy(2), "2 respuestas hoy");
    EXPECT_EQ(feedTextoCapsulaClima(std::nullopt), "¿Cómo te sientes hoy?");
    EXPECT_EQ(feedTextoCapsulaClima(6), "🙂 Tú · Bien");
    EXPECT_EQ(feedTextoCapsulaClima(0), "😭 Tú · Fatal");
    EXPECT_EQ(feedTextoCapsulaClima(11), "🤩 Tú · Increíble");
}

// Ana (an administrator) and Beto answer from their bars' menus (floating once a post is selected);
// both bars follow the day, and only Ana, who may see who answered, sees their avatars.
TEST_F(PantallaMuro, LaBarraDelClimaSigueElDiaYRegistraDesdeSuMenu)
{
    TaAutorizacion puertaBeto, puertaAna;
    puertaBeto.iniciar(*dbBeto, QStringLiteral("e1"), beto);
    puertaAna.iniciar(*dbAna, QStringLiteral("e1"), ana);
    ASSERT_TRUE(esperarQue([&] { return puertaAna.esAdmin(); }));
    a.detalle->fijarPuerta(puertaAna);
    b.detalle->fijarPuerta(puertaBeto);
    FeedClimaBarra *barraA = a.pantalla->climaBarra();
    FeedClimaBarra *barraB = b.pantalla->climaBarra();
    ASSERT_TRUE(barraA && barraB);
    barraA->fijarPuerta(&puertaAna);
    barraB->fijarPuerta(&puertaBeto);
    ASSERT_TRUE(esperarQue([&] { return !b.modelo->pulso().cargando() && !a.modelo->pulso().cargando(); }));
    girar(30);
    // The bar floats only while a post is selected: without one, the day's mood is not shown twice.
    EXPECT_FALSE(barraA->isVisible());
    EXPECT_FALSE(barraB->isVisible());
    capturarPng(b.ventana.get(), "feed_clima_sin_seleccion");
    ASSERT_TRUE(e.escribir(post("p1"), db::Value::map({{"autorUid", db::Value(ana.toStdString())},
                                                       {"autor", db::Value("Ana Ruiz")},
                                                       {"contenido", db::Value("Hola")},
                                                       {"ts", db::Value(db::Timestamp{1767000000, 0})}})));
    ASSERT_TRUE(esperarQue([&] {
        return a.modelo->store().porId(QStringLiteral("p1")) != nullptr && b.modelo->store().porId(QStringLiteral("p1")) != nullptr;
    }));
    a.modelo->ponerSelId(QStringLiteral("p1"));
    b.modelo->ponerSelId(QStringLiteral("p1"));
    girar(30);
    EXPECT_TRUE(barraA->isVisible());
    EXPECT_TRUE(barraB->isVisible());
    EXPECT_EQ(barraB->estado(), FeedClimaBarra::Estado::nadie);
    EXPECT_TRUE(barraB->textoNadie()->isVisible());
    EXPECT_EQ(barraB->textoNadie()->text(), "Nadie ha registrado su ánimo hoy");
    EXPECT_EQ(barraB->capsula()->text(), "¿Cómo te sientes hoy?");
    EXPECT_EQ(barraB->capsula()->toolTip(), "Registrar cómo te sientes hoy");
    // The bar sits in the footer strip, left of the create button, never over it.
    EXPECT_LE(barraB->geometry().right(), b.pantalla->botonFlotante()->geometry().left());
    EXPECT_GE(barraB->geometry().bottom(), b.pantalla->botonFlotante()->geometry().top());

    // Beto's wall is narrow: his bar's texts take more lines than they would on a wide one.
    b.pantalla->setMinimumWidth(0);
    b.pantalla->setFixedWidth(300);
    girar(50);

    // Ana chooses "Bien" from her capsule's menu, which marks nothing yet.
    QMenu *menuA = barraA->capsula()->menu();
    ASSERT_TRUE(menuA);
    emit menuA->aboutToShow();
    ASSERT_EQ(menuA->actions().size(), 10);
    for (QAction *x : menuA->actions())
        EXPECT_FALSE(x->isChecked());
    entradaMenu(menuA, "Bien")->trigger();
    ASSERT_TRUE(esperarQue([&] { return barraA->capsula()->text() == "🙂 Tú · Bien"; }));
    ASSERT_TRUE(esperarQue([&] { return barraB->estado() == FeedClimaBarra::Estado::promedio; }));
    EXPECT_EQ(barraB->lineaEquipo()->text(), "Ánimo del equipo · Bien");
    EXPECT_EQ(barraB->lineaRespuestas()->text(), "1 respuesta hoy");
    EXPECT_EQ(barraB->emoji()->accessibleName(), "🙂");
    EXPECT_FALSE(barraB->emoji()->pixmap().isNull());
    EXPECT_FALSE(barraB->avatares()->isVisible());   // Beto may not see who answered
    // The day's first answer changes the bar's lines (two texts for one, the capsule shorter): it takes
    // the height they need where it floats, nothing cut.
    girar(30);
    EXPECT_EQ(barraB->height(), barraB->heightForWidth(barraB->width()));
    const QRect respuestas(barraB->lineaRespuestas()->mapTo(barraB, QPoint(0, 0)), barraB->lineaRespuestas()->size());
    EXPECT_LE(respuestas.bottom(), barraB->rect().bottom());
    EXPECT_GE(barraB->lineaEquipo()->height(), barraB->lineaEquipo()->heightForWidth(barraB->lineaEquipo()->width()));
    b.pantalla->setMinimumWidth(560);
    b.pantalla->setMaximumWidth(QWIDGETSIZE_MAX);
    girar(50);

    // Beto answers "Increíble": the average moves for both, Ana sees both avatars by uid.
    QMenu *menuB = barraB->capsula()->menu();
    emit menuB->aboutToShow();
    entradaMenu(menuB, "Increíble")->trigger();
    ASSERT_TRUE(esperarQue([&] {
        return barraA->lineaRespuestas()->text() == "2 respuestas hoy" && barraB->lineaRespuestas()->text() == "2 respuestas hoy";
    }));
    EXPECT_EQ(barraA->lineaEquipo()->text(), "Ánimo del equipo · Contento");
    ASSERT_TRUE(esperarQue([&] { return barraA->avatares()->uids().size() == 2; }));
    QStringList ambos{ana, beto};
    std::sort(ambos.begin(), ambos.end());
    EXPECT_EQ(barraA->avatares()->uids(), ambos);
    EXPECT_TRUE(barraA->avatares()->isVisible());
    EXPECT_FALSE(barraB->avatares()->isVisible());
    // The menu marks my answer as it opens.
    emit menuA->aboutToShow();
    EXPECT_TRUE(entradaMenu(menuA, "Bien")->isChecked());
    EXPECT_EQ(barraB->capsula()->text(), "🤩 Tú · Increíble");

    // On the narrowest wall the capsule keeps only its emoji, nothing cut, the text still spoken.
    a.pantalla->setMinimumWidth(0);
    a.pantalla->setFixedWidth(280);
    girar(50);
    EXPECT_TRUE(barraA->capsulaCompacta());
    EXPECT_EQ(barraA->capsula()->text(), "🙂");
    EXPECT_EQ(barraA->capsula()->accessibleName(), "🙂 Tú · Bien");
    EXPECT_GE(barraA->capsula()->width(), barraA->capsula()->sizeHint().width());
    EXPECT_LE(barraA->geometry().right(), a.pantalla->botonFlotante()->geometry().left());
    a.pantalla->setMinimumWidth(560);
    a.pantalla->setMaximumWidth(QWIDGETSIZE_MAX);
    girar(50);
    EXPECT_FALSE(barraA->capsulaCompacta());
    EXPECT_EQ(barraA->capsula()->text(), "🙂 Tú · Bien");

    // The selection cleared, the bar goes.
    b.modelo->ponerSelId(std::nullopt);
    girar(30);
    EXPECT_FALSE(barraB->isVisible());

    // Nothing changed: a refresh touches nothing.
    const int antes = barraA->refrescos();
    barraA->refrescar();
    a.pantalla->update();
    girar(20);
    EXPECT_EQ(barraA->refrescos(), antes);
    capturarPng(a.ventana.get(), "feed_clima_barra_claro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(50);
    capturarPng(a.ventana.get(), "feed_clima_barra_oscuro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
    barraA->fijarPuerta(&TaAutorizacion::compartida());
    barraB->fijarPuerta(&TaAutorizacion::compartida());
    a.detalle->fijarPuerta(TaAutorizacion::compartida());
    b.detalle->fijarPuerta(TaAutorizacion::compartida());
}
