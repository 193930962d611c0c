#pragma once
// The user-perceived characters (Unicode extended grapheme clusters) of a text.
// Marked-up texts count every position in these characters, never in UTF-16
// units: this is the one place that converts between the two.
//
// A flag, a family emoji joined with ZWJ, a skin-toned hand or an "e" with a
// combining accent each count as one character. Pure and thread-safe.
#include <QStringView>

#include <optional>
#include <vector>

class TaGrafemas {
public:
    TaGrafemas() : m_limites{0} {}
    explicit TaGrafemas(QStringView texto);

    // Number of characters.
    int cantidad() const { return int(m_limites.size()) - 1; }

    // UTF-16 offset where the character at `posicion` starts (the text's length
    // for `cantidad()`); positions outside [0, cantidad()] are clamped.
    int aUtf16(int posicion) const;

    // The character position that starts at a UTF-16 offset; none when the
    // offset falls inside a character or outside the text.
    std::optional<int> deUtf16(int desplazamiento) const;

    // The character that holds the UTF-16 unit at `desplazamiento` (rounds down
    // into the character; clamped into [0, cantidad()]).
    int caracterEn(int desplazamiento) const;

    // cantidad() + 1 ascending offsets: where each character starts, then the length.
    const std::vector<int> &limites() const { return m_limites; }

    // The same boundaries written into `limites` (cleared first), so hot paths
    // can reuse one buffer.
    static void calcular(QStringView texto, std::vector<int> &limites);

private:
    std::vector<int> m_limites;
};
