// The company area's model on a real embedded service: stores started for the company, the role
// followed from the directory, the section counts and their cache.
#include "EntornoEmpresa.h"

#include "platform/db/Timestamp.h"

#include "company/DirectorioEmpresaStore.h"
#include "company/EmpresaInfoStore.h"
#include "company/IngresosStore.h"
#include "company/ReportesStore.h"
#include "company/ZiRoridirModelo.h"

using db::Value;

namespace {
// Seeds company e1 so that the counting rules can be told apart: where a section leaves some
// documents out, there is at least one that counts and one that must not. Tests call poblar()
// themselves, so one that skips it runs without these documents.
struct ModeloEmpresa : EntornoEmpresa {
    // The registers and the wiki are read in time order: documents carry their times, as the app writes them.
    static Value ts() { return Value(db::Timestamp::fromMillis(1'700'000'000'000)); }
    // ASSERT_TRUE needs a void function and only returns from this one: after a failed write the
    // calling test goes on with a partly filled company, so the first failure reported is the one
    // to read.
    void poblar()
    {
        ASSERT_TRUE(e.escribir("empresas/e1/wiki/w1", Value::map({{"actualizado", ts()}, {"titulo", "Guía"}, {"autorUid", s(jefa)}})));
        // The espacioId is what keeps this article out of the wiki count, which is expected to be
        // 1 with two articles stored.
        ASSERT_TRUE(e.escribir("empresas/e1/wiki/w2", Value::map({{"actualizado", ts()}, {"titulo", "De un espacio"}, {"espacioId", "s1"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/acuerdos/a1", Value::map({{"ts", ts()}, {"titulo", "A"}, {"estado", "Pendiente"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/acuerdos/a2", Value::map({{"ts", ts()}, {"titulo", "B"}, {"estado", "cumplido"}})));
        // Only this exact spelling is left out of the count. "Pendiente" and the lower-case
        // "cumplido" both count, which gives the 2 expected for the commitments.
        ASSERT_TRUE(e.escribir("empresas/e1/acuerdos/a3", Value::map({{"ts", ts()}, {"titulo", "C"}, {"estado", "Cumplido"}})));
        // The decisions section is expected to show 0 even with this document stored.
        ASSERT_TRUE(e.escribir("empresas/e1/decisiones/d1", Value::map({{"ts", ts()}, {"titulo", "D"}})));
        // Made by Beto and addressed to him: counted once; an approved one never.
        ASSERT_TRUE(e.escribir("empresas/e1/solicitudes/s1",
                               Value::map({{"ts", ts()}, {"estado", "Nueva"}, {"solicitanteUid", s(beto)}, {"destinatarios", Value::array({s(beto)})}})));
        ASSERT_TRUE(e.escribir("empresas/e1/solicitudes/s2", Value::map({{"ts", ts()}, {"estado", "Aprobada"}, {"solicitanteUid", s(beto)}})));
        // Reaches Beto only through dirigidaUid: someone else made it and it has no destinatarios
        // list. With s1 it makes his count of 2.
        ASSERT_TRUE(e.escribir("empresas/e1/solicitudes/s3",
                               Value::map({{"ts", ts()}, {"estado", "En revisión"}, {"solicitanteUid", "otro"}, {"dirigidaUid", s(beto)}})));
        ASSERT_TRUE(e.escribir("empresas/e1/ingresos/zoe", Value::map({{"nombre", "Zoe"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/reportes/r1", Value::map({{"ts", ts()}, {"estado", "nuevo"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/config/permisos",
                               Value::map({{"puestos", Value::map({{"p1", Value::map({{"crearGrupos", false}})}})}})));
    }
};
} // namespace

// Runs a member's model and an administrator's side by side on the same service. The order
// matters: the counts settle first, then the cache is measured, and the role change comes last
// because it takes Jefa's reports away.
TEST_F(ModeloEmpresa, CuentaCadaSeccionYSigueElRol)
{
    poblar();
    ZiRoridirModelo deBeto(*dbBeto), deJefa(*dbJefa);
    deBeto.setSeccion(SeccionEmpresa::permisos);   // chosen before the role was known
    deBeto.iniciar("e1", beto, "Beto");
    deJefa.iniciar("e1", jefa, "Jefa");
    // Started is already true when iniciar returns, before the test waits for any delivery.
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
    // A zero could also mean a count that has not arrived yet, so these checks come after the wait
    // above.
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
    // Zoe's request is the same document that Beto's model counted as 0: the role makes the
    // difference.
    ASSERT_TRUE(esperarQue([&] { return deJefa.badge(SeccionEmpresa::ingresos) == 1; }));
    EXPECT_EQ(deJefa.badge(SeccionEmpresa::solicitudes), 0) << "none made by or addressed to her";

    // The cached counts: repeated reads count once; a new revision or another user counts again.
    const int antes = deBeto.recuentos();
    // The loop never turns the event loop, so no delivery can change a revision between two reads
    // and the counter must stay still.
    for (int i = 0; i < 10; ++i)
        deBeto.badge(SeccionEmpresa::wiki);
    EXPECT_EQ(deBeto.recuentos(), antes);
    // It has no espacioId, so the wiki count goes from 1 to 2.
    ASSERT_TRUE(e.escribir("empresas/e1/wiki/w3", Value::map({{"actualizado", ts()}, {"titulo", "Otra"}})));
    ASSERT_TRUE(esperarQue([&] { return deBeto.badge(SeccionEmpresa::wiki) == 2; }));
    // Only growth is checked, since the deliveries and reads during the wait decide how many
    // recounts there are.
    EXPECT_GT(deBeto.recuentos(), antes);

    // Losing the role stops the reports and leaves the section.
    deJefa.setSeccion(SeccionEmpresa::reportes);
    // Rewrites her directory entry while the model is running; the role has to follow without
    // another iniciar.
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(jefa), Value::map({{"nombre", "Jefa Luna"}, {"rol", "member"}})));
    ASSERT_TRUE(esperarQue([&] { return !deJefa.reportesVivos(); }));
    // There is no further wait here: by the time the reports are seen to stop, the section must
    // already have been left.
    EXPECT_EQ(deJefa.seccion(), SeccionEmpresa::resumen);
    EXPECT_EQ(deJefa.badge(SeccionEmpresa::reportes), 0);
}

TEST_F(ModeloEmpresa, AbrirCerrarYElNombre)
{
    ZiRoridirModelo m(*dbBeto);
    m.iniciar("e1", beto, "Beto");
    // The first load has to be over, or its own loading state would be taken for a restart.
    ASSERT_TRUE(esperarQue([&] { return !m.empresa().cargando(); }));
    // The same ids again: only the outside name changes; nothing restarts.
    bool reinicio = false;
    QObject::connect(&m.empresa(), &EmpresaInfoStore::cambio, [&] { reinicio = m.empresa().cargando(); });
    m.iniciar("e1", beto, "Sin Nombre");
    // That nothing happens can only be seen by letting events run for a fixed time.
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
    // Ids are matched by exact letter case; a miss, like an empty id, gives no section instead of
    // a default one.
    EXPECT_FALSE(desdeId("Resumen"));
    EXPECT_FALSE(desdeId(""));
    // The order is part of the check. The parentheses keep the commas inside the braces from
    // splitting the macro's arguments.
    EXPECT_EQ(de("Equipo", true), (QList<SeccionEmpresa>{SeccionEmpresa::directorio, SeccionEmpresa::organigrama,
                                                         SeccionEmpresa::ingresos, SeccionEmpresa::catalogos,
                                                         SeccionEmpresa::permisos}));
    EXPECT_EQ(de("Equipo", false), (QList<SeccionEmpresa>{SeccionEmpresa::directorio, SeccionEmpresa::organigrama,
                                                          SeccionEmpresa::ingresos, SeccionEmpresa::catalogos}));
    EXPECT_EQ(de("Ajustes", true), QList<SeccionEmpresa>{SeccionEmpresa::reportes});
    EXPECT_TRUE(de("Ajustes", false).isEmpty());
    // An unknown group gives an empty list, the same answer as a group whose sections are all
    // withheld from a member.
    EXPECT_TRUE(de("Otra", true).isEmpty());
    EXPECT_EQ(visibles(true).size(), 10);
    // The one section fewer is permisos, the same one that "Equipo" loses for a member.
    EXPECT_EQ(visibles(false).size(), 9);
    EXPECT_FALSE(visibles(true).contains(SeccionEmpresa::resumen));
    EXPECT_FALSE(visibles(true).contains(SeccionEmpresa::reportes));
    EXPECT_EQ(titulo(SeccionEmpresa::memoria), "Compromisos");
    // "Ajustes" is not listed although de() answers for it, so code that walks grupos() does not
    // reach the reports section.
    EXPECT_EQ(grupos(), QStringList({"Mi Empresa", "Conocimiento y memoria", "Equipo", "Operación"}));
}
