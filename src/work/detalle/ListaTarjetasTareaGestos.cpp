// The pointer, the keyboard, the menu and the swipes of ListaTarjetasTarea's cards.
#include "work/detalle/ListaTarjetasTarea.h"

#include "work/detalle/FilasTarjetasTarea.h"

#include "theme/listas/TaDeslizarAcciones.h"
#include "theme/controles/TaValorAnimado.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

// Turns pointer, wheel and key input over the cards into clicks, menus and slides. A press records
// its row and start point, movement decides once whether it is a click or a sideways slide, and
// the release acts on that decision. Drags, wheel swipes and deslizar all go through mover and end
// in soltarDeslizada. They share one offset, m_dx, and one resting place, m_reposo, so a single
// card is slid at a time. Work that may replace the detail or change the rows is posted with a
// zero timer, to run once the event has been handled.
void ListaTarjetasTarea::actualizarCursor(const QPointF &punto)
{
    const QModelIndex i = indexAt(punto.toPoint());
    bool mano = false;
    if (i.isValid()) {
        const QRect r = tarjetaEn(i.row(), visualRect(i));
        const DisposicionFilaTarea &d = m_delegado->disposicion(i.row(), r.width());
        // The layout is in the card's own coordinates: with the card at (16, 104), the viewport
        // point (30, 120) becomes (14, 16).
        const QPointF enTarjeta = punto - QPointF(r.topLeft());
        // The whole card when it opens, else its check and star.
        mano = d.tarjeta.contains(enTarjeta) && (m_acciones.abrir || d.check.contains(enTarjeta) || d.estrella.contains(enTarjeta));
    }
    for (const auto &[zona, accion] : botonesRiel())
        mano = mano || zona.contains(punto);
    // The cursor is touched only when the shape has to change, as this runs on every mouse move.
    if (mano != (viewport()->cursor().shape() == Qt::PointingHandCursor)) {
        if (mano)
            viewport()->setCursor(Qt::PointingHandCursor);
        else
            viewport()->unsetCursor();
    }
}

bool ListaTarjetasTarea::viewportEvent(QEvent *e)
{
    switch (e->type()) {
    case QEvent::Enter:
    case QEvent::HoverEnter:
        // The constructor has already installed the monitor, and Enter and HoverEnter may both
        // come for one entry, so instalar has to bear repeated calls.
        m_monitor->instalar();
        break;
    case QEvent::Leave:
    case QEvent::HoverLeave:
        // The card stays where it is until the next slide or a click on it.
        m_monitor->quitar();
        viewport()->unsetCursor();
        break;
    default:
        break;
    }
    return QListView::viewportEvent(e);
}

// Starts a press without calling QListView, whose own handling would move the current index and
// emit its click signals. A secondary button stops here; its menu comes through contextMenuEvent.
void ListaTarjetasTarea::mousePressEvent(QMouseEvent *e)
{
    e->accept();
    if (e->button() != Qt::LeftButton)
        return;
    const QModelIndex i = indexAt(e->position().toPoint());
    m_filaPulsada = i.isValid() ? i.row() : -1;
    m_inicio = e->position().toPoint();
    // Set even when no card is under the pointer, so that a click on empty space still reaches the
    // release and closes an open card.
    m_pulsado = true;
    m_tragarSoltar = false;
    m_horizontal.reset();
    if (m_filaPulsada >= 0)
        m_pulsacion->start();
}

void ListaTarjetasTarea::mouseMoveEvent(QMouseEvent *e)
{
    e->accept();
    actualizarCursor(e->position());
    if (!(e->buttons() & Qt::LeftButton) || m_filaPulsada < 0)
        return;
    const QPoint t = e->position().toPoint() - m_inicio;
    // The sum of both axes is measured, not the straight distance: a move of (4, 3) counts 7 and
    // is no longer a click, nor a hold.
    if (m_pulsado && t.manhattanLength() > kMovimientoMaximo) {
        m_pulsado = false;
        m_pulsacion->stop();
    }
    // The direction is decided once per press and then kept. A drag found to be vertical slides
    // nothing, even if it turns sideways later.
    if (!m_horizontal) {
        if (std::hypot(t.x(), t.y()) < TaDeslizarAcciones::kDistanciaMinima)
            return;
        m_horizontal = TaDeslizarAcciones::kFactorDireccion * std::abs(t.y()) < std::abs(t.x());
        // m_dx is shared by all the cards, so it goes to 0 at once before the row changes;
        // otherwise the new card would start at the old one's offset. The same card pressed again
        // keeps its m_reposo: resting at 150 and dragged by -40, it is drawn at 110.
        if (*m_horizontal && m_filaDeslizada != m_filaPulsada) {
            cerrarDeslizada();
            m_dx->fijar(0);
            m_filaDeslizada = m_filaPulsada;
            m_idDeslizado = tareaEn(m_filaPulsada) ? tareaEn(m_filaPulsada)->id : QString();
        }
    }
    if (*m_horizontal)
        mover(m_reposo + t.x());
}

void ListaTarjetasTarea::mouseReleaseEvent(QMouseEvent *e)
{
    e->accept();
    if (e->button() != Qt::LeftButton)
        return;
    m_pulsacion->stop();
    // The press is copied and then cleared before any of the returns below, so none of them leaves
    // a press half finished.
    const bool eraClic = m_pulsado;
    const int fila = m_filaPulsada;
    const bool horizontal = m_horizontal.value_or(false);
    m_pulsado = false;
    m_filaPulsada = -1;
    m_horizontal.reset();
    // The hold timer has already opened the menu for this press.
    if (m_tragarSoltar) {
        m_tragarSoltar = false;
        return;
    }
    if (horizontal) {
        soltarDeslizada();
        return;
    }
    if (!eraClic)
        return;
    const QPointF punto = e->position();
    // An open card: a click on a button of its rail runs it, anywhere else closes the card.
    if (m_filaDeslizada >= 0 && std::abs(desplazamiento()) > TaDeslizarAcciones::kVisible) {
        for (const auto &[zona, accion] : botonesRiel())
            if (zona.contains(punto)) {
                cerrarDeslizada();
                if (accion.accion)
                    QTimer::singleShot(0, this, accion.accion);
                return;
            }
        cerrarDeslizada();
        return;
    }
    const QModelIndex i = indexAt(punto.toPoint());
    // The release must be on the row that was pressed; pressing one card and letting go over
    // another does nothing.
    if (fila >= 0 && i.isValid() && i.row() == fila)
        actuar(fila, punto);
}

// Starts no press: m_pulsado stays false from the first release, so the second release ends at the
// click check.
void ListaTarjetasTarea::mouseDoubleClickEvent(QMouseEvent *e)
{
    // The second press of a double click is no new click (as the card widget): one action.
    e->accept();
}

// Runs what lies under a point of the card: check first, then star, then the card itself. The gap
// or inset around a card belongs to its row but not to tarjeta, and does nothing.
void ListaTarjetasTarea::actuar(int fila, const QPointF &punto)
{
    const TareaPtr t = tareaEn(fila);
    if (!t)
        return;
    const QRect r = tarjetaEn(fila, visualRect(m_filas->index(fila)));
    const DisposicionFilaTarea &d = m_delegado->disposicion(fila, r.width());
    const QPointF enTarjeta = punto - QPointF(r.topLeft());
    if (!d.tarjeta.contains(enTarjeta))
        return;
    const bool check = d.check.contains(enTarjeta), estrella = d.estrella.contains(enTarjeta);
    // A copy, as the rows may be replaced before the timer fires. With this as the timer's
    // context, the call is dropped if the list is destroyed first.
    const Tarea tarea = *t;
    // After the view has ended its own press: opening the task replaces the detail this list is in.
    QTimer::singleShot(0, this, [this, tarea, check, estrella] {
        if (check)
            alternarTarjetaTarea(m_modelo.tareas(), tarea, m_modelo.miUid(), m_modelo.nombreParaGuardar(), m_acciones);
        else if (estrella)
            m_modelo.tareas().alternarFavorito(tarea);
        else if (m_acciones.abrir)
            m_acciones.abrir(tarea);
    });
}

void ListaTarjetasTarea::abrir(int fila)
{
    const TareaPtr t = tareaEn(fila);
    if (!t || !m_acciones.abrir)
        return;
    const Tarea tarea = *t;
    QTimer::singleShot(0, this, [this, tarea] {
        if (m_acciones.abrir)
            m_acciones.abrir(tarea);
    });
}

void ListaTarjetasTarea::keyPressEvent(QKeyEvent *e)
{
    const int tecla = e->key();
    // Enter on the numeric pad carries KeypadModifier, so it counts as unmodified.
    if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Space) {
            // Without a current card the row is -1, for which tareaEn gives null and abrir does
            // nothing.
            abrir(currentIndex().row());
            e->accept();
            return;
        }
        if (tecla == Qt::Key_Escape && m_filaDeslizada >= 0 && std::abs(desplazamiento()) > TaDeslizarAcciones::kVisible) {
            cerrarDeslizada();
            e->accept();
            return;
        }
    }
    QListView::keyPressEvent(e);
}

// Accepting ShortcutOverride makes Qt deliver the key to keyPressEvent instead of firing a
// shortcut. The conditions must match the ones there; a key that would do nothing here, such as
// Return without an abrir action, is left to the window.
bool ListaTarjetasTarea::event(QEvent *e)
{
    // The keys the list acts on are its own while it has the focus, before a window's shortcut
    // (a sheet's Return runs its footer's action, its Escape closes it).
    if (e->type() == QEvent::ShortcutOverride) {
        auto *k = static_cast<QKeyEvent *>(e);
        const int tecla = k->key();
        const bool sinModificador = k->modifiers() == Qt::NoModifier || k->modifiers() == Qt::KeypadModifier;
        const bool abre = (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Space) && currentIndex().isValid() &&
                          m_acciones.abrir;
        const bool cierra = tecla == Qt::Key_Escape && m_filaDeslizada >= 0 && std::abs(desplazamiento()) > TaDeslizarAcciones::kVisible;
        if (sinModificador && (abre || cierra)) {
            e->accept();
            return true;
        }
    }
    return QListView::event(e);
}

void ListaTarjetasTarea::contextMenuEvent(QContextMenuEvent *e)
{
    e->accept();
    if (e->reason() == QContextMenuEvent::Keyboard) {
        // The menu key: the card with the focus ring.
        const QModelIndex i = currentIndex().isValid() ? currentIndex() : m_filas->index(0);
        if (!i.isValid())
            return;
        const QRect r = tarjetaEn(i.row(), visualRect(i));
        abrirMenu(i.row(), viewport()->mapToGlobal(QPoint(r.left() + 24, r.center().y())));
        return;
    }
    const QPoint punto = viewport()->mapFromGlobal(e->globalPos());
    const QModelIndex i = indexAt(punto);
    if (i.isValid())
        abrirMenu(i.row(), e->globalPos());
}

QMenu *ListaTarjetasTarea::menu() const
{
    // A QPointer: it turns null by itself when the menu is destroyed.
    return m_menu;
}

void ListaTarjetasTarea::abrirMenu(int fila, const QPoint &global)
{
    const TareaPtr t = tareaEn(fila);
    if (!t)
        return;
    if (m_menu)
        m_menu->close();
    m_menu = abrirMenuTarjetaTarea(this, m_modelo, *t, m_acciones, global);
}

void ListaTarjetasTarea::wheelEvent(QWheelEvent *e)
{
    // Sideways over a card: its swipe. Anything else is the panel's scroll (a sheet's list scrolls itself).
    if (!m_monitor->activo()) {
        const QModelIndex i = indexAt(e->position().toPoint());
        const int fila = i.isValid() ? i.row() : -1;
        // A new card is picked only between swipes and while none is visibly open. With one open,
        // a sideways scroll over another card therefore still moves the open one. Off the cards
        // the row becomes -1 and the wheel goes on to scrolling.
        if (fila != m_filaDeslizada && std::abs(desplazamiento()) <= TaDeslizarAcciones::kVisible) {
            m_filaDeslizada = fila;
            m_idDeslizado = tareaEn(fila) ? tareaEn(fila)->id : QString();
            m_reposo = 0;
            m_dx->fijar(0);
        }
    }
    if (m_filaDeslizada >= 0 && m_monitor->procesar(e)) {
        e->accept();
        return;
    }
    if (m_lugar == Lugar::hoja) {
        QListView::wheelEvent(e);
        return;
    }
    if (QScrollArea *area = areaExterior()) {
        // The larger axis picks the scroll bar and a tie goes to the vertical one: (0, -120)
        // scrolls vertically.
        QCoreApplication::sendEvent(std::abs(e->angleDelta().x()) > std::abs(e->angleDelta().y()) ? area->horizontalScrollBar()
                                                                                                   : area->verticalScrollBar(),
                                    e);
        return;
    }
    e->ignore();
}

QScrollArea *ListaTarjetasTarea::areaExterior() const
{
    // The nearest scroll area counts only if the list is inside the widget it scrolls.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w); area && area->widget() && area->widget()->isAncestorOf(this))
            return area;
    return nullptr;
}

// Built anew from the task at each call, so the buttons follow its present state. The left side is
// the one uncovered by a positive offset.
QList<TaAccionDeslizar> ListaTarjetasTarea::acciones(int fila, bool izquierda) const
{
    const TareaPtr t = tareaEn(fila);
    if (!t)
        return {};
    return izquierda ? deslizarInicioTarjeta(m_modelo.tareas(), *t, m_modelo.miUid(), m_modelo.nombreParaGuardar(), m_acciones)
                     : deslizarFinalTarjeta(m_modelo.tareas(), *t);
}

double ListaTarjetasTarea::desplazamiento() const
{
    return m_filaDeslizada >= 0 ? m_dx->valor() : 0;
}

// Shares the uncovered width equally among the side's actions, so the buttons grow with the slide.
// For a card 300 wide at x 0, slid by -120 with two actions, x0 is 180 and the buttons start at
// 180 and 240.
QList<std::pair<QRectF, TaAccionDeslizar>> ListaTarjetasTarea::botonesRiel() const
{
    const double d = desplazamiento();
    if (m_filaDeslizada < 0 || std::abs(d) <= TaDeslizarAcciones::kVisible)
        return {};
    const bool izquierda = d > 0;
    const QList<TaAccionDeslizar> l = acciones(m_filaDeslizada, izquierda);
    // Also keeps the division below from having zero actions.
    if (l.isEmpty())
        return {};
    const QRect r = tarjetaEn(m_filaDeslizada, visualRect(m_filas->index(m_filaDeslizada)));
    const double visible = std::abs(d);
    const double cada = std::max(1.0, visible / l.size());
    const double x0 = izquierda ? r.left() : r.right() + 1 - visible;
    QList<std::pair<QRectF, TaAccionDeslizar>> botones;
    // In the right rail the first action is the one next to the card.
    for (int i = 0; i < l.size(); ++i)
        botones.append({QRectF(std::round(x0 + i * cada), r.top(), std::ceil(cada), r.height()), l[i]});
    return botones;
}

void ListaTarjetasTarea::deslizar(int fila, double x)
{
    if (fila != m_filaDeslizada) {
        cerrarDeslizada();
        m_dx->fijar(0);
        m_filaDeslizada = fila;
        m_idDeslizado = tareaEn(fila) ? tareaEn(fila)->id : QString();
    }
    mover(m_reposo + x);
}

// Takes the wanted offset from the closed position, not a step, and sets it without animation.
// Past the rail only a fraction of the excess counts: if the rail were 150 and kResistencia 0.2,
// 200 would give 160.
void ListaTarjetasTarea::mover(double x)
{
    if (m_filaDeslizada < 0)
        return;
    // As TaDeslizarAcciones: with resistance past the rail, or without actions on that side.
    const double ancho = TaDeslizarAcciones::kAnchoBoton * acciones(m_filaDeslizada, x > 0).size();
    double d;
    if (ancho == 0)
        d = TaDeslizarAcciones::kResistenciaSinAcciones * x;
    else if (std::abs(x) <= ancho)
        d = x;
    else
        d = (x > 0 ? 1 : -1) * (ancho + (std::abs(x) - ancho) * TaDeslizarAcciones::kResistencia);
    m_dx->fijar(d);
}

// Compares the offset as drawn, after mover's resistance, with fractions of the rail's width. The
// actions are fetched before closing, for the side the card is on.
void ListaTarjetasTarea::soltarDeslizada()
{
    if (m_filaDeslizada < 0)
        return;
    const double d = m_dx->valor();
    const QList<TaAccionDeslizar> l = acciones(m_filaDeslizada, d > 0);
    const double ancho = TaDeslizarAcciones::kAnchoBoton * l.size();
    if (ancho == 0) {
        cerrarDeslizada();
    } else if (std::abs(d) >= TaDeslizarAcciones::kUmbralCompleto * ancho) {
        cerrarDeslizada();
        if (l.first().accion)
            QTimer::singleShot(0, this, l.first().accion);
    } else if (std::abs(d) >= TaDeslizarAcciones::kUmbralAbrir * ancho) {
        // The next drag or swipe adds to this resting place, so it continues from the open rail.
        m_reposo = d > 0 ? ancho : -ancho;
        m_dx->ir(m_reposo, 0, TaValorAnimado::Curva::Resorte);
    } else {
        cerrarDeslizada();
    }
}

// Keeps m_filaDeslizada, as the card is still drawn while it springs back. Whether a card is open
// is therefore judged by its offset against kVisible, not by the row alone.
void ListaTarjetasTarea::cerrarDeslizada()
{
    m_reposo = 0;
    if (m_filaDeslizada >= 0 && m_dx->valor() != 0)
        m_dx->ir(0, 0, TaValorAnimado::Curva::Resorte);
}
