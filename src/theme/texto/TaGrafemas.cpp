#include "theme/texto/TaGrafemas.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <memory>

namespace {

// A unit is "plain" when a character boundary lies between it and any plain
// neighbour: an ordinary BMP character that no clustering rule joins (not an
// extender, joiner, prepended mark, Hangul jamo, regional indicator or
// pictograph, and not CR, which pairs with LF). Most text in Latin scripts is
// plain throughout and never reaches the break iterator.
const std::array<bool, 0x10000> &tablaPlana()
{
    static const std::array<bool, 0x10000> tabla = [] {
        std::array<bool, 0x10000> t{};
        for (UChar32 c = 0; c < 0x10000; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            const int gcb = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
            const bool sueltoPorRegla = gcb == U_GCB_OTHER || gcb == U_GCB_CONTROL || gcb == U_GCB_LF;
            t[size_t(c)] = sueltoPorRegla && !u_hasBinaryProperty(c, UCHAR_EXTENDED_PICTOGRAPHIC);
        }
        return t;
    }();
    return tabla;
}

bool acabaEnAntepuesto(const char16_t *s, qsizetype desde, qsizetype j)
{
    UChar32 c = s[j - 1];
    if (QChar::isLowSurrogate(char16_t(c)) && j - 2 >= desde && QChar::isHighSurrogate(s[j - 2]))
        c = UChar32(QChar::surrogateToUcs4(s[j - 2], s[j - 1]));
    return u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK) == U_GCB_PREPEND;
}

struct CierreIterador {
    void operator()(UBreakIterator *it) const { ubrk_close(it); }
};

UBreakIterator *iteradorDelHilo()
{
    thread_local std::unique_ptr<UBreakIterator, CierreIterador> it = [] {
        UErrorCode estado = U_ZERO_ERROR;
        UBreakIterator *nuevo = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &estado);
        return std::unique_ptr<UBreakIterator, CierreIterador>(U_SUCCESS(estado) ? nuevo : nullptr);
    }();
    return it.get();
}

} // namespace

void TaGrafemas::calcular(QStringView texto, std::vector<int> &limites)
{
    limites.clear();
    const qsizetype n = texto.size();
    limites.reserve(size_t(n) + 1);
    limites.push_back(0);
    const char16_t *s = texto.utf16();
    const auto &plana = tablaPlana();
    auto esPlana = [&](qsizetype i) { return plana[s[i]]; };

    // Invariant: a boundary lies at i, and s[i] is plain (or i is 0), so no
    // clustering rule needs to look further back than i.
    qsizetype i = 0;
    while (i < n) {
        if (esPlana(i) && (i + 1 == n || esPlana(i + 1))) {
            limites.push_back(int(i + 1));
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        for (;;) {
            while (j < n && !esPlana(j))
                ++j;
            // A prepended mark (Arabic number signs and the like) joins even a
            // plain follower, so the run goes on through it.
            if (j < n && acabaEnAntepuesto(s, i, j)) {
                ++j;
                continue;
            }
            break;
        }
        // The break iterator sees the run and one plain unit on each side; it
        // decides the boundaries in (i, j].
        const qsizetype finVentana = std::min(j + 1, n);
        UBreakIterator *it = iteradorDelHilo();
        UErrorCode estado = U_ZERO_ERROR;
        if (it)
            ubrk_setText(it, reinterpret_cast<const UChar *>(s + i), int32_t(finVentana - i), &estado);
        if (!it || U_FAILURE(estado)) {
            // No iterator: fall back to code points, never splitting a surrogate pair.
            for (qsizetype k = i + 1; k <= j; ++k)
                if (k == n || !QChar::isLowSurrogate(s[k]))
                    limites.push_back(int(k));
        } else {
            for (int32_t b = ubrk_next(it); b != UBRK_DONE; b = ubrk_next(it)) {
                if (i + b > j)
                    break;
                limites.push_back(int(i + b));
            }
            // j is always a boundary here (a plain unit after no prepended
            // mark, or the end), so the iterator has pushed it.
        }
        i = j;
    }
}

TaGrafemas::TaGrafemas(QStringView texto)
{
    calcular(texto, m_limites);
}

int TaGrafemas::aUtf16(int posicion) const
{
    return m_limites[size_t(std::clamp(posicion, 0, cantidad()))];
}

std::optional<int> TaGrafemas::deUtf16(int desplazamiento) const
{
    const auto it = std::lower_bound(m_limites.begin(), m_limites.end(), desplazamiento);
    if (it == m_limites.end() || *it != desplazamiento)
        return std::nullopt;
    return int(it - m_limites.begin());
}

int TaGrafemas::caracterEn(int desplazamiento) const
{
    const auto it = std::upper_bound(m_limites.begin(), m_limites.end(), desplazamiento);
    return std::clamp(int(it - m_limites.begin()) - 1, 0, cantidad());
}
