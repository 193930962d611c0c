#include "feed/muro/PintorTarjetaPost.h"

#include "media/TaCacheImagenes.h"
#include "theme/TaColor.h"
#include "theme/TaFormaGuardada.h"
#include "theme/TaPintura.h"

#include <QPainter>
#include <QPainterPath>
#include <QUrl>

#include <algorithm>
#include <cmath>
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
        auto dibujar = [&t](QPainter &q, const QRectF & = {}) {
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
                // Scaled once to its place (the photo's key and the place's size), then copied.
                Clave k;
                k << 'p' << cual.cacheKey();
                if (TaFormaGuardada::pintar(
                        p, t.rect, k, [&](QPainter &q, const QRectF &) { fotoDirecta(q, t.rect, cual); }, 0, Memo::grandes))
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
    const std::optional<Destino> dv = conPiezas ? TaFormaGuardada::destino(p) : std::nullopt;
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
    // A card 2k+2 pixels high: its top k rows, bottom k rows, and a middle row.
    QImage muestra;
    auto parte = [&](char cual, int y, int alto) -> const QImage & {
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
    const QImage &arriba = parte('a', 0, k), &abajo = parte('z', k + 2, k), &medio = parte('f', k, 1);
    copiar(p, e.topLeft(), arriba);
    copiar(p, QPoint(e.left(), e.bottom() + 1 - k), abajo);
    // Between the bands: each column of the middle row, the same colour all the way down.
    const QRgb *fila = reinterpret_cast<const QRgb *>(medio.constScanLine(0));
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
        const std::optional<Destino> dv = conPiezas ? TaFormaGuardada::destino(p) : std::nullopt;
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

std::size_t piezasCopiadas() { return TaFormaGuardada::copiadas(); }

void olvidarPiezas() { TaFormaGuardada::olvidar(); }

} // namespace PintorPost
