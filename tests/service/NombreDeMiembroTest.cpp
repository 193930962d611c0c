// A member document's name is the account's: the service copies it into every company the
// person belongs to, whichever way the name changed, and nobody writes it by hand.
#include "Ayudas.h"
#include "CuentasPrueba.h"
#include "RedPrueba.h"

#include "service/AltaEmpresa.h"
#include "service/CuentasServicio.h"
#include "service/funciones/FuncionesDocumentos.h"

using namespace service;
using pruebas::P;
using json = nlohmann::json;

namespace {

struct ServicioConCuentas {
    pruebas::Entorno entorno;
    QTemporaryDir buzon;
    std::unique_ptr<CuentasServicio> cuentas;

    explicit ServicioConCuentas(pruebas::TipoDeposito tipo) : entorno(tipo, true)
    {
        OpcionesCuentas o;
        o.cuentas = opcionesPrueba();
        ConfigCorreo correo;
        correo.carpetaDesarrollo = buzon.path().toStdString();
        o.correo = correo;
        std::string error;
        cuentas = CuentasServicio::instalar(*entorno, Reloj::sistema(), o, &error);
        EXPECT_TRUE(cuentas) << error;
    }
    pruebas::Respuesta pedir(const QString &ruta, const json &cuerpo, const std::string &token = {})
    {
        return pruebas::pedir(entorno->url(), "POST", ruta, QByteArray::fromStdString(cuerpo.dump()),
                              QByteArray::fromStdString(token));
    }
    json resultado(const char *funcion, const json &datos, const std::string &token)
    {
        auto r = pedir(QStringLiteral("/") + funcion, {{"data", datos}}, token);
        EXPECT_EQ(r.estado, 200) << funcion << " " << r.cuerpo.toStdString();
        return r.objeto()["result"];
    }
    // Signs up as the app does when it confirms the address by code: the code first, then the
    // account, then the proof; the session's token.
    std::string altaConfirmada(const std::string &correo)
    {
        EXPECT_EQ(resultado("enviarCodigoCorreo", {{"correo", correo}, {"proposito", "alta"}}, {})["enviado"], true);
        const json v = resultado("verificarCodigoCorreo",
                                 {{"correo", correo}, {"codigo", ultimoCodigo(buzon, correo)}, {"proposito", "alta"}}, {});
        auto s = pedir(QStringLiteral("/cuentas/alta"), {{"correo", correo}, {"contrasena", "secreto1"}});
        EXPECT_EQ(s.estado, 200) << s.cuerpo.toStdString();
        const std::string token = s.objeto()["idToken"];
        EXPECT_EQ(resultado("marcarCorreoVerificado", {{"confirmacion", v["confirmacion"]}}, token)["ok"], true);
        return token;
    }
    std::string uidDe(const std::string &token) { return cuentas->cuentas().verificarIdToken(token)->uid; }
    // The `nombre` of a member document, as the server reads it ("(sin ficha)" when there is none).
    std::string nombreEn(const std::string &empresa, const std::string &uid)
    {
        auto d = entorno->leerAhora(Identidad::delServidor(), P("empresas/" + empresa + "/usuarios/" + uid));
        if (!d.ok() || !*d)
            return "(sin ficha)";
        const db::Value *v = (*d)->get(std::string_view("nombre"));
        return v && v->isString() ? v->stringValue() : std::string();
    }
};

class NombreDeMiembro : public pruebas::ConDeposito {};
DEPOSITOS_DE_PRUEBA(NombreDeMiembro);

} // namespace

// The operator names Ana first administrator of Sur; her confirmed address makes her its
// administrator before she has a name, and she joins Norte by its code, still without one.
// The name she sets afterwards, by the account's profile route (what sign-up writes) or by
// her identity (the settings), reaches her card in both companies and her personal space;
// Bea's card keeps Bea's name, and no plain member writes Ana's by hand.
TEST_P(NombreDeMiembro, ElNombreDeLaCuentaLlegaASuFichaEnCadaEmpresa)
{
    ServicioConCuentas s(GetParam());
    auto docs = documentosDe(*s.entorno);
    const AltaEmpresa sur = crearEmpresa(*docs, "Sur", OpcionesAltaEmpresa{{}, "ana@x.com", false});
    const AltaEmpresa norte = crearEmpresa(*docs, "Norte");
    ASSERT_TRUE(sur.error.empty() && norte.error.empty()) << sur.error << norte.error;

    const std::string ana = s.altaConfirmada("ana@x.com");
    const std::string anaUid = s.uidDe(ana);
    ASSERT_EQ(s.nombreEn(sur.id, anaUid), "") << "administrator of Sur before she has a name";
    s.resultado("unirseAEmpresa", {{"codigo", norte.codigo}}, ana);
    ASSERT_EQ(s.nombreEn(norte.id, anaUid), "");

    const std::string bea = s.altaConfirmada("bea@x.com");
    const std::string beaUid = s.uidDe(bea);
    ASSERT_EQ(s.pedir(QStringLiteral("/cuentas/perfil"), {{"nombre", "Bea Soto"}}, bea).estado, 200);
    s.resultado("unirseAEmpresa", {{"codigo", sur.codigo}}, bea);
    ASSERT_EQ(s.nombreEn(sur.id, beaUid), "Bea Soto");

    auto perfil = s.pedir(QStringLiteral("/cuentas/perfil"), {{"nombre", "  Ana   Ruiz "}}, ana);
    ASSERT_EQ(perfil.estado, 200) << perfil.cuerpo.toStdString();
    EXPECT_EQ(s.nombreEn(sur.id, anaUid), "Ana Ruiz");
    EXPECT_EQ(s.nombreEn(norte.id, anaUid), "Ana Ruiz");

    // Her personal space is made with the name she has; a later change reaches it too.
    s.resultado("crearEspacioPersonal", json::object(), ana);
    EXPECT_EQ(s.nombreEn("personal_" + anaUid, anaUid), "Ana Ruiz");
    EXPECT_EQ(s.resultado("guardarIdentidad", {{"nombre", "Ana Ruiz Vega"}}, ana)["nombre"], "Ana Ruiz Vega");
    for (const std::string &e : {sur.id, norte.id, "personal_" + anaUid})
        EXPECT_EQ(s.nombreEn(e, anaUid), "Ana Ruiz Vega") << e;
    EXPECT_EQ(s.nombreEn(sur.id, beaUid), "Bea Soto") << "another member's card is left alone";
    EXPECT_EQ(s.nombreEn(norte.id, beaUid), "(sin ficha)") << "nor does a change make a card where she is not";

    // A name the public card may not carry (an address) leaves the card without one, not with it.
    ASSERT_EQ(s.pedir(QStringLiteral("/cuentas/perfil"), {{"nombre", "ana@x.com"}}, ana).estado, 200);
    EXPECT_EQ(s.nombreEn(sur.id, anaUid), "");
    ASSERT_EQ(s.pedir(QStringLiteral("/cuentas/perfil"), {{"nombre", "Ana Ruiz"}}, ana).estado, 200);

    // By hand only an administrator (or who edits other people's profiles) changes a card's name:
    // Bea, a plain member of Sur, not Ana's; Ana, a plain member of Norte, not even her own.
    const struct {
        const char *caso;
        std::string quien, empresa;
    } manos[] = {{"another member", beaUid, sur.id}, {"the person herself", anaUid, norte.id}};
    for (const auto &c : manos) {
        auto r = s.entorno->confirmarAhora(
            Identidad::usuario(c.quien),
            pruebas::lote({*db::Mutation::update(P("empresas/" + c.empresa + "/usuarios/" + anaUid),
                                                 {{db::FieldPath::field("nombre"), db::Value("Falsa")}})}));
        ASSERT_FALSE(r.ok()) << c.caso;
        EXPECT_EQ(r.error().code(), db::Code::PermissionDenied) << c.caso;
        EXPECT_EQ(s.nombreEn(c.empresa, anaUid), "Ana Ruiz") << c.caso;
    }
}

// The name given at the end of a sign-up (the landing's personal space) fills an account that
// had none, and the company she already administers shows it.
TEST_P(NombreDeMiembro, ElNombreDelAterrizajeLlegaALaEmpresaQueYaAdministra)
{
    ServicioConCuentas s(GetParam());
    auto docs = documentosDe(*s.entorno);
    const AltaEmpresa sur = crearEmpresa(*docs, "Sur", OpcionesAltaEmpresa{{}, "ana@x.com", false});
    ASSERT_TRUE(sur.error.empty()) << sur.error;
    const std::string ana = s.altaConfirmada("ana@x.com");
    const std::string anaUid = s.uidDe(ana);
    ASSERT_EQ(s.nombreEn(sur.id, anaUid), "");

    s.resultado("crearEspacioPersonal", {{"nombre", "Ana Ruiz"}}, ana);
    EXPECT_EQ(s.nombreEn(sur.id, anaUid), "Ana Ruiz");
    EXPECT_EQ(s.nombreEn("personal_" + anaUid, anaUid), "Ana Ruiz");
}
