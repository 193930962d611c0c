// GoogleTest main for every area: a QApplication on the offscreen platform
// (unless the caller chose another), Spanish locale, the app's names.
#include "media/TaPruebaPdf.h"
#include "service/ProcesoCopias.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>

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
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tandelo"));
    QApplication::setApplicationName(QStringLiteral("TandeloPruebas"));
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    return RUN_ALL_TESTS();
}
