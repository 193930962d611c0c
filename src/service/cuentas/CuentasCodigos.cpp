// E-mail codes, code-confirmed addresses and password reset codes. Every try of a code is
// counted and stored before the code is compared: when the count cannot be stored, the code
// is not compared and the request fails.
#include "service/cuentas/Cuentas.h"
#include "service/cuentas/CuentasSql.h"
#include "service/cuentas/TurnosContrasena.h"

#include <sodium.h>

using cuentas_sql::Sentencia;
using cuentas_sql::Transaccion;

namespace service {

// Counts one mail to `correo` against its hourly allowance. Called with m_mutex held, inside a
// transaction.
int Cuentas::anotarEnvio(const std::string &correo, qint64 ahora, int &codigo)
{
    Sentencia borra(m_db, "DELETE FROM envios WHERE ms < ?1");
    borra.bind(1, ahora - 3600 * 1000);
    if (!borra.ejecutar())
        return codigo = borra.codigo(), -1;
    Sentencia cuenta(m_db, "SELECT COUNT(*) FROM envios WHERE correo = ?1");
    cuenta.bind(1, correo);
    if (!cuenta.paso())
        return codigo = cuenta.codigo(), -1;
    if (cuenta.entero(0) >= m_op.enviosPorHora)
        return 0;
    Sentencia anota(m_db, "INSERT INTO envios (correo, ms) VALUES (?1, ?2)");
    anota.bind(1, correo).bind(2, ahora);
    if (!anota.ejecutar())
        return codigo = anota.codigo(), -1;
    return 1;
}

ResultadoCuenta<Cuentas::CodigoEmitido> Cuentas::emitirCodigo(const std::string &correoDado,
                                                              const std::string &proposito)
{
    using R = ResultadoCuenta<CodigoEmitido>;
    const auto correo = normalizarCorreo(correoDado);
    const qint64 ahora = ahoraMs();
    std::lock_guard l(m_mutex);
    Transaccion t(m_db);
    if (!t.empezada())
        return noDisponible<CodigoEmitido>(t.codigo(), "emitir el código");
    int codigo = SQLITE_OK;
    const int envio = anotarEnvio(correo, ahora, codigo);
    if (envio < 0)
        return noDisponible<CodigoEmitido>(codigo, "emitir el código");
    R r;
    if (envio == 0) {
        r.valor.motivo = "limite";
        return r;
    }
    r.valor.codigo = Tokens::codigoNumerico(6);
    // A new code replaces the previous one of the same purpose, attempts reset.
    Sentencia pon(m_db, "INSERT INTO codigos (correo, proposito, hash, expira_ms, intentos) VALUES (?1, ?2, ?3, ?4, 0) "
                        "ON CONFLICT (correo, proposito) DO UPDATE SET hash = excluded.hash, "
                        "expira_ms = excluded.expira_ms, intentos = 0");
    pon.bind(1, correo).bind(2, proposito).bind(3, m_tokens->resumen(proposito + ":" + r.valor.codigo))
        .bind(4, ahora + m_op.vidaCodigoMs);
    if (!pon.ejecutar())
        return noDisponible<CodigoEmitido>(pon.codigo(), "emitir el código");
    if (const int c = t.confirmar(); c != SQLITE_OK)
        return noDisponible<CodigoEmitido>(c, "emitir el código");
    return r;
}

ResultadoCuenta<std::string> Cuentas::comprobarCodigo(const std::string &correoDado, const std::string &proposito,
                                                      const std::string &codigo)
{
    using R = ResultadoCuenta<std::string>;
    const auto correo = normalizarCorreo(correoDado);
    std::lock_guard l(m_mutex);
    std::string hash;
    qint64 intentos = 0;
    {
        Transaccion t(m_db);
        if (!t.empezada())
            return noDisponible<std::string>(t.codigo(), "comprobar el código");
        Sentencia s(m_db, "SELECT hash, expira_ms, intentos FROM codigos WHERE correo = ?1 AND proposito = ?2");
        s.bind(1, correo).bind(2, proposito);
        R r;
        if (!s.paso()) {
            if (s.fallo())
                return noDisponible<std::string>(s.codigo(), "comprobar el código");
            r.valor = "sin_codigo";
            return r;
        }
        hash = s.texto(0);
        intentos = s.entero(2);
        if (s.entero(1) <= ahoraMs()) {
            r.valor = "caducado";
            return r;
        }
        if (intentos >= m_op.intentosCodigo) {
            r.valor = "agotado";
            return r;
        }
        Sentencia mas(m_db, "UPDATE codigos SET intentos = intentos + 1 WHERE correo = ?1 AND proposito = ?2");
        mas.bind(1, correo).bind(2, proposito);
        if (!mas.ejecutar())
            return noDisponible<std::string>(mas.codigo(), "contar el intento");
        if (const int c = t.confirmar(); c != SQLITE_OK)
            return noDisponible<std::string>(c, "contar el intento");
    }
    R r;
    if (!Tokens::iguales(hash, m_tokens->resumen(proposito + ":" + codigo))) {
        r.valor = intentos + 1 >= m_op.intentosCodigo ? "agotado" : "codigo";
        return r;
    }
    // Right: spent. Should that not be stored, the caller is told so, and the try stays counted.
    Sentencia gasta(m_db, "DELETE FROM codigos WHERE correo = ?1 AND proposito = ?2");
    gasta.bind(1, correo).bind(2, proposito);
    if (!gasta.ejecutar())
        return noDisponible<std::string>(gasta.codigo(), "gastar el código");
    return r;
}

ResultadoCuenta<std::string> Cuentas::anotarConfirmacion(const std::string &correo)
{
    using R = ResultadoCuenta<std::string>;
    R r;
    r.valor = Tokens::aleatorio(32);
    std::lock_guard l(m_mutex);
    Sentencia s(m_db, "INSERT INTO confirmaciones (correo, expira_ms, hash) VALUES (?1, ?2, ?3) "
                      "ON CONFLICT (correo) DO UPDATE SET expira_ms = excluded.expira_ms, hash = excluded.hash");
    s.bind(1, normalizarCorreo(correo)).bind(2, ahoraMs() + m_op.vidaConfirmacionMs)
        .bind(3, m_tokens->resumen("confirmacion:" + r.valor));
    if (!s.ejecutar())
        return noDisponible<std::string>(s.codigo(), "anotar la confirmación");
    return r;
}

HechoCuenta Cuentas::verificarConConfirmacion(const std::string &uid, const std::string &secreto)
{
    auto u = usuario(uid);
    if (!u || u->correo.empty())
        return {false};
    std::lock_guard l(m_mutex);
    Transaccion t(m_db);
    if (!t.empezada())
        return noDisponible(t.codigo(), "marcar el correo verificado");
    {
        Sentencia s(m_db, "SELECT expira_ms, hash FROM confirmaciones WHERE correo = ?1");
        s.bind(1, u->correo);
        if (!s.paso())
            return s.fallo() ? noDisponible(s.codigo(), "leer la confirmación") : HechoCuenta{false};
        const bool vigente = s.entero(0) > ahoraMs();
        const bool delSecreto =
            !secreto.empty() && Tokens::iguales(s.texto(1), m_tokens->resumen("confirmacion:" + secreto));
        if (!vigente || !delSecreto)
            return {false};
    }
    Sentencia gasta(m_db, "DELETE FROM confirmaciones WHERE correo = ?1");
    gasta.bind(1, u->correo);
    Sentencia marca(m_db, "UPDATE usuarios SET correo_verificado = 1 WHERE uid = ?1");
    marca.bind(1, uid);
    if (!gasta.ejecutar())
        return noDisponible(gasta.codigo(), "marcar el correo verificado");
    if (!marca.ejecutar())
        return noDisponible(marca.codigo(), "marcar el correo verificado");
    if (const int c = t.confirmar(); c != SQLITE_OK)
        return noDisponible(c, "marcar el correo verificado");
    return {true};
}

ResultadoCuenta<std::optional<std::string>> Cuentas::crearCodigoRestablecimiento(const std::string &correoDado)
{
    using R = ResultadoCuenta<std::optional<std::string>>;
    const auto correo = normalizarCorreo(correoDado);
    if (!usuarioPorCorreo(correo))
        return {};
    // Short enough to type from the mail; 31^8 codes (about 40 bits) against at most
    // intentosCodigo tries per code and enviosPorHora codes an hour.
    const std::string codigo = Tokens::codigoLegible(2, 4);
    std::lock_guard l(m_mutex);
    Transaccion t(m_db);
    if (!t.empezada())
        return noDisponible<std::optional<std::string>>(t.codigo(), "emitir el código de restablecimiento");
    // Reset mails count against the address's hourly sends, like codes, so
    // nobody can flood someone's inbox through this door.
    int fallo = SQLITE_OK;
    const int envio = anotarEnvio(correo, ahoraMs(), fallo);
    if (envio < 0)
        return noDisponible<std::optional<std::string>>(fallo, "emitir el código de restablecimiento");
    if (envio == 0)
        return {};
    Sentencia s(m_db, "INSERT INTO restablecimientos (correo, hash, expira_ms, intentos) VALUES (?1, ?2, ?3, 0) "
                      "ON CONFLICT (correo) DO UPDATE SET hash = excluded.hash, expira_ms = excluded.expira_ms, "
                      "intentos = 0");
    s.bind(1, correo).bind(2, m_tokens->resumen("restablecer:" + codigo)).bind(3, ahoraMs() + 3600 * 1000);
    if (!s.ejecutar())
        return noDisponible<std::optional<std::string>>(s.codigo(), "emitir el código de restablecimiento");
    if (const int c = t.confirmar(); c != SQLITE_OK)
        return noDisponible<std::optional<std::string>>(c, "emitir el código de restablecimiento");
    R r;
    r.valor = codigo;
    return r;
}

ResultadoCuenta<SesionCuenta> Cuentas::restablecerContrasena(const std::string &correoDado, const std::string &codigoDado,
                                                             const std::string &nueva, const PaseDelLlamante &propio)
{
    using R = ResultadoCuenta<SesionCuenta>;
    // A code is spent by marking its row so (expira_ms 0), and ended by a password change
    // (kCodigoTerminadoPorContrasena), so that the same code again is told apart from a wrong
    // one; a new code for the address replaces the row.
    const auto rechazo = [](const char *motivo) {
        return R::fallo(ErrorCuenta::credencialInvalida, {}, motivo);
    };
    const auto correo = normalizarCorreo(correoDado);
    auto u = usuarioPorCorreo(correo);
    if (!u)
        return R::fallo(ErrorCuenta::sinUsuario);
    const std::string resumen = m_tokens->resumen("restablecer:" + Tokens::leerCodigoLegible(codigoDado).value_or(codigoDado));
    std::string hashCodigo;
    qint64 expira = 0;
    {
        std::lock_guard l(m_mutex);
        Transaccion t(m_db);
        if (!t.empezada())
            return noDisponible<SesionCuenta>(t.codigo(), "comprobar el código de restablecimiento");
        Sentencia s(m_db, "SELECT hash, expira_ms, intentos FROM restablecimientos WHERE correo = ?1");
        s.bind(1, correo);
        if (!s.paso())
            return s.fallo() ? noDisponible<SesionCuenta>(s.codigo(), "comprobar el código de restablecimiento")
                             : rechazo("codigo");
        if (s.entero(2) >= m_op.intentosCodigo)
            return rechazo("agotado");
        hashCodigo = s.texto(0);
        expira = s.entero(1);
        // Counted before the code is compared, and stored first.
        Sentencia mas(m_db, "UPDATE restablecimientos SET intentos = intentos + 1 WHERE correo = ?1");
        mas.bind(1, correo);
        if (!mas.ejecutar())
            return noDisponible<SesionCuenta>(mas.codigo(), "contar el intento");
        if (const int c = t.confirmar(); c != SQLITE_OK)
            return noDisponible<SesionCuenta>(c, "contar el intento");
    }
    // Whether a code was used or is late is said only to whoever holds it.
    if (!Tokens::iguales(hashCodigo, resumen))
        return rechazo("codigo");
    if (expira == 0)
        return rechazo("usado");
    if (expira == kCodigoTerminadoPorContrasena)
        return rechazo("contrasena");
    if (expira <= ahoraMs())
        return rechazo("caducado");
    std::string hash;
    if (auto fallo = hashNuevo(nueva, hash))
        return *fallo;
    std::lock_guard l(m_mutex);
    // The code is spent, the password set, every session and other device's pass ended and the
    // caller's new session opened together.
    Transaccion t(m_db);
    if (!t.empezada())
        return noDisponible<SesionCuenta>(t.codigo(), "restablecer la contraseña");
    Sentencia gasta(m_db, "UPDATE restablecimientos SET expira_ms = 0 WHERE correo = ?1 AND hash = ?2 AND expira_ms > 0");
    gasta.bind(1, correo).bind(2, hashCodigo);
    if (!gasta.ejecutar())
        return noDisponible<SesionCuenta>(gasta.codigo(), "restablecer la contraseña");
    if (m_db->cambios() != 1) {
        // Spent meanwhile by another request with it, or ended by a password change.
        Sentencia ahora(m_db, "SELECT expira_ms FROM restablecimientos WHERE correo = ?1 AND hash = ?2");
        ahora.bind(1, correo).bind(2, hashCodigo);
        const bool fila = ahora.paso();
        if (!fila && ahora.fallo())
            return noDisponible<SesionCuenta>(ahora.codigo(), "restablecer la contraseña");
        return rechazo(fila && ahora.entero(0) == kCodigoTerminadoPorContrasena ? "contrasena" : "usado");
    }
    return ponerContrasena(t, u->uid, hash, true, propio, ahoraMs(), "restablecer la contraseña");
}

} // namespace service
