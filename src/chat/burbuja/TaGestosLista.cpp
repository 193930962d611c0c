/*
 * Filters the viewport's mouse and context-menu events and reports gestures as signals, keeping
 * the state of one press at a time. A left press on a row that takes gestures records its key,
 * starts a drag and arms the timer. Moving away stops the timer, and a sideways drag changes the
 * offset the list reads back. The release settles the drag, which either leaves the bubble open or
 * requests an action. State changes before the matching signal goes out, so a slot that repaints
 * at once reads the new offset.
 */
#include "chat/burbuja/TaGestosLista.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <cmath>

TaGestosLista::TaGestosLista(QWidget *viewport, Buscador buscar, QObject *parent)
    : QObject(parent), m_viewport(viewport), m_buscar(std::move(buscar)), m_reloj(new QTimer(this))
{
    m_reloj->setSingleShot(true);
    m_reloj->setInterval(int(TaGestosBurbuja::kDuracionPulsacion * 1000));
    connect(m_reloj, &QTimer::timeout, this, [this] {
        // A press on a row without gestures clears the key but leaves the timer running, so a late
        // timeout ends here.
        if (m_clave.isEmpty())
            return;
        m_consumido = true;
        // With the drag gone, later moves of this press can't slide the bubble under its menu.
        m_arrastre.reset();
        emit menuPedido(m_clave, m_inicioGlobal);
    });
    if (viewport)
        viewport->installEventFilter(this);
}

double TaGestosLista::desplazamiento(const QString &clave) const
{
    // A live drag wins over the resting offset, which belongs to the last bubble left open.
    if (m_arrastre && clave == m_clave)
        return m_arrastre->desplazamiento();
    return clave == m_abierto ? m_reposo : 0;
}

void TaGestosLista::cancelarPulsacion()
{
    m_reloj->stop();
}

bool TaGestosLista::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto != m_viewport)
        return false;
    switch (evento->type()) {
    case QEvent::ContextMenu: {
        auto *e = static_cast<QContextMenuEvent *>(evento);
        // The row's `gestos` flag isn't consulted here, so right-click also works on rows that
        // refuse drags and long presses.
        if (const std::optional<Fila> f = m_buscar(e->pos())) {
            emit menuPedido(f->clave, e->globalPos());
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(evento);
        if (e->button() != Qt::LeftButton)
            return false;
        // A press anywhere closes a bubble resting open.
        if (!m_abierto.isEmpty()) {
            const QString antes = m_abierto;
            m_abierto.clear();
            m_reposo = 0;
            emit desplazamientoCambio(antes);
        }
        const std::optional<Fila> f = m_buscar(e->position().toPoint());
        m_consumido = false;
        if (!f || !f->gestos) {
            m_clave.clear();
            m_arrastre.reset();
            return false;
        }
        m_clave = f->clave;
        m_inicio = e->position().toPoint();
        m_inicioGlobal = e->globalPosition().toPoint();
        m_arrastre.emplace(f->accionesIzquierda, f->accionesDerecha, true);
        m_arrastre->empezar(e->position());
        m_reloj->start();
        // The list still gets the press; whether it was a click is decided at the release.
        return false;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(evento);
        if (m_clave.isEmpty() || !m_arrastre || !(e->buttons() & Qt::LeftButton))
            return false;
        // Measured from the press point, not the last move: 3 across and 4 down counts as 5.
        // Coming back doesn't rearm the timer.
        const QPointF d = e->position() - QPointF(m_inicio);
        if (std::hypot(d.x(), d.y()) > TaGestosBurbuja::kRadioQuieto)
            cancelarPulsacion();
        const double antes = m_arrastre->desplazamiento();
        m_arrastre->mover(e->position());
        if (m_arrastre->lateral()) {
            m_consumido = true;
            if (m_arrastre->desplazamiento() != antes)
                emit desplazamientoCambio(m_clave);
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(evento);
        if (e->button() != Qt::LeftButton || m_clave.isEmpty())
            return false;
        cancelarPulsacion();
        const QString clave = m_clave;
        const bool consumido = m_consumido;
        if (m_arrastre && m_arrastre->lateral()) {
            const TaArrastreBurbuja::Fin fin = m_arrastre->soltar();
            // Read before the reset below, which destroys the drag that knows its side.
            const QString id = m_arrastre->accionIzquierda() ? QStringLiteral("responder") : QStringLiteral("hilo");
            if (fin == TaArrastreBurbuja::Fin::abiertoIzquierda || fin == TaArrastreBurbuja::Fin::abiertoDerecha) {
                m_abierto = clave;
                m_reposo = m_arrastre->reposo();
            }
            m_arrastre.reset();
            m_clave.clear();
            emit desplazamientoCambio(clave);
            if (fin == TaArrastreBurbuja::Fin::accion)
                emit accionPedida(clave, id);
            return true;
        }
        m_arrastre.reset();
        m_clave.clear();
        // True after a long press, so the list doesn't take its release for a click.
        return consumido;
    }
    default:
        return false;
    }
}
