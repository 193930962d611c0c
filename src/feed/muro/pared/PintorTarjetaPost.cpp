#include "feed/muro/pared/PintorTarjetaPost.h"

#include "media/imagenes/TaCacheImagenes.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaFormaGuardada.h"
#include "theme/texto/TaGlifos.h"
#include "theme/color/TaPintura.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace PintorPost {

namespace {

QPainterPath forma(const QRectF &r, double radio)
{
    if (radio < 0)
        return TaPintura::capsula(r);
    return TaPintura::redondeado(r, radio);
}

using TaFormaGuardada::Clave;
using TaFormaGuardada::Destino;
using TaFormaGuardada::Memo;
using TaFormaGuardada::copiar;
using TaFormaGuardada::rellenarPixeles;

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

// Something opaque that covers `r` whole, with `r` on whole device pixels: drawn once into an
// opaque picture of its place's size (by `dibujar`, in the card's coordinates) and copied as it is,
// with no blend and no bands (false: `r` is not on whole pixels, or too large).
bool opacoEnPixeles(QPainter &p, const Destino &dv, const QRectF &r, Clave k,
                    const std::function<void(QPainter &)> &dibujar)
{
    const QRectF d = dv.mapa(r);
    if (!entero(d.left()) || !entero(d.top()) || !entero(d.width()) || !entero(d.height())
        || d.width() * d.height() > 4096.0 * 4096.0)
        return false;
    const QRect e(int(std::lround(d.left())), int(std::lround(d.top())), int(std::lround(d.width())),
                  int(std::lround(d.height())));
    k << e.size() << dv.s << r.size() << int(p.renderHints());
    copiar(p, e.topLeft(), TaFormaGuardada::guardada(k, [&] {
               QImage lugar(e.size(), QImage::Format_RGB32);
               lugar.fill(Qt::black);
               QPainter q(&lugar);
               q.setRenderHints(p.renderHints());
               q.setTransform(QTransform(dv.s, 0, 0, dv.s, dv.dx - e.left(), dv.dy - e.top()));
               dibujar(q);
               return lugar;
           }));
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

void pintarDegradado(QPainter &q, const TrazoTarjeta &t)
{
    QLinearGradient g(t.rect.topLeft(), t.rect.bottomRight());
    g.setColorAt(0, t.color);
    g.setColorAt(1, t.color2);
    q.setPen(Qt::NoPen);
    q.setBrush(g);
    q.drawRect(t.rect);
}

void pintarTrazo(QPainter &p, const TrazoTarjeta &t, const FotoDe &foto, const Destino *dv)
{
    switch (t.tipo) {
    case TrazoTarjeta::Tipo::relleno:
        if (dv && t.radio == 0 && rectanguloOpaco(p, *dv, t.rect, t.color))
            return;
        if (dv && t.radio > 0 && TaFormaGuardada::rellenarRedondeado(p, *dv, t.rect, t.radio, t.color))
            return;
        if (dv && t.rect.width() * dv->s <= 160 && t.rect.height() * dv->s <= 160) {
            Clave k;
            k << 'f' << t.color << t.radio;
            if (TaFormaGuardada::pintar(p, t.rect, k, [&t](QPainter &q, const QRectF &) {
                    q.setPen(Qt::NoPen);
                    q.setBrush(t.color);
                    q.drawPath(forma(t.rect, t.radio));
                }, 1))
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
        auto dibujar = [&t](QPainter &q, const QRectF & = {}) {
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
            if (TaFormaGuardada::pintar(p, t.rect, k, dibujar, t.grosor + 1))
                return;
        }
        dibujar(p);
        return;
    }
    case TrazoTarjeta::Tipo::degradado: {
        auto dibujar = [&t](QPainter &q, const QRectF & = {}) { pintarDegradado(q, t); };
        if (dv && t.color.alpha() == 255 && t.color2.alpha() == 255) {
            Clave k;
            k << 'G' << t.color << t.color2;
            if (opacoEnPixeles(p, *dv, t.rect, k, dibujar))
                return;
        }
        if (dv) {
            Clave k;
            k << 'g' << t.color << t.color2;
            if (TaFormaGuardada::pintar(p, t.rect, k, dibujar, 0, Memo::grandes))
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
                if (TaFormaGuardada::pintarSobreLiso(p, *dv, caja, 3 + caja.height() / 8, k, false, capa,
                                                     [&capa, en](QPainter &q, const QRectF &) { capa->pintar(q, en); }))
                    return;
            }
            t.texto.layout->pintar(p, t.rect.topLeft());
        }
        return;
    case TrazoTarjeta::Tipo::bloque:
        if (t.bloque) {
            // The shadow under the poster text (its glyphs in the shadow's colour: the text's
            // formats colour it, links included, and would draw it white), then the text.
            // Where the text (opaque) covers it whole, the shadow is not written at all.
            p.setPen(QColor(0, 0, 0, 64));
            t.bloque->pintarGlifos(p, t.rect.topLeft() + QPointF(0, 1), t.color.alpha() == 255 ? 1 : 0);
            p.setPen(t.color);
            t.bloque->pintar(p, t.rect.topLeft());
        }
        return;
    case TrazoTarjeta::Tipo::simbolo:
        if (dv) {
            Clave k;
            k << 's' << t.simbolo << t.puntos << t.color;
            if (TaFormaGuardada::pintarSobreLiso(
                    p, *dv, t.rect, 2, k, true, nullptr,
                    [&t](QPainter &q, const QRectF &) { TaPintura::simbolo(q, t.rect, t.simbolo, t.puntos, t.color); }))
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
            if (TaFormaGuardada::pintar(p, t.rect, k, [&](QPainter &q, const QRectF &) {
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
                // An opaque photo on whole pixels covers its place: scaled once into an opaque
                // picture of the place's size and copied as it is (no blend, no bands).
                if (!cual.hasAlphaChannel()) {
                    Clave k;
                    k << 'P' << cual.cacheKey();
                    if (opacoEnPixeles(p, *dv, t.rect, k, [&](QPainter &q) { fotoDirecta(q, t.rect, cual); }))
                        return;
                }
                // Otherwise scaled once to its place on a transparent picture, then copied.
                Clave k;
                k << 'p' << cual.cacheKey();
                if (TaFormaGuardada::pintar(
                        p, t.rect, k, [&](QPainter &q, const QRectF &) { fotoDirecta(q, t.rect, cual); }, 0, Memo::grandes))
                    return;
            }
            fotoDirecta(p, t.rect, cual);
        } else if (!t.url.isEmpty()) {
            // Centred in a box of its own size: the symbol is kept with the pixels under its box.
            TrazoTarjeta s;
            s.tipo = TrazoTarjeta::Tipo::simbolo;
            s.rect = QRectF(t.rect.center() - QPointF(24, 24), QSizeF(48, 48));
            s.simbolo = QStringLiteral("photo");
            s.puntos = 24;
            s.color = TaColor::etiqueta3().actual();
            pintarTrazo(p, s, foto, dv);
        }
        return;
    }
    }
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

// The card's frame in device pixels: its rectangle and the rows of its top and bottom bands.
struct Marco {
    QRect e;
    int k = 0;
    QImage medio;                                // a row between the bands, as the frame paints it
    std::vector<char> cubre;                     // per stroke: it covers its rows (below)
    std::vector<std::pair<int, int>> tapadas;    // device rows [from, to) the frame leaves unfilled
};

bool marcoEnPixeles(const Destino &dv, const QRectF &tarjeta, Marco &m)
{
    const QRectF d = dv.mapa(tarjeta);
    if (!entero(d.left()) || !entero(d.top()) || !entero(d.width()) || !entero(d.height()))
        return false;
    m.e = QRect(int(std::lround(d.left())), int(std::lround(d.top())), int(std::lround(d.width())),
                int(std::lround(d.height())));
    m.k = int(std::ceil(DisenoPost::kRadio * dv.s)) + 2;
    return m.e.height() >= 2 * m.k + 2 && m.e.width() >= 2 * m.k + 2;
}

// Full-bleed strokes between the bands that leave nothing of what is under them: an opaque plain
// fill, and a translucent gradient (kept as an opaque picture over the frame's middle row) that
// nothing drawn before it touches. The frame does not fill their rows, so a photo's place or a
// recognition's wash writes the card's pixels once instead of twice.
void cubiertas(const DisenoTarjetaPost &d, const Destino &dv, Marco &m)
{
    m.cubre.assign(std::size_t(d.trazos.size()), 0);
    for (qsizetype i = 0; i < d.trazos.size(); ++i) {
        const TrazoTarjeta &t = d.trazos[i];
        const bool opaco = t.tipo == TrazoTarjeta::Tipo::relleno && t.radio == 0 && t.color.alpha() == 255;
        // A translucent wash only: an opaque gradient (a backdrop) covered this way measured no
        // faster than its transparent kept picture over the frame (within the machine's noise).
        const bool degradado =
            t.tipo == TrazoTarjeta::Tipo::degradado && (t.color.alpha() < 255 || t.color2.alpha() < 255);
        if (!opaco && !degradado)
            continue;
        const QRectF r = dv.mapa(t.rect);
        if (!entero(r.left()) || !entero(r.top()) || !entero(r.width()) || !entero(r.height()))
            continue;
        const int top = int(std::lround(r.top())), alto = int(std::lround(r.height()));
        if (int(std::lround(r.left())) != m.e.left() || int(std::lround(r.width())) != m.e.width()
            || top < m.e.top() + m.k || top + alto > m.e.bottom() + 1 - m.k || alto <= 0 || (degradado && alto > 2048))
            continue;
        bool libre = true;
        for (qsizetype j = 0; degradado && j < i && libre; ++j)
            libre = !d.trazos[j].rect.adjusted(-2, -2, 2, 2).intersects(t.rect);
        if (!libre)
            continue;
        m.cubre[std::size_t(i)] = 1;
        m.tapadas.emplace_back(top, top + alto);
    }
    std::sort(m.tapadas.begin(), m.tapadas.end());
}

// The card's frame as its top and bottom bands (kept, over the canvas colour) and plain fills
// between them: every row between the bands is the same, so its columns are filled one colour
// each, except in the rows a full-bleed stroke covers.
void fondoEnBandas(QPainter &p, const Destino &dv, bool seleccionado, const QColor &seleccion, const QColor &lienzo,
                   Marco &m)
{
    const QRect &e = m.e;
    const int k = m.k;
    Clave clave;
    clave << 'm' << e.width() << k << dv.s << seleccionado << (seleccionado ? seleccion : TaColor::separador().actual())
          << TaColor::superficie().actual() << lienzo;
    // A card 2k+2 pixels high: its top k rows, bottom k rows, and a middle row.
    QImage muestra;
    auto parte = [&](char cual, int y, int alto) -> QImage {
        Clave c = clave;
        c << cual;
        return TaFormaGuardada::guardada(c, [&] {
            if (muestra.isNull()) {
                muestra = QImage(e.width(), 2 * k + 2, QImage::Format_RGB32);
                muestra.fill(lienzo);
                QPainter q(&muestra);
                q.setRenderHint(QPainter::Antialiasing);
                q.scale(dv.s, dv.s);
                fondoDirecto(q, QRectF(0, 0, e.width() / dv.s, (2 * k + 2) / dv.s), seleccionado, false, seleccion);
            }
            return muestra.copy(0, y, e.width(), alto);
        });
    };
    copiar(p, e.topLeft(), parte('a', 0, k));
    copiar(p, QPoint(e.left(), e.bottom() + 1 - k), parte('z', k + 2, k));
    m.medio = parte('f', k, 1);
    // Between the bands: each column of the middle row, the same colour all the way down.
    const QRgb *fila = reinterpret_cast<const QRgb *>(m.medio.constScanLine(0));
    const int w = e.width();
    const QRgb centro = fila[w / 2];
    int izq = 0, der = w;
    while (izq < w / 2 && fila[izq] != centro)
        ++izq;
    while (der > w / 2 && fila[der - 1] != centro)
        --der;
    // Each row between the bands is the middle row: copied into the card's rows as it is where the
    // painter draws straight into an image of its format (one copy a row instead of a fill a
    // column and the surface's fill), else filled column by column.
    const QImage *destino = dv.imagen;
    const bool aFilas = destino && destino->format() == m.medio.format() && m.medio.depth() == 32
                        && destino->rect().contains(QRect(e.left(), e.top(), w, e.height()));
    auto rellenarFilas = [&](int desde, int hasta) {
        if (hasta <= desde)
            return;
        if (aFilas) {
            // Through constBits, so the image is never detached from the painter.
            const qsizetype paso = destino->bytesPerLine();
            uchar *a = const_cast<uchar *>(destino->constBits()) + qsizetype(desde) * paso
                       + qsizetype(e.left()) * qsizetype(sizeof(QRgb));
            for (int y = desde; y < hasta; ++y, a += paso)
                std::memcpy(a, fila, std::size_t(w) * sizeof(QRgb));
            return;
        }
        for (int x = 0; x < izq; ++x)
            rellenarPixeles(p, QRect(e.left() + x, desde, 1, hasta - desde), QColor::fromRgb(fila[x]));
        for (int x = der; x < w; ++x)
            rellenarPixeles(p, QRect(e.left() + x, desde, 1, hasta - desde), QColor::fromRgb(fila[x]));
        rellenarPixeles(p, QRect(e.left() + izq, desde, der - izq, hasta - desde), QColor::fromRgb(centro));
    };
    int y = e.top() + k;
    for (const auto &[desde, hasta] : m.tapadas) {
        rellenarFilas(y, desde);
        y = std::max(y, hasta);
    }
    rellenarFilas(y, e.bottom() + 1 - k);
}

// A covering gradient: drawn once over the frame's middle row, kept opaque and copied.
void cubiertaDegradada(QPainter &p, const TrazoTarjeta &t, const Destino &dv, const Marco &m)
{
    const QRectF r = dv.mapa(t.rect);
    const QRect e(int(std::lround(r.left())), int(std::lround(r.top())), int(std::lround(r.width())),
                  int(std::lround(r.height())));
    Clave k;
    k << 'G' << t.color << t.color2 << e.size() << dv.s << t.rect.size() << int(p.renderHints())
      << qHashBits(m.medio.constBits(), std::size_t(m.medio.sizeInBytes()));
    copiar(p, e.topLeft(), TaFormaGuardada::guardada(k, [&] {
               QImage img(e.size(), QImage::Format_RGB32);
               for (int y = 0; y < img.height(); ++y)
                   std::memcpy(img.scanLine(y), m.medio.constScanLine(0), std::size_t(e.width()) * sizeof(QRgb));
               QPainter q(&img);
               q.setRenderHints(p.renderHints());
               q.setTransform(QTransform(dv.s, 0, 0, dv.s, dv.dx - e.left(), dv.dy - e.top()));
               pintarDegradado(q, t);
               return img;
           }));
}

void pintarTrazos(QPainter &p, const DisenoTarjetaPost &d, const FotoDe &foto, bool conPiezas, const Marco *marco)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const std::optional<Destino> dv = conPiezas ? TaFormaGuardada::destino(p) : std::nullopt;
    const bool cubiertas = dv && marco && marco->cubre.size() == std::size_t(d.trazos.size());
    // No clip: the full-bleed pieces (photo, backdrop, recognition) sit between the header and
    // the action bar, never at the card's rounded corners, and a path clip costs more than the card.
    for (qsizetype i = 0; i < d.trazos.size(); ++i) {
        const TrazoTarjeta &t = d.trazos[i];
        if (cubiertas && marco->cubre[std::size_t(i)] && t.tipo == TrazoTarjeta::Tipo::degradado)
            cubiertaDegradada(p, t, *dv, *marco);
        else
            pintarTrazo(p, t, foto, dv ? &*dv : nullptr);
    }
    p.restore();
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
        const std::optional<Destino> dv = conPiezas ? TaFormaGuardada::destino(p) : std::nullopt;
        Marco marco;
        const bool enBandas = dv && lienzo.alpha() == 255 && marcoEnPixeles(*dv, d.tarjeta, marco);
        if (enBandas) {
            cubiertas(d, *dv, marco);
            fondoEnBandas(p, *dv, seleccionado, seleccion, lienzo, marco);
        } else {
            p.fillRect(d.tarjeta, lienzo);
            fondoDirecto(p, d.tarjeta, seleccionado, false, seleccion);
        }
        pintarTrazos(p, d, foto, conPiezas, enBandas ? &marco : nullptr);
    }
    img.setDevicePixelRatio(escala);
    return img;
}

} // namespace

void pintarFondo(QPainter &p, const DisenoTarjetaPost &d, bool seleccionado, bool encima, const QColor &seleccion)
{
    fondoDirecto(p, d.tarjeta, seleccionado, encima, seleccion);
}

void pintar(QPainter &p, const DisenoTarjetaPost &d, const FotoDe &foto) { pintarTrazos(p, d, foto, true, nullptr); }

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

std::size_t piezasCopiadas() { return TaFormaGuardada::copiadas(); }

void olvidarPiezas() { TaFormaGuardada::olvidar(); }

} // namespace PintorPost
