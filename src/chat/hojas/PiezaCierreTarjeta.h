#pragma once
// The close area under a record card, as a block of the bubble's content column: a small bordered
// capsule button (zone "cerrarRegistro", with its tooltip), an empty block of the same size while
// the record loads, or the closed-state label on the card's inner colour. And the row under a voice
// note offering its transcription: its label and its plain buttons, each a zone ("transcribir",
// "cancelarTranscripcion", "reintentarTranscripcion", "copiarTranscripcion") with its tooltip.
// GUI thread only.
#include "chat/burbuja/TaPiezasBurbuja.h"

namespace TaPiezasBurbuja {

Pieza cierreTarjeta(const TaCierreTarjeta &cierre, const Tinta &ti, double ancho);

// `gris`: the secondary text colour; the row is at most `ancho` wide.
Pieza filaTranscribir(const TaFilaTranscribir &fila, const QColor &gris, double ancho);
// What the row says, in reading order (its block's texts).
QStringList textosFilaTranscribir(const TaFilaTranscribir &fila);
// The zone of a row's button id ("transcribir" → "transcribir", "cancelar" → "cancelarTranscripcion"...).
QString zonaBotonTranscribir(const QString &id);

} // namespace TaPiezasBurbuja
