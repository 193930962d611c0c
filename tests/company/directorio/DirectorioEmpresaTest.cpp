// The company's members as the directory holds them: what each stored form of a member document
// reads as, the order and indexes every delivery is given, the handles taken from the pointers,
// and the administrator's writes on a member as the service stores them.
#include "EntornoEmpresa.h"

#include "company/comun/DirectorioEmpresaStore.h"
#include "company/comun/RegistrosEmpresa.h"

#include "platform/db/Timestamp.h"
#include "platform/db/Value.h"

#include "support/EsperaEventos.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <functional>

using db::Value;

namespace {

MiembroDirectorioEmp miembro(const char *id, const char *nombre, std::function<void(MiembroDirectorioEmp &)> f = {})
{
    MiembroDirectorioEmp m;
    m.id = id;
    m.nombre = QString::fromUtf8(nombre);
    if (f)
        f(m);
    return m;
}

QStringList ids(const QList<MiembroDirectorioEmp> &l)
{
    QStringList r;
    for (const MiembroDirectorioEmp &m : l)
        r << m.id;
    return r;
}

} // namespace

TEST(MiembroDirectorioEmp, CadaClaveSeLeeSoloDeSuTipo)
{
    const Value sello(db::Timestamp::fromMillis(1'700'000'000'000));
    const struct {
        const char *nombre;
        Value doc;
        std::function<void(const MiembroDirectorioEmp &)> revisar;
    } casos[] = {
        {"sin campos", Value::map({}),
         [](const MiembroDirectorioEmp &m) {
             EXPECT_EQ(m.rol, "member");
             EXPECT_TRUE(m.activo);
             EXPECT_FALSE(m.online);
             EXPECT_FALSE(m.nivel || m.cumpleAnio || m.ingreso || m.colorInt || m.estadoHasta || m.ultVez || m.jornada);
             EXPECT_TRUE(m.reportaATambien.isEmpty() && m.habilidades.isEmpty());
             EXPECT_EQ(m.nombreVisible(), "Sin nombre");
         }},
        {"activo en texto", Value::map({{"activo", "false"}}), [](const MiembroDirectorioEmp &m) { EXPECT_TRUE(m.activo); }},
        {"rol numérico", Value::map({{"rol", 1}}), [](const MiembroDirectorioEmp &m) { EXPECT_EQ(m.rol, "member"); }},
        {"nivel 3", Value::map({{"nivel", 3}}), [](const MiembroDirectorioEmp &m) { EXPECT_EQ(m.nivel, 3); }},
        {"nivel 2.5", Value::map({{"nivel", 2.5}}), [](const MiembroDirectorioEmp &m) { EXPECT_FALSE(m.nivel); }},
        {"nivel en texto", Value::map({{"nivel", "3"}}), [](const MiembroDirectorioEmp &m) { EXPECT_FALSE(m.nivel); }},
        {"color entero", Value::map({{"color", std::int64_t(0xFF1F7AE0)}}),
         [](const MiembroDirectorioEmp &m) { EXPECT_EQ(m.colorInt, std::optional<qint64>(0xFF1F7AE0)); }},
        {"color con decimales", Value::map({{"color", 1.5}}), [](const MiembroDirectorioEmp &m) { EXPECT_FALSE(m.colorInt); }},
        {"handle con blancos y arrobas", Value::map({{"handle", "  @@maria.p "}}),
         [](const MiembroDirectorioEmp &m) {
             EXPECT_EQ(m.handle, "maria.p");
             EXPECT_EQ(m.nombreVisible(), "@maria.p");
         }},
        {"turnoId recortado, puestoId tal cual", Value::map({{"turnoId", " t1 "}, {"puestoId", " p1 "}}),
         [](const MiembroDirectorioEmp &m) {
             EXPECT_EQ(m.turnoId, "t1");
             EXPECT_EQ(m.puestoId, " p1 ");
         }},
        {"ingreso en segundos o texto", Value::map({{"ingreso", 1700000000}, {"ultVez", "2024-01-01"}}),
         [](const MiembroDirectorioEmp &m) { EXPECT_FALSE(m.ingreso || m.ultVez); }},
        {"ingreso sellado", Value::map({{"ingreso", sello}, {"estadoHasta", sello}}),
         [](const MiembroDirectorioEmp &m) {
             ASSERT_TRUE(m.ingreso && m.estadoHasta);
             EXPECT_EQ(m.ingreso->toMSecsSinceEpoch(), 1'700'000'000'000);
         }},
        {"jefes extra mezclados", Value::map({{"reportaATambien", Value::array({"u1", 3})}}),
         [](const MiembroDirectorioEmp &m) { EXPECT_TRUE(m.reportaATambien.isEmpty()); }},
        {"jefes extra", Value::map({{"reportaATambien", Value::array({"u1", "u2"})}, {"rolAnterior", "admin"}}),
         [](const MiembroDirectorioEmp &m) {
             EXPECT_EQ(m.reportaATambien, QStringList({"u1", "u2"}));
             EXPECT_EQ(m.rolAnterior, "admin");
         }},
        {"estado y jornada", Value::map({{"estado", "En junta"}, {"jornada", Value::map({{"turnoNombre", " Mañana "}})}}),
         [](const MiembroDirectorioEmp &m) {
             EXPECT_EQ(m.estadoTexto, "En junta");
             ASSERT_TRUE(m.jornada);
             EXPECT_EQ(m.jornada->turnoNombre, QString::fromUtf8("Mañana"));
         }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        c.revisar(MiembroDirectorioEmp::mapear("u9", c.doc));
    }
}

TEST(MiembroDirectorioEmp, LineasYCumple)
{
    const auto ubic = [](const char *a, const char *d, const char *s) {
        return miembro("u", "", [&](MiembroDirectorioEmp &m) {
                   m.area = QString::fromUtf8(a);
                   m.departamento = QString::fromUtf8(d);
                   m.sucursal = QString::fromUtf8(s);
               })
            .ubicacion();
    };
    EXPECT_EQ(ubic("Comercial", "", "Centro"), QString::fromUtf8("Comercial · Centro"));
    EXPECT_EQ(ubic("", " ", ""), " ") << "a part of spaces is not empty";
    EXPECT_EQ(ubic("", "", ""), "");

    EXPECT_EQ(cumpleMMDD(QDate(1990, 3, 7)), "03-07");
    EXPECT_EQ(cumpleMMDD(QDate(2026, 12, 25)), "12-25");
}

TEST(DirectorioEmpresaStore, OrdenEIndicesDeCadaEntrega)
{
    DirectorioEmpresaStore::olvidarHandlesDelPuntero();
    EntornoServicio e;
    DirectorioEmpresaStore dir(*e.db);
    QSignalSpy cambios(&dir, &DirectorioEmpresaStore::cambio);
    const auto conHandle = [](MiembroDirectorioEmp &m) { m.handle = QStringLiteral("h"); };
    dir.aplicar({miembro("u10", "Ana 10", conHandle), miembro("u2", "Ana 2", conHandle),
                 miembro("gemA", "Luis", [&](MiembroDirectorioEmp &m) {
                     m.handle = "a";
                     m.area = " Ventas";
                     m.reportaA = "  jefe ";
                 }),
                 miembro("gemB", "luis", [&](MiembroDirectorioEmp &m) {
                     m.handle = "b";
                     m.area = "Ventas";
                     m.reportaATambien = {"jefe"};
                 }),
                 miembro("vacio", "", conHandle),
                 miembro("baja", "Zoe", [&](MiembroDirectorioEmp &m) {
                     m.handle = "z";
                     m.activo = false;
                     m.sucursal = "Norte";
                     m.reportaA = "jefe";
                 }),
                 miembro("jefe", "Olga", [&](MiembroDirectorioEmp &m) {
                     m.handle = "o";
                     m.rol = "admin";
                 })},
                {});
    EXPECT_EQ(ids(dir.miembros()), QStringList({"vacio", "u2", "u10", "gemA", "gemB", "jefe", "baja"}))
        << "empty names first, 2 before 10, equal names in delivery order";
    EXPECT_EQ(ids(dir.activos()), QStringList({"vacio", "u2", "u10", "gemA", "gemB", "jefe"}));
    EXPECT_TRUE(dir.por("baja")) << "a deactivated member is still in the index";
    EXPECT_EQ(ids(dir.reportesDe("jefe")), QStringList({"gemA"}))
        << "the boss trimmed; neither a further boss nor a deactivated member counts";
    EXPECT_EQ(dir.valoresPorCampo().value("area"), QStringList({"Ventas"}));
    EXPECT_EQ(dir.valoresPorCampo().value("sucursal"), QStringList()) << "only active members' values";
    EXPECT_TRUE(dir.valoresPorCampo().contains("sucursal"));
    EXPECT_TRUE(dir.esAdmin("jefe"));
    EXPECT_FALSE(dir.esAdmin("nadie"));
    EXPECT_EQ(dir.nombreDe("vacio"), "") << "the stored name, not the handle";
    EXPECT_EQ(dir.revision(), 1);
    EXPECT_EQ(cambios.count(), 1);

    // A failed listen empties the directory and says so; the next delivery restores it.
    const QList<MiembroDirectorioEmp> antes = dir.miembros();
    dir.aplicar({}, "sin permiso");
    EXPECT_TRUE(dir.miembros().isEmpty() && dir.activos().isEmpty() && dir.reportesDe().isEmpty());
    EXPECT_EQ(dir.error(), "sin permiso");
    dir.aplicar(antes, {});
    EXPECT_EQ(dir.miembros().size(), 7);
    EXPECT_EQ(dir.error(), "");
    EXPECT_EQ(dir.revision(), 3);
    // The same list again still rebuilds (revision) but tells the views nothing.
    const int vistos = cambios.count();
    dir.aplicar(antes, {});
    EXPECT_EQ(dir.revision(), 4);
    EXPECT_EQ(cambios.count(), vistos);
}

TEST(DirectorioEmpresaStore, ReintentarSinEmpresaNoHaceNada)
{
    EntornoServicio e;
    DirectorioEmpresaStore dir(*e.db);
    dir.reintentar();
    girar(100);
    EXPECT_TRUE(dir.cargando());
    EXPECT_EQ(dir.revision(), 0);
}

struct DirectorioEnServicio : EntornoEmpresa {};

TEST_F(DirectorioEnServicio, ElHandleQueFaltaSeTomaDelPunteroUnaVez)
{
    DirectorioEmpresaStore::olvidarHandlesDelPuntero();
    // Beto's member document has no handle; his pointer has one. Jefa has neither.
    ASSERT_TRUE(e.escribir("usuariosHandles/" + s(beto), Value::map({{"handle", "@beto.gil"}})));
    const int lecturas = DirectorioEmpresaStore::lecturasDePuntero();
    DirectorioEmpresaStore dir(*dbBeto);
    dir.start("e1");
    ASSERT_TRUE(esperarQue([&] { return dir.por(beto) && dir.por(beto)->handle == "beto.gil"; }));
    EXPECT_EQ(DirectorioEmpresaStore::lecturasDePuntero() - lecturas, 2) << "one read for each member without a handle";
    EXPECT_EQ(DirectorioEmpresaStore::handlesDelPuntero().value(jefa, "sin leer"), "")
        << "a pointer that gives nothing is remembered as empty";
    // A second store of the same company asks for neither again and shows the handle at once.
    DirectorioEmpresaStore otro(*dbBeto);
    otro.start("e1");
    ASSERT_TRUE(esperarQue([&] { return !otro.cargando(); }));
    EXPECT_EQ(otro.por(beto)->handle, "beto.gil") << "from its first delivery";
    // Further deliveries to both stores ask for nothing either.
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(beto), Value::map({{"nombre", "Beto G."}})));
    ASSERT_TRUE(esperarQue([&] { return otro.nombreDe(beto) == "Beto G." && dir.nombreDe(beto) == "Beto G."; }));
    girar(200);
    EXPECT_EQ(otro.por(beto)->handle, "beto.gil");
    EXPECT_EQ(DirectorioEmpresaStore::lecturasDePuntero() - lecturas, 2);
}

TEST_F(DirectorioEnServicio, LasEscriturasDelAdministradorSobreUnMiembro)
{
    DirectorioEmpresaStore dir(*dbJefa);
    dir.start("e1");
    ASSERT_TRUE(esperarQue([&] { return dir.por(beto).has_value(); }));
    const std::string ficha = "empresas/e1/usuarios/" + s(beto);
    ASSERT_TRUE(e.escribir(ficha, Value::map({{"nombre", "Beto Gil"}, {"rol", "admin"}, {"puestoId", "p0"},
                                              {"turnoId", "t0"}, {"reportaA", "x"}})));
    ASSERT_TRUE(esperarQue([&] { return dir.esAdmin(beto); }));

    PuestoEmpresa p;
    p.id = "p1";
    p.nombre = "Cajero";
    p.area = "Ventas";
    p.nivel = 3;
    dir.asignarPuesto("e1", beto, p, QStringLiteral("  ") + jefa + QStringLiteral(" "),
                      QStringList({beto, jefa, "u3", "", "u4", "u5", "u6"}), QStringLiteral("  "));
    ASSERT_TRUE(esperarQue([&] { return dir.por(beto)->puestoId == "p1"; }));
    EXPECT_EQ(campo(ficha, "reportaA"), Value(s(jefa))) << "trimmed";
    EXPECT_EQ(campo(ficha, "reportaATambien"), Value::array({"u3", "u4", "u5"}))
        << "neither himself, nor the boss, nor an empty one; three at most";
    EXPECT_TRUE(campo(ficha, "turnoId").isNull()) << "a blank shift deletes it";
    EXPECT_EQ(campo(ficha, "nivel"), Value(3));
    EXPECT_TRUE(campo(ficha, "actualizado").isTimestamp());

    // Without a position: the texts emptied, id and level deleted; the boss not given stays.
    dir.asignarPuesto("e1", beto, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(esperarQue([&] { return dir.por(beto)->puestoId.isEmpty(); }));
    EXPECT_EQ(campo(ficha, "puesto"), Value(""));
    EXPECT_TRUE(campo(ficha, "nivel").isNull());
    EXPECT_EQ(campo(ficha, "reportaA"), Value(s(jefa)));

    // Deactivating an administrator keeps his role aside; an administrator's reactivation gives it back.
    dir.establecerActivo("e1", *dir.por(beto), false, true);
    ASSERT_TRUE(esperarQue([&] { return !dir.por(beto)->activo; }));
    EXPECT_EQ(campo(ficha, "rol"), Value("member"));
    EXPECT_EQ(campo(ficha, "rolAnterior"), Value("admin"));
    EXPECT_TRUE(campo(ficha, "reportaA").isNull());
    EXPECT_EQ(dir.cuantosActivos(), 1);
    dir.establecerActivo("e1", *dir.por(beto), true, true);
    ASSERT_TRUE(esperarQue([&] { return dir.por(beto)->activo; }));
    EXPECT_EQ(campo(ficha, "rol"), Value("admin"));
    EXPECT_TRUE(campo(ficha, "rolAnterior").isNull());

    dir.cambiarRol("e1", beto, false);
    ASSERT_TRUE(esperarQue([&] { return !dir.esAdmin(beto); }));

    // A member's own writes of his place or his role are refused and leave the document as it was.
    DirectorioEmpresaStore suyo(*dbBeto);
    suyo.start("e1");
    ASSERT_TRUE(esperarQue([&] { return suyo.por(beto).has_value(); }));
    suyo.cambiarRol("e1", beto, true);
    suyo.asignarPuesto("e1", beto, p, std::nullopt, std::nullopt, std::nullopt);
    girar(400);
    EXPECT_EQ(campo(ficha, "rol"), Value("member"));
    EXPECT_EQ(campo(ficha, "puesto"), Value(""));
}
