/*
 * Builds the collator and the list of day moments once, on first use, and hands out references to
 * them that the sorts share.
 */
#include "work/OrdenesTrabajo.h"

#include "work/FechasTrabajo.h"

#include <mutex>

const QCollator &colacionTrabajo()
{
    // Built once; QCollator::compare is const and the collator is only read after this.
    static const QCollator c = [] {
        QCollator x(localeTrabajo());
        x.setCaseSensitivity(Qt::CaseInsensitive);
        return x;
    }();
    return c;
}

const QStringList &ordenMomentosHabito()
{
    // The empty key is listed last, so a habit without a moment gets position 4, not `fuera`.
    static const QStringList l = {QStringLiteral("manana"), QStringLiteral("mediodia"), QStringLiteral("tarde"),
                                  QStringLiteral("noche"), QString()};
    return l;
}

int posicionMomento(const QString &grupo, int fuera)
{
    const qsizetype i = ordenMomentosHabito().indexOf(grupo);
    return i < 0 ? fuera : int(i);
}
