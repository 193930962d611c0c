// The kept paints of widgets: what was under a widget's rectangle and what its paint left there.
#include "theme/color/TaPinturaCopiada.h"

#include "theme/color/TaCopiaDirecta.h"

#include <QCache>
#include <QImage>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// The pixels under a widget before it was painted, and what its paint changed. Most widgets paint
// over one plain colour (a card, a column's background): that colour is kept instead of a picture
// of it. Of the pixels after the paint, only the box around those it changed is kept: outside it
// the paint left what was under it, which is compared before any copy.
struct Pintura {
    std::optional<QRgb> liso;   // the one colour under the whole rectangle
    QImage antes;               // otherwise, the pixels under it
    QRect cambio;               // the box of the pixels the paint changed, in the rectangle's own
    QImage despues;             // those pixels after the paint (null when it changed none)

    qsizetype bytes() const { return antes.sizeInBytes() + despues.sizeInBytes() + qsizetype(sizeof(Pintura)); }
};

// Bounded by bytes (the pictures kept): the labels and chips of several details, a fraction of one
// window's backing store; the least recently used go first.
constexpr qsizetype kBytes = 4 * 1024 * 1024;

QCache<QByteArray, Pintura> &memo()
{
    static QCache<QByteArray, Pintura> m{kBytes};
    return m;
}

// The controls a style paints: a window's scroll bars (2 × 15 × 720 pixels, some 86 KB each) in
// their last two dozen states.
constexpr qsizetype kBytesControles = 2 * 1024 * 1024;

QCache<QByteArray, Pintura> &memoControles()
{
    static QCache<QByteArray, Pintura> m{kBytesControles};
    return m;
}

template <class T> void poner(QByteArray &k, const T &v)
{
    static_assert(std::is_trivially_copyable_v<T>);
    k.append(reinterpret_cast<const char *>(&v), qsizetype(sizeof v));
}

// The image the painter draws into and the widget's rectangle in its pixels, when it is painted
// there whole (its paint region, and the engine's clip, cover it) at a whole-pixel place.
struct Lugar {
    QImage *imagen = nullptr;
    QRect caja;
    qreal ratio = 1;
};

// Where `p` paints `rect` (its coordinates) whole: into an image, at whole device pixels, within the
// region the engine paints.
std::optional<Lugar> lugarEn(QPainter &p, const QRectF &rect)
{
    QPaintEngine *motor = p.paintEngine();
    if (!motor || !motor->paintDevice() || motor->paintDevice()->devType() != QInternal::Image)
        return std::nullopt;
    auto *img = static_cast<QImage *>(motor->paintDevice());
    if (img->format() != QImage::Format_RGB32 && img->format() != QImage::Format_ARGB32_Premultiplied)
        return std::nullopt;
    if (!TaCopiaDirecta::llano(p))
        return std::nullopt;
    const QTransform t = p.deviceTransform();
    const QRectF enPixeles = t.mapRect(rect);
    const QRect caja = enPixeles.toAlignedRect();
    if (caja.isEmpty() || QRectF(caja) != enPixeles || !img->rect().contains(caja))
        return std::nullopt;
    const QRegion recorte = motor->systemClip();
    if (!recorte.isEmpty() && !recorte.contains(caja))
        return std::nullopt;
    return Lugar{img, caja, t.m11()};
}

std::optional<Lugar> lugarDe(QWidget &w, const QPaintEvent *e)
{
    if (!e->region().contains(w.rect()))
        return std::nullopt;
    QPainter p(&w);
    return lugarEn(p, QRectF(w.rect()));
}

const QRgb *fila(const QImage &img, const QRect &caja, int y)
{
    return reinterpret_cast<const QRgb *>(img.constScanLine(caja.top() + y)) + caja.left();
}

// A row of `ancho` pixels of `c`, which rows are compared with as memcmp compares (a label's
// rectangle is some thousands of pixels, compared at every paint). GUI thread only.
const QRgb *filaDe(QRgb c, int ancho)
{
    static std::vector<QRgb> f;
    static QRgb color = 0;
    if (f.size() < std::size_t(ancho) || color != c) {
        f.assign(std::max(f.size(), std::size_t(ancho)), c);
        color = c;
    }
    return f.data();
}

// The row `y` of what `p` was painted over.
const QRgb *filaAntes(const Pintura &p, int ancho, int y)
{
    return p.liso ? filaDe(*p.liso, ancho) : reinterpret_cast<const QRgb *>(p.antes.constScanLine(y));
}

// Whether the pixels of `caja` are those `p` was painted over.
bool mismosPixeles(const QImage &img, const QRect &caja, const Pintura &p)
{
    const std::size_t bytes = std::size_t(caja.width()) * sizeof(QRgb);
    for (int y = 0; y < caja.height(); ++y)
        if (std::memcmp(fila(img, caja, y), filaAntes(p, caja.width(), y), bytes) != 0)
            return false;
    return true;
}

// The colour of every pixel of `caja`, when they all have one.
std::optional<QRgb> colorUnico(const QImage &img, const QRect &caja)
{
    Pintura liso;
    liso.liso = fila(img, caja, 0)[0];
    return mismosPixeles(img, caja, liso) ? liso.liso : std::nullopt;
}

// The box, in `caja`'s own coordinates, of the pixels that differ from what `p` was painted over.
QRect cambiados(const QImage &img, const QRect &caja, const Pintura &p)
{
    const std::size_t bytes = std::size_t(caja.width()) * sizeof(QRgb);
    int izq = caja.width(), der = -1, arriba = caja.height(), abajo = -1;
    for (int y = 0; y < caja.height(); ++y) {
        const QRgb *f = fila(img, caja, y);
        const QRgb *a = filaAntes(p, caja.width(), y);
        if (std::memcmp(f, a, bytes) == 0)
            continue;
        int x0 = 0;
        while (f[x0] == a[x0])
            ++x0;
        int x1 = caja.width() - 1;
        while (f[x1] == a[x1])
            --x1;
        izq = std::min(izq, x0);
        der = std::max(der, x1);
        arriba = std::min(arriba, y);
        abajo = y;
    }
    return der < 0 ? QRect() : QRect(QPoint(izq, arriba), QPoint(der, abajo));
}

size_t hashPixeles(const QImage &img, const QRect &caja)
{
    size_t h = 0;
    const std::size_t bytes = std::size_t(caja.width()) * sizeof(QRgb);
    for (int y = 0; y < caja.height(); ++y)
        h = qHashBits(fila(img, caja, y), bytes, h);
    return h;
}

// What `p`'s paint left over `caja`, whose pixels are those it was painted over.
void escribir(QImage &img, const QRect &caja, const Pintura &p)
{
    if (p.cambio.isEmpty())
        return;
    const QRect donde = p.cambio.translated(caja.topLeft());
    const std::size_t bytes = std::size_t(donde.width()) * sizeof(QRgb);
    for (int y = 0; y < donde.height(); ++y)
        std::memcpy(reinterpret_cast<QRgb *>(img.scanLine(donde.top() + y)) + donde.left(), p.despues.constScanLine(y), bytes);
}

} // namespace

namespace TaPinturaCopiada {

namespace {

qint64 g_copiadas = 0;
int g_sinGuardar = 0;

// Copies the kept picture of `k` over the same pixels at `lugar`, or paints and keeps it.
Resultado copiarOPintar(QCache<QByteArray, Pintura> &m, const Lugar &lugar, QByteArray k,
                        const std::function<void()> &pintarlo, Sitio sitio)
{
    poner(k, sitio == Sitio::mismo ? lugar.caja : QRect(QPoint(), lugar.caja.size()));
    poner(k, lugar.ratio);
    poner(k, int(lugar.imagen->format()));
    poner(k, hashPixeles(*lugar.imagen, lugar.caja));
    if (const Pintura *p = m.object(k); p && mismosPixeles(*lugar.imagen, lugar.caja, *p)) {
        escribir(*lugar.imagen, lugar.caja, *p);
        ++g_copiadas;
        return Resultado::copiada;
    }
    auto nueva = std::make_unique<Pintura>();
    nueva->liso = colorUnico(*lugar.imagen, lugar.caja);
    if (!nueva->liso)
        nueva->antes = lugar.imagen->copy(lugar.caja);
    pintarlo();
    nueva->cambio = cambiados(*lugar.imagen, lugar.caja, *nueva);
    if (!nueva->cambio.isEmpty())
        nueva->despues = lugar.imagen->copy(nueva->cambio.translated(lugar.caja.topLeft()));
    const qsizetype bytes = nueva->bytes();
    if (bytes <= m.maxCost() / 8)
        m.insert(k, nueva.release(), bytes);
    return Resultado::pintada;
}

} // namespace

Resultado pintar(QWidget &w, const QPaintEvent *e, QByteArray k, const std::function<void()> &pintarlo, Sitio sitio)
{
    const std::optional<Lugar> lugar = g_sinGuardar ? std::nullopt : lugarDe(w, e);
    if (!lugar) {
        pintarlo();
        return Resultado::pintada;
    }
    k.prepend('\0').prepend(w.metaObject()->className());   // one kind's keys never meet another's
    return copiarOPintar(memo(), *lugar, std::move(k), pintarlo, sitio);
}

Resultado pintar(QPainter &p, const QRect &rect, const char *tipo, QByteArray k, const std::function<void()> &pintarlo,
                 Sitio sitio)
{
    const std::optional<Lugar> lugar = g_sinGuardar ? std::nullopt : lugarEn(p, QRectF(rect));
    if (!lugar) {
        pintarlo();
        return Resultado::pintada;
    }
    k.prepend('\0').prepend(tipo);
    return copiarOPintar(memoControles(), *lugar, std::move(k), pintarlo, sitio);
}

SinGuardar::SinGuardar()
{
    ++g_sinGuardar;
}

SinGuardar::~SinGuardar()
{
    --g_sinGuardar;
}

qint64 copiadas()
{
    return g_copiadas;
}

qsizetype bytesGuardados()
{
    return memo().totalCost() + memoControles().totalCost();
}

void olvidar()
{
    memo().clear();
    memoControles().clear();
}

} // namespace TaPinturaCopiada
