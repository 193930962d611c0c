/*
 * Checks and cleans people's names and @handles as functions of their text alone, with no stored
 * state and no order of calls to keep. Names are decoded to UTF-32, so ranges and lengths count
 * code points, then have their whitespace collapsed before they are judged. A verdict on a name
 * comes back as a short code, or nothing when it is accepted, and a separate function turns that
 * code into the sentence a person reads. Judging does not hand back the cleaned text, so a caller
 * that stores an accepted name has to clean it as well. Handles are normalized first and then
 * compared with the reserved words.
 */
#include "service/funciones/FuncionesReglas.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace service::reglas {

namespace {

bool esEspacio(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A)
        || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// Tab and newline fall in these ranges too, but juntar has already made them spaces when
// motivoDeNombre asks, so they do not get a name refused.
bool prohibido(char32_t c)
{
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E)
        || (c >= 0x2066 && c <= 0x2069);
}

bool esArroba(char32_t c) { return c == U'@' || c == 0xFE6B || c == 0xFF20; }

// Each run of whitespace becomes one plain space and the ends are trimmed: "\tAna \n Ruiz " gives
// "Ana Ruiz". Whitespace alone gives an empty string.
std::u32string juntar(const std::u32string &s)
{
    std::u32string r;
    bool enEspacio = false;
    for (char32_t c : s) {
        if (esEspacio(c)) {
            if (!enEspacio)
                r += U' ';
            enEspacio = true;
        } else {
            r += c;
            enEspacio = false;
        }
    }
    while (!r.empty() && r.front() == U' ')
        r.erase(r.begin());
    while (!r.empty() && r.back() == U' ')
        r.pop_back();
    return r;
}

std::u32string minusculasAscii(std::u32string s)
{
    for (auto &c : s)
        if (c >= U'A' && c <= U'Z')
            c = c - U'A' + U'a';
    return s;
}

std::u32string u32(const std::string &s) { return QString::fromStdString(s).toStdU32String(); }
std::string utf8(const std::u32string &s) { return QString::fromStdU32String(s).toStdString(); }

// Expects lowercase text already passed through juntar, since it splits on U+0020 only. A word
// must be longer than the ending: "ana.com" counts, ".com" alone does not.
bool pareceDominio(const std::u32string &minusculas)
{
    static const std::array<const char32_t *, 16> finales = {U".com", U".net", U".org", U".edu", U".gob", U".gov",
                                                             U".mx",  U".io",  U".app", U".dev", U".co",  U".es",
                                                             U".us",  U".me",  U".info", U".biz"};
    std::size_t i = 0;
    while (i < minusculas.size()) {
        std::size_t f = minusculas.find(U' ', i);
        if (f == std::u32string::npos)
            f = minusculas.size();
        const std::u32string palabra = minusculas.substr(i, f - i);
        for (const char32_t *fin : finales) {
            const std::u32string e(fin);
            if (palabra.size() > e.size() && palabra.compare(palabra.size() - e.size(), e.size(), e) == 0)
                return true;
        }
        i = f + 1;
    }
    return false;
}

} // namespace

std::string nombreLimpio(const std::string &nombre) { return utf8(juntar(u32(nombre))); }

// The first rule that matches wins, so the order picks the message: "@" alone is "correo", not
// "corto".
std::optional<std::string> motivoDeNombre(const std::string &nombre)
{
    const std::u32string t = juntar(u32(nombre));
    if (t.empty())
        return "vacio";
    if (std::any_of(t.begin(), t.end(), prohibido))
        return "control";
    if (std::any_of(t.begin(), t.end(), esArroba) || pareceDominio(minusculasAscii(t)))
        return "correo";
    if (t.size() < 2)
        return "corto";
    if (t.size() > 60)
        return "largo";
    const std::u32string m = minusculasAscii(t);
    for (const char32_t *r : {U"usuario", U"yo", U"alguien", U"empresa", U"sin nombre", U"cuenta"})
        if (m == r)
            return "relleno";
    return std::nullopt;
}

std::string textoDeMotivo(const std::string &motivo)
{
    if (motivo == "vacio") return "Escribe tu nombre.";
    if (motivo == "control") return "Tu nombre tiene caracteres que no se pueden usar.";
    if (motivo == "correo") return "Escribe tu nombre, no un correo.";
    if (motivo == "corto") return "Tu nombre es muy corto.";
    if (motivo == "largo") return "Tu nombre es muy largo: máximo 60 caracteres.";
    if (motivo == "relleno") return "Escribe tu nombre real.";
    return "Revisa tu nombre.";
}

std::string nombrePublico(const std::string &nombre)
{
    // The cut at 80 can leave a space at the end, hence the second juntar: with a space in
    // position 80, 79 characters remain.
    std::u32string t = juntar(u32(nombre));
    if (t.size() > 80)
        t = juntar(t.substr(0, 80));
    if (t.empty() || std::any_of(t.begin(), t.end(), esArroba))
        return {};
    const std::u32string m = minusculasAscii(t);
    for (const char32_t *r : {U"usuario", U"yo", U"alguien", U"empresa"})
        if (m == r)
            return {};
    return utf8(t);
}

std::optional<std::string> normalizarHandle(const std::string &texto)
{
    // Lowercasing comes before the a-z check, so capitals are accepted: " @@Ana.Ruiz " becomes
    // "ana.ruiz".
    std::u32string s = QString::fromStdString(texto).trimmed().toLower().toStdU32String();
    std::size_t arrobas = 0;
    while (arrobas < s.size() && s[arrobas] == U'@')
        ++arrobas;
    s.erase(0, arrobas);
    // Measured without the leading @ signs; it also guarantees that front() and back() below have
    // a character to read.
    if (s.size() < 3 || s.size() > 30)
        return std::nullopt;
    auto alnum = [](char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9'); };
    for (char32_t c : s)
        if (!alnum(c) && c != U'.' && c != U'_')
            return std::nullopt;
    if (!alnum(s.front()) || !alnum(s.back()))
        return std::nullopt;
    // With the check on both ends, this leaves every dot or underscore between two letters or
    // digits.
    for (const char32_t *par : {U"..", U"__", U"._", U"_."})
        if (s.find(par) != std::u32string::npos)
            return std::nullopt;
    return utf8(s);
}

bool handleReservado(const std::string &handle)
{
    // Each part between dots and underscores, the digits at its ends taken off: "soporte.tandelo",
    // "admin1" and "tandelo_oficial" pass for the service as well as the bare word.
    std::size_t i = 0;
    // The bound includes size() so that an empty last part still gets its turn; fin is capped
    // there, so i then passes it and the loop ends.
    while (i <= handle.size()) {
        const std::size_t fin = std::min(handle.find_first_of("._", i), handle.size());
        std::size_t a = i, b = fin;
        // Digits inside a part stay: "admin1" is compared as "admin", "adm1n" as it is. A part of
        // digits alone becomes empty and matches nothing.
        while (a < b && std::isdigit(static_cast<unsigned char>(handle[a])))
            ++a;
        while (b > a && std::isdigit(static_cast<unsigned char>(handle[b - 1])))
            --b;
        const std::string_view parte = std::string_view(handle).substr(a, b - a);
        for (const char *r : {"tandelo", "admin", "administrador", "soporte", "ayuda", "sistema", "todos", "equipo"})
            if (parte == r)
                return true;
        i = fin + 1;
    }
    return false;
}

std::optional<std::string> handleTomable(const std::string &texto, std::string *motivo)
{
    auto h = normalizarHandle(texto);
    // The format is tested first because h can be dereferenced only when it holds a handle.
    const char *por = !h ? "formato" : handleReservado(*h) ? "reservado" : nullptr;
    if (motivo)
        *motivo = por ? por : "";
    return por ? std::nullopt : h;
}

} // namespace service::reglas
