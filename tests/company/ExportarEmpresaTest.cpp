// Export files: the file name rule, the contact card's escaping, folding and fields, and the
// atomic writes into the temporary folder.
#include "company/ExportarEmpresa.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace ExportarEmpresa;

TEST(ExportarEmpresa, NombreDeArchivo)
{
    EXPECT_EQ(nombreArchivo(" Ventas/2026: enero "), "Ventas-2026- enero");
    EXPECT_EQ(nombreArchivo(" \n\t "), "Tandelo");
    const auto r = archivoTemporal("a", "  ", ".csv");
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->endsWith("/Tandelo..csv"));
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
