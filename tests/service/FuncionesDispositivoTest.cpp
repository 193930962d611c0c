/*
 * Switches a signed-in user to another account through a device pass: registering pc-1 for ana
 * yields a secret, which bea presents with ana's uid to get a token. The steps share one fixture,
 * and forgetting the device comes last because it revokes that secret.
 */
#include "FuncionesPrueba.h"

using nlohmann::json;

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
    // Redeeming the token shows whose session it opens: ana's, though bea made the call.
    auto sesion = p.cp.cuentas->entrarConTokenPersonalizado(cambio["token"]);
    ASSERT_TRUE(sesion.ok());
    EXPECT_EQ(sesion.valor.usuario.uid, ana);

    // Refusals are ordinary results with ok false and a motivo, so p.ok accepts them.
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
    // Without a uid the caller is anonymous, and the valid pass yields an error instead of a
    // motivo.
    EXPECT_EQ(p.error("cambiarACuenta", {{"uid", ana}, {"deviceId", "pc-1"}, {"secreto", secreto}}).estado,
              "UNAUTHENTICATED");
    EXPECT_EQ(p.ok("registrarDispositivoCuenta", {{"deviceId", ""}}, ana)["motivo"], "dispositivo");

    p.ok("olvidarCuentaDispositivo", {{"deviceId", "pc-1"}}, ana);
    // The same request succeeded above, so only the forgetting explains this refusal.
    EXPECT_EQ(p.ok("cambiarACuenta", {{"uid", ana}, {"deviceId", "pc-1"}, {"secreto", secreto}}, bea)["motivo"], "revocado");
}
