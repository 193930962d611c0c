// What the task detail's groups show and offer, decided from the task alone: tables per rule.
#include "work/detalle/ReglasDetalleTarea.h"

#include "work/TareasStore.h"

#include <gtest/gtest.h>

namespace {

// Pins the plain functions that turn a Tarea into what its detail view shows and offers: colours,
// people, permissions, type and reminder choices, progress, the focus timer, the action bar and
// short texts. No widget is created; the inputs are the task, a user id, the timer's state and a
// few flags. Most tests start from base(), an open task with a creator and nobody assigned, and
// set just the fields a rule reads. Several go on changing the same task between assertions, so
// later expectations depend on the earlier changes and the statements can't be reordered freely.
Tarea base()
{
    Tarea t;
    t.id = QStringLiteral("t1");
    t.titulo = QStringLiteral("Informe");
    t.creadorUid = QStringLiteral("jefa");
    return t;
}

// The id is read as Latin-1 and the name as UTF-8, so accented letters belong in the name while
// ids stay plain ASCII.
Persona persona(const char *id, const char *nombre)
{
    Persona p;
    p.id = QString::fromLatin1(id);
    p.nombre = QString::fromUtf8(nombre);
    return p;
}

// Reduces a bar to its captions in order, so one comparison catches a missing, an extra or a
// misplaced button. Help texts are lost here and are checked separately.
QStringList textos(const std::vector<BotonBarraDetalle> &b)
{
    QStringList r;
    for (const auto &x : b)
        r << x.texto;
    return r;
}

} // namespace

TEST(ReglasDetalleTarea, HechaYColores)
{
    struct {
        bool hecha;
        const char *estado;
        bool esperado;
    } casos[] = {{true, "Pendiente", true}, {false, "Completada", true}, {false, "Cancelada", false}, {false, "completada", false}};
    // Either the flag or the state is enough to count as done, and the state must match exactly:
    // "Completada" counts, "completada" does not, and "Cancelada" is closed but not done.
    for (const auto &c : casos) {
        Tarea t = base();
        t.hecha = c.hecha;
        t.estado = QString::fromLatin1(c.estado);
        EXPECT_EQ(hechaDetalle(t), c.esperado) << c.estado;
    }
    // An assignment without a state is shown in orange, the same colour an unlisted priority such
    // as "Urgente" gets below.
    EXPECT_EQ(colorAsignacionDetalle(QString()), TaColor::naranja());
    EXPECT_EQ(colorAsignacionDetalle(QStringLiteral("aceptada")), TaColor::verde());
    EXPECT_EQ(colorAsignacionDetalle(QStringLiteral("rechazada")), TaColor::rojo());
    EXPECT_EQ(colorPrioridadDetalle(QStringLiteral("Alta")), TaColor::rojo());
    EXPECT_EQ(colorPrioridadDetalle(QStringLiteral("Baja")), TaColor::gris());
    EXPECT_EQ(colorPrioridadDetalle(QStringLiteral("Urgente")), TaColor::naranja());
    // "general" has no key: the origin's colour, grey for none; the type chip keeps the grey.
    Tarea t = base();
    EXPECT_EQ(acentoTareaDetalle(t, {}), TaColor::deArgb(0xFF8E8E93));
    t.origen = QStringLiteral("Ventas Q1");
    // Only the difference from grey is pinned, so the palette used for origins can change without
    // touching this test.
    EXPECT_NE(acentoTareaDetalle(t, {}), TaColor::deArgb(0xFF8E8E93));
    EXPECT_EQ(colorTipoDetalle(t, {}), TaColor::deArgb(0xFF8E8E93));
}

TEST(ReglasDetalleTarea, GenteDeLaTarea)
{
    Tarea t = base();
    t.responsables = {QStringLiteral("ana"), QStringLiteral("bea")};
    // Ana is in both lists on purpose: the map must hold her once, which gives the 3 entries ana,
    // bea and ces.
    t.corresponsables = {QStringLiteral("ces"), QStringLiteral("ana")};
    t.observadores = {QStringLiteral("dani")};
    t.aceptacion = {{QStringLiteral("bea"), QStringLiteral("pendiente")}};
    t.asignadoUid = QStringLiteral("ces");
    // Ces has no entry of his own in aceptacion, but he is the asignadoUid, so this state becomes
    // his answer. Ana has neither and falls back to "aceptada".
    t.estadoAsignacion = QStringLiteral("rechazada");
    const QHash<QString, QString> a = aceptacionPorPersona(t);
    EXPECT_EQ(a.size(), 3);
    EXPECT_EQ(a.value("ana"), "aceptada");    // no answer: accepted
    EXPECT_EQ(a.value("bea"), "pendiente");   // his own entry
    EXPECT_EQ(a.value("ces"), "rechazada");   // the assignee's state
    EXPECT_FALSE(a.contains("dani"));         // observers are not asked

    // Ana already executes the task and Dani observes it, so only Eva and the user stay free.
    // Given the user's id, "yo" moves to the front; with an empty id nobody is moved and eva stays
    // ahead.
    const QList<Persona> gente{persona("ana", "Ana"), persona("eva", "Eva"), persona("yo", "Yo mismo"), persona("dani", "Dani")};
    QStringList libres;
    for (const Persona &p : libresParaReparto(t, gente, QStringLiteral("yo")))
        libres << p.id;
    EXPECT_EQ(libres, (QStringList{"yo", "eva"}));
    libres.clear();
    for (const Persona &p : libresParaReparto(t, gente, QString()))
        libres << p.id;
    EXPECT_EQ(libres, (QStringList{"eva", "yo"}));

    // The id is moved, not added: its two occurrences collapse into one at the front and the rest
    // keep their order. An absent or empty id leaves the list as it was.
    EXPECT_EQ(yoPrimeroTrabajo({"a", "yo", "b", "yo"}, "yo"), (QStringList{"yo", "a", "b"}));
    EXPECT_EQ(yoPrimeroTrabajo({"a", "b"}, "yo"), (QStringList{"a", "b"}));
    EXPECT_EQ(yoPrimeroTrabajo({"a", "yo"}, QString()), (QStringList{"a", "yo"}));

    // Owners of a subtask: executors, observers, creator, the user; each once, the user first.
    EXPECT_EQ(candidatosSubtarea(t, QStringLiteral("yo")), (QStringList{"yo", "ana", "bea", "ces", "dani", "jefa"}));
    // Replacing the observers removes Dani and gives Ana a second role; she must still appear
    // once. The empty user id must not produce an empty entry in the list.
    t.observadores = {QStringLiteral("ana")};
    EXPECT_EQ(candidatosSubtarea(t, QString()), (QStringList{"ana", "bea", "ces", "jefa"}));
}

TEST(ReglasDetalleTarea, CandadosDeLasListas)
{
    // The position lacks "asignarTareas": the three gestures that need it are refused.
    QStringList preguntados;
    // Stands in for the permission lookup: it returns a reason to refuse or nullopt to allow, and
    // records every gesture asked so that the end of the test can tell "allowed" from "never
    // asked".
    const BloqueoGesto sinAsignar = [&](const QString &g) -> std::optional<QString> {
        preguntados << g;
        if (g == "tarea.unResponsable" || g == "tarea.variosResponsables" || g == "tarea.corresponsables")
            return QStringLiteral("Tu puesto no puede asignar tareas.");
        return std::nullopt;
    };
    using L = ListaGenteTarea;
    // The rule compares the list before and after. Taking an unassigned task for oneself passes
    // even though this position can't assign, while joining an existing responsible person or
    // adding somebody else needs the right. Removals pass, and so do observers, whose gesture this
    // position is not refused.
    struct {
        const char *nombre;
        L lista;
        QStringList antes, despues;
        bool bloqueado;
    } casos[] = {
        {"me pongo de único responsable", L::responsables, {}, {"yo"}, false},
        {"me sumo a otro responsable", L::responsables, {"ana"}, {"ana", "yo"}, true},
        {"pongo a otra persona", L::responsables, {}, {"ana"}, true},
        {"quito a alguien", L::responsables, {"ana", "bea"}, {"ana"}, false},
        {"me sumo de corresponsable", L::corresponsables, {}, {"yo"}, true},
        {"sumo un observador", L::observadores, {}, {"ana"}, false},
        {"la sonda", L::responsables, {}, {sondaReparto()}, true},
    };
    for (const auto &c : casos)
        EXPECT_EQ(bloqueoDeListaDetalle(c.lista, c.antes, c.despues, QStringLiteral("yo"), sinAsignar).has_value(), c.bloqueado)
            << c.nombre;
    EXPECT_EQ(sondaReparto().size(), 8);
    // The leading null character keeps the probe apart from the ids used here. As it isn't the
    // user's id, it is judged like adding another person, which lets the lock be known before
    // anyone is picked.
    EXPECT_EQ(sondaReparto().at(0), QChar(0));
    // Nothing is asked for a removal.
    preguntados.clear();
    // The returned value is ignored on purpose; what matters is the record, cleared just above
    // because the table's cases had filled it.
    bloqueoDeListaDetalle(L::corresponsables, {"ana"}, {}, QStringLiteral("yo"), sinAsignar);
    EXPECT_TRUE(preguntados.isEmpty());
}

TEST(ReglasDetalleTarea, TiposElegibles)
{
    // With no company types the result is exactly the built-in list, order included.
    EXPECT_EQ(idsTipoElegibles({}), tiposTarea());
    QHash<QString, TipoTareaEmpresa> propios;
    propios.insert("z1", {"z1", "zeta", {}, {}, true});
    propios.insert("a1", {"a1", "Árbol", {}, {}, true});
    propios.insert("b1", {"b1", "beta", {}, {}, true});
    propios.insert("off", {"off", "Apagado", {}, {}, false});
    propios.insert("venta", {"venta", "Mi venta", {}, {}, true});
    const QStringList ids = idsTipoElegibles(propios);
    // 16 entries come before the company's own, then a1, b1 and z1 make 19. "off" is left out
    // because its last field is false, and "venta" reuses a built-in id, so it adds no entry and
    // keeps the built-in position.
    EXPECT_EQ(ids.size(), 19);
    // QHash iterates in no fixed order, so this tail holds only if the own types are sorted.
    // Comparing names by code point would put "Árbol" last, after "zeta".
    EXPECT_EQ(ids.mid(16), (QStringList{"a1", "b1", "z1"}));
    EXPECT_EQ(ids.indexOf("venta"), tiposTarea().indexOf("venta"));
}

TEST(ReglasDetalleTarea, PresetsDeRecordatorio)
{
    Tarea t = base();
    const auto etiquetas = [](const QList<PresetRecordatorio> &l) {
        QStringList r;
        for (const auto &p : l)
            r << p.etiqueta;
        return r;
    };
    // Without a due date there is nothing to count back from, so only repeating reminders are
    // offered.
    EXPECT_EQ(etiquetas(presetsRecordatorio(t)), (QStringList{"Cada día 9:00", "Cada lunes 9:00", "Cada mes, día 1"}));
    t.venceTs = QDateTime(QDate(2027, 1, 4), QTime(9, 0));
    EXPECT_EQ(etiquetas(presetsRecordatorio(t)), (QStringList{"El mismo día", "1 día antes", "2 días antes", "1 semana antes"}));
    EXPECT_EQ(presetsRecordatorio(t)[1].recordatorio.descripcion(), "1 día antes a las 09:00");
    // A due time, not just a day, makes reminders measured in minutes possible: the last one is
    // 1440 minutes, 24 × 60, and reads "1 día antes" with no clock time, unlike the day-based one
    // above.
    t.conHora = true;
    const QList<PresetRecordatorio> l = presetsRecordatorio(t);
    EXPECT_EQ(l.size(), 6);
    EXPECT_EQ(l.last().recordatorio.tipo, "antes");
    EXPECT_EQ(l.last().recordatorio.minutos, 1440);
    EXPECT_EQ(l.last().recordatorio.descripcion(), "1 día antes");
    for (const auto &p : l)
        EXPECT_EQ(p.recordatorio.indice, -1);
}

TEST(ReglasDetalleTarea, FuenteDelAvance)
{
    using F = AvanceDetalle::Forma;
    struct {
        const char *nombre;
        bool hecha;
        // Optional, so that "nobody reported" differs from a reported 0: only the former lets the
        // subtasks decide.
        std::optional<qint64> avance;
        int subtareas, hechas;
        const char *uid;
        F forma;
        double fraccion;
        bool manual;
    } casos[] = {
        {"manual sobre subtareas", false, 40, 4, 3, "ana", F::barra, 0.4, true},
        {"hecha con manual", true, 40, 0, 0, "ana", F::barra, 1.0, true},
        {"hecha sin nada", true, std::nullopt, 0, 0, "ana", F::barra, 1.0, false},
        {"de más", false, 130, 0, 0, "ana", F::barra, 1.0, true},
        {"de menos", false, -5, 0, 0, "ana", F::barra, 0.0, true},
        {"de las subtareas", false, std::nullopt, 5, 3, "ana", F::barra, 0.6, false},
        {"sin nada, la ejecutora", false, std::nullopt, 0, 0, "ana", F::vacia, 0, false},
        {"sin nada, un observador", false, std::nullopt, 0, 0, "dani", F::ninguna, 0, false},
    };
    for (const auto &c : casos) {
        Tarea t = base();
        t.responsables = {QStringLiteral("ana")};
        t.observadores = {QStringLiteral("dani")};
        t.hecha = c.hecha;
        t.avance = c.avance;
        // The first c.hechas subtasks are done: with 5 and 3, numbers 0, 1 and 2.
        for (int i = 0; i < c.subtareas; ++i)
            t.subtareas.append({QString::number(i), QStringLiteral("s"), i < c.hechas, {}, {}, {}});
        const AvanceDetalle a = avanceDetalle(t, QString::fromLatin1(c.uid));
        EXPECT_EQ(a.forma, c.forma) << c.nombre;
        EXPECT_DOUBLE_EQ(a.fraccion, c.fraccion) << c.nombre;
        EXPECT_EQ(a.manual, c.manual) << c.nombre;
    }
    Tarea hecha = base();
    hecha.responsables = {QStringLiteral("ana")};
    hecha.hecha = true;
    EXPECT_FALSE(avanceDetalle(hecha, "ana").puedeReportar);   // nobody reports on a done task
}

TEST(ReglasDetalleTarea, ElCronometro)
{
    const QDateTime t0(QDate(2027, 1, 4), QTime(10, 0));
    // Every call is given its own time, so the test needs no waiting. alternar() returns true only
    // when a new period begins; pausing and resuming both return false.
    EnfoqueDetalle e;
    EXPECT_TRUE(e.alternar(t0));   // a new period: the task is started too
    EXPECT_TRUE(e.corriendo());
    EXPECT_FALSE(e.alternar(t0.addMSecs(500)));   // paused within the first second: idle again
    EXPECT_FALSE(e.activo());
    EXPECT_TRUE(e.alternar(t0.addSecs(1)));       // so the next start is a new period
    EXPECT_FALSE(e.alternar(t0.addSecs(31)));     // paused at 30 s
    EXPECT_TRUE(e.pausado());
    EXPECT_EQ(e.sesion(t0.addSecs(500)), 30);     // nothing counts while paused
    EXPECT_FALSE(e.alternar(t0.addSecs(100)));    // resumed: no new period
    EXPECT_EQ(e.sesion(t0.addSecs(90)), 30);      // a clock set back never shortens it
    // The 30 s kept from before the pause plus 35 s since resuming at second 100 make 65. Stopping
    // also clears the period, which is why a second stop returns 0.
    EXPECT_EQ(e.detener(t0.addSecs(135)), 65);
    EXPECT_FALSE(e.activo());
    EXPECT_EQ(e.detener(t0), 0);

    Tarea t = base();
    t.responsables = {QStringLiteral("ana")};
    EXPECT_TRUE(enfoqueTambienComienza(t, "ana", {}));
    EXPECT_FALSE(enfoqueTambienComienza(t, "dani", {}));   // not an executor
    t.aceptacion = {{QStringLiteral("ana"), QStringLiteral("pendiente")}};
    EXPECT_FALSE(enfoqueTambienComienza(t, "ana", {}));   // waiting for her answer
    t.hecha = true;
    EXPECT_FALSE(puedoEnfocarDetalle(t, {}));
    // No running start but 30 accumulated seconds is a paused period. The control must remain on a
    // done task in that case, or the period could not be closed.
    EXPECT_TRUE(puedoEnfocarDetalle(t, {std::nullopt, 30}));   // a paused period still stops

    // 3725 s is 1 × 3600 + 2 × 60 + 5. Hours appear only when there are some, and negative time is
    // shown as zero.
    EXPECT_EQ(duracionUI(3725), "1:02:05");
    EXPECT_EQ(duracionUI(307), "5:07");
    EXPECT_EQ(duracionUI(-4), "0:00");
    EXPECT_EQ(tiempoAcumuladoUI(59), "1 min");   // hours and minutes only (FechasTrabajoTest)
    EXPECT_EQ(tiempoAcumuladoUI(3720), "1 h 2 min");
}

TEST(ReglasDetalleTarea, LaBarraDeAcciones)
{
    // Jefa assigned it to Ana, who has not answered; Dani follows it.
    Tarea t = base();
    t.responsables = {QStringLiteral("ana")};
    t.observadores = {QStringLiteral("dani")};
    t.asignadorUid = QStringLiteral("jefa");
    t.asignadoUid = QStringLiteral("ana");
    // The answer lives both here and in estadoAsignacion, so each later step of this test changes
    // the two together to keep the task consistent.
    t.aceptacion = {{QStringLiteral("ana"), QStringLiteral("pendiente")}};
    t.estadoAsignacion = QStringLiteral("pendiente");
    struct {
        const char *nombre;
        const char *uid;
        // When true, the bar leaves out the done and edit buttons, as Ana's and Jefa's rows show;
        // when false it carries them itself, as in Dani's row.
        bool enToolbar;
        QStringList esperado;
    } casos[] = {
        {"la asignada sin responder", "ana", true, {"Aceptar", "Rechazar", "Enfocarme", "Reportar avance", "Subtarea", "Más acciones"}},
        {"la asignadora", "jefa", true, {"Enfocarme", "Recordar", "Solicitar estatus", "Subtarea", "Más acciones"}},
        {"un observador", "dani", false, {"Marcar hecha", "Editar", "Enfocarme", "Solicitar estatus", "Subtarea", "Más acciones"}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(textos(barraDetalle(t, QString::fromLatin1(c.uid), c.enToolbar, {}, true, true)), c.esperado) << c.nombre;
    // The count covers who would be asked: Ana alone, as the one responsible, not Jefa, who
    // assigned the task.
    EXPECT_EQ(ayudaAviso(t, "dani", AccionAvisoTarea::estatus), "Preguntar cómo va a 1 persona");

    // Answered: Ana may start it and report progress to Jefa and Dani.
    t.aceptacion = {{QStringLiteral("ana"), QStringLiteral("aceptada")}};
    t.estadoAsignacion = QStringLiteral("aceptada");
    EXPECT_EQ(textos(barraDetalle(t, "ana", true, {}, true, true)),
              (QStringList{"Comenzar", "Enfocarme", "Reportar avance", "Subtarea", "Más acciones"}));
    EXPECT_EQ(ayudaAviso(t, "ana", AccionAvisoTarea::avance), "Avisar de tu avance a 2 personas");
    // Index 1 is "Enfocarme", behind "Comenzar". Its help mentions starting the task because Ana
    // has accepted and the timer is idle, so focusing would begin both.
    EXPECT_EQ(barraDetalle(t, "ana", true, {}, true, true)[1].ayuda, "Empieza la tarea y cronometra el tiempo que le dedicas");
    // Without a way to send nudges, without the subtasks right, and running.
    EnfoqueDetalle corriendo;
    corriendo.arranque = QDateTime::currentDateTime();
    EXPECT_EQ(textos(barraDetalle(t, "ana", true, corriendo, false, false)), (QStringList{"Comenzar", "Pausar", "Más acciones"}));
    // Done: reopen, no start, no nudges, no subtask.
    t.hecha = true;
    EXPECT_EQ(textos(barraDetalle(t, "ana", false, {}, true, true)), (QStringList{"Reabrir", "Editar", "Más acciones"}));
    // Rejected: no nudges at all.
    t.hecha = false;
    t.aceptacion = {{QStringLiteral("ana"), QStringLiteral("rechazada")}};
    t.estadoAsignacion = QStringLiteral("rechazada");
    EXPECT_FALSE(textos(barraDetalle(t, "jefa", true, {}, true, true)).contains("Recordar"));
    // The creator who is also responsible nudges nobody.
    Tarea propia = base();
    // Jefa is the only responsible person as well as the creator; once she is left out as the
    // sender there is no recipient, even though sending is allowed.
    propia.responsables = {QStringLiteral("jefa")};
    EXPECT_TRUE(avisosDisponibles(propia, "jefa", true).isEmpty());
}

TEST(ReglasDetalleTarea, RegistroDescripcionYAdjuntos)
{
    Tarea t = base();
    EXPECT_FALSE(hayRegistro(t));
    t.ts = QDateTime::currentDateTime();
    EXPECT_TRUE(hayRegistro(t));
    Tarea vieja = base();
    vieja.completadaTs = QDateTime::currentDateTime();   // stale: the task is open
    EXPECT_FALSE(hayRegistro(vieja));
    // The completion date counts only while the task is done, and this state alone makes it so
    // without the hecha flag.
    vieja.estado = QStringLiteral("Completada");
    EXPECT_TRUE(hayRegistro(vieja));

    // The limit of 160 characters is inclusive; a line break makes even a short text foldable.
    EXPECT_FALSE(descripcionPlegable(QString(160, QLatin1Char('a'))));
    EXPECT_TRUE(descripcionPlegable(QString(161, QLatin1Char('a'))));
    EXPECT_TRUE(descripcionPlegable(QStringLiteral("uno\ndos")));

    // The missing workspace is reported first, even with an upload under way. No reason at all
    // means attaching is possible.
    EXPECT_EQ(motivoSinAdjuntar(QString(), true), "Sin espacio de trabajo activo");
    EXPECT_EQ(motivoSinAdjuntar("e1", true), "Espera a que termine la subida en curso");
    EXPECT_FALSE(motivoSinAdjuntar("e1", false));
    EXPECT_EQ(notaAdjunto(QString(), "archivo"), "Adjuntó 📄 Archivo");
    EXPECT_EQ(notaAdjunto("plano.pdf", "archivo"), "Adjuntó plano.pdf");

    Tarea r = base();
    r.asignadorUid = QStringLiteral("fantasma");
    // The id isn't in the empty list of people, so the name stored in the task is used, and "Sin
    // nombre" when that is empty too.
    EXPECT_EQ(nombreAsignador(r, {}), "Sin nombre");
    r.asignadorNombre = QStringLiteral("Jefa Pérez");
    EXPECT_EQ(nombreAsignador(r, {}), "Jefa Pérez");

    EXPECT_EQ(acotado(QStringLiteral("abcdef"), 3), "abc…");
    EXPECT_EQ(acotado(QStringLiteral("abc"), 3), "abc");
    // Four UTF-16 units: a, b and the emoji's two halves. A cut at 3 would split the pair, so the
    // text falls back to 2 units plus the ellipsis, which isn't counted in the limit.
    const QString emoji = QStringLiteral("ab😀");
    EXPECT_EQ(acotado(emoji, 3), "ab…");   // never half a surrogate pair
}
