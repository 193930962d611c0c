// Writes, at build time, the logo as TaLogo paints it at the sides the app shows it at (64, 72
// and 88 points, at 1 and 2 pixels per point), from the same artwork read the same way: its
// SVG read at its own size (512 × 512), drawn fitted into the square with smooth scaling onto a
// transparent image. TaLogo paints the drawn image where one is there for its side, so the
// window's first frame neither opens the SVG plugin nor renders the artwork (half a million
// pixels) to shrink it. The images are kept compressed (zlib, qCompress), premultiplied ARGB.
// Usage: tandelo_logo_dibujado <output file> <name>=<svg file>...
#include "theme/logo/DibujoLogo.h"

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>

#include <cstdio>

namespace {

constexpr int kLados[] = {64, 72, 88};
constexpr int kEscalas[] = {1, 2};

// The artwork fitted into the square of `lado` points, as TaLogo::paintEvent draws it.
QImage dibujar(const QImage &arte, int lado, int escala)
{
    QImage r(lado * escala, lado * escala, QImage::Format_ARGB32_Premultiplied);
    r.setDevicePixelRatio(escala);
    r.fill(Qt::transparent);
    QPainter p(&r);
    taDibujarLogo(p, arte, lado);
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "uso: tandelo_logo_dibujado <archivo> <nombre>=<svg>...\n");
        return 2;
    }
    QByteArray salida = "// Written by tandelo_logo_dibujado (theme/logo/GenerarLogo.cpp): do not edit.\n";
    QByteArray tabla = "const LogoDibujado kLogosDibujados[] = {\n";
    int n = 0;
    for (int i = 2; i < argc; ++i) {
        const QByteArray arg = argv[i];
        const qsizetype igual = arg.indexOf('=');
        if (igual <= 0) {
            std::fprintf(stderr, "tandelo_logo_dibujado: «%s» no es nombre=archivo\n", argv[i]);
            return 2;
        }
        const QByteArray nombre = arg.left(igual);
        QImageReader lector(QString::fromLocal8Bit(arg.mid(igual + 1)));
        lector.setAutoTransform(true);
        const QImage arte = lector.read();
        if (arte.isNull()) {
            std::fprintf(stderr, "tandelo_logo_dibujado: no se pudo leer %s: %s\n", arg.mid(igual + 1).constData(),
                         qPrintable(lector.errorString()));
            return 1;
        }
        for (const int lado : kLados)
            for (const int escala : kEscalas) {
                const QImage d = dibujar(arte, lado, escala);
                const QByteArray datos =
                    qCompress(QByteArray(reinterpret_cast<const char *>(d.constBits()), d.sizeInBytes()), 9);
                const QByteArray id = "kLogo" + QByteArray::number(n++);
                salida += "static const unsigned char " + id + "[] = {";
                for (qsizetype k = 0; k < datos.size(); ++k)
                    salida += (k % 24 ? "" : "\n    ") + QByteArray::number(quint8(datos[k])) + ',';
                salida += "\n};\n";
                tabla += "    {\"" + nombre + "\", " + QByteArray::number(lado) + ", " + QByteArray::number(escala) + ", "
                    + QByteArray::number(d.width()) + ", " + QByteArray::number(d.height()) + ", " + QByteArray::number(d.bytesPerLine())
                    + ", " + id + ", " + QByteArray::number(datos.size()) + "},\n";
            }
    }
    salida += tabla + "};\n";
    QFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(salida) != salida.size()) {
        std::fprintf(stderr, "tandelo_logo_dibujado: no se pudo escribir %s\n", argv[1]);
        return 1;
    }
    return 0;
}
