// The notices the membership functions' own writes bring, on a real service on both stores: an
// invitation by @ and by mail to an account that exists (none to an address without one), a join
// request to whoever may approve it, its answer to the person, and the member who came in without
// a position to whoever assigns them.
#include "Ayudas.h"
#include "FuncionesPrueba.h"

using nlohmann::json;

namespace {

class AvisosEnServicioPorFunciones : public pruebas::ConDeposito {
protected:
    void SetUp() override
    {
        ConDeposito::SetUp();
        if (IsSkipped())
            return;
        ent = std::make_unique<pruebas::Entorno>(GetParam());
        documentos = service::documentosDe(*ent->servicio);
        p = std::make_unique<FuncionesPrueba>(GetParam(), *documentos);
        jefa = p->alta("jefa@acme.mx");
        beto = p->alta("beto@acme.mx");
        ana = p->alta("ana@fuera.mx");
        dani = p->alta("dani@fuera.mx");
        p->ok("guardarIdentidad", {{"nombre", "Ana Paz"}, {"handle", "ana.paz"}}, ana);
        p->ok("guardarIdentidad", {{"nombre", "Jefa Luna"}, {"handle", "jefa"}}, jefa);
        const auto miembro = [](const char *nombre, const char *rol) { return db::Value::map({{"nombre", nombre}, {"rol", rol}}); };
        ASSERT_TRUE((*ent)
                        ->confirmarAhora(service::Identidad::delServidor(),
                                         pruebas::lote({pruebas::fijar("empresas/e1", db::Value::map({{"nombre", "Acme"}, {"handle", "acme"}})),
                                                        pruebas::fijar("handles/acme", db::Value::map({{"tipo", "empresa"}, {"empresaId", "e1"}})),
                                                        pruebas::fijar("empresas/e1/usuarios/" + jefa, miembro("Jefa Luna", "admin")),
                                                        pruebas::fijar("empresas/e1/usuarios/" + beto, miembro("Beto", "member"))}))
                        .ok());
    }

    // The kinds in `uid`'s inbox, oldest first.
    std::vector<std::string> tipos(const std::string &uid)
    {
        std::vector<std::string> r;
        auto docs = (*ent)->consultarAhora(service::Identidad::delServidor(), db::Query(pruebas::P("avisos/" + uid + "/items")));
        EXPECT_TRUE(docs.ok());
        if (docs.ok())
            for (const db::Document &d : *docs)
                r.push_back(d.get("tipo") && d.get("tipo")->isString() ? d.get("tipo")->stringValue() : "?");
        return r;
    }
    std::string ultimo(const std::string &uid, const char *campo)
    {
        auto docs = (*ent)->consultarAhora(service::Identidad::delServidor(), db::Query(pruebas::P("avisos/" + uid + "/items")));
        if (!docs.ok() || docs->empty())
            return "(nada)";
        const db::Value *v = docs->back().get(campo);
        return v && v->isString() ? v->stringValue() : "(sin campo)";
    }

    std::unique_ptr<pruebas::Entorno> ent;
    std::unique_ptr<service::DocumentosFunciones> documentos;
    std::unique_ptr<FuncionesPrueba> p;
    std::string jefa, beto, ana, dani;
};
DEPOSITOS_DE_PRUEBA(AvisosEnServicioPorFunciones);

using Tipos = std::vector<std::string>;

} // namespace

TEST_P(AvisosEnServicioPorFunciones, InvitacionesIngresosYPuestos)
{
    // Invited by @: the person is told, whoever invited is not.
    p->ok("invitarUsuario", {{"empresaId", "e1"}, {"handle", "ana.paz"}}, jefa);
    EXPECT_EQ(tipos(ana), Tipos({"invitacion"}));
    EXPECT_EQ(ultimo(ana, "titulo"), "@jefa te invitó a @acme");
    EXPECT_EQ(ultimo(ana, "actorUid"), "(sin campo)");
    EXPECT_EQ(tipos(jefa), Tipos{});
    // By mail: the address with an account is told; one without an account has nobody to tell.
    p->ok("enviarInvitacion", {{"empresaId", "e1"}, {"correos", {"dani@fuera.mx", "nadie@x.mx"}}}, jefa);
    EXPECT_EQ(tipos(dani), Tipos({"invitacion"}));
    EXPECT_EQ(ultimo(dani, "empresaNombre"), "Acme");

    // Dani asks to join by the company's @: those who may approve are told (Beto may not).
    EXPECT_EQ(p->ok("unirseAEmpresa", {{"handle", "acme"}}, dani)["pendiente"], true);
    EXPECT_EQ(tipos(jefa), Tipos({"ingresos"}));
    EXPECT_EQ(tipos(beto), Tipos{});
    // Approved without a position: his answer to him, and the member without a position to who
    // assigns them.
    p->ok("resolverIngreso", {{"empresaId", "e1"}, {"uid", dani}, {"aprobar", true}}, jefa);
    EXPECT_EQ(tipos(dani), Tipos({"invitacion", "ingreso_aprobado"}));
    EXPECT_EQ(ultimo(dani, "titulo"), "Ya eres parte de Acme");
    EXPECT_EQ(tipos(jefa), Tipos{}) << "she approved him herself: decided, its notice goes";
    EXPECT_EQ(tipos(beto), Tipos{});
}

// An invitation comes from outside her companies: another company's administrator may name his
// company and himself like hers and show a picture from an address he chose. Its notice names
// both by their @ (each checked against its owner; one that is not theirs is left out), says it
// is from another company, and has no actor: no name he chose, no picture fetched from him.
TEST_P(AvisosEnServicioPorFunciones, UnaInvitacionDeFueraLoDiceYNoLlevaLoQueElElige)
{
    // Hers: a company of her own, which the invitation's names could pass for.
    ASSERT_TRUE((*ent)
                    ->confirmarAhora(service::Identidad::delServidor(),
                                     pruebas::lote({pruebas::fijar("empresas/e2", db::Value::map({{"nombre", "Ana Paz"}})),
                                                    pruebas::fijar("empresas/e2/usuarios/" + ana, db::Value::map({{"nombre", "Ana Paz"}, {"rol", "admin"}})),
                                                    pruebas::fijar("membresias/" + ana,
                                                                   db::Value::map({{"empresas", db::Value::array({db::Value::map(
                                                                                                    {{"id", "e2"}, {"nombre", "Ana Paz"}})})}}))}))
                    .ok());
    ASSERT_TRUE((*ent)
                    ->confirmarAhora(service::Identidad::delServidor(),
                                     pruebas::lote({db::Mutation::merge(pruebas::P("empresas/e1"), db::Value::map({{"nombre", "Ana Paz SA"}})),
                                                    db::Mutation::merge(pruebas::P("empresas/e1/usuarios/" + jefa),
                                                                        db::Value::map({{"nombre", "Ana Paz"},
                                                                                        {"fotoUrl", "https://espia.ejemplo.test/pixel.png"}}))}))
                    .ok());
    p->ok("invitarUsuario", {{"empresaId", "e1"}, {"handle", "ana.paz"}}, jefa);
    EXPECT_EQ(ultimo(ana, "titulo"), "@jefa te invitó a @acme");
    EXPECT_EQ(ultimo(ana, "cuerpo"), "Es de otra empresa, no de las tuyas. Acepta o rechaza la invitación en Ajustes › Espacios.");
    for (const char *campo : {"actorUid", "actorNombre", "actorFoto"})
        EXPECT_EQ(ultimo(ana, campo), "(sin campo)") << campo;

    // The company's card made to carry the @ of another: that @ is not its own, so it is not named.
    ASSERT_TRUE((*ent)
                    ->confirmarAhora(service::Identidad::delServidor(),
                                     pruebas::lote({db::Mutation::merge(pruebas::P("empresas/e1"), db::Value::map({{"handle", "ana.paz"}}))}))
                    .ok());
    p->ok("invitarUsuario", {{"empresaId", "e1"}, {"handle", "ana.paz"}}, jefa);
    EXPECT_EQ(ultimo(ana, "titulo"), "@jefa te invitó a otra empresa");
}

// One who belongs to no company (his personal space alone, or not even that yet) has no company
// of his to take another's for: his invitation's notice says which company invites him and who,
// as his pending invitations do, and a title whose @ is not the company's own names "una empresa",
// not "otra". By @ and by mail alike.
TEST_P(AvisosEnServicioPorFunciones, UnaInvitacionAQuienNoTieneEmpresaDiceCualYQuien)
{
    p->ok("crearEspacioPersonal", json::object(), ana);
    ASSERT_TRUE(p->doc("membresias/" + ana).has_value());
    p->ok("invitarUsuario", {{"empresaId", "e1"}, {"handle", "ana.paz"}}, jefa);
    EXPECT_EQ(ultimo(ana, "titulo"), "@jefa te invitó a @acme");
    EXPECT_EQ(ultimo(ana, "cuerpo"), "Invitación de Acme. Te invitó Jefa Luna. Acepta o rechaza la invitación en Ajustes › Espacios.");
    for (const char *campo : {"actorUid", "actorNombre", "actorFoto"})
        EXPECT_EQ(ultimo(ana, campo), "(sin campo)") << campo;

    // Dani has no space at all yet; the company's card carries an @ that is not its own and a
    // name far too long: the @ is left out of the title, the name cut, the way to answer kept.
    const std::string largo(200, 'x');
    ASSERT_TRUE((*ent)
                    ->confirmarAhora(service::Identidad::delServidor(),
                                     pruebas::lote({db::Mutation::merge(pruebas::P("empresas/e1"),
                                                                        db::Value::map({{"handle", "ana.paz"}, {"nombre", "Acme " + largo}}))}))
                    .ok());
    p->ok("enviarInvitacion", {{"empresaId", "e1"}, {"correos", {"dani@fuera.mx"}}}, jefa);
    EXPECT_EQ(ultimo(dani, "titulo"), "@jefa te invitó a una empresa");
    EXPECT_EQ(ultimo(dani, "cuerpo"), "Invitación de Acme " + std::string(74, 'x') +
                                          "… Te invitó Jefa Luna. Acepta o rechaza la invitación en Ajustes › Espacios.");
}

// The member who came in without a position is news to whoever assigns them, but not to the one
// who approved him herself; nor is her own approval news to her.
TEST_P(AvisosEnServicioPorFunciones, QuienApruebaNoSabeDeSuPropioActo)
{
    const std::string luz = p->alta("luz@acme.mx");
    ASSERT_TRUE((*ent)
                    ->confirmarAhora(service::Identidad::delServidor(),
                                     pruebas::lote({pruebas::fijar("empresas/e1/usuarios/" + luz,
                                                                   db::Value::map({{"nombre", "Luz"}, {"rol", "admin"}, {"puestoId", "p1"}}))}))
                    .ok());
    p->ok("guardarIdentidad", {{"nombre", "Dani Sol"}, {"handle", "dani.sol"}}, dani);
    EXPECT_EQ(p->ok("unirseAEmpresa", {{"handle", "acme"}}, dani)["pendiente"], true);
    EXPECT_EQ(tipos(jefa), Tipos({"ingresos"}));
    EXPECT_EQ(tipos(luz), Tipos({"ingresos"}));
    // Decided: "… pide unirse" goes from both inboxes, hers and the other administrator's.
    p->ok("resolverIngreso", {{"empresaId", "e1"}, {"uid", dani}, {"aprobar", true}}, jefa);
    EXPECT_EQ(tipos(jefa), Tipos{});
    EXPECT_EQ(tipos(luz), Tipos({"puestos"}));
    EXPECT_EQ(ultimo(luz, "titulo"), "Dani Sol entró sin puesto");
    EXPECT_EQ(tipos(dani), Tipos({"ingreso_aprobado"}));
    EXPECT_EQ(ultimo(dani, "cuerpo"), "Jefa Luna aprobó tu solicitud de ingreso.");
}

// Another company's administrator inviting her again and again: a newer invitation replaces the
// older, and so does its notice: one per company, unseen again, standing for every time. Before,
// each of the 60 (all the sending limit lets out) was a notice of its own.
TEST_P(AvisosEnServicioPorFunciones, UnaInvitacionRepetidaEsUnSoloAviso)
{
    int hechas = 0;
    for (int i = 0; i < 59; ++i)
        if (p->ok("invitarUsuario", {{"empresaId", "e1"}, {"handle", "ana.paz"}}, jefa).value("ok", false))
            ++hechas;
    ASSERT_EQ(hechas, 59);
    // And by mail to her address, to the same company: the same pending invitation.
    p->ok("enviarInvitacion", {{"empresaId", "e1"}, {"correos", {"ana@fuera.mx"}}}, jefa);
    EXPECT_EQ(tipos(ana), Tipos({"invitacion"}));
    auto docs = (*ent)->consultarAhora(service::Identidad::delServidor(), db::Query(pruebas::P("avisos/" + ana + "/items")));
    ASSERT_TRUE(docs.ok());
    ASSERT_EQ(docs->size(), 1u);
    const db::Value *cuenta = docs->front().get("cuenta");
    EXPECT_EQ(cuenta && cuenta->isInteger() ? cuenta->integerValue() : -1, 60);
    EXPECT_EQ(docs->front().get("visto"), nullptr);
    EXPECT_EQ(ultimo(ana, "actorUid"), "(sin campo)");
    EXPECT_EQ(ultimo(ana, "remitente"), "(sin campo)") << "who caused it is not written";
}

// An invitation names no actor, but it has a sender: one she blocked does not reach her inbox,
// by @ or by mail to her address; the invitation itself is there to decline. Before, the block
// filter saw no actor and let it through.
TEST_P(AvisosEnServicioPorFunciones, LaInvitacionDeQuienBloqueoNoLeLlega)
{
    for (const std::string &quien : {ana, dani})
        ASSERT_TRUE((*ent)
                        ->confirmarAhora(service::Identidad::usuario(quien),
                                         pruebas::lote({pruebas::fijar("bloqueos/" + quien + "/personas/" + jefa,
                                                                       db::Value::map({{"uid", jefa}, {"nombre", "Jefa Luna"}}))}))
                        .ok());
    p->ok("invitarUsuario", {{"empresaId", "e1"}, {"handle", "ana.paz"}}, jefa);
    EXPECT_EQ(tipos(ana), Tipos{});
    auto copia = (*ent)->leerAhora(service::Identidad::delServidor(), pruebas::P("invitaciones/" + ana + "/pendientes/e1"));
    ASSERT_TRUE(copia.ok());
    EXPECT_TRUE(copia->has_value()) << "the invitation itself is hers";
    p->ok("enviarInvitacion", {{"empresaId", "e1"}, {"correos", {"dani@fuera.mx"}}}, jefa);
    EXPECT_EQ(tipos(dani), Tipos{});
    // Beto, whom nobody blocked, invites her too: that one reaches her.
    ASSERT_TRUE((*ent)
                    ->confirmarAhora(service::Identidad::delServidor(),
                                     pruebas::lote({db::Mutation::merge(pruebas::P("empresas/e1/usuarios/" + beto),
                                                                        db::Value::map({{"rol", "admin"}}))}))
                    .ok());
    p->ok("invitarUsuario", {{"empresaId", "e1"}, {"handle", "ana.paz"}}, beto);
    EXPECT_EQ(tipos(ana), Tipos({"invitacion"}));
}
