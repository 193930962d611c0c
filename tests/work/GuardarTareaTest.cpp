// Saving from the editor against a real service: the new task's document, the edit that sends
// only what changed, and the refused change of responsible people.
#include "EntornoTareas.h"

using namespace doc;

namespace {

using Guardar = EntornoTareas;

// Gives an empty string when the field is missing or holds another type, so a comparison with
// expected text fails cleanly instead of dereferencing null.
std::string txt(const db::Document &d, std::string_view k)
{
    const Value *v = d.get(k);
    return v && v->isString() ? v->stringValue() : std::string();
}

} // namespace

TEST_F(Guardar, UnaTareaNuevaAsignadaAOtra)
{
    BorradorTarea b;
    // The spaces and the line break around the title must be gone in the stored document.
    b.titulo = "  Informe \n";
    b.responsables = {"bea", "", "bea"};
    // Each person ends up in one role, the stronger one first: bea is already responsable and
    // drops out here, carla is corresponsable and drops out of the observers. Repeated and empty
    // ids in the list above vanish too. Ana, who assigns the task without a role in it, is added
    // as the last observer.
    b.corresponsables = {"bea", "carla"};
    b.observadores = {"carla", "dani"};
    b.conFecha = false;
    // An hour without a date means nothing, so conHora must be stored as false although the draft
    // says true.
    b.conHora = true;
    // The first row is trimmed and kept, the second is blank and dropped. The first is marked done
    // in the draft, yet a new task stores it as not done.
    b.subtareas = {FilaSubtarea{"f1", " Datos ", true, {}, {}, {}}, FilaSubtarea{"f2", "   ", false, {}, {}, {}}};
    // No previous task means a new one. The id comes back at once, while the document is awaited
    // below.
    const std::optional<QString> id = store->guardar(b, std::nullopt, ana, "Ana", {});
    ASSERT_TRUE(id);
    std::optional<db::Document> d;
    // The condition also assigns d, so once the wait succeeds the document is there for the checks
    // that follow.
    ASSERT_TRUE(esperarQue([&] { return (d = e.leer(ruta(id->toStdString()))).has_value(); }));
    EXPECT_EQ(txt(*d, "titulo"), "Informe");
    EXPECT_EQ(*d->get("responsables"), lista({"bea"}));
    EXPECT_EQ(*d->get("corresponsables"), lista({"carla"}));
    EXPECT_EQ(*d->get("observadores"), lista({"dani", ana.toStdString()}));
    // Whoever carries out the task must accept it, responsables and corresponsables alike; the
    // observers have no entry.
    EXPECT_EQ(*d->get("aceptacion"), mapa({{"bea", "pendiente"}, {"carla", "pendiente"}}));
    EXPECT_EQ(txt(*d, "asignadoUid"), "bea");
    EXPECT_EQ(txt(*d, "asignadorUid"), ana.toStdString());
    EXPECT_EQ(txt(*d, "estadoAsignacion"), "pendiente");
    // The date is stored as an explicit null, so the field is present and get returns a value that
    // can be dereferenced.
    EXPECT_TRUE(d->get("venceTs")->isNull());
    EXPECT_FALSE(d->get("conHora")->boolValue());
    EXPECT_FALSE(d->get("retrasada")->boolValue());
    const db::Array &subs = d->get("subtareas")->arrayValue();
    ASSERT_EQ(subs.size(), 1u);
    EXPECT_EQ(*subs[0].get("texto"), Value("Datos"));
    EXPECT_FALSE(subs[0].get("hecha")->boolValue());
    // The stored id is a new one of 36 characters, not the "f1" of the editor's row.
    EXPECT_EQ(subs[0].get("id")->stringValue().size(), 36u);
    ASSERT_TRUE(esperarQue([&] { return notas(id->toStdString()).size() == 1; }));
    EXPECT_EQ(notas(id->toStdString()), std::vector<std::string>{"Creó la tarea"});

    // Nothing without a title.
    b.titulo = " \n ";
    EXPECT_FALSE(store->guardar(b, std::nullopt, ana, "Ana", {}).has_value());
}

TEST_F(Guardar, FechaYPersonaSola)
{
    BorradorTarea b;
    b.titulo = "Sola";
    b.responsables = {ana};
    b.conFecha = true;
    // The draft has a time of day but does not ask for an hour, so 17:45 must be replaced by 09:00
    // local time on the same date.
    b.fecha = QDateTime(QDate(2031, 1, 2), QTime(17, 45));
    const std::optional<QString> id = store->guardar(b, std::nullopt, ana, "Ana", {});
    ASSERT_TRUE(id);
    std::optional<db::Document> d;
    ASSERT_TRUE(esperarQue([&] { return (d = e.leer(ruta(id->toStdString()))).has_value(); }));
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(d->get("venceTs")->timestampValue().toMillis()).toLocalTime(),
              QDateTime(QDate(2031, 1, 2), QTime(9, 0)));
    // Ana creates the task for herself, so nothing is assigned: the field is absent rather than
    // null, nobody has to accept, and she is not added as her own observer.
    EXPECT_EQ(d->get("asignadoUid"), nullptr);
    EXPECT_EQ(*d->get("aceptacion"), Value::emptyMap());
    EXPECT_EQ(txt(*d, "responsableUid"), ana.toStdString());
    EXPECT_EQ(*d->get("observadores"), lista({}));
}

TEST_F(Guardar, UnaEdicionSinCambiarPersonasNoTocaLaAsignacion)
{
    // The stored task is already assigned and accepted by bea. The time and the acceptance are the
    // values that a careless edit would reset to a new, pending assignment.
    const TareaPtr t = crear("t1", mapa({{"hecha", false}, {"titulo", "x"}, {"creadorUid", ana.toStdString()},
                                         {"responsables", lista({"bea"})}, {"asignadoUid", "bea"},
                                         {"asignadaTs", ts(kT0)}, {"estadoAsignacion", "aceptada"},
                                         {"aceptacion", mapa({{"bea", "aceptada"}})}, {"notas", "vieja"}}));
    ASSERT_TRUE(t);
    BorradorTarea b;
    b.titulo = "Nuevo título";
    b.descripcion = "nueva";
    b.responsables = {"bea"};
    ASSERT_TRUE(store->guardar(b, *t, ana, "Ana", {}));
    std::optional<db::Document> d;
    // The document existed before the save, so waiting for it to be readable would prove nothing;
    // the new title shows that the edit has arrived.
    ASSERT_TRUE(esperarQue([&] { return (d = e.leer(ruta("t1"))) && txt(*d, "titulo") == "Nuevo título"; }));
    EXPECT_EQ(*d->get("asignadaTs"), ts(kT0));
    EXPECT_EQ(*d->get("aceptacion"), mapa({{"bea", "aceptada"}}));
    // This is the old text field of the document, which is gone after saving a description. The
    // notas helper used below reads the activity lines instead.
    EXPECT_EQ(d->get("notas"), nullptr);
    ASSERT_TRUE(esperarQue([&] { return notas("t1").size() == 1; }));
    EXPECT_EQ(notas("t1"), std::vector<std::string>{"Editó la tarea"});

    // Adding a responsable: the people change is logged too (Carla, and Ana who now follows it).
    b.responsables = {"bea", "carla"};
    // The previous state is taken from the store again, so that the second edit is compared with
    // the task after the first one and not with the task as created.
    ASSERT_TRUE(store->guardar(b, *store->tarea("t1"), ana, "Ana", {}));
    // One line is left from the first save and two come from the second.
    ASSERT_TRUE(esperarQue([&] { return notas("t1").size() == 3; }));
    EXPECT_EQ(notas("t1"), (std::vector<std::string>{"Cambió el reparto: sumó 2", "Editó la tarea", "Editó la tarea"}));
}

TEST_F(Guardar, UnCambioDeResponsablesRechazadoAvisaYNoDejaLinea)
{
    // The task is Carla's: Ana may edit it but not change who carries it out.
    const TareaPtr t = crear("t1", mapa({{"hecha", false}, {"titulo", "x"}, {"creadorUid", "carla"}, {"responsables", lista({"bea"})}}));
    ASSERT_TRUE(t);
    int negadas = 0;
    // The refusal arrives through this callback and not through the result of guardar, which still
    // returns an id below.
    store->alNegarReparto = [&] { ++negadas; };
    BorradorTarea b;
    b.titulo = "x";
    b.responsables = {ana};
    ASSERT_TRUE(store->guardar(b, *t, ana, "Ana", {}));
    ASSERT_TRUE(esperarQue([&] { return negadas == 1; }));
    // Waiting for one notice does not show that there is no second one. The extra turn gives a
    // repeated notice or a late activity line time to appear before their absence is checked.
    girar(200);
    EXPECT_EQ(negadas, 1);
    EXPECT_TRUE(notas("t1").empty());
    EXPECT_EQ(campo("t1", "responsables"), lista({"bea"}));
}

// The editor's copy of a stored task: fresh row ids that point at the stored subtasks (also two
// that share an id), no reminders and no attachments; saved unchanged, it keeps the subtasks, the
// reminders and the attachments the document holds.
TEST_F(Guardar, LaCopiaDeUnaTareaGuardadaYSuGuardado)
{
    // The first two subtasks share the id "s1" but differ in text, mark and time, so a copy that
    // looked them up by id would mix them up.
    const Value sub1 = mapa({{"id", "s1"}, {"texto", "Datos"}, {"hecha", true}, {"ts", ts(kT0)}});
    const Value sub2 = mapa({{"id", "s1"}, {"texto", "Gráficos"}, {"hecha", false}, {"ts", ts(kT0 + 1)}});
    const Value sub3 = mapa({{"id", "s3"}, {"texto", "Enviar"}, {"hecha", false}, {"responsableUid", "bea"}, {"ts", ts(kT0 + 2)}});
    const Value recordatorio = mapa({{"tipo", "antes"}, {"minutos", std::int64_t(30)}});
    const Value adjunto = mapa({{"tipo", "imagen"}, {"url", "https://x/a.png"}, {"nombre", "a.png"}});
    const TareaPtr t = crear("t1", mapa({{"hecha", false}, {"titulo", "Informe"}, {"creadorUid", ana.toStdString()},
                                         {"responsables", lista({ana.toStdString()})}, {"conHora", true},
                                         {"venceTs", ts(kT0 + 3600000)}, {"subtareas", lista({sub1, sub2, sub3})},
                                         {"recordatorios", lista({recordatorio})}, {"adjuntos", lista({adjunto})}}));
    ASSERT_TRUE(t);
    // These sizes are asserted because the loop below indexes both lists.
    ASSERT_EQ(t->subtareas.size(), 3);
    ASSERT_EQ(t->recordatorios.size(), 1);
    const BorradorTarea b = borradorDeTarea(*t);
    EXPECT_TRUE(b.conFecha);
    EXPECT_TRUE(b.conHora);
    EXPECT_EQ(b.fecha, *t->venceTs);
    ASSERT_EQ(b.subtareas.size(), 3);
    QSet<QString> filas;
    for (qsizetype i = 0; i < 3; ++i) {
        const FilaSubtarea &f = b.subtareas[i];
        const Subtarea &s = t->subtareas[i];
        EXPECT_FALSE(f.id.isEmpty()) << i;
        // The row's id is its own and the stored one travels in idPersistido, which links the row
        // back to its subtask when saving.
        EXPECT_NE(f.id, s.id) << i;
        filas.insert(f.id);
        EXPECT_EQ(f.idPersistido, s.id) << i;
        EXPECT_EQ(f.texto, s.texto) << i;
        EXPECT_EQ(f.hecha, s.hecha) << i;
        EXPECT_EQ(f.responsableUid, s.responsableUid) << i;
    }
    EXPECT_EQ(filas.size(), 3);   // each row its own, though two subtasks share "s1"
    EXPECT_NE(b.subtareas[0], borradorDeTarea(*t).subtareas[0]);   // the same subtask, another row
    // The draft leaves both lists empty although the task holds one of each. An empty list must
    // therefore not be saved as a removal, which the end of this test checks.
    EXPECT_TRUE(b.recordatorios.isEmpty());
    EXPECT_TRUE(b.adjuntos.isEmpty());

    // Without a due date: no date, and `fecha` is the moment the copy was made.
    Tarea sinFecha = *t;
    sinFecha.venceTs.reset();
    // The copy reads the clock itself, so its date cannot be known exactly; it has to fall between
    // a reading taken before and one taken after.
    const QDateTime antes = QDateTime::currentDateTime();
    const BorradorTarea c = borradorDeTarea(sinFecha);
    EXPECT_FALSE(c.conFecha);
    EXPECT_GE(c.fecha, antes);
    EXPECT_LE(c.fecha, QDateTime::currentDateTime());

    // Saved with a new title only: the document keeps its three subtasks (their ids, marks and
    // times), its reminder and its attachment.
    BorradorTarea editada = b;
    editada.titulo = "Informe final";
    ASSERT_TRUE(store->guardar(editada, *t, ana, "Ana", {}));
    std::optional<db::Document> d;
    ASSERT_TRUE(esperarQue([&] { return (d = e.leer(ruta("t1"))) && txt(*d, "titulo") == "Informe final"; }));
    EXPECT_EQ(*d->get("recordatorios"), lista({recordatorio}));
    EXPECT_EQ(*d->get("adjuntos"), lista({adjunto}));
    const db::Array &subs = d->get("subtareas")->arrayValue();
    ASSERT_EQ(subs.size(), 3u);
    // The subtask keeps its stored id, mark and time, unlike in a new task, where the id is made
    // afresh and the mark is cleared.
    EXPECT_EQ(*subs[0].get("id"), Value("s1"));
    EXPECT_EQ(*subs[0].get("hecha"), Value(true));
    EXPECT_EQ(*subs[0].get("ts"), ts(kT0));
    EXPECT_EQ(*subs[2].get("id"), Value("s3"));
    EXPECT_EQ(*subs[2].get("responsableUid"), Value("bea"));
    EXPECT_EQ(*subs[2].get("ts"), ts(kT0 + 2));
}
