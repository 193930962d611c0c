/*
 * Checks a card widget's content margins, worked out from padding and shadow, and the pixels it
 * paints in the light appearance. A raised card keeps its shadow inside its own widget, so
 * margins, card rectangle and painted rows must agree on that room.
 */
#include "theme/TaTarjeta.h"

#include "support/CapturaPng.h"
#include "theme/TaApariencia.h"
#include "theme/TaEstilo.h"
#include "theme/TaLienzo.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>

TEST(TaTarjeta, MargenesDeRellenoYSombra)
{
    // Margins are padding plus shadow room: 12 + 4 = 16 at the sides, 12 + 4 - 2 = 14 above, 12 +
    // 4 + 2 = 18 below. The fractional 9.12 comes out as 9.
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
    // The mode is shared by the whole process, so it is kept here and put back at the end; a
    // failed EXPECT doesn't stop the test, so the restore is still reached.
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
    // Four pixels up lies in the 12 of bottom padding, clear of the label's text.
    const QPoint centro(img.width() / 2, img.height() - 4);
    EXPECT_EQ(taArgb(img.pixelColor(centro)), 0xFFFFFFFFu); // superficie
    // Rounded corners: the very corner is not filled.
    EXPECT_NE(taArgb(img.pixelColor(0, 0)), 0xFFFFFFFFu);

    // The elevated card leaves room below it and darkens that room a little.
    const QImage e = elevada->grab().toImage();
    const QRectF r = elevada->rectTarjeta();
    // Blur 4 plus offset 2 leaves 6 below the card.
    EXPECT_EQ(r.bottom(), elevada->height() - 6);
    const QColor bajo = e.pixelColor(e.width() / 2, int(r.bottom()) + 1);
    EXPECT_LT(taLuminancia(taArgb(bajo)), taLuminancia(0xFFF2F2F7u)); // shadow over the canvas
    const QImage p = plana->grab().toImage();
    EXPECT_EQ(taArgb(p.pixelColor(p.width() / 2, p.height() - 1)), 0xFFFFFFFFu); // no room kept without it
    TaApariencia::compartida().setModo(modo);
}
