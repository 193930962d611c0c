// A register's writes and their activity entries on a real embedded service: the change and its
// entry are one batch, so a refused change logs nothing and a record that is gone takes no entry;
// the record's log streams live to the other user.
#include "EntornoEmpresa.h"

#include "company/comun/ActividadEmpresa.h"
#include "company/memoria/MemoriaStore.h"
#include "company/solicitudes/SolicitudesStore.h"
#include "platform/db/Timestamp.h"

using db::Value;

namespace {
struct ActividadRegistros : EntornoEmpresa {
    int entradas(const std::string &registro)
    {
        auto r = e.servicio().consultarAhora(service::Identidad::delServidor(),
                                             db::Query(db::Path::parse(registro + "/actividad").value()));
        return r.ok() ? int(r->size()) : -1;
    }
};
} // namespace

TEST_F(ActividadRegistros, CadaCambioConSuEntradaONada)
{
    const std::string a1 = "empresas/e1/acuerdos/a1";
    ASSERT_TRUE(e.escribir(a1, Value::map({{"titulo", "Entregar el pedido"}, {"estado", "Pendiente"},
                                           {"creadorUid", s(jefa)}, {"responsables", Value::array({s(beto)})},
                                           {"ts", Value(db::Timestamp::fromMillis(1'700'000'000'000))}})));
    MemoriaStore deJefa(*dbJefa), deBeto(*dbBeto);
    deJefa.start("e1");
    deBeto.start("e1");
    ASSERT_TRUE(esperarQue([&] { return deBeto.compromisos().size() == 1; }));
    ActividadEmpStore log(*dbJefa);
    log.start("empresas/e1/acuerdos/a1");

    // The responsible person fulfils it: the change and its entry, with evidence and participants.
    RegistroMemoria r = deBeto.compromisos().front();
    EXPECT_TRUE(QCoro::waitFor(deBeto.fijarCumplido("e1", r, true, " Listo ", " https://x.test/acta ", {}, beto, "Beto Gil")).ok());
    ASSERT_TRUE(esperarQue([&] { return log.registros().size() == 1; }));
    const ActividadEmp entrada = log.registros().front();
    EXPECT_EQ(entrada.tipo, "completado");
    EXPECT_EQ(entrada.icono(), "checkmark.circle.fill");
    EXPECT_EQ(entrada.nota, "Listo");
    EXPECT_EQ(entrada.evidencias, QStringList{"https://x.test/acta"});
    EXPECT_EQ(entrada.uid, beto);
    EXPECT_EQ(campo(a1, "estado"), Value("Cumplido"));
    EXPECT_EQ(campo(a1, "evidencia"), Value("https://x.test/acta"));

    // A change the service refuses (he is not its creator) logs nothing.
    ASSERT_TRUE(esperarQue([&] { return deBeto.compromisos().front().estado == "Cumplido"; }));
    r = deBeto.compromisos().front();
    const db::Status refusado = QCoro::waitFor(deBeto.cambiarResponsables("e1", r, {s(beto).c_str(), "otro"}, "Beto", beto, "Beto"));
    EXPECT_EQ(refusado.ok() ? 0 : int(refusado.error().code()), int(db::Code::PermissionDenied));
    girar(200);
    EXPECT_EQ(entradas(a1), 1);
    EXPECT_EQ(campo(a1, "responsables"), Value::array({s(beto)}));

    // Its creator may; reopened by state, with its note.
    EXPECT_TRUE(QCoro::waitFor(deJefa.cambiarResponsables("e1", r, {jefa}, "Jefa", jefa, "Jefa Luna")).ok());
    EXPECT_TRUE(QCoro::waitFor(deJefa.fijarEstado("e1", r, "Cancelado", jefa, "Jefa Luna")).ok());
    ASSERT_TRUE(esperarQue([&] { return log.registros().size() == 3; }));
    // Both entries may carry the same commit time: found by kind, not by position.
    const auto reabierto = std::find_if(log.registros().begin(), log.registros().end(),
                                        [](const ActividadEmp &a) { return a.tipo == "reabierto"; });
    ASSERT_NE(reabierto, log.registros().end());
    EXPECT_EQ(reabierto->nota, "Compromiso cancelado");

    // Gone: a later change fails, and no entry lands under it.
    EXPECT_FALSE(QCoro::waitFor(deBeto.borrar("e1", r)).ok()) << "no longer his: neither creator nor responsible";
    EXPECT_TRUE(QCoro::waitFor(deJefa.borrar("e1", r)).ok());
    const db::Status tarde = QCoro::waitFor(deJefa.fijarCumplido("e1", r, true, "", "", {}, jefa, "Jefa"));
    EXPECT_FALSE(tarde.ok());
    EXPECT_EQ(entradas(a1), 3);
    log.stop();
    EXPECT_TRUE(log.registros().isEmpty());
}

// A request from creation to its close, each step with its history and activity entry; a creation
// the company refuses to the member's position leaves neither the request nor an entry.
TEST_F(ActividadRegistros, UnaSolicitudDeSuAltaASuCierre)
{
    SolicitudesStore deBeto(*dbBeto), deJefa(*dbJefa);
    deBeto.start("e1", beto, false);
    deJefa.start("e1", jefa, true);
    SolicitudesStore::Nueva n;
    n.tipo = "Vacaciones";
    n.titulo = "  Semana santa \n";
    n.destinatarios = {jefa};
    n.nombreDe = [](const QString &) { return QStringLiteral("Jefa Luna"); };
    EXPECT_TRUE(QCoro::waitFor(deBeto.crear("e1", n, beto, "Beto Gil")).ok());
    ASSERT_TRUE(esperarQue([&] { return deJefa.solicitudes().size() == 1 && deBeto.solicitudes().size() == 1; }));
    SolicitudEmpresa s = deJefa.solicitudes().front();
    EXPECT_EQ(s.titulo, "Semana santa");
    EXPECT_EQ(s.estado, "Nueva");
    const std::string ruta = "empresas/e1/solicitudes/" + s.id.toStdString();
    EXPECT_EQ(entradas(ruta), 1);

    EXPECT_TRUE(QCoro::waitFor(deJefa.cambiarEstado("e1", s, "Aprobada", "", " Disfruta ", jefa, "Jefa Luna")).ok());
    ASSERT_TRUE(esperarQue([&] { return !deBeto.solicitudes().isEmpty() && deBeto.solicitudes().front().estado == "Aprobada"; }));
    EXPECT_TRUE(campo(ruta, "resueltaTs").isTimestamp());
    EXPECT_EQ(campo(ruta, "historial").arrayValue().size(), 2u);
    EXPECT_TRUE(QCoro::waitFor(deBeto.confirmarCierre("e1", deBeto.solicitudes().front(), beto, "Beto Gil")).ok());
    ASSERT_TRUE(esperarQue([&] { return campo(ruta, "estado") == Value("Completada"); }));
    EXPECT_EQ(entradas(ruta), 3);
    ActividadEmpStore log(*dbBeto);
    log.start(QString::fromStdString(ruta));
    ASSERT_TRUE(esperarQue([&] { return log.registros().size() == 3; }));

    // Refused to the member's position: nothing lands.
    ASSERT_TRUE(e.escribir("empresas/e1/config/permisos",
                           Value::map({{"puestos", Value::map({{"p1", Value::map({{"crearSolicitudes", false}})}})}})));
    n.titulo = "Otra";
    const db::Status no = QCoro::waitFor(deBeto.crear("e1", n, beto, "Beto Gil"));
    EXPECT_EQ(no.ok() ? 0 : int(no.error().code()), int(db::Code::PermissionDenied));
    girar(200);
    auto todas = e.servicio().consultarAhora(service::Identidad::delServidor(), db::Query(db::Path::parse("empresas/e1/solicitudes").value()));
    ASSERT_TRUE(todas.ok());
    EXPECT_EQ(todas->size(), 1u);
    auto grupo = e.servicio().consultarAhora(service::Identidad::delServidor(), db::Query::collectionGroup("actividad"));
    if (grupo.ok()) {
        EXPECT_EQ(grupo->size(), 3u) << "no entry of the refused request";
    }
}

// Through the app's own stores: the requester cannot decide his request, the one it is addressed
// to cannot close it for him; each refused step writes neither the change nor its entry, and the
// decision carries the name of who took it.
TEST_F(ActividadRegistros, UnaSolicitudLaDecideAQuienVaYLaCierraQuienLaPidio)
{
    SolicitudesStore deBeto(*dbBeto), deJefa(*dbJefa);
    deBeto.start("e1", beto, false);
    deJefa.start("e1", jefa, true);
    SolicitudesStore::Nueva n;
    n.tipo = "Permiso";
    n.titulo = "Viernes";
    n.destinatarios = {jefa};
    n.nombreDe = [](const QString &) { return QStringLiteral("Jefa Luna"); };
    ASSERT_TRUE(QCoro::waitFor(deBeto.crear("e1", n, beto, "Beto Gil")).ok());
    ASSERT_TRUE(esperarQue([&] { return deJefa.solicitudes().size() == 1 && deBeto.solicitudes().size() == 1; }));
    const std::string ruta = "empresas/e1/solicitudes/" + deBeto.solicitudes().front().id.toStdString();
    const auto codigo = [](const db::Status &st) { return st.ok() ? 0 : int(st.error().code()); };
    const int denegado = int(db::Code::PermissionDenied);

    const struct {
        const char *caso;
        std::function<db::Async<db::Status>()> paso;
        int codigo;
        const char *estado;   // the request's afterwards
        int entradas;         // its activity entries afterwards
    } pasos[] = {
        {"quien la pidió la aprueba", [&] { return deBeto.cambiarEstado("e1", deBeto.solicitudes().front(), "Aprobada", "", "", beto, "Beto Gil"); },
         denegado, "Nueva", 1},
        {"quien la pidió la cierra sin resolver", [&] { return deBeto.confirmarCierre("e1", deBeto.solicitudes().front(), beto, "Beto Gil"); },
         denegado, "Nueva", 1},
        {"a quien va la aprueba", [&] { return deJefa.cambiarEstado("e1", deJefa.solicitudes().front(), "Aprobada", "", "Hecho", jefa, "La Jefa"); },
         0, "Aprobada", 2},
        {"a quien va la vuelve a decidir", [&] { return deJefa.cambiarEstado("e1", deJefa.solicitudes().front(), "Rechazada", "No", "", jefa, "Jefa Luna"); },
         denegado, "Aprobada", 2},
        {"a quien va la cierra por quien la pidió", [&] { return deJefa.confirmarCierre("e1", deJefa.solicitudes().front(), jefa, "Jefa Luna"); },
         denegado, "Aprobada", 2},
        {"quien la pidió la cierra", [&] { return deBeto.confirmarCierre("e1", deBeto.solicitudes().front(), beto, "Beto Gil"); },
         0, "Completada", 3},
    };
    for (const auto &p : pasos) {
        EXPECT_EQ(codigo(QCoro::waitFor(p.paso())), p.codigo) << p.caso;
        EXPECT_TRUE(esperarQue([&] {
            return deBeto.solicitudes().front().estado == p.estado && deJefa.solicitudes().front().estado == p.estado;
        })) << p.caso << ": " << deBeto.solicitudes().front().estado.toStdString();
        EXPECT_EQ(campo(ruta, "estado"), Value(p.estado)) << p.caso;
        EXPECT_EQ(entradas(ruta), p.entradas) << p.caso;
    }
    EXPECT_EQ(campo(ruta, "aprobador"), Value("Jefa Luna")) << "the directory's name, not the one the app sent";
    EXPECT_EQ(campo(ruta, "aprobadorUid"), Value(s(jefa)));
}
