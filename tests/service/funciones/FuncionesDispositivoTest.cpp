/*
 * Exercises the passes that let a device go back into an account registered on it: registering
 * returns a secret, and the account, the device and that secret together are exchanged for a token
 * that signs the person in. A refusal is checked as a normal answer with a false result and a
 * reason, not as an error, except where a signed-in caller is required and there is none. The
 * tests try an exchange with the right data first or alongside the wrong ones, and go on to
 * forgotten devices and to the limits on tries.
 */
#include "Ayudas.h"
#include "FuncionesPrueba.h"

using nlohmann::json;

namespace {

class PasesEnDeposito : public pruebas::ConDeposito {};
DEPOSITOS_DE_PRUEBA(PasesEnDeposito);

} // namespace

TEST(FuncionesDispositivo, CambiarAUnaCuentaGuardadaConSuPase)
{
    FuncionesPrueba p;
    const std::string ana = p.alta("ana@x.com");
    const std::string bea = p.alta("bea@x.com");
    auto registro = p.ok("registrarDispositivoCuenta", {{"deviceId", "pc-1"}, {"plataforma", "linux"}, {"nombre", "Portátil"}}, ana);
    ASSERT_EQ(registro["ok"], true);
    const std::string secreto = registro["secreto"];
    ASSERT_FALSE(secreto.empty());

    auto cambio = p.ok("cambiarACuenta", {{"uid", ana}, {"deviceId", "pc-1"}, {"secreto", secreto}}, bea);
    ASSERT_EQ(cambio["ok"], true);
    EXPECT_FALSE(cambio.contains("secreto")) << "a young pass is not renewed";
    auto sesion = p.cp.cuentas->entrarConTokenPersonalizado(cambio["token"]);
    ASSERT_TRUE(sesion.ok());
    EXPECT_EQ(sesion.valor.usuario.uid, ana);

    // Each row departs from the accepted call above in one respect, or sends nothing at all. An
    // unknown account has its own reason, sin_cuenta, while a wrong secret, another device and
    // missing data all read as revocado.
    const struct { const char *caso; json datos; const char *motivo; } casos[] = {
        {"secreto ajeno", {{"uid", ana}, {"deviceId", "pc-1"}, {"secreto", "x"}}, "revocado"},
        {"otro aparato", {{"uid", ana}, {"deviceId", "pc-2"}, {"secreto", secreto}}, "revocado"},
        {"sin datos", json::object(), "revocado"},
        {"cuenta borrada", {{"uid", "nadie"}, {"deviceId", "pc-1"}, {"secreto", secreto}}, "sin_cuenta"},
    };
    for (const auto &c : casos) {
        auto r = p.ok("cambiarACuenta", c.datos, bea);
        EXPECT_EQ(r["ok"], false) << c.caso;
        EXPECT_EQ(r["motivo"], c.motivo) << c.caso;
    }
    // The data are the valid ones; what is missing is the signed-in caller, which cambiarACuenta
    // demands and entrarConPase does not.
    EXPECT_EQ(p.error("cambiarACuenta", {{"uid", ana}, {"deviceId", "pc-1"}, {"secreto", secreto}}).estado,
              "UNAUTHENTICATED");
    EXPECT_EQ(p.ok("registrarDispositivoCuenta", {{"deviceId", ""}}, ana)["motivo"], "dispositivo");

    // The secret that worked at the start must be worthless once Ana forgets the device.
    p.ok("olvidarCuentaDispositivo", {{"deviceId", "pc-1"}}, ana);
    EXPECT_EQ(p.ok("cambiarACuenta", {{"uid", ana}, {"deviceId", "pc-1"}, {"secreto", secreto}}, bea)["motivo"], "revocado");
}

// Signed out (the sign-in screen), the pass alone lets its account in again; a wrong or foreign
// pass is refused, and tries at one account are bounded whoever makes them.
TEST(FuncionesDispositivo, EntrarSinSesionConElPaseGuardado)
{
    FuncionesPrueba p;
    const std::string ana = p.alta("ana@x.com");
    const std::string bea = p.alta("bea@x.com");
    const std::string deAna = p.ok("registrarDispositivoCuenta", {{"deviceId", "pc-1"}}, ana)["secreto"];
    // Both accounts register under the same deviceId, so the first row below can show that a pass
    // belongs to an account and a device together, not to the device.
    const std::string deBea = p.ok("registrarDispositivoCuenta", {{"deviceId", "pc-1"}}, bea)["secreto"];
    ASSERT_FALSE(deAna.empty());

    auto r = p.ok("entrarConPase", {{"uid", ana}, {"deviceId", "pc-1"}, {"secreto", deAna}});
    ASSERT_EQ(r["ok"], true);
    auto sesion = p.cp.cuentas->entrarConTokenPersonalizado(r["token"]);
    ASSERT_TRUE(sesion.ok());
    EXPECT_EQ(sesion.valor.usuario.uid, ana);

    const struct { const char *caso; json datos; const char *motivo; } casos[] = {
        {"el pase de otra cuenta", {{"uid", ana}, {"deviceId", "pc-1"}, {"secreto", deBea}}, "revocado"},
        {"otro aparato", {{"uid", ana}, {"deviceId", "pc-2"}, {"secreto", deAna}}, "revocado"},
        {"sin pase", {{"uid", ana}, {"deviceId", "pc-1"}}, "revocado"},
        {"cuenta que no existe", {{"uid", "nadie"}, {"deviceId", "pc-1"}, {"secreto", deAna}}, "sin_cuenta"},
    };
    for (const auto &c : casos) {
        auto x = p.ok("entrarConPase", c.datos);
        EXPECT_EQ(x["ok"], false) << c.caso;
        EXPECT_EQ(x["motivo"], c.motivo) << c.caso;
        EXPECT_FALSE(x.contains("token")) << c.caso;
    }
    // Ten tries a minute at Ana's account from one place (three made above): then even her own
    // pass waits there.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(p.ok("entrarConPase", {{"uid", ana}, {"deviceId", "pc-1"}, {"secreto", "x"}})["motivo"], "revocado");
    // The accepted entry at the top is not counted: three refusals at Ana's uid in the table plus
    // these seven make ten. Had it counted, the seventh would already have answered limite.
    EXPECT_EQ(p.ok("entrarConPase", {{"uid", ana}, {"deviceId", "pc-1"}, {"secreto", deAna}})["motivo"], "limite");
    EXPECT_EQ(p.ok("entrarConPase", {{"uid", bea}, {"deviceId", "pc-1"}, {"secreto", deBea}})["ok"], true)
        << "another account is counted apart";
    p.ok("olvidarCuentaDispositivo", {{"deviceId", "pc-1"}}, bea);
    EXPECT_EQ(p.ok("entrarConPase", {{"uid", bea}, {"deviceId", "pc-1"}, {"secreto", deBea}})["motivo"], "revocado");
}

// Signed out, the caller is known by its address group: a stranger's wrong secrets at Ana's account
// spend that group's tries, never hers elsewhere; and one group's tries at any accounts are bounded.
TEST_P(PasesEnDeposito, LosIntentosDeUnExtranoNoGastanLosDeLaDuena)
{
    FuncionesPrueba p(GetParam());
    const std::string ana = p.alta("ana@x.com");
    const std::string deAna = p.ok("registrarDispositivoCuenta", {{"deviceId", "pc-1"}}, ana)["secreto"];
    ASSERT_FALSE(deAna.empty());
    auto entrar = [&](const char *desde, const std::string &uid, const std::string &secreto) {
        // The sender stays set until the next call changes it, so it must be given before each
        // request.
        p.remitente = QHostAddress(QString::fromLatin1(desde));
        return p.ok("entrarConPase", {{"uid", uid}, {"deviceId", "pc-1"}, {"secreto", secreto}});
    };

    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(entrar("203.0.113.7", ana, "x")["motivo"], i < 10 ? "revocado" : "limite") << i;
    EXPECT_EQ(entrar("203.0.113.99", ana, deAna)["motivo"], "limite") << "the stranger's /24 waits as a whole";
    EXPECT_EQ(entrar("198.51.100.4", ana, deAna)["ok"], true) << "Ana, elsewhere, still enters with her pass";
    EXPECT_EQ(entrar("2001:db8:1:2::5", ana, deAna)["ok"], true);

    // Thirty tries a minute from one group, whichever accounts they name.
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(entrar("192.0.2.1", "nadie" + std::to_string(i % 3), "x")["motivo"], "sin_cuenta") << i;
    // i % 3 spreads the thirty over nadie0, nadie1 and nadie2, ten each, so no single name goes
    // past ten and it is the group's total that refuses the thirty-first, even with a good pass.
    EXPECT_EQ(entrar("192.0.2.1", ana, deAna)["motivo"], "limite");

    p.cp.reloj.avanzar(60 * 1000 + 1);
    EXPECT_EQ(entrar("203.0.113.7", ana, deAna)["ok"], true) << "a minute later the group may try again";
}
