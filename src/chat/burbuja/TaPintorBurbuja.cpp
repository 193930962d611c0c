#include "chat/burbuja/TaPintorBurbuja.h"

#include "chat/TaMemoTextoRico.h"
#include "chat/burbuja/TaMediaBurbuja.h"
#include "chat/burbuja/TaPiezasBurbuja.h"
#include "media/TaPintorImagenes.h"
#include "theme/TaApariencia.h"
#include "theme/TaPintura.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>
#include <tuple>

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
bool rellenarEnTrozos(QPainter &p, const QTransform &m, const QPainterPath &camino, const QBrush &brocha)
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
    // An edge's middle: one column (row) of the image repeated along the middle. Runs of its
    // pixels that are opaque are filled with their colour, clear ones left, and the rest (the
    // border's antialiased pixels) stretched unsmoothed, each pixel repeated as it is.
    const auto pixel = [&img](int x, int y) { return reinterpret_cast<const QRgb *>(img.constScanLine(y))[x]; };
    const auto estirar = [&](const Tramo &a, const Tramo &b) {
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
                if (i == 1 && j == 1)
                    p.fillRect(QRect(cx.medioInicio, cy.medioInicio, cx.medioFin - cx.medioInicio,
                                     cy.medioFin - cy.medioInicio),
                               QColor::fromRgba(centro));
                continue;
            }
            // Straight from the kept image: copies of its slices would double what it keeps.
            if (a.largo == a.largoFuente && b.largo == b.largoFuente)
                p.drawImage(QPoint(a.destino, b.destino), img, QRect(a.fuente, b.fuente, a.largo, b.largo));
            else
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

template <class Pintar> void pintarGuardado(QPainter &p, const QRectF &caja, QByteArray clave, Pintar pintar)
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

void rellenar(QPainter &p, const QPainterPath &camino, const QBrush &brocha, bool enTrozos)
{
    const QTransform m = p.deviceTransform();
    if (enTrozos && m.type() <= QTransform::TxTranslate &&
        p.compositionMode() == QPainter::CompositionMode_SourceOver && p.opacity() == 1 &&
        p.testRenderHint(QPainter::Antialiasing) && rellenarEnTrozos(p, m, camino, brocha))
        return;
    p.fillPath(camino, brocha);
}

} // namespace

std::size_t TaPintorBurbuja::formasEnTrozos()
{
    return g_formasEnTrozos;
}

TaPintorBurbuja::TaPintorBurbuja(int capacidad) : m_disenador(capacidad)
{
}

std::shared_ptr<const TaDisenoBurbuja> TaPintorBurbuja::diseno(const TaFilaMensaje &fila, double ancho) const
{
    // Colours resolve against the appearance in force; a flip lays every row out again.
    const bool oscuro = TaApariencia::compartida().oscuro();
    if (m_disenador.contexto().oscuro != oscuro) {
        TaContextoBurbuja c = m_disenador.contexto();
        c.oscuro = oscuro;
        m_disenador.fijarContexto(c);
    }
    return m_disenador.diseno(fila, ancho, m_estados.value(fila.clave));
}

QSize TaPintorBurbuja::medir(const TaFilaMensaje &fila, int ancho) const
{
    const auto d = diseno(fila, ancho);
    return QSize(ancho, int(std::ceil(d->tamano.height())));
}

std::optional<QSize> TaPintorBurbuja::medirGuardado(const TaFilaMensaje &fila, int ancho) const
{
    if (m_disenador.contexto().oscuro != TaApariencia::compartida().oscuro())
        return std::nullopt;
    const auto d = m_disenador.guardado(fila, ancho, m_estados.value(fila.clave));
    if (!d)
        return std::nullopt;
    return QSize(ancho, int(std::ceil(d->tamano.height())));
}

void TaPintorBurbuja::fijarConversacion(const QString &id)
{
    if (id == m_disenador.conversacion())
        return;
    m_imagenes = {};
    m_disenador.fijarConversacion(id);
    if (id.isEmpty()) {
        // No conversation on screen: nothing is kept for a quick return.
        m_disenador.vaciar();
        olvidarCompartido();
    }
}

void TaPintorBurbuja::olvidarCompartido()
{
    for (Guardados *g : Guardados::todos())
        g->vaciar();
    TaPiezasBurbuja::olvidarTextos();
    TaTextoDispuesto::olvidarPiezas();
    TaMemoTextoRico::compartida().vaciar();
}

void TaPintorBurbuja::dejarConversacion(const QString &id)
{
    if (id == m_disenador.conversacion())
        m_imagenes = {};
    m_disenador.recortar(id, kQuedanAlDejar);
}

void TaPintorBurbuja::fijarEnMovimiento(bool moviendo)
{
    m_enMovimiento = moviendo;
    if (!moviendo)
        m_imagenes = {};
}

QSize TaPintorBurbuja::medirDePaso(const TaFilaMensaje &fila, int ancho) const
{
    if (m_disenador.contexto().oscuro != TaApariencia::compartida().oscuro())
        return medir(fila, ancho);   // the appearance flipped: medir brings the context up to date
    const QSizeF s = m_disenador.medida(fila, ancho, m_estados.value(fila.clave));
    return QSize(ancho, int(std::ceil(s.height())));
}

void TaPintorBurbuja::soltarConversacion(const QString &id)
{
    if (id == m_disenador.conversacion())
        m_imagenes = {};
    m_disenador.soltar(id);
    TaPiezasBurbuja::olvidarTextos();   // the texts laid out for its rows (kept layouts hold their own)
}

void TaPintorBurbuja::fijarEstado(const QString &clave, const TaEstadoFila &estado)
{
    if (estado == TaEstadoFila{})
        m_estados.remove(clave);
    else
        m_estados.insert(clave, estado);
}

namespace {

// How far past its box a glyph may reach (italic overhangs, bearings): text is measured by its
// advances, symbols by their box.
constexpr double kDesborde = 12;

// Where a painted thing may put pixels, in the layout's coordinates: control points hold the
// shapes; texts and symbols are grown by kDesborde (symbols by half their box as well).
QRectF alcance(const TaTrazoBurbuja &t)
{
    switch (t.tipo) {
    case TaTrazoBurbuja::Tipo::forma:
        return t.camino.controlPointRect().united(t.contorno.controlPointRect()).adjusted(-2, -2, 2, 2);
    case TaTrazoBurbuja::Tipo::texto:
        return t.texto
                   ? t.texto->rectanguloNatural().translated(t.origen).adjusted(-kDesborde, -kDesborde, kDesborde, kDesborde)
                   : QRectF();
    case TaTrazoBurbuja::Tipo::simbolo:
    case TaTrazoBurbuja::Tipo::avatar: {
        const double m = std::max(t.caja.width(), t.caja.height()) / 2 + kDesborde;
        return t.caja.adjusted(-m, -m, m, m);
    }
    case TaTrazoBurbuja::Tipo::media:
    case TaTrazoBurbuja::Tipo::enviando:
        return t.caja.adjusted(-kDesborde, -kDesborde, kDesborde, kDesborde);
    }
    return {};
}

// The columns of a row its layout draws on, in whole logical pixels from the row's left edge: a
// bubble takes part of the row's width, and the rest is transparent.
std::pair<int, int> columnasPintadas(const TaDisenoBurbuja &d, bool seleccionado, int ancho)
{
    double izq = std::numeric_limits<double>::infinity(), der = -izq;
    const auto incluir = [&](const QRectF &r) {
        if (r.isNull())
            return;
        izq = std::min(izq, r.left());
        der = std::max(der, r.right());
    };
    for (const TaTrazoBurbuja &t : d.trazos)
        incluir(alcance(t));
    if (seleccionado)
        incluir(d.contornoSeleccion.controlPointRect().adjusted(-2, -2, 2, 2));
    if (izq > der)
        return {0, ancho};
    return {std::clamp(int(std::floor(izq)), 0, ancho), std::clamp(int(std::ceil(der)), 0, ancho)};
}

// Where a laid-out text's glyphs go: its lines' text, 2 pixels around for antialiased edges.
QRectF lugarDelTexto(const TaTrazoBurbuja &t)
{
    return t.texto->rectanguloNatural().translated(t.origen).adjusted(-2, -2, 2, 2);
}

// Whether a brush covers what it fills with opaque colour.
bool brochaOpaca(const QBrush &b)
{
    if (b.style() == Qt::SolidPattern)
        return b.color().alpha() == 255;
    if (b.style() != Qt::LinearGradientPattern || !b.gradient())
        return false;
    const QGradientStops paradas = b.gradient()->stops();
    return std::all_of(paradas.cbegin(), paradas.cend(),
                       [](const QGradientStop &s) { return s.second.alpha() == 255; });
}

// Whether `r` lies where a bubble's opaque fill (TaPiezasBurbuja::formaBurbuja of `burbuja`)
// covers every pixel: inside its rectangle by more than the antialiased edge and clear of its
// rounded corners (of 16 at most; such a corner cuts off where √x + √y < √16, x and y measured
// from the corner, so a rectangle whose nearest corner is beyond that is beyond it whole).
bool dentroDelFondo(const QRectF &burbuja, const QRectF &r)
{
    constexpr double borde = 1.5;
    if (!burbuja.adjusted(borde, borde, -borde, -borde).contains(r))
        return false;
    const auto libre = [](double x, double y) {
        return x >= 16 || y >= 16 || std::sqrt(x - borde) + std::sqrt(y - borde) >= 4;
    };
    const double izq = r.left() - burbuja.left(), der = burbuja.right() - r.right();
    const double arriba = r.top() - burbuja.top(), abajo = burbuja.bottom() - r.bottom();
    return libre(izq, arriba) && libre(der, arriba) && libre(izq, abajo) && libre(der, abajo);
}

// Whether every pixel of `imagen` under `r` (the painter's coordinates) is opaque.
bool opacoBajo(const QPainter &p, const QImage &imagen, const QRectF &r)
{
    const QRect caja = p.deviceTransform().mapRect(r).toAlignedRect().intersected(imagen.rect());
    for (int y = caja.top(); y <= caja.bottom(); ++y) {
        const QRgb *fila = reinterpret_cast<const QRgb *>(imagen.constScanLine(y));
        for (int x = caja.left(); x <= caja.right(); ++x)
            if (qAlpha(fila[x]) != 255)
                return false;
    }
    return true;
}

} // namespace

bool TaPintorBurbuja::pintarDiseno(QPainter &p, const TaDisenoBurbuja &d, QPointF origen, bool seleccionado,
                                   TaPintorImagenes *imagenes, const QModelIndex &indice, Relleno relleno)
{
    return pintarDiseno(p, d, origen, seleccionado, imagenes, indice, relleno, nullptr);
}

bool TaPintorBurbuja::pintarDiseno(QPainter &p, const TaDisenoBurbuja &d, QPointF origen, bool seleccionado,
                                   TaPintorImagenes *imagenes, const QModelIndex &indice, Relleno relleno,
                                   Aparte *aparte)
{
    const bool enTrozos = relleno == Relleno::enTrozos, guardar = enTrozos;
    bool completo = true;
    p.save();
    p.translate(origen);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Painting the row's image: a text over pixels that are not opaque yet, and anything after it
    // that reaches its place, is left out and listed (see Aparte).
    // Texts inside the bubble, once its opaque fill is down, need no look.
    QList<QRectF> lugaresAparte;
    bool fondoOpaco = false;
    const auto opaco = [&](const TaTrazoBurbuja &texto) {
        const QRectF lugar = lugarDelTexto(texto);
        return (fondoOpaco && dentroDelFondo(d.burbuja, lugar)) || opacoBajo(p, *aparte->imagen, lugar);
    };
    const auto vaAparte = [&](qsizetype i, const QRectF &lugar, const TaTrazoBurbuja *texto) {
        if (!aparte)
            return false;
        if (aparte->soloEstos)
            return !aparte->indices.contains(i);
        const bool tapa = std::any_of(lugaresAparte.cbegin(), lugaresAparte.cend(),
                                      [&](const QRectF &r) { return r.intersects(lugar); });
        if (!tapa && !(texto && !opaco(*texto)))
            return false;
        aparte->indices << i;
        lugaresAparte << lugar;
        return true;
    };
    for (qsizetype i = 0; i < d.trazos.size(); ++i) {
        const TaTrazoBurbuja &t = d.trazos[i];
        // A text's glyphs reach a few pixels past its lines at most (antialiasing, italic overhangs).
        const bool esTexto = t.tipo == TaTrazoBurbuja::Tipo::texto && t.texto;
        if (aparte &&
            vaAparte(i, esTexto ? lugarDelTexto(t).adjusted(-4, -4, 4, 4) : alcance(t), esTexto ? &t : nullptr))
            continue;
        switch (t.tipo) {
        case TaTrazoBurbuja::Tipo::forma:
            if (aparte && !fondoOpaco && !d.burbuja.isEmpty() && brochaOpaca(t.relleno) && t.camino == d.forma)
                fondoOpaco = true;
            if (t.relleno.style() != Qt::NoBrush)
                rellenar(p, t.camino, t.relleno, enTrozos);
            if (t.borde.isValid() && !t.contorno.isEmpty())
                rellenar(p, t.contorno, t.borde, enTrozos);
            break;
        case TaTrazoBurbuja::Tipo::texto:
            p.setPen(t.color);
            t.texto->pintar(p, t.origen);
            break;
        case TaTrazoBurbuja::Tipo::simbolo:
            if (guardar)
                pintarGuardado(p, t.caja,
                               claveDe({QStringLiteral("s"), t.simbolo},
                                       {t.caja.width(), t.caja.height(), t.puntos, double(t.color.rgba())}),
                               [&](QPainter &q) { TaPintura::simbolo(q, t.caja, t.simbolo, t.puntos, t.color); });
            else
                TaPintura::simbolo(p, t.caja, t.simbolo, t.puntos, t.color);
            break;
        case TaTrazoBurbuja::Tipo::avatar: {
            const TaDatosAvatar &a = *t.avatar;
            if (guardar && !a.fotoUrl)
                pintarGuardado(
                    p, t.caja,
                    claveDe({QStringLiteral("a"), TaAvatarCirculo::iniciales(a), a.icono.value_or(QString())},
                            {t.caja.width(), t.caja.height(), a.lado, a.icono ? 1.0 : 0.0,
                             double(TaAvatarCirculo::base(a).actual().rgba())}),
                    [&](QPainter &q) { TaAvatarCirculo::pintarRespaldo(q, t.caja, a); });
            else
                TaAvatarCirculo::pintarRespaldo(p, t.caja, a);
            break;
        }
        case TaTrazoBurbuja::Tipo::media: {
            TaOpcionesBloque op = t.opciones;
            op.escala = p.device() ? p.device()->devicePixelRatioF() : 1.0;
            op.alVuelo = !enTrozos; // drawn directly: labels laid out on the spot
            completo = TaBloquesMedia::pintar(p, t.caja, *t.mensaje, op, imagenes, indice, t.voz) && completo;
            break;
        }
        case TaTrazoBurbuja::Tipo::enviando:
            TaMediaBurbuja::pintarEnviando(p, t.caja, *t.mensaje, t.opciones.aSangre, t.opciones.oscuro);
            break;
        }
    }
    if (seleccionado && !d.contornoSeleccion.isEmpty() &&
        !(aparte && vaAparte(d.trazos.size(), d.contornoSeleccion.controlPointRect().adjusted(-2, -2, 2, 2), nullptr)))
        rellenar(p, d.contornoSeleccion, d.seleccion, enTrozos);
    p.restore();
    return completo;
}

void TaPintorBurbuja::pintar(QPainter &p, const QRect &rect, const TaFilaMensaje &fila,
                             const QStyleOptionViewItem &opcion) const
{
    const auto d = diseno(fila, rect.width());
    const bool seleccionado = opcion.state.testFlag(QStyle::State_Selected);
    const qreal escala = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // What the image leaves out is painted straight onto the row, over it.
    const auto ponerAparte = [&](Aparte &aparte) {
        if (aparte.indices.isEmpty())
            return;
        aparte.soloEstos = true;
        pintarDiseno(p, *d, rect.topLeft(), seleccionado, m_imagenesRemotas, opcion.index, Relleno::enTrozos, &aparte);
    };
    // A video playing in the row changes its frames: the row is never served from a kept image then.
    const bool videoEnVivo = m_imagenesRemotas && fila.mensaje->tipo == QLatin1String("video") &&
                             !fila.mensaje->url.isEmpty() && m_imagenesRemotas->video(QUrl(fila.mensaje->url));
    for (auto it = m_imagenes.begin(); !videoEnVivo && it != m_imagenes.end(); ++it) {
        if (it->diseno == d && it->seleccionado == seleccionado && it->escala == escala && it->fila == rect.size()) {
            if (it != m_imagenes.begin())
                std::rotate(m_imagenes.begin(), it, it + 1);
            Imagen &guardada = m_imagenes.front();
            p.drawImage(rect.topLeft() + QPoint(guardada.desde, 0), guardada.imagen);
            ponerAparte(guardada.aparte);
            return;
        }
    }
    if (rect.isEmpty())
        return;
    if (!m_enMovimiento) {
        // A list standing still paints each row once: straight onto it, nothing kept.
        pintarDiseno(p, *d, rect.topLeft(), seleccionado, m_imagenesRemotas, opcion.index, Relleno::enTrozos, nullptr);
        return;
    }
    // Only the columns the layout draws on are painted into the image (and copied): the same
    // pixels, moved by whole device pixels. At a fractional pixel ratio the whole row is.
    int desde = 0, hasta = rect.width();
    if (escala == std::round(escala))
        std::tie(desde, hasta) = columnasPintadas(*d, seleccionado, rect.width());
    if (hasta <= desde)
        return;
    QImage imagen((QSizeF(hasta - desde, rect.height()) * escala).toSize(), QImage::Format_ARGB32_Premultiplied);
    imagen.setDevicePixelRatio(escala);
    imagen.fill(Qt::transparent);
    Aparte aparte;
    aparte.imagen = &imagen;
    bool completo = false;
    {
        QPainter q(&imagen);
        completo = pintarDiseno(q, *d, QPointF(-desde, 0), seleccionado, m_imagenesRemotas, opcion.index,
                                Relleno::enTrozos, &aparte);
    }
    aparte.imagen = nullptr;
    p.drawImage(rect.topLeft() + QPoint(desde, 0), imagen);
    ponerAparte(aparte);
    if (!completo)
        return;
    m_imagenes.insert(m_imagenes.begin(),
                      Imagen{d, seleccionado, escala, rect.size(), desde, std::move(imagen), std::move(aparte)});
    // At most kImagenes rows and kBytesImagenes bytes: the oldest go.
    qsizetype bytes = 0;
    std::size_t n = 0;
    while (n < m_imagenes.size() && n < kImagenes && bytes + m_imagenes[n].imagen.sizeInBytes() <= kBytesImagenes)
        bytes += m_imagenes[n++].imagen.sizeInBytes();
    m_imagenes.erase(m_imagenes.begin() + qsizetype(std::max<std::size_t>(n, 1)), m_imagenes.end());
}

QString TaPintorBurbuja::zona(const TaFilaMensaje &fila, const QRect &rect, QPoint punto) const
{
    const auto d = diseno(fila, rect.width());
    return d->zonaEn(QPointF(punto - rect.topLeft()));
}

QRectF TaPintorBurbuja::burbuja(const TaFilaMensaje &fila, const QRect &rect) const
{
    const auto d = diseno(fila, rect.width());
    return d->burbuja.isEmpty() ? QRectF() : d->burbuja.translated(rect.topLeft());
}

QString TaPintorBurbuja::ayuda(const TaFilaMensaje &fila, const QRect &rect, QPoint punto) const
{
    const auto d = diseno(fila, rect.width());
    return d->ayudaEn(QPointF(punto - rect.topLeft()));
}
