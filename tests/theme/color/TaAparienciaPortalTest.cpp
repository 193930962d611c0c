// The desktop's colour scheme as the portal gives it, and what "Sistema" makes of it.
#include "theme/color/TaApariencia.h"

#include <QDBusVariant>
#include <QGuiApplication>

#include <gtest/gtest.h>

TEST(AparienciaPortal, ElEsquemaDelPortalDecideEnSistema)
{
    struct Caso {
        QVariant valor;
        bool oscuro;
    };
    const Caso casos[] = {
        {QVariant(1u), true},
        {QVariant(0u), false},   // no preference: light
        {QVariant(2u), false},   // prefers light
        {QVariant::fromValue(QDBusVariant(QVariant(1u))), true},
        {QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(1u))))), true},
        {QVariant(QStringLiteral("oscuro")), false},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(TaApariencia::esquemaOscuro(c.valor), c.oscuro) << c.valor.typeName();

    TaApariencia &a = TaApariencia::compartida();
    a.setModo(TaApariencia::Modo::Sistema);
    a.fijarPortal(true);
    EXPECT_TRUE(a.oscuro());
    EXPECT_TRUE(TaApariencia::esOscura(QGuiApplication::palette()));   // Qt's widgets agree
    a.fijarPortal(false);
    EXPECT_FALSE(a.oscuro());
    // A choice of the user wins over the portal.
    a.setModo(TaApariencia::Modo::Oscuro);
    a.fijarPortal(false);
    EXPECT_TRUE(a.oscuro());
    a.setModo(TaApariencia::Modo::Claro);
    a.fijarPortal(true);
    EXPECT_FALSE(a.oscuro());
    // Back to the desktop's: its dark scheme now.
    a.setModo(TaApariencia::Modo::Sistema);
    EXPECT_TRUE(a.oscuro());
    a.fijarPortal(std::nullopt);
    a.setModo(TaApariencia::Modo::Claro);
    a.setModo(TaApariencia::Modo::Sistema);
}
