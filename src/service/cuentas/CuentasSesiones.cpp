// Sessions: sign-up and sign-in, custom tokens, refresh, sign-out and revocation, and the
// ID tokens themselves: minted, verified, and followed until they end.
#include "service/cuentas/Cuentas.h"

#include "service/cuentas/CuentasSql.h"
#include "service/cuentas/TurnosContrasena.h"

#include <sodium.h>
#include <sqlite3.h>

#include <limits>

using cuentas_sql::Sentencia;
using cuentas_sql::Transaccion;
using nlohmann::json;

namespace service {

namespace {

// Identidad::sesion as Cuentas writes it: the session id and the account's generation.
std::string claveSesion(const std::string &sid, qint64 generacion) { return sid + "/" + std::to_string(generacion); }

// Returns false when there is no slash or no number after it, and restante then treats the session
// as over. sid and generacion may already have been written by then, so use them only after true.
bool leerClaveSesion(const std::string &clave, std::string &sid, qint64 &generacion)
{
    // The last slash separates the two parts, so "abc/7" gives sid "abc" and generation 7. "/7" is
    // valid too: an empty sid with generation 7, the key of a token that carries no session id.
    const auto barra = clave.rfind('/');
    if (barra == std::string::npos)
        return false;
    sid = clave.substr(0, barra);
    try {
        generacion = std::stoll(clave.substr(barra + 1));
    } catch (...) {
        // std::stoll throws both when no digits follow the slash ("abc/") and when the number does
        // not fit; either makes the key unreadable.
        return false;
    }
    return true;
}

} // namespace

// Signs what it is given and checks nothing. The token can be ended early only through gen and
// sid, which verificarIdToken compares with the database, so callers must pass the account's
// current generation and the id of a stored session.
std::string Cuentas::idToken(const UsuarioCuenta &u, qint64 entradaMs, qint64 generacion, const std::string &sid)
{
    const qint64 ahora = ahoraMs();
    // The times are written twice. iat, exp and auth_time are whole seconds rounded down (1999 ms
    // becomes 1), while the Ms fields keep the precision. verificarIdToken goes by expiraMs, not
    // exp.
    json carga = {{"tipo", "id"},
                  {"iss", "tandelo-servicio"},
                  {"sub", u.uid},
                  {"uid", u.uid},
                  {"email", u.correo},
                  {"email_verified", u.correoVerificado},
                  {"name", u.nombre},
                  {"picture", u.fotoUrl},
                  {"phone_number", u.telefono},
                  {"proveedor", u.proveedores.empty() ? std::string() : u.proveedores.front()},
                  {"iat", ahora / 1000},
                  {"exp", (ahora + m_op.vidaIdTokenMs) / 1000},
                  {"auth_time", entradaMs / 1000},
                  {"emitidoMs", ahora},
                  {"expiraMs", ahora + m_op.vidaIdTokenMs},
                  {"entradaMs", entradaMs},
                  {"gen", generacion},
                  {"sid", sid},
                  {"jti", Tokens::aleatorio(12)}}; // two tokens issued in the same instant still differ
    return m_tokens->firmar(carga);
}

// Works in two ways. With an empty refresh it creates and stores a new session, ignoring sidDado;
// with a refresh token, as refrescar calls it, it stores nothing and only mints a new ID token
// under the given sid.
ResultadoCuenta<SesionCuenta> Cuentas::nuevaSesion(const UsuarioCuenta &u, qint64 entradaMs, const std::string &refresh,
                                                   const std::string &sidDado)
{
    using R = ResultadoCuenta<SesionCuenta>;
    // crearConCorreo, entrarConCorreo and entrarConTokenPersonalizado call this with m_mutex
    // already held, so the mutex must allow the same thread to lock it again.
    std::lock_guard l(m_mutex);
    R r;
    SesionCuenta &s = r.valor;
    s.usuario = u;
    s.refreshToken = refresh;
    std::string sid = sidDado;
    if (s.refreshToken.empty()) {
        s.refreshToken = Tokens::aleatorio(32);
        sid = Tokens::aleatorio(16);
        Sentencia ins(m_db, "INSERT INTO sesiones (hash, uid, creado_ms, entrada_ms, sid) VALUES (?1, ?2, ?3, ?4, ?5)");
        // The row keeps resumen(token) and not the token itself. refrescar and cerrarSesion find
        // the session by computing the same value again, so a change to resumen would orphan the
        // stored sessions.
        ins.bind(1, m_tokens->resumen(s.refreshToken)).bind(2, u.uid).bind(3, ahoraMs()).bind(4, entradaMs).bind(5, sid);
        if (!ins.ejecutar()) // a refresh token that was not stored is never handed out
            return noDisponible<SesionCuenta>(ins.codigo(), "guardar la sesión");
    }
    // The generation is read here rather than taken from u, which may have been loaded before a
    // revocation. No row means the account has gone since then.
    Sentencia g(m_db, "SELECT generacion FROM usuarios WHERE uid = ?1");
    g.bind(1, u.uid);
    if (!g.paso())
        return g.fallo() ? noDisponible<SesionCuenta>(g.codigo(), "leer la cuenta") : R::fallo(ErrorCuenta::sinUsuario);
    s.idToken = idToken(u, entradaMs, g.entero(0), sid);
    s.expiraMs = ahoraMs() + m_op.vidaIdTokenMs;
    return r;
}

// Cheap checks run first, then the turn, then admitir, then the slow hash, and only after that the
// lock and the transaction. A refused address or password therefore never reaches admitir or takes
// a turn.
ResultadoCuenta<SesionCuenta> Cuentas::crearConCorreo(const std::string &correoDado, const std::string &contrasena,
                                                     const std::function<ResultadoCuenta<bool>()> &admitir)
{
    using R = ResultadoCuenta<SesionCuenta>;
    const auto correo = normalizarCorreo(correoDado);
    if (!correoValido(correo))
        return R::fallo(ErrorCuenta::correoInvalido);
    if (!contrasenaValida(contrasena))
        return R::fallo(ErrorCuenta::contrasenaDebil);
    // This only spares the cost of a hash. It runs outside the transaction, so two sign-ups for
    // one address can both pass it; the conflict on the INSERT below decides between them.
    if (usuarioPorCorreo(correo))
        return R::fallo(ErrorCuenta::correoEnUso);
    // A turn first: a sign-up refused because the pool is full is never counted.
    auto turno = m_turnos->reservar();
    if (!turno)
        return R::fallo(ErrorCuenta::noDisponible, TurnosContrasena::textoOcupado());
    // admitir is optional. An error from it is passed on as it came, whereas a successful answer
    // of false means that the limit on new accounts was reached.
    if (admitir) {
        const ResultadoCuenta<bool> admitida = admitir();
        if (!admitida.ok())
            return R::fallo(admitida.error, admitida.mensaje);
        if (!admitida.valor)
            return R::fallo(ErrorCuenta::demasiadosIntentos,
                            "Demasiadas cuentas nuevas en poco tiempo. Vuelve a intentarlo más tarde.");
    }
    // Hashed before m_mutex is taken: it is slow on purpose, and under the lock it would hold up
    // everyone else who needs the database.
    const std::string hash = turno->hash(contrasena, m_op.opsContrasena, m_op.memContrasena);
    if (hash.empty())
        return R::fallo(ErrorCuenta::contrasenaDebil);
    const std::string uid = Tokens::idAleatorio(28);
    std::lock_guard l(m_mutex);
    // The account and its first session are stored together or not at all.
    Transaccion t(m_db);
    if (!t.empezada())
        return noDisponible<SesionCuenta>(t.codigo(), "empezar el alta");
    Sentencia ins(m_db, "INSERT INTO usuarios (uid, correo, proveedores, hash_contrasena, creado_ms) "
                        "VALUES (?1, ?2, '[\"password\"]', ?3, ?4)");
    ins.bind(1, uid).bind(2, correo).bind(3, hash).bind(4, ahoraMs());
    if (!ins.ejecutar()) {
        if (ins.conflicto()) // the address was taken between the check and here
            return R::fallo(ErrorCuenta::correoEnUso);
        return noDisponible<SesionCuenta>(ins.codigo(), "guardar la cuenta");
    }
    // Read back inside the open transaction, so the session is built from the row as stored. Each
    // return before confirmar leaves the account unsaved.
    auto u = usuario(uid);
    if (!u)
        return noDisponible<SesionCuenta>(SQLITE_ERROR, "leer la cuenta nueva");
    R r = nuevaSesion(*u, ahoraMs());
    if (!r.ok())
        return r;
    if (const int c = t.confirmar(); c != SQLITE_OK)
        return noDisponible<SesionCuenta>(c, "confirmar el alta");
    return r;
}

ResultadoCuenta<SesionCuenta> Cuentas::entrarConCorreo(const std::string &correoDado, const std::string &contrasena)
{
    using R = ResultadoCuenta<SesionCuenta>;
    // Normalised exactly as in crearConCorreo, so that the address matches the stored one and
    // failed attempts are counted under a single spelling.
    const auto correo = normalizarCorreo(correoDado);
    if (!correoValido(correo))
        return R::fallo(ErrorCuenta::correoInvalido);
    auto u = probarContrasena(correo, contrasena);
    if (!u.ok())
        return R::fallo(u);
    std::lock_guard l(m_mutex);
    return nuevaSesion(u.valor, ahoraMs());
}

// A wrong password is an answer here, {false}, and not an error. Failures such as a full pool, too
// many attempts or a disabled account are passed on, so callers must check ok() before reading the
// value. An account without an address also answers false.
ResultadoCuenta<bool> Cuentas::comprobarContrasena(const std::string &uid, const std::string &contrasena)
{
    auto u = usuario(uid);
    if (!u || u->correo.empty())
        return {false};
    // Goes through the same counter as signing in, so wrong passwords given here use up the
    // attempts allowed for that address.
    auto probada = probarContrasena(u->correo, contrasena);
    if (probada.error == ErrorCuenta::contrasenaIncorrecta)
        return {false};
    if (!probada.ok())
        return ResultadoCuenta<bool>::fallo(probada);
    // probarContrasena looks the account up again by address. Should the address have moved to
    // another account in between, a correct password for that one must not count for this uid.
    return {probada.valor.uid == uid};
}

// Runs in three steps: count the attempt under the lock, verify the password without it, then take
// the count back under the lock. As the attempt is stored before verifying, parallel guesses see
// each other's rows and cannot all slip in under the limit.
ResultadoCuenta<UsuarioCuenta> Cuentas::probarContrasena(const std::string &correo, const std::string &contrasena)
{
    using R = ResultadoCuenta<UsuarioCuenta>;
    // A turn on the password pool first: refused at once, nothing counted, when it is full.
    auto turno = m_turnos->reservar();
    if (!turno)
        return R::fallo(ErrorCuenta::noDisponible, TurnosContrasena::textoOcupado());
    auto u = usuarioPorCorreo(correo);
    std::string hash;
    qint64 intento = 0;
    {
        // The attempt is counted as a failure before the password is checked, in the same
        // transaction that checks the limit; a success takes it back afterwards. When the
        // count cannot be stored, the password is not checked.
        std::lock_guard l(m_mutex);
        Transaccion t(m_db);
        if (!t.empezada())
            return noDisponible<UsuarioCuenta>(t.codigo(), "contar el intento");
        // Drops expired failures for all addresses, so the COUNT that follows needs no time
        // condition: whatever is left lies within the window.
        Sentencia borra(m_db, "DELETE FROM fallos WHERE ms < ?1");
        borra.bind(1, ahoraMs() - m_op.ventanaFallosMs);
        if (!borra.ejecutar())
            return noDisponible<UsuarioCuenta>(borra.codigo(), "contar el intento");
        Sentencia cuenta(m_db, "SELECT COUNT(*) FROM fallos WHERE correo = ?1");
        cuenta.bind(1, correo);
        if (!cuenta.paso())
            return noDisponible<UsuarioCuenta>(cuenta.codigo(), "contar el intento");
        // With fallosPermitidos at 5, four stored failures let this attempt through as the fifth
        // row; with five stored, it is refused before the password is looked at and adds no row.
        if (cuenta.entero(0) >= m_op.fallosPermitidos)
            return R::fallo(ErrorCuenta::demasiadosIntentos);
        // Both returns come before the INSERT, so an unknown address or a disabled account adds
        // nothing to the count.
        if (!u)
            return R::fallo(ErrorCuenta::sinUsuario);
        if (u->deshabilitada)
            return R::fallo(ErrorCuenta::deshabilitada);
        {
            // Finished (stepped to its end) before the commit: a statement still returning rows
            // would keep SQLite from committing.
            Sentencia anota(m_db, "INSERT INTO fallos (correo, ms) VALUES (?1, ?2) RETURNING rowid");
            anota.bind(1, correo).bind(2, ahoraMs());
            if (!anota.paso())
                return noDisponible<UsuarioCuenta>(anota.fallo() ? anota.codigo() : SQLITE_ERROR, "contar el intento");
            // The rowid identifies this very attempt, so a success later removes its own row and
            // not that of another attempt running at the same time.
            intento = anota.entero(0);
            // The second step must find no further row. It is what brings the statement to its
            // end.
            if (anota.paso() || anota.fallo())
                return noDisponible<UsuarioCuenta>(anota.fallo() ? anota.codigo() : SQLITE_ERROR, "contar el intento");
        }
        Sentencia s(m_db, "SELECT hash_contrasena FROM usuarios WHERE uid = ?1");
        s.bind(1, u->uid);
        if (s.paso() && !s.nulo(0))
            hash = s.texto(0);
        else if (s.fallo())
            return noDisponible<UsuarioCuenta>(s.codigo(), "leer la cuenta");
        if (const int c = t.confirmar(); c != SQLITE_OK)
            return noDisponible<UsuarioCuenta>(c, "contar el intento");
    }
    // Verified with m_mutex released, since this is as slow as hashing. The hash is empty when the
    // account has no password or its row vanished after the lookup; both are reported as a wrong
    // password.
    if (hash.empty() || !turno->verificar(hash, contrasena))
        return R::fallo(ErrorCuenta::contrasenaIncorrecta);
    std::lock_guard l(m_mutex);
    // Not a failure after all. Should this not be stored, the attempt merely stays counted.
    Sentencia quita(m_db, "DELETE FROM fallos WHERE rowid = ?1");
    // Only this attempt is forgiven. With three earlier failures the count goes from 3 to 4 and
    // back to 3, and those three stay until the window has passed.
    quita.bind(1, intento).ejecutar();
    R r;
    r.valor = *u;
    return r;
}

// Returns an empty string when the database fails. For an unknown uid it still signs a token,
// which entrarConTokenPersonalizado then refuses with sinUsuario.
std::string Cuentas::crearTokenPersonalizado(const std::string &uid)
{
    qint64 generacion = 0; // no account: the exchange says so
    {
        std::lock_guard l(m_mutex);
        Sentencia g(m_db, "SELECT generacion FROM usuarios WHERE uid = ?1");
        g.bind(1, uid);
        if (g.paso())
            generacion = g.entero(0);
        else if (g.fallo())
            return {};
    }
    return tokenPersonalizado(uid, generacion);
}

// Looks nothing up: the caller supplies the generation. gen lets a later revocation void the token
// before it is used, and jti is what the exchange records to allow it only once.
std::string Cuentas::tokenPersonalizado(const std::string &uid, qint64 generacion)
{
    return m_tokens->firmar({{"tipo", "personalizado"},
                             {"uid", uid},
                             {"gen", generacion},
                             {"jti", Tokens::aleatorio(18)},
                             {"expiraMs", ahoraMs() + m_op.vidaTokenPersonalizadoMs}});
}

ResultadoCuenta<SesionCuenta> Cuentas::entrarConTokenPersonalizado(const std::string &token)
{
    using R = ResultadoCuenta<SesionCuenta>;
    // On this non-const json, [] gives null for a key that is absent, so a missing claim fails the
    // same type checks as one of the wrong type. The tipo check keeps out ID tokens, which the
    // same m_tokens signs.
    auto carga = m_tokens->verificar(token);
    // A token without a generation (minted before tokens carried one) is tied to no session: void.
    if (!carga || carga->value("tipo", "") != "personalizado" || !(*carga)["expiraMs"].is_number_integer()
        || !(*carga)["jti"].is_string() || !(*carga)["uid"].is_string() || !(*carga)["gen"].is_number_integer())
        return R::fallo(ErrorCuenta::credencialInvalida);
    const qint64 expira = (*carga)["expiraMs"].get<qint64>();
    if (expira <= ahoraMs())
        return R::fallo(ErrorCuenta::credencialInvalida);
    // These checks outside the transaction give the caller a precise error. They do not replace
    // the generation check below, because the account can still change before the lock is taken.
    auto u = usuario((*carga)["uid"].get<std::string>());
    if (!u)
        return R::fallo(ErrorCuenta::sinUsuario);
    if (u->deshabilitada)
        return R::fallo(ErrorCuenta::deshabilitada);
    std::lock_guard l(m_mutex);
    // Single use: a token seen once is spent, in the transaction that stores the session.
    Transaccion t(m_db);
    if (!t.empezada())
        return noDisponible<SesionCuenta>(t.codigo(), "canjear el token");
    // Whatever ended the account's sessions since it was minted (a password change or reset, a
    // code sign-in or a provider that took the account over, its deletion) ended it too. Read in
    // this transaction, which no revocation runs beside.
    {
        Sentencia g(m_db, "SELECT generacion FROM usuarios WHERE uid = ?1");
        g.bind(1, u->uid);
        if (!g.paso())
            return g.fallo() ? noDisponible<SesionCuenta>(g.codigo(), "canjear el token") : R::fallo(ErrorCuenta::sinUsuario);
        // If the token was minted at generation 4 and the sessions were revoked since, the account
        // is at 5 and the token is void even though it has not expired.
        if (g.entero(0) != (*carga)["gen"].get<qint64>())
            return R::fallo(ErrorCuenta::credencialInvalida);
    }
    Sentencia borra(m_db, "DELETE FROM tokens_usados WHERE expira_ms < ?1");
    borra.bind(1, ahoraMs());
    if (!borra.ejecutar())
        return noDisponible<SesionCuenta>(borra.codigo(), "canjear el token");
    Sentencia ins(m_db, "INSERT INTO tokens_usados (jti, expira_ms) VALUES (?1, ?2)");
    // A jti already in the table makes the INSERT conflict, which means the token was used before.
    // The token's own expiry is stored with it, and the DELETE above goes by that.
    ins.bind(1, (*carga)["jti"].get<std::string>()).bind(2, expira);
    if (!ins.ejecutar())
        return ins.conflicto() ? R::fallo(ErrorCuenta::credencialInvalida)
                               : noDisponible<SesionCuenta>(ins.codigo(), "canjear el token");
    // When the session cannot be stored, the return leaves the transaction unconfirmed, so the jti
    // is not recorded either and the token is not used up.
    R r = nuevaSesion(*u, ahoraMs());
    if (!r.ok())
        return r;
    if (const int c = t.confirmar(); c != SQLITE_OK)
        return noDisponible<SesionCuenta>(c, "canjear el token");
    return r;
}

// The refresh token is not replaced: the caller gets the same one back with a new ID token. The
// original sign-in time is kept as well, so refreshing never makes a sign-in look recent.
ResultadoCuenta<SesionCuenta> Cuentas::refrescar(const std::string &refreshToken)
{
    using R = ResultadoCuenta<SesionCuenta>;
    std::string uid, sid;
    qint64 entrada = 0;
    {
        std::lock_guard l(m_mutex);
        Sentencia s(m_db, "SELECT uid, entrada_ms, revocada, sid FROM sesiones WHERE hash = ?1");
        s.bind(1, m_tokens->resumen(refreshToken));
        if (!s.paso())
            return s.fallo() ? noDisponible<SesionCuenta>(s.codigo(), "leer la sesión")
                             : R::fallo(ErrorCuenta::tokenInvalido);
        // Zero means live, and other values say why the session ended. Only kRevocadaPorContrasena
        // is passed to the caller, as "contrasena"; other reasons give an empty detail.
        if (const qint64 revocada = s.entero(2); revocada != 0)
            return R::fallo(ErrorCuenta::sesionCaducada, {},
                            revocada == kRevocadaPorContrasena ? "contrasena" : std::string());
        uid = s.texto(0);
        entrada = s.entero(1);
        sid = s.texto(3);
    }
    auto u = usuario(uid);
    if (!u)
        return R::fallo(ErrorCuenta::sinUsuario);
    if (u->deshabilitada)
        return R::fallo(ErrorCuenta::deshabilitada);
    // Passing the same sid ties the new ID token to the existing session row, so closing that
    // session ends this token too.
    return nuevaSesion(*u, entrada, refreshToken, sid);
}

// Closing an unknown or already closed session succeeds, so the call can be repeated. Only this
// session ends: the generation is not raised, and the account's other sessions go on.
HechoCuenta Cuentas::cerrarSesion(const std::string &refreshToken)
{
    std::string sid, uid;
    {
        std::lock_guard l(m_mutex);
        Sentencia busca(m_db, "SELECT sid, uid FROM sesiones WHERE hash = ?1 AND revocada = 0");
        busca.bind(1, m_tokens->resumen(refreshToken));
        if (!busca.paso())
            return busca.fallo() ? noDisponible(busca.codigo(), "cerrar la sesión") : HechoCuenta{true};
        sid = busca.texto(0);
        uid = busca.texto(1);
        Sentencia s(m_db, "UPDATE sesiones SET revocada = 1 WHERE hash = ?1");
        s.bind(1, m_tokens->resumen(refreshToken));
        if (!s.ejecutar())
            return noDisponible(s.codigo(), "cerrar la sesión");
    }
    // Called once the row is updated and the lock released, because it runs the registered
    // callbacks. The -1 leaves the account's minimum generation as it was.
    terminaron({sid}, uid, -1);
    return {true};
}

// Opens no transaction: the caller must have one open, must not commit if this fails, and should
// call terminaronTodas after the commit, as revocarSesiones does.
HechoCuenta Cuentas::revocarEnTransaccion(const std::string &uid, const PaseDelLlamante &propio, int porque)
{
    std::lock_guard l(m_mutex);
    // A pass enters without the password: it ends with the sessions, but for the asking
    // device's own when it showed that pass.
    std::string conservado;
    if (!propio.deviceId.empty() && !propio.secreto.empty()) {
        Sentencia p(m_db, "SELECT hash FROM pases WHERE uid = ?1 AND device_id = ?2");
        p.bind(1, uid).bind(2, propio.deviceId);
        if (p.paso()) {
            // A device id alone spares nothing. conservado is set only if the secret matches the
            // stored hash; otherwise it stays empty and the DELETE keeps no pass for the asking
            // device.
            if (Tokens::iguales(p.texto(0), m_tokens->resumen("pase:" + propio.secreto)))
                conservado = propio.deviceId;
        } else if (p.fallo()) {
            return noDisponible(p.codigo(), "revocar los pases");
        }
    }
    Sentencia pases(m_db, "DELETE FROM pases WHERE uid = ?1 AND device_id <> ?2");
    pases.bind(1, uid).bind(2, conservado);
    if (!pases.ejecutar())
        return noDisponible(pases.codigo(), "revocar los pases");
    // Limited to live sessions, so one that ended earlier keeps the reason recorded then, which
    // refrescar reports.
    Sentencia s(m_db, "UPDATE sesiones SET revocada = ?2 WHERE uid = ?1 AND revocada = 0");
    s.bind(1, uid).bind(2, porque);
    if (!s.ejecutar())
        return noDisponible(s.codigo(), "revocar las sesiones");
    // Raising the generation ends what the session rows do not reach: ID tokens without a sid and
    // custom tokens not yet exchanged. Tokens with gen 4 stop matching once the account is at 5.
    Sentencia g(m_db, "UPDATE usuarios SET generacion = generacion + 1 WHERE uid = ?1");
    g.bind(1, uid);
    if (!g.ejecutar())
        return noDisponible(g.codigo(), "revocar las sesiones");
    return {true};
}

HechoCuenta Cuentas::revocarSesiones(const std::string &uid)
{
    std::lock_guard l(m_mutex);
    Transaccion t(m_db);
    if (!t.empezada())
        return noDisponible(t.codigo(), "revocar las sesiones");
    if (auto r = revocarEnTransaccion(uid); !r.ok())
        return r;
    if (const int c = t.confirmar(); c != SQLITE_OK)
        return noDisponible(c, "revocar las sesiones");
    // Must follow the commit, or listeners could look and still find the sessions alive. The
    // callbacks run while this thread holds m_mutex, so they must not wait for another thread that
    // needs it.
    terminaronTodas(uid);
    return {true};
}

// Records in memory what has ended, so that restante can answer without the database, then wakes
// the listeners. A negative generacion means that only the listed sessions ended; otherwise it is
// the lowest generation of uid still accepted.
void Cuentas::terminaron(const std::vector<std::string> &sesiones, const std::string &uid, qint64 generacion)
{
    {
        std::lock_guard l(m_finMutex);
        const qint64 ahora = ahoraMs();
        // A token minted under a session lives at most vidaIdTokenMs: the session is
        // remembered that long after it ended, then forgotten.
        for (auto it = m_sesionesTerminadas.begin(); it != m_sesionesTerminadas.end();)
            it = it->second < ahora ? m_sesionesTerminadas.erase(it) : std::next(it);
        for (const auto &sid : sesiones)
            if (!sid.empty())
                m_sesionesTerminadas[sid] = ahora + m_op.vidaIdTokenMs;
        if (generacion >= 0) {
            qint64 &minima = m_generacionMinima[uid];
            // The minimum only rises, so calls that arrive out of order (6, then 5) cannot bring
            // ended tokens back.
            minima = std::max(minima, generacion);
        }
    }
    avisarFin();
    // The other instances on the database are woken too (CuentasPostgres.cpp): their channels
    // look now instead of at their next request. Only a wake-up: each looks in the database.
    if (!m_op.postgres.empty()) {
        // The result is not looked at. An instance that misses the notice still finds out through
        // restante, which trusts an earlier look for no more than 2 s.
        std::lock_guard l(m_mutex);
        const std::string aviso = "NOTIFY tandelo_sesiones, '" + m_idInstancia + "'";
        m_db->exec(aviso.c_str());
    }
}

// Gathers the live callbacks under m_finMutex and runs them after releasing it, since a callback
// may well call restante, which takes that mutex. The shared copies keep each callback alive while
// it runs, even if its owner lets go meanwhile. Expired entries are dropped on the way.
void Cuentas::avisarFin()
{
    std::vector<std::shared_ptr<std::function<void()>>> avisos;
    {
        std::lock_guard l(m_finMutex);
        for (auto it = m_avisos.begin(); it != m_avisos.end();) {
            if (auto a = it->lock()) {
                avisos.push_back(std::move(a));
                ++it;
            } else {
                it = m_avisos.erase(it);
            }
        }
    }
    for (const auto &a : avisos)
        (*a)();
}

// The notice does not say which session ended, so all remembered "alive" answers are forgotten
// first. In the other order, the woken listeners would get the old answers from restante.
void Cuentas::finEnOtraInstancia()
{
    {
        std::lock_guard l(m_finMutex);
        m_vistaViva.clear();
    }
    avisarFin();
}

// Reads m_db without locking, so the caller must hold m_mutex, and the new generation must already
// be committed.
void Cuentas::terminaronTodas(const std::string &uid)
{
    Sentencia g(m_db, "SELECT generacion FROM usuarios WHERE uid = ?1");
    g.bind(1, uid);
    // If the generation cannot be read, because the account is gone or the database failed, the
    // highest possible value is used: restante then reports the account's tokens as over.
    terminaron({}, uid, g.paso() ? g.entero(0) : std::numeric_limits<qint64>::max());
}

// The returned pointer is the registration. m_avisos holds only a weak reference, so the caller
// must keep the pointer for as long as it wants the calls, and dropping it is enough to stop them.
std::shared_ptr<void> Cuentas::alTerminarSesiones(std::function<void()> aviso)
{
    auto a = std::make_shared<std::function<void()>>(std::move(aviso));
    std::lock_guard l(m_finMutex);
    m_avisos.push_back(a);
    return a;
}

// Milliseconds the session has left, or 0 once it is over or its key cannot be read. Checks go
// from cheap to costly: the clock, what terminaron recorded, a recent look, and lastly the
// database.
qint64 Cuentas::restante(const std::string &uid, const std::string &sesion, qint64 expiraMs) const
{
    const qint64 falta = expiraMs - ahoraMs();
    if (falta <= 0)
        return 0;
    std::string sid;
    qint64 generacion = 0;
    if (!leerClaveSesion(sesion, sid, generacion))
        return 0;
    {
        std::lock_guard l(m_finMutex);
        if (!sid.empty() && m_sesionesTerminadas.count(sid))
            return 0;
        // With a minimum of 5, a token of generation 4 is over and one of generation 5 goes on.
        if (auto it = m_generacionMinima.find(uid); it != m_generacionMinima.end() && generacion < it->second)
            return 0;
        if (m_op.postgres.empty())
            return falta;
        // Another instance may have ended it: asked again once the last look is 2 s old.
        const qint64 ahora = ahoraMs();
        // A look exactly 2000 ms old still counts and one of 2001 ms is erased. The sweep covers
        // all keys, so sessions nobody asks about any more do not pile up.
        for (auto it = m_vistaViva.begin(); it != m_vistaViva.end();)
            it = ahora - it->second > 2000 ? m_vistaViva.erase(it) : std::next(it);
        if (m_vistaViva.count(sesion))
            return falta;
    }
    // Asked with m_finMutex released. revocarSesiones takes m_mutex first and m_finMutex after it,
    // so holding them here in the opposite order could deadlock.
    const std::optional<bool> viva = sesionViva(uid, sid, generacion);
    std::lock_guard l(m_finMutex);
    if (!viva) // the database did not answer: the last word stands
        return falta;
    if (*viva) {
        m_vistaViva[sesion] = ahoraMs();
        return falta;
    }
    // Remembered so that later calls answer 0 without asking the database again.
    if (!sid.empty())
        m_sesionesTerminadas[sid] = ahoraMs() + m_op.vidaIdTokenMs;
    qint64 &minima = m_generacionMinima[uid];
    // Without a sid, the generation is all that identifies the session, so generation 4 raises the
    // minimum to 5. With a sid, the minimum goes no higher than 4, and other sessions of that
    // generation are not cut off.
    minima = std::max(minima, generacion + (sid.empty() ? 1 : 0));
    return 0;
}

// Three answers: true, false and no value. No value means the database failed, which restante must
// not take for an ended session. False covers a missing account or session row, a different
// generation, a disabled account and a revoked session.
std::optional<bool> Cuentas::sesionViva(const std::string &uid, const std::string &sid, qint64 generacion) const
{
    std::lock_guard l(m_mutex);
    Sentencia u(m_db, "SELECT generacion, deshabilitada FROM usuarios WHERE uid = ?1");
    u.bind(1, uid);
    if (!u.paso())
        return u.fallo() ? std::nullopt : std::optional<bool>(false);
    if (u.entero(0) != generacion || u.entero(1) != 0)
        return false;
    if (sid.empty())
        return true;
    Sentencia s(m_db, "SELECT revocada FROM sesiones WHERE sid = ?1");
    s.bind(1, sid);
    if (!s.paso())
        return s.fallo() ? std::nullopt : std::optional<bool>(false);
    return s.entero(0) == 0;
}

// Looks at the database on each call, so a revoked session or a disabled account is refused at
// once, even if the token has time left. Unlike sesionViva, it also refuses when the database does
// not answer.
std::optional<IdentidadVerificada> Cuentas::verificarIdToken(const std::string &idToken) const
{
    auto carga = m_tokens->verificar(idToken);
    if (!carga || carga->value("tipo", "") != "id")
        return std::nullopt;
    const auto &c = *carga;
    // c is const, and [] on a const json requires the key to exist, so contains has to come first
    // in each pair.
    if (!c.contains("uid") || !c["uid"].is_string() || !c.contains("expiraMs") || !c["expiraMs"].is_number_integer()
        || !c.contains("gen") || !c["gen"].is_number_integer())
        return std::nullopt;
    const qint64 expira = c["expiraMs"].get<qint64>();
    if (expira <= ahoraMs())
        return std::nullopt;
    const std::string uid = c["uid"].get<std::string>();
    const qint64 gen = c["gen"].get<qint64>();
    // Tokens minted before sessions had ids carry none; their account's generation still ends them.
    const std::string sid = c.contains("sid") && c["sid"].is_string() ? c["sid"].get<std::string>() : std::string();
    std::lock_guard l(m_mutex);
    Sentencia s(m_db, "SELECT generacion, deshabilitada, correo, correo_verificado FROM usuarios WHERE uid = ?1");
    s.bind(1, uid);
    if (!s.paso() || s.entero(1) != 0 || s.entero(0) != gen)
        return std::nullopt;
    if (!sid.empty()) {
        Sentencia ses(m_db, "SELECT revocada FROM sesiones WHERE sid = ?1");
        ses.bind(1, sid);
        if (!ses.paso() || ses.entero(0) != 0)
            return std::nullopt;
    }
    IdentidadVerificada id;
    id.uid = uid;
    // Address and verified flag come from the account row and not from the token, which may carry
    // values from before a change.
    id.correo = s.texto(2);
    id.correoVerificado = s.entero(3) != 0;
    id.entradaMs = c.value("entradaMs", qint64(0));
    id.emitidoMs = c.value("emitidoMs", qint64(0));
    id.expiraMs = expira;
    // The form that restante reads back with leerClaveSesion. Without a sid, generation 3 gives
    // "/3", which is still a valid key.
    id.sesion = claveSesion(sid, gen);
    return id;
}

} // namespace service
