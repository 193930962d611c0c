/*
 * Checks the minimum, ideal and maximum size of each kind of sheet, first as a table and then on
 * real dialogs. taMarcoHoja gives the three sizes and taHoja applies them to a dialog, which
 * should open at the ideal and stay within the other two however it is resized or filled.
 */
#include "theme/controles/TaHoja.h"

#include "support/CapturaPng.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaLienzo.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

TEST(TaHoja, Tamanos)
{
    // Each row gives the minimum, ideal and maximum, as width and height.
    const struct { TaHoja hoja; TaMarcoHoja marco; } casos[] = {
        {TaHoja::compacta, {{380, 200}, {420, 240}, {560, 420}}},
        {TaHoja::chica, {{420, 300}, {480, 380}, {640, 620}}},
        {TaHoja::mediana, {{460, 380}, {560, 480}, {780, 760}}},
        {TaHoja::grande, {{520, 460}, {640, 600}, {900, 860}}},
        {TaHoja::amplia, {{640, 420}, {820, 600}, {1100, 880}}},
    };
    for (const auto &c : casos) {
        const TaMarcoHoja m = taMarcoHoja(c.hoja);
        EXPECT_EQ(m, c.marco) << int(c.hoja);
        // Every row is ordered in both directions.
        EXPECT_TRUE(m.minimo.width() <= m.ideal.width() && m.ideal.width() <= m.maximo.width()) << int(c.hoja);
        EXPECT_TRUE(m.minimo.height() <= m.ideal.height() && m.ideal.height() <= m.maximo.height()) << int(c.hoja);
    }
}

TEST(TaHoja, DialogoAbreEnElIdealYRespetaLosLimites)
{
    QDialog hoja;
    auto *capa = new QVBoxLayout(&hoja);
    auto *titulo = new QLabel(QStringLiteral("Editar mensaje"));
    taEstilo(titulo, TaEstilo::titulo2);
    capa->addWidget(titulo);
    auto *texto = new QLabel(QStringLiteral("Contenido más pequeño que la hoja"));
    taEstilo(texto, TaEstilo::cuerpo);
    capa->addWidget(texto);
    taLienzo(&hoja);
    taHoja(&hoja, TaHoja::compacta);
    hoja.show();
    EXPECT_EQ(hoja.size(), QSize(420, 240));
    // QWidget clamps a resize to its limits, so 100 x 100 becomes 380 x 200 and, below, 2000 x
    // 2000 becomes 560 x 420.
    hoja.resize(100, 100);
    EXPECT_EQ(hoja.size(), QSize(380, 200));
    hoja.resize(2000, 2000);
    EXPECT_EQ(hoja.size(), QSize(560, 420));
    // The last resize left the sheet at its maximum; the capture should show the ideal size.
    hoja.resize(420, 240);
    capturarPng(&hoja, QStringLiteral("hoja-compacta"));

    QDialog amplia;
    // With nothing in the layout, the opening size can only come from the kind of sheet.
    new QVBoxLayout(&amplia);
    taHoja(&amplia, TaHoja::amplia);
    amplia.show();
    EXPECT_EQ(amplia.size(), QSize(820, 600));
    amplia.resize(5000, 5000);
    EXPECT_EQ(amplia.size(), QSize(1100, 880));
}

TEST(TaHoja, ContenidoGrandeNoEnsanchaLaHoja)
{
    // Content wider than the sheet's maximum: the sheet stays within its bounds.
    QDialog hoja;
    auto *capa = new QVBoxLayout(&hoja);
    auto *ancho = new QWidget;
    // Larger than the 640 x 620 maximum both ways. A layout by default raises its window's minimum
    // to fit the content unless one is already set, which would push the sheet past its limit.
    ancho->setMinimumSize(900, 700);
    capa->addWidget(ancho);
    taHoja(&hoja, TaHoja::chica);
    hoja.show();
    EXPECT_LE(hoja.width(), 640);
    EXPECT_LE(hoja.height(), 620);
}
