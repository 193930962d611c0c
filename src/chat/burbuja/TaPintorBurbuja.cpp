#include "chat/burbuja/TaPintorBurbuja.h"

#include "chat/burbuja/TaMediaBurbuja.h"
#include "media/TaPintorImagenes.h"
#include "theme/TaApariencia.h"
#include "theme/TaPintura.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <cmath>
#include <limits>

namespace {

// Qt's raster engine hands a fill of many spans (any antialiased shape more than a few dozen
// pixel rows tall) to its thread pool and waits for it: for a bubble, waking and waiting on those
// threads costs far more than the fill. Bubble-like shapes (rounded rectangles, their border
// rings, capsules) are therefore drawn as nine slices: the shape is filled once into a small image
// with its middle compressed (same sub-pixel position, the straight middle cut down to at most
// kMedioX × kMedioY pixels), and that image's corners, edges and middle are copied at whole device
// pixels, the middle repeated. Every middle column (row) of such a shape is the same, so the pixels
// are those of filling the shape directly (BurbujaPintor.NueveTrozosIgualQueRellenarDirecto).
// An axis a curve crosses is left whole, and so are the rows of a vertical gradient (cards); small
// shapes with neither axis cut (chips) are copied whole. Anything else (other brushes, scaled or
// rotated painters, shapes too low to reach the threads) is filled directly.
constexpr int kMedioX = 64, kMedioY = 32;
constexpr int kAltoMinimo = 16; // device rows: lower shapes are filled directly (no threads)
constexpr int kEntero = 64;     // device pixels: shapes without a straight middle up to this are kept whole
constexpr std::size_t kTrozosGuardados = 128; // about 60 KB each with their slices
std::size_t g_formasEnTrozos = 0;             // GUI thread only

struct Trozos {
    QByteArray clave; // the compressed shape, its fill rule and colour
    QImage imagen;
    quint64 uso = 0; // when last drawn
    // Its slices as images of their own, made when first drawn: copying a whole image is the
    // engine's plain blend, a part of one goes through its slower general path.
    std::vector<std::pair<QRect, QImage>> piezas;

    const QImage &pieza(const QRect &r)
    {
        for (const auto &[rect, img] : piezas)
            if (rect == r)
                return img;
        piezas.emplace_back(r, imagen.copy(r));
        return piezas.back().second;
    }
};

// Keeps a new image among at most `tope`: appended while there is room, else in place of the one
// drawn longest ago. Where it went.
std::vector<Trozos>::iterator guardarTrozos(std::vector<Trozos> &guardados, std::size_t tope, Trozos nuevo)
{
    if (guardados.size() < tope) {
        guardados.push_back(std::move(nuevo));
        return guardados.end() - 1;
    }
    const auto it = std::min_element(guardados.begin(), guardados.end(),
                                     [](const Trozos &a, const Trozos &b) { return a.uso < b.uso; });
    *it = std::move(nuevo);
    return it;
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
    const int quitaX = std::max(0, medioW - kMedioX), quitaY = std::max(0, medioH - kMedioY);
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
    static auto &guardados = *new std::vector<Trozos>;
    static quint64 reloj = 0;
    auto it = std::find_if(guardados.begin(), guardados.end(), [&](const Trozos &t) { return t.clave == clave; });
    if (it == guardados.end()) {
        QImage img(tam, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter q(&img);
        q.setRenderHint(QPainter::Antialiasing, true);
        q.fillPath(chico, relleno);
        q.end();
        it = guardarTrozos(guardados, kTrozosGuardados, Trozos{clave, std::move(img)});
    }
    it->uso = ++reloj;
    Trozos &trozos = *it;
    const QImage &img = trozos.imagen;

    // Device pixels → the image's: the near side and the first middle pixels as they are, the far
    // side moved back by what was cut; the middle repeated.
    struct Tramo {
        int destino, fuente, largo;
    };
    auto tramos = [](const Corte &c, int quita, int kMedio) {
        std::vector<Tramo> r;
        r.push_back({c.origen, 0, c.medioInicio - c.origen});
        const int medio = c.medioFin - c.medioInicio;
        for (int k = 0; k < medio; k += kMedio)
            r.push_back({c.medioInicio + k, c.medioInicio - c.origen, std::min(kMedio, medio - k)});
        r.push_back({c.medioFin, c.medioFin - c.origen - quita, c.fin - c.medioFin});
        return r;
    };
    const std::vector<Tramo> tx = tramos(cx, quitaX, kMedioX), ty = tramos(cy, quitaY, kMedioY);

    p.save();
    p.resetTransform(); // device pixels (the transform was a translation)
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The middle of a shape filled with a colour is that colour or nothing: one fill (or none)
    // instead of many copies.
    const QRgb centro = cortaX && cortaY ? img.pixel(cx.medioInicio - cx.origen, cy.medioInicio - cy.origen) : 0;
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
            p.drawImage(QPoint(a.destino, b.destino), trozos.pieza(QRect(a.fuente, b.fuente, a.largo, b.largo)));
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
    static auto &guardados = *new std::vector<Trozos>; // GUI thread only
    static quint64 reloj = 0;
    auto it = std::find_if(guardados.begin(), guardados.end(), [&](const Trozos &t) { return t.clave == clave; });
    if (it == guardados.end()) {
        QImage img(tam, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            QPainter q(&img);
            q.setRenderHints(p.renderHints());
            q.setTransform(m * QTransform::fromTranslate(-ox, -oy));
            pintar(q);
        }
        it = guardarTrozos(guardados, kGuardadosPequenos, Trozos{clave, std::move(img)});
    }
    it->uso = ++reloj;
    p.save();
    p.resetTransform();
    p.drawImage(QPoint(ox, oy), it->imagen);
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

void TaPintorBurbuja::fijarEstado(const QString &clave, const TaEstadoFila &estado)
{
    if (estado == TaEstadoFila{})
        m_estados.remove(clave);
    else
        m_estados.insert(clave, estado);
}

bool TaPintorBurbuja::pintarDiseno(QPainter &p, const TaDisenoBurbuja &d, QPointF origen, bool seleccionado,
                                   TaPintorImagenes *imagenes, const QModelIndex &indice, Relleno relleno)
{
    const bool enTrozos = relleno == Relleno::enTrozos, guardar = enTrozos;
    bool completo = true;
    p.save();
    p.translate(origen);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const TaTrazoBurbuja &t : d.trazos) {
        switch (t.tipo) {
        case TaTrazoBurbuja::Tipo::forma:
            if (t.relleno.style() != Qt::NoBrush)
                rellenar(p, t.camino, t.relleno, enTrozos);
            if (t.borde.isValid() && !t.contorno.isEmpty())
                rellenar(p, t.contorno, t.borde, enTrozos);
            break;
        case TaTrazoBurbuja::Tipo::texto:
            p.setPen(t.color);
            t.texto->draw(&p, t.origen);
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
            completo = TaBloquesMedia::pintar(p, t.caja, *t.mensaje, op, imagenes, indice, t.voz) && completo;
            break;
        }
        case TaTrazoBurbuja::Tipo::enviando:
            TaMediaBurbuja::pintarEnviando(p, t.caja, *t.mensaje, t.opciones.aSangre, t.opciones.oscuro);
            break;
        }
    }
    if (seleccionado && !d.contornoSeleccion.isEmpty())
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
    for (auto it = m_imagenes.begin(); it != m_imagenes.end(); ++it) {
        if (it->diseno == d && it->seleccionado == seleccionado && it->escala == escala &&
            it->imagen.deviceIndependentSize().toSize() == rect.size()) {
            if (it != m_imagenes.begin())
                std::rotate(m_imagenes.begin(), it, it + 1);
            p.drawPixmap(rect.topLeft(), m_imagenes.front().imagen);
            return;
        }
    }
    if (rect.isEmpty())
        return;
    QPixmap imagen(rect.size() * escala);
    imagen.setDevicePixelRatio(escala);
    imagen.fill(Qt::transparent);
    bool completo = false;
    {
        QPainter q(&imagen);
        completo = pintarDiseno(q, *d, QPointF(0, 0), seleccionado, m_imagenesRemotas, opcion.index);
    }
    p.drawPixmap(rect.topLeft(), imagen);
    if (!completo)
        return;
    m_imagenes.insert(m_imagenes.begin(), Imagen{d, seleccionado, escala, std::move(imagen)});
    if (m_imagenes.size() > kImagenes)
        m_imagenes.pop_back();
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
