#pragma once
// Outgoing e-mail of the service (sign-in codes, invitations, password reset).
// With a development folder set, every message is written there as an .eml
// file instead of being sent (tests read codes from it). Otherwise it goes out
// through SMTP with libcurl when a sender and a server are configured; with
// none, `enviar` answers "sin_remitente" and nothing leaves. The SMTP password
// is a secret: it is read from a file of the data folder and never logged.
// Thread-safe; `enviar` blocks, so call it from a worker thread.
#include <filesystem>
#include <string>
#include <vector>

namespace service {

struct ConfigCorreo {
    std::string remitente;                 // From address; empty: no sender
    std::string nombreRemitente = "Tandelo";
    std::string servidorSmtp;              // "smtps://host:465" or "smtp://host:587" (STARTTLS required,
                                           // except for a relay on 127.0.0.1/localhost)
    std::string usuarioSmtp;
    std::filesystem::path archivoContrasenaSmtp; // owner-only file holding the SMTP password
    std::filesystem::path carpetaDesarrollo;     // when set: write messages here, send nothing
    long esperaSegundos = 20;

    // From the environment of the service process: TANDELO_CORREO_REMITENTE,
    // TANDELO_CORREO_SMTP, TANDELO_CORREO_USUARIO, TANDELO_CORREO_CARPETA; the
    // password file is "smtp-contrasena" in `carpetaDatos`.
    static ConfigCorreo desdeEntorno(const std::filesystem::path &carpetaDatos);
};

struct MensajeCorreo {
    std::string para;
    std::string asunto;
    std::string texto;  // plain text, UTF-8
};

class Correo {
public:
    explicit Correo(ConfigCorreo config) : m_config(std::move(config)) {}

    // "" when the message was sent (or written to the development folder);
    // "correo" for an unusable address, "sin_remitente" with no sender
    // configured, "proveedor" when the SMTP server refused or failed.
    std::string enviar(const MensajeCorreo &mensaje) const;

    bool configurado() const;
    const ConfigCorreo &config() const { return m_config; }

    // The messages of a development folder, oldest first (tests).
    static std::vector<MensajeCorreo> leerCarpeta(const std::filesystem::path &carpeta);

    // The full RFC 5322 text of a message.
    std::string componer(const MensajeCorreo &mensaje, const std::string &idMensaje) const;

private:
    ConfigCorreo m_config;
};

} // namespace service
