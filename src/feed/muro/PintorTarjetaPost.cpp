#include "feed/muro/PintorTarjetaPost.h"

#include "media/TaCacheImagenes.h"
#include "theme/TaColor.h"
#include "theme/TaPintura.h"

#include <QPainter>
#include <QPainterPath>

namespace PintorPost {

namespace {

QPainterPath forma(const QRectF &r, double radio)
{
    if (radio < 0)
        return TaPintura::capsula(r);
    return TaPintura::redondeado(r, radio);
}

} // namespace

void pintarFondo(QPainter &p, const DisenoTarjetaPost &d, bool seleccionado, bool encima, const QColor &seleccion)
{
    // The hairline as a fill under the surface inset by half a point: stroking a card-sized
    // path costs a threaded rasterisation, filling it does not.
    p.setPen(Qt::NoPen);
    if (!seleccionado) {
        p.setBrush(TaColor::separador().actual());
        p.drawPath(TaPintura::redondeado(d.tarjeta, DisenoPost::kRadio));
    }
    p.setBrush(seleccionado ? seleccion : TaColor::superficie().actual());
    p.drawPath(seleccionado ? TaPintura::redondeado(d.tarjeta, DisenoPost::kRadio)
                            : TaPintura::redondeado(d.tarjeta.adjusted(0.5, 0.5, -0.5, -0.5), DisenoPost::kRadio - 0.5));
    if (encima && !seleccionado) {
        p.setBrush(TaColor::relleno().actual());
        p.drawPath(TaPintura::redondeado(d.tarjeta, DisenoPost::kRadio));
    }
}

void pintar(QPainter &p, const DisenoTarjetaPost &d, const FotoDe &foto)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // No clip: the full-bleed pieces (photo, backdrop, recognition) sit between the header and
    // the action bar, never at the card's rounded corners, and a path clip costs more than the card.
    for (const TrazoTarjeta &t : d.trazos) {
        switch (t.tipo) {
        case TrazoTarjeta::Tipo::relleno:
            p.setPen(Qt::NoPen);
            p.setBrush(t.color);
            if (t.radio == 0)
                p.drawRect(t.rect);
            else
                p.drawPath(forma(t.rect, t.radio));
            break;
        case TrazoTarjeta::Tipo::borde:
            p.setPen(QPen(t.color, t.grosor));
            p.setBrush(Qt::NoBrush);
            if (t.radio < 0)
                p.drawEllipse(t.rect);
            else
                p.drawPath(forma(t.rect, t.radio));
            break;
        case TrazoTarjeta::Tipo::degradado: {
            QLinearGradient g(t.rect.topLeft(), t.rect.bottomRight());
            g.setColorAt(0, t.color);
            g.setColorAt(1, t.color2);
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawRect(t.rect);
            break;
        }
        case TrazoTarjeta::Tipo::texto:
            if (t.texto.layout) {
                p.setPen(t.color);
                t.texto.layout->pintar(p, t.rect.topLeft());
            }
            break;
        case TrazoTarjeta::Tipo::bloque:
            if (t.bloque) {
                // The shadow under the poster text, then the text.
                p.setPen(QColor(0, 0, 0, 64));
                t.bloque->draw(&p, t.rect.topLeft() + QPointF(0, 1));
                p.setPen(t.color);
                t.bloque->draw(&p, t.rect.topLeft());
            }
            break;
        case TrazoTarjeta::Tipo::simbolo:
            TaPintura::simbolo(p, t.rect, t.simbolo, t.puntos, t.color);
            break;
        case TrazoTarjeta::Tipo::avatar:
            TaAvatarCirculo::pintar(p, t.rect, t.avatar, TaCacheImagenes::compartida());
            break;
        case TrazoTarjeta::Tipo::foto: {
            const QImage img = t.url.isEmpty() || !foto ? QImage() : foto(t.url);
            const QImage &cual = img.isNull() ? t.previa : img;
            if (!cual.isNull()) {
                // Scaled to fill its rectangle, centred, clipped.
                p.save();
                p.setClipRect(t.rect, Qt::IntersectClip);
                const QSizeF s = QSizeF(cual.size()).scaled(t.rect.size(), Qt::KeepAspectRatioByExpanding);
                const QRectF destino(t.rect.center().x() - s.width() / 2, t.rect.center().y() - s.height() / 2, s.width(),
                                     s.height());
                p.drawImage(destino, cual);
                p.restore();
            } else if (!t.url.isEmpty())
                TaPintura::simbolo(p, t.rect, QStringLiteral("photo"), 24, TaColor::etiqueta3().actual());
            break;
        }
        }
    }
    p.restore();
}

} // namespace PintorPost
