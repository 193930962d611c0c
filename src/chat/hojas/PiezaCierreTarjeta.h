#pragma once
// The close area under a record card, as a block of the bubble's content column: a small bordered
// capsule button (zone "cerrarRegistro", with its tooltip), an empty block of the same size while
// the record loads, or the closed-state label on the card's inner colour. GUI thread only.
#include "chat/burbuja/TaPiezasBurbuja.h"

namespace TaPiezasBurbuja {

Pieza cierreTarjeta(const TaCierreTarjeta &cierre, const Tinta &ti, double ancho);

} // namespace TaPiezasBurbuja
