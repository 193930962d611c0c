// Device passes: what lets a saved account be entered again from the same
// device without a password. Only a keyed hash of each secret is kept.
#include "service/cuentas/Cuentas.h"
#include "service/cuentas/CuentasSql.h"

using cuentas_sql::Sentencia;
using cuentas_sql::Transaccion;

namespace service {

ResultadoCuenta<std::string> Cuentas::registrarPase(const std::string &uid, const std::string &deviceId,
                                                    const std::string &plataforma, const std::string &nombre)
{
    ResultadoCuenta<std::string> r;
    r.valor = Tokens::aleatorio(32);
    std::lock_guard l(m_mutex);
    Sentencia s(m_db, "INSERT INTO pases (uid, device_id, hash, plataforma, nombre, renovado_ms) "
                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (uid, device_id) DO UPDATE SET hash = excluded.hash, "
                      "plataforma = excluded.plataforma, nombre = excluded.nombre, renovado_ms = excluded.renovado_ms");
    s.bind(1, uid).bind(2, deviceId).bind(3, m_tokens->resumen("pase:" + r.valor)).bind(4, recortar(plataforma, 64))
        .bind(5, recortar(nombre, 256)).bind(6, ahoraMs());
    if (!s.ejecutar()) // a secret that was not stored is never handed out
        return noDisponible<std::string>(s.codigo(), "registrar el pase");
    return r;
}

ResultadoCuenta<Cuentas::Canje> Cuentas::canjearPase(const std::string &llamante, const std::string &uid,
                                                     const std::string &deviceId, const std::string &secreto,
                                                     const std::string &grupo)
{
    using R = ResultadoCuenta<Canje>;
    const qint64 ahora = ahoraMs();
    R r;
    // Signed out, the caller is known only by where it calls from: each group has its own tries
    // at an account, so a stranger's wrong secrets never keep the owner out.
    const std::vector<std::pair<std::string, int>> claves =
        grupo.empty() ? std::vector<std::pair<std::string, int>>{{llamante, m_op.canjesPorMinuto}}
                      : std::vector<std::pair<std::string, int>>{{llamante + " dir " + grupo, m_op.canjesPorMinuto},
                                                                 {"dir " + grupo, m_op.canjesPorGrupo}};
    {
        // The try is counted, and stored, before the secret is compared.
        std::lock_guard l(m_mutex);
        Transaccion t(m_db);
        if (!t.empezada())
            return noDisponible<Canje>(t.codigo(), "contar el canje");
        Sentencia borra(m_db, "DELETE FROM canjes WHERE ms < ?1");
        borra.bind(1, ahora - 60 * 1000);
        if (!borra.ejecutar())
            return noDisponible<Canje>(borra.codigo(), "contar el canje");
        for (const auto &[clave, limite] : claves) {
            Sentencia cuenta(m_db, "SELECT COUNT(*) FROM canjes WHERE llamante = ?1");
            cuenta.bind(1, clave);
            if (!cuenta.paso())
                return noDisponible<Canje>(cuenta.codigo(), "contar el canje");
            if (cuenta.entero(0) >= limite) {
                r.valor.motivo = "limite";
                return r;
            }
        }
        for (const auto &clave : claves) {
            Sentencia anota(m_db, "INSERT INTO canjes (llamante, ms) VALUES (?1, ?2)");
            anota.bind(1, clave.first).bind(2, ahora);
            if (!anota.ejecutar())
                return noDisponible<Canje>(anota.codigo(), "contar el canje");
        }
        if (const int c = t.confirmar(); c != SQLITE_OK)
            return noDisponible<Canje>(c, "contar el canje");
    }
    auto u = usuario(uid);
    if (!u || u->deshabilitada) {
        r.valor.motivo = "sin_cuenta";
        return r;
    }
    std::string hash;
    qint64 renovado = 0, generacion = 0;
    {
        // The pass and the account's generation in one statement: a revocation removes the one
        // and moves the other together, so the token minted below dies with the pass it came from.
        std::lock_guard l(m_mutex);
        Sentencia s(m_db, "SELECT p.hash, p.renovado_ms, u.generacion FROM pases p JOIN usuarios u ON u.uid = p.uid "
                          "WHERE p.uid = ?1 AND p.device_id = ?2");
        s.bind(1, uid).bind(2, deviceId);
        if (!s.paso()) {
            if (s.fallo())
                return noDisponible<Canje>(s.codigo(), "leer el pase");
            r.valor.motivo = "revocado";
            return r;
        }
        hash = s.texto(0);
        renovado = s.entero(1);
        generacion = s.entero(2);
    }
    if (!Tokens::iguales(hash, m_tokens->resumen("pase:" + secreto))) {
        r.valor.motivo = "revocado";
        return r;
    }
    if (ahora - renovado > m_op.vidaPaseMs) {
        if (auto o = olvidarPase(uid, deviceId); !o.ok())
            return R::fallo(o);
        r.valor.motivo = "caducado";
        return r;
    }
    if (ahora - renovado > m_op.renovarPaseMs) {
        const std::string nuevo = Tokens::aleatorio(32);
        std::lock_guard l(m_mutex);
        Sentencia s(m_db, "UPDATE pases SET hash = ?3, renovado_ms = ?4 WHERE uid = ?1 AND device_id = ?2");
        s.bind(1, uid).bind(2, deviceId).bind(3, m_tokens->resumen("pase:" + nuevo)).bind(4, ahora);
        if (!s.ejecutar())
            return noDisponible<Canje>(s.codigo(), "renovar el pase");
        r.valor.secretoNuevo = nuevo;
    }
    r.valor.token = tokenPersonalizado(uid, generacion);
    return r;
}

HechoCuenta Cuentas::olvidarPase(const std::string &uid, const std::string &deviceId)
{
    std::lock_guard l(m_mutex);
    Sentencia s(m_db, "DELETE FROM pases WHERE uid = ?1 AND device_id = ?2");
    s.bind(1, uid).bind(2, deviceId);
    if (!s.ejecutar())
        return noDisponible(s.codigo(), "olvidar el pase");
    return {true};
}

} // namespace service
