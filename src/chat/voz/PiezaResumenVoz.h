#pragma once
// The row under a transcribed voice note that carries a summary, as a block under the bubble:
// the capsule "Ver resumen" (sparkles, zone "resumenVoz", help "Mostrar el resumen" / "Ocultar el
// resumen"), and while open the summary card: "Resumen" with its sparkles, the summary as plain
// text wrapped in full, and the small "Ocultar" (zone "ocultarResumenVoz", help "Ocultar el
// resumen"). Aligned to the bubble's side. GUI thread only.
#include "chat/burbuja/TaPiezasBurbuja.h"

namespace TaPiezasBurbuja {

// `acento`: the company accent; `tinta`/`gris`: the label and secondary colours; `fondo`: the
// material behind the capsule and the card; at most `ancho` wide.
Pieza filaResumenVoz(const QString &resumen, bool abierto, bool mio, const QColor &acento, const QColor &tinta,
                     const QColor &gris, const QColor &fondo, double ancho);
// What the row says, in reading order.
QStringList textosResumenVoz(const QString &resumen, bool abierto);

} // namespace TaPiezasBurbuja
