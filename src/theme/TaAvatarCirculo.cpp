#include "theme/TaAvatarCirculo.h"

#include "media/TaCacheImagenes.h"
#include "media/TaImagenRemota.h"
#include "model/FuncionesComunes.h"
#include "theme/TaAccesible.h"
#include "theme/TaIconos.h"
#include "theme/TaPintura.h"

#include <QHash>
#include <QPainter>
#include <QUrl>

#include <cmath>

namespace {

// The coloured discs as pictures, per (side, colour, device pixel ratio): a row's avatar is drawn
// again at every repaint of its row (a switch of chats repaints several rows and the header's
// avatar), and filling its antialiased gradient disc cost about 66 k instructions where copying
// the picture costs a fraction. Used only where the copy gives the same pixels as the fill: the
// disc on whole device pixels, the painter only translating, fully opaque, painting over. At most
// kDiscos pictures (about 8 KB each at 44 px), all dropped when one more is needed.
constexpr int kDiscos = 48;

struct ClaveDisco {
    int lado;   // in device pixels
    QRgb color;
    double dpr;
    bool operator==(const ClaveDisco &) const = default;
};
size_t qHash(const ClaveDisco &c, size_t semilla = 0) { return qHashMulti(semilla, c.lado, c.color, c.dpr); }

QHash<ClaveDisco, QImage> &discos()
{
    static auto &d = *new QHash<ClaveDisco, QImage>;   // never destroyed: images outlive nothing
    return d;
}

void rellenarDisco(QPainter &p, const QRectF &disco, const QColor &color)
{
    QPainterPath circulo;
    circulo.addEllipse(disco);
    p.fillPath(circulo, TaPintura::gradiente(color, disco));
}

// The disc filled at `disco` (the painter antialiasing), from its picture where that paints the same.
void pintarDisco(QPainter &p, const QRectF &disco, const QColor &color)
{
    const QTransform t = p.deviceTransform();
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QPointF esquina = t.map(disco.topLeft());
    const double ladoDispositivo = disco.width() * dpr;
    const auto entero = [](double v) { return std::abs(v - std::round(v)) < 1e-9; };
    const bool enPixeles = entero(esquina.x()) && entero(esquina.y()) && entero(ladoDispositivo);
    const bool soloTraslada = t.type() <= QTransform::TxScale && std::abs(t.m11() - dpr) < 1e-9
                              && std::abs(t.m22() - dpr) < 1e-9;
    if (!enPixeles || !soloTraslada || disco.width() != disco.height() || p.opacity() < 1.0
        || p.compositionMode() != QPainter::CompositionMode_SourceOver || ladoDispositivo < 1 || ladoDispositivo > 256) {
        rellenarDisco(p, disco, color);
        return;
    }
    const ClaveDisco clave{int(std::round(ladoDispositivo)), color.rgba(), dpr};
    QHash<ClaveDisco, QImage> &memo = discos();
    auto it = memo.constFind(clave);
    if (it == memo.cend()) {
        if (memo.size() >= kDiscos)
            memo.clear();
        QImage imagen(clave.lado, clave.lado, QImage::Format_ARGB32_Premultiplied);
        imagen.setDevicePixelRatio(dpr);
        imagen.fill(Qt::transparent);
        {
            QPainter q(&imagen);
            q.setRenderHint(QPainter::Antialiasing);
            rellenarDisco(q, QRectF(0, 0, disco.width(), disco.height()), color);
        }
        it = memo.insert(clave, imagen);
    }
    p.drawImage(disco.topLeft(), *it);
}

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

std::size_t TaAvatarCirculo::discosGuardados() { return std::size_t(discos().size()); }

TaAvatarCirculo::TaAvatarCirculo(const TaDatosAvatar &datos, QWidget *parent, TaCacheImagenes *cache)
    : QWidget(parent)
    , m_datos(datos)
{
    TaAccesible::fijarRol(this, QAccessible::Graphic);
    TaAccesible::ocultar(this, m_datos.decorativo);
    setAccessibleName(m_datos.decorativo ? QString() : (m_datos.etiqueta.isEmpty() ? m_datos.semilla : m_datos.etiqueta));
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

int TaAvatarCirculo::indicePaleta(const QString &semilla)
{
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
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

void TaAvatarCirculo::pintarRespaldo(QPainter &p, const QRectF &r, const TaDatosAvatar &datos, bool conDisco)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double lado = qMin(r.width(), r.height());
    QRectF disco(0, 0, lado, lado);
    disco.moveCenter(r.center());
    if (conDisco)
        pintarDisco(p, disco, base(datos).actual());
    if (datos.icono) {
        TaPintura::simbolo(p, disco, *datos.icono, datos.lado * 0.34, Qt::white);
    } else {
        p.setPen(Qt::white);
        p.setFont(TaPintura::fuente(datos.lado * 0.38, QFont::DemiBold));
        p.drawText(disco, Qt::AlignCenter, iniciales(datos));
    }
    p.restore();
}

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
    p.setClipPath(circulo, Qt::IntersectClip);
    // Fill the disc, cropping the photo's longer side around its centre.
    const QSizeF s = QSizeF(foto.size()).scaled(disco.size(), Qt::KeepAspectRatioByExpanding);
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
        pintarDisco(p, QRectF(0, 0, m_datos.lado, m_datos.lado), base(m_datos).actual());
        return;
    }
    pintarRespaldo(p, QRectF(0, 0, m_datos.lado, m_datos.lado), m_datos);
}
