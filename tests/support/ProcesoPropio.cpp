/*
 * Decides whether the running gtest test needs a process of its own and, if so, reruns it alone in
 * a child of the same executable, then turns the child's exit and printed output into this test's
 * result. The count of started tests drives the choice, so it must be raised before a test body
 * asks.
 */
#include "support/ProcesoPropio.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>

namespace {

int g_empezadas = 0;

// Set in the child for the one test it runs, so that test never asks for another child.
constexpr char kVariable[] = "TANDELO_PRUEBA_SOLA";

} // namespace

void contarPruebaEmpezada()
{
    ++g_empezadas;
}

bool corridaEnOtroProceso()
{
    const ::testing::TestInfo *prueba = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!prueba)
        return false;
    const QString nombre = QString::fromUtf8(prueba->test_suite_name()) + QLatin1Char('.') + QString::fromUtf8(prueba->name());
    // The count includes the running test: at 1 it is the first and stays here, at 2 it goes to a
    // child unless the variable already names it.
    if (g_empezadas <= 1 || qEnvironmentVariable(kVariable) == nombre)
        return false;

    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // The child runs this test once, in order: none of the run's own choices carry over.
    for (const QString &v : entorno.keys())
        if (v.startsWith(QLatin1String("GTEST_")))
            entorno.remove(v);
    entorno.insert(QString::fromLatin1(kVariable), nombre);
    QProcess hijo;
    hijo.setProcessEnvironment(entorno);
    hijo.setProcessChannelMode(QProcess::MergedChannels);
    hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + nombre});
    const bool termino = hijo.waitForFinished(-1);
    const QByteArray salida = hijo.readAll();
    std::fputs(salida.constData(), stdout);
    std::fflush(stdout);
    const QByteArray n = nombre.toUtf8();
    // Exit code 0 is not proof of a pass, since a skipped test also ends with 0, so gtest's own
    // result lines are searched for. GTEST_SKIP returns from the function it is in, hence the
    // lambda, which lets this one still return true.
    if (!termino || hijo.exitStatus() != QProcess::NormalExit)
        ADD_FAILURE() << n.constData() << " ended abnormally in a process of its own: " << hijo.errorString().toStdString();
    else if (hijo.exitCode() != 0)
        ADD_FAILURE() << n.constData() << " failed in a process of its own";
    else if (salida.contains("[  SKIPPED ] " + n))
        [&] { GTEST_SKIP() << n.constData() << " skipped in a process of its own"; }();
    else
        EXPECT_TRUE(salida.contains("[       OK ] " + n)) << n.constData() << " did not run in a process of its own";
    return true;
}
