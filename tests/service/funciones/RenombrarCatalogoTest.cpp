// renombrarValorCatalogo on a real service, on both stores: an area, department or branch renamed
// in the catalogue, in every profile and in every position that holds it, in one transaction, by
// whoever may; a refusal of any kind writes nothing anywhere.
#include "Ayudas.h"
#include "FuncionesPrueba.h"

#include "service/depositos/CamposDocumento.h"

using nlohmann::json;
using db::Value;

namespace {

// Opening hours as a rich catalogue entry stores them. The rename test reads `fin` back
// afterwards, so "15:00" shows that the entry kept its other fields.
Value horario(const char *inicio, const char *fin)
{
    return Value::map({{"inicio", inicio}, {"fin", fin}, {"dias", Value::array({1, 2, 3, 4, 5})}});
}

// Each test starts from one company, e1, whose data sets the cases apart: "Norte" is in both
// branch lists, as a key of `turnosSucursales`, in two profiles and in one position; Dani has
// "norte" in lower case; Eli's "Solo Perfil" is in no list; Cata gets `gestionarCatalogos` through
// her position `pc`, not through her role.
class RenombrarEnServicio : public pruebas::ConDeposito {
protected:
    void SetUp() override
    {
        ConDeposito::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // lines below would go on to build a service for a skipped test.
        if (IsSkipped())
            return;
        // The order matters: `documentos` is obtained from the running service, and `p` is built
        // on a reference to `*documentos`.
        ent = std::make_unique<pruebas::Entorno>(GetParam());
        documentos = service::documentosDe(*ent->servicio);
        p = std::make_unique<FuncionesPrueba>(GetParam(), *documentos);
        // A profile with the plain "member" role plus whatever fields the case needs; the
        // administrator is written out separately because her role differs.
        const auto miembro = [](const char *nombre, std::initializer_list<std::pair<const char *, Value>> mas) {
            db::MapEntries e{{"nombre", Value(nombre)}, {"rol", Value("member")}};
            for (const auto &[k, v] : mas)
                e.emplace_back(k, v);
            return Value(std::move(e));
        };
        // Seeded as the server in a single batch. The assertion is fatal, so if the batch is
        // refused the test body does not run against half-prepared data.
        ASSERT_TRUE(
            (*ent)
                ->confirmarAhora(
                    service::Identidad::delServidor(),
                    pruebas::lote(
                        {pruebas::fijar("empresas/e1", Value::map({{"nombre", "Acme"}})),
                         pruebas::fijar("empresas/e1/config/catalogos",
                                        Value::map({{"sucursales", Value::array({"Norte", "SUR", "Centro"})},
                                                    {"sucursalesRico",
                                                     Value::array({Value::map({{"nombre", "Norte"}, {"color", "verde"},
                                                                               {"horario", horario("07:00", "15:00")}}),
                                                                   Value::map({{"nombre", "SUR"}})})},
                                                    {"areas", Value::array({"Caja"})},
                                                    {"turnosSucursales",
                                                     Value::map({{"Norte", Value::map({{"principal", Value::map({{"nombre", "Alba"}})},
                                                                                       {"extra", Value::array({})}})}})}})),
                         pruebas::fijar("empresas/e1/config/permisos",
                                        Value::map({{"puestos", Value::map({{"pc", Value::map({{"gestionarCatalogos", true}})}})}})),
                         pruebas::fijar("empresas/e1/usuarios/jefa", Value::map({{"nombre", "Jefa"}, {"rol", "admin"}})),
                         pruebas::fijar("empresas/e1/usuarios/ana", miembro("Ana", {{"sucursal", Value("Norte")}})),
                         pruebas::fijar("empresas/e1/usuarios/bea",
                                        miembro("Bea", {{"sucursal", Value("Norte")}, {"activo", Value(false)}})),
                         pruebas::fijar("empresas/e1/usuarios/dani", miembro("Dani", {{"sucursal", Value("norte")}})),
                         pruebas::fijar("empresas/e1/usuarios/eli", miembro("Eli", {{"sucursal", Value("Solo Perfil")}})),
                         pruebas::fijar("empresas/e1/usuarios/cata", miembro("Cata", {{"puestoId", Value("pc")}})),
                         pruebas::fijar("empresas/e1/puestos/p1", Value::map({{"nombre", "Cajero"}, {"sucursal", "Norte"}})),
                         pruebas::fijar("empresas/e1/puestos/p2", Value::map({{"nombre", "Gerente"}, {"sucursal", "Centro"}})),
                         pruebas::fijar("empresas/e1/puestos/pc", Value::map({{"nombre", "Catálogos"}}))}))
                .ok());
    }

    std::string sucursal(const std::string &doc) { return p->texto("empresas/e1/" + doc, "sucursal"); }
    // The branch names of the catalogue: the plain list, then the rich one's.
    std::string catalogo()
    {
        // `d` has to outlive the loop, because `l` points into the document it holds.
        auto d = p->doc("empresas/e1/config/catalogos");
        std::string r;
        for (const char *k : {"sucursales", "sucursalesRico"}) {
            // The separator goes in only once something has been written. The seeded data gives
            // "Norte,SUR,Centro, | Norte,SUR,": a comma after each name, the last included.
            r += std::string(r.empty() ? "" : " | ");
            const db::Value *l = d ? d->get(std::string_view(k)) : nullptr;
            // A missing document, or a field that is not an array, counts as an empty list. Plain
            // entries are strings and rich ones are maps with a `nombre`, so both forms end up as
            // bare names.
            for (const db::Value &e : l && l->isArray() ? l->arrayValue() : std::vector<db::Value>())
                r += (e.isMap() ? std::string(service::texto(&e, "nombre")) : e.stringValue()) + ",";
        }
        return r;
    }
    // Everything the rename may touch, to compare before and after a refusal.
    std::string todo()
    {
        std::string r = catalogo();
        // Dani, Eli and p2 do not hold "Norte"; they are here so that a write to the wrong
        // document shows up too.
        for (const char *d : {"usuarios/ana", "usuarios/bea", "usuarios/dani", "usuarios/eli", "puestos/p1", "puestos/p2"})
            r += " " + sucursal(d);
        return r;
    }
    // Flattens the outcome to one string, "STATE: message" for an error and "OK" for anything
    // else, so a caller can match the whole text or just the state at its start.
    std::string estado(json datos, const std::string &uid)
    {
        auto r = p->llamar("renombrarValorCatalogo", std::move(datos), uid);
        const auto *e = std::get_if<service::ErrorFuncion>(&r);
        return e ? e->estado.toStdString() + ": " + e->mensaje.toStdString() : std::string("OK");
    }
    static json pedido(const char *viejo, const char *nuevo, const char *campo = "sucursales")
    {
        return {{"empresaId", "e1"}, {"campo", campo}, {"viejo", viejo}, {"nuevo", nuevo}};
    }

    // Members are destroyed in reverse order: `p` goes first, then the `documentos` it refers to,
    // and the service last. Keep this order.
    std::unique_ptr<pruebas::Entorno> ent;
    std::unique_ptr<service::DocumentosFunciones> documentos;
    std::unique_ptr<FuncionesPrueba> p;
};
DEPOSITOS_DE_PRUEBA(RenombrarEnServicio);

} // namespace

TEST_P(RenombrarEnServicio, ElAdministradorRenombraEnTodasPartesALaVez)
{
    // The spaces around the new name are deliberate: every check below expects "Boreal" without
    // them.
    const json r = p->ok("renombrarValorCatalogo", pedido("Norte", "  Boreal  "), "jefa");
    // The default of -1 makes a missing count fail, where 0 could pass for a real answer.
    EXPECT_EQ(r.value("perfiles", -1), 2) << "Ana and Bea (inactive members too)";
    EXPECT_EQ(r.value("puestos", -1), 1);
    EXPECT_EQ(catalogo(), "Boreal,SUR,Centro, | Boreal,SUR,");
    EXPECT_EQ(sucursal("usuarios/ana"), "Boreal");
    EXPECT_EQ(sucursal("usuarios/bea"), "Boreal");
    EXPECT_EQ(sucursal("usuarios/dani"), "norte") << "exact text only";
    EXPECT_EQ(sucursal("puestos/p1"), "Boreal");
    EXPECT_EQ(sucursal("puestos/p2"), "Centro");
    auto cat = p->doc("empresas/e1/config/catalogos");
    ASSERT_TRUE(cat);
    // Shifts are keyed by branch name, so here the rename has to move a map key with all that
    // hangs from it, not replace a string.
    EXPECT_FALSE(cat->get(*db::FieldPath::parse("turnosSucursales.Norte"))) << "the shifts left the old name";
    const db::Value *alba = cat->get(*db::FieldPath::parse("turnosSucursales.Boreal.principal.nombre"));
    ASSERT_TRUE(alba);
    EXPECT_EQ(alba->stringValue(), "Alba");
    // Index 0 also checks the order: "Norte" was the first rich entry, and its new name must stand
    // in the same place.
    const db::Value &rico = cat->get(std::string_view("sucursalesRico"))->arrayValue()[0];
    EXPECT_EQ(service::texto(&rico, "color"), "verde") << "colour and hours stay with the value";
    EXPECT_EQ(service::texto(service::campo(&rico, "horario"), "fin"), "15:00");
    // The member's workday in force follows in the same commit.
    auto ana = p->doc("empresas/e1/usuarios/ana");
    ASSERT_TRUE(ana);
    // Ana was seeded without a `jornada`. "Alba" is the name in the branch's `principal` shift,
    // which by now is stored under "Boreal".
    EXPECT_EQ(service::texto(service::campo(&ana->fields(), "jornada"), "sucursal"), "Boreal");
    EXPECT_EQ(service::texto(service::campo(&ana->fields(), "jornada"), "turnoNombre"), "Alba");

    // A value only profiles hold; a change of case of the same value; the old name with a space.
    EXPECT_EQ(p->ok("renombrarValorCatalogo", pedido("Solo Perfil", "Centro Histórico"), "jefa").value("perfiles", -1), 1);
    EXPECT_EQ(sucursal("usuarios/eli"), "Centro Histórico");
    // Builds on the first rename, which left "Boreal" in place. Names are compared with case aside
    // when looking for duplicates, yet the value being renamed must not clash with itself.
    p->ok("renombrarValorCatalogo", pedido("Boreal", "boreal"), "jefa");
    EXPECT_EQ(catalogo(), "boreal,SUR,Centro, | boreal,SUR,");
    // Once trimmed, the new name equals the old one: no profile is counted and p2 keeps "Centro".
    EXPECT_EQ(p->ok("renombrarValorCatalogo", pedido("Centro", "Centro "), "jefa").value("perfiles", -1), 0);
    EXPECT_EQ(sucursal("puestos/p2"), "Centro");
}

TEST_P(RenombrarEnServicio, UnaNegativaNoEscribeNadaEnNingunaParte)
{
    const std::string antes = todo();
    // `estado` is the expected start of the answer: the first row gives the full message, the
    // others only the state. An empty `uid` stands for nobody signed in. Jefa is an administrator
    // in e1 only, hence her refusal for e2.
    const struct {
        const char *nombre;
        json datos;
        const char *uid;
        const char *estado;
    } casos[] = {
        {"a name the catalogue has, case aside", pedido("Norte", "sur"), "jefa",
         "ALREADY_EXISTS: Ya existe «sur» en sucursales. Elige otro nombre."},
        {"another member's crafted call", pedido("Norte", "Boreal"), "ana", "PERMISSION_DENIED"},
        {"nobody signed in", pedido("Norte", "Boreal"), "", "UNAUTHENTICATED"},
        {"the catalogue's right alone, with profiles holding it", pedido("Norte", "Boreal"), "cata", "PERMISSION_DENIED"},
        {"not a catalogue field", pedido("Norte", "Boreal", "puestos"), "jefa", "INVALID_ARGUMENT"},
        {"a blank new name", pedido("Norte", "   "), "jefa", "INVALID_ARGUMENT"},
        {"another company's", {{"empresaId", "e2"}, {"campo", "sucursales"}, {"viejo", "Norte"}, {"nuevo", "B"}}, "jefa",
         "PERMISSION_DENIED"},
    };
    for (const auto &c : casos) {
        const std::string e = estado(c.datos, c.uid);
        // Cuts the answer to the length of the expected text, so "PERMISSION_DENIED" matches
        // whatever message follows it; an "OK" matches no row.
        EXPECT_EQ(e.substr(0, std::string(c.estado).size()), c.estado) << c.nombre << ": " << e;
        // Compared after each case with the same snapshot, taken before the first, so the failure
        // names the case that wrote something.
        EXPECT_EQ(todo(), antes) << c.nombre;
    }
    // The same holder of the catalogue's right renames a value nobody holds.
    EXPECT_EQ(estado(pedido("Caja", "Cajas", "areas"), "cata"), "OK");
}
