/*
 * Turns a chat's messages into picture and video tiles and shows them in an icon-mode list view.
 * fijarMensajes runs items over the messages, hands the result to ModeloGaleria and sets the
 * count; the view then has DelegadoGaleria paint its rows straight from the model's items. Clicks
 * and the row menu come back as row numbers, which activar and menuDe look up in the model.
 * Pointers from ModeloGaleria::item point into the model's own list, so they last only until fijar
 * replaces it.
 */
#include "chat/info/HojaGaleriaChat.h"

#include "chat/info/VisorVideoSheet.h"
#include "media/imagenes/TaBloquesMedia.h"
#include "media/visor/TaFiltroURL.h"
#include "media/imagenes/TaPintorImagenes.h"
#include "media/visor/TaVisorArchivos.h"
#include "model/TaMiniatura.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaPintura.h"

#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// The picture of a tile: a photo's stored thumbnail, a video's poster (none for view-once).
std::optional<QUrl> imagenDe(const ItemGaleria &it)
{
    if (it.esVideo)
        return urlPosterParaPintar(it.url, it.mensaje.verUnaVez);
    const QUrl u(it.url);
    // An empty or malformed address gives no picture, and paint then draws the placeholder.
    if (!u.isValid() || u.isEmpty())
        return std::nullopt;
    return urlMiniatura(u, 256);
}

// Paints from the model's item rather than through data(), whose texts serve accessibility and
// tooltips. Both pointers are borrowed, so the model and the image painter must outlive the
// delegate's last paint.
class DelegadoGaleria : public QStyledItemDelegate {
public:
    DelegadoGaleria(const ModeloGaleria *modelo, TaPintorImagenes *imagenes, QObject *parent)
        : QStyledItemDelegate(parent), m_modelo(modelo), m_imagenes(imagenes)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // Must equal the grid size set in the sheet's constructor: 96 + 6 = 102 pixels each way.
        return {HojaGaleriaChat::kLado + HojaGaleriaChat::kEspacio, HojaGaleriaChat::kLado + HojaGaleriaChat::kEspacio};
    }
    void paint(QPainter *p, const QStyleOptionViewItem &op, const QModelIndex &i) const override
    {
        const ItemGaleria *it = m_modelo->item(i.row());
        if (!it)
            return;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const int lado = HojaGaleriaChat::kLado;
        // Centres the tile in its cell. For a cell covering 0 to 101, center() rounds down to 50,
        // so the box runs from 50 - 48 + 0.5 = 2.5 to 98.5.
        const QRectF caja(op.rect.center().x() - lado / 2.0 + 0.5, op.rect.center().y() - lado / 2.0 + 0.5, lado, lado);
        const std::optional<QUrl> url = imagenDe(*it);
        // The test of url comes first because *url needs a value. False covers both no picture and
        // one that could not be painted now.
        const bool dibujada = url && m_imagenes->pintar(*p, caja, *url, i, TaAjuste::Llenar, 0, 10);
        if (!dibujada) {
            // The placeholder while it loads, and when there is no picture.
            p->fillPath(TaPintura::redondeado(caja, 10), TaColor::relleno().actual());
            TaPintura::simbolo(*p, caja, it->esVideo ? QStringLiteral("play.rectangle") : QStringLiteral("photo"), 22,
                               TaColor::etiqueta3().actual());
        }
        // Drawn after the picture or placeholder so that it lies on top, 4 pixels in from the
        // lower right corner: with the box ending at 98.5 the mark spans 72.5 to 94.5. The dark
        // copy, one pixel lower, goes first and acts as a shadow on pale posters.
        if (it->esVideo) {
            const QRectF marca(caja.right() - 4 - 22, caja.bottom() - 4 - 22, 22, 22);
            TaPintura::simbolo(*p, marca.translated(0, 1), QStringLiteral("play.circle.fill"), 20, QColor(0, 0, 0, 84));
            TaPintura::simbolo(*p, marca, QStringLiteral("play.circle.fill"), 20, Qt::white);
        }
        if (op.state & QStyle::State_MouseOver)
            p->fillPath(TaPintura::redondeado(caja, 10), QColor(255, 255, 255, 28));
        p->restore();
    }

private:
    const ModeloGaleria *m_modelo;
    TaPintorImagenes *m_imagenes;
};

} // namespace

QVariant ModeloGaleria::data(const QModelIndex &indice, int rol) const
{
    const ItemGaleria *it = item(indice.row());
    if (!it)
        return {};
    if (rol == Qt::AccessibleTextRole || rol == Qt::DisplayRole)
        return it->esVideo ? QStringLiteral("Video") : QStringLiteral("Foto");
    if (rol == Qt::ToolTipRole)
        return it->esVideo ? QStringLiteral("Reproducir") : QStringLiteral("Abrir");
    return {};
}

Qt::ItemFlags ModeloGaleria::flags(const QModelIndex &indice) const
{
    // A tile can be dragged only if TaFiltroURL::archivo accepts its address; other tiles still
    // open and select as usual.
    Qt::ItemFlags f = QAbstractListModel::flags(indice);
    const ItemGaleria *it = item(indice.row());
    if (it && TaFiltroURL::archivo(it->url))
        f |= Qt::ItemIsDragEnabled;
    return f;
}

QStringList ModeloGaleria::mimeTypes() const { return {QStringLiteral("text/uri-list"), QStringLiteral("text/plain")}; }

QMimeData *ModeloGaleria::mimeData(const QModelIndexList &indices) const
{
    // Only the first index is dragged, even if several are passed. A null result makes the view
    // start no drag.
    const ItemGaleria *it = indices.isEmpty() ? nullptr : item(indices.first().row());
    return it ? TaBloquesMedia::datosArrastre(it->url) : nullptr;
}

void ModeloGaleria::fijar(const QList<ItemGaleria> &items)
{
    // An equal list is left alone, because a reset would drop the selection and make the view lay
    // out again. The comparison includes the message stored in each item, not just its id and
    // address.
    if (items == m_items)
        return;
    beginResetModel();
    m_items = items;
    endResetModel();
}

const ItemGaleria *ModeloGaleria::item(int fila) const
{
    // Null for a row out of range, including the -1 of an invalid index, so callers test the
    // pointer instead of the row.
    return fila >= 0 && fila < m_items.size() ? &m_items[fila] : nullptr;
}

QList<ItemGaleria> HojaGaleriaChat::items(const QList<Mensaje> &mensajes)
{
    QList<ItemGaleria> r;
    for (const Mensaje &m : mensajes) {
        if (m.eliminado)
            continue;
        if (m.tipo == u"imagen" && !m.url.isEmpty()) {
            r.append({m.id, m.url, false, 0, m});
        } else if (m.tipo == u"galeria") {
            // The position counts empty entries too, so ids keep matching the album: message "a1"
            // with a picture, an empty entry and a picture gives "a1-0" and "a1-2".
            for (int p = 0; p < m.imagenes.size(); ++p)
                if (!m.imagenes[p].isEmpty())
                    r.append({m.id + QLatin1Char('-') + QString::number(p), m.imagenes[p], false, p, m});
        } else if (m.tipo == u"video" && !m.url.isEmpty()) {
            r.append({m.id, m.url, true, 0, m});
        }
    }
    return r;
}

HojaGaleriaChat::HojaGaleriaChat(const QString &titulo, std::function<void(const Mensaje &)> onIr, QWidget *parent)
    : HojaDestinoChat(QStringLiteral("hojaGaleria"), titulo, QStringLiteral("galeria.cerrar"),
                      QStringLiteral("Fotos y videos"), QStringLiteral("photo.on.rectangle"),
                      QStringLiteral("Todavía no hay fotos ni videos en este chat."), parent)
    , m_onIr(std::move(onIr))
    , m_abrirFoto([](const QString &url) { TaVisorArchivos::abrir(url, QString()); })
{
    setCeroVisible(true);
    m_modelo = new ModeloGaleria(this);
    m_lista = new QListView(this);
    m_lista->setObjectName(QStringLiteral("galeria"));
    m_lista->setViewMode(QListView::IconMode);
    m_lista->setMovement(QListView::Static);
    m_lista->setResizeMode(QListView::Adjust);
    m_lista->setUniformItemSizes(true);
    m_lista->setGridSize(QSize(kLado + kEspacio, kLado + kEspacio));
    m_lista->setSpacing(0);
    m_lista->setMouseTracking(true);
    prepararLista(m_lista, true);
    // setMovement(Static) above turns dragging off in the view, so these two calls must come after
    // it.
    m_lista->setDragEnabled(true);
    m_lista->setDragDropMode(QAbstractItemView::DragOnly);
    m_lista->setModel(m_modelo);
    m_imagenes = new TaPintorImagenes(m_lista, nullptr, nullptr, this);
    // The view does not take ownership of a delegate; making the list its parent is what gets it
    // deleted.
    m_lista->setItemDelegate(new DelegadoGaleria(m_modelo, m_imagenes, m_lista));
    connect(m_lista, &QListView::clicked, this, [this](const QModelIndex &i) { activar(i.row()); });
    conMenu(m_lista, [this](int fila) { return menuDe(fila); });
    contenido()->setContentsMargins(12, 12, 12, 0);
    contenido()->addWidget(m_lista, 1);
}

HojaGaleriaChat::~HojaGaleriaChat() = default;

void HojaGaleriaChat::fijarMensajes(const QList<Mensaje> &mensajes)
{
    // The count is of tiles, not messages: one album with five pictures counts as five.
    const QList<ItemGaleria> lista = items(mensajes);
    m_modelo->fijar(lista);
    fijarConteo(int(lista.size()));
}

QStringList HojaGaleriaChat::ids() const
{
    QStringList r;
    for (const ItemGaleria &it : m_modelo->items())
        r << it.id;
    return r;
}

void HojaGaleriaChat::activar(int fila)
{
    const ItemGaleria *it = m_modelo->item(fila);
    if (!it)
        return;
    const QUrl u(it->url);
    // The same address test guards the menu's open action, so a tile with a bad address does
    // nothing when clicked.
    if (!u.isValid() || u.isEmpty())
        return;
    if (!it->esVideo) {
        if (m_abrirFoto)
            m_abrirFoto(u.toString());
        return;
    }
    // At most one player stays open: the earlier one is closed before the next is made. Since the
    // sheet deletes itself on closing, m_visor is a QPointer and turns null by itself. open()
    // returns at once, so the code must not wait here for the video to end.
    if (m_visor)
        m_visor->close();
    auto *visor = new VisorVideoSheet(it->url, this);
    visor->setAttribute(Qt::WA_DeleteOnClose);
    m_visor = visor;
    visor->open();
}

QMenu *HojaGaleriaChat::menuDe(int fila)
{
    // An unknown row gets an empty menu, never null.
    QMenu *menu = nuevoMenu(QStringLiteral("menuGaleria"));
    const ItemGaleria *it = m_modelo->item(fila);
    if (!it)
        return menu;
    // A copy, because the messages may be replaced while the menu is up and that would leave the
    // pointer dangling.
    const ItemGaleria copia = *it;
    const QUrl u(copia.url);
    if (u.isValid() && !u.isEmpty()) {
        QAction *a = menu->addAction(
            TaIconos::icono(copia.esVideo ? QStringLiteral("play.circle") : QStringLiteral("eye"), TaColor::etiqueta().actual()),
            copia.esVideo ? QStringLiteral("Reproducir") : QStringLiteral("Abrir"));
        a->setObjectName(QStringLiteral("abrir"));
        connect(a, &QAction::triggered, this, [this, fila] { activar(fila); });
        agregarCompartir(menu, copia.url, QString());
    }
    agregarIrAlMensaje(menu, m_onIr, copia.mensaje, true);
    return menu;
}
