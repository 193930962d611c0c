// The activity sheet's data side: the global store on a real service (collection group, whole-path
// ids, the kind filter, an empty user, stop), the modes and their tabs, and what the sheet derives
// (its entries, the counts and tabs, the search, the day groups, the who and place texts, the
// reasons a record is not opened).
#include "work/actividad/RegistroActividad.h"

#include "work/FechasTrabajo.h"

#include "EntornoTareas.h"

using namespace doc;

namespace {

// Makes a task entry of company e1. Without ms the time stays unset, which is different from a
// time of zero and is what the undated group needs. The user and the action are left for the tests
// to fill in.
EntradaActividad entrada(const QString &id, const QString &tipo, std::optional<qint64> ms = std::nullopt,
                         const QString &titulo = {}, const QString &nota = {}, const QString &nombre = {})
{
    EntradaActividad e;
    e.id = id;
    e.tipo = tipo;
    e.entidad = QStringLiteral("tarea");
    e.empresaId = QStringLiteral("e1");
    e.titulo = titulo;
    e.nota = nota;
    e.nombre = nombre;
    if (ms)
        e.ts = fecha(*ms);
    return e;
}

// Keeps the order of the list, so comparing its result checks the order of the entries as well as
// which ones are there.
QStringList ids(const QList<EntradaActividad> &l)
{
    QStringList r;
    for (const EntradaActividad &e : l)
        r.append(e.id);
    return r;
}

// Looks a tab up by its title within one mode, since two modes can use the same title for
// different tabs. A title the mode lacks gives "Otros" instead of failing, so a misspelt one would
// quietly test the wrong tab. Returning a reference relies on the mode's tab list outliving the
// call.
const PestanaActividad &tabDe(ModoActividad m, const QString &titulo)
{
    for (const PestanaActividad &p : pestanasModoActividad(m))
        if (p.titulo == titulo)
            return p;
    return PestanaActividad::otros();
}

using RegistroGlobal = EntornoTareas;

} // namespace

TEST(ModosActividad, PestanaDeCadaTipo)
{
    using M = ModoActividad;
    // The tab depends on mode and kind together: "asignado" is "Asignadas" for tasks,
    // "Invitaciones" for events and "Otros" for requests. An empty kind, or one the mode does not
    // list, goes to "Otros".
    struct Caso {
        M modo;
        QString tipo;
        QString pestana;
    } casos[] = {
        {M::tareas, "nudge", "Avisos"},           {M::tareas, "avanceReportado", "Avances"},
        {M::tareas, "asignado", "Asignadas"},     {M::eventos, "asignado", "Invitaciones"},
        {M::solicitudes, "asignado", "Otros"},    {M::decisiones, "completado", "Otros"},
        {M::tareas, "rsvp", "Otros"},             {M::tareas, "", "Otros"},
        {M::eventos, "", "Otros"},                {M::tareas, "prioridad", "Cambios"},
        {M::eventos, "fecha", "Cambios"},         {M::recordatorios, "reabierto", "Hechos"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(pestanaDeTipo(c.modo, c.tipo).titulo, c.pestana) << nombreModoActividad(c.modo).toStdString() << "/"
                                                                   << c.tipo.toStdString();
    // "Cambios" of tasks and of events are different tabs; "Todo" and "Otros" equal no tab.
    EXPECT_FALSE(tabDe(M::tareas, "Cambios") == tabDe(M::eventos, "Cambios"));
    EXPECT_FALSE(PestanaActividad::todo() == PestanaActividad::otros());
    for (M m : {M::tareas, M::eventos, M::solicitudes, M::compromisos, M::decisiones, M::recordatorios}) {
        // The round trip holds only if the six names differ; two modes sharing a name could not
        // both be found again.
        EXPECT_EQ(modoActividadDe(nombreModoActividad(m)), m);
        QSet<QString> vistos;
        for (const PestanaActividad &p : pestanasModoActividad(m)) {
            // The two special tabs are not part of a mode's list. They are added when the visible
            // tabs are worked out, so having them here would offer them twice.
            EXPECT_FALSE(p == PestanaActividad::todo() || p == PestanaActividad::otros());
            for (const QString &t : p.tipos)
                EXPECT_FALSE(vistos.contains(t)) << t.toStdString();   // no kind in two tabs
            // Joined after the tab's own kinds were checked, otherwise every kind would be found
            // as already seen.
            vistos.unite(p.tipos);
        }
    }
    // Names are matched exactly, so a capital letter is enough to get no mode.
    EXPECT_FALSE(modoActividadDe("Tareas"));
    // The stored entity is not always the singular of the mode's name, so it has to be looked up
    // rather than derived.
    EXPECT_EQ(entidadModoActividad(M::compromisos), QStringLiteral("acuerdo"));
    EXPECT_EQ(piePaginaModoActividad(M::tareas),
              QStringLiteral("Aquí sale lo más reciente de tus tareas. Si hubo mucho movimiento, lo de hace días puede "
                             "no aparecer. Lo de antes de esta versión de la app no aparece aquí."));
}

TEST(RegistroActividad, EntradasDeAquiConteoYPestanas)
{
    using M = ModoActividad;
    EntradaActividad otraEmpresa = entrada("o", "comentado");
    otraEmpresa.empresaId = "e2";
    EntradaActividad sinEmpresa = entrada("s", "comentado");
    // An entry that carries no company cannot be placed in another one, so it is kept whichever
    // company is asked for.
    sinEmpresa.empresaId.clear();
    EntradaActividad evento = entrada("ev", "comentado");
    evento.entidad = "evento";
    EntradaActividad estatus = entrada("n1", "nudge");
    // For nudges the kind alone is not enough: the action decides between "Avisos" and "Avances".
    estatus.accion = "estatus";
    EntradaActividad avance = entrada("n2", "nudge");
    avance.accion = "avance";
    const QList<EntradaActividad> todas{entrada("c", "comentado"), otraEmpresa, sinEmpresa, evento, estatus, avance,
                                        entrada("x", "raro")};

    // "o" drops out for its company and "ev" for its entity. "x" stays although its kind is
    // unknown, because kinds pick the tab and do not decide what belongs here.
    EXPECT_EQ(ids(entradasDeAqui(todas, M::tareas, "e1")), (QStringList{"c", "s", "n1", "n2", "x"}));
    // An empty company switches the company filter off, so "o" returns; the entity filter still
    // removes "ev".
    EXPECT_EQ(ids(entradasDeAqui(todas, M::tareas, "")), (QStringList{"c", "o", "s", "n1", "n2", "x"}));
    EXPECT_EQ(ids(entradasDeAqui(todas, M::eventos, "e1")), QStringList{"ev"});

    const QList<EntradaActividad> aqui = entradasDeAqui(todas, M::tareas, "e1");
    // Every one of the five entries lands in one tab: 2 + 1 + 1 + 1. The comments are "c" and the
    // entry without a company.
    const QHash<PestanaActividad, int> conteo = conteoActividad(aqui, M::tareas);
    EXPECT_EQ(conteo.value(tabDe(M::tareas, "Comentarios")), 2);
    EXPECT_EQ(conteo.value(tabDe(M::tareas, "Avisos")), 1);    // nudge asking for status
    EXPECT_EQ(conteo.value(tabDe(M::tareas, "Avances")), 1);   // nudge reporting progress
    EXPECT_EQ(conteo.value(PestanaActividad::otros()), 1);

    const auto titulos = [](const QList<PestanaActividad> &l) {
        QStringList r;
        for (const PestanaActividad &p : l)
            r.append(p.titulo);
        return r;
    };
    EXPECT_EQ(titulos(pestanasVisiblesActividad(M::tareas, conteo, PestanaActividad::todo())),
              (QStringList{"Todo", "Avances", "Comentarios", "Avisos", "Otros"}));
    EXPECT_EQ(titulos(pestanasVisiblesActividad(M::tareas, {}, PestanaActividad::todo())), QStringList{"Todo"});
    // A selected tab stays offered (with its count of zero) once its entries are gone.
    const PestanaActividad &creadas = tabDe(M::tareas, "Creadas");
    EXPECT_EQ(titulos(pestanasVisiblesActividad(M::tareas, {}, creadas)), (QStringList{"Todo", "Creadas"}));
    EXPECT_EQ(titulos(pestanasVisiblesActividad(M::tareas, {}, PestanaActividad::otros())), (QStringList{"Todo", "Otros"}));
    EXPECT_EQ(textoOpcionPestana(creadas, {}), QStringLiteral("Creadas (0)"));
    EXPECT_EQ(textoOpcionPestana(tabDe(M::tareas, "Comentarios"), conteo), QStringLiteral("Comentarios (2)"));
    EXPECT_EQ(textoOpcionPestana(PestanaActividad::todo(), conteo), QStringLiteral("Todo"));
}

TEST(RegistroActividad, BusquedaYPestana)
{
    using M = ModoActividad;
    // Each entry holds its searchable text in a different field: "a" matches by title, "b" by the
    // person's name and "c" by its note.
    const QList<EntradaActividad> aqui{
        entrada("a", "comentado", {}, "informe mensual", "", "Ana"),
        entrada("b", "completado", {}, "Revisión", "listo", "Beto"),
        entrada("c", "raro", {}, "", "nota con Informe", ""),
    };
    // The search text is trimmed and compared without regard to case, so "  Informe \n" finds
    // "informe mensual" and "nota con Informe", and blanks alone filter nothing. Tab and search
    // must both match: "b" is in "Completadas" but does not contain "informe", which leaves an
    // empty list.
    struct Caso {
        PestanaActividad pestana;
        QString busqueda;
        QStringList esperados;
    } casos[] = {
        {PestanaActividad::todo(), "", {"a", "b", "c"}},
        {PestanaActividad::todo(), "   ", {"a", "b", "c"}},
        {PestanaActividad::todo(), "  Informe \n", {"a", "c"}},
        {PestanaActividad::todo(), "revision", {}},   // no accent folding
        {PestanaActividad::todo(), "revisión", {"b"}},
        {PestanaActividad::todo(), "beto", {"b"}},     // the stored name
        {tabDe(M::tareas, "Comentarios"), "", {"a"}},
        {tabDe(M::tareas, "Completadas"), "informe", {}},
        {PestanaActividad::otros(), "", {"c"}},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ids(visiblesActividad(aqui, M::tareas, c.pestana, c.busqueda)), c.esperados)
            << c.pestana.titulo.toStdString() << " / '" << c.busqueda.toStdString() << "'";
}

TEST(RegistroActividad, GruposPorDia)
{
    // Newest first, as the store delivers; two times of one day share a group titled from the newer.
    const qint64 h = 3600 * 1000;
    // The first two times share a day only while kT0 stands more than two hours before midnight,
    // so a new value for it must keep that. Going back 30 hours always reaches an earlier day. The
    // undated entries are deliberately split by a dated one.
    const QList<EntradaActividad> l{entrada("a", "comentado", kT0 + 2 * h), entrada("b", "comentado", kT0 + h),
                                    entrada("s1", "comentado"), entrada("c", "comentado", kT0 - 30 * h),
                                    entrada("s2", "comentado")};
    const QList<GrupoDiaActividad> g = porDiaActividad(l);
    // ASSERT, because the lines below index the three groups.
    ASSERT_EQ(g.size(), 3);
    EXPECT_EQ(ids(g[0].items), (QStringList{"a", "b"}));
    EXPECT_EQ(g[0].titulo, subtituloDia(fecha(kT0 + 2 * h)).toUpper());
    EXPECT_EQ(g[0].id, claveDia(fecha(kT0)));
    EXPECT_EQ(g[1].id, QStringLiteral("sin-fecha"));   // where its first entry stands
    EXPECT_EQ(g[1].titulo, QStringLiteral("SIN FECHA"));
    // "s2" joins "s1" although "c" stands between them: entries are gathered by day key, not by
    // being neighbours, and the group keeps the place of its first entry.
    EXPECT_EQ(ids(g[1].items), (QStringList{"s1", "s2"}));
    EXPECT_EQ(ids(g[2].items), QStringList{"c"});
    EXPECT_TRUE(porDiaActividad({}).isEmpty());
}

TEST(RegistroActividad, QuienLugarYMotivos)
{
    // A directory that knows one person. An empty string means unknown and makes the lookup move
    // on to the name stored in the entry.
    const auto nombreDe = [](const QString &uid) { return uid == "u2" ? QStringLiteral("Dora") : QString(); };
    EntradaActividad e = entrada("x", "comentado", {}, "", "", "Ana");
    e.uid = "yo";
    // The reader's own entries say "Yo" before any name is looked at, even though this one carries
    // "Ana".
    EXPECT_EQ(quienActividad(e, "yo", nombreDe), QStringLiteral("Yo"));
    // With no reader known, nothing is "Yo". The directory does not know this uid either, so the
    // stored name is used.
    EXPECT_EQ(quienActividad(e, "", nombreDe), QStringLiteral("Ana"));
    // The directory names its person, whatever name the entry carries.
    e.uid = "u2";
    e.nombre = QStringLiteral("Jefa");
    EXPECT_EQ(quienActividad(e, "yo", nombreDe), QStringLiteral("Dora"));
    e.nombre.clear();
    EXPECT_EQ(quienActividad(e, "yo", nombreDe), QStringLiteral("Dora"));
    e.uid = "u3";
    // The last step of the order self, directory, stored name, "Sin nombre": u3 is in no directory
    // and the name was cleared above.
    EXPECT_EQ(quienActividad(e, "yo", nombreDe), QStringLiteral("Sin nombre"));
    // The row's main line agrees with who: "Yo comenté", "Sin nombre comentó".
    EXPECT_EQ(lineaPrincipalActividad(e, "yo", nombreDe), QStringLiteral("Sin nombre comentó"));
    e.uid = "yo";
    EXPECT_EQ(lineaPrincipalActividad(e, "yo", nombreDe), QStringLiteral("Yo comenté"));
    e.tipo = "nudge";
    e.accion = "estatus";
    EXPECT_EQ(lineaPrincipalActividad(e, "yo", nombreDe), QStringLiteral("Yo pregunté cómo va"));
    // Without a reader the same entry turns to the third person, verb included, so the verb form
    // follows the same test as the name.
    EXPECT_EQ(lineaPrincipalActividad(e, "", nombreDe), QStringLiteral("Sin nombre preguntó cómo va"));
    // Puts the entry back to a plain comment by someone else before the place texts are checked.
    e.tipo = "comentado";
    e.accion.clear();
    e.uid = "u3";

    // The title is still empty here, so the text ends without a colon.
    EXPECT_EQ(lugarActividad(ModoActividad::tareas, e), QStringLiteral("En la tarea"));
    e.titulo = "Informe";
    // The wording comes from the mode passed in: the entry's entity is still "tarea".
    EXPECT_EQ(lugarActividad(ModoActividad::decisiones, e), QStringLiteral("En la decisión: Informe"));

    // Drops empty segments, then the last two, and what remains must be a document path, that is,
    // a non-zero even number of segments. Six leave four, which is valid; five leave three and
    // three leave one, which give nothing. Segment names are not checked, as the last case shows:
    // "t1/actividad" is accepted.
    struct Caso {
        QString id;
        std::optional<QString> ruta;
    } rutas[] = {
        {"empresas/e1/tareas/t1/actividad/a1", "empresas/e1/tareas/t1"},
        {"/empresas//e1/tareas/t1/actividad/a1/", "empresas/e1/tareas/t1"},
        {"tareas/t1/actividad", std::nullopt},
        {"e/tareas/t1/actividad/a1", std::nullopt},
        {"a1", std::nullopt},
        {"t1/actividad/a1/x", "t1/actividad"},
    };
    for (const Caso &c : rutas)
        EXPECT_EQ(rutaRegistroDeEntrada(c.id), c.ruta) << c.id.toStdString();

    // A read that succeeds reports whether the record exists: if it does, it is merely outside the
    // loaded list; if not, it was deleted. A failed read passes its error instead, and a timeout
    // counts as no connection just like an unreachable service.
    EXPECT_EQ(motivoDeLectura(true), MotivoNoSeAbre::fueraDeLaLista);
    EXPECT_EQ(motivoDeLectura(false), MotivoNoSeAbre::eliminado);
    EXPECT_EQ(motivoDeLectura(db::Error(db::Code::Unavailable, "x")), MotivoNoSeAbre::sinConexion);
    EXPECT_EQ(motivoDeLectura(db::Error(db::Code::DeadlineExceeded, "x")), MotivoNoSeAbre::sinConexion);
    EXPECT_EQ(motivoDeLectura(db::Error(db::Code::PermissionDenied, "x")), MotivoNoSeAbre::sinAcceso);
    EXPECT_EQ(tituloMotivoNoSeAbre(MotivoNoSeAbre::sinAcceso), QStringLiteral("Ya no está disponible"));
    EXPECT_EQ(mensajeMotivoNoSeAbre(MotivoNoSeAbre::eliminado), QStringLiteral("Se eliminó."));
}

TEST_F(RegistroGlobal, TodasLasTareasDelUsuarioConSuRutaEntera)
{
    const Value yo = lista({ana.toStdString()});
    ASSERT_TRUE(crear("t1", mapa({{"hecha", false}, {"titulo", "Informe"}, {"responsables", yo}})));
    ASSERT_TRUE(crear("t2", mapa({{"hecha", false}, {"titulo", "Otro"}, {"responsables", yo}})));
    // The same entry id under two tasks, an entry of an event, and one Ana does not take part in.
    ASSERT_TRUE(e.escribir("empresas/e1/tareas/t1/actividad/igual",
                           mapa({{"tipo", "comentado"}, {"entidad", "tarea"}, {"participantes", lista({ana.toStdString()})},
                                 {"ts", ts(kT0)}})));
    // One second newer than the entry under t1, so the expected order below puts t2 first.
    ASSERT_TRUE(e.escribir("empresas/e1/tareas/t2/actividad/igual",
                           mapa({{"tipo", "creado"}, {"entidad", "tarea"}, {"participantes", lista({ana.toStdString()})},
                                 {"ts", ts(kT0 + 1000)}})));
    // Newer than both task entries, so it would head the list if the kind filter let it through.
    ASSERT_TRUE(e.escribir("empresas/e1/eventos/v1/actividad/a",
                           mapa({{"tipo", "rsvp"}, {"entidad", "evento"}, {"participantes", lista({ana.toStdString()})},
                                 {"ts", ts(kT0 + 2000)}})));
    // The newest of all and of the right kind; its participants are the sole reason for Ana not to
    // see it.
    ASSERT_TRUE(e.escribir("empresas/e1/tareas/t2/actividad/ajena",
                           mapa({{"tipo", "creado"}, {"entidad", "tarea"}, {"participantes", lista({"bea"})},
                                 {"ts", ts(kT0 + 3000)}})));

    RegistroGlobalStore r(*e.db);
    // A store that was never started already reads as loading, so an empty list is not taken for
    // "no activity".
    EXPECT_TRUE(r.cargando());
    r.start(ana, FiltroEntidadActividad::de("tarea"));
    ASSERT_TRUE(esperarQue([&] { return !r.cargando(); }));
    EXPECT_FALSE(r.errorMsg());
    // Both entries have the id "igual"; the whole path keeps them apart and also lets the sheet
    // find the task an entry belongs to.
    EXPECT_EQ(ids(r.entradas()), (QStringList{"empresas/e1/tareas/t2/actividad/igual",
                                               "empresas/e1/tareas/t1/actividad/igual"}));
    EXPECT_EQ(r.ultimoUid(), ana);
    EXPECT_EQ(r.ultimaEntidad(), FiltroEntidadActividad::de("tarea"));

    // Live: a new entry written by the task store arrives at the top.
    store->registrarActividad("t1", "completado", "hecho", ana, "Ana");
    ASSERT_TRUE(esperarQue([&] { return r.entradas().size() == 3; }));
    EXPECT_EQ(r.entradas().front().tipo, QStringLiteral("completado"));
    EXPECT_EQ(rutaRegistroDeEntrada(r.entradas().front().id), QStringLiteral("empresas/e1/tareas/t1"));

    // Without a kind filter, every kind; an empty kind is no filter either.
    for (const FiltroEntidadActividad &f : {FiltroEntidadActividad::todo(), FiltroEntidadActividad::de("")}) {
        r.start(ana, f);
        ASSERT_TRUE(esperarQue([&] { return !r.cargando() && r.entradas().size() == 4; }));
    }

    // stop() keeps the entries and reads as loading; an empty user runs nothing and stops loading.
    r.stop();
    EXPECT_TRUE(r.cargando());
    EXPECT_EQ(r.entradas().size(), 4);
    r.start(QString(), FiltroEntidadActividad::de("tarea"));
    EXPECT_FALSE(r.cargando());
    // Starting without a user does not overwrite what the last real start remembered: the user is
    // still Ana and the filter is the empty kind from the end of the loop, not "tarea".
    EXPECT_EQ(r.ultimoUid(), ana);
    EXPECT_EQ(r.ultimaEntidad(), FiltroEntidadActividad::de(""));
    e.escribir("empresas/e1/tareas/t1/actividad/tarde",
               mapa({{"tipo", "comentado"}, {"entidad", "tarea"}, {"participantes", lista({ana.toStdString()})}}));
    girar(200);
    EXPECT_EQ(r.entradas().size(), 4);   // no listener left
}

TEST_F(RegistroGlobal, DosArranquesSeguidosSoloCuentaElUltimo)
{
    ASSERT_TRUE(e.escribir("empresas/e1/tareas/t1/actividad/a",
                           mapa({{"tipo", "comentado"}, {"entidad", "tarea"}, {"participantes", lista({ana.toStdString()})},
                                 {"ts", ts(kT0)}})));
    // Both entries have the same time, so their order would be undefined if both arrived; the
    // check below expects a single id and does not depend on it.
    ASSERT_TRUE(e.escribir("empresas/e1/eventos/v1/actividad/b",
                           mapa({{"tipo", "rsvp"}, {"entidad", "evento"}, {"participantes", lista({ana.toStdString()})},
                                 {"ts", ts(kT0)}})));
    RegistroGlobalStore r(*e.db);
    r.start(ana, FiltroEntidadActividad::todo());
    // Started again with no stop() between, so the new start itself has to retire the first
    // listener, whose wider filter would also bring in the task's entry.
    r.start(ana, FiltroEntidadActividad::de("evento"));
    ASSERT_TRUE(esperarQue([&] { return !r.cargando(); }));
    // The end of loading does not prove that nothing else is coming, so a late answer to the first
    // start gets time to show up before the list is checked.
    girar(200);
    EXPECT_EQ(ids(r.entradas()), QStringList{"empresas/e1/eventos/v1/actividad/b"});
}
