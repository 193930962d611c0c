/*
 * Exercises account handling end to end: sign-up and sign-in, ID, refresh and custom tokens,
 * mailed codes, password resets, device passes and the store's files on disk. Each parameterised
 * case builds a fresh store from GetParam(), while the plain ones work on SQLite files, a failing
 * disk or key files. Time is a fake clock that moves by hand, so expiry and rate limits are
 * checked at exact milliseconds. The order of calls within a case matters, because sessions,
 * failure counts, code tries and hourly quotas pile up in the store as it runs. Refusals are
 * compared by their ErrorCuenta value and, where several causes share one, by the motivo or error
 * text.
 */
#include "Ayudas.h"
#include "CuentasPrueba.h"
#include "DiscoQueFalla.h"

#include "service/cuentas/TurnosContrasena.h"

#include <gtest/gtest.h>

#include <cctype>
#include <regex>

#include <QFile>


#include <sqlite3.h>
#include <sys/stat.h>

using service::Cuentas;
using service::ErrorCuenta;

// What accounts do, on either store (the Postgres case skips without a cluster).
class CuentasEnDeposito : public pruebas::ConDeposito {};
// GoogleTest runs a TEST_P only once its suite is instantiated with parameters, and the cases of
// this suite take their store from GetParam().
DEPOSITOS_DE_PRUEBA(CuentasEnDeposito);

// The first sign-up uses stray spaces and capitals on purpose: the duplicate row, the sign-in rows
// and the final lookup all depend on it having been stored trimmed and in lower case.
TEST_P(CuentasEnDeposito, AltaYEntradaConCorreoDanSusCodigos)
{
    CuentasPrueba p(GetParam());
    auto &c = *p.cuentas;
    ASSERT_TRUE(c.crearConCorreo("  Ana@Ejemplo.COM ", "secreto1").ok());

    // The rows run in order against one store, and alta picks sign-up or sign-in for each. The two
    // length rows mark the limit: five ASCII characters are too weak, while six accented letters
    // (twelve bytes in UTF-8) are enough. The row with a trailing space shows that passwords,
    // unlike addresses, are compared untrimmed.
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
        // A refused row has no tokens to look at. One that succeeds must bring both, whether it
        // signed up or signed in.
        if (r.ok()) {
            EXPECT_FALSE(r.valor.idToken.empty()) << k.caso;
            EXPECT_FALSE(r.valor.refreshToken.empty()) << k.caso;
        }
    }
    // The stored account must be unchanged by the failed rows: one normalised address, the
    // password as its sole provider, and the address still unverified, since signing up proves
    // nothing about who reads that mailbox.
    auto u = c.usuarioPorCorreo("ana@ejemplo.com");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->correo, "ana@ejemplo.com");
    EXPECT_EQ(u->proveedores, std::vector<std::string>{"password"});
    EXPECT_FALSE(u->correoVerificado);
}

// The limit is lowered to 3 to keep the loop short. The clock stands still during it, so all three
// failures carry the same time and leave the window together once ventanaFallosMs + 1 has passed.
TEST_P(CuentasEnDeposito, DemasiadosFallosBloqueanLaEntradaUnRato)
{
    auto o = opcionesPrueba();
    o.fallosPermitidos = 3;
    CuentasPrueba p(GetParam(), o);
    auto &c = *p.cuentas;
    ASSERT_TRUE(c.crearConCorreo("ana@x.com", "secreto1").ok());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(c.entrarConCorreo("ana@x.com", "mala").error, ErrorCuenta::contrasenaIncorrecta);
    // The error differs from that of a wrong password, so the block is decided without regard to
    // whether the password matches.
    EXPECT_EQ(c.entrarConCorreo("ana@x.com", "secreto1").error, ErrorCuenta::demasiadosIntentos)
        << "even the right password waits";
    p.reloj.avanzar(o.ventanaFallosMs + 1);
    EXPECT_TRUE(c.entrarConCorreo("ana@x.com", "secreto1").ok());
}

// Follows one session through its life: signed up, checked, expired, refreshed and signed out.
TEST_P(CuentasEnDeposito, ElIdTokenCaducaALaHoraYSeRenuevaConElRefreshToken)
{
    CuentasPrueba p(GetParam());
    auto &c = *p.cuentas;
    auto s = c.crearConCorreo("ana@x.com", "secreto1");
    ASSERT_TRUE(s.ok());
    auto id = c.verificarIdToken(s.valor.idToken);
    ASSERT_TRUE(id);
    EXPECT_EQ(id->uid, s.valor.usuario.uid);
    EXPECT_EQ(id->correo, "ana@x.com");

    // The two steps add up to exactly 3,600,000 ms. At 3,599,999 the token still holds and at
    // 3,600,000 it does not, so the expiry instant itself already counts as expired.
    p.reloj.avanzar(3600 * 1000 - 1);
    EXPECT_TRUE(c.verificarIdToken(s.valor.idToken)) << "valid until the hour is over";
    p.reloj.avanzar(1);
    EXPECT_FALSE(c.verificarIdToken(s.valor.idToken)) << "expired at one hour";

    // The ID token has run out but the session has not, so the refresh token still buys a new one.
    // It is not rotated: the same refresh token comes back, and a client may go on using the one
    // it stored.
    auto nueva = c.refrescar(s.valor.refreshToken);
    ASSERT_TRUE(nueva.ok());
    EXPECT_TRUE(c.verificarIdToken(nueva.valor.idToken));
    EXPECT_EQ(nueva.valor.refreshToken, s.valor.refreshToken);
    // entradaMs is what the recent sign-in check of a password change rests on. If a refresh moved
    // it forward, any long-lived session would pass for a fresh sign-in.
    EXPECT_EQ(c.verificarIdToken(nueva.valor.idToken)->entradaMs, id->entradaMs)
        << "a refresh is not a new sign-in";

    // A refresh token that never existed and one whose session has ended give different errors:
    // tokenInvalido for the first, sesionCaducada for the second.
    EXPECT_EQ(c.refrescar("inventado").error, ErrorCuenta::tokenInvalido);
    ASSERT_TRUE(c.cerrarSesion(s.valor.refreshToken).ok());
    EXPECT_EQ(c.refrescar(s.valor.refreshToken).error, ErrorCuenta::sesionCaducada) << "signed out";
}

// The clock does not move here, so the ID token is refused for the disabled account and not for
// its age. All three ways on are closed: the ID token in hand, the refresh token and the right
// password.
TEST_P(CuentasEnDeposito, UnaCuentaDeshabilitadaNoEntraNiRenueva)
{
    CuentasPrueba p(GetParam());
    auto &c = *p.cuentas;
    auto s = c.crearConCorreo("ana@x.com", "secreto1");
    ASSERT_TRUE(c.deshabilitar(s.valor.usuario.uid, true).ok());
    EXPECT_FALSE(c.verificarIdToken(s.valor.idToken));
    EXPECT_EQ(c.refrescar(s.valor.refreshToken).error, ErrorCuenta::deshabilitada);
    EXPECT_EQ(c.entrarConCorreo("ana@x.com", "secreto1").error, ErrorCuenta::deshabilitada);
}

// Two sessions are opened at the same instant. One grows old and shows the recent sign-in rule;
// the other, otra, is the bystander that the change must end.
TEST_P(CuentasEnDeposito, CambiarLaContrasenaPideEntradaRecienteYRevocaLasDemasSesiones)
{
    CuentasPrueba p(GetParam());
    auto &c = *p.cuentas;
    auto s = c.crearConCorreo("ana@x.com", "secreto1");
    auto otra = c.entrarConCorreo("ana@x.com", "secreto1");
    ASSERT_TRUE(otra.ok());

    // Tried while the sign-in is still recent, so the weak password is the one reason left to
    // refuse. The five characters of \"corta\" fall one short of the minimum.
    EXPECT_EQ(c.cambiarContrasena(s.valor.idToken, "corta").error, ErrorCuenta::contrasenaDebil);
    // One millisecond past five minutes. The refresh then gives a valid, newly issued ID token
    // whose sign-in time is 300,001 ms old, which is what the change must look at.
    p.reloj.avanzar(5 * 60 * 1000 + 1);
    auto vieja = c.refrescar(s.valor.refreshToken);
    ASSERT_TRUE(vieja.ok());
    EXPECT_EQ(c.cambiarContrasena(vieja.valor.idToken, "nueva-clave").error, ErrorCuenta::requiereEntradaReciente)
        << "a refreshed token keeps the old sign-in time";

    // A new sign-in gives a session recent enough for the change, which returns a session of its
    // own in cambio. The caller must go on with those tokens, as the change revokes the sessions
    // opened before it.
    auto reciente = c.entrarConCorreo("ana@x.com", "secreto1");
    auto cambio = c.cambiarContrasena(reciente.valor.idToken, "nueva-clave");
    ASSERT_TRUE(cambio.ok());
    EXPECT_TRUE(c.verificarIdToken(cambio.valor.idToken)) << "the session that changed it goes on";
    // otra's ID token is five minutes old and has most of its hour left, so its refusal comes from
    // the revocation and not from expiry.
    EXPECT_FALSE(c.verificarIdToken(otra.valor.idToken)) << "other ID tokens are revoked at once";
    EXPECT_EQ(c.refrescar(otra.valor.refreshToken).error, ErrorCuenta::sesionCaducada);
    EXPECT_EQ(c.entrarConCorreo("ana@x.com", "secreto1").error, ErrorCuenta::contrasenaIncorrecta);
    EXPECT_TRUE(c.entrarConCorreo("ana@x.com", "nueva-clave").ok());
}

// Custom tokens are traded for a session without a password, hence the narrow rules checked here:
// one use, one minute, a form of their own, and an account that exists.
TEST_P(CuentasEnDeposito, ElTokenPersonalizadoSirveUnaVezYCaduca)
{
    CuentasPrueba p(GetParam());
    auto &c = *p.cuentas;
    auto s = c.crearConCorreo("ana@x.com", "secreto1");
    const std::string uid = s.valor.usuario.uid;

    const std::string token = c.crearTokenPersonalizado(uid);
    auto entrada = c.entrarConTokenPersonalizado(token);
    ASSERT_TRUE(entrada.ok());
    EXPECT_EQ(entrada.valor.usuario.uid, uid);
    // The second exchange happens at the same clock reading as the first, so only the earlier use
    // can be what refuses it.
    EXPECT_EQ(c.entrarConTokenPersonalizado(token).error, ErrorCuenta::credencialInvalida) << "spent";

    // It is exchanged at once: a minute, not an hour.
    const std::string aTiempo = c.crearTokenPersonalizado(uid);
    // At 59,999 ms the token still enters. The next one, minted afterwards and aged a full 60,000
    // ms, is refused: the end of the minute is exclusive, as with the hour of ID tokens.
    p.reloj.avanzar(60 * 1000 - 1);
    EXPECT_TRUE(c.entrarConTokenPersonalizado(aTiempo).ok()) << "within its minute";
    const std::string tarde = c.crearTokenPersonalizado(uid);
    p.reloj.avanzar(60 * 1000);
    EXPECT_EQ(c.entrarConTokenPersonalizado(tarde).error, ErrorCuenta::credencialInvalida) << "expired";
    // One of the old form, without the account's generation, is tied to no session: void.
    const std::string sinGeneracion = c.tokens().firmar({{"tipo", "personalizado"},
                                                         {"uid", uid},
                                                         {"jti", "viejo"},
                                                         {"expiraMs", c.ahoraMs() + 30 * 1000}});
    // The hand-made token carries a good signature, a known account, the right type and 30 seconds
    // to run, which leaves the missing generation as the reason for refusing it.
    EXPECT_EQ(c.entrarConTokenPersonalizado(sinGeneracion).error, ErrorCuenta::credencialInvalida);
    // Both kinds are signed by the same store, so a valid signature is not enough: each entry
    // point must also check the kind. Otherwise an ID token could be traded for new sessions, or a
    // one-minute token used as an ID token.
    EXPECT_EQ(c.entrarConTokenPersonalizado(s.valor.idToken).error, ErrorCuenta::credencialInvalida)
        << "an ID token is not a custom token";
    EXPECT_FALSE(c.verificarIdToken(c.crearTokenPersonalizado(uid))) << "nor the other way round";
    // Minting does not look the account up, so a token for an unknown uid is produced all the same
    // and the refusal comes at the exchange.
    EXPECT_EQ(c.entrarConTokenPersonalizado(c.crearTokenPersonalizado("no-existe")).error, ErrorCuenta::sinUsuario);
}

// A one-click token (a pass's, a code sign-in's) enters without the password, so it must not
// outlive what ended every session of the account: minted before, exchanged after, it is void;
// minted after, it enters.
TEST_P(CuentasEnDeposito, ElTokenPersonalizadoCaeConLasSesionesDeLaCuenta)
{
    using service::HechoCuenta;
    // Each row ends the account's sessions in a different way through fin. The defaults say what
    // most rows expect: a token minted before is void and one minted after enters. Only the last
    // row overrides them.
    const struct {
        const char *caso;
        std::function<HechoCuenta(Cuentas &, const std::string &uid)> fin;
        ErrorCuenta antes = ErrorCuenta::credencialInvalida;   // a token minted before it
        ErrorCuenta despues = ErrorCuenta::ninguno;            // and one minted after
    } casos[] = {
        {"cambio de contraseña", [](Cuentas &c, const std::string &) {
             // The change wants the ID token of a recent sign-in, so the row signs in first. The
             // tokens under test were minted before that and belong to none of these sessions.
             auto r = c.cambiarContrasena(c.entrarConCorreo("ana@x.com", "secreto1").valor.idToken, "nueva-clave");
             return r.ok() ? HechoCuenta{true} : HechoCuenta::fallo(r);
         }},
        {"restablecimiento", [](Cuentas &c, const std::string &) {
             // An address that gets no code is turned into a failure, so the optional is not
             // dereferenced empty and the row stops at the assertion on fin.
             const auto codigo = c.crearCodigoRestablecimiento("ana@x.com").valor;
             if (!codigo)
                 return HechoCuenta::fallo(ErrorCuenta::sinUsuario);
             auto r = c.restablecerContrasena("ana@x.com", *codigo, "nueva-clave");
             return r.ok() ? HechoCuenta{true} : HechoCuenta::fallo(r);
         }},
        {"contraseña quitada por código", [](Cuentas &c, const std::string &uid) { return c.quitarContrasena(uid); }},
        {"un proveedor toma la cuenta", [](Cuentas &c, const std::string &) {
             // The external identity brings the same address as a password account whose address
             // was never verified. The uid stays the same, which is why a token minted for it
             // afterwards still enters.
             auto r = c.entrarConIdentidadExterna({"google.com", "g-1", "ana@x.com", true, "Ana", ""});
             return r.ok() ? HechoCuenta{true} : HechoCuenta::fallo(r);
         }},
        {"deshabilitada y vuelta a habilitar", [](Cuentas &c, const std::string &uid) {
             // Once the account is enabled again nothing about its state forbids entry, so the old
             // tokens must have been voided by the disabling itself and not merely held back while
             // it lasted.
             auto r = c.deshabilitar(uid, true);
             return r.ok() ? c.deshabilitar(uid, false) : r;
         }},
        {"cuenta eliminada", [](Cuentas &c, const std::string &uid) {
             // This account stays disabled, so both checks report deshabilitada, even for a token
             // minted after the sessions were revoked.
             auto r = c.deshabilitar(uid, true);
             return r.ok() ? c.revocarSesiones(uid) : r;
         }, ErrorCuenta::deshabilitada, ErrorCuenta::deshabilitada},
    };
    for (const auto &k : casos) {
        // Every row gets a new store, because what one row ends must not help the next one pass.
        CuentasPrueba p(GetParam());
        auto &c = *p.cuentas;
        const std::string uid = c.crearConCorreo("ana@x.com", "secreto1").valor.usuario.uid;
        const std::string bea = c.crearConCorreo("bea@x.com", "secreto1").valor.usuario.uid;
        // Two tokens of different origin are prepared for the account, one from redeeming a device
        // pass and one minted directly, plus one for a second account. All come before fin and
        // none is exchanged yet; the clock stays still, so neither earlier use nor age can explain
        // a refusal.
        const std::string pase = c.registrarPase(uid, "pc-1", "linux", "").valor;
        const auto canje = c.canjearPase("llamante", uid, "pc-1", pase).valor;
        ASSERT_EQ(canje.motivo, "") << k.caso;
        const std::string deCodigo = c.crearTokenPersonalizado(uid), deBea = c.crearTokenPersonalizado(bea);

        ASSERT_TRUE(k.fin(c, uid).ok()) << k.caso;
        EXPECT_EQ(c.entrarConTokenPersonalizado(canje.token).error, k.antes)
            << k.caso << ": the pass's token, kept unexchanged";
        EXPECT_EQ(c.entrarConTokenPersonalizado(deCodigo).error, k.antes)
            << k.caso << ": a code sign-in's token";
        // Minted after fin, this token separates ending what existed from locking the account for
        // good. The check after it uses the second account to show that the cut is made per
        // account.
        EXPECT_EQ(c.entrarConTokenPersonalizado(c.crearTokenPersonalizado(uid)).error, k.despues) << k.caso << ": minted after";
        EXPECT_TRUE(c.entrarConTokenPersonalizado(deBea).ok()) << k.caso << ": another account's token stands";
    }
}

// Checking a code answers through valor: an empty string is a match, and any other word says why
// not. The result's error is not what tells these outcomes apart.
TEST_P(CuentasEnDeposito, CodigosDeCorreoCaducanYPermitenPocosIntentos)
{
    CuentasPrueba p(GetParam());
    auto &c = *p.cuentas;
    EXPECT_EQ(c.comprobarCodigo("ana@x.com", "entrar", "123456").valor, "sin_codigo");

    // The code is issued to an address in mixed case and checked in lower case, so both calls must
    // normalise it to the same key.
    auto e = c.emitirCodigo("Ana@X.com", "entrar").valor;
    ASSERT_TRUE(e.motivo.empty());
    ASSERT_EQ(e.codigo.size(), 6u);
    // A wrong guess must really be wrong: should the code drawn be 000000, the guess becomes
    // 111111.
    const std::string malo = e.codigo == "000000" ? "111111" : "000000";
    EXPECT_EQ(c.comprobarCodigo("ana@x.com", "alta", e.codigo).valor, "sin_codigo") << "codes are per purpose";
    EXPECT_EQ(c.comprobarCodigo("ana@x.com", "entrar", malo).valor, "codigo");
    // The two misses just before did no harm: the check under the other purpose finds no code
    // there, and the one wrong guess leaves tries to spare.
    EXPECT_EQ(c.comprobarCodigo("ana@x.com", "entrar", e.codigo).valor, "");
    EXPECT_EQ(c.comprobarCodigo("ana@x.com", "entrar", e.codigo).valor, "sin_codigo") << "spent once matched";

    auto agotar = c.emitirCodigo("ana@x.com", "entrar").valor;
    // Four wrong guesses answer \"codigo\" and the fifth already answers \"agotado\". From then on
    // the right code is refused too, or the limit would not stop guessing. A new code brings new
    // tries.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c.comprobarCodigo("ana@x.com", "entrar", malo).valor, "codigo") << i;
    EXPECT_EQ(c.comprobarCodigo("ana@x.com", "entrar", malo).valor, "agotado");
    EXPECT_EQ(c.comprobarCodigo("ana@x.com", "entrar", agotar.codigo).valor, "agotado") << "no more tries, even right";

    auto caduca = c.emitirCodigo("ana@x.com", "entrar").valor;
    // Exactly ten minutes, and the code is already late: the limit is exclusive here as well.
    p.reloj.avanzar(10 * 60 * 1000);
    EXPECT_EQ(c.comprobarCodigo("ana@x.com", "entrar", caduca.codigo).valor, "caducado");

    // Five sends an hour per address, then "limite" until the hour passes.
    EXPECT_TRUE(c.emitirCodigo("ana@x.com", "alta").valor.motivo.empty());
    // Sends are counted per address across purposes. Three came before (the matched code, the
    // exhausted one and the late one), the \"alta\" code is the fourth and this is the fifth, so
    // the next is refused. Another address has its own count.
    EXPECT_TRUE(c.emitirCodigo("ana@x.com", "entrar").valor.motivo.empty());
    EXPECT_EQ(c.emitirCodigo("ana@x.com", "entrar").valor.motivo, "limite");
    EXPECT_TRUE(c.emitirCodigo("otra@x.com", "entrar").valor.motivo.empty());
    // This brings the first three sends to 70 minutes of age, well outside the hour, so there is
    // room again.
    p.reloj.avanzar(3600 * 1000);
    EXPECT_TRUE(c.emitirCodigo("ana@x.com", "entrar").valor.motivo.empty());
}

// Covers the plain course of a reset; the wording of each refusal is checked in the next test.
TEST_P(CuentasEnDeposito, RestablecerLaContrasenaConSuCodigo)
{
    CuentasPrueba p(GetParam());
    auto &c = *p.cuentas;
    auto s = c.crearConCorreo("ana@x.com", "secreto1");
    // An address without an account gives an empty optional, so the caller has nothing to mail.
    EXPECT_FALSE(c.crearCodigoRestablecimiento("nadie@x.com").valor);
    auto codigo = c.crearCodigoRestablecimiento("ana@x.com").valor;
    ASSERT_TRUE(codigo);
    EXPECT_EQ(c.restablecerContrasena("ana@x.com", "otro", "nueva-clave").error, ErrorCuenta::credencialInvalida);
    // The right code with a weak password is refused without spending the code: the next call uses
    // the same one and succeeds. A user who picks a password that is too short need not ask for
    // another mail.
    EXPECT_EQ(c.restablecerContrasena("ana@x.com", *codigo, "corta").error, ErrorCuenta::contrasenaDebil);
    EXPECT_EQ(c.restablecerContrasena("ana@x.com", *codigo, "nueva-clave").error, ErrorCuenta::ninguno);
    EXPECT_EQ(c.restablecerContrasena("ana@x.com", *codigo, "otra-clave").error, ErrorCuenta::credencialInvalida)
        << "single use";
    EXPECT_TRUE(c.entrarConCorreo("ana@x.com", "nueva-clave").ok());
    EXPECT_FALSE(c.verificarIdToken(s.valor.idToken)) << "old sessions end";

    // The code at the start counts as the first, these four make five, and the sixth request comes
    // back empty. Spending a code does not give its place in the quota back.
    for (int i = 0; i < 4; ++i) // with the first one, five this hour
        EXPECT_TRUE(c.crearCodigoRestablecimiento("ana@x.com").valor) << i;
    EXPECT_FALSE(c.crearCodigoRestablecimiento("ana@x.com").valor) << "no flood of reset mails";
}

// A reset code is short enough to type ("XXXX-XXXX", read in any case and without its dash);
// each refusal says why (only to whoever holds the right code that it was used or is late) and
// changes nothing; five tries spend it; the right one opens a session and marks the other
// sessions as ended by a password change.
TEST_P(CuentasEnDeposito, CodigoDeRestablecimientoCortoYSusRechazos)
{
    CuentasPrueba p(GetParam());
    auto &c = *p.cuentas;
    auto antes = c.crearConCorreo("ana@x.com", "secreto1");
    ASSERT_TRUE(antes.ok());
    const std::string codigo = c.crearCodigoRestablecimiento("ana@x.com").valor.value_or("");
    // The alphabet leaves out I, L, O, 0 and 1, which are easily misread. The value_or above turns
    // a missing code into an empty string, which fails here with a clear message.
    ASSERT_TRUE(std::regex_match(codigo, std::regex("[A-HJKMNP-Z2-9]{4}-[A-HJKMNP-Z2-9]{4}"))) << codigo;
    // Builds what a user might type: \"ABCD-2345\" becomes \"ABCD2345\" by skipping the dash at
    // index 4, then \"abcd2345\".
    std::string escrito = codigo.substr(0, 4) + codigo.substr(5);
    for (auto &ch : escrito)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));

    // The guess has the right form and differs from the real code by choice, so it is turned down
    // for its value and not for its shape.
    auto r = c.restablecerContrasena("ana@x.com", "AAAA-AAAA" == codigo ? "BBBB-BBBB" : "AAAA-AAAA", "nueva-clave");
    EXPECT_EQ(r.error, ErrorCuenta::credencialInvalida);
    EXPECT_EQ(r.motivo, "codigo");
    EXPECT_TRUE(c.entrarConCorreo("ana@x.com", "secreto1").ok()) << "a wrong code changes nothing";

    auto hecho = c.restablecerContrasena("ana@x.com", escrito, "nueva-clave");
    ASSERT_TRUE(hecho.ok()) << hecho.texto();
    EXPECT_TRUE(c.verificarIdToken(hecho.valor.idToken)) << "the caller goes on in a session of its own";
    EXPECT_TRUE(c.entrarConCorreo("ana@x.com", "nueva-clave").ok());
    auto viejo = c.refrescar(antes.valor.refreshToken);
    // The sign-out test gets the same error from a refresh; motivo is what tells a client that a
    // password change ended this session.
    EXPECT_EQ(viejo.error, ErrorCuenta::sesionCaducada);
    EXPECT_EQ(viejo.motivo, "contrasena");

    // Spent in its typed form and tried again in its mailed form, with dash and capitals: both
    // must be read as the same code for \"usado\" to come back.
    r = c.restablecerContrasena("ana@x.com", codigo, "otra-clave");
    EXPECT_EQ(r.motivo, "usado");
    EXPECT_TRUE(c.entrarConCorreo("ana@x.com", "nueva-clave").ok()) << "a used code changes nothing";

    const std::string tarde = c.crearCodigoRestablecimiento("ana@x.com").valor.value_or("");
    p.reloj.avanzar(3600 * 1000 + 1);
    // The match is judged before the age. Someone guessing hears \"codigo\" and learns nothing
    // about whether a code is pending, while its holder, in the next check, hears that it is late.
    EXPECT_EQ(c.restablecerContrasena("ana@x.com", "AAAA-AAAA" == tarde ? "BBBB-BBBB" : "AAAA-AAAA", "x-clave-1").motivo, "codigo")
        << "late, a wrong code is just wrong";
    EXPECT_EQ(c.restablecerContrasena("ana@x.com", tarde, "otra-clave").motivo, "caducado");
    EXPECT_TRUE(c.entrarConCorreo("ana@x.com", "nueva-clave").ok()) << "an expired code changes nothing";

    const std::string gastado = c.crearCodigoRestablecimiento("ana@x.com").valor.value_or("");
    ASSERT_FALSE(gastado.empty());
    // All five wrong tries answer \"codigo\" and only the right code then hears \"agotado\". The
    // sign-in codes differ: there the fifth wrong try already says so.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(c.restablecerContrasena("ana@x.com", "2222-2222", "otra-clave").motivo, "codigo") << i;
    EXPECT_EQ(c.restablecerContrasena("ana@x.com", gastado, "otra-clave").motivo, "agotado") << "five tries per code";
    EXPECT_TRUE(c.entrarConCorreo("ana@x.com", "nueva-clave").ok());
}

// A code mailed before the password changes dies with the change, as the sessions do: whoever read
// that mail once has no way back in after she set a password to shut him out. The change says so
// to whoever holds the code ("contrasena"); the code a reset spent stays "usado". Another account's
// code lives on, and a new mail gives a code that works.
TEST_P(CuentasEnDeposito, UnCambioDeContrasenaTerminaLosCodigosDeRestablecimiento)
{
    // cambio is given both the ID token and the mailed code, and each row uses the one it needs.
    // motivo is what the holder of the old code is told afterwards.
    const struct {
        const char *caso;
        std::function<service::ResultadoCuenta<service::SesionCuenta>(Cuentas &, const std::string &token, const std::string &codigo)> cambio;
        const char *motivo;
    } casos[] = {
        {"cambio con su sesión", [](Cuentas &c, const std::string &token, const std::string &) {
             return c.cambiarContrasena(token, "clave-de-julia");
         }, "contrasena"},
        {"restablecimiento con el código", [](Cuentas &c, const std::string &, const std::string &codigo) {
             return c.restablecerContrasena("julia@x.com", codigo, "clave-de-julia");
         }, "usado"},
    };
    for (const auto &k : casos) {
        CuentasPrueba p(GetParam());
        auto &c = *p.cuentas;
        auto julia = c.crearConCorreo("julia@x.com", "secreto1");
        ASSERT_TRUE(julia.ok()) << k.caso;
        ASSERT_TRUE(c.crearConCorreo("bea@x.com", "secreto1").ok()) << k.caso;
        // Both codes are issued before the change; the second account's is the control that must
        // outlive it.
        const std::string leido = c.crearCodigoRestablecimiento("julia@x.com").valor.value_or("");
        const std::string deBea = c.crearCodigoRestablecimiento("bea@x.com").valor.value_or("");
        ASSERT_FALSE(leido.empty() || deBea.empty()) << k.caso;
        // Puts the change clearly later than the code, while staying far inside the code's hour
        // and the five minutes a recent sign-in lasts. Neither limit can then decide the outcome.
        p.reloj.avanzar(60 * 1000);

        auto hecho = k.cambio(c, julia.valor.idToken, leido);
        ASSERT_TRUE(hecho.ok()) << k.caso << ": " << hecho.texto();
        // The same code is tried a second time with another password. The sign-ins that follow
        // check both sides: the owner's new password still enters and the late one was not stored.
        auto r = c.restablecerContrasena("julia@x.com", leido, "clave-del-otro");
        EXPECT_EQ(r.error, ErrorCuenta::credencialInvalida) << k.caso;
        EXPECT_EQ(r.motivo, k.motivo) << k.caso;
        EXPECT_TRUE(c.entrarConCorreo("julia@x.com", "clave-de-julia").ok()) << k.caso << ": her password stays";
        EXPECT_FALSE(c.entrarConCorreo("julia@x.com", "clave-del-otro").ok()) << k.caso;
        EXPECT_TRUE(c.verificarIdToken(hecho.valor.idToken)) << k.caso << ": her session stands";
        // A value that is not the code must not be told \"contrasena\" or \"usado\", since either
        // would reveal that a code had been issued and what became of it.
        const std::string otro = "AAAA-AAAA" == leido ? "BBBB-BBBB" : "AAAA-AAAA";
        EXPECT_EQ(c.restablecerContrasena("julia@x.com", otro, "clave-del-otro").motivo, "codigo")
            << k.caso << ": a stranger's guess is still just wrong";

        EXPECT_TRUE(c.restablecerContrasena("bea@x.com", deBea, "clave-de-bea").ok()) << k.caso << ": another account keeps hers";
        // The change ends the codes that existed then, not the ability to reset. This is the
        // account's second code of the hour, within the quota of five.
        const std::string nuevo = c.crearCodigoRestablecimiento("julia@x.com").valor.value_or("");
        ASSERT_FALSE(nuevo.empty()) << k.caso;
        EXPECT_TRUE(c.restablecerContrasena("julia@x.com", nuevo, "otra-de-julia").ok()) << k.caso << ": a new mail's code works";
    }
}

// A code mailed to an address the account then leaves goes with the address: whoever signs up
// with that address afterwards is not reset by it, and the account's new address starts with none.
TEST_P(CuentasEnDeposito, UnCambioDeCorreoTerminaElCodigoDeSuCorreoDeAntes)
{
    CuentasPrueba p(GetParam());
    auto &c = *p.cuentas;
    auto julia = c.crearConCorreo("julia@x.com", "secreto1");
    ASSERT_TRUE(julia.ok());
    const std::string leido = c.crearCodigoRestablecimiento("julia@x.com").valor.value_or("");
    ASSERT_FALSE(leido.empty());
    // The address is freed by the move, which lets a new account take it below while the old code
    // is still well within its hour.
    ASSERT_TRUE(c.fijarCorreo(julia.valor.usuario.uid, "julia@otra.com").ok());

    auto nueva = c.crearConCorreo("julia@x.com", "de-la-nueva");
    ASSERT_TRUE(nueva.ok()) << nueva.texto();
    // The code is tried at both places it might have stuck: the old address, now another
    // account's, and the new address of the account it was issued for. Each answers \"codigo\", as
    // for any wrong guess.
    auto r = c.restablecerContrasena("julia@x.com", leido, "clave-del-otro");
    EXPECT_EQ(r.error, ErrorCuenta::credencialInvalida);
    EXPECT_EQ(r.motivo, "codigo") << "the old address's code is no code of the new account";
    EXPECT_TRUE(c.entrarConCorreo("julia@x.com", "de-la-nueva").ok());
    EXPECT_EQ(c.restablecerContrasena("julia@otra.com", leido, "clave-del-otro").motivo, "codigo")
        << "nor of her new address";
    EXPECT_TRUE(c.entrarConCorreo("julia@otra.com", "secreto1").ok());

    // Setting the address it already has ends nothing.
    const std::string suyo = c.crearCodigoRestablecimiento("julia@otra.com").valor.value_or("");
    ASSERT_FALSE(suyo.empty());
    // The same address in other capitals is no change once normalised. If the comparison were made
    // on the raw text, the pending code would be dropped for nothing.
    ASSERT_TRUE(c.fijarCorreo(julia.valor.usuario.uid, "Julia@Otra.com").ok());
    EXPECT_TRUE(c.restablecerContrasena("julia@otra.com", suyo, "clave-de-julia").ok());
}

TEST_P(CuentasEnDeposito, PasesDeDispositivo)
{
    // The quota is lowered to 4 so that the table can reach it on its fifth row.
    auto o = opcionesPrueba();
    o.canjesPorMinuto = 4;
    CuentasPrueba p(GetParam(), o);
    auto &c = *p.cuentas;
    const std::string uid = c.crearConCorreo("ana@x.com", "secreto1").valor.usuario.uid;
    const std::string secreto = c.registrarPase(uid, "pc-1", "linux", "Portátil de Ana").valor;

    // The rows share one clock reading and one caller. Refused exchanges count as well: one good
    // and three bad use up the four, so the fifth is \"limite\" although its pass is good. One row
    // names another uid, so the count runs by caller and not by account.
    const struct { const char *caso; std::string uid, dispositivo, secreto, motivo; } casos[] = {
        {"pase bueno", uid, "pc-1", secreto, ""},
        {"secreto ajeno", uid, "pc-1", "otro", "revocado"},
        {"otro dispositivo", uid, "pc-2", secreto, "revocado"},
        {"cuenta que no existe", "nadie", "pc-1", secreto, "sin_cuenta"},
        {"quinto canje en un minuto", uid, "pc-1", secreto, "limite"},
    };
    for (const auto &k : casos)
        EXPECT_EQ(c.canjearPase("llamante", k.uid, k.dispositivo, k.secreto).valor.motivo, k.motivo) << k.caso;

    // Eleven days is old enough for an exchange to renew the secret. The caller must keep
    // secretoNuevo, because the secret it just used is revoked by that same exchange.
    p.reloj.avanzar(11LL * 24 * 3600 * 1000);
    auto renovado = c.canjearPase("llamante", uid, "pc-1", secreto).valor;
    EXPECT_EQ(renovado.motivo, "");
    ASSERT_FALSE(renovado.secretoNuevo.empty()) << "an old pass is renewed";
    EXPECT_EQ(c.canjearPase("llamante", uid, "pc-1", secreto).valor.motivo, "revocado");
    EXPECT_EQ(c.canjearPase("llamante", uid, "pc-1", renovado.secretoNuevo).valor.motivo, "");

    // The LL matters: 91 days is 7,862,400,000 ms, more than a 32-bit int holds. The first late
    // exchange answers \"caducado\" and removes the pass, so the second finds none and answers
    // \"revocado\".
    p.reloj.avanzar(91LL * 24 * 3600 * 1000);
    EXPECT_EQ(c.canjearPase("llamante", uid, "pc-1", renovado.secretoNuevo).valor.motivo, "caducado");
    EXPECT_EQ(c.canjearPase("llamante", uid, "pc-1", renovado.secretoNuevo).valor.motivo, "revocado") << "and gone";

    // A device whose pass is gone can be registered again under the same name. Forgetting the pass
    // then has the same outward effect as one that was never there.
    const std::string otro = c.registrarPase(uid, "pc-1", "linux", "").valor;
    ASSERT_TRUE(c.olvidarPase(uid, "pc-1").ok());
    EXPECT_EQ(c.canjearPase("llamante2", uid, "pc-1", otro).valor.motivo, "revocado");
}

// Whatever ends every session of an account ends its device passes too, in the same transaction:
// a pass enters without the password, so it must not outlive what the password change, the code
// sign-in that removed the password or the account's deletion took away.
TEST_P(CuentasEnDeposito, LosPasesTerminanConTodasLasSesiones)
{
    // Both rows call one operation directly; their outcome is judged by the passes alone.
    const struct { const char *caso; std::function<service::HechoCuenta(service::Cuentas &, const std::string &)> fin; } casos[] = {
        {"contraseña quitada por código", [](service::Cuentas &c, const std::string &uid) { return c.quitarContrasena(uid); }},
        {"sesiones revocadas (cuenta eliminada)", [](service::Cuentas &c, const std::string &uid) { return c.revocarSesiones(uid); }},
    };
    for (const auto &k : casos) {
        CuentasPrueba p(GetParam());
        auto &c = *p.cuentas;
        const std::string uid = c.crearConCorreo("ana@x.com", "secreto1").valor.usuario.uid;
        const std::string bea = c.crearConCorreo("bea@x.com", "secreto1").valor.usuario.uid;
        const std::string deAna = c.registrarPase(uid, "pc-1", "linux", "").valor;
        // Both accounts register a device with the same name, so ending passes by device name
        // instead of by account would fail the last check.
        const std::string deBea = c.registrarPase(bea, "pc-1", "linux", "").valor;
        ASSERT_TRUE(k.fin(c, uid).ok()) << k.caso;
        EXPECT_EQ(c.canjearPase("llamante", uid, "pc-1", deAna).valor.motivo, "revocado") << k.caso;
        EXPECT_EQ(c.canjearPase("llamante", bea, "pc-1", deBea).valor.motivo, "") << k.caso << ": another account keeps hers";
    }
}

// Each open store lives in its own block, so it is closed before its file is inspected, reopened
// or edited from outside.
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
    // Masks out the owner's bits: nothing may be granted to the group or to others, whatever the
    // umask of the process.
    EXPECT_EQ(st.st_mode & 077, 0u);
    {
        auto c = Cuentas::abrir(carpeta, reloj, opcionesPrueba());
        ASSERT_TRUE(c);
        EXPECT_TRUE(c->usuarioPorCorreo("ana@x.com")) << "accounts survive a restart";
    }
    sqlite3 *db = nullptr;
    sqlite3_open((carpeta / "cuentas.sqlite3").c_str(), &db);
    // Stamps the file with a schema number far above the one in use, as a later build would.
    // Opening must refuse it with a reason and not read or rewrite a layout it does not know.
    sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::string error;
    EXPECT_FALSE(Cuentas::abrir(carpeta, reloj, opcionesPrueba(), &error));
    EXPECT_NE(error.find("más nueva"), std::string::npos) << error;
}

namespace {

// The store opens its file through the SQLite VFS of this name, which is where the failures are
// injected.
Cuentas::Opciones opcionesEnDiscoQueFalla()
{
    auto o = opcionesPrueba();
    o.vfs = DiscoQueFalla::kNombre;
    return o;
}

bool contiene(const std::string &texto, const char *parte) { return texto.find(parte) != std::string::npos; }

} // namespace

// Everything is set up while the disk works, then it starts failing, then it recovers. The middle
// part demands that no call claims success or a false reason; the last part demands that none of
// the failed calls left a trace.
TEST(Cuentas, UnDiscoQueFallaNoConcedeNadaYDiceQuePaso)
{
    const struct { const char *caso; int codigo; const char *texto; } fallos[] = {
        {"disco lleno", SQLITE_FULL, "espacio"},
        {"error de E/S", SQLITE_IOERR_WRITE, "E/S"},
        {"archivo de solo lectura", SQLITE_READONLY, "solo lectura"},
    };
    for (const auto &f : fallos) {
        // Built before the store and, as locals are destroyed in reverse order, gone after it, so
        // it spans the store's whole life.
        DiscoQueFalla disco;
        auto o = opcionesEnDiscoQueFalla();
        o.fallosPermitidos = 3;
        CuentasPrueba p(o);
        auto &c = *p.cuentas;
        auto s = c.crearConCorreo("ana@x.com", "secreto1");
        ASSERT_TRUE(s.ok()) << f.caso;
        const std::string uid = s.valor.usuario.uid;
        auto otra = c.entrarConCorreo("ana@x.com", "secreto1");
        ASSERT_TRUE(otra.ok()) << f.caso;
        const std::string codigo = c.emitirCodigo("ana@x.com", "entrar").valor.codigo;
        ASSERT_EQ(codigo.size(), 6u) << f.caso;
        const std::string malo = codigo == "000000" ? "111111" : "000000";

        DiscoQueFalla::falla(f.codigo);
        // Generic because the calls return results of different value types. It demands both the
        // one error that means the store is unavailable and a text naming the cause of this row,
        // so a full disk is not reported as a read-only file.
        auto noDisponible = [&](const auto &r, const char *op) {
            EXPECT_EQ(r.error, ErrorCuenta::noDisponible) << f.caso << ": " << op;
            EXPECT_TRUE(contiene(r.texto(), f.texto)) << f.caso << ": " << op << ": " << r.texto();
        };
        // Wrong passwords are never answered (they could not be counted): no guessing.
        for (int i = 0; i < 10; ++i)
            noDisponible(c.entrarConCorreo("ana@x.com", "mala"), "contraseña mala");
        // The right password matches, but the session it would open cannot be saved, and tokens
        // without a stored session must not be handed out.
        noDisponible(c.entrarConCorreo("ana@x.com", "secreto1"), "entrar (sesión sin guardar)");
        // Ten is twice the five tries a code allows. Like the passwords, these guesses get no
        // verdict, so they neither reveal nor use up the code.
        for (int i = 0; i < 10; ++i)
            noDisponible(c.comprobarCodigo("ana@x.com", "entrar", malo), "código malo");
        // For this call and the next, a failed write must not be mistaken for a clash with an
        // existing address, which would send the user after an account that is not there.
        noDisponible(c.crearConCorreo("bea@x.com", "secreto1"), "alta (no es «correo en uso»)");
        noDisponible(c.fijarCorreo(uid, "nuevo@x.com"), "fijar el correo (no es «correo en uso»)");
        noDisponible(c.cambiarContrasena(s.valor.idToken, "nueva-clave"), "cambiar la contraseña");
        noDisponible(c.cerrarSesion(otra.valor.refreshToken), "cerrar sesión");
        noDisponible(c.emitirCodigo("ana@x.com", "entrar"), "emitir código");
        noDisponible(c.crearCodigoRestablecimiento("ana@x.com"), "código de restablecimiento");
        noDisponible(c.registrarPase(uid, "pc-1", "linux", "pc"), "registrar pase");
        noDisponible(c.actualizarPerfil(uid, std::string("Ana"), std::nullopt), "perfil");
        noDisponible(c.quitarContrasena(uid), "quitar la contraseña");
        // Reading goes on while writing fails, and what it reads is the name from before the
        // failed update.
        EXPECT_NE(c.usuario(uid)->nombre, "Ana") << f.caso;

        // SQLITE_OK ends the injected failure; the same store and connection go on, without
        // reopening.
        DiscoQueFalla::falla(SQLITE_OK);
        // Nothing happened: same password, sessions alive, the code unspent with its tries.
        EXPECT_TRUE(c.refrescar(otra.valor.refreshToken).ok()) << f.caso;
        EXPECT_TRUE(c.verificarIdToken(s.valor.idToken)) << f.caso;
        EXPECT_FALSE(c.usuarioPorCorreo("bea@x.com")) << f.caso;
        EXPECT_EQ(c.usuario(uid)->correo, "ana@x.com") << f.caso;
        EXPECT_EQ(c.comprobarCodigo("ana@x.com", "entrar", codigo).valor, "") << f.caso;
        // With a limit of 3, one sign-in passing here shows that the ten unanswered attempts were
        // not counted. The three wrong ones below are then counted from zero, and the block that
        // follows shows counting works again.
        EXPECT_TRUE(c.entrarConCorreo("ana@x.com", "secreto1").ok()) << f.caso;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.entrarConCorreo("ana@x.com", "mala").error, ErrorCuenta::contrasenaIncorrecta) << f.caso;
        EXPECT_EQ(c.entrarConCorreo("ana@x.com", "secreto1").error, ErrorCuenta::demasiadosIntentos) << f.caso;
    }
}

TEST(Cuentas, UnArchivoDeSoloLecturaOdanadoSeRechazaAlAbrir)
{
    {
        DiscoQueFalla disco;
        // The folder is new and nothing is in it yet, so opening has to write, and it must fail
        // with the cause in the text.
        DiscoQueFalla::soloLectura(true);
        QTemporaryDir dir;
        RelojFalso reloj;
        std::string error;
        EXPECT_FALSE(Cuentas::abrir(dir.path().toStdString(), reloj, opcionesEnDiscoQueFalla(), &error));
        EXPECT_TRUE(contiene(error, "solo lectura")) << error;
    }
    QTemporaryDir dir;
    RelojFalso reloj;
    const std::filesystem::path carpeta = dir.path().toStdString();
    const QString archivo = dir.filePath("cuentas.sqlite3");
    {
        auto c = Cuentas::abrir(carpeta, reloj, opcionesPrueba());
        ASSERT_TRUE(c);
        ASSERT_TRUE(c->crearConCorreo("ana@x.com", "secreto1").ok());
    }
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(archivo.toUtf8().constData(), &db), SQLITE_OK);
    // 2,000 rows make the database many pages long, so there is something to damage. The
    // checkpoint and the switch to DELETE mode bring everything into the main file; pages left in
    // a -wal could otherwise hide the damage.
    sqlite3_exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                     "INSERT INTO fallos (correo, ms) SELECT 'persona' || i || '@x.com', i FROM n; "
                     "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // Makes sure the file grew past eight 4,096-byte pages before the loop relies on it.
    ASSERT_GT(bytes.size(), 8 * 4096);
    // Starts after the first 4,096 bytes, which hold SQLite's header, so the file still looks like
    // a database and the damage must be found by checking its contents. From there on one byte in
    // seven is overwritten.
    for (qsizetype i = 4096 + 8; i < bytes.size(); i += 7)
        bytes[i] = char(0xA5);
    // readAll left the position at the end; without the seek the damaged bytes would be appended
    // to the good ones.
    f.seek(0);
    f.write(bytes);
    f.close();

    std::string error;
    EXPECT_FALSE(Cuentas::abrir(carpeta, reloj, opcionesPrueba(), &error));
    EXPECT_TRUE(contiene(error, "dañado")) << error;
    // Compared byte by byte with what was written: a refused file is neither repaired nor
    // replaced, so its owner can still try to recover it.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes) << "a damaged file is left as it was";
}

TEST(Cuentas, LaBaseYSusArchivosWalYShmSonPrivados)
{
    QTemporaryDir dir;
    RelojFalso reloj;
    const std::filesystem::path carpeta = dir.path().toStdString();
    const std::string base = (carpeta / "cuentas.sqlite3").string();
    // A missing file gives -1, which equals no mode, so the checks below also fail if a file is
    // not there.
    auto modo = [](const std::string &ruta) {
        struct stat st{};
        return ::stat(ruta.c_str(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    // Leftovers of another run (a -wal kept by its last writer), readable by others.
    {
        auto c = Cuentas::abrir(carpeta, reloj, opcionesPrueba());
        ASSERT_TRUE(c);
    }
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(base.c_str(), &db), SQLITE_OK);
    // SQLite normally deletes the -wal and -shm files when the last connection closes. This
    // setting keeps them, and with automatic checkpoints off the inserted row stays in the -wal.
    int persistir = 1;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persistir);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0; INSERT INTO fallos (correo, ms) VALUES ('x', 1);", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // 0644 lets everybody read. The check after the chmod proves that all three files exist and
    // start out open, so the 0600 at the end is the store's doing.
    for (const char *sufijo : {"", "-wal", "-shm"}) {
        ::chmod((base + sufijo).c_str(), 0644);
        ASSERT_EQ(modo(base + sufijo), 0644) << sufijo;
    }
    auto c = Cuentas::abrir(carpeta, reloj, opcionesPrueba());
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->crearConCorreo("ana@x.com", "secreto1").ok());
    // Checked while c is still open, as closing the last connection could remove the two side
    // files.
    for (const char *sufijo : {"", "-wal", "-shm"})
        EXPECT_EQ(modo(base + sufijo), 0600) << sufijo;
}

TEST(Cuentas, UnNombreCortadoOGuardadoConBytesSueltosNoBloqueaLaCuenta)
{
    CuentasPrueba p;
    auto &c = *p.cuentas;
    auto s = c.crearConCorreo("ana@x.com", "secreto1");
    const std::string uid = s.valor.usuario.uid;
    // Names are cut to 1,024 bytes without splitting a character. 1,023 letters plus a two-byte ñ
    // make 1,025, and the ñ goes whole, leaving 1,023; 1,022 plus a four-byte emoji leave 1,022;
    // 1,022 plus ñ make exactly 1,024 and stay.
    const struct { const char *caso; std::string nombre; std::size_t bytes; } casos[] = {
        {"ñ a caballo del byte 1024", std::string(1023, 'a') + "\xC3\xB1", 1023},
        {"emoji a caballo del byte 1024", std::string(1022, 'a') + "\xF0\x9F\x98\x80", 1022},
        {"justo 1024", std::string(1022, 'a') + "\xC3\xB1", 1024},
    };
    for (const auto &k : casos) {
        auto r = c.actualizarPerfil(uid, k.nombre, std::nullopt);
        ASSERT_TRUE(r.ok()) << k.caso;
        EXPECT_EQ(r.valor.nombre.size(), k.bytes) << k.caso;
        // Decoding replaces broken UTF-8 with U+FFFD, so the round trip returns the same bytes
        // only if the cut left valid text.
        EXPECT_EQ(QString::fromUtf8(r.valor.nombre.c_str()).toUtf8().toStdString(), r.valor.nombre) << k.caso;
        // Refreshing after every change shows that the account can still get a usable ID token
        // with that name.
        auto nueva = c.refrescar(s.valor.refreshToken);
        ASSERT_TRUE(nueva.ok()) << k.caso;
        EXPECT_TRUE(c.verificarIdToken(nueva.valor.idToken)) << k.caso;
    }
    // A name stored with stray bytes (by an older build) is read back as valid text.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open((p.carpeta() / "cuentas.sqlite3").c_str(), &db), SQLITE_OK);
    // Written through a second connection, past the store's own cutting. The last byte, C3, opens
    // a two-byte character that never comes, and the CAST stores the bytes as text without
    // checking them.
    sqlite3_exec(db, ("UPDATE usuarios SET nombre = CAST(X'416EC3' AS TEXT) WHERE uid = '" + uid + "'").c_str(),
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    auto nueva = c.refrescar(s.valor.refreshToken);
    ASSERT_TRUE(nueva.ok());
    // \"An\" survives and the lone byte reads as U+FFFD, whose UTF-8 form is EF BF BD. The next
    // check turns the user into JSON, which must not throw.
    EXPECT_EQ(nueva.valor.usuario.nombre, "An\xEF\xBF\xBD");
    EXPECT_NO_THROW(service::aJson(nueva.valor.usuario).dump());
}

// Checks what a long-lived connection needs: how long an identity may still be used, and a notice
// when sessions end early. avisos counts the notices and should rise by one for each ending.
TEST_P(CuentasEnDeposito, LaVigenciaDeUnaIdentidadTerminaConSuSesion)
{
    CuentasPrueba p(GetParam());
    auto &c = *p.cuentas;
    int avisos = 0;
    auto suscripcion = c.alTerminarSesiones([&] { ++avisos; });
    auto a = c.crearConCorreo("ana@x.com", "secreto1");
    auto b = c.entrarConCorreo("ana@x.com", "secreto1");
    // Gives -1 when the token itself no longer verifies, which keeps that case apart from the 0 of
    // an identity whose session is over.
    auto restante = [&](const std::string &idToken) {
        auto id = c.verificarIdToken(idToken);
        return id ? c.restante(id->uid, id->sesion, id->expiraMs) : -1;
    };
    // The identity is copied out while its token is valid. That lets restante be asked about it
    // later, when verifying the token would give nothing.
    const auto idA = *c.verificarIdToken(a.valor.idToken);
    EXPECT_EQ(restante(a.valor.idToken), 3600 * 1000);
    p.reloj.avanzar(1000);
    // 3,600,000 minus the 1,000 ms just passed. The time left shrinks with the clock and is not
    // fixed at verification.
    EXPECT_EQ(c.restante(idA.uid, idA.sesion, idA.expiraMs), 3599 * 1000);

    ASSERT_TRUE(c.cerrarSesion(a.valor.refreshToken).ok());
    EXPECT_EQ(avisos, 1);
    EXPECT_EQ(c.restante(idA.uid, idA.sesion, idA.expiraMs), 0) << "its session was signed out";
    EXPECT_FALSE(c.verificarIdToken(a.valor.idToken)) << "nor does HTTP take it";
    EXPECT_GT(restante(b.valor.idToken), 0) << "the other session goes on";

    const auto idB = *c.verificarIdToken(b.valor.idToken);
    auto cambio = c.cambiarContrasena(b.valor.idToken, "nueva-clave");
    ASSERT_TRUE(cambio.ok());
    EXPECT_EQ(avisos, 2);
    EXPECT_EQ(c.restante(idB.uid, idB.sesion, idB.expiraMs), 0) << "a password change ends every session";
    // The change hands out a new session, which must not fall under the revocation made by that
    // same change.
    const auto idC = *c.verificarIdToken(cambio.valor.idToken);
    EXPECT_GT(c.restante(idC.uid, idC.sesion, idC.expiraMs), 0) << "but the one it hands out";

    // Plain expiry sends no notice: the count goes from 2 to 3 only with the disabling below.
    // Whoever holds an identity must use restante to plan for its end.
    p.reloj.avanzar(3600 * 1000);
    EXPECT_EQ(c.restante(idC.uid, idC.sesion, idC.expiraMs), 0) << "expired";
    auto e = c.entrarConCorreo("ana@x.com", "nueva-clave");
    const auto idE = *c.verificarIdToken(e.valor.idToken);
    ASSERT_TRUE(c.deshabilitar(idE.uid, true).ok());
    EXPECT_EQ(avisos, 3);
    EXPECT_EQ(c.restante(idE.uid, idE.sesion, idE.expiraMs), 0) << "a disabled account's sessions end";
    // Enabling the account again ends nothing, so this adds no notice although the subscription is
    // still alive.
    ASSERT_TRUE(c.deshabilitar(idE.uid, false).ok());

    // Dropping the handle is what unsubscribes. The sign-out that follows is a real ending, so the
    // unchanged count shows that the callback is no longer called.
    suscripcion.reset();
    auto d = c.entrarConCorreo("ana@x.com", "nueva-clave");
    ASSERT_TRUE(c.cerrarSesion(d.valor.refreshToken).ok());
    EXPECT_EQ(avisos, 3) << "no word after the handle is gone";
}

// One hashing thread and no waiting make the limit visible with a single busy turn. The account is
// created first, because that needs a turn too.
TEST(Cuentas, ElHashDeContrasenasTieneSuPropioPoolAcotado)
{
    auto o = opcionesPrueba();
    o.hilosContrasena = 1;
    o.esperaContrasena = 0;
    CuentasPrueba p(o);
    auto &c = *p.cuentas;
    ASSERT_TRUE(c.crearConCorreo("ana@x.com", "secreto1").ok());

    // Takes the only turn and keeps it until soltar, standing in for a slow hash that another
    // request has under way.
    TurnoOcupado ocupado(c.turnosContrasena());
    const struct { const char *caso; std::function<ErrorCuenta()> llamada; } casos[] = {
        {"alta", [&] { return c.crearConCorreo("bea@x.com", "secreto1").error; }},
        {"entrada", [&] { return c.entrarConCorreo("ana@x.com", "secreto1").error; }},
    };
    for (const auto &k : casos)
        EXPECT_EQ(k.llamada(), ErrorCuenta::noDisponible) << k.caso << ": refused at once, not queued";
    // With the turn back, the same two calls succeed, so the refusals left neither a half-made
    // account nor a turn that stays taken.
    ocupado.soltar();
    EXPECT_TRUE(c.entrarConCorreo("ana@x.com", "secreto1").ok());
    EXPECT_TRUE(c.crearConCorreo("bea@x.com", "secreto1").ok());
}

TEST(Cuentas, UnArchivoDeLaVersion1SeMigraYSusSesionesSiguen)
{
    QTemporaryDir dir;
    RelojFalso reloj;
    const std::filesystem::path carpeta = dir.path().toStdString();
    // Kept outside the block because the store they come from is closed before its file is
    // altered.
    std::string refresco, uid;
    {
        auto c = Cuentas::abrir(carpeta, reloj, opcionesPrueba());
        ASSERT_TRUE(c);
        auto s = c->crearConCorreo("ana@x.com", "secreto1");
        refresco = s.valor.refreshToken;
        uid = s.valor.usuario.uid;
    }
    // Back to the layout of version 1, as an older build left it.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open((carpeta / "cuentas.sqlite3").c_str(), &db), SQLITE_OK);
    // The index goes before its column, since SQLite refuses to drop a column that an index uses.
    // Setting user_version to 1 is what makes the next open run the migration.
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE identidades_externas; DROP TABLE altas; "
                               "DROP INDEX sesiones_sid; ALTER TABLE sesiones DROP COLUMN sid; "
                               "ALTER TABLE confirmaciones DROP COLUMN hash; "
                               "PRAGMA user_version = 1;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    auto c = Cuentas::abrir(carpeta, reloj, opcionesPrueba());
    ASSERT_TRUE(c);
    // The session row lost its sid with the column, so the migration must leave it in a state from
    // which a token can still be issued.
    auto r = c->refrescar(refresco);
    ASSERT_TRUE(r.ok()) << "a session from before the upgrade goes on";
    auto id = c->verificarIdToken(r.valor.idToken);
    ASSERT_TRUE(id);
    EXPECT_EQ(id->uid, uid);
    // Signing out has to reach the ID token issued after the upgrade, which requires the migrated
    // session and its tokens to be linked as new ones are.
    ASSERT_TRUE(c->cerrarSesion(refresco).ok());
    EXPECT_FALSE(c->verificarIdToken(r.valor.idToken)) << "and signing it out ends its tokens";
}

namespace {

// A key file with `contenido` and mode `modo`, as an operator would place one.
std::filesystem::path archivoDeClaves(const QTemporaryDir &dir, const char *nombre, const std::string &contenido,
                                      mode_t modo)
{
    const std::filesystem::path ruta = std::filesystem::path(dir.path().toStdString()) / nombre;
    QFile f(QString::fromStdString(ruta.string()));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenido.data(), qint64(contenido.size()));
    // Closed first so that the buffered bytes reach the file. The mode is then set outright,
    // because the one given at creation would depend on the umask.
    f.close();
    ::chmod(ruta.c_str(), modo);
    return ruta;
}

} // namespace

TEST(Cuentas, LasClavesDeUnArchivoDadoFirmanYUnArchivoQueOtrosLeenSeRechaza)
{
    QTemporaryDir dir, carpetaA, carpetaB, carpetaC;
    RelojFalso reloj;
    // One set of secrets serves the whole test: intact in the shared file, and intact, cut or
    // absent in the bad ones.
    const std::string secretos = service::Tokens::secretosNuevos();
    // An empty archivo means no key file was given, and error is optional for the openings
    // expected to work.
    auto abrirCon = [&](const QTemporaryDir &carpeta, const std::string &archivo, std::string *error = nullptr) {
        auto o = opcionesPrueba();
        o.archivoClaves = archivo;
        return Cuentas::abrir(carpeta.path().toStdString(), reloj, o, error);
    };

    // Two accounts stores given the same file sign alike; the data folder's own keys stay unused.
    const auto comun = archivoDeClaves(dir, "claves", secretos + "\n", 0600);
    auto a = abrirCon(carpetaA, comun.string()), b = abrirCon(carpetaB, comun.string());
    ASSERT_TRUE(a && b);
    // No account has this uid; minting does not need one, and only the signature is of interest
    // here.
    const std::string token = a->crearTokenPersonalizado("uid-1");
    EXPECT_TRUE(b->tokens().verificar(token));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(carpetaA.path().toStdString()) / "clave-firma"));
    // Without a file, the data folder's own keys as always, which sign otherwise.
    auto c = abrirCon(carpetaC, "");
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->tokens().verificar(token));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(carpetaC.path().toStdString()) / "clave-firma"));

    // The first three rows hold good keys, so their mode alone can be the reason; the last two
    // have a proper mode and bad contents. 0620 does not let the group read, yet it is refused
    // with the same text, since whoever can write the file could choose the keys.
    const struct { const char *caso; std::string contenido; mode_t modo; const char *texto; } malos[] = {
        {"legible por todos", secretos + "\n", 0644, "pueden leerlo otros usuarios"},
        {"legible por el grupo", secretos, 0640, "pueden leerlo otros usuarios"},
        {"escribible por el grupo", secretos, 0620, "pueden leerlo otros usuarios"},
        {"dañado", secretos.substr(0, 40), 0600, "no tiene la forma esperada"},
        {"vacío", "", 0600, "no tiene la forma esperada"},
    };
    for (const auto &m : malos) {
        // The case name doubles as the file name, so every row has a file of its own.
        const auto ruta = archivoDeClaves(dir, m.caso, m.contenido, m.modo);
        std::string error;
        EXPECT_FALSE(abrirCon(carpetaA, ruta.string(), &error)) << m.caso;
        EXPECT_NE(error.find(m.texto), std::string::npos) << m.caso << ": " << error;
        // The message must name the file, so that an operator knows which one to mend, but must
        // not quote its contents: the first 16 characters of the secrets are searched for below.
        EXPECT_NE(error.find(ruta.string()), std::string::npos) << m.caso << ": " << error;
        EXPECT_EQ(error.find(secretos.substr(0, 16)), std::string::npos) << m.caso << ": no key in the sentence";
        struct stat st{};
        ASSERT_EQ(::stat(ruta.c_str(), &st), 0);
        // The mode is reported, not corrected: tightening it quietly would hide that others may
        // already have read the keys.
        EXPECT_EQ(st.st_mode & 0777, m.modo) << m.caso << ": left as it was";
    }
    // A file named but missing is not made up: the instances would then sign differently.
    std::string error;
    const auto falta = std::filesystem::path(dir.path().toStdString()) / "no-existe";
    EXPECT_FALSE(abrirCon(carpetaA, falta.string(), &error));
    EXPECT_NE(error.find("No se pudo abrir el archivo de claves"), std::string::npos) << error;
    // The failed opening must not leave a new file behind either, or the next start would find it
    // and use it.
    EXPECT_FALSE(std::filesystem::exists(falta));
}
