// The company stores against a real embedded service with two signed-in users: an
// administrator's change reaches the member's store live; a member's refused write leaves
// nothing; a right granted to the member's position lets him do what it names.
#include "EntornoEmpresa.h"

#include "company/catalogo/CatalogoEmpresaStore.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/resumen/InfoEmpresaStore.h"
#include "company/ingresos/IngresosStore.h"
#include "company/permisos/PermisosEmpStore.h"

#include "support/EsperaEventos.h"

#include <functional>

using db::Value;

namespace {

// Each test opens one store on dbJefa and usually a second on dbBeto, both on company e1, and
// judges a write through one by what the other receives. campo reads the field as the service
// holds it, which tells a stored value from one a store merely shows. esperarQue waits for
// something that must happen; girar lets time pass where the right outcome is that nothing
// happens. The fixture itself adds nothing to EntornoEmpresa and only gives the tests a suite of
// their own.
struct TiendasEmpresa : EntornoEmpresa {};

} // namespace

TEST_F(TiendasEmpresa, UnDerechoDadoAlPuestoAbreElCatalogoAlMiembro)
{
    PermisosEmpStore permisosJefa(*dbJefa), permisosBeto(*dbBeto);
    CatalogoEmpresaStore catalogoJefa(*dbJefa), catalogoBeto(*dbBeto);
    permisosJefa.start("e1");
    permisosBeto.start("e1");
    catalogoJefa.start("e1");
    catalogoBeto.start("e1");
    // The positions counted next are there only once the catalogue store has stopped loading, so
    // this wait has to come first.
    ASSERT_TRUE(esperarQue([&] { return !permisosBeto.cargando() && !catalogoBeto.cargando(); }));
    EXPECT_EQ(catalogoBeto.puestos().size(), 1);

    // Refused before the grant: nothing lands.
    catalogoBeto.agregarACatalogo("e1", "areas", {"Ventas", "verde", "", std::nullopt});
    // A refused write gives no condition to wait for here. Without the pause the checks below
    // would also pass while the write was still on its way.
    girar(400);
    EXPECT_TRUE(campo("empresas/e1/config/catalogos", "areas").isNull());
    EXPECT_TRUE(catalogoJefa.catalogos().areas.isEmpty());
    // The member may not grant it to himself either: the matrix is the administrators'.
    permisosBeto.fijar("e1", AmbitoPermisoEmp::puesto("p1"), "gestionarCatalogos", true);
    // Waiting for the error shows the refusal has already come back, so the null check that
    // follows is not made too early.
    ASSERT_TRUE(esperarQue([&] { return !permisosBeto.errorGuardado().isEmpty(); }));
    EXPECT_TRUE(campo("empresas/e1/config/permisos", "puestos.p1.gestionarCatalogos").isNull());

    // The administrator grants it; the member's store sees it live, and his write goes through.
    permisosJefa.fijar("e1", AmbitoPermisoEmp::puesto("p1"), "gestionarCatalogos", true);
    // No wait stands between the call and this check: the administrator's own copy shows the new
    // value before the service has answered.
    EXPECT_EQ(ConfigPermisosEmp::crudo(permisosJefa.config(), AmbitoPermisoEmp::puesto("p1"), "gestionarCatalogos"), true)
        << "applied at once";
    // The grant has to be in the member's copy before he writes. Seeing it there shows the service
    // holds it, so the write below is judged under the new right.
    ASSERT_TRUE(esperarQue([&] {
        return ConfigPermisosEmp::crudo(permisosBeto.config(), AmbitoPermisoEmp::puesto("p1"), "gestionarCatalogos") ==
               std::optional<bool>(true);
    }));
    // Only the position p1 has a setting; the member's refused attempt left no other scope behind.
    EXPECT_EQ(ConfigPermisosEmp::ambitosConAjustes(permisosBeto.config()), 1);
    // The name is sent as " Ventas " and arrives as "Ventas": the store trims it before writing.
    catalogoBeto.agregarACatalogo("e1", "areas", {" Ventas ", "verde", "", std::nullopt});
    ASSERT_TRUE(esperarQue([&] { return catalogoJefa.catalogos().areas == QStringList{"Ventas"}; }));
    EXPECT_EQ(catalogoJefa.catalogos().rico("areas").front().colorClave, "verde");

    // Cleared again: the cell inherits, the position's entry goes, the member is refused again.
    permisosJefa.fijar("e1", AmbitoPermisoEmp::puesto("p1"), "gestionarCatalogos", std::nullopt);
    // Passing nullopt removes the cell instead of writing false. It was the only cell of p1, so
    // the count falls from 1 to 0 and the key p1 leaves the map too.
    EXPECT_EQ(ConfigPermisosEmp::cuantasEscritas(permisosJefa.config(), AmbitoPermisoEmp::puesto("p1")), 0);
    EXPECT_FALSE(permisosJefa.config().puestos.contains("p1"));
    // The withdrawal must have reached the member before he tries again; otherwise the removal
    // could be sent while he still held the right.
    ASSERT_TRUE(esperarQue([&] { return !permisosBeto.config().puestos.contains("p1"); }));
    catalogoBeto.quitarDeCatalogo("e1", "areas", "Ventas");
    girar(400);
    EXPECT_EQ(catalogoJefa.catalogos().areas, QStringList{"Ventas"});
}

// Writes one value in each of three scopes, then clears scopes one at a time. The base and the
// position use the same key on purpose, so a reset that reached beyond its scope would show.
TEST_F(TiendasEmpresa, RestablecerBorraSoloLosValoresDelAmbito)
{
    PermisosEmpStore p(*dbJefa);
    p.start("e1");
    ASSERT_TRUE(esperarQue([&] { return !p.cargando(); }));
    p.fijar("e1", AmbitoPermisoEmp::base(), "crearGrupos", false);
    p.fijar("e1", AmbitoPermisoEmp::puesto("p1"), "crearGrupos", true);
    p.fijar("e1", AmbitoPermisoEmp::persona("u9"), "noEsUnPermiso", true);
    // The person's value was written last, so the test waits for that one before it counts.
    ASSERT_TRUE(esperarQue([&] { return campo("empresas/e1/config/permisos", "personas.u9.noEsUnPermiso") == Value(true); }));
    // Three scopes hold a value, yet the count is 1, which is p1. The person u9 has a cell, but
    // its key names no permission.
    EXPECT_EQ(ConfigPermisosEmp::ambitosConAjustes(p.config()), 1) << "an unknown key counts for nothing";
    // Kept to show that resetting a scope without values does not move the revision, so nobody
    // watching it is told of a change.
    const qint64 antes = p.revision();
    p.restablecer("e1", AmbitoPermisoEmp::persona("nadie"));
    EXPECT_EQ(p.revision(), antes) << "nothing to clear";
    p.restablecer("e1", AmbitoPermisoEmp::base());
    // The reset deletes the base's field, so it reads as null and not as false, while p1 keeps its
    // own value under the same key.
    ASSERT_TRUE(esperarQue([&] { return campo("empresas/e1/config/permisos", "base.crearGrupos").isNull(); }));
    EXPECT_EQ(campo("empresas/e1/config/permisos", "puestos.p1.crearGrupos"), Value(true));
    // Clearing a value of a document that does not exist is no failure.
    PermisosEmpStore otra(*dbJefa);
    otra.fijar("e2", AmbitoPermisoEmp::base(), "crearGrupos", std::nullopt);
    girar(300);
    // Two outcomes are accepted: no error, or one about permission. The fragment "ermis" leaves
    // out the first letter, so it matches with a capital or without.
    EXPECT_TRUE(otra.errorGuardado().isEmpty() || otra.errorGuardado().contains("ermis"))
        << otra.errorGuardado().toStdString();
}

TEST_F(TiendasEmpresa, LaFichaDeLaEmpresaElLogoYElColor)
{
    // Here jefa and beto are stores; they hide the fixture's user ids of the same names.
    InfoEmpresaStore jefa(*dbJefa), beto(*dbBeto);
    jefa.start("e1");
    beto.start("e1");
    ASSERT_TRUE(esperarQue([&] { return !beto.cargando(); }));
    EXPECT_EQ(beto.info().nombre, "Norte");

    jefa.guardarLogo("e1", "https://ejemplo.test/logo.jpg");
    // The colour goes in with alpha 0x12 and comes back as 0xFF1F7AE0: the RGB part is kept and
    // the alpha is forced to opaque.
    jefa.guardarColor("e1", 0x121F7AE0);
    // Logo and colour are saved by separate calls and may arrive apart, so both are awaited
    // together.
    ASSERT_TRUE(esperarQue([&] { return beto.info().fotoUrl == "https://ejemplo.test/logo.jpg" && beto.info().colorArgb; }));
    EXPECT_EQ(*beto.info().colorArgb, 0xFF1F7AE0u);
    // The public document is waited for on its own, since the member's view of the company does
    // not prove the mirror is written. The value, 4280253152, does not fit a signed 32-bit
    // integer, hence the 64-bit type.
    ASSERT_TRUE(esperarQue([&] { return campo("empresasPublicas/e1", "colorPrimario") == Value(std::int64_t(0xFF1F7AE0)); }));
    EXPECT_EQ(campo("empresasPublicas/e1", "fotoUrl"), Value("https://ejemplo.test/logo.jpg"));

    // A member without the right: refused, told, nothing changed.
    beto.guardarColor("e1", 0xC62828);
    ASSERT_TRUE(esperarQue([&] { return !beto.errorColor().isEmpty(); }));
    EXPECT_EQ(beto.errorColor(), "No tienes permiso para cambiar el color de la empresa.");
    EXPECT_EQ(campo("empresas/e1", "colorPrimario"), Value(std::int64_t(0xFF1F7AE0)));
    beto.guardarColor("", 0xC62828);
    // The message of the earlier refusal is still there: a call with an empty id neither clears it
    // nor replaces it.
    EXPECT_EQ(beto.errorColor(), "No tienes permiso para cambiar el color de la empresa.") << "an empty id changes nothing";

    // The card: an empty name keeps the stored one; no schedule deletes it; the mirror follows.
    EmpresaInfo tarjeta = jefa.info();
    // The card starts as a copy of the stored one, so only the two fields set here differ. Two
    // spaces count as an empty name.
    tarjeta.nombre = "  ";
    tarjeta.mision = "  Pan para todos \n";
    jefa.guardar("e1", tarjeta);
    // The mission arrives trimmed at both ends. It also marks the save as landed, so the name
    // checked next is the one left after it.
    ASSERT_TRUE(esperarQue([&] { return beto.info().mision == "Pan para todos"; }));
    EXPECT_EQ(beto.info().nombre, "Norte");
    ASSERT_TRUE(esperarQue([&] { return campo("empresasPublicas/e1", "mision") == Value("Pan para todos"); }));
    EXPECT_EQ(campo("empresasPublicas/e1", "nombre"), Value("Norte"));
    // Cleared colour: gone from both documents.
    jefa.guardarColor("e1", std::nullopt);
    // Saving nullopt removes the field, so the member's copy has no colour at all and not a
    // default one.
    ASSERT_TRUE(esperarQue([&] { return !beto.info().colorArgb; }));
    ASSERT_TRUE(esperarQue([&] { return campo("empresasPublicas/e1", "colorPrimario").isNull(); }));
}

// The first deliveries are handed in through aplicar before start, so the revision can be checked
// exactly, with no live delivery in between.
TEST_F(TiendasEmpresa, CadaEntregaDelDirectorioSubeSuRevision)
{
    DirectorioEmpresaStore d(*dbJefa);
    const qint64 antes = d.revision();
    const QList<MiembroDirectorioEmp> lista{MiembroDirectorioEmp::mapear("u1", Value::map({{"nombre", "Ana"}}))};
    d.aplicar(lista, {});
    EXPECT_EQ(d.revision(), antes + 1);
    // The revision counts deliveries, not differences: the same list twice moves it from antes to
    // antes + 2.
    d.aplicar(lista, {});
    EXPECT_EQ(d.revision(), antes + 2) << "an equal delivery counts too";
    d.start("e1");
    // Both conditions are needed: the revision must pass the two hand-made deliveries, and the
    // administrator must be found in what the service sent.
    ASSERT_TRUE(esperarQue([&] { return d.revision() > antes + 2 && d.por(jefa); }));
}

TEST_F(TiendasEmpresa, ElCatalogoCargaConLosPuestosYSuDocumento)
{
    // The positions and the catalogue's document come in answers of their own: the store has
    // loaded only once both are in, in either order, a missing document counting as an answer.
    for (const bool puestosPrimero : {true, false}) {
        SCOPED_TRACE(puestosPrimero ? "positions first" : "document first");
        CatalogoEmpresaStore cat(*dbJefa);
        cat.start("e1");   // its own deliveries come on later turns, after these
        // Connected after start, so the count covers only the two deliveries made by hand below.
        int cambios = 0;
        QObject::connect(&cat, &CatalogoEmpresaStore::cambio, [&] { ++cambios; });
        if (puestosPrimero)
            cat.aplicarPuestos({}, {});
        else
            cat.aplicarCatalogos(std::nullopt);
        // One answer of the two is not enough, whichever came first.
        EXPECT_TRUE(cat.cargando());
        if (puestosPrimero)
            cat.aplicarCatalogos(std::nullopt);
        else
            cat.aplicarPuestos({}, {});
        EXPECT_FALSE(cat.cargando());
        // The second signal matters although the catalogue has not changed: loading ends with that
        // delivery, and a listener would otherwise not learn of it.
        EXPECT_EQ(cambios, 2) << "the document, equal to none, still says it has come";
        cat.start("e1");
        EXPECT_TRUE(cat.cargando()) << "started again, it waits for both again";
        ASSERT_TRUE(esperarQue([&] { return !cat.cargando(); }));
        // The hand-made deliveries held no positions, so this one comes from the service.
        EXPECT_EQ(cat.puestos().size(), 1);
    }
}

TEST_F(TiendasEmpresa, LasSolicitudesDeIngresoYSuInterruptor)
{
    ASSERT_TRUE(e.escribir("empresas/e1/ingresos/zoe", Value::map({{"nombre", "Zoe"}, {"estado", "pendiente"}})));
    ASSERT_TRUE(e.escribir("empresas/e1/ingresos/leo", Value::map({{"nombre", "Leo"}, {"estado", "rechazado"}})));
    IngresosStore jefa(*dbJefa), beto(*dbBeto);
    // Each store gets the auth and callable of its own user, so what resolver asks for is judged
    // by who is signed in there.
    jefa.fijarCanal({e.auth, e.callable});
    beto.fijarCanal({&otra.plataforma->auth(), &otra.plataforma->callable()});
    jefa.start("e1");
    beto.start("e1");
    // The member's store stops loading too, although his read is refused: a refusal ends the wait
    // just as data does.
    ASSERT_TRUE(esperarQue([&] { return !jefa.cargando() && !beto.cargando(); }));
    EXPECT_EQ(jefa.pendientes().size(), 1);
    EXPECT_EQ(jefa.rechazadas().size(), 1);
    EXPECT_EQ(jefa.codigo(), "NOR123");
    EXPECT_TRUE(beto.solicitudes().isEmpty()) << "a member does not read them";
    EXPECT_FALSE(beto.error().isEmpty());

    jefa.fijarRequiereAprobacion("e1", true);
    // The member cannot read the requests but does follow this switch, which lives in the company
    // document.
    ASSERT_TRUE(esperarQue([&] { return jefa.requiereAprobacion() && beto.requiereAprobacion(); }));
    beto.fijarRequiereAprobacion("e1", false);
    girar(400);
    EXPECT_EQ(campo("empresas/e1", "requiereAprobacion"), Value(true)) << "refused to a member without the right";

    // waitFor runs the coroutine to its end, so the error and the stored state can be checked
    // right after it.
    QCoro::waitFor(beto.resolver("e1", "zoe", true, "p1"));
    EXPECT_FALSE(beto.error().isEmpty());
    EXPECT_EQ(campo("empresas/e1/ingresos/zoe", "estado"), Value("pendiente"));
    QCoro::waitFor(jefa.resolver("e1", "zoe", false, ""));
    EXPECT_TRUE(jefa.error().isEmpty()) << jefa.error().toStdString();
    // Leo was already rejected; with Zoe refused the list goes from 1 to 2 and nobody is pending.
    ASSERT_TRUE(esperarQue([&] { return jefa.pendientes().isEmpty() && jefa.rechazadas().size() == 2; }));
    jefa.volverAPermitir("e1", "leo");
    // Allowing Leo again takes him off the rejected list, which goes from 2 back to 1 and keeps
    // Zoe.
    ASSERT_TRUE(esperarQue([&] { return jefa.rechazadas().size() == 1; }));
}

TEST_F(TiendasEmpresa, LosTurnosDeUnaSucursalPorLaFuncion)
{
    ASSERT_TRUE(e.escribir("empresas/e1/config/catalogos",
                           Value::map({{"sucursales", Value::array({"Centro"})},
                                       {"sucursalesRico", Value::array({Value::map({{"nombre", "Centro"}})})}})));
    CatalogoEmpresaStore c(*dbJefa), b(*dbBeto);
    c.fijarCanal({e.auth, e.callable});
    b.fijarCanal({&otra.plataforma->auth(), &otra.plataforma->callable()});
    c.start("e1");
    // The branch must be in the store before its shifts are saved and counted.
    ASSERT_TRUE(esperarQue([&] { return c.catalogos().sucursales == QStringList{"Centro"}; }));
    // The fields are positional: the fourth is the end, read back below as fin "14:00". The second
    // shift has an empty day list, which is accepted.
    const QList<TurnoEmp> turnos{{"principal", "Mañana", "08:00", "14:00", {1, 2, 3}}, {"nuevo", "Tarde", "14:00", "20:00", {}}};
    const auto r = QCoro::waitFor(c.guardarTurnosSucursal("e1", "Centro", "", turnos));
    // The result holds either the saved shifts or an error text. The streamed get<QString> runs
    // only when the assertion fails, so it does not throw on success.
    ASSERT_TRUE(std::holds_alternative<QList<TurnoEmp>>(r)) << std::get<QString>(r).toStdString();
    ASSERT_EQ(std::get<QList<TurnoEmp>>(r).size(), 2);
    // The function's answer and the live catalogue reach the store by different routes, so the
    // catalogue is waited for separately.
    ASSERT_TRUE(esperarQue([&] { return c.catalogos().cuantosTurnos("Centro") == 2; }));
    EXPECT_EQ(c.catalogos().turnos("Centro")[0].fin, "14:00");
    EXPECT_EQ(c.catalogos().turnos("Centro")[1].nombre, "Tarde");
    const auto refusado = QCoro::waitFor(b.guardarTurnosSucursal("e1", "Centro", "", turnos));
    ASSERT_TRUE(std::holds_alternative<QString>(refusado));
    EXPECT_EQ(std::get<QString>(refusado), "Tu puesto no puede gestionar los catálogos. Pídeselo a un administrador.");
}

TEST_F(TiendasEmpresa, CadaUnoEditaSuPerfilYElOtroLoVe)
{
    DirectorioEmpresaStore dirJefa(*dbJefa), dirBeto(*dbBeto);
    dirJefa.start("e1");
    dirBeto.start("e1");
    // Both directories must hold both people before roles are asked about.
    ASSERT_TRUE(esperarQue([&] { return dirJefa.cuantosActivos() == 2 && dirBeto.cuantosActivos() == 2; }));
    EXPECT_TRUE(dirBeto.esAdmin(jefa));
    EXPECT_FALSE(dirBeto.esAdmin(beto));
    DatosMiPerfil d;
    d.telefono = " 555 123 ";
    d.bio = "Hago pan";
    d.habilidades = {"Hornear", "Amasar"};
    d.cumple = QDate(1990, 3, 9);
    // No value means saved; otherwise the optional carries the text to show the user. Outer spaces
    // of the phone go and the inner one stays: " 555 123 " becomes "555 123".
    EXPECT_EQ(QCoro::waitFor(dirBeto.guardarMiPerfil("e1", beto, d)), std::nullopt);
    ASSERT_TRUE(esperarQue([&] { return dirJefa.por(beto) && dirJefa.por(beto)->telefono == "555 123"; }));
    EXPECT_EQ(dirJefa.por(beto)->habilidades, QStringList({"Hornear", "Amasar"}));
    // Day and month travel as "MM-dd", so 9 March 1990 reads "03-09" here, without the year.
    EXPECT_EQ(dirJefa.por(beto)->cumple, "03-09");
    // Too long a bio is refused and said so; nothing of it lands.
    d.bio = QString(2000, QLatin1Char('x'));
    // The same data as the accepted save except for a bio of 2000 characters, so the length alone
    // explains the refusal.
    const auto r = QCoro::waitFor(dirBeto.guardarMiPerfil("e1", beto, d));
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, "El servidor no aceptó esos datos. Revisa que no sean demasiado largos.");
    EXPECT_EQ(campo("empresas/e1/usuarios/" + s(beto), "bio"), Value("Hago pan"));
    // Nobody writes another's profile without the right.
    const auto ajeno = QCoro::waitFor(dirBeto.guardarMiPerfil("e1", jefa, DatosMiPerfil{}));
    EXPECT_TRUE(ajeno);
}

TEST_F(TiendasEmpresa, LosNombresSoloDeLaListaPlanaSeVenYSeConservan)
{
    // An older document (or another client) wrote plain names the detailed list lacks.
    ASSERT_TRUE(e.escribir("empresas/e1/config/catalogos",
                           Value::map({{"areas", Value::array({"Ventas", "Soporte", "Caja"})},
                                       {"areasRico", Value::array({Value::map({{"nombre", "Soporte"}, {"color", "azul"}})})}})));
    CatalogoEmpresaStore jefaC(*dbJefa), betoC(*dbBeto);
    jefaC.start("e1");
    betoC.start("e1");
    // Renders each item as name/colour, or the bare name without a colour, so one list comparison
    // checks names, colours and order together.
    const auto vistos = [](const CatalogoEmpresaStore &c) {
        QStringList r;
        for (const ItemCatalogoEmp &i : c.catalogos().rico("areas"))
            r << i.nombre + (i.colorClave.isEmpty() ? QString() : QLatin1Char('/') + i.colorClave);
        return r;
    };
    // Detailed items come first, then the names found only in the plain list, in that list's
    // order. Hence Soporte leads although the plain list starts with Ventas.
    const QStringList inicio{"Soporte/azul", "Ventas", "Caja"};
    EXPECT_TRUE(esperarQue([&] { return vistos(jefaC) == inicio && vistos(betoC) == inicio; })) << vistos(betoC).join(",").toStdString();
    // The comparison ignores outer spaces and case: " caja " collides with "Caja".
    EXPECT_TRUE(jefaC.nombreOcupado("areas", " caja ", "")) << "a plain-only name is taken";

    // Each write starts from every value: the plain-only names become items and stay.
    struct Paso {
        const char *que;
        std::function<void()> escribir;
        // The names expected in the stored plain list, in order.
        QStringList plano;
        // What the member's store should show, in the form the lambda above gives.
        QStringList vistos;
    };
    // The steps build on each other and must run in this order. Adding Ventas, which exists, gives
    // it a colour in place and makes no duplicate; the rename keeps Caja's position.
    const std::vector<Paso> pasos{
        {"give Ventas a colour", [&] { jefaC.agregarACatalogo("e1", "areas", {"Ventas", "verde", "", std::nullopt}); },
         {"Soporte", "Ventas", "Caja"}, {"Soporte/azul", "Ventas/verde", "Caja"}},
        {"add Almacén", [&] { jefaC.agregarACatalogo("e1", "areas", {"Almacén", "", "", std::nullopt}); },
         {"Soporte", "Ventas", "Caja", "Almacén"}, {"Soporte/azul", "Ventas/verde", "Caja", "Almacén"}},
        {"remove Soporte", [&] { jefaC.quitarDeCatalogo("e1", "areas", "Soporte"); },
         {"Ventas", "Caja", "Almacén"}, {"Ventas/verde", "Caja", "Almacén"}},
        {"rename Caja", [&] { jefaC.renombrarEnCatalogo("e1", "areas", "Caja", "Cajas"); },
         {"Ventas", "Cajas", "Almacén"}, {"Ventas/verde", "Cajas", "Almacén"}},
    };
    for (const Paso &p : pasos) {
        p.escribir();
        EXPECT_TRUE(esperarQue([&] { return vistos(betoC) == p.vistos; }))
            << p.que << ": " << vistos(betoC).join(",").toStdString();
        const Value plano = campo("empresas/e1/config/catalogos", "areas");
        QStringList guardado;
        // A missing field becomes an empty list, so the comparison below fails with the step's
        // name instead of reading an array that is not there.
        for (const Value &v : plano.isArray() ? plano.arrayValue() : db::Array{})
            guardado << QString::fromStdString(v.stringValue());
        EXPECT_EQ(guardado.join(","), p.plano.join(",")) << p.que;
        const Value rico = campo("empresas/e1/config/catalogos", "areasRico");
        // Both stored lists must be equally long. After the first step the detailed one holds 3
        // items although it began with 1, since the plain-only names were turned into items.
        EXPECT_EQ(rico.isArray() ? rico.arrayValue().size() : 0u, std::size_t(p.plano.size())) << p.que;
    }
}
