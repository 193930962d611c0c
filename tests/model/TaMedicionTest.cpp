/*
 * Checks an event log that records marks and intervals only while it is switched on, and that
 * stops growing at a fixed size. The switch and the log are static and shared between the tests,
 * so each test sets the switch and empties the log before it records anything.
 */
#include "model/TaMedicion.h"

#include <gtest/gtest.h>

TEST(TaMedicion, ApagadaNoAnotaNada)
{
    TaMedicion::activar(false);
    TaMedicion::vaciar();
    TaMedicion::marca("arranque");
    auto i = TaMedicion::intervalo("hilos");
    i.fin();
    EXPECT_TRUE(TaMedicion::eventos().isEmpty());
    // An interval begun while recording is off is never open, so ending it leaves no event.
    EXPECT_FALSE(i.abierto());
}

TEST(TaMedicion, MarcasEIntervalos)
{
    TaMedicion::activar(true);
    TaMedicion::vaciar();
    TaMedicion::marca("arranque");
    auto i = TaMedicion::intervalo("membresia_servidor");
    EXPECT_TRUE(i.abierto());
    i.fin();
    i.fin(); // ending twice logs the already-ended text and never fails
    const QList<TaMedicion::Evento> e = TaMedicion::eventos();
    TaMedicion::activar(false);

    ASSERT_EQ(e.size(), 4);
    EXPECT_EQ(e[0].nombre, "arranque");
    EXPECT_EQ(e[0].tipo, TaMedicion::Tipo::marca);
    EXPECT_EQ(e[1].nombre, "membresia_servidor");
    EXPECT_EQ(e[1].tipo, TaMedicion::Tipo::inicio);
    EXPECT_EQ(e[2].tipo, TaMedicion::Tipo::fin);
    EXPECT_EQ(e[2].id, e[1].id);
    EXPECT_GE(e[2].duracionNs, 0);
    EXPECT_TRUE(e[2].mensaje.isEmpty());
    EXPECT_EQ(e[3].tipo, TaMedicion::Tipo::fin);
    EXPECT_EQ(e[3].mensaje, QString::fromUtf8(TaMedicion::kYaTerminado));
    // The second end has no length to report: -1 sets it apart from a measured one, which is 0 or
    // more.
    EXPECT_EQ(e[3].duracionNs, -1);
    EXPECT_LE(e[1].momentoNs, e[2].momentoNs);
}

TEST(TaMedicion, ElRegistroTieneTope)
{
    TaMedicion::activar(true);
    TaMedicion::vaciar();
    for (int k = 0; k < 5000; ++k)
        TaMedicion::marca("burbuja_body");
    const auto e = TaMedicion::eventos();
    TaMedicion::activar(false);
    TaMedicion::vaciar();
    // Of the 5000 marks 4096 are kept and 904 are not; which ones stay is not checked here.
    EXPECT_EQ(e.size(), 4096);
}
