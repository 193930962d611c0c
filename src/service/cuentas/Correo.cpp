/*
 * Composes plain-text messages and either writes them to a folder or hands them to an SMTP server
 * through libcurl. `enviar` checks the address and subject first, because `componer` puts the
 * address into a header as it stands, and then picks the way out: a development folder wins over
 * SMTP whenever it is set. Results are short code strings, the empty one meaning success.
 * `leerCarpeta` reads back what the folder branch wrote, relying on its file names for the order
 * and on the header layout of `componer`.
 */
#include "service/cuentas/Correo.h"

#include "platform/base/Registro.h"
#include "service/cuentas/Tokens.h"

#include <curl/curl.h>

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace service {

namespace {

// An unset variable and an empty one give the same empty string, so callers test only for
// emptiness.
std::string entorno(const char *nombre)
{
    const char *v = std::getenv(nombre);
    return v ? std::string(v) : std::string();
}

// A header value must not carry line breaks (header injection).
bool sinSaltos(const std::string &s) { return s.find_first_of("\r\n") == std::string::npos; }

bool esAscii(const std::string &s)
{
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= 0x20 && c < 0x7F; });
}

// RFC 2047 encoded word for non-ASCII header text.
std::string cabeceraTexto(const std::string &s)
{
    // Control characters count as non-ASCII here, so a text holding one goes out encoded instead
    // of raw.
    if (esAscii(s))
        return s;
    // Encoded words need the standard base64 alphabet with padding, so the URL variant is
    // converted back: "ñ" (bytes C3 B1) gives "w7E", is padded to "w7E=" and ends as
    // "=?UTF-8?B?w7E=?=".
    std::string b64 = Tokens::base64url(s);
    std::replace(b64.begin(), b64.end(), '-', '+');
    std::replace(b64.begin(), b64.end(), '_', '/');
    while (b64.size() % 4)
        b64 += '=';
    return "=?UTF-8?B?" + b64 + "?=";
}

bool direccionUsable(const std::string &d)
{
    // A light check that keeps the address from breaking the header or the SMTP command: "a@b"
    // passes, while "@b", "a@" and anything with a space or angle brackets do not.
    auto arroba = d.find('@');
    return !d.empty() && d.size() <= 254 && arroba != std::string::npos && arroba > 0 && arroba + 1 < d.size()
        && sinSaltos(d) && d.find_first_of(" <>,;\"") == std::string::npos;
}

bool servidorLocal(const std::string &url)
{
    for (const char *prefijo : {"smtp://127.0.0.1", "smtp://localhost", "smtp://[::1]"}) {
        const std::string p(prefijo);
        if (url.rfind(p, 0) == 0 && (url.size() == p.size() || url[p.size()] == ':' || url[p.size()] == '/'))
            return true;
    }
    return false;
}

// Read position over a text it does not own: the string must outlive the transfer.
struct Lectura {
    const std::string *datos;
    std::size_t pos = 0;
};

size_t leerCuerpo(char *buffer, size_t tam, size_t n, void *usuario)
{
    // curl calls this repeatedly, and each call continues at `pos`. Once nothing is left it
    // returns 0, which tells curl that the message is complete.
    auto *l = static_cast<Lectura *>(usuario);
    const std::size_t quedan = l->datos->size() - l->pos;
    const std::size_t cuantos = std::min(quedan, tam * n);
    std::memcpy(buffer, l->datos->data() + l->pos, cuantos);
    l->pos += cuantos;
    return cuantos;
}

std::string leerSecreto(const std::filesystem::path &ruta)
{
    // The first line alone is the password, without its line feed. A file that cannot be opened
    // gives an empty string.
    std::ifstream f(ruta);
    std::string s;
    std::getline(f, s);
    return s;
}

} // namespace

ConfigCorreo ConfigCorreo::desdeEntorno(const std::filesystem::path &carpetaDatos)
{
    ConfigCorreo c;
    c.remitente = entorno("TANDELO_CORREO_REMITENTE");
    c.servidorSmtp = entorno("TANDELO_CORREO_SMTP");
    c.usuarioSmtp = entorno("TANDELO_CORREO_USUARIO");
    const std::string carpeta = entorno("TANDELO_CORREO_CARPETA");
    if (!carpeta.empty())
        c.carpetaDesarrollo = carpeta;
    // Without a data folder the password path stays empty rather than becoming a name relative to
    // the working directory.
    if (!carpetaDatos.empty())
        c.archivoContrasenaSmtp = carpetaDatos / "smtp-contrasena";
    return c;
}

bool Correo::configurado() const
{
    return !m_config.carpetaDesarrollo.empty() || (!m_config.remitente.empty() && !m_config.servidorSmtp.empty());
}

std::string Correo::componer(const MensajeCorreo &m, const std::string &idMensaje) const
{
    const std::string de = m_config.remitente.empty() ? std::string("no-responder@localhost") : m_config.remitente;
    std::ostringstream o;
    // The C locale keeps day and month names in English, as mail headers require, whatever the
    // language of the system.
    o << "Date: " << QLocale::c().toString(QDateTime::currentDateTimeUtc(), "ddd, dd MMM yyyy HH:mm:ss +0000").toStdString()
      << "\r\n";
    o << "From: " << cabeceraTexto(m_config.nombreRemitente) << " <" << de << ">\r\n";
    o << "To: <" << m.para << ">\r\n";
    o << "Message-ID: <" << idMensaje << "@tandelo>\r\n";
    o << "Subject: " << cabeceraTexto(m.asunto) << "\r\n";
    o << "MIME-Version: 1.0\r\n";
    o << "Content-Type: text/plain; charset=UTF-8\r\n";
    o << "Content-Transfer-Encoding: 8bit\r\n\r\n";
    // Normalise line ends and dot-stuff nothing: curl does the SMTP escaping.
    std::string cuerpo;
    // A bare line feed gains a carriage return and an existing pair is left alone: "a\nb" and
    // "a\r\nb" both come out as "a\r\nb".
    for (std::size_t i = 0; i < m.texto.size(); ++i) {
        if (m.texto[i] == '\n' && (i == 0 || m.texto[i - 1] != '\r'))
            cuerpo += '\r';
        cuerpo += m.texto[i];
    }
    o << cuerpo << "\r\n";
    return o.str();
}

std::string Correo::enviar(const MensajeCorreo &m) const
{
    if (!direccionUsable(m.para) || !sinSaltos(m.asunto))
        return "correo";
    const std::string id = Tokens::idAleatorio(20);
    if (!m_config.carpetaDesarrollo.empty()) {
        static std::atomic<unsigned> secuencia{0};
        std::error_code ec;
        // The error code is not looked at: if the folder could not be made, opening the file fails
        // and the answer is "proveedor".
        std::filesystem::create_directories(m_config.carpetaDesarrollo, ec);
        char nombre[64];
        // Fixed-width time and sequence make name order equal to time order, which `leerCarpeta`
        // sorts by; the sequence separates messages of the same millisecond.
        std::snprintf(nombre, sizeof nombre, "%013lld-%06u-%s.eml",
                      static_cast<long long>(QDateTime::currentMSecsSinceEpoch()), secuencia.fetch_add(1),
                      id.substr(0, 8).c_str());
        std::ofstream f(m_config.carpetaDesarrollo / nombre, std::ios::binary);
        f << componer(m, id);
        return f.good() ? std::string() : std::string("proveedor");
    }
    if (m_config.remitente.empty() || m_config.servidorSmtp.empty())
        return "sin_remitente";
    if (!direccionUsable(m_config.remitente))
        return "remitente_no_verificado";

    // `lectura` points into `texto`, so both must stay alive until `curl_easy_perform` returns.
    const std::string texto = componer(m, id);
    Lectura lectura{&texto};
    CURL *curl = curl_easy_init();
    if (!curl)
        return "proveedor";
    const std::string desde = "<" + m_config.remitente + ">";
    curl_slist *destinatarios = curl_slist_append(nullptr, ("<" + m.para + ">").c_str());
    curl_easy_setopt(curl, CURLOPT_URL, m_config.servidorSmtp.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, desde.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, destinatarios);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, leerCuerpo);
    curl_easy_setopt(curl, CURLOPT_READDATA, &lectura);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    // TLS is required, except towards a relay on this same machine (a local
    // MTA commonly offers none, and nothing crosses the network).
    curl_easy_setopt(curl, CURLOPT_USE_SSL,
                     static_cast<long>(servidorLocal(m_config.servidorSmtp) ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, m_config.esperaSegundos);
    // Keeps curl from using signals for its timeouts, which would be unsafe in a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    std::string clave;
    if (!m_config.usuarioSmtp.empty()) {
        clave = leerSecreto(m_config.archivoContrasenaSmtp);
        curl_easy_setopt(curl, CURLOPT_USERNAME, m_config.usuarioSmtp.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, clave.c_str());
    }
    const CURLcode r = curl_easy_perform(curl);
    // Stays 0 when no reply arrived, for example on a failed connection, and then the result is
    // "proveedor".
    long respuesta = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &respuesta);
    // curl keeps a pointer to the recipient list instead of copying it, so it is freed after the
    // transfer, not before.
    curl_slist_free_all(destinatarios);
    curl_easy_cleanup(curl);
    std::fill(clave.begin(), clave.end(), '\0');
    if (r != CURLE_OK) {
        // The curl message names the failure, never the password.
        qCWarning(lcService, "Correo: el servidor SMTP no aceptó el mensaje (%s, respuesta %ld)", curl_easy_strerror(r),
                  respuesta);
        return (respuesta == 550 || respuesta == 553 || respuesta == 554) ? "remitente_no_verificado" : "proveedor";
    }
    return {};
}

std::vector<MensajeCorreo> Correo::leerCarpeta(const std::filesystem::path &carpeta)
{
    std::vector<std::filesystem::path> archivos;
    std::error_code ec;
    // With a missing folder the error code is set and the iterator equals the end, so the result
    // is an empty list.
    for (const auto &e : std::filesystem::directory_iterator(carpeta, ec))
        if (e.path().extension() == ".eml")
            archivos.push_back(e.path());
    std::sort(archivos.begin(), archivos.end());
    std::vector<MensajeCorreo> mensajes;
    for (const auto &a : archivos) {
        std::ifstream f(a, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        const std::string t = ss.str();
        MensajeCorreo m;
        const auto fin = t.find("\r\n\r\n");
        const std::string cab = t.substr(0, fin);
        auto valor = [&](const std::string &nombre) {
            auto p = cab.find("\r\n" + nombre + ": ");
            if (p == std::string::npos)
                return std::string();
            // Skips the line break before the name (2 characters) and the ": " after it (2 more).
            // For the last header no line break follows, and `substr` stops at the end of the
            // text.
            p += nombre.size() + 4;
            return cab.substr(p, cab.find("\r\n", p) - p);
        };
        m.para = valor("To");
        if (m.para.size() >= 2 && m.para.front() == '<')
            m.para = m.para.substr(1, m.para.size() - 2);
        // Taken as written, so a non-ASCII subject comes back as its encoded word.
        m.asunto = valor("Subject");
        if (fin != std::string::npos)
            m.texto = t.substr(fin + 4);
        mensajes.push_back(std::move(m));
    }
    return mensajes;
}

} // namespace service
