#include "model/TaCalendarioTrabajo.h"

TaCalendarioTrabajo &TaCalendarioTrabajo::compartido()
{
    static TaCalendarioTrabajo instancia;
    return instancia;
}

TaCalendarioTrabajo::TaCalendarioTrabajo()
{
    reconstruir();
}

TaCalendarioTrabajo::Cal TaCalendarioTrabajo::copia() const
{
    std::lock_guard<std::mutex> l(m_candado);
    return m_cal;
}

void TaCalendarioTrabajo::reconstruir()
{
    Cal c;
    c.locale = QLocale();
    c.primerDia = c.locale.firstDayOfWeek();
    std::lock_guard<std::mutex> l(m_candado);
    m_cal = c;
}

QDateTime TaCalendarioTrabajo::aLas9(const QDateTime &dia)
{
    if (!dia.isValid())
        return dia;
    const QDate fecha = dia.toLocalTime().date();
    // Search forward from 09:00 for a time that exists on that day.
    for (int minuto = 0; minuto < 24 * 60 - 9 * 60; minuto += 30) {
        const QDateTime t(fecha, QTime(9, 0).addSecs(minuto * 60), Qt::LocalTime);
        if (t.isValid() && t.date() == fecha && t.time() >= QTime(9, 0))
            return t;
    }
    return dia;
}

QDateTime TaCalendarioTrabajo::inicioDelDia(const QDateTime &dia)
{
    return dia.toLocalTime().date().startOfDay(Qt::LocalTime);
}
