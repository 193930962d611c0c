#pragma once
// The feed's date keys, in the user's calendar and time zone: the day key "2025-03-07" (mood
// answers and results, the day of a celebration), the month-day "03-07" (birthdays) and the
// month key "2025-03" (employee of the month); the month's name for headings; a day key read
// back as the start of its day; and the seniority line of a member.
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

QString feedClaveDia(const QDateTime &fecha);
QString feedMMDD(const QDateTime &fecha);
QString feedMesClave(const QDateTime &fecha);
// "Marzo" in Spanish, "March" in English.
QString feedMesActual(const QDateTime &ahora, const QLocale &locale = QLocale());
// "2025-03-07" (or "2025-3-7", empty pieces dropped) as midnight of that day in local time;
// none when it is not three whole numbers or names no date.
std::optional<QDateTime> feedFechaISO(const QString &texto);
// "Recién ingresó", "5 meses", "2 años y 3 meses en la empresa"; empty without a date or for
// a date still to come.
QString feedAntiguedad(const std::optional<QDateTime> &ingreso, const QDateTime &ahora);
