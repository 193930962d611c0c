/*
 * Checks two colour operations, one that darkens a colour until white reaches a contrast ratio
 * against it and one that darkens by a given fraction, along with the map that remembers their
 * results. Expected channels are worked out by hand and compared per appearance. The map is shared
 * across the process, so the memo test empties it before counting entries.
 */
#include "theme/color/TaMemoriaColor.h"

#include <gtest/gtest.h>

namespace {
// Expects equal channels within 1e-4, which leaves room for rounding, and an exact alpha of 1, so
// translucent inputs must come back opaque.
void esperarGris(const TaColor &c, bool oscuro, double v, const char *caso)
{
    const TaComponentes k = taComponentes(c, oscuro);
    EXPECT_NEAR(k.r, v, 1e-4) << caso;
    EXPECT_NEAR(k.g, v, 1e-4) << caso;
    EXPECT_NEAR(k.b, v, 1e-4) << caso;
    EXPECT_DOUBLE_EQ(k.a, 1.0) << caso;
}
} // namespace

TEST(TaMemoriaColor, ProfundizaParaBlanco)
{
    const TaColor blanco(QColor(Qt::white));
    // Each step takes 4 % off the original channels: 14 steps leave 1 - 14 * 0.04 = 0.44. An
    // unreachable ratio stops at 0.04, not at black.
    const struct { const char *caso; TaColor color; double objetivo; double esperado; } casos[] = {
        {"blanco 4.5: 14 pasos", blanco, 4.5, 0.44},
        {"blanco 3: 11 pasos", blanco, 3, 0.56},
        {"inalcanzable: 4 %", blanco, 30, 0.04},
        {"negro ya pasa", TaColor(QColor(0, 0, 0, 100)), 4.5, 0.0},
        {"negro inalcanzable sigue negro", TaColor(QColor(Qt::black)), 30, 0.0},
    };
    for (const auto &c : casos) {
        const TaColor r = taProfundizaParaBlanco(c.color, c.objetivo);
        esperarGris(r, false, c.esperado, c.caso);
        esperarGris(r, true, c.esperado, c.caso);
    }
    // Each appearance on its own; a colour that already passes comes back opaque.
    const TaColor r = taProfundizaParaBlanco(taDinamico(0x800057D9, 0xFFFFFFFF), 4.5);
    EXPECT_EQ(taArgb(r.resolver(true)), 0xFF0057D9u);
    esperarGris(r, false, 0.44, "claro");
    // The first step that passes: one step lighter fails.
    const TaComponentes v = taComponentes(taProfundizaParaBlanco(TaColor::verde(), 4.5), false);
    const double l = taLuminancia(v.r, v.g, v.b);
    EXPECT_GE(1.05 / (l + 0.05), 4.5);
    // Dividing by the original green recovers the scale applied; adding 0.04 undoes the last step.
    const double f = v.g / (0xC7 / 255.0) + 0.04;
    EXPECT_LT(1.05 / (taLuminancia(0x34 / 255.0 * f, 0xC7 / 255.0 * f, 0x59 / 255.0 * f) + 0.05), 4.5);
}

TEST(TaMemoriaColor, Oscurece)
{
    // The first value is the dark appearance, read with resolver(true); the second is the light
    // one.
    const TaColor c = taDinamico(0x80FF0000, 0xFF00FF00);
    const TaColor cero = taOscurece(c, 0);
    EXPECT_EQ(taArgb(cero.resolver(true)), 0xFFFF0000u); // opaque
    EXPECT_EQ(taArgb(cero.resolver(false)), 0xFF00FF00u);
    const TaColor uno = taOscurece(c, 1);
    EXPECT_EQ(taArgb(uno.resolver(true)), 0xFF000000u);
    EXPECT_EQ(taArgb(uno.resolver(false)), 0xFF000000u);
    const TaComponentes m = taComponentes(taOscurece(c, 0.25), false);
    EXPECT_NEAR(m.g, 0.75, 1e-4);
    // Beyond 1 the channels would go negative: they stop at black.
    EXPECT_EQ(taArgb(taOscurece(c, 2).resolver(false)), 0xFF000000u);
}

TEST(TaMemoriaColor, Memo)
{
    // Entries left by earlier tests would upset the sizes expected below.
    auto &mapa = TaMemoriaColor::compartida().mapa;
    mapa.clear();
    const TaColor c = TaColor::morado();
    taProfundizaParaBlanco(c, 4.5);
    taProfundizaParaBlanco(TaColor::morado(), 4.5); // the same colour value finds the entry
    EXPECT_EQ(mapa.size(), 1);
    taProfundizaParaBlanco(c, 3);
    EXPECT_EQ(mapa.size(), 2);
    taOscurece(c, 4.5); // same number, other operation
    EXPECT_EQ(mapa.size(), 3);
    EXPECT_EQ(mapa.value({c, 4.5, TaMemoriaColor::Op::profundizaParaBlanco}), taProfundizaParaBlanco(c, 4.5));
    // Far beyond the app's own use it is emptied whole.
    for (int i = 0; mapa.size() < TaMemoriaColor::kLimite; ++i)
        taOscurece(TaColor(QColor::fromRgb(QRgb(0xFF000000u | quint32(i)))), 0.1);
    // The map is full here, so this new key clears it and remains as the single entry.
    taOscurece(c, 0.9);
    EXPECT_EQ(mapa.size(), 1);
}
