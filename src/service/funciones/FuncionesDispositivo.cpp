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

json Funciones::registrarDispositivoCuenta(const Contexto &c)
{
    const std::string uid = c.exigirUid();
    const std::string deviceId = texto(c.datos, "deviceId");
    if (!idDispositivoValido(deviceId))
        return {{"ok", false}, {"motivo", "dispositivo"}};
    const std::string secreto =
        deCuentas(m_cuentas.registrarPase(uid, deviceId, texto(c.datos, "plataforma"), texto(c.datos, "nombre")));
    return {{"ok", true}, {"secreto", secreto}};
}

json Funciones::cambiarACuenta(const Contexto &c)
{
    return canjearPase(c, c.exigirUid());
}

// Signed out, the pass is the only credential: its tries are counted against the account it names.
json Funciones::entrarConPase(const Contexto &c)
{
    return canjearPase(c, "sin_sesion:" + texto(c.datos, "uid"));
}

json Funciones::canjearPase(const Contexto &c, const std::string &llamante)
{
    const std::string uid = texto(c.datos, "uid");
    const std::string deviceId = texto(c.datos, "deviceId");
    const std::string secreto = texto(c.datos, "secreto");
    if (uid.empty() || secreto.empty() || !idDispositivoValido(deviceId))
        return {{"ok", false}, {"motivo", "revocado"}};
    const auto canje = deCuentas(m_cuentas.canjearPase(llamante, uid, deviceId, secreto));
    if (!canje.motivo.empty())
        return {{"ok", false}, {"motivo", canje.motivo}};
    json r = {{"ok", true}, {"token", m_cuentas.crearTokenPersonalizado(uid)}};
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
