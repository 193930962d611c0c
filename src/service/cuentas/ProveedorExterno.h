#pragma once
// The settings of one outside identity provider whose ID tokens the accounts accept
// (VerificadorExterno checks them, ProveedoresExternos.h).
#include <string>
#include <vector>

namespace service {

struct ProveedorExterno {
    std::string id;          // the provider as accounts name it: "google.com", "microsoft.com"
    std::string clienteId;   // the OAuth client id: the audience the token must carry
    // The provider's published keys (JWKS). HTTPS; plain HTTP only on a loopback address.
    std::string urlClaves;
    // Accepted issuers; "{tenantid}" stands for the token's own "tid" claim.
    std::vector<std::string> emisores;
    bool exigeNonce = false;
    // Whether the provider's "email_verified" proves the address (Google's does; Microsoft's
    // "email" claim is not checked by Microsoft, so it never proves an address).
    bool correoProbado = false;

    // The published values of each provider.
    static ProveedorExterno google(std::string clienteId);
    // `inquilino`: "organizations" (work and school accounts), "common", "consumers" or a tenant id.
    static ProveedorExterno microsoft(std::string clienteId, std::string inquilino = "organizations");
    // The providers whose client id is given (blank: left out).
    static std::vector<ProveedorExterno> configurados(const std::string &googleClienteId,
                                                      const std::string &microsoftClienteId,
                                                      const std::string &microsoftInquilino = {});
};

} // namespace service
