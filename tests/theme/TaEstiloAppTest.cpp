// The app's style: check and radio rings that read on the dark canvas, the light look unchanged;
// a combo box narrower than its choice shows it elided.
#include "theme/TaEstiloApp.h"

#include "support/CapturaPng.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaLienzo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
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

// A combo box narrower than its choice shows it elided, as the same box showing the elided text
// under the desktop's style (that style clips it mid-letter); one whose choice fits looks as the
// desktop's style draws it. With and without an icon before the text.
TEST(TaEstiloApp, ElSelectorEstrechoAcortaSuEleccion)
{
    TaEstiloApp estilo;
    const QIcon icono = [] {
        QPixmap p(16, 16);
        p.fill(Qt::darkGreen);
        return QIcon(p);
    }();
    struct Caso {
        const char *texto;
        bool conIcono;
        bool cabe;
    };
    for (const Caso &c : {Caso{"Esperando la respuesta del cliente", false, false}, Caso{"Esperando la respuesta del cliente", true, false},
                          Caso{"En curso", false, true}, Caso{"En curso", true, true}}) {
        const auto selector = [&](QStyle *s, const QString &texto) {
            auto *combo = new QComboBox;
            combo->setStyle(s);
            if (c.conIcono)
                combo->addItem(icono, texto);
            else
                combo->addItem(texto);
            combo->setFixedWidth(120);
            combo->show();
            QApplication::processEvents();
            return std::unique_ptr<QComboBox>(combo);
        };
        const QString texto = QString::fromUtf8(c.texto);
        const auto nuestro = selector(&estilo, texto);
        const auto propio = selector(QApplication::style(), texto);
        const QImage imagen = nuestro->grab().toImage();
        if (c.cabe) {
            EXPECT_EQ(imagen, propio->grab().toImage()) << c.texto << c.conIcono;
            continue;
        }
        EXPECT_NE(imagen, propio->grab().toImage()) << c.texto << c.conIcono;
        // The room QCommonStyle gives the text: the field less its insets and the icon's.
        QStyleOptionComboBox o;
        o.initFrom(propio.get());
        o.iconSize = propio->iconSize();
        int ancho = QApplication::style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, propio.get()).width() - 2;
        if (c.conIcono)
            ancho -= propio->iconSize().width() + 4;
        const QString corto = propio->fontMetrics().elidedText(texto, Qt::ElideRight, ancho);
        ASSERT_TRUE(corto.endsWith(QChar(0x2026))) << qPrintable(corto);
        const auto acortado = selector(QApplication::style(), corto);
        EXPECT_EQ(imagen, acortado->grab().toImage()) << c.texto << c.conIcono;
    }
}
