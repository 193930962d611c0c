// The sections and chips of the task list, the follow-up order, the cap of a section, and the
// work model's memo of them.
#include "work/SeccionesTareas.h"
#include "work/TrabajoModelo.h"

#include "model/Documentos.h"
#include "support/RelojFalso.h"
#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

using namespace doc;

namespace {

// A fixed day, so no result depends on when the tests run. The offsets in days below are counted
// from here.
const QDateTime kHoy = QDateTime(QDate(2026, 3, 5), QTime(0, 0));   // local time

// For example, el(-1) is 4 March at 10:00. The default hour matches the 10:00 at which the model
// tests set their clock.
QDateTime el(int dias, int hora = 10)
{
    return kHoy.addDays(dias).addSecs(hora * 3600);
}

// Builds a task by chained calls: each one changes the same t and returns the builder. Fields
// without a method are set directly on t. When two calls write the same field, the last wins, as
// with creadorUid in mia() and delegada().
struct Hacer {
    Tarea t;
    explicit Hacer(const char *id)
    {
        t.id = id;
        t.titulo = id;
    }
    // "yo" is the user that clave() and most of the model tests work as, so this makes the task
    // one's own.
    Hacer &mia() { t.creadorUid = "yo"; return *this; }
    Hacer &de(const char *uid) { t.creadorUid = uid; return *this; }
    Hacer &vence(int dias, int hora = 10) { t.venceTs = el(dias, hora); return *this; }
    // Sets the flag and the state together, as a closed task has them. Without an argument the
    // completion time stays empty, which some tests need: done, but nobody knows when.
    Hacer &hecha(std::optional<int> completadaDia = std::nullopt)
    {
        t.hecha = true;
        t.estado = "Completada";
        if (completadaDia)
            t.completadaTs = el(*completadaDia);
        return *this;
    }
    // Someone else created and assigned the task and the user has not answered yet, which is what
    // files it under "porAceptar".
    Hacer &asignadaAMiPor(const char *quien)
    {
        t.creadorUid = quien;
        t.asignadorUid = quien;
        t.asignadoUid = "yo";
        t.responsables = {"yo"};
        t.estadoAsignacion = "pendiente";
        return *this;
    }
    // The user's own task in another person's hands. The second argument is how many days ago it
    // was assigned, so 10 gives 23 February. The state of the assignment is left alone; tests that
    // need one set it afterwards.
    Hacer &delegada(const char *a, int asignadaHace = 0)
    {
        t.creadorUid = "yo";
        t.asignadorUid = "yo";
        t.asignadoUid = a;
        t.responsables = {a};
        t.asignadaTs = el(-asignadaHace);
        return *this;
    }
    // Copies t at the moment of conversion, so later changes to the builder do not reach a task
    // already put in a list.
    operator TareaPtr() const { return std::make_shared<const Tarea>(t); }
};

// The default key: today's list for "yo" with no filters. The shown day and today are separate
// fields, and tests change one of them to look at another day. The search is trimmed here because
// the key holds it already trimmed.
ClaveDerivados clave(VistaTareas v = VistaTareas::paraTi, const QString &busq = {})
{
    ClaveDerivados c;
    c.vista = v;
    c.dia = kHoy;
    c.hoy = kHoy;
    c.busq = recortarBlancos(busq);
    c.miUid = "yo";
    return c;
}

// Calls the calculation directly, without a model or a store, so these tests see neither the memo
// nor the revision. The work calendar is handed over as a copy.
DerivadosTareas derivar(const QList<TareaPtr> &l, const ClaveDerivados &c = clave())
{
    return calcularDerivados(l, c, TaCalendarioTrabajo::compartido().copia());
}

// Keeps the order of the sections, which is part of what the tests check.
QStringList idsSecciones(const DerivadosTareas &d)
{
    QStringList r;
    for (const SeccionTareas &s : d.secciones)
        r.append(s.id);
    return r;
}

QStringList idsDe(const QList<TareaPtr> &l)
{
    QStringList r;
    for (const TareaPtr &t : l)
        r.append(t->id);
    return r;
}

// Joins id and text, as in "to:2 en total", so one comparison covers which chips there are, their
// order and their wording.
QStringList chips(const DerivadosTareas &d)
{
    QStringList r;
    for (const ChipResumenDia &c : d.chips)
        r.append(c.id + ":" + c.texto);
    return r;
}

// The pointer leads into d and is good while d lives. Passing a temporary works when the result is
// used within the same expression, as the filter tests do. Null means that no section has that id.
const SeccionTareas *seccion(const DerivadosTareas &d, const QString &id)
{
    for (const SeccionTareas &s : d.secciones)
        if (s.id == id)
            return &s;
    return nullptr;
}

} // namespace

// The day's section is present even when empty, while the other sections and the chips appear when
// they have something to show.
TEST(SeccionesTareas, SinTareasSoloElDiaSinChips)
{
    const DerivadosTareas d = derivar({});
    EXPECT_EQ(idsSecciones(d), QStringList{"dia"});
    EXPECT_EQ(d.secciones[0].titulo, QStringLiteral("HOY"));
    EXPECT_TRUE(d.chips.isEmpty());
    EXPECT_TRUE(d.porAceptar.isEmpty());
    // Moves the shown day but not today; the title comes from the difference between the two.
    ClaveDerivados manana = clave();
    manana.dia = kHoy.addDays(1);
    EXPECT_EQ(derivar({}, manana).secciones[0].titulo, QStringLiteral("MAÑANA"));
}

// Each task lands in one section at most. A task awaiting an answer stays in "porAceptar" even
// when it is three days overdue. Those due on another day, delegated or belonging to others do not
// appear in this view.
TEST(SeccionesTareas, CadaTareaEnSuSeccion)
{
    const QList<TareaPtr> l = {
        Hacer("hoy").mia().vence(0),
        Hacer("hoyHecha").mia().vence(0, 8).hecha(0),
        Hacer("vencida").mia().vence(-2),
        Hacer("porAceptarYVencida").asignadaAMiPor("jefe").vence(-3),
        Hacer("sinFecha").mia(),
        Hacer("sinFechaHechaHoy").mia().hecha(0),
        Hacer("sinFechaHechaAyer").mia().hecha(-1),
        Hacer("otroDia").mia().vence(3),
        Hacer("delegada").delegada("bea"),
        Hacer("ajena").de("otro"),
    };
    const DerivadosTareas d = derivar(l);
    EXPECT_EQ(idsSecciones(d), (QStringList{"porAceptar", "retrasadas", "dia", "sinFecha"}));
    EXPECT_EQ(idsDe(seccion(d, "porAceptar")->items), QStringList{"porAceptarYVencida"});
    EXPECT_TRUE(seccion(d, "porAceptar")->esPorAceptar);
    EXPECT_EQ(idsDe(seccion(d, "retrasadas")->items), QStringList{"vencida"});
    // Not done first, even when the done one is due earlier.
    EXPECT_EQ(idsDe(seccion(d, "dia")->items), (QStringList{"hoy", "hoyHecha"}));
    // An undated task that is done stays listed on the day it was completed and is gone the day
    // after.
    EXPECT_EQ(idsDe(seccion(d, "sinFecha")->items), (QStringList{"sinFecha", "sinFechaHechaHoy"}));
    // The total, done and pending chips count the day's section alone: "hoy" and "hoyHecha" make
    // 2, and the undated tasks are not added.
    EXPECT_EQ(chips(d), (QStringList{"pa:1 por aceptar", "re:1 atrasada", "to:2 en total", "he:1 hecha", "pe:1 pendiente"}));
    EXPECT_EQ(idsDe(d.porAceptar), QStringList{"porAceptarYVencida"});

    // The same tasks seen from the delegation view give a single section, without chips.
    const DerivadosTareas delegadas = derivar(l, clave(VistaTareas::asignadas));
    EXPECT_EQ(idsSecciones(delegadas), QStringList{"asignadas"});
    EXPECT_EQ(idsDe(delegadas.secciones[0].items), QStringList{"delegada"});
    EXPECT_TRUE(delegadas.chips.isEmpty());
}

// Texts agree in number, and zero takes the plural. "0 hechas" is shown while the day has tasks,
// but the pending chip goes when it would be 0. With nothing due on the day, all three are left
// out.
TEST(SeccionesTareas, Chips)
{
    struct Caso {
        const char *nombre;
        QList<TareaPtr> tareas;
        QStringList chips;
    } casos[] = {
        {"dos abiertas", {Hacer("a").mia().vence(0), Hacer("b").mia().vence(0)}, {"to:2 en total", "he:0 hechas", "pe:2 pendientes"}},
        {"una hecha", {Hacer("a").mia().vence(0).hecha(0)}, {"to:1 en total", "he:1 hecha"}},
        {"tres atrasadas", {Hacer("a").mia().vence(-1), Hacer("b").mia().vence(-2), Hacer("c").mia().vence(-9)}, {"re:3 atrasadas"}},
        {"dos por aceptar", {Hacer("a").asignadaAMiPor("j"), Hacer("b").asignadaAMiPor("j")}, {"pa:2 por aceptar"}},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(chips(derivar(c.tareas)), c.chips) << c.nombre;
}

TEST(SeccionesTareas, BusquedaYFiltros)
{
    // The one task here that is favourite, of high priority and due today, so it can tell the
    // filters apart.
    Hacer favorita("Informe favorito");
    favorita.mia().vence(0);
    favorita.t.favorito = true;
    favorita.t.prioridad = "Alta";
    Hacer cancelada("Cancelada");
    cancelada.mia().vence(0);
    cancelada.t.estado = "Cancelada";
    const QList<TareaPtr> l = {Hacer("ajena informe").de("otro"), favorita, Hacer("hecha").mia().vence(0).hecha(0), cancelada};

    // A search of spaces is none.
    EXPECT_EQ(idsSecciones(derivar(l, clave(VistaTareas::paraTi, " \t "))), QStringList{"dia"});
    // A search lists every match, of any role, under RESULTADOS; case does not matter.
    const DerivadosTareas r = derivar(l, clave(VistaTareas::paraTi, "INFORME"));
    EXPECT_EQ(idsSecciones(r), QStringList{"resultados"});
    EXPECT_EQ(idsDe(r.secciones[0].items), (QStringList{"Informe favorito", "ajena informe"}));   // dated first
    // "General" matches every task without a list.
    EXPECT_EQ(derivar(l, clave(VistaTareas::paraTi, "general")).secciones[0].items.size(), 4);

    ClaveDerivados pendientes = clave();
    pendientes.soloPendientes = true;
    // This filter removes done tasks; a cancelled one is not done and therefore stays.
    EXPECT_EQ(idsDe(seccion(derivar(l, pendientes), "dia")->items), (QStringList{"Informe favorito", "Cancelada"}));
    ClaveDerivados favoritas = clave();
    favoritas.soloFavoritas = true;
    EXPECT_EQ(idsDe(seccion(derivar(l, favoritas), "dia")->items), QStringList{"Informe favorito"});
    ClaveDerivados baja = clave();
    baja.prioridad = "Baja";
    // No task has low priority. The section is still there, which is why it can be dereferenced,
    // but it is empty.
    EXPECT_TRUE(seccion(derivar(l, baja), "dia")->items.isEmpty());

    // No user: nothing filed but the search results.
    ClaveDerivados nadie = clave();
    nadie.miUid.clear();
    EXPECT_TRUE(seccion(derivar(l, nadie), "dia")->items.isEmpty());
}

// Follow-up order: unanswered assignments first, however old; then open ones from the most
// recently assigned to the oldest, with those lacking an assignment time after them; then done
// ones, and rejected ones last. "pendiente" leads although it was assigned ten days ago.
TEST(SeccionesTareas, OrdenDeSeguimiento)
{
    Hacer pendiente("pendiente");
    pendiente.delegada("a", 10);
    pendiente.t.estadoAsignacion = "pendiente";
    Hacer rechazada("rechazada");
    rechazada.delegada("b", 0);
    rechazada.t.estadoAsignacion = "rechazada";
    Hacer hecha("hecha");
    hecha.delegada("c", 0).hecha();
    // Listed out of order on purpose, so the expected result cannot come from the input order.
    const QList<TareaPtr> l = {rechazada, Hacer("sinFecha").delegada("d"), hecha, Hacer("reciente").delegada("e", 1),
                               Hacer("vieja").delegada("f", 5), pendiente};
    Hacer sin("sinAsignada");
    sin.delegada("g");
    // delegada() sets an assignment time, so it has to be removed to get a task without one.
    sin.t.asignadaTs.reset();
    QList<TareaPtr> todas = l;
    todas.append(sin);
    const DerivadosTareas d = derivar(todas, clave(VistaTareas::asignadas));
    EXPECT_EQ(idsDe(d.secciones[0].items),
              (QStringList{"pendiente", "sinFecha", "reciente", "vieja", "sinAsignada", "hecha", "rechazada"}));
}

// The flag lifts the cap: five tasks show as three without it and as five with it. A section with
// exactly as many tasks as the cap loses none.
TEST(SeccionesTareas, TopeDeUnaSeccion)
{
    QList<TareaPtr> cinco;
    for (const char *id : {"a", "b", "c", "d", "e"})
        cinco.append(Hacer(id));
    EXPECT_EQ(idsDe(visiblesDeSeccion(cinco, false, 3)), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(visiblesDeSeccion(cinco, true, 3).size(), 5);
    EXPECT_EQ(visiblesDeSeccion(cinco.mid(0, 3), false, 3).size(), 3);
}

// Repeated reads with the same key must not compute again. The counter is compared after each
// change, and a change is paid for at the next read, not when it is made.
TEST(TrabajoModelo, LosDerivadosSeCalculanUnaVezPorClave)
{
    EntornoServicio e;
    RelojFalso reloj(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    TrabajoModelo m(*e.db, reloj);
    m.iniciar("e1", "yo", "Yo");
    (void)m.derivados();
    (void)m.derivados();
    EXPECT_EQ(m.calculosDerivados(), 1);
    m.setBusqueda(" ");   // the same key: a blank search
    (void)m.derivados();
    EXPECT_EQ(m.calculosDerivados(), 1);
    m.setBusqueda("x");
    (void)m.derivados();
    EXPECT_EQ(m.calculosDerivados(), 2);
    m.setVista(VistaTareas::observando);
    (void)m.derivados();
    // The view is part of the key too.
    EXPECT_EQ(m.calculosDerivados(), 3);
    // A new delivery of the store changes the revision.
    m.tareas().aplicar(0, m.tareas().generacion(), TareasStore::Entrega{{}, true, {}});
    // The store takes deliveries under the indices 0, 1 and 2, each with the store's current
    // generation. The derived lists are read after the third one, so the three deliveries cost a
    // single computation.
    m.tareas().aplicar(1, m.tareas().generacion(), TareasStore::Entrega{{}, true, {}});
    m.tareas().aplicar(2, m.tareas().generacion(), TareasStore::Entrega{{{QStringLiteral("t"), Hacer("t")}}, true, {}});
    (void)m.derivados();
    EXPECT_EQ(m.calculosDerivados(), 4);
}

// What a new start keeps and what it drops depends on whether the company changes.
TEST(TrabajoModelo, IniciarYDetener)
{
    EntornoServicio e;
    TrabajoModelo m(*e.db);
    m.iniciar("e1", "yo", "Yo");
    m.setTareaSel(QStringLiteral("t1"));
    m.setBusqueda("abc");
    // An unchanged generation after the second iniciar() shows that the store was not started
    // over.
    const quint64 g = m.tareas().generacion();
    m.iniciar("e1", "otro", "Otro");   // same company: only the user changes
    EXPECT_EQ(m.tareas().generacion(), g);
    EXPECT_EQ(m.tareaSel(), QStringLiteral("t1"));
    EXPECT_EQ(m.miUid(), QStringLiteral("otro"));
    m.iniciar("", "x", "X");   // no company: nothing starts
    EXPECT_EQ(m.empresaId(), QStringLiteral("e1"));
    m.iniciar("e2", "yo", "Yo");
    // The selected task belonged to the previous company and is cleared; the search text carries
    // over.
    EXPECT_FALSE(m.tareaSel().has_value());
    EXPECT_EQ(m.busqueda(), QStringLiteral("abc"));
    EXPECT_EQ(m.tareas().ultimaEmpresa(), QStringLiteral("e2"));
    m.detener();
    EXPECT_FALSE(m.tareas().iniciado());
    // Stopping also forgets the company it was started for. That is what lets the iniciar() below
    // start again with the same "e2" instead of being taken as a repeated call.
    EXPECT_TRUE(m.arrancadoPara().isEmpty());
    m.iniciar("e2", "yo", "Yo");
    EXPECT_TRUE(m.tareas().iniciado());
}

TEST(TrabajoModelo, EliminarYCerrar)
{
    EntornoServicio e;
    TrabajoModelo m(*e.db);
    m.iniciar("e1", "yo", "Yo");
    Hacer ajena("ajena");
    ajena.de("otro");
    // The user neither created this task nor is an administrator at this point, so the model
    // answers with a notice.
    m.eliminarTareaConfirmada(ajena.t);
    EXPECT_EQ(m.aviso(), TrabajoModelo::kAvisoEliminar);
    m.setAviso(std::nullopt);
    // The model asks this function who administers a company. With "yes" for e1, the same task of
    // another user can be deleted.
    m.esAdminDe = [](const QString &e) { return e == "e1"; };
    EXPECT_TRUE(m.puedoEliminar(ajena.t));
    // Closing an open task that asks for a delivery opens the delivery sheet instead.
    Hacer abierta("abierta");
    abierta.mia();
    m.cerrarTarea(abierta.t);
    ASSERT_TRUE(m.tareaAEntregar().has_value());
    EXPECT_EQ(m.tareaAEntregar()->id, QStringLiteral("abierta"));
    // The hook returns the reason for a refusal, or nothing when the action is allowed. The model
    // shows that text as its notice and opens no sheet.
    m.bloqueoDeGesto = [](const QString &g) { return g == "tarea.crear" ? std::optional<QString>("Tu puesto no puede crear tareas.") : std::nullopt; };
    m.nuevaTareaSiSePuede();
    EXPECT_FALSE(m.hoja().has_value());
    EXPECT_EQ(m.aviso(), QStringLiteral("Tu puesto no puede crear tareas."));
}

// The period is the model's own state, so it works without iniciar(). It begins as the current
// week, anchored at today's midnight although the clock says 10:00.
TEST(TrabajoModelo, PeriodoDelResumen)
{
    EntornoServicio e;
    RelojFalso reloj(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    TrabajoModelo m(*e.db, reloj);
    EXPECT_EQ(m.resumenRango(), RangoResumen::semana);
    EXPECT_EQ(m.resumenAncla(), QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
    m.moverResumen(-1);
    // A week back is seven days from the anchor, which keeps its weekday and does not jump to
    // Monday.
    EXPECT_EQ(m.resumenAncla(), QDateTime(QDate(2026, 2, 26), QTime(0, 0)));
    // A week that would start before the loaded window: no step back.
    m.setResumenAncla(QDateTime(QDate(2024, 3, 10), QTime(0, 0)));
    // 10 March 2024 closes the week begun on the 4th. The week before starts on 26 February,
    // earlier than the limit of 5 March, so moverResumen(-1) leaves the anchor where it was.
    EXPECT_FALSE(m.puedeRetrocederResumen());
    m.moverResumen(-1);
    EXPECT_EQ(m.resumenAncla(), QDateTime(QDate(2024, 3, 10), QTime(0, 0)));
    const ClaveResumen antes = m.claveResumen();
    m.setResumenSeccion(SeccionResumen::porLista);   // the section is not part of the key
    EXPECT_EQ(m.claveResumen(), antes);
}

// Each count is a pair of done and total. Ventas has "a" done and "b" open, hence {1, 2}; General
// has "c" and "d", both done, hence {2, 2}.
TEST(TrabajoModelo, ConteosListasAutomaticasYCompletadas)
{
    EntornoServicio e;
    RelojFalso reloj(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    TrabajoModelo m(*e.db, reloj);
    m.iniciar("e1", "yo", "Yo");
    Hacer a("a");
    a.mia().hecha(0);
    a.t.espacioId = "s1";
    a.t.origen = "Ventas";
    Hacer b("b");
    b.mia();
    b.t.espacioId = "s1";
    // The blanks must not create a second list next to "Ventas".
    b.t.origen = " Ventas\t";
    Hacer c("c");
    c.mia().hecha(-1);
    Hacer d("d");
    d.mia().hecha();   // done, no completion time
    TareasStore::Entrega todas{{}, true, {}};
    for (const Hacer *h : {&a, &b, &c, &d})
        todas.cambios.emplace_back(h->t.id, *h);
    // One generation serves the three deliveries. All the tasks travel in the first, and the other
    // two are empty.
    const quint64 g = m.tareas().generacion();
    m.tareas().aplicar(0, g, todas);
    m.tareas().aplicar(1, g, TareasStore::Entrega{{}, true, {}});
    m.tareas().aplicar(2, g, TareasStore::Entrega{{}, true, {}});
    EXPECT_EQ(m.conteosPorEspacio().value("s1"), (TrabajoModelo::Conteo{1, 2}));
    EXPECT_EQ(m.conteosPorOrigen().value("Ventas"), (TrabajoModelo::Conteo{1, 2}));
    EXPECT_EQ(m.conteosPorOrigen().value("General"), (TrabajoModelo::Conteo{2, 2}));
    ASSERT_EQ(m.metasAutomaticas().size(), 2);
    EXPECT_EQ(idsDe(m.tareasDeEspacio("s1")), (QStringList{"a", "b"}));
    EXPECT_EQ(idsDe(m.tareasDeMeta("Ventas")), (QStringList{"a", "b"}));
    EXPECT_EQ(idsDe(m.tareasDeMeta("General")), (QStringList{"c", "d"}));
    const QList<TrabajoModelo::GrupoCompletadas> &gr = m.completadas();
    // The open task "b" is in no group. "d" is done without a completion time, so it goes to a
    // group of its own after the dated ones.
    ASSERT_EQ(gr.size(), 3);
    EXPECT_EQ(gr[0].titulo, QStringLiteral("Hoy"));
    EXPECT_EQ(gr[1].titulo, QStringLiteral("Ayer"));
    EXPECT_EQ(gr[2].id, QStringLiteral("sinCierre"));
    EXPECT_EQ(gr[2].items[0]->id, QStringLiteral("d"));
}

// The list of overdue tasks is remembered by store revision, day and user; the test changes the
// day and the user in turn while the store stays the same.
TEST(TrabajoModelo, VencidasUnaVezPorDiaYUsuario)
{
    EntornoServicio e;
    RelojFalso reloj(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    TrabajoModelo m(*e.db, reloj);
    m.iniciar("e1", "yo", "Yo");
    EXPECT_TRUE(m.vencidas().isEmpty());   // an empty store
    Hacer sinFecha("sinFecha");
    sinFecha.mia();
    sinFecha.t.retrasada = true;   // flagged without a date: first of all
    Hacer ayer("ayer");
    ayer.mia().vence(-1);
    Hacer anteayer("anteayer");
    anteayer.mia().vence(-2);
    Hacer hoy("hoy");
    // Due at 23:00 today: not overdue on the 5th, but overdue as soon as the day changes.
    hoy.mia().vence(0, 23);
    Hacer ajena("ajena");
    ajena.de("otro").vence(-3);
    TareasStore::Entrega todas{{}, true, {}};
    for (const Hacer *h : {&ayer, &hoy, &sinFecha, &ajena, &anteayer})
        todas.cambios.emplace_back(h->t.id, *h);
    const quint64 g = m.tareas().generacion();
    m.tareas().aplicar(0, g, todas);
    m.tareas().aplicar(1, g, TareasStore::Entrega{{}, true, {}});
    m.tareas().aplicar(2, g, TareasStore::Entrega{{}, true, {}});
    EXPECT_EQ(idsDe(m.vencidas()), (QStringList{"sinFecha", "anteayer", "ayer"}));
    // Compared with this starting value, because the read on the empty store has already been
    // counted.
    const int calculos = m.calculosVencidas();
    (void)m.vencidas();
    EXPECT_EQ(m.calculosVencidas(), calculos);   // no change: the key alone
    // After midnight the same store gives a new day: today's task is overdue now.
    reloj.fijarAhora(QDateTime(QDate(2026, 3, 6), QTime(0, 5)));
    EXPECT_EQ(idsDe(m.vencidas()), (QStringList{"sinFecha", "anteayer", "ayer", "hoy"}));
    EXPECT_EQ(m.calculosVencidas(), calculos + 1);
    // Another user with the same revision: computed afresh.
    m.iniciar("e1", "otro", "Otro");
    // The company is the same, so the store keeps its tasks, and the one created by "otro" is now
    // the user's own.
    EXPECT_EQ(idsDe(m.vencidas()), (QStringList{"ajena"}));
    EXPECT_EQ(m.calculosVencidas(), calculos + 2);
}

// A space's tasks by due date, undated last; equal dates keep the task store's order.
TEST(TrabajoModelo, TareasDeUnEspacioPorVencimiento)
{
    EntornoServicio e;
    RelojFalso reloj(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    TrabajoModelo m(*e.db, reloj);
    m.iniciar("e1", "yo", "Yo");
    Hacer s5("s5"), sSin("sSin"), s3("s3"), s3b("s3b"), fuera("fuera");
    // The chain ends in a reference to s5 itself, so this assignment changes the builder and not a
    // copy.
    s5.mia().vence(5).t.espacioId = "s2";
    sSin.mia().t.espacioId = "s2";
    s3.mia().vence(3).t.espacioId = "s2";
    s3b.mia().vence(3).t.espacioId = "s2";
    // Due before all the others but in another space, so it would come first if the filter by
    // space failed.
    fuera.mia().vence(1).t.espacioId = "s9";
    // Created in another order than they fall due: the store lists the newest first.
    s5.t.ts = el(0);
    sSin.t.ts = el(-1);
    // Same creation time and same due date: nothing but the store's own order can separate these
    // two.
    s3.t.ts = s3b.t.ts = el(-2);
    TareasStore::Entrega todas{{}, true, {}};
    for (const Hacer *h : {&s5, &sSin, &s3, &s3b, &fuera})
        todas.cambios.emplace_back(h->t.id, *h);
    const quint64 g = m.tareas().generacion();
    m.tareas().aplicar(0, g, todas);
    m.tareas().aplicar(1, g, TareasStore::Entrega{{}, true, {}});
    m.tareas().aplicar(2, g, TareasStore::Entrega{{}, true, {}});
    QStringList enStore;   // the two due at the same instant, in the store's order
    for (const TareaPtr &t : m.tareas().tareas())
        if (t->id == "s3" || t->id == "s3b")
            enStore.append(t->id);
    ASSERT_EQ(enStore.size(), 2);
    // The expected order of the tied pair is read from the store, not written down here. Sorting
    // by due date must therefore leave equal dates as it found them.
    EXPECT_EQ(idsDe(m.tareasDeEspacio("s2")), enStore + QStringList({"s5", "sSin"}));
    EXPECT_TRUE(m.tareasDeEspacio("nada").isEmpty());
}
