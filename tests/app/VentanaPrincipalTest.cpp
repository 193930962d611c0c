/*
 * Shows a real main window and checks its opening size, its minimum content size and its first
 * texts; then configures the running application and checks its names, its fonts and the language
 * of a standard button. What the second test sets belongs to the whole process, so tests run after
 * it find the application configured.
 */
#include "app/RootView.h"
#include "app/TandeloApp.h"
#include "app/VentanaPrincipal.h"
#include "support/CapturaPng.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QToolBar>

TEST(VentanaPrincipal, TamanosYContenido)
{
    VentanaPrincipal v;
    v.show();
    EXPECT_EQ(v.size(), VentanaPrincipal::kTamanoInicial);
    EXPECT_GE(v.centralWidget()->minimumWidth(), 900);
    EXPECT_GE(v.centralWidget()->minimumHeight(), 600);
    ASSERT_NE(v.barra(), nullptr);
    EXPECT_TRUE(v.barra()->isVisible());
    EXPECT_EQ(v.raiz()->titulo(), QStringLiteral("Tandelo"));
    EXPECT_EQ(v.raiz()->estado(), QStringLiteral("Preparando tu espacio…"));

    // Shrinking stops at the minimum content size.
    v.resize(400, 300);
    EXPECT_GE(v.centralWidget()->width(), 900);
    EXPECT_GE(v.centralWidget()->height(), 600);

    v.resize(VentanaPrincipal::kTamanoInicial);
    const QString ruta = capturarPng(&v, QStringLiteral("app_ventana_principal"));
    ASSERT_FALSE(ruta.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(ruta));
}

TEST(TandeloApp, ConfiguraNombresFuenteYDialogosEnEspanol)
{
    TandeloApp::configurar(*qApp);
    EXPECT_EQ(QApplication::organizationName(), QStringLiteral("Tandelo"));
    EXPECT_EQ(QApplication::applicationName(), QStringLiteral("Tandelo"));
    // The families are in order of preference: the text font has to come first, while the emoji
    // font may stand at any later place as a fallback.
    EXPECT_EQ(QApplication::font().families().value(0), QStringLiteral("Inter"));
    EXPECT_TRUE(QApplication::font().families().contains(QStringLiteral("Noto Color Emoji")));

    // Qt's standard buttons come out in Spanish.
    QMessageBox caja(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("x"),
                     QMessageBox::Cancel);
    // Qt keeps the shortcut mark inside a button's text, so "&Cancelar" and "Cancelar" both pass.
    EXPECT_EQ(caja.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Cancelar"));
}
