/*
 * Shows who answered today's mood question, as one row per colleague, for those with the right to
 * see it. FeedSeccionEquipo::refrescar is the centre: it asks the gate and the pulse store which
 * state holds, shows that state's card and hands the ordered answers to FeedModeloEquipo, which
 * turns the difference from its present rows into model signals. The list then paints through
 * FeedDelegadoAnimo, which gets its geometry and texts from feedDisenoFilaAnimo. A click or the
 * row's menu ends in the animarA signal, which is not emitted for my own row. The model and the
 * delegate each hold a copy of my uid, so both are set before the rows are.
 */
#include "feed/muro/cultura/EquipoCultura.h"

#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"
#include "feed/FeedPost.h"
#include "feed/FeedVistasImagen.h"
#include "feed/muro/cultura/AnimoCultura.h"
#include "feed/muro/cultura/CulturaMuro.h"
#include "feed/muro/cultura/SeccionesCultura.h"

#include "media/imagenes/TaCacheImagenes.h"
#include "permissions/TaAutorizacion.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/color/TaColor.h"
#include "theme/listas/TaErrorFila.h"
#include "theme/texto/TaEstilo.h"
#include "theme/listas/TaFocoSinRepintar.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaPintura.h"
#include "theme/color/TaSimbolo.h"
#include "theme/controles/TaTarjeta.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Rows out of place beyond which the list is given anew.
constexpr qsizetype kCambiosSueltos = 16;

// Painting and measuring share these fonts. A size changed in just one of the two places would
// make the text overflow or sit off centre in its rectangle.
QFont fuenteNombre() { return TaPintura::fuente(11, QFont::DemiBold, 0.06); }
QFont fuenteCara() { return TaPintura::fuente(17); }
QFont fuenteInsignia() { return TaPintura::fuente(10, QFont::DemiBold, 0.12); }

// The list sits in the page's scroll: it takes the height of all its rows and never scrolls
// itself, while only the rows in sight are painted.
class ListaEquipo : public QListView {
public:
    using QListView::QListView;
    QSize sizeHint() const override
    {
        // Without a model the count is 0 and the height is just the frame. The row height is the
        // constant the delegate also returns, so the two agree without asking each row.
        const int n = model() ? model()->rowCount() : 0;
        return QSize(QListView::sizeHint().width(), n * FeedDisenoFilaAnimo::alto + 2 * frameWidth());
    }
    // Equal to the hint, so a layout short of room cannot squeeze the list below its rows; with
    // the scroll bars off, the rows cut away would have no bar to reach them.
    QSize minimumSizeHint() const override { return sizeHint(); }
};

} // namespace

// Lays a row out from right to left, since the plane, the badge and the face have measured widths
// and the name takes what is left. The coordinates start at the row's own top left corner, so the
// painter has to be moved there first.
FeedDisenoFilaAnimo feedDisenoFilaAnimo(const FeedAnimo &a, const QString &miUid, int ancho)
{
    FeedDisenoFilaAnimo d;
    // Ownership goes by uid, not by name: two colleagues may share a name.
    d.propia = a.uid == miUid;
    d.nombre = d.propia ? QStringLiteral("Tú") : a.nombre;
    const FeedMood &paso = feedMoodDeValor(a.v10);
    d.emoji = QString::fromUtf8(paso.emoji);
    d.etiqueta = QString::fromUtf8(paso.etiqueta);
    d.valor = a.v10;
    // FeedModeloEquipo::data builds the same wordings for the tooltip and the accessible text, so
    // a change here has to be made there too.
    d.ayuda = d.propia ? QStringLiteral("Este eres tú") : QStringLiteral("Enviar un mensaje de ánimo a ") + a.nombre;
    d.accesible = d.nombre + QStringLiteral(": ") + d.etiqueta;
    // Padded 12 left and right, 8 top and bottom; 10 between the parts; from the right end.
    const double alto = FeedDisenoFilaAnimo::alto;
    // In a row 400 wide the content ends at 388. On my own row the badge ends there; on a
    // colleague's the plane does, and the badge ends 10 points before the plane's left edge.
    double derecha = ancho - 12;
    if (!d.propia) {
        const double lado = TaPintura::ladoSimbolo(10);
        d.avion = QRectF(derecha - lado, (alto - lado) / 2, lado, lado);
        derecha = d.avion.left() - 10;
    }
    const QFontMetricsF mi(fuenteInsignia());
    // The label gets 8 points on each side and 3 above and below. Its width is never limited, so a
    // long label takes room from the name.
    const QSizeF insignia(mi.horizontalAdvance(d.etiqueta) + 16, mi.height() + 6);
    d.insignia = QRectF(derecha - insignia.width(), (alto - insignia.height()) / 2, insignia.width(), insignia.height());
    const QFontMetricsF mc(fuenteCara());
    const double cara = mc.horizontalAdvance(d.emoji);
    d.cara = QRectF(d.insignia.left() - 10 - cara, (alto - mc.height()) / 2, cara, mc.height());
    d.avatar = QRectF(12, 8, 28, 28);
    // QRectF's right edge is left plus width, so this is 12 + 28 + 10 = 50 (an integer QRect would
    // give one less).
    const double x = d.avatar.right() + 10;
    // At least 8 points of space before the face.
    d.textoNombre = QRectF(x, 0, std::max(0.0, d.cara.left() - 8 - x), alto);
    return d;
}

// Title of a row's menu: my own row says "tu ánimo" instead of my name.
QString feedEtiquetaOpcionesAnimo(const FeedAnimo &a, const QString &miUid)
{
    return QStringLiteral("Opciones de ") + (a.uid == miUid ? QStringLiteral("tu ánimo") : a.nombre);
}

// ---------------------------------------------------------------------------------------------

void FeedModeloEquipo::fijar(const QList<FeedAnimo> &lista, const std::function<QString(const QString &)> &foto)
{
    // The new rows are built in full, photos included, before the model is touched. A photo that
    // changed in the directory therefore counts as a changed row even if the answer is the same.
    // Without a lookup function the photos are empty.
    QList<Fila> nuevas;
    nuevas.reserve(lista.size());
    for (const FeedAnimo &a : lista)
        nuevas.append(Fila{a, foto ? foto(a.uid) : QString()});
    // A first list or a new order of many rows is one reset: a thousand moves or inserts, each
    // signalled to the view, cost many times the reset's single layout.
    qsizetype fuera = std::abs(nuevas.size() - m_filas.size());
    // Counts the positions whose id differs, on top of the difference in length, and stops once
    // the limit is passed. With 20 rows, two added at the end give 2 and go row by row; two added
    // at the top shift the other rows, so the count reaches 17 and the model resets.
    for (qsizetype i = 0; i < std::min(nuevas.size(), m_filas.size()) && fuera <= kCambiosSueltos; ++i)
        if (nuevas.at(i).animo.id != m_filas.at(i).animo.id)
            ++fuera;
    if (m_filas.isEmpty() || fuera > kCambiosSueltos) {
        // An empty list given to an empty model ends here without a signal, which spares the view
        // a layout.
        if (m_filas == nuevas)
            return;
        // The rows have to change between the two calls: views drop their indexes and read the
        // model again on the second one.
        beginResetModel();
        m_filas = std::move(nuevas);
        endResetModel();
        return;
    }
    // Rows gone first (from the end), then row by row: in place, moved up from below, or new.
    QSet<QString> ids;
    // From here rows are matched by id, which relies on an id appearing once in a list.
    for (const Fila &f : nuevas)
        ids.insert(f.animo.id);
    // Going backwards keeps the positions still to be visited valid, as a removal shifts only the
    // rows after it.
    for (int i = int(m_filas.size()) - 1; i >= 0; --i)
        if (!ids.contains(m_filas.at(i).animo.id)) {
            beginRemoveRows({}, i, i);
            m_filas.removeAt(i);
            endRemoveRows();
        }
    // Before each step, rows 0 to i - 1 already match the new list. For example A B C becoming C A
    // D: B has been removed, C moves up from 1 to 0, A is then in place at 1, and D is inserted at
    // 2.
    for (int i = 0; i < nuevas.size(); ++i) {
        const Fila &f = nuevas.at(i);
        if (i < m_filas.size() && m_filas.at(i).animo.id == f.animo.id) {
            // Same answer with other contents, such as a new mood or photo: the row stays and is
            // just announced for repainting.
            if (!(m_filas.at(i) == f)) {
                m_filas[i] = f;
                emit dataChanged(index(i), index(i));
            }
            continue;
        }
        int desde = -1;
        // The search starts below i because the rows above are already settled.
        for (int j = i + 1; j < m_filas.size(); ++j)
            if (m_filas.at(j).animo.id == f.animo.id) {
                desde = j;
                break;
            }
        if (desde > i) {
            // For a move upwards, Qt's destination is the row to insert before, which is the same
            // number QList::move takes. A move downwards would need one more here, so the two
            // calls agree only because desde is greater than i.
            beginMoveRows({}, desde, desde, {}, i);
            m_filas.move(desde, i);
            endMoveRows();
            // The move carried the old contents along, so changes are compared and announced at
            // the new position, after the move has been closed.
            if (!(m_filas.at(i) == f)) {
                m_filas[i] = f;
                emit dataChanged(index(i), index(i));
            }
        } else {
            beginInsertRows({}, i, i);
            m_filas.insert(i, f);
            endInsertRows();
        }
    }
}

// A flat list: rows have no children, so a valid parent gives 0, as Qt expects of list models.
int FeedModeloEquipo::rowCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : int(m_filas.size()); }

QVariant FeedModeloEquipo::data(const QModelIndex &indice, int rol) const
{
    // An index kept from before the list shrank may point past the end; it gets an empty value
    // instead of reading out of range.
    if (!indice.isValid() || indice.row() >= m_filas.size())
        return {};
    const Fila &f = m_filas.at(indice.row());
    switch (rol) {
    // The real name even on my own row; "Tú" appears in the accessible text and in what the
    // delegate paints.
    case Qt::DisplayRole:
        return f.animo.nombre;
    case Qt::ToolTipRole:
        return f.animo.uid == m_miUid ? QStringLiteral("Este eres tú") : QStringLiteral("Enviar un mensaje de ánimo a ") + f.animo.nombre;
    case Qt::AccessibleTextRole:
        return (f.animo.uid == m_miUid ? QStringLiteral("Tú") : f.animo.nombre) + QStringLiteral(": ")
             + QString::fromUtf8(feedMoodDeValor(f.animo.v10).etiqueta);
    // Read by the delegate for the avatar, so painting a row needs no directory lookup.
    case rolFoto:
        return f.foto;
    case rolId:
        return f.animo.id;
    default:
        return {};
    }
}

// ---------------------------------------------------------------------------------------------

FeedDelegadoAnimo::FeedDelegadoAnimo(const QString &miUid, QObject *parent) : QStyledItemDelegate(parent), m_miUid(miUid) {}

// The height is the fixed row height whatever the contents. The 320 only stands in while the view
// has not given a width.
QSize FeedDelegadoAnimo::sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &) const
{
    return QSize(opcion.rect.width() > 0 ? opcion.rect.width() : 320, FeedDisenoFilaAnimo::alto);
}

void FeedDelegadoAnimo::paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const
{
    // The delegate needs the whole answer, not just roles, so it works with this model directly.
    // With a proxy model in between the cast gives null and nothing is painted.
    const auto *modelo = qobject_cast<const FeedModeloEquipo *>(indice.model());
    if (!modelo)
        return;
    const FeedAnimo &a = modelo->animo(indice.row());
    const QRect r = opcion.rect;
    // Computed at each paint with the row's present width, so a resize needs no stored geometry to
    // be renewed.
    const FeedDisenoFilaAnimo d = feedDisenoFilaAnimo(a, m_miUid, r.width());
    const bool encima = opcion.state & QStyle::State_MouseOver;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The layout's rectangles are relative to the row, hence the shift; restore() at the end
    // undoes it together with the pen, brush and font.
    p->translate(r.topLeft());
    if (encima)
        p->fillRect(QRectF(0, 0, r.width(), r.height()), TaColor::superficie2().actual());
    // The line belongs to the top of each row but the first, so none hangs under the last one. A
    // 0.5 pen centred at 0.25 covers 0 to 0.5 and stays inside the row.
    if (indice.row() > 0) {
        p->setPen(QPen(TaColor::separador().actual(), 0.5));
        p->drawLine(QPointF(52, 0.25), QPointF(r.width(), 0.25));
    }
    // Initials and colour come from the real name, so my own avatar does not turn into one made
    // from "Tú".
    TaAvatarCirculo::pintar(*p, d.avatar, feedDatosAvatar(a.nombre, feedIniciales(a.nombre), feedColorInt(a.nombre), 28,
                                                          indice.data(FeedModeloEquipo::rolFoto).toString()),
                            TaCacheImagenes::compartida());
    const QFont fn = fuenteNombre();
    p->setFont(fn);
    p->setPen(TaColor::etiqueta().actual());
    p->drawText(d.textoNombre, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetricsF(fn).elidedText(d.nombre, Qt::ElideRight, d.textoNombre.width()));
    // The 17 has to match fuenteCara, with which the face's rectangle was measured.
    feedPintarEmoji(*p, d.cara, d.emoji, 17);
    const TaColor color = TaColor::animo(d.valor);
    p->setPen(Qt::NoPen);
    p->setBrush(TaColor::tinte(color).actual());
    p->drawPath(TaPintura::capsula(d.insignia));
    p->setFont(fuenteInsignia());
    p->setPen(TaColor::textoBadge(color).actual());
    p->drawText(d.insignia, Qt::AlignCenter, d.etiqueta);
    // On my own row the plane's rectangle was left empty, as there is nobody to send to.
    if (!d.propia)
        TaPintura::simbolo(*p, d.avion, QStringLiteral("paperplane.fill"), 10,
                           encima ? TaColor::marca().actual() : TaColor::etiqueta2().actual());
    p->restore();
}

// ---------------------------------------------------------------------------------------------

FeedSeccionEquipo::FeedSeccionEquipo(FeedModelo &m, QWidget *parent)
    : QWidget(parent), m_modelo(m), m_puerta(&TaAutorizacion::compartida())
{
    setObjectName(QStringLiteral("seccionEquipo"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    m_cabecera = new FeedCabeceraSeccion(QStringLiteral("Ánimo del equipo hoy"), QStringLiteral("person.3.fill"),
                                         feedColorCultura(FeedCulturaSeccion::equipo), this);
    m_cabecera->setObjectName(QStringLiteral("cabeceraCultura"));
    v->addWidget(m_cabecera);
    // The cards for the different states are built once here and stacked in the same layout;
    // refrescar later decides which one is visible.
    m_comprobando = feedTarjetaCargandoCultura(QStringLiteral("Comprobando permisos…"), this);
    v->addWidget(m_comprobando);

    m_bloqueado = feedTarjetaCultura(this);
    m_bloqueado->setObjectName(QStringLiteral("bloqueoEquipo"));
    auto *bv = new QVBoxLayout(m_bloqueado);
    bv->setContentsMargins(0, 0, 0, 0);
    bv->setSpacing(4);
    auto *linea = new QHBoxLayout;
    linea->setSpacing(6);
    linea->addWidget(new TaSimbolo(QStringLiteral("lock"), 12, TaColor::etiqueta(), m_bloqueado));
    QLabel *aviso = taEtiqueta(QStringLiteral("Ver quién puso qué pide el permiso «Ver ánimo del equipo»."), TaEstilo::llamada,
                               TaColor::etiqueta(), m_bloqueado);
    aviso->setWordWrap(true);
    linea->addWidget(aviso, 1);
    bv->addLayout(linea);
    m_explicacion = taEtiqueta(QString(), TaEstilo::nota, TaColor::etiqueta2(), m_bloqueado);
    m_explicacion->setObjectName(QStringLiteral("motivoBloqueo"));
    m_explicacion->setWordWrap(true);
    bv->addWidget(m_explicacion);
    QLabel *nota = taEtiqueta(QStringLiteral("El promedio, la distribución y la tendencia de arriba son anónimos y los ve todo el equipo."),
                              TaEstilo::nota, TaColor::etiqueta2(), m_bloqueado);
    nota->setWordWrap(true);
    bv->addWidget(nota);
    v->addWidget(m_bloqueado);

    m_cargando = feedTarjetaCargandoCultura(QStringLiteral("Cargando las respuestas de hoy…"), this);
    v->addWidget(m_cargando);
    // The retry captures the feed model by reference, so the model has to outlive this widget.
    m_error = feedTarjetaErrorCultura(QStringLiteral("No se pudo cargar el pulso del equipo."), [&m] { m.reintentar(); }, this);
    v->addWidget(m_error);
    m_vacio = feedTarjetaCultura(this);
    m_vacio->setObjectName(QStringLiteral("vacioEquipo"));
    auto *vv = new QVBoxLayout(m_vacio);
    vv->setContentsMargins(0, 0, 0, 0);
    QLabel *nadie = taEtiqueta(QStringLiteral("Nadie ha respondido aún. Sé el primero en registrar tu ánimo de hoy."), TaEstilo::llamada,
                               TaColor::etiqueta2(), m_vacio);
    nadie->setWordWrap(true);
    vv->addWidget(nadie);
    v->addWidget(m_vacio);

    m_tarjetaLista = feedTarjetaCultura(this, std::nullopt, 0);
    m_tarjetaLista->setObjectName(QStringLiteral("tarjetaEquipo"));
    auto *lv = new QVBoxLayout(m_tarjetaLista);
    lv->setContentsMargins(0, 0, 0, 0);
    m_lista = new ListaEquipo(m_tarjetaLista);
    m_lista->setObjectName(QStringLiteral("listaEquipo"));
    m_lista->setFrameShape(QFrame::NoFrame);
    // The list is as tall as its rows and the page does the scrolling, so bars here would only
    // take width.
    m_lista->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Holds because the delegate gives a single height; the view can then measure one row instead
    // of each of them.
    m_lista->setUniformItemSizes(true);
    // The hover tint and the coloured plane depend on moves without a pressed button reaching the
    // list.
    m_lista->setMouseTracking(true);
    m_lista->setSelectionMode(QAbstractItemView::NoSelection);
    m_lista->setFocusPolicy(Qt::NoFocus);
    // Lets the card's own background show between and behind the rows.
    m_lista->viewport()->setAutoFillBackground(false);
    m_lista->setAutoFillBackground(false);
    m_lista->setContextMenuPolicy(Qt::CustomContextMenu);
    m_lista->viewport()->setCursor(Qt::PointingHandCursor);
    m_modeloEquipo = new FeedModeloEquipo(this);
    m_modeloEquipo->fijarMiUid(m.miUid());
    m_delegado = new FeedDelegadoAnimo(m.miUid(), this);
    m_lista->setModel(m_modeloEquipo);
    m_lista->setItemDelegate(m_delegado);
    taNoRepintarAlEnfocar(m_lista);
    lv->addWidget(m_lista);
    connect(m_lista, &QListView::clicked, this, [this](const QModelIndex &i) { animar(i.row()); });
    // For a scroll area the position comes in viewport coordinates, which is why both indexAt and
    // the mapping to the screen use it with the viewport. A request below the last row or off any
    // row opens nothing.
    connect(m_lista, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex i = m_lista->indexAt(pos);
        if (!i.isValid())
            return;
        // Lives on the stack: exec returns once the menu closes, and the chosen action has run by
        // then.
        QMenu menu(this);
        llenarMenuFila(&menu, i.row());
        menu.exec(m_lista->viewport()->mapToGlobal(pos));
    });
    // A new row count changes the height in sizeHint, but the layout keeps its stored value until
    // updateGeometry tells it to ask again.
    connect(m_modeloEquipo, &QAbstractItemModel::rowsInserted, m_lista, [this] { m_lista->updateGeometry(); });
    connect(m_modeloEquipo, &QAbstractItemModel::rowsRemoved, m_lista, [this] { m_lista->updateGeometry(); });
    // A picture that finishes loading after its row was painted appears through this repaint. With
    // the viewport as receiver, the connection ends with it.
    connect(&TaCacheImagenes::compartida(), &TaCacheImagenes::cargada, m_lista->viewport(), qOverload<>(&QWidget::update));
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, m_lista->viewport(), qOverload<>(&QWidget::update));
    v->addWidget(m_tarjetaLista);
    connect(m_puerta, &TaAutorizacion::cambio, this, &FeedSeccionEquipo::refrescar);
    refrescar();
}

void FeedSeccionEquipo::fijarPuerta(TaAutorizacion &puerta)
{
    // Cuts what the old gate had connected to this section, so its changes no longer refresh it.
    // Giving the same gate again does not leave two connections either.
    if (m_puerta)
        disconnect(m_puerta, nullptr, this, nullptr);
    m_puerta = &puerta;
    connect(m_puerta, &TaAutorizacion::cambio, this, &FeedSeccionEquipo::refrescar);
    refrescar();
}

// Looks the row up inside the error card; null if the card holds none.
TaErrorFila *FeedSeccionEquipo::error() const { return m_error->findChild<TaErrorFila *>(); }

// No gate counts as not allowed. This says nothing about whether the permissions have loaded;
// refrescar checks that separately and first.
bool FeedSeccionEquipo::permitido() const { return m_puerta && !m_puerta->bloqueo(TaPermiso::verClimaEquipo).has_value(); }

void FeedSeccionEquipo::ponerOrden(FeedOrdenEquipo o)
{
    // Choosing the order already in use does not sort the list again.
    if (o == m_orden)
        return;
    m_orden = o;
    refrescar();
}

void FeedSeccionEquipo::llenarMenuFila(QMenu *menu, int fila)
{
    // Emptied before the range check, so a row that no longer exists leaves an empty menu and not
    // the previous row's entries.
    menu->clear();
    if (fila < 0 || fila >= m_modeloEquipo->rowCount())
        return;
    // A copy, because the list may be refreshed while the menu is open; the actions must still
    // refer to the person it was opened for.
    const FeedAnimo a = m_modeloEquipo->animo(fila);
    const bool propia = a.uid == m_modelo.miUid();
    menu->setTitle(feedEtiquetaOpcionesAnimo(a, m_modelo.miUid()));
    QAction *enviar = menu->addAction(TaIconos::icono(QStringLiteral("paperplane"), TaColor::etiqueta().actual()), QStringLiteral("Enviar ánimo…"));
    enviar->setEnabled(!propia);
    connect(enviar, &QAction::triggered, this, [this, a] {
        // Checked again when triggered, with the uid of that moment and not the one the entry was
        // enabled with.
        if (a.uid != m_modelo.miUid())
            emit animarA(a);
    });
    QAction *copiar = menu->addAction(TaIconos::icono(QStringLiteral("doc.on.doc"), TaColor::etiqueta().actual()), QStringLiteral("Copiar nombre"));
    connect(copiar, &QAction::triggered, this, [nombre = a.nombre] {
        // Whatever the clipboard held goes: only the name is left.
        QClipboard *c = QApplication::clipboard();
        c->clear();
        c->setText(nombre);
    });
}

void FeedSeccionEquipo::animar(int fila)
{
    if (fila < 0 || fila >= m_modeloEquipo->rowCount())
        return;
    const FeedAnimo &a = m_modeloEquipo->animo(fila);
    if (a.uid != m_modelo.miUid())
        emit animarA(a);
}

// Safe to call as often as needed: it derives the header, the state and the rows anew from the
// gate and the stores. The constructor, a gate change and a new order all lead here.
void FeedSeccionEquipo::refrescar()
{
    FeedPulsoStore &p = m_modelo.pulso();
    const bool puede = permitido();
    m_cabecera->fijarDetalle(puede ? QStringLiteral("Pulsa a alguien para animarlo 💬") : QStringLiteral("Quién puso qué pide permiso"));
    // The order button exists only while the right does. It is made without a parent because the
    // header takes it over as its accessory.
    if (puede && !m_menuOrden) {
        m_menuOrden = new QToolButton;
        m_menuOrden->setObjectName(QStringLiteral("ordenEquipo"));
        m_menuOrden->setToolTip(QStringLiteral("Ordenar la lista"));
        m_menuOrden->setAccessibleName(QStringLiteral("Ordenar por"));
        m_menuOrden->setAutoRaise(true);
        m_menuOrden->setCursor(Qt::PointingHandCursor);
        m_menuOrden->setPopupMode(QToolButton::InstantPopup);
        m_menuOrden->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_menuOrden->setFont(TaPintura::fuente(11));
        auto *menu = new QMenu(m_menuOrden);
        menu->setTitle(QStringLiteral("Ordenar por"));
        // Refilled at each opening, so the check mark follows the current order and the icons take
        // the theme's present colour.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            menu->clear();
            const struct {
                const char *texto, *simbolo;
                FeedOrdenEquipo valor;
            } opciones[] = {{"Por ánimo", "face.smiling", FeedOrdenEquipo::animo}, {"Por nombre", "textformat.abc", FeedOrdenEquipo::nombre}};
            for (const auto &o : opciones) {
                QAction *a = menu->addAction(TaIconos::icono(QString::fromLatin1(o.simbolo), TaColor::etiqueta().actual()),
                                             QString::fromUtf8(o.texto));
                a->setCheckable(true);
                a->setChecked(m_orden == o.valor);
                // The order is captured by value, since the loop variable and the array are gone
                // by the time an entry is chosen.
                connect(a, &QAction::triggered, this, [this, v = o.valor] { ponerOrden(v); });
            }
        });
        m_menuOrden->setMenu(menu);
        m_cabecera->fijarAccesorio(m_menuOrden);
    } else if (!puede && m_menuOrden) {
        // Removing the accessory gives the button up to the header, so the pointer is cleared at
        // once; a right granted later then builds a new one.
        m_cabecera->fijarAccesorio(nullptr);
        m_menuOrden = nullptr;
    }
    if (m_menuOrden) {
        m_menuOrden->setText(m_orden == FeedOrdenEquipo::animo ? QStringLiteral("Por ánimo") : QStringLiteral("Por nombre"));
        m_menuOrden->setIcon(TaIconos::icono(m_orden == FeedOrdenEquipo::animo ? QStringLiteral("face.smiling") : QStringLiteral("textformat.abc"),
                                             TaColor::etiqueta2().actual(), 12));
    }
    // The first state that holds wins.
    if (!m_puerta || !m_puerta->cargado())
        m_estado = Estado::comprobando;
    else if (!puede)
        m_estado = Estado::bloqueado;
    else if (p.cargandoEquipo())
        m_estado = Estado::cargando;
    else if (p.errorEquipo())
        m_estado = Estado::error;
    else
        m_estado = Estado::lista;
    // Stays empty in any state but the list, and is still handed to the model at the end. Losing
    // the right therefore also clears the names from the model, not just from sight.
    QList<FeedAnimo> lista;
    if (m_estado == Estado::lista) {
        lista = p.equipoOrdenado(m_modelo.directorio(), m_orden);
        // Empty can be told only after asking the store, so this state is decided here and not in
        // the chain above.
        if (lista.isEmpty())
            m_estado = Estado::vacio;
    }
    if (m_estado == Estado::bloqueado)
        if (const std::optional<TaBloqueo> b = m_puerta->bloqueo(TaPermiso::verClimaEquipo))
            m_explicacion->setText(b->mensaje());
    // The state has a single value, so one of these cards is shown and the others are hidden.
    m_comprobando->setVisible(m_estado == Estado::comprobando);
    m_bloqueado->setVisible(m_estado == Estado::bloqueado);
    m_cargando->setVisible(m_estado == Estado::cargando);
    m_error->setVisible(m_estado == Estado::error);
    m_vacio->setVisible(m_estado == Estado::vacio);
    m_tarjetaLista->setVisible(m_estado == Estado::lista);
    // Set before the rows, so those announced next are already read and painted with the right
    // owner.
    m_modeloEquipo->fijarMiUid(m_modelo.miUid());
    m_delegado->fijarMiUid(m_modelo.miUid());
    const FeedMiembrosStore &dir = m_modelo.directorio();
    // The lookup runs only inside this call, so holding the directory by reference is enough.
    m_modeloEquipo->fijar(lista, [&dir](const QString &uid) { return dir.foto(uid); });
}
