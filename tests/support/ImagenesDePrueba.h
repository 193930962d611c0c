#pragma once
// Pictures for tests: pictures of one colour, and a JPEG with an EXIF orientation block as
// cameras write them.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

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
