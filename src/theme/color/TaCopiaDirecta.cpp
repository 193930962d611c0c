#include "theme/color/TaCopiaDirecta.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

std::atomic<qint64> g_escritas{0};

// x times a / 255 per 8-bit channel, rounded as Qt's raster engine rounds it (its vector code
// rounds the same way).
inline QRgb porAlfa(QRgb x, uint a)
{
    uint t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    uint u = ((x >> 8) & 0xff00ff) * a;
    u = (u + ((u >> 8) & 0xff00ff) + 0x800080);
    u &= 0xff00ff00;
    return u | t;
}

// Source over of one premultiplied pixel, as drawImage blends it: the source plus the
// destination times the source's missing alpha (an opaque source replaces; a clear one, all
// zeros, leaves the destination as it was, the product by 255 being exact).
inline QRgb sobre(QRgb d, QRgb s) { return s + porAlfa(d, 255 - (s >> 24)); }

#if defined(__SSE2__)
// porAlfa of four pixels, `a` the factor of each pixel in both 16-bit halves of its lane: the same
// arithmetic in 16-bit lanes (no product or sum outgrows them), as Qt's SSE2 code does it.
inline __m128i porAlfa4(__m128i x, __m128i a)
{
    const __m128i mascara = _mm_set1_epi32(0x00ff00ff), medio = _mm_set1_epi16(0x80);
    __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(x, 8), a);
    __m128i rb = _mm_mullo_epi16(_mm_and_si128(x, mascara), a);
    rb = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), medio), 8);
    ag = _mm_andnot_si128(mascara, _mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), medio));
    return _mm_or_si128(ag, rb);
}
// Each lane's 255 - alpha in both its 16-bit halves.
inline __m128i faltaAlfa4(__m128i s)
{
    const __m128i falta = _mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(s, 24));
    return _mm_or_si128(falta, _mm_slli_epi32(falta, 16));
}
#endif

// `n` pixels of `s` over `d`.
void sobreFila(QRgb *d, const QRgb *s, int n)
{
    int x = 0;
#if defined(__SSE2__)
    // Four clear pixels leave the destination, four opaque ones replace it (most of a corner).
    const __m128i cero = _mm_setzero_si128(), alfa = _mm_set1_epi32(int(0xff000000));
    for (; x + 4 <= n; x += 4) {
        const __m128i fuente = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + x));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(fuente, cero)) == 0xffff)
            continue;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(fuente, alfa), alfa)) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(d + x), fuente);
            continue;
        }
        const __m128i destino = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + x));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + x),
                         _mm_add_epi32(fuente, porAlfa4(destino, faltaAlfa4(fuente))));
    }
#endif
    for (; x < n; ++x)
        d[x] = sobre(d[x], s[x]);
}

// `n` pixels of one colour `c`.
void llenarFila(QRgb *d, QRgb c, int n)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(int(c));
    for (; x + 8 <= n; x += 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + x), v);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + x + 4), v);
    }
    for (; x + 4 <= n; x += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + x), v);
#endif
    for (; x < n; ++x)
        d[x] = c;
}

// One pixel `s` over `n` pixels of `d`.
void sobreFilaDeUno(QRgb *d, QRgb s, int n)
{
    const uint alfa = s >> 24;
    if (alfa == 255) {
        llenarFila(d, s, n);
        return;
    }
    if (alfa == 0)
        return;
    int x = 0;
#if defined(__SSE2__)
    const __m128i fuente = _mm_set1_epi32(int(s)), falta = faltaAlfa4(fuente);
    for (; x + 4 <= n; x += 4) {
        const __m128i destino = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + x));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + x), _mm_add_epi32(fuente, porAlfa4(destino, falta)));
    }
#endif
    for (; x < n; ++x)
        d[x] = s + porAlfa(d[x], 255 - alfa);
}

} // namespace

QImage *TaCopiaDirecta::imagenDe(QPainter &p)
{
    const QPaintDevice *d = p.device();
    QPaintEngine *motor = p.paintEngine();
    if (!d || !motor || motor->type() != QPaintEngine::Raster)
        return nullptr;
    if (d->devType() == QInternal::Image)
        return static_cast<QImage *>(const_cast<QPaintDevice *>(d));
    if (d->devType() != QInternal::Widget)
        return nullptr;
    QPaintDevice *destino = motor->paintDevice();
    if (!destino || destino->devType() != QInternal::Image || motor->systemClip().isEmpty())
        return nullptr;
    return static_cast<QImage *>(destino);
}

TaCopiaDirecta::TaCopiaDirecta(QPainter &p)
{
    QImage *img = imagenDe(p);
    if (!img || (img->format() != QImage::Format_RGB32 && img->format() != QImage::Format_ARGB32_Premultiplied))
        return;
    if (p.compositionMode() != QPainter::CompositionMode_SourceOver || p.opacity() != 1 || p.hasClipping())
        return;
    const QTransform m = p.deviceTransform();
    if (m.type() > QTransform::TxTranslate || m.dx() != std::floor(m.dx()) || m.dy() != std::floor(m.dy()) ||
        std::abs(m.dx()) > 1e6 || std::abs(m.dy()) > 1e6)
        return;
    // A widget's paint covers its update region only: the pixels beyond it are other widgets'.
    if (const QRegion recorte = p.paintEngine()->systemClip(); !recorte.isEmpty()) {
        for (const QRect &r : recorte)
            if (const QRect dentro = r & img->rect(); !dentro.isEmpty())
                m_lienzo.append(dentro);
    } else {
        m_lienzo.append(img->rect());
    }
    m_imagen = img;
    m_desplazamiento = QPoint(int(m.dx()), int(m.dy()));
}

template <class Hacer> void TaCopiaDirecta::enLienzo(const QRect &destino, Hacer hacer)
{
    const QRect d = destino.translated(m_desplazamiento);
    // What is left of `c` around the pixels left out: the bands above and below them, and the
    // parts at their sides.
    const auto fuera = [this, &hacer, &d](const QRect &c) {
        const QRect t = c & m_tapado;
        if (t.isEmpty()) {
            hacer(c, d);
            return;
        }
        const QRect partes[] = {QRect(QPoint(c.left(), c.top()), QPoint(c.right(), t.top() - 1)),
                                QRect(QPoint(c.left(), t.bottom() + 1), QPoint(c.right(), c.bottom())),
                                QRect(QPoint(c.left(), t.top()), QPoint(t.left() - 1, t.bottom())),
                                QRect(QPoint(t.right() + 1, t.top()), QPoint(c.right(), t.bottom()))};
        for (const QRect &r : partes)
            if (!r.isEmpty())
                hacer(r, d);
    };
    for (const QRect &r : std::as_const(m_lienzo))
        if (const QRect cortado = d & r; !cortado.isEmpty())
            fuera(cortado);
    g_escritas.fetch_add(1, std::memory_order_relaxed);
}

void TaCopiaDirecta::copiar(QPoint en, const QImage &img, const QRect &desde)
{
    Q_ASSERT(valida() && img.format() == QImage::Format_ARGB32_Premultiplied);
    const QRect fuente = desde & img.rect();
    if (fuente.isEmpty())
        return;
    // Where the part of `desde` inside the picture lands.
    const QPoint a = en + (fuente.topLeft() - desde.topLeft());
    uchar *bits = const_cast<uchar *>(m_imagen->constBits()); // never detached from the painter
    const qsizetype paso = m_imagen->bytesPerLine();
    const uchar *origen = img.constBits();
    const qsizetype pasoFuente = img.bytesPerLine();
    enLienzo(QRect(a, fuente.size()), [&](const QRect &c, const QRect &d) {
        // In locals: the rows written could alias the rectangles' fields.
        const int alto = c.height(), ancho = c.width();
        uchar *fila = bits + qsizetype(c.top()) * paso + qsizetype(c.left()) * qsizetype(sizeof(QRgb));
        const uchar *de = origen + qsizetype(fuente.top() + (c.top() - d.top())) * pasoFuente +
                          qsizetype(fuente.left() + (c.left() - d.left())) * qsizetype(sizeof(QRgb));
        for (int y = 0; y < alto; ++y, fila += paso, de += pasoFuente)
            sobreFila(reinterpret_cast<QRgb *>(fila), reinterpret_cast<const QRgb *>(de), ancho);
    });
}

bool TaCopiaDirecta::estirar(const QRect &destino, const QImage &img, const QRect &desde)
{
    Q_ASSERT(valida() && img.format() == QImage::Format_ARGB32_Premultiplied);
    const bool unaColumna = desde.width() == 1 && destino.width() != 1;
    const bool unaFila = desde.height() == 1 && destino.height() != 1;
    if ((!unaColumna && desde.width() != destino.width()) || (!unaFila && desde.height() != destino.height()) ||
        !img.rect().contains(desde))
        return false;
    if (destino.isEmpty())
        return true;
    uchar *bits = const_cast<uchar *>(m_imagen->constBits()); // never detached from the painter
    const qsizetype paso = m_imagen->bytesPerLine();
    const uchar *origen = img.constBits();
    const qsizetype pasoFuente = img.bytesPerLine();
    enLienzo(destino, [&](const QRect &c, const QRect &d) {
        // In locals: the rows written could alias the rectangles' fields.
        const int alto = c.height(), ancho = c.width();
        uchar *fila = bits + qsizetype(c.top()) * paso + qsizetype(c.left()) * qsizetype(sizeof(QRgb));
        const uchar *de = origen + qsizetype(desde.top() + (unaFila ? 0 : c.top() - d.top())) * pasoFuente +
                          qsizetype(desde.left() + (unaColumna ? 0 : c.left() - d.left())) * qsizetype(sizeof(QRgb));
        const qsizetype pasoDe = unaFila ? 0 : pasoFuente;
        for (int y = 0; y < alto; ++y, fila += paso, de += pasoDe) {
            if (unaColumna)
                sobreFilaDeUno(reinterpret_cast<QRgb *>(fila), *reinterpret_cast<const QRgb *>(de), ancho);
            else
                sobreFila(reinterpret_cast<QRgb *>(fila), reinterpret_cast<const QRgb *>(de), ancho);
        }
    });
    return true;
}

void TaCopiaDirecta::llenar(const QRect &destino, QRgb opaco)
{
    Q_ASSERT(valida() && qAlpha(opaco) == 255);
    uchar *bits = const_cast<uchar *>(m_imagen->constBits()); // never detached from the painter
    const qsizetype paso = m_imagen->bytesPerLine();
    enLienzo(destino, [&](const QRect &c, const QRect &) {
        const int alto = c.height(), ancho = c.width();
        uchar *fila = bits + qsizetype(c.top()) * paso + qsizetype(c.left()) * qsizetype(sizeof(QRgb));
        for (int y = 0; y < alto; ++y, fila += paso)
            llenarFila(reinterpret_cast<QRgb *>(fila), opaco, ancho);
    });
}

qint64 TaCopiaDirecta::escritas() { return g_escritas.load(std::memory_order_relaxed); }

bool TaCopiaDirecta::llano(const QPainter &p)
{
    if (p.compositionMode() != QPainter::CompositionMode_SourceOver || p.opacity() != 1 || p.hasClipping())
        return false;
    const QTransform t = p.deviceTransform();
    return t.type() <= QTransform::TxScale && t.m11() == t.m22() && t.m11() > 0;
}
