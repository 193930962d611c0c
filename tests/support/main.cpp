// GoogleTest main for every area: a QApplication on the offscreen platform
// (unless the caller chose another), Spanish locale, the app's names, a
// settings folder of its own, and a watch on what each test leaves behind.
#include "media/visor/TaPruebaPdf.h"
#include "service/almacen/ProcesoCopias.h"
#include "support/ProcesoPropio.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// The locale every test starts with, as the app sets it.
QLocale idiomaDeLasPruebas()
{
    return QLocale(QLocale::Spanish, QLocale::Spain);
}

// Watches what one test could leave behind for the next in the same run (the whole program, a
// shuffle): a test that ends with another default locale, or with the standard paths in Qt's
// test folders, fails, and the state is put back, so the fault shows at the test that left it
// and not at a later one that sorts, writes a date or reads its own folders. Each test starts
// with the pointer where the program started it.
class VigiaDeLoDejado : public ::testing::EmptyTestEventListener {
public:
    VigiaDeLoDejado() : m_puntero(QCursor::pos()) {}

private:
    void OnTestStart(const ::testing::TestInfo &) override
    {
        contarPruebaEmpezada();
        // The pointer where the program started it: a window a test shows where an earlier one
        // left the pointer is entered at once, and a move to where it already is moves nothing.
        if (QCursor::pos() != m_puntero)
            QCursor::setPos(m_puntero);
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        const QLocale idioma = idiomaDeLasPruebas();
        if (QLocale() != idioma) {
            ADD_FAILURE() << "the test left the default locale as " << QLocale().name().toStdString()
                          << " (use ConIdioma, support/IdiomaDePrueba.h)";
            QLocale::setDefault(idioma);
        }
        if (QStandardPaths::isTestModeEnabled()) {
            ADD_FAILURE() << "the test left QStandardPaths' test mode on";
            QStandardPaths::setTestModeEnabled(false);
        }
    }

    const QPoint m_puntero;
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
    QLocale::setDefault(idiomaDeLasPruebas());
    // Appended last, its end of a test comes before the printer's, which shows its failure.
    ::testing::UnitTest::GetInstance()->listeners().Append(new VigiaDeLoDejado);
    return RUN_ALL_TESTS();
}
