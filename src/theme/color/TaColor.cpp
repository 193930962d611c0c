/*
 * Turns dark/light colour pairs into concrete colours, supplies the app's palette, and does the
 * conversions and contrast arithmetic behind the company colour. A pair stays unresolved while a
 * view holds it; resolver picks a side, and taComponentes hands that side as doubles to the HSL
 * and luminance functions, with taByte leading back to bytes. Pairs built with conRol also read
 * the live application palette, so the same pair can give another result after the palette
 * changes. taSeguirTema closes the loop by asking a widget to paint again when either shared
 * notifier signals.
 */
#include "theme/color/TaColor.h"

#include "theme/color/TaMarcaEmpresa.h"
#include "theme/color/TaApariencia.h"

#include <QApplication>
#include <QHashFunctions>
#include <QWidget>
#include <cmath>

TaColor::TaColor(const QColor &oscuro, const QColor &claro)
    : m_oscuro(oscuro)
    , m_claro(claro)
{
}

TaColor::TaColor(const QColor &fijo)
    : m_oscuro(fijo)
    , m_claro(fijo)
{
}

TaColor TaColor::deArgb(qint64 argb)
{
    // The mask goes through quint64 so that negative input is well defined: -1 becomes 0xFFFFFFFF,
    // opaque white. A value with an empty alpha byte, such as 0x00FF0000, comes out fully
    // transparent.
    return TaColor(taQColor(quint32(quint64(argb) & 0xFFFFFFFFu)));
}

TaColor TaColor::conRol(QPalette::ColorRole rolOscuro, const QColor &respaldoOscuro,
                        QPalette::ColorRole rolClaro, const QColor &respaldoClaro)
{
    TaColor c(respaldoOscuro, respaldoClaro);
    // A side given NoRole keeps its fallback in both appearances, which is how lienzo fixes its
    // light side.
    c.m_rolOscuro = rolOscuro;
    c.m_rolClaro = rolClaro;
    return c;
}

QColor TaColor::resolver(bool oscuro) const
{
    // The tests below run in order: a side without a role asks nothing of the application, and
    // without a QApplication the shared appearance and the palette stay untouched. While dark is
    // in force, etiqueta().resolver(false) gives the stored 1D1D1F, not the palette's text colour.
    const QPalette::ColorRole rol = oscuro ? m_rolOscuro : m_rolClaro;
    // The application palette describes only the appearance in force, so a
    // role is honoured for that side alone.
    if (rol != QPalette::NoRole && qApp && TaApariencia::compartida().oscuro() == oscuro)
        return QApplication::palette().color(rol);
    return oscuro ? m_oscuro : m_claro;
}

QColor TaColor::actual() const
{
    return resolver(TaApariencia::compartida().oscuro());
}

size_t TaColor::hash(size_t semilla) const
{
    // Covers the same six members as the defaulted equality, so equal pairs hash alike. The spec
    // is included because an invalid QColor and opaque black can carry the same channel values.
    return qHashMulti(semilla, quint64(m_oscuro.rgba64()), quint64(m_claro.rgba64()), int(m_oscuro.spec()),
                      int(m_claro.spec()), int(m_rolOscuro), int(m_rolClaro));
}

// --- palette -----------------------------------------------------------------

TaColor TaColor::naranja() { return taDinamico(0xFFFF9230, 0xFFFF8D28); }
TaColor TaColor::morado() { return taDinamico(0xFFDB34F2, 0xFFCB30E0); }
TaColor TaColor::verde() { return taDinamico(0xFF30D158, 0xFF34C759); }
TaColor TaColor::azul() { return taDinamico(0xFF0091FF, 0xFF0088FF); }
TaColor TaColor::cian() { return taDinamico(0xFF2DD4BF, 0xFF14B8A6); }
TaColor TaColor::amarillo() { return taDinamico(0xFFFFD600, 0xFFFFCC00); }
TaColor TaColor::rojo() { return taDinamico(0xFFFF4245, 0xFFFF383C); }
TaColor TaColor::indigo() { return taDinamico(0xFF7B79F0, 0xFF5457E6); }
TaColor TaColor::rosa() { return taDinamico(0xFFFF6096, 0xFFF23C7A); }
TaColor TaColor::gris() { return taDinamico(0xFF98989D, 0xFF8E8E93); }
TaColor TaColor::etiqueta2() { return taDinamico(0xFF9C9CA2, 0xFF6C6C70); }
TaColor TaColor::etiqueta3() { return taDinamico(0xFF78787C, 0xFF86868A); }
TaColor TaColor::relleno() { return taDinamico(0x14FFFFFF, 0x14000000); }
TaColor TaColor::superficie() { return taDinamico(0xFF2C2C2E, 0xFFFFFFFF); }
TaColor TaColor::superficie2() { return taDinamico(0xFF333335, 0xFFF2F2F7); }
TaColor TaColor::superficieFlotante() { return taDinamico(0xFF1E1E1E, 0xFFFFFFFF); }
TaColor TaColor::sombra() { return taDinamico(0x40000000, 0x14000000); }
TaColor TaColor::sombraBurbuja() { return taDinamico(0x33000000, 0x0F000000); }
TaColor TaColor::verdeBadge() { return taDinamico(0xFF128140, 0xFF0E7E39); }
TaColor TaColor::celeste() { return taDinamico(0xFF6FD3FF, 0xFF53BDEB); }
TaColor TaColor::fondoChat() { return taDinamico(0xFF0E1626, 0xFFEAF1FB); }
TaColor TaColor::marcaPorDefecto() { return taDinamico(0xFF4E9BF0, 0xFF1F7AE0); }
TaColor TaColor::marcaSolidaPorDefecto() { return taDinamico(0xFF0A68D6, 0xFF0057D9); }

TaColor TaColor::etiqueta()
{
    // Off-screen sides: the near-white and near-black of the desktop's label text.
    return conRol(QPalette::WindowText, taQColor(0xFFF2F2F2), QPalette::WindowText, taQColor(0xFF1D1D1F));
}

TaColor TaColor::separador()
{
    return taDinamico(0x26FFFFFF, 0x1F000000);
}

TaColor TaColor::lienzo()
{
    // The dark side is the desktop's own window colour; 1E1E1E stands in for
    // it while the light appearance is in force.
    return conRol(QPalette::Window, taQColor(0xFF1E1E1E), QPalette::NoRole, taQColor(0xFFF2F2F7));
}

TaColor TaColor::tinte(const TaColor &color)
{
    // Resolved once here, not at every paint.
    const TaComponentes o = taComponentes(color, true);
    // A role does not survive the tint: the palette value read at this call is frozen into the
    // result. An invalid colour gives a black tint.
    const TaComponentes c = taComponentes(color, false);
    return TaColor(QColor::fromRgbF(float(o.r), float(o.g), float(o.b), 0.24f),
                   QColor::fromRgbF(float(c.r), float(c.g), float(c.b), 0.16f));
}

TaColor TaColor::animo(int valor)
{
    // No range is enforced: zero and negatives are red, while 6, 8 and everything from 10 up reach
    // the final green.
    if (valor < 3)
        return rojo();
    if (valor == 3 || valor == 4)
        return naranja();
    if (valor == 5)
        return gris();
    if (valor == 7 || valor == 9)
        return cian();
    return verde();
}

// --- conversions ------------------------------------------------------------------

QColor taQColor(quint32 argb)
{
    // Channels are passed one by one because the QColor constructor taking a QRgb ignores its
    // alpha.
    return QColor::fromRgb(qRed(argb), qGreen(argb), qBlue(argb), qAlpha(argb));
}

quint32 taArgb(const QColor &color)
{
    const QColor c = color.toRgb();
    return (quint32(taByte(c.alphaF())) << 24) | (quint32(taByte(c.redF())) << 16)
        | (quint32(taByte(c.greenF())) << 8) | quint32(taByte(c.blueF()));
}

TaColor taDinamico(quint32 oscuro, quint32 claro)
{
    return TaColor(taQColor(oscuro), taQColor(claro));
}

TaComponentes taComponentes(const TaColor &color, bool oscuro)
{
    const QColor c = color.resolver(oscuro);
    if (!c.isValid())
        return {};
    const QColor s = c.toRgb();
    return {s.redF(), s.greenF(), s.blueF(), s.alphaF()};
}

TaHsl taRgbAHsl(double r, double g, double b)
{
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double d = max - min;
    const double l = (max + min) / 2;
    double h = 0;
    // Greys skip this block and keep hue 0, which also avoids dividing by a zero d. Pure blue (0,
    // 0, 1) takes the last branch: (0 / 1 + 4) * 60 = 240.
    if (max != 0 && d != 0) {
        if (max == r) {
            // fmod keeps the sign of its dividend, so hues just below red come out negative:
            // magenta (1, 0, 1) gives -1, then 5 after the correction, hence 300 degrees.
            double m = std::fmod((g - b) / d, 6.0);
            if (m < 0)
                m += 6;
            h = m * 60;
        } else if (max == g) {
            h = ((b - r) / d + 2) * 60;
        } else {
            h = ((r - g) / d + 4) * 60;
        }
    }
    double s = 0;
    if (d != 0) {
        // For channels in 0...1, a non-zero d keeps l strictly between 0 and 1, so the divisor is
        // not zero. The next line absorbs rounding that overshoots 1.
        s = d / (1 - std::abs(2 * l - 1));
        s = s <= 0 ? 0 : (s > 1 ? 1 : s);
    }
    return {h, s, l};
}

TaComponentes taHslARgb(double h, double s, double l)
{
    // Here c is the spread between the strongest and weakest channel, x the middle channel, and o
    // the offset that centres them on l. Hue 210 with s = 1 and l = 0.5 gives c = 1, x = 0.5, o =
    // 0, hence (0, 0.5, 1).
    const double c = (1 - std::abs(2 * l - 1)) * s;
    double m = std::fmod(h / 60, 2.0);
    if (m < 0)
        m += 2;
    const double x = c * (1 - std::abs(m - 1));
    const double o = l - c / 2;
    double r, g, b;
    if (h < 60) {
        r = c; g = x; b = 0;
    } else if (h < 120) {
        r = x; g = c; b = 0;
    } else if (h < 180) {
        r = 0; g = c; b = x;
    } else if (h < 240) {
        r = 0; g = x; b = c;
    } else if (h < 300) {
        r = x; g = 0; b = c;
    } else {
        r = c; g = 0; b = x;
    }
    return {r + o, g + o, b + o, 1};
}

double taLuminancia(double r, double g, double b)
{
    auto lineal = [](double c) {
        // The sRGB curve is undone before weighting, since luminance adds up linear light. The
        // three weights sum to 1, so white scores 1 and black 0.
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lineal(r) + 0.7152 * lineal(g) + 0.0722 * lineal(b);
}

double taLuminancia(quint32 argb)
{
    // Alpha is ignored, so a translucent colour has to be mixed with its background before it is
    // measured.
    return taLuminancia(qRed(argb) / 255.0, qGreen(argb) / 255.0, qBlue(argb) / 255.0);
}

double taContraste(double l1, double l2)
{
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

int taByte(double canal)
{
    const double v = std::round(canal * 255); // half away from zero
    // Clamping is done on the double, because converting an out-of-range double to int is
    // undefined. 0.5 gives 127.5 and so 128; 1.02 gives 260 and so 255.
    if (!(v > 0))
        return 0; // NaN included
    return v > 255 ? 255 : int(v);
}

// --- repainting -----------------------------------------------------------------

void taSeguirTema(QWidget *widget)
{
    if (!widget)
        return;
    // The widget is also the connection's context, so Qt drops the connection when the widget is
    // destroyed and the captured pointer is not used afterwards. Calling this twice for one widget
    // adds a second set of connections.
    QObject::connect(&TaApariencia::compartida(), &TaApariencia::cambio, widget, [widget] { widget->update(); });
    QObject::connect(&TaMarcaEmpresa::compartida(), &TaMarcaEmpresa::colorMarcaCambio, widget,
                     [widget] { widget->update(); });
}
