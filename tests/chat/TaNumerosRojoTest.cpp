// The window's counters read the app's badge store: the sidebar numbers of the active company
// follow the counters document the service keeps, live.
#include "chat/TaNumerosVentana.h"

#include "permissions/TaNumeroRojo.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using db::Value;

// `TaNumeroRojo` is one shared instance for the whole process, so the test must stop it and take
// its database away at the end, or later tests would find Ana's session in it.
TEST(TaNumerosRojo, LeeLosContadoresDeLaEmpresaYLosSigueEnVivo)
{
    EntornoServicio e;
    const QString ana = e.entrar("ana@ejemplo.com");
    ASSERT_FALSE(ana.isEmpty());
    TaNumeroRojo &rojo = TaNumeroRojo::compartida();
    rojo.fijarBase(e.db);
    rojo.start(ana);
    TaNumerosRojo numeros;
    QSignalSpy cambios(&numeros, &TaNumerosVentana::cambio);
    ASSERT_TRUE(esperarQue([&] { return rojo.estado().listo; }));
    EXPECT_TRUE(numeros.cuentas("e1").listo);
    // With no counters written yet the store is ready and reads zero, which is different from not
    // being ready.
    EXPECT_EQ(numeros.cuentas("e1").noLeidos, 0);

    const auto item = [](const char *s, const char *empresa, qint64 segundos) {
        return Value::map({{"s", Value(s)}, {"e", Value(empresa)}, {"ts", Value(db::Timestamp{segundos, 0})}});
    };
    // For e1 this gives two chats and one feed entry; the third chat counts for e2 alone. The
    // invitation names e3 and is still expected in e1's numbers, so invitations are not filtered
    // by company.
    ASSERT_TRUE(e.escribir("contadores/" + ana.toStdString(),
                           Value::map({{"c1", Value(true)},
                                       {"pendientes", Value::map({{"empresas/e1/chats/c1", item("chat", "e1", 100)},
                                                                  {"empresas/e1/chats/c2", item("chat", "e1", 200)},
                                                                  {"empresas/e2/chats/c9", item("chat", "e2", 300)}})},
                                       {"otros", Value::map({{"empresas/e1/posts/p1", item("feed", "e1", 400)},
                                                             {"invitaciones/x/pendientes/e3", item("invitacion", "e3", 500)}})}})));
    ASSERT_TRUE(esperarQue([&] { return numeros.cuentas("e1").noLeidos == 2; }));
    EXPECT_GT(cambios.count(), 0);
    const TaCuentasVentana c = numeros.cuentas("e1");
    EXPECT_TRUE(c.c1);
    EXPECT_EQ(c.feed, 1);
    EXPECT_EQ(c.invitaciones, 1);
    ASSERT_TRUE(c.masNuevoFeed.has_value());
    EXPECT_EQ(c.masNuevoFeed->toSecsSinceEpoch(), 400);
    EXPECT_EQ(numeros.cuentas("e2").noLeidos, 1);
    EXPECT_EQ(taNumerosArea(c).value(Seccion::feed), 1);

    // The chat on screen stops counting while it is shown.
    numeros.verChat(QStringLiteral("empresas/e1/chats/c1"));
    // The path matches a key of `pendientes`, so 2 becomes 1. The entry is only left out, not
    // deleted: clearing the chat on screen brings back 2.
    EXPECT_EQ(numeros.cuentas("e1").noLeidos, 1);
    numeros.verChat(std::nullopt);
    EXPECT_EQ(numeros.cuentas("e1").noLeidos, 2);

    rojo.stop();
    rojo.fijarBase(nullptr);
    // Once stopped, the numbers are reported as not ready.
    EXPECT_FALSE(numeros.cuentas("e1").listo);
}
