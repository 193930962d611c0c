// The company's export button: its file name, and a file written only when an entry is chosen,
// into this user's private folder, never loose in the shared temporary folder.
#include "company/comun/vistas/CompartirArchivoEmp.h"
#include "kit/TaMenuCompartir.h"
#include "media/visor/TaArchivoCompartido.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

// Checks names first on throwaway buttons, then follows one button through its whole life: built,
// menu listed, open chosen, copy chosen. The text source counts its calls and reads a local
// variable, so the test can tell when it is asked and change what it answers. The opener is
// swapped for one that records URLs, so no outside program starts.
TEST(CompartirArchivoEmp, ElNombreYElArchivoSoloAlElegir)
{
    // Colon and slash each become a hyphen, while an empty or all-space name falls back to
    // "Tandelo" with the given extension.
    const struct {
        const char *nombre;
        const char *extension;
        const char *archivo;
    } nombres[] = {
        {"Equipo: Ventas/Norte", "csv", "Equipo- Ventas-Norte.csv"},
        {"   ", "vcf", "Tandelo.vcf"},
        {"", "csv", "Tandelo.csv"},
    };
    for (const auto &c : nombres) {
        CompartirArchivoEmp b(QString::fromUtf8(c.nombre), c.extension, "Exportar", "Exportar CSV", "square.and.arrow.up",
                              [] { return QString(); });
        EXPECT_EQ(b.nombreArchivo(), QString::fromUtf8(c.archivo)) << c.nombre;
    }

    int pedidos = 0;
    QString datos = QStringLiteral("nombre,puesto\nAna,Cajera\n");
    CompartirArchivoEmp boton("Equipo: Ventas/Norte", "csv", "Exportar", "Exportar CSV", "square.and.arrow.up", [&] {
        ++pedidos;
        return datos;
    });
    const QString ruta = QDir(TaArchivoCompartido::carpeta()).filePath("Equipo- Ventas-Norte.csv");
    // A file left by an earlier run would make the absence checks below fail.
    QFile::remove(ruta);
    EXPECT_EQ(boton.text(), "Exportar CSV");
    EXPECT_EQ(pedidos, 0) << "nothing is asked while the button is only drawn";
    EXPECT_FALSE(QFileInfo::exists(ruta));

    QList<QUrl> abiertos;
    const auto antes = TaMenuCompartir::abridor();
    TaMenuCompartir::abridor() = [&](const QUrl &u) {
        abiertos << u;
        return true;
    };
    QStringList ids;
    for (QAction *a : boton.menuCompartir()->actions())
        ids << a->objectName();
    EXPECT_EQ(ids, (QStringList{"compartir:guardar", "compartir:abrir", "compartir:copiar"})) << "no mail for an export file";
    EXPECT_FALSE(QFileInfo::exists(ruta)) << "the menu shown writes nothing";
    // Changed after the menu exists, so text taken any earlier would still hold Ana's row.
    datos = QStringLiteral("nombre\nBeto\n");
    // trigger() runs directly connected slots before returning, and the checks that follow rely on
    // that, with no event loop turn between.
    boton.menuCompartir()->findChild<QAction *>("compartir:abrir")->trigger();
    ASSERT_EQ(abiertos.size(), 1);
    EXPECT_EQ(abiertos[0].toLocalFile(), ruta);
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "nombre\nBeto\n") << "the text as it is when the entry is chosen";
    EXPECT_EQ(QFileInfo(ruta).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    boton.menuCompartir()->findChild<QAction *>("compartir:copiar")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "nombre\nBeto\n");
    // The replacement holds abiertos by reference, so it must not outlive this scope.
    TaMenuCompartir::abridor() = antes;
    QFile::remove(ruta);
}
