#pragma once
// A time said against now in words, as the company records' timelines and activity rows say it:
// "ahora", "hace 5 minutos", "hace 1 hora", "ayer", "hace 3 días", "la semana pasada", "hace 2
// meses", "el año pasado"; ahead of now "dentro de 5 minutos", "mañana"... Days, weeks, months and
// years are counted on the local calendar; minutes and hours on the clock. Computed once when a
// row is drawn; nothing refreshes it.
#include <QDateTime>
#include <QString>

QString tiempoRelativoEmp(const QDateTime &fecha, const QDateTime &ahora = QDateTime::currentDateTime());
