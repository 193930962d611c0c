#pragma once
// The relative date label under posts, comments and release notes: "Hoy",
// "Ayer", a weekday within the last week, else "5 mar" (with the year when it
// is not the current one), optionally with the clock time in the locale's short form, as the
// chats show it ("Hoy a las 15:07" in Spanish, "Hoy a las 3:07 PM" in American English).
// Days are counted in the local time zone. Computed once when a view is built.
#include "platform/base/Reloj.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

QString taFechaRelativa(const QDateTime &fecha, bool conHora, const Reloj &reloj = Reloj::sistema(),
                        const QLocale &locale = QLocale());
