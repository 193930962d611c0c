#pragma once
// Colours computed from other colours while views paint: white-text
// deepening and darkening. Both are asked for on many redraws, so every
// answer is kept in one shared memo keyed by the colour, the number and the
// operation. GUI thread only.
#include "theme/color/TaColor.h"

#include <QHash>

class TaMemoriaColor {
public:
    enum class Op { profundizaParaBlanco = 1, oscurece = 2 };
    struct Clave {
        TaColor base;
        double t = 0;
        Op op = Op::profundizaParaBlanco;
        friend bool operator==(const Clave &, const Clave &) = default;
    };

    static TaMemoriaColor &compartida();

    QHash<Clave, TaColor> mapa;

    // Emptied whole beyond this many entries, so that colours streamed through
    // (pickers, previews) cannot grow it without bound; the app's own questions
    // stay far below it.
    static constexpr int kLimite = 4096;
};

size_t qHash(const TaMemoriaColor::Clave &clave, size_t semilla = 0);

// The colour darkened, separately in each appearance, just enough for white
// text on it to reach `objetivo`: channels times (1 - 0.04 k) for the smallest
// k from 0 to 23 that passes, else k = 24. Opaque.
TaColor taProfundizaParaBlanco(const TaColor &color, double objetivo);
// The colour's channels times (1 - t) in each appearance. Opaque.
TaColor taOscurece(const TaColor &color, double t);
