// GoogleTest main for every area: a QApplication on the offscreen platform
// (unless the caller chose another), Spanish locale, the app's names.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tandelo"));
    QApplication::setApplicationName(QStringLiteral("TandeloPruebas"));
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    return RUN_ALL_TESTS();
}
