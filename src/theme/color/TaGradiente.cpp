/*
 * Derives gradient stops from the company colour and paints them. `rampaTenida` makes the
 * light/dark pairs, the stop functions give them positions, and `lineal` picks the colour of the
 * current appearance. `rellenar` joins these with the kept pictures. The ramps are shared through
 * one static memo with no lock.
 */
#include "theme/color/TaGradiente.h"

#include "theme/color/TaFormaGuardada.h"
#include "theme/color/TaMarcaEmpresa.h"
#include "theme/color/TaPintura.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kLimiteMemo = 65;

QHash<TaGradiente::LlaveRampa, QList<TaColor>> &memoRampa()
{
    static QHash<TaGradiente::LlaveRampa, QList<TaColor>> memo;
    return memo;
}

// The result is opaque whatever alpha `base` had. With t 0.25 a channel of 200 reaches `taByte` as
// 0.588 instead of 0.784.
quint32 aNegro(quint32 base, double t)
{
    auto canal = [t](int x) { return quint32(taByte(x / 255.0 * (1 - t))); };
    return 0xFF000000u | (canal(qRed(base)) << 16) | (canal(qGreen(base)) << 8) | canal(qBlue(base));
}

QColor conOpacidad(quint32 argb, int alfa)
{
    QColor c = taQColor(argb);
    c.setAlpha(alfa);
    return c;
}

// `posiciones` needs at least as many entries as `colores`: its iterator advances once per colour
// with no check for the end.
QList<TaParada> fijas(std::initializer_list<quint32> colores, std::initializer_list<double> posiciones)
{
    QList<TaParada> paradas;
    auto p = posiciones.begin();
    for (quint32 c : colores)
        paradas.append({TaColor(taQColor(c)), *p++});
    return paradas;
}

// The ramp has one colour per step, so a caller changing its steps must change the positions with
// them.
QList<TaParada> deRampa(const QList<TaColor> &rampa, std::initializer_list<double> posiciones)
{
    QList<TaParada> paradas;
    auto p = posiciones.begin();
    for (const TaColor &c : rampa)
        paradas.append({c, *p++});
    return paradas;
}

} // namespace

// Each step is hashed with the previous result as seed, so the order of the steps counts as well
// as their values.
size_t qHash(const TaGradiente::LlaveRampa &llave, size_t semilla)
{
    size_t h = qHashMulti(semilla, llave.argb, llave.piso, llave.tinta, llave.velo);
    for (double p : llave.pasos)
        h = qHashMulti(h, p);
    return h;
}

QList<TaColor> TaGradiente::rampaTenida(qint64 argb, double piso, double tinta, double velo,
                                        const QList<double> &pasos)
{
    LlaveRampa llave{argb, piso, tinta, velo, pasos};
    auto &memo = memoRampa();
    // Returned as a copy of the list, so a caller's ramp outlives a later clearing of the memo.
    if (const auto it = memo.constFind(llave); it != memo.cend())
        return *it;
    if (memo.size() >= kLimiteMemo)
        memo.clear();

    const quint32 c = quint32(quint64(argb) & 0xFFFFFFFFu);
    const quint32 claro = taProfundizaMarca(c, tinta, velo, piso);
    // The lightness is raised before deepening, so the contrast floor applies to the lifted
    // colour; the other way round, lifting could undo it.
    const quint32 oscuro = taProfundizaMarca(taSubeLuzParaOscuro(c, 0.55), tinta, velo, piso);
    QList<TaColor> rampa;
    rampa.reserve(pasos.size());
    for (double t : pasos) {
        if (t <= 0)
            rampa.append(taDinamico(oscuro, claro));
        else
            rampa.append(taDinamico(aNegro(oscuro, t), aNegro(claro, t)));
    }
    memo.insert(std::move(llave), rampa);
    return rampa;
}

QList<TaParada> TaGradiente::paradasCard()
{
    if (const auto c = TaMarcaEmpresa::compartida().colorMarca())
        return deRampa(rampaTenida(*c, 4.6, 0.85, 0.22, {0, 0.12, 0.26}), {0, 0.52, 1});
    return fijas({0xFF2CC8FF, 0xFF0A84FF, 0xFF0040DD}, {0, 0.52, 1});
}

QList<TaParada> TaGradiente::paradasMarca()
{
    if (const auto c = TaMarcaEmpresa::compartida().colorMarca())
        return deRampa(rampaTenida(*c, 3, 1, 0, {0, 0.1, 0.22, 0.34, 0.44}), {0, 0.25, 0.55, 0.8, 1});
    return fijas({0xFF2CC8FF, 0xFF119DFF, 0xFF0079FF, 0xFF0053E5, 0xFF0038C9}, {0, 0.25, 0.55, 0.8, 1});
}

QList<TaParada> TaGradiente::marcaSutil()
{
    const auto c = TaMarcaEmpresa::compartida().colorMarca();
    if (!c)
        return fijas({0x1F1F7AE0, 0x1A61C2EA}, {0, 1});
    // Alphas 31 and 26 of 255, about 12% and 10%, are the same as those of the fixed pair above
    // (0x1F and 0x1A).
    const TaColor primero(conOpacidad(taSubeLuzParaOscuro(*c, 0.55), 31), conOpacidad(*c, 31));
    const TaColor segundo(conOpacidad(taSubeLuzParaOscuro(*c, 0.72), 26));
    return {{primero, 0}, {segundo, 1}};
}

QLinearGradient TaGradiente::lineal(const QList<TaParada> &paradas, const QPointF &desde, const QPointF &hasta)
{
    QLinearGradient g(desde, hasta);
    // The pair is resolved here, so a gradient held across a change of appearance keeps the old
    // colours.
    for (const TaParada &p : paradas)
        g.setColorAt(p.posicion, p.color.actual());
    return g;
}

void TaGradiente::rellenar(QPainter &p, const QRectF &r, double radio, const QList<TaParada> &paradas, char capa,
                           const Capa &encima)
{
    if (r.isEmpty())
        return;
    const auto dibujar = [&](QPainter &q, const QRectF &en) {
        const QPainterPath forma = TaPintura::redondeado(en, radio);
        q.fillPath(forma, lineal(paradas, en.topLeft(), en.bottomRight()));
        if (encima)
            encima(q, forma, en);
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    TaFormaGuardada::Clave k;
    k << 'B' << capa << radio;
    // The resolved colours are in the key, so another appearance or company colour asks for
    // another picture. `encima` itself cannot be compared: two different veils under one `capa`
    // would share a picture.
    for (const TaParada &parada : paradas)
        k << parada.posicion << parada.color.actual();
    if (!TaFormaGuardada::pintar(p, r, k, dibujar, 0, TaFormaGuardada::Memo::grandes))
        dibujar(p, r);
    p.restore();
}

int TaGradiente::entradasMemoRampa() { return int(memoRampa().size()); }
void TaGradiente::vaciarMemoRampa() { memoRampa().clear(); }
