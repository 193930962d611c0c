/*
 * Shows the work tasks under a day strip or month grid and turns clicks, drags, keys and sideways
 * scrolls on the rows into calls on the work model and its task store. State flows one way:
 * handlers write to the model or the store, and refrescar() reads them back to set the date
 * widgets, view buttons, subtitle, chips and the visible page of the stack. The selection runs
 * both ways, so m_poniendo marks the changes that refrescar() makes itself. The list view adds its
 * own drag label and a cheaper repaint when a change leaves the row heights alone.
 */
#include "work/pantalla/PanelTareasTrabajo.h"

#include "work/AvisosTarea.h"
#include "work/FechasTrabajo.h"
#include "work/TrabajoModelo.h"
#include "work/kit/FilasTrabajo.h"
#include "work/kit/FlujoTrabajo.h"
#include "work/kit/VaciosTrabajo.h"
#include "work/pantalla/MenuTareaTrabajo.h"
#include "work/pantalla/PanelesTrabajo.h"
#include "work/pantalla/TiraDias.h"

#include "theme/color/TaColor.h"
#include "theme/listas/TaErrorPanel.h"
#include "theme/texto/TaEstilo.h"
#include "theme/listas/TaFocoSinRepintar.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaLienzo.h"
#include "theme/controles/TaMovimiento.h"
#include "theme/controles/TaPastilla.h"
#include "theme/color/TaPintura.h"
#include "theme/cuadros/TaPrimerCuadro.h"
#include "theme/listas/TaPulsarSinDesplazar.h"
#include "theme/listas/TaSeleccionLista.h"

#include <QHBoxLayout>

#include <algorithm>
#include <QLabel>
#include <QListView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QPainterPath>
#include <QDrag>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// --- the list's view ------------------------------------------------------------------------------

QPixmap VistaListaTareas::imagenArrastre(const QString &titulo, qreal ratio)
{
    // A label: the symbol, 6 points, the title (elided past 280 points), 6.08 points around it.
    constexpr double kMargen = 6.08;
    // Worked example: a title 100 points wide in a font 15 high gives alto = 16 (the symbol's side
    // wins), so the label is 6.08 + 16 + 6 + 100 + 6.08 = 134.16 by 28.16 points. At ratio 2 the
    // pixmap is 268 by 56 pixels, and setting its device pixel ratio lets all the drawing below
    // stay in points.
    const QFont fuente = taFuente(TaEstilo::subencabezado);
    const QFontMetricsF m(fuente);
    const QString texto = m.elidedText(titulo.isEmpty() ? QStringLiteral("Sin título") : titulo, Qt::ElideRight, 280);
    const double alto = std::max(m.height(), 16.0);
    const QSizeF tam(kMargen + 16 + 6 + m.horizontalAdvance(texto) + kMargen, kMargen + alto + kMargen);
    QPixmap img((tam * ratio).toSize());
    img.setDevicePixelRatio(ratio);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(TaColor::separador().actual(), 0.5));
    p.setBrush(TaColor::superficie().actual());
    // The 0.25 inset is half the 0.5 pen, so the outline falls wholly inside the pixmap instead of
    // being cut at its edges.
    p.drawRoundedRect(QRectF(QPointF(0, 0), tam).adjusted(0.25, 0.25, -0.25, -0.25), 8, 8);
    p.setFont(TaIconos::fuente(13, true));
    p.setPen(TaColor::marca().actual());
    p.drawText(QRectF(kMargen, kMargen, 16, alto), Qt::AlignCenter, TaIconos::glifo(QStringLiteral("checklist")));
    p.setFont(fuente);
    p.setPen(TaColor::etiqueta().actual());
    // The 22 is the symbol's 16 plus the gap of 6. What is left between the margins is exactly the
    // advance of the elided text, so a change to the width formula above must be repeated here.
    p.drawText(QRectF(kMargen + 22, kMargen, tam.width() - kMargen * 2 - 22, alto), Qt::AlignLeft | Qt::AlignVCenter, texto);
    return img;
}

void VistaListaTareas::dataChanged(const QModelIndex &desde, const QModelIndex &hasta, const QList<int> &roles)
{
    // QListView lays every row out again for any change of data, since a row's height may have
    // changed, and so repaints the whole viewport: for the seen mark's echo of one task, the review
    // row, the headers and every visible task row. A row whose layout keeps the height it was
    // placed with (the distance to the next row's top: the view asks a row's height afresh each
    // time it is asked its rectangle) keeps its place and is repainted alone.
    const int filas = model() ? model()->rowCount(rootIndex()) : 0;
    // The height check measures a row against the top of the next one, so a range that reaches the
    // last row cannot use it and takes the full layout. An invalid index or another parent does
    // the same.
    bool mismosAltos = desde.isValid() && hasta.isValid() && desde.parent() == rootIndex() && hasta.row() + 1 < filas;
    if (mismosAltos) {
        QStyleOptionViewItem opcion;
        initViewItemOption(&opcion);
        for (int fila = desde.row(); fila <= hasta.row() && mismosAltos; ++fila) {
            const QModelIndex i = model()->index(fila, modelColumn(), rootIndex());
            QAbstractItemDelegate *delegado = itemDelegateForIndex(i);
            // With a hidden row in between, the distance between two tops is no longer one row's
            // height, so the shortcut is dropped.
            if (!delegado || isRowHidden(fila) || isRowHidden(fila + 1)) {
                mismosAltos = false;
                break;
            }
            const int arriba = rectForIndex(i).top();   // a layout still due is done here
            const int abajo = rectForIndex(model()->index(fila + 1, modelColumn(), rootIndex())).top() - spacing();
            // Tops at 100 and 144 with no spacing mean the row was placed with a height of 44. If
            // the delegate now asks for 44 the row can stay, while 60 stops the loop and sends the
            // whole range to the full layout.
            mismosAltos = delegado->sizeHint(opcion, i).height() == abajo - arriba;
        }
    }
    if (mismosAltos) {
        // The call names QAbstractItemView on purpose: going through the direct base class would
        // reach QListView's version and its layout of every row.
        QAbstractItemView::dataChanged(desde, hasta, roles);   // the changed rows' repaint alone
        return;
    }
    TaListaAltoPorAncho::dataChanged(desde, hasta, roles);
    executeDelayedItemsLayout();   // placed now, before anything asks where a row is
}

// Replaces the stock drag so that the row travels under the label from imagenArrastre(). The
// result of the drag is not used and no row is removed here: the day strip and the month grid
// answer a drop through onSoltarTarea, which reschedules the task by its id.
void VistaListaTareas::startDrag(Qt::DropActions acciones)
{
    // Only an ordinary task row drags (cards and follow-up rows do not), with its id.
    const QModelIndex i = currentIndex();
    if (!i.isValid() || i.data(ListaTareasTrabajo::rolId).toString().isEmpty() || i.data(ListaTareasTrabajo::rolPorAceptar).toBool()
        || i.data(ListaTareasTrabajo::rolSeguimiento).toBool())
        return;
    QMimeData *datos = model()->mimeData({i});
    if (!datos)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(datos);
    const QPixmap img = imagenArrastre(i.data(Qt::DisplayRole).toString(), devicePixelRatioF());
    drag->setPixmap(img);
    // The hot spot is in points while the pixmap's height is in pixels, hence the division by the
    // ratio: 56 pixels at ratio 2 are 28 points, so the pointer holds the label 14 points down.
    drag->setHotSpot(QPoint(12, int(img.height() / img.devicePixelRatio() / 2)));
    drag->exec(acciones, Qt::MoveAction);
}

// --- the panel ------------------------------------------------------------------------------------

PanelTareasTrabajo::PanelTareasTrabajo(TrabajoModelo &modelo, QWidget *parent) : QWidget(parent), m_modelo(modelo)
{
    setObjectName(QStringLiteral("panelTareas"));
    taLienzo(this);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // The strip and the grid share one place at the top, and refrescar() shows one or the other.
    // Both only report a chosen day or a dropped task to the model; the day they display comes
    // back through fijar().
    m_tira = new TiraDias(this);
    m_tira->onElegir = [this](const QDateTime &d) { m_modelo.setDia(d); };
    m_tira->onSoltarTarea = [this](const QString &id, const QDateTime &d) { m_modelo.reprogramarPorId(id, d); };
    v->addWidget(m_tira);
    m_rejilla = new RejillaMesTrabajo(this);
    m_rejilla->onElegir = [this](const QDateTime &d) { m_modelo.setDia(d); };
    m_rejilla->onSoltarTarea = [this](const QString &id, const QDateTime &d) { m_modelo.reprogramarPorId(id, d); };
    // The panel's own callback is looked up when the grid fires, not when this is built, so the
    // owner may set or replace onVerCompletadas after construction, or leave it empty.
    m_rejilla->onVerCompletadas = [this](const QDateTime &d) {
        if (onVerCompletadas)
            onVerCompletadas(d);
    };
    m_rejilla->hide();
    v->addWidget(m_rejilla);
    v->addWidget(new LineaTrabajo(this));
    auto *fila = new QHBoxLayout;
    fila->setContentsMargins(8, 6, 8, 4);
    fila->setSpacing(2);
    m_vistas = segmentosTrabajo(this, {QStringLiteral("Mis tareas"), QStringLiteral("Delegadas"), QStringLiteral("Siguiendo")},
                                QStringLiteral("trabajo.vista"));
    // A button's position is used as the numeric value of VistaTareas, here and in refrescar(), so
    // the labels above must keep the order of that enum.
    for (int i = 0; i < m_vistas.size(); ++i) {
        fila->addWidget(m_vistas[i]);
        // On its check, as the tabs (TrabajoContenido): the highlight and the list in one frame.
        // The summary chips come and go with "Mis tareas", and the layouts that posts run before
        // that frame (a turn later, the first frame showed the chips cut by the row below).
        connect(m_vistas[i], &QToolButton::toggled, this, [this, i](bool puesto) {
            // refrescar() also checks these buttons, which fires this same signal. By then the
            // model already holds that view, so the comparison stops the signal from writing it
            // back.
            if (puesto && m_modelo.vista() != VistaTareas(i)) {
                m_modelo.setVista(VistaTareas(i));
                asentarAntesDelCuadro();
            }
        });
    }
    v->addLayout(fila);
    auto *lineaVista = new QHBoxLayout;
    lineaVista->setContentsMargins(8, 4, 8, 6);
    lineaVista->setSpacing(5);
    m_subtituloIcono = new QLabel(this);
    m_subtituloIcono->setObjectName(QStringLiteral("subtituloVista.icono"));
    m_subtituloTexto = new QLabel(this);
    m_subtituloTexto->setObjectName(QStringLiteral("subtituloVista"));
    m_subtituloTexto->setFont(TaPintura::fuente(10));
    m_subtituloTexto->setTextFormat(Qt::PlainText);
    m_subtituloTexto->setMinimumWidth(0);
    // An ignored width lets the panel become narrower than the sentence, which is then cut.
    // ponerSubtituloVista() puts the whole text in the tooltip for that case.
    m_subtituloTexto->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lineaVista->addWidget(m_subtituloIcono);
    lineaVista->addWidget(m_subtituloTexto, 1);
    v->addLayout(lineaVista);
    m_chips = new QWidget(this);
    m_chips->setObjectName(QStringLiteral("chipsDia"));
    new FlujoTrabajo(6, 5, m_chips);
    auto *margenChips = new QHBoxLayout;
    margenChips->setContentsMargins(12, 2, 12, 4);
    margenChips->addWidget(m_chips);
    v->addLayout(margenChips);

    // The stack holds four pages: the loading skeleton, the error with its retry, the empty
    // message and the list. refrescar() alone picks the current one.
    m_pila = new QStackedWidget(this);
    m_esqueleto = new EsqueletoListaTrabajo(6, m_pila);
    m_esqueleto->setObjectName(QStringLiteral("esqueletoTareas"));
    m_pila->addWidget(m_esqueleto);
    m_error = new TaErrorPanel(QString(), QStringLiteral("No se pudieron cargar las tareas"),
                               [this] { m_modelo.tareas().start(m_modelo.empresaId()); }, m_pila);
    m_pila->addWidget(m_error);
    m_vacioLista = new NoDisponibleTrabajo(QString(), QString(), QString(), m_pila);
    m_vacioLista->setObjectName(QStringLiteral("vacioListaTareas"));
    m_pila->addWidget(m_vacioLista);
    m_filas = new ListaTareasTrabajo(modelo, this);
    m_lista = new VistaListaTareas(m_pila);
    m_lista->setObjectName(QStringLiteral("listaTareas"));
    m_lista->setModel(m_filas);
    m_delegado = new DelegadoTareaTrabajo(*m_filas, m_lista);
    m_lista->setItemDelegate(m_delegado);
    taNoRepintarAlEnfocar(m_lista);
    m_lista->setFrameShape(QFrame::NoFrame);
    m_lista->setUniformItemSizes(false);
    m_lista->setResizeMode(QListView::Adjust);
    m_lista->setMouseTracking(true);
    m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
    taPulsarSinDesplazar(m_lista);
    m_lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_lista->setDragEnabled(true);
    m_lista->setDragDropMode(QAbstractItemView::DragOnly);
    m_lista->setDefaultDropAction(Qt::MoveAction);
    m_lista->setContextMenuPolicy(Qt::CustomContextMenu);
    m_lista->viewport()->setAutoFillBackground(false);
    m_lista->setAutoFillBackground(false);
    m_pila->addWidget(m_lista);
    v->addWidget(m_pila, 1);
    // Two filters are needed because Qt delivers mouse and wheel events to the viewport but key
    // presses to the list itself. eventFilter() tells them apart by the object it receives.
    m_lista->viewport()->installEventFilter(this);
    m_lista->installEventFilter(this);
    m_reposo = new QTimer(this);
    m_reposo->setSingleShot(true);
    m_reposo->setInterval(kReposoMs);
    // Fires once the pointer has stayed on the same row for kReposoMs. The selected task is not
    // announced, and the selection is read now because it may have changed while the timer ran.
    connect(m_reposo, &QTimer::timeout, this, [this] {
        const TareaPtr sel = m_modelo.tareaActual();
        if (!m_sobre.isEmpty() && !(sel && sel->id == m_sobre))
            emit punteroSobreTarea(m_sobre);
    });
    pulsacionLargaAbreMenu(m_lista);
    // A row's options: its context menu (a secondary click, or a long press).
    connect(m_lista, &QListView::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The position comes in viewport coordinates, which is what indexAt() expects and why the
        // viewport maps it to the screen below. Rows without a task, such as headers, find none
        // and open no menu.
        const QModelIndex i = m_lista->indexAt(pos);
        const TareaPtr t = i.isValid() ? m_modelo.tareas().tarea(i.data(ListaTareasTrabajo::rolId).toString()) : nullptr;
        if (!t)
            return;
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("menuTarea"));
        llenarMenuTarea(&menu, m_modelo, *t);
        menu.exec(m_lista->viewport()->mapToGlobal(pos));
    });

    // Connected after setModel(), because Qt gives the view a new selection model there and a
    // connection made to an earlier one would hear nothing.
    connect(m_lista->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &i) {
        // refrescar() passes m_poniendo to taSeguirFila(), so a change that arrives while it is
        // set follows the model's selection and must not be written back as if the user had chosen
        // the row.
        if (m_poniendo || !i.isValid())
            return;
        const QString id = i.data(ListaTareasTrabajo::rolId).toString();
        if (id.isEmpty())
            return;
        // A notice was about what the user did last; choosing another task leaves it behind.
        if (m_modelo.tareaSel() != id)
            m_modelo.setAviso(std::nullopt);
        // The selection is written last: the test above compares with the previous one, and if
        // this came first the ids would always match and the old notice would stay.
        m_modelo.setTareaSel(id);
    });
    // The row's check closes or reopens the task (a task that asks for a delivery opens the
    // delivery sheet); its star marks or unmarks it as a favourite.
    connect(m_delegado, &DelegadoTareaTrabajo::alternar, this, [this](const QString &id) {
        // The delegate's signals carry only an id, and each handler that works on a task looks it
        // up at the moment of the click. If the store no longer has it, the click does nothing.
        if (const TareaPtr t = m_modelo.tareas().tarea(id))
            m_modelo.cerrarTarea(*t);
    });
    connect(m_delegado, &DelegadoTareaTrabajo::favorito, this, [this](const QString &id) {
        if (const TareaPtr t = m_modelo.tareas().tarea(id))
            m_modelo.tareas().alternarFavorito(*t);
    });
    // A card waiting for the user's answer: accepting writes at once, rejecting asks first.
    connect(m_delegado, &DelegadoTareaTrabajo::aceptar, this, [this](const QString &id) {
        if (const TareaPtr t = m_modelo.tareas().tarea(id))
            m_modelo.tareas().responderAsignacion(*t, QStringLiteral("aceptada"), m_modelo.miUid(),
                                                  m_modelo.nombreParaGuardar());
    });
    // A follow-up row's nudge: the note as a "nudge" entry of the task's log, for its people.
    connect(m_delegado, &DelegadoTareaTrabajo::nudge, this, [this](const QString &id, const QString &nota) {
        if (const TareaPtr t = m_modelo.tareas().tarea(id))
            recordarTarea(m_modelo, *t, nota);
    });
    connect(m_delegado, &DelegadoTareaTrabajo::alternarSeccion, &m_modelo, &TrabajoModelo::alternarSeccion);
    connect(m_delegado, &DelegadoTareaTrabajo::crearEnDia, this, [this] { m_modelo.nuevaTareaSiSePuede(QString(), m_modelo.dia()); });
    connect(m_delegado, &DelegadoTareaTrabajo::revisarAtrasadas, this, [this] {
        if (onRevisarAtrasadas)
            onRevisarAtrasadas();
    });
    connect(m_delegado, &DelegadoTareaTrabajo::rechazar, this, [this](const QString &id) {
        if (const TareaPtr t = m_modelo.tareas().tarea(id))
            m_modelo.setTareaARechazar(*t);
    });
}

void PanelTareasTrabajo::ponerChips(const QList<ChipResumenDia> &chips)
{
    // Equal chips are left in place, which spares rebuilding the widgets on every refresh.
    // m_chipsHechos covers the first call: an empty first list would otherwise equal the initial
    // empty m_chipsPuestos, and setVisible(false) at the end would not be reached.
    const bool iguales = m_chipsHechos && chips.size() == m_chipsPuestos.size()
        && std::equal(chips.cbegin(), chips.cend(), m_chipsPuestos.cbegin(), [](const ChipResumenDia &a, const ChipResumenDia &b) {
               return a.id == b.id && a.texto == b.texto && a.destino == b.destino && a.color == b.color;
           });
    if (iguales)
        return;
    m_chipsHechos = true;
    m_chipsPuestos = chips;
    QLayout *flujo = m_chips->layout();
    // takeAt() only takes the item out of the layout. The pill is still a child of m_chips and
    // would remain on screen if it were not deleted along with its item.
    while (QLayoutItem *it = flujo->takeAt(0)) {
        delete it->widget();
        delete it;
    }
    for (const ChipResumenDia &c : chips) {
        const TaColor color = c.color.marca ? TaColor::marca() : taDinamico(c.color.oscuro, c.color.claro);
        TaPastilla *chip = chipTrabajo(c.texto, color, std::nullopt, false, false, [this, destino = c.destino] { irASeccion(destino); },
                                       QStringLiteral("Ir a «%1»").arg(c.texto), m_chips);
        chip->setObjectName(QStringLiteral("chip.") + c.id);
        flujo->addWidget(chip);
    }
    m_chips->setVisible(!chips.isEmpty());
}

// Returns whether the list has that section, not whether anything moved: a header already in place
// gives true, and an unknown id gives false without touching the scroll position.
bool PanelTareasTrabajo::irASeccion(const QString &id)
{
    const int fila = m_filas->filaDeSeccion(id);
    if (fila < 0)
        return false;
    // The header to the top, eased out (at once with reduced motion).
    QScrollBar *barra = m_lista->verticalScrollBar();
    const int antes = barra->value();
    // The view itself works out the destination: it is scrolled there, the bar is read, and the
    // old value is put back before the animation starts. With the bar at 120 and a header that
    // lands at 480, it returns to 120 and then runs from 120 to 480. Both moves happen before
    // control returns to the event loop.
    m_lista->scrollTo(m_filas->index(fila), QAbstractItemView::PositionAtTop);
    const int destino = barra->value();
    const int ms = TaMovimiento::compartido().duracion(kDesplazarMs);
    if (ms <= 0 || destino == antes)
        return true;
    barra->setValue(antes);
    auto *anim = new QPropertyAnimation(barra, "value", barra);
    anim->setObjectName(QStringLiteral("desplazarASeccion"));
    anim->setDuration(ms);
    anim->setEasingCurve(TaMovimiento::curvaSalida());
    anim->setStartValue(antes);
    anim->setEndValue(destino);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
    return true;
}

// The key completes the section id, "hechas-" plus `clave`. The rows are rebuilt with the source
// last given to refrescar(), so the panel must have been refreshed for the wanted lens before this
// is called.
void PanelTareasTrabajo::saltarACompletadas(const QString &clave)
{
    // Consumed once: the list is refreshed for the lens first, then searched.
    m_filas->refrescar();
    if (!irASeccion(QStringLiteral("hechas-") + clave))
        m_modelo.setAviso(QStringLiteral("No cerraste ninguna tarea ese día."));
}

// The source decides first and the view counts only when the source is neither completed nor
// overdue: with the completed lens on, the line is the same in all three views.
void PanelTareasTrabajo::ponerSubtituloVista(ListaTareasTrabajo::Fuente fuente)
{
    using F = ListaTareasTrabajo::Fuente;
    struct Linea {
        const char *simbolo;
        const char *texto;
    };
    // The lenses across every day say what they gather; otherwise the view says whose tasks.
    static const Linea vistas[] = {{"person.crop.circle", "Lo que te toca hacer — asignadas a ti y de tu día"},
                                   {"person.2", "Las que delegaste a tu equipo · todas las fechas"},
                                   {"eye", "Las que sigues · todas las fechas"}};
    static const Linea completadas{"checkmark.circle", "Completadas de todos los días, por el día en que las cerraste"};
    static const Linea atrasadas{"exclamationmark.circle", "Solo las que se pasaron de fecha, de cualquier día"};
    // The clamp keeps a view value outside 0 to 2 from reading past the three lines.
    const Linea &l = fuente == F::completadas ? completadas
        : fuente == F::atrasadas              ? atrasadas
                                              : vistas[std::clamp(int(m_modelo.vista()), 0, 2)];
    const QColor color = (fuente == F::completadas ? TaColor::verde()
                              : fuente == F::atrasadas ? TaColor::naranja()
                                                       : TaColor::etiqueta2())
                             .actual();
    const QString texto = QString::fromUtf8(l.texto);
    // Symbol and colour form one key, such as "eye|" followed by the colour in hex. The colour is
    // the one in force now, so a theme change alters the key and redraws the icon on the next
    // refresh even though the text is the same.
    const QString puesto = QString::fromLatin1(l.simbolo) + QLatin1Char('|') + color.name(QColor::HexArgb);
    if (m_subtituloTexto->text() != texto) {
        m_subtituloTexto->setText(texto);
        m_subtituloTexto->setToolTip(texto);
    }
    if (m_subtituloPuesto == puesto)
        return;
    m_subtituloPuesto = puesto;
    QPalette pal = m_subtituloTexto->palette();
    pal.setColor(QPalette::WindowText, color);
    m_subtituloTexto->setPalette(pal);
    const int lado = QFontMetrics(m_subtituloTexto->font()).height() - 3;
    m_subtituloIcono->setPixmap(TaIconos::icono(QString::fromLatin1(l.simbolo), color, lado).pixmap(lado, lado));
}

// Brings the whole panel in line with the model. The date widgets, view buttons and subtitle are
// set before the early returns, so they are right while tasks load or after an error. The rows
// must be rebuilt before the emptiness test and the selection, which both read them.
void PanelTareasTrabajo::refrescar(ListaTareasTrabajo::Fuente fuente, bool mes,
                                   const QHash<QString, ConteoDiaProductividad> &conteos, bool filtros)
{
    m_tira->setVisible(!mes);
    m_rejilla->setVisible(mes);
    if (mes)
        m_rejilla->fijar(m_modelo.dia(), conteos);
    else
        m_tira->fijar(m_modelo.dia(), conteos);
    for (int i = 0; i < m_vistas.size(); ++i)
        m_vistas[i]->setChecked(int(m_modelo.vista()) == i);
    ponerSubtituloVista(fuente);

    const TareasStore &store = m_modelo.tareas();
    if (store.cargando()) {
        m_pila->setCurrentWidget(m_esqueleto);
        m_chips->hide();
        return;
    }
    // An error takes over the page only when there is nothing to show; with tasks already in the
    // store the list stays up.
    if (store.errorMsg() && store.tareas().isEmpty()) {
        m_error->etiquetaMensaje()->setText(*store.errorMsg());
        m_pila->setCurrentWidget(m_error);
        m_chips->hide();
        return;
    }
    // The source goes in before the rebuild, since the rows are built from it.
    m_filas->setFuente(fuente);
    m_filas->refrescar();
    const bool misTareas = fuente == ListaTareasTrabajo::Fuente::secciones && m_modelo.vista() == VistaTareas::paraTi
        && !m_modelo.buscando();
    const DerivadosTareas &der = m_modelo.derivados();
    const QList<ChipResumenDia> chips = misTareas ? der.chips : QList<ChipResumenDia>{};
    ponerChips(chips);
    // Counting rows would not do, because the list also has rows without a task. The chips count
    // as content too, so a day with chips but no task rows is not reported to vacio() as empty.
    const bool hayTareas = std::any_of(m_filas->filas().cbegin(), m_filas->filas().cend(),
                                       [](const FilaListaTrabajo &f) { return f.tarea != nullptr; });
    if (const std::optional<VacioListaTareas> vacio = ListaTareasTrabajo::vacio(
            hayTareas || !chips.isEmpty(), m_modelo.buscando(), m_modelo.busqueda(), filtros, fuente, m_modelo.vista())) {
        m_vacioLista->fijar(vacio->titulo, vacio->simbolo, vacio->descripcion);
        m_pila->setCurrentWidget(m_vacioLista);
        return;
    }
    m_pila->setCurrentWidget(m_lista);
    m_lista->setVisible(m_filas->rowCount() > 0);
    // The list's current row follows the model's selection.
    const std::optional<QString> &sel = m_modelo.tareaSel();
    // The row is -1 when nothing is selected or when the selected task is not among the rows now
    // listed, for instance after a change of view.
    const int fila = sel ? m_filas->filaDe(*sel) : -1;
    taSeguirFila(m_lista, fila, m_poniendo);
}

// One menu at a time: the earlier one is closed first, even when the new row offers no actions and
// nothing opens in its place.
void PanelTareasTrabajo::abrirAccionesFinales(const QRect &fila, const QList<TaAccionDeslizar> &acciones)
{
    if (m_accionesFinales)
        m_accionesFinales->close();
    if (acciones.isEmpty())
        return;
    m_accionesFinales = taMenuAccionesDeslizar(acciones, QStringLiteral("accionesFinalesTarea"), m_lista->viewport(), fila, this);
}

// Works on the list's current row, not on the model's selection, so a caller that means a
// particular row must make it current first, as the double click does. Rows without an id are
// ignored.
void PanelTareasTrabajo::editarSeleccion()
{
    const QModelIndex i = m_lista->currentIndex();
    const QString id = i.isValid() ? i.data(ListaTareasTrabajo::rolId).toString() : QString();
    if (id.isEmpty())
        return;
    if (const TareaPtr t = m_modelo.tareaDe({id}))
        m_modelo.setHoja(HojaTrabajo{HojaTrabajo::Tipo::editarTarea, t->id, std::nullopt, false, *t});
}

bool PanelTareasTrabajo::eventFilter(QObject *objeto, QEvent *evento)
{
    // The selection's primary action: a double click on a row (not on its buttons) or Return
    // opens the task's editor.
    if (objeto == m_lista->viewport() && evento->type() == QEvent::MouseButtonDblClick) {
        auto *raton = static_cast<QMouseEvent *>(evento);
        const QModelIndex i = m_lista->indexAt(raton->position().toPoint());
        // A double click on one of the row's buttons is not taken here and goes on to the list.
        // Otherwise, clicking the star twice quickly would open the editor.
        if (raton->button() == Qt::LeftButton && i.isValid() && !i.data(ListaTareasTrabajo::rolId).toString().isEmpty()
            && !m_delegado->esPulsable(i, m_lista->visualRect(i), raton->position())) {
            m_lista->setCurrentIndex(i);
            editarSeleccion();
            return true;
        }
    }
    if (objeto == m_lista && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        // Return with a modifier, such as Shift, is left to the view. A plain Return is consumed
        // even when the current row has no task to edit.
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && static_cast<QKeyEvent *>(evento)->modifiers() == Qt::NoModifier) {
            editarSeleccion();
            return true;
        }
    }
    // The pointing hand over what acts when clicked (a delegate sees no mouse moves), and the
    // task whose row the pointer rests on.
    if (objeto == m_lista->viewport() && (evento->type() == QEvent::MouseMove || evento->type() == QEvent::Leave)) {
        // These starting values are also the answer for a Leave event: no hand and no row, which
        // stops the timer and restores the cursor below.
        bool mano = false;
        QString sobre;
        if (evento->type() == QEvent::MouseMove) {
            const QPointF punto = static_cast<QMouseEvent *>(evento)->position();
            const QModelIndex i = m_lista->indexAt(punto.toPoint());
            mano = i.isValid() && m_delegado->esPulsable(i, m_lista->visualRect(i), punto);
            // A held button counts as being over no row, so a press or a drag that crosses the
            // list announces no task.
            if (i.isValid() && static_cast<QMouseEvent *>(evento)->buttons() == Qt::NoButton)
                sobre = i.data(ListaTareasTrabajo::rolId).toString();
        }
        // The timer starts again only when the row changes. Small moves within a row do not delay
        // the signal, and a pointer that passes over A and stops on B announces only B.
        if (sobre != m_sobre) {
            m_sobre = sobre;
            if (sobre.isEmpty())
                m_reposo->stop();
            else
                m_reposo->start();
        }
        if (mano != (m_lista->viewport()->cursor().shape() == Qt::PointingHandCursor)) {
            if (mano)
                m_lista->viewport()->setCursor(Qt::PointingHandCursor);
            else
                m_lista->viewport()->unsetCursor();
        }
    }
    // A sideways two-finger scroll over a row is its swipe: far enough to the right it closes or
    // reopens the task, to the left it moves it to tomorrow (the same actions as the row's menu).
    if (objeto == m_lista->viewport() && evento->type() == QEvent::Wheel) {
        auto *w = static_cast<QWheelEvent *>(evento);
        // Touchpads that report pixels are used as they are. Other devices give angles, which are
        // halved: a usual wheel notch of 120 counts as 60.
        const QPoint d = w->pixelDelta().isNull() ? w->angleDelta() / 2 : w->pixelDelta();
        // The larger axis decides: (30, 10) is a swipe, while (10, 30) goes on to the list and
        // scrolls it. Equal amounts also count as scrolling.
        if (std::abs(d.x()) > std::abs(d.y()) && std::abs(d.x()) > 0) {
            const QModelIndex i = m_lista->indexAt(w->position().toPoint());
            const QString id = i.isValid() ? i.data(ListaTareasTrabajo::rolId).toString() : QString();
            // The sum belongs to one row. Moving onto another starts it from zero, so two short
            // pushes on different rows cannot add up to an action.
            if (id != m_deslizando) {
                m_deslizando = id;
                m_deslizado = 0;
            }
            // Signed, so going back undoes the advance: +40 and then -10 leave 30. The sign at the
            // threshold picks the side, positive for the leading actions and negative for the
            // trailing ones.
            m_deslizado += d.x();
            if (!id.isEmpty() && std::abs(m_deslizado) >= kUmbralDeslizar) {
                if (const TareaPtr t = m_modelo.tareas().tarea(id)) {
                    // The row's kind chooses the set of actions. The waiting-for-an-answer role is
                    // tested first and wins if a row carries both roles.
                    const TipoFilaTarea tipo = i.data(ListaTareasTrabajo::rolPorAceptar).toBool() ? TipoFilaTarea::porAceptar
                        : i.data(ListaTareasTrabajo::rolSeguimiento).toBool()                    ? TipoFilaTarea::seguimiento
                                                                                                 : TipoFilaTarea::tarea;
                    if (m_deslizado > 0) {
                        // The leading side: a full swipe runs its first action.
                        const QList<TaAccionDeslizar> a = deslizarInicioTarea(m_modelo, *t, tipo);
                        if (!a.isEmpty())
                            a.first().accion();
                    } else {
                        // The trailing side runs nothing by itself: its buttons open beside the row.
                        abrirAccionesFinales(m_lista->visualRect(i), deslizarFinalTarea(m_modelo, *t, tipo));
                    }
                }
                m_deslizado = 0;
                m_deslizando = QStringLiteral("-");   // one action per gesture until the pointer meets another row
            }
            // Sideways movement is consumed even below the threshold or away from any task, so the
            // list never scrolls with it.
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}
