/*
 * Holds a 64-byte Ed25519 signing key and a 32-byte hash key, and issues and checks tokens and
 * hashes with them. An instance comes from abrir (two binary files), deArchivo (one text file) or
 * deSecretos (the text itself); the public key is derived last, so an object handed out is
 * complete and its const methods only read it. firmar and verificar work over the same three-part
 * text, while resumen uses the hash key alone. The static helpers encode, compare and draw random
 * texts without an instance.
 */
#include "service/cuentas/Tokens.h"

#include "platform/db/Json.h"

#include <sodium.h>

#include <cerrno>
#include <functional>
#include <vector>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace service {

namespace {

// Reads exactly `n` bytes from `ruta`, creating the file with `crear` when it
// does not exist. The file is created with O_EXCL and mode 0600 so that it is
// never readable by others, not even for an instant.
bool secretoEnArchivo(const std::filesystem::path &ruta, unsigned char *dest, std::size_t n,
                      const std::function<void(unsigned char *)> &crear, std::string *error)
{
    // O_NOFOLLOW makes a symlink at this path fail with ELOOP, not ENOENT, so it ends in the open
    // error below instead of the creation branch.
    int fd = ::open(ruta.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0 && errno == ENOENT) {
        std::vector<unsigned char> nuevo(n);
        crear(nuevo.data());
        int w = ::open(ruta.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (w >= 0) {
            // The key counts as made only once it is whole and flushed. A partial file is removed,
            // or the next start would find it and report a damaged key.
            bool bien = ::write(w, nuevo.data(), n) == static_cast<ssize_t>(n) && ::fsync(w) == 0;
            ::close(w);
            sodium_memzero(nuevo.data(), n);
            if (!bien) {
                ::unlink(ruta.c_str());
                if (error) *error = "No se pudo escribir " + ruta.filename().string();
                return false;
            }
        } else if (errno != EEXIST) { // another thread or process may have made it meanwhile
            if (error) *error = "No se pudo crear " + ruta.filename().string() + ": " + std::strerror(errno);
            return false;
        }
        // The creator and the loser of an O_EXCL race both read the file back, so `dest` gets what
        // the file holds and not a key that was drawn but never stored.
        fd = ::open(ruta.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    if (fd < 0) {
        if (error) *error = "No se pudo abrir " + ruta.filename().string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat st{};
    if (::fstat(fd, &st) == 0 && (st.st_mode & 077) != 0)
        ::fchmod(fd, 0600); // a key copied in with loose permissions is tightened, not refused
    std::size_t leidos = 0;
    // read() may give fewer bytes than asked for, so it is repeated. End of file or an error
    // leaves `leidos` short, which the check after the loop reports.
    while (leidos < n) {
        ssize_t r = ::read(fd, dest + leidos, n - leidos);
        if (r <= 0)
            break;
        leidos += static_cast<std::size_t>(r);
    }
    ::close(fd);
    if (leidos != n) {
        if (error) *error = "El archivo " + ruta.filename().string() + " está dañado (tamaño inesperado)";
        return false;
    }
    return true;
}

} // namespace

// Loads both keys or gives none. A key file already made stays in place when a later step fails,
// and the next call reads it instead of drawing another. Replacing "clave-firma" voids the tokens
// signed so far; replacing "clave-resumen" leaves stored hashes that no secret matches any more.
std::unique_ptr<Tokens> Tokens::abrir(const std::filesystem::path &carpeta, std::string *error)
{
    if (sodium_init() < 0) {
        if (error) *error = "No se pudo iniciar libsodium";
        return nullptr;
    }
    std::error_code ec;
    std::filesystem::create_directories(carpeta, ec);
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<Tokens> t(new Tokens);
    // The && stops at the first failure: the second file is not touched and `error` keeps the
    // first reason.
    bool bien = secretoEnArchivo(carpeta / "clave-firma", t->m_firma.data(), t->m_firma.size(),
                                 [](unsigned char *sk) {
                                     unsigned char pk[crypto_sign_PUBLICKEYBYTES];
                                     crypto_sign_keypair(pk, sk);
                                 }, error)
        && secretoEnArchivo(carpeta / "clave-resumen", t->m_resumen.data(), t->m_resumen.size(),
                            [](unsigned char *k) { randombytes_buf(k, 32); }, error);
    if (!bien)
        return nullptr;
    // The public key is not stored in a file; it is taken from the secret key, so the two cannot
    // disagree.
    crypto_sign_ed25519_sk_to_pk(t->m_publica.data(), t->m_firma.data());
    return t;
}

// Gives "" when libsodium cannot start, which deSecretos then refuses for its length.
std::string Tokens::secretosNuevos()
{
    if (sodium_init() < 0)
        return {};
    unsigned char sk[crypto_sign_SECRETKEYBYTES], pk[crypto_sign_PUBLICKEYBYTES], k[32];
    crypto_sign_keypair(pk, sk);
    randombytes_buf(k, sizeof k);
    // 128 hex digits, the colon, 64 hex digits and a final NUL make 194. sodium_bin2hex ends each
    // part with a NUL: the first, at index 128, becomes the colon and the last is popped, leaving
    // 193 characters.
    std::string texto(2 * sizeof sk + 1 + 2 * sizeof k + 1, '\0');
    sodium_bin2hex(texto.data(), 2 * sizeof sk + 1, sk, sizeof sk);
    texto[2 * sizeof sk] = ':';
    sodium_bin2hex(texto.data() + 2 * sizeof sk + 1, 2 * sizeof k + 1, k, sizeof k);
    texto.pop_back();
    sodium_memzero(sk, sizeof sk);
    sodium_memzero(k, sizeof k);
    return texto;
}

// Opens the file, making it first if allowed, then checks it, takes its first line and hands that
// to deSecretos. `creado` turns true only when this call wrote the file; a call that loses the
// creation race leaves it false and reads the other instance's keys.
std::unique_ptr<Tokens> Tokens::deArchivo(const std::filesystem::path &ruta, bool crearSiFalta, bool *creado,
                                         std::string *error)
{
    if (creado)
        *creado = false;
    const std::string nombre = ruta.string();
    int fd = ::open(ruta.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && crearSiFalta) {
        std::string nuevo = secretosNuevos() + "\n";
        const int w = ::open(ruta.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (w >= 0) {
            const bool bien = ::write(w, nuevo.data(), nuevo.size()) == static_cast<ssize_t>(nuevo.size())
                           && ::fsync(w) == 0;
            ::close(w);
            sodium_memzero(nuevo.data(), nuevo.size());
            if (!bien) {
                ::unlink(ruta.c_str());
                if (error) *error = "No se pudo escribir el archivo de claves " + nombre + ".";
                return nullptr;
            }
            if (creado)
                *creado = true;
        } else if (errno != EEXIST) { // another instance on the same folder may have made it meanwhile
            sodium_memzero(nuevo.data(), nuevo.size());
            if (error) *error = "No se pudo crear el archivo de claves " + nombre + ": " + std::strerror(errno) + ".";
            return nullptr;
        }
        sodium_memzero(nuevo.data(), nuevo.size());
        fd = ::open(ruta.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        if (error) *error = "No se pudo abrir el archivo de claves " + nombre + ": " + std::strerror(errno) + ".";
        return nullptr;
    }
    struct stat st{};
    // The type and mode are read from the open descriptor, not the path, so the file checked is
    // the one read even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (error) *error = "El archivo de claves " + nombre + " no es un archivo normal; no se usa.";
        return nullptr;
    }
    // As with the database's password file: keys others may read are not used (whoever reads
    // them can sign in as anyone).
    if ((st.st_mode & 077) != 0) {
        ::close(fd);
        if (error)
            *error = "El archivo de claves " + nombre
                   + " pueden leerlo otros usuarios; no se usa. Déjalo solo para su dueño (chmod 600).";
        return nullptr;
    }
    // 256 bytes hold the 193-character line and its line break with room to spare; what follows in
    // a longer file is not read.
    std::string texto(256, '\0');
    std::size_t leidos = 0;
    while (leidos < texto.size()) {
        const ssize_t r = ::read(fd, texto.data() + leidos, texto.size() - leidos);
        if (r <= 0)
            break;
        leidos += static_cast<std::size_t>(r);
    }
    ::close(fd);
    texto.resize(leidos);
    // Without a line break `salto` is npos and substr takes the whole text, so a file lacking the
    // final newline still loads.
    const std::size_t salto = texto.find_first_of("\r\n");
    std::string linea = texto.substr(0, salto);
    sodium_memzero(texto.data(), texto.size());
    auto t = deSecretos(linea);
    sodium_memzero(linea.data(), linea.size());
    if (!t && error)
        *error = "El archivo de claves " + nombre + " no tiene la forma esperada (está dañado o no es un "
                 "archivo de claves de Tandelo); no se modifica.";
    return t;
}

std::unique_ptr<Tokens> Tokens::deSecretos(const std::string &secretos)
{
    if (sodium_init() < 0)
        return nullptr;
    std::unique_ptr<Tokens> t(new Tokens);
    const std::size_t n = t->m_firma.size() * 2;
    // The exact length comes first because the code below indexes by it: 128 + 1 + 64 = 193, with
    // the colon at index 128.
    if (secretos.size() != n + 1 + t->m_resumen.size() * 2 || secretos[n] != ':')
        return nullptr;
    std::size_t leidos = 0;
    // With no ignore list and no end pointer, sodium_hex2bin fails on a character that is not hex,
    // and `leidos` confirms that the key was filled completely.
    if (sodium_hex2bin(t->m_firma.data(), t->m_firma.size(), secretos.data(), n, nullptr, &leidos, nullptr) != 0
        || leidos != t->m_firma.size())
        return nullptr;
    if (sodium_hex2bin(t->m_resumen.data(), t->m_resumen.size(), secretos.data() + n + 1, secretos.size() - n - 1,
                       nullptr, &leidos, nullptr) != 0
        || leidos != t->m_resumen.size())
        return nullptr;
    crypto_sign_ed25519_sk_to_pk(t->m_publica.data(), t->m_firma.data());
    return t;
}

// The length libsodium gives counts a final NUL, which the resize drops: 32 bytes need a buffer of
// 44 and give 43 characters.
std::string Tokens::base64url(const std::string &bytes)
{
    const int variante = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    std::string salida(sodium_base64_encoded_len(bytes.size(), variante), '\0');
    sodium_bin2base64(salida.data(), salida.size(), reinterpret_cast<const unsigned char *>(bytes.data()),
                      bytes.size(), variante);
    salida.resize(std::strlen(salida.c_str()));
    return salida;
}

std::optional<std::string> Tokens::desdeBase64url(const std::string &texto)
{
    // Four characters decode to three bytes, so a buffer as long as the text is always enough;
    // `largo` then trims it.
    std::string salida(texto.size(), '\0');
    std::size_t largo = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char *>(salida.data()), salida.size(), texto.data(),
                          texto.size(), nullptr, &largo, nullptr, sodium_base64_VARIANT_URLSAFE_NO_PADDING)
        != 0)
        return std::nullopt;
    salida.resize(largo);
    return salida;
}

// The signature covers the encoded header, the dot and the encoded payload, exactly as sent. Its
// 64 bytes add 86 characters after the second dot.
std::string Tokens::firmar(const nlohmann::json &carga) const
{
    static const std::string cabecera = base64url(R"({"alg":"EdDSA","typ":"JWT"})");
    // Invalid UTF-8 in a text becomes U+FFFD instead of throwing: a stored name, whatever
    // its bytes, can never make an account unable to get a token.
    std::string cuerpo = cabecera + "." + base64url(db::dumpJson(carga));
    unsigned char firma[crypto_sign_BYTES];
    crypto_sign_detached(firma, nullptr, reinterpret_cast<const unsigned char *>(cuerpo.data()), cuerpo.size(),
                         m_firma.data());
    return cuerpo + "." + base64url(std::string(reinterpret_cast<char *>(firma), sizeof firma));
}

// Goes from cheap checks to costly ones: length, shape, decoding, signature, and only then JSON,
// so the parser sees only content signed with this key.
std::optional<nlohmann::json> Tokens::verificar(const std::string &token) const
{
    if (token.size() > 8192)
        return std::nullopt;
    // Exactly two dots are accepted: "a.b" leaves p2 at npos, and "a.b.c.d" has a third dot after
    // p2.
    auto p1 = token.find('.');
    auto p2 = p1 == std::string::npos ? std::string::npos : token.find('.', p1 + 1);
    if (p2 == std::string::npos || token.find('.', p2 + 1) != std::string::npos)
        return std::nullopt;
    auto cabecera = desdeBase64url(token.substr(0, p1));
    auto carga = desdeBase64url(token.substr(p1 + 1, p2 - p1 - 1));
    auto firma = desdeBase64url(token.substr(p2 + 1));
    // The verifier takes a bare pointer and reads 64 bytes, so a shorter signature must be turned
    // away here.
    if (!cabecera || !carga || !firma || firma->size() != crypto_sign_BYTES)
        return std::nullopt;
    // The received text is verified as it stands; encoding the decoded parts again could give
    // different bytes.
    const std::string cuerpo = token.substr(0, p2);
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(firma->data()),
                                    reinterpret_cast<const unsigned char *>(cuerpo.data()), cuerpo.size(),
                                    m_publica.data())
        != 0)
        return std::nullopt;
    // Parsing with exceptions off yields a discarded value for bad JSON, which is_object()
    // rejects.
    auto cab = nlohmann::json::parse(*cabecera, nullptr, false);
    if (!cab.is_object() || cab.value("alg", "") != "EdDSA")
        return std::nullopt;
    auto j = nlohmann::json::parse(*carga, nullptr, false);
    if (!j.is_object())
        return std::nullopt;
    return j;
}

// The same secret and key always give the same 64 hex digits, so a presented secret can be hashed
// again and matched against the stored text.
std::string Tokens::resumen(const std::string &secreto) const
{
    unsigned char h[32];
    crypto_generichash(h, sizeof h, reinterpret_cast<const unsigned char *>(secreto.data()), secreto.size(),
                       m_resumen.data(), m_resumen.size());
    char hex[65];
    sodium_bin2hex(hex, sizeof hex, h, sizeof h);
    return hex;
}

bool Tokens::iguales(const std::string &a, const std::string &b)
{
    // sodium_memcmp takes a single length, so the sizes must match before it reads both texts.
    if (a.size() != b.size())
        return false;
    return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string Tokens::aleatorio(std::size_t bytes)
{
    std::string b(bytes, '\0');
    randombytes_buf(b.data(), b.size());
    return base64url(b);
}

std::string Tokens::idAleatorio(std::size_t largo)
{
    // sizeof counts the closing NUL, hence the minus one: indexes run from 0 to 61.
    // randombytes_uniform avoids the bias a plain modulo would give.
    static const char alfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string s(largo, 'a');
    for (auto &c : s)
        c = alfabeto[randombytes_uniform(sizeof alfabeto - 1)];
    return s;
}

namespace {
// Upper-case letters and digits without the ones easily confused (0/O, 1/I/L).
constexpr std::string_view kAlfabetoLegible = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
}

// The defaults give a shape like "ABCD-2345": eight draws from 31 characters, with dashes only
// between groups.
std::string Tokens::codigoLegible(int grupos, int grupo)
{
    std::string s;
    for (int g = 0; g < grupos; ++g) {
        if (g > 0)
            s += '-';
        for (int i = 0; i < grupo; ++i)
            s += kAlfabetoLegible[randombytes_uniform(static_cast<std::uint32_t>(kAlfabetoLegible.size()))];
    }
    return s;
}

// Dashes and spaces are dropped wherever they stand and the dashes are put back by position, so
// "abcd 23-45" becomes "ABCD-2345". A character outside the alphabet, such as 0 or O, refuses the
// whole code and is not swapped for a lookalike.
std::optional<std::string> Tokens::leerCodigoLegible(std::string_view dado, int grupos, int grupo)
{
    std::string limpio;
    for (const char c : dado) {
        if (c == '-' || c == ' ')
            continue;
        const char m = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        if (kAlfabetoLegible.find(m) == std::string_view::npos)
            return std::nullopt;
        limpio += m;
    }
    if (limpio.size() != static_cast<std::size_t>(grupos * grupo))
        return std::nullopt;
    std::string s;
    for (int g = 0; g < grupos; ++g) {
        if (g > 0)
            s += '-';
        s += limpio.substr(static_cast<std::size_t>(g * grupo), static_cast<std::size_t>(grupo));
    }
    return s;
}

// The code is text, not a number: leading zeros count, as in "004217".
std::string Tokens::codigoNumerico(int digitos)
{
    std::string s(static_cast<std::size_t>(digitos), '0');
    for (auto &c : s)
        c = static_cast<char>('0' + randombytes_uniform(10));
    return s;
}

std::string Tokens::clavePublica() const
{
    return base64url(std::string(reinterpret_cast<const char *>(m_publica.data()), m_publica.size()));
}

} // namespace service
