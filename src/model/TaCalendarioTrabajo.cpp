#include "model/TaCalendarioTrabajo.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

// Rebuilds the shared calendar when the application is told the locale changed.
class VigiaLocale : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::LocaleChange && objeto == QCoreApplication::instance())
            TaCalendarioTrabajo::compartido().reconstruir();
        return false;
    }
};

QDateTime enZona(const QDateTime &t, const QTimeZone &zona)
{
    return zona.isValid() ? t.toTimeZone(zona) : t.toLocalTime();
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
    c.zona = QTimeZone::systemTimeZone();
    return c;
}

TaCalendarioTrabajo::Cal TaCalendarioTrabajo::copia()
{
    vigilarLocale();
    const QByteArray zona = QTimeZone::systemTimeZoneId();
    {
        std::lock_guard<std::mutex> l(m_candado);
        if (zona == m_zonaId)
            return m_cal;
    }
    reconstruir();
    std::lock_guard<std::mutex> l(m_candado);
    return m_cal;
}

void TaCalendarioTrabajo::reconstruir()
{
    const QByteArray id = QTimeZone::systemTimeZoneId();
    Cal c = delSistema();
    std::lock_guard<std::mutex> l(m_candado);
    m_cal = std::move(c);
    m_zonaId = id;
}

void TaCalendarioTrabajo::vigilarLocale()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || m_vigilando.exchange(true))
        return;
    // The filter lives on the application's thread and goes with it.
    QMetaObject::invokeMethod(app, [app] {
        auto *vigia = new VigiaLocale(app);
        app->installEventFilter(vigia);
    }, Qt::AutoConnection);
}

QDateTime TaCalendarioTrabajo::aLas9(const QDateTime &dia, const Cal &cal)
{
    if (!dia.isValid())
        return dia;
    const QDate fecha = enZona(dia, cal.zona).date();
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
    const QDate fecha = enZona(dia, cal.zona).date();
    return cal.zona.isValid() ? fecha.startOfDay(cal.zona) : fecha.startOfDay(Qt::LocalTime);
}

QDateTime TaCalendarioTrabajo::inicioDelDia(const QDateTime &dia)
{
    return inicioDelDia(dia, compartido().copia());
}
