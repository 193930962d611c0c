/*
 * Asks for pictures as whole files: the memory cache answers when it can, otherwise the pipeline
 * loads them and its result is offered back to that cache. The widget helpers only turn their
 * arguments into options, while the avatar row keeps uids and measures and looks up names, photos
 * and colours at each paint. That is why the row must repaint whenever the directory, the
 * appearance or the cache reports a change. A null cache or pipeline pointer stands for the shared
 * one.
 */
#include "feed/FeedVistasImagen.h"

#include "feed/FeedMiembrosStore.h"
#include "feed/FeedPost.h"
#include "media/imagenes/TaCacheImagenes.h"
#include "media/imagenes/TaTuberiaImagen.h"
#include "theme/color/TaApariencia.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <memory>

namespace {

// Lookup, load and offer all take their request from here, so they agree on what is being asked
// for.
TaPedidoImagen pedidoEntero(const QUrl &url)
{
    TaPedidoImagen p;
    p.url = url;
    p.ajuste = TaAjuste::Entera;
    return p;
}

} // namespace

QImage FeedImagenCache::enMemoria(const QString &url, TaCacheImagenes *cache)
{
    const QUrl u(url);
    if (url.isEmpty() || !u.isValid())
        return {};
    return (cache ? *cache : TaCacheImagenes::compartida()).imagenPara(pedidoEntero(u));
}

void FeedImagenCache::cargar(const QString &url, QObject *contexto, std::function<void(const QImage &)> listo,
                             TaTuberiaImagen *tuberia, TaCacheImagenes *cache)
{
    TaCacheImagenes &c = cache ? *cache : TaCacheImagenes::compartida();
    TaTuberiaImagen &t = tuberia ? *tuberia : TaTuberiaImagen::compartida();
    // Looks in the same cache that later receives the loaded picture, not in the shared one by
    // default.
    const QImage ya = enMemoria(url, &c);
    const QUrl u(url);
    // A held picture and an unusable address both end here, the latter with a null image. `listo`
    // then runs before this function returns, so callers can't count on a later answer.
    if (!ya.isNull() || url.isEmpty() || !u.isValid()) {
        listo(ya);
        return;
    }
    const TaPedidoImagen pedido = pedidoEntero(u);
    // The pipeline's signals serve every request, so each answer is told apart by the key of the
    // normalized request.
    const QString clave = pedido.normalizado().clave();
    // One answer per call: the first `lista` or `fallida` of this key.
    auto conexiones = std::make_shared<std::pair<QMetaObject::Connection, QMetaObject::Connection>>();
    // The load may outlast the cache; the picture is then delivered without being kept.
    QPointer<TaCacheImagenes> pc(&c);
    const auto terminar = [conexiones] {
        QObject::disconnect(conexiones->first);
        QObject::disconnect(conexiones->second);
    };
    // Both connections are made before `pedir`, so an answer given during that call is not lost.
    // With `contexto` as receiver, its destruction drops them and `listo` is not called.
    conexiones->first = QObject::connect(&t, &TaTuberiaImagen::lista, contexto,
                                         [=](const QString &k, const TaImagenLista &l) {
                                             if (k != clave)
                                                 return;
                                             terminar();
                                             if (pc)
                                                 pc->ofrecer(pedido, l);
                                             // Asks again after offering, since the cache may hold
                                             // a larger picture than the one just loaded; the
                                             // loaded one serves when the cache has none to give.
                                             const QImage guardada = pc ? pc->imagenPara(pedido) : QImage();
                                             listo(guardada.isNull() ? l.imagen : guardada);
                                         });
    conexiones->second = QObject::connect(&t, &TaTuberiaImagen::fallida, contexto, [=](const QString &k) {
        if (k != clave)
            return;
        terminar();
        listo(QImage());
    });
    t.pedir(pedido);
}

TaImagenRemota *feedImagenRemota(const QString &url, TaImagenRemota::Modo modo, bool conZoom, QWidget *respaldo,
                                 QWidget *parent, TaCacheImagenes *cache, TaTuberiaImagen *tuberia)
{
    TaImagenRemota::Opciones o;
    o.modo = modo;
    o.porCaja = !conZoom;
    return new TaImagenRemota(url.isEmpty() ? QUrl() : QUrl(url), o, respaldo, parent, cache, tuberia);
}

TaImagenRemota *feedFotoHistoria(const QString &url, QWidget *respaldo, QWidget *parent, TaCacheImagenes *cache,
                                 TaTuberiaImagen *tuberia)
{
    return feedImagenRemota(url, TaImagenRemota::Modo::Ajustar, true, respaldo, parent, cache, tuberia);
}

TaDatosAvatar feedDatosAvatar(const QString &nombre, const QString &iniciales, quint32 color, double lado,
                              const QString &fotoUrl)
{
    TaDatosAvatar d;
    // Forces full opacity, so a colour given without alpha is visible: 0x00336699 becomes
    // 0xFF336699.
    d.color = TaColor::deArgb(color | 0xFF000000u);
    d.semilla = nombre;
    d.iniciales = iniciales;
    if (!fotoUrl.isEmpty())
        d.fotoUrl = fotoUrl;
    d.lado = lado;
    d.etiqueta = nombre;
    return d;
}

// The directory is held by reference and must outlive the widget.
FeedAvataresApilados::FeedAvataresApilados(const FeedMiembrosStore &directorio, QWidget *parent, TaCacheImagenes *cache)
    : QWidget(parent), m_dir(directorio), m_cache(cache)
{
    connect(&directorio, &FeedMiembrosStore::cambio, this, qOverload<>(&QWidget::update));
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, qOverload<>(&QWidget::update));
    // A photo that arrives after a paint shows up through this repaint.
    connect(m_cache ? m_cache : &TaCacheImagenes::compartida(), &TaCacheImagenes::cargada, this,
            qOverload<>(&QWidget::update));
}

// A negative maximum draws nobody, and the side is at least 1. The size hint depends on both and
// on the uids, hence `updateGeometry`.
void FeedAvataresApilados::fijar(QStringList uids, int maximo, double lado, TaColor aro)
{
    m_uids = std::move(uids);
    m_maximo = std::max(0, maximo);
    m_lado = std::max(1.0, lado);
    m_aro = aro;
    updateGeometry();
    update();
}

QRectF FeedAvataresApilados::rectDe(int i) const
{
    const double paso = m_lado * (1 - 0.34);
    // Before the widget has a height the side stands in for it, which puts the avatars at y = 0.
    const double alto = height() > 0 ? height() : m_lado;
    return QRectF(i * paso, (alto - m_lado) / 2, m_lado, m_lado);
}

QSize FeedAvataresApilados::sizeHint() const
{
    const int n = dibujados();
    // Three avatars of 24 take 24 + 2 × 15.84 = 55.68, rounded up to 56. None is a case apart, as
    // the formula would still give 8.16.
    const double ancho = n == 0 ? 0 : m_lado + (n - 1) * m_lado * (1 - 0.34);
    return QSize(int(std::ceil(ancho)), int(std::ceil(m_lado)));
}

void FeedAvataresApilados::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    TaCacheImagenes &cache = m_cache ? *m_cache : TaCacheImagenes::compartida();
    const QColor aro = m_aro.actual();
    // Left to right, so each avatar covers the edge of the one before it.
    for (int i = 0; i < dibujados(); ++i) {
        const QString &uid = m_uids[i];
        const QString nombre = m_dir.nombre(uid);
        const QRectF r = rectDe(i);
        TaAvatarCirculo::pintar(p, r, feedDatosAvatar(nombre, feedIniciales(nombre), feedColorInt(nombre), m_lado, m_dir.foto(uid)),
                                cache);
        if (aro.isValid()) {
            p.setPen(QPen(aro, 1.5));
            p.setBrush(Qt::NoBrush);
            // The inset is half the pen's width, which keeps the whole stroke inside the avatar's
            // rectangle.
            p.drawEllipse(r.adjusted(0.75, 0.75, -0.75, -0.75));
        }
    }
}
