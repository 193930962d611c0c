#include "model/TaCalendarioTrabajo.h"

#include "platform/base/ZonaLocal.h"


namespace {

QDateTime enLaZona(const QDateTime &t, const QTimeZone &zona)
{
    if (!zona.isValid() || zona == ZonaLocal::zona())
        return t.toLocalTime();
    return t.toTimeZone(zona);
}

QDateTime crear(QDate fecha, QTime hora, const QTimeZone &zona)
{
    return zona.isValid() ? QDateTime(fecha, hora, zona) : QDateTime(fecha, hora, Qt::LocalTime);
}

} // namespace

TaCalendarioTrabajo &TaCalendarioTrabajo::compartido()
{
    static TaCalendarioTrabajo instancia;
    return instancia;
}

TaCalendarioTrabajo::TaCalendarioTrabajo()
{
    reconstruir();
}

TaCalendarioTrabajo::Cal TaCalendarioTrabajo::delSistema()
{
    Cal c;
    c.locale = QLocale();
    c.primerDia = c.locale.firstDayOfWeek();
    c.zona = ZonaLocal::zona();
    return c;
}

TaCalendarioTrabajo::Cal TaCalendarioTrabajo::copia()
{
    // Checked when asked, rather than by watching every event of the application: the
    // locale (QLocale's default, which follows the system's) and the process's kept zone
    // (ZonaLocal, read again when the system's zone changes), both shared copies compared
    // without reading the system.
    const QByteArray zona = ZonaLocal::zona().id();
    const QLocale locale;
    {
        std::lock_guard<std::mutex> l(m_candado);
        if (zona == m_zonaId && locale == m_cal.locale)
            return m_cal;
    }
    reconstruir();
    std::lock_guard<std::mutex> l(m_candado);
    return m_cal;
}

void TaCalendarioTrabajo::reconstruir()
{
    Cal c = delSistema();
    const QByteArray id = c.zona.id();
    std::lock_guard<std::mutex> l(m_candado);
    m_cal = std::move(c);
    m_zonaId = id;
}

QDateTime TaCalendarioTrabajo::aLas9(const QDateTime &dia, const Cal &cal)
{
    if (!dia.isValid())
        return dia;
    const QDate fecha = enLaZona(dia, cal.zona).date();
    // Search forward from 09:00 for a time that exists on that day.
    for (int minuto = 0; minuto < 24 * 60 - 9 * 60; minuto += 30) {
        const QDateTime t = crear(fecha, QTime(9, 0).addSecs(minuto * 60), cal.zona);
        if (t.isValid() && t.date() == fecha && t.time() >= QTime(9, 0))
            return t;
    }
    return dia;
}

QDateTime TaCalendarioTrabajo::aLas9(const QDateTime &dia)
{
    return aLas9(dia, compartido().copia());
}

QDateTime TaCalendarioTrabajo::inicioDelDia(const QDateTime &dia, const Cal &cal)
{
    const QDate fecha = enLaZona(dia, cal.zona).date();
    return cal.zona.isValid() ? fecha.startOfDay(cal.zona) : fecha.startOfDay(Qt::LocalTime);
}

QDateTime TaCalendarioTrabajo::inicioDelDia(const QDateTime &dia)
{
    return inicioDelDia(dia, compartido().copia());
}

QDateTime TaCalendarioTrabajo::enZona(const QDateTime &t, const Cal &cal)
{
    return enLaZona(t, cal.zona);
}
