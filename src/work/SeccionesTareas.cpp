#include "work/SeccionesTareas.h"

#include "model/FuncionesComunes.h"

#include <QStringMatcher>

#include <algorithm>
#include <limits>

namespace {

constexpr qint64 kPasado = std::numeric_limits<qint64>::min();
constexpr qint64 kFuturo = std::numeric_limits<qint64>::max();

qint64 ms(const std::optional<QDateTime> &d, qint64 siFalta)
{
    return d ? d->toMSecsSinceEpoch() : siFalta;
}

const ColorSeccion kNaranja{false, 0xFFFF9230, 0xFFFF8D28};
const ColorSeccion kGris{false, 0xFF98989D, 0xFF8E8E93};
const ColorSeccion kVerde{false, 0xFF30D158, 0xFF34C759};
const ColorSeccion kMarca{true, 0, 0};

bool mismoDia(const QDateTime &a, const QDateTime &b, const TaCalendarioTrabajo::Cal &cal)
{
    return diasEntre(a, b, cal) == 0;
}

// "Hoy", "Mañana", "Ayer", else the weekday with its first letter upper-cased.
QString tituloDia(const QDateTime &dia, const QDateTime &hoy, const TaCalendarioTrabajo::Cal &cal)
{
    const qint64 n = diasEntre(hoy, dia, cal);
    if (const std::optional<QString> cercano = diaCercanoUI(n))
        return *cercano;
    const QDate d = TaCalendarioTrabajo::enZona(dia, cal).date();
    return capPrimeraUI(localeTrabajo().dayName(d.dayOfWeek(), QLocale::LongFormat));
}

} // namespace

namespace {

bool coincide(const Tarea &t, const QStringMatcher &q)
{
    if (q.pattern().isEmpty())
        return true;
    if (q.indexIn(t.titulo) >= 0 || q.indexIn(t.descripcion) >= 0)
        return true;
    const QString origen = recortarBlancos(t.origen);
    return q.indexIn(origen.isEmpty() ? QStringLiteral("General") : origen) >= 0;
}

} // namespace

bool coincideBusqueda(const Tarea &t, const QString &busq)
{
    return coincide(t, QStringMatcher(recortarBlancos(busq), Qt::CaseInsensitive));
}

bool ordenSeguimiento(const Tarea &a, const Tarea &b)
{
    const auto rango = [](const Tarea &t) {
        const QString e = estadoAsignacionDe(t);
        if (e == QLatin1String("pendiente"))
            return 0;
        if (e == QLatin1String("rechazada"))
            return 3;
        return t.terminada() ? 2 : 1;
    };
    const int ra = rango(a), rb = rango(b);
    if (ra != rb)
        return ra < rb;
    return ms(a.asignadaTs, kPasado) > ms(b.asignadaTs, kPasado);
}

DerivadosTareas calcularDerivados(const QList<TareaPtr> &tareas, const ClaveDerivados &clave,
                                  const TaCalendarioTrabajo::Cal &cal)
{
    const bool esHoy = mismoDia(clave.dia, clave.hoy, cal);
    // The two days as instants [start, next start): one comparison per task, no calendar.
    const auto rango = [&](const QDateTime &d) {
        const QDateTime inicio = TaCalendarioTrabajo::inicioDelDia(d, cal);
        const QDate siguiente = TaCalendarioTrabajo::enZona(inicio, cal).date().addDays(1);
        const QDateTime fin = cal.zona.isValid() ? siguiente.startOfDay(cal.zona) : siguiente.startOfDay(Qt::LocalTime);
        return std::pair<qint64, qint64>(inicio.toMSecsSinceEpoch(), fin.toMSecsSinceEpoch());
    };
    const auto [hoyDesde, hoyHasta] = rango(clave.hoy);
    const auto [diaDesde, diaHasta] = rango(clave.dia);
    const auto en = [](const QDateTime &d, qint64 desde, qint64 hasta) {
        const qint64 x = d.toMSecsSinceEpoch();
        return x >= desde && x < hasta;
    };
    const QStringMatcher busqueda(clave.busq, Qt::CaseInsensitive);
    QList<TareaPtr> filtradas, porAceptar, vencidas, delDia, sinFecha, delegadas, seguidas;
    const QString &yo = clave.miUid;
    for (const TareaPtr &p : tareas) {
        const Tarea &t = *p;
        if (clave.soloPendientes && t.terminada())
            continue;
        if (clave.soloFavoritas && !t.favorito)
            continue;
        if (clave.prioridad != QLatin1String("Todas") && t.prioridad != clave.prioridad)
            continue;
        if (!coincide(t, busqueda))
            continue;
        filtradas.append(p);
        if (yo.isEmpty())
            continue;
        const bool rechazada = rechazadaPorMi(t, yo);
        bool personal = false;
        if (esEjecutorDe(t, yo) && !rechazada)
            personal = true;
        else if (reparteMi(t, yo))
            delegadas.append(p);
        else if (t.creadorUid == yo && !rechazada)
            personal = true;
        else if (t.observadores.contains(yo))
            seguidas.append(p);
        if (!personal)
            continue;
        if (asignadorDe(t) != yo && estadoAceptacionDe(t, yo) == QLatin1String("pendiente"))
            porAceptar.append(p);
        else if (esTareaVencida(t, yo, clave.hoy))
            vencidas.append(p);
        else if (!t.venceTs) {
            if (!t.terminada() || (t.completadaTs && esHoy && en(*t.completadaTs, hoyDesde, hoyHasta)))
                sinFecha.append(p);
        } else if (en(*t.venceTs, diaDesde, diaHasta)) {
            delDia.append(p);
        }
    }

    const auto ordenar = [](QList<TareaPtr> &l, auto antes) {
        std::stable_sort(l.begin(), l.end(), [&](const TareaPtr &a, const TareaPtr &b) { return antes(*a, *b); });
    };
    ordenar(porAceptar, [](const Tarea &a, const Tarea &b) { return ms(a.asignadaTs, kPasado) > ms(b.asignadaTs, kPasado); });
    ordenar(vencidas, [](const Tarea &a, const Tarea &b) { return ms(a.venceTs, kPasado) < ms(b.venceTs, kPasado); });
    ordenar(delDia, [](const Tarea &a, const Tarea &b) {
        if (a.terminada() != b.terminada())
            return !a.terminada();
        return ms(a.venceTs, kPasado) < ms(b.venceTs, kPasado);
    });
    ordenar(sinFecha, [](const Tarea &a, const Tarea &b) { return !a.terminada() && b.terminada(); });
    ordenar(delegadas, ordenSeguimiento);
    ordenar(seguidas, ordenSeguimiento);

    DerivadosTareas r;
    r.porAceptar = porAceptar;
    if (clave.vista == VistaTareas::asignadas) {
        r.secciones.append({QStringLiteral("asignadas"), QStringLiteral("DELEGADAS"), QStringLiteral("person.2"),
                            std::nullopt, delegadas, false, true});
        return r;
    }
    if (clave.vista == VistaTareas::observando) {
        r.secciones.append({QStringLiteral("observando"), QStringLiteral("SIGUIENDO"), QStringLiteral("eye"),
                            std::nullopt, seguidas, false, true});
        return r;
    }
    if (!clave.busq.isEmpty()) {
        ordenar(filtradas, [](const Tarea &a, const Tarea &b) {
            if (a.terminada() != b.terminada())
                return !a.terminada();
            return ms(a.venceTs, kFuturo) < ms(b.venceTs, kFuturo);
        });
        r.secciones.append({QStringLiteral("resultados"), QStringLiteral("RESULTADOS"), QStringLiteral("magnifyingglass"),
                            kMarca, filtradas, false, false});
        return r;
    }
    if (!porAceptar.isEmpty())
        r.secciones.append({QStringLiteral("porAceptar"), QStringLiteral("POR ACEPTAR"),
                            QStringLiteral("tray.and.arrow.down"), kMarca, porAceptar, true, false});
    if (!vencidas.isEmpty())
        r.secciones.append({QStringLiteral("retrasadas"), QStringLiteral("ATRASADAS"),
                            QStringLiteral("exclamationmark.circle"), kNaranja, vencidas, false, false});
    r.secciones.append({QStringLiteral("dia"),
                        esHoy ? QStringLiteral("HOY") : tituloDia(clave.dia, clave.hoy, cal).toUpper(), std::nullopt,
                        std::nullopt, delDia, false, false});
    if (!sinFecha.isEmpty())
        r.secciones.append({QStringLiteral("sinFecha"), QStringLiteral("SIN FECHA"), QStringLiteral("calendar"),
                            std::nullopt, sinFecha, false, false});

    const qsizetype total = delDia.size();
    const qsizetype hechas = std::count_if(delDia.begin(), delDia.end(), [](const TareaPtr &t) { return t->terminada(); });
    const qsizetype pendientes = total - hechas;
    if (!porAceptar.isEmpty())
        r.chips.append({QStringLiteral("pa"), QString::number(porAceptar.size()) + QStringLiteral(" por aceptar"), kMarca,
                        QStringLiteral("porAceptar")});
    if (!vencidas.isEmpty())
        r.chips.append({QStringLiteral("re"), taConteo(vencidas.size(), QStringLiteral("atrasada"), QStringLiteral("atrasadas")), kNaranja, QStringLiteral("retrasadas")});
    if (total >= 1) {
        r.chips.append({QStringLiteral("to"), QString::number(total) + QStringLiteral(" en total"), kGris, QStringLiteral("dia")});
        r.chips.append({QStringLiteral("he"), taConteo(hechas, QStringLiteral("hecha"), QStringLiteral("hechas")), kVerde, QStringLiteral("dia")});
        if (pendientes >= 1)
            r.chips.append({QStringLiteral("pe"), taConteo(pendientes, QStringLiteral("pendiente"), QStringLiteral("pendientes")), kMarca, QStringLiteral("dia")});
    }
    return r;
}

QList<TareaPtr> visiblesDeSeccion(const QList<TareaPtr> &items, bool abierta, int tope)
{
    if (abierta || items.size() <= tope)
        return items;
    return items.mid(0, tope);
}
