// The bubble gestures over a painted list, driven offscreen with real mouse events: the context
// menu, the long press and the sideways drag.
#include "chat/burbuja/TaGestosLista.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace {

// Two rows: "a" (gestures on, reply and thread), "b" (gestures off), nothing below 200.
struct Lista {
    // Declared before `gestos`, which gets its address: members are built in declaration order and
    // destroyed in reverse, so the widget outlives the gestures object.
    QWidget viewport;
    TaGestosLista gestos;
    Lista()
        : gestos(&viewport, [](QPoint p) -> std::optional<TaGestosLista::Fila> {
              // Half-open ranges: y = 99 is row "a", y = 100 is row "b", and y = 200 is already no
              // row.
              if (p.y() < 0 || p.y() >= 200)
                  return std::nullopt;
              if (p.y() < 100)
                  return TaGestosLista::Fila{QStringLiteral("a"), true, 1, 1};
              return TaGestosLista::Fila{QStringLiteral("b"), false, 1, 0};
          })
    {
        // At 300 high, the strip from y = 200 to 299 lies inside the widget but belongs to no row;
        // the tests use y = 250 there as "elsewhere".
        viewport.resize(400, 300);
    }

    // `boton` is the button that caused this event and `botones` those still held after it: a move
    // passes NoButton with LeftButton, a release the reverse.
    void raton(QEvent::Type tipo, QPoint p, Qt::MouseButton boton, Qt::MouseButtons botones)
    {
        // sendEvent delivers before returning, so the event can live on the stack and callers can
        // check results at once.
        QMouseEvent e(tipo, QPointF(p), QPointF(viewport.mapToGlobal(p)), boton, botones, Qt::NoModifier);
        QApplication::sendEvent(&viewport, &e);
    }
    void pulsar(QPoint p) { raton(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); }
    void soltar(QPoint p) { raton(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }
    // A drag from `desde` by `dx`, `dy` in ten steps, then the release.
    void arrastrar(QPoint desde, int dx, int dy)
    {
        pulsar(desde);
        // Multiplying before dividing keeps the integer steps even: dx = 210 gives 21, 42, up to
        // 210, so the last move lands where the release happens.
        for (int i = 1; i <= 10; ++i)
            raton(QEvent::MouseMove, desde + QPoint(dx * i / 10, dy * i / 10), Qt::NoButton, Qt::LeftButton);
        soltar(desde + QPoint(dx, dy));
    }
};

} // namespace

TEST(BurbujaGestosLista, MenuContextualPrimero)
{
    Lista l;
    QSignalSpy menu(&l.gestos, &TaGestosLista::menuPedido);
    // Right-click opens the menu on any bubble, with or without the other gestures.
    for (const auto &[punto, clave] : {std::pair{QPoint(50, 50), "a"}, std::pair{QPoint(50, 150), "b"}}) {
        QContextMenuEvent e(QContextMenuEvent::Mouse, punto, l.viewport.mapToGlobal(punto));
        QApplication::sendEvent(&l.viewport, &e);
        // Has to stop the test here, as takeFirst on an empty spy is invalid. Taking the entry
        // also leaves the spy empty for the next point.
        ASSERT_FALSE(menu.isEmpty());
        EXPECT_EQ(menu.takeFirst().at(0).toString(), QString::fromLatin1(clave));
    }
    QContextMenuEvent fuera(QContextMenuEvent::Mouse, QPoint(50, 250), QPoint(50, 250));
    QApplication::sendEvent(&l.viewport, &fuera);
    EXPECT_TRUE(menu.isEmpty());
}

TEST(BurbujaGestosLista, PulsacionLarga)
{
    Lista l;
    QSignalSpy menu(&l.gestos, &TaGestosLista::menuPedido);
    l.pulsar({60, 40});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menu.isEmpty(); }, 5000));
    EXPECT_EQ(menu.first().at(0).toString(), QStringLiteral("a"));
    l.soltar({60, 40});

    // Without gestures, or moving away before the time, no menu.
    menu.clear();
    l.pulsar({60, 140});
    // Proves something only while 700 ms exceeds the long-press time.
    QTest::qWait(700);
    l.soltar({60, 140});
    l.pulsar({60, 40});
    // 20 points down, from y = 40 to 60, still inside row "a": the movement itself cancels the
    // press, not a change of row.
    l.raton(QEvent::MouseMove, {60, 60}, Qt::NoButton, Qt::LeftButton);
    QTest::qWait(700);
    l.soltar({60, 60});
    EXPECT_TRUE(menu.isEmpty());
}

TEST(BurbujaGestosLista, Deslizar)
{
    Lista l;
    QSignalSpy accion(&l.gestos, &TaGestosLista::accionPedida);
    const struct {
        const char *nombre;
        QPoint desde;
        int dx, dy;
        const char *accion; // empty: none
        // Offset expected after the release; the 80-point drag rests at 76, not where the pointer
        // stopped.
        double reposo;
    } casos[] = {
        {"210 a la derecha: responde", {100, 50}, 210, 0, "responder", 0},
        {"210 a la izquierda: abre el hilo", {300, 50}, -210, 0, "hilo", 0},
        {"80 a la derecha: queda abierto", {100, 50}, 80, 0, "", 76},
        {"30: vuelve", {100, 50}, 30, 0, "", 0},
        {"vertical: de la lista", {100, 20}, 10, 70, "", 0},
        {"sin gestos: nada", {100, 150}, 210, 0, "", 0},
    };
    for (const auto &c : casos) {
        accion.clear();
        l.arrastrar(c.desde, c.dx, c.dy);
        // Tests the first character, so "" counts as no action.
        if (*c.accion) {
            ASSERT_EQ(accion.size(), 1) << c.nombre;
            EXPECT_EQ(accion.first().at(1).toString(), QString::fromLatin1(c.accion)) << c.nombre;
        } else {
            EXPECT_TRUE(accion.isEmpty()) << c.nombre;
        }
        const QString clave = c.desde.y() < 100 ? QStringLiteral("a") : QStringLiteral("b");
        EXPECT_DOUBLE_EQ(l.gestos.desplazamiento(clave), c.reposo) << c.nombre;
        // A press elsewhere closes a bubble left open.
        l.pulsar({10, 250});
        l.soltar({10, 250});
        // Each case must end at 0, because `l` is shared and an open bubble would carry into the
        // next one.
        EXPECT_DOUBLE_EQ(l.gestos.desplazamiento(clave), 0) << c.nombre;
    }
}

TEST(BurbujaGestosLista, ElDesplazamientoSigueAlPuntero)
{
    Lista l;
    QSignalSpy cambio(&l.gestos, &TaGestosLista::desplazamientoCambio);
    l.pulsar({100, 50});
    l.raton(QEvent::MouseMove, {110, 50}, Qt::NoButton, Qt::LeftButton);
    l.raton(QEvent::MouseMove, {150, 51}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(l.gestos.arrastrando(), QStringLiteral("a"));
    // Measured from the press, 150 - 100 = 50, not from the previous move, which would give 40.
    EXPECT_DOUBLE_EQ(l.gestos.desplazamiento(QStringLiteral("a")), 50);
    EXPECT_FALSE(cambio.isEmpty());
    l.soltar({150, 51});
    EXPECT_TRUE(l.gestos.arrastrando().isEmpty());
}
