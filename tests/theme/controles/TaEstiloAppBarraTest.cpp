// The app's style keeps what a scroll bar's paint left, at either end of its range, and copies it
// back when the bar paints again in the same state over the same pixels; in any other state it
// paints, so the window's backing store always holds what a paint with nothing kept leaves.
#include "theme/TaEstiloApp.h"
#include "theme/color/TaPinturaCopiada.h"

#include "EntornoTema.h"

#include <gtest/gtest.h>

#include <QHoverEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <functional>

namespace {

// A tall scroll bar (its groove reaches the raster engine's thread pool when painted straight) on
// the window's background.
struct Barra {
    TaEstiloApp estilo;
    QWidget ventana;
    QScrollBar *barra;
    explicit Barra(const std::function<void(QScrollBar &)> &estado = {})
    {
        fondoVentana(&ventana);
        barra = new QScrollBar(Qt::Vertical, &ventana);
        barra->setStyle(&estilo);
        barra->setRange(0, 2000);
        barra->setPageStep(400);
        barra->setValue(2000);
        barra->setGeometry(40, 10, 15, 420);
        if (estado)
            estado(*barra);
        ventana.resize(120, 450);
        ventana.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&ventana));
        QApplication::processEvents();
    }
    // What the window's backing store holds under the bar, after it was painted again.
    QImage enPantalla()
    {
        barra->repaint();
        return ventana.screen()->grabWindow(ventana.winId()).toImage().copy(barra->geometry());
    }
};

void hover(QScrollBar &b, QPoint en)
{
    QHoverEvent e(QEvent::HoverMove, QPointF(en), QPointF(b.mapToGlobal(en)), QPointF(-1, -1));
    QApplication::sendEvent(&b, &e);
}

} // namespace

TEST(TaEstiloAppBarra, CopiaSoloElMismoEstadoYPintaLoDemasComoSinNadaGuardado)
{
    const struct {
        const char *caso;
        std::function<void(QScrollBar &)> cambiar;
        bool guardada = true;   // the new state is kept (the bar at an end)
    } cambios[] = {
        {"al principio", [](QScrollBar &b) { b.setValue(0); }},
        {"en medio", [](QScrollBar &b) { b.setValue(700); }, false},
        {"otro rango, al final", [](QScrollBar &b) { b.setRange(0, 9000); b.setValue(9000); }},
        {"otro rango, en medio", [](QScrollBar &b) { b.setRange(0, 9000); }, false},
        {"otro paso de página", [](QScrollBar &b) { b.setPageStep(1500); }},
        {"desactivada", [](QScrollBar &b) { b.setEnabled(false); }},
        {"al revés", [](QScrollBar &b) { b.setInvertedAppearance(true); }},
        {"otra paleta", [](QScrollBar &b) {
             QPalette p = b.palette();
             p.setColor(QPalette::Button, QColor(0x90, 0xc0, 0xe0));
             b.setPalette(p);
         }},
        {"el ratón sobre la flecha", [](QScrollBar &b) { hover(b, QPoint(7, 3)); }},
        {"el ratón sobre la otra flecha", [](QScrollBar &b) { hover(b, QPoint(7, b.height() - 3)); }},
        {"más alta", [](QScrollBar &b) { b.resize(15, 436); }},
    };
    for (const auto &c : cambios) {
        SCOPED_TRACE(c.caso);
        TaPinturaCopiada::olvidar();
        Barra reusada;
        const QImage primera = reusada.enPantalla();
        qint64 copias = TaPinturaCopiada::copiadas();
        EXPECT_TRUE(reusada.enPantalla() == primera);
        EXPECT_EQ(TaPinturaCopiada::copiadas(), copias + 1);   // the same state over the same pixels

        c.cambiar(*reusada.barra);
        QApplication::processEvents();
        const QImage cambiada = reusada.enPantalla();
        EXPECT_FALSE(cambiada == primera);
        TaPinturaCopiada::olvidar();
        Barra nueva(c.cambiar);
        EXPECT_TRUE(cambiada == nueva.enPantalla());

        // Painted again in that state, the copy is that paint (a bar in between paints again).
        copias = TaPinturaCopiada::copiadas();
        EXPECT_TRUE(nueva.enPantalla() == cambiada);
        EXPECT_EQ(TaPinturaCopiada::copiadas(), copias + (c.guardada ? 1 : 0));
    }
}

// Pressed on its handle, the bar is drawn sunken; let go, as before: both as a new bar draws them.
TEST(TaEstiloAppBarra, PulsadaYSueltaComoUnaNueva)
{
    TaPinturaCopiada::olvidar();
    Barra barra;
    const QImage suelta = barra.enPantalla();
    const QPoint asidero(7, barra.barra->height() - 40);
    QTest::mousePress(barra.barra, Qt::LeftButton, {}, asidero);
    const QImage pulsada = barra.enPantalla();
    EXPECT_FALSE(pulsada == suelta);
    QTest::mouseRelease(barra.barra, Qt::LeftButton, {}, asidero);
    hover(*barra.barra, QPoint(100, 100));   // the pointer gone from it
    QApplication::processEvents();
    TaPinturaCopiada::olvidar();
    Barra nueva;
    EXPECT_TRUE(barra.enPantalla() == nueva.enPantalla());
    EXPECT_TRUE(barra.enPantalla() == suelta);
}
