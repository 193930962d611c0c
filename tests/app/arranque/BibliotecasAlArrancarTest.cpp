// What the program loads before its main: only what the first frame needs. The libraries that
// some runs use are opened at their first use (docs/arranque.md); none of them may come back as a
// link of the program. The modules' arrival runs in a process of its own (support/ProcesoPropio.h).
#include "media/reproductores/TaJugador.h"
#include "media/TaMediosQt.h"
#include "platform/base/BibliotecaBajoDemanda.h"
#include "support/ProcesoPropio.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace {

// The libraries the loader maps for `programa` at exec (its own trace, the program not run).
QString bibliotecasAlExec(const QString &programa)
{
    QProcess p;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    p.setProcessEnvironment(entorno);
    p.start(programa, {});
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

} // namespace

TEST(BibliotecasAlArrancar, ElProgramaNoCargaLoQueAbreAlUsarlo)
{
    const QString cargadas = bibliotecasAlExec(QStringLiteral(TANDELO_BINARIO));
    // What every start needs is there: the trace is the program's.
    ASSERT_TRUE(cargadas.contains(QStringLiteral("libQt6Widgets.so.6"))) << cargadas.toStdString();
    const struct {
        const char *biblioteca;
        const char *seAbre;
    } casos[] = {
        {"libQt6Multimedia.so.6", "the first player, microphone or video surface (TaMediosQt)"},
        {"libQt6MultimediaWidgets.so.6", "the first video surface (TaMediosQt)"},
        {"libpulse.so.0", "Qt Multimedia's audio, with it"},
        {"libQt6Pdf.so.6", "the first PDF shown (TaMediosQt)"},
        {"libQt6PdfWidgets.so.6", "the first PDF shown (TaMediosQt)"},
        {"libphonenumber.so.8", "the first phone number read (TaMotorTelefono)"},
        {"libprotobuf.so.32", "libphonenumber, with it"},
        {"libpoppler-qt6.so.3", "the first PDF whose links are read (TaEnlacesPdf)"},
        {"libavcodec.so.59", "FFmpeg's first call"},
        {"libpocketsphinx.so.3", "the first speech engine"},
        {"libpq.so.5", "the shared store's first connection"},
        {"libcurl.so.4", "the first mail or outside sign-in"},
        {"libsqlite3.so.0", "the embedded service's start, on its worker thread"},
        {"libsodium.so.23", "the embedded service's first key, password or token"},
        {"libcrypto.so.3", "the first outside sign-in's key checked"},
        {"libQt6NetworkAuth.so.6", "no call at all: the browser sign-in comes back to PuertaVueltaLocal"},
    };
    for (const auto &c : casos)
        EXPECT_FALSE(cargadas.contains(QString::fromLatin1(c.biblioteca)))
            << c.biblioteca << " is linked; it was opened at " << c.seAbre;
}

TEST(BibliotecasAlArrancar, QtMultimediaYQtPdfLleganConElModulo)
{
    if (corridaEnOtroProceso())
        return;
    for (const char *b : {"libQt6Multimedia.so.6", "libQt6Pdf.so.6", "libQt6PdfWidgets.so.6"})
        EXPECT_FALSE(taBibliotecaCargada(b)) << b << " loaded before any media was asked for";
    // The first question to the backend opens the module, and both come with it.
    (void)TaJugadores::hayBackend();
    for (const char *b : {"libQt6Multimedia.so.6", "libQt6MultimediaWidgets.so.6", "libQt6Pdf.so.6", "libQt6PdfWidgets.so.6"})
        EXPECT_TRUE(taBibliotecaCargada(b)) << b;
    // A player made by the app drives the module's.
    std::unique_ptr<TaJugador> j(TaJugadores::crear(nullptr, true));
    ASSERT_NE(j->motor(), nullptr);
    EXPECT_EQ(j->estado(), TaJugador::Estado::Parado);
    EXPECT_EQ(j->carga(), TaJugador::Carga::SinFuente);
    EXPECT_EQ(j->duracion(), 0);
}
