// The main window's menus over a real main window on an embedded service: File's creation
// commands open their sheets from every area, "Salir" (Ctrl+Q) ends the app, and no shortcut
// takes a key that Linux desktops keep for themselves.
#include "app/ventana/TaComandosApp.h"
#include "app/ventana/VentanaPrincipal.h"
#include "chat/ChatsColumna.h"
#include "chat/HojasNuevoChat.h"
#include "app/ventana/MainSplit.h"
#include "app/ventana/SidebarView.h"
#include "kit/TaNoDisponible.h"
#include "model/sesion/AuthModel.h"
#include "model/sesion/WorkspaceModel.h"
#include "support/NubeDePrueba.h"
#include "support/CapturaPng.h"
#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QLineEdit>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSet>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

namespace {

class MenusVentana : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_ajustes.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_ajustes.path());
        const QString ana = e.entrar("ana@ejemplo.com");
        ASSERT_FALSE(ana.isEmpty());
        const std::string u = ana.toStdString();
        ASSERT_TRUE(e.escribir("membresias/" + u,
                               db::Value::map({{"empresas", db::Value(db::Array{db::Value::map({{"id", "A"}, {"nombre", "Alfa"}})})},
                                               {"ultima", "A"}})));
        ASSERT_TRUE(e.escribir("empresas/A/usuarios/" + u, db::Value::map({{"nombre", "Ana Pérez"}})));
        auth = std::make_unique<AuthModel>(*e.auth);
        auth->empezar();
        ASSERT_TRUE(QTest::qWaitFor([&] { return auth->user().has_value(); }, 10000));
        ws = std::make_unique<WorkspaceModel>(*e.db, sinNube());
        v = std::make_unique<VentanaPrincipal>();
        // The main window's content is the signed-in window itself (what the root view routes to).
        split = new MainSplit(*e.db, *auth, *ws, nullptr, MainSplit::Fabricas{}, [] {});
        v->setCentralWidget(split);
        v->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return split->paginaActual() == split->split() && ws->activo(); }, 10000));
    }
    void TearDown() override
    {
        v.reset();
        ws.reset();
        auth.reset();
    }

    QTemporaryDir m_ajustes;
    EntornoServicio e;
    std::unique_ptr<AuthModel> auth;
    std::unique_ptr<WorkspaceModel> ws;
    std::unique_ptr<VentanaPrincipal> v;
    MainSplit *split = nullptr;
};

} // namespace

// File ▸ "Nuevo chat directo", "Nuevo grupo", "Nuevo canal" and "Nueva nota personal" from each
// of the five areas: the window goes to the chat list and the sheet opens there.
TEST_F(MenusVentana, LasHojasDeCrearSeAbrenDesdeCadaArea)
{
    const struct {
        const char *comando;
        const char *ir;
    } areas[] = {{"irChats", "chats"}, {"irFeed", "feed"}, {"irTrabajo", "trabajo"}, {"irEmpresa", "empresa"},
                 {"irAjustes", "ajustes"}};
    const struct {
        const char *comando;
        std::function<bool(QWidget *)> es;
    } hojas[] = {
        {"nuevoDirecto", [](QWidget *h) { return qobject_cast<HojaNuevoDirecto *>(h) != nullptr; }},
        {"nuevoGrupo", [](QWidget *h) { return qobject_cast<HojaNuevoEspacio *>(h) != nullptr; }},
        {"nuevoCanal", [](QWidget *h) { return qobject_cast<HojaNuevoEspacio *>(h) != nullptr; }},
        {"nuevaNota", [](QWidget *h) { return qobject_cast<HojaNuevaNota *>(h) != nullptr; }},
    };
    TaComandosApp &c = *v->comandos();
    for (const auto &a : areas) {
        for (const auto &h : hojas) {
            const std::string caso = std::string(a.ir) + " / " + h.comando;
            c.accion(QString::fromLatin1(a.comando))->trigger();
            if (QString::fromLatin1(a.ir) != QLatin1String("chats")) {
                ASSERT_NE(qobject_cast<TaNoDisponible *>(split->contenidoActual()), nullptr) << caso;
            }
            QAction *crear = c.accion(QString::fromLatin1(h.comando));
            ASSERT_TRUE(crear->isEnabled()) << caso;
            crear->trigger();
            EXPECT_EQ(split->modelo().seccion(), Seccion::chats) << caso;
            EXPECT_EQ(split->contenidoActual(), split->chats()) << caso;
            QWidget *hoja = split->chats()->hojaAbierta();
            ASSERT_NE(hoja, nullptr) << caso;
            EXPECT_TRUE(h.es(hoja)) << caso << " " << hoja->metaObject()->className();
            EXPECT_TRUE(hoja->isVisible()) << caso;
            if (std::string(h.comando) == "nuevoCanal" && std::string(a.ir) == "feed")
                capturarPng(v.get(), QStringLiteral("app_menu_nuevo_canal_desde_feed"));
            // A later repaint does not open it again once it is closed.
            QPointer<QWidget> vivo(hoja);
            hoja->close();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !vivo; }, 5000)) << caso;
            c.accion(QStringLiteral("irChats"))->trigger();
            EXPECT_EQ(split->chats()->hojaAbierta(), nullptr) << caso;
        }
    }
}

// File shows each command once: in the chat list the fixed "Nuevo chat directo" and "Nuevo grupo"
// take Ctrl+N and Ctrl+Mayús+N from the list's own entries of the same name, which stand aside;
// elsewhere the area's "Nuevo…" and the fixed ones show side by side.
TEST_F(MenusVentana, ArchivoNoRepiteEntradas)
{
    TaComandosApp &c = *v->comandos();
    QMenu *archivo = nullptr;
    for (QAction *a : v->menuBar()->actions())
        if (a->text() == QLatin1String("Archivo"))
            archivo = a->menu();
    ASSERT_NE(archivo, nullptr);
    c.accion(QStringLiteral("irChats"))->trigger();
    split->chats()->campoBusqueda()->setFocus();
    QApplication::processEvents();
    emit archivo->aboutToShow();
    QStringList textos;
    for (QAction *a : archivo->actions())
        if (a->isVisible() && !a->isSeparator())
            textos << a->text();
    EXPECT_EQ(textos, (QStringList{"Nuevo chat directo", "Nuevo grupo", "Nuevo canal", "Nueva nota personal",
                                   "Nueva ventana", "Ajustes", "Salir"}));
    EXPECT_EQ(c.accion(QStringLiteral("nuevoDirecto"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(c.accion(QStringLiteral("nuevoGrupo"))->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    // Ctrl+N opens the direct chat sheet.
    QTest::keyClick(v.get(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<HojaNuevoDirecto *>(split->chats()->hojaAbierta()); }, 3000));
    capturarPng(v.get(), QStringLiteral("app_menu_archivo_chats"));
}

// File ▸ "Salir" and its Ctrl+Q end the app (the event loop; main then closes everything).
TEST_F(MenusVentana, SalirConControlQ)
{
    int salidas = 0;
    v->alSalir = [&] { ++salidas; };
    QAction *salir = v->comandos()->accion(QStringLiteral("salir"));
    ASSERT_NE(salir, nullptr);
    EXPECT_EQ(salir->text(), QStringLiteral("Salir"));
    EXPECT_EQ(salir->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    QApplication::setActiveWindow(v.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
    QTest::keyClick(v.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(salidas, 1);
    // Also from inside the chat list (the shortcut belongs to the whole window).
    split->chats()->setFocus();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : v.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(salidas, 2);
}

// The design's ⌃ would be Meta (the Super key): the desktop takes Super combinations before the
// app sees them, so no shortcut of the table may use it, and no two share their keys.
TEST(MenusAtajos, NingunoUsaMetaNiSeRepite)
{
    QSet<QKeySequence> vistos;
    for (const TaAtajo &a : taTablaAtajos()) {
        if (a.teclas.isEmpty())
            continue;
        EXPECT_FALSE(a.teclas[0].keyboardModifiers() & Qt::MetaModifier) << a.id.toStdString();
        EXPECT_FALSE(vistos.contains(a.teclas)) << a.id.toStdString();
        vistos.insert(a.teclas);
    }
}
