// The conversation's chrome: subtitle, options menu, sheets and their identities, the
// information panel and the empty-chat confirmation.
#include "ConversacionPrueba.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "chat/TagTipoChat.h"

#include "chat/TaComandos.h"
#include "chat/conversacion/HojaChat.h"
#include "chat/conversacion/HojaListaMensajes.h"
#include "kit/TaNoDisponible.h"
#include "chat/hojas/HojaEnlaces.h"
#include "chat/conversacion/PanelInfoChat.h"
#include "chat/info/FilaInfoChat.h"
#include "chat/info/HojaDocumentosChat.h"
#include "model/mensajes/ChatDocStore.h"
#include "model/chats/Registros.h"
#include "support/CapturaPng.h"
#include "theme/EntornoTema.h"
#include "theme/controles/TaContador.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QSplitter>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace {

Mensaje msg(const char *id)
{
    Mensaje m;
    m.id = QString::fromUtf8(id);
    return m;
}

void pulsar(QMessageBox *caja, const QString &texto)
{
    ASSERT_NE(caja, nullptr);
    for (QAbstractButton *b : caja->buttons())
        if (b->text() == texto) {
            b->click();
            return;
        }
    ADD_FAILURE() << "no button " << texto.toStdString();
}

} // namespace

TEST(HojaChat, IdentidadDeCadaCaso)
{
    using C = HojaChat::Caso;
    const Mensaje m = msg("m1");
    const struct {
        HojaChat hoja;
        const char *id;
    } casos[] = {
        {HojaChat::conMensaje(C::editar, m), "em1"},
        {HojaChat::conMensaje(C::reenviar, m), "rm1"},
        {HojaChat::reenviarVarios({msg("a"), msg("b"), msg("c")}), "rva-b-c"},
        {HojaChat::reenviarVarios({}), "rv"},
        {HojaChat::conMensaje(C::hilo, m), "hm1"},
        {HojaChat::conMensaje(C::reacciones, m), "xm1"},
        {HojaChat::conMensaje(C::emoji, m), "jm1"},
        {HojaChat::conMensaje(C::reportar, m), "repm1"},
        {HojaChat::conMensaje(C::carpeta, m), "carm1"},
        {HojaChat::convertir(m, RegistroDeChat::tarea), "cvtaream1"},
        {HojaChat::convertir(m, RegistroDeChat::decision), "cvdecisionm1"},
        {HojaChat::archivos(GrupoArchivoChat::documentos), "archdocumentos"},
        {HojaChat::perfil("u9"), "perfilu9"},
        {HojaChat::conMensaje(C::cerrarRegistro, m), "cierrem1"},
        {HojaChat::de(C::fijados), "fijados"},
        {HojaChat::de(C::importantes), "importantes"},
        {HojaChat::de(C::hilosDelChat), "hilosChat"},
        {HojaChat::de(C::encuesta), "encuesta"},
        {HojaChat::de(C::encuestas), "encuestas"},
        {HojaChat::de(C::programar), "programar"},
        {HojaChat::de(C::programados), "programados"},
        {HojaChat::de(C::carpetas), "carpetas"},
        {HojaChat::de(C::enlaces), "enlaces"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(c.hoja.id(), QString::fromUtf8(c.id));
}

TEST(HojaChat, GruposDeArchivos)
{
    const auto con = [](const char *id, const char *tipo, bool eliminado = false, bool unaVez = false) {
        Mensaje m = msg(id);
        m.tipo = QString::fromUtf8(tipo);
        m.eliminado = eliminado;
        m.verUnaVez = unaVez;
        return m;
    };
    const QList<Mensaje> todos{con("a", "imagen"),        con("b", "galeria"),    con("c", "video"),
                               con("d", "archivo"),       con("e", "audio"),      con("f", "ubicacion"),
                               con("g", "imagen", true),  con("h", "video", false, true), con("i", "texto"),
                               con("j", "Imagen")};
    const auto ids = [](const QList<Mensaje> &l) {
        QStringList r;
        for (const Mensaje &m : l)
            r << m.id;
        return r;
    };
    EXPECT_EQ(ids(mensajesDeGrupo(taCompartidos(todos), GrupoArchivoChat::medios)), QStringList({"a", "b", "c"}));
    EXPECT_EQ(ids(mensajesDeGrupo(taCompartidos(todos), GrupoArchivoChat::documentos)), QStringList({"d"}));
    EXPECT_EQ(ids(mensajesDeGrupo(taCompartidos(todos), GrupoArchivoChat::audios)), QStringList({"e"}));
    EXPECT_EQ(ids(mensajesDeGrupo(taCompartidos(todos), GrupoArchivoChat::ubicaciones)), QStringList({"f"}));
}

TEST_F(EntornoVista, SubtituloYEtiquetaSegunElTipoDeChat)
{
    ASSERT_TRUE(e.escribir(miembro(bea), db::Value::map({{"nombre", "Bea"}, {"puesto", "Diseñadora"}})));
    ASSERT_TRUE(e.escribir(miembro(QStringLiteral("cruz")), db::Value::map({{"nombre", "Cruz"}})));
    ASSERT_TRUE(e.escribir(miembro(QStringLiteral("dada")), db::Value::map({{"nombre", "Dada"}, {"activo", false}})));
    const auto tres = db::Value::array({db::Value(s(ana)), db::Value(s(bea)), db::Value("otro")});
    const struct {
        const char *id;
        std::vector<std::pair<std::string, db::Value>> campos;
        const char *subtitulo;
        const char *tag;
        const char *simbolo;
    } casos[] = {
        {"g", {{"miembros", tres}}, "Grupo · 3 integrantes", "Grupo", "person.2.fill"},
        {"nota", {{"esSolo", db::Value(true)}, {"miembros", tres}}, "Nota personal · Solo tú", nullptr, nullptr},
        {"esp", {{"espacioId", db::Value("s1")}}, "Espacio", "Espacio", "square.grid.2x2.fill"},
        {"espg", {{"espacioId", db::Value("s1")}, {"grupoDeEspacio", db::Value(true)}}, "Grupo · 2 integrantes", nullptr,
         nullptr},
        // A channel is read by the whole company, open or not: its three members, not the uids its
        // list holds (one, or four with someone long gone), nor Dada, given "Dar de baja".
        {"canal", {{"esCanal", db::Value(true)}, {"miembros", db::Value::array({db::Value(s(ana))})}},
         "Canal · 3 integrantes", "Canal", "megaphone.fill"},
        {"canalAbierto", {{"esCanal", db::Value(true)}, {"abierto", db::Value(true)}, {"miembros", db::Value::array({db::Value(s(ana))})}},
         "Canal · 3 integrantes", "Canal", "megaphone.fill"},
        {"canalViejo", {{"esCanal", db::Value(true)}, {"miembros", db::Value::array({db::Value(s(ana)), db::Value(s(bea)), db::Value("otro"), db::Value("ido")})}},
         "Canal · 3 integrantes", "Canal", "megaphone.fill"},
        {"dm", {{"esDirecto", db::Value(true)}}, "Diseñadora", "Directo", "person.fill"},
        {"dmsin", {{"esDirecto", db::Value(true)}, {"miembros", db::Value::array({db::Value(s(ana)), db::Value("nadie")})}},
         "Chat directo", "Directo", "person.fill"},
    };
    ChatDetailView &v = *sa.vista;
    v.show();
    for (const auto &c : casos) {
        ASSERT_TRUE(chat(c.id, "Caso", c.campos)) << c.id;
        ASSERT_TRUE(sa.abrir(QString::fromLatin1(c.id))) << c.id;
        EXPECT_TRUE(esperarQue([&] { return v.subtitulo() == QString::fromUtf8(c.subtitulo); }))
            << c.id << ": " << v.subtitulo().toStdString();
        if (QByteArrayView(c.id) == "canal")
            capturarPng(v.findChild<QWidget *>("bandaIdentidad"), "conversacion-banda-canal");
        // The band names the chat's kind with its tag, symbol and text (a note: its note kind's).
        const Chat vivo = v.vivo();
        EXPECT_TRUE(v.tagTipo()->isVisible()) << c.id;
        EXPECT_EQ(v.tagTipo()->tipo(), vivo.tipo()) << c.id;
        if (c.tag) {
            EXPECT_EQ(v.tagTipo()->etiqueta(), QString::fromUtf8(c.tag)) << c.id;
            EXPECT_EQ(v.tagTipo()->simbolo(), QString::fromUtf8(c.simbolo)) << c.id;
        } else if (vivo.tipo() == TipoChat::nota) {
            EXPECT_EQ(v.tagTipo()->etiqueta(), notaTipoInfo(vivo.notaTipo).label) << c.id;
        }
    }
}

TEST_F(EntornoVista, LaBandaDeIdentidadAbreYCierraElPanelYMuestraLaFotoDelDirectorio)
{
    ASSERT_TRUE(e.escribir(miembro(bea), db::Value::map({{"nombre", "Bea"}, {"fotoUrl", "https://fotos.test/bea.jpg"}})));
    ASSERT_TRUE(chat("dm", "Bea", {{"esDirecto", db::Value(true)}}));
    ChatDetailView &v = *sa.vista;
    v.resize(900, 600);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    ASSERT_TRUE(sa.abrir("dm"));
    QAbstractButton *banda = v.botonIdentidad();
    ASSERT_TRUE(banda);
    EXPECT_EQ(banda->toolTip(), QStringLiteral("Información de Bea (Ctrl+Alt+I)"));
    // A direct chat with no picture of its own shows the person's directory photo.
    auto *avatar = v.findChild<QWidget *>(QStringLiteral("avatar"))->findChild<TaAvatarCirculo *>();
    ASSERT_TRUE(esperarQue([&] {
        avatar = v.findChild<QWidget *>(QStringLiteral("avatar"))->findChild<TaAvatarCirculo *>();
        return avatar && avatar->datos().fotoUrl == std::optional<QString>("https://fotos.test/bea.jpg");
    }));
    // A click on the title (part of the band) opens the panel; another closes it.
    ASSERT_FALSE(v.inspector());
    QWidget *titulo = v.findChild<QLabel *>(QStringLiteral("tituloChat"));
    QTest::mouseClick(banda, Qt::LeftButton, {}, titulo->mapTo(banda, titulo->rect().center()));
    EXPECT_TRUE(v.inspector());
    QTest::mouseClick(banda, Qt::LeftButton, {}, titulo->mapTo(banda, titulo->rect().center()));
    EXPECT_FALSE(v.inspector());
}

TEST_F(EntornoVista, MenuDeOpcionesEnSuOrdenConEstadosYAcciones)
{
    ASSERT_TRUE(chat("nota", "Ideas", {{"esSolo", db::Value(true)}}));
    ASSERT_TRUE(chat("canal", "Avisos", {{"esCanal", db::Value(true)}}));
    ChatDetailView &v = *sa.vista;
    v.show();

    // A group: the menu's entries in order, with their dividers.
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return v.doc()->chat().has_value(); }));
    QStringList grupo;
    QList<int> grupos;
    for (const ChatDetailView::EntradaOpcion &o : v.menuOpciones()) {
        grupo << o.etiqueta;
        grupos << o.grupo;
    }
    EXPECT_EQ(grupo, QStringList({"Mensajes fijados (0)", "Mensajes importantes (0)", "Silenciar", "Fijar chat arriba",
                                  "Archivar", "Enviar zumbido", "Copiar enlace del chat", "Fondo del chat…",
                                  "Nueva encuesta", "Programar mensaje", "Mensajes programados (0)",
                                  "Carpetas del chat (0)", "Seleccionar mensajes"}));
    EXPECT_FALSE(grupo.contains("Vaciar chat"));
    EXPECT_TRUE(std::is_sorted(grupos.begin(), grupos.end()));
    // The real menu: a divider between groups; every action enabled here.
    QMenu *menu = v.findChild<QToolButton *>("chats.det.opciones")->menu();
    emit menu->aboutToShow();
    int separadores = 0;
    for (QAction *a : menu->actions())
        separadores += a->isSeparator() ? 1 : 0;
    EXPECT_EQ(separadores, int(QSet<int>(grupos.begin(), grupos.end()).size()) - 1);

    // Copying the link; buzzing writes a buzz message.
    v.opcion("Copiar enlace del chat");
    EXPECT_EQ(QApplication::clipboard()->text(), "tandelo://c/e1/c1");
    v.opcion("Enviar zumbido");
    ASSERT_TRUE(esperarQue([&] {
        for (const Mensaje &m : v.msgs()->mensajes())
            if (m.tipo == "zumbido" && m.autorUid == ana)
                return true;
        return false;
    }));

    // A note: no buzz (disabled, and running it does nothing); it can be emptied.
    ASSERT_TRUE(sa.abrir("nota"));
    ASSERT_TRUE(esperarQue([&] { return v.doc()->chat().has_value(); }));
    EXPECT_TRUE(v.entradasOpciones().contains("Enviar zumbido"));
    EXPECT_FALSE(v.opcionActiva("Enviar zumbido"));
    EXPECT_TRUE(v.entradasOpciones().contains("Vaciar chat"));
    EXPECT_TRUE(v.menuOpciones().last().destructiva);
    v.opcion("Enviar zumbido");
    QTest::qWait(100);
    for (const Mensaje &m : v.msgs()->mensajes())
        EXPECT_NE(m.tipo, "zumbido");

    // A channel where Ana is a plain member: the poll entry is shown, disabled.
    ASSERT_TRUE(sa.abrir("canal"));
    ASSERT_TRUE(esperarQue([&] { return v.doc()->chat().has_value(); }));
    EXPECT_TRUE(v.entradasOpciones().contains("Nueva encuesta"));
    EXPECT_FALSE(v.opcionActiva("Nueva encuesta"));
    v.opcion("Nueva encuesta");
    EXPECT_EQ(v.findChild<QDialog *>("hojaEncuesta"), nullptr);
    // Scheduling and the scheduled list are off for her too; the chat's folders stay open.
    EXPECT_FALSE(v.opcionActiva("Programar mensaje"));
    EXPECT_FALSE(v.opcionActiva("Mensajes programados (0)"));
    EXPECT_TRUE(v.opcionActiva("Carpetas del chat (0)"));
}

TEST_F(EntornoVista, LasHojasDeFijadosSiguenAlStoreYUnaHojaReemplazaALaOtra)
{
    sembrar(4);
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/mensajes/m001",
                           db::Value::map({{"texto", "fijado"}, {"autorUid", s(bea)}, {"autorNombre", "Bea"}, {"fijado", true},
                                           {"ts", db::Value(db::Timestamp::fromMillis(kT0 + 1000))}})));
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return v.entradasOpciones().contains("Mensajes fijados (1)"); }));

    v.opcion("Mensajes fijados (1)");
    auto *hoja = qobject_cast<HojaListaMensajes *>(v.hojas()->abierta());
    ASSERT_NE(hoja, nullptr);
    EXPECT_EQ(hoja->objectName(), "hojaFijados");
    EXPECT_EQ(v.hojas()->hoja()->id(), "fijados");
    EXPECT_EQ(hoja->ids(), QStringList({"m001"}));
    for (bool oscuro : {false, true}) {
        ConApariencia apariencia(oscuro);
        QApplication::processEvents();
        capturarPng(hoja, oscuro ? "hoja-fijados-oscuro" : "hoja-fijados-claro");
    }
    // "Ir al mensaje" brings it forward and keeps the sheet.
    hoja->botonIr()->click();
    EXPECT_EQ(v.resaltado(), std::optional<QString>("m001"));
    EXPECT_EQ(v.hojas()->abierta(), hoja);
    // The same id again keeps the same sheet.
    EXPECT_TRUE(v.abrirHoja(HojaChat::de(HojaChat::Caso::fijados)));
    EXPECT_EQ(v.hojas()->abierta(), hoja);
    // Removing unpins through the store; the open sheet follows and stays open.
    ASSERT_NE(hoja->botonQuitar(), nullptr);
    EXPECT_EQ(hoja->botonQuitar()->text(), "Quitar de fijados");
    hoja->botonQuitar()->click();
    ASSERT_TRUE(esperarQue([&] { return hoja->ids().isEmpty(); }));
    EXPECT_TRUE(hoja->vacio()->isVisible());
    EXPECT_TRUE(esperarQue([&] {
        const auto d = e.leer("empresas/e1/chats/c1/mensajes/m001");
        return d && (!d->get(db::FieldPath{"fijado"}) || !d->get(db::FieldPath{"fijado"})->boolValue());
    }));

    // Another id replaces it.
    QPointer<QDialog> vieja(hoja);
    ASSERT_TRUE(v.abrirHoja(HojaChat::de(HojaChat::Caso::importantes)));
    EXPECT_EQ(v.hojas()->hoja()->id(), "importantes");
    EXPECT_TRUE(esperarQue([&] { return vieja.isNull(); }));
    // Closing it by its button leaves no sheet.
    QDialog *imp = v.hojas()->abierta();
    ASSERT_NE(imp, nullptr);
    imp->reject();
    EXPECT_FALSE(v.hojas()->hoja().has_value());
    // A case nobody builds is not opened.
    EXPECT_FALSE(HojasConversacion::registrado(HojaChat::Caso::reportar) &&
                 !v.abrirHoja(HojaChat::conMensaje(HojaChat::Caso::reportar, msg("m000"))));
    // Switching conversations closes the open sheet.
    ASSERT_TRUE(v.abrirHoja(HojaChat::de(HojaChat::Caso::enlaces)));
    ASSERT_TRUE(sa.abrir("c2"));
    EXPECT_FALSE(v.hojas()->hoja().has_value());
}

TEST_F(EntornoVista, ElPanelDeInformacionYSusAcciones)
{
    sembrar(3);
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/mensajes/f1",
                           db::Value::map({{"tipo", "archivo"}, {"texto", "informe.pdf"}, {"autorUid", s(bea)},
                                           {"ts", db::Value(db::Timestamp::fromMillis(kT0 + 9000))}})));
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/mensajes/l1",
                           db::Value::map({{"texto", "mira https://ejemplo.com/a y http://otro.org"}, {"autorUid", s(bea)},
                                           {"ts", db::Value(db::Timestamp::fromMillis(kT0 + 10000))}})));
    ChatDetailView &v = *sa.vista;
    v.resize(760, 640);
    v.show();
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 5; }));

    // The toolbar item and the window's command both toggle it.
    EXPECT_FALSE(v.inspector());
    v.botonInfo()->click();
    ASSERT_TRUE(v.inspector());
    PanelInfoChat *panel = v.panelInfo();
    EXPECT_EQ(panel->width(), PanelInfoChat::kAnchoIdeal);
    EXPECT_EQ(panel->geometry().right(), v.width() - 1);
    EXPECT_EQ(panel->titulo()->text(), "General");
    const QStringList filas = panel->filas();
    EXPECT_TRUE(filas.contains("Documentos (1)")) << filas.join(" | ").toStdString();
    EXPECT_TRUE(filas.contains("Fotos y videos (0)"));
    EXPECT_TRUE(filas.contains("Enlaces (2)"));
    EXPECT_TRUE(filas.contains("Encuestas (0)"));
    EXPECT_TRUE(filas.contains("Buscar"));
    EXPECT_TRUE(panel->botonVaciar()->isHidden());   // a group Ana does not run
    for (bool oscuro : {false, true}) {
        ConApariencia apariencia(oscuro);
        QApplication::processEvents();
        capturarPng(&v, oscuro ? "conversacion-info-oscuro" : "conversacion-info-claro");
    }
    TaComandosChat::de(&v)->alternarInfo();
    EXPECT_FALSE(v.inspector());
    EXPECT_FALSE(v.botonInfo()->isChecked());
    TaComandosChat::de(&v)->alternarInfo();
    ASSERT_TRUE(v.inspector());

    // A file group opens its list and leaves the panel open.
    panel->fila("Documentos")->click();
    auto *hoja = qobject_cast<HojaDocumentosChat *>(v.hojas()->abierta());
    ASSERT_NE(hoja, nullptr);
    EXPECT_EQ(v.hojas()->hoja()->id(), "archdocumentos");
    EXPECT_EQ(hoja->ids(), QStringList({"f1"}));
    EXPECT_TRUE(v.inspector());
    // Links: one row per link, a message's last link first.
    panel->fila("Enlaces")->click();
    auto *enlaces = qobject_cast<HojaEnlaces *>(v.hojas()->abierta());
    ASSERT_NE(enlaces, nullptr);
    QStringList idsEnlaces;
    for (const FilaEnlace &f : enlaces->filas())
        idsEnlaces << f.id;
    EXPECT_EQ(idsEnlaces, QStringList({"l1-1", "l1-0"}));
    v.hojas()->cerrar();
    // Search closes the panel and opens the search bar.
    panel->fila("Buscar")->click();
    EXPECT_FALSE(v.inspector());
    EXPECT_TRUE(v.barraBuscar()->isVisible());

    // The counts follow the store while the panel is open; leaving the screen takes it away.
    v.botonInfo()->click();
    ASSERT_TRUE(v.inspector());
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/mensajes/f2",
                           db::Value::map({{"tipo", "archivo"}, {"texto", "otro.pdf"}, {"autorUid", s(bea)},
                                           {"ts", db::Value(db::Timestamp::fromMillis(kT0 + 11000))}})));
    EXPECT_TRUE(esperarQue([&] { return panel->filas().contains("Documentos (2)"); }));
    v.cerrar();
    EXPECT_FALSE(v.inspector());
    EXPECT_EQ(v.contentsMargins().right(), 0);
}

// The panel never squeezes the conversation under its minimum: a window with room on the screen
// grows by what is missing (and gives it back when the panel closes); without room the panel lies
// over the conversation's right part.
// The panel opened is laid out within the call, for the frame that shows it: its rows, its scroll
// area's range and the conversation beside it stay as they are when the event loop runs.
TEST_F(EntornoVista, ElPanelAbiertoQuedaColocadoParaSuPrimerCuadro)
{
    sembrar(40);
    ChatDetailView &v = *sa.vista;
    v.resize(1000, 640);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return v.modelo()->rowCount() >= 40; }));
    QTest::qWait(100);

    v.mostrarInfo(true);
    ASSERT_TRUE(v.inspector());
    const auto *desliza = v.panelInfo()->findChild<QScrollArea *>();
    ASSERT_NE(desliza, nullptr);
    ASSERT_NE(desliza->widget(), nullptr);
    const QRect contenido = desliza->widget()->geometry();
    const int maximo = desliza->verticalScrollBar()->maximum();
    const QRect lista = v.lista()->geometry();
    EXPECT_GT(maximo, 0) << "the panel is taller than the view";
    QTest::qWait(100);
    EXPECT_EQ(desliza->widget()->geometry(), contenido);
    EXPECT_EQ(desliza->verticalScrollBar()->maximum(), maximo);
    EXPECT_EQ(v.lista()->geometry(), lista);
}

TEST_F(EntornoVista, ElPanelHaceSitioSinApretarLaConversacion)
{
    sembrar(2);
    ChatDetailView &v = *sa.vista;
    ASSERT_TRUE(sa.abrir("c1"));
    const auto minimo = [&] { return v.layout()->minimumSize().width(); };

    // Wide enough: the conversation narrows beside the panel.
    v.resize(minimo() + PanelInfoChat::kAnchoIdeal + 40, 640);
    v.show();
    v.mostrarInfo(true);
    ASSERT_TRUE(v.inspector());
    EXPECT_EQ(v.contentsMargins().right(), v.panelInfo()->width());
    v.mostrarInfo(false);

    // Too narrow and nothing to grow (the view is its own window): the panel lies over it.
    v.resize(minimo() + 20, 640);
    QApplication::processEvents();
    v.mostrarInfo(true);
    ASSERT_TRUE(v.inspector());
    EXPECT_EQ(v.contentsMargins().right(), 0);
    EXPECT_EQ(v.panelInfo()->geometry().right(), v.width() - 1);
    v.mostrarInfo(false);

    // Inside a window with room on the screen: the window grows, then shrinks back.
    QWidget ventana;
    auto *capa = new QHBoxLayout(&ventana);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->addWidget(&v);
    ventana.move(0, 0);
    ventana.resize(minimo() + 20, 640);
    ventana.show();
    QApplication::processEvents();
    const int antes = ventana.width();
    const int sitio = ventana.screen()->availableGeometry().right() - ventana.frameGeometry().right();
    v.mostrarInfo(true);
    ASSERT_TRUE(v.inspector());
    const int falta = minimo() + PanelInfoChat::kAnchoIdeal - antes;
    EXPECT_EQ(ventana.width(), antes + std::min(falta, sitio));
    if (sitio >= falta) {
        EXPECT_TRUE(esperarQue([&] { return v.contentsMargins().right() == v.panelInfo()->width(); }));
    }
    v.mostrarInfo(false);
    EXPECT_EQ(ventana.width(), antes);
    EXPECT_EQ(v.contentsMargins().right(), 0);
    capa->removeWidget(&v);
    v.setParent(nullptr);

    // A column beside it in a splitter gives up its width above its minimum first (the window
    // stays as it is), and gets it back when the panel closes.
    QSplitter columnas(Qt::Horizontal);
    auto *lista = new QWidget(&columnas);
    lista->setMinimumWidth(100);
    columnas.addWidget(lista);
    columnas.addWidget(&v);
    columnas.move(0, 0);
    columnas.resize(400 + columnas.handleWidth() + minimo() + 20, 640);
    columnas.show();
    columnas.setSizes({400, minimo() + 20});
    QApplication::processEvents();
    const QList<int> tam = columnas.sizes();
    const int ventanaAntes = columnas.width();
    v.mostrarInfo(true);
    ASSERT_TRUE(v.inspector());
    EXPECT_EQ(columnas.width(), ventanaAntes);
    EXPECT_EQ(columnas.sizes()[0], 400 - (PanelInfoChat::kAnchoIdeal - 20));
    EXPECT_EQ(v.contentsMargins().right(), v.panelInfo()->width());
    v.mostrarInfo(false);
    EXPECT_EQ(columnas.sizes(), tam);
    v.setParent(nullptr);
}

TEST_F(EntornoVista, VaciarPideConfirmacionYAvisaSiFalla)
{
    ASSERT_TRUE(chat("nota", "Ideas", {{"esSolo", db::Value(true)}}));
    ASSERT_TRUE(e.escribir("empresas/e1/chats/nota/mensajes/n1", mensaje(1, ana, "apunte")));
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(sa.abrir("nota"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 1; }));

    // Cancelling empties nothing.
    v.opcion("Vaciar chat");
    QMessageBox *caja = v.findChild<QMessageBox *>("confirmarVaciar");
    ASSERT_NE(caja, nullptr);
    EXPECT_EQ(caja->text(), "Se borran los mensajes de esta conversación para TODOS. No se puede deshacer.");
    EXPECT_EQ(caja->windowTitle(), "¿Vaciar el chat?");
    ASSERT_NE(caja->defaultButton(), nullptr);
    EXPECT_EQ(caja->defaultButton()->text(), "Cancelar");   // Return empties nothing
    pulsar(caja, "Cancelar");
    QTest::qWait(50);
    EXPECT_EQ(claves(*v.modelo()).size(), 1);

    // Confirmed: the messages go and nothing is shown.
    v.opcion("Vaciar chat");
    pulsar(v.findChild<QMessageBox *>("confirmarVaciar"), "Vaciar");
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).isEmpty(); }));
    QTest::qWait(50);
    EXPECT_EQ(v.findChild<QMessageBox *>("avisoAutz"), nullptr);

    // A refused emptying shows "No se puede": Ana's membership of the company ends before she
    // answers, so the service refuses to hand her the messages to delete.
    ASSERT_TRUE(e.escribir("empresas/e1/chats/nota/mensajes/n2", mensaje(2, ana, "otro apunte")));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 1; }));
    db::Batch fuera;
    fuera.mutations.push_back(db::Mutation::deleteDocument(db::Path::parse(miembro(ana)).value()));
    ASSERT_TRUE(e.servicio().confirmarAhora(service::Identidad::delServidor(), std::move(fuera)).ok());
    v.opcion("Vaciar chat");
    pulsar(v.findChild<QMessageBox *>("confirmarVaciar"), "Vaciar");
    ASSERT_TRUE(esperarQue([&] { return v.findChild<QMessageBox *>("avisoAutz") != nullptr; }));
    QMessageBox *aviso = v.findChild<QMessageBox *>("avisoAutz");
    EXPECT_EQ(aviso->windowTitle(), "No se puede");
    EXPECT_EQ(aviso->text(), "No se pudo vaciar el chat. Inténtalo de nuevo.");
}

TEST_F(EntornoVista, BloquearDesdeElMenuConLosTextosDelDialogo)
{
    ASSERT_TRUE(chat("dm1", "", {{"esDirecto", db::Value(true)}, {"nombres", db::Value::map({{s(bea), "Bea"}})}}));
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(sa.abrir("dm1"));
    ASSERT_TRUE(esperarQue([&] { return v.entradasOpciones().contains("Bloquear a Bea"); }));
    v.opcion("Bloquear a Bea");
    QMessageBox *caja = v.findChild<QMessageBox *>("confirmarBloqueo");
    ASSERT_NE(caja, nullptr);
    EXPECT_EQ(caja->windowTitle(), "¿Bloquear a Bea?");
    EXPECT_EQ(caja->text(), "Dejarás de ver sus mensajes en este y en cualquier otro chat. Bea no recibe ningún aviso.");
    pulsar(caja, "Cancelar");
    EXPECT_FALSE(sa.bloqueos->esta(bea));
    // Switching conversations takes an open confirmation away, unanswered.
    v.opcion("Bloquear a Bea");
    QPointer<QMessageBox> abierta(v.findChild<QMessageBox *>("confirmarBloqueo"));
    ASSERT_FALSE(abierta.isNull());
    ASSERT_TRUE(sa.abrir("c1"));
    EXPECT_TRUE(esperarQue([&] { return abierta.isNull() || !abierta->isVisible(); }));
    EXPECT_FALSE(sa.bloqueos->esta(bea));
}

TEST_F(EntornoVista, ElBotonDeHilosCuentaHilosConRespuestasNuevas)
{
    const auto conHilo = [&](const char *id, qint64 seg, qint64 hilo, qint64 visto, bool eliminado = false) {
        db::Value m = mensaje(seg, bea, QStringLiteral("padre %1").arg(id));
        std::map<std::string, db::Value> campos;
        for (const auto &[k, v] : m.mapValue())
            campos[k] = v;
        campos["hilo"] = db::Value(hilo);
        campos["hiloVistoN"] = db::Value::map({{s(ana), db::Value(visto)}});
        campos["eliminado"] = db::Value(eliminado);
        return e.escribir(std::string("empresas/e1/chats/c1/mensajes/") + id,
                          db::Value(db::MapEntries(campos.begin(), campos.end())));
    };
    ASSERT_TRUE(conHilo("a", 1, 2, 0));          // two unseen replies: one thread
    ASSERT_TRUE(conHilo("b", 2, 3, 3));          // all seen
    ASSERT_TRUE(conHilo("c", 3, 2, 0, true));    // deleted
    ASSERT_TRUE(conHilo("d", 4, 2, 5));          // seen more than there are
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return v.msgs()->mensajes().size() == 4; }));
    EXPECT_EQ(v.hilosConNuevas(), 1);
    auto *hilos = v.findChild<QToolButton *>("chats.det.hilos");
    ASSERT_NE(hilos, nullptr);
    EXPECT_EQ(hilos->text(), "Hilos");
    auto *badge = v.findChild<TaContador *>("badgeHilos");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->texto(), "1");
    EXPECT_TRUE(badge->isVisible());
    capturarPng(v.findChild<QWidget *>("bandaIdentidad"), "conversacion-banda-hilos");
    EXPECT_EQ(hilos->accessibleDescription(), "1 hilos con respuestas nuevas");
    ASSERT_TRUE(conHilo("a", 1, 2, 2));
    ASSERT_TRUE(esperarQue([&] { return badge->n() == 0; }));
    EXPECT_FALSE(badge->isVisible());
    EXPECT_EQ(hilos->accessibleDescription(), "Sin respuestas nuevas");
    // A thread of a person blocked does not count (her messages are not shown); named by the
    // directory otherwise than in its document, it does.
    ASSERT_TRUE(conHilo("a", 1, 4, 0));
    ASSERT_TRUE(esperarQue([&] { return badge->n() == 1; }));
    sa.bloqueos->bloquear(bea, QStringLiteral("Bea"));
    ASSERT_TRUE(esperarQue([&] { return badge->n() == 0; }));
    EXPECT_EQ(v.hilosConNuevas(), 0);
    sa.bloqueos->desbloquear(bea);
    ASSERT_TRUE(esperarQue([&] { return badge->n() == 1; }));
    ASSERT_TRUE(e.escribir(miembro(bea), db::Value::map({{"nombre", "Beatriz"}})));
    ASSERT_TRUE(esperarQue([&] {
        return std::any_of(v.modelo()->filas().cbegin(), v.modelo()->filas().cend(), [](const TaFilaMensaje &f) {
            return f.tipo == TaFilaMensaje::Tipo::mensaje && f.mensaje->autorNombre == QLatin1String("Beatriz");
        });
    }));
    EXPECT_EQ(v.hilosConNuevas(), 1);
    EXPECT_EQ(badge->n(), 1);
}

TEST_F(EntornoVista, RecordarUnMensajeGuardaElRecordatorioPersonal)
{
    sembrar(2);
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 2; }));
    const Mensaje m = v.visibles().first();
    v.pedirRecordatorio(m);
    QMessageBox *caja = v.findChild<QMessageBox *>("recordarMensaje");
    ASSERT_NE(caja, nullptr);
    EXPECT_EQ(caja->windowTitle(), "Recordarme este mensaje");
    EXPECT_EQ(caja->text(), m.resumen());
    QStringList botones;
    for (QAbstractButton *b : caja->buttons())
        botones << b->text();
    for (const char *t : {"En 1 hora", "En 3 horas", "Mañana (9:00)", "Próxima semana", "Cancelar"})
        EXPECT_TRUE(botones.contains(QString::fromUtf8(t))) << t;
    const qint64 antes = QDateTime::currentMSecsSinceEpoch();
    pulsar(caja, "En 3 horas");
    const std::string col = "empresas/e1/usuarios/" + s(ana) + "/recordatorios";
    std::optional<db::Document> doc;
    ASSERT_TRUE(esperarQue([&] {
        auto r = e.servicio().consultarAhora(service::Identidad::delServidor(), db::Query(db::Path::parse(col).value()));
        if (!r.ok() || r.value().empty())
            return false;
        doc = r.value().front();
        return true;
    }));
    EXPECT_EQ(doc->get(db::FieldPath{"texto"})->stringValue(), "En \"General\": " + m.resumen().toStdString());
    EXPECT_FALSE(doc->get(db::FieldPath{"hecho"})->boolValue());
    EXPECT_EQ(doc->get(db::FieldPath{"chatId"})->stringValue(), "c1");
    EXPECT_EQ(doc->get(db::FieldPath{"mensajeOrigenId"})->stringValue(), m.id.toStdString());
    const qint64 fecha = doc->get(db::FieldPath{"fecha"})->timestampValue().toMillis();
    EXPECT_GE(fecha, antes + 10800 * 1000);
    EXPECT_LE(fecha, antes + 10800 * 1000 + 60 * 1000);
    // A message without an id is remembered without its origin; no user, nothing written.
    Mensaje sinId = m;
    sinId.id.clear();
    EXPECT_TRUE(v.guardarRecordatorio(sinId, Recordar::unaHora));
    ASSERT_TRUE(esperarQue([&] {
        auto r = e.servicio().consultarAhora(service::Identidad::delServidor(), db::Query(db::Path::parse(col).value()));
        if (!r.ok() || r.value().size() < 2)
            return false;
        for (const db::Document &d : r.value())
            if (!d.get(db::FieldPath{"mensajeOrigenId"}))
                return true;
        return false;
    }));
}

// Labels with accents ("vídeos", "mí") reach their actions: a label compared as Latin-1 bytes
// never matched and ran nothing, or the wrong entry.
TEST_F(EntornoVista, LasEtiquetasConAcentoLleganASuAccion)
{
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/mensajes/b1", mensaje(1, bea, "hola")));
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 1; }));
    const Mensaje deBea = v.visibles().first();
    v.ejecutarAccion("borrar", deBea);
    QMessageBox *borrar = v.findChild<QMessageBox *>("borrarMensaje");
    ASSERT_NE(borrar, nullptr);
    EXPECT_EQ(borrar->text(), "Esta acción no se puede deshacer.");
    // Return answers "Cancelar": nothing is deleted by a stray key.
    ASSERT_NE(borrar->defaultButton(), nullptr);
    EXPECT_EQ(borrar->defaultButton()->text(), "Cancelar");
    QAbstractButton *paraMi = nullptr;
    for (QAbstractButton *b : borrar->buttons())
        if (b->text() == "Borrar para mí")
            paraMi = b;
    ASSERT_NE(paraMi, nullptr);
    paraMi->click();
    ASSERT_TRUE(esperarQue([&] { return v.visibles().isEmpty(); }));

    QMenu *adjuntar = v.findChild<QToolButton *>("adjuntar")->menu();
    emit adjuntar->aboutToShow();
    QAction *medios = nullptr;
    for (QAction *a : adjuntar->actions())
        if (a->text() == "Foto o video…")
            medios = a;
    ASSERT_NE(medios, nullptr);
    medios->trigger();
    EXPECT_EQ(v.findChild<QDialog *>("hojaEncuesta"), nullptr);   // not the poll sheet
    auto *archivos = v.findChild<QFileDialog *>();
    ASSERT_NE(archivos, nullptr);
    EXPECT_EQ(archivos->windowTitle(), "Foto o video");
    archivos->reject();
}

// The band's avatar takes another chat's initials in place (showing a new widget, with its
// polish and the band's layout, was a good part of every switch's header); a photo still gets an
// avatar of its own. What it shows is what a band that opened that chat first shows.
TEST_F(EntornoVista, ElAvatarDeLaBandaTomaLasInicialesDeOtroChatEnSuSitio)
{
    ASSERT_TRUE(e.escribir(miembro(bea), db::Value::map({{"nombre", "Bea"}, {"fotoUrl", "https://fotos.test/bea.jpg"}})));
    ASSERT_TRUE(chat("dm", "Bea", {{"esDirecto", db::Value(true)}}));
    ASSERT_TRUE(chat("c3", "Zona norte", {{"color", db::Value(std::int64_t(0xFF00B37E))}}));
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    const auto avatar = [](ChatDetailView &vista) {
        return vista.findChild<QWidget *>(QStringLiteral("avatar"))->findChild<TaAvatarCirculo *>();
    };
    const auto banda = [](ChatDetailView &vista) {
        return vista.findChild<QWidget *>(QStringLiteral("bandaIdentidad"))->grab().toImage();
    };
    ASSERT_TRUE(sa.abrir("c1"));
    // Held by a guarded pointer: an avatar made anew can take a deleted one's address.
    QPointer<TaAvatarCirculo> primero = avatar(v);
    ASSERT_FALSE(primero.isNull());
    for (const char *id : {"c2", "c3", "c1"}) {
        ASSERT_TRUE(sa.abrir(QString::fromLatin1(id)));
        ASSERT_TRUE(esperarQue([&] { return v.doc()->chat().has_value(); }));
        ASSERT_FALSE(primero.isNull()) << id << ": the avatar went";
        EXPECT_EQ(avatar(v), primero.data()) << id << ": another avatar made for initials";
        const Chat vivo = v.vivo();
        EXPECT_EQ(primero->datos().iniciales, vivo.inicialesVisibles(&sa.dir->directorio())) << id;
        EXPECT_EQ(primero->datos().color->actual(), TaColor::deArgb(vivo.colorArgb).actual()) << id;
        EXPECT_EQ(primero->accessibleName(), vivo.tituloVisible(&sa.dir->directorio())) << id;

        Sesion otra;
        otra.arrancar(*e.db, ana, "Ana");
        otra.vista->resize(v.size());
        otra.vista->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(otra.vista.get()));
        ASSERT_TRUE(otra.abrir(QString::fromLatin1(id)));
        ASSERT_TRUE(esperarQue([&] { return otra.vista->doc()->chat().has_value(); }));
        QTest::qWait(50);
        EXPECT_EQ(banda(v), banda(*otra.vista)) << id << ": the band differs from one that opened it first";
    }
    // A direct chat shows the person's photo: an avatar of its own.
    ASSERT_TRUE(sa.abrir("dm"));
    ASSERT_TRUE(esperarQue([&] {
        return avatar(v) && avatar(v)->datos().fotoUrl == std::optional<QString>("https://fotos.test/bea.jpg");
    }));
    EXPECT_TRUE(primero.isNull() || avatar(v) != primero.data());
    EXPECT_NE(avatar(v)->imagen(), nullptr);
}
