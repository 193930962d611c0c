#include "app/TandeloApp.h"

#include "platform/base/Registro.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace TandeloApp {

QStringList familiasInterfaz()
{
    return {QStringLiteral("Inter"), QStringLiteral("Noto Color Emoji")};
}

void configurar(QApplication &app)
{
    QApplication::setOrganizationName(QStringLiteral("Tandelo"));
    QApplication::setApplicationName(QStringLiteral("Tandelo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tandelo"));
    QApplication::setDesktopFileName(QStringLiteral("tandelo"));
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));

    // Qt's own dialogs (file pickers, message boxes) in Spanish.
    auto *traductor = new QTranslator(&app);
    const QString carpeta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (traductor->load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"), carpeta))
        QApplication::installTranslator(traductor);
    else
        qCWarning(lcApp) << "no se encontró la traducción qtbase_es en" << carpeta;

    QFont fuente = QApplication::font();
    const QStringList familias = QFontDatabase::families();
    if (!familias.contains(QStringLiteral("Inter")))
        qCWarning(lcApp) << "la fuente Inter no está instalada";
    fuente.setFamilies(familiasInterfaz());
    if (fuente.pointSizeF() <= 0 || fuente.pointSizeF() > 11)
        fuente.setPointSizeF(10);
    QApplication::setFont(fuente);
}

} // namespace TandeloApp
