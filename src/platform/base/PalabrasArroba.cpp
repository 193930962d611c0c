#include "platform/base/PalabrasArroba.h"

QStringList taPalabrasArroba(const QString &texto, bool puntos)
{
    // By code points; a combining mark belongs to the character before it,
    // so "e" + U+0301 stays one letter of the word.
    const QList<uint> cps = texto.toUcs4();
    const auto letraONumero = [](uint c) { return QChar::isLetterOrNumber(char32_t(c)) || QChar::isMark(char32_t(c)); };
    const auto deLaPalabra = [&](qsizetype k) {
        if (letraONumero(cps[k]) || cps[k] == '_')
            return true;
        // A dot only between two characters of the word.
        return puntos && cps[k] == '.' && k + 1 < cps.size() && (letraONumero(cps[k + 1]) || cps[k + 1] == '_');
    };
    QStringList r;
    qsizetype i = 0;
    while (i < cps.size()) {
        if (cps[i] != '@') {
            ++i;
            continue;
        }
        if (i > 0) {
            // Inside an address ("ana@empresa.com") the at-sign starts nothing.
            const uint previo = cps[i - 1];
            if (letraONumero(previo) || previo == '.' || previo == '_') {
                ++i;
                continue;
            }
        }
        qsizetype j = i + 1;
        while (j < cps.size() && deLaPalabra(j))
            ++j;
        if (j > i + 1)
            r.append(QString::fromUcs4(reinterpret_cast<const char32_t *>(cps.constData() + i + 1), j - i - 1));
        i = j > i + 1 ? j : i + 1;
    }
    return r;
}
