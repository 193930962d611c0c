#include "chat/burbuja/TaPinturaTrozos.h"

#include "chat/TaMemoTextoRico.h"
#include "chat/burbuja/TaMediaBurbuja.h"
#include "chat/burbuja/TaPiezasBurbuja.h"
#include "media/imagenes/TaPintorImagenes.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaCopiaDirecta.h"
#include "theme/color/TaPintura.h"
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>
#include <tuple>

#include <functional>

namespace TaPinturaTrozos {

namespace {

// Qt's raster engine hands a fill of many spans (any antialiased shape more than a few dozen
// pixel rows tall) to its thread pool and waits for it: for a bubble, waking and waiting on those
// threads costs far more than the fill. Bubble-like shapes (rounded rectangles, their border
// rings, capsules) are therefore drawn as nine slices: the shape is filled once into a small image
// with its straight middle cut down to one pixel (same sub-pixel position), and that image's
// corners are copied at whole device pixels, its one-pixel edges stretched over the middle's
// length (a copy that repeats one column or row: no pixel is blended from two). Every middle
// column (row) of such a shape is the same, so the pixels are those of filling the shape directly
// (BurbujaPintor.NueveTrozosIgualQueRellenarDirecto); the image is the corners and a pixel more, a
// few KB whatever the bubble's size.
// An axis a curve crosses is left whole, and so are the rows of a vertical gradient (cards); small
// shapes with neither axis cut (chips) are copied whole. Anything else (other brushes, scaled or
// rotated painters, shapes too low to reach the threads) is filled directly.
constexpr int kAltoMinimo = 16; // device rows: lower shapes are filled directly (no threads)
constexpr int kEntero = 64;     // device pixels: shapes without a straight middle up to this are kept whole
constexpr std::size_t kTrozosGuardados = 128; // about 5 KB each (a bubble's corners)
constexpr qsizetype kBytesTrozos = 512 * 1024;      // and at most this many bytes of them
std::size_t g_formasEnTrozos = 0;             // GUI thread only

struct Trozos {
    QByteArray clave; // the compressed shape, its fill rule and colour
    QImage imagen;
    quint64 uso = 0; // when last drawn

    qsizetype bytes() const { return imagen.sizeInBytes(); }
};

// Kept images, found by their key; at most `tope` of them and `topeBytes` bytes, the ones drawn
// longest ago making room for a new one. GUI thread only.
class Guardados {
public:
    explicit Guardados(std::size_t tope, qsizetype topeBytes = std::numeric_limits<qsizetype>::max())
        : m_tope(tope), m_topeBytes(topeBytes)
    {
        todos().push_back(this);
    }

    // Every cache of kept images (never destroyed, like the caches themselves).
    static std::vector<Guardados *> &todos()
    {
        static auto &lista = *new std::vector<Guardados *>;
        return lista;
    }
    void vaciar()
    {
        m_todos = {};
        m_indice = {};
    }

    // The image kept under `clave`, made by `hacer()` when there is none; marked as just drawn.
    template <class Hacer> Trozos &de(const QByteArray &clave, Hacer hacer)
    {
        std::size_t i;
        if (const auto it = m_indice.constFind(clave); it != m_indice.cend()) {
            i = *it;
            m_todos[i].uso = ++m_reloj;
            return m_todos[i];
        }
        // Over the bytes allowed: the ones drawn longest ago go first.
        if (m_topeBytes != std::numeric_limits<qsizetype>::max()) {
            qsizetype bytes = 0;
            for (const Trozos &t : m_todos)
                bytes += t.bytes();
            while (!m_todos.empty() && bytes > m_topeBytes) {
                const auto viejo = std::min_element(m_todos.begin(), m_todos.end(),
                                                    [](const Trozos &a, const Trozos &b) { return a.uso < b.uso; });
                bytes -= viejo->bytes();
                m_indice.remove(viejo->clave);
                const std::size_t j = std::size_t(viejo - m_todos.begin());
                if (j + 1 != m_todos.size()) {
                    m_todos[j] = std::move(m_todos.back());
                    m_indice[m_todos[j].clave] = j;
                }
                m_todos.pop_back();
            }
        }
        if (m_todos.size() < m_tope) {
            i = m_todos.size();
            m_todos.push_back(Trozos{clave, hacer()});
            m_indice.insert(clave, i);
        } else {
            i = std::size_t(std::min_element(m_todos.begin(), m_todos.end(),
                                             [](const Trozos &a, const Trozos &b) { return a.uso < b.uso; }) -
                            m_todos.begin());
            m_indice.remove(m_todos[i].clave);
            m_todos[i] = Trozos{clave, hacer()};
            m_indice.insert(clave, i);
        }
        m_todos[i].uso = ++m_reloj;
        return m_todos[i];
    }

private:
    std::size_t m_tope;
    qsizetype m_topeBytes;
    std::vector<Trozos> m_todos;
    QHash<QByteArray, std::size_t> m_indice; // key → place in m_todos
    quint64 m_reloj = 0;
};

// The pixels of `img` in an image of their own: an image that was painted on keeps the painter's
// engine (its rasterizer and buffers, several times the pixels of a small image) until it goes.
QImage sinMotor(const QImage &img)
{
    return img.copy();
}

// Makes `p` draw in its device's pixels. resetTransform() alone leaves in place the offset the device
// adds itself: a widget's place in the window it is painted into, which a list's viewport always has.
void enPixeles(QPainter &p)
{
    p.resetTransform();
    p.translate(-p.deviceTransform().map(QPointF()));
}

// One axis of a shape in device pixels: its near side, the straight middle (no geometry but
// straight lines across it), its far side.
struct Corte {
    int origen = 0;      // first device pixel of the image (one of margin)
    int medioInicio = 0; // first middle pixel
    int medioFin = 0;    // one past the last middle pixel
    int fin = 0;         // one past the last pixel
    double mitad = 0;    // coordinates above it belong to the far side

    // The whole axis as the near side: nothing cut, nothing repeated.
    void entero()
    {
        medioInicio = medioFin = fin;
        mitad = std::numeric_limits<double>::infinity();
    }
};

// Splits one axis; `coords` the element coordinates along it. When no pixel is free of geometry
// between the near and far sides the axis is left whole (false).
bool cortar(const std::vector<double> &coords, Corte &c)
{
    const auto [mn, mx] = std::minmax_element(coords.begin(), coords.end());
    const double lo = *mn, hi = *mx;
    c.mitad = (lo + hi) / 2;
    double cerca = lo, lejos = hi;
    for (double v : coords) {
        if (v < c.mitad)
            cerca = std::max(cerca, v);
        else
            lejos = std::min(lejos, v);
    }
    c.origen = int(std::floor(lo)) - 1;
    c.medioInicio = int(std::floor(cerca)) + 1;
    c.medioFin = int(std::floor(lejos)); // the pixel holding `lejos` has geometry
    c.fin = int(std::floor(hi)) + 2;
    if (c.medioFin > c.medioInicio)
        return true;
    c.entero();
    return false;
}

// Draws `camino` (device transform `m`) as nine slices; false when the shape does not fit them
// (the caller then fills directly).
bool rellenarEnTrozos(QPainter &p, const QTransform &m, const QPainterPath &camino, const QBrush &brocha,
                      const QRectF &tapado)
{
    // A solid colour, or a vertical linear gradient (cards): its columns are alike, its rows not, so
    // it is only cut across.
    const QLinearGradient *gradiente = nullptr;
    if (brocha.style() == Qt::LinearGradientPattern) {
        gradiente = static_cast<const QLinearGradient *>(brocha.gradient());
        if (gradiente->coordinateMode() != QGradient::LogicalMode ||
            gradiente->start().x() != gradiente->finalStop().x() || gradiente->spread() != QGradient::PadSpread)
            return false;
    } else if (brocha.style() != Qt::SolidPattern) {
        return false;
    }
    if (!brocha.transform().isIdentity())
        return false;
    const QPainterPath d = m.map(camino);
    const int n = d.elementCount();
    if (n < 2)
        return false;
    std::vector<double> xs, ys;
    xs.reserve(n);
    ys.reserve(n);
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = d.elementAt(i);
        xs.push_back(e.x);
        ys.push_back(e.y);
    }
    Corte cx, cy;
    bool cortaX = cortar(xs, cx), cortaY = cortar(ys, cy);
    if (gradiente && cortaY) { // its rows differ
        cy.entero();
        cortaY = false;
    }
    // Only straight lines along the other axis may cross an axis's middle; curves stay in their
    // corner. An axis where anything else crosses is left whole.
    const auto torcido = [&](bool enX) {
        const Corte &c = enX ? cx : cy;
        const auto cruza = [&](const QPainterPath::Element &a, const QPainterPath::Element &e, bool recta) {
            const double va = enX ? a.x : a.y, ve = enX ? e.x : e.y;
            const double oa = enX ? a.y : a.x, oe = enX ? e.y : e.x;
            return (va < c.mitad) != (ve < c.mitad) && (!recta || oa != oe);
        };
        for (int i = 1, inicio = 0; i <= n; ++i) {
            if (i == n || d.elementAt(i).isMoveTo()) {
                // Subpaths close back to their start with a line.
                if (cruza(d.elementAt(i - 1), d.elementAt(inicio), true))
                    return true;
                inicio = i;
                continue;
            }
            const QPainterPath::Element e = d.elementAt(i);
            if (cruza(d.elementAt(i - 1), e, e.isLineTo()))
                return true;
        }
        return false;
    };
    if (cortaX && torcido(true)) {
        cx.entero();
        cortaX = false;
    }
    if (cortaY && torcido(false)) {
        cy.entero();
        cortaY = false;
    }
    if (cy.fin - cy.origen < kAltoMinimo)
        return false;
    // A shape cut along neither axis (a chip, a small capsule) is copied whole, when it is small.
    if (!cortaX && !cortaY && (cx.fin - cx.origen > kEntero || cy.fin - cy.origen > kEntero))
        return false;
    const int medioW = cx.medioFin - cx.medioInicio, medioH = cy.medioFin - cy.medioInicio;
    const int quitaX = std::max(0, medioW - 1), quitaY = std::max(0, medioH - 1);
    // The compressed shape, in the image's pixels: far coordinates move by whole pixels only.
    QPainterPath chico = d;
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = d.elementAt(i);
        chico.setElementPositionAt(i, e.x - cx.origen - (e.x < cx.mitad ? 0 : quitaX),
                                   e.y - cy.origen - (e.y < cy.mitad ? 0 : quitaY));
    }
    const QSize tam(cx.fin - cx.origen - quitaX, cy.fin - cy.origen - quitaY);

    QByteArray clave;
    clave.reserve(n * 2 * int(sizeof(double)) + 16);
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = chico.elementAt(i);
        const double v[2] = {e.x, e.y};
        const int t = int(e.type);
        clave.append(reinterpret_cast<const char *>(v), sizeof v);
        clave.append(reinterpret_cast<const char *>(&t), sizeof t);
    }
    const int regla = int(chico.fillRule());
    clave.append(reinterpret_cast<const char *>(&regla), sizeof regla);
    // The brush as the image sees it: a gradient moved with the shape (by whole pixels).
    QBrush relleno = brocha;
    if (gradiente) {
        const QTransform aImagen = m * QTransform::fromTranslate(-cx.origen, -cy.origen);
        QLinearGradient g(aImagen.map(gradiente->start()), aImagen.map(gradiente->finalStop()));
        g.setStops(gradiente->stops());
        g.setInterpolationMode(gradiente->interpolationMode());
        relleno = QBrush(g);
        const double v[4] = {g.start().x(), g.start().y(), g.finalStop().x(), g.finalStop().y()};
        clave.append(reinterpret_cast<const char *>(v), sizeof v);
        for (const QGradientStop &parada : g.stops()) {
            const double pos = parada.first;
            const QRgb c = parada.second.rgba();
            clave.append(reinterpret_cast<const char *>(&pos), sizeof pos);
            clave.append(reinterpret_cast<const char *>(&c), sizeof c);
        }
    } else {
        const QRgb rgba = brocha.color().rgba();
        clave.append(reinterpret_cast<const char *>(&rgba), sizeof rgba);
    }

    // Kept images; when full, the least recently drawn goes. GUI thread only.
    static auto &guardados = *new Guardados(kTrozosGuardados, kBytesTrozos);
    Trozos &trozos = guardados.de(clave, [&] {
        QImage img(tam, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter q(&img);
        q.setRenderHint(QPainter::Antialiasing, true);
        q.fillPath(chico, relleno);
        q.end();
        return sinMotor(img);
    });
    const QImage &img = trozos.imagen;

    // Device pixels → the image's: the near side as it is, the middle (one pixel of the image, or
    // none) stretched over its length, the far side moved back by what was cut.
    struct Tramo {
        int destino, largo;      // device pixels
        int fuente, largoFuente; // the image's
    };
    auto tramos = [](const Corte &c, int quita) {
        const int medio = c.medioFin - c.medioInicio;
        return std::array<Tramo, 3>{Tramo{c.origen, c.medioInicio - c.origen, 0, c.medioInicio - c.origen},
                                    Tramo{c.medioInicio, medio, c.medioInicio - c.origen, std::min(1, medio)},
                                    Tramo{c.medioFin, c.fin - c.medioFin, c.medioFin - c.origen - quita,
                                          c.fin - c.medioFin}};
    };
    const std::array<Tramo, 3> tx = tramos(cx, quitaX), ty = tramos(cy, quitaY);

    p.save();
    enPixeles(p); // the transform was a translation
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The middle of a shape filled with a colour is that colour or nothing: one fill (or none)
    // instead of many copies.
    const QRgb centro = cortaX && cortaY ? img.pixel(cx.medioInicio - cx.origen, cy.medioInicio - cy.origen) : 0;
    // The slices written straight into the painter's picture where it allows (the same pixels:
    // TaCopiaDirecta), else drawn through it.
    TaCopiaDirecta directa(p);
    if (directa.valida() && !tapado.isEmpty()) {
        // The device pixels wholly inside it.
        const QRectF t = m.mapRect(tapado);
        const QPoint desde(int(std::ceil(t.left())), int(std::ceil(t.top())));
        const QPoint hasta(int(std::floor(t.right())), int(std::floor(t.bottom())));
        directa.excluir(QRect(desde, hasta - QPoint(1, 1)));
    }
    // An edge's middle: one column (row) of the image repeated along the middle. Runs of its
    // pixels that are opaque are filled with their colour, clear ones left, and the rest (the
    // border's antialiased pixels) stretched unsmoothed, each pixel repeated as it is.
    const auto pixel = [&img](int x, int y) { return reinterpret_cast<const QRgb *>(img.constScanLine(y))[x]; };
    const auto estirar = [&](const Tramo &a, const Tramo &b) {
        if (directa.valida() && directa.estirar(QRect(a.destino, b.destino, a.largo, b.largo), img,
                                                QRect(a.fuente, b.fuente, a.largoFuente, b.largoFuente)))
            return;
        const bool filas = a.largo != a.largoFuente; // stretched along x: one run per band of rows
        if (filas && b.largo != b.largoFuente) {
            p.drawImage(QRect(a.destino, b.destino, a.largo, b.largo), img,
                        QRect(a.fuente, b.fuente, a.largoFuente, b.largoFuente));
            return;
        }
        const int n = filas ? b.largo : a.largo;
        const auto en = [&](int k) { return filas ? pixel(a.fuente, b.fuente + k) : pixel(a.fuente + k, b.fuente); };
        const auto clase = [](QRgb c) { return qAlpha(c) == 0 ? 0 : qAlpha(c) == 255 ? 1 : 2; };
        for (int k = 0; k < n;) {
            const QRgb c = en(k);
            const int cl = clase(c);
            int m = k + 1;
            while (m < n && (cl == 2 ? clase(en(m)) == 2 : en(m) == c))
                ++m;
            const QRect destino = filas ? QRect(a.destino, b.destino + k, a.largo, m - k)
                                        : QRect(a.destino + k, b.destino, m - k, b.largo);
            if (cl == 1)
                p.fillRect(destino, QColor::fromRgba(c));
            else if (cl == 2)
                p.drawImage(destino, img,
                            filas ? QRect(a.fuente, b.fuente + k, 1, m - k) : QRect(a.fuente + k, b.fuente, m - k, 1));
            k = m;
        }
    };
    const bool centroLiso = cortaX && cortaY && !gradiente && (qAlpha(centro) == 0 || qAlpha(centro) == 255);
    for (std::size_t j = 0; j < ty.size(); ++j) {
        for (std::size_t i = 0; i < tx.size(); ++i) {
            const Tramo &a = tx[i], &b = ty[j];
            if (a.largo <= 0 || b.largo <= 0)
                continue;
            const bool medio = i > 0 && i + 1 < tx.size() && j > 0 && j + 1 < ty.size();
            if (medio && centroLiso && qAlpha(centro) == 0)
                continue;
            if (medio && centroLiso) {
                if (i == 1 && j == 1) {
                    const QRect medioRect(cx.medioInicio, cy.medioInicio, cx.medioFin - cx.medioInicio,
                                          cy.medioFin - cy.medioInicio);
                    if (directa.valida())
                        directa.llenar(medioRect, centro);
                    else
                        p.fillRect(medioRect, QColor::fromRgba(centro));
                }
                continue;
            }
            // Straight from the kept image: copies of its slices would double what it keeps.
            if (a.largo == a.largoFuente && b.largo == b.largoFuente) {
                const QRect desde(a.fuente, b.fuente, a.largo, b.largo);
                if (directa.valida())
                    directa.copiar(QPoint(a.destino, b.destino), img, desde);
                else
                    p.drawImage(QPoint(a.destino, b.destino), img, desde);
            } else
                estirar(a, b);
        }
    }
    p.restore();
    ++g_formasEnTrozos;
    return true;
}

// Symbols and avatars (a glyph, a gradient disc and its initials) are shaped and filled on every
// paint; the same few recur in every bubble. They are painted once into a small image at the
// same sub-pixel position and copied from it at whole device pixels afterwards: glyphs and fills
// blend onto a transparent image exactly as onto the row, so the copy gives the same pixels.
// Kept by what they show, their size and sub-pixel position (at most kGuardadosPequenos, the least
// recently drawn goes). Painters that are not a plain translation draw directly.
constexpr std::size_t kGuardadosPequenos = 256;

} // namespace


void pintarGuardadoEn(QPainter &p, const QRectF &caja, QByteArray clave, const std::function<void(QPainter &)> &pintar)
{
    const QTransform m = p.deviceTransform();
    if (m.type() > QTransform::TxTranslate || p.compositionMode() != QPainter::CompositionMode_SourceOver ||
        p.opacity() != 1) {
        pintar(p);
        return;
    }
    const QRectF r = m.mapRect(caja);
    // A glyph may reach past its box: room for half the box again on every side.
    const int margen = int(std::ceil(std::max(r.width(), r.height()) / 2)) + 2;
    const int ox = int(std::floor(r.left())) - margen, oy = int(std::floor(r.top())) - margen;
    const QSize tam(int(std::ceil(r.right())) + margen - ox, int(std::ceil(r.bottom())) + margen - oy);
    if (tam.width() > 160 || tam.height() > 160) {
        pintar(p);
        return;
    }
    const double fase[2] = {r.left() - ox, r.top() - oy};
    const int hints = int(p.renderHints());
    clave.append(reinterpret_cast<const char *>(fase), sizeof fase);
    clave.append(reinterpret_cast<const char *>(&hints), sizeof hints);
    clave.append(reinterpret_cast<const char *>(&tam), sizeof tam);
    static auto &guardados = *new Guardados(kGuardadosPequenos); // GUI thread only
    const Trozos &guardado = guardados.de(clave, [&] {
        QImage img(tam, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            QPainter q(&img);
            q.setRenderHints(p.renderHints());
            q.setTransform(m * QTransform::fromTranslate(-ox, -oy));
            pintar(q);
        }
        return sinMotor(img);
    });
    p.save();
    enPixeles(p);
    if (TaCopiaDirecta directa(p); directa.valida())
        directa.copiar(QPoint(ox, oy), guardado.imagen, guardado.imagen.rect());
    else
        p.drawImage(QPoint(ox, oy), guardado.imagen);
    p.restore();
}

QByteArray claveDe(std::initializer_list<QString> textos, std::initializer_list<double> numeros)
{
    QByteArray c;
    for (const QString &t : textos) {
        const qsizetype n = t.size();
        c.append(reinterpret_cast<const char *>(&n), sizeof n);
        c.append(reinterpret_cast<const char *>(t.constData()), n * qsizetype(sizeof(QChar)));
    }
    for (double v : numeros)
        c.append(reinterpret_cast<const char *>(&v), sizeof v);
    return c;
}

void rellenar(QPainter &p, const QPainterPath &camino, const QBrush &brocha, bool enTrozos, const QRectF &tapado)
{
    const QTransform m = p.deviceTransform();
    if (enTrozos && m.type() <= QTransform::TxTranslate &&
        p.compositionMode() == QPainter::CompositionMode_SourceOver && p.opacity() == 1 &&
        p.testRenderHint(QPainter::Antialiasing) && rellenarEnTrozos(p, m, camino, brocha, tapado))
        return;
    p.fillPath(camino, brocha);
}

void vaciarGuardados()
{
    for (Guardados *g : Guardados::todos())
        g->vaciar();
}

std::size_t formasEnTrozos() { return g_formasEnTrozos; }

} // namespace TaPinturaTrozos
