// Device passes: what lets a saved account be entered again from the same
// device without a password. Only a keyed hash of each secret is kept.
#include "service/Cuentas.h"
#include "service/CuentasSql.h"

using cuentas_sql::Sentencia;

namespace service {

// The secret is returned in clear this one time, for the device to keep. Registering the same
// account and device again replaces its pass, and the earlier secret stops matching.
std::string Cuentas::registrarPase(const std::string &uid, const std::string &deviceId, const std::string &plataforma,
                                   const std::string &nombre)
{
    const std::string secreto = Tokens::aleatorio(32);
    std::lock_guard l(m_mutex);
    Sentencia s(m_db, "INSERT OR REPLACE INTO pases (uid, device_id, hash, plataforma, nombre, renovado_ms) "
                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    // Both limits are in bytes: a 300-byte name keeps its first 256.
    s.bind(1, uid).bind(2, deviceId).bind(3, m_tokens->resumen("pase:" + secreto)).bind(4, plataforma.substr(0, 64))
        .bind(5, nombre.substr(0, 256)).bind(6, ahoraMs()).ejecutar();
    return secreto;
}

// Counts the attempt, checks the account, then checks the pass. On success `secretoNuevo` is
// filled only when the pass was renewed; the device must then save it, because the old secret no
// longer matches.
Cuentas::Canje Cuentas::canjearPase(const std::string &llamante, const std::string &uid, const std::string &deviceId,
                                    const std::string &secreto)
{
    const qint64 ahora = ahoraMs();
    {
        std::lock_guard l(m_mutex);
        Sentencia borra(m_db, "DELETE FROM canjes WHERE ms < ?1");
        borra.bind(1, ahora - 60 * 1000).ejecutar();
        Sentencia cuenta(m_db, "SELECT COUNT(*) FROM canjes WHERE llamante = ?1");
        cuenta.bind(1, llamante);
        if (cuenta.paso() && cuenta.entero(0) >= m_op.canjesPorMinuto)
            return {"limite", {}};
        // Recorded before the pass is looked at, so failed redemptions use up the caller's minute
        // just like good ones.
        Sentencia anota(m_db, "INSERT INTO canjes (llamante, ms) VALUES (?1, ?2)");
        anota.bind(1, llamante).bind(2, ahora).ejecutar();
    }
    auto u = usuario(uid);
    if (!u || u->deshabilitada)
        return {"sin_cuenta", {}};
    std::string hash;
    qint64 renovado = 0;
    {
        std::lock_guard l(m_mutex);
        Sentencia s(m_db, "SELECT hash, renovado_ms FROM pases WHERE uid = ?1 AND device_id = ?2");
        s.bind(1, uid).bind(2, deviceId);
        if (!s.paso())
            return {"revocado", {}};
        hash = s.texto(0);
        renovado = s.entero(1);
    }
    // A wrong secret gets the same answer as a missing pass and leaves the stored one untouched.
    if (!Tokens::iguales(hash, m_tokens->resumen("pase:" + secreto)))
        return {"revocado", {}};
    // Age runs from the last renewal, not from registration. If the life were 90 days and renewal
    // came after 7, a pass aged 3 days would keep its secret, one aged 10 would get a new one and
    // start again at zero, and one aged 91 would be deleted.
    if (ahora - renovado > m_op.vidaPaseMs) {
        olvidarPase(uid, deviceId);
        return {"caducado", {}};
    }
    Canje c;
    if (ahora - renovado > m_op.renovarPaseMs) {
        c.secretoNuevo = Tokens::aleatorio(32);
        std::lock_guard l(m_mutex);
        // An UPDATE, so a pass forgotten in the meantime is not brought back.
        Sentencia s(m_db, "UPDATE pases SET hash = ?3, renovado_ms = ?4 WHERE uid = ?1 AND device_id = ?2");
        s.bind(1, uid).bind(2, deviceId).bind(3, m_tokens->resumen("pase:" + c.secretoNuevo)).bind(4, ahora).ejecutar();
    }
    return c;
}

void Cuentas::olvidarPase(const std::string &uid, const std::string &deviceId)
{
    std::lock_guard l(m_mutex);
    Sentencia s(m_db, "DELETE FROM pases WHERE uid = ?1 AND device_id = ?2");
    s.bind(1, uid).bind(2, deviceId).ejecutar();
}

} // namespace service
