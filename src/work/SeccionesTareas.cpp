/*
 * Files tasks into the sections and chips of the task list for one key (view, day, user, filters
 * and search). `ContextoDerivados` decides where a single task goes; `calcularDerivados` applies
 * it to the whole list, sorts each group and lays out the view asked for. `derivadosEnSitio` uses
 * the same decision and the same orders to put changed records into an earlier result, and
 * declines when one could change place. A new filing rule or order therefore has to go into these
 * shared helpers, or the two paths would disagree.
 */
#include "work/SeccionesTareas.h"

#include "model/chats/FuncionesComunes.h"

#include <QStringMatcher>

#include <algorithm>
#include <limits>
#include <tuple>

namespace {

// Sort keys for a missing date: in ascending order `kPasado` puts the task before every dated one
// and `kFuturo` after them.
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

// An empty pattern matches every task. A task without a list name is searched as "General", the
// name used for it elsewhere, so typing that word finds it.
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

// Waiting for an answer comes first (0), then accepted and open (1), done (2) and rejected (3).
// The assignment state is looked at before completion, so a rejected task stays last even if done.
// Within a rank the latest assignment leads, and tasks without an assignment date close it.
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

namespace {

// The lists of the derivation a task may be filed into (besides the filtered one).
enum class ListaDerivada { ninguna, porAceptar, vencidas, delDia, sinFecha, delegadas, seguidas };

// The orders of those lists (stable sorts over the store's order).
bool ordenPorAceptar(const Tarea &a, const Tarea &b) { return ms(a.asignadaTs, kPasado) > ms(b.asignadaTs, kPasado); }
// A task can be overdue by its flag alone and have no due date; it then goes ahead of the dated
// ones.
bool ordenVencidas(const Tarea &a, const Tarea &b) { return ms(a.venceTs, kPasado) < ms(b.venceTs, kPasado); }
// Open tasks come before done ones, each group by due time.
bool ordenDelDia(const Tarea &a, const Tarea &b)
{
    if (a.terminada() != b.terminada())
        return !a.terminada();
    return ms(a.venceTs, kPasado) < ms(b.venceTs, kPasado);
}
// Compares nothing but done or not; the stable sort leaves the rest in the order received.
bool ordenSinFecha(const Tarea &a, const Tarea &b) { return !a.terminada() && b.terminada(); }
// Unlike the lists above, search results mix dated and undated tasks, and the undated ones go to
// the end of their group.
bool ordenResultados(const Tarea &a, const Tarea &b)
{
    if (a.terminada() != b.terminada())
        return !a.terminada();
    return ms(a.venceTs, kFuturo) < ms(b.venceTs, kFuturo);
}

using OrdenTareas = bool (*)(const Tarea &, const Tarea &);
// Must name for each list the comparator `calcularDerivados` sorts it with; otherwise an in-place
// update would be accepted against the wrong order. `ninguna` has no order of its own and gives
// null.
OrdenTareas ordenDe(ListaDerivada l)
{
    switch (l) {
    case ListaDerivada::porAceptar: return ordenPorAceptar;
    case ListaDerivada::vencidas: return ordenVencidas;
    case ListaDerivada::delDia: return ordenDelDia;
    case ListaDerivada::sinFecha: return ordenSinFecha;
    case ListaDerivada::delegadas:
    case ListaDerivada::seguidas: return ordenSeguimiento;
    case ListaDerivada::ninguna: break;
    }
    return nullptr;
}

// Where one task goes for a key: whether it passes the filters and the search, and which list.
struct DestinoDerivado {
    // False means the task is in no list at all. True with `ninguna` means it passed the filters
    // but can appear only among the search results.
    bool filtrada = false;
    ListaDerivada lista = ListaDerivada::ninguna;
    friend bool operator==(const DestinoDerivado &, const DestinoDerivado &) = default;
};

// Holds what is worked out once per key, so that filing a task costs a few comparisons. It keeps a
// reference to the key, which must outlive it.
class ContextoDerivados {
public:
    ContextoDerivados(const ClaveDerivados &clave, const TaCalendarioTrabajo::Cal &cal)
        : m_clave(clave), m_esHoy(mismoDia(clave.dia, clave.hoy, cal)), m_busqueda(clave.busq, Qt::CaseInsensitive)
    {
        // The two days as instants [start, next start): one comparison per task, no calendar.
        const auto rango = [&](const QDateTime &d) {
            const QDateTime inicio = TaCalendarioTrabajo::inicioDelDia(d, cal);
            // The next day is reached through the date, not by adding 24 hours, because a day with
            // a clock change lasts 23 or 25.
            const QDate siguiente = TaCalendarioTrabajo::enZona(inicio, cal).date().addDays(1);
            const QDateTime fin = cal.zona.isValid() ? siguiente.startOfDay(cal.zona) : siguiente.startOfDay(Qt::LocalTime);
            return std::pair<qint64, qint64>(inicio.toMSecsSinceEpoch(), fin.toMSecsSinceEpoch());
        };
        std::tie(m_hoyDesde, m_hoyHasta) = rango(clave.hoy);
        std::tie(m_diaDesde, m_diaHasta) = rango(clave.dia);
    }
    bool esHoy() const { return m_esHoy; }

    // The order of the tests is the rule: filters first, then the user's role, then his answer,
    // overdue, undated and the day shown. The first that applies decides, so a task is filed in
    // one list at most.
    DestinoDerivado destino(const Tarea &t) const
    {
        const ClaveDerivados &clave = m_clave;
        if (clave.soloPendientes && t.terminada())
            return {};
        if (clave.soloFavoritas && !t.favorito)
            return {};
        if (clave.prioridad != QLatin1String("Todas") && t.prioridad != clave.prioridad)
            return {};
        if (!coincide(t, m_busqueda))
            return {};
        const QString &yo = clave.miUid;
        // Without a user no role can be judged; the task passes the filters and is filed nowhere.
        if (yo.isEmpty())
            return {true};
        const bool rechazada = rechazadaPorMi(t, yo);
        bool personal = false;
        // Carrying out a task outranks having handed it out, so one the user shares with a
        // colleague is his own and not a delegated one. Once he has rejected it, neither executing
        // nor having created it makes it personal, but he can still see it as its assigner or as
        // an observer.
        if (esEjecutorDe(t, yo) && !rechazada)
            personal = true;
        else if (reparteMi(t, yo))
            return {true, ListaDerivada::delegadas};
        else if (t.creadorUid == yo && !rechazada)
            personal = true;
        else if (t.observadores.contains(yo))
            return {true, ListaDerivada::seguidas};
        if (!personal)
            return {true};
        // Tested before overdue: a late task still waiting for his answer is offered for
        // acceptance first. One he assigned himself does not wait.
        if (asignadorDe(t) != yo && estadoAceptacionDe(t, yo) == QLatin1String("pendiente"))
            return {true, ListaDerivada::porAceptar};
        // Overdue is measured against today, not the day shown. An open task of his due yesterday
        // is therefore listed here even while yesterday is the day on view.
        if (esTareaVencida(t, yo, clave.hoy))
            return {true, ListaDerivada::vencidas};
        if (!t.venceTs) {
            // Open undated tasks show on any day; a done one shows only while today is on view and
            // it was completed today.
            if (!t.terminada() || (t.completadaTs && m_esHoy && en(*t.completadaTs, m_hoyDesde, m_hoyHasta)))
                return {true, ListaDerivada::sinFecha};
            return {true};
        }
        if (en(*t.venceTs, m_diaDesde, m_diaHasta))
            return {true, ListaDerivada::delDia};
        return {true};
    }

private:
    // The end is excluded, so a task due exactly at the start of a day belongs to that day and not
    // also to the one before.
    static bool en(const QDateTime &d, qint64 desde, qint64 hasta)
    {
        const qint64 x = d.toMSecsSinceEpoch();
        return x >= desde && x < hasta;
    }
    const ClaveDerivados &m_clave;
    bool m_esHoy;
    QStringMatcher m_busqueda;
    qint64 m_hoyDesde = 0, m_hoyHasta = 0, m_diaDesde = 0, m_diaHasta = 0;
};

} // namespace

DerivadosTareas calcularDerivados(const QList<TareaPtr> &tareas, const ClaveDerivados &clave,
                                  const TaCalendarioTrabajo::Cal &cal)
{
    const ContextoDerivados contexto(clave, cal);
    const bool esHoy = contexto.esHoy();
    QList<TareaPtr> filtradas, porAceptar, vencidas, delDia, sinFecha, delegadas, seguidas;
    // Pointers in the list must not be null, as each is dereferenced straight away.
    for (const TareaPtr &p : tareas) {
        const DestinoDerivado d = contexto.destino(*p);
        if (!d.filtrada)
            continue;
        filtradas.append(p);
        switch (d.lista) {
        case ListaDerivada::ninguna: break;
        case ListaDerivada::porAceptar: porAceptar.append(p); break;
        case ListaDerivada::vencidas: vencidas.append(p); break;
        case ListaDerivada::delDia: delDia.append(p); break;
        case ListaDerivada::sinFecha: sinFecha.append(p); break;
        case ListaDerivada::delegadas: delegadas.append(p); break;
        case ListaDerivada::seguidas: seguidas.append(p); break;
        }
    }

    const auto ordenar = [](QList<TareaPtr> &l, OrdenTareas antes) {
        // Stable, so tasks that compare equal stay in the order received.
        std::stable_sort(l.begin(), l.end(), [&](const TareaPtr &a, const TareaPtr &b) { return antes(*a, *b); });
    };
    ordenar(porAceptar, ordenPorAceptar);
    ordenar(vencidas, ordenVencidas);
    ordenar(delDia, ordenDelDia);
    ordenar(sinFecha, ordenSinFecha);
    ordenar(delegadas, ordenSeguimiento);
    ordenar(seguidas, ordenSeguimiento);

    DerivadosTareas r;
    // Set before the view is chosen, so the tasks waiting for an answer are in the result for
    // every view.
    r.porAceptar = porAceptar;
    // This view and the next have one section, present even when empty, and no chips. A search has
    // already narrowed their tasks through the filter and opens no results section here.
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
    // In the user's own view a search replaces the day layout with a single list of everything
    // that passed the filters, including tasks filed nowhere.
    if (!clave.busq.isEmpty()) {
        ordenar(filtradas, ordenResultados);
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
    // The day's section is added even when empty; the ones around it appear only with tasks.
    r.secciones.append({QStringLiteral("dia"),
                        esHoy ? QStringLiteral("HOY") : tituloDia(clave.dia, clave.hoy, cal).toUpper(), std::nullopt,
                        std::nullopt, delDia, false, false});
    if (!sinFecha.isEmpty())
        r.secciones.append({QStringLiteral("sinFecha"), QStringLiteral("SIN FECHA"), QStringLiteral("calendar"),
                            std::nullopt, sinFecha, false, false});

    const qsizetype total = delDia.size();
    const qsizetype hechas = std::count_if(delDia.begin(), delDia.end(), [](const TareaPtr &t) { return t->terminada(); });
    const qsizetype pendientes = total - hechas;
    // A chip's last field repeats the id of the section it counts, so an id has to be changed in
    // both places.
    if (!porAceptar.isEmpty())
        r.chips.append({QStringLiteral("pa"), QString::number(porAceptar.size()) + QStringLiteral(" por aceptar"), kMarca,
                        QStringLiteral("porAceptar")});
    if (!vencidas.isEmpty())
        r.chips.append({QStringLiteral("re"), taConteo(vencidas.size(), QStringLiteral("atrasada"), QStringLiteral("atrasadas")), kNaranja, QStringLiteral("retrasadas")});
    // Five tasks on the day with two done give chips for 5, 2 and 3. With all of them done the
    // pending chip is left out, and an empty day has none of the three.
    if (total >= 1) {
        r.chips.append({QStringLiteral("to"), QString::number(total) + QStringLiteral(" en total"), kGris, QStringLiteral("dia")});
        r.chips.append({QStringLiteral("he"), taConteo(hechas, QStringLiteral("hecha"), QStringLiteral("hechas")), kVerde, QStringLiteral("dia")});
        if (pendientes >= 1)
            r.chips.append({QStringLiteral("pe"), taConteo(pendientes, QStringLiteral("pendiente"), QStringLiteral("pendientes")), kMarca, QStringLiteral("dia")});
    }
    return r;
}

// Swaps old records for new ones in `d`, which must come from the same key and calendar. Returns
// false when the result has to be calculated again, and then `d` is untouched, because nothing is
// written until every pair has passed.
bool derivadosEnSitio(DerivadosTareas &d, const std::vector<std::pair<TareaPtr, TareaPtr>> &reemplazos,
                      const ClaveDerivados &clave, const TaCalendarioTrabajo::Cal &cal)
{
    const ContextoDerivados contexto(clave, cal);
    // Keyed by the old record's address: a pair takes effect only where `d` holds that very
    // object.
    QHash<const Tarea *, TareaPtr> por;
    for (const auto &[viejo, nuevo] : reemplazos) {
        // A pair with one side missing cannot be a replacement, since it would change the length
        // of a list.
        if (!viejo || !nuevo)
            return false;
        const DestinoDerivado a = contexto.destino(*viejo);
        if (!(a == contexto.destino(*nuevo)))
            return false;   // it leaves a list or comes into one
        if (!a.filtrada)
            continue;   // in none before or after
        // Each list it is in keeps its order only when the new record sorts as the old one did.
        const auto igual = [&](OrdenTareas orden) { return !orden(*viejo, *nuevo) && !orden(*nuevo, *viejo); };
        // This also keeps the chips right. Completing a task of the day changes how `ordenDelDia`
        // ranks it, so the update is refused before the done and pending counts could go stale.
        if (const OrdenTareas orden = ordenDe(a.lista); orden && !igual(orden))
            return false;
        // The results section has an order of its own, so during a search the record must hold its
        // place there too.
        if (!clave.busq.isEmpty() && !igual(ordenResultados))
            return false;
        por.insert(viejo.get(), nuevo);
    }
    const auto poner = [&](QList<TareaPtr> &l) {
        for (TareaPtr &t : l)
            if (const auto it = por.constFind(t.get()); it != por.constEnd())
                t = *it;
    };
    // Every change was to tasks the filters hide, so the result already stands as it should.
    if (por.isEmpty())
        return true;
    for (SeccionTareas &s : d.secciones)
        poner(s.items);
    // This list is a separate copy of the one in its section and needs the same replacement.
    poner(d.porAceptar);
    return true;
}

// A closed section shows its first `tope` tasks in their order: 12 items with a limit of 5 give 5.
// An open or short one is returned whole.
QList<TareaPtr> visiblesDeSeccion(const QList<TareaPtr> &items, bool abierta, int tope)
{
    if (abierta || items.size() <= tope)
        return items;
    return items.mid(0, tope);
}
