// The task actions against a real embedded service: what each write leaves in the documents,
// the next occurrence of a recurring task and the completion's log line (made by the service,
// once), the counters items, and the access rules of tasks, activity entries, goals and spaces
// through the client.
#include "work/TareasStore.h"
#include "work/TrabajoModelo.h"

#include "model/Documentos.h"
#include "support/ClienteDePrueba.h"
#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

using namespace doc;

namespace {

// Fixture for the tests below. Test data goes in through `e.escribir`, which writes as the
// service, while the actions under test go through `store` or `doc()`, which share the client
// `e.db` and write as whoever signed in last. Results are read back through `e.leer` or
// `consultar`, so a check looks at stored documents and not at the store's own view.
struct Trabajo : ::testing::Test {
    EntornoServicio e;
    QString ana, bea, jefa;
    std::unique_ptr<TareasStore> store;

    void SetUp() override
    {
        // Three members: jefa is an administrator. The last to sign in is ana.
        jefa = e.entrar("jefa@ejemplo.com");
        bea = e.entrar("bea@ejemplo.com");
        // The order matters: tests that call the store directly never sign in again and count on
        // ana, an ordinary member. With jefa signed in here, the deletion in
        // `EliminarAvisaUnaVezCuandoSeNiega` would be allowed instead of refused.
        ana = e.entrar("ana@ejemplo.com");
        ASSERT_FALSE(ana.isEmpty() || bea.isEmpty() || jefa.isEmpty());
        // These entries make the three accounts members of company e1. An account without one,
        // such as otro in `ReglasDeLaBitacora`, can sign in but is refused when it writes there.
        ASSERT_TRUE(e.escribir(ficha(ana), mapa({{"nombre", "Ana"}})));
        ASSERT_TRUE(e.escribir(ficha(bea), mapa({{"nombre", "Bea"}})));
        ASSERT_TRUE(e.escribir(ficha(jefa), mapa({{"nombre", "Jefa"}, {"rol", "admin"}})));
        store = std::make_unique<TareasStore>(*e.db);
        store->start(QStringLiteral("e1"));
        // Once loading is over, a null from `store->tarea` means that the store does not hold the
        // task, not that the first results are still on their way.
        ASSERT_TRUE(esperarQue([&] { return !store->cargando(); }));
    }
    static std::string ficha(const QString &uid) { return "empresas/e1/usuarios/" + uid.toStdString(); }
    static std::string rutaTarea(const std::string &id) { return "empresas/e1/tareas/" + id; }

    // Writes a task as the service and waits until the store shows it.
    TareaPtr crear(const std::string &id, Value datos)
    {
        // A failed write gives null, which callers turn into a test failure with `ASSERT_TRUE`
        // before they dereference the task.
        if (!e.escribir(rutaTarea(id), std::move(datos)))
            return nullptr;
        // The result of the wait can be ignored: on a timeout the lookup below returns null as
        // well.
        esperarQue([&] { return store->tarea(QString::fromStdString(id)) != nullptr; });
        return store->tarea(QString::fromStdString(id));
    }
    std::vector<db::Document> consultar(const std::string &coleccion)
    {
        // Asks the service itself, under the server's identity, so the answer does not depend on
        // who is signed in at the client.
        auto r = e.servicio().consultarAhora(service::Identidad::delServidor(),
                                             db::Query(db::Path::parse(coleccion).value()));
        // A failed query comes back as an empty list, the same as an empty collection.
        return r.ok() ? *r : std::vector<db::Document>{};
    }
    std::vector<db::Document> actividad(const std::string &id) { return consultar(rutaTarea(id) + "/actividad"); }
    // Polls the service until the document exists and meets `cond`, then returns the copy that met
    // it. `cond` is not called for a missing document, but it may be called on earlier states, so
    // it must cope with fields that are not there yet unless the test wrote them from the start.
    std::optional<db::Document> esperarDoc(const std::string &ruta, const std::function<bool(const db::Document &)> &cond)
    {
        std::optional<db::Document> d;
        esperarQue([&] {
            d = e.leer(ruta);
            return d && cond(*d);
        });
        // The condition is tested again because the wait may also end by timeout, with `d` holding
        // a document that does not meet it.
        return d && cond(*d) ? d : std::nullopt;
    }
    // A missing field or one of another type reads as empty text, so a comparison with the
    // expected word fails normally instead of dereferencing null.
    static std::string txt(const db::Document &d, std::string_view k)
    {
        const Value *v = d.get(k);
        return v && v->isString() ? v->stringValue() : std::string();
    }
    // True for a field that is present with a null value too. After a reopening, `completadaTs` is
    // present and null, while `siguientePorServidor` is gone altogether.
    static bool tiene(const db::Document &d, std::string_view k) { return d.get(k) != nullptr; }
    // Signs in as `uid` and then runs the write. The write is passed as a function because it must
    // start after the sign-in; one already started would go out as the previous user. The account
    // stays signed in afterwards.
    db::Status escribirComo(const QString &uid, const std::function<db::Async<db::Status>()> &w)
    {
        // An unknown uid falls through to jefa's address and then fails the comparison. The error
        // code is `Internal`, so a failed sign-in cannot pass for a `PermissionDenied` from the
        // rules.
        if (e.entrar(uid == ana ? "ana@ejemplo.com" : uid == bea ? "bea@ejemplo.com" : "jefa@ejemplo.com") != uid)
            return db::Error(db::Code::Internal, "no entró");
        return resultado(w());
    }
    // Splits a full path into collection and document: "empresas/e1/tareas/t1" gives collection
    // "empresas/e1/tareas" and document "t1". The path must parse, since `value()` is taken
    // unchecked.
    db::DocumentReference doc(const std::string &ruta) { return e.db->collection(db::Path::parse(ruta).value().parent().toString()).document(db::Path::parse(ruta).value().lastSegment()); }
};

// Turns a stored timestamp into local time, so it compares directly with the `QDateTime` values
// that the tests build from a local date and hour. `v` must be a non-null timestamp.
QDateTime local(const Value *v)
{
    return QDateTime::fromMSecsSinceEpoch(v->timestampValue().toMillis()).toLocalTime();
}

} // namespace

TEST_F(Trabajo, CompletarYReabrirDejanLosCamposDeLaTabla)
{
    const TareaPtr t = crear("t1", mapa({{"titulo", "Informe"}, {"hecha", false}, {"creadorUid", ana.toStdString()}}));
    ASSERT_TRUE(t);
    store->completar(*t, ana, QStringLiteral("Ana"));
    auto d = esperarDoc(rutaTarea("t1"), [](const db::Document &d) { return d.get("hecha") && d.get("hecha")->boolValue(); });
    ASSERT_TRUE(d);
    EXPECT_EQ(txt(*d, "estado"), "Completada");
    EXPECT_TRUE(d->get("siguientePorServidor")->boolValue());
    // This mark asks the service to write the log line. `CompletarSinUsuarioNoPideBitacora` shows
    // the other case, where there is no user and the mark is left out.
    EXPECT_TRUE(d->get("bitacoraPorServidor")->boolValue());
    EXPECT_EQ(txt(*d, "ultimaActividadUid"), ana.toStdString());
    EXPECT_TRUE(d->get("completadaTs")->isTimestamp());
    // Not recurring: no next occurrence; the log line is the service's.
    EXPECT_FALSE(tiene(*d, "siguienteId"));
    std::vector<db::Document> log;
    // Each attempt stores its result in `log`, so the checks below work on the same list that
    // ended the wait.
    esperarQue([&] { return !(log = actividad("t1")).empty(); });
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(txt(log[0], "tipo"), "completado");
    EXPECT_EQ(txt(log[0], "uid"), ana.toStdString());
    EXPECT_EQ(txt(log[0], "nombre"), "Ana");
    EXPECT_EQ(txt(log[0], "titulo"), "Informe");

    // The service already has the completion, but the store learns of it separately. Reopening
    // before the store shows it would act on a task that still looks pending.
    ASSERT_TRUE(esperarQue([&] { return store->tarea("t1")->hecha; }));
    store->reabrir(*store->tarea("t1"), ana, QStringLiteral("Ana"));
    d = esperarDoc(rutaTarea("t1"), [](const db::Document &d) { return !d.get("hecha")->boolValue(); });
    ASSERT_TRUE(d);
    EXPECT_EQ(txt(*d, "estado"), "Pendiente");
    EXPECT_TRUE(d->get("completadaTs")->isNull());
    // Reopening removes the two marks rather than setting them to null or false, so absence is
    // what is checked.
    EXPECT_FALSE(tiene(*d, "siguientePorServidor"));
    EXPECT_FALSE(tiene(*d, "bitacoraPorServidor"));
    ASSERT_TRUE(esperarQue([&] { return actividad("t1").size() == 2; }));
    // The query sets no order, so the reopening line is looked for among the entries instead of
    // being expected second.
    bool reabierto = false;
    for (const db::Document &x : actividad("t1"))
        reabierto |= txt(x, "tipo") == "reabierto" && txt(x, "nota") == "Reabrió la tarea";
    EXPECT_TRUE(reabierto);
}

TEST_F(Trabajo, CompletarSinUsuarioNoPideBitacora)
{
    const TareaPtr t = crear("t1", mapa({{"hecha", false}}));
    ASSERT_TRUE(t);
    // Without a user the task is still completed and still asks for its next occurrence, but it
    // names nobody as last active and asks for no log line.
    store->completar(*t, QString(), QString());
    auto d = esperarDoc(rutaTarea("t1"), [](const db::Document &d) { return d.get("hecha")->boolValue(); });
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->get("siguientePorServidor")->boolValue());
    EXPECT_FALSE(tiene(*d, "bitacoraPorServidor"));
    EXPECT_FALSE(tiene(*d, "ultimaActividadUid"));
    EXPECT_TRUE(actividad("t1").empty());
}

TEST_F(Trabajo, LaTareaRecurrenteTieneUnaSolaSiguienteOcurrencia)
{
    const QDateTime vence(QDate(2026, 1, 31), QTime(10, 30));
    const TareaPtr t = crear("t1", mapa({{"titulo", "Cierre"},
                                         {"hecha", false},
                                         {"recurrencia", "mensual"},
                                         {"creadorUid", ana.toStdString()},
                                         {"responsables", lista({bea.toStdString()})},
                                         {"espacioId", "s1"},
                                         {"origen", "Ventas"},
                                         {"venceTs", ts(vence.toMSecsSinceEpoch())},
                                         {"recordatorios", lista({mapa({{"tipo", "antes"}, {"minutos", 30}})})},
                                         {"subtareas", lista({mapa({{"id", "s"}, {"texto", "a"}, {"hecha", true}})})}}));
    ASSERT_TRUE(t);
    store->completar(*t, ana, QStringLiteral("Ana"));
    // Waits for `siguienteId` and not for `hecha`: the completion sets `hecha`, while the id
    // appears when the service has made the next occurrence.
    auto d = esperarDoc(rutaTarea("t1"), [](const db::Document &d) { return d.get("siguienteId") != nullptr; });
    ASSERT_TRUE(d);
    const std::string siguiente = txt(*d, "siguienteId");
    // Read once, without waiting, so the test also requires that the new task is stored by the
    // time its id can be read in the old one.
    auto n = e.leer(rutaTarea(siguiente));
    ASSERT_TRUE(n);
    EXPECT_EQ(txt(*n, "estado"), "Pendiente");
    EXPECT_FALSE(n->get("hecha")->boolValue());
    EXPECT_EQ(txt(*n, "titulo"), "Cierre");
    EXPECT_EQ(txt(*n, "espacioId"), "s1");
    EXPECT_EQ(txt(*n, "origen"), "Ventas");
    EXPECT_EQ(txt(*n, "recurrencia"), "mensual");
    EXPECT_EQ(*n->get("responsables"), lista({bea.toStdString()}));
    EXPECT_EQ(*n->get("recordatorios"), lista({mapa({{"tipo", "antes"}, {"minutos", 30}})}));
    // The subtask was done in the completed task. It is carried over to the next occurrence but
    // starts undone.
    EXPECT_FALSE(n->get("subtareas")->arrayValue()[0].get("hecha")->boolValue());
    // The new task must not inherit the completion's mark, since it has not been completed itself.
    EXPECT_FALSE(tiene(*n, "siguientePorServidor"));
    // 31 January + one month: the last day of February, same time.
    EXPECT_EQ(local(n->get("venceTs")), QDateTime(QDate(2026, 2, 28), QTime(10, 30)));

    // Reopen, complete again: still one occurrence.
    ASSERT_TRUE(esperarQue([&] { return store->tarea("t1")->hecha; }));
    store->reabrir(*store->tarea("t1"), ana, QStringLiteral("Ana"));
    // Without this wait the store could still show the first completion, and the check after the
    // second `completar` would pass on that old state.
    ASSERT_TRUE(esperarQue([&] { return store->tarea("t1") && !store->tarea("t1")->hecha; }));
    store->completar(*store->tarea("t1"), ana, QStringLiteral("Ana"));
    ASSERT_TRUE(esperarQue([&] { return store->tarea("t1")->hecha; }));
    // The same completion written again by another client: nothing new either.
    ASSERT_TRUE(e.escribir(rutaTarea("t1"), e.leer(rutaTarea("t1"))->fields()));
    // An extra occurrence that should not appear cannot be waited for by condition, so a fixed
    // time is given for it to show up before counting.
    girar(100);
    // The two tasks are t1 and its one next occurrence; a repeat made by either later write would
    // give three.
    EXPECT_EQ(consultar("empresas/e1/tareas").size(), 2u);
    EXPECT_EQ(txt(*e.leer(rutaTarea("t1")), "siguienteId"), siguiente);
}

TEST_F(Trabajo, VencimientoDeLaSiguienteOcurrencia)
{
    // One recurrence with the due date it must lead to. With a due date, the next one is counted
    // from that date: daily turns 5 March 08:00 into 6 March 08:00, and weekly into 12 March
    // 08:00, whatever day the task is completed.
    struct Caso {
        const char *recurrencia;
        // Empty when the task has no `venceTs`. The next due date is then counted from the day of
        // completion, at 09:00: a daily task completed on 10 April at 17:20 is next due on 11
        // April at 09:00.
        std::optional<QDateTime> vence;
        // Receives the completion time, because the cases without a due date cannot know their
        // result beforehand. The cases with one ignore it.
        std::function<QDateTime(const QDateTime &hecha)> esperado;
    } casos[] = {
        {"diario", QDateTime(QDate(2026, 3, 5), QTime(8, 0)), [](const QDateTime &) { return QDateTime(QDate(2026, 3, 6), QTime(8, 0)); }},
        {"semanal", QDateTime(QDate(2026, 3, 5), QTime(8, 0)), [](const QDateTime &) { return QDateTime(QDate(2026, 3, 12), QTime(8, 0)); }},
        {"diario", std::nullopt, [](const QDateTime &h) { return QDateTime(h.date().addDays(1), QTime(9, 0)); }},
        {"mensual", std::nullopt, [](const QDateTime &h) { return QDateTime(h.date().addMonths(1), QTime(9, 0)); }},
    };
    int i = 0;
    for (const Caso &c : casos) {
        // The cases share one service, so each takes its own id, r0 to r3, and does not meet the
        // task of the case before.
        const std::string id = "r" + std::to_string(i++);
        db::MapEntries m{{"hecha", Value(false)}, {"recurrencia", Value(c.recurrencia)}};
        if (c.vence)
            m.emplace_back("venceTs", ts(c.vence->toMSecsSinceEpoch()));
        const TareaPtr t = crear(id, Value(m));
        ASSERT_TRUE(t) << id;
        store->completar(*t, ana, QStringLiteral("Ana"));
        auto d = esperarDoc(rutaTarea(id), [](const db::Document &d) { return d.get("siguienteId") != nullptr; });
        ASSERT_TRUE(d) << id;
        auto n = e.leer(rutaTarea(txt(*d, "siguienteId")));
        ASSERT_TRUE(n) << id;
        // The occurrence's creation time is the completion's commit time.
        EXPECT_EQ(local(n->get("venceTs")), c.esperado(local(n->get("ts")))) << id;
    }
}

TEST_F(Trabajo, LaUnicaNoTieneSiguienteOcurrencia)
{
    const TareaPtr t = crear("t1", mapa({{"hecha", false}, {"recurrencia", "unica"}}));
    ASSERT_TRUE(t);
    store->completar(*t, ana, QStringLiteral("Ana"));
    ASSERT_TRUE(esperarDoc(rutaTarea("t1"), [](const db::Document &d) { return d.get("hecha")->boolValue(); }));
    // No tasks exist before this test, so the single document is t1 itself.
    EXPECT_EQ(consultar("empresas/e1/tareas").size(), 1u);
}

TEST_F(Trabajo, LosAsignadosRecibenSuAvisoEnContadores)
{
    // ana assigns a task to bea and invites jefa to an event.
    ASSERT_TRUE(resultado(doc(rutaTarea("t1")).set(mapa({{"titulo", "x"},
                                                         {"hecha", false},
                                                         {"creadorUid", ana.toStdString()},
                                                         {"responsables", lista({ana.toStdString(), bea.toStdString()})}})))
                    .ok());
    // The event names its people in `invitados`, while the task uses `responsables`; both must
    // lead to an item in the recipient's counters.
    ASSERT_TRUE(resultado(doc("empresas/e1/eventos/ev1").set(mapa({{"titulo", "Junta"},
                                                                   {"creadorUid", ana.toStdString()},
                                                                   {"invitados", lista({jefa.toStdString()})}}))).ok());
    const auto item = [&](const QString &uid, const std::string &ruta) -> const Value * {
        // Static so that the document outlives the call, because the returned pointer points into
        // it. The next call replaces the document, so a pointer from an earlier call must not be
        // used after it.
        static std::optional<db::Document> d;
        d = e.leer("contadores/" + uid.toStdString());
        const Value *otros = d ? d->get("otros") : nullptr;
        // The full path of the task or event is a single key of the `otros` map, not a chain of
        // nested fields.
        return otros && otros->isMap() ? otros->get(ruta) : nullptr;
    };
    ASSERT_TRUE(esperarQue([&] { return item(bea, rutaTarea("t1")) != nullptr; }));
    const Value *t = item(bea, rutaTarea("t1"));
    EXPECT_EQ(*t->get("s"), Value("tarea"));
    EXPECT_EQ(*t->get("e"), Value("e1"));
    EXPECT_EQ(*t->get("cx"), Value(""));
    EXPECT_TRUE(t->get("ts")->isTimestamp());
    // ana is among the task's `responsables` too, so her missing item comes from being the one who
    // assigns. It is checked after bea's item has arrived, and this call ends the use of `t`.
    EXPECT_EQ(item(ana, rutaTarea("t1")), nullptr);   // not for whoever assigns it
    ASSERT_TRUE(esperarQue([&] { return item(jefa, "empresas/e1/eventos/ev1") != nullptr; }));
    EXPECT_EQ(*item(jefa, "empresas/e1/eventos/ev1")->get("s"), Value("evento"));
}

TEST_F(Trabajo, ReglasDeBorradoYResponsables)
{
    ASSERT_TRUE(e.escribir(rutaTarea("t1"), mapa({{"creadorUid", ana.toStdString()},
                                                  {"responsables", lista({bea.toStdString()})},
                                                  {"hecha", false}})));
    ASSERT_TRUE(e.escribir(rutaTarea("t2"), mapa({{"creadorUid", ana.toStdString()}, {"hecha", false}})));
    ASSERT_TRUE(e.escribir(rutaTarea("t3"), mapa({{"creadorUid", bea.toStdString()}, {"hecha", false}})));
    // Tries to hand the task over to jefa. Where it is allowed it really changes the document,
    // which the later cases build on.
    const auto cambiarResponsables = [&](const std::string &id) {
        return doc(rutaTarea(id)).update({{db::FieldPath{"responsables"}, lista({jefa.toStdString()})}});
    };
    // One write attempt and whether the rules let it through. `escritura` is a function so that
    // building the table writes nothing; `escribirComo` runs it after signing in as `quien`.
    struct Caso {
        const char *nombre;
        QString quien;
        std::function<db::Async<db::Status>()> escritura;
        bool permitida;
    } casos[] = {
        {"una responsable cambia los responsables", bea, [&] { return cambiarResponsables("t1"); }, false},
        {"una responsable cambia otro campo", bea,
         [&] { return doc(rutaTarea("t1")).update({{db::FieldPath{"estado"}, Value("En progreso")}}); }, true},
        {"un miembro ajeno borra", bea, [&] { return doc(rutaTarea("t2")).deleteDocument(); }, false},
        {"la creadora cambia los responsables", ana, [&] { return cambiarResponsables("t1"); }, true},
        {"una administradora cambia los responsables", jefa, [&] { return cambiarResponsables("t3"); }, true},
        {"una responsable borra", jefa, [&] { return doc(rutaTarea("t1")).deleteDocument(); }, true},
        {"la creadora borra", ana, [&] { return doc(rutaTarea("t2")).deleteDocument(); }, true},
        {"una administradora borra", jefa, [&] { return doc(rutaTarea("t3")).deleteDocument(); }, true},
    };
    // The order of the cases matters, as they share the documents. t1 starts with bea as
    // responsible, passes to jefa when ana changes it, and is then deleted by jefa. The refused
    // deletion of t2 comes before the one by its creator, so it meets a task that still exists.
    for (const Caso &c : casos) {
        const db::Status s = escribirComo(c.quien, c.escritura);
        EXPECT_EQ(s.ok(), c.permitida) << c.nombre;
        if (!c.permitida) {
            // The code is checked as well, so that a failure for another reason, such as the
            // sign-in, does not count as a refusal by the rules.
            EXPECT_EQ(s.error().code(), db::Code::PermissionDenied) << c.nombre;
        }
    }
}

TEST_F(Trabajo, EliminarAvisaUnaVezCuandoSeNiega)
{
    // bea created the task and nobody is responsible for it, so ana, who is signed in, has no
    // right to delete it.
    ASSERT_TRUE(e.escribir(rutaTarea("t1"), mapa({{"creadorUid", bea.toStdString()}, {"hecha", false}})));
    ASSERT_TRUE(esperarQue([&] { return store->tarea("t1") != nullptr; }));
    int negadas = 0;
    store->eliminar(*store->tarea("t1"), [&] { ++negadas; });
    ASSERT_TRUE(esperarQue([&] { return negadas > 0; }));
    // The first call ended the wait above; this pause leaves time for a second one, which would
    // make the count 2.
    girar(50);
    EXPECT_EQ(negadas, 1);
    EXPECT_TRUE(e.leer(rutaTarea("t1")).has_value());
}

TEST_F(Trabajo, ReglasDeLaBitacora)
{
    ASSERT_TRUE(e.escribir(rutaTarea("t1"), mapa({{"hecha", false}})));
    const std::string col = rutaTarea("t1") + "/actividad";
    ASSERT_TRUE(e.escribir(col + "/de-bea", mapa({{"uid", bea.toStdString()}, {"participantes", lista({bea.toStdString()})}})));
    // Builds an entry in the name of `uid`, whoever is signed in. Signed by its own user it is
    // valid, as the last case shows, so the refused cases fail because of who writes it or because
    // the entry already exists.
    const auto entrada = [&](const QString &uid) {
        return mapa({{"uid", uid.toStdString()}, {"tipo", "comentado"}, {"participantes", lista({uid.toStdString()})}});
    };
    struct Caso {
        const char *nombre;
        QString quien;
        std::function<db::Async<db::Status>()> escritura;
        bool permitida;
    } casos[] = {
        {"en nombre de otra", ana, [&] { return doc(col + "/a1").set(entrada(bea)); }, false},
        {"cambiar una entrada", bea, [&] { return doc(col + "/de-bea").set(entrada(bea)); }, false},
        {"borrar una entrada", bea, [&] { return doc(col + "/de-bea").deleteDocument(); }, false},
        {"la propia", ana, [&] { return doc(col + "/a2").set(entrada(ana)); }, true},
    };
    for (const Caso &c : casos) {
        const db::Status s = escribirComo(c.quien, c.escritura);
        EXPECT_EQ(s.ok(), c.permitida) << c.nombre;
    }
    // Outside the task, each one sees the entries he takes part in.
    ASSERT_EQ(e.entrar("bea@ejemplo.com"), bea);
    // The group query covers the `actividad` collections of the different tasks and carries no
    // filter of its own. By now t1 holds de-bea and ana's a2; bea gets de-bea alone, because her
    // uid is in its `participantes`. `Source::Server` asks the service instead of relying on what
    // the client has kept.
    const auto grupo = resultado(e.db->collectionGroup("actividad").get(db::Source::Server));
    ASSERT_TRUE(grupo.ok()) << grupo.error().message();
    EXPECT_EQ(ids(*grupo), std::vector<std::string>{"de-bea"});
    // A stranger to the company is refused even his own entry.
    const QString otro = e.entrar("otro@ejemplo.com");
    ASSERT_FALSE(otro.isEmpty());
    EXPECT_FALSE(resultado(doc(col + "/o1").set(entrada(otro))).ok());
}

TEST_F(Trabajo, ReglasDeBorradoDeMetasYEspacios)
{
    // Goals and spaces follow the same deletion rules, so the same four cases run on both
    // collections.
    for (const char *c : {"metas", "espacios"}) {
        const std::string base = std::string("empresas/e1/") + c + "/";
        ASSERT_TRUE(e.escribir(base + "de-ana", mapa({{"creadorUid", ana.toStdString()}})));
        // The person in charge is a single uid in `responsableUid`, unlike the list of
        // `responsables` in a task.
        ASSERT_TRUE(e.escribir(base + "a-cargo-de-bea", mapa({{"creadorUid", ana.toStdString()}, {"responsableUid", bea.toStdString()}})));
        ASSERT_TRUE(e.escribir(base + "otra", mapa({{"creadorUid", ana.toStdString()}})));
        struct Caso {
            const char *nombre;
            QString quien;
            std::string id;
            bool permitida;
        } casos[] = {
            {"un miembro ajeno", bea, "de-ana", false},
            {"su responsable", bea, "a-cargo-de-bea", true},
            {"quien la creó", ana, "de-ana", true},
            {"una administradora", jefa, "otra", true},
        };
        // bea's refused attempt on de-ana must run before ana's own deletion, which removes the
        // document.
        for (const Caso &k : casos) {
            const db::Status s = escribirComo(k.quien, [&] { return doc(base + k.id).deleteDocument(); });
            EXPECT_EQ(s.ok(), k.permitida) << c << ": " << k.nombre;
        }
    }
}

TEST_F(Trabajo, UnaEscrituraRechazadaNoDejaLineaEnLaBitacora)
{
    const TareaPtr t = crear("t1", mapa({{"titulo", "x"}, {"hecha", false}}));
    ASSERT_TRUE(t);
    // The task goes away before the action: its update fails, and no line is written (nor
    // is the task brought back by the log's stamp).
    db::Batch b;
    // The deletion goes straight to the service, past the client, while `t` still holds the task
    // as it was before.
    b.mutations.push_back(db::Mutation::deleteDocument(db::Path::parse(rutaTarea("t1")).value()));
    ASSERT_TRUE(e.servicio().confirmarAhora(service::Identidad::delServidor(), b).ok());
    store->comenzar(*t, ana, QStringLiteral("Ana"));
    // Nothing is expected to appear, so there is no condition to wait for; the fixed time lets a
    // stray line or a recreated task show itself.
    girar(300);
    EXPECT_TRUE(actividad("t1").empty());
    EXPECT_FALSE(e.leer(rutaTarea("t1")).has_value());

    // Accepted: the line follows.
    const TareaPtr u = crear("t2", mapa({{"titulo", "y"}, {"hecha", false}, {"estado", "Pendiente"}}));
    ASSERT_TRUE(u);
    store->comenzar(*u, ana, QStringLiteral("Ana"));
    // The same action on an existing task does leave a line, which shows that the empty log above
    // comes from the rejected update and not from an action that never logs.
    ASSERT_TRUE(esperarQue([&] { return actividad("t2").size() == 1; }));
    const db::Document l = actividad("t2")[0];
    EXPECT_EQ(txt(l, "tipo"), "comenzado");
    EXPECT_EQ(txt(l, "empresaId"), "e1");
    EXPECT_EQ(txt(l, "titulo"), "y");
    // ana is the sole participant, as the task has no creator or responsible. This list is what
    // lets her find the entry outside the task, as the group query in `ReglasDeLaBitacora` does
    // for bea.
    EXPECT_EQ(*l.get("participantes"), lista({ana.toStdString()}));
}

// Giving tasks to a colleague in a loop: after the service's burst a task is refused for its
// pace, nothing of it is stored, and the work screen's notice says so in the service's sentence;
// a task for oneself still goes in.
TEST_F(Trabajo, AsignarSinFinLoDiceElAviso)
{
    // The model brings its own task store, reached through `modelo.tareas()`, and works on the
    // same client as the fixture.
    TrabajoModelo modelo(*e.db);
    modelo.iniciar(QStringLiteral("e1"), ana, QStringLiteral("Ana"));
    BorradorTarea b;
    b.titulo = QStringLiteral("Urgente");
    b.responsables = {bea};
    // `guardar` returns true for all 40 tasks, including those the service refuses later. The
    // refusal arrives afterwards and shows in `aviso()`, not in this result.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(modelo.tareas().guardar(b, std::nullopt, ana, QStringLiteral("Ana"), {}));
    ASSERT_TRUE(esperarQue([&] { return modelo.aviso().has_value(); }, 10000));
    EXPECT_EQ(*modelo.aviso(), TrabajoModelo::kAvisoTareasSeguidas);
    // The check above compares the notice with the constant; this one pins the wording of the
    // constant, so a change of the sentence is noticed too.
    EXPECT_EQ(TrabajoModelo::kAvisoTareasSeguidas,
              QStringLiteral("Has asignado demasiadas tareas seguidas. Espera un minuto y vuelve a intentarlo."));
    // The count is taken once no write is waiting for its answer; earlier, tasks still on their
    // way could raise it after it was read.
    ASSERT_TRUE(esperarQue([&] { return e.db->pendingWriteCount() == 0; }, 10000));
    const std::size_t guardadas = consultar("empresas/e1/tareas").size();
    // A range and not an exact number: at least 30 must go in and at least one must be refused.
    // With 33 stored, for example, 7 were refused and left no document.
    EXPECT_GE(guardadas, 30u);
    EXPECT_LT(guardadas, 40u);
    // The same draft, now for ana herself, is stored although the pace for giving tasks to others
    // has just been exceeded.
    b.responsables = {ana};
    ASSERT_TRUE(modelo.tareas().guardar(b, std::nullopt, ana, QStringLiteral("Ana"), {}));
    // Exactly one more than before: the new task went in, and none of the refused ones was stored
    // later.
    ASSERT_TRUE(esperarQue([&] { return consultar("empresas/e1/tareas").size() == guardadas + 1; }));
}
