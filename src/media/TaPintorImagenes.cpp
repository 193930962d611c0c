/*
 * Paints remote pictures from the cache and keeps track of the requests for those it lacks.
 * pintar() files each miss under the request's key with the rows that wanted it; the pipeline's
 * answer comes back through recibida(), which fills the cache and repaints those rows, or
 * fallida(), which bars the key from further requests. The next paint then finds the picture in
 * the cache.
 */
#include "media/TaPintorImagenes.h"

#include "media/TaCacheImagenes.h"
#include "media/TaTuberiaImagen.h"

#include <QAbstractItemView>
#include <QPainter>

TaPintorImagenes::TaPintorImagenes(QAbstractItemView *vista, TaTuberiaImagen *tuberia, TaCacheImagenes *cache,
                                   QObject *parent)
    : QObject(parent)
    , m_vista(vista)
    , m_tuberia(tuberia ? tuberia : &TaTuberiaImagen::compartida())
    , m_cache(cache ? cache : &TaCacheImagenes::compartida())
{
    connect(m_tuberia, &TaTuberiaImagen::lista, this, &TaPintorImagenes::recibida);
    connect(m_tuberia, &TaTuberiaImagen::fallida, this, &TaPintorImagenes::fallida);
}

TaPintorImagenes::~TaPintorImagenes()
{
    // Requests still pending are cancelled, since nobody will be left here to receive them.
    olvidar();
}

bool TaPintorImagenes::pintar(QPainter &pintor, const QRectF &caja, const QUrl &url, const QModelIndex &indice,
                              TaAjuste ajuste, double escala)
{
    if (!url.isValid() || caja.isEmpty())
        return false;
    TaPedidoImagen pedido;
    pedido.url = url;
    pedido.caja = caja.size();
    // An explicit scale wins, then the paint device's pixel ratio, then 1 when the painter has no
    // device.
    pedido.escala = escala > 0 ? escala : (pintor.device() ? pintor.device()->devicePixelRatioF() : 1.0);
    pedido.ajuste = ajuste;
    // The key comes from the normalised request, so lookups, pending entries and failures must all
    // use this form.
    pedido = pedido.normalizado();

    QImage imagen = m_cache->imagenPara(pedido);
    if (imagen.isNull()) {
        const QString clave = pedido.clave();
        if (!m_fallidas.contains(clave)) {
            auto it = m_pendientes.find(clave);
            if (it == m_pendientes.end()) {
                it = m_pendientes.insert(clave, Pendiente{pedido, {}});
                m_tuberia->pedir(pedido);
            }
            // Later paints of the same request only add their row, once each. Persistent indexes
            // follow the rows as the model changes.
            if (indice.isValid() && !it->filas.contains(QPersistentModelIndex(indice)))
                it->filas << QPersistentModelIndex(indice);
        }
        // A smaller picture already held stands in until the right one comes.
        imagen = m_cache->imagen(url);
        if (imagen.isNull())
            return false;
    }

    QRectF fuente(QPointF(0, 0), QSizeF(imagen.size()));
    QRectF destino = caja;
    const QSizeF ajustada = fuente.size().scaled(caja.size(), ajuste == TaAjuste::Llenar ? Qt::KeepAspectRatioByExpanding
                                                                                       : Qt::KeepAspectRatio);
    if (ajuste == TaAjuste::Llenar) {
        // Crop the source to the box's proportions, centred.
        const double f = fuente.width() / ajustada.width();
        // `f` is source pixels per painted unit. A 400×200 picture in a 100×100 box scales to
        // 200×100, so f is 2, the visible part is 200×200 and it starts at x = 100.
        const QSizeF visible(caja.width() * f, caja.height() * f);
        fuente = QRectF(QPointF((fuente.width() - visible.width()) / 2, (fuente.height() - visible.height()) / 2), visible);
    } else {
        // Here the whole picture shows and the box keeps free bands: 400×200 in 100×100 is drawn
        // 100×50, 25 below the top.
        destino = QRectF(QPointF(caja.center().x() - ajustada.width() / 2, caja.center().y() - ajustada.height() / 2),
                         ajustada);
    }
    pintor.save();
    pintor.setRenderHint(QPainter::SmoothPixmapTransform);
    pintor.drawImage(destino, imagen, fuente);
    pintor.restore();
    return true;
}

void TaPintorImagenes::olvidar()
{
    // Only pending requests are dropped; keys in m_fallidas stay barred.
    for (const Pendiente &p : std::as_const(m_pendientes))
        m_tuberia->cancelar(p.pedido);
    m_pendientes.clear();
}

void TaPintorImagenes::recibida(const QString &clave, const TaImagenLista &lista)
{
    // The pipeline may serve other users too, so answers to keys not pending here are ignored.
    const auto it = m_pendientes.constFind(clave);
    if (it == m_pendientes.cend())
        return;
    // The entry is copied before the erase invalidates the iterator, and it is gone before `llego`
    // lets other code run.
    const Pendiente p = *it;
    m_pendientes.erase(it);
    m_cache->ofrecer(p.pedido, lista);
    if (m_vista) {
        // Rows removed from the model meanwhile have invalid indexes and are skipped.
        for (const QPersistentModelIndex &fila : p.filas)
            if (fila.isValid())
                m_vista->viewport()->update(m_vista->visualRect(fila));
    }
    emit llego(p.pedido.url);
}

void TaPintorImagenes::fallida(const QString &clave)
{
    if (m_pendientes.remove(clave))
        m_fallidas.insert(clave);
}
