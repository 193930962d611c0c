/*
 * Turns instants, day counts and second counts into the text, day keys and colours shown for work
 * items. Functions that count days, build keys or give horaDe place the instant in the zone of a
 * TaCalendarioTrabajo calendar, while the date formatters use toLocalTime(), so the two groups may
 * put one instant on different days. Text formatted by Qt goes through localeTrabajo(), a Spanish
 * locale cached behind a mutex. Relative labels run from the clock through diasEntre() and
 * diaCercanoUI(), and fall back to a formatted date or weekday.
 */
#include "work/FechasTrabajo.h"

#include "model/chats/FechasChat.h"
#include "model/personas/TaIdentidad.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <atomic>
#include <mutex>

namespace {

QDateTime enZona(const QDateTime &d, const TaCalendarioTrabajo::Cal &cal)
{
    return TaCalendarioTrabajo::enZona(d, cal);
}

// Both claveDia() and diasEntre() take their date from here, so keys and day counts change at the
// same midnight.
QDate diaDe(const QDateTime &d, const TaCalendarioTrabajo::Cal &cal)
{
    return enZona(d, cal).date();
}

// The work locale, built once for the locale it was made from and again when that changes.
struct LocaleGuardado {
    // Guards the two locales and `hecho`. The counter is atomic because
    // construccionesLocaleTrabajo() reads it without this lock.
    std::mutex candado;
    QLocale sistema;
    QLocale trabajo;
    bool hecho = false;
    std::atomic<int> construcciones{0};
};

LocaleGuardado &guardado()
{
    static LocaleGuardado g;
    return g;
}

} // namespace

// Returns a copy made while the lock is held, so a caller can go on using it while another thread
// rebuilds the cached one.
QLocale localeTrabajo()
{
    // The default locale is a shared copy (no lookup); comparing it is a comparison of indices.
    const QLocale sistema;
    LocaleGuardado &g = guardado();
    std::lock_guard<std::mutex> l(g.candado);
    if (!g.hecho || !(sistema == g.sistema)) {
        g.sistema = sistema;
        // A Spanish system locale is kept whole. Any other keeps just its territory: English of
        // the United States becomes Spanish of the United States.
        g.trabajo = sistema.language() == QLocale::Spanish ? sistema : QLocale(QLocale::Spanish, sistema.territory());
        g.hecho = true;
        ++g.construcciones;
    }
    return g.trabajo;
}

int construccionesLocaleTrabajo()
{
    return guardado().construcciones.load();
}

// An invalid date gives "0000-00-00". The zero padding makes four-digit years sort as text in date
// order.
QString claveDia(const QDateTime &fecha, const TaCalendarioTrabajo::Cal &cal)
{
    const QDate d = diaDe(fecha, cal);
    return QString::asprintf("%04d-%02d-%02d", d.isValid() ? d.year() : 0, d.isValid() ? d.month() : 0,
                             d.isValid() ? d.day() : 0);
}

QString claveDia(const QDateTime &fecha)
{
    return claveDia(fecha, TaCalendarioTrabajo::compartido().copia());
}

// Remembers each day as start, end and key, so further instants of a known day need no zone
// conversion. An invalid date skips the lookup.
QString ClavesDia::clave(const QDateTime &fecha)
{
    const qint64 ms = fecha.toMSecsSinceEpoch();
    // The first day starting after `ms`, so the one before it is the sole candidate. An instant
    // exactly at a day's start still finds its own day, which lowerBound would miss.
    const auto it = m_dias.upperBound(ms);
    // (A QMap iterator points at the value: the day's end and its key.)
    if (fecha.isValid() && it != m_dias.begin() && ms < std::prev(it)->first)
        return std::prev(it)->second;
    ++m_conversiones;
    const QString k = claveDia(fecha, m_cal);
    const QDateTime inicio = TaCalendarioTrabajo::inicioDelDia(fecha, m_cal);
    // 36 hours after the start falls inside the next day even when clocks change: 11:00 after a
    // 25-hour day, 13:00 after a 23-hour one. Adding 24 hours could stay within the longer day.
    const QDateTime fin = inicio.isValid() ? TaCalendarioTrabajo::inicioDelDia(inicio.addSecs(36 * 3600), m_cal) : QDateTime();
    // Only a span that really holds the instant is stored; the key is returned either way.
    if (inicio.isValid() && fin.isValid() && inicio.toMSecsSinceEpoch() <= ms && ms < fin.toMSecsSinceEpoch())
        m_dias.insert(inicio.toMSecsSinceEpoch(), {fin.toMSecsSinceEpoch(), k});
    return k;
}

// Counts midnights, not 24-hour periods: 23:50 to 00:10 the next day is 1. Negative when `hasta`
// falls on an earlier day.
qint64 diasEntre(const QDateTime &desde, const QDateTime &hasta, const TaCalendarioTrabajo::Cal &cal)
{
    return diaDe(desde, cal).daysTo(diaDe(hasta, cal));
}

std::optional<QString> diaCercanoUI(qint64 n)
{
    if (n == 0)
        return QStringLiteral("Hoy");
    if (n == 1)
        return QStringLiteral("Mañana");
    if (n == -1)
        return QStringLiteral("Ayer");
    return std::nullopt;
}

QString etiquetaVenceUI(const QDateTime &vence, const Reloj &reloj)
{
    const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
    const qint64 n = diasEntre(reloj.ahora(), vence, cal);
    if (const std::optional<QString> cercano = diaCercanoUI(n))
        return *cercano;
    // 5 gives "En 5 días" and -3 gives "Hace 3 días"; from seven days away on either side the date
    // is shown.
    if (n >= 2 && n <= 6)
        return QStringLiteral("En %1 días").arg(n);
    if (n <= -2 && n >= -6)
        return QStringLiteral("Hace %1 días").arg(-n);
    return fechaCortaUI(vence);
}

QString horaUI(const QDateTime &fecha)
{
    return localeTrabajo().toString(fecha.toLocalTime().time(), QLocale::ShortFormat);
}

QString fechaUI(const QDateTime &fecha, bool hora)
{
    const QLocale l = localeTrabajo();
    const QDateTime local = fecha.toLocalTime();
    const QString dia = l.toString(local.date(), QStringLiteral("d MMM yyyy"));
    return hora ? dia + QStringLiteral(", ") + l.toString(local.time(), QLocale::ShortFormat) : dia;
}

QString fechaCortaUI(const QDateTime &fecha)
{
    return localeTrabajo().toString(fecha.toLocalTime().date(), QStringLiteral("d MMM"));
}

QString subtituloDia(const QDateTime &fecha)
{
    // The quotes keep "de" literal; without them its "d" would be read as the day number.
    return localeTrabajo().toString(fecha.toLocalTime().date(), QStringLiteral("d 'de' MMMM"));
}

QString diaSemanaCortoUI(const QDateTime &fecha)
{
    return localeTrabajo().toString(fecha.toLocalTime().date(), QStringLiteral("ddd"));
}

QString mesAnioUI(const QDateTime &fecha)
{
    return capPrimeraUI(localeTrabajo().toString(fecha.toLocalTime().date(), QStringLiteral("MMMM 'de' yyyy")));
}

QString capPrimeraUI(const QString &texto)
{
    return primeraMayus(texto, localeTrabajo());
}

QString tituloDia(const QDateTime &fecha, const Reloj &reloj)
{
    const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
    const qint64 n = diasEntre(reloj.ahora(), fecha, cal);
    if (const std::optional<QString> cercano = diaCercanoUI(n))
        return *cercano;
    // The weekday comes from the same calendar as the count, so both speak of the same day.
    return capPrimeraUI(localeTrabajo().toString(diaDe(fecha, cal), QStringLiteral("dddd")));
}

QString mesCortoUI(const QDateTime &fecha)
{
    return localeTrabajo().toString(fecha.toLocalTime().date(), QStringLiteral("MMM"));
}

QString anioUI(const QDateTime &fecha)
{
    return localeTrabajo().toString(fecha.toLocalTime().date().year());
}

QString rangoDiaMesUI(const QDateTime &desde, const QDateTime &hasta)
{
    const QLocale l = localeTrabajo();
    const QDate a = desde.toLocalTime().date();
    // Half-open: the last day shown is the one before `hasta` (the start itself when empty).
    QDate b = hasta.toLocalTime().addMSecs(-1).date();
    if (b < a)
        b = a;
    if (a == b)
        return l.toString(a, QStringLiteral("d MMM"));
    // Within one month the month is written once, as in "3–7 mar"; otherwise both ends carry it,
    // and the year is never shown.
    if (a.month() == b.month() && a.year() == b.year())
        return l.toString(a, QStringLiteral("d")) + QStringLiteral("–") + l.toString(b, QStringLiteral("d MMM"));
    return l.toString(a, QStringLiteral("d MMM")) + QStringLiteral(" – ") + l.toString(b, QStringLiteral("d MMM"));
}

QString horaDe(const QDateTime &fecha)
{
    const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
    const QTime t = TaCalendarioTrabajo::enZona(fecha, cal).time();
    // An invalid QTime reports -1 for hour and minute, so the checks give "00:00" instead.
    return QString::asprintf("%02d:%02d", t.isValid() ? t.hour() : 0, t.isValid() ? t.minute() : 0);
}

// 3725 gives "1:02:05", 125 gives "2:05", and negatives count as 0.
QString duracionUI(qint64 segundos)
{
    const qint64 s = std::max<qint64>(0, segundos);
    const auto dos = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    if (s >= 3600)
        return QString::number(s / 3600) + QLatin1Char(':') + dos((s / 60) % 60) + QLatin1Char(':') + dos(s % 60);
    return QString::number(s / 60) + QLatin1Char(':') + dos(s % 60);
}

QString tiempoAcumuladoUI(qint64 segundos)
{
    // Hours and minutes only: the seconds round to the nearest minute (a half to the even one),
    // and nothing at all reads "0 min".
    const qint64 s = std::max<qint64>(0, segundos);
    qint64 minutos = s / 60;
    const qint64 resto = s % 60;
    // 90 s is 1 min and a half, so it rounds up to 2; 150 s is 2 and a half and stays at 2.
    if (resto > 30 || (resto == 30 && minutos % 2 == 1))
        ++minutos;
    // Split after rounding, so 3599 s becomes 60 minutes and reads "1 h", not "60 min".
    const qint64 h = minutos / 60, m = minutos % 60;
    if (h == 0 && m == 0)
        return QStringLiteral("0 min");
    QStringList partes;
    if (h > 0)
        partes << QString::number(h) + QStringLiteral(" h");
    if (m > 0)
        partes << QString::number(m) + QStringLiteral(" min");
    return partes.join(QLatin1Char(' '));
}

QStringList cabeceraSemanaTrabajo(Qt::DayOfWeek primerDia)
{
    const QLocale l = localeTrabajo();
    // Sunday first, as calendars give them.
    QStringList nombres;
    nombres.append(l.dayName(Qt::Sunday, QLocale::ShortFormat));
    for (int d = Qt::Monday; d <= Qt::Saturday; ++d)
        nombres.append(l.dayName(d, QLocale::ShortFormat));
    const int k = int(primerDia) % 7;   // Sunday (7) is position 0
    // Rotates the list: Monday gives k = 1, which moves Sunday to the end; Sunday gives 0 and
    // leaves the order as it is.
    return nombres.mid(k) + nombres.mid(0, k);
}

// The match is exact, including case and accents; any other state gets orange.
ColorTrabajo colorEstadoTarea(const QString &estado)
{
    struct Fila {
        const char *estado;
        ColorTrabajo color;
    };
    static const Fila filas[] = {
        {"Completada", {0xFF30D158, 0xFF34C759, QStringLiteral("verde")}},
        {"Aprobada", {0xFF63E6E2, 0xFF00C7BE, QStringLiteral("menta")}},
        {"En progreso", {0xFF0A84FF, 0xFF007AFF, QStringLiteral("azul")}},
        {"Esperando información", {0xFF40C8E0, 0xFF30B0C7, QStringLiteral("turquesa")}},
        {"En revisión", {0xFFBF5AF2, 0xFFAF52DE, QStringLiteral("morado")}},
        {"Bloqueada", {0xFFFF453A, 0xFFFF3B30, QStringLiteral("rojo")}},
        {"Cancelada", {0xFF98989D, 0xFF8E8E93, QStringLiteral("gris")}},
    };
    for (const Fila &f : filas)
        if (estado == QString::fromUtf8(f.estado))
            return f.color;
    return {0xFFFF9F0A, 0xFFFF9500, QStringLiteral("naranja")};
}

// Appends the trimmed current value when the catalogue lacks it, so a list built from the result
// still contains it.
QStringList catalogoCon(const QStringList &catalogo, const QString &actual)
{
    const QString v = TaIdentidad::sinBlancosDeBorde(actual);
    if (v.isEmpty() || catalogo.contains(v))
        return catalogo;
    return catalogo + QStringList{v};
}

// Tries the directory name, then `copia`, then the directory handle with "@", then `fallback`. A
// name counts only if nombrePublico() returns text for it.
QString nombreDeUid(const QString &uid, const QHash<QString, Persona> &dir, const std::optional<QString> &copia,
                    const QString &fallback)
{
    QString candidato;
    // An empty uid counts as not found, which also rules out the handle further down.
    const auto it = uid.isEmpty() ? dir.constEnd() : dir.constFind(uid);
    if (!uid.isEmpty())
        candidato = TaIdentidad::nombrePublico(it != dir.constEnd() ? std::optional<QString>(it->nombre) : std::nullopt);
    if (candidato.isEmpty())
        candidato = TaIdentidad::nombrePublico(copia);
    if (!candidato.isEmpty())
        return candidato;
    if (it != dir.constEnd() && !it->handle.isEmpty())
        return QStringLiteral("@") + it->handle;
    return fallback;
}
