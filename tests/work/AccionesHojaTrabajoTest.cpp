// What the work area's sheets commit, against a real embedded service: the fields of a goal
// document, the description-only path of an edited task, the editors of a task, a goal, a space
// and a habit writing through their stores and closing, and a commit that cannot write (no
// company started) saying so with the editor left open.
#include "work/agenda/HojasEspacioTrabajo.h"
#include "work/pantalla/AccionesHojaTrabajo.h"
#include "work/pantalla/EditoresTrabajo.h"
#include "work/pantalla/HojasTrabajo.h"

#include "PantallaTrabajo.h"
#include "support/CapturaPng.h"
#include "model/Documentos.h"
#include "theme/EntornoTema.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

// Returns a pointer into f, so f must outlive the result. Null means either that the field is not
// written or that its entry reports isFieldValue() and has no plain value to compare; tiene tells
// the two apart.
const db::Value *en(const db::FieldInputs &f, const char *k)
{
    for (const auto &kv : f)
        if (kv.first == db::FieldPath::field(k))
            return kv.second.isFieldValue() ? nullptr : &kv.second.value();
    return nullptr;
}

// Tests presence only, so it is also true for an entry for which en returns null.
bool tiene(const db::FieldInputs &f, const char *k)
{
    for (const auto &kv : f)
        if (kv.first == db::FieldPath::field(k))
            return true;
    return false;
}

// Searches nested children too and compares the whole visible text, so a sheet's button is found
// only under its exact label. Returns null when none matches.
QPushButton *boton(QDialog *d, const QString &texto)
{
    for (QPushButton *b : d->findChildren<QPushButton *>())
        if (b->text() == texto)
            return b;
    return nullptr;
}

} // namespace

TEST(AccionesHojaTrabajo, CamposDeUnaMeta)
{
    // A name made only of whitespace yields no field set at all, so there is nothing to commit.
    EXPECT_FALSE(camposMeta({QStringLiteral(" \n\t ")}, true, QStringLiteral("ana")));
    struct Caso {
        const char *nombre;
        ValoresMeta v;
        bool nueva;
        std::optional<qint64> objetivo;     // none: null
        std::optional<std::string> unidad;  // none: not written
        // Whether the field is written, not its value. Only a new counter writes it, so editing a
        // goal leaves its progress alone.
        bool valorActual;
    };
    // Targets 0 and -3 both end up as null, while 40 is kept. A "tareas" goal drops the unit even
    // though "kg" is passed in. The unit loses its outer spaces but not a newline: " kg\n "
    // becomes "kg\n".
    const Caso casos[] = {
        {"tareas, objetivo 0", {QStringLiteral("  Ventas "), QStringLiteral("tareas"), 0, QStringLiteral("kg")}, true, std::nullopt, std::nullopt, false},
        {"contador negativo", {QStringLiteral("Kilos"), QStringLiteral("numero"), -3, QStringLiteral(" kg\n ")}, true, std::nullopt,
         std::string("kg\n"), true},
        {"contador con objetivo", {QStringLiteral("Kilos"), QStringLiteral("numero"), 40, QStringLiteral("kg")}, true, 40, std::string("kg"), true},
        {"contador editado", {QStringLiteral("Kilos"), QStringLiteral("numero"), 40, QStringLiteral("kg")}, false, 40, std::string("kg"), false},
    };
    for (const Caso &c : casos) {
        const std::optional<db::FieldInputs> f = camposMeta(c.v, c.nueva, QStringLiteral("ana"));
        ASSERT_TRUE(f) << c.nombre;
        EXPECT_EQ(*en(*f, "nombre"), db::Value(c.v.nombre.trimmed().toStdString())) << c.nombre;
        const db::Value *o = en(*f, "objetivo");
        // The target is present in all the rows: without one it holds a null value instead of
        // being left out.
        ASSERT_TRUE(o) << c.nombre;
        EXPECT_EQ(*o, c.objetivo ? db::Value(std::int64_t(*c.objetivo)) : db::Value()) << c.nombre;
        EXPECT_EQ(tiene(*f, "unidad"), c.unidad.has_value()) << c.nombre;
        if (c.unidad) {
            EXPECT_EQ(*en(*f, "unidad"), db::Value(*c.unidad)) << c.nombre;
        }
        EXPECT_EQ(tiene(*f, "valorActual"), c.valorActual) << c.nombre;
        // The creator is passed in for the edited row as well but must not be written there, so
        // that an edit does not change who made the goal. The active flag follows the same rule.
        EXPECT_EQ(tiene(*f, "creadorUid"), c.nueva) << c.nombre;
        EXPECT_EQ(tiene(*f, "activo"), c.nueva) << c.nombre;
    }
}

TEST(AccionesHojaTrabajo, SoloCambiaLaDescripcion)
{
    Tarea t;
    t.id = QStringLiteral("t");
    t.titulo = QStringLiteral("Hornear");
    t.descripcion = QStringLiteral("Antes de las nueve");
    t.responsables = {QStringLiteral("ana")};
    t.subtareas = {Subtarea{QStringLiteral("s1"), QStringLiteral("Encender")}};
    BorradorTarea b = borradorDeTarea(t);
    EXPECT_FALSE(soloCambiaLaDescripcion(b, t));   // nothing changes
    b.descripcion = QStringLiteral("Antes de las diez");
    EXPECT_TRUE(soloCambiaLaDescripcion(b, t));
    // The description still differs here, but a second changed field is enough to rule out the
    // description-only path.
    b.prioridad = QStringLiteral("Alta");
    EXPECT_FALSE(soloCambiaLaDescripcion(b, t));
    // A fresh draft drops the priority change, so the false below can only come from the subtask's
    // done mark.
    b = borradorDeTarea(t);
    b.descripcion = QStringLiteral("otra");
    b.subtareas[0].hecha = true;
    EXPECT_FALSE(soloCambiaLaDescripcion(b, t));
    // The copy keeps the stored subtask's id, so saving it keeps the subtask.
    EXPECT_EQ(borradorDeTarea(t).subtareas.value(0).idPersistido, QStringLiteral("s1"));
}

// Saves the same task twice through its editor. The first save takes the description-only path and
// the second the whole-task path; the history notes show which one ran.
TEST_F(Pantalla, EditorDeTareaGuardaLoQueCambia)
{
    const std::optional<QString> a = crearDesdeCampo(QStringLiteral("Hornear"));
    ASSERT_TRUE(a);
    // The created task reaches the store some time after the call returns. The lines below
    // dereference tarea(*a), so they depend on this wait having succeeded.
    ASSERT_TRUE(esperarQue([&] { return modelo->tareas().tarea(*a) != nullptr; }));
    modelo->tareas().agregarSubtarea(*modelo->tareas().tarea(*a), Subtarea{QString(), QStringLiteral("Encender el horno")}, ana,
                                     QStringLiteral("Ana"));
    ASSERT_TRUE(esperarQue([&] { return modelo->tareas().tarea(*a)->subtareas.size() == 1; }));
    // Hands over the task as the store holds it at the time of the call, so earlier changes must
    // have arrived before the editor is opened again. Waiting for the object name makes sure that
    // it is this sheet and not another one.
    auto abrirEditor = [&] {
        modelo->setHoja(HojaTrabajo{HojaTrabajo::Tipo::editarTarea, *a, std::nullopt, false, *modelo->tareas().tarea(*a)});
        return esperarQue([&] { return pantalla->hoja() && pantalla->hoja()->objectName() == QStringLiteral("hojaEditarTarea"); });
    };
    // Only the description: its own edit.
    ASSERT_TRUE(abrirEditor());
    capturarPng(pantalla->hoja(), "trabajo_editor_tarea");
    pantalla->hoja()->findChild<QPlainTextEdit *>(QStringLiteral("descripcionTarea"))->setPlainText(QStringLiteral("Con leña"));
    boton(pantalla->hoja(), QStringLiteral("Guardar"))->click();
    // Closing has two sides: the dialog is gone from the screen and the model no longer asks for a
    // sheet.
    ASSERT_TRUE(esperarQue([&] { return !pantalla->hoja() && !modelo->hoja(); }));
    ASSERT_TRUE(esperarQue([&] { return modelo->tareas().tarea(*a)->descripcion == QStringLiteral("Con leña"); }));
    // The zero count below proves an absence, which cannot be waited for. The pause gives a stray
    // note time to show up before the notes are read.
    girar(100);
    std::vector<std::string> n = notas(a->toStdString());
    EXPECT_EQ(std::count(n.begin(), n.end(), std::string("Editó la descripción")), 1);
    EXPECT_EQ(std::count(n.begin(), n.end(), std::string("Editó la tarea")), 0);
    // Title and priority: saved whole, the subtask kept.
    ASSERT_TRUE(abrirEditor());
    auto *titulo = pantalla->hoja()->findChild<QLineEdit *>(QStringLiteral("tituloNuevaTarea"));
    EXPECT_EQ(titulo->text(), QStringLiteral("Hornear"));
    titulo->setText(QStringLiteral("Hornear pan"));
    pantalla->hoja()->findChild<QPushButton *>(QStringLiteral("prioridad.Alta"))->click();
    // Return in the title field commits the sheet just as the Guardar button did above.
    QTest::keyClick(titulo, Qt::Key_Return);
    ASSERT_TRUE(esperarQue([&] { return !pantalla->hoja(); }));
    ASSERT_TRUE(esperarQue([&] {
        const TareaPtr t = modelo->tareas().tarea(*a);
        return t->titulo == QStringLiteral("Hornear pan") && t->prioridad == QStringLiteral("Alta");
    }));
    EXPECT_EQ(modelo->tareas().tarea(*a)->subtareas.size(), 1);
    // This editor was opened after the first save had reached the store, so saving the whole draft
    // must carry the new description and not bring back an old one.
    EXPECT_EQ(modelo->tareas().tarea(*a)->descripcion, QStringLiteral("Con leña"));
    ASSERT_TRUE(esperarQue([&] {
        const std::vector<std::string> n2 = notas(a->toStdString());
        return std::count(n2.begin(), n2.end(), std::string("Editó la tarea")) == 1;
    }));
}

// Goals, spaces and habits are handled in turn on one model, and the lookups with first() rely on
// the list in question holding a single entry. The habit steps also build on the selection left by
// the step before them.
TEST_F(Pantalla, EditoresDeMetaEspacioYHabito)
{
    // A counter goal: the name trimmed, no target, its unit, starting at 0.
    ASSERT_TRUE(crear("t1", db::Value::map({{"titulo", db::Value(std::string("Pesar harina"))},
                                            {"origen", db::Value(std::string("Kilos"))},
                                            {"responsables", db::Value(db::Array{db::Value(ana.toStdString())})},
                                            {"hecha", db::Value(false)}})));
    modelo->setHoja(HojaTrabajo{HojaTrabajo::Tipo::nuevaMeta});
    ASSERT_TRUE(esperarQue([&] { return pantalla->hoja() != nullptr; }));
    QDialog *h = pantalla->hoja();
    EXPECT_FALSE(boton(h, QStringLiteral("Crear"))->isEnabled());   // no name yet
    h->findChild<QLineEdit *>(QStringLiteral("nombreMeta"))->setText(QStringLiteral("  Kilos "));
    h->findChild<QPushButton *>(QStringLiteral("tipoMeta.numero"))->click();
    // The unit field exists only once the counter type is chosen, so it has to be looked up after
    // this wait and not together with the name field.
    ASSERT_TRUE(esperarQue([&] { return h->findChild<QLineEdit *>(QStringLiteral("unidadMeta")) != nullptr; }));
    h->findChild<QLineEdit *>(QStringLiteral("unidadMeta"))->setText(QStringLiteral(" kg "));
    boton(h, QStringLiteral("Crear"))->click();
    ASSERT_TRUE(esperarQue([&] { return !pantalla->hoja() && modelo->metas().metas().size() == 1; }));
    // A copy, so the id and the original values stay at hand while the store's list changes under
    // later writes.
    const Meta meta = modelo->metas().metas().first();
    EXPECT_EQ(meta.nombre, QStringLiteral("Kilos"));
    EXPECT_EQ(meta.tipo, QStringLiteral("numero"));
    // The target box was left untouched, and that is stored as no target, not as a target of 0.
    EXPECT_FALSE(meta.objetivo);
    EXPECT_EQ(meta.unidad, QStringLiteral("kg"));
    EXPECT_EQ(meta.creadorUid, ana);
    EXPECT_EQ(modelo->metaSel(), meta.id);
    // Renamed: the tasks filed under its name follow; the counter is not reset.
    modelo->metas().fijarValor(meta, 5);
    ASSERT_TRUE(esperarQue([&] { return modelo->metas().metas().first().valorActual == 5; }));
    modelo->setHoja(HojaTrabajo{HojaTrabajo::Tipo::editarMeta, meta.id});
    ASSERT_TRUE(esperarQue([&] { return pantalla->hoja() && pantalla->hoja()->objectName() == QStringLiteral("hojaMeta"); }));
    pantalla->hoja()->findChild<QLineEdit *>(QStringLiteral("nombreMeta"))->setText(QStringLiteral("Kilos 2026"));
    pantalla->hoja()->findChild<QSpinBox *>(QStringLiteral("objetivoMeta"))->setValue(40);
    boton(pantalla->hoja(), QStringLiteral("Guardar"))->click();
    ASSERT_TRUE(esperarQue([&] { return !pantalla->hoja(); }));
    ASSERT_TRUE(esperarQue([&] {
        const Meta x = modelo->metas().metas().first();
        return x.nombre == QStringLiteral("Kilos 2026") && x.objetivo == 40;
    }));
    EXPECT_EQ(modelo->metas().metas().first().valorActual, 5);
    // The task t1 refers to its goal by name and not by id, so renaming the goal has to rewrite
    // origen in the task's own document. Without that, t1 would still point to "Kilos", a name no
    // goal has any more.
    ASSERT_TRUE(esperarQue([&] { return campo("t1", "origen") == db::Value(std::string("Kilos 2026")); }));

    // A project space with its client; edited, it stays a project.
    modelo->setHoja(HojaTrabajo{HojaTrabajo::Tipo::nuevoEspacio});
    ASSERT_TRUE(esperarQue([&] { return pantalla->hoja() != nullptr; }));
    // Until here h pointed to the goal sheet, which has closed; it must be taken again for the new
    // one.
    h = pantalla->hoja();
    h->findChild<QLineEdit *>(QStringLiteral("nombreEspacio"))->setText(QStringLiteral("Feria de otoño"));
    h->findChild<QPushButton *>(QStringLiteral("tipoEspacio.proyecto"))->click();
    // As with the unit of a goal, the client field appears only after the project type is chosen.
    ASSERT_TRUE(esperarQue([&] { return h->findChild<QLineEdit *>(QStringLiteral("clienteEspacio")) != nullptr; }));
    h->findChild<QLineEdit *>(QStringLiteral("clienteEspacio"))->setText(QStringLiteral("Ayuntamiento"));
    boton(h, QStringLiteral("Crear"))->click();
    ASSERT_TRUE(esperarQue([&] { return !pantalla->hoja() && modelo->espacios().espacios().size() == 1; }, 3000));
    const Espacio esp = modelo->espacios().espacios().first();
    EXPECT_EQ(esp.tipo, QStringLiteral("proyecto"));
    EXPECT_EQ(esp.cliente, QStringLiteral("Ayuntamiento"));
    modelo->setHoja(HojaTrabajo{HojaTrabajo::Tipo::editarEspacio, esp.id});
    ASSERT_TRUE(esperarQue([&] { return pantalla->hoja() && pantalla->hoja()->objectName() == QStringLiteral("hojaEspacio"); }));
    // The type is fixed once the space exists: the selector is still in the sheet but disabled,
    // and the save below must leave the stored type as it was.
    EXPECT_FALSE(pantalla->hoja()->findChild<QWidget *>(QStringLiteral("tipoEspacio"))->isEnabled());
    pantalla->hoja()->findChild<QLineEdit *>(QStringLiteral("nombreEspacio"))->setText(QStringLiteral("Feria de invierno"));
    boton(pantalla->hoja(), QStringLiteral("Guardar"))->click();
    ASSERT_TRUE(esperarQue([&] { return modelo->espacios().espacios().first().nombre == QStringLiteral("Feria de invierno"); }));
    EXPECT_EQ(modelo->espacios().espacios().first().tipo, QStringLiteral("proyecto"));

    // A team habit: its sheet starts as a team one.
    modelo->setHoja(HojaTrabajo{HojaTrabajo::Tipo::nuevoHabito, {}, std::nullopt, true});
    ASSERT_TRUE(esperarQue([&] { return pantalla->hoja() != nullptr; }));
    EXPECT_EQ(pantalla->hoja()->windowTitle(), QStringLiteral("Nuevo hábito"));
    EXPECT_TRUE(pantalla->hoja()->findChild<QPushButton *>(QStringLiteral("ambitoHabito.equipo"))->isChecked());
    pantalla->hoja()->findChild<QLineEdit *>(QStringLiteral("nombreHabito"))->setText(QStringLiteral("Limpiar la vitrina"));
    pantalla->hoja()->findChild<QSpinBox *>(QStringLiteral("cantidadHabito"))->setValue(2);
    boton(pantalla->hoja(), QStringLiteral("Crear"))->click();
    ASSERT_TRUE(esperarQue([&] { return !pantalla->hoja() && modelo->habitos().empresa().size() == 1; }, 3000));
    EXPECT_EQ(modelo->habitos().empresa().first().nombre, QStringLiteral("Limpiar la vitrina"));
    EXPECT_EQ(modelo->habitos().empresa().first().cantidad, 2);
    // Created, it is the selected habit on its tab, as the new goal and space were.
    EXPECT_EQ(modelo->pestana(), PestanaTrabajo::habitos);
    EXPECT_EQ(modelo->habitoSel(), modelo->habitos().empresa().first().id);
    // A personal one created from another tab takes the selection over; an edit keeps it.
    modelo->setPestana(PestanaTrabajo::tareas);
    modelo->setHoja(HojaTrabajo{HojaTrabajo::Tipo::nuevoHabito, {}, std::nullopt, false});
    ASSERT_TRUE(esperarQue([&] { return pantalla->hoja() != nullptr; }));
    pantalla->hoja()->findChild<QLineEdit *>(QStringLiteral("nombreHabito"))->setText(QStringLiteral("Beber agua"));
    QTest::mouseClick(boton(pantalla->hoja(), QStringLiteral("Crear")), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return !pantalla->hoja() && modelo->habitos().personales().size() == 1; }, 3000));
    const Habito propio = modelo->habitos().personales().first();
    EXPECT_EQ(modelo->pestana(), PestanaTrabajo::habitos);
    EXPECT_EQ(modelo->habitoSel(), propio.id);
    const Habito equipo = modelo->habitos().empresa().first();
    // The team habit is edited while the personal one is selected, so a save that selected
    // whatever it had written would be caught by the selection check below.
    modelo->setHoja(HojaTrabajo{HojaTrabajo::Tipo::editarHabito, equipo.id});
    ASSERT_TRUE(esperarQue([&] { return pantalla->hoja() && pantalla->hoja()->objectName() == QStringLiteral("hojaHabito"); }));
    pantalla->hoja()->findChild<QSpinBox *>(QStringLiteral("cantidadHabito"))->setValue(3);
    boton(pantalla->hoja(), QStringLiteral("Guardar"))->click();
    ASSERT_TRUE(esperarQue([&] { return !pantalla->hoja() && modelo->habitos().empresa().first().cantidad == 3; }, 3000));
    EXPECT_EQ(modelo->habitoSel(), propio.id);
    // One personal habit and one team habit: the edit changed the existing entry and did not add a
    // third.
    EXPECT_EQ(modelo->habitos().personales().size() + modelo->habitos().empresa().size(), 2);
    capturarPng(ventana.get(), "trabajo_habito_nuevo_seleccionado");
    capturarOscuro(ventana.get(), QStringLiteral("trabajo_habito_nuevo_seleccionado"));
}

TEST_F(Pantalla, SinEmpresaNoSeCierraComoSiGuardara)
{
    // A model whose company is not started: the commit writes nothing and says so.
    TrabajoModelo sinEmpezar(*e.db);
    BorradorTarea b = sinEmpezar.borradorNuevo(QString(), std::nullopt);
    b.titulo = QStringLiteral("Hornear");
    EXPECT_EQ(guardarTareaNueva(sinEmpezar, b), kAvisoSinGuardar);
    EXPECT_EQ(crearMetaTrabajo(sinEmpezar, {QStringLiteral("Ventas")}), kAvisoSinGuardar);
    // The returned value is the message to show to the user. For this function std::nullopt means
    // that the write was accepted, which the tests below rely on when they set up their space.
    EXPECT_EQ(crearEspacioTrabajo(sinEmpezar, QStringLiteral("Feria"), QString(), true, QString()), kAvisoSinGuardar);
    // Declared after sinEmpezar and therefore destroyed before it, so a dialog parented to this
    // widget goes away while its model still exists.
    QWidget padre;
    padre.show();
    QDialog *d = editorHojaTrabajo(sinEmpezar, HojaTrabajo{HojaTrabajo::Tipo::nuevaTarea}, &padre);
    ASSERT_TRUE(d);
    // A child widget counts as visible only when its window is shown, so without this call the
    // check on the error label could not pass.
    d->show();
    auto *titulo = d->findChild<QLineEdit *>(QStringLiteral("tituloNuevaTarea"));
    titulo->setText(QStringLiteral("Hornear"));
    QTest::keyClick(titulo, Qt::Key_Return);
    // The same key closes the sheet when the commit succeeds; here the failed commit has to leave
    // it open with the typed title still in it.
    EXPECT_TRUE(d->isVisible());
    auto *error = d->findChild<QLabel *>(QStringLiteral("errorHoja"));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), kAvisoSinGuardar);
    capturarPng(d, "trabajo_editor_sin_empresa");
    // Seeing the message does not prove that nothing was written, so the stored tasks are read
    // only after a pause in which a late write could arrive.
    girar(100);
    EXPECT_TRUE(consultar("empresas/e1/tareas").empty());
}

TEST_F(Pantalla, EditoresDeEventoYGrupoDeUnEspacio)
{
    ASSERT_TRUE(crearEspacioTrabajo(*modelo, QStringLiteral("Obrador"), QString(), false, QString()) == std::nullopt);
    ASSERT_TRUE(esperarQue([&] { return modelo->espacios().espacios().size() == 1; }, 3000));
    const Espacio esp = modelo->espacios().espacios().first();
    // The event starts at 10:00 of the day the list shows.
    modelo->setDia(TaCalendarioTrabajo::inicioDelDia(QDateTime::currentDateTime().addDays(3)));
    modelo->setHoja(HojaTrabajo{HojaTrabajo::Tipo::nuevoEvento, esp.id});
    ASSERT_TRUE(esperarQue([&] { return pantalla->hoja() && pantalla->hoja()->objectName() == QStringLiteral("hojaEvento"); }));
    auto *cuando = pantalla->hoja()->findChild<QDateTimeEdit *>(QStringLiteral("fechaEvento"));
    ASSERT_TRUE(cuando);
    // The conversion to local time has to come before date(). At UTC+2, for example, local
    // midnight is 22:00 of the previous day in UTC, and taking the date there would give the wrong
    // day.
    EXPECT_EQ(cuando->dateTime(), QDateTime(modelo->dia().toLocalTime().date(), QTime(10, 0)));
    pantalla->hoja()->findChild<QComboBox *>(QStringLiteral("tipoEvento"))->setCurrentText(QStringLiteral("Reunión"));
    auto *titulo = pantalla->hoja()->findChild<QLineEdit *>(QStringLiteral("tituloEvento"));
    titulo->setText(QStringLiteral("Cata de panes"));
    QTest::keyClick(titulo, Qt::Key_Return);
    ASSERT_TRUE(esperarQue([&] { return !pantalla->hoja(); }));
    ASSERT_TRUE(esperarQue([&] {
        // Queries the stored documents anew on each attempt. The first event with this title
        // decides the result through its space and type. get() gives null for an absent field, so
        // it is tested before it is dereferenced.
        for (const db::Document &d : consultar("empresas/e1/eventos"))
            if (d.get("titulo") && *d.get("titulo") == db::Value(std::string("Cata de panes")))
                return d.get("espacioId") && *d.get("espacioId") == db::Value(esp.id.toStdString()) && d.get("tipo")
                    && *d.get("tipo") == db::Value(std::string("Reunión"));
        return false;
    }));
    // A group chat of the space.
    modelo->setHoja(HojaTrabajo{HojaTrabajo::Tipo::nuevoGrupo, esp.id});
    ASSERT_TRUE(esperarQue([&] { return pantalla->hoja() && pantalla->hoja()->objectName() == QStringLiteral("hojaGrupo"); }));
    EXPECT_EQ(pantalla->hoja()->windowTitle(), QStringLiteral("Nuevo grupo del espacio"));
    auto *nombre = pantalla->hoja()->findChild<QLineEdit *>(QStringLiteral("nombreGrupo"));
    nombre->setText(QStringLiteral("Turno de mañana"));
    QTest::keyClick(nombre, Qt::Key_Return);
    ASSERT_TRUE(esperarQue([&] { return !pantalla->hoja(); }));
    ASSERT_TRUE(esperarQue([&] {
        // Space and title must match in the same chat; chats that lack either field or differ in
        // one are skipped, and the search goes on.
        for (const db::Document &d : consultar("empresas/e1/chats"))
            if (d.get("espacioId") && *d.get("espacioId") == db::Value(esp.id.toStdString()) && d.get("titulo")
                && *d.get("titulo") == db::Value(std::string("Turno de mañana")))
                return true;
        return false;
    }));
    // A space that is gone: its sheet says so.
    modelo->setHoja(HojaTrabajo{HojaTrabajo::Tipo::nuevoGrupo, QStringLiteral("no-existe")});
    ASSERT_TRUE(esperarQue([&] { return pantalla->hoja() && pantalla->hoja()->objectName() == QStringLiteral("hojaNoDisponible"); }));
}

TEST_F(Pantalla, IntegrantesDeUnEspacio)
{
    // Written straight to the service so that the company has a second person who is not yet in
    // the space and can be offered for adding.
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/beto", doc::mapa({{"nombre", "Beto"}})));
    ASSERT_TRUE(crearEspacioTrabajo(*modelo, QStringLiteral("Obrador"), QString(), false, QString()) == std::nullopt);
    // Both lists fill on their own schedule, so the sheet is opened only when the space and the
    // two people are there.
    ASSERT_TRUE(esperarQue([&] { return modelo->espacios().espacios().size() == 1 && modelo->personasOrdenadas().size() == 2; }, 3000));
    const QString id = modelo->espacios().espacios().first().id;
    modelo->setHoja(HojaTrabajo{HojaTrabajo::Tipo::miembrosEspacio, id});
    ASSERT_TRUE(esperarQue([&] { return pantalla->hoja() && pantalla->hoja()->objectName() == QStringLiteral("hojaMiembros"); }));
    // The row texts, painted areas and menu used below belong to this class and not to QDialog.
    // The cast gives null if another kind of sheet is open.
    auto *hoja = qobject_cast<MiembrosEspacioSheet *>(pantalla->hoja());
    ASSERT_TRUE(hoja);
    ASSERT_TRUE(esperarQue([&] { return hoja->textosFilas().contains(QStringLiteral("+ Beto")); }));
    EXPECT_TRUE(hoja->textosFilas().contains(QStringLiteral("EN EL ESPACIO 1")));
    // Added with its painted "Agregar", then made admin from its menu: each writes at once and the sheet stays.
    QTest::mouseClick(hoja->lista()->viewport(), Qt::LeftButton, {}, hoja->rectAgregar(QStringLiteral("beto")).center());
    ASSERT_TRUE(esperarQue([&] { return modelo->espacios().espacios().first().miembros.contains(QStringLiteral("beto")); }));
    // The store may know the new member before the sheet has laid out the row again. An empty
    // rectangle means that the options area is not there yet.
    ASSERT_TRUE(esperarQue([&] { return !hoja->rectOpciones(QStringLiteral("beto")).isEmpty(); }));
    // The menu is filled but not opened, since a menu run with exec() would block the test until
    // someone closed it. Triggering its action runs the same command.
    QMenu menu;
    hoja->llenarMenu(&menu, QStringLiteral("beto"));
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions()[0]->text(), QStringLiteral("Hacer admin"));
    menu.actions()[0]->trigger();
    ASSERT_TRUE(esperarQue([&] { return modelo->espacios().espacios().first().admins.contains(QStringLiteral("beto")); }));
    EXPECT_TRUE(pantalla->hoja());
    capturarPng(pantalla->hoja(), "trabajo_integrantes_espacio");
    // Removed: out of the members and the admins.
    QMenu otro;
    hoja->llenarMenu(&otro, QStringLiteral("beto"));
    ASSERT_EQ(otro.actions().size(), 2);
    EXPECT_EQ(otro.actions()[0]->text(), QStringLiteral("Quitar admin"));
    // The second entry takes the person out of the space altogether; the first would only end the
    // admin role and leave the membership.
    otro.actions()[1]->trigger();
    ASSERT_TRUE(esperarQue([&] {
        // One copy serves both checks, so the members and the admins are compared from the same
        // state of the space.
        const Espacio x = modelo->espacios().espacios().first();
        return !x.miembros.contains(QStringLiteral("beto")) && !x.admins.contains(QStringLiteral("beto"));
    }));
    EXPECT_TRUE(pantalla->hoja());
}
