/*
 * Decides what the space, goal and habit details show, from the records and counts handed in, and
 * keeps nothing between calls. Goal progress goes through one function that settles count, total,
 * fraction and text together, so they can't disagree. The habit strip has two halves: diasRejilla
 * builds the days and detalleDiaRejilla later finds one of them by its exact start. Both must
 * therefore take day starts from the same shared work calendar.
 */
#include "work/detalle/ReglasDetallesTrabajo.h"

#include "work/FechasTrabajo.h"
#include "work/pantalla/FilasPanelTrabajo.h"

#include "model/chats/FuncionesComunes.h"
#include "model/TaCalendarioTrabajo.h"

#include <QLocale>
#include <algorithm>

bool administraEspacio(const Espacio &e, const QString &miUid)
{
    return !miUid.isEmpty() && (e.admins.contains(miUid) || e.creadorUid == miUid);
}

QList<TareaPtr> ordenTareasEspacio(const QList<TareaPtr> &tareas)
{
    QList<TareaPtr> r = tareas;
    // Stable, so tasks that tie on both keys keep the order they came in. The comparator must
    // answer false for ties, or the sort's behaviour is undefined.
    std::stable_sort(r.begin(), r.end(), [](const TareaPtr &a, const TareaPtr &b) {
        const bool ha = a->terminada(), hb = b->terminada();
        if (ha != hb)
            return !ha;
        if (a->venceTs.has_value() != b->venceTs.has_value())
            return a->venceTs.has_value();
        // Two undated tasks end here as false, a tie. An open undated task still comes before a
        // done one with a date, since the done test runs first.
        return a->venceTs && *a->venceTs < *b->venceTs;
    });
    return r;
}

int hechasVisiblesEspacio(int hechas, bool verTodas)
{
    return verTodas || hechas <= kHechasPlegadas ? hechas : kHechasPlegadas;
}

int filasVisiblesDetalle(int total, int tandas)
{
    // Worked out in 64 bits because a large `tandas` times 50 could overflow an int. With 120
    // rows, one extra batch gives 100 and two give 150, cut to 120 below.
    const qint64 tope = qint64(kFilasPorTanda) * (qint64(std::max(tandas, 0)) + 1);
    // A negative total counts as 0: clamp needs its upper bound no lower than its lower one.
    return int(std::clamp<qint64>(tope, 0, std::max(total, 0)));
}

TaColor colorEspacio(const Espacio &e)
{
    return colorRgbTrabajo(e.color);
}

QString sufijoUnidad(const QString &unidad)
{
    return unidad.isEmpty() ? QString() : QLatin1Char(' ') + unidad;
}

QString porcentajeDetalle(double fraccion)
{
    const QLocale l;
    return l.toString(qRound64(fraccion * 100)) + QStringLiteral(" %");
}

qint64 contarHechas(const QList<TareaPtr> &tareas)
{
    return std::count_if(tareas.begin(), tareas.end(), [](const TareaPtr &t) { return t->terminada(); });
}

AvanceMetaDetalle avanceMetaDetalle(const Meta &m, qint64 hechas, qint64 total)
{
    AvanceMetaDetalle a;
    const bool numero = m.tipo == QLatin1String("numero");
    if (numero) {
        a.hechas = m.valorActual;
        a.total = m.objetivo;
    } else {
        a.hechas = hechas;
        // A target stored on the goal wins over the number of linked tasks, even when it is 0; the
        // check below then drops it and the goal has no total.
        a.total = m.objetivo ? m.objetivo : std::optional<qint64>(total);
    }
    // Past this point a total is at least 1, so the division below never meets zero.
    if (a.total && *a.total < 1)
        a.total.reset();
    const QString sufijo = sufijoUnidad(m.unidad);
    if (a.total) {
        // The cap touches the fraction only: 12 of 10 reads "12 de 10" with 100 %.
        a.fraccion = std::min(1.0, double(a.hechas) / double(*a.total));
        a.texto = QString::number(a.hechas) + QStringLiteral(" de ") + QString::number(*a.total) + sufijo +
                  QStringLiteral(" · ") + porcentajeDetalle(a.fraccion);
        // Judged on the fraction, not on the rounded percentage: 999 of 1000 prints 100 % and is
        // still not met.
        a.cumplida = a.fraccion >= 1;
    } else {
        a.texto = QString::number(a.hechas) + sufijo;
    }
    return a;
}

TaColor colorMetaDetalle(const Meta &m)
{
    return m.colorClave.isEmpty() ? colorDeOrigen(m.nombre) : colorDeClaveTrabajo(m.colorClave);
}

double fraccionHabitoDetalle(qint64 n, qint64 cantidad)
{
    return cantidad >= 1 ? std::min(1.0, double(std::max<qint64>(n, 0)) / double(cantidad)) : 0.0;
}

bool cumplidoHabitoDetalle(qint64 n, qint64 cantidad)
{
    return n >= cantidad;
}

QString textoFrecuenciaHabito(const Habito &h)
{
    return taConteo(h.cantidad, QStringLiteral("vez"), QStringLiteral("veces")) + QStringLiteral(" por ") + nombrePeriodoHabito(h.periodo);
}

QList<DiaRejilla> diasRejilla(const Habito &h, const QDateTime &hasta, const std::function<qint64(const QDateTime &)> &n)
{
    QList<DiaRejilla> r;
    const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
    const QDateTime base = TaCalendarioTrabajo::inicioDelDia(hasta, cal);
    for (int k = -29; k <= 0; ++k) {
        // Each day's own start: a clock change between them moves no day into its neighbour.
        const QDateTime fecha = TaCalendarioTrabajo::inicioDelDia(base.addDays(k), cal);
        // A day whose start can't be built is left out, so callers can't count on exactly 30
        // entries.
        if (!fecha.isValid())
            continue;
        r.append({fecha, n(fecha) >= h.cantidad});
    }
    return r;
}

std::optional<QString> detalleDiaRejilla(const QList<DiaRejilla> &dias, const std::optional<QDateTime> &sel)
{
    if (!sel || !sel->isValid())
        return std::nullopt;
    const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
    // `sel` may be any hour of the day; it is brought back to the day's start because the entries
    // are compared by exact instant.
    const QDateTime inicio = TaCalendarioTrabajo::inicioDelDia(*sel, cal);
    for (const DiaRejilla &d : dias)
        if (d.fecha == inicio)
            return subtituloDia(d.fecha) + QStringLiteral(": ") +
                   (d.ok ? QStringLiteral("cumplido") : QStringLiteral("sin marcar"));
    return std::nullopt;
}
