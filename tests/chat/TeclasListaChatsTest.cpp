// The chat list under the keyboard: the arrows, Home and End move through the chats, each one
// opening as it is reached, and the list keeps the keys while the chat it chose opens beside it
// (the conversation puts the focus in its composer when it opens from a click).
#include "chat/BorradoresStore.h"
#include "chat/ChatsColumna.h"
#include "chat/ListaChatsModelo.h"
#include "model/personas/BloqueosStore.h"
#include "model/chats/ChatStore.h"
#include "model/personas/DirectorioStore.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QTest>

using db::Value;

namespace {

struct TeclasListaChats : ::testing::Test {
    EntornoServicio e;
    QString ana;
    std::string u;
    std::unique_ptr<ChatStore> store;
    std::unique_ptr<DirectorioStore> dir;
    std::unique_ptr<BloqueosStore> bloqueos;
    BorradoresStore borradores;
    std::unique_ptr<QWidget> ventana;
    ChatsColumna *c = nullptr;
    QLineEdit *compositor = nullptr;
    QStringList elegidos;

    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.com");
        ASSERT_FALSE(ana.isEmpty());
        u = ana.toStdString();
        ASSERT_TRUE(e.escribir("membresias/" + u,
                               Value::map({{"empresas", Value(db::Array{Value::map({{"id", "A"}, {"nombre", "Alfa"}})})},
                                           {"ultima", "A"}})));
        ASSERT_TRUE(e.escribir("empresas/A/usuarios/" + u, Value::map({{"nombre", "Ana Pérez"}})));
        const qint64 ahora = QDateTime::currentSecsSinceEpoch();
        for (int i = 0; i < 6; ++i)
            ASSERT_TRUE(e.escribir("empresas/A/chats/c" + std::to_string(i),
                                   Value::map({{"titulo", Value("Chat " + std::to_string(i))},
                                               {"miembros", Value(db::Array{Value(u), Value("u2")})},
                                               {"esGrupo", true},
                                               {"ultimoMensaje", "hola"},
                                               {"ultimoAutorUid", "u2"},
                                               {"ultimoTs", Value(db::Timestamp{ahora - 60 * (i + 1), 0})}})));
        store = std::make_unique<ChatStore>(*e.db);
        dir = std::make_unique<DirectorioStore>(*e.db);
        bloqueos = std::make_unique<BloqueosStore>(*e.db);
        ventana = std::make_unique<QWidget>();
        auto *fila = new QHBoxLayout(ventana.get());
        c = new ChatsColumna(*store, *dir, ventana.get());
        c->fijarBloqueos(bloqueos.get());
        c->fijarBorradores(&borradores);
        fila->addWidget(c);
        // The conversation beside it: opening a chat puts the focus in its composer.
        compositor = new QLineEdit(ventana.get());
        fila->addWidget(compositor);
        QObject::connect(c, &ChatsColumna::chatElegido, compositor, [this](const QString &id) {
            elegidos << id;
            compositor->setFocus(Qt::OtherFocusReason);
        });
        ventana->resize(700, 720);
        ventana->show();
        ventana->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
        dir->start("A");
        bloqueos->start(ana);
        store->start("A", ana);
        ASSERT_TRUE(esperarQue([&] { return store->chats().size() == 6 && !store->cargando(); }, 8000));
        girar(50);
    }
    void TearDown() override
    {
        ventana.reset();
        store.reset();
        dir.reset();
        bloqueos.reset();
    }
    QString actual() const { return c->lista()->currentIndex().data(ListaChatsModelo::IdRol).toString(); }
    void tecla(Qt::Key k)
    {
        QTest::keyClick(QApplication::focusWidget(), k);
        girar(30);
    }
};

TEST_F(TeclasListaChats, LasFlechasInicioYFinRecorrenLosChatsSinPerderElTeclado)
{
    c->lista()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), c->lista());
    // Down twice: two chats on, each chosen, the keys still the list's.
    tecla(Qt::Key_Down);
    const QString primero = actual();
    EXPECT_FALSE(primero.isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), c->lista());
    tecla(Qt::Key_Down);
    EXPECT_NE(actual(), primero);
    EXPECT_EQ(QApplication::focusWidget(), c->lista());
    EXPECT_EQ(elegidos.size(), 2);
    // End: the last chat; Home: the first.
    tecla(Qt::Key_End);
    EXPECT_EQ(actual(), QStringLiteral("c5"));
    tecla(Qt::Key_Home);
    EXPECT_EQ(actual(), QStringLiteral("c0"));
    EXPECT_EQ(QApplication::focusWidget(), c->lista());
    EXPECT_EQ(elegidos.last(), QStringLiteral("c0"));

    // A click on a row still leaves the composer ready to write in.
    const QRect r = c->lista()->visualRect(c->modelo()->index(3));
    QTest::mouseClick(c->lista()->viewport(), Qt::LeftButton, {}, r.center());
    girar(30);
    EXPECT_EQ(actual(), QStringLiteral("c3"));
    EXPECT_EQ(QApplication::focusWidget(), compositor);
}

} // namespace
