// The registers' views offscreen over stores fed by hand: their texts and colours, the reminder
// editor, the record editor, the list's chips, empty states and menus, the detail's follow-up,
// and the screen's bar, confirmation and refusal.
#include "support/AlmacenDePrueba.h"
#include "support/CapturaPng.h"
#include "support/DeslizarDePrueba.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"
#include "theme/EntornoTema.h"

#include "company/comun/DirectorioEmpresaStore.h"
#include "company/memoria/MemoriaModuloEmp.h"
#include "company/memoria/MemoriaStore.h"
#include "company/memoria/TextosMemoria.h"
#include "company/comun/vistas/FilaAdjuntoEmp.h"
#include "company/memoria/vistas/ActividadRegistro.h"
#include "company/memoria/vistas/AdjuntosRegistroEmp.h"
#include "company/memoria/vistas/CumplirCompromisoSheet.h"
#include "company/memoria/vistas/DetalleRegistroView.h"
#include "company/memoria/vistas/EditorMemoriaSheet.h"
#include "company/memoria/vistas/EditorRecordatoriosEmp.h"
#include "company/memoria/vistas/MemoriaVistaEmp.h"
#include "company/memoria/vistas/ListaMemoria.h"
#include "kit/TaMenuCompartir.h"
#include "kit/TaNoDisponible.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaComandosArea.h"
#include "theme/controles/TaEtiqueta.h"
#include "theme/color/TaIconos.h"
#include "theme/controles/TaPastilla.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QHelpEvent>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QToolTip>

#include <gtest/gtest.h>

// GoogleTest finds this overload by argument-dependent lookup, which searches the global namespace
// where QString lives, so it has to stay outside the unnamed namespaces below. With it a failed
// comparison prints the quoted text instead of a list of characters.
static void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using Tipo = RegistroMemoria::Tipo;
using Rol = MemoriaModuloEmp::Rol;

namespace {

// Builds the smallest record the views can show: by default a pending commitment with no due date
// and nobody answering for it. Each test then sets just the fields its case turns on.
RegistroMemoria reg(const QString &doc, const QString &titulo, const QString &estado = "Pendiente", Tipo tipo = Tipo::compromiso)
{
    RegistroMemoria r;
    r.docId = doc;
    r.tipo = tipo;
    r.titulo = titulo;
    r.estado = estado;
    // The creator differs from "yo", the user of the screen tests, so whatever that user may do
    // with such a record comes from the responsables a test adds and not from having created it.
    r.creadorUid = "otro";
    return r;
}

// Flattens a menu to its labels, with "-" for a separator, so that one comparison checks which
// entries there are, their order and where the groups split.
QStringList textos(const QMenu &m)
{
    QStringList r;
    for (QAction *a : m.actions())
        r.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    return r;
}

// The match is on the exact label, accents and ellipsis included, and the result is null when no
// entry has it. Callers trigger the result directly, so an entry reworded in the views has to be
// reworded in these tests too.
QAction *accion(const QMenu &m, const QString &texto)
{
    for (QAction *a : m.actions())
        if (a->text() == texto)
            return a;
    return nullptr;
}

} // namespace

TEST(TextosMemoria, ColoresEstadosYFilas)
{
    // The day is passed to the functions rather than read from the clock, so the results do not
    // depend on when the test runs. Three days after it is 1 January 2027, so the day count below
    // also crosses a month and a year.
    const QDate hoy(2026, 12, 29);
    // Stored state against the colour expected in light mode, as alpha, red, green and blue. A
    // record with an empty state takes the same orange as a pending one.
    const struct {
        const char *estado;
        quint32 claro;
    } colores[] = {{"Cumplido", 0xFF34C759}, {"Cancelado", 0xFF8E8E93}, {"Vencido", 0xFFFF383C}, {"Pendiente", 0xFFFF8D28}, {"", 0xFFFF8D28}};
    for (const auto &c : colores)
        EXPECT_EQ(TextosMemoria::colorEstadoCompromiso(c.estado).resolver(false), taQColor(c.claro)) << c.estado;
    RegistroMemoria ayer = reg("a", "x");
    // Overdue is worked out from the due day and is not a stored state. Due on the 28th at 18:00
    // shows "Vencido" on the 29th, while due on the 29th at 8:00 stays "Pendiente" for that whole
    // day, as the function is given a date without an hour. A cancelled record keeps its own state
    // however old its due date is.
    ayer.venceTs = QDateTime(hoy.addDays(-1), QTime(18, 0));
    RegistroMemoria hoyMismo = reg("b", "x");
    hoyMismo.venceTs = QDateTime(hoy, QTime(8, 0));
    RegistroMemoria cancelado = ayer;
    cancelado.estado = "Cancelado";
    EXPECT_EQ(TextosMemoria::estadoMostrado(ayer, hoy), "Vencido");
    EXPECT_EQ(TextosMemoria::estadoMostrado(hoyMismo, hoy), "Pendiente");
    EXPECT_EQ(TextosMemoria::estadoMostrado(cancelado, hoy), "Cancelado");
    EXPECT_EQ(TextosMemoria::colorFila(ayer, hoy).resolver(false), taQColor(0xFFFF383C));
    // A decision does not follow the commitments' colours: a fulfilled one gets the seal and its
    // own purple, not the green of "Cumplido". Without a state it falls back to the flag, where a
    // commitment shows the raised hand.
    const RegistroMemoria decisionCumplida = reg("d", "x", "Cumplido", Tipo::decision);
    EXPECT_EQ(TextosMemoria::iconoFila(decisionCumplida), "checkmark.seal.fill");
    EXPECT_EQ(TextosMemoria::colorFila(decisionCumplida, hoy).resolver(false), taQColor(0xFFCB30E0));
    EXPECT_EQ(TextosMemoria::iconoFila(reg("d", "x", "", Tipo::decision)), "flag.fill");
    EXPECT_EQ(TextosMemoria::iconoFila(ayer), "hand.raised.fill");
    // With nothing to say the subtitle is empty, and with a single part it is that part alone,
    // with no separator before or after it.
    EXPECT_EQ(TextosMemoria::subtituloFila(reg("a", "x"), "", "", QDateTime::currentDateTime()), "");
    EXPECT_EQ(TextosMemoria::subtituloFila(reg("a", "x"), "", QString::fromUtf8("Tú"), QDateTime::currentDateTime()), QString::fromUtf8("Tú"));
    // Noon makes hours and calendar days disagree. Tomorrow at 9:00 is 21 hours away and still
    // "mañana"; 1 January at 11:00 is 71 hours away, which is under three full days, yet counts as
    // 3; yesterday at 20:00 is just 16 hours ago and already "ayer".
    const QDateTime ahora(hoy, QTime(12, 0));
    EXPECT_EQ(TextosMemoria::textoVence(QDateTime(hoy.addDays(1), QTime(9, 0)), ahora), QString::fromUtf8("mañana"));
    EXPECT_EQ(TextosMemoria::textoVence(QDateTime(hoy.addDays(3), QTime(11, 0)), ahora), QString::fromUtf8("dentro de 3 días"))
        << "calendar days, whatever the hour";
    EXPECT_EQ(TextosMemoria::textoVence(QDateTime(hoy.addDays(-1), QTime(20, 0)), ahora), QString::fromUtf8("ayer"));
}

TEST(TextosMemoria, VaciosYPersonas)
{
    const struct {
        Tipo tipo;
        Rol rol;
        bool filtrado;
        const char *titulo;
        const char *boton;
    } vacios[] = {
        {Tipo::compromiso, Rol::mios, true, "Sin resultados", ""},
        {Tipo::compromiso, Rol::mios, false, "No tienes compromisos a tu cargo", "Ver todos"},
        {Tipo::decision, Rol::mios, false, "No has tomado ninguna decisión", "Ver todas"},
        {Tipo::compromiso, Rol::observando, false, "No observas ningún compromiso", "Ver todos"},
        {Tipo::decision, Rol::observando, false, "No observas ninguna decisión", "Ver todas"},
        {Tipo::compromiso, Rol::todos, false, "Sin compromisos aún", ""},
        {Tipo::decision, Rol::todos, false, "Sin decisiones aún", ""},
    };
    for (const auto &c : vacios) {
        const TextosMemoria::Vacio v = TextosMemoria::vacio(c.tipo, c.rol, c.filtrado);
        EXPECT_EQ(v.titulo, QString::fromUtf8(c.titulo));
        EXPECT_EQ(v.boton, QString::fromUtf8(c.boton)) << c.titulo;
    }
    MiembroDirectorioEmp ana;
    ana.id = "ana";
    ana.nombre = "Ana Gil";
    // Nobody chosen gives the placeholder, and one person found in the directory gives the name.
    // In the other cases the label is a count: one unknown id reads "1 persona", and with two ids
    // it is "2 personas" even though one of them could be named.
    EXPECT_EQ(TextosMemoria::etiquetaPersonas({}, {ana}, "Sin asignar"), "Sin asignar");
    EXPECT_EQ(TextosMemoria::etiquetaPersonas({"ana"}, {ana}, "x"), "Ana Gil");
    EXPECT_EQ(TextosMemoria::etiquetaPersonas({"nadie"}, {ana}, "x"), "1 persona");
    EXPECT_EQ(TextosMemoria::etiquetaPersonas({"ana", "nadie"}, {ana}, "x"), "2 personas");
    // The ids are compared character by character, not as numbers, so "u10" goes before "u9"
    // because '1' sorts before '9'. The editor hands over its observers in this same order.
    EXPECT_EQ(TextosMemoria::ordenados({"u9", "u10", "a1"}), QStringList({"a1", "u10", "u9"})) << "plain order";
    // Spaces, tabs and non-breaking spaces alone do not make a title, but a lone line break does.
    // A change to a general whitespace trim would break the second of these checks.
    EXPECT_FALSE(TextosMemoria::tituloValido(" \t\u00a0 "));
    EXPECT_TRUE(TextosMemoria::tituloValido("\n"));
    EXPECT_TRUE(TextosMemoria::tituloValido("  Hola  "));
    // Without a name the sentence speaks of "su responsable" and covers both closing and
    // reopening; with one it names the person and speaks of fulfilling alone. The detail shows the
    // second form further down.
    EXPECT_EQ(TextosMemoria::soloResponsable(""), "Solo su responsable puede cerrarlo o reabrirlo.");
    EXPECT_EQ(TextosMemoria::soloResponsable("Ana"), "Solo Ana puede marcarlo como cumplido.");
}

TEST(EditorRecordatorios, DuplicadosPreajustesYPersonalizado)
{
    // The flag tells the editor whether the record has a due date. Without one, reminders counted
    // back from that date make no sense, so the menu keeps the two daily presets and the custom
    // entry, and the custom kind has a single choice.
    EditorRecordatoriosEmp sinFecha({}, false);
    EXPECT_EQ(textos(*sinFecha.menu()), QStringList({"Cada día a las 9:00", "Cada día a las 18:00", "-", QString::fromUtf8("Personalizado…")}));
    EXPECT_EQ(sinFecha.pie()->text(), EditorRecordatoriosEmp::kPieSinFecha);
    EXPECT_EQ(sinFecha.tipoPers()->count(), 1);
    // Duplicates are judged by what a reminder says, not by the way it was added: the preset and a
    // custom daily one at 9:00 count as one. Five minutes later is a different reminder, and its
    // hour is stored with a leading zero, as "09:05".
    accion(*sinFecha.menu(), "Cada día a las 9:00")->trigger();
    sinFecha.horaPers()->setTime(QTime(9, 0));
    sinFecha.agregarPersonalizado();
    EXPECT_EQ(sinFecha.recordatorios().size(), 1) << "a custom daily one at 9:00 is the same";
    sinFecha.horaPers()->setTime(QTime(9, 5));
    sinFecha.agregarPersonalizado();
    ASSERT_EQ(sinFecha.recordatorios().size(), 2);
    EXPECT_EQ(sinFecha.recordatorios().at(1).hora, "09:05");

    EditorRecordatoriosEmp conFecha({}, true);
    EXPECT_FALSE(conFecha.pie()->text().contains(QString::fromUtf8("teléfono."))) << "no promise that this desktop sends them";
    EXPECT_TRUE(conFecha.pie()->text().contains("no envía"));
    // Choosing the same preset twice leaves one entry. Such a reminder is counted in minutes
    // before the due time, yet its hour is filled in too, with "09:00".
    accion(*conFecha.menu(), "5 minutos antes")->trigger();
    accion(*conFecha.menu(), "5 minutos antes")->trigger();
    ASSERT_EQ(conFecha.recordatorios().size(), 1);
    EXPECT_EQ(conFecha.recordatorios().front().tipo, "antes");
    EXPECT_EQ(conFecha.recordatorios().front().minutos, 5);
    EXPECT_EQ(conFecha.recordatorios().front().hora, "09:00");
    // The kind is chosen by its data and not by position or label, so the test does not depend on
    // how the choices are ordered or worded.
    conFecha.tipoPers()->setCurrentIndex(conFecha.tipoPers()->findData("antes"));
    conFecha.minutosPers()->setValue(5);
    conFecha.agregarPersonalizado();
    EXPECT_EQ(conFecha.recordatorios().size(), 1) << "a custom 5 minutes is the ready-made one";
    // The upper limit is one full day, 24 × 60 = 1440 minutes; anything earlier than that is
    // expressed in days instead.
    EXPECT_EQ(conFecha.minutosPers()->maximum(), 1440);
    EXPECT_EQ(conFecha.minutosPers()->singleStep(), 5);
    EXPECT_EQ(conFecha.diasPers()->value(), 2);
    // "El mismo día" is stored as zero days before, so the custom reminder with 0 days at 9:00
    // repeats it and the list stays at two: the five minutes and this one. Moving the hour to 8:30
    // makes a third.
    accion(*conFecha.menu(), QString::fromUtf8("El mismo día, 9:00"))->trigger();
    conFecha.tipoPers()->setCurrentIndex(conFecha.tipoPers()->findData("antesDia"));
    conFecha.diasPers()->setValue(0);
    conFecha.horaPers()->setTime(QTime(9, 0));
    conFecha.agregarPersonalizado();
    EXPECT_EQ(conFecha.recordatorios().size(), 2);
    conFecha.horaPers()->setTime(QTime(8, 30));
    conFecha.agregarPersonalizado();
    EXPECT_EQ(conFecha.recordatorios().size(), 3);
    conFecha.setConFecha(false);
    EXPECT_EQ(conFecha.recordatorios().size(), 3) << "switching the date off keeps them";
    // Removal goes by the reminder's own id, so it does not depend on the position a row has after
    // others were added or removed.
    conFecha.quitar(conFecha.recordatorios().front().id);
    EXPECT_EQ(conFecha.recordatorios().size(), 2);
}

TEST(EditorMemoria, NuevoYEdicionSinPermiso)
{
    // An optional tells a sheet that handed nothing over from one that handed over empty data. It
    // is reset before each further sheet, or the data of the previous save would satisfy the next
    // check.
    std::optional<DatosMemoria> d;
    // The missing record makes this a new one, and the flag after the list of members says whether
    // the responsible people may be changed. The first callback receives the data on saving.
    EditorMemoriaSheet nuevo(Tipo::compromiso, std::nullopt, {}, true, [&](const DatosMemoria &x) { d = x; }, [] {});
    EXPECT_EQ(nuevo.encabezado()->text(), "Nuevo compromiso");
    EXPECT_EQ(nuevo.botonGuardar()->text(), "Crear");
    EXPECT_FALSE(nuevo.botonGuardar()->isEnabled());
    EXPECT_EQ(nuevo.botonResponsables()->text(), "Sin asignar");
    EXPECT_EQ(nuevo.botonObservadores()->text(), QString::fromUtf8("Añadir"));
    EXPECT_EQ(nuevo.selectorEstado()->currentText(), "Pendiente");
    EXPECT_FALSE(nuevo.conVence()->isChecked());
    // Sizes and isVisible() mean something just after the sheet is shown and its layout has run,
    // so this has to come before the checks that follow.
    nuevo.show();
    QApplication::processEvents();
    // The form, not the whole sheet, has the commitment's frame: at least 460 by 380 inside it.
    auto *forma = nuevo.findChild<QScrollArea *>();
    ASSERT_TRUE(forma);
    EXPECT_GE(forma->width(), 460);
    EXPECT_GE(forma->height(), 380);
    EXPECT_LE(forma->geometry().bottom(), nuevo.botonGuardar()->geometry().top()) << "the buttons below the form";
    EXPECT_FALSE(nuevo.vence()->isVisible()) << "no date picker while off";
    // The switch shows the date picker at once. It is turned off again before saving, and so the
    // data delivered at the end carries no due date.
    QTest::mouseClick(nuevo.conVence(), Qt::LeftButton);
    EXPECT_TRUE(nuevo.vence()->isVisible());
    QTest::mouseClick(nuevo.conVence(), Qt::LeftButton);
    // Blank text leaves "Crear" disabled; one letter is enough to enable it. The check ignores the
    // surrounding blanks but does not remove them: the title is handed over exactly as typed, with
    // its space and tab.
    nuevo.campoTitulo()->setPlainText(" \t ");
    EXPECT_FALSE(nuevo.botonGuardar()->isEnabled());
    nuevo.campoTitulo()->setPlainText(" \t x ");
    // The ids go in unsorted and come out as a1, u10, u9, so the order in which people were picked
    // does not reach the saved record.
    nuevo.botonObservadores()->setElegidos({"u9", "u10", "a1"});
    QTest::mouseClick(nuevo.botonGuardar(), Qt::LeftButton);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->titulo, " \t x ");
    EXPECT_EQ(d->observadores, QStringList({"a1", "u10", "u9"}));
    EXPECT_FALSE(d->vence);

    // The user may edit this record but not its responsible people. The sheet then has no button
    // for them, null rather than disabled, and shows a fixed text whose tooltip says who may
    // change them.
    RegistroMemoria r = reg("a", "Ajeno");
    r.responsables = {"z", "b"};
    r.venceTs = QDateTime(QDate(2027, 1, 5), QTime(10, 0));
    d.reset();
    EditorMemoriaSheet edicion(Tipo::compromiso, r, {}, false, [&](const DatosMemoria &x) { d = x; }, [] {});
    EXPECT_EQ(edicion.encabezado()->text(), "Editar compromiso");
    EXPECT_FALSE(edicion.botonResponsables());
    ASSERT_TRUE(edicion.responsablesFijos());
    EXPECT_EQ(edicion.responsablesFijos()->toolTip(), "Solo quien creó el compromiso o un administrador puede cambiar al responsable.");
    EXPECT_TRUE(edicion.conVence()->isChecked());
    QTest::mouseClick(edicion.conVence(), Qt::LeftButton);
    QTest::mouseClick(edicion.conVence(), Qt::LeftButton);
    QTest::mouseClick(edicion.botonGuardar(), Qt::LeftButton);
    ASSERT_TRUE(d);
    // The stored order "z", "b" comes back untouched, unlike the observers above, which are
    // sorted. Saving without permission must not alter this list even in its order.
    EXPECT_EQ(d->responsables, QStringList({"z", "b"})) << "as stored, not editable";
    ASSERT_TRUE(d->vence);
    EXPECT_EQ(d->vence->date(), QDate(2027, 1, 5)) << "off and on again: the record's date";

    // Due dates and reminders belong to commitments. This decision carries both in its stored
    // data, and saving it without touching anything hands over neither. It also has no state
    // selector, and has a field for the reasons.
    RegistroMemoria dec = reg("d", "Decisión", "Pendiente", Tipo::decision);
    dec.venceTs = r.venceTs;
    dec.recordatorios = {RecordatorioEmp{}};
    d.reset();
    EditorMemoriaSheet decision(Tipo::decision, dec, {}, true, [&](const DatosMemoria &x) { d = x; }, [] {});
    EXPECT_EQ(decision.encabezado()->text(), QString::fromUtf8("Editar decisión"));
    EXPECT_FALSE(decision.selectorEstado());
    ASSERT_TRUE(decision.campoJustificacion());
    QTest::mouseClick(decision.botonGuardar(), Qt::LeftButton);
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->vence);
    EXPECT_TRUE(d->recordatorios.isEmpty());
}

namespace {
// The members are declared in the order they depend on each other: both stores are built on the
// database in e, and the view refers to the stores. They are destroyed in reverse, so the view
// goes first; moving vista above them would leave it with dangling references while it is torn
// down.
struct PantallaMemoria : ::testing::Test {
    EntornoServicio e;
    MemoriaStore mem{*e.db};
    DirectorioEmpresaStore dir{*e.db};
    std::unique_ptr<MemoriaVistaEmp> vista;
    // Opens the screen as user "yo" of company "e1" at a fixed size. The view may be created
    // before or after the stores are fed, and tests do both. Calling it again replaces the view
    // but keeps the stores and what they hold.
    void crear(Tipo tipo = Tipo::compromiso)
    {
        vista = std::make_unique<MemoriaVistaEmp>(new MemoriaModuloEmp(tipo, "e1", "yo", "Yo", false, mem, dir), *e.db, nullptr);
        vista->resize(1000, 640);
        vista->show();
        QApplication::processEvents();
    }
    MemoriaModuloEmp &m() { return vista->modulo(); }
    // Rows are counted as the list shows them, which is not always the order in which the records
    // were handed to the store. The click goes to the viewport because visualRect() is in its
    // coordinates, and the events are processed afterwards so that the detail has caught up before
    // it is inspected.
    void clicFila(int fila, Qt::KeyboardModifiers mod = {})
    {
        QListView *l = vista->columna()->lista();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, mod, l->visualRect(vista->columna()->modelo()->index(fila)).center());
        QApplication::processEvents();
    }
    // The appearance is shared by the whole process, so a test that ends in dark mode would
    // otherwise change the pictures of the tests after it. This runs even when an assertion cuts
    // the test short.
    void TearDown() override { TaApariencia::compartida().setModo(TaApariencia::Modo::Claro); }
};
} // namespace

TEST_F(PantallaMemoria, ListaChipsVaciosYMenus)
{
    crear();
    mem.aplicar(Tipo::compromiso, {});
    mem.aplicar(Tipo::decision, {});
    auto *col = vista->columna();
    // Each empty state with its own symbol above it (the raised hand, then the person).
    EXPECT_EQ(col->vacio()->titulo(), QString::fromUtf8("Sin compromisos aún"));
    EXPECT_EQ(col->vacio()->simbolo(), "hand.raised.fill");
    capturarPng(col, "memoria_vacio");
    EXPECT_FALSE(col->botonVerTodos()->isVisible());
    col->chipsRol().at(1)->click();
    EXPECT_EQ(col->vacio()->titulo(), "No tienes compromisos a tu cargo");
    EXPECT_EQ(col->vacio()->simbolo(), "person");
    ASSERT_TRUE(col->botonVerTodos()->isVisible());
    QTest::mouseClick(col->botonVerTodos(), Qt::LeftButton);
    EXPECT_EQ(m().rol(), Rol::todos);

    // One of hers pending, one of hers fulfilled and one of somebody else's. They are shown as
    // Mío, Ajeno, Hecho: the fulfilled record drops to the end although it was handed over second.
    RegistroMemoria mio = reg("a", "Mío");
    mio.responsables = {"yo"};
    RegistroMemoria hecho = reg("b", "Hecho", "Cumplido");
    hecho.responsables = {"yo"};
    RegistroMemoria ajeno = reg("c", "Ajeno");
    ajeno.responsables = {"ana"};
    mem.aplicar(Tipo::compromiso, {mio, hecho, ajeno});
    ASSERT_EQ(col->modelo()->rowCount(), 3);
    // The caller owns each menu. Used as *menuDe(0) the temporary lives until the end of the full
    // expression, long enough to read its labels or trigger an entry, but a reference to it must
    // not be kept.
    const auto menuDe = [&](int fila) {
        return std::unique_ptr<QMenu>(col->menuEn(col->lista()->visualRect(col->modelo()->index(fila)).center()));
    };
    EXPECT_EQ(textos(*menuDe(0)), QStringList({"Editar", "Marcar como cumplido", QString::fromUtf8("Copiar título"), "-", "Eliminar"}));
    EXPECT_EQ(textos(*menuDe(1)), QStringList({"Editar", QString::fromUtf8("Copiar título")}))
        << "another's commitment: neither the state nor Eliminar";
    EXPECT_EQ(textos(*menuDe(2)), QStringList({"Editar", "Reabrir", QString::fromUtf8("Copiar título"), "-", "Eliminar"}))
        << "the fulfilled one comes last and reopens";
    // Five pixels from the bottom left corner lies below the three rows, so no record is hit and
    // the menu offers just a new one.
    auto fuera = std::unique_ptr<QMenu>(col->menuEn(QPoint(5, col->lista()->viewport()->height() - 5)));
    ASSERT_TRUE(fuera);
    EXPECT_EQ(textos(*fuera), QStringList({"Nuevo compromiso"}));
    // Fulfilling from the menu does not change the state directly; it opens the sheet that asks
    // for a note and evidence. The sheets are closed again before the filter is tried.
    accion(*menuDe(0), "Marcar como cumplido")->trigger();
    ASSERT_TRUE(vista->cumplir()) << "the fulfil sheet opens";
    m().cerrarHojas();

    // The state filter's chip, and its removal.
    m().setFiltroEstado("Vencidos");
    ASSERT_TRUE(col->chipEstado());
    EXPECT_EQ(col->chipEstado()->texto(), "Vencidos");
    // None of the three records has a due date, so the overdue filter leaves the list empty, and
    // the empty state talks about the search rather than about having no commitments.
    EXPECT_EQ(col->vacio()->titulo(), "Sin resultados");
    EXPECT_EQ(col->vacio()->simbolo(), "magnifyingglass");
    // Clicking the chip removes the filter and the chip with it, so chipEstado() is asked again
    // afterwards instead of keeping the old pointer.
    col->chipEstado()->click();
    EXPECT_EQ(m().filtroEstado(), "Todos");
    EXPECT_FALSE(col->chipEstado());
    // Mío and Ajeno are pending and Hecho is not, which gives 2: the count covers the whole
    // register and not just the user's own records.
    EXPECT_EQ(vista->subtitulo()->text(), QString::fromUtf8("2 pendientes · 0 vencidos"));
    clicFila(0);
    capturarPng(vista.get(), "memoria_lista");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    QApplication::processEvents();
    capturarPng(vista.get(), "memoria_lista_oscuro");
}

TEST_F(PantallaMemoria, BarraDetalleYBorradoNegado)
{
    RegistroMemoria mio = reg("a", "Mío");
    mio.responsables = {"yo"};
    // The screen works with the real date, so the due day is set relative to today. The stored
    // state stays "Pendiente" and the detail must still show "Vencido".
    mio.venceTs = QDateTime(QDate::currentDate().addDays(-1), QTime(10, 0));
    RegistroMemoria ajeno = reg("c", "Ajeno");
    ajeno.responsables = {"ana"};
    ajeno.responsable = "Ana";
    // Here the stores are fed before the screen exists, so the view has to pick up what they
    // already hold when it is built and not rely on a later change.
    mem.aplicar(Tipo::compromiso, {mio, ajeno});
    mem.aplicar(Tipo::decision, {});
    crear();
    // With nothing selected the button is disabled, and its tooltip carries the same sentence that
    // the store gives when it refuses a deletion.
    QToolButton *eliminar = vista->boton("emp.mem.eliminar");
    EXPECT_FALSE(eliminar->isEnabled());
    EXPECT_EQ(eliminar->toolTip(), MemoriaStore::kAvisoBorrar);
    EXPECT_TRUE(vista->marcador()->isVisible());
    EXPECT_EQ(vista->marcador()->titulo(), "Selecciona un compromiso");
    clicFila(0);
    ASSERT_TRUE(vista->detalle());
    EXPECT_EQ(vista->detalle()->chips(), QStringList({"Compromiso", "Vencido"}));
    ASSERT_TRUE(vista->detalle()->selectorEstado());
    ASSERT_TRUE(vista->detalle()->botonCumplido());
    EXPECT_TRUE(eliminar->isEnabled());
    // The area's command is read as a yes or no: it is set while the selected record may be
    // deleted and empty otherwise. It has to agree with the bar's button, as the second record
    // shows from the other side.
    ASSERT_TRUE(vista->comandos()->eliminar);
    QTest::mouseClick(vista->detalle()->botonCumplido(), Qt::LeftButton);
    ASSERT_TRUE(vista->cumplir()) << "\"Cumplido\" opens the sheet, writes nothing";
    m().cerrarHojas();

    clicFila(1);
    ASSERT_TRUE(vista->detalle());
    // For a commitment of somebody else the state selector is not created at all, and a sentence
    // with the name stored in responsable takes its place.
    EXPECT_FALSE(vista->detalle()->selectorEstado());
    ASSERT_TRUE(vista->detalle()->avisoSolo());
    EXPECT_EQ(vista->detalle()->avisoSolo()->text(), "Solo Ana puede marcarlo como cumplido.");
    EXPECT_FALSE(eliminar->isEnabled());
    EXPECT_FALSE(vista->comandos()->eliminar);
    // A deletion confirmed for a record she may not delete: the refusal, "Entendido" clears it.
    m().pedirBorrar(ajeno);
    // The request goes straight to the module because the bar's button is disabled for this
    // record. The question still appears; the refusal comes after confirming, so permission is
    // checked at the deletion itself and not just by the buttons.
    ASSERT_TRUE(vista->confirmacion());
    EXPECT_EQ(vista->confirmacion()->text(), QString::fromUtf8("¿Eliminar este registro?"));
    // The dialog's buttons are found by object name, so their wording can change without touching
    // this test.
    QTest::mouseClick(vista->confirmacion()->findChild<QPushButton *>("emp.mem.confirmarBorrado.eliminar"), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(vista->aviso());
    EXPECT_EQ(vista->aviso()->text(), "Compromiso");
    EXPECT_EQ(vista->aviso()->informativeText(), MemoriaStore::kAvisoBorrar);
    QTest::mouseClick(vista->aviso()->findChild<QPushButton *>("emp.mem.aviso.entendido"), Qt::LeftButton);
    QApplication::processEvents();
    // The notice lives in the store and the dialog merely shows it, so both have to be gone: a
    // notice left in the store would still be pending after the dialog closed.
    EXPECT_FALSE(mem.avisoNegado());
    EXPECT_EQ(vista->aviso(), nullptr);
    clicFila(0, Qt::ControlModifier);   // the other one is still selected
    // The second record was still selected and the Control click adds the first, which makes two.
    // The detail and "Editar" work on a single record, so the one disappears and the other is
    // disabled.
    EXPECT_EQ(m().seleccion().size(), 2);
    EXPECT_EQ(vista->detalle(), nullptr);
    EXPECT_FALSE(vista->boton("emp.mem.editar")->isEnabled());
}

// A long evidence link is cut to the detail's width, and neither a title of one long word nor a
// long stored name widens it: the column never scrolls sideways, and the link opens whole.
TEST_F(PantallaMemoria, UnaEvidenciaLargaNoEnsanchaElDetalle)
{
    // Runs of one letter offer no place to wrap, so a label that did not cut or break them would
    // force its full width on the column. The title, the name and the link are each tried this
    // way.
    RegistroMemoria largo = reg("a", "Con acuse" + QString(200, QLatin1Char('w')));
    largo.responsables = {"yo"};
    largo.responsable = QString(200, QLatin1Char('n'));
    largo.evidencia = "https://norte.example/acuses/" + QString(300, QLatin1Char('x')) + "?token=abc";
    mem.aplicar(Tipo::compromiso, {largo});
    mem.aplicar(Tipo::decision, {});
    crear();
    vista->resize(700, 640);   // a narrow window: the detail column is about 360 wide
    clicFila(0);
    ASSERT_TRUE(vista->detalle());
    girar(30);
    auto *scroll = vista->detalle()->findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width()) << "nothing wider than the column";
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    auto *b = vista->detalle()->findChild<QPushButton *>("emp.mem.detalle.evidencia");
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->text().contains(QString::fromUtf8("…")));
    // The cut keeps the beginning, so the server's name can still be read, and the tooltip holds
    // the whole address.
    EXPECT_TRUE(b->text().startsWith("https://norte.example/"));
    // The button's right edge is converted to the viewport's coordinates, since its own position
    // is relative to its parent and could not be compared with the visible width.
    EXPECT_LE(b->mapTo(scroll->viewport(), QPoint(b->width(), 0)).x(), scroll->viewport()->width());
    EXPECT_EQ(b->toolTip(), largo.evidencia);
    capturarPng(vista->detalle(), "memoria_detalle_evidencia_larga");
    QStringList abiertos;
    // The opener is a replaceable function shared by the whole application. It is swapped so that
    // no browser starts, and put back right after the click because the replacement refers to a
    // local variable of this test.
    auto &ae = FilaAdjuntoEmp::abridorEnlace();
    const auto original = ae;
    ae = [&](const QString &url) { abiertos << url; };
    QTest::mouseClick(b, Qt::LeftButton);
    ae = original;
    EXPECT_EQ(abiertos, QStringList({largo.evidencia}));
}

// An activity entry another member wrote (a long name, a comment of one long word) fits a narrow
// column.
TEST(ActividadRegistro, UnaEntradaLargaCabeEnLaColumna)
{
    ActividadEmp a;
    a.id = "x";
    a.nombre = QString(200, QLatin1Char('n'));
    a.tipo = "comentado";
    a.nota = "Mira https://norte.example/" + QString(400, QLatin1Char('x'));
    a.ts = QDateTime::currentDateTime();
    QWidget columna;
    // The layout belongs to the column and hands it the row as a child, so both are deleted with
    // it. The stretch below keeps the row at its natural height instead of filling the 300 pixels.
    auto *v = new QVBoxLayout(&columna);
    auto *fila = new FilaActividadEmp(a, nullptr);
    v->addWidget(fila);
    v->addStretch(1);
    columna.resize(320, 300);
    columna.show();
    QApplication::processEvents();
    // The minimum size is what a layout would impose on a real column, so it has to fit as well as
    // the width obtained here.
    EXPECT_LE(columna.minimumSizeHint().width(), 320);
    EXPECT_LE(fila->width(), 320);
    EXPECT_TRUE(fila->texto().endsWith(a.nota)) << "what it says is kept whole";
    capturarPng(&columna, "memoria_actividad_larga");
}

// The marks after a record's title say what they are under the pointer; beside them, nothing.
TEST_F(PantallaMemoria, LasMarcasDeLaFilaSeExplican)
{
    // One record with both marks, one with just the chat and one with none, so that the order of
    // the marks and their absence are both covered.
    RegistroMemoria ambas = reg("a", "Con todo");
    ambas.evidencia = "https://norte.mx/acta";
    ambas.chatId = "c1";
    RegistroMemoria chat = reg("b", "Solo chat");
    chat.chatId = "c2";
    RegistroMemoria nada = reg("c", "Sin marcas");
    mem.aplicar(Tipo::compromiso, {ambas, chat, nada});
    mem.aplicar(Tipo::decision, {});
    crear();
    QListView *l = vista->columna()->lista();
    QWidget *vp = l->viewport();
    // The cast is unchecked and relies on the list using this delegate; another delegate in the
    // list would need another way of finding the marks.
    auto *delegado = static_cast<FilaRegistroDelegado *>(l->itemDelegate());
    // Sends the tooltip event itself instead of hovering, so there is no delay to wait for. The
    // event is delivered synchronously and the text can be read right after it; an empty text
    // means that nothing is explained at that point.
    const auto ayuda = [&](const QPointF &p) {
        // A hidden tip lingers a moment with its text, and its label goes only when the loop
        // deletes it (a busy machine can end one turn of the loop between the two): the next one
        // is read once the label is gone, as a stale one still answers with its text.
        QToolTip::hideText();
        EXPECT_TRUE(esperarQue([] { return !QToolTip::isVisible() && QToolTip::text().isEmpty(); }, 2000));
        QHelpEvent h(QEvent::ToolTip, p.toPoint(), vp->mapToGlobal(p.toPoint()));
        QCoreApplication::sendEvent(vp, &h);
        return QToolTip::text();
    };
    const struct {
        const char *doc;
        QStringList ayudas;
    } casos[] = {
        {"a", {"Tiene evidencia adjunta", QString::fromUtf8("Nació en un chat")}},
        {"b", {QString::fromUtf8("Nació en un chat")}},
        {"c", {}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.doc);
        // The row is looked up by document id because the model decides its own order. It stays at
        // -1 if the record is not listed, and the test stops there instead of using an invalid
        // index.
        int f = -1;
        for (int i = 0; i < vista->columna()->modelo()->rowCount(); ++i)
            if (vista->columna()->modelo()->fila(i)->docId == QLatin1String(c.doc))
                f = i;
        ASSERT_GE(f, 0);
        const QModelIndex i = vista->columna()->modelo()->index(f);
        const QRect r = l->visualRect(i);
        const QList<FilaRegistroDelegado::Marca> marcas = delegado->marcas(i, r);
        QStringList dichas;
        for (const auto &m : marcas) {
            EXPECT_TRUE(QRectF(r).contains(m.rect));
            dichas << ayuda(m.rect.center());
        }
        EXPECT_EQ(dichas, c.ayudas);
        // This point is inside the row, 120 pixels from its right edge and 4 from its bottom, but
        // on none of the marks, so a tip belonging to the whole row would be noticed.
        EXPECT_EQ(ayuda(QPointF(r.right() - 120, r.bottom() - 4)), "") << "beside the marks";
    }
}

// The swipes of a record's row: to the right "Cumplido" (or "Reabrir") for one who answers for the
// commitment, then "Editar"; to the left "Eliminar" for one who may, then "Copiar" (its title).
TEST_F(PantallaMemoria, DeslizarUnaFila)
{
    RegistroMemoria mio = reg("a", "Mío");
    mio.responsables = {"yo"};
    RegistroMemoria hecho = reg("b", "Hecho", "Cumplido");
    hecho.responsables = {"yo"};
    RegistroMemoria ajeno = reg("c", "Ajeno");
    ajeno.responsables = {"ana"};
    RegistroMemoria decidida = reg("d", QString::fromUtf8("Abrir los sábados"), "", Tipo::decision);
    mem.aplicar(Tipo::compromiso, {mio, hecho, ajeno});
    mem.aplicar(Tipo::decision, {decidida});
    crear();
    auto *col = vista->columna();
    // A "!" after the title marks a destructive action, so a single comparison covers the titles,
    // their order and that flag.
    const auto titulos = [](const QList<TaAccionDeslizar> &l) {
        QStringList r;
        for (const TaAccionDeslizar &a : l)
            r << a.titulo + (a.destructiva ? "!" : "");
        return r;
    };
    // The table holds references to the records above, which outlive it. inicio selects the side:
    // true for the actions of a slide to the right, false for those of a slide to the left.
    const struct {
        const RegistroMemoria &r;
        bool inicio;
        QStringList acciones;
    } lados[] = {
        {mio, true, {"Cumplido", "Editar"}},
        {hecho, true, {"Reabrir", "Editar"}},
        {ajeno, true, {"Editar"}},
        {decidida, true, {"Editar"}},
        {mio, false, {"Eliminar!", "Copiar"}},
        {ajeno, false, {"Copiar"}},
    };
    for (const auto &l : lados)
        EXPECT_EQ(titulos(col->deslizar(l.r, l.inicio)), l.acciones) << l.r.titulo.toStdString() << (l.inicio ? " leading" : " trailing");

    // Through the painted rows.
    const auto fila = [&](const char *doc) {
        for (int f = 0; f < col->modelo()->rowCount(); ++f)
            if (col->modelo()->fila(f)->docId == QLatin1String(doc))
                return f;
        return -1;
    };
    QListView *lista = col->lista();
    // A slide of 150 pixels to the right runs the first action of that side at once: the fulfil
    // sheet for her own commitment and, since "Editar" comes first there, the editor for somebody
    // else's. The 100 pixels tried later are too few.
    deslizarFila(*lista, fila("a"), 150);
    ASSERT_TRUE(vista->cumplir()) << "the fulfil sheet opens";
    EXPECT_EQ(m().cumpliendo()->docId, "a");
    m().cerrarHojas();
    QApplication::processEvents();
    deslizarFila(*lista, fila("c"), 150);
    ASSERT_TRUE(vista->editor());
    EXPECT_EQ(m().editando()->docId, "c");
    m().cerrarHojas();
    QApplication::processEvents();
    deslizarFila(*lista, fila("c"), 100);
    EXPECT_FALSE(vista->editor()) << "a short slide does nothing";
    EXPECT_FALSE(col->deslizamientos()->menu());

    // To the left nothing runs by itself: the slide opens a menu with the actions, so deleting
    // takes a choice in the menu and then a confirmation.
    deslizarFila(*lista, fila("a"), -150);
    QPointer<QMenu> menu = col->deslizamientos()->menu();   // an entry's trigger closes and deletes it
    ASSERT_TRUE(menu);
    EXPECT_EQ(textos(*menu), QStringList({"Eliminar", "Copiar"}));
    // The clipboard gets another text first, so that a title left there earlier cannot make the
    // check pass.
    QApplication::clipboard()->setText("otra cosa");
    accion(*menu, "Copiar")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("Mío"));
    accion(*menu, "Eliminar")->trigger();
    ASSERT_TRUE(vista->confirmacion());
    EXPECT_EQ(m().confirmarBorrado()->docId, "a");
    m().cerrarHojas();
    // The pointer turns null by itself if the menu was already deleted, so it is closed here just
    // when it still exists.
    if (menu)
        menu->close();
    QApplication::processEvents();
    deslizarFila(*lista, fila("c"), -150);
    ASSERT_TRUE(col->deslizamientos()->menu());
    EXPECT_EQ(textos(*col->deslizamientos()->menu()), QStringList({"Copiar"})) << "no Eliminar for one who may not";
    col->deslizamientos()->menu()->close();

    // The new view reads the decision that was put in the store at the start of the test. "Editar"
    // is the one action on that side of a decision, so the same slide opens the editor.
    crear(Tipo::decision);
    ASSERT_EQ(vista->columna()->modelo()->rowCount(), 1);
    deslizarFila(*vista->columna()->lista(), 0, 150);
    ASSERT_TRUE(vista->editor());
    EXPECT_EQ(m().editando()->docId, "d");
}

// The fulfil sheet at the size it opens with: the form has its frame and everything in it shows
// whole, above the buttons; the note grows from two lines to four; both texts go as typed.
TEST(CumplirCompromiso, SeVeEnteraYEntregaLoEscrito)
{
    RegistroMemoria r;
    r.docId = "a";
    r.titulo = QString::fromUtf8("Enviar el contrato a Bea");
    QStringList entregas;
    int cancelados = 0;
    // The callbacks receive the delivery and the cancellation. Joining the note and the evidence
    // with "|" lets one string show both texts and that they were delivered once.
    CumplirCompromisoSheet hoja(r, "e1", nullptr, [&](const QString &n, const QString &e) { entregas << n + "|" + e; },
                                [&] { ++cancelados; });
    hoja.show();
    QApplication::processEvents();
    // The hint's own geometry is relative to its parent, so it is converted to the sheet's
    // coordinates before being compared with the sheet and the button.
    const QRect pista(hoja.pista()->mapTo(&hoja, QPoint(0, 0)), hoja.pista()->size());
    EXPECT_TRUE(hoja.rect().contains(pista)) << "the hint inside the sheet";
    // A label that wraps needs a height that depends on its width; any less would cut off its last
    // lines.
    EXPECT_GE(hoja.pista()->height(), hoja.pista()->heightForWidth(hoja.pista()->width())) << "the hint's lines all shown";
    EXPECT_LE(pista.bottom(), hoja.botonCumplido()->mapTo(&hoja, QPoint(0, 0)).y()) << "above the buttons";
    EXPECT_GE(hoja.forma()->height(), 200);
    EXPECT_GE(hoja.forma()->width(), 380);
    // The limits are measured in lines of the note's own font, so they hold whatever font the
    // machine uses. The 4 pixels in the upper limits leave room for the frame.
    const int linea = QFontMetrics(hoja.nota()->font()).lineSpacing();
    const int dos = hoja.nota()->height();
    EXPECT_GE(dos, linea * 2);
    EXPECT_LT(dos, linea * 3 + 4);
    capturarPng(&hoja, "memoria_cumplir_sola");
    capturarOscuro(&hoja, "memoria_cumplir_sola");

    QTest::keyClicks(hoja.nota(), "  uno");
    // With "uno" this makes six lines, two more than the note grows to, so the height has to stop
    // at four and the rest scrolls.
    for (const char *l : {"dos", "tres", "cuatro", "cinco", "seis"}) {
        QTest::keyClick(hoja.nota(), Qt::Key_Return);
        QTest::keyClicks(hoja.nota(), l);
    }
    QApplication::processEvents();
    EXPECT_GE(hoja.nota()->height(), linea * 4) << "four lines";
    EXPECT_LT(hoja.nota()->height(), linea * 5 + 4) << "and no more";
    // The evidence does not have to be a link, and neither text is trimmed: the note's two leading
    // spaces and the evidence's trailing one are delivered too.
    QTest::keyClicks(hoja.evidencia(), "no es un enlace ");
    QTest::mouseClick(hoja.botonCumplido(), Qt::LeftButton);
    EXPECT_EQ(entregas, QStringList({"  uno\ndos\ntres\ncuatro\ncinco\nseis|no es un enlace "}));
    EXPECT_EQ(cancelados, 0);
}

TEST(SimbolosMemoria, TodosTienenGlifo)
{
    // The symbols are plain strings, so a misspelt one would compile. A symbol newly used by these
    // views has to be added here to be covered.
    for (const char *s : {"hand.raised.fill", "hand.raised", "flag.fill", "flag", "checkmark.seal.fill", "bubble.left", "clock",
                          "magnifyingglass", "person", "eye", "arrow.uturn.backward", "bell.badge", "minus.circle", "plus",
                          "plus.circle.fill", "person.crop.circle.badge.plus", "arrow.uturn.backward.circle.fill",
                          "paperclip.circle.fill", "text.bubble.fill", "repeat", "calendar.badge.clock"})
        EXPECT_TRUE(TaIconos::conoce(s)) << s;
}

// "Compartir" on a record's attachment hands the stored file itself to the app's share menu: offered
// only for a file of the app's storage, nothing fetched while menus are built, and the file
// fetched into this user's private folder under its own name when an entry is chosen.
TEST(AdjuntosRegistro, CompartirDaElArchivoGuardadoYSoloDelAlmacen)
{
    // Plays the application's storage: it gives addresses for its objects, holds their bytes and
    // notes in pedidos each object asked for, which is how the test knows when something was
    // fetched.
    AlmacenDePrueba almacen;
    // The function that opens files is shared by the whole application. It is kept here, replaced
    // by one that records the address and reports success, and put back on the last line of the
    // test.
    std::function<bool(const QUrl &)> antes = TaMenuCompartir::abridor();
    QList<QUrl> abiertas;
    TaMenuCompartir::abridor() = [&](const QUrl &u) {
        abiertas << u;
        return true;
    };
    const auto adjunto = [](const QString &url, const QString &tipo, const QString &nombre) {
        AdjuntoTarea a;
        a.url = url;
        a.tipo = tipo;
        a.nombre = nombre;
        return a;
    };
    // These go in the same order as the expected menus below and are matched by index, so a new
    // attachment needs its case at the same position.
    const QList<AdjuntoTarea> adjuntos{
        adjunto(almacen.url("informe.pdf"), "archivo", "Acta de cierre.pdf"),
        adjunto(almacen.url("foto.png"), "foto", ""),
        adjunto("https://otro.example.com/a.pdf", "archivo", "ajeno.pdf"),
        adjunto("no es un enlace", "archivo", "roto"),
        adjunto("", "voz", ""),
    };
    int quitados = 0;
    AdjuntosRegistroEmp seccion(adjuntos, "e1", nullptr, [&](const AdjuntoTarea &) { ++quitados; });
    seccion.resize(420, seccion.sizeHint().height());
    seccion.show();
    ASSERT_EQ(seccion.filas().size(), adjuntos.size());
    const QStringList conCompartir{"Compartir", "Abrir", "Copiar enlace", "-", "Quitar"};
    const QStringList sinCompartir{"Abrir", "Copiar enlace", "-", "Quitar"};
    const struct {
        const char *caso;
        QStringList menu;
    } casos[] = {
        {"a file of the app's storage", conCompartir},
        {"a picture of the app's storage, with no name", conCompartir},
        {"another server's file", sinCompartir},
        {"an address that does not parse", sinCompartir},
        {"no address", sinCompartir},
    };
    for (int i = 0; i < int(std::size(casos)); ++i) {
        SCOPED_TRACE(casos[i].caso);
        QMenu *m = seccion.filas().at(i)->menu();
        EXPECT_EQ(textos(*m), casos[i].menu);
        // Where the first entry is "Abrir" it has no share submenu, the cast gives null and the
        // block is skipped. The signal is emitted by hand so that the submenu's entries are read
        // in the state they have when it opens.
        if (auto *compartir = qobject_cast<TaMenuCompartir *>(m->actions().at(0)->menu())) {
            emit compartir->aboutToShow();
            EXPECT_EQ(textos(*compartir), QStringList({"Guardar como…", "Abrir con la aplicación predeterminada", "Copiar"}))
                << "a stored file is not mailed";
        }
    }
    QApplication::processEvents();
    EXPECT_TRUE(almacen.pedidos.isEmpty()) << "nothing fetched for a menu";
    EXPECT_EQ(quitados, 0);

    // A double click anywhere on a row opens it in the viewer; a single click does not.
    {
        // The viewer's opener is swapped in the same way and put back before the check. The double
        // click must hand over the address together with the attachment's own name, which is not
        // the name it has in the storage.
        QStringList vistos;
        auto &ab = FilaAdjuntoEmp::abridorArchivo();
        const auto original = ab;
        ab = [&](const QString &url, const QString &nombre) { vistos << url + "|" + nombre; };
        FilaAdjuntoEmp *fila = seccion.filas().at(0);
        const QPoint centro(fila->width() / 2, fila->height() / 2);
        QTest::mouseClick(fila, Qt::LeftButton, {}, centro);
        EXPECT_TRUE(vistos.isEmpty());
        QTest::mouseDClick(fila, Qt::LeftButton, {}, centro);
        ab = original;
        EXPECT_EQ(vistos, QStringList({almacen.url("informe.pdf") + "|Acta de cierre.pdf"}));
    }

    QMenu *m = seccion.filas().at(0)->menu();
    m->popup(seccion.mapToGlobal(QPoint(40, 10)));
    girar(30);
    capturarPng(m, "memoria_adjunto_menu_compartir");
    m->hide();
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    m = seccion.filas().at(0)->menu();
    m->popup(seccion.mapToGlobal(QPoint(40, 10)));
    girar(30);
    capturarPng(m, "memoria_adjunto_menu_compartir_oscuro");
    m->hide();
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    auto *compartir = qobject_cast<TaMenuCompartir *>(m->actions().at(0)->menu());
    ASSERT_TRUE(compartir);
    // The entry is found by object name. The file has to be fetched before it can be opened, so
    // the result arrives later and is waited for.
    compartir->findChild<QAction *>("compartir:abrir")->trigger();
    ASSERT_TRUE(esperarQue([&] { return abiertas.size() == 1; }));
    const QString local = abiertas.at(0).toLocalFile();
    // The local copy takes the attachment's name, not the stored "informe.pdf", since that is the
    // name the receiving program shows. It lies under the viewer's cache folder and has the same
    // bytes as the stored object.
    EXPECT_EQ(QFileInfo(local).fileName(), "Acta de cierre.pdf");
    EXPECT_TRUE(local.startsWith(TaCacheVisor::raiz())) << local.toStdString();
    QFile f(local);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), almacen.objetos.value("informe.pdf"));
    // One request in the whole test so far: building the menus, showing them twice and the double
    // click fetched nothing through the storage.
    EXPECT_EQ(almacen.pedidos, QStringList({"informe.pdf"}));

    compartir = qobject_cast<TaMenuCompartir *>(seccion.filas().at(1)->menu()->actions().at(0)->menu());
    ASSERT_TRUE(compartir);
    // The clipboard is emptied first, so an image found there can come from nothing but this copy.
    // The attachment has no name, and it is still copied as a picture of 30 × 20 pixels and not as
    // an address.
    QApplication::clipboard()->clear();
    compartir->findChild<QAction *>("compartir:copiar")->trigger();
    ASSERT_TRUE(esperarQue([&] { return QApplication::clipboard()->mimeData() && QApplication::clipboard()->mimeData()->hasImage(); }));
    EXPECT_EQ(qvariant_cast<QImage>(QApplication::clipboard()->mimeData()->imageData()).size(), QSize(30, 20));
    TaMenuCompartir::abridor() = antes;
}

// Registering without end is refused by the service past its burst. Through the editor, "Crear"
// keeps the sheet with the service's sentence and what was typed; a save made with no sheet open
// says so over the screen, in the register's own name.
TEST_F(PantallaMemoria, RegistrarDeMasLoDiceLaHoja)
{
    // A real sign-in is needed here because the service counts the writes of each user. The loop
    // below writes as the same user the screen will use, so the allowance is already spent when
    // the editor saves.
    const QString uid = e.entrar("memoria@ejemplo.test");
    ASSERT_FALSE(uid.isEmpty());
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + uid.toStdString(), db::Value::map({{"nombre", "Yo"}})));
    const service::Identidad yo = service::Identidad::usuario(uid.toStdString());
    // Writes new decisions until the service refuses, so the test does not have to know how large
    // the burst is. A refusal for another reason fails at once, and the limit of 1000 ends the
    // loop if no refusal comes.
    for (int i = 0;; ++i) {
        db::Batch b;
        b.mutations.push_back(db::Mutation::set(db::Path::parse("empresas/e1/decisiones/r" + std::to_string(i)).value(),
                                                db::Value::map({{"titulo", "Otra"}, {"creadorUid", uid.toStdString()}})));
        auto r = e.servicio().confirmarAhora(yo, std::move(b));
        if (!r.ok()) {
            ASSERT_EQ(r.error().code(), db::Code::ResourceExhausted) << r.error().message();
            break;
        }
        ASSERT_LT(i, 1000);
    }
    // The fixture's crear() would open the screen as "yo"; this one needs the uid that has just
    // used up its allowance.
    vista = std::make_unique<MemoriaVistaEmp>(new MemoriaModuloEmp(Tipo::decision, "e1", uid, "Yo", false, mem, dir), *e.db, nullptr);
    vista->resize(1000, 640);
    vista->show();
    m().nuevo();
    // The sheet may be deleted while the test waits, so a guarded pointer is kept and tested
    // before it is used in the wait.
    QPointer<EditorMemoriaSheet> hoja = vista->editor();
    ASSERT_TRUE(hoja);
    QTest::keyClicks(hoja->campoTitulo(), "Cambiar de proveedor");
    QTest::keyClicks(hoja->campoJustificacion(), "El actual tarda");
    QTest::mouseClick(hoja->botonGuardar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return hoja && hoja->error()->isVisible(); }));
    // It must be the very same sheet: one closed and opened again would have lost what was typed.
    EXPECT_EQ(vista->editor(), hoja);
    EXPECT_EQ(hoja->error()->text(),
              "Has registrado demasiados compromisos o decisiones seguidos. Espera un minuto y vuelve a intentarlo.");
    EXPECT_EQ(hoja->campoTitulo()->toPlainText(), "Cambiar de proveedor");
    EXPECT_EQ(hoja->campoJustificacion()->toPlainText(), "El actual tarda");
    EXPECT_FALSE(vista->aviso());
    capturarPng(hoja, "memoria_decision_de_mas");
    QTest::mouseClick(hoja->botonCancelar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return !vista->editor(); }));

    // The same save without a sheet has nowhere to show the sentence, so it appears in a dialog
    // over the screen, headed with the register's name.
    DatosMemoria d;
    d.titulo = QStringLiteral("Cambiar de proveedor");
    m().guardarNuevo(d);
    ASSERT_TRUE(esperarQue([&] { return vista->aviso() != nullptr; }));
    EXPECT_EQ(vista->aviso()->text(), QString::fromUtf8("Decisión"));
    EXPECT_EQ(vista->aviso()->informativeText(),
              "Has registrado demasiados compromisos o decisiones seguidos. Espera un minuto y vuelve a intentarlo.");
}

// The bar's buttons, left to right: filter, edit, delete, activity, and the new record last, in both
// registers.
TEST_F(PantallaMemoria, LaBarraVaEnSuOrden)
{
    for (const Tipo tipo : {Tipo::compromiso, Tipo::decision}) {
        mem.aplicar(Tipo::compromiso, {});
        mem.aplicar(Tipo::decision, {});
        crear(tipo);
        QList<int> xs;
        for (const char *id : {"emp.mem.filtro", "emp.mem.editar", "emp.mem.eliminar", "emp.mem.actividad", "emp.mem.nuevo"}) {
            // Each position is converted to the view's coordinates, because x() is relative to the
            // parent and the buttons need not share one.
            QToolButton *b = vista->boton(QString::fromLatin1(id));
            ASSERT_TRUE(b && b->isVisible()) << id;
            xs.append(b->mapTo(vista.get(), QPoint(0, 0)).x());
        }
        // Each button is compared with the one before it, and the comparison is strict, so two
        // buttons at the same place fail as well.
        for (int i = 1; i < xs.size(); ++i)
            EXPECT_LT(xs[i - 1], xs[i]) << int(tipo) << ": button " << i;
        if (tipo == Tipo::compromiso)
            capturarPng(vista.get(), QStringLiteral("emp_memoria_barra"));
    }
}

// A commitment's reminders, once their group is open, each show their text with the symbol of
// their kind: "repeat" for the daily, weekly and monthly ones, "calendar.badge.clock" for the day
// before the due date, "bell.badge" for the ones some time before; each one the icon font draws.
TEST_F(PantallaMemoria, LosRecordatoriosMuestranElIconoDeSuTipo)
{
    RegistroMemoria r = reg("a", "Con recordatorios");
    r.venceTs = QDateTime::currentDateTime().addDays(3);
    const struct {
        const char *tipo;
        const char *simbolo;
    } casos[] = {{"antes", "bell.badge"}, {"antesDia", "calendar.badge.clock"}, {"diario", "repeat"},
                 {"semanal", "repeat"},   {"mensual", "repeat"}};
    // One reminder of each kind, in the order of the table; the checks at the end match rows and
    // expected symbols by index.
    for (const auto &c : casos) {
        RecordatorioEmp rec;
        rec.tipo = QString::fromLatin1(c.tipo);
        rec.minutos = 30;
        rec.dia = 2;
        r.recordatorios << rec;
    }
    mem.aplicar(Tipo::compromiso, {r});
    mem.aplicar(Tipo::decision, {});
    crear();
    vista->resize(900, 720);
    clicFila(0);
    ASSERT_TRUE(vista->detalle());
    // The group is recognised by its text, which includes the number of reminders, so adding a
    // kind to the table changes the text to look for.
    QToolButton *grupo = nullptr;
    for (QToolButton *b : vista->detalle()->findChildren<QToolButton *>())
        if (b->text() == "Recordatorios (5)")
            grupo = b;
    ASSERT_TRUE(grupo);
    grupo->click();
    girar(30);
    // Collects the labels whose title is the text of one of the reminders, each label once. Their
    // order in the detail is then compared with the record's, so a row that is out of place or
    // repeated fails.
    QList<TaEtiqueta *> filas;
    for (TaEtiqueta *e : vista->detalle()->findChildren<TaEtiqueta *>())
        for (const RecordatorioEmp &rec : r.recordatorios)
            if (e->titulo() == rec.texto() && !filas.contains(e))
                filas << e;
    ASSERT_EQ(filas.size(), int(std::size(casos)));
    for (int i = 0; i < filas.size(); ++i) {
        SCOPED_TRACE(casos[i].tipo);
        EXPECT_EQ(filas.at(i)->titulo(), r.recordatorios.at(i).texto());
        EXPECT_EQ(filas.at(i)->simbolo(), QString::fromLatin1(casos[i].simbolo));
        EXPECT_TRUE(TaIconos::conoce(filas.at(i)->simbolo()));
        EXPECT_TRUE(filas.at(i)->isVisible());
    }
    capturarPng(vista->detalle(), "memoria_detalle_recordatorios");
}
