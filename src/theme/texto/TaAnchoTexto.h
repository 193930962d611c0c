#pragma once
// The width of a text on one line, `QFontMetricsF(fuente).horizontalAdvance(texto)`, kept for
// the process by font and text: Qt shapes the whole text for each question, and the headers,
// rows and chips of a screen ask their same few texts ("ESTADO", "Prioridad", a count) each time
// one is built and each time its layout asks its size. Bounded. GUI thread only.
#include <QFont>
#include <QString>

double taAnchoTexto(const QFont &fuente, const QString &texto);
