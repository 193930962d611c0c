// Bringing people into a company on a real service, on both stores: inviting a user by @, the
// e-mail invitations (each address mailed its own link, which lets in only an account of that
// address, once) and a new join code (the old one stops working at once). Who may do each, and
// what a refusal writes: nothing.
#include "Ayudas.h"
#include "FuncionesPrueba.h"

#include "service/OpcionesServicio.h"

#include <regex>

using nlohmann::json;
using service::Funciones;

namespace {

// Two companies seen from five accounts. In e1, jefa is the administrator, beto a member with the
// default rights, and cris a member who may not invite; ana and dani are outside it, with an @ to
// be invited by. e2 has jefa alone. The functions and the direct writes meet in the same service,
// so a test can invite through a function, alter the invited person's document under the access
// rules, and see what the next function makes of it.
class InvitacionesEnServicio : public pruebas::ConDeposito {
protected:
    void SetUp() override
    {
        ConDeposito::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // work below would still run for a skipped test.
        if (IsSkipped())
            return;
        ent = std::make_unique<pruebas::Entorno>(GetParam());
        documentos = service::documentosDe(*ent->servicio);
        p = std::make_unique<FuncionesPrueba>(GetParam(), *documentos);
        jefa = p->alta("jefa@acme.mx");
        beto = p->alta("beto@acme.mx");
        cris = p->alta("cris@acme.mx");   // a member whose person may not invite
        ana = p->alta("ana@fuera.mx");    // outside the company, with a handle
        dani = p->alta("dani@fuera.mx");  // outside too
        p->ok("guardarIdentidad", {{"nombre", "Ana Paz"}, {"handle", "ana.paz"}}, ana);
        p->ok("guardarIdentidad", {{"nombre", "Dani Sol"}, {"handle", "dani"}}, dani);
        p->ok("guardarIdentidad", {{"nombre", "Jefa Luna"}, {"handle", "jefa"}}, jefa);
        const auto miembro = [](const char *nombre, const char *rol) {
            return db::Value::map({{"nombre", nombre}, {"rol", rol}});
        };
        // Written as the server, so companies, members and rights exist without going through the
        // functions under test. The last document denies invitarPersonas to cris by uid; beto and
        // jefa are not named in it. pJefe is a real position that no invitation gives, which a
        // later test needs. A failed ASSERT here stops SetUp, and the test body does not run.
        ASSERT_TRUE((*ent)
                        ->confirmarAhora(
                            service::Identidad::delServidor(),
                            pruebas::lote({pruebas::fijar("empresas/e1", db::Value::map({{"nombre", "Acme"},
                                                                                          {"codigoInvitacion", "VIEJ-0001"},
                                                                                          {"handle", "acme"}})),
                                           pruebas::fijar("empresas/e1/usuarios/" + jefa, miembro("Jefa Luna", "admin")),
                                           pruebas::fijar("empresas/e1/usuarios/" + beto, miembro("Beto", "member")),
                                           pruebas::fijar("empresas/e1/usuarios/" + cris, miembro("Cris", "member")),
                                           pruebas::fijar("empresas/e1/puestos/p1", db::Value::map({{"nombre", "Diseño"}})),
                                           pruebas::fijar("empresas/e1/puestos/pJefe", db::Value::map({{"nombre", "Dirección"}})),
                                           pruebas::fijar("empresas/e2", db::Value::map({{"nombre", "Beta"}, {"codigoInvitacion", "BETA-0002"}})),
                                           pruebas::fijar("empresas/e2/usuarios/" + jefa, miembro("Jefa Luna", "admin")),
                                           pruebas::fijar("empresas/e1/config/permisos",
                                                          db::Value::map({{"personas", db::Value::map({{cris, db::Value::map({{"invitarPersonas", false}})}})}}))}))
                        .ok());
    }

    // A write of `uid`'s own through the access rules: "OK" or the refusal's code.
    std::string escribirComo(const std::string &uid, const std::string &ruta, db::Value datos)
    {
        const auto r = (*ent)->confirmarAhora(service::Identidad::usuario(uid), pruebas::lote({pruebas::fijar(ruta, std::move(datos))}));
        return r.ok() ? std::string("OK") : "código " + std::to_string(int(r.error().code()));
    }

    // Brings both outcomes to one text, "OK" or "NOT_FOUND: message", so a table can hold the
    // whole expectation. The answer of a successful call is dropped; tests that need its fields
    // make the call through p.
    std::string estado(const char *nombre, json datos, const std::string &uid)
    {
        auto r = p->llamar(nombre, std::move(datos), uid);
        const auto *e = std::get_if<service::ErrorFuncion>(&r);
        return e ? e->estado.toStdString() + ": " + e->mensaje.toStdString() : std::string("OK");
    }
    // The link the last message to `para` carries; empty when none.
    std::string enlaceA(const std::string &para)
    {
        std::string enlace;
        // No break on a match: the folder is read through and a later match overwrites an earlier
        // one, which is how a test gets the new token after a second invitation to the same
        // address.
        for (const service::MensajeCorreo &m : service::Correo::leerCarpeta(p->buzon.path().toStdString())) {
            std::smatch s;
            if (m.para == para && std::regex_search(m.texto, s, std::regex("https://[^/]+/unirse\\?invitacion=([A-Za-z0-9_-]+)")))
                enlace = s[1];
        }
        return enlace;
    }

    // Declared in the order they are built. Members are destroyed in reverse, so p goes before the
    // documents it uses and those before the service.
    std::unique_ptr<pruebas::Entorno> ent;
    std::unique_ptr<service::DocumentosFunciones> documentos;
    std::unique_ptr<FuncionesPrueba> p;
    std::string jefa, beto, cris, ana, dani;
};
DEPOSITOS_DE_PRUEBA(InvitacionesEnServicio);

} // namespace

TEST_P(InvitacionesEnServicio, InvitarPorArroba)
{
    // An invitation lives under the invited person with the company as its name, so there is at
    // most one for each person and company.
    const std::string pendiente = "invitaciones/" + ana + "/pendientes/e1";
    // quien is a reference to a fixture member, which outlives the table. The outsider's row names
    // jefa, already a member, and still reads PERMISSION_DENIED: the right to invite is checked
    // before the person invited.
    const struct {
        const char *caso;
        const std::string &quien;
        json datos;
        const char *esperado;
    } casos[] = {
        {"sin derecho", cris, {{"empresaId", "e1"}, {"handle", "ana.paz"}}, "PERMISSION_DENIED: Tu puesto no permite invitar personas a esta empresa."},
        {"de fuera", ana, {{"empresaId", "e1"}, {"handle", "jefa"}}, "PERMISSION_DENIED: Tu puesto no permite invitar personas a esta empresa."},
        {"a sí misma", jefa, {{"empresaId", "e1"}, {"handle", "@jefa"}}, "FAILED_PRECONDITION: No puedes invitarte a ti mismo."},
        {"a un miembro", beto, {{"empresaId", "e1"}, {"handle", "jefa"}}, "ALREADY_EXISTS: Ya es parte del equipo."},
        {"nadie", jefa, {{"empresaId", "e1"}, {"handle", "nadie.aqui"}}, "NOT_FOUND: No encontramos a nadie con ese @."},
        {"sin @", jefa, {{"empresaId", "e1"}}, "INVALID_ARGUMENT: Escribe el @ de la persona que quieres invitar."},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(estado("invitarUsuario", c.datos, c.quien), c.esperado) << c.caso;
        EXPECT_FALSE(p->doc(pendiente)) << c.caso << ": a refusal writes nothing";
    }
    // A member with the right (the default) invites Ana: her pending invitation, signed for her.
    EXPECT_EQ(estado("invitarUsuario", {{"empresaId", "e1"}, {"handle", "@Ana.Paz"}}, beto), "OK");
    ASSERT_TRUE(p->doc(pendiente));
    EXPECT_EQ(p->texto(pendiente, "empresaNombre"), "Acme");
    EXPECT_EQ(p->texto(pendiente, "empresaHandle"), "acme");
    EXPECT_EQ(p->texto(pendiente, "deUid"), beto);
    EXPECT_EQ(estado("responderInvitacion", {{"empresaId", "e1"}, {"aceptar", true}}, ana), "OK");
    EXPECT_TRUE(p->doc("empresas/e1/usuarios/" + ana));
    EXPECT_EQ(estado("invitarUsuario", {{"empresaId", "e1"}, {"handle", "ana.paz"}}, jefa), "ALREADY_EXISTS: Ya es parte del equipo.");
}

TEST_P(InvitacionesEnServicio, InvitarPorCorreoYEntrarConElEnlace)
{
    // Only the right's holders send; a refusal mails nobody.
    EXPECT_EQ(estado("enviarInvitacion", {{"empresaId", "e1"}, {"correos", {"nuevo@x.mx"}}}, cris),
              "PERMISSION_DENIED: Tu puesto no permite invitar personas a esta empresa.");
    EXPECT_TRUE(enlaceA("nuevo@x.mx").empty());

    const json r = p->ok("enviarInvitacion",
                         {{"empresaId", "e1"}, {"correos", {"  Nuevo@X.mx ", "nuevo@x.mx", "no-es-correo", "beto@acme.mx", "otra@x.mx"}}},
                         jefa);
    EXPECT_EQ(r["enviados"], json({"nuevo@x.mx", "otra@x.mx"})) << "trimmed, lower-cased, once";
    EXPECT_EQ(r["invalidos"], json({"no-es-correo"}));
    EXPECT_EQ(r["yaMiembros"], json({"beto@acme.mx"}));
    EXPECT_EQ(r["fallidos"], json::array());
    EXPECT_EQ(r["caducaDias"], 14);
    const std::string primero = enlaceA("nuevo@x.mx");
    ASSERT_FALSE(primero.empty());
    // The link's alphabet has 64 characters, 6 bits each: 43 of them carry 258 bits, while 42
    // would carry 252.
    EXPECT_GE(primero.size(), 43u) << "at least 256 random bits";
    EXPECT_FALSE(p->doc("invitacionesCorreo/" + primero)) << "the token is stored only as its digest";

    // A second invitation of the same address replaces the first.
    p->ok("enviarInvitacion", {{"empresaId", "e1"}, {"correos", {"nuevo@x.mx"}}}, jefa);
    const std::string segundo = enlaceA("nuevo@x.mx");
    ASSERT_NE(segundo, primero);
    // The record is found through idInvitacionCorreo, since the token itself is not its name. The
    // first one is kept and marked reemplazada, not deleted.
    EXPECT_EQ(p->texto("invitacionesCorreo/" + Funciones::idInvitacionCorreo(primero), "estado"), "reemplazada");

    // Another account cannot use the link; one of that address enters with it, once.
    const std::string nuevo = p->alta("nuevo@x.mx");
    EXPECT_EQ(estado("unirseAEmpresa", {{"invitacion", segundo}}, ana),
              "PERMISSION_DENIED: Esa invitación es para otro correo. Entra con la cuenta de nuevo@x.mx para usarla.");
    EXPECT_FALSE(p->doc("empresas/e1/usuarios/" + ana));
    EXPECT_EQ(estado("unirseAEmpresa", {{"invitacion", primero}}, nuevo).substr(0, 9), "NOT_FOUND") << "replaced";
    EXPECT_EQ(p->ok("unirseAEmpresa", {{"invitacion", segundo}}, nuevo)["pendiente"], false);
    EXPECT_TRUE(p->doc("empresas/e1/usuarios/" + nuevo));
    const std::string otra = p->alta("otra@x.mx");
    // This account's address does not match either, yet the answer is that the link was used: that
    // state is looked at before the address. Ana's try above, while the link was unused, got the
    // address answer.
    EXPECT_EQ(estado("unirseAEmpresa", {{"invitacion", segundo}}, otra), "FAILED_PRECONDITION: Esa invitación ya se usó.");

    // More than fifty addresses at once are refused whole.
    json muchos = json::array();
    // 0 to 50 makes 51, one past the limit of 50. The check after it looks for p0, the first
    // address, since a function that cut the list short would have mailed that one.
    for (int i = 0; i < 51; ++i)
        muchos.push_back("p" + std::to_string(i) + "@x.mx");
    EXPECT_EQ(estado("enviarInvitacion", {{"empresaId", "e1"}, {"correos", muchos}}, jefa),
              "INVALID_ARGUMENT: Son demasiados correos de una vez: manda como mucho 50.");
    EXPECT_TRUE(enlaceA("p0@x.mx").empty());
}

TEST_P(InvitacionesEnServicio, ElCorreoDeUnServicioPropioDiceComoAbrirlo)
{
    // The web link reaches the public service alone: a standalone one's invitee needs the app's
    // link and the command with this service's address, the lines the invitation sheet shows.
    const struct {
        const char *caso;
        std::string servicio;
        bool conOrden;
    } casos[] = {
        {"public service", "", false},
        {"standalone service", "http://192.168.1.5:8787", true},
    };
    for (const auto &c : casos) {
        service::Funciones::Opciones op;
        op.servicioDeEnlaces = c.servicio;
        // q shares the stored documents with p but has its own options and mailbox. That is why
        // jefa's uid, made through p, is an administrator here too, and why the folder below holds
        // one message in each round.
        FuncionesPrueba q(GetParam(), *documentos, op);
        EXPECT_EQ(q.ok("enviarInvitacion", {{"empresaId", "e1"}, {"correos", {"nueva@x.mx"}}}, jefa)["enviados"],
                  json({"nueva@x.mx"}))
            << c.caso;
        const auto correos = service::Correo::leerCarpeta(q.buzon.path().toStdString());
        ASSERT_EQ(correos.size(), 1u) << c.caso;
        const std::string &texto = correos.front().texto;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(texto, m, std::regex("unirse\\?invitacion=([A-Za-z0-9_-]+)"))) << c.caso << "\n" << texto;
        const std::string token = m[1];
        // The token the mail carries is the one that lets the person in.
        EXPECT_EQ(p->texto("invitacionesCorreo/" + Funciones::idInvitacionCorreo(token), "estado"), "pendiente") << c.caso;
        const std::string enlaceApp = "tandelo://unirse?invitacion=" + token;
        // The link stands between single quotes because a shell would otherwise read its question
        // mark as a pattern.
        const std::string orden = "tandelo --servicio http://192.168.1.5:8787 '" + enlaceApp + "'";
        // Comparing found-or-not with conOrden checks both rows at once: the line must be there
        // for the standalone service and must be absent for the public one.
        EXPECT_EQ(texto.find(enlaceApp) != std::string::npos, c.conOrden) << c.caso << "\n" << texto;
        EXPECT_EQ(texto.find(orden) != std::string::npos, c.conOrden) << c.caso << "\n" << texto;
        EXPECT_EQ(texto.find("tandelo --servicio") != std::string::npos, c.conOrden) << c.caso;
        // The web link would take a standalone service's invitee to the public one, where the
        // token is nobody's.
        EXPECT_EQ(texto.find("https://tandelo.app/unirse?invitacion=" + token) != std::string::npos, !c.conOrden) << c.caso;
        EXPECT_NE(texto.find("(nueva@x.mx)"), std::string::npos) << c.caso;
    }
}

TEST(DireccionPublica, SoloUnaDireccionHttpSinNadaMas)
{
    // It goes into a shell command, between quotes, in mail to others.
    const struct {
        // Outer blanks, an outer newline and a closing slash are dropped, as the second row shows.
        // Anything beyond scheme, host and port is refused: a user, a path, a query, a fragment, a
        // quote or a newline in the middle. A bare host and port is refused too, having no http or
        // https.
        const char *texto;
        const char *esperado;   // nullptr: refused
    } casos[] = {
        {"http://192.168.1.5:8787", "http://192.168.1.5:8787"},
        {"  https://equipo.example/ ", "https://equipo.example"},
        {"http://[::1]:8787", "http://[::1]:8787"},
        {"ftp://equipo.example", nullptr},
        {"equipo.example:8787", nullptr},
        {"http://ana@equipo.example", nullptr},
        {"http://equipo.example/otra", nullptr},
        {"http://equipo.example?x=1", nullptr},
        {"http://equipo.example#x", nullptr},
        {"http://a.example' ; rm -rf ~ '", nullptr},
        {"http://a.example\n", "http://a.example"},
        {"http://a.ex\nample", nullptr},
        {"", nullptr},
    };
    for (const auto &c : casos) {
        const std::optional<QString> r = service::direccionPublicaDe(QString::fromUtf8(c.texto));
        // A wrong refusal reads as <nada> and fails as a mismatch. In the other branch r is
        // dereferenced in the message alone, which is evaluated when the check fails, that is,
        // when r has a value.
        if (c.esperado)
            EXPECT_EQ(r.value_or(QStringLiteral("<nada>")).toStdString(), c.esperado) << c.texto;
        else
            EXPECT_FALSE(r.has_value()) << c.texto << " -> " << r->toStdString();
    }
}

TEST_P(InvitacionesEnServicio, LaRespuestaDiceSiSalioYPorQueNo)
{
    // What the invitation sheet reads to word its report: whether any went out and, when none
    // did, why.
    const struct {
        const char *caso;
        json correos;
        // One sent invitation is enough for a true enviado and no reason, even with a member in
        // the same list; the reasons are for lists from which nothing left.
        bool enviado;
        json motivo;   // null: none
    } casos[] = {
        {"one goes out", {"alguien@x.mx"}, true, nullptr},
        {"nothing is an address", {"no-es-correo", "  "}, false, "sin_correos"},
        {"an empty list", json::array(), false, "sin_correos"},
        {"everybody is already in", {"beto@acme.mx"}, false, "ya_miembros"},
        {"one in and one new", {"beto@acme.mx", "otro@x.mx"}, true, nullptr},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const json r = p->ok("enviarInvitacion", {{"empresaId", "e1"}, {"correos", c.correos}}, jefa);
        EXPECT_EQ(r["enviado"], c.enviado);
        EXPECT_EQ(r["caducaDias"], 14);
        // When an invitation goes out the answer may lack the key, so its absence is read as null,
        // the value those rows hold.
        EXPECT_EQ(r.contains("motivo") ? r["motivo"] : json(nullptr), c.motivo);
    }
}

TEST_P(InvitacionesEnServicio, PasadoElTopeNoSaleNingunaYLasQueCabenSiguen)
{
    // Addresses by number: lote(50, 11) gives tope50 to tope60. The later batch of ten is the
    // first ten of the refused eleven, so the same people are invited once the batch fits.
    const auto lote = [](int desde, int cuantos) {
        json l = json::array();
        for (int i = desde; i < desde + cuantos; ++i)
            l.push_back("tope" + std::to_string(i) + "@x.mx");
        return l;
    };
    EXPECT_EQ(p->ok("enviarInvitacion", {{"empresaId", "e1"}, {"correos", lote(0, 50)}}, jefa)["enviado"], true);
    // 50 + 11 is past the 60 an account may send: none of the eleven leaves.
    const json r = p->ok("enviarInvitacion", {{"empresaId", "e1"}, {"correos", lote(50, 11)}}, jefa);
    EXPECT_EQ(r["enviado"], false);
    EXPECT_EQ(r["motivo"], "limite");
    EXPECT_EQ(r["enviados"], json::array());
    EXPECT_TRUE(enlaceA("tope50@x.mx").empty());
    // The refused batch did not use up the ten that still fit.
    const json diez = p->ok("enviarInvitacion", {{"empresaId", "e1"}, {"correos", lote(50, 10)}}, jefa);
    EXPECT_EQ(diez["enviado"], true);
    EXPECT_EQ(diez["enviados"].size(), 10u);
    EXPECT_EQ(p->ok("enviarInvitacion", {{"empresaId", "e1"}, {"correos", lote(60, 1)}}, jefa)["motivo"], "limite");
    // 50 and 10 make 60, so the account's allowance is spent, and an invitation by @ draws on the
    // same count. "RESOURCE_EXHAUSTED" has 18 characters.
    EXPECT_EQ(estado("invitarUsuario", {{"empresaId", "e1"}, {"handle", "ana.paz"}}, jefa).substr(0, 18), "RESOURCE_EXHAUSTED");
}

TEST_P(InvitacionesEnServicio, UnCodigoNuevoYElViejoYaNoEntra)
{
    // One member and one outsider: belonging to the company is not enough, and for the outsider
    // the answer is the same. The code is read back after each refusal.
    for (const std::string *quien : {&beto, &ana}) {
        EXPECT_EQ(estado("regenerarCodigoInvitacion", {{"empresaId", "e1"}}, *quien),
                  "PERMISSION_DENIED: Solo un administrador puede cambiar el código de la empresa.");
        EXPECT_EQ(p->texto("empresas/e1", "codigoInvitacion"), "VIEJ-0001");
    }
    const std::string codigo = p->ok("regenerarCodigoInvitacion", {{"empresaId", "e1"}}, jefa)["codigo"];
    // Four and four from A to Z and 2 to 9. The digits 0 and 1 are not in the set, so VIEJ-0001
    // could not pass for a generated code.
    EXPECT_TRUE(std::regex_match(codigo, std::regex("[A-Z2-9]{4}-[A-Z2-9]{4}"))) << codigo;
    EXPECT_EQ(p->texto("empresas/e1", "codigoInvitacion"), codigo);
    p->ok("crearEspacioPersonal", json::object(), ana);
    // The old code goes in lower case, as the new one does below. Since that one is accepted,
    // letter case cannot be the reason for this refusal.
    EXPECT_EQ(estado("unirseAEmpresa", {{"codigo", "viej-0001"}}, ana).substr(0, 9), "NOT_FOUND");
    EXPECT_FALSE(p->doc("empresas/e1/usuarios/" + ana));
    std::string minusculas = codigo;
    for (char &ch : minusculas)
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(p->ok("unirseAEmpresa", {{"codigo", minusculas}}, ana)["id"], "e1");
    EXPECT_TRUE(p->doc("empresas/e1/usuarios/" + ana));
}

TEST_P(InvitacionesEnServicio, ElPuestoEsElQueDecidioQuienInvita)
{
    // Who may give a position with the invitation: whoever may assign positions, and a position
    // of the company.
    EXPECT_EQ(estado("invitarUsuario", {{"empresaId", "e1"}, {"handle", "ana.paz"}, {"puestoId", "p1"}}, beto),
              "PERMISSION_DENIED: Tu puesto no permite asignar puestos en esta empresa.");
    // The administrator passes the check on rights that stopped beto, so what is refused here is
    // the position itself, which e1 does not have.
    EXPECT_EQ(estado("invitarUsuario", {{"empresaId", "e1"}, {"handle", "ana.paz"}, {"puestoId", "nada"}}, jefa),
              "NOT_FOUND: Ese puesto ya no existe.");
    EXPECT_FALSE(p->doc("invitaciones/" + ana + "/pendientes/e1")) << "a refusal writes nothing";

    // The invited person writes a position (and a role) into his own copy, which is his to
    // write: he joins with what the inviter decided, or with none.
    const struct {
        const char *caso;
        const std::string &quien;
        const std::string &invitado;
        json datos;
        // What the inviter gave, p1 or nothing. pJefe, which both invited people write for
        // themselves, is a real position of e1, so its absence afterwards cannot be put down to
        // its not existing.
        const char *puesto;   // the member's afterwards; "" none
    } casos[] = {
        {"la administradora le dio Diseño", jefa, ana, {{"empresaId", "e1"}, {"handle", "ana.paz"}, {"puestoId", "p1"}}, "p1"},
        {"sin puesto", beto, dani, {{"empresaId", "e1"}, {"handle", "dani"}}, ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const std::string copia = "invitaciones/" + c.invitado + "/pendientes/e1";
        ASSERT_EQ(estado("invitarUsuario", c.datos, c.quien), "OK");
        const auto doc = p->doc(copia);
        ASSERT_TRUE(doc);
        // The stored fields are kept and two of the person's own added, so the copy still carries
        // what responderInvitacion looks for; the acceptance must succeed and ignore just the
        // additions.
        db::MapEntries campos = doc->fields().mapValue();
        campos.emplace_back("puestoId", "pJefe");
        campos.emplace_back("rol", "admin");
        ASSERT_EQ(escribirComo(c.invitado, copia, db::Value(std::move(campos))), "OK") << "his own copy";
        ASSERT_EQ(estado("responderInvitacion", {{"empresaId", "e1"}, {"aceptar", true}}, c.invitado), "OK");
        const std::string ficha = "empresas/e1/usuarios/" + c.invitado;
        EXPECT_EQ(p->texto(ficha, "puestoId"), c.puesto);
        EXPECT_EQ(p->texto(ficha, "rol"), "member");
    }
}

TEST_P(InvitacionesEnServicio, UnaInvitacionSirveUnaSolaVez)
{
    // The company approves who joins: an invitation is the way past that, once.
    ASSERT_TRUE((*ent)
                    ->confirmarAhora(service::Identidad::delServidor(),
                                     pruebas::lote({pruebas::fijar("empresas/e1", db::Value::map({{"nombre", "Acme"},
                                                                                                   {"codigoInvitacion", "VIEJ-0001"},
                                                                                                   {"requiereAprobacion", true}}))}))
                    .ok());
    // The same answer is expected for an invitation accepted, declined or overtaken by another way
    // in: in each case it has been used up.
    const std::string yaNo = "PERMISSION_DENIED: Esta invitación ya no existe. Pide que te inviten otra vez.";
    const struct {
        const char *caso;
        const std::string &quien;
        const char *handle;
        bool acepta;   // accepts and leaves; else declines
    } casos[] = {
        {"aceptar, salir y volver a aceptar", ana, "ana.paz", true},
        {"rechazar y luego aceptar", dani, "dani", false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Creates the one company the person should still have at the end; without it the list
        // compared below would not hold personal_{uid}.
        p->ok("crearEspacioPersonal", json::object(), c.quien);
        const std::string copia = "invitaciones/" + c.quien + "/pendientes/e1";
        const std::string ficha = "empresas/e1/usuarios/" + c.quien;
        ASSERT_EQ(estado("invitarUsuario", {{"empresaId", "e1"}, {"handle", c.handle}}, jefa), "OK");
        // Taken before the answer, because the test needs the exact fields, secret included, to
        // write them back afterwards. With those right, the refusal has to come from what the
        // service keeps on its own side.
        const auto guardada = p->doc(copia);
        ASSERT_TRUE(guardada);
        if (c.acepta) {
            ASSERT_EQ(estado("responderInvitacion", {{"empresaId", "e1"}, {"aceptar", true}}, c.quien), "OK");
            ASSERT_TRUE(p->doc(ficha));
            ASSERT_EQ(estado("salirDeEmpresa", {{"empresaId", "e1"}}, c.quien), "OK");
        } else {
            ASSERT_EQ(estado("responderInvitacion", {{"empresaId", "e1"}, {"aceptar", false}}, c.quien), "OK");
        }
        ASSERT_FALSE(p->doc(ficha));
        // He writes the invitation back as it was, and accepts it again.
        ASSERT_EQ(escribirComo(c.quien, copia, guardada->fields()), "OK");
        EXPECT_EQ(estado("responderInvitacion", {{"empresaId", "e1"}, {"aceptar", true}}, c.quien), yaNo);
        EXPECT_FALSE(p->doc(ficha));
        EXPECT_EQ(p->empresasDe(c.quien), std::vector<std::string>{"personal_" + c.quien});
    }

    // Joining another way uses the invitation up too: Ana, invited to Beta, enters with its code
    // and leaves; the invitation she writes back lets her in no more.
    const std::string copia = "invitaciones/" + ana + "/pendientes/e2";
    ASSERT_EQ(estado("invitarUsuario", {{"empresaId", "e2"}, {"handle", "ana.paz"}}, jefa), "OK");
    const auto guardada = p->doc(copia);
    ASSERT_TRUE(guardada);
    // e2 does not ask for approval, so the code lets her in at once and pendiente is false. The
    // invitation itself is not answered before she leaves, and still counts as used.
    ASSERT_EQ(p->ok("unirseAEmpresa", {{"codigo", "BETA-0002"}}, ana)["pendiente"], false);
    ASSERT_EQ(estado("salirDeEmpresa", {{"empresaId", "e2"}}, ana), "OK");
    ASSERT_EQ(escribirComo(ana, copia, guardada->fields()), "OK");
    EXPECT_EQ(estado("responderInvitacion", {{"empresaId", "e2"}, {"aceptar", true}}, ana), yaNo);
    EXPECT_FALSE(p->doc("empresas/e2/usuarios/" + ana));
}

TEST_P(InvitacionesEnServicio, CadaInvitacionLlevaSuSecreto)
{
    const auto secreto = [&](const std::string &empresa) {
        return p->texto("invitaciones/" + ana + "/pendientes/" + empresa, "invitacion");
    };
    ASSERT_EQ(estado("invitarUsuario", {{"empresaId", "e1"}, {"handle", "ana.paz"}}, jefa), "OK");
    ASSERT_EQ(estado("invitarUsuario", {{"empresaId", "e2"}, {"handle", "ana.paz"}}, jefa), "OK");
    const std::string primero = secreto("e1");
    EXPECT_GE(primero.size(), 43u) << "at least 256 random bits";
    EXPECT_NE(secreto("e2"), primero) << "another company";
    ASSERT_EQ(estado("responderInvitacion", {{"empresaId", "e1"}, {"aceptar", false}}, ana), "OK");
    // beto sends this one, not jefa, so the record checked below can be told apart: its deUid must
    // be that of the second invitation.
    ASSERT_EQ(estado("invitarUsuario", {{"empresaId", "e1"}, {"handle", "ana.paz"}}, beto), "OK");
    EXPECT_NE(secreto("e1"), primero) << "the same person and company again";
    EXPECT_FALSE(secreto("e1").empty());

    // What the service keeps of it nobody reads nor writes, not even the invited person, and it
    // holds no secret itself.
    const std::string registro = "invitacionesArroba/" + ana + "/empresas/e1";
    ASSERT_TRUE(p->doc(registro));
    EXPECT_EQ(p->texto(registro, "deUid"), beto);
    EXPECT_NE(p->texto(registro, "secreto"), secreto("e1"));
    // The person it concerns and the administrator of the company: neither standing opens the
    // record, for reading or for writing.
    for (const std::string *quien : {&ana, &jefa}) {
        const auto leido = (*ent)->leerAhora(service::Identidad::usuario(*quien), pruebas::P(registro));
        ASSERT_FALSE(leido.ok());
        EXPECT_EQ(int(leido.error().code()), 7);
        EXPECT_EQ(escribirComo(*quien, registro, db::Value::map({{"uid", ana}, {"empresaId", "e1"}})), "código 7");
    }
}
