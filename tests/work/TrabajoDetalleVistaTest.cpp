// The detail column as a widget against a real embedded service: the placeholder, the selected
// task's title, the main button and Ctrl+D (close and reopen), and the more menu (favourite,
// postpone, duplicate, delete after its confirmation); captures in light and dark.
#include "work/detalle/TrabajoDetalle.h"
#include "work/kit/VaciosTrabajo.h"

#include "kit/TaMenuCompartir.h"
#include "media/visor/TaArchivoCompartido.h"

#include "EntornoTareas.h"
#include "support/CapturaPng.h"

#include "theme/color/TaApariencia.h"

#include <QClipboard>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Matches the visible label exactly and returns the first hit, or nullptr when the menu has no
// such item. Labels that follow the task's state can therefore be awaited through it, and a call
// chained straight onto the result needs the label to be present at that moment.
QAction *accion(QMenu *menu, const QString &texto)
{
    for (QAction *a : menu->actions())
        if (a->text() == texto)
            return a;
    return nullptr;
}

// `modelo` is built over the base's `e.db`. As a member of the derived struct it is destroyed
// before the base's members, so the database outlives the model that refers to it.
struct DetalleVista : EntornoTareas {
    std::unique_ptr<TrabajoModelo> modelo;

    void SetUp() override
    {
        EntornoTareas::SetUp();
        // `pideEntrega` is written as false on purpose: with the field missing, the main button
        // opens the delivery sheet, as the "t2" test shows, instead of closing the task directly.
        ASSERT_TRUE(crear("t1", doc::mapa({{"titulo", "Preparar el informe"}, {"hecha", false}, {"pideEntrega", false},
                                           {"creadorUid", ana.toStdString()}, {"prioridad", "Alta"}})));
        modelo = std::make_unique<TrabajoModelo>(*e.db);
        modelo->iniciar("e1", ana, "Ana");
        // The record reaches the model through the event loop, so each test starts only once "t1"
        // can be looked up and selected.
        ASSERT_TRUE(esperarQue([&] { return modelo->tareas().tarea("t1") != nullptr; }));
    }
    // The appearance is shared by the whole process and the first test switches it to dark.
    // Resetting it here also covers a test that an ASSERT ends early, because gtest still runs
    // TearDown then.
    void TearDown() override { TaApariencia::compartida().setModo(TaApariencia::Modo::Claro); }
};

} // namespace

TEST_F(DetalleVista, CerrarReabrirFavoritaPosponerDuplicarYEliminar)
{
    TrabajoDetalle col(*modelo);
    col.resize(520, 420);
    col.show();
    // Qt matches window shortcuts against the active window, so the column is activated and
    // focused before any Ctrl+D is sent.
    QApplication::setActiveWindow(&col);
    col.setFocus();
    QList<VistaDetalle::Tipo> vistas;
    // Records the view type only when it differs from the last one noted: tarea, tarea, vacio,
    // tarea is kept as tarea, vacio, tarea.
    QObject::connect(modelo.get(), &TrabajoModelo::cambio, &col, [&] {
        if (vistas.isEmpty() || vistas.last() != vistaDetalle(*modelo).tipo)
            vistas << vistaDetalle(*modelo).tipo;
    });
    // Nothing selected: the tasks tab's placeholder; main, edit and more buttons disabled.
    auto *vacio = qobject_cast<NoDisponibleTrabajo *>(col.cuerpo());
    ASSERT_NE(vacio, nullptr);
    EXPECT_EQ(vacio->titulo(), QStringLiteral("Selecciona una tarea"));
    EXPECT_FALSE(col.botonPrincipal()->isEnabled());
    EXPECT_FALSE(col.botonMas()->isEnabled());
    // "Editar" says what it waits for, and a click on it opens nothing.
    EXPECT_FALSE(col.botonEditar()->isEnabled());
    EXPECT_EQ(col.botonEditar()->toolTip(), QStringLiteral("Elige una tarea para editarla"));
    QTest::mouseClick(col.botonEditar(), Qt::LeftButton);
    EXPECT_FALSE(modelo->hoja().has_value());
    QTest::keyClick(&col, Qt::Key_D, Qt::ControlModifier);
    EXPECT_FALSE(store->tarea("t1")->hecha);

    QStringList titulos;
    // Connected after the placeholder checks, so the list holds only titles announced from the
    // selection onwards. The exact comparison below also fails if the same title is announced
    // twice.
    QObject::connect(&col, &TrabajoDetalle::tituloCambio, [&](const QString &t, const QString &) { titulos << t; });
    modelo->setTareaSel(QStringLiteral("t1"));
    EXPECT_EQ(col.titulo(), QStringLiteral("Preparar el informe"));
    EXPECT_EQ(col.subtitulo(), QStringLiteral("Tareas"));
    EXPECT_EQ(titulos, QStringList{"Preparar el informe"});
    QWidget *vistaTarea = col.cuerpo();
    EXPECT_EQ(col.botonPrincipal()->toolTip(), QStringLiteral("Marcar hecha (Ctrl+D)"));
    EXPECT_TRUE(col.botonEditar()->isEnabled());
    EXPECT_EQ(col.botonEditar()->toolTip(), QStringLiteral("Editar (Ctrl+E, o doble clic en la fila)"));

    // The main button closes the task on the service; Ctrl+D reopens it.
    QTest::mouseClick(col.botonPrincipal(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return campo("t1", "hecha") == db::Value(true); }));
    // The service holding the new value does not mean the column shows it yet. Waiting for the
    // tooltip makes sure Ctrl+D acts on a task the column already sees as closed.
    ASSERT_TRUE(esperarQue([&] { return col.botonPrincipal()->toolTip() == QStringLiteral("Reabrir (Ctrl+D)"); }));
    QTest::keyClick(&col, Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(esperarQue([&] { return campo("t1", "hecha") == db::Value(false); }));

    // Favourite from the more menu.
    QMenu *menu = col.menuMas();
    ASSERT_NE(accion(menu, "Marcar favorita"), nullptr);
    accion(menu, "Marcar favorita")->trigger();
    ASSERT_TRUE(esperarQue([&] { return campo("t1", "favorito") == db::Value(true); }));
    // The item names the opposite of the current state, so finding this label proves that the
    // change came back to the column as well as reaching the service.
    ASSERT_TRUE(esperarQue([&] { return accion(col.menuMas(), "Quitar de favoritas") != nullptr; }));
    // An edit of the shown record keeps its view.
    vistaTarea = col.cuerpo();
    // Cleared so that only the views reported during the next edit are judged.
    vistas.clear();
    accion(col.menuMas(), "Quitar de favoritas")->trigger();
    ASSERT_TRUE(esperarQue([&] { return campo("t1", "favorito") == db::Value(false); }));
    ASSERT_TRUE(esperarQue([&] { return accion(col.menuMas(), "Marcar favorita") != nullptr; }));
    // Compares pointers: the very same widget must still be in place, not an equal one rebuilt for
    // the new data.
    EXPECT_EQ(col.cuerpo(), vistaTarea);
    // A brief return to the placeholder would leave vacio in the list and fail here, even though
    // the final view is right again.
    EXPECT_TRUE(vistas.isEmpty() || vistas == QList{VistaDetalle::Tipo::tarea});

    // Postpone to tomorrow: a due date appears.
    accion(col.menuMas(), "Posponer a mañana")->trigger();
    // Checks only that a timestamp was written, not which day it falls on.
    ASSERT_TRUE(esperarQue([&] { return campo("t1", "venceTs").isTimestamp(); }));

    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    EXPECT_FALSE(capturarPng(&col, QStringLiteral("trabajo-detalle-claro")).isEmpty());
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    col.update();
    EXPECT_FALSE(capturarPng(&col, QStringLiteral("trabajo-detalle-oscuro")).isEmpty());

    // Duplicate: the copy becomes the selected task, a fresh view.
    accion(col.menuMas(), "Duplicar")->trigger();
    ASSERT_TRUE(esperarQue([&] { return modelo->tareaSel() && *modelo->tareaSel() != QStringLiteral("t1"); }));
    // Kept as a copy because the selection goes back to "t1" further down.
    const QString copia = *modelo->tareaSel();
    ASSERT_TRUE(esperarQue([&] { return store->tarea(copia) != nullptr; }));
    EXPECT_EQ(col.vista().identidad, copia);

    // Delete asks first; cancelling keeps the task, confirming deletes it.
    modelo->setTareaSel(QStringLiteral("t1"));
    accion(col.menuMas(), "Eliminar")->trigger();
    // The dialog is inspected right after `trigger()`, so the delete action has to return with the
    // confirmation open; a blocking `exec()` would stall the test here.
    ASSERT_NE(col.confirmacion(), nullptr);
    QPushButton *cancelar = nullptr;
    QPushButton *eliminar = nullptr;
    for (QAbstractButton *b : col.confirmacion()->buttons()) {
        if (b->text() == QStringLiteral("Cancelar"))
            cancelar = qobject_cast<QPushButton *>(b);
        if (b->text() == QStringLiteral("Eliminar"))
            eliminar = qobject_cast<QPushButton *>(b);
    }
    ASSERT_TRUE(cancelar && eliminar);
    QTest::mouseClick(cancelar, Qt::LeftButton);
    EXPECT_FALSE(modelo->tareaAEliminar());
    // One pass of the event loop lets pending work run before the service itself, not the local
    // store, is asked whether the task is still there.
    QCoreApplication::processEvents();
    EXPECT_TRUE(e.leer(ruta("t1")).has_value());

    accion(col.menuMas(), "Eliminar")->trigger();
    ASSERT_NE(col.confirmacion(), nullptr);
    // Nothing is clicked if no button carries this label; the wait below then fails.
    for (QAbstractButton *b : col.confirmacion()->buttons())
        if (b->text() == QStringLiteral("Eliminar"))
            QTest::mouseClick(b, Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return !e.leer(ruta("t1")).has_value(); }));
    // The task left the store: the placeholder again.
    ASSERT_TRUE(esperarQue([&] { return col.vista().tipo == VistaDetalle::Tipo::vacio; }));
}

TEST_F(DetalleVista, EntregaCanceladaNoEscribeYCompletadaCierra)
{
    ASSERT_TRUE(crear("t2", doc::mapa({{"titulo", "Con entrega"}, {"hecha", false}, {"creadorUid", ana.toStdString()}})));
    ASSERT_TRUE(esperarQue([&] { return modelo->tareas().tarea("t2") != nullptr; }));
    TrabajoDetalle col(*modelo);
    col.show();
    modelo->setTareaSel(QStringLiteral("t2"));
    // `pideEntrega` missing: closing opens the delivery sheet.
    QTest::mouseClick(col.botonPrincipal(), Qt::LeftButton);
    ASSERT_NE(col.hojaEntrega(), nullptr);
    EXPECT_FALSE(capturarPng(col.hojaEntrega(), QStringLiteral("trabajo-hoja-entrega")).isEmpty());
    // Escape must both clear the pending delivery in the model and leave `hecha` false on the
    // service.
    QTest::keyClick(col.hojaEntrega(), Qt::Key_Escape);
    EXPECT_FALSE(modelo->tareaAEntregar());
    QCoreApplication::processEvents();
    EXPECT_EQ(campo("t2", "hecha"), db::Value(false));

    QTest::mouseClick(col.botonPrincipal(), Qt::LeftButton);
    ASSERT_NE(col.hojaEntrega(), nullptr);
    // Found by object name, so the button's wording can change. The sheet is accepted as it
    // opened, with nothing typed in.
    auto *completar = col.hojaEntrega()->findChild<QPushButton *>(QStringLiteral("aceptarHoja"));
    ASSERT_NE(completar, nullptr);
    QTest::mouseClick(completar, Qt::LeftButton);
    // The pending delivery is cleared as soon as the sheet is accepted, while the write is awaited
    // separately.
    EXPECT_FALSE(modelo->tareaAEntregar());
    ASSERT_TRUE(esperarQue([&] { return campo("t2", "hecha") == db::Value(true); }));
}

TEST_F(DetalleVista, ElResumenOfreceCompartirYCopiarElReporte)
{
    TrabajoDetalle col(*modelo);
    col.resize(520, 420);
    col.show();
    modelo->setPestana(PestanaTrabajo::resumen);
    const ResumenDatos &d = modelo->resumenDatos();
    // Taken before any action runs, as the one text that both the clipboard and the mail must
    // carry.
    const QString informe = d.texto();
    // The summary needs no selected task: its more menu is enabled while editing stays disabled,
    // with a tooltip giving its own reason.
    ASSERT_TRUE(col.botonMas()->isEnabled());
    EXPECT_FALSE(col.botonEditar()->isEnabled());
    EXPECT_EQ(col.botonEditar()->toolTip(), QStringLiteral("El reporte no se edita"));
    QMenu *menu = col.menuMas();
    QStringList textos;
    for (const QAction *a : menu->actions())
        textos << a->text();
    // Exact equality fixes the order too, and an extra entry would fail, even a separator with
    // empty text.
    EXPECT_EQ(textos, (QStringList{"Compartir", "Copiar reporte"}));

    // Emptied first so that text left from earlier cannot satisfy the check.
    QApplication::clipboard()->clear();
    accion(menu, "Copiar reporte")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), informe);

    // The share item is the app's share menu, over the report under its period's subject.
    auto *compartir = qobject_cast<TaMenuCompartir *>(accion(menu, "Compartir")->menu());
    ASSERT_TRUE(compartir);
    const auto antes = TaMenuCompartir::abridor();
    QList<QUrl> abiertas;
    // The opener is reached through a shared reference, so this recorder replaces it for every
    // share menu. It notes the address and reports success without opening a mail program.
    TaMenuCompartir::abridor() = [&](const QUrl &u) {
        abiertas << u;
        return true;
    };
    // The menu is never popped up here, so its signal is emitted by hand before the mail entry is
    // looked up.
    emit compartir->aboutToShow();
    QAction *correo = compartir->findChild<QAction *>(QStringLiteral("compartir:correo"));
    ASSERT_TRUE(correo);
    correo->trigger();
    // Put back before the results are checked, since the recorder refers to the local `abiertas`
    // list.
    TaMenuCompartir::abridor() = antes;
    ASSERT_EQ(abiertas.size(), 1);
    // The expected address comes from the same helper, so this checks the subject and body handed
    // to it: the period's title after "Resumen · ", then a heading, a blank line and the report.
    EXPECT_EQ(abiertas[0], TaArchivoCompartido::correo(QStringLiteral("Resumen · ") + d.tituloPeriodo,
                                                       QStringLiteral("Resumen de Trabajo de Tandelo\n\n") + informe));
}
