/*
 * Sends synthetic mouse, key and hover events to menu rows, a card that answers a long press and a
 * row that lights up under the pointer, then reads their state back through getters and grabbed
 * images. Small helpers deliver events synchronously, so the check on the next line already sees
 * the result. One fixture builds a card whose menu actions write to a list, which tells the tests
 * what was chosen. Timing rests on that fixture's hold of 0.35 s: waits that prove no menu opens
 * outlast it. Scoped guards set appearance, brand colour or motion before the widgets that depend
 * on them are built.
 */
#include "theme/controles/TaAccesible.h"
#include "theme/color/TaColor.h"
#include "theme/listas/TaFilaPulsable.h"
#include "theme/controles/TaMenuFila.h"
#include "theme/controles/TaMenuPopover.h"
#include "theme/controles/TaPulsacionLarga.h"
#include "support/CapturaPng.h"
#include "EntornoTema.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

void entrar(QWidget *w)
{
    // The local and the window position are both (2, 2), which agree only for a top-level widget,
    // as the rows tested here are. The event can live on the stack because sendEvent returns after
    // handling it; a posted one would have to be on the heap.
    QEnterEvent e(QPointF(2, 2), QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(w, &e);
}

void salir(QWidget *w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

void mover(QWidget *w, QPoint pos, Qt::MouseButtons botones = Qt::LeftButton)
{
    // A move has no button that caused it, hence NoButton; the held ones go in `botones`, left by
    // default, so the move reads as part of a press still going on.
    QMouseEvent e(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, botones, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A card with a button inside; its menu has "Editar" and a destructive "Eliminar".
struct Tarjeta {
    QWidget tarjeta;
    QPushButton *boton;
    TaPulsacionLarga *pulsacion;
    QStringList hechas;
    int clicsBoton = 0;

    Tarjeta()
    {
        // Adding to this layout makes the label and the button children of `tarjeta`, which
        // deletes them; `boton` is only a borrowed pointer.
        auto *v = new QVBoxLayout(&tarjeta);
        v->addWidget(new QLabel(u("Resumen de ventas")));
        boton = new QPushButton(u("Abrir"));
        v->addWidget(boton);
        QObject::connect(boton, &QPushButton::clicked, [this] { ++clicsBoton; });
        // The function makes new actions on each call, without a parent, and the fixture keeps no
        // pointer to them. They capture `this`, so the fixture must stay where it was built for as
        // long as they can fire.
        pulsacion = TaPulsacionLarga::aplicar(&tarjeta, 0.35, 16, u("Acciones de Ventas"), [this] {
            auto *editar = new QAction(u("Editar"));
            QObject::connect(editar, &QAction::triggered, [this] { hechas << u("editar"); });
            auto *borrar = new QAction(u("Eliminar"));
            TaMenuFila::marcarDestructiva(borrar);
            QObject::connect(borrar, &QAction::triggered, [this] { hechas << u("eliminar"); });
            return QList<QAction *>{editar, borrar};
        });
        tarjeta.resize(240, 120);
        tarjeta.show();
    }
};

} // namespace

TEST(TaMenuFila, ColoresDeReposoYResalte)
{
    ConApariencia claro(false);
    ConColorMarca sinMarca(std::nullopt);
    QAction normal(u("Fijar"));
    QAction borrar(u("Eliminar"));
    TaMenuFila::marcarDestructiva(&borrar);
    // An empty callback is enough here, since neither row is pressed in this test.
    TaMenuFila filaNormal(&normal, {});
    TaMenuFila filaBorrar(&borrar, {});
    filaNormal.show();
    filaBorrar.show();
    EXPECT_EQ(filaNormal.tinta(), TaColor::etiqueta().actual());
    EXPECT_EQ(filaBorrar.tinta().rgba(), 0xFFFF383Cu);
    // At rest a destructive row differs by its ink alone: the background is fully transparent
    // until the pointer enters.
    EXPECT_EQ(filaBorrar.fondo().alpha(), 0);

    entrar(&filaBorrar);
    EXPECT_TRUE(filaBorrar.dentro());
    EXPECT_EQ(filaBorrar.tinta(), QColor(Qt::white));
    EXPECT_EQ(filaBorrar.fondo().rgba(), 0xFF0057D9u); // default solid brand colour
    // The brand changes while the row is highlighted and no new enter event follows, so the next
    // check fails if the background was fixed on entry. Red, green and blue go from 31, 122, 224
    // to 21, 83, 152, about 68% of each.
    TaMarcaEmpresa::compartida().setColorMarca(0xFF1F7AE0);
    EXPECT_EQ(filaBorrar.fondo().rgba(), 0xFF155398u);
    salir(&filaBorrar);
    EXPECT_EQ(filaBorrar.tinta().rgba(), 0xFFFF383Cu);
}

TEST(TaMenuFila, TerminarLaPulsacionSiempreAvisa)
{
    QAction accion(u("Copiar"));
    int hechas = 0, elegidas = 0;
    QObject::connect(&accion, &QAction::triggered, [&] { ++hechas; });
    TaMenuFila fila(&accion, [&] { ++elegidas; });
    fila.resize(200, fila.sizeHint().height());
    fila.show();
    QTest::mouseClick(&fila, Qt::LeftButton);
    EXPECT_EQ(hechas, 1);
    EXPECT_EQ(elegidas, 1);

    // Released away from the row: no action, but the container still closes.
    QTest::mousePress(&fila, Qt::LeftButton, {}, QPoint(10, 5));
    // The row is 200 wide, so x = 400 falls outside it. The two counters part here: `hechas` stays
    // at 1 while `elegidas` reaches 2.
    QTest::mouseRelease(&fila, Qt::LeftButton, {}, QPoint(400, 300));
    EXPECT_EQ(hechas, 1);
    EXPECT_EQ(elegidas, 2);
}

TEST(TaPulsacionLarga, ClicCortoNoAbreYLaTarjetaVuelve)
{
    // With reduced motion the scale jumps to its final value, which lets the test compare 0.97 and
    // 1 right after the press and the release, with no wait.
    ConMovimiento reducido(true);
    Tarjeta t;
    QElapsedTimer pulsada;
    pulsada.start();
    QTest::mousePress(&t.tarjeta, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(t.pulsacion->hundido());
    EXPECT_DOUBLE_EQ(t.pulsacion->escala(), 0.97);
    capturarPng(&t.tarjeta, u("pulsacion_hundida"));
    QTest::qWait(100);
    // Read before the release, which runs no timer: under the hold's 0.35 s, it never fired.
    if (pulsada.elapsed() >= 350)
        GTEST_SKIP() << "a busy machine held the press " << pulsada.elapsed() << " ms, past the hold";
    QTest::mouseRelease(&t.tarjeta, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_FALSE(t.pulsacion->hundido());
    EXPECT_DOUBLE_EQ(t.pulsacion->escala(), 1);
    // Counted from the release, 400 ms is longer than the 350 ms hold, so a timer left running
    // would have opened the menu by now.
    QTest::qWait(400);
    EXPECT_FALSE(t.pulsacion->abierto());

    // A click on the button inside stays a click.
    QTest::mouseClick(t.boton, Qt::LeftButton);
    EXPECT_EQ(t.clicsBoton, 1);
}

TEST(TaPulsacionLarga, MantenerAbreElMenuYElegirLoCierra)
{
    ConMovimiento movimiento(false);
    Tarjeta t;
    // The press lands on the button, not on the card, and the card must still sink: a hold that
    // starts on a child counts.
    QTest::mousePress(t.boton, Qt::LeftButton);
    EXPECT_TRUE(t.pulsacion->hundido());
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.pulsacion->abierto(); }, 1500));
    EXPECT_FALSE(t.pulsacion->hundido());
    QTest::mouseRelease(t.boton, Qt::LeftButton);
    EXPECT_EQ(t.clicsBoton, 0); // the hold was not a click
    EXPECT_TRUE(t.pulsacion->abierto());
    // Motion is on in this test, so the scale takes time to come back and has to be waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return t.pulsacion->escala() == 1; }, 1500));

    TaMenuPopover *popover = t.pulsacion->popover();
    ASSERT_NE(popover, nullptr);
    ASSERT_EQ(popover->filas().size(), 2);
    EXPECT_GE(popover->width(), 190);
    // The card is 120 high, so local y = 120 is the first row of pixels under it. Being greater
    // than that row minus one lets the popover start exactly there or lower.
    EXPECT_GT(popover->y(), t.tarjeta.mapToGlobal(QPoint(0, t.tarjeta.height())).y() - 1); // below the card
    EXPECT_TRUE(TaMenuFila::esDestructiva(popover->filas().at(1)->accion()));
    capturarPng(popover, u("menu_popover"));

    QTest::mouseClick(popover->filas().at(1), Qt::LeftButton);
    EXPECT_EQ(t.hechas, QStringList{u("eliminar")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !t.pulsacion->abierto(); }, 1000));
}

TEST(TaPulsacionLarga, MoverseCancelaLaEspera)
{
    Tarjeta t;
    QTest::mousePress(&t.tarjeta, Qt::LeftButton, {}, QPoint(20, 10));
    // From (20, 10) this is 4 across and 2 down, about 4.5 in a straight line. The next move is 20
    // across, well past the limit, and ends the wait with the button still down.
    mover(&t.tarjeta, QPoint(24, 12)); // within 6 points
    EXPECT_TRUE(t.pulsacion->hundido());
    mover(&t.tarjeta, QPoint(40, 12));
    EXPECT_FALSE(t.pulsacion->hundido());
    QTest::qWait(500);
    EXPECT_FALSE(t.pulsacion->abierto());
    QTest::mouseRelease(&t.tarjeta, Qt::LeftButton, {}, QPoint(40, 12));
}

TEST(TaPulsacionLarga, ClicSecundarioYAccesibilidad)
{
    Tarjeta t;
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(30, 30), t.tarjeta.mapToGlobal(QPoint(30, 30)));
    QApplication::sendEvent(t.boton, &e);
    // Reading the menu straight after sendEvent needs it to open without blocking; a modal one
    // would hold the test in the line above.
    ASSERT_NE(t.pulsacion->menuContextual(), nullptr);
    QStringList textos;
    for (QAction *a : t.pulsacion->menuContextual()->actions())
        textos << a->text();
    EXPECT_EQ(textos, (QStringList{u("Editar"), u("Eliminar")}));
    EXPECT_FALSE(t.pulsacion->hundido());
    EXPECT_FALSE(t.pulsacion->abierto());
    t.pulsacion->menuContextual()->close();

    EXPECT_TRUE(TaAccesible::acciones(&t.tarjeta).contains(u("Acciones de Ventas")));
    // The accessible action goes by the label given to `aplicar`, and running it opens the popover
    // at once, with no press or hold.
    EXPECT_TRUE(TaAccesible::ejecutar(&t.tarjeta, u("Acciones de Ventas")));
    EXPECT_TRUE(t.pulsacion->abierto());
    // Return on a row chooses it from the keyboard.
    TaMenuPopover *popover = t.pulsacion->popover();
    QTest::keyClick(popover->filas().at(0), Qt::Key_Return);
    EXPECT_EQ(t.hechas, QStringList{u("editar")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !t.pulsacion->abierto(); }, 1000));
}

TEST(TaFilaPulsable, ResalteYCursor)
{
    ConApariencia claro(false);
    {
        // The inner block ends this guard before the one for full motion is made, so the two never
        // overlap.
        ConMovimiento reducido(true);
        QWidget fila;
        fila.resize(200, 32);
        auto *p = TaFilaPulsable::aplicar(&fila, 8, true);
        fila.show();
        EXPECT_EQ(fila.cursor().shape(), Qt::PointingHandCursor);
        const QImage antes = fila.grab().toImage();
        entrar(&fila);
        EXPECT_TRUE(p->dentro());
        EXPECT_DOUBLE_EQ(p->opacidad(), 1); // no animation under reduced motion
        const QImage dentro = fila.grab().toImage();
        EXPECT_NE(antes, dentro);
        // Repeated reports change nothing; leaving or hiding goes back.
        entrar(&fila);
        salir(&fila);
        EXPECT_FALSE(p->dentro());
        EXPECT_DOUBLE_EQ(p->opacidad(), 0);
        entrar(&fila);
        // No leave event is sent by the test here: hiding the row must be enough to clear the
        // hover state.
        fila.hide();
        EXPECT_FALSE(p->dentro());
    }
    ConMovimiento movimiento(false);
    QWidget sinRealce;
    sinRealce.resize(200, 32);
    auto *p = TaFilaPulsable::aplicar(&sinRealce, 8, false);
    sinRealce.show();
    const QImage antes = sinRealce.grab().toImage();
    entrar(&sinRealce);
    EXPECT_TRUE(p->dentro());
    // No event loop runs between entering and this line, so the animation cannot have finished
    // yet.
    EXPECT_LT(p->opacidad(), 1); // animating
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->opacidad() == 1; }, 1000));
    // Without the highlight the hover state and opacity are still tracked, but nothing is drawn.
    // The images are compared at full opacity, since a highlight just starting could be too faint
    // to show.
    EXPECT_EQ(sinRealce.grab().toImage(), antes);
    EXPECT_EQ(sinRealce.cursor().shape(), Qt::PointingHandCursor);
}
