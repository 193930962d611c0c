#pragma once
// Whether a text another member wrote certainly takes more than one line, told without shaping
// it: the rows that show a title in one or two lines ask it for the rows they do not lay out.
// GUI thread only (fonts).
#include <QFont>
#include <QString>

// True when the characters of `texto` (up to its last one that is not a space: spaces at a
// line's end hang past it), each at its own advance in `fuente` (no shaping: kerning and
// ligatures take little off, marks nothing), add up to half as much again as `ancho`; false when
// they do not, when a surrogate comes first or when the line is narrower than four lines are
// tall: then only laying the text out tells.
bool desbordaDeSobra(const QString &texto, const QFont &fuente, double ancho);
