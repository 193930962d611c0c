// buscarGente: what each screen finds, the state and actions of each result,
// what the caller may do, the arguments refused and the searches allowance.
#include "FuncionesPrueba.h"

using db::Value;
using nlohmann::json;

namespace {

// Ana (caller, plain member of Acme e1) and the people and companies around her:
// Beto (free), Bea (already in Acme), Bruno (invited to Acme), Jefa (admin of
// Acme); companies Bebidas Sur (@bebidas) and Panadería Bé (@pan), plus Ana's
// personal space, never offered.
struct Vecindario : FuncionesPrueba {
    // These ids, returned by alta, serve both as the caller passed to ok and error and as the last
    // segment of document paths, as in "empresas/e1/usuarios/" + ana.
    std::string ana, beto, bea, bruno, jefa;
    Vecindario()
    {
        ana = alta("ana@prueba.test");
        beto = alta("beto@prueba.test");
        bea = alta("bea@prueba.test");
        bruno = alta("bruno@prueba.test");
        jefa = alta("jefa@prueba.test");
        // Ana's handle starts with "be" on purpose: a search for "be" would match her too, so her
        // absence from the expected rows shows that the caller is left out, not that the text
        // missed her.
        ok("guardarIdentidad", {{"nombre", "Ana"}, {"handle", "be.ana"}}, ana);
        ok("guardarIdentidad", {{"nombre", "Beto Ruiz"}, {"handle", "beto.ruiz"}}, beto);
        ok("guardarIdentidad", {{"nombre", "Bea"}, {"handle", "beatriz"}}, bea);
        // Bruno's name does not start with "be" but his handle does, so the rows for "be" find him
        // through the handle.
        ok("guardarIdentidad", {{"nombre", "Bruno"}, {"handle", "bernardo"}}, bruno);
        ok("guardarIdentidad", {{"nombre", "Jefa"}, {"handle", "jefa"}}, jefa);
        docs.poner("empresas/e1", Value::map({{"nombre", "Acme"}}));
        // The puestoId is what lets a permission given under puestos.p1 reach Ana in
        // PermisosDeQuienBusca.
        docs.poner("empresas/e1/usuarios/" + ana, Value::map({{"nombre", "Ana"}, {"rol", "member"}, {"puestoId", "p1"}}));
        docs.poner("empresas/e1/usuarios/" + bea, Value::map({{"nombre", "Bea"}, {"rol", "member"}}));
        docs.poner("empresas/e1/usuarios/" + jefa, Value::map({{"nombre", "Jefa"}, {"rol", "admin"}}));
        // Bruno is invited (the service's record); Beto wrote an invitation into his own
        // documents, which he may, and is not.
        docs.poner(service::Funciones::rutaInvitacionArroba(bruno, "e1"), Value::map({{"uid", bruno}, {"empresaId", "e1"}}));
        // Beto must stay "libre" in the invite rows. If the state were read from this path, which
        // belongs to the invited person, he would come out as "invitado".
        docs.poner("invitaciones/" + beto + "/pendientes/e1", Value::map({{"empresaNombre", "Acme"}}));
        docs.poner("membresias/" + ana, Value::map({{"empresas", Value(db::Array{Value::map({{"id", "e1"}, {"nombre", "Acme"}})})}}));
        // The public name differs from the "Acme" of the company's own document and has "Bebidas"
        // as its second word, so a search for "bebidas" finds this company as well as @bebidas.
        docs.poner("empresasPublicas/e1", Value::map({{"nombre", "Acme Bebidas"}, {"handle", "acme"}}));
        docs.poner("empresasPublicas/e2", Value::map({{"nombre", "Bebidas Sur"}, {"handle", "bebidas"}, {"industria", "Bebidas"}}));
        docs.poner("handles/bebidas", Value::map({{"tipo", "empresa"}, {"empresaId", "e2"}}));
        // No handles document is written for @pan, so the rows that expect this company reach it
        // through its name, accents ignored: "panaderia be" matches "Panadería Bé".
        docs.poner("empresasPublicas/e3", Value::map({{"nombre", "Panadería Bé"}, {"handle", "pan"}}));
        // The name would match both "be" and "bebidas", so its absence from the expected rows
        // comes from the exclusion of personal spaces and not from the text.
        docs.poner("empresasPublicas/personal_" + ana, Value::map({{"nombre", "Bebidas personales"}, {"handle", "yo"}}));
        docs.poner("handles/acme", Value::map({{"tipo", "empresa"}, {"empresaId", "e1"}}));
    }

    // refId → "estado|etiqueta|acciones" of each result, in order.
    std::vector<std::string> filas(const json &r)
    {
        std::vector<std::string> v;
        // A reply without "resultados" gives an empty list, the same as a reply with no results.
        for (const auto &f : r.value("resultados", json::array())) {
            std::string acciones;
            // Actions are joined in the order received, so the comparisons also fix the order in
            // which a result offers them.
            for (const auto &a : f["acciones"])
                acciones += (acciones.empty() ? "" : ",") + a.get<std::string>();
            // Beto, free to be invited, becomes "usuario:beto.ruiz|libre||invitar,verPerfil". The
            // label may be missing and then leaves two bars together; type, handle and state are
            // expected in every result.
            v.push_back(f["tipo"].get<std::string>() + ":" + f["handle"].get<std::string>() + "|"
                        + f["estado"].get<std::string>() + "|" + f.value("etiqueta", std::string()) + "|" + acciones);
        }
        return v;
    }
};

using Filas = std::vector<std::string>;

} // namespace

// Each row spoils one thing in an otherwise valid call, so the status can be put down to that
// thing. For "limite", 0, 51, "5" and 2.5 are refused here, while LimiteDeResultadosYDeBusquedas
// shows that 2 is accepted. The last row is well formed and fails on membership: Ana has no member
// document in e2.
TEST(FuncionesBusqueda, ArgumentosRechazados)
{
    Vecindario v;
    const struct {
        const char *nombre;
        json datos;
        bool anonimo;
        const char *estado;
    } casos[] = {
        {"sin sesión", {{"q", "be"}, {"contexto", "global"}}, true, "UNAUTHENTICATED"},
        {"contexto desconocido", {{"q", "be"}, {"contexto", "todo"}}, false, "INVALID_ARGUMENT"},
        {"sin contexto", {{"q", "be"}}, false, "INVALID_ARGUMENT"},
        {"solo otra cosa", {{"q", "be"}, {"contexto", "global"}, {"solo", "grupo"}}, false, "INVALID_ARGUMENT"},
        {"límite cero", {{"q", "be"}, {"contexto", "global"}, {"limite", 0}}, false, "INVALID_ARGUMENT"},
        {"límite excesivo", {{"q", "be"}, {"contexto", "global"}, {"limite", 51}}, false, "INVALID_ARGUMENT"},
        {"límite de texto", {{"q", "be"}, {"contexto", "global"}, {"limite", "5"}}, false, "INVALID_ARGUMENT"},
        {"límite decimal", {{"q", "be"}, {"contexto", "global"}, {"limite", 2.5}}, false, "INVALID_ARGUMENT"},
        {"texto demasiado largo", {{"q", std::string(101, 'b')}, {"contexto", "global"}}, false, "INVALID_ARGUMENT"},
        {"invitar sin empresa", {{"q", "be"}, {"contexto", "invitarEquipo"}}, false, "INVALID_ARGUMENT"},
        {"conectar sin empresa", {{"q", "be"}, {"contexto", "nuevaConexion"}}, false, "INVALID_ARGUMENT"},
        {"empresa con barra", {{"q", "be"}, {"contexto", "global"}, {"empresaId", "e1/x"}}, false, "INVALID_ARGUMENT"},
        {"invitar a una empresa ajena", {{"q", "be"}, {"contexto", "invitarEquipo"}, {"empresaId", "e2"}}, false,
         "PERMISSION_DENIED"},
    };
    for (const auto &c : casos) {
        // An empty uid makes the call without a session; the other rows call as Ana, so their
        // refusals come from the arguments or from her rights.
        const auto e = v.error("buscarGente", c.datos, c.anonimo ? std::string() : v.ana);
        EXPECT_EQ(e.estado.toStdString(), c.estado) << c.nombre;
        EXPECT_FALSE(e.mensaje.isEmpty()) << c.nombre;
    }
}

// The same person reads differently by screen. Bruno is "invitado" when inviting but "libre" in
// the global search, and Bea's "Ya está en el equipo" label is dropped there, although she is
// still "miembro". The connection search for "acme" finds nothing because Ana searches on behalf
// of that very company.
TEST(FuncionesBusqueda, CadaPantallaEncuentraLoSuyo)
{
    Vecindario v;
    const struct {
        const char *nombre;
        json datos;
        // Order counts. For "be", people come as beatriz, bernardo, beto.ruiz; among companies
        // @bebidas, whose handle begins with the text, comes before Acme Bebidas and Panadería Bé,
        // which match on a later word of their names.
        Filas filas;
        bool puedoInvitar, puedoConectar;
    } casos[] = {
        // Inviting: people only, never Ana herself; each in the state Acme sees them in.
        {"invitar por @",
         {{"q", "@Be"}, {"contexto", "invitarEquipo"}, {"empresaId", "e1"}},
         {"usuario:beatriz|miembro|Ya está en el equipo|mensaje,verPerfil",
          "usuario:bernardo|invitado|Invitación enviada|verPerfil", "usuario:beto.ruiz|libre||invitar,verPerfil"},
         true, false},
        {"invitar por handle exacto primero",
         {{"q", "beto.ruiz"}, {"contexto", "invitarEquipo"}, {"empresaId", "e1"}},
         {"usuario:beto.ruiz|libre||invitar,verPerfil"}, true, false},
        {"invitar por correo exacto",
         {{"q", " Beto@Prueba.test "}, {"contexto", "invitarEquipo"}, {"empresaId", "e1"}},
         {"usuario:beto.ruiz|libre||invitar,verPerfil"}, true, false},
        // Joining: companies only, by @ or by name; the personal space never.
        {"unirse por nombre",
         {{"q", "bebidas"}, {"contexto", "unirseEmpresa"}},
         {"empresa:bebidas|libre||pedirEntrar,verFicha", "empresa:acme|miembro|Ya eres miembro|cambiarAEmpresa"}, false,
         false},
        {"unirse sin acentos", {{"q", "panaderia be"}, {"contexto", "unirseEmpresa"}},
         {"empresa:pan|libre||pedirEntrar,verFicha"}, false, false},
        // A new connection: other companies only; a plain member may not connect.
        {"conexión",
         {{"q", "acme"}, {"contexto", "nuevaConexion"}, {"empresaId", "e1"}}, {}, true, false},
        {"conexión con otra",
         {{"q", "sur"}, {"contexto", "nuevaConexion"}, {"empresaId", "e1"}},
         {"empresa:bebidas|libre||verFicha"}, true, false},
        // Everything, restricted by "solo".
        {"global de personas",
         {{"q", "be"}, {"contexto", "global"}, {"empresaId", "e1"}, {"solo", "usuario"}},
         {"usuario:beatriz|miembro||mensaje,verPerfil", "usuario:bernardo|libre||verPerfil",
          "usuario:beto.ruiz|libre||verPerfil"},
         true, false},
        {"global de empresas", {{"q", "be"}, {"contexto", "global"}, {"solo", "empresa"}},
         {"empresa:bebidas|libre||verFicha", "empresa:acme|miembro||cambiarAEmpresa,verFicha",
          "empresa:pan|libre||verFicha"},
         false, false},
        {"texto en blanco", {{"q", " @ "}, {"contexto", "global"}}, {}, false, false},
    };
    for (const auto &c : casos) {
        const json r = v.ok("buscarGente", c.datos, v.ana);
        EXPECT_EQ(v.filas(r), c.filas) << c.nombre;
        // Permission to invite is about a company, so a search without empresaId must answer
        // false. The second condition holds a row to that even if it is flagged true; the rows
        // flagged true here do name a company.
        EXPECT_EQ(r["puedo"]["invitar"], c.puedoInvitar && c.datos.contains("empresaId")) << c.nombre;
        EXPECT_EQ(r["puedo"]["conectar"], c.puedoConectar) << c.nombre;
        // In the reply "limite" is a flag saying that the caller's searches are used up. In the
        // request the same word is a number, the most results wanted.
        EXPECT_EQ(r["limite"], false) << c.nombre;
        EXPECT_EQ(r["hayMas"], false) << c.nombre;
    }
}

// The join screen is told when its text is an invitation code or a join link rather than a name,
// so the sheet says to press "Unirme" instead of "Sin resultados"; other screens, names and a
// company's @ are never taken for one.
TEST(FuncionesBusqueda, UnirseReconoceCodigosYEnlaces)
{
    Vecindario v;
    const struct {
        const char *q;
        const char *contexto;
        const char *tipo;   // "" for no suggestion
        // A code comes back trimmed and in capitals, "  xusn-dpfs " as "XUSN-DPFS", while a link
        // comes back as typed. The refused codes lack a hyphen or the text on one side of it, have
        // a blank inside, use letters such as Ñ, or are too long. The same codigo parameter on
        // another host and path is not taken for a join link.
        const char *valor;
    } casos[] = {
        {"XUSN-DPFS", "unirseEmpresa", "codigo", "XUSN-DPFS"},
        {"  xusn-dpfs ", "unirseEmpresa", "codigo", "XUSN-DPFS"},
        {"AB-CD-EF", "unirseEmpresa", "codigo", "AB-CD-EF"},
        {"tandelo://unirse?codigo=XUSN-DPFS", "unirseEmpresa", "enlace", "tandelo://unirse?codigo=XUSN-DPFS"},
        {"https://tandelo.app/unirse?inv=abc123", "unirseEmpresa", "enlace", "https://tandelo.app/unirse?inv=abc123"},
        {"https://ejemplo.test/otra?codigo=XUSN-DPFS", "unirseEmpresa", "", ""},
        {"javascript:alert(1)", "unirseEmpresa", "", ""},
        {"XUSN", "unirseEmpresa", "", ""},
        {"XUSN-", "unirseEmpresa", "", ""},
        {"-DPFS", "unirseEmpresa", "", ""},
        {"XU SN-DPFS", "unirseEmpresa", "", ""},
        {"ÑAÑA-DPFS", "unirseEmpresa", "", ""},
        {"AAAAAAAAAAAAAAAA-BBBBBBBBBBBBBBBBB", "unirseEmpresa", "", ""},
        {"panaderia", "unirseEmpresa", "", ""},
        {"XUSN-DPFS", "global", "", ""},
    };
    for (const auto &c : casos) {
        const json r = v.ok("buscarGente", {{"q", c.q}, {"contexto", c.contexto}}, v.ana);
        // With no suggestion the key must be absent, not empty or null. The row ends here because
        // the checks below read that key.
        if (!*c.tipo) {
            EXPECT_FALSE(r.contains("sugerencia")) << c.q << " " << c.contexto;
            continue;
        }
        // This has to stop the test on failure: r is const, and reading a missing key of a const
        // json with [] is undefined behaviour.
        ASSERT_TRUE(r.contains("sugerencia")) << c.q;
        EXPECT_EQ(r["sugerencia"]["tipo"], c.tipo) << c.q;
        EXPECT_EQ(r["sugerencia"]["valor"], c.valor) << c.q;
        // A suggestion stands in for results, so the two are not expected together.
        EXPECT_TRUE(r["resultados"].empty()) << c.q;
    }
    // A company found by the text keeps its row: no suggestion then.
    const json conFilas = v.ok("buscarGente", {{"q", "bebidas"}, {"contexto", "unirseEmpresa"}}, v.ana);
    EXPECT_FALSE(conFilas.contains("sugerencia"));
}

// Searching is never refused for lack of permission in these rows: the same person or company is
// still found, and what changes is the "puedo" flags and the action offered on the result.
// Inviting is allowed by default and connecting is not.
TEST(FuncionesBusqueda, PermisosDeQuienBusca)
{
    Vecindario v;
    const json invitar = {{"q", "beto"}, {"contexto", "invitarEquipo"}, {"empresaId", "e1"}};
    const json conectar = {{"q", "sur"}, {"contexto", "nuevaConexion"}, {"empresaId", "e1"}};
    const struct {
        const char *nombre;
        // What the rows establish about precedence: an entry for the puesto beats the base (base
        // false, p1 true, so Ana may invite), an entry for the person beats the default in either
        // direction, and the admin role beats a base that says no.
        Value permisos;
        bool admin;
        bool puedoInvitar, puedoConectar;
    } casos[] = {
        {"por defecto", Value::map({}), false, true, false},
        {"la empresa no deja invitar", Value::map({{"base", Value::map({{"invitarPersonas", false}})}}), false, false,
         false},
        {"su puesto sí deja",
         Value::map({{"base", Value::map({{"invitarPersonas", false}})},
                     {"puestos", Value::map({{"p1", Value::map({{"invitarPersonas", true}})}})}}),
         false, true, false},
        {"a ella no", Value::map({{"personas", Value::map({{"ANA", Value::map({{"invitarPersonas", false}})}})}}), false,
         false, false},
        {"se le concede conectar",
         Value::map({{"personas", Value::map({{"ANA", Value::map({{"gestionarConexiones", true}})}})}}), false, true,
         true},
        {"administradora", Value::map({{"base", Value::map({{"invitarPersonas", false}})}}), true, true, true},
    };
    // Each row makes three searches as Ana, 18 for the six rows, within the 30 a minute she is
    // allowed. Past ten rows the replies would come back empty with "limite" set unless the clock
    // is moved.
    for (const auto &c : casos) {
        // "ANA" in a row stands for Ana's uid.
        Value permisos = c.permisos;
        if (const Value *personas = permisos.get(std::string_view("personas"))) {
            db::MapEntries e;
            for (const auto &[k, val] : personas->mapValue())
                e.emplace_back(k == "ANA" ? v.ana : k, val);
            // The map is rebuilt with "personas" alone, so a row that uses it cannot also set
            // "base" or "puestos": they would be dropped here.
            permisos = Value::map({{"personas", Value(std::move(e))}});
        }
        // The rows share one Vecindario and differ in these two documents, so both are written
        // before the searches. A permission remembered from the previous row would give the wrong
        // answer.
        v.docs.poner("empresas/e1/config/permisos", permisos);
        // The puesto is written again with the role, since the row that grants inviting through p1
        // depends on it.
        v.docs.poner("empresas/e1/usuarios/" + v.ana,
                     Value::map({{"rol", c.admin ? "admin" : "member"}, {"puestoId", "p1"}}));
        const json r = v.ok("buscarGente", invitar, v.ana);
        EXPECT_EQ(r["puedo"]["invitar"], c.puedoInvitar) << c.nombre;
        EXPECT_EQ(v.filas(r), Filas{c.puedoInvitar ? "usuario:beto.ruiz|libre||invitar,verPerfil"
                                                  : "usuario:beto.ruiz|libre||verPerfil"})
            << c.nombre;
        // An address is looked up only for someone who may invite.
        const json correo = v.ok("buscarGente", {{"q", "beto@prueba.test"}, {"contexto", "invitarEquipo"}, {"empresaId", "e1"}}, v.ana);
        // Unlike the search by handle above, which still shows Beto without the action, an address
        // gives no result at all to someone who may not invite, so it cannot be used to learn who
        // has an account.
        EXPECT_EQ(correo["resultados"].size(), c.puedoInvitar ? 1u : 0u) << c.nombre;
        const json k = v.ok("buscarGente", conectar, v.ana);
        EXPECT_EQ(k["puedo"]["conectar"], c.puedoConectar) << c.nombre;
        // The company stays in the results with its "verFicha" action; the permission adds
        // "conectar" in front of it.
        EXPECT_EQ(v.filas(k), Filas{c.puedoConectar ? "empresa:bebidas|libre||conectar,verFicha"
                                                   : "empresa:bebidas|libre||verFicha"})
            << c.nombre;
    }
}

// The same search is repeated around a change in the documents, so the state must be worked out at
// each call.
TEST(FuncionesBusqueda, EstadosQueCambianConLasAcciones)
{
    Vecindario v;
    const json unirse = {{"q", "sur"}, {"contexto", "unirseEmpresa"}};
    EXPECT_EQ(v.filas(v.ok("buscarGente", unirse, v.ana)), Filas{"empresa:bebidas|libre||pedirEntrar,verFicha"});
    // A pending request in the company's "ingresos" turns the result from "libre" to "pendiente"
    // and removes its actions, which is why the expected text ends in a bar.
    v.docs.poner("empresas/e2/ingresos/" + v.ana, Value::map({{"estado", "pendiente"}}));
    EXPECT_EQ(v.filas(v.ok("buscarGente", unirse, v.ana)), Filas{"empresa:bebidas|pendiente|Solicitud enviada|"});

    // An address without an account: nothing found, the address offered for an e-mail invitation.
    const json r = v.ok("buscarGente", {{"q", "nadie@prueba.test"}, {"contexto", "invitarEquipo"}, {"empresaId", "e1"}},
                        v.ana);
    EXPECT_TRUE(r["resultados"].empty());
    EXPECT_EQ(r["sugerencia"], (json{{"tipo", "correo"}, {"valor", "nadie@prueba.test"}}));
}

// One given "Dar de baja" keeps his member document, yet he is not in the team: found by his @ or
// by his name (the start of his @), he reads "Dado de baja" in a state of his own, with nothing to
// write to him, and the way back only for an administrator. Reactivated, he is a colleague again.
TEST(FuncionesBusqueda, UnoDadoDeBajaNoEstaEnElEquipo)
{
    Vecindario v;
    const std::string olga = v.alta("olga@prueba.test");
    v.ok("guardarIdentidad", {{"nombre", "Olga Vidal"}, {"handle", "olga.vidal"}}, olga);
    // The members in Vecindario have no "activo" field and count as active, so it is the explicit
    // false that puts Olga in the "baja" state.
    v.docs.poner("empresas/e1/usuarios/" + olga, Value::map({{"nombre", "Olga Vidal"}, {"rol", "member"}, {"activo", false}}));
    const struct {
        const char *nombre;
        const char *q;
        const char *contexto;
        bool comoJefa;
        // The label also appears in the global search, where an active member such as Bea has
        // none. None of these rows offers "mensaje" or "invitar".
        const char *fila;
    } casos[] = {
        {"su @, un miembro", "@olga.vidal", "invitarEquipo", false, "usuario:olga.vidal|baja|Dado de baja|verPerfil"},
        {"su nombre, un miembro", "Olga", "invitarEquipo", false, "usuario:olga.vidal|baja|Dado de baja|verPerfil"},
        {"su @, la administradora", "@olga.vidal", "invitarEquipo", true,
         "usuario:olga.vidal|baja|Dado de baja|reactivar,verPerfil"},
        {"su nombre, la administradora", "olga", "invitarEquipo", true,
         "usuario:olga.vidal|baja|Dado de baja|reactivar,verPerfil"},
        {"búsqueda global", "olga", "global", false, "usuario:olga.vidal|baja|Dado de baja|verPerfil"},
    };
    for (const auto &c : casos) {
        const json r = v.ok("buscarGente", {{"q", c.q}, {"contexto", c.contexto}, {"empresaId", "e1"}}, c.comoJefa ? v.jefa : v.ana);
        EXPECT_EQ(v.filas(r), Filas{c.fila}) << c.nombre;
    }
    // With "activo" true she reads like Bea, and "reactivar" is gone even though the administrator
    // is the one searching.
    v.docs.poner("empresas/e1/usuarios/" + olga, Value::map({{"nombre", "Olga Vidal"}, {"rol", "member"}, {"activo", true}}));
    EXPECT_EQ(v.filas(v.ok("buscarGente", {{"q", "olga"}, {"contexto", "invitarEquipo"}, {"empresaId", "e1"}}, v.jefa)),
              Filas{"usuario:olga.vidal|miembro|Ya está en el equipo|mensaje,verPerfil"});
}

TEST(FuncionesBusqueda, LimiteDeResultadosYDeBusquedas)
{
    Vecindario v;
    // Three people match "be" (beatriz, bernardo and beto.ruiz), so a limit of 2 leaves one out
    // and "hayMas" must be true. This call is also the first of Ana's thirty.
    const json pocos = {{"q", "be"}, {"contexto", "invitarEquipo"}, {"empresaId", "e1"}, {"limite", 2}};
    const json r = v.ok("buscarGente", pocos, v.ana);
    EXPECT_EQ(r["resultados"].size(), 2u);
    EXPECT_EQ(r["hayMas"], true);

    // 30 searches a minute; the blank ones do not count.
    const json una = {{"q", "beto"}, {"contexto", "global"}};
    // If these five counted, the allowance would run out inside the next loop: 1 + 5 + 29 is 35.
    for (int i = 0; i < 5; ++i)
        v.ok("buscarGente", {{"q", "  "}, {"contexto", "global"}}, v.ana);
    // Starting at 1 gives 29 searches, which with the one for "pocos" make exactly 30.
    for (int i = 1; i < 30; ++i)
        ASSERT_EQ(v.ok("buscarGente", una, v.ana)["limite"], false) << i;
    // The thirty-first search still answers normally, through ok and not as an error; the flag and
    // the empty results tell the screen what happened.
    const json tope = v.ok("buscarGente", una, v.ana);
    EXPECT_EQ(tope["limite"], true);
    EXPECT_TRUE(tope["resultados"].empty());
    // Others still search.
    EXPECT_EQ(v.ok("buscarGente", una, v.bea)["limite"], false);
    // A minute later, Ana searches again.
    v.cp.reloj.avanzar(60001);
    EXPECT_EQ(v.filas(v.ok("buscarGente", una, v.ana)), Filas{"usuario:beto.ruiz|libre||verPerfil"});
}
