/*
 * Paints a logo square by trying in turn the artwork unpacked from the build-time table, the image
 * read from the resources or data folders, and a symbol of the icon font. The appearance in force
 * picks the light or dark variant at each paint. The loaded images are one process-wide state
 * shared by the logo widgets, and replacing them also turns the build-time table off, so that the
 * replacement is what gets painted. Images unpacked from the table are kept apart and survive a
 * reset of that state.
 */
#include "theme/color/TaLogo.h"

#include "theme/controles/TaAccesible.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaPintura.h"
#include "theme/logo/DibujoLogo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QStandardPaths>

#include <array>
#include <cstring>
#include <optional>

namespace {

// An empty optional means not looked up yet; one holding a null image means looked up and not
// found, so a failed search is not repeated at each paint.
struct Imagenes {
    std::optional<QImage> claro;
    std::optional<QImage> oscuro;
    bool fijadas = false;   // replaced by fijarImagenes: the drawn ones are not theirs
};

// The logo drawn at build time at the sides the app shows it at (theme/logo/GenerarLogo.cpp).
struct LogoDibujado {
    const char *nombre;
    int lado;
    int escala;
    int ancho;
    int alto;
    int porLinea;
    const unsigned char *datos;   // qCompress'd premultiplied ARGB
    int bytes;
};
#include "theme/LogosDibujados.inc"

// The drawn image of the artwork `nombre` at `lado` points and `escala` pixels per point; null
// when none was drawn at that size. Each is unpacked once per process.
QImage dibujado(const char *nombre, double lado, qreal escala)
{
    // One slot per table entry, in the table's order. A failed unpack is kept as a null image and
    // not tried again.
    static std::array<std::optional<QImage>, std::size(kLogosDibujados)> hechos;
    for (std::size_t k = 0; k < std::size(kLogosDibujados); ++k) {
        const LogoDibujado &d = kLogosDibujados[k];
        // Exact match, nothing is scaled: a side of 64.5 or a ratio of 1.5 finds no entry, as both
        // fields are whole numbers.
        if (qstrcmp(d.nombre, nombre) != 0 || d.lado != lado || d.escala != escala)
            continue;
        if (!hechos[k]) {
            QImage i(d.ancho, d.alto, QImage::Format_ARGB32_Premultiplied);
            const QByteArray bytes = qUncompress(d.datos, d.bytes);
            // The rows are copied as one block, so the image's stride must equal the table's and
            // the unpacked size must be stride times height: 128 pixels at 4 bytes each make 512
            // bytes a line. With a mismatch the copy would skew the picture or run past a buffer.
            if (i.bytesPerLine() == d.porLinea && bytes.size() == qsizetype(d.porLinea) * d.alto) {
                std::memcpy(i.bits(), bytes.constData(), bytes.size());
                // Makes a 128-pixel image at scale 2 draw 64 points wide.
                i.setDevicePixelRatio(d.escala);
            } else {
                i = QImage();
            }
            hechos[k] = i;
        }
        return *hechos[k];
    }
    return {};
}

Imagenes &imagenes()
{
    static Imagenes i;
    return i;
}

QImage leer(const QString &ruta)
{
    QImageReader lector(ruta);
    lector.setAutoTransform(true);
    return lector.read();
}

} // namespace

TaLogo::TaLogo(double lado, QWidget *parent)
    : QWidget(parent)
    , m_lado(lado)
{
    TaAccesible::fijarRol(this, QAccessible::Graphic);
    setAccessibleName(QStringLiteral("Tandelo"));
    // Rounded up so that a fractional side is not cut off: 22.5 gives a widget of 23, while
    // painting still uses 22.5.
    const int l = int(std::ceil(lado));
    setFixedSize(l, l);
    taSeguirTema(this);
}

QStringList TaLogo::carpetasPorOmision()
{
    QStringList r;
    for (const QString &d : QStandardPaths::standardLocations(QStandardPaths::AppDataLocation))
        r << QDir(d).filePath(QStringLiteral("imagenes"));
    if (QCoreApplication::instance())
        r << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/tandelo/imagenes"));
    return r;
}

QImage TaLogo::cargar(const QStringList &nombres, const QStringList &carpetas)
{
    // Name order outranks place: the first name found in a folder wins over the second one
    // compiled in. A file that exists but cannot be decoded is passed over and the search goes on.
    for (const QString &nombre : nombres) {
        for (const char *ext : {".png", ".svg"}) {
            const QString recurso = QStringLiteral(":/imagenes/") + nombre + QLatin1String(ext);
            if (QFileInfo::exists(recurso)) {
                const QImage i = leer(recurso);
                if (!i.isNull())
                    return i;
            }
        }
        for (const QString &carpeta : carpetas) {
            const QString archivo = QDir(carpeta).filePath(nombre + QStringLiteral(".png"));
            if (!QFileInfo::exists(archivo))
                continue;
            const QImage i = leer(archivo);
            if (!i.isNull())
                return i;
        }
    }
    return {};
}

QImage TaLogo::sobreClaro()
{
    auto &i = imagenes();
    if (!i.claro)
        i.claro = cargar({QStringLiteral("tandelo_bird"), QStringLiteral("tandelo_logo")});
    return *i.claro;
}

QImage TaLogo::sobreOscuro()
{
    auto &i = imagenes();
    if (!i.oscuro)
        i.oscuro = cargar({QStringLiteral("tandelo_bird_fondo_azul"), QStringLiteral("tandelo_bird"),
                           QStringLiteral("tandelo_logo")});
    return *i.oscuro;
}

void TaLogo::fijarImagenes(const QImage &claro, const QImage &oscuro)
{
    // A null image given here counts as looked up, so painting falls back to the symbol instead of
    // loading the app's own.
    imagenes().claro = claro;
    imagenes().oscuro = oscuro;
    imagenes().fijadas = true;
}

void TaLogo::volverALasPropias()
{
    imagenes() = Imagenes();
}

QImage TaLogo::dibujado(bool sobreOscuro, double lado, qreal escala)
{
    if (imagenes().fijadas)
        return {};
    return ::dibujado(sobreOscuro ? "tandelo_bird_fondo_azul" : "tandelo_bird", lado, escala);
}

QImage TaLogo::dibujadoActual() const
{
    return dibujado(TaApariencia::compartida().oscuro(), m_lado, devicePixelRatioF());
}

QImage TaLogo::imagenActual() const
{
    return TaApariencia::compartida().oscuro() ? sobreOscuro() : sobreClaro();
}

QSize TaLogo::sizeHint() const
{
    const int l = int(std::ceil(m_lado));
    return {l, l};
}

void TaLogo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The artwork as drawn at build time for this side: the same pixels, without reading the SVG.
    if (const QImage hecho = dibujadoActual(); !hecho.isNull()) {
        p.drawImage(QPointF(0, 0), hecho);
        return;
    }
    if (const QImage imagen = imagenActual(); !imagen.isNull()) {
        taDibujarLogo(p, imagen, m_lado);
        return;
    }
    TaPintura::simbolo(p, QRectF(0, 0, m_lado, m_lado), QStringLiteral("bubble.left.and.bubble.right.fill"), m_lado * 0.58,
                       TaColor::marca().actual());
}
