#include "theme/cuadros/TaRetenerCuadros.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <utility>

TaRetenerCuadros::TaRetenerCuadros(QObject *parent) : QObject(parent)
{
    m_tope.setSingleShot(true);
    connect(&m_tope, &QTimer::timeout, this, &TaRetenerCuadros::soltar);
}

TaRetenerCuadros::~TaRetenerCuadros()
{
    dejar();
}

void TaRetenerCuadros::retener(QWidget *ventana, int topeMs, std::function<void()> antesDePintar)
{
    if (ventana != m_ventana)
        soltar();
    if (!ventana)
        return;
    m_antes = std::move(antesDePintar);
    if (m_ventana)
        return;
    m_ventana = ventana;
    m_guardadas = 0;
    ventana->installEventFilter(this);
    m_tope.start(topeMs);
}

QWidget *TaRetenerCuadros::quitar()
{
    m_tope.stop();
    QWidget *ventana = m_ventana.data();
    m_ventana.clear();
    if (ventana)
        ventana->removeEventFilter(this);
    return ventana;
}

void TaRetenerCuadros::soltar()
{
    QWidget *ventana = quitar();
    const auto antes = std::exchange(m_antes, {});
    if (!ventana)
        return;
    if (antes)
        antes();
    // A request kept back leaves the window's repaint manager waiting for it (it posts no other
    // while one is out), so the window is painted here whether or not one came: one posted and
    // still queued is sent now as well.
    if (m_guardadas > 0) {
        QEvent peticion(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(ventana, &peticion);
    }
    QCoreApplication::sendPostedEvents(ventana, QEvent::UpdateRequest);
}

void TaRetenerCuadros::dejar()
{
    QWidget *ventana = quitar();
    m_antes = {};
    // Posted, not sent: a window being destroyed drops it.
    if (ventana && m_guardadas > 0)
        QCoreApplication::postEvent(ventana, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

bool TaRetenerCuadros::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() != QEvent::UpdateRequest || objeto != m_ventana)
        return false;
    ++m_guardadas;
    return true;
}
