/*
 * Strips light Markdown from a text at two depths: the line structure alone, or everything down to
 * a one-line title. The title path runs the structure pass first, then the inline renderer, then
 * tag removal, and collapses white space last, because the earlier steps leave line breaks and
 * spaces behind. The costlier steps are entered only when a quick scan finds a character that
 * could need them.
 */
#include "theme/texto/TaTituloLimpio.h"

#include "theme/texto/TaGrafemas.h"
#include "theme/texto/TaMotorFormato.h"

#include <QRegularExpression>
#include <QStringList>

#include <unicode/uchar.h>

#include <algorithm>

namespace {

// Spaces and tabs (space separators and the tab), as trimmed at line ends.
bool esHorizontal(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

// Line breaks do not count as horizontal, so a lone carriage return at an end stops the trimming.
QString sinHorizontales(const QString &s)
{
    qsizetype a = 0;
    qsizetype b = s.size();
    while (a < b && esHorizontal(s[a]))
        ++a;
    while (b > a && esHorizontal(s[b - 1]))
        --b;
    return s.mid(a, b - a);
}

bool esBlancoUnicode(char32_t c) { return u_isUWhiteSpace(UChar32(c)); }

} // namespace

const QSet<QChar> &taCaracteresDeEstructura()
{
    // taSinEstructuraMarkdown returns early on a text with none of these, so a new kind of
    // structure needs its first character here or it is never looked at.
    static const QSet<QChar> conjunto = {u'#', u'-', u'*', u'+', u'_', u'\n', u'\r'};
    return conjunto;
}

bool taEsReglaMarkdown(const QString &linea)
{
    // Judged on user-perceived characters: a "-" carrying a mark is no dash.
    const TaGrafemas g(linea);
    QStringList quedan;
    for (int i = 0; i < g.cantidad(); ++i) {
        const QString c = linea.mid(g.aUtf16(i), g.aUtf16(i + 1) - g.aUtf16(i));
        // A cluster is judged by its first code point alone, so a space carrying a mark is dropped
        // as white space too.
        if (!esBlancoUnicode(c.toUcs4().value(0)))
            quedan << c;
    }
    // "- - -" leaves three clusters and passes; "--" leaves two and does not; "-*-" has three but
    // fails the equality test below.
    if (quedan.size() < 3)
        return false;
    const QString &primero = quedan.first();
    if (primero != u"-" && primero != u"*" && primero != u"_")
        return false;
    return std::all_of(quedan.begin(), quedan.end(), [&](const QString &c) { return c == primero; });
}

QString taSinEstructuraMarkdown(const QString &texto)
{
    const QSet<QChar> &estructura = taCaracteresDeEstructura();
    // This return also skips the trimming, so "  hola " keeps its outer spaces here.
    if (std::none_of(texto.begin(), texto.end(), [&](QChar c) { return estructura.contains(c); }))
        return texto;
    QString unido = texto;
    // Only the pair is joined; a lone carriage return stays inside its line, and taTituloLimpio
    // later treats it as white space.
    unido.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lineas;
    for (const QString &cruda : unido.split(u'\n')) {
        QString linea = sinHorizontales(cruda);
        // Rules go before items are looked at: "* * *" also starts with "* " and would otherwise
        // become a bullet.
        if (taEsReglaMarkdown(linea))
            continue;
        if (linea.startsWith(u'#')) {
            qsizetype almohadillas = 0;
            while (almohadillas < linea.size() && linea[almohadillas] == u'#')
                ++almohadillas;
            // "## Uno" counts 2, finds the space and keeps "Uno". "#uno", seven "#" in a row and a
            // bare "#" stay as they are.
            if (almohadillas <= 6 && almohadillas < linea.size() && linea[almohadillas] == u' ')
                linea = sinHorizontales(linea.mid(almohadillas));
        }
        // Runs on the heading's text too, so "# - uno" ends as "• uno".
        if (linea.startsWith(u"- ") || linea.startsWith(u"* ") || linea.startsWith(u"+ "))
            linea = QStringLiteral("\u2022 ") + linea.mid(2);
        lineas << linea;
    }
    return lineas.join(u'\n');
}

QString taTituloLimpio(const QString &texto)
{
    QString t = taSinEstructuraMarkdown(texto);

    static const QString disparadores = QStringLiteral("*_~`[");
    // Item markers are already bullets by now, so "* uno" alone does not bring in the renderer.
    if (std::any_of(t.begin(), t.end(), [](QChar c) { return disparadores.contains(c); })) {
        // The characters of the full rendering (titles on, every mention
        // counting): markers and link syntax go, the rest stays.
        TaMotorFormato::TaEstiloFormato estilo;
        estilo.titulos = true;
        estilo.esMencion = [](const QString &) { return true; };
        t = TaMotorFormato::textoDeRico(t, estilo);
    }

    // A tag becomes a space rather than nothing so that "uno<br>dos" does not join its words. "<>"
    // and a "<" with no ">" after it stay.
    if (t.contains(u'<')) {
        static const QRegularExpression etiqueta(QStringLiteral("<[^>]+>"));
        t.replace(etiqueta, QStringLiteral(" "));
    }

    // Without a double space or a line-breaking character there is nothing to collapse, and the
    // text skips the rebuild.
    const bool partir = t.contains(QStringLiteral("  ")) || std::any_of(t.begin(), t.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u == u'\t' || (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
    });
    if (partir) {
        QStringList piezas;
        QString pieza;
        for (QChar c : t) {
            // Testing single UTF-16 units is enough: no white space character needs a surrogate
            // pair.
            if (esBlancoUnicode(c.unicode())) {
                if (!pieza.isEmpty())
                    piezas << pieza;
                pieza.clear();
            } else {
                pieza += c;
            }
        }
        if (!pieza.isEmpty())
            piezas << pieza;
        t = piezas.join(u' ');
    }
    // Still needed when nothing was split: "<b>Hola</b>" arrives as " Hola ", with no double space
    // in it.
    return sinHorizontales(t);
}
