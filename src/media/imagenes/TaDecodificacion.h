#pragma once
// Turning picture bytes into bitmaps of the pixel size a box needs, and the small size rules
// the media views share. Decoding reads only as many pixels as the box shows (never more than
// the file holds), applies the file's orientation, and refuses pictures whose decoded size
// passes the allocation limit (decompression bombs) before any pixel is allocated. Pure
// functions; any thread may call them (decoding belongs on worker threads).
#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <optional>

class QIODevice;

// How a picture fills its box.
enum class TaAjuste {
    Llenar, // covers the box (cropped by the view)
    Caber,  // fits inside the box
    Entera, // the whole file, whatever the box
};

// What a view asks of the image pipeline: a picture at a box size.
struct TaPedidoImagen {
    QUrl url;
    QSizeF caja;        // points; sizes are raised to multiples of 8
    double escala = 1;  // device pixels per point
    TaAjuste ajuste = TaAjuste::Llenar;
    bool efimera = false; // view-once media: nothing stays on disk or in memory

    // The same request with its box raised to multiples of 8 points.
    TaPedidoImagen normalizado() const;
    // One text per distinct request (after normalizado()): flights and caches key on it.
    QString clave() const;
    friend bool operator==(const TaPedidoImagen &, const TaPedidoImagen &) = default;
};

// A decoded picture with what it is good for.
struct TaImagenLista {
    QImage imagen;
    bool completa = false;       // the file's full size: no larger box can ask for more
    std::optional<int> tope;     // a thumbnail rung decoded whole: the largest side it can give
};

namespace TaDecodificacion {

// The decoded picture may hold at most this many pixels (about 256 MiB of 32-bit pixels),
// and a file is not read when its full size passes it either: a tiny file claiming huge
// dimensions is refused before decoding.
inline constexpr qint64 kPixelesMaximos = 64ll * 1024 * 1024;
// A picture file larger than this is not decoded (the pipeline's downloads stop there too).
inline constexpr qint64 kBytesArchivoMaximos = 64ll << 20;
// Inline previews (base64 text in the message) longer than this are not decoded.
inline constexpr qsizetype kBase64PreviaMaximo = 64 * 1024;
// Previews larger than this on any side are refused.
inline constexpr int kLadoPreviaMaximo = 256;

// The scale from image pixels to box pixels; none for Entera or an empty box/picture.
std::optional<double> factorNecesario(QSize imagen, const TaPedidoImagen &pedido);
// The longest side to decode: at least 1, never more than the picture has.
int pixelesNecesarios(QSize imagen, const TaPedidoImagen &pedido);

// The pixel size of the picture in `dispositivo` as it shows (orientation applied: a picture
// turned a quarter swaps width and height); none when it is not a picture.
std::optional<QSize> dimensiones(QIODevice &dispositivo);

// Decodes the picture of `dispositivo` for `pedido`. `lado` is the thumbnail rung the file
// is (none for a full picture or a poster). None when it is not a picture, is too large, or
// fails to decode.
std::optional<TaImagenLista> decodificar(QIODevice &dispositivo, const TaPedidoImagen &pedido,
                                         std::optional<int> lado = std::nullopt);
std::optional<TaImagenLista> decodificarArchivo(const QString &ruta, const TaPedidoImagen &pedido,
                                                std::optional<int> lado = std::nullopt);

// The tiny preview carried as base64 text in a message; none when empty, too long, not
// base64, not a picture or larger than kLadoPreviaMaximo.
std::optional<QImage> previaInline(const QString &base64);
// A blurred version of a preview, `tamano` pixels, for the box behind a loading picture.
QImage borrosa(const QImage &previa, QSize tamano);

// The size (points) of a photo or video box in a message: aspect ratio `ar` (width / height,
// limited to 0.42…3.2, 1.4 when not finite) and `disponible` points of width; heights stay
// within 112…360 points.
QSizeF medidaCaja(double ar, double disponible);

} // namespace TaDecodificacion
