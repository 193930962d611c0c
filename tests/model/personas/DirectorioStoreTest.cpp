// The company directory against a real embedded service.
#include "model/personas/DirectorioStore.h"
#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

using db::Value;

// One store is walked through e1, e2, a refused e3 and stop(), so each step starts from what the
// one before left in it.
TEST(DirectorioStore, SigueALaEmpresaActiva)
{
    EntornoServicio e;
    const QString ana = e.entrar("ana@ejemplo.com");
    ASSERT_FALSE(ana.isEmpty());
    const std::string yo = ana.toStdString();
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + yo, Value::map({{"nombre", "Ana"}, {"online", true}, {"ultVez", db::Value(db::Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch()))}})));
    // Without a name, what shows comes from the handle, stripped of blanks and of its @ signs with
    // one put back: "  @@bea " reads "@bea". Her online is text, not a boolean, so she counts as
    // offline.
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/bea", Value::map({{"handle", "  @@bea "}, {"online", "sí"}})));
    ASSERT_TRUE(e.escribir("empresas/e2/usuarios/" + yo, Value::map({{"nombre", "Ana en E2"}})));

    DirectorioStore dir(*e.db);
    int presencias = 0;
    QObject::connect(&dir, &DirectorioStore::presenciaCambio, [&] { ++presencias; });
    dir.start("e1");
    ASSERT_TRUE(esperarQue([&] { return dir.personas().size() == 2; }));
    EXPECT_EQ(dir.nombreVisible("bea"), QStringLiteral("@bea"));
    EXPECT_EQ(dir.nombre("bea", "respaldo"), QStringLiteral("respaldo"));
    EXPECT_EQ(dir.nombreVisible(ana), QStringLiteral("Ana"));
    EXPECT_TRUE(dir.presencia().value(ana).online);
    EXPECT_FALSE(dir.presencia().value("bea").online);
    // Both members came in one delivery, hence one signal.
    EXPECT_EQ(presencias, 1);

    // A presence change alone leaves the people as they were.
    int personas = 0;
    // Connected after the first load, so that load is not counted.
    QObject::connect(&dir, &DirectorioStore::personasCambio, [&] { ++personas; });
    // The handle is repeated unchanged, and ultVez is fresh because online does not stand without
    // a recent time.
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/bea", Value::map({{"handle", "  @@bea "}, {"online", true}, {"ultVez", db::Value(db::Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch()))}})));
    ASSERT_TRUE(esperarQue([&] { return dir.presencia().value("bea").online; }));
    EXPECT_EQ(personas, 0);

    // Another company: a late answer of the old run is dropped.
    const quint64 vieja = dir.generacion();
    // start() moves the generation on, so aplicar() with the number read before it changes
    // nothing.
    dir.start("e2");
    TaDirectorio tarde;
    tarde.personas.insert("zz", Persona{});
    dir.aplicar(vieja, tarde);
    EXPECT_FALSE(dir.personas().contains("zz"));
    // e1 had two people, so a size of one cannot be its leftover list.
    ASSERT_TRUE(esperarQue([&] { return dir.personas().size() == 1; }));
    EXPECT_EQ(dir.nombreVisible(ana), QStringLiteral("Ana en E2"));

    // A company Ana does not belong to refuses the listener: the directory empties.
    dir.start("e3");
    ASSERT_TRUE(esperarQue([&] { return dir.personas().isEmpty(); }));
    EXPECT_EQ(dir.nombre(ana, "respaldo"), QStringLiteral("respaldo"));

    dir.stop();
    EXPECT_FALSE(dir.escuchando());
}
