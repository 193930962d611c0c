// The chats column of a member who blocked a colleague, on a real embedded service: a group where
// the blocked colleague wrote last previews the newest message she does not hide (its author, its
// time) and keeps its place by it; his next message neither shows nor lifts the row, at once and
// after the look; unblocked, his message is the row's again. PNG capture.
#include "chat/BorradoresStore.h"
#include "chat/ChatsColumna.h"
#include "chat/ListaChatsModelo.h"
#include "chat/PreviasVisibles.h"
#include "model/chats/ChatStore.h"
#include "model/personas/BloqueosStore.h"
#include "model/personas/DirectorioStore.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"

#include <QDateTime>
#include <QTest>

#include <gtest/gtest.h>

using db::Value;

namespace {

Value ts(qint64 segundos) { return Value(db::Timestamp{segundos, 0}); }

struct PreviasBloqueados : ::testing::Test {
    EntornoServicio e;
    QString ana;
    std::string u;
    std::unique_ptr<ChatStore> store;
    std::unique_ptr<DirectorioStore> dir;
    std::unique_ptr<BloqueosStore> bloqueos;
    BorradoresStore borradores;
    std::unique_ptr<ChatsColumna> c;
    qint64 ahora = QDateTime::currentSecsSinceEpoch();

    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.com");
        ASSERT_FALSE(ana.isEmpty());
        u = ana.toStdString();
        ASSERT_TRUE(e.escribir("membresias/" + u,
                               Value::map({{"empresas", Value(db::Array{Value::map({{"id", "A"}, {"nombre", "Alfa"}})})},
                                           {"ultima", "A"}})));
        ASSERT_TRUE(e.escribir("empresas/A/usuarios/" + u, Value::map({{"nombre", "Ana Pérez"}})));
        ASSERT_TRUE(e.escribir("empresas/A/usuarios/u2", Value::map({{"nombre", "Beto Ruiz"}})));
        ASSERT_TRUE(e.escribir("empresas/A/usuarios/u3", Value::map({{"nombre", "Carla Gómez"}})));
        // Ana blocked Beto.
        ASSERT_TRUE(e.escribir("bloqueos/" + u + "/personas/u2", Value::map({{"nombre", "Beto Ruiz"}})));
        store = std::make_unique<ChatStore>(*e.db);
        dir = std::make_unique<DirectorioStore>(*e.db);
        bloqueos = std::make_unique<BloqueosStore>(*e.db);
    }
    void TearDown() override
    {
        c.reset();
        store.reset();
        dir.reset();
        bloqueos.reset();
    }

    // Message `id` of chat `chatId` by `autor`, `haceSeg` seconds ago, and the chat's preview of
    // it as the service keeps it (the same for every member).
    bool mensaje(const char *chatId, const char *id, const char *autor, const char *texto, qint64 haceSeg)
    {
        const std::string chat = std::string("empresas/A/chats/") + chatId;
        const std::string quien = std::string(autor) == "ana" ? u : std::string(autor);
        return e.escribir(chat + "/mensajes/" + id,
                          Value::map({{"autorUid", Value(quien)}, {"texto", texto}, {"ts", ts(ahora - haceSeg)}})) &&
               e.escribir(chat, Value::map({{"titulo", chatId == std::string("g1") ? "Obra" : "Ventas"},
                                            {"miembros", Value(db::Array{Value(u), Value("u2"), Value("u3")})},
                                            {"esGrupo", true},
                                            {"ultimoMensaje", texto},
                                            {"ultimoAutorUid", Value(quien)},
                                            {"ultimoMensajeId", id},
                                            {"ultimoTs", ts(ahora - haceSeg)},
                                            {"leido", Value::map({{u, ts(ahora)}})}}));
    }
    void abrir()
    {
        c = std::make_unique<ChatsColumna>(*store, *dir, nullptr);
        c->fijarBloqueos(bloqueos.get());
        c->fijarBorradores(&borradores);
        c->resize(400, 420);
        c->show();
        dir->start("A");
        bloqueos->start(ana);
        store->start("A", ana);
    }
    QStringList filas() const
    {
        QStringList r;
        for (int i = 0; i < c->modelo()->rowCount(); ++i)
            r << c->modelo()->index(i).data(ListaChatsModelo::IdRol).toString();
        return r;
    }
    QString previa(const QString &id) const
    {
        const int f = c->modelo()->fila(id);
        return f < 0 ? QStringLiteral("(sin fila)") : c->modelo()->index(f).data(ListaChatsModelo::PreviaRol).toString();
    }
    QString autor(const QString &id) const
    {
        const int f = c->modelo()->fila(id);
        return f < 0 ? QString() : c->modelo()->index(f).data(ListaChatsModelo::SecundariaRol).toString();
    }
    QDateTime hora(const QString &id) const
    {
        const int f = c->modelo()->fila(id);
        return f < 0 ? QDateTime() : c->modelo()->index(f).data(ListaChatsModelo::TsRol).toDateTime();
    }
    qint64 tsEnStore(const QString &id) const
    {
        for (const Chat &x : store->chats())
            if (x.id == id && x.ultimoTs)
                return x.ultimoTs->toSecsSinceEpoch();
        return 0;
    }
};

} // namespace

TEST_F(PreviasBloqueados, ElGrupoMuestraLoUltimoQueNoOcultaYNoSubePorElBloqueado)
{
    // "Obra": Carla 10 minutes ago, then Beto (blocked) 5 minutes ago. "Ventas": Carla 7 minutes ago.
    ASSERT_TRUE(mensaje("g1", "m1", "u3", "Llego a las nueve", 600));
    ASSERT_TRUE(mensaje("g1", "m2", "u2", "Soy Beto", 300));
    ASSERT_TRUE(mensaje("v1", "v1a", "u3", "Presupuesto enviado", 420));
    abrir();
    ASSERT_TRUE(esperarQue([&] { return store->chats().size() == 2 && bloqueos->bloqueados().contains("u2"); }, 8000));
    ASSERT_TRUE(esperarQue([&] { return previa("g1") == "Llego a las nueve"; }, 8000)) << previa("g1").toStdString();
    EXPECT_EQ(autor("g1"), "Carla Gómez");
    EXPECT_EQ(hora("g1").toSecsSinceEpoch(), ahora - 600);
    EXPECT_EQ(filas(), QStringList({"v1", "g1"})) << "placed by Carla's message, under Ventas";
    const int busquedas = c->previas()->busquedas();
    EXPECT_EQ(busquedas, 1);

    // Beto writes again: the row neither shows it nor rises, from the first summary on.
    ASSERT_TRUE(mensaje("g1", "m3", "u2", "¿Alguien?", 0));
    ASSERT_TRUE(esperarQue([&] { return tsEnStore("g1") == ahora; }));
    EXPECT_EQ(previa("g1"), "Llego a las nueve");
    EXPECT_EQ(filas(), QStringList({"v1", "g1"}));
    girar(300);
    EXPECT_EQ(previa("g1"), "Llego a las nueve");
    EXPECT_EQ(autor("g1"), "Carla Gómez");
    EXPECT_EQ(filas(), QStringList({"v1", "g1"}));
    EXPECT_EQ(c->previas()->busquedas(), busquedas + 1) << "one look for his new message";
    capturarPng(c.get(), "chats_grupo_sin_el_bloqueado");

    // Carla writes: her message is the row's, and lifts it.
    ASSERT_TRUE(mensaje("g1", "m4", "u3", "Ya estoy", 0));
    ASSERT_TRUE(esperarQue([&] { return previa("g1") == "Ya estoy"; }));
    EXPECT_EQ(filas(), QStringList({"g1", "v1"}));

    // Beto again, then Ana unblocks him: his newest is the row's.
    ASSERT_TRUE(mensaje("g1", "m5", "u2", "Hola de nuevo", -5));
    ASSERT_TRUE(esperarQue([&] { return tsEnStore("g1") == ahora + 5; }));
    girar(200);
    EXPECT_EQ(previa("g1"), "Ya estoy");
    bloqueos->desbloquear("u2");
    ASSERT_TRUE(esperarQue([&] { return previa("g1") == "Hola de nuevo"; })) << previa("g1").toStdString();
    EXPECT_EQ(autor("g1"), "Beto Ruiz");
}
