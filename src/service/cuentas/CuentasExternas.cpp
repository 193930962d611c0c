// Sign-in with an outside identity provider's verified identity (Cuentas::entrarConIdentidadExterna).
#include "service/cuentas/Cuentas.h"

#include "service/cuentas/CuentasSql.h"
#include "service/reglas/DireccionImagen.h"

#include <sqlite3.h>

namespace service {

using cuentas_sql::Sentencia;
using cuentas_sql::Transaccion;

// Turns a provider's verified identity into a session, creating or linking an account on the way.
// The pair (proveedor, sujeto) is looked up first; only when it is unknown does the address decide
// between joining an existing account and inserting a new one. Link, account changes, revocation
// and session share one transaction, so a return before confirmar stores none of them.
ResultadoCuenta<EntradaExterna> Cuentas::entrarConIdentidadExterna(const IdentidadExterna &id)
{
    using R = ResultadoCuenta<EntradaExterna>;
    if (id.proveedor.empty() || id.sujeto.empty())
        return R::fallo(ErrorCuenta::credencialInvalida);
    const std::string correo = normalizarCorreo(id.correo);
    const bool correoUtil = correoValido(correo);
    std::lock_guard l(m_mutex);
    Transaccion t(m_db);
    if (!t.empezada())
        return noDisponible<EntradaExterna>(t.codigo(), "empezar la entrada");

    std::string uid;
    {
        Sentencia s(m_db, "SELECT uid FROM identidades_externas WHERE proveedor = ?1 AND sujeto = ?2");
        s.bind(1, id.proveedor).bind(2, id.sujeto);
        if (s.paso())
            uid = s.texto(0);
    }
    bool nueva = false;
    bool revocar = false;
    // A known link settles the account by itself: the address the provider sends now is not
    // consulted, so a changed one neither moves the person to another account nor updates the
    // stored one.
    if (!uid.empty()) {
        if (!usuario(uid))
            return R::fallo(ErrorCuenta::sinUsuario);
    } else {
        auto existente = correoUtil ? usuarioPorCorreo(correo) : std::nullopt;
        // An unproven address must not open somebody else's account, so the link is refused before
        // anything is written.
        if (existente && !id.correoProbado)
            return R::fallo(ErrorCuenta::otraCredencial,
                            "Ya hay una cuenta con ese correo. Entra con tu correo y contraseña.");
        if (existente) {
            uid = existente->uid;
            if (existente->deshabilitada)
                return R::fallo(ErrorCuenta::deshabilitada);
            if (!existente->correoVerificado) {
                // Whoever set a password on an address they never proved loses it to the one
                // the provider vouches for.
                Sentencia q(m_db, "UPDATE usuarios SET hash_contrasena = NULL, correo_verificado = 1 WHERE uid = ?1");
                q.bind(1, uid);
                if (!q.ejecutar())
                    return noDisponible<EntradaExterna>(q.codigo(), "tomar la cuenta");
                // Must come before nuevaSesion below, or the session opened here would be ended
                // with the old ones.
                if (auto rv = revocarEnTransaccion(uid); !rv.ok())
                    return R::fallo(rv);
                revocar = true;
            }
        } else {
            uid = Tokens::idAleatorio(28);
            Sentencia ins(m_db, "INSERT INTO usuarios (uid, correo, nombre, foto_url, correo_verificado, proveedores, "
                                "creado_ms) VALUES (?1, ?2, ?3, ?4, ?5, '[]', ?6)");
            ins.bind(1, uid);
            // An unproven address is left NULL rather than stored, so it can't claim an address
            // its owner may register later. The UNIQUE column accepts many NULLs, so such accounts
            // don't collide.
            if (correoUtil && id.correoProbado)
                ins.bind(2, correo);
            else
                ins.bindNulo(2);
            ins.bind(3, recortar(id.nombre, 1024)).bind(4, recortar(imagenOVacia(id.foto), 4096));
            ins.bind(5, correoUtil && id.correoProbado).bind(6, ahoraMs());
            if (!ins.ejecutar()) {
                if (ins.conflicto())
                    return R::fallo(ErrorCuenta::correoEnUso);
                return noDisponible<EntradaExterna>(ins.codigo(), "guardar la cuenta");
            }
            nueva = true;
        }
        Sentencia v(m_db, "INSERT INTO identidades_externas (proveedor, sujeto, uid, creado_ms) VALUES (?1, ?2, ?3, ?4)");
        v.bind(1, id.proveedor).bind(2, id.sujeto).bind(3, uid).bind(4, ahoraMs());
        if (!v.ejecutar())
            return noDisponible<EntradaExterna>(v.codigo(), "vincular la cuenta");
    }
    if (const int c = agregarProveedor(uid, id.proveedor); c != SQLITE_OK)
        return noDisponible<EntradaExterna>(c, "vincular la cuenta");
    // Read after the writes, so the session starts from the current row: a taken-over account
    // shows correo_verificado 1, not 0.
    auto u = usuario(uid);
    if (!u)
        return noDisponible<EntradaExterna>(SQLITE_ERROR, "leer la cuenta");
    // Needed for the known-link path, which has not checked this yet.
    if (u->deshabilitada)
        return R::fallo(ErrorCuenta::deshabilitada);
    auto s = nuevaSesion(*u, ahoraMs());
    if (!s.ok())
        return R::fallo(s);
    if (const int c = t.confirmar(); c != SQLITE_OK)
        return noDisponible<EntradaExterna>(c, "confirmar la entrada");
    // Announced only once stored; before confirmar, a failed commit would leave sessions reported
    // as ended that still stand.
    if (revocar)
        terminaronTodas(uid);
    R r;
    r.valor.sesion = std::move(s.valor);
    r.valor.nueva = nueva;
    return r;
}

} // namespace service
