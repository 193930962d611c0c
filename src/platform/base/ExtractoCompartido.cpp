/*
 * Counts grapheme boundaries, so the cut never splits a character made of several code points.
 */
#include "platform/base/ExtractoCompartido.h"

#include <QTextBoundaryFinder>

QString extractoCompartido(const QString &contenido)
{
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, contenido);
    int n = 0;
    qsizetype corte = -1;
    while (f.toNextBoundary() >= 0) {
        ++n;
        if (n == kGrafemasExtractoCompartido)
            corte = f.position();
        // Only a 141st grapheme proves the text longer; counting stops there.
        if (n > kGrafemasExtractoCompartido)
            break;
    }
    if (n <= kGrafemasExtractoCompartido)
        return contenido;
    const QString t = contenido.left(corte);
    qsizetype i = 0, j = t.size();
    // In a cut of blanks alone i reaches j, leaving just the ellipsis.
    while (i < j && (t[i] == u' ' || t[i] == u'\t'))
        ++i;
    while (j > i && (t[j - 1] == u' ' || t[j - 1] == u'\t'))
        --j;
    return t.mid(i, j - i) + QChar(0x2026);
}
