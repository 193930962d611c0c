#pragma once
// The work area's calendar, shared by the whole process: the current calendar
// with the work area's locale and the first day of the week. Readers take a
// copy under the lock and compute with the copy. For now it holds what the
// records made from messages need (nine o'clock of a day, the start of a day);
// the work area extends it.
#include <QCalendar>
#include <QDateTime>
#include <QLocale>

#include <mutex>

class TaCalendarioTrabajo {
public:
    struct Cal {
        QCalendar calendario;
        QLocale locale;
        Qt::DayOfWeek primerDia = Qt::Monday;
    };

    static TaCalendarioTrabajo &compartido();

    // A copy taken under the lock.
    Cal copia() const;
    // Rebuilt from the system locale (the app calls it when the locale changes).
    void reconstruir();

    // 09:00:00 local time of the day of `dia` (the next existing time when a
    // clock change skips it); `dia` itself when none can be found.
    static QDateTime aLas9(const QDateTime &dia);
    static QDateTime inicioDelDia(const QDateTime &dia);

private:
    TaCalendarioTrabajo();
    mutable std::mutex m_candado;
    Cal m_cal;
};
