// Links of the inline markup (atoms): named links "[text](address)" and loose
// web addresses, with the address normalising and URL building.
#include "theme/texto/TaMotorFormato.h"

#include "media/visor/TaFiltroURL.h"

#include <unicode/uchar.h>
#include <unicode/uregex.h>

#include <algorithm>
#include <array>
#include <memory>

namespace TaMotorFormato {

namespace {

// Covers letters of all scripts, unlike esPalabra, and looks at the first scalar without regard to
// combining marks.
bool esLetra(const Caracter &c) { return u_hasBinaryProperty(UChar32(c.cp), UCHAR_ALPHABETIC); }
bool esNumero(const Caracter &c)
{
    return u_getIntPropertyValue(UChar32(c.cp), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}
// Unicode white space, so tabs and no-break spaces count too, while the pairing rules test for the
// plain space and line feed.
bool esBlanco(const Caracter &c) { return u_isUWhiteSpace(UChar32(c.cp)); }

// The loose-link expression, compiled once per thread.
constexpr char16_t kPatronEnlace[] =
    u"(?<![@\\w.%+-])((?:https?:\\/\\/|www\\.)[^\\s]+|[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\\."
    u"(?:com|net|org|io|co|mx|es|gob|edu|info|ai)(?:\\.[a-z]{2})?(?:\\/[^\\s]*)?)";

struct CierreRegex {
    void operator()(URegularExpression *re) const { uregex_close(re); }
};

// Each thread has its own expression because it carries the text and match state of the search in
// progress. The thread keeps ownership, so callers must not close it. If compiling fails, the null
// result stays for that thread and `coincidenciasDeEnlace` finds no links.
URegularExpression *expresionEnlace()
{
    thread_local std::unique_ptr<URegularExpression, CierreRegex> re = [] {
        UErrorCode estado = U_ZERO_ERROR;
        URegularExpression *nueva = uregex_open(reinterpret_cast<const UChar *>(kPatronEnlace), -1,
                                                UREGEX_CASE_INSENSITIVE, nullptr, &estado);
        if (U_FAILURE(estado)) {
            uregex_close(nueva);
            nueva = nullptr;
        }
        return std::unique_ptr<URegularExpression, CierreRegex>(nueva);
    }();
    return re.get();
}

bool isAsciiLetra(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

bool empiezaConEsquema(const QString &s)
{
    return s.startsWith(u"http://", Qt::CaseInsensitive) || s.startsWith(u"https://", Qt::CaseInsensitive)
        || s.startsWith(u"mailto:", Qt::CaseInsensitive);
}

// The character position of a UTF-16 offset of the line, rounded up to the end
// of the character that holds it.
int caracterHastaUtf16(const Linea &linea, int desplazamiento)
{
    // With boundaries 0, 2, 3, offset 1 falls inside the first character and gives 1, the position
    // just after it.
    const auto it = std::lower_bound(linea.limites.begin(), linea.limites.end(), desplazamiento);
    return int(it - linea.limites.begin());
}

int caracterDesdeUtf16(const Linea &linea, int desplazamiento)
{
    // Rounds down where the function above rounds up: with boundaries 0, 2, 3, offset 1 gives 0.
    // Used for the start and end of a match, the two make the range cover whole characters.
    const auto it = std::upper_bound(linea.limites.begin(), linea.limites.end(), desplazamiento);
    return std::max(0, int(it - linea.limites.begin()) - 1);
}

} // namespace

// ---- Links ---------------------------------------------------------------------

QString normalizarUrl(const QString &direccion)
{
    const QString limpia = direccion.trimmed();
    if (empiezaConEsquema(limpia))
        return limpia;
    // Any other scheme would also get this prefix, which is why `enlaceNombrado` checks the scheme
    // before calling. Empty input gives the bare prefix.
    return QStringLiteral("https://") + limpia;
}

std::optional<QUrl> urlDe(const QString &texto)
{
    if (texto.isEmpty())
        return std::nullopt;
    QUrl url(texto, QUrl::StrictMode);
    if (url.isValid())
        return TaFiltroURL::correoLimpio(url);
    // Characters a strict parser refuses (spaces, letters outside ASCII) are
    // percent-encoded, keeping what a query may hold plus "#", "[", "]", "%".
    const QByteArray codificado = QUrl::toPercentEncoding(texto, "!$&'()*+,;=:@/?#[]%");
    url = QUrl(QString::fromLatin1(codificado), QUrl::StrictMode);
    if (url.isValid())
        return TaFiltroURL::correoLimpio(url);
    return std::nullopt;
}

bool tieneEsquema(const QString &direccion)
{
    const QString d = direccion.trimmed();
    const qsizetype dosPuntos = d.indexOf(u':');
    // Without a colon, or with one in first place, there is no scheme, and a scheme has to start
    // with an ASCII letter.
    if (dosPuntos < 1 || !isAsciiLetra(d[0]))
        return false;
    // A character that no scheme can hold, such as "/", shows that the colon belongs to a path or
    // a query instead.
    for (qsizetype i = 1; i < dosPuntos; ++i) {
        const QChar c = d[i];
        if (!(isAsciiLetra(c) || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.'))
            return false;
    }
    // "host:8080/..." names a port, not a scheme.
    return dosPuntos + 1 >= d.size() || !(d[dosPuntos + 1] >= u'0' && d[dosPuntos + 1] <= u'9');
}

bool hostMezclaEscrituras(const QString &host)
{
    // A punycode host is decoded first, so its real letters are compared; when decoding gives
    // nothing the host is used as it came.
    const QString unicode = QUrl::fromAce(host.toLatin1()).isEmpty() ? host : QUrl::fromAce(host.toLatin1());
    std::optional<QChar::Script> vista;
    const QList<uint> escalares = unicode.toUcs4();
    for (uint c : escalares) {
        const QChar::Script s = QChar::script(char32_t(c));
        // Digits, dots and hyphens belong to no script in particular, so they never cause a mix.
        if (s == QChar::Script_Common || s == QChar::Script_Inherited || s == QChar::Script_Unknown)
            continue;
        // The comparison runs over the whole host, its ending included: Cyrillic letters before
        // ".com" already make two scripts. Han next to Hiragana counts as two as well.
        if (vista && *vista != s)
            return true;
        vista = s;
    }
    return false;
}

QString hostQueAvisar(const QUrl &url, QStringView visible, bool nombrado)
{
    const QString host = url.host(QUrl::FullyDecoded);
    // Targets without a host, as mail addresses are, give no warning.
    if (host.isEmpty())
        return {};
    const QString ace = url.host(QUrl::FullyEncoded);
    // Checked before the kind of link, so it applies to named and loose links alike.
    if (hostMezclaEscrituras(host))
        return ace;
    // A loose link shows its own address, so there is no separate text to compare with the target.
    if (!nombrado)
        return {};
    // A named link's text that reads as an address: the host it names must be the target's.
    const QString texto = visible.trimmed().toString();
    // Text with spaces or without a dot is taken as ordinary words rather than an address.
    if (texto.isEmpty() || std::any_of(texto.cbegin(), texto.cend(), [](QChar c) { return c.isSpace(); })
        || !texto.contains(u'.'))
        return {};
    const std::optional<QUrl> dice = urlDe(normalizarUrl(texto));
    if (!dice || dice->host().isEmpty() || !dice->host().contains(u'.'))
        return {};
    const auto sinWww = [](QString h) {
        h = h.toLower();
        if (h.startsWith(QLatin1String("www.")))
            h.remove(0, 4);
        if (h.endsWith(u'.'))
            h.chop(1);
        return h;
    };
    // Both sides are in encoded form, so a host written with its own letters equals its punycode
    // spelling.
    if (sinWww(dice->host(QUrl::FullyEncoded)) == sinWww(ace))
        return {};
    return host;
}

// The caller must pass the position of a "[". For "[a](b)" at 0, j stops at 2 and k at 5, giving
// the range 0 to 6 with 1 to 2 visible. An empty text or address gives no link.
std::optional<Atomo> enlaceNombrado(const Linea &linea, int desde)
{
    const auto &c = linea.c;
    const int n = linea.size();
    int j = desde + 1;
    for (; j < n; ++j) {
        // A second "[" gives up on this one; `atomos` then moves on and can still find the inner
        // link in "[x [a](b)".
        if (c[size_t(j)].es(U'[') || c[size_t(j)].es(U'\n'))
            return std::nullopt;
        if (c[size_t(j)].es(U']'))
            break;
    }
    if (j >= n || j == desde + 1)
        return std::nullopt;
    if (j + 1 >= n || !c[size_t(j + 1)].es(U'('))
        return std::nullopt;
    int k = j + 2;
    for (; k < n; ++k) {
        if (c[size_t(k)].es(U')'))
            break;
        // The address ends at the first ")", so one holding blanks or an opening parenthesis is
        // refused.
        if (esBlanco(c[size_t(k)]) || c[size_t(k)].es(U'('))
            return std::nullopt;
    }
    if (k >= n || k == j + 2)
        return std::nullopt;
    const QString direccion = linea.trozo(j + 2, k).toString();
    // "file:", "javascript:"... build no link: the text shows alone, as with a target that builds
    // no URL (never as "https://file:...").
    const bool otroEsquema = tieneEsquema(direccion) && !empiezaConEsquema(direccion);
    Atomo a{desde, k + 1, desde + 1, j, otroEsquema ? std::nullopt : urlDe(normalizarUrl(direccion)), {}};
    if (a.url)
        a.hostReal = hostQueAvisar(*a.url, linea.trozo(desde + 1, j), true);
    return a;
}

// A cheap filter that spares lines from the expression; true does not promise a link. "a.b"
// passes, while "3.5" does not because a letter must follow the dot.
bool puedeTenerEnlace(const std::vector<Caracter> &c)
{
    const int n = int(c.size());
    if (n < 3)
        return false;
    // The bounds leave a neighbour on both sides of p, so the reads at p - 1 and p + 1 stay
    // inside.
    for (int p = 1; p <= n - 2; ++p) {
        const Caracter &x = c[size_t(p)];
        if (x.es(U':') && c[size_t(p + 1)].es(U'/'))
            return true;
        if (x.es(U'.') && esLetra(c[size_t(p + 1)])
            && (esLetra(c[size_t(p - 1)]) || esNumero(c[size_t(p - 1)])))
            return true;
    }
    return false;
}

int recortarCola(const std::vector<Caracter> &c, int ini, int fin)
{
    // Closing punctuation and quotes usually belong to the sentence. The markers are here so that
    // the last "*" of a bold address stays outside the link, where masking would otherwise hide it
    // from `pares`.
    static constexpr std::array<char32_t, 17> kCola = {
        U'.', U',', U';', U':', U'!', U'?', U'\'', U'"', 0x00BB, 0x201D, 0x2019,
        U']', U'}', U'>', U'*', U'~', U'`'};
    int abre = 0;
    int cierra = 0;
    for (int k = ini; k < fin; ++k) {
        abre += c[size_t(k)].es(U'(');
        cierra += c[size_t(k)].es(U')');
    }
    int fin2 = fin;
    while (fin2 > ini) {
        const Caracter &x = c[size_t(fin2 - 1)];
        if (x.solo && std::find(kCola.begin(), kCola.end(), x.cp) != kCola.end()) {
            --fin2;
        } else if (x.es(U')') && cierra > abre) {
            --cierra;
            --fin2;
        } else {
            break;
        }
    }
    return fin - fin2;
}

std::vector<std::pair<int, int>> coincidenciasDeEnlace(QStringView texto)
{
    std::vector<std::pair<int, int>> lista;
    URegularExpression *re = expresionEnlace();
    if (!re)
        return lista;
    UErrorCode estado = U_ZERO_ERROR;
    const char16_t *t = texto.utf16();
    const int n16 = int(texto.size());
    // The expression keeps a pointer to this text rather than a copy, so the text must outlive the
    // search.
    uregex_setText(re, reinterpret_cast<const UChar *>(t), n16, &estado);
    // A match can only start where a run of [a-z0-9-] (any case) begins with
    // a letter or digit, is not glued to a word, "@", ".", "%", "+" or "-", and
    // ends in "." or ":" ("https:", "www.", "name.com"). Trying the expression
    // anchored at those starts alone finds the same leftmost matches as a scan
    // of every position, at a fraction of the cost.
    auto enTramo = [](char16_t u) {
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-'
            || u == 0x017F || u == 0x212A; // long s and Kelvin sign fold into the ASCII letters
    };
    // A quick ASCII test that skips hopeless starts. The lookbehind of the expression still
    // decides the rest, such as an accented letter just before.
    auto pegado = [](char16_t u) {
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_'
            || u == u'@' || u == u'.' || u == u'%' || u == u'+' || u == u'-';
    };
    int ultimoFin = 0;
    int p = 0;
    while (p < n16 && U_SUCCESS(estado)) {
        if (!enTramo(t[p])) {
            ++p;
            continue;
        }
        int q = p;
        while (q < n16 && enTramo(t[q]))
            ++q;
        const bool candidato = t[p] != u'-' && p >= ultimoFin && (p == 0 || !pegado(t[p - 1])) && q < n16
                            && (t[q] == u'.' || t[q] == u':');
        if (candidato && uregex_lookingAt(re, p, &estado) && U_SUCCESS(estado)) {
            const int ini = uregex_start(re, 0, &estado);
            const int fin = uregex_end(re, 0, &estado);
            if (U_FAILURE(estado))
                break;
            lista.emplace_back(ini, fin);
            ultimoFin = fin;
            // Resumes after the match, so matches never overlap. If it ended in the middle of a
            // run, the remainder follows a letter or digit and is refused as glued.
            p = std::max(q, fin);
            continue;
        }
        p = q;
    }
    uregex_setText(re, u"", 0, &estado); // drop the pointer into the caller's text
    return lista;
}

std::vector<Atomo> enlacesSueltos(const Linea &linea)
{
    std::vector<Atomo> resultado;
    if (!puedeTenerEnlace(linea.c))
        return resultado;
    for (const auto &[ini16, fin16] : coincidenciasDeEnlace(linea.texto)) {
        // Matches come as UTF-16 offsets while the rest of the reader counts characters, so both
        // ends are converted before the tail is trimmed.
        const int a = caracterDesdeUtf16(linea, ini16);
        const int b = caracterHastaUtf16(linea, fin16);
        const int e = b - recortarCola(linea.c, a, b);
        if (e - a < 4)
            continue;
        QString destino = linea.trozo(a, e).toString().trimmed();
        if (!empiezaConEsquema(destino))
            destino.prepend(QStringLiteral("https://"));
        // The visible part is the whole range, as a loose link hides nothing. The atom is kept
        // even when no URL could be built.
        Atomo atomo{a, e, a, e, urlDe(destino), {}};
        if (atomo.url)
            atomo.hostReal = hostQueAvisar(*atomo.url, linea.trozo(a, e), false);
        resultado.push_back(std::move(atomo));
    }
    return resultado;
}

std::vector<Atomo> atomos(const Linea &linea)
{
    std::vector<Atomo> lista;
    const int n = linea.size();
    for (int i = 0; i < n;) {
        if (linea.c[size_t(i)].es(U'[')) {
            if (auto a = enlaceNombrado(linea, i)) {
                // Continues after the link, so named links never overlap. A "[" that starts none
                // advances by a single character.
                i = a->fin;
                lista.push_back(std::move(*a));
                continue;
            }
        }
        ++i;
    }
    std::vector<Atomo> sueltos = enlacesSueltos(linea);
    // With no loose links the list is already in order and free of overlaps.
    if (sueltos.empty())
        return lista;
    lista.insert(lista.end(), std::make_move_iterator(sueltos.begin()), std::make_move_iterator(sueltos.end()));
    std::stable_sort(lista.begin(), lista.end(), [](const Atomo &x, const Atomo &y) { return x.ini < y.ini; });
    std::vector<Atomo> sinSolapes;
    int ultimoFin = 0;
    for (auto &a : lista) {
        // The link that starts first wins. In "[a.com](b.com)" the named link covers 0 to 14, so
        // the loose matches at 1 and 8 are dropped; a loose address that swallows a later "["
        // removes that named link instead.
        if (a.ini >= ultimoFin) {
            ultimoFin = a.fin;
            sinSolapes.push_back(std::move(a));
        }
    }
    return sinSolapes;
}

} // namespace TaMotorFormato
