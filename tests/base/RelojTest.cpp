#include "support/RelojFalso.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

TEST(RelojFalso, EjecutaEnOrdenDeMomentoYAvanzaElTiempo)
{
    RelojFalso reloj;
    const QDateTime inicio = reloj.ahora();
    QObject contexto;
    QStringList hechos;
    reloj.programar(300, &contexto, [&] { hechos << QStringLiteral("c"); });
    reloj.programar(100, &contexto, [&] {
        hechos << QStringLiteral("a");
        // Scheduled while running: still due inside the same advance.
        reloj.programar(50, &contexto, [&] { hechos << QStringLiteral("b"); });
    });
    reloj.programar(1000, &contexto, [&] { hechos << QStringLiteral("tarde"); });

    reloj.avanzar(299);
    EXPECT_EQ(hechos, (QStringList{"a", "b"}));
    reloj.avanzar(1);
    EXPECT_EQ(hechos, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(reloj.monotonoMs(), 300);
    EXPECT_EQ(inicio.msecsTo(reloj.ahora()), 300);
    EXPECT_EQ(reloj.pendientes(), 1);
}

TEST(RelojFalso, NoEjecutaSiElContextoMurio)
{
    RelojFalso reloj;
    bool ejecutado = false;
    {
        QObject contexto;
        reloj.programar(10, &contexto, [&] { ejecutado = true; });
    }
    reloj.avanzar(20);
    EXPECT_FALSE(ejecutado);
    EXPECT_EQ(reloj.pendientes(), 0);
}

TEST(RelojSistema, ProgramarUsaElBucleDeEventos)
{
    Reloj &reloj = Reloj::sistema();
    const qint64 antes = reloj.monotonoMs();
    QObject contexto;
    bool ejecutado = false;
    reloj.programar(5, &contexto, [&] { ejecutado = true; });
    EXPECT_FALSE(ejecutado); // never inside the call
    QElapsedTimer t;
    t.start();
    while (!ejecutado && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(ejecutado);
    EXPECT_GE(reloj.monotonoMs() - antes, 5);
}
