// The kept paints of widgets: what was under a widget's rectangle and what its paint left there.
#include "theme/color/TaPinturaCopiada.h"

#include "theme/color/TaCopiaDirecta.h"

#include <QCache>
#include <QImage>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <cstring>
#include <optional>

namespace {

// The pixels under a widget and the same pixels after it was painted.
struct Pintura {
    QImage antes, despues;
};

// Bounded by bytes (both pictures): the labels and chips of a few details, a fraction of one
// window's backing store; the least recently used go first.
constexpr qsizetype kBytes = 8 * 1024 * 1024;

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

bool mismosPixeles(const QImage &img, const QRect &caja, const QImage &antes)
{
    const std::size_t bytes = std::size_t(caja.width()) * sizeof(QRgb);
    for (int y = 0; y < caja.height(); ++y)
        if (std::memcmp(reinterpret_cast<const QRgb *>(img.constScanLine(caja.top() + y)) + caja.left(), antes.constScanLine(y), bytes) != 0)
            return false;
    return true;
}

size_t hashPixeles(const QImage &img, const QRect &caja)
{
    size_t h = 0;
    const std::size_t bytes = std::size_t(caja.width()) * sizeof(QRgb);
    for (int y = caja.top(); y <= caja.bottom(); ++y)
        h = qHashBits(reinterpret_cast<const QRgb *>(img.constScanLine(y)) + caja.left(), bytes, h);
    return h;
}

void escribir(QImage &img, const QRect &caja, const QImage &despues)
{
    const std::size_t bytes = std::size_t(caja.width()) * sizeof(QRgb);
    for (int y = 0; y < caja.height(); ++y)
        std::memcpy(reinterpret_cast<QRgb *>(img.scanLine(caja.top() + y)) + caja.left(), despues.constScanLine(y), bytes);
}

} // namespace

namespace TaPinturaCopiada {

namespace {

qint64 g_copiadas = 0;

// Copies the kept picture of `k` over the same pixels at `lugar`, or paints and keeps it.
Resultado copiarOPintar(QCache<QByteArray, Pintura> &m, const Lugar &lugar, QByteArray k,
                        const std::function<void()> &pintarlo, Sitio sitio)
{
    poner(k, sitio == Sitio::mismo ? lugar.caja : QRect(QPoint(), lugar.caja.size()));
    poner(k, lugar.ratio);
    poner(k, int(lugar.imagen->format()));
    poner(k, hashPixeles(*lugar.imagen, lugar.caja));
    if (const Pintura *p = m.object(k); p && mismosPixeles(*lugar.imagen, lugar.caja, p->antes)) {
        escribir(*lugar.imagen, lugar.caja, p->despues);
        ++g_copiadas;
        return Resultado::copiada;
    }
    auto nueva = std::make_unique<Pintura>();
    nueva->antes = lugar.imagen->copy(lugar.caja);
    pintarlo();
    nueva->despues = lugar.imagen->copy(lugar.caja);
    const qsizetype bytes = nueva->antes.sizeInBytes() + nueva->despues.sizeInBytes();
    if (bytes <= m.maxCost() / 8)
        m.insert(k, nueva.release(), bytes);
    return Resultado::pintada;
}

} // namespace

Resultado pintar(QWidget &w, const QPaintEvent *e, QByteArray k, const std::function<void()> &pintarlo, Sitio sitio)
{
    const std::optional<Lugar> lugar = lugarDe(w, e);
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
    const std::optional<Lugar> lugar = lugarEn(p, QRectF(rect));
    if (!lugar) {
        pintarlo();
        return Resultado::pintada;
    }
    k.prepend('\0').prepend(tipo);
    return copiarOPintar(memoControles(), *lugar, std::move(k), pintarlo, sitio);
}

qint64 copiadas()
{
    return g_copiadas;
}

void olvidar()
{
    memo().clear();
    memoControles().clear();
}

} // namespace TaPinturaCopiada
