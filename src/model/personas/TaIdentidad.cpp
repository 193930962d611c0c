/*
 * Cleans names for display, judges typed ones and trims texts. The name rules turn a QString into
 * scalars, join its blanks, trim the ends and then test what is left, in that order, since the
 * tests expect single inner spaces and none at the edges. nombrePublico hides a bad name by
 * answering empty, while motivoDeNombre is stricter and answers a code that textoDeMotivo puts
 * into words. The helpers that deal with characters of one UTF-16 unit work on the QString
 * directly and skip the conversion.
 */
#include "model/personas/TaIdentidad.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

using Escalares = std::u32string;

// One element per scalar, so sizes and cuts on the result never split a surrogate pair: an emoji
// of two UTF-16 units counts as one here.
Escalares escalares(const QString &s)
{
    Escalares r;
    r.reserve(size_t(s.size()));
    const QList<uint> ucs = s.toUcs4();
    for (uint c : ucs)
        r.push_back(char32_t(c));
    return r;
}

QString texto(const Escalares &e)
{
    return QString::fromUcs4(e.data(), qsizetype(e.size()));
}

bool esBlanco(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A)
        || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// Embeddings, overrides and isolates: they reorder the text around them.
bool esControlDeDireccion(char32_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }

// Tabs and line breaks fall in the first range, but motivoDeNombre asks after juntar, which has
// already made them spaces.
bool esProhibido(char32_t c)
{
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || c == 0x200E || c == 0x200F || esControlDeDireccion(c);
}

bool esArroba(char32_t c) { return c == 0x40 || c == 0xFE6B || c == 0xFF20; }

// The first blank of a run becomes U+0020 and the rest are skipped: "a", tab, no-break space, "b"
// gives "a b". A run at either end still leaves one space, which recortar takes off.
Escalares juntar(const Escalares &s)
{
    Escalares r;
    r.reserve(s.size());
    bool enBlanco = false;
    for (char32_t c : s) {
        if (esBlanco(c)) {
            if (!enBlanco)
                r.push_back(U' ');
            enBlanco = true;
        } else {
            r.push_back(c);
            enBlanco = false;
        }
    }
    return r;
}

// Looks for U+0020 alone, which is enough after juntar. A text of nothing but spaces ends with i
// == j and comes out empty.
Escalares recortar(const Escalares &s)
{
    size_t i = 0, j = s.size();
    while (i < j && s[i] == U' ')
        ++i;
    while (j > i && s[j - 1] == U' ')
        --j;
    return s.substr(i, j - i);
}

Escalares minusculas(Escalares s)
{
    for (char32_t &c : s)
        if (c >= U'A' && c <= U'Z')
            c = c - U'A' + U'a';
    return s;
}

bool esUnoDe(const Escalares &s, std::initializer_list<const char32_t *> lista)
{
    for (const char32_t *e : lista)
        if (s == e)
            return true;
    return false;
}

bool contieneArroba(const Escalares &s)
{
    for (char32_t c : s)
        if (esArroba(c))
            return true;
    return false;
}

// Splits on U+0020 and compares endings as written, so motivoDeNombre passes the name already in
// lower case.
bool dominio(const Escalares &s)
{
    static const std::array<const char32_t *, 16> finales = {
        U".com", U".net", U".org", U".edu", U".gob", U".gov", U".mx", U".io",
        U".app", U".dev", U".co", U".es", U".us", U".me", U".info", U".biz",
    };
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == U' ')
            ++i;
        size_t j = i;
        while (j < s.size() && s[j] != U' ')
            ++j;
        if (j > i) {
            const std::u32string_view palabra(s.data() + i, j - i);
            for (const char32_t *f : finales) {
                const std::u32string_view fin(f);
                // Something must stand before the ending: "ana.com" matches with 7 scalars against
                // 4, while ".com" by itself does not.
                if (palabra.size() > fin.size() && palabra.substr(palabra.size() - fin.size()) == fin)
                    return true;
            }
        }
        i = j;
    }
    return false;
}

} // namespace

namespace TaIdentidad {

QString juntarEspacios(const QString &s) { return texto(juntar(escalares(s))); }

QString sinBordes(const QString &s) { return texto(recortar(escalares(s))); }

QString sinBlancosDeBorde(const QString &s)
{
    qsizetype i = 0, j = s.size();
    while (i < j && (s[i] == QLatin1Char(' ') || s[i] == QLatin1Char('\t')))
        ++i;
    while (j > i && (s[j - 1] == QLatin1Char(' ') || s[j - 1] == QLatin1Char('\t')))
        --j;
    return (i == 0 && j == s.size()) ? s : s.mid(i, j - i);
}

bool conTexto(const QString &s)
{
    for (const QChar c : s)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return true;
    return false;
}

QString minusculasAscii(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() - 'A' + 'a');
    return r;
}

bool esUno(const QString &s, const QStringList &lista)
{
    // QString equality compares UTF-16 units, which is scalar by scalar.
    return lista.contains(s, Qt::CaseSensitive);
}

bool pareceDominio(const QString &s) { return dominio(escalares(s)); }

QString sinControlesDeDireccion(const QString &s)
{
    // All of them are in the BMP: UTF-16 units are enough, and most texts have none.
    const auto hay = [](QChar c) { return esControlDeDireccion(c.unicode()); };
    if (std::none_of(s.cbegin(), s.cend(), hay))
        return s;
    QString r = s;
    r.removeIf(hay);
    return r;
}

QString acotado(const QString &s, qsizetype maximo)
{
    if (s.size() <= maximo)
        return s;
    // A negative `maximo` counts as 0 and gives an empty text. Past the return above n is below
    // the size, so s[n] can be read.
    qsizetype n = std::max<qsizetype>(0, maximo);
    if (n > 0 && s[n - 1].isHighSurrogate() && s[n].isLowSurrogate())
        --n; // never half a character
    return s.left(n);
}

QString acotadoConPuntos(const QString &s, qsizetype maximo)
{
    // The "…" comes on top of the limit: a cut text may hold `maximo` + 1 units.
    return s.size() <= maximo ? s : acotado(s, maximo) + QStringLiteral("…");
}

namespace {

// Most stored names are short, with single inner spaces and no other blank:
// they are their own public form unless they are a placeholder word. Letters
// outside ASCII ("Úrsula", "Peña") keep a name on this path; a surrogate (a
// lone one becomes U+FFFD under the full rule), any other blank or an at-sign
// does not. Answers none when the full rule must run.
std::optional<QString> nombrePublicoRapido(const QString &s)
{
    const qsizetype n = s.size();
    // Units are never fewer than scalars, so a text of up to 80 units needs no cut under the full
    // rule either.
    if (n > 80)
        return std::nullopt;
    const QChar *d = s.constData();
    bool ascii = true;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = d[i].unicode();
        if (c == u' ') {
            // The test for i == 0 comes first and keeps d[i - 1] within the text.
            if (i == 0 || i == n - 1 || d[i - 1].unicode() == u' ')
                return std::nullopt;
            continue;
        }
        if (c < 0x20 || QChar::isSurrogate(c) || esBlanco(c) || esArroba(c))
            return std::nullopt;
        ascii = ascii && c < 0x80;
    }
    // The lengths of "yo", "usuario", "alguien", "empresa": ASCII words, which a name with any
    // other letter is not.
    if (!ascii || (n != 2 && n != 7))
        return s;
    const QString bajo = s.toLower(); // ASCII only here
    if (bajo == QLatin1String("usuario") || bajo == QLatin1String("yo") || bajo == QLatin1String("alguien")
        || bajo == QLatin1String("empresa"))
        return QString();
    return s;
}

} // namespace

QString nombrePublico(const std::optional<QString> &s)
{
    if (!s || s->isEmpty())
        return {};
    // An empty string here is a final answer (a placeholder word), unlike none, which sends the
    // name through the full rule.
    if (std::optional<QString> rapido = nombrePublicoRapido(*s))
        return *rapido;
    Escalares t = recortar(juntar(escalares(*s)));
    // The cut may fall just after a space, hence the second trim: with a space as scalar 80, 79
    // remain.
    if (t.size() > 80)
        t = recortar(t.substr(0, 80));
    if (t.empty() || contieneArroba(t))
        return {};
    if (esUnoDe(minusculas(t), {U"usuario", U"yo", U"alguien", U"empresa"}))
        return {};
    return texto(t);
}

// The first reason found wins, so the order of the tests decides the message: "@" alone is
// "correo" and not "corto", and a long text with an at-sign is "correo" and not "largo".
std::optional<QString> motivoDeNombre(const std::optional<QString> &s)
{
    const Escalares t = recortar(juntar(escalares(s.value_or(QString()))));
    if (t.empty())
        return QStringLiteral("vacio");
    for (char32_t c : t)
        if (esProhibido(c))
            return QStringLiteral("control");
    const Escalares bajo = minusculas(t);
    if (contieneArroba(t) || dominio(bajo))
        return QStringLiteral("correo");
    if (t.size() < 2)
        return QStringLiteral("corto");
    // 2 and 60 scalars both pass; 61 is too long.
    if (t.size() > 60)
        return QStringLiteral("largo");
    // Wider than the list in nombrePublico: "Sin nombre" and "Cuenta" are refused when typed, yet
    // a stored one is still shown.
    if (esUnoDe(bajo, {U"usuario", U"yo", U"alguien", U"empresa", U"sin nombre", U"cuenta"}))
        return QStringLiteral("relleno");
    return std::nullopt;
}

QString textoDeMotivo(const QString &codigo)
{
    if (codigo == QLatin1String("vacio"))
        return QStringLiteral("Escribe tu nombre.");
    if (codigo == QLatin1String("control"))
        return QStringLiteral("Tu nombre tiene caracteres que no se pueden usar.");
    if (codigo == QLatin1String("correo"))
        return QStringLiteral("Escribe tu nombre, no un correo.");
    if (codigo == QLatin1String("corto"))
        return QStringLiteral("Tu nombre es muy corto.");
    if (codigo == QLatin1String("largo"))
        return QStringLiteral("Tu nombre es muy largo: máximo 60 caracteres.");
    if (codigo == QLatin1String("relleno"))
        return QStringLiteral("Escribe tu nombre real.");
    return QStringLiteral("Revisa tu nombre.");
}

QString nombreParaCopiar(const std::optional<QString> &s)
{
    const QString n = nombrePublico(s);
    // nombrePublico has already emptied the other placeholder words, so two remain to be tested;
    // `n` itself keeps its capitals.
    const QString bajo = minusculasAscii(n);
    if (bajo == QLatin1String("sin nombre") || bajo == QLatin1String("cuenta"))
        return {};
    return n;
}

QString sinArroba(const QString &s)
{
    // Takes the whole leading run and leaves later ones: "@@ana" gives "ana", "a@b" stays, and "@"
    // alone gives an empty text.
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char('@'))
        ++i;
    return s.mid(i);
}

} // namespace TaIdentidad

bool pareceCompromiso(const QString &s)
{
    // Matched anywhere in the text, even inside longer words. The space closing "para el " lets
    // "para el lunes" match and keeps "para ella" out.
    static const QStringList frases = {
        QStringLiteral("me comprometo"), QStringLiteral("quedamos"),   QStringLiteral("te lo mando"),
        QStringLiteral("lo mando"),      QStringLiteral("lo hago"),    QStringLiteral("yo me encargo"),
        QStringLiteral("me encargo"),    QStringLiteral("para el "),   QStringLiteral("antes del"),
        QStringLiteral("antes de"),      QStringLiteral("lo entrego"), QStringLiteral("te paso"),
        QStringLiteral("mañana te"),
    };
    // The phrases are in lower case, and toLower also covers letters outside ASCII, so "MAÑANA TE"
    // matches "mañana te".
    const QString bajo = s.toLower();
    for (const QString &f : frases)
        if (bajo.contains(f))
            return true;
    return false;
}
