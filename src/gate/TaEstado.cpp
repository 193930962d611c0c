/*
 * Supplies the fixed catalogues of statuses and notification preferences, and works out what a
 * stored status means now and until when a new one may last. Status lookups fall back to the first
 * catalogue entry, so an unknown id still has something to show. The durations come from a Reloj
 * and the working day of TaJornadaActual, and are cached for the current minute. The catalogues
 * are built on first use and then shared by reference.
 */
#include "gate/TaEstado.h"

#include "gate/TaJornada.h"

#include <QLocale>
#include <QTimeZone>

namespace {

// The values fill TaEstado by position, so their order must follow its fields. The text is decoded
// as UTF-8 because of the emoji and accents, and color must be a key that ajustesColorEstado
// knows.
TaEstado e(const char *id, const char *emoji, const char *label, const char *color)
{
    return {QString::fromUtf8(id), QString::fromUtf8(emoji), QString::fromUtf8(label), QString::fromUtf8(color)};
}

TaPref p(const char *id, const char *titulo, const char *detalle, const char *icono)
{
    return {QString::fromUtf8(id), QString::fromUtf8(titulo), QString::fromUtf8(detalle), QString::fromUtf8(icono)};
}

// Holds one result with the minute since the epoch it was worked out for.
struct CacheDuraciones {
    qint64 minuto = 0;
    QList<TaDuracion> lista;
};

// The language guards only the creation of this static, not later reads and writes, so callers
// must share one thread.
std::optional<CacheDuraciones> &kAjustesDuraciones()
{
    static std::optional<CacheDuraciones> c;
    return c;
}

} // namespace

// "disponible" must stay first, because ajustesEstadoInfo returns the first entry for a missing or
// unknown id.
const QList<TaEstado> &kAjustesEstados()
{
    static const QList<TaEstado> l{
        e("disponible", "🟢", "Disponible", "verde"),
        e("ocupado", "🔴", "Ocupado", "rojo"),
        e("reunion", "📅", "En reunión", "naranja"),
        e("llamada", "📞", "En llamada", "naranja"),
        e("enfoque", "🎯", "Concentrado", "morado"),
        e("ausente", "🟡", "Ausente", "amarillo"),
        e("comida", "🍽️", "En comida", "naranja"),
        e("pausa", "☕", "En pausa", "amarillo"),
        e("remoto", "🏠", "Trabajo remoto", "azul"),
        e("viaje", "✈️", "En viaje", "cian"),
        e("capacitacion", "📚", "En capacitación", "azul"),
        e("cliente", "🤝", "Con cliente", "cian"),
        e("fuera", "🚪", "Fuera de oficina", "amarillo"),
        e("enfermo", "🤒", "Indispuesto", "rojo"),
        e("vacaciones", "🌴", "Vacaciones", "verde"),
        e("nomolestar", "⛔", "No molestar", "rojo"),
    };
    return l;
}

TaEstado ajustesEstadoInfo(const std::optional<QString> &id)
{
    if (id)
        for (const TaEstado &s : kAjustesEstados())
            if (s.id == *id)
                return s;
    return kAjustesEstados().first();
}

// No value means available, whether the status was empty, "disponible" or expired. The limit
// itself still counts: a status until 15:00:00 holds at that instant and ends just after it.
// Without a limit it does not expire.
std::optional<QString> ajustesEstadoVigente(const QString &estado, const std::optional<QDateTime> &hasta,
                                            const QDateTime &ahora)
{
    if (estado.isEmpty() || estado == QLatin1String("disponible"))
        return std::nullopt;
    if (hasta && *hasta < ahora)
        return std::nullopt;
    return estado;
}

// The moment is converted to the device's time zone and only its time is shown, in the default
// locale's short format.
QString ajustesTextoHasta(const QDateTime &hasta)
{
    return QStringLiteral("· hasta ") + QLocale().toString(hasta.toLocalTime().time(), QLocale::ShortFormat);
}

// The match is exact and case-sensitive. An unknown key gives no value, leaving the choice of a
// substitute to the caller. A new colour in the status catalogue needs a row here.
std::optional<TaParColor> ajustesColorEstado(const QString &clave)
{
    static const struct {
        const char *clave;
        TaParColor par;
    } kTabla[] = {
        {"verde", {0xFF34C759, 0xFF30D158}},   {"rojo", {0xFFFF383C, 0xFFFF4245}},
        {"naranja", {0xFFFF8D28, 0xFFFF9230}}, {"morado", {0xFFCB30E0, 0xFFDB34F2}},
        {"amarillo", {0xFFFFCC00, 0xFFFFD600}}, {"azul", {0xFF0088FF, 0xFF0091FF}},
        {"cian", {0xFF14B8A6, 0xFF2DD4BF}},
    };
    for (const auto &f : kTabla)
        if (clave == QLatin1String(f.clave))
            return f.par;
    return std::nullopt;
}

// The day ends by the clock's own time zone, not the device's. If that local time cannot be
// formed, the present moment is returned so callers still get a valid date.
QDateTime ajustesFinDelDia(const Reloj &reloj)
{
    const QDateTime ahora = reloj.ahora();
    const QDateTime fin(ahora.date(), QTime(23, 59, 59), ahora.timeZone());
    return fin.isValid() ? fin : ahora;
}

// Offers the fixed steps that end today, then the end of the working day, then the end of the day.
// At 20:30 the steps give 21:00, 21:30 and 22:30; four hours would reach 00:30 and is left out.
QList<TaDuracion> ajustesDuraciones(const Reloj &reloj)
{
    const QDateTime ahora = reloj.ahora();
    const qint64 minuto = ahora.toSecsSinceEpoch() / 60;
    std::optional<CacheDuraciones> &cache = kAjustesDuraciones();
    // Within one minute the end times stay those of the first call, so they may lag by some
    // seconds, and a change in the working day shows from the next minute.
    if (cache && cache->minuto == minuto)
        return cache->lista;

    const QDateTime finDia = ajustesFinDelDia(reloj);
    QList<TaDuracion> lista;
    static const struct {
        const char *label;
        int minutos;
    } kPasos[] = {{"30 minutos", 30}, {"1 hora", 60}, {"2 horas", 120}, {"4 horas", 240}};
    for (const auto &paso : kPasos) {
        const QDateTime hasta = ahora.addSecs(qint64(paso.minutos) * 60);
        // Strictly earlier, so a step falling exactly on the end of the day does not repeat the
        // last entry.
        if (hasta < finDia)
            lista.append({QString::fromUtf8(paso.label), hasta});
    }
    // Needs both a working day that applies and an end for today; otherwise the entry is left out.
    if (const std::optional<TaJornadaEmpresa> j = TaJornadaActual::aplicable())
        if (const std::optional<QDateTime> fin = j->finHoy(ahora); fin && *fin < finDia)
            lista.append({QStringLiteral("Hasta el fin de la jornada"), *fin});
    // Added without condition, so the list is not empty even at 23:50, when no fixed step fits.
    lista.append({QStringLiteral("Hasta el final del día"), finDia});
    cache = CacheDuraciones{minuto, lista};
    return lista;
}

const QList<TaPref> &kAjustesPrefsAvisarme()
{
    static const QList<TaPref> l{
        p("mensajes", "Mensajes", "Mensajes nuevos en tus chats", "bubble.left.and.bubble.right"),
        p("menciones", "Menciones", "Cuando te etiquetan con @", "at"),
        p("reconocimientos", "Reconocimientos", "Cuando te reconocen en el Feed", "star"),
        p("comentarios", "Comentarios y reacciones", "Actividad en tus publicaciones", "bubble.left"),
        p("historias", "Historias", "Cuando alguien de tu empresa publica una historia", "camera"),
        p("recordatorios", "Recordatorios", "Tus recordatorios personales", "bell"),
    };
    return l;
}

const QList<TaPref> &kAjustesPrefsTrabajo()
{
    static const QList<TaPref> l{
        p("tareas", "Tareas", "Cuando te asignan o vence una tarea", "checkmark.circle"),
        p("tareas_completadas", "Tareas terminadas", "Cuando alguien termina una tarea que sigues", "checkmark.square"),
        p("solicitudes", "Solicitudes", "Cambios y nuevas solicitudes por revisar", "doc.text"),
        p("eventos", "Eventos", "Nuevos eventos en la agenda", "calendar"),
        p("comunicados", "Comunicados", "Comunicados oficiales del equipo", "speaker.wave.3"),
    };
    return l;
}

const QList<TaPref> &kAjustesPrefsEmpresa()
{
    static const QList<TaPref> l{
        p("acuerdos", "Compromisos", "Avances y evidencia en tus compromisos", "archivebox"),
        p("decisiones", "Decisiones", "Actividad en decisiones que sigues", "checkmark.seal"),
        p("puestos", "Puestos por asignar", "Alguien entró sin puesto (si asignas puestos)", "person.badge.plus"),
        p("ingresos", "Solicitudes de ingreso", "Alguien pide unirse (si apruebas ingresos)",
          "person.crop.circle.badge.checkmark"),
    };
    return l;
}

const QList<TaPref> &kAjustesPrefsSonido()
{
    static const QList<TaPref> l{p("sonido", "Sonido", "Reproducir sonido al recibir", "speaker.wave.2")};
    return l;
}

// Joins the groups in order, 6 + 5 + 4 + 1 = 16 entries. Calling the functions builds each group
// before it is copied. A new group must be added here too, or it will be missing from the full
// list.
const QList<TaPref> &kAjustesPrefsTodas()
{
    static const QList<TaPref> l = kAjustesPrefsAvisarme() + kAjustesPrefsTrabajo() + kAjustesPrefsEmpresa() +
                                        kAjustesPrefsSonido();
    return l;
}
