/*
 * Draws remote pictures for item delegates and remembers which rows to repaint when a missing one
 * arrives or may be asked for again. pintar() looks in the cache first; on a miss it files the row
 * under the request's key, in m_pendientes while the pipeline works on it or in m_enEspera while a
 * failed key waits. recibida() hands the picture to the cache and repaints, whereas fallida()
 * turns the pending entry into a wait. despertar() drops the waits that are over and repaints
 * their rows, whose next pintar() asks again.
 */
#include "media/imagenes/TaPintorImagenes.h"

#include "media/imagenes/TaCacheImagenes.h"
#include "media/imagenes/TaTuberiaImagen.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

TaPintorImagenes::TaPintorImagenes(QAbstractItemView *vista, TaTuberiaImagen *tuberia, TaCacheImagenes *cache,
                                   QObject *parent)
    : QObject(parent)
    , m_vista(vista)
    , m_tuberia(tuberia ? tuberia : &TaTuberiaImagen::compartida())
    , m_cache(cache ? cache : &TaCacheImagenes::compartida())
    , m_esperas(TaTuberiaImagen::kMsPrimeraNegacion, TaTuberiaImagen::kSegundosNegados * 1000ll)
{
    connect(m_tuberia, &TaTuberiaImagen::lista, this, &TaPintorImagenes::recibida);
    connect(m_tuberia, &TaTuberiaImagen::fallida, this, &TaPintorImagenes::fallida);
}

TaPintorImagenes::~TaPintorImagenes()
{
    // The pipeline may be the shared one and outlive this object, so the turns held there are
    // given back.
    olvidar();
}

namespace {
QPainterPath redondeada(const QRectF &r, double radio)
{
    QPainterPath c;
    c.addRoundedRect(r, radio, radio);
    return c;
}
} // namespace

bool TaPintorImagenes::pintar(QPainter &pintor, const QRectF &caja, const QUrl &url, const QModelIndex &indice,
                              TaAjuste ajuste, double escala, double radio)
{
    if (!url.isValid() || caja.isEmpty())
        return false;
    TaPedidoImagen pedido;
    pedido.url = url;
    pedido.caja = caja.size();
    // An escala of 0 or less leaves the choice to the painter's device, or to 1.0 when there is
    // none.
    pedido.escala = escala > 0 ? escala : (pintor.device() ? pintor.device()->devicePixelRatioF() : 1.0);
    pedido.ajuste = ajuste;
    pedido = pedido.normalizado();

    QImage imagen = m_cache->imagenPara(pedido);
    if (imagen.isNull()) {
        const QString clave = pedido.clave();
        auto espera = m_enEspera.find(clave);
        if (espera != m_enEspera.end() && m_tuberia->reloj().monotonoMs() < espera->finMs) {
            // Failed a moment ago: this row is repainted when the wait ends.
            if (indice.isValid() && !espera->filas.contains(QPersistentModelIndex(indice)))
                espera->filas << QPersistentModelIndex(indice);
        } else {
            // The wait is over though its wake-up has not run yet. Only this entry goes: m_esperas
            // still remembers the failure, so another one soon after doubles the wait.
            if (espera != m_enEspera.end())
                m_enEspera.erase(espera);
            auto it = m_pendientes.find(clave);
            if (it == m_pendientes.end()) {
                // Only the first row that wants a key calls pedir(), so the pipeline counts one
                // turn for it and the single cancelar() in olvidar() is enough.
                it = m_pendientes.insert(clave, Pendiente{pedido, {}});
                m_tuberia->pedir(pedido);
            }
            // A row may be painted many times while it waits but is filed once. Without a valid
            // index the picture is still asked for, and llego tells of its arrival.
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
        // For a 400x300 picture in a 100x100 box ajustada is 133.3x100, so f is 3 and the visible
        // part is 300x300, starting at x = 50.
        const QSizeF visible(caja.width() * f, caja.height() * f);
        fuente = QRectF(QPointF((fuente.width() - visible.width()) / 2, (fuente.height() - visible.height()) / 2), visible);
    } else {
        // The same picture fitted in that box takes 100x75 and starts 12.5 below its top.
        destino = QRectF(QPointF(caja.center().x() - ajustada.width() / 2, caja.center().y() - ajustada.height() / 2),
                         ajustada);
    }

    // A painter that only moves (and scales evenly for the screen) gets the picture from an
    // image made once at the box's device pixels, corners included, drawn 1:1 at whole pixels:
    // scaling, cropping and clipping every time went through Qt's threaded raster path.
    const QTransform t = pintor.deviceTransform();
    const double dpr = pintor.device() ? pintor.device()->devicePixelRatioF() : 1.0;
    // A rotation, a flip, an uneven scale or a zoom by the caller fails this test and takes the
    // general path at the end.
    if (t.type() <= QTransform::TxScale && t.m11() > 0 && qFuzzyCompare(t.m11(), t.m22())
        && pintor.worldTransform().type() <= QTransform::TxTranslate && qFuzzyCompare(t.m11(), dpr)) {
        const QRectF enDispositivo = t.mapRect(destino);
        const QPoint origen(qRound(enDispositivo.left()), qRound(enDispositivo.top()));
        // Taken from the rounded edges, not from a rounded width, so that boxes sharing an edge
        // neither overlap nor leave a gap: 10.4 to 20.6 becomes 10 to 21, which is 11 pixels.
        const QSize tamano(qRound(enDispositivo.right()) - origen.x(), qRound(enDispositivo.bottom()) - origen.y());
        // A box that rounds to no pixels counts as drawn, so the caller paints no placeholder for
        // it.
        if (tamano.isEmpty())
            return true;
        pintor.save();
        // With the caller's move cleared, only the device's own offset and ratio remain; the draws
        // below undo them by subtracting desvio and dividing by dpr.
        pintor.setWorldTransform(QTransform());
        // What the device still adds: a widget's place in the window it is painted into.
        const QPointF desvio = pintor.deviceTransform().map(QPointF());
        if (radio <= 0 && dpr == 1 && fuente.size() == QSizeF(tamano) && fuente.topLeft() == QPointF(fuente.toRect().topLeft())) {
            // Already the size it shows at: copied as it is, nothing kept.
            pintor.drawImage(QPointF(origen) - desvio, imagen, fuente);
        } else {
            const Escalada e = escalada(imagen, fuente, tamano, radio * dpr, dpr);
            for (const auto &[fila, banda] : e.bandas)
                pintor.drawImage((QPointF(origen + QPoint(0, fila)) - desvio) / dpr, banda);
        }
        pintor.restore();
        return true;
    }

    pintor.save();
    pintor.setRenderHint(QPainter::SmoothPixmapTransform);
    // Intersected, so that a clip the caller has already set still holds.
    if (radio > 0)
        pintor.setClipPath(redondeada(caja, radio), Qt::IntersectClip);
    pintor.drawImage(destino, imagen, fuente);
    pintor.restore();
    return true;
}

TaPintorImagenes::Escalada TaPintorImagenes::escalada(const QImage &imagen, const QRectF &fuente, QSize tamano,
                                                       double radio, double dpr)
{
    // Everything the result depends on is in the key. cacheKey() stands for the picture's content,
    // so a newer picture of the same URL does not get the old scaling.
    const QString clave = QStringLiteral("%1|%2,%3,%4,%5|%6x%7|%8|%9")
                              .arg(imagen.cacheKey())
                              .arg(fuente.x(), 0, 'f', 2)
                              .arg(fuente.y(), 0, 'f', 2)
                              .arg(fuente.width(), 0, 'f', 2)
                              .arg(fuente.height(), 0, 'f', 2)
                              .arg(tamano.width())
                              .arg(tamano.height())
                              .arg(radio, 0, 'f', 2)
                              .arg(dpr);
    // Returned by value because a later insert may delete the kept object; the copy shares the
    // pixels of its images.
    if (const Escalada *hecha = m_escaladas.object(clave))
        return *hecha;
    ++m_hechas;
    QImage hecha(tamano, QImage::Format_ARGB32_Premultiplied);
    hecha.fill(Qt::transparent);
    {
        // This painter has its own block so that it has ended before `hecha` is cut into bands.
        QPainter p(&hecha);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF todo(QPointF(0, 0), QSizeF(tamano));
        if (radio > 0)
            p.setClipPath(redondeada(todo, radio));
        p.drawImage(todo, imagen, fuente);
    }
    Escalada e;
    const auto banda = [&](int desde, int hasta, QImage::Format formato) {
        if (hasta <= desde)
            return;
        QImage b = hecha.copy(0, desde, tamano.width(), hasta - desde).convertToFormat(formato);
        b.setDevicePixelRatio(dpr); // drawn at its device size
        e.bandas.append({desde, b});
    };
    const int borde = radio > 0 ? int(std::ceil(radio)) : 0;
    // With radio 12.5 and height 100 the bands are rows 0 to 13, 13 to 87 and 87 to 100. Without a
    // radius the outer two are empty and skipped. A picture with alpha, or one too low for a
    // middle, stays in one piece.
    if (!imagen.hasAlphaChannel() && tamano.height() > 2 * borde) {
        banda(0, borde, QImage::Format_ARGB32_Premultiplied);
        banda(borde, tamano.height() - borde, QImage::Format_RGB32);
        banda(tamano.height() - borde, tamano.height(), QImage::Format_ARGB32_Premultiplied);
    } else {
        banda(0, tamano.height(), QImage::Format_ARGB32_Premultiplied);
    }
    // The cache owns this copy and may delete it at once if it costs more than the whole limit,
    // hence the local one is returned. A 100x100 image costs 39, and a tiny one still costs 1.
    m_escaladas.insert(clave, new Escalada(e), int(std::max<qsizetype>(1, hecha.sizeInBytes() / 1024)));
    return e;
}

void TaPintorImagenes::olvidar()
{
    for (const Pendiente &p : std::as_const(m_pendientes))
        m_tuberia->cancelar(p.pedido);
    m_pendientes.clear();
    // The waits themselves stay, so a row that comes back does not ask for a failed key before its
    // time.
    for (Espera &e : m_enEspera)
        e.filas.clear();
}

void TaPintorImagenes::repintar(const QList<QPersistentModelIndex> &filas)
{
    if (!m_vista)
        return;
    // A persistent index follows its row when rows move and turns invalid when the row is removed.
    for (const QPersistentModelIndex &fila : filas)
        if (fila.isValid())
            m_vista->viewport()->update(m_vista->visualRect(fila));
}

void TaPintorImagenes::recibida(const QString &clave, const TaImagenLista &lista)
{
    // The pipeline also answers other requesters; a key that is not pending here is none of ours.
    const auto it = m_pendientes.constFind(clave);
    if (it == m_pendientes.cend())
        return;
    // Copied and erased before anything outside is called, because a listener that gets back to
    // pintar() would change the hash. The cache is fed before the repaint, or the rows would miss
    // the picture and ask again.
    const Pendiente p = *it;
    m_pendientes.erase(it);
    m_esperas.olvidar(clave);
    m_cache->ofrecer(p.pedido, lista);
    repintar(p.filas);
    emit llego(p.pedido.url);
}

void TaPintorImagenes::fallida(const QString &clave)
{
    const auto it = m_pendientes.constFind(clave);
    if (it == m_pendientes.cend())
        return;
    const Pendiente p = *it;
    m_pendientes.erase(it);
    const qint64 ahora = m_tuberia->reloj().monotonoMs();
    // The longer of the two waits counts: with 3000 for this key and 5000 left in the pipeline,
    // asking after 3000 would only meet the same refusal.
    const qint64 espera = std::max(m_esperas.apuntar(clave, ahora), m_tuberia->esperaMs(p.pedido));
    m_enEspera.insert(clave, Espera{ahora + espera, p.filas});
    despertarEn(ahora + espera);
}

void TaPintorImagenes::despertarEn(qint64 finMs)
{
    if (m_despertarMs >= 0 && m_despertarMs <= finMs)
        return; // the armed one comes first and arms the next
    m_despertarMs = finMs;
    // An armed wake-up is not cancelled but outdated: if turn 1 is due at 9000 and a wait ending
    // at 6000 arms turn 2, turn 1 finds another number at 9000 and does nothing.
    const quint64 turno = ++m_turnoDespertar;
    Reloj &reloj = m_tuberia->reloj();
    reloj.programar(finMs - reloj.monotonoMs(), this, [this, turno] {
        if (turno != m_turnoDespertar)
            return;
        // Cleared first, or despertarEn(), called from despertar(), would see a past time as still
        // armed and arm nothing.
        m_despertarMs = -1;
        despertar();
    });
}

void TaPintorImagenes::despertar()
{
    const qint64 ahora = m_tuberia->reloj().monotonoMs();
    qint64 siguiente = -1;
    QList<QPersistentModelIndex> filas;
    for (auto it = m_enEspera.begin(); it != m_enEspera.end();) {
        if (it->finMs <= ahora) {
            filas << it->filas;
            it = m_enEspera.erase(it);
        } else {
            siguiente = siguiente < 0 ? it->finMs : std::min(siguiente, it->finMs);
            ++it;
        }
    }
    // Done after the loop, when the ended waits are gone and the repainted rows can reach pedir().
    repintar(filas);
    if (siguiente >= 0)
        despertarEn(siguiente);
}
