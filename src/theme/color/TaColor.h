#pragma once
// Colours of the app. Every colour is a light/dark pair (`TaColor`) resolved
// at paint time against `TaApariencia::compartida().oscuro()`, so a change of
// appearance recolours on the next paint without rebuilding anything. Views
// keep `TaColor` values (not QColor) and call `actual()` while painting;
// `taSeguirTema(widget)` repaints a widget when the appearance or the company
// colour changes. GUI thread only.
//
// ARGB values are 32-bit: alpha in bits 24-31, then red, green, blue.
#include <QColor>
#include <QPalette>
#include <QtGlobal>
#include <optional>

class QWidget;
class QVariant;

// Components of a colour in sRGB, each in 0...1.
struct TaComponentes {
    double r = 0, g = 0, b = 0, a = 1;
    friend bool operator==(const TaComponentes &, const TaComponentes &) = default;
};

// Hue in degrees (0 up to 360), saturation and lightness in 0...1.
struct TaHsl {
    double h = 0, s = 0, l = 0;
};

class TaColor {
public:
    // An invalid colour: resolves to an invalid QColor, and its components
    // read as opaque black.
    TaColor() = default;
    // The pair: `oscuro` in the dark appearance, `claro` otherwise.
    TaColor(const QColor &oscuro, const QColor &claro);
    // The same colour in both appearances.
    explicit TaColor(const QColor &fijo);

    // A fixed colour from the low 32 bits of `argb`.
    static TaColor deArgb(qint64 argb);
    // A side that follows a role of the application palette when that side is
    // the appearance in force (the palette only describes the current
    // appearance); `respaldo` is used for the other side.
    static TaColor conRol(QPalette::ColorRole rolOscuro, const QColor &respaldoOscuro,
                          QPalette::ColorRole rolClaro, const QColor &respaldoClaro);

    bool isValid() const { return m_oscuro.isValid() || m_claro.isValid(); }

    // The colour as drawn in the given appearance.
    QColor resolver(bool oscuro) const;
    // The colour as drawn now.
    QColor actual() const;

    friend bool operator==(const TaColor &, const TaColor &) = default;
    friend size_t qHash(const TaColor &c, size_t semilla = 0) { return c.hash(semilla); }

    // --- the palette (dark / light) -------------------------------------
    static TaColor naranja();
    static TaColor morado();
    static TaColor verde();
    static TaColor azul();
    static TaColor cian();
    static TaColor amarillo();
    static TaColor rojo();
    static TaColor indigo();
    static TaColor rosa();
    static TaColor gris();
    static TaColor etiqueta2();
    static TaColor etiqueta3();
    static TaColor relleno();
    static TaColor superficie();
    static TaColor superficie2();
    static TaColor superficieFlotante();
    static TaColor sombra();
    static TaColor sombraBurbuja();
    static TaColor verdeBadge();
    static TaColor celeste();
    static TaColor fondoChat();
    static TaColor marcaPorDefecto();
    static TaColor marcaSolidaPorDefecto();

    // System colours: the primary label (the palette's window text), the
    // separator line, and the window canvas (the desktop's window colour in
    // the dark appearance, FFF2F2F7 in the light one).
    static TaColor etiqueta();
    static TaColor separador();
    static TaColor lienzo();

    // The soft tint of a colour: its dark value at 24 % opacity, its light
    // value at 16 %; the colour's own alpha is ignored.
    static TaColor tinte(const TaColor &color);

    // --- the company colour (TaColorMarca.cpp) --------------------------
    // The accent of the current company (kept by TaMarcaEmpresa), legible on
    // the window background in both appearances; `marcaPorDefecto` without one.
    static TaColor marca();
    // The accent for a company colour; memoised per value.
    static TaColor acentoDeEmpresa(qint64 argb);
    // A solid brand colour that keeps white text on it legible; memoised.
    static TaColor marcaSolida(std::optional<qint64> argb);
    // Ink for text on a badge tinted with `badge` (its `tinte` over `superficie2`).
    static TaColor textoBadge(const TaColor &badge);
    // Ink for text of the hue of `color` on the card surface.
    static TaColor tintaSobreSuperficie(const TaColor &color, double objetivo);
    // The colour of a mood value.
    static TaColor animo(int valor);

    // Entries of the two company memos; both are emptied whole when a miss
    // finds 65 or more entries. `vaciarMemos` is for tests.
    static int entradasMemoMarca();
    static int entradasMemoMarcaSolida();
    static void vaciarMemos();

private:
    size_t hash(size_t semilla) const;

    QColor m_oscuro;
    QColor m_claro;
    QPalette::ColorRole m_rolOscuro = QPalette::NoRole;
    QPalette::ColorRole m_rolClaro = QPalette::NoRole;
};

// --- conversions ------------------------------------------------------------

// The fixed colour of an ARGB value (channels divided by 255).
QColor taQColor(quint32 argb);
// The ARGB value of a colour, channels rounded to bytes.
quint32 taArgb(const QColor &color);
// A pair from two ARGB values: the first for the dark appearance.
TaColor taDinamico(quint32 oscuro, quint32 claro);
// The components of a colour as drawn in one appearance; opaque black for an
// invalid colour.
TaComponentes taComponentes(const TaColor &color, bool oscuro);
TaHsl taRgbAHsl(double r, double g, double b);
// Not clamped: callers round and clamp when they make bytes.
TaComponentes taHslARgb(double h, double s, double l);
// WCAG 2 relative luminance (threshold 0.03928).
double taLuminancia(double r, double g, double b);
double taLuminancia(quint32 argb);
// (lighter + 0.05) / (darker + 0.05), from 1 to 21.
double taContraste(double l1, double l2);
// A channel in 0...1 to a byte: times 255, rounded half away from zero, clamped.
int taByte(double canal);

// --- the company colour -----------------------------------------------------

// The stored colour of a company document (a number or a "#RRGGBB" /
// "AARRGGBB" text) as an opaque ARGB value; none when unusable.
std::optional<quint32> taColorEmpresaArgb(const QVariant &valor);
// The colour with its HSL lightness raised to at least `minimo` (alpha kept).
quint32 taSubeLuzParaOscuro(quint32 argb, double minimo);
// Whether the colour keeps `objetivo` against itself mixed with white by
// `tinta`, and (with `velo` > 0) white keeps it on the colour veiled by `velo`.
bool taMarcaLegible(quint32 argb, double tinta, double velo, double objetivo);
// The colour darkened by 4 % steps until it passes `taMarcaLegible`; opaque.
quint32 taProfundizaMarca(quint32 argb, double tinta, double velo, double objetivo);
// The accent that reaches 4.5:1 on the window background of one appearance.
quint32 taAcentoLegibleArgb(quint32 argb, bool oscuro);

// --- repainting ---------------------------------------------------------------

// Repaints `widget` whenever the appearance or the company colour changes.
void taSeguirTema(QWidget *widget);
