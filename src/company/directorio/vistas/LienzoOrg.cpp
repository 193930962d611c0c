/*
 * Shows a laid-out chart in a scroll area and turns pointer input into pan, zoom, selection and
 * menu requests. Painting, hit-testing and tooltips share one mapping, view point = board point ×
 * m_zoom − origen(), so a change to it has to reach them all. Code that changes the zoom, size or
 * layout runs actualizarBarras before it scrolls, because a scroll bar clamps its value to its
 * current range. Painting also starts the photo work: paintEvent asks for the photos in the
 * painted area, a worker cuts each into a disc, and ponerDisco stores it and repaints.
 */
#include "company/directorio/vistas/LienzoOrg.h"

#include "media/imagenes/TaCacheImagenes.h"
#include "platform/base/HilosFondo.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaMarcaEmpresa.h"
#include "theme/controles/TaMovimiento.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <cmath>

namespace {
// In pixels, horizontal plus vertical: a press that wanders 1 px sideways is not yet a pan, 1 px
// across and 1 px down is.
constexpr int kUmbralArrastre = 2;
constexpr int kPulsacionLargaMs = 350;
}

LienzoOrg::LienzoOrg(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("emp.org.tablero"));
    setAccessibleName(QStringLiteral("Tablero del organigrama"));
    setFrameShape(QFrame::NoFrame);
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::OpenHandCursor);
    // This promises Qt that a paint covers its whole area, which paintEvent keeps by filling the
    // rect first, even with no layout.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->grabGesture(Qt::PinchGesture);
    horizontalScrollBar()->setSingleStep(24);
    verticalScrollBar()->setSingleStep(24);
    m_anim = new QVariantAnimation(this);
    m_anim->setDuration(260);
    m_anim->setEasingCurve(TaMovimiento::curvaSalida());
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { irA(v.toPointF()); });
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, [this] { refrescarEstilo(); });
    connect(&TaMarcaEmpresa::compartida(), &TaMarcaEmpresa::colorMarcaCambio, this, [this] { refrescarEstilo(); });
    fijarCacheImagenes(&TaCacheImagenes::compartida());
    refrescarEstilo();
}

void LienzoOrg::fijarCacheImagenes(TaCacheImagenes *cache)
{
    if (m_cache)
        disconnect(m_cache, nullptr, this, nullptr);
    m_cache = cache;
    // Once disconnected, the old cache's answers no longer arrive; forgetting its pending requests
    // lets the next paint ask the new one. Discs already cut are kept.
    m_pedidas.clear();
    if (!m_cache)
        return;
    connect(m_cache, &TaCacheImagenes::cargada, this, [this](const QUrl &url, const QImage &foto) {
        const auto it = m_pedidas.constFind(url);
        if (it != m_pedidas.cend())
            hacerDisco(*it, foto);
    });
    // A photo that cannot be had keeps the initials; a later frame asks again (the cache waits).
    connect(m_cache, &TaCacheImagenes::fallida, this, [this](const QUrl &url) { m_pedidas.remove(url); });
}

void LienzoOrg::pedirFotos(const QRectF &zona)
{
    if (!m_cache || !m_d)
        return;
    for (const QString &texto : PinturaOrg::fotosEn(*m_d, zona)) {
        if (m_fotos.contains(texto))
            continue;
        const QUrl url(texto.trimmed());
        if (!url.isValid() || url.isEmpty() || m_pedidas.contains(url))
            continue;
        // Noted before the cache is asked, since the cargada handler looks the address up here.
        // The entry stays until ponerDisco or a failure removes it, so repaints in between do not
        // ask twice.
        m_pedidas.insert(url, texto);
        const QImage tenida = m_cache->imagen(url);
        if (!tenida.isNull())
            hacerDisco(texto, tenida);
        else
            m_cache->cargar(url);
    }
}

void LienzoOrg::hacerDisco(const QString &texto, const QImage &foto)
{
    // A coroutine lambda without captures: its arguments are copied into the coroutine's frame and
    // outlive this call. The board may be destroyed while the worker runs, so it is held by
    // QPointer and tested after the wait.
    [](QPointer<LienzoOrg> yo, QString texto, QImage foto) -> QCoro::Task<> {
        // A failed allocation is no disc, never an exception on the GUI thread.
        QFuture<QImage> f = QtConcurrent::run(hilosFondo(), [foto]() -> QImage {
            try {
                return PinturaOrg::discoFoto(foto);
            } catch (...) {
                return {};
            }
        });
        co_await f;
        if (yo)
            yo->ponerDisco(texto, f.result());
    }(QPointer<LienzoOrg>(this), texto, foto);
}

void LienzoOrg::ponerDisco(const QString &texto, const QImage &disco)
{
    // Removed for a null disc too, so a later paint can try again.
    m_pedidas.remove(QUrl(texto.trimmed()));
    if (disco.isNull())
        return;
    // m_fotos is the lasting store and m_estilo.fotos the copy the painter reads, so both are
    // emptied and filled together. Adding the 401st disc drops the 400 before it.
    if (m_fotos.size() >= kFotosGuardadas) {
        m_fotos.clear();
        m_estilo.fotos.clear();
    }
    m_fotos.insert(texto, disco);
    m_estilo.fotos.insert(texto, disco);
    viewport()->update();
}

void LienzoOrg::fijarDisposicion(std::shared_ptr<const DisposicionOrg> d, const CatalogoEmpresaStore *catalogo)
{
    m_d = std::move(d);
    m_catalogo = catalogo;
    // The hover mark is an index into the old layout's boxes and may mean another box, or none, in
    // the new one.
    m_marcas.hover = -1;
    refrescarEstilo();
    actualizarBarras();
    encajarSiToca();
}

void LienzoOrg::fijarMarcas(const QString &seleccion, const QSet<QString> &resaltados, bool hayBusqueda, const QString &miUid)
{
    m_marcas.seleccion = seleccion;
    m_marcas.resaltados = resaltados;
    m_marcas.hayBusqueda = hayBusqueda;
    m_marcas.miUid = miUid;
    viewport()->update();
}

void LienzoOrg::refrescarEstilo()
{
    // With no layout an empty one stands in, so the canvas colour paintEvent fills with is set
    // from the start.
    static const DisposicionOrg vacia;
    const DisposicionOrg &d = m_d ? *m_d : vacia;
    m_estilo = EstiloOrg::resolver(d, m_catalogo, TaApariencia::compartida().oscuro());
    // resolver makes a new style, so the discs have to be put back or the boxes would fall back to
    // initials.
    m_estilo.fotos = m_fotos;
    m_trazos = TrazosPintadosOrg::construir(d.trazos, m_estilo.oscuro);
    viewport()->update();
}

QPointF LienzoOrg::desplazamiento() const { return QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value()); }

QPointF LienzoOrg::origen() const { return desplazamiento() - QPointF(0, m_margenArriba); }

void LienzoOrg::fijarMargenArriba(int px)
{
    px = std::max(0, px);
    if (px == m_margenArriba)
        return;
    m_margenArriba = px;
    actualizarBarras();
}

void LienzoOrg::actualizarBarras()
{
    // A chart 1000 wide at zoom 0.5 in a viewport 600 wide: (1000 + 480) × 0.5 = 740, so the bar
    // runs from 0 to 140. The top margin is added after scaling, since it is in screen pixels and
    // does not zoom.
    const double w = m_d ? (m_d->ancho + kExtra) * m_zoom : 0;
    const double h = m_d ? (m_d->alto + kExtra) * m_zoom + m_margenArriba : 0;
    const QSize vp = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(w)) - vp.width()));
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(h)) - vp.height()));
    horizontalScrollBar()->setPageStep(vp.width());
    verticalScrollBar()->setPageStep(vp.height());
    viewport()->update();
}

void LienzoOrg::irA(const QPointF &offset)
{
    horizontalScrollBar()->setValue(int(std::lround(std::max(0.0, offset.x()))));
    verticalScrollBar()->setValue(int(std::lround(std::max(0.0, offset.y()))));
}

void LienzoOrg::escalar(double factor)
{
    const double z = m_zoom;
    // At the 2.4 limit a further factor of 1.25 gives 2.4 again, and the call ends below without a
    // signal.
    const double n = std::min(std::max(factor * z, kZoomMin), kZoomMax);
    if (std::abs(n - z) <= 0.0001 || viewport()->width() <= 1)
        return;
    const QSizeF vp = viewport()->size();
    const QPointF c((desplazamiento().x() + vp.width() * 0.5) / z, (desplazamiento().y() + vp.height() * 0.5) / z);
    m_zoom = m_zoomBase = n;
    actualizarBarras();
    centrarEn(c);
    emit zoomCambio(m_zoom);
}

void LienzoOrg::pellizcar(double factor)
{
    m_zoom = std::min(std::max(m_zoomBase * factor, kZoomMin), kZoomMax);
    actualizarBarras();
    emit zoomCambio(m_zoom);
}

void LienzoOrg::centrarEn(const QPointF &punto, bool animado)
{
    if (viewport()->width() <= 1)
        return;
    const QSizeF vp = viewport()->size();
    double x = punto.x() * m_zoom - vp.width() * 0.5;
    double y = punto.y() * m_zoom - (vp.height() - m_margenArriba) * 0.5;   // in the board below the notices
    // Written as a negation so that a NaN also becomes 0.
    if (!(x > 0))
        x = 0;
    if (!(y > 0))
        y = 0;
    // A move still running would go on setting the scroll bars over the new position.
    m_anim->stop();
    if (animado && !TaMovimiento::compartido().reducido()) {
        m_anim->setStartValue(desplazamiento());
        m_anim->setEndValue(QPointF(x, y));
        m_anim->start();
    } else {
        irA(QPointF(x, y));
    }
}

void LienzoOrg::ajustar()
{
    const QSizeF vp = viewport()->size();
    if (!m_d || vp.width() <= 1 || m_d->ancho <= 1 || m_d->alto <= 1)
        return;
    const double alto = std::max(1.0, vp.height() - m_margenArriba);
    // A chart of 2400 by 1000 on a free board of 1200 by 800 gives min(800/1000, 1200/2400) = 0.5.
    // A chart smaller than the board stays at 1, and one that would need less than 0.35 is not
    // shown whole.
    double s = std::min(alto / m_d->alto, vp.width() / m_d->ancho);
    s = std::min(std::max(std::min(s, 1.0), kZoomMin), kZoomMax);
    m_zoom = m_zoomBase = s;
    actualizarBarras();
    centrarEn(QPointF(m_d->ancho * 0.5, m_d->alto * 0.5));
    // Taller than the board even at the least zoom: its top shows, where the tree starts, rather
    // than its middle with the top boxes above the board or under the notice.
    if (m_d->alto * m_zoom > alto)
        verticalScrollBar()->setValue(0);
    emit zoomCambio(m_zoom);
}

void LienzoOrg::encajarSiToca()
{
    // A board not on screen has no size of its own yet.
    if (!isVisible() || viewport()->width() <= 1 || !m_d || m_d->nodos.isEmpty())
        return;
    // m_hayFirma tells "never fitted" from a fitted layout whose signature is 0. When the
    // signature is the same, the user's zoom and scroll are left as they are.
    if (m_hayFirma && m_firmaAjustada == m_d->firma)
        return;
    m_firmaAjustada = m_d->firma;
    m_hayFirma = true;
    ajustar();
}

int LienzoOrg::nodoEnVista(const QPoint &p) const
{
    if (!m_d)
        return -1;
    return m_d->nodoEn((QPointF(p) + origen()) / m_zoom);
}

QPoint LienzoOrg::puntoDeVista(const QPointF &tablero) const { return (tablero * m_zoom - origen()).toPoint(); }

void LienzoOrg::paintEvent(QPaintEvent *ev)
{
    QPainter p(viewport());
    p.fillRect(ev->rect(), m_estilo.lienzo);
    if (!m_d)
        return;
    p.translate(-origen());
    p.scale(m_zoom, m_zoom);
    // The painted area in scaled pixels, widened by one pixel right and below so rounding drops
    // nothing at its edge. With origin (100, 50), zoom 0.5 and a 200 by 100 rect at the corner it
    // is (100, 50, 201, 101), which in board units becomes (200, 100, 402, 202).
    const QRectF zona = QRectF(QPointF(ev->rect().topLeft()) + origen(), QSizeF(ev->rect().size())) .adjusted(0, 0, 1, 1);
    const QRectF tablero(zona.topLeft() / m_zoom, zona.size() / m_zoom);
    PinturaOrg::rejilla(p, tablero.intersected(QRectF(0, 0, m_d->ancho + kExtra, m_d->alto + kExtra)), m_estilo);
    PinturaOrg::trazos(p, m_trazos, tablero);
    PinturaOrg::nodos(p, *m_d, m_estilo, m_marcas, tablero);
    pedirFotos(tablero);
}

void LienzoOrg::resizeEvent(QResizeEvent *ev)
{
    QAbstractScrollArea::resizeEvent(ev);
    actualizarBarras();
    encajarSiToca();
}

void LienzoOrg::showEvent(QShowEvent *ev)
{
    QAbstractScrollArea::showEvent(ev);
    actualizarBarras();
    encajarSiToca();
}

void LienzoOrg::mousePressEvent(QMouseEvent *ev)
{
    if (ev->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(ev);
    m_pulsado = ev->position().toPoint();
    m_pulsadoNodo = nodoEnVista(*m_pulsado);
    m_arrastrando = false;
    m_panDesde.reset();
    m_pulsacion.start();
}

void LienzoOrg::mouseMoveEvent(QMouseEvent *ev)
{
    const QPoint pos = ev->position().toPoint();
    if (m_pulsado && m_pulsadoNodo < 0) {
        const QPoint arrastre = pos - *m_pulsado;
        if (!m_arrastrando && arrastre.manhattanLength() >= kUmbralArrastre)
            m_arrastrando = true;
        if (m_arrastrando) {
            if (!m_panDesde)
                m_panDesde = desplazamiento();
            // Taken from the scroll where the pan began and the whole distance since the press, so
            // rounding does not add up from move to move.
            irA(*m_panDesde - QPointF(arrastre));
        }
        return;
    }
    const int h = nodoEnVista(pos);
    const int hover = (h >= 0 && m_d && !m_d->nodos[h].esArea()) ? h : -1;
    if (hover != m_marcas.hover) {
        m_marcas.hover = hover;
        viewport()->setCursor(hover >= 0 ? Qt::PointingHandCursor : Qt::OpenHandCursor);
        viewport()->update();
    }
}

void LienzoOrg::mouseReleaseEvent(QMouseEvent *ev)
{
    if (ev->button() != Qt::LeftButton || !m_pulsado)
        return QAbstractScrollArea::mouseReleaseEvent(ev);
    const int n = m_pulsadoNodo;
    const bool largo = m_pulsacion.isValid() && m_pulsacion.elapsed() >= kPulsacionLargaMs;
    m_pulsado.reset();
    m_panDesde.reset();
    // The layout may have been replaced between press and release, so the index is checked against
    // the present one.
    if (m_arrastrando || n < 0 || !m_d || n >= m_d->nodos.size() || m_d->nodos[n].esArea())
        return;
    // Sliding off the box before letting go cancels the click.
    if (nodoEnVista(ev->position().toPoint()) != n)
        return;
    if (largo)
        emit menuPedido(m_d->nodos[n].id, ev->globalPosition().toPoint());
    else
        emit seleccionado(m_d->nodos[n].id);
}

void LienzoOrg::wheelEvent(QWheelEvent *ev)
{
    if (ev->modifiers() & Qt::ControlModifier) {
        const int d = ev->angleDelta().y();
        // Only the wheel's direction counts, and the two steps undo each other: 1.25 × 0.8 = 1.
        if (d != 0)
            escalar(d > 0 ? 1.25 : 0.8);
        ev->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(ev);
}

void LienzoOrg::leaveEvent(QEvent *ev)
{
    if (m_marcas.hover >= 0) {
        m_marcas.hover = -1;
        viewport()->update();
    }
    QAbstractScrollArea::leaveEvent(ev);
}

void LienzoOrg::contextMenuEvent(QContextMenuEvent *ev)
{
    const int n = nodoEnVista(ev->pos());
    if (n < 0 || !m_d || m_d->nodos[n].esArea())
        return;
    emit menuPedido(m_d->nodos[n].id, ev->globalPos());
}

QString LienzoOrg::ayudaEn(const QPoint &p) const
{
    if (!m_d)
        return {};
    const QPointF t = (QPointF(p) + origen()) / m_zoom;
    // Badges are tested before boxes, so where one lies over a box the count wins over the
    // person's name.
    for (const NodoLienzoOrg &n : m_d->nodos)
        if (PinturaOrg::rectCuenta(n).contains(t))
            return PinturaOrg::ayudaCuenta(n.totalBajo);
    const int i = m_d->nodoEn(t);
    if (i < 0 || m_d->nodos[i].esArea())
        return {};
    const MiembroDirectorioEmp &m = *m_d->nodos[i].miembro;
    return m.cargo().isEmpty() ? m.nombre : m.nombre + QStringLiteral(" — ") + m.cargo();
}

bool LienzoOrg::viewportEvent(QEvent *ev)
{
    if (ev->type() == QEvent::ToolTip) {
        auto *h = static_cast<QHelpEvent *>(ev);
        const QString t = ayudaEn(h->pos());
        if (t.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(h->globalPos(), t, viewport());
        return true;
    }
    if (ev->type() == QEvent::NativeGesture) {
        auto *g = static_cast<QNativeGestureEvent *>(ev);
        // A native zoom event carries just its own increment, while pellizcar multiplies
        // m_zoomBase. Dividing by the base makes up for that: base 1.0, zoom 1.2 and value 0.1
        // give 1.2 / 1.0 × 1.1 = 1.32.
        if (g->gestureType() == Qt::BeginNativeGesture)
            m_zoomBase = m_zoom;
        else if (g->gestureType() == Qt::ZoomNativeGesture)
            pellizcar(m_zoom / m_zoomBase * (1 + g->value()));
        else if (g->gestureType() == Qt::EndNativeGesture)
            terminarPellizco();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(ev);
}

void LienzoOrg::changeEvent(QEvent *ev)
{
    if (ev->type() == QEvent::PaletteChange)
        refrescarEstilo();
    QAbstractScrollArea::changeEvent(ev);
}
