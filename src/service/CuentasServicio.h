#pragma once
// Plugs accounts, object storage, the callable functions and e-mail into a
// running `Servicio`: the identity verifier (ID tokens), the functions by
// name, the storage routes (/almacen/…) and the account routes (/cuentas/…).
// Call `instalar` after `Servicio::iniciar()`; everything it registers holds
// its state through shared ownership, so either object may go first (the
// storage permission asks the service, so direct calls of `almacen()` need it
// running). Who may touch which stored object: ReglasAlmacen (docs/reglas.md).
//
// Account routes (JSON bodies; errors {"error": {"code": 17xxx, "message", "motivo"?}}):
//   POST /cuentas/alta        {correo, contrasena}        → sesión (rate-limited per address and in all)
//   POST /cuentas/entrar      {correo, contrasena}        → sesión
//   POST /cuentas/token       {token}  (custom token)     → sesión
//   POST /cuentas/refrescar   {refreshToken}              → sesión (an ended one: 17021, "motivo"
//                             "contrasena" when a password change or reset ended it)
//   POST /cuentas/salir       {refreshToken}              → {}
//   GET  /cuentas/usuario     bearer                      → usuario (reload)
//   POST /cuentas/perfil      bearer {nombre?, fotoUrl?}  → usuario
//   POST /cuentas/contrasena  bearer {nueva, deviceId?, secreto?} → sesión (recent sign-in; every
//                             device pass goes but the one shown)
//   POST /cuentas/restablecer {correo}                    → {} (mails a reset code and its
//                             tandelo://restablecer?codigo=… link)
//   POST /cuentas/restablecer/confirmar {correo, codigo, nueva, deviceId?, secreto?} → sesión (the
//                             pass as above; a refused code: 17004 with "motivo" codigo, usado,
//                             contrasena (a password change or reset after the mail ended it),
//                             caducado or agotado)
//   POST /cuentas/proveedor   {proveedor, idToken, nonce} → sesión + "nueva" (outside provider)
// A sesión is {"usuario", "idToken", "refreshToken", "expiraMs"}. When the accounts file cannot
// be written (full disk, read-only file, I/O error) or password hashing is saturated, the answer
// is 503 {"error": {"code": 503, "message"}} and nothing was granted.
#include "platform/base/Reloj.h"
#include "service/almacen/Almacen.h"
#include "service/cuentas/Correo.h"
#include "service/cuentas/Cuentas.h"
#include "service/funciones/Funciones.h"
#include "service/cuentas/ProveedorExterno.h"

#include <memory>
#include <string>

namespace service {

class Servicio;

struct OpcionesCuentas {
    Cuentas::Opciones cuentas;
    std::optional<ConfigCorreo> correo;   // none: from the environment (ConfigCorreo::desdeEntorno)
    std::string prefijoDescarga;          // empty: <service url>[/k/<clave>]/almacen/o/
    OpcionesAlmacen almacen;              // size cap and quotas of the object storage
    Funciones::Opciones funciones;
    // Anonymous sign-ups (POST /cuentas/alta) within an hour: per remote address group
    // (ServidorHttp::grupoDe), and in all; once the total is reached, each group still gets
    // `altasDeReservaPorDireccion`, so a handful of groups cannot close sign-up to everybody.
    int altasPorHoraPorDireccion = 30;
    int altasPorHora = 300;
    int altasDeReservaPorDireccion = 3;
    // Outside identity providers accepted (ProveedoresExternos.h); none by default.
    std::vector<ProveedorExterno> proveedores;
    // Reads a provider's keys document; none: over HTTPS (tests pass their own).
    std::function<std::optional<std::string>(const std::string &url)> lectorClaves;
};

class CuentasServicio {
public:
    static std::unique_ptr<CuentasServicio> instalar(Servicio &servicio, Reloj &reloj = Reloj::sistema(),
                                                     OpcionesCuentas opciones = {}, std::string *error = nullptr);

    Cuentas &cuentas();
    Almacen &almacen();
    Funciones &funciones();
    const Correo &correo() const;

    // The account routes' handler (tests and in-process clients call it too).
    RespuestaHttp manejarCuentas(const PeticionHttp &peticion);

    struct Estado;

private:
    explicit CuentasServicio(std::shared_ptr<Estado> estado) : m_estado(std::move(estado)) {}
    std::shared_ptr<Estado> m_estado;
};

} // namespace service
