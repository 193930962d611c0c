#pragma once
// Pictures for tests: pictures of one colour, a JPEG with an EXIF orientation block as cameras
// write them, and comparing two pictures of one size.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

#include <algorithm>
#include <cstdlib>

// A picture of one colour, encoded as PNG (test fixtures of the image pipeline).
inline QByteArray pngDeColor(QSize tamano, QColor color, QImage::Format formato = QImage::Format_RGB32)
{
    QImage i(tamano, formato);
    i.fill(color);
    QByteArray datos;
    QBuffer b(&datos);
    b.open(QIODevice::WriteOnly);
    i.save(&b, "PNG");
    return datos;
}

// Whether two colours are the same but for what painting and scaling blend in (each channel).
inline bool coloresParecidos(QColor a, QColor b, int margen = 24)
{
    return std::abs(a.red() - b.red()) <= margen && std::abs(a.green() - b.green()) <= margen
        && std::abs(a.blue() - b.blue()) <= margen;
}

// The JPEG with an EXIF block saying how to turn it (orientation 1 to 8) right after its start.
inline QByteArray conOrientacion(const QByteArray &jpeg, int orientacion)
{
    QByteArray exif("Exif\0\0", 6);
    exif += QByteArray("MM\0\x2A\0\0\0\x08", 8);          // big-endian TIFF, first IFD at 8
    exif += QByteArray("\0\x01", 2);                      // one entry
    exif += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8);    // Orientation, SHORT, one value
    exif += char(0);
    exif += char(orientacion);
    exif += QByteArray(2, 0);
    exif += QByteArray(4, 0);                             // no next IFD
    QByteArray app1("\xFF\xE1", 2);
    const int largo = int(exif.size()) + 2;
    app1 += char(largo >> 8);
    app1 += char(largo & 0xFF);
    return jpeg.left(2) + app1 + exif + jpeg.mid(2);
}

// How far two pixels are apart: the largest difference of one channel.
inline int distanciaDePixeles(QRgb p, QRgb q)
{
    return std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                     std::abs(qAlpha(p) - qAlpha(q))});
}

// The largest difference of one channel between two pictures of one size.
inline int diferenciaMaxima(const QImage &a, const QImage &b)
{
    int maxima = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            maxima = std::max(maxima, distanciaDePixeles(a.pixel(x, y), b.pixel(x, y)));
    return maxima;
}

// How many pixels of two pictures of one size differ by more than `umbral` in some channel.
inline int pixelesDistintos(const QImage &a, const QImage &b, int umbral)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += distanciaDePixeles(a.pixel(x, y), b.pixel(x, y)) > umbral;
    return n;
}

// How many pixels of a picture are within `suma` of `color`, the channels' differences added up.
inline int pixelesCercaDe(const QImage &img, const QColor &color, int suma)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            n += std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) + std::abs(c.blue() - color.blue()) <
                 suma;
        }
    return n;
}
