// Roles of a user in a task, executors, answers and participants, as tables.
#include "work/PersonasTarea.h"

#include "model/Documentos.h"
#include "model/TaCalendarioTrabajo.h"

#include <gtest/gtest.h>

using namespace doc;

namespace {

// Rows written as stored documents go through mapearTarea here, so they check the reading of the
// fields together with the rule under test. Tests that need an exact mix of fields fill a Tarea
// directly instead. The id is the same for all, as no expectation looks at it.
Tarea de(Value datos)
{
    return mapearTarea(QStringLiteral("t"), datos);
}

} // namespace

TEST(PersonasTarea, Ejecutores)
{
    // Responsables come first and corresponsables after them. With nobody in either list the
    // single responsableUid is the whole answer, and an empty document gives an empty list.
    struct Caso {
        const char *nombre;
        Value datos;
        QStringList esperados;
    } casos[] = {
        {"responsables y corresponsables", mapa({{"responsables", lista({"a", "b"})}, {"corresponsables", lista({"c"})}}),
         {"a", "b", "c"}},
        {"solo responsableUid", mapa({{"responsables", lista({})}, {"responsableUid", "r"}}), {"r"}},
        {"nadie", vacio(), {}},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ejecutoresDe(de(c.datos)), c.esperados) << c.nombre;
    // A corresponsable without responsables still counts.
    Tarea t;
    t.corresponsables = {"c"};
    // Not added to the result: one corresponsable is enough for the single field to be left aside.
    t.responsableUid = "r";
    EXPECT_EQ(ejecutoresDe(t), (QStringList{"c"}));
}

TEST(PersonasTarea, AceptacionYRol)
{
    // Two ways of answering in one task: bea has an entry of her own in aceptacion, while ana has
    // none and, being the asignadoUid, takes the task's estadoAsignacion.
    const Value asignada = mapa({{"creadorUid", "jefe"},
                                 {"asignadorUid", "jefe"},
                                 {"asignadoUid", "ana"},
                                 {"estadoAsignacion", "pendiente"},
                                 {"responsables", lista({"ana", "bea"})},
                                 {"observadores", lista({"obs"})},
                                 {"aceptacion", mapa({{"bea", "rechazada"}})}});
    const Tarea t = de(asignada);
    struct Caso {
        QString uid;
        QString aceptacion;
        bool pendienteAMi;
        // Empty when the task has no place in any of the user's views. Bea is still among the
        // responsables, but having turned the task down she gets none, the same as a stranger or
        // an empty uid.
        std::optional<VistaTareas> rol;
    } casos[] = {
        {"ana", "pendiente", true, VistaTareas::paraTi},
        {"bea", "rechazada", false, std::nullopt},
        {"jefe", "", false, VistaTareas::asignadas},
        {"obs", "", false, VistaTareas::observando},
        {"otro", "", false, std::nullopt},
        {"", "", false, std::nullopt},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(estadoAceptacionDe(t, c.uid), c.aceptacion) << c.uid.toStdString();
        EXPECT_EQ(asignadaPendienteAMi(t, c.uid), c.pendienteAMi) << c.uid.toStdString();
        EXPECT_EQ(rolDeTarea(t, c.uid), c.rol) << c.uid.toStdString();
    }
    // The whole can differ from each one's state: ana alone reads "pendiente", but among the
    // entries there is only bea's "rechazada", neither a pending one nor a refusal by everybody,
    // so the stored "pendiente" is not what comes out.
    EXPECT_EQ(estadoAsignacionDe(t), QStringLiteral("aceptada"));   // ana has not answered
}

TEST(PersonasTarea, EstadoDeLaAsignacionEntera)
{
    // Without entries in aceptacion the stored state decides, "aceptada" if there is an asignado
    // but no state, and empty if there is neither. With entries, a pending one wins over an
    // accepted one, and "rechazada" needs a refusal from everyone who has to answer: a's alone is
    // not enough while b is silent. In the last row j, the creator, is left out, so a's refusal is
    // all of them despite j's "aceptada".
    struct Caso {
        const char *nombre;
        Value datos;
        QString esperado;
    } casos[] = {
        {"sin asignado ni respuestas", mapa({{"responsables", lista({"a"})}}), ""},
        {"asignado sin estado", mapa({{"asignadoUid", "a"}}), "aceptada"},
        {"asignado con estado guardado", mapa({{"asignadoUid", "a"}, {"estadoAsignacion", "pendiente"}}), "pendiente"},
        {"una pendiente", mapa({{"creadorUid", "j"}, {"responsables", lista({"a", "b"})},
                                {"aceptacion", mapa({{"a", "aceptada"}, {"b", "pendiente"}})}}), "pendiente"},
        {"todas rechazadas", mapa({{"creadorUid", "j"}, {"responsables", lista({"a", "b"})},
                                   {"aceptacion", mapa({{"a", "rechazada"}, {"b", "rechazada"}})}}), "rechazada"},
        {"falta una respuesta", mapa({{"creadorUid", "j"}, {"responsables", lista({"a", "b"})},
                                      {"aceptacion", mapa({{"a", "rechazada"}})}}), "aceptada"},
        {"el que asigna no cuenta", mapa({{"creadorUid", "j"}, {"responsables", lista({"j", "a"})},
                                          {"aceptacion", mapa({{"a", "rechazada"}, {"j", "aceptada"}})}}), "rechazada"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(estadoAsignacionDe(de(c.datos)), c.esperado) << c.nombre;
}

TEST(PersonasTarea, Participantes)
{
    const Tarea t = de(mapa({{"responsables", lista({"a"})},
                             {"corresponsables", lista({"b"})},
                             {"observadores", lista({"o", "a"})},
                             {"creadorUid", "c"},
                             {"asignadorUid", "c"}}));
    // Each person once, at the first place found: a and b execute, o observes (a is already in), c
    // created and assigned it, and of the extra ones only yo is new; the empty uid is dropped.
    EXPECT_EQ(participantesDe(t, {"yo", "a", ""}), (QStringList{"a", "b", "o", "c", "yo"}));
    // The one who acts, a, is not told, and neither are the observer o nor the creator c: that
    // leaves b.
    EXPECT_EQ(aQuienAvisarDeTarea(t, "a"), (QStringList{"b"}));
}

TEST(PersonasTarea, Vencida)
{
    // Lateness is measured against the start of the day, not the present moment. A task due at kT0
    // falls after it and is still on time, while one due 24 hours earlier falls before it.
    const QDateTime hoy = TaCalendarioTrabajo::inicioDelDia(fecha(kT0));
    const qint64 dia = 24LL * 3600 * 1000;
    // A past date is not enough by itself: done, cancelled, someone else's and not yet accepted
    // tasks are never late, though all four were due the day before. The "retrasada" mark counts
    // even with no date.
    struct Caso {
        const char *nombre;
        Value datos;
        bool vencida;
    } casos[] = {
        {"vencio ayer", mapa({{"creadorUid", "yo"}, {"venceTs", ts(kT0 - dia)}}), true},
        {"vence hoy", mapa({{"creadorUid", "yo"}, {"venceTs", ts(kT0)}}), false},
        {"marcada retrasada sin fecha", mapa({{"creadorUid", "yo"}, {"retrasada", true}}), true},
        {"hecha", mapa({{"creadorUid", "yo"}, {"hecha", true}, {"venceTs", ts(kT0 - dia)}}), false},
        {"cancelada", mapa({{"creadorUid", "yo"}, {"estado", "Cancelada"}, {"venceTs", ts(kT0 - dia)}}), false},
        {"de otro", mapa({{"creadorUid", "otro"}, {"venceTs", ts(kT0 - dia)}}), false},
        {"esperando mi respuesta",
         mapa({{"creadorUid", "jefe"}, {"asignadoUid", "yo"}, {"estadoAsignacion", "pendiente"}, {"venceTs", ts(kT0 - dia)}}),
         false},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(esTareaVencida(de(c.datos), "yo", hoy), c.vencida) << c.nombre;
}

// Participants in their order, and who turned a task down.
TEST(PersonasTarea, ParticipantesEnOrdenYRechazadaPorMi)
{
    Tarea t;
    t.responsables = {"A", "B"};
    t.corresponsables = {"B", "C"};
    t.observadores = {"C", "D", ""};
    t.creadorUid = "A";
    t.asignadorUid = "E";
    // Repeats and the empty observer fall out, and the order is by role: A, B, then C, D, then the
    // one who assigned it, E, then the extra F.
    EXPECT_EQ(participantesDe(t, {"F", "A"}), (QStringList{"A", "B", "C", "D", "E", "F"}));
    Tarea r;
    r.responsableUid = "R";
    r.asignadoUid = "S";
    // With no lists filled, responsableUid goes ahead of asignadoUid; S comes first only once R is
    // cleared.
    EXPECT_EQ(participantesDe(r).value(0), QStringLiteral("R"));
    r.responsableUid.clear();
    EXPECT_EQ(participantesDe(r).value(0), QStringLiteral("S"));
    EXPECT_TRUE(participantesDe(Tarea{}, {""}).isEmpty());

    Tarea a;
    a.creadorUid = "jefe";
    a.asignadorUid = "E";
    a.responsables = {"E", "x", "y"};
    a.asignadoUid = "z";
    a.corresponsables = {"z"};
    a.estadoAsignacion = "rechazada";
    a.aceptacion = {{"E", "rechazada"}, {"x", "rechazada"}};
    // A copy, taken when all of a's fields are set. With no asignadorUid the creator stands as the
    // one who assigns, so jefe's own "rechazada" entry doesn't count although he is a responsable.
    Tarea sinAsignador = a;
    sinAsignador.asignadorUid.clear();
    sinAsignador.responsables = {"jefe"};
    sinAsignador.aceptacion = {{"jefe", "rechazada"}};
    const struct {
        const char *caso;
        // A reference, so both tasks have to outlive the table.
        const Tarea &tarea;
        const char *uid;
        bool rechazada;
    } casos[] = {
        {"sin usuario", a, "", false},
        {"quien asigna, aunque su entrada diga rechazada", a, "E", false},
        {"sin asignador, su creador", sinAsignador, "jefe", false},
        {"quien no ejecuta", a, "otro", false},
        {"un ejecutor que la rechazó", a, "x", true},
        {"un ejecutor sin respuesta que no es el asignado", a, "y", false},
        {"el asignado sin respuesta, con estado rechazada", a, "z", true},
    };
    // The task's estadoAsignacion is "rechazada" throughout, but it speaks only for the asignado:
    // z, with no entry, takes it, while y, also with no entry, does not. For x it is the entry
    // that decides.
    for (const auto &c : casos)
        EXPECT_EQ(rechazadaPorMi(c.tarea, QString::fromUtf8(c.uid)), c.rechazada) << c.caso;
}
