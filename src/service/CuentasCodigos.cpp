// E-mail codes, code-confirmed addresses and password reset codes.
#include "service/Cuentas.h"
#include "service/CuentasSql.h"

#include <sodium.h>

using cuentas_sql::Sentencia;

namespace service {

// Counts one mail to `correo` against its hourly allowance; false, recording nothing, once
// the allowance is spent. Called with m_mutex held.
bool Cuentas::anotarEnvio(const std::string &correo, qint64 ahora)
{
    // Old rows are purged for every address first, so the count that follows needs no time
    // condition. The comparison is strict: a row exactly 3,600,000 ms old still counts.
    Sentencia borra(m_db, "DELETE FROM envios WHERE ms < ?1");
    borra.bind(1, ahora - 3600 * 1000).ejecutar();
    Sentencia cuenta(m_db, "SELECT COUNT(*) FROM envios WHERE correo = ?1");
    cuenta.bind(1, correo);
    // With an allowance of 5, the fifth mail finds four rows and passes, and the sixth finds five
    // and is refused. A refusal adds no row, so repeated tries do not lengthen the wait.
    if (cuenta.paso() && cuenta.entero(0) >= m_op.enviosPorHora)
        return false;
    Sentencia anota(m_db, "INSERT INTO envios (correo, ms) VALUES (?1, ?2)");
    anota.bind(1, correo).bind(2, ahora).ejecutar();
    return true;
}

// Hands the clear code back for mailing and stores only its digest, so the code cannot be read
// again from the table. Over the allowance, the code comes back empty with "limite".
Cuentas::CodigoEmitido Cuentas::emitirCodigo(const std::string &correoDado, const std::string &proposito)
{
    const auto correo = normalizarCorreo(correoDado);
    const qint64 ahora = ahoraMs();
    std::lock_guard l(m_mutex);
    // Counted before anything is written to `codigos`, so a refused request leaves the earlier
    // code and its attempts as they were.
    if (!anotarEnvio(correo, ahora))
        return {{}, "limite"};
    CodigoEmitido e;
    e.codigo = Tokens::codigoNumerico(6);
    // A new code replaces the previous one of the same purpose, attempts reset.
    Sentencia pon(m_db, "INSERT OR REPLACE INTO codigos (correo, proposito, hash, expira_ms, intentos) "
                        "VALUES (?1, ?2, ?3, ?4, 0)");
    // The purpose is part of the digested text, so a code matches only under the purpose it was
    // issued for. comprobarCodigo must build the same "purpose:code" string, or no code would
    // match.
    pon.bind(1, correo).bind(2, proposito).bind(3, m_tokens->resumen(proposito + ":" + e.codigo))
        .bind(4, ahora + m_op.vidaCodigoMs).ejecutar();
    return e;
}

// An empty result means the code was right; otherwise it is the reason for refusal. Expiry and
// attempts are checked before the digest, so even the right code is refused once either has run
// out.
std::string Cuentas::comprobarCodigo(const std::string &correoDado, const std::string &proposito,
                                     const std::string &codigo)
{
    const auto correo = normalizarCorreo(correoDado);
    std::lock_guard l(m_mutex);
    Sentencia s(m_db, "SELECT hash, expira_ms, intentos FROM codigos WHERE correo = ?1 AND proposito = ?2");
    s.bind(1, correo).bind(2, proposito);
    if (!s.paso())
        return "sin_codigo";
    const std::string hash = s.texto(0);
    const qint64 expira = s.entero(1);
    const qint64 intentos = s.entero(2);
    if (expira <= ahoraMs())
        return "caducado";
    // The exhausted row stays in place, so later tries keep getting "agotado" until it expires or
    // a new code resets the counter.
    if (intentos >= m_op.intentosCodigo)
        return "agotado";
    if (!Tokens::iguales(hash, m_tokens->resumen(proposito + ":" + codigo))) {
        Sentencia mas(m_db, "UPDATE codigos SET intentos = intentos + 1 WHERE correo = ?1 AND proposito = ?2");
        mas.bind(1, correo).bind(2, proposito).ejecutar();
        // `intentos` was read before the UPDATE, hence the + 1 for this failure. With a limit of 5
        // and four failures stored, the fifth wrong code already answers "agotado".
        return intentos + 1 >= m_op.intentosCodigo ? "agotado" : "codigo";
    }
    // A right code works once: with its row gone, a second use gets "sin_codigo".
    Sentencia gasta(m_db, "DELETE FROM codigos WHERE correo = ?1 AND proposito = ?2");
    gasta.bind(1, correo).bind(2, proposito).ejecutar();
    return {};
}

void Cuentas::anotarConfirmacion(const std::string &correo)
{
    std::lock_guard l(m_mutex);
    Sentencia s(m_db, "INSERT OR REPLACE INTO confirmaciones (correo, expira_ms) VALUES (?1, ?2)");
    s.bind(1, normalizarCorreo(correo)).bind(2, ahoraMs() + m_op.vidaConfirmacionMs).ejecutar();
}

// Looking does not use up the confirmation: it holds for any number of calls until its expiry
// time, and no row counts as not confirmed.
bool Cuentas::confirmacionVigente(const std::string &correo) const
{
    std::lock_guard l(m_mutex);
    Sentencia s(m_db, "SELECT expira_ms FROM confirmaciones WHERE correo = ?1");
    s.bind(1, normalizarCorreo(correo));
    return s.paso() && s.entero(0) > ahoraMs();
}

// Empty both for an address with no account and for a spent allowance; the caller cannot tell
// which.
std::optional<std::string> Cuentas::crearCodigoRestablecimiento(const std::string &correoDado)
{
    const auto correo = normalizarCorreo(correoDado);
    if (!usuarioPorCorreo(correo))
        return std::nullopt;
    const std::string codigo = Tokens::aleatorio(24);
    std::lock_guard l(m_mutex);
    // Reset mails count against the address's hourly sends, like codes, so
    // nobody can flood someone's inbox through this door.
    if (!anotarEnvio(correo, ahoraMs()))
        return std::nullopt;
    Sentencia s(m_db, "INSERT OR REPLACE INTO restablecimientos (correo, hash, expira_ms, intentos) "
                      "VALUES (?1, ?2, ?3, 0)");
    // The hour is fixed here and also stated in the mail text of CuentasServicio::manejarCuentas,
    // so the two change together.
    s.bind(1, correo).bind(2, m_tokens->resumen("restablecer:" + codigo)).bind(3, ahoraMs() + 3600 * 1000).ejecutar();
    return codigo;
}

// Works in two locked stages: the first checks the code, the second spends it and stores the new
// hash. The password is checked in between, with the mutex free, so a weak one leaves the code
// usable for another try.
ErrorCuenta Cuentas::restablecerContrasena(const std::string &correoDado, const std::string &codigo,
                                           const std::string &nueva)
{
    const auto correo = normalizarCorreo(correoDado);
    auto u = usuarioPorCorreo(correo);
    if (!u)
        return ErrorCuenta::sinUsuario;
    {
        std::lock_guard l(m_mutex);
        Sentencia s(m_db, "SELECT hash, expira_ms, intentos FROM restablecimientos WHERE correo = ?1");
        s.bind(1, correo);
        // No code, an expired one and too many failures give the same answer, and none of them
        // raises the counter.
        if (!s.paso() || s.entero(1) <= ahoraMs() || s.entero(2) >= m_op.intentosCodigo)
            return ErrorCuenta::credencialInvalida;
        if (!Tokens::iguales(s.texto(0), m_tokens->resumen("restablecer:" + codigo))) {
            Sentencia mas(m_db, "UPDATE restablecimientos SET intentos = intentos + 1 WHERE correo = ?1");
            mas.bind(1, correo).ejecutar();
            return ErrorCuenta::credencialInvalida;
        }
    }
    if (!contrasenaValida(nueva))
        return ErrorCuenta::contrasenaDebil;
    const std::string hash = hashContrasena(nueva);
    if (hash.empty())
        return ErrorCuenta::contrasenaDebil;
    {
        std::lock_guard l(m_mutex);
        Sentencia gasta(m_db, "DELETE FROM restablecimientos WHERE correo = ?1");
        gasta.bind(1, correo).ejecutar();
        // Using a code that was mailed to the address shows its owner reads that mailbox, so it
        // also becomes verified.
        Sentencia pon(m_db, "UPDATE usuarios SET hash_contrasena = ?2, correo_verificado = 1 WHERE uid = ?1");
        pon.bind(1, u->uid).bind(2, hash).ejecutar();
    }
    agregarProveedor(u->uid, "password");
    // Comes after the new hash is stored: in the other order, a sign-in with the old password
    // between the two steps could outlast the reset.
    revocarSesiones(u->uid);
    return ErrorCuenta::ninguno;
}

} // namespace service
