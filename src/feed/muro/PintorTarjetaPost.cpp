#include "feed/muro/PintorTarjetaPost.h"

#include "media/TaCacheImagenes.h"
#include "theme/TaColor.h"
#include "theme/TaPintura.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace PintorPost {

namespace {

std::size_t g_copiadas = 0; // GUI thread only

QPainterPath forma(const QRectF &r, double radio)
{
    if (radio < 0)
        return TaPintura::capsula(r);
    return TaPintura::redondeado(r, radio);
}

// The key of a kept piece: the bytes of what it shows, its size and its sub-pixel place.
class Clave {
public:
    template <class T> Clave &operator<<(const T &v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        m_b.append(reinterpret_cast<const char *>(&v), sizeof v);
        return *this;
    }
    Clave &operator<<(const QString &s)
    {
        *this << s.size();
        m_b.append(reinterpret_cast<const char *>(s.constData()), s.size() * qsizetype(sizeof(QChar)));
        return *this;
    }
    Clave &operator<<(const QColor &c) { return *this << c.rgba64(); }
    const QByteArray &bytes() const { return m_b; }

private:
    QByteArray m_b;
};

struct Pieza {
    QImage imagen;                       // empty: nothing to draw
    QPoint desde;                        // its place from the piece's box's top left, device pixels
    std::shared_ptr<const void> ancla;   // what the key points at (a laid-out text), kept alive
    quint64 uso = 0;
    // A tall translucent picture as bands of kBanda rows: Qt's raster engine blends a taller one
    // on its thread pool and waits for it.
    std::vector<QImage> bandas;
    static constexpr int kBanda = 64;
    void partir()
    {
        bandas.clear();
        if (!imagen.hasAlphaChannel() || imagen.height() <= kBanda)
            return;
        for (int y = 0; y < imagen.height(); y += kBanda)
            bandas.push_back(imagen.copy(0, y, imagen.width(), std::min(kBanda, imagen.height() - y)));
    }
};

// Kept pieces found by key; past `tope` entries or `topeBytes` bytes the older half goes.
class Piezas {
public:
    Piezas(qsizetype tope, qsizetype topeBytes) : m_tope(tope), m_topeBytes(topeBytes) { todas().push_back(this); }
    static std::vector<Piezas *> &todas()
    {
        static auto &lista = *new std::vector<Piezas *>;
        return lista;
    }
    const Pieza *buscar(const QByteArray &clave)
    {
        const auto it = m_mapa.find(clave);
        if (it == m_mapa.end())
            return nullptr;
        it->uso = ++m_reloj;
        return &*it;
    }
    const Pieza &poner(const QByteArray &clave, Pieza pieza)
    {
        if (m_mapa.size() >= m_tope || m_bytes > m_topeBytes)
            recortar();
        pieza.partir();
        m_bytes += 2 * pieza.imagen.sizeInBytes();
        pieza.uso = ++m_reloj;
        return *m_mapa.insert(clave, std::move(pieza));
    }
    // Seen once before: a text is kept from its second card on (one painted once is drawn directly).
    bool visto(const QByteArray &clave)
    {
        if (m_vistos.contains(clave))
            return true;
        if (m_vistos.size() >= 4 * m_tope)
            m_vistos.clear();
        m_vistos.insert(clave);
        return false;
    }
    void vaciar()
    {
        m_mapa.clear();
        m_vistos.clear();
        m_bytes = 0;
    }

private:
    void recortar()
    {
        std::vector<quint64> usos;
        usos.reserve(std::size_t(m_mapa.size()));
        for (const Pieza &p : std::as_const(m_mapa))
            usos.push_back(p.uso);
        std::nth_element(usos.begin(), usos.begin() + usos.size() / 2, usos.end());
        const quint64 corte = usos[usos.size() / 2];
        m_bytes = 0;
        for (auto it = m_mapa.begin(); it != m_mapa.end();) {
            if (it->uso < corte)
                it = m_mapa.erase(it);
            else {
                m_bytes += 2 * it->imagen.sizeInBytes();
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
};

Piezas &pequenas() { static auto &p = *new Piezas(1024, 8 * 1024 * 1024); return p; }
Piezas &grandes() { static auto &p = *new Piezas(64, 16 * 1024 * 1024); return p; }

// Where the painter draws, when it draws into an image at a plain scale and offset (device pixel
// = point × s + d) with nothing that changes how pixels blend; the kept pieces are copied in
// device pixels there.
struct Destino {
    const QImage *imagen = nullptr;
    double s = 1, dx = 0, dy = 0;

    QRectF mapa(const QRectF &r) const { return QRectF(r.x() * s + dx, r.y() * s + dy, r.width() * s, r.height() * s); }
};

std::optional<Destino> destino(QPainter &p)
{
    QPaintDevice *d = p.device();
    if (!d || d->devType() != QInternal::Image)
        return std::nullopt;
    const auto *img = static_cast<const QImage *>(d);
    if (img->devicePixelRatio() != 1
        || (img->format() != QImage::Format_RGB32 && img->format() != QImage::Format_ARGB32_Premultiplied))
        return std::nullopt;
    if (p.compositionMode() != QPainter::CompositionMode_SourceOver || p.opacity() != 1 || p.hasClipping())
        return std::nullopt;
    const QTransform m = p.deviceTransform();
    if (m.type() > QTransform::TxScale || m.m11() != m.m22() || m.m11() <= 0)
        return std::nullopt;
    return Destino{img, m.m11(), m.dx(), m.dy()};
}

// Copies `img` with its top left at device pixel `en`.
void copiar(QPainter &p, QPoint en, const QImage &img)
{
    if (img.isNull())
        return;
    const QTransform antes = p.worldTransform();
    p.resetTransform();
    p.drawImage(en, img);
    p.setWorldTransform(antes);
    ++g_copiadas;
}

void copiar(QPainter &p, QPoint en, const Pieza &pieza)
{
    if (pieza.bandas.empty()) {
        copiar(p, en, pieza.imagen);
        return;
    }
    const QTransform antes = p.worldTransform();
    p.resetTransform();
    for (std::size_t i = 0; i < pieza.bandas.size(); ++i)
        p.drawImage(en + QPoint(0, int(i) * Pieza::kBanda), pieza.bandas[i]);
    p.setWorldTransform(antes);
    ++g_copiadas;
}

void rellenarPixeles(QPainter &p, const QRect &r, const QColor &c)
{
    if (r.isEmpty())
        return;
    const QTransform antes = p.worldTransform();
    p.resetTransform();
    p.fillRect(r, c);
    p.setWorldTransform(antes);
}

// The device-pixel box of `caja` grown by `margen` pixels, and the phase of `caja` inside it.
struct Caja {
    QRect r;
    double fx = 0, fy = 0;
};
Caja cajaDe(const Destino &dv, const QRectF &caja, int margen)
{
    const QRectF d = dv.mapa(caja);
    const int ox = int(std::floor(d.left())) - margen, oy = int(std::floor(d.top())) - margen;
    const int w = int(std::ceil(d.right())) + margen - ox, h = int(std::ceil(d.bottom())) + margen - oy;
    return Caja{QRect(ox, oy, w, h), d.left() - ox, d.top() - oy};
}

// A picture of what `pintar` draws into `caja`, painted once onto a transparent image at the same
// sub-pixel phase and copied afterwards: for fills and pictures (no glyphs), whose blending onto a
// transparent image and then onto the card gives the pixels of drawing them onto the card.
template <class Pintar>
bool transparente(QPainter &p, const Destino &dv, const QRectF &caja, double margenPuntos, Clave clave, Pintar pintar,
                  Piezas &piezas = pequenas())
{
    const Caja c = cajaDe(dv, caja, int(std::ceil(margenPuntos * dv.s)) + 1);
    if (c.r.width() > 2048 || c.r.height() > 1024 || c.r.isEmpty())
        return false;
    clave << c.fx << c.fy << c.r.size() << dv.s << caja.size() << int(p.renderHints());
    const Pieza *pieza = piezas.buscar(clave.bytes());
    if (!pieza) {
        Pieza nueva;
        nueva.imagen = QImage(c.r.size(), QImage::Format_ARGB32_Premultiplied);
        nueva.imagen.fill(Qt::transparent);
        {
            QPainter q(&nueva.imagen);
            q.setRenderHints(p.renderHints());
            q.setTransform(QTransform(dv.s, 0, 0, dv.s, dv.dx - c.r.left(), dv.dy - c.r.top()));
            pintar(q);
        }
        pieza = &piezas.poner(clave.bytes(), std::move(nueva));
    }
    copiar(p, c.r.topLeft() + pieza->desde, *pieza);
    return true;
}

// A text or a symbol: glyphs blend onto an opaque pixel in linear light and onto a translucent one
// plainly, so a kept glyph picture is only right over the very pixels it was drawn on. It is kept
// with the card's pixels under its box (the box's bytes are part of its key): drawn once onto a copy
// of them, it is copied back wherever a card shows those same pixels there again (a solid surface,
// a kept gradient, the same avatar beside it). A text is kept from its second sighting; `siempre`
// keeps it at once (symbols recur on every card).
template <class Pintar>
bool sobreLiso(QPainter &p, const Destino &dv, const QRectF &caja, double margenPuntos, Clave clave, bool siempre,
               std::shared_ptr<const void> ancla, Pintar pintar)
{
    const Caja c = cajaDe(dv, caja, int(std::ceil(margenPuntos * dv.s)) + 1);
    if (c.r.width() > 2048 || c.r.height() > 512 || c.r.isEmpty() || !dv.imagen->rect().contains(c.r))
        return false;
    const QImage &img = *dv.imagen;
    const bool rgb32 = img.format() == QImage::Format_RGB32;
    // What is under the box now, opaque all over.
    size_t bajo = 0;
    for (int y = c.r.top(); y <= c.r.bottom(); ++y) {
        const QRgb *fila = reinterpret_cast<const QRgb *>(img.constScanLine(y)) + c.r.left();
        if (!rgb32)
            for (int x = 0; x < c.r.width(); ++x)
                if (qAlpha(fila[x]) != 255)
                    return false;
        bajo = qHashBits(fila, std::size_t(c.r.width()) * sizeof(QRgb), bajo);
    }
    clave << bajo << c.fx << c.fy << c.r.size() << dv.s << int(p.renderHints()) << int(img.format());
    const Pieza *pieza = pequenas().buscar(clave.bytes());
    if (!pieza) {
        if (!siempre && !pequenas().visto(clave.bytes()))
            return false;
        QImage lienzo = img.copy(c.r);
        {
            QPainter q(&lienzo);
            q.setRenderHints(p.renderHints());
            q.setPen(p.pen());
            q.setTransform(QTransform(dv.s, 0, 0, dv.s, dv.dx - c.r.left(), dv.dy - c.r.top()));
            pintar(q);
        }
        Pieza nueva;
        nueva.ancla = std::move(ancla);
        nueva.imagen = std::move(lienzo);
        pieza = &pequenas().poner(clave.bytes(), std::move(nueva));
    }
    copiar(p, c.r.topLeft(), pieza->imagen);
    return true;
}

bool entero(double v) { return std::abs(v - std::round(v)) < 1e-6; }

// An opaque rectangle (no corners) at whole device pixels: a plain fill, never the threads.
bool rectanguloOpaco(QPainter &p, const Destino &dv, const QRectF &r, const QColor &color)
{
    if (color.alpha() != 255)
        return false;
    const QRectF d = dv.mapa(r);
    const QRect e(QPoint(int(std::lround(d.left())), int(std::lround(d.top()))),
                  QPoint(int(std::lround(d.right())) - 1, int(std::lround(d.bottom())) - 1));
    rellenarPixeles(p, e, color);
    return true;
}

// A rounded opaque fill: its four corners from a kept picture, its middle as plain fills. The
// rectangle is put on whole device pixels first (a fraction of a pixel off at most).
bool redondeadoOpaco(QPainter &p, const Destino &dv, const QRectF &r, double radio, const QColor &color)
{
    if (color.alpha() != 255 || radio <= 0)
        return false;
    const QRectF d = dv.mapa(r);
    const QRect e(QPoint(int(std::lround(d.left())), int(std::lround(d.top()))),
                  QPoint(int(std::lround(d.right())) - 1, int(std::lround(d.bottom())) - 1));
    const int k = int(std::ceil(radio * dv.s)) + 1;   // a corner's side in pixels
    if (e.width() < 2 * k + 1 || e.height() < 2 * k + 1)
        return false;
    // The corners of a shape 2k+1 pixels square: each corner of the real one is the same.
    Clave clave;
    clave << 'r' << color << radio << dv.s << k << int(p.renderHints());
    const Pieza *pieza = pequenas().buscar(clave.bytes());
    if (!pieza) {
        Pieza nueva;
        nueva.imagen = QImage(2 * k + 1, 2 * k + 1, QImage::Format_ARGB32_Premultiplied);
        nueva.imagen.fill(Qt::transparent);
        {
            QPainter q(&nueva.imagen);
            q.setRenderHints(p.renderHints());
            q.setPen(Qt::NoPen);
            q.setBrush(color);
            q.scale(dv.s, dv.s);
            q.drawPath(TaPintura::redondeado(QRectF(0, 0, (2 * k + 1) / dv.s, (2 * k + 1) / dv.s), radio));
        }
        pieza = &pequenas().poner(clave.bytes(), std::move(nueva));
    }
    const QImage &img = pieza->imagen;
    // The corner pictures as images of their own (a whole image is the engine's plain blend).
    Clave claveEsquinas = clave;
    claveEsquinas << 'e';
    const Pieza *esquinas[4];
    for (int i = 0; i < 4; ++i) {
        Clave ci = claveEsquinas;
        ci << i;
        const Pieza *q = pequenas().buscar(ci.bytes());
        if (!q) {
            Pieza nueva;
            nueva.imagen = img.copy((i & 1) ? k + 1 : 0, (i & 2) ? k + 1 : 0, k, k);
            q = &pequenas().poner(ci.bytes(), std::move(nueva));
        }
        esquinas[i] = q;
    }
    copiar(p, e.topLeft(), esquinas[0]->imagen);
    copiar(p, QPoint(e.right() + 1 - k, e.top()), esquinas[1]->imagen);
    copiar(p, QPoint(e.left(), e.bottom() + 1 - k), esquinas[2]->imagen);
    copiar(p, QPoint(e.right() + 1 - k, e.bottom() + 1 - k), esquinas[3]->imagen);
    rellenarPixeles(p, QRect(e.left() + k, e.top(), e.width() - 2 * k, e.height()), color);
    rellenarPixeles(p, QRect(e.left(), e.top() + k, k, e.height() - 2 * k), color);
    rellenarPixeles(p, QRect(e.right() + 1 - k, e.top() + k, k, e.height() - 2 * k), color);
    return true;
}

// Draws `img` scaled to fill `r`, centred, cut to it.
void fotoDirecta(QPainter &p, const QRectF &r, const QImage &img)
{
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    const QSizeF s = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF destino(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2, s.width(), s.height());
    p.drawImage(destino, img);
    p.restore();
}

void pintarTrazo(QPainter &p, const TrazoTarjeta &t, const FotoDe &foto, const Destino *dv)
{
    switch (t.tipo) {
    case TrazoTarjeta::Tipo::relleno:
        if (dv && t.radio == 0 && rectanguloOpaco(p, *dv, t.rect, t.color))
            return;
        if (dv && t.radio > 0 && redondeadoOpaco(p, *dv, t.rect, t.radio, t.color))
            return;
        if (dv && t.rect.width() * dv->s <= 160 && t.rect.height() * dv->s <= 160) {
            Clave k;
            k << 'f' << t.color << t.radio;
            if (transparente(p, *dv, t.rect, 1, k, [&t](QPainter &q) {
                    q.setPen(Qt::NoPen);
                    q.setBrush(t.color);
                    q.drawPath(forma(t.rect, t.radio));
                }))
                return;
        }
        p.setPen(Qt::NoPen);
        p.setBrush(t.color);
        if (t.radio == 0)
            p.drawRect(t.rect);
        else
            p.drawPath(forma(t.rect, t.radio));
        return;
    case TrazoTarjeta::Tipo::borde: {
        auto dibujar = [&t](QPainter &q) {
            q.setPen(QPen(t.color, t.grosor));
            q.setBrush(Qt::NoBrush);
            if (t.radio < 0)
                q.drawEllipse(t.rect);
            else
                q.drawPath(forma(t.rect, t.radio));
        };
        if (dv && t.rect.width() * dv->s <= 400 && t.rect.height() * dv->s <= 160) {
            Clave k;
            k << 'b' << t.color << t.radio << t.grosor;
            if (transparente(p, *dv, t.rect, t.grosor + 1, k, dibujar))
                return;
        }
        dibujar(p);
        return;
    }
    case TrazoTarjeta::Tipo::degradado: {
        auto dibujar = [&t](QPainter &q) {
            QLinearGradient g(t.rect.topLeft(), t.rect.bottomRight());
            g.setColorAt(0, t.color);
            g.setColorAt(1, t.color2);
            q.setPen(Qt::NoPen);
            q.setBrush(g);
            q.drawRect(t.rect);
        };
        if (dv) {
            Clave k;
            k << 'g' << t.color << t.color2;
            if (transparente(p, *dv, t.rect, 0, k, dibujar, grandes()))
                return;
        }
        dibujar(p);
        return;
    }
    case TrazoTarjeta::Tipo::texto:
        if (t.texto.layout) {
            p.setPen(t.color);
            if (dv) {
                Clave k;
                k << 't' << quintptr(t.texto.layout.get()) << t.color;
                const auto &capa = t.texto.layout;
                const QPointF en = t.rect.topLeft();
                const QRectF caja(en, capa->tamano());
                if (sobreLiso(p, *dv, caja, 3 + caja.height() / 8, k, false, capa,
                              [&capa, en](QPainter &q) { capa->pintar(q, en); }))
                    return;
            }
            t.texto.layout->pintar(p, t.rect.topLeft());
        }
        return;
    case TrazoTarjeta::Tipo::bloque:
        if (t.bloque) {
            // The shadow under the poster text, then the text.
            p.setPen(QColor(0, 0, 0, 64));
            t.bloque->draw(&p, t.rect.topLeft() + QPointF(0, 1));
            p.setPen(t.color);
            t.bloque->draw(&p, t.rect.topLeft());
        }
        return;
    case TrazoTarjeta::Tipo::simbolo:
        if (dv) {
            Clave k;
            k << 's' << t.simbolo << t.puntos << t.color;
            if (sobreLiso(p, *dv, t.rect, 2, k, true, nullptr,
                          [&t](QPainter &q) { TaPintura::simbolo(q, t.rect, t.simbolo, t.puntos, t.color); }))
                return;
        }
        TaPintura::simbolo(p, t.rect, t.simbolo, t.puntos, t.color);
        return;
    case TrazoTarjeta::Tipo::avatar: {
        TaCacheImagenes &cache = TaCacheImagenes::compartida();
        if (dv) {
            const auto url = TaAvatarCirculo::direccionFoto(t.avatar);
            const QImage img = url ? cache.imagen(*url) : QImage();
            if (url && img.isNull())
                cache.cargar(*url);
            Clave k;
            k << 'a' << TaAvatarCirculo::iniciales(t.avatar) << TaAvatarCirculo::base(t.avatar).actual()
              << t.avatar.icono.value_or(QString()) << t.avatar.lado << img.cacheKey();
            if (transparente(p, *dv, t.rect, 1, k, [&](QPainter &q) {
                    if (img.isNull())
                        TaAvatarCirculo::pintarRespaldo(q, t.rect, t.avatar);
                    else
                        TaAvatarCirculo::pintar(q, t.rect, t.avatar, cache);
                }))
                return;
        }
        TaAvatarCirculo::pintar(p, t.rect, t.avatar, cache);
        return;
    }
    case TrazoTarjeta::Tipo::foto: {
        const QImage img = t.url.isEmpty() || !foto ? QImage() : foto(t.url);
        const QImage &cual = img.isNull() ? t.previa : img;
        if (!cual.isNull()) {
            if (dv) {
                // Scaled once to its place (the photo's key and the place's size), then copied.
                Clave k;
                k << 'p' << cual.cacheKey();
                if (transparente(p, *dv, t.rect, 0, k, [&](QPainter &q) { fotoDirecta(q, t.rect, cual); }, grandes()))
                    return;
            }
            fotoDirecta(p, t.rect, cual);
        } else if (!t.url.isEmpty()) {
            TrazoTarjeta s;
            s.tipo = TrazoTarjeta::Tipo::simbolo;
            s.rect = t.rect;
            s.simbolo = QStringLiteral("photo");
            s.puntos = 24;
            s.color = TaColor::etiqueta3().actual();
            pintarTrazo(p, s, foto, dv);
        }
        return;
    }
    }
}

void pintarTrazos(QPainter &p, const DisenoTarjetaPost &d, const FotoDe &foto, bool conPiezas)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const std::optional<Destino> dv = conPiezas ? destino(p) : std::nullopt;
    // No clip: the full-bleed pieces (photo, backdrop, recognition) sit between the header and
    // the action bar, never at the card's rounded corners, and a path clip costs more than the card.
    for (const TrazoTarjeta &t : d.trazos)
        pintarTrazo(p, t, foto, dv ? &*dv : nullptr);
    p.restore();
}

// The card's frame drawn directly: the hairline as a fill under the surface inset by half a
// point (stroking a card-sized path costs a threaded rasterisation, filling it does not).
void fondoDirecto(QPainter &p, const QRectF &tarjeta, bool seleccionado, bool encima, const QColor &seleccion)
{
    p.setPen(Qt::NoPen);
    if (!seleccionado) {
        p.setBrush(TaColor::separador().actual());
        p.drawPath(TaPintura::redondeado(tarjeta, DisenoPost::kRadio));
    }
    p.setBrush(seleccionado ? seleccion : TaColor::superficie().actual());
    p.drawPath(seleccionado ? TaPintura::redondeado(tarjeta, DisenoPost::kRadio)
                            : TaPintura::redondeado(tarjeta.adjusted(0.5, 0.5, -0.5, -0.5), DisenoPost::kRadio - 0.5));
    if (encima && !seleccionado) {
        p.setBrush(TaColor::relleno().actual());
        p.drawPath(TaPintura::redondeado(tarjeta, DisenoPost::kRadio));
    }
}

// The card's frame as its top and bottom bands (kept, over the canvas colour) and plain fills
// between them: every row between the bands is the same, so its columns are filled one colour
// each. False when the card is not on whole device pixels.
bool fondoEnBandas(QPainter &p, const Destino &dv, const QRectF &tarjeta, bool seleccionado, const QColor &seleccion,
                   const QColor &lienzo)
{
    const QRectF d = dv.mapa(tarjeta);
    if (!entero(d.left()) || !entero(d.top()) || !entero(d.width()) || !entero(d.height()) || lienzo.alpha() != 255)
        return false;
    const QRect e(int(std::lround(d.left())), int(std::lround(d.top())), int(std::lround(d.width())),
                  int(std::lround(d.height())));
    const int k = int(std::ceil(DisenoPost::kRadio * dv.s)) + 2;
    if (e.height() < 2 * k + 2 || e.width() < 2 * k + 2)
        return false;
    Clave clave;
    clave << 'm' << e.width() << k << dv.s << seleccionado << (seleccionado ? seleccion : TaColor::separador().actual())
          << TaColor::superficie().actual() << lienzo;
    struct Bandas {
        const Pieza *arriba, *abajo, *fila;
    };
    auto parte = [&](char cual, auto hacer) -> const Pieza * {
        Clave c = clave;
        c << cual;
        if (const Pieza *q = grandes().buscar(c.bytes()))
            return q;
        return &grandes().poner(c.bytes(), hacer());
    };
    // A card 2k+2 pixels high: its top k rows, bottom k rows, and a middle row.
    QImage muestra;
    auto hacerMuestra = [&] {
        if (!muestra.isNull())
            return;
        muestra = QImage(e.width(), 2 * k + 2, QImage::Format_RGB32);
        muestra.fill(lienzo);
        QPainter q(&muestra);
        q.setRenderHint(QPainter::Antialiasing);
        q.scale(dv.s, dv.s);
        fondoDirecto(q, QRectF(0, 0, e.width() / dv.s, (2 * k + 2) / dv.s), seleccionado, false, seleccion);
    };
    const Bandas b{parte('a',
                         [&] {
                             hacerMuestra();
                             return Pieza{muestra.copy(0, 0, e.width(), k), {}, {}, 0};
                         }),
                   parte('z',
                         [&] {
                             hacerMuestra();
                             return Pieza{muestra.copy(0, k + 2, e.width(), k), {}, {}, 0};
                         }),
                   parte('f', [&] {
                       hacerMuestra();
                       return Pieza{muestra.copy(0, k, e.width(), 1), {}, {}, 0};
                   })};
    copiar(p, e.topLeft(), b.arriba->imagen);
    copiar(p, QPoint(e.left(), e.bottom() + 1 - k), b.abajo->imagen);
    // Between the bands: each column of the middle row, the same colour all the way down.
    const QRgb *fila = reinterpret_cast<const QRgb *>(b.fila->imagen.constScanLine(0));
    const int alto = e.height() - 2 * k, w = e.width();
    const QRgb centro = fila[w / 2];
    int izq = 0, der = w;
    while (izq < w / 2 && fila[izq] != centro)
        ++izq;
    while (der > w / 2 && fila[der - 1] != centro)
        --der;
    for (int x = 0; x < izq; ++x)
        rellenarPixeles(p, QRect(e.left() + x, e.top() + k, 1, alto), QColor::fromRgb(fila[x]));
    for (int x = der; x < w; ++x)
        rellenarPixeles(p, QRect(e.left() + x, e.top() + k, 1, alto), QColor::fromRgb(fila[x]));
    rellenarPixeles(p, QRect(e.left() + izq, e.top() + k, der - izq, alto), QColor::fromRgb(centro));
    return true;
}

QImage imagenDe(const DisenoTarjetaPost &d, qreal escala, bool seleccionado, const QColor &seleccion,
                const QColor &lienzo, const FotoDe &foto, bool conPiezas)
{
    const QSize tam(std::max(1, int(std::ceil(d.tarjeta.width() * escala - 1e-6))),
                    std::max(1, int(std::ceil(d.tarjeta.height() * escala - 1e-6))));
    QImage img(tam, QImage::Format_RGB32);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(escala, escala);
        p.translate(-d.tarjeta.topLeft());
        const std::optional<Destino> dv = conPiezas ? destino(p) : std::nullopt;
        if (!dv || !fondoEnBandas(p, *dv, d.tarjeta, seleccionado, seleccion, lienzo)) {
            p.fillRect(d.tarjeta, lienzo);
            fondoDirecto(p, d.tarjeta, seleccionado, false, seleccion);
        }
        pintarTrazos(p, d, foto, conPiezas);
    }
    img.setDevicePixelRatio(escala);
    return img;
}

} // namespace

void pintarFondo(QPainter &p, const DisenoTarjetaPost &d, bool seleccionado, bool encima, const QColor &seleccion)
{
    fondoDirecto(p, d.tarjeta, seleccionado, encima, seleccion);
}

void pintar(QPainter &p, const DisenoTarjetaPost &d, const FotoDe &foto) { pintarTrazos(p, d, foto, true); }

QImage imagenTarjeta(const DisenoTarjetaPost &d, qreal escala, bool seleccionado, const QColor &seleccion,
                     const QColor &lienzo, const FotoDe &foto)
{
    return imagenDe(d, escala, seleccionado, seleccion, lienzo, foto, true);
}

QImage imagenTarjetaDirecta(const DisenoTarjetaPost &d, qreal escala, bool seleccionado, const QColor &seleccion,
                            const QColor &lienzo, const FotoDe &foto)
{
    return imagenDe(d, escala, seleccionado, seleccion, lienzo, foto, false);
}

std::size_t piezasCopiadas() { return g_copiadas; }

void olvidarPiezas()
{
    for (Piezas *p : Piezas::todas())
        p->vaciar();
}

} // namespace PintorPost
