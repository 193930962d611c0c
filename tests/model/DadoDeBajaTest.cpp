// What the app of a member given "Dar de baja" does, against a real embedded service: his chat
// list loses the company's chats and says the service refused them, asking again only at the
// store's growing intervals (never in a loop, never showing them again from the cache
// meanwhile), and takes them back once he is reactivated; his
// list of companies no longer names the company, so the next load opens another, as when he leaves.
#include "model/chats/ChatStore.h"
#include "model/sesion/WorkspaceModel.h"
#include "support/EsperaEventos.h"
#include "support/RelojFalso.h"
#include "support/ServicioDePrueba.h"
#include "LlamadaNube.h"

#include <gtest/gtest.h>

using db::Value;

namespace {

struct DadoDeBaja : ::testing::Test {
    EntornoServicio e;
    QString ana;
    std::string a;

    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.com");
        ASSERT_FALSE(ana.isEmpty());
        a = ana.toStdString();
        const auto empresa = [](const char *id, const char *nombre) { return Value::map({{"id", id}, {"nombre", nombre}}); };
        ASSERT_TRUE(e.escribir("empresas/e1", Value::map({{"nombre", "Acme"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/jefa", Value::map({{"nombre", "Jefa"}, {"rol", "admin"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + a, Value::map({{"nombre", "Ana"}, {"rol", "member"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/chats/general",
                               Value::map({{"nombre", "General"}, {"esCanal", true}, {"miembros", Value::array({Value(a), Value("jefa")})}})));
        ASSERT_TRUE(e.escribir("membresias/" + a, Value::map({{"empresas", Value(db::Array{empresa(("personal_" + a).c_str(), "Ana"),
                                                                                              empresa("e1", "Acme")})},
                                                            {"ultima", "e1"}})));
    }
    // The administrator's "Dar de baja" (false) or "Reactivar" (true), as the directory writes it.
    void activo(bool valor)
    {
        db::Batch b;
        b.mutations.push_back(db::Mutation::merge(db::Path::parse("empresas/e1/usuarios/" + a).value(), Value::map({{"activo", valor}})));
        ASSERT_TRUE(e.servicio().confirmarAhora(service::Identidad::usuario("jefa"), std::move(b)).ok());
    }
};

int intentosDe(const ChatStore &s)
{
    int n = 0;
    for (int i = 0; i < ChatStore::kPatas; ++i)
        n += s.intentos(i);
    return n;
}

} // namespace

TEST_F(DadoDeBaja, LaListaDeChatsLosPierdeSinInsistirYLosRecupera)
{
    RelojFalso reloj;
    ChatStore store(*e.db, reloj);
    store.start(QStringLiteral("e1"), ana);
    ASSERT_TRUE(esperarQue([&] { return !store.cargando() && store.chats().size() == 1; }));

    activo(false);
    ASSERT_TRUE(esperarQue([&] { return store.chats().isEmpty() && intentosDe(store) >= 1; }));
    // Every leg refused, each waits to ask again: the service's answers are all in.
    const auto respondidas = [&] {
        for (int i = 0; i < ChatStore::kPatas; ++i)
            if (!store.reintentoPendiente(i))
                return false;
        return true;
    };
    ASSERT_TRUE(esperarQue(respondidas));
    // What the list tells meanwhile: never the chats back (the cache's answer to a listen asked
    // again, before the service refuses it again), never without its error.
    int conChats = 0, sinError = 0;
    QObject::connect(&store, &ChatStore::cambio, &store, [&] {
        conChats += !store.chats().isEmpty();
        sinError += !store.error().has_value();
    });
    // A minute of the store's clock, each second's answers in before the next: each leg asks
    // again after 1, 2, 4, 8 and 16 seconds (30 would be past the minute), never in a loop and
    // never from the start again.
    for (int s = 0; s < 60; ++s) {
        reloj.avanzar(1000);
        ASSERT_TRUE(esperarQue(respondidas)) << "second " << s;
    }
    for (int i = 0; i < ChatStore::kPatas; ++i)
        EXPECT_EQ(store.intentos(i), 6) << "leg " << i;
    EXPECT_TRUE(store.chats().isEmpty());
    EXPECT_TRUE(store.error().has_value());
    EXPECT_EQ(conChats, 0);
    EXPECT_EQ(sinError, 0);

    activo(true);
    reloj.avanzar(31000);
    ASSERT_TRUE(esperarQue([&] { return store.chats().size() == 1; }));
    EXPECT_TRUE(esperarQue([&] { return !store.error().has_value(); }));
}

TEST_F(DadoDeBaja, SuListaDeEmpresasYaNoLaNombra)
{
    int llamadas = 0;
    WorkspaceModel m(*e.db, llamadaNubeDe(e, &llamadas));
    QCoro::waitFor(m.cargar(ana));
    ASSERT_EQ(m.activo().value_or(Empresa{}).id, QStringLiteral("e1"));

    activo(false);
    QCoro::waitFor(m.cargar(ana));
    ASSERT_EQ(m.empresas().size(), 1);
    EXPECT_EQ(m.activo().value_or(Empresa{}).id, "personal_" + ana);

    activo(true);
    QCoro::waitFor(m.cargar(ana));
    EXPECT_EQ(m.empresas().size(), 2);
    EXPECT_EQ(llamadas, 0);
}

// The open app does not wait for a next load: the list it follows loses the company the moment
// he is given "Dar de baja", and the active company gives way to the one left, so no area stays
// on a company whose every read is refused. Reactivated, the company is listed again and the
// one he is in stays.
TEST_F(DadoDeBaja, LaAppAbiertaDejaLaEmpresaAlMomento)
{
    int llamadas = 0;
    WorkspaceModel m(*e.db, llamadaNubeDe(e, &llamadas));
    QCoro::waitFor(m.cargar(ana));
    ASSERT_EQ(m.activo().value_or(Empresa{}).id, QStringLiteral("e1"));
    int cambios = 0;
    QObject::connect(&m, &WorkspaceModel::cambio, [&] { ++cambios; });

    activo(false);
    ASSERT_TRUE(esperarQue([&] { return m.activo().value_or(Empresa{}).id == "personal_" + ana; }));
    EXPECT_EQ(m.empresas().size(), 1);
    EXPECT_GT(cambios, 0);

    activo(true);
    ASSERT_TRUE(esperarQue([&] { return m.empresas().size() == 2; }));
    EXPECT_EQ(m.activo().value_or(Empresa{}).id, "personal_" + ana);
    EXPECT_EQ(llamadas, 0);
}
