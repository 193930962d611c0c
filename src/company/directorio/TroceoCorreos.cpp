/*
 * Cuts typed or pasted text into candidate e-mail addresses and tells a paste from ordinary
 * typing. alTeclear splits off what is already finished and passes it to correos, which cuts it
 * into pieces and cleans each with limpiar. insertado finds the text an edit added and esPegado
 * judges such a text, both counting user-perceived characters. Candidates are not checked on the
 * way: correos can return words that are no address, and adelantaRojo is a separate test of their
 * form.
 */
#include "company/directorio/TroceoCorreos.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace TroceoCorreos {

namespace {

// The user-perceived characters of a text.
QStringList grafemas(const QString &s)
{
    QStringList r;
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s);
    qsizetype desde = 0;
    // The finder starts at 0 and gives -1 once past the end. A letter followed by a combining
    // accent comes out as one piece.
    while (f.toNextBoundary() != -1) {
        const qsizetype hasta = f.position();
        if (hasta > desde)
            r.append(s.mid(desde, hasta - desde));
        desde = hasta;
    }
    return r;
}

// Quotes and blanks are peeled together, since they can be nested in either order. The result may
// be empty, and correos drops it then.
QString limpiar(QString t)
{
    t = t.trimmed();
    while (!t.isEmpty() && (t.front() == QLatin1Char('"') || t.front() == QLatin1Char('\'') || t.front().isSpace()))
        t.remove(0, 1);
    while (!t.isEmpty() && (t.back() == QLatin1Char('"') || t.back() == QLatin1Char('\'') || t.back().isSpace()))
        t.chop(1);
    return t.toLower();
}

} // namespace

// Spaces count here but not among the cuts in correos, where a piece must keep a name and its
// bracketed address together.
bool esSeparador(QChar c)
{
    return c.isSpace() || c == QLatin1Char(',') || c == QLatin1Char(';') || c == QChar(0x85) || c == QChar(0x2028) ||
           c == QChar(0x2029);
}

bool adelantaRojo(const QString &correo)
{
    if (correo.count(QLatin1Char('@')) != 1)
        return true;
    const qsizetype a = correo.indexOf(QLatin1Char('@'));
    const QString dominio = correo.mid(a + 1);
    return a == 0 || !dominio.contains(QLatin1Char('.')) || dominio.startsWith(QLatin1Char('.')) ||
           dominio.endsWith(QLatin1Char('.'));
}

QStringList correos(const QString &texto)
{
    static const QRegularExpression cortes(QStringLiteral("[,;\\n\\r\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}]"));
    static const QRegularExpression conCorchetes(QStringLiteral("<[^<>]*@[^<>]*>"));
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    // Once a name-and-address entry appears anywhere, words without "@" are names, not addresses.
    const bool hayCorchetes = conCorchetes.match(texto).hasMatch();
    QStringList candidatos;
    const auto palabrasConArroba = [&](const QString &fuera) {
        for (const QString &w : fuera.split(blancos, Qt::SkipEmptyParts))
            if (w.contains(QLatin1Char('@')))
                candidatos.append(w);
    };
    for (const QString &pieza : texto.split(cortes, Qt::SkipEmptyParts)) {
        if (!pieza.contains(QLatin1Char('<'))) {
            for (const QString &w : pieza.split(blancos, Qt::SkipEmptyParts))
                if (!hayCorchetes || w.contains(QLatin1Char('@')))
                    candidatos.append(w);
            continue;
        }
        // What stands between < and > is taken whole; outside them only words with "@" count.
        QString fuera, dentro;
        bool abierto = false;
        for (const QChar c : pieza) {
            if (c == QLatin1Char('<')) {
                // The words before the bracket are added first, to keep the order of the text.
                palabrasConArroba(fuera);
                fuera.clear();
                if (abierto)
                    fuera = dentro;
                abierto = true;
                dentro.clear();
            } else if (c == QLatin1Char('>') && abierto) {
                candidatos.append(dentro);
                abierto = false;
                dentro.clear();
            } else if (abierto) {
                dentro.append(c);
            } else {
                fuera.append(c);
            }
        }
        // The space keeps the unclosed content from joining the last word before it.
        if (abierto)
            fuera += QLatin1Char(' ') + dentro;
        palabrasConArroba(fuera);
    }
    // Candidates made only of quotes or blanks, and an empty "<>", vanish here. Repeated addresses
    // are kept.
    QStringList r;
    for (const QString &t : candidatos)
        if (const QString c = limpiar(t); !c.isEmpty())
            r.append(c);
    return r;
}

Troceo alTeclear(const QString &texto)
{
    // While a "<" is open everything stays as text in progress; a space or comma would otherwise
    // cut the entry in half.
    const qsizetype abre = texto.lastIndexOf(QLatin1Char('<'));
    if (abre >= 0 && !texto.mid(abre).contains(QLatin1Char('>')))
        return {{}, texto};
    if (texto.isEmpty())
        return {};
    for (qsizetype i = texto.size() - 1; i >= 0; --i)
        if (esSeparador(texto.at(i)))
            return {correos(texto.left(i)), texto.mid(i + 1)};
    return {{}, texto};
}

// What remains of the new text without the start and end it shares with the old one. A pure
// deletion gives an empty text, a replacement the new part.
QString insertado(const QString &antes, const QString &ahora)
{
    const QStringList a = grafemas(antes);
    const QStringList b = grafemas(ahora);
    qsizetype p = 0;
    while (p < a.size() && p < b.size() && a[p] == b[p])
        ++p;
    // The shared end may not overlap the shared start: from "aa" to "aaa" the start takes 2, the
    // end 0, and one "a" was inserted.
    qsizetype s = 0;
    while (s < a.size() - p && s < b.size() - p && a[a.size() - 1 - s] == b[b.size() - 1 - s])
        ++s;
    return b.mid(p, b.size() - s - p).join(QString());
}

// A single user-perceived character is typing, even an emoji of several code units. A longer
// insertion counts only if it contains "@", "<" or a separator.
bool esPegado(const QString &ins)
{
    if (grafemas(ins).size() < 2)
        return false;
    for (QChar c : ins)
        if (c == QLatin1Char('@') || c == QLatin1Char('<') || esSeparador(c))
            return true;
    return false;
}

// Takes plain texts and objects with a text under "correo", mixed freely. Other entries and empty
// texts are skipped, and a value that isn't a list gives an empty result.
QStringList textos(const QJsonValue &valor)
{
    QStringList r;
    if (!valor.isArray())
        return r;
    for (const QJsonValue &e : valor.toArray()) {
        QString t;
        if (e.isString())
            t = e.toString();
        else if (e.isObject() && e.toObject().value(QStringLiteral("correo")).isString())
            t = e.toObject().value(QStringLiteral("correo")).toString();
        if (!t.isEmpty())
            r.append(t);
    }
    return r;
}

} // namespace TroceoCorreos
