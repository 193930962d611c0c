#include "Arranque.h"

#include "service/almacen/ProcesoCopias.h"

#include <QFile>
#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdlib>

namespace fuzz {

namespace {
QTemporaryDir &carpeta()
{
    static QTemporaryDir dir;
    return dir;
}
} // namespace

QString carpetaPropia()
{
    return carpeta().path();
}

void arrancar(int *argc, char ***argv)
{
    if (const int r = atenderProcesoDeCopias(*argc, *argv); r >= 0)
        std::exit(r);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(carpetaPropia()));
    // libFuzzer's own flags are no business of Qt's: the application sees only the program.
    static int n = 1;
    static char *args[] = {(*argv)[0], nullptr};
    static QApplication app(n, args);   // the theme and the layouts want the widgets' application
    QApplication::setOrganizationName(QStringLiteral("Tandelo"));
    QApplication::setApplicationName(QStringLiteral("TandeloFuzz"));
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
}

} // namespace fuzz
