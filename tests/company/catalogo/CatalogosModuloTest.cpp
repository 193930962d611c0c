// The catalogue module's core: the lists and counts it derives from the catalogue and the
// directory, its memo, its text and menu commands (stores fed by hand), and the rename of a value
// on a real embedded service.
#include "EntornoEmpresa.h"

#include "company/catalogo/CatalogoEmpresaStore.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/catalogo/CatalogosModuloEmp.h"
#include "theme/controles/TaComandosArea.h"

#include "support/EsperaEventos.h"

#include <QWidget>

#include <functional>

using db::Value;

namespace {

// The callback is applied after the defaults, so a test states just what makes its member special.
// An omitted callback leaves an active member with no branch, area or position.
MiembroDirectorioEmp m(const char *id, std::function<void(MiembroDirectorioEmp &)> f = {})
{
    MiembroDirectorioEmp r;
    r.id = QString::fromUtf8(id);
    r.nombre = r.id;
    if (f)
        f(r);
    return r;
}

// Level 1 and no branch unless given. Lower levels sort first, so the default places a position
// after one of level 0.
PuestoEmpresa puesto(const char *id, const char *nombre, int nivel = 1, const char *sucursal = "")
{
    PuestoEmpresa p;
    p.id = QString::fromUtf8(id);
    p.nombre = QString::fromUtf8(nombre);
    p.nivel = nivel;
    p.sucursal = QString::fromUtf8(sucursal);
    return p;
}

// Stores fed by hand: no listener, no service.
struct ModuloCatalogos : ::testing::Test {
    // Declared before the stores, which are built on its database and must be gone before it is.
    EntornoServicio e;
    CatalogoEmpresaStore cat{*e.db};
    DirectorioEmpresaStore dir{*e.db};
    void catalogo(Value v) { cat.aplicarCatalogos(std::move(v)); }
    // Each delivery replaces the whole list of members. The tables below rely on this to go from
    // one row to the next without people left over.
    void miembros(QList<MiembroDirectorioEmp> l) { dir.aplicar(std::move(l), {}); }
};

} // namespace

TEST_F(ModuloCatalogos, ValoresDelCatalogoYDeLosPerfiles)
{
    // "Centro 2" is in the rich list alone, without an entry in the plain one, and is still
    // expected among the values: the two lists are joined, not just matched.
    catalogo(Value::map({{"sucursales", Value::array({"Norte", "Centro 10"})},
                         {"sucursalesRico", Value::array({Value::map({{"nombre", "Centro 2"}, {"color", "verde"}})})},
                         {"areas", Value::array({"Ventas"})}}));
    // Two spellings of one branch, a branch no catalogue has, one held by an inactive member, and
    // a member with an area alone, who must not show up among the branches.
    miembros({m("a", [](auto &x) { x.sucursal = "norte"; }), m("b", [](auto &x) { x.sucursal = "Norte"; }),
              m("c", [](auto &x) { x.sucursal = "Zona Sur"; }), m("d", [](auto &x) { x.sucursal = "Oculta"; x.activo = false; }),
              m("e", [](auto &x) { x.area = "Ventas"; })});
    CatalogosModuloEmp mod("e1", true, *e.db, cat, dir);
    EXPECT_TRUE(mod.items().isEmpty()) << "the positions tab lists no values";
    mod.setPestana(PestanaCatalogo::sucursales);

    // The five values of the first row come from three places: Norte and Centro 10 from the plain
    // list, Centro 2 from the rich one, norte and Zona Sur from profiles. Numbers inside names
    // sort by value, so 2 comes before 10.
    const struct {
        const char *busqueda;
        QStringList valores;
    } casos[] = {
        {"", {"Centro 2", "Centro 10", "norte", "Norte", "Zona Sur"}},   // a case-only twin listed apart
        {" ", {"Centro 2", "Centro 10", "Zona Sur"}},                   // one space: names holding a space
        {"NOR", {"norte", "Norte"}},
        {"oculta", {}},                                                  // held only by an inactive member
    };
    for (const auto &c : casos) {
        mod.setBusqueda(QString::fromUtf8(c.busqueda));
        EXPECT_EQ(mod.valores(), c.valores) << "search «" << c.busqueda << "»";
    }
    // The items obey the search, so it has to be empty for the first one to be "Centro 2", the
    // entry with the colour.
    mod.setBusqueda("");
    EXPECT_EQ(mod.items().at(0).colorClave, "verde") << "the rich entry as stored";
    EXPECT_TRUE(mod.enCatalogo("Norte"));
    EXPECT_FALSE(mod.enCatalogo("norte")) << "only in a profile";
    EXPECT_FALSE(mod.enCatalogo("Ventas")) << "another catalogue's value";

    // The single selected value is derived on each question from the selection and the visible
    // list: it needs exactly one selected name, and that name must pass the search. These three
    // cases take one condition away at a time.
    mod.setSeleccion({"Zona Sur"});
    EXPECT_EQ(mod.valorSel(), std::optional<QString>("Zona Sur"));
    mod.setBusqueda("Centro");
    EXPECT_EQ(mod.valorSel(), std::nullopt) << "hidden by the search";
    mod.setBusqueda("");
    mod.setSeleccion({"Zona Sur", "Norte"});
    EXPECT_EQ(mod.valorSel(), std::nullopt) << "two selected";

    mod.setPestana(PestanaCatalogo::areas);
    EXPECT_TRUE(mod.seleccion().isEmpty()) << "a new tab clears the selection";
    // The tab decides which profile field the counts read. On areas it is "area", so member e, who
    // has no branch, is the one person counted for Ventas.
    EXPECT_EQ(mod.campoPerfil(), "area");
    EXPECT_EQ(mod.valores(), QStringList{"Ventas"});
    EXPECT_EQ(mod.cuantos("Ventas"), 1);
}

TEST_F(ModuloCatalogos, PersonasDeUnPuestoPorSuIdYPorSuNombre)
{
    cat.aplicarPuestos({puesto("p1", "Cajero")}, {});
    const auto conId = [](const char *id) { return m(id, [](auto &x) { x.puestoId = "p1"; }); };
    const auto conNombre = [](const char *id) { return m(id, [](auto &x) { x.puesto = "Cajero"; }); };
    // Tied by id and by name at once, as opposed to the two helpers above. Such a member must
    // count once: three of them give 3, where adding the two kinds of match would give 6.
    const auto conAmbos = [](const char *id) { return m(id, [](auto &x) { x.puestoId = "p1"; x.puesto = "Cajero"; }); };
    const auto deBaja = [](const char *id) { return m(id, [](auto &x) { x.puestoId = "p1"; x.puesto = "Cajero"; x.activo = false; }); };
    const struct {
        const char *que;
        QList<MiembroDirectorioEmp> gente;
        int esperado;
    } casos[] = {
        {"three with both", {conAmbos("a"), conAmbos("b"), conAmbos("c")}, 3},
        {"three with both, two by name", {conAmbos("a"), conAmbos("b"), conAmbos("c"), conNombre("d"), conNombre("e")}, 5},
        {"two by id, two by name", {conId("a"), conId("b"), conNombre("c"), conNombre("d")}, 2},
        {"inactive ones", {deBaja("a"), deBaja("b"), conId("c")}, 1},
        {"nobody", {}, 0},
    };
    // The module is built once, before any delivery, and asked again after each. A count
    // remembered from the row before would fail here, so this also checks that a delivery discards
    // it.
    CatalogosModuloEmp mod("e1", true, *e.db, cat, dir);
    for (const auto &c : casos) {
        miembros(c.gente);
        EXPECT_EQ(mod.cuantosPuesto(cat.puestos().front()), c.esperado) << c.que;
    }
}

TEST_F(ModuloCatalogos, PuestosDelMismoNivelPorNombreConSusNumerosComoNumeros)
{
    // Compared as plain text, "Cajero 10" would come before "Cajero 2". The names of p2 and p4
    // differ only in case, so they count as equal and need a stable sort to stay in the order
    // given.
    cat.aplicarPuestos({puesto("p1", "Cajero 10"), puesto("p2", "cajero 9"), puesto("p3", "Gerente", 0),
                        puesto("p4", "Cajero 9"), puesto("p5", "Cajero 2")},
                       {});
    QStringList ids;
    // Read straight from the store, with no module: the order is set there, and the module's list
    // follows it.
    for (const PuestoEmpresa &p : cat.puestos())
        ids << p.id;
    // level first; then 2 < 9 < 10, and the two names equal but for case keep the order they came in
    EXPECT_EQ(ids, (QStringList{"p3", "p5", "p2", "p4", "p1"}));
}

TEST_F(ModuloCatalogos, BusquedaDePuestosYLaMemoria)
{
    // The positions are given in the reverse of the expected order: Cajero has level 3 and Gerente
    // level 1. Their areas and branches differ as well, so a search that matches one cannot match
    // the other.
    PuestoEmpresa gerente = puesto("p2", "Gerente", 1, "Norte");
    gerente.area = "Ventas";
    cat.aplicarPuestos({puesto("p1", "Cajero", 3, "Centro"), gerente}, {});
    CatalogosModuloEmp mod("e1", true, *e.db, cat, dir);
    const auto nombres = [&] {
        QStringList r;
        for (const PuestoEmpresa &p : mod.puestos())
            r << p.nombre;
        return r;
    };
    EXPECT_EQ(nombres(), (QStringList{"Gerente", "Cajero"})) << "the store's order: level first";
    mod.setBusqueda("ventas");
    EXPECT_EQ(nombres(), QStringList{"Gerente"}) << "by its area";
    mod.setBusqueda("CENT");
    EXPECT_EQ(nombres(), QStringList{"Cajero"}) << "by its branch";

    // Read again and again, computed once; a delivery of either store computes again.
    const int antes = mod.recalculosPuestos();
    for (int i = 0; i < 5; ++i)
        mod.puestos();
    EXPECT_EQ(mod.recalculosPuestos(), antes);
    mod.setPestana(PestanaCatalogo::sucursales);
    // These two calls fill the memos on the new tab before the counters are noted. Without them
    // the first computation would be taken for a needless repeat.
    mod.items();
    mod.cuantos("Norte");
    const int items = mod.recalculosItems(), conteos = mod.recalculosConteos();
    // The names come from the items already computed, and the second count asks for another value
    // on purpose: the counts are worked out for all values at once, so a new name costs no new
    // pass.
    mod.valores();
    mod.cuantos("Centro");
    EXPECT_EQ(mod.recalculosItems(), items);
    EXPECT_EQ(mod.recalculosConteos(), conteos);
    // One delivery makes both memos out of date, and each is rebuilt once, when it is next read.
    // The counters must therefore go up by exactly one, not by one for every question.
    miembros({m("a", [](auto &x) { x.sucursal = "Centro"; })});
    EXPECT_EQ(mod.cuantos("Centro"), 1);
    EXPECT_EQ(mod.valores(), QStringList{"Centro"});
    EXPECT_EQ(mod.recalculosItems(), items + 1);
    EXPECT_EQ(mod.recalculosConteos(), conteos + 1);
}

TEST_F(ModuloCatalogos, TextoDelCatalogoYComandos)
{
    // Built before the stores hold anything and kept through the deliveries below, so the same
    // module must give the bare header first and the full text later.
    CatalogosModuloEmp vacio("e1", true, *e.db, cat, dir);
    EXPECT_EQ(vacio.catalogoTexto(), "Puesto\tNivel\tÁrea\tDepartamento\tSucursal\tPersonas") << "the header alone";

    catalogo(Value::map({{"sucursales", Value::array({"Norte", "Centro"})}}));
    cat.aplicarPuestos({puesto("p1", "Cajero", 3, "Norte")}, {});
    miembros({m("a", [](auto &x) { x.sucursal = "Norte"; x.puestoId = "p1"; }), m("b", [](auto &x) { x.sucursal = "Norte"; })});
    // One row per position with six columns. The empty area and department keep their tabs, so the
    // branch stays under its heading, and level 3 is written as "N3". One person counts: a, tied
    // by id; b shares just the branch.
    EXPECT_EQ(vacio.catalogoTexto(), "Puesto\tNivel\tÁrea\tDepartamento\tSucursal\tPersonas\nCajero\tN3\t\t\tNorte\t1");
    vacio.setPestana(PestanaCatalogo::sucursales);
    // On a values tab the text has two columns and lists a branch nobody holds with 0. Norte
    // counts both members, since here the branch matters and not the position.
    EXPECT_EQ(vacio.catalogoTexto(), "Sucursales\tPersonas\nCentro\t0\nNorte\t2");

    QWidget pantalla;
    // The titles depend on the tab, and what the commands do depends on the administrator flag.
    // The delete command is there for an administrator even with nothing selected, but asks for
    // confirmation only when there is something to delete.
    const struct {
        bool admin;
        PestanaCatalogo pestana;
        QString seleccionado;
        const char *tituloNuevo;
        const char *tituloEliminar;
        bool abreNuevo;
        bool conEliminar;
        bool pideConfirmar;
    } casos[] = {
        {true, PestanaCatalogo::puestos, "p1", "Nuevo puesto", "Eliminar el puesto", true, true, true},
        {true, PestanaCatalogo::departamentos, "", "Nueva departamento", "Quitar del catálogo", true, true, false},
        {true, PestanaCatalogo::sucursales, "Norte", "Nueva sucursal", "Quitar del catálogo", true, true, true},
        {true, PestanaCatalogo::sucursales, "", "Nueva sucursal", "Quitar del catálogo", true, true, false},
        {false, PestanaCatalogo::puestos, "p1", "Nuevo puesto", "Eliminar el puesto", false, false, false},
        {false, PestanaCatalogo::sucursales, "Norte", "Nueva sucursal", "Quitar del catálogo", false, false, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.tituloNuevo) + (c.admin ? " admin" : " member"));
        // A new module for every row: the flags checked below stay set once raised and would
        // otherwise carry over from one row to the next.
        CatalogosModuloEmp mod("e1", c.admin, *e.db, cat, dir);
        mod.setPestana(c.pestana);
        if (!c.seleccionado.isEmpty())
            mod.setSeleccion({c.seleccionado});
        TaComandosArea comandos(&pantalla);
        mod.cablearComandos(comandos);
        EXPECT_EQ(comandos.tituloNuevo, QString::fromUtf8(c.tituloNuevo));
        EXPECT_EQ(comandos.tituloEliminar, QString::fromUtf8(c.tituloEliminar));
        EXPECT_FALSE(comandos.tituloNuevoAlterno.has_value());
        // Called for members too, so the command must be filled in on every row. For a member it
        // runs and opens nothing, unlike the delete command, which is left empty.
        comandos.nuevo();
        EXPECT_EQ(mod.nuevoPuesto || mod.agregandoValor, c.abreNuevo);
        // The two flags share the work by tab: the positions tab opens the position editor and the
        // others open the add field. This tells them apart, which the check above does not.
        EXPECT_EQ(mod.nuevoPuesto, c.abreNuevo && c.pestana == PestanaCatalogo::puestos);
        comandos.buscar();
        EXPECT_TRUE(mod.buscando);
        EXPECT_EQ(bool(comandos.eliminar), c.conEliminar);
        // An empty std::function throws when called, so the rows of a member have to skip this
        // step.
        if (comandos.eliminar)
            comandos.eliminar();
        EXPECT_EQ(mod.confirmarBorrarPuesto.has_value() || mod.confirmarBorrarValor.has_value(), c.pideConfirmar);
    }
    // A value only in profiles cannot be taken off the catalogue.
    miembros({m("a", [](auto &x) { x.sucursal = "Solo perfil"; })});
    CatalogosModuloEmp mod("e1", true, *e.db, cat, dir);
    mod.setPestana(PestanaCatalogo::sucursales);
    mod.setSeleccion({"Solo perfil"});
    TaComandosArea comandos(&pantalla);
    mod.cablearComandos(comandos);
    // Called without a check because an administrator's wiring sets it whatever is selected. The
    // test for being in the catalogue happens when the command runs, and "Solo perfil" fails it.
    comandos.eliminar();
    EXPECT_FALSE(mod.confirmarBorrarValor.has_value());
}

namespace {

// The tests of this fixture judge a rename by the documents in the service, not by the stores,
// since a name lives in three places: the catalogue, the profiles and the positions.
struct RenombrarEnServicio : EntornoEmpresa {
    // Beto and three more members (one dropped, one writing the branch in lower case), two positions.
    void poblar()
    {
        // "SUR" is stored in capitals so that a rename to "Sur" clashes by letter case alone. The
        // branch "Solo Perfil", given to u5 below, is left out of this list on purpose.
        ASSERT_TRUE(e.escribir("empresas/e1/config/catalogos",
                               Value::map({{"sucursales", Value::array({"Norte", "SUR", "Centro"})}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(beto),
                               Value::map({{"nombre", "Beto Gil"}, {"rol", "member"}, {"puestoId", "p1"}, {"sucursal", "Norte"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/u3", Value::map({{"nombre", "Ceci"}, {"sucursal", "Norte"}, {"activo", false}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/u4", Value::map({{"nombre", "Dani"}, {"sucursal", "norte"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/u5", Value::map({{"nombre", "Eli"}, {"sucursal", "Solo Perfil"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/puestos/p1", Value::map({{"nombre", "Cajero"}, {"nivel", 3}, {"sucursal", "Norte"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/puestos/p2", Value::map({{"nombre", "Gerente"}, {"nivel", 1}, {"sucursal", "Centro"}})));
    }
    Value sucursal(const std::string &doc) { return campo("empresas/e1/" + doc, "sucursal"); }
};

} // namespace

TEST_F(RenombrarEnServicio, ElValorCambiaEnElCatalogoLosPerfilesYLosPuestos)
{
    poblar();
    CatalogoEmpresaStore cat(*dbJefa);
    DirectorioEmpresaStore dir(*dbJefa);
    cat.fijarCanal({e.auth, e.callable});
    cat.start("e1");
    dir.start("e1");
    // The four members written by the setup and one who was already there make five. The rename
    // must start from complete lists, so the positions, the members and the catalogue are all
    // waited for.
    ASSERT_TRUE(esperarQue([&] { return cat.puestos().size() == 2 && dir.miembros().size() == 5 && cat.catalogos().sucursales.size() == 3; }));
    CatalogosModuloEmp mod("e1", true, *dbJefa, cat, dir);
    mod.setPestana(PestanaCatalogo::sucursales);
    mod.setSeleccion({"Norte"});

    // Spaces trimmed, a change of case accepted; the dropped member follows, "norte" is another value.
    auto r = mod.renombrarValor("Norte", "  Boreal  ");
    ASSERT_TRUE(esperarQue([&] { return r.isReady(); }));
    EXPECT_TRUE(r.result().ok()) << r.result().error().message();
    // Once the rename is ready the service already has the new names, so these reads need no wait.
    // The store's own copy, checked further down, comes with a later delivery and does.
    EXPECT_EQ(sucursal("usuarios/" + s(beto)), Value("Boreal"));
    EXPECT_EQ(sucursal("usuarios/u3"), Value("Boreal")) << "inactive members too";
    EXPECT_EQ(sucursal("usuarios/u4"), Value("norte")) << "exact text only";
    EXPECT_EQ(sucursal("puestos/p1"), Value("Boreal"));
    EXPECT_EQ(sucursal("puestos/p2"), Value("Centro"));
    EXPECT_EQ(mod.seleccion(), QSet<QString>{"Boreal"}) << "the selection follows its name";
    ASSERT_TRUE(esperarQue([&] { return cat.catalogos().sucursales.contains("Boreal"); }));
    EXPECT_FALSE(cat.catalogos().sucursales.contains("Norte"));

    // A name the catalogue has (case aside) is refused after a moment, and nothing is written.
    auto rechazo = mod.renombrarValor("Boreal", "Sur");
    ASSERT_TRUE(esperarQue([&] { return rechazo.isReady(); }));
    EXPECT_FALSE(rechazo.result().ok());
    EXPECT_FALSE(mod.avisoRenombre().has_value()) << "not at once";
    ASSERT_TRUE(esperarQue([&] { return mod.avisoRenombre().has_value(); }));
    EXPECT_EQ(*mod.avisoRenombre(), "Ya existe «Sur» en sucursales. Elige otro nombre.");
    mod.cerrarAvisoRenombre();
    EXPECT_FALSE(mod.avisoRenombre().has_value());
    EXPECT_EQ(sucursal("usuarios/" + s(beto)), Value("Boreal"));

    // A value only some profiles hold is renamed in them; nothing for the old name with a space.
    auto soloPerfil = mod.renombrarValor("Solo Perfil", "Centro Histórico");
    ASSERT_TRUE(esperarQue([&] { return soloPerfil.isReady(); }));
    EXPECT_EQ(sucursal("usuarios/u5"), Value("Centro Histórico"));
    // The new name is equal to the old one once trimmed. It must count as a success with nothing
    // to do, and not be refused as taken because the catalogue already has Centro.
    auto igual = mod.renombrarValor("Centro", "Centro ");
    ASSERT_TRUE(esperarQue([&] { return igual.isReady(); }));
    EXPECT_TRUE(igual.result().ok());
    EXPECT_EQ(sucursal("puestos/p2"), Value("Centro"));
}

TEST_F(RenombrarEnServicio, UnRenombreRechazadoNoDejaNombresMezclados)
{
    poblar();
    // Beto may manage the catalogue and place people (asignarPuestos) but not edit positions: his
    // rename is refused whole, the profiles (which he may change) with the position (which he may
    // not), and the notice says why.
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(beto),
                           Value::map({{"nombre", "Beto Gil"}, {"rol", "member"}, {"puestoId", "p1"}, {"sucursal", "Centro"}})));
    // Permissions are kept by position id, and Beto holds p1. He gets two of the three rights this
    // rename needs; the one for editing positions is left out.
    ASSERT_TRUE(e.escribir("empresas/e1/config/permisos",
                           Value::map({{"puestos", Value::map({{"p1", Value::map({{"asignarPuestos", true}, {"gestionarCatalogos", true}})}})}})));
    CatalogoEmpresaStore cat(*dbBeto);
    DirectorioEmpresaStore dir(*dbBeto);
    // The channel belongs to the same user as the database, here Beto's platform. The
    // administrator's stores in these tests take theirs from the main environment.
    cat.fijarCanal({&otra.plataforma->auth(), &otra.plataforma->callable()});
    cat.start("e1");
    dir.start("e1");
    ASSERT_TRUE(esperarQue([&] { return cat.puestos().size() == 2 && dir.miembros().size() == 5; }));
    CatalogosModuloEmp mod("e1", false, *dbBeto, cat, dir);
    mod.setPestana(PestanaCatalogo::sucursales);
    mod.setSeleccion({"Norte"});
    auto r = mod.renombrarValor("Norte", "Boreal");
    ASSERT_TRUE(esperarQue([&] { return r.isReady(); }));
    EXPECT_FALSE(r.result().ok());
    // Unlike the notice for a taken name, this one must be there as soon as the result is, so
    // there is no wait. A missing notice compares as an empty text and fails the check without
    // reading an empty optional.
    EXPECT_EQ(mod.avisoRenombre().value_or(""), "Tu puesto no puede gestionar los puestos. Pídeselo a un administrador.");
    EXPECT_EQ(mod.seleccion(), QSet<QString>{"Norte"}) << "the selection goes back to the name that stayed";
    // The profile, the position and the catalogue are read one after another, and all must still
    // say Norte. If the rename were written piece by piece, the profile, which Beto may change,
    // would already say Boreal.
    EXPECT_EQ(sucursal("usuarios/u3"), Value("Norte"));
    EXPECT_EQ(sucursal("puestos/p1"), Value("Norte"));
    EXPECT_EQ(campo("empresas/e1/config/catalogos", "sucursales"), Value::array({"Norte", "SUR", "Centro"}));

    // The administrator's own rename of 600 members and a position goes through at once.
    for (int i = 0; i < 600; ++i)
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/m" + std::to_string(i), Value::map({{"nombre", "M"}, {"sucursal", "Centro"}})));
    CatalogoEmpresaStore catJefa(*dbJefa);
    DirectorioEmpresaStore dirJefa(*dbJefa);
    catJefa.fijarCanal({e.auth, e.callable});
    catJefa.start("e1");
    dirJefa.start("e1");
    // 605 is the 600 just written plus the five from before. Starting the rename on a list half
    // loaded would make the test depend on timing.
    ASSERT_TRUE(esperarQue([&] { return catJefa.puestos().size() == 2 && dirJefa.miembros().size() == 605; }));
    CatalogosModuloEmp jefa("e1", true, *dbJefa, catJefa, dirJefa);
    jefa.setPestana(PestanaCatalogo::sucursales);
    auto grande = jefa.renombrarValor("Centro", "Matriz");
    ASSERT_TRUE(esperarQue([&] { return grande.isReady(); }, 10000));
    EXPECT_TRUE(grande.result().ok()) << grande.result().error().message();
    // The first and the last of the new members are read, so a rename that stopped after a first
    // batch of profiles would be caught.
    EXPECT_EQ(sucursal("usuarios/m0"), Value("Matriz"));
    EXPECT_EQ(sucursal("usuarios/m599"), Value("Matriz"));
    EXPECT_EQ(sucursal("puestos/p2"), Value("Matriz"));
    // The new name takes the place of the old one, third in the list, instead of being added at
    // the end after a removal; the other two entries keep their order and spelling.
    EXPECT_EQ(campo("empresas/e1/config/catalogos", "sucursales"), Value::array({"Norte", "SUR", "Matriz"}));
}
