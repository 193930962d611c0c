/*
 * Pins how one shared appearance object settles on dark or light: a chosen mode wins, while
 * Sistema follows the application palette. The tests swap that palette, then read back the answer
 * and the change signal. Object and palette outlive each test, so a test sets the mode it needs
 * first, and those that change it end on Sistema.
 */
#include "theme/TaApariencia.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QStyle>

namespace {
QPalette paletaConVentana(QColor ventana)
{
    // Only the Window colour differs between palettes made here, so a different verdict comes from
    // that colour.
    QPalette p = QApplication::style()->standardPalette();
    p.setColor(QPalette::Window, ventana);
    return p;
}
} // namespace

TEST(TaApariencia, EsOscuraSegunLaVentana)
{
    EXPECT_TRUE(TaApariencia::esOscura(paletaConVentana(QColor(0x1e, 0x1e, 0x1e))));
    EXPECT_FALSE(TaApariencia::esOscura(paletaConVentana(QColor(0xf5, 0xf5, 0xf5))));
}

TEST(TaApariencia, ModoElegidoYSistema)
{
    auto &ap = TaApariencia::compartida();
    ap.setModo(TaApariencia::Modo::Sistema);
    QApplication::setPalette(paletaConVentana(Qt::white));
    ASSERT_FALSE(ap.oscuro());
    // Attached once the light start is confirmed, so the counts cover just the switches below.
    QSignalSpy cambios(&ap, &TaApariencia::cambio);

    ap.setModo(TaApariencia::Modo::Oscuro);
    EXPECT_TRUE(ap.oscuro());
    EXPECT_TRUE(TaApariencia::esOscura(QApplication::palette())); // Qt's widgets follow
    ASSERT_EQ(cambios.count(), 1);
    EXPECT_TRUE(cambios.at(0).at(0).toBool());

    ap.setModo(TaApariencia::Modo::Oscuro); // same mode: no signal
    EXPECT_EQ(cambios.count(), 1);

    ap.setModo(TaApariencia::Modo::Claro);
    EXPECT_FALSE(ap.oscuro());
    EXPECT_EQ(cambios.count(), 2);

    // Back to the system: the desktop's palette decides, and its changes are followed.
    ap.setModo(TaApariencia::Modo::Sistema);
    QApplication::setPalette(paletaConVentana(QColor(0x20, 0x20, 0x20)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(ap.oscuro());
    QApplication::setPalette(paletaConVentana(Qt::white));
    QCoreApplication::processEvents();
    EXPECT_FALSE(ap.oscuro());
}

TEST(TaApariencia, ElegidoIgnoraCambiosDelEscritorio)
{
    auto &ap = TaApariencia::compartida();
    ap.setModo(TaApariencia::Modo::Claro);
    // Near-black would read as dark under Sistema; staying light shows the choice holds.
    QApplication::setPalette(paletaConVentana(QColor(0x10, 0x10, 0x10)));
    QCoreApplication::processEvents();
    EXPECT_FALSE(ap.oscuro());
    ap.setModo(TaApariencia::Modo::Sistema);
}
