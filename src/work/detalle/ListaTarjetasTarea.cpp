// The list's rows, heights and place in the panel; its pointer, keyboard and swipes are in
// ListaTarjetasTareaGestos.cpp.
#include "work/detalle/ListaTarjetasTarea.h"

#include "work/detalle/FilasTarjetasTarea.h"
#include "work/HoyTrabajo.h"

#include "media/imagenes/TaCacheImagenes.h"
#include "theme/color/TaApariencia.h"
#include "theme/listas/TaDeslizarAcciones.h"
#include "theme/controles/TaValorAnimado.h"

#include <QMenu>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>

#include <cmath>

ListaTarjetasTarea::ListaTarjetasTarea(TrabajoModelo &modelo, AccionesTarjetaTarea acciones, QWidget *parent, Lugar lugar)
    : QListView(parent), m_modelo(modelo), m_acciones(std::move(acciones)), m_lugar(lugar)
{
    setObjectName(QStringLiteral("listaTarjetasTarea"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(lugar == Lugar::panel ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAutoScroll(false);
    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    if (lugar == Lugar::panel)
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Transparent over the panel or the sheet's canvas, as the cards were.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    setAccessibleName(QStringLiteral("Tareas"));

    m_filas = new ModeloTarjetasTarea(this);
    m_delegado = new DelegadoTarjetasTarea(*this, *m_filas);
    setModel(m_filas);
    setItemDelegate(m_delegado);

    m_pulsacion = new QTimer(this);
    m_pulsacion->setSingleShot(true);
    m_pulsacion->setInterval(kPulsacionMs);
    connect(m_pulsacion, &QTimer::timeout, this, [this] {
        if (!m_pulsado || m_filaPulsada < 0)
            return;
        m_pulsado = false;
        m_tragarSoltar = true;   // the release that follows is no click
        abrirMenu(m_filaPulsada, viewport()->mapToGlobal(m_inicio));
    });
    m_dx = new TaValorAnimado(0, this);
    connect(m_dx, &TaValorAnimado::cambio, viewport(), qOverload<>(&QWidget::update));
    m_monitor = new TaMonitorSwipe(this);
    m_monitor->alCambiar = [this](double acumulado) { mover(m_reposo + acumulado); };
    m_monitor->alTerminar = [this] { soltarDeslizada(); };
    m_monitor->instalar();
    // A photo that arrives, or the appearance, shows on the cards (colours resolve as they paint).
    connect(&TaCacheImagenes::compartida(), &TaCacheImagenes::cargada, viewport(), qOverload<>(&QWidget::update));
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, viewport(), qOverload<>(&QWidget::update));
    // A new day: the cards' dates ("Hoy", "Ayer") are laid out again, and their heights asked.
    connect(&HoyTrabajo::compartido(), &HoyTrabajo::cambio, this, [this] {
        m_altosLista.clear();
        scheduleDelayedItemsLayout();
        if (m_lugar == Lugar::panel)
            updateGeometry();
        viewport()->update();
    });
}

ListaTarjetasTarea::~ListaTarjetasTarea() = default;

void ListaTarjetasTarea::fijar(const QList<TareaPtr> &tareas)
{
    QList<DatosFilaTarea> filas;
    filas.reserve(tareas.size());
    QSet<QString> vigentes;
    for (const TareaPtr &t : tareas)
        if (t && !vigentes.contains(t->id)) {
            vigentes.insert(t->id);
            filas.append(datosTarjetaTarea(m_modelo, t));
        }
    const int antes = m_filas->rowCount();
    const QStringList idsAntes = ids();
    const QString deslizada = m_idDeslizado;
    const QList<int> cambiadas = m_filas->fijar(std::move(filas));
    const bool cambioOrden = idsAntes != ids();
    m_delegado->olvidar(vigentes);
    if (!m_idDeslizado.isEmpty() && filaDe(deslizada) != m_filaDeslizada) {
        // The slid card moved or went: it closes, wherever it is now.
        m_filaDeslizada = -1;
        m_idDeslizado.clear();
        m_reposo = 0;
        m_dx->fijar(0);
    }
    // A card laid out again may have another height: the rows and the list's own height follow.
    for (int f : cambiadas)
        emit m_delegado->sizeHintChanged(m_filas->index(f));
    if (m_lugar == Lugar::panel && (!cambiadas.isEmpty() || antes != m_filas->rowCount() || cambioOrden)) {
        m_altosLista.clear();
        updateGeometry();
    }
}

QStringList ListaTarjetasTarea::ids() const
{
    QStringList r;
    for (const DatosFilaTarea &d : m_filas->filas())
        r << d.tarea->id;
    return r;
}

int ListaTarjetasTarea::filaDe(const QString &id) const
{
    const QList<DatosFilaTarea> &l = m_filas->filas();
    for (int i = 0; i < l.size(); ++i)
        if (l[i].tarea->id == id)
            return i;
    return -1;
}

TareaPtr ListaTarjetasTarea::tareaEn(int fila) const
{
    return fila >= 0 && fila < m_filas->filas().size() ? m_filas->filas()[fila].tarea : nullptr;
}

QMargins ListaTarjetasTarea::margenesFila(int fila) const
{
    if (m_lugar == Lugar::hoja)
        return {kMargenLadoHoja, kMargenAltoHoja, kMargenLadoHoja, kMargenAltoHoja};
    return {0, fila > 0 ? kEspacio : 0, 0, 0};
}

QRect ListaTarjetasTarea::rectDe(const QString &id) const
{
    const int f = filaDe(id);
    return f < 0 ? QRect() : tarjetaEn(f, visualRect(m_filas->index(f)));
}

DisposicionFilaTarea ListaTarjetasTarea::disposicionDe(const QString &id) const
{
    const QRect r = rectDe(id);
    if (r.isNull())
        return {};
    DisposicionFilaTarea d = m_delegado->disposicion(filaDe(id), r.width());
    for (QRectF *z : {&d.tarjeta, &d.check, &d.estrella, &d.titulo, &d.meta})
        z->translate(r.topLeft());
    return d;
}

int ListaTarjetasTarea::disposicionesCalculadas() const
{
    return m_delegado->calculadas();
}

int ListaTarjetasTarea::vecesDispuesta(const QString &id) const
{
    return m_delegado->veces(id);
}

int ListaTarjetasTarea::heightForWidth(int ancho) const
{
    if (m_lugar == Lugar::hoja)
        return QListView::heightForWidth(ancho);
    // Hidden (a detail being built, before its column places it) the layouts around probe widths
    // it will never have: one line per card stands for it until it shows, and then it is asked again.
    if (!isVisible())
        return m_filas->rowCount() * DelegadoTareaTrabajo::kAltoFila + std::max(0, m_filas->rowCount() - 1) * kEspacio;
    // Asked again and again by the layouts around: kept per width until the rows or the day change.
    const QDate hoy = HoyTrabajo::compartido().fecha();
    if (hoy != m_diaAltos) {
        m_altosLista.clear();
        m_diaAltos = hoy;
    }
    if (const auto a = m_altosLista.constFind(ancho); a != m_altosLista.cend())
        return *a;
    int alto = 0;
    for (int i = 0, n = m_filas->rowCount(); i < n; ++i)
        alto += m_delegado->altoTarjeta(i, ancho) + (i > 0 ? kEspacio : 0);
    if (m_altosLista.size() >= 8)
        m_altosLista.clear();
    m_altosLista.insert(ancho, alto);
    return alto;
}

QSize ListaTarjetasTarea::sizeHint() const
{
    if (m_lugar == Lugar::hoja)
        return QListView::sizeHint();
    const int ancho = width() > 0 ? width() : 360;
    return {ancho, heightForWidth(ancho)};
}

QSize ListaTarjetasTarea::minimumSizeHint() const
{
    return m_lugar == Lugar::hoja ? QListView::minimumSizeHint() : QSize(0, 0);
}

void ListaTarjetasTarea::resizeEvent(QResizeEvent *e)
{
    QListView::resizeEvent(e);
    if (m_lugar == Lugar::hoja)
        return;
    verticalScrollBar()->setValue(0);
    // Placed at another width than its height was asked for (the panel's scroll bar came or went):
    // the layouts around ask again.
    if (isVisible() && e->size().width() != e->oldSize().width() && heightForWidth(width()) != height())
        updateGeometry();
}

void ListaTarjetasTarea::scrollTo(const QModelIndex &indice, ScrollHint hint)
{
    if (m_lugar == Lugar::hoja) {
        QListView::scrollTo(indice, hint);
        return;
    }
    // The list never scrolls itself: the panel around it brings the card into view.
    verticalScrollBar()->setValue(0);
    const QRect r = indice.isValid() ? visualRect(indice) : QRect();
    if (r.isNull())
        return;
    if (QScrollArea *area = areaExterior()) {
        const QPoint c = viewport()->mapTo(area->widget(), r.center());
        area->ensureVisible(c.x(), c.y(), 0, r.height() / 2 + 8);
    }
}

void ListaTarjetasTarea::showEvent(QShowEvent *e)
{
    QListView::showEvent(e);
    // The rows placed and the height given while hidden stood for cards of one line.
    scheduleDelayedItemsLayout();
    if (m_lugar == Lugar::panel)
        updateGeometry();
}

void ListaTarjetasTarea::focusInEvent(QFocusEvent *e)
{
    QListView::focusInEvent(e);
    if (!currentIndex().isValid() && m_filas->rowCount() > 0)
        setCurrentIndex(m_filas->index(0));
    viewport()->update();
}

void ListaTarjetasTarea::focusOutEvent(QFocusEvent *e)
{
    QListView::focusOutEvent(e);
    viewport()->update();
}

