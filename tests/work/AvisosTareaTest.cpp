// Who may send which notice about a task, to whom, with which note.
#include "work/AvisosTarea.h"

#include <gtest/gtest.h>

namespace {

// Base task for the cases: "jefe" both created and assigned it, "ana" alone carries it out and
// "obs" watches. Only the assignment state varies; fields left at their defaults, such as hecha
// and avance, are set by the test that needs them.
Tarea asignada(const char *estado)
{
    Tarea t;
    t.id = "t";
    t.creadorUid = "jefe";
    t.asignadorUid = "jefe";
    t.asignadoUid = "ana";
    t.responsables = {"ana"};
    t.observadores = {"obs"};
    t.estadoAsignacion = estado;
    return t;
}

} // namespace

TEST(AvisosTarea, NotaDeNudge)
{
    // An empty nota means that user gets no nudge to send. While the assignment is pending only
    // the assigner has one, asking for acceptance; once accepted, assigner and observer share the
    // same question.
    struct Caso {
        const char *nombre;
        Tarea t;
        QString uid;
        std::optional<QString> nota;
    } casos[] = {
        {"quien asigna, pendiente", asignada("pendiente"), "jefe", QStringLiteral("Te recordó aceptar esta tarea")},
        {"observador, pendiente", asignada("pendiente"), "obs", std::nullopt},
        {"quien asigna, aceptada", asignada("aceptada"), "jefe", QStringLiteral("Preguntó cómo va esta tarea")},
        {"observador, aceptada", asignada("aceptada"), "obs", QStringLiteral("Preguntó cómo va esta tarea")},
        {"quien la hace", asignada("aceptada"), "ana", std::nullopt},
        {"rechazada", asignada("rechazada"), "jefe", std::nullopt},
        {"sin usuario", asignada("aceptada"), "", std::nullopt},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(nudgeMensajePara(c.t, c.uid), c.nota) << c.nombre;
    // Being done outranks the accepted state, under which "jefe" would otherwise get a note.
    Tarea hecha = asignada("aceptada");
    hecha.hecha = true;
    EXPECT_FALSE(nudgeMensajePara(hecha, "jefe"));
}

TEST(AvisosTarea, PermisosYDestinatarios)
{
    const Tarea t = asignada("aceptada");
    using A = AccionAvisoTarea;
    struct Caso {
        QString uid;
        A accion;
        bool puede;
    } casos[] = {
        {"jefe", A::recordar, true},  {"jefe", A::estatus, true},   {"jefe", A::avance, false},
        {"obs", A::estatus, true},    {"obs", A::recordar, false},  {"ana", A::avance, true},
        {"ana", A::explicacion, false},   // nobody else carries it out
        {"ana", A::estatus, false},   {"", A::estatus, false},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(puedoAvisarDeTarea(t, c.uid, c.accion), c.puede) << c.uid.toStdString() << " " << textoAccionAviso(c.accion).toStdString();
    // The sender is left out, and "jefe" appears once despite being both creator and assigner. The
    // comparison is exact, so the order counts too.
    EXPECT_EQ(destinatariosAvisoTarea(t, "ana", A::avance), (QStringList{"jefe", "obs"}));
    // A reminder reaches only who carries the task out, not the observer.
    EXPECT_EQ(destinatariosAvisoTarea(t, "jefe", A::recordar), QStringList{"ana"});

    // My own task, created and carried out by me: no progress report to anybody.
    Tarea mia;
    mia.creadorUid = "yo";
    mia.responsables = {"yo"};
    EXPECT_FALSE(puedoAvisarDeTarea(mia, "yo", A::avance));
    // Created by me without an assigner: I count as the assigner for notices.
    Tarea delegada;
    delegada.creadorUid = "yo";
    delegada.responsables = {"bea"};
    EXPECT_TRUE(puedoAvisarDeTarea(delegada, "yo", A::recordar));
    // Permission to remind does not imply a nudge note: this task's estadoAsignacion was left at
    // its default, and the note depends on that state.
    EXPECT_FALSE(nudgeMensajePara(delegada, "yo").has_value());
}

TEST(AvisosTarea, Notas)
{
    Tarea t = asignada("pendiente");
    EXPECT_EQ(notaAvisoTarea(t, AccionAvisoTarea::recordar), QStringLiteral("Te recordó aceptar esta tarea"));
    // Same action, new state: the reminder stops asking for acceptance.
    t.estadoAsignacion = "aceptada";
    EXPECT_EQ(notaAvisoTarea(t, AccionAvisoTarea::recordar), QStringLiteral("Te recordó esta tarea"));
    EXPECT_EQ(notaAvisoTarea(t, AccionAvisoTarea::avance), QStringLiteral("Reportó avance de esta tarea"));
    // The percentage joins the text only once avance is set; before that the note carries no
    // figure.
    t.avance = 40;
    EXPECT_EQ(notaAvisoTarea(t, AccionAvisoTarea::avance), QStringLiteral("Reportó avance: 40 %"));
    EXPECT_EQ(tipoActividadAviso(AccionAvisoTarea::estatus), QStringLiteral("nudge"));
    EXPECT_EQ(tipoActividadAviso(AccionAvisoTarea::avance), QStringLiteral("avanceReportado"));
}
