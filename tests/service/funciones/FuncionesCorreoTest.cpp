/*
 * Checks the e-mail functions from asking for a code to what a proven address allows. A code is
 * requested with enviarCodigoCorreo for a purpose, read back from the development mail folder with
 * ultimoCodigo, and handed to verificarCodigoCorreo or vincularCorreo. Signing in yields a token,
 * signing up yields a secret for marcarCorreoVerificado, and linking changes the address of the
 * account. The TEST_P cases build their fixture from GetParam() to run on each store, while the
 * plain TEST assembles the service by hand so that it has no sender.
 */
#include "Ayudas.h"
#include "FuncionesPrueba.h"

using nlohmann::json;
using service::ErrorCuenta;

namespace {

// The cases that hold on both stores, the SQLite file and a shared PostgreSQL database.
class FuncionesCorreoEnDeposito : public pruebas::ConDeposito {};
DEPOSITOS_DE_PRUEBA(FuncionesCorreoEnDeposito);

} // namespace

// The question is answered without a session. Blanks and capitals around a known address make no
// difference, and text that is not an address gets an answer of its own, not an error.
TEST_P(FuncionesCorreoEnDeposito, CorreoTieneCuenta)
{
    FuncionesPrueba p(GetParam());
    p.alta("ana@x.com");
    const struct { const char *correo; const char *estado; } casos[] = {
        {"ana@x.com", "existe"},
        {" ANA@X.COM ", "existe"},
        {"bea@x.com", "nuevo"},
        {"no-es-correo", "invalido"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(p.ok("correoTieneCuenta", {{"correo", c.correo}})["estado"], c.estado) << c.correo;
}

// These refusals are ordinary replies with "enviado" false and a motive. Linking without a session
// is the exception and comes back as an error.
TEST_P(FuncionesCorreoEnDeposito, EnviarCodigoRechazaConSuMotivo)
{
    FuncionesPrueba p(GetParam());
    const std::string ana = p.alta("ana@x.com");
    const std::string bea = p.alta("bea@x.com");
    const struct { const char *caso; json datos; std::string quien; const char *motivo; } casos[] = {
        {"entrar sin cuenta", {{"correo", "nadie@x.com"}, {"proposito", "entrar"}}, "", "sin_cuenta"},
        {"alta de un correo con cuenta", {{"correo", "ana@x.com"}, {"proposito", "alta"}}, "", "ya_tiene_cuenta"},
        {"vincular el correo de otra cuenta", {{"correo", "bea@x.com"}, {"proposito", "vincular"}}, ana, "ya_tiene_cuenta"},
        {"correo sin forma", {{"correo", "ana"}, {"proposito", "entrar"}}, "", "correo"},
        {"propósito desconocido", {{"correo", "ana@x.com"}, {"proposito", "otro"}}, "", "proposito"},
    };
    for (const auto &c : casos) {
        auto r = p.ok("enviarCodigoCorreo", c.datos, c.quien);
        EXPECT_EQ(r["enviado"], false) << c.caso;
        EXPECT_EQ(r["motivo"], c.motivo) << c.caso;
    }
    EXPECT_EQ(p.error("enviarCodigoCorreo", {{"correo", "z@x.com"}, {"proposito", "vincular"}}).estado, "UNAUTHENTICATED");
    // This has to run before the loop below, which does send mail.
    EXPECT_TRUE(service::Correo::leerCarpeta(p.buzon.path().toStdString()).empty()) << "no refusal mails anything";

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(p.ok("enviarCodigoCorreo", {{"correo", "ana@x.com"}, {"proposito", "entrar"}})["enviado"], true) << i;
    EXPECT_EQ(p.ok("enviarCodigoCorreo", {{"correo", "ana@x.com"}, {"proposito", "entrar"}})["motivo"], "limite");
}

TEST(FuncionesCorreo, SinRemitenteNoSeEnviaNada)
{
    CuentasPrueba cp;
    DocumentosMemoria docs(cp.reloj);
    service::Correo sinRemitente{service::ConfigCorreo{}};
    service::Funciones f(*cp.cuentas, docs, sinRemitente);
    // The account must exist, or the request could be refused with "sin_cuenta" and never show the
    // missing sender.
    ASSERT_TRUE(cp.cuentas->crearConCorreo("ana@x.com", "secreto1").ok());
    service::LlamadaFuncion ll;
    ll.nombre = QStringLiteral("enviarCodigoCorreo");
    ll.datos = {{"correo", "ana@x.com"}, {"proposito", "entrar"}};
    // std::get throws if the call returned an error, so this also requires the missing sender to
    // be reported as a normal reply.
    auto r = std::get<json>(f.llamar(ll));
    EXPECT_EQ(r["enviado"], false);
    EXPECT_EQ(r["motivo"], "sin_remitente");
}

// Anyone can sign up with an address that is not theirs and choose the password. The code proves
// who reads the mailbox, so the first sign-in with it drops a password set before that proof,
// while the account and its uid stay the same.
TEST_P(FuncionesCorreoEnDeposito, EntrarConCodigoQuitaUnaContrasenaNoVerificada)
{
    FuncionesPrueba p(GetParam());
    const std::string uid = p.alta("ana@x.com", "puesta-por-otro");
    ASSERT_EQ(p.ok("enviarCodigoCorreo", {{"correo", "Ana@X.com"}, {"proposito", "entrar"}})["enviado"], true);
    const std::string codigo = p.ultimoCodigo("ana@x.com");
    ASSERT_EQ(codigo.size(), 6u) << "the code is in the development mail folder";

    // The wrong code must differ from the real one, whatever that is: "000000" is used unless it
    // happens to be the code, and then "111111". The right code works afterwards, so one wrong try
    // does not spend it.
    auto malo = p.ok("verificarCodigoCorreo", {{"correo", "ana@x.com"}, {"codigo", codigo == "000000" ? "111111" : "000000"},
                                               {"proposito", "entrar"}});
    EXPECT_EQ(malo["ok"], false);
    EXPECT_EQ(malo["motivo"], "codigo");
    auto bueno = p.ok("verificarCodigoCorreo", {{"correo", "ana@x.com"}, {"codigo", codigo}, {"proposito", "entrar"}});
    ASSERT_EQ(bueno["ok"], true);
    EXPECT_EQ(bueno["contrasenaQuitada"], true) << "the address was unproven: its password goes";
    auto sesion = p.cp.cuentas->entrarConTokenPersonalizado(bueno["token"]);
    ASSERT_TRUE(sesion.ok());
    EXPECT_EQ(sesion.valor.usuario.uid, uid);
    EXPECT_TRUE(sesion.valor.usuario.correoVerificado);
    EXPECT_EQ(p.cp.cuentas->entrarConCorreo("ana@x.com", "puesta-por-otro").error, ErrorCuenta::contrasenaIncorrecta);
    // With the password removed, the account's owner is told to set one: "contrasena" must be
    // among the things still missing.
    auto falta = p.ok("miIdentidad", json::object(), uid)["falta"];
    EXPECT_NE(std::find(falta.begin(), falta.end(), "contrasena"), falta.end()) << falta.dump();

    // Now proven: the next code sign-in keeps the password that was set since.
    auto cambio = p.cp.cuentas->cambiarContrasena(sesion.valor.idToken, "mi-propia");
    ASSERT_TRUE(cambio.ok());
    p.ok("enviarCodigoCorreo", {{"correo", "ana@x.com"}, {"proposito", "entrar"}});
    auto otra = p.ok("verificarCodigoCorreo",
                     {{"correo", "ana@x.com"}, {"codigo", p.ultimoCodigo("ana@x.com")}, {"proposito", "entrar"}});
    EXPECT_EQ(otra["contrasenaQuitada"], false);
    EXPECT_TRUE(p.cp.cuentas->entrarConCorreo("ana@x.com", "mi-propia").ok());
}

TEST_P(FuncionesCorreoEnDeposito, LaConfirmacionDeAltaEsDeQuienLaProbo)
{
    FuncionesPrueba p(GetParam());
    // Without a confirmed address, nobody may mark it verified.
    const std::string sinPrueba = p.alta("ajeno@x.com");
    EXPECT_EQ(p.ok("marcarCorreoVerificado", json::object(), sinPrueba)["ok"], false);
    EXPECT_FALSE(p.cp.cuentas->usuario(sinPrueba)->correoVerificado);

    // Runs the whole sign-up proof for an address and returns its secret, or an empty string if
    // the reply has none. The account is created afterwards, because a code for "alta" is refused
    // once the address has one.
    auto probar = [&](const std::string &correo) {
        EXPECT_EQ(p.ok("enviarCodigoCorreo", {{"correo", correo}, {"proposito", "alta"}})["enviado"], true);
        auto r = p.ok("verificarCodigoCorreo", {{"correo", correo}, {"codigo", p.ultimoCodigo(correo)}, {"proposito", "alta"}});
        EXPECT_EQ(r["ok"], true);
        EXPECT_FALSE(r.contains("token")) << "a sign-up confirmation signs nobody in";
        return r.value("confirmacion", std::string());
    };

    // Someone proves an address; whoever else signs up with it within the hour cannot use the proof.
    const std::string secretoAjeno = probar("nueva@x.com");
    ASSERT_FALSE(secretoAjeno.empty());
    // The address was proven a moment ago, yet this account gets nothing from it: both a missing
    // and an invented secret are refused, and the address stays unverified.
    const std::string intruso = p.alta("nueva@x.com");
    EXPECT_EQ(p.ok("marcarCorreoVerificado", json::object(), intruso)["ok"], false);
    EXPECT_EQ(p.ok("marcarCorreoVerificado", {{"confirmacion", "inventada"}}, intruso)["ok"], false);
    EXPECT_FALSE(p.cp.cuentas->usuario(intruso)->correoVerificado);

    // The prover, with the proof's secret, has the new account's address marked verified, once.
    const std::string secreto = probar("propia@x.com");
    const std::string uid = p.alta("propia@x.com");
    EXPECT_EQ(p.ok("marcarCorreoVerificado", {{"confirmacion", secreto}}, uid)["ok"], true);
    EXPECT_TRUE(p.cp.cuentas->usuario(uid)->correoVerificado);
    // Marking the address also leaves it in the person's membresias document, not just in the
    // account.
    EXPECT_EQ(p.texto("membresias/" + uid, "correo"), "propia@x.com");
    EXPECT_FALSE(p.cp.cuentas->verificarConConfirmacion(uid, secreto).valor) << "a proof is spent once used";
}

TEST_P(FuncionesCorreoEnDeposito, VincularUnCorreoALaCuenta)
{
    FuncionesPrueba p(GetParam());
    const std::string uid = p.alta("vieja@x.com");
    const std::string otra = p.alta("ocupada@x.com");
    ASSERT_EQ(p.ok("enviarCodigoCorreo", {{"correo", "nueva@x.com"}, {"proposito", "vincular"}}, uid)["ok"], true);
    const std::string codigo = p.ultimoCodigo("nueva@x.com");
    // Seven characters can never equal a six-digit code, so this is wrong whatever was sent. The
    // same code is accepted two calls later, so neither this failure nor the call without a
    // session spends it.
    EXPECT_EQ(p.ok("vincularCorreo", {{"correo", "nueva@x.com"}, {"codigo", "999999x"}}, uid)["motivo"], "codigo");
    EXPECT_EQ(p.error("vincularCorreo", {{"correo", "nueva@x.com"}, {"codigo", codigo}}).estado, "UNAUTHENTICATED");
    EXPECT_EQ(p.ok("vincularCorreo", {{"correo", "nueva@x.com"}, {"codigo", codigo}}, uid)["ok"], true);
    auto u = p.cp.cuentas->usuario(uid);
    // Linking replaces the old address instead of adding a second one, and leaves the new one
    // verified because the code proved it.
    EXPECT_EQ(u->correo, "nueva@x.com");
    EXPECT_TRUE(u->correoVerificado);
    EXPECT_EQ(p.texto("membresias/" + uid, "correo"), "nueva@x.com");
    // No code was ever sent to this address, so the motive is "sin_codigo" and the other account
    // keeps it.
    EXPECT_EQ(p.ok("vincularCorreo", {{"correo", "ocupada@x.com"}, {"codigo", "123456"}}, uid)["motivo"], "sin_codigo");
    EXPECT_EQ(p.cp.cuentas->usuario(otra)->correo, "ocupada@x.com");
}
