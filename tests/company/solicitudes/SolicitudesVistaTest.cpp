// The requests section on screen, offscreen and driven by clicks, on a real embedded service with
// an administrator (Jefa) and two members (Beto, with his own session, and Cris): Beto files a
// vacation request with an attachment to Jefa; she puts it in process and rejects it with a reason
// Beto then reads; another request is resolved with evidence and given an observer. The list's
// menus and empty states, the router's case, and captures in light and dark.
#include "company/comun/ColaAdjuntosEmp.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/solicitudes/SolicitudesEstadoEmp.h"
#include "company/SeccionEmpresa.h"
#include "company/solicitudes/SolicitudesStore.h"
#include "company/ModeloMiEmpresa.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "company/comun/vistas/SelectoresEmp.h"
#include "company/vistas/DetalleEmp.h"
#include "company/solicitudes/vistas/DetalleSolicitudView.h"
#include "company/solicitudes/vistas/SolicitudesModuloEmp.h"
#include "company/solicitudes/vistas/HojasSolicitud.h"
#include "company/solicitudes/vistas/ListaSolicitudes.h"
#include "kit/TaAvisoBreve.h"
#include "kit/TaNoDisponible.h"
#include "media/subidas/TaSubidaMedios.h"
#include "permissions/TaAutorizacion.h"
#include "platform/db/Query.h"
#include "platform/db/Timestamp.h"
#include "platform/storage/Storage.h"
#include "theme/controles/TaComandosArea.h"
#include "theme/color/TaApariencia.h"

#include "EntornoEmpresa.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QApplication>
#include <QPointer>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

using db::Value;

namespace {

// Drives the requests module with clicks, menu actions and swipes against an embedded service,
// then checks both what the widgets show and what the service has stored. The fixture adds a third
// signed-in person, Cris, to the two that EntornoEmpresa brings. Tests build the same chain: a
// ModeloMiEmpresa over one person's database, iniciar with the company and uid, and then a module
// over that model. Writes go out to the service and come back to the models later, so a test waits
// with esperarQue before it reads their effect. The permission gate and the appearance are shared
// by the whole process, so a test that touches them puts them back.
struct SolicitudesVista : EntornoEmpresa {
    QTemporaryDir dir;
    // This initializer reads e from the base, which C++ builds before this struct's own members
    // and destroys after them, so the session is gone before the environment it hangs on.
    OtraSesion sesionCris{e.integrado};
    QString cris;
    void SetUp() override
    {
        EntornoEmpresa::SetUp();
        cris = sesionCris.entrar("cris@ejemplo.test");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with an
        // empty uid, which would also leave the path below without its last segment.
        ASSERT_FALSE(cris.isEmpty());
        // This document makes Cris the third person of the company. Several tests wait for
        // cuantosActivos() == 3, so adding or removing someone here means changing those counts
        // too.
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(cris), Value::map({{"nombre", "Cris Paz"}, {"rol", "member"}})));
    }
    void subidas(ModeloMiEmpresa &m, Plataforma &p)
    {
        storage::Storage *s = &p.storage();
        auth::Auth *a = &p.auth();
        // The factory outlives this call, so it captures the two pointers by value; references to
        // the locals s and a would dangle. The platform passed in has to live for as long as the
        // model may ask for an uploader.
        m.fijarSubidas([s, a] { return std::make_shared<TaSubidaMedios>(*s, a); });
    }
    QString archivo(const char *nombre)
    {
        // The file lives in the fixture's temporary directory and disappears with it. Asking twice
        // for the same name truncates and rewrites the same file.
        const QString ruta = dir.filePath(QString::fromUtf8(nombre));
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Constancia de vacaciones\n");
        // QFile closes and flushes in its destructor as the function returns, so the caller gets a
        // path whose contents are already written.
        return ruta;
    }
    // The request of that title in Beto's company, as stored.
    std::optional<db::Document> porTitulo(const char *titulo)
    {
        // Asks the service directly, with the server's identity, so the answer is what is stored
        // and does not depend on any model having caught up.
        auto docs = e.servicio().consultarAhora(service::Identidad::delServidor(),
                                                db::Query(db::Path::parse("empresas/e1/solicitudes").value()));
        if (!docs.ok())
            return std::nullopt;
        // The first match wins, which is why the tests give distinct titles to the requests they
        // look up. The document is returned as a copy because the result list ends with this
        // function. A failed query and a missing title both give nullopt, so callers wait for
        // has_value() before they dereference.
        for (const db::Document &d : *docs)
            if (const Value *t = d.get(std::string_view("titulo")); t && t->isString() && t->stringValue() == titulo)
                return d;
        return std::nullopt;
    }
    static std::string texto(const db::Document &d, const char *k)
    {
        // The key must be a valid field path, since the parsed result is dereferenced unchecked. A
        // missing field and one that is not a string both read as "".
        const Value *v = d.get(*db::FieldPath::parse(k));
        return v && v->isString() ? v->stringValue() : std::string();
    }
    static void elegir(SolicitudesModuloEmp &m, const QString &id)
    {
        QListView *l = m.columna()->lista();
        const int f = m.columna()->modelo()->filaDe(id);
        // A fatal assertion in a helper leaves only the helper, not the test that called it, so
        // callers still check that the detail is there before using it.
        ASSERT_GE(f, 0) << id.toStdString();
        // visualRect answers in viewport coordinates, so the click goes to the viewport rather
        // than to the list itself. The row has to be laid out and in the current tab and view to
        // have a rectangle worth clicking.
        const QRect r = l->visualRect(m.columna()->modelo()->index(f));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
    }
    static void verAlcance(SolicitudesModuloEmp &m, const QString &texto)
    {
        QComboBox *c = m.alcance();
        const int i = c->findText(texto);
        ASSERT_GE(i, 0) << texto.toStdString();
        // setCurrentIndex alone does not emit activated, which Qt keeps for a choice made by the
        // user, so the signal is emitted by hand to imitate one.
        c->setCurrentIndex(i);
        emit c->activated(i);
    }
};

} // namespace

// The steps lean on each other: the rejection needs the request filed first, and the observer and
// the resolution act on a second one. The models are declared before the modules, so the modules,
// which refer to them, are destroyed first.
TEST_F(SolicitudesVista, DeLaSolicitudAlRechazoYLaAprobacion)
{
    ModeloMiEmpresa deJefa(*dbJefa), deBeto(*dbBeto);
    // Each model uploads through its own person's platform, so the attachment goes up under Beto's
    // session and not under Jefa's.
    subidas(deBeto, *otra.plataforma);
    subidas(deJefa, *e.plataforma);
    deJefa.iniciar("e1", jefa, "Jefa");
    deBeto.iniciar("e1", beto, "Beto");
    ASSERT_TRUE(esperarQue([&] {
        return deJefa.soyAdmin() && deBeto.directorio().cuantosActivos() == 3 && !deBeto.solicitudes().cargando() &&
               !deJefa.solicitudes().cargando();
    }));
    // The window's permission gate lets her see the whole company's requests (it is one per window:
    // here the store is told so directly).
    deJefa.solicitudes().revisarPermiso(true);
    // Telling the store about the right can set it loading again, so this waits for the loading to
    // end as well as for the team's inbox to be there.
    ASSERT_TRUE(esperarQue([&] { return !deJefa.solicitudes().cargando() && deJefa.solicitudes().bandejaDelEquipo(); }));
    SolicitudesModuloEmp vb(deBeto), vj(deJefa);
    vb.resize(1100, 720);
    vj.resize(1100, 720);
    vb.show();
    vj.show();
    EXPECT_EQ(vb.subtitulo()->text(), "Solicitadas · 0 pendientes · 0 en proceso · 0 realizadas");
    EXPECT_FALSE(vb.boton("emp.sol.actividad")->isEnabled()) << "no activity sheet was handed over here";
    EXPECT_FALSE(vb.alcance()->findText("Del equipo") >= 0) << "a member without the right";
    EXPECT_GE(vj.alcance()->findText("Del equipo"), 0) << "an administrator";

    // Beto files a vacation request to Jefa, with a file.
    QTest::mouseClick(vb.boton("emp.sol.nueva"), Qt::LeftButton);
    // The cast doubles as a check: it gives null if no sheet opened or if the one that did is of
    // another type.
    auto *nueva = qobject_cast<NuevaSolicitudSheet *>(vb.hojaNueva());
    ASSERT_TRUE(nueva);
    EXPECT_EQ(nueva->titulo()->placeholderText(), "Ej. Vacaciones del 1 al 5 de julio");
    EXPECT_FALSE(nueva->botonGuardar()->isEnabled());
    nueva->titulo()->insert(QStringLiteral("Vacaciones de fin de año"));
    EXPECT_TRUE(nueva->botonGuardar()->isEnabled());
    // With nobody chosen the button names the administrators as a group; once Jefa is chosen it
    // shows her name.
    EXPECT_EQ(nueva->botonDestinatarios()->text(), "Administradores");
    nueva->botonDestinatarios()->setElegidos({jefa});
    EXPECT_EQ(nueva->botonDestinatarios()->text(), "Jefa Luna");
    nueva->cola()->agregar({QUrl::fromLocalFile(archivo("constancia.txt"))});
    // The file has to be in the queue before the sheet is sent; otherwise the request could go out
    // without its attachment.
    ASSERT_TRUE(esperarQue([&] { return nueva->cola()->adjuntos().size() == 1; }, 8000));
    capturarPng(nueva, QStringLiteral("emp_sol_nueva"));
    QTest::mouseClick(nueva->botonGuardar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return !vb.hojaNueva(); })) << "sent: the sheet closes once written";
    ASSERT_TRUE(esperarQue([&] { return porTitulo("Vacaciones de fin de año").has_value(); }));
    // The optional holding the document is a temporary, so the id is copied into a string of its
    // own within the same expression. The wait above guarantees that there is a document to
    // dereference.
    const std::string id1(porTitulo("Vacaciones de fin de año")->path().lastSegment());
    // Being stored and being counted are two moments: Beto's own count moves only once the change
    // has come back to his model.
    ASSERT_TRUE(esperarQue([&] { return vb.estado().conteos().pendientes == 1; }));

    // Jefa sees it in her inbox, puts it in process, then rejects it with a reason.
    verAlcance(vj, "Recibidas");
    ASSERT_TRUE(esperarQue([&] { return vj.columna()->modelo()->rowCount() == 1; }));
    elegir(vj, QString::fromStdString(id1));
    ASSERT_TRUE(vj.detalle());
    // The section shows that the attachment travelled with the request and reached the other
    // person, not merely that it was queued on Beto's side.
    EXPECT_TRUE(vj.detalle()->secciones().contains("Adjuntos"));
    QPushButton *proceso = vj.detalle()->boton("Poner en proceso");
    ASSERT_TRUE(proceso);
    QTest::mouseClick(proceso, Qt::LeftButton);
    // The words on the buttons are not the stored states: "Poner en proceso" writes "En revisión",
    // "Rechazar" writes "Rechazada" and, further down, "Marcar realizada" writes "Aprobada".
    ASSERT_TRUE(esperarQue([&] { return texto(*porTitulo("Vacaciones de fin de año"), "estado") == "En revisión"; }));
    // The service has the new state before Jefa's detail shows it. The detail and its buttons are
    // looked up afresh on each try instead of reusing proceso, which belongs to the detail as it
    // was before the change.
    ASSERT_TRUE(esperarQue([&] { return vj.detalle() && !vj.detalle()->boton("Poner en proceso") && vj.detalle()->boton("Rechazar"); }));
    EXPECT_EQ(vj.estado().seleccion(), QSet<QString>({QString::fromStdString(id1)})) << "it stays selected";
    QTest::mouseClick(vj.detalle()->boton("Rechazar"), Qt::LeftButton);
    // The click returns with the dialog still open, so the dialog has to be shown without
    // blocking. A nested exec() would hold the test at the click.
    QDialog *rechazo = vj.dialogoRechazo();
    ASSERT_TRUE(rechazo);
    rechazo->findChild<QLineEdit *>("emp.sol.rechazo.motivo")->insert(QStringLiteral("Ese día cerramos inventario"));
    capturarPng(rechazo, QStringLiteral("emp_sol_rechazo"));
    QTest::mouseClick(rechazo->findChild<QPushButton *>("emp.sol.rechazo.rechazar"), Qt::LeftButton);
    // This dialog is gone as soon as the button is clicked, while the state it writes has to be
    // waited for. The sheet for a new request works the other way round and stays until its
    // request is written.
    EXPECT_FALSE(vj.dialogoRechazo());
    ASSERT_TRUE(esperarQue([&] { return texto(*porTitulo("Vacaciones de fin de año"), "estado") == "Rechazada"; }));
    EXPECT_EQ(texto(*porTitulo("Vacaciones de fin de año"), "motivo"), "Ese día cerramos inventario");

    // Beto reads the reason.
    QTest::mouseClick(vb.columna()->pestanas()->segmentos().at(2), Qt::LeftButton);
    // The tabs run open, in process, closed, at positions 0, 1 and 2. A rejected request has left
    // the first tab, so Beto finds it in the third.
    ASSERT_TRUE(esperarQue([&] { return vb.columna()->modelo()->rowCount() == 1; }));
    elegir(vb, QString::fromStdString(id1));
    ASSERT_TRUE(vb.detalle());
    EXPECT_TRUE(vb.detalle()->secciones().contains("Motivo del rechazo"));
    auto *motivo = vb.detalle()->findChild<QLabel *>("emp.sol.detalle.motivo");
    ASSERT_TRUE(motivo);
    EXPECT_EQ(motivo->text(), "Ese día cerramos inventario");
    EXPECT_FALSE(vb.detalle()->hayAcciones()) << "a rejected request of his own offers nothing";

    // Another one, resolved with evidence and given an observer.
    DatosNuevaSolicitud d;
    // This request skips the sheet and goes in through the same state object the module uses,
    // since the form was already exercised above.
    d.tipo = tipoSolicitudInfo("Soporte TI");
    d.titulo = "No enciende mi laptop";
    d.destinatarios = {jefa};
    vb.estado().enviarNueva(d);
    ASSERT_TRUE(esperarQue([&] { return porTitulo("No enciende mi laptop").has_value(); }));
    const QString id2 = QString::fromLatin1(porTitulo("No enciende mi laptop")->path().lastSegment());
    // Jefa's list was left on "Recibidas", so the new request arrives there without another
    // verAlcance.
    ASSERT_TRUE(esperarQue([&] { return vj.columna()->modelo()->filaDe(id2) >= 0; }));
    elegir(vj, id2);
    ASSERT_TRUE(vj.detalle() && vj.detalle()->boton("Agregar observadores"));
    QTest::mouseClick(vj.detalle()->boton("Agregar observadores"), Qt::LeftButton);
    auto *obs = qobject_cast<AgregarObservadoresSheet *>(vj.hojaObservadores());
    ASSERT_TRUE(obs);
    const QStringList ofrecidos = obs->selector()->mostrados();
    ASSERT_TRUE(ofrecidos.contains(cris));
    // alternar takes a position in the list as shown, not a uid, so the uid is turned into its
    // index. The assertion above matters here: indexOf gives -1 for someone who is not offered.
    obs->selector()->alternar(int(ofrecidos.indexOf(cris)));
    ASSERT_EQ(obs->selector()->seleccion(), QSet<QString>({cris})) << ofrecidos.join(",").toStdString();
    QTest::mouseClick(obs->selector()->botonListo(), Qt::LeftButton);
    EXPECT_FALSE(vj.hojaObservadores());
    ASSERT_TRUE(esperarQue([&] {
        // The document is kept in a local because o points into it; reading the field straight
        // from the temporary would leave o dangling.
        const std::optional<db::Document> d = porTitulo("No enciende mi laptop");
        const Value *o = d ? d->get(std::string_view("observadores")) : nullptr;
        return o && o->isArray() && o->arrayValue().size() == 1 && o->arrayValue()[0] == Value(s(cris));
    }));
    // Cris, the observer, sees it in her own window under "Observadas".
    ModeloMiEmpresa deCris(*sesionCris.db);
    deCris.iniciar("e1", cris, "Cris");
    ASSERT_TRUE(esperarQue([&] { return !deCris.solicitudes().cargando(); }));
    SolicitudesModuloEmp vc(deCris);
    verAlcance(vc, "Observadas");
    ASSERT_TRUE(esperarQue([&] { return vc.columna()->modelo()->filaDe(id2) >= 0; }));
    // Two requests are stored by now, but Cris observes just this one, so the rejected request
    // must not appear in her view.
    EXPECT_EQ(vc.columna()->modelo()->rowCount(), 1);
    // Adding the observer changes the request and so may refresh the detail. The button is
    // therefore looked up in the current detail on each try.
    ASSERT_TRUE(esperarQue([&] { return vj.detalle() && vj.detalle()->boton("Marcar realizada"); }));
    QTest::mouseClick(vj.detalle()->boton("Marcar realizada"), Qt::LeftButton);
    auto *resolver = qobject_cast<ResolverSolicitudSheet *>(vj.hojaResolver());
    ASSERT_TRUE(resolver);
    QTest::keyClicks(resolver->nota(), "Cambiamos el cargador");
    QTest::keyClicks(resolver->evidencia(), "https://soporte.ejemplo.test/ticket/42");
    QTest::mouseClick(resolver->botonGuardar(), Qt::LeftButton);
    EXPECT_FALSE(vj.hojaResolver());
    ASSERT_TRUE(esperarQue([&] { return texto(*porTitulo("No enciende mi laptop"), "estado") == "Aprobada"; }));
    // The activity line is waited for separately, because the stored state can be there before the
    // detail lists who changed it.
    ASSERT_TRUE(esperarQue([&] {
        return vj.detalle() && vj.detalle()->lineasActividad().join("\n").contains("la marcó realizada");
    }));

    capturarPng(&vj, QStringLiteral("emp_solicitudes_claro"));
    // The appearance is shared by the process, so it goes back to light before the test ends. No
    // fatal assertion stands between the two changes, so nothing can leave early with the dark
    // mode on. The pauses let the windows repaint before they are captured.
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(50);
    capturarPng(&vj, QStringLiteral("emp_solicitudes_oscuro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    girar(50);
    capturarPng(&vb, QStringLiteral("emp_solicitudes_solicitante"));
}

// Filing requests without end is refused by the service past its burst: the sheet stays open with
// the service's sentence and what was typed, nothing is stored and nothing comes over the window.
TEST_F(SolicitudesVista, UnaSolicitudDeMasLoDiceSuHoja)
{
    // The burst is written as Beto himself, so it uses up the same allowance his sheet will run
    // into later.
    const service::Identidad deBeto = service::Identidad::usuario(s(beto));
    // The loop does not assume how large the burst is: it writes until the service says no. The
    // ceiling only stops it from running forever: i = 999 still passes the check below, and i =
    // 1000, the 1001st accepted write, fails the test.
    for (int i = 0;; ++i) {
        db::Batch b;
        // The ids differ (rafaga0, rafaga1 and so on), so each write creates a request instead of
        // overwriting the one before.
        b.mutations.push_back(db::Mutation::set(
            db::Path::parse("empresas/e1/solicitudes/rafaga" + std::to_string(i)).value(),
            Value::map({{"titulo", "Otra"}, {"solicitanteUid", s(beto)}, {"destinatarios", Value::array({s(jefa)})}})));
        auto r = e.servicio().confirmarAhora(deBeto, std::move(b));
        if (!r.ok()) {
            // A refusal for any other reason, such as a missing right, fails here instead of
            // passing for the limit.
            ASSERT_EQ(r.error().code(), db::Code::ResourceExhausted) << r.error().message();
            break;
        }
        ASSERT_LT(i, 1000);
    }
    ModeloMiEmpresa m(*dbBeto);
    m.iniciar("e1", beto, "Beto");
    ASSERT_TRUE(esperarQue([&] { return m.directorio().cuantosActivos() == 3 && !m.solicitudes().cargando(); }));
    SolicitudesModuloEmp v(m);
    v.resize(1000, 600);
    v.show();
    QTest::mouseClick(v.boton("emp.sol.nueva"), Qt::LeftButton);
    // A QPointer turns null if the sheet is destroyed, so the wait below can test it on each try
    // instead of touching a deleted widget.
    QPointer<NuevaSolicitudSheet> nueva = qobject_cast<NuevaSolicitudSheet *>(v.hojaNueva());
    ASSERT_TRUE(nueva);
    nueva->titulo()->insert(QStringLiteral("Una más"));
    nueva->descripcion()->setPlainText(QStringLiteral("La de siempre"));
    nueva->botonDestinatarios()->setElegidos({jefa});
    QTest::mouseClick(nueva->botonGuardar(), Qt::LeftButton);
    // These two checks read the moment between the click and the service's answer, so they must
    // follow the click with no wait between. The disabled button also keeps a second click from
    // sending the request twice.
    EXPECT_EQ(nueva->botonGuardar()->text(), QString::fromUtf8("Enviando…"));
    EXPECT_FALSE(nueva->botonGuardar()->isEnabled());
    ASSERT_TRUE(esperarQue([&] { return nueva && nueva->error()->isVisible(); }));
    EXPECT_EQ(v.hojaNueva(), nueva);
    EXPECT_EQ(nueva->error()->text(), "Has creado demasiadas solicitudes seguidas. Espera un minuto y vuelve a intentarlo.");
    EXPECT_EQ(nueva->titulo()->text(), "Una más");
    EXPECT_EQ(nueva->descripcion()->toPlainText(), "La de siempre");
    // Once refused, the button gets its word back and is enabled again, so the same sheet can be
    // sent later without typing anything twice.
    EXPECT_EQ(nueva->botonGuardar()->text(), "Enviar");
    EXPECT_TRUE(nueva->botonGuardar()->isEnabled());
    // An absence proves little if it is checked at once; the pause gives a notice over the window
    // time to appear before the test says there is none.
    girar(100);
    EXPECT_TRUE(v.window()->findChildren<TaAvisoBreve *>().isEmpty()) << "the sentence is in the sheet";
    EXPECT_FALSE(porTitulo("Una más"));
}

// A request the service refuses for the position does not vanish with its sheet: Beto opens
// "Nueva solicitud" while he may, the right is taken away under the open sheet, and "Enviar" keeps
// the sheet with the service's sentence and what he typed, nothing stored. Given back, the same
// "Enviar" closes it once the request is written.
TEST_F(SolicitudesVista, UnaSolicitudNegadaSeQuedaEnSuHoja)
{
    TaAutorizacion &puerta = TaAutorizacion::compartida();
    // The gate is one per process and follows one person's database, so it is started for Beto
    // before his module exists.
    puerta.iniciar(*dbBeto, "e1", beto);
    // Stopping the gate in a destructor covers the early returns of the ASSERT macros as well.
    // Being declared before the model and the module, it runs after both are gone, yet before the
    // fixture takes down the database the gate was started on.
    struct Detener {
        TaAutorizacion &p;
        ~Detener() { p.detener(); }
    } detener{puerta};
    // Writes the company's permissions document with a single personal entry, Beto's, so a call
    // switches this one right on or off while the window is open.
    const auto ponerBeto = [&](bool valor) {
        return e.escribir("empresas/e1/config/permisos",
                          Value::map({{"personas", Value::map({{s(beto), Value::map({{"crearSolicitudes", valor}})}})}}));
    };
    ASSERT_TRUE(ponerBeto(true));
    ModeloMiEmpresa deBeto(*dbBeto);
    deBeto.iniciar("e1", beto, "Beto");
    ASSERT_TRUE(esperarQue([&] { return deBeto.directorio().cuantosActivos() == 3 && !deBeto.solicitudes().cargando(); }));
    SolicitudesModuloEmp v(deBeto);
    v.resize(1000, 600);
    v.show();
    QToolButton *boton = v.findChild<QToolButton *>("emp.sol.nueva");
    ASSERT_TRUE(boton);
    ASSERT_TRUE(esperarQue([&] { return boton->isEnabled(); }));
    QTest::mouseClick(boton, Qt::LeftButton);
    QPointer<NuevaSolicitudSheet> nueva = qobject_cast<NuevaSolicitudSheet *>(v.hojaNueva());
    ASSERT_TRUE(nueva);
    nueva->titulo()->insert(QStringLiteral("Silla nueva"));
    nueva->descripcion()->setPlainText(QStringLiteral("La mía está rota"));
    nueva->botonDestinatarios()->setElegidos({jefa});

    ASSERT_TRUE(ponerBeto(false));
    // The greyed button shows that the loss of the right has reached the window. Only then does it
    // mean something that the sheet is still open.
    ASSERT_TRUE(esperarQue([&] { return !boton->isEnabled(); }));
    ASSERT_EQ(v.hojaNueva(), nueva) << "the open sheet stays while the right goes";
    // The sheet's own button still sends although the module's button is grey, so the refusal
    // shown below is the service's answer to a real attempt.
    QTest::mouseClick(nueva->botonGuardar(), Qt::LeftButton);
    EXPECT_FALSE(nueva->botonGuardar()->isEnabled());
    ASSERT_TRUE(esperarQue([&] { return nueva && nueva->error()->isVisible(); }));
    EXPECT_EQ(v.hojaNueva(), nueva);
    EXPECT_TRUE(nueva->isVisible());
    EXPECT_EQ(nueva->error()->text(), "No tienes permiso para hacer esto.");
    EXPECT_EQ(nueva->titulo()->text(), "Silla nueva");
    EXPECT_EQ(nueva->descripcion()->toPlainText(), "La mía está rota");
    EXPECT_EQ(nueva->botonDestinatarios()->text(), "Jefa Luna");
    EXPECT_FALSE(porTitulo("Silla nueva"));
    capturarPng(nueva, QStringLiteral("emp_solicitud_nueva_negada"));
    // The type's dates and the people stand in one column.
    EXPECT_EQ(nueva->desde()->mapTo(nueva, QPoint(0, 0)).x(), nueva->botonDestinatarios()->mapTo(nueva, QPoint(0, 0)).x());

    ASSERT_TRUE(ponerBeto(true));
    // The right has to be back in the window before the second attempt. The sheet is not touched
    // in between, so the text sent is the text that was refused.
    ASSERT_TRUE(esperarQue([&] { return boton->isEnabled(); }));
    QTest::mouseClick(nueva->botonGuardar(), Qt::LeftButton);
    // The sheet leaves first and the stored request is looked up after it. A sheet that closed
    // without writing anything would be caught by the second wait.
    ASSERT_TRUE(esperarQue([&] { return v.hojaNueva() == nullptr; }));
    ASSERT_TRUE(esperarQue([&] { return porTitulo("Silla nueva").has_value(); }));
    EXPECT_TRUE(v.window()->findChildren<TaAvisoBreve *>().isEmpty());
}

TEST_F(SolicitudesVista, MenusYEstadosDeLaLista)
{
    ModeloMiEmpresa deBeto(*dbBeto);
    deBeto.iniciar("e1", beto, "Beto");
    ASSERT_TRUE(e.escribir("empresas/e1/solicitudes/s1",
                           Value::map({{"titulo", "Monitor extra"}, {"tipo", "Equipo / herramienta"}, {"estado", "Nueva"},
                                       {"solicitanteUid", s(beto)}, {"destinatarios", Value::array({s(jefa)})},
                                       {"ts", Value(db::Timestamp::fromMillis(1'790'000'000'000))}})));
    // Waiting for the model before building the module lets the row count be asserted straight
    // away, with no second wait.
    ASSERT_TRUE(esperarQue([&] { return deBeto.solicitudes().solicitudes().size() == 1; }));
    SolicitudesModuloEmp v(deBeto);
    v.resize(1000, 600);
    v.show();
    ASSERT_EQ(v.columna()->modelo()->rowCount(), 1);

    // One request's menu: his own open request.
    QListView *l = v.columna()->lista();
    const QRect fila = l->visualRect(v.columna()->modelo()->index(0));
    // menuEn builds the menu for a point and hands it over without running it, so the test can
    // trigger its actions without blocking. The unique_ptr deletes it.
    std::unique_ptr<QMenu> menu(v.columna()->menuEn(fila.center()));
    ASSERT_TRUE(menu);
    QStringList textos;
    // Separators become a dash, so a single comparison covers the labels, their order and how they
    // are grouped.
    for (QAction *a : menu->actions())
        textos.append(a->isSeparator() ? QStringLiteral("—") : a->text());
    EXPECT_EQ(textos, QStringList({"Copiar título", "—", "Cancelar solicitud"}));
    // Other text goes onto the clipboard first, so the check below cannot pass on something left
    // there earlier.
    QApplication::clipboard()->setText("otra cosa");
    menu->actions().front()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "Monitor extra");
    menu->actions().back()->trigger();
    ASSERT_TRUE(v.dialogoCancelar()) << "\"Cancelar solicitud\" asks first";
    QTest::mouseClick(v.dialogoCancelar()->findChild<QPushButton *>("emp.sol.cancelar.conservar"), Qt::LeftButton);
    EXPECT_FALSE(v.dialogoCancelar());
    EXPECT_TRUE(e.leer("empresas/e1/solicitudes/s1")) << "\"Conservar\" changes nothing";

    // Beside the rows: only "Nueva solicitud…", which opens the sheet.
    std::unique_ptr<QMenu> fuera(v.columna()->menuEn(QPoint(10, l->viewport()->height() - 5)));
    ASSERT_TRUE(fuera);
    ASSERT_EQ(fuera->actions().size(), 1);
    EXPECT_EQ(fuera->actions().front()->text(), "Nueva solicitud…");
    fuera->actions().front()->trigger();
    ASSERT_TRUE(v.hojaNueva());
    // The sheet is dismissed here so that the steps that follow work on the list with nothing open
    // over it.
    QTest::mouseClick(qobject_cast<NuevaSolicitudSheet *>(v.hojaNueva())->botonCancelar(), Qt::LeftButton);
    EXPECT_FALSE(v.hojaNueva());

    // The empty state of a bucket and view, the view chip taking it back.
    QTest::mouseClick(v.columna()->pestanas()->segmentos().at(1), Qt::LeftButton);
    // The one request is "Nueva" and so belongs to the first tab; the second has no rows and shows
    // its empty state.
    EXPECT_EQ(v.columna()->estadoVisible(), v.columna()->vacio());
    verAlcance(v, "Recibidas");
    // The two texts have different sources: the title follows the tab ("Nada en proceso") and the
    // description follows the view ("Recibidas").
    EXPECT_EQ(v.columna()->vacio()->titulo(), "Nada en proceso");
    EXPECT_EQ(v.columna()->vacio()->descripcion(), "Aquí verás las solicitudes que alguien te pidió resolver.");
    // The chip is there because the view is no longer "Solicitadas", the one the module starts in.
    ASSERT_TRUE(v.columna()->chipVista());
    capturarPng(&v, QStringLiteral("emp_solicitudes_vacio"));

    // Cancelling the selected request, confirmed, takes it out of the selection and deletes it.
    verAlcance(v, "Solicitadas");
    // Going back to the first tab is needed as well as changing the view: s1 has no row in the
    // second tab, so elegir would not find it.
    QTest::mouseClick(v.columna()->pestanas()->segmentos().at(0), Qt::LeftButton);
    elegir(v, "s1");
    // A command of the menu bar is a callable that stays empty when it does not apply, so it is
    // tested before it is called.
    ASSERT_TRUE(v.comandos()->eliminar) << "the menu bar's \"Cancelar la solicitud\" applies";
    v.comandos()->eliminar();
    ASSERT_TRUE(v.dialogoCancelar());
    QTest::mouseClick(v.dialogoCancelar()->findChild<QPushButton *>("emp.sol.cancelar.si"), Qt::LeftButton);
    // The selection empties at once on confirming; the deletion and the closing of the detail come
    // later and are waited for.
    EXPECT_TRUE(v.estado().seleccion().isEmpty());
    ASSERT_TRUE(esperarQue([&] { return !e.leer("empresas/e1/solicitudes/s1"); }));
    ASSERT_TRUE(esperarQue([&] { return v.detalle() == nullptr; }));
}

// Without crearSolicitudes (Beto's own entry) the new request is greyed with the reason: the
// bar's button, the list's "Nueva solicitud…" and the menu bar's command open nothing; allowed
// again, live, the button opens the sheet.
// At the width the window gives the module by default the list column stands at its least: the
// tabs still show whole, their last segment's edge inside the column, and the search shows its
// whole invitation.
TEST_F(SolicitudesVista, EnLaColumnaMasEstrechaTodoSeVeEntero)
{
    ModeloMiEmpresa deBeto(*dbBeto);
    deBeto.iniciar("e1", beto, "Beto");
    SolicitudesModuloEmp v(deBeto);
    v.resize(620, 600);
    v.show();
    // Positions and widths mean nothing until the window has been laid out, so the measurements
    // wait for it to be exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    ASSERT_TRUE(esperarQue([&] { return !deBeto.solicitudes().cargando(); }));
    QWidget *columna = v.columna();
    ASSERT_TRUE(v.columna()->pestanas()->isVisible());
    const QList<QAbstractButton *> segmentos = v.columna()->pestanas()->segmentos();
    ASSERT_EQ(segmentos.size(), 3);
    QAbstractButton *ultimo = segmentos.back();
    // The last segment's right edge is translated into the column's coordinates and must leave 8
    // pixels free: in a column 300 wide it may reach 292 at most.
    EXPECT_LE(ultimo->mapTo(columna, QPoint(ultimo->width(), 0)).x(), columna->width() - 8);
    for (QAbstractButton *seg : segmentos)
        EXPECT_GE(seg->width(), seg->minimumWidth()) << seg->text().toStdString();
    QLineEdit *busqueda = v.busqueda();
    ASSERT_TRUE(busqueda);
    // The invitation is measured in the field's own font, with 24 pixels more for the room around
    // the text, so a larger font or a longer sentence that no longer fits fails here.
    EXPECT_GE(busqueda->width(), busqueda->fontMetrics().horizontalAdvance(busqueda->placeholderText()) + 24);
    capturarPng(&v, QStringLiteral("emp_solicitudes_estrecha"));
}

// Here the right is missing before the model and the module are built.
// UnaSolicitudNegadaSeQuedaEnSuHoja covers the other case, where it goes while the sheet is open.
TEST_F(SolicitudesVista, SinCrearSolicitudesLaNuevaQuedaGris)
{
    TaAutorizacion &puerta = TaAutorizacion::compartida();
    puerta.iniciar(*dbBeto, "e1", beto);
    struct Detener {
        TaAutorizacion &p;
        ~Detener() { p.detener(); }
    } detener{puerta};
    const auto ponerBeto = [&](bool valor) {
        return e.escribir("empresas/e1/config/permisos",
                          Value::map({{"personas", Value::map({{s(beto), Value::map({{"crearSolicitudes", valor}})}})}}));
    };
    ASSERT_TRUE(ponerBeto(false));
    ModeloMiEmpresa deBeto(*dbBeto);
    deBeto.iniciar("e1", beto, "Beto");
    SolicitudesModuloEmp v(deBeto);
    v.resize(1000, 600);
    v.show();
    // The gate is waited for before the widgets, which separates a permission that never arrived
    // from a button that did not follow it.
    ASSERT_TRUE(esperarQue([&] { return bool(puerta.bloqueo(TaPermiso::crearSolicitudes)); }));
    // The sentence is checked once against its literal text and then serves as the expected
    // tooltip of both the button and the menu entry, so the two must give the same reason.
    const QString motivo = TaBloqueo::puesto(TaPermiso::crearSolicitudes).mensaje();
    EXPECT_EQ(motivo, "Tu puesto no puede crear solicitudes. Pídeselo a un administrador.");
    QToolButton *nueva = v.findChild<QToolButton *>("emp.sol.nueva");
    ASSERT_TRUE(nueva);
    ASSERT_TRUE(esperarQue([&] { return !nueva->isEnabled(); }));
    EXPECT_EQ(nueva->toolTip(), motivo);
    QListView *l = v.columna()->lista();
    std::unique_ptr<QMenu> fuera(v.columna()->menuEn(QPoint(10, l->viewport()->height() - 5)));
    ASSERT_TRUE(fuera);
    ASSERT_EQ(fuera->actions().size(), 1);
    EXPECT_FALSE(fuera->actions().front()->isEnabled());
    EXPECT_EQ(fuera->actions().front()->toolTip(), motivo);
    // A disabled QAction ignores trigger(), so this is the greyed entry being chosen to no effect.
    fuera->actions().front()->trigger();
    // Unlike a command that does not apply, this one stays set without the right. It has to refuse
    // when it is called, and the pause below gives a sheet time to open if it did not.
    ASSERT_TRUE(v.comandos()->nuevo);
    v.comandos()->nuevo();
    girar(50);
    EXPECT_FALSE(v.hojaNueva());

    ASSERT_TRUE(ponerBeto(true));
    ASSERT_TRUE(esperarQue([&] { return nueva->isEnabled(); }));
    EXPECT_EQ(nueva->toolTip(), "Nueva solicitud");
    QTest::mouseClick(nueva, Qt::LeftButton);
    ASSERT_TRUE(v.hojaNueva());
    QTest::mouseClick(qobject_cast<NuevaSolicitudSheet *>(v.hojaNueva())->botonCancelar(), Qt::LeftButton);
}

// The rows' swipes: the requester's own open request offers only "Cancelar"; the one who decides
// gets "Realizada" and "En proceso" to the right (a full swipe marks it done), "Rechazar" and
// "Observadores" to the left, and "En proceso" writes the state with its note.
TEST_F(SolicitudesVista, LasFilasSeDeslizan)
{
    ModeloMiEmpresa deJefa(*dbJefa), deBeto(*dbBeto);
    deJefa.iniciar("e1", jefa, "Jefa");
    deBeto.iniciar("e1", beto, "Beto");
    ASSERT_TRUE(e.escribir("empresas/e1/solicitudes/s1",
                           Value::map({{"titulo", "Monitor extra"}, {"tipo", "Equipo / herramienta"}, {"estado", "Nueva"},
                                       {"solicitanteUid", s(beto)}, {"destinatarios", Value::array({s(jefa)})},
                                       {"ts", Value(db::Timestamp::fromMillis(1'790'000'000'000))}})));
    // Both models are ready before the modules are built: Jefa has to count as an administrator,
    // and Beto's single row is asserted without waiting.
    ASSERT_TRUE(esperarQue([&] { return deJefa.soyAdmin() && deBeto.solicitudes().solicitudes().size() == 1; }));
    const auto titulos = [](const QList<TaAccionDeslizar> &l) {
        QStringList r;
        for (const TaAccionDeslizar &a : l)
            r.append(a.titulo);
        return r;
    };
    SolicitudesModuloEmp vb(deBeto);
    vb.resize(1000, 600);
    vb.show();
    ASSERT_EQ(vb.columna()->modelo()->rowCount(), 1);
    // The second argument picks the side: true for the actions revealed by swiping to the right,
    // false for those to the left.
    EXPECT_TRUE(vb.columna()->deslizar("s1", true).isEmpty()) << "he does not decide his own";
    EXPECT_EQ(titulos(vb.columna()->deslizar("s1", false)), QStringList{"Cancelar"});

    SolicitudesModuloEmp vj(deJefa);
    vj.resize(1000, 600);
    vj.show();
    verAlcance(vj, "Recibidas");
    ASSERT_TRUE(esperarQue([&] { return vj.columna()->modelo()->filaDe("s1") >= 0; }));
    EXPECT_EQ(titulos(vj.columna()->deslizar("s1", true)), (QStringList{"Realizada", "En proceso"}));
    EXPECT_EQ(titulos(vj.columna()->deslizar("s1", false)), (QStringList{"Rechazar", "Observadores"}));

    // A sideways scroll over the row: to the left the trailing menu, whose "Observadores" opens
    // its sheet; to the right "Realizada" asks for the closing note.
    QListView *l = vj.columna()->lista();
    const QPoint p = l->visualRect(vj.columna()->modelo()->index(vj.columna()->modelo()->filaDe("s1"))).center();
    // Imitates a trackpad gesture: a begin, an update that alone carries the distance, and an end.
    // With dx = -200 the update has a pixel delta of -200 and an angle delta of -400, while the
    // other two carry zero and only mark where the gesture starts and finishes.
    const auto deslizar = [&](int dx) {
        for (const Qt::ScrollPhase fase : {Qt::ScrollBegin, Qt::ScrollUpdate, Qt::ScrollEnd}) {
            const QPoint d(fase == Qt::ScrollUpdate ? dx : 0, 0);
            QWheelEvent ev(p, l->viewport()->mapToGlobal(p), d, d * 2, Qt::NoButton, Qt::NoModifier, fase, false);
            QApplication::sendEvent(l->viewport(), &ev);
        }
        QTest::qWait(10);
    };
    deslizar(-200);
    ASSERT_TRUE(vj.columna()->menuDeslizar());
    QAction *obs = nullptr;
    // The action is looked up by its text, and obs stays null if the menu does not offer it.
    for (QAction *a : vj.columna()->menuDeslizar()->actions())
        if (a->text() == "Observadores")
            obs = a;
    ASSERT_TRUE(obs);
    obs->trigger();
    vj.columna()->menuDeslizar()->close();
    ASSERT_TRUE(esperarQue([&] { return vj.estado().sumandoObs().has_value(); }));
    EXPECT_EQ(vj.estado().sumandoObs()->id, "s1");
    // Passing no request clears the sheet's state, so the next swipe starts with nothing left over
    // from this one.
    vj.estado().abrirHoja(AccionSolicitud::observadores, std::nullopt);
    deslizar(200);
    // The full swipe runs an action without showing a menu to choose from: the first of that
    // side's list, which was "Realizada" in the check above.
    ASSERT_TRUE(esperarQue([&] { return vj.estado().resolviendo().has_value(); })) << "a full swipe: \"Realizada\"";
    vj.estado().abrirHoja(AccionSolicitud::realizada, std::nullopt);

    // The action is run through the closure it carries rather than by a gesture, which tests what
    // it writes apart from how it is reached.
    for (const TaAccionDeslizar &a : vj.columna()->deslizar("s1", true))
        if (a.titulo == "En proceso")
            a.accion();
    ASSERT_TRUE(esperarQue([&] { return campo("empresas/e1/solicitudes/s1", "estado") == Value("En revisión"); }));
}

// "Actividad" opens the sheet the window shell hands over; opening an entry from it selects the
// request (here in another view and bucket) and closes the sheet.
TEST_F(SolicitudesVista, LaHojaDeActividadAbreLaSolicitud)
{
    ModeloMiEmpresa deBeto(*dbBeto);
    ModeloMiEmpresa::PeticionHojaActividad recibida;
    // The module decides when the dialog goes away, so the test watches it through a QPointer
    // instead of owning it.
    QPointer<QDialog> abierta;
    // Handing over this factory is what enables the "Actividad" button; in the first test nobody
    // does so and the button stays disabled. The request is copied out so that its callbacks can
    // be called from here as the sheet would call them.
    deBeto.fijarHojaActividad([&](QWidget *padre, ModeloMiEmpresa::PeticionHojaActividad p) -> QDialog * {
        recibida = p;
        abierta = new QDialog(padre);
        return abierta;
    });
    deBeto.iniciar("e1", beto, "Beto");
    // Somebody else asked Beto for this, and it is in process: it belongs to "Recibidas" and to
    // the second tab, while the module starts on "Solicitadas". Opening it must therefore change
    // both.
    ASSERT_TRUE(e.escribir("empresas/e1/solicitudes/s9",
                           Value::map({{"titulo", "Cambio de turno"}, {"estado", "En revisión"}, {"solicitanteUid", "otra"},
                                       {"destinatarios", Value::array({s(beto)})},
                                       {"ts", Value(db::Timestamp::fromMillis(1'790'000'000'000))}})));
    ASSERT_TRUE(esperarQue([&] { return deBeto.solicitudes().por("s9").has_value(); }));
    SolicitudesModuloEmp v(deBeto);
    v.show();
    ASSERT_TRUE(v.boton("emp.sol.actividad")->isEnabled());
    QTest::mouseClick(v.boton("emp.sol.actividad"), Qt::LeftButton);
    ASSERT_TRUE(abierta);
    EXPECT_EQ(v.hojaActividad(), abierta.data());
    EXPECT_EQ(recibida.empresaId, "e1");
    EXPECT_EQ(recibida.miUid, beto);
    ASSERT_TRUE(recibida.onAbrir && recibida.onCerrar);
    // An id the store does not know returns false and leaves the view as it was, which the next
    // check confirms.
    EXPECT_FALSE(recibida.onAbrir("nadie")) << "unknown: nothing moves";
    EXPECT_EQ(v.estado().alcance(), AlcanceSolicitud::solicitadas);
    ASSERT_TRUE(recibida.onAbrir("s9"));
    recibida.onCerrar();
    EXPECT_FALSE(v.hojaActividad());
    EXPECT_EQ(v.estado().alcance(), AlcanceSolicitud::recibidas);
    // Position 1 is the tab for requests in process, which matches the stored state "En revisión".
    EXPECT_EQ(v.estado().cubeta(), 1);
    ASSERT_TRUE(v.detalle());
    EXPECT_EQ(v.detalle()->solicitud().id, "s9");
}

TEST_F(SolicitudesVista, ElRouterLaConstruye)
{
    ModeloMiEmpresa deBeto(*dbBeto);
    deBeto.iniciar("e1", beto, "Beto");
    DetalleEmp detalle(deBeto);
    // The section is set after the router is built, so this checks that it reacts to a change in
    // the model; the cast then shows which module it made.
    deBeto.setSeccion(SeccionEmpresa::solicitudes);
    EXPECT_TRUE(qobject_cast<SolicitudesModuloEmp *>(detalle.modulo()));
}

// At the width the default window (1,180 points) gives the module, a request's detail reads whole
// with no sideways scroll bar, and "Marcar realizada" opens with its evidence field whole above
// the sheet's buttons.
TEST_F(SolicitudesVista, AlAnchoInicialElDetalleYSuHojaSeVenEnteros)
{
    // Comes to 642. The widths are written out here, so if the window's defaults change this sum
    // has to be changed by hand.
    constexpr int kModuloInicial = 1180 - 216 - 320 - 2;   // the sidebar's and the list's widths, two handles
    ModeloMiEmpresa deJefa(*dbJefa);
    deJefa.iniciar("e1", jefa, "Jefa");
    // The long title is there to press on the layout: text that did not wrap would widen the
    // detail and bring the sideways scroll bar.
    ASSERT_TRUE(e.escribir("empresas/e1/solicitudes/s1",
                           Value::map({{"titulo", "Cambio de turno del sábado por la tarde, con cobertura de la caja dos"},
                                       {"tipo", "Cambio de turno"}, {"estado", "Nueva"}, {"prioridad", "Alta"},
                                       {"descripcion", "Necesito cambiar el turno del sábado con Cris."},
                                       {"solicitanteUid", s(beto)}, {"destinatarios", Value::array({s(jefa)})},
                                       {"ts", Value(db::Timestamp::fromMillis(1'790'000'000'000))}})));
    ASSERT_TRUE(esperarQue([&] { return deJefa.soyAdmin() && !deJefa.solicitudes().cargando(); }));
    deJefa.solicitudes().revisarPermiso(true);
    ASSERT_TRUE(esperarQue([&] { return deJefa.solicitudes().solicitudes().size() == 1; }));
    SolicitudesModuloEmp v(deJefa);
    v.resize(kModuloInicial, 760);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    ASSERT_TRUE(esperarQue([&] { return v.columna()->modelo()->rowCount() == 1; }));
    elegir(v, "s1");
    ASSERT_TRUE(esperarQue([&] { return v.detalle() && v.detalle()->isVisible(); }));
    girar(30);
    DetalleSolicitudView *d = v.detalle();
    EXPECT_FALSE(d->horizontalScrollBar()->isVisible()) << "a sideways scroll bar at " << d->width();
    // A hidden scroll bar alone would not prove that the content fits, since a bar can be switched
    // off, so the content's width is compared with the viewport's as well.
    EXPECT_LE(d->widget()->width(), d->viewport()->width());
    for (QPushButton *b : d->findChildren<QPushButton *>()) {
        // Buttons hidden inside the detail are skipped, as their position says nothing.
        // isVisibleTo still counts those merely scrolled out of view.
        if (b->isVisibleTo(d)) {
            EXPECT_LE(b->mapTo(d, QPoint(b->width(), 0)).x(), d->viewport()->width()) << b->text().toStdString();
        }
    }
    capturarPng(&v, QStringLiteral("emp_solicitud_detalle_inicial"));

    // The object name ends in the action's label, so changing the label in the interface changes
    // the name to look for.
    auto *realizada = d->findChild<QPushButton *>(QStringLiteral("emp.sol.accion.Marcar realizada"));
    ASSERT_TRUE(realizada);
    QTest::mouseClick(realizada, Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return v.hojaResolver() && v.hojaResolver()->isVisible(); }));
    auto *hoja = qobject_cast<ResolverSolicitudSheet *>(v.hojaResolver());
    ASSERT_TRUE(hoja);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(hoja));
    girar(30);
    // The field and the button may have different parents, so both rectangles are translated into
    // the sheet's coordinates before they are compared.
    const QRect evidencia(hoja->evidencia()->mapTo(hoja, QPoint(0, 0)), hoja->evidencia()->size());
    const QRect guardar(hoja->botonGuardar()->mapTo(hoja, QPoint(0, 0)), hoja->botonGuardar()->size());
    EXPECT_TRUE(hoja->evidencia()->isVisibleTo(hoja));
    // QRect's bottom() is the last row inside the rectangle, so a field at y = 300 and 30 high
    // ends at 329, and a button starting at 330 passes without sharing a row.
    EXPECT_LT(evidencia.bottom(), guardar.top()) << "the evidence field above the buttons";
    // Standing above the buttons is not enough if the layout has squeezed the field, so its height
    // must also reach its own minimum.
    EXPECT_GE(evidencia.height(), hoja->evidencia()->minimumSizeHint().height());
    capturarPng(hoja, QStringLiteral("emp_solicitud_resolver_al_abrir"));
    // Dismisses the sheet without pressing its save button, so the test ends without asking for
    // the request to be resolved.
    hoja->reject();
}
