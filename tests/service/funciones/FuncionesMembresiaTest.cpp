/*
 * Calls the membership functions by name through a `FuncionesPrueba` fixture and checks both the
 * reply and the documents left behind: the account's list of companies, its card in the company,
 * its requests and its invitations. A call takes the function's name, its JSON and the caller's
 * uid; leaving the uid out makes it an unauthenticated call. Tests with plain `TEST` seed their
 * documents through `p.docs`. Those with `TEST_P` take their store from `GetParam()`, and the
 * `IngresosEnServicio` ones also put the fixture on top of a real service. Each test builds its
 * own fixture, but inside a test the steps build on one another, so their order matters.
 */
#include "Ayudas.h"
#include "FuncionesPrueba.h"

using nlohmann::json;
using service::Funciones;

namespace {

// Two companies: "Acme" open to anyone with its handle or code, "Beta" that
// approves who joins.
void empresas(FuncionesPrueba &p)
{
    // Neither company's document says who may skip approval by code: e1 simply lacks
    // `requiereAprobacion`, and its code lets people in at once. Someone outside who asks by
    // handle is still left pending, as the test of wrong codes shows.
    p.docs.poner("empresas/e1", db::Value::map({{"nombre", "Acme"}, {"codigoInvitacion", "AB-12"}, {"handle", "acme"}}));
    p.docs.poner("handles/acme", db::Value::map({{"tipo", "empresa"}, {"empresaId", "e1"}}));
    p.docs.poner("empresas/e2", db::Value::map({{"nombre", "Beta"}, {"requiereAprobacion", true}}));
    p.docs.poner("handles/beta", db::Value::map({{"tipo", "empresa"}, {"empresaId", "e2"}}));
}

// Writes an e-mail invitation to e2 in which only the token, the state and the expiry vary. The
// document's id is derived from the token with `idInvitacionCorreo`, so a test keeps the plain
// token and the path never holds it. No document exists for p1 in these tests: a card that shows
// it got it from the invitation.
void invitacion(FuncionesPrueba &p, const std::string &token, const char *estado, std::int64_t expiraMs)
{
    p.docs.poner("invitacionesCorreo/" + Funciones::idInvitacionCorreo(token),
                 db::Value::map({{"empresaId", "e2"}, {"empresaNombre", "Beta"}, {"empresaHandle", "@beta"},
                                 {"empresaFotoUrl", "https://x/f.png"}, {"puestoId", "p1"}, {"puestoNombre", "Diseño"},
                                 {"deNombre", "Carla"}, {"deCorreo", "carla@beta.com"}, {"deHandle", "carla"},
                                 {"correo", "ana@x.com"}, {"estado", estado},
                                 {"expira", db::Timestamp::fromMillis(expiraMs)}}));
}

} // namespace

// The space's id is built from the uid, so a repeated call arrives at the same document and
// answers `creado` false instead of making a second one.
TEST(FuncionesMembresia, ElEspacioPersonalSeCreaUnaSolaVez)
{
    FuncionesPrueba p;
    const std::string uid = p.alta("ana@x.com");
    auto r = p.ok("crearEspacioPersonal", {{"nombre", "Ana López"}, {"handlePreferido", "ana"}}, uid);
    EXPECT_EQ(r["id"], "personal_" + uid);
    EXPECT_EQ(r["creado"], true);
    // The second call sends no name and no handle: neither is needed once the space exists.
    auto otra = p.ok("crearEspacioPersonal", json::object(), uid);
    EXPECT_EQ(otra["id"], "personal_" + uid);
    EXPECT_EQ(otra["creado"], false);

    EXPECT_EQ(p.empresasDe(uid), std::vector<std::string>{"personal_" + uid}) << "listed once";
    EXPECT_EQ(p.texto("membresias/" + uid, "ultima"), "personal_" + uid);
    // The owner is an ordinary member of his own space, with a card like any other, and is its
    // admin.
    EXPECT_EQ(p.texto("empresas/personal_" + uid + "/usuarios/" + uid, "rol"), "admin");
    EXPECT_EQ(p.texto("empresas/personal_" + uid + "/usuarios/" + uid, "nombre"), "Ana López");
    EXPECT_EQ(p.texto("usuariosHandles/" + uid, "handle"), "ana") << "the preferred handle was free";
    // The name is kept in two places, on the card and on the account itself, and one call has to
    // set both.
    EXPECT_EQ(p.cp.cuentas->usuario(uid)->nombre, "Ana López");
    EXPECT_EQ(p.error("crearEspacioPersonal", json::object()).estado, "UNAUTHENTICATED");
}

TEST(FuncionesMembresia, UnirsePorCodigoOHandle)
{
    FuncionesPrueba p;
    empresas(p);
    const std::string ana = p.alta("ana@x.com");
    // The personal space is made before joining anything, which is why it comes first in the list
    // of companies checked at the end.
    p.ok("crearEspacioPersonal", json::object(), ana);
    // Gives the handle "ana" to a person. The row that tries to join through it needs it taken, to
    // show that a handle which is not a company's counts as not found.
    p.ok("guardarIdentidad", {{"handle", "ana"}}, ana);

    // The rows run in order on one account and depend on it: the first joins e1, so the second
    // finds her inside; the third files the request that the fourth meets still pending. They also
    // cover how input is normalised: "ab-12" matches the stored "AB-12", and "@Beta" reaches
    // `handles/beta`.
    const struct { const char *caso; json datos; const char *estado; const char *id; bool pendiente; } casos[] = {
        {"código en minúsculas", {{"codigo", "ab-12"}}, "OK", "e1", false},
        {"otra vez, ya dentro", {{"handle", "acme"}}, "OK", "e1", false},
        {"empresa con aprobación", {{"handle", "@Beta"}}, "OK", "e2", true},
        {"la solicitud sigue pendiente", {{"handle", "beta"}}, "OK", "e2", true},
        {"código desconocido", {{"codigo", "ZZ-99"}}, "NOT_FOUND", "", false},
        {"handle de una persona", {{"handle", "ana"}}, "NOT_FOUND", "", false},
        {"nada", json::object(), "INVALID_ARGUMENT", "", false},
    };
    for (const auto &c : casos) {
        auto r = p.llamar("unirseAEmpresa", c.datos, ana);
        // A refusal carries only its state, so `id` and `pendiente` in the error rows are fillers
        // that are not compared when the call fails as expected.
        if (auto *e = std::get_if<service::ErrorFuncion>(&r)) {
            EXPECT_EQ(e->estado, c.estado) << c.caso;
            continue;
        }
        const json &j = std::get<json>(r);
        // Reached only when the call succeeded. A row that expected an error fails here, with the
        // whole reply printed.
        EXPECT_EQ(std::string("OK"), c.estado) << c.caso << ": " << j.dump();
        EXPECT_EQ(j["id"], c.id) << c.caso;
        EXPECT_EQ(j["pendiente"], c.pendiente) << c.caso;
    }
    // e2 is absent: a pending request does not enter the list, and it does not move `ultima` away
    // from e1 either.
    EXPECT_EQ(p.empresasDe(ana), (std::vector<std::string>{"personal_" + ana, "e1"}));
    EXPECT_EQ(p.texto("membresias/" + ana, "ultima"), "e1");
    EXPECT_EQ(p.texto("empresas/e1/usuarios/" + ana, "rol"), "member");
    EXPECT_EQ(p.texto("empresas/e1/usuarios/" + ana, "handle"), "ana");
    EXPECT_EQ(p.texto("empresas/e2/ingresos/" + ana, "estado"), "pendiente");
    EXPECT_EQ(p.texto("empresas/e2/ingresos/" + ana, "email"), "ana@x.com");
    EXPECT_FALSE(p.doc("empresas/e2/usuarios/" + ana)) << "not a member before approval";

    // A rejected request stands until an administrator lifts it.
    p.docs.poner("empresas/e2/ingresos/" + ana, db::Value::map({{"estado", "rechazado"}}));
    // The same call answered "pendiente" a moment ago; only the state of the stored request has
    // changed.
    EXPECT_EQ(p.error("unirseAEmpresa", {{"handle", "beta"}}, ana).estado, "PERMISSION_DENIED");
    EXPECT_EQ(p.error("unirseAEmpresa", {{"codigo", "AB-12"}}).estado, "UNAUTHENTICATED");
}

// Company codes are guessed no faster than e-mail codes: wrong ones are counted per account and
// per address (an address's /24 and every loopback address as one), before the code is looked up.
// On both stores: on a shared PostgreSQL database the counts are every instance's.
class CodigosEnDeposito : public pruebas::ConDeposito {};
// GoogleTest runs a `TEST_P` body once for each parameter its suite is instantiated with, and
// `GetParam()` tells the fixture which one it is.
DEPOSITOS_DE_PRUEBA(CodigosEnDeposito);

TEST_P(CodigosEnDeposito, LosCodigosEquivocadosSeCuentanPorCuentaYPorDireccion)
{
    FuncionesPrueba p(GetParam());
    empresas(p);
    const std::string ana = p.alta("ana@x.com");
    // The address later calls come from. It stays in force until it is assigned again, so each
    // change below opens a new part of the test.
    p.remitente = QHostAddress(QStringLiteral("203.0.113.7"));
    // Every code is different (ZZZZ-1000, ZZZZ-1001 and so on), so it is tries that are counted,
    // not repetitions of one code. It asserts because the sums further down need exactly this many
    // tries spent.
    for (int i = 0; i < Funciones::kCodigosPorCuenta; ++i)
        ASSERT_EQ(p.error("unirseAEmpresa", {{"codigo", "ZZZZ-" + std::to_string(1000 + i)}}, ana).estado, "NOT_FOUND") << i;
    EXPECT_EQ(p.error("unirseAEmpresa", {{"codigo", "ZZZZ-9999"}}, ana).estado, "RESOURCE_EXHAUSTED");
    EXPECT_EQ(p.error("unirseAEmpresa", {{"codigo", "AB-12"}}, ana).estado, "RESOURCE_EXHAUSTED")
        << "past the limit not even the right code is looked up";
    EXPECT_FALSE(p.doc("empresas/e1/usuarios/" + ana));
    // Asking by handle goes through although the account has used up its codes, and it leaves a
    // request rather than a membership.
    EXPECT_EQ(p.ok("unirseAEmpresa", {{"handle", "acme"}}, ana)["pendiente"], true) << "the @ is no guess";

    // Other accounts of the same /24 share the address's allowance.
    std::vector<std::string> otros;
    // Three accounts, so that the 30 tries below come to 10 each. That is exactly what one account
    // may spend, so none of them hits its own limit and every refusal counted is due to the
    // address.
    for (int i = 0; i < 3; ++i)
        otros.push_back(p.alta("otro" + std::to_string(i) + "@x.com"));
    // Another host of the /24 that ana used, so her tries already weigh on it.
    p.remitente = QHostAddress(QStringLiteral("203.0.113.99"));
    int rechazos = 0;
    // Worked through: the address allows 30 and ana spent 10, so the first 20 of these get
    // NOT_FOUND and the last 10 are refused. Ana's two calls beyond her limit must not have
    // counted against the address, or 12 would be refused here.
    for (int i = 0; i < 30; ++i)
        rechazos += p.error("unirseAEmpresa", {{"codigo", "YYYY-" + std::to_string(i)}}, otros[size_t(i % 3)]).estado ==
                    "RESOURCE_EXHAUSTED";
    EXPECT_EQ(rechazos, Funciones::kCodigosPorCuenta) << "30 per /24: ana's 10 and 20 more";

    // A right code takes its try back; elsewhere a fresh account gets in.
    p.remitente = QHostAddress(QStringLiteral("198.51.100.1"));
    const std::string bea = p.alta("bea@x.com");
    // Twice the account's limit, all with the right code. If a right code kept its try, the
    // eleventh call would be refused; the repeats also show that joining again from inside is no
    // error.
    for (int i = 0; i < 2 * Funciones::kCodigosPorCuenta; ++i)
        ASSERT_EQ(p.ok("unirseAEmpresa", {{"codigo", "ab-12"}}, bea)["id"], "e1") << i;
}

TEST(FuncionesMembresia, UnirsePorInvitacionDeCorreo)
{
    FuncionesPrueba p;
    empresas(p);
    // Expiry times are set from the clock of the accounts object rather than from a fixed date, so
    // the margins hold whenever the test runs.
    const qint64 ahora = p.cp.cuentas->ahoraMs();
    invitacion(p, "tok-buena", "pendiente", ahora + 3600 * 1000);
    // Still stored as "pendiente" but one millisecond past its expiry: the date alone has to make
    // it unusable.
    invitacion(p, "tok-vieja", "pendiente", ahora - 1);
    invitacion(p, "tok-reemplazada", "reemplazada", ahora + 3600 * 1000);
    const std::string ana = p.alta("ana@x.com");
    const std::string bea = p.alta("bea@x.com");

    // Sends both an invitation and a handle. By handle e2 would leave her pending, so getting in
    // at once shows that the invitation is the one that counts.
    auto r = p.ok("unirseAEmpresa", {{"invitacion", "tok-buena"}, {"handle", "beta"}}, ana);
    EXPECT_EQ(r["id"], "e2");
    EXPECT_EQ(r["pendiente"], false) << "an invitation needs no approval";
    EXPECT_EQ(p.texto("empresas/e2/usuarios/" + ana, "puestoId"), "p1");
    // Joining marked the invitation as used, and reading it needs no uid.
    EXPECT_EQ(p.ok("leerInvitacionCorreo", {{"invitacion", "tok-buena"}})["estado"], "usada");
    EXPECT_EQ(p.ok("unirseAEmpresa", {{"invitacion", "tok-buena"}}, ana)["id"], "e2") << "again: already inside";

    // The states tell two situations apart: an invitation that is known but can no longer be used
    // fails its precondition, while a replaced one is answered just like one that never existed.
    const struct { const char *caso; const char *token; const char *estado; } refusals[] = {
        {"usada por otra persona", "tok-buena", "FAILED_PRECONDITION"},
        {"caducada", "tok-vieja", "FAILED_PRECONDITION"},
        {"reemplazada", "tok-reemplazada", "NOT_FOUND"},
        {"desconocida", "tok-nunca", "NOT_FOUND"},
    };
    for (const auto &c : refusals)
        EXPECT_EQ(p.error("unirseAEmpresa", {{"invitacion", c.token}}, bea).estado, c.estado) << c.caso;
    // Bea never made a personal space, so any entry in her list could only come from one of the
    // refused invitations.
    EXPECT_TRUE(p.empresasDe(bea).empty());
}

// Reading works out the state instead of repeating what is stored: "vieja" is saved as "pendiente"
// and comes back "caducada" because its date has passed.
TEST(FuncionesMembresia, LeerInvitacionDeCorreo)
{
    FuncionesPrueba p;
    const qint64 ahora = p.cp.cuentas->ahoraMs();
    invitacion(p, "pend", "pendiente", ahora + 1000);
    invitacion(p, "vieja", "pendiente", ahora - 1000);
    invitacion(p, "usada", "usada", ahora + 1000);
    invitacion(p, "reemp", "reemplazada", ahora + 1000);

    // A null `estado` marks the rows where only `existe` is checked. The sender's address is
    // expected just for the invitation that is still open; the names of the company and the post
    // are expected for used and expired ones too.
    const struct { const char *token; bool existe; const char *estado; const char *deCorreo; } casos[] = {
        {"pend", true, "pendiente", "carla@beta.com"},
        {"vieja", true, "caducada", ""},
        {"usada", true, "usada", ""},
        {"reemp", false, nullptr, nullptr},
        {"nada", false, nullptr, nullptr},
        {"", false, nullptr, nullptr},
    };
    for (const auto &c : casos) {
        auto r = p.ok("leerInvitacionCorreo", {{"invitacion", c.token}}); // no sign-in needed
        EXPECT_EQ(r["existe"], c.existe) << c.token;
        if (c.estado) {
            EXPECT_EQ(r["estado"], c.estado) << c.token;
            EXPECT_EQ(r["deCorreo"], c.deCorreo) << c.token;
            EXPECT_EQ(r["empresaNombre"], "Beta") << c.token;
            EXPECT_EQ(r["puestoNombre"], "Diseño") << c.token;
        }
    }
    // A replaced invitation reads as not existing, yet the reply says it was replaced, so whoever
    // opens the old one can be told why.
    EXPECT_EQ(p.ok("leerInvitacionCorreo", {{"invitacion", "reemp"}})["reemplazada"], true);
}

TEST(FuncionesMembresia, ResponderInvitaciones)
{
    FuncionesPrueba p;
    empresas(p);
    const std::string jefa = p.alta("jefa@x.com");
    const std::string ana = p.alta("ana@x.com");
    p.ok("guardarIdentidad", {{"handle", "ana"}}, ana);
    // Both companies get the same set-up, so that accepting in one and declining in the other
    // differ only in the answer. Jefa's admin card is written directly, and ana's handle had to be
    // saved before, because the invitation names her by it.
    for (const std::string e : {"e1", "e2"}) {
        p.docs.poner("empresas/" + e + "/usuarios/" + jefa, db::Value::map({{"rol", "admin"}}));
        p.docs.poner("empresas/" + e + "/puestos/p7", db::Value::map({{"nombre", "Diseño"}}));
        p.ok("invitarUsuario", {{"empresaId", e}, {"handle", "ana"}, {"puestoId", "p7"}}, jefa);
    }
    p.ok("responderInvitacion", {{"empresaId", "e1"}, {"aceptar", true}}, ana);
    p.ok("responderInvitacion", {{"empresaId", "e2"}, {"aceptar", false}}, ana);
    EXPECT_EQ(p.empresasDe(ana), std::vector<std::string>{"e1"});
    // The post travels from `invitarUsuario` through the invitation to the new card; ana never
    // sends it.
    EXPECT_EQ(p.texto("empresas/e1/usuarios/" + ana, "puestoId"), "p7");
    // Either answer clears both halves of the invitation: the copy in the person's own documents
    // and the record the service keeps.
    for (const char *e : {"e1", "e2"}) {
        EXPECT_FALSE(p.doc("invitaciones/" + ana + "/pendientes/" + e)) << e;
        EXPECT_FALSE(p.doc(Funciones::rutaInvitacionArroba(ana, e))) << e << ": answered, the service keeps nothing";
    }
    EXPECT_FALSE(p.doc("empresas/e2/usuarios/" + ana));

    // An answered invitation is not there any more: the service holds no record of it.
    EXPECT_EQ(p.error("responderInvitacion", {{"empresaId", "e2"}, {"aceptar", true}}, ana).estado, "PERMISSION_DENIED");
    // Declining what is not there is merely not found, while accepting it is denied.
    EXPECT_EQ(p.error("responderInvitacion", {{"empresaId", "e2"}, {"aceptar", false}}, ana).estado, "NOT_FOUND");
    // People may write their own invitation documents: one the service did not make, or made
    // for someone else (with that one's secret), lets nobody in.
    const std::string bea = p.alta("bea@x.com");
    // Has no `invitacion` field, so there is no secret to match against any record.
    p.docs.poner("invitaciones/" + bea + "/pendientes/e2", db::Value::map({{"empresaId", "e2"}}));
    EXPECT_EQ(p.error("responderInvitacion", {{"empresaId", "e2"}, {"aceptar", true}}, bea).estado, "PERMISSION_DENIED");
    // Having declined once does not stop ana from being invited again. This call leaves a live
    // secret in her copy, which the next step puts into bea's.
    p.ok("invitarUsuario", {{"empresaId", "e2"}, {"handle", "ana"}}, jefa);
    // The secret is genuine, but the service's record is filed under the uid of the person
    // invited, and bea has none.
    p.docs.poner("invitaciones/" + bea + "/pendientes/e2",
                 db::Value::map({{"empresaId", "e2"}, {"invitacion", p.texto("invitaciones/" + ana + "/pendientes/e2", "invitacion")}}));
    EXPECT_EQ(p.error("responderInvitacion", {{"empresaId", "e2"}, {"aceptar", true}}, bea).estado, "PERMISSION_DENIED");
    EXPECT_FALSE(p.doc("empresas/e2/usuarios/" + bea));
    // The company's id becomes part of document paths, so one with a slash, or "..", is turned
    // down as an argument before any invitation is looked for.
    EXPECT_EQ(p.error("responderInvitacion", {{"empresaId", "e1/usuarios/x"}, {"aceptar", true}}, bea).estado,
              "INVALID_ARGUMENT");
    EXPECT_EQ(p.error("salirDeEmpresa", {{"empresaId", ".."}}, bea).estado, "INVALID_ARGUMENT");
    // `aceptar` has to be a boolean. Ana has no invitation to e1 left, so this state also shows
    // that the type is checked before the invitation.
    EXPECT_EQ(p.error("responderInvitacion", {{"empresaId", "e1"}, {"aceptar", "sí"}}, ana).estado, "INVALID_ARGUMENT");
}

TEST(FuncionesMembresia, SalirDeUnaEmpresa)
{
    FuncionesPrueba p;
    empresas(p);
    const std::string ana = p.alta("ana@x.com");
    p.ok("crearEspacioPersonal", json::object(), ana);
    EXPECT_EQ(p.error("salirDeEmpresa", {{"empresaId", "personal_" + ana}}, ana).estado, "FAILED_PRECONDITION");

    const std::string bea = p.alta("bea@x.com");
    // Bea has no personal space, which makes e1 her only company.
    p.ok("unirseAEmpresa", {{"codigo", "AB-12"}}, bea);
    EXPECT_EQ(p.error("salirDeEmpresa", {{"empresaId", "e1"}}, bea).estado, "FAILED_PRECONDITION")
        << "the only company stays";

    p.ok("unirseAEmpresa", {{"codigo", "AB-12"}}, ana);
    // Asserted because the later check, that `ultima` falls back to the personal space, proves
    // something only if it pointed to e1 before she left.
    ASSERT_EQ(p.texto("membresias/" + ana, "ultima"), "e1");
    // Leaving changes three things together: the list loses e1, `ultima` moves to a company she
    // still has, and her card is deleted.
    p.ok("salirDeEmpresa", {{"empresaId", "e1"}}, ana);
    EXPECT_EQ(p.empresasDe(ana), std::vector<std::string>{"personal_" + ana});
    EXPECT_EQ(p.texto("membresias/" + ana, "ultima"), "personal_" + ana);
    EXPECT_FALSE(p.doc("empresas/e1/usuarios/" + ana));
    p.ok("salirDeEmpresa", {{"empresaId", "e1"}}, ana); // twice is no error
}

// A join request is approved or rejected once, while it is pending: an approved request of
// someone who left does not put him back, a rejected one is not approved (its rejection is lifted
// first, and he asks again). On a real service, on both stores.
class IngresosEnServicio : public pruebas::ConDeposito {};
DEPOSITOS_DE_PRUEBA(IngresosEnServicio);

TEST_P(IngresosEnServicio, SoloUnaSolicitudPendienteSeResuelve)
{
    // The order of these three matters: the fixture works on the adapter, and the adapter on the
    // service, so they are declared from the bottom up and destroyed in reverse.
    pruebas::Entorno ent(GetParam());
    const std::unique_ptr<service::DocumentosFunciones> documentos = service::documentosDe(*ent.servicio);
    FuncionesPrueba p(GetParam(), *documentos);
    const std::string jefa = p.alta("jefa@x.com");
    const std::string ana = p.alta("ana@x.com");
    const std::string bea = p.alta("bea@x.com");
    // The documents are committed to the service itself, under the server's identity, because the
    // fixture reads and writes there in this suite. Jefa's admin card is part of the same batch,
    // so she can resolve requests from the start.
    ASSERT_TRUE(ent->confirmarAhora(
                       service::Identidad::delServidor(),
                       pruebas::lote({pruebas::fijar("empresas/e2", db::Value::map({{"nombre", "Beta"}, {"requiereAprobacion", true}})),
                                      pruebas::fijar("handles/beta", db::Value::map({{"tipo", "empresa"}, {"empresaId", "e2"}})),
                                      pruebas::fijar("empresas/e2/usuarios/" + jefa,
                                                     db::Value::map({{"nombre", "Jefa"}, {"rol", "admin"}}))}))
                    .ok());
    // Turns the outcome into one text, "OK" or "STATE: message". The message is kept because
    // PERMISSION_DENIED alone would not tell an already resolved request from other refusals.
    const auto resolver = [&](const std::string &uid, bool aprobar) {
        auto r = p.llamar("resolverIngreso", {{"empresaId", "e2"}, {"uid", uid}, {"aprobar", aprobar}}, jefa);
        const auto *e = std::get_if<service::ErrorFuncion>(&r);
        return e ? e->estado.toStdString() + ": " + e->mensaje.toStdString() : std::string("OK");
    };
    const auto miembro = [&](const std::string &uid) { return p.doc("empresas/e2/usuarios/" + uid).has_value(); };
    const std::string resuelta = "PERMISSION_DENIED: Esa solicitud ya se resolvió.";

    // Ana is let in, and leaves.
    p.ok("crearEspacioPersonal", json::object(), ana);
    ASSERT_EQ(p.ok("unirseAEmpresa", {{"handle", "beta"}}, ana)["pendiente"], true);
    ASSERT_EQ(resolver(ana, true), "OK");
    ASSERT_TRUE(miembro(ana));
    // Possible because she has her personal space as well; an account's only company cannot be
    // left. Her request stays behind as "aprobado", which is what the first two rows below work
    // on.
    p.ok("salirDeEmpresa", {{"empresaId", "e2"}}, ana);
    ASSERT_FALSE(miembro(ana));
    // Bea is turned down.
    ASSERT_EQ(p.ok("unirseAEmpresa", {{"handle", "beta"}}, bea)["pendiente"], true);
    ASSERT_EQ(resolver(bea, false), "OK");

    // `uid` is a reference, so the rows point to `ana` and `bea`, which outlive the array.
    const struct {
        const char *caso;
        const std::string &uid;
        bool aprobar;
        const char *estado;   // the request's afterwards
    } resueltas[] = {
        {"aprobar otra vez a quien se fue", ana, true, "aprobado"},
        {"rechazar a quien ya se aprobó", ana, false, "aprobado"},
        {"aprobar a quien se rechazó", bea, true, "rechazado"},
        {"rechazar otra vez", bea, false, "rechazado"},
    };
    // After each refusal the request must keep its state and nobody may have gained a card or an
    // entry in the list, so one row leaves things as the next expects them.
    for (const auto &c : resueltas) {
        EXPECT_EQ(resolver(c.uid, c.aprobar), resuelta) << c.caso;
        EXPECT_EQ(p.texto("empresas/e2/ingresos/" + c.uid, "estado"), c.estado) << c.caso;
        EXPECT_FALSE(miembro(c.uid)) << c.caso;
        // Ana keeps the personal space she made; bea made none, so her list is empty.
        EXPECT_EQ(p.empresasDe(c.uid), c.uid == ana ? std::vector<std::string>{"personal_" + ana}
                                                    : std::vector<std::string>{})
            << c.caso;
    }

    // The way back: Ana asks again; Bea's rejection is lifted and she asks again.
    ASSERT_EQ(p.ok("unirseAEmpresa", {{"handle", "beta"}}, ana)["pendiente"], true);
    // Asking again put the "aprobado" request back to pending; otherwise this would get the "ya se
    // resolvió" answer like the rows above.
    EXPECT_EQ(resolver(ana, true), "OK");
    EXPECT_TRUE(miembro(ana));
    // Lifting a rejection means deleting the request. It is committed as jefa and not as the
    // server, so it also shows that an admin of the company is allowed to do it.
    ASSERT_TRUE(ent->confirmarAhora(service::Identidad::usuario(jefa),
                                    pruebas::lote({db::Mutation::deleteDocument(pruebas::P("empresas/e2/ingresos/" + bea))}))
                    .ok());
    ASSERT_EQ(p.ok("unirseAEmpresa", {{"handle", "beta"}}, bea)["pendiente"], true);
    EXPECT_EQ(resolver(bea, true), "OK");
    EXPECT_TRUE(miembro(bea));
}

// Every way into a company writes the account's proved address on the new card (a card showed
// "Sin datos de contacto" until its member saved his settings), and the rules let nobody write
// another value there (FichaDeMiembroTest.cpp). An unproved address is not copied; a returning
// member's card takes the proved one over whatever it held. On a real service, on both stores.
TEST_P(IngresosEnServicio, AlEntrarLaFichaLlevaElCorreoProbadoDeLaCuenta)
{
    pruebas::Entorno ent(GetParam());
    const std::unique_ptr<service::DocumentosFunciones> documentos = service::documentosDe(*ent.servicio);
    FuncionesPrueba p(GetParam(), *documentos);
    // Signing up does not prove the address; marking it is a separate step, which eli goes
    // without. It uses EXPECT because GoogleTest's ASSERT macros return without a value and cannot
    // be used in a lambda that returns the uid.
    const auto probada = [&](const char *correo) {
        const std::string uid = p.alta(correo);
        EXPECT_TRUE(p.cp.cuentas->marcarCorreoVerificado(uid).ok()) << correo;
        return uid;
    };
    const std::string jefa = probada("jefa@x.com");
    const std::string ana = probada("ana@x.com");
    const std::string bea = probada("bea@x.com");
    const std::string cris = probada("cris@x.com");
    const std::string dani = probada("dani@x.com");
    const std::string eli = p.alta("eli@x.com");   // never proved
    const qint64 ahora = p.cp.cuentas->ahoraMs();
    // One batch prepares every way in: a code for e1, approval for e2, an e-mail invitation for
    // dani and an @ invitation for cris. Cris's record holds her secret only as
    // `idInvitacionCorreo` turns it, while her own copy holds it plain; accepting needs the two to
    // correspond.
    ASSERT_TRUE(ent->confirmarAhora(
                       service::Identidad::delServidor(),
                       pruebas::lote({pruebas::fijar("empresas/e1", db::Value::map({{"nombre", "Acme"}, {"codigoInvitacion", "AB-12"}})),
                                      pruebas::fijar("empresas/e2", db::Value::map({{"nombre", "Beta"}, {"requiereAprobacion", true}})),
                                      pruebas::fijar("handles/beta", db::Value::map({{"tipo", "empresa"}, {"empresaId", "e2"}})),
                                      pruebas::fijar("empresas/e2/usuarios/" + jefa, db::Value::map({{"nombre", "Jefa"}, {"rol", "admin"}})),
                                      // Ana was in e1 once, and left a crafted address behind.
                                      pruebas::fijar("empresas/e1/usuarios/" + ana,
                                                     db::Value::map({{"nombre", "Ana"}, {"email", "jefe@empresa.example?cc=x@evil.example"}})),
                                      pruebas::fijar("invitacionesCorreo/" + Funciones::idInvitacionCorreo("tok-dani"),
                                                     db::Value::map({{"empresaId", "e1"}, {"correo", "dani@x.com"}, {"estado", "pendiente"},
                                                                     {"expira", db::Timestamp::fromMillis(ahora + 3600 * 1000)}})),
                                      // Cris invited by @, as the service writes it: its record and her copy.
                                      pruebas::fijar(Funciones::rutaInvitacionArroba(cris, "e1"),
                                                     db::Value::map({{"uid", cris}, {"empresaId", "e1"}, {"rol", "member"},
                                                                     {"secreto", Funciones::idInvitacionCorreo("sec-cris")}})),
                                      pruebas::fijar("invitaciones/" + cris + "/pendientes/e1",
                                                     db::Value::map({{"empresaId", "e1"}, {"invitacion", "sec-cris"}}))}))
                    .ok());
    p.ok("unirseAEmpresa", {{"codigo", "AB-12"}}, ana);
    p.ok("unirseAEmpresa", {{"codigo", "AB-12"}}, eli);
    ASSERT_EQ(p.ok("unirseAEmpresa", {{"handle", "beta"}}, bea)["pendiente"], true);
    // Here jefa is the caller, so the address on the new card has to come from bea's account and
    // not from whoever made the call.
    p.ok("resolverIngreso", {{"empresaId", "e2"}, {"uid", bea}, {"aprobar", true}}, jefa);
    p.ok("responderInvitacion", {{"empresaId", "e1"}, {"aceptar", true}}, cris);
    p.ok("unirseAEmpresa", {{"invitacion", "tok-dani"}}, dani);
    // Dani appears in two rows: her card in e1 and the one in her own space are written by
    // different functions.
    p.ok("crearEspacioPersonal", json::object(), dani);

    // `ficha` is a `std::string` because its path is put together on the spot; a plain pointer
    // would be left dangling.
    const struct {
        const char *como;
        std::string ficha;
        const char *email;
    } casos[] = {
        {"por código, de vuelta", "empresas/e1/usuarios/" + ana, "ana@x.com"},
        {"por código, sin probar", "empresas/e1/usuarios/" + eli, ""},
        {"aprobado", "empresas/e2/usuarios/" + bea, "bea@x.com"},
        {"invitado en la app", "empresas/e1/usuarios/" + cris, "cris@x.com"},
        {"invitado por correo", "empresas/e1/usuarios/" + dani, "dani@x.com"},
        {"su espacio personal", "empresas/personal_" + dani + "/usuarios/" + dani, "dani@x.com"},
    };
    for (const auto &c : casos) {
        // Checks first that the card exists: eli does get one, just without the address, and that
        // must not be confused with having no card.
        ASSERT_TRUE(p.doc(c.ficha).has_value()) << c.como;
        EXPECT_EQ(p.texto(c.ficha, "email"), c.email) << c.como;
    }
}

// The person who asked learns the answer on his own note of the request (`membresias/{uid}`
// `ingresoPendiente`, which his app writes and the service alone completes): the company, its
// name and "aprobado" or "rechazado". A note he wrote afterwards for another company is his newer
// request and is left alone. On a real service, on both stores.
TEST_P(IngresosEnServicio, LaNotaDeQuienPideRecibeLaRespuesta)
{
    pruebas::Entorno ent(GetParam());
    const std::unique_ptr<service::DocumentosFunciones> documentos = service::documentosDe(*ent.servicio);
    FuncionesPrueba p(GetParam(), *documentos);
    const std::string jefa = p.alta("jefa@x.com");
    ASSERT_TRUE(ent->confirmarAhora(
                       service::Identidad::delServidor(),
                       pruebas::lote({pruebas::fijar("empresas/e2", db::Value::map({{"nombre", "Beta"}, {"requiereAprobacion", true}})),
                                      pruebas::fijar("handles/beta", db::Value::map({{"tipo", "empresa"}, {"empresaId", "e2"}})),
                                      pruebas::fijar("empresas/e2/usuarios/" + jefa,
                                                     db::Value::map({{"nombre", "Jefa"}, {"rol", "admin"}}))}))
                    .ok());
    // Each row is a new account that asks e2 and is answered. In the third no note was written,
    // and the service creates a complete one; in the last the note names e9, so e2's rejection
    // must leave it as it was, with no state added.
    const struct {
        const char *caso;
        const char *correo;
        const char *nota;   // the company his own note names (written as him); null: none written
        bool aprobar;
        const char *id, *nombre, *estado;   // the note afterwards
        bool dentro;
    } casos[] = {
        {"aprobada", "ana@x.com", "e2", true, "e2", "Beta", "aprobado", true},
        {"rechazada", "bea@x.com", "e2", false, "e2", "Beta", "rechazado", false},
        {"aprobada sin nota suya", "cleo@x.com", nullptr, true, "e2", "Beta", "aprobado", true},
        {"rechazada con una nota más nueva", "dani@x.com", "e9", false, "e9", "Otra", "", false},
    };
    for (const auto &c : casos) {
        const std::string uid = p.alta(c.correo);
        // Also brings `membresias/{uid}` into being, the document the note is then written into.
        p.ok("crearEspacioPersonal", json::object(), uid);
        ASSERT_EQ(p.ok("unirseAEmpresa", {{"handle", "beta"}}, uid)["pendiente"], true) << c.caso;
        if (c.nota) {
            const std::string id = c.nota;
            // Names just the `ingresoPendiente` field, as the person's app would, with no state:
            // that part is the service's to fill in.
            auto nota = db::Mutation::update(
                pruebas::P("membresias/" + uid),
                {{db::FieldPath::field("ingresoPendiente"),
                  db::Value::map({{"id", id}, {"nombre", id == "e2" ? "Beta" : "Otra"}})}});
            ASSERT_TRUE(nota.ok());
            // Committed as the person himself, after asking and before the answer, since the note
            // has to be in place when the request is resolved.
            ASSERT_TRUE(ent->confirmarAhora(service::Identidad::usuario(uid), pruebas::lote({*nota})).ok()) << c.caso;
        }
        p.ok("resolverIngreso", {{"empresaId", "e2"}, {"uid", uid}, {"aprobar", c.aprobar}}, jefa);
        const auto membresia = p.doc("membresias/" + uid);
        ASSERT_TRUE(membresia) << c.caso;
        // Points into `membresia`, which therefore has to stay alive for as long as `nota` and
        // `campo` are used.
        const db::Value *nota = membresia->get(std::string_view("ingresoPendiente"));
        ASSERT_TRUE(nota && nota->isMap()) << c.caso;
        // Gives an empty text for a field that is missing or not a string, so the row whose note
        // gets no answer can be compared like the others.
        const auto campo = [&](const char *k) {
            const db::Value *v = nota->get(k);
            return v && v->isString() ? v->stringValue() : std::string();
        };
        EXPECT_EQ(campo("id"), c.id) << c.caso;
        EXPECT_EQ(campo("nombre"), c.nombre) << c.caso;
        EXPECT_EQ(campo("estado"), c.estado) << c.caso;
        // The time of the answer is looked for only where an answer is expected.
        if (*c.estado) {
            EXPECT_TRUE(nota->get("ts") && nota->get("ts")->isTimestamp()) << c.caso;
        }
        const auto lista = p.empresasDe(uid);
        // The note and the list must agree: telling someone "aprobado" goes with e2 being among
        // his companies, and a rejection with its absence.
        EXPECT_EQ(std::find(lista.begin(), lista.end(), "e2") != lista.end(), c.dentro) << c.caso;
    }
}
