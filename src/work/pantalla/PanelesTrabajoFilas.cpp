// The rows of the work screen's list panels: their item model (a refresh changes only the rows
// whose value changed) and the delegate that paints them from a kept image and answers their
// hit areas (a habit's mark button, a header's action, the all-habits row) and tooltips.
#include "work/pantalla/PanelesTrabajo.h"

#include "work/kit/FilasTrabajo.h"
#include "work/pantalla/FilaTareaTrabajo.h"

#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

// Feeds a list and draws it from a flat run of items of mixed types. New items enter through
// fijar, which either resets the model or announces single rows; the view then asks the delegate
// for sizes and painting, and the delegate reads the items straight from the model instead of
// through roles. Each row's picture is kept under its type and id and redrawn when the item,
// theme, scale or size differs. Clicks on hit areas leave the delegate as the signals marcar and
// boton, carrying the item's id.
void ModeloPanelTrabajo::fijar(QList<ItemPanelTrabajo> items)
{
    // The sizes must be compared first: this form of std::equal reads as many elements from
    // m_items as items has.
    const bool mismos = items.size() == m_items.size()
        && std::equal(items.cbegin(), items.cend(), m_items.cbegin(), [](const ItemPanelTrabajo &a, const ItemPanelTrabajo &b) {
               return a.tipo == b.tipo && a.id == b.id;
           });
    // Any change in the sequence of types and ids resets the model, and with it the view's
    // selection. [A, B] becoming [B, A] resets; A with a new name but the same id does not.
    if (!mismos) {
        beginResetModel();
        m_items = std::move(items);
        endResetModel();
        return;
    }
    for (int i = 0; i < items.size(); ++i)
        if (!(items[i] == m_items[i])) {
            // The item is stored before the signal goes out, because views read the model again in
            // response to it.
            m_items[i] = std::move(items[i]);
            emit dataChanged(index(i), index(i));
        }
}

// Finds the first selectable row with this id, or -1. A header or another unselectable row with
// the same id is passed over.
int ModeloPanelTrabajo::filaDe(const QString &id) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].seleccionable() && m_items[i].id == id)
            return i;
    return -1;
}

int ModeloPanelTrabajo::rowCount(const QModelIndex &padre) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return padre.isValid() ? 0 : int(m_items.size());
}

QVariant ModeloPanelTrabajo::data(const QModelIndex &indice, int rol) const
{
    if (!indice.isValid() || indice.row() >= m_items.size())
        return {};
    const ItemPanelTrabajo &it = m_items[indice.row()];
    switch (rol) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // Spaces, goals and habits keep their name in their own record; the other types show the
        // item's plain text.
        switch (it.tipo) {
        case ItemPanelTrabajo::Tipo::espacio:
            return it.espacio.espacio.nombre;
        case ItemPanelTrabajo::Tipo::meta:
            return it.meta.meta.nombre;
        case ItemPanelTrabajo::Tipo::habito:
            return it.habito.habito.nombre;
        default:
            return it.texto;
        }
    case rolId:
        return it.id;
    case rolTipo:
        return int(it.tipo);
    default:
        return {};
    }
}

Qt::ItemFlags ModeloPanelTrabajo::flags(const QModelIndex &indice) const
{
    if (!indice.isValid() || indice.row() >= m_items.size())
        return Qt::NoItemFlags;
    const ItemPanelTrabajo &it = m_items[indice.row()];
    // Rows that cannot be selected stay enabled. The sideways swipe in PanelListaTrabajo reads the
    // selectable flag too and ignores rows without it.
    return it.seleccionable() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
}

DelegadoPanelTrabajo::DelegadoPanelTrabajo(ModeloPanelTrabajo &modelo, const QHash<QString, Persona> &dir, QObject *parent)
    : QStyledItemDelegate(parent), m_modelo(modelo), m_dir(dir)
{
    // A reset may drop rows, so their pictures go too. A dataChanged needs no clearing, since
    // paint compares the stored item with the current one.
    connect(&modelo, &QAbstractItemModel::modelReset, this, [this] { m_cache.clear(); });
}

// A header's action text, right-aligned in its row; none without one.
QRectF rectAccionCabecera(const QRectF &fila, const ItemPanelTrabajo &it)
{
    if (it.tipo != ItemPanelTrabajo::Tipo::cabecera || it.accion.isEmpty())
        return {};
    // Painting and click testing both use this rectangle, so they agree. In a row 300 wide and 30
    // high at the origin, an action text 40 wide gives a width of 48, left edge 300 - 12 - 48 =
    // 240, top 8 and height 22.
    const double ancho = QFontMetricsF(taFuente(TaEstilo::nota)).horizontalAdvance(it.accion) + 8;
    return QRectF(fila.right() - 12 - ancho, fila.top() + 8, ancho, fila.height() - 8);
}

QSize DelegadoPanelTrabajo::sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const
{
    // value() gives a default item for a row out of range instead of failing, and the reference
    // keeps that temporary alive to the end of the method.
    const ItemPanelTrabajo &it = m_modelo.items().value(indice.row());
    // As wide as the list shows: the option's rect kept the width from before the vertical scroll
    // bar came, so the rows ran under it and the list scrolled sideways ("Nueva" half hidden).
    const auto *vista = qobject_cast<const QAbstractItemView *>(opcion.widget);
    // Rows never get narrower than 200: a viewport of 180 still yields 200. Without a view, the
    // option's own width stands in.
    const int ancho = std::max(200, vista ? vista->viewport()->width() : opcion.rect.width());
    switch (it.tipo) {
    case ItemPanelTrabajo::Tipo::cabecera:
        return {ancho, 30};
    case ItemPanelTrabajo::Tipo::espacio:
        // A space with at least one counted in total gets 16 more in height than an empty one.
        return {ancho, it.espacio.total >= 1 ? 76 : 60};
    case ItemPanelTrabajo::Tipo::meta:
        return {ancho, 64};
    case ItemPanelTrabajo::Tipo::habito:
        return {ancho, it.habito.habito.cantidad >= 2 ? 64 : 56};
    case ItemPanelTrabajo::Tipo::linea:
        return {ancho, 44};
    case ItemPanelTrabajo::Tipo::boton:
        return {ancho, 40};
    case ItemPanelTrabajo::Tipo::seccion:
        return {ancho, 44};
    }
    // Reached only if the type holds a value outside the cases above.
    return {ancho, 40};
}

// Draws one item inside r and knows nothing of the view's state. What is drawn has to come from
// the item, the theme or the directory; hover is left to paint.
void DelegadoPanelTrabajo::pintarItem(QPainter &p, const QRectF &r, const ItemPanelTrabajo &it) const
{
    switch (it.tipo) {
    case ItemPanelTrabajo::Tipo::cabecera: {
        const std::optional<TaColor> tinta = it.color ? std::optional(TaColor::textoBadge(*it.color)) : std::nullopt;
        double x = r.left() + 16;
        if (!it.icono.isEmpty()) {
            p.setFont(TaIconos::fuente(11, true));
            p.setPen(tinta ? tinta->actual() : taColorDe(TaEstilo::seccion).actual());
            p.drawText(QRectF(x, r.top() + 8, 14, r.height() - 8), Qt::AlignCenter, TaIconos::glifo(it.icono));
            x += 14 + 6;
        }
        const QRectF accion = rectAccionCabecera(r, it);
        if (!accion.isNull()) {
            taEstilo(p, TaEstilo::nota, TaColor::marca());
            p.drawText(accion, Qt::AlignRight | Qt::AlignVCenter, it.accion);
        }
        taEstilo(p, TaEstilo::seccion, tinta);
        QString texto = it.texto;
        // A negative count means no count; zero is shown.
        if (it.conteo >= 0)
            texto += QStringLiteral("  ") + QString::number(it.conteo);
        // The title ends 8 before the action, or 12 before the row's edge without one. With the
        // action starting at 240 the end is 232; a title after an icon starts at 16 + 14 + 6 = 36
        // and has 196 to fill. The maximum with zero covers rows too narrow for any title.
        const double fin = accion.isNull() ? r.right() - 12 : accion.left() - 8;
        p.drawText(QRectF(x, r.top() + 8, std::max(0.0, fin - x), r.height() - 8), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(texto, Qt::ElideRight, int(std::max(0.0, fin - x))));
        return;
    }
    case ItemPanelTrabajo::Tipo::espacio:
        pintarFilaEspacio(p, r, it.espacio, m_dir);
        return;
    case ItemPanelTrabajo::Tipo::meta:
        pintarFilaMeta(p, r, it.meta);
        return;
    case ItemPanelTrabajo::Tipo::habito:
        pintarFilaHabito(p, r, it.habito);
        return;
    case ItemPanelTrabajo::Tipo::linea:
        taEstilo(p, TaEstilo::llamada, TaColor::etiqueta2());
        p.drawText(r.adjusted(16, 0, -16, 0), Qt::AlignCenter, it.texto);
        return;
    case ItemPanelTrabajo::Tipo::boton: {
        const QRectF b = r.adjusted(8, 4, -8, -4);
        p.setPen(QPen(TaColor::separador().actual(), 0.5));
        p.setBrush(TaColor::superficie().actual());
        p.drawRoundedRect(b, 12, 12);
        p.setFont(TaIconos::fuente(13, true));
        p.setPen(TaColor::marca().actual());
        p.drawText(QRectF(b.left() + 12, b.top(), 16, b.height()), Qt::AlignCenter, TaIconos::glifo(QStringLiteral("list.bullet")));
        taEstilo(p, TaEstilo::subencabezado, TaColor::marca());
        p.drawText(b.adjusted(36, 0, -12, 0), Qt::AlignLeft | Qt::AlignVCenter, it.texto);
        return;
    }
    case ItemPanelTrabajo::Tipo::seccion: {
        const QRectF b = r.adjusted(8, 2, -8, -2);
        p.setPen(it.seleccionado ? Qt::NoPen : QPen(TaColor::separador().actual(), 0.5));
        p.setBrush(it.seleccionado ? marcaSolidaEmpresa().actual() : TaColor::superficie().actual());
        p.drawRoundedRect(b, 16, 16);
        // The section's symbol in its colour on a 22-point tile, then its title.
        static const char *simbolos[] = {"target", "chart.line.uptrend.xyaxis", "square.grid.2x2", "chart.bar.fill", "list.bullet"};
        // A section row carries its number as its id. Text that is no number gives 0 and "7" is
        // held to 4, so the index stays inside the five symbols. A new section needs its symbol
        // and this upper bound changed together.
        const int s = std::clamp(it.id.toInt(), 0, 4);
        const ColorSeccion cs = colorSeccion(SeccionResumen(s));
        const TaColor color = cs.marca ? TaColor::marca() : taDinamico(cs.oscuro, cs.claro);
        // Centred in height on the card. With the card starting at 8, the tile runs from 17.12 to
        // 39.12 and the title starts at 45.2, which is the 9.12 + 22 + 6.08 used below.
        const QRectF tile(b.left() + 9.12, b.center().y() - 11, 22, 22);
        p.setPen(Qt::NoPen);
        // On the solid selected card the tile is a faint white veil (46 of 255) and its symbol
        // white; otherwise both take the section's colour.
        p.setBrush(it.seleccionado ? QColor(255, 255, 255, 46) : TaColor::tinte(color).actual());
        p.drawRoundedRect(tile, 6, 6);
        p.setFont(TaIconos::fuente(13, true));
        p.setPen(it.seleccionado ? QColor(Qt::white) : color.actual());
        p.drawText(tile, Qt::AlignCenter, TaIconos::glifo(QString::fromLatin1(simbolos[s])));
        taEstilo(p, TaEstilo::encabezado, it.seleccionado ? TaColor::deArgb(0xFFFFFFFF) : TaColor::etiqueta());
        p.drawText(b.adjusted(9.12 + 22 + 6.08, 0, -12, 0), Qt::AlignLeft | Qt::AlignVCenter, it.texto);
        return;
    }
    }
}

void DelegadoPanelTrabajo::paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const
{
    const ItemPanelTrabajo &it = m_modelo.items().value(indice.row());
    const QRectF r = opcion.rect;
    const qreal ratio = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    // Packs what changes a picture without changing the item: brand colour in the upper half, dark
    // mode at bit 1, scale from bit 8, width from bit 16. Shifts bind before the exclusive or.
    // Anything new in the theme that pintarItem depends on must enter here, or old pictures stay
    // on screen.
    const quint64 clave = (quint64(TaColor::marca().actual().rgba()) << 32) ^ (quint64(TaApariencia::compartida().oscuro()) << 1)
        ^ (quint64(ratio * 100) << 8) ^ quint64(r.width()) << 16;
    // Looking up a missing key inserts an empty entry, whose null image forces the first drawing
    // below.
    Guardada &g = m_cache[QString::number(int(it.tipo)) + QLatin1Char(':') + it.id];
    // The size is compared in device pixels: a 300 by 64 row at scale 1.5 needs an image of 450 by
    // 96.
    if (g.imagen.isNull() || !(g.item == it) || g.clave != clave || g.imagen.size() != (r.size() * ratio).toSize()) {
        ++m_pintadas;
        g.imagen = QPixmap((r.size() * ratio).toSize());
        // Set before the painter opens, so that pintarItem works in logical units at any scale.
        g.imagen.setDevicePixelRatio(ratio);
        // A new pixmap has undefined content; clearing it lets the list's background show around
        // the cards.
        g.imagen.fill(Qt::transparent);
        QPainter pp(&g.imagen);
        pp.setRenderHint(QPainter::Antialiasing);
        // Drawn from the origin, not from the row's position, so scrolling can reuse the image.
        pintarItem(pp, QRectF(QPointF(0, 0), r.size()), it);
        g.item = it;
        g.clave = clave;
    }
    p->drawPixmap(r.topLeft(), g.imagen);
    // The hover highlight over a row card.
    if (it.seleccionable() && (opcion.state & QStyle::State_MouseOver) && !(opcion.state & QStyle::State_Selected)) {
        // Hover goes over the finished image rather than into it, so moving the pointer redraws no
        // picture. Selected rows get none.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        QColor c = TaColor::relleno().actual();
        c.setAlphaF(c.alphaF() * 0.6);
        p->setBrush(c);
        p->drawRoundedRect(r.adjusted(8, 2, -8, -2), 16, 16);
        p->restore();
    }
}

bool DelegadoPanelTrabajo::editorEvent(QEvent *evento, QAbstractItemModel *modelo, const QStyleOptionViewItem &opcion,
                                       const QModelIndex &indice)
{
    const ItemPanelTrabajo &it = m_modelo.items().value(indice.row());
    // Press, double click and release are all claimed over a hit area, but only the release sends
    // a signal. Leaving the press to the base class would split one click between two handlers.
    if (evento->type() == QEvent::MouseButtonPress || evento->type() == QEvent::MouseButtonRelease
        || evento->type() == QEvent::MouseButtonDblClick) {
        auto *raton = static_cast<QMouseEvent *>(evento);
        if (raton->button() == Qt::LeftButton) {
            if (it.tipo == ItemPanelTrabajo::Tipo::habito && rectMarcaHabito(opcion.rect).contains(raton->position())) {
                // The mark button takes the whole click: it does not select the row.
                if (evento->type() == QEvent::MouseButtonRelease)
                    emit marcar(it.id);
                return true;
            }
            if (it.tipo == ItemPanelTrabajo::Tipo::boton) {
                // Header actions send this same signal, so a receiver tells them from button rows
                // by the id alone.
                if (evento->type() == QEvent::MouseButtonRelease)
                    emit boton(it.id);
                return true;
            }
            if (it.tipo == ItemPanelTrabajo::Tipo::cabecera && rectAccionCabecera(opcion.rect, it).contains(raton->position())) {
                if (evento->type() == QEvent::MouseButtonRelease)
                    emit boton(it.id);
                return true;
            }
        }
    }
    return QStyledItemDelegate::editorEvent(evento, modelo, opcion, indice);
}

bool DelegadoPanelTrabajo::helpEvent(QHelpEvent *evento, QAbstractItemView *vista, const QStyleOptionViewItem &opcion,
                                     const QModelIndex &indice)
{
    if (evento->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(evento, vista, opcion, indice);
    // The model offers no tooltip role, so the base class would have nothing to show; the text is
    // chosen here.
    const ItemPanelTrabajo &it = m_modelo.items().value(indice.row());
    QString texto;
    switch (it.tipo) {
    case ItemPanelTrabajo::Tipo::espacio:
        // The pointer's position goes along with the row, so the text can differ between parts of
        // it.
        texto = ayudaFilaEspacio(opcion.rect, it.espacio, evento->pos());
        break;
    case ItemPanelTrabajo::Tipo::meta:
        texto = it.meta.meta.nombre;
        break;
    case ItemPanelTrabajo::Tipo::habito:
        texto = ayudaFilaHabito(opcion.rect, it.habito, evento->pos());
        break;
    case ItemPanelTrabajo::Tipo::boton:
        texto = QStringLiteral("Ver la lista completa de hábitos activos, agrupada por frecuencia");
        break;
    default:
        break;
    }
    if (texto.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(evento->globalPos(), texto, vista->viewport(), opcion.rect);
    // Counts as handled even with no text, since hiding the old tooltip is then the answer.
    return true;
}
