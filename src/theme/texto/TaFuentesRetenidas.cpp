#include "theme/texto/TaFuentesRetenidas.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

#include <tuple>
#include <unordered_map>

namespace TaFuentesRetenidas {

namespace {

using Clave = std::tuple<Receta, double, int, double>;

struct ClaveHash
{
    size_t operator()(const Clave &c) const noexcept
    {
        return qHashMulti(0, quintptr(std::get<0>(c)), std::get<1>(c), std::get<2>(c), std::get<3>(c));
    }
};

struct Memo
{
    std::unordered_map<Clave, QFont, ClaveHash> fuentes;
    QFont deLaAplicacion;
    qreal ppp = 0;
    int hechas = 0;
};

Memo &memo()
{
    static Memo m;
    return m;
}

qreal pppPantalla()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->logicalDotsPerInchY() : 0;
}

} // namespace

QFont fuente(Receta hacer, double puntos, int peso, double espaciado)
{
    if (!qGuiApp || QThread::currentThread() != qGuiApp->thread())
        return hacer(puntos, peso, espaciado);
    Memo &m = memo();
    // What a new font takes from the application: its font's other properties, the screen's dpi.
    const QFont app = QGuiApplication::font();
    const qreal ppp = pppPantalla();
    if (!(app == m.deLaAplicacion) || ppp != m.ppp) {
        m.fuentes.clear();
        m.deLaAplicacion = app;
        m.ppp = ppp;
    }
    const Clave clave{hacer, puntos, peso, espaciado};
    const auto it = m.fuentes.find(clave);
    if (it != m.fuentes.end())
        return it->second;
    if (m.fuentes.size() >= kMaxFuentes)
        m.fuentes.clear();
    QFont f = hacer(puntos, peso, espaciado);
    // Asked on the font held itself, so that it keeps the engine data it found or loaded.
    (void)QFontMetricsF(f).ascent();
    m.fuentes.emplace(clave, f);
    ++m.hechas;
    return f;
}

int retenidas()
{
    return int(memo().fuentes.size());
}

int hechas()
{
    return memo().hechas;
}

void vaciar()
{
    memo().fuentes.clear();
}

} // namespace TaFuentesRetenidas
