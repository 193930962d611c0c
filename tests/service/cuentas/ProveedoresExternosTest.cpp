// Outside-provider sign-in on the service: the ID token checks (signature against the
// provider's published keys, issuer, audience, expiry, nonce) and where such a sign-in lands
// among the accounts.
#include "service/cuentas/ProveedoresExternos.h"

#include "Ayudas.h"
#include "CuentasPrueba.h"
#include "support/EsperaEventos.h"
#include "support/ProveedorDePrueba.h"

#include <QJsonArray>

#include <future>

using namespace service;

namespace {

// Both the clock and the published key set live in the fixture and are read by the verifier while
// a test runs, so a test can change them after building it and see how it reacts. The framework
// builds a new fixture for each test, so the read count starts from zero every time.
struct Verificacion : ::testing::Test {
    RelojFalso reloj{QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC)};
    ClaveRsaDePrueba clave{QStringLiteral("k1")};
    // A different key pair under the same id as `clave`. The verifier finds a published key for
    // the id "k1", so a token signed with this one can only be refused by the signature check
    // itself.
    ClaveRsaDePrueba otra{QStringLiteral("k1")};
    ClaveRsaDePrueba nueva{QStringLiteral("k2")};
    // Members are initialised in declaration order, so this must stay below `clave`. `nueva` is
    // left out on purpose: its id is unknown until a test publishes it.
    QJsonArray publicadas{clave.jwk()};
    int lecturas = 0;

    ProveedorExterno proveedor() const
    {
        ProveedorExterno p;
        p.id = "microsoft.com";
        p.clienteId = "cliente-prueba";
        p.urlClaves = "https://claves.prueba/keys";
        p.emisores = {"https://login.prueba/{tenantid}/v2.0"};
        p.exigeNonce = true;
        return p;
    }
    // The reader captures the fixture, so the verifier must not outlive it. It serialises
    // `publicadas` at the moment of each read, which means a change to the array is seen at the
    // next read and not before.
    VerificadorExterno verificador()
    {
        return VerificadorExterno({proveedor()}, reloj, [this](const std::string &url) -> std::optional<std::string> {
            ++lecturas;
            EXPECT_EQ(url, "https://claves.prueba/keys");
            return QJsonDocument(QJsonObject{{"keys", publicadas}}).toJson().toStdString();
        });
    }
    // Times are taken from the fake clock at the moment of the call, so a token made after the
    // clock was moved is still current: issued 10 seconds ago, good for one hour. The address has
    // capitals so that the tests can see it come back in lower case.
    QJsonObject carga() const
    {
        const qint64 s = reloj.ahora().toSecsSinceEpoch();
        return {{"iss", "https://login.prueba/t-1/v2.0"}, {"tid", "t-1"}, {"aud", "cliente-prueba"},
                {"sub", "sujeto-1"}, {"iat", double(s - 10)}, {"exp", double(s + 3600)},
                {"nonce", "nonce-crudo"}, {"email", "Ana@Ejemplo.com"}, {"name", "Ana"}};
    }
};

} // namespace

TEST_F(Verificacion, CadaComprobacionDelTokenSeCumple)
{
    const qint64 s = reloj.ahora().toSecsSinceEpoch();
    // Each case departs from a good token in one respect, so a wrong result points at one check.
    // The two expiry cases bracket the allowance for clock differences: 30 seconds past the expiry
    // is still accepted, 600 seconds past it is not.
    const struct {
        const char *caso;
        std::function<QByteArray(QJsonObject &)> token;   // edits the payload, signs
        std::string nonce;
        bool acepta;
    } casos[] = {
        {"bueno", [&](QJsonObject &c) { return clave.firmar(c); }, "nonce-crudo", true},
        {"audiencia en lista", [&](QJsonObject &c) { c["aud"] = QJsonArray{"otra", "cliente-prueba"}; return clave.firmar(c); }, "nonce-crudo", true},
        {"caducado hace 30 s (holgura)", [&](QJsonObject &c) { c["exp"] = double(s - 30); return clave.firmar(c); }, "nonce-crudo", true},
        {"firma de otra clave", [&](QJsonObject &c) { return otra.firmar(c); }, "nonce-crudo", false},
        {"carga cambiada tras firmar", [&](QJsonObject &c) {
             // The order matters: signing comes first, so the signature covers "sujeto-1" while
             // the payload put in afterwards says "otro".
             QByteArray t = clave.firmar(c);
             c["sub"] = "otro";
             const QList<QByteArray> p = t.split('.');
             // A token is header, payload and signature joined by dots. The middle part is
             // replaced, and the original header and signature are kept.
             return p[0] + '.' + ClaveRsaDePrueba::b64(QJsonDocument(c).toJson(QJsonDocument::Compact)) + '.' + p[2];
         }, "nonce-crudo", false},
        {"alg HS256", [&](QJsonObject &c) { return clave.firmar(c, std::nullopt, QStringLiteral("HS256")); }, "nonce-crudo", false},
        {"alg none", [&](QJsonObject &c) {
             QByteArray t = clave.firmar(c, std::nullopt, QStringLiteral("none"));
             // The cut keeps the last dot, so "h.p.s" becomes "h.p.": still three parts, with an
             // empty signature. Without the dot this would repeat the two-part case and never
             // reach the algorithm check.
             return t.left(t.lastIndexOf('.') + 1);
         }, "nonce-crudo", false},
        {"otra audiencia", [&](QJsonObject &c) { c["aud"] = "otro-cliente"; return clave.firmar(c); }, "nonce-crudo", false},
        {"sin audiencia", [&](QJsonObject &c) { c.remove("aud"); return clave.firmar(c); }, "nonce-crudo", false},
        {"otro emisor", [&](QJsonObject &c) { c["iss"] = "https://malo.prueba/t-1/v2.0"; return clave.firmar(c); }, "nonce-crudo", false},
        {"emisor de otro inquilino", [&](QJsonObject &c) { c["tid"] = "t-2"; return clave.firmar(c); }, "nonce-crudo", false},
        {"caducado", [&](QJsonObject &c) { c["exp"] = double(s - 600); return clave.firmar(c); }, "nonce-crudo", false},
        {"sin exp", [&](QJsonObject &c) { c.remove("exp"); return clave.firmar(c); }, "nonce-crudo", false},
        {"emitido en el futuro", [&](QJsonObject &c) { c["iat"] = double(s + 3600); return clave.firmar(c); }, "nonce-crudo", false},
        {"válido desde más tarde", [&](QJsonObject &c) { c["nbf"] = double(s + 600); return clave.firmar(c); }, "nonce-crudo", false},
        {"válido desde ya", [&](QJsonObject &c) { c["nbf"] = double(s - 5); return clave.firmar(c); }, "nonce-crudo", true},
        {"nonce distinto", [&](QJsonObject &c) { return clave.firmar(c); }, "otro-nonce", false},
        {"nonce no enviado", [&](QJsonObject &c) { return clave.firmar(c); }, "", false},
        {"token sin nonce", [&](QJsonObject &c) { c.remove("nonce"); return clave.firmar(c); }, "nonce-crudo", false},
        {"sin sujeto", [&](QJsonObject &c) { c.remove("sub"); return clave.firmar(c); }, "nonce-crudo", false},
        {"dos partes", [&](QJsonObject &c) { QByteArray t = clave.firmar(c); return t.left(t.lastIndexOf('.')); }, "nonce-crudo", false},
        {"vacío", [&](QJsonObject &) { return QByteArray(); }, "nonce-crudo", false},
    };
    // One verifier serves the whole table, because the read count checked at the end depends on
    // its stored keys surviving from case to case.
    auto v = verificador();
    for (const auto &c : casos) {
        // The cases edit the payload through a reference, so each needs its own copy or one case's
        // change would leak into the next.
        QJsonObject cg = carga();
        const std::string token = c.token(cg).toStdString();
        auto r = v.verificar("microsoft.com", token, c.nonce);
        EXPECT_EQ(r.ok(), c.acepta) << c.caso << " " << r.texto();
        if (c.acepta) {
            EXPECT_EQ(r.valor.proveedor, "microsoft.com");
            EXPECT_EQ(r.valor.sujeto, "sujeto-1");
            EXPECT_EQ(r.valor.correo, "ana@ejemplo.com");
            EXPECT_FALSE(r.valor.correoProbado) << "this provider never proves an address";
            EXPECT_EQ(r.valor.nombre, "Ana");
        } else {
            // Whichever check fails, the error code is the same.
            EXPECT_EQ(r.error, ErrorCuenta::credencialInvalida) << c.caso;
            EXPECT_FALSE(r.texto().empty());
        }
    }
    // The refused tokens count here too: a bad signature under the known id "k1" must not cause
    // another read.
    EXPECT_EQ(lecturas, 1) << "the keys are read once while they are fresh and the key id is known";
}

TEST_F(Verificacion, ProveedorSinConfigurarYClavesIlegibles)
{
    auto v = verificador();
    // The token itself is good; the provider's absence from the configured list is what decides
    // the answer.
    EXPECT_EQ(v.verificar("google.com", clave.firmar(carga()).toStdString(), "nonce-crudo").error,
              ErrorCuenta::metodoNoHabilitado);
    EXPECT_FALSE(v.habilitado("google.com"));
    EXPECT_TRUE(v.habilitado("microsoft.com"));

    // A provider without a client id is not enabled at all.
    auto sinCliente = proveedor();
    sinCliente.clienteId.clear();
    VerificadorExterno vacio({sinCliente}, reloj, [](const std::string &) { return std::optional<std::string>(); });
    EXPECT_FALSE(vacio.habilitado("microsoft.com"));

    // Keys that cannot be read: the service is unavailable, not the token wrong.
    VerificadorExterno sinClaves({proveedor()}, reloj, [](const std::string &) { return std::optional<std::string>(); });
    auto r = sinClaves.verificar("microsoft.com", clave.firmar(carga()).toStdString(), "nonce-crudo");
    EXPECT_EQ(r.error, ErrorCuenta::noDisponible);
}

// The clock moves in milliseconds. Counting from the first read in seconds, the keys are read at
// 0, 31, 62 and 3663, which gives the final count of four.
TEST_F(Verificacion, UnaClaveNuevaSeLeeUnaVezYLasClavesSeRenuevanALaHora)
{
    auto v = verificador();
    ASSERT_TRUE(v.verificar("microsoft.com", clave.firmar(carga()).toStdString(), "nonce-crudo").ok());
    EXPECT_EQ(lecturas, 1);
    // The provider rotates to k2: a token under it makes the keys be read again…
    publicadas = QJsonArray{clave.jwk(), nueva.jwk()};
    // The 31 seconds take the clock past the minimum wait between reads. Without them the unknown
    // id "k2" would be refused without looking at the new key set.
    reloj.avanzar(31 * 1000);
    EXPECT_TRUE(v.verificar("microsoft.com", nueva.firmar(carga()).toStdString(), "nonce-crudo").ok());
    EXPECT_EQ(lecturas, 2);
    // …but an unknown key id does not make every request read them (at most every 30 s).
    const std::string desconocida = clave.firmar(carga(), QStringLiteral("k9")).toStdString();
    // The signature is made with the published key and only the id "k9" is unknown. The last read
    // happened at this same instant, so the token is refused from the stored keys.
    EXPECT_FALSE(v.verificar("microsoft.com", desconocida, "nonce-crudo").ok());
    EXPECT_EQ(lecturas, 2);
    reloj.avanzar(31 * 1000);
    EXPECT_FALSE(v.verificar("microsoft.com", desconocida, "nonce-crudo").ok());
    // The first of these two calls uses up the allowed read; the second comes at the same instant
    // and must not add another.
    EXPECT_FALSE(v.verificar("microsoft.com", desconocida, "nonce-crudo").ok());
    EXPECT_EQ(lecturas, 3);
    // After an hour the keys are read again even for a known id.
    reloj.avanzar(3601 * 1000);
    EXPECT_TRUE(v.verificar("microsoft.com", clave.firmar(carga()).toStdString(), "nonce-crudo").ok());
    EXPECT_EQ(lecturas, 4);
}

TEST(ProveedoresExternos, ValoresPublicadosYDireccionesDeClaves)
{
    auto g = ProveedorExterno::google("123-abc.apps.googleusercontent.com");
    EXPECT_EQ(g.id, "google.com");
    EXPECT_TRUE(g.correoProbado);
    EXPECT_FALSE(g.exigeNonce);
    auto m = ProveedorExterno::microsoft("cliente", "");
    // An empty tenant falls back to "organizations" in the key address.
    EXPECT_EQ(m.urlClaves, "https://login.microsoftonline.com/organizations/discovery/v2.0/keys");
    EXPECT_TRUE(m.exigeNonce);
    EXPECT_FALSE(m.correoProbado);
    EXPECT_EQ(ProveedorExterno::microsoft("c", "t-99").urlClaves, "https://login.microsoftonline.com/t-99/discovery/v2.0/keys");
    // A given tenant accepts only its own issuer; the multi-tenant ones the token's own tenant.
    EXPECT_EQ(ProveedorExterno::microsoft("c", "t-99").emisores,
              std::vector<std::string>{"https://login.microsoftonline.com/t-99/v2.0"});
    // These names stand for groups of tenants, so no fixed issuer can be written for them and the
    // placeholder stays, to be filled from each token.
    for (const char *varios : {"organizations", "common", "consumers"})
        EXPECT_EQ(ProveedorExterno::microsoft("c", varios).emisores,
                  std::vector<std::string>{"https://login.microsoftonline.com/{tenantid}/v2.0"})
            << varios;
    // Only the providers given a client id.
    const auto configurados = ProveedorExterno::configurados(" g-1 ", "", "");
    // The arguments are the Google client id, the Microsoft client id and the Microsoft tenant.
    // Surrounding spaces are trimmed, so " g-1 " is stored as "g-1".
    ASSERT_EQ(configurados.size(), 1u);
    EXPECT_EQ(configurados[0].id, "google.com");
    EXPECT_EQ(configurados[0].clienteId, "g-1");
    // An id made only of spaces counts as missing, and a tenant alone does not enable the
    // provider.
    EXPECT_TRUE(ProveedorExterno::configurados("", "  ", "t").empty());
    EXPECT_EQ(ProveedorExterno::configurados("", "ms-1", "t-7").at(0).urlClaves,
              "https://login.microsoftonline.com/t-7/discovery/v2.0/keys");

    // Plain http is accepted only for a loopback host, in IPv4 or IPv6 form. The ftp case shows
    // that being on loopback is not enough: the scheme is checked as well.
    const struct {
        const char *url;
        bool permitida;
    } casos[] = {
        {"https://www.googleapis.com/oauth2/v3/certs", true},
        {"http://127.0.0.1:8080/keys", true},
        {"http://[::1]:8080/keys", true},
        {"http://claves.ejemplo.com/keys", false},
        {"ftp://127.0.0.1/keys", false},
        {"file:///etc/passwd", false},
        {"", false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(VerificadorExterno::urlPermitida(c.url), c.permitida) << c.url;
}

TEST(ProveedoresExternos, LasClavesSeLeenPorHttpDeUnProveedorEnLoopback)
{
    // Declared before the futures so that it is destroyed after them. If an assertion returns
    // early, the future from `std::async` waits for its thread while the provider still exists.
    ProveedorDePrueba p;
    // The read blocks, so it runs in its own thread while this one waits. The address is copied
    // into the lambda, so the thread does not touch the provider object.
    auto leido = std::async(std::launch::async, [url = p.urlClaves().toStdString()] {
        // This limit is shorter than the 20 seconds waited below, so a stuck read should end by
        // itself before the wait gives up.
        return VerificadorExterno::leerPorHttp(url, std::chrono::seconds(10));
    });
    // A zero wait only asks whether the result is ready, so the condition never blocks the waiting
    // loop.
    ASSERT_TRUE(esperarQue([&] { return leido.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20000));
    auto cuerpo = leido.get();
    ASSERT_TRUE(cuerpo);
    const auto jwks = QJsonDocument::fromJson(QByteArray::fromStdString(*cuerpo)).object();
    EXPECT_EQ(jwks["keys"].toArray().at(0).toObject()["kid"].toString(), QStringLiteral("clave-1"));
    // A missing document is no keys.
    auto falta = std::async(std::launch::async, [url = (p.base() + "/nada").toStdString()] {
        return VerificadorExterno::leerPorHttp(url, std::chrono::seconds(10));
    });
    ASSERT_TRUE(esperarQue([&] { return falta.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20000));
    EXPECT_FALSE(falta.get());
}

namespace {

// The name and photo are the same for every identity, so tests tell people apart by provider,
// subject and address.
IdentidadExterna externa(std::string sujeto, std::string correo, bool probado, std::string proveedor = "google.com")
{
    return {std::move(proveedor), std::move(sujeto), std::move(correo), probado, "Ana", "https://foto/ana.png"};
}

} // namespace

// Accounts reached through a provider, on either store.
class CuentasExternas : public pruebas::ConDeposito {};
// Runs each test of the suite once per store; `GetParam` hands the store to the test.
DEPOSITOS_DE_PRUEBA(CuentasExternas);

TEST_P(CuentasExternas, UnaIdentidadDelProveedorLlegaSiempreALaMismaCuenta)
{
    CuentasPrueba c(GetParam());
    auto a = c.cuentas->entrarConIdentidadExterna(externa("s-1", "ana@ejemplo.com", true));
    ASSERT_TRUE(a.ok()) << a.texto();
    EXPECT_TRUE(a.valor.nueva);
    // A reference into `a`, not a copy; the later comparisons and the disabling read it, so `a`
    // must stay in place until the end.
    const auto &u = a.valor.sesion.usuario;
    EXPECT_EQ(u.correo, "ana@ejemplo.com");
    EXPECT_TRUE(u.correoVerificado);
    EXPECT_FALSE(u.tieneContrasena);
    EXPECT_EQ(u.nombre, "Ana");
    EXPECT_EQ(u.proveedores, std::vector<std::string>{"google.com"});
    EXPECT_TRUE(c.cuentas->verificarIdToken(a.valor.sesion.idToken));

    // Again, even when the provider's address changed since: the same account, not new.
    auto b = c.cuentas->entrarConIdentidadExterna(externa("s-1", "ana.nueva@ejemplo.com", true));
    ASSERT_TRUE(b.ok());
    EXPECT_FALSE(b.valor.nueva);
    // The provider's subject "s-1" finds the account, so a changed address neither loses it nor
    // creates a second one.
    EXPECT_EQ(b.valor.sesion.usuario.uid, u.uid);

    // Another person of the same provider gets another account.
    auto d = c.cuentas->entrarConIdentidadExterna(externa("s-2", "beto@ejemplo.com", true));
    ASSERT_TRUE(d.ok());
    EXPECT_NE(d.valor.sesion.usuario.uid, u.uid);

    // A disabled account does not enter this way either.
    ASSERT_TRUE(c.cuentas->deshabilitar(u.uid, true).ok());
    // The address is empty, so the subject alone leads to the account, and the result is a refusal
    // rather than a fresh account.
    EXPECT_EQ(c.cuentas->entrarConIdentidadExterna(externa("s-1", "", true)).error, ErrorCuenta::deshabilitada);
}

TEST_P(CuentasExternas, UnCorreoQueYaTieneCuentaSoloSeAlcanzaSiElProveedorLoPrueba)
{
    CuentasPrueba c(GetParam());
    auto conClave = c.cuentas->crearConCorreo("ana@ejemplo.com", "secreta-123");
    ASSERT_TRUE(conClave.ok());
    const std::string uid = conClave.valor.usuario.uid;

    // Not proved by the provider: refused, and no account takes the address.
    auto noProbado = c.cuentas->entrarConIdentidadExterna(externa("m-1", "ana@ejemplo.com", false, "microsoft.com"));
    EXPECT_EQ(noProbado.error, ErrorCuenta::otraCredencial);
    // The password still works, so the refused attempt left the existing account as it was.
    EXPECT_TRUE(c.cuentas->entrarConCorreo("ana@ejemplo.com", "secreta-123").ok());

    // Proved: that account, which had never proved its address, loses its password and sessions.
    auto probado = c.cuentas->entrarConIdentidadExterna(externa("g-1", "ANA@ejemplo.com", true));
    ASSERT_TRUE(probado.ok()) << probado.texto();
    EXPECT_FALSE(probado.valor.nueva);
    EXPECT_EQ(probado.valor.sesion.usuario.uid, uid);
    EXPECT_TRUE(probado.valor.sesion.usuario.correoVerificado);
    EXPECT_FALSE(probado.valor.sesion.usuario.tieneContrasena);
    EXPECT_FALSE(c.cuentas->verificarIdToken(conClave.valor.idToken)) << "the squatter's session ended";
    // The refresh token must end along with the ID token, or the earlier session could renew
    // itself.
    EXPECT_FALSE(c.cuentas->refrescar(conClave.valor.refreshToken).ok());
    EXPECT_TRUE(c.cuentas->verificarIdToken(probado.valor.sesion.idToken));

    // An account whose address was already verified keeps its password.
    auto beto = c.cuentas->crearConCorreo("beto@ejemplo.com", "secreta-123");
    // This is the one difference from the first account: the address was verified before the
    // provider sign-in, so the password and the open session below both survive it.
    ASSERT_TRUE(c.cuentas->marcarCorreoVerificado(beto.valor.usuario.uid).ok());
    ASSERT_TRUE(c.cuentas->entrarConIdentidadExterna(externa("g-2", "beto@ejemplo.com", true)).ok());
    EXPECT_TRUE(c.cuentas->entrarConCorreo("beto@ejemplo.com", "secreta-123").ok());
    EXPECT_TRUE(c.cuentas->verificarIdToken(beto.valor.idToken));
}

TEST_P(CuentasExternas, UnCorreoNoProbadoNoSeGuardaEnLaCuentaNueva)
{
    CuentasPrueba c(GetParam());
    auto a = c.cuentas->entrarConIdentidadExterna(externa("m-1", "carla@ejemplo.com", false, "microsoft.com"));
    // An unproved address does not block the sign-in here, because no account holds it; the same
    // kind of identity was refused above when one did.
    ASSERT_TRUE(a.ok());
    EXPECT_TRUE(a.valor.nueva);
    EXPECT_EQ(a.valor.sesion.usuario.correo, "");
    EXPECT_FALSE(a.valor.sesion.usuario.correoVerificado);
    // So whoever really owns the address can still sign up with it.
    EXPECT_TRUE(c.cuentas->crearConCorreo("carla@ejemplo.com", "secreta-123").ok());
}
