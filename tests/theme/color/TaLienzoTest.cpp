#include "theme/color/TaLienzo.h"

#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QTest>

namespace {

// Counts its paints and draws a mark on half of it (the canvas shows on the other half).
class Contado : public QWidget {
public:
    using QWidget::QWidget;
    int pinturas = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++pinturas;
        QPainter(this).fillRect(QRect(0, 0, width() / 2, height()), QColor(0x20, 0x60, 0xC0));
    }
};

// A window of two columns, as the main window's: a narrow one and a stack of two pages, the
// second a screen on the canvas holding a counted child. Showing that page also moves the column
// (the other page's area asks for another width), as an area shown again does.
struct Columnas {
    QWidget ventana;
    QWidget *estrecha = new QWidget;
    QStackedWidget *pila = new QStackedWidget;
    QWidget *otra = new QWidget;
    QWidget *pantalla = new QWidget;
    Contado *hijo = new Contado(pantalla);

    explicit Columnas(TaLienzoFondo fondo)
    {
        ventana.resize(400, 200);
        auto *h = new QHBoxLayout(&ventana);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        h->addWidget(estrecha);
        h->addWidget(pila, 1);
        taLienzo(pantalla, fondo);
        hijo->setGeometry(10, 10, 120, 80);
        pila->addWidget(otra);
        pila->addWidget(pantalla);
        estrecha->setFixedWidth(120);
        ventana.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&ventana));
        mostrar(pantalla);
        mostrar(otra);
    }
    // The page shown with its column moved, and every frame that follows painted.
    void mostrar(QWidget *pagina)
    {
        pila->setCurrentWidget(pagina);
        estrecha->setFixedWidth(estrecha->width() == 120 ? 80 : 120);
        for (int i = 0; i < 5; ++i) {
            QApplication::sendPostedEvents();
            QApplication::processEvents();
        }
    }
    QImage imagen() { return ventana.grab().toImage(); }
};

} // namespace

// A screen whose canvas is painted, shown again as its column moves: its child is painted once in
// that frame, with the pixels of a screen whose canvas Qt fills, in either appearance; opaque to
// Qt once painted (its scrolls move pixels), not while hidden (its next show paints it with the
// columns, not on its own ahead of them and again under them).
TEST(TaLienzo, LaPantallaPintadaSeMuestraConUnaPinturaYLosMismosPixeles)
{
    const auto modo = TaApariencia::compartida().modo();
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    Columnas automatica(TaLienzoFondo::automatico);
    Columnas pintada(TaLienzoFondo::pintado);
    for (Columnas *c : {&automatica, &pintada}) {
        c->hijo->pinturas = 0;
        c->mostrar(c->pantalla);
    }
    EXPECT_EQ(pintada.hijo->pinturas, 1);
    EXPECT_TRUE(pintada.pantalla->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_FALSE(pintada.pantalla->autoFillBackground());
    const QImage esperada = automatica.imagen();
    EXPECT_EQ(pintada.imagen(), esperada);
    EXPECT_EQ(pintada.imagen().pixelColor(300, 100), TaColor::lienzo().actual());

    for (Columnas *c : {&automatica, &pintada})
        c->mostrar(c->otra);
    EXPECT_FALSE(pintada.pantalla->testAttribute(Qt::WA_OpaquePaintEvent)) << "hidden";
    // Shown again in the other appearance: the canvas's colour follows it.
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    for (Columnas *c : {&automatica, &pintada}) {
        c->hijo->pinturas = 0;
        c->mostrar(c->pantalla);
    }
    EXPECT_EQ(pintada.hijo->pinturas, 1);
    EXPECT_TRUE(pintada.pantalla->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_EQ(pintada.imagen(), automatica.imagen());
    EXPECT_NE(pintada.imagen(), esperada);
    TaApariencia::compartida().setModo(modo);
}
