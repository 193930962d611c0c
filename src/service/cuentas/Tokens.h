#pragma once
// Signing and hashing secrets of the embedded service: the Ed25519 key that
// signs ID and custom tokens, and the key of the keyed hash under which refresh
// tokens, device passes and e-mail codes are stored. Both live in files of the
// service's data folder with owner-only permissions and never leave this class
// (nothing here logs a secret). Thread-safe after construction.
#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace service {

class Tokens {
public:
    // Opens the keys under `carpeta`, creating them (mode 0600) on first use.
    // Gives none and fills `error` when a key file cannot be read or made.
    static std::unique_ptr<Tokens> abrir(const std::filesystem::path &carpeta, std::string *error = nullptr);

    // Keys kept elsewhere (the database several instances share), as a text: "<signing key
    // hex>:<hash key hex>". secretosNuevos() draws a fresh pair; deSecretos() gives none for a
    // text of the wrong form. The text is a secret: never logged nor shown.
    static std::string secretosNuevos();
    static std::unique_ptr<Tokens> deSecretos(const std::string &secretos);

    // The keys in a key file of their own (its first line, in the form above), the one file
    // every instance sharing a database is given (--claves). A file others may read (group or
    // world bits) is refused, not used; a missing one is made (mode 0600, never readable by
    // others) when `crearSiFalta`, and `creado` then says so. Gives none with `error` set (a
    // sentence naming the file, never a key).
    static std::unique_ptr<Tokens> deArchivo(const std::filesystem::path &ruta, bool crearSiFalta, bool *creado,
                                             std::string *error);

    // A compact signed token "cabecera.carga.firma" (base64url, EdDSA).
    std::string firmar(const nlohmann::json &carga) const;
    // The payload of a token whose signature holds; none for anything else.
    // Expiry and kind are the caller's business.
    std::optional<nlohmann::json> verificar(const std::string &token) const;

    // Keyed BLAKE2b of a secret, hex: what is stored in place of the secret.
    std::string resumen(const std::string &secreto) const;
    // Constant-time comparison of two texts of any length.
    static bool iguales(const std::string &a, const std::string &b);

    // `bytes` random bytes as base64url without padding.
    static std::string aleatorio(std::size_t bytes = 32);
    // `largo` characters of [A-Za-z0-9] from the CSPRNG.
    static std::string idAleatorio(std::size_t largo = 28);
    // A code a person reads aloud or types: groups of `grupo` upper-case letters and digits
    // without the ones easily confused (0/O, 1/I/L), joined by "-", from the CSPRNG.
    static std::string codigoLegible(int grupos = 2, int grupo = 4);
    // Such a code as a person typed it (any case, spaces, with or without its dashes) in the form
    // codigoLegible gives; none when it is not one of that shape.
    static std::optional<std::string> leerCodigoLegible(std::string_view dado, int grupos = 2, int grupo = 4);
    // `digitos` decimal digits, uniformly drawn.
    static std::string codigoNumerico(int digitos = 6);

    static std::string base64url(const std::string &bytes);
    static std::optional<std::string> desdeBase64url(const std::string &texto);

    // Public key, base64url, for peers that verify tokens themselves.
    std::string clavePublica() const;

private:
    Tokens() = default;
    std::array<unsigned char, 64> m_firma{};
    std::array<unsigned char, 32> m_publica{};
    std::array<unsigned char, 32> m_resumen{};
};

} // namespace service
