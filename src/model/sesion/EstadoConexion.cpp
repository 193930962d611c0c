/*
 * Turns the client's online signal into a delayed offline flag: going offline starts a single-shot
 * wait whose end sets the flag, and coming back online stops the wait and clears the flag.
 */
#include "model/sesion/EstadoConexion.h"

#include "platform/cliente/Database.h"

EstadoConexion::EstadoConexion(db::Database &db, int esperaMs, QObject *parent) : QObject(parent)
{
    m_espera.setSingleShot(true);
    m_espera.setInterval(esperaMs);
    connect(&m_espera, &QTimer::timeout, this, [this] { poner(true); });
    connect(&db, &db::Database::onlineChanged, this, &EstadoConexion::alCambiar);
    // The signal reports later changes only, so the starting state is fed in by hand.
    alCambiar(db.online());
}

void EstadoConexion::alCambiar(bool enLinea)
{
    if (enLinea) {
        m_espera.stop();
        poner(false);
    } else if (!m_sinConexion && !m_espera.isActive()) {
        // A repeated offline report must not restart the wait: with 3000 ms, reports at 0 and 2000
        // still set the flag at 3000.
        m_espera.start();
    }
}

void EstadoConexion::poner(bool sinConexion)
{
    if (sinConexion == m_sinConexion)
        return;
    m_sinConexion = sinConexion;
    emit cambio();
}
