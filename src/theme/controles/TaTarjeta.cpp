#include "theme/controles/TaTarjeta.h"

#include "theme/controles/TaAccesible.h"
#include "theme/color/TaCopiaDirecta.h"
#include "theme/color/TaPintura.h"

#include <QBackingStore>
#include <QChildEvent>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <atomic>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

namespace {
constexpr qreal kDifuminado = 4;
constexpr qreal kDesplazamiento = 2;

// The border line, stroked inside the edge: the line's centre sits a quarter pixel in.
void pintarBorde(QPainter &pintor, const QRectF &rect, const TaOpcionesTarjeta &opciones)
{
    const qreal m = 0.25;
    QPen lapiz(TaColor::separador().actual(), 0.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing, true);
    pintor.setPen(lapiz);
    pintor.setBrush(Qt::NoBrush);
    pintor.drawRoundedRect(rect.adjusted(m, m, -m, -m), std::max<qreal>(0, opciones.radio - m),
                           std::max<qreal>(0, opciones.radio - m));
    pintor.restore();
}


std::atomic<qint64> g_leidas{0};
std::atomic<qint64> g_renderizadas{0};
std::atomic<qint64> g_lineasCopiadas{0};

// Where a widget's painter writes into its window's backing store at whole device pixels: the
// store's picture, the widget's top left in it, the ratio and the region the paint covers.
struct LugarLienzo {
    QImage *imagen = nullptr;
    QPoint origen;
    qreal ratio = 1;
    QRegion region;
};

std::optional<LugarLienzo> lugarEnLienzo(QPainter &p, const QWidget &w)
{
    QImage *img = TaCopiaDirecta::imagenDe(p);
    QBackingStore *almacen = w.window() ? w.window()->backingStore() : nullptr;
    if (!img || !almacen || static_cast<QPaintDevice *>(img) != almacen->paintDevice())
        return std::nullopt;
    if (img->format() != QImage::Format_RGB32 && img->format() != QImage::Format_ARGB32_Premultiplied)
        return std::nullopt;
    if (!TaCopiaDirecta::llano(p))
        return std::nullopt;
    const QTransform t = p.deviceTransform();
    const QPointF origen = t.map(QPointF(0, 0));
    if (origen != QPointF(origen.toPoint()))
        return std::nullopt;
    const QRegion region = p.paintEngine()->systemClip() & img->rect();
    if (region.isEmpty())
        return std::nullopt;
    return LugarLienzo{img, origen.toPoint(), t.m11(), region};
}

} // namespace


// Above the card's children, the size of the card: repaints the corners outside the
// rounded shape as they look without children. Children are ordinary widgets (opaque
// ones included), so cutting them is left to painting over them: a widget mask would
// be jagged on high-density screens, and a graphics effect leaves the parent unpainted
// under opaque children.
class TaTarjeta::Capa : public QWidget {
public:
    explicit Capa(TaTarjeta *tarjeta)
        : QWidget(tarjeta)
        , m_tarjeta(tarjeta)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        TaAccesible::ocultar(this);
        setGeometry(tarjeta->rect());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        if (m_tarjeta->pintarDebajo(pintor, *this))
            g_leidas.fetch_add(1, std::memory_order_relaxed);
        else
            pintarEsquinas(pintor);
        // The border is drawn over the content too.
        if (m_tarjeta->opciones().borde)
            m_tarjeta->pintarLinea(pintor, *this, Trazo::sobreHijos);
    }

private:
    void pintarEsquinas(QPainter &pintor)
    {
        const QPainterPath esquinas = m_tarjeta->esquinas();
        if (esquinas.isEmpty())
            return;
        const QRect zona = esquinas.boundingRect().toAlignedRect() & rect();
        if (zona.isEmpty())
            return;
        g_renderizadas.fetch_add(1, std::memory_order_relaxed);
        // The density of what is really painted on (an image when rendered, the screen else).
        const QPaintDevice *destino = pintor.paintEngine() ? pintor.paintEngine()->paintDevice() : this;
        const qreal dpr = destino ? destino->devicePixelRatioF() : devicePixelRatioF();

        // What lies there without children: every widget from the window down to the
        // card's parent, each painting itself alone (no children), then the card's
        // background and shadow (its border goes over everything, after this).
        QPixmap debajo((QSizeF(zona.size()) * dpr).toSize());
        debajo.setDevicePixelRatio(dpr);
        debajo.fill(Qt::transparent);
        QList<QWidget *> cadena;
        for (QWidget *w = m_tarjeta->parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
            cadena.prepend(w);
        {
            QPainter p(&debajo);
            for (QWidget *w : cadena) {
                const QRect fuente(m_tarjeta->mapTo(w, zona.topLeft()), zona.size());
                w->render(&p, QPoint(0, 0), QRegion(fuente), QWidget::DrawWindowBackground);
            }
            TaOpcionesTarjeta sinBorde = m_tarjeta->opciones();
            sinBorde.borde = false;
            TaTarjeta::pintar(p, m_tarjeta->rectTarjeta().translated(-zona.topLeft()), sinBorde);
        }
        // Kept only outside the rounded shape, in proportion to its coverage.
        QImage mascara(debajo.size(), QImage::Format_ARGB32_Premultiplied);
        mascara.setDevicePixelRatio(dpr);
        mascara.fill(Qt::transparent);
        {
            QPainter m(&mascara);
            m.setRenderHint(QPainter::Antialiasing, true);
            m.fillPath(esquinas.translated(-zona.topLeft()), Qt::black);
        }
        {
            QPainter p(&debajo);
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            p.drawImage(QPoint(0, 0), mascara);
        }
        pintor.drawPixmap(zona.topLeft(), debajo);
    }

    TaTarjeta *m_tarjeta;
};

TaTarjeta::TaTarjeta(const TaOpcionesTarjeta &opciones, QWidget *parent)
    : QWidget(parent)
    , m_opciones(opciones)
{
    ajustarMargenes();
    taSeguirTema(this);
}

void TaTarjeta::setOpciones(const TaOpcionesTarjeta &opciones)
{
    m_opciones = opciones;
    ajustarMargenes();
    update();
    if (m_esquinas)
        m_esquinas->update();
}

QMargins TaTarjeta::margenSombra(const TaOpcionesTarjeta &opciones)
{
    if (!opciones.elevada)
        return {};
    const int d = int(kDifuminado);
    return {d, int(d - kDesplazamiento), d, int(d + kDesplazamiento)};
}

QRectF TaTarjeta::rectTarjeta() const
{
    return QRectF(rect()).marginsRemoved(QMarginsF(margenSombra(m_opciones)));
}

void TaTarjeta::ajustarMargenes()
{
    // The content sits inside the card, padded.
    const int relleno = int(std::lround(m_opciones.relleno.value_or(0)));
    setContentsMargins(margenSombra(m_opciones) + QMargins(relleno, relleno, relleno, relleno));
}

void TaTarjeta::pintar(QPainter &pintor, const QRectF &rect, const TaOpcionesTarjeta &opciones)
{
    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath forma = TaPintura::redondeado(rect, opciones.radio);

    if (opciones.elevada) {
        // A blur of 4 px approximated by rings of falling opacity around the
        // shape moved 2 px down: cheap enough for delegates that paint many cards.
        const QColor sombra = TaColor::sombra().actual();
        const QRectF base = rect.translated(0, kDesplazamiento);
        const int anillos = int(kDifuminado);
        pintor.setPen(Qt::NoPen);
        for (int i = anillos; i >= 1; --i) {
            QColor c = sombra;
            c.setAlphaF(sombra.alphaF() * (1.0 - qreal(i) / (anillos + 1)) / 2);
            QPainterPath anillo;
            const qreal e = i;
            anillo.addRoundedRect(base.adjusted(-e, -e, e, e), opciones.radio + e, opciones.radio + e);
            pintor.fillPath(anillo.subtracted(forma), c);
        }
        pintor.fillPath(forma.translated(0, kDesplazamiento).subtracted(forma), sombra);
    }

    pintor.fillPath(forma, opciones.fondo.value_or(TaColor::superficie()).actual());

    if (opciones.borde)
        pintarBorde(pintor, rect, opciones);
    pintor.restore();
}

QPainterPath TaTarjeta::esquinas() const
{
    if (m_opciones.radio <= 0)
        return {};
    const QRectF tarjeta = rectTarjeta();
    QPainterPath cuadro;
    cuadro.addRect(tarjeta);
    QPainterPath redondeado = TaPintura::redondeado(tarjeta, m_opciones.radio);
    return cuadro.subtracted(redondeado);
}

void TaTarjeta::childEvent(QChildEvent *evento)
{
    QWidget::childEvent(evento);
    const bool hijo = evento->type() == QEvent::ChildAdded || evento->type() == QEvent::ChildPolished;
    if (!hijo || !evento->child()->isWidgetType() || m_creandoEsquinas || evento->child() == m_esquinas)
        return;
    if (!m_esquinas) {
        m_creandoEsquinas = true;   // the layer's own ChildAdded comes while it is built
        m_esquinas = new Capa(this);
        m_creandoEsquinas = false;
        if (isVisible())
            m_esquinas->show();
    }
    // Above every child, including the ones added later.
    m_esquinas->raise();
}

void TaTarjeta::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    if (m_esquinas)
        m_esquinas->setGeometry(rect());
}

void TaTarjeta::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    TaOpcionesTarjeta sinBorde = m_opciones;
    sinBorde.borde = false;
    pintar(pintor, rectTarjeta(), sinBorde);
    // What the corners' layer puts back over the children: this, without the border.
    if (m_esquinas)
        leerDebajo(pintor);
    if (m_opciones.borde)
        pintarLinea(pintor, *this, Trazo::bajoHijos);
}

qint64 TaTarjeta::lineasCopiadas() { return g_lineasCopiadas.load(std::memory_order_relaxed); }

void TaTarjeta::prepararLinea(qreal ratio)
{
    Linea &l = m_linea;
    const QRgba64 color = TaColor::separador().actual().rgba64();
    const QMargins margen = margenSombra(m_opciones);
    if (l.tamano == size() && l.radio == m_opciones.radio && l.margen == margen && l.color == color && l.ratio == ratio)
        return;
    l = Linea{size(), m_opciones.radio, margen, color, ratio, {}, {}};
    // The line stroked alone: a pixel it leaves clear is one its stroke leaves as it was anywhere.
    QImage img((QSizeF(size()) * ratio).toSize().expandedTo({1, 1}), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(ratio);
    img.fill(Qt::transparent);
    {
        QPainter q(&img);
        pintarBorde(q, rectTarjeta(), m_opciones);
    }
    // A grid of three by three (the four corners with their curve, the edges between them, the
    // middle), each cell kept as the smallest rectangle of the pixels the line touches in it.
    const int cx = std::min(img.width() / 2, int(std::ceil((m_opciones.radio + margen.left() + 2) * ratio)));
    const int cy = std::min(img.height() / 2, int(std::ceil((m_opciones.radio + margen.bottom() + 2) * ratio)));
    const int xs[4] = {0, cx, img.width() - cx, img.width()}, ys[4] = {0, cy, img.height() - cy, img.height()};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            QRect caja;
            for (int y = ys[j]; y < ys[j + 1]; ++y) {
                const QRgb *fila = reinterpret_cast<const QRgb *>(img.constScanLine(y));
                for (int x = xs[i]; x < xs[i + 1]; ++x)
                    if (fila[x] != 0)
                        caja |= QRect(x, y, 1, 1);
            }
            if (!caja.isEmpty())
                l.cajas.append(caja);
        }
}

void TaTarjeta::pintarLinea(QPainter &pintor, const QWidget &donde, Trazo trazo)
{
    const std::optional<LugarLienzo> lugar = lugarEnLienzo(pintor, donde);
    if (!lugar) {
        pintarBorde(pintor, rectTarjeta(), m_opciones);
        return;
    }
    prepararLinea(lugar->ratio);
    Linea &l = m_linea;
    QImage &img = *lugar->imagen;
    const QPoint origen = lugar->origen - donde.mapTo(this, QPoint(0, 0)) * lugar->ratio;
    // What the stroke can change: the line's rectangles within what this paint covers (not under
    // an opaque child, for the card's own paint).
    QRegion linea;
    for (const QRect &c : std::as_const(l.cajas))
        linea += c.translated(origen);
    const QRegion zona = linea & lugar->region & img.rect();
    uchar *bits = const_cast<uchar *>(img.constBits());   // never detached from the painter
    const qsizetype paso = img.bytesPerLine();
    const auto fila = [&](const QRect &c, int y) { return bits + qsizetype(c.top() + y) * paso + qsizetype(c.left()) * 4; };
    Linea::Paso &p = l.pasos[int(trazo)];
    bool iguales = p.origen == origen && p.zona == zona && p.formato == img.format();
    for (qsizetype i = 0; iguales && i < p.antes.size(); ++i) {
        const QRect c = p.antes[i].first;
        for (int y = 0; iguales && y < c.height(); ++y)
            iguales = std::memcmp(fila(c, y), p.antes[i].second.constScanLine(y), std::size_t(c.width()) * 4) == 0;
    }
    if (iguales) {
        for (const auto &[c, despues] : std::as_const(p.despues))
            for (int y = 0; y < c.height(); ++y)
                std::memcpy(fila(c, y), despues.constScanLine(y), std::size_t(c.width()) * 4);
        g_lineasCopiadas.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    const auto guardar = [&](QList<std::pair<QRect, QImage>> &en) {
        en.clear();
        for (const QRect &c : zona)
            en.append({c, img.copy(c)});
    };
    guardar(p.antes);
    pintarBorde(pintor, rectTarjeta(), m_opciones);
    guardar(p.despues);
    p.origen = origen;
    p.zona = zona;
    p.formato = img.format();
}

qint64 TaTarjeta::esquinasLeidas() { return g_leidas.load(std::memory_order_relaxed); }
qint64 TaTarjeta::esquinasRenderizadas() { return g_renderizadas.load(std::memory_order_relaxed); }

void TaTarjeta::prepararDebajo(qreal ratio)
{
    Debajo &d = m_debajo;
    if (d.tamano == size() && d.radio == m_opciones.radio && d.ratio == ratio)
        return;
    d = Debajo{};
    d.tamano = size();
    d.radio = m_opciones.radio;
    d.ratio = ratio;
    const QRectF r = rectTarjeta();
    if (m_opciones.radio <= 0 || r.isEmpty())
        return;
    // The rounded shape's corners are at most half the card's width wide and half its height
    // high (QPainterPath's rule, each way apart).
    const QSizeF lado(std::ceil(std::min(m_opciones.radio, r.width() / 2)), std::ceil(std::min(m_opciones.radio, r.height() / 2)));
    const QPointF esquinas[4] = {r.topLeft(), {r.right() - lado.width(), r.top()}, {r.left(), r.bottom() - lado.height()},
                                 {r.right() - lado.width(), r.bottom() - lado.height()}};
    const QPainterPath fuera = this->esquinas();
    for (int i = 0; i < 4; ++i) {
        const QRectF enPixeles(esquinas[i] * ratio, lado * ratio);
        if (enPixeles != QRectF(enPixeles.toRect())) {
            d.lado = 0;   // not at whole device pixels: the layer renders what is under it
            return;
        }
        d.cuadros[i] = enPixeles.toRect();
        d.pixeles[i] = QImage(d.cuadros[i].size(), QImage::Format_ARGB32_Premultiplied);
        // The coverage as the rendered corners are cut: the same path, moved by whole pixels.
        QImage &m = d.mascaras[i];
        m = QImage(d.cuadros[i].size(), QImage::Format_ARGB32_Premultiplied);
        m.setDevicePixelRatio(ratio);
        m.fill(Qt::transparent);
        QPainter pm(&m);
        pm.setRenderHint(QPainter::Antialiasing, true);
        pm.fillPath(fuera.translated(-esquinas[i]), Qt::black);
    }
    d.lado = d.cuadros[0].width();
}

void TaTarjeta::leerDebajo(QPainter &pintor)
{
    // Only what this paint covers: under an opaque child the card is not painted, and what is
    // behind it may have changed since it was read.
    m_debajo.leido = QRegion();
    const std::optional<LugarLienzo> l = lugarEnLienzo(pintor, *this);
    if (!l)
        return;
    prepararDebajo(l->ratio);
    Debajo &d = m_debajo;
    if (d.lado == 0)
        return;
    for (int i = 0; i < 4; ++i) {
        const QRect cuadro = d.cuadros[i].translated(l->origen);
        for (const QRect &r : l->region & cuadro) {
            const QPoint en = r.topLeft() - cuadro.topLeft();
            const std::size_t bytes = std::size_t(r.width()) * sizeof(QRgb);
            for (int y = 0; y < r.height(); ++y)
                std::memcpy(reinterpret_cast<QRgb *>(d.pixeles[i].scanLine(en.y() + y)) + en.x(),
                            reinterpret_cast<const QRgb *>(l->imagen->constScanLine(r.top() + y)) + r.left(), bytes);
            d.leido += r.translated(-l->origen);
        }
    }
}

bool TaTarjeta::pintarDebajo(QPainter &pintor, const QWidget &capa)
{
    Debajo &d = m_debajo;
    // What the card's paint just before read is taken once, by this paint of the layer.
    const QRegion leido = std::exchange(d.leido, QRegion());
    if (d.lado == 0 || d.tamano != size() || d.radio != m_opciones.radio)
        return false;
    const std::optional<LugarLienzo> l = lugarEnLienzo(pintor, capa);
    if (!l || l->ratio != d.ratio)
        return false;
    const QPoint origen = l->origen - capa.pos() * l->ratio;   // the card's top left
    const QRegion region = l->region.translated(-origen);
    QRegion necesario;
    for (const QRect &c : d.cuadros)
        necesario += region & c;
    if (!(necesario - leido).isEmpty())
        return false;
    for (int i = 0; i < 4; ++i) {
        if (!region.intersects(d.cuadros[i]))
            continue;
        // Kept outside the rounded shape in proportion to its coverage, as the rendered corners are.
        QImage c = d.pixeles[i].copy();
        c.setDevicePixelRatio(d.ratio);
        {
            QPainter p(&c);
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            p.drawImage(QPoint(0, 0), d.mascaras[i]);
        }
        pintor.drawImage(QPointF(d.cuadros[i].topLeft()) / d.ratio - capa.pos(), c);
    }
    return true;
}
