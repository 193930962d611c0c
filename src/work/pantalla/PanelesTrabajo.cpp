#include "work/pantalla/PanelesTrabajo.h"

#include "work/pantalla/AccionesPanelesTrabajo.h"
#include "work/pantalla/PanelTareasTrabajo.h"

#include "work/FechasTrabajo.h"
#include "work/TrabajoModelo.h"
#include "work/kit/FilasTrabajo.h"
#include "work/kit/VaciosTrabajo.h"
#include "work/pantalla/FilaTareaTrabajo.h"

#include "theme/TaApariencia.h"
#include "theme/TaColor.h"
#include "theme/TaErrorPanel.h"
#include "theme/TaEstilo.h"
#include "theme/TaPintura.h"
#include "theme/TaHoja.h"
#include "theme/TaIconos.h"
#include "theme/TaLienzo.h"
#include "theme/TaSeleccionLista.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QWheelEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

void SegmentoTrabajo::fijarSimbolo(const QString &simbolo)
{
    m_simbolo = simbolo;
    setToolTip(text());
    updateGeometry();
    update();
}

QSize SegmentoTrabajo::sizeHint() const
{
    if (!m_simbolo.isEmpty())
        return {36, 26};
    const QFontMetrics fm(taFuente(TaEstilo::subencabezado));
    return {fm.horizontalAdvance(text()) + 16, 26};
}

void SegmentoTrabajo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (isChecked()) {
        p.setPen(QPen(TaColor::separador().actual(), 0.5));
        p.setBrush(TaColor::superficie().actual());
        p.drawRoundedRect(r, 8, 8);
    } else if (m_encima) {
        p.setPen(Qt::NoPen);
        p.setBrush(TaColor::relleno().actual());
        p.drawRoundedRect(r, 8, 8);
    }
    const QColor tinta =
        !isEnabled() ? TaColor::etiqueta3().actual() : isChecked() ? TaColor::marca().actual() : TaColor::etiqueta2().actual();
    if (!m_simbolo.isEmpty()) {
        TaPintura::simbolo(p, r, m_simbolo, 15, tinta);
        return;
    }
    QFont f = taFuente(TaEstilo::subencabezado);
    f.setWeight(isChecked() ? QFont::DemiBold : QFont::Normal);
    p.setFont(f);
    p.setPen(tinta);
    p.drawText(r, Qt::AlignCenter, p.fontMetrics().elidedText(text(), Qt::ElideRight, int(r.width()) - 4));
}

void SegmentoTrabajo::enterEvent(QEnterEvent *evento)
{
    m_encima = true;
    update();
    QToolButton::enterEvent(evento);
}

void SegmentoTrabajo::leaveEvent(QEvent *evento)
{
    m_encima = false;
    update();
    QToolButton::leaveEvent(evento);
}

namespace {

class PulsacionLarga : public QObject {
public:
    explicit PulsacionLarga(QAbstractItemView *vista) : QObject(vista), m_vista(vista)
    {
        m_reloj.setSingleShot(true);
        m_reloj.setInterval(350);
        QObject::connect(&m_reloj, &QTimer::timeout, this, [this] {
            if (m_vista->indexAt(m_punto).isValid())
                emit m_vista->customContextMenuRequested(m_punto);
        });
        vista->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *evento) override
    {
        switch (evento->type()) {
        case QEvent::MouseButtonPress: {
            auto *e = static_cast<QMouseEvent *>(evento);
            if (e->button() == Qt::LeftButton) {
                m_punto = e->position().toPoint();
                m_reloj.start();
            }
            break;
        }
        case QEvent::MouseMove:
            if (m_reloj.isActive() && (static_cast<QMouseEvent *>(evento)->position().toPoint() - m_punto).manhattanLength() > 6)
                m_reloj.stop();
            break;
        case QEvent::MouseButtonRelease:
        case QEvent::Leave:
        case QEvent::DragEnter:
            m_reloj.stop();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QAbstractItemView *m_vista;
    QTimer m_reloj;
    QPoint m_punto;
};

} // namespace

void pulsacionLargaAbreMenu(QAbstractItemView *vista)
{
    new PulsacionLarga(vista);
}

LineaTrabajo::LineaTrabajo(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(1);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineaTrabajo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), TaColor::separador().actual());
}

QList<QToolButton *> segmentosTrabajo(QWidget *padre, const QStringList &textos, const QString &nombreBase)
{
    QList<QToolButton *> r;
    auto *grupo = new QButtonGroup(padre);
    grupo->setExclusive(true);
    for (int i = 0; i < textos.size(); ++i) {
        auto *b = new SegmentoTrabajo(padre);
        b->setObjectName(nombreBase + QLatin1Char('.') + QString::number(i));
        b->setText(textos[i]);
        b->setAccessibleName(textos[i]);
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        grupo->addButton(b, i);
        r.append(b);
    }
    return r;
}

// --- model ----------------------------------------------------------------------------------------

void ModeloPanelTrabajo::fijar(QList<ItemPanelTrabajo> items)
{
    const bool mismos = items.size() == m_items.size()
        && std::equal(items.cbegin(), items.cend(), m_items.cbegin(), [](const ItemPanelTrabajo &a, const ItemPanelTrabajo &b) {
               return a.tipo == b.tipo && a.id == b.id;
           });
    if (!mismos) {
        beginResetModel();
        m_items = std::move(items);
        endResetModel();
        return;
    }
    for (int i = 0; i < items.size(); ++i)
        if (!(items[i] == m_items[i])) {
            m_items[i] = std::move(items[i]);
            emit dataChanged(index(i), index(i));
        }
}

int ModeloPanelTrabajo::filaDe(const QString &id) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].seleccionable() && m_items[i].id == id)
            return i;
    return -1;
}

int ModeloPanelTrabajo::rowCount(const QModelIndex &padre) const
{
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
    return it.seleccionable() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
}

// --- delegate -------------------------------------------------------------------------------------

DelegadoPanelTrabajo::DelegadoPanelTrabajo(ModeloPanelTrabajo &modelo, const QHash<QString, Persona> &dir, QObject *parent)
    : QStyledItemDelegate(parent), m_modelo(modelo), m_dir(dir)
{
    connect(&modelo, &QAbstractItemModel::modelReset, this, [this] { m_cache.clear(); });
}

// A header's action text, right-aligned in its row; none without one.
QRectF rectAccionCabecera(const QRectF &fila, const ItemPanelTrabajo &it)
{
    if (it.tipo != ItemPanelTrabajo::Tipo::cabecera || it.accion.isEmpty())
        return {};
    const double ancho = QFontMetricsF(taFuente(TaEstilo::nota)).horizontalAdvance(it.accion) + 8;
    return QRectF(fila.right() - 12 - ancho, fila.top() + 8, ancho, fila.height() - 8);
}

QSize DelegadoPanelTrabajo::sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const
{
    const ItemPanelTrabajo &it = m_modelo.items().value(indice.row());
    // As wide as the list shows: the option's rect kept the width from before the vertical scroll
    // bar came, so the rows ran under it and the list scrolled sideways ("Nueva" half hidden).
    const auto *vista = qobject_cast<const QAbstractItemView *>(opcion.widget);
    const int ancho = std::max(200, vista ? vista->viewport()->width() : opcion.rect.width());
    switch (it.tipo) {
    case ItemPanelTrabajo::Tipo::cabecera:
        return {ancho, 30};
    case ItemPanelTrabajo::Tipo::espacio:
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
    return {ancho, 40};
}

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
        if (it.conteo >= 0)
            texto += QStringLiteral("  ") + QString::number(it.conteo);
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
        const int s = std::clamp(it.id.toInt(), 0, 4);
        const ColorSeccion cs = colorSeccion(SeccionResumen(s));
        const TaColor color = cs.marca ? TaColor::marca() : taDinamico(cs.oscuro, cs.claro);
        const QRectF tile(b.left() + 9.12, b.center().y() - 11, 22, 22);
        p.setPen(Qt::NoPen);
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
    const quint64 clave = (quint64(TaColor::marca().actual().rgba()) << 32) ^ (quint64(TaApariencia::compartida().oscuro()) << 1)
        ^ (quint64(ratio * 100) << 8) ^ quint64(r.width()) << 16;
    Guardada &g = m_cache[QString::number(int(it.tipo)) + QLatin1Char(':') + it.id];
    if (g.imagen.isNull() || !(g.item == it) || g.clave != clave || g.imagen.size() != (r.size() * ratio).toSize()) {
        ++m_pintadas;
        g.imagen = QPixmap((r.size() * ratio).toSize());
        g.imagen.setDevicePixelRatio(ratio);
        g.imagen.fill(Qt::transparent);
        QPainter pp(&g.imagen);
        pp.setRenderHint(QPainter::Antialiasing);
        pintarItem(pp, QRectF(QPointF(0, 0), r.size()), it);
        g.item = it;
        g.clave = clave;
    }
    p->drawPixmap(r.topLeft(), g.imagen);
    // The hover highlight over a row card.
    if (it.seleccionable() && (opcion.state & QStyle::State_MouseOver) && !(opcion.state & QStyle::State_Selected)) {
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
    const ItemPanelTrabajo &it = m_modelo.items().value(indice.row());
    QString texto;
    switch (it.tipo) {
    case ItemPanelTrabajo::Tipo::espacio:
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
    return true;
}

// --- empty state ----------------------------------------------------------------------------------

VacioPanelTrabajo::VacioPanelTrabajo(const QString &titulo, const QString &simbolo, const QString &descripcion,
                                     const QList<std::pair<QString, std::function<void()>>> &botones, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("vacioPanel"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(16, 24, 16, 24);
    auto *nd = new NoDisponibleTrabajo(titulo, simbolo, descripcion, this);
    nd->setMinimumHeight(190);
    v->addWidget(nd);
    auto *fila = new QHBoxLayout;
    fila->addStretch(1);
    bool primero = true;
    for (const auto &[texto, accion] : botones) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QStringLiteral("vacio.") + texto);
        b->setCursor(Qt::PointingHandCursor);
        b->setDefault(primero);
        primero = false;
        connect(b, &QPushButton::clicked, this, [accion] { accion(); });
        fila->addWidget(b);
    }
    fila->addStretch(1);
    v->addLayout(fila);
    v->addStretch(1);
}

// --- list panels ----------------------------------------------------------------------------------

namespace {

QListView *listaPanel(QWidget *padre, const QString &nombre)
{
    auto *l = new QListView(padre);
    l->setObjectName(nombre);
    l->setFrameShape(QFrame::NoFrame);
    l->setUniformItemSizes(false);
    l->setResizeMode(QListView::Adjust);
    // Its rows are as wide as it shows, never wider: no sideways scroll once the vertical scroll
    // bar takes its room (the rows kept the width from before it and ran under it).
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->setMouseTracking(true);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    l->setContextMenuPolicy(Qt::CustomContextMenu);
    l->viewport()->setAutoFillBackground(false);
    l->setAutoFillBackground(false);
    return l;
}

} // namespace

PanelListaTrabajo::PanelListaTrabajo(TrabajoModelo &modelo, Tipo tipo, QWidget *parent)
    : QWidget(parent), m_modelo(modelo), m_tipo(tipo)
{
    static const char *nombres[] = {"panelEspacios", "panelMetas", "panelHabitos"};
    setObjectName(QString::fromLatin1(nombres[int(tipo)]));
    taLienzo(this);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    m_pila = new QStackedWidget(this);
    v->addWidget(m_pila);
    m_esqueleto = new EsqueletoListaTrabajo(6, m_pila);
    m_pila->addWidget(m_esqueleto);
    static const char *titulosError[] = {"No se pudieron cargar los espacios", "No se pudieron cargar las metas",
                                         "No se pudieron cargar los hábitos"};
    m_error = new TaErrorPanel(QString(), QString::fromUtf8(titulosError[int(tipo)]),
                               [this] {
                                   switch (m_tipo) {
                                   case Tipo::espacios:
                                       m_modelo.espacios().start(m_modelo.empresaId());
                                       break;
                                   case Tipo::metas:
                                       m_modelo.metas().start(m_modelo.empresaId());
                                       break;
                                   case Tipo::habitos:
                                       m_modelo.habitos().start(m_modelo.empresaId(), m_modelo.miUid());
                                       break;
                                   }
                               },
                               m_pila);
    m_pila->addWidget(m_error);
    m_sinResultados = new QWidget(m_pila);
    {
        auto *sv = new QVBoxLayout(m_sinResultados);
        sv->addStretch(1);
        auto *icono = new QLabel(TaIconos::glifo(QStringLiteral("magnifyingglass")), m_sinResultados);
        icono->setFont(TaIconos::fuente(40, true));
        icono->setAlignment(Qt::AlignCenter);
        sv->addWidget(icono);
        m_textoSinResultados = new QLabel(m_sinResultados);
        m_textoSinResultados->setObjectName(QStringLiteral("sinResultados"));
        m_textoSinResultados->setAlignment(Qt::AlignCenter);
        m_textoSinResultados->setWordWrap(true);
        taEstilo(m_textoSinResultados, TaEstilo::llamada, TaColor::etiqueta2());
        sv->addWidget(m_textoSinResultados);
        sv->addStretch(2);
    }
    m_pila->addWidget(m_sinResultados);
    switch (tipo) {
    case Tipo::espacios:
        m_vacio = new VacioPanelTrabajo(QStringLiteral("Sin espacios"), QStringLiteral("square.grid.2x2"),
                                        QStringLiteral("Un espacio conecta chat, tareas y agenda de un área o proyecto."),
                                        {{QStringLiteral("Nuevo espacio"),
                                          [this] { m_modelo.setHoja(HojaTrabajo{HojaTrabajo::Tipo::nuevoEspacio}); }}},
                                        m_pila);
        break;
    case Tipo::metas:
        m_vacio = new VacioPanelTrabajo(QStringLiteral("Sin metas"), QStringLiteral("target"),
                                        QStringLiteral("Crea tu primera meta, o crea tareas desde un chat: las listas se arman solas."),
                                        {{QStringLiteral("Nueva meta"),
                                          [this] { m_modelo.setHoja(HojaTrabajo{HojaTrabajo::Tipo::nuevaMeta}); }}},
                                        m_pila);
        break;
    case Tipo::habitos:
        m_vacio = new VacioPanelTrabajo(
            QStringLiteral("Sin hábitos"), QStringLiteral("repeat.circle"),
            QStringLiteral("Los hábitos se marcan cada día, semana o mes y llevan tu racha."),
            {{QStringLiteral("Nuevo hábito"),
              [this] { m_modelo.setHoja(HojaTrabajo{HojaTrabajo::Tipo::nuevoHabito, {}, std::nullopt, false}); }},
             {QStringLiteral("Nuevo de equipo"),
              [this] { m_modelo.setHoja(HojaTrabajo{HojaTrabajo::Tipo::nuevoHabito, {}, std::nullopt, true}); }}},
            m_pila);
        break;
    }
    m_pila->addWidget(m_vacio);
    m_lista = listaPanel(m_pila, QStringLiteral("lista.") + objectName());
    pulsacionLargaAbreMenu(m_lista);
    m_filas = new ModeloPanelTrabajo(this);
    m_lista->setModel(m_filas);
    m_delegado = new DelegadoPanelTrabajo(*m_filas, m_modelo.dir().personas(), m_lista);
    m_lista->setItemDelegate(m_delegado);
    m_pila->addWidget(m_lista);
    m_lista->viewport()->installEventFilter(this);

    connect(m_lista->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &i) { elegir(i); });
    connect(m_lista, &QListView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid() && (m_filas->flags(i) & Qt::ItemIsSelectable))
            primaria(i.data(ModeloPanelTrabajo::rolId).toString());
    });
    connect(m_lista, &QListView::activated, this, [this](const QModelIndex &i) {
        // Return on the selection (activation by keyboard); a double click comes above.
        if (QApplication::mouseButtons() == Qt::NoButton && i.isValid() && (m_filas->flags(i) & Qt::ItemIsSelectable)
            && m_lista->hasFocus() && !QApplication::keyboardModifiers())
            primaria(i.data(ModeloPanelTrabajo::rolId).toString());
    });
    connect(m_lista, &QListView::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex i = m_lista->indexAt(pos);
        if (!i.isValid() || !(m_filas->flags(i) & Qt::ItemIsSelectable))
            return;
        QMenu menu(this);
        llenarMenu(&menu, i.data(ModeloPanelTrabajo::rolId).toString());
        if (!menu.isEmpty())
            menu.exec(m_lista->viewport()->mapToGlobal(pos));
    });
    connect(m_delegado, &DelegadoPanelTrabajo::marcar, this, [this](const QString &id) {
        for (const Habito &h : m_modelo.habitos().personales() + m_modelo.habitos().empresa())
            if (h.id == id) {
                m_modelo.habitos().marcar(h, m_modelo.dia());
                return;
            }
    });
    connect(m_delegado, &DelegadoPanelTrabajo::boton, this, [this](const QString &id) {
        // A header's action ("Nuevo" of the projects, "Nueva" of my goals), else the all-habits row.
        if (id == QLatin1String("proyectos"))
            m_modelo.setHoja(HojaTrabajo{HojaTrabajo::Tipo::nuevoEspacio});
        else if (id == QLatin1String("mis"))
            m_modelo.setHoja(HojaTrabajo{HojaTrabajo::Tipo::nuevaMeta});
        else if (onTodosLosHabitos)
            onTodosLosHabitos();
    });
    refrescar();
}

std::optional<QString> PanelListaTrabajo::seleccionModelo() const
{
    switch (m_tipo) {
    case Tipo::espacios:
        return m_modelo.espacioSel();
    case Tipo::metas:
        return m_modelo.metaSel();
    case Tipo::habitos:
        return m_modelo.habitoSel();
    }
    return std::nullopt;
}

void PanelListaTrabajo::elegir(const QModelIndex &i)
{
    if (m_poniendo || !i.isValid() || !(m_filas->flags(i) & Qt::ItemIsSelectable))
        return;
    const QString id = i.data(ModeloPanelTrabajo::rolId).toString();
    switch (m_tipo) {
    case Tipo::espacios:
        m_modelo.setEspacioSel(id);
        break;
    case Tipo::metas:
        m_modelo.setMetaSel(id);
        break;
    case Tipo::habitos:
        m_modelo.setHabitoSel(id);
        break;
    }
}

PanelListaTrabajo::Estado PanelListaTrabajo::calcularEstado() const
{
    TrabajoModelo &m = m_modelo;
    switch (m_tipo) {
    case Tipo::espacios:
        if (m.espacios().cargando())
            return Estado::cargando;
        if (m.espacios().errorMsg())
            return Estado::error;
        if (m.espaciosFiltrados().isEmpty())
            return m.buscando() ? Estado::sinResultados : Estado::vacio;
        return Estado::lista;
    case Tipo::metas:
        if (m.metas().cargando())
            return Estado::cargando;
        if (m.metas().errorMsg() && m.metas().metas().isEmpty())
            return Estado::error;
        if (m.metasFiltradas().isEmpty() && m.metasAutoFiltradas().isEmpty())
            return m.buscando() ? Estado::sinResultados : Estado::vacio;
        return Estado::lista;
    case Tipo::habitos: {
        if (m.habitos().cargando())
            return Estado::cargando;
        if (m.habitos().errorMsg())
            return Estado::error;
        if (m.habitos().personales().isEmpty() && m.habitos().empresa().isEmpty())
            return Estado::vacio;
        bool visible = !m.habitosFiltrados(m.habitosYaCumplidos()).isEmpty();
        for (const TrabajoModelo::HabitosMomento &g : m.habitosDelDia())
            visible = visible || !m.habitosFiltrados(g.items).isEmpty();
        if (!visible && m.buscando())
            return Estado::sinResultados;
        return Estado::lista;
    }
    }
    return Estado::lista;
}

QList<ItemPanelTrabajo> PanelListaTrabajo::construir() const
{
    TrabajoModelo &m = m_modelo;
    QList<ItemPanelTrabajo> r;
    auto cabecera = [&](const QString &id, const QString &texto, int conteo, const QString &icono, const TaColor &color,
                         const QString &accion = {}) {
        ItemPanelTrabajo it;
        it.tipo = ItemPanelTrabajo::Tipo::cabecera;
        it.id = id;
        it.texto = texto;
        it.conteo = conteo;
        it.icono = icono;
        it.color = color;
        it.accion = accion;
        r.append(it);
    };
    const TaColor teal = TaColor::cian();
    switch (m_tipo) {
    case Tipo::espacios: {
        const QHash<QString, TrabajoModelo::Conteo> &conteos = m.conteosPorEspacio();
        QList<Espacio> proyectos, areas;
        for (const Espacio &e : m.espaciosFiltrados())
            (e.tipo == QLatin1String("proyecto") ? proyectos : areas).append(e);
        auto filas = [&](const QList<Espacio> &l) {
            for (const Espacio &e : l) {
                ItemPanelTrabajo it;
                it.tipo = ItemPanelTrabajo::Tipo::espacio;
                it.id = e.id;
                const TrabajoModelo::Conteo c = conteos.value(e.id);
                it.espacio = {e, c.parcial, c.total, m.espacioSel() == e.id,
                              huellaPersonasTrabajo(e.miembros, m.dir().personas())};
                r.append(it);
            }
        };
        if (!proyectos.isEmpty()) {
            cabecera(QStringLiteral("proyectos"), QStringLiteral("PROYECTOS"), int(proyectos.size()), QStringLiteral("flag.fill"),
                     TaColor::marca(), QStringLiteral("Nuevo"));
            filas(proyectos);
        }
        if (!areas.isEmpty()) {
            cabecera(QStringLiteral("areas"), QStringLiteral("ÁREAS"), int(areas.size()), QStringLiteral("square.grid.2x2.fill"), teal);
            filas(areas);
        }
        break;
    }
    case Tipo::metas: {
        cabecera(QStringLiteral("mis"), QStringLiteral("MIS METAS"), int(m.metasFiltradas().size()), QStringLiteral("target"),
                 TaColor::marca(), QStringLiteral("Nueva"));
        for (const Meta &meta : m.metasFiltradas()) {
            ItemPanelTrabajo it;
            it.tipo = ItemPanelTrabajo::Tipo::meta;
            it.id = meta.id;
            qint64 hechas = 0, total = 0;
            if (meta.tipo == QLatin1String("numero")) {
                hechas = meta.valorActual;
                total = meta.objetivo.value_or(0);
            } else {
                const TrabajoModelo::Conteo c = m.conteoDeMeta(meta.id);
                hechas = c.parcial;
                total = meta.objetivo ? *meta.objetivo : c.total;
            }
            it.meta = {false, meta, hechas, total, m.metaSel() == meta.id};
            r.append(it);
        }
        const QList<TrabajoModelo::MetaAuto> &autos = m.metasAutoFiltradas();
        if (!autos.isEmpty()) {
            cabecera(QStringLiteral("chats"), QStringLiteral("DE TUS CHATS"), int(autos.size()),
                     QStringLiteral("bubble.left.and.text.bubble.right"), teal);
            for (const TrabajoModelo::MetaAuto &a : autos) {
                ItemPanelTrabajo it;
                it.tipo = ItemPanelTrabajo::Tipo::meta;
                it.id = a.nombre;
                Meta meta;
                meta.nombre = a.nombre;
                it.meta = {true, meta, a.hechas, a.total, m.metaSel() == a.nombre};
                r.append(it);
            }
        }
        break;
    }
    case Tipo::habitos: {
        ItemPanelTrabajo todos;
        todos.tipo = ItemPanelTrabajo::Tipo::boton;
        todos.id = QStringLiteral("todos");
        todos.texto = QStringLiteral("Todos mis hábitos");
        r.append(todos);
        auto fila = [&](const Habito &h) {
            ItemPanelTrabajo it;
            it.tipo = ItemPanelTrabajo::Tipo::habito;
            it.id = h.id;
            it.habito = {h, m.habitos().n(h, m.dia()), m.habitos().racha(h, m.dia()), m.habitoSel() == h.id};
            r.append(it);
        };
        bool alguno = false;
        for (const TrabajoModelo::HabitosMomento &g : m.habitosDelDia()) {
            const QList<Habito> items = m.habitosFiltrados(g.items);
            if (items.isEmpty())
                continue;
            alguno = true;
            cabecera(QStringLiteral("m-") + g.momento, nombreMomentoHabito(g.momento).toUpper(), int(items.size()),
                     iconoMomentoHabito(g.momento), teal);
            for (const Habito &h : items)
                fila(h);
        }
        if (!alguno && !m.buscando()) {
            ItemPanelTrabajo it;
            it.tipo = ItemPanelTrabajo::Tipo::linea;
            it.id = QStringLiteral("cumplido");
            it.texto = QStringLiteral("Todo cumplido por hoy 🎉");
            r.append(it);
        }
        const QList<Habito> hechos = m.habitosFiltrados(m.habitosYaCumplidos());
        if (!hechos.isEmpty()) {
            cabecera(QStringLiteral("cumplidos"), QStringLiteral("YA CUMPLIDOS"), int(hechos.size()), QStringLiteral("checkmark.seal.fill"),
                     TaColor::verde());
            for (const Habito &h : hechos)
                fila(h);
        }
        break;
    }
    }
    return r;
}

void PanelListaTrabajo::refrescar()
{
    const Estado e = calcularEstado();
    m_estado = e;
    switch (e) {
    case Estado::cargando:
        m_pila->setCurrentWidget(m_esqueleto);
        return;
    case Estado::error: {
        const std::optional<QString> texto = m_tipo == Tipo::espacios ? m_modelo.espacios().errorMsg()
            : m_tipo == Tipo::metas                                    ? m_modelo.metas().errorMsg()
                                                                       : m_modelo.habitos().errorMsg();
        m_error->etiquetaMensaje()->setText(texto.value_or(QString()));
        m_pila->setCurrentWidget(m_error);
        return;
    }
    case Estado::sinResultados:
        m_textoSinResultados->setText(QStringLiteral("Sin resultados para «%1»").arg(recortarBlancos(m_modelo.busqueda())));
        m_pila->setCurrentWidget(m_sinResultados);
        return;
    case Estado::vacio:
        m_pila->setCurrentWidget(m_vacio);
        return;
    case Estado::lista:
        break;
    }
    m_filas->fijar(construir());
    m_pila->setCurrentWidget(m_lista);
    // The list's current row follows the model's selection.
    const std::optional<QString> sel = seleccionModelo();
    const int fila = sel ? m_filas->filaDe(*sel) : -1;
    taSeguirFila(m_lista, fila, m_poniendo);
}

namespace {

template <class T> std::optional<T> conId(const QList<T> &l, const QString &id)
{
    for (const T &x : l)
        if (x.id == id)
            return x;
    return std::nullopt;
}

} // namespace

std::optional<Habito> PanelListaTrabajo::habitoDe(const QString &id) const
{
    if (std::optional<Habito> h = conId(m_modelo.habitos().personales(), id))
        return h;
    return conId(m_modelo.habitos().empresa(), id);
}

bool PanelListaTrabajo::esListaAutomatica(const QString &nombre) const
{
    for (const TrabajoModelo::MetaAuto &a : m_modelo.metasAutomaticas())
        if (a.nombre == nombre)
            return true;
    return false;
}

void PanelListaTrabajo::confirmarEliminarMeta(const Meta &meta)
{
    // Deleting a goal cannot be undone: it asks first.
    if (m_confirmacion)
        m_confirmacion->close();
    auto *caja = new QMessageBox(QMessageBox::Warning, QStringLiteral("¿Eliminar «%1»?").arg(meta.nombre),
                                 QStringLiteral("La meta se borrará para todo el equipo. Sus tareas se quedan."), QMessageBox::NoButton, this);
    caja->setObjectName(QStringLiteral("confirmarEliminarMeta"));
    taHojaDeVentana(caja);
    QPushButton *si = caja->addButton(QStringLiteral("Eliminar"), QMessageBox::DestructiveRole);
    caja->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    connect(caja, &QMessageBox::finished, this, [this, caja, si, meta] {
        if (caja->clickedButton() == static_cast<QAbstractButton *>(si))
            eliminarMetaTrabajo(m_modelo, meta);
    });
    m_confirmacion = caja;
    caja->open();
}

QList<TaAccionDeslizar> PanelListaTrabajo::deslizar(const QString &id, bool inicio)
{
    TrabajoModelo &m = m_modelo;
    const auto eliminar = [this](const Meta &meta) { confirmarEliminarMeta(meta); };
    switch (m_tipo) {
    case Tipo::espacios:
        if (const std::optional<Espacio> e = conId(m.espacios().espacios(), id))
            return inicio ? deslizarInicioEspacio(m, *e) : deslizarFinalEspacio(m, *e);
        return {};
    case Tipo::metas:
        if (const std::optional<Meta> meta = conId(m.metas().metas(), id))
            return inicio ? deslizarInicioMeta(m, *meta) : deslizarFinalMeta(m, *meta, eliminar);
        if (esListaAutomatica(id))
            return inicio ? deslizarInicioMetaAuto(m, id) : QList<TaAccionDeslizar>{};
        return {};
    case Tipo::habitos:
        if (const std::optional<Habito> h = habitoDe(id))
            return inicio ? deslizarInicioHabito(m, *h) : deslizarFinalHabito(m, *h);
        return {};
    }
    return {};
}

void PanelListaTrabajo::llenarMenu(QMenu *menu, const QString &id)
{
    TrabajoModelo &m = m_modelo;
    switch (m_tipo) {
    case Tipo::espacios:
        if (const std::optional<Espacio> e = conId(m.espacios().espacios(), id))
            llenarMenuEspacio(menu, m, *e);
        return;
    case Tipo::metas:
        if (const std::optional<Meta> meta = conId(m.metas().metas(), id))
            llenarMenuMeta(menu, m, *meta, [this](const Meta &x) { confirmarEliminarMeta(x); });
        else if (esListaAutomatica(id))
            llenarMenuMetaAuto(menu, m, id);
        return;
    case Tipo::habitos:
        if (const std::optional<Habito> h = habitoDe(id))
            llenarMenuHabito(menu, m, *h);
        return;
    }
}

void PanelListaTrabajo::primaria(const QString &id)
{
    TrabajoModelo &m = m_modelo;
    switch (m_tipo) {
    case Tipo::espacios:
        if (const std::optional<Espacio> e = conId(m.espacios().espacios(), id); e && esGestorEspacio(m, *e))
            m.setHoja(HojaTrabajo{HojaTrabajo::Tipo::editarEspacio, id});
        return;
    case Tipo::metas:
        if (conId(m.metas().metas(), id))
            m.setHoja(HojaTrabajo{HojaTrabajo::Tipo::editarMeta, id});
        else if (esListaAutomatica(id))
            convertirEnMetaTrabajo(m, id);   // at once, without a sheet
        return;
    case Tipo::habitos:
        if (const std::optional<Habito> h = habitoDe(id); h && esHabitoPropio(m, *h))
            m.setHoja(HojaTrabajo{HojaTrabajo::Tipo::editarHabito, id});
        return;
    }
}

void PanelListaTrabajo::abrirAccionesFinales(const QRect &fila, const QList<TaAccionDeslizar> &acciones)
{
    if (m_accionesFinales)
        m_accionesFinales->close();
    if (acciones.isEmpty())
        return;
    m_accionesFinales = taMenuAccionesDeslizar(acciones, QStringLiteral("accionesFinalesPanel"), m_lista->viewport(), fila, this);
}

bool PanelListaTrabajo::eventFilter(QObject *objeto, QEvent *evento)
{
    // A sideways scroll over a row is its swipe, as in the task list: far enough to the right it
    // runs the leading action, to the left it opens the trailing ones beside the row.
    if (objeto == m_lista->viewport() && evento->type() == QEvent::Wheel) {
        auto *w = static_cast<QWheelEvent *>(evento);
        const QPoint d = w->pixelDelta().isNull() ? w->angleDelta() / 2 : w->pixelDelta();
        if (std::abs(d.x()) > std::abs(d.y()) && d.x() != 0) {
            const QModelIndex i = m_lista->indexAt(w->position().toPoint());
            const QString id = i.isValid() && (m_filas->flags(i) & Qt::ItemIsSelectable) ? i.data(ModeloPanelTrabajo::rolId).toString() : QString();
            if (id != m_deslizando) {
                m_deslizando = id;
                m_deslizado = 0;
            }
            m_deslizado += d.x();
            if (!id.isEmpty() && std::abs(m_deslizado) >= PanelTareasTrabajo::kUmbralDeslizar) {
                if (m_deslizado > 0) {
                    const QList<TaAccionDeslizar> a = deslizar(id, true);
                    if (!a.isEmpty())
                        a.first().accion();
                } else {
                    abrirAccionesFinales(m_lista->visualRect(i), deslizar(id, false));
                }
                m_deslizado = 0;
                m_deslizando = QStringLiteral("-");
            }
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

// --- summary --------------------------------------------------------------------------------------

PanelResumenTrabajo::PanelResumenTrabajo(TrabajoModelo &modelo, QWidget *parent) : QWidget(parent), m_modelo(modelo)
{
    setObjectName(QStringLiteral("panelResumen"));
    taLienzo(this);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *rango = new QHBoxLayout;
    rango->setContentsMargins(8, 7, 8, 0);
    rango->setSpacing(2);
    m_rangos = segmentosTrabajo(this, {QStringLiteral("Día"), QStringLiteral("Semana"), QStringLiteral("Mes"), QStringLiteral("Año")},
                                QStringLiteral("resumen.rango"));
    for (int i = 0; i < m_rangos.size(); ++i) {
        m_rangos[i]->setAccessibleDescription(QStringLiteral("Rango del reporte"));
        rango->addWidget(m_rangos[i]);
        connect(m_rangos[i], &QToolButton::clicked, this, [this, i] { m_modelo.setResumenRango(RangoResumen(i)); });
    }
    v->addLayout(rango);
    auto *periodo = new QHBoxLayout;
    periodo->setContentsMargins(8, 6, 8, 6);
    periodo->setSpacing(6);
    const auto flecha = [this](const QString &simbolo, const QString &ayuda) {
        auto *b = new QToolButton(this);
        b->setAutoRaise(true);
        b->setFont(TaIconos::fuente(14, true));
        b->setText(TaIconos::glifo(simbolo));
        b->setToolTip(ayuda);
        b->setAccessibleName(ayuda);
        b->setCursor(Qt::PointingHandCursor);
        return b;
    };
    m_anterior = flecha(QStringLiteral("chevron.left"), QStringLiteral("Periodo anterior"));
    m_anterior->setObjectName(QStringLiteral("resumen.anterior"));
    m_siguiente = flecha(QStringLiteral("chevron.right"), QStringLiteral("Periodo siguiente"));
    m_siguiente->setObjectName(QStringLiteral("resumen.siguiente"));
    m_hoy = new QToolButton(this);
    m_hoy->setObjectName(QStringLiteral("resumen.hoy"));
    m_hoy->setText(QStringLiteral("Hoy"));
    m_hoy->setToolTip(QStringLiteral("Volver al periodo de hoy"));
    m_hoy->setAutoRaise(true);
    m_hoy->setCursor(Qt::PointingHandCursor);
    m_periodo = new QLabel(this);
    m_periodo->setObjectName(QStringLiteral("resumen.periodo"));
    m_periodo->setAlignment(Qt::AlignCenter);
    taEstilo(m_periodo, TaEstilo::subencabezado);
    periodo->addWidget(m_anterior);
    periodo->addWidget(m_periodo, 1);
    periodo->addWidget(m_siguiente);
    periodo->addWidget(m_hoy);
    v->addLayout(periodo);
    v->addWidget(new LineaTrabajo(this));
    connect(m_anterior, &QToolButton::clicked, this, [this] { m_modelo.moverResumen(-1); });
    connect(m_siguiente, &QToolButton::clicked, this, [this] { m_modelo.moverResumen(1); });
    connect(m_hoy, &QToolButton::clicked, this, [this] { m_modelo.setResumenAncla(QDateTime::currentDateTime()); });

    m_lista = listaPanel(this, QStringLiteral("lista.panelResumen"));
    m_lista->setContextMenuPolicy(Qt::NoContextMenu);
    m_filas = new ModeloPanelTrabajo(this);
    m_lista->setModel(m_filas);
    m_delegado = new DelegadoPanelTrabajo(*m_filas, m_modelo.dir().personas(), m_lista);
    m_lista->setItemDelegate(m_delegado);
    v->addWidget(m_lista, 1);
    connect(m_lista->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &i) {
        if (m_poniendo || !i.isValid() || !(m_filas->flags(i) & Qt::ItemIsSelectable))
            return;
        m_modelo.setResumenSeccion(SeccionResumen(i.data(ModeloPanelTrabajo::rolId).toString().toInt()));
    });
    refrescar();
}

void PanelResumenTrabajo::refrescar()
{
    for (int i = 0; i < m_rangos.size(); ++i)
        m_rangos[i]->setChecked(int(m_modelo.resumenRango()) == i);
    const QDateTime ancla = m_modelo.resumenAncla().isValid() ? m_modelo.resumenAncla() : QDateTime::currentDateTime();
    m_periodo->setText(tituloPeriodoResumen(m_modelo.resumenRango(), ancla));
    // The task window is the last two years: nothing further back to report.
    const bool atras = m_modelo.puedeRetrocederResumen();
    m_anterior->setEnabled(atras);
    m_anterior->setToolTip(atras ? QStringLiteral("Periodo anterior")
                                 : QStringLiteral("No hay datos más atrás: el reporte cubre los últimos %1 años").arg(2));
    QList<ItemPanelTrabajo> items;
    ItemPanelTrabajo cab;
    cab.tipo = ItemPanelTrabajo::Tipo::cabecera;
    cab.id = QStringLiteral("reporte");
    cab.texto = QStringLiteral("EL REPORTE");
    items.append(cab);
    for (SeccionResumen s : {SeccionResumen::cumplimiento, SeccionResumen::tendencia, SeccionResumen::stats,
                             SeccionResumen::porDia, SeccionResumen::porLista}) {
        ItemPanelTrabajo it;
        it.tipo = ItemPanelTrabajo::Tipo::seccion;
        it.id = QString::number(int(s));
        it.texto = textoSeccion(s);
        it.seleccionado = m_modelo.resumenSeccion() == s;
        items.append(it);
    }
    m_filas->fijar(items);
    const std::optional<SeccionResumen> sel = m_modelo.resumenSeccion();
    const int fila = sel ? m_filas->filaDe(QString::number(int(*sel))) : -1;
    taSeguirFila(m_lista, fila, m_poniendo);
}
