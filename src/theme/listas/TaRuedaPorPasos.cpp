/*
 * Turns wheel deltas into whole steps, carrying the signed remainder between calls.
 */
#include "theme/listas/TaRuedaPorPasos.h"

#include <QWheelEvent>

#include <cstdlib>

int TaRuedaPorPasos::pasos(const QWheelEvent *evento)
{
    const QPoint d = evento->pixelDelta().isNull() ? evento->angleDelta() / 2 : evento->pixelDelta();
    m_resto += std::abs(d.x()) > std::abs(d.y()) ? d.x() : d.y();
    const int n = m_resto / kPaso;
    // Division truncates towards zero: 130 gives 2 and keeps 10, -130 gives -2 and keeps -10.
    m_resto -= n * kPaso;
    return n;
}

void TaRuedaPorPasos::tope(bool alPrincipio, bool alFinal)
{
    if ((alPrincipio && m_resto > 0) || (alFinal && m_resto < 0))
        m_resto = 0;
}
