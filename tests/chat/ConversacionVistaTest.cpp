// The conversation screen against a real embedded service: opening and switching chats (fresh
// stores, drafts, the read mark), sending, the footers by who may write, the list's anchoring and
// paging, delayed work that outlives its chat, two sessions seeing each other live, and captures.
#include "ConversacionPrueba.h"
#include "chat/conversacion/HojaChat.h"

#include "chat/TaBotonEnviar.h"
#include "chat/TaComandos.h"
#include "chat/conversacion/DelegadoMensajes.h"
#include "model/mensajes/ChatDocStore.h"
#include "support/CapturaPng.h"
#include "theme/color/TaApariencia.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

TEST_F(EntornoVista, AbreCambiaYCierraConBorradoresYMarcaDeLectura)
{
    sembrar(5);
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(sa.abrir("c1"));
    EXPECT_TRUE(v.listo());
    EXPECT_EQ(v.titulo()->text(), "General");
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 5; }));
    EXPECT_EQ(claves(*v.modelo()).first(), "m000");
    // The read mark is written on opening.
    ASSERT_TRUE(esperarQue([&] {
        const auto d = e.leer("empresas/e1/chats/c1");
        return d && d->get(db::FieldPath{"leido", s(ana)}) != nullptr;
    }));
    const MessageStore *primero = v.msgs();
    EXPECT_TRUE(primero->escuchando());
    EXPECT_TRUE(v.doc()->escuchando());

    // A draft in c1; switching to c2 keeps it and starts fresh stores.
    QTest::keyClicks(v.campo(), "a medio escribir");
    ASSERT_TRUE(sa.abrir("c2"));
    EXPECT_EQ(v.idCargado(), "c2");
    EXPECT_NE(v.msgs(), primero);
    EXPECT_EQ(v.msgs()->chatId(), "c2");
    EXPECT_EQ(v.campo()->toPlainText(), "");
    EXPECT_EQ(BorradoresStore::compartido().texto("c1"), "a medio escribir");
    ASSERT_TRUE(esperarQue([&] { return v.estadoSobreLista() == "vacio"; }));
    EXPECT_TRUE(claves(*v.modelo()).isEmpty());
    // And back: the draft returns.
    ASSERT_TRUE(sa.abrir("c1"));
    EXPECT_EQ(v.campo()->toPlainText(), "a medio escribir");
    QTest::keyClicks(v.campo(), "!");
    v.cerrar();
    EXPECT_FALSE(v.listo());
    EXPECT_EQ(v.msgs()->ref(), std::nullopt);   // stopped
    EXPECT_EQ(BorradoresStore::compartido().texto("c1"), "a medio escribir!");
    // A composer emptied before closing removes the draft.
    ASSERT_TRUE(sa.abrir("c1"));
    v.campo()->clear();
    v.cerrar();
    EXPECT_FALSE(BorradoresStore::compartido().conBorrador().contains("c1"));
}

TEST_F(EntornoVista, EnviarConIntroYCitar)
{
    sembrar(2);
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 2; }));
    EXPECT_FALSE(v.botonEnviar()->activo());
    v.enviar();   // nothing to send
    EXPECT_EQ(claves(*v.modelo()).size(), 2);

    Mensaje citado = v.visibles().first();
    v.citar(citado);
    EXPECT_TRUE(v.barraCita()->isVisible());
    EXPECT_EQ(v.placeholderComposer(), "Responder…");
    QTest::keyClicks(v.campo(), "Hola a todos");
    EXPECT_TRUE(v.botonEnviar()->activo());
    QTest::keyClick(v.campo(), Qt::Key_Return);
    EXPECT_EQ(v.campo()->toPlainText(), "");
    EXPECT_FALSE(v.citando().has_value());
    EXPECT_FALSE(v.barraCita()->isVisible());
    EXPECT_EQ(v.placeholderComposer(), "Mensaje");
    // Shown at once from the outbox, then confirmed by the service.
    ASSERT_EQ(claves(*v.modelo()).size(), 3);
    const QString id = claves(*v.modelo()).last();
    const auto d = [&] { return e.leer("empresas/e1/chats/c1/mensajes/" + s(id)); };
    ASSERT_TRUE(esperarQue([&] { return d().has_value(); }));
    EXPECT_EQ(d()->get(db::FieldPath{"texto"})->stringValue(), "Hola a todos");
    ASSERT_NE(d()->get(db::FieldPath{"replyTo", "id"}), nullptr);
    EXPECT_EQ(d()->get(db::FieldPath{"replyTo", "id"})->stringValue(), s(citado.id));
    ASSERT_TRUE(esperarQue([&] {
        const int f = v.modelo()->filaDe(id);
        return f >= 0 && v.modelo()->fila(f).envio == TaEstadoEnvio::confirmado;
    }));
    // Shift+Return is a new line, not a send.
    QTest::keyClicks(v.campo(), "uno");
    QTest::keyClick(v.campo(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(v.campo()->toPlainText(), "uno\n");
}

TEST_F(EntornoVista, PiesSegunQuienPuedeEscribir)
{
    const struct {
        const char *caso;
        std::vector<std::pair<std::string, db::Value>> campos;
        bool composer, soloAdmins, solicitud, encuesta;
    } casos[] = {
        {"a group", {}, true, false, false, true},
        {"a channel, not admin", {{"esCanal", db::Value(true)}}, false, true, false, false},
        {"a channel, admin",
         {{"esCanal", db::Value(true)}, {"admins", db::Value::array({db::Value(s(ana))})}},
         true, false, false, true},
        {"a channel, its creator", {{"esCanal", db::Value(true)}, {"creadorUid", db::Value(s(ana))}}, true, false, false, true},
        {"a message request from Bea",
         {{"esDirecto", db::Value(true)}, {"solicitudDe", db::Value(s(bea))}, {"solicitudEstado", db::Value("pendiente")}},
         false, false, true, true},
    };
    ChatDetailView &v = *sa.vista;
    v.show();
    int n = 0;
    for (const auto &c : casos) {
        const std::string id = "p" + std::to_string(n++);
        ASSERT_TRUE(chat(id.c_str(), "Caso", c.campos)) << c.caso;
        ASSERT_TRUE(sa.abrir(QString::fromStdString(id))) << c.caso;
        ASSERT_TRUE(esperarQue([&] { return v.doc()->chat().has_value(); })) << c.caso;
        EXPECT_EQ(v.pieComposer()->isVisible(), c.composer) << c.caso;
        EXPECT_EQ(v.pieSoloAdmins()->isVisible(), c.soloAdmins) << c.caso;
        EXPECT_EQ(v.pieSolicitud()->isVisible(), c.solicitud) << c.caso;
        // The options menu shows the poll entry to everyone, enabled only for who may write.
        EXPECT_TRUE(v.entradasOpciones().contains("Nueva encuesta")) << c.caso;
        EXPECT_EQ(v.opcionActiva("Nueva encuesta"), c.encuesta) << c.caso;
        EXPECT_EQ(v.entradasAdjuntar().contains("Nueva encuesta"), c.encuesta) << c.caso;
        // Scheduling likewise (its sheet is registered).
        EXPECT_TRUE(v.entradasOpciones().contains("Programar mensaje")) << c.caso;
        EXPECT_EQ(v.opcionActiva("Programar mensaje"), c.encuesta) << c.caso;
        // Only who may write hands files over or sends a poll.
        QSignalSpy archivos(&v, &ChatDetailView::archivosParaEnviar);
        v.adjuntar({"/tmp/foto.jpg"});
        EXPECT_EQ(archivos.size(), c.encuesta ? 1 : 0) << c.caso;
        EXPECT_EQ(v.enviarEncuesta("¿Cuándo?", {"Lunes", "Martes"}), c.encuesta) << c.caso;
        if (!c.composer) {
            QTest::qWait(30);
            capturarPng(&v, QStringLiteral("conversacion_pie_%1").arg(n));
        }
    }
    EXPECT_EQ(v.pieSolicitud()->findChild<QLabel *>()->text().left(36), "Esta persona quiere enviarte mensaje");
    QTest::mouseClick(v.pieSolicitud()->findChild<QPushButton *>("aceptarSolicitud"), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return v.pieComposer()->isVisible(); }));
    // A poll with fewer than two options is refused.
    EXPECT_FALSE(v.enviarEncuesta("¿Sí?", {"Sí", "  "}));
}

TEST_F(EntornoVista, AnclaAlFinalYPaginaConservandoLaPosicion)
{
    sembrar(420);
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == MessageStore::kEnVivo; }));
    QScrollBar *barra = v.lista()->verticalScrollBar();
    ASSERT_TRUE(esperarQue([&] { return barra->maximum() > 0 && barra->value() == barra->maximum(); }));
    EXPECT_TRUE(v.anclado());
    QTest::qWait(150);   // nothing moves it afterwards
    EXPECT_EQ(barra->value(), barra->maximum());
    EXPECT_TRUE(v.cabeceraHistorial()->isVisible());
    EXPECT_TRUE(v.botonHistorial()->isVisible());
    EXPECT_FALSE(v.botonBajar()->isVisible());
    QSignalSpy reinicios(v.modelo(), &QAbstractItemModel::modelReset);

    // Away from the end: the button shows; pressing it returns.
    barra->setValue(barra->maximum() - 500);
    EXPECT_TRUE(v.lejosDelFinal());
    EXPECT_TRUE(v.botonBajar()->isVisible());
    QTest::mouseClick(v.botonBajar(), Qt::LeftButton);
    EXPECT_EQ(barra->value(), barra->maximum());
    EXPECT_FALSE(v.botonBajar()->isVisible());
    // While the live record still counts unread messages for Ana, the button shows them, even
    // at the end.
    ASSERT_TRUE(esperarQue([&] {
        const auto d = e.leer("empresas/e1/chats/c1");
        return d && d->get(db::FieldPath{"leido", s(ana)});
    }));
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1",
                           db::Value::map({{"titulo", "General"},
                                           {"miembros", db::Value::array({db::Value(s(ana)), db::Value(s(bea))})},
                                           {"noLeidos", db::Value::map({{s(ana), 4}})}})));
    ASSERT_TRUE(esperarQue([&] { return v.botonBajar()->isVisible(); }));
    EXPECT_EQ(v.botonBajar()->text(), "⌄ 4");
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1",
                           db::Value::map({{"titulo", "General"},
                                           {"miembros", db::Value::array({db::Value(s(ana)), db::Value(s(bea))})}})));
    ASSERT_TRUE(esperarQue([&] { return !v.botonBajar()->isVisible(); }));
    EXPECT_EQ(v.botonBajar()->text(), "⌄");

    // Scrolling to the top loads the previous page by itself; the message that was at the top
    // stays at the top.
    const QString arriba = claves(*v.modelo()).first();
    barra->setValue(0);
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 400; }));
    QCoreApplication::processEvents();
    const QRect r = v.lista()->visualRect(v.modelo()->index(v.modelo()->filaDe(arriba)));
    EXPECT_LE(std::abs(r.top()), 2) << r.top();
    EXPECT_GT(barra->value(), 0);
    // Back to the start of the history: the header goes.
    for (int i = 0; i < 5 && v.msgs()->hayMas(); ++i) {
        v.pedirHistorial();
        esperarQue([&] { return !v.msgs()->cargandoMas(); });
    }
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 420 && !v.msgs()->hayMas(); }));
    EXPECT_EQ(claves(*v.modelo()).first(), "m000");
    EXPECT_FALSE(v.cabeceraHistorial()->isVisible());
    EXPECT_EQ(reinicios.size(), 0);

    // A new message moves the list to its end.
    barra->setValue(0);
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/mensajes/zz", mensaje(9000, bea, "lo último")));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).last() == "zz"; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(barra->value(), barra->maximum());
}

TEST_F(EntornoVista, TrabajoDiferidoNoTocaOtraApertura)
{
    sembrar(3);
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 3; }));
    v.resaltar("m001");
    EXPECT_EQ(v.resaltado(), QStringLiteral("m001"));
    const auto filaResaltada = [&](const char *id) { return v.modelo()->fila(v.modelo()->filaDe(id)).resaltado; };
    EXPECT_TRUE(filaResaltada("m001"));   // the row draws it
    EXPECT_FALSE(filaResaltada("m000"));
    QTest::qWait(800);
    // Away and back, and the same message highlighted again: the first highlight's end must not
    // cut the second one short.
    ASSERT_TRUE(sa.abrir("c2"));
    EXPECT_FALSE(v.resaltado().has_value());
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 3; }));
    v.resaltar("m001");
    QTest::qWait(1100);   // past the first highlight's 1.6 s
    EXPECT_EQ(v.resaltado(), QStringLiteral("m001"));
    ASSERT_TRUE(esperarQue([&] { return !v.resaltado().has_value(); }));
    EXPECT_FALSE(filaResaltada("m001"));

    // The loading delay of a closed conversation does nothing, nor does a view that is gone.
    ASSERT_TRUE(sa.abrir("c2"));
    v.cerrar();
    QTest::qWait(ChatDetailView::kDemoraCargaMs + 150);
    EXPECT_FALSE(v.mostrarCarga());
    EXPECT_EQ(v.estadoSobreLista(), "");
    ASSERT_TRUE(sa.abrir("c1"));
    sa.vista.reset();
    QTest::qWait(ChatDetailView::kDemoraCargaMs + 150);
}

TEST_F(EntornoVista, DosSesionesSeVenEnVivo)
{
    entrarBea();
    sembrar(4);
    sa.vista->show();
    sb.vista->show();
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(sb.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return claves(*sb.vista->modelo()).size() == 4; }));

    // Ana writes; Bea's open conversation shows it live, and the reverse.
    QTest::keyClicks(sa.vista->campo(), "Nos vemos a las cinco");
    QTest::keyClick(sa.vista->campo(), Qt::Key_Return);
    ASSERT_TRUE(esperarQue([&] {
        const QList<Mensaje> l = taMensajes(sb.vista->visibles());
        return !l.isEmpty() && l.last().texto == "Nos vemos a las cinco";
    }));
    EXPECT_EQ(sb.vista->visibles().last()->autorUid, ana);
    // Bea typing shows under Ana's title, and goes when Bea's composer empties.
    QTest::keyClicks(sb.vista->campo(), "Perf");
    ASSERT_TRUE(esperarQue([&] { return sa.vista->etiquetaSubtitulo()->text() == "Bea está escribiendo…"; }))
        << sa.vista->etiquetaSubtitulo()->text().toStdString();
    sb.vista->campo()->clear();
    ASSERT_TRUE(esperarQue([&] { return sa.vista->etiquetaSubtitulo()->text() == "Grupo · 2 integrantes"; }));
    QTest::keyClicks(sb.vista->campo(), "Perfecto");
    QTest::keyClick(sb.vista->campo(), Qt::Key_Return);
    ASSERT_TRUE(esperarQue([&] {
        const QList<Mensaje> l = taMensajes(sa.vista->visibles());
        return !l.isEmpty() && l.last().texto == "Perfecto";
    }));
    // Bea's message reached Ana's open chat: her read mark follows it.
    ASSERT_TRUE(esperarQue([&] {
        const auto d = e.leer("empresas/e1/chats/c1");
        const db::Value *n = d ? d->get(db::FieldPath{"noLeidos", s(ana)}) : nullptr;
        return !n || n->integerValue() == 0;
    }));
    // Both copies show the same conversation, from its start.
    EXPECT_EQ(claves(*sa.vista->modelo()), claves(*sb.vista->modelo()));
    EXPECT_EQ(claves(*sa.vista->modelo()).first(), "m000");
}

TEST_F(EntornoVista, Capturas)
{
    sembrar(7);
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/mensajes/zlargo",
                           mensaje(90000, bea, "Un mensaje más largo, de otro día, para ver cómo se parte el texto "
                                               "en varias líneas dentro de la burbuja sencilla.")));
    ChatDetailView &v = *sa.vista;
    v.resize(560, 620);
    v.show();
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 8; }));
    QImage foto(320, 240, QImage::Format_RGB32);   // a queued photo's thumbnail
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            foto.setPixelColor(x, y, x < 160 ? QColor(220, 60, 40) : QColor(40, 120, 200));
    v.ponerSubidas({TaSubidaEnCurso{"s1", "presupuesto.pdf", 0.4}, TaSubidaEnCurso{"s2", "obra.jpg", 0.7, {}, foto}});
    v.citar(v.visibles().first());
    QTest::keyClicks(v.campo(), "Respondo a esto");
    for (bool oscuro : {false, true}) {
        TaApariencia::compartida().setModo(oscuro ? TaApariencia::Modo::Oscuro : TaApariencia::Modo::Claro);
        QTest::qWait(50);
        EXPECT_FALSE(capturarPng(&v, oscuro ? "conversacion_oscuro" : "conversacion_claro").isEmpty());
    }
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
}

TEST_F(EntornoVista, AccionesDeFilaYComandos)
{
    sembrar(3);   // m000..m002 by Bea
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/mensajes/mio", mensaje(10, ana, "mío")));
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 4; }));
    const QList<Mensaje> vis = taMensajes(v.visibles());
    const Mensaje deBea = vis[0];
    const Mensaje mio = vis.last();
    Mensaje fallido = mio;
    fallido.envio = TaEstadoEnvio::fallido;
    Mensaje borrado = deBea;
    borrado.eliminado = true;
    // The message menu offers by message (ids of the menu model; the submenus included).
    const auto ofrece = [&](const Mensaje &m, const QString &id) {
        std::function<bool(const QList<TaEntradaMenu> &)> buscar = [&](const QList<TaEntradaMenu> &l) {
            for (const TaEntradaMenu &x : l)
                if ((x.tipo == TaEntradaMenu::Tipo::accion && x.id == id) || buscar(x.hijos))
                    return true;
            return false;
        };
        return buscar(v.menuDe(m));
    };
    const struct {
        const char *caso;
        Mensaje m;
        QStringList si, no;
    } casos[] = {
        {"someone else's", deBea, {"responder", "copiar", "fijar", "importante", "borrar"}, {"editar", "reintentar"}},
        {"the user's own", mio, {"responder", "copiar", "fijar", "importante", "editar", "borrar"}, {"reintentar"}},
        {"a failed send", fallido, {"reintentar", "descartarEnvio", "copiar"}, {"responder", "editar"}},
    };
    for (const auto &c : casos) {
        for (const QString &id : c.si)
            EXPECT_TRUE(ofrece(c.m, id)) << c.caso << " " << s(id);
        for (const QString &id : c.no)
            EXPECT_FALSE(ofrece(c.m, id)) << c.caso << " " << s(id);
    }

    // The row's context menu renders the message menu model (quick reactions first).
    const QRect r = v.lista()->visualRect(v.modelo()->index(v.modelo()->filaDe(deBea.id)));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, r.center(), v.lista()->viewport()->mapToGlobal(r.center()));
    QCoreApplication::sendEvent(v.lista()->viewport(), &menu);
    QMenu *abierto = v.findChild<QMenu *>("menuMensaje", Qt::FindDirectChildrenOnly);
    ASSERT_NE(abierto, nullptr);
    QStringList etiquetas, esperadas;
    for (QAction *a : abierto->actions())
        if (!a->text().isEmpty())
            etiquetas << a->text();
    for (const TaEntradaMenu &m : v.menuDe(deBea))
        if (m.tipo == TaEntradaMenu::Tipo::accion || m.tipo == TaEntradaMenu::Tipo::submenu)
            esperadas << m.titulo;
    EXPECT_EQ(etiquetas, esperadas);
    EXPECT_TRUE(esperadas.contains("Responder"));
    EXPECT_TRUE(v.menuDe(borrado).isEmpty());
    abierto->close();

    // Replying quotes; pinning writes; deleting for everybody asks first.
    v.ejecutarAccion("responder", deBea);
    ASSERT_TRUE(v.citando().has_value());
    EXPECT_EQ(v.citando()->id, deBea.id);
    v.ejecutarAccion("fijar", deBea);
    ASSERT_TRUE(esperarQue([&] {
        const auto d = e.leer("empresas/e1/chats/c1/mensajes/" + s(deBea.id));
        const db::Value *f = d ? d->get(db::FieldPath{"fijado"}) : nullptr;
        return f && f->boolValue();
    }));
    // The pinned band counts it with its summary; a click opens the list of pinned messages.
    ASSERT_TRUE(esperarQue([&] { return v.bandaFijados()->isVisible(); }));
    EXPECT_EQ(v.bandaFijados()->text(), QStringLiteral("📌 1 fijado · ") + deBea.texto);
    EXPECT_EQ(v.bandaFijados()->accessibleName(), QStringLiteral("1 mensajes fijados"));
    EXPECT_EQ(v.bandaFijados()->toolTip(), QStringLiteral("Ver los mensajes fijados"));
    QTest::mouseClick(v.bandaFijados(), Qt::LeftButton);
    ASSERT_TRUE(v.hojas()->hoja().has_value());
    EXPECT_EQ(v.hojas()->hoja()->caso, HojaChat::Caso::fijados);
    v.hojas()->cerrar();
    const auto botonesDe = [](QMessageBox *caja) {
        QStringList r;
        for (QAbstractButton *b : caja->buttons())
            r << b->text();
        return r;
    };
    v.ejecutarAccion("borrar", deBea);   // someone else's: only for me
    QMessageBox *caja = v.findChild<QMessageBox *>("borrarMensaje");
    ASSERT_NE(caja, nullptr);
    EXPECT_FALSE(botonesDe(caja).contains("Borrar para todos"));
    caja->reject();
    QCoreApplication::processEvents();
    v.ejecutarAccion("borrar", mio);
    caja = v.findChild<QMessageBox *>("borrarMensaje");
    ASSERT_NE(caja, nullptr);
    QAbstractButton *eliminar = nullptr;
    for (QAbstractButton *b : caja->buttons())
        if (b->text() == "Borrar para todos")
            eliminar = b;
    ASSERT_NE(eliminar, nullptr);
    eliminar->click();
    ASSERT_TRUE(esperarQue([&] {
        const auto d = e.leer("empresas/e1/chats/c1/mensajes/mio");
        const db::Value *f = d ? d->get(db::FieldPath{"eliminado"}) : nullptr;
        return f && f->boolValue();
    }));
    ASSERT_TRUE(esperarQue([&] { return v.visibles().last()->eliminado; }));

    // The menus' commands reach the open conversation; Escape closes the search.
    ASSERT_EQ(TaComandosChat::de(&v), v.comandos());
    v.comandos()->buscar();
    EXPECT_TRUE(v.barraBuscar()->isVisible());
    QTest::keyClicks(v.campoBuscar(), "TEXTO M001");
    EXPECT_EQ(claves(*v.modelo()), QStringList({"m001"}));
    EXPECT_EQ(v.conteoBuscar()->text(), "1 resultado");
    QTest::keyClick(v.campoBuscar(), Qt::Key_Escape);
    EXPECT_FALSE(v.barraBuscar()->isVisible());
    EXPECT_EQ(claves(*v.modelo()).size(), 4);
}

TEST_F(EntornoVista, MenuDeOpcionesSegunElChat)
{
    const std::string soporte = "soporte_" + s(ana);
    ASSERT_TRUE(chat("dm1", "", {{"esDirecto", db::Value(true)}, {"nombres", db::Value::map({{s(bea), "Bea"}})}}));
    ASSERT_TRUE(chat(soporte.c_str(), "Soporte", {}));
    ASSERT_TRUE(chat("nota", "Ideas", {{"esSolo", db::Value(true)}}));
    ASSERT_TRUE(chat("canal", "Avisos", {{"esCanal", db::Value(true)}, {"admins", db::Value::array({db::Value(s(ana))})}}));
    const struct {
        const char *caso;
        std::string id;
        QStringList tiene, falta;
    } casos[] = {
        {"a group", "c1", {"Fijar chat arriba", "Silenciar", "Archivar", "Copiar enlace del chat"}, {"Vaciar chat", "Bloquear a Bea"}},
        {"a direct chat", "dm1", {"Bloquear a Bea", "Silenciar"}, {"Vaciar chat"}},
        {"the support chat", soporte, {"Fijar chat arriba"}, {"Silenciar", "Archivar", "Vaciar chat"}},
        {"a note", "nota", {"Vaciar chat", "Nueva encuesta"}, {}},
        {"a channel Ana runs", "canal", {"Vaciar chat", "Nueva encuesta"}, {}},
    };
    ChatDetailView &v = *sa.vista;
    v.show();
    for (const auto &c : casos) {
        ASSERT_TRUE(sa.abrir(QString::fromStdString(c.id))) << c.caso;
        ASSERT_TRUE(esperarQue([&] { return v.doc()->chat().has_value(); })) << c.caso;
        const QStringList e = v.entradasOpciones();
        for (const QString &t : c.tiene)
            EXPECT_TRUE(e.contains(t)) << c.caso << " " << t.toStdString();
        for (const QString &t : c.falta)
            EXPECT_FALSE(e.contains(t)) << c.caso << " " << t.toStdString();
    }

    // Muting writes the user's own mark; the menu then offers to undo it.
    ASSERT_TRUE(sa.abrir("c1"));
    v.opcion("Silenciar");
    ASSERT_TRUE(esperarQue([&] { return v.entradasOpciones().contains("Activar sonido"); }));
    const auto d = e.leer("empresas/e1/chats/c1");
    ASSERT_TRUE(d && d->get(db::FieldPath{"silenciadoPor", s(ana)}));
    EXPECT_TRUE(d->get(db::FieldPath{"silenciadoPor", s(ana)})->boolValue());

    // Blocking Bea asks first; then her messages leave the list.
    ASSERT_TRUE(e.escribir("empresas/e1/chats/dm1/mensajes/b1", mensaje(1, bea, "hola")));
    ASSERT_TRUE(e.escribir("empresas/e1/chats/dm1/mensajes/a1", mensaje(2, ana, "hola Bea")));
    ASSERT_TRUE(sa.abrir("dm1"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 2; }));
    v.opcion("Bloquear a Bea");
    QMessageBox *caja = v.findChild<QMessageBox *>("confirmarBloqueo");
    ASSERT_NE(caja, nullptr);
    EXPECT_EQ(claves(*v.modelo()).size(), 2);   // nothing before the answer
    for (QAbstractButton *b : caja->buttons())
        if (b->text() == "Bloquear")
            b->click();
    EXPECT_TRUE(sa.bloqueos->esta(bea));
    EXPECT_EQ(claves(*v.modelo()), QStringList({"a1"}));
    EXPECT_TRUE(v.entradasOpciones().contains("Desbloquear a Bea"));
    v.opcion("Desbloquear a Bea");
    EXPECT_EQ(claves(*v.modelo()).size(), 2);
}

namespace {

// A notice opens the chat at a message older than the live window: the history comes a page at a
// time until it is in, and it is highlighted within the list's view. One that is gone (the whole
// history read without it) leaves the conversation at its end, where it opened.
TEST_F(EntornoVista, AbreEnUnMensajeAnteriorALosCargados)
{
    sembrar(620);
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(sa.abrir("c1"));
    v.irAMensaje(QStringLiteral("m020"));
    ASSERT_TRUE(esperarQue([&] { return v.resaltado() == QStringLiteral("m020"); }));
    QCoreApplication::processEvents();
    const QRect r = v.lista()->visualRect(v.modelo()->index(v.modelo()->filaDe(QStringLiteral("m020"))));
    EXPECT_TRUE(v.lista()->viewport()->rect().intersects(r)) << r.top();

    v.irAMensaje(QStringLiteral("borrado"));
    QScrollBar *barra = v.lista()->verticalScrollBar();
    ASSERT_TRUE(esperarQue([&] { return !v.msgs()->hayMas() && !v.msgs()->cargandoMas(); }));
    EXPECT_TRUE(esperarQue([&] { return barra->value() == barra->maximum(); }));
    EXPECT_EQ(claves(*v.modelo()).first(), "m000");
}

} // namespace
