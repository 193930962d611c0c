/*
 * Keeps one signed-in session with the service's account routes and announces its changes.
 * Requests go through pedir; an answer that opens or renews a session goes through tomarSesion,
 * which stores it, saves it, schedules the next refresh and announces it. m_generacion rises when
 * the session is replaced or forgotten, so timers and suspended coroutines that noted an earlier
 * value can drop their work. The object may be destroyed during a co_await, so coroutines check a
 * QPointer before touching members again. setSessionStore has to come before restore, which
 * otherwise finds nothing kept.
 */
#include "platform/auth/Auth.h"

#include "platform/base/Registro.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace auth {

using functions::FalloRed;
using functions::RespuestaHttp;

namespace {
constexpr qint64 kAntesDeCaducar = 5 * 60 * 1000;   // refresh this long before the token expires

// A missing key or a value that is not a string gives an empty string, so callers test for empty
// rather than for absence.
std::string texto(const QJsonObject &o, const char *clave)
{
    return o.value(QLatin1String(clave)).toString().toStdString();
}

// Reads the account both from the service's answers and from the session store. usuarioJson writes
// the same keys, so a key changed in one has to change in the other or the kept account loses that
// field.
User usuarioDe(const QJsonObject &o)
{
    User u;
    u.uid = texto(o, "uid");
    u.email = texto(o, "correo");
    u.displayName = texto(o, "nombre");
    u.phoneNumber = texto(o, "telefono");
    u.photoURL = texto(o, "fotoUrl");
    u.emailVerified = o.value(QLatin1String("correoVerificado")).toBool();
    u.hasPassword = o.value(QLatin1String("tieneContrasena")).toBool();
    for (const QJsonValue &p : o.value(QLatin1String("proveedores")).toArray())
        u.providers.push_back(p.toString().toStdString());
    // Derived, not read: proveedores [a, b] gives providerId a. usuarioJson leaves it out, as
    // reading the list back rebuilds it.
    u.providerId = u.providers.empty() ? std::string() : u.providers.front();
    return u;
}

QByteArray json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QJsonObject usuarioJson(const User &u)
{
    QJsonArray proveedores;
    for (const auto &p : u.providers)
        proveedores.append(QString::fromStdString(p));
    return {{"uid", QString::fromStdString(u.uid)}, {"correo", QString::fromStdString(u.email)},
            {"nombre", QString::fromStdString(u.displayName)}, {"telefono", QString::fromStdString(u.phoneNumber)},
            {"fotoUrl", QString::fromStdString(u.photoURL)}, {"correoVerificado", u.emailVerified},
            {"tieneContrasena", u.hasPassword}, {"proveedores", proveedores}};
}

// What the session store keeps: the refresh token and the account it belongs to (so that a launch
// without the service can still show that account from the cache). Older builds kept the bare
// refresh token, which still reads (without an account).
struct Guardada {
    std::string refresco;
    std::optional<User> usuario;
};

std::string guardada(const std::string &refresco, const User &u)
{
    return json({{"v", 1}, {"refreshToken", QString::fromStdString(refresco)}, {"usuario", usuarioJson(u)}})
        .toStdString();
}

Guardada leerGuardada(const std::string &texto)
{
    // A value that does not begin with a brace is taken whole as the refresh token; an empty one
    // gives an empty token.
    if (texto.empty() || texto.front() != '{')
        return {texto, std::nullopt};
    // Text that begins with a brace but does not parse becomes an empty object, hence an empty
    // token, which restore treats as nothing kept.
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(texto)).object();
    Guardada g;
    g.refresco = o.value(QLatin1String("refreshToken")).toString().toStdString();
    User u = usuarioDe(o.value(QLatin1String("usuario")).toObject());
    // An account without a uid is dropped, while the token beside it still counts.
    if (!u.uid.empty())
        g.usuario = std::move(u);
    return g;
}

// The result of a coroutine whose Auth was destroyed while it waited; the caller must not use that
// Auth again.
AuthError cancelado()
{
    return AuthError{0, std::string("Cancelado."), FalloRed::cancelado};
}
AuthError sinSesion()
{
    return AuthError{17011, std::string("No hay sesión iniciada."), FalloRed::ninguno};
}
// For a request that got no answer at all. Plataforma::renovarToken tries again only on the kRed
// code, so an error the service did answer must not carry it.
AuthError deRed(FalloRed f)
{
    return AuthError{AuthError::kRed, std::string("No hay conexión con el servicio."), f};
}
// The service's word that a refresh token is over for good (signed out, revoked, account
// disabled). Anything else (no network, the service unavailable or out of disk) may pass.
bool sesionTerminada(const AuthError &e)
{
    return e.code == 17017 || e.code == 17021 || e.code == 17005;
}

AuthError incompleta()
{
    return AuthError{0, std::string("La respuesta del servicio llegó incompleta."), FalloRed::ninguno};
}
template <class T>
AuthResult<T> conValor(T v)
{
    AuthResult<T> r;
    r.value = std::move(v);
    return r;
}

AuthResult<bool> si()
{
    AuthResult<bool> r;
    r.value = true;
    return r;
}
// An answered false, not a failure: restore gives it when there is no session to bring back.
AuthResult<bool> no()
{
    AuthResult<bool> r;
    r.value = false;
    return r;
}

QString q(const std::string &s)
{
    return QString::fromStdString(s);
}

// Bodies built outside the coroutines (GCC 12 trips over braced literals inside them).
QByteArray cuerpo(const char *k1, const std::string &v1, const char *k2 = nullptr, const std::string &v2 = {},
                  const char *k3 = nullptr, const std::string &v3 = {}, const char *k4 = nullptr,
                  const std::string &v4 = {}, const char *k5 = nullptr, const std::string &v5 = {})
{
    QJsonObject o;
    o.insert(QLatin1String(k1), q(v1));
    // The key decides, not the value: a null key is skipped, while a key with an empty value is
    // still sent as an empty string. The pairs hold pointers to the arguments, which outlive the
    // loop.
    for (const auto &[k, v] : {std::pair{k2, &v2}, std::pair{k3, &v3}, std::pair{k4, &v4}, std::pair{k5, &v5}})
        if (k)
            o.insert(QLatin1String(k), q(*v));
    return json(o);
}

QString latin(const char *r)
{
    return QString::fromLatin1(r);
}
} // namespace

// The id moves over and leaves 0 behind, so remove() on the moved-from handle cannot erase the
// listener the new one now holds.
AuthStateRegistration::AuthStateRegistration(AuthStateRegistration &&o) noexcept
    : m_auth(o.m_auth), m_id(std::exchange(o.m_id, 0))
{
    o.m_auth = nullptr;
}

AuthStateRegistration &AuthStateRegistration::operator=(AuthStateRegistration &&o) noexcept
{
    // Without this test, assigning a handle to itself would remove its own listener.
    if (this != &o) {
        // The listener held until now is dropped before the other one is taken over, or nothing
        // could remove it later.
        remove();
        m_auth = o.m_auth;
        m_id = std::exchange(o.m_id, 0);
        o.m_auth = nullptr;
    }
    return *this;
}

void AuthStateRegistration::remove()
{
    // Both are cleared below, so a second call does nothing.
    if (m_auth && m_id)
        m_auth->m_oyentes.erase(m_id);
    m_auth = nullptr;
    m_id = 0;
}

// With a null `red` it makes its own network manager, as a child that goes with it. `reloj` gives
// both the current time and the timers, so expiry and retries follow the same clock.
Auth::Auth(QUrl base, QNetworkAccessManager *red, Reloj &reloj, QObject *parent)
    : QObject(parent), m_red(red ? red : new QNetworkAccessManager(this)), m_base(std::move(base)), m_reloj(reloj)
{
}

// Either function may be left empty: without `leer` restore finds nothing, and without `guardar`
// nothing is kept.
void Auth::setSessionStore(std::function<void(const std::string &)> guardar, std::function<std::string()> leer)
{
    m_guardar = std::move(guardar);
    m_leer = std::move(leer);
}

AuthStateRegistration Auth::addStateDidChangeListener(std::function<void(const std::optional<User> &)> listener)
{
    const int id = m_siguiente++;
    m_oyentes.emplace(id, std::move(listener));
    QPointer<Auth> yo(this);
    // The first call comes from the event loop, after the caller has its registration, and tells
    // the state at that moment. A registration removed before then is no longer in the map and
    // gets no call.
    QTimer::singleShot(0, this, [this, id] {
        auto it = m_oyentes.find(id);
        if (it == m_oyentes.end())
            return;
        auto f = it->second;
        f(m_usuario);
    });
    return AuthStateRegistration(this, id);
}

void Auth::avisar()
{
    const QString uid = m_sesion ? q(m_sesion->usuario.uid) : QString();
    const QString token = m_sesion ? q(m_sesion->idToken) : QString();
    // The token goes out at once, ahead of the listeners, so the database client connected to this
    // signal already acts as the new user when they run.
    emit idTokenChanged(uid, token);
    // Listeners run on a later turn of the event loop. If the session changes twice before that,
    // as in a sign-out followed by a sign-in, the first timer sees an old generation and only the
    // second calls them.
    QTimer::singleShot(0, this, [this, g = m_generacion] {
        if (g != m_generacion)
            return;
        // Walks a copy of the ids because a listener may add or remove others, which would upset
        // iteration over the map. Each id is looked up again, so one removed meanwhile is skipped.
        std::vector<int> ids;
        for (const auto &[id, f] : m_oyentes)
            ids.push_back(id);
        QPointer<Auth> yo(this);
        for (int id : ids) {
            if (!yo)
                return;
            auto it = m_oyentes.find(id);
            if (it == m_oyentes.end())
                continue;
            // A copy, so that a listener removing itself does not destroy the function while it
            // runs.
            auto f = it->second;
            f(m_usuario);
        }
    });
}

QCoro::Task<RespuestaHttp> Auth::pedir(QString ruta, QByteArray cuerpo, std::string token)
{
    QUrl u = m_base;
    // Replaces whatever path m_base has; each route is given from the root.
    u.setPath(ruta);
    QNetworkRequest req(u);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    functions::ponerClave(req, m_clave);
    // Without a token no Authorization header is sent, as in the sign-in and refresh requests.
    if (!token.empty())
        req.setRawHeader("Authorization", "Bearer " + QByteArray::fromStdString(token));
    // Taken right before sending, so that medir can place the service's time between the departure
    // and the arrival of the answer.
    const qint64 ida = QDateTime::currentMSecsSinceEpoch();
    RespuestaHttp r = co_await functions::enviarHttp(m_red, req, QByteArrayLiteral("POST"), cuerpo, m_espera);
    // A session's answer tells the service's time; the system clock is what it is compared with.
    if (r.exito() && r.cuerpo.contains("\"ahoraMs\"")) {
        const QJsonValue ahora = QJsonDocument::fromJson(r.cuerpo).object().value(QLatin1String("ahoraMs"));
        if (ahora.isDouble())
            DesfaseServicio::medir(qint64(ahora.toDouble()), ida, QDateTime::currentMSecsSinceEpoch());
    }
    co_return r;
}

// Turns the service's expiry into this computer's time. With the service 2000 ms ahead, an
// expiraMs of 100000 falls at 98000 here.
qint64 Auth::Sesion::expiraLocalMs() const { return expiraMs - DesfaseServicio::ms(); }

std::optional<AuthError> Auth::errorDe(const RespuestaHttp &r)
{
    if (!r.llego())
        return deRed(r.fallo);
    // A body that is not JSON gives an empty object, so the status alone then decides.
    const QJsonObject o = QJsonDocument::fromJson(r.cuerpo).object();
    const QJsonObject e = o.value(QLatin1String("error")).toObject();
    // An error object counts even under a success status, and a failure status counts even without
    // one.
    if (!e.isEmpty() || !r.exito()) {
        AuthError err;
        // The HTTP status stands in for a missing code: a 503 with an empty body becomes code 503
        // with the message built below.
        err.code = e.value(QLatin1String("code")).toInt(r.estado);
        err.message = e.value(QLatin1String("message")).toString().toStdString();
        err.motivo = e.value(QLatin1String("motivo")).toString().toStdString();
        if (err.message.empty())
            err.message = "El servicio respondió " + std::to_string(r.estado) + ".";
        return err;
    }
    return std::nullopt;
}

AuthResult<User> Auth::tomarSesion(const RespuestaHttp &r, bool avisarCambio)
{
    if (auto e = errorDe(r))
        return AuthResult<User>::fallo(*e);
    const QJsonObject o = QJsonDocument::fromJson(r.cuerpo).object();
    Sesion s;
    s.usuario = usuarioDe(o.value(QLatin1String("usuario")).toObject());
    s.idToken = texto(o, "idToken");
    s.refreshToken = texto(o, "refreshToken");
    s.expiraMs = qint64(o.value(QLatin1String("expiraMs")).toDouble());
    // Checked before any member changes, so an incomplete answer leaves the current session as it
    // was. It also means that an accepted session has an ID token, which sinConexionConServicio
    // relies on.
    if (s.usuario.uid.empty() || s.idToken.empty())
        return AuthResult<User>::fallo(incompleta());
    // Raised first, so the refresh timer and retries of the previous session find themselves out
    // of date. The guard in programarRefresco notes the new value, so that call must come after
    // this.
    ++m_generacion;
    m_sesion = s;
    m_usuario = s.usuario;
    // The service has answered, so a later series of retries starts again from the shortest wait.
    m_reintentos = 0;
    m_terminadaPorServicio.reset();
    guardar();
    programarRefresco();
    // A plain renewal only passes the new token on; the state listeners are called when the caller
    // asks for a change to be announced.
    if (avisarCambio)
        avisar();
    else
        emit idTokenChanged(q(s.usuario.uid), q(s.idToken));
    return conValor(s.usuario);
}

// Shared by the routes that open a session with nothing more to read from the answer. A failure
// leaves any current session in place.
QCoro::Task<AuthResult<User>> Auth::entrar(QString ruta, QByteArray cuerpo)
{
    QPointer<Auth> yo(this);
    auto r = co_await pedir(ruta, cuerpo);
    if (!yo)
        co_return AuthResult<User>::fallo(cancelado());
    co_return tomarSesion(r, true);
}

QCoro::Task<AuthResult<User>> Auth::createUser(std::string email, std::string password)
{
    return entrar(latin("/cuentas/alta"), cuerpo("correo", email, "contrasena", password));
}

QCoro::Task<AuthResult<User>> Auth::signIn(std::string email, std::string password)
{
    return entrar(latin("/cuentas/entrar"), cuerpo("correo", email, "contrasena", password));
}

QCoro::Task<AuthResult<User>> Auth::signInWithCustomToken(std::string token)
{
    return entrar(latin("/cuentas/token"), cuerpo("token", token));
}

QCoro::Task<AuthResult<EntradaProveedor>> Auth::signInWithProvider(std::string proveedor, std::string idToken,
                                                                   std::string nonce)
{
    QPointer<Auth> yo(this);
    // Built before the suspension: temporaries inside a co_await expression are not safe here.
    QByteArray datos = cuerpo("proveedor", proveedor, "idToken", idToken, "nonce", nonce);
    const QString ruta = latin("/cuentas/proveedor");
    auto r = co_await pedir(ruta, std::move(datos));
    if (!yo)
        co_return AuthResult<EntradaProveedor>::fallo(cancelado());
    auto u = tomarSesion(r, true);
    if (!u.ok())
        co_return AuthResult<EntradaProveedor>::fallo(u.error);
    // tomarSesion reads only the session, so this flag is taken from the same body again; if it is
    // absent the account counts as not new.
    const bool nueva = QJsonDocument::fromJson(r.cuerpo).object().value(QLatin1String("nueva")).toBool();
    co_return conValor(EntradaProveedor{*u.value, nueva});
}

QCoro::Task<AuthResult<bool>> Auth::restore()
{
    const Guardada kept = leerGuardada(m_leer ? m_leer() : std::string());
    // Nothing kept is an ordinary first launch: it answers false without a request.
    if (kept.refresco.empty())
        co_return no();
    QPointer<Auth> yo(this);
    QByteArray datos = cuerpo("refreshToken", kept.refresco);
    const QString ruta = latin("/cuentas/refrescar");
    auto r = co_await pedir(ruta, std::move(datos));
    if (!yo)
        co_return AuthResult<bool>::fallo(cancelado());
    auto u = tomarSesion(r, true);
    if (!u.ok()) {
        // A refused refresh token is over for good; any other failure keeps it for the next try.
        if (sesionTerminada(u.error)) {
            if (m_guardar)
                m_guardar(std::string());
            // Noted before the signal, so that whoever handles it can already find the reason.
            m_terminadaPorServicio = u.error;
            emit sesionCerradaPorServicio();
        } else if (kept.usuario && !m_sesion) {
            // The service cannot answer now (not running, unreachable, failing): the kept account
            // goes on from the cache, without an ID token, and the session is renewed as soon as
            // the service answers.
            ++m_generacion;
            // An expiry of 0 and an empty ID token make getIDToken ask the service instead of
            // handing this session's token out. The kept refresh token is what it will send.
            m_sesion = Sesion{*kept.usuario, std::string(), kept.refresco, 0};
            m_usuario = kept.usuario;
            avisar();
            // Comes after the generation was raised, because the retry notes the current one and
            // gives up if it changes.
            reintentarSesion();
        }
        co_return AuthResult<bool>::fallo(u.error);
    }
    co_return si();
}

bool Auth::guardadaConCuenta(const std::string &valor)
{
    // Both parts are needed: a bare refresh token reads well but has no account to show without
    // the service.
    const Guardada g = leerGuardada(valor);
    return !g.refresco.empty() && g.usuario.has_value();
}

// Only the session restore builds from the kept account has no ID token, since tomarSesion refuses
// an answer without one.
bool Auth::sinConexionConServicio() const { return m_sesion && m_sesion->idToken.empty(); }

// The ID token is not written, so a new launch has to get one with the refresh token. It needs
// saving after each renewal, as the answer brings the refresh token to use next.
void Auth::guardar()
{
    if (m_guardar && m_sesion)
        m_guardar(guardada(m_sesion->refreshToken, m_sesion->usuario));
}

void Auth::reintentarSesion()
{
    const quint64 g = m_generacion;
    const int n = m_reintentos++;
    // Waits 1, 2, 4, 8, 16 and 32 seconds, then 60: from the seventh try the shift gives 64000,
    // which the minimum cuts. Limiting n to 6 keeps the shift from overflowing.
    m_reloj.programar(std::min(60000, 1000 << std::min(n, 6)), this, [this, g] {
        if (g != m_generacion || !sinConexionConServicio())
            return;
        // The pointer and the generation are passed as parameters, which live in the coroutine's
        // frame; captures would die with this temporary lambda at the first suspension.
        [](QPointer<Auth> a, quint64 g) -> QCoro::Task<> {
            const auto r = co_await a->getIDToken(true);
            // Still unreachable: again later, more slowly each time. A session the service
            // ended was forgotten by getIDToken.
            if (a && !r.ok() && g == a->m_generacion && a->sinConexionConServicio())
                a->reintentarSesion();
        }(QPointer<Auth>(this), g);
    });
}

QCoro::Task<AuthResult<std::string>> Auth::getIDToken(bool forceRefresh)
{
    if (!m_sesion)
        co_return AuthResult<std::string>::fallo(sinSesion());
    const qint64 ahora = m_reloj.ahora().toMSecsSinceEpoch();
    // A token with six minutes left is returned as it is; one with four is renewed first. An
    // expired token fails the same test.
    if (!forceRefresh && m_sesion->expiraLocalMs() - ahora > kAntesDeCaducar)
        co_return conValor(m_sesion->idToken);
    const quint64 g = m_generacion;
    QPointer<Auth> yo(this);
    auto r = co_await pedir(latin("/cuentas/refrescar"), cuerpo("refreshToken", m_sesion->refreshToken));
    if (!yo)
        co_return AuthResult<std::string>::fallo(cancelado());
    // A sign-in, a sign-out or another refresh during the wait has raised the generation, and this
    // answer must not overwrite the result of that.
    if (g != m_generacion || !m_sesion)
        co_return AuthResult<std::string>::fallo(sinSesion());
    if (auto e = errorDe(r)) {
        if (sesionTerminada(*e)) {
            qCInfo(lcPlatform) << "la sesión ya no es válida; se cierra";
            m_terminadaPorServicio = *e;
            emit sesionCerradaPorServicio();
            // A slot connected to the signal may have destroyed this object, so it is checked
            // again before olvidar.
            if (!yo)
                co_return AuthResult<std::string>::fallo(cancelado());
            olvidar();
        }
        // Any other error leaves the session alone, so a lost connection does not sign the user
        // out.
        co_return AuthResult<std::string>::fallo(*e);
    }
    // A session kept from before the launch that now gets its first token is announced like a
    // sign-in, so what waited for the service (the identity, the saved account) runs now.
    const bool primerToken = m_sesion->idToken.empty();
    auto u = tomarSesion(r, primerToken);
    if (!u.ok())
        co_return AuthResult<std::string>::fallo(u.error);
    co_return conValor(m_sesion->idToken);
}

void Auth::programarRefresco()
{
    if (!m_sesion)
        return;
    // A token that expires in 60 minutes is renewed in 55. With four minutes left the result is
    // negative, and the floor of one second below keeps a short-lived token from causing a tight
    // loop.
    const qint64 falta = m_sesion->expiraLocalMs() - kAntesDeCaducar - m_reloj.ahora().toMSecsSinceEpoch();
    const quint64 g = m_generacion;
    m_reloj.programar(std::max<qint64>(falta, 1000), this, [this, g] {
        // Each accepted session sets its own timer, so one left by an earlier session does
        // nothing.
        if (g != m_generacion || !m_sesion)
            return;
        // Keeps the token the database client uses fresh; a failure retries on the next ask.
        [](Auth *a) -> QCoro::Task<> { co_await a->getIDToken(true); }(this);
    });
}

QCoro::Task<AuthResult<User>> Auth::pedirUsuario(QString ruta, QByteArray cuerpo)
{
    auto t = co_await getIDToken();
    // Destruction during that wait also arrives as a failure, so this return comes before any use
    // of members.
    if (!t.ok())
        co_return AuthResult<User>::fallo(t.error);
    QPointer<Auth> yo(this);
    // Noted after getIDToken, which may have raised it by renewing the session; noted earlier, a
    // good answer would be discarded below.
    const quint64 g = m_generacion;
    auto r = co_await pedir(std::move(ruta), std::move(cuerpo), *t.value);
    if (!yo)
        co_return AuthResult<User>::fallo(cancelado());
    if (auto e = errorDe(r))
        co_return AuthResult<User>::fallo(*e);
    User u = usuarioDe(QJsonDocument::fromJson(r.cuerpo).object());
    // Only the session the request was made for takes the answer.
    if (g == m_generacion && m_sesion && u.uid == m_sesion->usuario.uid) {
        m_sesion->usuario = u;
        m_usuario = u;
        guardar();   // the kept account follows its profile
    }
    co_return conValor(u);
}

QCoro::Task<AuthResult<User>> Auth::reload()
{
    return pedirUsuario(latin("/cuentas/usuario"), QByteArray());
}

QCoro::Task<AuthResult<User>> Auth::updateProfile(std::optional<std::string> displayName,
                                                  std::optional<std::string> photoURL)
{
    // Only the fields given are sent, so an empty string can be told from a field left out.
    QJsonObject o;
    if (displayName)
        o.insert(latin("nombre"), q(*displayName));
    if (photoURL)
        o.insert(latin("fotoUrl"), q(*photoURL));
    return pedirUsuario(latin("/cuentas/perfil"), json(o));
}

QCoro::Task<AuthResult<User>> Auth::updatePassword(std::string newPassword, std::string deviceId, std::string pase)
{
    if (!m_sesion)
        co_return AuthResult<User>::fallo(sinSesion());
    // The recent-sign-in rule reads the token as it is: no refresh first.
    const std::string token = m_sesion->idToken;
    QPointer<Auth> yo(this);
    // Named first: a conditional's temporary handed straight to a coroutine is not copied safely.
    const QByteArray datos = deviceId.empty() || pase.empty()
                               ? cuerpo("nueva", newPassword)
                               : cuerpo("nueva", newPassword, "deviceId", deviceId, "secreto", pase);
    auto r = co_await pedir(latin("/cuentas/contrasena"), datos, token);
    if (!yo)
        co_return AuthResult<User>::fallo(cancelado());
    // The answer carries a whole session that replaces the current one. The account is the same,
    // so the listeners are not called and only the new token is passed on.
    co_return tomarSesion(r, false);
}

QCoro::Task<AuthResult<bool>> Auth::sendPasswordReset(std::string email)
{
    QPointer<Auth> yo(this);
    auto r = co_await pedir(latin("/cuentas/restablecer"), cuerpo("correo", email));
    if (!yo)
        co_return AuthResult<bool>::fallo(cancelado());
    // Success means only that the service accepted the request; the session is not touched.
    if (auto e = errorDe(r))
        co_return AuthResult<bool>::fallo(*e);
    co_return si();
}

QCoro::Task<AuthResult<bool>> Auth::confirmPasswordReset(std::string email, std::string code, std::string newPassword,
                                                         std::string deviceId, std::string pase)
{
    QPointer<Auth> yo(this);
    // Named first: a conditional's temporary handed straight to a coroutine is not copied safely.
    const QByteArray datos = deviceId.empty() || pase.empty()
                               ? cuerpo("correo", email, "codigo", code, "nueva", newPassword)
                               : cuerpo("correo", email, "codigo", code, "nueva", newPassword, "deviceId", deviceId,
                                        "secreto", pase);
    auto r = co_await pedir(latin("/cuentas/restablecer/confirmar"), datos);
    if (!yo)
        co_return AuthResult<bool>::fallo(cancelado());
    if (auto e = errorDe(r))
        co_return AuthResult<bool>::fallo(*e);
    // The account signed in here goes on in the session the reset opened: the one it had ended
    // with every other.
    const QJsonObject o = QJsonDocument::fromJson(r.cuerpo).object();
    const std::string uid = texto(o.value(QLatin1String("usuario")).toObject(), "uid");
    // With nobody signed in, or another account, the reset succeeds without opening a session
    // here. The uid is compared because the email typed need not be that of the signed-in account.
    if (m_sesion && !uid.empty() && m_sesion->usuario.uid == uid)
        (void)tomarSesion(r, false);
    co_return si();
}

void Auth::signOut()
{
    // A sign-out by the user is not an end decided by the service, so an earlier reason is
    // cleared.
    m_terminadaPorServicio.reset();
    // The refresh token is copied before olvidar clears the session. The request's result is
    // ignored: the user is signed out here even if it fails.
    if (m_sesion) {
        // Revoke on the service without making the caller wait for it.
        const QByteArray c = cuerpo("refreshToken", m_sesion->refreshToken);
        [](QPointer<Auth> a, QByteArray c, QString r) -> QCoro::Task<> {
            if (a)
                co_await a->pedir(r, c);
        }(this, c, latin("/cuentas/salir"));
    }
    olvidar();
}

void Auth::olvidar()
{
    // Makes pending refreshes, retries and answers for this session stale, so none of them can
    // bring it back.
    ++m_generacion;
    m_sesion.reset();
    m_usuario.reset();
    // An empty value is what restore reads as nothing kept, so the next launch starts signed out.
    if (m_guardar)
        m_guardar(std::string());
    // Comes last, once the session is cleared, so an empty uid and token go out and listeners get
    // no user.
    avisar();
}

} // namespace auth
