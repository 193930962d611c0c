#pragma once
// The work area's calendar, shared by the whole process: the current calendar
// with the work area's locale, the first day of the week and the time zone.
// Readers take a copy under the lock and compute with the copy. For now it holds
// what the records made from messages need (nine o'clock of a day, the start of
// a day); the work area extends it.
//
// It follows the system: a copy taken after the locale or the system time zone
// changed is rebuilt first (Linux gives no signal for the zone; both checks are a
// cheap comparison). Any thread may take a copy.
#include <QCalendar>
#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <mutex>

class TaCalendarioTrabajo {
public:
    struct Cal {
        QCalendar calendario;
        QLocale locale;
        Qt::DayOfWeek primerDia = Qt::Monday;
        QTimeZone zona;   // invalid: the process's local time
    };

    static TaCalendarioTrabajo &compartido();

    // The calendar the system gives now (locale and time zone).
    static Cal delSistema();

    // A copy taken under the lock, rebuilt first when the locale or the system time zone changed.
    Cal copia();
    // Rebuilt from the locale and the system time zone.
    void reconstruir();

    // 09:00:00 of the day of `dia` in the calendar's time zone (the next existing
    // time when a clock change skips it); `dia` itself when none can be found.
    // Without a calendar: a copy of the shared one.
    static QDateTime aLas9(const QDateTime &dia, const Cal &cal);
    static QDateTime aLas9(const QDateTime &dia);
    // The first instant of the day of `dia` in the calendar's time zone.
    static QDateTime inicioDelDia(const QDateTime &dia, const Cal &cal);
    static QDateTime inicioDelDia(const QDateTime &dia);
    // `t` in the calendar's time zone (its date() and time() are that zone's wall clock). In
    // the process's own zone (the shared calendar's) it converts as local time, several times
    // cheaper than through the zone database.
    static QDateTime enZona(const QDateTime &t, const Cal &cal);

private:
    TaCalendarioTrabajo();

    std::mutex m_candado;
    Cal m_cal;
    QByteArray m_zonaId;   // the system zone's id m_cal was built with
};
