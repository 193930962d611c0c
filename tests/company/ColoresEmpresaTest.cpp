// The company colour's names and the dominant colours of a logo.
#include "company/ColoresEmpresa.h"

#include <QBuffer>
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QByteArray png(const QImage &img)
{
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

// Vertical bands of the given colours and widths (in a 100-pixel-high image).
QImage bandas(const QList<std::pair<QColor, int>> &b)
{
    int ancho = 0;
    for (const auto &x : b)
        ancho += x.second;
    QImage img(ancho, 100, QImage::Format_ARGB32);
    QPainter p(&img);
    int x = 0;
    for (const auto &[c, w] : b) {
        p.fillRect(x, 0, w, 100, c);
        x += w;
    }
    return img;
}

} // namespace

TEST(ColoresEmpresa, Nombres)
{
    EXPECT_EQ(taNombreColorEmpresa(0xFF007A7A), "Turquesa");
    EXPECT_EQ(taNombreColorEmpresa(0xFF00A3A3), "Turquesa") << "the earlier palette";
    EXPECT_EQ(taNombreColorEmpresa(0x00007A7A), "Turquesa") << "only the low 24 bits";
    EXPECT_EQ(taNombreColorEmpresa(0xFF123456), "El color del logo");
    EXPECT_EQ(taNombreColorEmpresa(std::nullopt), "El azul de Tandelo");
    EXPECT_EQ(kTaPaletaColorEmpresa().size(), 23);
    EXPECT_EQ(kTaColoresEmpresaAnteriores().size(), 7);
}

TEST(ColoresEmpresa, ColoresDelLogo)
{
    EXPECT_TRUE(taColoresDeLogo("no es una imagen").isEmpty());
    QImage transparente(40, 40, QImage::Format_ARGB32);
    transparente.fill(Qt::transparent);
    EXPECT_TRUE(taColoresDeLogo(png(transparente)).isEmpty());
    EXPECT_TRUE(taColoresDeLogo(png(bandas({{QColor(128, 128, 128), 50}, {Qt::white, 50}, {QColor(10, 10, 10), 50}}))).isEmpty())
        << "greys, whites and near-blacks";

    // One flat colour that passes the limits: exactly it (a large image reduced first).
    QImage plano(800, 300, QImage::Format_ARGB32);
    plano.fill(QColor(0x1F, 0x7A, 0xE0));
    EXPECT_EQ(taColoresDeLogo(png(plano)), QList<quint32>{0xFF1F7AE0});

    // Two close colours: only the larger one.
    EXPECT_EQ(taColoresDeLogo(png(bandas({{QColor(200, 40, 40), 60}, {QColor(190, 30, 50), 40}}))), QList<quint32>{0xFFC82828});

    // Five strong colours far apart, each at least a tenth of the largest: the four largest.
    const QList<quint32> cinco = taColoresDeLogo(png(bandas({{QColor(220, 30, 30), 50},
                                                             {QColor(30, 160, 40), 40},
                                                             {QColor(30, 60, 220), 30},
                                                             {QColor(230, 200, 20), 20},
                                                             {QColor(150, 30, 200), 10}})));
    EXPECT_EQ(cinco, (QList<quint32>{0xFFDC1E1E, 0xFF1EA028, 0xFF1E3CDC, 0xFFE6C814}));

    // A bucket below a tenth of the largest is never offered.
    EXPECT_EQ(taColoresDeLogo(png(bandas({{QColor(220, 30, 30), 300}, {QColor(30, 60, 220), 20}}))).size(), 1);

    // Alpha 127 is ignored, 128 counts (un-premultiplied).
    QImage medio(10, 10, QImage::Format_ARGB32);
    medio.fill(QColor(30, 60, 220, 127));
    EXPECT_TRUE(taColoresDeLogo(png(medio)).isEmpty());
    medio.fill(QColor(30, 60, 220, 128));
    const QList<quint32> r = taColoresDeLogo(png(medio));
    ASSERT_EQ(r.size(), 1);
    const int b = int(r.front() & 0xFF);
    EXPECT_NEAR(b, 220, 2);
}

TEST(ColoresEmpresa, SoloDescargaDeLaWeb)
{
    QNetworkAccessManager red;
    EXPECT_TRUE(QCoro::waitFor(taColoresDelLogoGuardado(red, "   ")).isEmpty());
    EXPECT_TRUE(QCoro::waitFor(taColoresDelLogoGuardado(red, "file:///etc/hostname")).isEmpty()) << "no local files";
    EXPECT_TRUE(QCoro::waitFor(taColoresDelLogoGuardado(red, "https://")).isEmpty());
}
