// What floats over the org chart board follows the appearance: the results panel, the round
// buttons and the notice chip take the dark surface when the app turns dark after they were made
// (they used to keep the light glass they were built with).
#include "company/directorio/vistas/SuperposicionesOrg.h"
#include "support/CapturaPng.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"

#include <memory>

#include <gtest/gtest.h>

TEST(SuperposicionesOrg, SiguenAlTemaQueCambiaDespues)
{
    TaApariencia &a = TaApariencia::compartida();
    const TaApariencia::Modo antes = a.modo();
    a.setModo(TaApariencia::Modo::Claro);
    PanelResultadosOrg panel;
    ChipAvisoOrg chip;
    std::unique_ptr<QToolButton> boton(botonLienzoOrg(QStringLiteral("plus"), QStringLiteral("Acercar"), [] {}, nullptr));
    const QString claro = TaColor::superficie().resolver(false).name();
    const QString oscuro = TaColor::superficie().resolver(true).name();
    ASSERT_NE(claro, oscuro);
    EXPECT_TRUE(panel.styleSheet().contains(claro));
    EXPECT_TRUE(boton->styleSheet().contains(claro));
    const QString chipClaro = chip.styleSheet();
    const QImage iconoClaro = boton->icon().pixmap(16, 16).toImage();

    a.setModo(TaApariencia::Modo::Oscuro);
    EXPECT_TRUE(panel.styleSheet().contains(oscuro)) << panel.styleSheet().toStdString();
    EXPECT_TRUE(boton->styleSheet().contains(oscuro)) << boton->styleSheet().toStdString();
    EXPECT_NE(chip.styleSheet(), chipClaro) << "the orange tint of the dark appearance";
    EXPECT_NE(boton->icon().pixmap(16, 16).toImage(), iconoClaro) << "the icon in the dark label colour";
    panel.fijar({}, QString());
    panel.show();
    capturarPng(&panel, QStringLiteral("organigrama-resultados-oscuro"));
    a.setModo(antes);
}
