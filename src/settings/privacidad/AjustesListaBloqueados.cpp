/*
 * Turns the blocked people into the list the pane draws. The memo's `lista` filters first and
 * sorts what is left, so the collator compares only names that matched. Filtering and sorting work
 * on copies and leave their input as it was. The single memo entry is replaced on a miss, so going
 * back to an earlier search computes it again.
 */
#include "settings/privacidad/AjustesListaBloqueados.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace {

struct Memo {
    QString clave;
    bool tiene = false;
    QList<AjustesBloqueado> valor;
    int calculos = 0;
};

Memo &memo()
{
    static Memo m;
    return m;
}

} // namespace

QString ajustesTituloOrden(AjustesOrdenBloqueados o)
{
    return o == AjustesOrdenBloqueados::nombre ? QStringLiteral("Nombre") : QStringLiteral("Más reciente");
}

QString ajustesIdOrden(AjustesOrdenBloqueados o)
{
    return o == AjustesOrdenBloqueados::nombre ? QStringLiteral("nombre") : QStringLiteral("recientes");
}

QList<AjustesBloqueado> ajustesOrdenarBloqueados(const QList<AjustesBloqueado> &lista, AjustesOrdenBloqueados orden)
{
    QList<AjustesBloqueado> r = lista;
    if (orden == AjustesOrdenBloqueados::recientes) {
        std::stable_sort(r.begin(), r.end(), [](const AjustesBloqueado &a, const AjustesBloqueado &b) {
            // A dated block goes before an undated one and two undated ones compare equal, which
            // keeps this the strict ordering that std::stable_sort requires.
            if (!a.ts || !b.ts)
                return a.ts.has_value() && !b.ts.has_value();
            return *a.ts > *b.ts;
        });
    } else {
        QCollator c{QLocale(QLocale::Spanish)};
        // Digits compare by value: "Ana 2" comes before "Ana 10".
        c.setNumericMode(true);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(r.begin(), r.end(), [&c](const AjustesBloqueado &a, const AjustesBloqueado &b) {
            return c.compare(a.nombre, b.nombre) < 0;
        });
    }
    return r;
}

QList<AjustesBloqueado> ajustesFiltrarBloqueados(const QList<AjustesBloqueado> &lista, const QString &busqueda)
{
    const QString q = busqueda.trimmed();
    if (q.isEmpty())
        return lista;
    QList<AjustesBloqueado> r;
    for (const AjustesBloqueado &b : lista)
        if (b.nombre.contains(q, Qt::CaseInsensitive))
            r.append(b);
    return r;
}

QString ajustesFechaBloqueo(const std::optional<QDateTime> &ts)
{
    if (!ts || !ts->isValid())
        return QStringLiteral("Sin fecha de bloqueo");
    // The day is the local one: a block at 02:00 UTC on 29 December reads as the 28th at UTC-6.
    return QStringLiteral("Bloqueada el ") + QLocale().toString(ts->toLocalTime().date(), QStringLiteral("d 'de' MMMM 'de' yyyy"));
}

namespace AjustesMemoBloqueados {

QList<AjustesBloqueado> lista(const QString &uid, const QList<AjustesBloqueado> &personas, int version, const QString &busqueda,
                              AjustesOrdenBloqueados orden)
{
    const QString q = busqueda.trimmed();
    // The people are not part of the key, so `version` has to change whenever they do, or the old
    // list is returned. The search goes last: a "|" typed in it cannot shift the other parts.
    const QString k = uid + QLatin1Char('|') + QString::number(version) + QLatin1Char('|') + ajustesIdOrden(orden) + QLatin1Char('|') + q;
    Memo &m = memo();
    if (m.tiene && m.clave == k)
        return m.valor;
    m.valor = ajustesOrdenarBloqueados(ajustesFiltrarBloqueados(personas, q), orden);
    m.clave = k;
    m.tiene = true;
    ++m.calculos;
    return m.valor;
}

void olvidar()
{
    Memo &m = memo();
    // `calculos` is left alone, so it counts across accounts.
    m.tiene = false;
    m.clave.clear();
    m.valor.clear();
}

QString clave() { return memo().tiene ? memo().clave : QString(); }
int calculos() { return memo().calculos; }

} // namespace AjustesMemoBloqueados

