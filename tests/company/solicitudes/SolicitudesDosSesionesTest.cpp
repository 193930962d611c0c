// A request between members on a real embedded service, each through the app's own store: Beto
// asks, Jefa (an administrator) decides, Caro follows it as an observer. What each store shows,
// the record as it reads back, its log, and the observer's decisions refused with nothing changed.
#include "EntornoEmpresa.h"

#include "company/comun/ActividadEmpresa.h"
#include "company/solicitudes/SolicitudesStore.h"
#include "platform/db/Timestamp.h"

using db::Value;

namespace {
// Adds Caro to the Jefa and Beto that the base fixture brings, so three members work on one
// embedded service, each with her or his own session and database. A write made in one session
// shows up in another only by way of the service, which is why the test waits on each store's copy
// before reading it.
struct SolicitudDosSesiones : EntornoEmpresa {
    // Declared before `dbCaro`, which takes its value from it: members are initialised in the
    // order they are declared.
    OtraSesion tercera{e.integrado};
    db::Database *dbCaro = tercera.db;
    QString caro;
    // The base goes first, since it prepares the company that Caro joins. Her uid exists only once
    // she has signed in, and it is the id of her member document, so that write comes last. A
    // failed assertion here keeps the test body from running.
    void SetUp() override
    {
        EntornoEmpresa::SetUp();
        caro = tercera.entrar("caro@ejemplo.test");
        ASSERT_FALSE(caro.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(caro), Value::map({{"nombre", "Caro Paz"}, {"rol", "member"}})));
    }
    // Counts the log entries under a record, asking with the server's own identity so the count
    // does not depend on what a member may read. A failed query gives -1, which cannot be taken
    // for an empty log.
    int entradas(const std::string &registro)
    {
        auto r = e.servicio().consultarAhora(service::Identidad::delServidor(),
                                             db::Query(db::Path::parse(registro + "/actividad").value()));
        return r.ok() ? int(r->size()) : -1;
    }
    // Turns a result into a number, 0 for success, so a failed comparison prints the code received
    // instead of just "false".
    static int codigo(const db::Status &st) { return st.ok() ? 0 : int(st.error().code()); }
};
} // namespace

TEST_F(SolicitudDosSesiones, SeCreaEditaDecideYComentaYElObservadorNoDecide)
{
    SolicitudesStore deBeto(*dbBeto), deJefa(*dbJefa), deCaro(*dbCaro);
    // The last argument is true for Jefa alone, the administrator, and only her store reports the
    // team's tray below.
    deBeto.start("e1", beto, false);
    deJefa.start("e1", jefa, true);
    deCaro.start("e1", caro, false);
    ASSERT_TRUE(esperarQue([&] { return !deBeto.cargando() && !deJefa.cargando() && !deCaro.cargando(); }));
    EXPECT_TRUE(deJefa.bandejaDelEquipo());
    EXPECT_FALSE(deBeto.bandejaDelEquipo());

    // Beto asks, addressing himself too (the app leaves him out) and naming Caro as observer.
    const QDateTime desde(QDate(2026, 7, 1), QTime(9, 0)), hasta(QDate(2026, 7, 3), QTime(18, 0));
    SolicitudesStore::Nueva n;
    n.tipo = "Viáticos";
    // The spaces around this title and around `extra` are deliberate: both must come back trimmed.
    n.titulo = " Visita a Monterrey ";
    n.descripcion = "Cliente nuevo";
    n.prioridad = "Alta";
    n.fechaInicio = desde;
    n.fechaFin = hasta;
    n.monto = 4200;
    n.extra = " Monterrey ";
    n.destinatarios = {beto, jefa};
    n.observadores = {caro};
    // Knows only Jefa's name; the record's `aprobador` is expected to come from here.
    n.nombreDe = [this](const QString &u) { return u == jefa ? QStringLiteral("Jefa Luna") : QString(); };
    ASSERT_EQ(codigo(QCoro::waitFor(deBeto.crear("e1", n, beto, "Beto Gil"))), 0) << "a request to himself is refused";
    ASSERT_TRUE(esperarQue([&] {
        return deBeto.solicitudes().size() == 1 && deJefa.solicitudes().size() == 1 && deCaro.solicitudes().size() == 1;
    })) << "his own, the one it goes to, the observer";
    // A copy, not a reference into the store, whose list changes as the service answers. The id
    // was generated on creation, so the path can only be built now.
    SolicitudEmpresa sol = deCaro.solicitudes().front();
    const std::string ruta = "empresas/e1/solicitudes/" + sol.id.toStdString();
    EXPECT_EQ(sol.tipo, "Viáticos");
    EXPECT_EQ(sol.titulo, "Visita a Monterrey");
    EXPECT_EQ(sol.descripcion, "Cliente nuevo");
    EXPECT_EQ(sol.prioridad, "Alta");
    EXPECT_EQ(sol.solicitante, "Beto Gil");
    EXPECT_EQ(sol.aprobador, "Jefa Luna");
    EXPECT_EQ(sol.destinatarios, QStringList{jefa});
    EXPECT_EQ(sol.observadores, QStringList{caro});
    EXPECT_EQ(sol.fechaInicio, desde);
    // Both ends count: 1, 2 and 3 July make three days, and the hours (9:00 to 18:00) add none.
    EXPECT_EQ(sol.dias, 3);
    EXPECT_EQ(sol.monto, 4200.0);
    EXPECT_EQ(sol.extra, "Monterrey");
    ASSERT_EQ(sol.historial.size(), 1);
    EXPECT_EQ(sol.historial[0].nota, "Solicitud creada");
    EXPECT_EQ(sol.historial[0].porNombre, "Beto Gil");
    // The recipient decides without being an administrator, an observer does not, and the
    // requester does not even when the administrator flag is true.
    EXPECT_TRUE(sol.puedeDecidir(jefa, false));
    EXPECT_FALSE(sol.puedeDecidir(caro, false));
    EXPECT_FALSE(sol.puedeDecidir(beto, true));
    EXPECT_EQ(entradas(ruta), 1);

    // Its requester edits it; the observer may not.
    EXPECT_EQ(codigo(QCoro::waitFor(dbBeto->document(ruta).update({{db::FieldPath::field("descripcion"), std::string("Cliente nuevo, dos días")}}))), 0);
    // Written straight to the database, bypassing the store, so the refusal is the service's own.
    EXPECT_EQ(codigo(QCoro::waitFor(dbCaro->document(ruta).update({{db::FieldPath::field("titulo"), std::string("Otra cosa")}}))),
              int(db::Code::PermissionDenied));
    // `por` is tested before it is dereferenced, because it may find no request with that id.
    ASSERT_TRUE(esperarQue([&] { return deJefa.por(sol.id) && deJefa.por(sol.id)->descripcion == "Cliente nuevo, dos días"; }));

    // The observer'sol decisions: through the app'sol store, and a crafted one in Jefa'sol name.
    sol = *deCaro.por(sol.id);
    EXPECT_EQ(codigo(QCoro::waitFor(deCaro.cambiarEstado("e1", sol, "Aprobada", "", "Yo la apruebo", caro, "Caro Paz"))),
              int(db::Code::PermissionDenied));
    // The decision and its log entry travel in one batch, so a refusal must leave both out; the
    // state and the entry count are checked for that below. The session is Caro's although every
    // field names Jefa.
    db::WriteBatch falsa = dbCaro->batch();
    falsa.update(dbCaro->document(ruta),
                 {{db::FieldPath::field("estado"), std::string("Aprobada")},
                  {db::FieldPath::field("aprobadorUid"), s(jefa)},
                  {db::FieldPath::field("aprobador"), std::string("Jefa Luna")},
                  {db::FieldPath::field("historial"),
                   db::FieldValue::arrayUnion({Value::map({{"estado", "Aprobada"}, {"porUid", s(jefa)}, {"porNombre", "Jefa Luna"}})})}});
    anotarActividadEmp(falsa, dbCaro->document(ruta),
                       {"completado", jefa, "Jefa Luna", "solicitud", sol.titulo, {}, {}, {}, participantesDeSolicitud(sol), "e1"});
    EXPECT_EQ(codigo(QCoro::waitFor(falsa.commit())), int(db::Code::PermissionDenied));
    // There is no event to wait for when nothing should happen, so a fixed pause gives a stray
    // change time to appear.
    girar(200);
    EXPECT_EQ(campo(ruta, "estado"), Value("Nueva"));
    EXPECT_EQ(entradas(ruta), 1) << "a refused decision logs nothing";

    // The one it goes to takes it on, then approves it with evidence.
    EXPECT_EQ(codigo(QCoro::waitFor(deJefa.cambiarEstado("e1", *deJefa.por(sol.id), "En revisión", "", "La solicitud está en proceso", jefa, "Jefa Luna"))), 0);
    ASSERT_TRUE(esperarQue([&] { return deBeto.por(sol.id)->estado == "En revisión"; }));
    EXPECT_EQ(EstadoSolicitud::cubeta(deBeto.por(sol.id)->estado), 1);
    EXPECT_EQ(codigo(QCoro::waitFor(deJefa.cambiarEstado("e1", *deJefa.por(sol.id), "Aprobada", "", " Buen viaje ", jefa, "Jefa Luna",
                                                          "https://x.test/vale.pdf", {}))),
              0);
    ASSERT_TRUE(esperarQue([&] { return deCaro.por(sol.id)->estado == "Aprobada"; }));
    const SolicitudEmpresa aprobada = *deBeto.por(sol.id);
    EXPECT_EQ(aprobada.aprobadorUid, jefa);
    EXPECT_EQ(aprobada.aprobador, "Jefa Luna");
    EXPECT_TRUE(aprobada.resueltaTs.has_value());
    // One step each for the creation, the review and the approval, so index 2 is the approval,
    // with its note trimmed.
    ASSERT_EQ(aprobada.historial.size(), 3);
    EXPECT_EQ(aprobada.historial[2].nota, "Buen viaje");
    EXPECT_EQ(EstadoSolicitud::icono(aprobada.estado), "checkmark.seal.fill");
    // Jefa is the recipient and the flag says administrator, yet the state alone closes the
    // decision.
    EXPECT_FALSE(aprobada.puedeDecidir(jefa, true)) << "decided";

    // Beto comments in its log, which Caro follows live; showing the same request again keeps it.
    ActividadEmpStore log(*dbCaro);
    log.start(QString::fromStdString(ruta));
    // Three entries so far: created, taken on and approved. The refused attempts and the direct
    // edit of the description added none.
    ASSERT_TRUE(esperarQue([&] { return log.registros().size() == 3; }));
    // A comment is a log entry on its own: the batch does not touch the request.
    db::WriteBatch comentario = dbBeto->batch();
    anotarActividadEmp(comentario, dbBeto->document(ruta),
                       {"comentado", beto, "Beto Gil", "solicitud", aprobada.titulo, " ¡Gracias! ", {}, {},
                        participantesDeSolicitud(aprobada), "e1"});
    EXPECT_EQ(codigo(QCoro::waitFor(comentario.commit())), 0);
    ASSERT_TRUE(esperarQue([&] { return log.registros().size() == 4; }));
    QStringList tipos;
    for (const ActividadEmp &a : log.registros())
        tipos.append(a.tipo);
    // Sorted so that the check is about which kinds are present, not the order in which the log
    // lists them.
    tipos.sort();
    EXPECT_EQ(tipos, QStringList({"comentado", "comenzado", "completado", "creado"}));
    int avisos = 0;
    // Connected after the fourth entry has arrived, so the counter sees only what starting again
    // on the same path causes.
    QObject::connect(&log, &ActividadEmpStore::cambio, [&] { ++avisos; });
    log.start(QString::fromStdString(ruta));
    EXPECT_EQ(log.registros().size(), 4) << "started again on the same request: the log stays";
    girar(200);
    EXPECT_EQ(avisos, 0);
    // Checked with no wait in between: the old entries must be gone when `start` returns, or one
    // request's log would show under another.
    log.start("empresas/e1/solicitudes/otra");
    EXPECT_TRUE(log.registros().isEmpty()) << "another request: emptied at once";

    // Beto closes it.
    EXPECT_EQ(codigo(QCoro::waitFor(deBeto.confirmarCierre("e1", aprobada, beto, "Beto Gil"))), 0);
    ASSERT_TRUE(esperarQue([&] { return deJefa.por(sol.id)->estado == "Completada"; }));
    // Created, taken on, approved, commented and closed: five entries.
    EXPECT_EQ(entradas(ruta), 5);
}
