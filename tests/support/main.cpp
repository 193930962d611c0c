// GoogleTest main for every area: a QApplication on the offscreen platform
// (unless the caller chose another), Spanish locale, the app's names, and a
// settings folder of its own.
#include "media/TaPruebaPdf.h"
#include "service/ProcesoCopias.h"
#include "support/ProcesoPropio.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

namespace {

// Counts the tests started in this process (support/ProcesoPropio.h).
class ContadorDePruebas : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override { contarPruebaEmpezada(); }
};

} // namespace

int main(int argc, char **argv)
{
    // The service's derived copies start this program again as their child process.
    if (const int r = atenderProcesoDeCopias(argc, argv); r >= 0)
        return r;
    // So does the viewer's trial of a PDF.
    if (const int r = atenderProcesoPdf(argc, argv); r >= 0)
        return r;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // CTest runs every test as its own process, many at once: with one shared settings file a
    // test that stores a choice (reduced motion, the appearance) changed what another one read.
    // Each process gets an empty folder; the desktop's own settings are not read either.
    QTemporaryDir ajustes;
    if (ajustes.isValid())
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(ajustes.path()));
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tandelo"));
    QApplication::setApplicationName(QStringLiteral("TandeloPruebas"));
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    ::testing::UnitTest::GetInstance()->listeners().Append(new ContadorDePruebas);
    return RUN_ALL_TESTS();
}
