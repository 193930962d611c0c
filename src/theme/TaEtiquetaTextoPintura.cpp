// The pictures a TaEtiquetaTexto keeps of its paints: what was under its rectangle and what QLabel
// left there, copied back when the same label paints over the same pixels again.
#include "theme/TaEtiquetaTexto.h"

#include <QCache>
#include <QImage>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

#include <cstring>

namespace {

// The pixels under a label and the same pixels after QLabel painted it.
struct Pintura {
    QImage antes, despues;
};

// Bounded by bytes (both pictures): the labels of a few details, a fraction of one window's
// backing store; the least recently used go first.
constexpr qsizetype kBytes = 8 * 1024 * 1024;

struct Pinturas {
    QCache<QByteArray, Pintura> memo{kBytes};
    qint64 hechas = 0;
    qint64 copiadas = 0;
};

Pinturas &pinturas()
{
    static Pinturas p;
    return p;
}

template <class T> void poner(QByteArray &k, const T &v)
{
    static_assert(std::is_trivially_copyable_v<T>);
    k.append(reinterpret_cast<const char *>(&v), qsizetype(sizeof v));
}

void poner(QByteArray &k, const QString &s)
{
    poner(k, s.size());
    k.append(reinterpret_cast<const char *>(s.constData()), s.size() * qsizetype(sizeof(QChar)));
}

// A label whose paint depends only on what the key holds: plain or selectable text with nothing
// selected and no focus (no caret, no highlight), no picture, movie or buddy, no style sheet and
// no background of its own.
bool sinEstado(const QLabel &l)
{
    if (l.text().isEmpty() || l.buddy() || !l.pixmap().isNull() || l.movie() || l.autoFillBackground()
        || l.testAttribute(Qt::WA_StyleSheet) || l.findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        return false;
    if (l.textFormat() == Qt::RichText || l.textFormat() == Qt::MarkdownText || (l.textFormat() == Qt::AutoText && Qt::mightBeRichText(l.text())))
        return false;
    return !l.hasSelectedText() && !l.hasFocus();
}

QByteArray claveDe(const QLabel &l, const QSize &caja, qreal ratio)
{
    QByteArray k;
    k.reserve(256 + l.text().size() * 2);
    poner(k, l.text());
    poner(k, l.font().key());
    poner(k, l.logicalDpiY());
    for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (const QPalette::ColorRole r : {l.foregroundRole(), QPalette::Text, QPalette::Link})
            poner(k, l.palette().color(g, r).rgba64());
    poner(k, int(l.foregroundRole()));
    poner(k, l.isEnabled());
    poner(k, l.isActiveWindow());
    poner(k, int(l.alignment()));
    poner(k, l.wordWrap());
    poner(k, int(l.textInteractionFlags()));
    poner(k, int(l.textFormat()));
    const QMargins m = l.contentsMargins();
    poner(k, m.left());
    poner(k, m.top());
    poner(k, m.right());
    poner(k, m.bottom());
    poner(k, l.indent());
    poner(k, l.margin());
    poner(k, int(l.frameShape()));
    poner(k, int(l.frameShadow()));
    poner(k, l.lineWidth());
    poner(k, l.midLineWidth());
    poner(k, int(l.layoutDirection()));
    poner(k, l.size());
    poner(k, caja);
    poner(k, ratio);
    poner(k, quintptr(l.style()));
    return k;
}

// The image the painter draws into and the label's rectangle in its pixels, when it is painted
// there whole (its paint region, and the engine's clip, cover it) at a whole-pixel place.
struct Lugar {
    QImage *imagen = nullptr;
    QRect caja;
    qreal ratio = 1;
};

std::optional<Lugar> lugarDe(QLabel &l, const QPaintEvent *e)
{
    if (!e->region().contains(l.rect()))
        return std::nullopt;
    QPainter p(&l);
    QPaintEngine *motor = p.paintEngine();
    if (!motor || !motor->paintDevice() || motor->paintDevice()->devType() != QInternal::Image)
        return std::nullopt;
    auto *img = static_cast<QImage *>(motor->paintDevice());
    if (img->format() != QImage::Format_RGB32 && img->format() != QImage::Format_ARGB32_Premultiplied)
        return std::nullopt;
    if (p.compositionMode() != QPainter::CompositionMode_SourceOver || p.opacity() != 1 || p.hasClipping())
        return std::nullopt;
    const QTransform t = p.deviceTransform();
    if (t.type() > QTransform::TxScale || t.m11() != t.m22() || t.m11() <= 0)
        return std::nullopt;
    const QRectF enPixeles = t.mapRect(QRectF(l.rect()));
    const QRect caja = enPixeles.toAlignedRect();
    if (QRectF(caja) != enPixeles || !img->rect().contains(caja))
        return std::nullopt;
    const QRegion recorte = motor->systemClip();
    if (!recorte.isEmpty() && !recorte.contains(caja))
        return std::nullopt;
    return Lugar{img, caja, t.m11()};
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

void TaEtiquetaTexto::paintEvent(QPaintEvent *e)
{
    Pinturas &m = pinturas();
    const std::optional<Lugar> lugar = sinEstado(*this) ? lugarDe(*this, e) : std::nullopt;
    if (!lugar) {
        ++m.hechas;
        QLabel::paintEvent(e);
        return;
    }
    QByteArray k = claveDe(*this, lugar->caja.size(), lugar->ratio);
    poner(k, int(lugar->imagen->format()));
    poner(k, hashPixeles(*lugar->imagen, lugar->caja));
    if (const Pintura *p = m.memo.object(k); p && mismosPixeles(*lugar->imagen, lugar->caja, p->antes)) {
        ++m.copiadas;
        escribir(*lugar->imagen, lugar->caja, p->despues);
        return;
    }
    auto nueva = std::make_unique<Pintura>();
    nueva->antes = lugar->imagen->copy(lugar->caja);
    ++m.hechas;
    QLabel::paintEvent(e);
    nueva->despues = lugar->imagen->copy(lugar->caja);
    const qsizetype bytes = nueva->antes.sizeInBytes() + nueva->despues.sizeInBytes();
    if (bytes <= kBytes / 8)
        m.memo.insert(k, nueva.release(), bytes);
}

qint64 TaEtiquetaTexto::pinturasHechas()
{
    return pinturas().hechas;
}

qint64 TaEtiquetaTexto::pinturasCopiadas()
{
    return pinturas().copiadas;
}

void TaEtiquetaTexto::olvidarPinturas()
{
    pinturas().memo.clear();
}
