// What a web address's bytes are judged to be before they become a profile photo: by content,
// never by name, within the pipeline's pixel limit.
#include "settings/perfil/AjustesFotoWeb.h"

#include "media/imagenes/TaDecodificacion.h"
#include "support/ImagenesDePrueba.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

QByteArray codificar(const QImage &imagen, const char *formato)
{
    QByteArray datos;
    QBuffer b(&datos);
    b.open(QIODevice::WriteOnly);
    imagen.save(&b, formato);
    return datos;
}

} // namespace

TEST(FotoWeb, LoQueLlegaSeJuzgaPorSuContenido)
{
    using F = AjustesFotoWeb::Fallo;
    // 9000 × 9000 is past the pixel limit though the file is small (one bit a pixel).
    QImage bomba(9000, 9000, QImage::Format_Mono);
    bomba.fill(0);
    ASSERT_GT(qint64(bomba.width()) * bomba.height(), TaDecodificacion::kPixelesMaximos);
    const QByteArray png = pngDeColor(QSize(64, 48), Qt::red);
    struct Caso {
        const char *que;
        QByteArray datos;
        F esperado;
    };
    const Caso casos[] = {
        {"png", png, F::ninguno},
        {"jpeg", codificar(QImage(QSize(120, 80), QImage::Format_RGB32), "JPG"), F::ninguno},
        {"html", "<!doctype html><html><img src=foto.jpg></html>", F::noEsImagen},
        {"nada", QByteArray(), F::noEsImagen},
        {"png cortado tras la cabecera", png.left(24), F::noEsImagen},
        {"bomba", codificar(bomba, "PNG"), F::demasiadoGrande},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        EXPECT_EQ(AjustesFotoWeb::comoImagen(c.datos), c.esperado);
    }
}

TEST(FotoWeb, CadaFalloTieneSuFraseConSusTopes)
{
    using F = AjustesFotoWeb::Fallo;
    EXPECT_EQ(AjustesFotoWeb::mensaje(F::ninguno), QString());
    EXPECT_TRUE(AjustesFotoWeb::mensaje(F::demasiadoGrande).contains(QStringLiteral("(el máximo es 10.0 MB)")));
    EXPECT_TRUE(AjustesFotoWeb::mensaje(F::tardaDemasiado).contains(QStringLiteral("en 15 segundos.")));
    EXPECT_TRUE(AjustesFotoWeb::mensaje(F::tardaDemasiado, 800).contains(QStringLiteral("en 1 segundo.")));
    EXPECT_TRUE(AjustesFotoWeb::mensaje(F::demasiadoGrande, 1000, 2048).contains(QStringLiteral("(el máximo es 2 KB)")));
}
