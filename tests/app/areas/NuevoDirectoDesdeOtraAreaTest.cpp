// A direct chat made from another area opens ready to write in: the window goes to the chat list,
// the new conversation shows, and what is typed next goes into its composer. What was typed went
// to the sidebar's list of areas, which had the focus when the command ran (the conversation was
// opened before it showed, so it never took the focus), and a chat made from the chat list's own
// sheet while another area was in front was chosen in the hidden list, the window left there.
// In the feed, Ctrl+N stays the feed's own "Nueva publicación".
#include "app/ventana/MainSplit.h"
#include "app/areas/TaAreas.h"
#include "app/ventana/TaComandosApp.h"
#include "app/ventana/VentanaPrincipal.h"
#include "chat/ChatsColumna.h"
#include "chat/HojasNuevoChat.h"
#include "chat/conversacion/ChatDetailView.h"
#include "model/sesion/AuthModel.h"
#include "model/chats/ChatStore.h"
#include "model/sesion/WorkspaceModel.h"
#include "support/CapturaPng.h"
#include "support/NubeDePrueba.h"
#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

TEST(NuevoDirectoDesdeOtraArea, LaConversacionNuevaSeAbreYSeEscribeEnElla)
{
    QTemporaryDir ajustes;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, ajustes.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ajustes.path());
    EntornoServicio e;
    const QString ana = e.entrar("ana@ejemplo.com");
    ASSERT_FALSE(ana.isEmpty());
    const std::string u = ana.toStdString();
    ASSERT_TRUE(e.escribir("membresias/" + u,
                           db::Value::map({{"empresas", db::Value(db::Array{db::Value::map({{"id", "A"}, {"nombre", "Alfa"}})})},
                                           {"ultima", "A"}})));
    ASSERT_TRUE(e.escribir("empresas/A/usuarios/" + u, db::Value::map({{"nombre", "Ana Pérez"}})));
    ASSERT_TRUE(e.escribir("empresas/A/usuarios/beto", db::Value::map({{"nombre", "Beto Ruiz"}})));
    AuthModel auth(*e.auth);
    auth.empezar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return auth.user().has_value(); }, 10000));
    WorkspaceModel ws(*e.db, sinNube());
    auto v = std::make_unique<VentanaPrincipal>();
    MainSplit::Fabricas f;
    f.area = taFabricaAreas(*e.db, nullptr, e.auth, {}, &auth, [] {});
    auto *split = new MainSplit(*e.db, auth, ws, nullptr, f, [] {});
    v->setCentralWidget(split);
    v->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return split->paginaActual() == static_cast<QWidget *>(split->split()) && ws.activo(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !split->store().cargando(); }, 10000));
    v->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));

    TaComandosApp &comandos = *v->comandos();
    QMenu *archivo = nullptr;
    for (QAction *a : v->menuBar()->actions())
        if (a->text() == QLatin1String("Archivo"))
            archivo = a->menu();
    ASSERT_TRUE(archivo);
    // What the next keys reach: the composer of the new chat, with the window on it.
    const auto escribirEnElNuevo = [&](const char *caso) {
        SCOPED_TRACE(caso);
        HojaNuevoDirecto *hoja = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (hoja = qobject_cast<HojaNuevoDirecto *>(split->chats()->hojaAbierta())); }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return hoja->lista()->model()->rowCount() > 0; }, 5000));
        hoja->elegirFila(0);   // Beto
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return split->modelo().chatSelId().value_or(QString()).startsWith(QStringLiteral("dm_")) &&
                   split->detalleActual() == split->conversacion() && split->conversacion()->isVisible();
        }, 10000));
        EXPECT_EQ(split->modelo().seccion(), Seccion::chats);
        EXPECT_EQ(split->contenidoActual(), split->chats());
        QWidget *foco = v->focusWidget();
        ASSERT_TRUE(foco);
        EXPECT_EQ(foco, split->conversacion()->campo()) << foco->metaObject()->className() << " " << foco->objectName().toStdString();
        split->conversacion()->campo()->clear();
        QTest::keyClicks(foco, QStringLiteral("hola"));
        EXPECT_EQ(split->conversacion()->campo()->toPlainText(), QStringLiteral("hola"));
        split->conversacion()->campo()->clear();
    };

    // In the feed, File ▸ "Nuevo chat directo" (the menu opens first, as a click on it does).
    comandos.accion(QStringLiteral("irFeed"))->trigger();
    ASSERT_EQ(split->modelo().seccion(), Seccion::feed);
    emit archivo->aboutToShow();
    comandos.accion(QStringLiteral("nuevoDirecto"))->trigger();
    escribirEnElNuevo("Archivo › Nuevo chat directo desde el feed");
    capturarPng(v.get(), "app_directo_desde_el_feed");

    // The chat list's own sheet, opened while another area is in front (its "Nuevo" command
    // reached from a focus left in the hidden list): the chat made opens all the same.
    comandos.accion(QStringLiteral("irFeed"))->trigger();
    ASSERT_EQ(split->modelo().seccion(), Seccion::feed);
    split->chats()->abrirHoja(HojaLista::nuevoDirecto);
    escribirEnElNuevo("la hoja de la lista con el feed delante");

    // The focus left in the chat list when the feed comes in front by its keys: Ctrl+N is the
    // feed's own "Nueva publicación", not the hidden list's direct chat.
    comandos.accion(QStringLiteral("irChats"))->trigger();
    v->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
    split->chats()->lista()->setFocus();
    QApplication::processEvents();
    comandos.actualizar();
    QTest::keyClick(split->chats()->lista(), Qt::Key_2, Qt::ControlModifier);
    ASSERT_EQ(split->modelo().seccion(), Seccion::feed);
    QWidget *foco = QApplication::focusWidget() ? QApplication::focusWidget() : v.get();
    QTest::keyClick(foco, Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() != nullptr; }, 3000));
    EXPECT_EQ(QApplication::activeModalWidget()->windowTitle(), QStringLiteral("Nueva publicación"));
    EXPECT_EQ(split->chats()->hojaAbierta(), nullptr);
    QApplication::activeModalWidget()->close();
}
