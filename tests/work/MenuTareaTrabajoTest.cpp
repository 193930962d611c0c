// The quick actions on a task of the work lists, against a real embedded service: the task
// list's menu by the task's state (close or reopen, favourite, the gate's lock on "Duplicar",
// an assignment waiting for the user), what its entries write, the swipe actions of each row
// kind, the trailing actions a swipe opens, and the selection's double click and Return.
#include "work/FechasTrabajo.h"
#include "work/pantalla/MenuTareaTrabajo.h"
#include "work/pantalla/PanelTareasTrabajo.h"

#include "PantallaTrabajo.h"

#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>

namespace {

// Merges fields into a stored document, as the server.
bool mezclar(EntornoServicio &e, const std::string &ruta, db::Value datos)
{
    // A merge leaves the document's other fields as they were. The result only tells whether the
    // commit was accepted; the model hears of it later, so callers wait for the model to show the
    // change.
    db::Batch b;
    b.mutations.push_back(db::Mutation::merge(db::Path::parse(ruta).value(), std::move(datos)));
    return e.servicio().confirmarAhora(service::Identidad::delServidor(), std::move(b)).ok();
}

// The entries of a menu, submenus by their title, separators as "—".
QStringList entradas(QMenu &m)
{
    // Only one level is listed: a submenu counts as a single entry, and its own entries are read
    // by passing its menu here.
    QStringList r;
    for (QAction *a : m.actions())
        r << (a->isSeparator() ? QStringLiteral("—") : a->text());
    return r;
}

// Finds an entry by its exact text, or null. Without `dentro` it searches the top level only,
// which also finds a submenu's own entry such as "Estado".
QAction *entrada(QMenu &m, const QString &titulo, const QString &dentro = {})
{
    for (QAction *a : m.actions()) {
        // The recursive call passes no `dentro`, so the search goes exactly one level down:
        // ("Media", "Prioridad") finds "Prioridad" here and then "Media" inside its menu. Only the
        // first submenu with that title is searched.
        if (!dentro.isEmpty() && a->menu() && a->text() == dentro)
            return entrada(*a->menu(), titulo);
        if (dentro.isEmpty() && a->text() == titulo)
            return a;
    }
    return nullptr;
}

QStringList titulos(const QList<TaAccionDeslizar> &l)
{
    // Each action becomes one comparable text, "title/symbol" with "!" added when destructive, as
    // in "Eliminar/trash!".
    QStringList r;
    for (const TaAccionDeslizar &a : l)
        r << a.titulo + QLatin1Char('/') + a.sistema + (a.destructiva ? QStringLiteral("!") : QString());
    return r;
}

} // namespace

TEST_F(Pantalla, MenuDeLaTareaSegunSuEstado)
{
    // An open task created by Ana and assigned to her, with `pideEntrega` left unset. Each case
    // changes a copy of it.
    Tarea base;
    base.id = QStringLiteral("t1");
    base.titulo = QStringLiteral("Hornear");
    base.creadorUid = ana;
    base.responsables = {ana};
    base.estado = QStringLiteral("Pendiente");
    struct Caso {
        const char *nombre;
        std::function<void(Tarea &)> preparar;
        QStringList esperado;
    };
    // The middle of the menu is the same in every case; `con` puts a case's first and last entries
    // around it, so the comparison covers order and separators as well.
    const QStringList resto = {"Editar", "Duplicar", "—", "Prioridad", "Estado", "Vencimiento", "—"};
    auto con = [&](QStringList cabeza, QStringList cola) { return cabeza + resto + cola; };
    // An unset `pideEntrega` counts as asking for a delivery, which the "…" in "Marcar hecha…"
    // shows; only an explicit false drops it. A task is offered "Reabrir" either for `hecha` or
    // for the state "Completada" alone.
    const Caso casos[] = {
        {"abierta, sin pideEntrega", [](Tarea &) {}, con({"Marcar hecha…", "Marcar favorita"}, {"Copiar título", "Eliminar"})},
        {"abierta, sin entrega", [](Tarea &t) { t.pideEntrega = false; }, con({"Marcar hecha", "Marcar favorita"}, {"Copiar título", "Eliminar"})},
        {"hecha, favorita", [](Tarea &t) { t.hecha = true; t.favorito = true; },
         con({"Reabrir", "Quitar de favoritas"}, {"Copiar título", "Eliminar"})},
        {"Completada sin hecha", [](Tarea &t) { t.estado = QStringLiteral("Completada"); },
         con({"Reabrir", "Marcar favorita"}, {"Copiar título", "Eliminar"})},
        {"de otro, asignada y pendiente",
         [&](Tarea &t) {
             // Ana did not create this task but is still among its `responsables`, and that is
             // enough to keep "Eliminar".
             t.creadorUid = QStringLiteral("beto");
             t.asignadorUid = QStringLiteral("beto");
             t.asignadoUid = ana;
             t.estadoAsignacion = QStringLiteral("pendiente");
         },
         con({"Marcar hecha…", "Marcar favorita"}, {"Aceptar asignación", "Rechazar asignación…", "—", "Copiar título", "Eliminar"})},
        {"de otro, sin ser responsable",
         [&](Tarea &t) {
             // Here Ana is neither creator nor responsible, so "Eliminar" goes while the other
             // entries stay.
             t.creadorUid = QStringLiteral("beto");
             t.responsables = {QStringLiteral("beto")};
         },
         con({"Marcar hecha…", "Marcar favorita"}, {"Copiar título"})},
    };
    for (const Caso &c : casos) {
        Tarea t = base;
        c.preparar(t);
        QMenu m;
        // The menu is filled but never shown, so no popup loop runs and its actions can be read at
        // once.
        llenarMenuTarea(&m, *modelo, t);
        EXPECT_EQ(entradas(m), c.esperado) << c.nombre;
    }
    // The pickers: the task's value checked; one written by another client checks none.
    Tarea rara = base;
    // "Urgente" is not among `prioridadesTarea()`, so no entry may be checked. "En revisión" is
    // one of the offered states and must be.
    rara.prioridad = QStringLiteral("Urgente");
    rara.estado = QStringLiteral("En revisión");
    QMenu m;
    llenarMenuTarea(&m, *modelo, rara);
    for (const QString &p : prioridadesTarea())
        EXPECT_FALSE(entrada(m, p, QStringLiteral("Prioridad"))->isChecked()) << p.toStdString();
    EXPECT_TRUE(entrada(m, QStringLiteral("En revisión"), QStringLiteral("Estado"))->isChecked());
    EXPECT_EQ(entradas(*entrada(m, QStringLiteral("Vencimiento"))->menu()),
              (QStringList{"Hoy", "Mañana", "Próxima semana", "Al día seleccionado", "—", "Quitar fecha"}));
    // The submenu offers exactly the states of `estadosTarea()`, in that order.
    EXPECT_EQ(entradas(*entrada(m, QStringLiteral("Estado"))->menu()), estadosTarea());
    // The gate: the lock symbol while it refuses creating tasks, or repeating / subtasks for a
    // task that has them.
    struct Puerta {
        // `niega` is the single gesture the gate refuses in this case, and `bloqueado` tells
        // whether "Duplicar" must then show the lock. Refusing "tarea.repetir" matters only for a
        // task that repeats: "semanal" is locked, "unica" is not.
        const char *nombre;
        const char *niega;
        std::function<void(Tarea &)> preparar;
        bool bloqueado;
    };
    const Puerta puertas[] = {
        {"nada negado", "", [](Tarea &) {}, false},
        {"crear negado", "tarea.crear", [](Tarea &) {}, true},
        {"repetir negado, única", "tarea.repetir", [](Tarea &t) { t.recurrencia = QStringLiteral("unica"); }, false},
        {"repetir negado, semanal", "tarea.repetir", [](Tarea &t) { t.recurrencia = QStringLiteral("semanal"); }, true},
        {"subtareas negadas, sin ellas", "tarea.subtareas", [](Tarea &) {}, false},
        {"subtareas negadas, con una", "tarea.subtareas", [](Tarea &t) { t.subtareas = {Subtarea{}}; }, true},
    };
    for (const Puerta &p : puertas) {
        const QString niega = QString::fromLatin1(p.niega);
        // `niega` is captured by value because the function stays in the model after this
        // iteration's locals are gone. A text means refused, with its reason; nullopt means
        // allowed.
        modelo->bloqueoDeGesto = [niega](const QString &g) -> std::optional<QString> {
            return g == niega ? std::optional<QString>(QStringLiteral("Tu puesto no permite esto")) : std::nullopt;
        };
        Tarea t = base;
        p.preparar(t);
        QMenu mp;
        llenarMenuTarea(&mp, *modelo, t);
        // The lock replaces the entry's symbol only; its title stays "Duplicar", which is why it
        // can still be found by text.
        EXPECT_EQ(entrada(mp, QStringLiteral("Duplicar"))->property("simbolo").toString(),
                  p.bloqueado ? QStringLiteral("lock") : QStringLiteral("plus.square.on.square"))
            << p.nombre;
    }
    // The gate is removed so that it refuses nothing from here on.
    modelo->bloqueoDeGesto = nullptr;
}

TEST_F(Pantalla, EntradasDelMenuEscriben)
{
    // The new task's id comes back before the model lists the task, hence the wait before
    // `tarea()` dereferences it.
    const std::optional<QString> a = crearDesdeCampo(QStringLiteral("Hornear"));
    ASSERT_TRUE(a);
    ASSERT_TRUE(esperarQue([&] { return modelo->tareas().tarea(*a) != nullptr; }));
    auto tarea = [&] { return *modelo->tareas().tarea(*a); };
    // Builds a new menu for each choice from the task as the model has it now, so "Reabrir" is
    // found only once the model shows the task as finished. The ASSERT leaves just this lambda,
    // not the test.
    auto elegir = [&](const QString &titulo, const QString &dentro = {}) {
        QMenu m;
        llenarMenuTarea(&m, *modelo, tarea());
        QAction *x = entrada(m, titulo, dentro);
        ASSERT_TRUE(x) << titulo.toStdString();
        x->trigger();
    };
    // Reads the stored document instead of the model, so waiting on it proves that the write
    // reached the service. A missing or non-text field gives an empty string.
    auto texto = [&](const char *k) {
        const db::Value v = campo(a->toStdString(), k);
        return v.isString() ? QString::fromStdString(v.stringValue()) : QString();
    };
    // Turns the stored timestamp into a day key, so the time of day does not matter. Empty when
    // there is no timestamp, which is how "Quitar fecha" is recognised.
    auto diaVence = [&] {
        const db::Value v = campo(a->toStdString(), "venceTs");
        return v.isTimestamp() ? claveDia(QDateTime::fromMSecsSinceEpoch(v.timestampValue().toMillis())) : QString();
    };
    // State and priority.
    elegir(QStringLiteral("En progreso"), QStringLiteral("Estado"));
    ASSERT_TRUE(esperarQue([&] { return texto("estado") == QStringLiteral("En progreso"); }));
    // Counted after the state change has been stored. `this->` is needed because the local
    // variable of the same name hides the fixture's method.
    const size_t notas = this->notas(a->toStdString()).size();
    elegir(QStringLiteral("Media"), QStringLiteral("Prioridad"));   // the value it has: nothing written, nothing logged
    // There is no event to wait for when nothing should happen, so the loop runs for a while and
    // the count is compared afterwards.
    girar(200);
    EXPECT_EQ(this->notas(a->toStdString()).size(), notas);
    // Due days: the shown day (even in the past), tomorrow, none.
    modelo->setDia(diaDentroDe(-3));
    elegir(QStringLiteral("Al día seleccionado"), QStringLiteral("Vencimiento"));
    ASSERT_TRUE(esperarQue([&] { return diaVence() == claveDia(diaDentroDe(-3)); }));
    // Tomorrow is counted from today and not from the shown day: with the list three days back,
    // the due day must still be one day ahead.
    elegir(QStringLiteral("Mañana"), QStringLiteral("Vencimiento"));
    ASSERT_TRUE(esperarQue([&] { return diaVence() == claveDia(diaDentroDe(1)); }));
    elegir(QStringLiteral("Quitar fecha"), QStringLiteral("Vencimiento"));
    ASSERT_TRUE(esperarQue([&] { return diaVence().isEmpty(); }));
    // "Editar" opens the task's editor.
    elegir(QStringLiteral("Editar"));
    ASSERT_TRUE(modelo->hoja());
    EXPECT_EQ(modelo->hoja()->tipo, HojaTrabajo::Tipo::editarTarea);
    EXPECT_EQ(modelo->hoja()->ref, *a);
    // The sheet must be gone from the screen, not just from the model, before the next entries are
    // chosen.
    modelo->setHoja(std::nullopt);
    ASSERT_TRUE(esperarQue([&] { return !pantalla->hoja(); }));
    // "Duplicar" refused: the notice, nothing written; allowed: the copy, selected.
    modelo->bloqueoDeGesto = [](const QString &g) -> std::optional<QString> {
        return g == QLatin1String("tarea.crear") ? std::optional<QString>(QStringLiteral("Tu puesto no permite crear tareas")) : std::nullopt;
    };
    // Taken before the refused attempt, so that a copy written in spite of the gate would show as
    // one task more.
    const qsizetype antes = modelo->tareas().tareas().size();
    elegir(QStringLiteral("Duplicar"));
    EXPECT_EQ(modelo->aviso(), QStringLiteral("Tu puesto no permite crear tareas"));
    girar(200);
    EXPECT_EQ(modelo->tareas().tareas().size(), antes);
    // Both the notice and the gate are cleared; otherwise the next "Duplicar" would be refused as
    // well.
    modelo->setAviso(std::nullopt);
    modelo->bloqueoDeGesto = nullptr;
    elegir(QStringLiteral("Duplicar"));
    // The copy is selected at once under its new id, while its document reaches the model later,
    // so the title is read only after the wait that follows.
    ASSERT_TRUE(modelo->tareaSel() && *modelo->tareaSel() != *a);
    const QString copia = *modelo->tareaSel();
    ASSERT_TRUE(esperarQue([&] { return modelo->tareas().tarea(copia) != nullptr; }));
    EXPECT_EQ(modelo->tareas().tarea(copia)->titulo, QStringLiteral("Hornear (copia)"));
    // "Completada" in "Estado" on a task without delivery closes it; "Reabrir" opens it again.
    ASSERT_TRUE(mezclar(e, ruta(a->toStdString()), db::Value::map({{"pideEntrega", db::Value(false)}})));
    // `elegir` fills its menu from the model's task, so the merged field must have arrived there
    // before "Completada" is chosen.
    ASSERT_TRUE(esperarQue([&] { return tarea().pideEntrega == false; }));
    elegir(QStringLiteral("Completada"), QStringLiteral("Estado"));
    ASSERT_TRUE(esperarQue([&] { return tarea().terminada(); }));
    elegir(QStringLiteral("Reabrir"));
    ASSERT_TRUE(esperarQue([&] { return !tarea().terminada(); }));
    // "Eliminar" only asks.
    elegir(QStringLiteral("Eliminar"));
    ASSERT_TRUE(esperarQue([&] { return pantalla->confirmacion() != nullptr; }));
    EXPECT_TRUE(modelo->tareas().tarea(*a));
    // Rejecting closes the question without deleting the task.
    pantalla->confirmacion()->reject();
}

TEST_F(Pantalla, DeslizarSegunLaFila)
{
    // These tasks exist only in memory: the action lists are computed from the task and the row
    // kind, without any stored document.
    Tarea t;
    t.id = QStringLiteral("t1");
    t.titulo = QStringLiteral("Hornear");
    t.creadorUid = ana;
    t.responsables = {ana};
    t.estado = QStringLiteral("Pendiente");
    Tarea hecha = t;
    hecha.estado = QStringLiteral("Completada");   // done without `hecha`
    hecha.favorito = true;
    // Neither created by Ana nor assigned to her, so its trailing actions lack "Eliminar".
    Tarea ajena = t;
    ajena.creadorUid = QStringLiteral("beto");
    ajena.responsables = {QStringLiteral("beto")};
    // Delegated by Ana to Beto, not answered: the nudge has a note. Executed by Ana: none.
    Tarea delegada = ajena;
    delegada.creadorUid = ana;
    delegada.asignadorUid = ana;
    delegada.asignadoUid = QStringLiteral("beto");
    delegada.estadoAsignacion = QStringLiteral("pendiente");
    // Ana remains the one responsible while Beto is the assigner, so there is nobody for her to
    // nudge and the trailing list is empty.
    Tarea mia = t;
    mia.asignadorUid = QStringLiteral("beto");
    struct Caso {
        const char *nombre;
        Tarea tarea;
        TipoFilaTarea tipo;
        QStringList inicio, fin;
    };
    // The row kind decides before the task does: the same `t` offers "Hecha" as a task row and
    // "Aceptar" as a card waiting for an answer. The order within each list is checked too.
    const Caso casos[] = {
        {"abierta", t, TipoFilaTarea::tarea, {"Hecha/checkmark"}, {"Eliminar/trash!", "Mañana/arrow.uturn.right", "Favorita/star"}},
        {"hecha y favorita", hecha, TipoFilaTarea::tarea, {"Reabrir/arrow.uturn.backward"},
         {"Eliminar/trash!", "Mañana/arrow.uturn.right", "Quitar/star.slash"}},
        {"ajena", ajena, TipoFilaTarea::tarea, {"Hecha/checkmark"}, {"Mañana/arrow.uturn.right", "Favorita/star"}},
        {"por aceptar", t, TipoFilaTarea::porAceptar, {"Aceptar/checkmark"}, {"Rechazar/xmark!"}},
        {"seguimiento con nota", delegada, TipoFilaTarea::seguimiento, {"Abrir/arrow.forward"}, {"Recordar/hand.wave"}},
        {"seguimiento que ejecuto", mia, TipoFilaTarea::seguimiento, {"Abrir/arrow.forward"}, {}},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(titulos(deslizarInicioTarea(*modelo, c.tarea, c.tipo)), c.inicio) << c.nombre;
        EXPECT_EQ(titulos(deslizarFinalTarea(*modelo, c.tarea, c.tipo)), c.fin) << c.nombre;
    }
    // The card's "Rechazar" only asks; its "Aceptar" writes.
    deslizarFinalTarea(*modelo, t, TipoFilaTarea::porAceptar).first().accion();
    // The action leaves the task in the model as the one to be rejected, and that pending question
    // is cleared afterwards.
    ASSERT_TRUE(modelo->tareaARechazar());
    EXPECT_EQ(modelo->tareaARechazar()->id, t.id);
    modelo->setTareaARechazar(std::nullopt);
}

TEST_F(Pantalla, DeslizarALaDerechaCierraYDobleClicEdita)
{
    const std::optional<QString> a = crearDesdeCampo(QStringLiteral("Barrer"));
    ASSERT_TRUE(a);
    ASSERT_TRUE(esperarQue([&] { return modelo->tareas().tarea(*a) != nullptr; }));
    ASSERT_TRUE(mezclar(e, ruta(a->toStdString()), db::Value::map({{"pideEntrega", db::Value(false)}})));
    // Waits for the model and for the row as well, since the swipe's position is taken from the
    // row's rectangle.
    ASSERT_TRUE(esperarQue([&] { return modelo->tareas().tarea(*a)->pideEntrega == false && filaRect(*a).isValid(); }));
    QWidget *vp = pantalla->lista()->viewport();
    const QPoint sobre = filaRect(*a).center();
    // Sends three horizontal wheel steps in the scroll-update phase, as a touchpad would. With
    // `dx` 60 they add up to 180 pixels, and to 360 in the angle delta.
    auto deslizar = [&](int dx) {
        for (int i = 0; i < 3; ++i) {
            QWheelEvent w(sobre, vp->mapToGlobal(sobre), QPoint(dx, 0), QPoint(dx * 2, 0), Qt::NoButton, Qt::NoModifier,
                          Qt::ScrollUpdate, false);
            QApplication::sendEvent(vp, &w);
        }
    };
    // To the right, far enough: "Hecha" runs at once (the task asks for no delivery).
    deslizar(60);
    ASSERT_TRUE(esperarQue([&] { return modelo->tareas().tarea(*a)->terminada(); }));
    // The action ran by itself, so no trailing actions may be left open on the row.
    EXPECT_FALSE(pantalla->panelTareas()->accionesFinales());
    // A double click on the check does not open the editor; on the title it does; Return too.
    ASSERT_TRUE(esperarQue([&] { return filaRect(*a).isValid(); }));
    // Row and rectangle are read again, because finishing the task may have moved it in the list.
    const int fila = pantalla->filas()->filaDe(*a);
    const QRect r = filaRect(*a);
    // The click points come from the delegate's own layout, asked for with the row's current
    // selection state, so they follow any change in how the row is arranged.
    const DisposicionFilaTarea &d = pantalla->delegado()->disposicion(fila, r, modelo->tareaSel() == *a);
    QTest::mouseDClick(vp, Qt::LeftButton, {}, d.check.center().toPoint());
    EXPECT_FALSE(modelo->hoja());
    QTest::mouseDClick(vp, Qt::LeftButton, {}, d.titulo.center().toPoint());
    ASSERT_TRUE(modelo->hoja());
    EXPECT_EQ(modelo->hoja()->tipo, HojaTrabajo::Tipo::editarTarea);
    EXPECT_EQ(modelo->hoja()->ref, *a);
    // Closed first, so that a sheet found after Return can only have been opened by the key.
    modelo->setHoja(std::nullopt);
    ASSERT_TRUE(esperarQue([&] { return !pantalla->hoja(); }));
    // The key goes to the list and acts on the selected row, which must still be this task.
    pantalla->lista()->setFocus();
    QTest::keyClick(pantalla->lista(), Qt::Key_Return);
    ASSERT_TRUE(modelo->hoja());
    EXPECT_EQ(modelo->hoja()->ref, *a);
}
