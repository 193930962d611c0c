// Export files: the file name rule, the contact card's escaping, folding and fields, and the
// atomic writes into this user's private folder under the temporary location.
#include "company/comun/ExportarEmpresa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace ExportarEmpresa;

namespace {

// The temporary location of the test: a folder of its own, as TMPDIR.
struct TemporalPropio {
    QTemporaryDir dir;
    QByteArray antes = qgetenv("TMPDIR");
    TemporalPropio() { qputenv("TMPDIR", dir.path().toLocal8Bit()); }
    ~TemporalPropio()
    {
        if (antes.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", antes);
    }
};

int modo(const QString &ruta)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(ruta).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

} // namespace

TEST(ExportarEmpresa, NombreDeArchivo)
{
    EXPECT_EQ(nombreArchivo(" Ventas/2026: enero "), "Ventas-2026- enero");
    EXPECT_EQ(nombreArchivo(" \n\t "), "Tandelo");
    TemporalPropio tmp;
    // A blank name, the extension given with or without its point.
    for (const char *ext : {".csv", "csv"}) {
        const auto r = archivoTemporal("a", "  ", ext);
        ASSERT_TRUE(r) << ext;
        EXPECT_EQ(QFileInfo(*r).fileName(), "Tandelo.csv") << ext;
    }
    const auto directorio = archivoTemporal("a", "Directorio ", "csv");
    ASSERT_TRUE(directorio);
    EXPECT_EQ(QFileInfo(*directorio).fileName(), "Directorio.csv");
    // A name another member wrote: no control character reaches the disk, no name is too long.
    const auto raro = archivoTemporal("a", QStringLiteral("Pan\x01\nCafé ") + QString(300, QLatin1Char('x')), "csv");
    ASSERT_TRUE(raro);
    EXPECT_TRUE(raro->endsWith(".csv"));
    EXPECT_LE(QFileInfo(*raro).fileName().toUtf8().size(), 255);
    EXPECT_FALSE(QFileInfo(*raro).fileName().contains(QChar(1)));
}

TEST(ExportarEmpresa, SoloLasLeeSuUsuario)
{
    TemporalPropio tmp;
    const auto r = archivoTemporal("nombre,telefono\nAna,555", "Directorio Norte", "csv");
    ASSERT_TRUE(r);
    const QString carpeta = QFileInfo(*r).path();
    EXPECT_NE(QDir::cleanPath(carpeta), QDir::cleanPath(tmp.dir.path())) << "not loose in the shared temporary folder";
    EXPECT_EQ(QDir::cleanPath(QFileInfo(carpeta).path()), QDir::cleanPath(tmp.dir.path()));
    EXPECT_EQ(modo(carpeta), 0700);
    EXPECT_EQ(modo(*r), 0600);
    const auto v = vCardTemporal("Ana Gil", "", "", "", "555");
    ASSERT_TRUE(v);
    EXPECT_EQ(QFileInfo(*v).path(), carpeta);
    EXPECT_EQ(modo(*v), 0600);
    // A folder of this user left open is narrowed again.
    ASSERT_EQ(::chmod(QFile::encodeName(carpeta).constData(), 0755), 0);
    ASSERT_TRUE(archivoTemporal("x", "Directorio Norte", "csv"));
    EXPECT_EQ(modo(carpeta), 0700);

    // A link planted where the folder goes is not followed: nothing is written through it.
    TemporalPropio otro;
    QTemporaryDir ajena;
    ASSERT_TRUE(QFile::link(ajena.path(), carpetaExportes()));
    EXPECT_FALSE(archivoTemporal("secreto", "Directorio Norte", "csv"));
    EXPECT_FALSE(vCardTemporal("Ana Gil", "", "", "", "555"));
    EXPECT_TRUE(QDir(ajena.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST(ExportarEmpresa, LaTarjetaEscapaYPliega)
{
    const QByteArray c = vCard("  Ana   María  de la Paz ", "Jefa; de turno", "Pan, Café y \\Té", "ana@x.test", "+52 55\n1234");
    const QString t = QString::fromUtf8(c);
    EXPECT_TRUE(t.startsWith("BEGIN:VCARD\r\nVERSION:3.0\r\n"));
    EXPECT_TRUE(t.contains("N:María de la Paz;Ana;;;\r\n")) << t.toStdString();
    EXPECT_TRUE(t.contains("FN:Ana María de la Paz\r\n"));
    EXPECT_TRUE(t.contains("TITLE:Jefa\\; de turno\r\n"));
    EXPECT_TRUE(t.contains("ORG:Pan\\, Café y \\\\Té\r\n"));
    EXPECT_TRUE(t.contains("EMAIL;TYPE=INTERNET,WORK:ana@x.test\r\n"));
    EXPECT_TRUE(t.contains("TEL;TYPE=MAIN,VOICE:+52 55\\n1234\r\n")) << "a line break never starts a property";
    EXPECT_TRUE(t.endsWith("END:VCARD\r\n"));

    // One word: no family name; only spaces: the text itself as the given name; the rest left out.
    EXPECT_TRUE(QString::fromUtf8(vCard("Ana", "", "", "", "")).contains("N:;Ana;;;\r\n"));
    const QString vacia = QString::fromUtf8(vCard("   ", "", "", "", ""));
    EXPECT_TRUE(vacia.contains("N:;   ;;;\r\n"));
    EXPECT_FALSE(vacia.contains("TITLE") || vacia.contains("ORG") || vacia.contains("EMAIL") || vacia.contains("TEL"));

    // A long value is folded at 75 octets, never inside a character.
    const QByteArray larga = vCard("Ana", QString(60, QChar(0x00F1)), "", "", "");
    for (const QByteArray &l : larga.split('\n')) {
        EXPECT_LE(l.size(), 76) << l.toStdString();   // 75 octets and the CR
        EXPECT_TRUE(QString::fromUtf8(l).toUtf8() == l) << "no broken sequence";
    }
    QByteArray junta = larga;
    junta.replace("\r\n ", "");
    EXPECT_TRUE(QString::fromUtf8(junta).contains("TITLE:" + QString(60, QChar(0x00F1)) + "\r\n"));
}

TEST(ExportarEmpresa, SeEscribeYSeReemplaza)
{
    TemporalPropio tmp;
    const auto a = vCardTemporal("Beto: Gil", "", "", "", "");
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->endsWith("/Beto- Gil.vcf"));
    const auto b = vCardTemporal("Beto: Gil", "Cajero", "", "", "");
    ASSERT_EQ(a, b);
    QFile f(*b);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("TITLE:Cajero"));
    f.close();
    QFile::remove(*b);
    const auto t = archivoTemporal("uno,dos\nñ", "export", "csv");
    ASSERT_TRUE(t);
    QFile g(*t);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(), QByteArray("uno,dos\n\xc3\xb1"));
    g.close();
    QFile::remove(*t);
}
