/*
 * Turns an ID token signed by an outside identity provider into an IdentidadExterna, or into a
 * failure with its sentence. The provider settings are built first and handed to the verifier,
 * which keeps those with both an id and a client id. Each check splits the token, verifies its
 * signature with the provider's published RSA key, and only then reads the claims: issuer,
 * audience, dates, nonce and subject. The keys come through a replaceable reader and stay in a
 * cache per provider, shared by all calls under one mutex and refreshed from within a check when
 * they are old or lack the key asked for.
 */
#include "service/cuentas/ProveedoresExternos.h"

#include "platform/base/Registro.h"
#include "service/cuentas/Tokens.h"

#include <QHostAddress>
#include <QUrl>

#include <curl/curl.h>
#include <nlohmann/json.hpp>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

namespace service {

using nlohmann::json;

namespace {

constexpr qint64 kVidaClavesMs = 3600 * 1000;
// Shortest wait between two reads of one provider's keys, whether the first worked or not, so a
// run of tokens with unknown key ids does not cause a download each.
constexpr qint64 kReintentoClavesMs = 30 * 1000;
// Tolerance for clocks that disagree, applied in the token's favour to "exp", "iat" and "nbf".
constexpr qint64 kHolguraMs = 60 * 1000;
constexpr std::size_t kMaximoClaves = 1024 * 1024;
constexpr std::size_t kMaximoToken = 16 * 1024;

struct BorrarClave {
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
};
using Clave = std::unique_ptr<EVP_PKEY, BorrarClave>;

// An RSA public key from a JWK's "n" and "e" (base64url); none for anything else or for a
// modulus under 2048 bits.
Clave claveRsa(const json &jwk)
{
    // The object test goes first because value() throws on any other kind of JSON.
    if (!jwk.is_object() || jwk.value("kty", "") != "RSA" || !jwk.contains("n") || !jwk.contains("e")
        || !jwk["n"].is_string() || !jwk["e"].is_string())
        return nullptr;
    auto n = Tokens::desdeBase64url(jwk["n"].get<std::string>());
    auto e = Tokens::desdeBase64url(jwk["e"].get<std::string>());
    // The size is counted in whole bytes: a 256-byte modulus gives 2048 and passes, 255 bytes give
    // 2040 and fail. The usual exponent, 65537, takes 3 bytes of the 8 allowed.
    if (!n || !e || n->empty() || e->empty() || n->size() * 8 < 2048 || e->size() > 8)
        return nullptr;
    BIGNUM *bn = BN_bin2bn(reinterpret_cast<const unsigned char *>(n->data()), int(n->size()), nullptr);
    BIGNUM *be = BN_bin2bn(reinterpret_cast<const unsigned char *>(e->data()), int(e->size()), nullptr);
    OSSL_PARAM_BLD *bld = OSSL_PARAM_BLD_new();
    OSSL_PARAM *params = nullptr;
    EVP_PKEY_CTX *ctx = nullptr;
    EVP_PKEY *clave = nullptr;
    // The chain stops at the first step that fails, leaving the later pointers null. The free
    // calls below accept null, so success and failure share one cleanup. The builder only refers
    // to bn and be until OSSL_PARAM_BLD_to_param copies them, so they must live past that point.
    if (bn && be && bld && OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_N, bn)
        && OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_E, be) && (params = OSSL_PARAM_BLD_to_param(bld))
        && (ctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr)) && EVP_PKEY_fromdata_init(ctx) == 1) {
        if (EVP_PKEY_fromdata(ctx, &clave, EVP_PKEY_PUBLIC_KEY, params) != 1)
            clave = nullptr;
    }
    EVP_PKEY_CTX_free(ctx);
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(bld);
    BN_free(bn);
    BN_free(be);
    return Clave(clave);
}

// RS256: RSA with SHA-256 and PKCS#1 v1.5 padding, which is OpenSSL's default for an RSA key, so
// no padding is set.
bool firmaValida(EVP_PKEY *clave, const std::string &datos, const std::string &firma)
{
    EVP_MD_CTX *md = EVP_MD_CTX_new();
    if (!md)
        return false;
    // EVP_DigestVerify gives 0 for a wrong signature and may give a negative number for other
    // errors, so only an exact 1 counts as valid.
    const bool ok = EVP_DigestVerifyInit(md, nullptr, EVP_sha256(), nullptr, clave) == 1
                 && EVP_DigestVerify(md, reinterpret_cast<const unsigned char *>(firma.data()), firma.size(),
                                     reinterpret_cast<const unsigned char *>(datos.data()), datos.size())
                        == 1;
    EVP_MD_CTX_free(md);
    return ok;
}

// A missing member, one that is not a string and a value that is not an object all give an empty
// string, so callers treat a claim of the wrong type as absent.
std::string texto(const json &j, const char *nombre)
{
    auto it = j.find(nombre);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A NumericDate claim in milliseconds; none when missing or not a number.
std::optional<qint64> fechaMs(const json &j, const char *nombre)
{
    auto it = j.find(nombre);
    if (it == j.end() || !it->is_number())
        return std::nullopt;
    const double s = it->get<double>();
    // The bounds keep the conversion and the later sums with kHolguraMs far from overflow: 1e11 s
    // is 1e14 ms. Written as a negated range, the test also refuses NaN. A claim of 1700000000
    // gives 1700000000000.
    if (!(s > 0 && s < 1e11))
        return std::nullopt;
    return qint64(s * 1000);
}

// "aud" may be one string or an array; in an array one exact match is enough, and elements that
// are not strings are passed over.
bool audienciaIncluye(const json &carga, const std::string &clienteId)
{
    auto it = carga.find("aud");
    if (it == carga.end())
        return false;
    if (it->is_string())
        return it->get<std::string>() == clienteId;
    if (it->is_array())
        for (const auto &a : *it)
            if (a.is_string() && a.get<std::string>() == clienteId)
                return true;
    return false;
}

// libcurl's write callback, called once per chunk. Returning a count other than the one received
// aborts the transfer, so the size is checked before appending and the body never grows past
// kMaximoClaves.
std::size_t alEscribir(char *datos, std::size_t tam, std::size_t n, void *destino)
{
    auto *s = static_cast<std::string *>(destino);
    if (s->size() + tam * n > kMaximoClaves)
        return 0;   // too big: curl stops with an error
    s->append(datos, tam * n);
    return tam * n;
}

// For tokens that are themselves unacceptable. A provider that is not enabled and keys that cannot
// be read get their own codes in verificar().
ResultadoCuenta<IdentidadExterna> rechazo(const char *motivo)
{
    return ResultadoCuenta<IdentidadExterna>::fallo(ErrorCuenta::credencialInvalida, motivo);
}

} // namespace

// One provider's cached keys by "kid". leidasMs is the last read that gave usable keys, intentoMs
// the last attempt even if it failed; 0 means there was none.
struct VerificadorExterno::Claves {
    std::map<std::string, Clave> porId;
    qint64 leidasMs = 0;
    qint64 intentoMs = 0;
};

ProveedorExterno ProveedorExterno::google(std::string clienteId)
{
    ProveedorExterno p;
    p.id = "google.com";
    p.clienteId = std::move(clienteId);
    p.urlClaves = "https://www.googleapis.com/oauth2/v3/certs";
    p.emisores = {"https://accounts.google.com", "accounts.google.com"};
    // Not required, but verificar() still compares a nonce when the token carries one.
    p.exigeNonce = false;
    p.correoProbado = true;
    return p;
}

ProveedorExterno ProveedorExterno::microsoft(std::string clienteId, std::string inquilino)
{
    // configurados() passes a blank tenant on as an empty string, which the default argument does
    // not replace.
    if (inquilino.empty())
        inquilino = "organizations";
    ProveedorExterno p;
    p.id = "microsoft.com";
    p.clienteId = std::move(clienteId);
    p.urlClaves = "https://login.microsoftonline.com/" + inquilino + "/discovery/v2.0/keys";
    // A multi-tenant authority accepts the issuer of the token's own tenant; a given tenant only its own.
    const bool variosInquilinos = inquilino == "organizations" || inquilino == "common" || inquilino == "consumers";
    p.emisores = {"https://login.microsoftonline.com/" + (variosInquilinos ? std::string("{tenantid}") : inquilino)
                  + "/v2.0"};
    p.exigeNonce = true;
    p.correoProbado = false;
    return p;
}

std::vector<ProveedorExterno> ProveedorExterno::configurados(const std::string &googleClienteId,
                                                            const std::string &microsoftClienteId,
                                                            const std::string &microsoftInquilino)
{
    // Trimming first makes a setting of only spaces count as blank, so its provider is left out.
    const auto limpio = [](const std::string &s) { return QString::fromStdString(s).trimmed().toStdString(); };
    std::vector<ProveedorExterno> v;
    if (const auto g = limpio(googleClienteId); !g.empty())
        v.push_back(google(g));
    if (const auto m = limpio(microsoftClienteId); !m.empty())
        v.push_back(microsoft(m, limpio(microsoftInquilino)));
    return v;
}

VerificadorExterno::VerificadorExterno(std::vector<ProveedorExterno> proveedores, Reloj &reloj, LectorClaves lector)
    : m_reloj(reloj), m_lector(std::move(lector))
{
    // An empty client id would match a token whose "aud" is an empty string, so such a provider is
    // dropped and counts as not enabled.
    for (auto &p : proveedores)
        if (!p.id.empty() && !p.clienteId.empty())
            m_proveedores.push_back(std::move(p));
    if (!m_lector)
        m_lector = [](const std::string &url) { return leerPorHttp(url, std::chrono::seconds(10)); };
}

VerificadorExterno::~VerificadorExterno() = default;

const ProveedorExterno *VerificadorExterno::buscar(const std::string &id) const
{
    for (const auto &p : m_proveedores)
        if (p.id == id)
            return &p;
    return nullptr;
}

bool VerificadorExterno::habilitado(const std::string &proveedor) const { return buscar(proveedor) != nullptr; }

bool VerificadorExterno::urlPermitida(const std::string &url)
{
    const QUrl u(QString::fromStdString(url), QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty())
        return false;
    if (u.scheme() == QLatin1String("https"))
        return true;
    return u.scheme() == QLatin1String("http") && QHostAddress(u.host()).isLoopback();
}

std::optional<std::string> VerificadorExterno::leerPorHttp(const std::string &url, std::chrono::seconds espera)
{
    if (!urlPermitida(url))
        return std::nullopt;
    CURL *curl = curl_easy_init();
    if (!curl)
        return std::nullopt;
    std::string cuerpo;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https,http");
    // A redirect could lead to an address urlPermitida() has not seen. It is not followed, and its
    // 3xx status fails the check for 200 below.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its timeouts, which does not suit a process with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(espera.count()));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(espera.count()));
    // Loopback addresses are reached directly even when the environment sets a proxy.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,::1,localhost");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, alEscribir);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &cuerpo);
    const CURLcode r = curl_easy_perform(curl);
    long estado = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &estado);
    curl_easy_cleanup(curl);
    // curl reports CURLE_OK for an answer such as 404 too, so the status needs its own check.
    if (r != CURLE_OK || estado != 200) {
        qCWarning(lcService) << "no se pudieron leer las claves del proveedor" << QString::fromStdString(url)
                             << curl_easy_strerror(r) << estado;
        return std::nullopt;
    }
    return cuerpo;
}

ResultadoCuenta<IdentidadExterna> VerificadorExterno::verificar(const std::string &proveedor, const std::string &idToken,
                                                                const std::string &nonce)
{
    using R = ResultadoCuenta<IdentidadExterna>;
    const ProveedorExterno *p = buscar(proveedor);
    if (!p)
        return R::fallo(ErrorCuenta::metodoNoHabilitado, "Este método de acceso no está habilitado en este servicio.");
    // The size is bounded before any decoding or parsing is done.
    if (idToken.empty() || idToken.size() > kMaximoToken)
        return rechazo("La identidad del proveedor no es válida.");
    // Exactly two dots are required. In "aa.bbb.cc" they are at 2 and 6, so the parts start at 0,
    // 3 and 7 and the middle one has 6 - 2 - 1 = 3 characters.
    const auto punto1 = idToken.find('.');
    const auto punto2 = punto1 == std::string::npos ? std::string::npos : idToken.find('.', punto1 + 1);
    if (punto2 == std::string::npos || idToken.find('.', punto2 + 1) != std::string::npos)
        return rechazo("La identidad del proveedor no es válida.");
    const auto cabeceraB = Tokens::desdeBase64url(idToken.substr(0, punto1));
    const auto cargaB = Tokens::desdeBase64url(idToken.substr(punto1 + 1, punto2 - punto1 - 1));
    const auto firma = Tokens::desdeBase64url(idToken.substr(punto2 + 1));
    if (!cabeceraB || !cargaB || !firma)
        return rechazo("La identidad del proveedor no es válida.");
    // With exceptions turned off, malformed JSON gives a discarded value, which the is_object()
    // test below refuses.
    const json cabecera = json::parse(*cabeceraB, nullptr, false);
    const json carga = json::parse(*cargaB, nullptr, false);
    if (!cabecera.is_object() || !carga.is_object())
        return rechazo("La identidad del proveedor no es válida.");
    // Only RS256: "none", HMAC with the public key as secret and the like never pass.
    if (texto(cabecera, "alg") != "RS256")
        return rechazo("La identidad del proveedor usa una firma que no se acepta.");
    // Empty when the header has none; it then matches only a published key that has no "kid"
    // either.
    const std::string kid = texto(cabecera, "kid");

    // The signature first: nothing the payload says counts before it.
    {
        // Held through the download and the signature check. Callers that wait find the keys
        // already read instead of fetching them again, and no other call can replace the map,
        // freeing a key that is still in use. A slow read therefore delays checks for the other
        // providers too.
        std::lock_guard l(m_mutex);
        auto &claves = m_claves[p->id];
        if (!claves)
            claves = std::make_shared<Claves>();
        const qint64 ahora = m_reloj.ahora().toMSecsSinceEpoch();
        const bool viejas = claves->leidasMs == 0 || ahora - claves->leidasMs > kVidaClavesMs;
        const bool desconocida = !claves->porId.count(kid);
        // An unknown "kid" may mean the provider has changed its keys, so it asks for a read even
        // when the cache is recent. After an attempt at t, such a token at t + 10 s is judged by
        // the cached keys; at t + 30 s it causes a new read.
        if ((viejas || desconocida) && (claves->intentoMs == 0 || ahora - claves->intentoMs >= kReintentoClavesMs)) {
            // Noted before reading, so that a failed attempt also starts the wait.
            claves->intentoMs = ahora;
            if (auto cuerpo = m_lector(p->urlClaves)) {
                const json jwks = json::parse(*cuerpo, nullptr, false);
                std::map<std::string, Clave> nuevas;
                if (jwks.is_object() && jwks.contains("keys") && jwks["keys"].is_array())
                    for (const auto &k : jwks["keys"]) {
                        // "use" and "alg" are optional in a JWK: absent is accepted, but a key
                        // declared for encryption or for another algorithm is skipped.
                        if (texto(k, "use") != "" && texto(k, "use") != "sig")
                            continue;
                        if (texto(k, "alg") != "" && texto(k, "alg") != "RS256")
                            continue;
                        // Unusable keys are skipped without discarding the set. If a "kid" is
                        // repeated, the last one stays.
                        if (auto c = claveRsa(k))
                            nuevas[texto(k, "kid")] = std::move(c);
                    }
                // The new set replaces the old one whole, so withdrawn keys stop working. If the
                // read failed or gave no usable key, the old keys stay in force and leidasMs does
                // not move, so another attempt follows once the wait is over.
                if (!nuevas.empty()) {
                    claves->porId = std::move(nuevas);
                    claves->leidasMs = ahora;
                }
            }
        }
        // Without any key nothing can be said about the token, so the failure is reported as
        // temporary and not as a bad credential.
        if (claves->porId.empty())
            return R::fallo(ErrorCuenta::noDisponible,
                            "No se pudieron leer las claves del proveedor. Inténtalo más tarde.");
        auto it = claves->porId.find(kid);
        if (it == claves->porId.end())
            return rechazo("La identidad del proveedor está firmada con una clave desconocida.");
        // What is signed is the header and payload as they arrived, still in base64url with the
        // dot between them; encoding the parsed JSON again could give other bytes.
        if (!firmaValida(it->second.get(), idToken.substr(0, punto2), *firma))
            return rechazo("La firma de la identidad del proveedor no es válida.");
    }

    // Issuer: one of the provider's, with the token's tenant where the issuer names one.
    std::string iss = texto(carga, "iss");
    bool emisorBueno = false;
    for (std::string e : p->emisores) {
        if (const auto pos = e.find("{tenantid}"); pos != std::string::npos) {
            const std::string tid = texto(carga, "tid");
            // Without a tenant the pattern cannot be completed, so this issuer cannot match.
            if (tid.empty())
                continue;
            // 10 is the length of "{tenantid}". With a "tid" of "abc" the expected issuer ends in
            // "/abc/v2.0".
            e.replace(pos, 10, tid);
        }
        emisorBueno = emisorBueno || (!iss.empty() && iss == e);
    }
    if (!emisorBueno)
        return rechazo("La identidad no la emitió el proveedor esperado.");
    if (!audienciaIncluye(carga, p->clienteId))
        return rechazo("La identidad del proveedor es para otra aplicación.");
    const qint64 ahora = m_reloj.ahora().toMSecsSinceEpoch();
    const auto exp = fechaMs(carga, "exp");
    // "exp" is mandatory: a token without a usable one is refused. One that expires at 12:00:00 is
    // still accepted at 12:01:00.
    if (!exp || *exp + kHolguraMs < ahora)
        return rechazo("La identidad del proveedor caducó. Vuelve a intentarlo.");
    // "iat" and "nbf" are optional, and one that is not a usable number counts as absent. Each
    // refuses the token only when it lies more than a minute ahead.
    if (const auto iat = fechaMs(carga, "iat"); iat && *iat - kHolguraMs > ahora)
        return rechazo("La identidad del proveedor no es válida.");
    if (const auto nbf = fechaMs(carga, "nbf"); nbf && *nbf - kHolguraMs > ahora)
        return rechazo("La identidad del proveedor todavía no es válida.");
    const std::string nonceToken = texto(carga, "nonce");
    // A nonce in the token must match the caller's even where the provider does not require one.
    // contains() also catches a "nonce" that is not a string, which texto() would make look
    // absent.
    if ((p->exigeNonce || !nonceToken.empty() || carga.contains("nonce"))
        && (nonce.empty() || !Tokens::iguales(nonceToken, nonce)))
        return rechazo("La identidad del proveedor no corresponde a esta petición.");
    // The subject is what identifies the person at the provider, so a token without one is
    // refused; the limit is counted in bytes.
    const std::string sub = texto(carga, "sub");
    if (sub.empty() || sub.size() > 255)
        return rechazo("La identidad del proveedor no dice quién entró.");

    IdentidadExterna id;
    id.proveedor = p->id;
    id.sujeto = sub;
    const std::string correo = Cuentas::normalizarCorreo(texto(carga, "email"));
    // A missing or invalid address does not fail the sign-in: the identity simply goes without
    // one.
    if (Cuentas::correoValido(correo)) {
        id.correo = correo;
        auto v = carga.find("email_verified");
        // The claim is accepted as a boolean or as the string "true"; anything else counts as not
        // verified.
        const bool verificado = v != carga.end()
                             && ((v->is_boolean() && v->get<bool>()) || (v->is_string() && v->get<std::string>() == "true"));
        // Both are needed: with the Microsoft settings the address stays unproven even if the
        // token says it is verified.
        id.correoProbado = p->correoProbado && verificado;
    }
    id.nombre = Cuentas::recortar(texto(carga, "name"), 1024);
    const std::string foto = texto(carga, "picture");
    // rfind from position 0 tests only the start of the string. A picture with another scheme is
    // left out without refusing the identity.
    if (foto.rfind("https://", 0) == 0)
        id.foto = Cuentas::recortar(foto, 4096);
    R r;
    r.valor = std::move(id);
    return r;
}

} // namespace service
