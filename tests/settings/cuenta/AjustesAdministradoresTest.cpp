// The company's administrators as the settings read them: from the session's one member directory
// (no listener of their own), the active members whose role is "admin", following every change in
// the directory's own turn.
#include "model/personas/DirectorioStore.h"
#include "settings/tiendas/AjustesStore.h"
#include "support/ServicioDePrueba.h"
#include "support/TurnosDeEntrega.h"

#include <gtest/gtest.h>

using db::Value;

namespace {

struct AdministradoresAjustes : ::testing::Test {
    EntornoServicio e;
    QString ana;

    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.test");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1", Value::map({{"nombre", "Norte"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString(), Value::map({{"nombre", "Ana Ruiz"}, {"rol", "member"}})));
    }
    std::size_t escuchas() { return e.db->listenerCount(*db::Path::parse("empresas/e1/usuarios")); }
};

QStringList uids(const QList<AjustesAdministrador> &l)
{
    QStringList r;
    for (const AjustesAdministrador &a : l)
        r << a.uid;
    return r;
}

} // namespace

TEST_F(AdministradoresAjustes, LosActivosConRolAdmin)
{
    const struct {
        const char *caso;
        Value beto;
        QStringList administradores;
    } casos[] = {
        {"an administrator", Value::map({{"nombre", "Beto Gil"}, {"rol", "admin"}}), {QStringLiteral("beto")}},
        {"an administrator given leave", Value::map({{"nombre", "Beto Gil"}, {"rol", "admin"}, {"activo", false}}), {}},
        {"a member", Value::map({{"nombre", "Beto Gil"}, {"rol", "member"}}), {}},
        {"a role of another kind", Value::map({{"nombre", "Beto Gil"}, {"rol", Value::array({"admin"})}}), {}},
    };
    for (const auto &c : casos) {
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/beto", c.beto)) << c.caso;
        AjustesStore store(*e.db, TaCanal{e.auth, e.callable});
        store.start(QStringLiteral("e1"), ana);
        // The client's cache may answer first with the card of the case before: the service's follows.
        EXPECT_TRUE(esperarQue([&] { return store.hayAdmin().has_value() && uids(store.administradores()) == c.administradores; }))
            << c.caso << ": " << uids(store.administradores()).join(',').toStdString();
        EXPECT_EQ(store.hayAdmin(), std::optional<bool>(!c.administradores.isEmpty())) << c.caso;
        EXPECT_EQ(escuchas(), 1u) << c.caso;
        store.stop();
        EXPECT_EQ(escuchas(), 0u) << c.caso;
    }
}

// Beside the chats' directory of the same session: one listener for both, and a new name and
// photo of the administrator reach both in the same turn.
TEST_F(AdministradoresAjustes, UnNombreNuevoLlegaConLosChatsEnElMismoTurno)
{
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/beto", Value::map({{"nombre", "Beto Gil"}, {"rol", "admin"}})));
    DirectorioStore chats(*e.db);
    AjustesStore store(*e.db, TaCanal{e.auth, e.callable});
    chats.start(QStringLiteral("e1"));
    store.start(QStringLiteral("e1"), ana);
    ASSERT_TRUE(esperarQue([&] { return store.administradores().size() == 1 && chats.personas().size() == 2; }));
    EXPECT_EQ(escuchas(), 1u);

    TurnosDeEntrega turnos;
    std::optional<quint64> enAjustes, enChats;
    QObject::connect(&store, &AjustesStore::cambio, [&] {
        if (!enAjustes && !store.administradores().isEmpty() && store.administradores()[0].nombre == QStringLiteral("Roberto Gil"))
            enAjustes = turnos.turno;
    });
    QObject::connect(&chats, &DirectorioStore::personasCambio, [&] { enChats = turnos.turno; });
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/beto", Value::map({{"nombre", "  Roberto   Gil "}, {"rol", "admin"},
                                                                    {"fotoUrl", "https://fotos.ejemplo/b.png"}})));
    ASSERT_TRUE(esperarQue([&] { return enAjustes && enChats; }));
    EXPECT_EQ(*enAjustes, *enChats);
    EXPECT_EQ(store.administradores()[0].fotoUrl, QStringLiteral("https://fotos.ejemplo/b.png"));
    EXPECT_EQ(chats.nombre(QStringLiteral("beto"), {}), store.administradores()[0].nombre);
}
