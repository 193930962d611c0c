// Where the app's file choosers start: the user's Pictures or Documents folder the first time,
// then the folder she last chose a file of that kind in.
#include "media/TaCarpetaDialogo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// A Pictures and a Documents folder named in the XDG user-dirs file (the test's own config
// folder), and no last folder kept.
class CarpetaDialogo : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("Imágenes"));
        QDir(m_dir.path()).mkpath(QStringLiteral("Documentos"));
        QDir(m_dir.path()).mkpath(QStringLiteral("Descargas/viaje"));
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QDir().mkpath(config);
        m_userDirs = config + QStringLiteral("/user-dirs.dirs");
        QFile f(m_userDirs);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("XDG_PICTURES_DIR=\"" + QFile::encodeName(ruta("Imágenes")) + "\"\n");
        f.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(ruta("Documentos")) + "\"\n");
        f.close();
        for (TaClaseArchivo c : {TaClaseArchivo::imagenes, TaClaseArchivo::documentos})
            QSettings().remove(TaCarpetaDialogo::clave(c));
    }
    void TearDown() override
    {
        QFile::remove(m_userDirs);
        for (TaClaseArchivo c : {TaClaseArchivo::imagenes, TaClaseArchivo::documentos})
            QSettings().remove(TaCarpetaDialogo::clave(c));
    }

    QString ruta(const char *nombre) const { return QDir::cleanPath(m_dir.filePath(QString::fromUtf8(nombre))); }

    // A non-native chooser as the app's screens make one, prepared for `clase`.
    static std::unique_ptr<QFileDialog> chooser(TaClaseArchivo clase, QFileDialog::AcceptMode modo = QFileDialog::AcceptOpen,
                                                const QString &propuesto = {})
    {
        auto d = std::make_unique<QFileDialog>(nullptr, QStringLiteral("Elegir"), propuesto);
        d->setOption(QFileDialog::DontUseNativeDialog);
        d->setAcceptMode(modo);
        if (modo == QFileDialog::AcceptOpen)
            d->setFileMode(QFileDialog::ExistingFiles);
        TaCarpetaDialogo::preparar(d.get(), clase);
        return d;
    }

    static QString carpeta(const QFileDialog &d) { return QDir::cleanPath(d.directory().absolutePath()); }

    QTemporaryDir m_dir;
    QString m_userDirs;
};

TEST_F(CarpetaDialogo, LaPrimeraVezAbreEnImagenesODocumentos)
{
    const struct {
        TaClaseArchivo clase;
        const char *carpeta;
    } casos[] = {
        {TaClaseArchivo::imagenes, "Imágenes"},
        {TaClaseArchivo::documentos, "Documentos"},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(TaCarpetaDialogo::inicial(c.clase), ruta(c.carpeta)) << c.carpeta;
        EXPECT_EQ(carpeta(*chooser(c.clase)), ruta(c.carpeta)) << c.carpeta;
    }
    // Never the folder the program was started from, even where the user folder is missing.
    QDir(ruta("Imágenes")).removeRecursively();
    EXPECT_EQ(carpeta(*chooser(TaClaseArchivo::imagenes)), QDir::cleanPath(QDir::homePath()));
}

TEST_F(CarpetaDialogo, DespuesAbreEnLaUltimaCarpetaUsada)
{
    QFile archivo(ruta("Descargas/viaje/playa.jpg"));
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write("x");
    archivo.close();

    auto primero = chooser(TaClaseArchivo::imagenes);
    primero->setDirectory(ruta("Descargas/viaje"));
    primero->selectFile(archivo.fileName());
    static_cast<QDialog *>(primero.get())->accept();   // what the chooser's Abrir button does
    ASSERT_EQ(primero->result(), QDialog::Accepted);

    // The next photo chooser starts where that photo was, and so after a restart (the settings);
    // a document chooser still starts in Documentos.
    EXPECT_EQ(carpeta(*chooser(TaClaseArchivo::imagenes)), ruta("Descargas/viaje"));
    EXPECT_EQ(QSettings().value(TaCarpetaDialogo::clave(TaClaseArchivo::imagenes)).toString(), ruta("Descargas/viaje"));
    EXPECT_EQ(carpeta(*chooser(TaClaseArchivo::documentos)), ruta("Documentos"));

    // A cancelled chooser changes nothing; a kept folder that went away falls back to Imágenes.
    auto cancelado = chooser(TaClaseArchivo::imagenes);
    cancelado->setDirectory(ruta("Documentos"));
    cancelado->reject();
    EXPECT_EQ(carpeta(*chooser(TaClaseArchivo::imagenes)), ruta("Descargas/viaje"));
    QDir(ruta("Descargas")).removeRecursively();
    EXPECT_EQ(carpeta(*chooser(TaClaseArchivo::imagenes)), ruta("Imágenes"));
}

TEST_F(CarpetaDialogo, UnGuardadoConservaElNombrePropuesto)
{
    auto d = chooser(TaClaseArchivo::documentos, QFileDialog::AcceptSave, QStringLiteral("Resumen · Diciembre.txt"));
    EXPECT_EQ(carpeta(*d), ruta("Documentos"));
    ASSERT_EQ(d->selectedFiles().size(), 1);
    EXPECT_EQ(QDir::cleanPath(d->selectedFiles().first()), ruta("Documentos") + QStringLiteral("/Resumen · Diciembre.txt"));
    static_cast<QDialog *>(d.get())->accept();
    EXPECT_EQ(QSettings().value(TaCarpetaDialogo::clave(TaClaseArchivo::documentos)).toString(), ruta("Documentos"));
}

}   // namespace
