/*
 * Shows a scrolling strip of days with their task counts, where the user picks a day or drops a
 * task on one. fijar brings in the chosen day and the counts, the model tells the view which cells
 * changed, and the delegate keeps each painted cell as a pixmap. Picks and drops leave through
 * onElegir and onSoltarTarea; the strip marks another day only when fijar is called with it.
 * Wheel, animation and resizing all come to rest on a multiple of the day width, computed in
 * parada.
 */
#include "work/pantalla/TiraDias.h"

#include "work/FechasTrabajo.h"

#include "model/chats/FuncionesComunes.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/listas/TaFocoSinRepintar.h"
#include "theme/color/TaIconos.h"
#include "theme/controles/TaMovimiento.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QMimeData>
#include <QResizeEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <QToolTip>
#include <QVariantAnimation>

#include <algorithm>

// Gives the first id in the dragged text, one id per line. Blank lines are passed over, so "
// \nabc\ndef" gives "abc"; missing data, another format or only blanks give no value.
std::optional<QString> primeraTareaArrastrada(const QMimeData *datos)
{
    if (!datos || !datos->hasFormat(QString::fromLatin1(kMimeTareaTrabajo)))
        return std::nullopt;
    const QString texto = QString::fromUtf8(datos->data(QString::fromLatin1(kMimeTareaTrabajo)));
    for (const QString &l : texto.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (const QString id = l.trimmed(); !id.isEmpty())
            return id;
    return std::nullopt;
}

ModeloTiraDias::ModeloTiraDias(QObject *parent) : QAbstractListModel(parent) {}

void ModeloTiraDias::fijar(qint64 rango, const QString &claveSel, const QHash<QString, ConteoDiaProductividad> &conteos,
                           bool conSoltar)
{
    const QList<DiaTira> &dias = VentanaTira::dias(rango);
    // Other days mean other rows, so the view has to start over. The reset also empties the
    // delegate's pixmaps.
    if (dias != m_dias) {
        beginResetModel();
        m_dias = dias;
        m_sel = claveSel;
        m_conteos = conteos;
        m_conSoltar = conSoltar;
        endResetModel();
        return;
    }
    // Kept before m_sel is overwritten, because the cell that loses the mark needs repainting too.
    const QString antes = m_sel;
    const bool cambiaConteos = conteos != m_conteos || conSoltar != m_conSoltar;
    m_sel = claveSel;
    m_conteos = conteos;
    m_conSoltar = conSoltar;
    // New counts can touch any cell, so the whole range is announced, and that covers a changed
    // selection as well. The delegate still reuses the pixmap of a cell whose data is the same.
    if (cambiaConteos && !m_dias.isEmpty()) {
        emit dataChanged(index(0), index(int(m_dias.size()) - 1));
        return;
    }
    // Only the selection may have moved: at most the old and the new cell are announced. An empty
    // key has no row and is skipped.
    for (const QString &c : {antes, claveSel})
        if (const int f = filaDe(c); f >= 0 && antes != claveSel)
            emit dataChanged(index(f), index(f));
}

void ModeloTiraDias::fijarRecibiendo(const QString &clave)
{
    // Drag moves arrive in quick succession over the same day, and this return keeps them from
    // repainting it each time.
    if (clave == m_recibiendo)
        return;
    const QString antes = m_recibiendo;
    m_recibiendo = clave;
    for (const QString &c : {antes, clave})
        if (const int f = filaDe(c); f >= 0)
            emit dataChanged(index(f), index(f));
}

// The single source for a cell's look, used for painting and for help. A row out of range gives a
// blank value, and a day without an entry keeps its count unset, which is not the same as a count
// of zero.
DatosCeldaDia ModeloTiraDias::datos(int fila) const
{
    DatosCeldaDia d;
    if (fila < 0 || fila >= m_dias.size())
        return d;
    d.dia = m_dias[fila];
    d.seleccionado = d.dia.clave == m_sel;
    if (const auto it = m_conteos.constFind(d.dia.clave); it != m_conteos.constEnd())
        d.conteo = *it;
    d.conSoltar = m_conSoltar;
    d.recibiendo = !m_recibiendo.isEmpty() && d.dia.clave == m_recibiendo;
    return d;
}

// Searches by key; an empty or unknown one gives -1, which callers read as no row.
int ModeloTiraDias::filaDe(const QString &clave) const
{
    if (clave.isEmpty())
        return -1;
    // The window is in day order: the key's distance from the first day.
    for (int i = 0; i < m_dias.size(); ++i)
        if (m_dias[i].clave == clave)
            return i;
    return -1;
}

int ModeloTiraDias::rowCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : int(m_dias.size());
}

QVariant ModeloTiraDias::data(const QModelIndex &indice, int rol) const
{
    if (!indice.isValid() || indice.row() >= m_dias.size())
        return {};
    const DiaTira &d = m_dias[indice.row()];
    switch (rol) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return subtituloDia(d.fecha);
    case Qt::AccessibleDescriptionRole:
        return ayudaConteoDia(datos(indice.row()).conteo);
    case rolClave:
        return d.clave;
    case rolFecha:
        return d.fecha;
    default:
        return {};
    }
}

DelegadoTiraDias::DelegadoTiraDias(ModeloTiraDias &modelo, QObject *parent) : QStyledItemDelegate(parent), m_modelo(modelo)
{
    // Pixmaps are stored by day key, so without this those of days no longer in the strip would
    // pile up.
    connect(&modelo, &QAbstractItemModel::modelReset, this, [this] { m_cache.clear(); });
}

void DelegadoTiraDias::paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const
{
    const DatosCeldaDia d = m_modelo.datos(indice.row());
    const qreal ratio = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    // Mixes what the picture depends on besides the day's data: two brand colours, dark mode, the
    // receiving state and the screen ratio. A different result makes the cell paint afresh.
    const quint64 clave = (quint64(TaColor::marca().actual().rgba()) << 32) ^ (quint64(TaApariencia::compartida().oscuro()) << 1)
        ^ quint64(d.recibiendo) ^ (quint64(ratio * 100) << 8) ^ (quint64(marcaSolidaEmpresa().actual().rgba()) << 12);
    // A day seen for the first time gets an empty entry here, whose null pixmap forces the
    // painting below.
    Guardada &g = m_cache[d.dia.clave];
    const QRectF r = opcion.rect;
    if (g.imagen.isNull() || !(g.datos == d) || g.clave != clave || g.imagen.size() != (r.size() * ratio).toSize()) {
        ++m_pintadas;
        // The pixmap is sized in device pixels and then told its ratio, so drawing goes on in the
        // cell's own units and stays sharp. A cell of 50 by 80 at ratio 1.5 needs 75 by 120.
        g.imagen = QPixmap((r.size() * ratio).toSize());
        g.imagen.setDevicePixelRatio(ratio);
        g.imagen.fill(Qt::transparent);
        QPainter pp(&g.imagen);
        pp.setRenderHint(QPainter::Antialiasing);
        // Overdue is read against the start of today, taken when the cell is painted afresh.
        pintarCeldaDia(pp, QRectF(QPointF(0, 0), r.size()), d,
                       TaCalendarioTrabajo::inicioDelDia(QDateTime::currentDateTime()));
        g.datos = d;
        g.clave = clave;
    }
    p->drawPixmap(r.topLeft(), g.imagen);
}

QSize DelegadoTiraDias::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {kAncho, kAlto};
}

bool DelegadoTiraDias::helpEvent(QHelpEvent *evento, QAbstractItemView *vista, const QStyleOptionViewItem &opcion,
                                 const QModelIndex &indice)
{
    if (evento->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(evento, vista, opcion, indice);
    const DatosCeldaDia d = m_modelo.datos(indice.row());
    QString texto = ayudaCeldaDia(d);
    // The marker's own help.
    const QRectF tile(QRectF(opcion.rect).center().x() - 21, QRectF(opcion.rect).center().y() - 30, 42, 60);
    if (d.conteo && d.conteo->pendientes + d.conteo->hechas >= 1
        && QRectF(tile.right() - 16, tile.top() - 5, 21, 21).contains(evento->pos())) {
        const bool atrasado = atrasadoDia(d, TaCalendarioTrabajo::inicioDelDia(QDateTime::currentDateTime()));
        // With at least one task counted, no pending ones means all are done: 0 pending and 3 done
        // reads "Día completo", while 2 pending are named as overdue or pending.
        texto = d.conteo->pendientes >= 1
            ? (atrasado ? taConteo(d.conteo->pendientes, QStringLiteral("atrasada"), QStringLiteral("atrasadas"))
                        : taConteo(d.conteo->pendientes, QStringLiteral("pendiente"), QStringLiteral("pendientes")))
            : QStringLiteral("Día completo");
    }
    // The cell's rectangle goes along so that the tip disappears when the pointer leaves the day.
    QToolTip::showText(evento->globalPos(), texto, vista->viewport(), opcion.rect);
    return true;
}

namespace {
QToolButton *botonSemana(const QString &simbolo, const QString &ayuda, QWidget *padre)
{
    auto *b = new QToolButton(padre);
    b->setObjectName(simbolo == QLatin1String("chevron.left") ? QStringLiteral("semanaAnterior") : QStringLiteral("semanaSiguiente"));
    b->setAutoRaise(true);
    b->setFixedSize(28, 28);
    b->setCursor(Qt::PointingHandCursor);
    b->setToolTip(ayuda);
    b->setAccessibleName(ayuda);
    b->setFont(TaIconos::fuente(13, true));
    b->setText(TaIconos::glifo(simbolo));
    // The palette stores a fixed colour, so it has to be set again when the appearance changes.
    // The button is the connection's context, which ends the connection when the button is
    // destroyed.
    const auto tinta = [b] {
        QPalette pal = b->palette();
        pal.setColor(QPalette::ButtonText, TaColor::marca().actual());
        b->setPalette(pal);
    };
    tinta();
    QObject::connect(&TaApariencia::compartida(), &TaApariencia::cambio, b, tinta);
    return b;
}
} // namespace

TiraDias::TiraDias(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tiraDias"));
    setFixedHeight(80);
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    m_anterior = botonSemana(QStringLiteral("chevron.left"), QStringLiteral("Semana anterior"), this);
    m_siguiente = botonSemana(QStringLiteral("chevron.right"), QStringLiteral("Semana siguiente"), this);
    m_modelo = new ModeloTiraDias(this);
    m_vista = new QListView(this);
    m_vista->setObjectName(QStringLiteral("diasTira"));
    m_vista->setFlow(QListView::LeftToRight);
    m_vista->setWrapping(false);
    m_vista->setUniformItemSizes(true);
    m_vista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_vista->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_vista->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_vista->setFrameShape(QFrame::NoFrame);
    // The chosen day is marked through the model's data, not through the view's own selection.
    m_vista->setSelectionMode(QAbstractItemView::NoSelection);
    m_vista->setFocusPolicy(Qt::NoFocus);
    m_vista->setMouseTracking(true);
    m_vista->setSpacing(0);
    m_vista->viewport()->setAutoFillBackground(false);
    m_vista->setAutoFillBackground(false);
    m_vista->setAcceptDrops(true);
    m_vista->viewport()->setAcceptDrops(true);
    m_vista->setDragDropMode(QAbstractItemView::DropOnly);
    m_vista->setModel(m_modelo);
    m_delegado = new DelegadoTiraDias(*m_modelo, m_vista);
    m_vista->setItemDelegate(m_delegado);
    taNoRepintarAlEnfocar(m_vista);
    // Wheel and drag events go to the viewport, so the filter sits there and sees them before the
    // list view does.
    m_vista->viewport()->installEventFilter(this);
    m_vista->viewport()->setCursor(Qt::PointingHandCursor);
    // The view no wider than its whole days (ajustarAncho); what is left over lies either side.
    m_vista->setMinimumWidth(DelegadoTiraDias::kAncho);
    h->addWidget(m_anterior);
    h->addStretch(0);
    h->addWidget(m_vista, 1);
    h->addStretch(0);
    h->addWidget(m_siguiente);
    m_animacion = new QVariantAnimation(this);
    m_animacion->setEasingCurve(TaMovimiento::curvaSalida());
    connect(m_animacion, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { m_vista->horizontalScrollBar()->setValue(v.toInt()); });
    // At rest the strip is at a stop, whatever moved it (the view keeping an index in view).
    connect(m_vista->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_animacion->state() != QAbstractAnimation::Running)
            aParada();
    });
    connect(m_animacion, &QVariantAnimation::finished, this, &TiraDias::aParada);
    // A narrower or wider view moves the range's end: back to a stop.
    connect(m_vista->horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        if (m_animacion->state() != QAbstractAnimation::Running)
            aParada();
    });
    connect(m_vista, &QListView::clicked, this, [this](const QModelIndex &i) {
        if (onElegir && i.isValid())
            onElegir(i.data(ModeloTiraDias::rolFecha).toDateTime());
    });
    // The arrows choose the day a week away and do not scroll; the strip follows once fijar
    // receives that day.
    for (auto [boton, paso] : {std::pair{m_anterior, -7}, std::pair{m_siguiente, 7}})
        connect(boton, &QToolButton::clicked, this, [this, paso] {
            if (const std::optional<QDateTime> d = pasoSemana(m_dia, paso); d && onElegir)
                onElegir(*d);
        });
}

// Steps in calendar days of the work calendar's zone, not in hours: a week with a clock change
// lasts 167 or 169 hours. Going through noon avoids a midnight that such a change may skip or
// repeat. An invalid day gives no value.
std::optional<QDateTime> TiraDias::pasoSemana(const QDateTime &dia, int dias)
{
    if (!dia.isValid())
        return std::nullopt;
    const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
    const QDate f = enZona(dia, cal).date().addDays(dias);
    if (!f.isValid())
        return std::nullopt;
    return TaCalendarioTrabajo::inicioDelDia(mediodia(f, cal), cal);
}

void TiraDias::fijar(const QDateTime &dia, const QHash<QString, ConteoDiaProductividad> &conteos)
{
    // Compared before m_dia is replaced. New counts for the same day leave the scroll position
    // alone; a first call counts as another day.
    const bool otroDia = claveDia(dia) != claveDia(m_dia) || !m_dia.isValid();
    m_dia = dia;
    // Whether cells take drops is read from onSoltarTarea at this moment, so it must be set before
    // this call to show.
    m_modelo->fijar(kRango, dia.isValid() ? claveDia(dia) : QString(), conteos, bool(onSoltarTarea));
    // The days laid out now rather than at the view's delayed layout, a turn later: the strip
    // shows the new counts in the frame that shows the list they go with (the view chosen).
    if (isVisible())
        m_vista->doItemsLayout();
    if (otroDia)
        centrar(m_centrado);
}

void TiraDias::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // centrar does nothing while the strip is hidden, so a day set before the first showing is
    // centred here.
    if (!m_centrado)
        centrar(false);
}

void TiraDias::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    ajustarAncho();
}

void TiraDias::ajustarAncho()
{
    const int libre = width() - m_anterior->width() - m_siguiente->width();
    // Whole days only, and at least one: were a day 50 wide, 370 free would give 7 days and a view
    // 350 wide.
    const int dias = std::max(1, libre / DelegadoTiraDias::kAncho);
    if (m_vista->maximumWidth() != dias * DelegadoTiraDias::kAncho)
        m_vista->setMaximumWidth(dias * DelegadoTiraDias::kAncho);
}

// Rounds to the nearest multiple of the day width, within the bar's range cut down to a multiple.
// With a width of 50 and a maximum of 330, 124 gives 100, 125 gives 150, 320 gives 300 and -20
// gives 0.
int TiraDias::parada(int valor) const
{
    const int k = DelegadoTiraDias::kAncho;
    const int maximo = m_vista->horizontalScrollBar()->maximum() / k * k;
    return std::clamp((std::max(0, valor) + k / 2) / k * k, 0, maximo);
}

void TiraDias::aParada()
{
    QScrollBar *barra = m_vista->horizontalScrollBar();
    if (const int p = parada(barra->value()); p != barra->value())
        barra->setValue(p);
}

void TiraDias::centrar(bool animado)
{
    const int fila = m_modelo->filaDe(claveDia(m_dia));
    if (fila < 0 || !isVisible())
        return;   // a day outside the window: the strip stays where it is
    // The day's position and the bar's range are read next, so pending layout has to be done
    // first.
    m_vista->doItemsLayout();
    QScrollBar *barra = m_vista->horizontalScrollBar();
    const QRect r = m_vista->visualRect(m_modelo->index(fila));
    // visualRect is relative to the viewport, so the scroll value is added to get the place in the
    // strip. At value 500, a day centred at 420 in a view 350 wide gives 745, then the nearest
    // stop.
    const int destino = parada(barra->value() + r.center().x() - m_vista->viewport()->width() / 2);
    m_centrado = true;
    const int ms = animado ? TaMovimiento::compartido().duracion(TaMovimiento::kResaltadoMs) : 0;
    // An earlier glide must end first, or it would go on moving the bar away from the new target.
    m_animacion->stop();
    if (ms <= 0) {
        barra->setValue(destino);
        return;
    }
    m_animacion->setDuration(ms);
    m_animacion->setStartValue(barra->value());
    m_animacion->setEndValue(destino);
    m_animacion->start();
}

bool TiraDias::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto != m_vista->viewport())
        return QWidget::eventFilter(objeto, evento);
    switch (evento->type()) {
    case QEvent::Wheel: {
        // A wheel turned sideways, up or down moves the strip a day at a time.
        const int n = m_rueda.pasos(static_cast<QWheelEvent *>(evento));
        QScrollBar *barra = m_vista->horizontalScrollBar();
        // During a glide the step counts from where it is heading, so quick turns add up. With
        // days 50 wide, a glide to 400 and one step (n = 1) lead to 350.
        int destino = parada(m_animacion->state() == QAbstractAnimation::Running ? m_animacion->endValue().toInt()
                                                                                 : barra->value());
        destino = parada(destino - n * DelegadoTiraDias::kAncho);
        m_rueda.tope(destino == 0, destino == parada(barra->maximum()));
        // Stopped before the bar is set, since the animation's next tick would overwrite the
        // value.
        m_animacion->stop();
        barra->setValue(destino);
        return true;
    }

    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto *e = static_cast<QDragMoveEvent *>(evento);
        const QModelIndex i = m_vista->indexAt(e->position().toPoint());
        // A drop is offered only if someone handles it, the drag carries a task and the pointer is
        // over a day. Otherwise the highlight goes too, so no day looks ready to receive.
        if (!onSoltarTarea || !primeraTareaArrastrada(e->mimeData()) || !i.isValid()) {
            m_modelo->fijarRecibiendo({});
            e->ignore();
            return true;
        }
        m_modelo->fijarRecibiendo(i.data(ModeloTiraDias::rolClave).toString());
        e->setDropAction(Qt::MoveAction);
        e->accept();
        return true;
    }
    case QEvent::DragLeave:
        m_modelo->fijarRecibiendo({});
        return true;
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(evento);
        // Cleared before the checks, so the highlight ends whether or not the drop is taken.
        m_modelo->fijarRecibiendo({});
        const QModelIndex i = m_vista->indexAt(e->position().toPoint());
        const std::optional<QString> id = primeraTareaArrastrada(e->mimeData());
        if (!onSoltarTarea || !id || !i.isValid()) {
            e->ignore();
            return true;
        }
        // One task is passed on per drop, the first in the dragged data, even when it lists
        // several.
        onSoltarTarea(*id, i.data(ModeloTiraDias::rolFecha).toDateTime());
        e->setDropAction(Qt::MoveAction);
        e->accept();
        return true;
    }
    default:
        return QWidget::eventFilter(objeto, evento);
    }
}
