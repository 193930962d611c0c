/*
 * Reduces texts to small values for display or comparison: a 24-bit hash, initials, trimmed, cut
 * or folded copies, and counted words. Apart from one regular expression compiled once, nothing is
 * kept between calls. The two initials functions share primerGrafema and the two trimmers share
 * sinBordes; each pair differs mainly in which characters count as blank.
 */
#include "model/chats/FuncionesComunes.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

int taHashEstable(const QString &texto)
{
    quint32 h = 0;
    const qsizetype n = texto.size();
    const QChar *d = texto.constData();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = d[i].unicode();
        // A valid surrogate pair becomes one scalar and uses up both units, so an emoji such as
        // U+1F600 adds one step to the hash, not two.
        if (QChar::isHighSurrogate(c) && i + 1 < n && d[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(char16_t(c), d[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(c)) {
            c = 0xFFFD; // an unpaired half decodes as the replacement character
        }
        // The mask keeps h below 2^24, so h * 31 plus a scalar fits in 32 bits and never wraps.
        h = (h * 31u + quint32(c)) & 0xFFFFFFu;
    }
    return int(h);
}

namespace {

// The first grapheme cluster of text[desde, hasta).
QString primerGrafema(const QString &texto, qsizetype desde, qsizetype hasta)
{
    const QStringView trozo = QStringView(texto).mid(desde, hasta - desde);
    QTextBoundaryFinder buscador(QTextBoundaryFinder::Grapheme, trozo.constData(), trozo.size());
    // With no further boundary this is -1, and the whole slice is returned; an empty slice gives
    // an empty text.
    const qsizetype fin = buscador.toNextBoundary();
    return trozo.left(fin > 0 ? fin : trozo.size()).toString();
}

} // namespace

QString inicialesDe(const QString &nombre)
{
    QString r;
    int piezas = 0;
    const qsizetype n = nombre.size();
    qsizetype i = 0;
    while (i < n && piezas < 2) {
        while (i < n && nombre.at(i).isSpace())
            ++i;
        if (i >= n)
            break;
        qsizetype j = i;
        while (j < n && !nombre.at(j).isSpace())
            ++j;
        r += primerGrafema(nombre, i, j);
        ++piezas;
        i = j;
    }
    if (piezas == 0)
        return QStringLiteral("?");
    // Upper-casing the joined initials can lengthen them: "ß" becomes "SS".
    return r.toUpper();
}

QString taPrimerosGrafemas(const QString &s, qsizetype n, bool *cortado)
{
    if (s.size() <= n) {
        // Fewer code units than that: fewer clusters too, and no finder to build.
        if (cortado)
            *cortado = false;
        return s;
    }
    // Counts clusters, not code units: for "e", a combining acute and "a" with n = 1, fin stops at
    // 2 of 3 units, so the accent stays with its letter and *cortado is true.
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s);
    qsizetype fin = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype siguiente = f.toNextBoundary();
        if (siguiente < 0)
            break;
        fin = siguiente;
    }
    if (cortado)
        *cortado = fin < s.size();
    return s.left(fin);
}

QString taPlegar(const QString &texto)
{
    // Form D splits a letter from its accents so the marks can be dropped: "Él" becomes E, U+0301,
    // l, then "El", then "el". Likewise "ñ" folds to "n".
    const QString d = texto.normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(d.size());
    for (QChar c : d)
        if (!c.isMark())
            r.append(c);
    return QLocale().toLower(r.normalized(QString::NormalizationForm_C));
}

QString inicialesDeNombre(const QString &nombre)
{
    QString s = nombre;
    if (s.startsWith(QLatin1Char('@')))
        s.remove(0, 1);
    // Narrower than the isSpace() test of inicialesDe: a no-break space does not separate words
    // here.
    static const QRegularExpression separadores(QStringLiteral("[ \\n\\t]+"));
    const QStringList palabras = s.split(separadores, Qt::SkipEmptyParts);
    if (palabras.isEmpty())
        return QStringLiteral("?");
    QString r = primerGrafema(palabras[0], 0, palabras[0].size());
    if (palabras.size() > 1)
        r += primerGrafema(palabras[1], 0, palabras[1].size());
    return r.toUpper();
}

QString taPlural(qint64 n, const QString &singular, const QString &plural)
{
    return n == 1 ? singular : plural;
}

namespace {

template <class Blanco>
QString sinBordes(const QString &s, Blanco blanco)
{
    // The second loop stops at i, so a text of blanks alone ends with i == j and gives an empty
    // result.
    qsizetype i = 0, j = s.size();
    while (i < j && blanco(s.at(i)))
        ++i;
    while (j > i && blanco(s.at(j - 1)))
        --j;
    return s.mid(i, j - i);
}

} // namespace

QString taSinBlancosNiTabs(const QString &s)
{
    return sinBordes(s, [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); });
}

QString taSinEspaciosNiTabs(const QString &s)
{
    // The tab needs its own test because its Unicode category is control, not space separator;
    // line breaks are kept for the same reason.
    return sinBordes(s, [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; });
}

QString taConteo(qint64 n, const QString &singular, const QString &plural)
{
    return QString::number(n) + QLatin1Char(' ') + taPlural(n, singular, plural);
}
