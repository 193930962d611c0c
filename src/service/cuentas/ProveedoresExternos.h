#pragma once
// Sign-in through an outside identity provider (Google, Microsoft). The client runs the
// provider's browser flow and hands its ID token here; the service trusts nothing in it until:
//  - the signature (RS256 only) checks against a key the provider publishes (its JWKS, read
//    over HTTPS, kept an hour and read again when a token names an unknown key id, at most
//    once every 30 seconds);
//  - "iss" is one of the provider's issuers, "aud" holds the configured client id, "exp" is
//    not past (one minute of clock skew) and "iat" not in the future;
//  - "nonce" equals the raw nonce the client sent (required where the provider's flow
//    carries one; a token with a nonce never passes without the same one).
// A provider is enabled only when its client id is configured. Thread-safe; key reads block
// the calling worker for at most `esperaClaves`. Tokens are never logged.
#include "platform/base/Reloj.h"
#include "service/cuentas/Cuentas.h"
#include "service/cuentas/ProveedorExterno.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace service {

class VerificadorExterno {
public:
    // Reads a keys document: its body, or none when it could not be read. Default: libcurl.
    using LectorClaves = std::function<std::optional<std::string>(const std::string &url)>;

    VerificadorExterno(std::vector<ProveedorExterno> proveedores, Reloj &reloj, LectorClaves lector = {});
    ~VerificadorExterno();

    bool habilitado(const std::string &proveedor) const;

    // 17006 for a provider not enabled; 17004 (with the reason) for a token that does not
    // pass; 503 when the provider's keys cannot be read.
    ResultadoCuenta<IdentidadExterna> verificar(const std::string &proveedor, const std::string &idToken,
                                                const std::string &nonce);

    // libcurl GET of `url` (HTTPS, or HTTP on loopback; no redirects; at most 1 MiB).
    static std::optional<std::string> leerPorHttp(const std::string &url, std::chrono::seconds espera);
    static bool urlPermitida(const std::string &url);

    struct Claves;

private:
    const ProveedorExterno *buscar(const std::string &id) const;
    std::vector<ProveedorExterno> m_proveedores;
    Reloj &m_reloj;
    LectorClaves m_lector;
    std::mutex m_mutex;   // one key read at a time
    std::map<std::string, std::shared_ptr<Claves>> m_claves;   // by provider
};

} // namespace service
