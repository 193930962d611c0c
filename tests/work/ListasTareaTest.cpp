// Subtasks, comments, reminders and attachments of a task against a real service: what each
// action leaves in the document and the log, and that a rewrite of a list keeps what somebody
// else changed meanwhile.
#include "work/TareasStore.h"

#include "EntornoTareas.h"

#include <gtest/gtest.h>

using namespace doc;

namespace {

using Listas = EntornoTareas;

// Builds a subtask with exactly three fields. The tests compare whole lists by value, so a rewrite
// that adds, drops or renames a field in an entry it was not asked to touch makes the comparison
// fail.
Value sub(const char *id, const char *texto, bool hecha = false)
{
    return mapa({{"id", id}, {"texto", texto}, {"hecha", hecha}});
}

} // namespace

TEST_F(Listas, MarcarUnaSubtareaConservaLoQueOtroCambio)
{
    // t stays as it is here for the whole test: two subtasks, neither ticked. The stores calls
    // below all receive this copy, never a refreshed one.
    const TareaPtr t = crear("t1", mapa({{"hecha", false}, {"titulo", "Mudanza"}, {"subtareas", lista({sub("a", "Cajas"), sub("b", "Camión")})}}));
    ASSERT_TRUE(t);
    // Meanwhile somebody else ticks b and adds c; the screen still holds the old copy.
    ASSERT_TRUE(e.escribir(ruta("t1"), mapa({{"hecha", false}, {"titulo", "Mudanza"},
                                             {"subtareas", lista({sub("a", "Cajas"), sub("b", "Camión", true), sub("c", "Llaves")})}})));
    // The copy passed in has b unticked and no c, yet the expected list has b ticked and c
    // present. The result therefore has to come from the list as stored, with only a flipped from
    // false to true.
    store->alternarSubtarea(*t, "a");
    // The log line is the signal that the action went through, so the list is read only after it
    // appears.
    ASSERT_TRUE(esperarQue([&] { return notas("t1").size() == 1; }));
    EXPECT_EQ(campo("t1", "subtareas"), lista({sub("a", "Cajas", true), sub("b", "Camión", true), sub("c", "Llaves")}));
    EXPECT_EQ(notas("t1"), std::vector<std::string>{"Completó la subtarea: Cajas"});

    // Removing keeps the others as stored; an id that is not in the task writes nothing.
    store->quitarSubtarea(*t, "b", ana, "Ana");
    // The log accumulates: the line of the earlier tick is still there, so the removal makes two.
    ASSERT_TRUE(esperarQue([&] { return notas("t1").size() == 2; }));
    EXPECT_EQ(campo("t1", "subtareas"), lista({sub("a", "Cajas", true), sub("c", "Llaves")}));
    store->quitarSubtarea(*t, "zz", ana, "Ana");
    store->alternarSubtarea(*t, "zz");
    // A write that must not happen gives nothing to wait for. The loop runs for a fixed 200 ms so
    // that a stray one would have time to show, and the count must still be 2.
    girar(200);
    EXPECT_EQ(notas("t1").size(), 2u);
}

TEST_F(Listas, QuitarAdjuntosYComentariosConservaLosNuevos)
{
    // Built once and stored by both writes, so the comment in the old copy and the one in the
    // rewritten document are equal, timestamp included.
    const Value c1 = mapa({{"uid", ana.toStdString()}, {"texto", "viejo"}, {"ts", ts(kT0)}});
    const TareaPtr t = crear("t1", mapa({{"hecha", false},
                                         {"adjuntos", lista({mapa({{"url", "u1"}, {"tipo", "foto"}}), mapa({{"url", "u2"}})})},
                                         {"comentarios", lista({c1})},
                                         {"recordatorios", lista({mapa({{"tipo", "antes"}, {"minutos", 30}}), mapa({{"tipo", "diario"}, {"hora", "08:00"}})})}}));
    ASSERT_TRUE(t);
    const Value c2 = mapa({{"uid", "bea"}, {"texto", "nuevo"}, {"ts", ts(kT0 + 1000)}});
    ASSERT_TRUE(e.escribir(ruta("t1"), mapa({{"hecha", false},
                                             {"adjuntos", lista({mapa({{"url", "u1"}, {"tipo", "foto"}}), mapa({{"url", "u2"}}), mapa({{"url", "u3"}})})},
                                             {"comentarios", lista({c1, c2})},
                                             {"recordatorios", lista({mapa({{"tipo", "antes"}, {"minutos", 30}}), mapa({{"tipo", "diario"}, {"hora", "08:00"}})})}})));
    // The entries are picked by position in the old copy but stand for their content: u1, the
    // comment "viejo" and the daily reminder. The entries added meanwhile, u3 and c2, are unknown
    // to that copy and must survive.
    store->quitarAdjunto(*t, t->adjuntos[0]);
    store->borrarComentario(*t, t->comentarios[0]);
    store->quitarRecordatorio(*t, t->recordatorios[1]);
    // Each list gets a wait of its own, as one being shortened says nothing about the others.
    // Attachments go from 3 to 2, comments and reminders from 2 to 1.
    ASSERT_TRUE(esperarQue([&] { return campo("t1", "recordatorios").arrayValue().size() == 1; }));
    ASSERT_TRUE(esperarQue([&] { return campo("t1", "comentarios").arrayValue().size() == 1; }));
    ASSERT_TRUE(esperarQue([&] { return campo("t1", "adjuntos").arrayValue().size() == 2; }));
    // u2 was stored with a url alone and must come back that way, with no default tipo or name
    // filled in by the rewrite.
    EXPECT_EQ(campo("t1", "adjuntos"), lista({mapa({{"url", "u2"}}), mapa({{"url", "u3"}})}));
    EXPECT_EQ(campo("t1", "comentarios"), lista({c2}));
    EXPECT_EQ(campo("t1", "recordatorios"), lista({mapa({{"tipo", "antes"}, {"minutos", 30}})}));
}

TEST_F(Listas, ComentarYAgregar)
{
    const TareaPtr t = crear("t1", mapa({{"hecha", false}, {"titulo", "x"}}));
    ASSERT_TRUE(t);
    // Blank text is accepted here because there is an attachment. The spaces are stored as an
    // empty string, and the log line describes the photo instead.
    store->comentar(*t, "  ", {MedioTarea{"foto", "https://f/1", "f.jpg", 0, 1.5, 2048, {}}}, ana, "Ana", "https://yo");
    ASSERT_TRUE(esperarQue([&] { return notas("t1").size() == 1; }));
    EXPECT_EQ(notas("t1"), std::vector<std::string>{"Envió una foto"});
    const Value c = campo("t1", "comentarios").arrayValue().at(0);
    EXPECT_EQ(*c.get("texto"), Value(""));
    EXPECT_EQ(*c.get("adjuntos"), lista({mapa({{"tipo", "foto"}, {"url", "https://f/1"}, {"nombre", "f.jpg"}, {"ar", 1.5}, {"tamano", 2048}})}));
    // Nothing to say and nobody to say it: nothing written.
    store->comentar(*t, "   ", {}, ana, "Ana", "");
    // The first call has an author but no content, the second has content but an empty uid.
    // Neither is waited for: the count of one comment at the end of the test covers both, after
    // the later writes have landed.
    store->comentar(*t, "hola", {}, QString(), "Ana", "");
    RecordatorioTarea r;
    r.tipo = "antes";
    r.minutos = 15;
    store->agregarRecordatorio(*t, r);
    store->agregarAdjunto(*t, MedioTarea{"archivo", "https://f/2", "", 0, std::nullopt, 0, {}});
    ASSERT_TRUE(esperarQue([&] { return campo("t1", "adjuntos").isArray(); }));
    ASSERT_TRUE(esperarQue([&] { return campo("t1", "recordatorios").isArray(); }));
    EXPECT_EQ(campo("t1", "recordatorios"), lista({mapa({{"minutos", 15}, {"tipo", "antes"}})}));
    // The empty name, the missing ratio and the zero size leave no keys behind; only tipo and url
    // are stored.
    EXPECT_EQ(campo("t1", "adjuntos"), lista({mapa({{"tipo", "archivo"}, {"url", "https://f/2"}})}));
    EXPECT_EQ(campo("t1", "comentarios").arrayValue().size(), 1u);
}

TEST_F(Listas, DuplicarYPromover)
{
    const TareaPtr t = crear("t1", mapa({{"hecha", false},
                                         {"titulo", "Informe"},
                                         {"responsables", lista({"bea", "carla"})},
                                         {"observadores", lista({"obs"})},
                                         {"aceptacion", mapa({{"bea", "aceptada"}})},
                                         {"comentarios", lista({mapa({{"texto", "x"}})})},
                                         {"subtareas", lista({sub("a", "Datos", true), sub("b", "Gráficas")})}}));
    ASSERT_TRUE(t);
    const std::optional<QString> copia = store->duplicar(*t, ana, "Ana");
    ASSERT_TRUE(copia);
    auto d = e.leer(ruta(copia->toStdString()));
    // The id comes back without a guarantee that the document can be read yet, so d is read again
    // on each turn and keeps the last result for the checks below.
    ASSERT_TRUE(esperarQue([&] { return (d = e.leer(ruta(copia->toStdString()))).has_value(); }));
    EXPECT_EQ(*d->get("titulo"), Value("Informe (copia)"));
    EXPECT_EQ(*d->get("responsables"), lista({"bea", "carla"}));
    EXPECT_EQ(d->get("aceptacion"), nullptr);
    EXPECT_EQ(d->get("comentarios"), nullptr);
    // A reference into d, valid only while d is not assigned again.
    const db::Array &subs = d->get("subtareas")->arrayValue();
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_FALSE(subs[0].get("hecha")->boolValue());
    EXPECT_NE(*subs[0].get("id"), Value("a"));
    ASSERT_TRUE(esperarQue([&] { return notas(copia->toStdString()).size() == 1; }));
    EXPECT_EQ(notas(copia->toStdString()), std::vector<std::string>{"Duplicó una tarea"});

    const std::optional<QString> nueva = store->promoverSubtarea(*t, "b", ana, "Ana", {});
    ASSERT_TRUE(nueva);
    // Waits for both logs. The parent's count starts from zero because duplicating wrote its line
    // in the copy's log, not in t1's.
    ASSERT_TRUE(esperarQue([&] { return notas("t1").size() == 1 && notas(nueva->toStdString()).size() == 1; }));
    auto n = e.leer(ruta(nueva->toStdString()));
    ASSERT_TRUE(n);
    EXPECT_EQ(*n->get("titulo"), Value("Gráficas"));
    EXPECT_EQ(*n->get("responsables"), lista({"bea"}));   // the parent's first executor
    EXPECT_EQ(*n->get("origen"), Value("Informe"));
    EXPECT_EQ(*n->get("observadores"), lista({"obs"}));
    EXPECT_EQ(campo("t1", "subtareas"), lista({sub("a", "Datos", true)}));
    EXPECT_EQ(notas("t1"), std::vector<std::string>{"Promovió la subtarea a tarea: Gráficas"});
    EXPECT_EQ(notas(nueva->toStdString()), std::vector<std::string>{"Nació de una subtarea de: Informe"});
    // An id that is not there: nothing.
    EXPECT_FALSE(store->promoverSubtarea(*t, "zz", ana, "Ana", {}).has_value());
}

// A promotion the service refuses (Ana may not give tasks to others, and the subtask is Bea's)
// leaves the subtask in its parent and writes no log line.
TEST_F(Listas, UnaPromocionRechazadaDejaLaSubtarea)
{
    ASSERT_TRUE(e.escribir("empresas/e1/config/permisos",
                           mapa({{"personas", mapa({{ana.toStdString(), mapa({{"asignarTareas", false}})}})}})));
    // The subtask's own responsible, bea, is what turns the promotion into giving a task to
    // somebody else.
    const db::Value subs = lista({mapa({{"id", "a"}, {"texto", "Datos"}, {"hecha", false}, {"responsableUid", "bea"}})});
    const TareaPtr t = crear("t1", mapa({{"hecha", false}, {"titulo", "Informe"}, {"creadorUid", ana.toStdString()},
                                         {"subtareas", subs}}));
    ASSERT_TRUE(t);
    const std::optional<QString> nueva = store->promoverSubtarea(*t, "a", ana, "Ana", {});
    // An id is returned even though the write is refused later, so having one does not mean the
    // task exists.
    ASSERT_TRUE(nueva);
    // The refusal arrives asynchronously. Checking before the pending writes are down to zero
    // could see a state that is not yet settled.
    ASSERT_TRUE(esperarQue([&] { return e.db->pendingWriteCount() == 0; }));
    girar(200);
    EXPECT_FALSE(e.leer(ruta(nueva->toStdString())));
    EXPECT_EQ(campo("t1", "subtareas"), subs);
    EXPECT_TRUE(notas("t1").empty());
}

TEST(RecordatorioTarea, Descripcion)
{
    // Minutes use the largest unit that divides them exactly: 2880 / 1440 gives 2 days and 120 /
    // 60 gives 2 h, while 90 stays in minutes. 1440 is also 24 h, so days have to be tried before
    // hours. For "semanal", 12 is beyond the week and reads as domingo; it does not wrap round,
    // since 12 mod 7 = 5 would be a Friday when 3 is miércoles. An unknown type falls back to
    // "Recordatorio".
    struct Caso {
        RecordatorioTarea r;
        QString texto;
    } casos[] = {
        {{"antes", 2880, 0, 0, {}, 0}, "2 días antes"},
        {{"antes", 1440, 0, 0, {}, 0}, "1 día antes"},
        {{"antes", 120, 0, 0, {}, 0}, "2 h antes"},
        {{"antes", 90, 0, 0, {}, 0}, "90 min antes"},
        {{"diario", 0, 0, 0, "08:00", 0}, "Cada día a las 08:00"},
        {{"antesDia", 0, 0, 0, "08:00", 0}, "El mismo día a las 08:00"},
        {{"antesDia", 0, 1, 0, "08:00", 0}, "1 día antes a las 08:00"},
        {{"antesDia", 0, 3, 0, "08:00", 0}, "3 días antes a las 08:00"},
        {{"semanal", 0, 0, 3, "09:30", 0}, "Cada miércoles a las 09:30"},
        {{"semanal", 0, 0, 12, "09:30", 0}, "Cada domingo a las 09:30"},
        {{"mensual", 0, 0, 15, "10:00", 0}, "Cada mes el día 15 a las 10:00"},
        {{"raro", 0, 0, 0, {}, 0}, "Recordatorio"},
    };
    // A failed row does not stop the loop. The message adds only the type, which several rows
    // share, so the two texts printed tell which row it was.
    for (const Caso &c : casos)
        EXPECT_EQ(c.r.descripcion(), c.texto) << c.r.tipo.toStdString();
}
