// The permission gate against a real embedded service: it follows the three
// documents of one company and one user, forgets everything when stopped or
// switched, and drops snapshots of a run it has left.
#include "permissions/TaAutorizacion.h"

#include "gate/TaJornada.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"
#include "theme/color/TaMarcaEmpresa.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using db::Value;

namespace {

// The process-wide colour and workdays the gate writes, put back after each test.
struct ConEstadoGlobal {
    std::optional<quint32> color = TaMarcaEmpresa::compartida().colorMarca();
    ~ConEstadoGlobal()
    {
        TaMarcaEmpresa::compartida().setColorMarca(color);
        TaJornadaActual::aplicar(std::nullopt);
        TaJornadaActual::fijarJornada(std::nullopt);
    }
};

// Ana, member of e1 with position p1 at the branch Centro; e2 where she is administrator.
struct EmpresaDeAna : EntornoServicio {
    QString ana;
    EmpresaDeAna()
    {
        ana = entrar("ana@prueba.test");
        const std::string a = ana.toStdString();
        EXPECT_FALSE(ana.isEmpty());
        EXPECT_TRUE(escribir("empresas/e1", Value::map({{"nombre", "Acme"},
                                                        {"colorPrimario", "#336699"},
                                                        {"horario", Value::map({{"inicio", "09:00"}, {"fin", "18:00"}})}})));
        // Her own workday (the service works it out) is her branch's hours, not the company's.
        EXPECT_TRUE(escribir("empresas/e1/config/catalogos",
                             Value::map({{"sucursales", Value::array({"Centro"})},
                                         {"sucursalesRico", Value::array({Value::map(
                                                                {{"nombre", "Centro"},
                                                                 {"horario", Value::map({{"inicio", "08:00"}, {"fin", "15:00"}})}})})}})));
        EXPECT_TRUE(escribir("empresas/e1/usuarios/" + a,
                             Value::map({{"nombre", "Ana"}, {"rol", "member"}, {"puestoId", "p1"}, {"sucursal", "Centro"}})));
        EXPECT_TRUE(escribir("empresas/e1/config/permisos",
                             Value::map({{"base", Value::map({{"crearGrupos", false}})},
                                         {"puestos", Value::map({{"p1", Value::map({{"hilos", false}})}})}})));
        EXPECT_TRUE(escribir("empresas/e2", Value::map({{"nombre", "Beta"}, {"color", std::int64_t(0x19C89B)}})));
        EXPECT_TRUE(escribir("empresas/e2/usuarios/" + a, Value::map({{"nombre", "Ana"}, {"rol", "admin"}})));
    }
};

} // namespace

TEST(TaAutorizacion, SigueLosDocumentosDeLaEmpresa)
{
    ConEstadoGlobal global;
    EmpresaDeAna s;
    TaAutorizacion puerta;
    QSignalSpy cambios(&puerta, &TaAutorizacion::cambio);
    QSignalSpy colores(&puerta, &TaAutorizacion::colorMarcaCambio);
    puerta.iniciar(*s.db, "e1", s.ana);
    EXPECT_EQ(puerta.empresaId(), "e1");
    EXPECT_EQ(puerta.miUid(), s.ana);
    ASSERT_TRUE(esperarQue([&] { return puerta.miPuestoId() == "p1" && !puerta.config().base.isEmpty(); }));
    EXPECT_EQ(puerta.bloqueo(TaPermiso::crearGrupos), TaBloqueo::puesto(TaPermiso::crearGrupos));
    EXPECT_EQ(puerta.bloqueo(TaPermiso::hilos), TaBloqueo::puesto(TaPermiso::hilos));
    EXPECT_EQ(puerta.bloqueo(TaPermiso::enviarAdjuntos), std::nullopt);
    ASSERT_TRUE(esperarQue([&] { return puerta.colorMarca() == 0xFF336699u; }));
    EXPECT_GE(colores.count(), 1);
    EXPECT_TRUE(esperarQue([&] { return TaJornadaActual::jornada() && TaJornadaActual::jornada()->fin == "18:00"; }));
    EXPECT_TRUE(TaJornadaActual::tengoJornada());
    ASSERT_TRUE(TaJornadaActual::miJornada());
    EXPECT_EQ(TaJornadaActual::miJornada()->fin, "15:00");
    EXPECT_GT(cambios.count(), 0);

    // The server makes her administrator: everything passes.
    EXPECT_TRUE(s.escribir("empresas/e1/usuarios/" + s.ana.toStdString(),
                           Value::map({{"nombre", "Ana"}, {"rol", "admin"}, {"puestoId", "p1"}})));
    ASSERT_TRUE(esperarQue([&] { return puerta.esAdmin(); }));
    EXPECT_EQ(puerta.bloqueo(TaPermiso::crearGrupos), std::nullopt);
    EXPECT_EQ(puerta.bloqueo(TaPermiso::editarInfoEmpresa), std::nullopt);
    EXPECT_FALSE(puerta.resuelto(TaPermiso::crearGrupos));   // the configuration still says no
    // Out of her branch, her own workday is the company's hours.
    EXPECT_TRUE(esperarQue([&] { return TaJornadaActual::miJornada() && TaJornadaActual::miJornada()->fin == "18:00"; }));

    // The company document goes: no colour, no company workday, and none of her own.
    db::Batch borrar;
    borrar.mutations.push_back(db::Mutation::deleteDocument(db::Path::parse("empresas/e1").value()));
    ASSERT_TRUE(s.servicio().confirmarAhora(service::Identidad::delServidor(), std::move(borrar)).ok());
    EXPECT_TRUE(esperarQue([&] { return !puerta.colorMarca() && !TaJornadaActual::jornada(); }));
    EXPECT_TRUE(esperarQue([&] { return !TaJornadaActual::tengoJornada(); }));
    // "color" serves when there is no "colorPrimario"...
    EXPECT_TRUE(s.escribir("empresas/e1", Value::map({{"nombre", "Acme"}, {"color", "#112233"}})));
    EXPECT_TRUE(esperarQue([&] { return puerta.colorMarca() == 0xFF112233u; }));
    // ...but an unreadable "colorPrimario" decides even with a valid "color".
    EXPECT_TRUE(s.escribir("empresas/e1", Value::map({{"nombre", "Acme"}, {"colorPrimario", true}, {"color", "#112233"}})));
    EXPECT_TRUE(esperarQue([&] { return !puerta.colorMarca(); }));
}

TEST(TaAutorizacion, CambioDeEmpresaEmpiezaDeCero)
{
    ConEstadoGlobal global;
    EmpresaDeAna s;
    TaAutorizacion puerta;
    puerta.iniciar(*s.db, "e1", s.ana);
    ASSERT_TRUE(esperarQue([&] { return puerta.miPuestoId() == "p1" && puerta.colorMarca(); }));
    const quint64 gen = puerta.generacion();

    // The same pair attaches nothing new.
    puerta.iniciar(*s.db, "e1", s.ana);
    EXPECT_EQ(puerta.generacion(), gen);

    // Right after the switch, before e2's documents: no position, no
    // configuration, not an administrator, no colour.
    puerta.iniciar(*s.db, "e2", s.ana);
    EXPECT_NE(puerta.generacion(), gen);
    EXPECT_EQ(puerta.empresaId(), "e2");
    EXPECT_FALSE(puerta.esAdmin());
    EXPECT_TRUE(puerta.miPuestoId().isEmpty());
    EXPECT_EQ(puerta.config(), TaConfigPermisos{});
    EXPECT_EQ(puerta.colorMarca(), std::nullopt);
    EXPECT_EQ(puerta.bloqueo(TaPermiso::editarInfoEmpresa), TaBloqueo::puesto(TaPermiso::editarInfoEmpresa));
    // Then e2's documents: administrator there, its own colour (a number).
    ASSERT_TRUE(esperarQue([&] { return puerta.esAdmin(); }));
    EXPECT_EQ(puerta.bloqueo(TaPermiso::editarInfoEmpresa), std::nullopt);
    EXPECT_TRUE(esperarQue([&] { return puerta.colorMarca() == 0xFF19C89Bu; }));
    // Nothing of e1 comes back.
    girar(100);
    EXPECT_TRUE(puerta.miPuestoId().isEmpty());
    EXPECT_EQ(puerta.config(), TaConfigPermisos{});
}

TEST(TaAutorizacion, IdsInutilizablesNoTocanNada)
{
    ConEstadoGlobal global;
    EmpresaDeAna s;
    TaAutorizacion puerta;
    puerta.iniciar(*s.db, "e1", s.ana);
    ASSERT_TRUE(esperarQue([&] { return puerta.miPuestoId() == "p1"; }));
    const quint64 gen = puerta.generacion();
    const struct {
        const char *nombre;
        QString empresa, uid;
    } casos[] = {
        {"empresa vacía", "", s.ana},
        {"usuario vacío", "e2", ""},
        {"los dos vacíos", "", ""},
        {"empresa con barra", "e2/chats", s.ana},
        {"usuario con barra", "e2", "x/y"},
    };
    for (const auto &c : casos) {
        puerta.iniciar(*s.db, c.empresa, c.uid);
        EXPECT_EQ(puerta.generacion(), gen) << c.nombre;
        EXPECT_EQ(puerta.empresaId(), "e1") << c.nombre;
        EXPECT_EQ(puerta.miPuestoId(), "p1") << c.nombre;
    }
}

TEST(TaAutorizacion, DetenerOlvidaYNadaTardioLlega)
{
    ConEstadoGlobal global;
    EmpresaDeAna s;
    TaAutorizacion puerta;
    puerta.iniciar(*s.db, "e1", s.ana);
    ASSERT_TRUE(esperarQue([&] { return puerta.miPuestoId() == "p1" && puerta.colorMarca() && TaJornadaActual::tengoJornada(); }));
    const quint64 gen = puerta.generacion();
    puerta.detener();
    EXPECT_FALSE(puerta.siguiendo());
    EXPECT_TRUE(puerta.miUid().isEmpty());
    EXPECT_TRUE(puerta.miPuestoId().isEmpty());
    EXPECT_EQ(puerta.config(), TaConfigPermisos{});
    EXPECT_EQ(puerta.colorMarca(), std::nullopt);
    EXPECT_FALSE(TaJornadaActual::tengoJornada());

    // Snapshots of the run just left change nothing.
    const Value admin = Value::map({{"rol", "admin"}, {"puestoId", "p9"}});
    const Value permisos = Value::map({{"base", Value::map({{"hilos", false}})}});
    const Value empresa = Value::map({{"colorPrimario", "#FF0000"}});
    puerta.aplicarPerfil(gen, &admin);
    puerta.aplicarPermisos(gen, &permisos);
    puerta.aplicarEmpresa(gen, &empresa);
    EXPECT_FALSE(puerta.esAdmin());
    EXPECT_TRUE(puerta.miPuestoId().isEmpty());
    EXPECT_EQ(puerta.config(), TaConfigPermisos{});
    EXPECT_EQ(puerta.colorMarca(), std::nullopt);
    // The current run's are applied.
    puerta.aplicarPerfil(puerta.generacion(), &admin);
    EXPECT_TRUE(puerta.esAdmin());

    // Stopped before the first snapshots are applied: they never land.
    puerta.iniciar(*s.db, "e1", s.ana);
    puerta.detener();
    girar(200);
    EXPECT_TRUE(puerta.miPuestoId().isEmpty());
    EXPECT_EQ(puerta.config(), TaConfigPermisos{});
    EXPECT_EQ(puerta.colorMarca(), std::nullopt);
}

TEST(TaAutorizacion, RutasDeLosDocumentos)
{
    const struct {
        QString empresa, uid;
        std::optional<QString> permisos, miembro, empresaDoc;
    } casos[] = {
        {"e1", "u1", "empresas/e1/config/permisos", "empresas/e1/usuarios/u1", "empresas/e1"},
        {"", "u1", std::nullopt, std::nullopt, std::nullopt},
        {"e1", "", "empresas/e1/config/permisos", std::nullopt, "empresas/e1"},
        {"e/1", "u1", std::nullopt, std::nullopt, std::nullopt},
        {"e1", "u/1", "empresas/e1/config/permisos", std::nullopt, "empresas/e1"},
    };
    for (const auto &c : casos) {
        const std::string n = c.empresa.toStdString() + "|" + c.uid.toStdString();
        EXPECT_EQ(TaAutorizacion::rutaPermisos(c.empresa), c.permisos) << n;
        EXPECT_EQ(TaAutorizacion::rutaMiembro(c.empresa, c.uid), c.miembro) << n;
        EXPECT_EQ(TaAutorizacion::rutaEmpresa(c.empresa), c.empresaDoc) << n;
    }
}

// "Loaded" waits for both the permission configuration and my member document, missing ones
// included (e2 has no configuration), and starts again with another company or a stop.
TEST(TaAutorizacion, CargadoConSusDosDocumentos)
{
    ConEstadoGlobal global;
    EmpresaDeAna s;
    TaAutorizacion puerta;
    EXPECT_FALSE(puerta.cargado());
    QSignalSpy cambios(&puerta, &TaAutorizacion::cambio);
    puerta.iniciar(*s.db, "e1", s.ana);
    EXPECT_FALSE(puerta.cargado());   // nothing arrived yet
    ASSERT_TRUE(esperarQue([&] { return puerta.cargado(); }));
    EXPECT_EQ(puerta.miPuestoId(), "p1");
    EXPECT_FALSE(puerta.config().base.isEmpty());
    puerta.iniciar(*s.db, "e2", s.ana);
    EXPECT_FALSE(puerta.cargado());
    cambios.clear();
    ASSERT_TRUE(esperarQue([&] { return puerta.cargado(); }));
    EXPECT_GE(cambios.count(), 1);   // the views asking the gate hear it
    EXPECT_TRUE(puerta.esAdmin());
    puerta.detener();
    EXPECT_FALSE(puerta.cargado());
}
