/*
 * Shows one picture over a fallback child, taken either through the cache's own loader or, with
 * porCaja, from the pipeline at the widget's size. Both routes end in mostrar(), which hides the
 * fallback and drops the scaled pixmap that paintEvent() rebuilds when needed. On the pipeline
 * route m_pedido holds the request in flight; the pipeline's signals reach all its listeners, so
 * an answer counts only when its key matches that request.
 */
#include "media/imagenes/TaImagenRemota.h"

#include "media/imagenes/TaCacheImagenes.h"
#include "media/imagenes/TaTuberiaImagen.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

TaImagenRemota::TaImagenRemota(const QUrl &url, Opciones opciones, QWidget *respaldo, QWidget *parent,
                               TaCacheImagenes *cache, TaTuberiaImagen *tuberia)
    : QWidget(parent)
    , m_url(url)
    , m_opciones(std::move(opciones))
    , m_respaldo(respaldo)
    , m_cache(cache ? cache : &TaCacheImagenes::compartida())
{
    // Without porCaja m_tuberia stays null, which is how the other methods tell the two routes
    // apart.
    if (m_opciones.porCaja)
        m_tuberia = tuberia ? tuberia : &TaTuberiaImagen::compartida();
    setAttribute(Qt::WA_TranslucentBackground);
    if (m_opciones.tamano)
        setFixedSize(*m_opciones.tamano);
    if (m_respaldo) {
        m_respaldo->setParent(this);
        m_respaldo->setGeometry(rect());
    }

    // Without a usable address nothing is connected or asked: the fallback stays and fallida is
    // not emitted.
    if (!m_url.isValid() || m_url.isEmpty())
        return;
    if (m_tuberia) {
        connect(m_tuberia, &TaTuberiaImagen::lista, this, &TaImagenRemota::recibida);
        connect(m_tuberia, &TaTuberiaImagen::fallida, this, [this](const QString &clave) {
            if (!m_pedido || m_pedido->clave() != clave)
                return;
            // The request is over: the destructor has nothing left to cancel, and a later resize
            // may ask again.
            m_pedido.reset();
            if (m_imagen.isNull())
                emit fallida();
        });
        // Without a fixed size the box is not known yet, and the first resizeEvent() asks instead.
        if (m_opciones.tamano)
            pedirPorCaja();
        return;
    }
    const QImage enCache = m_cache->imagen(m_url);
    if (!enCache.isNull()) {
        // This runs inside the constructor, before a caller can connect to imagenCambio; alCargar,
        // given with the options, is called even then.
        mostrar(enCache);
        return;
    }
    connect(m_cache, &TaCacheImagenes::cargada, this, [this](const QUrl &u, const QImage &imagen) {
        if (u == m_url)
            mostrar(imagen);
    });
    connect(m_cache, &TaCacheImagenes::fallida, this, [this](const QUrl &u) {
        if (u == m_url && m_imagen.isNull())
            emit fallida();
    });
    // Asked only once both connections exist, so that an answer given during the call is not
    // missed.
    m_cache->cargar(m_url, !m_opciones.efimera);
}

TaImagenRemota::~TaImagenRemota()
{
    // The pipeline counts a turn for each pedir(), so a request still unanswered has to give its
    // turn back.
    if (m_tuberia && m_pedido)
        m_tuberia->cancelar(*m_pedido);
}

void TaImagenRemota::pedirPorCaja()
{
    if (!m_tuberia || !m_url.isValid() || size().isEmpty())
        return;
    TaPedidoImagen pedido;
    pedido.url = m_url;
    pedido.caja = m_opciones.tamano ? QSizeF(*m_opciones.tamano) : QSizeF(size());
    pedido.escala = devicePixelRatioF();
    pedido.ajuste = m_opciones.modo == Modo::Llenar ? TaAjuste::Llenar : TaAjuste::Caber;
    pedido.efimera = m_opciones.efimera;
    pedido = pedido.normalizado();
    const QImage enCache = m_cache->imagenPara(pedido);
    if (!enCache.isNull()) {
        // The longer sides are compared: a held 400x300 picture does not replace a shown 800x600
        // one.
        if (m_imagen.isNull() || std::max(enCache.width(), enCache.height()) > std::max(m_imagen.width(), m_imagen.height()))
            mostrar(enCache);
        return;
    }
    // A resize that normalises to the same key keeps the request in flight instead of cancelling
    // it and starting over.
    if (m_pedido && m_pedido->clave() == pedido.clave())
        return;
    if (m_pedido)
        m_tuberia->cancelar(*m_pedido);
    m_pedido = pedido;
    m_tuberia->pedir(pedido);
}

void TaImagenRemota::recibida(const QString &clave, const TaImagenLista &lista)
{
    if (!m_pedido || m_pedido->clave() != clave)
        return;
    // Copied before the reset because the cache needs the request itself, and a listener of
    // mostrar() may resize the widget and so store a new one.
    const TaPedidoImagen pedido = *m_pedido;
    m_pedido.reset();
    m_cache->ofrecer(pedido, lista);
    // Never replaced by a smaller picture.
    if (m_imagen.isNull()
        || std::max(lista.imagen.width(), lista.imagen.height()) > std::max(m_imagen.width(), m_imagen.height()))
        mostrar(lista.imagen);
}

void TaImagenRemota::mostrar(const QImage &imagen)
{
    m_imagen = imagen;
    m_escalada = QPixmap();
    if (m_respaldo)
        m_respaldo->hide();
    if (m_opciones.alCargar)
        m_opciones.alCargar(imagen.size());
    update();
    emit imagenCambio();
}

QSize TaImagenRemota::sizeHint() const
{
    if (m_opciones.tamano)
        return *m_opciones.tamano;
    if (!m_imagen.isNull())
        return m_imagen.size();
    return m_respaldo ? m_respaldo->sizeHint() : QSize(40, 40);
}

QSize TaImagenRemota::minimumSizeHint() const
{
    return m_opciones.tamano ? *m_opciones.tamano : QSize(1, 1);
}

void TaImagenRemota::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    if (m_respaldo)
        m_respaldo->setGeometry(rect());
    m_escalada = QPixmap();
    if (m_tuberia)
        pedirPorCaja();
}

void TaImagenRemota::paintEvent(QPaintEvent *)
{
    if (m_imagen.isNull() || width() <= 0 || height() <= 0)
        return;
    const qreal escala = devicePixelRatioF();
    // In device pixels: a 100x50 widget at ratio 2 gets a 200x100 pixmap.
    const QSize destino = size() * escala;
    if (m_escalada.isNull() || m_escalada.size() != destino) {
        // Scale once per size, not on every paint.
        const Qt::AspectRatioMode aspecto =
            m_opciones.modo == Modo::Llenar ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio;
        const QImage escalada = m_imagen.scaled(destino, aspecto, Qt::SmoothTransformation);
        QPixmap lienzo(destino);
        lienzo.fill(Qt::transparent);
        QPainter p(&lienzo);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_opciones.circular) {
            QPainterPath circulo;
            const qreal lado = qMin(destino.width(), destino.height());
            // In a 200x100 target the side is 100 and the circle starts at x = 50.
            circulo.addEllipse(QRectF((destino.width() - lado) / 2.0, (destino.height() - lado) / 2.0, lado, lado));
            p.setClipPath(circulo);
        } else if (m_opciones.radio > 0) {
            QPainterPath redondeado;
            redondeado.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(destino)), m_opciones.radio * escala, m_opciones.radio * escala);
            p.setClipPath(redondeado);
        }
        // Centred either way: a scaled picture 300 wide in a target 200 wide starts at -50 and
        // loses 50 on each side.
        p.drawImage(QPointF((destino.width() - escalada.width()) / 2.0, (destino.height() - escalada.height()) / 2.0),
                    escalada);
        p.end();
        // Set after the drawing, so that the painter above could count in plain device pixels.
        lienzo.setDevicePixelRatio(escala);
        m_escalada = lienzo;
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_escalada);
}
