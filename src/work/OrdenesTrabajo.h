#pragma once
// The orders of the work lists: names by the locale's case-insensitive comparison (an empty name
// first), dates with a missing one at the far end the list asks for. Every sort is stable, so
// records that tie keep their input order.
#include <QCollator>
#include <QDateTime>
#include <QList>

#include <algorithm>
#include <limits>
#include <optional>

// The comparison of names: the work locale, case-insensitive.
const QCollator &colacionTrabajo();

template <class T, class F>
void ordenarPorNombre(QList<T> &l, F nombre)
{
    const QCollator &c = colacionTrabajo();
    std::stable_sort(l.begin(), l.end(), [&](const T &a, const T &b) { return c.compare(nombre(a), nombre(b)) < 0; });
}

// Soonest first; undated last.
template <class T>
void ordenarEventosEspacio(QList<T> &l)
{
    const auto ms = [](const std::optional<QDateTime> &d) { return d ? d->toMSecsSinceEpoch() : std::numeric_limits<qint64>::max(); };
    std::stable_sort(l.begin(), l.end(), [&](const T &a, const T &b) { return ms(a.fecha) < ms(b.fecha); });
}

// The moments of the day of a habit, in display order.
const QStringList &ordenMomentosHabito();
// The position of a moment in that order; `fuera` for one that is not listed.
int posicionMomento(const QString &grupo, int fuera);
