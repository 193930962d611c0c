// Tasks made from messages, written to a real embedded service, and the dates
// of the remind-me choices on a fake clock.
#include "support/ServicioDePrueba.h"
#include "model/chats/Registros.h"
#include "support/RelojFalso.h"

#include <gtest/gtest.h>

using db::Value;

TEST(Recordar, FechasDeCadaOpcion)
{
    // Three hours from 22:30 cross midnight to 1:30 the next day. "Tomorrow" means 9:00 on the
    // next calendar day, whether asked at 23:59, nine hours and a minute before, or at 00:01,
    // almost 33 hours before. Asked on a Monday, next week is the Monday seven days later, never
    // the same day.
    const struct {
        const char *nombre;
        Recordar opcion;
        QDateTime ahora;
        QDateTime esperado;
    } casos[] = {
        {"una hora", Recordar::unaHora, QDateTime(QDate(2026, 3, 5), QTime(10, 0)), QDateTime(QDate(2026, 3, 5), QTime(11, 0))},
        {"tres horas", Recordar::tresHoras, QDateTime(QDate(2026, 3, 5), QTime(22, 30)), QDateTime(QDate(2026, 3, 6), QTime(1, 30))},
        {"mañana a las 23:59", Recordar::manana, QDateTime(QDate(2026, 3, 5), QTime(23, 59)), QDateTime(QDate(2026, 3, 6), QTime(9, 0))},
        {"mañana a las 00:01", Recordar::manana, QDateTime(QDate(2026, 3, 5), QTime(0, 1)), QDateTime(QDate(2026, 3, 6), QTime(9, 0))},
        {"lunes a lunes", Recordar::proximaSemana, QDateTime(QDate(2026, 3, 2), QTime(15, 0)), QDateTime(QDate(2026, 3, 9), QTime(9, 0))},
    };
    for (const auto &c : casos) {
        RelojFalso reloj(c.ahora);
        EXPECT_EQ(fechaDeRecordar(c.opcion, reloj), c.esperado) << c.nombre;
    }
    EXPECT_EQ(textoDeRecordar(Recordar::manana), QStringLiteral("Mañana (9:00)"));
    EXPECT_EQ(todosRecordar().size(), 4);
    // The order of the list matters here: the reminder has to stay last among the kinds of record
    // offered in a chat.
    EXPECT_EQ(textoDeRegistro(todosRegistrosDeChat().last()), QStringLiteral("recordatorio"));
}

TEST(Registros, ParticipantesDeLaActividad)
{
    // The people responsible come from the first source that has any: the list, then
    // responsableUid, then asignadoUid. In the first row the blank and the second "a" are dropped,
    // and "a" keeps its first place although it is also the creator. Only the start of each result
    // is compared, so what follows is left open.
    const struct {
        const char *nombre;
        Value datos;
        QStringList esperado;
    } casos[] = {
        {"responsables primero", Value::map({{"responsables", Value::array({"a", "", "b", "a"})},
                                             {"corresponsables", Value::array({"c"})},
                                             {"responsableUid", "x"}, {"creadorUid", "a"}}),
         {"a", "b", "c"}},
        {"sin lista: el responsable", Value::map({{"responsableUid", "r"}, {"asignadoUid", "s"}, {"observadores", Value::array({"o"})}}),
         {"r", "o"}},
        {"sin responsable: el asignado", Value::map({{"asignadoUid", "s"}, {"asignadorUid", "t"}, {"creadorUid", "c"}}),
         {"s", "c", "t"}},
        {"nada", Value::map({}), {"extra"}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(participantesActividadEmp("tarea", c.datos, {"extra"}).mid(0, c.esperado.size()), c.esperado) << c.nombre;
}

TEST(Registros, ParticipantesSegunLaClaseDeRegistro)
{
    // The requester and "d1" each appear twice but are kept once, at their first position. The
    // number 4 among the uids is skipped, and "r" is not used because a request does not read its
    // responsables.
    const Value solicitud = Value::map({{"solicitanteUid", "s"}, {"destinatarios", Value::array({"d1", "s", "d2"})},
                                        {"dirigidaUid", "d1"}, {"aprobadorUid", "ap"}, {"observadores", Value::array({"o"})},
                                        {"pasadasPor", Value::array({"p", 4})}, {"responsables", Value::array({"r"})}});
    // The empty list of responsible people counts as none, so "r" is taken from responsableUid.
    // Participants may be maps with a uid or plain texts; the bare 7 and the map whose uid is a
    // number are skipped.
    const Value acuerdo = Value::map({{"responsables", Value::array({})}, {"responsableUid", "r"}, {"creadorUid", "c"},
                                      {"observadores", Value::array({"o"})},
                                      {"participantes", Value::array({Value::map({{"uid", "m"}}), "t", 7, Value::map({{"uid", 3}})})},
                                      {"asignadoUid", "nadie"}});
    // Nobody is responsible for this task, so its observer comes first, then the creator and the
    // assigner. The requester's field plays no part in a task.
    const Value tarea = Value::map({{"observadores", Value::array({"o"})}, {"creadorUid", "c"}, {"asignadorUid", "a"},
                                    {"solicitanteUid", "nadie"}});
    // The rows hold references, so the three values above must stay alive as long as the table.
    // These lists are compared whole, unlike the prefixes in the test before. For "evento" none of
    // the fields are read and just the extra uid remains.
    const struct {
        const char *entidad;
        const Value &datos;
        QStringList esperado;
    } casos[] = {
        {"solicitud", solicitud, {"s", "d1", "d2", "ap", "o", "p", "x"}},
        {"acuerdo", acuerdo, {"r", "o", "c", "m", "t", "x"}},
        {"decision", acuerdo, {"r", "o", "c", "m", "t", "x"}},
        {"tarea", tarea, {"o", "c", "a", "x"}},
        {"evento", solicitud, {"x"}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(participantesActividadEmp(c.entidad, c.datos, {"x"}), c.esperado) << c.entidad;
}

TEST(Registros, EmpresaDeUnaRuta)
{
    // The company or connection id must follow the very first segment, which is why
    // "chats/x/empresas" gives an empty text. Empty segments are skipped, so a leading or doubled
    // slash does no harm.
    const struct {
        const char *ruta, *contexto;
    } casos[] = {
        {"empresas/E/usuarios/U/recordatorios/R", "E"},
        {"conexiones/C/chats/X", "C"},
        {"/empresas//E2/solicitudes/s", "E2"},
        {"chats/x/empresas", ""},
        {"usuarios/u/notas/n", ""},
        {"", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(contextoActividadDeRuta(c.ruta), c.contexto) << c.ruta;
}

TEST(Registros, CrearTareaDesdeUnMensaje)
{
    EntornoServicio e;
    const QString ana = e.entrar("ana@ejemplo.com");
    ASSERT_FALSE(ana.isEmpty());
    const std::string yo = ana.toStdString();
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + yo, Value::map({{"nombre", "Ana"}})));
    // Noon on 5 March is the reference for whether a due date is late.
    RelojFalso reloj(QDateTime(QDate(2026, 3, 5), QTime(12, 0)));

    Registros::Tarea t;
    t.empresaId = "e1";
    t.titulo = "  Enviar el presupuesto \n";
    t.chatId = "c1";
    t.origen = "chat";
    t.creadorUid = ana;
    t.responsableUid = "bea";
    t.responsableNombre = "sin NOMBRE";
    t.mensajeOrigenId = "m1";
    t.hiloPadreId = "";
    t.vence = QDateTime(QDate(2026, 3, 4), QTime(18, 30));
    // Five entries shrink to two: the blank and the second "carl" go, and "bea" goes because she
    // is already responsible for the task.
    t.observadores = {"carl", "bea", "", "carl", "dani"};
    const auto id = QCoro::waitFor(Registros::crearTarea(*e.db, t, reloj));
    ASSERT_TRUE(id.has_value());
    const auto d = e.leer("empresas/e1/tareas/" + id->toStdString());
    ASSERT_TRUE(d);
    // An absent field and a stored null both read as a null value here, so the isNull checks below
    // accept either.
    const auto v = [&](const char *k) { return d->get(k) ? *d->get(k) : Value(); };
    EXPECT_EQ(v("titulo"), Value("Enviar el presupuesto"));
    EXPECT_EQ(v("estado"), Value("Pendiente"));
    EXPECT_EQ(v("prioridad"), Value("media"));
    EXPECT_EQ(v("hecha"), Value(false));
    EXPECT_TRUE(v("creado").isTimestamp());
    EXPECT_EQ(v("venceTs"),
              Value(db::Timestamp::fromMillis(QDateTime(QDate(2026, 3, 4), QTime(9, 0)).toMSecsSinceEpoch())));
    // The due day, 4 March, comes before the clock's 5 March.
    EXPECT_EQ(v("retrasada"), Value(true));
    EXPECT_EQ(v("conHora"), Value(false));
    EXPECT_EQ(v("asignadoUid"), Value("bea"));
    EXPECT_EQ(v("asignadoUids"), Value::array({"bea"}));
    EXPECT_TRUE(v("asignado").isNull());   // "sin nombre" is not a name to copy
    EXPECT_EQ(v("observadores"), Value::array({"carl", "dani"}));
    EXPECT_EQ(v("mensajeOrigenId"), Value("m1"));
    EXPECT_TRUE(v("hiloPadreId").isNull());

    // The activity entry follows on its own.
    std::vector<db::Document> actividad;
    // The entry arrives after crearTarea has returned its id, so it is polled for. The service is
    // asked as the server, and a failed query counts as nothing found yet.
    ASSERT_TRUE(esperarQue([&] {
        auto r = e.servicio().consultarAhora(service::Identidad::delServidor(),
                                             db::Query(db::Path::parse("empresas/e1/tareas/" + id->toStdString() + "/actividad").value()));
        actividad = r.ok() ? r.value() : std::vector<db::Document>{};
        return !actividad.empty();
    }));
    const db::Document &a = actividad.front();
    EXPECT_EQ(*a.get("tipo"), Value("creado"));
    EXPECT_EQ(*a.get("uid"), Value(yo));
    EXPECT_EQ(*a.get("docId"), Value(id->toStdString()));
    // The order follows the participant rules tested above: the responsible person, the observers,
    // then the creator.
    EXPECT_EQ(*a.get("participantes"), Value::array({"bea", "carl", "dani", yo}));
    EXPECT_EQ(*a.get("titulo"), Value("Enviar el presupuesto"));

    // Today or later is not late; a blank title or no company writes nothing.
    t.vence = QDateTime(QDate(2026, 3, 5), QTime(7, 0));
    t.responsableNombre = " Bea  Ruiz ";
    const auto hoy = QCoro::waitFor(Registros::crearTarea(*e.db, t, reloj));
    ASSERT_TRUE(hoy.has_value());
    const auto h = e.leer("empresas/e1/tareas/" + hoy->toStdString());
    // The time asked for was 7:00, five hours before the clock's noon, and the task is still not
    // late: the day decides, not the hour.
    EXPECT_EQ(*h->get("retrasada"), Value(false));
    EXPECT_EQ(*h->get("asignado"), Value("Bea Ruiz"));
    t.titulo = " \n ";
    EXPECT_FALSE(QCoro::waitFor(Registros::crearTarea(*e.db, t, reloj)).has_value());
    // The title is made valid again so that the empty company alone explains the next refusal.
    t.titulo = "Algo";
    t.empresaId = "";
    EXPECT_FALSE(QCoro::waitFor(Registros::crearTarea(*e.db, t, reloj)).has_value());
}

TEST(Registros, LaEntradaDeUnRecordatorioLlevaSuEmpresa)
{
    EntornoServicio e;
    const QString ana = e.entrar("ana@ejemplo.com");
    ASSERT_FALSE(ana.isEmpty());
    const std::string yo = ana.toStdString();
    ASSERT_TRUE(e.escribir("empresas/e7/usuarios/" + yo, Value::map({{"nombre", "Ana"}})));
    Registros::Recordatorio r;
    // A company other than the usual e1 shows that the entry takes its company from the path and
    // not from a fixed value.
    r.empresaId = "e7";
    r.uid = ana;
    r.texto = "  Llamar al proveedor \n";
    r.chatId = "c1";
    const auto id = QCoro::waitFor(Registros::crearRecordatorio(*e.db, r));
    ASSERT_TRUE(id.has_value());
    const std::string ruta = "empresas/e7/usuarios/" + yo + "/recordatorios/" + id->toStdString();
    // Queries the service again on each call, so it can serve both for polling and for the final
    // count.
    const auto actividad = [&] {
        auto q = e.servicio().consultarAhora(service::Identidad::delServidor(),
                                             db::Query(db::Path::parse(ruta + "/actividad").value()));
        return q.ok() ? q.value() : std::vector<db::Document>{};
    };
    // Waiting for exactly one entry sets the baseline for the last check, which expects the count
    // to stay at one.
    ASSERT_TRUE(esperarQue([&] { return actividad().size() == 1; }));
    const db::Document a = actividad().front();
    EXPECT_EQ(*a.get("tipo"), Value("creado"));
    EXPECT_EQ(*a.get("entidad"), Value("recordatorio"));
    EXPECT_EQ(*a.get("empresaId"), Value("e7")) << "the company of the reminder's path";
    // A reminder is personal, so its owner is the one participant.
    EXPECT_EQ(*a.get("participantes"), Value::array({yo}));
    EXPECT_EQ(*a.get("titulo"), Value("Llamar al proveedor"));
    EXPECT_EQ(*a.get("docId"), Value(id->toStdString()));

    // An entry without an acting user is not written.
    Registros::registrarActividadRecordatorio(e.db->document(ruta), "editado", "", "x");
    // An unwanted write would arrive late, so the test waits before counting; a count taken at
    // once would prove nothing.
    girar(200);
    EXPECT_EQ(actividad().size(), 1u);
}
