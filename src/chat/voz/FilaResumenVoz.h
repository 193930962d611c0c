#pragma once
// Opens or closes the summary card under a voice note's row: the row's state in the bubble
// painter (TaEstadoFila::resumenAbierto) and a new revision of the row, so it is laid out again.
// Shared by the conversation and the thread view. GUI thread only.
#include <QString>

#include <optional>

class MensajesModelo;
class TaPintorMensajes;

// `abrir`: open (true) or close (false); none toggles. Nothing with a painter other than the bubble's.
void alternarResumenVoz(TaPintorMensajes *pintor, MensajesModelo &modelo, const QString &clave,
                        std::optional<bool> abrir);
