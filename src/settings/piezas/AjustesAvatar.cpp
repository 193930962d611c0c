/*
 * Stacks up to three child widgets of the same square to make an avatar: the disc with initials,
 * the remote photo, and the ring and status dot. The photo exists only when url() accepts the
 * address, and the top layer only when there is a ring or a status. The static methods derive
 * colour, address and dot position from the data alone, so the constructor and the painting share
 * one set of rules.
 */
#include "settings/piezas/AjustesAvatar.h"

#include "settings/piezas/AjustesAyudas.h"
#include "settings/piezas/AjustesImagenRemota.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/color/TaColor.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// The ring and the dot, above the disc and the photo; they take no pointer events.
class Adornos : public QWidget {
public:
    Adornos(const AjustesDatosAvatar &datos, QWidget *parent)
        : QWidget(parent)
        , m_datos(datos)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double lado = m_datos.lado;
        if (m_datos.anillo) {
            QColor blanco = AjustesTono::onMarca().actual();
            blanco.setAlphaF(0.9);
            p.setPen(QPen(blanco, 2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(1, 1, lado - 2, lado - 2));   // the stroke inside the edge
        }
        if (m_datos.estado) {
            const QRectF punto = AjustesAvatar::rectanguloPunto(m_datos);
            p.setPen(Qt::NoPen);
            p.setBrush(AjustesAvatar::colorPunto(*m_datos.estado).actual());
            p.drawEllipse(punto);
            // Insetting by half of the 1.5 pen keeps the outline within the dot's rectangle, which
            // touches the widget's right and bottom edges.
            p.setPen(QPen(AjustesTono::superficie().actual(), 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(punto.adjusted(0.75, 0.75, -0.75, -0.75));
        }
    }

private:
    AjustesDatosAvatar m_datos;
};

} // namespace

AjustesAvatar::AjustesAvatar(const AjustesDatosAvatar &datos, QWidget *parent, TaCacheImagenes *cache,
                             TaTuberiaImagen *tuberia)
    : QWidget(parent)
    , m_datos(datos)
{
    // Rounded up so that a fractional side is not cut: 40.5 takes a widget of 41, while the ring
    // and dot are still drawn for 40.5.
    const int lado = int(std::ceil(m_datos.lado));
    setFixedSize(lado, lado);
    TaDatosAvatar disco;
    disco.color = base(m_datos);
    disco.semilla = m_datos.nombre;
    disco.iniciales = ajustesIniciales(m_datos.nombre);
    disco.lado = m_datos.lado;
    disco.decorativo = true;
    m_disco = new TaAvatarCirculo(disco, this);
    m_disco->move(0, 0);
    if (const auto direccion = url(m_datos)) {
        auto vacio = [] {
            auto *w = new QWidget;
            w->setAttribute(Qt::WA_TranslucentBackground);
            return w;
        };
        m_foto = new AjustesImagenRemota(direccion, QSize(lado, lado), vacio, vacio, this, cache, tuberia);
        m_foto->setCircular(true);
        m_foto->move(0, 0);
    }
    if (m_datos.anillo || m_datos.estado) {
        auto *adornos = new Adornos(m_datos, this);
        adornos->setGeometry(0, 0, lado, lado);
        // Keeps the ring and dot above the photo, which would otherwise cover them.
        adornos->raise();
        taSeguirTema(adornos);
    }
    taSeguirTema(this);
}

TaColor AjustesAvatar::base(const AjustesDatosAvatar &datos)
{
    if (datos.color)
        return *datos.color;
    return ajustesColorUid(datos.nombre.isEmpty() ? QStringLiteral("?") : datos.nombre);
}

std::optional<QUrl> AjustesAvatar::url(const AjustesDatosAvatar &datos)
{
    const QString texto = datos.fotoUrl.trimmed();
    if (texto.isEmpty())
        return std::nullopt;
    const QUrl u(texto, QUrl::StrictMode);
    // A relative text such as "foto.jpg" is a valid QUrl without a scheme, so validity alone would
    // not rule it out.
    if (!u.isValid() || u.scheme().isEmpty())
        return std::nullopt;
    return u;
}

QRectF AjustesAvatar::rectanguloPunto(const AjustesDatosAvatar &datos)
{
    if (!datos.estado)
        return {};
    // With a side of 40 the dot is 12 wide and starts at (28, 28). Its centre (34, 34) lies about
    // 19.8 from the avatar's centre, practically on the rim of radius 20.
    const double d = 0.3 * datos.lado;
    return QRectF(datos.lado - d, datos.lado - d, d, d);
}

TaColor AjustesAvatar::colorPunto(const TaEstado &estado)
{
    // A status colour that gives no pair falls through to the brand accent. The dark variant goes
    // first in the TaColor built here.
    if (const auto par = ajustesColorEstado(estado.color))
        return TaColor(taQColor(par->oscuro), taQColor(par->claro));
    return AjustesTono::marca();
}

QSize AjustesAvatar::sizeHint() const
{
    const int lado = int(std::ceil(m_datos.lado));
    return {lado, lado};
}
