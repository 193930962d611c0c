// Who may change a company, its configuration and its members' places, through a real
// service: a plain member, an administrator, and the server.
#include "Ayudas.h"

#include "platform/db/FieldPath.h"

using namespace service;
using namespace pruebas;
using db::Value;

namespace {

// Ana is a plain member of e1, Jefa its administrator; Otro administers e2 only.

db::Mutation fusionar(const std::string &ruta, Value campos)
{
    // A merge carries plain values only and changes just the fields in the map; removing a field
    // needs actualizar(), and replacing the whole document needs fijar().
    return db::Mutation::merge(P(ruta), std::move(campos));
}

// Takes the path and the value as FieldPath and FieldInput so that one helper serves three kinds
// of row: a plain value such as Value("admin"), a deleteField() marker that removes the field, and
// a nested path such as prefsNotif.tareas that reaches one key inside a map.
db::Mutation actualizar(const std::string &ruta, db::FieldPath campo, db::FieldInput valor)
{
    return *db::Mutation::update(P(ruta), db::FieldInputs{{std::move(campo), std::move(valor)}});
}

db::Mutation borrar(const std::string &ruta)
{
    return db::Mutation::deleteDocument(P(ruta));
}

// Acme (e1): Jefa administers it, Ana and Beto are plain members; Otro administers e2.
struct EmpresaConMiembros : Entorno {
    // The Sqlite default lets the plain TEST cases declare the fixture without arguments, while
    // the TEST_P cases pass GetParam() and so run the same company on each store.
    explicit EmpresaConMiembros(TipoDeposito tipo = TipoDeposito::Sqlite) : Entorno(tipo)
    {
        // The seed goes in as the server because creating companies and member cards is refused to
        // users, an administrator included. The tables below expect these exact values. What is
        // left out counts too: Beto has no puestoId, and neither config/catalogos nor
        // empresasPublicas/e1 exists, so a refused write there must read back as "(sin campo)" or
        // "(no existe)".
        auto r = servicio->confirmarAhora(
            kServidor,
            lote({fijar("empresas/e1", Value::map({{"nombre", "Acme"}, {"codigoInvitacion", "AB-12"},
                                                    {"requiereAprobacion", true}})),
                  fijar("empresas/e1/usuarios/jefa", Value::map({{"nombre", "Jefa"}, {"rol", "admin"}})),
                  fijar("empresas/e1/usuarios/ana", Value::map({{"nombre", "Ana"}, {"rol", "member"}, {"puestoId", "p1"}})),
                  fijar("empresas/e1/usuarios/beto", Value::map({{"nombre", "Beto"}, {"rol", "member"}})),
                  fijar("empresas/e1/config/permisos", Value::map({{"base", Value::map({{"crearGrupos", false}})}})),
                  fijar("empresas/e2", Value::map({{"nombre", "Beta"}})),
                  fijar("empresas/e2/usuarios/otro", Value::map({{"nombre", "Otro"}, {"rol", "admin"}}))}));
        // ASSERT_TRUE returns from the enclosing function and so cannot be used in a constructor.
        // A seed that fails is reported here, with the error text read only in that case, and the
        // test goes on to run its rows.
        EXPECT_TRUE(r.ok()) << r.error().message();
    }

    // A field as the server reads it ("(no existe)" for a missing document, "(sin campo)").
    std::string campo(const std::string &ruta, const char *nombre)
    {
        // Reading as the server shows what the store holds whatever the row's user may read. A
        // read that fails and a document that is absent both come back as "(no existe)".
        auto d = servicio->leerAhora(kServidor, P(ruta));
        if (!d.ok() || !*d)
            return "(no existe)";
        // The rows name top-level fields. A write to a nested key is therefore checked through its
        // whole map: after setting prefsNotif.tareas, the row looks at prefsNotif and expects
        // "{tareas: false}".
        const Value *v = (*d)->get(std::string_view(nombre));
        if (!v)
            return "(sin campo)";
        // Top-level strings come back bare and everything else as debug text, so the tables write
        // member for a string, true for a boolean and {crearGrupos: false} for a map. Strings
        // inside a map keep their quotes, as in {menciones: "no"}.
        return v->isString() ? v->stringValue() : v->debugString();
    }
};

// One row of a table: who writes what, and what one field must hold afterwards. The text members
// are borrowed pointers, so whatever they point to has to outlive the table; literals do, and a
// computed text needs a named string declared before it.
struct Intento {
    const char *caso;
    Identidad quien;
    // All the writes of a row go in one batch, accepted or refused as a whole. With several
    // writes, ruta and campo point at the one that tells the outcome: in the row where Ana makes
    // herself admin and changes the code, the check looks at the company's code and not at her
    // role.
    std::vector<db::Mutation> escrituras;
    const char *ruta;    // where to look afterwards
    const char *campo;
    // For a refused row this is what the field held before the attempt, from the seed or from an
    // earlier table; for a permitted row it is the value just written. It is compared as text in
    // the form campo() gives.
    const char *queda;   // the value the field holds afterwards
};

// Runs a whole table in which either every row must pass or every row must be refused. The rows
// share one company and nothing is undone between them, so a permitted row changes the ground for
// those after it and its place in the table matters.
void probar(EmpresaConMiembros &s, const std::vector<Intento> &intentos, bool permitidos)
{
    for (const Intento &i : intentos) {
        // On a refusal the code is compared too, so a write that fails for another reason, such as
        // a bad path, does not count as a denial. An accepted write is read as 0, which avoids
        // asking a successful result for its error and still differs from PermissionDenied.
        auto r = s->confirmarAhora(i.quien, lote(i.escrituras));
        if (permitidos)
            EXPECT_TRUE(r.ok()) << i.caso << ": " << r.error().message();
        else
            EXPECT_EQ(r.ok() ? 0 : int(r.error().code()), int(db::Code::PermissionDenied)) << i.caso;
        // Runs in both modes, because the result alone is not enough: a refused batch must have
        // left the stored value alone, and an accepted one must really have written it.
        EXPECT_EQ(s.campo(i.ruta, i.campo), i.queda) << i.caso;
    }
}

// The member cards on either store.
struct FichaPropia : ConDeposito {};
DEPOSITOS_DE_PRUEBA(FichaPropia);

} // namespace

// The same protected data is attacked by each kind of write, since a rule that looked only at
// merges would miss the others: merge, single-field update, field removal, whole-document set and
// delete. Each row must be refused and leave its field as seeded.
TEST(ReglasEmpresa, UnMiembroNoSeHaceAdminNiTocaLaEmpresa)
{
    EmpresaConMiembros s;
    // No row is meant to write anything, so each expects the seeded value whatever its position.
    // The attempts on the invitation code use different texts, MIO-1, MIO-2 and E2, so if one got
    // through, the value found would tell which.
    const std::vector<Intento> intentos = {
        {"hacerse admin", kAna, {fusionar("empresas/e1/usuarios/ana", Value::map({{"rol", "admin"}}))},
         "empresas/e1/usuarios/ana", "rol", "member"},
        {"hacerse admin con update", kAna,
         {actualizar("empresas/e1/usuarios/ana", db::FieldPath::field("rol"), Value("admin"))},
         "empresas/e1/usuarios/ana", "rol", "member"},
        {"quitarse el rol", kAna,
         {actualizar("empresas/e1/usuarios/ana", db::FieldPath::field("rol"), db::FieldValue::deleteField())},
         "empresas/e1/usuarios/ana", "rol", "member"},
        {"cambiarse el puesto", kAna, {fusionar("empresas/e1/usuarios/ana", Value::map({{"puestoId", "p9"}}))},
         "empresas/e1/usuarios/ana", "puestoId", "p1"},
        {"bajar a la admin", kAna, {fusionar("empresas/e1/usuarios/jefa", Value::map({{"rol", "member"}}))},
         "empresas/e1/usuarios/jefa", "rol", "admin"},
        {"dar puesto a otro", kAna, {fusionar("empresas/e1/usuarios/beto", Value::map({{"puestoId", "p1"}}))},
         "empresas/e1/usuarios/beto", "puestoId", "(sin campo)"},
        {"renombrar a otro", kAna, {fusionar("empresas/e1/usuarios/beto", Value::map({{"nombre", "Bobo"}}))},
         "empresas/e1/usuarios/beto", "nombre", "Beto"},
        {"cambiar la foto de otro", kAna,
         {fusionar("empresas/e1/usuarios/beto", Value::map({{"fotoUrl", "https://x/feo.png"}}))},
         "empresas/e1/usuarios/beto", "fotoUrl", "(sin campo)"},
        // Presence is what a member's own sessions say (receipts read it): nobody else sets it,
        // an administrator neither; the server writes it when his last channel closes.
        {"ponerle en línea a otro", kAna, {actualizar("empresas/e1/usuarios/beto", db::FieldPath::field("online"), Value(true))},
         "empresas/e1/usuarios/beto", "online", "(sin campo)"},
        {"sellarle la última vez a otro", kAna,
         {fusionar("empresas/e1/usuarios/beto", Value::map({{"ultVez", db::Timestamp::fromMillis(1'700'000'000'000)}}))},
         "empresas/e1/usuarios/beto", "ultVez", "(sin campo)"},
        {"la admin le pone en línea", kJefa,
         {fusionar("empresas/e1/usuarios/beto", Value::map({{"online", true}, {"ultVez", db::Timestamp::fromMillis(1'700'000'000'000)}}))},
         "empresas/e1/usuarios/beto", "online", "(sin campo)"},
        {"cambiar el código de invitación", kAna,
         {fusionar("empresas/e1", Value::map({{"codigoInvitacion", "MIO-1"}}))}, "empresas/e1", "codigoInvitacion",
         "AB-12"},
        {"quitar la aprobación de ingresos", kAna,
         {fusionar("empresas/e1", Value::map({{"requiereAprobacion", false}}))}, "empresas/e1", "requiereAprobacion",
         "true"},
        {"reescribir la empresa", kAna, {fijar("empresas/e1", Value::map({{"nombre", "Mía"}}))}, "empresas/e1",
         "nombre", "Acme"},
        {"borrar la empresa", kAna, {borrar("empresas/e1")}, "empresas/e1", "nombre", "Acme"},
        {"darse permisos", kAna,
         {fusionar("empresas/e1/config/permisos", Value::map({{"personas", Value::map({{"ana", Value::map({{"crearGrupos", true}})}})}}))},
         "empresas/e1/config/permisos", "personas", "(sin campo)"},
        {"crear otra configuración", kAna, {fijar("empresas/e1/config/catalogos", Value::map({{"areas", "x"}}))},
         "empresas/e1/config/catalogos", "areas", "(no existe)"},
        {"borrar los permisos", kAna, {borrar("empresas/e1/config/permisos")}, "empresas/e1/config/permisos", "base",
         "{crearGrupos: false}"},
        {"publicar otra ficha pública", kAna, {fijar("empresasPublicas/e1", Value::map({{"nombre", "Mía"}}))},
         "empresasPublicas/e1", "nombre", "(no existe)"},
        // The roles a batch starts from decide all of it: making oneself admin does not
        // open the rest of the batch.
        {"hacerse admin y cambiar el código en un lote", kAna,
         {fusionar("empresas/e1/usuarios/ana", Value::map({{"rol", "admin"}})),
          fusionar("empresas/e1", Value::map({{"codigoInvitacion", "MIO-2"}}))},
         "empresas/e1", "codigoInvitacion", "AB-12"},
        {"lo permitido no pasa junto a lo prohibido", kAna,
         {fusionar("empresas/e1/usuarios/ana", Value::map({{"estado", "ocupado"}, {"rol", "admin"}}))},
         "empresas/e1/usuarios/ana", "estado", "(sin campo)"},
        // An administrator of another company is nobody here; nor is an administrator the
        // server: creating and deleting companies and member documents stays with it.
        {"admin de otra empresa", kOtro, {fusionar("empresas/e1", Value::map({{"codigoInvitacion", "E2"}}))},
         "empresas/e1", "codigoInvitacion", "AB-12"},
        {"la admin borra la empresa", kJefa, {borrar("empresas/e1")}, "empresas/e1", "nombre", "Acme"},
        {"la admin da de alta a mano", kJefa,
         {fijar("empresas/e1/usuarios/amigo", Value::map({{"nombre", "Amigo"}, {"rol", "admin"}}))},
         "empresas/e1/usuarios/amigo", "rol", "(no existe)"},
        {"la admin borra una ficha", kJefa, {borrar("empresas/e1/usuarios/beto")}, "empresas/e1/usuarios/beto",
         "nombre", "Beto"},
        // The company said No to crearGrupos for everyone: a chat that is no direct one, note or
        // channel is a group.
        {"sin crearGrupos nadie abre un grupo", kAna,
         {fijar("empresas/e1/chats/c1", Value::map({{"titulo", "General"}}))}, "empresas/e1/chats/c1", "titulo",
         "(no existe)"},
    };
    // A row wrongly accepted can spoil those after it: if Ana did become administrator in the
    // first one, the later rows would be judged with her new role. When several fail, look at the
    // first.
    probar(s, intentos, false);
}

// This table is a sequence, and its order is part of the test. Ana's own rows come before her
// promotion, so that they pass on a member's rights; Jefa does all her administration before she
// lowers her own role; Ana's administrator rows follow; the deletion of the company is last
// because other rows need it.
TEST(ReglasEmpresa, CadaMiembroEditaSuFichaYLaAdminGestiona)
{
    EmpresaConMiembros s;
    // Several fields are followed across rows. requiereAprobacion is seeded true, Jefa sets it to
    // false, and Ana, promoted by then, sets it back to true, so her row shows a real change.
    // Ana's chat c1 has no marks and counts as a group, and it opens although the company's base
    // still says crearGrupos is false.
    const std::vector<Intento> intentos = {
        // A member's own card, his role left as it is.
        {"su foto y su estado", kAna,
         {fusionar("empresas/e1/usuarios/ana", Value::map({{"fotoUrl", "https://x/a.png"}, {"estado", "ocupado"}}))},
         "empresas/e1/usuarios/ana", "estado", "ocupado"},
        {"su perfil con el rol que ya tiene", kAna,
         {fusionar("empresas/e1/usuarios/ana", Value::map({{"telefono", "555"}, {"rol", "member"}}))},
         "empresas/e1/usuarios/ana", "telefono", "555"},
        {"su presencia", kAna,
         {actualizar("empresas/e1/usuarios/ana", db::FieldPath::field("online"), Value(true))},
         "empresas/e1/usuarios/ana", "online", "true"},
        {"lo demás de la empresa sigue siendo de todos", kAna,
         {fijar("empresas/e1/tableros/t1", Value::map({{"titulo", "General"}}))}, "empresas/e1/tableros/t1", "titulo",
         "General"},
        // The administrator's work.
        {"asciende a Ana", kJefa, {fusionar("empresas/e1/usuarios/ana", Value::map({{"rol", "admin"}}))},
         "empresas/e1/usuarios/ana", "rol", "admin"},
        {"da puesto a Beto", kJefa,
         {fusionar("empresas/e1/usuarios/beto", Value::map({{"puestoId", "p2"}, {"puesto", "Diseño"}}))},
         "empresas/e1/usuarios/beto", "puestoId", "p2"},
        {"renombra a Beto", kJefa, {fusionar("empresas/e1/usuarios/beto", Value::map({{"nombre", "Roberto"}}))},
         "empresas/e1/usuarios/beto", "nombre", "Roberto"},
        {"cambia el código", kJefa, {fusionar("empresas/e1", Value::map({{"codigoInvitacion", "CD-34"}}))},
         "empresas/e1", "codigoInvitacion", "CD-34"},
        {"quita la aprobación", kJefa, {fusionar("empresas/e1", Value::map({{"requiereAprobacion", false}}))},
         "empresas/e1", "requiereAprobacion", "false"},
        {"escribe la configuración", kJefa,
         {fijar("empresas/e1/config/catalogos", Value::map({{"areas", "Ventas"}}))}, "empresas/e1/config/catalogos",
         "areas", "Ventas"},
        {"publica la ficha", kJefa, {fijar("empresasPublicas/e1", Value::map({{"nombre", "Acme"}}))},
         "empresasPublicas/e1", "nombre", "Acme"},
        {"se baja a sí misma", kJefa, {fusionar("empresas/e1/usuarios/jefa", Value::map({{"rol", "member"}}))},
         "empresas/e1/usuarios/jefa", "rol", "member"},
        // Ana, administrator now, does what was refused to her before.
        {"Ana, ya admin, cambia la aprobación", kAna,
         {fusionar("empresas/e1", Value::map({{"requiereAprobacion", true}}))}, "empresas/e1", "requiereAprobacion",
         "true"},
        {"Ana, ya admin, abre un grupo sin crearGrupos", kAna,
         {fijar("empresas/e1/chats/c1", Value::map({{"titulo", "General"}}))}, "empresas/e1/chats/c1", "titulo",
         "General"},
        // The server alone deletes a company.
        {"el servidor borra la empresa", kServidor, {borrar("empresas/e1")}, "empresas/e1", "nombre", "(no existe)"},
    };
    // Passing true also checks the stored value after each acceptance, so the promotion of Ana is
    // known to have been written before the rows that depend on it.
    probar(s, intentos, true);
    // Jefa is a plain member now.
    auto r = s->confirmarAhora(kJefa, lote({fusionar("empresas/e1/config/permisos", Value::map({{"x", 1}}))}));
    // Shows that a role is read afresh for each batch: Jefa wrote under config earlier in this
    // test, and after lowering herself she is refused there. As in probar(), 0 stands for an
    // accepted write.
    EXPECT_EQ(r.ok() ? 0 : int(r.error().code()), int(db::Code::PermissionDenied));
}

// A transaction carries read versions besides its writes. The version given here is current, so
// the refusal can only come from the rules on roles and not from a stale read.
TEST(ReglasEmpresa, UnaTransaccionSeJuzgaIgual)
{
    EmpresaConMiembros s;
    // Read as Ana, because the version in the transaction has to be the one her own read returned.
    auto leida = s->leerAhora(kAna, P("empresas/e1/usuarios/ana"));
    // Both the read and the document in it must be there, since the next statement dereferences
    // them for the update time; the test stops here otherwise.
    ASSERT_TRUE(leida.ok() && *leida);
    // The first part lists the documents read with the update time seen, the second is the batch
    // to apply if they have not changed. The write is the same one the first test refuses outside
    // a transaction.
    db::Transaction t{{db::ReadVersion{P("empresas/e1/usuarios/ana"), (*leida)->updateTime()}},
                      lote({fusionar("empresas/e1/usuarios/ana", Value::map({{"rol", "admin"}}))})};
    auto r = s->confirmarAhora(kAna, t);
    // An ASSERT, since the next line reads error(), which only a failed result has.
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code(), db::Code::PermissionDenied);
    // Checks the store as well as the code, so that a refused transaction is known to have left no
    // partial write.
    EXPECT_EQ(s.campo("empresas/e1/usuarios/ana", "rol"), "member");
}

// A plain member changes in his own card only what the app writes there: his profile, presence,
// seen stamps and terms stamp. Anything else is refused (the whole batch), also beside allowed
// fields; an administrator's own card and other people's cards keep their rules.
TEST_P(FichaPropia, UnMiembroSoloEscribeEnSuFichaLosCamposDeLaApp)
{
    // The company is built inside the test body, so each store starts from its own seed and
    // nothing carries over from one parameter to the next.
    EmpresaConMiembros s(GetParam());
    const Value cuando(db::Timestamp::fromMillis(1'700'000'000'000));
    // The rows keep hora.c_str(), a pointer into this string, so it has to be declared before both
    // tables and stay unchanged while they are in use. It is the debug text because campo()
    // renders a timestamp that way.
    const std::string hora = cuando.debugString();
    // These rows also prepare the refused table. They leave Ana with estado "ocupado" and with bio
    // "Otra", which replaces the "Hola" of the first row. Another row sends puestoId "p1", equal
    // to what is stored, and must pass: a field outside the allowed ones is judged by whether it
    // changes, not by being mentioned.
    const std::vector<Intento> permitidos = {
        {"el perfil", kAna,
         {fusionar("empresas/e1/usuarios/ana",
                   Value::map({{"uid", "ana"}, {"telefono", "555"}, {"bio", "Hola"}, {"habilidades", Value::array({"Excel"})},
                               {"certificaciones", Value::array({})}, {"logros", Value::array({})}, {"actualizado", cuando},
                               {"cumple", "03-07"}, {"cumpleAnio", 1990}}))},
         "empresas/e1/usuarios/ana", "bio", "Hola"},
        {"estado, fondo y foto", kAna,
         {fusionar("empresas/e1/usuarios/ana",
                   Value::map({{"estado", "ocupado"}, {"estadoHasta", cuando}, {"fondoChat", "menta"},
                               {"fondoChatFoto", "https://x/f.jpg"}, {"fotoUrl", "https://x/a.png"}}))},
         "empresas/e1/usuarios/ana", "fondoChat", "menta"},
        {"un interruptor de avisos", kAna,
         {actualizar("empresas/e1/usuarios/ana", *db::FieldPath::parse("prefsNotif.tareas"), Value(false))},
         "empresas/e1/usuarios/ana", "prefsNotif", "{tareas: false}"},
        {"presencia", kAna,
         {actualizar("empresas/e1/usuarios/ana", db::FieldPath::field("online"), Value(true)),
          actualizar("empresas/e1/usuarios/ana", db::FieldPath::field("ultVez"), cuando)},
         "empresas/e1/usuarios/ana", "online", "true"},
        {"sellos de visto", kAna,
         {actualizar("empresas/e1/usuarios/ana", db::FieldPath::field("vistoFeedTs"), cuando),
          actualizar("empresas/e1/usuarios/ana", db::FieldPath::field("vistoEmpresaTs"), cuando)},
         "empresas/e1/usuarios/ana", "vistoFeedTs", hora.c_str()},
        {"sello de términos y color", kAna,
         {fusionar("empresas/e1/usuarios/ana", Value::map({{"terminosAceptados", true}, {"terminosVersion", "2025-01"},
                                                           {"terminosAceptadosTs", cuando}, {"color", 0xFF2BAE66}}))},
         "empresas/e1/usuarios/ana", "terminosVersion", "2025-01"},
        {"quitar su estado", kAna,
         {actualizar("empresas/e1/usuarios/ana", db::FieldPath::field("estadoHasta"), db::FieldValue::deleteField())},
         "empresas/e1/usuarios/ana", "estadoHasta", "(sin campo)"},
        {"un campo ajeno que ya estaba y no cambia", kAna,
         {fusionar("empresas/e1/usuarios/ana", Value::map({{"puestoId", "p1"}, {"bio", "Otra"}}))},
         "empresas/e1/usuarios/ana", "bio", "Otra"},
        // The administrator's own card, and another's card written by her.
        {"la admin en su ficha", kJefa, {fusionar("empresas/e1/usuarios/jefa", Value::map({{"extra", "x"}}))},
         "empresas/e1/usuarios/jefa", "extra", "x"},
        {"la admin en la de Beto", kJefa, {fusionar("empresas/e1/usuarios/beto", Value::map({{"ingreso", cuando}}))},
         "empresas/e1/usuarios/beto", "ingreso", hora.c_str()},
    };
    // Has to run before the refused table, whose expected values are the ones written here.
    probar(s, permitidos, true);

    // Each refused batch mixes the forbidden field in differently: alone, beside an allowed field
    // in one merge, in a second write, under a new map, or in a full rewrite. With estado
    // "reunion" and insignia "VIP" as two writes of one batch, estado must still read "ocupado".
    // The rewrite leaves out bio, so finding "Otra" proves that the card was not replaced.
    const std::vector<Intento> rechazados = {
        {"un campo inventado", kAna, {fusionar("empresas/e1/usuarios/ana", Value::map({{"ultimaVezFeed", cuando}}))},
         "empresas/e1/usuarios/ana", "ultimaVezFeed", "(sin campo)"},
        {"uno inventado junto a su bio", kAna,
         {fusionar("empresas/e1/usuarios/ana", Value::map({{"bio", "Nueva"}, {"insignia", "VIP"}}))},
         "empresas/e1/usuarios/ana", "bio", "Otra"},
        {"en un lote aparte", kAna,
         {fusionar("empresas/e1/usuarios/ana", Value::map({{"estado", "reunion"}})),
          actualizar("empresas/e1/usuarios/ana", db::FieldPath::field("insignia"), Value("VIP"))},
         "empresas/e1/usuarios/ana", "estado", "ocupado"},
        {"dentro de un mapa nuevo", kAna,
         {actualizar("empresas/e1/usuarios/ana", *db::FieldPath::parse("jornada.lunes"), Value("9-18"))},
         "empresas/e1/usuarios/ana", "jornada", "(sin campo)"},
        {"reescribir la ficha entera con uno inventado", kAna,
         {fijar("empresas/e1/usuarios/ana",
                Value::map({{"nombre", "Ana"}, {"rol", "member"}, {"puestoId", "p1"}, {"verificada", true}}))},
         "empresas/e1/usuarios/ana", "bio", "Otra"},
    };
    probar(s, rechazados, false);
}

// A member's notification switches and chat background are his own settings: an administrator, or
// someone who may edit other people's profiles, changes his card but never those. An old switch that
// is no boolean (the app reads it as on) does not lock him out of changing the others.
TEST_P(FichaPropia, LosAjustesDeCadaMiembroSonSuyos)
{
    // Starts from a fresh company, so Ana's card has no settings until the next statement adds
    // them.
    EmpresaConMiembros s(GetParam());
    // Only the server can prepare this state: the text "no" under menciones is a switch that is no
    // boolean, which Ana herself is refused when she tries one. Beto stays a plain member and gets
    // editarPerfilesAjenos through his own entry, so he stands for someone with that right but
    // without the administrator's role.
    auto r = s->confirmarAhora(
        kServidor, lote({fusionar("empresas/e1/usuarios/ana",
                                  Value::map({{"fondoChat", "menta"}, {"prefsNotif", Value::map({{"menciones", "no"}})}})),
                         fusionar("empresas/e1/config/permisos",
                                  Value::map({{"personas", Value::map({{"beto", Value::map({{"editarPerfilesAjenos", true}})}})}}))}));
    // Stops the test if the preparation failed, as every value expected below builds on it.
    ASSERT_TRUE(r.ok()) << r.error().message();
    // Jefa and Beto attempt the three kinds of change, setting, adding and removing, and the
    // settings must still read as prepared. The last row is Ana's own: owning the card does not
    // let her store "alto" as a new switch, so here the value is refused and not the writer.
    const std::vector<Intento> rechazados = {
        {"la admin apaga sus avisos", kJefa,
         {actualizar("empresas/e1/usuarios/ana", *db::FieldPath::parse("prefsNotif.tareas"), Value(false))},
         "empresas/e1/usuarios/ana", "prefsNotif", "{menciones: \"no\"}"},
        {"la admin le cambia el fondo", kJefa, {fusionar("empresas/e1/usuarios/ana", Value::map({{"fondoChat", "grafito"}}))},
         "empresas/e1/usuarios/ana", "fondoChat", "menta"},
        {"quien edita perfiles ajenos le pone una foto de fondo", Identidad::usuario("beto"),
         {fusionar("empresas/e1/usuarios/ana", Value::map({{"fondoChatFoto", "https://x/feo.jpg"}}))},
         "empresas/e1/usuarios/ana", "fondoChatFoto", "(sin campo)"},
        {"quien edita perfiles ajenos le quita el fondo", Identidad::usuario("beto"),
         {actualizar("empresas/e1/usuarios/ana", db::FieldPath::field("fondoChat"), db::FieldValue::deleteField())},
         "empresas/e1/usuarios/ana", "fondoChat", "menta"},
        {"ella misma escribe un interruptor que no es booleano", kAna,
         {actualizar("empresas/e1/usuarios/ana", *db::FieldPath::parse("prefsNotif.sonido"), Value("alto"))},
         "empresas/e1/usuarios/ana", "prefsNotif", "{menciones: \"no\"}"},
    };
    // The refused rows go first because they expect fondoChat to be "menta", and the permitted
    // table below changes it to "grafito".
    probar(s, rechazados, false);
    // Two rows repeat writes just refused to Jefa, prefsNotif.tareas set to false and fondoChat
    // set to "grafito", and pass for Ana, so the writer is what makes the difference. The update
    // by path adds its key beside the old one, which gives {menciones: "no", tareas: false}.
    const std::vector<Intento> permitidos = {
        // Another of his profile fields stays open to whoever edits other people's profiles.
        {"quien edita perfiles ajenos cambia su bio", Identidad::usuario("beto"),
         {fusionar("empresas/e1/usuarios/ana", Value::map({{"bio", "Corregida"}}))}, "empresas/e1/usuarios/ana", "bio",
         "Corregida"},
        {"ella apaga un aviso junto al viejo que no es booleano", kAna,
         {actualizar("empresas/e1/usuarios/ana", *db::FieldPath::parse("prefsNotif.tareas"), Value(false))},
         "empresas/e1/usuarios/ana", "prefsNotif", "{menciones: \"no\", tareas: false}"},
        {"ella cambia su fondo", kAna, {fusionar("empresas/e1/usuarios/ana", Value::map({{"fondoChat", "grafito"}}))},
         "empresas/e1/usuarios/ana", "fondoChat", "grafito"},
        {"la admin en sus propios ajustes", kJefa,
         {fusionar("empresas/e1/usuarios/jefa", Value::map({{"fondoChat", "cielo"}}))}, "empresas/e1/usuarios/jefa", "fondoChat",
         "cielo"},
    };
    // Jefa's row on her own card shows that the earlier refusals were about whose settings they
    // are: an administrator writes her own freely.
    probar(s, permitidos, true);
}
