// The state changes of a task against a real service: starting, setting a state, answering an
// assignment, delivering, bringing to today; what each leaves in the document and the log.
#include "EntornoTareas.h"

#include "model/TaCalendarioTrabajo.h"
#include "work/PersonasTarea.h"

using namespace doc;

namespace {

using Estados = EntornoTareas;

// Gives an empty string for a value that is not a string, so polling a field not yet written
// compares as different instead of reading the wrong type.
std::string txt(const db::Value &v)
{
    return v.isString() ? v.stringValue() : std::string();
}

} // namespace

TEST_F(Estados, CambiarEstado)
{
    // The notas are the complete log expected after the change: reopening a completed task leaves
    // a line, cancelling an open one leaves none.
    struct Caso {
        const char *nombre;
        Value datos;
        QString estado;
        std::string estadoFinal;
        std::vector<std::string> notas;
    } casos[] = {
        {"de completada a en progreso", mapa({{"hecha", true}, {"estado", "Completada"}, {"siguientePorServidor", true}, {"completadaTs", ts(kT0)}}),
         "En progreso", "En progreso", {"Reabrió la tarea"}},
        {"de abierta a cancelada", mapa({{"hecha", false}, {"estado", "Pendiente"}}), "Cancelada", "Cancelada", {}},
        {"completada otra vez", mapa({{"hecha", true}, {"estado", "Completada"}, {"completadaTs", ts(kT0)}}), "Completada", "Completada", {}},
    };
    int i = 0;
    for (const Caso &c : casos) {
        const std::string id = "t" + std::to_string(i++);
        const TareaPtr t = crear(id, c.datos);
        ASSERT_TRUE(t) << c.nombre;
        // The update time tells whether the document was written at all, even with equal values,
        // which comparing fields could not show.
        const db::Timestamp antes = e.leer(ruta(id))->updateTime();
        store->cambiarEstado(*t, c.estado, ana, "Ana");
        if (c.estado == "Completada") {
            girar(200);
            EXPECT_EQ(e.leer(ruta(id))->updateTime(), antes) << c.nombre;   // nothing written
            // The checks below are for tasks that end up not done. This one rightly stays done and
            // keeps its completadaTs.
            continue;
        }
        EXPECT_TRUE(esperarQue([&] { return txt(campo(id, "estado")) == c.estadoFinal; })) << c.nombre;
        EXPECT_FALSE(campo(id, "hecha").boolValue()) << c.nombre;
        EXPECT_TRUE(campo(id, "completadaTs").isNull()) << c.nombre;
        EXPECT_FALSE(e.leer(ruta(id))->get("siguientePorServidor")) << c.nombre;
        if (!c.notas.empty()) {
            EXPECT_TRUE(esperarQue([&] { return notas(id) == c.notas; })) << c.nombre;
        }
        // Gives a surplus line time to arrive before the log is compared again. For the cancelled
        // task, which expects an empty log, this is the one check of it.
        girar(100);
        EXPECT_EQ(notas(id), c.notas) << c.nombre;
    }
}

TEST_F(Estados, ComenzarSoloUnaPendienteQueNoEsperaMiRespuesta)
{
    // Assigned to Ana by somebody else and still unanswered, so starting it must do nothing until
    // she accepts. The next task is her own and has no estado, which counts as pending.
    const TareaPtr esperando = crear("t1", mapa({{"hecha", false}, {"creadorUid", "jefe"}, {"asignadoUid", ana.toStdString()},
                                                 {"responsables", lista({ana.toStdString()})}, {"estadoAsignacion", "pendiente"}}));
    const TareaPtr libre = crear("t2", mapa({{"hecha", false}, {"creadorUid", ana.toStdString()}}));
    ASSERT_TRUE(esperando && libre);
    // The task that must not change goes first, so the waits on t2 also give a stray write to t1
    // time to show up.
    store->comenzar(*esperando, ana, "Ana");
    store->comenzar(*libre, ana, "Ana");
    ASSERT_TRUE(esperarQue([&] { return txt(campo("t2", "estado")) == "En progreso"; }));
    ASSERT_TRUE(esperarQue([&] { return notas("t2").size() == 1; }));
    EXPECT_EQ(notas("t2"), std::vector<std::string>{"Comenzó la tarea"});
    EXPECT_FALSE(e.leer(ruta("t1"))->get("estado"));
    EXPECT_TRUE(notas("t1").empty());
}

TEST_F(Estados, ResponderAsignacion)
{
    // Bea is the main assignee here and Ana one more responsable, while in t2 Ana is the assignee
    // herself. That difference decides whether her answer reaches estadoAsignacion.
    const TareaPtr deOtra = crear("t1", mapa({{"hecha", false}, {"creadorUid", "jefe"}, {"asignadoUid", "bea"},
                                              {"responsables", lista({"bea", ana.toStdString()})}, {"estadoAsignacion", "pendiente"}}));
    const TareaPtr mia = crear("t2", mapa({{"hecha", false}, {"creadorUid", "jefe"}, {"asignadoUid", ana.toStdString()},
                                           {"responsables", lista({ana.toStdString()})}, {"estadoAsignacion", "pendiente"}}));
    ASSERT_TRUE(deOtra && mia);
    QStringList ocultas;
    // The hook receives the full document path. It is checked before any wait, so the store has to
    // call it within responderAsignacion and not once the write is confirmed.
    store->ocultarPendiente = [&](const QString &ruta) { ocultas.append(ruta); };
    store->responderAsignacion(*deOtra, "aceptada", ana, "Ana");
    store->responderAsignacion(*mia, "rechazada", ana, "Ana");
    // The badge stops counting both assignments at once.
    EXPECT_EQ(ocultas, (QStringList{"empresas/e1/tareas/t1", "empresas/e1/tareas/t2"}));
    ASSERT_TRUE(esperarQue([&] { return notas("t1").size() == 1 && notas("t2").size() == 1; }));
    // Answers are kept by uid, so Ana's acceptance is recorded without speaking for Bea.
    EXPECT_EQ(campo("t1", "aceptacion"), mapa({{ana.toStdString(), "aceptada"}}));
    EXPECT_EQ(txt(campo("t1", "estadoAsignacion")), "pendiente");   // Bea's answer, not mine
    EXPECT_EQ(txt(campo("t2", "estadoAsignacion")), "rechazada");
    EXPECT_EQ(notas("t1"), std::vector<std::string>{"Aceptó la tarea asignada"});
    EXPECT_EQ(notas("t2"), std::vector<std::string>{"Rechazó la tarea asignada"});
}

TEST_F(Estados, EntregaConComentarioYEvidencias)
{
    const TareaPtr t = crear("t1", mapa({{"hecha", false}, {"titulo", "Informe"}}));
    ASSERT_TRUE(t);
    // The comment is trimmed to "Listo" and ends up both in comentarios and as a line of the log.
    // The two media are counted in a single line, "Adjuntó 2 adjuntos", not logged one by one.
    store->completarConEntrega(*t, "  Listo \n", {MedioTarea{"foto", "https://f/1", {}, 0, {}, 0, {}}, MedioTarea{"pdf", "https://f/2", {}, 0, {}, 0, {}}},
                               ana, "Ana", "https://yo");
    ASSERT_TRUE(esperarQue([&] { return notas("t1").size() == 3; }));   // the two lines and the service's
    EXPECT_EQ(notas("t1"), (std::vector<std::string>{"Adjuntó 2 adjuntos", "Completó la tarea", "Listo"}));
    EXPECT_EQ(campo("t1", "comentarios").arrayValue().size(), 1u);
    EXPECT_EQ(*campo("t1", "comentarios").arrayValue()[0].get("texto"), Value("Listo"));
    EXPECT_EQ(campo("t1", "adjuntos").arrayValue().size(), 2u);
    EXPECT_TRUE(campo("t1", "hecha").boolValue());
}

TEST_F(Estados, TraerAHoy)
{
    const QDateTime ahora = QDateTime::currentDateTime();
    const QDateTime hoy = TaCalendarioTrabajo::inicioDelDia(ahora);
    // Times are built from the start of today, so the cases hold whatever day the test runs. Here
    // 14 * 3600 + 30 * 60 is 52200 seconds, which is 14:30 of the day before.
    const QDateTime ayer1430 = hoy.addDays(-1).addSecs(14 * 3600 + 30 * 60);
    const QDateTime manana = hoy.addDays(1).addSecs(10 * 3600);
    const std::string yo = ana.toStdString();
    crear("vencida", mapa({{"hecha", false}, {"creadorUid", yo}, {"venceTs", ts(ayer1430.toMSecsSinceEpoch())}}));
    // Due at 01:00 today, normally already past when this runs. The day is what counts, so its
    // hour stays as it is and just the retrasada flag goes.
    crear("marcadaHoy", mapa({{"hecha", false}, {"creadorUid", yo}, {"retrasada", true}, {"venceTs", ts(hoy.addSecs(3600).toMSecsSinceEpoch())}}));
    // With no due date there is no hour to keep, so it is given nine o'clock today.
    crear("marcadaSinFecha", mapa({{"hecha", false}, {"creadorUid", yo}, {"retrasada", true}}));
    crear("futura", mapa({{"hecha", false}, {"creadorUid", yo}, {"venceTs", ts(manana.toMSecsSinceEpoch())}}));
    // As late as the first task, but created by another person and not assigned to Ana, so its
    // date must not move.
    crear("deOtro", mapa({{"hecha", false}, {"creadorUid", "otro"}, {"venceTs", ts(ayer1430.toMSecsSinceEpoch())}}));
    // The list mixes tasks to move with others to leave alone, and ends with an id that has no
    // document. That one must not keep the rest from being handled.
    store->traerAHoy({"vencida", "marcadaHoy", "marcadaSinFecha", "futura", "deOtro", "noExiste"}, ana);
    // Gives an invalid date while the field is missing or is not a timestamp, so waiting on the
    // undated task simply goes on until a date is written.
    const auto vence = [&](const char *id) {
        const Value v = campo(id, "venceTs");
        return v.isTimestamp() ? QDateTime::fromMSecsSinceEpoch(v.timestampValue().toMillis()) : QDateTime();
    };
    // The day changes and the hour stays: 14:30 yesterday becomes 14:30 today.
    ASSERT_TRUE(esperarQue([&] { return vence("vencida") == hoy.addSecs(14 * 3600 + 30 * 60); }));
    ASSERT_TRUE(esperarQue([&] { return !campo("marcadaHoy", "retrasada").boolValue(); }));
    EXPECT_EQ(vence("marcadaHoy"), hoy.addSecs(3600));   // already due today: only the flag
    ASSERT_TRUE(esperarQue([&] { return vence("marcadaSinFecha") == TaCalendarioTrabajo::aLas9(hoy); }));
    // The untouched tasks are checked after the waits for the changed ones, when a wrong write
    // from the same call has had time to appear.
    EXPECT_EQ(vence("futura"), manana);
    EXPECT_EQ(vence("deOtro"), ayer1430);
}
