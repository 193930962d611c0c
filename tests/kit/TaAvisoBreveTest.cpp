// The short notice over a window: where it stands, that a second replaces the first, that a
// click on it or its time removes it, and that it takes no focus.
#include "kit/TaAvisoBreve.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

TEST(AvisoBreve, ArribaAlCentroUnoPorVentanaYSeVa)
{
    QWidget ventana;
    ventana.resize(800, 500);
    auto *campo = new QLineEdit(&ventana);
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    campo->setFocus();
    EXPECT_EQ(TaAvisoBreve::mostrar(nullptr, QStringLiteral("checkmark.circle.fill"), QStringLiteral("Hecho"), QString()), nullptr);
    QPointer<TaAvisoBreve> a = TaAvisoBreve::mostrar(campo, QStringLiteral("checkmark.circle.fill"), QStringLiteral("Reporte enviado"),
                                                     QStringLiteral("Lo revisaremos pronto."), 60000);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->parentWidget(), &ventana);   // over the window of the widget given
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(a->y(), 12);
    EXPECT_LE(std::abs(a->geometry().center().x() - 400), 1);
    EXPECT_EQ(a->accessibleName(), QStringLiteral("Reporte enviado. Lo revisaremos pronto."));
    EXPECT_TRUE(campo->hasFocus());
    // The window grows: the notice stays centred.
    ventana.resize(1000, 500);
    (void)QTest::qWaitFor([&] { return std::abs(a->geometry().center().x() - 500) <= 1; }, 5000);
    EXPECT_LE(std::abs(a->geometry().center().x() - 500), 1);
    // A second one replaces it.
    QPointer<TaAvisoBreve> b = TaAvisoBreve::mostrar(&ventana, QStringLiteral("checkmark.circle.fill"), QStringLiteral("Otra cosa"),
                                                     QString(), 60000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !a; }, 2000));
    ASSERT_TRUE(b);
    EXPECT_EQ(ventana.findChildren<TaAvisoBreve *>().size(), 1);
    // A click on it removes it.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !b; }, 2000));
    // And its time does.
    QPointer<TaAvisoBreve> c = TaAvisoBreve::mostrar(&ventana, QStringLiteral("checkmark.circle.fill"), QStringLiteral("Breve"), QString(), 50);
    ASSERT_TRUE(c);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !c; }, 2000));
}
