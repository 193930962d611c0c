/*
 * Works out how many pixels a request needs and decodes a picture to no more than that. Decoding
 * first reads the dimensions, refuses oversized pictures, derives the longest side from box, scale
 * and fit, and only then reads the pixels with a second reader. The result also says whether a
 * larger box could gain anything from the same file. Separate helpers handle inline previews,
 * their blurred backdrop and the size of message boxes.
 */
#include "media/imagenes/TaDecodificacion.h"

#include "media/TaCarpetaPrivada.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <cmath>
#include <unistd.h>

namespace {

double alMultiploDe8(double puntos)
{
    // 201 becomes 208 and 208 stays; zero, negative and NaN sizes become 0, which factorNecesario
    // treats as having no box.
    return puntos > 0 ? std::ceil(puntos / 8.0) * 8.0 : 0.0;
}

QImage paraPintar(QImage imagen)
{
    // One format for every painter: premultiplied ARGB (or opaque RGB32) paints fastest.
    return imagen.convertToFormat(imagen.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                           : QImage::Format_RGB32);
}

} // namespace

TaPedidoImagen TaPedidoImagen::normalizado() const
{
    TaPedidoImagen p = *this;
    p.caja = QSizeF(alMultiploDe8(caja.width()), alMultiploDe8(caja.height()));
    return p;
}

QString TaPedidoImagen::clave() const
{
    const TaPedidoImagen p = normalizado();
    // Indexed by the enum's value, so this order must follow TaAjuste. A 201 x 100 box at scale 2
    // with Llenar ends the key in "|208x104@2|llenar".
    const char *ajustes[] = {"llenar", "caber", "entera"};
    return p.url.toString(QUrl::FullyEncoded) + u'|' + QString::number(p.caja.width()) + u'x'
        + QString::number(p.caja.height()) + u'@' + QString::number(p.escala) + u'|'
        + QLatin1String(ajustes[int(p.ajuste)]) + (p.efimera ? QStringLiteral("|efimera") : QString());
}

namespace TaDecodificacion {

std::optional<double> factorNecesario(QSize imagen, const TaPedidoImagen &pedido)
{
    if (pedido.ajuste == TaAjuste::Entera || pedido.caja.width() <= 0 || pedido.caja.height() <= 0
        || imagen.width() <= 0 || imagen.height() <= 0 || !(pedido.escala > 0))
        return std::nullopt;
    // For a 4000 x 3000 picture in a 400 x 400 box at scale 2, sx is 0.2 and sy about 0.267:
    // Llenar takes the larger so both sides are covered, Caber the smaller so both fit.
    const double sx = pedido.caja.width() * pedido.escala / imagen.width();
    const double sy = pedido.caja.height() * pedido.escala / imagen.height();
    return pedido.ajuste == TaAjuste::Llenar ? std::max(sx, sy) : std::min(sx, sy);
}

int pixelesNecesarios(QSize imagen, const TaPedidoImagen &pedido)
{
    const int m = std::max(imagen.width(), imagen.height());
    if (m <= 0)
        return 1;
    const auto f = factorNecesario(imagen, pedido);
    if (!f)
        return m;
    // Subtracting 1e-9 stops floating-point noise just above a whole number from costing an extra
    // pixel. The example of 4000 x 3000 gives 1067 for Llenar and 800 for Caber; a factor above 1
    // is cut to m, so nothing is enlarged.
    return std::max(1, std::min(int(std::ceil(m * *f - 1e-9)), m));
}

std::optional<QSize> dimensiones(QIODevice &dispositivo)
{
    QImageReader lector(&dispositivo);
    const QSize tamano = lector.size();
    if (!tamano.isValid() || tamano.isEmpty())
        return std::nullopt;
    // The flag is also part of the 270-degree transformations, so both quarter turns swap the
    // sides; mirroring and half turns leave them alone.
    return lector.transformation().testFlag(QImageIOHandler::TransformationRotate90) ? tamano.transposed() : tamano;
}

std::optional<TaImagenLista> decodificar(QIODevice &dispositivo, const TaPedidoImagen &pedido, std::optional<int> lado)
{
    if (!dispositivo.isOpen() && !dispositivo.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 inicio = dispositivo.pos();
    const auto mostrada = dimensiones(dispositivo);
    // The product is taken in 64 bits because two large int sides could overflow before the
    // comparison.
    if (!mostrada || qint64(mostrada->width()) * mostrada->height() > kPixelesMaximos)
        return std::nullopt;
    // Reading the dimensions may have consumed the header, so the new reader must start where the
    // first one did.
    dispositivo.seek(inicio);

    QImageReader lector(&dispositivo);
    lector.setAutoTransform(true);
    lector.setAllocationLimit(int((kPixelesMaximos * 4) >> 20));
    const int mayor = std::max(mostrada->width(), mostrada->height());
    const int n = pixelesNecesarios(*mostrada, pedido);
    if (n < mayor) {
        // The scaled size is of the picture as stored (before turning it): same longest side.
        const QSize guardada = lector.size();
        // Very thin pictures would round to zero on the short side: 10000 x 1 scaled to 100 gives
        // 100 x 0, which expandedTo raises to 100 x 1.
        lector.setScaledSize(guardada.scaled(n, n, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    }
    QImage imagen = lector.read();
    if (imagen.isNull())
        return std::nullopt;

    TaImagenLista lista;
    lista.imagen = paraPintar(std::move(imagen));
    // For a 320 rung read at full size, a longest side of 200 marks the result complete, while 319
    // to 321 sets tope to 320 and leaves completa false. A reduced read sets neither.
    if (!lado) {
        lista.completa = n >= mayor;
    } else if (n < mayor) {
        lista.completa = false;
    } else if (std::abs(mayor - *lado) > 1) {
        lista.completa = true; // the stored picture is smaller than the rung: this is all of it
    } else {
        lista.tope = *lado;
    }
    return lista;
}

std::optional<TaImagenLista> decodificarArchivo(const QString &ruta, const TaPedidoImagen &pedido,
                                                std::optional<int> lado)
{
    // Opened and judged in one step (a device or FIFO put in its place after a check would
    // still be read): a regular file of at most kBytesArchivoMaximos, whose reads end at its
    // last byte.
    const int fd = TaCarpetaPrivada::abrirNormal(ruta, kBytesArchivoMaximos);
    if (fd < 0)
        return std::nullopt;
    QFile archivo;
    // From a successful open on, the QFile owns the descriptor and closes it; until then this
    // function must.
    if (!archivo.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    return decodificar(archivo, pedido, lado);
}

std::optional<QImage> previaInline(const QString &base64)
{
    // The cap comes before any decoding: a long text costs nothing.
    if (base64.isEmpty() || base64.size() > kBase64PreviaMaximo)
        return std::nullopt;
    const auto bytes = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes || bytes.decoded.isEmpty())
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes.decoded);
    buffer.open(QIODevice::ReadOnly);
    const auto tamano = dimensiones(buffer);
    // Checked from the dimensions alone, so an oversized preview is refused before its pixels are
    // decoded.
    if (!tamano || tamano->width() > kLadoPreviaMaximo || tamano->height() > kLadoPreviaMaximo)
        return std::nullopt;
    buffer.seek(0);
    QImageReader lector(&buffer);
    lector.setAutoTransform(true);
    QImage imagen = lector.read();
    if (imagen.isNull())
        return std::nullopt;
    return paraPintar(std::move(imagen));
}

QImage borrosa(const QImage &previa, QSize tamano)
{
    if (previa.isNull() || tamano.isEmpty())
        return {};
    // Down to a few pixels and smoothly back up: a soft wash of the picture's colours.
    const QImage diminuta = previa.scaled(QSize(12, 12), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The intermediate step at a quarter of the target spreads the enlargement over two smooth
    // passes, and ignoring the aspect ratio makes the wash fill the whole box.
    const QImage media = diminuta.scaled(tamano / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return paraPintar(media.scaled(tamano, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

QSizeF medidaCaja(double ar, double disponible)
{
    const double r = std::isfinite(ar) ? std::clamp(ar, 0.42, 3.2) : 1.4;
    double ancho = std::max(disponible, 120.0);
    double alto = ancho / r;
    if (alto > 360) {
        alto = 360;
        // A ratio of 0.5 with 300 points gives a height of 600, so the box becomes 180 x 360 and
        // keeps its ratio.
        ancho = std::min(r * 360, ancho);
    } else if (alto < 112) {
        alto = 112;
        // Here the width is already below r * 112, so it stays: a ratio of 3.2 with 300 points
        // gives 300 x 112, taller than the ratio asks.
        ancho = std::min(r * 112, ancho);
    }
    return {ancho, alto};
}

} // namespace TaDecodificacion
