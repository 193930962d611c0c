// The catalogue module's edits: the texts of a branch's hours, the lists its detail reads, the add
// field, the dialogs' buttons (stores fed by hand), and on a real embedded service the position
// save (new and edited, the shift rule, a position deleted meanwhile, a member's save refused) and
// the item editor's save of an area.
#include "EntornoEmpresa.h"

#include "company/catalogo/CatalogoEmpresaStore.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/catalogo/CatalogosModuloEmp.h"

#include "support/EsperaEventos.h"

#include <QCoroTask>

#include <functional>

using db::Value;

namespace {

// Days are numbered from 1 for Monday to 7 for Sunday: the texts below turn {1..5} into "lun a
// vie" and {6} into "sáb". Hours go in as given, blanks included, so that trimming is left to the
// code under test.
TaJornadaEmpresa jornada(const char *inicio, const char *fin, QList<int> dias)
{
    return TaJornadaEmpresa{QString::fromUtf8(inicio), QString::fromUtf8(fin), std::move(dias)};
}

// The name starts out equal to the id and the member counts as active unless the callback says
// otherwise. The callback runs last, so whatever it sets wins over these defaults.
MiembroDirectorioEmp miembro(const char *id, std::function<void(MiembroDirectorioEmp &)> f = {})
{
    MiembroDirectorioEmp r;
    r.id = QString::fromUtf8(id);
    r.nombre = r.id;
    if (f)
        f(r);
    return r;
}

// Both stores are built on the database inside the environment, so it has to be declared first:
// members are built in this order and destroyed in reverse. The tests on this fixture never start
// the stores; they hold just what a test applies.
struct EdicionCatalogos : ::testing::Test {
    EntornoServicio e;
    CatalogoEmpresaStore cat{*e.db};
    DirectorioEmpresaStore dir{*e.db};
};

} // namespace

TEST(HorariosCatalogo, TextoYResumenDeUnaSucursal)
{
    // No schedule at all means the branch follows the company's hours. That is different from a
    // schedule with an empty start, which keeps its own end and days.
    EXPECT_EQ(HorariosCatalogo::texto(std::nullopt), "Horario de la empresa");
    EXPECT_EQ(HorariosCatalogo::texto(jornada("09:00", "18:00", {1, 2, 3, 4, 5, 6, 7})), "09:00 a 18:00 · todos los días");
    EXPECT_EQ(HorariosCatalogo::texto(jornada("", "14:00", {1, 2, 3, 4, 5, 6, 7})), "hasta las 14:00 · todos los días");
    // The blanks include a no-break space, so trimming has to cover more than the plain space and
    // the tab. After it the start is empty and the text takes the "hasta las" form, as for a start
    // of "".
    EXPECT_EQ(HorariosCatalogo::texto(jornada(" \t\u00a0", "14:00", {1, 2, 3, 4, 5})), "hasta las 14:00 · lun a vie")
        << "a start of blanks only";
    // The start loses its blanks but the end does not: "13:00 " followed by " · sáb" gives the two
    // spaces in the expected text. Trimming the end as well would change the result to a single
    // space.
    EXPECT_EQ(HorariosCatalogo::texto(jornada(" 08:00 ", "13:00 ", {6})), "08:00 a 13:00  · sáb") << "the end as stored";

    CatalogosEmpresa c = CatalogosEmpresa::desde(nullptr);
    TurnoEmp t2{"t_2", "Tarde", "14:00", "22:00", {1}}, t3{"t_3", "Noche", "22:00", "06:00", {1}};
    // Centro gets a main shift, "Mañana", whose hours are those of the branch's own schedule, and
    // two extra ones. The summary counts them together, 1 + 2, hence "3 turnos" below instead of
    // the hours.
    c.turnosSucursales.insert("Centro", TurnosSucursalEmp{"Mañana", {t2, t3}});
    ItemCatalogoEmp centro{"Centro", "", "", jornada("06:00", "14:00", {1})};
    ItemCatalogoEmp norte{"Norte", "", "", jornada("09:00", "18:00", {1, 2})};
    ItemCatalogoEmp sur{"Sur", "", "", std::nullopt};
    ItemCatalogoEmp soloFin{"Este", "", "", jornada("", "15:00", {1})};
    // A summary exists for the branches tab alone: norte and centro come back under areas and
    // departments, with the same hours, and must give none. A branch without extra shifts shows
    // its hours, and one without a schedule shows nothing.
    const struct {
        PestanaCatalogo pestana;
        ItemCatalogoEmp item;
        std::optional<QString> resumen;
    } casos[] = {
        {PestanaCatalogo::sucursales, centro, QStringLiteral("3 turnos")},
        {PestanaCatalogo::sucursales, norte, QStringLiteral("09:00 a 18:00")},   // never the days
        {PestanaCatalogo::sucursales, sur, std::nullopt},
        {PestanaCatalogo::sucursales, soloFin, QStringLiteral("hasta las 15:00")},
        {PestanaCatalogo::areas, norte, std::nullopt},
        {PestanaCatalogo::departamentos, centro, std::nullopt},
    };
    for (const auto &k : casos)
        EXPECT_EQ(HorariosCatalogo::resumen(c, k.pestana, k.item), k.resumen) << k.item.nombre.toStdString();
}

// The header's count agrees with its number on every tab: "1 puesto", "1 área"; before, "1 puestos".
TEST_F(EdicionCatalogos, ElSubtituloCuentaEnSingularUnoSolo)
{
    cat.aplicarCatalogos(Value::map({{"areas", Value::array({"Caja"})},
                                     {"departamentos", Value::array({"Ventas", "Compras"})},
                                     {"sucursales", Value::array({"Norte"})}}));
    PuestoEmpresa p1;
    p1.id = "p1", p1.nombre = "Cajero";
    cat.aplicarPuestos({p1}, {});
    CatalogosModuloEmp mod("e1", true, *e.db, cat, dir);
    const struct {
        PestanaCatalogo pestana;
        const char *busqueda;
        const char *subtitulo;
    } casos[] = {
        {PestanaCatalogo::puestos, "", "1 puesto"},
        {PestanaCatalogo::areas, "", "1 área"},
        {PestanaCatalogo::departamentos, "", "2 departamentos"},
        {PestanaCatalogo::departamentos, "ven", "1 departamento"},
        {PestanaCatalogo::departamentos, "zzz", "0 departamentos"},
        {PestanaCatalogo::sucursales, "", "1 sucursal"},
    };
    // One module goes through all the rows, so each row sets both the tab and the search, the
    // empty one included. The count is taken after filtering: "ven" leaves Ventas of the two
    // departments and turns the word singular, while zero takes the plural.
    for (const auto &c : casos) {
        mod.setPestana(c.pestana);
        mod.setBusqueda(QString::fromUtf8(c.busqueda));
        EXPECT_EQ(mod.subtitulo(), QString::fromUtf8(c.subtitulo)) << c.subtitulo;
    }
}

TEST_F(EdicionCatalogos, ListasDelDetalleYPersonasPorTurno)
{
    // The plain list holds the names and the rich list the details under the same name. The item
    // for Norte further down must join both to come back with its colour.
    cat.aplicarCatalogos(Value::map({{"sucursales", Value::array({"Norte"})},
                                     {"sucursalesRico", Value::array({Value::map({{"nombre", "Norte"}, {"color", "verde"}})})}}));
    PuestoEmpresa p1, p2;
    // The two positions differ in the letter case of their branch, so that a lookup for "Norte"
    // has to find p1 and leave p2 out.
    p1.id = "p1", p1.nombre = "Cajero", p1.sucursal = "Norte", p1.nivel = 0;
    p2.id = "p2", p2.nombre = "Gerente", p2.sucursal = "norte";
    cat.aplicarPuestos({p1, p2}, {});
    // Gives a member the profile branch "Norte" and a schedule with its own branch and shift, so
    // that the two branches can differ. The pointers are captured by value and point to literals,
    // which last as long as the program.
    const auto enTurno = [](const char *turno, const char *sucursal) {
        return [=](MiembroDirectorioEmp &x) {
            x.sucursal = "Norte";
            TaJornadaPersona j;
            j.turnoId = QString::fromUtf8(turno);
            j.sucursal = QString::fromUtf8(sucursal);
            x.jornada = j;
        };
    };
    // Each member covers one case: a matches in everything, b has a trailing space in the
    // schedule's branch, c has a schedule without a shift id, d is tied to the position by name
    // and writes the branch in lower case, and e is tied by id but inactive.
    dir.aplicar({miembro("a", enTurno("t_1", "Norte")), miembro("b", enTurno("t_1", "Norte ")),
                 miembro("c", enTurno("", "Norte")), miembro("d", [](auto &x) { x.puesto = "Cajero"; x.sucursal = "norte"; }),
                 miembro("e", [](auto &x) { x.puestoId = "p1"; x.activo = false; x.sucursal = "Norte"; })},
                {});
    CatalogosModuloEmp mod("e1", true, *e.db, cat, dir);
    EXPECT_EQ(mod.subtitulo(), "2 puestos");
    EXPECT_EQ(mod.gentePuesto(p1).size(), 1) << "by name; the inactive member by id is not counted";
    mod.setPestana(PestanaCatalogo::sucursales);
    EXPECT_EQ(mod.subtitulo(), "2 sucursales") << "Norte and the profile-only norte";
    mod.setBusqueda("zzz");
    EXPECT_EQ(mod.subtitulo(), "0 sucursales");
    mod.setBusqueda("");

    QStringList gente;
    for (const auto &m : mod.genteCon("Norte"))
        gente.append(m.id);
    EXPECT_EQ(gente, (QStringList{"a", "b", "c"})) << "exact text, active only, the directory's order";
    ASSERT_EQ(mod.puestosCon("Norte").size(), 1);
    EXPECT_EQ(mod.puestosCon("Norte").front().id, "p1");
    EXPECT_EQ(mod.itemDe("Norte").colorClave, "verde");
    EXPECT_EQ(mod.itemDe("norte"), (ItemCatalogoEmp{"norte", "", "", std::nullopt})) << "a bare item for a profile-only value";

    // Of the three active members in Norte, a alone counts: b's schedule says "Norte " and c's has
    // no shift. The next check shows that the argument is trimmed, so the two sides are treated
    // differently: the branch asked for is trimmed, the one in the schedule is compared as it is.
    EXPECT_EQ(mod.personasEnTurno("Norte", "t_1"), 1) << "a schedule naming the branch with a space is another branch";
    EXPECT_EQ(mod.personasEnTurno(" Norte\t", "t_1"), 1) << "the branch's stored name is trimmed";
    // Member c's schedule has an empty shift id, so a plain comparison would find it here and give
    // 1. An empty id must be turned away before comparing.
    EXPECT_EQ(mod.personasEnTurno("Norte", ""), 0) << "no shift id counts nobody";
}

TEST_F(EdicionCatalogos, DialogosDeRenombrarYQuitar)
{
    cat.aplicarCatalogos(Value::map({{"areas", Value::array({"Ventas", "Caja"})}}));
    CatalogosModuloEmp mod("e1", true, *e.db, cat, dir);
    mod.setPestana(PestanaCatalogo::areas);
    // The add field and the rename dialog share this one text. Opening the dialog overwrites it
    // with the old name and closing it leaves it empty; what was typed before does not come back.
    mod.nuevoValor = "algo escrito";
    mod.armarRenombre("Ventas");
    EXPECT_EQ(mod.renombrando, std::optional<QString>("Ventas"));
    EXPECT_EQ(mod.nuevoValor, "Ventas") << "the rename replaces what the add field held";
    mod.cerrarRenombre();
    EXPECT_FALSE(mod.renombrando.has_value());
    EXPECT_TRUE(mod.nuevoValor.isEmpty());

    // Renaming into a taken name: the dialog closes at once, the notice comes after a moment.
    mod.armarRenombre("Ventas");
    // "caja" clashes with the stored "Caja", since names are compared without regard to letter
    // case. The notice quotes the name as typed, not the stored spelling.
    mod.nuevoValor = "caja";
    auto r = mod.renombrarArmado();
    // Checked without waiting: the call itself must clear the armed name and the text before it
    // returns, whatever the rename's outcome turns out to be.
    EXPECT_FALSE(mod.renombrando.has_value());
    EXPECT_TRUE(mod.nuevoValor.isEmpty());
    ASSERT_TRUE(esperarQue([&] { return mod.avisoRenombre().has_value(); }));
    EXPECT_EQ(*mod.avisoRenombre(), "Ya existe «caja» en áreas. Elige otro nombre.");

    mod.setSeleccion({"Caja"});
    // The pending confirmation is what tells the removal which value to take off, so it is set
    // before the call. Afterwards both it and the selection must have let go of the name.
    mod.confirmarBorrarValor = "Caja";
    mod.quitarConfirmado();
    EXPECT_FALSE(mod.confirmarBorrarValor.has_value());
    EXPECT_TRUE(mod.seleccion().isEmpty()) << "the removed value is no longer selected";
}

TEST_F(EdicionCatalogos, AgregarUnValorYaEnElCatalogoLoSelecciona)
{
    cat.aplicarCatalogos(Value::map({{"sucursales", Value::array({"norte"})}}));
    CatalogosModuloEmp mod("e1", true, *e.db, cat, dir);
    mod.setPestana(PestanaCatalogo::sucursales);
    mod.nuevoValor = "  Norte  ";
    mod.agregarValor();
    // Selections hold exact text, so selecting the typed "Norte" would point at a name the
    // catalogue does not have. The typed text is trimmed, matched without regard to case, and the
    // stored "norte" is selected.
    EXPECT_EQ(mod.seleccion(), QSet<QString>{"norte"}) << "the stored name, letter case aside";
    EXPECT_TRUE(mod.nuevoValor.isEmpty());

    // The same database and stores serve this module; just the administrator flag differs.
    // Whatever changes in the outcome therefore comes from the module's own check of that flag.
    CatalogosModuloEmp miembro("e1", false, *e.db, cat, dir);
    miembro.setPestana(PestanaCatalogo::sucursales);
    miembro.nuevoValor = "Norte";
    miembro.agregarValor();
    EXPECT_TRUE(miembro.seleccion().isEmpty());
    EXPECT_EQ(miembro.nuevoValor, "Norte") << "a member's text stays, nothing happens";
}

namespace {

// The stores and the module are pointers because each test chooses whose database they run on,
// after the fixture is built. The module uses both stores, so it is declared last and is destroyed
// before them.
struct GuardarEnServicio : EntornoEmpresa {
    std::unique_ptr<CatalogoEmpresaStore> cat;
    std::unique_ptr<DirectorioEmpresaStore> dir;
    std::unique_ptr<CatalogosModuloEmp> mod;

    // Writes the catalogue, starts the stores on the given user's database and builds the module
    // once their data is in. The third argument is the number of positions the store must show
    // first, so documents a test adds itself have to be written before this call and counted in
    // it.
    void arrancar(db::Database *db, bool admin, int puestos)
    {
        // Centro has one extra shift, t_tarde, and Norte has none. The shift rule is tested by
        // moving a position between these two branches.
        ASSERT_TRUE(e.escribir("empresas/e1/config/catalogos",
                               Value::map({{"sucursales", Value::array({"Centro", "Norte"})}, {"areas", Value::array({"Caja"})},
                                           {"turnosSucursales",
                                            Value::map({{"Centro", Value::map({{"extra", Value::array({Value::map(
                                                                                  {{"id", "t_tarde"}, {"nombre", "Tarde"},
                                                                                   {"inicio", "14:00"}, {"fin", "22:00"}})})}})}})}})));
        cat = std::make_unique<CatalogoEmpresaStore>(*db);
        dir = std::make_unique<DirectorioEmpresaStore>(*db);
        cat->start("e1");
        dir->start("e1");
        // Waits for the positions and the catalogue together, as they may arrive separately. The
        // tests dereference a position looked up by id right after this, which needs the list to
        // be filled.
        ASSERT_TRUE(esperarQue([&] { return int(cat->puestos().size()) == puestos && !cat->catalogos().sucursales.isEmpty(); }));
        mod = std::make_unique<CatalogosModuloEmp>("e1", admin, *db, *cat, *dir);
    }
    // Turns the module's asynchronous save into a plain call. The result is read just when it is
    // ready; with no answer the caller gets a DeadlineExceeded status, so its own check fails with
    // a cause instead of hanging.
    db::Status guardar(const std::optional<PuestoEmpresa> &o, const DatosPuesto &d)
    {
        auto r = mod->guardarPuesto(o, d);
        EXPECT_TRUE(esperarQue([&] { return r.isReady(); }));
        return r.isReady() ? r.result() : db::Status(db::Error(db::Code::DeadlineExceeded, "sin respuesta"));
    }
    // The id of a new position is not known to the test, so it is looked up by name in the store,
    // and then the document is read from the service to see what was really written. It gives
    // nothing until the store has heard of the position.
    std::optional<db::Document> puestoDeNombre(const char *nombre)
    {
        for (const PuestoEmpresa &p : cat->puestos())
            if (p.nombre == QString::fromUtf8(nombre))
                return e.leer("empresas/e1/puestos/" + s(p.id));
        return std::nullopt;
    }
};

// The blanks are deliberate: the area " Caja\t" must be stored trimmed and the colour " verde" as
// it is. Level 2 differs from the 3 and the 1 written for p1 and p2, so a save that did nothing
// would show. No shift means none was picked, which is not the same as picking "principal".
DatosPuesto datos(const char *nombre, const char *sucursal, std::optional<QString> turno = std::nullopt)
{
    DatosPuesto d;
    d.nombre = QString::fromUtf8(nombre);
    d.sucursal = QString::fromUtf8(sucursal);
    d.area = QStringLiteral(" Caja\t");
    d.nivel = 2;
    d.responsabilidades = {"Abrir", "Cerrar"};
    d.colorClave = QStringLiteral(" verde");
    d.turnoId = std::move(turno);
    return d;
}

} // namespace

// The steps build on each other. The shift of p1 goes from t_tarde kept on Centro, to none on
// Norte, to t_tarde again when picked, to none when "principal" is picked.
TEST_F(GuardarEnServicio, UnPuestoNuevoYUnoEditadoSiguenLaReglaDelTurno)
{
    // The "extra" field is one the editor's data does not carry. It must survive the save, which
    // shows that an edit changes its own fields and does not replace the whole document.
    ASSERT_TRUE(e.escribir("empresas/e1/puestos/p1",
                           Value::map({{"nombre", "Cajero"}, {"nivel", 3}, {"sucursal", "Centro"}, {"turnoId", "t_tarde"},
                                       {"actividades", Value::array({"Cobrar"})}, {"extra", "se queda"}})));
    ASSERT_TRUE(e.escribir("empresas/e1/puestos/p2", Value::map({{"nombre", "Gerente"}, {"nivel", 1}, {"sucursal", "Centro"}})));
    arrancar(dbJefa, true, 2);
    const auto turnoDe = [&](const char *id) { return campo(std::string("empresas/e1/puestos/") + id, "turnoId"); };

    // New positions: the main shift stores none, another shift its id; the name trimmed, keys as given.
    mod->nuevoPuesto = true;
    ASSERT_TRUE(guardar(std::nullopt, datos("  Vigilante \n", "Centro", QStringLiteral("principal"))).ok());
    EXPECT_FALSE(mod->nuevoPuesto) << "the editor closes";
    // The save is done at this point, but the lookup by name goes through the store, which hears
    // of the new position a moment later.
    ASSERT_TRUE(esperarQue([&] { return puestoDeNombre("Vigilante").has_value(); }));
    const auto v = puestoDeNombre("Vigilante");
    // A null pointer means the field is absent, not stored as null or as an empty text. The main
    // shift is expressed by having no shift id at all.
    EXPECT_EQ(v->get(*db::FieldPath::parse("turnoId")), nullptr);
    EXPECT_EQ(*v->get(*db::FieldPath::parse("area")), Value("Caja"));
    EXPECT_EQ(*v->get(*db::FieldPath::parse("color")), Value(" verde")) << "keys are stored as the editor gives them";
    EXPECT_TRUE(v->get(*db::FieldPath::parse("ts"))->isTimestamp());
    ASSERT_TRUE(guardar(std::nullopt, datos("Sereno", "Centro", QStringLiteral(" t_tarde"))).ok());
    ASSERT_TRUE(esperarQue([&] { return puestoDeNombre("Sereno").has_value(); }));
    EXPECT_EQ(*puestoDeNombre("Sereno")->get(*db::FieldPath::parse("turnoId")), Value("t_tarde"));

    // Edited in place: untouched shift on the same branch (spaces aside) is kept, other fields stay.
    const PuestoEmpresa p1 = *cat->por("p1");
    mod->editandoPuesto = p1;
    ASSERT_TRUE(guardar(p1, datos("Cajero", " Centro ")).ok());
    EXPECT_FALSE(mod->editandoPuesto.has_value());
    EXPECT_EQ(turnoDe("p1"), Value("t_tarde"));
    EXPECT_EQ(campo("empresas/e1/puestos/p1", "extra"), Value("se queda"));
    // The level going from 3 to 2 proves that the document was written, so the shift found above
    // was kept by the rule and not by a save that never happened.
    EXPECT_EQ(campo("empresas/e1/puestos/p1", "nivel"), Value(2));
    // Moved to another branch without picking: the old branch's shift goes; changed to the main one: gone too.
    ASSERT_TRUE(guardar(p1, datos("Cajero", "Norte")).ok());
    EXPECT_EQ(turnoDe("p1"), Value());
    // The next save takes its original from the store, so the store must first show the position
    // without its shift. Otherwise the rule would compare against the state before the move.
    ASSERT_TRUE(esperarQue([&] { return cat->turnoDePuesto("p1").isEmpty(); }));
    ASSERT_TRUE(guardar(*cat->por("p1"), datos("Cajero", "Centro", QStringLiteral("t_tarde"))).ok());
    EXPECT_EQ(turnoDe("p1"), Value("t_tarde"));
    ASSERT_TRUE(esperarQue([&] { return !cat->turnoDePuesto("p1").isEmpty(); }));
    ASSERT_TRUE(guardar(*cat->por("p1"), datos("Cajero", "Centro", QStringLiteral("principal"))).ok());
    EXPECT_EQ(turnoDe("p1"), Value());
    // A branch differing in letter case is another branch: a position without a shift writes none.
    ASSERT_TRUE(guardar(*cat->por("p2"), datos("Gerente", "centro")).ok());
    EXPECT_EQ(turnoDe("p2"), Value());
    EXPECT_EQ(campo("empresas/e1/puestos/p2", "sucursal"), Value("centro"));

    // A position deleted meanwhile is not brought back by its editor's save.
    const PuestoEmpresa p2 = *cat->por("p2");
    cat->borrarPuesto("e1", "p2");
    ASSERT_TRUE(esperarQue([&] { return !cat->por("p2"); }));
    const db::Status borrado = guardar(p2, datos("Gerente", "Centro"));
    // An edit must fail on a missing document instead of creating it. The read that follows checks
    // that the failure left nothing behind.
    EXPECT_EQ(borrado.error().code(), db::Code::NotFound);
    EXPECT_FALSE(e.leer("empresas/e1/puestos/p2").has_value());

    // A blank name writes nothing and still closes the editor.
    mod->nuevoPuesto = true;
    const auto antes = cat->puestos().size();
    // The name is empty once trimmed. This counts as a success, not an error, so the caller sees
    // ok and the editor closes as after a real save.
    ASSERT_TRUE(guardar(std::nullopt, datos(" \t", "Centro")).ok());
    EXPECT_FALSE(mod->nuevoPuesto);
    EXPECT_EQ(cat->puestos().size(), antes);
}

TEST_F(GuardarEnServicio, ElPuestoDeUnMiembroNoSeGuarda)
{
    // The stores and the module run as Beto, without the administrator flag. The one position
    // waited for is p1, which this test edits without having written it.
    arrancar(dbBeto, false, 1);
    const PuestoEmpresa p1 = *cat->por("p1");
    const db::Status r = guardar(p1, datos("Jefe de todo", "Centro"));
    EXPECT_EQ(r.error().code(), db::Code::PermissionDenied);
    EXPECT_EQ(campo("empresas/e1/puestos/p1", "nombre"), Value("Cajero"));
    // Creating is a different path from editing, with no original to compare with, and has to end
    // in the same refusal.
    const db::Status nuevo = guardar(std::nullopt, datos("Otro", "Centro"));
    EXPECT_EQ(nuevo.error().code(), db::Code::PermissionDenied);
}

TEST_F(GuardarEnServicio, ElColorDeUnAreaSeGuardaOSuFalloSeDice)
{
    arrancar(dbJefa, true, 1);
    mod->setPestana(PestanaCatalogo::areas);
    const ItemCatalogoEmp caja = mod->itemDe("Caja");
    mod->editandoValor = caja;
    ItemCatalogoEmp editado = caja;
    editado.colorClave = "rojo";
    editado.iconoClave = "caja";
    auto t = mod->guardarValor(caja, editado, std::nullopt);
    // Two levels with different meanings: the outer one is filled when the task ends, and the
    // inner one carries the error text. Finished with an empty inner value therefore means saved.
    std::optional<std::optional<QString>> fin;
    auto esperar = [&](QCoro::Task<std::optional<QString>> tarea) -> QCoro::Task<> { fin = co_await std::move(tarea); }(std::move(t));
    ASSERT_TRUE(esperarQue([&] { return fin.has_value(); }));
    EXPECT_EQ(*fin, std::nullopt);
    EXPECT_FALSE(mod->editandoValor.has_value()) << "saved: the editor closes";
    // The editor closes when the save ends, but the store's list changes when the service delivers
    // the new catalogue, so this needs its own wait.
    ASSERT_TRUE(esperarQue([&] { return cat->catalogos().rico("areas").value(0).colorClave == "rojo"; }));
    EXPECT_EQ(cat->catalogos().rico("areas").value(0).iconoClave, "caja");

    // Beto's store and module: the service refuses the catalogue, and the editor says so and stays.
    CatalogoEmpresaStore catBeto(*dbBeto);
    DirectorioEmpresaStore dirBeto(*dbBeto);
    catBeto.start("e1");
    // Without the catalogue in, the lookup of Caja would give a bare item instead of the stored
    // one with its colour and icon.
    ASSERT_TRUE(esperarQue([&] { return !catBeto.catalogos().areas.isEmpty(); }));
    CatalogosModuloEmp beto("e1", false, *dbBeto, catBeto, dirBeto);
    beto.setPestana(PestanaCatalogo::areas);
    beto.editandoValor = beto.itemDe("Caja");
    editado.colorClave = "azul";
    // The first save left this filled; unless it is emptied, the wait below would pass at once
    // with the old result.
    fin.reset();
    auto esperar2 = [&](QCoro::Task<std::optional<QString>> tarea) -> QCoro::Task<> { fin = co_await std::move(tarea); }(
        beto.guardarValor(*beto.editandoValor, editado, std::nullopt));
    ASSERT_TRUE(esperarQue([&] { return fin.has_value(); }));
    EXPECT_EQ(*fin, std::optional<QString>("No se guardó el área. Inténtalo de nuevo."));
    EXPECT_TRUE(beto.editandoValor.has_value()) << "a failed save keeps the editor open";
    // Read from the administrator's store, which is still listening: the colour is the "rojo" of
    // the first save, so Beto's "azul" did not reach the shared catalogue.
    EXPECT_EQ(cat->catalogos().rico("areas").value(0).colorClave, "rojo");
}

// Values are added back to back, with no wait between them. If each one wrote a whole list built
// from the last delivery, the later ones would drop those before them.
TEST_F(GuardarEnServicio, DosValoresAgregadosSeguidosSeQuedanAmbos)
{
    arrancar(dbJefa, true, 1);
    mod->setPestana(PestanaCatalogo::areas);
    // The second goes before the first comes back from the service.
    for (const char *v : {"Ventas", "Logística", "Compras"}) {
        mod->nuevoValor = QString::fromUtf8(v);
        mod->agregarValor();
    }
    // Four is the seeded Caja plus the three added. The order is checked too: the catalogue keeps
    // the values in the order they were added, with no sorting.
    ASSERT_TRUE(esperarQue([&] { return cat->catalogos().areas.size() == 4; })) << cat->catalogos().areas.join(", ").toStdString();
    EXPECT_EQ(cat->catalogos().areas, (QStringList{"Caja", "Ventas", "Logística", "Compras"}));
}
