// The registers end to end: an administrator and a member signed in with the app's own clients on
// one real embedded service, each with the company area's window parts. She records a commitment
// with him responsible, a due date and a reminder, through the real editor; he finds it under
// "Soy responsable", comments on it and fulfils it with an evidence file he uploads; she sees each
// change live; a decision is recorded and reaches him.
#include "EntornoEmpresa.h"

#include "support/CapturaPng.h"

#include "company/memoria/MemoriaModuloEmp.h"
#include "company/memoria/MemoriaStore.h"
#include "company/ModeloMiEmpresa.h"
#include "company/vistas/DetalleEmp.h"
#include "company/memoria/vistas/ActividadRegistro.h"
#include "company/memoria/vistas/AdjuntosRegistroEmp.h"
#include "company/comun/ColaAdjuntosEmp.h"
#include "permissions/TaAutorizacion.h"
#include "platform/db/Timestamp.h"
#include "work/TareasStore.h"
#include "company/memoria/vistas/CumplirCompromisoSheet.h"
#include "company/memoria/vistas/DetalleRegistroView.h"
#include "company/memoria/vistas/EditorMemoriaSheet.h"
#include "company/memoria/vistas/EditorRecordatoriosEmp.h"
#include "company/memoria/vistas/MemoriaVistaEmp.h"
#include "company/memoria/vistas/ListaMemoria.h"
#include "media/subidas/TaSubidaMedios.h"
#include "theme/controles/TaPastilla.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QDir>
#include <QPointer>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Shared by the tests below: on top of the sessions EntornoEmpresa sets up, it adds helpers that
// read and click a register the way its user sees it. They keep no state, so a test can point them
// at either session's pane.
struct MemoriaDosSesionesVistas : EntornoEmpresa {
    // Asks the pane for its current module at the moment of the call. The cast gives null while
    // there is no module or it is of another kind, so call it after setSeccion() and again after
    // each change of section.
    static MemoriaVistaEmp *vistaDe(DetalleEmp &d) { return qobject_cast<MemoriaVistaEmp *>(d.modulo()); }
    // Titles in the order of the module's registros(), so one comparison with a list checks
    // content, order and count together, and an extra record fails it too.
    static QStringList titulos(MemoriaVistaEmp &v)
    {
        QStringList r;
        for (const RegistroMemoria &x : v.modulo().registros())
            r.append(x.titulo);
        return r;
    }
    // The click goes to the viewport because visualRect() answers in viewport coordinates and item
    // views take their mouse events there. The row must exist and the pane be laid out, or the
    // rectangle is empty and the click lands on no record.
    static void clicFila(MemoriaVistaEmp &v, int fila)
    {
        QListView *l = v.columna()->lista();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualRect(v.columna()->modelo()->index(fila)).center());
    }
    // Compares the whole visible text, accents and punctuation included, among the menu's direct
    // entries; submenus are not searched. Null when no entry matches.
    static QAction *accion(QMenu *m, const QString &texto)
    {
        for (QAction *a : m->actions())
            if (a->text() == texto)
                return a;
        return nullptr;
    }
};

} // namespace

// The two sessions take turns. A write made through one pane is followed by a wait on the other's
// store or view, because the change travels through the service and arrives later.
TEST_F(MemoriaDosSesionesVistas, CompromisoCumplidoConEvidenciaYUnaDecision)
{
    // Declared before the panes built on them: locals are destroyed in reverse, so the panes go
    // first.
    ModeloMiEmpresa deJefa(*dbJefa), deBeto(*dbBeto);
    // A factory, so each call builds a fresh uploader on the second session's storage and sign-in.
    // His model alone gets one here, since she uploads nothing in this test.
    deBeto.fijarSubidas([this] { return std::make_shared<TaSubidaMedios>(otra.plataforma->storage(), &otra.plataforma->auth()); });
    DetalleEmp detalleJefa(deJefa), detalleBeto(deBeto);
    for (DetalleEmp *d : {&detalleJefa, &detalleBeto}) {
        // Sized and shown before use, because the mouse clicks below aim at the real geometry of
        // rows and buttons.
        d->resize(1100, 700);
        d->show();
    }
    deJefa.iniciar("e1", jefa, "Jefa Luna");
    deBeto.iniciar("e1", beto, "Beto Gil");
    // The editor is opened as administrator and must show Beto by name, so both her role and a
    // directory with the two members have to be there first.
    ASSERT_TRUE(esperarQue([&] { return deJefa.soyAdmin() && deJefa.directorio().activos().size() == 2; }));
    deJefa.setSeccion(SeccionEmpresa::memoria);
    deBeto.setSeccion(SeccionEmpresa::memoria);
    MemoriaVistaEmp *suya = vistaDe(detalleJefa);
    MemoriaVistaEmp *suyo = vistaDe(detalleBeto);
    ASSERT_TRUE(suya && suyo);
    // With both first loads finished, the commitment below reaches him as a change to a register
    // already open, not as part of its initial read.
    ASSERT_TRUE(esperarQue([&] { return !deJefa.memoria().cargando() && !deBeto.memoria().cargando(); }));

    // She records the commitment: Beto responsible, due in three days, one reminder.
    QTest::mouseClick(suya->boton("emp.mem.nuevo"), Qt::LeftButton);
    EditorMemoriaSheet *hoja = suya->editor();
    ASSERT_TRUE(hoja);
    EXPECT_EQ(hoja->encabezado()->text(), "Nuevo compromiso");
    // An untouched sheet cannot be saved. The click on this same button further down counts on the
    // typed title having enabled it.
    EXPECT_FALSE(hoja->botonGuardar()->isEnabled());
    QTest::keyClicks(hoja->campoTitulo(), "Enviar el contrato");
    // The uid goes in and the name comes out: the choice is set without opening the picker, and
    // the button's text shows that the uid was resolved through his membership.
    hoja->botonResponsables()->setElegidos({beto});
    EXPECT_EQ(hoja->botonResponsables()->text(), "Beto Gil");
    QTest::mouseClick(hoja->conVence(), Qt::LeftButton);
    // Asserted at once, because a click that missed the box would otherwise surface much later, as
    // a record without a due date.
    ASSERT_TRUE(hoja->conVence()->isChecked());
    // Counted from the current day so the commitment lies ahead whenever the test runs, and kept
    // to compare with what he receives.
    const QDate vence = QDate::currentDate().addDays(3);
    hoja->vence()->setDate(vence);
    accion(hoja->recordatorios()->menu(), QString::fromUtf8("1 día antes, 9:00"))->trigger();
    ASSERT_EQ(hoja->recordatorios()->recordatorios().size(), 1);
    capturarClaroYOscuro(hoja, "memoria_editor");
    // The people's fields and the follow-up's stand in one column.
    const auto izquierda = [hoja](QWidget *w) { return w->mapTo(hoja, QPoint(0, 0)).x(); };
    // mapTo() brings the left edges into the sheet's own coordinates. The fields may sit in
    // different containers, where their own x() values could not be compared.
    EXPECT_EQ(izquierda(hoja->botonResponsables()), izquierda(hoja->vence()));
    EXPECT_EQ(izquierda(hoja->botonResponsables()), izquierda(hoja->conVence()));
    QTest::mouseClick(hoja->botonGuardar(), Qt::LeftButton);

    // He sees it live, under "Soy responsable".
    ASSERT_TRUE(esperarQue([&] { return titulos(*suyo) == QStringList({"Enviar el contrato"}); }));
    const QList<TaPastilla *> chips = suyo->columna()->chipsRol();   // a copy: one list for both ends
    auto chipMios = std::find_if(chips.begin(), chips.end(), [](TaPastilla *p) { return p->texto() == "Soy responsable"; });
    ASSERT_NE(chipMios, chips.end());
    (*chipMios)->click();
    EXPECT_EQ(suyo->modulo().rol(), MemoriaModuloEmp::Rol::mios);
    // The list must be unchanged by the filter: had he not been stored as responsible, it would
    // now be empty.
    ASSERT_EQ(titulos(*suyo), QStringList({"Enviar el contrato"}));
    // A copy, so its id stays usable for lookups while comments and the fulfilment change the
    // register.
    const RegistroMemoria recibido = suyo->modulo().registros().front();
    EXPECT_EQ(recibido.responsablesEfectivos(), QStringList({beto}));
    ASSERT_TRUE(recibido.venceTs);
    // The due date is stored as an instant, so it is turned to local time before its day is taken.
    // At UTC-6, for example, 23:00 on the 3rd is 05:00 on the 4th in UTC, and the UTC day would be
    // wrong.
    EXPECT_EQ(recibido.venceTs->toLocalTime().date(), vence);
    ASSERT_EQ(recibido.recordatorios.size(), 1);
    // The type stored for the menu entry "1 día antes, 9:00" that she picked in the editor.
    EXPECT_EQ(recibido.recordatorios.front().tipo, "antesDia");
    EXPECT_EQ(recibido.origen, "Escritorio");

    // He opens it, comments, and fulfils it with an uploaded evidence file.
    clicFila(*suyo, 0);
    DetalleRegistroView *detalle = suyo->detalle();
    ASSERT_TRUE(detalle);
    // The button exists depending on who looks: he is responsible and has it, while the check
    // further down expects none for her, though she recorded the commitment and is an
    // administrator.
    ASSERT_TRUE(detalle->botonCumplido()) << "he answers for it";
    QTest::keyClicks(detalle->comentar()->campo(), "Lo mando hoy");
    QTest::mouseClick(detalle->comentar()->boton(), Qt::LeftButton);
    // The field empties on sending, before the service has answered.
    // UnComentarioRechazadoNoSePierde covers how the text returns after a refusal.
    EXPECT_TRUE(detalle->comentar()->campo()->text().isEmpty());
    // The detail is asked for anew on each try instead of through the pointer above, because a
    // changed record can have its detail view rebuilt, which AdjuntosDelRegistro checks.
    ASSERT_TRUE(esperarQue([&] {
        return suyo->detalle() && suyo->detalle()->textosActividad().join('\n').contains("Lo mando hoy");
    })) << suyo->detalle()->textosActividad().join(" | ").toStdString();
    QTest::mouseClick(suyo->detalle()->botonCumplido(), Qt::LeftButton);
    CumplirCompromisoSheet *cumplir = suyo->cumplir();
    ASSERT_TRUE(cumplir);
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath("acuse.txt");
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Acuse de recibo");
    // Closing flushes the text to disk, so the upload that opens the same path reads the whole
    // file.
    f.close();
    // Hands over the path directly, without a file dialog. The upload is still running when the
    // call returns, which the next check relies on: no waiting may come between the two.
    cumplir->subirEvidencia(ruta);
    EXPECT_FALSE(cumplir->botonCumplido()->isEnabled()) << "not while the file is sent";
    ASSERT_TRUE(esperarQue([&] { return !cumplir->subiendo(); }, 15000));
    // That the upload has ended does not prove that it succeeded; a link in the evidence field
    // does. The field's content is printed when it is something else.
    ASSERT_TRUE(cumplir->evidencia()->text().startsWith("http")) << cumplir->evidencia()->text().toStdString();
    // Taken before confirming, because the sheet and its field are gone after the click, and her
    // copy of the record is compared with this link.
    const QString enlace = cumplir->evidencia()->text();
    QTest::keyClicks(cumplir->nota(), "Enviado por correo");
    capturarClaroYOscuro(cumplir, "memoria_cumplir");
    QTest::mouseClick(cumplir->botonCumplido(), Qt::LeftButton);
    // Gone right after the click, without a wait. The sheet for a new commitment behaves
    // differently and stays open until the record is written.
    EXPECT_EQ(suyo->cumplir(), nullptr);

    // She sees it fulfilled, with the evidence, live.
    ASSERT_TRUE(esperarQue([&] {
        // Looked up by id in her store, so neither the filters nor the order of her list can
        // affect the result. State and evidence must both have arrived.
        const auto r = deJefa.memoria().por(recibido.id());
        return r && r->estado == "Cumplido" && r->evidencia == enlace;
    }));
    // The row is found by id because its place depends on her list's order and filters. A negative
    // row would send the click to no record.
    const int fila = suya->columna()->modelo()->filaDe(recibido.id());
    ASSERT_GE(fila, 0);
    clicFila(*suya, fila);
    ASSERT_TRUE(suya->detalle());
    EXPECT_EQ(suya->detalle()->chips(), QStringList({"Compromiso", "Cumplido"}));
    EXPECT_FALSE(suya->detalle()->botonCumplido()) << "she does not answer for it";
    // The activity is kept in a collection under the record, so it is waited for separately from
    // the state. His comment and the note typed when fulfilling must both be in the log.
    ASSERT_TRUE(esperarQue([&] {
        const QString log = suya->detalle() ? suya->detalle()->textosActividad().join('\n') : QString();
        return log.contains("Lo mando hoy") && log.contains("Enviado por correo");
    })) << suya->detalle()->textosActividad().join(" | ").toStdString();
    // The one commitment is fulfilled, so it counts neither as pending nor as overdue, and zero
    // takes the plural.
    EXPECT_EQ(suya->subtitulo()->text(), QString::fromUtf8("0 pendientes · 0 vencidos"));
    capturarClaroYOscuro(suya, "memoria_administradora");
    capturarClaroYOscuro(suyo, "memoria_responsable");

    // A decision, recorded by her, reaches him.
    deJefa.setSeccion(SeccionEmpresa::decisiones);
    deBeto.setSeccion(SeccionEmpresa::decisiones);
    // Asked for again because the section changed: the earlier pointers belong to the commitments'
    // views and are not used from here on.
    MemoriaVistaEmp *decideElla = vistaDe(detalleJefa);
    MemoriaVistaEmp *veEl = vistaDe(detalleBeto);
    ASSERT_TRUE(decideElla && veEl);
    QTest::mouseClick(decideElla->boton("emp.mem.nuevo"), Qt::LeftButton);
    hoja = decideElla->editor();
    ASSERT_TRUE(hoja);
    EXPECT_EQ(hoja->encabezado()->text(), QString::fromUtf8("Nueva decisión"));
    QTest::keyClicks(hoja->campoTitulo(), "Abrir los domingos");
    QTest::keyClicks(hoja->campoJustificacion(), "Piden los clientes");
    QTest::mouseClick(hoja->botonGuardar(), Qt::LeftButton);
    // Compared with the full list, so the commitment recorded earlier must not turn up among the
    // decisions.
    ASSERT_TRUE(esperarQue([&] { return titulos(*veEl) == QStringList({"Abrir los domingos"}); }));
    EXPECT_EQ(veEl->subtitulo()->text(), QString::fromUtf8("1 decisión"));
    clicFila(*veEl, 0);
    ASSERT_TRUE(veEl->detalle());
    EXPECT_TRUE(veEl->detalle()->textos().contains(QString::fromUtf8("# Justificación")));
    capturarClaroYOscuro(veEl, "memoria_decision");
}

// A comment the service refuses (the writer is no member of the company) is not lost: its text
// comes back into the field with the reason. An empty one writes nothing.
// Without crearMemoria (Beto's own entry) a new commitment is greyed with the reason: the bar's
// button, the list's entry and the menu bar's command open no sheet; allowed again, live, the
// button opens it.
TEST_F(MemoriaDosSesionesVistas, SinCrearMemoriaElNuevoQuedaGris)
{
    // One object shared by the whole process. What it holds for Beto would reach later tests
    // unless it is stopped.
    TaAutorizacion &puerta = TaAutorizacion::compartida();
    puerta.iniciar(*dbBeto, "e1", beto);
    // Stops it from a destructor, so this happens even when an ASSERT leaves the test early. Being
    // declared before the model and the pane, it runs after both are gone.
    struct Detener {
        TaAutorizacion &p;
        ~Detener() { p.detener(); }
    } detener{puerta};
    // Writes Beto's own entry through the environment and not through a pane, so the right can
    // change while his window is open.
    const auto ponerBeto = [&](bool valor) {
        return e.escribir("empresas/e1/config/permisos",
                          db::Value::map({{"personas", db::Value::map({{s(beto), db::Value::map({{"crearMemoria", valor}})}})}}));
    };
    // Denied before the model exists, yet the button's state is still waited for below, since the
    // permission reaches his client through the service.
    ASSERT_TRUE(ponerBeto(false));
    ModeloMiEmpresa deBeto(*dbBeto);
    DetalleEmp detalle(deBeto);
    detalle.resize(1100, 700);
    detalle.show();
    deBeto.iniciar("e1", beto, "Beto Gil");
    deBeto.setSeccion(SeccionEmpresa::memoria);
    MemoriaVistaEmp *suyo = vistaDe(detalle);
    ASSERT_TRUE(suyo);
    // Taken from the same source as the application's text, so the button and the list's entry are
    // compared with one sentence and a change of wording does not break the test.
    const QString motivo = TaBloqueo::puesto(TaPermiso::crearMemoria).mensaje();
    QToolButton *nuevo = suyo->boton("emp.mem.nuevo");
    ASSERT_TRUE(nuevo);
    ASSERT_TRUE(esperarQue([&] { return !nuevo->isEnabled(); }));
    EXPECT_EQ(nuevo->toolTip(), motivo);
    QListView *l = suyo->columna()->lista();
    // The point lies 5 pixels above the bottom edge, below the rows, so this is the menu of the
    // empty area. The caller owns the returned menu, hence the unique_ptr.
    std::unique_ptr<QMenu> fuera(suyo->columna()->menuEn(QPoint(10, l->viewport()->height() - 5)));
    ASSERT_TRUE(fuera);
    QAction *entrada = accion(fuera.get(), "Nuevo compromiso");
    ASSERT_TRUE(entrada);
    EXPECT_FALSE(entrada->isEnabled());
    EXPECT_EQ(entrada->toolTip(), motivo);
    // Qt ignores trigger() on a disabled action, so this covers the menu alone. The direct nuevo()
    // that follows passes no button or entry, and the module has to refuse by itself.
    entrada->trigger();
    suyo->modulo().nuevo();
    // Gives a sheet that opens with some delay the time to appear; without the pause its absence
    // would prove little.
    girar(50);
    EXPECT_FALSE(suyo->editor());

    // The same button of the same pane must come back to life, with nothing reopened.
    ASSERT_TRUE(ponerBeto(true));
    ASSERT_TRUE(esperarQue([&] { return nuevo->isEnabled(); }));
    QTest::mouseClick(nuevo, Qt::LeftButton);
    EXPECT_TRUE(suyo->editor());
}

// A new commitment the service refuses does not vanish with its sheet. Beto opens "Nuevo
// compromiso" while his position may record; the right is taken away under the open sheet, and
// "Crear" (greyed as "Guardando…" while the service answers) keeps the sheet with the service's
// sentence and everything he typed, nothing stored, no notice over the window. Given back, the
// same "Crear" closes the sheet once the record is written.
TEST_F(MemoriaDosSesionesVistas, UnCompromisoNegadoSeQuedaEnSuHoja)
{
    TaAutorizacion &puerta = TaAutorizacion::compartida();
    puerta.iniciar(*dbBeto, "e1", beto);
    struct Detener {
        TaAutorizacion &p;
        ~Detener() { p.detener(); }
    } detener{puerta};
    const auto ponerBeto = [&](bool valor) {
        return e.escribir("empresas/e1/config/permisos",
                          db::Value::map({{"personas", db::Value::map({{s(beto), db::Value::map({{"crearMemoria", valor}})}})}}));
    };
    // Granted first, because the sheet has to be open before the right is taken away.
    ASSERT_TRUE(ponerBeto(true));
    ModeloMiEmpresa deBeto(*dbBeto);
    DetalleEmp detalle(deBeto);
    detalle.resize(1100, 700);
    detalle.show();
    deBeto.iniciar("e1", beto, "Beto Gil");
    deBeto.setSeccion(SeccionEmpresa::memoria);
    MemoriaVistaEmp *suyo = vistaDe(detalle);
    ASSERT_TRUE(suyo);
    QToolButton *nuevo = suyo->boton("emp.mem.nuevo");
    ASSERT_TRUE(nuevo);
    // Waits for the register as well as for the right, so that the empty list checked after the
    // refusal is a loaded one and not one still on its way.
    ASSERT_TRUE(esperarQue([&] { return nuevo->isEnabled() && !suyo->modulo().memoria().cargando(); }));
    QTest::mouseClick(nuevo, Qt::LeftButton);
    // A QPointer turns null if the sheet is destroyed, so the waits below can test it without
    // touching a dead widget.
    QPointer<EditorMemoriaSheet> hoja = suyo->editor();
    ASSERT_TRUE(hoja);
    QTest::keyClicks(hoja->campoTitulo(), "Enviar el inventario");
    QTest::keyClicks(hoja->campoEvidencia(), "https://norte.mx/inventario");

    ASSERT_TRUE(ponerBeto(false));
    // The greyed button shows that his client has learnt of the loss. The sheet must outlive that
    // news before "Crear" is pressed.
    ASSERT_TRUE(esperarQue([&] { return !nuevo->isEnabled(); }));
    ASSERT_EQ(suyo->editor(), hoja) << "the open sheet stays while the right goes";
    QTest::mouseClick(hoja->botonGuardar(), Qt::LeftButton);
    // Read straight after the click, before the answer can be handled. The disabled button also
    // keeps a second click from sending the same record twice.
    EXPECT_EQ(hoja->botonGuardar()->text(), QString::fromUtf8("Guardando…"));
    EXPECT_FALSE(hoja->botonGuardar()->isEnabled());
    ASSERT_TRUE(esperarQue([&] { return hoja && hoja->error()->isVisible(); }));
    EXPECT_EQ(suyo->editor(), hoja);
    EXPECT_TRUE(hoja->isVisible());
    EXPECT_EQ(hoja->error()->text(), "No tienes permiso para hacer esto.");
    // Both fields are compared with what was typed, because the second attempt sends them as they
    // stand, with nothing typed again.
    EXPECT_EQ(hoja->campoTitulo()->toPlainText(), "Enviar el inventario");
    EXPECT_EQ(hoja->campoEvidencia()->toPlainText(), "https://norte.mx/inventario");
    EXPECT_EQ(hoja->botonGuardar()->text(), "Crear");
    EXPECT_TRUE(hoja->botonGuardar()->isEnabled()) << "he may try again";
    girar(100);
    EXPECT_FALSE(suyo->aviso()) << "the sentence is in the sheet, not over the window";
    // Nothing stays behind in his own store either, so the refused commitment does not linger in
    // the list as if it were recorded.
    EXPECT_TRUE(suyo->modulo().memoria().compromisos().isEmpty());
    capturarClaroYOscuro(hoja, "memoria_nuevo_negado");

    ASSERT_TRUE(ponerBeto(true));
    // The bar's button tells when the returned right has reached his client; the retry waits for
    // that.
    ASSERT_TRUE(esperarQue([&] { return nuevo->isEnabled(); }));
    QTest::mouseClick(hoja->botonGuardar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return suyo->editor() == nullptr; }));
    // Two presses of "Crear" must leave one record: the exact list would show a duplicate from the
    // refused attempt.
    ASSERT_TRUE(esperarQue([&] { return titulos(*suyo) == QStringList{"Enviar el inventario"}; }));
    EXPECT_FALSE(suyo->aviso());
}

// Drives the comment box on its own, without a model or pane, so the same control can be given an
// outsider's connection first and a member's afterwards.
TEST_F(MemoriaDosSesionesVistas, UnComentarioRechazadoNoSePierde)
{
    ASSERT_TRUE(e.escribir("empresas/e1/acuerdos/a1",
                           db::Value::map({{"titulo", "Inventario"}, {"estado", "Pendiente"}, {"creadorUid", s(jefa)}})));
    // A further session on the same embedded service. Signing in succeeds, so the refusal that
    // follows concerns the write and not the account.
    OtraSesion ajena(e.integrado);
    const QString intruso = ajena.entrar("intruso@ejemplo.test");
    ASSERT_FALSE(intruso.isEmpty());
    ComentarActividadEmp caja(*ajena.db, "empresas/e1/acuerdos/a1", intruso, "Intruso", "acuerdo", "Inventario", {s(jefa).c_str()});
    caja.show();
    // Spaces and a line break count as empty, although the field is not.
    caja.campo()->setText("  \n ");
    EXPECT_FALSE(caja.boton()->isEnabled());
    // Called directly to get round the disabled button: the method has to turn blank text away by
    // itself, and it leaves the field untrimmed.
    caja.enviar();
    EXPECT_EQ(caja.campo()->text(), "  \n ") << "nothing written, the text stays";
    caja.campo()->setText("Hola");
    QTest::mouseClick(caja.boton(), Qt::LeftButton);
    EXPECT_TRUE(caja.campo()->text().isEmpty()) << "cleared at once";
    // The notice is the sign that the refusal has arrived; the returned text is read after it,
    // without a wait of its own.
    ASSERT_TRUE(esperarQue([&] { return caja.aviso()->isVisible(); }));
    EXPECT_EQ(caja.campo()->text(), "Hola");
    EXPECT_EQ(caja.aviso()->text(), QString::fromUtf8("No se pudo enviar el comentario. Inténtalo de nuevo."));
    // The height is taken while the notice is showing, so the picture has room for it at this
    // narrow width.
    caja.resize(360, caja.sizeHint().height());
    capturarPng(&caja, "memoria_comentario_rechazado");

    // A member's comment is written.
    ComentarActividadEmp suya(*dbJefa, "empresas/e1/acuerdos/a1", jefa, "Jefa Luna", "acuerdo", "Inventario", {});
    suya.campo()->setText("Revisado");
    suya.enviar();
    ASSERT_TRUE(esperarQue([&] {
        // Read with the server's identity, so membership has no say in what is returned. The count
        // of one also proves that the outsider's "Hola" left nothing in the same collection.
        auto r = e.servicio().consultarAhora(service::Identidad::delServidor(),
                                             db::Query(db::Path::parse("empresas/e1/acuerdos/a1/actividad").value()));
        return r.ok() && r->size() == 1;
    }));
    EXPECT_FALSE(suya.aviso()->isVisible());
}

// A record's attachments through its detail on the real service: two files and a folder dropped
// at once go up one at a time (the folder refused with its reason, the next still sent), both
// reach the record, and one is taken off after "¿Quitar este adjunto?".
TEST_F(MemoriaDosSesionesVistas, AdjuntosDelRegistro)
{
    // Beto is the creator and nobody is named responsible; being the author is enough for
    // puedeAdjuntar() below.
    ASSERT_TRUE(e.escribir("empresas/e1/acuerdos/a1", db::Value::map({{"titulo", "Inventario"}, {"estado", "Pendiente"},
                                                                       {"creadorUid", s(beto)}, {"ts", db::Value(db::Timestamp::fromMillis(1'766'000'000'000))}})));
    ModeloMiEmpresa deBeto(*dbBeto);
    deBeto.fijarSubidas([this] { return std::make_shared<TaSubidaMedios>(otra.plataforma->storage(), &otra.plataforma->auth()); });
    DetalleEmp detalle(deBeto);
    detalle.resize(1100, 700);
    detalle.show();
    deBeto.iniciar("e1", beto, "Beto Gil");
    deBeto.setSeccion(SeccionEmpresa::memoria);
    MemoriaVistaEmp *vista = vistaDe(detalle);
    ASSERT_TRUE(vista);
    ASSERT_TRUE(esperarQue([&] { return vista->columna()->modelo()->rowCount() == 1; }));
    clicFila(*vista, 0);
    ASSERT_TRUE(vista->detalle() && vista->detalle()->adjuntos());
    // Valid until the record changes. The detail is then rebuilt, so the section is fetched again
    // before it is used to remove a file.
    AdjuntosRegistroEmp *seccion = vista->detalle()->adjuntos();
    ASSERT_TRUE(seccion->puedeAdjuntar());
    QTemporaryDir carpeta;
    // The file closes when the lambda's local is destroyed, so the content is on disk before
    // subirAdjuntos() receives the URLs.
    const auto escribir = [&](const char *nombre) {
        QFile f(carpeta.filePath(nombre));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("contenido");
        return QUrl::fromLocalFile(f.fileName());
    };
    QDir(carpeta.path()).mkdir("una-carpeta");
    // A draft left unsent on purpose, to check that it passes to the detail that replaces this
    // one.
    QTest::keyClicks(vista->detalle()->comentar()->campo(), "Borrador");
    QPointer<DetalleRegistroView> antes = vista->detalle();
    seccion->subirAdjuntos({escribir("acta.txt"), QUrl::fromLocalFile(carpeta.filePath("una-carpeta")), escribir("foto.txt")});
    // Three URLs go in and two attachments must come out, with the third among the refused. The id
    // joins the kind and the document's id: "a1" becomes "compromiso_a1".
    ASSERT_TRUE(esperarQue([&] {
        const auto r = deBeto.memoria().por("compromiso_a1");
        return r && r->adjuntos.size() == 2;
    }, 15000));
    // A snapshot: its first attachment is handed to pedirQuitar() further down, after the detail
    // has been rebuilt.
    const RegistroMemoria r = *deBeto.memoria().por("compromiso_a1");
    EXPECT_EQ(r.adjuntos.at(0).nombre, "acta.txt") << "in the order dropped";
    EXPECT_EQ(r.adjuntos.at(1).nombre, "foto.txt");
    // The store can be ahead of the screen, so the rows are waited for separately. The pause after
    // it gives the replaced view time to be destroyed, which is when its QPointer turns null.
    ASSERT_TRUE(esperarQue([&] { return vista->detalle() && vista->detalle()->adjuntos()->filas().size() == 2; }));
    girar(50);
    EXPECT_TRUE(antes.isNull()) << "built anew with the changed record";
    EXPECT_EQ(vista->detalle()->comentar()->campo()->text(), "Borrador") << "what was being typed stays";
    // Read through the new detail, so the refusals have outlived the view in which the files were
    // dropped.
    ASSERT_EQ(vista->detalle()->adjuntos()->cola()->rechazados().size(), 1) << "the folder, refused in the same queue";
    seccion = vista->detalle()->adjuntos();
    // This asks and removes nothing yet; the attachment goes after the click on the confirming
    // button, found by its object name.
    seccion->pedirQuitar(r.adjuntos.at(0));
    ASSERT_TRUE(seccion->confirmacion());
    EXPECT_EQ(seccion->confirmacion()->informativeText(), QString::fromUtf8("«acta.txt» dejará de estar en el registro para todo el equipo."));
    QTest::mouseClick(seccion->confirmacion()->findChild<QPushButton *>("emp.mem.confirmarQuitar.si"), Qt::LeftButton);
    // Checks which file is left as well as how many, so removing the wrong one would fail.
    ASSERT_TRUE(esperarQue([&] {
        const auto x = deBeto.memoria().por("compromiso_a1");
        return x && x->adjuntos.size() == 1 && x->adjuntos.front().nombre == "foto.txt";
    }));
}

// The folder in a drop is refused with its reason and the file after it still goes up.
TEST_F(MemoriaDosSesionesVistas, UnaCarpetaSeRechazaYLaColaSigue)
{
    // Declared first because the connected lambda appends to it by reference: locals are destroyed
    // in reverse, so it outlives the section, the queue's owner and the connection.
    std::vector<MedioTarea> subidos;
    QObject dueno;
    // The queue is made apart from the section and passed in, so it does not depend on one view;
    // in the full detail its refusals remain after a rebuild.
    ColaAdjuntosEmp *cola =
        AdjuntosRegistroEmp::nuevaCola(std::make_shared<TaSubidaMedios>(otra.plataforma->storage(), &otra.plataforma->auth()), "e1", &dueno);
    QObject::connect(cola, &ColaAdjuntosEmp::subido, [&](const MedioSubido &m) { subidos.push_back(AdjuntosRegistroEmp::medioDe(m)); });
    AdjuntosRegistroEmp seccion({}, "e1", cola, {});
    QTemporaryDir carpeta;
    QDir(carpeta.path()).mkdir("una-carpeta");
    QFile f(carpeta.filePath("nota.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    // The folder comes first this time, so the queue has to get past a refusal before it has sent
    // anything.
    seccion.subirAdjuntos({QUrl::fromLocalFile(carpeta.filePath("una-carpeta")), QUrl::fromLocalFile(f.fileName())});
    // Both conditions are needed: the file has arrived and the queue is idle, so the list of
    // refusals is final when it is read.
    ASSERT_TRUE(esperarQue([&] { return subidos.size() == 1 && !seccion.cola()->trabajando(); }, 15000));
    EXPECT_EQ(subidos.front().nombre, "nota.txt");
    EXPECT_EQ(subidos.front().tipo, "archivo");
    ASSERT_EQ(seccion.cola()->rechazados().size(), 1);
    EXPECT_EQ(seccion.cola()->rechazados().front().nombre, "una-carpeta");
    // Looks for the key word and not the whole sentence, so the reason can be reworded around it.
    EXPECT_TRUE(seccion.cola()->rechazados().front().motivo.contains("carpeta"));
}

// Uses two models on her session. The first is given no activity sheet and must show the button
// disabled; the second gets one through fijarHojaActividad() and is tried in both registers.
TEST_F(MemoriaDosSesionesVistas, ActividadAbreLaHojaDelRegistroQueSeMuestra)
{
    // "Actividad" asks the window for the activity sheet of the register on screen (the sheet is
    // the work area's); without it the button is off and says why.
    ModeloMiEmpresa sinHoja(*dbJefa);
    DetalleEmp detalleSin(sinHoja);
    detalleSin.show();
    sinHoja.iniciar("e1", jefa, "Jefa Luna");
    sinHoja.setSeccion(SeccionEmpresa::memoria);
    ASSERT_TRUE(esperarQue([&] { return vistaDe(detalleSin) != nullptr; }));
    QToolButton *apagado = vistaDe(detalleSin)->boton(QStringLiteral("emp.mem.actividad"));
    ASSERT_TRUE(apagado);
    EXPECT_FALSE(apagado->isEnabled());
    EXPECT_EQ(apagado->toolTip(), QStringLiteral("La actividad no está disponible en esta ventana"));

    ModeloMiEmpresa modelo(*dbJefa);
    QStringList pedidos;
    modelo.fijarHojaActividad([&](QWidget *padre, ModeloMiEmpresa::PeticionHojaActividad p) -> QDialog * {
        // Notes the request as one string, for example "compromisos|e1|", her uid and "|falso".
        // The last part calls onAbrir with an id no record has: "falso" means the callback exists
        // and answered false, and "?" means it is missing or claimed to open it.
        pedidos << p.modo + QLatin1Char('|') + p.empresaId + QLatin1Char('|') + p.miUid + QLatin1Char('|') +
                       (p.onAbrir && !p.onAbrir(QStringLiteral("no-existe")) ? QStringLiteral("falso") : QStringLiteral("?"));
        // Parented to the widget that asked, which therefore owns the dialog.
        return new QDialog(padre);
    });
    DetalleEmp detalle(modelo);
    detalle.resize(1100, 700);
    detalle.show();
    modelo.iniciar("e1", jefa, "Jefa Luna");
    // The order of the two rounds matters: the number of requests checked below is 1 after the
    // commitments and 2 after the decisions.
    for (const auto &[seccion, modo, ayuda] :
         {std::tuple{SeccionEmpresa::memoria, "compromisos", "Actividad: lo que ha pasado en tus compromisos"},
          std::tuple{SeccionEmpresa::decisiones, "decisiones", "Actividad: lo que ha pasado en tus decisiones"}}) {
        modelo.setSeccion(seccion);
        MemoriaVistaEmp *v = nullptr;
        ASSERT_TRUE(esperarQue([&] {
            // Checks which register the view belongs to, not merely that there is one, so the
            // other section's view cannot be taken for it.
            v = vistaDe(detalle);
            return v && v->modulo().compromisos() == (seccion == SeccionEmpresa::memoria);
        }));
        QToolButton *b = v->boton(QStringLiteral("emp.mem.actividad"));
        ASSERT_TRUE(b);
        EXPECT_TRUE(b->isEnabled());
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(ayuda));
        QTest::mouseClick(b, Qt::LeftButton);
        ASSERT_TRUE(v->hojaActividad());
        EXPECT_EQ(pedidos.last(), QString::fromLatin1(modo) + QStringLiteral("|e1|") + jefa + QStringLiteral("|falso"));
        QTest::mouseClick(b, Qt::LeftButton);   // one sheet at a time
        // The second click on the button found the sheet open and must not have produced another
        // request.
        EXPECT_EQ(pedidos.size(), seccion == SeccionEmpresa::memoria ? 1 : 2);
        // Closed before the section changes, so that the next round starts with no sheet open.
        v->hojaActividad()->close();
    }
}
