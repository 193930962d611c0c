#pragma once
// Accounts of the embedded service: e-mail and password sign-up and sign-in
// (argon2id), custom tokens exchanged for a session, Ed25519 ID tokens that
// expire after an hour and are renewed with a refresh token, profile changes,
// password change (recent sign-in) and reset, sign-out; plus the server-side
// state the callable functions keep about accounts: e-mail codes, confirmed
// addresses and device passes. Everything lives in its own SQLite file in the
// service's data folder (mode 0600) or, for several instances, in the PostgreSQL database
// they share (Opciones::postgres; docs/postgresql.md); secrets are stored only as keyed hashes.
//
// Thread-safe: every call takes the one connection's lock; password hashing
// runs outside it, on a bounded pool of its own (TurnosContrasena). Time comes from the `Reloj` given (tests pass a fake one).
#include "platform/base/Reloj.h"
#include "service/cuentas/Tokens.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace cuentas_sql {
class Conexion;
class Transaccion;
}

namespace service {

// The authentication error codes clients map to their texts. `noDisponible` is the service's
// own: the accounts file could not be written (full disk, read-only file, I/O error) or the
// password work is saturated; it travels as HTTP 503 / UNAVAILABLE with its own sentence.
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
    fotoInvalida = 17061, // a photo address that is no web address (DireccionImagen.h)
    noDisponible = 503,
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
    qint64 expiraMs = 0;
    // The sign-in session the token was minted under, as `Identidad::sesion` carries it
    // (opaque outside Cuentas; `restante` reads it back).
    std::string sesion;
};

// A value, or the error that stopped it. `mensaje` is the sentence for the error when it is
// more precise than textoErrorCuenta's (noDisponible says what failed).
template <class T>
struct [[nodiscard]] ResultadoCuenta {
    T valor{};
    ErrorCuenta error = ErrorCuenta::ninguno;
    std::string mensaje;
    // What a client tells its user apart under one code (the wire's "motivo"): a reset code's
    // "codigo", "usado", "caducado" or "agotado", and "contrasena" for a session or a reset code
    // that ended because the password changed. Empty otherwise.
    std::string motivo;
    bool ok() const { return error == ErrorCuenta::ninguno; }
    std::string texto() const { return mensaje.empty() ? textoErrorCuenta(error) : mensaje; }
    static ResultadoCuenta fallo(ErrorCuenta e, std::string mensaje = {}, std::string motivo = {})
    {
        ResultadoCuenta r;
        r.error = e;
        r.mensaje = std::move(mensaje);
        r.motivo = std::move(motivo);
        return r;
    }
    template <class U>
    static ResultadoCuenta fallo(const ResultadoCuenta<U> &otro) { return fallo(otro.error, otro.mensaje, otro.motivo); }
};
// What an operation that gives nothing back answers.
using HechoCuenta = ResultadoCuenta<bool>;

// Who an outside identity provider says signed in, once its token was verified
// (VerificadorExterno, ProveedoresExternos.h).
struct IdentidadExterna {
    std::string proveedor;   // "google.com", "microsoft.com"
    std::string sujeto;      // the provider's stable id of the person ("sub")
    std::string correo;      // normalised; empty when the token has none
    bool correoProbado = false;   // the provider vouches for the address
    std::string nombre;
    std::string foto;
};

// A provider sign-in: the session, and whether it made the account.
struct EntradaExterna {
    SesionCuenta sesion;
    bool nueva = false;
};

class TurnosContrasena;

// The device pass of whoever asks for a password change or reset: kept when its secret matches,
// while every other device's pass of the account goes.
struct PaseDelLlamante {
    std::string deviceId;
    std::string secreto;
};

class Cuentas {
public:
    struct Opciones {
        // argon2id cost; tests lower it. Defaults are libsodium's interactive level.
        unsigned long long opsContrasena = 0;
        std::size_t memContrasena = 0;
        // Password hashing runs on a pool of its own: this many threads, and at most this many
        // requests waiting for one; beyond that a request is refused at once (noDisponible)
        // instead of holding one of the service's shared workers. By default (0 and -1) from
        // the machine: 1 or 2 threads, and no more than half of the shared workers (one per
        // core) ever held by password work.
        int hilosContrasena = 0;
        int esperaContrasena = -1;
        qint64 vidaIdTokenMs = 3600 * 1000;
        // A one-click token is exchanged the moment it is handed out (the app does so at once,
        // its tries over within seconds): a minute, not the ID token's hour.
        qint64 vidaTokenPersonalizadoMs = 60 * 1000;
        qint64 entradaRecienteMs = 5 * 60 * 1000;   // window for a password change or a new device pass
        int fallosPermitidos = 10;                  // wrong passwords per address...
        qint64 ventanaFallosMs = 15 * 60 * 1000;    // ...within this window, then 17010
        qint64 vidaCodigoMs = 10 * 60 * 1000;
        int intentosCodigo = 5;
        int enviosPorHora = 5;
        qint64 vidaConfirmacionMs = 60 * 60 * 1000; // a code-confirmed address stays good this long
        qint64 vidaPaseMs = 90LL * 24 * 3600 * 1000;
        qint64 renovarPaseMs = 10LL * 24 * 3600 * 1000;
        int canjesPorMinuto = 10;   // pass redemptions a minute by one caller (signed out: from one address group)...
        int canjesPorGrupo = 30;    // ...and signed out, by one address group whatever the account
        // The SQLite VFS the accounts file is opened with, by name; empty: the default. Tests
        // name one that fails writes as a full disk or a read-only file would.
        std::string vfs;
        // A PostgreSQL connection string (no password in it): the accounts, their counters and
        // the signing keys live in that database, shared by every instance on it, instead of
        // in the data folder. The password as for the documents: the first line of
        // `postgresClaveArchivo`, or libpq's PGPASSWORD / PGPASSFILE / ~/.pgpass.
        std::string postgres;
        std::string postgresClaveArchivo;
        // The file of the keys that sign tokens and hash secrets (Tokens::deArchivo): on
        // PostgreSQL the same file (a copy) for every instance, so each verifies the others'
        // tokens; the database never holds them. Empty: on PostgreSQL "claves-cuentas" in the
        // data folder, made on first start; on SQLite the keys of the data folder as always.
        std::string archivoClaves;
    };

    // Opens (creating) "cuentas.sqlite3" and the keys under `carpeta` or, with
    // `opciones.postgres`, the accounts' tables in that database (the keys from
    // `opciones.archivoClaves`). Refuses, with a
    // sentence in `error`, a damaged file, a read-only one and a file or database of a newer
    // version.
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
    // The pool password hashing runs on (tests fill it to check it is bounded).
    TurnosContrasena &turnosContrasena() { return *m_turnos; }

    // Every call that writes either stores all it must (and then answers) or stores nothing
    // and answers noDisponible: no session, code or password change is granted unstored.

    // Sessions.
    // `admitir`, when given, is asked once the address and password passed their checks and a
    // turn on the password pool is held, right before hashing (a sign-up allowance: an invalid
    // sign-up, one whose address is taken, or one refused with 503 is never counted); false
    // refuses with demasiadosIntentos.
    ResultadoCuenta<SesionCuenta> crearConCorreo(const std::string &correo, const std::string &contrasena,
                                                 const std::function<ResultadoCuenta<bool>()> &admitir = {});
    // A wrong password is counted before the password is checked; when the count cannot be
    // stored, the password is not checked at all.
    ResultadoCuenta<SesionCuenta> entrarConCorreo(const std::string &correo, const std::string &contrasena);
    ResultadoCuenta<SesionCuenta> entrarConTokenPersonalizado(const std::string &token);
    // Signs in with an outside provider's identity. The provider's account stays tied to the
    // account it first reached. Otherwise: when the provider vouches for an address that an
    // account already has, that account is reached, its address counts as verified and, when it
    // was never verified, its password goes and its sessions end (whoever proves an address
    // owns its account); an address the provider does not vouch for that an account has is
    // 17012; else a new account (with the address only when vouched for, since addresses are
    // unique and an unproved one would lock the real owner out).
    ResultadoCuenta<EntradaExterna> entrarConIdentidadExterna(const IdentidadExterna &id);
    ResultadoCuenta<SesionCuenta> refrescar(const std::string &refreshToken);
    // Revokes one refresh token and the ID tokens minted under it (sign-out). Unknown tokens are ignored.
    HechoCuenta cerrarSesion(const std::string &refreshToken);
    // Revokes every refresh token and every ID token issued so far for `uid`, and its device passes.
    HechoCuenta revocarSesiones(const std::string &uid);

    // None for a bad signature, a wrong kind, an expired token, a missing or disabled
    // account, a token issued before the account's sessions were revoked or under a session
    // that was signed out.
    std::optional<IdentidadVerificada> verificarIdToken(const std::string &idToken) const;
    // A single-use token that `entrarConTokenPersonalizado` exchanges for a session, within
    // `vidaTokenPersonalizadoMs` and only while the account's sessions stand: it carries the
    // account's generation, so whatever ends them all (revocarEnTransaccion, disabling) voids it
    // too. Empty when the account could not be read; a token for an account that does not exist
    // is exchanged for sinUsuario.
    std::string crearTokenPersonalizado(const std::string &uid);

    // How long an identity taken from an ID token still stands, in milliseconds: 0 once the
    // token expired, its session was signed out or its account's sessions were revoked (or
    // the account disabled) since. From memory: cheap, for holders that ask often. On
    // PostgreSQL, where another instance may have ended the session, the database is asked
    // again when the last answer for that session is older than 2 s.
    qint64 restante(const std::string &uid, const std::string &sesion, qint64 expiraMs) const;
    // Calls `aviso` (on the thread that ended them) each time sessions end; the subscription
    // lasts as long as the handle.
    std::shared_ptr<void> alTerminarSesiones(std::function<void()> aviso);

    // Accounts.
    std::optional<UsuarioCuenta> usuario(const std::string &uid) const;
    std::optional<UsuarioCuenta> usuarioPorCorreo(const std::string &correo) const;
    // The name is cut to 1024 bytes and the picture address to 4096, at a character boundary.
    ResultadoCuenta<UsuarioCuenta> actualizarPerfil(const std::string &uid, const std::optional<std::string> &nombre,
                                                     const std::optional<std::string> &fotoUrl);
    // Whether a sign-in at `entradaMs` (IdentidadVerificada::entradaMs) is recent enough for a
    // password change or a new device pass (`entradaRecienteMs`).
    bool entradaReciente(qint64 entradaMs) const;
    // Needs an ID token whose sign-in is recent (17014 otherwise). Revokes every
    // session (this one's too) and answers with a fresh one; every device pass goes but
    // `propio`'s.
    ResultadoCuenta<SesionCuenta> cambiarContrasena(const std::string &idToken, const std::string &nueva,
                                                    const PaseDelLlamante &propio = {});
    // The password of `uid` checked as a sign-in checks it (the try counted against its address
    // first, a right one taken back): false when wrong or when the account has none;
    // demasiadosIntentos past the sign-in limit.
    ResultadoCuenta<bool> comprobarContrasena(const std::string &uid, const std::string &contrasena);
    // Removes the password and ends every session and device pass (an address owner took the
    // account over by code).
    HechoCuenta quitarContrasena(const std::string &uid);
    HechoCuenta marcarCorreoVerificado(const std::string &uid);
    // Links `correo` (verified) to `uid`; 17007 when another account has it.
    HechoCuenta fijarCorreo(const std::string &uid, const std::string &correo);
    // Disabling ends every session of the account.
    HechoCuenta deshabilitar(const std::string &uid, bool deshabilitada);

    // Password reset: a single-use code for the address ("XXXX-XXXX", Tokens::codigoLegible;
    // none when no account or when the address had its hourly sends), then the code and a new
    // password. A code lives an hour and takes `intentosCodigo` tries, each counted before it is
    // compared; it is read in any case and with or without its dash, and a code of the older
    // long form is compared as given.
    ResultadoCuenta<std::optional<std::string>> crearCodigoRestablecimiento(const std::string &correo);
    // Ends every session and every device pass but `propio`'s, and opens a new session for the
    // caller, who has just proved both the address and the new password. A refusal is
    // credencialInvalida with its `motivo`: "codigo" (not the address's code), "usado",
    // "contrasena" (the password was changed or reset after it was mailed), "caducado" (these
    // three only for the right code) or "agotado" (its tries spent, not compared). Every change
    // or reset of the password ends the account's outstanding code, as it ends its sessions.
    ResultadoCuenta<SesionCuenta> restablecerContrasena(const std::string &correo, const std::string &codigo,
                                                        const std::string &nueva, const PaseDelLlamante &propio = {});

    // E-mail codes. `emitirCodigo` gives the code to mail, or a reason
    // ("limite"); `comprobarCodigo` gives "" when it matches, else "caducado",
    // "agotado", "codigo" or "sin_codigo". A matched code is spent; every try is counted
    // before the code is compared.
    struct CodigoEmitido { std::string codigo; std::string motivo; };
    ResultadoCuenta<CodigoEmitido> emitirCodigo(const std::string &correo, const std::string &proposito);
    ResultadoCuenta<std::string> comprobarCodigo(const std::string &correo, const std::string &proposito,
                                                 const std::string &codigo);
    // An address proved by a sign-up code before its account exists. The proof belongs to
    // whoever proved it: the holder of the secret this gives back.
    ResultadoCuenta<std::string> anotarConfirmacion(const std::string &correo);
    // Marks `uid`'s address verified when a live proof of that address matches `secreto`;
    // the proof is spent. False when there is none.
    HechoCuenta verificarConConfirmacion(const std::string &uid, const std::string &secreto);

    // Anonymous sign-ups: counts one from `direccion` (an address group) unless, within the last
    // hour, that group made `porDireccion`, or everyone `total` and that group `reserva`
    // already; false (nothing counted) then. So a handful of groups that fill the total does
    // not close sign-up to everybody else: each other group keeps `reserva` an hour. Stored with
    // the accounts, so the allowance holds across a restart and across instances.
    ResultadoCuenta<bool> admitirAlta(const std::string &direccion, int porDireccion, int total, int reserva = 3);

    // Guessing limits of other secrets (company codes): counts one try against each key, with
    // its own limit, within the wrong-password window (`ventanaFallosMs`), in the transaction
    // that checks the limits, before the secret is compared. Gives the tries' ids, to take
    // back with devolverIntentos() when the secret was right; empty (nothing counted) when one
    // key reached its limit. Stored with the accounts, as wrong passwords are.
    ResultadoCuenta<std::vector<qint64>> contarIntentos(const std::vector<std::pair<std::string, int>> &claves);
    void devolverIntentos(const std::vector<qint64> &intentos);

    // Device passes: a secret bound to an account and a device id. Whoever may have one (a
    // recent sign-in) is the caller's business (Funciones::registrarDispositivoCuenta).
    ResultadoCuenta<std::string> registrarPase(const std::string &uid, const std::string &deviceId,
                                               const std::string &plataforma, const std::string &nombre);
    // motivo "" = accepted, and then `token`: a one-click token (crearTokenPersonalizado) minted
    // under the generation read with the pass, so that a pass revoked right after it was read
    // leaves no token that outlives it.
    struct Canje { std::string motivo; std::string secretoNuevo; std::string token; };
    // Each try is counted, and stored, before the secret is compared, within a minute: against
    // `llamante` (canjesPorMinuto) or, given a signed-out caller's address group
    // (ServidorHttp::grupoDe), against `llamante` from that group (canjesPorMinuto) and against
    // the group (canjesPorGrupo), so that tries from elsewhere never spend the owner's; "limite"
    // past one, nothing counted.
    ResultadoCuenta<Canje> canjearPase(const std::string &llamante, const std::string &uid,
                                       const std::string &deviceId, const std::string &secreto,
                                       const std::string &grupo = {});
    HechoCuenta olvidarPase(const std::string &uid, const std::string &deviceId);

    static std::string normalizarCorreo(const std::string &correo);
    static bool correoValido(const std::string &correo);
    static bool contrasenaValida(const std::string &contrasena);
    // At most `maximo` bytes of `texto` (valid UTF-8), never splitting a character.
    static std::string recortar(const std::string &texto, std::size_t maximo);

private:
    Cuentas(Reloj &reloj, Opciones opciones);
    bool migrar(std::string *error);
    static std::unique_ptr<Cuentas> abrirPostgres(const std::filesystem::path &carpeta, Reloj &reloj,
                                                  Opciones opciones, std::string *error);
    std::optional<UsuarioCuenta> leerUsuario(const char *donde, const std::string &valor) const;
    // Stores a new session (when `refresh` is empty) and mints its ID token. Called with m_mutex held.
    ResultadoCuenta<SesionCuenta> nuevaSesion(const UsuarioCuenta &u, qint64 entradaMs, const std::string &refresh = {},
                                              const std::string &sid = {});
    std::string idToken(const UsuarioCuenta &u, qint64 entradaMs, qint64 generacion, const std::string &sid);
    std::string tokenPersonalizado(const std::string &uid, qint64 generacion);
    // The answer for a failed SQLite call (`codigo`: its extended code), logged.
    template <class T = bool>
    ResultadoCuenta<T> noDisponible(int codigo, const char *que) const
    {
        return ResultadoCuenta<T>::fallo(ErrorCuenta::noDisponible, textoFallo(codigo, que));
    }
    std::string textoFallo(int codigo, const char *que) const;
    // Why the sessions of an account ended, kept in `sesiones.revocada` (0 while it stands): a
    // refresh of a session ended by a password change or reset answers motivo "contrasena".
    static constexpr int kRevocadaPorContrasena = 2;
    // `restablecimientos.expira_ms` of a code a password change or reset ended before it was
    // used (a used one is 0): refused with motivo "contrasena".
    static constexpr qint64 kCodigoTerminadoPorContrasena = -1;
    // Every session and device pass of `uid` (but `propio`'s pass) ends, marked `porque` (1, or
    // kRevocadaPorContrasena); one ended before keeps its mark. Called in a transaction.
    HechoCuenta revocarEnTransaccion(const std::string &uid, const PaseDelLlamante &propio = {}, int porque = 1);
    // A sign-in's password check for the account of `correo` (none: no account): the try
    // counted first, a right one taken back; gives the account when right. Takes its own turn
    // on the password pool.
    ResultadoCuenta<UsuarioCuenta> probarContrasena(const std::string &correo, const std::string &contrasena);
    int agregarProveedor(const std::string &uid, const std::string &proveedor);
    // A new password's hash (`hash`) from the pool: the failure to answer when it is too weak or no
    // turn came, else none.
    std::optional<ResultadoCuenta<SesionCuenta>> hashNuevo(const std::string &nueva, std::string &hash);
    // A change or reset of the password inside the caller's transaction, with m_mutex held: the hash
    // set (the address confirmed too when `confirmaCorreo`: the code came to it), the password's
    // provider added, every session and other device's pass ended, and the caller's new session
    // opened as signed in at `entradaMs`; committed, then announced. `que` names it in failures.
    ResultadoCuenta<SesionCuenta> ponerContrasena(cuentas_sql::Transaccion &t, const std::string &uid,
                                                  const std::string &hash, bool confirmaCorreo,
                                                  const PaseDelLlamante &propio, qint64 entradaMs, const char *que);
    // 1 counted, 0 the allowance is spent, -1 a failure (in `codigo`). Called with m_mutex held.
    int anotarEnvio(const std::string &correo, qint64 ahora, int &codigo);
    // After a stored revocation: remembered for restante() and announced.
    void terminaron(const std::vector<std::string> &sesiones, const std::string &uid, qint64 generacion);
    // After a stored revocation of all of `uid`'s sessions: terminaron() at the generation now
    // stored (every ID token minted before it ends). Called with m_mutex held.
    void terminaronTodas(const std::string &uid);

    Reloj &m_reloj;
    Opciones m_op;
    std::unique_ptr<Tokens> m_tokens;
    std::unique_ptr<TurnosContrasena> m_turnos;
    std::unique_ptr<cuentas_sql::Conexion> m_conexion;
    cuentas_sql::Conexion *m_db = nullptr;
    mutable std::recursive_mutex m_mutex;

    // Ended sessions (sid → until when a token minted under it could still be alive) and,
    // per account, the lowest generation still valid. Own lock: read on every channel request.
    mutable std::mutex m_finMutex;
    mutable std::unordered_map<std::string, qint64> m_sesionesTerminadas;
    mutable std::unordered_map<std::string, qint64> m_generacionMinima;
    std::vector<std::weak_ptr<std::function<void()>>> m_avisos;
    // PostgreSQL: when each session (Identidad::sesion) was last found alive in the database.
    mutable std::unordered_map<std::string, qint64> m_vistaViva;
    // Asks the database whether the session still stands (none when it could not be read).
    std::optional<bool> sesionViva(const std::string &uid, const std::string &sid, qint64 generacion) const;
    // Calls every alTerminarSesiones() notice.
    void avisarFin();
    // PostgreSQL: another instance ended sessions (a wake-up, CuentasPostgres.cpp): what was
    // last found alive is asked again and the notices run, so open channels look now.
    void finEnOtraInstancia();
    // Names this instance's wake-ups (their payload), so that it does not wake itself twice.
    std::string m_idInstancia;
    // PostgreSQL: the thread that hears other instances' ends (LISTEN); stopped and joined
    // first when the accounts close (declared last).
    std::shared_ptr<void> m_oyenteFines;
};

} // namespace service
