#pragma once
// The excerpt of a post that a shared post's card in a chat carries: its first 140 graphemes, with
// the spaces and tabs at both ends of the cut taken off and an ellipsis after it; a text of 140
// graphemes or fewer as it is. One definition for the app, which writes it, and the service, which
// stamps it from the post the card names, so that the two never disagree about a card.
#include <QString>

inline constexpr int kGrafemasExtractoCompartido = 140;

QString extractoCompartido(const QString &contenido);
