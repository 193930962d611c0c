#include "work/kit/DesbordeTexto.h"

#include <QFontMetricsF>

bool desbordaDeSobra(const QString &texto, const QFont &fuente, double ancho)
{
    const QFontMetricsF m(fuente);
    // A line narrower than a few characters: how a layout fills it is its own.
    if (ancho < 4 * m.height())
        return false;
    qsizetype fin = texto.size();
    while (fin > 0 && texto[fin - 1].isSpace())
        --fin;
    double x = 0;
    for (qsizetype i = 0; i < fin && !texto[i].isSurrogate(); ++i) {
        x += m.horizontalAdvance(texto[i]);
        if (x > 1.5 * ancho)
            return true;
    }
    return false;
}
