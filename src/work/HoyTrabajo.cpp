#include "work/HoyTrabajo.h"

#include <algorithm>

HoyTrabajo::HoyTrabajo(Reloj &reloj, QObject *parent) : QObject(parent), m_reloj(reloj)
{
    leer();
    m_avisada = m_fecha;
    programar();
}

HoyTrabajo &HoyTrabajo::compartido()
{
    static HoyTrabajo *hoy = new HoyTrabajo();   // left to the process's end: no timer outlives the app's objects
    return *hoy;
}

void HoyTrabajo::leer() const
{
    ++m_lecturas;
    m_fecha = m_reloj.ahora().date();
    m_leidaMs = m_reloj.monotonoMs();
}

QDate HoyTrabajo::fecha() const
{
    if (m_reloj.monotonoMs() - m_leidaMs >= kFrescoMs)
        leer();
    return m_fecha;
}

void HoyTrabajo::programar()
{
    // Just after the next midnight (its first instant, a clock change included), or sooner.
    const QDateTime ahora = m_reloj.ahora();
    const qint64 hastaManana = ahora.msecsTo(ahora.date().addDays(1).startOfDay()) + 1;
    m_reloj.programar(std::clamp<qint64>(hastaManana, 1, kRevisionMaximaMs), this, [this] {
        leer();
        if (m_fecha != m_avisada) {
            m_avisada = m_fecha;
            emit cambio(m_fecha);
        }
        programar();
    });
}
