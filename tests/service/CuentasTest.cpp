#include "CuentasPrueba.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

using service::Cuentas;
using service::ErrorCuenta;

TEST(Cuentas, AltaYEntradaConCorreoDanSusCodigos)
{
    CuentasPrueba p;
    auto &c = *p.cuentas;
    ASSERT_TRUE(c.crearConCorreo("  Ana@Ejemplo.COM ", "secreto1").ok());

    const struct { const char *caso; bool alta; const char *correo; const char *clave; ErrorCuenta esperado; } casos[] = {
        {"alta repetida, otra capitalización", true, "ana@ejemplo.com", "otraclave", ErrorCuenta::correoEnUso},
        {"alta con correo sin dominio", true, "ana@", "secreto1", ErrorCuenta::correoInvalido},
        {"alta con correo con espacio", true, "a na@x.com", "secreto1", ErrorCuenta::correoInvalido},
        {"alta con 5 caracteres", true, "bea@x.com", "12345", ErrorCuenta::contrasenaDebil},
        {"alta con 6 caracteres acentuados", true, "bea@x.com", "ñáéíóú", ErrorCuenta::ninguno},
        {"entrada correcta normalizada", false, "ANA@ejemplo.com ", "secreto1", ErrorCuenta::ninguno},
        {"contraseña incorrecta", false, "ana@ejemplo.com", "secreto2", ErrorCuenta::contrasenaIncorrecta},
        {"contraseña con espacio final", false, "ana@ejemplo.com", "secreto1 ", ErrorCuenta::contrasenaIncorrecta},
        {"sin cuenta", false, "nadie@ejemplo.com", "secreto1", ErrorCuenta::sinUsuario},
        {"correo inválido", false, "no-es-correo", "secreto1", ErrorCuenta::correoInvalido},
    };
    for (const auto &k : casos) {
        auto r = k.alta ? c.crearConCorreo(k.correo, k.clave) : c.entrarConCorreo(k.correo, k.clave);
        EXPECT_EQ(r.error, k.esperado) << k.caso;
        if (r.ok()) {
            EXPECT_FALSE(r.valor.idToken.empty()) << k.caso;
            EXPECT_FALSE(r.valor.refreshToken.empty()) << k.caso;
        }
    }
    auto u = c.usuarioPorCorreo("ana@ejemplo.com");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->correo, "ana@ejemplo.com");
    EXPECT_EQ(u->proveedores, std::vector<std::string>{"password"});
    EXPECT_FALSE(u->correoVerificado);
}

TEST(Cuentas, DemasiadosFallosBloqueanLaEntradaUnRato)
{
    auto o = opcionesPrueba();
    o.fallosPermitidos = 3;
    CuentasPrueba p(o);
    auto &c = *p.cuentas;
    ASSERT_TRUE(c.crearConCorreo("ana@x.com", "secreto1").ok());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(c.entrarConCorreo("ana@x.com", "mala").error, ErrorCuenta::contrasenaIncorrecta);
    EXPECT_EQ(c.entrarConCorreo("ana@x.com", "secreto1").error, ErrorCuenta::demasiadosIntentos)
        << "even the right password waits";
    p.reloj.avanzar(o.ventanaFallosMs + 1);
    EXPECT_TRUE(c.entrarConCorreo("ana@x.com", "secreto1").ok());
}

TEST(Cuentas, ElIdTokenCaducaALaHoraYSeRenuevaConElRefreshToken)
{
    CuentasPrueba p;
    auto &c = *p.cuentas;
    auto s = c.crearConCorreo("ana@x.com", "secreto1");
    ASSERT_TRUE(s.ok());
    auto id = c.verificarIdToken(s.valor.idToken);
    ASSERT_TRUE(id);
    EXPECT_EQ(id->uid, s.valor.usuario.uid);
    EXPECT_EQ(id->correo, "ana@x.com");

    p.reloj.avanzar(3600 * 1000 - 1);
    EXPECT_TRUE(c.verificarIdToken(s.valor.idToken)) << "valid until the hour is over";
    p.reloj.avanzar(1);
    EXPECT_FALSE(c.verificarIdToken(s.valor.idToken)) << "expired at one hour";

    auto nueva = c.refrescar(s.valor.refreshToken);
    ASSERT_TRUE(nueva.ok());
    EXPECT_TRUE(c.verificarIdToken(nueva.valor.idToken));
    EXPECT_EQ(nueva.valor.refreshToken, s.valor.refreshToken);
    EXPECT_EQ(c.verificarIdToken(nueva.valor.idToken)->entradaMs, id->entradaMs)
        << "a refresh is not a new sign-in";

    EXPECT_EQ(c.refrescar("inventado").error, ErrorCuenta::tokenInvalido);
    c.cerrarSesion(s.valor.refreshToken);
    EXPECT_EQ(c.refrescar(s.valor.refreshToken).error, ErrorCuenta::sesionCaducada) << "signed out";
}

TEST(Cuentas, UnaCuentaDeshabilitadaNoEntraNiRenueva)
{
    CuentasPrueba p;
    auto &c = *p.cuentas;
    auto s = c.crearConCorreo("ana@x.com", "secreto1");
    c.deshabilitar(s.valor.usuario.uid, true);
    EXPECT_FALSE(c.verificarIdToken(s.valor.idToken));
    EXPECT_EQ(c.refrescar(s.valor.refreshToken).error, ErrorCuenta::deshabilitada);
    EXPECT_EQ(c.entrarConCorreo("ana@x.com", "secreto1").error, ErrorCuenta::deshabilitada);
}

TEST(Cuentas, CambiarLaContrasenaPideEntradaRecienteYRevocaLasDemasSesiones)
{
    CuentasPrueba p;
    auto &c = *p.cuentas;
    auto s = c.crearConCorreo("ana@x.com", "secreto1");
    auto otra = c.entrarConCorreo("ana@x.com", "secreto1");
    ASSERT_TRUE(otra.ok());

    EXPECT_EQ(c.cambiarContrasena(s.valor.idToken, "corta").error, ErrorCuenta::contrasenaDebil);
    p.reloj.avanzar(5 * 60 * 1000 + 1);
    auto vieja = c.refrescar(s.valor.refreshToken);
    ASSERT_TRUE(vieja.ok());
    EXPECT_EQ(c.cambiarContrasena(vieja.valor.idToken, "nueva-clave").error, ErrorCuenta::requiereEntradaReciente)
        << "a refreshed token keeps the old sign-in time";

    auto reciente = c.entrarConCorreo("ana@x.com", "secreto1");
    auto cambio = c.cambiarContrasena(reciente.valor.idToken, "nueva-clave");
    ASSERT_TRUE(cambio.ok());
    EXPECT_TRUE(c.verificarIdToken(cambio.valor.idToken)) << "the session that changed it goes on";
    EXPECT_FALSE(c.verificarIdToken(otra.valor.idToken)) << "other ID tokens are revoked at once";
    EXPECT_EQ(c.refrescar(otra.valor.refreshToken).error, ErrorCuenta::sesionCaducada);
    EXPECT_EQ(c.entrarConCorreo("ana@x.com", "secreto1").error, ErrorCuenta::contrasenaIncorrecta);
    EXPECT_TRUE(c.entrarConCorreo("ana@x.com", "nueva-clave").ok());
}

TEST(Cuentas, ElTokenPersonalizadoSirveUnaVezYCaduca)
{
    CuentasPrueba p;
    auto &c = *p.cuentas;
    auto s = c.crearConCorreo("ana@x.com", "secreto1");
    const std::string uid = s.valor.usuario.uid;

    const std::string token = c.crearTokenPersonalizado(uid);
    auto entrada = c.entrarConTokenPersonalizado(token);
    ASSERT_TRUE(entrada.ok());
    EXPECT_EQ(entrada.valor.usuario.uid, uid);
    EXPECT_EQ(c.entrarConTokenPersonalizado(token).error, ErrorCuenta::credencialInvalida) << "spent";

    const std::string tarde = c.crearTokenPersonalizado(uid);
    p.reloj.avanzar(3600 * 1000);
    EXPECT_EQ(c.entrarConTokenPersonalizado(tarde).error, ErrorCuenta::credencialInvalida) << "expired";
    EXPECT_EQ(c.entrarConTokenPersonalizado(s.valor.idToken).error, ErrorCuenta::credencialInvalida)
        << "an ID token is not a custom token";
    EXPECT_FALSE(c.verificarIdToken(c.crearTokenPersonalizado(uid))) << "nor the other way round";
    EXPECT_EQ(c.entrarConTokenPersonalizado(c.crearTokenPersonalizado("no-existe")).error, ErrorCuenta::sinUsuario);
}

TEST(Cuentas, CodigosDeCorreoCaducanYPermitenPocosIntentos)
{
    CuentasPrueba p;
    auto &c = *p.cuentas;
    EXPECT_EQ(c.comprobarCodigo("ana@x.com", "entrar", "123456").valor, "sin_codigo");

    auto e = c.emitirCodigo("Ana@X.com", "entrar").valor;
    ASSERT_TRUE(e.motivo.empty());
    ASSERT_EQ(e.codigo.size(), 6u);
    const std::string malo = e.codigo == "000000" ? "111111" : "000000";
    EXPECT_EQ(c.comprobarCodigo("ana@x.com", "alta", e.codigo).valor, "sin_codigo") << "codes are per purpose";
    EXPECT_EQ(c.comprobarCodigo("ana@x.com", "entrar", malo).valor, "codigo");
    EXPECT_EQ(c.comprobarCodigo("ana@x.com", "entrar", e.codigo).valor, "");
    EXPECT_EQ(c.comprobarCodigo("ana@x.com", "entrar", e.codigo).valor, "sin_codigo") << "spent once matched";

    auto agotar = c.emitirCodigo("ana@x.com", "entrar").valor;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c.comprobarCodigo("ana@x.com", "entrar", malo).valor, "codigo") << i;
    EXPECT_EQ(c.comprobarCodigo("ana@x.com", "entrar", malo).valor, "agotado");
    EXPECT_EQ(c.comprobarCodigo("ana@x.com", "entrar", agotar.codigo).valor, "agotado") << "no more tries, even right";

    auto caduca = c.emitirCodigo("ana@x.com", "entrar").valor;
    p.reloj.avanzar(10 * 60 * 1000);
    EXPECT_EQ(c.comprobarCodigo("ana@x.com", "entrar", caduca.codigo).valor, "caducado");

    // Five sends an hour per address, then "limite" until the hour passes.
    EXPECT_TRUE(c.emitirCodigo("ana@x.com", "alta").valor.motivo.empty());
    EXPECT_TRUE(c.emitirCodigo("ana@x.com", "entrar").valor.motivo.empty());
    EXPECT_EQ(c.emitirCodigo("ana@x.com", "entrar").valor.motivo, "limite");
    EXPECT_TRUE(c.emitirCodigo("otra@x.com", "entrar").valor.motivo.empty());
    p.reloj.avanzar(3600 * 1000);
    EXPECT_TRUE(c.emitirCodigo("ana@x.com", "entrar").valor.motivo.empty());
}

TEST(Cuentas, RestablecerLaContrasenaConSuCodigo)
{
    CuentasPrueba p;
    auto &c = *p.cuentas;
    auto s = c.crearConCorreo("ana@x.com", "secreto1");
    EXPECT_FALSE(c.crearCodigoRestablecimiento("nadie@x.com").valor);
    auto codigo = c.crearCodigoRestablecimiento("ana@x.com").valor;
    ASSERT_TRUE(codigo);
    EXPECT_EQ(c.restablecerContrasena("ana@x.com", "otro", "nueva-clave").error, ErrorCuenta::credencialInvalida);
    EXPECT_EQ(c.restablecerContrasena("ana@x.com", *codigo, "corta").error, ErrorCuenta::contrasenaDebil);
    EXPECT_EQ(c.restablecerContrasena("ana@x.com", *codigo, "nueva-clave").error, ErrorCuenta::ninguno);
    EXPECT_EQ(c.restablecerContrasena("ana@x.com", *codigo, "otra-clave").error, ErrorCuenta::credencialInvalida)
        << "single use";
    EXPECT_TRUE(c.entrarConCorreo("ana@x.com", "nueva-clave").ok());
    EXPECT_FALSE(c.verificarIdToken(s.valor.idToken)) << "old sessions end";

    for (int i = 0; i < 4; ++i) // with the first one, five this hour
        EXPECT_TRUE(c.crearCodigoRestablecimiento("ana@x.com").valor) << i;
    EXPECT_FALSE(c.crearCodigoRestablecimiento("ana@x.com").valor) << "no flood of reset mails";
}

TEST(Cuentas, PasesDeDispositivo)
{
    auto o = opcionesPrueba();
    o.canjesPorMinuto = 4;
    CuentasPrueba p(o);
    auto &c = *p.cuentas;
    const std::string uid = c.crearConCorreo("ana@x.com", "secreto1").valor.usuario.uid;
    const std::string secreto = c.registrarPase(uid, "pc-1", "linux", "Portátil de Ana").valor;

    const struct { const char *caso; std::string uid, dispositivo, secreto, motivo; } casos[] = {
        {"pase bueno", uid, "pc-1", secreto, ""},
        {"secreto ajeno", uid, "pc-1", "otro", "revocado"},
        {"otro dispositivo", uid, "pc-2", secreto, "revocado"},
        {"cuenta que no existe", "nadie", "pc-1", secreto, "sin_cuenta"},
        {"quinto canje en un minuto", uid, "pc-1", secreto, "limite"},
    };
    for (const auto &k : casos)
        EXPECT_EQ(c.canjearPase("llamante", k.uid, k.dispositivo, k.secreto).valor.motivo, k.motivo) << k.caso;

    p.reloj.avanzar(11LL * 24 * 3600 * 1000);
    auto renovado = c.canjearPase("llamante", uid, "pc-1", secreto).valor;
    EXPECT_EQ(renovado.motivo, "");
    ASSERT_FALSE(renovado.secretoNuevo.empty()) << "an old pass is renewed";
    EXPECT_EQ(c.canjearPase("llamante", uid, "pc-1", secreto).valor.motivo, "revocado");
    EXPECT_EQ(c.canjearPase("llamante", uid, "pc-1", renovado.secretoNuevo).valor.motivo, "");

    p.reloj.avanzar(91LL * 24 * 3600 * 1000);
    EXPECT_EQ(c.canjearPase("llamante", uid, "pc-1", renovado.secretoNuevo).valor.motivo, "caducado");
    EXPECT_EQ(c.canjearPase("llamante", uid, "pc-1", renovado.secretoNuevo).valor.motivo, "revocado") << "and gone";

    const std::string otro = c.registrarPase(uid, "pc-1", "linux", "").valor;
    c.olvidarPase(uid, "pc-1");
    EXPECT_EQ(c.canjearPase("llamante2", uid, "pc-1", otro).valor.motivo, "revocado");
}

TEST(Cuentas, LaBaseEsPrivadaYUnaVersionMasNuevaSeRechaza)
{
    QTemporaryDir dir;
    RelojFalso reloj;
    const std::filesystem::path carpeta = dir.path().toStdString();
    {
        auto c = Cuentas::abrir(carpeta, reloj, opcionesPrueba());
        ASSERT_TRUE(c);
        ASSERT_TRUE(c->crearConCorreo("ana@x.com", "secreto1").ok());
    }
    struct stat st{};
    ASSERT_EQ(::stat((carpeta / "cuentas.sqlite3").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);
    {
        auto c = Cuentas::abrir(carpeta, reloj, opcionesPrueba());
        ASSERT_TRUE(c);
        EXPECT_TRUE(c->usuarioPorCorreo("ana@x.com")) << "accounts survive a restart";
    }
    sqlite3 *db = nullptr;
    sqlite3_open((carpeta / "cuentas.sqlite3").c_str(), &db);
    sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::string error;
    EXPECT_FALSE(Cuentas::abrir(carpeta, reloj, opcionesPrueba(), &error));
    EXPECT_NE(error.find("más nueva"), std::string::npos) << error;
}
