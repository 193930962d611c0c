/*
 * Sorts a reported document by its path, then draws an author and a short plain text from its
 * stored fields. contenidoReportado comes first: it accepts or refuses the path, and the `tipo` it
 * sets decides which fields autorReportado and textoReportado look at, so the strings must match
 * across the three. The document itself is handed in by the caller, and no state is kept between
 * calls.
 */
#include "service/reglas/ContenidoReportado.h"
#include "service/depositos/CamposDocumento.h"

#include <string>

namespace service {

namespace {

// Both caps count code points, not bytes, so a text within them can take more bytes than the
// number says.
constexpr std::size_t kTextoMensaje = 500;
constexpr std::size_t kTextoMuro = 280;

// UTF-8 continuation bytes look like 10xxxxxx; any other byte starts a character.
bool inicioDeCaracter(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

// The first `n` characters (code points) of a UTF-8 text; whether it was cut.
std::string primeros(std::string_view s, std::size_t n, bool *cortado = nullptr)
{
    std::size_t vistos = 0;
    // `vistos` grows only on starting bytes, and the cut falls just before character n + 1, so no
    // character is split. With n = 2, "añb" stops at byte 3 and gives "añ"; a text of exactly n
    // characters comes back whole.
    for (std::size_t i = 0; i < s.size(); ++i)
        if (inicioDeCaracter(s[i]) && vistos++ == n) {
            if (cortado)
                *cortado = true;
            return std::string(s.substr(0, i));
        }
    if (cortado)
        *cortado = false;
    return std::string(s);
}

bool blanco(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Every run of white space as one space, trimmed; past 280 characters its first 279 and "…".
std::string recorteMuro(std::string_view s)
{
    std::string unido;
    // A space is added only after a non-space, which drops leading blanks; at most one is left at
    // the end for the loop below.
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (!blanco(s[i])) {
            unido += s[i];
        } else if (!unido.empty() && unido.back() != ' ') {
            unido += ' ';
        }
    }
    while (!unido.empty() && unido.back() == ' ')
        unido.pop_back();
    bool cortado = false;
    std::string r = primeros(unido, kTextoMuro, &cortado);
    // 280 characters stay whole; 281 become 279 plus the ellipsis, so the result never passes 280.
    return cortado ? primeros(unido, kTextoMuro - 1) + "\u2026" : r;
}

bool enBlanco(std::string_view s)
{
    for (char c : s)
        if (c != ' ' && c != '\t')
            return false;
    return true;
}

std::string o(std::string_view valor, const char *siNo)
{
    return valor.empty() ? std::string(siNo) : std::string(valor);
}

// What a message without text holds, as the app sums it up.
std::string resumenMensaje(const db::Value *m)
{
    const std::string_view tipo = texto(m, "tipo");
    if (tipo == "imagen")
        return "📷 Foto";
    if (tipo == "galeria") {
        const db::Value *imagenes = campo(m, "imagenes");
        // A missing or non-array `imagenes` counts as 0 photos.
        const std::size_t n = imagenes && imagenes->isArray() ? imagenes->arrayValue().size() : 0;
        return "📷 " + std::to_string(n) + " fotos";
    }
    if (tipo == "video")
        return "🎬 Video";
    if (tipo == "archivo")
        return "📄 " + o(texto(m, "nombre"), "Archivo");
    if (tipo == "audio")
        return "🎤 Nota de voz";
    if (tipo == "ubicacion")
        return "📍 Ubicación";
    if (tipo == "contacto")
        return "👤 " + o(texto(m, "contactoNombre"), "Contacto");
    if (tipo == "encuesta")
        return "📊 " + o(texto(m, "pregunta"), "Encuesta");
    if (tipo == "evento")
        return "📅 " + o(texto(m, "titulo"), "Evento");
    if (tipo == "registro")
        return "📌 " + o(texto(m, "titulo"), "");
    if (tipo == "zumbido")
        return "👋 Zumbido";
    return "Mensaje";
}

} // namespace

std::optional<ContenidoReportado> contenidoReportado(std::string_view ruta, std::string_view empresa)
{
    auto p = db::Path::parse(std::string(ruta));
    if (!p.ok() || !p->isDocument() || empresa.empty())
        return std::nullopt;
    const std::size_t n = p->segmentCount();
    // The length test comes first, so the segments read here and below exist. A path under another
    // company is refused.
    if (n < 4 || p->segment(0) != "empresas" || p->segment(1) != empresa)
        return std::nullopt;
    ContenidoReportado c{*p, {}, std::string(p->segment(n - 1)), {}};
    const std::string_view coleccion = p->segment(2);
    // Six segments are a message, eight a reply in its `hilo`; both are "mensaje", and the id is
    // the last segment, the reply's own in the second case.
    if (coleccion == "chats" && n >= 6 && p->segment(4) == "mensajes" && (n == 6 || (n == 8 && p->segment(6) == "hilo"))) {
        c.tipo = "mensaje";
        c.chatId = p->segment(3);
    } else if (coleccion == "muro" && n == 4) {
        c.tipo = "publicacion";
    } else if (coleccion == "muro" && n == 6 && p->segment(4) == "comentarios") {
        c.tipo = "comentario";
    } else if (coleccion == "historias" && n == 4) {
        c.tipo = "historia";
    } else {
        return std::nullopt;
    }
    return c;
}

// Returns a view, not a copy: keep `doc` alive while using it. A string `autorUid` wins; only
// messages fall back to `de`.
std::string_view autorReportado(const ContenidoReportado &c, const db::Value *doc)
{
    const db::Value *autor = campo(doc, "autorUid");
    if (autor && autor->isString())
        return autor->stringValue();
    return c.tipo == "mensaje" ? texto(doc, "de") : std::string_view();
}

std::string textoReportado(const ContenidoReportado &c, const db::Value *doc)
{
    if (c.tipo == "mensaje") {
        const std::string_view t = texto(doc, "texto");
        // Message text keeps its line breaks and is cut with no ellipsis, unlike the wall texts.
        return t.empty() ? primeros(resumenMensaje(doc), kTextoMensaje) : primeros(t, kTextoMensaje);
    }
    if (c.tipo == "publicacion") {
        std::string fuente;
        for (std::string_view parte : {texto(doc, "titulo"), texto(doc, "contenido")}) {
            if (enBlanco(parte))
                continue;
            // The dash goes only between two parts that have text, so a lone title or content
            // stands without it.
            if (!fuente.empty())
                fuente += " \u2014 ";
            fuente += parte;
        }
        return recorteMuro(fuente);
    }
    if (c.tipo == "historia" && texto(doc, "tipo") == "imagen")
        return "Historia con foto";
    return recorteMuro(texto(doc, "texto"));
}

} // namespace service
