// A team on a real embedded service, three people signed in on their own clients: Ana creates a
// group with three colleagues picked from the directory in the chat list's sheet, the members see
// it at once and write in it; from the information panel she adds and removes members, makes Bea
// an admin and renames the group; a message is reported (a company admin's copy reads the report,
// nobody else's does), filed in a new folder (Ana's: another member cannot rename it), forwarded to
// another group, and a colleague's profile opens and climbs to his boss.
#include "ConversacionPrueba.h"

#include "chat/ChatsColumna.h"
#include "chat/HojasNuevoChat.h"
#include "chat/conversacion/HojaChat.h"
#include "chat/conversacion/PanelInfoChat.h"
#include "chat/hojas/HojaPerfil.h"
#include "kit/HojaReportar.h"
#include "chat/hojas/HojasCarpetas.h"
#include "chat/hojas/HojasGrupo.h"
#include "chat/hojas/HojasMensaje.h"
#include "model/chats/CarpetasStore.h"
#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"
#include "support/ClienteDePrueba.h"
#include "support/CapturaPng.h"
#include "support/IdiomaDePrueba.h"
#include "theme/color/TaApariencia.h"
#include "theme/EntornoTema.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using db::Value;

namespace {

std::string s(const QString &t) { return t.toStdString(); }

// A person on a client of their own. `sesion` runs on the database that `plataforma` owns, so it
// is declared after it: members are destroyed in reverse order, and the session goes while its
// database still exists.
struct Cuenta {
    std::unique_ptr<Plataforma> plataforma;
    QString uid;
    Sesion sesion;
};

// Ana uses the client that comes with `e`; Bea and Carlos each get their own on the same embedded
// service, so what one of them sees of another's work has passed through that service. Dani and
// Eva never sign in: they exist only as directory entries with fixed ids.
struct Grupos : ::testing::Test {
    EntornoServicio e;
    QString ana;
    Sesion sa;
    Cuenta bea, carl;
    const QString dani = QStringLiteral("dani-uid");
    const QString eva = QStringLiteral("eva-uid");

    void entrar(Cuenta &c, const std::string &correo)
    {
        c.plataforma = Plataforma::conIntegrado(EnlaceIntegrado::de(e.integrado), {}, e.red);
        auto r = QCoro::waitFor(c.plataforma->auth().createUser(correo, "secreta-123"));
        ASSERT_TRUE(r.ok());
        c.uid = QString::fromStdString(r.value->uid);
        // The account exists before the database client works under it. Waiting for the uid to
        // match keeps later reads and writes from going out without that identity.
        ASSERT_TRUE(esperarQue([&] { return c.plataforma->database().uid() == s(c.uid); }));
    }

    void SetUp() override
    {
        // These three are reached through the class and not through an instance, so entries left
        // by an earlier test in the same process would still be there.
        MessageStore::salidas().clear();
        MessageStore::cuerpos().clear();
        MessageStore::vivas().clear();
        ana = e.entrar("ana@ejemplo.com");
        ASSERT_FALSE(ana.isEmpty());
        entrar(bea, "bea@ejemplo.com");
        entrar(carl, "carlos@ejemplo.com");
        // A failed ASSERT inside `entrar` returns only from `entrar`. This check stops the setup
        // as well, before an account without a uid is used in the paths below.
        ASSERT_FALSE(HasFatalFailure());
        // Later steps depend on these fields: the pickers are searched by job title, `reportaA`
        // makes Carlos the boss that Bea's profile links to, and `rol` makes him an admin of the
        // company, which is a different thing from being an admin of a group.
        const std::vector<std::pair<QString, Value>> gente = {
            {ana, Value::map({{"nombre", "Ana Ruiz"}, {"puesto", "Diseño"}})},
            {bea.uid, Value::map({{"nombre", "Bea Soto"}, {"puesto", "Ventas"}, {"reportaA", s(carl.uid)},
                                  {"email", "bea@ejemplo.com"}})},
            // Carlos administers the company: he reads its reports.
            {carl.uid, Value::map({{"nombre", "Carlos Peña"}, {"puesto", "Director"}, {"rol", "admin"}})},
            {dani, Value::map({{"nombre", "Dani Gil"}})},
            {eva, Value::map({{"nombre", "Eva Luna"}})},
        };
        for (const auto &[uid, datos] : gente)
            ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(uid), datos));
        sa.arrancar(*e.db, ana, "Ana Ruiz");
        bea.sesion.arrancar(bea.plataforma->database(), bea.uid, "Bea Soto");
        carl.sesion.arrancar(carl.plataforma->database(), carl.uid, "Carlos Peña");
        // The sheets opened below count rows: five people less Ana herself make the four that the
        // first picker must show.
        ASSERT_TRUE(esperarQue([&] { return sa.dir->personas().size() == 5; }));
    }

    // Returns a copy of the first chat with that title, or nothing while the list does not have
    // it, so it can serve as the condition of a wait.
    static std::optional<Chat> chatLlamado(const Sesion &ses, const QString &titulo)
    {
        for (const Chat &c : ses.store->chats())
            if (c.titulo == titulo)
                return c;
        return std::nullopt;
    }

    // visualRect gives viewport coordinates, hence the click on the viewport and not on the list.
    // A row that does not exist, such as -1, has an invalid rectangle and fails here instead of
    // clicking somewhere else.
    static void clicEnFila(QListView *l, int fila)
    {
        const QRect r = l->visualRect(l->model()->index(fila, 0));
        ASSERT_TRUE(r.isValid());
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
    }

    // Finds the row by uid, as positions shift when members come and go. Gives -1 when the person
    // is not listed, which a wait can test for.
    static int filaDe(QAbstractItemModel *m, const QString &uid)
    {
        for (int f = 0; f < m->rowCount(); ++f)
            if (m->index(f, 0).data(ModeloGente::rolUid).toString() == uid)
                return f;
        return -1;
    }

    // Picks the only person the search leaves, by clicking the row.
    static void elegir(SelectorGente *sel, const char *busqueda)
    {
        // Without this the new text would be added to the previous search.
        sel->campoBusqueda()->clear();
        QTest::keyClicks(sel->campoBusqueda(), busqueda);
        ASSERT_EQ(sel->lista()->model()->rowCount(), 1) << busqueda;
        clicEnFila(sel->lista(), 0);
    }

    // Asks the service directly under the server's identity, so the answer is what was stored and
    // not one client's copy. A failed query gives an empty list just like an empty collection, so
    // callers check the size before they take the first document.
    std::vector<db::Document> consultar(const std::string &ruta)
    {
        auto r = e.servicio().consultarAhora(service::Identidad::delServidor(), db::Query(db::Path::parse(ruta).value()));
        return r.ok() ? r.value() : std::vector<db::Document>{};
    }
};

} // namespace

// The stages build on each other and cannot be reordered freely. Bea's message "b1" is the one
// reported, filed and forwarded later; Eva has to be added before Carlos's panel is checked for
// her; and the folder Ana creates is the one Bea then fails to rename.
TEST_F(Grupos, UnEquipoSeArmaDesdeElDirectorioYSeGestionaDesdeElPanel)
{
    // --- The chat list's sheet: a name and three colleagues from the directory. ---
    ChatsColumna columna(*sa.store, *sa.dir);
    columna.abrirHoja(HojaLista::nuevoGrupo);
    auto *nuevo = qobject_cast<HojaNuevoEspacio *>(columna.hojaAbierta());
    ASSERT_NE(nuevo, nullptr);
    QTest::keyClicks(nuevo->campoNombre(), "Obra norte");
    ASSERT_NE(nuevo->filaIntegrantes(), nullptr);
    QTest::mouseClick(nuevo->filaIntegrantes(), Qt::LeftButton);
    SelectorGente *sel = nuevo->selector();
    ASSERT_TRUE(sel->isVisible());
    EXPECT_EQ(sel->lista()->model()->rowCount(), 4);   // everybody but Ana
    elegir(sel, "bea");
    // The search covers job titles and ignores case: "VENTAS" leaves only Bea, whose title is
    // "Ventas". Clicking a person already chosen removes them, so the selection is empty again.
    elegir(sel, "VENTAS");   // nobody else: Bea again would leave her out
    ASSERT_EQ(sel->modelo()->seleccion(), QStringList{});
    elegir(sel, "bea");
    elegir(sel, "director");   // Carlos, by his job title
    elegir(sel, "dani");
    EXPECT_EQ(nuevo->botonCrear()->text(), "Crear con 3");
    QTest::mouseClick(nuevo->botonCrear(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return chatLlamado(sa, "Obra norte").has_value(); }));
    const Chat creado = *chatLlamado(sa, "Obra norte");
    // List equality includes the order: Ana, who creates the group, comes first, followed by the
    // three colleagues.
    EXPECT_EQ(creado.miembros, QStringList({ana, bea.uid, carl.uid, dani}));
    EXPECT_EQ(creado.admins, QStringList({ana}));
    // From here on the group is found by its id, because its title changes further down.
    const QString id = creado.id;

    // --- The members see it at once and write in it. ---
    ASSERT_TRUE(esperarQue([&] { return bea.sesion.chatDeLista(id) && carl.sesion.chatDeLista(id); }));
    ASSERT_TRUE(bea.sesion.abrir(id));
    ASSERT_TRUE(esperarQue([&] { return bea.sesion.vista->listo(); }));
    EXPECT_TRUE(bea.sesion.vista->puedeEscribir());
    db::Database &dbBea = bea.plataforma->database();
    db::WriteBatch lote = dbBea.batch();
    // Written through Bea's database client under the fixed id "b1", so that later stages can find
    // the message. The service fills in the time when the batch is committed.
    lote.set(dbBea.document("empresas/e1/chats/" + s(id) + "/mensajes/b1"),
             {{db::FieldPath::field("texto"), Value("Subo los planos hoy")},
              {db::FieldPath::field("autorUid"), Value(s(bea.uid))},
              {db::FieldPath::field("autorNombre"), Value("Bea Soto")},
              {db::FieldPath::field("ts"), db::FieldValue::serverTimestamp()}});
    ASSERT_TRUE(resultado(lote.commit()).ok());

    // --- Ana's information panel: the members, and what she does with them. ---
    ASSERT_TRUE(sa.abrir(id));
    ChatDetailView &v = *sa.vista;
    v.show();
    // The one visible message is Bea's, so her write has reached Ana's view before the panel
    // opens.
    ASSERT_TRUE(esperarQue([&] { return v.listo() && v.visibles().size() == 1; }));
    v.mostrarInfo(true);
    SeccionMiembros *sm = v.panelInfo()->miembros();
    ASSERT_TRUE(esperarQue([&] { return sm->isVisible() && sm->lista()->model()->rowCount() == 4; }));
    EXPECT_EQ(sm->cabecera()->text(), "Integrantes (4)");
    EXPECT_TRUE(sm->botonAnadir()->isVisible());
    EXPECT_TRUE(v.panelInfo()->botonEditar()->isVisible());
    // Takes one picture in each appearance. Pending events are processed first, so that the
    // widgets have taken on the new mode by the time of the capture.
    for (bool oscuro : {false, true}) {
        TaApariencia::compartida().setModo(oscuro ? TaApariencia::Modo::Oscuro : TaApariencia::Modo::Claro);
        QApplication::processEvents();
        EXPECT_FALSE(capturarPng(v.panelInfo(), QStringLiteral("panel_integrantes_%1").arg(oscuro ? "oscuro" : "claro")).isEmpty());
    }
    // The appearance is shared by the whole process, so it is put back for the tests that follow.
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);

    // Add Eva: only the people not in the group are offered.
    QTest::mouseClick(sm->botonAnadir(), Qt::LeftButton);
    auto *anadir = qobject_cast<HojaAgregarMiembros *>(sm->hoja());
    ASSERT_NE(anadir, nullptr);
    // Five people in the directory less four members leave one, so row 0 is Eva and no search is
    // needed.
    ASSERT_EQ(anadir->selector()->lista()->model()->rowCount(), 1);
    clicEnFila(anadir->selector()->lista(), 0);
    QTest::mouseClick(anadir->botonPrincipal(), Qt::LeftButton);
    // Carlos's copy is watched, not Ana's: it changes only once the new member list has gone
    // through the service. The removal and the promotion below are likewise confirmed on another
    // member's client.
    ASSERT_TRUE(esperarQue([&] {
        const auto c = carl.sesion.chatDeLista(id);
        return c && c->miembros.contains(eva);
    }));
    EXPECT_EQ(sm->hoja(), nullptr);   // closed by the panel once handed over

    // Remove Dani, through the menu a click on his row opens.
    ASSERT_TRUE(esperarQue([&] { return filaDe(sm->lista()->model(), eva) >= 0; }));
    clicEnFila(sm->lista(), filaDe(sm->lista()->model(), dani));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction *quitar = menu->findChild<QAction *>("quitar");
    ASSERT_NE(quitar, nullptr);
    EXPECT_EQ(quitar->text(), "Quitar del grupo");
    // Triggering an action from code does not dismiss its popup, so the menu is closed by hand on
    // the next line.
    quitar->trigger();
    menu->close();
    ASSERT_TRUE(esperarQue([&] {
        const auto c = bea.sesion.chatDeLista(id);
        return c && !c->miembros.contains(dani);
    }));

    // Make Bea an admin.
    QMenu *deBea = sm->menuDe(bea.uid);
    QAction *hacer = deBea->findChild<QAction *>("hacerAdmin");
    ASSERT_NE(hacer, nullptr);
    hacer->trigger();
    // The test disposes of a menu it got from `menuDe`. By now the action has been triggered, and
    // the wait below looks only at Carlos's copy of the chat.
    delete deBea;
    ASSERT_TRUE(esperarQue([&] {
        const auto c = carl.sesion.chatDeLista(id);
        return c && c->admins.contains(bea.uid);
    }));

    // Rename it and describe it.
    QTest::mouseClick(v.panelInfo()->botonEditar(), Qt::LeftButton);
    auto *editar = qobject_cast<HojaEditarGrupo *>(v.panelInfo()->hojaEditar());
    ASSERT_NE(editar, nullptr);
    // setText replaces the whole content, while typed keys would be inserted into whatever the
    // field already holds.
    editar->campoNombre()->setText("Obra norte · fase 2");
    editar->campoDescripcion()->setText("Planos y avances");
    // Return in the name field sends the whole sheet: the wait below expects the new description
    // as well as the new name.
    QTest::keyClick(editar->campoNombre(), Qt::Key_Return);
    ASSERT_TRUE(esperarQue([&] {
        const auto c = bea.sesion.chatDeLista(id);
        return c && c->titulo == "Obra norte · fase 2" && c->detalle == "Planos y avances";
    }));
    // Ana's conversation names it anew too.
    QLabel *tituloChat = v.findChild<QLabel *>("tituloChat");
    ASSERT_NE(tituloChat, nullptr);
    EXPECT_TRUE(esperarQue([&] { return tituloChat->text() == "Obra norte · fase 2"; })) << s(tituloChat->text());

    // Bea, now an admin, manages the group; Carlos, a member, does not.
    bea.sesion.vista->show();
    bea.sesion.vista->mostrarInfo(true);
    ASSERT_TRUE(esperarQue([&] {
        SeccionMiembros *b = bea.sesion.vista->panelInfo()->miembros();
        return b->chat().admins.contains(bea.uid) && !b->botonAnadir()->isHidden();
    }));
    ASSERT_TRUE(carl.sesion.abrir(id));
    carl.sesion.vista->show();
    ASSERT_TRUE(esperarQue([&] { return carl.sesion.vista->listo(); }));
    carl.sesion.vista->mostrarInfo(true);
    // A hidden button proves nothing while the panel still lacks the group's data. Eva was added
    // last, so seeing her means that Carlos's panel holds the current members.
    ASSERT_TRUE(esperarQue([&] { return carl.sesion.vista->panelInfo()->miembros()->chat().miembros.contains(eva); }));
    // isHidden() is about the button itself, whereas a false isVisible() could also come from a
    // parent that is not on screen.
    EXPECT_TRUE(carl.sesion.vista->panelInfo()->miembros()->botonAnadir()->isHidden());

    // --- Report Bea's message; a company admin's copy reads the report. ---
    Mensaje suyo;
    // Kept as a copy, so the sheets for reporting, filing and forwarding all get the message as it
    // is now, before it has a folder. If it is not found the id stays empty and the check below
    // stops the test.
    for (const Mensaje &m : v.visibles())
        if (m.id == "b1")
            suyo = m;
    ASSERT_EQ(suyo.id, "b1");
    ASSERT_TRUE(v.hojas()->abrir(HojaChat::conMensaje(HojaChat::Caso::reportar, suyo)));
    auto *reporte = qobject_cast<HojaReportar *>(v.hojas()->abierta());
    ASSERT_NE(reporte, nullptr);
    // The button's object name ends in the value that the report stores as its `motivo`, "acoso".
    QAbstractButton *acoso = reporte->findChild<QAbstractButton *>("motivo.acoso");
    ASSERT_NE(acoso, nullptr);
    QTest::mouseClick(acoso, Qt::LeftButton, {}, QPoint(8, acoso->height() / 2));   // on its mark
    QTest::keyClicks(reporte->campoNotas(), "  Insultos en el grupo ");
    QTest::keyClick(reporte->campoNotas(), Qt::Key_Return);   // a line break in the note, not "Enviar"
    EXPECT_TRUE(reporte->isVisible());
    for (bool oscuro : {false, true}) {
        TaApariencia::compartida().setModo(oscuro ? TaApariencia::Modo::Oscuro : TaApariencia::Modo::Claro);
        QApplication::processEvents();
        EXPECT_FALSE(capturarPng(reporte, QStringLiteral("hoja_reportar_%1").arg(oscuro ? "oscuro" : "claro")).isEmpty());
    }
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
    QTest::mouseClick(reporte->botonPrincipal(), Qt::LeftButton);
    // The sheet closes on the click itself; the report is awaited afterwards, in the service.
    EXPECT_EQ(v.hojas()->abierta(), nullptr);
    ASSERT_TRUE(esperarQue([&] { return consultar("empresas/e1/reportes").size() == 1; }));
    const db::Document doc = consultar("empresas/e1/reportes").front();
    EXPECT_EQ(doc.get("motivo")->stringValue(), "acoso");
    // The note was typed with spaces around it and a final line break, and it is stored without
    // them.
    EXPECT_EQ(doc.get("notas")->stringValue(), "Insultos en el grupo");
    EXPECT_EQ(doc.get("reportadoUid")->stringValue(), s(bea.uid));
    EXPECT_EQ(doc.get("reportanteNombre")->stringValue(), "Ana Ruiz");
    EXPECT_EQ(doc.get("contenidoPath")->stringValue(), "empresas/e1/chats/" + s(id) + "/mensajes/b1");
    // Reading from the server and not from a local cache makes the answer the service's own
    // decision about who may read reports. Bea's reads below are made the same way for the same
    // reason.
    const auto leido = resultado(carl.plataforma->database().collection("empresas/e1/reportes").get(db::Source::Server));
    ASSERT_TRUE(leido.ok());
    EXPECT_EQ(leido->size(), 1u);
    // Bea, a group admin but no company admin, reads no report, not even the one about her.
    const auto deBeaLeido = resultado(bea.plataforma->database().collection("empresas/e1/reportes").get(db::Source::Server));
    ASSERT_FALSE(deBeaLeido.ok());
    EXPECT_EQ(deBeaLeido.error().code(), db::Code::PermissionDenied);
    // Asking for the one report by its id is refused too, not just listing the collection.
    EXPECT_FALSE(resultado(bea.plataforma->database().document("empresas/e1/reportes/" + std::string(doc.id())).get(db::Source::Server)).ok());

    // --- File it in a new folder, from the folders sheet and the choose-folder sheet. ---
    ASSERT_TRUE(v.hojas()->abrir(HojaChat::de(HojaChat::Caso::carpetas)));
    auto *carpetas = qobject_cast<HojaCarpetas *>(v.hojas()->abierta());
    ASSERT_NE(carpetas, nullptr);
    EXPECT_EQ(carpetas->cabecera()->text(), "Carpetas (0)");
    QTest::keyClicks(carpetas->campoNueva(), "  Planos ");
    QTest::keyClick(carpetas->campoNueva(), Qt::Key_Return);
    // Each entry is the folder's name, a tab and the number of messages in it. The spaces typed
    // around "Planos" are gone.
    ASSERT_TRUE(esperarQue([&] { return carpetas->filas() == QStringList{"Planos\t0"}; })) << carpetas->filas().join("|").toStdString();
    carpetas->close();
    ASSERT_TRUE(v.hojas()->abrir(HojaChat::conMensaje(HojaChat::Caso::carpeta, suyo)));
    auto *elegirCarpeta = qobject_cast<HojaCarpeta *>(v.hojas()->abierta());
    ASSERT_NE(elegirCarpeta, nullptr);
    EXPECT_EQ(elegirCarpeta->filaActual(), 0);   // "Sin carpeta (raíz)"
    // The root and "Planos", so row 1 is the new folder.
    ASSERT_EQ(elegirCarpeta->lista()->model()->rowCount(), 2);
    clicEnFila(elegirCarpeta->lista(), 1);
    ASSERT_TRUE(esperarQue([&] { return v.visibles().size() == 1 && v.visibles().front()->carpetaId.has_value(); }));
    ASSERT_TRUE(v.hojas()->abrir(HojaChat::de(HojaChat::Caso::carpetas)));
    // The sheet is fetched again after each opening; the pointer to the one closed above is not
    // used any more.
    carpetas = qobject_cast<HojaCarpetas *>(v.hojas()->abierta());
    ASSERT_NE(carpetas, nullptr);
    EXPECT_EQ(carpetas->filas(), QStringList{"Planos\t1"});
    carpetas->close();
    // The folder is Ana's: Bea's sheet lists it with its count, its entries disabled, and her client
    // cannot rename it behind the sheet's back.
    ASSERT_TRUE(bea.sesion.vista->hojas()->abrir(HojaChat::de(HojaChat::Caso::carpetas)));
    auto *carpetasBea = qobject_cast<HojaCarpetas *>(bea.sesion.vista->hojas()->abierta());
    ASSERT_NE(carpetasBea, nullptr);
    // The folder reaches Bea through her own client, so her sheet may fill in after it opens.
    ASSERT_TRUE(esperarQue([&] { return carpetasBea->filas() == QStringList{"Planos\t1"}; }))
        << carpetasBea->filas().join("|").toStdString();
    QMenu *menuCarpeta = carpetasBea->menuDe(0);
    EXPECT_FALSE(menuCarpeta->findChild<QAction *>("renombrar")->isEnabled());
    EXPECT_FALSE(menuCarpeta->findChild<QAction *>("borrar")->isEnabled());
    delete menuCarpeta;
    carpetasBea->close();
    // The sheets list folders by name, so the id for the write below is taken from the message
    // filed in it.
    const QString carpetaId = *v.visibles().front()->carpetaId;
    db::Database &dbB = bea.plataforma->database();
    db::WriteBatch renombre = dbB.batch();
    renombre.update(dbB.document("empresas/e1/chats/" + s(id) + "/carpetas/" + s(carpetaId)),
                    {{db::FieldPath::field("nombre"), Value("Mía")}});
    const auto rechazo = resultado(renombre.commit());
    ASSERT_FALSE(rechazo.ok());
    // The code tells a refused write from one that failed for some other reason.
    EXPECT_EQ(rechazo.error().code(), db::Code::PermissionDenied);

    // --- Forward Bea's message to another group, found by a search on its title. ---
    const auto compras = QCoro::waitFor(sa.store->crearEspacio("Compras", false, {carl.uid}));
    ASSERT_TRUE(compras.has_value());
    // The forward sheet is searched for this title below, so Ana's list must have the new group
    // first.
    ASSERT_TRUE(esperarQue([&] { return chatLlamado(sa, "Compras").has_value(); }));
    ASSERT_TRUE(v.hojas()->abrir(HojaChat::conMensaje(HojaChat::Caso::reenviar, suyo)));
    auto *reenviar = qobject_cast<HojaReenviar *>(v.hojas()->abierta());
    ASSERT_NE(reenviar, nullptr);
    QTest::keyClicks(reenviar->campoBusqueda(), "COMP");
    ASSERT_EQ(reenviar->lista()->model()->rowCount(), 1);
    // Choosing a row forwards at once, with no button to confirm, and the sheet closes with it.
    clicEnFila(reenviar->lista(), 0);
    EXPECT_EQ(v.hojas()->abierta(), nullptr);
    ASSERT_TRUE(esperarQue([&] {
        const auto c = carl.sesion.chatDeLista(*compras);
        return c && c->ultimoMensaje == "Subo los planos hoy";
    }));
    const auto copias = consultar("empresas/e1/chats/" + s(*compras) + "/mensajes");
    ASSERT_EQ(copias.size(), 1u);
    // The copy belongs to whoever forwards it: its author is Ana although Bea wrote the text, and
    // `reenviado` marks it as forwarded.
    EXPECT_EQ(copias.front().get("autorUid")->stringValue(), s(ana));
    EXPECT_TRUE(copias.front().get("reenviado") && copias.front().get("reenviado")->boolValue());

    // --- A colleague's profile from the panel's member menu, up to his boss. ---
    QMenu *perfilMenu = sm->menuDe(bea.uid);
    QAction *verPerfil = perfilMenu->findChild<QAction *>("perfil");
    ASSERT_NE(verPerfil, nullptr);
    verPerfil->trigger();
    delete perfilMenu;
    auto *perfil = qobject_cast<HojaPerfil *>(v.hojas()->abierta());
    ASSERT_NE(perfil, nullptr);
    // The link to the boss is part of the wait because the steps below read its text and click it.
    ASSERT_TRUE(esperarQue([&] { return perfil->fase() == "perfil" && perfil->enlaceJefe(); }));
    EXPECT_TRUE(perfil->textos().contains("Bea Soto"));
    EXPECT_TRUE(perfil->textos().contains("bea@ejemplo.com"));
    for (bool oscuro : {false, true}) {
        TaApariencia::compartida().setModo(oscuro ? TaApariencia::Modo::Oscuro : TaApariencia::Modo::Claro);
        QApplication::processEvents();
        EXPECT_FALSE(capturarPng(perfil, QStringLiteral("hoja_perfil_%1").arg(oscuro ? "oscuro" : "claro")).isEmpty());
    }
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
    EXPECT_EQ(perfil->enlaceJefe()->text(), "Carlos Peña");
    QTest::mouseClick(perfil->enlaceJefe(), Qt::LeftButton);
    // The same sheet moves on to Carlos. Its phase may still be "perfil" from Bea's profile, so
    // the phase alone could end the wait too early; comparing the id makes sure that the new
    // person is shown.
    ASSERT_TRUE(esperarQue([&] { return perfil->fase() == "perfil" && perfil->miembro()->id == carl.uid; }));
    EXPECT_TRUE(perfil->textos().contains("Administrador"));
    // Carlos's entry has no `reportaA`, so the climb ends with him.
    EXPECT_EQ(perfil->enlaceJefe(), nullptr);
    QTest::keyClick(perfil, Qt::Key_Escape);
    EXPECT_EQ(v.hojas()->abierta(), nullptr);
}

// The profile's contact section: a known birthday is a "Cumpleaños" row (with its year when one is
// stored after 1900), and "Sin datos de contacto" stands in only when there is no e-mail, phone or
// birthday (it showed beside a birthday, and the birthday never showed).
TEST(HojaPerfilContacto, CumpleanosYSinDatos)
{
    db::ServidorMemoria servidor;
    db::Database base(std::make_unique<db::TransporteMemoria>(servidor));
    // The table formats its expected dates with QLocale(), the default locale, while it is being
    // built, so the language has to be set before it.
    ConIdioma es(QLocale(QLocale::Spanish, QLocale::Spain));
    const struct {
        const char *uid;
        db::Value datos;
        QStringList estan, faltan;
    } casos[] = {
        {"solo-cumple", db::Value::map({{"nombre", "Dora"}, {"cumple", "03-07"}}),
         {"Cumpleaños", QLocale().toString(QDate(2000, 3, 7), "d MMM")}, {"Sin datos de contacto"}},
        {"cumple-con-anio", db::Value::map({{"nombre", "Eva"}, {"cumple", "11-30"}, {"cumpleAnio", 1990}, {"email", "eva@x.es"}}),
         {"Cumpleaños", QLocale().toString(QDate(1990, 11, 30), "d MMM yyyy"), "eva@x.es"}, {"Sin datos de contacto"}},
        {"anio-1900", db::Value::map({{"nombre", "Flor"}, {"cumple", "01-02"}, {"cumpleAnio", 1900}}),
         {"Cumpleaños", QLocale().toString(QDate(1900, 1, 2), "d MMM")}, {"Sin datos de contacto"}},
        {"nada", db::Value::map({{"nombre", "Gus"}, {"cumple", "13-40"}}), {"Sin datos de contacto"}, {"Cumpleaños"}},
    };
    for (const auto &c : casos) {
        ASSERT_TRUE(resultado(base.document(std::string("empresas/A/usuarios/") + c.uid).set(c.datos)).ok()) << c.uid;
        HojaPerfil h(&base, "A", QString::fromUtf8(c.uid));
        h.show();
        ASSERT_TRUE(esperarQue([&] { return h.fase() == "perfil"; })) << c.uid;
        const QStringList t = h.textos();
        // Each expected text must equal a whole entry. For the year 1900 this means that a date
        // shown with its year would not pass for the one without.
        for (const QString &x : c.estan)
            EXPECT_TRUE(t.contains(x)) << c.uid << ": " << x.toStdString() << " in " << t.join(" | ").toStdString();
        for (const QString &x : c.faltan)
            EXPECT_FALSE(t.contains(x)) << c.uid << ": " << x.toStdString();
        // `uid` is a plain character pointer, and comparing it directly with a literal would
        // compare addresses, not text.
        if (QByteArray(c.uid) == "solo-cumple") {
            capturarPng(&h, "hoja_perfil_solo_cumple");
            capturarOscuro(&h, QStringLiteral("hoja_perfil_solo_cumple"));
        }
    }
}
