// A task's people menus (Responsables, Corresponsables, Observadores), opened from their button at
// the detail's trailing edge, and the task sheet's people pickers lie inside their window:
// left-aligned at the button they went past the window's edge, pushed flush against the screen's.
#include "PantallaTrabajo.h"

#include "work/detalle/DetalleTareaView.h"
#include "work/kit/SelectorPersonasTrabajo.h"

#include "kit/SelectorGente.h"

#include "model/Documentos.h"
#include "support/CapturaPng.h"

#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Puts the window against the screen's trailing edge, opens the task's detail and then each people
// menu in turn, checking that the popup's rectangle stays inside the window. Each menu is measured
// and closed by a timer while its own loop runs, and a picture of the window with the menu drawn
// in is saved.
TEST_F(Pantalla, LosMenusDeRepartoAbrenDentroDeLaVentana)
{
    ASSERT_TRUE(crear("t1", doc::mapa({{"titulo", "Revisar el inventario"},
                                       {"estado", "Pendiente"},
                                       {"hecha", db::Value(false)},
                                       {"creadorUid", db::Value(ana.toStdString())},
                                       {"responsables", db::Value(db::Array{db::Value(ana.toStdString())})}})));
    ASSERT_TRUE(esperarQue([&] { return pantalla->filas()->filaDe(QStringLiteral("t1")) >= 0; }));
    // The window's first size, its trailing edge at the screen's.
    const QRect zona = ventana->screen()->availableGeometry();
    // Never larger than the screen's free area, so that a small test screen does not itself push
    // the window out.
    ventana->resize(std::min(1180, zona.width()), std::min(760, zona.height()));
    // `QRect::right()` is the last pixel inside, hence the + 1: with a free area from 0 to 1919
    // and a frame 1180 wide, the window starts at 740.
    ventana->move(zona.right() + 1 - ventana->frameGeometry().width(), zona.top());
    QTest::qWait(50);
    QTest::mouseClick(pantalla->lista()->viewport(), Qt::LeftButton, {}, filaRect(QStringLiteral("t1")).center());
    DetalleTareaView *d = nullptr;
    ASSERT_TRUE(esperarQue([&] {
        d = qobject_cast<DetalleTareaView *>(detalle->cuerpo());
        return d && d->tarea().id == QLatin1String("t1");
    }));
    girar(30);
    for (const char *titulo : {"Responsables", "Corresponsables", "Observadores"}) {
        SCOPED_TRACE(titulo);
        auto *boton = d->findChild<QToolButton *>(QStringLiteral("reparto.") + QString::fromUtf8(titulo));
        ASSERT_TRUE(boton);
        ASSERT_TRUE(boton->menu());
        QMenu *menu = boton->menu();
        // showMenu runs the menu's own loop: what is seen is read inside it, then the menu closes.
        QRect r;
        QPixmap imagen;
        bool visto = false;
        // Polls every 20 ms from inside the menu's loop. Ticks before the menu is visible do
        // nothing; the first one after takes its geometry and picture, then hides it, which lets
        // `showMenu` return.
        QTimer lector;
        lector.setInterval(20);
        QObject::connect(&lector, &QTimer::timeout, menu, [&] {
            if (!menu->isVisible())
                return;
            r = menu->geometry();
            imagen = menu->grab();
            visto = true;
            menu->hide();
        });
        lector.start();
        // Deferred to the loop that `esperarQue` runs: called directly, `showMenu` would block
        // here before the wait began.
        QTimer::singleShot(0, boton, [boton] { boton->showMenu(); });
        ASSERT_TRUE(esperarQue([&] { return visto && !menu->isVisible(); }));
        lector.stop();
        // A window covering x 740 to 1919 therefore accepts a menu up to x 1921.
        const QRect dentro = ventana->geometry().adjusted(0, 0, 2, 2);   // the test platform's 2 px frame
        EXPECT_TRUE(dentro.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << " in "
                                        << dentro.x() << "," << dentro.y() << " " << dentro.width() << "x" << dentro.height();
        // With the screen ending at x 1919, the menu may reach x 1914 at most.
        EXPECT_GT(zona.right() - r.right(), 4) << "not flush against the screen's edge";
        QImage vista = ventana->grab().toImage();
        {
            // The popup is a window of its own and is missing from the grab, so it is painted in
            // at its offset from the window. The inner scope ends the painter before the image is
            // saved.
            QPainter p(&vista);
            p.drawPixmap(r.topLeft() - ventana->geometry().topLeft(), imagen);
        }
        vista.save(carpetaCapturas() + QStringLiteral("/trabajo-menu-reparto-%1.png").arg(QString::fromUtf8(titulo)));
        girar(20);
    }
}

// The task sheet's people pickers ("Añadir" at the trailing end of their header) open inside the
// sheet's window too.
TEST(SelectorPersonasEnVentana, ElMenuDeAnadirNoSaleDeLaVentana)
{
    QList<Persona> personas;
    for (int i = 0; i < 4; ++i) {
        Persona p;
        p.id = QStringLiteral("p%1").arg(i);
        p.nombre = QStringLiteral("Persona %1").arg(i);
        personas << p;
    }
    const QRect zona = QGuiApplication::primaryScreen()->availableGeometry();
    for (const char *titulo : {"Responsables", "Observadores"}) {
        SCOPED_TRACE(titulo);
        QWidget hoja;
        auto *v = new QVBoxLayout(&hoja);
        // The layout gives the picker to `hoja` as its parent, so it is destroyed with the sheet
        // at the end of each round.
        auto *s = new SelectorPersonasTrabajo(QString::fromUtf8(titulo), personas, {}, QStringLiteral("person"), TaColor::azul(),
                                              QStringLiteral("p0"), true);
        v->addWidget(s);
        v->addStretch(1);
        hoja.resize(420, 480);
        // Half of 420x480, which centres the sheet and leaves the screen's edges out of the
        // result.
        hoja.move(zona.center() - QPoint(210, 240));
        hoja.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&hoja));
        // This popup is available as soon as the click returns, so no timer is needed to read it.
        QTest::mouseClick(s->botonAnadir(), Qt::LeftButton);
        ASSERT_TRUE(s->selector());
        // The selector sits inside the popup; `window()` gives the top-level widget whose geometry
        // is in screen coordinates, like the sheet's.
        QWidget *menu = s->selector()->window();
        ASSERT_TRUE(esperarQue([&] { return menu->isVisible(); }));
        const QRect r = menu->geometry();
        const QRect dentro = hoja.geometry().adjusted(0, 0, 2, 2);   // the test platform's 2 px frame
        // Only the left and right edges are checked; the popup's height is left free.
        EXPECT_LE(r.right(), dentro.right()) << "past the window's edge: " << r.right() << " > " << dentro.right();
        EXPECT_GE(r.left(), dentro.left());
        QImage vista = hoja.grab().toImage();
        {
            QPainter p(&vista);
            p.drawPixmap(r.topLeft() - hoja.geometry().topLeft(), menu->grab());
        }
        vista.save(carpetaCapturas() + QStringLiteral("/trabajo-selector-anadir-%1.png").arg(QString::fromUtf8(titulo)));
        // Closed before the sheet goes out of scope and the next title opens its own.
        menu->close();
        girar(20);
    }
}
