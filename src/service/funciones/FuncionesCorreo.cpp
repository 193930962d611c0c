// correoTieneCuenta, enviarCodigoCorreo, verificarCodigoCorreo, vincularCorreo
// and marcarCorreoVerificado: proving an address with a six-digit code. Codes
// expire, allow few attempts and are rate-limited per address (Cuentas);
// refusals travel inside the result as {"ok"/"enviado": false, "motivo"}.
#include "service/cuentas/Correo.h"
#include "service/cuentas/Cuentas.h"
#include "service/funciones/Funciones.h"
#include "service/funciones/FuncionesValores.h"

namespace service {

using namespace valores;
using nlohmann::json;

namespace {

// Checked before an address is looked up or a code issued. The codes for "entrar" and "alta" are
// redeemed in verificarCodigoCorreo, those for "vincular" in vincularCorreo, so a new purpose
// needs a place in one of them as well as a wording in mensajeCodigo.
bool propositoValido(const std::string &p) { return p == "entrar" || p == "alta" || p == "vincular"; }

MensajeCorreo mensajeCodigo(const std::string &para, const std::string &codigo, const std::string &proposito)
{
    MensajeCorreo m;
    m.para = para;
    m.asunto = "Tu código de Tandelo";
    // The last branch takes whatever is neither "entrar" nor "alta"; enviarCodigoCorreo has
    // already refused unknown purposes, so here it means "vincular".
    std::string para_que = proposito == "entrar" ? "entrar a tu cuenta"
                         : proposito == "alta"   ? "confirmar tu correo y crear tu cuenta"
                                                 : "agregar este correo a tu cuenta";
    // The ten minutes are fixed text, not read from Cuentas, so a change to the codes' expiry has
    // to be repeated here.
    m.texto = "Tu código para " + para_que + " es:\n\n    " + codigo
            + "\n\nCaduca en 10 minutos. Si no lo pediste tú, ignora este correo: nadie podrá entrar sin él.\n";
    return m;
}

} // namespace

json Funciones::correoTieneCuenta(const Contexto &c)
{
    const std::string correo = Cuentas::normalizarCorreo(texto(c.datos, "correo"));
    if (!Cuentas::correoValido(correo))
        return {{"estado", "invalido"}};
    auto u = m_cuentas.usuarioPorCorreo(correo);
    if (!u)
        return {{"estado", "nuevo"}};
    return {{"estado", u->deshabilitada ? "deshabilitada" : "existe"}};
}

// Works through the refusals in order, and a code is issued only when none applies. The purpose
// decides what the lookup must find: an enabled account for "entrar", none for "alta", none or the
// caller's own for "vincular".
json Funciones::enviarCodigoCorreo(const Contexto &c)
{
    const std::string correo = Cuentas::normalizarCorreo(texto(c.datos, "correo"));
    const std::string proposito = texto(c.datos, "proposito");
    // Each refusal sets both flags to false, so a caller may test either one.
    const auto no = [](const char *motivo) { return json{{"enviado", false}, {"ok", false}, {"motivo", motivo}}; };
    // Linking needs a signed-in caller: the ownership test further down compares the account found
    // with c.uid.
    if (proposito == "vincular")
        c.exigirUid();
    if (!propositoValido(proposito))
        return no("proposito");
    if (!Cuentas::correoValido(correo))
        return no("correo");
    auto u = m_cuentas.usuarioPorCorreo(correo);
    if (proposito == "entrar" && (!u || u->deshabilitada))
        return no("sin_cuenta");
    if (proposito == "alta" && u)
        return no("ya_tiene_cuenta");
    // An address already on the caller's own account passes: if it belongs to A, A gets a code and
    // B is refused.
    if (proposito == "vincular" && u && u->uid != c.uid)
        return no("ya_tiene_cuenta");
    // Asked before emitirCodigo, so no code is issued when there is no way to send it.
    if (!m_correo.configurado())
        return no("sin_remitente");
    const auto emitido = deCuentas(m_cuentas.emitirCodigo(correo, proposito));
    if (!emitido.motivo.empty())
        return no(emitido.motivo.c_str());
    // An empty string means the message was sent; any other text goes back to the app as the
    // reason.
    const std::string motivo = m_correo.enviar(mensajeCodigo(correo, emitido.codigo, proposito));
    if (!motivo.empty())
        return no(motivo.c_str());
    return {{"enviado", true}, {"ok", true}};
}

// A correct code ends differently by purpose: "alta" gives a secret to present later, since the
// account may not exist yet, while "entrar" gives a sign-in token. "vincular" is refused here
// because it needs a session.
json Funciones::verificarCodigoCorreo(const Contexto &c)
{
    const std::string correo = Cuentas::normalizarCorreo(texto(c.datos, "correo"));
    const std::string codigo = texto(c.datos, "codigo");
    const std::string proposito = texto(c.datos, "proposito");
    if (proposito != "entrar" && proposito != "alta")
        return {{"ok", false}, {"motivo", "proposito"}};
    if (!Cuentas::correoValido(correo))
        return {{"ok", false}, {"motivo", "correo"}};
    if (codigo.empty())
        return {{"ok", false}, {"motivo", "codigo"}};
    const std::string motivo = deCuentas(m_cuentas.comprobarCodigo(correo, proposito, codigo));
    if (!motivo.empty())
        return {{"ok", false}, {"motivo", motivo}};
    if (proposito == "alta") {
        // The proof is the prover's: bound to the secret handed back here, which
        // marcarCorreoVerificado asks for. Anyone else signing up with the address cannot use it.
        const std::string secreto = deCuentas(m_cuentas.anotarConfirmacion(correo));
        return {{"ok", true}, {"confirmacion", secreto}};
    }
    // Looked up again because the account may have been disabled or removed since the code was
    // sent.
    auto u = m_cuentas.usuarioPorCorreo(correo);
    if (!u || u->deshabilitada)
        return {{"ok", false}, {"motivo", "sin_cuenta"}};
    // The account belongs to whoever proves the address. A password set while
    // the address was unproven may be someone else's, so it goes.
    const bool quitar = u->tieneContrasena && !u->correoVerificado;
    // The password goes before the address is marked. In the opposite order, a failure in between
    // would leave a verified address with the old password, and the next sign-in would compute
    // `quitar` as false and keep it.
    if (quitar)
        deCuentas(m_cuentas.quitarContrasena(u->uid));
    deCuentas(m_cuentas.marcarCorreoVerificado(u->uid));
    return {{"ok", true}, {"token", m_cuentas.crearTokenPersonalizado(u->uid)}, {"contrasenaQuitada", quitar}};
}

json Funciones::vincularCorreo(const Contexto &c)
{
    // The account to change comes from the session, never from the request data.
    const std::string uid = c.exigirUid();
    const std::string correo = Cuentas::normalizarCorreo(texto(c.datos, "correo"));
    const std::string codigo = texto(c.datos, "codigo");
    if (!Cuentas::correoValido(correo))
        return {{"ok", false}, {"motivo", "correo"}};
    const std::string motivo = deCuentas(m_cuentas.comprobarCodigo(correo, "vincular", codigo));
    if (!motivo.empty())
        return {{"ok", false}, {"motivo", motivo}};
    // The result is examined here instead of going through deCuentas, so that an address taken
    // since the code was sent becomes an ordinary refusal, while an unavailable store is thrown as
    // an error.
    const auto fijado = m_cuentas.fijarCorreo(uid, correo);
    if (fijado.error == ErrorCuenta::correoEnUso)
        return {{"ok", false}, {"motivo", "ya_tiene_cuenta"}};
    if (fijado.error == ErrorCuenta::noDisponible)
        throw fallo("UNAVAILABLE", fijado.texto());
    if (!fijado.ok())
        return {{"ok", false}, {"motivo", "correo"}};
    // Merged, so the other fields of the membership document stay, and written only once the
    // account has accepted the address.
    transaccion([&](TransaccionFunciones &t) { t.fusionar("membresias/" + uid, db::Value::map({{"correo", correo}})); });
    return {{"ok", true}};
}

json Funciones::marcarCorreoVerificado(const Contexto &c)
{
    const std::string uid = c.exigirUid();
    auto u = m_cuentas.usuario(uid);
    if (!u)
        throw fallo("UNAUTHENTICATED", "Inicia sesión otra vez.");
    // Asking again is no error and needs no secret.
    if (u->correoVerificado)
        return {{"ok", true}};
    // Only an address proved by code shortly before (sign-up confirmation), by whoever holds
    // the proof's secret ("confirmacion"), becomes verified; anything else would let anyone
    // claim any address.
    if (!deCuentas(m_cuentas.verificarConConfirmacion(uid, texto(c.datos, "confirmacion"))))
        return {{"ok", false}, {"motivo", "sin_codigo"}};
    // The address copied is the account's own, not one named in the request.
    transaccion([&](TransaccionFunciones &t) { t.fusionar("membresias/" + uid, db::Value::map({{"correo", u->correo}})); });
    // Reached only after the confirmation has been accepted; an account that was already verified
    // returned earlier.
    tomarAdministraciones(uid);
    return {{"ok", true}};
}

} // namespace service
