#pragma once
// The two short date labels of the chat screens: the time at the right of a
// chat-list or thread row, and the day separator between messages. They read
// the clock, the locale and the local time zone only; views call them while
// painting.
#include "platform/base/Reloj.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

// The time of day of a message: hour and minute in the locale's short form
// ("0:28" in Spanish, "12:28 AM" in American English), in local time. The
// bubble's footer and a chat-list row of today show the same text.
QString fmtHoraMensaje(const QDateTime &fecha, const QLocale &locale = QLocale());

// "" / the time today (fmtHoraMensaje) / "Ayer" / abbreviated weekday 2-6 days back /
// numeric day, month and two-digit year otherwise (a week or more back, or
// later than today).
QString fmtHoraLista(const std::optional<QDateTime> &fecha, const Reloj &reloj = Reloj::sistema(),
                     const QLocale &locale = QLocale());

// "" / "Hoy" / "Ayer" / full weekday 2-6 days back / abbreviated weekday,
// day and full month (no year) otherwise; first letter upper-cased.
QString fmtDiaSeparador(const std::optional<QDateTime> &fecha, const Reloj &reloj = Reloj::sistema(),
                        const QLocale &locale = QLocale());

// The first character upper-cased with the locale; the rest unchanged.
QString primeraMayus(const QString &texto, const QLocale &locale = QLocale());
