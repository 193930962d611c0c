/*
 * Answers two colour questions, deepening until white text reaches a contrast and plain darkening,
 * through one memo lookup that calculates only on a miss. Each calculation works on the light and
 * dark variants separately, then joins them into one opaque colour. The number in the key is
 * compared exactly, so 4.5 and 4.51 are separate entries.
 */
#include "theme/color/TaMemoriaColor.h"

#include <algorithm>

namespace {

// A dynamic colour from two sRGB triples (alpha 1), clamped into range.
TaColor taColorCalculado(const TaComponentes &claro, const TaComponentes &oscuro)
{
    auto q = [](const TaComponentes &c) {
        return QColor::fromRgbF(float(std::clamp(c.r, 0.0, 1.0)), float(std::clamp(c.g, 0.0, 1.0)),
                                float(std::clamp(c.b, 0.0, 1.0)), 1.0f);
    };
    return TaColor(q(oscuro), q(claro));
}

double contrasteConBlanco(const TaComponentes &c)
{
    const double l = taLuminancia(c.r, c.g, c.b);
    return (std::max(l, 1.0) + 0.05) / (std::min(l, 1.0) + 0.05);
}

TaComponentes taCalcularProfundiza(const TaColor &color, double objetivo, bool oscuro)
{
    const TaComponentes inicio = taComponentes(color, oscuro);
    TaComponentes actual{inicio.r, inicio.g, inicio.b, 1};
    // Each step scales the starting channels, not the previous result, so step 3 gives 0.88 of the
    // start. The test at the top judges the colour of the step before; step 24, at 0.04, is
    // returned untested, which is where an unreachable target ends.
    for (int i = 1; i <= 24; ++i) {
        if (contrasteConBlanco(actual) >= objetivo)
            break;
        const double f = 1 - 0.04 * i;
        actual = {inicio.r * f, inicio.g * f, inicio.b * f, 1};
    }
    return actual;
}

template<typename F>
TaColor recordar(const TaMemoriaColor::Clave &clave, F calcular)
{
    auto &mapa = TaMemoriaColor::compartida().mapa;
    if (const auto it = mapa.constFind(clave); it != mapa.cend())
        return *it;
    // Checked before the insert, so adding here leaves at most kLimite entries.
    if (mapa.size() >= TaMemoriaColor::kLimite)
        mapa.clear();
    const TaColor color = calcular();
    mapa.insert(clave, color);
    return color;
}

} // namespace

TaMemoriaColor &TaMemoriaColor::compartida()
{
    static TaMemoriaColor instancia;
    return instancia;
}

size_t qHash(const TaMemoriaColor::Clave &clave, size_t semilla)
{
    return qHashMulti(semilla, clave.base, clave.t, int(clave.op));
}

TaColor taProfundizaParaBlanco(const TaColor &color, double objetivo)
{
    return recordar({color, objetivo, TaMemoriaColor::Op::profundizaParaBlanco}, [&] {
        return taColorCalculado(taCalcularProfundiza(color, objetivo, false),
                                taCalcularProfundiza(color, objetivo, true));
    });
}

TaColor taOscurece(const TaColor &color, double t)
{
    return recordar({color, t, TaMemoriaColor::Op::oscurece}, [&] {
        auto oscurecer = [&](bool oscuro) {
            const TaComponentes c = taComponentes(color, oscuro);
            // With t = 0.25 a channel of 0.8 becomes 0.6; t above 1 gives negative channels, which
            // taColorCalculado clamps to 0.
            return TaComponentes{c.r * (1 - t), c.g * (1 - t), c.b * (1 - t), 1};
        };
        return taColorCalculado(oscurecer(false), oscurecer(true));
    });
}
