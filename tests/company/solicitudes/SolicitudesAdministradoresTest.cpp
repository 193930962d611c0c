// A request addressed to "Administradores" (no recipient chosen: the new-request sheet routes it to
// the administrators) on a real embedded service: Beto files it through the app's store, which
// marks it `paraAdministradores`; Jefa, an administrator, finds it in her "Recibidas" with its
// count there and on the sidebar's "Solicitudes", brought by the leg that asks for that mark (her
// gate is not followed here, so she has no whole-company leg); its requester and a plain member
// do not receive it.
#include "company/solicitudes/SolicitudesEstadoEmp.h"
#include "company/SeccionEmpresa.h"
#include "company/solicitudes/SolicitudesStore.h"
#include "company/ModeloMiEmpresa.h"
#include "company/solicitudes/vistas/SolicitudesModuloEmp.h"
#include "company/solicitudes/vistas/ListaSolicitudes.h"
#include "permissions/TaAutorizacion.h"

#include "EntornoEmpresa.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>

using db::Value;

namespace {

struct SolicitudesAdministradores : EntornoEmpresa {
    OtraSesion sesionCris{e.integrado};
    QString cris;
    void SetUp() override
    {
        EntornoEmpresa::SetUp();
        cris = sesionCris.entrar("cris@ejemplo.test");
        ASSERT_FALSE(cris.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(cris), Value::map({{"nombre", "Cris Paz"}, {"rol", "member"}})));
    }
    // Beto asks for "Puente de mayo" choosing nobody, through his app's store: it goes to the
    // administrators.
    static bool pedirPuenteDeMayo(ModeloMiEmpresa &deBeto, const QString &beto)
    {
        SolicitudesStore::Nueva n;
        n.tipo = "Vacaciones";
        n.titulo = "Puente de mayo";
        n.prioridad = "Media";
        return QCoro::waitFor(deBeto.solicitudes().crear("e1", n, beto, "Beto Gil")).ok();
    }
    static QStringList recibidas(ModeloMiEmpresa &m)
    {
        QStringList r;
        for (const SolicitudEmpresa &x : m.solicitudes().solicitudes())
            if (solicitudCaeEn(x, AlcanceSolicitud::recibidas, m.miUid(), m.revisaSolicitudes()))
                r.append(x.titulo);
        return r;
    }
};

} // namespace

TEST_F(SolicitudesAdministradores, LaDirigidaAAdministradoresLlegaALasRecibidasDeCadaAdministradora)
{
    ModeloMiEmpresa deJefa(*dbJefa), deBeto(*dbBeto), deCris(*sesionCris.db);
    deJefa.iniciar("e1", jefa, "Jefa");
    deBeto.iniciar("e1", beto, "Beto");
    deCris.iniciar("e1", cris, "Cris");
    ASSERT_TRUE(esperarQue([&] {
        return deJefa.soyAdmin() && !deJefa.solicitudes().cargando() && !deBeto.solicitudes().cargando() &&
               !deCris.solicitudes().cargando();
    }));
    EXPECT_TRUE(deJefa.solicitudes().pideAdministradores());
    EXPECT_FALSE(deJefa.solicitudes().pideTodas()) << "the mark's leg alone brings it";
    EXPECT_FALSE(deBeto.solicitudes().pideAdministradores());

    ASSERT_TRUE(pedirPuenteDeMayo(deBeto, beto));
    ASSERT_TRUE(esperarQue([&] { return deJefa.solicitudes().solicitudes().size() == 1; }));
    const SolicitudEmpresa sol = deJefa.solicitudes().solicitudes().front();
    EXPECT_TRUE(sol.paraAdministradores());
    EXPECT_EQ(campo("empresas/e1/solicitudes/" + sol.id.toStdString(), "paraAdministradores"), Value(true));

    // Who receives it: every administrator but its requester.
    EXPECT_EQ(recibidas(deJefa), QStringList{"Puente de mayo"});
    EXPECT_EQ(deJefa.badge(SeccionEmpresa::solicitudes), 1);
    ASSERT_TRUE(esperarQue([&] { return deBeto.solicitudes().solicitudes().size() == 1; }));
    EXPECT_TRUE(recibidas(deBeto).isEmpty()) << "he asked for it";
    EXPECT_EQ(deBeto.badge(SeccionEmpresa::solicitudes), 1) << "his own open request";
    girar(200);
    EXPECT_TRUE(deCris.solicitudes().solicitudes().isEmpty()) << "not hers to read";
    EXPECT_EQ(deCris.badge(SeccionEmpresa::solicitudes), 0);
    const struct {
        bool paraAdmins;
        const char *uid;
        bool admin;
        bool recibida;
    } casos[] = {{true, "j", true, true}, {true, "j", false, false}, {true, "b", true, false}, {false, "j", true, false}};
    for (const auto &c : casos) {
        SolicitudEmpresa x;
        x.solicitanteUid = "b";
        if (!c.paraAdmins)
            x.destinatarios = {"c"};
        EXPECT_EQ(x.recibidaPor(c.uid, c.admin), c.recibida) << c.paraAdmins << c.uid << c.admin;
        EXPECT_EQ(solicitudCaeEn(x, AlcanceSolicitud::recibidas, c.uid, c.admin), c.recibida);
    }

    // On her screen: "Recibidas" lists it and counts it.
    SolicitudesModuloEmp v(deJefa);
    v.resize(1000, 600);
    v.show();
    QComboBox *alcance = v.alcance();
    // Nothing of her own pending, one to review: the screen opens on it.
    EXPECT_EQ(alcance->currentText(), "Recibidas");
    ASSERT_TRUE(esperarQue([&] { return v.columna()->modelo()->rowCount() == 1; }));
    capturarPng(&v, QStringLiteral("emp_solicitudes_abre_en_recibidas"));
    const int i = alcance->findText("Recibidas");
    ASSERT_GE(i, 0);
    alcance->setCurrentIndex(i);
    emit alcance->activated(i);
    ASSERT_TRUE(esperarQue([&] { return v.columna()->modelo()->rowCount() == 1; }));
    EXPECT_TRUE(v.subtitulo()->text().startsWith("Recibidas · 1 pendiente")) << v.subtitulo()->text().toStdString();
    capturarPng(&v, QStringLiteral("emp_solicitudes_recibidas_administradores"));
}

// The service tells of a request for "Administradores" every administrator and every holder of
// `aprobarSolicitudes`, and lets them decide it: Cris, given the right without administering,
// finds it in her "Recibidas", counted there and on the sidebar's "Solicitudes", and may decide
// it; Dani, a member without the right, neither reads it nor counts it.
TEST_F(SolicitudesAdministradores, QuienPuedeAprobarLaTieneEnSusRecibidas)
{
    struct Detener {
        ~Detener() { TaAutorizacion::compartida().detener(); }
    } detener;
    OtraSesion sesionDani{e.integrado};
    const QString dani = sesionDani.entrar("dani@ejemplo.test");
    ASSERT_FALSE(dani.isEmpty());
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(dani), Value::map({{"nombre", "Dani Sol"}, {"rol", "member"}})));
    ASSERT_TRUE(e.escribir("empresas/e1/config/permisos",
                           Value::map({{"personas", Value::map({{s(cris), Value::map({{"aprobarSolicitudes", true}})}})}})));
    ModeloMiEmpresa deBeto(*dbBeto), deDani(*sesionDani.db);
    deBeto.iniciar("e1", beto, "Beto");
    deDani.iniciar("e1", dani, "Dani");
    ASSERT_TRUE(esperarQue([&] { return !deBeto.solicitudes().cargando() && !deDani.solicitudes().cargando(); }));
    ASSERT_TRUE(pedirPuenteDeMayo(deBeto, beto));

    // Cris's window follows her gate, as the app's does.
    ModeloMiEmpresa deCris(*sesionCris.db);
    TaAutorizacion::compartida().iniciar(*sesionCris.db, "e1", cris);
    deCris.iniciar("e1", cris, "Cris");
    ASSERT_TRUE(esperarQue([&] { return !TaAutorizacion::compartida().bloqueo(TaPermiso::aprobarSolicitudes); }));
    ASSERT_TRUE(esperarQue([&] { return deCris.solicitudes().solicitudes().size() == 1; }));
    EXPECT_FALSE(deCris.soyAdmin());
    EXPECT_TRUE(deCris.revisaSolicitudes());
    EXPECT_EQ(recibidas(deCris), QStringList{"Puente de mayo"});
    EXPECT_EQ(deCris.badge(SeccionEmpresa::solicitudes), 1);

    SolicitudesModuloEmp v(deCris);
    v.resize(1000, 600);
    v.show();
    QComboBox *alcance = v.alcance();
    const int i = alcance->findText("Recibidas");
    ASSERT_GE(i, 0);
    alcance->setCurrentIndex(i);
    emit alcance->activated(i);
    ASSERT_TRUE(esperarQue([&] { return v.columna()->modelo()->rowCount() == 1; }));
    EXPECT_TRUE(v.subtitulo()->text().startsWith("Recibidas · 1 pendiente")) << v.subtitulo()->text().toStdString();
    EXPECT_TRUE(v.estado().puedeDecidir(deCris.solicitudes().solicitudes().front()));
    capturarPng(&v, QStringLiteral("emp_solicitudes_recibidas_con_derecho"));

    // A member without the right (the gate following him, as in his own app): not his to read,
    // nothing in his "Recibidas" nor in its count.
    TaAutorizacion::compartida().iniciar(*sesionDani.db, "e1", dani);
    ASSERT_TRUE(esperarQue([&] {
        return TaAutorizacion::compartida().cargado() && TaAutorizacion::compartida().bloqueo(TaPermiso::aprobarSolicitudes);
    }));
    girar(200);
    EXPECT_FALSE(deDani.revisaSolicitudes());
    EXPECT_TRUE(recibidas(deDani).isEmpty());
    EXPECT_EQ(deDani.badge(SeccionEmpresa::solicitudes), 0);
}

// The right to approve requests arrives after the list: Cris, who holds it without administering,
// opens "Solicitudes" before her permission gate has answered (the area read the requests that
// name her, none). Once the gate answers, her legs bring the request for "Administradores" and the
// screen opens on "Recibidas", where it waits for her; decided once, so a view she picks then
// stays through the gate's later answers. A screen made once everything has arrived opens there
// at once. Before, the first view was decided on the first list, without the right: "Solicitadas".
TEST_F(SolicitudesAdministradores, ElDerechoQueLlegaTardeAbreEnRecibidasUnaSolaVez)
{
    struct Detener {
        ~Detener() { TaAutorizacion::compartida().detener(); }
    } detener;
    TaAutorizacion &gate = TaAutorizacion::compartida();
    gate.detener();
    ASSERT_TRUE(e.escribir("empresas/e1/config/permisos",
                           Value::map({{"personas", Value::map({{s(cris), Value::map({{"aprobarSolicitudes", true}})}})}})));
    ModeloMiEmpresa deBeto(*dbBeto);
    deBeto.iniciar("e1", beto, "Beto");
    ASSERT_TRUE(esperarQue([&] { return !deBeto.solicitudes().cargando(); }));
    ASSERT_TRUE(pedirPuenteDeMayo(deBeto, beto));

    ModeloMiEmpresa deCris(*sesionCris.db);
    deCris.iniciar("e1", cris, "Cris");
    ASSERT_TRUE(esperarQue([&] { return !deCris.solicitudes().cargando() && deCris.solicitudes().listo(); }));
    ASSERT_TRUE(deCris.solicitudes().solicitudes().isEmpty()) << "without the right, none names her";
    SolicitudesModuloEmp v(deCris);
    v.resize(1000, 600);
    v.show();
    QComboBox *alcance = v.alcance();
    girar(200);
    EXPECT_EQ(alcance->currentText(), "Solicitadas") << "nothing known to review yet";

    gate.iniciar(*sesionCris.db, "e1", cris);
    ASSERT_TRUE(esperarQue([&] { return alcance->currentText() == QLatin1String("Recibidas"); }))
        << alcance->currentText().toStdString();
    ASSERT_TRUE(esperarQue([&] { return v.columna()->modelo()->rowCount() == 1; }));
    EXPECT_TRUE(v.subtitulo()->text().startsWith("Recibidas · 1 pendiente")) << v.subtitulo()->text().toStdString();
    capturarPng(&v, QStringLiteral("emp_solicitudes_derecho_tardio_recibidas"));

    // Made now, with the gate and the list there: on "Recibidas" from the start.
    {
        SolicitudesModuloEmp otra(deCris);
        EXPECT_EQ(otra.alcance()->currentText(), "Recibidas");
        EXPECT_EQ(otra.estado().alcance(), AlcanceSolicitud::recibidas);
    }

    // She picks "Solicitadas": the gate answering again (followed anew) does not take it back.
    const int i = alcance->findText("Solicitadas");
    ASSERT_GE(i, 0);
    alcance->setCurrentIndex(i);
    emit alcance->activated(i);
    ASSERT_EQ(v.estado().alcance(), AlcanceSolicitud::solicitadas);
    gate.detener();
    gate.iniciar(*sesionCris.db, "e1", cris);
    ASSERT_TRUE(esperarQue([&] { return gate.cargado() && !gate.bloqueo(TaPermiso::aprobarSolicitudes); }));
    girar(300);
    EXPECT_EQ(alcance->currentText(), "Solicitadas") << "her choice stands";
}
