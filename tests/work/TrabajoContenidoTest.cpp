// The work area's main screen beside the detail column, as the window puts them, against a real
// embedded service: creating a task from the new-task sheet, the painted list and its selection
// driving the detail column, Ctrl+D from the list, a refusal of the gate, the sheets not built
// yet, the acceptance cards.
#include "work/detalle/TrabajoDetalle.h"
#include "work/kit/VaciosTrabajo.h"
#include "work/pantalla/ListaTareasTrabajo.h"
#include "work/pantalla/MenuTareaTrabajo.h"
#include "work/pantalla/PanelTareasTrabajo.h"
#include "work/pantalla/PanelesTrabajo.h"
#include "work/pantalla/TrabajoContenido.h"

#include "PantallaTrabajo.h"
#include "support/CapturaPng.h"

#include "theme/color/TaApariencia.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QWheelEvent>
#include "theme/controles/TaComandosArea.h"
#include "work/FechasTrabajo.h"
#include "theme/EntornoTema.h"
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>


// Walks one session from empty list to reopened task, and each stage leans on the one before:
// creating the second task leaves it selected, so the later click on the first row is a real
// change of selection, and that click chooses the task Ctrl+D then closes and reopens.
TEST_F(Pantalla, CrearSeleccionarYCerrarDesdeLaLista)
{
    // Nothing yet: the day's header counting 0 over the empty day's row; the sheet's "Crear"
    // waits for a title.
    ASSERT_TRUE(esperarQue([&] { return pantalla->lista()->isVisible() && filaVacioDia() >= 0; }));
    EXPECT_EQ(pantalla->filas()->index(filaVacioDia()).data().toString(), QStringLiteral("Sin nada para hoy"));
    // Two rows are the section header and the empty-day row, so this also proves that an empty
    // section adds no link row.
    ASSERT_EQ(pantalla->filas()->filas().size(), 2);
    EXPECT_EQ(pantalla->filas()->filas()[0].seccion, QStringLiteral("HOY"));
    EXPECT_EQ(pantalla->filas()->filas()[0].conteo, 0);
    static_cast<QAbstractButton *>(pantalla->botonNuevo())->click();
    ASSERT_TRUE(esperarQue([&] { return campoHoja() != nullptr; }));
    // Return with an empty title must create nothing and leave the sheet open. Both are checked
    // without waiting, straight after the key event is delivered.
    QTest::keyClick(campoHoja(), Qt::Key_Return);
    EXPECT_FALSE(modelo->tareaSel());
    EXPECT_TRUE(pantalla->hoja());
    QTest::keyClick(campoHoja(), Qt::Key_Escape);
    // Both sides have to let go of the sheet: the dialog the screen holds and the sheet recorded
    // in the model. The creations below start from that clean state.
    ASSERT_TRUE(esperarQue([&] { return !pantalla->hoja() && !modelo->hoja(); }));

    // Two tasks from the sheet: written for Ana, listed, the newest selected and shown.
    const std::optional<QString> a = crearDesdeCampo(QStringLiteral("Revisar el horno"));
    // The optional is dereferenced from here on, so an empty one has to stop the test here;
    // reading an empty optional is undefined behaviour.
    ASSERT_TRUE(a);
    // Typed with two spaces at either end. The store must hold "Pedir harina" and the detail
    // column must show the same, so the title is trimmed before it is written.
    const std::optional<QString> b = crearDesdeCampo(QStringLiteral("  Pedir harina  "));
    ASSERT_TRUE(b);
    // Having an id does not mean the row is listed yet. filaDe gives a negative number for an id
    // with no row, so the wait ends when both ids have one.
    ASSERT_TRUE(esperarQue([&] { return pantalla->filas()->filaDe(*a) >= 0 && pantalla->filas()->filaDe(*b) >= 0; }));
    EXPECT_EQ(campo(b->toStdString(), "titulo"), db::Value("Pedir harina"));
    // Comparing with a whole one-element array checks that Ana is there and also that nobody else
    // is.
    EXPECT_EQ(campo(b->toStdString(), "responsables"), db::Value(db::Array{db::Value(ana.toStdString())}));
    EXPECT_TRUE(pantalla->lista()->isVisible());
    EXPECT_EQ(detalle->titulo(), QStringLiteral("Pedir harina"));
    // The model keeps the selection by task id and the view keeps it by row. This checks that the
    // two agree after the second task was inserted.
    EXPECT_EQ(pantalla->lista()->currentIndex().row(), pantalla->filas()->filaDe(*b));
    // The header of the section comes first, with its count.
    ASSERT_FALSE(pantalla->filas()->filas().isEmpty());
    // A header row is told from a task row by its null task pointer, so code that walks these rows
    // must test tarea before reading it.
    EXPECT_EQ(pantalla->filas()->filas().first().tarea, nullptr);
    EXPECT_EQ(pantalla->filas()->filas().first().conteo, 2);

    // A click on the other row's painted area selects it; the column follows.
    const QRect r = filaRect(*a);
    // The row is painted and has no widget of its own, so the click is aimed by its rectangle. An
    // invalid one would send the click to a point that has nothing to do with the row.
    ASSERT_TRUE(r.isValid());
    // Set before the click so that there is a notice to clear; without it the check after the
    // click would pass even if changing task cleared nothing.
    modelo->setAviso(QStringLiteral("Un aviso de antes"));
    QTest::mouseClick(pantalla->lista()->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(modelo->tareaSel(), a);
    EXPECT_FALSE(modelo->aviso());   // left behind with the other task
    EXPECT_EQ(detalle->titulo(), QStringLiteral("Revisar el horno"));
    capturarPng(ventana.get(), "pantalla_trabajo_claro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    capturarPng(ventana.get(), "pantalla_trabajo_oscuro");

    // Ctrl+D with the focus in the list closes the selected task; again, it reopens. (The notice
    // above came up as an alert and went with the other task: the window is active again.)
    EXPECT_FALSE(pantalla->alertaAviso());
    // Keyboard focus needs an active window: setFocus on a widget of an inactive window only takes
    // effect once that window is activated. Hence activation first, then focus, then the key.
    QApplication::setActiveWindow(ventana.get());
    pantalla->lista()->setFocus();
    QTest::keyClick(pantalla->lista(), Qt::Key_D, Qt::ControlModifier);
    // Closing has two legitimate outcomes: the task is written as done at once, or the model holds
    // it as waiting for a delivery. The wait accepts either, and the branch below finishes the
    // second.
    ASSERT_TRUE(esperarQue([&] {
        return campo(a->toStdString(), "hecha") == db::Value(true) || modelo->tareaAEntregar().has_value();
    }));
    if (modelo->tareaAEntregar()) {
        // A task that asks for a delivery opens its sheet first; delivering completes it.
        ASSERT_TRUE(detalle->hojaEntrega());
        // Delivered through the model with empty values, without touching the sheet's own
        // controls; what matters here is that the delivery ends with the task done in the store.
        modelo->entregarTarea(*modelo->tareaAEntregar(), QString(), {});
        ASSERT_TRUE(esperarQue([&] { return campo(a->toStdString(), "hecha") == db::Value(true); }));
    }
    // The store is written before the list is known to show it, so the list gets its own wait. The
    // row is looked up again at each try, because closing a task can move it, and the bound check
    // comes before the index is used.
    ASSERT_TRUE(esperarQue([&] {
        const int f = pantalla->filas()->filaDe(*a);
        return f >= 0 && pantalla->filas()->index(f).data(ListaTareasTrabajo::rolHecha).toBool();
    }));
    // Ctrl+D acts according to the state the screen knows. Waiting until the detail's button
    // offers to reopen makes sure that the second key press is read as "reopen" and not as another
    // close.
    ASSERT_TRUE(esperarQue([&] { return detalle->botonPrincipal()->toolTip() == QStringLiteral("Reabrir (Ctrl+D)"); }));
    QApplication::setActiveWindow(ventana.get());   // back from the sheet, as the window manager does
    QTest::keyClick(pantalla->lista(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(esperarQue([&] { return campo(a->toStdString(), "hecha") == db::Value(false); }));
}

// Sheets are driven from both ends here: the model asks for one and the screen opens it, or the
// user closes it and the model's request is cleared. Every sheet is taken away before the next is
// requested, so a leftover dialog cannot satisfy a later wait.
TEST_F(Pantalla, RechazoDeLaPuertaYHojasQueAunNoExisten)
{
    // The hook answers with the text of a refusal, or with nullopt to let the gesture through. It
    // refuses the one gesture "tarea.crear", so the sheets opened further down are not stopped by
    // it.
    modelo->bloqueoDeGesto = [](const QString &gesto) -> std::optional<QString> {
        if (gesto == QLatin1String("tarea.crear"))
            return QStringLiteral("Tu puesto no permite crear tareas.");
        return std::nullopt;
    };
    // The new command asks the gate first: its refusal is the notice, no sheet, nothing written.
    static_cast<QAbstractButton *>(pantalla->botonNuevo())->click();
    // Checked with no wait: the refusal is decided during the click itself, and the notice is
    // already in the model when click() returns.
    EXPECT_FALSE(pantalla->hoja());
    EXPECT_EQ(modelo->aviso(), QStringLiteral("Tu puesto no permite crear tareas."));
    EXPECT_TRUE(consultar("empresas/e1/tareas").empty());
    // The notice shows as the alert "Trabajo"; "Entendido" clears it.
    ASSERT_TRUE(esperarQue([&] { return pantalla->alertaAviso() && pantalla->alertaAviso()->isVisible(); }));
    EXPECT_EQ(pantalla->alertaAviso()->windowTitle(), QStringLiteral("Trabajo"));
    EXPECT_EQ(pantalla->alertaAviso()->text(), QStringLiteral("Tu puesto no permite crear tareas."));
    pantalla->alertaAviso()->buttons().first()->click();
    // The alert's pointer has to become null, not just its dialog hidden, since the next notice is
    // awaited by that same pointer.
    ASSERT_TRUE(esperarQue([&] { return !pantalla->alertaAviso(); }));
    EXPECT_FALSE(modelo->aviso());
    // A notice with its own title (a space's deletion says "Espacio"); one cleared by other code
    // takes its alert with it.
    modelo->setAviso(QStringLiteral("Otro aviso"), QStringLiteral("Espacio"));
    ASSERT_TRUE(esperarQue([&] { return pantalla->alertaAviso() != nullptr; }));
    // The second argument of setAviso becomes the window title. The notice above, raised without
    // one, showed "Trabajo".
    EXPECT_EQ(pantalla->alertaAviso()->windowTitle(), QStringLiteral("Espacio"));
    modelo->setAviso(std::nullopt);
    ASSERT_TRUE(esperarQue([&] { return !pantalla->alertaAviso(); }));

    // The agenda opens as its sheet; closing it clears the model's sheet.
    modelo->setHoja(HojaTrabajo{HojaTrabajo::Tipo::agenda});
    // Nothing was clicked: setting the sheet in the model is enough for the screen to open the
    // dialog.
    ASSERT_TRUE(esperarQue([&] { return pantalla->hoja() && pantalla->hoja()->isVisible(); }));
    EXPECT_EQ(pantalla->hoja()->windowTitle(), QStringLiteral("Agenda"));
    EXPECT_EQ(pantalla->hoja()->objectName(), QStringLiteral("hojaAgenda"));
    // The opposite direction: the dialog is dismissed as a user would, and the model must forget
    // the sheet. Otherwise it would go on claiming that one is open.
    pantalla->hoja()->reject();
    ASSERT_TRUE(esperarQue([&] { return !pantalla->hoja(); }));
    EXPECT_FALSE(modelo->hoja());
    // The editor of a goal that is not there says so under its title.
    modelo->setHoja(HojaTrabajo{HojaTrabajo::Tipo::editarMeta, QStringLiteral("m1")});
    ASSERT_TRUE(esperarQue([&] { return pantalla->hoja() && pantalla->hoja()->isVisible(); }));
    EXPECT_EQ(pantalla->hoja()->windowTitle(), QStringLiteral("Editar meta"));
    // The title is that of the editor, so it cannot tell the two apart; the object name shows that
    // the sheet for something not available was opened instead of an editor for "m1".
    EXPECT_EQ(pantalla->hoja()->objectName(), QStringLiteral("hojaNoDisponible"));
    pantalla->hoja()->reject();
    ASSERT_TRUE(esperarQue([&] { return !pantalla->hoja(); }));
    EXPECT_FALSE(modelo->hoja());
    // The members of a space that is not there: "El espacio ya no está disponible".
    modelo->setHoja(HojaTrabajo{HojaTrabajo::Tipo::miembrosEspacio, QStringLiteral("sin-espacio")});
    ASSERT_TRUE(esperarQue([&] { return pantalla->hoja() != nullptr; }));
    EXPECT_EQ(pantalla->hoja()->objectName(), QStringLiteral("hojaNoDisponible"));
    EXPECT_EQ(pantalla->hoja()->windowTitle(), QStringLiteral("El espacio ya no está disponible"));
    // Cleared by the model: the sheet goes.
    modelo->setHoja(std::nullopt);
    ASSERT_TRUE(esperarQue([&] { return !pantalla->hoja(); }));
    // The calendar is answered by the screen: tasks tab, own view, the month grid.
    modelo->setPestana(PestanaTrabajo::metas);
    // Tab and view are first moved away from where the calendar should lead. Starting from tasks
    // and own view, the checks below would pass without the request doing anything.
    modelo->setVista(VistaTareas::asignadas);
    modelo->setHoja(HojaTrabajo{HojaTrabajo::Tipo::calendario});
    // The request is used up during setHoja: the model holds no sheet afterwards, and the month
    // grid inside the tasks panel is shown instead of a dialog.
    EXPECT_FALSE(modelo->hoja());
    EXPECT_EQ(modelo->pestana(), PestanaTrabajo::tareas);
    EXPECT_EQ(modelo->vista(), VistaTareas::paraTi);
    EXPECT_EQ(pantalla->modoFechas(), ModoFechasTrabajo::mes);
    EXPECT_TRUE(pantalla->panelTareas()->rejilla()->isVisible());
    EXPECT_FALSE(pantalla->hoja());
}

// Star and check are painted areas inside a row, not widgets. The test clicks the rectangles the
// delegate itself lays out and verifies that neither click selects the row, which is why the
// selection stays on the other task throughout.
TEST_F(Pantalla, CheckYEstrellaDeLaFilaPintada)
{
    const std::optional<QString> a = crearDesdeCampo(QStringLiteral("Limpiar la vitrina"));
    const std::optional<QString> b = crearDesdeCampo(QStringLiteral("Contar la caja"));
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(esperarQue([&] { return pantalla->filas()->filaDe(*a) >= 0; }));
    // The task created last is the selected one. It is the baseline for the checks that clicking
    // on the other row's star or check leaves the selection alone.
    ASSERT_EQ(modelo->tareaSel(), b);
    const int fila = pantalla->filas()->filaDe(*a);
    const QRect r = filaRect(*a);
    // The layout is computed for the row's rectangle in the viewport, so its parts can be clicked
    // directly as viewport coordinates. They are fractional rectangles, hence toPoint() on the
    // centre.
    const DisposicionFilaTarea &d = pantalla->delegado()->disposicion(fila, r, false);

    // The star of the other row: marked a favourite in the store, the row not selected by it.
    QTest::mouseClick(pantalla->lista()->viewport(), Qt::LeftButton, {}, d.estrella.center().toPoint());
    ASSERT_TRUE(esperarQue([&] { return campo(a->toStdString(), "favorito") == db::Value(true); }));
    EXPECT_EQ(modelo->tareaSel(), b);
    // The mark is awaited twice, in the store and then in the data the list paints from; the next
    // layout is only right once the list knows the task is a favourite.
    ASSERT_TRUE(esperarQue([&] {
        const TareaPtr t = pantalla->filas()->datosFila(pantalla->filas()->filaDe(*a), false).tarea;
        return t && t->favorito;
    }));

    // Its check: the task is closed (through the delivery sheet when the task asks for one).
    const QRect r2 = filaRect(*a);
    // The layout is taken again and copied, since the starred task has other help text and may
    // have another row. Reusing the earlier rectangles could click on the wrong place.
    const DisposicionFilaTarea d2 = pantalla->delegado()->disposicion(pantalla->filas()->filaDe(*a), r2, false);
    EXPECT_EQ(d2.ayudaEstrella, QStringLiteral("Quitar de favoritas"));
    QTest::mouseClick(pantalla->lista()->viewport(), Qt::LeftButton, {}, d2.check.center().toPoint());
    ASSERT_TRUE(esperarQue([&] {
        return campo(a->toStdString(), "hecha") == db::Value(true) || modelo->tareaAEntregar().has_value();
    }));
    if (modelo->tareaAEntregar()) {
        EXPECT_EQ(modelo->tareaAEntregar()->id, *a);
        modelo->entregarTarea(*modelo->tareaAEntregar(), QString(), {});
        ASSERT_TRUE(esperarQue([&] { return campo(a->toStdString(), "hecha") == db::Value(true); }));
    }
    // Closing the task, even by way of a delivery, must not have made it the selected one.
    EXPECT_EQ(modelo->tareaSel(), b);
    ASSERT_TRUE(esperarQue([&] {
        const int f = pantalla->filas()->filaDe(*a);
        return f >= 0 && pantalla->filas()->index(f).data(ListaTareasTrabajo::rolHecha).toBool();
    }));
    QApplication::setActiveWindow(ventana.get());
    // repaint() paints at once, whereas update() would leave it for the event loop; the picture is
    // then taken from a list that is up to date.
    pantalla->lista()->viewport()->repaint();
    capturarPng(ventana.get(), "pantalla_trabajo_filas_claro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    capturarPng(ventana.get(), "pantalla_trabajo_filas_oscuro");

    // A repaint with nothing changed lays out and paints no row again (the kept image is drawn);
    // a change of appearance paints the rows afresh.
    pantalla->lista()->viewport()->repaint();
    // The counters are read after a first repaint, which settles whatever was still pending. With,
    // say, 12 rows painted so far, the second repaint must leave the number at 12.
    const int antes = pantalla->delegado()->disposicionesCalculadas();
    const int pintadas = pantalla->delegado()->filasPintadas();
    pantalla->lista()->viewport()->repaint();
    EXPECT_EQ(pantalla->delegado()->disposicionesCalculadas(), antes);
    EXPECT_EQ(pantalla->delegado()->filasPintadas(), pintadas);
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    pantalla->lista()->viewport()->repaint();
    EXPECT_GT(pantalla->delegado()->filasPintadas(), pintadas);
    // Colours do not move anything: after a change of appearance rows are painted again, but their
    // layouts must be reused. A rise here would mean the layouts depend on the appearance.
    EXPECT_EQ(pantalla->delegado()->disposicionesCalculadas(), antes);
}

// Two pending assignments, one to accept and one to reject. Accepting is immediate and rejecting
// passes through a dialog, which is opened twice: cancelled first to prove that nothing is
// written, then confirmed.
TEST_F(Pantalla, TarjetaPorAceptarAceptaYRechazaConConfirmacion)
{
    // Writes straight to the service a task that Beto assigned to Ana and she has not answered.
    // The "pendiente" state together with her uid as the assignee is what the list is expected to
    // turn into a card to accept.
    auto asignada = [&](const std::string &id, const char *titulo) {
        return crear(id, db::Value::map({{"titulo", db::Value(std::string(titulo))},
                                         {"descripcion", db::Value(std::string("Antes de las **nueve**"))},
                                         {"responsables", db::Value(db::Array{db::Value(ana.toStdString())})},
                                         {"asignadorUid", db::Value(std::string("beto"))},
                                         {"asignadorNombre", db::Value(std::string("Beto Ruiz"))},
                                         {"asignadoUid", db::Value(ana.toStdString())},
                                         {"estadoAsignacion", db::Value(std::string("pendiente"))},
                                         {"hecha", db::Value(false)}}));
    };
    ASSERT_TRUE(asignada("p1", "Abrir el local"));
    ASSERT_TRUE(asignada("p2", "Cerrar la caja"));
    // Both cards must be listed before any position is measured; if the second arrived later it
    // could push the first away from the rectangle about to be clicked.
    ASSERT_TRUE(esperarQue([&] {
        const int f = pantalla->filas()->filaDe(QStringLiteral("p1"));
        return f >= 0 && pantalla->filas()->index(f).data(ListaTareasTrabajo::rolPorAceptar).toBool()
            && pantalla->filas()->filaDe(QStringLiteral("p2")) >= 0;
    }));
    // Recomputes a card's layout from the task in its row and the rectangle the view gives that
    // row, so the buttons can be clicked where they are painted. The id must already be listed: a
    // negative row would index outside the list.
    auto botones = [&](const char *id) {
        const int f = pantalla->filas()->filaDe(QString::fromLatin1(id));
        const QRect r = pantalla->lista()->visualRect(pantalla->filas()->index(f));
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and cannot be used
        // in a lambda that returns the layout.
        EXPECT_EQ(r.height(), DelegadoTareaTrabajo::kAltoPorAceptar);
        return disponerPorAceptar(*pantalla->filas()->filas()[f].tarea, modelo->dir().personas(), r,
                                  QDateTime::currentDateTime());
    };
    const DisposicionPorAceptar d1 = botones("p1");
    // The card shows the first name alone, "Beto" out of "Beto Ruiz"; the rejection dialog further
    // down uses the full name.
    EXPECT_EQ(d1.quien, QStringLiteral("Beto"));
    EXPECT_FALSE(d1.descripcion.isNull());
    capturarPng(ventana.get(), "pantalla_trabajo_por_aceptar_claro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    capturarPng(ventana.get(), "pantalla_trabajo_por_aceptar_oscuro");

    // Aceptar writes the answer at once, without selecting the card.
    QTest::mouseClick(pantalla->lista()->viewport(), Qt::LeftButton, {}, d1.aceptar.center().toPoint());
    ASSERT_TRUE(esperarQue([&] { return campo("p1", "estadoAsignacion") == db::Value(std::string("aceptada")); }));
    // Accepting is not selecting: a click on the card's button must not fall through to the row
    // underneath.
    EXPECT_NE(modelo->tareaSel(), QStringLiteral("p1"));
    // Once accepted, the first task stops being a card and may take another height, which moves
    // what lies below it. The second card is therefore measured after this wait and not along with
    // the first.
    ASSERT_TRUE(esperarQue([&] {
        const int f = pantalla->filas()->filaDe(QStringLiteral("p1"));
        return f >= 0 && !pantalla->filas()->index(f).data(ListaTareasTrabajo::rolPorAceptar).toBool();
    }));

    // Rechazar asks first; Cancelar writes nothing, the confirmed one marks it rejected.
    const DisposicionPorAceptar d2 = botones("p2");
    // Looked up by object name at each call instead of keeping a pointer, because the dialog goes
    // away when cancelled and the next request brings up another.
    auto confirmacion = [&] { return pantalla->findChild<QMessageBox *>(QStringLiteral("confirmarRechazo")); };
    QTest::mouseClick(pantalla->lista()->viewport(), Qt::LeftButton, {}, d2.rechazar.center().toPoint());
    ASSERT_TRUE(esperarQue([&] { return confirmacion() && confirmacion()->isVisible(); }));
    EXPECT_EQ(confirmacion()->text(), QStringLiteral("«Cerrar la caja» se marcará como rechazada y Beto Ruiz lo verá. "
                                                      "Desde el ordenador no podrás volver a aceptarla."));
    // Buttons are found by their text, so the test does not depend on the order in which the
    // dialog holds them.
    for (QAbstractButton *b : confirmacion()->buttons())
        if (b->text() == QStringLiteral("Cancelar"))
            b->click();
    // findChild returns null once the dialog is no longer a child of the screen. Waiting for that,
    // and not for it to be hidden, keeps the old dialog from being mistaken for the next one.
    ASSERT_TRUE(esperarQue([&] { return !confirmacion(); }));
    EXPECT_FALSE(modelo->tareaARechazar());
    EXPECT_EQ(campo("p2", "estadoAsignacion"), db::Value(std::string("pendiente")));
    // The same rectangle still serves: cancelling wrote nothing, so the card has not changed or
    // moved.
    QTest::mouseClick(pantalla->lista()->viewport(), Qt::LeftButton, {}, d2.rechazar.center().toPoint());
    ASSERT_TRUE(esperarQue([&] { return confirmacion() && confirmacion()->isVisible(); }));
    for (QAbstractButton *b : confirmacion()->buttons())
        if (b->text() == QStringLiteral("Rechazar"))
            b->click();
    ASSERT_TRUE(esperarQue([&] { return campo("p2", "estadoAsignacion") == db::Value(std::string("rechazada")); }));
    EXPECT_FALSE(modelo->tareaARechazar());
}

// The name on a card is chosen in steps: the directory's name, else the handle with "@", else the
// copy of the name kept in the task, else "Sin nombre". Names are cut to their first word.
TEST(FilaPorAceptar, QuienAsigno)
{
    QHash<QString, Persona> dir;
    // Two spaces between the words on purpose: the first name must come out as "Beto", with no
    // blank left behind.
    dir.insert(QStringLiteral("b"), Persona{QStringLiteral("b"), QStringLiteral("Beto  Ruiz")});
    Persona conHandle{QStringLiteral("h")};
    conHandle.handle = QStringLiteral("beto");   // no name: shown by its handle, whole
    dir.insert(QStringLiteral("h"), conHandle);
    struct Caso {
        const char *uid;
        const char *copia;
        const char *quien;
    };
    // The uid "x" is not in the directory, so its two cases depend on the copy alone: empty gives
    // "Sin nombre", "Carla Paz" gives "Carla". For "b" and "h" the copy is empty and the directory
    // has to answer.
    for (const Caso &c : {Caso{"b", "", "Beto"}, Caso{"h", "", "@beto"}, Caso{"x", "", "Sin nombre"},
                          Caso{"x", "Carla Paz", "Carla"}}) {
        Tarea t;
        t.asignadorUid = QString::fromLatin1(c.uid);
        // fromUtf8 and not fromLatin1, as a name may carry accents; the expected text is converted
        // in the same way.
        t.asignadorNombre = QString::fromUtf8(c.copia);
        EXPECT_EQ(quienAsignoTrabajo(t, dir), QString::fromUtf8(c.quien)) << c.uid << " " << c.copia;
    }
}

// Checks the flattening of sections into rows with no screen or service: a header, then that
// section's tasks, in the order given.
TEST(FilasListaTrabajo, CabeceraPorSeccionConTareas)
{
    // Tasks with nothing but an id are enough, since the rows are built from the sections and do
    // not depend on the rest of the task here.
    auto t = [](const char *id) {
        auto p = std::make_shared<Tarea>();
        p->id = QString::fromLatin1(id);
        return TareaPtr(p);
    };
    const QList<SeccionTareas> secciones = {
        {QStringLiteral("atrasadas"), QStringLiteral("ATRASADAS"), {}, {}, {t("a"), t("b")}},
        {QStringLiteral("hoy"), QStringLiteral("HOY"), {}, {}, {}},
        {QStringLiteral("sinFecha"), QStringLiteral("SIN FECHA"), {}, {}, {t("c")}},
    };
    const QList<FilaListaTrabajo> f = filasListaTrabajo(secciones);
    // Seven rows: header and two tasks, header and the empty-day row, header and one task, or 3 +
    // 2 + 2.
    ASSERT_EQ(f.size(), 7);
    EXPECT_EQ(f[0].seccion, QStringLiteral("ATRASADAS"));
    // A header carries the section's title in seccion and its key in id. The empty-day row below
    // differs: its seccion holds the key, "hoy" and not "HOY".
    EXPECT_EQ(f[0].id, QStringLiteral("atrasadas"));
    EXPECT_EQ(f[0].conteo, 2);
    EXPECT_EQ(f[1].tarea->id, QStringLiteral("a"));
    // The empty section keeps its header, counting 0, over one empty-day row and no link.
    EXPECT_EQ(f[3].seccion, QStringLiteral("HOY"));
    EXPECT_EQ(f[3].conteo, 0);
    EXPECT_TRUE(f[4].vacioDia && !f[4].tarea && !f[4].enlace);
    EXPECT_EQ(f[4].seccion, QStringLiteral("hoy"));
    EXPECT_EQ(f[5].seccion, QStringLiteral("SIN FECHA"));
    EXPECT_EQ(f[6].tarea->id, QStringLiteral("c"));
    EXPECT_TRUE(filasListaTrabajo({}).isEmpty());
}

// A closed section shows at most three tasks and a link with the number left out. With three or
// fewer there is nothing to open, so no link appears even when the section is marked as open.
TEST(FilasListaTrabajo, SeccionesCerradasMuestranTresYSuEnlace)
{
    // Ids are the prefix and the position, d0, d1, d2, so the loop below can verify that the rows
    // shown are the first ones and in their order.
    auto tareas = [](const char *pre, int n) {
        QList<TareaPtr> r;
        for (int i = 0; i < n; ++i) {
            auto p = std::make_shared<Tarea>();
            p->id = QString::fromLatin1(pre) + QString::number(i);
            r.append(p);
        }
        return r;
    };
    struct Caso {
        int tareas;
        bool abierta;
        int filasTarea;      // task rows shown
        const char *enlace;  // the link's text, "" when there is none
    };
    // The boundary lies between 3 and 4 tasks: 4 closed hides one, "Ver más (1)"; 9 closed hides 9
    // - 3 = 6. Open sections show them all and offer "Ver menos".
    for (const Caso &c : {Caso{3, false, 3, ""}, Caso{3, true, 3, ""}, Caso{4, false, 3, "Ver más (1)"},
                          Caso{4, true, 4, "Ver menos"}, Caso{9, false, 3, "Ver más (6)"}, Caso{9, true, 9, "Ver menos"}}) {
        const QList<SeccionTareas> secciones = {{QStringLiteral("dia"), QStringLiteral("HOY"), {}, {}, tareas("d", c.tareas)},
                                                {QStringLiteral("sinFecha"), QStringLiteral("SIN FECHA"), {}, {}, tareas("s", 1)}};
        // The set of open sections is keyed by section key, not title. "otra" matches no section
        // and must have no effect.
        const QSet<QString> abiertas = c.abierta ? QSet<QString>{QStringLiteral("dia"), QStringLiteral("otra")} : QSet<QString>{};
        const QList<FilaListaTrabajo> f = filasListaTrabajo(secciones, abiertas);
        const bool conEnlace = *c.enlace != 0;
        // Header, task rows and perhaps a link, plus two rows of the next section. Nine tasks give
        // 1 + 3 + 1 + 2 = 7 rows closed and 1 + 9 + 1 + 2 = 13 open; three give 1 + 3 + 0 + 2 = 6.
        // The later checks index the list on the strength of this count.
        ASSERT_EQ(f.size(), 1 + c.filasTarea + (conEnlace ? 1 : 0) + 2) << c.tareas << " " << c.abierta;
        EXPECT_EQ(f[0].conteo, c.tareas);   // the header counts them all, open or not
        for (int i = 1; i <= c.filasTarea; ++i)
            EXPECT_EQ(f[i].tarea->id, QStringLiteral("d%1").arg(i - 1));
        if (conEnlace) {
            // The link comes right after the last task shown, at 1 + filasTarea: row 4 for four
            // tasks closed, row 5 for the same four open. It carries the section's key, which
            // tells whoever handles a click what to open.
            const FilaListaTrabajo &e = f[1 + c.filasTarea];
            EXPECT_TRUE(e.enlace && !e.tarea);
            EXPECT_EQ(e.seccion, QStringLiteral("dia"));
            EXPECT_EQ(textoEnlaceSeccion(e), QString::fromUtf8(c.enlace));
        }
        // The next section follows whole, with no link of its own.
        EXPECT_EQ(f[f.size() - 2].seccion, QStringLiteral("SIN FECHA"));
        EXPECT_FALSE(f.last().enlace);
    }
}

// The same rule seen through the screen: a click on the painted link changes the set of open
// sections in the model, and the list is rebuilt from it. Four tasks are the fewest that bring up
// a link.
TEST_F(Pantalla, VerMasYVerMenosAbrenYCierranLaSeccion)
{
    QStringList ids;
    for (const char *titulo : {"Uno", "Dos", "Tres", "Cuatro"}) {
        const std::optional<QString> id = crearDesdeCampo(QString::fromLatin1(titulo));
        ASSERT_TRUE(id) << titulo;
        ids << *id;
    }
    // Counts how many of the tasks created here have a row, leaving headers and links out of the
    // sum.
    auto mostradas = [&] {
        return int(std::count_if(ids.cbegin(), ids.cend(), [&](const QString &id) { return pantalla->filas()->filaDe(id) >= 0; }));
    };
    // The first link row, or -1 when there is none. It is searched for again after each change,
    // because opening or closing the section moves the link.
    auto filaEnlace = [&] {
        const QList<FilaListaTrabajo> &f = pantalla->filas()->filas();
        for (int i = 0; i < f.size(); ++i)
            if (f[i].enlace)
                return i;
        return -1;
    };
    ASSERT_TRUE(esperarQue([&] { return filaEnlace() >= 0; }));
    EXPECT_EQ(mostradas(), 3);
    const QModelIndex enlace = pantalla->filas()->index(filaEnlace());
    EXPECT_EQ(enlace.data().toString(), QStringLiteral("Ver más (1)"));
    // A row that is not selectable cannot become the current task, so the link never reaches the
    // detail column as if it were one.
    EXPECT_FALSE(pantalla->filas()->flags(enlace) & Qt::ItemIsSelectable);
    // The key is copied now, while the link's index is valid. Opening the section changes the
    // rows, and a plain QModelIndex must not be used after that; the new link gets an index of its
    // own below.
    const QString seccion = pantalla->filas()->filas()[enlace.row()].seccion;
    capturarPng(ventana.get(), "pantalla_trabajo_ver_mas");

    // A click beside the painted link does nothing; on it, the section opens.
    const QRect r = pantalla->lista()->visualRect(enlace);
    // Four pixels from the row's left edge is still inside the row but outside the painted link.
    // It shows that the row as a whole is not the target.
    QTest::mouseClick(pantalla->lista()->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 4, r.center().y()));
    EXPECT_FALSE(modelo->seccionesAbiertas().contains(seccion));
    // The clickable zone depends on the link's text and the row's rectangle, so it is asked of the
    // delegate with the same text the row shows.
    const QRectF zona = DelegadoTareaTrabajo::zonaEnlace(enlace.data().toString(), r);
    QTest::mouseClick(pantalla->lista()->viewport(), Qt::LeftButton, {}, zona.center().toPoint());
    ASSERT_TRUE(esperarQue([&] { return mostradas() == 4; }));
    EXPECT_TRUE(modelo->seccionesAbiertas().contains(seccion));
    const QModelIndex menos = pantalla->filas()->index(filaEnlace());
    EXPECT_EQ(menos.data().toString(), QStringLiteral("Ver menos"));
    // Four both open and closed: the header counts the section's tasks and not the rows on view.
    EXPECT_EQ(pantalla->filas()->filas().first().conteo, 4);

    // "Ver menos" closes it again; the header still counts four.
    const QRectF zona2 = DelegadoTareaTrabajo::zonaEnlace(menos.data().toString(), pantalla->lista()->visualRect(menos));
    QTest::mouseClick(pantalla->lista()->viewport(), Qt::LeftButton, {}, zona2.center().toPoint());
    ASSERT_TRUE(esperarQue([&] { return mostradas() == 3; }));
    EXPECT_FALSE(modelo->seccionesAbiertas().contains(seccion));
    EXPECT_EQ(pantalla->filas()->filas().first().conteo, 4);
}

// The singular belongs to 1 alone; 12 checks that the number is not judged by its leading digit.
TEST(FilasListaTrabajo, TituloDeLaRevisionDeAtrasadas)
{
    EXPECT_EQ(tituloRevisionAtrasadas(1), QStringLiteral("Tienes 1 atrasada"));
    EXPECT_EQ(tituloRevisionAtrasadas(2), QStringLiteral("Tienes 2 atrasadas"));
    EXPECT_EQ(tituloRevisionAtrasadas(12), QStringLiteral("Tienes 12 atrasadas"));
}

// The review row exists while something is overdue and the list is the user's own, unsearched.
// Each condition is taken away and put back by itself, so a missing row can be blamed on that one
// condition.
TEST_F(Pantalla, RenglonDeAtrasadasAbreLaRevision)
{
    // Returns the first row if it is the review row, else null. The pointer goes into the model's
    // own list and may dangle once that changes, so callers ask again each time and do not keep
    // it.
    auto revision = [&]() -> const FilaListaTrabajo * {
        const QList<FilaListaTrabajo> &f = pantalla->filas()->filas();
        return !f.isEmpty() && f.first().revision ? &f.first() : nullptr;
    };
    const std::optional<QString> a = crearDesdeCampo(QStringLiteral("Pagar la luz"));
    ASSERT_TRUE(a);
    ASSERT_TRUE(esperarQue([&] { return pantalla->filas()->filaDe(*a) >= 0; }));
    EXPECT_FALSE(revision());   // nothing overdue, no row
    // Moves the due date to midnight three days ago, far enough back to be overdue at whatever
    // hour the test runs.
    modelo->reprogramarPorId(*a, TaCalendarioTrabajo::inicioDelDia(QDateTime::currentDateTime()).addDays(-3));
    ASSERT_TRUE(esperarQue([&] { return revision() != nullptr; }));
    EXPECT_EQ(revision()->conteo, 1);
    const QModelIndex i = pantalla->filas()->index(0);
    EXPECT_EQ(i.data().toString(), QStringLiteral("Tienes 1 atrasada"));
    // The accessible text says more than the painted one: it names the tasks and the action,
    // "Revisar", for somebody who cannot see that the card can be clicked.
    EXPECT_EQ(i.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Tienes 1 tarea atrasada. Revisar"));
    EXPECT_FALSE(pantalla->filas()->flags(i) & Qt::ItemIsSelectable);
    capturarPng(ventana.get(), "pantalla_trabajo_revision_atrasadas");

    // Only in "Mis tareas" with no search: another view or a search leaves it out.
    modelo->setVista(VistaTareas::asignadas);
    ASSERT_TRUE(esperarQue([&] { return !revision(); }));
    modelo->setVista(VistaTareas::paraTi);
    // The row has to be back before the search is set; otherwise its absence could still be due to
    // the previous change of view.
    ASSERT_TRUE(esperarQue([&] { return revision() != nullptr; }));
    modelo->setBusqueda(QStringLiteral("luz"));
    // "luz" matches the task's own title, so its row must stay while the review row leaves. This
    // separates "hidden by the search" from a list that is simply empty.
    ASSERT_TRUE(esperarQue([&] { return !revision() && pantalla->filas()->filaDe(*a) >= 0; }));
    modelo->setBusqueda(QString());
    ASSERT_TRUE(esperarQue([&] { return revision() != nullptr; }));

    // A click on the card opens the review once; a second click leaves that one.
    const QRect r = pantalla->lista()->visualRect(pantalla->filas()->index(0));
    QTest::mouseClick(pantalla->lista()->viewport(), Qt::LeftButton, {}, r.center());
    // Counts the visible dialogs by title among the screen's children. Counting, instead of
    // looking for one, is what can reveal a second sheet opened on top of the first.
    auto hojas = [&] {
        int n = 0;
        for (QDialog *d : pantalla->findChildren<QDialog *>())
            if (d->isVisible() && d->windowTitle() == QStringLiteral("Atrasadas"))
                ++n;
        return n;
    };
    ASSERT_TRUE(esperarQue([&] { return hojas() == 1; }));
    QTest::mouseClick(pantalla->lista()->viewport(), Qt::LeftButton, {}, r.center());
    // That something does not happen cannot be awaited with a condition, so the events get a fixed
    // 50 ms in which a second sheet would have come up.
    QTest::qWait(50);
    EXPECT_EQ(hojas(), 1);
    // The review is closed before the test ends. findChildren returns its own list, so rejecting
    // dialogs while walking it does not disturb the loop.
    for (QDialog *d : pantalla->findChildren<QDialog *>())
        if (d->windowTitle() == QStringLiteral("Atrasadas"))
            d->reject();
}

// A table for the choice of the empty state, made by a static function of plain values. Having
// something to show comes first and gives none; then an active search, then the source, and last
// the view.
TEST(FilasListaTrabajo, EstadoVacioDeLaLista)
{
    using F = ListaTareasTrabajo::Fuente;
    using V = VistaTareas;
    struct Caso {
        bool hayAlgo, buscando;
        const char *busqueda;
        bool filtros;
        F fuente;
        V vista;
        const char *titulo;        // "" for no empty state
        const char *descripcion;
    };
    // The search is quoted without its outer blanks, "  harina\t" as «harina». Active filters are
    // mentioned with a search only: "Sin tareas completadas" and "Nada atrasado" also have filters
    // set and say nothing of them. One's own sections without a search give no empty state,
    // because that view shows its empty day.
    const Caso casos[] = {
        {false, true, "  harina\t", false, F::secciones, V::paraTi, "Sin resultados", "Ninguna tarea coincide con «harina»."},
        {false, true, " harina ", true, F::secciones, V::paraTi, "Sin resultados",
         "Ninguna tarea coincide con «harina». Hay filtros activos."},
        {false, true, "x", true, F::completadas, V::paraTi, "Sin resultados", "Ninguna tarea coincide con «x». Hay filtros activos."},
        {false, false, "", true, F::completadas, V::asignadas, "Sin tareas completadas",
         "Aquí se van guardando las que cierras, agrupadas por el día en que las cerraste."},
        {false, false, "", true, F::atrasadas, V::paraTi, "Nada atrasado", "Ninguna de tus tareas pendientes se pasó de fecha."},
        {false, false, "", false, F::secciones, V::paraTi, "", ""},
        {false, false, "", false, F::secciones, V::asignadas, "No has delegado tareas",
         "Al crear una tarea elige responsables para dársela a alguien del equipo. Aquí ves si ya la aceptó y puedes recordarle."},
        {false, false, "", false, F::secciones, V::observando, "No sigues ninguna tarea",
         "Cuando te agreguen como observador de una tarea aparecerá aquí, con su avance."},
        {true, true, "x", true, F::atrasadas, V::observando, "", ""},   // something to show: never an empty state
    };
    for (const Caso &c : casos) {
        const auto v = ListaTareasTrabajo::vacio(c.hayAlgo, c.buscando, QString::fromUtf8(c.busqueda), c.filtros, c.fuente, c.vista);
        // An empty expected title stands for "no empty state": the result must then be an empty
        // optional, and the loop goes on without reading it.
        if (!*c.titulo) {
            EXPECT_FALSE(v) << c.busqueda << " " << int(c.vista);
            continue;
        }
        ASSERT_TRUE(v) << c.titulo;
        EXPECT_EQ(v->titulo, QString::fromUtf8(c.titulo));
        EXPECT_EQ(v->descripcion, QString::fromUtf8(c.descripcion));
    }
}

// The same choices through the panel: the empty state and the list take each other's place as view
// and search change.
TEST_F(Pantalla, EstadosVaciosDeLaListaDeTareas)
{
    PanelTareasTrabajo *panel = pantalla->panelTareas();
    // The title counts only while the widget is visible, so a text left over from an earlier state
    // reads as an empty string here and not as a false hit.
    auto vacio = [&] { return panel->vacioLista()->isVisible() ? panel->vacioLista()->titulo() : QString(); };
    // "Mis tareas" with nothing: the empty day, no empty state.
    ASSERT_TRUE(esperarQue([&] { return pantalla->lista()->isVisible() && filaVacioDia() >= 0; }));
    EXPECT_EQ(vacio(), QString());
    modelo->setVista(VistaTareas::asignadas);
    ASSERT_TRUE(esperarQue([&] { return vacio() == QStringLiteral("No has delegado tareas"); }));
    // The list must be hidden and not just have no rows, or both would share the space.
    EXPECT_FALSE(pantalla->lista()->isVisible());
    capturarPng(ventana.get(), "pantalla_trabajo_vacio_delegadas");
    modelo->setVista(VistaTareas::observando);
    ASSERT_TRUE(esperarQue([&] { return vacio() == QStringLiteral("No sigues ninguna tarea"); }));
    modelo->setVista(VistaTareas::paraTi);
    const std::optional<QString> a = crearDesdeCampo(QStringLiteral("Pedir harina"));
    ASSERT_TRUE(a);
    ASSERT_TRUE(esperarQue([&] { return vacio().isEmpty() && pantalla->lista()->isVisible(); }));
    modelo->setBusqueda(QStringLiteral("  levadura "));
    ASSERT_TRUE(esperarQue([&] { return vacio() == QStringLiteral("Sin resultados"); }));
    EXPECT_EQ(panel->vacioLista()->descripcion(), QStringLiteral("Ninguna tarea coincide con «levadura»."));
    // A search that does match must bring the list back, which proves that the empty state follows
    // the result and not the mere presence of a search.
    modelo->setBusqueda(QStringLiteral("harina"));
    ASSERT_TRUE(esperarQue([&] { return vacio().isEmpty() && pantalla->filas()->filaDe(*a) >= 0; }));
}

// The two ways to act on a row without selecting it: its menu, filled and triggered without being
// opened, and the actions a sideways swipe uncovers. At the end both are asked about somebody
// else's task, where deletion must be left out.
TEST_F(Pantalla, MenuDeLaFilaYDeslizar)
{
    const std::optional<QString> a = crearDesdeCampo(QStringLiteral("Limpiar el horno"));
    ASSERT_TRUE(a);
    ASSERT_TRUE(esperarQue([&] { return pantalla->filas()->filaDe(*a) >= 0; }));
    const TareaPtr t = modelo->tareas().tarea(*a);
    ASSERT_TRUE(t);
    QMenu menu;
    // Filling a bare QMenu gives the test the same actions as the row's menu with no popup, which
    // would otherwise take over the input.
    llenarMenuTarea(&menu, *modelo, *t);
    QStringList titulos;
    QMenu *prioridad = nullptr, *vence = nullptr;
    // Separators are actions too, with no text of their own, so they are skipped. The two submenus
    // needed later are picked out by title on the way.
    for (QAction *x : menu.actions()) {
        if (x->isSeparator())
            continue;
        titulos << x->text();
        if (x->menu() && x->text() == QStringLiteral("Prioridad"))
            prioridad = x->menu();
        if (x->menu() && x->text() == QStringLiteral("Vencimiento"))
            vence = x->menu();
    }
    // Compared as a whole list, so a missing, extra or reordered entry fails just the same.
    EXPECT_EQ(titulos, (QStringList{"Marcar hecha…", "Marcar favorita", "Editar", "Duplicar", "Prioridad", "Estado", "Vencimiento",
                                    "Copiar título", "Eliminar"}));
    ASSERT_TRUE(prioridad && vence);
    for (QAction *x : prioridad->actions())
        if (x->text() == QStringLiteral("Alta"))
            x->trigger();
    ASSERT_TRUE(esperarQue([&] { return campo(a->toStdString(), "prioridad") == db::Value(std::string("Alta")); }));
    for (QAction *x : vence->actions())
        if (x->text() == QStringLiteral("Próxima semana"))
            x->trigger();
    // Days are compared by their key and not in milliseconds: the menu promises a day, and the
    // hour it writes is not what is checked here.
    const QString enUnaSemana = claveDia(diaDentroDe(7));
    ASSERT_TRUE(esperarQue([&] {
        const db::Value v = campo(a->toStdString(), "venceTs");
        return v.isTimestamp() && claveDia(QDateTime::fromMSecsSinceEpoch(v.timestampValue().toMillis())) == enUnaSemana;
    }));
    // The task left the shown day; back on its day, a sideways swipe to the left opens its
    // trailing actions beside it, where "Mañana" moves it to tomorrow.
    modelo->setDia(diaDentroDe(7));
    ASSERT_TRUE(esperarQue([&] { return pantalla->filas()->filaDe(*a) >= 0; }));
    // Taken after the change of day, as the row now belongs to another day's list and an earlier
    // position would no longer be its own.
    const QPoint sobre = filaRect(*a).center();
    // Three steps of 60 points add up to 180 to the left. They are sent as a scroll in progress,
    // with pixel distances, as a touchpad does, and not as single wheel notches.
    for (int i = 0; i < 3; ++i) {
        QWheelEvent w(sobre, pantalla->lista()->viewport()->mapToGlobal(sobre), QPoint(-60, 0), QPoint(-120, 0), Qt::NoButton,
                      Qt::NoModifier, Qt::ScrollUpdate, false);
        QApplication::sendEvent(pantalla->lista()->viewport(), &w);
    }
    QMenu *finales = pantalla->panelTareas()->accionesFinales();
    ASSERT_TRUE(finales);
    QStringList botones;
    for (QAction *x : finales->actions())
        botones << x->text();
    EXPECT_EQ(botones, (QStringList{"Eliminar", "Mañana", "Favorita"}));
    // The priority set earlier is untouched: the swipe uncovers the actions and runs none of them,
    // however far it goes here.
    EXPECT_EQ(campo(a->toStdString(), "prioridad"), db::Value(std::string("Alta")));   // nothing ran by itself
    // Position 1 is "Mañana" by the order verified just above. The action is triggered directly,
    // and the menu is then closed because triggering it this way does not do so.
    finales->actions()[1]->trigger();
    finales->close();
    const QString manana = claveDia(diaDentroDe(1));
    ASSERT_TRUE(esperarQue([&] {
        const db::Value v = campo(a->toStdString(), "venceTs");
        return v.isTimestamp() && claveDia(QDateTime::fromMSecsSinceEpoch(v.timestampValue().toMillis())) == manana;
    }));
    // Somebody else's task the user may not delete: no "Eliminar", in the menu or the swipe.
    Tarea ajena = *t;
    // Only the copy in memory is changed; the stored task stays Ana's. Both creator and
    // responsible are replaced, since either could give her the right to delete.
    ajena.creadorUid = QStringLiteral("otro");
    ajena.responsables = {QStringLiteral("otro")};
    QMenu menuAjena;
    llenarMenuTarea(&menuAjena, *modelo, ajena);
    // "Eliminar" closes the menu of one's own task, so when the last entry is "Copiar título" it
    // is gone; in the swipe it comes first, so there the list must begin with "Mañana".
    EXPECT_EQ(menuAjena.actions().last()->text(), QStringLiteral("Copiar título"));
    EXPECT_EQ(deslizarFinalTarea(*modelo, ajena, TipoFilaTarea::tarea).first().titulo, QStringLiteral("Mañana"));
}

// The commands object is fetched once and read again after each change: the screen updates its
// titles and callbacks in place according to tab and selection.
TEST_F(Pantalla, ComandosDelMenuYLente)
{
    TaComandosArea *c = pantalla->comandos();
    EXPECT_EQ(c->tituloNuevo, QStringLiteral("Nueva tarea"));
    EXPECT_EQ(c->tituloEliminar, QStringLiteral("Eliminar tarea"));
    // The callback doubles as the enabled state: an empty one means that there is nothing to
    // delete, so callers have to test it before calling.
    EXPECT_FALSE(c->eliminar);   // nothing selected
    const std::optional<QString> a = crearDesdeCampo(QStringLiteral("Barrer"));
    ASSERT_TRUE(a);
    ASSERT_TRUE(esperarQue([&] { return bool(c->eliminar); }));   // her own task, selected
    // The command only asks. It opens the confirmation, and since that is withdrawn below without
    // being accepted, the task is still there for the count at the end.
    c->eliminar();
    ASSERT_TRUE(esperarQue([&] { return pantalla->confirmacion() && pantalla->confirmacion()->isVisible(); }));
    EXPECT_EQ(pantalla->confirmacion()->text(), QStringLiteral("«Barrer» se borrará para todo el equipo."));
    // Cleared elsewhere: the dialog goes.
    modelo->setTareaAEliminar(std::nullopt);
    ASSERT_TRUE(esperarQue([&] { return !pantalla->confirmacion(); }));
    struct Caso {
        PestanaTrabajo p;
        const char *nuevo;
        const char *eliminar;
        const char *prompt;
    } casos[] = {{PestanaTrabajo::espacios, "Nuevo espacio", "Eliminar espacio", "Buscar espacios y proyectos"},
                 {PestanaTrabajo::metas, "Nueva meta", "Eliminar", "Buscar metas y listas"},
                 {PestanaTrabajo::habitos, "Nuevo hábito", "Eliminar", "Buscar hábitos"},
                 {PestanaTrabajo::resumen, "Nueva tarea", "Eliminar", "La búsqueda no aplica al reporte"}};
    // A change of tab must replace titles, callback and search prompt within setPestana itself, as
    // nothing is awaited here. The delete callback offered for the task must not survive on a tab
    // where nothing is selected.
    for (const Caso &k : casos) {
        modelo->setPestana(k.p);
        EXPECT_EQ(c->tituloNuevo, QString::fromUtf8(k.nuevo));
        EXPECT_EQ(c->tituloEliminar, QString::fromUtf8(k.eliminar));
        EXPECT_FALSE(c->eliminar);
        EXPECT_EQ(pantalla->busqueda()->placeholderText(), QString::fromUtf8(k.prompt));
    }
    // Find puts the focus in the search field.
    QApplication::setActiveWindow(ventana.get());
    // The window is activated first because hasFocus() is true only for the widget that holds the
    // application's focus.
    c->buscar();
    EXPECT_TRUE(pantalla->busqueda()->hasFocus());
    // The lens: "Pendientes" drives the model's filter; another view leaves a transversal lens.
    modelo->setPestana(PestanaTrabajo::tareas);
    pantalla->setLente(LenteTareas::pendientes);
    EXPECT_TRUE(modelo->soloPendientes());
    EXPECT_TRUE(pantalla->filtrosPuestos());
    modelo->setVista(VistaTareas::asignadas);
    // "Pendientes" makes sense in other views, so it survives the change. "Completadas", set next,
    // does not: it falls back to "todas" when the view becomes observando.
    EXPECT_EQ(pantalla->lente(), LenteTareas::pendientes);
    modelo->setVista(VistaTareas::paraTi);
    pantalla->setLente(LenteTareas::completadas);
    // The model's filter must follow the lens in both directions; left on, it would hide the very
    // tasks that the completed lens is meant to show.
    EXPECT_FALSE(modelo->soloPendientes());
    modelo->setVista(VistaTareas::observando);
    EXPECT_EQ(pantalla->lente(), LenteTareas::todas);
    // Per-day counts: none for other views; for one's own, computed once per revision.
    EXPECT_TRUE(pantalla->conteosFecha().isEmpty());
    modelo->setVista(VistaTareas::paraTi);
    // The counter is read before the calls, and two calls may raise it by one at most. It may also
    // stay the same, if the counts for this revision had been worked out already.
    const int antes = pantalla->calculosConteos();
    pantalla->conteosFecha();
    pantalla->conteosFecha();
    EXPECT_LE(pantalla->calculosConteos(), antes + 1);
    // The one pending task is "Barrer", whose deletion was never confirmed; it is counted under
    // today's key.
    EXPECT_EQ(pantalla->conteosFecha().value(claveDia(QDateTime::currentDateTime())).pendientes, 1);
}

// Three panels of the same class go through their states as data reaches the service. The order
// matters: each is seen empty before its first document is written, so the later state can be put
// down to that document.
TEST_F(Pantalla, PanelesDeEspaciosMetasYHabitos)
{
    // Spaces: empty, then no results for a search, then the list with its header.
    modelo->setPestana(PestanaTrabajo::espacios);
    PanelListaTrabajo *esp = pantalla->panelEspacios();
    ASSERT_TRUE(esperarQue([&] { return esp->estado() == PanelListaTrabajo::Estado::vacio; }));
    ASSERT_TRUE(e.escribir("empresas/e1/espacios/s1", db::Value::map({{"nombre", db::Value("Obrador")},
                                                                      {"tipo", db::Value("proyecto")},
                                                                      {"estado", db::Value("Activo")},
                                                                      {"creadorUid", db::Value(ana.toStdString())}})));
    ASSERT_TRUE(esperarQue([&] { return esp->estado() == PanelListaTrabajo::Estado::lista; }));
    // One space gives two rows, its group's header and itself. That is why the space is read at
    // position 1, here and when it is selected below.
    ASSERT_EQ(esp->filas()->rowCount(), 2);
    EXPECT_EQ(esp->filas()->items()[0].texto, QStringLiteral("PROYECTOS"));
    EXPECT_EQ(esp->filas()->items()[1].espacio.espacio.iniciales, QStringLiteral("O"));
    pantalla->busqueda()->setText(QStringLiteral("  zanahoria  "));
    // The state follows the text at once, without a wait. The message quotes the search without
    // its outer blanks.
    EXPECT_EQ(esp->estado(), PanelListaTrabajo::Estado::sinResultados);
    EXPECT_EQ(esp->findChild<QLabel *>(QStringLiteral("sinResultados"))->text(), QStringLiteral("Sin resultados para «zanahoria»"));
    pantalla->busqueda()->setText(QStringLiteral("   "));   // only spaces: no search
    EXPECT_EQ(esp->estado(), PanelListaTrabajo::Estado::lista);
    // Selecting the row is the model's selection; the delete command follows it.
    esp->lista()->setCurrentIndex(esp->filas()->index(1));
    EXPECT_EQ(modelo->espacioSel(), QStringLiteral("s1"));
    ASSERT_TRUE(esperarQue([&] { return bool(pantalla->comandos()->eliminar); }));
    EXPECT_EQ(pantalla->comandos()->tituloEliminar, QStringLiteral("Eliminar espacio"));
    QMenu menu;
    esp->llenarMenu(&menu, QStringLiteral("s1"));
    QStringList titulos;
    for (QAction *a : menu.actions())
        if (!a->isSeparator())
            titulos << a->text();
    EXPECT_EQ(titulos, (QStringList{"Nueva tarea aquí", "Estado", "Copiar nombre", "Editar", "Integrantes", "Eliminar"}));
    capturarPng(ventana.get(), "pantalla_trabajo_espacios_claro");
    // Another's space that Ana neither administers nor is responsible for: the service would
    // refuse its deletion, so no command offers it.
    ASSERT_TRUE(e.escribir("empresas/e1/espacios/s2", db::Value::map({{"nombre", db::Value("Ajeno")},
                                                                      {"creadorUid", db::Value("otra")}})));
    // The model has to know the new space before it is selected, as the right to delete it is
    // judged from its data.
    ASSERT_TRUE(esperarQue([&] { return modelo->espacios().espacios().size() == 2; }));
    modelo->setEspacioSel(QStringLiteral("s2"));
    girar(20);
    EXPECT_FALSE(pantalla->comandos()->eliminar);
    // The title still names the space although the command is withdrawn: what disables it is the
    // empty callback and not the title.
    EXPECT_EQ(pantalla->comandos()->tituloEliminar, QStringLiteral("Eliminar espacio"));
    QMenu ajeno;
    esp->llenarMenu(&ajeno, QStringLiteral("s2"));
    for (QAction *a : ajeno.actions())
        EXPECT_NE(a->text(), QStringLiteral("Eliminar"));
    // Responsible for it: the service lets her delete it, and the command is there.
    ASSERT_TRUE(e.escribir("empresas/e1/espacios/s2", db::Value::map({{"nombre", db::Value("Ajeno")},
                                                                      {"creadorUid", db::Value("otra")},
                                                                      {"responsableUid", db::Value(ana.toStdString())}})));
    // The selection has not changed since the space was refused; the command must appear because
    // the document did, so it has to be recalculated on new data and not just on a new selection.
    ASSERT_TRUE(esperarQue([&] { return bool(pantalla->comandos()->eliminar); }));
    modelo->setEspacioSel(QStringLiteral("s1"));

    // Goals: only an automatic list (tasks under a name) is still a list, not the empty state.
    modelo->setPestana(PestanaTrabajo::metas);
    PanelListaTrabajo *metas = pantalla->panelMetas();
    // Waits to leave the loading state instead of waiting for the empty one, so the check that
    // follows tells a wrong state from a slow one.
    ASSERT_TRUE(esperarQue([&] { return metas->estado() != PanelListaTrabajo::Estado::cargando; }));
    EXPECT_EQ(metas->estado(), PanelListaTrabajo::Estado::vacio);
    // No goal document is written. The task's "origen" is enough for the panel to leave its empty
    // state and show a list headed "MIS METAS".
    ASSERT_TRUE(crear("t1", db::Value::map({{"titulo", db::Value("Pedido")}, {"origen", db::Value("Pedidos")}, {"hecha", db::Value(false)},
                                            {"responsables", db::Value(db::Array{db::Value(ana.toStdString())})}})));
    ASSERT_TRUE(esperarQue([&] { return metas->estado() == PanelListaTrabajo::Estado::lista; }));
    EXPECT_EQ(metas->filas()->items()[0].texto, QStringLiteral("MIS METAS"));

    // Habits: the empty state, then a habit of the day marked from its row's button.
    modelo->setPestana(PestanaTrabajo::habitos);
    PanelListaTrabajo *hab = pantalla->panelHabitos();
    ASSERT_TRUE(esperarQue([&] { return hab->estado() == PanelListaTrabajo::Estado::vacio; }));
    // Stored under Ana's own user document and asking for 2 a day, so a single mark leaves the
    // habit at 1 of 2.
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString() + "/habitos/h1",
                           db::Value::map({{"nombre", db::Value("Beber agua")}, {"cantidad", db::Value(int64_t(2))},
                                           {"periodo", db::Value("dia")}, {"activo", db::Value(true)}})));
    ASSERT_TRUE(esperarQue([&] { return hab->filas()->filaDe(QStringLiteral("h1")) >= 0; }));
    const int f = hab->filas()->filaDe(QStringLiteral("h1"));
    const QRect r = hab->lista()->visualRect(hab->filas()->index(f));
    // The button is painted inside the row, so its place is derived from the row's rectangle, the
    // same way as for the links of the task list.
    QTest::mouseClick(hab->lista()->viewport(), Qt::LeftButton, {}, rectMarcaHabito(r).center().toPoint());
    ASSERT_TRUE(esperarQue([&] {
        // The row is looked up again on each try, and its bound tested first, as marking a habit
        // may rebuild the list.
        const int g = hab->filas()->filaDe(QStringLiteral("h1"));
        return g >= 0 && hab->filas()->items()[g].habito.n == 1;
    }));
    EXPECT_FALSE(modelo->habitoSel());   // the button does not select the row
    capturarPng(ventana.get(), "pantalla_trabajo_habitos_claro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    capturarPng(ventana.get(), "pantalla_trabajo_habitos_oscuro");
}

// The list announces the long press through its context menu signal, so the test listens to that
// signal and does not look for a menu.
TEST_F(Pantalla, PulsacionLargaAbreElMenuDeLaFila)
{
    const std::optional<QString> a = crearDesdeCampo(QStringLiteral("Amasar"));
    ASSERT_TRUE(a);
    ASSERT_TRUE(esperarQue([&] { return pantalla->filas()->filaDe(*a) >= 0; }));
    // A point outside the viewport marks "nothing asked for yet"; no real press can produce it.
    QPoint pedido(-1, -1);
    // Cuts every receiver of this signal, the one that opens the real menu included. A popup would
    // take the mouse and the release below would not reach the list.
    QObject::disconnect(pantalla->lista(), &QListView::customContextMenuRequested, nullptr, nullptr);
    QObject::connect(pantalla->lista(), &QListView::customContextMenuRequested, [&](const QPoint &p) { pedido = p; });
    const QPoint sobre = filaRect(*a).center() + QPoint(-40, 0);
    // Held still: the row's menu is asked for at the press.
    QTest::mousePress(pantalla->lista()->viewport(), Qt::LeftButton, {}, sobre);
    // The position must be that of the press, in viewport coordinates, since whoever opens the
    // menu finds the row from it.
    ASSERT_TRUE(esperarQue([&] { return pedido == sobre; }, 2000));
    QTest::mouseRelease(pantalla->lista()->viewport(), Qt::LeftButton, {}, sobre);
    // Released early, or moved away (a drag): no menu.
    pedido = QPoint(-1, -1);
    QTest::mousePress(pantalla->lista()->viewport(), Qt::LeftButton, {}, sobre);
    // The last argument is a delay in milliseconds before the release, so the button is held for
    // about 100 ms, too short to count as a long press.
    QTest::mouseRelease(pantalla->lista()->viewport(), Qt::LeftButton, {}, sobre, 100);
    girar(500);
    EXPECT_EQ(pedido, QPoint(-1, -1));
}

// The header's subtitle (the day and the counts of the tasks tab) never runs under the header's
// buttons: cut with "…" to the width it is given, whole in its tooltip, whole again with room.
TEST_F(Pantalla, SubtituloRecortadoAlAnchoDeLaCabecera)
{
    // Yesterday at this same hour: overdue whenever the test runs. The second task has no due
    // date, so the subtitle has exactly one to report as "1 vencida".
    const qint64 ayer = QDateTime::currentDateTime().addDays(-1).toMSecsSinceEpoch();
    ASSERT_TRUE(crear("t1", db::Value::map({{"titulo", db::Value("Pagar la luz")}, {"hecha", db::Value(false)},
                                            {"venceTs", db::Value(db::Timestamp::fromMillis(ayer))},
                                            {"responsables", db::Value(db::Array{db::Value(ana.toStdString())})}})));
    ASSERT_TRUE(crear("t2", db::Value::map({{"titulo", db::Value("Llamar")}, {"hecha", db::Value(false)},
                                            {"responsables", db::Value(db::Array{db::Value(ana.toStdString())})}})));
    QLabel *sub = pantalla->subtitulo();
    ASSERT_TRUE(esperarQue([&] { return modelo->subtituloNativo().endsWith(QStringLiteral("1 vencida")); }));
    auto *fechas = pantalla->findChild<QToolButton *>(QStringLiteral("trabajo.lista.fechas"));
    ASSERT_NE(fechas, nullptr);

    pantalla->setFixedWidth(260);
    // Waits until the label is narrower than its full text, that is, until the new width has
    // reached it; before that there is nothing to cut.
    ASSERT_TRUE(esperarQue([&] { return sub->width() < sub->fontMetrics().horizontalAdvance(modelo->subtituloNativo()); }));
    EXPECT_LT(sub->geometry().right(), fechas->geometry().left());
    ASSERT_TRUE(sub->text().endsWith(QStringLiteral("…"))) << sub->text().toStdString();
    // Without its last character, the ellipsis, the shown text must be a prefix of the whole one:
    // it is cut at the end and nothing else is altered.
    EXPECT_TRUE(modelo->subtituloNativo().startsWith(sub->text().chopped(1)));
    // Measured with the label's own font against the area inside its margins, which is the room
    // that really exists for painting.
    EXPECT_LE(sub->fontMetrics().horizontalAdvance(sub->text()), sub->contentsRect().width());
    EXPECT_EQ(sub->toolTip(), modelo->subtituloNativo());
    capturarPng(ventana.get(), "pantalla_trabajo_subtitulo_estrecho_claro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    capturarPng(ventana.get(), "pantalla_trabajo_subtitulo_estrecho_oscuro");

    pantalla->setFixedWidth(520);
    ASSERT_TRUE(esperarQue([&] { return sub->text() == modelo->subtituloNativo(); }));
    // The tooltip is there to recover what was cut, so it has to be removed once the text fits,
    // not just left out at the start.
    EXPECT_TRUE(sub->toolTip().isEmpty());
    // Uses the end of the text and not of the label, because the label may be wider than what it
    // paints.
    EXPECT_LT(sub->geometry().left() + sub->fontMetrics().horizontalAdvance(sub->text()), fechas->geometry().left());
}

// The header's "N abiertas · M vencidas" counts what the list below it holds, view by view and
// day by day: not the tasks of the store the list leaves out (delegated, followed, other days).
TEST_F(Pantalla, CabeceraCuentaLasAbiertasDeLaLista)
{
    // Dates are built from today's midnight plus whole days and twelve hours. Midday keeps each
    // task well inside its day, so none slips into a neighbouring one.
    const QDateTime hoyIni = TaCalendarioTrabajo::inicioDelDia(QDateTime::currentDateTime());
    const auto ts = [](const QDateTime &d) { return db::Value(db::Timestamp::fromMillis(d.toMSecsSinceEpoch())); };
    const db::Value deAna(db::Array{db::Value(ana.toStdString())});
    const db::Value deBeto(db::Array{db::Value("b1")});
    // Four tasks, each meant for one case: done today, due tomorrow, delegated to another, and
    // followed since yesterday. Counting the whole store would give 3 open, which none of the
    // expected subtitles says.
    ASSERT_TRUE(crear("h1", db::Value::map({{"titulo", db::Value("Cerrar caja")}, {"hecha", db::Value(true)},
                                            {"venceTs", ts(hoyIni.addSecs(12 * 3600))}, {"completadaTs", ts(hoyIni.addSecs(3600))},
                                            {"responsables", deAna}})));
    ASSERT_TRUE(crear("m1", db::Value::map({{"titulo", db::Value("Pedir harina")}, {"hecha", db::Value(false)},
                                            {"venceTs", ts(hoyIni.addDays(1).addSecs(12 * 3600))}, {"responsables", deAna}})));
    ASSERT_TRUE(crear("d1", db::Value::map({{"titulo", db::Value("Revisar horno")}, {"hecha", db::Value(false)},
                                            {"asignadorUid", db::Value(ana.toStdString())}, {"asignadoUid", db::Value("b1")},
                                            {"responsables", deBeto}})));
    ASSERT_TRUE(crear("o1", db::Value::map({{"titulo", db::Value("Inventario")}, {"hecha", db::Value(false)},
                                            {"venceTs", ts(hoyIni.addDays(-1).addSecs(12 * 3600))}, {"responsables", deBeto},
                                            {"observadores", deAna}})));
    // Store and model are both awaited, as a subtitle read with some of the tasks missing could
    // match by chance.
    ASSERT_TRUE(esperarQue([&] { return store->tareas().size() == 4 && modelo->tareas().tareas().size() == 4; }));
    QLabel *sub = pantalla->subtitulo();
    const QList<QToolButton *> &vistas = pantalla->panelTareas()->vistas();
    ASSERT_EQ(vistas.size(), 3);
    const QString dia = subtituloDia(hoyIni);
    const QString manana = subtituloDia(hoyIni.addDays(1));
    struct Caso {
        int vista;
        int dias;
        QString subtitulo;
    };
    // A count of zero is left out, not written as "0 abiertas": the first case is the day alone.
    // An overdue task counts in both figures, so the single followed one gives "1 abierta · 1
    // vencida".
    const Caso casos[] = {
        {0, 0, dia},                                                  // the day: one task, done
        {1, 0, dia + QStringLiteral(" · 1 abierta")},                // delegated: Revisar horno
        {2, 0, dia + QStringLiteral(" · 1 abierta · 1 vencida")},   // followed: Inventario, from yesterday
        {0, 1, manana + QStringLiteral(" · 1 abierta")},             // tomorrow: Pedir harina
    };
    for (const Caso &c : casos) {
        modelo->setDia(hoyIni.addDays(c.dias));
        QTest::mouseClick(vistas[c.vista], Qt::LeftButton);
        // The buttons stand in the order of the enumeration, so a button's position is cast
        // straight to its view. Reordering either one breaks this.
        ASSERT_TRUE(esperarQue([&] { return modelo->vista() == VistaTareas(c.vista); }));
        EXPECT_EQ(sub->text(), c.subtitulo) << c.vista << " " << c.dias;
        // The label and the model's text are compared with the same expected string, so a label
        // left behind by an older count is noticed.
        EXPECT_EQ(modelo->subtituloNativo(), c.subtitulo);
        if (c.vista == 0 && c.dias == 0) {
            capturarPng(ventana.get(), "pantalla_trabajo_cabecera_cuenta_la_lista");
            capturarOscuro(ventana.get(), QStringLiteral("pantalla_trabajo_cabecera_cuenta_la_lista"));
            EXPECT_NE(pantalla->panelTareas()->findChild<QWidget *>(QStringLiteral("chip.he")), nullptr);
        }
    }
}

// The spaces search, typed into the painted field, finds a space by its name, its description
// or its client; accents count, capitals do not.
TEST_F(Pantalla, BuscarEspaciosPorNombreDescripcionYCliente)
{
    modelo->setPestana(PestanaTrabajo::espacios);
    PanelListaTrabajo *esp = pantalla->panelEspacios();
    // Writes a space with its three searchable fields. The small number is added to a common base
    // time to give each space its own date: "mark" must return s1, with 3, ahead of s2, with 2.
    const auto espacio = [&](const char *id, const char *nombre, const char *descripcion, const char *cliente, qint64 ts) {
        ts += doc::kT0;
        return e.escribir(std::string("empresas/e1/espacios/") + id,
                          db::Value::map({{"nombre", db::Value(nombre)}, {"descripcion", db::Value(descripcion)},
                                          {"cliente", db::Value(cliente)}, {"tipo", db::Value("proyecto")},
                                          {"estado", db::Value("Activo")}, {"ts", db::Value(db::Timestamp::fromMillis(ts))},
                                          {"creadorUid", db::Value(ana.toStdString())}}));
    };
    ASSERT_TRUE(espacio("s1", "Marketing", "Campaña de primavera", "", 3));
    ASSERT_TRUE(espacio("s2", "Feria", "Puesto en la plaza", "MARKET SL", 2));
    ASSERT_TRUE(espacio("s3", "Obrador", "Hornos y masas madre", "Panadería Sol", 1));
    ASSERT_TRUE(espacio("s4", "Márketing local", "", "", 0));
    ASSERT_TRUE(esperarQue([&] { return modelo->espacios().espacios().size() == 4; }));
    // The ids on view, in order. Rows with no space id, such as the group headers, are skipped.
    const auto mostrados = [&] {
        QStringList r;
        for (const auto &f : esp->filas()->items())
            if (!f.espacio.espacio.id.isEmpty())
                r << f.espacio.espacio.id;
        return r;
    };
    struct Caso {
        const char *busqueda;
        QStringList ids;
    };
    // "mark" matches "Marketing" and, in capitals, "MARKET SL", but not "Márketing local", because
    // accents are significant. The other cases hit a single field each, or none.
    const Caso casos[] = {
        {"mark", {"s1", "s2"}},     // a name, a client in capitals; not the accented name
        {"masas", {"s3"}},          // the description
        {"SOL", {"s3"}},            // the client
        {"PLAZA", {"s2"}},
        {"zanahoria", {}},
    };
    for (const Caso &c : casos) {
        // The field is emptied before typing, since keyClicks adds to what is already there and
        // the second case would search for "markmasas".
        pantalla->busqueda()->clear();
        QTest::keyClicks(pantalla->busqueda(), QString::fromUtf8(c.busqueda));
        ASSERT_TRUE(esperarQue([&] { return modelo->busqueda() == QString::fromUtf8(c.busqueda); }));
        QStringList ids;
        // The model's filtered list is checked first and the rows of the panel after it, so a
        // failure shows whether the filter or its display is wrong.
        for (const Espacio &x : modelo->espaciosFiltrados())
            ids << x.id;
        EXPECT_EQ(ids, c.ids) << c.busqueda;
        // With no hits the panel shows its no-results message in place of the list, so its rows
        // are not compared.
        if (!c.ids.isEmpty()) {
            EXPECT_EQ(mostrados(), c.ids) << c.busqueda;
        }
        if (QByteArray(c.busqueda) == "mark")
            capturarPng(ventana.get(), "pantalla_trabajo_buscar_espacios");
    }
}

// A notice of the work area shows once: the screen's alert, no second line in the detail column;
// "Entendido" clears it and nothing of it stays painted.
TEST_F(Pantalla, UnAvisoSeMuestraUnaSolaVez)
{
    const QString texto = QStringLiteral("No se guardó: tu puesto no permite este cambio.");
    // Looks through the widgets of the whole application and not just the screen, so a copy of the
    // notice in any window counts. QMessageBox shows its text in a QLabel, so the alert itself
    // contributes the 1 that is expected.
    const auto pintados = [&] {
        int n = 0;
        for (QWidget *w : QApplication::allWidgets())
            if (auto *l = qobject_cast<QLabel *>(w); l && l->isVisible() && l->text() == texto)
                ++n;
        return n;
    };
    modelo->setAviso(texto);
    QMessageBox *alerta = nullptr;
    // The lambda leaves the pointer in alerta for the steps below; it is valid only because the
    // wait is asserted.
    ASSERT_TRUE(esperarQue([&] {
        alerta = pantalla->findChild<QMessageBox *>(QStringLiteral("avisoTrabajo"));
        return alerta && alerta->isVisible();
    }));
    girar(50);
    EXPECT_EQ(pintados(), 1);
    // The total above would also be 1 if the column showed the notice and the alert did not, so
    // the column is checked on its own.
    for (QLabel *l : detalle->findChildren<QLabel *>())
        EXPECT_FALSE(l->isVisible() && l->text() == texto);
    capturarPng(ventana.get(), "pantalla_trabajo_aviso_una_vez");
    capturarPng(alerta, "pantalla_trabajo_aviso_alerta");
    QPushButton *entendido = nullptr;
    for (QAbstractButton *b : alerta->buttons())
        if (b->text() == QStringLiteral("Entendido"))
            entendido = qobject_cast<QPushButton *>(b);
    ASSERT_NE(entendido, nullptr);
    // A real mouse click on the button, not a call on the model, so the whole path is covered: the
    // button closes the alert and the model drops its notice.
    QTest::mouseClick(entendido, Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return !modelo->aviso(); }));
    girar(50);
    // Counted after the notice has left the model, so it proves that the widgets followed and no
    // label kept showing the text.
    EXPECT_EQ(pintados(), 0);
}
