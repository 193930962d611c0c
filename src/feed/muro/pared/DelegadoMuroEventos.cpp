// The wall delegate's pointer: the zone under it (its wash, the pointing hand, the tooltip), the
// press that sinks a card, the long press, clicks and double clicks on a card's zones.
#include "feed/muro/pared/ListaMuro.h"
#include "platform/base/MemoriaSistema.h"

#include "feed/muro/FeedAccionIcono.h"

#include "feed/FeedBloqueosStore.h"
#include "feed/FeedComentario.h"
#include "feed/FeedFelicitacionesStore.h"
#include "feed/FeedFiltros.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"
#include "feed/FeedPermisos.h"
#include "feed/FeedPermisosStore.h"
#include "feed/FeedStore.h"
#include "feed/FeedVistasImagen.h"
#include "feed/muro/pared/DeslizarMuro.h"
#include "feed/muro/pared/PiezasListaMuro.h"
#include "feed/muro/pared/PintorTarjetaPost.h"

#include "media/imagenes/TaCacheImagenes.h"
#include "permissions/TaAutorizacion.h"
#include "platform/cliente/Database.h"
#include "platform/cliente/References.h"
#include "platform/cliente/Snapshots.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaMarcaEmpresa.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaFormaGuardada.h"
#include "theme/controles/TaMovimiento.h"
#include "theme/color/TaPintura.h"
#include "theme/controles/TaValorAnimado.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QCoroTask>
#include <QHelpEvent>
#include <QListView>
#include <QCursor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <utility>

void DelegadoMuro::ponerEncima(const QString &id, ZonaPost zona)
{
    if (id == m_encimaId && (id.isEmpty() || zona == m_encimaZona))
        return;
    const QString antes = m_encimaId;
    const ZonaPost zonaAntes = m_encimaZona;
    m_encimaId = id;
    m_encimaZona = zona;
    if (!m_vista)
        return;
    // Only the buttons' boxes change (the wash under the pointer): the card around them is the
    // same kept picture, so only those boxes are painted again (one rectangle when both are on
    // one card: the list paints one rectangle as a plain copy of the picture's rows).
    auto caja = [this](const QString &x, ZonaPost z) -> QRect {
        const int fila = x.isEmpty() ? -1 : m_filas.filaDe(x);
        if (fila < 0)
            return {};
        const QRect r = m_vista->visualRect(m_filas.index(fila));
        const auto it = m_cache.constFind(x);
        const ZonaTarjeta *zt = it == m_cache.constEnd() ? nullptr : it->d.zona(z);
        return zt ? zt->rect.translated(r.topLeft()).toAlignedRect().adjusted(-1, -1, 1, 1) & r : r;
    };
    const QRect a = caja(antes, zonaAntes), b = caja(id, zona);
    if (antes == id)
        m_vista->viewport()->update(a | b);
    else
        for (const QRect &x : {a, b})
            if (!x.isEmpty())
                m_vista->viewport()->update(x);
}

void DelegadoMuro::seguirPuntero(QPointF punto)
{
    // The pointing hand over what takes a click, and the wash of the icon button under the pointer.
    const QModelIndex i = m_vista->indexAt(punto.toPoint());
    bool mano = false;
    QString encima, sobre;
    ZonaPost zonaEncima = ZonaPost::abrir;
    if (i.isValid() && i.row() < m_filas.filas().size()) {
        const FilaMuro &f = m_filas.filas().at(i.row());
        const QRect r = m_vista->visualRect(i);
        if (f.tipo == FilaMuro::Tipo::post) {
            sobre = f.id;
            const ZonaTarjeta *z = diseno(f, r.width(), m_vista->selectionModel()->isSelected(i))
                                       .zonaEn(punto - QPointF(r.topLeft()));
            mano = z && z->mano;
            if (z && z->activa
                && (z->tipo == ZonaPost::reaccionar || z->tipo == ZonaPost::emojis || z->tipo == ZonaPost::comentar
                    || z->tipo == ZonaPost::compartir || z->tipo == ZonaPost::guardar)) {
                encima = f.id;
                zonaEncima = z->tipo;
            }
        } else if (f.tipo == FilaMuro::Tipo::mas)
            mano = botonMas(r).contains(punto);
    }
    ponerEncima(encima, zonaEncima);
    if (sobre != m_sobreId) {
        m_sobreId = sobre;
        emit punteroSobre(sobre);
    }
    const Qt::CursorShape forma = mano ? Qt::PointingHandCursor : Qt::ArrowCursor;
    if (m_vista->viewport()->cursor().shape() != forma)
        m_vista->viewport()->setCursor(forma);
}

bool DelegadoMuro::eventFilter(QObject *objeto, QEvent *evento)
{
    if (!m_vista || objeto != m_vista->viewport())
        return QStyledItemDelegate::eventFilter(objeto, evento);
    switch (evento->type()) {
    case QEvent::Paint:
        pintarLienzo(static_cast<QPaintEvent *>(evento)->region());
        anotarALaVista();
        return false;
    case QEvent::Hide:
        // The wall is left (another area, another view of the feed): its cards' pictures and
        // layouts go, their heights stay (the list is measured without them), and the pages
        // freed go back to the system. The cards in view keep theirs (a screen's pixels at most):
        // the wall shown again paints them in its first frame, and copying them is what lets that
        // frame be one; the model's release (soltado, soloFilas) lets them go with the rest.
        soltarCartasSalvoVisibles();
        MemoriaSistema::devolver(true);
        return false;
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave:
        // The cards show no hover state of their row (the wash of the button under the pointer
        // follows the mouse moves below): the list's own hover tracking would paint both whole
        // cards again each time the pointer goes from one to the next.
        return true;
    default:
        break;
    }
    // A held press being handed to the list went through this filter already.
    if (m_deslizar->reenviando())
        return false;
    const bool tomado = m_deslizar->filtrar(m_vista->viewport(), evento);
    // A press the swipe holds back still sinks the card and starts the long press.
    if (tomado && !(evento->type() == QEvent::MouseButtonPress && m_deslizar->reteniendo()))
        return true;
    switch (evento->type()) {
    case QEvent::MouseButtonPress: {
        auto *raton = static_cast<QMouseEvent *>(evento);
        const QModelIndex i = m_vista->indexAt(raton->position().toPoint());
        if (raton->button() == Qt::LeftButton && i.isValid() && i.row() < m_filas.filas().size()
            && m_filas.filas().at(i.row()).tipo == FilaMuro::Tipo::post) {
            hundir(m_filas.filas().at(i.row()).id);
            m_puntoPulsado = raton->position();
            m_largo.start();
            m_vista->viewport()->update(m_vista->visualRect(i));
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *raton = static_cast<QMouseEvent *>(evento);
        // The card rises again by itself: each step of it repaints the card's row alone.
        if (!m_hundido.isEmpty() && (raton->position() - m_puntoPulsado).manhattanLength() > 6) {
            m_largo.stop();
            hundir({});
        }
        seguirPuntero(raton->position());
        // A move with no button held is the pointer passing over the cards: the list would only
        // track its hover row with it, painting both whole cards again from one to the next.
        if (raton->buttons() == Qt::NoButton)
            return true;
        break;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::Leave:
        if (evento->type() == QEvent::Leave) {
            ponerEncima({}, ZonaPost::abrir);
            if (!std::exchange(m_sobreId, QString()).isEmpty())
                emit punteroSobre({});
        }
        if (!m_hundido.isEmpty()) {
            m_largo.stop();
            hundir({});
        }
        break;
    default:
        break;
    }
    return tomado || QStyledItemDelegate::eventFilter(objeto, evento);
}

bool DelegadoMuro::editorEvent(QEvent *evento, QAbstractItemModel *modelo, const QStyleOptionViewItem &opcion,
                               const QModelIndex &indice)
{
    const QEvent::Type tipo = evento->type();
    if (tipo != QEvent::MouseButtonPress && tipo != QEvent::MouseButtonRelease && tipo != QEvent::MouseButtonDblClick)
        return QStyledItemDelegate::editorEvent(evento, modelo, opcion, indice);
    auto *raton = static_cast<QMouseEvent *>(evento);
    const int fila = indice.row();
    if (raton->button() != Qt::LeftButton || fila < 0 || fila >= m_filas.filas().size())
        return QStyledItemDelegate::editorEvent(evento, modelo, opcion, indice);
    const FilaMuro &f = m_filas.filas().at(fila);
    if (f.tipo == FilaMuro::Tipo::mas) {
        if (tipo == QEvent::MouseButtonRelease && botonMas(opcion.rect).contains(raton->position())
            && !m_filas.modelo().store().cargandoMas() && m_filas.enEspera().isEmpty())
            emit cargarMas();
        return true;
    }
    if (f.tipo != FilaMuro::Tipo::post)
        return true;
    const DisenoTarjetaPost &d = diseno(f, opcion.rect.width(), opcion.state & QStyle::State_Selected);
    const QPointF punto = raton->position() - opcion.rect.topLeft();
    const ZonaTarjeta *z = d.zonaEn(punto);
    if (!z || z->tipo == ZonaPost::abrir || !z->mano)
        return QStyledItemDelegate::editorEvent(evento, modelo, opcion, indice);
    // The zones take the whole click: pressing them does not select the row.
    const QString llave = f.id + QLatin1Char('|') + QString::number(int(z->tipo)) + QLatin1Char('|') + QString::number(z->indice);
    if (tipo == QEvent::MouseButtonDblClick) {
        if (z->tipo == ZonaPost::foto) {
            m_pulsada.clear();
            m_dobleEn = llave;
            emit dobleClicFoto(f.id);
        }
        return true;
    }
    if (tipo == QEvent::MouseButtonPress) {
        m_pulsada = llave;
        return true;
    }
    if (m_pulsada != llave || !z->activa) {
        m_pulsada.clear();
        return true;
    }
    m_pulsada.clear();
    const QPoint global = raton->globalPosition().toPoint();
    if (z->tipo == ZonaPost::foto) {
        // The viewer opens once no second click came: a double click reacts instead.
        m_dobleEn.clear();
        const QString id = f.id;
        QTimer::singleShot(QApplication::doubleClickInterval(), this, [this, id, llave, global] {
            if (m_dobleEn == llave) {
                m_dobleEn.clear();
                return;
            }
            // Nothing once the card is gone (the post deleted, blocked or filtered out meanwhile).
            const int fila = m_filas.filaDe(id);
            if (fila < 0 || !m_filas.filas().at(fila).post || m_filas.filas().at(fila).post->imagenUrl.isEmpty())
                return;
            emit accion(id, ZonaPost::foto, -1, global);
        });
        return true;
    }
    emit accion(f.id, z->tipo, z->indice, global);
    return true;
}

bool DelegadoMuro::helpEvent(QHelpEvent *evento, QAbstractItemView *vista, const QStyleOptionViewItem &opcion,
                             const QModelIndex &indice)
{
    const int fila = indice.row();
    if (evento->type() != QEvent::ToolTip || fila < 0 || fila >= m_filas.filas().size()
        || m_filas.filas().at(fila).tipo != FilaMuro::Tipo::post)
        return QStyledItemDelegate::helpEvent(evento, vista, opcion, indice);
    const DisenoTarjetaPost &d = diseno(m_filas.filas().at(fila), opcion.rect.width(), opcion.state & QStyle::State_Selected);
    const ZonaTarjeta *z = d.zonaEn(QPointF(evento->pos()) - opcion.rect.topLeft());
    if (!z || z->ayuda.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(evento->globalPos(), z->ayuda, vista->viewport(), z->rect.translated(opcion.rect.topLeft()).toRect());
    return true;
}
