// The company colour made legible: the accent, the solid brand colour and the
// inks for badges and cards. Every search keeps hue and saturation and moves
// lightness (or darkens) in small steps until the WCAG contrast reaches its
// target, within a fixed number of steps.
#include "theme/color/TaColor.h"

#include "theme/color/TaMarcaEmpresa.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <cmath>

namespace {

// Both memos are emptied whole when a miss finds this many entries, so that a
// colour picker streaming colours through them cannot grow them without bound.
constexpr int kLimiteMemo = 65;

QHash<quint32, TaColor> &memoMarca()
{
    // Built on first use, so it does not depend on the order of static initialisation. It has no
    // lock and relies on the GUI-thread rule of the header.
    static QHash<quint32, TaColor> memo;
    return memo;
}

QHash<quint32, TaColor> &memoMarcaSolida()
{
    static QHash<quint32, TaColor> memo;
    return memo;
}

// Returns a copy, since a reference into the hash would not survive a later clear or rehash.
template<typename F>
TaColor buscarEnMemo(QHash<quint32, TaColor> &memo, quint32 llave, F calcular)
{
    const auto it = memo.constFind(llave);
    if (it != memo.cend())
        return *it;
    // Checked before the insertion, so the memo peaks at 65 entries: the 66th distinct key empties
    // it and is then stored alone.
    if (memo.size() >= kLimiteMemo)
        memo.clear();
    const TaColor color = calcular();
    memo.insert(llave, color);
    return color;
}

quint32 bytes(double r, double g, double b, quint32 alfa = 0xFF)
{
    return (alfa << 24) | (quint32(taByte(r)) << 16) | (quint32(taByte(g)) << 8) | quint32(taByte(b));
}

// Luminance of the colour mixed with white by `f` (each channel f + (1 - f) x).
double luminanciaConBlanco(quint32 argb, double f)
{
    // The mix is made on the encoded channels and only the result is linearised by taLuminancia.
    // With f = 0.2 a channel of 0 becomes 0.2, and 255 stays at 1.
    auto mezcla = [f](int x) { return f + (1 - f) * (x / 255.0); };
    return taLuminancia(mezcla(qRed(argb)), mezcla(qGreen(argb)), mezcla(qBlue(argb)));
}

// The ink search shared by badge and surface inks: from the colour itself,
// lightness moves by 0.03 per step (up in the dark appearance, down in the
// light one); 24 candidates are tested and the 25th taken untested.
TaComponentes buscarTinta(const TaComponentes &color, double fondo, double objetivo, bool oscuro)
{
    const TaHsl hsl = taRgbAHsl(color.r, color.g, color.b);
    TaComponentes candidato{color.r, color.g, color.b, 1};
    for (int i = 1; i < 25; ++i) {
        // The first pass tests the colour itself, so one that already has enough contrast returns
        // without a trip through HSL.
        if (taContraste(taLuminancia(candidato.r, candidato.g, candidato.b), fondo) >= objetivo)
            break;
        // Offsets count from the original lightness, so rounding does not build up. The last one
        // is 0.72: a start of 0.5 reaches pure white or black, but a start of 0.1 in the dark
        // appearance stops at 0.82, possibly short of the target.
        const double l = std::clamp(oscuro ? hsl.l + 0.03 * i : hsl.l - 0.03 * i, 0.0, 1.0);
        candidato = taHslARgb(hsl.h, hsl.s, l);
    }
    candidato.a = 1;
    return candidato;
}

QColor deComponentes(const TaComponentes &c)
{
    // taHslARgb may overshoot slightly, and QColor::fromRgbF would store channels outside 0...1 as
    // extended RGB instead of plain RGB.
    return QColor::fromRgbF(float(std::clamp(c.r, 0.0, 1.0)), float(std::clamp(c.g, 0.0, 1.0)),
                            float(std::clamp(c.b, 0.0, 1.0)), float(std::clamp(c.a, 0.0, 1.0)));
}

} // namespace

// --- stored value -----------------------------------------------------------

std::optional<quint32> taColorEmpresaArgb(const QVariant &valor)
{
    if (!valor.isValid() || valor.isNull())
        return std::nullopt;
    // The stored type decides, not what QVariant could convert: a bool ends in the default case
    // and gives none.
    switch (valor.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Float:
    case QMetaType::Double: {
        qint64 n = 0;
        if (valor.metaType().id() == QMetaType::Double || valor.metaType().id() == QMetaType::Float) {
            const double d = valor.toDouble();
            // No integer part to take from NaN, infinities or numbers beyond 64 bits.
            if (!std::isfinite(d) || std::abs(d) >= 9.2e18)
                return std::nullopt;
            // Truncation goes towards zero, so 0.9 becomes 0 and counts as no colour below.
            n = qint64(std::trunc(d));
        } else if (valor.metaType().id() == QMetaType::ULongLong || valor.metaType().id() == QMetaType::ULong) {
            n = qint64(valor.toULongLong());
        } else {
            n = valor.toLongLong();
        }
        // Only a number that is zero as a whole means no colour; 0xFF000000 is non-zero and gives
        // black. The stored alpha is replaced: 0x80FF0000 becomes 0xFFFF0000.
        if (n == 0)
            return std::nullopt;
        return 0xFF000000u | (quint32(quint64(n)) & 0xFFFFFFu);
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        QString texto = valor.toString().trimmed();
        if (texto.startsWith(QLatin1Char('#')))
            texto.remove(0, 1);
        // Hexadecimal digits with an optional sign, nothing else.
        auto leer = [](const QString &t) -> std::optional<qint64> {
            int i = 0;
            bool negativo = false;
            // The sign counts towards the length tested below: "+000FF" has six characters and
            // reads as 0xFF.
            if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
                negativo = t[i] == QLatin1Char('-');
                ++i;
            }
            if (i >= t.size())
                return std::nullopt;
            qint64 v = 0;
            for (; i < t.size(); ++i) {
                const char16_t ch = t[i].unicode();
                int d;
                if (ch >= u'0' && ch <= u'9')
                    d = ch - u'0';
                else if (ch >= u'a' && ch <= u'f')
                    d = ch - u'a' + 10;
                else if (ch >= u'A' && ch <= u'F')
                    d = ch - u'A' + 10;
                else
                    return std::nullopt;
                // Cannot overflow, as the callers pass at most eight characters.
                v = v * 16 + d;
            }
            return negativo ? -v : v;
        };
        // Six digits carry no alpha, so "000000" is a real black. Among eight-digit texts
        // "00000000" means none, matching the number 0, and "FF000000" is black.
        if (texto.size() == 6) {
            if (const auto v = leer(texto))
                return 0xFF000000u | (quint32(quint64(*v)) & 0xFFFFFFu);
            return std::nullopt;
        }
        if (texto.size() == 8) {
            const auto v = leer(texto);
            if (!v || *v == 0)
                return std::nullopt;
            return 0xFF000000u | (quint32(quint64(*v)) & 0xFFFFFFu);
        }
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// --- searches ---------------------------------------------------------------

quint32 taSubeLuzParaOscuro(quint32 argb, double minimo)
{
    const TaHsl hsl = taRgbAHsl(qRed(argb) / 255.0, qGreen(argb) / 255.0, qBlue(argb) / 255.0);
    // A colour that is light enough returns bit for bit, with no rounding through HSL. Pure blue
    // has lightness 0.5, so a minimum of 0.55 turns it into about (0.1, 0.1, 1).
    if (!(hsl.l < minimo))
        return argb;
    const TaComponentes c = taHslARgb(hsl.h, hsl.s, minimo);
    return bytes(c.r, c.g, c.b, qAlpha(argb));
}

bool taMarcaLegible(quint32 argb, double tinta, double velo, double objetivo)
{
    const double l = taLuminancia(argb);
    // Models text in the colour on a pale version of itself; the second test models white text on
    // the colour under a white veil. For black with 0.75 and 0.2 the ratios are over 11 and over
    // 12.
    if (taContraste(l, luminanciaConBlanco(argb, tinta)) < objetivo)
        return false;
    if (velo > 0 && taContraste(1.0, luminanciaConBlanco(argb, velo)) < objetivo)
        return false;
    return true;
}

quint32 taProfundizaMarca(quint32 argb, double tinta, double velo, double objetivo)
{
    quint32 actual = argb | 0xFF000000u;
    for (int i = 1; i <= 24; ++i) {
        if (taMarcaLegible(actual, tinta, velo, objetivo))
            break;
        // Scales the original channels, not the previous candidate, so the steps stay even. The
        // first pass tests the unscaled colour; after 24 failures the result keeps 4 % of each
        // channel and is returned untested.
        const double f = 1 - 0.04 * i;
        actual = bytes(qRed(argb) / 255.0 * f, qGreen(argb) / 255.0 * f, qBlue(argb) / 255.0 * f);
    }
    return actual;
}

quint32 taAcentoLegibleArgb(quint32 argb, bool oscuro)
{
    // The dark side is lifted before any test, so it can differ from the company colour even where
    // that had enough contrast.
    const quint32 base = oscuro ? taSubeLuzParaOscuro(argb, 0.55) : argb;
    const double fondo = taLuminancia(oscuro ? 0xFF2C2C2Eu : 0xFFF1F1F1u);
    if (taContraste(taLuminancia(base), fondo) >= 4.5)
        return base | 0xFF000000u;
    const TaHsl hsl = taRgbAHsl(qRed(base) / 255.0, qGreen(base) / 255.0, qBlue(base) / 255.0);
    quint32 candidato = base;
    // A hundred steps of 0.01 span the whole lightness range, so the search reaches 4.5 at the
    // latest at white (almost 14:1 on the dark background) or black (over 18:1 on the light one).
    for (int i = 1; i <= 100; ++i) {
        const double l = std::clamp(oscuro ? hsl.l + 0.01 * i : hsl.l - 0.01 * i, 0.0, 1.0);
        const TaComponentes c = taHslARgb(hsl.h, hsl.s, l);
        // Rounded to bytes before the test, so the contrast is checked on the exact value
        // returned.
        candidato = bytes(c.r, c.g, c.b);
        if (taContraste(taLuminancia(candidato), fondo) >= 4.5)
            break;
    }
    return candidato;
}

// --- derived colours -------------------------------------------------------------

TaColor TaColor::acentoDeEmpresa(qint64 argb)
{
    // Reducing to 32 bits first lets -1 and 0xFFFFFFFF share an entry. Alpha remains part of the
    // key although the accents are opaque.
    const quint32 v = quint32(quint64(argb) & 0xFFFFFFFFu);
    return buscarEnMemo(memoMarca(), v, [v] {
        return taDinamico(taAcentoLegibleArgb(v, true), taAcentoLegibleArgb(v, false));
    });
}

TaColor TaColor::marca()
{
    // The company colour is read at each call and the result is a fixed pair, so a kept copy does
    // not follow a later change; marca() has to be called again.
    if (const auto color = TaMarcaEmpresa::compartida().colorMarca())
        return acentoDeEmpresa(*color);
    return marcaPorDefecto();
}

TaColor TaColor::marcaSolida(std::optional<qint64> argb)
{
    if (!argb)
        return marcaSolidaPorDefecto();
    const quint32 v = quint32(quint64(*argb) & 0xFFFFFFFFu);
    return buscarEnMemo(memoMarcaSolida(), v, [v] {
        const quint32 claro = taProfundizaMarca(v, 0.75, 0.2, 4.6);
        // Lifting comes before darkening, so a black company colour starts from a mid grey and
        // ends as a dark grey here, while its light side stays black.
        const quint32 oscuro = taProfundizaMarca(taSubeLuzParaOscuro(v, 0.55), 0.75, 0.2, 4.6);
        return taDinamico(oscuro, claro);
    });
}

TaColor TaColor::textoBadge(const TaColor &badge)
{
    // Kept per colour as drawn in either appearance (the search weighs a luminance at every step):
    // a card asks it for each badge it lays out.
    const QColor enOscuro = badge.resolver(true), enClaro = badge.resolver(false);
    // Keyed by the drawn colours, so a badge that follows a palette role gets a new entry when the
    // palette changes its colour.
    const auto llave = std::make_pair(enOscuro.isValid() ? quint64(enOscuro.rgba64()) : ~quint64(0),
                                      enClaro.isValid() ? quint64(enClaro.rgba64()) : ~quint64(0));
    // One memo per thread, separate from the two above: the entry counters and vaciarMemos do not
    // touch it.
    thread_local QHash<std::pair<quint64, quint64>, TaColor> memo;
    if (const auto it = memo.constFind(llave); it != memo.cend())
        return *it;
    if (memo.size() >= kLimiteMemo)
        memo.clear();
    auto tinta = [&badge](bool oscuro) {
        const TaComponentes c = taComponentes(badge, oscuro);
        // These opacities and the base colours below repeat those of tinte and superficie2 and
        // must change with them, or the contrast is measured on a background that is not drawn. In
        // the dark appearance a channel of 1 over 0x33 gives 0.2 * 0.76 + 0.24 = 0.392.
        const double a = oscuro ? 0.24 : 0.16;
        const quint32 base = oscuro ? 0xFF333335u : 0xFFF2F2F7u;
        auto canal = [a](int fondo, double x) { return fondo / 255.0 * (1 - a) + x * a; };
        const double fondo = taLuminancia(canal(qRed(base), c.r), canal(qGreen(base), c.g), canal(qBlue(base), c.b));
        return buscarTinta(c, fondo, 4.5, oscuro);
    };
    return memo.insert(llave, TaColor(deComponentes(tinta(true)), deComponentes(tinta(false)))).value();
}

TaColor TaColor::tintaSobreSuperficie(const TaColor &color, double objetivo)
{
    auto tinta = [&color, objetivo](bool oscuro) {
        const TaComponentes c = taComponentes(color, oscuro);
        // The same values as superficie(), to be kept in step with it. Nothing is memoised here,
        // so each call runs both searches.
        const double fondo = taLuminancia(oscuro ? 0xFF2C2C2Eu : 0xFFFFFFFFu);
        return buscarTinta(c, fondo, objetivo, oscuro);
    };
    return TaColor(deComponentes(tinta(true)), deComponentes(tinta(false)));
}

int TaColor::entradasMemoMarca() { return int(memoMarca().size()); }
int TaColor::entradasMemoMarcaSolida() { return int(memoMarcaSolida().size()); }

void TaColor::vaciarMemos()
{
    memoMarca().clear();
    memoMarcaSolida().clear();
}
