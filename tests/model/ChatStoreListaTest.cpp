// The chat list's legs: merge, order, failures, retries and generation guards,
// on an in-memory service and a fake clock (no sleeping).
#include "model/ChatStore.h"
#include "support/ServicioDePrueba.h"
#include "platform/cliente/TransporteMemoria.h"
#include "support/RelojFalso.h"

#include <gtest/gtest.h>

namespace {

Chat chatDe(const char *id, std::optional<qint64> ms = std::nullopt)
{
    Chat c;
    c.id = QString::fromUtf8(id);
    c.titulo = c.id;
    if (ms)
        c.ultimoTs = QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC);
    return c;
}

QHash<QString, Chat> tajada(std::initializer_list<Chat> chats)
{
    QHash<QString, Chat> r;
    for (const Chat &c : chats)
        r.insert(c.id, c);
    return r;
}

QStringList ids(const ChatStore &s)
{
    QStringList r;
    for (const Chat &c : s.chats())
        r.append(c.id);
    return r;
}

struct Lista : ::testing::Test {
    db::ServidorMemoria servidor;
    std::unique_ptr<db::Database> base =
        std::make_unique<db::Database>(std::make_unique<db::TransporteMemoria>(servidor));
    RelojFalso reloj;
    std::unique_ptr<ChatStore> store = std::make_unique<ChatStore>(*base, reloj);

    // Starts and lets the five legs give their first (empty) answer.
    void arrancar(const char *empresa = "e1")
    {
        store->start(QString::fromUtf8(empresa), "u1");
        ASSERT_TRUE(esperarQue([&] { return !store->cargando(); }));
    }
    quint64 gen() const { return store->generacion(); }
};

} // namespace

TEST_F(Lista, JuntaSinRepetirYOrdena)
{
    arrancar();
    const struct {
        const char *nombre;
        QList<QHash<QString, Chat>> patas;   // legs 0.. in order
        QStringList esperado;
    } casos[] = {
        {"un chat en dos patas sale una vez", {tajada({chatDe("a", 5000)}), {}, {}, {}, tajada({chatDe("a", 5000), chatDe("b", 1000)})},
         {"a", "b"}},
        {"dos patas pequeñas comparten uno", {tajada({chatDe("g1", 9), chatDe("g2", 8), chatDe("g3", 7)}),
                                              tajada({chatDe("c", 5)}), tajada({chatDe("c", 5), chatDe("n", 1)}), {}, tajada({chatDe("c", 5)})},
         {"g1", "g2", "g3", "c", "n"}},
        {"misma hora: por id", {tajada({chatDe("z", 7000), chatDe("m", 7000)}), tajada({chatDe("n", 7000)})}, {"m", "n", "z"}},
        {"sin hora al final, por id", {tajada({chatDe("y"), chatDe("x"), chatDe("w", 1)})}, {"w", "x", "y"}},
        {"lo último primero", {tajada({chatDe("viejo", 1000), chatDe("nuevo", 9000)}), {}, tajada({chatDe("medio", 5000)})},
         {"nuevo", "medio", "viejo"}},
    };
    for (const auto &c : casos) {
        for (int i = 0; i < ChatStore::kPatas; ++i)
            store->aplicar(i, gen(), i < c.patas.size() ? c.patas[i] : QHash<QString, Chat>());
        EXPECT_EQ(ids(*store), c.esperado) << c.nombre;
    }
}

TEST_F(Lista, PublicarLoMismoNoAvisa)
{
    arrancar();
    int avisos = 0;
    QObject::connect(store.get(), &ChatStore::cambio, [&] { ++avisos; });
    store->aplicar(0, gen(), tajada({chatDe("a", 1)}));
    EXPECT_EQ(avisos, 1);
    store->aplicar(0, gen(), tajada({chatDe("a", 1)}));
    store->aplicar(3, gen(), tajada({chatDe("a", 1)}));
    EXPECT_EQ(avisos, 1);
}

TEST_F(Lista, UnaPataCaeYSeReintentaSola)
{
    arrancar();
    store->aplicar(0, gen(), tajada({chatDe("grupo", 3000)}));
    store->aplicar(1, gen(), tajada({chatDe("canal", 2000)}));
    store->aplicar(2, gen(), tajada({chatDe("nota", 1000)}));
    ASSERT_EQ(ids(*store), QStringList({"grupo", "canal", "nota"}));

    // The notes leave at once; a first failure on a non-empty list shows nothing.
    store->fallo(2, gen(), "Sin red", false);
    EXPECT_EQ(ids(*store), QStringList({"grupo", "canal"}));
    EXPECT_FALSE(store->error().has_value());
    EXPECT_FALSE(store->escuchando(2));
    EXPECT_TRUE(store->escuchando(0));

    // 1, 2, 4, 8, 16, 30, 30 seconds while it keeps failing.
    const qint64 esperas[] = {1000, 2000, 4000, 8000, 16000, 30000, 30000};
    for (qint64 espera : esperas) {
        ASSERT_TRUE(store->reintentoPendiente(2));
        reloj.avanzar(espera - 1);
        EXPECT_FALSE(store->escuchando(2)) << espera;
        reloj.avanzar(1);
        EXPECT_TRUE(store->escuchando(2)) << espera;
        EXPECT_FALSE(store->reintentoPendiente(2)) << espera;
        store->fallo(2, gen(), "Sin red", false);   // before the new listener answers
    }
    EXPECT_EQ(store->intentos(2), 8);
    EXPECT_EQ(store->intentos(0), 0);

    // An answer resets the count and the leg's chats come back.
    store->aplicar(2, gen(), tajada({chatDe("nota", 1000)}));
    EXPECT_EQ(store->intentos(2), 0);
    EXPECT_EQ(ids(*store), QStringList({"grupo", "canal", "nota"}));
}

TEST_F(Lista, RechazoDuraderoSoloAlSegundo)
{
    arrancar();
    store->aplicar(0, gen(), tajada({chatDe("a", 1)}));
    store->fallo(1, gen(), "No tienes permiso.", true);
    EXPECT_FALSE(store->error().has_value());   // a first refusal is not recorded
    store->fallo(1, gen(), "No tienes permiso.", true);
    EXPECT_EQ(store->error().value_or(""), QStringLiteral("No tienes permiso."));
    // Another leg's answer keeps the lasting text; the leg's own answer clears it.
    store->aplicar(0, gen(), tajada({chatDe("a", 2)}));
    EXPECT_EQ(store->error().value_or(""), QStringLiteral("No tienes permiso."));
    store->aplicar(1, gen(), {});
    EXPECT_FALSE(store->error().has_value());
    // A transient failure after a refusal does not count as lasting.
    store->fallo(3, gen(), "x", true);
    store->fallo(3, gen(), "Sin red", false);
    EXPECT_FALSE(store->error().has_value());
}

TEST_F(Lista, TodasCaenConLaListaVacia)
{
    // The in-memory service refuses the chats: every leg fails through its real listener.
    servidor.fijarRegla([](const std::string &, const db::Path &p, bool) -> std::optional<db::Error> {
        if (p.toString().find("/chats") != std::string::npos)
            return db::Error(db::Code::PermissionDenied, "No tienes permiso para ver estos chats.");
        return std::nullopt;
    });
    store->start("e1", "u1");
    ASSERT_TRUE(esperarQue([&] { return store->intentos(4) == 1; }));
    EXPECT_FALSE(store->cargando());
    EXPECT_EQ(store->error().value_or(""), QStringLiteral("No tienes permiso para ver estos chats."));
    // The retry listens again and is refused again: now it lasts.
    reloj.avanzar(1000);
    ASSERT_TRUE(esperarQue([&] { return store->intentos(0) == 2; }));
    EXPECT_TRUE(store->reintentoPendiente(0));
    servidor.fijarRegla({});
    reloj.avanzar(2000);
    ASSERT_TRUE(esperarQue([&] { return store->intentos(0) == 0 && store->intentos(4) == 0; }));
    EXPECT_FALSE(store->error().has_value());
}

TEST_F(Lista, GeneracionesViejasNoTocanNada)
{
    arrancar();
    store->aplicar(0, gen(), tajada({chatDe("de-e1", 1)}));
    const quint64 vieja = gen();
    store->fallo(1, vieja, "Sin red", false);
    ASSERT_TRUE(store->reintentoPendiente(1));

    // Another company: the old chats stay until a leg of the new run answers.
    store->start("e2", "u1");
    EXPECT_EQ(ids(*store), QStringList{"de-e1"});
    EXPECT_NE(gen(), vieja);
    store->aplicar(0, vieja, tajada({chatDe("tarde", 9)}));
    store->fallo(0, vieja, "tarde", false);
    EXPECT_EQ(ids(*store), QStringList{"de-e1"});
    EXPECT_EQ(store->intentos(0), 0);
    EXPECT_FALSE(store->reintentoPendiente(1));

    ASSERT_TRUE(esperarQue([&] { return store->chats().isEmpty(); }));   // e2's empty legs answered

    // A retry that wakes after stop() does nothing.
    store->fallo(2, gen(), "Sin red", false);
    store->stop();
    reloj.avanzar(60000);
    EXPECT_FALSE(store->escuchando(2));
    for (int i = 0; i < ChatStore::kPatas; ++i)
        EXPECT_FALSE(store->escuchando(i)) << i;
}

TEST_F(Lista, UnStoreDestruidoNoRecibeNada)
{
    arrancar();
    store->fallo(0, gen(), "Sin red", false);
    ASSERT_EQ(reloj.pendientes(), 1);
    store.reset();
    reloj.avanzar(5000);   // the retry's context is gone
    girar();
    SUCCEED();
}

TEST_F(Lista, SinEmpresaNoEscucha)
{
    store->start("", "u1");
    EXPECT_FALSE(store->cargando());
    for (int i = 0; i < ChatStore::kPatas; ++i)
        EXPECT_FALSE(store->escuchando(i)) << i;
    store->start("a/b", "u1");   // not a document id: no path is built from it
    EXPECT_FALSE(store->escuchando(0));
}

TEST_F(Lista, CadaCambioLlegaALaLista)
{
    const auto poner = [&](const char *id, const char *titulo, qint64 s) {
        ASSERT_TRUE(resultado(base->document(std::string("empresas/e1/chats/") + id)
                                  .set(db::Value::map({{"titulo", titulo},
                                                       {"miembros", db::Value::array({"u1"})},
                                                       {"ultimoTs", db::Timestamp{s, 0}}})))
                        .ok());
    };
    poner("a", "Uno", 10);
    poner("b", "Dos", 20);
    poner("c", "Tres", 30);
    arrancar();
    ASSERT_TRUE(esperarQue([&] { return store->chats().size() == 3; }));
    const auto titulos = [&] {
        QStringList r;
        for (const Chat &c : store->chats())
            r.append(c.titulo);
        return r;
    };
    EXPECT_EQ(titulos(), QStringList({"Tres", "Dos", "Uno"}));
    poner("a", "Uno bis", 40);
    ASSERT_TRUE(esperarQue([&] { return titulos() == QStringList({"Uno bis", "Tres", "Dos"}); }));
    poner("b", "Dos bis", 5);
    ASSERT_TRUE(esperarQue([&] { return titulos() == QStringList({"Uno bis", "Tres", "Dos bis"}); }));
    ASSERT_TRUE(resultado(base->document("empresas/e1/chats/c").deleteDocument()).ok());
    ASSERT_TRUE(esperarQue([&] { return titulos() == QStringList({"Uno bis", "Dos bis"}); }));
}
