/*
 * Lists the actions beside a bubble and turns pointer points into an offset and an outcome. A drag
 * runs empezar, then mover any number of times, then soltar; the direction is settled once and
 * kept until the next empezar.
 */
#include "kit/TaGestosBurbuja.h"

#include "theme/listas/TaDeslizarAcciones.h"

#include <cmath>

namespace TaGestosBurbuja {

QList<TaAccionGesto> izquierda(std::optional<quint32> colorMarca)
{
    // Tests whether a colour was given, not its value: a brand colour of 0 still goes to
    // acentoDeEmpresa.
    const TaColor acento = colorMarca ? TaColor::acentoDeEmpresa(*colorMarca) : TaColor::marcaPorDefecto();
    return {TaAccionGesto{QStringLiteral("responder"), QStringLiteral("Responder"),
                          QStringLiteral("arrowshape.turn.up.left.fill"), acento}};
}

QList<TaAccionGesto> derecha(const Mensaje &m, bool ofreceHilo)
{
    if (!ofreceHilo || m.eliminado)
        return {};
    return {TaAccionGesto{QStringLiteral("hilo"), m.hilo > 0 ? QStringLiteral("Ver hilo") : QStringLiteral("En hilo"),
                          QStringLiteral("bubble.left.and.bubble.right.fill"), TaColor::morado()}};
}

} // namespace TaGestosBurbuja

TaArrastreBurbuja::TaArrastreBurbuja(int accionesIzquierda, int accionesDerecha, bool gestos)
    : m_izq(accionesIzquierda), m_der(accionesDerecha), m_gestos(gestos)
{
}

void TaArrastreBurbuja::empezar(QPointF punto)
{
    m_inicio = punto;
    m_decidido = false;
    m_lateral = false;
    m_dx = 0;
}

double TaArrastreBurbuja::seguir(double x, double ancho)
{
    // No buttons on this side: the bubble gives a little, but soltar will always close it.
    if (ancho <= 0)
        return TaDeslizarAcciones::kResistenciaSinAcciones * x;
    if (std::abs(x) <= ancho)
        return x;
    // With 80 points of buttons and a travel of -100, the result is -(80 + 20 * kResistencia): the
    // sign is put back after the sum.
    return (x > 0 ? 1 : -1) * (ancho + (std::abs(x) - ancho) * TaDeslizarAcciones::kResistencia);
}

void TaArrastreBurbuja::mover(QPointF punto)
{
    if (!m_gestos)
        return;
    const QPointF d = punto - m_inicio;
    if (!m_decidido) {
        // Too short to tell a direction, so nothing moves and the next point is measured again
        // from the start.
        if (std::hypot(d.x(), d.y()) < TaDeslizarAcciones::kDistanciaMinima)
            return;
        m_decidido = true;
        m_lateral = std::abs(d.x()) > TaDeslizarAcciones::kFactorDireccion * std::abs(d.y());
    }
    if (!m_lateral)
        return;
    // The side is chosen anew at each point, so a drag that crosses its start passes to the other
    // side's buttons.
    const double ancho = TaDeslizarAcciones::kAnchoBoton * (d.x() > 0 ? m_izq : m_der);
    m_dx = seguir(d.x(), ancho);
}

TaArrastreBurbuja::Fin TaArrastreBurbuja::soltar()
{
    // The damped offset is what the thresholds below measure, not the raw pointer travel.
    const double d = m_dx;
    m_dx = 0;
    m_reposo = 0;
    if (!m_lateral)
        return Fin::cerrar;
    const bool izquierda = d > 0;
    const double ancho = TaDeslizarAcciones::kAnchoBoton * (izquierda ? m_izq : m_der);
    if (ancho == 0)
        return Fin::cerrar;
    // Tested before the opening threshold, so a drag that passes both runs the action instead of
    // resting open.
    if (std::abs(d) >= TaDeslizarAcciones::kUmbralCompleto * ancho) {
        m_accionIzquierda = izquierda;
        return Fin::accion;
    }
    if (std::abs(d) >= TaDeslizarAcciones::kUmbralAbrir * ancho) {
        m_reposo = izquierda ? ancho : -ancho;
        m_dx = m_reposo;
        return izquierda ? Fin::abiertoIzquierda : Fin::abiertoDerecha;
    }
    return Fin::cerrar;
}
