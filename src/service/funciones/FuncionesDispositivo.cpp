// registrarDispositivoCuenta, cambiarACuenta, entrarConPase and olvidarCuentaDispositivo: the
// device passes that let a saved account be entered again with one tap, signed in or out.
#include "service/cuentas/Cuentas.h"
#include "service/funciones/Funciones.h"
#include "service/funciones/FuncionesValores.h"

namespace service {

using namespace valores;
using nlohmann::json;

namespace {

bool idDispositivoValido(const std::string &id)
{
    return !id.empty() && id.size() <= 128
        && std::all_of(id.begin(), id.end(), [](unsigned char c) { return c > 0x20 && c < 0x7F; });
}

} // namespace

// A pass enters the account without its password for 90 days, so only a recent sign-in gets one
// (the app asks right after it), a device that shows its own pass still good (renewing it gives
// nothing its holder lacks), or the account's password given with the call: a session token
// alone, kept or taken for an hour, does not.
json Funciones::registrarDispositivoCuenta(const Contexto &c)
{
    const std::string uid = c.exigirUid();
    const std::string deviceId = texto(c.datos, "deviceId");
    if (!idDispositivoValido(deviceId))
        return {{"ok", false}, {"motivo", "dispositivo"}};
    if (!m_cuentas.entradaReciente(c.llamada.identidad.entradaMs)) {
        const std::string propio = texto(c.datos, "secreto");
        const std::string contrasena = texto(c.datos, "contrasena");
        std::string motivo = "reciente";
        if (!propio.empty()) // counted as a signed-in switch's tries are
            motivo = deCuentas(m_cuentas.canjearPase(uid, uid, deviceId, propio)).motivo;
        if (!motivo.empty() && motivo != "limite" && !contrasena.empty()) {
            const auto probada = m_cuentas.comprobarContrasena(uid, contrasena);
            motivo = probada.error == ErrorCuenta::demasiadosIntentos ? "limite"
                   : deCuentas(probada)                               ? ""
                                                                      : "contrasena";
        }
        if (!motivo.empty())
            return {{"ok", false}, {"motivo", motivo == "limite" || motivo == "contrasena" ? motivo : "reciente"}};
    }
    const std::string secreto =
        deCuentas(m_cuentas.registrarPase(uid, deviceId, texto(c.datos, "plataforma"), texto(c.datos, "nombre")));
    return {{"ok", true}, {"secreto", secreto}};
}

json Funciones::cambiarACuenta(const Contexto &c)
{
    return canjearPase(c, c.exigirUid());
}

// Signed out, the pass is the only credential: its tries are counted against the account it names
// from the caller's address group, and against that group.
json Funciones::entrarConPase(const Contexto &c)
{
    return canjearPase(c, "sin_sesion:" + texto(c.datos, "uid"), c.grupo());
}

json Funciones::canjearPase(const Contexto &c, const std::string &llamante, const std::string &grupo)
{
    const std::string uid = texto(c.datos, "uid");
    const std::string deviceId = texto(c.datos, "deviceId");
    const std::string secreto = texto(c.datos, "secreto");
    if (uid.empty() || secreto.empty() || !idDispositivoValido(deviceId))
        return {{"ok", false}, {"motivo", "revocado"}};
    const auto canje = deCuentas(m_cuentas.canjearPase(llamante, uid, deviceId, secreto, grupo));
    if (!canje.motivo.empty())
        return {{"ok", false}, {"motivo", canje.motivo}};
    json r = {{"ok", true}, {"token", canje.token}};
    if (!canje.secretoNuevo.empty())
        r["secreto"] = canje.secretoNuevo;
    return r;
}

json Funciones::olvidarCuentaDispositivo(const Contexto &c)
{
    const std::string uid = c.exigirUid();
    const std::string deviceId = texto(c.datos, "deviceId");
    if (idDispositivoValido(deviceId))
        deCuentas(m_cuentas.olvidarPase(uid, deviceId));
    return {{"ok", true}};
}

} // namespace service
