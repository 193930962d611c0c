#include "theme/texto/TaGlifos.h"

#include "theme/color/TaCopiaDirecta.h"

#include <QCoreApplication>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <QRegion>
#include <QTextFormat>
#include <QTextLayout>
#include <QThread>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace TaGlifos {

namespace {

// A set of coverages 1…255.
using Coberturas = std::array<quint64, 4>;

// A glyph's coverage at one place within a pixel, as Qt blends it.
struct Cobertura {
    bool valida = false; // false: Qt draws it (a colour glyph, or not coverage alone)
    bool deColor = false; // a colour glyph: Qt draws it at every place
    int dx = 0, dy = 0;  // its top left from the glyph's whole-pixel origin
    int w = 0, h = 0;
    std::vector<uchar> c; // w × h
    // Its covered pixels as runs along its rows (where c is not 0): a glyph on a plain surface
    // is looked at and written along them, without a test on every pixel of its box (about half
    // of them are not covered, and which are is no pattern a branch learns).
    struct Tramo {
        quint16 y = 0, x = 0, n = 0;
        friend bool operator==(const Tramo &, const Tramo &) = default;
    };
    std::vector<Tramo> tramos;
    // Per row, from its first covered pixel to its last (n 0: none): where the pixels under it are
    // all of the surface's colour, the row is written whole, a pixel not covered written as it was.
    std::vector<Tramo> filas;
    Coberturas usadas{};
    friend bool operator==(const Cobertura &, const Cobertura &) = default;
};

// What Qt writes into one channel of an opaque pixel for a pen whose channel is fixed: by the
// pixel's channel and the coverage (Qt blends the channels apart). An entry is its value plus
// kConocida; 0: not learnt yet. Kept as a page of 256 coverages per value of the pixel's channel,
// made when the first entry of that value is learnt: text lands mostly on a few surfaces, so a
// table holds a few of its 256 pages (a whole table was 128 KiB, and a long conversation filled
// all 24).
using PaginaCanal = std::array<quint16, 256>;
PaginaCanal g_paginaVacia{}; // every page not learnt yet points here; never written
struct Canal {
    quint16 pluma = 0; // the pen's channel and its alpha
    quint64 uso = 0;
    std::array<quint16 *, 256> paginas;
    std::vector<std::unique_ptr<PaginaCanal>> propias;
    Canal() { paginas.fill(g_paginaVacia.data()); }
    quint16 v(int d, int k) const { return paginas[std::size_t(d)][k]; }
    // The entry to learn; its page is made with the first entry of its value.
    quint16 &entrada(int d, int k)
    {
        quint16 *&pagina = paginas[std::size_t(d)];
        if (pagina == g_paginaVacia.data()) {
            propias.push_back(std::make_unique<PaginaCanal>());
            pagina = propias.back()->data();
        }
        return pagina[k];
    }
    std::size_t bytes() const { return sizeof(Canal) + propias.size() * sizeof(PaginaCanal); }
};
constexpr quint16 kConocida = 0x100;

// The channels' entries for one opaque colour and one pen put together, by coverage: most glyphs
// land on a card's plain surface.
struct Liso {
    bool usada = false;
    QRgb fondo = 0, pluma = 0;
    std::array<QRgb, 256> v{}; // by coverage; 0 is `fondo` itself
    Coberturas conocidas{};
};

struct Fuente {
    QRawFont raw;
    QPainter::RenderHints pistas;
    double escala = 1;   // device pixels a point
    bool soloQt = false; // a table contradicted itself: leave this font to Qt
    // By glyph and place within a pixel. Qt renders a glyph at a few places within a pixel, so of a
    // glyph's 64 × 64 places most give a coverage another gave: each is kept once (`distintas`,
    // found among the glyph's own) and the places share it. A conversation's text in one font took some
    // 3,900 places and 180 coverages.
    QHash<quint64, const Cobertura *> coberturas;
    std::deque<Cobertura> distintas;
    QMultiHash<quint32, const Cobertura *> porGlifo;
    // Qt's glyph cache keeps a glyph at the few places within a pixel its font engine sets apart
    // (here quarters of a pixel across, the line rounded to a whole pixel down), and draws every
    // other place as one of them: of the 64ths of a pixel, those that draw alike are one class.
    // Each 64th's class, across and down, as the first 64th of it, found once per font by drawing
    // a round glyph at 64ths across and down (`clasificar`), so a place is taken from Qt once per class and
    // glyph instead of once per 64th. The first `porComprobar` places that stand for another are
    // still taken and compared: a difference leaves every 64th its own class in this font.
    std::array<quint8, 64> claseX{}, claseY{};
    bool clasificada = false;
    int porComprobar = 0;
    std::vector<std::unique_ptr<Canal>> canales;
    std::array<Liso, 8> lisos{};
    int siguienteLiso = 0;
};

constexpr int kFuentes = 32;
constexpr int kCoberturas = 8192; // per font
constexpr int kCanales = 24;      // in all
constexpr int kLado = 96;         // a glyph written here is at most this wide and high
constexpr int kComprobar = 48;    // places per font taken twice to check their class

std::vector<std::unique_ptr<Fuente>> g_fuentes; // the one used last first
Cuentas g_cuentas;
quint64 g_uso = 0;
int g_canales = 0;

Fuente &fuenteDe(const QRawFont &raw, QPainter::RenderHints pistas, double escala)
{
    for (std::size_t i = 0; i < g_fuentes.size(); ++i) {
        if (g_fuentes[i]->pistas == pistas && g_fuentes[i]->escala == escala && g_fuentes[i]->raw == raw) {
            if (i)
                std::rotate(g_fuentes.begin(), g_fuentes.begin() + qsizetype(i), g_fuentes.begin() + qsizetype(i) + 1);
            return *g_fuentes.front();
        }
    }
    if (g_fuentes.size() >= kFuentes) {
        g_canales -= int(g_fuentes.back()->canales.size());
        g_fuentes.pop_back();
    }
    auto f = std::make_unique<Fuente>();
    f->raw = raw;
    f->pistas = pistas;
    f->escala = escala;
    g_fuentes.insert(g_fuentes.begin(), std::move(f));
    return *g_fuentes.front();
}

// The glyph drawn by Qt in white on a transparent picture, at `fx`, `fy` 64ths of a device pixel
// and the font's scale: Qt blends onto translucent pixels plainly, so each pixel's alpha is the
// coverage it blended with.
Cobertura tomar(const Fuente &f, quint32 glifo, int fx, int fy)
{
    Cobertura m;
    const QRectF b = f.raw.boundingRect(glifo);
    const QRectF caja(b.topLeft() * f.escala, b.size() * f.escala);
    for (int margen = 4; margen <= 64; margen *= 4) {
        const int ox = margen + int(std::ceil(std::max(0.0, -caja.left())));
        const int oy = margen + int(std::ceil(std::max(0.0, -caja.top())));
        const int w = ox + int(std::ceil(std::max(0.0, caja.right()))) + margen + 1;
        const int h = oy + int(std::ceil(std::max(0.0, caja.bottom()))) + margen + 1;
        if (w > 1024 || h > 1024)
            return m;
        QImage lienzo(w, h, QImage::Format_ARGB32_Premultiplied);
        lienzo.fill(Qt::transparent);
        {
            QPainter q(&lienzo);
            q.setRenderHints(f.pistas);
            q.scale(f.escala, f.escala);
            q.setPen(QColor(255, 255, 255));
            QGlyphRun uno;
            uno.setRawFont(f.raw);
            uno.setGlyphIndexes({glifo});
            uno.setPositions({QPointF(0, 0)});
            // At a power of two the division is exact: the device position is ox + fx / 64.
            q.drawGlyphRun(QPointF((ox + fx / 64.0) / f.escala, (oy + fy / 64.0) / f.escala), uno);
        }
        int x0 = w, y0 = h, x1 = -1, y1 = -1;
        for (int y = 0; y < h; ++y) {
            const auto *fila = reinterpret_cast<const QRgb *>(lienzo.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                const QRgb v = fila[x];
                if (!v)
                    continue;
                const int a = qAlpha(v);
                if (qRed(v) != a || qGreen(v) != a || qBlue(v) != a) {
                    // Colour, or a coverage per channel: so it is at any other place.
                    m.deColor = true;
                    return m;
                }
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
        if (x1 < 0) { // nothing to draw (a space)
            m.valida = true;
            return m;
        }
        if (x0 == 0 || y0 == 0 || x1 == w - 1 || y1 == h - 1)
            continue; // it may reach past the picture: again with more room
        m.valida = true;
        m.dx = x0 - ox;
        m.dy = y0 - oy;
        m.w = x1 - x0 + 1;
        m.h = y1 - y0 + 1;
        m.c.resize(std::size_t(m.w) * std::size_t(m.h));
        for (int y = 0; y < m.h; ++y) {
            const auto *fila = reinterpret_cast<const QRgb *>(lienzo.constScanLine(y0 + y)) + x0;
            uchar *c = m.c.data() + std::size_t(y) * std::size_t(m.w);
            for (int x = 0; x < m.w; ++x) {
                c[x] = uchar(qAlpha(fila[x]));
                if (c[x])
                    m.usadas[c[x] >> 6] |= quint64(1) << (c[x] & 63);
            }
            for (int x = 0; x < m.w;) {
                if (!c[x]) {
                    ++x;
                    continue;
                }
                int fin = x + 1;
                while (fin < m.w && c[fin])
                    ++fin;
                m.tramos.push_back({quint16(y), quint16(x), quint16(fin - x)});
                x = fin;
            }
        }
        m.filas.assign(std::size_t(m.h), {});
        for (const Cobertura::Tramo &t : m.tramos) {
            Cobertura::Tramo &f = m.filas[t.y];
            if (!f.n)
                f = t;
            else
                f.n = quint16(t.x + t.n - f.x);
        }
        return m;
    }
    return m;
}

void cadaUnoSuClase(Fuente &f)
{
    for (int i = 0; i < 64; ++i)
        f.claseX[std::size_t(i)] = f.claseY[std::size_t(i)] = quint8(i);
}

// Which 64ths draw alike in this font: its "o" drawn at 64ths across, then down (the pixels and
// their place from the glyph's whole-pixel origin). Qt cuts a place to its engine's positions, so a
// class is a run of 64ths: where the two ends of a run draw the same, the run is one class, else it
// is halved (some 30 drawings, not 128). Without a round glyph every 64th is its own class.
void clasificar(Fuente &f)
{
    f.clasificada = true;
    cadaUnoSuClase(f);
    const QList<quint32> sonda = f.raw.glyphIndexesForString(QStringLiteral("o"));
    if (sonda.size() != 1 || !sonda.front())
        return;
    for (const bool across : {true, false}) {
        std::array<std::optional<Cobertura>, 64> en;
        bool bien = true;
        const auto en64 = [&](int i) -> const Cobertura & {
            if (!en[std::size_t(i)]) {
                en[std::size_t(i)] = across ? tomar(f, sonda.front(), i, 0) : tomar(f, sonda.front(), 0, i);
                ++g_cuentas.coberturas;
                bien = bien && en[std::size_t(i)]->valida && !en[std::size_t(i)]->c.empty();
            }
            return *en[std::size_t(i)];
        };
        std::array<quint8, 64> &clase = across ? f.claseX : f.claseY;
        std::function<void(int, int)> partir = [&](int a, int b) {
            if (!bien || b <= a)
                return;
            if (en64(a) == en64(b)) {
                for (int i = a + 1; i <= b; ++i)
                    clase[std::size_t(i)] = clase[std::size_t(a)];
                return;
            }
            if (b == a + 1)
                return; // b starts a class of its own
            const int m = (a + b) / 2;
            partir(a, m);
            if (en64(m) == en64(m + 1))
                clase[std::size_t(m + 1)] = clase[std::size_t(m)];
            partir(m + 1, b);
        };
        partir(0, 63);
        if (!bien) {
            cadaUnoSuClase(f);
            return;
        }
    }
    f.porComprobar = kComprobar;
}

// The coverage at a class's own place.
const Cobertura &coberturaEn(Fuente &f, quint32 glifo, int fx, int fy)
{
    const quint64 clave = (quint64(glifo) << 12) | quint64(fx << 6) | quint64(fy);
    if (const Cobertura *c = f.coberturas.value(clave))
        return *c;
    if (f.coberturas.size() >= kCoberturas) {
        f.coberturas.clear();
        f.porGlifo.clear();
        f.distintas.clear();
    }
    // A colour glyph is one at every place: drawing it again to find that out decoded its
    // picture (a colour emoji's PNG) each time it landed at a new place.
    for (auto it = f.porGlifo.constFind(glifo); it != f.porGlifo.cend() && it.key() == glifo; ++it)
        if ((*it)->deColor)
            return **f.coberturas.insert(clave, *it);
    ++g_cuentas.coberturas;
    Cobertura m = tomar(f, glifo, fx, fy);
    // Among the glyph's own (a few: their places and sizes tell most apart at once).
    for (auto it = f.porGlifo.constFind(glifo); it != f.porGlifo.cend() && it.key() == glifo; ++it)
        if (**it == m)
            return **f.coberturas.insert(clave, *it);
    f.distintas.push_back(std::move(m));
    f.porGlifo.insert(glifo, &f.distintas.back());
    return **f.coberturas.insert(clave, &f.distintas.back());
}

const Cobertura &coberturaDe(Fuente &f, quint32 glifo, int fx, int fy)
{
    if (!f.clasificada)
        clasificar(f);
    const int cx = f.claseX[std::size_t(fx)], cy = f.claseY[std::size_t(fy)];
    const Cobertura &c = coberturaEn(f, glifo, cx, cy);
    if (!f.porComprobar || (cx == fx && cy == fy) || !c.valida)
        return c;
    --f.porComprobar;
    ++g_cuentas.coberturas;
    if (tomar(f, glifo, fx, fy) == c)
        return c;
    // Qt drew this place otherwise than its class's: the classes were wrong for this font.
    f.porComprobar = 0;
    cadaUnoSuClase(f);
    f.coberturas.clear();
    f.porGlifo.clear();
    f.distintas.clear();
    return coberturaEn(f, glifo, fx, fy);
}

Canal &canalDe(Fuente &f, quint16 pluma)
{
    for (auto &c : f.canales) {
        if (c->pluma == pluma) {
            c->uso = ++g_uso;
            return *c;
        }
    }
    if (g_canales >= kCanales) {
        // The one used longest ago, of any font (never one of the pen just asked for: those are newer).
        std::vector<std::unique_ptr<Canal>> *de = nullptr;
        std::size_t cual = 0;
        quint64 menor = ~quint64(0);
        for (auto &fuente : g_fuentes)
            for (std::size_t i = 0; i < fuente->canales.size(); ++i)
                if (fuente->canales[i]->uso < menor) {
                    menor = fuente->canales[i]->uso;
                    de = &fuente->canales;
                    cual = i;
                }
        if (de) {
            de->erase(de->begin() + qsizetype(cual));
            --g_canales;
        }
    }
    auto c = std::make_unique<Canal>();
    c->pluma = pluma;
    c->uso = ++g_uso;
    f.canales.push_back(std::move(c));
    ++g_canales;
    return *f.canales.back();
}

// The entries for `fondo` and `pluma`, with those of the coverages `usadas` put together from
// the channels' where they are learnt (false: some are not).
bool lisoDe(Fuente &f, QRgb fondo, QRgb pluma, const Coberturas &usadas, const Canal &rojo, const Canal &verde,
            const Canal &azul, const Liso *&tabla)
{
    Liso *l = nullptr;
    for (Liso &x : f.lisos)
        if (x.usada && x.fondo == fondo && x.pluma == pluma)
            l = &x;
    if (!l) {
        l = &f.lisos[std::size_t(f.siguienteLiso)];
        f.siguienteLiso = (f.siguienteLiso + 1) % int(f.lisos.size());
        *l = Liso{};
        l->usada = true;
        l->fondo = fondo;
        l->pluma = pluma;
        l->v[0] = fondo; // not covered: left as it is
    }
    tabla = l;
    for (std::size_t w = 0; w < usadas.size(); ++w) {
        for (quint64 falta = usadas[w] & ~l->conocidas[w]; falta; falta &= falta - 1) {
            const int k = int(w) * 64 + std::countr_zero(falta);
            const quint16 r = rojo.v(qRed(fondo), k), g = verde.v(qGreen(fondo), k), b = azul.v(qBlue(fondo), k);
            if (!(r & g & b & kConocida))
                return false;
            l->v[std::size_t(k)] = qRgb(r & 0xff, g & 0xff, b & 0xff);
            l->conocidas[w] |= quint64(1) << (k & 63);
        }
    }
    return true;
}

// Whether a painter's strokes land as QPainter::drawGlyphRun's would be written here.
bool apto(QPainter &p, const QTransform &t, const QGlyphRun &run)
{
    // What is kept here is the GUI thread's; a picture painted on another thread is Qt's alone.
    if (!qApp || QThread::currentThread() != qApp->thread())
        return false;
    const QImage *img = TaCopiaDirecta::imagenDe(p);
    if (!img)
        return false;
    if (img->format() != QImage::Format_RGB32 && img->format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    if (p.compositionMode() != QPainter::CompositionMode_SourceOver || p.opacity() != 1 || p.hasClipping())
        return false;
    // One, two or four device pixels a point (a power of two: positions scale exactly), moved by
    // whole device pixels.
    if (t.type() > QTransform::TxScale || t.m11() != t.m22() || (t.m11() != 1 && t.m11() != 2 && t.m11() != 4) ||
        t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
        return false;
    const QPen &pluma = p.pen();
    if (pluma.style() == Qt::NoPen || pluma.brush().style() != Qt::SolidPattern || pluma.color().alpha() == 0)
        return false;
    return !run.overline() && !run.underline() && !run.strikeOut() && run.rawFont().isValid();
}

// A glyph's device coordinate in 64ths of a pixel as Qt takes it: cut toward zero (false: out of
// range; Qt draws it).
bool enSesentaycuatros(double v, qint64 &sesentaycuatros)
{
    const double e = v * 64;
    if (!(e >= 0 && e < double(1 << 28)))
        return false;
    sesentaycuatros = qint64(e);
    return true;
}

} // namespace

void dibujar(QPainter &p, QPointF origen, const QGlyphRun &run, double tapadaArriba)
{
    const QList<quint32> glifos = run.glyphIndexes();
    const QList<QPointF> posiciones = run.positions();
    const QTransform t = p.deviceTransform();
    Fuente *fuente = apto(p, t, run) && glifos.size() == posiciones.size()
                         ? &fuenteDe(run.rawFont(), p.renderHints(), t.m11())
                         : nullptr;
    if (!fuente || fuente->soloQt) {
        g_cuentas.deQt += glifos.size();
        p.drawGlyphRun(origen, run);
        return;
    }
    Fuente &f = *fuente;
    const QImage *img = TaCopiaDirecta::imagenDe(p);
    const QRgb pluma = p.pen().color().rgba();
    const bool plumaOpaca = qAlpha(pluma) == 255;
    // The three channels' tables (one when channels share the pen's value).
    const auto canal = [&](int v) { return &canalDe(f, quint16(qAlpha(pluma) << 8 | v)); };
    Canal *rojo = canal(qRed(pluma));
    Canal *verde = canal(qGreen(pluma));
    Canal *azul = canal(qBlue(pluma));
    // Into the painter's own pixels, through constBits so the image is never detached from it.
    uchar *pixeles = const_cast<uchar *>(img->constBits());
    const qsizetype paso = img->bytesPerLine();
    // Where glyphs may be written: the picture, within the region the engine paints (a widget's
    // paint covers its update region only; pixels beyond it are other widgets').
    QList<QRect> lienzo{img->rect()};
    if (const QRegion recorte = p.paintEngine()->systemClip(); !recorte.isEmpty()) {
        lienzo.clear();
        for (const QRect &r : recorte)
            if (const QRect dentro = r & img->rect(); !dentro.isEmpty())
                lienzo << dentro;
    }
    const auto cabe = [&lienzo](const QRect &caja) {
        return std::any_of(lienzo.cbegin(), lienzo.cend(), [&caja](const QRect &r) { return r.contains(caja); });
    };
    // The same glyph drawn next this many device pixels higher (0: none): the same place within a
    // pixel, so the same coverage, its row y + arriba over this glyph's row y.
    const double enPixeles = tapadaArriba * t.m11();
    const int arriba = enPixeles > 0 && enPixeles == std::floor(enPixeles) && enPixeles < kLado ? int(enPixeles) : 0;

    QGlyphRun uno; // a glyph Qt draws
    uno.setRawFont(run.rawFont());
    const auto porQt = [&](int i) {
        uno.setGlyphIndexes({glifos[i]});
        uno.setPositions({posiciones[i]});
        p.drawGlyphRun(origen, uno);
        ++g_cuentas.deQt;
    };
    // The glyphs from `desde` on, drawn by Qt together.
    const auto restoQt = [&](int desde) {
        if (desde >= glifos.size())
            return;
        uno.setGlyphIndexes(glifos.mid(desde));
        uno.setPositions(posiciones.mid(desde));
        p.drawGlyphRun(origen, uno);
        g_cuentas.deQt += glifos.size() - desde;
    };
    int translucidos = 0; // glyphs that found translucent pixels under them
    for (int i = 0; i < glifos.size(); ++i) {
        // Where QPainter puts it: the run's origin plus the glyph's position, on the device.
        const QPointF l = t.map(origen + posiciones[i]);
        qint64 x64 = 0, y64 = 0;
        if (!enSesentaycuatros(l.x(), x64) || !enSesentaycuatros(l.y(), y64)) {
            porQt(i);
            continue;
        }
        const Cobertura &m = coberturaDe(f, glifos[i], int(x64 & 63), int(y64 & 63));
        if (!m.valida) {
            porQt(i);
            continue;
        }
        if (m.c.empty()) {
            ++g_cuentas.propios;
            continue;
        }
        const QRect caja(int(x64 >> 6) + m.dx, int(y64 >> 6) + m.dy, m.w, m.h);
        if (!cabe(caja)) {
            porQt(i);
            continue;
        }
        if (m.w > kLado || m.h > kLado) {
            porQt(i);
            continue;
        }
        // Row `y` of the picture under the glyph, and of its coverage.
        const auto fila = [&](int y) {
            return reinterpret_cast<QRgb *>(pixeles + qsizetype(caja.y() + y) * paso) + caja.x();
        };
        const auto cubre = [&m](int y) { return m.c.data() + std::size_t(y) * std::size_t(m.w); };
        // On pixels of one opaque colour, from that colour's entries put together. Its rows looked
        // at whole first (the pixels between its strokes are mostly the surface too), else its
        // covered pixels only, along their runs.
        const bool hay = !m.tramos.empty();
        const QRgb fondo = hay ? fila(m.tramos.front().y)[m.tramos.front().x] : 0;
        bool entero = hay && !arriba;
        for (auto t = m.filas.cbegin(); entero && t != m.filas.cend(); ++t) {
            const QRgb *px = fila(t->y) + t->x;
            QRgb distinto = 0;
            for (int x = 0; x < t->n; ++x)
                distinto |= px[x] ^ fondo;
            entero = !distinto;
        }
        bool liso = hay;
        for (auto t = m.tramos.cbegin(); liso && !entero && t != m.tramos.cend(); ++t) {
            const QRgb *px = fila(t->y) + t->x;
            QRgb distinto = 0;
            for (int x = 0; x < t->n; ++x)
                distinto |= px[x] ^ fondo;
            liso = !distinto;
        }
        if ((entero || liso) && qAlpha(fondo) == 255) {
            const Liso *tabla = nullptr;
            if (lisoDe(f, fondo, pluma, m.usadas, *rojo, *verde, *azul, tabla)) {
                if (entero) {
                    // Coverage 0 is the surface's colour in the table: what was there.
                    for (const Cobertura::Tramo &t : m.filas) {
                        QRgb *px = fila(t.y) + t.x;
                        const uchar *c = cubre(t.y) + t.x;
                        for (int x = 0; x < t.n; ++x)
                            px[x] = tabla->v[c[x]];
                    }
                } else {
                    for (const Cobertura::Tramo &t : m.tramos) {
                        QRgb *px = fila(t.y) + t.x;
                        const uchar *c = cubre(t.y) + t.x;
                        if (const uchar *encima = arriba && t.y + arriba < m.h ? cubre(t.y + arriba) + t.x : nullptr) {
                            for (int x = 0; x < t.n; ++x)
                                if (encima[x] != 255)
                                    px[x] = tabla->v[c[x]];
                        } else {
                            for (int x = 0; x < t.n; ++x)
                                px[x] = tabla->v[c[x]];
                        }
                    }
                }
                ++g_cuentas.propios;
                continue;
            }
        }
        // Elsewhere pixel by pixel from the channels' entries, keeping what was there: an entry
        // not learnt yet puts it back for Qt. Where an opaque pen covers an opaque pixel whole,
        // Qt writes the pen.
        QRgb antes[kLado * kLado]; // under the covered pixels only
        bool sabido = true;
        int y = 0, x = 0;
        for (; y < m.h; ++y) {
            QRgb *px = fila(y);
            const uchar *c = cubre(y);
            const uchar *encima = arriba && y + arriba < m.h ? cubre(y + arriba) : nullptr;
            QRgb *a = antes + y * m.w;
            for (x = 0; x < m.w; ++x) {
                const int k = c[x];
                if (!k)
                    continue;
                const QRgb d = px[x];
                a[x] = d;
                if (encima && encima[x] == 255)
                    continue; // covered whole next: left as it is
                if (k == 255 && plumaOpaca && qAlpha(d) == 255) {
                    px[x] = pluma;
                    continue;
                }
                const quint16 r = rojo->v(qRed(d), k), g = verde->v(qGreen(d), k), b = azul->v(qBlue(d), k);
                if (!(r & g & b & kConocida) || qAlpha(d) != 255) {
                    sabido = false;
                    break;
                }
                px[x] = qRgb(r & 0xff, g & 0xff, b & 0xff);
            }
            if (!sabido)
                break;
        }
        if (sabido) {
            ++g_cuentas.propios;
            continue;
        }
        // Put back what was written (before row `y`, column `x`), and keep the rest of what is there.
        for (int yy = 0; yy < m.h; ++yy) {
            QRgb *px = fila(yy);
            const uchar *c = cubre(yy);
            QRgb *a = antes + yy * m.w;
            for (int xx = 0; xx < m.w; ++xx) {
                if (!c[xx])
                    continue;
                if (yy < y || (yy == y && xx < x))
                    px[xx] = a[xx];
                else
                    a[xx] = px[xx];
            }
        }
        // Qt draws it; what it wrote over what was there teaches the channels' entries.
        porQt(i);
        if (qAlpha(antes[y * m.w + x]) != 255 && ++translucidos >= 2) {
            // A run over a translucent picture: nothing here can be written or learnt.
            restoQt(i + 1);
            return;
        }
        const auto aprender = [&f](Canal &canal, int d, int k, int valor) {
            quint16 &v = canal.entrada(d, k);
            if (!(v & kConocida))
                v = quint16(kConocida | valor);
            else if ((v & 0xff) != valor)
                f.soloQt = true; // not a function of the pixel and the coverage after all
        };
        for (int y = 0; y < m.h; ++y) {
            const QRgb *px = fila(y);
            const uchar *c = cubre(y);
            const QRgb *a = antes + y * m.w;
            for (int x = 0; x < m.w; ++x) {
                const int k = c[x];
                if (!k || qAlpha(a[x]) != 255)
                    continue;
                if (qAlpha(px[x]) != 255) {
                    f.soloQt = true;
                    continue;
                }
                aprender(*rojo, qRed(a[x]), k, qRed(px[x]));
                aprender(*verde, qGreen(a[x]), k, qGreen(px[x]));
                aprender(*azul, qBlue(a[x]), k, qBlue(px[x]));
            }
        }
        if (f.soloQt) {
            // Whatever was learnt of this font is suspect: Qt draws the rest and what comes.
            restoQt(i + 1);
            return;
        }
    }
}

void dibujar(QPainter &p, QPointF origen, const QTextLayout &capa)
{
    dibujar(p, origen, capa, capa.glyphRuns());
}

void dibujar(QPainter &p, QPointF origen, const QTextLayout &capa, const QList<QGlyphRun> &runs)
{
    // Its glyph runs are its glyphs in the order the layout draws them when they are of one font
    // and its formats choose nothing but the font (no background or line, no colour but the pen's).
    const QColor pluma = p.pen().color();
    bool propio = true;
    for (const QTextLayout::FormatRange &r : capa.formats()) {
        const QMap<int, QVariant> propiedades = r.format.properties();
        for (auto it = propiedades.cbegin(); it != propiedades.cend() && propio; ++it)
            propio =
                (it.key() >= QTextFormat::FirstFontProperty && it.key() <= QTextFormat::LastFontProperty) ||
                (it.key() == QTextFormat::ForegroundBrush &&
                 (r.format.foreground().style() == Qt::NoBrush ||
                  (r.format.foreground().style() == Qt::SolidPattern && r.format.foreground().color() == pluma))) ||
                (it.key() == QTextFormat::TextUnderlineStyle &&
                 r.format.underlineStyle() == QTextCharFormat::NoUnderline);
        propio = propio && !r.format.fontUnderline() && !r.format.fontOverline() && !r.format.fontStrikeOut();
        if (!propio)
            break;
    }
    for (int i = 1; i < runs.size() && propio; ++i)
        propio = runs[i].rawFont() == runs[0].rawFont();
    if (!propio) {
        for (const QGlyphRun &run : runs)
            g_cuentas.deQt += run.glyphIndexes().size();
        capa.draw(&p, origen);
        return;
    }
    for (const QGlyphRun &run : runs)
        dibujar(p, origen, run);
}

Cuentas cuentas()
{
    return g_cuentas;
}

Memoria memoria()
{
    Memoria m;
    for (const auto &f : g_fuentes) {
        m.coberturas += sizeof(Fuente) + std::size_t(f->coberturas.capacity()) * (sizeof(quint64) + sizeof(void *)) +
                        std::size_t(f->porGlifo.capacity()) * (sizeof(quint32) + 2 * sizeof(void *));
        m.distintas += f->distintas.size();
        for (const Cobertura &c : f->distintas)
            m.coberturas += sizeof(Cobertura) + c.c.capacity() + (c.tramos.capacity() + c.filas.capacity()) * sizeof(Cobertura::Tramo);
        for (const auto &c : f->canales)
            m.tablas += c->bytes();
    }
    return m;
}

void olvidar()
{
    g_fuentes.clear();
    g_canales = 0;
    g_cuentas = {};
}

} // namespace TaGlifos
