#pragma once
// The authentication client: the signed-in user, the sign-in state listener, ID tokens (refreshed
// ahead of expiry), and the account operations of the service (/cuentas/…). GUI thread only.
//
// Failures carry the service's account error codes (17004 wrong credential … 17026 weak password);
// a network failure is 17020 with its class in `red`. The session (the refresh token, with the
// account it belongs to) is kept between launches only through the store given to
// setSessionStore (the keychain in the app): it is a secret and never goes to a plain file or
// the log.
#include "platform/base/Reloj.h"
#include "platform/functions/Callable.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace auth {

struct User {
    std::string uid;
    std::string email;
    std::string displayName;
    std::string phoneNumber;
    std::string photoURL;
    std::string providerId;              // the first provider ("password", "custom"…)
    std::vector<std::string> providers;
    bool emailVerified = false;
    bool hasPassword = false;
    friend bool operator==(const User &, const User &) = default;
};

struct AuthError {
    static constexpr int kRed = 17020;   // the network failure code
    int code = 0;
    std::string message;
    functions::FalloRed red = functions::FalloRed::ninguno;
    // What the service told apart under `code` ("motivo"): a reset code's "codigo", "usado",
    // "contrasena", "caducado" or "agotado"; "contrasena" too for a session ended by a password
    // change. Else empty.
    std::string motivo;
};

template <class T>
struct AuthResult {
    std::optional<T> value;
    AuthError error;
    bool ok() const { return value.has_value(); }
    static AuthResult fallo(AuthError e) { return AuthResult{std::nullopt, std::move(e)}; }
};

// A sign-in with an outside provider: the user, and whether the service made the account now.
struct EntradaProveedor {
    User user;
    bool esNuevo = false;
};

class Auth;

// Removes its state listener when destroyed. Move-only.
class AuthStateRegistration {
public:
    AuthStateRegistration() = default;
    AuthStateRegistration(Auth *auth, int id) : m_auth(auth), m_id(id) {}
    AuthStateRegistration(AuthStateRegistration &&o) noexcept;
    AuthStateRegistration &operator=(AuthStateRegistration &&o) noexcept;
    ~AuthStateRegistration() { remove(); }
    void remove();

private:
    QPointer<Auth> m_auth;
    int m_id = 0;
};

class Auth : public QObject {
    Q_OBJECT
public:
    // `base`: the service's address (http://127.0.0.1:port).
    explicit Auth(QUrl base, QNetworkAccessManager *red = nullptr, Reloj &reloj = Reloj::sistema(),
                  QObject *parent = nullptr);

    // Where the refresh token is kept between launches; `guardar("")` forgets it.
    void setSessionStore(std::function<void(const std::string &)> guardar, std::function<std::string()> leer);
    // Signs in again with the stored session (at launch). Nothing stored: no user, no error. When
    // the service cannot answer now (network failure, 5xx), the stored account is signed in
    // without an ID token (the caller still gets the failure): the database client serves it from
    // its cache, and the session is renewed in the background (1 s, 2 s … at most every 60 s) until
    // the service answers; a refusal then signs it out.
    QCoro::Task<AuthResult<bool>> restore();
    // The session was kept from an earlier launch and has not reached the service yet.
    bool sinConexionConServicio() const;
    // Whether a value of the session store names the account it belongs to (so that restore()
    // can sign it in without the service).
    static bool guardadaConCuenta(const std::string &valor);

    const std::optional<User> &currentUser() const { return m_usuario; }

    // Called from the event loop with the current state right after registering, then after every
    // sign-in (also of the same account) and every sign-out.
    AuthStateRegistration addStateDidChangeListener(std::function<void(const std::optional<User> &)> listener);

    QCoro::Task<AuthResult<User>> createUser(std::string email, std::string password);
    QCoro::Task<AuthResult<User>> signIn(std::string email, std::string password);
    QCoro::Task<AuthResult<User>> signInWithCustomToken(std::string token);
    // Signs in with an outside provider's ID token ("google.com", "microsoft.com") and the raw
    // nonce of the request that got it (empty when the request carried none). The service
    // checks the token against the provider's keys; 17006 when it does not offer the provider,
    // 17004 when the token does not pass, 17012 when the address has an account the provider
    // cannot vouch for.
    QCoro::Task<AuthResult<EntradaProveedor>> signInWithProvider(std::string proveedor, std::string idToken,
                                                                 std::string nonce);
    // The ID token; refreshed first when forced or when it expires within five minutes.
    QCoro::Task<AuthResult<std::string>> getIDToken(bool forceRefresh = false);
    QCoro::Task<AuthResult<User>> reload();
    QCoro::Task<AuthResult<User>> updateProfile(std::optional<std::string> displayName, std::optional<std::string> photoURL);
    // Needs a recent sign-in (17014 otherwise); the session continues with new tokens. Every
    // other device's pass of the account ends; this device's, shown as `deviceId` and `pase`,
    // stays.
    QCoro::Task<AuthResult<User>> updatePassword(std::string newPassword, std::string deviceId = {}, std::string pase = {});
    QCoro::Task<AuthResult<bool>> sendPasswordReset(std::string email);
    // Sets the password of `email`'s account with the code its reset mail carried. Every session
    // and every other device's pass of the account ends (this device's, shown as `deviceId` and
    // `pase`, stays); signed in to that account, this client goes on in the new session the
    // service answers with. A refused code is 17004 with its `motivo`.
    QCoro::Task<AuthResult<bool>> confirmPasswordReset(std::string email, std::string code, std::string newPassword,
                                                       std::string deviceId = {}, std::string pase = {});
    // Why the service ended the last session, when it did (the refresh refused: ended elsewhere,
    // revoked, the account disabled); none after a sign-in or a sign-out of this client's own.
    const std::optional<AuthError> &sesionTerminadaPorServicio() const { return m_terminadaPorServicio; }
    // Revokes the refresh token on the service (best effort) and forgets the session at once.
    void signOut();

    // The embedded service's per-launch key, sent with every request (functions::ponerClave).
    void fijarClave(QByteArray clave) { m_clave = std::move(clave); }

    // Time limit of each request to the service.
    void setTimeout(std::chrono::milliseconds t) { m_espera = t; }

signals:
    // The signed-in uid and its current ID token (both empty after sign-out): what the database
    // client needs (Database::setUser).
    void idTokenChanged(const QString &uid, const QString &idToken);
    // The service refused the session (sesionTerminadaPorServicio says why), before the
    // sign-out it causes is announced.
    void sesionCerradaPorServicio();

private:
    friend class AuthStateRegistration;
    struct Sesion {
        User usuario;
        std::string idToken;
        std::string refreshToken;
        qint64 expiraMs = 0;   // the service's clock
        // When the token stops being accepted, on this machine's clock.
        qint64 expiraLocalMs() const;
    };
    QCoro::Task<functions::RespuestaHttp> pedir(QString ruta, QByteArray cuerpo, std::string token = {});
    static std::optional<AuthError> errorDe(const functions::RespuestaHttp &r);
    QCoro::Task<AuthResult<User>> entrar(QString ruta, QByteArray cuerpo);
    // Token, request, then the answered user replaces the session's (if it is still the same one).
    QCoro::Task<AuthResult<User>> pedirUsuario(QString ruta, QByteArray cuerpo);
    AuthResult<User> tomarSesion(const functions::RespuestaHttp &r, bool avisar);
    void olvidar();
    void avisar();
    void programarRefresco();
    // Writes the session (refresh token and account) to the store.
    void guardar();
    void reintentarSesion();

    QNetworkAccessManager *m_red;
    QUrl m_base;
    QByteArray m_clave;
    Reloj &m_reloj;
    std::chrono::milliseconds m_espera{30000};
    std::optional<User> m_usuario;
    std::optional<Sesion> m_sesion;
    quint64 m_generacion = 0;   // bumps with every session change; stale refreshes are dropped
    int m_reintentos = 0;       // renewals of a session kept offline, for the back-off
    std::optional<AuthError> m_terminadaPorServicio;
    std::function<void(const std::string &)> m_guardar;
    std::function<std::string()> m_leer;
    int m_siguiente = 1;
    std::map<int, std::function<void(const std::optional<User> &)>> m_oyentes;
};

} // namespace auth
