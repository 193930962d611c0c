#pragma once
// Dates written by the locale's own rules (ICU), for the places that ask for a set of fields
// rather than a fixed pattern: `taFechaConEsqueleto` takes a skeleton of fields ("dMMMMyjm": day,
// full month, year, hour in the locale's clock, minute) and writes them in the order, words and
// separators the locale uses ("29 de diciembre de 2026, 14:05" in Spanish, "December 29, 2026 at
// 2:05 PM" in American English); `taFechaRelativaNumerica` writes the distance to `ahora` in its
// largest whole unit, always as a number and with the unit's full name ("hace 5 minutos",
// "dentro de 2 horas", "hace 1 día"); under a minute either way it is the locale's "now" ("ahora").
// Local time zone. Any thread.
#include <QDateTime>
#include <QLocale>
#include <QString>

QString taFechaConEsqueleto(const QDateTime &fecha, const QString &esqueleto, const QLocale &locale = QLocale());
QString taFechaRelativaNumerica(const QDateTime &fecha, const QDateTime &ahora, const QLocale &locale = QLocale());
// The same with the locale's named days where they apply ("mañana", "ayer", "pasado mañana"),
// else a count of units ("dentro de 3 días").
QString taFechaRelativaNombrada(const QDateTime &fecha, const QDateTime &ahora, const QLocale &locale = QLocale());
