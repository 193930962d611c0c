// The app's style: check and radio rings that read on the dark canvas, the light look unchanged.
#include "theme/TaEstiloApp.h"

#include "support/CapturaPng.h"
#include "theme/TaApariencia.h"
#include "theme/TaColor.h"
#include "theme/TaLienzo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

double luminancia(const QColor &c)
{
    const auto canal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
}

double contraste(const QColor &a, const QColor &b)
{
    const double la = luminancia(a), lb = luminancia(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The best contrast against the canvas of any pixel inside the indicator of an unchecked button.
double contrasteDelAnillo(QAbstractButton *b, QStyle::SubElement indicador)
{
    QStyleOptionButton o;
    o.initFrom(b);
    const QRect r = b->style()->subElementRect(indicador, &o, b);
    QImage img = b->grab().toImage();
    img.setDevicePixelRatio(1);
    const QColor lienzo = TaColor::lienzo().actual();
    double mejor = 1;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            mejor = std::max(mejor, contraste(img.pixelColor(x, y), lienzo));
    return mejor;
}

struct Muestra {
    QWidget ventana;
    QRadioButton *radio;
    QCheckBox *casilla;
    explicit Muestra(QStyle *estilo)
    {
        taLienzo(&ventana);
        auto *v = new QVBoxLayout(&ventana);
        radio = new QRadioButton(QStringLiteral("Spam o engaño"));
        casilla = new QCheckBox(QStringLiteral("Silenciar"));
        radio->setStyle(estilo);
        casilla->setStyle(estilo);
        v->addWidget(radio);
        v->addWidget(casilla);
        ventana.resize(240, 80);
        ventana.show();
        QApplication::processEvents();
    }
};

} // namespace

// On the dark canvas an unchecked radio button and check box show their ring (Fusion drew it
// darker than the canvas: a blank); in the light appearance they look as the desktop's style
// draws them.
TEST(TaEstiloApp, LosAnillosSeVenEnOscuroYElClaroNoCambia)
{
    TaEstiloApp estilo;
    auto &ap = TaApariencia::compartida();
    ap.setModo(TaApariencia::Modo::Oscuro);
    {
        Muestra m(&estilo);
        EXPECT_GE(contrasteDelAnillo(m.radio, QStyle::SE_RadioButtonIndicator), 2.5);
        EXPECT_GE(contrasteDelAnillo(m.casilla, QStyle::SE_CheckBoxIndicator), 2.5);
        capturarPng(&m.ventana, "estilo_anillos_oscuro");
    }
    ap.setModo(TaApariencia::Modo::Claro);
    {
        Muestra nuestro(&estilo), propio(QApplication::style());
        EXPECT_EQ(nuestro.radio->grab().toImage(), propio.radio->grab().toImage());
        EXPECT_EQ(nuestro.casilla->grab().toImage(), propio.casilla->grab().toImage());
    }
}
