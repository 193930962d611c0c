#pragma once
// The date and label helpers the work views and stores share: the day key that names a day in
// documents and caches, the due-date label, the date texts, the weekday header of a month grid,
// initials, the colour of a task state, pickers' catalogues and the name shown for a user id.
// Days are taken in the work calendar (TaCalendarioTrabajo) and texts formatted in the work
// locale: the system's, always in Spanish.
#include "model/personas/Persona.h"
#include "model/TaCalendarioTrabajo.h"
#include "platform/base/Reloj.h"

#include <QHash>
#include <QLocale>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The system locale when its language is Spanish; otherwise Spanish with the system's region.
// Built once and kept, built again only when the default locale changed since; any thread.
QLocale localeTrabajo();
// How many times the work locale was built (tests and benchmarks).
int construccionesLocaleTrabajo();

// "%04d-%02d-%02d" of the date's day in the work calendar.
QString claveDia(const QDateTime &fecha, const TaCalendarioTrabajo::Cal &cal);
QString claveDia(const QDateTime &fecha);

// The day keys of many instants in one calendar, for a pass over a list: an instant inside a day
// already met takes that day's key without another conversion to the calendar's zone (one
// conversion per task was most of such a pass with thousands of tasks). The same keys as
// claveDia. Not shared between threads.
class ClavesDia {
public:
    explicit ClavesDia(TaCalendarioTrabajo::Cal cal) : m_cal(std::move(cal)) {}
    QString clave(const QDateTime &fecha);
    const TaCalendarioTrabajo::Cal &calendario() const { return m_cal; }
    // Conversions made (the days met, and instants no day could be kept for).
    int conversiones() const { return m_conversiones; }

private:
    TaCalendarioTrabajo::Cal m_cal;
    QMap<qint64, std::pair<qint64, QString>> m_dias;   // start of a day (ms) -> its end, its key
    int m_conversiones = 0;
};

// Whole days from the start of `desde`'s day to the start of `hasta`'s day, in the calendar.
qint64 diasEntre(const QDateTime &desde, const QDateTime &hasta, const TaCalendarioTrabajo::Cal &cal);

// "Hoy", "Mañana" or "Ayer" for a day `n` days away (diasEntre); none for any other day.
std::optional<QString> diaCercanoUI(qint64 n);
// "Hoy", "Mañana", "Ayer"; "En 3 días" / "Hace 3 días" two to six days away; further, the day
// and abbreviated month ("12 mar").
QString etiquetaVenceUI(const QDateTime &vence, const Reloj &reloj = Reloj::sistema());
QString horaUI(const QDateTime &fecha);
QString fechaUI(const QDateTime &fecha, bool hora);
QString fechaCortaUI(const QDateTime &fecha);      // "12 mar"
QString subtituloDia(const QDateTime &fecha);      // "12 de marzo"
QString diaSemanaCortoUI(const QDateTime &fecha);  // "jue"
QString mesAnioUI(const QDateTime &fecha);         // "Marzo de 2026"
// The first character upper-cased in the work locale.
QString capPrimeraUI(const QString &texto);
// "Hoy", "Mañana", "Ayer", else the capitalised weekday name ("Jueves").
QString tituloDia(const QDateTime &fecha, const Reloj &reloj = Reloj::sistema());
QString mesCortoUI(const QDateTime &fecha);   // "mar"
QString anioUI(const QDateTime &fecha);       // "2026"
// The half-open range [desde, hasta) as day and short month at both ends, never the year:
// "2–8 mar", "28 feb – 6 mar".
QString rangoDiaMesUI(const QDateTime &desde, const QDateTime &hasta);
// "%02d:%02d" of the time in the work calendar ("09:05").
QString horaDe(const QDateTime &fecha);
// "5:07" below an hour, "1:02:03" from 3600 s; a negative count as 0.
QString duracionUI(qint64 segundos);
// Hours and minutes, zero units hidden: "1 h 2 min", "45 min", "2 h"; the seconds round to the
// nearest minute (a half to the even one), and under half a minute reads "0 min". Negative as 0.
QString tiempoAcumuladoUI(qint64 segundos);

// The seven short weekday names starting on the calendar's first day of the week.
QStringList cabeceraSemanaTrabajo(Qt::DayOfWeek primerDia);

// The colour of a task state: a pair of opaque ARGB values of the named palette, the first for
// the dark appearance, the second for the light one.
struct ColorTrabajo {
    quint32 oscuro = 0;
    quint32 claro = 0;
    QString nombre;   // "verde", "menta", "azul", "turquesa", "morado", "rojo", "gris", "naranja"
};
ColorTrabajo colorEstadoTarea(const QString &estado);

// The catalogue with the trimmed current value appended when it is not empty and not in it.
QStringList catalogoCon(const QStringList &catalogo, const QString &actual);

// The name shown for a user id: the directory's public name, else the stored copy's, else
// "@handle", else `fallback`.
QString nombreDeUid(const QString &uid, const QHash<QString, Persona> &dir, const std::optional<QString> &copia,
                    const QString &fallback);
