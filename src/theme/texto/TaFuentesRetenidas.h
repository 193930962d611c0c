#pragma once
// The theme's fonts made once and held, each with its engine loaded.
//
// The paints ask for the same few fonts at every paint (`TaPintura::fuente`, `taFuente`, the icon
// font's sizes, `TaIconos::fuente`). A font made anew each time has no engine of its own: Qt finds
// the engine data its font cache keeps for that description, and the cache lets go of what no font
// holds a while after it was last used (its timer, some 10 s after it grew). An area shown again
// after a spell in another one then found its fonts' engines gone and Qt set them up again
// (fontconfig's match of the font for each, about 1.4 M instructions an engine, in the frame of the
// return). The fonts held here keep their engine data, so those engines stay while the process
// runs, and each call gives a copy of the same font.
//
// Bound: kMaxFuentes fonts (a font past it empties the memo and is held as the first again); the
// engines kept are those the fonts drew with, whose glyphs Qt caches as it would for a font in
// use. Emptied when the application's font or the screen's logical dots per inch change (what a
// new font takes from them). Called from a thread other than the GUI one, it makes the font anew.
#include <QFont>

namespace TaFuentesRetenidas {

inline constexpr int kMaxFuentes = 128;

using Receta = QFont (*)(double puntos, int peso, double espaciado);

// The font `hacer(puntos, peso, espaciado)` makes: made and held the first time, then a copy of
// the one held. The recipe is part of the key.
QFont fuente(Receta hacer, double puntos, int peso, double espaciado);

// How many fonts are held, and how many were made and held since the process started (tests).
int retenidas();
int hechas();
// Lets go of every font held (tests).
void vaciar();

} // namespace TaFuentesRetenidas
