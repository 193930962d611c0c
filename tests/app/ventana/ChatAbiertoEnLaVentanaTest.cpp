// The chat open in a signed-in window over a real embedded service reads unread or read by one
// rule wherever a count is shown: its row, the column's "N sin leer", the chips, the sidebar's
// Chats and the window's title.
#include "app/avisos/TaInsignia.h"
#include "app/ventana/SidebarView.h"
#include "chat/ChatsColumna.h"
#include "chat/ListaChatsModelo.h"
#include "chat/TaChipFiltro.h"
#include "chat/TaNumerosVentana.h"
#include "chat/conversacion/ChatDetailView.h"
#include "permissions/TaNumeroRojo.h"
#include "support/CapturaPng.h"
#include "support/VentanaDePrueba.h"
#include "ConteosEnLaVentana.h"

#include <QLabel>
#include <QMenu>

namespace {

using db::Value;

struct ChatAbiertoEnLaVentana : ConteosEnLaVentana {
    // Ana in Alfa with Beto (u2), the app's counters for her, and the group "Diseño" of both.
    void abrir()
    {
        entrarAna();
        ASSERT_FALSE(HasFatalFailure());
        const std::string a = ana.toStdString();
        ASSERT_TRUE(e.escribir("empresas/A", Value::map({{"nombre", "Alfa"}})));
        ASSERT_TRUE(e.escribir("empresas/A/usuarios/" + a, Value::map({{"nombre", "Ana Pérez"}, {"rol", "member"}})));
        ASSERT_TRUE(e.escribir("empresas/A/usuarios/u2", Value::map({{"nombre", "Beto"}, {"rol", "member"}})));
        ASSERT_TRUE(e.escribir(enChat("diseno"), Value::map({{"titulo", Value("Diseño")}, {"esGrupo", Value(true)},
                                                              {"miembros", Value(db::Array{Value("u2"), Value(a)})}})));
        ASSERT_TRUE(membresia(ana, {{"A", "Alfa"}}));
        iniciarModelos();
        ASSERT_FALSE(HasFatalFailure());
        mostrarConContadores();
    }

    // Everything that counts "Diseño", in one line: the row, the line, the chips "Todos" and
    // "Grupos", the sidebar's Chats and the window's title.
    QString todo() const
    {
        const ChatsColumna *c = v->chats();
        return QStringList{fila(QStringLiteral("diseno")), linea(), QString::number(c->chip(FiltroChats::todos)->pendientes()),
                           QString::number(c->chip(FiltroChats::grupos)->pendientes()),
                           QString::number(v->findChild<SidebarView *>()->filas()->total()), v->windowTitle()}
            .join(u" | ");
    }
    // Chooses the entry `texto` of the chat's row menu.
    bool entrada(const QString &chatId, const QString &texto)
    {
        ChatsColumna *c = v->chats();
        std::unique_ptr<QMenu> menu(c->menuDeFila(c->modelo()->fila(chatId)));
        for (QAction *x : menu ? menu->actions() : QList<QAction *>{})
            if (x->text() == texto) {
                x->trigger();
                return true;
            }
        return false;
    }
    bool abierto(const QString &chatId) const
    {
        return v->modelo().chatSelId() == std::optional<QString>(chatId) && v->conversacion() &&
               v->conversacion()->idCargado() == chatId && v->detalleActual() == v->conversacion();
    }
};

const QString kNada = QStringLiteral(" |  | 0 | 0 | 0 | Tandelo");

// Marked unread from its row's menu while she has it open, the chat reads so everywhere: the
// row's dot, "1 sin leer", the chips 1, Chats 1 and "Tandelo (1)", as long as it stays open;
// "Marcar leído" from the same menu reads it again everywhere. Open in front, his next message is
// read as it comes: neither the row nor the title ever counts it on its way. With another window
// in front, his message is not read and reads unread everywhere until she comes back.
TEST_F(ChatAbiertoEnLaVentana, MarcadoNoLeidoSeCuentaEnTodas)
{
    abrir();
    ASSERT_FALSE(HasFatalFailure());
    const QString diseno = QStringLiteral("diseno");
    ASSERT_TRUE(enviar("diseno", "m1"));
    ASSERT_TRUE(esperarQue([&] { return todo() == u"1 | 1 sin leer | 1 | 1 | 1 | Tandelo (1)"; })) << todo().toStdString();
    v->modelo().abrirChat(diseno);
    ASSERT_TRUE(esperarQue([&] { return abierto(diseno); }));
    EXPECT_TRUE(esperarQue([&] { return todo() == kNada; })) << todo().toStdString();

    const QString marcado = QStringLiteral("· | 1 sin leer | 1 | 1 | 1 | Tandelo (1)");
    ASSERT_TRUE(entrada(diseno, QStringLiteral("Marcar no leído")));
    EXPECT_TRUE(esperarQue([&] { return todo() == marcado; })) << todo().toStdString();
    girar(300);   // nothing reads it behind her back
    EXPECT_EQ(todo().toStdString(), marcado.toStdString());
    EXPECT_TRUE(abierto(diseno));
    capturarPng(v.get(), QStringLiteral("app_chat_abierto_marcado_no_leido"));

    ASSERT_TRUE(entrada(diseno, QStringLiteral("Marcar leído")));
    EXPECT_TRUE(esperarQue([&] { return todo() == kNada; })) << todo().toStdString();
    EXPECT_TRUE(abierto(diseno));

    // Open and in front: each change of the title, and each of the row that shows a count or a dot.
    QStringList titulos;
    QObject::connect(v.get(), &QWidget::windowTitleChanged, v.get(), [&](const QString &t) { titulos << t; });
    QStringList filas;
    const auto anotar = [&] {
        if (const QString f = fila(diseno); !f.isEmpty())
            filas << f;
    };
    const ListaChatsModelo *modelo = v->chats()->modelo();
    QObject::connect(modelo, &QAbstractItemModel::dataChanged, v.get(), anotar);
    QObject::connect(modelo, &QAbstractItemModel::layoutChanged, v.get(), anotar);
    QObject::connect(modelo, &QAbstractItemModel::modelReset, v.get(), anotar);
    ASSERT_TRUE(enviar("diseno", "m2"));
    ASSERT_TRUE(esperarQue([&] {
        const std::optional<Chat> c = v->modelo().chatSel();
        return c && c->ultimoMensaje == u"¿Vemos m2?" && c->leidoMio && c->ultimoTs && *c->leidoMio >= *c->ultimoTs;
    }));
    girar(300);
    EXPECT_EQ(todo().toStdString(), kNada.toStdString());
    EXPECT_TRUE(titulos.isEmpty()) << titulos.join(u", ").toStdString();
    EXPECT_TRUE(filas.isEmpty()) << filas.join(u", ").toStdString();

    QWidget otra;
    otra.resize(200, 100);
    otra.show();
    otra.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&otra));
    ASSERT_TRUE(esperarQue([&] { return !v->modelo().ventanaActiva(); }));
    ASSERT_TRUE(enviar("diseno", "m3"));
    EXPECT_TRUE(esperarQue([&] { return todo() == u"1 | 1 sin leer | 1 | 1 | 1 | Tandelo (1)"; })) << todo().toStdString();
    v->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
    EXPECT_TRUE(esperarQue([&] { return todo() == kNada; })) << todo().toStdString();
    EXPECT_TRUE(abierto(diseno));
}

} // namespace
