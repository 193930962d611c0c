/*
 * Decides by text checks alone whether a picture address may be stored; nothing is fetched or
 * resolved. direccionImagenValida narrows the text step by step: size, forbidden bytes, scheme,
 * then the authority, which autoridadValida splits into host and port. Path, query and fragment
 * are checked for nothing beyond size and bytes. The functions for stored values, changed fields
 * and copied texts all rest on that one test.
 */
#include "service/reglas/DireccionImagen.h"

#include "service/depositos/CamposDocumento.h"

#include <algorithm>

namespace service {

namespace {

bool empiezaSinMayusculas(std::string_view texto, std::string_view prefijo)
{
    if (texto.size() < prefijo.size())
        return false;
    for (std::size_t i = 0; i < prefijo.size(); ++i) {
        char c = texto[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != prefijo[i])
            return false;
    }
    return true;
}

// A byte of a host name: ASCII letters, digits, "-", "." and "_", or one of an
// internationalised name written in UTF-8.
bool letraDeHost(char c)
{
    // Where char is signed, a UTF-8 byte is negative and would fail the comparison with 0x80
    // without the cast.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// "host", "host:puerto", "[v6]" or "[v6]:puerto".
bool autoridadValida(std::string_view a)
{
    // `a` must not be empty, as a.front() is read further down; the caller refuses an empty
    // authority first.
    std::string_view host = a, puerto;
    if (!a.empty() && a.front() == '[') {
        const std::size_t cierre = a.find(']');
        // In "[]" the closing bracket is at index 1, so a position below 2 means an empty address.
        if (cierre == std::string_view::npos || cierre < 2)
            return false;
        for (char c : a.substr(1, cierre - 1))
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.'))
                return false;
        const std::string_view resto = a.substr(cierre + 1);
        if (!resto.empty() && resto.front() != ':')
            return false;
        puerto = resto.empty() ? resto : resto.substr(1);
        host = {};
    } else if (const std::size_t dos = a.find(':'); dos != std::string_view::npos) {
        // Splitting at the first colon refuses an IPv6 address without brackets: "::1" leaves ":1"
        // as the port, which is not all digits.
        host = a.substr(0, dos);
        puerto = a.substr(dos + 1);
        if (puerto.empty())
            return false;
    }
    if (!puerto.empty() && (puerto.size() > 5 || !std::all_of(puerto.begin(), puerto.end(), [](char c) { return c >= '0' && c <= '9'; })))
        return false;
    // A bracketed address had its characters checked above and left `host` empty, so the test
    // below would refuse it.
    if (a.front() == '[')
        return true;
    // A host has at least one letter or digit, and only those, "-", "." and "_".
    return !host.empty() && std::all_of(host.begin(), host.end(), letraDeHost) &&
           std::any_of(host.begin(), host.end(), [](char c) { return c != '.' && c != '-' && c != '_'; });
}

} // namespace

bool direccionImagenValida(std::string_view texto)
{
    if (texto.empty() || texto.size() > 4096)
        return false;
    // Read as unsigned because, where char is signed, UTF-8 bytes would be negative and fall under
    // the 0x20 test.
    for (unsigned char c : texto)
        if (c <= 0x20 || c == 0x7f || c == '\\')
            return false;
    std::string_view resto;
    if (empiezaSinMayusculas(texto, "https://"))
        resto = texto.substr(8);
    else if (empiezaSinMayusculas(texto, "http://"))
        resto = texto.substr(7);
    else
        return false;
    // Without any of these marks `fin` is npos and the whole rest is the authority;
    // "host:8080/a?b" gives "host:8080".
    const std::size_t fin = resto.find_first_of("/?#");
    const std::string_view autoridad = resto.substr(0, fin);
    // No user name or password ("https://ana@host", "https://host@otro"): the app never
    // writes one, and it hides where the picture comes from.
    if (autoridad.empty() || autoridad.find('@') != std::string_view::npos)
        return false;
    return autoridadValida(autoridad);
}

bool valorImagenValido(const db::Value *v)
{
    if (!v || v->isNull())
        return true;
    return v->isString() && (v->stringValue().empty() || direccionImagenValida(v->stringValue()));
}

bool imagenesValidas(const db::Value *antes, const db::Value &despues, std::initializer_list<std::string_view> campos)
{
    for (std::string_view c : campos)
        if (cambia(antes, despues, c) && !valorImagenValido(campo(&despues, c)))
            return false;
    return true;
}

std::string imagenOVacia(const std::string &texto)
{
    return direccionImagenValida(texto) ? texto : std::string();
}

} // namespace service
