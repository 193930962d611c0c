// The management rights of config/permisos open a company's own records to the members they are
// granted to (and only to them), on both stores: the catalogue, positions, the company card and
// its join switch, member documents' reserved fields, join requests; the registers, the wiki
// and the requests in their authors' names; every record bounded. And the function that stores
// a branch's shifts.
#include "Ayudas.h"
#include "FuncionesPrueba.h"
#include "platform/db/Timestamp.h"

using namespace service;
using namespace pruebas;
using db::Value;

namespace {

// Jefa administers e1. Ana holds position p1 (manages the catalogue, the card, profiles), Bea
// position p2 (refused everything p1 has). Beto is a member of e2 only.
const Identidad kLuz = Identidad::usuario("luz");     // no position; her own entry approves join requests

// A right can be true, false or absent, and the three differ. Bea's false for crearWiki beats the
// true in base, whereas Luz, whose own entry does not mention it, still gets it from base.
Value derechos(std::initializer_list<std::pair<const char *, bool>> l)
{
    db::MapEntries e;
    for (const auto &[k, v] : l)
        e.emplace_back(k, v);
    return Value(std::move(e));
}

// Holds one seeded company for each store under test. The table tests below call SetUp again by
// hand before each row, so it has to work when run repeatedly on the same fixture object.
class DerechosEnServicio : public ConDeposito {
protected:
    void SetUp() override
    {
        ConDeposito::SetUp();
        if (IsSkipped())
            return;
        // On a repeated call this replaces the earlier environment. The new one is constructed
        // before the assignment destroys the old one, so for a moment both exist.
        e = std::make_unique<Entorno>(GetParam());
        // Rights come in three layers: base for everyone, puestos looked up by a member's
        // puestoId, and personas by uid. Ana gets hers through p1 and Luz through her personal
        // entry. Jefa appears in none of them: her access comes from the role "admin" in her
        // member document.
        const Value permisos = Value::map(
            {{"base", derechos({{"crearWiki", true}})},
             {"puestos", Value::map({{"p1", derechos({{"gestionarCatalogos", true},
                                                      {"gestionarPuestos", true},
                                                      {"editarInfoEmpresa", true},
                                                      {"editarPerfilesAjenos", true},
                                                      {"asignarPuestos", true}})},
                                     {"p2", derechos({{"crearWiki", false}, {"crearSolicitudes", false}})}})},
             {"personas", Value::map({{"luz", derechos({{"aprobarIngresos", true}, {"darDeBaja", true}})}})}});
        // The seeds give each person a distinct relation to the records: Ana created a1 and wrote
        // w1, Bea is responsible for a1 and asked for s1, and Jefa is the recipient of s1. Luz is
        // a plain member with no tie to them, and Beto exists only under e2. Changing one of these
        // fields changes what many rows below prove.
        auto r = (*e)->confirmarAhora(
            kServidor,
            lote({fijar("empresas/e1", Value::map({{"nombre", "Acme"}, {"codigoInvitacion", "ABC123"}})),
                  fijar("empresas/e1/usuarios/jefa", Value::map({{"nombre", "Jefa"}, {"rol", "admin"}})),
                  fijar("empresas/e1/usuarios/ana", Value::map({{"nombre", "Ana"}, {"puestoId", "p1"}})),
                  fijar("empresas/e1/usuarios/bea", Value::map({{"nombre", "Bea"}, {"puestoId", "p2"}})),
                  fijar("empresas/e1/usuarios/luz", Value::map({{"nombre", "Luz"}})),
                  fijar("empresas/e2/usuarios/beto", Value::map({{"nombre", "Beto"}})),
                  fijar("empresas/e1/config/permisos", permisos),
                  fijar("empresas/e1/config/catalogos", Value::map({{"areas", Value::array({"Ventas"})}})),
                  fijar("empresas/e1/puestos/p1", Value::map({{"nombre", "Gerente"}})),
                  fijar("empresas/e1/ingresos/zoe", Value::map({{"nombre", "Zoe"}, {"estado", "rechazado"}})),
                  fijar("empresas/e1/acuerdos/a1",
                        Value::map({{"titulo", "Entregar"}, {"creadorUid", "ana"}, {"responsables", Value::array({"bea"})}})),
                  fijar("empresas/e1/wiki/w1", Value::map({{"titulo", "Guía"}, {"autorUid", "ana"}})),
                  fijar("empresas/e1/solicitudes/s1",
                        Value::map({{"titulo", "Vacaciones"}, {"solicitanteUid", "bea"}, {"estado", "Nueva"},
                                    {"destinatarios", Value::array({"jefa"})}}))}));
        ASSERT_TRUE(r.ok()) << r.error().message();
    }

    // Sends one mutation as a batch of its own and reduces the result to a number: 0 when
    // accepted, otherwise the error code. The rows compare it with kSi and kNo, so kSi has to be
    // 0.
    int escribir(const Identidad &quien, db::Mutation m)
    {
        auto r = (*e)->confirmarAhora(quien, lote({std::move(m)}));
        return r.ok() ? 0 : int(r.error().code());
    }

    std::unique_ptr<Entorno> e;
};
DEPOSITOS_DE_PRUEBA(DerechosEnServicio);

// A merge leaves the fields it does not name as they were, so a row is judged on the fields it
// lists. For example, merging only "rol" into Bea's document keeps her nombre and puestoId.
db::Mutation fusionar(const std::string &ruta, Value v)
{
    return db::Mutation::merge(P(ruta), std::move(v));
}

db::Mutation borrar(const std::string &ruta)
{
    return db::Mutation::deleteDocument(P(ruta));
}

} // namespace

// Each row on a fresh company, so nothing of one leaks into the next.
TEST_P(DerechosEnServicio, LosDerechosAbrenLoQueConceden)
{
    // Far larger than a catalogue should be. Ana may edit the catalogue, so the row that uses this
    // text can be refused only for its size. That row's lambda captures it by reference, which
    // works because the loop runs while this variable is still in scope.
    const std::string largo(70000, 'x');
    // Rows mostly come in pairs that differ in one thing, either who writes or which field, so a
    // failure points at a single rule. The write is stored as a function and the mutation is built
    // only when its row runs.
    const struct {
        const char *nombre;
        Identidad quien;
        std::function<db::Mutation()> escritura;
        int codigo;
    } casos[] = {
        // The catalogue: areas, departments, branches.
        {"admin edita el catálogo", kJefa,
         [] { return fusionar("empresas/e1/config/catalogos", Value::map({{"areas", Value::array({"A", "B"})}})); }, kSi},
        {"puesto con derecho edita el catálogo", kAna,
         [] { return fusionar("empresas/e1/config/catalogos", Value::map({{"areas", Value::array({"A"})}})); }, kSi},
        {"puesto sin derecho no", kBea,
         [] { return fusionar("empresas/e1/config/catalogos", Value::map({{"areas", Value::array({"A"})}})); }, kNo},
        {"sin puesto no (por defecto)", kLuz,
         [] { return fusionar("empresas/e1/config/catalogos", Value::map({{"areas", Value::array({})}})); }, kNo},
        {"de otra empresa no", kBeto,
         [] { return fusionar("empresas/e1/config/catalogos", Value::map({{"areas", Value::array({})}})); }, kNo},
        {"catálogo desmedido no", kAna,
         [&] { return fusionar("empresas/e1/config/catalogos", Value::map({{"nota", largo}})); }, kNo},
        {"la matriz de permisos sigue siendo de administradores", kAna,
         [] { return fusionar("empresas/e1/config/permisos", Value::map({{"base", derechos({{"crearGrupos", false}})}})); },
         kNo},
        // Positions.
        {"puesto con derecho crea un puesto", kAna,
         [] { return fijar("empresas/e1/puestos/p9", Value::map({{"nombre", "Cajero"}})); }, kSi},
        {"sin derecho no crea", kBea, [] { return fijar("empresas/e1/puestos/p9", Value::map({{"nombre", "X"}})); }, kNo},
        {"sin derecho no borra", kLuz, [] { return borrar("empresas/e1/puestos/p1"); }, kNo},
        {"con derecho borra", kAna, [] { return borrar("empresas/e1/puestos/p1"); }, kSi},
        // The company card, its join switch and its invitation code.
        {"con derecho edita la misión", kAna,
         [] { return fusionar("empresas/e1", Value::map({{"mision", "Servir"}})); }, kSi},
        {"sin derecho no", kBea, [] { return fusionar("empresas/e1", Value::map({{"mision", "Servir"}})); }, kNo},
        {"la ficha con derecho no toca el código", kAna,
         [] { return fusionar("empresas/e1", Value::map({{"codigoInvitacion", "MIO"}})); }, kNo},
        {"la ficha con derecho no toca la aprobación", kAna,
         [] { return fusionar("empresas/e1", Value::map({{"requiereAprobacion", true}})); }, kNo},
        {"quien aprueba ingresos pone la aprobación", kLuz,
         [] { return fusionar("empresas/e1", Value::map({{"requiereAprobacion", true}})); }, kSi},
        {"admin cambia el código", kJefa,
         [] { return fusionar("empresas/e1", Value::map({{"codigoInvitacion", "XYZ"}})); }, kSi},
        {"nombre de empresa desmedido no", kAna,
         [] { return fusionar("empresas/e1", Value::map({{"nombre", std::string(300, 'a')}})); }, kNo},
        {"la ficha pública con derecho", kAna,
         [] { return fusionar("empresasPublicas/e1", Value::map({{"mision", "Servir"}})); }, kSi},
        {"la ficha pública sin derecho no", kBea,
         [] { return fusionar("empresasPublicas/e1", Value::map({{"mision", "Servir"}})); }, kNo},
        // The colour and the logo are the card's too; the public listing follows them.
        {"el color con derecho", kAna,
         [] { return fusionar("empresas/e1", Value::map({{"colorPrimario", std::int64_t(0xFFC62828)}})); }, kSi},
        {"el color sin derecho no", kBea,
         [] { return fusionar("empresas/e1", Value::map({{"colorPrimario", std::int64_t(0xFFC62828)}})); }, kNo},
        {"el logo con derecho", kAna,
         [] { return fusionar("empresas/e1", Value::map({{"fotoUrl", "https://x/logo.jpg"}})); }, kSi},
        {"el logo sin derecho no", kLuz,
         [] { return fusionar("empresas/e1", Value::map({{"fotoUrl", "https://x/logo.jpg"}})); }, kNo},
        {"el color público sin derecho no", kBea,
         [] { return fusionar("empresasPublicas/e1", Value::map({{"colorPrimario", std::int64_t(0xFFC62828)}})); }, kNo},
        {"el logo público de otra empresa no", kBeto,
         [] { return fusionar("empresasPublicas/e1", Value::map({{"fotoUrl", "https://x/logo.jpg"}})); }, kNo},
        // A member's own profile, as "Editar mi perfil" writes it, and nothing more.
        {"su perfil entero", kBea,
         [] {
             // Bea's position gives her no right over profiles; this passes because the document
             // is her own. The two rows after it send nombre alone, and then bio together with
             // area. The second shows that one field outside the permitted set refuses the whole
             // write, including the part that would pass alone. The timestamp is in milliseconds.
             return fusionar("empresas/e1/usuarios/bea",
                             Value::map({{"telefono", "555"}, {"bio", "Hola"}, {"habilidades", Value::array({"pan"})},
                                         {"certificaciones", Value::array({})}, {"logros", Value::array({"x"})},
                                         {"cumple", "03-07"}, {"cumpleAnio", 1990},
                                         {"actualizado", Value(db::Timestamp::fromMillis(1'700'000'000'000))}}));
         },
         kSi},
        {"su propio nombre no", kBea,
         [] { return fusionar("empresas/e1/usuarios/bea", Value::map({{"nombre", "Otra"}})); }, kNo},
        {"su perfil con su área no", kBea,
         [] { return fusionar("empresas/e1/usuarios/bea", Value::map({{"bio", "Hola"}, {"area", "Dirección"}})); }, kNo},
        // Member documents.
        {"cada uno su teléfono", kBea,
         [] { return fusionar("empresas/e1/usuarios/bea", Value::map({{"telefono", "555"}})); }, kSi},
        {"nadie su propio puesto sin derecho", kBea,
         [] { return fusionar("empresas/e1/usuarios/bea", Value::map({{"puestoId", "p1"}})); }, kNo},
        {"nadie su propio rol", kAna,
         [] { return fusionar("empresas/e1/usuarios/ana", Value::map({{"rol", "admin"}})); }, kNo},
        {"nadie se da de alta solo", kBea,
         [] { return fusionar("empresas/e1/usuarios/bea", Value::map({{"activo", true}})); }, kNo},
        {"el teléfono de otra sin derecho no", kBea,
         [] { return fusionar("empresas/e1/usuarios/luz", Value::map({{"telefono", "555"}})); }, kNo},
        {"el teléfono de otra con derecho", kAna,
         [] { return fusionar("empresas/e1/usuarios/luz", Value::map({{"telefono", "555"}})); }, kSi},
        {"asignar puesto con derecho", kAna,
         [] { return fusionar("empresas/e1/usuarios/bea", Value::map({{"puestoId", "p1"}})); }, kSi},
        {"ni con derechos el rol de otra", kAna,
         [] { return fusionar("empresas/e1/usuarios/bea", Value::map({{"rol", "admin"}})); }, kNo},
        {"dar de baja con derecho", kLuz,
         [] { return fusionar("empresas/e1/usuarios/bea", Value::map({{"activo", false}})); }, kSi},
        {"dar de baja sin derecho no", kAna,
         [] { return fusionar("empresas/e1/usuarios/bea", Value::map({{"activo", false}})); }, kNo},
        {"admin asigna puestos", kJefa,
         [] { return fusionar("empresas/e1/usuarios/ana", Value::map({{"puestoId", "p2"}})); }, kSi},
        // Join requests.
        {"quien aprueba ingresos levanta un rechazo", kLuz, [] { return borrar("empresas/e1/ingresos/zoe"); }, kSi},
        {"los demás no", kAna, [] { return borrar("empresas/e1/ingresos/zoe"); }, kNo},
        {"ni quien aprueba escribe una solicitud", kLuz,
         [] { return fusionar("empresas/e1/ingresos/zoe", Value::map({{"estado", "aprobado"}})); }, kNo},
        // Registers.
        {"un compromiso a su nombre", kBea,
         [] { return fijar("empresas/e1/acuerdos/a2", Value::map({{"titulo", "X"}, {"creadorUid", "bea"}})); }, kSi},
        {"un compromiso a nombre de otra no", kBea,
         [] { return fijar("empresas/e1/acuerdos/a2", Value::map({{"titulo", "X"}, {"creadorUid", "ana"}})); }, kNo},
        {"los responsables los cambia quien lo creó", kAna,
         [] { return fusionar("empresas/e1/acuerdos/a1", Value::map({{"responsables", Value::array({"luz"})}})); }, kSi},
        {"un responsable no cambia los responsables", kBea,
         [] { return fusionar("empresas/e1/acuerdos/a1", Value::map({{"responsables", Value::array({"luz"})}})); }, kNo},
        {"un responsable lo completa", kBea,
         [] { return fusionar("empresas/e1/acuerdos/a1", Value::map({{"estado", "Cumplido"}})); }, kSi},
        {"un responsable lo borra", kBea, [] { return borrar("empresas/e1/acuerdos/a1"); }, kSi},
        {"un ajeno no lo borra", kLuz, [] { return borrar("empresas/e1/acuerdos/a1"); }, kNo},
        {"su bitácora a su nombre", kLuz,
         [] { return fijar("empresas/e1/acuerdos/a1/actividad/x", Value::map({{"uid", "luz"}, {"tipo", "editado"}})); },
         kSi},
        {"su bitácora a nombre de otra no", kLuz,
         [] { return fijar("empresas/e1/acuerdos/a1/actividad/x", Value::map({{"uid", "ana"}, {"tipo", "editado"}})); },
         kNo},
        // The wiki.
        {"un artículo a su nombre", kLuz,
         [] { return fijar("empresas/e1/wiki/w2", Value::map({{"titulo", "T"}, {"autorUid", "luz"}})); }, kSi},
        {"sin derecho a crear en la wiki no", kBea,
         [] { return fijar("empresas/e1/wiki/w2", Value::map({{"titulo", "T"}, {"autorUid", "bea"}})); }, kNo},
        {"más de 20 versiones no", kAna,
         [] {
             // Twenty-one entries are one more than the limit. Ana wrote w1 and may edit it, so
             // the length of the list is what gets the write refused.
             std::vector<Value> v(21, Value::map({{"titulo", "v"}}));
             return fusionar("empresas/e1/wiki/w1", Value::map({{"versiones", Value(std::move(v))}}));
         },
         kNo},
        {"el artículo de otra no se borra sin derecho", kLuz, [] { return borrar("empresas/e1/wiki/w1"); }, kNo},
        {"su autora lo borra", kAna, [] { return borrar("empresas/e1/wiki/w1"); }, kSi},
        // Requests.
        {"una solicitud a su nombre", kLuz,
         [] { return fijar("empresas/e1/solicitudes/s2", Value::map({{"titulo", "T"}, {"solicitanteUid", "luz"}})); },
         kSi},
        {"sin derecho a pedir no", kBea,
         [] { return fijar("empresas/e1/solicitudes/s2", Value::map({{"titulo", "T"}, {"solicitanteUid", "bea"}})); },
         kNo},
        {"su destinataria la mueve", kJefa,
         [] { return fusionar("empresas/e1/solicitudes/s1", Value::map({{"estado", "Aprobada"}})); }, kSi},
        {"una ajena no la mueve", kAna,
         [] { return fusionar("empresas/e1/solicitudes/s1", Value::map({{"estado", "Aprobada"}})); }, kNo},
        {"nadie cambia quién la pidió", kBea,
         [] { return fusionar("empresas/e1/solicitudes/s1", Value::map({{"solicitanteUid", "ana"}})); }, kNo},
        {"quien la pidió la cancela", kBea, [] { return borrar("empresas/e1/solicitudes/s1"); }, kSi},
    };
    // The rows are independent, so they can be added, removed or reordered freely, as long as each
    // one relies on nothing but the seeds in SetUp.
    for (const auto &c : casos) {
        // Needed because accepted rows change what later rows depend on. "admin asigna puestos"
        // moves Ana to p2, which would take away her rights, and "un responsable lo borra" removes
        // a1 just before the next row tries to delete it. The test framework has already called
        // SetUp once, so the first row starts from a second fresh company.
        SetUp();
        EXPECT_EQ(escribir(c.quien, c.escritura()), c.codigo) << c.nombre;
    }
}

// A member given "Dar de baja" holds no post and no administrator's role while she is away: no
// crafted write gives her either, not even an administrator's; reactivating her is how she gets
// them back (her remembered role with it) and how her post can be assigned again.
TEST_P(DerechosEnServicio, QuienEstaDeBajaNoRecibePuestoNiRol)
{
    // Sol is not among the seeds. She starts on leave, with her administrator's role kept only in
    // rolAnterior and her post and area empty, so a role or post in a row below is something that
    // write tries to give her.
    const auto deBaja = [] {
        return fijar("empresas/e1/usuarios/sol", Value::map({{"nombre", "Sol"}, {"rol", "member"}, {"rolAnterior", "admin"},
                                                             {"activo", false}, {"puesto", ""}, {"area", ""}}));
    };
    // The accepted rows show where the line runs. What counts is the state after the write:
    // {activo: true, rol: "admin"} passes because she is active again in that same write, while
    // {rol: "admin"} alone leaves her away and is refused. Taking a role off, or changing her
    // phone, gives her nothing and passes.
    const struct {
        const char *nombre;
        Identidad quien;
        Value campos;
        int codigo;
    } casos[] = {
        {"admin la hace administradora", kJefa, Value::map({{"rol", "admin"}}), kNo},
        {"admin le da un puesto", kJefa, Value::map({{"puestoId", "p1"}, {"puesto", "Gerente"}}), kNo},
        {"admin le pone área y jefe", kJefa, Value::map({{"area", "Ventas"}, {"reportaA", "jefa"}}), kNo},
        {"quien asigna puestos le da uno", kAna, Value::map({{"puestoId", "p1"}}), kNo},
        {"admin la reactiva con su rol", kJefa, Value::map({{"activo", true}, {"rol", "admin"}}), kSi},
        {"admin la reactiva y le da puesto", kJefa, Value::map({{"activo", true}, {"puestoId", "p1"}}), kSi},
        {"quien da de baja la reactiva", kLuz, Value::map({{"activo", true}}), kSi},
        {"admin le quita el rol", kJefa, Value::map({{"rol", "member"}}), kSi},
        {"admin edita su teléfono", kJefa, Value::map({{"telefono", "555"}}), kSi},
    };
    for (const auto &c : casos) {
        // Starts over so that a row which reactivates Sol does not leave her active for the next
        // one.
        SetUp();
        // Written as the server, because this is a starting state and not something under test.
        // The assertion is fatal: without Sol's document on leave, the codes that follow would be
        // measuring another case.
        ASSERT_EQ(escribir(kServidor, deBaja()), kSi);
        EXPECT_EQ(escribir(c.quien, fusionar("empresas/e1/usuarios/sol", c.campos)), c.codigo) << c.nombre;
    }
    // Nor in the write that gives her leave: that one takes the role and the post away.
    const struct {
        // Here Bea starts out active, and the write itself sends her on leave. The first two rows
        // combine activo false with a role or a post and are refused even though Jefa is an
        // administrator. The last one empties puesto, keeps the old role in rolAnterior and sets
        // rol to "member", so it passes. It does not mention the puestoId "p2" stored for Bea, and
        // that does not hold it back.
        const char *nombre;
        Value campos;
        int codigo;
    } bajas[] = {
        {"la baja que le deja el rol", Value::map({{"activo", false}, {"rol", "admin"}}), kNo},
        {"la baja que le da un puesto", Value::map({{"activo", false}, {"puestoId", "p1"}}), kNo},
        {"la baja que libera el puesto", Value::map({{"activo", false}, {"puesto", ""}, {"rolAnterior", "admin"}, {"rol", "member"}}), kSi},
    };
    for (const auto &c : bajas) {
        // The last row really does put Bea on leave, so rows added after it depend on this reset
        // too.
        SetUp();
        EXPECT_EQ(escribir(kJefa, fusionar("empresas/e1/usuarios/bea", c.campos)), c.codigo) << c.nombre;
    }
}

// Reading follows the same rights: join requests only for whoever approves them.
TEST_P(DerechosEnServicio, LasSolicitudesDeIngresoLasLeeQuienLasAprueba)
{
    // Luz reads through the aprobarIngresos right in her personal entry and Jefa through her role.
    // A true ok() means the read was allowed; whether the document exists is a separate question,
    // which these two lines do not ask.
    EXPECT_TRUE((*e)->leerAhora(kLuz, P("empresas/e1/ingresos/zoe")).ok());
    EXPECT_TRUE((*e)->leerAhora(kJefa, P("empresas/e1/ingresos/zoe")).ok());
    auto r = (*e)->leerAhora(kAna, P("empresas/e1/ingresos/zoe"));
    // Fatal, because the next line asks for the error, which is there only when the read was
    // refused.
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(int(r.error().code()), kNo);
    // Listing the collection is judged as well as reading one document. Ana's query is refused
    // outright instead of coming back empty, so a caller must treat it as an error and not as "no
    // requests".
    auto q = (*e)->consultarAhora(kAna, db::Query(P("empresas/e1/ingresos")));
    EXPECT_FALSE(q.ok());
    EXPECT_TRUE((*e)->consultarAhora(kLuz, db::Query(P("empresas/e1/ingresos"))).ok());
}

// guardarTurnosSucursal: whoever manages the catalogue stores a branch's shifts (main shift's
// name and hours, further shifts with "t_" ids and an end time, days 1 to 7 ascending), moves them
// with a new name, and nobody else may.
TEST(GuardarTurnosSucursal, GuardaMueveYSoloConDerecho)
{
    using nlohmann::json;
    // This test uses a harness of its own instead of the fixture above, so it runs once and not
    // once per store. Its documents are placed directly, without passing through the access rules.
    FuncionesPrueba p;
    p.docs.poner("empresas/e1", Value::map({{"nombre", "Acme"}}));
    p.docs.poner("empresas/e1/usuarios/jefa", Value::map({{"rol", "admin"}}));
    p.docs.poner("empresas/e1/usuarios/ana", Value::map({{"puestoId", "p1"}}));
    p.docs.poner("empresas/e1/usuarios/bea", Value::map({{"rol", "member"}}));
    // Ana's right comes through her position p1. Bea is a plain member with no position, so
    // nothing grants her gestionarCatalogos.
    p.docs.poner("empresas/e1/config/permisos",
                 Value::map({{"puestos", Value::map({{"p1", Value::map({{"gestionarCatalogos", true}})}})}}));
    // A branch appears in three places: the plain list of names, the detailed list sucursalesRico,
    // and the map turnosSucursales keyed by name. Centro's colour and Norte's existing shift are
    // there so that the checks below can notice if saving Centro's shifts overwrites data that it
    // should keep.
    p.docs.poner("empresas/e1/config/catalogos",
                 Value::map({{"sucursales", Value::array({"Centro", "Norte"})},
                             {"sucursalesRico", Value::array({Value::map({{"nombre", "Centro"}, {"color", "azul"}}),
                                                              Value::map({{"nombre", "Norte"}})})},
                             {"turnosSucursales",
                              Value::map({{"Norte", Value::map({{"principal", Value::map({{"nombre", "Mañana"}})}})}})}}));
    // Each shift exercises a different clean-up. In the first, the name loses its outer spaces and
    // the days 5, 1, 1, 9 become 1, 5: sorted, without the repeat and without the 9, which is no
    // weekday. The second has an id without the "t_" prefix and an empty list of days, so it
    // receives a new id and all seven days. The third has no end time and is dropped.
    const json turnos = json::array(
        {{{"id", "principal"}, {"nombre", " Mañana "}, {"inicio", "08:00"}, {"fin", "14:00"}, {"dias", {5, 1, 1, 9}}},
         {{"id", "nuevo"}, {"nombre", "Tarde"}, {"inicio", "14:00"}, {"fin", "20:00"}, {"dias", json::array()}},
         {{"id", "t_x"}, {"nombre", "Sin fin"}, {"inicio", "20:00"}, {"fin", ""}}});
    // The spaces around the branch name are deliberate: the result is looked up further down under
    // "Centro".
    const json datos = {{"empresaId", "e1"}, {"sucursal", " Centro "}, {"turnos", turnos}};
    // The refusals run before the successful call: a member without the right, a call with no
    // user, and one with no branch. The last is made as Ana, who has the right, so its error can
    // only be about the arguments.
    EXPECT_EQ(p.error("guardarTurnosSucursal", datos, "bea").estado, "PERMISSION_DENIED");
    EXPECT_EQ(p.error("guardarTurnosSucursal", datos).estado, "UNAUTHENTICATED");
    EXPECT_EQ(p.error("guardarTurnosSucursal", {{"empresaId", "e1"}, {"turnos", turnos}}, "ana").estado,
              "INVALID_ARGUMENT");

    const json r = p.ok("guardarTurnosSucursal", datos, "ana");
    // Three shifts went in and two come out. The check is fatal because r is const, and indexing a
    // const json array past its end is undefined behaviour.
    ASSERT_EQ(r["turnos"].size(), 2u) << r.dump();
    EXPECT_EQ(r["turnos"][0]["id"], "principal");
    EXPECT_EQ(r["turnos"][0]["nombre"], "Mañana");
    EXPECT_EQ(r["turnos"][0]["dias"], json({1, 5}));
    // The new id is not known in advance, so only its prefix is checked; rfind with position 0
    // matches nowhere but at the start. The value is kept to show later that a rename does not
    // change it.
    const std::string idTarde = r["turnos"][1]["id"];
    EXPECT_EQ(idTarde.rfind("t_", 0), 0u);
    EXPECT_EQ(r["turnos"][1]["dias"], json({1, 2, 3, 4, 5, 6, 7}));

    // From here the stored document is checked, not the reply, since the function could return the
    // cleaned shifts and still save them wrongly.
    auto doc = p.doc("empresas/e1/config/catalogos");
    ASSERT_TRUE(doc);
    // The parsed path goes down one level at each dot, here to the map entry whose key is the
    // branch name. The pointer refers to data inside doc, so it must not be used once doc is
    // assigned again below.
    const db::Value *centro = doc->get(*db::FieldPath::parse("turnosSucursales.Centro"));
    ASSERT_TRUE(centro && centro->isMap());
    EXPECT_EQ(centro->get(*db::FieldPath::parse("principal.nombre"))->stringValue(), "Mañana");
    // The main shift is stored under "principal" and the further ones in the array "extra". Only
    // "Tarde" remains there, because the shift without an end was dropped.
    ASSERT_EQ(centro->get(std::string_view("extra"))->arrayValue().size(), 1u);
    // The main shift's hours are also copied into the branch's detailed entry as "horario": 14:00
    // is the end of the main shift, not of "Tarde", which ends at 20:00. Index 0 is Centro because
    // the seed lists it first and saving keeps that order.
    const db::Value *horario = doc->get(std::string_view("sucursalesRico"))->arrayValue()[0].get(std::string_view("horario"));
    ASSERT_TRUE(horario && horario->isMap());
    EXPECT_EQ(horario->get(std::string_view("fin"))->stringValue(), "14:00");
    // The detailed entry is completed, not replaced, so fields that the function does not handle
    // survive.
    EXPECT_EQ(doc->get(std::string_view("sucursalesRico"))->arrayValue()[0].get(std::string_view("color"))->stringValue(),
              "azul");
    EXPECT_TRUE(doc->get(*db::FieldPath::parse("turnosSucursales.Norte"))) << "other branches keep theirs";

    // Renamed: the shifts go with the new name, the old entry goes, the kept id stays.
    json otra = r["turnos"];
    // sucursal carries the new name and sucursalAnterior the key to move from. Jefa makes this
    // call, so it also shows that the administrator's role is enough without a position.
    p.ok("guardarTurnosSucursal", {{"empresaId", "e1"}, {"sucursal", "Centro Sur"}, {"sucursalAnterior", "Centro"},
                                   {"turnos", otra}},
         "jefa");
    doc = p.doc("empresas/e1/config/catalogos");
    EXPECT_FALSE(doc->get(*db::FieldPath::parse("turnosSucursales.Centro")));
    // The space in the branch name is an ordinary character in a path; only the dot separates
    // levels.
    const db::Value *sur = doc->get(*db::FieldPath::parse("turnosSucursales.Centro Sur"));
    ASSERT_TRUE(sur);
    // Compared with the id generated by the first call: an id that already starts with "t_" is
    // kept, so whatever refers to a shift by its id still finds it after the branch is renamed.
    EXPECT_EQ(sur->get(std::string_view("extra"))->arrayValue()[0].get(std::string_view("id"))->stringValue(), idTarde);

    // More than twenty shifts is refused; nothing is written.
    json muchos = json::array();
    // Counts from 0 to 20, which makes twenty-one. Each one has a "t_" id and an end time, so none
    // would be dropped for lacking an end and bring the list back within the limit.
    for (int i = 0; i < 21; ++i)
        muchos.push_back({{"id", "t_" + std::to_string(i)}, {"fin", "10:00"}});
    // Called as Ana, who may store shifts, so the refusal concerns the list and not her rights.
    // The whole call fails; the list is not cut down to the first twenty.
    EXPECT_EQ(p.error("guardarTurnosSucursal", {{"empresaId", "e1"}, {"sucursal", "Norte"}, {"turnos", muchos}}, "ana")
                  .estado,
              "INVALID_ARGUMENT");
}
