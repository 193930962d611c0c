#pragma once
// Small functions that views call for every row while painting: both walk
// the text once and allocate only their result.
#include <QString>

// A hash of a text that is the same on every run and device, 0...0xFFFFFF,
// for picking palette colours: h = h * 31 + scalar over the Unicode scalars,
// kept to 24 bits; 0 for an empty text ("abc" gives 96354).
int taHashEstable(const QString &texto);

// The initials of an avatar without a photo: the first character (a whole
// grapheme, so an emoji stays whole) of the first two words, upper-cased;
// "?" for a name with no word.
QString inicialesDe(const QString &nombre);
// One or two upper-case initials of a person's name or handle ("@" in front dropped; words split at
// spaces, tabs and line breaks), or "?".
QString inicialesDeNombre(const QString &nombre);

// A count with its word in agreement: the singular for exactly 1, the plural for every other
// count, 0 and negatives included ("1 tarea", "0 tareas", "2 tareas"). The number in plain digits.
QString taConteo(qint64 n, const QString &singular, const QString &plural);
// The word alone, in agreement with `n` ("abierta" for 1, "abiertas" otherwise).
QString taPlural(qint64 n, const QString &singular, const QString &plural);

// A text trimmed of blanks and tabs at both ends, not of line breaks (which count as text in
// the fields that use it).
QString taSinBlancosNiTabs(const QString &s);
// The same with every space separator as a blank too (a no-break space, an em space...), still
// not line breaks.
QString taSinEspaciosNiTabs(const QString &s);

// The first `n` grapheme clusters of `s`, all of it when it has no more (an emoji or an accented
// letter is never split). `cortado`, when given, says whether anything was left out.
QString taPrimerosGrafemas(const QString &s, qsizetype n, bool *cortado = nullptr);

// A text folded for comparing words as people read them: case and
// diacritics ignored ("Él", "el" and "EL" fold alike), under the user's locale.
QString taPlegar(const QString &texto);
