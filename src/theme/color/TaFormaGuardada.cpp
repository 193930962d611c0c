#include "theme/color/TaFormaGuardada.h"

#include "theme/color/TaCopiaDirecta.h"
#include "theme/color/TaPintura.h"

#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace TaFormaGuardada {

namespace {

int g_dibujadas = 0;       // GUI thread only
std::size_t g_copiadas = 0;

struct Pieza {
    QImage imagen;
    std::shared_ptr<const void> ancla;   // what the key points at (a laid-out text), kept alive
    quint64 uso = 0;
    // A tall translucent picture as bands of kBanda rows: Qt's raster engine blends a taller one
    // on its thread pool and waits for it.
    std::vector<QImage> bandas;
    void partir()
    {
        bandas.clear();
        if (!imagen.hasAlphaChannel() || imagen.height() <= kBanda)
            return;
        for (int y = 0; y < imagen.height(); y += kBanda)
            bandas.push_back(imagen.copy(0, y, imagen.width(), std::min(kBanda, imagen.height() - y)));
    }
    qsizetype bytes() const { return imagen.sizeInBytes() * (bandas.empty() ? 1 : 2); }
};

// Kept pictures found by key; past `tope` entries or `topeBytes` bytes the less recently used half
// goes.
class Piezas {
public:
    Piezas(qsizetype tope, qsizetype topeBytes) : m_tope(tope), m_topeBytes(topeBytes) {}
    const Pieza *buscar(const QByteArray &clave)
    {
        const auto it = m_mapa.find(clave);
        if (it == m_mapa.end())
            return nullptr;
        it->uso = ++m_reloj;
        return &*it;
    }
    // `clave` may read a key in place (Clave::bytes): kept as a copy of its own. `dibujada`: a
    // picture drawn anew (counted), not one blended from a kept one.
    const Pieza &poner(const QByteArray &clave, Pieza pieza, bool dibujada = true)
    {
        pieza.partir();
        if (m_mapa.size() >= m_tope || m_bytes + pieza.bytes() > m_topeBytes)
            recortar();
        QByteArray propia(clave.constData(), clave.size());
        if (pieza.ancla)
            anotarAncla(pieza.ancla.get(), propia);
        m_bytes += pieza.bytes();
        pieza.uso = ++m_reloj;
        if (dibujada)
            ++g_dibujadas;
        return *m_mapa.insert(std::move(propia), std::move(pieza));
    }
    // Seen before (and noted as seen now).
    bool visto(const QByteArray &clave)
    {
        if (m_vistos.contains(clave))
            return true;
        if (m_vistos.size() >= 4 * m_tope)
            m_vistos.clear();
        m_vistos.insert(QByteArray(clave.constData(), clave.size()));
        return false;
    }
    void vaciar()
    {
        m_mapa.clear();
        m_vistos.clear();
        m_deAncla.clear();
        m_bytes = 0;
    }

private:
    // One text shared by many rows (a card's "Sé el primero en comentar") is kept once per place
    // whose pixels differ, one picture per row it was drawn in, and a long list scrolled through
    // would fill the memo with them: an anchor keeps its kPiezasPorAncla most recently used.
    void anotarAncla(const void *ancla, const QByteArray &clave)
    {
        QList<QByteArray> &claves = m_deAncla[ancla];
        if (claves.size() >= kPiezasPorAncla) {
            qsizetype menos = 0;
            auto masViejo = m_mapa.find(claves.at(0));
            for (qsizetype i = 1; i < claves.size(); ++i)
                if (const auto it = m_mapa.find(claves.at(i)); it->uso < masViejo->uso) {
                    menos = i;
                    masViejo = it;
                }
            m_bytes -= masViejo->bytes();
            m_mapa.erase(masViejo);
            claves.removeAt(menos);
        }
        claves.append(clave);
    }
    void olvidarAncla(const QByteArray &clave, const Pieza &pieza)
    {
        const auto it = m_deAncla.find(pieza.ancla.get());
        if (it == m_deAncla.end())
            return;
        it->removeOne(clave);
        if (it->isEmpty())
            m_deAncla.erase(it);
    }
    void recortar()
    {
        if (m_mapa.isEmpty())
            return;
        std::vector<quint64> usos;
        usos.reserve(std::size_t(m_mapa.size()));
        for (const Pieza &p : std::as_const(m_mapa))
            usos.push_back(p.uso);
        std::nth_element(usos.begin(), usos.begin() + usos.size() / 2, usos.end());
        const quint64 corte = usos[usos.size() / 2];
        m_bytes = 0;
        for (auto it = m_mapa.begin(); it != m_mapa.end();) {
            if (it->uso <= corte) {
                if (it->ancla)
                    olvidarAncla(it.key(), *it);
                it = m_mapa.erase(it);
            }
            else {
                m_bytes += it->bytes();
                ++it;
            }
        }
    }
    qsizetype m_tope;
    qsizetype m_topeBytes;
    qsizetype m_bytes = 0;
    quint64 m_reloj = 0;
    QHash<QByteArray, Pieza> m_mapa;
    QSet<QByteArray> m_vistos;
    QHash<const void *, QList<QByteArray>> m_deAncla;   // the keys kept with each anchor
};

Piezas &piezas(Memo m)
{
    static auto &formas = *new Piezas(4096, kBytesMaximos);
    static auto &grandes = *new Piezas(64, kBytesGrandes);
    return m == Memo::formas ? formas : grandes;
}

// A row of at least `n` pixels of one colour, to compare rows against: the last four colours asked
// for are kept (a card's texts sit on two or three). GUI thread only.
const QRgb *filaDe(QRgb color, int n)
{
    struct Fila {
        QRgb color = 0;
        std::vector<QRgb> pixeles;
    };
    static Fila filas[4];
    static int siguiente = 0;
    for (Fila &f : filas)
        if (f.color == color && f.pixeles.size() >= std::size_t(n))
            return f.pixeles.data();
    Fila &f = filas[siguiente];
    siguiente = (siguiente + 1) % 4;
    f.color = color;
    f.pixeles.assign(std::max<std::size_t>(std::size_t(n), 1024), color);
    return f.pixeles.data();
}

// Whether every pixel of the device rectangle `r` of `dv`'s image is `color`.
bool liso(const Destino &dv, const QRect &r, QRgb color)
{
    const QImage &img = *dv.imagen;
    if (r.isEmpty() || !img.rect().contains(r))
        return false;
    const QRgb *fila = filaDe(color, r.width());
    const std::size_t bytes = std::size_t(r.width()) * sizeof(QRgb);
    const qsizetype paso = img.bytesPerLine();
    const uchar *d = img.constBits() + qsizetype(r.top()) * paso + qsizetype(r.left()) * qsizetype(sizeof(QRgb));
    for (int y = 0; y < r.height(); ++y, d += paso)
        if (std::memcmp(d, fila, bytes) != 0)
            return false;
    return true;
}

// Writes the opaque picture `img` (of the destination's format) into `dv`'s image with its top left
// at device pixel `en`, as a plain copy; false when it does not fit or its format differs.
bool escribir(const Destino &dv, QPoint en, const QImage &img)
{
    const QImage &d = *dv.imagen;
    if (img.isNull() || img.format() != d.format() || !d.rect().contains(QRect(en, img.size())))
        return false;
    // Into the painter's own pixels (the raster engine keeps nothing of them between strokes);
    // through constBits, so the image is never detached from the painter.
    const std::size_t bytes = std::size_t(img.width()) * sizeof(QRgb);
    const qsizetype paso = d.bytesPerLine(), pasoImg = img.bytesPerLine();
    uchar *a = const_cast<uchar *>(d.constBits()) + qsizetype(en.y()) * paso + qsizetype(en.x()) * qsizetype(sizeof(QRgb));
    const uchar *de = img.constBits();
    for (int y = 0; y < img.height(); ++y, a += paso, de += pasoImg)
        std::memcpy(a, de, bytes);
    return true;
}

// Runs `hacer` with the painter's world transform set so that its device transform is the
// identity (device pixels), then puts the transform back.
template <class Hacer> void enPixeles(QPainter &p, Hacer hacer)
{
    const QTransform antes = p.worldTransform();
    const QTransform resto = antes.inverted() * p.deviceTransform();
    p.setWorldTransform(resto.isIdentity() ? QTransform() : resto.inverted());
    hacer();
    p.setWorldTransform(antes);
}

void copiarPieza(QPainter &p, QPoint en, const Pieza &pieza)
{
    if (pieza.imagen.isNull())
        return;
    enPixeles(p, [&] {
        if (pieza.bandas.empty())
            p.drawImage(en, pieza.imagen);
        else
            for (std::size_t i = 0; i < pieza.bandas.size(); ++i)
                p.drawImage(en + QPoint(0, int(i) * kBanda), pieza.bandas[i]);
    });
    ++g_copiadas;
}

// The device-pixel box of `r` (mapped by the plain scale and offset) grown by `margen` pixels,
// with the offset of `r` inside that box.
struct Caja {
    QRect r;
    double fx = 0, fy = 0;
};
Caja cajaDe(const QRectF &d, int margen)
{
    const int ox = int(std::floor(d.left())) - margen, oy = int(std::floor(d.top())) - margen;
    const int w = int(std::ceil(d.right())) + margen - ox, h = int(std::ceil(d.bottom())) + margen - oy;
    return Caja{QRect(ox, oy, w, h), d.left() - ox, d.top() - oy};
}

// A translucent piece over pixels of one opaque colour (a card's surface under its icons, avatars
// and rings): from the second time its key comes onto that colour, it is kept blended onto it
// (the same blend of the same pixels, done once) and its rows are written as they are. False when
// it was not (blend it then).
bool sobreUnColor(QPainter &p, Piezas &memoria, const Clave &k, const QRect &caja, const Pieza &pieza)
{
    if (!pieza.bandas.empty())
        return false;
    const std::optional<Destino> dv = destino(p);
    if (!dv || !dv->imagen->rect().contains(caja))
        return false;
    const QImage &img = *dv->imagen;
    const QRgb primero = reinterpret_cast<const QRgb *>(img.constScanLine(caja.top()))[caja.left()];
    if ((img.format() != QImage::Format_RGB32 && qAlpha(primero) != 255) || !liso(*dv, caja, primero))
        return false;
    Clave sobre = k;
    sobre << 'U' << primero << int(img.format());
    QImage hecha;   // held: `pieza` is in the memo's hash, which may move it as this goes in
    if (const Pieza *ya = memoria.buscar(sobre.bytes()))
        hecha = ya->imagen;
    else {
        if (!memoria.visto(sobre.bytes()))
            return false;
        hecha = img.copy(caja);
        {
            QPainter q(&hecha);
            q.drawImage(QPoint(0, 0), pieza.imagen);
        }
        Pieza nueva;
        nueva.imagen = hecha;
        memoria.poner(sobre.bytes(), std::move(nueva), false);
    }
    if (!escribir(*dv, caja.topLeft(), hecha))
        enPixeles(p, [&] { p.drawImage(caja.topLeft(), hecha); });
    ++g_copiadas;
    return true;
}

} // namespace

int dibujadas() { return g_dibujadas; }
std::size_t copiadas() { return g_copiadas; }
void olvidar()
{
    piezas(Memo::formas).vaciar();
    piezas(Memo::grandes).vaciar();
}

Clave &Clave::operator<<(const QString &s)
{
    *this << s.size();
    m_b.append(reinterpret_cast<const char *>(s.constData()), s.size() * qsizetype(sizeof(QChar)));
    return *this;
}

std::optional<Destino> destino(QPainter &p)
{
    QPaintDevice *d = p.device();
    if (!d || d->devType() != QInternal::Image)
        return std::nullopt;
    const auto *img = static_cast<const QImage *>(d);
    if (img->devicePixelRatio() != 1
        || (img->format() != QImage::Format_RGB32 && img->format() != QImage::Format_ARGB32_Premultiplied))
        return std::nullopt;
    if (!TaCopiaDirecta::llano(p))
        return std::nullopt;
    const QTransform m = p.deviceTransform();
    return Destino{img, m.m11(), m.dx(), m.dy()};
}

bool pintar(QPainter &p, const QRectF &r, const Clave &clave, const Dibujo &dibujar, double margen, Memo memo)
{
    const QTransform t = p.deviceTransform();
    if (r.isEmpty() || t.type() > QTransform::TxScale || !qFuzzyCompare(t.m11(), t.m22()) || t.m11() <= 0)
        return false;
    const double s = t.m11();
    const Caja c = cajaDe(QRectF(t.map(r.topLeft()), r.size() * s), int(std::ceil(margen * s)) + 1);
    if (c.r.width() > 2048 || c.r.height() > 1024)
        return false;
    Clave k = clave;
    k << 'F' << c.fx << c.fy << c.r.size() << s << r.size() << int(p.renderHints());
    Piezas &memoria = piezas(memo);
    const Pieza *pieza = memoria.buscar(k.bytes());
    if (!pieza) {
        Pieza nueva;
        nueva.imagen = QImage(c.r.size(), QImage::Format_ARGB32_Premultiplied);
        nueva.imagen.fill(Qt::transparent);
        {
            QPainter q(&nueva.imagen);
            q.setRenderHints(p.renderHints());
            // `r`'s corner on the same offset in its pixel as on the painter's device.
            q.setTransform(QTransform(s, 0, 0, s, c.fx - r.left() * s, c.fy - r.top() * s));
            dibujar(q, r);
        }
        pieza = &memoria.poner(k.bytes(), std::move(nueva));
    }
    if (sobreUnColor(p, memoria, k, c.r, *pieza))
        return true;
    copiarPieza(p, c.r.topLeft(), *pieza);
    return true;
}

bool pintarSobreLiso(QPainter &p, const Destino &dv, const QRectF &r, double margen, const Clave &clave, bool siempre,
                     std::shared_ptr<const void> ancla, const Dibujo &dibujar)
{
    const Caja c = cajaDe(dv.mapa(r), int(std::ceil(margen * dv.s)) + 1);
    const QImage &img = *dv.imagen;
    if (c.r.width() > 2048 || c.r.height() > 512 || c.r.isEmpty() || !img.rect().contains(c.r))
        return false;
    Clave k = clave;
    k << 'L' << c.fx << c.fy << c.r.size() << dv.s << int(p.renderHints()) << int(img.format());
    Piezas &memoria = piezas(Memo::formas);
    // A text never seen before is drawn directly, without reading the pixels under it.
    if (!siempre && !memoria.visto(k.bytes()))
        return false;
    const bool rgb32 = img.format() == QImage::Format_RGB32;
    // What is under the box now, opaque all over: most often one colour (a card's surface), told
    // by comparing rows, else the rows' hash.
    const QRgb primero = reinterpret_cast<const QRgb *>(img.constScanLine(c.r.top()))[c.r.left()];
    if ((rgb32 || qAlpha(primero) == 255) && liso(dv, c.r, primero))
        k << 'U' << primero;
    else {
        size_t bajo = 0;
        for (int y = c.r.top(); y <= c.r.bottom(); ++y) {
            const QRgb *fila = reinterpret_cast<const QRgb *>(img.constScanLine(y)) + c.r.left();
            if (!rgb32)
                for (int x = 0; x < c.r.width(); ++x)
                    if (qAlpha(fila[x]) != 255)
                        return false;
            bajo = qHashBits(fila, std::size_t(c.r.width()) * sizeof(QRgb), bajo);
        }
        k << 'H' << bajo;
    }
    const Pieza *pieza = memoria.buscar(k.bytes());
    if (!pieza) {
        QImage lienzo = img.copy(c.r);
        {
            QPainter q(&lienzo);
            q.setRenderHints(p.renderHints());
            q.setPen(p.pen());
            q.setFont(p.font());
            q.setTransform(QTransform(dv.s, 0, 0, dv.s, dv.dx - c.r.left(), dv.dy - c.r.top()));
            dibujar(q, r);
        }
        Pieza nueva;
        nueva.ancla = std::move(ancla);
        nueva.imagen = std::move(lienzo);
        pieza = &memoria.poner(k.bytes(), std::move(nueva));
    }
    // Opaque and of the image's own format: a plain copy of its rows.
    if (escribir(dv, c.r.topLeft(), pieza->imagen))
        ++g_copiadas;
    else
        copiarPieza(p, c.r.topLeft(), *pieza);
    return true;
}

bool rellenarRedondeado(QPainter &p, const Destino &dv, const QRectF &r, double radio, const QColor &color)
{
    if (color.alpha() != 255 || radio <= 0)
        return false;
    const QRectF d = dv.mapa(r);
    const QRect e(QPoint(int(std::lround(d.left())), int(std::lround(d.top()))),
                  QPoint(int(std::lround(d.right())) - 1, int(std::lround(d.bottom())) - 1));
    const int k = int(std::ceil(radio * dv.s)) + 1;   // a corner's side in pixels
    if (e.width() < 2 * k + 1 || e.height() < 2 * k + 1)
        return false;
    // The corners of a shape 2k+1 pixels square: each corner of the real one is the same, each
    // kept as an image of its own (a whole image is the engine's plain blend).
    Clave clave;
    clave << 'R' << color << radio << dv.s << k << int(p.renderHints());
    QImage muestra;
    // Held as images (shared, not copied): a reference into the memo would not outlive the next
    // corner put into it (the hash moves its entries as it grows or drops the older half).
    QImage esquinas[4];
    for (int i = 0; i < 4; ++i) {
        Clave ci = clave;
        ci << i;
        esquinas[i] = guardada(
            ci,
            [&] {
                if (muestra.isNull()) {
                    muestra = QImage(2 * k + 1, 2 * k + 1, QImage::Format_ARGB32_Premultiplied);
                    muestra.fill(Qt::transparent);
                    QPainter q(&muestra);
                    q.setRenderHints(p.renderHints());
                    q.setPen(Qt::NoPen);
                    q.setBrush(color);
                    q.scale(dv.s, dv.s);
                    q.drawPath(TaPintura::redondeado(QRectF(0, 0, (2 * k + 1) / dv.s, (2 * k + 1) / dv.s), radio));
                }
                return muestra.copy((i & 1) ? k + 1 : 0, (i & 2) ? k + 1 : 0, k, k);
            },
            Memo::formas);
    }
    copiar(p, e.topLeft(), esquinas[0]);
    copiar(p, QPoint(e.right() + 1 - k, e.top()), esquinas[1]);
    copiar(p, QPoint(e.left(), e.bottom() + 1 - k), esquinas[2]);
    copiar(p, QPoint(e.right() + 1 - k, e.bottom() + 1 - k), esquinas[3]);
    rellenarPixeles(p, QRect(e.left() + k, e.top(), e.width() - 2 * k, e.height()), color);
    rellenarPixeles(p, QRect(e.left(), e.top() + k, k, e.height() - 2 * k), color);
    rellenarPixeles(p, QRect(e.right() + 1 - k, e.top() + k, k, e.height() - 2 * k), color);
    return true;
}

const QImage &guardada(const Clave &clave, const std::function<QImage()> &hacer, Memo memo)
{
    Piezas &memoria = piezas(memo);
    if (const Pieza *q = memoria.buscar(clave.bytes()))
        return q->imagen;
    Pieza nueva;
    nueva.imagen = hacer();
    return memoria.poner(clave.bytes(), std::move(nueva)).imagen;
}

void copiar(QPainter &p, QPoint en, const QImage &img)
{
    if (img.isNull())
        return;
    // An opaque picture into an image of its format: its rows copied as they are.
    if (!img.hasAlphaChannel())
        if (const std::optional<Destino> dv = destino(p); dv && escribir(*dv, en, img)) {
            ++g_copiadas;
            return;
        }
    enPixeles(p, [&] { p.drawImage(en, img); });
    ++g_copiadas;
}

void rellenarPixeles(QPainter &p, const QRect &r, const QColor &c)
{
    if (r.isEmpty())
        return;
    // An opaque colour into an image of one of the two formats: its rows written as they are.
    if (c.alpha() == 255)
        if (const std::optional<Destino> dv = destino(p)) {
            const QImage &d = *dv->imagen;
            const QRect e = r & d.rect();
            const QRgb v = c.rgba();
            const qsizetype paso = d.bytesPerLine();
            uchar *pixeles = const_cast<uchar *>(d.constBits()); // never detached from the painter
            if (e.isEmpty())
                return;
            // The first row written, the others copied from it (the C library copies wide).
            QRgb *primera = reinterpret_cast<QRgb *>(pixeles + qsizetype(e.top()) * paso) + e.left();
            std::fill_n(primera, e.width(), v);
            for (int y = e.top() + 1; y <= e.bottom(); ++y)
                std::memcpy(reinterpret_cast<QRgb *>(pixeles + qsizetype(y) * paso) + e.left(), primera,
                            std::size_t(e.width()) * sizeof(QRgb));
            return;
        }
    enPixeles(p, [&] { p.fillRect(r, c); });
}

} // namespace TaFormaGuardada

void taPintarGuardada(QPainter &p, const QRectF &r, quint64 clave, const TaFormaGuardada::Dibujo &dibujar)
{
    TaFormaGuardada::Clave k;
    k << clave;
    if (!TaFormaGuardada::pintar(p, r, k, dibujar))
        dibujar(p, r);
}
