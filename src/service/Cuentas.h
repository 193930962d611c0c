#pragma once
// Accounts of the embedded service: e-mail and password sign-up and sign-in
// (argon2id), custom tokens exchanged for a session, Ed25519 ID tokens that
// expire after an hour and are renewed with a refresh token, profile changes,
// password change (recent sign-in) and reset, sign-out; plus the server-side
// state the callable functions keep about accounts: e-mail codes, confirmed
// addresses and device passes. Everything lives in its own SQLite file in the
// service's data folder (mode 0600); secrets are stored only as keyed hashes.
//
// Thread-safe: every call takes the one connection's lock; password hashing
// runs outside it. Time comes from the `Reloj` given (tests pass a fake one).
#include "platform/base/Reloj.h"
#include "service/Tokens.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace service {

// The authentication error codes clients map to their texts.
enum class ErrorCuenta : int {
    ninguno = 0,
    credencialInvalida = 17004,
    deshabilitada = 17005,
    metodoNoHabilitado = 17006,
    correoEnUso = 17007,
    correoInvalido = 17008,
    contrasenaIncorrecta = 17009,
    demasiadosIntentos = 17010,
    sinUsuario = 17011,
    otraCredencial = 17012,
    requiereEntradaReciente = 17014,
    tokenInvalido = 17017,
    red = 17020,
    sesionCaducada = 17021,
    contrasenaDebil = 17026,
};
// A Spanish sentence for a code, for logs and the wire's "message".
std::string textoErrorCuenta(ErrorCuenta e);

struct UsuarioCuenta {
    std::string uid;
    std::string correo;
    std::string nombre;
    std::string telefono;
    std::string fotoUrl;
    bool correoVerificado = false;
    std::vector<std::string> proveedores; // "password", "custom"...
    bool tieneContrasena = false;
    bool deshabilitada = false;
    qint64 creadoMs = 0;
    friend bool operator==(const UsuarioCuenta &, const UsuarioCuenta &) = default;
};
nlohmann::json aJson(const UsuarioCuenta &u);

struct SesionCuenta {
    UsuarioCuenta usuario;
    std::string idToken;
    std::string refreshToken;
    qint64 expiraMs = 0; // when `idToken` stops being accepted
};

// What a valid ID token says about its bearer.
struct IdentidadVerificada {
    std::string uid;
    std::string correo;
    bool correoVerificado = false;
    qint64 entradaMs = 0; // when the bearer last proved a credential
    qint64 emitidoMs = 0;
};

template <class T>
struct ResultadoCuenta {
    T valor{};
    ErrorCuenta error = ErrorCuenta::ninguno;
    bool ok() const { return error == ErrorCuenta::ninguno; }
    static ResultadoCuenta fallo(ErrorCuenta e) { ResultadoCuenta r; r.error = e; return r; }
};

class Cuentas {
public:
    struct Opciones {
        // argon2id cost; tests lower it. Defaults are libsodium's interactive level.
        unsigned long long opsContrasena = 0;
        std::size_t memContrasena = 0;
        qint64 vidaIdTokenMs = 3600 * 1000;
        qint64 vidaTokenPersonalizadoMs = 3600 * 1000;
        qint64 entradaRecienteMs = 5 * 60 * 1000;   // window for a password change
        int fallosPermitidos = 10;                  // wrong passwords per address...
        qint64 ventanaFallosMs = 15 * 60 * 1000;    // ...within this window, then 17010
        qint64 vidaCodigoMs = 10 * 60 * 1000;
        int intentosCodigo = 5;
        int enviosPorHora = 5;
        qint64 vidaConfirmacionMs = 60 * 60 * 1000; // a code-confirmed address stays good this long
        qint64 vidaPaseMs = 90LL * 24 * 3600 * 1000;
        qint64 renovarPaseMs = 10LL * 24 * 3600 * 1000;
        int canjesPorMinuto = 10;
    };

    // Opens (creating) "cuentas.sqlite3" and the keys under `carpeta`.
    static std::unique_ptr<Cuentas> abrir(const std::filesystem::path &carpeta, Reloj &reloj,
                                          Opciones opciones, std::string *error = nullptr);
    static std::unique_ptr<Cuentas> abrir(const std::filesystem::path &carpeta, Reloj &reloj,
                                          std::string *error = nullptr)
    {
        return abrir(carpeta, reloj, Opciones{}, error);
    }
    ~Cuentas();

    Tokens &tokens() { return *m_tokens; }
    qint64 ahoraMs() const;

    // Sessions.
    ResultadoCuenta<SesionCuenta> crearConCorreo(const std::string &correo, const std::string &contrasena);
    ResultadoCuenta<SesionCuenta> entrarConCorreo(const std::string &correo, const std::string &contrasena);
    ResultadoCuenta<SesionCuenta> entrarConTokenPersonalizado(const std::string &token);
    ResultadoCuenta<SesionCuenta> refrescar(const std::string &refreshToken);
    // Revokes one refresh token (sign-out). Unknown tokens are ignored.
    void cerrarSesion(const std::string &refreshToken);
    // Revokes every refresh token and every ID token issued so far for `uid`.
    void revocarSesiones(const std::string &uid);

    // None for a bad signature, a wrong kind, an expired token, a missing or
    // disabled account, or a token issued before the account's sessions were revoked.
    std::optional<IdentidadVerificada> verificarIdToken(const std::string &idToken) const;
    // A single-use token that `entrarConTokenPersonalizado` exchanges for a session.
    std::string crearTokenPersonalizado(const std::string &uid);

    // Accounts.
    std::optional<UsuarioCuenta> usuario(const std::string &uid) const;
    std::optional<UsuarioCuenta> usuarioPorCorreo(const std::string &correo) const;
    ResultadoCuenta<UsuarioCuenta> actualizarPerfil(const std::string &uid, const std::optional<std::string> &nombre,
                                                     const std::optional<std::string> &fotoUrl);
    // Needs an ID token whose sign-in is recent (17014 otherwise). Revokes every
    // other session and answers with a fresh one.
    ResultadoCuenta<SesionCuenta> cambiarContrasena(const std::string &idToken, const std::string &nueva);
    // Removes the password (an address owner took the account over by code).
    void quitarContrasena(const std::string &uid);
    void marcarCorreoVerificado(const std::string &uid);
    // Links `correo` (verified) to `uid`; 17007 when another account has it.
    ErrorCuenta fijarCorreo(const std::string &uid, const std::string &correo);
    void deshabilitar(const std::string &uid, bool deshabilitada);

    // Password reset: a single-use code for the address (none when no account
    // or when the address had its hourly sends), then the code and a new password.
    std::optional<std::string> crearCodigoRestablecimiento(const std::string &correo);
    ErrorCuenta restablecerContrasena(const std::string &correo, const std::string &codigo, const std::string &nueva);

    // E-mail codes. `emitirCodigo` gives the code to mail, or a reason
    // ("limite"); `comprobarCodigo` gives "" when it matches, else "caducado",
    // "agotado", "codigo" or "sin_codigo". A matched code is spent.
    struct CodigoEmitido { std::string codigo; std::string motivo; };
    CodigoEmitido emitirCodigo(const std::string &correo, const std::string &proposito);
    std::string comprobarCodigo(const std::string &correo, const std::string &proposito, const std::string &codigo);
    // An address proved by code before its account exists (sign-up).
    void anotarConfirmacion(const std::string &correo);
    bool confirmacionVigente(const std::string &correo) const;

    // Device passes: a secret bound to an account and a device id.
    std::string registrarPase(const std::string &uid, const std::string &deviceId, const std::string &plataforma,
                              const std::string &nombre);
    struct Canje { std::string motivo; std::string secretoNuevo; }; // motivo "" = accepted
    Canje canjearPase(const std::string &llamante, const std::string &uid, const std::string &deviceId,
                      const std::string &secreto);
    void olvidarPase(const std::string &uid, const std::string &deviceId);

    static std::string normalizarCorreo(const std::string &correo);
    static bool correoValido(const std::string &correo);
    static bool contrasenaValida(const std::string &contrasena);

private:
    Cuentas(Reloj &reloj, Opciones opciones);
    bool migrar(std::string *error);
    std::optional<UsuarioCuenta> leerUsuario(const char *donde, const std::string &valor) const;
    SesionCuenta nuevaSesion(const UsuarioCuenta &u, qint64 entradaMs, const std::string &refresh = {});
    std::string idToken(const UsuarioCuenta &u, qint64 entradaMs);
    std::string hashContrasena(const std::string &contrasena) const;
    bool fallosExcedidos(const std::string &correo);
    void anotarFallo(const std::string &correo);
    bool anotarEnvio(const std::string &correo, qint64 ahora);
    void agregarProveedor(const std::string &uid, const std::string &proveedor);

    Reloj &m_reloj;
    Opciones m_op;
    std::unique_ptr<Tokens> m_tokens;
    sqlite3 *m_db = nullptr;
    mutable std::recursive_mutex m_mutex;
};

} // namespace service
