// The company area's model on a real embedded service: stores started for the company, the role
// followed from the directory, the section counts and their cache.
#include "EntornoEmpresa.h"

#include "platform/db/Timestamp.h"

#include "company/comun/DirectorioEmpresaStore.h"
#include "company/resumen/InfoEmpresaStore.h"
#include "company/ingresos/IngresosStore.h"
#include "company/reportes/ReportesStore.h"
#include "company/ModeloMiEmpresa.h"

using db::Value;

namespace {
struct ModeloEmpresa : EntornoEmpresa {
    // The registers and the wiki are read in time order: documents carry their times, as the app writes them.
    static Value ts() { return Value(db::Timestamp::fromMillis(1'700'000'000'000)); }
    void poblar()
    {
        ASSERT_TRUE(e.escribir("empresas/e1/wiki/w1", Value::map({{"actualizado", ts()}, {"titulo", "Guía"}, {"autorUid", s(jefa)}})));
        ASSERT_TRUE(e.escribir("empresas/e1/wiki/w2", Value::map({{"actualizado", ts()}, {"titulo", "De un espacio"}, {"espacioId", "s1"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/acuerdos/a1", Value::map({{"ts", ts()}, {"titulo", "A"}, {"estado", "Pendiente"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/acuerdos/a2", Value::map({{"ts", ts()}, {"titulo", "B"}, {"estado", "cumplido"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/acuerdos/a3", Value::map({{"ts", ts()}, {"titulo", "C"}, {"estado", "Cumplido"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/decisiones/d1", Value::map({{"ts", ts()}, {"titulo", "D"}})));
        // Made by Beto and addressed to him: counted once; an approved one never.
        ASSERT_TRUE(e.escribir("empresas/e1/solicitudes/s1",
                               Value::map({{"ts", ts()}, {"estado", "Nueva"}, {"solicitanteUid", s(beto)}, {"destinatarios", Value::array({s(beto)})}})));
        ASSERT_TRUE(e.escribir("empresas/e1/solicitudes/s2", Value::map({{"ts", ts()}, {"estado", "Aprobada"}, {"solicitanteUid", s(beto)}})));
        ASSERT_TRUE(e.escribir("empresas/e1/solicitudes/s3",
                               Value::map({{"ts", ts()}, {"estado", "En revisión"}, {"solicitanteUid", "otro"}, {"dirigidaUid", s(beto)}})));
        ASSERT_TRUE(e.escribir("empresas/e1/ingresos/zoe", Value::map({{"nombre", "Zoe"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/reportes/r1", Value::map({{"ts", ts()}, {"estado", "nuevo"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/config/permisos",
                               Value::map({{"puestos", Value::map({{"p1", Value::map({{"crearGrupos", false}})}})}})));
    }
};
} // namespace

TEST_F(ModeloEmpresa, CuentaCadaSeccionYSigueElRol)
{
    poblar();
    ModeloMiEmpresa deBeto(*dbBeto), deJefa(*dbJefa);
    deBeto.setSeccion(SeccionEmpresa::permisos);   // chosen before the role was known
    deBeto.iniciar("e1", beto, "Beto");
    deJefa.iniciar("e1", jefa, "Jefa");
    EXPECT_TRUE(deBeto.arrancado());
    // Each count arrives with its own listen: wait for all of them, then say which one is wrong.
    esperarQue([&] {
        return deBeto.badge(SeccionEmpresa::solicitudes) == 2 && deBeto.badge(SeccionEmpresa::wiki) == 1
               && deBeto.badge(SeccionEmpresa::memoria) == 2 && deBeto.badge(SeccionEmpresa::directorio) == 2
               && deBeto.badge(SeccionEmpresa::catalogos) == 1 && deBeto.badge(SeccionEmpresa::permisos) == 1;
    });
    EXPECT_EQ(deBeto.badge(SeccionEmpresa::solicitudes), 2);
    EXPECT_EQ(deBeto.badge(SeccionEmpresa::wiki), 1);
    EXPECT_EQ(deBeto.badge(SeccionEmpresa::memoria), 2) << "a state differing in letter case counts";
    EXPECT_EQ(deBeto.badge(SeccionEmpresa::directorio), 2);
    EXPECT_EQ(deBeto.badge(SeccionEmpresa::catalogos), 1);
    EXPECT_EQ(deBeto.badge(SeccionEmpresa::permisos), 1);
    EXPECT_EQ(deBeto.badge(SeccionEmpresa::ingresos), 0) << "a member does not read join requests";
    EXPECT_EQ(deBeto.badge(SeccionEmpresa::reportes), 0);
    for (SeccionEmpresa sinCuenta : {SeccionEmpresa::resumen, SeccionEmpresa::organigrama, SeccionEmpresa::decisiones,
                                     SeccionEmpresa::ficha})
        EXPECT_EQ(deBeto.badge(sinCuenta), 0);
    EXPECT_FALSE(deBeto.soyAdmin());
    EXPECT_FALSE(deBeto.reportesVivos());
    EXPECT_EQ(deBeto.seccion(), SeccionEmpresa::resumen) << "an administrators' section is left";
    EXPECT_EQ(deBeto.miNombre().isEmpty(), false);

    ASSERT_TRUE(esperarQue([&] { return deJefa.reportesVivos() && deJefa.badge(SeccionEmpresa::reportes) == 1; }));
    ASSERT_TRUE(esperarQue([&] { return deJefa.badge(SeccionEmpresa::ingresos) == 1; }));
    EXPECT_EQ(deJefa.badge(SeccionEmpresa::solicitudes), 0) << "none made by or addressed to her";

    // The cached counts: repeated reads count once; a new revision or another user counts again.
    const int antes = deBeto.recuentos();
    for (int i = 0; i < 10; ++i)
        deBeto.badge(SeccionEmpresa::wiki);
    EXPECT_EQ(deBeto.recuentos(), antes);
    ASSERT_TRUE(e.escribir("empresas/e1/wiki/w3", Value::map({{"actualizado", ts()}, {"titulo", "Otra"}})));
    ASSERT_TRUE(esperarQue([&] { return deBeto.badge(SeccionEmpresa::wiki) == 2; }));
    EXPECT_GT(deBeto.recuentos(), antes);

    // Losing the role stops the reports and leaves the section.
    deJefa.setSeccion(SeccionEmpresa::reportes);
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(jefa), Value::map({{"nombre", "Jefa Luna"}, {"rol", "member"}})));
    ASSERT_TRUE(esperarQue([&] { return !deJefa.reportesVivos(); }));
    EXPECT_EQ(deJefa.seccion(), SeccionEmpresa::resumen);
    EXPECT_EQ(deJefa.badge(SeccionEmpresa::reportes), 0);
}

TEST_F(ModeloEmpresa, AbrirCerrarYElNombre)
{
    ModeloMiEmpresa m(*dbBeto);
    m.iniciar("e1", beto, "Beto");
    ASSERT_TRUE(esperarQue([&] { return !m.empresa().cargando(); }));
    // The same ids again: only the outside name changes; nothing restarts.
    bool reinicio = false;
    QObject::connect(&m.empresa(), &InfoEmpresaStore::cambio, [&] { reinicio = m.empresa().cargando(); });
    m.iniciar("e1", beto, "Sin Nombre");
    girar(200);
    EXPECT_FALSE(reinicio);
    // An empty company closes it and keeps the id empty.
    m.iniciar("", beto, "Beto");
    EXPECT_FALSE(m.arrancado());
    EXPECT_TRUE(m.empresaId().isEmpty());
    m.detener();   // twice is harmless
    EXPECT_FALSE(m.arrancado());
}

TEST(SeccionesEmpresa, GruposYVisibles)
{
    using namespace SeccionesEmpresa;
    EXPECT_EQ(desdeId("ficha"), SeccionEmpresa::ficha);
    EXPECT_FALSE(desdeId("Resumen"));
    EXPECT_FALSE(desdeId(""));
    using L = QList<SeccionEmpresa>;
    const L equipo{SeccionEmpresa::directorio, SeccionEmpresa::organigrama, SeccionEmpresa::catalogos};
    // Who is offered what: "permisos" and "reportes" administrators alone; "ingresos" them and the
    // holders of aprobarIngresos, whom the service lets read the join requests.
    const struct {
        const char *quien;
        bool admin, ingresos;
        L equipo;
        bool ajustes;
        qsizetype tarjetas;
    } casos[] = {
        {"administradora", true, false,
         L{SeccionEmpresa::directorio, SeccionEmpresa::organigrama, SeccionEmpresa::ingresos, SeccionEmpresa::catalogos,
           SeccionEmpresa::permisos},
         true, 10},
        {"con aprobarIngresos", false, true,
         L{SeccionEmpresa::directorio, SeccionEmpresa::organigrama, SeccionEmpresa::ingresos, SeccionEmpresa::catalogos},
         false, 9},
        {"miembro", false, false, equipo, false, 8},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(de("Equipo", c.admin, c.ingresos), c.equipo) << c.quien;
        EXPECT_EQ(de("Ajustes", c.admin, c.ingresos), c.ajustes ? L{SeccionEmpresa::reportes} : L{}) << c.quien;
        EXPECT_EQ(visibles(c.admin, c.ingresos).size(), c.tarjetas) << c.quien;
        EXPECT_EQ(visibles(c.admin, c.ingresos).contains(SeccionEmpresa::ingresos), c.admin || c.ingresos) << c.quien;
        for (SeccionEmpresa s : todas())
            EXPECT_EQ(ofrecida(s, c.admin, c.ingresos),
                      c.admin || (s != SeccionEmpresa::permisos && s != SeccionEmpresa::reportes &&
                                  (s != SeccionEmpresa::ingresos || c.ingresos)))
                << c.quien << " " << id(s).toStdString();
    }
    EXPECT_TRUE(de("Otra", true, true).isEmpty());
    EXPECT_FALSE(visibles(true, true).contains(SeccionEmpresa::resumen));
    EXPECT_FALSE(visibles(true, true).contains(SeccionEmpresa::reportes));
    EXPECT_EQ(titulo(SeccionEmpresa::memoria), "Compromisos");
    EXPECT_EQ(grupos(), QStringList({"Mi Empresa", "Conocimiento y memoria", "Equipo", "Operación"}));
}
