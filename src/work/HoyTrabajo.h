#pragma once
// Today's date (local time) for what keys a layout or a cache on the day: the work area's rows
// and cards ask it for every row and every height, and QDate::currentDate() reads the system's
// time zone each time (a stat of /etc/localtime in glibc, and the conversion). Read from the
// clock at most once a second of monotonic time, so a clock set forward, or a machine woken the
// next day, shows within a second of use. At the next midnight, and at least every ten minutes,
// it reads again and emits `cambio` when the day moved, so views that show "Hoy" paint again.
// GUI thread only.
#include "platform/base/Reloj.h"

#include <QDate>
#include <QObject>

class HoyTrabajo : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kFrescoMs = 1000;
    static constexpr qint64 kRevisionMaximaMs = 10 * 60 * 1000;

    explicit HoyTrabajo(Reloj &reloj = Reloj::sistema(), QObject *parent = nullptr);
    // The process-wide one, on the system clock.
    static HoyTrabajo &compartido();

    QDate fecha() const;
    // Times the clock was read (tests and benchmarks).
    int lecturas() const { return m_lecturas; }

signals:
    // The day changed (at midnight, or the clock was set to another day).
    void cambio(QDate hoy);

private:
    void leer() const;
    void programar();

    Reloj &m_reloj;
    mutable QDate m_fecha;
    mutable qint64 m_leidaMs = 0;
    mutable int m_lecturas = 0;
    QDate m_avisada;
};
