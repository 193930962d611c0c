/*
 * Puts a painted task row inside a swipe wrapper and turns pointer events on it into completing,
 * favouriting, opening or the menu. rehacer builds row and wrapper, and setTarea calls it again
 * when the task's value changes. Painting and hit testing take their geometry from the same
 * disposicion, so a click lands on what is drawn, while surrounding layouts ask heightForWidth,
 * which computes a height alone. Both results are cached by shown data, size and day. The row's
 * events arrive through eventFilter, which shares the press state with the hold timer.
 */
#include "work/pantalla/TarjetaTareaTrabajo.h"

#include "work/HoyTrabajo.h"

#include "work/pantalla/ListaTareasTrabajo.h"

#include "media/imagenes/TaCacheImagenes.h"
#include "theme/color/TaApariencia.h"
#include "theme/listas/TaDeslizarAcciones.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The painted task row of a card.
class FilaTarjeta : public QWidget {
public:
    // The row holds callbacks and not values, so each paint asks the card for its current task and
    // layout.
    FilaTarjeta(std::function<DisposicionFilaTarea()> disponer, std::function<TareaPtr()> tarea, QWidget *parent)
        : QWidget(parent), m_disponer(std::move(disponer)), m_tarea(std::move(tarea))
    {
        setObjectName(QStringLiteral("filaTarjetaTarea"));
        setMouseTracking(true);
        // Makes Qt repaint the row when the pointer enters or leaves, which keeps the underMouse
        // state used in paintEvent up to date.
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TareaPtr t = m_tarea();
        if (!t)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        pintarFilaTarea(p, m_disponer(), *t, false, underMouse());
    }

private:
    std::function<DisposicionFilaTarea()> m_disponer;
    std::function<TareaPtr()> m_tarea;
};

} // namespace

TarjetaTareaTrabajo::TarjetaTareaTrabajo(TrabajoModelo &modelo, TareaPtr tarea, AccionesTarjetaTarea acciones, QWidget *parent)
    : QWidget(parent), m_modelo(modelo), m_tarea(std::move(tarea)), m_acciones(std::move(acciones))
{
    setObjectName(QStringLiteral("tarjetaTarea"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_pulsacion = new QTimer(this);
    m_pulsacion->setSingleShot(true);
    m_pulsacion->setInterval(kPulsacionMs);
    connect(m_pulsacion, &QTimer::timeout, this, [this] {
        // A release, or a move beyond kMovimientoMaximo, has already ended the press, so there is
        // no hold to answer.
        if (!m_pulsado)
            return;
        m_pulsado = false;
        m_tragarSoltar = true;   // the release that follows is not a click
        abrirMenu(m_inicio);
    });
    // A photo that arrives shows on the row.
    connect(&TaCacheImagenes::compartida(), &TaCacheImagenes::cargada, this, [this] {
        if (m_fila)
            m_fila->update();
    });
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, [this] {
        if (m_fila)
            m_fila->update();
    });
    rehacer();
}

void TarjetaTareaTrabajo::setTarea(TareaPtr tarea)
{
    // A null task is ignored and the old one stays. An equal value only swaps the pointer, which
    // spares the row and its swipe wrapper a rebuild.
    if (!tarea || (m_tarea && *tarea == *m_tarea)) {
        m_tarea = tarea ? tarea : m_tarea;
        return;
    }
    m_tarea = std::move(tarea);
    rehacer();
}

// Gathers what the row shows into one comparable value, which also serves as cache key. The people
// and a company's own task type enter as fingerprints, so the key can change while the task itself
// does not; a type outside the company's own gives an empty one.
DatosFilaTarea datosTarjetaTarea(TrabajoModelo &modelo, const TareaPtr &tarea)
{
    if (!tarea)
        return {};
    const QHash<QString, TipoTareaEmpresa> &propios = modelo.tiposTareaEmpresa().tiposPorId();
    return {tarea, modelo.miUid(), false, huellaPersonasTrabajo(tarea->responsables, modelo.dir().personas()),
            propios.contains(tarea->tipoTarea) ? huellaTipoTrabajo(tarea->tipoTarea, propios) : QString()};
}

DatosFilaTarea TarjetaTareaTrabajo::datos() const
{
    return datosTarjetaTarea(m_modelo, m_tarea);
}

// Returns a reference into m_dispuestas, good only until the next call reorders or trims the list.
// disposicion hands its callers a copy.
const DisposicionFilaTarea &TarjetaTareaTrabajo::dispuesta(const QRectF &rect) const
{
    // The painted row's, and one or two more while it resizes.
    constexpr qsizetype kGuardadas = 4;
    DatosFilaTarea d = datos();
    // The day is part of the key because the row is laid out against the current time: yesterday's
    // layout is not reused today.
    const QDate hoy = HoyTrabajo::compartido().fecha();
    for (qsizetype i = 0; i < m_dispuestas.size(); ++i) {
        const Dispuesta &g = m_dispuestas[i];
        if (g.rect == rect && g.dia == hoy && g.datos == d) {
            // A hit moves to the front, so removeLast below drops the layout unused for longest.
            // With four kept, a fifth pushes one out.
            if (i > 0)
                m_dispuestas.move(i, 0);
            return m_dispuestas.first().d;
        }
    }
    if (m_dispuestas.size() >= kGuardadas)
        m_dispuestas.removeLast();
    DisposicionFilaTarea l = disponerFilaTarea(d, rect, QDateTime::currentDateTime());
    // Should the height the layouts were told differ from the laid-out row's, they ask again.
    const int alto = int(std::ceil(l.altoFila));
    // Heights are compared after rounding up. If 64 was told for this width and the row comes to
    // 63.2, the entry stays; at 64.5 it becomes 65, the entry goes and updateGeometry makes the
    // layouts ask again. The cast is needed because this method is const.
    if (m_altos.removeIf([&](const Alto &a) { return a.ancho == int(rect.width()) && a.alto != alto; }) > 0)
        const_cast<TarjetaTareaTrabajo *>(this)->updateGeometry();
    m_dispuestas.prepend({std::move(d), rect, hoy, std::move(l)});
    return m_dispuestas.first().d;
}

DisposicionFilaTarea TarjetaTareaTrabajo::disposicion() const
{
    const QRectF r = m_fila ? QRectF(m_fila->rect()) : QRectF(0, 0, width(), DelegadoTareaTrabajo::kAltoFila);
    return m_tarea ? dispuesta(r) : DisposicionFilaTarea{};
}

int TarjetaTareaTrabajo::heightForWidth(int ancho) const
{
    if (!m_tarea)
        return DelegadoTareaTrabajo::kAltoFila;
    // Layouts ask at every width they try (the card's own before it is placed, the content's,
    // the panel's): the height alone, without laying the row out, kept for the last few widths.
    constexpr qsizetype kGuardados = 6;
    DatosFilaTarea d = datos();
    const QDate hoy = HoyTrabajo::compartido().fecha();
    for (const Alto &a : m_altos)
        if (a.ancho == ancho && a.dia == hoy && a.datos == d)
            return a.alto;
    if (m_altos.size() >= kGuardados)
        m_altos.removeFirst();
    // Rounded up so that a fraction is not cut off: 60.2 gives 61.
    const int alto = int(std::ceil(altoFilaTarea(d, ancho, QDateTime::currentDateTime())));
    m_altos.append({std::move(d), ancho, hoy, alto});
    return alto;
}

QSize TarjetaTareaTrabajo::sizeHint() const
{
    const int ancho = width() > 0 ? width() : 360;
    return {ancho, heightForWidth(ancho)};
}

void TarjetaTareaTrabajo::rehacer()
{
    if (m_deslizar) {
        m_deslizar->hide();
        // Deletion waits for the event loop, since a rebuild can be set off from within an event
        // of the row itself. Hiding it and clearing both pointers takes the old row out of use at
        // once, and eventFilter no longer treats it as the card's.
        m_deslizar->deleteLater();
        m_deslizar = nullptr;
        m_fila = nullptr;
    }
    if (!m_tarea)
        return;
    TareasStore &store = m_modelo.tareas();
    const QString uid = m_modelo.miUid(), nombre = m_modelo.nombreParaGuardar();
    auto *fila = new FilaTarjeta([this] { return disposicion(); }, [this] { return m_tarea; }, nullptr);
    m_fila = fila;
    m_deslizar = new TaDeslizarAcciones(fila, deslizarInicioTarjeta(store, *m_tarea, uid, nombre, m_acciones),
                                        deslizarFinalTarjeta(store, *m_tarea), 16, this);
    m_deslizar->setGeometry(rect());
    // A child added to a widget that is already visible stays hidden until it is shown.
    m_deslizar->show();
    fila->installEventFilter(this);
    fila->setCursor(m_acciones.abrir ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setToolTip(m_tarea->titulo);
    updateGeometry();
}

void TarjetaTareaTrabajo::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    if (m_deslizar)
        m_deslizar->setGeometry(rect());
}

void TarjetaTareaTrabajo::abrirMenu(const QPoint &global)
{
    if (!m_tarea)
        return;
    if (m_menu)
        m_menu->close();
    m_menu = abrirMenuTarjetaTarea(this, m_modelo, *m_tarea, m_acciones, global);
}

bool TarjetaTareaTrabajo::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto != m_fila || !m_tarea)
        return QWidget::eventFilter(objeto, evento);
    // Press and move return false so that the row and its wrapper still get them; a handled click,
    // a menu request and the release after a hold return true and stop here.
    switch (evento->type()) {
    case QEvent::ContextMenu:
        abrirMenu(static_cast<QContextMenuEvent *>(evento)->globalPos());
        return true;
    case QEvent::MouseButtonPress: {
        auto *m = static_cast<QMouseEvent *>(evento);
        if (m->button() == Qt::LeftButton) {
            m_inicio = m->globalPosition().toPoint();
            m_pulsado = true;
            m_tragarSoltar = false;
            m_pulsacion->start();
        }
        return false;
    }
    case QEvent::MouseMove:
        // Horizontal and vertical distance are added: 3 and 3 make 6 and still count as a hold, 4
        // and 3 make 7 and end it. Global positions keep the measure right even if the row slides
        // under the pointer.
        if (m_pulsado && (static_cast<QMouseEvent *>(evento)->globalPosition().toPoint() - m_inicio).manhattanLength() > kMovimientoMaximo) {
            m_pulsado = false;
            m_pulsacion->stop();
        }
        {
            // The pointing hand over the check and the star (and the whole card when it opens).
            const DisposicionFilaTarea d = disposicion();
            const QPointF p = static_cast<QMouseEvent *>(evento)->position();
            m_fila->setCursor(m_acciones.abrir || d.check.contains(p) || d.estrella.contains(p) ? Qt::PointingHandCursor : Qt::ArrowCursor);
        }
        return false;
    case QEvent::MouseButtonRelease: {
        auto *m = static_cast<QMouseEvent *>(evento);
        if (m->button() != Qt::LeftButton)
            return false;
        m_pulsacion->stop();
        // Read before the flag is cleared, since the decision below depends on it.
        const bool eraClic = m_pulsado;
        m_pulsado = false;
        if (m_tragarSoltar) {
            m_tragarSoltar = false;
            return true;
        }
        if (!eraClic || !m_fila->rect().contains(m->position().toPoint()))
            return false;
        const DisposicionFilaTarea d = disposicion();
        // Layout and task are copies, because an action can lead to setTarea, which replaces
        // m_tarea and the row while this event is still being handled.
        const Tarea t = *m_tarea;
        if (d.check.contains(m->position()))
            alternarTarjetaTarea(m_modelo.tareas(), t, m_modelo.miUid(), m_modelo.nombreParaGuardar(), m_acciones);
        else if (d.estrella.contains(m->position()))
            m_modelo.tareas().alternarFavorito(t);
        else if (m_acciones.abrir)
            m_acciones.abrir(t);
        return true;
    }
    default:
        return QWidget::eventFilter(objeto, evento);
    }
}
