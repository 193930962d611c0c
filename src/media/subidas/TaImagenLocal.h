#pragma once
// Picture preparation before an upload: a JPEG of bounded size (when that is smaller than the
// picked file), the aspect ratio of the upright picture and a tiny PNG preview (32 pixels wide,
// Base64, at most 6,000 characters) that a message document can carry. Pictures are decoded at
// the size asked for (never at full size when the codec can avoid it) and turned upright by
// their EXIF orientation. `preparar` runs on the worker pool; the rest is pure, any thread.
#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <optional>

namespace TaImagenLocal {

struct Listo {
    std::optional<QByteArray> jpeg; // what to upload instead of the file; none: the file itself
    double ar = 0;
    std::optional<QString> preview;
    friend bool operator==(const Listo &, const Listo &) = default;
};

// The upright pixel size of the picture in `archivo`.
std::optional<QSizeF> dimensiones(const QString &archivo);
// The picture upright, its longest side at most `maxPixeles` (never enlarged).
std::optional<QImage> escalar(const QString &archivo, int maxPixeles);
std::optional<QByteArray> codificar(const QImage &imagen, bool comoJPEG, double calidad);
// The tiny preview of a picture whose upright size is `tamano`: 32 pixels wide (or its own size
// when narrower), PNG in Base64; none when it cannot be made or is longer than 6,000 characters.
std::optional<QString> previewDe(const QString &archivo, QSizeF tamano);
// A picture already reduced to a preview's size as that text: PNG in Base64 without line breaks;
// none when it cannot be encoded or is longer than 6,000 characters.
std::optional<QString> previewDeImagen(const QImage &mini);

Listo trabajar(const QString &archivo, double anchoMax, double ladoMax, double calidad, bool *ok);
// None when the file is no readable picture.
QCoro::Task<std::optional<Listo>> preparar(QString archivo, double anchoMax = 1600, double ladoMax = 2400,
                                           double calidad = 0.82);

} // namespace TaImagenLocal
