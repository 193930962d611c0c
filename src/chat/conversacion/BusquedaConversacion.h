#pragma once
// Stepping through the matches of the in-conversation search, apart from any widget.
#include <QString>

namespace TaBusquedaChat {
// The index after a step among `n` matches (oldest first): none yet, or out of range, goes to
// the newest (n - 1) whatever the direction; otherwise one newer (`siguiente`) or older, held
// within 0 and n - 1 (no wrap-around). -1 when there is no match.
int paso(int indice, int n, bool siguiente);
// The counter: empty for an empty query; "Sin resultados"; "i de n" on a current result;
// otherwise "1 resultado", "n resultados".
QString conteo(const QString &busqueda, int n, int indice);
} // namespace TaBusquedaChat
