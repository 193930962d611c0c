/*
 * Draws round avatars, either as a widget or straight into a caller's painter. A usable photo
 * address decides the path: the widget then paints just the disc and lays a TaImagenRemota over
 * it, with Respaldo as its fallback; otherwise it paints disc and initials or symbol itself. The
 * static pintar makes the same choice from the image cache at each call, for callers that paint
 * avatars without a widget.
 */
#include "theme/controles/TaAvatarCirculo.h"

#include "media/imagenes/TaCacheImagenes.h"
#include "media/imagenes/TaImagenRemota.h"
#include "model/chats/FuncionesComunes.h"
#include "theme/controles/TaAccesible.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaPintura.h"

#include <QPainter>
#include <QUrl>

namespace {

// The white initials or symbol, transparent around them, so the disc shows
// through while the photo loads or when it fails.
class Respaldo : public QWidget {
public:
    explicit Respaldo(const TaDatosAvatar &datos)
        : m_datos(datos)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        TaAvatarCirculo::pintarRespaldo(p, rect(), m_datos, false);
    }

private:
    TaDatosAvatar m_datos;
};

} // namespace

TaAvatarCirculo::TaAvatarCirculo(const TaDatosAvatar &datos, QWidget *parent, TaCacheImagenes *cache)
    : QWidget(parent)
    , m_datos(datos)
{
    TaAccesible::fijarRol(this, QAccessible::Graphic);
    TaAccesible::ocultar(this, m_datos.decorativo);
    nombrarParaAccesibilidad();
    // Rounded up so that a fractional side is not cut: 35.5 gives a 36-pixel widget, in which the
    // disc is still painted 35.5 wide.
    const int lado = int(std::ceil(m_datos.lado));
    setFixedSize(lado, lado);

    if (const auto url = direccionFoto(m_datos)) {
        TaImagenRemota::Opciones op;
        op.modo = TaImagenRemota::Modo::Llenar;
        op.tamano = QSize(lado, lado);
        op.circular = true;
        m_imagen = new TaImagenRemota(*url, op, new Respaldo(m_datos), this, cache);
        m_imagen->move(0, 0);
    }
    taSeguirTema(this);
}

void TaAvatarCirculo::nombrarParaAccesibilidad()
{
    setAccessibleName(m_datos.decorativo ? QString() : (m_datos.etiqueta.isEmpty() ? m_datos.semilla : m_datos.etiqueta));
}

// Changes the avatar in place, or returns false with nothing touched, and the caller must then
// build a new one. The size, the hidden flag and the photo view are set up only in the
// constructor, so a change in the first two, or a photo on either side, is refused. Seed,
// initials, symbol, colour and label can change.
bool TaAvatarCirculo::cambiarDatos(const TaDatosAvatar &datos)
{
    if (m_imagen || direccionFoto(datos) || datos.lado != m_datos.lado || datos.decorativo != m_datos.decorativo)
        return false;
    m_datos = datos;
    nombrarParaAccesibilidad();
    update();
    return true;
}

int TaAvatarCirculo::indicePaleta(const QString &semilla)
{
    // An empty seed counts as "?", so avatars without one share a colour.
    const QString s = semilla.isEmpty() ? QStringLiteral("?") : semilla;
    return taHashEstable(s) % int(kTaPaletaUid.size());
}

TaColor TaAvatarCirculo::base(const TaDatosAvatar &datos)
{
    if (datos.color)
        return *datos.color;
    return TaColor::deArgb(kTaPaletaUid[size_t(indicePaleta(datos.semilla))]);
}

QString TaAvatarCirculo::iniciales(const TaDatosAvatar &datos)
{
    return datos.iniciales.isEmpty() ? inicialesDe(datos.semilla) : datos.iniciales;
}

std::optional<QUrl> TaAvatarCirculo::direccionFoto(const TaDatosAvatar &datos)
{
    if (!datos.fotoUrl || datos.fotoUrl->trimmed().isEmpty())
        return std::nullopt;
    const QUrl url(*datos.fotoUrl, QUrl::StrictMode);
    // A relative address such as "foto.png" parses as valid but has no scheme, so it counts as no
    // photo.
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

void TaAvatarCirculo::pintarRespaldo(QPainter &p, const QRectF &r, const TaDatosAvatar &datos, bool conDisco,
                                     EscribirTexto escribir)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The largest circle centred in r: a 60 × 40 rectangle gets a disc 40 wide, with 10 free on
    // each side.
    const double lado = qMin(r.width(), r.height());
    QRectF disco(0, 0, lado, lado);
    disco.moveCenter(r.center());
    if (conDisco) {
        QPainterPath circulo;
        circulo.addEllipse(disco);
        p.fillPath(circulo, TaPintura::gradiente(base(datos).actual(), disco));
    }
    if (datos.icono) {
        TaPintura::simbolo(p, disco, *datos.icono, datos.lado * 0.34, Qt::white);
    } else {
        p.setPen(Qt::white);
        // Text and symbol scale with datos.lado, not with r: a side of 40 gives initials of 15.2
        // and a symbol of 13.6 whatever the rectangle.
        p.setFont(TaPintura::fuente(datos.lado * 0.38, QFont::DemiBold));
        // The caller's own writer gets the painter with pen and font already set.
        if (escribir)
            escribir(p, disco, Qt::AlignCenter, iniciales(datos));
        else
            p.drawText(disco, Qt::AlignCenter, iniciales(datos));
    }
    p.restore();
}

// Returns whether the photo was drawn. When it is not in the cache yet, this asks for it and
// paints the fallback; nothing here repaints on arrival, so the caller must do so.
bool TaAvatarCirculo::pintar(QPainter &p, const QRectF &r, const TaDatosAvatar &datos, TaCacheImagenes &cache)
{
    const auto url = direccionFoto(datos);
    const QImage foto = url ? cache.imagen(*url) : QImage();
    if (foto.isNull()) {
        if (url)
            cache.cargar(*url);
        pintarRespaldo(p, r, datos);
        return false;
    }
    const double lado = qMin(r.width(), r.height());
    QRectF disco(0, 0, lado, lado);
    disco.moveCenter(r.center());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circulo;
    circulo.addEllipse(disco);
    // Intersecting keeps the clip the caller had set; replacing it would let the photo spill out
    // of it.
    p.setClipPath(circulo, Qt::IntersectClip);
    // Fill the disc, cropping the photo's longer side around its centre.
    const QSizeF s = QSizeF(foto.size()).scaled(disco.size(), Qt::KeepAspectRatioByExpanding);
    // A 200 × 100 photo on a disc of 40 becomes 80 × 40, so 20 is cut from each side.
    QRectF destino(QPointF(0, 0), s);
    destino.moveCenter(disco.center());
    p.drawImage(destino, foto);
    p.restore();
    return true;
}

QSize TaAvatarCirculo::sizeHint() const
{
    const int lado = int(std::ceil(m_datos.lado));
    return {lado, lado};
}

void TaAvatarCirculo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_imagen) {
        // The disc under the photo view; the view draws the photo or the white fallback.
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF disco(0, 0, m_datos.lado, m_datos.lado);
        QPainterPath circulo;
        circulo.addEllipse(disco);
        p.fillPath(circulo, TaPintura::gradiente(base(m_datos).actual(), disco));
        return;
    }
    pintarRespaldo(p, QRectF(0, 0, m_datos.lado, m_datos.lado), m_datos);
}
