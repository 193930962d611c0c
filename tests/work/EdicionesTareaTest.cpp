// The field edits of a task against a real service: the keys each leaves and its log line, the
// edits that change nothing, and the new due time of a moved task.
#include "EntornoTareas.h"

#include "model/TaCalendarioTrabajo.h"
#include "work/TiendasTrabajo.h"

using namespace doc;

namespace {

using Ediciones = EntornoTareas;

} // namespace

// Each case edits a task of its own through the store, then polls the service until the key holds
// the expected value. The log is checked after that, either for exactly one line or for none.
TEST_F(Ediciones, CadaEdicionSusCamposYSuLinea)
{
    const QDateTime vence(QDate(2030, 6, 10), QTime(14, 30, 45));
    // The stored name carries blanks on both sides, while the expected log line has them trimmed.
    QHash<QString, TipoTareaEmpresa> propios;
    propios.insert("auditoria", TipoTareaEmpresa{"auditoria", " Auditoría externa "});
    struct Caso {
        const char *nombre;
        // Receives the task as it was read at creation. The lambdas capture by reference, which
        // holds because they run while this test's locals are alive.
        std::function<void(const Tarea &)> editar;
        std::string clave;
        // A predicate instead of a plain value, since the "visto" case can only check that a
        // timestamp is there, not which one.
        std::function<bool(const Value &)> valor;
        std::string nota;   // empty: no line
    } casos[] = {
        {"prioridad", [&](const Tarea &t) { store->cambiarPrioridad(t, "Alta", ana, "Ana"); }, "prioridad",
         [](const Value &v) { return v == Value("Alta"); }, "Cambió la prioridad a Alta"},
        {"título", [&](const Tarea &t) { store->cambiarTitulo(t, "  Nuevo\n", ana, "Ana"); }, "titulo",
         [](const Value &v) { return v == Value("Nuevo"); }, "Cambió el título"},
        {"descripción", [&](const Tarea &t) { store->cambiarDescripcion(t, " Texto ", ana, "Ana"); }, "descripcion",
         [](const Value &v) { return v == Value("Texto"); }, "Editó la descripción"},
        {"tipo", [&](const Tarea &t) { store->cambiarTipo(t, "reunion", propios, ana, "Ana"); }, "tipoTarea",
         [](const Value &v) { return v == Value("reunion"); }, "Cambió el tipo a Reunión"},
        // A company's own type is named as the rows name it, not by its id.
        {"tipo propio", [&](const Tarea &t) { store->cambiarTipo(t, "auditoria", propios, ana, "Ana"); }, "tipoTarea",
         [](const Value &v) { return v == Value("auditoria"); }, "Cambió el tipo a Auditoría externa"},
        {"avance", [&](const Tarea &t) { store->fijarAvance(t, 140, ana, "Ana"); }, "avance",
         [](const Value &v) { return v == Value(100); }, "Reportó 100 % de avance"},
        {"quitar fecha", [&](const Tarea &t) { store->quitarFecha(t, ana, "Ana"); }, "venceTs",
         [](const Value &v) { return v.isNull(); }, "Quitó la fecha de vencimiento"},
        {"favorito", [&](const Tarea &t) { store->alternarFavorito(t); }, "favorito",
         [](const Value &v) { return v == Value(true); }, ""},
        {"recurrencia", [&](const Tarea &t) { store->cambiarRecurrencia(t, "semanal"); }, "recurrencia",
         [](const Value &v) { return v == Value("semanal"); }, ""},
        {"ubicación", [&](const Tarea &t) { store->cambiarUbicacion(t, " Oficina \n"); }, "ubicacion",
         [](const Value &v) { return v == Value("Oficina"); }, ""},
        {"tiempo", [&](const Tarea &t) { store->sumarTiempoEnfoque(t, 90); }, "tiempoSegundos",
         [](const Value &v) { return v == Value(100); }, ""},
        {"visto", [&](const Tarea &t) { store->marcarVisto(t.id, ana); }, "vistoPor",
         [&](const Value &v) { return v.isMap() && v.get(ana.toStdString()) && v.get(ana.toStdString())->isTimestamp(); }, ""},
    };
    int i = 0;
    for (const Caso &c : casos) {
        // A fresh document per case (t0, t1, ...) keeps one case's fields and log lines out of the
        // next one's counts.
        const std::string id = "t" + std::to_string(i++);
        // The seed differs from what the cases expect, so a match proves a write. The focus time
        // starts at 10 and the case adds 90, hence the expected 100; the progress case asks for
        // 140 and expects the cap of 100.
        const TareaPtr t = crear(id, mapa({{"hecha", false}, {"titulo", "Viejo"}, {"notas", "antes"}, {"tiempoSegundos", 10},
                                           {"venceTs", ts(vence.toMSecsSinceEpoch())}}));
        ASSERT_TRUE(t) << c.nombre;
        c.editar(*t);
        EXPECT_TRUE(esperarQue([&] { return c.valor(campo(id, c.clave)); })) << c.nombre;
        // The old key is read without waiting, so its removal must land no later than the new
        // text.
        if (c.clave == "descripcion") {
            EXPECT_FALSE(e.leer(ruta(id))->get("notas")) << "la clave vieja se borra";
        }
        if (!c.nota.empty()) {
            // The log line is awaited on its own, as it may arrive after the field.
            EXPECT_TRUE(esperarQue([&] { return notas(id).size() == 1; })) << c.nombre;
            EXPECT_EQ(notas(id), std::vector<std::string>{c.nota}) << c.nombre;
        } else {
            // A line that should not appear gives nothing to poll for. Checking at once would pass
            // even with one still on its way.
            girar(100);
            EXPECT_TRUE(notas(id).empty()) << c.nombre;
        }
    }
}

// Both tasks start at 14:30:45 on the 10th and move to the 12th at 08:15:20. The one with conHora
// ends at 08:15:20, the other at 14:30:00 on the new day, its seconds dropped.
TEST_F(Ediciones, FijarElVencimientoSegunTengaHora)
{
    const QDateTime vence(QDate(2030, 6, 10), QTime(14, 30, 45));
    const QDateTime nuevo(QDate(2030, 6, 12), QTime(8, 15, 20));
    const TareaPtr conHora = crear("conHora", mapa({{"hecha", false}, {"conHora", true}, {"venceTs", ts(vence.toMSecsSinceEpoch())}}));
    const TareaPtr sinHora = crear("sinHora", mapa({{"hecha", false}, {"venceTs", ts(vence.toMSecsSinceEpoch())}}));
    ASSERT_TRUE(conHora && sinHora);
    store->fijarVencimiento(*conHora, nuevo, ana, "Ana");   // the instant, seconds included
    store->fijarVencimiento(*sinHora, nuevo, ana, "Ana");   // that day at the task's own time
    // One condition covers both tasks because their writes may land in either order.
    ASSERT_TRUE(esperarQue([&] {
        return campo("conHora", "venceTs") == ts(nuevo.toMSecsSinceEpoch()) &&
               campo("sinHora", "venceTs") == ts(QDateTime(nuevo.date(), QTime(14, 30)).toMSecsSinceEpoch());
    }));
    // The task was created without this key, and it is read without a wait, so it must be in place
    // once both dates are.
    EXPECT_EQ(campo("conHora", "retrasada"), Value(false));
    EXPECT_TRUE(esperarQue([&] { return notas("conHora").size() == 1 && notas("sinHora").size() == 1; }));
}

// Each edit repeats the stored value, trims down to it, or has nothing to apply; none may leave a
// log line.
TEST_F(Ediciones, LasQueNoCambianNadaNoEscriben)
{
    const TareaPtr t = crear("t1", mapa({{"hecha", false}, {"titulo", "Igual"}, {"prioridad", "Alta"}, {"descripcion", "d"}, {"avance", 40}}));
    ASSERT_TRUE(t);
    store->cambiarPrioridad(*t, "Alta", ana, "Ana");
    // A title that is blank once trimmed is ignored, so the stored one stays.
    store->cambiarTitulo(*t, "  ", ana, "Ana");
    store->cambiarTitulo(*t, "Igual\n", ana, "Ana");
    store->cambiarDescripcion(*t, " d ", ana, "Ana");
    store->fijarAvance(*t, 40, ana, "Ana");
    store->sumarTiempoEnfoque(*t, 0);
    // With a null user id there is nobody to mark as having seen the task.
    store->marcarVisto("t1", QString());
    // Removing progress from a task that has none counts as no change.
    const TareaPtr sinAvance = crear("t2", mapa({{"hecha", false}}));
    store->quitarAvance(*sinAvance, ana, "Ana");
    girar(200);
    EXPECT_TRUE(notas("t1").empty());
    EXPECT_TRUE(notas("t2").empty());
    // Any write that changed the document would move its update time past its creation time, so
    // this also covers fields not compared here.
    EXPECT_EQ(e.leer(ruta("t1"))->updateTime(), e.leer(ruta("t1"))->createTime());
}

TEST(Vencimiento, MoverUnaTareaConservaSuHora)
{
    // Reads a result in the work calendar's zone, or in the system's when that zone is not valid.
    // The instant stays the same.
    const auto local = [](const QDateTime &d) {
        const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
        return cal.zona.isValid() ? d.toTimeZone(cal.zona) : d.toLocalTime();
    };
    Tarea conHora;
    conHora.venceTs = QDateTime(QDate(2026, 3, 5), QTime(14, 30, 45));
    // The 01:00 must not survive in either result: a dated task keeps its own 14:30, without the
    // 45 seconds, and an undated one gets 09:00.
    const QDateTime destino(QDate(2026, 3, 9), QTime(1, 0));
    EXPECT_EQ(local(TareasStore::nuevoVencimiento(conHora, destino)), QDateTime(QDate(2026, 3, 9), QTime(14, 30)));
    Tarea sinFecha;
    EXPECT_EQ(local(TareasStore::nuevoVencimiento(sinFecha, destino)), QDateTime(QDate(2026, 3, 9), QTime(9, 0)));
}

TEST(PermisosDeTarea, AvanceYNombresDeTipo)
{
    Tarea t;
    t.creadorUid = "c";
    t.asignadorUid = "a";
    t.responsables = {"r"};
    // Responsible, assigner and creator may each set progress; a stranger or an empty id may not.
    struct Caso {
        QString uid;
        bool puede;
    } casos[] = {{"r", true}, {"a", true}, {"c", true}, {"x", false}, {"", false}};
    for (const Caso &c : casos)
        EXPECT_EQ(puedoFijarAvance(t, c.uid), c.puede) << c.uid.toStdString();
    // Being done overrides the role: "r" was accepted just above.
    t.hecha = true;
    EXPECT_FALSE(puedoFijarAvance(t, "r"));

    struct Tipo {
        QString id;
        QString propio;   // the company type's stored name; none when empty
        QString nombre;
    } tipos[] = {
        {"capacitacion", {}, "Capacitación"},
        {"auditoria", "  Auditoría interna ", "Auditoría interna"},
        {" inventario ", {}, "Inventario"},
        {QString::fromUtf8("\u00a0inventario\t"), {}, "Inventario"},   // a no-break space and a tab are blanks
        {"  ", {}, "General"},
    };
    // The accent in "Capacitación" cannot come from capitalising the id, so that name is a
    // built-in one. An id with no known name is trimmed and capitalised, and a blank one becomes
    // "General".
    for (const Tipo &c : tipos) {
        QHash<QString, TipoTareaEmpresa> propios;
        // The company type is added only where the case gives a name, so the other ids resolve
        // against an empty table.
        if (!c.propio.isEmpty())
            propios.insert(c.id, TipoTareaEmpresa{c.id, c.propio});
        EXPECT_EQ(nombreTipoTarea(c.id, propios), c.nombre) << c.id.toStdString();
    }
}
