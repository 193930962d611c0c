// The work model's screen state and commands: the sheets and their ids, the "new" of each tab,
// the selections and what a change of company resets, the window title and subtitle per tab,
// opening, postponing and deleting a task.
#include "work/TrabajoModelo.h"

#include "model/Documentos.h"
#include "support/ClienteDePrueba.h"
#include "support/RelojFalso.h"

#include "platform/cliente/TransporteMemoria.h"

#include <gtest/gtest.h>

using namespace doc;

namespace {

// The "now" that the tests' models read through the fake clock, a Thursday as the name says. It is
// 10:00 and not midnight, so comparisons by day go through inicioDelDia first.
const QDateTime kJueves(QDate(2026, 3, 5), QTime(10, 0));

// One in-memory server with a client connected to it, and a clock that stands still. The server is
// declared before the client because the transport is built from it: members are destroyed in
// reverse order, so the client goes first and never outlives the server it talks to.
struct Modelo : ::testing::Test {
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    RelojFalso reloj{kJueves};

    void SetUp() override
    {
        // The user is set before waiting for the connection, and each test body starts with the
        // client online, so what it waits for later is data and not the sign-in.
        base.setUser("ana", "ana");
        ASSERT_TRUE(esperarQue([&] { return base.online(); }));
    }
    // Puts a document straight into the server's store, without passing through the client: it
    // leaves no pending write behind. The path must parse, since its value is taken unchecked.
    void poner(const std::string &ruta, Value datos)
    {
        servidor.documentos().put(db::Document(db::Path::parse(ruta).value(), std::move(datos)));
    }
};

} // namespace

// An id is the prefix of the sheet's type plus the arguments that type uses. An absent argument
// leaves its place empty but keeps the separator: a new task with neither space nor day gives
// "nt--", and with s1 and 5 March it gives "nt-s1-2026-03-05".
TEST(HojaTrabajo, Ids)
{
    using T = HojaTrabajo::Tipo;
    Tarea t;
    t.id = "t9";
    // The sheets are filled by position: type, id, day, flag and task. The flag shows in the id of
    // a new habit as "true" or "false"; the types that take no argument give the bare prefix.
    struct Caso {
        HojaTrabajo hoja;
        const char *id;
    } casos[] = {
        {{T::nuevaTarea}, "nt--"},
        {{T::nuevaTarea, "s1", kJueves}, "nt-s1-2026-03-05"},
        {{T::editarTarea, "t9", std::nullopt, false, t}, "et-t9"},
        {{T::editarEspacio, "s1"}, "ee-s1"},
        {{T::editarMeta, "m1"}, "em-m1"},
        {{T::nuevoHabito, {}, std::nullopt, true}, "nh-true"},
        {{T::nuevoHabito}, "nh-false"},
        {{T::editarHabito, "h1"}, "eh-h1"},
        {{T::nuevoHito, "s1"}, "nhi-s1"},
        {{T::nuevoRiesgo, "s1"}, "nri-s1"},
        {{T::nuevoEvento, "s1"}, "nev-s1"},
        {{T::nuevoGrupo, "s1"}, "ngr-s1"},
        {{T::miembrosEspacio, "s1"}, "mie-s1"},
        {{T::nuevoEspacio}, "ne"},
        {{T::nuevaMeta}, "nm"},
        {{T::calendario}, "cal"},
        {{T::agenda}, "agenda"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(c.hoja.id(), QString::fromLatin1(c.id));
}

TEST_F(Modelo, NuevoDeCadaPestana)
{
    // The model is not started here: choosing the sheet of a tab needs no company or user, only
    // the clock, which gives the day in "nt--2026-03-05".
    TrabajoModelo m(base, reloj);
    int avisos = 0;
    QObject::connect(&m, &TrabajoModelo::cambio, [&] { ++avisos; });
    const std::pair<PestanaTrabajo, const char *> casos[] = {
        {PestanaTrabajo::espacios, "ne"},
        {PestanaTrabajo::metas, "nm"},
        {PestanaTrabajo::habitos, "nh-false"},
        {PestanaTrabajo::tareas, "nt--2026-03-05"},
        {PestanaTrabajo::resumen, "nt--2026-03-05"},
    };
    for (const auto &[pestana, id] : casos) {
        // Closed before each case, so that the sheet found afterwards was opened by this tab and
        // not left from the one before.
        m.setHoja(std::nullopt);
        m.setPestana(pestana);
        m.nuevoDeLaPestana();
        ASSERT_TRUE(m.hoja()) << id;
        EXPECT_EQ(m.hoja()->id(), QString::fromLatin1(id));
    }
    // Writing the same sheet again still notifies.
    const int antes = avisos;
    // Exactly one notification is expected, although the value is equal to the one already held:
    // setHoja does not skip equal values.
    m.setHoja(m.hoja());
    EXPECT_EQ(avisos, antes + 1);
    // A refused creation opens nothing and says why.
    m.setHoja(std::nullopt);
    // The hook returns the reason for a refusal, or nothing to let the gesture pass. The tab is
    // still resumen, the last of the table, whose "new" is a task, so the gesture asked about is
    // "tarea.crear".
    m.bloqueoDeGesto = [](const QString &g) { return g == "tarea.crear" ? std::optional<QString>("No.") : std::nullopt; };
    m.nuevoDeLaPestana();
    EXPECT_FALSE(m.hoja());
    // The text returned by the hook reaches the notice unchanged.
    EXPECT_EQ(m.aviso(), QStringLiteral("No."));
}

TEST_F(Modelo, SeleccionesTitulosYSubtitulos)
{
    // The names are chosen for the searches below: "al" is in Alfa and Alba but not in Beta, and
    // "bet" finds Beta alone, which also shows that case is ignored.
    poner("empresas/e1/espacios/a", mapa({{"nombre", "Alfa"}, {"ts", ts(kT0)}}));
    poner("empresas/e1/espacios/b", mapa({{"nombre", "Beta"}, {"ts", ts(kT0 + 1)}}));
    poner("empresas/e1/espacios/c", mapa({{"nombre", "Alba"}, {"ts", ts(kT0 + 2)}}));
    poner("empresas/e1/metas/m1", mapa({{"activo", true}, {"nombre", "Ventas"}}));
    // Its origin is the name of the stored goal, so it adds no list of its own to the goals tab.
    // The other task's origin, Alquiler, matches no goal and becomes an automatic list: 1 goal + 1
    // list = "2 metas".
    poner("empresas/e1/tareas/t1",
          mapa({{"titulo", "Informe"}, {"hecha", false}, {"origen", "Ventas"}, {"creadorUid", "ana"}, {"ts", ts(kT0)},
                {"venceTs", ts(kT0 + 7 * 86400000LL)}}));
    poner("empresas/e1/tareas/t2",
          mapa({{"titulo", "Cobro"}, {"hecha", false}, {"origen", "Alquiler"}, {"creadorUid", "ana"}, {"ts", ts(kT0)}}));
    TrabajoModelo m(base, reloj);
    m.iniciar("e1", "ana", "Ana");
    // The three stores load separately, so all of them are waited for; the counts asserted below
    // would otherwise depend on which answer came first.
    ASSERT_TRUE(esperarQue([&] {
        return m.espacios().espacios().size() == 3 && m.metas().metas().size() == 1 && m.tareas().tareas().size() == 2;
    }));

    // Titles of the tasks tab follow the shown day.
    EXPECT_EQ(m.tituloNativo(), QStringLiteral("Hoy"));
    // The title compares the shown day with the clock's day: one day after 5 March reads "Mañana",
    // one day before reads "Ayer".
    m.setDia(kJueves.addDays(1));
    EXPECT_EQ(m.tituloNativo(), QStringLiteral("Mañana"));
    m.setDia(kJueves.addDays(-1));
    EXPECT_EQ(m.tituloNativo(), QStringLiteral("Ayer"));
    // The open tasks the list shows: today the undated Cobro, a week on Informe too.
    m.setDia(TaCalendarioTrabajo::inicioDelDia(kJueves).addDays(7));
    // Only the ending is compared, because the subtitle begins with the text of the day. The count
    // also has a singular form, "1 abierta", checked on the next day set.
    EXPECT_TRUE(m.subtituloNativo().endsWith(QStringLiteral(" · 2 abiertas"))) << m.subtituloNativo().toStdString();
    m.setDia(TaCalendarioTrabajo::inicioDelDia(kJueves));
    EXPECT_TRUE(m.subtituloNativo().endsWith(QStringLiteral(" · 1 abierta"))) << m.subtituloNativo().toStdString();

    // Counts on the spaces and goals tabs follow the search; one is singular.
    m.setPestana(PestanaTrabajo::espacios);
    EXPECT_EQ(m.tituloNativo(), QStringLiteral("Espacios"));
    const std::pair<const char *, const char *> espacios[] = {
        {"", "3 espacios"}, {"al", "2 espacios"}, {"bet", "1 espacio"}, {"zz", "0 espacios"}};
    for (const auto &[busqueda, texto] : espacios) {
        m.setBusqueda(busqueda);
        EXPECT_EQ(m.subtituloNativo(), QString::fromUtf8(texto)) << busqueda;
    }
    m.setPestana(PestanaTrabajo::metas);
    const std::pair<const char *, const char *> metas[] = {
        {"", "2 metas"},   // the goal Ventas and the automatic list Alquiler
        {"alq", "1 meta"},
        {"zz", "0 metas"}};
    for (const auto &[busqueda, texto] : metas) {
        m.setBusqueda(busqueda);
        EXPECT_EQ(m.subtituloNativo(), QString::fromUtf8(texto)) << busqueda;
    }
    m.setBusqueda("");
    m.setPestana(PestanaTrabajo::resumen);
    // The summary tab shows the day alone, with no count after it.
    EXPECT_EQ(m.subtituloNativo(), subtituloDia(m.dia()));

    // Selections: opening a task from another tab goes to the tasks tab.
    m.setPestana(PestanaTrabajo::espacios);
    // Called from the spaces tab on purpose: abrirTarea both selects the task and changes the tab.
    m.abrirTarea(*m.tareas().tarea("t2"));
    EXPECT_EQ(m.pestana(), PestanaTrabajo::tareas);
    EXPECT_EQ(m.tareaSel(), QStringLiteral("t2"));
    // No id and an id that the store does not hold both give null, so callers must check the
    // result before using it.
    EXPECT_EQ(m.tareaDe({}), nullptr);
    ASSERT_NE(m.tareaDe({"t1"}), nullptr);
    EXPECT_EQ(m.tareaDe({"t1"})->titulo, QStringLiteral("Informe"));
    EXPECT_EQ(m.tareaDe({"nada"}), nullptr);
    m.setEspacioSel(QStringLiteral("b"));
    // The selection stores just an id; espacioActual looks it up among the loaded spaces.
    ASSERT_TRUE(m.espacioActual());
    EXPECT_EQ(m.espacioActual()->nombre, QStringLiteral("Beta"));
    m.setMetaSel(QStringLiteral("m1"));
    // No habit with this id is stored: the selection takes the id as given, without looking it up.
    m.setHabitoSel(QStringLiteral("h1"));
    m.setPrioridadFiltro("");
    EXPECT_TRUE(m.filtrosActivos());   // any text but "Todas"
    // The sheet and the notice are set so that the change of company below can be seen to leave
    // them alone.
    m.setHoja(HojaTrabajo{HojaTrabajo::Tipo::calendario});
    m.setAviso(QStringLiteral("algo"));

    // Another company: the four selections and nothing else.
    m.iniciar("e2", "ana", "Ana");
    EXPECT_FALSE(m.tareaSel());
    EXPECT_FALSE(m.espacioSel());
    EXPECT_FALSE(m.metaSel());
    EXPECT_FALSE(m.habitoSel());
    EXPECT_EQ(m.pestana(), PestanaTrabajo::tareas);
    // The filter was set to empty text and stays so; Qt treats a null QString and an empty one as
    // equal.
    EXPECT_EQ(m.prioridadFiltro(), QString());
    ASSERT_TRUE(m.hoja());
    EXPECT_EQ(m.hoja()->id(), QStringLiteral("cal"));
    EXPECT_EQ(m.aviso(), QStringLiteral("algo"));
}

TEST_F(Modelo, CadaTiendaAvisaPorElModelo)
{
    TrabajoModelo m(base, reloj);
    m.iniciar("e1", "ana", "Ana");
    ASSERT_TRUE(esperarQue([&] { return !m.tareas().cargando(); }));
    // Lets notifications still queued from the start run out before the counter is connected, so
    // that those counted come from the writes below.
    girar(50);
    int avisos = 0;
    QObject::connect(&m, &TrabajoModelo::cambio, [&] { ++avisos; });
    // Each path is paired with the condition that tells its store has received the document. These
    // stores are separate objects, and a screen that listens to the model alone relies on each
    // one's changes being passed on.
    const std::pair<const char *, std::function<bool()>> casos[] = {
        {"empresas/e1/espacios/s1", [&] { return m.espacios().espacios().size() == 1; }},
        {"empresas/e1/metas/m1", [&] { return m.metas().metas().size() == 1; }},
        {"empresas/e1/tiposTarea/k1", [&] { return m.tiposTareaEmpresa().tiposPorId().size() == 1; }},
        {"empresas/e1/eventos/v1", [&] { return m.agenda().eventos().size() == 1; }},
        {"empresas/e1/habitos/h1", [&] { return m.habitos().empresa().size() == 1; }},
    };
    for (const auto &[ruta, llego] : casos) {
        // Taken before the write, so a notification counts whether it comes from the client's own
        // copy or from the server's answer.
        const int antes = avisos;
        (void)base.document(ruta).set(mapa({{"activo", true}, {"nombre", "x"}, {"fecha", ts(kT0 + 86400000LL)}}));
        ASSERT_TRUE(esperarQue(llego)) << ruta;
        // More than before, not one more: a single write may notify several times.
        EXPECT_GT(avisos, antes) << ruta;
    }
}

TEST_F(Modelo, PosponerYEliminar)
{
    poner("empresas/e1/tareas/t1", mapa({{"titulo", "Informe"}, {"hecha", false}, {"creadorUid", "ana"}, {"ts", ts(kT0)},
                                         {"venceTs", ts(kT0 + 7 * 86400000LL)}}));
    TrabajoModelo m(base, reloj);
    m.iniciar("e1", "ana", "Ana");
    ASSERT_TRUE(esperarQue([&] { return m.tareas().tarea("t1") != nullptr; }));
    // Midnight at the start of 6 March. The new due time is brought to its own midnight before
    // comparing, so the test fixes the day and leaves the hour open.
    const QDateTime manana = TaCalendarioTrabajo::inicioDelDia(kJueves.addDays(1));
    m.posponerAManana(*m.tareas().tarea("t1"));
    ASSERT_TRUE(esperarQue([&] {
        const TareaPtr t = m.tareas().tarea("t1");
        return t && t->venceTs && TaCalendarioTrabajo::inicioDelDia(*t->venceTs) == manana;
    }));
    // With the clock still on Thursday, a task due on Friday is not late.
    EXPECT_FALSE(m.tareas().tarea("t1")->retrasada);

    // The confirmation ends whatever follows; a refused deletion keeps the task.
    Tarea ajena = *m.tareas().tarea("t1");
    // Only this local copy changes hands; the stored task is still Ana's. The refusal is therefore
    // decided on the task passed in, and being co-responsible is not enough to delete it.
    ajena.creadorUid = "bea";
    ajena.corresponsables = {"ana"};
    m.setTareaAEliminar(ajena);
    m.eliminarTareaConfirmada(ajena);
    // The pending confirmation is cleared even though the deletion was refused, so the dialog
    // cannot stay open on it.
    EXPECT_FALSE(m.tareaAEliminar());
    EXPECT_EQ(m.aviso(), TrabajoModelo::kAvisoEliminar);
    m.setTareaSel(QStringLiteral("t1"));
    // The stored copy, created by Ana, is accepted. Its selection is gone as soon as the call
    // returns, while the store drops the task later, which is why only that is waited for.
    m.eliminarTareaConfirmada(*m.tareas().tarea("t1"));
    EXPECT_FALSE(m.tareaSel());
    ASSERT_TRUE(esperarQue([&] { return m.tareas().tarea("t1") == nullptr; }));
}

// The editor's copy of a new task, and who may change the people in charge of a task.
TEST_F(Modelo, BorradorNuevoYQuienCambiaResponsables)
{
    poner("empresas/e1/espacios/s1", mapa({{"nombre", "Obra"}, {"ts", ts(kT0)}}));
    TrabajoModelo m(base, reloj);
    bool admin = false;
    // The hook reads the variable each time it is called, so the table below can switch the role
    // without making another model.
    m.esAdminDe = [&](const QString &) { return admin; };
    m.iniciar("e1", "ana", "Ana");
    // The draft takes its origin from the name of the loaded space; asked before the space
    // arrives, s1 would give an empty origin.
    ASSERT_TRUE(esperarQue([&] { return m.espacios().espacios().size() == 1; }));

    const QDateTime dia = TaCalendarioTrabajo::inicioDelDia(kJueves.addDays(2));
    const struct {
        const char *caso;
        QString espacio;
        std::optional<QDateTime> dia;
        QString origen;
    } casos[] = {
        {"sin espacio ni día", "", std::nullopt, ""},
        {"en un espacio que el store tiene, con día", "s1", dia, "Obra"},
        {"en un espacio que no tiene", "s9", std::nullopt, ""},
    };
    for (const auto &c : casos) {
        // An unknown space keeps its id in the draft but leaves the origin empty: s9 gives
        // espacioId "s9" and origen "".
        const BorradorTarea b = m.borradorNuevo(c.espacio, c.dia);
        EXPECT_EQ(b.responsables, QStringList{"ana"}) << c.caso;
        EXPECT_EQ(b.espacioId, c.espacio) << c.caso;
        EXPECT_EQ(b.origen, c.origen) << c.caso;
        EXPECT_EQ(b.conFecha, c.dia.has_value()) << c.caso;
        EXPECT_FALSE(b.conHora) << c.caso;
        // The date is checked only when a day was given: midnight on 7 March becomes 09:00 that
        // day, with conHora still false. Without a day, conFecha is false and the date is left
        // unchecked.
        if (c.dia) {
            EXPECT_EQ(b.fecha, TaCalendarioTrabajo::aLas9(*c.dia)) << c.caso;
        }
        EXPECT_TRUE(b.titulo.isEmpty() && b.subtareas.isEmpty() && b.recordatorios.isEmpty()) << c.caso;
        EXPECT_EQ(b.prioridad, QStringLiteral("Media")) << c.caso;
        EXPECT_EQ(b.tipo, QStringLiteral("general")) << c.caso;
    }

    Tarea mia;
    mia.creadorUid = "ana";
    Tarea ajena;
    ajena.creadorUid = "bea";
    ajena.responsables = {"ana"};
    // The creator or an administrator may change the people in charge; being one of them gives no
    // such right. A task not yet stored has no creator to compare, so it is allowed.
    const struct {
        const char *caso;
        std::optional<Tarea> tarea;
        bool admin;
        bool puede;
    } reglas[] = {
        {"tarea nueva", std::nullopt, false, true},
        {"creada por mí", mia, false, true},
        {"de otra, aunque sea responsable", ajena, false, false},
        {"de otra, siendo administradora", ajena, true, true},
    };
    for (const auto &r : reglas) {
        admin = r.admin;
        EXPECT_EQ(m.puedoCambiarResponsables(r.tarea), r.puede) << r.caso;
    }
    // Without a user: nothing stored may change, administrator or not; a new task still may.
    TrabajoModelo sinUsuario(base, reloj);
    sinUsuario.esAdminDe = [](const QString &) { return true; };
    sinUsuario.iniciar("e1", "", "");
    EXPECT_FALSE(sinUsuario.puedoCambiarResponsables(mia));
    // Here the task's creator and the user are both empty. Two empty ids must not count as a
    // match, or a session without a user would pass as the creator.
    EXPECT_FALSE(sinUsuario.puedoCambiarResponsables(Tarea{}));
    EXPECT_TRUE(sinUsuario.puedoCambiarResponsables(std::nullopt));
    // The list is empty, not a list holding one empty id.
    EXPECT_TRUE(sinUsuario.borradorNuevo("s1", std::nullopt).responsables.isEmpty());
}

// Stopped and started again (the area left a while and shown again): on the company it was
// stopped on, the selections stay with the tab and the search, except a task removed meanwhile;
// another company clears the selections.
TEST_F(Modelo, DetenidoYArrancadoDeNuevo)
{
    // Stored once for all the cases, since none of them removes it; the tasks are put back on each
    // turn.
    poner("empresas/e1/espacios/a", mapa({{"nombre", "Alfa"}, {"ts", ts(kT0)}}));
    const struct {
        const char *caso;
        const char *empresa;
        const char *quitada;   // the task removed while stopped
        const char *tareaSel;  // "": none
        bool espacioSel;
    } casos[] = {
        {"la misma empresa", "e1", nullptr, "t1", true},
        {"la misma, su tarea quitada", "e1", "t1", "", true},
        {"la misma, otra tarea quitada", "e1", "t2", "t1", true},
        {"otra empresa", "e2", nullptr, "", false},
    };
    for (const auto &c : casos) {
        // Both tasks there again (a case before may have removed one).
        for (const char *id : {"t1", "t2"})
            poner(std::string("empresas/e1/tareas/") + id,
                  mapa({{"titulo", "Informe"}, {"hecha", false}, {"creadorUid", "ana"}, {"ts", ts(kT0)}}));
        // A new model for each case, so no selection passes from one to the next; the server and
        // the client are shared.
        TrabajoModelo m(base, reloj);
        m.iniciar("e1", "ana", "Ana");
        // Both tasks must be loaded before stopping: the removal is then something the model
        // missed while stopped, not a task it never had.
        ASSERT_TRUE(esperarQue([&] { return m.tareas().tareas().size() == 2 && !m.tareas().cargando(); })) << c.caso;
        m.setPestana(PestanaTrabajo::espacios);
        m.setBusqueda(QStringLiteral("inf"));
        m.setTareaSel(QStringLiteral("t1"));
        m.setEspacioSel(QStringLiteral("a"));
        m.detener();
        if (c.quitada) {
            // Waits for the deletion's result, so that the model starts again with the task
            // already removed.
            ASSERT_TRUE(resultado(base.document(std::string("empresas/e1/tareas/") + c.quitada).deleteDocument()).ok())
                << c.caso;
        }
        m.iniciar(c.empresa, "ana", "Ana");
        ASSERT_TRUE(esperarQue([&] { return !m.tareas().cargando(); })) << c.caso;
        // Gives the model time to drop a selection whose task is missing, and time for a selection
        // that should stay to be lost by mistake.
        girar(50);
        // No selection is compared as empty text, the way the table writes it. Removing t2 leaves
        // t1 selected, so only the loss of the selected task itself clears it.
        EXPECT_EQ(m.tareaSel().value_or(QString()), QString::fromUtf8(c.tareaSel)) << c.caso;
        EXPECT_EQ(m.espacioSel().has_value(), c.espacioSel) << c.caso;
        EXPECT_EQ(m.pestana(), PestanaTrabajo::espacios) << c.caso;
        EXPECT_EQ(m.busqueda(), QStringLiteral("inf")) << c.caso;
    }
}
